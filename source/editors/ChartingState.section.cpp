// The chart editor's Section tab: the current section's flags and tempo, and the whole-section
// operations (copy, paste, clear, swap sides, copy from another section, duet, mirror).
#include <cmath>

#include "px/PxG.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/text/PxText.h"
#include "px/ui/PxUIText.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/editors/ChartingState.h"
#include "source/play/Conductor.h"

namespace game {

namespace {

// New [name, value 1, value 2] lists for each sub-entry of an event.
rt::Ref<rt::Array> copySubEntries(const rt::Value& subEntries) {
    // Each sub-entry gets a list of its own, so editing a value of the copy in place, as
    // tabInputEvent does, cannot reach the source event. A sub-entry that is not a list becomes an
    // empty one, which keeps the positions of the others.
    auto copies = rt::newArray();
    if (const rt::Array* list = subEntries.array())
        for (const rt::Value& sub : list->items) {
            const rt::Array* e = sub.array();
            copies->push(rt::Value(e ? rt::newArray({e->get(0), e->get(1), e->get(2)}) : rt::newArray()));
        }
    return copies;
}

// Creates the list when the section has none and stores it there, so whatever a caller pushes
// lands in the chart. The result is null only for a missing section.
rt::Array* notesOf(rt::Record* sec) {
    if (!sec) return nullptr;
    if (!sec->get("sectionNotes").array()) sec->set("sectionNotes", rt::Value(rt::newArray()));
    return sec->get("sectionNotes").array();
}

}  // namespace

// The start belongs to the window and the end does not, so an event on the border of two sections
// counts for the later one alone: for 2000 to 4000, a time of 2000 is inside and 4000 is outside.
// True also guarantees that the entry is a list, which callers rely on when they use array()
// without a test.
bool ChartingState::inWindow(const rt::Value& entry, double start, double end) {
    const rt::Array* event = entry.array();
    if (!event || !event->get(0).isNumber()) return false;
    const double time = event->get(0).asFloat();
    return end > time && time >= start;
}

// Widgets start from the current section's values, and a missing section reads as having every
// flag off. Most positions are derived from an earlier widget, so moving one moves those that
// follow it.
void ChartingState::addSectionUI() {
    const rt::Record* sec = section(curSec);
    auto flag = [sec](const char* name) { return sec && sec->get(name).asBool(); };

    check_mustHitSection = rt::make<px::PxUICheckBox>(10, 15, rt::Value(), rt::Value(), "Must hit section", 100);
    check_mustHitSection->name = "check_mustHit";
    check_mustHitSection->set_checked(flag("mustHitSection"));
    check_gfSection =
        rt::make<px::PxUICheckBox>(10, check_mustHitSection->y + 22, rt::Value(), rt::Value(), "GF section", 100);
    check_gfSection->name = "check_gf";
    check_gfSection->set_checked(flag("gfSection"));
    check_altAnim = rt::make<px::PxUICheckBox>(check_gfSection->x + 120, check_gfSection->y, rt::Value(), rt::Value(),
                                               "Alt Animation", 100);
    check_altAnim->set_checked(flag("altAnim"));
    stepperBeats = rt::make<px::PxUINumericStepper>(10, 100, 1, 4, 1, 6, 2);
    stepperBeats->set_value(getSectionBeats());
    // sectionStepperEvent finds both steppers of this tab by name, whereas the check boxes are
    // recognised by their label text.
    stepperBeats->name = "section_beats";
    blockPressWhileTypingOnStepper.push_back(stepperBeats);
    check_altAnim->name = "check_altAnim";
    check_changeBPM = rt::make<px::PxUICheckBox>(10, stepperBeats->y + 30, rt::Value(), rt::Value(), "Change BPM", 100);
    check_changeBPM->set_checked(flag("changeBPM"));
    check_changeBPM->name = "check_changeBPM";
    stepperSectionBPM = rt::make<px::PxUINumericStepper>(10, check_changeBPM->y + 20, 1, Conductor::bpm, 0, 999, 1);
    // flag() is false for a missing section, so sec is dereferenced only when it exists. Without a
    // tempo change the stepper shows the running tempo.
    stepperSectionBPM->set_value(flag("changeBPM") ? sec->get("bpm").asFloat() : Conductor::bpm);
    stepperSectionBPM->name = "section_bpm";
    blockPressWhileTypingOnStepper.push_back(stepperSectionBPM);

    auto copyButton = rt::make<px::PxButton>(10, 190, "Copy Section", [this] { copySection(); });
    auto pasteButton =
        rt::make<px::PxButton>(copyButton->x + 100, copyButton->y, "Paste Section", [this] { pasteSection(); });
    auto clearButton =
        rt::make<px::PxButton>(pasteButton->x + 100, pasteButton->y, "Clear", [this] { clearSection(); });
    clearButton->set_color(int32_t(0xFFFF0000));
    if (px::PxText* label = clearButton->textLabel()) label->set_color(int32_t(0xFFFFFFFF));
    // This box and the Events box are filters that pasteSection and clearSection read when they
    // run. copySection ignores them and takes both kinds.
    check_notesSec = rt::make<px::PxUICheckBox>(10, clearButton->y + 25, rt::Value(), rt::Value(), "Notes", 100);
    check_notesSec->set_checked(true);
    check_eventsSec =
        rt::make<px::PxUICheckBox>(check_notesSec->x + 100, check_notesSec->y, rt::Value(), rt::Value(), "Events", 100);
    check_eventsSec->set_checked(true);
    auto swapButton = rt::make<px::PxButton>(10, check_notesSec->y + 40, "Swap section", [this] { swapSection(); });
    // stepperCopy is created further down, so the action looks it up at the click. Should it be
    // null, the count is 0 and copyLastSection does nothing.
    auto copyLastButton = rt::make<px::PxButton>(10, swapButton->y + 30, "Copy last section", [this] {
        copyLastSection(stepperCopy ? rt::toInt(stepperCopy->get_value()) : 0);
    });
    copyLastButton->setGraphicSize(80, 30);
    copyLastButton->updateHitbox();
    // Negative counts are allowed and copy from a later section: -1 takes the next one.
    stepperCopy = rt::make<px::PxUINumericStepper>(copyLastButton->x + 100, copyLastButton->y, 1, 1, -999, 999, 0);
    blockPressWhileTypingOnStepper.push_back(stepperCopy);
    auto duetButton = rt::make<px::PxButton>(10, copyLastButton->y + 45, "Duet Notes", [this] { duetNotes(); });
    auto mirrorButton =
        rt::make<px::PxButton>(duetButton->x + 100, duetButton->y, "Mirror Notes", [this] { mirrorNotes(); });
    auto caption = px::PxUIText::caption(stepperBeats->x, stepperBeats->y - 15, "Beats per Section:");

    auto page = rt::make<px::PxUIGroup>();
    page->name = "Section";
    for (px::PxSprite* member : std::initializer_list<px::PxSprite*>{
             caption.get(), stepperBeats.get(), stepperSectionBPM.get(), check_mustHitSection.get(),
             check_gfSection.get(), check_altAnim.get(), check_changeBPM.get(), copyButton.get(), pasteButton.get(),
             clearButton.get(), check_notesSec.get(), check_eventsSec.get(), swapButton.get(), stepperCopy.get(),
             copyLastButton.get(), duetButton.get(), mirrorButton.get()})
        page->add(member);
    UI_box->addGroup(page.get());
}

// The null tests let this run before the tab has been built. The tempo shown is the section's own
// field whether or not its tempo change is ticked, and 0 for a missing section.
void ChartingState::updateSectionUI() {
    const rt::Record* sec = section(curSec);
    auto flag = [sec](const char* name) { return sec && sec->get(name).asBool(); };
    if (stepperBeats) stepperBeats->set_value(getSectionBeats());
    if (check_mustHitSection) check_mustHitSection->set_checked(flag("mustHitSection"));
    if (check_gfSection) check_gfSection->set_checked(flag("gfSection"));
    if (check_altAnim) check_altAnim->set_checked(flag("altAnim"));
    if (check_changeBPM) check_changeBPM->set_checked(flag("changeBPM"));
    if (stepperSectionBPM) stepperSectionBPM->set_value(sec ? sec->get("bpm").asFloat() : 0);
    updateHeads();
}

// Matches on the visible label, so rewording a check box in addSectionUI means changing it here
// too. The result is true only when the label belongs to this tab and there is a section to write
// to.
bool ChartingState::sectionCheckEvent(const std::string& label, bool checked) {
    rt::Record* sec = section(curSec);
    if (!sec) return false;
    if (label == "Must hit section") {
        sec->set("mustHitSection", rt::Value(checked));
        updateGrid();
        updateHeads();
    } else if (label == "GF section") {
        sec->set("gfSection", rt::Value(checked));
        updateGrid();
        updateHeads();
    } else if (label == "Change BPM") {
        sec->set("changeBPM", rt::Value(checked));
        px::PxG::get_log().add(rt::Value("changed bpm shit"));
    } else if (label == "Alt Animation") {
        sec->set("altAnim", rt::Value(checked));
    } else {
        return false;
    }
    return true;
}

// Returns false for a stepper of another tab or a missing section, as sectionCheckEvent does for
// labels.
bool ChartingState::sectionStepperEvent(const std::string& name, double value) {
    rt::Record* sec = section(curSec);
    if (!sec) return false;
    if (name == "section_beats") {
        sec->set("sectionBeats", rt::Value(value));
        // The beat count sets the section's length in steps, so this goes through reloadGridLayer,
        // while a tempo change only calls updateGrid.
        reloadGridLayer();
    } else if (name == "section_bpm") {
        sec->set("bpm", rt::Value(value));
        updateGrid();
    } else {
        return false;
    }
    return true;
}

// Fills one flat list with both kinds of entry and remembers the source section, from which
// pasteSection works out how far to move them in time.
void ChartingState::copySection() {
    notesCopied = rt::newArray();
    sectionToCopy = curSec;
    if (const rt::Array* notes = notesOf(section(curSec)))
        for (const rt::Value& note : notes->items) notesCopied->push(note);
    // Events are kept in one list for the whole chart, so those of this section are picked by
    // time. Each is stored as [time, -1, sub-entries]: the negative lane is how pasteSection tells
    // it from a note.
    const double start = sectionStartTime();
    const double end = sectionStartTime(1);
    if (const rt::Array* events = chartEvents())
        for (const rt::Value& event : events->items)
            if (inWindow(event, start, end))
                notesCopied->push(rt::Value(rt::newArray({rt::Value(event.array()->get(0).asFloat()), rt::Value(-1),
                                                          rt::Value(copySubEntries(event.array()->get(1)))})));
}

void ChartingState::pasteSection() {
    if (!notesCopied || notesCopied->length() == 0) return;
    // Distance in sections times steps per section times step length, using the destination's beat
    // count throughout. Copied from section 2 and pasted into section 5, with 4 beats and 125 ms
    // steps, entries move by 3 * 16 * 125 = 6000 ms. Pasting into an earlier section gives a
    // negative offset.
    const double offset = double(curSec - sectionToCopy) * (getSectionBeats(curSec) * 4) * Conductor::stepCrochet;
    rt::Array* notes = notesOf(section(curSec));
    rt::Array* events = chartEvents();
    for (const rt::Value& value : notesCopied->items) {
        const rt::Array* entry = value.array();
        if (!entry) continue;
        const double newTime = entry->get(0).asFloat() + offset;
        if (entry->get(1).asFloat() < 0) {
            // The -1 marker is dropped again, leaving the chart's [time, sub-entries] form. The
            // sub-entries are copied once more so that pasting twice does not make two events
            // share them.
            if (ticked(check_eventsSec) && events)
                events->push(rt::Value(rt::newArray({rt::Value(newTime), rt::Value(copySubEntries(entry->get(2)))})));
        } else if (ticked(check_notesSec) && notes) {
            auto note = rt::newArray({rt::Value(newTime), entry->get(1), entry->get(2), entry->get(3)});
            // The fifth slot is optional and is added only when the source has it, so ordinary
            // notes keep four slots.
            if (!entry->get(4).isNull()) note->push(entry->get(4));
            notes->push(rt::Value(note));
        }
    }
    updateGrid();
}

void ChartingState::clearSection() {
    // Notes are dropped by giving the section a new empty list, while its flags and tempo stay.
    if (rt::Record* sec = section(curSec); sec && ticked(check_notesSec))
        sec->set("sectionNotes", rt::Value(rt::newArray()));
    if (rt::Array* events = chartEvents(); events && ticked(check_eventsSec)) {
        const double start = sectionStartTime();
        const double end = sectionStartTime(1);
        // Runs backwards because erasing moves later entries down: after entry 5 is removed, the
        // former entry 6 takes its place, and that one has already been checked.
        for (int32_t i = events->length() - 1; i >= 0; --i)
            if (inWindow(events->get(i), start, end)) events->items.erase(events->items.begin() + i);
    }
    updateGrid();
    updateNoteUI();
}

// Adds 4 to the lane and wraps at 8, so the two groups of four trade places: lane 1 becomes 5, and
// lane 6 becomes 10, then 2.
void ChartingState::swapSection() {
    if (rt::Array* notes = notesOf(section(curSec)))
        for (const rt::Value& value : notes->items)
            if (rt::Array* note = value.array()) note->set(1, rt::Value(std::fmod(note->get(1).asFloat() + 4, 8.0)));
    updateGrid();
}

// A positive count copies from that many sections back, a negative one from that many ahead.
// Existing notes in the destination are kept and the copies are added to them.
void ChartingState::copyLastSection(int32_t count) {
    if (count == 0) return;
    // Keeps the source index from going below zero: in section 1 with a count of 3, the
    // destination becomes section 3 and the source section 0.
    const int32_t destination = std::max(curSec, count);
    rt::Array* target = notesOf(section(destination));
    rt::Array* source = notesOf(section(destination - count));
    // A section outside the chart: nothing is copied, the chart stays as it is.
    if (!target || !source) return;
    // With a count of 2, 4 beats and 125 ms steps, copies move by 16 * 2 * 125 = 4000 ms. A
    // negative count moves them to an earlier time.
    const double shift = ((getSectionBeats(destination) * 4) * count) * Conductor::stepCrochet;
    const int32_t sourceCount = source->length();
    for (int32_t i = 0; i < sourceCount; ++i)
        if (const rt::Array* note = source->get(i).array())
            target->push(rt::Value(
                rt::newArray({rt::Value(note->get(0).asFloat() + shift), note->get(1), note->get(2), note->get(3)})));
    if (rt::Array* events = chartEvents()) {
        // The offsets are relative to the current section: a count of 1 spans from the start of
        // the previous section to the start of this one.
        const double start = sectionStartTime(-count);
        const double end = sectionStartTime(1 - count);
        // A copy landing in the window again is copied again, unless the shift is zero: then every
        // copy would land there and the pass is bounded to the entries present when it starts.
        // A section of a tiny beat count (only a file has one) would make a copy land in the window
        // millions of times over: the pass stops at a number of copies no real chart comes near.
        const int32_t initial = events->length();
        int32_t copies = 0;
        for (int32_t i = 0; i < events->length() && (shift != 0 || i < initial); ++i) {
            // Held by value and not by reference, because the push below can reallocate the list
            // while the entry is still being read.
            const rt::Value event = events->get(i);
            if (!inWindow(event, start, end)) continue;
            if (copies == MAX_COPIED_EVENTS) {
                RT_TRACE("Copy last section stopped after " + rt::formatInt(MAX_COPIED_EVENTS) + " copies of events");
                // Copies made up to this point stay in the chart, and the grid is still redrawn.
                break;
            }
            events->push(rt::Value(rt::newArray({rt::Value(event.array()->get(0).asFloat() + shift),
                                                 rt::Value(copySubEntries(event.array()->get(1)))})));
            ++copies;
        }
    }
    updateGrid();
}

// Adds a copy of each note in the same column of the other group of four: lane 2 also gets 6, and
// lane 7 also gets 3. The originals stay.
void ChartingState::duetNotes() {
    rt::Array* notes = notesOf(section(curSec));
    if (!notes) return;
    // Copies are collected first, since pushing into the list during the loop would invalidate its
    // iterators.
    std::vector<rt::Value> copies;
    for (const rt::Value& value : notes->items)
        if (const rt::Array* note = value.array()) {
            const int32_t lane = rt::toInt(note->get(1).asFloat());
            copies.emplace_back(
                rt::newArray({note->get(0), rt::Value(lane > 3 ? lane - 4 : lane + 4), note->get(2), note->get(3)}));
        }
    for (rt::Value& copy : copies) notes->push(std::move(copy));
    updateGrid();
}

// Reverses the order of the lanes within each group of four, changing the notes in place.
void ChartingState::mirrorNotes() {
    if (rt::Array* notes = notesOf(section(curSec)))
        for (const rt::Value& value : notes->items)
            if (rt::Array* note = value.array()) {
                const double lane = note->get(1).asFloat();
                // The remainder is the column within the group, and the last term puts the note
                // back on its side: lane 1 becomes 3 - 1 = 2, lane 6 becomes 3 - 2 + 4 = 5.
                note->set(1, rt::Value(3 - std::fmod(lane, 4.0) + (lane > 3 ? 4 : 0)));
            }
    updateGrid();
}

}  // namespace game
