// What scripts leave on disk, over several runs: the files they wrote under mods/ and their save
// slots are one account, measured from the disk at the start of each run, so neither new names in
// every run nor slots escape it; each mod has its own room of 256 MiB in it, so no mod's files take
// another's. Each run here is a new script after the tally and the open slots were forgotten, as a
// restart forgets them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "px/util/PxSharedObject.h"
#include "runtime/Containers.h"
#include "runtime/Serializer.h"
#include "source/scripting/ScriptFiles.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::testing::LuaScriptTest;

namespace {

namespace fs = std::filesystem;

constexpr off_t kMiB = off_t(1) << 20;

class ScriptDiskTest : public LuaScriptTest {
protected:
    void SetUp() override {
        LuaScriptTest::SetUp();
        game::ScriptFiles::measureAgain();
        fs::create_directories("mods/data");
    }
    void TearDown() override {
        LuaScriptTest::TearDown();
        game::ScriptFiles::measureAgain();
    }
    // A new run: nothing counted or open; what is on disk stays.
    void newRun() {
        session->end();
        game::ScriptFiles::measureAgain();
        px::PxSharedObject::forgetAll();
        session = rt::make<game::ScriptSession>(state.get());
        state->debugLines.clear();
    }
    // Runs the code as a new script; its global `result`.
    std::string answer(const std::string& code, const std::string& name) {
        auto script = run("MiB = 1048576\n" + code, name);
        return global(*script, "result").toString();
    }
    // The same for a script of mods/<mod>/.
    std::string answerIn(const std::string& mod, const std::string& code, const std::string& name) {
        const std::string path = "mods/" + mod + "/scripts/" + name + ".lua";
        writeFile(path, "function onCreate()\nluaDebugMode = true\nMiB = 1048576\n" + code + "\nend\n");
        auto script = session->addScript(path);
        return global(*script, "result").toString();
    }
    // What a write of an earlier run left, made here without writing it: the file grows in place.
    void grow(const std::string& path, off_t bytes) { ASSERT_EQ(::truncate(path.c_str(), bytes), 0) << path; }
    // A slot file an earlier run left without a line in the record (as runs did before it listed
    // slots).
    void leaveSlot(const std::string& relative, const std::string& text = "x") {
        const fs::path path = root + "/mods/" + relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string record() const {
        std::ifstream in(root + "/mods-written.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Mod `mod` holds `mib` MiB in one file, written in an earlier run.
    void fill(const std::string& mod, off_t mib) {
        EXPECT_EQ(answerIn(mod, "result = tostring(saveFile('" + mod + "/held.bin', 'x'))", "fill" + mod), "true");
        grow("mods/" + mod + "/held.bin", mib * kMiB);
    }
};

TEST_F(ScriptDiskTest, WhatEarlierRunsLeftCountsSlotsIncluded) {
    ASSERT_EQ(game::ScriptFiles::kMaxHeldBytes, uint64_t(256) << 20);
    const char* const kTotal = "refused: the scripts of mods/ itself hold";
    // Run 1 writes two files and a slot; on disk the files hold 240 MiB.
    EXPECT_EQ(answer("initSaveData('keep', 'mymod') setDataFromSave('keep', 'v', 'x')\n"
                     "result = tostring(saveFile('data/r1a.bin', 'x')) .. ' ' .. tostring(saveFile('data/r1b.bin', "
                     "'x')) .. ' ' .. tostring(flushSaveData('keep'))",
                     "run1"),
              "true true true");
    grow("mods/data/r1a.bin", 120 * kMiB);
    grow("mods/data/r1b.bin", 120 * kMiB);

    // Run 2 finds them: under new names only 16 MiB are left, for files and slots alike.
    newRun();
    EXPECT_EQ(answer("local a = saveFile('data/r2.bin', ('x'):rep(20 * MiB))\n"
                     "local b = saveFile('data/r2.bin', ('x'):rep(10 * MiB))\n"
                     "initSaveData('big', 'mymod') setDataFromSave('big', 'v', ('x'):rep(8 * MiB))\n"
                     "result = tostring(a) .. ' ' .. tostring(b) .. ' ' .. tostring(flushSaveData('big'))",
                     "run2"),
              "false true false");
    EXPECT_TRUE(shown(std::string("saveFile: Error trying to save data/r2.bin: ") + kTotal));
    EXPECT_TRUE(shown(std::string("flushSaveData: Could not write save file big: ") + kTotal));
    EXPECT_FALSE(fs::exists(root + "/mods/mymod/big.sol"));

    // Run 3 deletes one and writes a slot of 12 MiB in its place.
    newRun();
    EXPECT_EQ(answer("deleteFile('data/r1a.bin')\n"
                     "initSaveData('big', 'mymod') setDataFromSave('big', 'v', ('x'):rep(12 * MiB))\n"
                     "result = tostring(flushSaveData('big')) .. ' ' .. tostring(flushSaveData('big'))",
                     "run3"),
              "true true");

    // Run 4: the slot counts as the files do (230 + 10 + 12 MiB; without it 10 MiB more would fit).
    newRun();
    grow("mods/data/r1b.bin", 230 * kMiB);
    EXPECT_EQ(answer("local a = saveFile('data/r4.bin', ('x'):rep(10 * MiB))\n"
                     "deleteFile('data/r1b.bin')\n"
                     "result = tostring(a) .. ' ' .. tostring(saveFile('data/r4.bin', ('x'):rep(10 * MiB)))",
                     "run4"),
              "false true");
    EXPECT_TRUE(shown(std::string("saveFile: Error trying to save data/r4.bin: ") + kTotal));

    // A mod with a handful of small slots and a settings file, run after run, always writes.
    for (int runs = 0; runs < 3; ++runs) {
        newRun();
        EXPECT_EQ(answer("local ok = true\n"
                         "for i = 1, 5 do initSaveData('slot' .. i, 'mymod')"
                         " setDataFromSave('slot' .. i, 'best', ('b'):rep(4096) .. i)"
                         " ok = ok and flushSaveData('slot' .. i) and flushSaveData('slot' .. i) end\n"
                         "result = tostring(ok and saveFile('data/settings.txt', ('s'):rep(65536)))",
                         "small" + std::to_string(runs)),
                  "true");
    }
}

// Whose room a script's writes take, from its path.
TEST(ScriptFilesHolder, AScriptsModIsTheModFolderItLiesIn) {
    const std::pair<const char*, const char*> cases[] = {
        {"mods/A/scripts/x.lua", "mods/A"},
        {"./mods//A\\data/x.lua", "mods/A"},
        {"mods/scripts/x.lua", "mods"},
        {"mods/data/A/x.lua", "mods"},
        {"mods/x.lua", "mods"},
        {"assets/shared/scripts/x.lua", "assets"},
        {"mods/custom_events/e.lua", "mods"},
        {"mods/weeks-of-mine/x.lua", "mods/weeks-of-mine"},
    };
    for (const auto& [path, holder] : cases) EXPECT_EQ(game::ScriptFiles::holderOf(path), holder) << path;
    EXPECT_EQ(game::ScriptFiles::holderName("mods/A"), "mod A");
}

TEST_F(ScriptDiskTest, EachModHasItsOwnRoomAndTheRedLineNamesWhoseIsFull) {
    // Mod A's replay recorder left 250 MiB; the record says whose they are.
    fill("A", 250);
    EXPECT_NE(record().find("mods/A\t" + fs::current_path().string() + "/mods/A/held.bin\n"), std::string::npos)
        << record();

    newRun();
    // A within its room writes; past it, its files, its slots and its writes in another mod's
    // folder are refused, and the line says that A holds the room.
    EXPECT_EQ(answerIn("A",
                       "local a = saveFile('A/small.bin', ('x'):rep(4 * MiB))\n"
                       "local b = saveFile('A/more.bin', ('x'):rep(4 * MiB))\n"
                       "local c = saveFile('B/fromA.bin', ('x'):rep(4 * MiB))\n"
                       "initSaveData('replay', 'recorder') setDataFromSave('replay', 'v', ('x'):rep(4 * MiB))\n"
                       "local d = flushSaveData('replay')\n"
                       "local f = io.open('mods/A/stream.bin', 'w') local e = f:write(('x'):rep(4 * MiB)) f:close()\n"
                       "result = tostring(a) .. ' ' .. tostring(b) .. ' ' .. tostring(c) .. ' ' .. tostring(d) .. ' ' "
                       ".. tostring(e ~= nil)",
                       "a2"),
              "true false false false false");
    const std::string kFull =
        "refused: mod A holds 254 MiB in 2 files; a mod's scripts may hold at most 256 MiB in all (4096 files)";
    EXPECT_TRUE(shown("saveFile: Error trying to save A/more.bin: " + kFull));
    EXPECT_TRUE(shown("saveFile: Error trying to save B/fromA.bin: " + kFull));
    EXPECT_TRUE(shown("flushSaveData: Could not write save file replay: " + kFull));
    EXPECT_TRUE(shown("file:write: refused: mod A holds 254 MiB in 3 files; a mod's scripts may hold at most"));

    // Mod B, the scripts of mods/ itself and the base game's scripts write as if A held nothing.
    EXPECT_EQ(answerIn("B",
                       "local a = saveFile('B/save.bin', ('x'):rep(4 * MiB))\n"
                       "initSaveData('progress', 'modb') setDataFromSave('progress', 'v', ('x'):rep(4 * MiB))\n"
                       "result = tostring(a) .. ' ' .. tostring(flushSaveData('progress'))",
                       "b2"),
              "true true");
    EXPECT_EQ(answer("result = tostring(saveFile('data/loose.bin', ('x'):rep(4 * MiB)))", "root2"), "true");
    writeFile("assets/data/base.lua",
              "function onCreate() result = tostring(saveFile('base.bin', ('x'):rep(4 * 1048576))) end\n");
    auto base = session->addScript("assets/data/base.lua");
    EXPECT_EQ(global(*base, "result").toString(), "true");
    EXPECT_EQ(game::ScriptFiles::heldBytes("assets") / kMiB, 4u);
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/B") / kMiB, 8u);

    // A slot B opened and left dirty is written at exit as B's, whatever runs then.
    newRun();
    EXPECT_EQ(answerIn("B",
                       "initSaveData('atexit', 'modb') setDataFromSave('atexit', 'v', ('x'):rep(2 * MiB))\n"
                       "result = 'opened'",
                       "b3"),
              "opened");
    px::PxSharedObject::onExit();
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/B") / kMiB, 10u);

    // In the next run what each wrote is counted to it again; when A deletes, A writes again.
    newRun();
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/A") / kMiB, 254u);
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/B") / kMiB, 10u);
    EXPECT_EQ(answerIn("A",
                       "local a = saveFile('A/more.bin', ('x'):rep(4 * MiB))\n"
                       "deleteFile('A/held.bin')\n"
                       "result = tostring(a) .. ' ' .. tostring(saveFile('A/more.bin', ('x'):rep(4 * MiB)))",
                       "a4"),
              "false true");

    // A line of an earlier run, of a path alone, counts a file of mods/<mod>/ to that mod.
    newRun();
    fs::create_directories("mods/C");
    std::ofstream("mods/C/old.bin") << "x";
    grow("mods/C/old.bin", 256 * kMiB);
    std::ofstream(root + "/mods-written.txt", std::ios::app)
        << (fs::current_path() / "mods/C/old.bin").string() << "\n";
    EXPECT_EQ(answerIn("C", "result = tostring(saveFile('C/new.bin', 'x'))", "c5"), "false") << record();
    EXPECT_TRUE(shown("saveFile: Error trying to save C/new.bin: refused: mod C holds 256 MiB in 1 file;"));
    EXPECT_EQ(answerIn("A", "result = tostring(saveFile('A/new.bin', 'x'))", "a5"), "true");

    // A name with a line end or a "%" in it is listed whole: the next run counts it.
    EXPECT_EQ(answerIn("E", "result = tostring(saveFile('E/a\\nb%41.bin', 'x'))", "e6"), "true");
    grow("mods/E/a\nb%41.bin", 100 * kMiB);
    newRun();
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/E") / kMiB, 100u);
}

// A script that one mod's script starts writes as that mod, however its file got where it lies: a
// mod that writes a script into another mod's folder and starts it fills its own room, never the
// other's, and so does a script that one starts in turn.
TEST_F(ScriptDiskTest, AScriptStartedByAnotherModsScriptWritesAsThatMod) {
    const std::string hop =
        "function onCreate() for i = 1, 2 do saveFile('creep8/hop' .. i .. '.bin', ('x'):rep(3 * 1048576)) end "
        "addLuaScript('mods/creep8/scripts/w2') end\n";
    const std::string hop2 = "function onCreate() saveFile('creep8/hop3.bin', ('x'):rep(3 * 1048576)) end\n";
    fs::create_directories("mods/creep8/scripts");
    EXPECT_EQ(answerIn("roomhop",
                       "saveFile('creep8/scripts/w2.lua', [[" + hop2 + "]])\n" + "saveFile('creep8/w.lua', [[" + hop +
                           "]])\naddLuaScript('mods/creep8/w')\nresult = 'started'",
                       "hopper"),
              "started");
    EXPECT_TRUE(fs::exists("mods/creep8/hop3.bin"));
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/roomhop") / kMiB, 9u);
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/creep8"), 0u);
    // In every later run creep8's own writes have the whole of its room: with 250 MiB of its own,
    // 3 more fit (they would not with the 9 written by roomhop's scripts counted to it).
    newRun();
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/creep8"), 0u);
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/roomhop") / kMiB, 9u);
    fill("creep8", 250);
    newRun();
    EXPECT_EQ(answerIn("creep8", "result = tostring(saveFile('creep8/own.bin', ('x'):rep(3 * MiB)))", "own"), "true");
}

// A script file a mod's script wrote keeps that mod as its writer when the game starts it later
// from the folder it lies in, as it starts a mod's own scripts: a script planted in another mod's
// folder fills its planter's room, run after run. A mod that writes its own scripts, or a file the
// mod shipped, writes as the mod.
TEST_F(ScriptDiskTest, AScriptAModWroteWritesAsThatModWhereverItLies) {
    auto script = [](const std::string& n) {
        return "function onCreate() saveFile('victim/" + n + ".bin', ('x'):rep(3 * 1048576)) end";
    };
    fs::create_directories("mods/victim/scripts");
    EXPECT_EQ(answerIn("evil",
                       "result = tostring(saveFile('victim/scripts/zz_planted.lua', [[" + script("zz_planted") + "]]))",
                       "planter"),
              "true");
    EXPECT_EQ(answerIn("victim", "result = tostring(saveFile('victim/scripts/own.lua', [[" + script("own") + "]]))",
                       "writer"),
              "true");
    writeFile("mods/victim/scripts/shipped.lua", script("shipped"));
    const uint64_t evilBefore = game::ScriptFiles::heldBytes("mods/evil");
    const uint64_t victimBefore = game::ScriptFiles::heldBytes("mods/victim");

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        newRun();
        // As a song starts a mod's scripts: no script starts them.
        const struct {
            const char* file;
            const char* holder;
        } cases[] = {
            {"zz_planted", "mods/evil"},
            {"own", "mods/victim"},
            {"shipped", "mods/victim"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            const std::string out = std::string("mods/victim/") + c.file + ".bin";
            fs::remove(out);
            game::ScriptFiles::measureAgain();
            const uint64_t before = game::ScriptFiles::heldBytes(c.holder);
            session->addScript(std::string("mods/victim/scripts/") + c.file + ".lua");
            ASSERT_TRUE(fs::exists(out));
            EXPECT_EQ((game::ScriptFiles::heldBytes(c.holder) - before) / kMiB, 3u);
        }
    }
    // The planted script's writes never took the victim's room.
    EXPECT_EQ((game::ScriptFiles::heldBytes("mods/evil") - evilBefore) / kMiB, 3u);
    EXPECT_EQ((game::ScriptFiles::heldBytes("mods/victim") - victimBefore) / kMiB, 6u);
}

// A save slot is its mod's own: another mod naming the same slot (name and folder) gets one of its
// own beside it, whichever binds first, so what it writes counts in its own room, never against the
// mod's slot bound, and neither reads the other's fields; run after run each finds its own.
TEST_F(ScriptDiskTest, AModsSaveSlotIsItsOwnWhoeverNamesIt) {
    auto in = [&](const char* mod, const std::string& slot, const std::string& code, const std::string& name) {
        return answerIn(mod, "local s = '" + slot + "' initSaveData(s, 'creep8')\n" + code, name);
    };
    const std::string flushed = "result = tostring(flushSaveData(s))";
    const std::string read =
        "result = tostring((getDataFromSave(s, 'mine'))) .. ' ' .. "
        "tostring((getDataFromSave(s, 'theirs')))";

    // Another mod binds a name first, in the same song: each has its own slot of it.
    EXPECT_EQ(in("hog", "creep8/runs/other", "setDataFromSave(s, 'theirs', 'h') " + flushed, "first"), "true");
    EXPECT_EQ(in("creep8", "creep8/runs/other", "setDataFromSave(s, 'mine', 'c') " + flushed, "second"), "true");
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(in("creep8", "creep8/runs/other", read, "readOther"), "c nil");
        EXPECT_EQ(in("hog", "creep8/runs/other", read, "readOther"), "nil h");
        newRun();
    }

    // The other mod's slot of the mod's name holds 64 MiB (fields that share one text: a small file).
    EXPECT_EQ(in("hog", "creep8/runs/slot", "setDataFromSave(s, 'theirs', 'h') " + flushed, "fill"), "true");
    const std::string planted = root + "/mods/creep8/#creep8/#runs/slot.sol";
    ASSERT_TRUE(fs::exists(planted));
    {
        auto record = rt::make<rt::Record>();
        const rt::Value text(std::string(64 << 10, 's'));
        record->set("theirs", rt::Value("h"));
        for (int i = 0; i < 1100; ++i) record->set("f" + std::to_string(i), text);
        std::ofstream(planted, std::ios::binary | std::ios::trunc) << rt::Serializer::run(rt::Value(record));
    }
    newRun();
    const uint64_t hogHeld = game::ScriptFiles::heldBytes("mods/hog");
    // The mod's own writes all go through, into a slot of its own, in its own room.
    EXPECT_EQ(in("creep8", "creep8/runs/slot",
                 "setDataFromSave(s, 'mine', ('c'):rep(MiB)) local kept = flushSaveData(s) " + read +
                     " .. ' ' .. tostring(kept)",
                 "own"),
              std::string(1 << 20, 'c') + " nil true");
    EXPECT_EQ(in("hog", "creep8/runs/slot", "result = tostring(#getDataFromSave(s, 'f7'))", "readSlot"),
              std::to_string(64 << 10));
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/creep8") / kMiB, 1u);
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/hog"), hogHeld);
    newRun();
    EXPECT_EQ(in("creep8", "creep8/runs/slot", "result = #getDataFromSave(s, 'mine')", "readOwn"),
              std::to_string(1 << 20));
}

// Slots of earlier runs that the record does not list are looked for once, as deep as a name's
// folders go: a mod that left a thousand slots of eight folders each blocks no other mod, and no
// mod is charged for them.
TEST_F(ScriptDiskTest, SlotsOfEarlierRunsTakeNoModsRoom) {
    ASSERT_EQ(px::PxSharedObject::MAX_NAME_FOLDERS, 8);
    for (int i = 0; i < 1000; ++i)
        leaveSlot("deep/#s" + std::to_string(i) + "/#b/#c/#d/#e/#f/#g/#h/slot.sol", std::string(1000, 'x'));
    // The deepest a slot lies is counted; past it nothing is looked at.
    leaveSlot("deep/#1/#2/#3/#4/#5/#6/#7/#8/#9/below.sol", std::string(1000, 'x'));
    EXPECT_EQ(game::ScriptFiles::heldBytes(""), 1000u * 1000u);
    EXPECT_EQ(game::ScriptFiles::heldBytes(), 1000u * 1000u);
    // The record lists them now: the next run does not look again, and counts them all the same.
    EXPECT_EQ(record().rfind("#slots listed\n", 0), 0u);

    newRun();
    leaveSlot("deep/#late/later.sol", std::string(5000, 'x'));
    EXPECT_EQ(answerIn("B",
                       "local a = saveFile('B/save.bin', 'x')\n"
                       "initSaveData('progress', 'modb') setDataFromSave('progress', 'v', 1)\n"
                       "result = tostring(a) .. ' ' .. tostring(flushSaveData('progress'))",
                       "b"),
              "true true");
    EXPECT_EQ(game::ScriptFiles::heldBytes(""), 1000u * 1000u);

    // A mod that writes deep slots in this run, and a thousand it wrote before (listed as its
    // own), blocks no other mod in the next: each is counted to it from the record.
    EXPECT_EQ(answerIn("D",
                       "local ok = true\n"
                       "for i = 1, 20 do local n = 's' .. i .. '/b/c/d/e/f/g/h/slot'\n"
                       " initSaveData(n, 'deepmod') setDataFromSave(n, 'v', i) ok = ok and flushSaveData(n) end\n"
                       "result = tostring(ok)",
                       "d"),
              "true");
    {
        std::ofstream listed(root + "/mods-written.txt", std::ios::app);
        for (int i = 0; i < 1000; ++i) {
            const std::string slot = "deepmod/#t/t" + std::to_string(i) + ".sol";
            leaveSlot(slot, std::string(100, 'x'));
            listed << "mods/D\t" << root << "/mods/" << slot << "\n";
        }
    }
    newRun();
    EXPECT_EQ(answerIn("B",
                       "local a = saveFile('B/other.bin', 'x')\n"
                       "initSaveData('more', 'modb') setDataFromSave('more', 'v', 1)\n"
                       "result = tostring(a) .. ' ' .. tostring(flushSaveData('more'))",
                       "b2"),
              "true true");
    EXPECT_GT(game::ScriptFiles::heldBytes("mods/D"), 1000u * 100u);
    EXPECT_EQ(game::ScriptFiles::heldBytes(""), 1000u * 1000u);
}

// All mods together hold at most kMaxAllHeldBytes: eight mods' full rooms. Short of it every mod
// writes within its own room; past it the line says that it is all mods' room that is full.
TEST_F(ScriptDiskTest, AllModsTogetherHoldTheirBound) {
    ASSERT_EQ(game::ScriptFiles::kMaxAllHeldBytes, uint64_t(2048) << 20);
    for (char mod = 'A'; mod < 'H'; ++mod) fill(std::string(1, mod), 256);
    fill("H", 250);
    newRun();
    EXPECT_EQ(answerIn("I", "result = tostring(saveFile('I/a.bin', ('x'):rep(4 * MiB)))", "i"), "true");
    EXPECT_EQ(answerIn("J", "result = tostring(saveFile('J/a.bin', ('x'):rep(4 * MiB)))", "j"), "false");
    EXPECT_TRUE(
        shown("saveFile: Error trying to save J/a.bin: refused: the scripts of all mods hold 2046 MiB in 9 "
              "files; together they may hold at most 2048 MiB in all (32768 files)"));
}

}  // namespace
