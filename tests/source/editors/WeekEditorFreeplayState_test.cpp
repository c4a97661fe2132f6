// The week editor's free-play page on the game's art: the selection's wrap and what it loads into
// the widgets, colours through the steppers and the clipboard, the icon input, the free-play flag,
// the keys, and a week loaded from this page.
#include "source/editors/WeekEditorFreeplayState.h"

#include "px/ui/PxUIConfirm.h"
#include "runtime/Json.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/WeekEditorState.h"
#include "tests/source/editors/MenuEditors_support.h"

namespace game::testing {
namespace {

class WeekEditorFreeplayStateTest : public MenuEditorsTest {
protected:
    WeekEditorFreeplayState* openPage(const char* weekJson) {
        page = rt::make<WeekEditorFreeplayState>(rt::Json::parse(weekJson));
        return openEditor(page);
    }
    std::string colorOf(int32_t song) const {
        return rt::Json::stringify(page->weekFile.record()->get("songs").array()->get(song).array()->get(2), "");
    }
    std::string steppers() const {
        return rt::formatNumber(page->bgColorStepperR->get_value()) + "," +
               rt::formatNumber(page->bgColorStepperG->get_value()) + "," +
               rt::formatNumber(page->bgColorStepperB->get_value());
    }
    rt::Ref<WeekEditorFreeplayState> page;
    static constexpr const char* kThreeSongs = R"({"songs": [["Tutorial", "gf", [146, 113, 253]],
        ["Bopeebo", "dad", [10.5, 20.4, 300]], ["Fresh", "bf"]], "hideFreeplay": true})";
};

TEST_F(WeekEditorFreeplayStateTest, SelectingASongLoadsItsIconAndColourAndWraps) {
    openPage(kThreeSongs);
    ASSERT_EQ(page->grpSongs->length, 3);
    ASSERT_EQ(page->iconArray.size(), 3u);
    EXPECT_TRUE(page->hideFreeplayCheckbox->checked);
    EXPECT_EQ(page->iconInputText->get_text(), "gf");
    EXPECT_EQ(steppers(), "146,113,253");
    EXPECT_EQ(page->bg->color, int32_t(0xFF9271FD));

    struct Case {
        int32_t key;
        int32_t selected;
        const char* icon;
        const char* color;  // the steppers, and what the song's colour becomes
    };
    const Case cases[] = {
        {UP, 2, "bf", "0,0,0"},       // up from the first: the last; no colour reads as 0
        {UP, 1, "dad", "11,20,255"},  // halves round up; the steppers keep within 0..255
        {DOWN, 2, "bf", "0,0,0"},
        {DOWN, 0, "gf", "146,113,253"},  // down from the last: the first
    };
    for (const Case& c : cases) {
        clearSounds();
        press(c.key);
        EXPECT_EQ(page->curSelected, c.selected);
        EXPECT_EQ(soundsPlaying("scrollMenu"), 1);
        EXPECT_EQ(page->iconInputText->get_text(), c.icon);
        EXPECT_EQ(steppers(), c.color);
        EXPECT_EQ(colorOf(c.selected), "[" + std::string(c.color) + "]");
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(page->grpSongs->member(k)->targetY, k - c.selected);
            EXPECT_DOUBLE_EQ(page->grpSongs->member(k)->alpha, k == c.selected ? 1 : 0.6);
            EXPECT_DOUBLE_EQ(page->iconArray[size_t(k)]->alpha, k == c.selected ? 1 : 0.6);
        }
    }
}

TEST_F(WeekEditorFreeplayStateTest, OneSongStaysSelectedAndNoSongsStillOpens) {
    openPage(R"({"songs": [["Solo", "pico", [1, 2, 3]]]})");
    for (int32_t key : {UP, DOWN}) {
        clearSounds();
        press(key);
        EXPECT_EQ(page->curSelected, 0);
        EXPECT_EQ(soundsPlaying("scrollMenu"), 1);
    }
    openPage(R"({"songs": []})");
    press(DOWN);
    page->pasteColor();
    typeInto(*page, *page->iconInputText, "face");
    EXPECT_EQ(page->grpSongs->length, 0);
}

TEST_F(WeekEditorFreeplayStateTest, ColoursGoThroughTheClipboardAsText) {
    openPage(kThreeSongs);
    page->copyColor();
    EXPECT_EQ(clipboard.text, "146,113,253");

    struct Case {
        const char* pasted;
        const char* color;  // the selected song's colour afterwards
    };
    const Case cases[] = {
        {" 12,34,56 ", "12,34,56"},
        {"300,-20,7,99", "255,20,7"},  // above 255 is 255, negatives lose their sign, a fourth is ignored
        {"12,34", "255,20,7"},         // fewer than three numbers change nothing
        {"x,12,34,56", "12,34,56"},    // a part without a number is skipped
        {"", "12,34,56"},
        {"1 , 2 ,3", "1,2,3"},
    };
    for (const Case& c : cases) {
        clipboard.text = c.pasted;
        page->pasteColor();
        EXPECT_EQ(steppers(), c.color) << c.pasted;
        EXPECT_EQ(colorOf(0), "[" + std::string(c.color) + "]") << c.pasted;
    }
    page->copyColor();
    EXPECT_EQ(clipboard.text, "1,2,3");
    EXPECT_EQ(page->bg->color, int32_t(0xFF010203));

    // A stepper change writes the colour and tints the backdrop.
    page->bgColorStepperG->set_value(200);
    page->getEvent(px::PxUINumericStepper::CHANGE_EVENT, page->bgColorStepperG.get(), rt::Value(200), nullptr);
    EXPECT_EQ(colorOf(0), "[1,200,3]");
    EXPECT_EQ(page->bg->color, int32_t(0xFF01C803));
}

TEST_F(WeekEditorFreeplayStateTest, TheIconInputAndTheFlagWriteTheRecord) {
    openPage(kThreeSongs);
    press(DOWN);
    typeInto(*page, *page->iconInputText, " pico ");
    const rt::Array& song = *page->weekFile.record()->get("songs").array()->get(1).array();
    EXPECT_EQ(song.get(1).asString(), " pico ") << "stored as typed";
    EXPECT_EQ(page->iconArray[1]->getCharacter(), " pico ");
    typeInto(*page, *page->iconInputText, "bf");
    EXPECT_EQ(page->iconArray[1]->getCharacter(), "bf");

    click(*page->hideFreeplayCheckbox);
    EXPECT_FALSE(page->weekFile.record()->get("hideFreeplay").asBool());

    // While the icon input has the focus the keys rest; Enter gives the focus back.
    page->iconInputText->set_hasFocus(true);
    press(DOWN);
    press(ESCAPE);
    EXPECT_EQ(page->curSelected, 1);
    EXPECT_EQ(px::PxG::get_state(), page.get());
    press(ENTER);
    EXPECT_FALSE(page->iconInputText->get_hasFocus());
    // The edits above are not saved: Escape asks first, and Yes leaves them behind.
    press(ESCAPE);
    auto* question = dynamic_cast<px::PxUIConfirm*>(page->subState.get());
    ASSERT_NE(question, nullptr);
    press(LEFT);
    EXPECT_EQ(question->selected, px::PxUIConfirm::YES);
    press(ENTER);
    EXPECT_TRUE(stepUntilState<MasterEditorMenu>(120));
}

TEST_F(WeekEditorFreeplayStateTest, AWeekLoadedHereReopensThisPageWithoutTransitions) {
    openPage(kThreeSongs);
    press(DOWN);
    dialogs.script().chosen(writeFile("week7.json", R"({"weekCharacters": [], "weekName": "Seven",
        "songs": [["Ugh", "tankman", [50, 60, 70]], ["Guns", "tankman", [1, 1, 1]]]})"));
    WeekEditorState::loadWeek();
    EXPECT_EQ(WeekEditorState::weekFileName, "week7");
    for (int i = 0; i < 5 && px::PxG::get_state() == page.get(); ++i) step();
    auto* reopened = state<WeekEditorFreeplayState>();
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened, page.get());
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
    EXPECT_EQ(reopened->curSelected, 0);
    EXPECT_EQ(reopened->iconInputText->get_text(), "tankman");
    EXPECT_FALSE(reopened->subState) << "no fade-in";

    // "Save Week" here saves this page's record under the loaded name.
    const std::string path = (scratch / "out.json").string();
    dialogs.script().chosen(path);
    WeekEditorState::saveWeek(reopened->weekFile);
    EXPECT_EQ(dialogs.last().proposedName, "week7.json");
    EXPECT_EQ(rt::Json::stringify(rt::Json::parse(readFile(path)), ""),
              R"({"weekCharacters":[],"weekName":"Seven","songs":[["Ugh","tankman",[50,60,70]],)"
              R"(["Guns","tankman",[1,1,1]]]})");
}

}  // namespace
}  // namespace game::testing
