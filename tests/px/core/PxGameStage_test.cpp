// The game object on the display stage, as a program runs it: the display tree it builds, its
// placement by the scale mode, the audio device it leaves closed in a headless run, and the
// volume and mute state that one run saves and the next one reads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <set>

#include "StageGame.h"
#include "platform/media/AudioSystem.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/system/ui/PxSoundTray.h"
#include "px/util/PxSave.h"

namespace {

using pxtest::StageGame;

TEST(PxGameOnStage, BuildsItsDisplayTreeAndFollowsTheStageThroughTheScaleMode) {
    StageGame run;
    px::PxGame& game = *run.game;
    ASSERT_EQ(px::PxG::game, &game);
    ASSERT_NE(run.state(), nullptr) << "adding the game to the stage creates it and its first state";

    // Bottom to top: the cameras, the input layer, the sound tray.
    auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get());
    auto* tray = dynamic_cast<px::PxSoundTray*>(game.soundTray.get());
    ASSERT_TRUE(cameras && tray);
    // The demo state put its text field directly below the input layer.
    ASSERT_EQ(game.get_numChildren(), 4);
    EXPECT_EQ(game.getChildAt(0), cameras->container.get());
    EXPECT_EQ(game.getChildAt(1), run.state()->label.get());
    EXPECT_EQ(game.getChildAt(2), game._inputContainer.get());
    EXPECT_EQ(game.getChildAt(3), tray->sprite.get());
    EXPECT_EQ(run.stage->scaleMode, "noScale");
    EXPECT_EQ(run.stage->align, "topLeft");

    // A 200 by 200 game in a 400 by 200 stage keeps its size and is centred; the tray is
    // centred on the stage, not on the game.
    struct Case {
        int stageW, stageH;
        double gameX, gameY, trayStageX;
    } cases[] = {{400, 200, 100, 0, 120}, {800, 200, 300, 0, 320}, {200, 600, 0, 200, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stageW);
        run.stage->resize(c.stageW, c.stageH);
        EXPECT_EQ(game.get_x(), c.gameX);
        EXPECT_EQ(game.get_y(), c.gameY);
        EXPECT_EQ(px::PxG::width, 200);
        EXPECT_EQ(game.get_x() + tray->sprite->get_x(), c.trayStageX);
    }

    // Frames of the application reach the game loop; switching the state takes the text away.
    run.frames(3);
    EXPECT_GT(game.ticks, 0);
    px::PxG::switchState(rt::make<px::PxState>().get());
    run.frame();
    EXPECT_EQ(game.get_numChildren(), 3);
}

TEST(PxGameOnStage, AHeadlessRunLeavesTheDeviceClosedAndTheMusicKeepsTimeByTheClock) {
    media::AudioSystem::close();
    // Without a device a channel's position follows the audio clock: here the game's, installed
    // before the run starts its music (which it does as it is made). Set after, the music would
    // start by the process's steady time and be read by the manual one: its time then depends on
    // how long the process has run.
    media::AudioSystem::setClock([] { return app::currentClock().now(); });
    StageGame run;
    EXPECT_EQ(media::AudioSystem::backend(), media::AudioBackend::None);
    run.frames(2);
    auto* sound = px::SoundFrontEnd::get();
    ASSERT_TRUE(sound && sound->music);
    EXPECT_TRUE(sound->music->get_playing());
    EXPECT_TRUE(sound->music->looped);
    const double before = sound->music->get_time();
    run.frames(3);
    EXPECT_GT(sound->music->get_time(), before);
    media::AudioSystem::setClock({});
}

// Runs `body` in a child process and gives its exit code (-1 when it did not exit normally).
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PxGameOnStage, TheVolumeAndMuteSetInOneRunAreReadByTheNext) {
    char tmpl[] = "/tmp/pxvolume-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl;
    pxtest::StageGameOptions options;
    options.saveFolder = folder;

    // First run: three volume-down releases and a mute, each in a step of its own, then the
    // tray slides out and writes the default save.
    const int first = inChild([&] {
        StageGame run(options);
        std::set<int32_t> released;
        px::SoundFrontEnd::keyJustReleased = [&](int32_t k) { return released.count(k) > 0; };
        for (int32_t key : {189, 109, 189, 48}) {
            released = {key};
            run.frame();
            released.clear();
            run.frame();
        }
        auto* sound = px::SoundFrontEnd::get();
        if (!sound || std::fabs(sound->volume - 0.7) > 1e-9 || !sound->muted) return 10;
        auto* tray = dynamic_cast<px::PxSoundTray*>(run.game->soundTray.get());
        for (int i = 0; i < 300 && tray && tray->active; ++i) run.frame();
        if (!tray || tray->active) return 11;
        return px::PxG::save && px::PxG::save->get_isBound() ? 0 : 12;
    });
    EXPECT_EQ(first, 0);

    // Second run, a new process over the same folder: the saved state is there from the start.
    const int second = inChild([&] {
        StageGame run(options);
        auto* sound = px::SoundFrontEnd::get();
        if (!sound) return 20;
        if (std::fabs(sound->volume - 0.7) > 1e-9) return 21;
        return sound->muted ? 0 : 22;
    });
    EXPECT_EQ(second, 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
