// PxPointer: the three coordinate spaces, the overlap search and the text form.
#include "px/input/PxPointer.h"

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/group/PxGroup.h"
#include "px/system/scaleModes/BaseScaleMode.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// One scratch point shared by all pointers. overlaps and updatePositions overwrite it, as does
// getWorldPosition even when given another point, so its values must be read before the next such
// call.
rt::Ref<PxPoint> PxPointer::_cachedPoint = rt::make<PxPoint>();

// Null when there is no camera or the current one is not a PxCamera; the conversions below handle
// that case.
PxCamera* PxPointer::defaultCamera() {
    return dynamic_cast<PxCamera*>(PxG::camera.get());
}

// Removes the scale mode's offset in place and does not divide by the scale;
// setGlobalScreenPositionUnsafe does that. Without a BaseScaleMode the coordinates stay unchanged.
void PxPointer::stageToGame(double& x, double& y) {
    if (auto* mode = dynamic_cast<BaseScaleMode*>(PxG::scaleMode.get())) {
        x -= mode->offset->x;
        y -= mode->offset->y;
    }
}

namespace {

// A point given by the caller is filled and handed back; a null one is replaced by a point from
// PxBasePoint::get().
rt::Ref<PxPoint> orNew(rt::Ref<PxPoint> point) {
    return point ? point : PxBasePoint::get();
}

}  // namespace

rt::Ref<PxPoint> PxPointer::getScreenPosition(PxCamera* camera, rt::Ref<PxPoint> point) const {
    if (!camera) camera = defaultCamera();
    point = orNew(std::move(point));
    // With no camera at all, the global position is the answer, with no zoom or offset applied.
    if (!camera) {
        point->set(_globalScreenX, _globalScreenY);
        return point;
    }
    // The correction keeps the camera's centre in place when its zoom is not the initial one.
    double zoomShift = camera->zoom - camera->initialZoom;
    // With width 640, x 0, zoom 2 and initialZoom 1, a global x of 320 gives (1 * 320 + 320) / 2 =
    // 320, so the centre stays put, while 0 gives (320 + 0) / 2 = 160. At the initial zoom the
    // first term is zero. The zoom is a divisor and must not be 0.
    point->set((zoomShift * (camera->width * 0.5) + (_globalScreenX - camera->x)) / camera->zoom,
               (zoomShift * (camera->height * 0.5) + (_globalScreenY - camera->y)) / camera->zoom);
    return point;
}

rt::Ref<PxPoint> PxPointer::getWorldPosition(PxCamera* camera, rt::Ref<PxPoint> point) const {
    if (!camera) camera = defaultCamera();
    point = orNew(std::move(point));
    getScreenPosition(camera, _cachedPoint);
    double sx = camera ? camera->get_scrollX() : 0, sy = camera ? camera->get_scrollY() : 0;
    // `point` may be the scratch point itself, as in overlaps and updatePositions. That works
    // because both sums are computed before set writes them.
    point->set(sx + _cachedPoint->x, sy + _cachedPoint->y);
    return point;
}

rt::Ref<PxPoint> PxPointer::getPositionInCameraView(PxCamera* camera, rt::Ref<PxPoint> point) const {
    if (!camera) camera = defaultCamera();
    point = orNew(std::move(point));
    if (!camera) {
        point->set(_globalScreenX, _globalScreenY);
        return point;
    }
    // Shifts by the camera's view margin instead of the zoom correction used in getScreenPosition:
    // with x 0, zoom 2 and viewMarginX 160, a global x of 320 gives 320 / 2 + 160 = 320.
    point->set((_globalScreenX - camera->x) / camera->zoom + camera->viewMarginX,
               (_globalScreenY - camera->y) / camera->zoom + camera->viewMarginY);
    return point;
}

// Returns the stored x and y, which were worked out for the default camera at the last
// updatePositions; a scroll or zoom since then does not show in them.
rt::Ref<PxPoint> PxPointer::getPosition(rt::Ref<PxPoint> point) const {
    point = orNew(std::move(point));
    point->set(x, y);
    return point;
}

// Groups are searched recursively down to their PxObjects; null and anything that is neither a
// group nor a PxObject give false.
bool PxPointer::overlaps(PxBasic* objectOrGroup, PxCamera* camera) const {
    if (!objectOrGroup) return false;
    if (PxGroup* group = PxGroup::resolveGroup(objectOrGroup)) {
        // The mark must live until the loop is done, because it is what lets a nested call on the
        // same group notice that the walk is already under way.
        PxGroup::WalkMark mark = group->markWalk(PxGroup::kOverlap);
        if (!mark.entered()) return false;  // a group a script wrote into its own list, met again
        bool result = false;
        // Every member is tested, as callers may rely on each being visited.
        for (int32_t i = 0; i < group->slotCount(); ++i) {
            PxBasic* member = group->memberAt(i);
            // `exists` is tested for members of a group only; an object passed in directly is
            // tested whatever its flag says.
            if (member && member->exists && overlaps(member, camera)) result = true;
        }
        return result;
    }
    auto* object = dynamic_cast<PxObject*>(objectOrGroup);
    if (!object) return false;
    // Worked out afresh for each object, since the scratch point may have been overwritten while
    // earlier members were tested.
    getWorldPosition(camera, _cachedPoint);
    return object->overlapsPoint(_cachedPoint, true, camera);
}

// Turns window coordinates into game ones by dividing by the scale: 400 at a scale of 2 becomes
// 200. Without a scale mode the factor is 1. The scale mode's offset is not removed here;
// stageToGame does that.
void PxPointer::setGlobalScreenPositionUnsafe(double newX, double newY) {
    double sx = PxG::scaleMode ? PxG::scaleMode->get_scaleX() : 1.0;
    double sy = PxG::scaleMode ? PxG::scaleMode->get_scaleY() : 1.0;
    // A minimised window has scale 0: the helper turns the infinities into a defined integer.
    _globalScreenX = rt::toInt(newX / sx);
    _globalScreenY = rt::toInt(newY / sy);
    // Must follow both assignments, since the derived positions are computed from the two global
    // fields.
    updatePositions();
}

// Refreshes the stored screen and world positions for the default camera. They are snapshots, so a
// camera that moves under a still pointer makes another call necessary.
void PxPointer::updatePositions() {
    getScreenPosition(nullptr, _cachedPoint);
    screenX = rt::toInt(_cachedPoint->x);
    screenY = rt::toInt(_cachedPoint->y);
    // Reuses the scratch point, so the screen values have to be copied out first. It starts again
    // from the global position, so the integer conversion of screenX and screenY does not affect x
    // and y.
    getWorldPosition(nullptr, _cachedPoint);
    x = rt::toInt(_cachedPoint->x);
    y = rt::toInt(_cachedPoint->y);
}

std::string PxPointer::toString() const {
    return PxStringUtil::getDebugString(
        {LabelValuePair::weak("x", rt::Value(x)), LabelValuePair::weak("y", rt::Value(y))});
}

namespace {

// A missing argument or another kind of object becomes null, which the position methods take as
// the default camera.
PxCamera* cameraArg(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxCamera*>(a[i].object()) : nullptr;
}
// Null here makes the position methods supply a point of their own.
rt::Ref<PxPoint> pointerPointArg(rt::Args a, size_t i) {
    return rt::Ref<PxPoint>(i < a.size() ? dynamic_cast<PxPoint*>(a[i].object()) : nullptr);
}

}  // namespace

RT_REGISTER_CLASS(PxPointer, "px.input.PxPointer", rt::Object) {
    b.field("x", &PxPointer::x);
    b.field("y", &PxPointer::y);
    b.field("screenX", &PxPointer::screenX);
    b.field("screenY", &PxPointer::screenY);
    b.field("_globalScreenX", &PxPointer::_globalScreenX);
    b.field("_globalScreenY", &PxPointer::_globalScreenY);
    b.ownStatic("_cachedPoint", &PxPointer::_cachedPoint);
    b.rawMethod("getScreenPosition", [](PxPointer& p, rt::Args a) {
        return rt::Value(p.getScreenPosition(cameraArg(a, 0), pointerPointArg(a, 1)));
    });
    b.rawMethod("getWorldPosition", [](PxPointer& p, rt::Args a) {
        return rt::Value(p.getWorldPosition(cameraArg(a, 0), pointerPointArg(a, 1)));
    });
    b.rawMethod("getPositionInCameraView", [](PxPointer& p, rt::Args a) {
        return rt::Value(p.getPositionInCameraView(cameraArg(a, 0), pointerPointArg(a, 1)));
    });
    b.rawMethod("getPosition", [](PxPointer& p, rt::Args a) { return rt::Value(p.getPosition(pointerPointArg(a, 0))); });
    b.rawMethod("overlaps", [](PxPointer& p, rt::Args a) {
        auto* target = a.empty() ? nullptr : dynamic_cast<PxBasic*>(a[0].object());
        return rt::Value(p.overlaps(target, cameraArg(a, 1)));
    });
    b.rawMethod("setGlobalScreenPositionUnsafe", [](PxPointer& p, rt::Args a) {
        // Missing coordinates count as 0, so a call without arguments moves the pointer to the
        // global origin.
        p.setGlobalScreenPositionUnsafe(a.size() > 0 ? a[0].asFloat() : 0, a.size() > 1 ? a[1].asFloat() : 0);
        return rt::Value();
    });
    b.method("updatePositions", &PxPointer::updatePositions);
    b.method("toString", &PxPointer::toString);
}

}  // namespace px
