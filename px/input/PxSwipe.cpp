// PxSwipe: the derived figures and the text form.
#include "px/input/PxSwipe.h"

#include <cmath>

#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Deref.h"

namespace px {

// Measures a finished gesture from two points and two tick counts. The constructor stamps the end
// time itself through ticksNow, so a swipe must be made at the moment of release, with a start
// time taken from the same counter. The getters store nothing: they work from the current points
// on each call, so moving a point changes the results.
int32_t PxSwipe::ticksNow() {
    return PxG::game ? PxG::game->ticks : 0;
}

PxSwipe::PxSwipe(int32_t ID, rt::Ref<PxPoint> startPosition, rt::Ref<PxPoint> endPosition, int32_t startTimeInTicks)
    : ID(ID),
      startPosition(std::move(startPosition)),
      endPosition(std::move(endPosition)),
      _startTimeInTicks(startTimeInTicks),
      _endTimeInTicks(ticksNow()) {}

// The differences are squared, so their sign does not matter: from (10, 10) to (40, 50) they are
// -30 and -40, giving 50.
double PxSwipe::get_distance() const {
    const PxPoint &start = rt::deref(startPosition.get()), &end = rt::deref(endPosition.get());
    double dx = start.x - end.x, dy = start.y - end.y;
    return std::sqrt(dx * dx + dy * dy);
}

// End minus start makes the angle point from press to release. With y growing downward, (10, 10)
// to (10, 60) is atan2(50, 0), a quarter turn or 90 degrees; equal points give 0.
double PxSwipe::get_radians() const {
    const PxPoint &start = rt::deref(startPosition.get()), &end = rt::deref(endPosition.get());
    return std::atan2(end.y - start.y, end.x - start.x);
}

double PxSwipe::get_degrees() const {
    return (180.0 / 3.141592653589793) * get_radians();
}

std::string PxSwipe::toString() const {
    return PxStringUtil::getDebugString({
        LabelValuePair::weak("ID", rt::Value(ID)),
        LabelValuePair::weak("start", rt::Value(startPosition)),
        LabelValuePair::weak("end", rt::Value(endPosition)),
        LabelValuePair::weak("distance", rt::Value(get_distance())),
        LabelValuePair::weak("degrees", rt::Value(get_degrees())),
        LabelValuePair::weak("duration", rt::Value(get_duration())),
    });
}

RT_REGISTER_CLASS(PxSwipe, "px.input.PxSwipe", rt::Object) {
    b.field("ID", &PxSwipe::ID);
    b.field("startPosition", &PxSwipe::startPosition);
    b.field("endPosition", &PxSwipe::endPosition);
    b.field("_startTimeInTicks", &PxSwipe::_startTimeInTicks);
    b.field("_endTimeInTicks", &PxSwipe::_endTimeInTicks);
    b.property("distance", &PxSwipe::get_distance);
    b.property("angle", &PxSwipe::get_angle);
    b.property("degrees", &PxSwipe::get_degrees);
    b.property("radians", &PxSwipe::get_radians);
    b.property("duration", &PxSwipe::get_duration);
    b.method("toString", &PxSwipe::toString);
    b.method("get_distance", &PxSwipe::get_distance);
    b.method("get_angle", &PxSwipe::get_angle);
    b.method("get_degrees", &PxSwipe::get_degrees);
    b.method("get_radians", &PxSwipe::get_radians);
    b.method("get_duration", &PxSwipe::get_duration);
}

}  // namespace px
