// PxG: the global access point. Statics only: the running game object and its state, the game
// size, frame timing and engine settings, the front ends, and the state-switch protocol. A front
// end that has not been installed is null and skipped by everything that calls it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "px/PxFrontEnds.h"
#include "px/math/PxRandom.h"
#include "px/math/PxRect.h"
#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"
#include "runtime/Object.h"

namespace display {
class DisplayObject;
class Stage;
}  // namespace display

namespace px {

class PxSave;
class PxGame;
class PxState;
class PxCameraBase;
class PxBasic;
class PxSprite;
class LogFrontEnd;
class PxVersion;
class PxKeyboard;
class PxMouse;
class PxTouchManager;
class PxSwipe;
class PxGamepadManager;
class ConsoleFrontEnd;
class WatchFrontEnd;
class BitmapLogFrontEnd;
class DebuggerFrontEnd;

enum class PxRenderMethod : int32_t { DRAW_TILES = 0, BLITTING = 1 };

class PxG : public rt::Object {
    RT_CLASS(PxG)
public:
    // ---- settings (reset restores them on a game reset)
    static bool autoPause;
    static bool fixedTimestep;
    static double timeScale;
    static double animationTimeScale;
    static int32_t worldDivisions;
    // Seconds of the current step.
    static double elapsed;
    // Cap of elapsed (times timeScale) in variable-step mode.
    static double maxElapsed;
    // The area overlap and collide consider; reset makes it the game area plus 10 pixels around.
    static rt::Ref<PxRect> worldBounds;

    // The engine's version (5.4.1); exists before any game object.
    static rt::Ref<PxVersion> VERSION;

    // ---- the game
    static PxGame* game;  // owned by whoever created it (start-up code keeps it for the program's life)
    static int32_t width;
    static int32_t height;
    static int32_t initialWidth;
    static int32_t initialHeight;
    static int32_t updateFramerate;
    static int32_t drawFramerate;
    static PxRenderMethod renderMethod;
    static bool renderBlit;
    static bool renderTile;

    // ---- front ends (null until their module installs them)
    static rt::Ref<PxInputFrontEndBase> inputs;
    static rt::Ref<PxCameraFrontEndBase> cameras;
    static rt::Ref<PxSoundFrontEndBase> sound;
    static rt::Ref<PxBitmapFrontEndBase> bitmap;
    static rt::Ref<PxPluginFrontEndBase> plugins;
    // The replay controls (a VCRFrontEnd made by init); the game loop obeys its pause.
    static rt::Ref<PxVCRFrontEndBase> vcr;
    static rt::Ref<PxSignalFrontEndBase> signals;
    static rt::Ref<PxScaleModeBase> scaleMode;
    // The debugging front ends: made by the static initialisation (console, bitmap log, watch,
    // debugger, with the log between the first two) and never replaced. This program has no
    // debugger overlay: only the debugger's `precision` changes what the engine does.
    static const rt::Ref<ConsoleFrontEnd> console;
    static const rt::Ref<BitmapLogFrontEnd> bitmapLog;
    static const rt::Ref<WatchFrontEnd> watch;
    static const rt::Ref<DebuggerFrontEnd> debugger;
    // The main camera (installed by the camera front end).
    static rt::Ref<PxCameraBase> camera;
    // The default save slot (settings, the volume and mute state). init makes it when a program
    // has not, and binds it unless it is already bound.
    static rt::Ref<PxSave> save;

    // ---- input devices (made by init and added to `inputs` in this order)
    static rt::Ref<PxKeyboard> keys;
    static rt::Ref<PxMouse> mouse;
    static rt::Ref<PxTouchManager> touches;
    static rt::Ref<PxGamepadManager> gamepads;
    // Presses and releases completed in this step; the game loop empties it at the step's end.
    static std::vector<rt::Ref<PxSwipe>> swipes;

    // Called once by the game object's constructor.
    static void init(PxGame* game, int32_t width, int32_t height);
    static void initRenderMethod();
    // Makes the keyboard, the mouse, the touch manager and the gamepad manager and adds them to `inputs`.
    static void initInputs();
    // Binds the default save to the application's "file" name (none without an application);
    // an empty save takes the fields of the older save named "px".
    static void initSave();
    // Whether the window shows full screen (false without an application or a window).
    static bool get_fullscreen();
    // "fullScreen" for true, "normal" for false; returns the value.
    static bool set_fullscreen(bool value);
    // The display list's stage (null before the window exists).
    static display::Stage* get_stage();
    // Resizes the application window.
    static void resizeWindow(int32_t width, int32_t height);
    // Opens a web address in the system browser; an address without a scheme gets "https://".
    // Only http and https addresses are opened (never through a shell).
    static void openURL(const std::string& url, const std::string& target = "_blank");
    // Post-processing of the whole game is not part of the engine: these accept and change nothing.
    static rt::Value addPostProcess(const rt::Value& postProcess) { return postProcess; }
    static void removePostProcess(const rt::Value&) {}
    // Restores the settings; run by every game reset.
    static void reset();
    // Asks the game object to reset the game at its next step.
    static void resetGame();
    // Asks the current state whether it lets go (switchTo), plays its outro, then requests the
    // switch; the game object switches at the start of its next step. No state or a dead one is
    // refused (checkRunnable) and the running state goes on.
    static void switchState(PxState* nextState);
    // Switches to a new instance of the current state's class; refused when the class makes none.
    static void resetState();
    // Raises rt::Exception for a state the game cannot run: none, one that no longer exists
    // (destroyed or killed), or one the running state holds and so destroys when the game leaves
    // it. The game would have nothing to update, draw or give input to.
    static void checkRunnable(const PxState* state);
    // Raises rt::Exception when script code runs and `object` is one of the game's own inputs (the
    // input front end, the keyboard, the mouse, the touches, the gamepads): ended by a script, they
    // would leave the player no key to pause or leave with. The engine ends them itself when a run
    // ends (clearAll), outside scripts. Each input asks it first thing in its destroy; `own`: the
    // caller knows the object is one of the game's inputs (the player's controls).
    static void refuseEndingInput(const rt::Object* object, bool own = false);
    static PxState* get_state();

    static int32_t set_updateFramerate(int32_t value);
    static int32_t set_drawFramerate(int32_t value);
    static PxScaleModeBase* set_scaleMode(PxScaleModeBase* mode);
    static void resizeGame(int32_t width, int32_t height);

    // Puts a display object among the game's children, directly below the input layer (so above
    // the cameras) moved by indexModifier, kept within the child list. Returns the object.
    static display::DisplayObject* addChildBelowMouse(display::DisplayObject* child, int32_t indexModifier = 0);
    // Takes the object out of the game's children when it is one; returns it.
    static display::DisplayObject* removeChild(display::DisplayObject* child);

    // ---- collision entry points (objects or groups; null object 1 is the current state)
    using NotifyCallback = std::function<void(PxBasic*, PxBasic*)>;
    using ProcessCallback = std::function<bool(PxBasic*, PxBasic*)>;
    // Whether any pair of the two (or of one against itself) overlaps and passes `process`;
    // `notify` hears each such pair.
    static bool overlap(PxBasic* objectOrGroup1 = nullptr, PxBasic* objectOrGroup2 = nullptr,
                        const NotifyCallback& notify = {}, const ProcessCallback& process = {});
    // overlap with separation as the process: overlapping solid objects are pushed apart.
    static bool collide(PxBasic* objectOrGroup1 = nullptr, PxBasic* objectOrGroup2 = nullptr,
                        const NotifyCallback& notify = {});
    // Whether the two sprites share a pixel at least `alphaTolerance` opaque in both, on the camera
    // (the default camera when none).
    static bool pixelPerfectOverlap(PxSprite* sprite1, PxSprite* sprite2, int32_t alphaTolerance = 255,
                                    PxCameraBase* camera = nullptr);

    // ---- log, random (shared helpers of the engine)
    static LogFrontEnd& get_log();
    // A warning for the log front end; engine warnings show nothing unless a style throws.
    static void warn(const std::string& text);
    static void error(const std::string& text);
    // The shared generator; reset gives it a new initial seed.
    static rt::Ref<PxRandom> random;

    // Forgets the game and every front end (tests and shutdown).
    static void clearAll();
};

}  // namespace px

RT_DECLARE_ENUM(px::PxRenderMethod);
