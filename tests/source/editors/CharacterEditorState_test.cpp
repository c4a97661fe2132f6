// The character editor on the game's own characters (the repository's tree), opened as the editors'
// hub opens it: "bf" (eleven animations, position [118, 473]), with scripted keys, typed fields and
// the fake save dialog; then over a tree of mod folders of its own: the character list gathered
// from them, and the side, flip, smoothing and icon-colour widgets clicked with the mouse.
#include "source/editors/CharacterEditorState.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/app/Event.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/animation/PxAnimationController.h"
#include "px/system/debug/PxDebugIcons.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/editors/EditorRecord.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/play/PlayState.h"
#include "tests/source/menus/MenuScreens_support.h"
#include "tests/support/FakeFileDialog.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Two fixtures drive a live CharacterEditorState frame by frame, one on the repository's "bf", one
// on a scratch tree of mod folders. A test sends keys or mouse events, or hands a widget's change
// event to the editor, and then steps frames where input has to be read by the editor's update.
// Results are read back from the widgets, the shown character char_, its ghost ghostChar, and the
// records in the character's animationsArray, which have to agree with one another after an edit.
// Saving goes through a fake dialog whose answer must be scripted before the save is called.
constexpr int32_t KEY_E = 69, KEY_I = 73, KEY_K = 75, KEY_Q = 81, KEY_R = 82, KEY_S = 83, KEY_T = 84, KEY_W = 87;
constexpr int32_t RIGHT = 39, DOWN = 40;

// The base fixture supplies the game, the key helpers and the frame stepping. This one adds an
// editor that is already open when the test body starts, so each test begins from a freshly loaded
// "bf" with animation 0 on show.
class CharacterEditorTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        // The root must be entered before the editor is made, because the character's files are
        // looked up under it.
        enter(repositoryRoot());
        editor = rt::make<CharacterEditorState>("bf", false);
        open(editor);
    }

    // Hands out the character's own array and not a copy, looked up anew on each call. Tests
    // therefore see an edit at once, and also the new list after loadTemplate has replaced the old
    // one.
    rt::Array* anims() const { return editor->char_->animationsArray.array(); }
    std::string anim(int32_t i) const { return EditorRecord::text(anims()->get(i), "anim"); }
    // Gives the offsets as compact JSON text, so a test can compare both numbers and the list's
    // length in one string such as "[11,0]".
    std::string offsets(int32_t i) const {
        return EditorRecord::compact(EditorRecord::field(anims()->get(i), "offsets"));
    }
    // Sets the number and then passes the change event to the editor by hand. Both halves are
    // needed: the first changes what the stepper shows, the second makes the editor carry the
    // value into the character.
    void stepperTo(px::PxUINumericStepper& stepper, double value) {
        stepper.set_value(value);
        editor->getEvent(px::PxUINumericStepper::CHANGE_EVENT, &stepper, rt::Value(value), nullptr);
    }
    // Keeps the key down for the given number of frames, then steps once more with it up, so the
    // release has been seen before the next key goes down.
    void hold(int32_t key, int frames) {
        keyDown(key);
        step(frames);
        keyUp(key);
        step();
    }

    // Declared ahead of the editor so that it is destroyed after the fixture's reference to the
    // editor is dropped, members being destroyed in reverse order.
    support::FakeFileDialog dialogs;
    rt::Ref<CharacterEditorState> editor;
};

TEST_F(CharacterEditorTest, OpensOnTheCharacterWithItsWidgetsFilled) {
    EXPECT_EQ(editor->daAnim, "bf");
    EXPECT_FALSE(editor->goToPlayState);
    EXPECT_TRUE(editor->playableCheckBox->checked);
    EXPECT_DOUBLE_EQ(editor->char_->x, 116 + 300 + 100);
    EXPECT_DOUBLE_EQ(editor->char_->y, 453);
    EXPECT_EQ(editor->textAnim->text, "idle");
    EXPECT_EQ(editor->imageInputText->get_text(), "characters/BOYFRIEND");
    EXPECT_EQ(editor->healthIconInputText->get_text(), "bf");
    // The green stepper and the bar's colour must tell the same story: 176 is 0xB0, the middle
    // byte of 0x31B0D1.
    EXPECT_DOUBLE_EQ(editor->healthColorStepperG->get_value(), 176);
    // The cast is needed because the colour is held as a signed 32-bit number, and with full
    // opacity in the top byte the constant lies beyond the signed range.
    EXPECT_EQ(editor->healthBarBG->color, int32_t(0xFF31B0D1));
    // The preview shows that colour: the bar's picture is white inside (the tint colours it)
    // within a dark rim, which stays dark.
    if (auto pixels = editor->healthBarBG->get_pixels()) {
        const int32_t w = pixels->get_width(), h = pixels->get_height();
        EXPECT_EQ(pixels->getPixel32(w / 2, h / 2), 0xFFFFFFFFu);
        EXPECT_EQ(pixels->getPixel32(5, h / 2), 0xFFFFFFFFu);
        // Row 1 lies in the rim. The mask keeps the lowest byte, blue, and below 0x60 (96 of 255)
        // counts as dark.
        EXPECT_LT(pixels->getPixel32(w / 2, 1) & 0xFFu, 0x60u);
    } else {
        // Records the failure without leaving the test, so the widget checks further down still
        // run.
        ADD_FAILURE() << "the health bar has no picture";
    }
    EXPECT_EQ(editor->animationDropDown->get_selectedLabel(), "idle");
    EXPECT_EQ(editor->ghostDropDown->get_selectedLabel(), "");
    EXPECT_FALSE(editor->ghostChar->visible);
    EXPECT_DOUBLE_EQ(editor->char_->alpha, 1);
    // One line of text stands for each of the eleven animations.
    EXPECT_EQ(editor->dumbTexts->countLiving(), 11);
    EXPECT_EQ(editor->changeBGbutton->get_text().value_or(""), "Pixel BG");
    EXPECT_EQ(editor->bgLayer->countLiving(), 2);
    EXPECT_EQ(editor->UI_characterbox->get_selected_tab_id(), "Character");
    EXPECT_DOUBLE_EQ(editor->UI_box->x, 1005);
    EXPECT_DOUBLE_EQ(editor->UI_characterbox->x, 905);
    // The large menu stands right under the Settings menu's panel (tabs 20 + panel 120), its tabs
    // clear of it.
    EXPECT_DOUBLE_EQ(editor->UI_box->y, 25);
    EXPECT_DOUBLE_EQ(editor->UI_characterbox->y, 25 + 140);
    EXPECT_DOUBLE_EQ(editor->UI_box->back->y + editor->UI_box->back->get_height(), editor->UI_characterbox->y);
    // The camera pointer is the debugger's cross-hair, 40 pixels wide.
    EXPECT_DOUBLE_EQ(editor->cameraFollowPointer->get_width(), 40);
    // The two arguments do not become the picture's size: it stays 11 by 11, so the pointer's 40
    // pixels above are not the picture's own width.
    px::GraphicCursorCross cross(100, 50);
    EXPECT_EQ(cross.get_width(), 11);
    EXPECT_EQ(cross.get_height(), 11);
    EXPECT_NE(std::find(editor->characterList.begin(), editor->characterList.end(), "dad"),
              editor->characterList.end());
}

// Each limit is compared exactly, so the zoom has to be set to the limit itself; a last step that
// merely stopped close to 3 or 0.1 would fail. The holds are long enough to run well into the
// limit.
TEST_F(CharacterEditorTest, ZoomStopsAtItsLimits) {
    hold(KEY_E, 200);
    EXPECT_DOUBLE_EQ(editor->camEditor->zoom, 3);
    // Five more frames at the limit check that the zoom neither creeps past 3 nor springs back.
    hold(KEY_E, 5);
    EXPECT_DOUBLE_EQ(editor->camEditor->zoom, 3);
    press(KEY_R);
    EXPECT_DOUBLE_EQ(editor->camEditor->zoom, 1);
    hold(KEY_Q, 400);
    EXPECT_DOUBLE_EQ(editor->camEditor->zoom, 0.1);
    // I and K together move up only, at 500 pixels a second (2000 with Shift).
    const double y = editor->camFollow->y;
    keyDown(KEY_I);
    keyDown(KEY_K);
    // Sixty frames make up one second, hence the 500 pixels expected below.
    step(60);
    keyUp(KEY_I);
    keyUp(KEY_K);
    // The tolerance allows for the rounding gathered over sixty small additions. Had the two keys
    // cancelled out, y would not have moved at all.
    EXPECT_NEAR(editor->camFollow->y, y - 500, 1e-6);
}

TEST_F(CharacterEditorTest, ArrowsMoveTheOffsetsOfTheAnimationOnShow) {
    struct Case {
        std::vector<int32_t> keys;
        bool shift;
        const char* offsets;
    };
    // The rows build on each other: Left adds 1 to x and Right takes 1 away, Up adds 1 to y and
    // Down takes 1 away, and Shift makes it 10. So [1,0] becomes [11,0], then [10,0], [10,10] and
    // [10,9]. The last row holds Left and Right together, whose tens cancel out.
    const Case table[] = {
        {{MenuScreensTest::LEFT}, false, "[1,0]"},
        {{MenuScreensTest::LEFT}, true, "[11,0]"},
        {{RIGHT}, false, "[10,0]"},
        {{MenuScreensTest::UP}, true, "[10,10]"},
        {{DOWN}, false, "[10,9]"},
        {{MenuScreensTest::LEFT, RIGHT}, true, "[10,9]"},
    };
    // T zeroes the offsets, which gives the table a known start whatever the character file holds.
    press(KEY_T);
    for (const Case& c : table) {
        // Shift goes down before the arrows and all are held in the same frame, so the editor sees
        // the combination and not a lone arrow.
        if (c.shift) keyDown(MenuScreensTest::SHIFT);
        for (int32_t key : c.keys) keyDown(key);
        step();
        for (int32_t key : c.keys) keyUp(key);
        if (c.shift) keyUp(MenuScreensTest::SHIFT);
        // A frame with every key up separates the rows. Left is used by the first two rows in
        // turn, and without this gap the second would not be a new press.
        step();
        EXPECT_EQ(offsets(0), c.offsets);
    }
    // The record in the list is what gets saved, while animOffsets is what the drawing uses. Both
    // must change together, and the ghost's copy with them.
    EXPECT_EQ(editor->char_->animOffsets["idle"], (std::vector<double>{10, 9}));
    EXPECT_EQ(editor->ghostChar->animOffsets["idle"], (std::vector<double>{10, 9}));
    // The texts are remade when offsets change; the count would grow if the old ones stayed alive.
    EXPECT_EQ(editor->dumbTexts->countLiving(), 11);
    press(KEY_T);
    EXPECT_EQ(offsets(0), "[0,0]");
    EXPECT_EQ(editor->char_->animOffsets["idle"], (std::vector<double>{0, 0}));
    EXPECT_EQ(editor->ghostChar->animOffsets["idle"], (std::vector<double>{0, 0}));
}

TEST_F(CharacterEditorTest, WAndSStepThroughTheAnimationsAndWrap) {
    const int32_t last = anims()->length() - 1;
    // From animation 0, W steps back past the start and lands on the last one; S then passes the
    // end and returns to 0.
    press(KEY_W);
    EXPECT_EQ(editor->curAnim, last);
    EXPECT_EQ(editor->char_->currentAnimName(), anim(last));
    press(KEY_S);
    EXPECT_EQ(editor->curAnim, 0);
    press(KEY_S);
    EXPECT_EQ(editor->curAnim, 1);
    EXPECT_EQ(editor->char_->currentAnimName(), "singLEFT");
    step();  // the name is read before the keys
    EXPECT_EQ(editor->textAnim->text, "singLEFT");
    // Both keys in one frame cancel each other, so the selection stays at 1.
    keyDown(KEY_W);
    keyDown(KEY_S);
    step();
    keyUp(KEY_W);
    keyUp(KEY_S);
    EXPECT_EQ(editor->curAnim, 1);
}

TEST_F(CharacterEditorTest, NoShortcutWhileTypingOrWhileTheListIsOpen) {
    // The mute keys belong to the concrete sound front end, so the general pointer has to be cast
    // before they can be read.
    auto* sound = dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get());
    ASSERT_NE(sound, nullptr);
    // Each of the five text fields must block the shortcuts by itself, since the focus sits in one
    // field at a time.
    for (px::PxUIInputText* input :
         {editor->animationInputText.get(), editor->imageInputText.get(), editor->healthIconInputText.get(),
          editor->animationNameInputText.get(), editor->animationIndicesInputText.get()}) {
        input->set_hasFocus(true);
        // Each key would leave a trace if it got through: S would select animation 1, Left would
        // make the offsets [1,0], and Escape would leave the editor. E, held next, would change
        // the zoom.
        for (int32_t key : {KEY_S, KEY_T, MenuScreensTest::LEFT, MenuScreensTest::ESCAPE}) press(key);
        hold(KEY_E, 10);
        EXPECT_EQ(editor->curAnim, 0);
        EXPECT_EQ(offsets(0), "[0,0]");
        EXPECT_DOUBLE_EQ(editor->camEditor->zoom, 1);
        // While a field has the focus the mute list exists but is empty, so typing a character
        // bound to it cannot silence the game.
        EXPECT_TRUE(sound->muteKeys && sound->muteKeys->empty());
        EXPECT_EQ(px::PxG::get_state(), editor.get());
        input->set_hasFocus(false);
        // The keys come back in the editor's update, one frame after the focus is lost, and not at
        // the moment of losing it.
        step();
        EXPECT_FALSE(sound->muteKeys && sound->muteKeys->empty());
    }

    // An open drop-down blocks the shortcuts in the same way, although no text field has the
    // focus.
    editor->charDropDown->showList(true);
    for (int32_t key : {KEY_S, MenuScreensTest::LEFT, MenuScreensTest::ESCAPE}) press(key);
    EXPECT_EQ(editor->curAnim, 0);
    EXPECT_EQ(offsets(0), "[0,0]");
    EXPECT_EQ(px::PxG::get_state(), editor.get());
    editor->charDropDown->showList(false);

    // With nothing focused and the list closed, Escape does leave. This shows that the checks
    // above passed because the key was blocked, not because it does nothing. The change of state
    // may take a while, hence up to 200 frames.
    press(MenuScreensTest::ESCAPE);
    EXPECT_TRUE(stepUntilState<MasterEditorMenu>(200));
}

TEST_F(CharacterEditorTest, TheIndicesTextGivesTheFrameList) {
    struct Case {
        const char* text;
        std::vector<int32_t> indices;
    };
    const Case table[] = {
        {"0,1,2", {0, 1, 2}}, {"5", {}}, {"3,", {3}},      {"1,-2,x", {1, 0}},
        {" 4,,5 ", {4, 5}},   {"", {}},  {"7, 8", {7, 8}},
    };
    // A text without a comma gives no list, so a single frame must be typed as "3,". Empty pieces
    // are dropped and spaces ignored, and "1,-2,x" leaves 1 and a single 0, so no negative index
    // gets into the list.
    for (const Case& c : table) EXPECT_EQ(CharacterEditorState::parseIndices(c.text), c.indices) << c.text;

    // Add/Update replaces the entry of that name, keeping its offsets, and puts it at the end.
    press(KEY_T);
    // Moves the offsets to [1,0], a value that differs from zero, so that the check after the
    // update can tell kept offsets from fresh ones.
    press(MenuScreensTest::LEFT);
    // An animation is chosen by its index written as text, which is the form a drop-down's ids
    // have. Choosing fills the fields that addOrUpdateAnimation reads back.
    editor->chooseAnimation("0");
    EXPECT_EQ(editor->animationInputText->get_text(), "idle");
    EXPECT_EQ(editor->animationIndicesInputText->get_text(), "");
    editor->animationIndicesInputText->set_text("0,1,2");
    editor->addOrUpdateAnimation();
    // The entry was replaced and not added, so the length is still eleven and `last` is 10. The
    // index of "idle" has moved from 0 to 10.
    const int32_t last = anims()->length() - 1;
    EXPECT_EQ(anim(last), "idle");
    EXPECT_EQ(offsets(last), "[1,0]");
    EXPECT_EQ(EditorRecord::compact(EditorRecord::field(anims()->get(last), "indices")), "[0,1,2]");
    editor->chooseAnimation(std::to_string(last));
    EXPECT_EQ(editor->animationIndicesInputText->get_text(), "0,1,2");

    editor->animationInputText->set_text("idle");
    editor->removeAnimation();
    // One entry fewer than before, so the length equals the old last index.
    EXPECT_EQ(anims()->length(), last);
    // The offsets kept by name must go along with the entry, otherwise a removed animation would
    // leave its place behind.
    EXPECT_EQ(editor->char_->animOffsets.count("idle"), 0u);
}

TEST_F(CharacterEditorTest, TheTemplateSavesAsTheExpectedText) {
    editor->loadTemplate();
    EXPECT_EQ(editor->imageInputText->get_text(), "characters/DADDY_DEAREST");
    EXPECT_EQ(editor->healthIconInputText->get_text(), "face");
    EXPECT_DOUBLE_EQ(editor->singDurationStepper->get_value(), 6.1);
    EXPECT_DOUBLE_EQ(editor->scaleStepper->get_value(), 1);
    EXPECT_DOUBLE_EQ(editor->healthColorStepperB->get_value(), 161);
    EXPECT_DOUBLE_EQ(editor->char_->x, 400);
    EXPECT_DOUBLE_EQ(editor->char_->y, 0);
    // Compares the array pointers: the character and the ghost share one list, so an edit of an
    // animation's record reaches both.
    EXPECT_EQ(editor->char_->animationsArray.array(), editor->ghostChar->animationsArray.array());
    EXPECT_EQ(anims()->length(), 5);
    // The template replaces the content but not the character's name, which is why the save below
    // proposes "bf.json".
    EXPECT_EQ(editor->daAnim, "bf");

    // Index 4 is singRIGHT. Shift with Up then raises its y by 10, and the expected text shows
    // [0,10] for that entry alone.
    editor->curAnim = 4;
    keyDown(MenuScreensTest::SHIFT);
    press(MenuScreensTest::UP);
    keyUp(MenuScreensTest::SHIFT);
    editor->animationInputText->set_text("hey");
    editor->animationNameInputText->set_text("Dad hey");
    editor->animationIndicesInputText->set_text("3,");
    editor->animationNameFramerate->set_value(30);
    editor->animationLoopCheckBox->set_checked(true);
    // No entry is called "hey" yet, so a sixth one is appended with offsets [0,0], built from the
    // five widgets set above.
    editor->addOrUpdateAnimation();
    // Three edits that reach the file by way of events: red becomes 200 while green and blue stay
    // at 161, x becomes -20, and the sing duration falls from 6.1 to 4.
    stepperTo(*editor->healthColorStepperR, 200);
    stepperTo(*editor->positionXStepper, -20);
    stepperTo(*editor->singDurationStepper, 4);

    const fs::path out = fs::temp_directory_path() / "character_editor_saved.json";
    // A file left over from an earlier run must not pass for this save's result.
    fs::remove(out);
    dialogs.script().chosen(out.string());
    editor->saveCharacter();
    EXPECT_EQ(dialogs.last().proposedName, "bf.json");
    EXPECT_EQ(editor->_file, nullptr);
    std::string entries;
    const char* names[][2] = {{"idle", "Dad idle dance"},
                              {"singLEFT", "Dad Sing Note LEFT"},
                              {"singDOWN", "Dad Sing Note DOWN"},
                              {"singUP", "Dad Sing Note UP"},
                              {"singRIGHT", "Dad Sing Note RIGHT"}};
    // Builds the five template entries. They differ only in their two names and in the y offset of
    // the fifth.
    for (int i = 0; i < 5; ++i)
        entries += std::string("\t\t{\n\t\t\t\"offsets\": [\n\t\t\t\t0,\n\t\t\t\t") + (i == 4 ? "10" : "0") +
                   "\n\t\t\t],\n\t\t\t\"indices\": [],\n\t\t\t\"fps\": 24,\n\t\t\t\"anim\": \"" + names[i][0] +
                   "\",\n\t\t\t\"loop\": false,\n\t\t\t\"name\": \"" + names[i][1] + "\"\n\t\t},\n";
    // The whole text is fixed, including tabs, the order of the keys and whole numbers written
    // without a decimal point (4 and not 4.0). A change in the writer's order or spacing therefore
    // fails here even if the data is the same.
    const std::string expected =
        "{\n\t\"animations\": [\n" + entries +
        "\t\t{\n\t\t\t\"offsets\": [\n\t\t\t\t0,\n\t\t\t\t0\n\t\t\t],\n\t\t\t\"indices\": [\n\t\t\t\t3\n\t\t\t],\n"
        "\t\t\t\"fps\": 30,\n\t\t\t\"anim\": \"hey\",\n\t\t\t\"loop\": true,\n\t\t\t\"name\": \"Dad "
        "hey\"\n\t\t}\n\t],\n"
        "\t\"no_antialiasing\": false,\n\t\"image\": \"characters/DADDY_DEAREST\",\n"
        "\t\"position\": [\n\t\t-20,\n\t\t0\n\t],\n\t\"healthicon\": \"face\",\n\t\"flip_x\": false,\n"
        "\t\"healthbar_colors\": [\n\t\t200,\n\t\t161,\n\t\t161\n\t],\n"
        "\t\"camera_position\": [\n\t\t0,\n\t\t0\n\t],\n\t\"sing_duration\": 4,\n\t\"scale\": 1\n}";
    EXPECT_EQ(rt::Files::readText(out.string()), expected);
    fs::remove(out);

    // A failed save changes nothing and may be tried again.
    dialogs.script().failed();
    editor->saveCharacter();
    EXPECT_EQ(editor->_file, nullptr);
    // The template's five and "hey" are all still there.
    EXPECT_EQ(anims()->length(), 6);
}

TEST_F(CharacterEditorTest, ThePixelBackdropFollowsTheSide) {
    editor->onPixelBG = true;
    editor->reloadBGs();
    // The pieces are fetched by index below, so the test stops here if the count is wrong. The
    // regular backdrop has two.
    ASSERT_EQ(editor->bgLayer->countLiving(), 4);
    EXPECT_EQ(editor->changeBGbutton->get_text().value_or(""), "Regular BG");
    auto piece = [this](int32_t i) { return dynamic_cast<px::PxSprite*>(editor->bgLayer->members->get(i).object()); };
    // bf plays as the player: the school lies 870 further left and 220 higher than an opponent's.
    EXPECT_DOUBLE_EQ(piece(1)->x, 300 - 200 - 870);
    // The fourth piece is 1.4 times as wide as the first, cut to whole pixels; without the cut the
    // two numbers could differ by a fraction.
    EXPECT_DOUBLE_EQ(piece(3)->get_width(), std::trunc(piece(0)->get_width() * 1.4));
    EXPECT_FALSE(piece(2)->antialiasing);
}

// The repository's own characters and art, under mod folders of the test's own: "mods/characters"
// (global to every mod), the current mod "ModA" and a mod "ModG" that runs globally.
class CharacterListTest : public MenuScreensTest {
protected:
    fs::path tree;

    void SetUp() override {
        MenuScreensTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's tree.
        tree = fs::temp_directory_path() / ("px_character_list_" + std::to_string(::getpid()));
        fs::remove_all(tree);
        fs::create_directories(tree);
        fs::create_directory_symlink(repositoryRoot() / "assets", tree / "assets");
        // Every character file gets the same content, so only its name and folder can decide what
        // the list holds.
        const std::string dad = rt::Files::readText((repositoryRoot() / "assets/characters/dad.json").string());
        for (const char* name :
             {"mods/characters/zed.json", "mods/characters/bf.json", "mods/ModA/characters/alpha.json",
              "mods/ModA/characters/zed.json", "mods/ModG/characters/glob.json", "mods/ModG/characters/alpha.json"})
            write(name, dad);
        // Not characters: another suffix, a capital suffix, a folder named like a file.
        write("mods/characters/notes.json.bak", dad);
        write("mods/characters/x.JSON", dad);
        fs::create_directories(tree / "mods/characters/old.json");
        write("mods/ModG/pack.json", R"({"runsGlobally": true})");
        write("modsList.txt", "ModA|1\nModG|1\n");
        // A health icon of one colour but a white patch, two frames of 150 x 150.
        auto icon = rt::make<gfx::BitmapData>(300, 150, true, 0xFF123456u);
        // The patch covers 1,600 of the picture's 45,000 pixels. It is large enough to be noticed
        // yet far from being the most frequent colour.
        icon->fillRect(gfx::Rectangle(0, 0, 40, 40), 0xFFFFFFFFu);
        const std::vector<uint8_t> png = icon->encodePNG();
        fs::create_directories(tree / "mods/images/icons");
        std::ofstream(tree / "mods/images/icons/icon-solid.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

        // The order matters: the root first, then the current mod, then the global mods read from
        // that root. The editor comes last because it gathers its character list from these
        // folders.
        enter(tree);
        Paths::currentModDirectory = "ModA";
        Paths::pushGlobalMods();
        editor = rt::make<CharacterEditorState>("bf", false);
        open(editor);
    }
    void TearDown() override {
        // The editor goes first and the tree last, after the base has shut the game down, so the
        // files exist as long as something may read them. The current mod is static and would
        // otherwise carry over into the next test.
        editor = nullptr;
        Paths::currentModDirectory.clear();
        MenuScreensTest::TearDown();
        fs::remove_all(tree);
    }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((tree / name).parent_path());
        std::ofstream(tree / name, std::ios::binary) << text;
    }
    // A left click at a place of the screen (the tab menus do not scroll).
    void clickAt(double x, double y) {
        // Only the move event carries the place; the press and release act where the pointer
        // already is. A frame after each event lets the widgets see the hover, the press and the
        // release one at a time.
        app::MouseEvent move(app::MouseEvent::MOUSE_MOVE, true, false, x, y);
        px::PxG::game->host()->events().dispatchEvent(move);
        step();
        app::MouseEvent down(app::MouseEvent::MOUSE_DOWN);
        px::PxG::game->host()->events().dispatchEvent(down);
        step();
        app::MouseEvent up(app::MouseEvent::MOUSE_UP);
        px::PxG::game->host()->events().dispatchEvent(up);
        step();
    }
    // Aims 5 pixels inside the corner of the tick box itself, not at its label.
    void clickBox(px::PxUICheckBox& box) { clickAt(box.box->x + 5, box.box->y + 5); }

    rt::Ref<CharacterEditorState> editor;
};

TEST_F(CharacterListTest, TheListTakesEachNameOnceFromTheFirstFolderThatHasIt) {
    // A copy, because choosing a character further down rebuilds the editor's list and the two are
    // then compared.
    const std::vector<std::string> list = editor->characterList;
    ASSERT_GE(list.size(), 5u);
    // mods/characters first, then the current mod's, then the game's, then the global mods'.
    EXPECT_EQ(list[0], "bf");
    // "zed" also exists in ModA, and "alpha" in ModG. Each keeps the place given by the folder
    // searched earlier.
    EXPECT_EQ(list[1], "zed");
    EXPECT_EQ(list[2], "alpha");
    EXPECT_EQ(list.back(), "glob");
    for (const char* name : {"bf", "zed", "alpha", "dad", "glob"})
        EXPECT_EQ(std::count(list.begin(), list.end(), name), 1) << name;
    for (const char* notOne : {"notes.json", "notes", "x", "old", "pack", "modsList"})
        EXPECT_EQ(std::count(list.begin(), list.end(), notOne), 0) << notOne;
    EXPECT_NE(std::find(list.begin(), list.end(), "bf-pixel"), list.end()) << "the game's own characters follow";
    // The drop-down holds the list with index ids and shows the character being edited.
    ASSERT_EQ(editor->charDropDown->list.size(), list.size());
    EXPECT_EQ(editor->charDropDown->get_selectedLabel(), "bf");
    // The ids count from 0, so "2" stands for list[2], which is "alpha", and the "1" chosen below
    // is "zed".
    EXPECT_EQ(editor->charDropDown->getBtnById("2")->get_text(), std::optional<std::string>("alpha"));

    // Chosen from the list (an opponent's file): the side box follows the name, the list is
    // gathered again.
    editor->chooseCharacter("1");
    EXPECT_EQ(editor->daAnim, "zed");
    EXPECT_FALSE(editor->playableCheckBox->checked);
    EXPECT_FALSE(editor->char_->isPlayer);
    EXPECT_EQ(editor->charDropDown->get_selectedLabel(), "zed");
    EXPECT_EQ(editor->characterList, list);
}

TEST_F(CharacterListTest, PlayableFlipAndSmoothingBoxesActOnTheCharacterAndItsGhost) {
    // One reference serves for the whole test, which holds because the boxes change this character
    // in place and do not load another.
    Character& c = *editor->char_;
    ASSERT_TRUE(editor->playableCheckBox->checked);
    ASSERT_TRUE(c.isPlayer);
    const bool startFlip = c.flipX;
    const bool startOriginal = c.originalFlipX;
    // Looks the first backdrop piece up on every call, since changing the side may replace the
    // pieces. The player's backdrop lies 670 further left: -970 against -300.
    auto backX = [&] { return dynamic_cast<px::PxSprite*>(editor->bgLayer->members->get(0).object())->x; };
    EXPECT_DOUBLE_EQ(backX(), 300 - 600 - 670);

    // "Playable Character": the side and the shown flip turn over; the stage and the ghost follow.
    clickBox(*editor->playableCheckBox);
    EXPECT_FALSE(editor->playableCheckBox->checked);
    EXPECT_FALSE(c.isPlayer);
    EXPECT_EQ(c.flipX, !startFlip);
    EXPECT_EQ(editor->ghostChar->flipX, c.flipX);
    EXPECT_EQ(c.originalFlipX, startOriginal) << "the file's flag is not the side";
    EXPECT_DOUBLE_EQ(backX(), 300 - 600);
    clickBox(*editor->playableCheckBox);
    EXPECT_TRUE(c.isPlayer);
    EXPECT_EQ(c.flipX, startFlip);
    EXPECT_DOUBLE_EQ(backX(), 300 - 600 - 670);

    // "Flip X" turns the file's flag; while playable the shown flip is its opposite.
    clickBox(*editor->flipXCheckBox);
    // For a playable character the shown flip is the opposite of the file's flag: turning the flag
    // from false to true turns flipX from true to false.
    EXPECT_EQ(c.originalFlipX, !startOriginal);
    EXPECT_EQ(c.flipX, !c.originalFlipX);
    EXPECT_EQ(editor->ghostChar->flipX, c.flipX);
    clickBox(*editor->playableCheckBox);  // as the opponent the shown flip is the flag itself
    EXPECT_EQ(c.flipX, c.originalFlipX);

    // "No Antialiasing": off while ticked; back to the game's setting when unticked.
    struct Case {
        bool global;
        bool smoothAfterUntick;
    };
    for (Case k : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(k.global ? "smoothing on in the settings" : "smoothing off in the settings");
        // Set before the clicks, because unticking the box takes its result from this setting,
        // while ticking it turns smoothing off in both cases.
        ClientPrefs::globalAntialiasing = k.global;
        clickBox(*editor->noAntialiasingCheckBox);
        EXPECT_TRUE(editor->noAntialiasingCheckBox->checked);
        EXPECT_TRUE(c.noAntialiasing);
        EXPECT_FALSE(c.antialiasing);
        EXPECT_FALSE(editor->ghostChar->antialiasing);
        clickBox(*editor->noAntialiasingCheckBox);
        EXPECT_FALSE(c.noAntialiasing);
        EXPECT_EQ(c.antialiasing, k.smoothAfterUntick);
        EXPECT_EQ(editor->ghostChar->antialiasing, c.antialiasing);
    }
    // The setting is static and shared with the other tests of the process, so it is put back.
    ClientPrefs::globalAntialiasing = true;
}

TEST_F(CharacterListTest, GetIconColorTakesTheIconsMainColourIntoTheBar) {
    // The icon typed in the field is one colour (0x123456) but for a white patch.
    editor->healthIconInputText->set_text("solid");
    // Carries the typed name to the icon. The click on the button then samples this icon's
    // picture.
    editor->getEvent(px::PxUIInputText::CHANGE_EVENT, editor->healthIconInputText.get(), rt::Value("solid"), nullptr);
    ASSERT_EQ(editor->leHealthIcon->getCharacter(), "solid");
    const px::PxUIInputText& image = *editor->imageInputText;
    // The button's corner lies 210 right and 27 below the image field's; the further 10 and 8 land
    // inside it.
    clickAt(image.x + 210 + 10, image.y + 27 + 8);  // "Get Icon Color", under "Reload Image"
    EXPECT_DOUBLE_EQ(editor->healthColorStepperR->get_value(), 0x12);
    EXPECT_DOUBLE_EQ(editor->healthColorStepperG->get_value(), 0x34);
    EXPECT_DOUBLE_EQ(editor->healthColorStepperB->get_value(), 0x56);
    EXPECT_EQ(editor->char_->healthColorArray, (std::vector<int32_t>{0x12, 0x34, 0x56}));
    // The bar gets the three steppers' values packed together, with full opacity in the top byte.
    EXPECT_EQ(editor->healthBarBG->color, int32_t(0xFF123456));
}

TEST_F(CharacterListTest, AThousandAnimationsAreListedOpenedScrolledAndChosen) {
    // A character file of 1,000 animations: its list's panel is 20,000 pixels tall.
    rt::Value file = rt::Json::parse(rt::Files::readText((repositoryRoot() / "assets/characters/dad.json").string()));
    auto animations = rt::newArray();
    for (int i = 0; i < 1000; ++i)
        animations->push(rt::Json::parse("{\"anim\": \"pose" + std::to_string(i) +
                                         "\", \"name\": \"DAD idle\", \"fps\": 24, \"loop\": false, "
                                         "\"indices\": [], \"offsets\": [" +
                                         std::to_string(i) + ", 0]}"));
    // Puts the thousand entries in place of dad's own and keeps all other fields, so the file
    // remains a valid character.
    file.record()->set("animations", rt::Value(animations));
    write("mods/characters/many.json", rt::Json::stringify(file, "\t"));
    // Replaces the editor opened by SetUp. The file has to be written by now, as opening the state
    // loads it.
    editor = rt::make<CharacterEditorState>("many", false);
    open(editor);
    px::PxUIDropDownMenuCustom& list = *editor->animationDropDown;
    ASSERT_EQ(list.list.size(), 1000u);
    // The ghost's list has one entry more than there are animations.
    EXPECT_EQ(editor->ghostDropDown->list.size(), 1001u);
    EXPECT_EQ(list.dropPanel->get_height(), 20000);

    // On the Animations tab the list opens with a click, the wheel scrolls it, a row is chosen.
    editor->UI_characterbox->set_selected_tab_id("Animations");
    step();
    clickAt(list.x + 30, list.y + 10);
    ASSERT_TRUE(list.dropPanel->visible);
    // Draws with the panel open, so the long list goes through the renderer too, both before and
    // after scrolling.
    px::PxG::game->draw();
    for (int i = 0; i < 3; ++i) {
        app::MouseEvent wheel(app::MouseEvent::MOUSE_WHEEL);
        wheel.delta = -1;
        px::PxG::game->host()->events().dispatchEvent(wheel);
        step();
    }
    EXPECT_EQ(list.currentScroll, 3);
    px::PxG::game->draw();
    // Rows are 20 pixels tall (20,000 for 1,000), so 10 pixels down is the middle of the top
    // visible row. After three notches of the wheel that row is number 3, "pose3".
    clickAt(list.x + 30, list.dropPanel->y + 10);
    EXPECT_FALSE(list.dropPanel->visible);
    EXPECT_EQ(list.get_selectedLabel(), "pose3");
    EXPECT_EQ(editor->animationInputText->get_text(), "pose3");
}

}  // namespace
}  // namespace game::testing
