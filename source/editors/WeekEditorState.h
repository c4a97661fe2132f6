// WeekEditorState: the week editor's story-mode page. A live story-menu preview of the week (title,
// background, title picture or its missing-file notice, lock, three menu characters, track list)
// over a side panel with the tabs "Week" and "Other" whose widgets write the week record at once,
// and the buttons "Load Week", "Freeplay" and "Save Week". The record (`weekFile`, the week file's
// JSON object, read and written by name) may be shared with the free-play page
// (WeekEditorFreeplayState), so edits survive the switch; the screen owns everything else.
//
// Sources: WeekEditorState.cpp (screen, tabs, events, keys), WeekEditorState.preview.cpp (the
// preview's refreshes), WeekEditorState.files.cpp (loading and saving, shared with the free-play
// page through the statics).
#pragma once

#include <string>
#include <vector>

#include "platform/display/FileReference.h"
#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/text/PxText.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUITabMenu.h"
#include "runtime/Value.h"
#include "source/editors/UnsavedChanges.h"
#include "source/menus/MenuCharacter.h"
#include "source/menus/MenuItem.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class WeekEditorState : public MusicBeatState {
    RT_CLASS(WeekEditorState)
public:
    // Without a record the page edits a new default week and the file name goes back to "week1";
    // with one it edits that very record and keeps the file name.
    explicit WeekEditorState(const rt::Value& weekFile = rt::Value());

    // ---- preview
    rt::Ref<px::PxText> txtWeekTitle;
    rt::Ref<px::PxSprite> bgSprite;
    rt::Ref<px::PxSprite> lock;
    rt::Ref<px::PxText> txtTracklist;
    rt::Ref<px::PxTypedGroup<MenuCharacter>> grpWeekCharacters;
    rt::Ref<MenuItem> weekThing;
    rt::Ref<px::PxText> missingFileText;

    // The week being edited; never null.
    rt::Value weekFile;

    // ---- side panel
    rt::Ref<px::PxUITabMenu> UI_box;
    // The inputs whose focus rests the screen's keys, in the order they are made.
    std::vector<rt::Ref<px::PxUIInputText>> blockPressWhileTypingOn;
    rt::Ref<px::PxUIInputText> songsInputText;
    rt::Ref<px::PxUIInputText> backgroundInputText;
    rt::Ref<px::PxUIInputText> displayNameInputText;
    rt::Ref<px::PxUIInputText> weekNameInputText;
    rt::Ref<px::PxUIInputText> weekFileInputText;
    rt::Ref<px::PxUIInputText> opponentInputText;
    rt::Ref<px::PxUIInputText> boyfriendInputText;
    rt::Ref<px::PxUIInputText> girlfriendInputText;
    rt::Ref<px::PxUICheckBox> hideCheckbox;
    rt::Ref<px::PxUIInputText> weekBeforeInputText;
    rt::Ref<px::PxUIInputText> difficultiesInputText;
    // Ticked means the week starts locked (the record's startUnlocked, inverted).
    rt::Ref<px::PxUICheckBox> lockedCheckbox;
    rt::Ref<px::PxUICheckBox> hiddenUntilUnlockCheckbox;

    // The week file's name without ".json": the title picture's name and the save's file name.
    static std::string weekFileName;
    // A week a load accepted, waiting for the next frame of whichever week page is showing.
    static rt::Value loadedWeek;
    // The load or save dialog in progress, shared with the free-play page.
    static rt::Ref<display::FileReference> _file;
    // The week as last loaded or saved (or new), shared with the free-play page: Escape on either
    // asks before leaving changes behind.
    static UnsavedChanges changes;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>& params) override;

    void addEditorBox();
    void addWeekUI();
    void addOtherUI();

    // ---- preview refreshes (they read the record, never write it)
    // Fills every input and check box from the record, then reloadBG, reloadWeekThing, updateText.
    void reloadAllShit();
    void reloadBG();
    void reloadWeekThing();
    void updateText();
    void recalculateStuffPosition();

    // ---- files
    // Shows the open dialog; an accepted week arrives in `loadedWeek` and `weekFileName`.
    static void loadWeek();
    // Shows the save dialog for `week` under weekFileName + ".json".
    static void saveWeek(const rt::Value& week);
    static void onLoadComplete(display::FileReference& file);
    static void onLoadCancel(display::FileReference& file);
    static void onLoadError(display::FileReference& file);
    static void onSaveComplete(display::FileReference& file);
    static void onSaveCancel(display::FileReference& file);
    static void onSaveError(display::FileReference& file);

    // ---- the record's songs, shared with the free-play page
    // The songs text's records: the trimmed text cut at every "," into trimmed names; songs past
    // the names go, existing songs take the new names (keeping icon and colour; a song without an
    // icon gets "dad" and the default colour) and new names append default songs.
    static void setSongNames(const rt::Value& week, const std::string& songsText);
    // The song names joined by ", " ("" without songs; a missing name reads "null").
    static std::string songNamesText(const rt::Value& week);
    // The record's weekCharacters entries 0, 1, 2 become the three names (the list is made or
    // extended as needed).
    static void setWeekCharacters(const rt::Value& week, const std::string& opponent, const std::string& boyfriend,
                                  const std::string& girlfriend);
};

}  // namespace game
