/*
 * Shows a file dialog through a replaceable backend and turns its answer into an event. browse and
 * save build a request whose callback holds this object, and open lets one dialog wait at a time
 * across all references and counts the first answer alone. That answer reaches answerOpen, which
 * records the chosen path, or answerSave, which first writes the text. A failure leaves its reason
 * in lastError.
 */
#include "platform/display/FileReference.h"

#include <filesystem>

#include "platform/display/NullFileDialogBackend.h"
#include "runtime/Bind.h"
#include "runtime/Files.h"

namespace display {

namespace {

// Built on first use, so code running during static initialisation can already reach it. The
// reference lets setBackend swap the content.
std::shared_ptr<FileDialogBackend>& backendSlot() {
    static std::shared_ptr<FileDialogBackend> slot = std::make_shared<NullFileDialogBackend>();
    return slot;
}

// Alive while a dialog waits: the answer callback owns it, so a backend that drops a request
// without answering (a torn-down dialog) frees the slot too.
std::weak_ptr<bool> openDialog;

}  // namespace

bool FileReference::isDialogOpen() {
    return !openDialog.expired();
}

// Returns the previous backend so the caller can put it back. Null installs the default, so the
// slot is never empty.
std::shared_ptr<FileDialogBackend> FileReference::setBackend(std::shared_ptr<FileDialogBackend> backend) {
    if (!backend) backend = std::make_shared<NullFileDialogBackend>();
    std::swap(backendSlot(), backend);
    return backend;
}

std::shared_ptr<FileDialogBackend> FileReference::backend() {
    return backendSlot();
}

// Keeps what follows the last slash or backslash, without control characters: "../a/save.json"
// gives "save.json", while "docs/" leaves nothing and gives UNTITLED.
std::string FileReference::safeProposedName(std::string_view proposed) {
    size_t cut = proposed.find_last_of("/\\");
    if (cut != std::string_view::npos) proposed.remove_prefix(cut + 1);
    std::string out;
    out.reserve(proposed.size());
    for (char c : proposed) {
        // Where char is signed, bytes from 0x80 up would be negative and dropped as control
        // characters, breaking UTF-8 names.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        out.push_back(c);
    }
    if (out.empty() || out == "." || out == "..") return UNTITLED;
    return out;
}

bool FileReference::browse(const std::vector<rt::Ref<FileFilter>>& typeFilter) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    for (const rt::Ref<FileFilter>& f : typeFilter) {
        if (f) request.filters.push_back({f->description, f->extensions()});
    }
    // The callback's reference keeps this object alive while the dialog waits, even if the caller
    // lets go of its own.
    rt::Ref<FileReference> self(this);
    request.done = [self](const FileDialogResult& r) { self->answerOpen(r); };
    return open(std::move(request));
}

bool FileReference::save(std::string_view data, std::string_view defaultFileName) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.proposedName = safeProposedName(defaultFileName);
    rt::Ref<FileReference> self(this);
    // The text is copied because the answer may come in a later frame, when the caller's view may
    // no longer be valid.
    request.done = [self, text = std::string(data)](const FileDialogResult& r) { self->answerSave(r, text); };
    return open(std::move(request));
}

// False means another dialog is waiting and no event will follow from this call. True means the
// request was handed over, even if showing it failed, which is reported as IO_ERROR.
bool FileReference::open(FileDialogRequest request) {
    if (isDialogOpen()) return false;
    lastError.clear();
    // Also marks the answer given: a backend may answer twice by mistake; only the first counts.
    auto answered = std::make_shared<bool>(false);
    openDialog = answered;
    auto done = std::move(request.done);
    auto answer = [answered, done = std::move(done)](const FileDialogResult& r) {
        if (*answered) return;
        *answered = true;
        // Freed before the callback runs, so a listener can open the next dialog from inside its
        // event.
        openDialog.reset();
        done(r);
    };
    request.done = answer;
    std::shared_ptr<FileDialogBackend> shower = backendSlot();  // stays alive if a handler swaps it
    try {
        shower->show(std::move(request));
    } catch (const std::exception& e) {
        // A throwing backend counts as a failed dialog, unless it had answered before it threw;
        // then the flag drops this second answer.
        answer(FileDialogResult{FileDialogResult::Kind::Failed, {}, e.what()});
    }
    return true;
}

void FileReference::answerOpen(const FileDialogResult& result) {
    switch (result.kind) {
        case FileDialogResult::Kind::Chosen:
            // Path and name are set before SELECT goes out, so listeners can read them.
            _path = result.path;
            name = std::filesystem::path(result.path).filename().string();
            send(SELECT);
            break;
        case FileDialogResult::Kind::Cancelled:
            send(CANCEL);
            break;
        case FileDialogResult::Kind::Failed:
            lastError = result.message.empty() ? "The file dialog failed" : result.message;
            send(IO_ERROR);
            break;
    }
}

void FileReference::answerSave(const FileDialogResult& result, const std::string& data) {
    if (result.kind == FileDialogResult::Kind::Cancelled) {
        send(CANCEL);
        return;
    }
    if (result.kind == FileDialogResult::Kind::Failed) {
        lastError = result.message.empty() ? "The file dialog failed" : result.message;
        send(IO_ERROR);
        return;
    }
    try {
        // Thrown into the catch below, so an empty path is reported like a failed write. Either
        // way `_path` and `name` keep their earlier values.
        if (result.path.empty()) throw std::runtime_error("No file was chosen");
        rt::Files::writeText(result.path, data);
    } catch (const std::exception& e) {
        lastError = e.what();
        send(IO_ERROR);
        return;
    }
    // Recorded after the write has succeeded, just before COMPLETE tells listeners.
    _path = result.path;
    name = std::filesystem::path(result.path).filename().string();
    send(COMPLETE);
}

void FileReference::send(const char* type) {
    rt::Ref<app::Event> event = rt::make<app::Event>(type);
    dispatchEvent(*event);
}

RT_REGISTER_CLASS(FileReference, "display.FileReference", app::EventDispatcher) {
    b.constructor<>();
    b.field("name", &FileReference::name);
    b.field("__path", &FileReference::_path);
}

}  // namespace display
