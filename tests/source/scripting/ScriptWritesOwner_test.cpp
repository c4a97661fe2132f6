// What a script writes is checked by the owner of the state it writes, whatever the route: every
// property setter reached by name ("set_x") refuses what a write of its field refuses, and the song
// a script reaches (PlayState.SONG, its sections, notes and events) takes only what the chart reader
// takes from a file. One song is opened, every route is walked on it, and then the song restarts,
// is retried after a game over and is opened in the chart editor: the game goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "source/editors/ChartingState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/scripting/DebugLuaText.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace game::testing {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class ScriptWritesOwnerTest : public LuaPlayTest {
protected:
    // The newest debug line of the running state, "" when there is none.
    std::string newestLine() const {
        PlayState* play = dynamic_cast<PlayState*>(px::PxG::get_state());
        if (!play || !play->luaDebugGroup) return "";
        for (const rt::Value& member : play->luaDebugGroup->members->items)
            if (auto* line = member.as<DebugLuaText>()) return line->text;
        return "";
    }
    static std::string songText() { return rt::Json::stringify(PlayStateAccess::SONG); }

    // One object of every class reached from the play state through its fields, two steps deep.
    std::vector<rt::Value> subjects() const {
        std::vector<rt::Value> found{rt::Value(state.get())};
        std::set<const rt::ClassInfo*> classes{state->classInfo()};
        for (size_t depth = 0, from = 0; depth < 2; ++depth) {
            const size_t end = found.size();
            for (; from < end; ++from) {
                const rt::Value holder = found[from];
                for (const std::string& name : holder.object()->classInfo()->fieldNames()) {
                    rt::Value v = read(holder, name);
                    rt::Object* o = v.instance();
                    if (o && o->classInfo() && classes.insert(o->classInfo()).second) found.push_back(v);
                }
            }
        }
        return found;
    }

    // A field as a script reads it, null where the read raises (a field that refuses to be read).
    static rt::Value read(const rt::Value& target, const std::string& name) {
        try {
            return rt::getField(target, name, rt::NullMode::Lenient);
        } catch (const rt::Exception&) {
            return rt::Value();
        }
    }
    // Calls `method` of `target` with `v`; true when the call raised.
    static bool refused(const rt::Value& target, const std::string& method, const rt::Value& v) {
        try {
            rt::Value args[] = {v};
            rt::callMethod(target, method, rt::Args(args, 1));
            return false;
        } catch (const rt::Exception&) {
            return true;
        }
    }
    static bool fieldRefused(const rt::Value& target, const std::string& field, const rt::Value& v) {
        try {
            rt::setField(target, field, v);
            return false;
        } catch (const rt::Exception&) {
            return true;
        }
    }
    static bool same(const rt::Value& a, const rt::Value& b) {
        return a.isNumber() && b.isNumber() ? a.asFloat() == b.asFloat() : a.toString() == b.toString();
    }
};

TEST_F(ScriptWritesOwnerTest, SettersByNameAndWritesIntoTheSongAreTheOwnersToCheck) {
    start({{1000, 0}, {2000, 1}});
    lua("luaDebugMode = true");

    // ---- every registered set_ accessor of the objects a script reaches, and of the classes'
    // statics: NaN and the infinities refused as the field refuses them, the field as it was; a
    // text, null, a huge number and an object of another class refused whenever the field write
    // refuses it (what either takes is put back).
    const rt::Value refusedNumbers[] = {rt::Value(kNaN), rt::Value(kInf), rt::Value(-kInf)};
    const rt::Value otherValues[] = {rt::Value("x"), rt::Value(), rt::Value(1e308), rt::Value(rt::make<rt::Array>())};
    std::set<std::string> walked;
    for (const rt::Value& subject : subjects()) {
        const rt::ClassInfo& cls = *subject.object()->classInfo();
        for (const std::string& method : cls.methodNames()) {
            if (method.rfind("set_", 0) != 0 || method.size() <= 4) continue;
            const std::string field = method.substr(4);
            const rt::FieldInfo* f = cls.findField(field);
            if (!f || !f->get || !f->set) continue;
            const rt::Value before = read(subject, field);
            if (!before.isNumber()) continue;
            SCOPED_TRACE(cls.name() + "." + method);
            walked.insert(cls.name() + "." + method);
            for (const rt::Value& v : refusedNumbers) {
                EXPECT_TRUE(refused(subject, method, v)) << v.toString();
                EXPECT_TRUE(same(read(subject, field), before)) << v.toString();
            }
            for (const rt::Value& v : otherValues) {
                const bool byField = fieldRefused(subject, field, v);
                fieldRefused(subject, field, before);
                const bool byAccessor = refused(subject, method, v);
                fieldRefused(subject, field, before);
                if (byField) {
                    EXPECT_TRUE(byAccessor) << v.toString();
                }
            }
        }
    }
    for (const rt::ClassInfo* cls : rt::ClassInfo::all()) {
        for (const std::string& name : cls->staticNames()) {
            if (name.rfind("set_", 0) != 0 || name.size() <= 4) continue;
            const rt::StaticInfo* s = cls->findStatic(name.substr(4));
            if (!s || !s->get || !s->get().isNumber()) continue;
            SCOPED_TRACE(cls->name() + "." + name);
            walked.insert(cls->name() + "." + name);
            const rt::Value before = s->get();
            for (const rt::Value& v : refusedNumbers) {
                EXPECT_TRUE(refused(rt::Value::ofClass(cls), name, v)) << v.toString();
                EXPECT_TRUE(same(s->get(), before));
            }
        }
    }
    // The accessors of the issue among them, on whichever class reached them first.
    for (const char* known : {".set_zoom", ".set_x", ".set_alpha", "PlayState.set_songSpeed", ".set_updateFramerate"}) {
        bool found = false;
        for (const std::string& name : walked) found = found || name.ends_with(known);
        EXPECT_TRUE(found) << known;
    }
    harness->frame(16);

    // ---- the song, through every route a script has: Lua's class write and path write (through
    // a value the expression scripts keep), expression code by field or index, the runtime's
    // reflection, and the whole song replaced.
    ASSERT_EQ(lua("runScriptCode('setVar(\"song\", PlayState.SONG);') return 1"), "1");
    const std::string song = songText();
    struct Write {
        const char* path;   // below PlayState.SONG
        const char* lua;    // the value as Lua code
        const char* code;   // as expression code
        rt::Value value;    // as the reflection writes it
        const char* shown;  // what the red line says
    };
    const rt::Value hugeNote(rt::newArray({rt::Value(1e308), rt::Value(0), rt::Value(0)}));
    const Write writes[] = {
        {"bpm", "0/0", "(0/0)", rt::Value(kNaN), "cannot be NaN"},
        {"bpm", "math.huge", "(1/0)", rt::Value(kInf), "cannot be Infinity"},
        {"bpm", "-math.huge", "(-1/0)", rt::Value(-kInf), "cannot be -Infinity"},
        {"bpm", "1e308", "1e308", rt::Value(1e308), "must be a number from 1 to 10000, not 1e+308"},
        {"bpm", "'x'", "'x'", rt::Value("x"), "must be a number from 1 to 10000, not \"x\""},
        {"bpm", "0", "0", rt::Value(0), "must be a number from 1 to 10000, not 0"},
        {"bpm", "nil", "null", rt::Value(), "must be a number from 1 to 10000, not null"},
        {"speed", "0/0", "(0/0)", rt::Value(kNaN), "cannot be NaN"},
        {"speed", "0", "0", rt::Value(0), "scroll speed (\"speed\") must be a finite number from 0.01, not 0"},
        {"notes", "5", "5", rt::Value(5), "the chart has no \"notes\" list"},
        {"notes[0]", "'x'", "'x'", rt::Value("x"), "section 0 is not an object"},
        {"notes[0].sectionNotes", "5", "5", rt::Value(5), "section 0 has no \"sectionNotes\" list"},
        {"notes[0].sectionBeats", "0/0", "(0/0)", rt::Value(kNaN), "cannot be NaN"},
        {"notes[0].sectionNotes[0]", "{1e308, 0, 0}", "[1e308, 0, 0]", hugeNote,
         "a note of section 0 lies at 1e+308 ms"},
        {"notes[0].sectionNotes[0][0]", "-1e308", "-1e308", rt::Value(-1e308), "a note of section 0 lies at -1e+308"},
        {"notes[0].sectionNotes[0][2]", "1e10", "1e10", rt::Value(1e10), "a hold of section 0 ends at"},
        {"events", "{{1e308, {{'x', '', ''}}}}", "[[1e308, [['x', '', '']]]]",
         rt::Value(rt::newArray({rt::Value(rt::newArray({rt::Value(1e308), rt::Value(rt::newArray())}))})),
         "an event lies at 1e+308 ms"},
    };
    const rt::Value playState = rt::resolveClass("PlayState");
    for (const Write& w : writes) {
        const std::string path = w.path;
        struct Route {
            const char* name;
            std::string code;  // a Lua snippet; empty for the reflection
            const char* answer;
        } routes[] = {
            {"setPropertyFromClass", "return setPropertyFromClass('PlayState', 'SONG." + path + "', " + w.lua + ")",
             "false"},
            {"setProperty through a kept value", "return setProperty('song." + path + "', " + w.lua + ")", "false"},
            {"expression code", "runScriptCode(\"PlayState.SONG." + path + " = " + w.code + ";\") return 1", "1"},
            {"expression code, the whole song (a copy)",
             "runScriptCode(\"var s = getVar('copy'); s." + path + " = " + w.code + "; PlayState.SONG = s;\") return 1",
             "1"},
            {"reflection", "", ""},
        };
        for (const Route& r : routes) {
            SCOPED_TRACE(std::string(r.name) + ": SONG." + path + " = " + w.lua);
            state->variables->set(rt::Value("copy"), rt::Json::parse(song));
            if (r.code.empty()) {
                EXPECT_THROW(rt::setPath(playState, "SONG." + path, w.value), rt::Exception);
            } else {
                EXPECT_EQ(lua(r.code), r.answer);
                EXPECT_NE(newestLine().find(w.shown), std::string::npos) << newestLine();
            }
            EXPECT_EQ(songText(), song);
        }
    }
    // What the reader takes is taken, by every route.
    for (const char* write : {"setPropertyFromClass('PlayState', 'SONG.bpm', 150)", "setProperty('song.bpm', 150)",
                              "runScriptCode('PlayState.SONG.bpm = 150;')"}) {
        SCOPED_TRACE(write);
        lua(write);
        EXPECT_EQ(rt::getPath(PlayStateAccess::SONG, "bpm").asFloat(), 150);
        PlayStateAccess::SONG.record()->set("bpm", rt::Value(120));
    }
    EXPECT_EQ(songText(), song);

    // ---- the song restarts: the same song, playing.
    const PlayState* first = state.get();
    EXPECT_EQ(lua("return restartSong(true)"), "true");
    harness->frame(16);
    auto* restarted = dynamic_cast<PlayState*>(px::PxG::get_state());
    ASSERT_NE(restarted, nullptr);
    EXPECT_NE(restarted, first);
    EXPECT_EQ(Conductor::bpm, 120);
    EXPECT_EQ(songText(), song);

    // A route the write check does not see (a list's own methods) reaches the song; the next
    // opening refuses the song with a red line and plays an empty chart: the game goes on.
    for (const auto& script : restarted->luaArray())
        if (script->scriptName == "mods/scripts/cases.lua") cases = dynamic_cast<TavrinLua*>(script.get());
    lua("runScriptCode('PlayState.SONG.notes[0].sectionNotes.push([1e308, 0, 0]);')");
    EXPECT_EQ(lua("return restartSong(true)"), "true");
    harness->frame(16);
    auto* fallback = dynamic_cast<PlayState*>(px::PxG::get_state());
    ASSERT_NE(fallback, nullptr);
    EXPECT_NE(fallback, restarted);
    EXPECT_NE(newestLine().find("The song cannot be played: Chart refused: a note of section 0 lies at 1e+308 ms"),
              std::string::npos)
        << newestLine();
    harness->frame(16);

    // ---- a game over and a retry.
    fallback->health = 0;
    ASSERT_GE(harness->frameUntil([&] { return fallback->isDead && fallback->subState; }, 16, 200), 0);
    for (int i = 0; i < 2; ++i) {
        harness->key(true, 13);
        harness->frame(16);
        harness->key(false, 13);
    }
    ASSERT_GE(harness->frameUntil([&] { return px::PxG::get_state() != fallback; }, 16, 400), 0);
    auto* retried = dynamic_cast<PlayState*>(px::PxG::get_state());
    ASSERT_NE(retried, nullptr);
    harness->frame(16);

    // ---- the chart editor, over a song a hand in C++ broke: it opens on an empty chart.
    PlayStateAccess::SONG.record()->set("bpm", rt::Value(1e308));
    retried->openChartEditor();
    ASSERT_GE(harness->frameUntil([&] { return px::PxG::get_state() != retried; }, 16, 200), 0);
    EXPECT_NE(dynamic_cast<ChartingState*>(px::PxG::get_state()), nullptr);
    harness->frame(16);
    EXPECT_TRUE(Conductor::isUsableBpm(rt::getPath(PlayStateAccess::SONG, "bpm").asFloat()));
}

// A script that changes every note of a long chart (a mirror mode) pays each write its own size:
// the song checks a write where it lands and counts its notes as writes change them, so the
// bound on notes and hold pieces holds both ways, a container that left the song is the script's
// own again, and what a script nests into the song is measured from where it lands.
TEST_F(ScriptWritesOwnerTest, EachWriteIsCheckedWhereItLandsInTheSong) {
    std::vector<ChartNote> notes;
    for (int i = 0; i < 4000; ++i) notes.push_back({1000.0 + i * 10, i % 4});
    start(notes);
    lua("luaDebugMode = true");
    auto code = [&](const std::string& text) { return lua("runScriptCode(\"" + text + "\") return 1"); };
    auto note = [](int i) {
        return rt::getPath(PlayStateAccess::SONG, "notes[0].sectionNotes[" + std::to_string(i) + "]");
    };

    ASSERT_EQ(code("for (s in PlayState.SONG.notes) for (n in s.sectionNotes) { n[1] = 3 - n[1]; n[2] = 100; }"), "1");
    for (int i = 0; i < 4000; ++i) {
        ASSERT_EQ(rt::getPath(note(i), "[1]").asFloat(), 3 - i % 4) << i;
        ASSERT_EQ(rt::getPath(note(i), "[2]").asFloat(), 100) << i;
    }

    // At 200 beats a minute a hold of 3,800,000 ms is 50,667 pieces: one fits, a second does not,
    // and once the first is gone it does.
    code("PlayState.SONG.bpm = 200;");
    ASSERT_EQ(rt::getPath(PlayStateAccess::SONG, "bpm").asFloat(), 200);
    code("PlayState.SONG.notes[0].sectionNotes[0][2] = 3800000;");
    EXPECT_EQ(rt::getPath(note(0), "[2]").asFloat(), 3800000);
    code("PlayState.SONG.notes[0].sectionNotes[1][2] = 3800000;");
    EXPECT_NE(newestLine().find("pass the bound of 100000"), std::string::npos) << newestLine();
    EXPECT_EQ(rt::getPath(note(1), "[2]").asFloat(), 100);
    code("PlayState.SONG.notes[0].sectionNotes[0][2] = 0;");
    code("PlayState.SONG.notes[0].sectionNotes[1][2] = 3800000;");
    EXPECT_EQ(rt::getPath(note(1), "[2]").asFloat(), 3800000);
    // A whole note written in place of one, and a new one past the end, are counted too.
    code("PlayState.SONG.notes[0].sectionNotes[2] = [1020, 0, 3800000];");
    EXPECT_NE(newestLine().find("pass the bound of 100000"), std::string::npos) << newestLine();
    code("PlayState.SONG.notes[0].sectionNotes[1] = [1010, 0, 0];");
    code("PlayState.SONG.notes[0].sectionNotes[4000] = [50000, 1, 3800000];");
    EXPECT_EQ(rt::getPath(note(4000), "[2]").asFloat(), 3800000);
    const std::string song = songText();

    // Nesting written one level at a time stops where a chart file's nesting stops.
    code("var r = PlayState.SONG; for (i in 0...1000) { var n = {}; r.deep = n; r = n; }");
    EXPECT_NE(newestLine().find("nests deeper than a chart may"), std::string::npos) << newestLine();
    int depth = 0;
    for (rt::Value r = PlayStateAccess::SONG; r.isRecord(); r = rt::getField(r, "deep", rt::NullMode::Lenient)) ++depth;
    EXPECT_LE(depth, rt::Json::kMaxDepth);
    PlayStateAccess::SONG.record()->remove("deep");
    EXPECT_EQ(songText(), song);

    // A list the song no longer holds takes what the script writes.
    code("var t = [1]; PlayState.SONG.extra = t; PlayState.SONG.extra = null; t[0] = (0/0); setVar('left', t.length);");
    EXPECT_EQ(state->variables->get(rt::Value("left")), rt::Value(1));

    // One section in two places (counted twice, as the play state would load it): each write is
    // checked against the whole song.
    code("PlayState.SONG.notes[0].sectionNotes[4000][2] = 0;");
    code("PlayState.SONG.notes[1] = PlayState.SONG.notes[0];");
    ASSERT_EQ(rt::getPath(PlayStateAccess::SONG, "notes").array()->length(), 2) << newestLine();
    code("PlayState.SONG.notes[1].sectionNotes[0][0] = 1e308;");
    EXPECT_NE(newestLine().find("a note of section 0 lies at 1e+308"), std::string::npos) << newestLine();
    EXPECT_EQ(rt::getPath(note(0), "[0]").asFloat(), 1000);
}

}  // namespace

}  // namespace game::testing
