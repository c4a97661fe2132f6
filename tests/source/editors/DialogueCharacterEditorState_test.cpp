// The dialogue portrait editor on the menu fixture's portraits (faces: 100 x 100 frames, drawn 70
// wide at scale 1): it opens on "bf" (right, one expression talk, offsets [1,2] and [3,4]); "left"
// (left, position [10, 20], talk, happy, angry) is loaded through the scripted file dialog.
#include "source/editors/DialogueCharacterEditorState.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/Event.h"
#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/input/PxStageListeners.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "source/editors/EditorRecord.h"
#include "source/editors/MasterEditorMenu.h"
#include "tests/source/menus/MenuScreens_support.h"
#include "tests/support/FakeFileDialog.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Drives a live portrait editor through its widgets, keys and file dialog and checks what each
// action leaves in three places: the JSON document, the widgets and the drawn sprites. The fixture
// opens the editor before each test, and small helpers turn the document's expressions and the
// drop-down into strings, so a whole state fits into one table cell. Many tables are sequences: a
// row starts from what the row above it left, so reordering or dropping a row changes the expected
// values below it. Keys and tab changes take effect in an update, so tests run a step before
// checking them, while widget callbacks are called directly and checked at once. The last test
// needs no editor and calls a static function.
constexpr int32_t KEY_A = 65, KEY_E = 69, KEY_H = 72, KEY_J = 74, KEY_Q = 81, KEY_R = 82, KEY_S = 83, KEY_W = 87;

class DialogueCharacterEditorTest : public MenuScreensTest {
protected:
    // The base class is set up first and the menu fixture entered before the editor is made and
    // opened, because the editor loads its default portrait while opening and the tests rely on
    // that portrait's values.
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(fixture("menus"));
        editor = rt::make<DialogueCharacterEditorState>();
        open(editor);
    }

    const rt::Value& document() const { return editor->character->jsonFile; }
    // Hands out the document's own list, not a copy, so a test can also change it in place.
    // `names()` uses the result unchecked and therefore needs a document that has an "animations"
    // list.
    rt::Array* expressions() const { return EditorRecord::list(document(), "animations"); }
    // Joins the names with spaces. The separator is left out while the result is still empty, so a
    // first entry with an empty name leaves no trace: "" stands for an empty list as well as for a
    // list holding one unnamed expression.
    std::string names() const {
        std::string out;
        for (const rt::Value& e : expressions()->items) out += (out.empty() ? "" : " ") + EditorRecord::text(e, "anim");
        return out;
    }
    // Gives the listed names, then " | ", then the label the list shows. An empty list that shows
    // nothing therefore reads " | ".
    std::string dropDownLabels() const {
        std::string out;
        for (const std::string& name : editor->animationArray) out += (out.empty() ? "" : " ") + name;
        return out + " | " + editor->animationDropDown->get_selectedLabel();
    }
    // The answer is scripted before the call, so the load is over when `loadCharacter()` returns.
    // The check proves the document was really replaced, as the default portrait is on the right.
    void loadLeft() {
        dialogs.script().chosen((fixture("menus") / "assets/images/dialogue/left.json").string());
        editor->loadCharacter();
        ASSERT_EQ(EditorRecord::text(document(), "dialogue_pos"), "left");
    }
    // The step gives the editor an update in which to act on the new tab; without it the alphas,
    // tip text and labels would still be those of the tab before.
    void showTab(const char* tab) {
        editor->UI_mainbox->set_selected_tab_id(tab);
        step();
    }
    // Sets the shown value and then hands the editor the change event directly, with the stepper
    // as its sender, so the document and the portrait are up to date when the helper returns.
    void stepperTo(px::PxUINumericStepper& stepper, double value) {
        stepper.set_value(value);
        editor->getEvent(px::PxUINumericStepper::CHANGE_EVENT, &stepper, rt::Value(value), nullptr);
    }
    // The mark flips before the callback runs, so clicking a checked box reaches the callback with
    // the box already unchecked. The side boxes must then check themselves again.
    void click(px::PxUICheckBox& box) {
        box.set_checked(!box.checked);
        box.callback();
    }
    std::string ghostLoopAnim() const { return editor->ghostLoop->animation->get_name().value_or(""); }
    std::string ghostIdleAnim() const { return editor->ghostIdle->animation->get_name().value_or(""); }

    // Constructed with the fixture, so it is in place before `SetUp()` opens the editor. Members
    // are destroyed in reverse order, so the editor reference is dropped first.
    support::FakeFileDialog dialogs;
    rt::Ref<DialogueCharacterEditorState> editor;
};

TEST_F(DialogueCharacterEditorTest, OpensOnTheDefaultPortrait) {
    // Pins the byte length of both tip texts, so a lost or added character or line break shows up
    // here. Rewording a tip means changing its number too.
    EXPECT_EQ(DialogueCharacterEditorState::TIP_TEXT_MAIN.size(), 136u);
    EXPECT_EQ(DialogueCharacterEditorState::TIP_TEXT_OFFSET.size(), 251u);
    EXPECT_EQ(editor->tipText->text, DialogueCharacterEditorState::TIP_TEXT_MAIN);
    // The literal does not fit a signed 32-bit integer, so it is cast to be compared with the
    // signed colour field as the same bits.
    EXPECT_EQ(editor->camGame->bgColor, int32_t(0xFF808080));
    EXPECT_FALSE(editor->leftCheckbox->checked);
    EXPECT_FALSE(editor->centerCheckbox->checked);
    EXPECT_TRUE(editor->rightCheckbox->checked);
    EXPECT_DOUBLE_EQ(editor->character->get_width(), 70);
    // A portrait on the right ends 100 before the screen edge: 1280 - 70 - 100 = 1110.
    EXPECT_DOUBLE_EQ(editor->character->x, 1110);
    EXPECT_DOUBLE_EQ(editor->character->y, 60);
    EXPECT_EQ(editor->box->animation->get_name().value_or(""), "normal");
    EXPECT_FALSE(editor->box->flipX);
    EXPECT_EQ(editor->daText->text, "Lorem ipsum dolor sit amet");
    EXPECT_DOUBLE_EQ(editor->daText->x, 175);
    EXPECT_DOUBLE_EQ(editor->daText->y, 432);
    EXPECT_EQ(editor->animText->text, "Animation: talk (1 / 1) - Press W or S to scroll");
    EXPECT_FALSE(editor->offsetLoopText->visible);
    EXPECT_FALSE(editor->offsetIdleText->visible);
    EXPECT_EQ(editor->offsetLoopText->text, "Loop: [1,2]");
    EXPECT_EQ(editor->offsetIdleText->text, "Idle: [3,4]");
    // On the Character tab the ghosts are hidden by alpha, not by `visible`, which is left to the
    // ghost modes.
    EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, 0);
    EXPECT_DOUBLE_EQ(editor->ghostIdle->alpha, 0);
    // Compares the record's identity, not its content: the ghost shares the edited document, so
    // there is no second copy to keep in step.
    EXPECT_EQ(editor->ghostLoop->jsonFile.record(), document().record());
    EXPECT_EQ(editor->UI_mainbox->get_selected_tab_id(), "Character");
    EXPECT_EQ(editor->lastTab, "Character");
    EXPECT_EQ(dropDownLabels(), "talk | talk");
    EXPECT_EQ(editor->animationDropDown->get_selectedId(), "0");
    EXPECT_EQ(editor->imageInputText->get_text(), "faces");
    // Type box at 900, main box beside it, both 50 above the bottom.
    EXPECT_DOUBLE_EQ(editor->UI_typebox->x, 900);
    EXPECT_DOUBLE_EQ(editor->UI_mainbox->x, 1020);
    EXPECT_DOUBLE_EQ(editor->UI_typebox->y, 720 - 180 - 50);
    EXPECT_DOUBLE_EQ(editor->UI_mainbox->y, 720 - 250 - 50);
}

// Checks the placement rules. Left starts at -60 whatever the width, centre at 640 minus half the
// width, right at 1280 minus the width minus 100; the document's position is then added, and y
// starts from 60. The width is 70 times the scale, so scale 2 gives 140.
TEST_F(DialogueCharacterEditorTest, SidePositionAndScalePlaceThePortrait) {
    struct Case {
        const char* side;
        double x, y, scale;
        double left, top, width;
        bool flipped;
        const char* bubble;
    };
    const Case table[] = {
        {"center", 30, 0, 1, 640 - 35 + 30, 60, 70, false, "center"},
        {"right", 0, -20, 1, 1280 - 70 - 100, 40, 70, false, "normal"},
        {"left", 10, 0, 2, -60 + 10, 60, 140, true, "normal"},
        {"left", 0, 0, 0.5, -60, 60, 35, true, "normal"},
    };
    for (const Case& c : table) {
        // Scale and position are written anew in each row, so nothing of them carries over. The
        // side does carry over until the click, and the last row clicks a left box that the row
        // before it had checked.
        stepperTo(*editor->scaleStepper, c.scale);
        stepperTo(*editor->xStepper, c.x);
        stepperTo(*editor->yStepper, c.y);
        px::PxUICheckBox* box = std::string(c.side) == "left"     ? editor->leftCheckbox.get()
                                : std::string(c.side) == "center" ? editor->centerCheckbox.get()
                                                                  : editor->rightCheckbox.get();
        click(*box);
        EXPECT_EQ(EditorRecord::text(document(), "dialogue_pos"), c.side);
        EXPECT_TRUE(box->checked) << c.side;
        // The three boxes act as one choice: exactly one is checked after each click.
        EXPECT_EQ(int(editor->leftCheckbox->checked) + int(editor->centerCheckbox->checked) +
                      int(editor->rightCheckbox->checked),
                  1);
        EXPECT_DOUBLE_EQ(editor->character->x, c.left) << c.side << c.scale;
        EXPECT_DOUBLE_EQ(editor->character->y, c.top) << c.side << c.scale;
        EXPECT_DOUBLE_EQ(editor->character->get_width(), c.width) << c.side << c.scale;
        EXPECT_EQ(editor->box->flipX, c.flipped) << c.side;
        EXPECT_EQ(editor->box->animation->get_name().value_or(""), c.bubble) << c.side;
        // The bubble's y offset goes with the flip: 0 when it is mirrored for the left side, 10
        // for centre and right.
        EXPECT_DOUBLE_EQ(editor->box->offset->y, c.flipped ? 0 : 10) << c.side;
    }
    EXPECT_EQ(EditorRecord::compact(EditorRecord::field(document(), "position")), "[0,0]");
    EXPECT_EQ(EditorRecord::number(document(), "scale"), 0.5);

    // Clicking the checked box keeps it checked.
    click(*editor->leftCheckbox);
    EXPECT_TRUE(editor->leftCheckbox->checked);
    EXPECT_EQ(EditorRecord::text(document(), "dialogue_pos"), "left");

    // The image input writes the document; the picture waits for the next reload.
    editor->imageInputText->set_text("other");
    editor->getEvent(px::PxUIInputText::CHANGE_EVENT, editor->imageInputText.get(), rt::Value("other"), nullptr);
    EXPECT_EQ(EditorRecord::text(document(), "image"), "other");
    // Still 70 * 0.5 = 35, the width of the old picture at the scale of the last row.
    EXPECT_DOUBLE_EQ(editor->character->get_width(), 35);
}

TEST_F(DialogueCharacterEditorTest, ExpressionsAreAddedUpdatedAndRemovedKeepingTheShownLabel) {
    loadLeft();
    EXPECT_EQ(dropDownLabels(), "talk happy angry | talk");
    EXPECT_EQ(editor->animationDropDown->get_selectedId(), "0");

    // Picking an entry selects it for the ghosts and fills the inputs.
    editor->animationDropDown->callback("1");
    EXPECT_EQ(editor->curSelectedAnim, std::optional<std::string>("happy"));
    EXPECT_EQ(ghostLoopAnim(), "happy");
    // The resting animation goes by the expression's name with "-IDLE" added, so one selected name
    // serves both ghosts.
    EXPECT_EQ(ghostIdleAnim(), "happy-IDLE");
    EXPECT_EQ(editor->animationInputText->get_text(), "happy");
    EXPECT_EQ(editor->loopInputText->get_text(), "happy loop");
    EXPECT_EQ(editor->idleInputText->get_text(), "happy idle");
    // The callback was called directly, so the list is told separately what it shows. The table
    // below needs "happy" as the shown label from its first row on.
    editor->animationDropDown->set_selectedLabel("happy");

    // The rows run in order on one document, each starting from the list, label and ghosts the
    // previous one left.
    struct Case {
        const char* name;
        const char* loop;
        bool remove;
        const char* names;     // the document's expressions afterwards
        const char* dropDown;  // its list | the label it shows
        const char* ghost;     // what the loop ghost plays afterwards
    };
    const Case table[] = {
        // A new (trimmed) name is appended; the list keeps showing what it showed.
        {"  new ", "talk loop", false, "talk happy angry new", "talk happy angry new | happy", "happy"},
        // An existing name changes its prefixes only.
        {"angry", "happy loop", false, "talk happy angry new", "talk happy angry new | happy", "happy"},
        // Removing one not shown keeps the list on the shown one, the ghosts untouched.
        {"new", "", true, "talk happy angry", "talk happy angry | happy", "happy"},
        // Removing the shown one goes to the first; the ghosts play the first left.
        {"happy", "", true, "talk angry", "talk angry | talk", "talk"},
        {"talk", "", true, "angry", "angry | angry", "angry"},
        {"angry", "", true, "", " | ", "angry"},
        // The empty name is a name like any other.
        {"", "talk loop", false, "", " | ", "angry"},
    };
    int row = 0;
    for (const Case& c : table) {
        editor->animationInputText->set_text(c.name);
        editor->loopInputText->set_text(c.loop);
        editor->idleInputText->set_text("talk idle");
        if (c.remove)
            editor->removeExpression();
        else
            editor->addOrUpdateExpression();
        EXPECT_EQ(names(), c.names) << "row " << row;
        EXPECT_EQ(dropDownLabels(), c.dropDown) << "row " << row;
        EXPECT_EQ(ghostLoopAnim(), c.ghost) << "row " << row;
        // The selected name outlives its expression: it is still "happy" in the rows after "happy"
        // was removed. The drop-down's label is a separate value and does move on.
        EXPECT_EQ(editor->curSelectedAnim, std::optional<std::string>("happy")) << "row " << row;
        // Removing empties the name input. The table sets the input again in each row, so this
        // does not reach the next one.
        if (c.remove) {
            EXPECT_EQ(editor->animationInputText->get_text(), "") << "row " << row;
        }
        ++row;
    }
    // Looks at the entry itself, since `names()` gives "" with or without it. It also shows that a
    // new expression starts with [0,0] for both offsets, and in which order its fields are
    // written.
    const rt::Value added = expressions()->get(0);
    EXPECT_EQ(
        rt::Json::stringify(added, ""),
        R"({"anim":"","loop_name":"talk loop","loop_offsets":[0,0],"idle_name":"talk idle","idle_offsets":[0,0]})");
}

// Here the updated name is also the selected one, unlike the "angry" row of the table above. The
// prefixes change, the offsets stay at [1,2], and the ghosts must play the rebuilt animation
// again.
TEST_F(DialogueCharacterEditorTest, UpdatingTheSelectedExpressionReplaysTheGhosts) {
    loadLeft();
    editor->animationDropDown->callback("2");
    ASSERT_EQ(editor->curSelectedAnim, std::optional<std::string>("angry"));
    editor->animationInputText->set_text("angry");
    editor->loopInputText->set_text("talk loop");
    editor->idleInputText->set_text("talk idle");
    editor->addOrUpdateExpression();
    const rt::Value entry = expressions()->get(2);
    EXPECT_EQ(EditorRecord::text(entry, "loop_name"), "talk loop");
    EXPECT_EQ(EditorRecord::compact(EditorRecord::field(entry, "loop_offsets")), "[1,2]");
    EXPECT_EQ(ghostLoopAnim(), "angry");
}

TEST_F(DialogueCharacterEditorTest, OffsetKeysMoveTheSelectedExpressionOnTheAnimationsTab) {
    loadLeft();
    showTab("Animations");
    editor->animationDropDown->callback("1");
    struct Case {
        int32_t key;
        bool shift;
        const char* loop;
        const char* idle;
    };
    // The offsets add up from [1,2] and [3,4]. A and LEFT raise x, RIGHT lowers it, W raises y, S
    // and DOWN lower it; letters move the loop and arrows the idle offsets. A step is 1, or 10
    // with Shift: S with Shift takes the loop's y from 3 to -7.
    const Case table[] = {
        {KEY_A, false, "[2,2]", "[3,4]"},
        {KEY_A, true, "[12,2]", "[3,4]"},
        {KEY_W, false, "[12,3]", "[3,4]"},
        {KEY_S, true, "[12,-7]", "[3,4]"},
        {MenuScreensTest::LEFT, false, "[12,-7]", "[4,4]"},
        {MenuScreensTest::DOWN, true, "[12,-7]", "[4,-6]"},
        {MenuScreensTest::RIGHT, false, "[12,-7]", "[3,-6]"},
    };
    for (const Case& c : table) {
        // Shift goes down before the key and up after it, so it is held during the step that
        // handles the key and does not leak into the next row.
        if (c.shift) keyDown(MenuScreensTest::SHIFT);
        press(c.key);
        if (c.shift) keyUp(MenuScreensTest::SHIFT);
        const rt::Value entry = expressions()->get(1);
        EXPECT_EQ(EditorRecord::compact(EditorRecord::field(entry, "loop_offsets")), c.loop) << c.key;
        EXPECT_EQ(EditorRecord::compact(EditorRecord::field(entry, "idle_offsets")), c.idle) << c.key;
        EXPECT_EQ(editor->offsetLoopText->text, std::string("Loop: ") + c.loop);
        EXPECT_EQ(editor->offsetIdleText->text, std::string("Idle: ") + c.idle);
    }
    // The ghosts' drawn offsets must match the document after the last row, not just the labels.
    EXPECT_DOUBLE_EQ(editor->ghostLoop->offset->x, 12);
    EXPECT_DOUBLE_EQ(editor->ghostLoop->offset->y, -7);
    EXPECT_DOUBLE_EQ(editor->ghostIdle->offset->x, 3);
    EXPECT_DOUBLE_EQ(editor->ghostIdle->offset->y, -6);

    // On the Character tab W and S only step the shown expression.
    showTab("Character");
    press(KEY_W);
    // The index starts from 0 here although "happy" was picked for the ghosts: the shown
    // expression and the selected one are separate. W wraps from 0 to 2, then two S go from 2 to 0
    // to 1.
    EXPECT_EQ(editor->curAnim, 2);
    EXPECT_EQ(editor->animText->text, "Animation: angry (3 / 3) - Press W or S to scroll");
    press(KEY_S);
    press(KEY_S);
    EXPECT_EQ(editor->curAnim, 1);
    EXPECT_EQ(EditorRecord::compact(EditorRecord::field(expressions()->get(1), "loop_offsets")), "[12,-7]");
}

TEST_F(DialogueCharacterEditorTest, GhostModesAndTabLooks) {
    showTab("Animations");
    // The tab change fades both groups through alpha. The bubble's H key uses `visible` instead,
    // so the two ways of hiding do not overwrite each other.
    EXPECT_DOUBLE_EQ(editor->mainGroup->alpha, 0);
    EXPECT_DOUBLE_EQ(editor->hudGroup->alpha, 0);
    EXPECT_EQ(editor->tipText->text, DialogueCharacterEditorState::TIP_TEXT_OFFSET);
    EXPECT_TRUE(editor->offsetLoopText->visible);
    EXPECT_FALSE(editor->animText->visible);
    struct Mode {
        bool loopVisible, idleVisible;
        double loopAlpha, idleAlpha;
    };
    // The states after one, two and three presses of H. The tab opens in mode 0 with both ghosts
    // at 0.6; mode 1 leaves the idle ghost alone at full alpha, mode 2 the loop ghost, and the
    // third press is back at mode 0. A hidden ghost is set to 0.6 as well.
    const Mode modes[] = {{false, true, 0.6, 1}, {true, false, 1, 0.6}, {true, true, 0.6, 0.6}};
    EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, 0.6);
    for (int i = 0; i < 3; ++i) {
        press(KEY_H);
        EXPECT_EQ(editor->currentGhosts, (i + 1) % 3);
        EXPECT_EQ(editor->ghostLoop->visible, modes[i].loopVisible) << i;
        EXPECT_EQ(editor->ghostIdle->visible, modes[i].idleVisible) << i;
        EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, modes[i].loopAlpha) << i;
        EXPECT_DOUBLE_EQ(editor->ghostIdle->alpha, modes[i].idleAlpha) << i;
    }
    press(KEY_H);  // idle ghost alone, then leave and come back: the visibility stays, the mode resets
    showTab("Character");
    EXPECT_DOUBLE_EQ(editor->mainGroup->alpha, 1);
    EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, 0);
    EXPECT_EQ(editor->tipText->text, DialogueCharacterEditorState::TIP_TEXT_MAIN);
    EXPECT_FALSE(editor->daText->finishedText);
    EXPECT_EQ(editor->character->animation->get_name().value_or(""), "talk");
    showTab("Animations");
    // The mode is 0 and the alphas are those of mode 0, yet the loop ghost is still hidden from
    // mode 1, because returning to the tab does not touch `visible`.
    EXPECT_EQ(editor->currentGhosts, 0);
    EXPECT_FALSE(editor->ghostLoop->visible);
    EXPECT_DOUBLE_EQ(editor->ghostIdle->alpha, 0.6);

    // H on the Character tab hides the bubble and text; R shows them again.
    showTab("Character");
    press(KEY_H);
    EXPECT_FALSE(editor->hudGroup->visible);
    press(KEY_R);
    EXPECT_TRUE(editor->hudGroup->visible);
}

TEST_F(DialogueCharacterEditorTest, PanAndZoomStayInBounds) {
    // Taken before panning, so the portrait's own place is kept apart from the pan, which is added
    // to it.
    const double startX = editor->character->x;
    keyDown(KEY_J);
    step(60);
    keyUp(KEY_J);
    step();
    // 60 steps move the view by 300, that is 5 a step. The portrait, bubble group and ghosts move
    // by the same amount. The sum is built from many small steps, hence the tolerance.
    EXPECT_NEAR(editor->mainGroup->x, 300, 1e-6);
    EXPECT_NEAR(editor->character->x, startX + 300, 1e-6);
    EXPECT_NEAR(editor->hudGroup->x, 300, 1e-6);
    EXPECT_NEAR(editor->ghostLoop->x, editor->character->x, 1e-6);
    keyDown(MenuScreensTest::SHIFT);
    keyDown(KEY_J);
    step(60);
    keyUp(KEY_J);
    keyUp(MenuScreensTest::SHIFT);
    step();
    // Shift makes panning four times as fast: 60 steps add 1200 to the 300 already there.
    EXPECT_NEAR(editor->mainGroup->x, 1500, 1e-6);

    keyDown(KEY_Q);
    // 300 steps are more than enough to run into the limit, so the zoom must stop at exactly 0.1,
    // and at exactly 1 on the way back.
    step(300);
    keyUp(KEY_Q);
    EXPECT_DOUBLE_EQ(editor->camGame->zoom, 0.1);
    keyDown(KEY_E);
    step(300);
    keyUp(KEY_E);
    EXPECT_DOUBLE_EQ(editor->camGame->zoom, 1);

    // Moves the zoom off 1 first, so that R has a zoom to reset as well as the pan of 1500.
    keyDown(KEY_Q);
    step(10);
    keyUp(KEY_Q);
    press(KEY_R);
    EXPECT_DOUBLE_EQ(editor->camGame->zoom, 1);
    EXPECT_DOUBLE_EQ(editor->mainGroup->x, 0);
    EXPECT_NEAR(editor->character->x, startX, 1e-6);
}

TEST_F(DialogueCharacterEditorTest, TypingAndTheOpenListSuspendTheKeys) {
    // The front end is held under a base type, so it is cast to reach its key lists. The assertion
    // ends the test before a null pointer could be used below.
    px::SoundFrontEnd* sound = dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get());
    ASSERT_NE(sound, nullptr);
    editor->animationInputText->set_hasFocus(true);
    for (int32_t key : {KEY_H, KEY_Q, KEY_W, MenuScreensTest::ESCAPE}) press(key);
    EXPECT_TRUE(editor->hudGroup->visible);
    EXPECT_DOUBLE_EQ(editor->camGame->zoom, 1);
    EXPECT_FALSE(editor->transitioning);
    // An empty list, unlike an unset one, means that no key mutes the sound, so a typed character
    // cannot change the volume.
    EXPECT_TRUE(sound->muteKeys && sound->muteKeys->empty());
    press(MenuScreensTest::ENTER);
    EXPECT_FALSE(editor->animationInputText->get_hasFocus());
    // Enter takes the focus away, but the sound keys come back in the editor's next update, which
    // this step provides.
    step();
    EXPECT_FALSE(sound->muteKeys && sound->muteKeys->empty());

    // While the list is open nothing acts, Escape included, and the followers stay where they are.
    editor->animationDropDown->showList(true);
    keyDown(KEY_J);
    step(30);
    keyUp(KEY_J);
    press(MenuScreensTest::ESCAPE);
    EXPECT_FALSE(editor->transitioning);
    EXPECT_DOUBLE_EQ(editor->mainGroup->x, 0);
    editor->animationDropDown->showList(false);
    press(MenuScreensTest::ESCAPE);
    EXPECT_TRUE(editor->transitioning);
    // Leaving goes through a transition that takes several steps, so the test runs until the menu
    // is the current state, within a limit of 200.
    EXPECT_TRUE(stepUntilState<MasterEditorMenu>(200));
}

TEST_F(DialogueCharacterEditorTest, TheSampleLineDrivesTheTalkingAnimation) {
    ASSERT_FALSE(editor->daText->finishedText);
    step(20);  // the three talking frames at 24 per second end and start over while letters appear
    EXPECT_EQ(editor->character->animation->get_name().value_or(""), "talk");
    // Completes the line by hand; the editor notices it in the following step and changes from the
    // talking to the resting animation. Space then starts both the line and the talking again.
    editor->daText->finishText();
    step();
    EXPECT_EQ(editor->character->animation->get_name().value_or(""), "talk-IDLE");
    press(MenuScreensTest::SPACE);
    EXPECT_FALSE(editor->daText->finishedText);
    EXPECT_EQ(editor->character->animation->get_name().value_or(""), "talk");
}

TEST_F(DialogueCharacterEditorTest, LoadFollowsTheFileAndRejectsOnesWithoutASide) {
    loadLeft();
    EXPECT_TRUE(editor->leftCheckbox->checked);
    EXPECT_FALSE(editor->rightCheckbox->checked);
    // The document's position is added to the left side's start: -60 + 10 = -50 and 60 + 20 = 80.
    EXPECT_DOUBLE_EQ(editor->character->x, -50);
    EXPECT_DOUBLE_EQ(editor->character->y, 80);
    EXPECT_TRUE(editor->box->flipX);
    EXPECT_DOUBLE_EQ(editor->xStepper->get_value(), 10);
    EXPECT_DOUBLE_EQ(editor->yStepper->get_value(), 20);
    EXPECT_DOUBLE_EQ(editor->scaleStepper->get_value(), 1);
    EXPECT_EQ(editor->imageInputText->get_text(), "faces");
    EXPECT_EQ(editor->animText->text, "Animation: talk (1 / 3) - Press W or S to scroll");
    EXPECT_FALSE(editor->daText->finishedText);
    // A load brings a new record, so the ghosts must be pointed at it; otherwise offset edits
    // would go to the new document while the ghosts read the old one.
    EXPECT_EQ(editor->ghostIdle->jsonFile.record(), document().record());
    EXPECT_EQ(editor->_file, nullptr);

    // Kept to compare identity: a rejected file must leave the very same record in place, not an
    // equal one.
    const rt::Value before = document();
    // The first file is a dialogue that the dialogue editor loads, so it parses but names no side
    // for a portrait.
    for (const char* name : {"two_lines.json", "broken.json", "not_object.json"}) {
        dialogs.script().chosen((fixture("editors") / name).string());
        editor->loadCharacter();
        EXPECT_EQ(document().record(), before.record()) << name;
        EXPECT_EQ(editor->_file, nullptr) << name;
    }
}

TEST_F(DialogueCharacterEditorTest, SaveProposesTheFirstPieceOfTheImageAndWritesTheDocument) {
    struct Case {
        const char* image;
        const char* proposed;
    };
    // The name is trimmed, put in lower case, cut at the first underscore and freed of inner
    // spaces: "  Dad_Face_Big " gives "dad", and "Big Face_x" gives "bigface".
    const Case table[] = {{"  Dad_Face_Big ", "dad.json"}, {"Big Face_x", "bigface.json"}, {"faces", "faces.json"}};
    for (const Case& c : table) {
        editor->imageInputText->set_text(c.image);
        editor->saveCharacter();
        EXPECT_EQ(dialogs.last().proposedName, c.proposed) << c.image;
        // No answer was scripted, so the dialog stays open until it is cancelled here. The
        // editor's file slot must be empty again before the next row saves.
        dialogs.answerCancel();
        EXPECT_EQ(editor->_file, nullptr);
    }

    // While a dialog is shown over the editor its keys rest.
    editor->loadCharacter();
    for (int32_t key : {KEY_H, MenuScreensTest::ESCAPE}) press(key);
    EXPECT_TRUE(editor->hudGroup->visible);
    EXPECT_FALSE(editor->transitioning);
    dialogs.answerCancel();

    loadLeft();
    showTab("Animations");
    // The offset keys act on the selected expression, so "talk" is picked before A is pressed.
    // Together with the stepper this gives two edits, an expression's offset and the portrait's
    // position, that the saved file must contain.
    editor->animationDropDown->callback("0");
    press(KEY_A);
    stepperTo(*editor->xStepper, 30);
    const fs::path out = fs::temp_directory_path() / "portrait_editor_saved.json";
    // Removes what an earlier run may have left, so the comparison can pass only on a file written
    // by this save.
    fs::remove(out);
    dialogs.script().chosen(out.string());
    editor->saveCharacter();
    EXPECT_EQ(dialogs.last().proposedName, "faces.json");
    // Compares the whole text, so indentation, field order and number format count as well as the
    // values.
    EXPECT_EQ(rt::Files::readText(out.string()),
              rt::Files::readText((fixture("editors") / "saved_left.json").string()));
    fs::remove(out);
}

TEST_F(DialogueCharacterEditorTest, AnOddDocumentNeverStopsTheEditor) {
    // No atlas, an unknown side, a position that is no list, no scale, entries that are no records
    // and an expression without offsets.
    dialogs.script().chosen((fixture("editors") / "odd_portrait.json").string());
    editor->loadCharacter();
    ASSERT_EQ(EditorRecord::text(document(), "image"), "no_such_atlas");
    // The unknown side does not keep the file from loading, but it matches none of the three
    // boxes, so all stay unchecked.
    EXPECT_FALSE(editor->leftCheckbox->checked || editor->centerCheckbox->checked || editor->rightCheckbox->checked);
    EXPECT_FALSE(editor->box->flipX);
    EXPECT_EQ(dropDownLabels(), "talk | talk");

    stepperTo(*editor->xStepper, 20);  // a position list is made to hold it
    EXPECT_EQ(EditorRecord::compact(EditorRecord::field(document(), "position")), "[20,0]");
    // Entry "0" of the drop-down is "talk", which is entry 1 of the document's list: entries that
    // are no expressions are left out of the drop-down, so the two indexes differ.
    editor->animationDropDown->callback("0");
    showTab("Animations");
    press(KEY_A);  // the entry has no offsets to move
    // The key press must not create the missing offsets either: the field is still no list.
    EXPECT_FALSE(EditorRecord::field(expressions()->get(1), "loop_offsets").array());
    press(KEY_H);
    showTab("Character");
    for (int32_t key : {KEY_W, KEY_S, MenuScreensTest::SPACE}) press(key);

    // Every expression removed: the keys and a tab change play and label nothing.
    editor->animationInputText->set_text("talk");
    editor->removeExpression();
    EXPECT_EQ(dropDownLabels(), " | ");  // the entries left are no expressions
    // Empties the list itself, because the odd entries remained after "talk" was removed. The
    // reload then has to cope with a list that exists but has no entries.
    expressions()->items.clear();
    editor->reloadCharacter();
    // The label is saved after the reload, whatever it says, so the check below is about the keys
    // and tab changes leaving it alone.
    const std::string label = editor->animText->text;
    for (int32_t key : {KEY_W, KEY_S, MenuScreensTest::SPACE}) press(key);
    showTab("Animations");
    showTab("Character");
    EXPECT_EQ(editor->animText->text, label);

    // An expression added to a document without a list starts one.
    document().record()->remove("animations");
    editor->animationInputText->set_text("new");
    editor->addOrUpdateExpression();
    EXPECT_EQ(names(), "new");
}

// A static function, so a plain test without the fixture is enough. The prefix loses a "v" or "V"
// only where it is the last character, and just one of them: "vv" with "z" gives "vz". Line feeds
// are dropped from the clipboard text but carriage returns stay, so "x\r\ny" becomes "x\ry".
TEST(DialogueCharacterEditorClipboard, PrefixLosesOneFinalVAndLineFeedsGo) {
    struct Case {
        const char* prefix;
        const char* clipboard;
        const char* result;
    };
    const Case table[] = {
        {"abcv", "x\ny", "abcxy"}, {"V", "x\r\ny", "x\ry"}, {"vv", "z", "vz"}, {"", "z", "z"}, {"ab", "", "ab"},
    };
    for (const Case& c : table)
        EXPECT_EQ(DialogueCharacterEditorState::joinClipboard(c.prefix, c.clipboard), c.result) << c.prefix;
}

}  // namespace
}  // namespace game::testing
