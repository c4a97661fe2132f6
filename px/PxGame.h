// PxGame: the one object that drives the engine. On every "enterFrame" of its host stage it
// measures the time since the previous frame, runs zero or more update steps of the current state
// (a fixed step by default, one variable step otherwise) and draws once. It owns the pending
// state switch and game reset, pauses on focus loss and forwards resizes. Start-up code creates
// it once and keeps it for the program's life; PxG::game points at it.
//
// The game is a display-list sprite. Added to the stage (display::Stage), it runs on it: it
// creates itself on "addedToStage" and builds its display tree, bottom to top: the cameras'
// container, the input layer (`_inputContainer`) and the sound tray; the scale mode places it in
// the window. Tests and tools may give it a host of their own instead and call create().
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <memory>

#include "platform/app/EventDispatcher.h"
#include "platform/display/Sprite.h"
#include "px/PxFrontEnds.h"
#include "px/PxState.h"

namespace px {

// The stage the game runs on: its frame and window events, its size and its frame rate. The
// display stage provides one; tests use a plain dispatcher.
class PxGameHost {
public:
    virtual ~PxGameHost() = default;
    // Dispatches "enterFrame", "activate", "deactivate" and "resize".
    virtual app::EventDispatcher& events() = 0;
    virtual int32_t stageWidth() const = 0;
    virtual int32_t stageHeight() const = 0;
    virtual void setFrameRate(double framesPerSecond) = 0;
    // Places the game's display in the window (the scale mode's offset); a host without one ignores it.
    virtual void setGamePosition(double x, double y) {}
};

class PxGame : public display::Sprite {
    RT_CLASS(PxGame)
public:
    using StateFactory = std::function<rt::Ref<PxState>()>;

    // A width or height of 0 takes the stage's. No initial state makes a plain PxState. Without
    // a host the game runs on the display stage: the application's current one (sizes read from
    // it), else the one it is added to.
    explicit PxGame(PxGameHost* host, int32_t gameWidth = 0, int32_t gameHeight = 0, StateFactory initialState = {},
                    int32_t updateFramerate = 60, int32_t drawFramerate = 60, bool skipSplash = false,
                    bool startFullscreen = false);
    ~PxGame() override;
    PxGame(const PxGame&) = delete;
    PxGame& operator=(const PxGame&) = delete;

    // Makes the splash state that hands over to the given state; none: no splash is shown.
    static std::function<rt::Ref<PxState>(StateFactory next)> splashFactory;
    // Runs at each switch once the leaving state is destroyed and before the next one is created:
    // the game lets go of what the leaving state held there, so the next loads into what is free.
    // A plain pointer, set by the game's own caches when they are linked in.
    static void (*stateLeft)();
    // Runs at each switch once the next state is created: what the leaving state held and the next
    // did not ask for is let go then (set as stateLeft is).
    static void (*stateMade)();

    // Stage frame rate while the window is unfocused and PxG::autoPause is on.
    int32_t focusLostFramerate = 10;
    // Made in create from _customSoundTray.
    rt::Ref<PxSoundTrayBase> soundTray;
    // Milliseconds from create to the start of the current frame.
    int32_t ticks = 0;
    // Steps run since the game was made. Input actions cache their answer per step by it: a frame
    // that catches up with several steps must not see one key press in each of them.
    int32_t stepCount = 0;
    bool filtersEnabled = true;
    bool _gameJustStarted = false;
    StateFactory _initialState;
    rt::Ref<PxState> _state;
    int32_t _total = 0;
    int32_t _startTime = 0;
    double _accumulator = 0;
    double _elapsedMS = 0;
    double _stepMS = 0;
    double _stepSeconds = 0;
    double _maxAccumulation = 0;
    bool _lostFocus = false;
    bool _skipSplash = false;
    bool _startFullscreen = false;
    rt::Ref<PxState> _requestedState;
    bool _resetGame = false;
    // Holds the mouse's display layer; cameras sit below it, overlays above.
    rt::Ref<display::Sprite> _inputContainer;
    // Applied to the game sprite after each step while filtersEnabled (setFilters).
    std::vector<rt::Ref<display::BitmapFilter>> _filters;
    // The class create makes the tray from, by name with no arguments (PxSoundTray unless a program
    // sets another); a class whose instance is no tray leaves soundTray null.
    const rt::ClassInfo* _customSoundTray;
    // The clock in whole milliseconds; the platform clock by default.
    std::function<int32_t()> getTimer;

    // Starts the game on its stage: listeners, the first game reset and the first state.
    void create();
    void onEnterFrame();
    void step();
    // Replays drive the game through the replay front end; there are no requests to serve here.
    void handleReplayRequests() {}
    void update();
    void updateElapsed();
    void updateInput();
    void draw();
    // Makes the requested state current, destroying the running one. A request for no state, a
    // dead one, the running one itself or one it holds is dropped with a warning and the running
    // state goes on: the game would be left with nothing to update (the requested state may have
    // been destroyed since it was asked for, or written by name). One that the leaving state's
    // destroy ends all the same gives way to the game's first screen. Called while script code
    // runs (by name, or by an update a script called), it leaves the request to the next step: a
    // state is never destroyed in the middle of its own script.
    void switchState();
    // Destroys the running state as the game lets go of it when it stops (a tool or test ending a
    // run) and leaves no state running. A switch lets go of the leaving state the same way.
    void letGoOfState();
    // Whether `state` is the one the game runs and is not letting go of: a running state refuses
    // to be destroyed on any route but the game's own (a destroyed screen that stays current
    // leaves the game with nothing that updates).
    bool runs(const PxState* state) const { return state && _state.get() == state && leaving_ != state; }
    // Whether the running state holds `state` (in its chain of sub-states or as a member), so that
    // leaving the running one for it would destroy it.
    bool wouldDestroyOnLeaving(const PxState* state) const;
    void resetGame();
    void gameStart();
    void onFocus();
    void onFocusLost();
    void onResize();
    void resizeGame(int32_t width, int32_t height);
    int32_t getTicks() const { return getTimer() - _startTime; }
    void setFilters(std::vector<rt::Ref<display::BitmapFilter>> filters) { _filters = std::move(filters); }

    PxGameHost* host() const { return host_; }

private:
    // The display tree of create: cameras, input layer, sound tray.
    void buildDisplayTree();
    // A new instance of _customSoundTray, or null when that is no tray.
    rt::Ref<PxSoundTrayBase> makeSoundTray() const;
    void applyFilters();
    PxGameHost* host_;
    std::unique_ptr<PxGameHost> stageHost_;
    // Destroys the running state while marked as let go of.
    void destroyRunningState();
    bool created_ = false;
    bool splashScheduled_ = false;
    // The state being destroyed by the game itself (at a switch or letGoOfState).
    const PxState* leaving_ = nullptr;
    std::vector<app::ListenerId> listeners_;
    int assetsListener_ = 0;
};

}  // namespace px
