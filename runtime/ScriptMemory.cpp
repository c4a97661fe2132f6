// ScriptMemory: the budgets of script hosts and the charges of the values their scripts make.
#include "runtime/ScriptMemory.h"

#include "runtime/Containers.h"
#include "runtime/Exception.h"

namespace rt {

void MemoryBudget::outOfMemory() {
    throwError(kOutOfMemory);
}

void recharge(const Object* o) noexcept {
    if (!o) return;
    switch (o->valueKind()) {
        case Type::Array: {
            auto* a = static_cast<const Array*>(o);
            if (a->memory.charged()) a->memory.set(a->heldBytes());
            return;
        }
        case Type::Record: {
            auto* r = static_cast<const Record*>(o);
            if (r->memory.charged()) r->memory.set(r->heldBytes());
            return;
        }
        case Type::Map: {
            auto* m = static_cast<const Map*>(o);
            if (m->memory.charged()) m->memory.set(m->heldBytes());
            return;
        }
        default:
            return;
    }
}

}  // namespace rt
