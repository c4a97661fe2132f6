// Opening, checking and saving the editors' JSON files through the platform's dialogs.
#include "source/editors/EditorJsonFile.h"

#include <exception>
#include <utility>
#include <vector>

#include "platform/display/FileFilter.h"
#include "px/PxG.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

namespace game {

namespace {

using display::FileReference;

// One listener per event, each handing its handler the reference it sits on (held weakly: the
// dialog keeps the reference alive until it answers).
void listen(FileReference& file, const char* done, EditorJsonFile::Handlers handlers) {
    // A strong reference captured here would sit among the file's own listeners, so the file would
    // hold itself until they came off.
    rt::WeakRef<FileReference> self(&file);
    auto hand = [self](EditorJsonFile::Handler handler) {
        return [self, handler = std::move(handler)](app::Event&) {
            // An unset handler is skipped, so a caller may leave out an event it does not care
            // about.
            if (FileReference* f = self.get(); f && handler) handler(*f);
        };
    };
    file.addEventListener(done, hand(std::move(handlers.done)));
    file.addEventListener(FileReference::CANCEL, hand(std::move(handlers.cancelled)));
    file.addEventListener(FileReference::IO_ERROR, hand(std::move(handlers.failed)));
}

// Keeps `file` in `slot` while its dialog starts; a refused start puts the old one back.
template <class Start>
bool start(rt::Ref<FileReference>& slot, const rt::Ref<FileReference>& file, Start begin) {
    // The slot is filled before begin() runs: a handler that fired during the call would find its
    // own file there, and release() would match it.
    rt::Ref<FileReference> previous = slot;
    slot = file;
    if (begin()) return true;
    // Without this the refused file could still answer an event although the slot no longer holds
    // it.
    file->removeAllListeners();
    slot = previous;
    return false;
}

}  // namespace

bool EditorJsonFile::browse(rt::Ref<FileReference>& slot, Handlers handlers) {
    auto filter = rt::make<display::FileFilter>("JSON", "json");
    auto file = rt::make<FileReference>();
    listen(*file, FileReference::SELECT, std::move(handlers));
    return start(slot, file, [&] { return file->browse({filter}); });
}

rt::Value EditorJsonFile::readChosen(const FileReference& file, std::initializer_list<const char*> required) {
    if (file._path.empty()) return rt::Value();
    rt::Value parsed;
    try {
        // Reading and parsing share one try, so an unreadable file and malformed JSON both end as
        // a traced message and a null result.
        parsed = rt::Json::parse(rt::Files::readText(file._path));
    } catch (const rt::Exception& e) {
        RT_TRACE("Could not load " + file.name + ": " + e.value().toString());
        return rt::Value();
    } catch (const std::exception& e) {
        RT_TRACE("Could not load " + file.name + ": " + e.what());
        return rt::Value();
    }
    // JSON that is valid but not an object, such as [1, 2] or 5, has no record and is rejected
    // here.
    const rt::Record* record = parsed.record();
    if (!record) return rt::Value();
    for (const char* key : required) {
        // Presence is what counts, not the value: with "a" required, {"a": 0} and {"a": ""} pass,
        // while {"a": null} and {} do not.
        const rt::Value* v = record->find(key);
        if (!v || v->isNull()) return rt::Value();
    }
    RT_TRACE("Successfully loaded file: " + cutName(file.name));
    return parsed;
}

bool EditorJsonFile::save(rt::Ref<FileReference>& slot, const rt::Value& record, const std::string& proposedName,
                          Handlers handlers) {
    // The text is made before any dialog or reference exists, so a record that cannot be written
    // leaves the slot untouched.
    std::string data;
    try {
        data = rt::Json::stringify(record, "\t");
    } catch (const rt::Exception& e) {
        // A record that holds itself cannot be written; the editor keeps it as it is.
        px::PxG::get_log().error(rt::Value("Problem saving file: " + e.value().toString()));
        return false;
    }
    if (data.empty()) return false;
    auto file = rt::make<FileReference>();
    listen(*file, FileReference::COMPLETE, std::move(handlers));
    // Capturing data by reference is enough, because start() runs the lambda before it returns.
    return start(slot, file, [&] { return file->save(data, proposedName); });
}

void EditorJsonFile::release(rt::Ref<FileReference>& slot, FileReference& file) {
    // The slot is cleared last, since it may hold the last strong reference; the file is not
    // touched after that. A slot that already holds another file stays as it is.
    file.removeAllListeners();
    if (slot.get() == &file) slot = nullptr;
}

void EditorJsonFile::loadCancelled(rt::Ref<FileReference>& slot, FileReference& file) {
    release(slot, file);
    RT_TRACE("Cancelled file loading.");
}

void EditorJsonFile::loadFailed(rt::Ref<FileReference>& slot, FileReference& file) {
    release(slot, file);
    RT_TRACE("Problem loading file");
}

void EditorJsonFile::saved(rt::Ref<FileReference>& slot, FileReference& file) {
    release(slot, file);
    px::PxG::get_log().notice(rt::Value("Successfully saved file."));
}

void EditorJsonFile::saveCancelled(rt::Ref<FileReference>& slot, FileReference& file) {
    // Unlike a cancelled load, a cancelled save leaves no message.
    release(slot, file);
}

void EditorJsonFile::saveFailed(rt::Ref<FileReference>& slot, FileReference& file) {
    release(slot, file);
    px::PxG::get_log().error(rt::Value("Problem saving file"));
}

std::string EditorJsonFile::cutName(const std::string& fileName) {
    // "week1.json" has 10 characters and gives "week1". The size test keeps the unsigned
    // subtraction from wrapping: a name shorter than five characters gives an empty text.
    return fileName.substr(0, fileName.size() >= 5 ? fileName.size() - 5 : 0);
}

std::string EditorJsonFile::nameFromImage(const std::string& image) {
    const std::vector<std::string> pieces = rt::split(rt::trim(image), "_");
    const std::string last = pieces.empty() ? std::string() : pieces.back();
    return rt::replaceAll(rt::toLowerAscii(last), " ", "") + ".json";
}

}  // namespace game
