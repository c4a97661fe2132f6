// PxSystemButton: the small icon button of the engine's own tool windows, a display-list sprite
// (not an engine sprite). A press followed by a release on it is a click: the toggled state
// flips and the handler runs. In toggle mode the toggled state shows as transparency; hovering
// dims the button a step. The button owns its icon Bitmap (a child); the icon's pixels are shared.
#pragma once

#include <functional>

#include "platform/app/EventDispatcher.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/BitmapData.h"
#include "px/util/IPxDestroyable.h"

namespace px {

class PxSystemButton : public display::Sprite, public IPxDestroyable {
    RT_CLASS(PxSystemButton)
public:
    static constexpr double ALPHA_TOGGLED_ON = 0.3;
    static constexpr double ALPHA_TOGGLED_OFF = 1.0;
    static constexpr double ALPHA_HOVER_STEP = 0.2;

    // No icon: the button shows nothing until changeIcon. The handler may be empty.
    explicit PxSystemButton(rt::Ref<gfx::BitmapData> icon = nullptr, std::function<void()> upHandler = {},
                            bool toggleMode = false);

    // Called when a click completes.
    std::function<void()> upHandler;
    // False: clicks and hovering do nothing (a press is still remembered).
    bool enabled = true;
    // Whether the toggled state shows in the alpha.
    bool toggleMode = false;
    // Write through set_toggled.
    bool toggled = false;
    rt::Ref<display::Bitmap> _icon;
    // A press began on the button and has not been released on it yet.
    bool _mouseDown = false;

    // Shows the bitmap itself (not a copy) in place of the current icon.
    void changeIcon(rt::Ref<gfx::BitmapData> icon);
    bool set_toggled(bool value);
    // Stops reacting to the mouse and drops the icon and handler (the icon stays a child).
    void destroy() override;

    void onMouseUp(app::Event* event = nullptr);
    void onMouseDown(app::Event* event = nullptr);
    void onMouseOut(app::Event* event = nullptr);
    void onMouseOver(app::Event* event = nullptr);

private:
    app::ListenerId upId_ = 0, downId_ = 0, outId_ = 0, overId_ = 0;
};

}  // namespace px
