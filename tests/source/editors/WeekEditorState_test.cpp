// The week editor's story-mode page on the game's art: the songs text split into song records,
// the week characters rewrite, the check boxes, the preview's refreshes, the typing guard and
// Escape, loading (required keys, rejected files leaving everything as it was) and saving.
#include "source/editors/WeekEditorState.h"

#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/menus/TitleState.h"
#include "source/data/WeekData.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/WeekEditorFreeplayState.h"
#include "tests/source/editors/MenuEditors_support.h"

namespace game::testing {
namespace {

using WeekEditorStateTest = MenuEditorsTest;

// [name, icon, colour] of each song, as compact JSON.
std::string songsOf(const rt::Value& week) {
    // The week must hold an object, since its record is dereferenced without a check. The empty
    // indent keeps the list on one line, so it can be compared with the raw strings in the tests.
    return rt::Json::stringify(week.record()->get("songs"), "");
}

// Calls the static setSongNames without opening an editor and reads the result back through the
// same value. Songs are matched by position, not by name: in the "b2, a2" row, b2 takes over a's
// "pico" and a2 takes over b's "gf", while c is dropped.
TEST_F(WeekEditorStateTest, TheSongsTextBecomesSongRecords) {
    struct Case {
        const char* before;  // the record's songs
        const char* text;    // the songs input
        const char* after;
    };
    const Case cases[] = {
        // Names lose their blanks; existing songs keep icon and colour, new ones get the defaults.
        {R"([["a","pico",[1,2,3]]])", "  one ,  two,three  ",
         R"([["one","pico",[1,2,3]],["two","dad",[146,113,253]],["three","dad",[146,113,253]]])"},
        // An empty text leaves one song with an empty name.
        {R"([["a","pico",[1,2,3]],["b","gf",[4,5,6]]])", "", R"([["","pico",[1,2,3]]])"},
        // Two commas in a row make a song with an empty name between them.
        {R"([])", "x,,y", R"([["x","dad",[146,113,253]],["","dad",[146,113,253]],["y","dad",[146,113,253]]])"},
        // Fewer names drop songs from the end; the rest keep icons and colours under new names.
        {R"([["a","pico",[1,2,3]],["b","gf",[4,5,6]],["c","mom",[7,8,9]]])", "b2, a2",
         R"([["b2","pico",[1,2,3]],["a2","gf",[4,5,6]]])"},
        // A song without an icon (or with a null one) gets the default icon and colour.
        {R"([["a"],["b",null,[4,5,6]]])", "a,b", R"([["a","dad",[146,113,253]],["b","dad",[146,113,253]]])"},
        // A week without a songs list gets one; an entry that is not a list is replaced.
        {R"(null)", "solo", R"([["solo","dad",[146,113,253]]])"},
        {R"(["loose"])", "fixed", R"([["fixed","dad",[146,113,253]]])"},
    };
    for (const Case& c : cases) {
        // Each fragment is wrapped into a week object, so the null row becomes {"songs": null}:
        // the key is there but holds no list.
        rt::Value week = rt::Json::parse(std::string(R"({"songs": )") + c.before + "}");
        WeekEditorState::setSongNames(week, c.text);
        EXPECT_EQ(songsOf(week), c.after) << c.text;
    }
}

// Inputs write to the record when their change event arrives, and the preview is refreshed in the
// same call, so no step is needed between typeInto and the checks.
TEST_F(WeekEditorStateTest, SongsAndCharactersFromTheInputsReachTheRecordAndThePreview) {
    WeekEditorState* editor = openEditor(rt::make<WeekEditorState>());
    // The input joins the names with ", ", while the track list shows them in capitals with a line
    // break after each, the last one included.
    EXPECT_EQ(editor->songsInputText->get_text(), "Zororev, Dudod, Ded Odadoz");
    EXPECT_EQ(editor->txtTracklist->get_text(), "ZOROREV\nDUDOD\nDED ODADOZ\n");

    typeInto(*editor, *editor->songsInputText, " tutorial , Bopeebo ");
    // The record gets trimmed names. Three songs became two, so the list was cut to the number of
    // names typed.
    EXPECT_EQ(songsOf(editor->weekFile), R"([["tutorial","dad",[146,113,253]],["Bopeebo","dad",[146,113,253]]])");
    EXPECT_EQ(editor->txtTracklist->get_text(), "TUTORIAL\nBOPEEBO\n");
    EXPECT_EQ(editor->songsInputText->get_text(), " tutorial , Bopeebo ") << "the input keeps what was typed";
    // The track list's middle stays at 0.15 of the screen's width.
    EXPECT_NEAR(editor->txtTracklist->x + editor->txtTracklist->get_width() / 2, px::PxG::width * 0.15, 1);

    // Changing only the girlfriend input rewrites all three entries from the three inputs.
    editor->opponentInputText->set_text(" pico ");  // set from code: no event, no write yet
    // The opponent's new text has not reached the record yet: set_text alone sends no change
    // event, which is what separates it from typeInto.
    EXPECT_EQ(rt::Json::stringify(editor->weekFile.record()->get("weekCharacters"), ""), R"(["dad","bf","gf"])");
    typeInto(*editor, *editor->girlfriendInputText, "");
    // The girlfriend's event also picks up the waiting " pico ", trimmed. The order is opponent,
    // boyfriend, girlfriend, and the empty name stays as an entry so that the other places do not
    // shift.
    EXPECT_EQ(rt::Json::stringify(editor->weekFile.record()->get("weekCharacters"), ""), R"(["pico","bf",""])");
    EXPECT_EQ(editor->grpWeekCharacters->member(0)->character.value_or("?"), "pico");
    EXPECT_FALSE(editor->grpWeekCharacters->member(2)->visible) << "an empty name hides that place";
    EXPECT_TRUE(editor->grpWeekCharacters->member(1)->visible);

    // The title follows the display name, its right edge 10 pixels from the screen's.
    typeInto(*editor, *editor->displayNameInputText, "  a much longer story name  ");
    EXPECT_EQ(editor->weekFile.record()->get("storyName").asString(), "a much longer story name");
    EXPECT_EQ(editor->txtWeekTitle->get_text(), "A MUCH LONGER STORY NAME");
    // The title is placed by its width, so a longer name has to move x to the left for the right
    // edge to stay put.
    EXPECT_NEAR(editor->txtWeekTitle->x + editor->txtWeekTitle->get_width(), px::PxG::width - 10, 0.01);

    // The plain text fields are stored trimmed.
    struct Field {
        px::PxUIInputText* input;
        const char* key;
    };
    // The background comes last but is a plain field like the others; after the loop it holds
    // "Easy, Hard", which the picture check below relies on.
    const Field fields[] = {{editor->weekNameInputText.get(), "weekName"},
                            {editor->weekBeforeInputText.get(), "weekBefore"},
                            {editor->difficultiesInputText.get(), "difficulties"},
                            {editor->backgroundInputText.get(), "weekBackground"}};
    for (const Field& f : fields) {
        // Blanks go from the ends and stay inside: "  Easy, Hard " becomes "Easy, Hard". The
        // difficulties are therefore stored as one string and not split here.
        typeInto(*editor, *f.input, "  Easy, Hard ");
        EXPECT_EQ(editor->weekFile.record()->get(f.key).asString(), "Easy, Hard") << f.key;
    }
    EXPECT_FALSE(editor->bgSprite->visible) << "no picture of that name";
    // A name with a picture brings the sprite back, so hiding it is undone by the next good name.
    // It also makes the sprite visible before the last case, which would otherwise pass without
    // any change.
    typeInto(*editor, *editor->backgroundInputText, "stage");
    EXPECT_TRUE(editor->bgSprite->visible);
    typeInto(*editor, *editor->backgroundInputText, "x/../../../../../../etc/stage");
    EXPECT_FALSE(editor->bgSprite->visible) << "a name that leaves the asset folders counts as missing";
}

// The locked box is the reverse of the stored flag: ticked means startUnlocked is false. The lock
// picture and the opacity of the hidden-until-unlocked box follow it, 1 while locked and 0.4 while
// unlocked.
TEST_F(WeekEditorStateTest, CheckBoxesStoreTheFlagsAndTheLockFollows) {
    WeekEditorState* editor = openEditor(rt::make<WeekEditorState>());
    // The reference stays usable because the boxes write into this same record. Loading a week
    // puts another record in its place, so a reference like this must not be kept across a load.
    rt::Record& week = *editor->weekFile.record();
    EXPECT_FALSE(editor->lock->visible);
    EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 0.4);

    click(*editor->lockedCheckbox);
    EXPECT_FALSE(week.get("startUnlocked").asBool());
    EXPECT_TRUE(editor->lock->visible);
    EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 1);
    click(*editor->lockedCheckbox);
    EXPECT_TRUE(week.get("startUnlocked").asBool());
    EXPECT_FALSE(editor->lock->visible);
    EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 0.4);

    // The week is unlocked again here, so the box is at 0.4. The fading is a hint and does not
    // block the click.
    click(*editor->hiddenUntilUnlockCheckbox);  // faded, still stores
    EXPECT_TRUE(week.get("hiddenUntilUnlocked").asBool());
    click(*editor->hideCheckbox);
    EXPECT_TRUE(week.get("hideStoryMode").asBool());

    // The lock stands 10 pixels right of the week picture, at its height.
    step(30);
    // The lock was hidden again by the second click, yet its place is still kept up to date.
    // Comparing with the picture's current position and width leaves the test independent of where
    // the picture stands.
    EXPECT_DOUBLE_EQ(editor->lock->x, editor->weekThing->x + editor->weekThing->get_width() + 10);
    EXPECT_DOUBLE_EQ(editor->lock->y, editor->weekThing->y);
    EXPECT_DOUBLE_EQ(editor->missingFileText->y, editor->weekThing->y + 36);
}

TEST_F(WeekEditorStateTest, TheWeekFileNameChoosesTheTitlePictureOrTheMissingNotice) {
    WeekEditorState* editor = openEditor(rt::make<WeekEditorState>());
    EXPECT_TRUE(editor->weekThing->visible) << "week1 has a picture";
    EXPECT_FALSE(editor->missingFileText->visible);

    struct Case {
        const char* typed;
        bool found;
        const char* notice;
    };
    // The first name is found because its blanks are trimmed before the lookup. Its notice is left
    // empty as it is not compared. An empty name is still looked up, which gives the path ending
    // in "/.png".
    const Case cases[] = {
        {" tutorial ", true, ""},
        {"nothing here", false, "MISSING FILE: images/storymenu/nothing here.png"},
        {"", false, "MISSING FILE: images/storymenu/.png"},
    };
    const rt::Value before = editor->weekFile;
    // The text is taken before typing because the copied value shares its record with the editor;
    // comparing the two values afterwards would compare the record with itself.
    const std::string recordText = rt::Json::stringify(before);
    for (const Case& c : cases) {
        typeInto(*editor, *editor->weekFileInputText, c.typed);
        EXPECT_EQ(WeekEditorState::weekFileName, rt::trim(c.typed));
        // Picture and notice exclude each other: exactly one of them shows for each typed name.
        EXPECT_EQ(editor->weekThing->visible, c.found) << c.typed;
        EXPECT_EQ(editor->missingFileText->visible, !c.found) << c.typed;
        if (!c.found) {
            EXPECT_EQ(editor->missingFileText->get_text(), c.notice);
        }
    }
    EXPECT_EQ(rt::Json::stringify(editor->weekFile), recordText) << "the name is not part of the record";
}

TEST_F(WeekEditorStateTest, TypingRestsEscapeAndTheVolumeKeysUntilEnter) {
    WeekEditorState* editor = openEditor(rt::make<WeekEditorState>());
    // PxG::sound is held as a more general type, so the cast is needed to reach the key lists. The
    // assertion stops the test before a null pointer is used.
    auto* sound = dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get());
    ASSERT_TRUE(sound);
    // The count is exact, so adding an input to this list or taking one out means changing the
    // number here.
    ASSERT_EQ(editor->blockPressWhileTypingOn.size(), 10u);

    editor->difficultiesInputText->set_hasFocus(true);
    press(ESCAPE);
    step();
    EXPECT_EQ(px::PxG::get_state(), editor);
    // The volume keys are rested by emptying their lists; the lists themselves still exist and can
    // be dereferenced.
    EXPECT_TRUE(sound->muteKeys->empty());
    EXPECT_TRUE(sound->volumeUpKeys->empty());

    press(ENTER);
    EXPECT_FALSE(editor->difficultiesInputText->get_hasFocus());
    step();
    // The keys come back from TitleState's lists, not from a copy made when the typing began.
    EXPECT_EQ(*sound->muteKeys, TitleState::muteKeys);
    EXPECT_EQ(*sound->volumeDownKeys, TitleState::volumeDownKeys);
    // Nothing was edited in this test, so Escape leads to the menu with no question to answer on
    // the way.
    press(ESCAPE);
    EXPECT_TRUE(stepUntilState<MasterEditorMenu>(120));
}

// The record travels through the constructor argument, while the file name travels in the static
// weekFileName. The pointer comparisons show that both pages work on one record and not on equal
// copies.
TEST_F(WeekEditorStateTest, TheFreeplayPageSharesTheRecordAndTheHubStartsAfresh) {
    WeekEditorState* editor = openEditor(rt::make<WeekEditorState>());
    typeInto(*editor, *editor->weekFileInputText, "myweek");
    typeInto(*editor, *editor->songsInputText, "only");
    // This value keeps the record reachable after another screen opens, so the test does not go
    // back to the editor pointer from then on.
    const rt::Value week = editor->weekFile;

    auto freeplay = rt::make<WeekEditorFreeplayState>(week);
    openEditor(freeplay);
    EXPECT_EQ(freeplay->weekFile.record(), week.record());
    auto back = rt::make<WeekEditorState>(freeplay->weekFile);
    openEditor(back);
    EXPECT_EQ(back->weekFile.record(), week.record());
    EXPECT_EQ(WeekEditorState::weekFileName, "myweek");
    EXPECT_EQ(back->weekFileInputText->get_text(), "myweek");
    EXPECT_EQ(back->songsInputText->get_text(), "only");

    // From the hub: a new default week under "week1", whatever came before.
    auto fresh = rt::make<WeekEditorState>();
    // The new editor is built but not opened, so the name is reset by the constructor without
    // arguments. The constructor that takes a week left "myweek" alone.
    EXPECT_EQ(WeekEditorState::weekFileName, "week1");
    EXPECT_NE(fresh->weekFile.record(), week.record());
}

// Loading has two stages: loadWeek reads the file, sets the name and parks the week in loadedWeek;
// the open page then takes it over in its next step and clears loadedWeek.
TEST_F(WeekEditorStateTest, AnAcceptedWeekReplacesTheRecordOnTheNextFrame) {
    WeekEditorState* editor = openEditor(rt::make<WeekEditorState>());
    const std::string path = writeFile("tutorial.json", R"({
        "songs": [["Tutorial", "gf", [165, 0, 77]]],
        "weekCharacters": ["", "bf", "gf"],
        "weekBackground": "stage", "storyName": "Learning Time", "weekName": "Tutorial",
        "weekBefore": "", "startUnlocked": false, "hiddenUntilUnlocked": true, "hideStoryMode": false,
        "hideFreeplay": false, "difficulties": null, "extra": {"kept": true}})");
    // Without this text the input would be empty from the start, as the default week has no
    // difficulties, and the check for the null field below would prove nothing.
    editor->difficultiesInputText->set_text("left over");

    rt::TraceCapture trace;
    // The answer has to be queued before loadWeek, because the scripted dialog answers during that
    // call.
    dialogs.script().chosen(path);
    WeekEditorState::loadWeek();
    ASSERT_EQ(dialogs.shownCount(), 1u);
    ASSERT_EQ(dialogs.last().filters.size(), 1u);
    EXPECT_EQ(dialogs.last().filters[0].description, "JSON");
    // The name loses its folder and ".json" and changes at once, one frame before the record does.
    EXPECT_EQ(WeekEditorState::weekFileName, "tutorial");
    EXPECT_FALSE(WeekEditorState::_file);
    ASSERT_FALSE(WeekEditorState::loadedWeek.isNull());
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find("Successfully loaded file: tutorial"), std::string::npos);

    step();
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
    EXPECT_EQ(editor->weekFile.record()->get("storyName").asString(), "Learning Time");
    EXPECT_TRUE(editor->weekFile.record()->has("extra")) << "taken over unchanged";
    EXPECT_EQ(editor->weekFileInputText->get_text(), "tutorial");
    EXPECT_EQ(editor->songsInputText->get_text(), "Tutorial");
    EXPECT_EQ(editor->difficultiesInputText->get_text(), "") << "a null difficulties field empties the input";
    // The file's startUnlocked is false, so the reversed box is ticked.
    EXPECT_TRUE(editor->lockedCheckbox->checked);
    EXPECT_TRUE(editor->lock->visible);
    EXPECT_TRUE(editor->hiddenUntilUnlockCheckbox->checked);
    EXPECT_FALSE(editor->grpWeekCharacters->member(0)->visible);

    // Saving now proposes the loaded file's name.
    WeekEditorState::saveWeek(editor->weekFile);
    // No answer was queued for this save, so the dialog stays open and holds its slot until
    // answerCancel.
    EXPECT_EQ(dialogs.last().proposedName, "tutorial.json");
    dialogs.answerCancel();
    EXPECT_FALSE(WeekEditorState::_file);
}

TEST_F(WeekEditorStateTest, ARejectedFileLeavesEverythingAsItWas) {
    WeekEditorState* editor = openEditor(rt::make<WeekEditorState>());
    // A name other than the default "week1" makes a rejected load that resets the name show up as
    // well.
    typeInto(*editor, *editor->weekFileInputText, "mine");
    const rt::Value week = editor->weekFile;
    const std::string before = rt::Json::stringify(week);

    struct Case {
        const char* file;
        const char* text;
    };
    // A week must be an object with weekCharacters and weekName, both present and not null. The
    // list row wraps an otherwise valid week, so it fails for its outer shape alone.
    const Case cases[] = {
        {"noname.json", R"({"weekCharacters": ["dad", "bf", "gf"]})"},
        {"nullname.json", R"({"weekCharacters": ["dad", "bf", "gf"], "weekName": null})"},
        {"nochars.json", R"({"weekName": "Week"})"},
        {"list.json", R"([{"weekCharacters": [], "weekName": "Week"}])"},
        {"null.json", "null"},
        {"number.json", "12"},
        {"broken.json", R"({"weekCharacters": ["dad", )"},
        {"empty.json", ""},
    };
    for (const Case& c : cases) {
        dialogs.script().chosen(writeFile(c.file, c.text));
        WeekEditorState::loadWeek();
        // An accepted week would replace the record in this step, so without it the record check
        // below would pass even for a file wrongly taken.
        step();
        EXPECT_TRUE(WeekEditorState::loadedWeek.isNull()) << c.file;
        EXPECT_FALSE(WeekEditorState::_file) << c.file;
        EXPECT_EQ(WeekEditorState::weekFileName, "mine") << c.file;
        EXPECT_EQ(editor->weekFile.record(), week.record()) << c.file;
        EXPECT_EQ(editor->weekFileInputText->get_text(), "mine") << c.file;
    }
    // A file that vanished before it was read.
    dialogs.script().chosen((scratch / "gone.json").string());
    WeekEditorState::loadWeek();
    step();
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
    // The text is compared as well as the record's identity, which also catches a change made
    // inside the same record.
    EXPECT_EQ(rt::Json::stringify(editor->weekFile), before);

    // Cancelled and failed dialogs only say so in the trace; a new load then works.
    rt::TraceCapture trace;
    // The answers are used in the order they are queued: the first load is cancelled and the
    // second fails, which fixes the order of the two trace lines.
    dialogs.script().cancelled().failed();
    WeekEditorState::loadWeek();
    WeekEditorState::loadWeek();
    ASSERT_EQ(trace.lines().size(), 2u);
    EXPECT_NE(trace.lines()[0].find("Cancelled file loading."), std::string::npos);
    EXPECT_NE(trace.lines()[1].find("Problem loading file"), std::string::npos);
    EXPECT_FALSE(WeekEditorState::_file);
    // An empty weekCharacters list is enough: the key has to be there, but its length is not
    // checked.
    dialogs.script().chosen(writeFile("ok.json", R"({"weekCharacters": [], "weekName": "W"})"));
    WeekEditorState::loadWeek();
    EXPECT_EQ(WeekEditorState::weekFileName, "ok");
}

// The saved text is compared character by character, so the order of the default record's fields,
// the tabs and the missing final line break are all part of the format being kept.
TEST_F(WeekEditorStateTest, SavingWritesTheRecordAsTabIndentedJson) {
    WeekEditorState* editor = openEditor(rt::make<WeekEditorState>());
    typeInto(*editor, *editor->songsInputText, "One, Two");
    typeInto(*editor, *editor->weekFileInputText, " saved ");
    click(*editor->lockedCheckbox);

    const std::string path = (scratch / "chosen.json").string();
    dialogs.script().chosen(path);
    WeekEditorState::saveWeek(editor->weekFile);
    ASSERT_EQ(dialogs.shownCount(), 1u);
    // The proposed name comes from the trimmed week file name, " saved " giving "saved.json". The
    // dialog's answer decides where the file goes, here chosen.json.
    EXPECT_EQ(dialogs.last().proposedName, "saved.json");
    EXPECT_FALSE(WeekEditorState::_file);
    EXPECT_EQ(readFile(path),
              "{\n"
              "\t\"songs\": [\n"
              "\t\t[\n\t\t\t\"One\",\n\t\t\t\"dad\",\n\t\t\t[\n\t\t\t\t146,\n\t\t\t\t113,\n\t\t\t\t253\n"
              "\t\t\t]\n\t\t],\n"
              "\t\t[\n\t\t\t\"Two\",\n\t\t\t\"dad\",\n\t\t\t[\n\t\t\t\t146,\n\t\t\t\t113,\n\t\t\t\t253\n"
              "\t\t\t]\n\t\t]\n"
              "\t],\n"
              "\t\"weekCharacters\": [\n\t\t\"dad\",\n\t\t\"bf\",\n\t\t\"gf\"\n\t],\n"
              "\t\"weekBackground\": \"stage\",\n"
              "\t\"weekBefore\": \"tutorial\",\n"
              "\t\"storyName\": \"Your New Week\",\n"
              "\t\"weekName\": \"Custom Week\",\n"
              "\t\"freeplayColor\": [\n\t\t146,\n\t\t113,\n\t\t253\n\t],\n"
              "\t\"startUnlocked\": false,\n"
              "\t\"hiddenUntilUnlocked\": false,\n"
              "\t\"hideStoryMode\": false,\n"
              "\t\"hideFreeplay\": false,\n"
              "\t\"difficulties\": \"\"\n"
              "}");

    // A failed write and a cancelled dialog leave the record and free the slot.
    dialogs.script().failed().cancelled();
    // The first call takes the failure and the second the cancellation. The second can open its
    // dialog because the failure has already freed the slot.
    WeekEditorState::saveWeek(editor->weekFile);
    WeekEditorState::saveWeek(editor->weekFile);
    EXPECT_FALSE(WeekEditorState::_file);
    // One successful save and the two that came to nothing make three dialogs.
    EXPECT_EQ(dialogs.shownCount(), 3u);
}

}  // namespace
}  // namespace game::testing
