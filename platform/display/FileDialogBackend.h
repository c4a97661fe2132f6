// What shows the open and save dialogs for FileReference: an interface the game fills at start-up
// (an in-game modal dialog), with NullFileDialogBackend as the default and a scripted fake in tests.
// The backend owns only the dialog it shows; the request's `done` keeps the reference alive.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace display {

// One type filter as the dialog shows it (copied out of FileFilter, so the backend needs no objects).
struct FileDialogFilter {
    std::string description;
    std::vector<std::string> extensions;  // lower case, no "*."; "*" takes every file
};

struct FileDialogResult {
    enum class Kind { Chosen, Cancelled, Failed };
    Kind kind = Kind::Cancelled;
    std::string path;     // the chosen file's full path (Chosen)
    std::string message;  // why it failed (Failed), for the log
};

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::vector<FileDialogFilter> filters;  // Open: what the list shows; empty lets every file through
    std::string proposedName;               // Save: the name the dialog starts with
    // Called exactly once, now or in a later frame, on the main thread.
    std::function<void(const FileDialogResult&)> done;
};

class FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;
    // Shows the dialog. The backend must answer through `request.done` exactly once, also when it
    // is torn down unanswered (as a cancel).
    virtual void show(FileDialogRequest request) = 0;
};

}  // namespace display
