// Scripts that null or destroy what the play state holds: every object, list and map field of
// the state, and every object field of the object in it (one level down, a group's first member
// included), is set to null through Lua and through an expression script, or destroyed, while a
// short song plays; the song goes on to its end. The fields are found by name through the class
// registry, so a field added later is walked too. A write the object cannot live with is refused
// with an error and leaves the value as it was.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/data/Achievements.h"
#include "source/play/PlayState.h"
#include "source/scripting/TavrinLua.h"
#include "source/scripting/XScript.h"
#include "tests/source/PlayState_support.h"
#include "tests/source/play/ScriptWalk_support.h"

using game::PlayState;
using game::testing::readLenient;

namespace {

// The destroys refused: a bar's parent is the play state itself, and the player's controls (the
// pause menu's and the state's `controls`) are the game's own input.
constexpr const char* kRunningState = "Cannot destroy the running play state";
constexpr const char* kOwnInput = "Cannot destroy the game's own input";
// The engine's timer manager, reached through a timer's `manager`.
constexpr const char* kOwnManager = "the game's own timers, tweens and mouse events run on it";

// How one run treats its field and the fields below it.
enum class Way { LuaNulls, ExpressionNulls, Destroys };

const char* wayName(Way w) {
    return w == Way::LuaNulls          ? "nulls through setProperty"
           : w == Way::ExpressionNulls ? "nulls through an expression script"
                                       : "destroy()";
}

// One object, list or map field of the state and the object fields below it, as paths from the state.
struct Subject {
    std::string name;
    std::vector<std::string> below;        // "boyfriend.animation", "notes.members[0].scale", ...
    std::vector<std::string> destroyable;  // those whose object has destroy()
    bool ownDestroy = false;               // the field's own object has destroy()
    bool group = false;                    // it has members
    bool instance = true;                  // an object (else a list or a map: nulled only)
};

bool hasDestroy(const rt::Value& v) {
    const rt::ClassInfo* cls = v.object() ? v.object()->classInfo() : nullptr;
    return cls && cls->findMethod("destroy");
}

// The object fields of `v` as paths under `prefix`.
void objectFields(const rt::Value& v, const std::string& prefix, Subject& into) {
    for (const std::string& name : v.object()->classInfo()->fieldNames()) {
        rt::Value g = readLenient(v, name);
        if (!g.isInstance()) continue;
        into.below.push_back(prefix + "." + name);
        if (hasDestroy(g)) into.destroyable.push_back(prefix + "." + name);
    }
}

class PlayStateScriptNullsTest : public game::testing::ScriptWalkTest {
public:
    // Opens the song (again) with the script that does the writes, and plays into it in botplay.
    void start() { openWalk("mods/scripts/nulls.lua"); }

    // A function of the script with one argument; its answer ("ok" or an error's text for `null`).
    rt::Value lua(const char* function, const std::string& arg) {
        if (!script) return rt::Value("no script");  // start() has failed the test already
        return script->call(function, rt::newArray({rt::Value(arg)}));
    }
    // Expression code on the scripts' shared host; the error's text, or empty.
    std::string expression(const std::string& code) {
        if (!game::TavrinLua::xscript) return "no expression host";  // start() has failed the test already
        try {
            game::TavrinLua::xscript->execute(code);
        } catch (const std::exception& e) {
            return game::XScript::errorText(e);
        }
        return {};
    }
    // Writes null to `path` the run's way. A refused write must name a refusal and keep the value.
    void writeNull(const std::string& path, Way way) {
        const rt::Value self(state);
        const rt::Value before = rt::getPath(self, path, rt::NullMode::Lenient);
        std::string error =
            way == Way::LuaNulls ? lua("null", path).toString() : expression("game." + path + " = null;");
        if (error == "ok") error.clear();
        if (!error.empty()) {
            EXPECT_TRUE(error.find(rt::kNullObjectReference) != std::string::npos ||
                        error.find("Invalid value for ") != std::string::npos ||
                        error.find(" is read-only") != std::string::npos)
                << path << ": " << error;
            // Lists read as copies: those are compared by their contents.
            const rt::Value after = rt::getPath(self, path, rt::NullMode::Lenient);
            if (before.isArray())
                EXPECT_EQ(after.toString(), before.toString()) << path << " changed though refused";
            else
                EXPECT_EQ(after, before) << path << " changed though refused";
        }
        frames();
    }

    // The object fields of the state and below, as the running song has them.
    std::vector<Subject> subjects() {
        std::vector<Subject> out;
        const rt::Value self(state);
        for (const std::string& name : PlayState::staticClassInfo().fieldNames()) {
            rt::Value f = readLenient(self, name);
            if (!f.isInstance() && !f.isArray() && !f.isMap()) continue;
            const rt::Array* members = f.isInstance() ? readLenient(f, "members").array() : nullptr;
            Subject s{name, {}, {}, hasDestroy(f), members != nullptr, f.isInstance()};
            if (s.instance) objectFields(f, name, s);
            for (int32_t i = 0; members && i < members->length(); ++i)
                if (members->get(i).isInstance()) {
                    objectFields(members->get(i), name + ".members[" + std::to_string(i) + "]", s);
                    break;
                }
            out.push_back(std::move(s));
        }
        return out;
    }

    // One run: the fields below, then the field itself, then the song to its end (the player's
    // notes hit by botplay up to 900 ms, the last one missed).
    void run(const Subject& s, Way way) {
        SCOPED_TRACE(s.name + ", " + wayName(way));
        start();
        if (way == Way::Destroys) {
            // An earlier destroy may have taken what a later path reaches (a group's members).
            for (const std::string& path : s.destroyable) {
                if (!hasDestroy(rt::getPath(rt::Value(state), path, rt::NullMode::Lenient))) continue;
                const std::string error = expression("game." + path + ".destroy();");
                EXPECT_TRUE(error.empty() || error.find(kRunningState) != std::string::npos ||
                            error.find(kOwnInput) != std::string::npos || error.find(kOwnManager) != std::string::npos)
                    << path << ": " << error;
                frames();
            }
            if (s.group) {
                lua("removeFirst", s.name);
                frames();
            }
            if (s.ownDestroy) {
                lua("code", "game." + s.name + ".destroy();");
                frames();
            }
        } else {
            for (const std::string& path : s.below) writeNull(path, way);
            writeNull(s.name, way);
        }
        // The stage props' operations, as a script may call them on any stage.
        for (const char* call : {"fastCarDrive()", "resetFastCar()", "trainStart()", "updateTrainPos()", "trainReset()",
                                 "lightningStrikeShit()", "killHenchmen()", "resetLimoKill()", "moveTank(0.016)"})
            expression(std::string("game.") + call + ";");
        frames();
        runTo(900);
        state->cpuControlled = false;
        EXPECT_GE(harness->frameUntil([&] { return ended > 0; }, 16, 400), 0) << "the song did not end";
    }

    // A short song with notes on both sides, a hold on each, and the events that drive the
    // characters, the cameras and the stage props; the script that does the writes.
    void song(const std::string& stage) {
        withSongFiles(1.6, 1.6);
        setChart({{300, 0}, {450, 5}, {600, 1, 200}, {700, 6, 150}, {1000, 2}});
        chart->set("needsVoices", rt::Value(true));
        chart->set("stage", rt::Value(stage));
        auto events = rt::make<rt::Array>();
        auto at = [&](double time, std::initializer_list<std::array<const char*, 3>> list) {
            auto group = rt::make<rt::Array>();
            for (const auto& e : list)
                group->push(rt::Value(rt::newArray({rt::Value(e[0]), rt::Value(e[1]), rt::Value(e[2])})));
            events->push(rt::Value(rt::newArray({rt::Value(time), rt::Value(group)})));
        };
        at(100, {{"Hey!", "bf", ""},
                 {"Play Animation", "singLEFT", "dad"},
                 {"Camera Follow Pos", "100", "100"},
                 {"Add Camera Zoom", "", ""},
                 {"Screen Shake", "0.2, 0.01", "0.2, 0.01"},
                 {"Set GF Speed", "2", ""},
                 {"Alt Idle Animation", "gf", "-alt"},
                 {"Set Property", "boyfriend.alpha", "0.5"}});
        at(250, {{"Camera Follow Pos", "", ""}, {"Change Scroll Speed", "1.5", "0"}});
        at(300, {{"Kill Henchmen", "", ""},
                 {"Trigger BG Ghouls", "", ""},
                 {"BG Freaks Expression", "", ""},
                 {"Hey!", "gf", "0.3"}});
        at(400, {{"Dedodadoz Spotlight", "1", ""}, {"Zudavo Glow", "1", ""}});
        at(500, {{"Dedodadoz Spotlight", "2", ""}, {"Zudavo Glow", "2", ""}});
        at(700, {{"Dedodadoz Spotlight", "0", ""}, {"Zudavo Glow", "0", ""}});
        at(800, {{"Change Character", "bf", "dad"}});
        chart->set("events", rt::Value(events));
        writeFile(
            "mods/scripts/nulls.lua",
            "function onCreatePost() runScriptCode('') end\n"
            "function null(path) local ok, err = pcall(setProperty, path, nil) return ok and 'ok' or tostring(err) "
            "end\n"
            "function code(text) runScriptCode(text) end\n"
            "function removeFirst(name) pcall(removeFromGroup, name, 0) end\n");
    }
    // Every way for each of `list`.
    void walk(const std::vector<Subject>& list) {
        for (const Subject& subject : list)
            for (Way way : {Way::LuaNulls, Way::ExpressionNulls, Way::Destroys})
                if (subject.instance || way != Way::Destroys) run(subject, way);
    }
};

class PlayStateScriptNullsSliceTest : public PlayStateScriptNullsTest, public ::testing::WithParamInterface<int> {};

// On the default stage: the state's own objects, its characters, heads-up display, receptors,
// notes, cameras, and what it inherits.
TEST_P(PlayStateScriptNullsSliceTest, TheSongPlaysOnAfterScriptsNullOrDestroyWhatItHolds) {
    game::testing::walkSlice(*this, GetParam(), 40);
}

INSTANTIATE_TEST_SUITE_P(Slices, PlayStateScriptNullsSliceTest, ::testing::Range(0, game::testing::kWalkSlices));

class PlayStateScriptNullsStageTest : public PlayStateScriptNullsTest,
                                      public ::testing::WithParamInterface<const char*> {};

// On each other built-in stage with props of its own (the evil mall has none): the props it has
// that the default stage lacks.
TEST_P(PlayStateScriptNullsStageTest, TheSongPlaysOnAfterScriptsNullOrDestroyTheStageProps) {
    game::testing::walkStageProps(*this, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stages, PlayStateScriptNullsStageTest, ::testing::ValuesIn(game::testing::kWalkStages));

}  // namespace

namespace {

// An object of another class written to one of the state's object fields stores null; the fields
// the state cannot run without refuse it, naming the class, and keep their object.
TEST_F(PlayStateScriptNullsTest, ObjectsOfAnotherClassStoreNullExceptWhereTheStateNeedsTheField) {
    song("stage");
    start();
    const struct {
        const char* code;
        const char* field;
        const char* stored;  // what the field then holds, as a path from the state ("" for null)
        const char* error;
    } cases[] = {
        {"game.scoreTxt = game.healthBarBG;", "scoreTxt", "", ""},
        {"game.camFollowPos = game.camFollow;", "camFollowPos", "camFollowPos",
         "Invalid value for camFollowPos: px.math.PxPoint (the play state cannot run without it)"},
        {"game.dad = game.boyfriend;", "dad", "boyfriend", ""},
        {"game.boyfriend = game.gf;", "boyfriend", "boyfriend",
         "Invalid value for boyfriend: Character (the play state cannot run without it)"},
        {"game.boyfriend.animation = game.healthBar;", "boyfriend.animation", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const rt::Value self(state);
        const rt::Value expected = *c.stored ? rt::getPath(self, c.stored) : rt::Value();
        const std::string error = expression(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.empty(), !*c.error) << error;
        EXPECT_EQ(rt::getPath(self, c.field, rt::NullMode::Lenient), expected);
    }
}

}  // namespace

namespace {

// A script may empty the ratings (a null is refused): the song goes on and its hits are judged as
// nothing.
TEST_F(PlayStateScriptNullsTest, HitsWithoutRatingsAreJudgedAsNothing) {
    song("stage");
    start();
    EXPECT_NE(expression("game.ratingsData = null;"), "");
    EXPECT_EQ(state->ratingsData.size(), 4u);
    EXPECT_EQ(expression("game.ratingsData = [];"), "");
    EXPECT_GE(harness->frameUntil([&] { return ended > 0; }, 16, 400), 0) << "the song did not end";
    EXPECT_EQ(state->combo, 3);  // botplay hit the player's three notes
    EXPECT_EQ(state->sicks + state->goods + state->bads + state->shits, 0);
    EXPECT_EQ(state->totalNotesHit, 0);
}

}  // namespace
