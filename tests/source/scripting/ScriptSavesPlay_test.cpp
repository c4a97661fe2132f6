// Mods' save slots over many songs of one run, through the running play state and its real scripts:
// a slot a song's scripts opened goes with them, and what it held with it, so a slot per song holding
// a big text leaves the memory where it was; what the scripts asked to keep is read back in the next
// song, what they never flushed is not written; the game's own save stays open and writes.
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

constexpr int64_t kText = int64_t(4) << 20;

// A script that binds a new slot in every song and keeps a text of 4 MiB in its data, never
// flushed, by either route: after twelve songs in one run the heap and the mods' account are where
// they were after the first, no slot of theirs is open, and nothing was written.
TEST_F(ScriptSavesPlayTest, ASlotPerSongHoldingABigTextGoesWithEachSong) {
    struct Route {
        const char* what;
        bool expression;   // else Lua
        const char* code;  // "<n>" is the song's number; answers the length of the text kept
    } routes[] = {
        {"expression code", true,
         "var t = 'xyzw'; var i = 0; while (i < 20) { t += t; i++; }\n"
         "var s = new px.util.PxSave(); s.bind('song<n>', 'hostilexs'); s.data.text = t;\n"
         "setVar('r', s.data.text.length);"},
        {"the Lua save callbacks", false,
         "initSaveData('song<n>', 'hostilelua')\n"
         "setDataFromSave('song<n>', 'text', string.rep('xyzw', 1048576))\n"
         "local kept = getDataFromSave('song<n>', 'text') return kept and #kept"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        size_t heapAfterFirst = 0;
        int64_t accountAfterFirst = 0;
        for (int song = 1; song <= 12; ++song) {
            SCOPED_TRACE("song " + std::to_string(song));
            start();
            std::string code = route.code;
            for (size_t at; (at = code.find("<n>")) != std::string::npos;) code.replace(at, 3, std::to_string(song));
            EXPECT_EQ(route.expression ? expression(code) : lua(code), std::to_string(kText));
            EXPECT_EQ(scriptSlotsOpen(), 1u);
            stop();
            EXPECT_EQ(scriptSlotsOpen(), 0u);
            EXPECT_EQ(px::PxSharedObject::scriptSavesHeld(), 0u);
            if (song == 1) {
                heapAfterFirst = testsupport::heapBytes();
                accountAfterFirst = rt::ModMemory::used();
            }
        }
        EXPECT_LT(testsupport::heapBytes(), heapAfterFirst + size_t(kText))
            << "bytes more: " << int64_t(testsupport::heapBytes()) - int64_t(heapAfterFirst);
        EXPECT_EQ(rt::ModMemory::used(), accountAfterFirst);
        EXPECT_FALSE(fs::exists(root + "/mods/hostilexs"));
        EXPECT_FALSE(fs::exists(root + "/mods/hostilelua"));
    }
}

// What a mod keeps from song to song: a slot flushed is read back in the next song, with what the
// song changed after its flush (written when the song's scripts end, as the exit would); a slot never
// flushed is not written. The game's own save stays open through the songs and writes.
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
              "true,1,500,nil");
    EXPECT_EQ(expression("var s = new px.util.PxSave(); s.bind('xs', 'mymod');\n"
                         "var d = new px.util.PxSave(); d.bind('xsdraft', 'mymod');\n"
                         "setVar('r', s.data.count + ',' + s.data.name + ',' + d.data.x);"),
              "1,after,null");
    stop();

    start();
    EXPECT_EQ(lua("initSaveData('progress', 'mymod') return getDataFromSave('progress', 'plays')"), "2");
    stop();

    auto open = px::PxSharedObject::opened();
    EXPECT_NE(std::find(open.begin(), open.end(), gameFile), open.end());
    EXPECT_EQ(gameSlot->data.record()->get("kept"), rt::Value(1));
    gameSlot->data.record()->set("kept", rt::Value(2));
    EXPECT_TRUE(gameSlot->flush());
    EXPECT_EQ(scriptSlotsOpen(), 0u);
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
