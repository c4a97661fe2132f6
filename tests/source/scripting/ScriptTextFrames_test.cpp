// Scripts' texts in the frames of a running song, through the real Lua host: one script's long
// outlined texts, changed every frame, do not hold another script's small text, which shows each
// of its changes by the next frame at the latest; a script that sizes its text and reads the size
// gets the new figures at once, and the text is drawn once, by the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "px/text/PxText.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace {

class ScriptTextFramesTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        start();
    }
    rt::Ref<px::PxText> scriptText(const std::string& tag) {
        return state->scriptSession->modchartTexts->get(rt::Value(tag)).as<px::PxText>();
    }
};

TEST_F(ScriptTextFramesTest, OneScriptsHeavyTextsDoNotHoldAnothersSmallText) {
    // echo.lua: six texts of 600 characters with 40-px outlines, each set anew every frame.
    ASSERT_EQ(lua(R"(
lyrics = ''
while #lyrics < 600 do lyrics = lyrics .. 'Score 12345 misses 7 rating 98.5% lorem ipsum dolor sit amet ' end
for i = 1, 6 do
    makeLuaText('heavy' .. i, lyrics:sub(1, 600), 1280, 0, 40 * i)
    setTextSize('heavy' .. i, 24)
    setTextBorder('heavy' .. i, 40, '000000')
    addLuaText('heavy' .. i)
end
heavyFrame = 0
function onUpdatePost()
    heavyFrame = heavyFrame + 1
    for i = 1, 6 do setTextString('heavy' .. i, (heavyFrame .. ' ' .. i .. ' ' .. lyrics):sub(1, 600)) end
end
return 'made')",
                  true),
              "made");
    // cases.lua: one combo counter, set anew every frame.
    ASSERT_EQ(lua(R"(
makeLuaText('combo', 'Combo 0', 0, 600, 600)
addLuaText('combo')
combo = 0
function onUpdatePost()
    combo = combo + 37
    setTextString('combo', 'Combo ' .. combo)
end
return 'made')"),
              "made");
    frames(2);
    rt::Ref<px::PxText> combo = scriptText("combo");
    rt::Ref<px::PxText> heavy = scriptText("heavy1");
    ASSERT_TRUE(combo && heavy);
    ASSERT_GT(heavy->renderWork(), uint64_t(px::PxText::kMaxFrameWork));

    constexpr int kFrames = 12;
    int wait = 0, longestWait = 0;
    const int heavyBefore = heavy->renderCount();
    for (int f = 0; f < kFrames; ++f) {
        frames(1);
        wait = combo->_regen ? wait + 1 : 0;
        longestWait = std::max(longestWait, wait);
    }
    EXPECT_LE(longestWait, 1);
    // The heavy script's texts still render in turn, and neither script met a red line.
    EXPECT_GE(heavy->renderCount() - heavyBefore, 1);
    EXPECT_EQ(lines(), "");
}

TEST_F(ScriptTextFramesTest, ASizeReadGivesTheNewSizeAndTheFrameDrawsOnce) {
    ASSERT_EQ(lua("makeLuaText('title', 'Week 1', 0, 0, 0) addLuaText('title') return 'made'"), "made");
    frames(1);
    rt::Ref<px::PxText> title = scriptText("title");
    ASSERT_TRUE(title);
    const int renders = title->renderCount();
    const std::string before = lua("return getProperty('title.width')");
    // The size a script fits its title to, read back at once: wider, and the frame's size too.
    const std::string read = lua(R"(
setTextSize('title', 48)
local w, h = getProperty('title.width'), getProperty('title.height')
return w, h, getProperty('title.frameWidth'), getProperty('title.frameHeight'))");
    EXPECT_EQ(title->renderCount(), renders);
    EXPECT_EQ(read, lua("return getProperty('title.width'), getProperty('title.height'), getProperty('title.width'), "
                        "getProperty('title.height')"));
    EXPECT_GT(std::stod(read), 2 * std::stod(before));
    frames(1);
    EXPECT_EQ(title->renderCount(), renders + 1);
    EXPECT_FALSE(title->_regen);
    EXPECT_EQ(lua("return getProperty('title.width')"), read.substr(0, read.find(',')));
}

}  // namespace
