// TweenCallbacks: tagged tweens of objects and receptors, tagged timers, and the ease names.
// Tags are the session's (`modchartTweens`, `modchartTimers`), shared by every script; a
// completed tween or timer calls "onTweenCompleted" or "onTimerCompleted" in every script.
#pragma once

namespace game {

class TavrinLua;

class TweenCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
