// Input texts under scripted keys, typed text and mouse: a click gives the focus, each keystroke
// that changes the text sends one event, Enter and Escape change neither text nor focus, code
// writes send nothing, the clipboard keys, held-key repeat, the caret placed by the mouse, the
// sideways scroll of a long text, input-method compositions, and the focus passing between fields.
#include "px/ui/PxUIInputText.h"

#include "UIGame.h"
#include "platform/os/Os.h"
#include "platform/text/TextField.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/ui/PxUI.h"

using px::PxUIInputText;

namespace {

// Each test starts with one empty, unfocused field in a running game and drives it through the
// base's scripted input; `ui` records the events that reach it.
class InputTextTest : public uitest::UIGameTest {
protected:
    rt::Ref<PxUIInputText> field;

    void SetUp() override {
        UIGameTest::SetUp();
        field = rt::make<PxUIInputText>(100, 100, 150, std::string(""), 8);
        ui->add(field.get());
        g.step();
    }
    // The focus is read through statics, not through the field, so it is given up while the game
    // is still up, before the base takes it down.
    void TearDown() override {
        field->set_hasFocus(false);
        UIGameTest::TearDown();
    }
    // Lands 10 pixels right of and 5 below the field's corner at (100, 100).
    void clickField() { click(110, 105); }
    // Returns the text carried by each recorded event, oldest first, checking id and sender on the
    // way. Nothing is cleared here, so the list reaches back to the start of the test or the last
    // `events.clear()`.
    std::vector<std::string> eventTexts() const {
        std::vector<std::string> out;
        for (const auto& e : ui->events) {
            EXPECT_EQ(e.id, "change_input_text");
            EXPECT_EQ(e.sender, field.get());
            out.push_back(e.data.toString());
        }
        return out;
    }
    // The window x of the caret boundary before code point `index`.
    int boundaryX(int index) {
        // Caret bounds are relative to the text field, so the display's own x is added; the 0.5
        // turns the cast's truncation into rounding to the nearest pixel.
        return int(field->textDisplay->x + field->textDisplay->textField->getCaretBounds(index)->x + 0.5);
    }
};

TEST_F(InputTextTest, AClickFocusesAndEachKeystrokeSendsOneEvent) {
    EXPECT_FALSE(field->get_hasFocus());
    type("x");  // no focus yet: ignored
    EXPECT_EQ(field->get_text(), "");

    clickField();
    ASSERT_TRUE(field->get_hasFocus());
    EXPECT_EQ(px::PxUI::currentFocus(), field.get());
    EXPECT_EQ(PxUIInputText::typing(), field.get());

    type("a");
    type("\xc3\xa9");  // é, two bytes, one code point
    type("b");
    // Three code points typed, though they take four bytes: the caret counts code points.
    EXPECT_EQ(field->get_caretIndex(), 3);
    // Backspace leaves "aé" with the caret at 2, two steps left bring it to 0, and Delete then
    // takes the "a", so "é" remains.
    tap(SDLK_BACKSPACE);
    tap(SDLK_LEFT);
    tap(SDLK_LEFT);
    tap(SDLK_DELETE);
    tap(SDLK_HOME);       // moves only
    tap(SDLK_BACKSPACE);  // at the start: nothing to delete, no event
    EXPECT_EQ(field->get_text(), "\xc3\xa9");
    // Five events for the three letters, the Backspace and the Delete; the caret moves and the
    // empty Backspace add none. The third literal is split before "b" because a hex escape would
    // take that letter as one more digit.
    EXPECT_EQ(eventTexts(), (std::vector<std::string>{"a", "a\xc3\xa9",
                                                      "a\xc3\xa9"
                                                      "b",
                                                      "a\xc3\xa9", "\xc3\xa9"}));
}

TEST_F(InputTextTest, EnterAndEscapeChangeNeitherTextNorFocus) {
    clickField();
    type("ab");
    // Typing "ab" has sent its own events; dropping them lets the last check count only the three
    // keys below.
    ui->events.clear();
    for (SDL_Keycode k : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE}) {
        SCOPED_TRACE(k);
        tap(k);
        EXPECT_EQ(field->get_text(), "ab");
        EXPECT_EQ(field->get_caretIndex(), 2);
        EXPECT_TRUE(field->get_hasFocus());
        EXPECT_EQ(px::PxUI::currentFocus(), field.get());
    }
    EXPECT_TRUE(ui->events.empty());
}

TEST_F(InputTextTest, CodeWritesSendNothingAndClampTheCaret) {
    field->set_text("hello");
    field->set_caretIndex(4);
    field->set_hasFocus(true);
    // The caret stood at 4, beyond the new two-letter text, so it is pulled back to 2.
    field->set_text("hi");
    EXPECT_EQ(field->get_caretIndex(), 2);
    // The setter returns the position after clamping, not the one asked for.
    EXPECT_EQ(field->set_caretIndex(-4), 0);
    EXPECT_EQ(field->set_caretIndex(40), 2);
    // One frame passes with the focus held and another after it is gone, so an event sent late,
    // during an update, would be caught too.
    g.step();
    field->set_hasFocus(false);
    EXPECT_EQ(px::PxUI::currentFocus(), nullptr);
    EXPECT_EQ(PxUIInputText::typing(), nullptr);
    g.step();
    EXPECT_TRUE(ui->events.empty());
}

TEST_F(InputTextTest, ClipboardKeysCopyCutAndPasteOneLine) {
    // The clipboard is shared with the rest of the system, so its text is kept here and put back
    // by the last line.
    std::string before = os::getClipboardText();
    field->set_text("one two");
    field->set_hasFocus(true);
    tap(SDLK_a, KMOD_LCTRL);
    tap(SDLK_c, KMOD_LCTRL);
    EXPECT_EQ(os::getClipboardText(), "one two");
    // Selecting all and copying leave the text alone, so no event yet; the cut is the first
    // change.
    EXPECT_TRUE(ui->events.empty());
    tap(SDLK_x, KMOD_LCTRL);
    EXPECT_EQ(field->get_text(), "");
    // One bare line feed and one carriage return pair: both are dropped on pasting, leaving 6 + 6
    // = 12 characters and the caret at 12.
    ASSERT_TRUE(os::setClipboardText("line 1\nline 2\r\n"));
    tap(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->get_text(), "line 1line 2");
    EXPECT_EQ(field->get_caretIndex(), 12);
    EXPECT_EQ(eventTexts(), (std::vector<std::string>{"", "line 1line 2"}));
    os::setClipboardText(before);
}

TEST_F(InputTextTest, AHeldKeyRepeats) {
    field->set_text("abcde");
    field->set_caretIndex(5);
    field->set_hasFocus(true);
    // One press and three repeats, each given its own frame, delete four letters: "abcde" becomes
    // "a", with one event for each deletion.
    keyEvent(true, SDLK_BACKSPACE);
    g.step();
    for (int i = 0; i < 3; ++i) {
        keyEvent(true, SDLK_BACKSPACE, 0, true);
        g.step();
    }
    keyEvent(false, SDLK_BACKSPACE);
    g.step();
    EXPECT_EQ(field->get_text(), "a");
    EXPECT_EQ(ui->events.size(), 4u);
}

TEST_F(InputTextTest, TheMousePlacesTheCaretAndDragsASelection) {
    field->set_text("abcdef");
    g.step();
    // One pixel right of boundary 3 and, below, one pixel left of boundary 1: the caret goes to
    // the nearest boundary from either side.
    click(boundaryX(3) + 1, 105);
    EXPECT_TRUE(field->get_hasFocus());
    EXPECT_EQ(field->get_caretIndex(), 3);
    click(boundaryX(1) - 1, 105);
    EXPECT_EQ(field->get_caretIndex(), 1);
    // Dragging from boundary 1 to 4 selects "bcd", which the typed "Z" then replaces as a whole.
    drag({{boundaryX(1), 105}, {boundaryX(4), 105}});
    EXPECT_EQ(field->model().selectionStart(), 1);
    EXPECT_EQ(field->model().selectionEnd(), 4);
    EXPECT_TRUE(field->selectionBox->visible);
    type("Z");
    EXPECT_EQ(field->get_text(), "aZef");

    click(600, 400);  // outside: the focus goes
    EXPECT_FALSE(field->get_hasFocus());
    EXPECT_EQ(px::PxUI::currentFocus(), nullptr);
}

TEST_F(InputTextTest, ALongTextScrollsSoTheCaretStaysInTheBox) {
    clickField();
    for (int i = 0; i < 40; ++i) type("w");
    // The caret must lie in the half-open range from left to right: at the right edge itself it
    // would already be outside the box.
    const double left = field->background->x, right = left + field->boxWidth();
    EXPECT_GT(field->scrollX(), 0);
    EXPECT_GE(field->caret->x, left);
    EXPECT_LT(field->caret->x, right);
    // Fatal on failure, since the next line reads through the clip rectangle.
    ASSERT_TRUE(field->textDisplay->clipRect);
    EXPECT_LE(field->textDisplay->clipRect->width, field->boxWidth());
    // With the caret back at index 0, the text has to scroll fully back for it to show.
    tap(SDLK_HOME);
    EXPECT_EQ(field->scrollX(), 0);
    EXPECT_GE(field->caret->x, left);
    field->set_text("short");
    EXPECT_EQ(field->scrollX(), 0);
}

TEST_F(InputTextTest, ACompositionShowsWithoutChangingTheTextUntilCommitted) {
    field->set_text("ab");
    field->set_hasFocus(true);
    field->set_caretIndex(1);
    // One code point of three bytes, composed at caret 1: the display shows it between "a" and "b"
    // while the field's text stays "ab".
    compose("\xe3\x81\x8b");
    EXPECT_EQ(field->get_text(), "ab");
    EXPECT_EQ(field->composition, "\xe3\x81\x8b");
    EXPECT_EQ(field->textDisplay->get_text(),
              "a\xe3\x81\x8b"
              "b");
    tap(SDLK_BACKSPACE);  // the input method's key
    EXPECT_EQ(field->get_text(), "ab");
    EXPECT_TRUE(ui->events.empty());
    // The committed text takes the composition's place: it enters the text once, the composition
    // empties, the caret moves from 1 to 2, and only now is an event sent.
    type("\xe3\x81\x8b");
    EXPECT_EQ(field->get_text(),
              "a\xe3\x81\x8b"
              "b");
    EXPECT_EQ(field->composition, "");
    EXPECT_EQ(field->get_caretIndex(), 2);
    EXPECT_EQ(eventTexts(), (std::vector<std::string>{"a\xe3\x81\x8b"
                                                      "b"}));
}

TEST_F(InputTextTest, TheFocusPassesFromFieldToFieldInOneClick) {
    auto other = rt::make<PxUIInputText>(100, 200, 150, std::string("second"), 8);
    ui->add(other.get());
    g.step();
    clickField();
    EXPECT_TRUE(field->get_hasFocus());
    click(110, 205);
    EXPECT_FALSE(field->get_hasFocus());
    EXPECT_TRUE(other->get_hasFocus());
    EXPECT_EQ(px::PxUI::currentFocus(), other.get());
    // The expected caret comes from the text field's own hit test at the same point, made local:
    // the display's x is subtracted, and 5 is 205 less the field's top of 200.
    EXPECT_EQ(other->get_caretIndex(),
              other->textDisplay->textField->getCaretIndexAtPoint(110 - other->textDisplay->x, 5));
    // The click may have left the caret inside the word; End makes sure the "!" is appended.
    tap(SDLK_END);
    type("!");
    EXPECT_EQ(other->get_text(), "second!");
    EXPECT_EQ(field->get_text(), "");
    // `TearDown` drops the focus of `field` only, so this second field gives up its own before its
    // reference goes.
    other->set_hasFocus(false);
}

// The volume and mute keys are text while a field has the focus, on any screen: "-" does not lower
// the volume and "0" does not mute; without the focus they are the volume's again.
TEST_F(InputTextTest, TheVolumeAndMuteKeysTypeWhileAFieldHasTheFocus) {
    px::SoundFrontEnd* sound = px::SoundFrontEnd::get();
    ASSERT_NE(sound, nullptr);
    // A known starting point, away from silence and unmuted, so that a lowered, raised or muted
    // sound would show after any key.
    sound->set_volume(0.5);
    sound->muted = false;
    struct Key {
        SDL_Keycode sym;
        const char* text;
    };
    // The main row and the keypad both have such keys, and each must type its sign.
    const Key keys[] = {{SDLK_MINUS, "-"},    {SDLK_0, "0"},    {SDLK_EQUALS, "="},
                        {SDLK_KP_MINUS, "-"}, {SDLK_KP_0, "0"}, {SDLK_KP_PLUS, "+"}};
    clickField();
    std::string typed;
    for (const Key& k : keys) {
        SCOPED_TRACE(k.text);
        // Each keystroke is played as a key press and as typed text, since the volume keys and the
        // field could each react to it.
        keyEvent(true, k.sym);
        type(k.text);
        keyEvent(false, k.sym);
        g.step();
        typed += k.text;
        EXPECT_EQ(field->get_text(), typed);
        EXPECT_DOUBLE_EQ(sound->volume, 0.5);
        EXPECT_FALSE(sound->muted);
    }
    click(600, 400);  // the focus goes
    ASSERT_FALSE(field->get_hasFocus());
    // The same key now lowers the volume by a tenth, from 0.5 to 0.4; the comparison allows for
    // binary rounding.
    tap(SDLK_MINUS);
    EXPECT_NEAR(sound->volume, 0.4, 1e-9);
    tap(SDLK_0);
    EXPECT_TRUE(sound->muted);
    EXPECT_EQ(field->get_text(), typed);
}

}  // namespace
