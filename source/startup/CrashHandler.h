// CrashHandler: what the program does with an error nothing else caught: a report in "./crash/",
// the same text on standard output and in a message box, presence shut down, exit code 1.
// Statics only. The handler never fails itself: a report it cannot write is still shown.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/EventDispatcher.h"
#include "platform/os/Os.h"

namespace app {
class Application;
}

namespace game {

class CrashHandler {
public:
    // One entry of a call stack; an empty file means it carries no source position (its text
    // form is then printed instead).
    using StackEntry = os::StackFrame;

    static constexpr const char* kFolder = "./crash/";
    static constexpr const char* kReportRequest =
        "Please report this error to the project's issue page, with this report attached.";

    // Positioned stack lines, an empty line, "Uncaught Error: " + the error, the report request.
    // Entries without a position go to standard output instead.
    static std::string buildReport(const std::string& error, const std::vector<StackEntry>& stack = {});
    // "OrvixEngine_YYYY-MM-DD_hh'mm'ss.txt" in `folder`; when that file exists (two crashes in one
    // second) "_2", "_3" ... go before the extension.
    static std::string reportPath(const std::string& folder, std::time_t when);
    // Writes the report and a final newline; the path written, or nullopt (with a line on
    // standard error) when the folder or file cannot be written.
    static std::optional<std::string> writeReport(const std::string& report, const std::string& folder = kFolder,
                                                  std::time_t when = std::time(nullptr));

    // Shows a message box on the running application's window (none without a display).
    static std::function<void(const std::string& caption, const std::string& text)> showMessage;

    // Reports the error and ends the process with exit code 1.
    [[noreturn]] static void onCrash(const std::string& error, const std::vector<StackEntry>& stack = {});
    // Makes every error that escapes the application's event handling a crash, reported with the
    // call stack where it was raised. The listener's id.
    static app::ListenerId listen(app::Application& application);
};

}  // namespace game
