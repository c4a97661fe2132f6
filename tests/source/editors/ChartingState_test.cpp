// The chart editor headless on the game's own assets: a new chart, the grid's time mapping at
// chosen zooms, notes placed, selected and deleted with a scripted mouse, the section, snap and
// zoom keys, the typing guard, the chart and events files through the scripted save dialog, the
// autosave, and the ways in from free play and the play state.
#include "source/editors/ChartingState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/Event.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "runtime/Json.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/PlayStateAccess.h"
#include "source/editors/AttachedPxText.h"
#include "tests/source/menus/MenuScreens_support.h"
#include "tests/support/FakeFileDialog.h"

namespace game::testing {
namespace {

struct ChartNote {
    double time;
    int32_t lane;
    double sustain = 0;
};

class ChartingStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
        ChartingState::resetStatics();
    }
    void TearDown() override {
        editor = nullptr;
        ChartingState::resetStatics();
        MenuScreensTest::TearDown();
    }

    // A chart of the tutorial's audio at 100 beats per minute (a step is 150 ms, a 4-beat
    // section 2400 ms): `count` sections of 4 beats, the player's side, notes in section 0.
    rt::Record* setChart(int32_t count, const std::vector<ChartNote>& notes = {}) {
        auto sections = rt::newArray();
        for (int32_t i = 0; i < count; ++i) {
            auto entries = rt::newArray();
            if (i == 0)
                for (const ChartNote& n : notes)
                    entries->push(rt::Value(rt::newArray({rt::Value(n.time), rt::Value(n.lane), rt::Value(n.sustain)})));
            sections->push(rt::Value(rt::newRecord({{"sectionNotes", rt::Value(entries)},
                                                    {"mustHitSection", rt::Value(true)},
                                                    {"sectionBeats", rt::Value(4)}})));
        }
        auto chart = rt::newRecord({{"song", rt::Value("Tutorial")},
                                    {"notes", rt::Value(sections)},
                                    {"events", rt::Value(rt::newArray())},
                                    {"bpm", rt::Value(100)},
                                    {"needsVoices", rt::Value(true)},
                                    {"speed", rt::Value(1)},
                                    {"player1", rt::Value("bf")},
                                    {"player2", rt::Value("dad")},
                                    {"gfVersion", rt::Value("gf")},
                                    {"stage", rt::Value("stage")}});
        PlayStateAccess::SONG = rt::Value(chart);
        return chart.get();
    }

    ChartingState& openEditor() {
        editor = rt::make<ChartingState>();
        open(editor);
        step(2);
        return *editor;
    }

    rt::Array& sectionNotes(int32_t section) {
        return *editor->section(section)->get("sectionNotes").array();
    }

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
    // The help text: 27 pieces, 12 pixels apart from the tab menu's bottom + 8.
    ASSERT_EQ(e.helpTexts.size(), 27u);
    EXPECT_EQ(e.helpTexts.front()->y, e.UI_box->y + e.UI_box->height + 8);
    EXPECT_EQ(e.helpTexts.back()->y - e.helpTexts.front()->y, 312);
}

}  // namespace
}  // namespace game::testing
