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
#include "runtime/Containers.h"
#include "runtime/WorkOwner.h"

namespace game {

class CutsceneHandler : public px::PxBasic {
    RT_CLASS(CutsceneHandler)
public:
    using Callback = std::function<void()>;

    CutsceneHandler();

    // Entries [time, callback], kept in time order by `timer`. Scripts read this very list by name
    // and may push into it: the handler plays what it holds. An entry whose time is no number (or
    // that is no list) stops the events from there on; one without a callable fires nothing. An
    // update fires what was due when it began firing; what its callbacks add waits for the next.
    rt::Ref<rt::Array> timedEvents = rt::make<rt::Array>();
    Callback finishCallback;
    Callback finishCallback2;
    Callback onStart;
    double endTime = 0;
    // The sprites the cutscene owns, in the order they were pushed; scripts read this very list by
    // name and may push into it. What is not a sprite is kept but left alone at the end.
    rt::Ref<rt::Array> objects = rt::make<rt::Array>();
    std::optional<std::string> music;
    double cutsceneTime = 0;
    bool firstFrame = false;

    void push(const rt::Ref<px::PxSprite>& spr);
    // The sprite at `index` of `objects`; null past its end or for what is no sprite.
    px::PxSprite* object(int32_t index) const;
    void timer(std::optional<double> time, Callback func);
    // Orders two entries of `timedEvents` by their times (-1, 0 or 1); a time that is no number
    // sorts as 0, as a missing number compares.
    static int32_t sortByTime(const rt::Value& a, const rt::Value& b);
    void update(double elapsed) override;
    // Destroys the sprites it still owns and drops its callbacks (a state that ends mid-cutscene).
    void destroy() override;

    // True once the cutscene has ended (its sprites destroyed, itself removed from the play state).
    bool ended() const { return ended_; }

private:
    void start();
    // Ends the cutscene; gives the destroyed sprites back so they outlive the ending update.
    std::vector<rt::Value> end();
    bool ended_ = false;
    // The script whose run made the cutscene: it answers for the functions pushed into
    // `timedEvents` by name that name no script (what `timer` and the callbacks take is kept with
    // its own hander).
    rt::Ref<rt::WorkOwner> madeBy_{rt::WorkOwner::current()};
};

}  // namespace game
