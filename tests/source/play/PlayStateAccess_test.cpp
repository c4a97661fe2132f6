#include "source/play/PlayStateAccess.h"

#include <gtest/gtest.h>

#include "px/PxCamera.h"
#include "runtime/Containers.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/menus/MusicBeatState.h"

namespace game {
namespace {

class PlayStateAccessTest : public ::testing::Test {
protected:
    void TearDown() override {
        PlayStateAccess::instance = nullptr;
        MusicBeatState::camBeat = nullptr;
        CustomFadeTransition::nextCamera = nullptr;
    }

    static rt::Ref<rt::Record> state(double speed) {
        auto s = rt::make<rt::Record>();
        s->set("songSpeed", rt::Value(speed));
        return s;
    }
};

TEST_F(PlayStateAccessTest, TheRunningStateIsForgottenWhenItIsDestroyedOrGone) {
    auto first = state(2);
    PlayStateAccess::instance = first;
    EXPECT_EQ(PlayStateAccess::number("songSpeed", 1), 2);

    // A newer play state took over before the old one was destroyed: the old one's release
    // leaves the new one in place.
    auto second = state(3);
    PlayStateAccess::instance = second;
    PlayStateAccess::release(first.get());
    EXPECT_EQ(PlayStateAccess::instance.get(), second.get());
    PlayStateAccess::release(nullptr);
    EXPECT_EQ(PlayStateAccess::instance.get(), second.get());

    PlayStateAccess::release(second.get());
    EXPECT_FALSE(PlayStateAccess::instance);
    EXPECT_EQ(PlayStateAccess::number("songSpeed", 1), 1);

    // The handle never keeps a state alive: dropping the last owner clears it.
    PlayStateAccess::instance = first;
    first = nullptr;
    EXPECT_FALSE(PlayStateAccess::instance);
    EXPECT_EQ(PlayStateAccess::number("songSpeed", 1), 1);
}

TEST_F(PlayStateAccessTest, ScreenCamerasHeldByStaticsGoWithTheirScreen) {
    auto camera = rt::make<px::PxCamera>(0, 0, 100, 100, 1);
    MusicBeatState::camBeat = camera;
    CustomFadeTransition::nextCamera = camera;
    EXPECT_EQ(MusicBeatState::camBeat.get(), camera.get());
    camera->destroy();
    camera = nullptr;
    EXPECT_FALSE(MusicBeatState::camBeat);
    EXPECT_FALSE(CustomFadeTransition::nextCamera);
}

}  // namespace
}  // namespace game
