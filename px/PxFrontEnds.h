// What the game loop (PxGame) and the global access point (PxG) call on the engine's front ends
// and overlays. Each front end of px/system derives from its interface here and is installed in
// PxG; a slot left null is skipped, so the core runs (and is tested) before a front end exists.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace display {
class DisplayObject;
}

namespace px {

class PxState;

// The input managers in update order (keyboard, mouse, touch, gamepads).
class PxInputFrontEndBase : public rt::Object {
public:
    virtual void reset() = 0;
    // Resets the managers when the front end is set to do so on a state switch.
    virtual void onStateSwitch() = 0;
    // Every manager's update, in list order.
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

// The cameras: updated each step, cleared, rendered and given their overlays each draw.
class PxCameraFrontEndBase : public rt::Object {
public:
    // Removes every camera and installs one default camera (and the default camera list).
    virtual void reset() = 0;
    // Each camera that exists and is active.
    virtual void update(double elapsed) = 0;
    // Before the state draws: clear each visible camera's draw stack and fill its background.
    virtual void lock() = 0;
    // After the state draws: each visible camera renders its batched quads.
    virtual void render() = 0;
    // Flash and fade overlays of each visible camera.
    virtual void unlock() = 0;
    virtual void resize() = 0;
    // The main camera's background colour (opaque black without one); setting colours every camera.
    virtual int32_t get_bgColor() = 0;
    virtual int32_t set_bgColor(int32_t color) = 0;
};

class PxSoundFrontEndBase : public rt::Object {
public:
    virtual void update(double elapsed) = 0;
    // Destroys music and sounds that are not persistent, or all of them with force.
    virtual void destroy(bool force) = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

// The bitmap cache.
class PxBitmapFrontEndBase : public rt::Object {
public:
    // Destroys cached graphics that are neither persistent nor in use.
    virtual void clearCache() = 0;
    virtual void reset() = 0;
    // The render context may be new: graphics whose textures were dumped upload again.
    virtual void onContext() = 0;
    // The asset libraries changed: graphics made from their images reload.
    virtual void onAssetsReload() {}
};

// Plug-ins (timer, tween and mouse-event managers): updated and drawn around the state.
class PxPluginFrontEndBase : public rt::Object {
public:
    // Each plug-in that exists and is active.
    virtual void update(double elapsed) = 0;
    // Each plug-in that exists and is visible.
    virtual void draw() = 0;
};

// Replay control: the loop only reads these two flags.
class PxVCRFrontEndBase : public rt::Object {
public:
    bool paused = false;
    bool stepRequested = false;
};

// The engine signals the game loop dispatches.
enum class PxGameSignal : int32_t {
    preStateSwitch,
    postStateSwitch,
    preStateCreate,
    gameResized,
    preGameReset,
    postGameReset,
    preGameStart,
    postGameStart,
    preUpdate,
    postUpdate,
    preDraw,
    postDraw,
    focusGained,
    focusLost,
};

class PxSignalFrontEndBase : public rt::Object {
public:
    // `state` is set for preStateCreate; `width`/`height` for gameResized.
    virtual void dispatch(PxGameSignal signal, PxState* state = nullptr, int32_t width = 0, int32_t height = 0) = 0;
};

// Fits the game into the window.
class PxScaleModeBase : public rt::Object {
public:
    virtual void onMeasure(int32_t width, int32_t height) = 0;
    // Window pixels per game pixel on each axis (the mode's `scale`); cameras lay out with them.
    virtual double get_scaleX() const { return 1.0; }
    virtual double get_scaleY() const { return 1.0; }
};

// The volume overlay; it animates even while the game is paused.
class PxSoundTrayBase : public rt::Object {
public:
    bool active = false;
    virtual void update(double elapsedMs) = 0;
    virtual void screenCenter() = 0;
    // What the game object puts on top of its display tree; null: nothing to show.
    virtual display::DisplayObject* displayObject() { return nullptr; }
};

}  // namespace px
