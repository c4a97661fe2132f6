// The chart editor's test play headless on the game's own assets, with the manual clock and
// scripted keys: presses that hit, stack and miss, the rating windows, the combo digits, passed
// notes, the opponent's own hits, the voices kept with the music, Escape back to the editor at
// the section it left, and the example mod's tutorial with its scripted note type, played to its
// end and back in the editor.
#include "source/editors/EditorPlayState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Containers.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/editors/ChartingState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/editors/ChartingState_support.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

constexpr int32_t kLaneKey[] = {65, 83, 87, 68};  // A S W D: the default note binds

std::string animOf(const px::PxSprite& s) {
    return s.animation->get_curAnim() ? s.animation->get_name().value_or("") : "";
}

class EditorPlayStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
        ChartingState::resetStatics();
        ghostTapping_ = ClientPrefs::ghostTapping;
        safeZone_ = Conductor::safeZoneOffset;
    }
    void TearDown() override {
        play = nullptr;
        ClientPrefs::ghostTapping = ghostTapping_;
        Conductor::safeZoneOffset = safeZone_;
        ChartingState::resetStatics();
        Paths::currentModDirectory.clear();
        MenuScreensTest::TearDown();
    }

    // The tutorial's audio at 100 beats per minute (a beat 600 ms, a section 2400 ms), `count`
    // sections of the player's side, the notes in section 0.
    void setChart(int32_t count, const std::vector<EditorChartNote>& notes) {
        setTestChart(100, std::vector<double>(static_cast<size_t>(count), 4), notes);
    }

    EditorPlayState& openPlay(double startPos = 0) {
        Conductor::changeBPM(100);
        play = rt::make<EditorPlayState>(startPos);
        open(play);
        for (int i = 0; i < 120 && play->subState; ++i) step();
        return *play;
    }
    // Steps until the song position reaches `time` (ms).
    void runTo(double time) {
        for (int i = 0; i < 2000 && Conductor::songPosition < time; ++i) step();
    }
    Note* noteAt(double time, bool mustPress = true) {
        Note* found = nullptr;
        play->notes->forEachAlive([&](px::PxBasic* b) {
            auto* n = static_cast<Note*>(b);
            if (n->strumTime == time && n->mustPress == mustPress) found = n;
        });
        return found;
    }
    void tap(int32_t lane) {
        keyDown(kLaneKey[lane]);
        step();
        keyUp(kLaneKey[lane]);
        step();
    }

    rt::Ref<EditorPlayState> play;
    bool ghostTapping_ = false;
    double safeZone_ = 0;
};

TEST_F(EditorPlayStateTest, RatingsFollowFractionsOfTheSafeZone) {
    Conductor::safeZoneOffset = 160;
    const struct {
        double diff;
        const char* rating;
    } table[] = {{0, "sick"},   {40, "sick"}, {40.5, "good"},  {80, "good"},
                 {80.5, "bad"}, {120, "bad"}, {120.5, "shit"}, {400, "shit"}};
    for (const auto& c : table) EXPECT_EQ(EditorPlayState::judge(c.diff), c.rating) << c.diff;
}

TEST_F(EditorPlayStateTest, NotesAreMadeFromTheStartAndSidedByTheSection) {
    setChart(1, {{1199, 0}, {1200, 1}, {1800, 5}, {2400, 2, 300}, {2000, 3, 100}});
    EditorPlayState& s = openPlay(1200);
    ASSERT_TRUE(s.generatedMusic);
    EXPECT_EQ(s.startOffset, 600);
    // 1199 is before the start: not made. 2400 with two steps of hold: a head and three pieces.
    std::vector<Note*> all;
    s.notes->forEachAlive([&](px::PxBasic* b) { all.push_back(static_cast<Note*>(b)); });
    for (auto& n : s.unspawnNotes) all.push_back(n.get());
    ASSERT_EQ(all.size(), 7u);
    int32_t pieces = 0;
    for (Note* n : all) {
        EXPECT_NE(n->strumTime, 1199);
        if (n->isSustainNote) ++pieces;
        if (n->strumTime == 1800) {
            EXPECT_FALSE(n->mustPress);
            EXPECT_EQ(n->noteData, 1);
        }
        if (n->strumTime == 1200) {
            EXPECT_TRUE(n->mustPress);
        }
    }
    EXPECT_EQ(pieces, 3);
}

// A chart edited past the bound of notes and hold pieces plays without its notes, as the play
// state plays one: two endless holds made over 130,000 notes.
TEST_F(EditorPlayStateTest, AChartPastTheNoteBoundPlaysWithoutNotes) {
    setChart(1, {{1200, 0, 1e12}, {1800, 1, 1e12}});
    rt::TraceCapture trace;
    EditorPlayState& s = openPlay();
    ASSERT_TRUE(s.generatedMusic);
    EXPECT_TRUE(s.unspawnNotes.empty());
    EXPECT_EQ(s.notes->length, 0);
    bool told = false;
    for (const std::string& line : trace.lines())
        told = told || line.find("the song plays without them") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(EditorPlayStateTest, PressesHitStackAndMissByTheRules) {
    ClientPrefs::ghostTapping = true;
    setChart(2, {{1200, 0}, {1200.5, 0}, {2400, 1}, {2405, 1}, {3600, 2}, {4800, 3, 0, "Hurt Note"}});
    EditorPlayState& s = openPlay();
    // The lead-in: one beat before the start.
    EXPECT_TRUE(s.startingSong);
    EXPECT_NEAR(Conductor::songPosition, -600 + 1000.0 / 60 * 1, 40);

    // Two stacked notes under one press: two hits.
    runTo(1200);
    EXPECT_FALSE(s.startingSong);
    keyDown(kLaneKey[0]);
    step();
    EXPECT_EQ(s.songHits, 2);
    EXPECT_EQ(s.combo, 2);
    EXPECT_EQ(animOf(*s.playerStrums->member(0)), "confirm");
    EXPECT_GE(s.comboGroup->countLiving(), 2);  // a judgement sprite for each
    keyUp(kLaneKey[0]);
    step();
    EXPECT_EQ(animOf(*s.playerStrums->member(0)), "static");

    // Notes 5 ms apart: only the earlier.
    runTo(2400);
    Note* later = noteAt(2405);
    ASSERT_TRUE(later);
    tap(1);
    EXPECT_EQ(s.songHits, 3);
    EXPECT_EQ(s.combo, 3);
    EXPECT_FALSE(later->wasGoodHit);
    // A stray press in another lane while a note is hittable, with ghost tapping on: a miss.
    tap(3);
    EXPECT_EQ(s.combo, 0);
    EXPECT_EQ(s.songMisses, 1);
    EXPECT_EQ(s.vocals->get_volume(), 0);
    // The 2405 note passes the kill line unhit: one more miss.
    runTo(2405 + 360);
    EXPECT_EQ(s.songMisses, 2);

    // With ghost tapping off the same stray press counts nothing.
    ClientPrefs::ghostTapping = false;
    runTo(3600);
    tap(0);
    EXPECT_EQ(s.songMisses, 2);
    tap(2);
    EXPECT_EQ(s.songHits, 4);
    EXPECT_EQ(s.vocals->get_volume(), 1);

    // A hurt note: the combo goes, the miss count stays, no confirm.
    runTo(4800);
    tap(3);
    EXPECT_EQ(s.combo, 0);
    EXPECT_EQ(s.songMisses, 2);
    EXPECT_EQ(s.songHits, 4);
    EXPECT_NE(animOf(*s.playerStrums->member(3)), "confirm");
    EXPECT_EQ(s.scoreTxt->text, "Hits: 4 | Misses: 2");
}

TEST_F(EditorPlayStateTest, ComboDigitsShowThreeOrFourPlaces) {
    setChart(1, {{1200, 0}});
    EditorPlayState& s = openPlay();
    runTo(1200);
    Note* n = noteAt(1200);
    ASSERT_TRUE(n);
    const int32_t before = s.length;
    s.combo = 9999;
    s.goodNoteHit(n);
    EXPECT_EQ(s.combo, 9999);
    EXPECT_EQ(s.length - before, 4);  // 9, 9, 9, 9 under the receptors
    s.combo = 6;
    auto other = rt::make<Note>(1200, 1);
    s.popUpScore(other.get());
    EXPECT_EQ(s.length - before, 4 + 3);  // 0, 0, 7
}

TEST_F(EditorPlayStateTest, TheOpponentHitsItsOwnNotes) {
    setChart(1, {{1200, 5}, {1800, 4, 300}});
    EditorPlayState& s = openPlay();
    runTo(1200 + 20);
    step();
    StrumNote* strum = s.opponentStrums->member(1);
    EXPECT_EQ(animOf(*strum), "confirm");
    EXPECT_GT(strum->resetAnim, 0);     // it goes back to "static" by itself
    EXPECT_FALSE(noteAt(1200, false));  // removed once played
    // The hold's head and pieces play by themselves too; nothing counts for the player.
    runTo(1800 + 20);
    step();
    EXPECT_EQ(animOf(*s.opponentStrums->member(0)), "confirm");
    runTo(2400);
    EXPECT_EQ(s.songHits, 0);
    EXPECT_EQ(s.songMisses, 0);
}

TEST_F(EditorPlayStateTest, TheVoicesFollowTheMusicBeyondTwentyMilliseconds) {
    setChart(1, {});
    EditorPlayState& s = openPlay();
    runTo(600);
    px::PxSound* music = px::SoundFrontEnd::get()->music.get();
    ASSERT_TRUE(music);
    const struct {
        double ahead;
        bool resynced;
    } table[] = {{20, false}, {-20, false}, {20.5, true}, {-20.5, true}};
    for (const auto& c : table) {
        const double musicTime = music->get_time();
        Conductor::songPosition = musicTime - c.ahead;
        s.stepHit();
        EXPECT_EQ(Conductor::songPosition == musicTime, c.resynced) << c.ahead;
        if (c.resynced) {
            EXPECT_NEAR(s.vocals->get_time(), musicTime, 1) << c.ahead;
        }
    }
}

TEST_F(EditorPlayStateTest, EscapeReturnsToTheEditorAtTheSameSection) {
    setChart(3, {{3000, 1}});
    auto editor = rt::make<ChartingState>();
    open(editor);
    for (int i = 0; i < 120 && editor->subState; ++i) step();
    step(2);
    editor->changeSection(1);
    ASSERT_EQ(ChartingState::curSec, 1);
    press(ESCAPE);
    ASSERT_TRUE(stepUntilState<EditorPlayState>());
    play = state<EditorPlayState>();
    editor = nullptr;
    EXPECT_EQ(play->startPos, 2400);
    EXPECT_EQ(EditorPlayState::instance.get(), play.get());
    px::PxG::fixedTimestep = true;
    for (int i = 0; i < 120 && play->subState; ++i) step();
    step(3);
    // Escape during the lead-in.
    EXPECT_TRUE(play->startingSong);
    press(ESCAPE);
    ASSERT_TRUE(stepUntilState<ChartingState>());
    step(3);
    EXPECT_EQ(ChartingState::curSec, 1);
    EXPECT_EQ(state<ChartingState>()->sectionStartTime(), 2400);
    EXPECT_FALSE(EditorPlayState::instance.get());
}

TEST_F(EditorPlayStateTest, TheExampleModsTutorialPlaysWithItsNoteScriptAndReturnsAtTheEnd) {
    // The mod's tutorial has a "Glow Note" in every section but the first, whose script (a Lua file of
    // the mod) sets the splash hue of those notes when the test play makes it by its class name.
    Paths::currentModDirectory = "PelwickExample";
    PlayStateAccess::SONG = Song::loadFromJson("tutorial", "tutorial");
    ASSERT_EQ(PlayStateAccess::songText("song"), "Tutorial");
    auto editor = rt::make<ChartingState>();
    open(editor);
    for (int i = 0; i < 120 && editor->subState; ++i) step();
    step(2);
    // Section 12 starts at 28.8 s, with a Glow Note at 29.4 s; the song's audio ends at 35.1 s.
    editor->changeSection(12);
    press(ESCAPE);
    ASSERT_TRUE(stepUntilState<EditorPlayState>());
    play = state<EditorPlayState>();
    editor = nullptr;
    EXPECT_EQ(play->startPos, 28800);
    Note* glow = nullptr;
    auto look = [&](Note* n) {
        if (n && n->noteType && *n->noteType == "Glow Note") glow = n;
    };
    for (const rt::Ref<Note>& n : play->unspawnNotes) look(n.get());
    play->notes->forEachAlive([&](px::PxBasic* b) { look(static_cast<Note*>(b)); });
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->strumTime, 29400);
    EXPECT_DOUBLE_EQ(glow->noteSplashHue, 0.5) << "the note type's script ran";
    EXPECT_DOUBLE_EQ(glow->noteSplashBrt, 0.2);

    // Played on to the end of the song, the test play hands back to the editor by itself.
    px::PxG::fixedTimestep = true;
    ASSERT_TRUE(stepUntilState<ChartingState>(60 * 20));
    EXPECT_EQ(ChartingState::curSec, 12);
    EXPECT_FALSE(EditorPlayState::instance.get());
}

}  // namespace
}  // namespace game::testing
