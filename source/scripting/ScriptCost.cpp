// ScriptCost: a script's time and strikes.
#include "source/scripting/ScriptCost.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/PxGame.h"
#include "xscript/InterpClock.h"

namespace game {

namespace {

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

namespace {

// The calls' share of the wall clock, as a share of the processor time.
int64_t processorShare(int64_t time, const ScriptCost::Stretch::Closed& closed) {
    return int64_t(double(std::clamp<int64_t>(time, 0, closed.wall)) / double(closed.wall) * double(closed.cpu));
}

}  // namespace

bool ScriptCost::Stretch::busy(int64_t time, const Closed& closed) {
    int64_t spent = processorShare(time, closed);
    return spent > closed.cpu / 2 && spent / closed.frames > kBusyFrameNanoseconds;
}

bool ScriptCost::Stretch::busyWithout(int64_t rest, int64_t all, const Closed& closed) {
    int64_t spent = processorShare(rest, closed);
    int64_t gameOwn = closed.cpu - processorShare(std::max(rest, all), closed);
    return spent > gameOwn && spent / closed.frames > kBusyFrameNanoseconds;
}

ScriptCost::Stretch& ScriptCost::Stretch::shared() {
    static Stretch all;
    return all;
}

std::vector<size_t> ScriptCost::sharedStrikes(const std::vector<Spender>& spenders, const Stretch::Closed& closed) {
    std::vector<size_t> struck;
    if (!Stretch::busy(closed.time, closed)) return struck;
    int64_t most = 0;
    for (const Spender& spender : spenders) most = std::max(most, spender.time);
    auto heavy = [most](const Spender& spender) { return spender.time >= most - most / 2; };
    std::vector<size_t> order(spenders.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Spender& x = spenders[a];
        const Spender& y = spenders[b];
        if (heavy(x) != heavy(y)) return heavy(x);
        if (heavy(x) && x.strikes != y.strikes) return x.strikes > y.strikes;
        return x.time > y.time;
    });
    // What scripts gone since spent is no one's to answer for: the rest is what those listed spent.
    int64_t rest = 0;
    for (const Spender& spender : spenders) rest += spender.time;
    for (size_t i : order) {
        if (!Stretch::busyWithout(rest, closed.time, closed)) break;
        rest -= spenders[i].time;
        if (!Stretch::busy(spenders[i].time, closed)) struck.push_back(i);
    }
    return struck;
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

}  // namespace game
