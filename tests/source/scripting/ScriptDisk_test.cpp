// What scripts leave on disk, over several runs: the files they wrote under mods/ and their save
// slots are one account of 256 MiB, measured from the disk at the start of each run, so neither
// new names in every run nor slots escape it. Each run here is a new script after the tally and
// the open slots were forgotten, as a restart forgets them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "px/util/PxSharedObject.h"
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
    // What a write of an earlier run left, made here without writing it: the file grows in place.
    void grow(const std::string& path, off_t bytes) { ASSERT_EQ(::truncate(path.c_str(), bytes), 0) << path; }
};

TEST_F(ScriptDiskTest, WhatEarlierRunsLeftCountsSlotsIncluded) {
    ASSERT_EQ(game::ScriptFiles::kMaxHeldBytes, uint64_t(256) << 20);
    const char* const kTotal = "refused: the files scripts write hold at most 256 MiB in all";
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

}  // namespace
