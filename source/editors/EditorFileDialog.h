// EditorFileDialog: how every editor loads and saves its JSON file (statics only). A load shows the
// open dialog filtered to JSON; the editor then reads the chosen file by its path, parses it and
// takes it over only when it holds the keys that mark its kind of file. A save writes the record as
// tab-indented JSON through the save dialog. Load outcomes go to the trace output, save outcomes to
// the engine's log; nothing is shown on screen.
//
// Each editor keeps its one dialog in progress in its `_file` slot and has six handlers; the
// listeners set here hand each handler the reference they were set on, so a handler only ever
// clears its own dialog.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/display/FileReference.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"
#include "source/editors/UnsavedChanges.h"

namespace game {

class EditorFileDialog {
public:
    using Handler = std::function<void(display::FileReference*)>;

    // The largest file each editor's load reads (the chart editor's charts go through the chart
    // reader's own Song::kMaxChartBytes): far above any real file of its kind, so that only a
    // broken or hostile file is refused, before it is read.
    static constexpr size_t kMaxWeekBytes = size_t(1) << 20;
    static constexpr size_t kMaxMenuCharacterBytes = size_t(1) << 20;
    static constexpr size_t kMaxDialogueBytes = size_t(8) << 20;
    static constexpr size_t kMaxDialogueCharacterBytes = size_t(1) << 20;

    // Shows the open dialog on a new reference kept in `slot`, listening for "select", "cancel" and
    // "ioError". A dialog already open elsewhere refuses it: `slot` keeps what it held.
    static void browse(rt::Ref<display::FileReference>& slot, Handler onSelect, Handler onCancel, Handler onError);
    // The chosen file parsed, when it is at most `maxBytes` long (a longer one is traced and not
    // read) and a JSON object that holds each required key with a value other than null and
    // passes `check` when one is given (traced as "Successfully loaded file: " and the name less
    // ".json"); null when it is rejected. Takes the load listeners off.
    static rt::Value readChosen(display::FileReference* file, size_t maxBytes,
                                std::initializer_list<const char*> required,
                                const std::function<bool(const rt::Record&)>& check = {});
    // Writes `record` as JSON with one tab per level and shows the save dialog proposing
    // `proposedName` on a new reference kept in `slot`, listening for "complete", "cancel" and
    // "ioError". Nothing happens when the text is empty. `changes`, when given, hears the text
    // offered before the dialog opens (a dialog may complete at once), so the editor can take it as
    // saved once the dialog completes.
    static void save(rt::Ref<display::FileReference>& slot, const rt::Value& record, const std::string& proposedName,
                     Handler onComplete, Handler onCancel, Handler onError, UnsavedChanges* changes = nullptr);

    // The handlers' shared endings: the listeners come off the reference and the slot lets go of it
    // (when it still holds that one).
    static void finish(rt::Ref<display::FileReference>& slot, display::FileReference* file);
    static void loadCancelled(rt::Ref<display::FileReference>& slot, display::FileReference* file);
    static void loadFailed(rt::Ref<display::FileReference>& slot, display::FileReference* file);
    static void saved(rt::Ref<display::FileReference>& slot, display::FileReference* file);
    static void saveFailed(rt::Ref<display::FileReference>& slot, display::FileReference* file);

    // A proposed name from an image name: trimmed, cut at "_", one piece (the first or the last),
    // lower case, spaces removed, ".json" appended.
    static std::string nameFromImage(const std::string& image, bool firstPiece);
};

}  // namespace game
