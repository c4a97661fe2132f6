// The chart editor's Note tab: the selected entry's sustain length, time and note type, and the
// list of note types offered (built-in ones, then the mods' custom ones).
#include <cmath>

#include "px/text/PxText.h"
#include "px/ui/PxUIText.h"
#include "runtime/Number.h"
#include "source/editors/ChartingState.h"
#include "source/play/Conductor.h"

namespace game {

// Builds the widgets into members first and adds them to the page afterwards. The drop-down is
// added last, so its open list is drawn over the rest of the page.
void ChartingState::addNoteUI() {
    auto page = rt::make<px::PxUIGroup>();
    page->name = "Note";

    // Increment and upper limit are fixed from the step length at the time the tab is built: with
    // steps of 125 ms, one click adds 62.5 ms and the limit is 8000 ms.
    stepperSusLength =
        rt::make<px::PxUINumericStepper>(10, 25, Conductor::stepCrochet / 2, 0, 0, Conductor::stepCrochet * 64);
    stepperSusLength->set_value(0);
    // noteStepperEvent recognises the stepper by this exact name.
    stepperSusLength->name = "note_susLength";
    blockPressWhileTypingOnStepper.push_back(stepperSusLength);

    strumTimeInputText = rt::make<px::PxUIInputText>(10, 65, 180, "0");
    page->add(strumTimeInputText.get());
    blockPressWhileTypingOn.push_back(strumTimeInputText);

    // The maps were filled before the first grid (loadNoteTypes); the list shows them by index.
    std::vector<std::string> display;
    // Entry 0 shows its bare name, the others a number in front, as in "3. Name". updateNoteUI
    // rebuilds the same text to select a row, so the two formats must stay equal.
    for (const auto& [key, name] : noteTypeIntMap)
        display.push_back(key == 0 ? name : rt::formatInt(key) + ". " + name);
    noteTypeDropDown =
        rt::make<px::PxUIDropDownMenuCustom>(10, 105, px::PxUIDropDownMenuCustom::makeStrIdLabelArray(display, true),
                                             [this](const std::string& id) { noteTypeChosen(id); });
    blockPressWhileScrolling.push_back(noteTypeDropDown);

    page->add(px::PxUIText::caption(10, 10, "Sustain length:").get());
    page->add(px::PxUIText::caption(10, 50, "Strum time (in miliseconds):").get());
    page->add(px::PxUIText::caption(10, 90, "Note type:").get());
    page->add(stepperSusLength.get());
    page->add(noteTypeDropDown.get());
    UI_box->addGroup(page.get());
}

// The id is the row's position as text, and it is used directly as a key of noteTypeIntMap. Text
// that does not parse counts as type 0. currentType changes even when no entry is selected.
void ChartingState::noteTypeChosen(const std::string& id) {
    currentType = rt::parseInt(id).value_or(0);
    // A null slot 2 marks an event, which has no sustain length and no note type.
    if (curSelectedNote && !curSelectedNote->get(2).isNull()) {
        auto name = noteTypeIntMap.find(currentType);
        curSelectedNote->set(3, name == noteTypeIntMap.end() ? rt::Value() : rt::Value(name->second));
        updateGrid();
    }
}

void ChartingState::noteStepperEvent(const std::string& name, double value) {
    if (name != "note_susLength" || !curSelectedNote || curSelectedNote->get(2).isNull()) return;
    curSelectedNote->set(2, rt::Value(value));
    updateGrid();
}

// Tells the fields apart by address. The time applies to notes and events alike, so it is handled
// before the two value fields, which need an event.
void ChartingState::tabInputEvent(const px::PxUIInputText& input) {
    if (!curSelectedNote) return;
    if (&input == strumTimeInputText.get()) {
        const double time = rt::parseFloat(input.get_text());
        // Text without a number parses to NaN, which is stored as 0 because every comparison of
        // times with NaN would be false.
        curSelectedNote->set(0, rt::Value(std::isnan(time) ? 0.0 : time));
        updateGrid();
        return;
    }
    const bool first = &input == value1InputText.get();
    if (!first && &input != value2InputText.get()) return;
    // In a note, slot 1 is a lane number and not a list, so the lookup ends in null and nothing is
    // written.
    const rt::Array* events = curSelectedNote->get(1).array();
    rt::Array* event = events ? events->get(curEventSelected).array() : nullptr;
    if (!event) return;
    event->set(first ? 1 : 2, rt::Value(input.get_text()));
    updateGrid();
}

// Works in the opposite direction to the handlers above: it copies the selected entry into the
// widgets. With no selection they keep what they show.
void ChartingState::updateNoteUI() {
    if (!curSelectedNote) return;
    if (!curSelectedNote->get(2).isNull()) {
        if (stepperSusLength) stepperSusLength->set_value(curSelectedNote->get(2).asFloat());
        const rt::Value type = curSelectedNote->get(3);
        if (!type.isNull()) {
            // A type name that is not in the map selects row 0, while the note itself keeps its
            // name.
            auto found = noteTypeMap.find(type.toString());
            currentType = found == noteTypeMap.end() ? 0 : found->second;
            if (noteTypeDropDown)
                noteTypeDropDown->set_selectedLabel(
                    currentType <= 0 ? noteTypeIntMap[0] : rt::formatInt(currentType) + ". " + type.toString());
        }
    } else if (const rt::Array* events = curSelectedNote->get(1).array()) {
        const rt::Array* event = events->get(curEventSelected).array();
        if (event && eventDropDown) {
            eventDropDown->set_selectedLabel(event->get(0).toString());
            const size_t row = eventRow();
            if (row > 0 && row < eventStuff.size() && descText) descText->set_text(eventStuff[row].second);
        }
        if (event && value1InputText) value1InputText->set_text(event->get(1).toString());
        if (event && value2InputText) value2InputText->set_text(event->get(2).toString());
    }
    if (strumTimeInputText) strumTimeInputText->set_text(rt::formatNumber(curSelectedNote->get(0).asFloat()));
}

}  // namespace game
