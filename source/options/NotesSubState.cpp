// The note colours page: building the rows, the two modes and the value edits.
#include "source/options/NotesSubState.h"

#include <cmath>

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Controls.h"
#include "source/menus/MenuAudio.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/options/OptionsState.h"

namespace game {

// Edits a table of colour shifts, one row per note lane and three values per row, with a live
// preview. ClientPrefs::arrowHSV holds the stored values, and curValue is a working copy of the
// selected cell that may carry a fraction. changeSelection() and changeType() load that copy;
// updateValue() and resetValue() write table, shader and label together so the three stay in step.
// update() sends the keys to browsing or editing according to changingNote.
int32_t NotesSubState::curSelected = 0;
int32_t NotesSubState::typeSelected = 0;

namespace {

constexpr const char* kArrowPrefixes[] = {"purple0", "blue0", "green0", "red0"};

// The limit counts both ways: hue runs from -180 to 180, half a turn each way, and the other two
// from -100 to 100.
int32_t limitOf(int32_t column) {
    return column == 0 ? 180 : 100;
}

}  // namespace

NotesSubState::NotesSubState() {
    beginConstructionHold();
    // A table from an older save or a script may have another shape; the page shows four lanes.
    if (auto rows = ClientPrefs::normaliseArrowHSV(rt::Value(ClientPrefs::arrowHSV)))
        ClientPrefs::arrowHSV = rows;
    else
        ClientPrefs::arrowHSV = ClientPrefs::normaliseArrowHSV(rt::Value(rt::make<rt::Array>()));

    add(OptionsState::makeBackdrop().get());

    // Only x is given, because changeSelection() sets y to follow the selected row.
    blackBG = rt::make<px::PxSprite>(posX - 25);
    blackBG->makeGraphic(870, 200, int32_t(0xFF000000u));
    blackBG->set_alpha(0.4);
    add(blackBG.get());

    grpNotes = rt::make<px::PxTypedGroup<px::PxSprite>>();
    add(grpNotes.get());
    grpNumbers = rt::make<px::PxTypedGroup<Alphabet>>();
    add(grpNumbers.get());

    // Loaded once and shared by the arrows of all lanes.
    auto atlas = Paths::getSparrowAtlas("NOTE_assets");
    for (int32_t i = 0; i < ClientPrefs::kNoteLanes; ++i) {
        // The rows start at y 35, 200, 365 and 530.
        const double yPos = 165 * i + 35;
        for (int32_t j = 0; j < 3; ++j) {
            auto label = rt::make<Alphabet>(posX + 250 + 225 * j, yPos + 60, std::to_string(valueAt(i, j)), true);
            // Labels are added column by column within a row. The index row * 3 + column used
            // elsewhere depends on this order.
            grpNumbers->add(label.get());
        }
        auto note = rt::make<px::PxSprite>(posX, yPos);
        note->set_frames(atlas);
        note->animation->addByPrefix("idle", kArrowPrefixes[i], 30, true);
        note->animation->play("idle");
        note->antialiasing = ClientPrefs::globalAntialiasing;
        grpNotes->add(note.get());

        // Each arrow gets its own shader holder, so an edit recolours one row only. The stored
        // numbers become fractions: a hue of 180 gives 0.5, a saturation of 50 gives 0.5.
        auto swap = rt::make<ColorSwap>();
        note->shader = swap->shader;
        swap->set_hue(valueAt(i, 0) / 360.0);
        swap->set_saturation(valueAt(i, 1) / 100.0);
        swap->set_brightness(valueAt(i, 2) / 100.0);
        // rowCount() is the size of this list, so each row must add exactly one entry or the
        // selection would wrap at the wrong place.
        shaderArray.push_back(swap);
    }

    hsbText = rt::make<Alphabet>(posX + 560, 0, "Hue    Saturation  Brightness", false);
    hsbText->set_scaleX(0.6);
    hsbText->set_scaleY(0.6);
    add(hsbText.get());

    // Runs once all groups and shaders exist. It places the highlight on the remembered cell and
    // passes that cell through updateValue(), so a stored hue of 200 there would be written back
    // as 180.
    changeSelection();
    endConstructionHold();
}

int32_t NotesSubState::valueAt(int32_t row, int32_t column) {
    const rt::Value cell =
        ClientPrefs::arrowHSV->get(row).array() ? ClientPrefs::arrowHSV->get(row).array()->get(column) : rt::Value();
    return cell.isNumber() ? cell.asInt() : 0;
}

// Does nothing when the row is not an array.
void NotesSubState::storeValue(int32_t row, int32_t column, int32_t value) {
    if (rt::Array* cells = ClientPrefs::arrowHSV->get(row).array()) cells->set(column, rt::Value(value));
}

void NotesSubState::applyShader(int32_t row, int32_t column, int32_t value) {
    // The row is not checked here, so callers must pass one below rowCount().
    ColorSwap& swap = *shaderArray[size_t(row)];
    if (column == 0)
        swap.set_hue(value / 360.0);
    else if (column == 1)
        swap.set_saturation(value / 100.0);
    else
        swap.set_brightness(value / 100.0);
}

void NotesSubState::showValue(int32_t row, int32_t column, int32_t value) {
    Alphabet* label = grpNumbers->member(row * 3 + column);
    if (!label) return;
    label->set_text(std::to_string(value));
    // Counted after set_text() so that it matches the new text. The shift is half of 40 pixels for
    // each letter beyond the first, plus 10 for a minus sign: 7 shifts by 0, 25 by 20 and -25 by
    // 50.
    const double n = double(label->letters.size());
    for (auto& letter : label->letters) {
        letter->offset->x += 40 * (n - 1) / 2;
        if (value < 0) letter->offset->x += 10;
    }
}

void NotesSubState::updateLabelAlphas() {
    const int32_t selected = curSelected * 3 + typeSelected;
    for (int32_t i = 0; i < grpNumbers->length; ++i) grpNumbers->member(i)->set_alpha(i == selected ? 1 : 0.6);
}

// Moves the row with wrap-around: up from row 0 goes to the last row, down from the last goes to
// row 0. With a change of 0 it simply refreshes the page, which is how the constructor and the
// exit from edit mode use it.
void NotesSubState::changeSelection(int32_t change) {
    curSelected += change;
    if (curSelected < 0) curSelected = rowCount() - 1;
    if (curSelected >= rowCount()) curSelected = 0;

    // The new cell must be loaded before updateValue() runs, because that call writes curValue
    // into the selected cell. In the other order the old cell's number would overwrite the new
    // one.
    curValue = valueAt(curSelected, typeSelected);
    updateValue();
    updateLabelAlphas();

    for (int32_t i = 0; i < grpNotes->length; ++i) {
        px::PxSprite* note = grpNotes->member(i);
        const bool selected = i == curSelected;
        note->set_alpha(selected ? 1 : 0.6);
        note->scale->set(selected ? 1 : 0.75, selected ? 1 : 0.75);
        if (selected) {
            hsbText->set_y(note->y - 70);
            blackBG->y = note->y - 20;
        }
    }
    MenuAudio::play("scrollMenu");
}

// Wraps over the three columns and reloads curValue before writing, for the same reason as
// changeSelection().
void NotesSubState::changeType(int32_t change) {
    typeSelected += change;
    if (typeSelected < 0) typeSelected = 2;
    if (typeSelected > 2) typeSelected = 0;
    curValue = valueAt(curSelected, typeSelected);
    updateValue();
    updateLabelAlphas();
}

void NotesSubState::updateValue(double change) {
    // curValue stays a double so that a slide can add less than 1 per frame. A hue of 180.4 rounds
    // to 180 and is kept as it is, while 180.6 rounds to 181 and is set back to 180.
    curValue += change;
    const int32_t limit = limitOf(typeSelected);
    const int32_t first = rt::roundToInt(curValue);
    // The clamp tests the rounded value, so curValue may keep a fraction past the limit.
    if (first < -limit)
        curValue = -limit;
    else if (first > limit)
        curValue = limit;
    // Rounded again because the clamp may just have changed curValue; table, shader and label all
    // get this one number.
    const int32_t rounded = rt::roundToInt(curValue);
    storeValue(curSelected, typeSelected, rounded);
    applyShader(curSelected, typeSelected, rounded);
    showValue(curSelected, typeSelected, rounded);
}

// Also zeroes curValue, which belongs to the selected cell. That fits both callers here, since
// they clear either that cell or its whole row.
void NotesSubState::resetValue(int32_t selected, int32_t type) {
    curValue = 0;
    storeValue(selected, type, 0);
    applyShader(selected, type, 0);
    showValue(selected, type, 0);
}

void NotesSubState::update(double elapsed) {
    Controls& controls = *PlayerSettings::player1->controls;
    if (changingNote) {
        // For the first half second a press changes the value by one step, and reset works only in
        // this phase. After that the other branch slides the value.
        if (holdTime < 0.5) {
            if (controls.get_UI_LEFT_P()) {
                updateValue(-1);
                MenuAudio::play("scrollMenu");
            } else if (controls.get_UI_RIGHT_P()) {
                updateValue(1);
                MenuAudio::play("scrollMenu");
            } else if (controls.get_RESET()) {
                resetValue(curSelected, typeSelected);
                MenuAudio::play("scrollMenu");
            }
            if (controls.get_UI_LEFT_R() || controls.get_UI_RIGHT_R())
                holdTime = 0;
            else if (controls.get_UI_LEFT() || controls.get_UI_RIGHT())
                holdTime += elapsed;
        } else {
            // Both speeds cover the way from 0 to the limit in two seconds: 180 at 90 per second
            // and 100 at 50 per second.
            const double speed = typeSelected == 0 ? 90 : 50;
            if (controls.get_UI_LEFT())
                updateValue(-speed * elapsed);
            else if (controls.get_UI_RIGHT())
                updateValue(speed * elapsed);
            if (controls.get_UI_LEFT_R() || controls.get_UI_RIGHT_R()) {
                MenuAudio::play("scrollMenu");
                // Back to single steps; a new slide needs another half second of holding.
                holdTime = 0;
            }
        }
    } else {
        if (controls.get_UI_UP_P()) {
            changeSelection(-1);
            MenuAudio::play("scrollMenu");
        }
        if (controls.get_UI_DOWN_P()) {
            changeSelection(1);
            MenuAudio::play("scrollMenu");
        }
        if (controls.get_UI_LEFT_P()) {
            changeType(-1);
            MenuAudio::play("scrollMenu");
        }
        if (controls.get_UI_RIGHT_P()) {
            changeType(1);
            MenuAudio::play("scrollMenu");
        }
        if (controls.get_RESET()) {
            // While browsing, reset clears all three values of the row; in edit mode it clears
            // only the selected one.
            for (int32_t column = 0; column < 3; ++column) resetValue(curSelected, column);
            MenuAudio::play("scrollMenu");
        }
        // nextAccept starts at 5 and drops by one per update, so accept is ignored for the first
        // five updates. The press that opened the page therefore does not start an edit as well.
        if (controls.get_ACCEPT() && nextAccept <= 0) {
            MenuAudio::play("scrollMenu");
            changingNote = true;
            holdTime = 0;
            const int32_t selected = curSelected * 3 + typeSelected;
            // Hides everything except the cell and the arrow being edited. changeSelection()
            // brings the others back when editing ends.
            for (int32_t i = 0; i < grpNumbers->length; ++i) grpNumbers->member(i)->set_alpha(i == selected ? 1 : 0);
            for (int32_t i = 0; i < grpNotes->length; ++i) grpNotes->member(i)->set_alpha(i == curSelected ? 1 : 0);
            MusicBeatSubstate::update(elapsed);
            // Returns early because the same accept press would otherwise meet the check below,
            // now with changingNote set, and end the edit at once. The base update is called just
            // before for this reason.
            return;
        }
    }

    // Back leaves one level at a time: from editing to browsing, from browsing out of the page.
    // Accept also ends an edit, and the value is kept either way since it was stored as it
    // changed.
    if (controls.get_BACK() || (changingNote && controls.get_ACCEPT())) {
        if (!changingNote)
            close();
        else
            changeSelection();
        changingNote = false;
        MenuAudio::play("cancelMenu");
    }
    if (nextAccept > 0) --nextAccept;
    MusicBeatSubstate::update(elapsed);
}

RT_REGISTER_CLASS(NotesSubState, "options.NotesSubState", MusicBeatSubstate) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<NotesSubState>()); });
    b.staticField("curSelected", &NotesSubState::curSelected);
    b.staticField("typeSelected", &NotesSubState::typeSelected);
    b.field("grpNumbers", &NotesSubState::grpNumbers);
    b.field("grpNotes", &NotesSubState::grpNotes);
    b.field("shaderArray", &NotesSubState::shaderArray);
    b.field("curValue", &NotesSubState::curValue);
    b.field("holdTime", &NotesSubState::holdTime);
    b.field("nextAccept", &NotesSubState::nextAccept);
    b.field("blackBG", &NotesSubState::blackBG);
    b.field("hsbText", &NotesSubState::hsbText);
    b.field("posX", &NotesSubState::posX);
    b.field("changingNote", &NotesSubState::changingNote);
    // The default of 0 lets a script call this without an argument to refresh the page.
    b.method("changeSelection", &NotesSubState::changeSelection, {rt::Value(0)});
    b.method("changeType", &NotesSubState::changeType, {rt::Value(0)});
    b.method("updateValue", &NotesSubState::updateValue, {rt::Value(0)});
    b.method("resetValue", &NotesSubState::resetValue);
}

}  // namespace game
