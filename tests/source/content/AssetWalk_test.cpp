// Every screen a player reaches, walked headless on the game's own assets with the shared menu
// harness and the player's own keys: the first-run notice and the title, the main menu, the story
// run through both of its songs in botplay, the week menu and every week, free play and every song
// on every difficulty, the gameplay changers, the pause menu, the game-over screen, the options
// and every page, the credits, and every editor from the editors' hub. The asset layer's watcher
// hears every asset the game asks for; the walk fails naming each one that is missing or that the
// game served a stand-in for.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "runtime/ClassInfo.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/data/StageData.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/menus/CreditsState.h"
#include "source/menus/FlashingState.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/GameplayChangersSubstate.h"
#include "source/menus/GameplayOption.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuCharacter.h"
#include "source/menus/PelwickStoryState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/options/OptionsState.h"
#include "source/play/DialogueBoxOrvix.h"
#include "source/play/GameOverSubstate.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

using Lookup = assets::Assets::Lookup;

constexpr int32_t KEY_R = 82, BACKSPACE = 8;

class AssetWalkTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
        assets::Assets::setWatcher([this](const std::string& name, Lookup outcome) {
            if (outcome == Lookup::Found) {
                found.insert(name);
                return;
            }
            const std::string what = outcome == Lookup::Missing ? " is missing" : " is served by a stand-in";
            problems.emplace(name + what, screenName());
        });
    }

    // The current screen, and the overlay over it when one is open.
    static std::string screenName() {
        px::PxState* state = px::PxG::get_state();
        if (!state) return "no screen";
        std::string name = state->classInfo()->name();
        if (state->subState) name += " > " + std::string(state->subState->classInfo()->name());
        return name;
    }
    template <class T>
    static T* overlay() {
        px::PxState* state = px::PxG::get_state();
        return state ? dynamic_cast<T*>(state->subState.get()) : nullptr;
    }
    template <class T>
    bool stepUntilOverlay(int limit = 300) {
        for (int i = 0; i <= limit; ++i) {
            if (overlay<T>()) return true;
            step();
        }
        return false;
    }
    // Taps `key` until `done` holds (at most `limit` taps, a few steps apart as a player's are).
    bool tapUntil(int32_t key, const std::function<bool()>& done, int limit = 60) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            press(key);
            step(2);
        }
        return done();
    }

    // Steps until the screen's fade-in is over (no overlay), and a second more.
    void settle() {
        for (int i = 0; i < 300 && px::PxG::get_state()->subState; ++i) step();
        step(60);
    }

    // In a song: pauses it unless paused, picks the entry of the pause menu with the arrow keys
    // and confirms.
    void pickFromPause(const std::string& entry) {
        if (!overlay<PauseSubState>()) {
            step(5);
            press(ENTER);
            ASSERT_TRUE(stepUntilOverlay<PauseSubState>(60)) << screenName();
            step(10);
        }
        ASSERT_TRUE(tapUntil(DOWN, [&] {
            PauseSubState* pause = overlay<PauseSubState>();
            return pause && pause->menuItems && (*pause->menuItems)[size_t(pause->curSelected)] == entry;
        })) << entry;
        press(ENTER);
        step(2);
    }
    void exitSongFromPause() { pickFromPause("Exit to menu"); }

    // The song plays by itself (botplay) until the play state leads on; the hook notes its counts.
    void playToTheEnd() {
        PlayState* play = state<PlayState>();
        ASSERT_TRUE(play);
        ASSERT_TRUE(play->cpuControlled) << "botplay is not on";
        play->onSongEnded = [this](PlayState& ended) {
            endedSongs.push_back(ended.curSong);
            scores.push_back(ended.songScore);
            hits.push_back(int32_t(ended.totalNotesHit));
            misses.push_back(ended.songMisses);
        };
        px::PxState* playing = play;
        for (int i = 0; i < 60 * 90 && px::PxG::get_state() == playing; ++i) step();
        ASSERT_NE(px::PxG::get_state(), playing) << "the song did not end";
    }

    void walkTitle();
    void walkFreePlay();
    void walkEditors();
    void walkStory();
    void walkWeekMenu();
    void walkOptions();
    void walkCredits();
    // From the main menu, the button of that letter.
    void openFromMainMenu(const std::string& letter);

    std::set<std::string> found;
    // Each problem once, with the screen that first asked.
    std::map<std::string, std::string> problems;
    std::vector<std::string> endedSongs;
    std::vector<int32_t> scores, hits, misses;
};

void AssetWalkTest::walkTitle() {
    open(rt::make<TitleState>());
    // A first run shows the flashing-lights notice before the title.
    ASSERT_TRUE(stepUntilState<FlashingState>(60));
    step(10);
    press(ENTER);
    ASSERT_TRUE(stepUntilState<TitleState>(600));
    auto* title = state<TitleState>();
    for (int i = 0; i < 200 && !title->logoBl; ++i) step();
    step(200);     // some of the intro's beats
    press(ENTER);  // skip the rest
    step(5);
    press(ENTER);
    ASSERT_TRUE(stepUntilState<MainMenuState>(600));
    step(20);
}

void AssetWalkTest::openFromMainMenu(const std::string& letter) {
    ASSERT_TRUE(stepUntilState<MainMenuState>(600)) << screenName();
    step(20);
    auto* menu = state<MainMenuState>();
    ASSERT_TRUE(tapUntil(DOWN, [&] { return menu->optionShit->get(MainMenuState::curSelected).toString() == letter; }));
    press(ENTER);
    for (int i = 0; i < 300 && px::PxG::get_state() == menu; ++i) step();
    ASSERT_NE(px::PxG::get_state(), menu) << "the button " << letter << " led nowhere";
}

void AssetWalkTest::walkFreePlay() {
    ASSERT_NO_FATAL_FAILURE(openFromMainMenu("f"));
    ASSERT_TRUE(stepUntilState<FreeplayState>(300));
    step(20);
    // Botplay for the rest of the walk, as a player turns it on: the gameplay changers.
    press(CONTROL);
    ASSERT_TRUE(stepUntilOverlay<GameplayChangersSubstate>(30));
    step(10);
    auto* changers = overlay<GameplayChangersSubstate>();
    ASSERT_TRUE(tapUntil(DOWN, [&] { return changers->curOption && changers->curOption->name == "Botplay"; }));
    press(ENTER);
    step(5);
    press(ESCAPE);
    for (int i = 0; i < 60 && overlay<GameplayChangersSubstate>(); ++i) step();

    const size_t songCount = state<FreeplayState>()->songs.size();
    ASSERT_GE(songCount, 24u);
    bool diedOnce = false;
    for (size_t s = 0; s < songCount; ++s) {
        ASSERT_TRUE(tapUntil(
            DOWN, [&] { return FreeplayState::curSelected == int32_t(s); }, int(songCount) + 2));
        const std::string song = state<FreeplayState>()->songs[s]->songName;
        SCOPED_TRACE(song);
        // The preview plays the song's instrumental and voices.
        press(SPACE);
        step(5);
        // The song's week's own difficulties, from the first: free play starts the song on it,
        // the pause menu changes to each of the others in turn.
        const int difficulties = CoolUtil::difficulties->length();
        ASSERT_GE(difficulties, 1);
        ASSERT_TRUE(tapUntil(
            RIGHT, [&] { return state<FreeplayState>()->curDifficulty == 0; }, difficulties + 1));
        press(ENTER);
        ASSERT_TRUE(stepUntilState<PlayState>(300)) << screenName();
        step(30);  // into the countdown
        if (!diedOnce) {
            // The reset key loses the song: the game-over screen, then a retry.
            diedOnce = true;
            press(KEY_R);
            ASSERT_TRUE(stepUntilOverlay<GameOverSubstate>(30));
            step(200);
            PlayState* lost = state<PlayState>();
            press(ENTER);
            for (int i = 0; i < 600 && px::PxG::get_state() == lost; ++i) step();
            ASSERT_TRUE(stepUntilState<PlayState>(300)) << screenName();
            step(30);
        }
        for (int d = 1; d < difficulties; ++d) {
            SCOPED_TRACE("difficulty " + std::to_string(d));
            PlayState* before = state<PlayState>();
            ASSERT_NO_FATAL_FAILURE(pickFromPause("Change Difficulty"));
            ASSERT_NO_FATAL_FAILURE(pickFromPause(CoolUtil::difficulties->get(d).toString()));
            for (int i = 0; i < 300 && px::PxG::get_state() == before; ++i) step();
            ASSERT_TRUE(stepUntilState<PlayState>(300)) << screenName();
            EXPECT_EQ(PlayStateAccess::storyDifficulty, d);
            step(30);
        }
        ASSERT_NO_FATAL_FAILURE(exitSongFromPause());
        ASSERT_TRUE(stepUntilState<FreeplayState>(300)) << screenName();
        step(10);
    }
}

void AssetWalkTest::walkEditors() {
    // The chart editor of the song under the cursor (shift and accept), and from it the hub.
    ASSERT_TRUE(stepUntilState<FreeplayState>(300));
    keyDown(SHIFT);
    press(ENTER);
    keyUp(SHIFT);
    for (int i = 0; i < 300 && state<FreeplayState>(); ++i) step();
    ASSERT_EQ(std::string(px::PxG::get_state()->classInfo()->name()), "editors.ChartingState");
    settle();
    press(BACKSPACE);
    ASSERT_TRUE(stepUntilState<MasterEditorMenu>(300)) << screenName();
    settle();
    const size_t count = state<MasterEditorMenu>()->options.size();
    ASSERT_EQ(count, 6u);
    for (size_t e = 0; e < count; ++e) {
        auto* hub = state<MasterEditorMenu>();
        ASSERT_TRUE(tapUntil(
            DOWN, [&] { return hub->curSelected == int32_t(e); }, 8));
        const std::string label = hub->options[e];
        SCOPED_TRACE(label);
        press(ENTER);
        for (int i = 0; i < 300 && px::PxG::get_state() == hub; ++i) step();
        ASSERT_NE(px::PxG::get_state(), hub);
        settle();
        // The chart editor leaves with backspace, the others with escape.
        press(label == "Chart Editor" ? BACKSPACE : ESCAPE);
        ASSERT_TRUE(stepUntilState<MasterEditorMenu>(300)) << screenName();
        settle();
    }
    press(ESCAPE);
    ASSERT_TRUE(stepUntilState<MainMenuState>(300));
}

void AssetWalkTest::walkStory() {
    ASSERT_NO_FATAL_FAILURE(openFromMainMenu("s"));
    ASSERT_TRUE(stepUntilState<PelwickStoryState>(300));
    step(60);
    press(ENTER);
    ASSERT_TRUE(stepUntilState<PlayState>(600)) << screenName();
    EXPECT_EQ(state<PlayState>()->curSong, "Overload");
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    ASSERT_TRUE(stepUntilState<PlayState>(600)) << screenName();
    EXPECT_EQ(state<PlayState>()->curSong, "Eradication");
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    // The finished run lands back on the story screen, with both songs' scores in the campaign.
    ASSERT_TRUE(stepUntilState<PelwickStoryState>(600)) << screenName();
    EXPECT_EQ(endedSongs, (std::vector<std::string>{"Overload", "Eradication"}));
    EXPECT_EQ(misses, (std::vector<int32_t>{0, 0}));
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_GT(hits[0], 25);  // the bot's hits, counted by their ratings
    EXPECT_GT(hits[1], 25);
    EXPECT_EQ(PlayState::campaignScore, scores[0] + scores[1]);
    EXPECT_EQ(PlayState::campaignMisses, 0);
    // Botplay runs are not counted as completing the week.
    EXPECT_FALSE(StoryMenuState::isWeekCompleted("pelwick"));
    step(30);
}

void AssetWalkTest::walkWeekMenu() {
    // The week menu opens when a story song is left from the pause menu.
    ASSERT_TRUE(stepUntilState<PelwickStoryState>(300));
    step(60);
    press(ENTER);
    ASSERT_TRUE(stepUntilState<PlayState>(600)) << screenName();
    ASSERT_NO_FATAL_FAILURE(exitSongFromPause());
    ASSERT_TRUE(stepUntilState<StoryMenuState>(600)) << screenName();
    step(30);
    auto* weeks = state<StoryMenuState>();
    const size_t count = weeks->loadedWeeks.size();
    ASSERT_GE(count, 9u);  // the tutorial, seven weeks and the story's own
    for (size_t w = 0; w < count; ++w) {
        ASSERT_TRUE(tapUntil(
            DOWN, [&] { return StoryMenuState::curWeek == int32_t(w); }, int(count) + 1));
        step(10);
        // Each of the week's own difficulties once.
        const int difficulties = CoolUtil::difficulties->length();
        ASSERT_GE(difficulties, 1);
        for (int d = 0; d < difficulties; ++d) {
            press(RIGHT);
            step(10);
        }
    }
    EXPECT_EQ(px::PxG::get_state(), weeks);
    press(ESCAPE);
    ASSERT_TRUE(stepUntilState<MainMenuState>(300));
}

void AssetWalkTest::walkOptions() {
    ASSERT_NO_FATAL_FAILURE(openFromMainMenu("o"));
    ASSERT_TRUE(stepUntilState<OptionsState>(300));
    settle();
    const size_t count = state<OptionsState>()->options.size();
    ASSERT_EQ(count, 6u);
    for (size_t o = 0; o < count; ++o) {
        auto* options = state<OptionsState>();
        ASSERT_TRUE(tapUntil(
            DOWN, [&] { return OptionsState::curSelected == int32_t(o); }, 8));
        SCOPED_TRACE(options->options[o]);
        press(ENTER);
        step(60);
        ASSERT_TRUE(px::PxG::get_state() != options || options->subState) << "the page did not open";
        // Down the page's rows, then back.
        for (int r = 0; r < 12; ++r) {
            press(DOWN);
            step(3);
        }
        press(ESCAPE);
        ASSERT_TRUE(stepUntilState<OptionsState>(300)) << screenName();
        settle();
    }
    press(ESCAPE);
    ASSERT_TRUE(stepUntilState<MainMenuState>(300));
}

void AssetWalkTest::walkCredits() {
    ASSERT_NO_FATAL_FAILURE(openFromMainMenu("c"));
    ASSERT_TRUE(stepUntilState<CreditsState>(300));
    step(20);
    const size_t rows = state<CreditsState>()->creditsStuff.size();
    for (size_t r = 0; r < rows; ++r) {
        press(DOWN);
        step(3);
    }
    press(ESCAPE);
    ASSERT_TRUE(stepUntilState<MainMenuState>(300));
}

TEST_F(AssetWalkTest, EveryScreenFindsEveryAssetItAsksFor) {
    ASSERT_NO_FATAL_FAILURE(walkTitle());
    ASSERT_NO_FATAL_FAILURE(walkFreePlay());
    ASSERT_NO_FATAL_FAILURE(walkEditors());
    ASSERT_NO_FATAL_FAILURE(walkStory());
    ASSERT_NO_FATAL_FAILURE(walkWeekMenu());
    ASSERT_NO_FATAL_FAILURE(walkOptions());
    ASSERT_NO_FATAL_FAILURE(walkCredits());

    // The walk went where it says: the story songs' music and charts, their opponent, their stage
    // and the art its script places.
    for (const char* asset : {"assets/songs/overload/Inst.ogg", "assets/songs/eradication/Voices.ogg",
                              "assets/data/eradication/eradication-hard.json", "assets/characters/vorrel.json",
                              "assets/stages/rooftop.json", "assets/images/rooftop/saucer.png"}) {
        EXPECT_TRUE(found.count(asset)) << asset << " was never asked for";
    }
    std::string report;
    for (const auto& [problem, screen] : problems) report += "  " + problem + " (first on " + screen + ")\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " assets not found as asked:\n" << report;
}

// What the walk relies on: each way the game looks for an asset tells the watcher when it finds
// nothing or serves a stand-in, by the name it asked for.
TEST_F(AssetWalkTest, EveryStandInAndEveryMissTellsTheWatcher) {
    const struct {
        const char* asked;
        std::function<void()> ask;
    } cases[] = {
        {"characters/nobody.json is served by a stand-in", [] { rt::make<Character>(0, 0, "nobody"); }},
        {"images/icons/icon-nobody.png is served by a stand-in", [] { rt::make<HealthIcon>("nobody"); }},
        {"images/menucharacters/nobody.json is served by a stand-in", [] { rt::make<MenuCharacter>(0, "nobody"); }},
        {"images/dialogue/nobody.json is served by a stand-in", [] { rt::make<DialogueCharacter>(0, 0, "nobody"); }},
        {"stages/nowhere.json is served by a stand-in", [] { StageData::getStageFile("nowhere"); }},
        {"data/no-song/no-song.json is missing",
         [] { EXPECT_THROW(Song::loadFromJson("no-song", "no-song"), rt::Exception); }},
        {"images/nothing.png is missing", [] { Paths::image("nothing"); }},
        {"assets/sounds/nothing.ogg is missing", [] { Paths::sound("nothing"); }},
        {"assets/songs/no-song/Inst.ogg is missing", [] { Paths::inst("no-song"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        problems.clear();
        c.ask();
        EXPECT_EQ(problems.count(c.asked), 1u);
    }
    // What the game finds is no problem.
    problems.clear();
    rt::make<Character>(0, 0, "vorrel");
    rt::make<HealthIcon>("vorrel");
    StageData::getStageFile("rooftop");
    Song::loadFromJson("overload", "overload");
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(found.count("assets/characters/vorrel.json"));
}

}  // namespace
}  // namespace game::testing
