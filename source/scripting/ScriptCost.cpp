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

std::optional<ScriptCost::Stretch::Closed> ScriptCost::Stretch::add(int64_t own, int64_t now, int64_t frame) {
    // A clock that went back (another game's, a test's) starts the stretch again.
    if (!open_ || now - own < start_) {
        open_ = true;
        start_ = now - own;
        // The call that opens it counts in it, as if it had run all the while.
        startCpu_ = xscript::InterpClock::cpu() - own;
        frame_ = frame;
        time_ = 0;
        nextLook_ = start_ + kWindowNanoseconds;
    }
    time_ += own;
    // The thread runs at most as long as the wall clock moves.
    if (now < nextLook_) return std::nullopt;
    int64_t cpu = xscript::InterpClock::cpu();
    int64_t length = cpu - startCpu_;
    if (length < kWindowNanoseconds) {
        nextLook_ = now + (kWindowNanoseconds - length);
        return std::nullopt;
    }
    Closed closed{length, std::max<int64_t>(now - start_, 1), std::max<int64_t>(frame - frame_, 1), time_};
    start_ = now;
    startCpu_ = cpu;
    frame_ = frame;
    time_ = 0;
    nextLook_ = now + kWindowNanoseconds;
    ++number_;
    return closed;
}

bool ScriptCost::Stretch::busy(int64_t time, const Closed& closed) {
    // The calls' share of the wall clock, as a share of the processor time.
    int64_t spent = int64_t(double(std::min(time, closed.wall)) / double(closed.wall) * double(closed.cpu));
    return spent > closed.cpu / 2 && spent / closed.frames > kBusyFrameNanoseconds;
}

ScriptCost::Stretch& ScriptCost::Stretch::shared() {
    static Stretch all;
    return all;
}

bool ScriptCost::spent(int64_t own, int64_t now, int64_t frame) {
    std::optional<Stretch::Closed> closed = own_.add(own, now, frame);
    return closed && Stretch::busy(closed->time, *closed);
}

bool ScriptCost::addShared(int64_t own, uint64_t stretch) {
    bool first = sharedStretch_ != stretch;
    if (first) {
        sharedStretch_ = stretch;
        sharedTime_ = 0;
    }
    sharedTime_ += own;
    return first;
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
