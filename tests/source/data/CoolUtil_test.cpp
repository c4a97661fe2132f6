// General helpers: rounding and clamping, difficulty suffixes, text files as lines, the dominant
// colour of a sprite, and which addresses reach the browser.
#include "source/data/CoolUtil.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>

#include "platform/os/Os.h"
#include "px/PxSprite.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/ModTree_support.h"
#include "source/play/PlayStateAccess.h"
#include "tests/support/ErrorOf.h"

namespace game {
namespace {

TEST(CoolUtilTest, QuantizeRoundsHalvesUpAndBoundToClamps) {
    rt::TraceCapture trace;
    EXPECT_DOUBLE_EQ(CoolUtil::quantize(0.26, 4), 0.25);
    EXPECT_DOUBLE_EQ(CoolUtil::quantize(0.375, 4), 0.5);
    EXPECT_DOUBLE_EQ(CoolUtil::quantize(-0.375, 4), -0.25);
    ASSERT_EQ(trace.lines().size(), 3u);
    EXPECT_NE(trace.lines()[0].find(": 4"), std::string::npos);

    struct Case {
        double value, min, max, expected;
    };
    // In the last case the minimum lies above the maximum, and the minimum wins.
    const Case cases[] = {{5, 0, 1, 1}, {-1, 0, 1, 0}, {0.5, 0, 1, 0.5}, {0.5, 1, 0, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CoolUtil::boundTo(c.value, c.min, c.max), c.expected);
    // A NaN in any of the three arguments must come through; a clamp made of plain comparisons
    // could drop it, depending on their order.
    EXPECT_TRUE(std::isnan(CoolUtil::boundTo(NAN, 0, 1)));
    EXPECT_TRUE(std::isnan(CoolUtil::boundTo(0.5, NAN, 1)));
    EXPECT_TRUE(std::isnan(CoolUtil::boundTo(0.5, 0, NAN)));
}

TEST(CoolUtilTest, NumberArrayCountsFromMinimumToBelowMaximum) {
    // The maximum comes first and is excluded; the minimum is optional and defaults to 0.
    EXPECT_EQ(CoolUtil::numberArray(5), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(CoolUtil::numberArray(5, 2), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_TRUE(CoolUtil::numberArray(3, 5).empty());
    // By name, a range past what an array may hold is an error, not gigabytes.
    const rt::Value cool = rt::resolveClass("CoolUtil");
    EXPECT_EQ(rt::callMethod(cool, "numberArray", std::vector<rt::Value>{rt::Value(3), rt::Value(1)}).toString(),
              "[1,2]");
    // The difference is 2147483647 + 2147483648 = 4294967295, which does not fit in 32 signed
    // bits, so the count must be worked out in a wider type. Searching backwards from position 0
    // tests that the message starts with this text.
    EXPECT_EQ(testsupport::errorOf([&] {
                  rt::callMethod(cool, "numberArray",
                                 std::vector<rt::Value>{rt::Value(2147483647), rt::Value(-2147483647 - 1)});
              }).rfind("numberArray: 4294967295 numbers asked", 0),
              0u);
    // The minimum lies above the maximum, so the result is empty and no error, even though this
    // difference does not fit in 32 signed bits either.
    EXPECT_EQ(
        rt::callMethod(cool, "numberArray", std::vector<rt::Value>{rt::Value(-5), rt::Value(2147483647)}).toString(),
        "[]");
}

TEST(CoolUtilTest, DifficultySuffixesAndNames) {
    CoolUtil::difficulties = rt::newArray(
        {rt::Value("Easy"), rt::Value("Normal"), rt::Value("Hard"), rt::Value("Very Hard"), rt::Value("normal")});
    struct Case {
        int32_t index;
        std::string suffix;
    };
    // "Normal" gives no suffix, but "normal" does, so the name is compared before it is put in
    // lower case. Spaces become dashes, and an index outside the list gives an empty suffix.
    const Case cases[] = {{0, "-easy"}, {1, ""}, {2, "-hard"}, {3, "-very-hard"}, {4, "-normal"}, {9, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(CoolUtil::getDifficultyFilePath(c.index), c.suffix) << c.index;
    PlayStateAccess::storyDifficulty = 2;
    // Without an argument the index comes from storyDifficulty.
    EXPECT_EQ(CoolUtil::getDifficultyFilePath(), "-hard");
    EXPECT_EQ(CoolUtil::difficultyString(), "HARD");
    PlayStateAccess::storyDifficulty = 1;
    CoolUtil::reset();
    EXPECT_EQ(CoolUtil::difficultyString(), "");  // no difficulties yet
}

TEST(CoolUtilTest, ListFromStringTrimsTheTextAndEveryLine) {
    // The whole text is trimmed first, so the final line break adds no empty entry, while the
    // blank line in the middle stays. Trimming each line removes the carriage return.
    EXPECT_EQ(CoolUtil::listFromString("a\r\nb\n\n c \n"), (std::vector<std::string>{"a", "b", "", "c"}));
    // Empty text still gives one empty line, unlike a file that cannot be read, which gives an
    // empty list below.
    EXPECT_EQ(CoolUtil::listFromString(""), (std::vector<std::string>{""}));
}

class CoolUtilFileTest : public testing::ModTreeTest {};

TEST_F(CoolUtilFileTest, TextFilesUnderTheGameFoldersOnly) {
    EXPECT_EQ(CoolUtil::coolTextFile("assets/images/grid.txt"),
              (std::vector<std::string>{"left = 0 0 4 4", "right = 4 0 4 4"}));
    EXPECT_EQ(CoolUtil::coolTextFile("modsList.txt").front(), "modA|1");
    EXPECT_TRUE(CoolUtil::coolTextFile("assets/data/none.txt").empty());
    EXPECT_TRUE(CoolUtil::coolTextFile("assets/data").empty());  // a folder
    // Capturing starts here, after the missing file and the folder, so the four lines counted
    // below belong to the four refused paths.
    rt::TraceCapture trace;
    // The second path leads to modsList.txt, which may be read under its plain name; the parent
    // step in it is enough for a refusal. The last one does the same with backslashes.
    for (const char* path : {"manifest/default.json", "assets/../modsList.txt", "/etc/hostname", "mods\\..\\x"}) {
        EXPECT_TRUE(CoolUtil::coolTextFile(path).empty()) << path;
    }
    EXPECT_EQ(trace.lines().size(), 4u);
}

TEST(CoolUtilTest, DominantColorCountsTheFrameAreaAndNeverPrefersBlack) {
    auto sprite = rt::make<px::PxSprite>();
    sprite->makeGraphic(10, 5, 0, true);
    // No pixel is visible, so there is no colour to count and opaque black is the answer.
    EXPECT_EQ(CoolUtil::dominantColor(sprite.get()), int32_t(0xFF000000u));  // fully transparent
    auto pixels = sprite->get_pixels();
    // Fills 30 of the 50 pixels red (rows 0 to 2) and 20 blue (rows 3 and 4), so red has to win.
    for (int i = 0; i < 50; ++i) pixels->setPixel32(i % 10, i / 10, i < 30 ? 0xFFFF0000u : 0xFF0000FFu);
    EXPECT_EQ(CoolUtil::dominantColor(sprite.get()), int32_t(0xFFFF0000u));
    // Black is returned when there is no other colour to choose.
    pixels->fillRect(pixels->get_rect(), 0xFF000000u);
    EXPECT_EQ(CoolUtil::dominantColor(sprite.get()), int32_t(0xFF000000u));
    EXPECT_EQ(CoolUtil::dominantColor(nullptr), int32_t(0xFF000000u));
}

TEST(CoolUtilTest, BrowserLoadOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // The launcher is swapped for one that records addresses, so no browser opens. It holds a
    // reference to the local vector and must be replaced before this test returns.
    auto previous = os::setUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        std::string site;
        std::string opened;  // "" when nothing may open
    };
    const Case cases[] = {
        {"example.org/page", "https://example.org/page"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://example.org", "HTTPS://example.org"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.org", ""},
        {"https://example.org/a b", ""},
        {"C:\\Windows\\notepad.exe", "https://C:\\Windows\\notepad.exe"},  // a drive letter is no scheme
    };
    rt::TraceCapture trace;
    for (const auto& c : cases) {
        opened.clear();
        CoolUtil::browserLoad(c.site);
        if (c.opened.empty()) {
            EXPECT_TRUE(opened.empty()) << c.site;
        } else {
            // Comparing the whole list also proves that the address was opened exactly once.
            EXPECT_EQ(opened, std::vector<std::string>{c.opened}) << c.site;
        }
    }
    // Puts the previous launcher back, since the setting outlives this test.
    os::setUrlLauncher(previous);
}

}  // namespace
}  // namespace game
