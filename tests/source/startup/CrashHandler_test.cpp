// The crash handler: the report's text and file, and the way out (exit code 1), run in a child
// process so that the test binary survives it.
#include "source/startup/CrashHandler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/app/Application.h"
#include "runtime/Exception.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string instead
// of an exception, so a missing out.txt or box.txt shows up as a failed expectation in the test
// that reads it.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test works in a temporary folder of its own, which TearDown deletes with everything the
// child wrote there. The parent judges a crash by the child's exit code and by the files left in
// that folder.
class CrashHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/crashhandler-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs `body` in a child whose working folder is `root`, with its output in root/out.txt and a
    // message box that writes its caption to root/box.txt. The exit code (91: the body returned).
    int inChild(const std::function<void()>& body) {
        // Text still buffered in stdout would be copied into the child by fork and could come out
        // a second time, in out.txt.
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Code 90 marks a child that never reached its folder, so it cannot be taken for the
            // handler's 1 or for the 91 of a body that returned.
            if (::chdir(root.c_str()) != 0) ::_exit(90);
            const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            // This assignment changes the child's copy of the static hook. The parent's stays as
            // it was, so there is nothing to restore.
            CrashHandler::showMessage = [](const std::string& caption, const std::string& text) {
                // The temporary stream is closed at the end of this statement, so the text is on
                // disk before the handler ends the process.
                std::ofstream("box.txt") << caption << "|" << text;
            };
            body();
            ::_exit(91);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal gives -1, which keeps a real abort apart from an orderly
        // exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int crashInChild(const std::string& error) {
        return inChild([&] {
            CrashHandler::onCrash(error, {{"source/play/PlayState.cpp", 12, ""}, {"", 0, "native frame"}});
        });
    }

    std::string root;
};

TEST_F(CrashHandlerTest, ReportTextHasPositionedLinesThenTheError) {
    const std::string report =
        CrashHandler::buildReport("boom", {{"a.cpp", 1, ""}, {"", 0, "native"}, {"b.cpp", 22, ""}, {"c.cpp", 333, ""}});
    // The native entry between a.cpp and b.cpp leaves no line in the report, while the three
    // positioned frames keep their order.
    EXPECT_EQ(report, std::string("a.cpp (line 1)\nb.cpp (line 22)\nc.cpp (line 333)\n\nUncaught Error: boom\n") +
                          CrashHandler::kReportRequest);
    // With no stack the report opens with the newline that otherwise forms the blank line before
    // the error. Comparing rfind(text, 0) with 0 is a "starts with" test.
    EXPECT_EQ(CrashHandler::buildReport("plain").rfind("\nUncaught Error: plain\n", 0), 0u);
    EXPECT_EQ(std::string(CrashHandler::kReportRequest).rfind("Please report this error to the", 0), 0u);
}

TEST_F(CrashHandlerTest, FileNameHasNoSpaceOrColonAndTwoCrashesInOneSecondKeepBoth) {
    // Both calls get the same fixed time, so the second would produce the first one's name unless
    // writeReport picks another.
    const std::time_t when = 1700000000;
    const auto first = CrashHandler::writeReport("one", root + "/crash/", when);
    const auto second = CrashHandler::writeReport("two", root + "/crash/", when);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    const std::string name = fs::path(*first).filename().string();
    EXPECT_EQ(name.rfind("OrvixEngine_", 0), 0u);
    EXPECT_EQ(name.find(' '), std::string::npos);
    EXPECT_EQ(name.find(':'), std::string::npos);
    // The length is compared and not the digits; the pattern here is just a placeholder of the
    // right size.
    EXPECT_EQ(name.size(), std::string("OrvixEngine_YYYY-MM-DD_hh'mm'ss.txt").size());
    EXPECT_EQ(readFile(*first), "one\n");
    EXPECT_EQ(readFile(*second), "two\n");
}

TEST_F(CrashHandlerTest, CrashWritesTheReportShowsItAndExitsWithOne) {
    EXPECT_EQ(crashInChild("Null Object Reference"), 1);
    std::vector<fs::path> reports;
    // The child's working folder is root, so the handler's relative crash/ folder ends up here.
    // The iterator throws if that folder was never made.
    for (auto& e : fs::directory_iterator(root + "/crash")) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = readFile(reports[0]);
    EXPECT_EQ(report.rfind("source/play/PlayState.cpp (line 12)\n\nUncaught Error: Null Object Reference\n", 0), 0u);
    EXPECT_EQ(report.back(), '\n');

    const std::string out = readFile(root + "/out.txt");
    // The native frame, which the report text leaves out, is still printed to standard output.
    EXPECT_NE(out.find("native frame\n"), std::string::npos);
    EXPECT_NE(out.find("Uncaught Error: Null Object Reference"), std::string::npos);
    EXPECT_NE(out.find("Crash dump saved in crash/OrvixEngine_"), std::string::npos);
    EXPECT_EQ(readFile(root + "/box.txt").rfind("Error!|source/play/PlayState.cpp (line 12)", 0), 0u);
}

TEST_F(CrashHandlerTest, UnwritableCrashFolderStillShowsTheReportAndExitsWithOne) {
    // A plain file now holds the name "crash", so no folder can be made there and the report
    // cannot be saved. Output and message box must work regardless.
    std::ofstream(root + "/crash") << "a file where the folder belongs";
    EXPECT_EQ(crashInChild("disk trouble"), 1);
    EXPECT_NE(readFile(root + "/out.txt").find("Uncaught Error: disk trouble"), std::string::npos);
    EXPECT_NE(readFile(root + "/box.txt").find("Uncaught Error: disk trouble"), std::string::npos);
}

// An error raised in a frame of a running application, as the game's code raises one.
constexpr int kThrowLine = __LINE__ + 2;
[[noreturn]] void failInAFrame() {
    rt::throwError("Null Object Reference");
}

TEST_F(CrashHandlerTest, AnErrorEscapingAFrameIsReportedWithTheStackWhereItWasRaised) {
    const int code = inChild([] {
        app::ManualClock clock;
        app::Application application({{"company", "PelwickTests"}, {"file", "Crash"}},
                                     app::ApplicationOptions{.headless = true, .messageBoxes = false, .clock = &clock});
        // The handler has to be listening before the frame is stepped, since the error is raised
        // inside stepFrame.
        CrashHandler::listen(application);
        application.addEventListener(app::FrameEvent::UPDATE, [](app::Event&) { failInAFrame(); });
        application.stepFrame(17);
    });
    // A 91 here would mean that stepFrame came back and the error was swallowed on the way.
    ASSERT_EQ(code, 1) << "the handler never returns";
    std::vector<fs::path> reports;
    for (auto& e : fs::directory_iterator(root + "/crash")) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = readFile(reports[0]);
    // One "file (line N)" line per positioned frame, the raising function among them (its path
    // relative to the project), then the error.
    const std::string raising =
        "tests/source/startup/CrashHandler_test.cpp (line " + std::to_string(kThrowLine) + ")\n";
    // kThrowLine is its own line number plus two, so the throwError call must stay exactly two
    // lines below that constant. Even a comment put between them makes this search fail.
    const size_t at = report.find(raising);
    ASSERT_NE(at, std::string::npos) << report;
    // The match has to begin a line; an absolute path ending in the same text would be found too,
    // but with a different character before it.
    EXPECT_TRUE(at == 0 || report[at - 1] == '\n') << report;
    const size_t error = report.find("\n\nUncaught Error: Null Object Reference\n");
    ASSERT_NE(error, std::string::npos) << report;
    EXPECT_GT(error, 0u) << "stack lines come first";
    // The cut stops before the blank line, so the loop sees stack lines and nothing of the error
    // or the request.
    std::istringstream lines(report.substr(0, error));
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.find(" (line "), std::string::npos) << line;
        EXPECT_EQ(line.back(), ')') << line;
    }
}

}  // namespace
}  // namespace game
