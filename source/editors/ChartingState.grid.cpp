// The chart editor's grid: building the grid layer, mapping song time to positions, turning the
// current and the next section's entries into sprites, and the health icons above the grid.
#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/addons/display/PxGridOverlay.h"
#include "px/math/PxMath.h"
#include "px/ui/PxUI9SliceSprite.h"
#include "px/util/PxSave.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/data/Paths.h"
#include "source/editors/AttachedPxText.h"
#include "source/editors/ChartingState.h"
#include "source/menus/MenuAudio.h"
#include "source/play/Conductor.h"

namespace game {

namespace {

double songLength() {
    px::PxSound* music = MenuAudio::music();
    // Without music the length is 0, so reloadGridLayer shows no next section unless that one
    // would start at 0.
    return music ? music->get_length() : 0;
}

// A plain rectangle: one pixel row of the colour, stretched to the height, so a line or a shade as
// tall as a long section at a close zoom costs no more than a short one.
rt::Ref<px::PxSprite> solid(double x, double y, double width, double height, int32_t color) {
    auto sprite = rt::make<px::PxSprite>(x, y);
    // Truncated to whole pixels but never below one, since a bitmap needs at least one column.
    const int32_t w = std::max(rt::toInt(width), 1);
    sprite->makeGraphic(w, 1, color);
    const double h = std::max(height, 1.0);
    // A height of one is already the bitmap's own. Otherwise the hitbox is updated with the
    // stretch, so that the sprite's measured size matches what is drawn.
    if (h != 1) {
        sprite->setGraphicSize(w, h);
        sprite->updateHitbox();
    }
    return sprite;
}

// The grid of one section: two rows of the checker repeated down to its height (drawn in pieces
// when tall); never shorter than one cell (a chart may hold a section under a beat).
rt::Ref<px::PxSprite> sectionGrid(double height) {
    const int32_t size = ChartingState::GRID_SIZE;
    // Built once and shared by the grids made afterwards. Two rows are enough because a checker
    // pattern repeats every second row; the nine columns are the event column and two sides of
    // four lanes.
    static const rt::Ref<gfx::BitmapData> rows =
        px::PxGridOverlay::createGrid(size, size, size * 9, size * 2, true, int32_t(0xFFE7E6E6u), int32_t(0xFFD9D5D5u));
    return rt::make<px::PxUI9SliceSprite>(0, 0, rt::Value(rows),
                                          rt::make<px::PxRect>(0, 0, size * 9, std::max(height, double(size))),
                                          std::vector<int32_t>{0, 0, size * 9, size * 2}, false, true);
}

}  // namespace

double ChartingState::zoom() const {
    // An index outside the list gives 0 instead of reading past it. Grid heights then come out as
    // 0, and sectionGrid raises them to one cell.
    return curZoom >= 0 && size_t(curZoom) < zoomList.size() ? zoomList[size_t(curZoom)] : 0;
}

// Maps a height on the grid to a time counted from the grid's top, not from the start of the song.
// With doZoomCalc false, a grid 640 pixels tall and steps of 125 ms, 160 pixels below the top is
// 500 ms.
double ChartingState::getStrumTime(double yPos, bool doZoomCalc) const {
    const double z = doZoomCalc ? zoom() : 1;
    return px::PxMath::remapToRange(yPos, gridBG->y, gridBG->y + gridBG->get_height() * z, 0,
                                    16 * Conductor::stepCrochet);
}

// The inverse of getStrumTime for the same doZoomCalc: in that example 500 ms gives 160 pixels
// below the top.
double ChartingState::getYfromStrum(double strumTime, bool doZoomCalc) const {
    const double z = doZoomCalc ? zoom() : 1;
    return px::PxMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, gridBG->y,
                                    gridBG->y + gridBG->get_height() * z);
}

// The beats cancel out, leaving cell size times zoom times steps. With cells of 40, zoom 2 and
// steps of 125 ms, 250 ms lies 160 pixels below the grid's top. The beats must not be 0, as the
// result would not be a number.
double ChartingState::getYfromStrumNotes(double strumTime, double beats) const {
    const double value = strumTime / (beats * 4 * Conductor::stepCrochet);
    return GRID_SIZE * beats * 4 * zoom() * value + gridBG->y;
}

// Adds up the lengths of the sections before the wanted one, so an add of 1 gives the end of the
// current section. At 120 BPM with four-beat sections, section 2 starts at 4000 ms; if section 1
// changes to 240 BPM, it starts at 3000 ms.
double ChartingState::sectionStartTime(int32_t add) const {
    double bpm = songBpm();
    double position = 0;
    for (int32_t i = 0; i < curSec + add; ++i) {
        if (const rt::Record* sec = section(i)) {
            // The tempo is switched before the length is added, because a change applies to its
            // own section and carries on into the later ones.
            if (sec->get("changeBPM").asBool()) bpm = sec->get("bpm").asFloat();
            position += (60000 / bpm) * getSectionBeats(i);
        }
    }
    return position;
}

double ChartingState::getSectionBeats(std::optional<int32_t> index) const {
    const rt::Record* sec = section(index.value_or(curSec));
    // A missing section or a field that is not a number counts as four beats, so a chart without
    // this field still has a usable grid.
    if (sec && sec->get("sectionBeats").isNumber()) return sec->get("sectionBeats").asFloat();
    return 4;
}

double ChartingState::gridHeightOf(double beats) const {
    const double height = GRID_SIZE * beats * 4 * zoom();
    // Four beats at zoom 2 with cells of 40 give 1280 pixels. The finite test turns away infinity
    // and values that are not numbers, which huge or broken beat counts can produce.
    if (std::isfinite(height) && height <= MAX_GRID_HEIGHT) return height;
    // Only a chart file can ask for this; the grid ends there and the editor goes on.
    RT_TRACE("A section of " + rt::formatNumber(beats) + " beats is too long to show whole at this zoom");
    return MAX_GRID_HEIGHT;
}

// Rebuilds the layer from back to front; the order of the add calls is the drawing order. gridBG
// has to be replaced first, because the other parts, and the notes placed by updateGrid, are
// measured from it.
void ChartingState::reloadGridLayer() {
    gridLayer->clear();
    gridBG = sectionGrid(rt::truncDouble(gridHeightOf(getSectionBeats())));

    if (saveFlagOf("chart_waveformInst") || saveFlagOf("chart_waveformVoices")) updateWaveform();

    double lineHeight = rt::truncDouble(gridBG->get_height());
    // The next section is shown only if it starts no later than the song ends.
    const bool nextShown = sectionStartTime(1) <= songLength();
    if (nextShown) {
        nextGridBG = sectionGrid(rt::truncDouble(gridHeightOf(getSectionBeats(curSec + 1))));
        lineHeight = rt::truncDouble(gridBG->get_height() + nextGridBG->get_height());
    } else {
        // An invisible one-pixel sprite stands in, so that nextGridBG is never null for the code
        // that positions and adds it.
        nextGridBG = solid(0, 0, 1, 1, 0x00000000);
    }
    nextGridBG->set_y(gridBG->get_height());
    gridLayer->add(nextGridBG.get());
    gridLayer->add(gridBG.get());

    if (nextShown) {
        // Darkens the next section to set it apart from the one being edited. The separator lines
        // are added later and stay at full strength.
        auto shade = solid(0, gridBG->get_height(), GRID_SIZE * 9, rt::truncDouble(nextGridBG->get_height()),
                           int32_t(0xFF000000));
        shade->set_alpha(0.4);
        gridLayer->add(shade.get());
    }
    // Four columns from the right edge, this line divides the two sides' lanes. It runs on through
    // the next section when that is shown.
    gridLayer->add(solid(gridBG->x + gridBG->get_width() - GRID_SIZE * 4, 0, 2, lineHeight, int32_t(0xFF000000)).get());
    if (vortex) {
        for (int32_t i = 1; i < 4; ++i)
            gridLayer->add(solid(gridBG->x, curZoom * GRID_SIZE * 4 * i, gridBG->get_width(), 1, 0x44FF0000).get());
    }
    gridLayer->add(solid(gridBG->x + GRID_SIZE, 0, 2, lineHeight, int32_t(0xFF000000)).get());

    // Called after the new grid is in place, since notes take their position from gridBG and the
    // current zoom.
    updateGrid();

    // Keeps the beat counts this layer was built for. A next section that starts past the end of
    // the song is kept as 0.
    lastSecBeats = getSectionBeats();
    lastSecBeatsNext = sectionStartTime(1) > songLength() ? 0 : getSectionBeats(curSec + 1);
}

bool ChartingState::saveFlagOf(const char* name) {
    const rt::Record* data = px::PxG::save ? px::PxG::save->data.record() : nullptr;
    return data && data->get(name).asBool();
}

// Throws away the note sprites and labels and makes them again from the chart, so an edit to the
// chart shows only after this has run. The tempo is set before any sprite is made, because
// positions and hold lengths are computed from Conductor::stepCrochet.
void ChartingState::updateGrid() {
    curRenderedNotes->clear();
    curRenderedSustains->clear();
    curRenderedNoteType->clear();
    nextRenderedNotes->clear();
    nextRenderedSustains->clear();

    const rt::Record* current = section(curSec);
    if (current && current->get("changeBPM").asBool() && current->get("bpm").asFloat() > 0) {
        Conductor::changeBPM(current->get("bpm").asFloat());
    } else {
        // Without a tempo of its own the section inherits the latest change before it. With a song
        // at 100 BPM and a change to 150 in section 1, section 3 is shown at 150.
        double bpm = songBpm();
        for (int32_t i = 0; i < curSec; ++i) {
            const rt::Record* sec = section(i);
            if (sec && sec->get("changeBPM").asBool()) bpm = sec->get("bpm").asFloat();
        }
        Conductor::changeBPM(bpm);
    }

    const std::string font = Paths::font("vcr.ttf");
    if (const rt::Array* list = current ? current->get("sectionNotes").array() : nullptr) {
        for (int32_t i = 0; i < list->length(); ++i) {
            rt::Ref<rt::Array> entry(list->get(i).array());
            // An entry needs at least a time and a lane; anything shorter is passed over.
            if (!entry || entry->length() < 2) continue;
            rt::Ref<Note> note = setupNoteData(entry, false);
            curRenderedNotes->add(note.get());
            if (note->sustainLength > 0) curRenderedSustains->add(setupSusNote(note.get()).get());

            // Read after setupNoteData, which may have turned a numeric type into its name or
            // removed an empty one.
            const rt::Value type = entry->get(3);
            if (!type.isNull() && note->noteType && !note->noteType->empty()) {
                auto found = noteTypeMap.find(type.toString());
                // The label is the type's number in noteTypeMap, or "?" for a type the editor does
                // not know.
                const std::string label = found == noteTypeMap.end() ? "?" : rt::formatInt(found->second);
                auto daText = rt::make<AttachedPxText>(0, 0, 100, label, 24);
                daText->setFormat(font, 24, int32_t(0xFFFFFFFF), "center", px::PxTextBorderStyle::OUTLINE,
                                  int32_t(0xFF000000));
                daText->xAdd = -32;
                daText->yAdd = 6;
                daText->set_borderSize(1);
                curRenderedNoteType->add(daText.get());
                daText->sprTracker = note;
            }
            note->mustPress = current->get("mustHitSection").asBool();
            // Lanes 4 to 7 belong to the other side: in a must-hit section lane 2 is the player's
            // and lane 5 is not.
            if (entry->get(1).asInt() > 3) note->mustPress = !note->mustPress;
        }
    }

    const rt::Array* events = chartEvents();
    // Events are in one list for the whole song, so a section's events are picked by time. The
    // start is included and the end is not: with a border at 2000 ms, an event at exactly 2000
    // shows in the later section and not in both.
    auto eachEventIn = [&](double start, double end, const std::function<void(const rt::Ref<rt::Array>&)>& fn) {
        if (!events) return;
        for (int32_t i = 0; i < events->length(); ++i) {
            rt::Ref<rt::Array> entry(events->get(i).array());
            if (!entry || !entry->get(1).isArray()) continue;
            const double time = entry->get(0).asFloat();
            if (end > time && time >= start) fn(entry);
        }
    };
    eachEventIn(sectionStartTime(), sectionStartTime(1), [&](const rt::Ref<rt::Array>& entry) {
        rt::Ref<Note> note = setupNoteData(entry, false);
        curRenderedNotes->add(note.get());
        std::string label = "Event: " + note->eventName + " (" + rt::formatNumber(std::floor(note->strumTime)) +
                            " ms)\nValue 1: " + note->eventVal1 + "\nValue 2: " + note->eventVal2;
        // The values are shown only for a single event, which is also the only case where
        // setupNoteData fills them in. Several events give their count and names.
        if (note->eventLength > 1) label = rt::formatInt(note->eventLength) + " Events:\n" + note->eventName;
        auto daText = rt::make<AttachedPxText>(0, 0, 400, label, 12);
        daText->setFormat(font, 12, int32_t(0xFFFFFFFF), "right", px::PxTextBorderStyle::OUTLINE_FAST,
                          int32_t(0xFF000000));
        // The text is 400 wide and aligned right, so an offset of -410 ends it 10 pixels left of
        // the arrow.
        daText->xAdd = -410;
        daText->set_borderSize(1);
        if (note->eventLength > 1) daText->yAdd += 8;
        curRenderedNoteType->add(daText.get());
        daText->sprTracker = note;
    });

    // The last section has no successor, so there are no next notes to draw.
    if (const rt::Array* all = sections(); all && curSec < all->length() - 1) {
        const rt::Record* next = section(curSec + 1);
        if (const rt::Array* list = next ? next->get("sectionNotes").array() : nullptr) {
            for (int32_t i = 0; i < list->length(); ++i) {
                rt::Ref<rt::Array> entry(list->get(i).array());
                if (!entry || entry->length() < 2) continue;
                // The true flag makes setupNoteData arrange the lanes the way the current section
                // has them. These notes are dimmed and get no type labels.
                rt::Ref<Note> note = setupNoteData(entry, true);
                note->set_alpha(0.6);
                nextRenderedNotes->add(note.get());
                if (note->sustainLength > 0) nextRenderedSustains->add(setupSusNote(note.get()).get());
            }
        }
    }
    // The same window moved on by one section: from the end of the current one to the end of the
    // next.
    eachEventIn(sectionStartTime(1), sectionStartTime(2), [&](const rt::Ref<rt::Array>& entry) {
        rt::Ref<Note> note = setupNoteData(entry, true);
        note->set_alpha(0.6);
        nextRenderedNotes->add(note.get());
    });
}

// Makes the sprite for a note or an event entry and places it on the grid. It may also write to
// the entry, which is the chart's own list: an older type number becomes a name and an empty type
// is dropped.
rt::Ref<Note> ChartingState::setupNoteData(const rt::Ref<rt::Array>& entry, bool isNextSection) {
    // An event entry has a list in this field, so it takes lane 0 until the event branch sets its
    // own.
    int32_t lane = entry->get(1).isNumber() ? entry->get(1).asInt() : 0;
    const double time = entry->get(0).asFloat();
    const rt::Value sustain = entry->get(2);

    // The sprite needs just the direction within a side, so lane 6 becomes 2. The full lane is
    // kept for the column below.
    auto note = rt::make<Note>(time, lane % 4, nullptr, false, true);
    if (!sustain.isNull()) {
        if (!entry->get(3).isString()) {
            const rt::Value old = entry->get(3);
            // A type that is missing or not a number is looked up as index 0, and an index that is
            // not in the map becomes null.
            const int32_t index = old.isNumber() ? rt::toInt(old.asFloat()) : 0;
            auto found = noteTypeIntMap.find(index);
            entry->set(3, found == noteTypeIntMap.end() ? rt::Value() : rt::Value(found->second));
        }
        const rt::Value type = entry->get(3);
        // An empty type is taken out again, so a plain note stays at three fields: [500, 2, 0, ""]
        // becomes [500, 2, 0].
        if (entry->length() > 3 && (type.isNull() || type.asString().empty())) entry->remove(type);
        note->sustainLength = sustain.asFloat();
        // Read again because the removal above may have shortened the entry.
        const rt::Value kept = entry->get(3);
        note->set_noteType(kept.isString() ? std::optional<std::string>(kept.asString()) : std::nullopt);
    } else {
        note->loadGraphic(rt::Value(Paths::image("eventArrow")));
        const rt::Array* events = entry->get(1).array();
        note->eventName = events ? getEventName(*events) : "";
        note->eventLength = events ? events->length() : 0;
        if (events && events->length() < 2) {
            const rt::Array* first = events->get(0).array();
            // An entry with an empty list of events shows the text "null" for both values.
            note->eventVal1 = first ? first->get(1).toString() : "null";
            note->eventVal2 = first ? first->get(2).toString() : "null";
        }
        note->noteData = -1;
        lane = -1;
    }

    note->setGraphicSize(GRID_SIZE, GRID_SIZE);
    note->updateHitbox();
    // Column 0 is for events: lane -1 lands there, lane 0 in column 1 and lane 7 in column 8.
    double x = std::floor(double(lane) * GRID_SIZE) + GRID_SIZE;
    if (isNextSection) {
        const rt::Record* current = section(curSec);
        const rt::Record* next = section(curSec + 1);
        const bool currentHit = current && current->get("mustHitSection").asBool();
        const bool nextHit = next && next->get("mustHitSection").asBool();
        // Lanes count from the side the section belongs to, so when the two sections differ, the
        // next one's sides are swapped to match the current grid: lane 5 moves from column 6 to
        // column 2, and lane 1 from column 2 to column 6. Events keep their column.
        if (currentHit != nextHit) {
            if (lane > 3)
                x -= GRID_SIZE * 4;
            else if (!sustain.isNull())
                x += GRID_SIZE * 4;
        }
    }
    note->set_x(x);
    // Measured from the start of the current section for next-section entries too, which puts them
    // below the current grid. With cells of 40, zoom 1 and steps of 125 ms, 250 ms into the
    // section gives 80 pixels, and 2000 ms gives 640, the end of a four-beat grid.
    double y = gridBG->y + GRID_SIZE * zoom() * (time - sectionStartTime()) / Conductor::stepCrochet;
    // An entry far ahead of the section is held just above the grid instead of at a huge negative
    // position.
    if (y < -150) y = -150;
    note->set_y(y);
    return note;
}

// Reads the note's position, so the note must already have been placed by setupNoteData.
rt::Ref<px::PxSprite> ChartingState::setupSusNote(Note* note) {
    const double z = zoom();
    // The hold's length in cells, plus one cell less half an unzoomed one. With cells of 40, zoom
    // 1 and steps of 125 ms, a hold of 250 ms gives 80 + 40 - 20 = 100 pixels.
    double height = std::floor(
        px::PxMath::remapToRange(note->sustainLength, 0, Conductor::stepCrochet * 16, 0, GRID_SIZE * 16 * z) +
        GRID_SIZE * z - GRID_SIZE / 2.0);
    // Keeps short holds visible when zoomed out: at zoom 0.25 a hold of 125 ms comes to 10 + 10 -
    // 20 = 0 and is raised to 25.
    const double minHeight = rt::truncDouble(GRID_SIZE * z / 2 + GRID_SIZE / 2.0);
    // A hold from a file may run far past any section: it is drawn to the longest grid.
    if (std::isnan(height)) height = minHeight;
    // A height that is not a number must be replaced before this line, because std::max would
    // return it unchanged.
    height = std::min(std::max(std::max(height, minHeight), 1.0), MAX_GRID_HEIGHT);
    // Half a cell less 4 centres the 8-pixel bar on the note, and it starts at the note's middle.
    return solid(note->x + GRID_SIZE * 0.5 - 4, note->y + GRID_SIZE * 0.5, 8, height, int32_t(0xFFFFFFFF));
}

void ChartingState::updateHeads() {
    const std::string icon1 = loadHealthIconFromCharacter(chart()->get("player1").toString());
    const std::string icon2 = loadHealthIconFromCharacter(chart()->get("player2").toString());
    const rt::Record* sec = section(curSec);
    // The left icon belongs to the side that has lanes 0 to 3, which is player1 in a must-hit
    // section and player2 otherwise.
    if (sec && sec->get("mustHitSection").asBool()) {
        leftIcon->changeIcon(icon1);
        rightIcon->changeIcon(icon2);
    } else {
        leftIcon->changeIcon(icon2);
        rightIcon->changeIcon(icon1);
    }
    // Done last, so that it replaces whichever head was just put on the left.
    if (sec && sec->get("gfSection").asBool()) leftIcon->changeIcon("gf");
}

std::string ChartingState::loadHealthIconFromCharacter(const std::string& character) {
    const std::string file = "characters/" + character + ".json";
    // The mod's character file comes first, then the game's own, then the default character's.
    std::string path = Paths::modFolders(file);
    if (!rt::Files::exists(path)) path = Paths::getPreloadPath(file);
    if (!rt::Files::exists(path)) path = Paths::getPreloadPath("characters/bf.json");
    // A character file that cannot be read or parsed falls back to the default head, like a missing one.
    try {
        const rt::Value json = rt::Json::parseFile(path);
        const rt::Record* record = json.record();
        return record ? record->get("healthicon").toString() : "null";
    } catch (const rt::Exception& e) {
        RT_TRACE("Could not read " + path + ": " + e.value().toString());
        return "bf";
    }
}

void ChartingState::setAllLabelsOffset(px::PxButton* button, double x, double y) {
    // The same offset goes into all the entries, so the label does not jump when the button
    // changes between them.
    for (const auto& point : button->labelOffsets) point->set(x, y);
}

}  // namespace game
