// PxG: engine settings, front ends, frame rates and the state-switch protocol.
#include "px/PxG.h"

#include <cmath>
#include <random>

#include "px/PxCameraBase.h"
#include "px/PxGame.h"
#include "runtime/Bind.h"

namespace px {

bool PxG::autoPause = true;
bool PxG::fixedTimestep = true;
double PxG::timeScale = 1;
double PxG::animationTimeScale = 1;
int32_t PxG::worldDivisions = 6;
double PxG::elapsed = 0;
double PxG::maxElapsed = 0.1;

PxGame* PxG::game = nullptr;
int32_t PxG::width = 0;
int32_t PxG::height = 0;
int32_t PxG::initialWidth = 0;
int32_t PxG::initialHeight = 0;
int32_t PxG::updateFramerate = 0;
int32_t PxG::drawFramerate = 0;
PxRenderMethod PxG::renderMethod = PxRenderMethod::DRAW_TILES;
bool PxG::renderBlit = false;
bool PxG::renderTile = false;

rt::Ref<PxInputFrontEndBase> PxG::inputs;
rt::Ref<PxCameraFrontEndBase> PxG::cameras;
rt::Ref<PxSoundFrontEndBase> PxG::sound;
rt::Ref<PxBitmapFrontEndBase> PxG::bitmap;
rt::Ref<PxPluginFrontEndBase> PxG::plugins;
rt::Ref<PxVCRFrontEndBase> PxG::vcr;
rt::Ref<PxSignalFrontEndBase> PxG::signals;
rt::Ref<PxScaleModeBase> PxG::scaleMode;
rt::Ref<PxCameraBase> PxG::camera;

namespace {
int32_t absInt(int32_t v) {
    return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v);
}
}  // namespace

void PxG::init(PxGame* g, int32_t w, int32_t h) {
    game = g;
    width = absInt(w);
    height = absInt(h);
    initRenderMethod();
    initialWidth = width;
    initialHeight = height;
    if (scaleMode && g && g->host()) scaleMode->onMeasure(g->host()->stageWidth(), g->host()->stageHeight());
    if (!vcr) vcr = rt::make<PxVCRFrontEndBase>();
}

void PxG::initRenderMethod() {
    // The window is always an OpenGL one: textured quads batched per camera.
    renderMethod = PxRenderMethod::DRAW_TILES;
    renderBlit = renderMethod == PxRenderMethod::BLITTING;
    renderTile = renderMethod == PxRenderMethod::DRAW_TILES;
}

void PxG::reset() {
    if (bitmap) bitmap->reset();
    if (inputs) inputs->reset();
    if (sound) sound->destroy(true);
    autoPause = true;
    fixedTimestep = true;
    timeScale = 1;
    animationTimeScale = 1;
    elapsed = 0;
    maxElapsed = 0.1;
    worldDivisions = 6;
}

void PxG::resetGame() {
    if (game) game->_resetGame = true;
}

PxState* PxG::get_state() {
    return game ? game->_state.get() : nullptr;
}

void PxG::switchState(PxState* nextState) {
    rt::Ref<PxState> stateOnCall(get_state());
    rt::Ref<PxState> next(nextState);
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
    if (allowed.isNull() || !allowed.asBool()) return;
    stateOnCall->startOutro([stateOnCall, next] {
        if (game && game->_state == stateOnCall) {
            game->_requestedState = next;
        } else {
            warn("`onOutroComplete` was called after the state was switched. This will be ignored");
        }
    });
}

void PxG::resetState() {
    PxState* current = get_state();
    if (!current) return;
    rt::Ref<rt::Object> fresh;
    const rt::ClassInfo* cls = current->classInfo();
    if (cls->canConstruct()) fresh = cls->construct({});
    auto* next = dynamic_cast<PxState*>(fresh.get());
    switchState(next);
}

int32_t PxG::set_updateFramerate(int32_t value) {
    // A rate below 1 would make the step infinite (nothing ever updates) or divide by zero;
    // it is refused and the current rate stays.
    if (value < 1) {
        warn("PxG.updateFramerate: a framerate below 1 is ignored.");
        return updateFramerate;
    }
    if (value < drawFramerate) {
        warn(
            "PxG.framerate: the game's framerate shouldn't be smaller than the flash framerate, since it can stop "
            "your game from updating.");
    }
    updateFramerate = value;
    if (game) {
        game->_stepMS = std::fabs(1000.0 / value);
        game->_stepSeconds = game->_stepMS / 1000.0;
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
        game->_maxAccumulation = 2000.0 / drawFramerate - 1;
        if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    }
    return value;
}

PxScaleModeBase* PxG::set_scaleMode(PxScaleModeBase* mode) {
    scaleMode = mode;
    if (game) game->onResize();
    return mode;
}

void PxG::resizeGame(int32_t w, int32_t h) {
    if (scaleMode) scaleMode->onMeasure(w, h);
}

void PxG::warn(const std::string& text) {
    (void)text;
}
void PxG::error(const std::string& text) {
    (void)text;
}

int32_t PxG::randomInt(int32_t min, int32_t max) {
    static std::mt19937 gen{std::random_device{}()};
    if (max < min) std::swap(min, max);
    return std::uniform_int_distribution<int32_t>(min, max)(gen);
}

void PxG::clearAll() {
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
    updateFramerate = 0;
    drawFramerate = 0;
    width = height = initialWidth = initialHeight = 0;
    reset();
}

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
    b.staticMethod("resetGame", &PxG::resetGame);
    b.staticMethod("switchState", &PxG::switchState);
    b.staticMethod("resetState", &PxG::resetState);
    b.staticMethod("resizeGame", &PxG::resizeGame);
    b.staticMethod("set_updateFramerate", &PxG::set_updateFramerate);
    b.staticMethod("set_drawFramerate", &PxG::set_drawFramerate);
}

}  // namespace px

RT_REGISTER_ENUM(px::PxRenderMethod, "px.PxRenderMethod", {"DRAW_TILES", "BLITTING"});
