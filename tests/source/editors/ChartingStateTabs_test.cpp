// The chart editor's Section, Note, Events and Charting tabs and its waveform, headless on the
// game's assets: the section operations' lanes, offsets and copy counts, the note types and events
// found in mod folders, the editor settings kept in the save, and the waveform's level tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/media/Sound.h"
#include "platform/media/VorbisEncoder.h"
#include "px/PxG.h"
#include "px/util/PxSave.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/data/Paths.h"
#include "source/editors/ChartingState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/editors/ChartingState_support.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Fills a small chart by hand, runs the chart editor's operations on it and reads the same arrays
// back. A note is the array [time, lane, sustain, type]; an event is [time, list of [name, value,
// value]], and the tests push both straight into the open song's live lists. The fixture opens a
// ChartingState on a chart of 100 ms steps, so times in the tables follow from beats: 4 beats are
// 16 steps or 1600 ms. Section number and some options are static and outlive an editor, so they
// are reset around each test. The waveform tests need no editor and call a static function on
// sample data.
rt::Value note(double time, double lane, double sustain = 0, const char* type = "") {
    return rt::Value(rt::newArray({rt::Value(time), rt::Value(lane), rt::Value(sustain), rt::Value(type)}));
}
// Nests three lists deep, because one moment can hold several events: the outer pair is the time
// and the list, and here that list has a single entry with the values "1" and "2".
rt::Value event(double time, const char* name) {
    return rt::Value(rt::newArray(
        {rt::Value(time),
         rt::Value(rt::newArray({rt::Value(rt::newArray({rt::Value(name), rt::Value("1"), rt::Value("2")}))}))}));
}

class ChartingTabsTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(root());
        rebind();
        // Clears what an earlier editor left in static members, such as the current section,
        // before a new chart is set.
        ChartingState::resetStatics();
    }
    void TearDown() override {
        // The editor is released before the statics are reset, so nothing it does on its way out
        // can leave values behind for the next test.
        editor = nullptr;
        ChartingState::resetStatics();
        Paths::currentModDirectory.clear();
        MenuScreensTest::TearDown();
    }
    // A derived fixture can supply another tree. SetUp runs on the finished object, so its call
    // reaches the override.
    virtual fs::path root() { return repositoryRoot(); }

    // A chart at 150 beats per minute (a step is 100 ms) whose sections have these beat counts.
    void setChart(const std::vector<double>& beats) { setTestChart(150, beats); }
    // Opens a new editor on the current chart and returns once it is ready for use. The reference
    // is good only while `editor` holds this state: a second call replaces it, so a test must not
    // go on using the earlier one.
    ChartingState& openEditor() {
        editor = rt::make<ChartingState>();
        open(editor);
        // Waits for an opening sub-state to go away, but no longer than 120 frames, so a sub-state
        // that stays cannot hang the test.
        for (int i = 0; i < 120 && editor->subState; ++i) step();
        step(2);
        return *editor;
    }
    // The section's own list, so what a test pushes here is what the editor's operations work on.
    rt::Array& notes(int32_t section) { return *editor->section(section)->get("sectionNotes").array(); }
    rt::Array& events() { return *editor->chartEvents(); }
    void goTo(int32_t section) {
        editor->changeSection(section, false);
        ASSERT_EQ(ChartingState::curSec, section);
        // The offsets in the tables are counted in steps of 100 ms (60,000 / 150 beats / 4), so a
        // section with another tempo would spoil them.
        ASSERT_DOUBLE_EQ(Conductor::stepCrochet, 100);
    }

    rt::Ref<ChartingState> editor;
};

TEST_F(ChartingTabsTest, LaneOperationsSwapDuetAndMirror) {
    setChart({4, 4});
    ChartingState& e = openEditor();
    struct Case {
        int32_t lane, swapped, duet, mirrored;
    };
    // Lanes 0 to 3 are one side and 4 to 7 the other. Swap and duet move a note by four, so 1 goes
    // to 5 and 6 to 2; mirror stays on its side and reverses the order, so 1 goes to 2 and 4 to 7.
    const Case table[] = {{0, 4, 4, 3}, {1, 5, 5, 2}, {2, 6, 6, 1}, {3, 7, 7, 0},
                          {4, 0, 0, 7}, {5, 1, 1, 6}, {6, 2, 2, 5}, {7, 3, 3, 4}};
    // The time encodes the lane (lane 3 at 30 ms), which lets the duet check match each copy with
    // its original.
    for (const Case& c : table) notes(0).push(note(c.lane * 10, c.lane, 5, "Hey!"));
    const int32_t n = notes(0).length();

    e.swapSection();
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(notes(0).get(i).array()->get(1).asFloat(), table[i].swapped);
    // A second swap restores the lanes, so the mirror is measured from the table's first column.
    // The second mirror below does the same for the duet.
    e.swapSection();
    e.mirrorNotes();
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(notes(0).get(i).array()->get(1).asFloat(), table[i].mirrored);
    e.mirrorNotes();
    // A fifth value is not carried by the duet copies.
    notes(0).get(0).array()->push(rt::Value("extra"));
    e.duetNotes();
    // Eight notes become sixteen: the copies are appended in order behind the originals, so the
    // copy of note i is at n + i.
    ASSERT_EQ(notes(0).length(), 2 * n);
    for (int32_t i = 0; i < n; ++i) {
        const rt::Array& copy = *notes(0).get(n + i).array();
        EXPECT_EQ(copy.get(1).asFloat(), table[i].duet);
        EXPECT_EQ(copy.get(0).asFloat(), table[i].lane * 10);
        EXPECT_EQ(copy.get(2).asFloat(), 5);
        EXPECT_EQ(copy.get(3).toString(), "Hey!");
        // Four values even for the first note, whose original now has five.
        EXPECT_EQ(copy.length(), 4);
        EXPECT_EQ(notes(0).get(i).array()->get(1).asFloat(), table[i].lane);  // originals unchanged
    }
}

TEST_F(ChartingTabsTest, CopyPasteAndClearUseTheSectionWindowAndChosenParts) {
    setChart({4, 4, 4, 4, 4, 2, 4});
    ChartingState& e = openEditor();
    // Section 2 runs from 3200 to 4800 ms.
    notes(2).push(note(3300, 1));
    notes(2).push(note(3400, 6, 200));
    notes(2).get(1).array()->push(rt::Value("fifth"));
    events().push(event(3200, "Hey!"));
    // The window includes its start and excludes its end: the event at 3200 belongs to section 2,
    // the one at 4800 does not, nor does the one at 3199.
    events().push(event(4800, "Next"));  // the next section's
    events().push(event(3199, "Before"));
    goTo(2);
    e.copySection();
    // Notes and events share one clipboard. The boxes choose between them only when pasting or
    // clearing.
    ASSERT_EQ(e.notesCopied->length(), 3);  // two notes, one event
    EXPECT_EQ(e.sectionToCopy, 2);

    struct Case {
        int32_t section;
        bool notes, events;
        double offset;  // (to - from) * destination beats * 4 * 100 ms
        int32_t addedNotes, addedEvents;
    };
    // The shift uses the destination's beats for every section in between. Section 4 gives 2 * 16
    // * 100 = 3200 ms, so the note at 3400 lands at 6600; section 5 has 2 beats, so 3 * 8 * 100 =
    // 2400 ms and the note lands at 5800.
    const Case table[] = {
        {4, true, true, 2 * 16 * 100, 2, 1},
        {5, true, false, 3 * 8 * 100, 2, 0},
        {6, false, true, 4 * 16 * 100, 0, 1},
        {3, false, false, 0, 0, 0},
        {2, true, true, 0, 2, 1},  // the same section doubles
    };
    for (const Case& c : table) {
        goTo(c.section);
        e.check_notesSec->set_checked(c.notes);
        e.check_eventsSec->set_checked(c.events);
        // Counted anew for each row, since events from the earlier rows stay in the song's single
        // event list.
        const int32_t before = notes(c.section).length();
        const int32_t eventsBefore = events().length();
        e.pasteSection();
        ASSERT_EQ(notes(c.section).length(), before + c.addedNotes) << c.section;
        ASSERT_EQ(events().length(), eventsBefore + c.addedEvents) << c.section;
        if (c.addedNotes) {
            // The pasted notes follow the existing ones in the copied order, so `before + 1` is
            // the second of them, copied from 3400 ms.
            const rt::Array& second = *notes(c.section).get(before + 1).array();
            EXPECT_DOUBLE_EQ(second.get(0).asFloat(), 3400 + c.offset) << c.section;
        }
        if (c.addedEvents) {
            const rt::Array& pasted = *events().get(eventsBefore).array();
            EXPECT_DOUBLE_EQ(pasted.get(0).asFloat(), 3200 + c.offset);
            EXPECT_EQ(pasted.get(1).array()->get(0).array()->get(0).toString(), "Hey!");
        }
    }

    // Clear with Events only leaves the notes; the event at the window's end stays.
    goTo(2);
    e.check_notesSec->set_checked(false);
    e.check_eventsSec->set_checked(true);
    e.clearSection();
    // The two original notes and the two pasted into the same section by the table's last row.
    EXPECT_EQ(notes(2).length(), 4);
    int32_t inWindow = 0, atEnd = 0;
    for (const rt::Value& ev : events().items) {
        // A true result adds one, so this counts the events left between 3200 and 4800 ms.
        inWindow += ChartingState::inWindow(ev, 3200, 4800);
        atEnd += ev.array()->get(0).asFloat() == 4800;
    }
    EXPECT_EQ(inWindow, 0);
    EXPECT_EQ(atEnd, 1);
    e.check_notesSec->set_checked(true);
    e.clearSection();
    EXPECT_EQ(notes(2).length(), 0);
    // The clipboard shares the note lists and still pastes.
    e.pasteSection();
    EXPECT_EQ(notes(2).length(), 2);
}

TEST_F(ChartingTabsTest, CopyLastSectionCounts) {
    // The destination is the larger of the current section and the count, and the source lies
    // `count` sections before it. In "count past the current" that is section 3 copying from
    // section 0: the note moves by 3 * 1600 ms to 4810, and no event comes with it.
    struct Case {
        const char* name;
        std::vector<double> beats;
        int32_t current;
        // Truncation goes towards zero: 0.7 becomes 0 and copies nothing, 1.7 becomes 1, and -1.7
        // becomes -1, which copies from the section ahead.
        double count;  // the stepper's value, truncated
        int32_t destination;
        std::vector<double> noteTimes;   // appended to the destination
        // For beats 6 and 3 the shift is 3 * 4 * 100 = 1200 ms and the source window ends at 2400.
        // The event at 0 is copied to 1200, the one at 1700 to 2900. The copy at 1200 still lies
        // in the window, so it is copied too, to 2400, which lies outside and ends the run.
        std::vector<double> eventTimes;  // appended to the events
    };
    // Every chart: a note at 10 ms in section 0 and events at 0 ms and 1700 ms (4 beats: 1600 ms).
    const Case table[] = {
        {"zero count", {4, 4, 4}, 1, 0.7, 1, {}, {}},
        {"one back", {4, 4, 4}, 1, 1.7, 1, {1610}, {1600}},
        {"one back from 2", {4, 4, 4}, 2, 1, 2, {}, {3300}},
        {"one ahead", {4, 4, 4}, 0, -1.7, 0, {}, {100}},
        {"count past the current", {4, 4, 4, 4}, 1, 3, 3, {4810}, {}},
        // A 3-beat destination after a 6-beat source: the first half's event is copied twice.
        {"shorter destination", {6, 3}, 1, 1, 1, {1210}, {1200, 2900, 2400}},
        // A zero shift copies each entry present at the start once.
        {"zero shift", {4, 0, 4}, 1, 1, 1, {10}, {0}},
    };
    for (const Case& c : table) {
        setChart(c.beats);
        ChartingState& e = openEditor();
        notes(0).push(note(10, 1));
        events().push(event(0, "A"));
        events().push(event(1700, "B"));
        // Sets the section directly and then rebuilds the grid for it, as the copy works from the
        // current section.
        ChartingState::curSec = c.current;
        e.updateGrid();
        const int32_t before = notes(c.destination).length();
        // With a shift of zero a copy would always fall into the window again. Only entries
        // present at the start are copied then, so the loop ends.
        e.copyLastSection(rt::toInt(c.count));
        std::vector<double> added;
        for (int32_t i = before; i < notes(c.destination).length(); ++i)
            added.push_back(notes(c.destination).get(i).array()->get(0).asFloat());
        EXPECT_EQ(added, c.noteTimes) << c.name;
        std::vector<double> addedEvents;
        // Starts at 2 to pass over the events "A" and "B", leaving only the copies in the order
        // they were made.
        for (int32_t i = 2; i < events().length(); ++i)
            addedEvents.push_back(events().get(i).array()->get(0).asFloat());
        EXPECT_EQ(addedEvents, c.eventTimes) << c.name;
        // Later charts can be shorter: the row on section 2 is followed by one with only two
        // sections, so the old number must not be carried over.
        ChartingState::curSec = 0;
    }
}

TEST_F(ChartingTabsTest, CopyLastSectionIsBoundedForATinySection) {
    // A section of 0.00001 beats (only a chart file has one) shifts a copy by 0.004 ms: the event at
    // 0 ms would be copied 400,000 times over before its copies left the 1,600 ms window.
    setChart({4, 1e-5});
    ChartingState& e = openEditor();
    notes(0).push(note(10, 1));
    events().push(event(0, "A"));
    goTo(1);
    // Must exist before the copy runs, because it collects only the lines traced during its own
    // lifetime.
    rt::TraceCapture trace;
    e.copyLastSection(1);
    EXPECT_EQ(notes(1).length(), 1) << "the notes are copied once each";
    // The original event and the full allowance of copies. The limit stops the loop here, not the
    // end of the window.
    EXPECT_EQ(events().length(), 1 + ChartingState::MAX_COPIED_EVENTS);
    // The last copy is at 65,536 * 0.004 = 262.144 ms, far short of 1600. The tolerance covers the
    // rounding of that many additions.
    EXPECT_NEAR(events().get(events().length() - 1).array()->get(0).asFloat(), ChartingState::MAX_COPIED_EVENTS * 0.004,
                1e-6);
    // One message for the whole run and not one for each copy left out.
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find("stopped after 65536 copies"), std::string::npos);
}

TEST_F(ChartingTabsTest, SectionWidgetsFollowTheSectionAndEditIt) {
    setChart({4, 3});
    // The section's record inside the song itself. It is changed before the editor opens, and
    // later shows what the widgets wrote back.
    rt::Record* second = PlayStateAccess::SONG.record()->get("notes").array()->get(1).record();
    second->set("changeBPM", rt::Value(true));
    second->set("bpm", rt::Value(120));
    second->set("altAnim", rt::Value(true));
    ChartingState& e = openEditor();
    EXPECT_TRUE(e.check_mustHitSection->get_checked());
    EXPECT_EQ(e.stepperBeats->get_value(), 4);
    // Calls changeSection directly because goTo insists on steps of 100 ms, and this section sets
    // its own tempo of 120.
    e.changeSection(1, false);
    EXPECT_EQ(e.stepperBeats->get_value(), 3);
    EXPECT_TRUE(e.check_altAnim->get_checked());
    EXPECT_TRUE(e.check_changeBPM->get_checked());
    EXPECT_EQ(e.stepperSectionBPM->get_value(), 120);
    // The box is unticked, and the event stores the box's present state; it does not flip the
    // flag. Only after set_checked(true) does the same event store true.
    e.getEvent(px::PxUICheckBox::CLICK_EVENT, e.check_gfSection.get(), rt::Value(), nullptr);
    EXPECT_FALSE(second->get("gfSection").asBool());
    e.check_gfSection->set_checked(true);
    e.getEvent(px::PxUICheckBox::CLICK_EVENT, e.check_gfSection.get(), rt::Value(), nullptr);
    EXPECT_TRUE(second->get("gfSection").asBool());
    e.stepperBeats->set_value(2);
    e.getEvent(px::PxUINumericStepper::CHANGE_EVENT, e.stepperBeats.get(), rt::Value(), nullptr);
    EXPECT_EQ(second->get("sectionBeats").asFloat(), 2);
}

// A scratch game root: the repository's assets and a mods tree made by the test.
class ChartingModsTest : public ChartingTabsTest {
protected:
    // Builds the tree and returns it. SetUp calls this before the editor exists, so the files are
    // in place when the mod folders are searched.
    fs::path root() override {
        const fs::path dir = fs::temp_directory_path() / ("px-charting-mods-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::create_directory_symlink(repositoryRoot() / "assets", dir / "assets");
        auto file = [&](const fs::path& path, const std::string& text) {
            fs::create_directories((dir / path).parent_path());
            std::ofstream(dir / path) << text;
        };
        file("mods/custom_notetypes/Spark.lua", "");
        file("mods/custom_notetypes/Hey!.lua", "");      // a built-in name: nothing new
        file("mods/custom_notetypes/Tail.lua.bak", "");  // not a type
        // A folder with a fitting name must not be taken for a note type.
        fs::create_directories(dir / "mods/custom_notetypes/Dir.lua");
        file("mods/Own/custom_notetypes/Spark.lua", "");  // listed once, from the first folder
        file("mods/Own/custom_notetypes/Glow.lua", "");
        // The readme is left out of the event list, and so is the file with the capital suffix
        // below it.
        file("mods/custom_events/readme.txt", "not an event");
        file("mods/custom_events/Loud.TXT", "");
        file("mods/custom_events/Flash.txt", "Flashes the screen");
        // An event name found twice keeps the description from the folder searched first, so this
        // text must not appear.
        file("mods/Own/custom_events/Flash.txt", "second");
        // Unlike a note type, an event whose name is already built in is still listed again, with
        // its own description.
        file("mods/Own/custom_events/Hey!.txt", "my own hey");
        scratch = dir;
        return dir;
    }
    void TearDown() override {
        // The editor and the game are shut down before the tree is deleted. The error code keeps a
        // failed removal from throwing out of the teardown.
        ChartingTabsTest::TearDown();
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    fs::path scratch;
};

TEST_F(ChartingModsTest, NoteTypesAndEventsFoundInModFolders) {
    // Set before the editor opens, because the lists are gathered on opening.
    Paths::currentModDirectory = "Own";
    setChart({4, 4});
    ChartingState& e = openEditor();
    // Numbers 0 to 5 are built in. Files found in the mod folders follow from 6, those in the
    // shared folder first and then those of the current mod.
    const std::map<int32_t, std::string> types{{0, ""},        {1, "Alt Animation"}, {2, "Hey!"},  {3, "Hurt Note"},
                                               {4, "GF Sing"}, {5, "No Animation"},  {6, "Spark"}, {7, "Glow"}};
    EXPECT_EQ(e.noteTypeIntMap, types);
    EXPECT_EQ(e.noteTypeMap.at("Glow"), 7);
    // Sixteen built-in events and the two found in the mods. The test stops here on another size,
    // as the next lines index up to 17.
    ASSERT_EQ(e.eventStuff.size(), 18u);
    EXPECT_EQ(e.eventStuff[16], std::make_pair(std::string("Flash"), std::string("Flashes the screen")));
    EXPECT_EQ(e.eventStuff[17], std::make_pair(std::string("Hey!"), std::string("my own hey")));

    // Choosing a type applies to the selected note; selecting a note shows its type.
    notes(0).push(note(100, 2, 0, "Glow"));
    // The selection is the note's own array, not a copy, so the widgets' edits show up in the
    // section's list.
    e.curSelectedNote = notes(0).get(0).array();
    e.updateNoteUI();
    EXPECT_EQ(e.currentType, 7);
    EXPECT_EQ(e.noteTypeDropDown->get_selectedLabel(), "7. Glow");
    e.noteTypeChosen("3");
    EXPECT_EQ(notes(0).get(0).array()->get(3).toString(), "Hurt Note");
    // Only the leading number counts, so a unit typed after it does no harm; a text without a
    // number, tried next, gives 0.
    e.strumTimeInputText->set_text("250.5ms");
    e.getEvent(px::PxUIInputText::CHANGE_EVENT, e.strumTimeInputText.get(), rt::Value(), nullptr);
    EXPECT_EQ(notes(0).get(0).array()->get(0).asFloat(), 250.5);
    e.strumTimeInputText->set_text("abc");
    e.getEvent(px::PxUIInputText::CHANGE_EVENT, e.strumTimeInputText.get(), rt::Value(), nullptr);
    EXPECT_EQ(notes(0).get(0).array()->get(0).asFloat(), 0);
    // A type the editor does not know shows as entry 0 in the list, but displaying it must not
    // overwrite the name stored in the note.
    notes(0).get(0).array()->set(3, rt::Value("Gone"));
    e.updateNoteUI();
    EXPECT_EQ(e.currentType, 0);
    EXPECT_EQ(notes(0).get(0).array()->get(3).toString(), "Gone");
}

TEST_F(ChartingTabsTest, EventButtonsStepAddAndRemove) {
    setChart({4, 4});
    ChartingState& e = openEditor();
    ASSERT_EQ(e.eventStuff.size() >= 16, true);
    events().push(event(100, "Hey!"));
    rt::Array* entry = events().get(0).array();
    entry->get(1).array()->push(rt::Value(rt::newArray({rt::Value("Set GF Speed"), rt::Value("2"), rt::Value("")})));
    entry->get(1).array()->push(rt::Value(rt::newArray({rt::Value("Play Animation"), rt::Value("a"), rt::Value("b")})));
    // Events are selected through the same member as notes; curEventSelected then picks one entry
    // from the event's list.
    e.curSelectedNote = entry;
    e.curEventSelected = 0;
    e.changeEventSelected();
    EXPECT_EQ(e.selectedEventText->get_text(), "Selected Event: 1 / 3");
    EXPECT_EQ(e.value1InputText->get_text(), "1");
    // The new entry goes to the end while the selection moves on by one, from 1 of 3 to 2 of 4.
    // "Set GF Speed" therefore keeps the second place, as the steps below find.
    e.addEvent();
    EXPECT_EQ(e.selectedEventText->get_text(), "Selected Event: 2 / 4");
    e.changeEventSelected(-1);
    // Going back from the first entry wraps round to the last, and one step forward from there
    // returns to the first.
    e.changeEventSelected(-1);
    EXPECT_EQ(e.selectedEventText->get_text(), "Selected Event: 4 / 4");
    e.changeEventSelected(1);
    EXPECT_EQ(e.selectedEventText->get_text(), "Selected Event: 1 / 4");
    e.changeEventSelected(1);
    EXPECT_EQ(e.eventDropDown->get_selectedLabel(), "Set GF Speed");
    e.value2InputText->set_text("8");
    e.getEvent(px::PxUIInputText::CHANGE_EVENT, e.value2InputText.get(), rt::Value(), nullptr);
    // An entry is [name, value 1, value 2], so the second text field writes to index 2.
    EXPECT_EQ(entry->get(1).array()->get(1).array()->get(2).toString(), "8");
    // The id is the position in the event list. Choosing replaces the name alone, in the entry now
    // selected.
    e.eventChosen("12");
    EXPECT_EQ(entry->get(1).array()->get(1).array()->get(0).toString(), "Screen Shake");
    e.removeEvent();
    e.removeEvent();
    e.removeEvent();
    EXPECT_EQ(entry->get(1).array()->length(), 1);
    EXPECT_EQ(e.selectedEventText->get_text(), "Selected Event: 1 / 1");
    // Removing the only entry left takes the whole event out of the song, since an event without
    // entries has nothing to show, and clears the selection.
    e.removeEvent();
    EXPECT_EQ(events().length(), 0);
    EXPECT_FALSE(e.curSelectedNote);
    EXPECT_EQ(e.selectedEventText->get_text(), "Selected Event: None");
    // With nothing selected, choosing an event may only change the description; there is no entry
    // to write to.
    e.eventChosen("0");
    EXPECT_EQ(e.descText->get_text(), "Nothing. Yep, that's right.");
}

TEST_F(ChartingTabsTest, ChartingOptionsAreKeptInTheSave) {
    setChart({4, 4});
    ChartingState& e = openEditor();
    rt::Record* data = px::PxG::save->data.record();
    // Opening the editor alone has to store a false for each setting, so later readers find a
    // boolean and not an absent value.
    for (const char* key : ChartingState::savedSettings) {
        EXPECT_TRUE(data->get(key).isBool()) << key;
        EXPECT_FALSE(data->get(key).asBool()) << key;
    }
    // Stands in for a mouse click: the box is flipped first and its callback run second, because
    // the callback stores the state it finds in the box.
    auto click = [](px::PxUICheckBox& box) {
        box.set_checked(!box.get_checked());
        box.callback();
    };
    struct Case {
        rt::Ref<px::PxUICheckBox> box;
        const char* key;
    };
    const Case table[] = {{e.metronome, "chart_metronome"},
                          {e.disableAutoScrolling, "chart_noAutoScroll"},
                          {e.check_warnings, "ignoreWarnings"},
                          {e.check_vortex, "chart_vortex"},
                          {e.mouseScrollingQuant, "mouseScrollingQuant"},
                          {e.playSoundBf, "chart_playSoundBf"},
                          {e.playSoundDad, "chart_playSoundDad"}};
    for (const Case& c : table) {
        click(*c.box);
        EXPECT_TRUE(data->get(c.key).asBool()) << c.key;
    }
    EXPECT_TRUE(e.ignoreWarnings);
    EXPECT_TRUE(ChartingState::vortex);
    EXPECT_TRUE(e.mouseQuant);
    click(*e.waveformUseInstrumental);
    // The two waveform sources exclude each other: ticking the voices unticks the instrumental and
    // clears its saved setting too. Both may be off, as the next click shows.
    click(*e.waveformUseVoices);
    EXPECT_FALSE(e.waveformUseInstrumental->get_checked());
    EXPECT_FALSE(data->get("chart_waveformInst").asBool());
    EXPECT_TRUE(data->get("chart_waveformVoices").asBool());
    click(*e.waveformUseVoices);
    EXPECT_FALSE(data->get("chart_waveformVoices").asBool());
    click(*e.check_vortex);
    ChartingState::vortex = false;

    // The next visit starts from the saved settings.
    click(*e.check_warnings);
    data->set("mouseScrollingQuant", rt::Value(true));
    // Dropped before the new editor is made, so the values found below can come only from the save
    // or from static members. From here on `e` must not be used.
    editor = nullptr;
    ChartingState& again = openEditor();
    EXPECT_TRUE(again.mouseQuant);
    EXPECT_TRUE(again.metronome->get_checked());
    EXPECT_FALSE(again.check_warnings->get_checked());
}

// A 441 Hz tone of `frames` frames at 44100 Hz whose amplitude rises by 1 every frame.
media::PcmData tone(int channels, int64_t frames) {
    media::PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = 44100;
    for (int64_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch) {
            // The right channel has half the left's loudness, so a table that mixed up the two
            // sides would not match.
            const double amplitude = double(i) * (ch == 0 ? 1 : 0.5);
            // Samples are interleaved, left then right for each frame. In the short tones the
            // amplitude stays below 882, well within 16 bits.
            pcm.samples.push_back(int16_t(rt::toInt(amplitude * std::sin(2 * M_PI * 441 * double(i) / 44100))));
        }
    return pcm;
}

TEST(ChartingWaveform, LevelTablesOfAToneMonoAndStereo) {
    // 10 ms of 44100 Hz over 4 rows: 110 frames a row; rows close at multiples of 110.
    for (int channels : {1, 2}) {
        const media::PcmData pcm = tone(channels, 441 * 2);
        // Ten milliseconds are 441 frames, and 441 / 4 gives 110 whole frames a row. The result is
        // indexed by side, then by 0 for the lowest or 1 for the highest level, then by row.
        const ChartingState::WaveLevels levels = ChartingState::waveformData(&pcm, 0, 10, 1, nullptr, 4);
        // A fresh table starts with one 0 row; row 1 (frame 0 alone) adds to it.
        for (const auto& side : levels)
            for (const auto& list : side) ASSERT_EQ(list.size(), 5u) << channels;
        // Works out a row's level independently of the editor. Starting from 0 means that the low
        // never rises above zero and the high never falls below it.
        auto expected = [&](int ch, int64_t from, int64_t to, bool high) {
            double best = 0;
            for (int64_t i = from; i <= to; ++i) {
                const int16_t s = pcm.samples[size_t(i * channels + ch)];
                // Reads the sample as an unsigned 16-bit number, so -1 becomes 65535. The next
                // line brings the upper half back below zero by taking off 65535 and not 65536, so
                // -1 reads as 0 and -32768 as -32767.
                const double u = s < 0 ? s + 65536.0 : s;
                const double v = (u > 32767.5 ? u - 65535 : u) / 65535;
                best = high ? std::max(best, v) : std::min(best, v);
            }
            return std::abs(best);
        };
        for (int row = 1; row < 5; ++row) {
            // Row 1 covers frames 1 to 110, row 2 frames 111 to 220. Frame 0 can be left out
            // because its amplitude is 0.
            const int64_t from = (row - 1) * 110 + 1, to = row * 110;
            const int right = channels == 2 ? 1 : 0;  // a mono sound counts for both sides
            EXPECT_DOUBLE_EQ(levels[0][1][size_t(row)], expected(0, from, to, true)) << channels << " " << row;
            EXPECT_DOUBLE_EQ(levels[0][0][size_t(row)], expected(0, from, to, false)) << channels << " " << row;
            EXPECT_DOUBLE_EQ(levels[1][1][size_t(row)], expected(right, from, to, true)) << channels << " " << row;
            EXPECT_DOUBLE_EQ(levels[1][0][size_t(row)], expected(right, from, to, false)) << channels << " " << row;
        }
        // Added into an existing table, the sums double.
        const ChartingState::WaveLevels twice = ChartingState::waveformData(&pcm, 0, 10, 1, &levels, 4);
        EXPECT_DOUBLE_EQ(twice[0][1][3], 2 * levels[0][1][3]);
    }
    // Fewer frames than rows: nothing scanned, the table given back as it was.
    const media::PcmData pcm = tone(2, 441);
    // One millisecond holds 44 frames, too few for 640 rows. The uneven values make it plain that
    // the caller's table comes back unaltered.
    const ChartingState::WaveLevels kept{{{{{0.25}, {0.5}}}, {{{0}, {0}}}}};
    const ChartingState::WaveLevels same = ChartingState::waveformData(&pcm, 0, 1, 1, &kept, 640);
    EXPECT_EQ(same, kept);
    // No samples: fresh one-zero lists.
    media::PcmData empty;
    const ChartingState::WaveLevels fresh = ChartingState::waveformData(&empty, 0, 10, 1, &kept, 4);
    // Without samples the result is a new table even though `kept` was passed in, unlike the case
    // above.
    EXPECT_EQ(fresh[0][1], std::vector<double>{0});
    // The sample levels of the 16-bit reading.
    media::PcmData edges;
    edges.channels = 1;
    edges.sampleRate = 1000;
    // At 1000 Hz, 4 ms are four frames for four rows, so every sample fills a row of its own and
    // can be checked by index.
    edges.samples = {int16_t(-1), int16_t(-32768), int16_t(32767), 0};
    const ChartingState::WaveLevels e = ChartingState::waveformData(&edges, 0, 4, 1, nullptr, 4);
    // Both levels are magnitudes and cannot be negative, so a sum of 0 means that each is 0.
    EXPECT_DOUBLE_EQ(e[0][0][0] + e[0][1][0], 0);   // 0xFFFF reads 0
    EXPECT_DOUBLE_EQ(e[0][0][1], 32767.0 / 65535);  // 0x8000
    EXPECT_DOUBLE_EQ(e[0][1][2], 32767.0 / 65535);  // 0x7FFF
}

TEST(ChartingWaveform, AStreamedSoundIsDecodedOnceOnRequest) {
    // The tone is 21 seconds long. Its amplitude outgrows 16 bits on the way and the samples wrap,
    // which does not matter here because only frame counts are compared.
    const media::PcmData pcm = tone(2, 44100 * 21);  // longer than what loads whole
    auto bytes = std::make_shared<const media::Bytes>(media::encodeVorbis(pcm));
    rt::Ref<media::Sound> sound = media::Sound::fromBytes(bytes);
    // The rest of the test means something only for a streamed sound, so it stops here if the tone
    // was loaded whole.
    ASSERT_TRUE(sound->isStreamed());
    const media::PcmData* decoded = sound->decoded();
    ASSERT_TRUE(decoded);
    // Vorbis is lossy, so the length is compared and not the samples.
    EXPECT_EQ(decoded->frames(), pcm.frames());
    EXPECT_EQ(sound->decoded(), decoded);  // cached
}

}  // namespace
}  // namespace game::testing
