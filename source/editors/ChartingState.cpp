// The chart editor's statics, its construction, the screen built by create and the routing of
// the widget kit's change events.
#include "source/editors/ChartingState.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/ui/PxUIText.h"
#include "px/util/PxSave.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/DiscordClient.h"

namespace game {

// These statics outlive the editor object, so a later visit can resume where the last one ended.
// noteTypeList stays null until the constructor or resetStatics fills it. A static added here
// needs its starting value repeated in resetStatics.
rt::Ref<rt::Array> ChartingState::noteTypeList;
int32_t ChartingState::curSec = 0;
std::string ChartingState::lastSong;
ChartingState::KnownChart ChartingState::lastChart;
int32_t ChartingState::quantization = 16;
int32_t ChartingState::curQuant = 3;
bool ChartingState::vortex = false;

// The "\n\t\t\n" between entries puts a piece holding just tabs between two lines of help when
// create splits the text at "\n". The 14 entries, one of them blank, have 13 such separators with
// two breaks apiece, which gives 27 pieces.
const char* const ChartingState::HELP_TEXT =
    "W/S or Mouse Wheel - Change Conductor's strum time\n\t\t\n"
    "A/D - Go to the previous/next section\n\t\t\n"
    "Left/Right - Change Snap\n\t\t\n"
    "Up/Down - Change Conductor's Strum Time with Snapping\n\t\t\n"
    "Left Bracket / Right Bracket - Change Song Playback Rate (SHIFT to go Faster)\n\t\t\n"
    "ALT + Left Bracket / Right Bracket - Reset Song Playback Rate\n\t\t\n"
    "Hold Shift to move 4x faster\n\t\t\n"
    "Hold Control and click on an arrow to select it\n\t\t\n"
    "Z/X - Zoom in/out\n\t\t\n"
    "\n\t\t\n"
    "Esc - Test your chart inside Chart Editor\n\t\t\n"
    "Enter - Play your chart\n\t\t\n"
    "Q/E - Decrease/Increase Note Sustain Length\n\t\t\n"
    "Space - Stop/Resume song";

namespace {

// Returns a new array at each call, so whatever was done to an earlier list does not come back
// after a reset.
rt::Ref<rt::Array> builtInNoteTypes() {
    return rt::newArray({rt::Value(""), rt::Value("Alt Animation"), rt::Value("Hey!"), rt::Value("Hurt Note"),
                         rt::Value("GF Sing"), rt::Value("No Animation")});
}

// The chart a new editor shows when no song was chosen.
rt::Value defaultChart() {
    // Built anew for each call. `notes` starts empty; create makes this record _song and then has
    // addSection put in the first section.
    return rt::Value(rt::newRecord({{"speed", rt::Value(1.0)},
                                    {"stage", rt::Value("stage")},
                                    {"player1", rt::Value("bf")},
                                    {"player2", rt::Value("dad")},
                                    {"events", rt::Value(rt::newArray())},
                                    {"notes", rt::Value(rt::newArray())},
                                    {"splashSkin", rt::Value("noteSplashes")},
                                    {"validScore", rt::Value(false)},
                                    {"gfVersion", rt::Value("gf")},
                                    {"bpm", rt::Value(150.0)},
                                    {"arrowSkin", rt::Value("")},
                                    {"needsVoices", rt::Value(true)},
                                    {"song", rt::Value("Test")}}));
}

// The table is built at the first call and shared after that. In each pair the first text is the
// event's name and the second its description; the constructor seeds eventStuff from it.
const std::vector<std::pair<std::string, std::string>>& builtInEvents() {
    static const std::vector<std::pair<std::string, std::string>> rows = {
        {"", "Nothing. Yep, that's right."},
        {"Dedodadoz Spotlight", "Used in Ded Odadoz,\nValue 1: 0/1 = ON/OFF,\n2 = Target Dad\n3 = Target BF"},
        {"Hey!",
         "Plays the \"Hey!\" animation from Zororev,\nValue 1: BF = Only Boyfriend, GF = Only Girlfriend,\n"
         "Something else = Both.\nValue 2: Custom animation duration,\nleave it blank for 0.6s"},
        {"Set GF Speed",
         "Sets GF head bopping speed,\nValue 1: 1 = Normal speed,\n2 = 1/2 speed, 4 = 1/4 speed etc.\n"
         "Used on Dudod during the beatbox parts.\n\nWarning: Value must be integer!"},
        {"Zudavo Glow",
         "Exclusive to Week 3\nValue 1: 0/1/2 = OFF/ON/Reset Gradient\n \nNo, i won't add it to other weeks."},
        {"Kill Henchmen", "For Mom's songs, don't use this please, i love them :("},
        {"Add Camera Zoom",
         "Used on VADO on that one \"hard\" part\nValue 1: Camera zoom add (Default: 0.015)\n"
         "Value 2: UI zoom add (Default: 0.03)\nLeave the values blank if you want to use Default."},
        {"BG Freaks Expression", "Should be used only in \"school\" Stage!"},
        {"Trigger BG Ghouls", "Should be used only in \"zovoraVado\" Stage!"},
        {"Play Animation",
         "Plays an animation on a Character,\nonce the animation is completed,\nthe animation changes to Idle\n\n"
         "Value 1: Animation to play.\nValue 2: Character (Dad, BF, GF)"},
        {"Camera Follow Pos",
         "Value 1: X\nValue 2: Y\n\nThe camera won't change the follow point\nafter using this, for getting it "
         "back\nto normal, leave both values blank."},
        {"Alt Idle Animation",
         "Sets a specified suffix after the idle animation name.\nYou can use this to trigger 'idle-alt' if you "
         "set\nValue 2 to -alt\n\nValue 1: Character to set (Dad, BF or GF)\nValue 2: New suffix (Leave it blank to "
         "disable)"},
        {"Screen Shake",
         "Value 1: Camera shake\nValue 2: HUD shake\n\nEvery value works as the following example: \"1, 0.05\".\n"
         "The first number (1) is the duration.\nThe second number (0.05) is the intensity."},
        {"Change Character", "Value 1: Character to change (Dad, BF, GF)\nValue 2: New character's name"},
        {"Change Scroll Speed",
         "Value 1: Scroll Speed Multiplier (1 is default)\nValue 2: Time it takes to change fully in seconds."},
        {"Set Property", "Value 1: Variable name\nValue 2: New value"},
    };
    return rows;
}

}  // namespace

// Clearing lastSong and lastChart matters as much as the numbers: the next create then treats its
// chart as unknown and marks a new baseline for changes instead of taking over the old one.
void ChartingState::resetStatics() {
    noteTypeList = builtInNoteTypes();
    curSec = 0;
    lastSong.clear();
    lastChart = KnownChart();
    quantization = 16;
    curQuant = 3;
    vortex = false;
}

// Fills the type list just when it is null, so a list left by an earlier visit is kept.
ChartingState::ChartingState() : eventStuff(builtInEvents()) {
    if (!noteTypeList) noteTypeList = builtInNoteTypes();
}

// Null when there is no chart or its `notes` is not a list. The pointer is borrowed from the
// chart, so fetch it again after `notes` is replaced.
rt::Array* ChartingState::sections() const {
    const rt::Record* song = chart();
    return song ? song->get("notes").array() : nullptr;
}

// Callers have to allow for null: there may be no section list, or the entry may not be a record.
rt::Record* ChartingState::section(int32_t index) const {
    rt::Array* list = sections();
    return list ? list->get(index).record() : nullptr;
}

rt::Array* ChartingState::chartEvents() const {
    const rt::Record* song = chart();
    return song ? song->get("events").array() : nullptr;
}

// Reads the tempo stored in the chart, not tempBpm, which can differ after the BPM stepper has
// moved. Without a chart it gives 0.
double ChartingState::songBpm() const {
    const rt::Record* song = chart();
    return song ? song->get("bpm").asFloat() : 0;
}

// Works in a fixed order: settle on a chart and complete its lists, clamp the section and restore
// the change tracking, load the song, build the screen and tabs, then draw the notes. Later steps
// use the results of earlier ones without testing for them again.
void ChartingState::create() {
    // A song the play state could not play (a script's list methods, a hand in C++) is not opened
    // either: the editor starts on an empty chart instead.
    if (PlayStateAccess::SONG.record()) {
        try {
            Song::checkPlayable(PlayStateAccess::SONG);
        } catch (const rt::Exception& e) {
            RT_TRACE("The chart editor cannot open the song: " + e.value().toString());
            // Clearing the song sends control into the blank chart branch below, so the refused
            // song is replaced there too.
            PlayStateAccess::SONG = rt::Value();
        }
    }
    if (PlayStateAccess::SONG.record()) {
        _song = PlayStateAccess::SONG;
    } else {
        // A copy, so that later edits to the list of difficulties leave the defaults as they were.
        CoolUtil::difficulties = CoolUtil::defaultDifficulties->copy();
        // Assigned before addSection, which needs a chart to append to. The play state receives it
        // afterwards, with its first section in place.
        _song = defaultChart();
        addSection();
        PlayStateAccess::SONG = _song;
    }
    // The loader guarantees these; a record made elsewhere may lack them.
    if (!chart()->get("notes").isArray()) chart()->set("notes", rt::Value(rt::newArray()));
    // With both lists in place, the code below can use sections() without a null test, as the
    // section count does.
    if (!chart()->get("events").isArray()) chart()->set("events", rt::Value(rt::newArray()));
    // A missing or non-text name becomes empty text instead of failing.
    const std::string songName = chart()->get("song").isString() ? chart()->get("song").asString() : "";

    // The dashes are replaced for display alone: "my-song" is shown as "my song", while
    // currentSongName is made from the unchanged name.
    DiscordClient::changePresence("Chart Editor", rt::replaceAll(songName, "-", " "));

    // The saved setting overrides what the static held from the last visit. It is read before
    // reloadGridLayer, which has to run again whenever this flag changes.
    vortex = saveFlagOf("chart_vortex");
    ignoreWarnings = saveFlagOf("ignoreWarnings");

    auto bg = rt::make<px::PxSprite>(0, 0, rt::Value(Paths::image("menuDesat")));
    bg->scrollFactor->set(0, 0);
    bg->set_color(int32_t(0xFF222222));
    add(bg.get());

    // Added while still empty to fix its place behind what is added later; reloadGridLayer fills
    // it further down.
    gridLayer = rt::make<px::PxTypedGroup<px::PxSprite>>();
    add(gridLayer.get());

    waveformSprite = rt::make<px::PxSprite>(GRID_SIZE, 0);
    // The colour's alpha is 00, so the sprite is invisible until a waveform is drawn on it.
    waveformSprite->makeGraphic(px::PxG::width, px::PxG::height, 0x00FFFFFF);
    add(waveformSprite.get());

    auto eventIcon = rt::make<px::PxSprite>(-GRID_SIZE - 5, -90, rt::Value(Paths::image("eventArrow")));
    leftIcon = rt::make<HealthIcon>("bf");
    rightIcon = rt::make<HealthIcon>("dad");
    eventIcon->scrollFactor->set(1, 1);
    leftIcon->scrollFactor->set(1, 1);
    rightIcon->scrollFactor->set(1, 1);
    eventIcon->setGraphicSize(30, 30);
    leftIcon->setGraphicSize(0, 45);
    rightIcon->setGraphicSize(0, 45);
    add(eventIcon.get());
    add(leftIcon.get());
    add(rightIcon.get());
    leftIcon->setPosition(GRID_SIZE + 10, -100);
    rightIcon->setPosition(GRID_SIZE * 5.2, -100);

    // These groups are created here but added near the end of create, after the grid, the strum
    // line and the tab menu.
    curRenderedSustains = rt::make<px::PxTypedGroup<px::PxSprite>>();
    curRenderedNotes = rt::make<px::PxTypedGroup<Note>>();
    curRenderedNoteType = rt::make<px::PxTypedGroup<px::PxText>>();
    nextRenderedSustains = rt::make<px::PxTypedGroup<px::PxSprite>>();
    nextRenderedNotes = rt::make<px::PxTypedGroup<Note>>();

    // curSec is left over from the last visit and may lie beyond this chart. With curSec 11 and
    // four sections it becomes 3.
    const int32_t sectionCount = sections()->length();
    if (curSec >= sectionCount) curSec = sectionCount - 1;
    // A chart without sections leaves -1 here; the section appended below becomes the one shown.
    if (curSec < 0) curSec = 0;

    px::PxG::mouse->set_visible(true);
    tempBpm = songBpm();
    // Compares the record itself, not the song's name, so another chart with the same name does
    // not inherit the earlier change tracking.
    const bool known = lastChart.chart.get() == chart();
    if (known) {
        changes = lastChart.changes;
        appendedSections = lastChart.appendedSections;
    }
    // Comes after the clamp, so the appended section is not the one shown unless the list was
    // empty. With four sections, curSec is at most 3 and the new one has index 4.
    addSection();

    currentSongName = Paths::formatToSongPath(songName);
    loadNoteTypes();
    loadSong();
    reloadGridLayer();
    // Uses the chart's stored tempo, so the Conductor no longer runs at the tempo of whatever
    // played before.
    Conductor::changeBPM(songBpm());
    Conductor::mapBPMChanges(_song);

    bpmTxt = rt::make<px::PxText>(1000, 50, 0, "", 16);
    bpmTxt->scrollFactor->set(0, 0);
    add(bpmTxt.get());

    strumLine = rt::make<px::PxSprite>(0, 50);
    // Nine cells wide: the eight receptors below take cells 1 to 8, and cell 0 at the left stays
    // free.
    strumLine->makeGraphic(GRID_SIZE * 9, 4);
    add(strumLine.get());

    quant = rt::make<AttachedSprite>("chart_quant", "chart_quant");
    quant->animation->addByPrefix("q", "chart_quant", 0, false);
    quant->animation->play("q", true, false, 0);
    // The marker follows strumLine, which therefore has to exist by now; the offsets put it 32 px
    // to the left and 8 px down.
    quant->sprTracker = strumLine;
    quant->xAdd = -32;
    quant->yAdd = 8;
    add(quant.get());

    strumLineNotes = rt::make<px::PxTypedGroup<StrumNote>>();
    for (int32_t i = 0; i < 8; ++i) {
        // Two sets of four directions side by side: i = 5 stands at GRID_SIZE * 6 and shows
        // direction 5 % 4 = 1.
        auto note = rt::make<StrumNote>(GRID_SIZE * (i + 1), strumLine->y, i % 4, 0);
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        // Resizing the graphic leaves the hitbox at its old size, so it is refreshed straight
        // afterwards.
        note->updateHitbox();
        note->playAnim("static", true);
        strumLineNotes->add(note.get());
        note->scrollFactor->set(1, 1);
    }
    add(strumLineNotes.get());

    camPos = rt::make<px::PxObject>(0, 0, 1, 1);
    camPos->setPosition(strumLine->x + CAM_OFFSET, strumLine->y);

    dummyArrow = rt::make<px::PxSprite>(0, 0);
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
    add(dummyArrow.get());

    std::vector<rt::Ref<px::StrNameLabel>> tabs;
    // The tab builders find their tab by these names, as addChartingUI does with "Charting";
    // rename both together.
    for (const char* name : {"Song", "Section", "Note", "Events", "Charting"})
        tabs.push_back(rt::make<px::StrNameLabel>(name, name));
    UI_box = rt::make<px::PxUITabMenu>(nullptr, tabs, true);
    UI_box->resize(300, 400);
    UI_box->set_x(640 + GRID_SIZE / 2);
    UI_box->set_y(25);
    UI_box->scrollFactor->set(0, 0);

    text = HELP_TEXT;
    const std::vector<std::string> pieces = rt::split(text, "\n");
    // Under the tab menu, 12 pixels a piece, or closer where that would run the last lines off
    // the bottom of the screen.
    const double helpTop = UI_box->y + UI_box->get_height() + 8;
    double pitch = 12;
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto line = rt::make<px::PxText>(UI_box->x, helpTop, 0, pieces[i], 16);
        line->setFormat(Paths::font("vcr.ttf"), 14, int32_t(0xFFFFFFFF), "left");
        // The first line is measured once its font is set, because the height is not known
        // earlier. The test for more than one piece avoids dividing by zero. If 270 px remain for
        // 27 pieces, the pitch is 270 / 26, about 10.38, instead of 12.
        if (i == 0 && pieces.size() > 1)
            pitch = std::min(pitch, (px::PxG::height - helpTop - line->get_height()) / double(pieces.size() - 1));
        // The offset is rounded down from the full product, so rounding does not add up from line
        // to line. At a pitch of 10.38 the first lines start 0, 10, 20 and 31 px below helpTop.
        line->set_y(helpTop + std::floor(pitch * double(i)));
        line->scrollFactor->set(0, 0);
        add(line.get());
        helpTexts.push_back(line);
    }
    add(UI_box.get());

    // The builders come after UI_box, which receives their pages, and after the song is loaded,
    // since the Charting tab reads volumes from the sounds.
    addSongUI();
    addSectionUI();
    addNoteUI();
    addEventsUI();
    addChartingUI();
    updateHeads();
    updateWaveform();

    add(curRenderedSustains.get());
    add(curRenderedNotes.get());
    add(curRenderedNoteType.get());
    add(nextRenderedSustains.get());
    add(nextRenderedNotes.get());

    // Reopening the same song skips this, so the editor stays at the section clamped above.
    if (lastSong != currentSongName) changeSection();
    lastSong = currentSongName;

    zoomTxt = rt::make<px::PxText>(10, 10, 0, "Zoom: 1 / 1", 16);
    zoomTxt->scrollFactor->set(0, 0);
    add(zoomTxt.get());

    updateGrid();
    // Taken after create's own edits, such as the filled-in lists and the appended section, so
    // those do not count as the user's changes. A known chart keeps its earlier mark, so edits
    // made before leaving the editor still count.
    if (!known) changes.mark(chartAsCompared());
    MusicBeatState::create();
}

// The tracking state is stored before the base class tears things down. The next create takes it
// over if it opens the same chart record.
void ChartingState::destroy() {
    lastChart = {chart(), changes, appendedSections};
    MusicBeatState::destroy();
}

// The id selects the kind of widget, and the cast then confirms the sender; a mismatch is ignored.
// Values are read from the widget itself, not from `data` or `params`.
void ChartingState::getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                             const rt::Ref<rt::Array>& params) {
    if (id == px::PxUICheckBox::CLICK_EVENT) {
        // The section tab's boxes are routed by their label.
        auto* box = dynamic_cast<px::PxUICheckBox*>(sender);
        // The label's visible text is the routing key, so rewording a section box also means
        // changing sectionCheckEvent. Boxes without a label are ignored.
        if (box && box->getLabel()) sectionCheckEvent(box->getLabel()->get_text(), box->get_checked());
        return;
    }
    if (id == px::PxUINumericStepper::CHANGE_EVENT) {
        auto* stepper = dynamic_cast<px::PxUINumericStepper*>(sender);
        if (!stepper) return;
        px::PxG::get_log().add(rt::Value(stepper->name));
        const double value = stepper->get_value();
        if (stepper->name == "song_speed") {
            chart()->set("speed", rt::Value(value));
        } else if (stepper->name == "song_bpm") {
            // Unlike the speed, the new tempo is not written to the chart here; it goes to tempBpm
            // and to the Conductor.
            tempBpm = value;
            Conductor::mapBPMChanges(_song);
            Conductor::changeBPM(value);
        } else if (!sectionStepperEvent(stepper->name, value)) {
            // Reached when the section tab does not claim the name. Neither of these handlers
            // reports whether it used the event, so both are called, and stepper names must be
            // unique across the tabs.
            noteStepperEvent(stepper->name, value);
            chartingStepperEvent(stepper->name, value);
        }
        return;
    }
    if (id == px::PxUIInputText::CHANGE_EVENT) {
        auto* input = dynamic_cast<px::PxUIInputText*>(sender);
        if (!input) return;
        // This field is recognised by identity, not by name; the other text fields go on to
        // tabInputEvent.
        if (input == noteSplashesInputText.get()) {
            chart()->set("splashSkin", rt::Value(input->get_text()));
        } else {
            tabInputEvent(*input);
        }
        return;
    }
}

// The strings are the names by which these members are found at run time, so they must stay fixed
// even if a C++ member is renamed.
RT_REGISTER_CLASS(ChartingState, "editors.ChartingState", MusicBeatState) {
    b.constructor<>();
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<ChartingState>()); });
    b.staticField("noteTypeList", &ChartingState::noteTypeList);
    b.staticField("curSec", &ChartingState::curSec);
    b.staticField("lastSong", &ChartingState::lastSong);
    b.staticField("quantization", &ChartingState::quantization);
    b.staticField("curQuant", &ChartingState::curQuant);
    b.staticField("vortex", &ChartingState::vortex);
    b.field("_song", &ChartingState::_song);
    b.field("currentSongName", &ChartingState::currentSongName);
    b.field("tempBpm", &ChartingState::tempBpm);
    b.field("curEventSelected", &ChartingState::curEventSelected);
    b.field("currentType", &ChartingState::currentType);
    b.field("ignoreWarnings", &ChartingState::ignoreWarnings);
    // The Charting tab's slider refers to this field by the same string.
    b.field("playbackSpeed", &ChartingState::playbackSpeed);
    b.field("lastConductorPos", &ChartingState::lastConductorPos);
    b.field("curZoom", &ChartingState::curZoom);
    b.field("mouseQuant", &ChartingState::mouseQuant);
}

}  // namespace game
