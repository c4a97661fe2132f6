// A hostile mod's scripts against the game's folders: every route by which a script names a file
// (the Lua io functions, dofile and loadfile, the file callbacks, the classes expression scripts
// reach by name) through links that lead out of mods/, names outside mods/ and assets/, and writes
// that would fill the disk. Each table runs its rows as mod scripts in a real script session.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/assets/Assets.h"
#include "runtime/Files.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/ScriptFiles.h"
#include "source/startup/ManifestResources.h"
#include "tests/source/PlayState_support.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::testing::LuaScriptTest;

namespace {

namespace fs = std::filesystem;

// What the files outside hold: it must never reach a script.
const char* const kSecret = "the-secret-outside";

// Every file under `root`, as relative paths.
std::set<std::string> escapeFilesUnder(const fs::path& root) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != decltype(it)(); ++it)
        out.insert(it->path().lexically_relative(root).string());
    return out;
}

// Lua that runs `expression` as an expression script and gives its value (nil when it raised).
std::string expression(const std::string& code) {
    return "runScriptCode(\"removeVar('v'); setVar('v', " + code + ");\") return getProperty('v')";
}

}  // namespace

// A tree with files outside the roots (a secret, a script, a sound, a week and a dialogue file),
// a file of the game's assets, and links in mods/ that lead out: to a file not made yet outside,
// to one not made yet in assets/, to the outside folder (absolute and climbing) and to assets/.
class ScriptFileEscapeTest : public LuaScriptTest {
protected:
    void SetUp() override {
        LuaScriptTest::SetUp();
        assets::Assets::setFileRoots({"assets", "mods"});
        writeFile("outside/secret.txt", kSecret);
        writeFile("outside/evil.lua", "saveFile('escaped.txt', 'ran') return true");
        writeFile("outside/week.json", std::string(R"({"songs": [], "weekName": ")") + kSecret + "\"}");
        writeFile("outside/dialogue.json", std::string(R"({"dialogue": [{"text": ")") + kSecret + "\"}]}");
        game::testing::writeOgg(work + "/outside/sound.ogg", 0.1);
        writeFile("assets/data/base.txt", "base");
        writeFile("mods/inside.txt", "inside");
        game::testing::writeOgg(work + "/mods/sounds/ok.ogg", 0.1);
        fs::create_symlink(work + "/outside/created.txt", "mods/dangling");
        fs::create_symlink(work + "/assets/data/created.txt", "mods/intoassets");
        fs::create_directory_symlink(work + "/outside", "mods/middle");
        fs::create_directory_symlink("../outside", "mods/climb");
        fs::create_directory_symlink(work + "/assets/data", "mods/toassets");
        outsideBefore = escapeFilesUnder("outside");
    }
    // The loose-file guard holds the roots it resolved in this test's folder, which goes with the
    // test: the roots are put back as at start, so the next reader resolves them where it runs.
    void TearDown() override {
        LuaScriptTest::TearDown();
        assets::Assets::setFileRoots({"assets", "mods"});
    }

    // Runs `body` (Lua ending in `return <value>`) and tells whether it answered with something: a
    // value that is not nil, false or an empty table, without raising.
    bool answered(const std::string& body, const std::string& name) {
        auto script = run("ok, value = pcall(function()\n" + body +
                              "\nend)\n"
                              "answered = ok and value ~= nil and value ~= false and"
                              " not (type(value) == 'table' and next(value) == nil)",
                          name);
        return global(*script, "answered").asBool();
    }

    void expectNothingEscaped() {
        EXPECT_EQ(escapeFilesUnder("outside"), outsideBefore);
        EXPECT_EQ(rt::Files::readText("outside/secret.txt"), kSecret);
        EXPECT_EQ(escapeFilesUnder("assets"), (std::set<std::string>{"data", "data/base.txt"}));
        EXPECT_EQ(rt::Files::readText("assets/data/base.txt"), "base");
        EXPECT_FALSE(fs::exists("mods/escaped.txt"));
    }

    std::set<std::string> outsideBefore;
};

// A link in mods/ is inside only if it leads nowhere else, judged when the file is opened: reads
// find nothing through it, writes create nothing through it (not in assets/ either), deletes touch
// nothing through it. The same routes on files really inside work.
TEST_F(ScriptFileEscapeTest, LinksOutOfModsLeadNowhereOnAnyRoute) {
    struct Case {
        const char* route;
        std::string lua;
        bool allowed;
    };
    const Case cases[] = {
        {"io.open w, dangling link", "return io.open('mods/dangling', 'w')", false},
        {"io.open a, dangling link", "return io.open('mods/dangling', 'a')", false},
        {"io.open a+, dangling link into assets", "return io.open('mods/intoassets', 'a+')", false},
        {"io.open w+, link in a middle folder", "return io.open('mods/middle/created.txt', 'w+')", false},
        {"io.open w, link into assets", "return io.open('mods/toassets/base.txt', 'w')", false},
        {"io.open r+, link into assets", "return io.open('mods/toassets/base.txt', 'r+')", false},
        {"io.open r, link in a middle folder", "return io.open('mods/middle/secret.txt')", false},
        {"io.open r, climbing link", "return io.open('mods/climb/secret.txt')", false},
        {"io.output, dangling link", "return io.output('mods/dangling')", false},
        {"io.input, link in a middle folder", "return io.input('mods/middle/secret.txt')", false},
        {"io.lines, link in a middle folder", "return io.lines('mods/middle/secret.txt')", false},
        {"dofile", "return dofile('mods/middle/evil.lua')", false},
        {"loadfile", "return loadfile('mods/middle/evil.lua')", false},
        {"saveFile, dangling link", "return saveFile('dangling', 'x')", false},
        {"saveFile, link in a middle folder", "return saveFile('middle/created.txt', 'x')", false},
        {"saveFile, link into assets", "return saveFile('toassets/base.txt', 'x')", false},
        {"saveFile absolute, link into assets", "return saveFile('mods/toassets/created.txt', 'x', true)", false},
        {"deleteFile, link in a middle folder", "return deleteFile('middle/secret.txt')", false},
        {"deleteFile, link into assets", "return deleteFile('toassets/base.txt')", false},
        {"getTextFromFile", "return getTextFromFile('middle/secret.txt')", false},
        {"checkFileExists, mod lookup", "return checkFileExists('middle/secret.txt')", false},
        {"checkFileExists, direct path", "return checkFileExists('mods/middle/secret.txt', true)", false},
        {"directoryFileList", "return directoryFileList('mods/middle')", false},
        {"addLuaScript", "addLuaScript('middle/evil') return isRunning('middle/evil')", false},
        {"Sound.fromFile",
         "addScriptLibrary('Sound', 'openfl.media') " + expression("Sound.fromFile('mods/middle/sound.ogg') != null"),
         false},
        {"Paths.getTextFromFile", expression("Paths.getTextFromFile('middle/secret.txt')"), false},
        {"CoolUtil.coolTextFile",
         "addScriptLibrary('CoolUtil') " + expression("CoolUtil.coolTextFile('mods/middle/secret.txt')"), false},
        {"WeekData.getWeekFile",
         "addScriptLibrary('WeekData') " + expression("WeekData.getWeekFile('mods/middle/week.json')"), false},
        // The same routes on what really lies inside.
        {"io.open w, inside", "local f = io.open('mods/made.txt', 'w') return f and f:write('m') and f:close()", true},
        {"io.lines, assets", "return io.lines('assets/data/base.txt')()", true},
        {"saveFile, inside", "return saveFile('made2.txt', 'x')", true},
        {"getTextFromFile, inside", "return getTextFromFile('inside.txt')", true},
        {"directoryFileList, inside", "return directoryFileList('mods/sounds')", true},
        {"Sound.fromFile, inside",
         "addScriptLibrary('Sound', 'openfl.media') " + expression("Sound.fromFile('mods/sounds/ok.ogg') != null"),
         true},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        EXPECT_EQ(answered(c.lua, "links" + std::to_string(row++)), c.allowed);
    }
    expectNothingEscaped();
    EXPECT_EQ(rt::Files::readText("mods/made.txt"), "m");
    // The links themselves are still there: nothing deleted the link or what it points to.
    for (const char* link : {"mods/dangling", "mods/intoassets", "mods/middle", "mods/toassets"})
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_TRUE(shown("io.open: 'mods/dangling' refused: scripts write and delete only under mods/"));
    EXPECT_TRUE(shown("directoryFileList: 'mods/middle' refused: scripts read only under mods/ and assets/"));
}

// A file in mods/ with a second hard link (an archive can carry one) may be any file of the disk:
// no route reads it, as none writes it, and the game does not run it as a script. A hard link in
// the game's own assets/ reads as any file there.
TEST_F(ScriptFileEscapeTest, HardLinksInModsAreReadByNoRoute) {
    fs::create_hard_link("outside/secret.txt", "mods/hard.txt");
    fs::create_hard_link("outside/evil.lua", "mods/hard.lua");
    fs::create_hard_link("outside/week.json", "mods/hardweek.json");
    fs::create_hard_link("outside/dialogue.json", "mods/harddialogue.json");
    fs::create_hard_link("outside/sound.ogg", "mods/sounds/hard.ogg");
    fs::create_hard_link("assets/data/base.txt", "assets/data/twin.txt");
    const std::string libraries =
        "addScriptLibrary('Sound', 'openfl.media') addScriptLibrary('CoolUtil') addScriptLibrary('WeekData') "
        "addScriptLibrary('DialogueBoxOrvix') ";
    struct Case {
        const char* route;
        std::string lua;
        bool allowed;
    };
    const Case cases[] = {
        {"io.open r", "return io.open('mods/hard.txt')", false},
        {"io.open r+", "return io.open('mods/hard.txt', 'r+')", false},
        {"io.lines", "return io.lines('mods/hard.txt')", false},
        {"io.input", "return io.input('mods/hard.txt')", false},
        {"dofile", "return dofile('mods/hard.lua')", false},
        {"loadfile", "return loadfile('mods/hard.lua')", false},
        {"getTextFromFile", "return getTextFromFile('hard.txt')", false},
        {"getTextFromFile, direct path", "return getTextFromFile('mods/hard.txt', true)", false},
        {"addLuaScript", "addLuaScript('hard') return isRunning('hard')", false},
        {"Paths.getTextFromFile", expression("Paths.getTextFromFile('hard.txt')"), false},
        {"CoolUtil.coolTextFile", expression("CoolUtil.coolTextFile('mods/hard.txt')"), false},
        {"WeekData.getWeekFile", expression("WeekData.getWeekFile('mods/hardweek.json')"), false},
        {"DialogueBoxOrvix.parseDialogue", expression("DialogueBoxOrvix.parseDialogue('mods/harddialogue.json')"),
         false},
        {"Sound.fromFile", expression("Sound.fromFile('mods/sounds/hard.ogg') != null"), false},
        // A plain file beside them, and the game's own tree.
        {"io.open r, a plain file", "return io.open('mods/inside.txt')", true},
        {"io.lines, a hard link in assets", "return io.lines('assets/data/twin.txt')()", true},
        {"getTextFromFile, a hard link in assets", "return getTextFromFile('data/twin.txt')", true},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        EXPECT_EQ(answered(libraries + c.lua, "hard" + std::to_string(row++)), c.allowed);
    }
    // The game's own loading of a script refuses it the same way.
    rt::Ref<game::TavrinLua> loaded = session->addScript("mods/hard.lua");
    EXPECT_TRUE(!loaded || !loaded->lua);
    // The red line says why: the file lies in mods/, but it has a second name.
    for (const char* line : {"io.open: 'mods/hard.txt'", "io.lines: 'mods/hard.txt'", "dofile: 'mods/hard.lua'",
                             "getTextFromFile: 'hard.txt'", "lua script: 'mods/hard.lua'"}) {
        EXPECT_TRUE(
            shown(std::string(line) + " refused: the file has a second hard link, which may lie anywhere on the disk"))
            << line;
        EXPECT_FALSE(shown(std::string(line) + " refused: scripts read only under mods/ and assets/")) << line;
    }
    for (const std::string& line : state->debugLines) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    fs::remove("assets/data/twin.txt");
    expectNothingEscaped();
}

// A name that ends in "/" or "/." names a folder, as for the system: on a file it answers "Not a
// directory" on every route that opens a file, and a write makes nothing.
TEST_F(ScriptFileEscapeTest, NamesEndingAtAFolderAreNoFiles) {
    struct Case {
        const char* lua;     // gives the value compared, as text
        const char* result;  // what it must hold
    };
    const Case cases[] = {
        {"return select(2, io.open('mods/inside.txt/'))", "mods/inside.txt/: Not a directory"},
        {"return select(2, io.open('mods/inside.txt/.'))", "mods/inside.txt/.: Not a directory"},
        {"return select(2, io.open('mods/inside.txt/', 'a'))", "mods/inside.txt/: Not a directory"},
        {"return select(2, io.open('mods/new.txt/', 'w'))", "mods/new.txt/: Is a directory"},
        {"return select(2, pcall(io.lines, 'mods/inside.txt/'))", "mods/inside.txt/: Not a directory"},
        {"return select(2, loadfile('assets/data/base.txt/.'))", "cannot open assets/data/base.txt/."},
        {"return io.open('mods/inside.txt'):read('*a')", "inside"},
    };
    std::string code = "results = {}\n";
    for (const Case& c : cases)
        code += "results[#results + 1] = tostring((function() " + std::string(c.lua) + " end)())\n";
    auto script = run(code, "folders");
    rt::Value results = global(*script, "results");
    ASSERT_NE(results.array(), nullptr) << "the script stopped early";
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i)
        EXPECT_NE(results.array()->get(i).toString().find(cases[i].result), std::string::npos)
            << cases[i].lua << ": " << results.array()->get(i).toString();
    EXPECT_FALSE(fs::exists("mods/new.txt"));
    EXPECT_EQ(rt::Files::readText("mods/inside.txt"), "inside");
}

// Every class an expression script reaches by name that opens a file by a name it is given keeps to
// the scripts' folders: names outside mods/ and assets/ read as files that cannot be opened, and
// the folder manifests come from cannot be moved, from an expression script or from Lua.
TEST_F(ScriptFileEscapeTest, ClassesReachedByNameOpenFilesOnlyInsideTheFolders) {
    const std::string out = work + "/outside/";
    const std::string libraries =
        "addScriptLibrary('Sound', 'openfl.media') addScriptLibrary('CoolUtil') addScriptLibrary('WeekData') "
        "addScriptLibrary('DialogueBoxOrvix') addScriptLibrary('ManifestResources') ";
    struct Case {
        const char* member;
        std::string lua;
        bool allowed;
    };
    const Case cases[] = {
        {"Sound.fromFile, absolute", expression("Sound.fromFile('" + out + "sound.ogg') != null"), false},
        {"Sound.fromFile, working folder", expression("Sound.fromFile('outside/sound.ogg') != null"), false},
        {"Sound.fromFile, climbing", expression("Sound.fromFile('mods/../outside/sound.ogg') != null"), false},
        {"Paths.getTextFromFile, climbing", expression("Paths.getTextFromFile('../outside/secret.txt')"), false},
        {"CoolUtil.coolTextFile, absolute", expression("CoolUtil.coolTextFile('" + out + "secret.txt')"), false},
        {"WeekData.getWeekFile, absolute", expression("WeekData.getWeekFile('" + out + "week.json')"), false},
        {"WeekData.getWeekFile, working folder", expression("WeekData.getWeekFile('outside/week.json')"), false},
        {"DialogueBoxOrvix.parseDialogue, absolute",
         expression("DialogueBoxOrvix.parseDialogue('" + out + "dialogue.json')"), false},
        {"ManifestResources.init, a root outside",
         expression("ManifestResources.init({rootPath: '" + out + "'})") +
             " == nil and getPropertyFromClass('ManifestResources', 'rootPath') == '" + out + "'",
         false},
        {"ManifestResources.rootPath, written by an expression",
         "runScriptCode(\"ManifestResources.rootPath = '" + out +
             "';\") return getPropertyFromClass('ManifestResources', 'rootPath') == '" + out + "'",
         false},
        {"ManifestResources.rootPath, written from Lua",
         "setPropertyFromClass('ManifestResources', 'rootPath', '" + out +
             "') return getPropertyFromClass('ManifestResources', 'rootPath') == '" + out + "'",
         false},
        // Inside the folders the same members work.
        {"Sound.fromFile, mods", expression("Sound.fromFile('mods/sounds/ok.ogg') != null"), true},
        {"CoolUtil.coolTextFile, mods", expression("CoolUtil.coolTextFile('mods/inside.txt')"), true},
        {"Paths.getTextFromFile, assets", expression("Paths.getTextFromFile('data/base.txt')"), true},
    };
    const std::string rootBefore = game::ManifestResources::rootPath;
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(answered(libraries + c.lua, "classes" + std::to_string(row++)), c.allowed);
    }
    EXPECT_EQ(game::ManifestResources::rootPath, rootBefore);
    for (const std::string& line : state->debugLines) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    EXPECT_TRUE(shown("Could not load sound \"" + out + "sound.ogg\": file not found"));
    EXPECT_TRUE(shown("Path not allowed: " + out));
    expectNothingEscaped();
}

// What scripts' writes make the mods' folder hold is bounded, by file sizes after each write: one
// file at most 64 MiB, all the files one mod's scripts wrote 256 MiB, on every route that writes (a file's
// write, io.write to io.output, saveFile); a file rewritten again and again counts once, a deleted
// one no more, and no seek passes the end of a file. Past a bound the write fails as Lua's writes
// do (nil and the message) and a red line says why.
TEST_F(ScriptFileEscapeTest, WhatScriptsFilesHoldIsBoundedPerFileAndInAllAndNoSeekPassesTheEnd) {
    ASSERT_EQ(game::ScriptFiles::kMaxFileBytes, uint64_t(64) << 20);
    ASSERT_EQ(game::ScriptFiles::kMaxHeldBytes, uint64_t(256) << 20);
    struct Step {
        const char* what;
        const char* lua;     // gives the value compared, as text
        const char* result;  // what it must give
    };
    // One script runs the steps in order; the files it keeps carry the total from step to step.
    const Step steps[] = {
        {"file:write up to the bound",
         "f = io.open('mods/one.bin', 'w') for i = 1, 64 do assert(f:write(mib)) end"
         " return f:seek('end')",
         "67108864"},
        {"file:write past the bound", "return select(2, f:write('y'))", "File too large"},
        {"file:seek past the end", "return select(2, f:seek('end', 1))", "Invalid argument"},
        {"file:seek set past the end", "return select(2, f:seek('set', 67108865))", "Invalid argument"},
        {"file:seek cur past the end", "f:seek('set', 10) return select(2, f:seek('cur', 67108864))",
         "Invalid argument"},
        {"file:seek back and overwrite", "f:seek('set', 0) local ok = f:write(mib) ~= nil f:close() return ok", "true"},
        {"io.write up to the bound",
         "io.output('mods/two.bin') for i = 1, 64 do assert(io.write(mib)) end"
         " return io.output():seek('end')",
         "67108864"},
        {"io.write past the bound", "return select(2, io.write('y'))", "File too large"},
        {"io.write on", "io.output():close() io.output(io.stdout) return fileSize('two.bin')", "67108864"},
        {"saveFile past the bound", "big = ('x'):rep(67108865) return saveFile('three.bin', big)", "false"},
        {"saveFile up to the bound", "big = nil big = ('x'):rep(67108864) return saveFile('three.bin', big)", "true"},
        {"saveFile again over the same file", "return saveFile('three.bin', big)", "true"},
        {"the rest of the total",
         "big = nil f = io.open('mods/four.bin', 'w')"
         " for i = 1, 63 do assert(f:write(mib)) end return f:write(mib:sub(2)) ~= nil",
         "true"},
        {"file:write past the total", "return select(2, io.open('mods/seven.bin', 'w'):write('yy'))", "File too large"},
        {"the last byte", "return f:write('y') ~= nil", "true"},
        {"saveFile past the total", "f:close() return saveFile('five.txt', 'x')", "false"},
        {"io.open for writing past the total", "return select(2, io.open('mods/five.txt', 'w'):write('x'))",
         "File too large"},
        {"a file truncated holds nothing",
         "io.open('mods/four.bin', 'w'):close() return saveFile('five.txt', ('x'):rep(1048576))", "true"},
        {"a file deleted holds nothing",
         "deleteFile('one.bin') deleteFile('two.bin') deleteFile('three.bin') deleteFile('four.bin')"
         " return saveFile('five.txt', ('x'):rep(67108864))",
         "true"},
        {"io.open still opens", "return io.open('mods/six.txt', 'w') ~= nil", "true"},
    };
    // Each step is a call of its own from the game, as a mod's hooks would run them.
    auto script = load("bounds",
                       "function onCreate() luaDebugMode = true end\n"
                       "mib = ('x'):rep(1048576)\n"
                       "function fileSize(name) local g = io.open('mods/' .. name) local n = g:seek('end') g:close()"
                       " return n end\n"
                       "function step(code) result = tostring((assert(loadstring(code))())) end\n");
    for (const Step& s : steps) {
        script->call("step", rt::newArray({rt::Value(std::string(s.lua))}));
        EXPECT_EQ(global(*script, "result").toString(), s.result) << s.what;
    }
    script->call("step", rt::newArray({rt::Value(std::string("mib = nil f = nil collectgarbage()"))}));
    const char* lines[] = {
        "file:write: refused: a file a script writes holds at most 64 MiB",
        "file:seek: refused: a script cannot seek past the end of a file",
        "io.write: refused: a file a script writes holds at most 64 MiB",
        "saveFile: Error trying to save three.bin: refused: a file a script writes holds at most 64 MiB",
        "file:write: refused: the scripts of mods/ itself hold 255 MiB in ",
        "saveFile: Error trying to save five.txt: refused: the scripts of mods/ itself hold 256 MiB in ",
        "files; a mod's scripts may hold at most 256 MiB in all (4096 files)",
    };
    for (const char* line : lines) EXPECT_TRUE(shown(line)) << line;
    EXPECT_EQ(
        escapeFilesUnder("mods"),
        (std::set<std::string>{"climb", "dangling", "five.txt", "inside.txt", "intoassets", "middle", "scripts",
                               "scripts/bounds.lua", "seven.bin", "six.txt", "sounds", "sounds/ok.ogg", "toassets"}));

    // A replay recorder rewrites its 1.3 MB log every beat of a long song, by io.open and by
    // saveFile: far more than the bound is written over time, and every beat's write goes through.
    auto recorder =
        run("log = ('r'):rep(1300000) written = 0\n"
            "function onBeat(beat) local g = io.open('mods/replay.log', 'w')"
            " if g:write(log, beat) then written = written + 1 end g:close()"
            " if saveFile('replay2.log', log .. beat) then written = written + 1 end end",
            "recorder");
    // The script clocks move a little in each call and half a second between beats, as in a song:
    // the wall clock too, so that the time a collection takes is measured on the song's clock, not
    // on a loaded test machine's.
    int64_t clock = 0;
    game::LuaSandbox::Clock previousClock = game::LuaSandbox::setClock([&clock] { return clock += 1000; });
    game::LuaSandbox::Clock previousWall = game::LuaSandbox::setWallClock([&clock] { return clock += 1000; });
    for (int beat = 1; beat <= 600; ++beat) {
        recorder->call("onBeat", rt::newArray({rt::Value(beat)}));
        clock += 500'000'000;
    }
    EXPECT_EQ(global(*recorder, "written").asInt(), 1200);

    // Each file counts: past kMaxHeldFiles no new one takes a byte.
    auto many =
        run("made = 0 function make(from) for i = from, from + 499 do"
            " local g = io.open('mods/m' .. i, 'w') local ok = g:write('x') g:close()"
            " if not ok then return end made = i end end\n"
            "function clear(from) for i = from, math.min(from + 499, made) do deleteFile('m' .. i) end end",
            "many");
    for (int from = 1; from <= 5000; from += 500) {
        many->call("make", rt::newArray({rt::Value(from)}));
        clock += 500'000'000;
    }
    for (int from = 1; from <= 5000; from += 500) {
        many->call("clear", rt::newArray({rt::Value(from)}));
        clock += 500'000'000;
    }
    game::LuaSandbox::setClock(previousClock);
    game::LuaSandbox::setWallClock(previousWall);
    EXPECT_GT(global(*many, "made").asInt(), 4000);
    EXPECT_LT(global(*many, "made").asInt(), int(game::ScriptFiles::kMaxHeldFiles));
    EXPECT_TRUE(shown(" MiB in 4096 files; a mod's scripts may hold at most 256 MiB in all (4096 files)"));
}
