// The editors' file dialogs: open, read, check and take over; write and save.
#include "source/editors/EditorFileDialog.h"

#include <filesystem>

#include "platform/display/FileFilter.h"
#include "px/PxG.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

namespace game {

namespace {

// Three listeners on one reference, each handing the handler that reference.
void listen(display::FileReference& file, const char* a, EditorFileDialog::Handler onA, const char* b,
            EditorFileDialog::Handler onB, const char* c, EditorFileDialog::Handler onC) {
    // The listeners are stored in the reference they act on. A strong reference captured in them
    // would make a cycle and keep the file reference alive for as long as they are attached.
    rt::WeakRef<display::FileReference> self(&file);
    auto hand = [self](EditorFileDialog::Handler handler) {
        return [self, handler = std::move(handler)](app::Event&) {
            if (display::FileReference* f = self.get()) handler(f);
        };
    };
    file.addEventListener(a, hand(std::move(onA)));
    file.addEventListener(b, hand(std::move(onB)));
    file.addEventListener(c, hand(std::move(onC)));
}

}  // namespace

void EditorFileDialog::browse(rt::Ref<display::FileReference>& slot, Handler onSelect, Handler onCancel,
                              Handler onError) {
    auto filter = rt::make<display::FileFilter>("JSON", "json");
    auto file = rt::make<display::FileReference>();
    listen(*file, display::FileReference::SELECT, std::move(onSelect), display::FileReference::CANCEL,
           std::move(onCancel), display::FileReference::IO_ERROR, std::move(onError));
    // The slot is filled before the dialog opens, so that a handler called during browse finds its
    // own reference there. `previous` keeps the earlier reference alive, to be put back if the
    // dialog is refused.
    rt::Ref<display::FileReference> previous = slot;
    slot = file;
    if (!file->browse({filter})) {
        file->removeAllListeners();
        slot = previous;
    }
}

// Each rejection returns null without touching the caller's data. Oversized, unreadable or
// malformed files are traced; a wrong root type, a missing key or a failed check is not.
rt::Value EditorFileDialog::readChosen(display::FileReference* file, size_t maxBytes,
                                       std::initializer_list<const char*> required,
                                       const std::function<bool(const rt::Record&)>& check) {
    file->removeAllListeners();
    if (file->_path.empty()) return rt::Value();
    const std::string tooLarge =
        "Could not load " + file->name + ": the file is larger than " + std::to_string(maxBytes) + " bytes";
    // With the error code this overload does not throw. If the size can't be measured, the read
    // below goes ahead, still held to its own limit.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file->_path, ec);
    if (!ec && size > maxBytes) {
        RT_TRACE(tooLarge);
        return rt::Value();
    }
    rt::Value parsed;
    try {
        // One byte more than allowed is requested so that an overlong file shows itself. With a
        // limit of 8388608, a text of 8388609 bytes is refused, and one of exactly 8388608 passes.
        const std::string text = rt::Files::readText(file->_path, maxBytes + 1);
        // It may have grown since it was measured.
        if (text.size() > maxBytes) {
            RT_TRACE(tooLarge);
            return rt::Value();
        }
        parsed = rt::Json::parse(text);
    } catch (const rt::Exception& e) {
        RT_TRACE("Could not load " + file->name + ": " + e.value().toString());
        return rt::Value();
    }
    const rt::Record* record = parsed.record();
    if (!record) return rt::Value();
    // A key that is present but null counts as missing. This runs before `check`, which can
    // therefore rely on the required keys having values.
    for (const char* key : required) {
        const rt::Value* v = record->find(key);
        if (!v || v->isNull()) return rt::Value();
    }
    if (check && !check(*record)) return rt::Value();
    const std::string& name = file->name;
    // Cuts five characters, the length of ".json": "intro.json" is traced as "intro". The length
    // test keeps the subtraction from wrapping round for shorter names, which are traced as empty.
    RT_TRACE("Successfully loaded file: " + name.substr(0, name.size() >= 5 ? name.size() - 5 : 0));
    return parsed;
}

void EditorFileDialog::save(rt::Ref<display::FileReference>& slot, const rt::Value& record,
                            const std::string& proposedName, Handler onComplete, Handler onCancel, Handler onError,
                            UnsavedChanges* changes) {
    // The text is made before a reference is created, so a record that can't be written is logged
    // and leaves the slot and `changes` untouched.
    std::string data;
    try {
        data = rt::Json::stringify(record, "\t");
    } catch (const rt::Exception& e) {
        px::PxG::get_log().error(rt::Value("Problem saving file: " + e.value().toString()));
        return;
    }
    if (data.empty()) return;
    if (changes) changes->offered(data);
    auto file = rt::make<display::FileReference>();
    listen(*file, display::FileReference::COMPLETE, std::move(onComplete), display::FileReference::CANCEL,
           std::move(onCancel), display::FileReference::IO_ERROR, std::move(onError));
    rt::Ref<display::FileReference> previous = slot;
    // As in browse, the slot is set before the dialog is shown and restored when it is refused.
    slot = file;
    if (!file->save(data, proposedName)) {
        file->removeAllListeners();
        slot = previous;
    }
}

void EditorFileDialog::finish(rt::Ref<display::FileReference>& slot, display::FileReference* file) {
    // Listeners come off before the slot is cleared, since the slot may hold the last strong
    // reference and `file` could be gone afterwards.
    file->removeAllListeners();
    // The comparison protects a newer dialog: if the slot already holds another reference, that
    // one stays.
    if (slot.get() == file) slot = nullptr;
}

void EditorFileDialog::loadCancelled(rt::Ref<display::FileReference>& slot, display::FileReference* file) {
    finish(slot, file);
    RT_TRACE("Cancelled file loading.");
}

void EditorFileDialog::loadFailed(rt::Ref<display::FileReference>& slot, display::FileReference* file) {
    finish(slot, file);
    RT_TRACE("Problem loading file");
}

void EditorFileDialog::saved(rt::Ref<display::FileReference>& slot, display::FileReference* file) {
    finish(slot, file);
    px::PxG::get_log().notice(rt::Value("Successfully saved file."));
}

void EditorFileDialog::saveFailed(rt::Ref<display::FileReference>& slot, display::FileReference* file) {
    finish(slot, file);
    px::PxG::get_log().error(rt::Value("Problem saving file"));
}

// "Week_Dad Dearest" gives "week.json" for the first piece and "daddearest.json" for the last.
// Without a "_" both choices give the same name, and an empty image name gives just ".json".
std::string EditorFileDialog::nameFromImage(const std::string& image, bool firstPiece) {
    const std::vector<std::string> pieces = rt::split(rt::trim(image), "_");
    std::string piece = pieces.empty() ? "" : firstPiece ? pieces.front() : pieces.back();
    return rt::replaceAll(rt::toLowerAscii(piece), " ", "") + ".json";
}

}  // namespace game
