// The week editor's story-mode page: construction, the side panel and its two tabs, the buttons,
// widget changes written into the week record, and the per-frame keys.
#include "source/editors/WeekEditorState.h"

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/mouse/PxMouse.h"
#include "px/ui/PxButton.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUIText.h"
#include "px/ui/StrNameLabel.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Text.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/WeekData.h"
#include "source/editors/EditorKeys.h"
#include "source/editors/WeekEditorFreeplayState.h"

namespace game {

// Edits one week record through text fields and check boxes, and redraws the story-menu mock-up as
// the record changes. create builds the sprites first, then the panel, then refreshes both from
// the record; after that, getEvent and the check box callbacks write each change straight into
// weekFile. The static members here outlive a single screen: the file name, the loaded week
// waiting to be taken, the dialog and the saved mark are shared with the free-play page, which
// receives the same record when the user switches.
std::string WeekEditorState::weekFileName = "week1";
// Works as a one-place mailbox: a value that is not null is a week waiting to be opened. Whichever
// page is running takes it in its update and sets it back to null.
rt::Value WeekEditorState::loadedWeek;
rt::Ref<display::FileReference> WeekEditorState::_file;
// Static, so the saved mark survives switching between the two pages, each of which is a new
// screen.
UnsavedChanges WeekEditorState::changes;

namespace {

// Red, green, blue: the order in which the free-play page reads and writes a song's colour.
constexpr int32_t kDefaultColor[3] = {146, 113, 253};

// Makes a new list on each call. The free-play page changes colour lists in place, so a shared one
// would recolour several songs at once.
rt::Value defaultColor() {
    auto color = rt::make<rt::Array>();
    for (int32_t c : kDefaultColor) color->push(rt::Value(c));
    return rt::Value(color);
}

// A caption 18 pixels above its widget, as wide as its text.
rt::Ref<px::PxUIText> caption(double x, double y, const std::string& text) {
    return px::PxUIText::caption(x, y, text);
}

rt::Ref<px::PxUIInputText> input(double x, double y, int32_t width) {
    return rt::make<px::PxUIInputText>(x, y, width, std::string(), 8);
}

// The list in the record's field, made when the field holds none.
rt::Array& listField(rt::Record& record, const char* name) {
    if (rt::Array* list = record.get(name).array()) return *list;
    auto list = rt::make<rt::Array>();
    // Storing the list in the record first is what keeps the returned reference valid after the
    // local one is gone. A value of another kind in the field is replaced.
    record.set(name, rt::Value(list));
    return *list;
}

}  // namespace

WeekEditorState::WeekEditorState(const rt::Value& week) : MusicBeatState(nullptr, nullptr) {
    weekFile = WeekData::createWeekFile();
    if (!week.isNull()) {
        weekFile = week;
    } else {
        // The name is reset only for a new week. Coming back from the free-play page passes a week
        // in, so the name typed earlier and the saved mark both stay.
        weekFileName = "week1";
        changes.mark(weekFile);
    }
}

// Matches names to songs by position, not by name. With songs A, B and C, the text "A, X" drops C
// and renames B to X, which keeps B's icon and colour.
void WeekEditorState::setSongNames(const rt::Value& week, const std::string& songsText) {
    rt::Record* record = week.record();
    if (!record) return;
    std::vector<std::string> names = rt::split(rt::trim(songsText), ",");
    // There is at least one name from here on, so clearing the field leaves one song with an empty
    // name rather than an empty list.
    if (names.empty()) names.push_back("");
    // Trims each name after the split, so "a , b" gives "a" and "b".
    for (std::string& name : names) name = rt::trim(name);

    rt::Array& songs = listField(*record, "songs");
    const int32_t count = int32_t(names.size());
    while (songs.length() > count) songs.pop();
    for (int32_t i = 0; i < count; ++i) {
        const rt::Value name(names[size_t(i)]);
        // At the end of the list there is no entry yet; the length test that follows sorts that
        // case out before the pointer is used.
        rt::Array* entry = songs.get(i).array();
        if (i >= songs.length() || !entry) {
            // A new song, or one that was not a list: the default icon and colour.
            auto fresh = rt::make<rt::Array>();
            fresh->push(name);
            fresh->push(rt::Value("dad"));
            fresh->push(defaultColor());
            // Slots are filled in rising order, so a missing one is always the next after the end
            // and push puts it exactly at i.
            if (i >= songs.length())
                songs.push(rt::Value(fresh));
            else
                songs.set(i, rt::Value(fresh));
            continue;
        }
        entry->set(0, name);
        // An entry that had a name but no icon gets the default icon and colour together. When an
        // icon is present, both are left as they are.
        if (entry->get(1).isNull()) {
            entry->set(1, rt::Value("dad"));
            entry->set(2, defaultColor());
        }
    }
}

// The reverse of setSongNames: songs "a" and "b" give "a, b", and the space after the comma is
// trimmed away again when the text is read back. A week without a song list gives an empty text.
std::string WeekEditorState::songNamesText(const rt::Value& week) {
    const rt::Record* record = week.record();
    const rt::Array* songs = record ? record->get("songs").array() : nullptr;
    std::string text;
    for (int32_t i = 0; songs && i < songs->length(); ++i) {
        // Kept in a named value because `song` points into it; a temporary could take the list
        // away while it is being read.
        const rt::Value entry = songs->get(i);
        const rt::Array* song = entry.array();
        if (i > 0) text += ", ";
        text += song ? song->get(0).toString() : entry.toString();
    }
    return text;
}

void WeekEditorState::setWeekCharacters(const rt::Value& week, const std::string& opponent,
                                        const std::string& boyfriend, const std::string& girlfriend) {
    rt::Record* record = week.record();
    if (!record) return;
    // The list is made if the week has none. The slots 0, 1 and 2 match the order in which create
    // builds the three places from left to right.
    rt::Array& characters = listField(*record, "weekCharacters");
    characters.set(0, rt::Value(opponent));
    characters.set(1, rt::Value(boyfriend));
    characters.set(2, rt::Value(girlfriend));
}

void WeekEditorState::create() {
    const double W = px::PxG::width;
    // Created first but added almost last, so that it draws over the black bar at the top instead
    // of under it.
    txtWeekTitle = rt::make<px::PxText>(W * 0.7, 10, 0, std::string(), 32);
    txtWeekTitle->setFormat(std::string("VCR OSD Mono"), 32, int32_t(0xFFFFFFFF), std::string("right"));
    txtWeekTitle->set_alpha(0.7);

    // The band starts where the 56-pixel black bar ends and is 386 high, so it reaches down to
    // 442. The background picture has the same corner and is added after the band, so it covers
    // it.
    auto band = rt::make<px::PxSprite>(0, 56);
    band->makeGraphic(int32_t(W), 386, int32_t(0xFFF9CF51));
    bgSprite = rt::make<px::PxSprite>(0, 56);
    bgSprite->antialiasing = ClientPrefs::globalAntialiasing;

    weekThing = rt::make<MenuItem>(0, bgSprite->y + 396, weekFileName);
    // The height is known only once the item exists, so the item is lowered in a second step. It
    // starts at 56 + 396 = 452; a 100-pixel-high item ends up at 572.
    weekThing->y += weekThing->get_height() + 20;
    weekThing->antialiasing = ClientPrefs::globalAntialiasing;
    add(weekThing.get());

    auto blackBar = rt::make<px::PxSprite>(0, 0);
    blackBar->makeGraphic(int32_t(W), 56, int32_t(0xFF000000));
    add(blackBar.get());

    lock = rt::make<px::PxSprite>(0, 0);
    lock->set_frames(Paths::getSparrowAtlas("campaign_menu_UI_assets"));
    lock->animation->addByPrefix("lock", "lock");
    lock->animation->play("lock");
    lock->antialiasing = ClientPrefs::globalAntialiasing;
    add(lock.get());

    // As wide as the screen, so that centring the text centres it on the page.
    missingFileText = rt::make<px::PxText>(0, 0, W, std::string(), 24);
    missingFileText->setFormat(Paths::font("vcr.ttf"), 24, int32_t(0xFFFFFFFF), std::string("center"),
                               px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    missingFileText->set_borderSize(2);
    missingFileText->set_visible(false);
    add(missingFileText.get());

    // Added after the week item, the lock and the missing-file text, so the band draws over
    // whatever part of them reaches into its area.
    add(band.get());
    add(bgSprite.get());

    grpWeekCharacters = rt::make<px::PxTypedGroup<MenuCharacter>>();
    // Null when the week is not a record or has no such list. The three places are still built,
    // each without a character name.
    const rt::Array* names = weekFile.record() ? weekFile.record()->get("weekCharacters").array() : nullptr;
    for (int32_t i = 0; i < 3; ++i) {
        const rt::Value name = names ? names->get(i) : rt::Value();
        // Spaces the places a quarter of the width apart: at a width of 1280 they stand at 170,
        // 490 and 810. A name that is not text is passed on as no name.
        auto character = rt::make<MenuCharacter>(W * 0.25 * (1 + i) - 150,
                                                 name.isString() ? std::optional(name.asString()) : std::nullopt);
        character->y += 70;
        grpWeekCharacters->add(character.get());
    }
    add(grpWeekCharacters.get());

    auto tracksLabel = rt::make<px::PxSprite>(W * 0.07, bgSprite->y + 435);
    tracksLabel->loadGraphic(rt::Value(Paths::image("Menu_Tracks")));
    tracksLabel->antialiasing = ClientPrefs::globalAntialiasing;
    add(tracksLabel.get());

    txtTracklist = rt::make<px::PxText>(W * 0.05, tracksLabel->y + 60, 0, std::string(), 32);
    txtTracklist->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFE55777), std::string("center"));
    add(txtTracklist.get());
    add(txtWeekTitle.get());

    addEditorBox();
    // Comes after the sprites and the panel, when what it refreshes exists. update makes the same
    // call when a loaded week replaces the record.
    reloadAllShit();
    px::PxG::mouse->set_visible(true);
    MusicBeatState::create();
}

void WeekEditorState::addEditorBox() {
    std::vector<rt::Ref<px::StrNameLabel>> tabs{rt::make<px::StrNameLabel>("Week", "Week"),
                                                rt::make<px::StrNameLabel>("Other", "Other")};
    UI_box = rt::make<px::PxUITabMenu>(nullptr, tabs, true);
    UI_box->resize(250, 375);
    // Puts the box flush in the bottom right corner. This reads the box's size, so resize has to
    // come first.
    UI_box->set_x(px::PxG::width - UI_box->get_width());
    UI_box->set_y(px::PxG::height - UI_box->get_height());
    UI_box->scrollFactor->set(0, 0);
    // The Week tab must be built before the Other tab. addWeekUI puts every field in
    // blockPressWhileTypingOn on its own page, so fields already registered by addOtherUI would
    // end up there too.
    addWeekUI();
    addOtherUI();
    UI_box->set_selected_tab_id("Week");
    add(UI_box.get());

    // The callbacks hold the screen weakly, because the screen owns the buttons that hold them.
    // Loading needs no screen at all, since its result comes back through loadedWeek.
    rt::WeakRef<WeekEditorState> self(this);
    struct Button {
        const char* label;
        double shift;
        std::function<void()> click;
    };
    const Button buttons[] = {
        {"Load Week", -120, [] { loadWeek(); }},
        {"Freeplay", 0,
         [self] {
             // Passes the same week value on, so changes made here show up on the free-play page
             // and the other way round.
             if (WeekEditorState* s = self.get())
                 MusicBeatState::switchState(rt::make<WeekEditorFreeplayState>(s->weekFile).get());
         }},
        {"Save Week", 120,
         [self] {
             if (WeekEditorState* s = self.get()) saveWeek(s->weekFile);
         }},
    };
    for (const Button& b : buttons) {
        auto button = rt::make<px::PxButton>(0, 650, std::string(b.label), b.click);
        button->x = (px::PxG::width - button->get_width()) * 0.5 + b.shift;
        add(button.get());
    }
}

void WeekEditorState::addWeekUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_box.get());
    page->name = "Week";
    // Registers each field as it is made. The list serves twice: update hands it to the typing
    // guard, and the end of this method adds the fields to the page in the same order.
    auto track = [this](rt::Ref<px::PxUIInputText> made) {
        blockPressWhileTypingOn.push_back(made);
        return made;
    };

    songsInputText = track(input(10, 30, 200));
    // Each row is placed from the one above it, giving 30, 70, 110, 170, 230 and 270 down the tab,
    // with the check box at 310. Moving one row shifts those below it. The three character fields
    // share a row at x 10, 85 and 160.
    opponentInputText = track(input(10, songsInputText->y + 40, 70));
    boyfriendInputText = track(input(opponentInputText->x + 75, opponentInputText->y, 70));
    girlfriendInputText = track(input(boyfriendInputText->x + 75, opponentInputText->y, 70));
    backgroundInputText = track(input(10, opponentInputText->y + 40, 120));
    displayNameInputText = track(input(10, backgroundInputText->y + 60, 200));
    weekNameInputText = track(input(10, displayNameInputText->y + 60, 150));
    weekFileInputText = track(input(10, weekNameInputText->y + 40, 100));
    reloadWeekThing();

    rt::WeakRef<WeekEditorState> self(this);
    hideCheckbox = rt::make<px::PxUICheckBox>(10, weekFileInputText->y + 40, rt::Value(), rt::Value(),
                                              std::string("Hide Week from Story Mode?"), 100);
    hideCheckbox->callback = [self] {
        if (WeekEditorState* s = self.get())
            if (rt::Record* r = s->weekFile.record()) r->set("hideStoryMode", rt::Value(s->hideCheckbox->checked));
    };

    // The captions first, then the inputs, then the check box.
    const std::pair<px::PxUIInputText*, const char*> captions[] = {
        {songsInputText.get(), "Songs:"},
        {opponentInputText.get(), "Characters:"},
        {backgroundInputText.get(), "Background Asset:"},
        {displayNameInputText.get(), "Display Name:"},
        {weekNameInputText.get(), "Week Name (for Reset Score Menu):"},
        {weekFileInputText.get(), "Week File:"},
    };
    // The three character fields share one caption, placed over the opponent's field, so the other
    // two have no entry in the table.
    for (const auto& [field, text] : captions) page->add(caption(field->x, field->y - 18, text).get());
    for (const rt::Ref<px::PxUIInputText>& field : blockPressWhileTypingOn) page->add(field.get());
    page->add(hideCheckbox.get());
    UI_box->addGroup(page.get());
}

void WeekEditorState::addOtherUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_box.get());
    page->name = "Other";
    rt::WeakRef<WeekEditorState> self(this);

    lockedCheckbox =
        rt::make<px::PxUICheckBox>(10, 30, rt::Value(), rt::Value(), std::string("Week starts Locked"), 100);
    lockedCheckbox->callback = [self] {
        WeekEditorState* s = self.get();
        if (!s) return;
        const bool locked = s->lockedCheckbox->checked;
        // The record stores the opposite of the box: ticking "Week starts Locked" writes
        // startUnlocked as false.
        if (rt::Record* r = s->weekFile.record()) r->set("startUnlocked", rt::Value(!locked));
        s->lock->set_visible(locked);
        // Gives 1 when locked and 0.4 when not, because hiding a week until it is unlocked matters
        // only if it starts locked. Only the look changes; the stored hiddenUntilUnlocked value
        // stays as it is.
        s->hiddenUntilUnlockCheckbox->set_alpha(0.4 + 0.6 * (locked ? 1 : 0));
    };

    hiddenUntilUnlockCheckbox = rt::make<px::PxUICheckBox>(10, lockedCheckbox->y + 25, rt::Value(), rt::Value(),
                                                           std::string("Hidden until Unlocked"), 110);
    // Starts dimmed, which matches an unticked lock box.
    hiddenUntilUnlockCheckbox->set_alpha(0.4);
    hiddenUntilUnlockCheckbox->callback = [self] {
        if (WeekEditorState* s = self.get())
            if (rt::Record* r = s->weekFile.record())
                r->set("hiddenUntilUnlocked", rt::Value(s->hiddenUntilUnlockCheckbox->checked));
    };

    weekBeforeInputText = input(10, hiddenUntilUnlockCheckbox->y + 55, 100);
    // Registered by hand, so that typing here also holds back the page's keys. The page adds this
    // tab's fields itself, further down.
    blockPressWhileTypingOn.push_back(weekBeforeInputText);
    difficultiesInputText = input(10, weekBeforeInputText->y + 60, 200);
    blockPressWhileTypingOn.push_back(difficultiesInputText);

    page->add(caption(10, weekBeforeInputText->y - 28, "Week File name of the Week you have\nto finish for Unlocking:")
                  .get());
    page->add(caption(10, difficultiesInputText->y - 20, "Difficulties:").get());
    page->add(
        caption(10, difficultiesInputText->y + 20, "Default difficulties are \"Easy, Normal, Hard\"\nwithout quotes.")
            .get());
    page->add(weekBeforeInputText.get());
    page->add(difficultiesInputText.get());
    page->add(hiddenUntilUnlockCheckbox.get());
    page->add(lockedCheckbox.get());
    UI_box->addGroup(page.get());
}

void WeekEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Value&, const rt::Ref<rt::Array>&) {
    if (id != px::PxUIInputText::CHANGE_EVENT) return;
    auto* field = dynamic_cast<px::PxUIInputText*>(sender);
    rt::Record* record = weekFile.record();
    // Changes from other kinds of sender are dropped, as is any change while the week is not a
    // record.
    if (!field || !record) return;
    // The trimmed text is what gets stored; the field itself keeps the spaces typed into it.
    const std::string text = rt::trim(field->get_text());

    if (field == weekFileInputText.get()) {
        // The file name is kept beside the record, not in it, so changing it alone does not count
        // as an unsaved change.
        weekFileName = text;
        reloadWeekThing();
    } else if (field == opponentInputText.get() || field == boyfriendInputText.get() ||
               field == girlfriendInputText.get()) {
        // The characters are stored as one list, so a change in any of the three fields writes all
        // of them again.
        setWeekCharacters(weekFile, rt::trim(opponentInputText->get_text()), rt::trim(boyfriendInputText->get_text()),
                          rt::trim(girlfriendInputText->get_text()));
        updateText();
    } else if (field == backgroundInputText.get()) {
        record->set("weekBackground", rt::Value(text));
        reloadBG();
    } else if (field == displayNameInputText.get()) {
        record->set("storyName", rt::Value(text));
        updateText();
    } else if (field == weekNameInputText.get()) {
        // Needs no redraw call, unlike the display name and the songs; the same goes for the two
        // fields of the Other tab.
        record->set("weekName", rt::Value(text));
    } else if (field == songsInputText.get()) {
        setSongNames(weekFile, text);
        updateText();
    } else if (field == weekBeforeInputText.get()) {
        record->set("weekBefore", rt::Value(text));
    } else if (field == difficultiesInputText.get()) {
        // Stored as one text and not split into a list, unlike the songs.
        record->set("difficulties", rt::Value(text));
    }
}

void WeekEditorState::update(double elapsed) {
    if (!loadedWeek.isNull()) {
        // Takes the loaded week into the running screen, where the free-play page builds a new
        // one. Clearing loadedWeek afterwards makes this happen once per load.
        weekFile = loadedWeek;
        loadedWeek = rt::Value();
        reloadAllShit();
    }

    // While the guard reports typing in one of the registered fields, Escape does not leave the
    // page.
    if (!EditorKeys::typingGuard(blockPressWhileTypingOn)) {
        EditorKeys::volumeKeys(false);
        if (EditorKeys::justPressed(px::PxKey::ESCAPE)) changes.leaveOrAsk(*this, weekFile, EditorKeys::backToHub);
    }

    MusicBeatState::update(elapsed);

    // Copied after the base update, so that the lock and the message use the week item's position
    // of this frame, not of the one before.
    lock->y = weekThing->y;
    missingFileText->y = weekThing->y + 36;
}

RT_REGISTER_CLASS(WeekEditorState, "editors.WeekEditorState", MusicBeatState) {
    b.rawConstructor([](rt::Args args) -> rt::Ref<rt::Object> {
        // Without an argument the week is null, so the constructor starts a default week and
        // resets the file name.
        return rt::make<WeekEditorState>(args.size() > 0 ? args[0] : rt::Value());
    });
    b.field("txtWeekTitle", &WeekEditorState::txtWeekTitle);
    b.field("bgSprite", &WeekEditorState::bgSprite);
    b.field("lock", &WeekEditorState::lock);
    b.field("txtTracklist", &WeekEditorState::txtTracklist);
    b.field("grpWeekCharacters", &WeekEditorState::grpWeekCharacters);
    b.field("weekThing", &WeekEditorState::weekThing);
    b.field("missingFileText", &WeekEditorState::missingFileText);
    b.field("weekFile", &WeekEditorState::weekFile);
    b.field("UI_box", &WeekEditorState::UI_box);
    b.field("songsInputText", &WeekEditorState::songsInputText);
    b.field("backgroundInputText", &WeekEditorState::backgroundInputText);
    b.field("displayNameInputText", &WeekEditorState::displayNameInputText);
    b.field("weekNameInputText", &WeekEditorState::weekNameInputText);
    b.field("weekFileInputText", &WeekEditorState::weekFileInputText);
    b.field("opponentInputText", &WeekEditorState::opponentInputText);
    b.field("boyfriendInputText", &WeekEditorState::boyfriendInputText);
    b.field("girlfriendInputText", &WeekEditorState::girlfriendInputText);
    b.field("hideCheckbox", &WeekEditorState::hideCheckbox);
    b.field("weekBeforeInputText", &WeekEditorState::weekBeforeInputText);
    b.field("difficultiesInputText", &WeekEditorState::difficultiesInputText);
    b.field("lockedCheckbox", &WeekEditorState::lockedCheckbox);
    b.field("hiddenUntilUnlockCheckbox", &WeekEditorState::hiddenUntilUnlockCheckbox);
    b.staticField("weekFileName", &WeekEditorState::weekFileName);
    // This is the same static that both pages poll, so a week written here by name is opened on
    // the next update, as after a load.
    b.staticField("loadedWeek", &WeekEditorState::loadedWeek);
    b.method("reloadAllShit", &WeekEditorState::reloadAllShit);
    b.method("reloadBG", &WeekEditorState::reloadBG);
    b.method("reloadWeekThing", &WeekEditorState::reloadWeekThing);
    b.method("updateText", &WeekEditorState::updateText);
    b.method("recalculateStuffPosition", &WeekEditorState::recalculateStuffPosition);
    b.method("addEditorBox", &WeekEditorState::addEditorBox);
    b.method("addWeekUI", &WeekEditorState::addWeekUI);
    b.method("addOtherUI", &WeekEditorState::addOtherUI);
    b.staticMethod("loadWeek", &WeekEditorState::loadWeek);
    b.staticMethod("saveWeek", &WeekEditorState::saveWeek);
}

}  // namespace game
