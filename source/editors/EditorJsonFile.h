// EditorJsonFile: how the week and menu-character editors open and save their JSON files
// (statics only). A load shows the open dialog filtered to JSON; the editor reads the chosen file
// by its path and takes it over only when it is a JSON object holding each of its required keys
// with a value other than null. A save writes the record as JSON with one tab per level through
// the save dialog. Load outcomes go to the trace output, save outcomes to the engine's log.
//
// The dialog in progress lives in the editor's `_file` slot. Each handler is handed the very
// reference its listener sat on, so it only ever ends its own dialog (`release`), never a newer one.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/display/FileReference.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

class EditorJsonFile {
public:
    using Handler = std::function<void(display::FileReference& file)>;
    // For a load: select, cancel, ioError. For a save: complete, cancel, ioError.
    struct Handlers {
        Handler done;
        Handler cancelled;
        Handler failed;
    };

    // Shows the open dialog for JSON files on a new reference kept in `slot`. False (and `slot`
    // as it was) when another dialog is open.
    static bool browse(rt::Ref<display::FileReference>& slot, Handlers handlers);
    // The chosen file parsed, or null when it is rejected: no path, unreadable, not JSON, not an
    // object, or a required key missing or null (tested in the order given). An accepted file
    // traces "Successfully loaded file: " and its name less ".json".
    static rt::Value readChosen(const display::FileReference& file, std::initializer_list<const char*> required);
    // Writes `record` as tab-indented JSON and shows the save dialog proposing `proposedName` on a
    // new reference kept in `slot`. Nothing happens for an empty text; false when refused.
    static bool save(rt::Ref<display::FileReference>& slot, const rt::Value& record, const std::string& proposedName,
                     Handlers handlers);

    // A handler's common end: the listeners come off and `slot` lets go of `file` if it holds it.
    static void release(rt::Ref<display::FileReference>& slot, display::FileReference& file);
    // The ends of the load and save dialogs that only report.
    static void loadCancelled(rt::Ref<display::FileReference>& slot, display::FileReference& file);
    static void loadFailed(rt::Ref<display::FileReference>& slot, display::FileReference& file);
    static void saved(rt::Ref<display::FileReference>& slot, display::FileReference& file);
    static void saveCancelled(rt::Ref<display::FileReference>& slot, display::FileReference& file);
    static void saveFailed(rt::Ref<display::FileReference>& slot, display::FileReference& file);

    // The file name less its last five characters (".json").
    static std::string cutName(const std::string& fileName);
    // The menu character file's proposed name: the image name trimmed, its last "_"-separated
    // piece in lower case without spaces, plus ".json" ("Menu_Dad" gives "dad.json").
    static std::string nameFromImage(const std::string& image);
};

}  // namespace game
