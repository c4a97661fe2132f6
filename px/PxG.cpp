// PxG: engine settings, front ends, frame rates and the state-switch protocol.
#include "px/PxG.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <vector>

#include "px/group/PxGroup.h"

#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/os/Os.h"
#include "px/PxCameraBase.h"
#include "px/PxGame.h"
#include "px/PxObject.h"
#include "px/PxSprite.h"
#include "px/input/PxSwipe.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/input/touch/PxTouchManager.h"
#include "px/system/PxAssets.h"
#include "px/system/PxQuadTree.h"
#include "px/system/PxVersion.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/BitmapLogFrontEnd.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/system/frontEnds/ConsoleFrontEnd.h"
#include "px/system/frontEnds/DebuggerFrontEnd.h"
#include "px/system/frontEnds/InputFrontEnd.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/system/frontEnds/PluginFrontEnd.h"
#include "px/system/frontEnds/SignalFrontEnd.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/system/frontEnds/VCRFrontEnd.h"
#include "px/system/frontEnds/WatchFrontEnd.h"
#include "px/system/scaleModes/RatioScaleMode.h"
#include "px/util/PxCollision.h"
#include "px/util/PxSave.h"
#include "runtime/Bind.h"
#include "runtime/WorkOwner.h"

namespace px {

// Holds the engine-wide state as statics and drives the calls that change it: start-up, reset,
// state switches, frame rates and collision tests. init() fills the empty front-end slots in a
// fixed order, reset() puts the settings back to the defaults given here, and clearAll() empties
// the slots before it calls reset(). A state switch is only requested here, by writing the game's
// _requestedState; the running state stays in place until the game acts on it. The registration at
// the end gives scripts the same statics, mostly through the same functions.
bool PxG::autoPause = true;
bool PxG::fixedTimestep = true;
double PxG::timeScale = 1;
double PxG::animationTimeScale = 1;
int32_t PxG::worldDivisions = 6;
double PxG::elapsed = 0;
double PxG::maxElapsed = 0.1;
// This and `random` exist from start-up and are used without a null test by reset() and overlap(),
// unlike the front-end slots below.
rt::Ref<PxRect> PxG::worldBounds = rt::make<PxRect>();
rt::Ref<PxRandom> PxG::random = rt::make<PxRandom>();

PxGame* PxG::game = nullptr;
int32_t PxG::width = 0;
int32_t PxG::height = 0;
int32_t PxG::initialWidth = 0;
int32_t PxG::initialHeight = 0;
// Both rates stay 0 until their setters run, and those refuse values below 1.
int32_t PxG::updateFramerate = 0;
int32_t PxG::drawFramerate = 0;
PxRenderMethod PxG::renderMethod = PxRenderMethod::DRAW_TILES;
// Both flags are false until initRenderMethod() derives them from renderMethod, so code that
// branches on them must run after init().
bool PxG::renderBlit = false;
bool PxG::renderTile = false;

// A slot filled before init() is kept, which lets a caller install its own front end. clearAll()
// empties the slots again, so code here tests them before use.
rt::Ref<PxInputFrontEndBase> PxG::inputs;
rt::Ref<PxCameraFrontEndBase> PxG::cameras;
rt::Ref<PxSoundFrontEndBase> PxG::sound;
rt::Ref<PxBitmapFrontEndBase> PxG::bitmap;
rt::Ref<PxPluginFrontEndBase> PxG::plugins;
rt::Ref<PxVCRFrontEndBase> PxG::vcr;
rt::Ref<PxSignalFrontEndBase> PxG::signals;
rt::Ref<PxScaleModeBase> PxG::scaleMode;
// In this order, as the engine always made them; the log is made on first use.
const rt::Ref<ConsoleFrontEnd> PxG::console = rt::make<ConsoleFrontEnd>();
const rt::Ref<BitmapLogFrontEnd> PxG::bitmapLog = rt::make<BitmapLogFrontEnd>();
const rt::Ref<WatchFrontEnd> PxG::watch = rt::make<WatchFrontEnd>();
const rt::Ref<DebuggerFrontEnd> PxG::debugger = rt::make<DebuggerFrontEnd>();
rt::Ref<PxCameraBase> PxG::camera;
rt::Ref<PxSave> PxG::save;
rt::Ref<PxKeyboard> PxG::keys;
rt::Ref<PxMouse> PxG::mouse;
rt::Ref<PxTouchManager> PxG::touches;
rt::Ref<PxGamepadManager> PxG::gamepads;
std::vector<rt::Ref<PxSwipe>> PxG::swipes;

namespace {
// Negating INT32_MIN overflows, so it is mapped to the nearest value that fits: -2147483648 gives
// 2147483647, while -640 gives 640.
int32_t absInt(int32_t v) {
    return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v);
}
}  // namespace

// The order of the steps matters, as later ones read what earlier ones set. Slots and devices
// already filled are left alone, so a second call replaces the game and the sizes but not the
// front ends.
void PxG::init(PxGame* g, int32_t w, int32_t h) {
    game = g;
    width = absInt(w);
    height = absInt(h);
    initRenderMethod();
    // Taken from the requested size, before the scale mode measures the window below.
    initialWidth = width;
    initialHeight = height;
    // The input managers come first of the front ends; the default scale mode keeps the aspect ratio.
    if (!inputs) inputs = rt::make<InputFrontEnd>();
    if (!scaleMode) scaleMode = rt::make<RatioScaleMode>();
    PxAssets::registerEngineAssets();
    // Skipped without a game or host, so init() also works with no window to measure.
    if (scaleMode && g && g->host()) scaleMode->onMeasure(g->host()->stageWidth(), g->host()->stageHeight());
    // Before the sound front end, which reads the saved volume when it is made.
    initSave();
    // The signals and plugins before the devices.
    if (!signals) signals = rt::make<SignalFrontEnd>();
    if (!plugins) plugins = rt::make<PluginFrontEnd>();
    initInputs();
    if (!vcr) vcr = rt::make<VCRFrontEnd>();
    if (!sound) sound = rt::make<SoundFrontEnd>();
    if (!bitmap) bitmap = rt::make<BitmapFrontEnd>();
    if (!cameras) cameras = rt::make<CameraFrontEnd>();
}

// Devices can only be added to an InputFrontEnd. With another implementation in `inputs`, or none,
// the four device slots stay as they are. Each device is stored both in the front end, which
// updates it, and in its own static, so the two must be released together, as clearAll() does.
void PxG::initInputs() {
    // The devices listen on the stage; the game itself tells the mouse when it starts (PxGame).
    auto* front = dynamic_cast<InputFrontEnd*>(inputs.get());
    if (!front) return;
    if (!keys) keys = front->add(rt::make<PxKeyboard>());
    // The engine cursor lives in the game's input layer, above the cameras.
    if (!mouse) mouse = front->add(rt::make<PxMouse>(game ? game->_inputContainer : nullptr));
    if (!touches) touches = front->add(rt::make<PxTouchManager>());
    if (!gamepads) gamepads = front->add(rt::make<PxGamepadManager>());
}

// Sets the method and everything derived from it in one place. With DRAW_TILES, renderBlit is
// false, renderTile is true, and objects do not round their positions by default.
void PxG::initRenderMethod() {
    // The window is always an OpenGL one: textured quads batched per camera.
    renderMethod = PxRenderMethod::DRAW_TILES;
    renderBlit = renderMethod == PxRenderMethod::BLITTING;
    renderTile = renderMethod == PxRenderMethod::DRAW_TILES;
    PxObject::defaultPixelPerfectPosition = renderBlit;
}

// Binds the save to the name in the application's "file" metadata, once. Without an application or
// a name, or when binding fails, the save object still exists but stays unbound, and a later call
// tries again.
void PxG::initSave() {
    if (!save) save = rt::make<PxSave>();
    if (save->get_isBound()) return;
    app::Application* application = app::Application::current();
    const std::string file = application ? application->meta.get("file") : std::string();
    // The empty name is tested first, so bind() is never tried with it.
    if (file.empty() || !save->bind(PxSave::validate(file))) return;
    // Data already stored under the game's own name wins. The "px" save is copied over only while
    // the bound save is empty, so this happens at most until the first data is written.
    if (!save->isEmpty()) return;
    auto old = rt::make<PxSave>();
    if (old->bind("px") && !old->isEmpty()) save->mergeData(old->data, false);
    old->destroy();
}

// Returns the settings to their start values in place; front ends stay installed and the frame
// rates are not touched. Values changed by a game, such as a timeScale of 0.5, do not carry over.
void PxG::reset() {
    random->resetInitialSeed();
    if (bitmap) bitmap->reset();
    if (inputs) inputs->reset();
    // True also ends persistent music and sounds, which a plain destroy would leave.
    if (sound) sound->destroy(true);
    autoPause = true;
    fixedTimestep = true;
    timeScale = 1;
    animationTimeScale = 1;
    elapsed = 0;
    maxElapsed = 0.1;
    // Ten pixels of margin on every side of the game: at 1280 by 720 the rectangle starts at -10,
    // -10 and is 1300 by 740, ending at 1290, 730. It depends on width and height, so they must be
    // set before reset().
    worldBounds->set(-10, -10, width + 20, height + 20);
    worldDivisions = 6;
}

// Only raises a flag on the game, so the caller's code goes on with the current state still in
// place.
void PxG::resetGame() {
    if (game) game->_resetGame = true;
}

bool PxG::get_fullscreen() {
    app::Application* application = app::Application::current();
    app::Window* window = application ? application->window() : nullptr;
    return window && window->get_fullscreen();
}

// Returns the value asked for even when there is no window to change; get_fullscreen() tells the
// real one.
bool PxG::set_fullscreen(bool value) {
    app::Application* application = app::Application::current();
    if (app::Window* window = application ? application->window() : nullptr) window->set_fullscreen(value);
    return value;
}

display::Stage* PxG::get_stage() {
    return display::Stage::current();
}

void PxG::resizeWindow(int32_t width, int32_t height) {
    app::Application* application = app::Application::current();
    if (app::Window* window = application ? application->window() : nullptr) window->resize(width, height);
}

void PxG::openURL(const std::string& url, const std::string& target) {
    // A scheme (two or more letters and a colon) opens as given; anything else is taken as a host.
    static const std::regex scheme("^.\\w+?:/*");
    std::string address = std::regex_search(url, scheme) ? url : "https://" + url;
    (void)target;  // the system browser decides where it opens
    os::openURL(address);
}

// The game keeps ownership. The pointer is null without a game or before its first state, so
// callers that keep it across a switch need their own reference.
PxState* PxG::get_state() {
    return game ? game->_state.get() : nullptr;
}

// Raises an error instead of returning a result, so that a bad target is refused before anything
// about the running state changes. The null test comes first because the others read the state.
void PxG::checkRunnable(const PxState* state) {
    if (!state) rt::throwError("Cannot switch to no state (null): the running state goes on");
    if (!state->exists)
        rt::throwError(
            "Cannot switch to a state that no longer exists (destroyed or killed): the running state goes on");
    if (game && game->wouldDestroyOnLeaving(state))
        rt::throwError(
            "Cannot switch to a state the running one holds (its sub-state or a member), as leaving destroys it: the "
            "running state goes on");
}

// Applies only while a rt::WorkOwner is running; otherwise the object may be destroyed. A caller
// that already knows the object belongs to the game passes `own` as true and the comparison below
// cannot undo that.
void PxG::refuseEndingInput(const rt::Object* object, bool own) {
    if (!object || !rt::WorkOwner::running()) return;
    // Compared by identity, so a second keyboard or mouse made elsewhere is not protected. Empty
    // slots cannot match, as `object` is not null here.
    const rt::Object* engines[] = {inputs.get(), keys.get(), mouse.get(), touches.get(), gamepads.get()};
    own = own || std::find(std::begin(engines), std::end(engines), object) != std::end(engines);
    if (own)
        rt::throwError("Cannot destroy the game's own input (" + object->classInfo()->name() +
                       "): the player would have no key to pause or leave with");
}

// A switch passes three gates: the target must be runnable, the running state's switchTo must
// agree, and its outro must finish while it is still the running state. Only then is the request
// stored.
void PxG::switchState(PxState* nextState) {
    checkRunnable(nextState);
    // Both states are held by reference for the whole call, since switchTo and the outro run state
    // code that could drop the last other reference.
    rt::Ref<PxState> stateOnCall(get_state());
    rt::Ref<PxState> next(nextState);
    // With no running state there is nobody to ask and no outro to play, so the request is stored
    // at once.
    if (!stateOnCall) {
        if (game) game->_requestedState = next;
        return;
    }
    // Found by name, so a script class's own switchTo answers as well as a C++ override.
    rt::Value allowed;
    if (auto* m = stateOnCall->classInfo()->findMethod("switchTo")) {
        rt::Value args[] = {rt::Value(static_cast<rt::Object*>(nextState))};
        allowed = m->call(*stateOnCall, args);
    } else {
        allowed = rt::Value(stateOnCall->switchTo(nextState));
    }
    // Null counts as a refusal, so a script's switchTo has to return true for the switch to go on.
    if (allowed.isNull() || !allowed.asBool()) return;
    // The completion only compares the state on call, so it holds it weakly: a state that keeps
    // its callback (an outro in progress) does not keep itself alive through it.
    rt::WeakRef<PxState> onCall(stateOnCall.get());
    // The callback may run long after this call, so it owns `next`, which keeps the new state
    // alive until then.
    stateOnCall->startOutro([onCall, next] {
        PxState* then = onCall.get();
        // The state may have changed during the outro. If A was leaving for B but C is running by
        // the time A's outro ends, the request for B is dropped with a warning instead of
        // replacing C. The game is tested too, as clearAll() may have run meanwhile.
        if (game && then && game->_state.get() == then) {
            game->_requestedState = next;
        } else {
            warn("`onOutroComplete` was called after the state was switched. This will be ignored");
        }
    });
}

// Makes a new object of the running state's class rather than reusing the old one, so its fields
// start afresh.
void PxG::resetState() {
    PxState* current = get_state();
    if (!current) return;
    rt::Ref<rt::Object> fresh;
    const rt::ClassInfo* cls = current->classInfo();
    // A class that cannot be constructed leaves `fresh` null. The cast below then gives null as
    // well, so both failures end in the same error.
    if (cls->canConstruct()) fresh = cls->construct({});
    auto* next = dynamic_cast<PxState*>(fresh.get());
    if (!next) rt::throwError("Cannot reset the state: " + cls->name() + " makes no new state without arguments");
    // Takes the full route, so the running state can still refuse or play its outro. After a
    // refusal `fresh` is the last reference here and the new state is released on return.
    switchState(next);
}

// Returns the rate in force, which is the old one when the value is refused. When raising both
// rates, set this one first, and when lowering them, the draw rate first; then the update rate
// never falls below the draw rate and neither setter warns.
int32_t PxG::set_updateFramerate(int32_t value) {
    // A rate below 1 would make the step infinite (nothing ever updates) or divide by zero;
    // it is refused and the current rate stays.
    if (value < 1) {
        warn("PxG.updateFramerate: a framerate below 1 is ignored.");
        return updateFramerate;
    }
    // Only a warning: the rate is still applied.
    if (value < drawFramerate) {
        warn(
            "PxG.framerate: the game's framerate shouldn't be smaller than the flash framerate, since it can stop "
            "your game from updating.");
    }
    updateFramerate = value;
    if (game) {
        // At 60 updates a second a step is 1000 / 60, about 16.67 ms, or 0.01667 s. Both fields
        // must change together, as they give the same step in two units.
        game->_stepMS = std::fabs(1000.0 / value);
        game->_stepSeconds = game->_stepMS / 1000.0;
        // The limit must hold at least one whole step, or the accumulated time could never reach
        // one and updates would stop. It is only raised here, never lowered.
        if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    }
    return value;
}

int32_t PxG::set_drawFramerate(int32_t value) {
    if (value < 1) {
        warn("PxG.drawFramerate: a framerate below 1 is ignored.");
        return drawFramerate;
    }
    if (value > updateFramerate) {
        warn(
            "PxG.drawFramerate: the update framerate shouldn't be smaller than the draw framerate, since it can stop "
            "your game from updating.");
    }
    drawFramerate = value;
    if (game) {
        if (game->host()) game->host()->setFrameRate(drawFramerate);
        // Two frames' time less one millisecond: 2000 / 60 - 1 is about 32.33 ms at 60 frames a
        // second.
        game->_maxAccumulation = 2000.0 / drawFramerate - 1;
        // A fast draw rate can bring the limit below a step. At 144 frames it is about 12.89 ms,
        // so with 60 updates it is raised to 16.67 ms.
        if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    }
    return value;
}

// The mode is installed before the game is told, so the layout already uses the new one. Null is
// accepted and leaves resizeGame() with nothing to do.
PxScaleModeBase* PxG::set_scaleMode(PxScaleModeBase* mode) {
    scaleMode = mode;
    if (game) game->onResize();
    return mode;
}

void PxG::resizeGame(int32_t w, int32_t h) {
    if (scaleMode) scaleMode->onMeasure(w, h);
}

// Inserting at the input layer's own index pushes that layer up by one, so the child lands
// directly beneath it. A negative modifier places the child lower, a positive one above the layer.
// Without a game the child is returned unplaced.
display::DisplayObject* PxG::addChildBelowMouse(display::DisplayObject* child, int32_t indexModifier) {
    if (!game || !child) return child;
    // Removing the child below may drop the last other reference to it; this one keeps it alive
    // until it is added again.
    rt::Ref<display::DisplayObject> keep(child);
    // A child already there is placed anew, counted among the others.
    if (child->get_parent() == game) game->removeChild(keep);
    // Read after the removal, because taking out a lower child shifts the rest. With children A, B
    // and the input layer, moving A leaves the layer at index 1, and A goes in there, above B.
    const int32_t count = game->get_numChildren();
    int32_t index = game->getChildIndex(game->_inputContainer.get());
    if (index < 0) index = count;
    // Keeps the index valid for insertion, where `count` itself means on top: with 3 children, a
    // modifier of 10 gives 3 and one of -10 gives 0.
    index = std::clamp(index + indexModifier, 0, count);
    game->addChildAt(keep, index);
    return child;
}

// Acts only on direct children of the game; a child held by another parent is left there. The
// argument is returned either way.
display::DisplayObject* PxG::removeChild(display::DisplayObject* child) {
    if (game && child && child->get_parent() == game) game->removeChild(rt::Ref<display::DisplayObject>(child));
    return child;
}

LogFrontEnd& PxG::get_log() {
    return LogFrontEnd::instance();
}
void PxG::warn(const std::string& text) {
    get_log().warn(rt::Value(text));
}
void PxG::error(const std::string& text) {
    get_log().error(rt::Value(text));
}

bool PxG::overlap(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2, const NotifyCallback& notify,
                  const ProcessCallback& process) {
    // Null stands for the running state. This comes before the comparison, so passing null and the
    // running state is also recognised as one group tested against itself.
    if (!objectOrGroup1) objectOrGroup1 = get_state();
    if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
    // Set before the tree is made and loaded, so a changed worldDivisions takes effect from the
    // next call.
    PxQuadTree::divisions = worldDivisions;
    rt::Ref<PxQuadTree> root =
        PxQuadTree::recycle(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height);
    // `notify` and `process` run while the tree is in use, and the tree is given back only after
    // the result has been read.
    root->load(objectOrGroup1, objectOrGroup2, notify, process);
    bool result = root->execute();
    root->destroy();
    return result;
}

bool PxG::pixelPerfectOverlap(PxSprite* sprite1, PxSprite* sprite2, int32_t alphaTolerance, PxCameraBase* camera) {
    return PxCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera);
}

// An overlap whose process step is PxObject::separate, so its result stands for each pair. The
// casts are unchecked: both members of a pair must be PxObject instances.
bool PxG::collide(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2, const NotifyCallback& notify) {
    return overlap(objectOrGroup1, objectOrGroup2, notify, [](PxBasic* p, PxBasic* q) {
        return PxObject::separate(static_cast<PxObject*>(p), static_cast<PxObject*>(q));
    });
}

// Leaves the statics ready for another init(), which fills only empty slots. The console, bitmap
// log, watch and debugger are constants and stay.
void PxG::clearAll() {
    // The devices take their listeners off the stage, which may outlive this game.
    if (auto* front = dynamic_cast<InputFrontEnd*>(inputs.get())) front->destroy();
    keys = nullptr;
    mouse = nullptr;
    touches = nullptr;
    gamepads = nullptr;
    swipes.clear();
    // From here an outro callback still waiting from switchState() finds no game and only warns.
    game = nullptr;
    inputs = nullptr;
    cameras = nullptr;
    sound = nullptr;
    bitmap = nullptr;
    plugins = nullptr;
    vcr = nullptr;
    signals = nullptr;
    scaleMode = nullptr;
    camera = nullptr;
    save = nullptr;
    // Written directly, as the setters refuse 0.
    updateFramerate = 0;
    drawFramerate = 0;
    width = height = initialWidth = initialHeight = 0;
    // Comes last on purpose: the bitmap, input and sound slots are now empty and skipped, so only
    // the random seed, the settings and the world bounds are reset. With a size of 0 the bounds
    // become 20 by 20 from -10, -10 until reset() runs with a real size.
    reset();
}

// Plain fields are bound by address, so script writes take effect without any check. Properties
// given no setter are for reading only.
RT_REGISTER_CLASS(PxG, "px.PxG", rt::Object) {
    b.staticField("autoPause", &PxG::autoPause);
    b.staticField("fixedTimestep", &PxG::fixedTimestep);
    b.staticField("timeScale", &PxG::timeScale);
    b.staticField("animationTimeScale", &PxG::animationTimeScale);
    b.staticField("worldDivisions", &PxG::worldDivisions);
    b.staticField("elapsed", &PxG::elapsed);
    b.staticField("maxElapsed", &PxG::maxElapsed);
    b.staticField("width", &PxG::width);
    b.staticField("height", &PxG::height);
    b.staticField("initialWidth", &PxG::initialWidth);
    b.staticField("initialHeight", &PxG::initialHeight);
    b.staticField("renderBlit", &PxG::renderBlit);
    b.staticField("renderTile", &PxG::renderTile);
    // Writes go through the setter, so scripts get the same lower limit and the game's step times
    // stay in line with the rate.
    b.staticProperty(
        "updateFramerate", [] { return rt::Value(PxG::updateFramerate); },
        [](const rt::Value& v) { PxG::set_updateFramerate(v.asInt()); });
    b.staticProperty(
        "drawFramerate", [] { return rt::Value(PxG::drawFramerate); },
        [](const rt::Value& v) { PxG::set_drawFramerate(v.asInt()); });
    b.staticProperty("state", [] { return rt::Value(static_cast<rt::Object*>(PxG::get_state())); });
    b.staticProperty("game", [] { return rt::Value(static_cast<rt::Object*>(PxG::game)); });
    b.staticProperty("onMobile", [] { return rt::Value(false); });
    b.staticProperty("renderMethod", [] { return rt::toValue(PxG::renderMethod); });
    b.staticProperty("VERSION", [] { return rt::Value(static_cast<rt::Object*>(PxG::VERSION.get())); });
    b.requiredStatic("worldBounds", &PxG::worldBounds);
    b.requiredStatic("random", &PxG::random);
    b.staticProperty("log", [] { return rt::Value(static_cast<rt::Object*>(&PxG::get_log())); });
    // Anything that is not a camera, null included, clears the slot.
    b.staticProperty(
        "camera", [] { return rt::Value(static_cast<rt::Object*>(PxG::camera.get())); },
        [](const rt::Value& v) { PxG::camera = dynamic_cast<PxCameraBase*>(v.object()); });
    b.staticProperty("cameras", [] { return rt::Value(static_cast<rt::Object*>(PxG::cameras.get())); });
    b.staticProperty("sound", [] { return rt::Value(static_cast<rt::Object*>(PxG::sound.get())); });
    b.staticProperty("vcr", [] { return rt::Value(static_cast<rt::Object*>(PxG::vcr.get())); });
    b.staticProperty("signals", [] { return rt::Value(static_cast<rt::Object*>(PxG::signals.get())); });
    b.staticProperty("console", [] { return rt::Value(PxG::console); });
    b.staticProperty("bitmapLog", [] { return rt::Value(PxG::bitmapLog); });
    b.staticProperty("watch", [] { return rt::Value(PxG::watch); });
    b.staticProperty("debugger", [] { return rt::Value(PxG::debugger); });
    b.staticProperty("save", [] { return rt::Value(static_cast<rt::Object*>(PxG::save.get())); });
    b.staticMethod("addChildBelowMouse", &PxG::addChildBelowMouse, {rt::Value(0)});
    b.staticMethod("removeChild", &PxG::removeChild);
    b.staticProperty("inputs", [] { return rt::Value(static_cast<rt::Object*>(PxG::inputs.get())); });
    b.staticProperty("keys", [] { return rt::Value(static_cast<rt::Object*>(PxG::keys.get())); });
    b.staticProperty("mouse", [] { return rt::Value(static_cast<rt::Object*>(PxG::mouse.get())); });
    b.staticProperty("touches", [] { return rt::Value(static_cast<rt::Object*>(PxG::touches.get())); });
    b.staticProperty("gamepads", [] { return rt::Value(static_cast<rt::Object*>(PxG::gamepads.get())); });
    b.staticProperty("swipes", [] { return rt::toValue(PxG::swipes); });
    // Bound raw so that arguments can be left out. A missing or unsuitable object becomes null, so
    // a call without arguments tests the running state against itself, with empty callbacks.
    b.rawStaticMethod("overlap", [](rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? dynamic_cast<PxBasic*>(a[i].object()) : nullptr; };
        auto notify = a.size() > 2 ? rt::fromValue<PxG::NotifyCallback>(a[2]) : PxG::NotifyCallback();
        auto process = a.size() > 3 ? rt::fromValue<PxG::ProcessCallback>(a[3]) : PxG::ProcessCallback();
        return rt::Value(PxG::overlap(arg(0), arg(1), notify, process));
    });
    b.rawStaticMethod("collide", [](rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? dynamic_cast<PxBasic*>(a[i].object()) : nullptr; };
        auto notify = a.size() > 2 ? rt::fromValue<PxG::NotifyCallback>(a[2]) : PxG::NotifyCallback();
        return rt::Value(PxG::collide(arg(0), arg(1), notify));
    });
    // The defaults fill alphaTolerance with 255 and camera with null.
    b.staticMethod("pixelPerfectOverlap", &PxG::pixelPerfectOverlap, {rt::Value(255), rt::Value()});
    b.staticMethod("resetGame", &PxG::resetGame);
    b.staticMethod("switchState", &PxG::switchState);
    // An argument that is missing or is not a state reaches the check as null and raises its first
    // error.
    b.rawStaticMethod("checkRunnable", [](rt::Args a) {
        PxG::checkRunnable(a.empty() ? nullptr : dynamic_cast<PxState*>(a[0].object()));
        return rt::Value();
    });
    b.staticMethod("resetState", &PxG::resetState);
    b.staticProperty(
        "fullscreen", [] { return rt::Value(PxG::get_fullscreen()); },
        [](const rt::Value& v) { PxG::set_fullscreen(v.asBool()); });
    b.staticProperty("stage", [] { return rt::Value(static_cast<rt::Object*>(PxG::get_stage())); });
    b.staticMethod("resizeWindow", &PxG::resizeWindow);
    b.staticMethod("openURL", &PxG::openURL, {rt::Value("_blank")});
    b.staticMethod("addPostProcess", &PxG::addPostProcess);
    b.staticMethod("removePostProcess", &PxG::removePostProcess);
    b.staticMethod("resizeGame", &PxG::resizeGame);
    b.staticMethod("set_updateFramerate", &PxG::set_updateFramerate);
    b.staticMethod("set_drawFramerate", &PxG::set_drawFramerate);
    b.staticMethod("init", &PxG::init);
    b.staticMethod("initRenderMethod", &PxG::initRenderMethod);
    b.staticMethod("initSave", &PxG::initSave);
    b.staticMethod("get_fullscreen", &PxG::get_fullscreen);
    b.staticMethod("set_scaleMode", &PxG::set_scaleMode);
    b.staticMethod("set_fullscreen", &PxG::set_fullscreen);
    b.staticMethod("get_stage", &PxG::get_stage);
    b.staticMethod("get_state", &PxG::get_state);
    b.rawStaticMethod("get_log", [](rt::Args) { return rt::Value(static_cast<rt::Object*>(&PxG::get_log())); });
}

}  // namespace px

RT_REGISTER_ENUM(px::PxRenderMethod, "px.PxRenderMethod", {"DRAW_TILES", "BLITTING"});
