// NotesSubState: the note colours page. For every lane it shows the arrow and its hue,
// saturation and brightness shift (the rows of ClientPrefs.arrowHSV) and previews each change
// on the arrow through its own colour-swap shader. Browse mode picks a row and a value; edit
// mode changes the value (a step per press, a slide after half a second). Changes go to the
// settings store at once; the hub saves when the page closes. The page owns its sprites and
// shader holders.
#pragma once

#include <cstdint>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "source/menus/Alphabet.h"
#include "source/play/ColorSwap.h"
#include "source/menus/MusicBeatSubstate.h"

namespace game {

class NotesSubState : public MusicBeatSubstate {
    RT_CLASS(NotesSubState)
public:
    // The selected row and column (0 hue, 1 saturation, 2 brightness), kept for the whole run.
    static int32_t curSelected;
    static int32_t typeSelected;

    NotesSubState();

    rt::Ref<px::PxTypedGroup<Alphabet>> grpNumbers;  // row r, column c is member r * 3 + c
    rt::Ref<px::PxTypedGroup<px::PxSprite>> grpNotes;
    std::vector<rt::Ref<ColorSwap>> shaderArray;
    double curValue = 0;
    double holdTime = 0;
    int32_t nextAccept = 5;
    rt::Ref<px::PxSprite> blackBG;
    rt::Ref<Alphabet> hsbText;
    int32_t posX = 230;
    bool changingNote = false;

    void changeSelection(int32_t change = 0);
    void changeType(int32_t change = 0);
    void updateValue(double change = 0);
    void resetValue(int32_t selected, int32_t type);
    void update(double elapsed) override;

private:
    // arrowHSV[row][column], 0 where the table has no number.
    static int32_t valueAt(int32_t row, int32_t column);
    static void storeValue(int32_t row, int32_t column, int32_t value);
    // The row's shader value of that column (hue in turns, the others in hundredths).
    void applyShader(int32_t row, int32_t column, int32_t value);
    // The label's new text and its letters shifted so the number stays centred.
    void showValue(int32_t row, int32_t column, int32_t value);
    void updateLabelAlphas();
    int32_t rowCount() const { return int32_t(shaderArray.size()); }
};

}  // namespace game
