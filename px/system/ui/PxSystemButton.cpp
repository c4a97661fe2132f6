// PxSystemButton: click and hover handling on the platform's mouse events, toggling and icons.
#include "px/system/ui/PxSystemButton.h"

#include "platform/app/Event.h"
#include "px/system/debug/DebuggerUtil.h"
#include "runtime/Bind.h"

namespace px {

// Turns raw mouse events into clicks, toggling and hover feedback. The constructor registers four
// listeners and keeps their ids so that destroy can remove them. onMouseDown only sets _mouseDown;
// onMouseUp needs that flag, then flips the state through set_toggled, clears the flag and runs
// upHandler last. Alpha is shared by two users: set_toggled assigns it outright, while the hover
// handlers shift whatever value is there.
PxSystemButton::PxSystemButton(rt::Ref<gfx::BitmapData> icon, std::function<void()> handler, bool toggle) {
    if (icon) changeIcon(std::move(icon));
    upHandler = std::move(handler);
    toggleMode = toggle;
    // The button holds its own listeners; they capture `this`, which outlives them (destroy or
    // the dispatcher's destruction removes them).
    upId_ = addEventListener(app::MouseEvent::MOUSE_UP, [this](app::Event& e) { onMouseUp(&e); });
    downId_ = addEventListener(app::MouseEvent::MOUSE_DOWN, [this](app::Event& e) { onMouseDown(&e); });
    outId_ = addEventListener("mouseOut", [this](app::Event& e) { onMouseOut(&e); });
    overId_ = addEventListener("mouseOver", [this](app::Event& e) { onMouseOver(&e); });
}

void PxSystemButton::changeIcon(rt::Ref<gfx::BitmapData> icon) {
    // The old bitmap leaves the display list before _icon is overwritten, as the pointer is what
    // finds it.
    if (_icon) removeChild(_icon.get());
    // Every debugger icon passes the one size hook; it hands the bitmap back unchanged.
    DebuggerUtil::fixSize(icon.get());
    // The move empties icon, so the size hook has to be called before this.
    _icon = rt::make<display::Bitmap>(std::move(icon), display::PixelSnapping::AUTO, false);
    addChild(_icon);
}

bool PxSystemButton::set_toggled(bool value) {
    // Outside toggle mode only the flag changes and the alpha stays as it is.
    if (toggleMode) set_alpha(value ? ALPHA_TOGGLED_ON : ALPHA_TOGGLED_OFF);
    return toggled = value;
}

void PxSystemButton::destroy() {
    // An id of 0 means no listener, so a second destroy removes nothing twice.
    for (app::ListenerId* id : {&upId_, &downId_, &outId_, &overId_}) {
        if (*id) removeEventListener(*id);
        *id = 0;
    }
    _icon = nullptr;
    upHandler = nullptr;
}

void PxSystemButton::onMouseUp(app::Event*) {
    // A release whose press began elsewhere finds _mouseDown false and is ignored.
    if (!enabled || !_mouseDown) return;
    // Flips in both modes, and before the handler runs, so the handler reads the new state: the
    // first click shows it toggled as true.
    set_toggled(!toggled);
    _mouseDown = false;
    // The handler may destroy the button.
    if (std::function<void()> handler = upHandler) handler();
}

void PxSystemButton::onMouseDown(app::Event*) {
    _mouseDown = true;
}

void PxSystemButton::onMouseOut(app::Event*) {
    // Gives back the step that onMouseOver took, so 1.0 goes to 0.8 and returns to 1.0.
    if (enabled) set_alpha(get_alpha() + ALPHA_HOVER_STEP);
}

void PxSystemButton::onMouseOver(app::Event*) {
    // Relative to the current alpha, so both states dim visibly: 1.0 becomes 0.8 and 0.3 becomes
    // 0.1.
    if (enabled) set_alpha(get_alpha() - ALPHA_HOVER_STEP);
}

RT_REGISTER_CLASS(PxSystemButton, "px.system.ui.PxSystemButton", display::Sprite) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // Arguments left out become empty values instead of reads past the end of the list.
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        return rt::make<PxSystemButton>(rt::fromValue<rt::Ref<gfx::BitmapData>>(at(0)),
                                        rt::fromValue<std::function<void()>>(at(1)), at(2).asBool());
    });
    b.field("upHandler", &PxSystemButton::upHandler);
    b.field("enabled", &PxSystemButton::enabled);
    b.field("toggleMode", &PxSystemButton::toggleMode);
    // A script's write goes through set_toggled so the alpha follows; assigning the C++ member
    // directly would skip that.
    b.rawField(
        "toggled", [](PxSystemButton& s) { return rt::Value(s.toggled); },
        [](PxSystemButton& s, const rt::Value& v) { s.set_toggled(v.asBool()); });
    b.field("_icon", &PxSystemButton::_icon);
    b.field("_mouseDown", &PxSystemButton::_mouseDown);
    b.method("changeIcon", &PxSystemButton::changeIcon);
    b.method("set_toggled", &PxSystemButton::set_toggled);
    b.method("destroy", &PxSystemButton::destroy);
    // The platform's event is not read, so any argument (or none) will do.
    b.rawMethod("onMouseUp", [](PxSystemButton& s, rt::Args) {
        // The click rule holds for scripts too: without an earlier onMouseDown this does nothing.
        s.onMouseUp();
        return rt::Value();
    });
    b.rawMethod("onMouseDown", [](PxSystemButton& s, rt::Args) {
        s.onMouseDown();
        return rt::Value();
    });
    b.rawMethod("onMouseOut", [](PxSystemButton& s, rt::Args) {
        s.onMouseOut();
        return rt::Value();
    });
    b.rawMethod("onMouseOver", [](PxSystemButton& s, rt::Args) {
        s.onMouseOver();
        return rt::Value();
    });
}

}  // namespace px
