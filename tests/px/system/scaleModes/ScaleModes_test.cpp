/*
 * Checks how the scale modes turn a window size into a game size, a scale and an offset. Table
 * tests call onMeasure directly, with the logical size held in the PxG globals; others build a
 * game on a fake stage and look at the positions it is given. The logical size is 1280 x 720
 * throughout, and the fixture clears the globals around each test because the modes and the game
 * share them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/system/scaleModes/BaseScaleMode.h"
#include "px/system/scaleModes/RatioScaleMode.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Path.h"

using px::BaseScaleMode;
using px::PxG;
using px::PxHorizontalAlign;
using px::PxVerticalAlign;
using px::RatioScaleMode;

namespace {

// A stage of a given size that records where the scale mode placed the game.
class PlacingHost : public px::PxGameHost {
public:
    rt::Ref<app::EventDispatcher> stage = rt::make<app::EventDispatcher>();
    int32_t w = 1280, h = 720;
    // Every placement in call order: the last entry is the current position, and the length tells
    // how many placements were made.
    std::vector<std::pair<double, double>> placed;
    app::EventDispatcher& events() override { return *stage; }
    int32_t stageWidth() const override { return w; }
    int32_t stageHeight() const override { return h; }
    void setFrameRate(double) override {}
    void setGamePosition(double x, double y) override { placed.emplace_back(x, y); }
    // The new size is stored before the event goes out, because a listener that asks the stage for
    // its size during the dispatch must get the new one.
    void resize(int32_t nw, int32_t nh) {
        w = nw;
        h = nh;
        app::Event e(app::Event::RESIZE);
        stage->dispatchEvent(e);
    }
};

// A 1280 x 720 game without a game object, as the engine sizes it.
class ScaleModeTest : public ::testing::Test {
protected:
    // With no game object to do it, both the current and the initial size are set here; measuring
    // goes back to the initial one.
    void SetUp() override {
        PxG::clearAll();
        PxG::width = PxG::initialWidth = 1280;
        PxG::height = PxG::initialHeight = 720;
    }
    void TearDown() override { PxG::clearAll(); }
};

// A window size, then the game size, scale and offset that measuring it must give.
struct Expect {
    int32_t winW, winH;
    double gameW, gameH, scaleX, scaleY, offX, offY;
};

// Sizes and offsets are whole numbers and compared exactly; scales are quotients, so they get the
// few-ulp tolerance of EXPECT_DOUBLE_EQ.
void check(BaseScaleMode& m, const Expect& e) {
    m.onMeasure(e.winW, e.winH);
    SCOPED_TRACE(testing::Message() << e.winW << "x" << e.winH);
    EXPECT_EQ(m.deviceSize->x, e.winW);
    EXPECT_EQ(m.deviceSize->y, e.winH);
    EXPECT_EQ(m.gameSize->x, e.gameW);
    EXPECT_EQ(m.gameSize->y, e.gameH);
    EXPECT_DOUBLE_EQ(m.scale->x, e.scaleX);
    EXPECT_DOUBLE_EQ(m.scale->y, e.scaleY);
    EXPECT_EQ(m.offset->x, e.offX);
    EXPECT_EQ(m.offset->y, e.offY);
}

TEST_F(ScaleModeTest, RatioModeLetterboxesAndCentresForWindowSizes) {
    // The side that runs out first sets the scale. For 1024 x 768 the width does: 1024 * 720 /
    // 1280 = 576 high, leaving 192 rows, so 96 above the game.
    const Expect cases[] = {
        {1280, 720, 1280, 720, 1, 1, 0, 0},
        {1920, 1080, 1920, 1080, 1.5, 1.5, 0, 0},
        {1024, 768, 1024, 576, 0.8, 0.8, 0, 96},
        // The height decides; 1365.33 is rounded down and the half pixel of centring goes up.
        {1366, 768, 1365, 768, 1365.0 / 1280, 768.0 / 720, 1, 0},
        {800, 600, 800, 450, 0.625, 0.625, 0, 75},
        // A wide window: pillar-boxed.
        {2560, 720, 1280, 720, 1, 1, 640, 0},
        {641, 360, 640, 360, 0.5, 0.5, 1, 0},
        // Zero sizes give a zero game, never a crash.
        {0, 720, 0, 0, 0, 0, 0, 360},
        {1280, 0, 0, 0, 0, 0, 640, 0},
    };
    // One mode measures all the rows, so nothing may carry over from the row before. The last row
    // has height 0, which is why the scale read afterwards is 0.
    RatioScaleMode mode;
    for (const auto& c : cases) check(mode, c);
    EXPECT_DOUBLE_EQ(mode.get_scaleX(), 0);
}

TEST_F(ScaleModeTest, FillScreenCoversTheWindowAndOverflows) {
    // Here the side that needs the larger scale decides and the other overflows, giving a negative
    // offset. For 1024 x 768 the game is 1365 wide: (1024 - 1365) / 2 = -170.5, which goes up to
    // -170.
    const Expect cases[] = {
        {1024, 768, 1365, 768, 1365.0 / 1280, 768.0 / 720, -170, 0},
        {1920, 800, 1920, 1080, 1.5, 1.5, 0, -140},
        {1280, 720, 1280, 720, 1, 1, 0, 0},
    };
    RatioScaleMode mode(true);
    for (const auto& c : cases) check(mode, c);
}

TEST_F(ScaleModeTest, BaseModeStretchesOverTheWindow) {
    // Each axis is scaled by itself and the proportions may change: 640 x 1440 gives 640 / 1280 =
    // 0.5 across and 1440 / 720 = 2 down, with no bars.
    const Expect cases[] = {
        {1000, 500, 1000, 500, 0.78125, 500.0 / 720, 0, 0},
        {1280, 720, 1280, 720, 1, 1, 0, 0},
        {640, 1440, 640, 1440, 0.5, 2, 0, 0},
    };
    BaseScaleMode mode;
    for (const auto& c : cases) check(mode, c);
}

TEST_F(ScaleModeTest, AlignmentPlacesTheGameAtOnce) {
    PlacingHost host;
    host.w = 1366;
    host.h = 768;
    px::PxGame game(&host, 1280, 720);
    auto mode = rt::make<RatioScaleMode>();
    PxG::set_scaleMode(mode.get());
    ASSERT_FALSE(host.placed.empty());
    // The game is 1365 wide in a window of 1366, so one pixel is spare. Centring gives half a
    // pixel, which goes up to 1, the same place as right alignment in the table below.
    EXPECT_EQ(host.placed.back(), std::make_pair(1.0, 0.0));

    struct Case {
        PxHorizontalAlign h;
        PxVerticalAlign v;
        double x;
    } cases[] = {
        {PxHorizontalAlign::LEFT, PxVerticalAlign::TOP, 0},
        {PxHorizontalAlign::RIGHT, PxVerticalAlign::BOTTOM, 1},
        {PxHorizontalAlign::CENTER, PxVerticalAlign::CENTER, 1},
    };
    for (const auto& c : cases) {
        size_t before = host.placed.size();
        mode->set_horizontalAlign(c.h);
        mode->set_verticalAlign(c.v);
        // Each of the two setters places the game once by itself, without a new measure or a stage
        // event.
        EXPECT_EQ(host.placed.size(), before + 2);
        EXPECT_EQ(mode->offset->x, c.x);
        EXPECT_EQ(host.placed.back(), std::make_pair(c.x, 0.0));
    }
    // Vertical alignment with bars above and below.
    mode->onMeasure(1024, 768);
    // At 1024 x 768 the game is 576 high, so the bottom position is 768 - 576 = 192 and the top
    // one 0.
    mode->set_verticalAlign(PxVerticalAlign::BOTTOM);
    EXPECT_EQ(host.placed.back(), std::make_pair(0.0, 192.0));
    mode->set_verticalAlign(PxVerticalAlign::TOP);
    EXPECT_EQ(host.placed.back(), std::make_pair(0.0, 0.0));
}

TEST_F(ScaleModeTest, MeasuringRestoresTheLogicalSizeAndRepeatsExactly) {
    RatioScaleMode mode;
    // A size unlike the initial one, to show that measuring puts the logical size back.
    PxG::width = 100;
    PxG::height = 50;
    mode.onMeasure(1024, 768);
    EXPECT_EQ(PxG::width, 1280);
    EXPECT_EQ(PxG::height, 720);
    double sx = mode.scale->x, ox = mode.offset->x, oy = mode.offset->y;
    // The same window again must give identical numbers, so a measure may not build on the result
    // of the last one.
    mode.onMeasure(1024, 768);
    EXPECT_EQ(mode.scale->x, sx);
    EXPECT_EQ(mode.offset->x, ox);
    EXPECT_EQ(mode.offset->y, oy);
}

TEST_F(ScaleModeTest, TheGameUsesTheRatioModeAndFollowsStageResizes) {
    PlacingHost host;
    host.w = 1920;
    host.h = 1080;
    px::PxGame game(&host, 1280, 720);
    auto* mode = dynamic_cast<RatioScaleMode*>(PxG::scaleMode.get());
    ASSERT_NE(mode, nullptr);
    EXPECT_FALSE(mode->fillScreen);
    // The stage size was set before the game was built, so the scale is already 1920 / 1280 = 1.5
    // before create is called.
    EXPECT_DOUBLE_EQ(PxG::scaleMode->get_scaleX(), 1.5);

    game.create();
    // Only the stage's resize event reaches the mode here: 800 * 720 / 1280 = 450 high, a scale of
    // 0.625 and (600 - 450) / 2 = 75 above.
    host.resize(800, 600);
    EXPECT_EQ(mode->gameSize->y, 450);
    EXPECT_DOUBLE_EQ(PxG::scaleMode->get_scaleY(), 0.625);
    EXPECT_EQ(host.placed.back(), std::make_pair(0.0, 75.0));
}

TEST_F(ScaleModeTest, RegisteredForScripts) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.system.scaleModes.RatioScaleMode");
    ASSERT_NE(cls, nullptr);
    rt::Value args[] = {rt::Value(true)};
    rt::Ref<rt::Object> made = cls->construct(args);
    auto* mode = dynamic_cast<RatioScaleMode*>(made.get());
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->fillScreen);
    rt::Value v(made.get());
    rt::setField(v, "horizontalAlign", rt::toValue(PxHorizontalAlign::LEFT));
    EXPECT_EQ(mode->horizontalAlign, PxHorizontalAlign::LEFT);
    // Writing the alignment by name comes first, so this measure uses it. The width is 1366
    // because the mode fills the screen; letterboxing the same window would give 1365.
    mode->onMeasure(1366, 768);
    EXPECT_EQ(rt::getPath(v, "gameSize.x").asInt(), 1366);
    EXPECT_EQ(rt::getPath(v, "offset.x").asInt(), 0);
    EXPECT_NE(rt::ClassInfo::find("px.system.scaleModes.BaseScaleMode"), nullptr);
}

}  // namespace
