// Start-up as the program runs it: the window attributes a configuration changes, the loading
// screen over the stage with the libraries in order, the document class made once loading is
// done with the first "resize" before the game's first frame, and the fonts under their names.
#include "source/startup/ProgramEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "px/PxG.h"
#include "px/system/PxPreloader.h"
#include "runtime/Containers.h"
#include "source/startup/FPS.h"
#include "source/startup/ManifestResources.h"

namespace game {
namespace {

rt::Value record(std::initializer_list<std::pair<const char*, rt::Value>> fields) {
    auto r = rt::make<rt::Record>();
    for (auto& [k, v] : fields) r->set(k, v);
    return rt::Value(r);
}

TEST(ProgramEntry, TheConfigurationChangesTheWindowAndItsContextByName) {
    // A null configuration gives the built-in attributes, the baseline for the changes below.
    const app::WindowAttributes plain = ProgramEntry::windowAttributes(rt::Value());
    EXPECT_EQ(plain.title, "Morvel Klast Tavrin': Gloam Pelwick");
    EXPECT_EQ(plain.width, 1280);
    EXPECT_EQ(plain.height, 720);
    EXPECT_TRUE(plain.resizable && plain.depth && plain.stencil);
    EXPECT_FALSE(plain.vsync || plain.fullscreen || plain.borderless);

    // Context fields and window fields sit side by side in one flat record, so windowAttributes
    // has to sort them by name.
    const app::WindowAttributes changed = ProgramEntry::windowAttributes(record({
        {"vsync", rt::Value(true)},        // a context field
        {"stencil", rt::Value(false)},     // another
        {"title", rt::Value("windowed")},  // the window's own
        {"width", rt::Value(800)},
        {"height", rt::Value("tall")},  // the wrong type keeps the attribute
        {"borderless", rt::Value(true)},
        {"x", rt::Value(40)},
        {"rootPath", rt::Value("data")},  // not a window field: ignored here
        {"anything", rt::Value(1)},
    }));
    EXPECT_TRUE(changed.vsync);
    EXPECT_FALSE(changed.stencil);
    EXPECT_EQ(changed.title, "windowed");
    EXPECT_EQ(changed.width, 800);
    EXPECT_EQ(changed.height, 720);
    EXPECT_TRUE(changed.borderless);
    EXPECT_EQ(changed.x, 40);
    // The position is optional per axis: giving x does not fill in y.
    EXPECT_FALSE(changed.y.has_value());
}

// Holds a headless application with a hand-driven clock, a window and an attached stage. Members
// are built in the order declared, so the clock exists before the application that keeps its
// address, and the application before the window it creates.
class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine's globals outlive a test, so they are cleared both before and after each one.
        px::PxG::clearAll();
        auto config = rt::make<rt::Record>();
        config->set("rootPath", rt::Value(std::string(PX_FIXTURES_DIR) + "/modtree"));
        ManifestResources::init(rt::Value(config));
        stage = rt::make<display::Stage>(1280, 720, 0xFF000000u);
        stage->attach(application);
    }
    void TearDown() override {
        // The document leaves the stage and is released while the stage is still attached; the
        // application itself goes after TearDown, with the other members.
        if (document) stage->removeChild(document);
        document = nullptr;
        px::PxG::clearAll();
        stage->detach();
        assets::Assets::reset();
    }
    app::ManualClock clock{1000};
    app::Application application{app::Metadata{{"company", "PelwickTests"}, {"file", "ProgramStart"}},
                                 app::ApplicationOptions{.headless = true, .messageBoxes = false, .clock = &clock}};
    app::Window& window =
        application.createWindow(app::WindowAttributes{.title = "start", .x = std::nullopt, .y = std::nullopt});
    rt::Ref<display::Stage> stage;
    rt::Ref<Main> document;
};

TEST_F(ProgramStart, TheLoadingScreenLoadsTheLibrariesThenMainStartsWithAResizeBeforeTheFirstFrame) {
    std::vector<std::string> log;
    stage->addEventListener(app::Event::RESIZE, [&](app::Event&) { log.push_back("resize"); });
    stage->addEventListener(app::Event::FULLSCREEN, [&](app::Event&) { log.push_back("fullScreen"); });
    // Frames drawn while the loading screen is up are not logged, because the document does not
    // exist yet. The first "frame" is therefore one with the game in place.
    application.addEventListener(app::FrameEvent::RENDER, [&](app::Event&) {
        if (document) log.push_back("frame");
    });
    int completed = 0;
    // The callback runs when loading is over and makes the document. It logs "start" before
    // calling ProgramEntry::start, so events sent from inside that call come after it in the log.
    auto preloader = ProgramEntry::makePreloader(*stage, [&] {
        ++completed;
        log.push_back("start");
        document = ProgramEntry::start(*stage, &application, [] { return rt::make<px::PxState>(); });
    });
    ASSERT_TRUE(dynamic_cast<px::PxPreloader*>(preloader->display())) << "the engine's loading screen";
    EXPECT_TRUE(stage->contains(preloader->display()));
    std::vector<std::string> progress;
    preloader->display()->addEventListener(display::ProgressEvent::PROGRESS, [&](app::Event& e) {
        auto& p = dynamic_cast<display::ProgressEvent&>(e);
        progress.push_back(std::to_string(int(p.bytesLoaded)) + "/" + std::to_string(int(p.bytesTotal)));
    });
    preloader->start();
    // All four steps have been reported by the time start() returns, without a frame being
    // stepped: one preloaded library plus three loaded by name.
    EXPECT_EQ(progress, (std::vector<std::string>{"1/4", "2/4", "3/4", "4/4"}))
        << "videos, then songs, shared and default";
    EXPECT_TRUE(assets::Assets::getLibrary("shared"));
    EXPECT_EQ(completed, 0) << "the screen ends on a frame";

    // Three frames are enough for the screen to finish and for the game to draw. A count of
    // exactly one also shows that the later frames do not complete it again.
    for (int i = 0; i < 3; ++i) application.stepFrame(17);
    EXPECT_EQ(completed, 1);
    ASSERT_TRUE(document);
    EXPECT_EQ(preloader->display(), nullptr) << "the screen has left the stage";
    // Stops the test before the three indexed reads below if the log is too short.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "start");
    EXPECT_EQ(log[1], "resize") << "before any frame of the game, and no full screen in a window";
    EXPECT_EQ(log[2], "frame");
    EXPECT_TRUE(document->game());
}

TEST_F(ProgramStart, AFullScreenWindowAlsoGetsTheFullScreenEvent) {
    // The request may be refused by the display, so the state is read back and the test skipped
    // instead of failed.
    window.set_fullscreen(true);
    if (!window.get_fullscreen()) GTEST_SKIP() << "this display cannot go full screen";
    std::vector<std::string> log;
    bool full = false, interactive = false;
    stage->addEventListener(app::Event::RESIZE, [&](app::Event&) { log.push_back("resize"); });
    stage->addEventListener(app::Event::FULLSCREEN, [&](app::Event& e) {
        log.push_back("fullScreen");
        // Casting to a reference throws if the event is of another type, so a plain event under
        // this name cannot pass.
        auto& f = dynamic_cast<app::FullScreenEvent&>(e);
        full = f.fullScreen;
        interactive = f.interactive;
    });
    document = ProgramEntry::start(*stage, &application, [] { return rt::make<px::PxState>(); });
    // No frame is stepped in this test: both events are sent during start itself, the resize
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"resize", "fullScreen"}));
    EXPECT_TRUE(full && interactive);
}

TEST(ProgramFonts, TheFiveFontsAreKnownByTheirNamesAndTheOverlayUsesItsOwn) {
    auto config = rt::make<rt::Record>();
    // The root names no real folder, so the fonts have to be found without any files below it.
    config->set("rootPath", rt::Value("no-such-folder"));
    ManifestResources::init(rt::Value(config));
    std::vector<std::string> names;
    for (auto& font : text::Font::enumerateFonts()) names.push_back(font->fontName);
    for (const char* family :
         {"King Divudazodo", "Pixel Arial 11 Bold", "VCR OSD Mono", "Nokia Cellphone FC Small", "Monsterrat"}) {
        SCOPED_TRACE(family);
        EXPECT_NE(std::find(names.begin(), names.end(), family), names.end());
        EXPECT_TRUE(text::FontRegistry::find(family, false, false).face) << "drawn with a free font";
    }
    // A font can be looked up by its file path as well as by its family name.
    EXPECT_TRUE(text::FontRegistry::find("mods/fonts/KingDivudazodo-lpY0.ttf", false, false).face);
    auto fps = rt::make<FPS>(10, 3, 0xFFFFFF);
    auto format = fps->get_defaultTextFormat();
    // Both the format and its font may be unset, so they are checked before being dereferenced.
    ASSERT_TRUE(format && format->font);
    EXPECT_EQ(*format->font, "King Divudazodo");
    // This test has no fixture to clean up for it, so it clears the registered libraries itself.
    assets::Assets::reset();
}

}  // namespace
}  // namespace game
