// Mods' save slots over many songs of one run, through the running play state and its real scripts:
// a slot keeps what a song's scripts set in it, flushed or not, for the whole run (the next song
// reads it back) and the game's exit writes it; what the slots hold stays within their bounds,
// counted whichever route set it; the game's own save stays open and writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "px/util/PxSave.h"
#include "px/util/PxSharedObject.h"
#include "runtime/ModMemory.h"
#include "tests/source/scripting/LuaPlay_support.h"
#include "tests/support/HeapBytes.h"

namespace {

namespace fs = std::filesystem;

using game::testing::redLinesOf;

// Each test saves into a temporary folder of its own.
class ScriptSavesPlayTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        char tmpl[] = "/tmp/scriptsaves-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        previousFolder_ = px::PxSharedObject::storageFolderOverride;
        px::PxSharedObject::storageFolderOverride = root + "/";
        px::PxSharedObject::forgetAll();
    }
    void TearDown() override {
        LuaPlayTest::TearDown();
        px::PxSharedObject::forgetAll();
        px::PxSharedObject::storageFolderOverride = previousFolder_;
        fs::remove_all(root);
    }
    // Runs expression code from the song's script; what it set as the variable "r".
    std::string expression(const std::string& code) {
        state->variables->remove(rt::Value("r"));
        lua("runScriptCode([[" + code + "]])");
        return state->variables->get(rt::Value("r")).toString();
    }
    static size_t scriptSlotsOpen() {
        size_t n = 0;
        for (const auto& so : px::PxSharedObject::opened()) n += so->_forScripts ? 1 : 0;
        return n;
    }

    std::string root;

private:
    std::string previousFolder_;
};

constexpr int64_t kText = int64_t(1) << 20;

// A script that binds a new slot in every song and keeps a text of 1 MiB in its data, never
// flushed, by either route: after twelve songs every slot is still open with its text, counted by
// the slots' account whichever route set it (so it is within the slots' bounds), the heap holds
// about what they count, and nothing is written until the game's exit, which writes them all.
TEST_F(ScriptSavesPlayTest, ASlotPerSongHoldingABigTextIsKeptForTheRunAndWrittenAtExit) {
    struct Route {
        const char* what;
        bool expression;     // else Lua
        const char* folder;  // where its slots lie
        const char* code;    // "<n>" is the song's number; answers the length of the text kept
        const char* reread;  // in a later run, the length of song 1's text
    } routes[] = {
        {"expression code", true, "xs",
         "var t = 'xyzw'; var i = 0; while (i < 18) { t += t; i++; }\n"
         "var s = new px.util.PxSave(); s.bind('song<n>', 'xs'); s.data.text = t;\n"
         "setVar('r', s.data.text.length);",
         "var s = new px.util.PxSave(); s.bind('song1', 'xs'); setVar('r', s.data.text.length);"},
        {"the Lua save callbacks", false, "lua",
         "initSaveData('song<n>', 'lua')\n"
         "setDataFromSave('song<n>', 'text', string.rep('xyzw', 262144))\n"
         "local kept = getDataFromSave('song<n>', 'text') return kept and #kept",
         "initSaveData('song1', 'lua') return #getDataFromSave('song1', 'text')"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        size_t heapAfterFirst = 0;
        uint64_t heldAfterFirst = 0;
        const size_t openBefore = scriptSlotsOpen();
        for (int song = 1; song <= 12; ++song) {
            SCOPED_TRACE("song " + std::to_string(song));
            start();
            std::string code = route.code;
            for (size_t at; (at = code.find("<n>")) != std::string::npos;) code.replace(at, 3, std::to_string(song));
            EXPECT_EQ(route.expression ? expression(code) : lua(code), std::to_string(kText));
            stop();
            EXPECT_EQ(scriptSlotsOpen(), openBefore + size_t(song));
            if (song == 1) {
                heapAfterFirst = testsupport::heapBytes();
                heldAfterFirst = px::PxSharedObject::scriptSavesHeld();
            }
        }
        const uint64_t held = px::PxSharedObject::scriptSavesHeld() - heldAfterFirst;
        EXPECT_GE(held, uint64_t(11 * kText));
        EXPECT_LT(testsupport::heapBytes(), heapAfterFirst + 2 * held + size_t(kText))
            << "bytes more: " << int64_t(testsupport::heapBytes()) - int64_t(heapAfterFirst);
        EXPECT_FALSE(fs::exists(root + "/mods/" + route.folder));
    }
    px::PxSharedObject::onExit();
    px::PxSharedObject::forgetAll();
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        EXPECT_TRUE(fs::exists(root + "/mods/" + std::string(route.folder) + "/song12.sol"));
        start();
        EXPECT_EQ(route.expression ? expression(route.reread) : lua(route.reread), std::to_string(kText));
        stop();
    }
}

// What a mod keeps from song to song: a slot is read back in the next song with everything the song
// set in it, flushed or not, by either route, and the game's exit writes what was never flushed.
// The game's own save stays open through the songs and writes.
TEST_F(ScriptSavesPlayTest, AModsSmallSaveIsReadBackInTheNextSong) {
    // One of the game's own slots, as its settings and scores bind theirs.
    auto gameSlot = rt::make<px::PxSave>();
    ASSERT_TRUE(gameSlot->bind("scores", rt::Value("GloamPelwick")));
    gameSlot->data.record()->set("kept", rt::Value(1));
    ASSERT_TRUE(gameSlot->flush());
    const rt::Ref<px::PxSharedObject> gameFile = gameSlot->_sharedObject;

    start();
    EXPECT_EQ(lua("initSaveData('progress', 'mymod') setDataFromSave('progress', 'plays', 1)\n"
                  "local flushed = flushSaveData('progress') setDataFromSave('progress', 'best', 500)\n"
                  "initSaveData('draft', 'mymod') setDataFromSave('draft', 'x', 1)\n"
                  "return flushed"),
              "true");
    EXPECT_EQ(expression("var s = new px.util.PxSave(); s.bind('xs', 'mymod'); s.data.count = 1;\n"
                         "setVar('r', s.flush()); s.data.name = 'after';\n"
                         "var d = new px.util.PxSave(); d.bind('xsdraft', 'mymod'); d.data.x = 1;"),
              "true");
    stop();
    EXPECT_FALSE(fs::exists(root + "/mods/mymod/draft.sol"));
    EXPECT_FALSE(fs::exists(root + "/mods/mymod/xsdraft.sol"));

    start();
    EXPECT_EQ(lua("initSaveData('progress', 'mymod') initSaveData('draft', 'mymod')\n"
                  "local read = {getDataFromSave('progress', 'plays'), getDataFromSave('progress', 'best'),\n"
                  "  tostring((getDataFromSave('draft', 'x')))}\n"
                  "setDataFromSave('progress', 'plays', read[1] + 1)\n"
                  "return flushSaveData('progress'), unpack(read)"),
              "true,1,500,1");
    EXPECT_EQ(expression("var s = new px.util.PxSave(); s.bind('xs', 'mymod');\n"
                         "var d = new px.util.PxSave(); d.bind('xsdraft', 'mymod');\n"
                         "setVar('r', s.data.count + ',' + s.data.name + ',' + d.data.x);"),
              "1,after,1");
    stop();

    start();
    EXPECT_EQ(lua("initSaveData('progress', 'mymod') return getDataFromSave('progress', 'plays')"), "2");
    stop();

    auto open = px::PxSharedObject::opened();
    EXPECT_NE(std::find(open.begin(), open.end(), gameFile), open.end());
    EXPECT_EQ(gameSlot->data.record()->get("kept"), rt::Value(1));
    gameSlot->data.record()->set("kept", rt::Value(2));
    EXPECT_TRUE(gameSlot->flush());

    // The game's exit writes the slots never flushed; the next run reads them.
    px::PxSharedObject::onExit();
    px::PxSharedObject::forgetAll();
    start();
    EXPECT_EQ(lua("initSaveData('draft', 'mymod') return getDataFromSave('draft', 'x')"), "1");
    EXPECT_EQ(expression("var d = new px.util.PxSave(); d.bind('xsdraft', 'mymod'); setVar('r', d.data.x);"), "1");
    stop();
}

// A count a mod keeps without ever flushing it goes on from song to song, restarts included, and
// is on disk once the game exits: the next run goes on from there.
TEST_F(ScriptSavesPlayTest, AnUnflushedCountLastsTheRunAndIsWrittenAtExit) {
    const std::string play =
        "initSaveData('rbslot') local n = getDataFromSave('rbslot', 'n') or 0\n"
        "setDataFromSave('rbslot', 'n', n + 1) return n";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        for (int song = 0; song < 3; ++song) {
            start();
            EXPECT_EQ(lua(play), std::to_string(run * 3 + song));
            stop();
        }
        EXPECT_EQ(fs::exists(root + "/mods/orvixenginemods/rbslot.sol"), run > 0);
        px::PxSharedObject::onExit();
        EXPECT_TRUE(fs::exists(root + "/mods/orvixenginemods/rbslot.sol"));
        px::PxSharedObject::forgetAll();
    }
}

// setDataFromSave writes into the slot's own data only, where the slot's bounds count it: data a
// script put in its place is refused with a red line (it would hold values no bound counts, and
// no flush writes it).
TEST_F(ScriptSavesPlayTest, SetDataFromSaveWritesOnlyIntoTheSlotsOwnData) {
    start();
    lua("luaDebugMode = true");
    lua("initSaveData('own', 'mymod') setDataFromSave('own', 'a', 1)");
    const uint64_t held = px::PxSharedObject::scriptSavesHeld();
    EXPECT_GT(held, 0u);
    EXPECT_EQ(lua("runScriptCode([[game.modchartSaves.get('own').data = {};]])\n"
                  "setDataFromSave('own', 'b', string.rep('x', 1048576))\n"
                  "return #(getDataFromSave('own', 'b') or ''), flushSaveData('own')"),
              "0,true");
    EXPECT_EQ(redLinesOf(state.get(), "setDataFromSave: b of own cannot be saved: the slot's data was replaced"), 1);
    EXPECT_EQ(px::PxSharedObject::scriptSavesHeld(), held);
}

}  // namespace
