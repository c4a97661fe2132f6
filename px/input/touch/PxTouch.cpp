// PxTouch: stage coordinates, reuse, the per-step update and the swipe at release.
#include "px/input/touch/PxTouch.h"

#include "px/PxG.h"
#include "px/input/PxSwipe.h"
#include "runtime/Bind.h"

namespace px {

PxTouch::PxTouch(int32_t x, int32_t y, int32_t pointID, double pressure) {
    justPressedTimeInTicks = -1;
    justPressedPosition = PxBasePoint::get();
    input = rt::make<PxInput>(rt::Value(pointID));
    setXY(x, y);
    this->pressure = pressure;
}

void PxTouch::setXY(int32_t stageX, int32_t stageY) {
    flashPointX = stageX;
    flashPointY = stageY;
    stageToGame(flashPointX, flashPointY);
    setGlobalScreenPositionUnsafe(flashPointX, flashPointY);
}

void PxTouch::recycle(int32_t stageX, int32_t stageY, int32_t pointID, double newPressure) {
    setXY(stageX, stageY);
    // A destroyed touch (a script may destroy one it reached) gets a new state.
    if (!input) input = rt::make<PxInput>(rt::Value(pointID));
    input->ID = rt::Value(pointID);
    input->reset();
    pressure = newPressure;
}

void PxTouch::recordPress() {
    if (!justPressedPosition) return;
    justPressedPosition->set(screenX, screenY);
    justPressedTimeInTicks = PxSwipe::ticksNow();
}

void PxTouch::press() {
    if (!input) return;
    input->press();
    // Recorded at the press as well, so a lift seen in the same step never ends a swipe that
    // starts where an earlier use of this touch object was pressed.
    if (input->get_justPressed()) recordPress();
}

void PxTouch::update() {
    // Destroyed, or its state taken away by name: it is in no state to step.
    if (!input) return;
    input->update();
    if (input->get_justPressed()) {
        recordPress();
    } else if (input->get_justReleased() && justPressedPosition) {
        // The swipe keeps its own copy: a later press moves the touch's point, not the swipe's.
        auto start = PxBasePoint::get(justPressedPosition->x, justPressedPosition->y);
        PxG::swipes.push_back(
            rt::make<PxSwipe>(get_touchPointID(), start, getScreenPosition(), justPressedTimeInTicks));
    }
}

void PxTouch::destroy() {
    input = nullptr;
    if (justPressedPosition) justPressedPosition->put();
    justPressedPosition = nullptr;
}

RT_REGISTER_CLASS(PxTouch, "px.input.touch.PxTouch", PxPointer) {
    b.field("input", &PxTouch::input);
    b.field("pressure", &PxTouch::pressure);
    b.rawField("flashPoint", [](PxTouch& t) { return rt::Value(rt::make<PxPoint>(t.flashPointX, t.flashPointY)); });
    b.field("justPressedPosition", &PxTouch::justPressedPosition);
    b.field("justPressedTimeInTicks", &PxTouch::justPressedTimeInTicks);
    b.property("touchPointID", &PxTouch::get_touchPointID);
    b.property("pressed", &PxTouch::get_pressed);
    b.property("justPressed", &PxTouch::get_justPressed);
    b.property("released", &PxTouch::get_released);
    b.property("justReleased", &PxTouch::get_justReleased);
    b.rawMethod("setXY", [](PxTouch& t, rt::Args a) {
        t.setXY(a.size() > 0 ? a[0].asInt() : 0, a.size() > 1 ? a[1].asInt() : 0);
        return rt::Value();
    });
    b.method("update", &PxTouch::update);
    b.method("destroy", &PxTouch::destroy);
    b.rawMethod("recycle", [](PxTouch& t, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        t.recycle(arg(0).asInt(), arg(1).asInt(), arg(2).asInt(), arg(3).asFloat());
        return rt::Value();
    });
    b.method("get_pressed", &PxTouch::get_pressed);
    b.method("get_released", &PxTouch::get_released);
    b.method("get_justPressed", &PxTouch::get_justPressed);
    b.method("get_justReleased", &PxTouch::get_justReleased);
    b.method("get_touchPointID", &PxTouch::get_touchPointID);
    b.constructor<int32_t, int32_t, int32_t, double>({0, 0, 0, 0.0});
}

}  // namespace px
