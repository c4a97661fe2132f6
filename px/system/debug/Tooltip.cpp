/*
 * Keeps one shared list of tooltips: add makes a tooltip, places it in the container set by init
 * and records it, and remove finds it again by its owner.
 */
#include "px/system/debug/Tooltip.h"

#include "runtime/Bind.h"

namespace px {

std::vector<rt::Ref<TooltipOverlay>> Tooltip::_tooltips;
rt::Ref<display::Sprite> Tooltip::_container;

void Tooltip::init(const rt::Ref<display::Sprite>& container) {
    _container = container;
}

rt::Ref<TooltipOverlay> Tooltip::add(const rt::Ref<display::Sprite>& target, const std::string& text) {
    auto tooltip = rt::make<TooltipOverlay>(target, text);
    // Without a container the tooltip is still recorded, but a later init does not add it to the
    // new one.
    if (_container) _container->addChild(tooltip);
    _tooltips.push_back(tooltip);
    return tooltip;
}

bool Tooltip::remove(const rt::Ref<display::Sprite>& target) {
    for (size_t i = 0; i < _tooltips.size(); ++i) {
        // This reference keeps the tooltip alive once erase drops the list's own, so destroy still
        // has an object to run on.
        rt::Ref<TooltipOverlay> tooltip = _tooltips[i];
        if (tooltip && tooltip->owner == target) {
            _tooltips.erase(_tooltips.begin() + long(i));
            tooltip->destroy();
            return true;
        }
    }
    return false;
}

RT_REGISTER_CLASS(Tooltip, "px.system.debug.Tooltip", rt::Object) {
    b.staticMethod("init", &Tooltip::init);
    b.staticMethod("add", &Tooltip::add);
    b.staticMethod("remove", &Tooltip::remove);
}

}  // namespace px
