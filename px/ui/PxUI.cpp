// PxUI: pages, events and focus.
#include "px/ui/PxUI.h"

#include "px/PxG.h"
#include "px/PxGame.h"
#include "runtime/Bind.h"

namespace px {

PxUI::PxUI(const rt::Value& data, PxSprite* superIndex) : _superIndexUI(superIndex) {
    (void)data;
}

void PxUI::event(const std::string& id, rt::Object* sender, const rt::Value& data, const rt::Ref<rt::Array>& params) {
    PxUIState::event(id, sender, data, params);
}

void PxUI::forceFocus(bool b, PxBasic* thing) {
    if (IPxUIState* ui = PxUIState::getLeafUIState(PxG::get_state())) ui->setFocus(b ? thing : nullptr);
}

PxBasic* PxUI::currentFocus() {
    IPxUIState* ui = PxUIState::getLeafUIState(PxG::get_state());
    return ui ? ui->getFocus() : nullptr;
}

namespace {
// What the focus holds, gathered once per game step: every widget of the screen asks each step,
// and walking an open list of thousands of rows for each of them would cost the square of its
// length. A new step, another focus or a change in the focus's own member count gathers afresh.
struct HeldByFocus {
    rt::WeakRef<PxBasic> focus;
    int32_t step = 0;
    int32_t slots = -1;
    std::unordered_set<const PxBasic*> held;
};
HeldByFocus& heldByFocus() {
    static HeldByFocus cache;
    return cache;
}
}  // namespace

bool PxUI::mutedByFocus(PxBasic* widget) {
    PxBasic* focus = currentFocus();
    if (!focus || focus == widget) return false;
    // A focus that has been destroyed mutes nothing.
    if (!focus->exists) return false;
    auto* group = dynamic_cast<PxUIGroup*>(focus);
    if (!group) return true;
    if (!PxG::game) return !group->holds(widget);
    HeldByFocus& cache = heldByFocus();
    const int32_t slots = group->group ? group->group->slotCount() : 0;
    if (cache.focus.get() != focus || cache.step != PxG::game->stepCount || cache.slots != slots) {
        cache.focus = focus;
        cache.step = PxG::game->stepCount;
        cache.slots = slots;
        cache.held.clear();
        group->collectHeld(cache.held);
    }
    return !cache.held.contains(widget);
}

RT_REGISTER_CLASS(PxUI, "px.ui.PxUI", PxUIGroup) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        rt::Value data = a.size() > 0 ? a[0] : rt::Value();
        auto* super = a.size() > 1 ? dynamic_cast<PxSprite*>(a[1].object()) : nullptr;
        return rt::make<PxUI>(data, super);
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxUI>()); });
    b.rawStaticMethod("event", [](rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        PxUI::event(at(0).isNull() ? std::string() : at(0).toString(), at(1).object(), at(2),
                    rt::Ref<rt::Array>(at(3).as<rt::Array>()));
        return rt::Value();
    });
    b.rawStaticMethod("forceFocus", [](rt::Args a) {
        PxUI::forceFocus(a.size() > 0 && a[0].asBool(), a.size() > 1 ? dynamic_cast<PxBasic*>(a[1].object()) : nullptr);
        return rt::Value();
    });
}

}  // namespace px
