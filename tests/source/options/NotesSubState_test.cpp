// The note colours page: wraps, edit mode's steps, clamps and slide, the reset of a row and of
// one value, the values reaching the page's shader and the lane shift the notes take, and a save
// whose table has another shape normalised on load.
#include "source/options/NotesSubState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "runtime/Json.h"
#include "source/data/ClientPrefs.h"
#include "source/play/ColorSwap.h"
#include "tests/source/options/OptionsScreens_support.h"

namespace game::testing {
namespace {

class NotesSubStateTest : public OptionsScreensTest {
protected:
    NotesSubState* openNotes() {
        openHub();
        page = openPage<NotesSubState>(0);
        return page;
    }
    int32_t value(int32_t row, int32_t column) { return ClientPrefs::arrowHSV->get(row).array()->get(column).asInt(); }
    NotesSubState* page = nullptr;
};

TEST_F(NotesSubStateTest, RowsAndColumnsWrap) {
    ASSERT_TRUE(openNotes());
    press(UP);
    EXPECT_EQ(NotesSubState::curSelected, 3);
    press(DOWN);
    EXPECT_EQ(NotesSubState::curSelected, 0);
    press(LEFT);
    EXPECT_EQ(NotesSubState::typeSelected, 2);
    press(RIGHT);
    EXPECT_EQ(NotesSubState::typeSelected, 0);
    EXPECT_DOUBLE_EQ(page->grpNumbers->member(0)->alpha, 1);
    EXPECT_DOUBLE_EQ(page->grpNumbers->member(1)->alpha, 0.6);
}

TEST_F(NotesSubStateTest, EditedValuesReachTheShaderAndTheNotesLaneShift) {
    ASSERT_TRUE(openNotes());
    press(DOWN);  // second lane
    press(ENTER);
    ASSERT_TRUE(page->changingNote);
    EXPECT_DOUBLE_EQ(page->grpNotes->member(0)->alpha, 0);
    press(RIGHT);
    step();
    press(RIGHT);
    EXPECT_EQ(value(1, 0), 2);
    EXPECT_EQ(page->grpNumbers->member(3)->text, "2");
    EXPECT_DOUBLE_EQ(page->shaderArray[1]->hue, 2.0 / 360);

    // Held past half a second, saturation slides at 50 per second and stops at 100.
    press(ESCAPE);
    EXPECT_FALSE(page->changingNote);
    EXPECT_EQ(hub->subState.get(), page);
    press(RIGHT);
    ClientPrefs::arrowHSV->get(1).array()->set(1, rt::Value(99));
    page->changeType(0);
    press(ENTER);
    hold(RIGHT, 120);
    EXPECT_EQ(value(1, 1), 100);
    EXPECT_DOUBLE_EQ(page->shaderArray[1]->saturation, 1);

    // A note of that lane takes the same shift.
    auto note = rt::make<ColorSwap>();
    ASSERT_TRUE(note->applyLane(1));
    EXPECT_DOUBLE_EQ(note->hue, 2.0 / 360);
    EXPECT_DOUBLE_EQ(note->saturation, 1);

    // Reset in edit mode clears the one value; in browse mode the whole row.
    press(KEY_R);
    EXPECT_EQ(value(1, 1), 0);
    EXPECT_EQ(value(1, 0), 2);
    press(ENTER);
    press(KEY_R);
    EXPECT_EQ(value(1, 0), 0);
    EXPECT_DOUBLE_EQ(page->shaderArray[1]->hue, 0);
    EXPECT_EQ(page->grpNumbers->member(3)->text, "0");
}

TEST_F(NotesSubStateTest, HueStopsAtItsLimit) {
    openHub();
    ClientPrefs::arrowHSV->get(0).array()->set(0, rt::Value(-180));
    page = openPage<NotesSubState>(0);
    ASSERT_TRUE(page);
    press(ENTER);
    press(LEFT);
    EXPECT_EQ(value(0, 0), -180);
    EXPECT_EQ(page->grpNumbers->member(0)->text, "-180");
}

TEST_F(NotesSubStateTest, AcceptInTheFirstFramesDoesNothingAndBackCloses) {
    openHub();
    press(ENTER);
    page = dynamic_cast<NotesSubState*>(hub->subState.get());
    ASSERT_TRUE(page);
    press(ENTER);
    EXPECT_FALSE(page->changingNote);
    press(ESCAPE);
    EXPECT_TRUE(pageClosed());
}

TEST_F(NotesSubStateTest, ASavedTableOfAnotherShapeLoadsAsFourRowsOfThree) {
    enterGame();
    const std::pair<const char*, const char*> table[] = {
        {"[[1,2,3],[4,5],[7,8,9],[10,11,12],[13,14,15]]", "[[1,2,3],[4,5,0],[7,8,9],[10,11,12]]"},
        {"[[1,2,3]]", "[[1,2,3],[0,0,0],[0,0,0],[0,0,0]]"},
        {"[[1,2,3,4],\"x\",[null,5,6],[7,8,9]]", "[[1,2,3],[0,0,0],[0,5,6],[7,8,9]]"},
    };
    for (auto& [stored, loaded] : table) {
        ClientPrefs::resetToDefaults();
        px::PxG::save->data.record()->set("arrowHSV", rt::Json::parse(stored));
        ClientPrefs::loadPrefs();
        EXPECT_EQ(rt::Value(ClientPrefs::arrowHSV).toString(), loaded) << stored;
    }
    // Not a list at all: the colours are kept.
    ClientPrefs::resetToDefaults();
    px::PxG::save->data.record()->set("arrowHSV", rt::Value("red"));
    ClientPrefs::loadPrefs();
    EXPECT_EQ(rt::Value(ClientPrefs::arrowHSV).toString(), "[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]");
}

}  // namespace
}  // namespace game::testing
