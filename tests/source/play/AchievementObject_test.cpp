// The achievement pop-up on a manual clock (the tween manager advanced by hand): its layout,
// cameras and fade timeline, destroying it early, and the save its construction writes. Also
// the achievement icon's image choice and following.
#include "source/play/AchievementObject.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/Assets.h"
#include "px/PxBasic.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/text/PxText.h"
#include "px/tweens/PxTweenManager.h"
#include "runtime/Trace.h"
#include "source/SaveFolder_support.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/menus/AttachedAchievement.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class AchievementPopUpTest : public testing::SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        previousFolder_ = fs::current_path();
        fs::current_path(fs::path(PX_FIXTURES_DIR) / "weektree");
        // The loose-file guard resolves its roots in the working folder it first meets.
        assets::Assets::setFileRoots({"assets", "mods"});
        Paths::reset();
        Achievements::reset();
        previousManager_ = px::PxTween::globalManager;
        manager = rt::make<px::PxTweenManager>();
        px::PxTween::globalManager = manager;
    }
    void TearDown() override {
        manager->clear();
        px::PxTween::globalManager = previousManager_;
        Achievements::reset();
        Paths::reset();
        px::BitmapFrontEnd::instance().reset();
        fs::current_path(previousFolder_);
        assets::Assets::setFileRoots({"assets", "mods"});
        SaveFolderTest::TearDown();
    }
    // Advances the clock to `seconds` after construction in steps of 0.25 s.
    void runTo(double seconds) {
        for (; now_ + 1e-9 < seconds; now_ += 0.25) manager->update(0.25);
    }
    static px::PxSprite* member(AchievementObject& popUp, int32_t i) {
        return popUp.get_members()->get(i).as<px::PxSprite>();
    }

    rt::Ref<px::PxTweenManager> manager;

private:
    rt::Ref<px::PxTweenManager> previousManager_;
    fs::path previousFolder_;
    double now_ = 0;
};

TEST_F(AchievementPopUpTest, LayoutCamerasAndTheSave) {
    Achievements::unlockAchievement("hype");
    // Settings changed since the last save go into it with the unlock.
    ClientPrefs::downScroll = true;
    ClientPrefs::noteOffset = 25;
    rt::TraceCapture trace;
    auto popUp = rt::make<AchievementObject>("hype");
    // Building it saved the settings, the unlock state among them, and wrote them to disk.
    rebind();
    const rt::Record* data = px::PxG::save->data.record();
    ASSERT_TRUE(data);
    rt::Map* saved = data->get("achievementsMap").map();
    ClientPrefs::downScroll = false;
    ClientPrefs::noteOffset = 0;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get(rt::Value("hype")), rt::Value(true));
    EXPECT_EQ(data->get("downScroll"), rt::Value(true));
    EXPECT_EQ(data->get("noteOffset"), rt::Value(25));

    ASSERT_EQ(popUp->get_members()->length(), 4);
    px::PxSprite* backdrop = member(*popUp, 0);
    auto* title = dynamic_cast<px::PxText*>(member(*popUp, 1));
    auto* description = dynamic_cast<px::PxText*>(member(*popUp, 2));
    px::PxSprite* icon = member(*popUp, 3);
    ASSERT_TRUE(title && description);
    EXPECT_EQ(title->get_text(), "Hyperactive");
    EXPECT_EQ(description->get_text(), "Finish a Song without going Idle.");
    // The 150-pixel image gives a 100-pixel icon, and the texts follow it.
    const struct {
        px::PxSprite* sprite;
        double x, y, width;
    } layout[] = {{backdrop, 60, 50, 420}, {icon, 70, 60, 100}, {title, 190, 76, 280}, {description, 190, 108, 280}};
    for (const auto& l : layout) {
        EXPECT_DOUBLE_EQ(l.sprite->x, l.x);
        EXPECT_DOUBLE_EQ(l.sprite->y, l.y);
        EXPECT_DOUBLE_EQ(l.sprite->get_width(), l.width);
        EXPECT_EQ(l.sprite->scrollFactor->x, 0);
        EXPECT_EQ(l.sprite->scrollFactor->y, 0);
        EXPECT_EQ(l.sprite->get_cameras().get(), px::defaultCameras().get());
        EXPECT_DOUBLE_EQ(l.sprite->alpha, 0);
    }
    popUp->destroy();

    auto camera = rt::make<px::PxCamera>(0, 0, 320, 240);
    auto onCamera = rt::make<AchievementObject>("hype", camera);
    rt::Ref<px::PxCameraList> cameras = member(*onCamera, 0)->get_cameras();
    ASSERT_EQ(cameras->length(), 1);
    EXPECT_EQ(cameras->get(0).object(), camera.get());
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(member(*onCamera, i)->get_cameras().get(), cameras.get());
    onCamera->destroy();
}

TEST_F(AchievementPopUpTest, Timeline) {
    rt::TraceCapture trace;
    // The pop-up does not ask whether the achievement is unlocked.
    auto popUp = rt::make<AchievementObject>("ur_bad");
    int finished = 0;
    popUp->onFinish = [&] { ++finished; };
    const struct {
        double time, alpha;
        bool tweening;
    } steps[] = {{0.25, 0.5, true}, {0.5, 1, true},  {1.5, 1, true}, {3.0, 1, true},
                 {3.25, 0.5, true}, {3.5, 0, false}, {5.0, 0, false}};
    for (const auto& s : steps) {
        runTo(s.time);
        EXPECT_NEAR(popUp->alpha, s.alpha, 1e-9) << s.time;
        EXPECT_NEAR(member(*popUp, 3)->alpha, s.alpha, 1e-9) << s.time;
        EXPECT_EQ(bool(popUp->alphaTween), s.tweening) << s.time;
        EXPECT_EQ(finished, s.tweening ? 0 : 1) << s.time;
    }
    popUp->destroy();
}

TEST_F(AchievementPopUpTest, DestroyedEarlyOrWithoutAHandler) {
    rt::TraceCapture trace;
    auto popUp = rt::make<AchievementObject>("hype");
    int finished = 0;
    popUp->onFinish = [&] { ++finished; };
    runTo(1.0);
    popUp->destroy();
    runTo(5.0);
    EXPECT_EQ(finished, 0);

    // No handler: it finishes silently. An id the table lacks shows the id.
    auto silent = rt::make<AchievementObject>("no_such_row");
    EXPECT_EQ(dynamic_cast<px::PxText*>(member(*silent, 1))->get_text(), "no_such_row");
    runTo(9.0);
    EXPECT_FALSE(silent->alphaTween);
    silent->destroy();
}

TEST_F(AchievementPopUpTest, AttachedIconShowsTheUnlockStateAndFollows) {
    auto icon = rt::make<AttachedAchievement>(10, 20, "hype");
    // The 40 x 50 lock image at scale 0.7.
    EXPECT_EQ(icon->frameWidth, 40);
    EXPECT_DOUBLE_EQ(icon->scale->x, 0.7);
    EXPECT_DOUBLE_EQ(icon->get_width(), 28);
    Achievements::unlockAchievement("hype");
    EXPECT_EQ(icon->frameWidth, 40);  // nothing changes until the image is reloaded
    icon->reloadAchievementImage();
    EXPECT_EQ(icon->frameWidth, 150);
    EXPECT_DOUBLE_EQ(icon->get_width(), 105);
    EXPECT_DOUBLE_EQ(icon->scale->y, 0.7);

    icon->update(0.1);
    EXPECT_DOUBLE_EQ(icon->x, 10);  // no tracker: stays
    EXPECT_DOUBLE_EQ(icon->y, 20);
    auto tracker = rt::make<px::PxSprite>(500, 300);
    icon->sprTracker = tracker;
    icon->update(0.1);
    EXPECT_DOUBLE_EQ(icon->x, 370);
    EXPECT_DOUBLE_EQ(icon->y, 325);
    icon->destroy();
}

}  // namespace
}  // namespace game
