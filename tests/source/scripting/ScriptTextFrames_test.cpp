// Scripts' texts in the frames of a running song, through the real Lua host: a script that sizes
// its text and reads the size gets the new figures at once, and the text is drawn once, by the
// frame.
#include <gtest/gtest.h>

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
