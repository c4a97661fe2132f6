// The dialogue editor on the menu fixture's portraits (faces: 100 x 100 frames; "bf" right with
// the expression talk, "left" left with talk, happy and angry and position [10, 20], "middle"
// centred at scale 0.5), driven by scripted keys, typed text and the scripted file dialog.
#include "source/editors/DialogueEditorState.h"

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
#include "runtime/Trace.h"
#include "source/menus/TitleState.h"
#include "source/editors/EditorRecord.h"
#include "source/editors/MasterEditorMenu.h"
#include "tests/source/menus/MenuScreens_support.h"
#include "tests/support/FakeFileDialog.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

constexpr int32_t KEY_A = 65, KEY_D = 68, KEY_O = 79, KEY_P = 80, KEY_S = 83, KEY_W = 87;

class DialogueEditorTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(fixture("menus"));
        editor = rt::make<DialogueEditorState>();
        open(editor);
    }

    rt::Value line(int32_t i) const { return editor->dialogueFile.record()->get("dialogue").array()->get(i); }
    std::string field(int32_t i, const char* name) const { return EditorRecord::text(line(i), name); }
    int32_t count() const { return editor->lineCount(); }
    // Text typed into a field that has the focus, as the platform delivers it; one step.
    void type(px::PxUIInputText& input, const std::string& text) {
        input.set_hasFocus(true);
        app::TextEvent e(app::TextEvent::TEXT_INPUT, text);
        px::PxStageListeners::currentStage()->dispatchEvent(e);
        step();
    }
    std::string bubble() const { return editor->box->animation->get_name().value_or(""); }
    static fs::path editorFixture(const std::string& name) { return fixture("editors") / name; }

    rt::Ref<DialogueEditorState> editor;
};

TEST_F(DialogueEditorTest, OpensOnOneDefaultLineShownEverywhere) {
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(rt::Json::stringify(line(0), ""),
              R"({"portrait":"bf","expression":"talk","text":"coolswag","boxState":"normal","speed":0.05,"sound":""})");
    EXPECT_EQ(editor->selectedText->text, "Line: (1 / 1) - Press A or D to scroll");
    EXPECT_EQ(editor->animText->text, "Animation: talk (1 / 1) - Press W or S to scroll");
    EXPECT_EQ(editor->characterInputText->get_text(), "bf");
    EXPECT_EQ(editor->lineInputText->get_text(), "coolswag");
    EXPECT_DOUBLE_EQ(editor->speedStepper->get_value(), 0.05);
    EXPECT_EQ(editor->daText->sound, "dialogue");  // no sound of its own types with the default one
    // bf stands on the right: 1280 - 70 - 100.
    EXPECT_DOUBLE_EQ(editor->character->x, 1110);
    EXPECT_DOUBLE_EQ(editor->character->y, 60);
    EXPECT_EQ(bubble(), "normal");
    EXPECT_FALSE(editor->box->flipX);
    EXPECT_DOUBLE_EQ(editor->daText->x, 175);
    EXPECT_DOUBLE_EQ(editor->daText->y, 432);
    EXPECT_EQ(editor->UI_box->get_selected_tab_id(), "Dialogue Line");
    EXPECT_DOUBLE_EQ(editor->UI_box->x, 1020);

    // Every new line is a record of its own.
    rt::Value a = editor->copyDefaultLine(), b = editor->copyDefaultLine();
    EXPECT_NE(a.record(), b.record());
    EditorRecord::set(editor->defaultLine, "sound", rt::Value("boom"));
    EXPECT_EQ(EditorRecord::text(editor->copyDefaultLine(), "sound"), "");
}

TEST_F(DialogueEditorTest, LineKeysAddRemoveAndWrap) {
    // Lines are told apart by their text.
    EditorRecord::set(line(0), "text", rt::Value("L0"));
    struct Case {
        int32_t key;
        int32_t selected;
        const char* texts;  // the texts of the lines after the key, "+" for a new default line
    };
    const Case table[] = {
        {KEY_P, 1, "L0 +"},    // P on the last line appends and selects it
        {KEY_A, 0, "L0 +"},    //
        {KEY_A, 1, "L0 +"},    // A on the first line selects the last
        {KEY_D, 0, "L0 +"},    // D on the last selects the first
        {KEY_P, 1, "L0 + +"},  // P in the middle inserts after the selected line
        {KEY_D, 2, "L0 + +"},  //
        {KEY_O, 0, "L0 +"},    // O on the last line selects the first
        {KEY_O, 0, "+"},       //
        {KEY_O, 0, "+"},       // O on the only line leaves one fresh line
    };
    int row = 0;
    for (const Case& c : table) {
        if (c.key == KEY_P) EditorRecord::set(editor->defaultLine, "text", rt::Value("+"));
        press(c.key);
        std::string texts;
        for (int32_t i = 0; i < count(); ++i) texts += (i ? " " : "") + field(i, "text");
        EXPECT_EQ(editor->curSelected, c.selected) << "row " << row;
        EXPECT_EQ(texts, c.texts) << "row " << row;
        EXPECT_EQ(editor->selectedText->text, "Line: (" + std::to_string(c.selected + 1) + " / " +
                                                  std::to_string(count()) + ") - Press A or D to scroll")
            << "row " << row;
        EXPECT_EQ(editor->lineInputText->get_text(), field(c.selected, "text")) << "row " << row;
        ++row;
    }
}

TEST_F(DialogueEditorTest, WidgetsWriteTheSelectedLine) {
    // The portrait input: name as typed so far, expression untouched, the portrait and bubble follow.
    editor->characterInputText->set_text("");
    type(*editor->characterInputText, "left");
    EXPECT_EQ(field(0, "portrait"), "left");
    EXPECT_EQ(field(0, "expression"), "talk");
    EXPECT_DOUBLE_EQ(editor->character->x, -50);
    EXPECT_DOUBLE_EQ(editor->character->y, 80);
    EXPECT_EQ(editor->animText->text, "Animation: talk (1 / 3) - Press W or S to scroll");
    EXPECT_TRUE(editor->box->flipX);
    EXPECT_EQ(bubble(), "normal");

    // An unknown name is kept in the line; the preview falls back to the default portrait.
    type(*editor->characterInputText, "x");
    EXPECT_EQ(field(0, "portrait"), "leftx");
    EXPECT_DOUBLE_EQ(editor->character->x, 1110);

    // The line text shows whole at once.
    editor->lineInputText->set_text("");
    type(*editor->lineInputText, "Hi");
    EXPECT_EQ(field(0, "text"), "Hi");
    EXPECT_TRUE(editor->daText->finishedText);

    // The sound: cleared it stays in the line as "".
    type(*editor->soundInputText, "clickText");
    EXPECT_EQ(field(0, "sound"), "clickText");
    EXPECT_EQ(editor->daText->sound, "clickText");
    editor->soundInputText->set_hasFocus(true);
    press(8);  // backspace, nine times
    for (int i = 0; i < 8; ++i) press(8);
    EXPECT_EQ(field(0, "sound"), "");
    EXPECT_TRUE(line(0).record()->has("sound"));

    // The angry box: the bubble follows on the same click.
    editor->angryCheckbox->set_checked(true);
    editor->angryCheckbox->callback();
    EXPECT_EQ(field(0, "boxState"), "angry");
    EXPECT_EQ(bubble(), "angry");
    editor->angryCheckbox->set_checked(false);
    editor->angryCheckbox->callback();
    EXPECT_EQ(field(0, "boxState"), "normal");

    // The stepper: 0 is stored as 0 and types without delay.
    editor->speedStepper->set_value(0.02);
    editor->getEvent(px::PxUINumericStepper::CHANGE_EVENT, editor->speedStepper.get(), rt::Value(), nullptr);
    EXPECT_DOUBLE_EQ(EditorRecord::number(line(0), "speed", -1), 0.02);
    editor->speedStepper->set_value(0);
    editor->getEvent(px::PxUINumericStepper::CHANGE_EVENT, editor->speedStepper.get(), rt::Value(), nullptr);
    EXPECT_DOUBLE_EQ(EditorRecord::number(line(0), "speed", -1), 0);
    EXPECT_DOUBLE_EQ(editor->daText->delay, 0);
}

TEST_F(DialogueEditorTest, BubbleFollowsSideAndMood) {
    struct Case {
        const char* portrait;
        bool angry;
        const char* anim;
        bool flipped;
    };
    const Case table[] = {
        {"middle", true, "center-angry", false}, {"middle", false, "center", false}, {"left", true, "angry", true},
        {"left", false, "normal", true},         {"bf", true, "angry", false},       {"bf", false, "normal", false},
    };
    for (const Case& c : table) {
        EditorRecord::set(line(0), "portrait", rt::Value(c.portrait));
        EditorRecord::set(line(0), "boxState", rt::Value(c.angry ? "angry" : "normal"));
        editor->changeText();
        EXPECT_EQ(bubble(), c.anim) << c.portrait << c.angry;
        EXPECT_EQ(editor->box->flipX, c.flipped) << c.portrait << c.angry;
    }
}

TEST_F(DialogueEditorTest, EnterInTheLineInputWritesALineBreak) {
    editor->lineInputText->set_hasFocus(true);
    editor->lineInputText->set_caretIndex(2);
    press(13);
    EXPECT_EQ(editor->lineInputText->get_text(), "coolswag\\n");
    EXPECT_EQ(editor->lineInputText->get_caretIndex(), 4);
    EXPECT_TRUE(editor->lineInputText->get_hasFocus());
    EXPECT_EQ(field(0, "text"), "coolswag\\n");

    // In the other inputs Enter only takes the focus away.
    for (px::PxUIInputText* input : {editor->characterInputText.get(), editor->soundInputText.get()}) {
        const std::string before = input->get_text();
        input->set_hasFocus(true);
        press(13);
        EXPECT_FALSE(input->get_hasFocus());
        EXPECT_EQ(input->get_text(), before);
    }
}

TEST_F(DialogueEditorTest, TypingSuspendsTheKeysAndTheVolumeKeys) {
    px::SoundFrontEnd* sound = dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get());
    ASSERT_NE(sound, nullptr);
    const std::vector<int32_t> saved = TitleState::muteKeys;
    TitleState::muteKeys = {48};
    editor->soundInputText->set_hasFocus(true);
    for (int32_t key : {KEY_W, KEY_A, KEY_S, KEY_D, KEY_O, KEY_P, MenuScreensTest::SPACE, MenuScreensTest::ESCAPE}) {
        press(key);
        EXPECT_EQ(count(), 1) << key;
        EXPECT_EQ(editor->curSelected, 0) << key;
        EXPECT_FALSE(editor->transitioning) << key;
        EXPECT_TRUE(sound->muteKeys && sound->muteKeys->empty()) << key;
        EXPECT_TRUE(sound->volumeUpKeys && sound->volumeUpKeys->empty()) << key;
    }
    editor->soundInputText->set_hasFocus(false);
    step();
    EXPECT_EQ(sound->muteKeys, std::optional<std::vector<int32_t>>(std::vector<int32_t>{48}));
    press(KEY_P);
    EXPECT_EQ(count(), 2);
    TitleState::muteKeys = saved;
}

TEST_F(DialogueEditorTest, ExpressionKeysStepThePortraitAndWriteTheLine) {
    EditorRecord::set(line(0), "portrait", rt::Value("left"));
    editor->changeText();
    ASSERT_EQ(editor->curAnim, 0);
    struct Case {
        int32_t key;
        int32_t anim;
        const char* name;
    };
    const Case table[] = {{KEY_W, 2, "angry"}, {KEY_S, 0, "talk"}, {KEY_S, 1, "happy"}};
    for (const Case& c : table) {
        press(c.key);
        EXPECT_EQ(editor->curAnim, c.anim);
        EXPECT_EQ(field(0, "expression"), c.name);
        EXPECT_EQ(editor->animText->text, "Animation: " + std::string(c.name) + " (" + std::to_string(c.anim + 1) +
                                              " / 3) - Press W or S to scroll");
        EXPECT_EQ(editor->character->animation->get_name().value_or("").rfind(c.name, 0), 0u);
    }
    // W and S in one frame end where they started.
    keyDown(KEY_W);
    keyDown(KEY_S);
    step();
    keyUp(KEY_W);
    keyUp(KEY_S);
    EXPECT_EQ(editor->curAnim, 1);

    // A line naming an expression the portrait lacks shows the first one and keeps its name.
    EditorRecord::set(line(0), "expression", rt::Value("gone"));
    editor->changeText();
    EXPECT_EQ(editor->curAnim, 0);
    EXPECT_EQ(field(0, "expression"), "gone");
}

TEST_F(DialogueEditorTest, PortraitMouthFollowsTheSpeed) {
    struct Case {
        double speed;
        double frameRate;
    };
    const Case table[] = {{0.05, 24}, {0, 28.8}, {0.175, 12}, {0.5, 12}, {0.1, 19.2}};
    for (const Case& c : table) {
        editor->speedStepper->set_value(c.speed);
        editor->characterAnimSpeed();
        EXPECT_NEAR(editor->character->animation->get_curAnim()->frameRate, c.frameRate, 1e-9) << c.speed;
    }
}

TEST_F(DialogueEditorTest, LongTextsMoveUpAndSpaceTypesAgain) {
    EditorRecord::set(line(0), "text", rt::Value("a\\nb\\nc"));
    editor->changeText();
    EXPECT_EQ(editor->daText->rows, 3);
    EXPECT_DOUBLE_EQ(editor->daText->y, 408);
    EditorRecord::set(line(0), "text", rt::Value("a\\nb"));
    editor->changeText();
    EXPECT_DOUBLE_EQ(editor->daText->y, 432);

    editor->daText->finishText();
    ASSERT_TRUE(editor->daText->finishedText);
    press(MenuScreensTest::SPACE);
    EXPECT_FALSE(editor->daText->finishedText);
}

TEST_F(DialogueEditorTest, TalkLoopsWhileTypingAndRestsOnceShown) {
    editor->speedStepper->set_value(0.5);  // slow typing: the talk loop ends before the text does
    editor->daText->delay = 0.5;
    editor->reloadText(false);
    px::PxAnimation* anim = editor->character->animation->get_curAnim();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->name.value_or(""), "talk");
    step(30);  // 3 frames at 12 per second end in a quarter second
    EXPECT_EQ(editor->character->animation->get_name().value_or(""), "talk");
    EXPECT_FALSE(editor->character->animation->get_curAnim()->finished);

    editor->daText->finishText();
    step(30);
    EXPECT_EQ(editor->character->animation->get_name().value_or(""), "talk-IDLE");
}

TEST_F(DialogueEditorTest, PortraitsWithoutExpressionsAndOddLinesAreShownSafely) {
    // A portrait file with entries that are no expressions, shown as the line tab would show it.
    EditorRecord::set(line(0), "speed", rt::Value("fast"));
    editor->changeText();
    editor->character->jsonFile = rt::Json::parseFile(editorFixture("odd_portrait.json").string());
    editor->reloadCharacter();
    editor->curAnim = 1;
    editor->reloadText(false);
    EXPECT_DOUBLE_EQ(editor->speedStepper->get_value(), 0);
    press(KEY_S);
    press(KEY_W);
    EXPECT_EQ(editor->animText->text, "Animation: talk (2 / 3) - Press W or S to scroll");
    press(KEY_W);  // onto an entry that is no expression: only the label changes
    EXPECT_EQ(editor->animText->text, "ERROR! NO ANIMATIONS FOUND");
    EXPECT_EQ(field(0, "expression"), "talk");
    for (int32_t key : {KEY_W, KEY_S, MenuScreensTest::SPACE}) press(key);

    // A portrait whose file has no expressions at all.
    EditorRecord::set(line(0), "portrait", rt::Value("bf"));
    editor->changeText();
    editor->character->jsonFile.record()->remove("animations");
    editor->reloadCharacter();
    EXPECT_EQ(editor->animText->text, "ERROR! NO ANIMATIONS FOUND");
    press(KEY_W);
    EXPECT_EQ(editor->curAnim, 0);
    EXPECT_EQ(field(0, "expression"), "talk");
}

TEST_F(DialogueEditorTest, EscapeLeavesWithoutSaving) {
    press(MenuScreensTest::ESCAPE);
    EXPECT_TRUE(editor->transitioning);
    press(KEY_P);  // nothing but the base update runs once leaving
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(stepUntilState<MasterEditorMenu>(200));
}

class DialogueEditorFilesTest : public DialogueEditorTest {
protected:
    support::FakeFileDialog dialogs;
};

TEST_F(DialogueEditorFilesTest, LoadTakesTheFileOverAndKeepsTheSelectionWhenItCan) {
    EditorRecord::set(editor->defaultLine, "text", rt::Value("mine"));
    press(KEY_P);
    press(KEY_P);
    ASSERT_EQ(editor->curSelected, 2);

    rt::TraceCapture trace;
    dialogs.script().chosen(editorFixture("three_lines.json").string());
    editor->loadDialogue();
    ASSERT_EQ(dialogs.shownCount(), 1u);
    EXPECT_EQ(dialogs.last().filters.size(), 1u);
    EXPECT_EQ(dialogs.last().filters[0].extensions, std::vector<std::string>{"json"});
    EXPECT_EQ(editor->_file, nullptr);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(editor->curSelected, 2);
    EXPECT_EQ(editor->lineInputText->get_text(), "three");
    EXPECT_EQ(editor->animText->text, "Animation: angry (3 / 3) - Press W or S to scroll");
    EXPECT_TRUE(editor->angryCheckbox->checked);
    EXPECT_DOUBLE_EQ(editor->speedStepper->get_value(), 0.2);
    ASSERT_FALSE(trace.lines().empty());
    EXPECT_NE(trace.lines().back().find("Successfully loaded file: three_lines"), std::string::npos);

    // A file of two lines goes back to the first; a line without a sound gets "".
    editor->changeText(1);
    ASSERT_EQ(editor->curSelected, 0);
    editor->changeText(2);
    ASSERT_EQ(editor->curSelected, 2);
    dialogs.script().chosen(editorFixture("two_lines.json").string());
    editor->loadDialogue();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(editor->curSelected, 0);
    EXPECT_EQ(editor->lineInputText->get_text(), "first");
    EXPECT_EQ(editor->daText->sound, "clickText");
    editor->changeText(1);
    EXPECT_TRUE(line(1).record()->has("sound"));
    EXPECT_EQ(field(1, "sound"), "");
}

TEST_F(DialogueEditorFilesTest, BadFilesChangeNothing) {
    const rt::Value before = editor->dialogueFile;
    for (const char* name :
         {"empty_lines.json", "null_lines.json", "text_lines.json", "broken.json", "not_object.json", "missing.json"}) {
        dialogs.script().chosen(editorFixture(name).string());
        editor->loadDialogue();
        EXPECT_EQ(editor->dialogueFile.record(), before.record()) << name;
        EXPECT_EQ(editor->_file, nullptr) << name;
    }
    EXPECT_EQ(count(), 1);

    // Dismissed and failed dialogs are reported and leave the editor ready for the next load.
    rt::TraceCapture trace;
    dialogs.script().cancelled();
    editor->loadDialogue();
    dialogs.script().failed();
    editor->loadDialogue();
    ASSERT_GE(trace.lines().size(), 2u);
    EXPECT_NE(trace.lines()[trace.lines().size() - 2].find("Cancelled file loading."), std::string::npos);
    EXPECT_NE(trace.lines().back().find("Problem loading file"), std::string::npos);
    EXPECT_EQ(editor->_file, nullptr);
    dialogs.script().chosen(editorFixture("two_lines.json").string());
    editor->loadDialogue();
    EXPECT_EQ(count(), 2);
}

TEST_F(DialogueEditorFilesTest, SaveWritesTheFileAsTabIndentedJson) {
    const fs::path out = fs::temp_directory_path() / "dialogue_editor_saved.json";
    fs::remove(out);
    dialogs.script().chosen(editorFixture("two_lines.json").string());
    editor->loadDialogue();
    editor->changeText(1);  // the second line gets its sound
    press(KEY_P);           // and a default line follows it

    // The save dialog stays open until answered; the slot holds it meanwhile.
    editor->saveDialogue();
    ASSERT_EQ(dialogs.shownCount(), 2u);
    EXPECT_EQ(dialogs.last().proposedName, "dialogue.json");
    EXPECT_NE(editor->_file, nullptr);
    dialogs.answerChosen(out.string());
    EXPECT_EQ(editor->_file, nullptr);
    EXPECT_EQ(rt::Files::readText(out.string()), rt::Files::readText(editorFixture("saved_dialogue.json").string()));
    fs::remove(out);

    // While a dialog is shown over the editor its keys rest.
    editor->loadDialogue();
    for (int32_t key : {KEY_P, KEY_O, KEY_D, MenuScreensTest::ESCAPE}) press(key);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(editor->curSelected, 2);
    EXPECT_FALSE(editor->transitioning);
    dialogs.answerCancel();

    // Cancelling writes nothing.
    editor->saveDialogue();
    dialogs.answerCancel();
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(editor->_file, nullptr);
}

}  // namespace
}  // namespace game::testing
