// The document class's fit of the game to the window.
#include "source/startup/Main.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Path.h"

namespace game {
namespace {

TEST(MainTest, FitKeepsTheTighterAxisAndGrowsTheOther) {
    struct Case {
        int32_t stageWidth, stageHeight;
        double zoom;
        int32_t width, height;
    };
    // The smaller of width/1280 and height/720 becomes the zoom. For 800x600 these are 0.625 and
    // 0.833, so the width stays 1280 and the height grows to 600/0.625 = 960. For 1366x768 the
    // height is tighter, and 1366/1.0667 = 1280.6 becomes 1281. A zero or negative side leaves
    // zoom 1 and 1280x720.
    const Case cases[] = {
        {1280, 720, 1, 1280, 720},    {1920, 1080, 1.5, 1280, 720}, {1366, 768, 768.0 / 720, 1281, 720},
        {800, 600, 0.625, 1280, 960}, {1280, 800, 1, 1280, 800},    {0, 0, 1, 1280, 720},
        {0, 720, 1, 1280, 720},       {1280, -4, 1, 1280, 720}};
    for (auto& c : cases) {
        // A new document for each case keeps one fit's size from feeding into the next.
        auto document = rt::make<Main>(px::PxGame::StateFactory{});
        document->fitTo(c.stageWidth, c.stageHeight);
        EXPECT_DOUBLE_EQ(document->zoom, c.zoom) << c.stageWidth << "x" << c.stageHeight;
        EXPECT_FALSE(std::isnan(document->zoom));
        EXPECT_EQ(document->gameWidth, c.width) << c.stageWidth << "x" << c.stageHeight;
        EXPECT_EQ(document->gameHeight, c.height) << c.stageWidth << "x" << c.stageHeight;
    }
}

TEST(MainTest, ScriptsReadTheDocumentsSettingsAndTheOverlayByName) {
    auto document = rt::make<Main>(px::PxGame::StateFactory{});
    const rt::Value d{rt::Ref<rt::Object>(document)};
    EXPECT_EQ(rt::getField(d, "gameWidth").asInt(), 1280);
    // The zoom is -1 until fitTo has worked one out.
    EXPECT_EQ(rt::getField(d, "zoom").asFloat(), -1);
    EXPECT_EQ(rt::getField(d, "framerate").asInt(), 60);
    EXPECT_TRUE(rt::getField(d, "skipSplash").asBool());
    const rt::Value cls = rt::Value::ofClass(rt::ClassInfo::find("Main"));
    EXPECT_EQ(rt::getField(cls, "title").asString(), "Morvel Klast Tavrin': Gloam Pelwick");
    auto overlay = rt::make<FPS>();
    // fpsVar is static, so the earlier overlay is put back for later tests.
    auto saved = Main::fpsVar;
    Main::fpsVar = overlay;
    EXPECT_EQ(rt::getField(cls, "fpsVar").object(), overlay.get());
    Main::fpsVar = saved;
}

}  // namespace
}  // namespace game
