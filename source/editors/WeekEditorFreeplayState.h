// WeekEditorFreeplayState: the week editor's free-play page. Shows the week's songs as free play
// does (tinted backdrop, bold rows with their health icons) and edits what only free play uses:
// each song's icon name and background colour (copied and pasted as "r,g,b" text through the
// system clipboard) and the week's hideFreeplay flag. It edits the week record it is given in
// place (`weekFile`, shared with the story-mode page); the screen owns its sprites and widgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/ui/PxUITabMenu.h"
#include "runtime/Value.h"
#include "source/menus/Alphabet.h"
#include "source/characters/HealthIcon.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class WeekEditorFreeplayState : public MusicBeatState {
    RT_CLASS(WeekEditorFreeplayState)
public:
    // Without a record the page edits a new default week.
    explicit WeekEditorFreeplayState(const rt::Value& weekFile = rt::Value());

    rt::Value weekFile;
    rt::Ref<px::PxSprite> bg;
    rt::Ref<px::PxTypedGroup<Alphabet>> grpSongs;
    std::vector<rt::Ref<HealthIcon>> iconArray;
    int32_t curSelected = 0;
    rt::Ref<px::PxUITabMenu> UI_box;
    rt::Ref<px::PxUINumericStepper> bgColorStepperR;
    rt::Ref<px::PxUINumericStepper> bgColorStepperG;
    rt::Ref<px::PxUINumericStepper> bgColorStepperB;
    rt::Ref<px::PxUIInputText> iconInputText;
    rt::Ref<px::PxUICheckBox> hideFreeplayCheckbox;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>& params) override;

    void addEditorBox();
    void addFreeplayUI();
    // Moves the selection (wrapping) and loads the selected song into the widgets.
    void changeSelection(int32_t change = 0);
    // Writes the steppers into the selected song's colour and tints the backdrop.
    void updateBG();
    // "r,g,b" of the backdrop's tint onto the clipboard.
    void copyColor();
    // Takes the first three integers of the clipboard's text (trimmed, cut at ","; parts without a
    // number skipped, above 255 taken as 255, negatives as their absolute value) as the colour;
    // fewer than three change nothing.
    void pasteColor();

    // The integers a pasted colour text gives, in order.
    static std::vector<int32_t> colorNumbers(const std::string& text);

private:
    // The selected song's entry, or null for a week without songs.
    rt::Array* selectedSong() const;
};

}  // namespace game
