// The crash report: its text, its file and the way out.
#include "source/startup/CrashHandler.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/app/Application.h"
#include "platform/app/Event.h"
#include "platform/app/Window.h"
#include "platform/os/Os.h"
#include "source/startup/DiscordClient.h"

namespace game {

namespace {

// Turns an uncaught error into a report and ends the process. listen() hooks the application's
// error event and passes the error text and stack to onCrash(), which builds the report, writes it
// to a file, prints it and hands it to the replaceable showMessage. The file comes before the
// message box, so the report is on disk by the time the box is asked for. Whatever fails on the
// way, onCrash() still shuts presence down and exits.
void defaultShowMessage(const std::string& caption, const std::string& text) {
    app::Application* application = app::Application::current();
    if (!application || application->isHeadless() || !application->window()) return;
    application->window()->alert(text, caption);
}

}  // namespace

// onCrash() tests this before calling it, so assigning an empty function leaves the message box
// out.
std::function<void(const std::string&, const std::string&)> CrashHandler::showMessage = defaultShowMessage;

// Has a side effect: entries without a file are printed while the text is being built, so they
// reach standard output ahead of the report. With an empty stack the report begins with the blank
// line.
std::string CrashHandler::buildReport(const std::string& error, const std::vector<StackEntry>& stack) {
    std::string report;
    for (auto& entry : stack) {
        if (entry.file.empty()) {
            std::printf("%s\n", entry.text.c_str());
            continue;
        }
        report += entry.file + " (line " + std::to_string(entry.line) + ")\n";
    }
    report += "\nUncaught Error: " + error + "\n" + kReportRequest;
    return report;
}

// The folder is joined as plain text and must end with a separator, as kFolder does.
std::string CrashHandler::reportPath(const std::string& folder, std::time_t when) {
    std::string stamp = os::formatLocalTime("%Y-%m-%d %H:%M:%S", when);
    // Windows file names may not contain colons, so a time of 13:07:09 becomes 13'07'09.
    for (char& c : stamp) {
        if (c == ' ') c = '_';
        if (c == ':') c = '\'';
    }
    const std::string base = folder + "OrvixEngine_" + stamp;
    std::string path = base + ".txt";
    std::error_code ec;
    // The error_code form of exists() does not throw for a file system error but yields false,
    // which ends the search with the current name.
    for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n) path = base + "_" + std::to_string(n) + ".txt";
    return path;
}

std::optional<std::string> CrashHandler::writeReport(const std::string& report, const std::string& folder,
                                                     std::time_t when) {
    std::error_code ec;
    // A folder that already exists is no error here, so ec is set for real failures only.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "Could not create the crash folder %s: %s\n", folder.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    const std::string path = reportPath(folder, when);
    // Binary mode keeps line ends as written instead of translating them on Windows.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report << '\n';
    out.close();
    // Tested after close(), which flushes, so this catches a failed open, a failed write and a
    // full disk showing up only at the flush.
    if (!out) {
        std::fprintf(stderr, "Could not write the crash report %s\n", path.c_str());
        return std::nullopt;
    }
    return path;
}

app::ListenerId CrashHandler::listen(app::Application& application) {
    return application.addEventListener(app::UncaughtErrorEvent::UNCAUGHT_ERROR, [](app::Event& e) {
        auto* error = dynamic_cast<app::UncaughtErrorEvent*>(&e);
        // onCrash() does not return, so the lines below run only with a valid error.
        if (!error) onCrash("unknown error");
        onCrash(error->value.isNull() ? error->message : error->value.toString(), os::describeStack(error->stack));
    });
}

// The catch-all keeps a second exception, for example from running out of memory, from escaping;
// the bare error text then goes to standard error.
void CrashHandler::onCrash(const std::string& error, const std::vector<StackEntry>& stack) {
    try {
        const std::string report = buildReport(error, stack);
        const auto path = writeReport(report);
        std::printf("%s\n", report.c_str());
        if (path) {
            std::string shown = *path;
            if (shown.rfind("./", 0) == 0) shown.erase(0, 2);
            std::printf("Crash dump saved in %s\n", shown.c_str());
        }
        std::fflush(stdout);
        if (showMessage) showMessage("Error!", report);
    } catch (...) {
        std::fprintf(stderr, "Uncaught Error: %s\n", error.c_str());
    }
    DiscordClient::shutdown();
    // Flushed by hand because _Exit() need not flush the streams, and after shutdown(), which may
    // still write queued presence lines.
    std::fflush(stdout);
    std::fflush(stderr);
    // No static destructors: the state that crashed may be half torn down.
    std::_Exit(1);
}

}  // namespace game
