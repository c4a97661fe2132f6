// CutsceneHandler: runs one scripted cutscene on the play screen: a clock that starts on its second
// update, callbacks at cutscene times, music faded in at time 0, a start callback, an end time and
// the sprites the cutscene owns, destroyed when it ends. It is a member of the running play state.
//
// Ownership: it owns its callbacks and its sprites until the end, or until it is destroyed with the
// state before its end; either way its sprites are destroyed with it. Events due in the ending
// update fire after the end (and may find their sprites destroyed); nothing fires after that.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "px/PxBasic.h"
#include "px/PxSprite.h"

namespace game {

class CutsceneHandler : public px::PxBasic {
    RT_CLASS(CutsceneHandler)
public:
    using Callback = std::function<void()>;
    struct TimedEvent {
        std::optional<double> time;
        Callback callback;
    };

    CutsceneHandler();

    std::vector<TimedEvent> timedEvents;
    Callback finishCallback;
    Callback finishCallback2;
    Callback onStart;
    double endTime = 0;
    std::vector<rt::Ref<px::PxSprite>> objects;
    std::optional<std::string> music;
    double cutsceneTime = 0;
    bool firstFrame = false;

    void push(const rt::Ref<px::PxSprite>& spr);
    void timer(std::optional<double> time, Callback func);
    static int32_t sortByTime(const TimedEvent& a, const TimedEvent& b);
    void update(double elapsed) override;
    // Destroys the sprites it still owns and drops its callbacks (a state that ends mid-cutscene).
    void destroy() override;

    // True once the cutscene has ended (its sprites destroyed, itself removed from the play state).
    bool ended() const { return ended_; }

private:
    void start();
    // Ends the cutscene; gives the destroyed sprites back so they outlive the ending update.
    std::vector<rt::Ref<px::PxSprite>> end();
    bool ended_ = false;
};

}  // namespace game
