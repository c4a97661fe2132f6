// Leaving an editor with Escape on the game's own art, for every editor that leaves that way:
// straight to the hub when nothing changed since it opened, a question (No by default) when a
// change is not saved, straight again once the change is saved through the file dialog, and to
// the hub on Yes. And saving over a file through the game's own dialog, which asks first.
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/FileReference.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIConfirm.h"
#include "px/ui/PxUIFileDialog.h"
#include "px/ui/PxUIFileDialogBackend.h"
#include "px/ui/PxUINumericStepper.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/ChartingState.h"
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/DialogueEditorState.h"
#include "source/editors/EditorPlayState.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/MenuCharacterEditorState.h"
#include "source/editors/WeekEditorFreeplayState.h"
#include "source/editors/WeekEditorState.h"
#include "source/play/PlayState.h"
#include "tests/source/editors/ChartingState_support.h"
#include "tests/source/editors/MenuEditors_support.h"

namespace game::testing {
namespace {

constexpr int32_t RIGHT_KEY = 39;

class EditorLeavingTest : public MenuEditorsTest {
protected:
    struct Editor {
        const char* what;
        std::function<rt::Ref<MusicBeatState>()> make;
        // One change made the way a user makes it.
        std::function<void(EditorLeavingTest&, MusicBeatState&)> edit;
        // Its save button's action (the dialog answers with a file of the scratch folder).
        std::function<void(MusicBeatState&)> save;
    };
    static std::vector<Editor> editors() {
        return {
            {"week editor", [] { return rt::make<WeekEditorState>(); },
             [](EditorLeavingTest&, MusicBeatState& s) {
                 auto& e = static_cast<WeekEditorState&>(s);
                 typeInto(e, *e.songsInputText, "One, Two");
             },
             [](MusicBeatState& s) { WeekEditorState::saveWeek(static_cast<WeekEditorState&>(s).weekFile); }},
            {"week editor's free-play page", [] { return rt::make<WeekEditorFreeplayState>(); },
             [](EditorLeavingTest&, MusicBeatState& s) {
                 auto& e = static_cast<WeekEditorFreeplayState&>(s);
                 typeInto(e, *e.iconInputText, "pico");
             },
             [](MusicBeatState& s) { WeekEditorState::saveWeek(static_cast<WeekEditorFreeplayState&>(s).weekFile); }},
            {"menu character editor", [] { return rt::make<MenuCharacterEditorState>(); },
             [](EditorLeavingTest&, MusicBeatState& s) {
                 auto& e = static_cast<MenuCharacterEditorState&>(s);
                 typeInto(e, *e.idleInputText, "M Pico Idle");
             },
             [](MusicBeatState& s) { static_cast<MenuCharacterEditorState&>(s).saveCharacter(); }},
            {"dialogue editor", [] { return rt::make<DialogueEditorState>(); },
             [](EditorLeavingTest&, MusicBeatState& s) {
                 auto& e = static_cast<DialogueEditorState&>(s);
                 typeInto(e, *e.lineInputText, "A line of my own.");
             },
             [](MusicBeatState& s) { static_cast<DialogueEditorState&>(s).saveDialogue(); }},
            {"dialogue portrait editor", [] { return rt::make<DialogueCharacterEditorState>(); },
             [](EditorLeavingTest&, MusicBeatState& s) {
                 auto& e = static_cast<DialogueCharacterEditorState&>(s);
                 typeInto(e, *e.imageInputText, "dialogue/pico");
             },
             [](MusicBeatState& s) { static_cast<DialogueCharacterEditorState&>(s).saveCharacter(); }},
            {"character editor", [] { return rt::make<CharacterEditorState>("bf", false); },
             [](EditorLeavingTest& t, MusicBeatState&) { t.press(RIGHT_KEY); },  // moves the offset
             [](MusicBeatState& s) { static_cast<CharacterEditorState&>(s).saveCharacter(); }},
        };
    }
    static px::PxUIConfirm* question(MusicBeatState& s) { return dynamic_cast<px::PxUIConfirm*>(s.subState.get()); }
    // A click on one of the chart editor's check boxes: toggled, then the editor told.
    static void tick(ChartingState& e, px::PxUICheckBox& box) {
        box.set_checked(!box.checked);
        e.getEvent(px::PxUICheckBox::CLICK_EVENT, &box, rt::Value(box.checked), nullptr);
    }
    // Escape, then a few frames.
    void escape() {
        press(ESCAPE);
        step(2);
    }
};

TEST_F(EditorLeavingTest, NothingChangedLeavesAtOnce) {
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.what);
        rt::Ref<MusicBeatState> editor = e.make();
        openEditor(editor);
        step(5);
        escape();
        EXPECT_EQ(question(*editor), nullptr);
        EXPECT_TRUE(stepUntilState<MasterEditorMenu>(60));
    }
}

TEST_F(EditorLeavingTest, AnUnsavedChangeAsksUntilItIsSaved) {
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.what);
        rt::Ref<MusicBeatState> editor = e.make();
        openEditor(editor);
        e.edit(*this, *editor);
        step();

        // Escape asks; Enter takes No, the default, and the editor stays with the change.
        escape();
        ASSERT_NE(question(*editor), nullptr);
        EXPECT_EQ(question(*editor)->selected, px::PxUIConfirm::NO);
        EXPECT_EQ(px::PxG::get_state(), editor.get());
        press(ENTER);
        step(2);
        EXPECT_EQ(question(*editor), nullptr);
        step(30);
        EXPECT_EQ(px::PxG::get_state(), editor.get());

        // Escape asks again, and Escape there is No as well.
        escape();
        ASSERT_NE(question(*editor), nullptr);
        escape();
        EXPECT_EQ(question(*editor), nullptr);
        EXPECT_EQ(px::PxG::get_state(), editor.get());

        // Saved: Escape leaves at once.
        dialogs.script().chosen((scratch / "saved.json").string());
        e.save(*editor);
        step();
        escape();
        EXPECT_EQ(question(*editor), nullptr);
        EXPECT_TRUE(stepUntilState<MasterEditorMenu>(60));
    }
}

TEST_F(EditorLeavingTest, YesLeavesTheChangeBehind) {
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.what);
        rt::Ref<MusicBeatState> editor = e.make();
        openEditor(editor);
        e.edit(*this, *editor);
        step();
        escape();
        ASSERT_NE(question(*editor), nullptr);
        press(RIGHT_KEY);
        step();
        EXPECT_EQ(question(*editor)->selected, px::PxUIConfirm::YES);
        press(ENTER);
        EXPECT_TRUE(stepUntilState<MasterEditorMenu>(60));
    }
}

// The chart editor compares every section: a change to a section without notes at the end of the
// chart (its tempo, its beat count, its side) asks before Backspace leaves, also in the empty
// section the editor appends when it opens; that section, untouched, and a visit to it do not.
TEST_F(EditorLeavingTest, TheChartEditorAsksForChangesToTrailingSectionsWithoutNotes) {
    constexpr int32_t BACKSPACE = 8, KEY_D = 68;
    auto stepTo = [](ChartingState& e, px::PxUINumericStepper& stepper, double value) {
        stepper.set_value(value);
        e.getEvent(px::PxUINumericStepper::CHANGE_EVENT, &stepper, rt::Value(value), nullptr);
    };
    struct Case {
        const char* what;
        int32_t section;  // visited with D first; the chart's sections 1 and 2 have no notes, 3 is the editor's
        std::function<void(ChartingState&)> edit;
        bool asks;
    };
    const Case cases[] = {
        {"nothing changed", 0, [](ChartingState&) {}, false},
        {"the editor's own section visited", 3, [](ChartingState&) {}, false},
        {"a tempo change in the last section", 2,
         [&](ChartingState& e) {
             tick(e, *e.check_changeBPM);
             stepTo(e, *e.stepperSectionBPM, 150);
         },
         true},
        {"the beat count of the last section", 2, [&](ChartingState& e) { stepTo(e, *e.stepperBeats, 3); }, true},
        {"the side of a section without notes", 1, [&](ChartingState& e) { tick(e, *e.check_mustHitSection); }, true},
        {"the side of the editor's own section", 3, [&](ChartingState& e) { tick(e, *e.check_mustHitSection); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTestChart(100, {4, 4, 4}, {{0, 1}, {600, 2}});
        ChartingState::resetStatics();
        auto editor = rt::make<ChartingState>();
        openEditor(editor);
        step(2);
        for (int32_t i = 0; i < c.section; ++i) {
            press(KEY_D);
            step();
        }
        ASSERT_EQ(editor->curSec, c.section);
        c.edit(*editor);
        step();
        press(BACKSPACE);
        step(2);
        EXPECT_EQ(question(*editor) != nullptr, c.asks);
        if (c.asks) {
            escape();  // No: the editor stays with the change
            EXPECT_EQ(px::PxG::get_state(), editor.get());
        } else {
            EXPECT_TRUE(stepUntilState<MasterEditorMenu>(60));
        }
    }
    ChartingState::resetStatics();
}

// The chart editor goes on from what its chart was when last saved or opened when that chart comes
// back to a new editor: after a test play (Escape, then Escape there), a play of the chart (Enter,
// then the play state's chart key) and the hub (Backspace, then the hub's chart editor), Backspace
// asks exactly when a change made before is not saved.
TEST_F(EditorLeavingTest, TheChartEditorStillAsksWhenItsChartComesBack) {
    constexpr int32_t BACKSPACE = 8, CHART_KEY = 55;
    // The screen reached reads keys once its fade-in is over; the play screens step by the clock,
    // this harness one fixed step at a time.
    auto settle = [this] {
        px::PxG::fixedTimestep = true;
        for (int i = 0; i < 120 && px::PxG::get_state()->subState; ++i) step();
        step(3);
    };
    // From the editor to a new one on the same chart.
    auto testPlay = [&] {
        press(ESCAPE);
        ASSERT_TRUE(stepUntilState<EditorPlayState>(120));
        settle();
        press(ESCAPE);
    };
    auto playOfTheChart = [&] {
        press(ENTER);
        ASSERT_TRUE(stepUntilState<PlayState>(120));
        settle();
        press(CHART_KEY);
    };
    auto theHub = [&] {
        press(BACKSPACE);
        step(2);
        if (auto* editor = state<ChartingState>(); editor && question(*editor)) {
            press(RIGHT_KEY);
            press(ENTER);  // Yes: leave the change behind
        }
        ASSERT_TRUE(stepUntilState<MasterEditorMenu>(120));
        settle();
        press(UP);  // from the first editor round to the last, the chart editor's
        press(ENTER);
    };
    const struct Case {
        const char* what;
        std::function<void()> awayAndBack;
        bool change, save;
    } cases[] = {
        {"a test play, nothing changed", testPlay, false, false},
        {"a test play, a change", testPlay, true, false},
        {"a test play, a change saved", testPlay, true, true},
        {"a play of the chart, nothing changed", playOfTheChart, false, false},
        {"a play of the chart, a change", playOfTheChart, true, false},
        {"the hub, nothing changed", theHub, false, false},
        {"the hub, a change", theHub, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartingState::resetStatics();
        setTestChart(100, {4, 4}, {{0, 1}, {600, 2}});
        auto editor = rt::make<ChartingState>();
        openEditor(editor);
        ASSERT_EQ(px::PxG::get_state(), editor.get());
        step(2);
        if (c.change) tick(*editor, *editor->check_mustHitSection);
        if (c.save) {
            dialogs.script().chosen((scratch / "chart.json").string());
            editor->saveLevel();
        }
        step();
        c.awayAndBack();
        ASSERT_TRUE(stepUntilState<ChartingState>(240));
        auto* back = state<ChartingState>();
        ASSERT_NE(back, editor.get());
        EXPECT_EQ(back->chart(), editor->chart());
        settle();
        press(BACKSPACE);
        step(2);
        EXPECT_EQ(question(*back) != nullptr, c.change && !c.save);
        if (question(*back))
            escape();  // No
        else
            ASSERT_TRUE(stepUntilState<MasterEditorMenu>(120));
        PlayState::chartingMode = false;
    }
    ChartingState::resetStatics();
}

TEST_F(EditorLeavingTest, SavingOverAFileThroughTheGameDialogAsksFirst) {
    const std::string path = writeFile("week.json", "old");
    auto previous = display::FileReference::setBackend(
        std::make_shared<px::PxUIFileDialogBackend>([this] { return scratch.string(); }));
    auto editor = rt::make<WeekEditorState>();
    openEditor(editor);
    typeInto(*editor, *editor->songsInputText, "One, Two");
    WeekEditorState::saveWeek(editor->weekFile);  // the "Save Week" button
    step();
    auto* dialog = dynamic_cast<px::PxUIFileDialog*>(editor->subState.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameInput->get_text(), "week1.json");
    dialog->nameInput->set_text("week.json");
    auto question = [&] { return dynamic_cast<px::PxUIConfirm*>(dialog->subState.get()); };

    press(ENTER);
    step();
    ASSERT_NE(question(), nullptr) << "the file is there: asked first";
    press(ENTER);  // No, the default
    step(2);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(editor->subState.get(), dialog) << "the dialog stays for another name";
    EXPECT_EQ(readFile(path), "old");

    press(ENTER);
    step();
    ASSERT_NE(question(), nullptr);
    press(LEFT);
    press(ENTER);  // Yes
    step(2);
    EXPECT_EQ(editor->subState.get(), nullptr);
    EXPECT_NE(readFile(path).find("\"One\""), std::string::npos) << readFile(path);
    // What was saved is what the editor has: Escape leaves at once.
    press(ESCAPE);
    EXPECT_TRUE(stepUntilState<MasterEditorMenu>(60));
    display::FileReference::setBackend(previous);
}

}  // namespace
}  // namespace game::testing
