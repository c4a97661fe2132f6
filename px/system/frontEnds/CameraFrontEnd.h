// PxG.cameras: the ordered list of cameras and the default draw targets, the display container
// their root sprites are shown in, signals for additions, removals and resizes, and the passes the
// game loop runs over every camera (update; lock, render and unlock each draw).
//
// Ownership: the front end owns its lists (shared with scripts by reference), its signals and its
// container; each listed camera's flashSprite is a child of `container`, in list order.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/display/Sprite.h"
#include "px/PxFrontEnds.h"
#include "px/util/PxSignal.h"
#include "runtime/Containers.h"

namespace px {

class PxCamera;

class CameraFrontEnd : public PxCameraFrontEndBase {
    RT_CLASS(CameraFrontEnd)
public:
    CameraFrontEnd();

    // Every camera, in the order added; a camera's ID is its index here.
    rt::Ref<rt::Array> list;
    // The default draw targets; the same array as the default camera list objects fall back to.
    rt::Ref<rt::Array> defaults;
    rt::Ref<PxSignal1> cameraAdded;
    rt::Ref<PxSignal1> cameraRemoved;
    rt::Ref<PxSignal1> cameraResized;
    // Blit rendering only (unused with tile rendering).
    bool useBufferLocking = false;
    // Holds the cameras' root sprites, later cameras above earlier ones. Start-up code adds it to
    // the stage (below any input or overlay layer).
    rt::Ref<display::Sprite> container;

    PxCamera* add(PxCamera* camera, bool defaultDrawTarget = true);
    void remove(PxCamera* camera, bool destroy = true);
    // Removes (and destroys) every camera, then adds newCamera (a new full-game camera when null)
    // as the one default camera and PxG.camera.
    void reset(PxCamera* newCamera);
    void reset() override { reset(nullptr); }
    void setDefaultDrawTarget(PxCamera* camera, bool value);

    void flash(int32_t color = int32_t(0xFFFFFFFFu), double duration = 1, std::function<void()> onComplete = nullptr,
               bool force = false);
    void fade(int32_t color = int32_t(0xFF000000u), double duration = 1, bool fadeIn = false,
              std::function<void()> onComplete = nullptr, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, std::function<void()> onComplete = nullptr,
               bool force = true, std::optional<int32_t> axes = std::nullopt);

    void update(double elapsed) override;
    void lock() override;
    void render() override;
    void unlock() override;
    void resize() override;
    int32_t get_bgColor() override;
    int32_t set_bgColor(int32_t color) override;

    int32_t count() const { return list->length(); }
    // The camera at an index of `list` (null for a slot holding anything else).
    PxCamera* at(int32_t index) const;
};

}  // namespace px
