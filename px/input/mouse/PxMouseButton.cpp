// PxMouseButton: press records, the swipe at release and the look-up by identifier.
#include "px/input/mouse/PxMouseButton.h"

#include "px/PxG.h"
#include "px/input/PxSwipe.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Bind.h"

namespace px {

PxMouseButton::PxMouseButton(int32_t ID) : PxInput(rt::Value(ID)) {
    justPressedTimeInTicks = -1;
    justPressedPosition = PxBasePoint::get();
}

PxMouseButton* PxMouseButton::getByID(int32_t ID) {
    PxMouse* mouse = PxG::mouse.get();
    if (!mouse) return nullptr;
    switch (ID) {
        case LEFT:
            return mouse->_leftButton.get();
        case MIDDLE:
            return mouse->_middleButton.get();
        case RIGHT:
            return mouse->_rightButton.get();
        default:
            return nullptr;
    }
}

void PxMouseButton::recordPress() {
    PxMouse* mouse = PxG::mouse.get();
    if (!mouse || !justPressedPosition) return;
    justPressedPosition->set(mouse->screenX, mouse->screenY);
    justPressedTimeInTicks = PxSwipe::ticksNow();
}

void PxMouseButton::onDown() {
    if (PxG::mouse && !PxG::mouse->enabled) return;
    press();
    // Recorded at the press as well, so a release seen in the same step never ends a swipe that
    // starts at an earlier press; the step that sees the press records it again.
    if (get_justPressed()) recordPress();
}

void PxMouseButton::onUp() {
    if (PxG::mouse && !PxG::mouse->enabled) return;
    release_();
}

void PxMouseButton::update() {
    PxInput::update();
    if (get_justPressed()) {
        recordPress();
    } else if (get_justReleased()) {
        PxMouse* mouse = PxG::mouse.get();
        if (!mouse || !justPressedPosition) return;
        // The swipe keeps its own copy: a later press moves the button's point, not the swipe's.
        auto start = PxBasePoint::get(justPressedPosition->x, justPressedPosition->y);
        PxG::swipes.push_back(rt::make<PxSwipe>(idAsInt(), start, mouse->getScreenPosition(), justPressedTimeInTicks));
    }
}

void PxMouseButton::destroy() {
    if (justPressedPosition) justPressedPosition->put();
    justPressedPosition = nullptr;
}

RT_REGISTER_CLASS(PxMouseButton, "px.input.mouse.PxMouseButton", PxInput) {
    b.field("justPressedPosition", &PxMouseButton::justPressedPosition);
    b.field("justPressedTimeInTicks", &PxMouseButton::justPressedTimeInTicks);
    b.rawMethod("onDown", [](PxMouseButton& m, rt::Args) {
        m.onDown();
        return rt::Value();
    });
    b.rawMethod("onUp", [](PxMouseButton& m, rt::Args) {
        m.onUp();
        return rt::Value();
    });
    b.method("update", &PxMouseButton::update);
    b.method("destroy", &PxMouseButton::destroy);
    b.rawStaticMethod("getByID", [](rt::Args a) {
        return rt::Value(
            static_cast<rt::Object*>(PxMouseButton::getByID(a.empty() || a[0].isNull() ? 0 : a[0].asInt())));
    });
    b.constructor<int32_t>({0});
}

}  // namespace px
