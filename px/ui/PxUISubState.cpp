// PxUISubState: the sub-state's focus and its registration.
#include "px/ui/PxUISubState.h"

#include "runtime/Bind.h"

namespace px {

void PxUISubState::destroy() {
    currentFocus = nullptr;
    PxSubState::destroy();
}

RT_REGISTER_CLASS(PxUISubState, "px.ui.PxUISubState", PxSubState) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxUISubState>(a.empty() || a[0].isNull() ? PxColor(0) : PxColor(a[0].asInt()));
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxUISubState>()); });
    b.field("currentFocus", &PxUISubState::currentFocus);
    b.rawMethod("getEvent", [](PxUISubState& s, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        s.getEvent(at(0).isNull() ? std::string() : at(0).toString(), at(1).object(), at(2),
                   rt::Ref<rt::Array>(at(3).as<rt::Array>()));
        return rt::Value();
    });
}

}  // namespace px
