// What the game keeps for itself against every member a script reaches by name: on PxG, the game
// object, the game's signals and the play state, each member that holds an object is written
// null, written a fresh object of its own class, destroyed or killed (what it takes), one after
// the other, while a short song plays. Then the song plays on, the player pauses and restarts it,
// and the restarted song plays to its end and the game leaves for the menu: no crash under the
// sanitizers, the player can always pause, the song ends and the game switches. The members are
// found through the class registry, so a member added later is walked too. A refused write or call
// (an error) is one of the outcomes a member may choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxState.h"
#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/WorkOwner.h"
#include "source/play/PauseSubState.h"
#include "tests/source/play/ScriptWalk_support.h"

namespace game::testing {
namespace {

enum class Root { PxG, Game, Signals, PlayState };
enum class Op { Null, Fresh, Destroy, Kill };

const char* rootName(Root r) {
    return r == Root::PxG       ? "PxG"
           : r == Root::Game    ? "PxG.game"
           : r == Root::Signals ? "PxG.signals"
                                : "the play state";
}
const char* opName(Op o) {
    return o == Op::Null ? "null" : o == Op::Fresh ? "a fresh object" : o == Op::Destroy ? "destroy()" : "kill()";
}

class GameWalk : public ScriptWalkTest {
protected:
    rt::Value root(Root r) const {
        switch (r) {
            case Root::PxG:
                return rt::Value::ofClass(&px::PxG::staticClassInfo());
            case Root::Game:
                return rt::Value(rt::Ref<rt::Object>(px::PxG::game));
            case Root::Signals:
                return rt::Value(rt::Ref<rt::Object>(px::PxG::signals));
            case Root::PlayState:
                break;
        }
        return rt::Value(rt::Ref<rt::Object>(state));
    }
    // The members of the root that hold an object now, by name.
    std::vector<std::string> members(Root r) const {
        const rt::Value target = root(r);
        const std::vector<std::string> names =
            r == Root::PxG ? px::PxG::staticClassInfo().staticNames() : target.object()->classInfo()->fieldNames();
        std::vector<std::string> out;
        for (const std::string& name : names)
            if (readLenient(target, name).isInstance()) out.push_back(name);
        return out;
    }
    // One operation on one member, as a script's code would run it; an error is a refusal.
    void apply(Root r, const std::string& name, Op op) {
        const rt::Value target = root(r);
        const rt::Value value = readLenient(target, name);
        if (!value.isInstance()) return;  // an earlier member's operation took it
        const rt::ClassInfo* cls = value.object()->classInfo();
        rt::WorkOwner::Run run;
        try {
            switch (op) {
                case Op::Null:
                    rt::setField(target, name, rt::Value());
                    break;
                case Op::Fresh:
                    if (cls && cls->canConstruct()) rt::setField(target, name, rt::Value(cls->construct({})));
                    break;
                case Op::Destroy:
                    if (cls && cls->findMethod("destroy")) rt::callMethod(value, "destroy", {});
                    break;
                case Op::Kill:
                    if (cls && cls->findMethod("kill")) rt::callMethod(value, "kill", {});
                    break;
            }
        } catch (const std::exception&) {
        }
    }
    // A key pressed between two frames and released after the next one.
    void tap(int32_t code) {
        harness->key(true, code);
        frames();
        harness->key(false, code);
        frames();
    }
    // The song on `stage`: a few notes on both sides and a hold; the script makes the expression host.
    void song(const std::string& stage = "stage") {
        withSongFiles(1.2, 1.2);
        setChart({{300, 0}, {450, 5}, {600, 1, 200}, {900, 2}});
        chart->set("needsVoices", rt::Value(true));
        chart->set("stage", rt::Value(stage));
        writeFile("mods/scripts/walk.lua", "luaDebugMode = true\nfunction onCreatePost() runScriptCode('') end\n");
    }
    // The song plays on; the pause menu opens on the pause key and restarts it; the restarted song
    // plays to its end and the game leaves it for the menu.
    void playRestartAndEnd(bool switchAsked) {
        for (int i = 0; i < 20; ++i) frames();
        // A fresh play state written as the game's state asks for a switch to it: the song starts anew there.
        if (auto* now = dynamic_cast<PlayState*>(px::PxG::get_state()); switchAsked && now && now != state.get()) {
            state = rt::Ref<PlayState>(now);
            state->cpuControlled = true;
            for (int i = 0; i < 20; ++i) frames();
        }
        ASSERT_EQ(px::PxG::get_state(), state.get()) << "the play state was left";
        tap(13);
        auto* menu = dynamic_cast<PauseSubState*>(state->subState.get());
        ASSERT_NE(menu, nullptr) << "the pause key opened no pause menu";
        while ((*menu->menuItems)[size_t(menu->curSelected)] != "Restart Song") tap(40);
        tap(13);
        const PlayState* old = state.get();
        auto restarted = [&] {
            auto* now = dynamic_cast<PlayState*>(px::PxG::get_state());
            return now && now != old;
        };
        ASSERT_GE(harness->frameUntil(restarted, 16, 200), 0) << "the song did not restart";
        state = rt::Ref<PlayState>(dynamic_cast<PlayState*>(px::PxG::get_state()));
        state->cpuControlled = true;
        auto left = [] { return dynamic_cast<PlayState*>(px::PxG::get_state()) == nullptr; };
        EXPECT_GE(harness->frameUntil(left, 16, 400), 0) << "the restarted song did not end";
        state = nullptr;
    }
};

class GameWalkTest : public GameWalk, public ::testing::WithParamInterface<std::tuple<Root, Op>> {};

TEST_P(GameWalkTest, ThePlayerPausesRestartsAndTheSongEndsAfterEveryMemberIsTaken) {
    const auto [r, op] = GetParam();
    SCOPED_TRACE(std::string(rootName(r)) + ", " + opName(op));
    song();
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    const std::vector<std::string> names = members(r);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        apply(r, name, op);
        frames();
    }
    playRestartAndEnd(op == Op::Fresh);
}

INSTANTIATE_TEST_SUITE_P(Members, GameWalkTest,
                         ::testing::Combine(::testing::Values(Root::PxG, Root::Game, Root::Signals, Root::PlayState),
                                            ::testing::Values(Op::Null, Op::Fresh, Op::Destroy, Op::Kill)));

class GameWalkStageTest : public GameWalk, public ::testing::WithParamInterface<const char*> {};

// The props a built-in stage adds to the play state (what the default stage lacks), each killed,
// destroyed, replaced by a fresh object and written null in turn.
TEST_P(GameWalkStageTest, ThePlayerPausesRestartsAndTheSongEndsAfterEveryPropIsTaken) {
    SCOPED_TRACE(GetParam());
    song();
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    const std::vector<std::string> common = members(Root::PlayState);
    song(GetParam());
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    std::vector<std::string> props = members(Root::PlayState);
    std::erase_if(props,
                  [&](const std::string& n) { return std::find(common.begin(), common.end(), n) != common.end(); });
    ASSERT_FALSE(props.empty());
    for (const std::string& name : props)
        for (Op op : {Op::Kill, Op::Destroy, Op::Fresh, Op::Null}) {
            SCOPED_TRACE(name + ", " + opName(op));
            apply(Root::PlayState, name, op);
            frames();
        }
    playRestartAndEnd(false);
}

INSTANTIATE_TEST_SUITE_P(Stages, GameWalkStageTest, ::testing::ValuesIn(game::testing::kWalkStages));

}  // namespace
}  // namespace game::testing
