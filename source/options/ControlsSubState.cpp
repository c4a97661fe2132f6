// The key-binding page: the row table, the two columns, rebinding and the reset to defaults.
#include "source/options/ControlsSubState.h"

#include "px/PxG.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "runtime/Bind.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Controls.h"
#include "source/data/InputFormatter.h"
#include "source/menus/MenuAudio.h"
#include "source/data/PlayerSettings.h"
#include "source/options/OptionsState.h"

namespace game {

// Builds a scrolling table of labels from optionShit, with two key texts following each bindable
// row, and lets the player move, switch column and rebind. update works in two states, told apart
// by rebindingKey: browsing reads the game's controls, while waiting reads raw key presses until
// bindKey or a timeout ends it. Edits go into ClientPrefs::keyBinds, and reloadKeys then rebuilds
// the key texts from that map. The static curSelected and curAlt decide which label and text are
// lit, so a page opened later starts where the last one stood.
int32_t ControlsSubState::curSelected = 1;
bool ControlsSubState::curAlt = false;
// Serves as both the last row's label and its identity: unselectableCheck and update recognise
// that row by comparing its text with this. If it changes while a page is open, the row already
// built no longer matches and counts as a heading.
std::string ControlsSubState::defaultKey = "Reset to Default Keys";

namespace {

// The texts of `column` that track `label`.
AttachedText* textTracking(const std::vector<rt::Ref<AttachedText>>& column, const Alphabet* label) {
    // The search goes by label because a text's place in the column is not its row number: row 7,
    // the UI "Left", has entry 4.
    for (auto& text : column)
        if (text->sprTracker.get() == label) return text.get();
    return nullptr;
}

// A new map holding a new pair for every action, so later rebinds never reach `from`.
rt::Ref<rt::Map> deepCopy(const rt::Map& from) {
    auto copy = rt::make<rt::Map>();
    for (auto& [action, keys] : from.entries()) {
        if (rt::Array* pair = keys.array()) {
            auto own = rt::make<rt::Array>();
            own->items = pair->items;
            copy->set(action, rt::Value(own));
        } else {
            // A value that is not an array is passed on as it is; keysOf reads it as two empty
            // slots and bindKey replaces it with a new pair.
            copy->set(action, keys);
        }
    }
    return copy;
}

}  // namespace

ControlsSubState::ControlsSubState()
    : optionShit{{"NOTES"},
                 {"Left", "note_left"},
                 {"Down", "note_down"},
                 {"Up", "note_up"},
                 {"Right", "note_right"},
                 {""},
                 {"UI"},
                 {"Left", "ui_left"},
                 {"Down", "ui_down"},
                 {"Up", "ui_up"},
                 {"Right", "ui_right"},
                 {""},
                 {"Reset", "reset"},
                 {"Accept", "accept"},
                 {"Back", "back"},
                 {"Pause", "pause"},
                 {""},
                 {"VOLUME"},
                 {"Mute", "volume_mute"},
                 {"Up", "volume_up"},
                 {"Down", "volume_down"},
                 {""},
                 {"DEBUG"},
                 {"Key 1", "debug_1"},
                 {"Key 2", "debug_2"}} {
    beginConstructionHold();
    add(OptionsState::makeBackdrop().get());
    grpOptions = rt::make<px::PxTypedGroup<Alphabet>>();
    add(grpOptions.get());

    // These two rows come after the table so that the last one takes the text defaultKey has when
    // the page opens.
    optionShit.push_back({""});
    optionShit.push_back({defaultKey});
    for (int32_t i = 0; i < int32_t(optionShit.size()); ++i) {
        // Passing true groups the reset row with the headings here: it is centred and gets no key
        // texts, though it can be selected.
        const bool centred = unselectableCheck(i, true);
        auto label = rt::make<Alphabet>(200, 300, optionShit[size_t(i)][0], !centred);
        label->isMenuItem = true;
        label->changeX = false;
        label->distancePerItem->y = 60;
        // The distance from the selection in rows: with row 1 selected, row 0 gets -1 and row 4
        // gets 3.
        label->targetY = i - curSelected;
        if (centred) {
            label->screenCenter(0x01);
            label->set_y(label->y - 55);
            label->startPosition->y -= 55;
        }
        label->snapToPosition();
        grpOptions->add(label.get());
        if (!centred) {
            addBindTexts(label.get(), i);
            // Applies only if the selection was set negative beforehand; it then becomes the first
            // bindable row, and changeSelection below recomputes every targetY.
            if (curSelected < 0) curSelected = i;
        }
    }
    changeSelection();
    endConstructionHold();
}

// A number out of range counts as unselectable, so a caller may index the row after a false
// result. Row 0, "NOTES", gives true and row 1 gives false; the reset row also has a single
// string, but gives whatever checkDefaultKey says.
bool ControlsSubState::unselectableCheck(int32_t num, bool checkDefaultKey) const {
    if (num < 0 || num >= int32_t(optionShit.size())) return true;
    const std::vector<std::string>& row = optionShit[size_t(num)];
    if (row[0] == defaultKey) return checkDefaultKey;
    return row.size() < 2;
}

// Counts the bindable rows above the selection, which is the index of the selected row's text in
// either column, as both are filled in row order. For row 7 the rows 1 to 4 count, giving 4.
int32_t ControlsSubState::getInputTextNum() const {
    int32_t num = 0;
    for (int32_t i = 0; i < curSelected; ++i)
        if (optionShit[size_t(i)].size() > 1) ++num;
    return num;
}

std::vector<int32_t> ControlsSubState::keysOf(const std::string& action) {
    // Both slots start empty and only a number replaces -1, so an absent map, an unknown action or
    // a malformed pair still yields two entries.
    std::vector<int32_t> keys{-1, -1};
    const rt::Value* stored = ClientPrefs::keyBinds ? ClientPrefs::keyBinds->find(rt::Value(action)) : nullptr;
    if (rt::Array* pair = stored ? stored->array() : nullptr) {
        for (int64_t slot = 0; slot < 2; ++slot) {
            const rt::Value key = pair->get(slot);
            if (key.isNumber()) keys[size_t(slot)] = key.asInt();
        }
    }
    return keys;
}

// The row must be bindable, since its action name is read without a check. Each text is held
// twice, in its column for lookup and in the page for drawing, and reloadKeys has to undo both.
void ControlsSubState::addBindTexts(Alphabet* optionText, int32_t num) {
    const std::vector<int32_t> keys = keysOf(optionShit[size_t(num)][1]);
    const std::pair<double, std::vector<rt::Ref<AttachedText>>*> columns[] = {{400, &grpInputs}, {650, &grpInputsAlt}};
    for (size_t slot = 0; slot < 2; ++slot) {
        auto text = rt::make<AttachedText>(InputFormatter::getKeyName(keys[slot]), columns[slot].first, -55);
        text->setPosition(optionText->x + columns[slot].first, optionText->y - 55);
        text->sprTracker = optionText;
        columns[slot].second->push_back(text);
        add(text.get());
    }
}

void ControlsSubState::reloadKeys() {
    for (auto* column : {&grpInputs, &grpInputsAlt}) {
        for (auto& text : *column) {
            text->kill();
            // The text leaves the page before it is destroyed, so the page never holds a destroyed
            // member; the column's reference keeps it alive until the clear below.
            remove(text.get());
            text->destroy();
        }
        column->clear();
    }
    for (int32_t i = 0; i < grpOptions->length; ++i)
        if (!unselectableCheck(i, true)) addBindTexts(grpOptions->member(i), i);
    // The new texts know nothing of the selection, so the dimming and the highlight are set again.
    updateAlphas();
}

// Steps until a selectable row is reached, wrapping at both ends. From row 4 a step of 1 passes
// the blank row 5 and heading 6 and stops at 7; from row 1 a step of -1 passes heading 0 and wraps
// to the reset row. With 0 a valid selection stays put and is only highlighted again. At least one
// row must be selectable or the loop does not end.
void ControlsSubState::changeSelection(int32_t change) {
    const int32_t count = int32_t(optionShit.size());
    do {
        curSelected += change;
        if (curSelected < 0) curSelected = count - 1;
        if (curSelected >= count) curSelected = 0;
        // A selection left on a heading (a script's doing) moves on instead of looping forever.
        if (change == 0) change = 1;
    } while (unselectableCheck(curSelected));
    updateAlphas();
    MenuAudio::play("scrollMenu");
}

void ControlsSubState::updateAlphas() {
    for (auto* column : {&grpInputs, &grpInputsAlt})
        for (auto& text : *column) text->set_alpha(0.6);
    for (int32_t k = 0; k < grpOptions->length; ++k) {
        Alphabet* label = grpOptions->member(k);
        label->targetY = k - curSelected;
        // Headings still need their targetY to scroll along, but keep their own alpha.
        if (unselectableCheck(k)) continue;
        label->set_alpha(0.6);
        if (label->targetY != 0) continue;
        label->set_alpha(1);
        if (AttachedText* text = textTracking(curAlt ? grpInputsAlt : grpInputs, label)) text->set_alpha(1);
    }
}

// Touches only the selected row's two texts, as the rest are dimmed already. On the reset row both
// lookups give null, so the flip shows only after moving to a bindable row.
void ControlsSubState::changeAlt() {
    curAlt = !curAlt;
    Alphabet* label = grpOptions->member(curSelected);
    if (AttachedText* text = textTracking(grpInputs, label)) text->set_alpha(curAlt ? 0.6 : 1);
    if (AttachedText* text = textTracking(grpInputsAlt, label)) text->set_alpha(curAlt ? 1 : 0.6);
    MenuAudio::play("scrollMenu");
}

AttachedText* ControlsSubState::selectedText() const {
    const std::vector<rt::Ref<AttachedText>>& column = curAlt ? grpInputsAlt : grpInputs;
    return textTracking(column, grpOptions->member(curSelected));
}

void ControlsSubState::bindKey(int32_t key) {
    const std::string& action = optionShit[size_t(curSelected)][1];
    const rt::Value* stored = ClientPrefs::keyBinds->find(rt::Value(action));
    rt::Ref<rt::Array> pair = stored && stored->array() ? rt::Ref<rt::Array>(stored->array()) : rt::make<rt::Array>();
    // A pair shorter than two (a script's or an old save's) gets its empty slots first.
    while (pair->length() < 2) pair->push(rt::Value(-1));
    const int64_t slot = curAlt ? 1 : 0;
    const int64_t other = curAlt ? 0 : 1;
    pair->set(slot, rt::Value(key));
    const rt::Value otherKey = pair->get(other);
    // One key cannot fill both slots of an action: with 65 and 37 stored, pressing 65 for the
    // second slot leaves -1 and 65. Other actions are not compared, so they may share the key.
    if (otherKey.isNumber() && otherKey.asInt() == key) pair->set(other, rt::Value(-1));
    ClientPrefs::keyBinds->set(rt::Value(action), rt::Value(pair));
    // Also ends the blanking of the selected slot, because the hidden text is replaced by a new
    // one.
    reloadKeys();
    MenuAudio::play("confirmMenu");
    rebindingKey = false;
}

void ControlsSubState::update(double elapsed) {
    Controls& controls = *PlayerSettings::player1->controls;
    // Menu controls are ignored while waiting, so the arrow, accept and back keys can themselves
    // be bound.
    if (!rebindingKey) {
        if (controls.get_UI_UP_P()) changeSelection(-1);
        if (controls.get_UI_DOWN_P()) changeSelection(1);
        if (controls.get_UI_LEFT_P() || controls.get_UI_RIGHT_P()) changeAlt();
        if (controls.get_BACK()) {
            ClientPrefs::reloadControls();
            close();
            MenuAudio::play("cancelMenu");
        }
        // The countdown at the end of update makes the first five updates ignore accept, so the
        // press that opened the page does not also act on a row.
        if (controls.get_ACCEPT() && nextAccept <= 0) {
            if (optionShit[size_t(curSelected)][0] == defaultKey) {
                // bindKey edits pairs in place, so sharing them would let the next rebind alter
                // the defaults.
                if (ClientPrefs::defaultKeys) ClientPrefs::keyBinds = deepCopy(*ClientPrefs::defaultKeys);
                reloadKeys();
                changeSelection();
                MenuAudio::play("confirmMenu");
            } else if (!unselectableCheck(curSelected)) {
                bindingTime = 0;
                // Waiting begins with the next update, so the accept press made now is not taken
                // as the new key.
                rebindingKey = true;
                if (AttachedText* text = selectedText()) text->set_alpha(0);
                MenuAudio::play("scrollMenu");
            }
        }
    } else {
        const int32_t key = px::PxG::keys->firstJustPressed();
        if (key >= 0) {
            bindKey(key);
        } else {
            bindingTime += elapsed;
            // Letting the time run out is the only way to leave the waiting state without binding;
            // the stored pair stays as it was.
            if (bindingTime > 5) {
                if (AttachedText* text = selectedText()) text->set_alpha(1);
                MenuAudio::play("scrollMenu");
                rebindingKey = false;
                bindingTime = 0;
            }
        }
    }
    if (nextAccept > 0) --nextAccept;
    MusicBeatSubstate::update(elapsed);
}

RT_REGISTER_CLASS(ControlsSubState, "options.ControlsSubState", MusicBeatSubstate) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<ControlsSubState>()); });
    b.staticField("curSelected", &ControlsSubState::curSelected);
    b.staticField("curAlt", &ControlsSubState::curAlt);
    b.staticField("defaultKey", &ControlsSubState::defaultKey);
    b.field("grpOptions", &ControlsSubState::grpOptions);
    b.field("grpInputs", &ControlsSubState::grpInputs);
    b.field("grpInputsAlt", &ControlsSubState::grpInputsAlt);
    b.field("rebindingKey", &ControlsSubState::rebindingKey);
    b.field("nextAccept", &ControlsSubState::nextAccept);
    b.field("bindingTime", &ControlsSubState::bindingTime);
    // A member pointer does not carry C++ default arguments, so the default is given again and has
    // to agree with the header; the same goes for changeSelection.
    b.method("unselectableCheck", &ControlsSubState::unselectableCheck, {rt::Value(false)});
    b.method("getInputTextNum", &ControlsSubState::getInputTextNum);
    b.method("addBindTexts", &ControlsSubState::addBindTexts);
    b.method("reloadKeys", &ControlsSubState::reloadKeys);
    b.method("changeSelection", &ControlsSubState::changeSelection, {rt::Value(0)});
    b.method("changeAlt", &ControlsSubState::changeAlt);
}

}  // namespace game
