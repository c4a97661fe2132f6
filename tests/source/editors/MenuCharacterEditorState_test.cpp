// The menu character editor on the game's art: the opening mock-up, the type boxes, the offset
// keys (integers, Shift for tens), Space's confirm, the typing guard, the widget events, loading
// (required keys, rejected files) and saving under the name made from the image input.
#include "source/editors/MenuCharacterEditorState.h"

#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/ui/PxUIConfirm.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/editors/EditorFileDialog.h"
#include "source/editors/MasterEditorMenu.h"
#include "tests/source/editors/MenuEditors_support.h"

namespace game::testing {
namespace {

class MenuCharacterEditorStateTest : public MenuEditorsTest {
protected:
    MenuCharacterEditorState* openCharacterEditor() {
        editor = rt::make<MenuCharacterEditorState>();
        return openEditor(editor);
    }
    MenuCharacter& place(int32_t i) const { return *editor->grpWeekCharacters->member(i); }
    static std::string playing(const MenuCharacter& c) { return c.animation->get_name().value_or(""); }
    std::string position() const { return rt::Json::stringify(editor->characterFile.record()->get("position"), ""); }
    rt::Ref<MenuCharacterEditorState> editor;
};

TEST_F(MenuCharacterEditorStateTest, OpensWithTheDefaultRecordInTheOpponentsPlace) {
    openCharacterEditor();
    EXPECT_TRUE(editor->opponentCheckbox->checked);
    EXPECT_FALSE(editor->boyfriendCheckbox->checked);
    EXPECT_FALSE(editor->girlfriendCheckbox->checked);
    EXPECT_DOUBLE_EQ(place(0).alpha, 1);
    EXPECT_TRUE(place(0).frames) << "Menu_Dad's atlas";
    EXPECT_EQ(playing(place(0)), "idle");
    EXPECT_DOUBLE_EQ(place(1).alpha, 0.2);
    EXPECT_DOUBLE_EQ(place(2).alpha, 0.2);
    EXPECT_EQ(place(1).character.value_or(""), "bf");
    EXPECT_EQ(editor->txtOffsets->get_text(), "[0,0]");
    EXPECT_EQ(editor->imageInputText->get_text(), "Menu_Dad");
    EXPECT_EQ(editor->idleInputText->get_text(), "M Dad Idle");
    EXPECT_DOUBLE_EQ(editor->scaleStepper->get_value(), 1);
    EXPECT_EQ(std::string(MenuCharacterEditorState::HELP_TEXT).size(), 121u);
}

TEST_F(MenuCharacterEditorStateTest, ArrowsMoveTheOffsetInWholeSteps) {
    openCharacterEditor();
    struct Case {
        int32_t key;
        bool shift;
        const char* position;
    };
    const Case cases[] = {
        {LEFT, true, "[10,0]"},
        {RIGHT, false, "[9,0]"},
        {UP, false, "[9,1]"},
        {DOWN, true, "[9,-9]"},
    };
    for (const Case& c : cases) {
        if (c.shift) keyDown(SHIFT);
        press(c.key);
        if (c.shift) keyUp(SHIFT);
        EXPECT_EQ(position(), c.position);
        EXPECT_EQ(editor->txtOffsets->get_text(), c.position);
    }
    // The offset is subtracted from the drawing position: 9 means nine pixels to the left.
    EXPECT_DOUBLE_EQ(place(0).offset->x, 9);
    EXPECT_DOUBLE_EQ(place(0).offset->y, -9);

    // A loaded fractional position shows as it is and turns whole at the first move.
    editor->characterFile.record()->set("position", rt::Json::parse("[1.5, -2.7]"));
    editor->updateOffset();
    EXPECT_EQ(editor->txtOffsets->get_text(), "[1.5,-2.7]");
    press(LEFT);
    EXPECT_EQ(position(), "[2,-2]");
    // A record without a position gets one.
    editor->characterFile.record()->remove("position");
    press(DOWN);
    EXPECT_EQ(position(), "[0,-1]");
}

TEST_F(MenuCharacterEditorStateTest, TheTypeBoxesMoveTheRecordAndSpacePlaysABoyfriendsConfirm) {
    openCharacterEditor();
    clipboard.text = "";
    press(SPACE);
    EXPECT_EQ(playing(place(1)), "idle") << "Space does nothing for an opponent";

    editor->characterFile.record()->set("position", rt::Json::parse("[5, 6]"));
    click(*editor->boyfriendCheckbox);
    EXPECT_EQ(editor->curTypeSelected, 1);
    EXPECT_FALSE(editor->opponentCheckbox->checked);
    EXPECT_TRUE(editor->boyfriendCheckbox->checked);
    EXPECT_DOUBLE_EQ(place(1).alpha, 1);
    EXPECT_DOUBLE_EQ(place(0).alpha, 0.2);
    EXPECT_EQ(place(0).character.value_or(""), "dad");
    EXPECT_DOUBLE_EQ(place(1).offset->x, 5);

    // Clicking the ticked box keeps it ticked.
    click(*editor->boyfriendCheckbox);
    EXPECT_TRUE(editor->boyfriendCheckbox->checked);

    press(SPACE);
    EXPECT_EQ(playing(place(1)), "confirm");
    // The default record's confirm is its idle prefix played once; then idle comes back.
    for (int i = 0; i < 600 && playing(place(1)) == "confirm"; ++i) step();
    EXPECT_EQ(playing(place(1)), "idle");

    // Flip X mirrors at once and is kept by a later redraw, as it lives in the record.
    click(*editor->flipXCheckbox);
    EXPECT_TRUE(place(1).flipX);
    EXPECT_TRUE(editor->characterFile.record()->get("flipX").asBool());
    click(*editor->girlfriendCheckbox);
    EXPECT_TRUE(place(2).flipX);
}

TEST_F(MenuCharacterEditorStateTest, InputsWriteAtOnceAndTheStepperRedraws) {
    openCharacterEditor();
    typeInto(*editor, *editor->imageInputText, "Menu_BF");
    typeInto(*editor, *editor->idleInputText, "M BF Idle");
    typeInto(*editor, *editor->confirmInputText, "M BF HEY");
    rt::Record& record = *editor->characterFile.record();
    EXPECT_EQ(record.get("image").asString(), "Menu_BF");
    EXPECT_EQ(record.get("confirm_anim").asString(), "M BF HEY");
    const double widthBefore = place(0).get_width();

    editor->scaleStepper->set_value(0.5);
    editor->getEvent(px::PxUINumericStepper::CHANGE_EVENT, editor->scaleStepper.get(), rt::Value(0.5), nullptr);
    EXPECT_DOUBLE_EQ(record.get("scale").asFloat(), 0.5);
    EXPECT_DOUBLE_EQ(place(0).scale->x, 0.5);
    EXPECT_NE(place(0).get_width(), widthBefore) << "redrawn from the new image";

    // Typing rests the arrows, Space and Escape until Enter.
    editor->idleInputText->set_hasFocus(true);
    press(LEFT);
    press(ESCAPE);
    EXPECT_EQ(position(), "[0,0]");
    EXPECT_EQ(px::PxG::get_state(), editor.get());
    press(ENTER);
    EXPECT_FALSE(editor->idleInputText->get_hasFocus());
    // The edits above are not saved: Escape asks first, and Yes leaves them behind.
    press(ESCAPE);
    auto* question = dynamic_cast<px::PxUIConfirm*>(editor->subState.get());
    ASSERT_NE(question, nullptr);
    press(LEFT);
    EXPECT_EQ(question->selected, px::PxUIConfirm::YES);
    press(ENTER);
    EXPECT_TRUE(stepUntilState<MasterEditorMenu>(120));
}

TEST_F(MenuCharacterEditorStateTest, ProposedNamesComeFromTheImageInput) {
    struct Case {
        const char* image;
        const char* proposed;
    };
    const Case cases[] = {
        {"Menu_Dad", "dad.json"}, {"  Menu_Big Dad  ", "bigdad.json"},
        {"Plain", "plain.json"},  {"menu_with_MANY_Parts", "parts.json"},
        {"Menu_", ".json"},
    };
    for (const Case& c : cases) EXPECT_EQ(EditorFileDialog::nameFromImage(c.image, false), c.proposed) << c.image;
}

TEST_F(MenuCharacterEditorStateTest, LoadingTakesTheRecordOverOrLeavesEverythingAsItWas) {
    openCharacterEditor();
    const rt::Value before = editor->characterFile;
    struct Rejected {
        const char* file;
        const char* text;
    };
    const Rejected rejected[] = {
        {"noconfirm.json", R"({"idle_anim": "M BF Idle"})"},
        {"nullidle.json", R"({"idle_anim": null, "confirm_anim": "x"})"},
        {"list.json", R"(["idle_anim", "confirm_anim"])"},
        {"text.json", R"("idle_anim")"},
        {"broken.json", "{"},
    };
    for (const Rejected& r : rejected) {
        dialogs.script().chosen(writeFile(r.file, r.text));
        editor->loadCharacter();
        EXPECT_EQ(editor->characterFile.record(), before.record()) << r.file;
        EXPECT_FALSE(editor->_file) << r.file;
        EXPECT_EQ(editor->imageInputText->get_text(), "Menu_Dad") << r.file;
    }

    // No scale: accepted; each input shows its own field.
    dialogs.script().chosen(writeFile("pico.json", R"({"image": "Menu_Pico", "position": [-10, 25],
        "idle_anim": "M Pico Idle", "confirm_anim": "M Pico Confirm", "flipX": true})"));
    rt::TraceCapture trace;
    editor->loadCharacter();
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find("Successfully loaded file: pico"), std::string::npos);
    EXPECT_FALSE(editor->_file);
    EXPECT_EQ(editor->imageInputText->get_text(), "Menu_Pico");
    EXPECT_EQ(editor->idleInputText->get_text(), "M Pico Idle");
    EXPECT_EQ(editor->confirmInputText->get_text(), "M Pico Confirm");
    EXPECT_DOUBLE_EQ(editor->scaleStepper->get_value(), 0.1) << "0, kept within the stepper's range";
    EXPECT_FALSE(editor->characterFile.record()->has("scale")) << "the record keeps its own scale";
    EXPECT_EQ(editor->txtOffsets->get_text(), "[-10,25]");
    EXPECT_DOUBLE_EQ(place(0).offset->x, -10);
    EXPECT_TRUE(place(0).flipX);

    // Cancelling says so and nothing else.
    rt::TraceCapture cancelled;
    dialogs.script().cancelled();
    editor->loadCharacter();
    ASSERT_EQ(cancelled.lines().size(), 1u);
    EXPECT_NE(cancelled.lines()[0].find("Cancelled file loading."), std::string::npos);
    EXPECT_EQ(editor->imageInputText->get_text(), "Menu_Pico");
}

TEST_F(MenuCharacterEditorStateTest, SavingWritesTheRecordUnderTheImageInputsName) {
    openCharacterEditor();
    press(LEFT);
    click(*editor->flipXCheckbox);
    // The image input decides the name even when the record holds another image.
    editor->imageInputText->set_text("Menu_Spooky Kids");

    const std::string path = (scratch / "chosen.json").string();
    dialogs.script().chosen(path);
    editor->saveCharacter();
    ASSERT_EQ(dialogs.shownCount(), 1u);
    EXPECT_EQ(dialogs.last().proposedName, "spookykids.json");
    EXPECT_FALSE(editor->_file);
    EXPECT_EQ(readFile(path),
              "{\n"
              "\t\"image\": \"Menu_Dad\",\n"
              "\t\"scale\": 1,\n"
              "\t\"position\": [\n\t\t1,\n\t\t0\n\t],\n"
              "\t\"idle_anim\": \"M Dad Idle\",\n"
              "\t\"confirm_anim\": \"M Dad Idle\",\n"
              "\t\"flipX\": true\n"
              "}");

    // A dialog still open when the editor goes: its late answer reaches nobody and fails nothing.
    editor->saveCharacter();
    ASSERT_TRUE(dialogs.hasPending());
    press(ESCAPE);
    ASSERT_TRUE(stepUntilState<MasterEditorMenu>(120));
    editor = nullptr;
    dialogs.answerCancel();
}

}  // namespace
}  // namespace game::testing
