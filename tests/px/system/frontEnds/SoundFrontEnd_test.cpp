// The sound front end: loading by asset id, the music across state switches, the volume and mute
// keys, the saved volume, and the sound tray they show.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "../../sound/SoundFixture.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/sound/PxSound.h"
#include "px/system/ui/PxSoundTray.h"
#include "px/util/PxSave.h"
#include "px/util/PxSharedObject.h"
#include "runtime/Path.h"

namespace fs = std::filesystem;
using px::PxSound;
using px::PxSoundTray;
using px::SoundFrontEnd;
using px_sound_test::makeOggBytes;
using px_sound_test::SoundTest;

namespace {

// A stage that only dispatches what the test fires.
struct Host : px::PxGameHost {
    app::EventDispatcher dispatcher;
    app::EventDispatcher& events() override { return dispatcher; }
    int32_t stageWidth() const override { return 1280; }
    int32_t stageHeight() const override { return 720; }
    void setFrameRate(double) override {}
    void fire(const char* type) {
        rt::Ref<app::Event> e = rt::make<app::Event>(type);
        dispatcher.dispatchEvent(*e);
    }
};

// The tray tests need no cameras: a front end that does nothing stands in for them.
struct NoCameras : px::PxCameraFrontEndBase {
    void reset() override {}
    void update(double) override {}
    void lock() override {}
    void render() override {}
    void unlock() override {}
    void resize() override {}
    int32_t get_bgColor() override { return 0; }
    int32_t set_bgColor(int32_t c) override { return c; }
};

// Sound assets in a library on disk, a save folder of its own, and keys released by the test.
class SoundFrontEndTest : public SoundTest {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pxsound-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root + "/assets/sounds");
        fs::create_directories(root + "/save");
        writeFile(root + "/assets/sounds/hit.ogg", makeOggBytes(0.5));
        writeFile(root + "/assets/sounds/song.ogg", makeOggBytes(3));
        writeFile(root + "/assets/px/sounds/beep.ogg", makeOggBytes(0.1));
        assets::Assets::reset();
        assets::Assets::registerLibrary("default", assets::AssetLibrary::fromManifestText(
                                                       R"({"name": "default", "rootPath": "assets", "assets": [
                               {"id": "sounds/hit.ogg", "path": "sounds/hit.ogg", "type": "SOUND"},
                               {"id": "sounds/song.ogg", "path": "sounds/song.ogg", "type": "MUSIC"},
                               {"id": "px/sounds/beep.ogg", "path": "px/sounds/beep.ogg", "type": "SOUND"}]})",
                                                       root));
        px::PxSharedObject::storageFolderOverride = root + "/save/";
        px::PxSharedObject::forgetAll();
        save = rt::make<px::PxSave>();
        ASSERT_TRUE(save->bind("settings"));
        SoundFrontEnd::defaultSave = [this] { return save.get(); };
        SoundTest::SetUp();
        SoundFrontEnd::keyJustReleased = [this](int32_t k) { return released.count(k) > 0; };
    }
    void TearDown() override {
        game = nullptr;
        px::PxG::clearAll();
        SoundTest::TearDown();
        SoundFrontEnd::defaultSave = {};
        save = nullptr;
        px::PxSharedObject::forgetAll();
        px::PxSharedObject::storageFolderOverride.clear();
        assets::Assets::reset();
        fs::remove_all(root);
    }
    static void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // A game object on a stage driven by the manual clock; it brings its own front end and tray.
    void startGame() {
        px::PxG::sound = nullptr;
        px::PxG::cameras = rt::make<NoCameras>();
        game = rt::make<px::PxGame>(&host, 1280, 720, nullptr, 60, 60, true);
        game->create();
        front = rt::Ref<SoundFrontEnd>(SoundFrontEnd::get());
        ASSERT_TRUE(front);
        tray = dynamic_cast<PxSoundTray*>(game->soundTray.get());
        ASSERT_TRUE(tray);
    }
    void frame(double ms) {
        clock.advance(ms);
        host.fire(app::Event::ENTER_FRAME);
        tweens->update(ms / 1000);
    }
    void releaseKey(int32_t key) {
        released = {key};
        frame(1000.0 / 60);
        released.clear();
    }
    int litBars() const {
        int n = 0;
        for (auto& bar : tray->_bars) n += bar->get_alpha() == 1;
        return n;
    }

    std::string root;
    rt::Ref<px::PxSave> save;
    std::set<int32_t> released;
    Host host;
    rt::Ref<px::PxGame> game;
    PxSoundTray* tray = nullptr;
};

TEST_F(SoundFrontEndTest, PlayLoadsByIdAndRecyclesEndedSounds) {
    PxSound* a = fe().play(rt::Value("sounds/hit.ogg"));
    ASSERT_TRUE(a->get_playing());
    EXPECT_EQ(a->get_length(), 500);
    EXPECT_EQ(a->get_group(), fe().defaultSoundGroup.get());
    for (int i = 0; i < 30; ++i) step(20);
    EXPECT_FALSE(a->exists);  // auto-destroyed at its end
    PxSound* b = fe().play(rt::Value("sounds/hit.ogg"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(fe().list->slotCount(), 1);

    // Ids of type MUSIC load as sounds too; no asset and no URL gives null.
    EXPECT_TRUE(fe().load(rt::Value("sounds/song.ogg"), 1, false, nullptr, false, true)->get_playing());
    EXPECT_EQ(fe().load(), nullptr);
    EXPECT_TRUE(fe().cache("sounds/hit.ogg"));
    EXPECT_FALSE(fe().cache("sounds/none.ogg"));
}

TEST_F(SoundFrontEndTest, MusicSurvivesAStateSwitchAndIsReused) {
    fe().playMusic(rt::Value("sounds/song.ogg"));
    rt::Ref<PxSound> music = fe().music;
    PxSound* shot = fe().play(rt::Value("sounds/hit.ogg"));
    auto fade = music->fadeIn(2, 0, 1)->fadeTween;
    step(100);
    fe().destroy();
    EXPECT_TRUE(music->get_playing());
    EXPECT_TRUE(music->persist);
    EXPECT_FALSE(shot->exists);
    step(100);
    EXPECT_EQ(music->get_time(), 200);

    fe().playMusic(rt::Value("sounds/hit.ogg"), 0.5, false);
    EXPECT_EQ(fe().music, music);
    EXPECT_EQ(music->get_length(), 500);
    EXPECT_EQ(music->get_time(), 0);
    EXPECT_EQ(music->fadeTween, fade);  // the running fade keeps setting the new music's volume
    step(100);
    EXPECT_NEAR(music->get_volume(), 0.15, 1e-9);

    fe().destroy(true);
    EXPECT_FALSE(fe().music);
    EXPECT_FALSE(music->exists);
}

TEST_F(SoundFrontEndTest, SavedVolumeAndMuteAreReadAtStart) {
    struct Case {
        rt::Value volume, mute;
        double expectVolume;
        bool expectMuted;
    };
    const Case cases[] = {
        {rt::Value(0.4), rt::Value(true), 0.4, true},
        {rt::Value(3), rt::Value(false), 1, false},
        {rt::Value(-1), rt::Value(), 0, false},
        {rt::Value("loud"), rt::Value("yes"), 1, false},  // a hand-edited save: ignored
        {rt::Value(), rt::Value(), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume.toString());
        rt::setField(save->data, "volume", c.volume);
        rt::setField(save->data, "mute", c.mute);
        auto f = rt::make<SoundFrontEnd>();
        EXPECT_EQ(f->volume, c.expectVolume);
        EXPECT_EQ(f->muted, c.expectMuted);
    }
}

TEST_F(SoundFrontEndTest, VolumeKeysChangeVolumeAndMute) {
    struct Case {
        double volume;
        bool muted;
        std::set<int32_t> keys;
        double expectVolume;
        bool expectMuted;
    };
    const Case cases[] = {
        {0.5, false, {48}, 0.5, true},         // ZERO mutes
        {0.5, true, {96}, 0.5, false},         // NUMPADZERO unmutes
        {1, true, {187}, 1, false},            // up at the top: unmuted, still 1
        {0.05, false, {189}, 0, false},        // down clamps at 0
        {0.5, true, {109}, 0.4, false},        // a volume key unmutes and changes
        {0.5, false, {48, 187}, 0.5, true},    // mute wins in the same step
        {0.5, false, {107, 109}, 0.6, false},  // up before down
        {0.5, false, {65}, 0.5, false},        // not a volume key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.muted << " " << *c.keys.begin());
        fe().set_volume(c.volume);
        fe().muted = c.muted;
        released = c.keys;
        fe().update(0.016);
        released.clear();
        EXPECT_NEAR(fe().volume, c.expectVolume, 1e-12);
        EXPECT_EQ(fe().muted, c.expectMuted);
    }
    // Null key lists never match; the handler hears the effective volume.
    fe().muteKeys.reset();
    std::vector<double> heard;
    fe().volumeHandler = [&](double v) { heard.push_back(v); };
    released = {48};
    fe().update(0.016);
    EXPECT_FALSE(fe().muted);
    fe().toggleMuted();
    fe().toggleMuted();
    EXPECT_EQ(heard, (std::vector<double>{0, 0.5}));
}

TEST_F(SoundFrontEndTest, TrayShowsOnVolumeKeysThenSlidesOutAndSaves) {
    startGame();
    EXPECT_FALSE(tray->get_visible());
    EXPECT_LT(tray->get_y(), 0);
    const double height = tray->get_height();
    EXPECT_GT(height, 0);
    EXPECT_DOUBLE_EQ(tray->sprite->get_x(), (1280 - 80 * 2) * 0.5);

    front->set_volume(0.5);
    releaseKey(187);
    EXPECT_TRUE(tray->active);
    EXPECT_TRUE(tray->get_visible());
    EXPECT_EQ(tray->get_y(), 0);
    EXPECT_EQ(tray->_volumeDisplay->get_text(), "60%");
    EXPECT_EQ(litBars(), 6);
    // The beep plays through the front end's list.
    bool beeping = false;
    front->list->forEachTyped([&](PxSound* s) { beeping |= s->get_playing(); });
    EXPECT_TRUE(beeping);

    // A second key while shown: the tray stays and shows the new level for a fresh second.
    frame(500);
    releaseKey(48);
    EXPECT_EQ(tray->_volumeDisplay->get_text(), "60% (MUTE)");
    EXPECT_EQ(litBars(), 0);
    for (int i = 0; i < 59; ++i) frame(1000.0 / 60);
    EXPECT_EQ(tray->get_y(), 0);  // still inside its second
    for (int i = 0; i < 3 && tray->get_y() == 0; ++i) frame(1000.0 / 60);
    EXPECT_LT(tray->get_y(), 0);
    EXPECT_TRUE(tray->get_visible());
    EXPECT_TRUE(rt::getField(save->data, "volume", rt::NullMode::Lenient).isNull());

    // 720 high: 1440 px per second, so well under a tenth of a second to leave.
    for (int i = 0; i < 10 && tray->active; ++i) frame(1000.0 / 60);
    EXPECT_FALSE(tray->active);
    EXPECT_FALSE(tray->get_visible());
    EXPECT_LE(tray->get_y(), -height);
    EXPECT_EQ(rt::getField(save->data, "volume").asFloat(), 0.6);
    EXPECT_EQ(rt::getField(save->data, "mute").asBool(), true);

    // The flushed save is what a new run reads.
    px::PxSharedObject::forgetAll();
    auto reread = rt::make<px::PxSave>();
    ASSERT_TRUE(reread->bind("settings"));
    EXPECT_EQ(rt::getField(reread->data, "volume").asFloat(), 0.6);
}

TEST_F(SoundFrontEndTest, TrayShowsTheLevel) {
    startGame();
    struct Case {
        double volume;
        bool muted;
        int lit;
        const char* text;
    };
    const Case cases[] = {{0.75, false, 8, "75%"},
                          {1.0, true, 0, "100% (MUTE)"},
                          {0.05, false, 1, "5%"},
                          {0, false, 0, "0%"},
                          {0.44, false, 4, "44%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        front->set_volume(c.volume);
        front->muted = c.muted;
        tray->silent = true;
        tray->show(false);
        EXPECT_EQ(litBars(), c.lit);
        EXPECT_EQ(tray->_volumeDisplay->get_text(), c.text);
    }
    // Silent or skipped: no beep, the tray still shows.
    front->destroy(true);
    tray->silent = false;
    tray->show(true, true);
    EXPECT_LE(front->list->countLiving(), 0);  // -1 when the list is empty
    EXPECT_TRUE(tray->get_visible());

    // Disabled: the keys change the volume without showing the tray.
    tray->update(5000);
    for (int i = 0; i < 10; ++i) tray->update(100);
    ASSERT_FALSE(tray->active);
    front->soundTrayEnabled = false;
    front->changeVolume(0.1);
    EXPECT_FALSE(tray->active);
}

}  // namespace
