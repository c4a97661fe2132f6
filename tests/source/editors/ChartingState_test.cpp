// The chart editor headless on the game's own assets: a new chart, the grid's time mapping at
// chosen zooms, notes placed, selected and deleted with a scripted mouse, the section, snap and
// zoom keys, every zoom level on short and long sections with no picture past the bitmap limit,
// the typing guard, the chart and events files through the scripted save dialog, the autosave,
// the question before leaving unsaved changes, and the ways in from free play and the play state
// and back at the end of a song.
#include "source/editors/ChartingState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/app/Event.h"
#include "platform/gfx/BitmapData.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/animation/PxAnimation.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/ui/PxUI9SliceSprite.h"
#include "px/ui/PxUIConfirm.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/util/PxSave.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/CoolUtil.h"
#include "source/editors/AttachedPxText.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/TitleState.h"
#include "source/play/Conductor.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/editors/ChartingState_support.h"
#include "tests/source/menus/MenuScreens_support.h"
#include "tests/support/FakeFileDialog.h"

namespace game::testing {
namespace {

class ChartingStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
        rebind();  // the game's start made a save of its own; the editor's goes to the test folder
        ChartingState::resetStatics();
    }
    void TearDown() override {
        editor = nullptr;
        ChartingState::resetStatics();
        MenuScreensTest::TearDown();
    }

    // The tutorial's audio at 100 beats per minute (a step is 150 ms, a 4-beat section 2400 ms):
    // `count` sections of 4 beats, the notes in section 0.
    rt::Record* setChart(int32_t count, const std::vector<EditorChartNote>& notes = {}) {
        return setTestChart(100, std::vector<double>(static_cast<size_t>(count), 4), notes);
    }

    ChartingState& openEditor() {
        editor = rt::make<ChartingState>();
        open(editor);
        // The fade-in runs as a sub-state over the editor, which is not updated meanwhile.
        for (int i = 0; i < 120 && editor->subState; ++i) step();
        step(2);
        return *editor;
    }

    rt::Array& sectionNotes(int32_t section) { return *editor->section(section)->get("sectionNotes").array(); }

    // The pointer at a place of the world (the grid's coordinates), through the camera.
    void mouseTo(double worldX, double worldY) {
        auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
        app::MouseEvent e(app::MouseEvent::MOUSE_MOVE, true, false, worldX - camera->get_scrollX(),
                          worldY - camera->get_scrollY());
        px::PxG::game->host()->events().dispatchEvent(e);
        step();
    }
    void mouseButton(bool down) {
        app::MouseEvent e(down ? app::MouseEvent::MOUSE_DOWN : app::MouseEvent::MOUSE_UP);
        px::PxG::game->host()->events().dispatchEvent(e);
        step();
    }
    // A click in the middle of a grid cell: column 0 is the events, row r of the current section.
    void clickCell(int32_t column, double row, int32_t modifier = 0) {
        if (modifier) keyDown(modifier);
        mouseTo(column * 40 + 20, row * 40 + 20);
        mouseButton(true);
        mouseButton(false);
        if (modifier) keyUp(modifier);
        step();
    }
    void wheel(int32_t delta) {
        app::MouseEvent e(app::MouseEvent::MOUSE_WHEEL);
        e.delta = delta;
        px::PxG::game->host()->events().dispatchEvent(e);
        step();
    }

    rt::Ref<ChartingState> editor;
};

TEST_F(ChartingStateTest, ANewChartGetsItsDefaultSections) {
    ChartingState& e = openEditor();
    ASSERT_TRUE(e.chart());
    EXPECT_EQ(PlayStateAccess::SONG.record(), e.chart());
    EXPECT_EQ(e.chart()->get("song").toString(), "Test");
    EXPECT_EQ(e.chart()->get("bpm").asFloat(), 150);
    // One section made with the chart and one more for every opening of the editor.
    ASSERT_EQ(e.sections()->length(), 2);
    const rt::Record* first = e.section(0);
    EXPECT_EQ(first->get("sectionBeats").asFloat(), 4);
    EXPECT_TRUE(first->get("mustHitSection").asBool());
    EXPECT_EQ(first->get("bpm").asFloat(), 150);
    EXPECT_EQ(CoolUtil::difficulties->items, CoolUtil::defaultDifficulties->items);
    EXPECT_EQ(e.currentSongName, "test");
    EXPECT_EQ(ChartingState::lastSong, "test");
    // The help text: 27 pieces from the tab menu's bottom (its tabs and panel: 20 + 400 pixels)
    // + 8, at most 12 pixels apart, the last one whole on the screen.
    ASSERT_EQ(e.helpTexts.size(), 27u);
    EXPECT_EQ(e.UI_box->back->y + e.UI_box->back->get_height(), e.UI_box->y + 420);
    EXPECT_EQ(e.helpTexts.front()->y, e.UI_box->y + 420 + 8);
    for (size_t i = 1; i < e.helpTexts.size(); ++i) {
        EXPECT_GT(e.helpTexts[i]->y, e.helpTexts[i - 1]->y);
        EXPECT_LE(e.helpTexts[i]->y - e.helpTexts[i - 1]->y, 12);
    }
    EXPECT_LE(e.helpTexts.back()->y + e.helpTexts.back()->get_height(), px::PxG::height);
}

TEST_F(ChartingStateTest, GridHeightAndTimeMappingAtChosenZooms) {
    setChart(4, {{0, 1}, {300, 2, 600}, {450, 5, 75}});
    ChartingState& e = openEditor();
    ASSERT_EQ(Conductor::stepCrochet, 150);
    struct Case {
        int32_t curZoom;
        const char* label;
        double gridHeight;  // a 4-beat section
        double noteY;       // the note at 300 ms
        double holdHeight;  // its 600 ms hold
        double halfStepHold;
    };
    const Case table[] = {
        {0, "Zoom: 4 / 1", 160, 20, 20 + 10 - 20 + 40, 20},
        {1, "Zoom: 2 / 1", 320, 40, 80 + 20 - 20, 30},
        {2, "Zoom: 1 / 1", 640, 80, 160 + 40 - 20, 40},
        {3, "Zoom: 1 / 2", 1280, 160, 320 + 80 - 20, 80 - 20 + 20},
        {5, "Zoom: 1 / 4", 2560, 320, 640 + 160 - 20, 160 - 20 + 40 - 20},
    };
    for (const Case& c : table) {
        e.curZoom = c.curZoom;
        e.updateZoom();
        EXPECT_EQ(e.zoomTxt->text, c.label);
        EXPECT_EQ(e.gridBG->get_height(), c.gridHeight) << c.label;
        EXPECT_EQ(e.gridBG->get_width(), 360);
        // Time to position within the section, scaled by the zoom, and back.
        EXPECT_DOUBLE_EQ(e.getYfromStrumNotes(300, 4), c.noteY) << c.label;
        EXPECT_DOUBLE_EQ(e.getStrumTime(e.getYfromStrum(1200)), 1200) << c.label;
        Note* held = nullptr;
        Note* halfStep = nullptr;
        for (int32_t i = 0; i < e.curRenderedNotes->slotCount(); ++i) {
            Note* n = e.curRenderedNotes->member(i);
            if (n && n->strumTime == 300) held = n;
            if (n && n->strumTime == 450) halfStep = n;
        }
        ASSERT_TRUE(held && halfStep);
        EXPECT_EQ(held->y, c.noteY) << c.label;
        EXPECT_EQ(held->x, 120);  // lane 2 in column 3
        ASSERT_EQ(e.curRenderedSustains->length, 2);
        const double expectedHold =
            std::max(std::floor(40 * e.zoom() * 600 / 150 + 40 * e.zoom() - 20), std::floor(40 * e.zoom() * 0.5 + 20));
        EXPECT_EQ(e.curRenderedSustains->member(0)->get_height(), expectedHold) << c.label;
        const double expectedHalf =
            std::max(std::floor(40 * e.zoom() * 75 / 150 + 40 * e.zoom() - 20), std::floor(40 * e.zoom() * 0.5 + 20));
        EXPECT_EQ(e.curRenderedSustains->member(1)->get_height(), expectedHalf) << c.label;
    }
    // At zoom 1 the hold bars: 600 ms is 180 pixels, half a step the 40-pixel minimum.
    e.curZoom = 2;
    e.updateZoom();
    EXPECT_EQ(e.curRenderedSustains->member(0)->get_height(), 180);
    EXPECT_EQ(e.curRenderedSustains->member(1)->get_height(), 40);
}

TEST_F(ChartingStateTest, SectionStartsFollowTempoChangesAndTheNextSectionKeepsItsSides) {
    setChart(3);
    ChartingState& e = openEditor();
    // 150 beats per minute, the second section changed to 100: 1600 + 2400 ms.
    e.tempBpm = 150;
    e.chart()->set("bpm", rt::Value(150));
    e.section(1)->set("changeBPM", rt::Value(true));
    e.section(1)->set("bpm", rt::Value(100));
    ChartingState::curSec = 1;
    EXPECT_EQ(e.sectionStartTime(), 1600);
    EXPECT_EQ(e.sectionStartTime(1), 4000);
    EXPECT_EQ(e.getSectionBeats(7), 4);  // a missing section reads as 4 beats

    setChart(3);
    ChartingState& next = openEditor();
    ChartingState::curSec = 0;
    next.section(1)->set("mustHitSection", rt::Value(false));
    auto& notes = *next.section(1)->get("sectionNotes").array();
    notes.push(rt::Value(rt::newArray({rt::Value(2400), rt::Value(5), rt::Value(0)})));
    notes.push(rt::Value(rt::newArray({rt::Value(2700), rt::Value(1), rt::Value(0)})));
    next.chart()->get("events").array()->push(rt::Value(rt::newArray(
        {rt::Value(2400),
         rt::Value(rt::newArray({rt::Value(rt::newArray({rt::Value("Hey!"), rt::Value("BF"), rt::Value("")}))}))})));
    next.updateGrid();
    ASSERT_EQ(next.nextRenderedNotes->length, 3);
    EXPECT_EQ(next.nextRenderedNotes->member(0)->x, 80);   // lane 5 drawn in column 2
    EXPECT_EQ(next.nextRenderedNotes->member(1)->x, 240);  // lane 1 drawn in column 6
    EXPECT_EQ(next.nextRenderedNotes->member(2)->x, 0);    // the event stays in column 0
    EXPECT_EQ(next.nextRenderedNotes->member(0)->y, 640);  // below the current grid
    EXPECT_EQ(next.nextRenderedNotes->member(0)->alpha, 0.6);
    EXPECT_EQ(next.curRenderedNoteType->length, 0);  // no labels for the next section
}

TEST_F(ChartingStateTest, NoteSidesTypesAndEventLabels) {
    setChart(2, {{0, 5}, {150, 1}, {-600, 0}});
    PlayStateAccess::SONG.record()
        ->get("notes")
        .array()
        ->get(0)
        .record()
        ->get("sectionNotes")
        .array()
        ->push(rt::Value(rt::newArray({rt::Value(300), rt::Value(2), rt::Value(0), rt::Value(3)})));
    auto events = PlayStateAccess::SONG.record()->get("events").array();
    events->push(rt::Value(rt::newArray(
        {rt::Value(1234.9),
         rt::Value(rt::newArray({rt::Value(rt::newArray({rt::Value("Hey!"), rt::Value("BF"), rt::Value("1")}))}))})));
    events->push(rt::Value(
        rt::newArray({rt::Value(600),
                      rt::Value(rt::newArray(
                          {rt::Value(rt::newArray({rt::Value("Hey!"), rt::Value(""), rt::Value("")})),
                           rt::Value(rt::newArray({rt::Value("Set GF Speed"), rt::Value("2"), rt::Value("")}))}))})));
    ChartingState& e = openEditor();
    auto note = [&](double time) -> Note* {
        for (int32_t i = 0; i < e.curRenderedNotes->slotCount(); ++i)
            if (Note* n = e.curRenderedNotes->member(i); n && n->strumTime == time) return n;
        return nullptr;
    };
    ASSERT_TRUE(note(0) && note(150) && note(-600) && note(300));
    EXPECT_EQ(note(0)->x, 240);  // lane 5: column 6, the opponent's on a must-hit section
    EXPECT_FALSE(note(0)->mustPress);
    EXPECT_EQ(note(150)->x, 80);
    EXPECT_TRUE(note(150)->mustPress);
    EXPECT_EQ(note(0)->y, 0);
    EXPECT_EQ(note(-600)->y, -150);  // clamped
    // An older chart's type index becomes its name; a plain note keeps three items.
    const rt::Array& entries = sectionNotes(0);
    EXPECT_EQ(entries.get(3).array()->get(3).toString(), "Hurt Note");
    EXPECT_EQ(entries.get(0).array()->length(), 3);
    ASSERT_TRUE(note(1234.9) && note(600));
    EXPECT_EQ(note(1234.9)->x, 0);
    std::vector<std::string> labels;
    for (int32_t i = 0; i < e.curRenderedNoteType->slotCount(); ++i)
        if (px::PxText* t = e.curRenderedNoteType->member(i)) labels.push_back(t->text);
    EXPECT_EQ(labels, (std::vector<std::string>{"3", "Event: Hey! (1234 ms)\nValue 1: BF\nValue 2: 1",
                                                "2 Events:\nHey!, Set GF Speed"}));
    auto* twoEvents = dynamic_cast<AttachedPxText*>(e.curRenderedNoteType->member(2));
    ASSERT_TRUE(twoEvents);
    EXPECT_EQ(twoEvents->yAdd, 8);
    EXPECT_EQ(twoEvents->xAdd, -410);
    step();
    EXPECT_EQ(twoEvents->x, -410);  // 10 pixels left of the event column
}

TEST_F(ChartingStateTest, ClickAddsCtrlClickSelectsOrMirrorsAndClickDeletes) {
    setChart(2);
    ChartingState& e = openEditor();
    // Column 2, row 3: lane 1 at 3 × 150 ms.
    clickCell(2, 3);
    ASSERT_EQ(sectionNotes(0).length(), 1);
    rt::Array* added = sectionNotes(0).get(0).array();
    EXPECT_EQ(added->get(0).asFloat(), 450);
    EXPECT_EQ(added->get(1).asInt(), 1);
    EXPECT_EQ(added->get(2).asFloat(), 0);
    EXPECT_EQ(added->length(), 3);  // the plain type is not kept
    EXPECT_EQ(e.curSelectedNote.get(), added);

    // Ctrl in an empty cell adds the note on both sides; the one clicked stays selected.
    clickCell(7, 5, CONTROL);
    ASSERT_EQ(sectionNotes(0).length(), 3);
    EXPECT_EQ(sectionNotes(0).get(1).array()->get(1).asInt(), 6);
    EXPECT_EQ(sectionNotes(0).get(2).array()->get(1).asInt(), 2);
    EXPECT_EQ(sectionNotes(0).get(2).array()->get(0).asFloat(), 750);
    EXPECT_EQ(e.curSelectedNote.get(), sectionNotes(0).get(1).array());

    // Ctrl on a note selects it; a plain click on it deletes it and clears the selection.
    clickCell(2, 3, CONTROL);
    EXPECT_EQ(e.curSelectedNote.get(), added);
    EXPECT_EQ(sectionNotes(0).length(), 3);
    clickCell(2, 3);
    EXPECT_EQ(sectionNotes(0).length(), 2);
    EXPECT_FALSE(e.curSelectedNote);

    // The event column: an event entry of the empty event, selected.
    clickCell(0, 8);
    ASSERT_EQ(e.chartEvents()->length(), 1);
    EXPECT_EQ(rt::Json::stringify(e.chartEvents()->get(0), ""), R"([1200,[["","",""]]])");
    EXPECT_EQ(e.curSelectedNote.get(), e.chartEvents()->get(0).array());
    EXPECT_EQ(e.curEventSelected, 0);

    // Outside the grid, and on its very left border, nothing is added.
    clickCell(12, 2);
    mouseTo(0, 100);
    mouseButton(true);
    mouseButton(false);
    EXPECT_FALSE(e.dummyArrow->visible);
    EXPECT_EQ(sectionNotes(0).length(), 2);
    EXPECT_EQ(e.chartEvents()->length(), 1);
}

TEST_F(ChartingStateTest, SustainKeysChangeOnlyTheSelectedNote) {
    setChart(2);
    ChartingState& e = openEditor();
    clickCell(3, 0);
    press('E');
    step();
    press('E');
    step();
    EXPECT_EQ(e.curSelectedNote->get(2).asFloat(), 300);
    e.changeNoteSustain(-1000);
    EXPECT_EQ(e.curSelectedNote->get(2).asFloat(), 0);
    clickCell(0, 0);  // an event entry is selected now
    const std::string before = rt::Json::stringify(e.chartEvents()->get(0), "");
    press('Q');
    step();
    EXPECT_EQ(rt::Json::stringify(e.chartEvents()->get(0), ""), before);
}

TEST_F(ChartingStateTest, SectionSnapAndZoomKeys) {
    setChart(2);  // three sections once the editor adds its own
    ChartingState& e = openEditor();
    ASSERT_EQ(e.sections()->length(), 3);
    auto pressWith = [&](int32_t modifier, int32_t key) {
        keyDown(modifier);
        step();
        press(key);
        step();
        keyUp(modifier);
        step();
    };
    press('D');
    step();
    EXPECT_EQ(ChartingState::curSec, 1);
    press('D');
    step();
    EXPECT_EQ(ChartingState::curSec, 2);
    pressWith(SHIFT, 'D');  // section 6 does not exist: back to 0
    EXPECT_EQ(ChartingState::curSec, 0);
    EXPECT_EQ(Conductor::songPosition, 0);
    press('A');  // from section 0 to the last
    step();
    EXPECT_EQ(ChartingState::curSec, 2);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 4800);
    press('A');
    step();
    EXPECT_EQ(ChartingState::curSec, 1);

    // Snap: Right and Left step through the list and wrap.
    EXPECT_EQ(ChartingState::quantization, 16);
    press(RIGHT);
    step();
    EXPECT_EQ(ChartingState::curQuant, 4);
    EXPECT_EQ(ChartingState::quantization, 20);
    for (int i = 0; i < 5; ++i) {
        press(LEFT);
        step();
    }
    EXPECT_EQ(ChartingState::curQuant, 10);
    EXPECT_EQ(ChartingState::quantization, 192);
    press(RIGHT);
    step();
    EXPECT_EQ(ChartingState::curQuant, 0);

    // Zoom: X in, Z out; Ctrl + Z is not a zoom; Z at the first step does nothing.
    press('X');
    step();
    EXPECT_EQ(e.curZoom, 3);
    EXPECT_EQ(e.zoomTxt->text, "Zoom: 1 / 2");
    EXPECT_EQ(e.gridBG->get_height(), 1280);
    pressWith(CONTROL, 'Z');
    EXPECT_EQ(e.curZoom, 3);
    for (int i = 0; i < 4; ++i) {
        press('Z');
        step();
    }
    EXPECT_EQ(e.curZoom, 0);
    EXPECT_EQ(e.zoomTxt->text, "Zoom: 4 / 1");

    // Tab cycles the first three tabs; Shift + Tab from the first goes to the third.
    EXPECT_EQ(e.UI_box->get_selected_tab(), 0);
    pressWith(SHIFT, 9);
    EXPECT_EQ(e.UI_box->get_selected_tab(), 2);
    press(9);
    step();
    EXPECT_EQ(e.UI_box->get_selected_tab(), 0);
}

TEST_F(ChartingStateTest, EveryZoomLevelOnShortAndLongSectionsKeepsPicturesWithinTheLimit) {
    // 200 beats a minute (a beat 300 ms): the 35-second song runs past the second section of every
    // chart here, so the next section's grid and its shade show as well.
    struct Case {
        const char* what;
        std::vector<double> beats;
    };
    const Case cases[] = {
        {"4-beat sections", {4, 4}},
        {"6-beat sections", {6, 6}},
        {"64-beat sections", {64, 64}},
        {"two 60-beat sections", {60, 60}},
    };
    ChartingState::setSaveFlag("chart_waveformInst", true);
    auto within = [](const px::PxSprite& s) {
        const gfx::BitmapData* b = s.graphic ? s.graphic->bitmap.get() : nullptr;
        return !b || (b->get_width() <= gfx::BitmapData::kMaxSide && b->get_height() <= gfx::BitmapData::kMaxSide);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartingState::resetStatics();
        setTestChart(200, c.beats, {{0, 1, 1200}, {150, 6}});
        ChartingState& e = openEditor();
        ASSERT_EQ(Conductor::stepCrochet, 75);
        for (int i = 0; i < 2; ++i) {
            press('Z');
            step();
        }
        for (size_t level = 0; level < e.zoomList.size(); ++level) {
            SCOPED_TRACE(e.zoomTxt->text);
            ASSERT_EQ(size_t(e.curZoom), level);
            const double z = e.zoomList[level];
            EXPECT_EQ(e.gridBG->get_height(), std::trunc(40 * c.beats[0] * 4 * z));
            EXPECT_EQ(e.nextGridBG->get_height(), std::trunc(40 * c.beats[1] * 4 * z));
            for (int32_t i = 0; i < e.gridLayer->slotCount(); ++i) {
                px::PxSprite* piece = e.gridLayer->member(i);
                if (!piece) continue;
                EXPECT_TRUE(within(*piece)) << "grid layer member " << i;
                // The lines beside the lanes run down both grids.
                if (piece->get_width() == 2) {
                    EXPECT_EQ(piece->get_height(), e.gridBG->get_height() + e.nextGridBG->get_height());
                }
            }
            ASSERT_EQ(e.curRenderedSustains->length, 1);
            EXPECT_TRUE(within(*e.curRenderedSustains->member(0)));
            EXPECT_EQ(e.curRenderedSustains->member(0)->get_height(), std::floor(40 * z * 1200 / 75 + 40 * z - 20));
            EXPECT_TRUE(within(*e.waveformSprite));
            EXPECT_NEAR(e.waveformSprite->get_height(), e.gridBG->get_height(), 1e-6) << "the waveform spans the grid";
            px::PxG::game->draw();
            if (level + 1 < e.zoomList.size()) {
                press('X');
                step();
            }
        }
        EXPECT_EQ(e.zoomTxt->text, "Zoom: 1 / 24");
        press('X');  // past the last level nothing changes
        step();
        EXPECT_EQ(e.curZoom, 10);
    }
}

TEST_F(ChartingStateTest, ASectionTooLongForAnyGridIsCutShortWithAMessage) {
    setTestChart(100, {1e9, 4});
    rt::TraceCapture trace;
    ChartingState& e = openEditor();
    EXPECT_EQ(e.gridBG->get_height(), ChartingState::MAX_GRID_HEIGHT);
    bool said = false;
    for (const std::string& line : trace.lines()) said = said || line.find("too long to show whole") != line.npos;
    EXPECT_TRUE(said);
    // The editor goes on: a note can still be placed in the part shown.
    clickCell(2, 1);
    EXPECT_EQ(sectionNotes(0).length(), 1);
}

TEST_F(ChartingStateTest, SnapHighlightAndSnapSeek) {
    setChart(2);
    ChartingState& e = openEditor();
    mouseTo(130, 130);
    EXPECT_TRUE(e.dummyArrow->visible);
    EXPECT_EQ(e.dummyArrow->x, 120);
    EXPECT_EQ(e.dummyArrow->y, 120);  // snap 16: whole rows
    ChartingState::curQuant = 2;
    ChartingState::quantization = 12;
    mouseTo(130, 130);
    EXPECT_NEAR(e.dummyArrow->y, 40 / 0.75 * 2, 1e-9);  // rows 53.33 pixels apart, the row above
    ChartingState::curQuant = 3;
    ChartingState::quantization = 16;
    // Down and Up move the song by one snap line (a step at snap 16).
    press(DOWN);
    step();
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 150);
    press(DOWN);
    step();
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 300);
    press(UP);
    step();
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 150);
}

TEST_F(ChartingStateTest, TypingInAFieldOrAStepperBlocksTheKeys) {
    setChart(3);
    ChartingState& e = openEditor();
    ASSERT_EQ(e.blockPressWhileTypingOn.size(), 6u);  // the Song tab's three first, then the Note and Events tabs'
    ASSERT_EQ(e.blockPressWhileTypingOnStepper.size(), 10u);  // the Song tab's two first
    px::SoundFrontEnd* front = MenuAudio::front();
    ASSERT_TRUE(front);

    // A stepper's text field being typed into.
    px::PxUINumericStepper& bpm = *e.blockPressWhileTypingOnStepper[0];
    bpm.text_field->set_hasFocus(true);
    press('D');
    step();
    EXPECT_EQ(ChartingState::curSec, 0);
    EXPECT_TRUE(front->muteKeys && front->muteKeys->empty());
    EXPECT_TRUE(front->volumeUpKeys && front->volumeUpKeys->empty());
    bpm.text_field->set_hasFocus(false);
    step();
    EXPECT_EQ(*front->muteKeys, TitleState::muteKeys);
    press('D');
    step();
    EXPECT_EQ(ChartingState::curSec, 1);

    // The song name field: Enter only ends the typing, it does not leave the editor.
    e.UI_songTitle->set_hasFocus(true);
    press('D');
    step();
    EXPECT_EQ(ChartingState::curSec, 1);
    press(ENTER);
    step(3);
    EXPECT_FALSE(e.UI_songTitle->get_hasFocus());
    EXPECT_EQ(px::PxG::get_state(), editor.get());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path expected(const std::string& name) {
    return std::filesystem::path(PX_FIXTURES_DIR) / "charting" / name;
}

rt::Value eventEntry(double time, const char* name, const char* v1, const char* v2) {
    return rt::Value(rt::newArray(
        {rt::Value(time),
         rt::Value(rt::newArray({rt::Value(rt::newArray({rt::Value(name), rt::Value(v1), rt::Value(v2)}))}))}));
}

TEST_F(ChartingStateTest, SavedChartAndEventsFileMatchTheExpectedFiles) {
    rt::Record* chart = setChart(1, {{0, 1}, {450, 6, 300}});
    chart->set("song", rt::Value("Ded Odadoz"));
    auto* events = chart->get("events").array();
    events->push(eventEntry(5000, "Hey!", "BF", ""));
    events->push(eventEntry(1000, "Set GF Speed", "2", ""));
    events->push(eventEntry(3000, "Add Camera Zoom", "", "0.03"));
    ChartingState& e = openEditor();

    support::FakeFileDialog dialogs;
    const std::filesystem::path chartPath = std::filesystem::path(root) / "saved-chart.json";
    const std::filesystem::path eventsPath = std::filesystem::path(root) / "events.json";
    dialogs.script().chosen(chartPath.string()).chosen(eventsPath.string());
    e.saveLevel();
    ASSERT_EQ(dialogs.shownCount(), 1u);
    EXPECT_EQ(dialogs.last().proposedName, "ded-odadoz.json");
    EXPECT_FALSE(e._file);
    EXPECT_EQ(readFile(chartPath), readFile(expected("saved-chart.json")));
    // The editor's own list is in time order afterwards too.
    EXPECT_EQ(e.chartEvents()->get(0).array()->get(0).asFloat(), 1000);

    e.saveEvents();
    ASSERT_EQ(dialogs.shownCount(), 2u);
    EXPECT_EQ(dialogs.last().proposedName, "events.json");
    EXPECT_EQ(readFile(eventsPath), readFile(expected("events.json")));

    // A cancelled dialog ends quietly; the next save opens a fresh one.
    dialogs.script().cancelled();
    e.saveLevel();
    EXPECT_FALSE(e._file);
    dialogs.script().failed("disk full");
    e.saveEvents();
    EXPECT_FALSE(e._file);
    EXPECT_EQ(dialogs.shownCount(), 4u);
}

TEST_F(ChartingStateTest, ProposedChartNamesAreBareFileNames) {
    setChart(1);
    ChartingState& e = openEditor();
    struct Case {
        const char* song;
        const char* file;
    };
    const Case table[] = {
        {"Ded Odadoz", "ded-odadoz.json"},       {"Mr. Boo!", "mr-boo!.json"},      {"a:b:c", "a-b:c.json"},
        {"../../.config/autostart/x", "x.json"}, {"songs/../../evil", "evil.json"},
    };
    for (const Case& c : table) {
        e.chart()->set("song", rt::Value(c.song));
        EXPECT_EQ(e.chartFileName(), c.file) << c.song;
    }
}

TEST_F(ChartingStateTest, AutosaveRoundTripAndADamagedAutosaveIsIgnored) {
    setChart(2, {{150, 3}});
    ChartingState& first = openEditor();
    clickCell(5, 4);  // lane 4 at 600 ms
    first.autosaveSong();
    const std::string saved = px::PxG::save->data.record()->get("autosave").asString();
    EXPECT_EQ(saved.find('\n'), std::string::npos);

    rebind();  // a new run of the game over the same save folder
    PlayStateAccess::SONG = rt::Value();
    ChartingState::resetStatics();
    ChartingState& fresh = openEditor();
    EXPECT_EQ(fresh.chart()->get("song").toString(), "Test");
    fresh.loadAutosave();
    for (int i = 0; i < 120 && px::PxG::get_state() == editor.get(); ++i) step();
    auto* reloaded = dynamic_cast<ChartingState*>(px::PxG::get_state());
    ASSERT_TRUE(reloaded && reloaded != editor.get());
    editor = reloaded;
    for (int i = 0; i < 120 && editor->subState; ++i) step();
    EXPECT_TRUE(editor->chart()->get("validScore").asBool());
    EXPECT_EQ(editor->chart()->get("song").toString(), "Tutorial");
    const rt::Array& notes = *editor->section(0)->get("sectionNotes").array();
    ASSERT_EQ(notes.length(), 2);
    EXPECT_EQ(notes.get(1).array()->get(0).asFloat(), 600);
    EXPECT_EQ(notes.get(1).array()->get(1).asInt(), 4);

    // Damaged texts: cut short, not a chart, a chart whose sections are no list. None is loaded.
    const std::string damaged[] = {saved.substr(0, saved.size() / 2), "{\"song\": 3}",
                                   R"({"song": {"song": "X", "bpm": 120, "notes": 7}})", "",
                                   "{\"song\": {\"bpm\": 0}}"};
    std::vector<std::string> traced;
    rt::TraceSink previous = rt::setTraceSink([&](std::string_view line) { traced.emplace_back(line); });
    for (const std::string& text : damaged) {
        px::PxG::save->data.record()->set("autosave", rt::Value(text));
        const rt::Record* before = editor->chart();
        traced.clear();
        editor->loadAutosave();
        step(3);
        EXPECT_EQ(px::PxG::get_state(), editor.get()) << text;
        EXPECT_EQ(PlayStateAccess::SONG.record(), before) << text;
        EXPECT_EQ(traced.size(), 1u) << text;
    }
    rt::setTraceSink(previous);
}

TEST_F(ChartingStateTest, ReloadingByDifficultyReadsThatChart) {
    setChart(1);
    openEditor();
    CoolUtil::difficulties = rt::newArray({rt::Value("Easy"), rt::Value("Normal"), rt::Value("Hard")});
    struct Case {
        int32_t difficulty;
        const char* file;  // the chart the editor reopens on
    };
    const Case table[] = {{1, "tutorial.json"}, {2, "tutorial-hard.json"}, {7, "tutorial.json"}};
    for (const Case& c : table) {
        PlayStateAccess::storyDifficulty = c.difficulty;
        editor->loadJson("Tutorial");
        const rt::Value expectedChart = rt::Json::parseFile(std::string("assets/data/tutorial/") + c.file);
        ASSERT_TRUE(PlayStateAccess::SONG.record()) << c.file;
        EXPECT_EQ(rt::Json::stringify(PlayStateAccess::SONG.record()->get("notes"), ""),
                  rt::Json::stringify(rt::getField(expectedChart, "song").record()->get("notes"), ""))
            << c.file;
        for (int i = 0; i < 120 && px::PxG::get_state() == editor.get(); ++i) step();
        editor = dynamic_cast<ChartingState*>(px::PxG::get_state());
        ASSERT_TRUE(editor);
        for (int i = 0; i < 120 && editor->subState; ++i) step();
    }
    // A chart that does not exist leaves the editor on the chart it has.
    const rt::Record* before = editor->chart();
    editor->loadJson("no such song");
    step(3);
    EXPECT_EQ(PlayStateAccess::SONG.record(), before);
}

TEST_F(ChartingStateTest, FromFreePlayIntoTheEditorPlacingNotesAndSaving) {
    auto menu = rt::make<FreeplayState>();
    open(menu);
    ASSERT_FALSE(menu->songs.empty());
    ASSERT_EQ(menu->songs[size_t(menu->curSelected)]->songName, "Tutorial");
    step(5);
    keyDown(SHIFT);
    press(ENTER);
    keyUp(SHIFT);
    ASSERT_TRUE(stepUntilState<ChartingState>());
    editor = state<ChartingState>();
    for (int i = 0; i < 120 && editor->subState; ++i) step();
    step(2);
    // The editor edits the very chart free play chose: the tutorial's, one section longer.
    EXPECT_EQ(PlayStateAccess::SONG.record(), editor->chart());
    EXPECT_EQ(editor->currentSongName, "tutorial");
    const rt::Value shipped = rt::Json::parseFile("assets/data/tutorial/tutorial.json");
    const int32_t shippedSections = rt::getField(rt::getField(shipped, "song"), "notes").array()->length();
    EXPECT_EQ(editor->sections()->length(), shippedSections + 1);
    EXPECT_GT(MenuAudio::music()->get_length(), 0);

    const int32_t before = sectionNotes(0).length();
    clickCell(1, 2);   // lane 0 at 300 ms
    clickCell(8, 10);  // lane 7 at 1500 ms
    ASSERT_EQ(sectionNotes(0).length(), before + 2);

    support::FakeFileDialog dialogs;
    const std::filesystem::path path = std::filesystem::path(root) / "tutorial.json";
    dialogs.script().chosen(path.string());
    editor->saveLevel();
    EXPECT_EQ(dialogs.last().proposedName, "tutorial.json");
    const rt::Value saved = rt::Json::parseFile(path.string());
    const rt::Array* notes =
        rt::getField(rt::getField(saved, "song"), "notes").array()->get(0).record()->get("sectionNotes").array();
    ASSERT_EQ(notes->length(), before + 2);
    EXPECT_EQ(rt::Json::stringify(notes->get(before), ""), "[300,0,0]");
    EXPECT_EQ(rt::Json::stringify(notes->get(before + 1), ""), "[1500,7,0]");

    // Enter plays the chart; the autosave holds it first.
    press(ENTER);
    EXPECT_TRUE(px::PxG::save->data.record()->get("autosave").isString());
    EXPECT_TRUE(stepUntilState<PlayState>());
}

TEST_F(ChartingStateTest, ThePlayStatesChartKeyOpensTheEditorOnTheSameChart) {
    PlayStateAccess::SONG = LoadingState::loadSongChart("Tutorial", 1);
    const rt::Record* chart = PlayStateAccess::SONG.record();
    ASSERT_TRUE(chart);
    auto play = rt::make<PlayState>();
    open(play);
    step(2);
    EXPECT_FALSE(PlayState::chartingMode);
    // The play screen steps by the clock; this harness moves the game one fixed step at a time.
    px::PxG::fixedTimestep = true;
    press(55);  // the chart-editor bind
    ASSERT_TRUE(stepUntilState<ChartingState>());
    editor = state<ChartingState>();
    EXPECT_TRUE(PlayState::chartingMode);
    step(3);
    EXPECT_EQ(editor->chart(), chart);
    // Backspace leaves for the editors' hub without saving.
    for (int i = 0; i < 120 && editor->subState; ++i) step();
    press(8);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_TRUE(px::PxG::save->data.record()->get("autosave").isNull());
    EXPECT_TRUE(stepUntilState<MasterEditorMenu>());
}

TEST_F(ChartingStateTest, ASongPlayedFromTheEditorReturnsToItAtItsEndAndOnEndSong) {
    PlayStateAccess::SONG = LoadingState::loadSongChart("Tutorial", 1);
    auto first = rt::make<PlayState>();
    open(first);
    step(2);
    px::PxG::fixedTimestep = true;
    press(55);  // the chart-editor bind: charting mode from here on
    ASSERT_TRUE(stepUntilState<ChartingState>());
    first = nullptr;
    for (const char* way : {"the song runs out", "the pause menu's End Song"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(PlayState::chartingMode);
        editor = state<ChartingState>();
        for (int i = 0; i < 120 && editor->subState; ++i) step();
        step(2);
        press(ENTER);
        ASSERT_TRUE(stepUntilState<PlayState>());
        editor = nullptr;
        PlayState* song = state<PlayState>();
        for (int i = 0; i < 600 && song->startingSong; ++i) step();
        ASSERT_FALSE(song->startingSong);
        if (std::string(way) == "the song runs out") {
            // Skipped to its last second, as the pause menu's Skip Time does, with the bot playing.
            song->cpuControlled = true;
            const double nearEnd = MenuAudio::music()->get_length() - 1000;
            song->clearNotesBefore(nearEnd);
            song->setSongTime(nearEnd);
        } else {
            // Practice mode first: ended this early, the notes left would otherwise cost all the health.
            press(ENTER);
            step();
            auto* menu = dynamic_cast<PauseSubState*>(song->subState.get());
            ASSERT_NE(menu, nullptr);
            for (const char* item : {"Toggle Practice Mode", "End Song"}) {
                for (int i = 0; i < 10 && (*menu->menuItems)[size_t(menu->curSelected)] != item; ++i) {
                    press(DOWN);
                    step();
                }
                ASSERT_EQ((*menu->menuItems)[size_t(menu->curSelected)], item);
                press(ENTER);
                step();
            }
        }
        ASSERT_TRUE(stepUntilState<ChartingState>(60 * 5)) << "back in the chart editor";
        EXPECT_EQ(state<ChartingState>()->chart(), PlayStateAccess::SONG.record());
    }
}

TEST_F(ChartingStateTest, BackspaceAsksBeforeLeavingUnsavedChanges) {
    setChart(2);
    ChartingState& e = openEditor();
    auto question = [&] { return dynamic_cast<px::PxUIConfirm*>(e.subState.get()); };

    // A note placed: Backspace asks, and No (Enter's answer) keeps the editor and the note.
    clickCell(2, 3);
    ASSERT_EQ(sectionNotes(0).length(), 1);
    press(8);
    step();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->selected, px::PxUIConfirm::NO);
    press(ENTER);
    step(2);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(px::PxG::get_state(), &e);
    EXPECT_EQ(sectionNotes(0).length(), 1);

    // Saved to a file: nothing is lost by leaving, so Backspace leaves at once.
    support::FakeFileDialog dialogs;
    dialogs.script().chosen((std::filesystem::path(root) / "chart.json").string());
    e.saveLevel();
    press(8);
    step();
    EXPECT_EQ(question(), nullptr);
    ASSERT_TRUE(stepUntilState<MasterEditorMenu>());
}

TEST_F(ChartingStateTest, LeavingUnsavedChangesOnYesGoesToTheHub) {
    setChart(2);
    ChartingState& e = openEditor();
    clickCell(3, 1);
    press(8);
    step();
    auto* question = dynamic_cast<px::PxUIConfirm*>(e.subState.get());
    ASSERT_NE(question, nullptr);
    press(LEFT);
    step();
    EXPECT_EQ(question->selected, px::PxUIConfirm::YES);
    press(ENTER);
    ASSERT_TRUE(stepUntilState<MasterEditorMenu>());
    EXPECT_FALSE(PlayState::chartingMode);
}

TEST_F(ChartingStateTest, SongTabListsFieldsAndClearing) {
    setChart(2, {{0, 1}, {300, 5}});
    PlayStateAccess::SONG.record()->get("events").array()->push(eventEntry(600, "Hey!", "", ""));
    ChartingState& e = openEditor();

    // Characters from the folders, without the death variants; every stage file.
    const std::vector<std::string> characters = e.characterList();
    const std::set<std::string> unique(characters.begin(), characters.end());
    EXPECT_EQ(unique.size(), characters.size());
    EXPECT_TRUE(unique.count("bf") && unique.count("gf") && unique.count("pico"));
    for (const std::string& name : characters) EXPECT_FALSE(name.ends_with("-dead")) << name;
    const std::vector<std::string> stages = e.stageList();
    EXPECT_EQ(std::set<std::string>(stages.begin(), stages.end()),
              (std::set<std::string>{"limo", "mall", "mallEvil", "rooftop", "school", "spooky", "stage", "tank",
                                     "zovoraVado", "zudavo"}));

    // The lists show the chart's fields; a pick stores the name at the entry's index.
    ASSERT_EQ(e.blockPressWhileScrolling.size(), 6u);  // the Song tab's four first, then note type and event
    px::PxUIDropDownMenuCustom& player1 = *e.blockPressWhileScrolling[0];
    px::PxUIDropDownMenuCustom& gf = *e.blockPressWhileScrolling[1];
    EXPECT_EQ(player1.get_selectedLabel(), "bf");
    EXPECT_EQ(gf.get_selectedLabel(), "gf");
    EXPECT_EQ(e.stageDropDown->get_selectedLabel(), "stage");
    gf.callback("2");
    EXPECT_EQ(e.chart()->get("gfVersion").toString(), characters[2]);
    e.stageDropDown->callback("not a number");
    EXPECT_EQ(e.chart()->get("stage").toString(), stages[0]);

    // Steppers reach the chart by name: the speed at once, the tempo through the next frame.
    px::PxUINumericStepper& bpm = *e.blockPressWhileTypingOnStepper[0];
    px::PxUINumericStepper& speed = *e.blockPressWhileTypingOnStepper[1];
    EXPECT_EQ(bpm.name, "song_bpm");
    EXPECT_EQ(bpm.get_value(), 100);
    speed.set_value(2.5);
    e.getEvent(px::PxUINumericStepper::CHANGE_EVENT, &speed, rt::Value(2.5), nullptr);
    EXPECT_EQ(e.chart()->get("speed").asFloat(), 2.5);
    bpm.set_value(120);
    e.getEvent(px::PxUINumericStepper::CHANGE_EVENT, &bpm, rt::Value(120), nullptr);
    EXPECT_EQ(Conductor::bpm, 120);
    step();
    EXPECT_EQ(e.chart()->get("bpm").asFloat(), 120);
    e.noteSplashesInputText->set_text("splashes-b");
    e.getEvent(px::PxUIInputText::CHANGE_EVENT, e.noteSplashesInputText.get(), rt::Value(), nullptr);
    EXPECT_EQ(e.chart()->get("splashSkin").toString(), "splashes-b");
    // The song name follows its field every frame.
    e.UI_songTitle->set_text("Renamed Song");
    step();
    EXPECT_EQ(e.chartFileName(), "renamed-song.json");

    // With the warnings off the prompt acts at once: notes cleared, sections and events kept.
    e.ignoreWarnings = true;
    e.openPrompt([&] { e.clearNotes(); });
    step(2);
    EXPECT_EQ(e.sections()->length(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(sectionNotes(i).length(), 0);
    EXPECT_EQ(e.chartEvents()->length(), 1);
    e.openPrompt([&] { e.clearEvents(); });
    step(2);
    EXPECT_EQ(e.chartEvents()->length(), 0);
}

TEST_F(ChartingStateTest, PlaybackSeekingAndPassingNotes) {
    setChart(2, {{200, 1, 300}, {250, 6}});
    ChartingState& e = openEditor();
    // Holding S moves the song 700 ms per second; with Shift four times that, with Ctrl a quarter.
    struct Case {
        int32_t modifier;
        double perSecond;
    };
    const Case table[] = {{0, 700}, {SHIFT, 2800}, {CONTROL, 175}};
    for (const Case& c : table) {
        const double before = Conductor::songPosition;
        if (c.modifier) keyDown(c.modifier);
        keyDown('S');
        step(30);
        keyUp('S');
        if (c.modifier) keyUp(c.modifier);
        step();
        EXPECT_NEAR(Conductor::songPosition - before, c.perSecond / 2, c.perSecond / 60 + 1e-6) << c.perSecond;
    }
    press('R');  // back to the section's start
    step();
    EXPECT_EQ(Conductor::songPosition, 0);

    // The rate: [ once per press, held with Shift every frame down to 0.5; Alt + [ resets it.
    press(219);
    step();
    EXPECT_DOUBLE_EQ(e.playbackSpeed, 0.99);
    keyDown(SHIFT);
    keyDown(219);
    step(80);
    keyUp(219);
    keyUp(SHIFT);
    step();
    EXPECT_DOUBLE_EQ(e.playbackSpeed, 0.5);
    keyDown(18);
    press(219);
    keyUp(18);
    step();
    EXPECT_DOUBLE_EQ(e.playbackSpeed, 1);

    // Space plays both tracks; the notes passed light their receptors, in the grid's columns.
    ChartingState::vortex = true;
    press(SPACE);
    step();
    EXPECT_TRUE(MenuAudio::music()->get_playing());
    for (int i = 0; i < 60 && Conductor::songPosition < 300; ++i) step();
    EXPECT_EQ(e.strumLineNotes->member(1)->animation->get_curAnim()->name, "confirm");
    EXPECT_EQ(e.strumLineNotes->member(6)->animation->get_curAnim()->name, "confirm");
    EXPECT_EQ(e.strumLineNotes->member(0)->animation->get_curAnim()->name, "static");
    // The hold's length plus 0.15 s, counting down since the note passed.
    EXPECT_LE(e.strumLineNotes->member(1)->resetAnim, 0.45);
    EXPECT_GT(e.strumLineNotes->member(1)->resetAnim, 0.15);
    press(SPACE);
    step();
    EXPECT_FALSE(MenuAudio::music()->get_playing());
    EXPECT_EQ(e.strumLineNotes->member(0)->alpha, 0.35);
}

}  // namespace
}  // namespace game::testing
