// PxUIState: event delivery to the innermost UI state.
#include "px/ui/PxUIState.h"

#include "px/PxG.h"
#include "runtime/Bind.h"

namespace px {

PxUIState::PxUIState(TransitionData* transIn, TransitionData* transOut) : PxTransitionableState(transIn, transOut) {}

void PxUIState::onResize(int32_t width, int32_t height) {
    PxTransitionableState::onResize(width, height);
}

// The focus is cleared first, so nothing that runs during the base teardown finds it still set.
void PxUIState::destroy() {
    currentFocus = nullptr;
    PxTransitionableState::destroy();
}

// Walks the whole sub-state chain and keeps the last UI state seen. For UI state A, plain B, UI
// state C it returns C; if C were plain too, it returns A. Null for a null root or a chain without
// UI states.
IPxUIState* PxUIState::getLeafUIState(PxState* root) {
    IPxUIState* leaf = nullptr;
    for (PxState* s = root; s; s = s->subState.get()) {
        if (auto* ui = dynamic_cast<IPxUIState*>(s)) leaf = ui;
    }
    return leaf;
}

// The receiver is looked up at each call, so an event goes to whichever state is innermost at that
// moment; without a UI state it is dropped. Null params become an empty array for the handler.
void PxUIState::event(const std::string& id, rt::Object* sender, const rt::Value& data,
                      const rt::Ref<rt::Array>& params) {
    IPxUIState* leaf = getLeafUIState(PxG::get_state());
    if (!leaf) return;
    // Kept alive while it answers: a handler may switch states or close its sub-state.
    rt::Ref<rt::Object> keep(dynamic_cast<rt::Object*>(leaf));
    leaf->getEvent(id, sender, data, params ? params : rt::make<rt::Array>());
}

RT_REGISTER_CLASS(PxUIState, "px.ui.PxUIState", PxTransitionableState) {
    b.rawConstructor(PxTransitionableState::constructByName<PxUIState>);
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxUIState>()); });
    b.field("currentFocus", &PxUIState::currentFocus);
    b.method("onResize", &PxUIState::onResize);
    // Missing arguments count as null and a null id becomes an empty string. Params are passed on
    // as they are, whereas event() replaces null ones.
    b.rawMethod("getEvent", [](PxUIState& s, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        rt::Ref<rt::Array> params(at(3).as<rt::Array>());
        s.getEvent(at(0).isNull() ? std::string() : at(0).toString(), at(1).object(), at(2), params);
        return rt::Value();
    });
    b.rawStaticMethod("event", [](rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        PxUIState::event(at(0).isNull() ? std::string() : at(0).toString(), at(1).object(), at(2),
                         rt::Ref<rt::Array>(at(3).as<rt::Array>()));
        return rt::Value();
    });
}

}  // namespace px
