// The game's whole front-end flow, headless, driven by keys on the manual clock and logged state
// by state: title, main menu, free play, a song played to its end, back to free play; then the
// main menu's story entry through its run of two songs and back to the story screen; then a story
// song left from the pause menu into the week menu, and a week from there through its songs to
// the story screen. The tree is the game's own art, characters and stages (copied) with two weeks
// of two short songs of their own (two seconds of silent music each; "Don't Stop!" also checks
// that the name finds its folders).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/VorbisDecoder.h"
#include "platform/media/VorbisEncoder.h"
#include "px/PxG.h"
#include "runtime/ClassInfo.h"
#include "source/data/Paths.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/PelwickStoryState.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// `seconds` of silence as an Ogg file.
void writeOgg(const fs::path& file, double seconds) {
    media::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = 8000;
    pcm.samples.assign(size_t(seconds * 8000), 0);
    const media::Bytes bytes = media::encodeVorbis(pcm, 0.0f);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string chart(const std::string& song) {
    return R"({"song": {"song": ")" + song + R"(", "bpm": 120, "speed": 1, "needsVoices": false,
        "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage", "validScore": true,
        "notes": [{"sectionNotes": [[500, 0, 0], [1000, 3, 0]], "mustHitSection": true, "sectionBeats": 4}],
        "events": []}})";
}

class GameFlowTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        tree = fs::temp_directory_path() / ("gameflow_test_" + std::to_string(::getpid()));
        fs::remove_all(tree);
        const fs::path repo = fs::canonical(repositoryRoot());
        fs::create_directories(tree / "assets/data");
        // Copies: the game reads no file through a link out of its folder.
        for (const char* folder : {"characters", "images", "music", "shared", "sounds", "stages"})
            fs::copy(repo / "assets" / folder, tree / "assets" / folder, fs::copy_options::recursive);
        fs::copy(repo / "assets/data/introText.txt", tree / "assets/data/introText.txt");
        writeFile(tree / "assets/weeks/weekList.txt", "flow\nstory\n");
        writeFile(tree / "assets/weeks/flow.json",
                  R"({"songs": [["Don't Stop!", "bf", [10, 20, 30]], ["Second Song", "gf", [30, 20, 10]]],
                      "weekCharacters": ["dad", "bf", "gf"], "weekBackground": "stage", "weekBefore": "",
                      "storyName": "Flow", "weekName": "Flow", "startUnlocked": true, "difficulties": ""})");
        // The week of the story screen's run.
        writeFile(tree / "assets/weeks/story.json",
                  R"({"songs": [["Overload", "dad", [10, 20, 30]], ["Eradication", "dad", [30, 20, 10]]],
                      "weekCharacters": ["dad", "bf", "gf"], "weekBackground": "stage", "weekBefore": "flow",
                      "storyName": "Story", "weekName": "Story", "startUnlocked": true, "difficulties": ""})");
        for (const char* song : {"Don't Stop!", "Second Song", "Overload", "Eradication"}) {
            const std::string folder = Paths::formatToSongPath(song);
            writeFile(tree / "assets/data" / folder / (folder + ".json"), chart(song));
            writeOgg(tree / "assets/songs" / folder / "Inst.ogg", 2);
        }
        fs::create_directories(tree / "mods");
        enter(tree);

        // Past the first-run warning when the game has one: this run is not about it.
        if (const rt::ClassInfo* warning = rt::ClassInfo::find("FlashingState"))
            if (const rt::StaticInfo* left = warning->findStatic("leftState"); left && left->set) {
                left->set(rt::Value(true));
                warningLeft_ = left;
            }
    }
    void TearDown() override {
        if (warningLeft_) warningLeft_->set(rt::Value(false));
        MenuScreensTest::TearDown();
        fs::remove_all(tree);
    }

    // The class of the current state, logged whenever another state becomes current.
    void logState() {
        px::PxState* now = px::PxG::get_state();
        if (now == logged_) return;
        logged_ = now;
        log.push_back(now ? now->classInfo()->name() : "none");
    }
    void run(int n = 1) {
        for (int i = 0; i < n; ++i) {
            step();
            logState();
        }
    }
    void tap(int32_t key) {
        keyDown(key);
        run();
        keyUp(key);
    }
    // Steps until the current state is of class T; false after `limit` steps.
    template <class T>
    bool runUntil(int limit) {
        for (int i = 0; i <= limit; ++i) {
            if (state<T>()) return true;
            run();
        }
        return false;
    }
    // The song runs to its end, and the play state leads on by itself; the hook only watches.
    void playToTheEnd() {
        PlayState* play = state<PlayState>();
        ASSERT_TRUE(play);
        play->onSongEnded = [this](PlayState& ended) {
            hits.push_back(ended.songHits);
            misses.push_back(ended.songMisses);
            scores.push_back(ended.songScore);
        };
        px::PxState* playing = play;
        for (int i = 0; i < 60 * 20 && px::PxG::get_state() == playing; ++i) run();
        ASSERT_NE(px::PxG::get_state(), playing) << "the song did not end";
    }

    fs::path tree;
    std::vector<std::string> log;
    // Per song played, as it ended.
    std::vector<int32_t> hits, misses, scores;

private:
    const rt::StaticInfo* warningLeft_ = nullptr;
    px::PxState* logged_ = nullptr;
};

TEST_F(GameFlowTest, TitleToASongAndBackToFreePlayThenAStoryWeekToItsEnd) {
    open(rt::make<TitleState>());
    logState();
    run(120);    // the title's first second
    tap(ENTER);  // skip the intro
    run();
    tap(ENTER);  // confirm
    ASSERT_TRUE(runUntil<MainMenuState>(300));
    run(30);
    MainMenuState::curSelected = 0;
    tap(DOWN);  // free play
    tap(ENTER);
    ASSERT_TRUE(runUntil<FreeplayState>(300));
    run(30);
    FreeplayState* freeplay = state<FreeplayState>();
    ASSERT_EQ(freeplay->songs.size(), 4u);  // both weeks' songs
    ASSERT_EQ(FreeplayState::curSelected, 0);
    tap(ENTER);
    ASSERT_TRUE(runUntil<PlayState>(300));
    EXPECT_EQ(state<PlayState>()->curSong, "Don't Stop!");
    EXPECT_FALSE(PlayStateAccess::isStoryMode);
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    ASSERT_TRUE(runUntil<FreeplayState>(300));
    run(30);
    EXPECT_EQ(FreeplayState::curSelected, 0);  // the menu comes back on the song just played

    // Story mode from the main menu: the game's story screen runs its two songs and comes back,
    // with the week that lists them completed and both songs in the campaign.
    tap(ESCAPE);
    ASSERT_TRUE(runUntil<MainMenuState>(300));
    run(30);
    tap(UP);  // the story, above free play
    tap(ENTER);
    ASSERT_TRUE(runUntil<PelwickStoryState>(300));
    run(60);
    tap(ENTER);
    ASSERT_TRUE(runUntil<PlayState>(600));
    EXPECT_TRUE(PlayStateAccess::isStoryMode);
    EXPECT_EQ(state<PlayState>()->curSong, "Overload");
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    ASSERT_TRUE(runUntil<PlayState>(300));
    EXPECT_EQ(state<PlayState>()->curSong, "Eradication");
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    ASSERT_TRUE(runUntil<PelwickStoryState>(300));
    EXPECT_TRUE(StoryMenuState::isWeekCompleted("story"));
    EXPECT_FALSE(StoryMenuState::isWeekCompleted("flow"));
    EXPECT_EQ(PlayState::campaignMisses, 4);
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(PlayState::campaignScore, scores[1] + scores[2]);

    // Leaving a story song from the pause menu opens the week menu; its first week plays through
    // and leads back to the story screen.
    run(60);
    tap(ENTER);
    ASSERT_TRUE(runUntil<PlayState>(600));
    run(30);
    tap(ENTER);  // pause
    run(10);
    auto* pause = dynamic_cast<PauseSubState*>(px::PxG::get_state()->subState.get());
    ASSERT_TRUE(pause);
    for (int i = 0; i < 8 && (*pause->menuItems)[size_t(pause->curSelected)] != "Exit to menu"; ++i) tap(DOWN);
    tap(ENTER);
    ASSERT_TRUE(runUntil<StoryMenuState>(300));
    run(30);
    tap(ENTER);
    ASSERT_TRUE(runUntil<PlayState>(300));
    EXPECT_TRUE(PlayStateAccess::isStoryMode);
    EXPECT_EQ(state<PlayState>()->curSong, "Don't Stop!");
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    ASSERT_TRUE(runUntil<PlayState>(300));
    EXPECT_EQ(state<PlayState>()->curSong, "Second Song");
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    // The finished week leads to the game's story screen and counts as completed.
    ASSERT_TRUE(runUntil<PelwickStoryState>(300));
    EXPECT_TRUE(StoryMenuState::isWeekCompleted("flow"));

    const std::vector<std::string> expected = {
        "TitleState",    "MainMenuState",     "FreeplayState", "PlayState", "FreeplayState",
        "MainMenuState", "PelwickStoryState", "PlayState",     "PlayState", "PelwickStoryState",
        "PlayState",     "StoryMenuState",    "PlayState",     "PlayState", "PelwickStoryState"};
    EXPECT_EQ(log, expected);
    // Nobody pressed a lane: each chart's two notes went by as misses.
    EXPECT_EQ(hits, (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(misses, (std::vector<int32_t>{2, 2, 2, 2, 2}));
}

}  // namespace
}  // namespace game::testing
