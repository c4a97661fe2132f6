// What the play-state script walks share: a short song opened again for every run with a script of
// the walk's own, played into its countdown in botplay; the subjects split among test slices; and
// the other stages' props walked apart from the default stage's.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/data/Achievements.h"
#include "source/data/Paths.h"
#include "source/play/PlayState.h"
#include "source/scripting/TavrinLua.h"
#include "tests/source/PlayState_support.h"

namespace game::testing {

// The subjects are walked in this many slices, one test each, so the test shards share the work.
constexpr int kWalkSlices = 8;
// The built-in stages with props of their own, besides the default one.
constexpr const char* kWalkStages[] = {"spooky", "zudavo", "limo", "mall", "school", "zovoraVado", "tank"};

inline rt::Value readLenient(const rt::Value& target, const std::string& name) {
    try {
        return rt::getField(target, name, rt::NullMode::Lenient);
    } catch (const rt::Exception&) {
        return rt::Value();
    }
}

class ScriptWalkTest : public PlayStateTest {
public:
    void SetUp() override {
        PlayStateTest::SetUp();
        // Unlocked already, so that the end of the song goes on at once.
        for (const char* id : {"hype", "two_keys", "debugger", "ur_bad", "oversinging", "toastie"})
            Achievements::achievementsMap->set(rt::Value(id), rt::Value(true));
    }

    // Opens the song (again) with its scripts, and plays into it in botplay; `script` is the one
    // named `scriptName`.
    void openWalk(const std::string& scriptName) {
        if (state && state->scriptSession) state->scriptSession->end();
        // The old song goes before the next one is made: one play state alive at a time.
        script = nullptr;
        // The old song goes before the next one is made, as when the game leaves a state: its
        // objects hold it (a bar its parent), and only destroy lets go of them.
        if (harness) harness->game->letGoOfState();
        if (state) state->destroy();
        state = nullptr;
        harness.reset();
        // With the graphics the last song cached.
        Paths::clearStoredMemory();
        if (px::PxG::bitmap) px::PxG::bitmap->clearCache();
        ended = 0;
        harness = std::make_unique<transitiontest::TransitionGame>([this] {
            state = rt::make<PlayState>();
            state->onSongEnded = [this](PlayState&) { ++ended; };
            return rt::Ref<px::PxState>(state);
        });
        harness->frame(16);
        state->cpuControlled = true;
        // The writes start in the countdown, so the whole song is played after them.
        runTo(-2000);
        script = nullptr;
        for (const auto& s : state->luaArray())
            if (s->scriptName == scriptName) script = s.get();
        ASSERT_NE(script, nullptr);
        ASSERT_TRUE(TavrinLua::xscript);
    }
    void frames() { harness->frame(16); }

    PlayScript* script = nullptr;
    int ended = 0;
};

// Slice `slice` of the default stage's subjects (at least `atLeast` in all), walked.
template <class Walk>
void walkSlice(Walk& w, int slice, size_t atLeast) {
    w.song("stage");
    w.start();
    const auto all = w.subjects();
    ASSERT_GT(all.size(), atLeast);
    std::decay_t<decltype(all)> part;
    for (size_t i = size_t(slice); i < all.size(); i += kWalkSlices) part.push_back(all[i]);
    w.walk(part);
}

// The subjects of `stage` that the default stage lacks (its props), walked.
template <class Walk>
void walkStageProps(Walk& w, const std::string& stage) {
    w.song("stage");
    w.start();
    std::set<std::string> common;
    for (const auto& s : w.subjects()) common.insert(s.name);
    w.song(stage);
    w.start();
    auto props = w.subjects();
    std::erase_if(props, [&](const auto& s) { return common.count(s.name) > 0; });
    ASSERT_FALSE(props.empty());
    w.walk(props);
}

}  // namespace game::testing
