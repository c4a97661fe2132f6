// A mod that ships named pipes where the game reads its files: every reader refuses what is not a
// regular file before it reads, so no pipe holds the game. Each row puts a pipe (with no writer: a
// blocking open or read of it would wait for ever) where one kind of file belongs and loads that
// kind through the game's own loader.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/text/Font.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Trace.h"
#include "source/characters/Character.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/ShaderSources.h"
#include "source/data/Song.h"
#include "source/data/StageData.h"
#include "source/data/WeekData.h"
#include "source/play/DialogueBoxOrvix.h"
#include "source/play/Note.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

extern "C" {
#include <lua.h>
}
#include "tests/source/PlayState_support.h"

namespace game::testing {

// A broken guard would hang on a pipe: the process then ends, failing the suite instead of
// holding it.
struct PipeHangGuard {
    // SIGALRM is left at its default action, which ends the whole process after 300 seconds, even
    // one stuck in a blocking open.
    PipeHangGuard() { ::alarm(300); }
    // Cancels the pending alarm; otherwise it would strike a later test running in the same
    // process.
    ~PipeHangGuard() { ::alarm(0); }
};

// Adds to the play state fixture a way to make pipes, a record of the alerts Lua loading shows,
// and a time limit on the whole test.
class ModPipesTest : public PlayStateTest {
protected:
    void SetUp() override {
        PlayStateTest::SetUp();
        // Must come before any pipe or file is made, as the paths in this test are relative to the
        // working folder.
        inOwnFolder();
        previousAlert_ = TavrinLua::showAlert;
        // The replacement captures this fixture, so it may not outlive it: TearDown puts the saved
        // handler back. Only the message is kept, the second argument is dropped.
        TavrinLua::showAlert = [this](const std::string& message, const std::string&) { alerts.push_back(message); };
    }
    void TearDown() override {
        TavrinLua::showAlert = previousAlert_;
        PlayStateTest::TearDown();
    }
    // A pipe at `path` (folders made as needed).
    static void pipe(const std::string& path) {
        // A bare name such as "modsList.txt" has no parent folder to create.
        if (std::filesystem::path(path).has_parent_path())
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // mkfifo fails when the path already exists, so a file left by an earlier row is reported
        // here. The mode lets the owner read, so permissions are not what turns a reader away. A
        // failed ASSERT leaves only this function, not the test that called it.
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
    }

    // Alert messages in the order shown. Rows share the list, so a row that needs it empty clears
    // it first.
    std::vector<std::string> alerts;
    // As a member it is built before SetUp and destroyed after TearDown, so the time limit covers
    // both as well as the test body.
    PipeHangGuard hangGuard;

private:
    std::function<void(const std::string&, const std::string&)> previousAlert_;
};

// Each row's load returns true for failure: either something was read, or the refusal did not
// leave the sign the row looks for.
TEST_F(ModPipesTest, EveryReaderRefusesAPipeShippedAsAFile) {
    const std::string png = (fixture / "assets/images/NOTE_assets.png").string();
    struct Case {
        const char* kind;
        // Made just before load runs and removed right after it.
        std::vector<std::string> pipes;
        // Loads the kind; true when something was read from the pipe (it never should be).
        std::function<bool()> load;
    };
    // Rows run in this order in one folder. Pipes are removed between rows, but files a load
    // writes, such as reader.lua, stay for the rows after it.
    const Case cases[] = {
        {"character file",
         {"mods/characters/piped.json"},
         [] {
             // The default's file is read in its place, after a line that says why.
             rt::TraceCapture trace;
             // The object itself proves nothing, since a refused file still gives a character; the
             // evidence is in the trace.
             rt::make<Character>(0, 0, "piped");
             for (const std::string& line : trace.lines())
                 if (line.find("piped.json: not a regular file") != std::string::npos) return false;
             return true;
         }},
        {"sheet frames",
         {"mods/images/pipedsheet.xml"},
         [&] {
             // A real picture beside the pipe, so that the frames file is what the load depends
             // on.
             std::filesystem::copy_file(png, "mods/images/pipedsheet.png");
             auto frames = Paths::getSparrowAtlas("pipedsheet");
             return frames && !frames->frames.empty();
         }},
        {"packer frames",
         {"mods/images/pipedpacker.txt"},
         [&] {
             std::filesystem::copy_file(png, "mods/images/pipedpacker.png");
             auto frames = Paths::getPackerAtlas("pipedpacker");
             return frames && !frames->frames.empty();
         }},
        {"image", {"mods/images/pipedimage.png"}, [] { return Paths::image("pipedimage") != nullptr; }},
        {"note skin",
         {"mods/images/pipedskin.png", "mods/images/pipedskin.xml"},
         [] {
             auto note = rt::make<Note>(0, 0);
             auto before = note->frames;
             // Frames are compared by reference with those the note had before: a refused skin
             // leaves the same object in place.
             note->set_texture(std::string("pipedskin"));
             return note->frames != before;  // the skin's sheet took the place of the default
         }},
        {"pack.json",
         {"mods/PipedMod/pack.json"},
         [] {
             // Lists the mod as enabled, so that its pack.json is what decides whether it counts
             // as global.
             rt::Files::writeText("modsList.txt", "PipedMod|1");
             bool global = Paths::pushGlobalMods()->length() > 0;
             // The next row makes a pipe of this very name, which mkfifo would refuse if the file
             // were still there.
             rt::Files::deleteFile("modsList.txt");
             return global;
         }},
        {"modsList.txt",
         {"modsList.txt"},
         [] {
             std::filesystem::create_directories("mods/ListedMod");
             WeekData::reloadWeekFiles(true);
             // Two readers of the list are checked: the one behind the global mods and the plain
             // text reader.
             return Paths::pushGlobalMods()->length() > 0 || !CoolUtil::coolTextFile("modsList.txt").empty();
         }},
        {"song audio", {"mods/songs/piped/Inst.ogg"}, [] { return Paths::inst("piped") != nullptr; }},
        {"chart",
         {"mods/data/piped/piped.json"},
         [] {
             try {
                 // A null chart and a thrown rt::Exception both count as a refusal.
                 return !Song::loadFromJson("piped", "piped").isNull();
             } catch (const rt::Exception&) {
                 return false;
             }
         }},
        {"stage file",
         {"mods/stages/piped.json"},
         [] {
             rt::Value stage = StageData::getStageFile("piped");
             return !stage.isNull();
         }},
        {"week file",
         {"mods/weeks/piped.json"},
         [] {
             WeekData::reloadWeekFiles(true);
             return WeekData::weeksLoaded->exists(rt::Value("piped"));
         }},
        {"shader",
         {"mods/shaders/piped.frag", "mods/shaders/piped.vert"},
         [] {
             rt::Value sources = ShaderSources::find("piped");
             return !sources.isNull();
         }},
        {"dialogue",
         {"mods/data/piped/dialogue.json"},
         [] {
             try {
                 return !DialogueBoxOrvix::parseDialogue("mods/data/piped/dialogue.json").isNull();
             } catch (const rt::Exception&) {
                 return false;
             }
         }},
        {"font", {"mods/fonts/piped.ttf"}, [] { return text::Font::fromFile("mods/fonts/piped.ttf") != nullptr; }},
        {"Lua script",
         {"mods/scripts/piped.lua"},
         [this] {
             auto session = rt::make<ScriptSession>(nullptr);
             auto script = session->addScript("mods/scripts/piped.lua");
             // Taken before end(), so the answer does not depend on what ending the session does
             // to the script.
             bool loaded = script->lua != nullptr;
             session->end();
             // Not loading is not enough: the last alert must also give the reason. A silent
             // refusal returns true and fails the row.
             return loaded || alerts.empty() || alerts.back().find("not a regular file") == std::string::npos;
         }},
        {"files a Lua script names",
         {"mods/piped.txt"},
         [this] {
             // The script tries four ways to read the pipe and leaves each outcome in a global.
             // fromOpen becomes false only if io.open returns nil with the expected message; for
             // io.lines and dofile, pcall gives false when they raise an error.
             rt::Files::writeText("mods/scripts/reader.lua",
                                  "function onCreate()\n"
                                  "  local f, message = io.open('mods/piped.txt')\n"
                                  "  fromOpen = f ~= nil or not message:find('not a regular file')\n"
                                  "  fromText = getTextFromFile('piped.txt') ~= nil\n"
                                  "  fromLines = pcall(io.lines, 'mods/piped.txt')\n"
                                  "  fromDofile = pcall(dofile, 'mods/piped.txt')\n"
                                  "end\n");
             auto session = rt::make<ScriptSession>(nullptr);
             auto script = session->addScript("mods/scripts/reader.lua");
             // Starts as true when the reader script itself did not load, so the row cannot pass
             // without having tried anything.
             bool read = !script->lua;
             for (const char* name : {"fromOpen", "fromText", "fromLines", "fromDofile"}) {
                 lua_State* L = script->lua;
                 if (!L) break;
                 lua_getglobal(L, name);
                 read = read || lua_toboolean(L, -1);
                 // Takes the global off again, so the Lua stack is as deep after each name as
                 // before.
                 lua_pop(L, 1);
             }
             session->end();
             return read;
         }},
        {"files an expression script names",
         {"mods/pipedtext.txt"},
         [] {
             rt::Files::writeText("mods/scripts/expression.lua",
                                  "function onCreate()\n"
                                  "  runScriptCode(\"setVar('t', Paths.getTextFromFile('pipedtext.txt'));\")\n"
                                  "end\n");
             auto session = rt::make<ScriptSession>(nullptr);
             session->addScript("mods/scripts/expression.lua");
             // The script stores the text it got under "t"; a null there means nothing came back
             // from the pipe.
             bool read = !session->variables()->get(rt::Value("t")).isNull();
             session->end();
             return read;
         }},
        {"the play state's scripts",
         {"mods/scripts/zpiped.lua"},
         [this] {
             // A pipe is no script file: the play state passes it by.
             setChart({});
             // Earlier rows have left their alerts here, the Lua script row at least one; without
             // this the final check would count them.
             alerts.clear();
             PlayState& play = open();
             for (const auto& script : play.scriptSession->luaArray)
                 if (script->scriptName.find("zpiped") != std::string::npos) return true;
             // The pipe must be passed over without an alert, unlike in the Lua script row, where
             // the script is asked for by name and an alert is required.
             return !alerts.empty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (const std::string& path : c.pipes) pipe(path);
        // EXPECT rather than ASSERT, so a failing row still has its pipes removed and the
        // remaining rows run.
        EXPECT_FALSE(c.load());
        for (const std::string& path : c.pipes) {
            // The load must have left the pipe itself alone, neither deleting it nor putting a
            // regular file in its place.
            EXPECT_EQ(std::filesystem::status(path).type(), std::filesystem::file_type::fifo) << path;
            std::filesystem::remove(path);
        }
    }
}

}  // namespace game::testing
