// The debugger's watch window: a debugger window under its own class name, with no content of
// its own yet. Owned like any window by whoever shows it.
#pragma once

#include "px/system/debug/Window.h"

namespace px {

class Watch : public Window {
    RT_CLASS(Watch)
public:
    explicit Watch(const std::string& title, const rt::Ref<gfx::BitmapData>& icon = nullptr, double width = 0,
                   double height = 0, bool resizable = true, const rt::Ref<gfx::Rectangle>& bounds = nullptr,
                   bool closable = false, bool alwaysOnTop = true)
        : Window(title, icon, width, height, resizable, bounds, closable, alwaysOnTop) {}
};

}  // namespace px
