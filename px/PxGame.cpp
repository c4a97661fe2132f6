// PxGame: the frame loop (fixed or variable steps, one draw per frame), state switches, game
// resets, focus and resize handling.
#include "px/PxGame.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/Stage.h"
#include "px/PxG.h"
#include "px/PxSwitchUpkeep.h"
#include "px/input/PxSwipe.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/PxStageHost.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/system/ui/PxSoundTray.h"
#include "px/text/PxText.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/WorkOwner.h"

namespace px {

std::function<rt::Ref<PxState>(PxGame::StateFactory)> PxGame::splashFactory;
void (*PxGame::stateLeft)() = nullptr;
void (*PxGame::stateMade)() = nullptr;

PxGame::PxGame(PxGameHost* host, int32_t gameWidth, int32_t gameHeight, StateFactory initialState,
               int32_t updateFramerate, int32_t drawFramerate, bool skipSplash, bool startFullscreen)
    : _customSoundTray(&PxSoundTray::staticClassInfo()), getTimer([] { return app::getTimer(); }), host_(host) {
    _startFullscreen = startFullscreen;
    _inputContainer = rt::make<display::Sprite>();
    if (!host_) {
        if (display::Stage* stage = display::Stage::current()) {
            stageHost_ = std::make_unique<PxStageHost>(*stage, *this);
            host_ = stageHost_.get();
        }
    }
    if (host_) {
        if (gameWidth == 0) gameWidth = host_->stageWidth();
        if (gameHeight == 0) gameHeight = host_->stageHeight();
    }
    PxG::init(this, gameWidth, gameHeight);
    PxG::set_updateFramerate(updateFramerate);
    PxG::set_drawFramerate(drawFramerate);
    _accumulator = _stepMS;
    _skipSplash = skipSplash;
    _initialState = initialState ? std::move(initialState) : StateFactory([] { return rt::make<PxState>(); });
    addEventListener(app::Event::ADDED_TO_STAGE, [this](app::Event&) {
        display::Stage* stage = get_stage();
        if (created_ || !stage) return;
        if (!host_) {
            stageHost_ = std::make_unique<PxStageHost>(*stage, *this);
            host_ = stageHost_.get();
        }
        create();
    });
}

PxGame::~PxGame() {
    if (host_) {
        for (auto id : listeners_) host_->events().removeEventListener(id);
    }
    if (assetsListener_) assets::Assets::removeChangeListener(assetsListener_);
    if (PxG::game == this) PxG::game = nullptr;
}

void PxGame::create() {
    if (created_ || !host_) return;
    created_ = true;
    _startTime = getTimer();
    _total = getTimer() - _startTime;
    if (_startFullscreen) {
        app::Application* a = app::Application::current();
        if (a && a->window()) a->window()->set_fullscreen(true);
    }
    if (display::Stage* stage = get_stage()) {
        stage->scaleMode = "noScale";
        stage->align = "topLeft";
    }
    host_->setFrameRate(PxG::drawFramerate);
    soundTray = makeSoundTray();
    // What the window shows of the game: no script takes it off the stage.
    keepInTree(this);
    buildDisplayTree();
    auto& ev = host_->events();
    listeners_.push_back(ev.addEventListener(app::Event::DEACTIVATE, [this](app::Event&) { onFocusLost(); }));
    listeners_.push_back(ev.addEventListener(app::Event::ACTIVATE, [this](app::Event&) { onFocus(); }));
    // Graphics made from a library's images are rebuilt when the libraries change (mods reloaded).
    assetsListener_ = assets::Assets::addChangeListener([] {
        if (PxG::bitmap) PxG::bitmap->onAssetsReload();
    });
    resetGame();
    switchState();
    if (PxG::updateFramerate < PxG::drawFramerate) {
        PxG::warn(
            "PxG.updateFramerate: The update framerate shouldn't be smaller than the draw framerate, since it can "
            "slow down your game.");
    }
    listeners_.push_back(ev.addEventListener(app::Event::ENTER_FRAME, [this](app::Event&) { onEnterFrame(); }));
    listeners_.push_back(ev.addEventListener(app::Event::RESIZE, [this](app::Event&) { onResize(); }));
    resizeGame(host_->stageWidth(), host_->stageHeight());
}

rt::Ref<PxSoundTrayBase> PxGame::makeSoundTray() const {
    if (!_customSoundTray || !_customSoundTray->canConstruct()) return nullptr;
    rt::Ref<rt::Object> made = _customSoundTray->construct({});
    return rt::Ref<PxSoundTrayBase>(dynamic_cast<PxSoundTray*>(made.get()));
}

void PxGame::buildDisplayTree() {
    if (_inputContainer->get_parent() != this) addChild(_inputContainer);
    // The cameras' sprites sit directly below the input layer, later cameras above earlier ones.
    if (auto* cameras = dynamic_cast<CameraFrontEnd*>(PxG::cameras.get()); cameras && cameras->container) {
        addChildAt(cameras->container, getChildIndex(_inputContainer.get()));
        // Every camera draws through it: taken out, the window would show none of them.
        keepInTree(cameras->container.get());
    }
    // The tray is drawn above everything else of the game.
    if (soundTray) {
        if (display::DisplayObject* tray = soundTray->displayObject()) addChild(rt::Ref<display::DisplayObject>(tray));
    }
}

void PxGame::applyFilters() {
    const auto& shown = filterList();
    if (!filtersEnabled) {
        if (!shown.empty()) set_filters({});
        return;
    }
    bool same = shown.size() == _filters.size();
    for (size_t i = 0; same && i < shown.size(); ++i) same = shown[i].get() == _filters[i].get();
    if (!same) set_filters(_filters);
}

void PxGame::onEnterFrame() {
    ticks = getTimer() - _startTime;
    _elapsedMS = double(ticks - _total);
    _total = ticks;
    if (soundTray && soundTray->active) soundTray->update(_elapsedMS);
    if (_lostFocus && PxG::autoPause) return;
    if (PxG::vcr && PxG::vcr->paused) {
        if (PxG::vcr->stepRequested) {
            PxG::vcr->stepRequested = false;
        } else if (_state == _requestedState) {
            return;
        }
    }
    if (PxG::fixedTimestep) {
        _accumulator = std::min(_accumulator + _elapsedMS, _maxAccumulation);
        // The cap bounds the backlog, so this runs at most _maxAccumulation / _stepMS times.
        while (_accumulator >= _stepMS) {
            step();
            _accumulator -= _stepMS;
        }
    } else {
        step();
    }
    draw();
}

void PxGame::step() {
    stepCount = rt::wrapAdd(stepCount, 1);
    if (_resetGame) {
        resetGame();
        _resetGame = false;
    }
    handleReplayRequests();
    update();
}

void PxGame::update() {
    if (!_state || !_state->active || !_state->exists) {
        // Without a current state only a pending switch can run (the first state of a new game).
        if (_state || !_requestedState) return;
    }
    if (_state != _requestedState) switchState();
    rt::Ref<PxState> state = _state;
    if (!state) return;
    updateElapsed();
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::preUpdate);
    updateInput();
    if (PxG::sound) PxG::sound->update(PxG::elapsed);
    if (PxG::plugins) PxG::plugins->update(PxG::elapsed);
    state->tryUpdate(PxG::elapsed);
    if (PxG::cameras) PxG::cameras->update(PxG::elapsed);
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::postUpdate);
    PxG::swipes.clear();
    applyFilters();
}

void PxGame::updateElapsed() {
    if (PxG::fixedTimestep) {
        PxG::elapsed = PxG::timeScale * _stepSeconds;
    } else {
        PxG::elapsed = (_elapsedMS / 1000.0) * PxG::timeScale;
        double cap = PxG::maxElapsed * PxG::timeScale;
        if (PxG::elapsed > cap) PxG::elapsed = cap;
    }
}

void PxGame::updateInput() {
    if (PxG::inputs) PxG::inputs->update();
}

void PxGame::draw() {
    rt::Ref<PxState> state = _state;
    if (!state || !state->visible || !state->exists) return;
    // Script texts' renders in this draw take from the frame's allowance (PxText::kMaxFrameWork).
    PxText::FrameDraw texts;
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::preDraw);
    if (PxG::cameras) PxG::cameras->lock();
    if (PxG::plugins) PxG::plugins->draw();
    state->draw();
    if (PxG::cameras) {
        PxG::cameras->render();
        PxG::cameras->unlock();
    }
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::postDraw);
}

bool PxGame::wouldDestroyOnLeaving(const PxState* state) const {
    if (!state || !_state || state == _state.get()) return false;
    for (const PxState* sub = _state->subState.get(); sub; sub = sub->subState.get())
        if (sub == state) return true;
    return _state->holds(state);
}

void PxGame::switchState() {
    // Asked for while script code runs (a hook of the running state, a timer's completion): the
    // loop switches at its next step, never in the middle of the leaving state's own script.
    if (rt::WorkOwner::running()) return;
    if (!_requestedState || !_requestedState->exists || _requestedState == _state ||
        wouldDestroyOnLeaving(_requestedState.get())) {
        if (_requestedState != _state)
            PxG::warn(
                "A switch to no state, to one that no longer exists or to one the running state holds was "
                "dropped; the running state goes on.");
        _requestedState = _state;
        return;
    }
    if (PxG::cameras) PxG::cameras->reset();
    if (PxG::inputs) PxG::inputs->onStateSwitch();
    if (PxG::sound) PxG::sound->destroy(false);
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::preStateSwitch);
    destroyRunningState();
    if (!_requestedState || !_requestedState->exists) {
        // The leaving state's destroy (a script's last hook) ended the next one too.
        PxG::warn("The state switched to was destroyed as the running one left; the game goes to its first screen.");
        _requestedState = _initialState ? _initialState() : nullptr;
        if (!_requestedState || !_requestedState->exists) _requestedState = rt::make<PxState>();
    }
    if (stateLeft) stateLeft();
    if (PxG::bitmap) PxG::bitmap->clearCache();
    _state = _requestedState;
    if (_gameJustStarted && PxG::signals) PxG::signals->dispatch(PxGameSignal::preGameStart);
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::preStateCreate, _state.get());
    if (rt::Ref<PxState> state = _state) state->create();
    if (stateMade) stateMade();
    if (_gameJustStarted) gameStart();
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::postStateSwitch);
}

void PxGame::destroyRunningState() {
    rt::Ref<PxState> old = _state;
    if (!old) return;
    // Cleared however the destroy ends, so the mark never outlives it.
    struct Mark {
        const PxState*& slot;
        ~Mark() { slot = nullptr; }
    } mark{leaving_};
    leaving_ = old.get();
    old->destroy();
    // What the state started ends with it (its timers, tweens, mouse events), also what its last
    // hooks started: through the game's own upkeep, whatever a script did to the public signals.
    PxSwitchUpkeep::run();
}

void PxGame::letGoOfState() {
    destroyRunningState();
    _state = nullptr;
    _requestedState = nullptr;
}

void PxGame::resetGame() {
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::preGameReset);
    if (!_skipSplash && !splashScheduled_ && splashFactory) {
        splashScheduled_ = true;
        _requestedState = splashFactory(_initialState);
        _skipSplash = true;
    } else {
        _requestedState = _initialState ? _initialState() : nullptr;
        if (!splashScheduled_) _gameJustStarted = true;
    }
    PxG::reset();
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::postGameReset);
}

void PxGame::gameStart() {
    // The mouse's own work at the start, apart from the public signal a script may replace or empty.
    if (PxG::mouse) PxG::mouse->onGameStart();
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::postGameStart);
    _gameJustStarted = false;
}

void PxGame::onFocus() {
    _lostFocus = false;
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::focusGained);
    if (_state) _state->onFocus();
    if (!PxG::autoPause) return;
    if (host_) host_->setFrameRate(PxG::drawFramerate);
    if (PxG::sound) PxG::sound->onFocus();
    if (PxG::inputs) PxG::inputs->onFocus();
}

void PxGame::onFocusLost() {
    _lostFocus = true;
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::focusLost);
    if (_state) _state->onFocusLost();
    if (!PxG::autoPause) return;
    if (host_) host_->setFrameRate(std::max(1, focusLostFramerate));
    if (PxG::sound) PxG::sound->onFocusLost();
    if (PxG::inputs) PxG::inputs->onFocusLost();
}

void PxGame::onResize() {
    if (!host_) return;
    int32_t w = host_->stageWidth(), h = host_->stageHeight();
    if (PxG::renderTile && PxG::bitmap) PxG::bitmap->onContext();
    resizeGame(w, h);
}

void PxGame::resizeGame(int32_t width, int32_t height) {
    if (PxG::scaleMode) PxG::scaleMode->onMeasure(width, height);
    if (_state) _state->onResize(width, height);
    if (PxG::cameras) PxG::cameras->resize();
    if (PxG::signals) PxG::signals->dispatch(PxGameSignal::gameResized, nullptr, width, height);
    if (soundTray) soundTray->screenCenter();
}

RT_REGISTER_CLASS(PxGame, "px.PxGame", display::Sprite) {
    // The layer the game puts its cursor and overlays into.
    b.readOnly("_inputContainer", &PxGame::_inputContainer);
    b.method("handleReplayRequests", &PxGame::handleReplayRequests);
    b.field("focusLostFramerate", &PxGame::focusLostFramerate);
    b.field("ticks", &PxGame::ticks);
    b.field("stepCount", &PxGame::stepCount);
    b.field("filtersEnabled", &PxGame::filtersEnabled);
    b.field("_gameJustStarted", &PxGame::_gameJustStarted);
    // The running state written by name asks for a switch, as the requested one does: a state the
    // game can run, which the game switches to at its next step (it destroys the one it leaves, so
    // that state's scripts hear their end). The state the game runs changes only at a switch.
    auto request = [](PxGame& g, const rt::Value& v) {
        auto* state = dynamic_cast<PxState*>(v.object());
        PxG::checkRunnable(state);
        g._requestedState = state;
    };
    b.rawField(
        "_state", [](PxGame& g) { return rt::Value(static_cast<rt::Object*>(g._state.get())); }, request);
    b.rawField(
        "_requestedState", [](PxGame& g) { return rt::Value(static_cast<rt::Object*>(g._requestedState.get())); },
        request);
    // The loop's own counts read only: a step of 0 ms, a backlog without bound or a focus the game
    // never lost would stop the frame for good.
    b.readOnly("_total", &PxGame::_total);
    b.readOnly("_startTime", &PxGame::_startTime);
    b.readOnly("_accumulator", &PxGame::_accumulator);
    b.readOnly("_elapsedMS", &PxGame::_elapsedMS);
    b.readOnly("_stepMS", &PxGame::_stepMS);
    b.readOnly("_stepSeconds", &PxGame::_stepSeconds);
    b.readOnly("_maxAccumulation", &PxGame::_maxAccumulation);
    b.readOnly("_lostFocus", &PxGame::_lostFocus);
    b.field("_resetGame", &PxGame::_resetGame);
    b.method("getTicks", &PxGame::getTicks);
    // The loop's own steps, for scripts and tools that drive a game by hand.
    b.method("create", &PxGame::create);
    b.method("onEnterFrame", &PxGame::onEnterFrame);
    b.method("step", &PxGame::step);
    b.method("update", &PxGame::update);
    b.method("updateElapsed", &PxGame::updateElapsed);
    b.method("updateInput", &PxGame::updateInput);
    b.method("draw", &PxGame::draw);
    b.method("switchState", &PxGame::switchState);
    b.rawMethod("runs", [](PxGame& g, rt::Args a) {
        return rt::Value(!a.empty() && g.runs(dynamic_cast<PxState*>(a[0].object())));
    });
    b.rawMethod("wouldDestroyOnLeaving", [](PxGame& g, rt::Args a) {
        return rt::Value(!a.empty() && g.wouldDestroyOnLeaving(dynamic_cast<PxState*>(a[0].object())));
    });
    b.method("resetGame", &PxGame::resetGame);
    b.method("gameStart", &PxGame::gameStart);
    // The window's focus is the platform's to tell: lost by a script's word, the game would pause
    // for good (no real change of focus follows to end it).
    auto focusOfTheWindow = [](const char* name, void (PxGame::*change)()) {
        return [name, change](PxGame& g, rt::Args) {
            if (rt::WorkOwner::running())
                rt::throwError(std::string("Cannot call ") + name +
                               " from a script: the game's focus follows the window's");
            (g.*change)();
            return rt::Value();
        };
    };
    b.rawMethod("onFocus", focusOfTheWindow("onFocus", &PxGame::onFocus));
    b.rawMethod("onFocusLost", focusOfTheWindow("onFocusLost", &PxGame::onFocusLost));
    b.method("onResize", &PxGame::onResize);
    b.method("resizeGame", &PxGame::resizeGame);
    b.rawMethod("setFilters", [](PxGame& g, rt::Args a) {
        std::vector<rt::Ref<display::BitmapFilter>> filters;
        if (rt::Array* list = a.empty() ? nullptr : a[0].array()) {
            for (int32_t i = 0; i < list->length(); ++i)
                if (auto* f = dynamic_cast<display::BitmapFilter*>(list->get(i).object())) filters.emplace_back(f);
        }
        g.setFilters(std::move(filters));
        return rt::Value();
    });
    b.rawField("soundTray", [](PxGame& g) { return rt::Value(rt::Ref<rt::Object>(g.soundTray)); });
    b.rawField(
        "_customSoundTray", [](PxGame& g) { return rt::Value::ofClass(g._customSoundTray); },
        [](PxGame& g, const rt::Value& v) { g._customSoundTray = v.classValue(); });
}

}  // namespace px
