// PxPointer: the base of the mouse and of touches. It holds one position in game pixels from the
// game area's top-left corner (the global screen position) and derives from it, through a camera,
// the screen position (where it lies on the camera's view) and the world position (plus scroll).
// The integer fields describe the default camera as of the last updatePositions.
#pragma once

#include <cstdint>
#include <string>

#include "px/math/PxPoint.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxBasic;
class PxCamera;

class PxPointer : public rt::Object {
    RT_CLASS(PxPointer)
public:
    PxPointer() = default;

    // World position in the default camera, truncated toward zero.
    int32_t x = 0;
    int32_t y = 0;
    // Screen position in the default camera, truncated toward zero.
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t _globalScreenX = 0;
    int32_t _globalScreenY = 0;

    // Scratch point shared by every pointer; only meaningful right after the call that wrote it.
    static rt::Ref<PxPoint> _cachedPoint;

    // A null camera is PxG::camera; a null point is a new pooled one (the caller's).
    rt::Ref<PxPoint> getScreenPosition(PxCamera* camera = nullptr, rt::Ref<PxPoint> point = nullptr) const;
    rt::Ref<PxPoint> getWorldPosition(PxCamera* camera = nullptr, rt::Ref<PxPoint> point = nullptr) const;
    rt::Ref<PxPoint> getPositionInCameraView(PxCamera* camera = nullptr, rt::Ref<PxPoint> point = nullptr) const;
    rt::Ref<PxPoint> getPosition(rt::Ref<PxPoint> point = nullptr) const;
    // Over the object, or over any existing member of the group (searched to any depth). Without a
    // camera both the pointer and the object are taken in the default camera.
    bool overlaps(PxBasic* objectOrGroup, PxCamera* camera = nullptr) const;
    // Window pixels relative to the game area; divided by the scale mode's scale.
    void setGlobalScreenPositionUnsafe(double newX, double newY);
    void updatePositions();
    std::string toString() const;

    // A stage point (window pixels) in the game area's coordinates: less the scale mode's offset.
    static void stageToGame(double& x, double& y);
    // The default camera as a PxCamera, or null.
    static PxCamera* defaultCamera();
};

}  // namespace px
