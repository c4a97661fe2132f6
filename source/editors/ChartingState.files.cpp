// The chart editor's files: the chart and the events-only file through the save dialog, the
// autosave in the default save slot, and reloading a chart, the autosave or the events file.
#include <algorithm>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/util/PxSave.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/editors/ChartingState.h"
#include "source/play/PlayStateAccess.h"

namespace game {

namespace {

// Both writers list the events in time order, sorting the chart's own list in place.
void sortEvents(rt::Array* events) {
    // The comparison is true only for a strictly earlier time, and the sort is stable, so entries
    // at the same time keep their order.
    if (!events || events->length() <= 1) return;
    std::stable_sort(events->items.begin(), events->items.end(),
                     [](const rt::Value& a, const rt::Value& b) { return ChartingState::sortByTime(a, b) < 0; });
}

}  // namespace

std::string ChartingState::chartFileName() const {
    const rt::Value name = chart()->get("song");
    // The extension is joined on first, so the check covers the complete proposed name. A chart
    // whose song field is not text goes in as ".json".
    return display::FileReference::safeProposedName(Paths::formatToSongPath(name.isString() ? name.asString() : "") +
                                                    ".json");
}

// Builds the value whose text tells whether the chart has changed. The record and its list of
// sections are new, but the sections inside are shared, so the result is for reading only.
rt::Value ChartingState::chartAsCompared() const {
    const rt::Record* song = chart();
    if (!song) return _song;
    // A copy of the record's fields in order, the sections list replaced.
    auto copy = rt::make<rt::Record>();
    // The comparison is made on text, so the fields keep the chart's order; another order would
    // look like a change.
    for (const auto& [key, value] : song->fields()) copy->set(key, value);
    if (const rt::Array* all = sections()) {
        // With five sections, the last two appended and untouched, this drops to 3. If the fifth
        // has been edited it stays at 5, since the count stops at the first section from the end
        // that has to be kept.
        int32_t kept = all->length();
        // Left out from the end: the sections the editor appended, as long as they are as it
        // appended them. Any other section is the chart's, notes or not.
        auto asAppended = [this](const rt::Value& sec) {
            // A section must be the same record and still have the text it was appended with; one
            // that was filled in later no longer matches and counts as part of the chart.
            for (const auto& [appended, text] : appendedSections)
                if (sec.record() == appended.get()) return UnsavedChanges::textOf(sec) == text;
            return false;
        };
        while (kept > 0 && asAppended(all->get(kept - 1))) --kept;
        // Shortening the chart's own list instead would delete sections from the editor.
        auto trimmed = rt::newArray();
        for (int32_t i = 0; i < kept; ++i) trimmed->push(all->get(i));
        copy->set("notes", rt::Value(trimmed));
    }
    return rt::Value(copy);
}

void ChartingState::saveLevel() {
    // Sorted before both texts are made, so that the file and the text kept for comparison agree
    // on the order of events.
    sortEvents(chartEvents());
    const std::string data = rt::Json::stringify(rt::Value(rt::newRecord({{"song", _song}})), "\t");
    if (data.empty()) return;
    // Taken now, not in onSaveComplete: the dialog answers later, and edits made until then are
    // not in the file.
    savingChart_ = UnsavedChanges::textOf(chartAsCompared());
    saveThroughDialog(rt::trim(data), chartFileName());
}

void ChartingState::saveEvents() {
    sortEvents(chartEvents());
    const rt::Value events = chart()->get("events");
    // The same outer shape as a chart, {"song": {"events": [...]}}, which lets loadEvents read the
    // file back through Song::loadFromJson.
    const rt::Value root(rt::newRecord({{"song", rt::Value(rt::newRecord({{"events", events}}))}}));
    const std::string data = rt::Json::stringify(root, "\t");
    if (data.empty()) return;
    savingChart_.clear();  // the notes are not in this file
    saveThroughDialog(rt::trim(data), "events.json");
}

void ChartingState::saveThroughDialog(const std::string& data, const std::string& fileName) {
    _file = rt::make<display::FileReference>();
    // The dialog may answer after the editor has closed. A weak reference does not keep the editor
    // alive, and the handler then does nothing.
    rt::WeakRef<ChartingState> self(this);
    auto handler = [self](void (ChartingState::*method)()) {
        return [self, method](app::Event&) {
            if (ChartingState* editor = self.get()) (editor->*method)();
        };
    };
    fileListeners_ = {
        _file->addEventListener(display::FileReference::COMPLETE, handler(&ChartingState::onSaveComplete)),
        _file->addEventListener(display::FileReference::CANCEL, handler(&ChartingState::onSaveCancel)),
        _file->addEventListener(display::FileReference::IO_ERROR, handler(&ChartingState::onSaveError))};
    // Called once the listeners are in place, so that an outcome reported during the call itself
    // is heard.
    _file->save(data, fileName);
}

// The three outcomes all end here. The listeners are removed while the file reference still
// exists, and with no dialog there is nothing to remove.
void ChartingState::endSaveDialog() {
    if (_file)
        for (app::ListenerId id : fileListeners_) _file->removeEventListener(id);
    fileListeners_.clear();
    _file = nullptr;
}

void ChartingState::onSaveComplete() {
    endSaveDialog();
    // Hands over the text kept when the dialog was opened, which is empty after an events-only
    // save.
    changes.offered(savingChart_);
    changes.saved();
    px::PxG::get_log().notice(rt::Value("Successfully saved LEVEL DATA."));
}

// The record of changes is not touched, so what was unsaved before the dialog still is.
void ChartingState::onSaveCancel() {
    endSaveDialog();
}

void ChartingState::onSaveError() {
    // Read before endSaveDialog, which drops the reference that holds the message.
    const std::string why = _file ? _file->lastError : "";
    endSaveDialog();
    px::PxG::get_log().error(rt::Value("Problem saving Level data"));
    if (!why.empty()) RT_TRACE("Problem saving Level data: " + why);
}

void ChartingState::autosaveSong() {
    if (!px::PxG::save || !px::PxG::save->data.record()) return;
    // Stored as text, so later edits to the chart do not reach into the saved copy. The change
    // tracking is not told: an autosave does not count as saving the chart.
    const std::string data = rt::Json::stringify(rt::Value(rt::newRecord({{"song", _song}})), "");
    px::PxG::save->data.record()->set("autosave", rt::Value(data));
    px::PxG::save->flush();
}

void ChartingState::loadJson(const std::string& song) {
    const rt::Value difficulty =
        CoolUtil::difficulties ? CoolUtil::difficulties->get(PlayStateAccess::storyDifficulty) : rt::Value();
    const std::string name = rt::toLowerAscii(song);
    // The default difficulty has no suffix. If that is "Normal", the song "Tutorial" is read from
    // "tutorial" on Normal and from "tutorial-Hard" on Hard, both in the folder "tutorial".
    std::string file = name;
    if (!difficulty.isNull() && difficulty.toString() != CoolUtil::defaultDifficulty)
        file = name + "-" + difficulty.toString();
    try {
        PlayStateAccess::SONG = Song::loadFromJson(file, name);
    } catch (const rt::Exception& e) {
        // The chart being edited stays: a missing or broken file must not end the session.
        RT_TRACE("Could not reload the chart " + file + ": " + e.value().toString());
        return;
    }
    // Reached only with a loaded chart: the state is started again so that the editor is built on
    // the new SONG.
    MusicBeatState::resetState();
}

void ChartingState::loadAutosave() {
    const rt::Record* data = px::PxG::save ? px::PxG::save->data.record() : nullptr;
    const rt::Value text = data ? data->get("autosave") : rt::Value();
    if (!text.isString()) {
        RT_TRACE("No autosave to load");
        return;
    }
    // Parsed and checked in a local value first; SONG is replaced only when both steps have
    // passed.
    rt::Value loaded;
    try {
        loaded = Song::parseJSONshit(text.asString());
        Song::checkChart(loaded);
    } catch (const rt::Exception& e) {
        // A damaged autosave is left as it is and the chart being edited stays.
        RT_TRACE("The autosave is damaged and was not loaded: " + e.value().toString());
        return;
    }
    PlayStateAccess::SONG = loaded;
    MusicBeatState::resetState();
}

void ChartingState::loadEvents() {
    const rt::Value songName = chart()->get("song");
    const std::string name = Paths::formatToSongPath(songName.isString() ? songName.asString() : "");
    const std::string key = name + "/events";
    // Looks in the mods and then in the game's data, so a song with no events file returns quietly
    // instead of logging a failed load.
    if (!rt::Files::isFile(Paths::modsJson(key)) &&
        !assets::Assets::exists(Paths::getPath("data/" + key + ".json", assets::AssetType::TEXT)))
        return;
    rt::Value events;
    try {
        events = rt::getField(Song::loadFromJson("events", name), "events", rt::NullMode::Lenient);
    } catch (const rt::Exception& e) {
        RT_TRACE("Could not load the events of " + name + ": " + e.value().toString());
        return;
    }
    // The current events are cleared only after the file has loaded, so a failure above leaves
    // them in place.
    clearEvents();
    chart()->set("events", events.isArray() ? events : rt::Value(rt::newArray()));
    // Redraws the section being edited; the false leaves the music alone.
    changeSection(curSec, false);
}

}  // namespace game
