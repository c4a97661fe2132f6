/*
 * Makes the tracker window available to the runtime under its registered name, with a default for
 * every constructor argument but the title.
 */
#include "px/system/debug/watch/Tracker.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(Tracker, "px.system.debug.watch.Tracker", Watch) {
    b.constructor<std::string, rt::Ref<gfx::BitmapData>, double, double, bool, rt::Ref<gfx::Rectangle>, bool, bool>(
        {rt::Value(), 0, 0, true, rt::Value(), false, true});
}

}  // namespace px
