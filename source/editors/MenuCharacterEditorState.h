// MenuCharacterEditorState: the menu character editor. A story-menu mock-up (the yellow band and
// the three character places) draws the edited menu character file (`characterFile`, its JSON
// object read and written by name) live in the place of the chosen type (Opponent, Boyfriend,
// Girlfriend) while the other two show the game's defaults. Two tab panels edit the type and the
// file's fields; the arrow keys move its offset and Space plays a Boyfriend's "confirm". The
// record is loaded and saved through the file dialogs. The screen owns everything it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/FileReference.h"
#include "px/group/PxGroup.h"
#include "px/text/PxText.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/ui/PxUITabMenu.h"
#include "runtime/Value.h"
#include "source/editors/UnsavedChanges.h"
#include "source/menus/MenuCharacter.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class MenuCharacterEditorState : public MusicBeatState {
    RT_CLASS(MenuCharacterEditorState)
public:
    explicit MenuCharacterEditorState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    static constexpr const char* HELP_TEXT =
        "Arrow Keys - Change Offset (Hold shift for 10x speed)\n\t\t\t\nSpace - Play \"Start Press\" animation "
        "(Boyfriend Character Type)";

    rt::Ref<px::PxTypedGroup<MenuCharacter>> grpWeekCharacters;
    // The edited record; the default character until a load replaces it.
    rt::Value characterFile;
    rt::Ref<px::PxText> txtOffsets;
    std::vector<std::string> defaultCharacters{"dad", "bf", "gf"};
    rt::Ref<px::PxUITabMenu> UI_typebox;
    rt::Ref<px::PxUITabMenu> UI_mainbox;
    std::vector<rt::Ref<px::PxUIInputText>> blockPressWhileTypingOn;
    rt::Ref<px::PxUICheckBox> opponentCheckbox;
    rt::Ref<px::PxUICheckBox> boyfriendCheckbox;
    rt::Ref<px::PxUICheckBox> girlfriendCheckbox;
    // 0 Opponent, 1 Boyfriend, 2 Girlfriend: the place that draws the record.
    int32_t curTypeSelected = 0;
    rt::Ref<px::PxUIInputText> imageInputText;
    rt::Ref<px::PxUIInputText> idleInputText;
    rt::Ref<px::PxUIInputText> confirmInputText;
    rt::Ref<px::PxUINumericStepper> scaleStepper;
    rt::Ref<px::PxUICheckBox> flipXCheckbox;
    // The load or save dialog in progress.
    rt::Ref<display::FileReference> _file;
    // The record as last loaded or saved; Escape asks before leaving changes behind.
    UnsavedChanges changes;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>& params) override;

    void addEditorBox();
    void addTypeUI();
    void addCharacterUI();
    // Ticks the chosen type's box only, then updateCharacters.
    void updateCharTypeBox();
    // Puts the default characters back in all three places, then reloadSelectedCharacter.
    void updateCharacters();
    // Rebuilds the chosen place's sprite from the record.
    void reloadSelectedCharacter();
    // Applies the record's position to the chosen place and shows it in txtOffsets.
    void updateOffset();

    // ---- files
    void loadCharacter();
    void saveCharacter();
    void onLoadComplete(display::FileReference& file);
    void onLoadCancel(display::FileReference& file);
    void onLoadError(display::FileReference& file);
    void onSaveComplete(display::FileReference& file);
    void onSaveCancel(display::FileReference& file);
    void onSaveError(display::FileReference& file);

    // A new record of the default character ("Menu_Dad").
    static rt::Value defaultCharacterFile();

private:
    MenuCharacter* selectedPlace() const;
    // Moves the record's position entry `axis` by `by`, making the list whole integers first.
    void moveOffset(int32_t axis, int32_t by);
};

}  // namespace game
