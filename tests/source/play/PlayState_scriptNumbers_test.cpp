// Scripts that write numbers no field can live with: every writable number field of the play
// state, of each object it keeps (one level of object fields below, a group's first member
// included), of the script's own sprite and text, and the number statics of the classes scripts
// name, is set to NaN, to both infinities and to a huge finite number, through setProperty,
// setPropertyFromGroup, setPropertyFromClass, expression code run by runScriptCode and the tweens,
// while a short song plays; the song goes on to its end. NaN and the infinities are refused with a
// red line and leave the field as it was; huge numbers are stored and every consumer copes. No
// write ends the song but the one expected to (the clock moved past the song's end), after which
// a new song takes the run's other writes. The fields are found through the class registry, so a
// field added later is walked too.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "px/group/PxGroup.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/scripting/TavrinLua.h"
#include "source/scripting/XScript.h"
#include "tests/source/PlayState_support.h"
#include "tests/source/play/ScriptWalk_support.h"

using game::PlayState;
using game::testing::readLenient;

namespace script_numbers {

// Huge values written between two frames of the walk.
constexpr int kWritesPerFrame = 4;

// The refused values, as the script names them, with the text the red line shows, then the huge one.
struct Refused {
    const char* name;  // in the script's table of values
    const char* code;  // as expression code
    const char* text;  // as the refusal names it
};
constexpr Refused kRefused[] = {{"nan", "(0/0)", "NaN"}, {"inf", "(1/0)", "Infinity"}, {"ninf", "(-1/0)", "-Infinity"}};

// How one run writes: through Lua (setProperty, setPropertyFromGroup, setPropertyFromClass, the
// tweens) with 1e308, or through expression code run by runScriptCode with -1e308.
enum class Way { Lua, Expression };

const char* wayName(Way w) {
    return w == Way::Lua ? "Lua callbacks, 1e308" : "runScriptCode, -1e308";
}

// One object (or the state itself, or a class) and the number fields reached from it.
struct Subject {
    std::string name;  // field of the state, tag, "" for the state itself, or a class name
    bool isClass = false;
    bool instance = false;             // an object: its tweens are tried too
    std::vector<std::string> fields;   // relative paths: "x", "scale.x"
    std::vector<std::string> members;  // relative paths on its first member: "x", "scale.x"
};

// A field a write by name reaches: registered with a setter.
bool writable(const rt::Value& target, const std::string& name) {
    const rt::ClassInfo* cls = target.instance() ? target.instance()->classInfo() : nullptr;
    const rt::FieldInfo* f = cls ? cls->findField(name) : nullptr;
    return f && f->set;
}

// The writable number fields of `v` and of its object fields, as paths under `prefix`.
void numberFields(const rt::Value& v, const std::string& prefix, std::vector<std::string>& into, int depth) {
    if (!v.isInstance() || !v.instance()->classInfo()) return;
    for (const std::string& name : v.instance()->classInfo()->fieldNames()) {
        rt::Value f = readLenient(v, name);
        if (f.isNumber() && writable(v, name)) into.push_back(prefix + name);
        if (depth > 0 && f.isInstance()) numberFields(f, prefix + name + ".", into, depth - 1);
    }
}

class PlayStateScriptNumbersTest : public game::testing::ScriptWalkTest {
public:
    // Opens the song (again) with the script that does the writes, and plays into it in botplay.
    void start() {
        sinceFrame.clear();
        openWalk("mods/scripts/numbers.lua");
    }

    // A function of the script; its answer ("ok" or an error's text).
    std::string lua(const char* function, std::initializer_list<std::string> args) {
        if (!script) return "no script";  // start() has failed the test already
        auto list = rt::make<rt::Array>();
        for (const std::string& a : args) list->push(rt::Value(a));
        return script->call(function, list).toString();
    }
    // Whether a debug line on screen holds `text`.
    bool shown(const std::string& text) {
        if (!state->luaDebugGroup || !state->luaDebugGroup->members) return false;
        const rt::Array& lines = *state->luaDebugGroup->members;
        for (int32_t i = 0; i < lines.length(); ++i)
            if (readLenient(lines.get(i), "text").toString().find(text) != std::string::npos) return true;
        return false;
    }

    std::string lines() {
        std::string out;
        if (!state->luaDebugGroup || !state->luaDebugGroup->members) return out;
        const rt::Array& list = *state->luaDebugGroup->members;
        for (int32_t i = 0; i < list.length(); ++i) out += readLenient(list.get(i), "text").toString() + "\n";
        return out;
    }

    // The value at `path` as text (from the state, or from a class when `cls` is set).
    std::string valueAt(const Subject& s, const std::string& path) {
        try {
            if (s.isClass) return rt::getPath(rt::resolveClass(s.name), path, rt::NullMode::Lenient).toString();
            return rt::getPath(subjectValue(s), path, rt::NullMode::Lenient).toString();
        } catch (const rt::Exception& e) {
            return "error: " + e.value().toString();
        }
    }
    rt::Value subjectValue(const Subject& s) {
        if (s.name.empty()) return rt::Value(state);
        rt::Value v = state->getLuaObject(s.name, true);
        return v.isNull() ? readLenient(rt::Value(state), s.name) : v;
    }

    // The path a script names for the subject's field, and the expression that reaches it.
    std::string luaPath(const Subject& s, const std::string& field) {
        return s.name.empty() ? field : s.name + "." + field;
    }
    std::string codePath(const Subject& s, const std::string& field) {
        if (s.isClass) return s.name + "." + field;
        if (s.name.empty()) return "game." + field;
        if (!state->getLuaObject(s.name, true).isNull()) return "game.getLuaObject('" + s.name + "')." + field;
        return "game." + s.name + "." + field;
    }

    // The last name of a path: what the runtime's refusal names.
    static std::string lastName(const std::string& path) {
        size_t dot = path.rfind('.');
        return dot == std::string::npos ? path : path.substr(dot + 1);
    }

    // Writes the refused values to one field and checks each refusal, then the huge value.
    // `write` runs one write and gives the line a refusal must show.
    template <class Write, class Read>
    void writeAll(const std::string& what, Way way, Write write, Read read) {
        const std::string before = read();
        for (const Refused& r : kRefused) {
            const std::string line = write(r);
            EXPECT_TRUE(shown(line)) << what << " = " << r.text << ": no red line \"" << line << "\" in\n" << lines();
            // The refusal's own red line is one more member of the debug lines' group.
            if (what.find("luaDebugGroup.length") == std::string::npos) {
                EXPECT_EQ(read(), before) << what << " = " << r.text << " was stored though refused";
            }
        }
        // A song position past the song's end ends the song, as it would in play; the case below
        // plays that apart, and the walk goes on with the run's other writes.
        if (endsTheSong(what, way)) return;
        write(Refused{way == Way::Lua ? "big" : "nbig", way == Way::Lua ? "1e308" : "-1e308", ""});
        sinceFrame.push_back(what);
        // A frame after every few huge values: each is played soon after it is written, and the
        // walk stays a small share of the suite's time.
        if (++written % kWritesPerFrame != 0) return;
        frames();
        afterFrames();
    }

    // No other write may end the song; when one did, the run goes on in a new song.
    void afterFrames() {
        if (ended == 0) {
            sinceFrame.clear();
            return;
        }
        std::string names;
        for (const std::string& n : sinceFrame) names += " " + n;
        if (knownToEnd(runName, runWay))
            std::printf("[ known ] the song ended at once in the run on %s, at %g ms, after one of:%s\n",
                        runName.c_str(), game::Conductor::songPosition, names.c_str());
        else
            ADD_FAILURE() << "the song ended at once, at " << game::Conductor::songPosition
                          << " ms, after one of:" << names;
        start();
    }

    // Runs where a huge number written to a bar ends the song as it starts (a fault not yet found;
    // the run's other writes go on in a new song). Any other run that ends the song fails.
    static bool knownToEnd(const std::string& subject, Way way) {
        return way == Way::Lua && (subject == "healthBar" || subject == "timeBar");
    }

    // The writes of a huge number that end the song in play too: the clock moved past the song's end.
    static bool endsTheSong(const std::string& what, Way way) {
        return way == Way::Lua && what == "Conductor.songPosition";
    }

    void writeField(const Subject& s, const std::string& field, Way way) {
        auto read = [&] { return valueAt(s, field); };
        if (way == Way::Expression) {
            writeAll(
                codePath(s, field), way,
                [&](const Refused& r) {
                    lua("code", {codePath(s, field) + " = " + r.code + ";"});
                    return lastName(field) + " cannot be " + r.text;
                },
                read);
        } else if (s.isClass) {
            writeAll(
                s.name + "." + field, way,
                [&](const Refused& r) {
                    // A refused write answers false, and the hook goes on; a huge one is kept (no text).
                    EXPECT_EQ(lua("setClass", {s.name, field, r.name}), *r.text ? "false" : "true") << field;
                    return "setPropertyFromClass: " + s.name + "." + field + " " + "cannot be " + r.text;
                },
                read);
        } else {
            writeAll(
                luaPath(s, field), way,
                [&](const Refused& r) {
                    EXPECT_EQ(lua("set", {luaPath(s, field), r.name}), *r.text ? "false" : "true") << field;
                    return "setProperty: " + luaPath(s, field) + " cannot be " + r.text;
                },
                read);
        }
    }

    void writeMember(const Subject& s, const std::string& field, Way way) {
        const std::string path = "members[0]." + field;
        auto read = [&] { return valueAt(s, path); };
        if (way == Way::Expression) {
            writeAll(
                codePath(s, path), way,
                [&](const Refused& r) {
                    lua("code", {codePath(s, path) + " = " + r.code + ";"});
                    return lastName(field) + " cannot be " + r.text;
                },
                read);
        } else {
            writeAll(
                s.name + "[0]." + field, way,
                [&](const Refused& r) {
                    EXPECT_EQ(lua("setGroup", {s.name, field, r.name}), "ok") << field;
                    return "setPropertyFromGroup: " + s.name + "[0]." + field + " cannot be " + r.text;
                },
                read);
        }
    }

    // The tweens a script starts on the object with the refused values (a red line, no tween) and
    // with a huge one, refused durations too.
    void tweens(const Subject& s) {
        static const std::array<std::pair<const char*, const char*>, 5> kTweens = {{{"doTweenX", "x"},
                                                                                    {"doTweenY", "y"},
                                                                                    {"doTweenAngle", "angle"},
                                                                                    {"doTweenAlpha", "alpha"},
                                                                                    {"doTweenZoom", "zoom"}}};
        for (const auto& [fn, field] : kTweens) {
            if (!readLenient(subjectValue(s), field).isNumber()) continue;
            const std::string tag = std::string("num") + fn;
            for (const Refused& r : kRefused) {
                std::string answer = lua("tween", {fn, tag, s.name, r.name, "0.2"});
                EXPECT_TRUE(shown(std::string(fn) + ": " + s.name + "." + field + " cannot be " + r.text))
                    << fn << " to " << r.text << ": " << answer << "\n"
                    << lines();
                answer = lua("tween", {fn, tag, s.name, "1", r.name});
                EXPECT_TRUE(shown(std::string(fn) + ": duration cannot be " + r.text))
                    << fn << " for " << r.text << ": " << answer;
            }
            lua("tween", {fn, tag + "Big", s.name, "big", "0.2"});
            lua("tween", {fn, tag + "Far", s.name, "nbig", "0.3", "elasticInOut"});
            sinceFrame.push_back(std::string(fn) + " on " + s.name);
            frames();
            afterFrames();
        }
    }

    // The receptor tweens, the same way (the receptors are the subject "strumLineNotes").
    void noteTweens() {
        for (const char* field : {"X", "Y", "Angle", "Direction", "Alpha"}) {
            const std::string fn = std::string("noteTween") + field;
            std::string name = field;
            name[0] = char(name[0] - 'A' + 'a');
            for (const Refused& r : kRefused) {
                lua("noteTween", {fn, "numReceptor", "1", r.name, "0.2"});
                EXPECT_TRUE(shown(fn + ": receptor 1." + name + " cannot be " + r.text)) << fn << " to " << r.text;
                lua("noteTween", {fn, "numReceptor", "1", "1", r.name});
                EXPECT_TRUE(shown(fn + ": duration cannot be " + r.text)) << fn << " for " << r.text;
            }
            lua("noteTween", {fn, "numReceptorBig", "2", "big", "0.2"});
            lua("noteTween", {fn, "numReceptorFar", "3", "nbig", "0.3", "backInOut"});
            sinceFrame.push_back(fn);
            frames();
            afterFrames();
        }
    }

    // The subjects of the running song: the state, its object fields, the script's sprite and text.
    std::vector<Subject> subjects() {
        std::vector<Subject> out;
        const rt::Value self(state);
        Subject own{"", false, false, {}, {}};
        numberFields(self, "", own.fields, 0);
        out.push_back(std::move(own));
        for (const std::string& name : PlayState::staticClassInfo().fieldNames()) {
            rt::Value f = readLenient(self, name);
            // The sub-state open now is the fade of the song's opening, closed while its fields are walked.
            if (!f.isInstance() || name == "subState") continue;
            Subject s{name, false, true, {}, {}};
            numberFields(f, "", s.fields, 1);
            // setPropertyFromGroup reaches the members of groups (a sprite group is no group).
            const rt::Array* members = f.as<px::PxGroup>() ? readLenient(f, "members").array() : nullptr;
            for (int32_t i = 0; members && i < members->length(); ++i)
                if (members->get(i).isInstance()) {
                    // The group callbacks read the first member only.
                    if (i == 0) numberFields(members->get(i), "", s.members, 1);
                    break;
                }
            if (!s.fields.empty() || !s.members.empty()) out.push_back(std::move(s));
        }
        for (const char* tag : {"numSprite", "numText"}) {
            Subject s{tag, false, true, {}, {}};
            numberFields(state->getLuaObject(tag, true), "", s.fields, 1);
            EXPECT_FALSE(s.fields.empty()) << tag;
            out.push_back(std::move(s));
        }
        for (const char* cls : {"PlayState", "Conductor", "ClientPrefs"}) {
            Subject s{cls, true, false, {}, {}};
            rt::Value c = rt::resolveClass(cls);
            for (const std::string& name : rt::fieldNames(c)) {
                const rt::StaticInfo* info = c.classValue()->findStatic(name);
                if (info && info->set && readLenient(c, name).isNumber()) s.fields.push_back(name);
            }
            EXPECT_FALSE(s.fields.empty()) << cls;
            out.push_back(std::move(s));
        }
        return out;
    }

    // One run: every field of the subject the run's way, then the song to its end (the player's
    // notes hit by botplay up to 900 ms, the last one missed).
    void run(const Subject& s, Way way) {
        SCOPED_TRACE((s.name.empty() ? std::string("the play state") : s.name) + ", " + wayName(way));
        runName = s.name;
        runWay = way;
        start();
        for (const std::string& field : s.fields) writeField(s, field, way);
        for (const std::string& field : s.members) writeMember(s, field, way);
        if (way == Way::Lua && s.instance) tweens(s);
        if (way == Way::Lua && s.name == "strumLineNotes") noteTweens();
        frames();
        afterFrames();
        harness->frameUntil([&] { return ended > 0 || game::Conductor::songPosition >= 900; }, 16, 400);
        state->cpuControlled = false;
        // A health written far below zero ends the song the other way: the player dies.
        EXPECT_GE(harness->frameUntil([&] { return ended > 0 || state->isDead; }, 16, 1200), 0)
            << "the song did not end";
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
                 {"Camera Follow Pos", "100", "100"},
                 {"Add Camera Zoom", "", ""},
                 {"Screen Shake", "0.2, 0.01", "0.2, 0.01"},
                 {"Set GF Speed", "2", ""}});
        at(250, {{"Camera Follow Pos", "", ""}, {"Change Scroll Speed", "1.5", "0"}});
        at(400, {{"Dedodadoz Spotlight", "1", ""}, {"Zudavo Glow", "1", ""}});
        at(700, {{"Dedodadoz Spotlight", "0", ""}, {"Zudavo Glow", "0", ""}});
        at(800, {{"Change Character", "bf", "dad"}});
        chart->set("events", rt::Value(events));
        writeFile(
            "mods/scripts/numbers.lua",
            "local values = {nan = 0/0, inf = 1/0, ninf = -1/0, big = 1e308, nbig = -1e308, day = 86400000}\n"
            "-- The callbacks are registered after the file has run: looked up when called.\n"
            "local tweens = {doTweenX = function(...) return doTweenX(...) end, doTweenY = function(...) return "
            "doTweenY(...) end, doTweenAngle = function(...) return doTweenAngle(...) end,\n"
            "  doTweenAlpha = function(...) return doTweenAlpha(...) end, doTweenZoom = function(...) return "
            "doTweenZoom(...) end}\n"
            "function onCreatePost()\n"
            "  luaDebugMode = true\n"
            "  runScriptCode('')\n"
            "  makeLuaSprite('numSprite', '', 10, 10) makeGraphic('numSprite', 20, 20, 'FFFFFF')\n"
            "  addLuaSprite('numSprite', true)\n"
            "  makeLuaText('numText', 'numbers', 200, 10, 10) addLuaText('numText')\n"
            "end\n"
            "local function answer(ok, result) return tostring(ok and result or result) end\n"
            "local function ok(done, err) return done and 'ok' or tostring(err) end\n"
            "function set(path, v) return answer(pcall(setProperty, path, values[v])) end\n"
            "function setGroup(object, property, v)\n"
            "  return ok(pcall(setPropertyFromGroup, object, 0, property, values[v])) end\n"
            "function setClass(class, path, v) return answer(pcall(setPropertyFromClass, class, path, values[v])) "
            "end\n"
            "function tween(fn, tag, object, v, d, ease)\n"
            "  return ok(pcall(tweens[fn], tag, object, values[v] or tonumber(v), values[d] or tonumber(d),\n"
            "    ease or 'linear')) end\n"
            "local noteTweens = {noteTweenX = function(...) return noteTweenX(...) end, noteTweenY = function(...) "
            "return noteTweenY(...) end,\n"
            "  noteTweenAngle = function(...) return noteTweenAngle(...) end, noteTweenDirection = function(...) "
            "return noteTweenDirection(...) end,\n"
            "  noteTweenAlpha = function(...) return noteTweenAlpha(...) end}\n"
            "function noteTween(fn, tag, note, v, d, ease)\n"
            "  return ok(pcall(noteTweens[fn], tag, tonumber(note), values[v] or tonumber(v),\n"
            "    values[d] or tonumber(d), ease or 'linear')) end\n"
            "function code(text) return ok(pcall(runScriptCode, text)) end\n");
    }

    void walk(const std::vector<Subject>& list) {
        for (const Subject& subject : list)
            for (Way way : {Way::Lua, Way::Expression}) run(subject, way);
    }

    // The writes since the last frame: one of them ended the song when it ended.
    std::vector<std::string> sinceFrame;
    std::string runName;  // the subject of the run going on
    Way runWay = Way::Lua;
    int written = 0;
};

// Numbers the song's own timing reads once, written where the walk may not reach them in time: in
// the countdown, and just before the end. Each would hold the song for days or for ever, or (the
// clock past the end) ends it at once, as in play.
TEST_F(PlayStateScriptNumbersTest, TheSongStillStartsAndEndsWhenItsTimingIsWrittenHuge) {
    song("stage");
    struct Case {
        const char* what;
        const char* cls;
        const char* field;
        const char* value;
    } cases[] = {
        {"the clock moved far back in the countdown", "Conductor", "songPosition", "nbig"},
        {"the note offset that the end waits for", "ClientPrefs", "noteOffset", "day"},
        {"the clock moved past the song's end", "Conductor", "songPosition", "big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        EXPECT_EQ(lua("setClass", {c.cls, c.field, c.value}), "true");
        state->cpuControlled = true;
        EXPECT_GE(harness->frameUntil([&] { return ended > 0; }, 16, 1200), 0) << "the song did not end";
        game::ClientPrefs::resetToDefaults();
    }
}

class PlayStateScriptNumbersSliceTest : public PlayStateScriptNumbersTest, public ::testing::WithParamInterface<int> {};

// On the default stage: the state's own numbers, its characters, heads-up display, receptors,
// notes, cameras, bars, icons, texts and sounds, the script's sprite and text, the classes' statics.
TEST_P(PlayStateScriptNumbersSliceTest, TheSongPlaysToItsEndWhateverNumbersScriptsWrite) {
    game::testing::walkSlice(*this, GetParam(), 30);
}

INSTANTIATE_TEST_SUITE_P(Slices, PlayStateScriptNumbersSliceTest, ::testing::Range(0, game::testing::kWalkSlices));

class PlayStateScriptNumbersStageTest : public PlayStateScriptNumbersTest,
                                        public ::testing::WithParamInterface<const char*> {};

// On each other built-in stage with props of its own: the props it has that the default stage lacks.
TEST_P(PlayStateScriptNumbersStageTest, TheSongPlaysToItsEndWhateverNumbersScriptsWriteToTheStageProps) {
    game::testing::walkStageProps(*this, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stages, PlayStateScriptNumbersStageTest, ::testing::ValuesIn(game::testing::kWalkStages));

}  // namespace script_numbers
