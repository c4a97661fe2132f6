#include <gtest/gtest.h>

#include "px/PxState.h"
#include "source/scripting/DebugLuaText.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ScriptSession.h"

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
    EXPECT_EQ(newest->y, 10);
    EXPECT_EQ(older->y, 30);
    EXPECT_EQ(older->color, int32_t(0xFFFF0000));
    EXPECT_EQ(older->scrollFactor->x, 0);

    struct Step {
        double elapsed;
        double alpha;
    };
    const Step steps[] = {{5.5, 0.5}, {0.25, 0.25}, {10, 0}};
    for (const Step& s : steps) {
        newest->update(s.elapsed);
        EXPECT_NEAR(newest->alpha, s.alpha, 1e-9);
    }
    EXPECT_EQ(newest->disableTime, 0);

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
