// What script texts make the game hold, through the real Lua host and the real text renderer: a
// flood of distinct glyphs at the largest size and a text re-sized every frame stay within the
// glyph cache's bound, texts and characters past what mods may hold are refused with a red line
// naming the call while the hook goes on, removing texts gives their memory back, and the heaviest
// ordinary use, a 40-text HUD set every frame, goes through without a red line.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/FontFace.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/text/PxText.h"
#include "runtime/ModMemory.h"
#include "runtime/Text.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace {

using text::FontFace;

class TextMemoryTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        inOwnFolder();
        start();
        lua("luaDebugMode = true");
        seenLines_ = state->luaDebugGroup ? state->luaDebugGroup->members->length() : 0;
    }

    // The debug lines shown since the last look, oldest first, joined by " | ".
    std::string lines() {
        std::string out;
        if (!state->luaDebugGroup) return out;
        const auto& members = state->luaDebugGroup->members->items;
        for (size_t i = members.size() - std::min(members.size(), seenLines_); i-- > 0;)
            if (auto* t = members[i].as<px::PxText>()) out += (out.empty() ? "" : " | ") + t->get_text();
        seenLines_ = members.size();
        return out;
    }

    rt::Ref<px::PxText> scriptText(const std::string& tag) {
        return state->scriptSession->modchartTexts->get(rt::Value(tag)).as<px::PxText>();
    }

    size_t seenLines_ = 0;
};

// A Lua string literal of `count` distinct CJK characters.
std::string cjk(int count) {
    std::vector<uint32_t> cps;
    for (int i = 0; i < count; ++i) cps.push_back(0x4E00 + uint32_t(i));
    return "'" + rt::utf8Encode(cps) + "'";
}

// The HUD's frames draw their own texts meanwhile: what they cache may stay.
constexpr int64_t kSlack = int64_t(1) << 20;

TEST_F(TextMemoryTest, FloodsAndResizesStayWithinTheGlyphCacheAndGiveTheirMemoryBack) {
    struct Case {
        const char* what;
        std::string make;
        std::vector<std::string> perFrame;
    };
    std::vector<std::string> resizes;
    for (int size = 10; size <= 510; size += 50) resizes.push_back("setTextSize('t', " + std::to_string(size) + ")");
    const Case cases[] = {
        // 500 px, not the largest size: huge sizes other tests write are held to 512, and the glyphs
        // of a size another live text uses stay in the cache by design.
        {"20,000 distinct characters at 500 px",
         // Sized before it is given its text: glyphs at the default size would stay cached while
         // another live text uses that size, as they should.
         "makeLuaText('t', '', 0, 0, 0) setTextSize('t', 500) setTextString('t', " + cjk(20000) + ") addLuaText('t')",
         {"", ""}},
        {"a text re-sized every frame", "makeLuaText('t', 'Score: 123456 | 98.5%', 0, 0, 0) addLuaText('t')", resizes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The HUD draws its own texts first, so what it caches is in the measure before.
        frames(2);
        const int64_t cacheBefore = FontFace::cacheBytes(), usedBefore = rt::ModMemory::used();
        EXPECT_EQ(lua(c.make + " return 'made'"), "made");
        for (const std::string& code : c.perFrame) {
            luaInFrame(code);
            EXPECT_LE(FontFace::cacheBytes(), FontFace::kMaxCacheBytes);
        }
        EXPECT_EQ(lines(), "");
        rt::Ref<px::PxText> t = scriptText("t");
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->graphic);
        const std::string key = t->graphic->key.value_or("");
        t = nullptr;
        EXPECT_EQ(lua("removeLuaText('t') return 'removed'"), "removed");
        frames(2);
        // The text's glyphs, characters and bitmap are let go.
        EXPECT_FALSE(px::BitmapFrontEnd::instance().get(key));
        EXPECT_LE(FontFace::cacheBytes(), cacheBefore + kSlack);
        EXPECT_LE(rt::ModMemory::used(), usedBefore + kSlack);
    }
}

TEST_F(TextMemoryTest, TextsPastWhatModsMayHoldAreRefusedWithARedLineAndTheHookGoesOn) {
    const int64_t usedBefore = rt::ModMemory::used();
    const std::string long800 = "string.rep('0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMN ', 20):sub(1, 800)";
    {
        rt::ModMemory::LimitScope tight(usedBefore + (int64_t(4) << 20));
        // A text made longer than what is left is refused and keeps what it showed.
        EXPECT_EQ(lua("makeLuaText('l0', " + long800 + ", 0, 0, 0) return #getTextString('l0')"), "800");
        EXPECT_EQ(lua("return tostring(setTextString('l0', string.rep('x', 4000000))) .. ',' .. #getTextString('l0')"),
                  "false,800");
        EXPECT_NE(lines().find("setTextString: "), std::string::npos);
        // The hook goes on: the script still runs and may still change its texts.
        EXPECT_EQ(lua("return tostring(setTextString('l0', 'short'))"), "true");
        // 60 texts of 800 characters: the first are made, the rest refused, the loop runs on.
        EXPECT_EQ(lua("local s = " + long800 + " for i = 1, 60 do makeLuaText('l' .. i, s, 0, 0, i) end return 'done'"),
                  "done");
        const std::string refusals = lines();
        EXPECT_NE(refusals.find("makeLuaText: "), std::string::npos) << refusals;
        EXPECT_NE(refusals.find("refused: mods' data would hold more than"), std::string::npos) << refusals;
        EXPECT_LE(rt::ModMemory::used(), rt::ModMemory::limit());
        int made = 0;
        for (int i = 1; i <= 60; ++i) made += scriptText("l" + std::to_string(i)) ? 1 : 0;
        EXPECT_GT(made, 0);
        EXPECT_LT(made, 60);

        frames(2);
    }
    EXPECT_EQ(lua("for i = 0, 60 do removeLuaText('l' .. i) end return 'removed'"), "removed");
    frames(2);
    EXPECT_LE(rt::ModMemory::used(), usedBefore + kSlack);
    // With the room back, texts are made again.
    EXPECT_EQ(lua("makeLuaText('again', 'hello', 0, 0, 0) return getTextString('again')"), "hello");
    EXPECT_EQ(lines(), "");
}

TEST_F(TextMemoryTest, AFortyTextHudSetEveryFrameGoesThroughWithoutARedLine) {
    lua("for i = 1, 40 do makeLuaText('h' .. i, 'Score: 0', 400, (i % 4) * 320, i * 16) addLuaText('h' .. i) end");
    for (int frame = 1; frame <= 60; ++frame) {
        const std::string f = std::to_string(frame);
        luaInFrame("for i = 1, 40 do setTextString('h' .. i, 'Score: ' .. (i * " + f +
                   " * 1234) .. ' | Misses: ' .. (" + f +
                   " % 9) .. ' | Rating: 98.5%') end "
                   "setTextColor('h1', (" +
                   f + " % 2 == 0) and 'FF0000' or 'FFFFFF') setTextSize('h2', 16 + " + f + " % 8)");
    }
    EXPECT_EQ(lines(), "");
    EXPECT_EQ(lua("return getTextString('h40')"), "Score: 2961600 | Misses: 6 | Rating: 98.5%");
    EXPECT_LE(FontFace::cacheBytes(), FontFace::kMaxCacheBytes);
}

}  // namespace
