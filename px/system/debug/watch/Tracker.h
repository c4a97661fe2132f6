// A tracker window: a watch window under its own class name. Owned like any window by whoever
// shows it.
#pragma once

#include "px/system/debug/watch/Watch.h"

namespace px {

class Tracker : public Watch {
    RT_CLASS(Tracker)
public:
    explicit Tracker(const std::string& title, const rt::Ref<gfx::BitmapData>& icon = nullptr, double width = 0,
                     double height = 0, bool resizable = true, const rt::Ref<gfx::Rectangle>& bounds = nullptr,
                     bool closable = false, bool alwaysOnTop = true)
        : Watch(title, icon, width, height, resizable, bounds, closable, alwaysOnTop) {}
};

}  // namespace px
