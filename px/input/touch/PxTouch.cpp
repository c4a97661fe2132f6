// PxTouch: stage coordinates, reuse, the per-step update and the swipe at release.
#include "px/input/touch/PxTouch.h"

#include "px/PxG.h"
#include "px/input/PxSwipe.h"
#include "px/input/touch/PxTouchManager.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

namespace {

// An ID as the touch reads it (PxInput::idAsInt).
int32_t pointIDOf(const rt::Value& id) {
    return id.isNull() ? 0 : id.asInt();
}

}  // namespace

PxTouch::PxTouch(int32_t x, int32_t y, int32_t pointID, double pressure) {
    justPressedTimeInTicks = -1;
    justPressedPosition = PxBasePoint::get();
    flashPoint = rt::make<gfx::Point>();
    input = rt::make<PxInput>(rt::Value(pointID));
    input->idOwner = this;
    setXY(x, y);
    this->pressure = pressure;
}

void PxTouch::setXY(int32_t stageX, int32_t stageY) {
    // Destroyed, or emptied by name: the conversion makes its point again.
    if (!flashPoint) flashPoint = rt::make<gfx::Point>();
    flashPoint->setTo(stageX, stageY);
    double x = stageX, y = stageY;
    stageToGame(x, y);
    // The conversion gives a new point, as the display list's does: a point a script wrote here
    // keeps the stage position.
    flashPoint = rt::make<gfx::Point>(x, y);
    setGlobalScreenPositionUnsafe(x, y);
}

void PxTouch::refile(int32_t id, const char* call) {
    if (held_ != Held::live) return;
    if (PxTouchManager* manager = holder_.get()) manager->refile(*this, id, call);
}

void PxTouch::inputIDChanging(const PxInput& state, const rt::Value& id) {
    if (&state == input.get()) refile(pointIDOf(id), "PxInput.ID");
}

void PxTouch::set_input(const rt::Ref<PxInput>& state) {
    if (state == input) return;
    if (state) {
        // Two touches of one state would change each other's identifier behind their manager.
        rt::Object* owner = state->idOwner.get();
        if (owner && owner != this) rt::throwError("PxTouch.input: refused, the state is another touch's");
        refile(pointIDOf(state->ID), "PxTouch.input");
    }
    const int32_t id = get_touchPointID();
    if (input && input->idOwner.get() == this) input->idOwner = nullptr;
    input = state;
    if (input)
        input->idOwner = this;
    else
        idWithoutInput_ = id;
}

void PxTouch::recycle(int32_t stageX, int32_t stageY, int32_t pointID, double newPressure) {
    refile(pointID, "PxTouch.recycle");
    setXY(stageX, stageY);
    // A destroyed touch (a script may destroy one it reached) gets a new state.
    if (!input) {
        input = rt::make<PxInput>();
        input->idOwner = this;
    }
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
    set_input(nullptr);
    flashPoint = nullptr;
    if (justPressedPosition) justPressedPosition->put();
    justPressedPosition = nullptr;
}

RT_REGISTER_CLASS(PxTouch, "px.input.touch.PxTouch", PxPointer) {
    b.rawField(
        "input", [](PxTouch& t) { return rt::Value(t.input); },
        [](PxTouch& t, const rt::Value& v) { t.set_input(rt::Ref<PxInput>(v.as<PxInput>())); });
    b.field("pressure", &PxTouch::pressure);
    b.field("flashPoint", &PxTouch::flashPoint);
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
    b.method("set_input", &PxTouch::set_input);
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
