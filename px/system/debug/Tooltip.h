// The debugger's tooltip registry: makes tooltips for buttons, shows them in one container and
// removes them again. Holds every tooltip it made until it is removed; the container is the
// owner's (set by init, which must run before add).
#pragma once

#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "px/system/debug/TooltipOverlay.h"

namespace px {

class Tooltip : public rt::Object {
    RT_CLASS(Tooltip)
public:
    static std::vector<rt::Ref<TooltipOverlay>> _tooltips;
    static rt::Ref<display::Sprite> _container;

    static void init(const rt::Ref<display::Sprite>& container);
    // A hidden tooltip for the target, added to the container and the registry.
    static rt::Ref<TooltipOverlay> add(const rt::Ref<display::Sprite>& target, const std::string& text);
    // Destroys the first tooltip of the target and takes it out of the registry (the emptied box
    // stays in the container). False when the target has none.
    static bool remove(const rt::Ref<display::Sprite>& target);
};

}  // namespace px
