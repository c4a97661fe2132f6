/*
 * Runs the operating-system helpers against the real process, its environment and a temporary
 * folder. What a test replaces for the whole process (the URL launcher, XDG_DATA_HOME, TZ, the
 * clipboard) it puts back before it ends, since later tests share it. A refused address or folder
 * shows as a false or empty result plus one trace line.
 */
#include "platform/os/Os.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/Application_support.h"
#include "runtime/Trace.h"
#include "tests/support/FakeClipboard.h"

namespace fs = std::filesystem;

TEST(Os, OnlyHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/page?x=1", true},
        {"http://example.org", true},
        {"HTTPS://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"ftp://example.org", false},
        {"mailto:someone@example.org", false},
        {"example.org", false},
        {"https:", false},
        {"https:///path-only", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n--flag", false},
        {" https://example.org", false},
        {"", false},
    };
    std::vector<std::string> launched;
    // The launcher holds a reference to the local vector, so it must be replaced again before the
    // test returns.
    os::UrlLauncher previous = os::setUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    for (const Case& c : cases) {
        // A new capture per case, so the line count below belongs to this one call.
        rt::TraceCapture trace;
        launched.clear();
        EXPECT_EQ(os::openURL(c.url), c.opened) << c.url;
        EXPECT_EQ(launched.size(), c.opened ? 1u : 0u) << c.url;
        // A refusal is logged, an opened page is not.
        EXPECT_EQ(trace.lines().size(), c.opened ? 0u : 1u) << c.url;
    }
    os::setUrlLauncher(std::move(previous));
}

TEST(Os, StorageFolderFollowsCompanyAndFileAndRefusesEscapes) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path home = fs::temp_directory_path() / ("px_os_test_" + std::to_string(::getpid()));
    fs::create_directories(home);
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the text getenv returned; afterwards the old pointer
    // serves just to tell unset from empty.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::string folder = os::storageFolder("Tavrin Works", "Gloam Pelwick");
    EXPECT_EQ(folder, (home / "Tavrin Works" / "Gloam Pelwick").string() + "/");
    EXPECT_TRUE(fs::is_directory(folder));
    // Company and file must each be a single folder name: empty names, "..", and either kind of
    // slash are refused.
    for (auto [company, file] : std::vector<std::pair<std::string, std::string>>{
             {"..", "x"}, {"a/b", "x"}, {"a", "../x"}, {"", "x"}, {"a", ""}, {"a\\b", "x"}}) {
        rt::TraceCapture trace;
        EXPECT_EQ(os::storageFolder(company, file), "") << company << " " << file;
        EXPECT_EQ(trace.lines().size(), 1u);
    }
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(home);
}

TEST(Os, ProcessFacts) {
    auto bytes = os::workingSetBytes();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, 1024u * 1024u);  // a test binary under ASan is well over a megabyte
    std::string exe = os::executableFolder();
    // Stops the test here if the path is empty, as back() on an empty string is undefined.
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    EXPECT_TRUE(fs::exists(fs::path(exe) / "platform_tests"));
    EXPECT_FALSE(os::setDarkTitleBar(nullptr, true));  // nothing to do off Windows or without a window
}

TEST(Os, LocalTimeText) {
    const char* oldTz = std::getenv("TZ");
    std::string saved = oldTz ? oldTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Dividing by 86400 leaves 80000 seconds, which is 22:13:20, so the expected hour holds only
    // with TZ set to UTC first.
    std::time_t t = 1700000000;  // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(os::formatLocalTime("%Y-%m-%d %H:%M:%S", t), "2023-11-14 22:13:20");
    EXPECT_EQ(os::formatLocalTime("%H", t), "22");
    EXPECT_EQ(os::formatLocalTime("", t), "");
    EXPECT_EQ(os::formatLocalTime(std::string(5000, 'x') + "%Y", t), "");  // longer than allowed
    // With no arguments the result has the same length as "2023-11-14 22:13:20".
    EXPECT_EQ(os::formatLocalTime().size(), 19u);
    if (oldTz)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(Os, ClipboardNeedsTheVideoSystemAndRoundTripsText) {
    EXPECT_EQ(os::getClipboardText(), "");
    EXPECT_FALSE(os::setClipboardText("nothing"));
    // The calls above fail without the video system; this object provides it until the test ends.
    apptest::HeadlessApp h;
    EXPECT_TRUE(os::setClipboardText("K\xc3\xa4se 42"));
    EXPECT_EQ(os::getClipboardText(), "K\xc3\xa4se 42");
}

TEST(Os, AReplacedClipboardAnswersUntilItIsPutBack) {
    {
        support::FakeClipboard clipboard("12,34,56");
        EXPECT_EQ(os::getClipboardText(), "12,34,56");
        EXPECT_TRUE(os::setClipboardText("7,8,9"));
        EXPECT_EQ(clipboard.text, "7,8,9");
        // Neither the starting text nor the read counts as a write.
        EXPECT_EQ(clipboard.writes, 1);
    }
    // Back to SDL's clipboard, which needs the video system.
    EXPECT_EQ(os::getClipboardText(), "");
    EXPECT_FALSE(os::setClipboardText("nothing"));
}
