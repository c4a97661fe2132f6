// The play state's beat hook: once per new beat, dancers by their intervals, icons, note order,
// the scripts' "onBeatHit".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/Containers.h"
#include "source/data/ClientPrefs.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

using game::ClientPrefs;
using game::PlayState;
using game::testing::RecordingScript;

namespace {

using PlayStateBeatTest = game::testing::PlayStateTest;

size_t count(const std::vector<std::string>& calls, const char* hook) {
    return size_t(std::count(calls.begin(), calls.end(), hook));
}

// Runs the beat hook for beats from..to (as the base state would, once each).
void beats(PlayState& s, int32_t from, int32_t to) {
    for (int32_t b = from; b <= to; ++b) {
        s.curBeat = b;
        s.beatHit();
    }
}

TEST_F(PlayStateBeatTest, ABeatIsHandledOnce) {
    setChart({});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    s.lastBeatHit = 4;
    s.curBeat = 6;
    s.iconP1->scale->set(1, 1);
    s.beatHit();
    EXPECT_EQ(count(script->calls, "onBeatHit"), 1u);
    EXPECT_EQ(script->globals->get("curBeat"), rt::Value(6));
    EXPECT_EQ(s.lastBeatHit, 6);
    EXPECT_DOUBLE_EQ(s.iconP1->scale->x, 1.2);
    EXPECT_DOUBLE_EQ(s.iconP2->scale->y, 1.2);
    // The same beat again, or an earlier one after a seek back, does nothing more.
    s.iconP1->scale->set(1, 1);
    s.beatHit();
    s.curBeat = 5;
    s.beatHit();
    EXPECT_EQ(count(script->calls, "onBeatHit"), 1u);
    EXPECT_DOUBLE_EQ(s.iconP1->scale->x, 1);
}

TEST_F(PlayStateBeatTest, DancersFollowTheirIntervals) {
    setChart({});
    PlayState& s = open();
    const struct {
        int32_t gfSpeed;
        int32_t gfInterval;
        std::vector<int32_t> gfBeats;  // beats 0..7 on which the girlfriend dances
    } cases[] = {{1, 1, {0, 1, 2, 3, 4, 5, 6, 7}}, {2, 1, {0, 2, 4, 6}}, {1, 2, {0, 2, 4, 6}}, {2, 2, {0, 4}}};
    int32_t next = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gfSpeed * 10 + c.gfInterval);
        s.gfSpeed = c.gfSpeed;
        s.gf->danceEveryNumBeats = c.gfInterval;
        std::vector<int32_t> danced;
        for (int32_t b = 0; b < 8; ++b) {
            const bool before = s.gf->danced;
            beats(s, next + b, next + b);
            if (s.gf->danced != before) danced.push_back(b);
        }
        next += 8;
        EXPECT_EQ(danced, c.gfBeats);
    }
    // A stunned or singing character does not dance.
    s.gfSpeed = 1;
    s.gf->danceEveryNumBeats = 1;
    s.gf->stunned = true;
    bool before = s.gf->danced;
    beats(s, next, next);
    EXPECT_EQ(s.gf->danced, before);
    s.gf->stunned = false;
    s.gf->playAnim("singLEFT", true);
    beats(s, next + 1, next + 1);
    EXPECT_EQ(s.gf->currentAnimName(), "singLEFT");
    // An interval a script set to 0 counts as 1 and stops nothing.
    s.dad->danceEveryNumBeats = 0;
    beats(s, next + 2, next + 2);
    EXPECT_EQ(s.lastBeatHit, next + 2);
}

TEST_F(PlayStateBeatTest, NotesAreSortedForDrawingByScrollDirection) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down);
        ClientPrefs::downScroll = down;
        setChart({{500, 0}, {600, 1}, {700, 2}});
        PlayState& s = open();
        runTo(100);  // all three spawned
        ASSERT_EQ(s.notes->length, 3);
        beats(s, 0, 0);
        std::vector<double> ys;
        s.notes->forEach([&](px::PxBasic* b) { ys.push_back(static_cast<game::Note*>(b)->y); });
        // Down scroll draws the lowest y first, up scroll the highest.
        EXPECT_TRUE(down ? std::is_sorted(ys.begin(), ys.end()) : std::is_sorted(ys.rbegin(), ys.rend()));
        harness.reset();
    }
}

}  // namespace
