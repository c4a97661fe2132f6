// The loading screen on the fixture weeks: what it counts (its minimum time, a level library that
// is not loaded yet, none for one the game has no manifest of), the bar, when it leaves, and that
// it waits for ever without the songs library.
#include "source/menus/LoadingState.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "source/startup/ManifestResources.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

class LoadingStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(fixture("menuweeks"));
        savedPaths_ = ManifestResources::libraryPaths;
    }
    void TearDown() override {
        ManifestResources::libraryPaths = savedPaths_;
        assets::Assets::unloadLibrary("week9");
        if (!manifest_.empty()) fs::remove(manifest_);
        MenuScreensTest::TearDown();
    }
    LoadingState* openLoading(const std::string& directory) {
        target = rt::make<px::PxState>();
        auto screen = rt::make<LoadingState>(target, false, directory);
        open(screen);
        return screen.get();
    }
    // A manifest for the library "week9" (the fixture's weeks folder), listed but not loaded.
    void listWeek9() {
        manifest_ = fs::temp_directory_path() / ("loading_week9_" + std::to_string(::getpid()) + ".json");
        std::ofstream(manifest_)
            << R"({"name": "week9", "rootPath": "assets/weeks", "scan": {"prefix": "assets/weeks/"}})";
        ManifestResources::libraryPaths["week9"] = manifest_.string();
    }
    // Steps until the target is the current state; the steps taken, or -1.
    int stepsToTarget(int limit = 300) {
        for (int i = 0; i <= limit; ++i) {
            if (px::PxG::get_state() == target.get()) return i;
            step();
        }
        return -1;
    }

    rt::Ref<px::PxState> target;

private:
    std::map<std::string, std::string> savedPaths_;
    fs::path manifest_;
};

TEST_F(LoadingStateTest, WithEverythingLoadedOnlyTheMinimumTimeIsCounted) {
    LoadingState* screen = openLoading("shared");
    ASSERT_TRUE(screen->callbacks);
    EXPECT_EQ(screen->callbacks->length, 1);
    EXPECT_EQ(screen->callbacks->getUnfired(), (std::vector<std::string>{"0:introComplete"}));
    // The bar eases from full width toward nothing done.
    step();
    EXPECT_DOUBLE_EQ(screen->targetShit, 0);
    EXPECT_LT(screen->loadBar->scale->x, 1);
    step(10);
    EXPECT_LT(screen->loadBar->scale->x, 0.01);
    const int steps = stepsToTarget();
    ASSERT_GT(steps, 0);
    EXPECT_GE(steps + 11, 88);  // about 1.5 s from its creation, then the switch
}

TEST_F(LoadingStateTest, ALevelLibraryIsLoadedOnALaterFrameAndCounted) {
    listWeek9();
    LoadingState* screen = openLoading("week9");
    ASSERT_TRUE(screen->callbacks);
    EXPECT_EQ(screen->callbacks->length, 2);
    step(3);
    EXPECT_TRUE(assets::Assets::getLibrary("week9"));
    EXPECT_EQ(screen->callbacks->numRemaining, 1);
    step(3);
    EXPECT_NEAR(screen->targetShit, 0.5, 1e-9);
    EXPECT_GT(stepsToTarget(), 0);
}

TEST_F(LoadingStateTest, ALevelWithoutAManifestIsReportedAndNotWaitedFor) {
    LoadingState* screen = openLoading("nowhere");
    ASSERT_TRUE(screen->callbacks);
    EXPECT_EQ(screen->callbacks->length, 1);
    EXPECT_THROW(screen->checkLibrary("nowhere"), rt::Exception);
    EXPECT_GT(stepsToTarget(), 0);
}

TEST_F(LoadingStateTest, WithoutTheSongsLibraryTheScreenWaits) {
    assets::Assets::unloadLibrary("songs");
    ManifestResources::libraryPaths.erase("songs");
    LoadingState* screen = openLoading("shared");
    EXPECT_FALSE(screen->callbacks);
    EXPECT_EQ(stepsToTarget(200), -1);
    EXPECT_DOUBLE_EQ(screen->loadBar->scale->x, 1);
}

}  // namespace
}  // namespace game::testing
