/*
 * Runs short Lua scripts against the save, file and string callbacks, then checks what the scripts
 * left behind. The scripts store their results in globals; the C++ side reads those with global(),
 * looks for error text with shown() and, for files, reads the disk again to see what really
 * changed. Calls within a script build on one another, so their order is part of what is tested: a
 * slot is read before and after it is bound, and a folder is listed after a save and a delete.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "px/util/PxSave.h"
#include "runtime/Files.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::testing::LuaScriptTest;

using FileCallbacksTest = LuaScriptTest;

// The fallback answers only while the slot is unbound: before initSaveData 'score' gives
// 'fallback', but once the slot is bound a field that was never set gives null even with a default
// passed. The second initSaveData is refused with a message and the slot goes on working, since 99
// is stored and read after it.
TEST_F(FileCallbacksTest, SaveSlotsKeepDataByName) {
    auto script = run(R"(
        before = getDataFromSave('slot', 'score', 'fallback')
        initSaveData('slot')
        initSaveData('slot', 'otherFolder')
        setDataFromSave('slot', 'score', 99)
        unsetWithDefault = getDataFromSave('slot', 'never', 'fallback')
        flushSaveData('slot')
        unboundFlush = flushSaveData('unbound')
        after = getDataFromSave('slot', 'score')
    )");
    EXPECT_EQ(global(*script, "before").toString(), "fallback");
    EXPECT_TRUE(global(*script, "unsetWithDefault").isNull());
    EXPECT_EQ(global(*script, "after"), rt::Value(99));
    EXPECT_TRUE(shown("getDataFromSave: Save file not initialized: slot"));
    EXPECT_TRUE(shown("initSaveData: Save file already initialized: slot"));
    EXPECT_TRUE(shown("flushSaveData: Save file not initialized: unbound"));
    EXPECT_EQ(global(*script, "unboundFlush"), rt::Value(false));

    // A new session (the next song) binds the same slot again and reads what was flushed.
    session->end();
    // Drops the objects held in memory, so that the 99 below has to come from the flushed data and
    // not from a copy left by the first session.
    px::PxSharedObject::forgetAll();
    session = rt::make<game::ScriptSession>(state.get());
    auto next = run("initSaveData('slot')\nscore = getDataFromSave('slot', 'score')", "next");
    EXPECT_EQ(global(*next, "score"), rt::Value(99));
}

TEST_F(FileCallbacksTest, FilesAreWrittenUnderModsOnlyAndReadUnderModsAndAssets) {
    writeFile("assets/data/base.txt", "base text");
    writeFile("mods/data/mine.txt", "mod text");
    writeFile("outside.txt", "secret");
    auto script = run(R"(
        saved = saveFile('data/test.txt', 'hello')
        savedAbsolute = saveFile('outside.txt', 'overwritten', true)
        savedEscape = saveFile('../outside.txt', 'overwritten')
        savedNoFolder = saveFile('nofolder/x.txt', 'x')
        existsMod = checkFileExists('data/mine.txt')
        existsBase = checkFileExists('data/base.txt')
        existsAbsolute = checkFileExists('outside.txt', true)
        existsEscape = checkFileExists('../outside.txt')
        textMod = getTextFromFile('data/mine.txt')
        textBase = getTextFromFile('data/mine.txt', true)
        textEscape = getTextFromFile('../outside.txt')
        deletedBase = deleteFile('data/base.txt')
        deletedMod = deleteFile('data/mine.txt')
        deletedEscape = deleteFile('../outside.txt')
        listing = table.concat(directoryFileList('mods/data'), ',')
        listingOutside = #directoryFileList('.') .. #directoryFileList('/etc') .. #directoryFileList('mods/none')
    )");
    struct Expect {
        const char* global;
        const char* text;
    };
    const Expect expected[] = {
        {"saved", "true"},          {"savedAbsolute", "false"}, {"savedEscape", "false"},    {"savedNoFolder", "false"},
        {"existsMod", "true"},      {"existsBase", "true"},     {"existsAbsolute", "false"}, {"existsEscape", "false"},
        {"textMod", "mod text"},    {"textEscape", "null"},     {"deletedBase", "false"},    {"deletedMod", "true"},
        {"deletedEscape", "false"}, {"listing", "test.txt"},    {"listingOutside", "000"},
    };
    for (const Expect& e : expected) EXPECT_EQ(global(*script, e.global).toString(), e.text) << e.global;
    EXPECT_EQ(rt::Files::readText("mods/data/test.txt"), "hello");
    EXPECT_EQ(rt::Files::readText("outside.txt"), "secret");
    EXPECT_EQ(rt::Files::readText("assets/data/base.txt"), "base text");
    EXPECT_TRUE(shown("saveFile: Error trying to save outside.txt: "));
    EXPECT_TRUE(shown("saveFile: Error trying to save nofolder/x.txt: "));
}

TEST_F(FileCallbacksTest, TextHelpers) {
    // table.concat takes strings and numbers but raises an error on booleans, hence the tostring
    // calls; the count #parts can go in as it is.
    auto script = run(R"(
        parts = stringSplit('a,b,,c', ',')
        result = table.concat({
            #parts, parts[3] == '' and 'empty' or 'full',
            tostring(stringStartsWith('gloam', 'glo')), tostring(stringStartsWith('gloam', '')),
            tostring(stringEndsWith('gloam', 'am')), tostring(stringEndsWith('gloam', 'x')),
            '[' .. stringTrim('\t\n inner text \r\n') .. ']',
        }, ' ')
    )");
    EXPECT_EQ(global(*script, "result").toString(), "4 empty true true true false [inner text]");
}
