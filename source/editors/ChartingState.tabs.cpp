// What the chart editor's frame loop and note editing need of the Section, Note, Events and
// Charting tabs: the note type and event tables, the selected-event index and the refresh calls.
// The tabs' widgets are built by their own builders; until one is built its fields stay null and
// read as unticked and unset.
#include "source/editors/ChartingState.h"
#include <algorithm>

#include "runtime/Files.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/Paths.h"

namespace game {

// Files of `folder` ending in `extension`, in listing order; a missing folder gives none.
std::vector<std::string> ChartingState::filesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    if (!rt::Files::isDirectory(folder)) return names;
    for (const std::string& name : rt::Files::listDirectory(folder))
        if (!rt::Files::isDirectory(folder + name) && rt::endsWith(name, extension)) names.push_back(name);
    return names;
}

std::vector<std::string> ChartingState::searchFolders(const std::string& sub, bool withAssets) {
    std::vector<std::string> folders{Paths::mods(sub + "/")};
    // Without a current mod folder its entry would name the first folder again.
    if (!Paths::currentModDirectory.empty())
        folders.push_back(Paths::mods(Paths::currentModDirectory + "/" + sub + "/"));
    if (withAssets) folders.push_back(Paths::getPreloadPath(sub + "/"));
    if (rt::Ref<rt::Array> global = Paths::getGlobalMods())
        for (const rt::Value& mod : global->items) folders.push_back(Paths::mods(mod.toString() + "/" + sub + "/"));
    return folders;
}

void ChartingState::loadNoteTypes() {
    noteTypeMap.clear();
    noteTypeIntMap.clear();
    int32_t key = 0;
    for (const rt::Value& type : noteTypeList->items) {
        noteTypeMap[type.toString()] = key;
        noteTypeIntMap[key] = type.toString();
        ++key;
    }
    for (const std::string& folder : searchFolders("custom_notetypes", false)) {
        for (const std::string& file : filesIn(folder, ".lua")) {
            const std::string name = file.substr(0, file.size() - 4);
            if (noteTypeMap.count(name)) continue;
            noteTypeMap[name] = key;
            noteTypeIntMap[key] = name;
            ++key;
        }
    }
}

size_t ChartingState::eventRow() const {
    if (!eventDropDown) return 0;
    return size_t(std::max(rt::parseInt(eventDropDown->get_selectedId()).value_or(0), 0));
}

bool ChartingState::listOpen(const px::PxUIDropDownMenuCustom& list) {
    return list.dropPanel && list.dropPanel->visible;
}

void ChartingState::changeEventSelected(int32_t change) {
    const rt::Array* events =
        curSelectedNote && curSelectedNote->get(2).isNull() ? curSelectedNote->get(1).array() : nullptr;
    if (events) {
        curEventSelected += change;
        if (curEventSelected < 0)
            curEventSelected = events->length() - 1;
        else if (curEventSelected >= events->length())
            curEventSelected = 0;
        if (selectedEventText)
            selectedEventText->set_text("Selected Event: " + rt::formatInt(curEventSelected + 1) + " / " +
                                        rt::formatInt(events->length()));
    } else {
        curEventSelected = 0;
        if (selectedEventText) selectedEventText->set_text("Selected Event: None");
    }
    updateNoteUI();
}

std::string ChartingState::getEventName(const rt::Array& events) {
    std::string names;
    for (int32_t i = 0; i < events.length(); ++i) {
        if (i > 0) names += ", ";
        const rt::Array* event = events.get(i).array();
        names += event ? event->get(0).toString() : "null";
    }
    return names;
}

void ChartingState::clearEvents() {
    chart()->set("events", rt::Value(rt::newArray()));
    updateGrid();
}

}  // namespace game
