// The week editor's story-menu preview: refilling the inputs from the record and redrawing the
// background, the week's title picture, the characters, the track list and the title.
#include "source/editors/WeekEditorState.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "runtime/Containers.h"
#include "runtime/Text.h"
#include "source/data/AssetName.h"
#include "source/startup/DiscordClient.h"
#include "source/data/Paths.h"
#include "source/editors/EditorRecord.h"

namespace game {

namespace {

// True only for a field holding a real boolean true: a missing field, null, or the text "true" in
// a hand-written week file all read as false.
bool flagOf(const rt::Value& week, const char* name) {
    const rt::Value v = EditorRecord::field(week, name);
    return v.isBool() && v.asBool();
}

// A picture under images/ in the mod folders or the asset libraries. Names come from week files:
// one that would leave the asset folders counts as missing.
bool pictureExists(const std::string& key) {
    if (!AssetName::isRelative(key)) return false;
    const std::string file = "images/" + key + ".png";
    // The mod copy is tried first, so a mod can supply a picture the asset libraries lack; an
    // empty mod path skips that test.
    const std::string mod = Paths::modFolders(file);
    if (!mod.empty() && assets::Assets::fileExists(mod)) return true;
    return assets::Assets::exists(Paths::getPath(file, assets::AssetType::IMAGE), assets::AssetType::IMAGE);
}

}  // namespace

void WeekEditorState::reloadAllShit() {
    songsInputText->set_text(songNamesText(weekFile));
    backgroundInputText->set_text(EditorRecord::text(weekFile, "weekBackground"));
    displayNameInputText->set_text(EditorRecord::text(weekFile, "storyName"));
    weekNameInputText->set_text(EditorRecord::text(weekFile, "weekName"));
    weekFileInputText->set_text(weekFileName);

    // Borrowed from the record, which has to keep the list alive while the loop below runs.
    // Without a list, all three inputs are emptied.
    const rt::Array* characters = EditorRecord::field(weekFile, "weekCharacters").array();
    px::PxUIInputText* characterInputs[] = {opponentInputText.get(), boyfriendInputText.get(),
                                            girlfriendInputText.get()};
    for (int32_t i = 0; i < 3; ++i) {
        const rt::Value name = characters ? characters->get(i) : rt::Value();
        characterInputs[i]->set_text(name.isNull() ? std::string() : name.toString());
    }

    hideCheckbox->set_checked(flagOf(weekFile, "hideStoryMode"));
    weekBeforeInputText->set_text(EditorRecord::text(weekFile, "weekBefore"));
    difficultiesInputText->set_text(EditorRecord::text(weekFile, "difficulties"));

    // Only an explicit false ticks the box. A week whose startUnlocked is missing or not a boolean
    // counts as unlocked.
    const rt::Value unlocked = EditorRecord::field(weekFile, "startUnlocked");
    lockedCheckbox->set_checked(unlocked.isBool() && !unlocked.asBool());
    lock->set_visible(lockedCheckbox->checked);
    hiddenUntilUnlockCheckbox->set_checked(flagOf(weekFile, "hiddenUntilUnlocked"));
    // Full opacity while the week starts locked, 0.4 otherwise. Only the look changes here; the
    // box keeps its tick.
    hiddenUntilUnlockCheckbox->set_alpha(0.4 + 0.6 * (lockedCheckbox->checked ? 1 : 0));

    reloadBG();
    // Has to follow the filling of weekFileInputText above, because the title picture is looked up
    // by that input's text.
    reloadWeekThing();
    updateText();
}

// The name "stage" looks for images/menubackgrounds/menu_stage.png. With an empty name or no such
// picture the sprite is hidden rather than given a substitute.
void WeekEditorState::reloadBG() {
    bgSprite->set_visible(true);
    const std::string name = EditorRecord::text(weekFile, "weekBackground");
    const std::string key = "menubackgrounds/menu_" + name;
    if (!name.empty() && pictureExists(key)) {
        bgSprite->loadGraphic(rt::Value(Paths::image(key)));
        return;
    }
    bgSprite->set_visible(false);
}

void WeekEditorState::reloadWeekThing() {
    weekThing->set_visible(true);
    missingFileText->set_visible(false);
    // Trimmed, so a name of spaces alone counts as empty and shows the notice.
    const std::string name = rt::trim(weekFileInputText->get_text());
    const std::string key = "storymenu/" + name;
    if (!name.empty() && pictureExists(key)) {
        weekThing->loadGraphic(rt::Value(Paths::image(key)));
    } else {
        weekThing->set_visible(false);
        missingFileText->set_visible(true);
        missingFileText->set_text("MISSING FILE: images/" + key + ".png");
    }
    // Runs after both branches: a new picture may have another width, and the lock's place depends
    // on it.
    recalculateStuffPosition();
    DiscordClient::changePresence("Week Editor", "Editting: " + weekFileName);
}

void WeekEditorState::updateText() {
    const rt::Array* characters = EditorRecord::field(weekFile, "weekCharacters").array();
    for (int32_t i = 0; i < 3; ++i) {
        MenuCharacter* character = grpWeekCharacters->member(i);
        // The record comes from a file, so an entry may be absent or of another type; anything but
        // a string is treated as missing.
        const rt::Value name = characters ? characters->get(i) : rt::Value();
        // A missing entry shows the default character, like the story menu.
        if (character) character->changeCharacter(name.isString() ? std::optional(name.asString()) : std::nullopt);
    }

    std::string tracks;
    const rt::Array* songs = EditorRecord::field(weekFile, "songs").array();
    for (int32_t i = 0; songs && i < songs->length(); ++i) {
        const rt::Value entry = songs->get(i);
        const rt::Array* song = entry.array();
        // A song is normally a list with its name at index 0; an entry that is no list is printed
        // as it stands.
        tracks += (song ? song->get(0) : entry).toString() + "\n";
    }
    txtTracklist->set_text(rt::toUpperAscii(tracks));
    // Needs the width of the text just set. The column is centred at 15% of the screen: at a width
    // of 1280, a text 200 wide gets x = 540 - 448 = 92, so its middle is at 192.
    txtTracklist->x = (px::PxG::width - txtTracklist->get_width()) * 0.5 - px::PxG::width * 0.35;

    txtWeekTitle->set_text(rt::toUpperAscii(EditorRecord::text(weekFile, "storyName")));
    // Keeps the title's right edge 10 pixels from the screen's, whatever its length.
    txtWeekTitle->x = px::PxG::width - (txtWeekTitle->get_width() + 10);
}

void WeekEditorState::recalculateStuffPosition() {
    weekThing->x = (px::PxG::width - weekThing->get_width()) * 0.5;
    // Uses the x set on the line above, so the order matters: at a screen width of 1280, a picture
    // 400 wide sits at 440 and the lock at 850.
    lock->x = weekThing->get_width() + 10 + weekThing->x;
}

}  // namespace game
