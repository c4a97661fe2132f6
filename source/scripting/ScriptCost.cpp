// ScriptCost: a script's time and strikes.
#include "source/scripting/ScriptCost.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/PxGame.h"
#include "xscript/InterpClock.h"

namespace game {

namespace {

// The innermost call into a script now running.
ScriptCost::Timer* innermost = nullptr;
int64_t countedFrames = 0;

}  // namespace

bool ScriptCost::strike(uint64_t occasion, int64_t wall) {
    if (occasion != 0 && occasion == lastOccasion_) return false;
    lastOccasion_ = occasion;
    if (strikes_ > 0 && wall - lastStrikeWall_ > kForgiveNanoseconds) strikes_ = 0;
    lastStrikeWall_ = wall;
    ++strikes_;
    return true;
}

bool ScriptCost::spent(int64_t own, int64_t now, int64_t frame) {
    if (!windowOpen_) {
        windowOpen_ = true;
        windowStart_ = now - own;
        // The call that opens it counts in it, as if it had run all the while.
        windowStartCpu_ = xscript::InterpClock::cpu() - own;
        windowFrame_ = frame;
        nextLook_ = windowStart_ + kWindowNanoseconds;
    }
    windowTime_ += own;
    // The thread runs at most as long as the wall clock moves.
    if (now < nextLook_) return false;
    int64_t cpu = xscript::InterpClock::cpu();
    int64_t length = cpu - windowStartCpu_;
    if (length < kWindowNanoseconds) {
        nextLook_ = now + (kWindowNanoseconds - length);
        return false;
    }
    int64_t wallLength = std::max<int64_t>(now - windowStart_, 1);
    int64_t busy = int64_t(double(std::min(windowTime_, wallLength)) / double(wallLength) * double(length));
    int64_t frames = std::max<int64_t>(frame - windowFrame_, 1);
    bool struck = busy > length / 2 && busy / frames > kBusyFrameNanoseconds;
    windowStart_ = now;
    windowStartCpu_ = cpu;
    windowFrame_ = frame;
    windowTime_ = 0;
    nextLook_ = now + kWindowNanoseconds;
    return struck;
}

int64_t ScriptCost::frameNow() {
    return px::PxG::game ? px::PxG::game->stepCount : countedFrames;
}

void ScriptCost::countFrame() {
    ++countedFrames;
}

void ScriptCost::Timer::start(int64_t now) {
    outer_ = innermost;
    innermost = this;
    if (outer_) outer_->own_ += now - outer_->since_;
    since_ = now;
    own_ = 0;
}

int64_t ScriptCost::Timer::finish(int64_t now) {
    own_ += now - since_;
    innermost = outer_;
    if (outer_) outer_->since_ = now;
    return own_;
}

}  // namespace game
