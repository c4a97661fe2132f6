// A file the user picks through an open or save dialog. `browse` reports "select", "cancel" or
// "ioError" and `save` reports "complete", "cancel" or "ioError", each to this reference's own
// listeners, later or at once. One dialog is open at a time in the whole program: a second
// `browse` or `save` while one is open is refused (returns false, sends nothing). The dialogs are
// shown by a backend the game sets at start-up (NullFileDialogBackend until then); a dialog that
// is open keeps its reference alive until it answers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/EventDispatcher.h"
#include "platform/display/FileDialogBackend.h"
#include "platform/display/FileFilter.h"

namespace display {

class FileReference : public app::EventDispatcher {
    RT_CLASS(FileReference)
public:
    static constexpr const char* SELECT = "select";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* COMPLETE = "complete";
    // Given in place of a proposed name that has no usable file name left.
    static constexpr const char* UNTITLED = "untitled.json";

    FileReference() = default;

    // The chosen file's name with its extension and without folders; "" until one is chosen.
    std::string name;
    // The chosen file's full path ("__path" to the game's scripts); "" until one is chosen.
    std::string _path;
    // Why the last "ioError" came, for the caller's log; "" otherwise.
    std::string lastError;

    // Shows the open dialog with these type filters (empty: every file). On a choice, `_path` and
    // `name` are set before "select" goes out. False when refused.
    bool browse(const std::vector<rt::Ref<FileFilter>>& typeFilter = {});
    // Shows the save dialog proposing `defaultFileName` (reduced by safeProposedName), then writes
    // `data` to the chosen file through a temporary file renamed over it: "complete" once it is
    // there, "ioError" when any step fails (the old file, if any, is left as it was). False when
    // refused.
    bool save(std::string_view data, std::string_view defaultFileName = "");

    // True while a dialog of any reference waits for its answer.
    static bool isDialogOpen();
    // Installs the dialog backend (null puts the null backend back); returns the previous one.
    static std::shared_ptr<FileDialogBackend> setBackend(std::shared_ptr<FileDialogBackend> backend);
    static std::shared_ptr<FileDialogBackend> backend();

    // A proposed name often comes from data (a song or character name): only its last path
    // component is kept, without control characters; "", "." and ".." become UNTITLED.
    static std::string safeProposedName(std::string_view proposed);

private:
    bool open(FileDialogRequest request);
    void answerOpen(const FileDialogResult& result);
    void answerSave(const FileDialogResult& result, const std::string& data);
    void send(const char* type);
};

}  // namespace display
