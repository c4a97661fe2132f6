// What the game keeps for itself against every member a script reaches by name: on PxG, the game
// object, the game's signals, the play state and every registered class's statics, each member that
// holds an object (a static also a list, record or map) is written null, written a fresh object of
// its own class (an empty table), destroyed or killed (what it takes), one after the other, while a
// short song plays. Then the song plays on, the player pauses and restarts it,
// and the restarted song plays to its end and the game leaves for the menu: no crash under the
// sanitizers, the player can always pause, the song ends and the game switches. The members are
// found through the class registry, so a member added later is walked too. A refused write or call
// (an error) is one of the outcomes a member may choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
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

enum class Root { PxG, Game, Signals, PlayState, Statics };
enum class Op { Null, Fresh, Destroy, Kill };

const char* rootName(Root r) {
    return r == Root::PxG         ? "PxG"
           : r == Root::Game      ? "PxG.game"
           : r == Root::Signals   ? "PxG.signals"
           : r == Root::PlayState ? "the play state"
                                  : "the registered classes' statics";
}
const char* opName(Op o) {
    return o == Op::Null ? "null" : o == Op::Fresh ? "a fresh object" : o == Op::Destroy ? "destroy()" : "kill()";
}

// One member by name: a field of an object or a static of a class.
struct Member {
    rt::Value target;
    std::string name;
};

class GameWalk : public ScriptWalkTest {
protected:
    void TearDown() override {
        // What the walk wrote into the classes' statics is put back for the tests after it.
        for (const auto& [info, value] : writtenStatics_) try {
                info->set(value);
            } catch (const std::exception&) {
            }
        writtenStatics_.clear();
        ScriptWalkTest::TearDown();
    }
    rt::Value root(Root r) const {
        switch (r) {
            case Root::PxG:
                return rt::Value::ofClass(&px::PxG::staticClassInfo());
            case Root::Game:
                return rt::Value(rt::Ref<rt::Object>(px::PxG::game));
            case Root::Signals:
                return rt::Value(rt::Ref<rt::Object>(px::PxG::signals));
            case Root::PlayState:
            case Root::Statics:
                break;
        }
        return rt::Value(rt::Ref<rt::Object>(state));
    }
    // The members of the root that hold an object now, by name. The statics are those of every
    // registered class but PxG (a root of its own), the game's tables (lists, records, maps) too.
    std::vector<Member> members(Root r) {
        std::vector<Member> out;
        auto take = [&](const rt::Value& target, const std::vector<std::string>& names) {
            for (const std::string& name : names) {
                const rt::Value v = readLenient(target, name);
                if (v.isInstance() || (r == Root::Statics && (v.isArray() || v.isRecord() || v.isMap())))
                    out.push_back({target, name});
            }
        };
        if (r == Root::Statics) {
            for (const rt::ClassInfo* cls : rt::ClassInfo::all()) {
                if (cls == &px::PxG::staticClassInfo()) continue;
                const std::vector<std::string> names = cls->staticNames();
                for (const std::string& name : names)
                    if (const rt::StaticInfo* info = cls->findStatic(name); info && info->set)
                        writtenStatics_.emplace_back(info, readLenient(rt::Value::ofClass(cls), name));
                take(rt::Value::ofClass(cls), names);
            }
            return out;
        }
        const rt::Value target = root(r);
        take(target,
             r == Root::PxG ? px::PxG::staticClassInfo().staticNames() : target.object()->classInfo()->fieldNames());
        return out;
    }
    // One operation on one member, as a script's code would run it; an error is a refusal.
    void apply(const Member& m, Op op) {
        const rt::Value value = readLenient(m.target, m.name);
        if (!value.object()) return;  // an earlier member's operation took it
        const rt::ClassInfo* cls = value.isInstance() ? value.object()->classInfo() : nullptr;
        rt::WorkOwner::Run run;
        try {
            switch (op) {
                case Op::Null:
                    rt::setField(m.target, m.name, rt::Value());
                    break;
                case Op::Fresh:
                    if (cls && cls->canConstruct()) rt::setField(m.target, m.name, rt::Value(cls->construct({})));
                    if (!cls) rt::setField(m.target, m.name, emptyLike(value));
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
    // An empty table of the kind `v` is (a list, a record, a map of its keys).
    static rt::Value emptyLike(const rt::Value& v) {
        if (v.isArray()) return rt::Value(rt::make<rt::Array>());
        if (v.isMap()) return rt::Value(rt::make<rt::Map>(v.map()->keyKind));
        return rt::Value(rt::make<rt::Record>());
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
        // The game's own timer counts the new song in and its tweens fade each count's picture.
        auto countedIn = [&] { return state->countdownGo && !state->countdownGo->exists; };
        EXPECT_GE(harness->frameUntil(countedIn, 16, 200), 0) << "the restarted song's countdown did not count in";
        auto left = [] { return dynamic_cast<PlayState*>(px::PxG::get_state()) == nullptr; };
        EXPECT_GE(harness->frameUntil(left, 16, 400), 0) << "the restarted song did not end";
        state = nullptr;
    }

private:
    std::vector<std::pair<const rt::StaticInfo*, rt::Value>> writtenStatics_;
};

class GameWalkTest : public GameWalk, public ::testing::WithParamInterface<std::tuple<Root, Op>> {};

TEST_P(GameWalkTest, ThePlayerPausesRestartsAndTheSongEndsAfterEveryMemberIsTaken) {
    const auto [r, op] = GetParam();
    SCOPED_TRACE(std::string(rootName(r)) + ", " + opName(op));
    song();
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    const std::vector<Member> all = members(r);
    ASSERT_FALSE(all.empty());
    for (const Member& m : all) {
        SCOPED_TRACE(m.target.toString() + "." + m.name);
        apply(m, op);
        frames();
    }
    playRestartAndEnd(op == Op::Fresh);
}

INSTANTIATE_TEST_SUITE_P(Members, GameWalkTest,
                         ::testing::Combine(::testing::Values(Root::PxG, Root::Game, Root::Signals, Root::PlayState,
                                                              Root::Statics),
                                            ::testing::Values(Op::Null, Op::Fresh, Op::Destroy, Op::Kill)));

class GameWalkStageTest : public GameWalk, public ::testing::WithParamInterface<const char*> {};

// The props a built-in stage adds to the play state (what the default stage lacks), each killed,
// destroyed, replaced by a fresh object and written null in turn.
TEST_P(GameWalkStageTest, ThePlayerPausesRestartsAndTheSongEndsAfterEveryPropIsTaken) {
    SCOPED_TRACE(GetParam());
    song();
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    std::vector<std::string> common;
    for (const Member& m : members(Root::PlayState)) common.push_back(m.name);
    song(GetParam());
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    std::vector<Member> props = members(Root::PlayState);
    std::erase_if(props,
                  [&](const Member& m) { return std::find(common.begin(), common.end(), m.name) != common.end(); });
    ASSERT_FALSE(props.empty());
    for (const Member& m : props)
        for (Op op : {Op::Kill, Op::Destroy, Op::Fresh, Op::Null}) {
            SCOPED_TRACE(m.name + ", " + opName(op));
            apply(m, op);
            frames();
        }
    playRestartAndEnd(false);
}

INSTANTIATE_TEST_SUITE_P(Stages, GameWalkStageTest, ::testing::ValuesIn(game::testing::kWalkStages));

}  // namespace
}  // namespace game::testing
