/*
 * Checks the on-screen debug lines that scripts print, from a bare session up to a whole song with
 * mod scripts. The session puts each new line at the front of luaDebugGroup, and the line then
 * counts down its own time and fades. The first test feeds the session directly to check stacking,
 * fading and the limit on the number of lines. The last one writes scripts to disk, opens the song
 * and measures what is left of oversized output, both in the group and in the trace. A short test
 * between them covers the starting values of a script sprite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "px/PxState.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/scripting/DebugLuaText.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/PlayState_support.h"

using game::DebugLuaText;
using game::ScriptSession;

TEST(DebugLuaText, LinesStackNewestFirstAndFadeInTheirLastSecond) {
    auto plain = rt::make<px::PxState>();
    auto session = rt::make<ScriptSession>(plain.get());
    session->addTextToDebug("first", int32_t(0xFFFF0000));
    session->addTextToDebug("second", int32_t(0xFFFFFFFF));
    auto& lines = *session->luaDebugGroup->members;
    ASSERT_EQ(lines.length(), 2);
    auto* newest = lines.get(0).as<DebugLuaText>();
    auto* older = lines.get(1).as<DebugLuaText>();
    EXPECT_EQ(newest->text, "second");
    // The newest line takes the top place at y 10 and pushes the older one down by 20, to 30.
    EXPECT_EQ(newest->y, 10);
    EXPECT_EQ(older->y, 30);
    EXPECT_EQ(older->color, int32_t(0xFFFF0000));
    EXPECT_EQ(older->scrollFactor->x, 0);

    struct Step {
        double elapsed;
        double alpha;
    };
    // The steps add up on one line. After 5.5 s half a second is left, so the opacity is 0.5;
    // another 0.25 s leaves 0.25. The last step goes far past the end, and both time and opacity
    // stop at 0.
    const Step steps[] = {{5.5, 0.5}, {0.25, 0.25}, {10, 0}};
    for (const Step& s : steps) {
        newest->update(s.elapsed);
        EXPECT_NEAR(newest->alpha, s.alpha, 1e-9);
    }
    EXPECT_EQ(newest->disableTime, 0);

    // With the two lines above this makes 42, more than the group keeps.
    for (int i = 0; i < 40; ++i) session->addTextToDebug("line " + std::to_string(i), int32_t(0xFFFFFFFF));
    EXPECT_EQ(lines.length(), 35);
    session->end();
    session->luaDebugGroup->destroy();
}

TEST(ModchartSprite, StartsEmptyAtItsPosition) {
    auto sprite = rt::make<game::ModchartSprite>();
    EXPECT_EQ(sprite->x, 0);
    EXPECT_FALSE(sprite->wasAdded);
    EXPECT_EQ(sprite->animOffsets->size(), 0u);
    auto placed = rt::make<game::ModchartSprite>(3, 4);
    EXPECT_EQ(placed->y, 4);
}

namespace {

class DebugLuaTextPlayTest : public game::testing::PlayStateTest {};

TEST_F(DebugLuaTextPlayTest, ALineKeepsABoundedPartOfWhatItIsGiven) {
    struct Case {
        const char* what;
        const char* code;  // the body of a mod script's onCreatePost
    };
    // Each case exceeds a limit in its own way: length, rows, two-byte characters, an error
    // message, and text from an expression script. The last one doubles a single character 20
    // times, to 2^20 = 1048576.
    const Case cases[] = {
        {"debugPrint of a long text", "debugPrint(('x'):rep(1000000))"},
        {"debugPrint of many rows", "debugPrint(('ab\\n'):rep(100000))"},
        {"debugPrint of wide characters", "debugPrint(('\\u{e9}'):rep(100000))"},
        {"an error report", "luaDebugMode = true error(('e'):rep(1000000))"},
        {"an expression script's line",
         "runScriptCode(\"var s = 'y'; for (i in 0...20) s += s; game.addTextToDebug(s, -1);\")"},
    };
    inOwnFolder();
    // One script per case, so each should leave exactly one line. The files must exist before the
    // song is opened, because onCreatePost runs during that.
    for (size_t i = 0; i < std::size(cases); ++i)
        writeFile("mods/scripts/print" + std::to_string(i) + ".lua",
                  std::string("function onCreatePost() ") + cases[i].code + " end\n");
    setChart({});
    // The capture starts before the song opens, since the scripts print while it is being created.
    rt::TraceCapture traced;
    open();
    harness->frame(16);

    std::vector<DebugLuaText*> lines;
    for (const rt::Value& member : state->luaDebugGroup->members->items)
        if (auto* line = member.as<DebugLuaText>()) lines.push_back(line);
    // A missing line would let the loop below pass without checking its case, so the count is
    // asserted first.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (DebugLuaText* line : lines) {
        SCOPED_TRACE(line->text.substr(0, 20));
        const std::string& text = line->text;
        // The length is counted in characters, not bytes. The extra 3 are the dots that mark the
        // cut.
        EXPECT_LE(rt::utf8Length(text), DebugLuaText::kMaxLength + 3);
        EXPECT_LE(size_t(std::count(text.begin(), text.end(), '\n')) + 1, DebugLuaText::kMaxRows);
        EXPECT_TRUE(rt::endsWith(text, "...")) << text;
        // The text is drawn by force, so that the frame sizes checked next belong to this text.
        line->drawFrame(true);
        EXPECT_LE(line->frameWidth, 4096);
        EXPECT_LE(line->frameHeight, 200);
    }
    // What the trace output keeps of a script's line is as short.
    for (const std::string& line : traced.lines()) EXPECT_LT(line.size(), 1000u) << line.substr(0, 100);
}

}  // namespace
