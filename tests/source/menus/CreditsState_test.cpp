// The credits screen on a small tree of its own (the menus fixture's sprite font, a mods folder
// written by the test): mods' rows before the game's own, malformed rows, the selection rules
// and the links, which open only web addresses.
#include "source/menus/CreditsState.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/os/Os.h"
#include "px/PxG.h"
#include "runtime/Trace.h"
#include "source/data/Paths.h"
#include "source/menus/MainMenuState.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class CreditsStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        tree = fs::temp_directory_path() / ("credits_test_" + std::to_string(::getpid()));
        fs::remove_all(tree);
        for (const char* file : {"alphabet.png", "alphabet.xml"}) write(tree / "assets/images" / file, "");
        for (const char* file : {"alphabet.png", "alphabet.xml"})
            fs::copy_file(fixture("menus") / "assets/images" / file, tree / "assets/images" / file,
                          fs::copy_options::overwrite_existing);
        previousLauncher = os::setUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        os::setUrlLauncher(previousLauncher);
        MenuScreensTest::TearDown();
        fs::remove_all(tree);
    }
    CreditsState& openCredits() {
        enter(tree);
        credits = rt::make<CreditsState>();
        open(credits);
        return *credits;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& row : credits->creditsStuff) out.push_back(row.empty() ? "?" : row[0]);
        return out;
    }
    const CreditsState::Row& selected() const { return credits->creditsStuff[size_t(credits->curSelected)]; }

    fs::path tree;
    rt::Ref<CreditsState> credits;
    std::vector<std::string> opened;
    os::UrlLauncher previousLauncher;
};

TEST_F(CreditsStateTest, ModRowsComeFirstInListOrder) {
    // "beta" is listed first but disabled; "gamma" is unlisted; "zeta" is listed and enabled.
    write(tree / "modsList.txt", "beta|0\nzeta|1\n");
    write(tree / "mods/beta/data/credits.txt", "Beta Team\nBen::art::Hidden::https://b.example::00FF00");
    write(tree / "mods/gamma/data/credits.txt", "Gamma Team\nGia::art::Two\\nlines::g.example::FF0000");
    write(tree / "mods/zeta/data/credits.txt", "Zeta Team\nZed::code::Z::https://z.example::0000FF\n");
    write(tree / "mods/data/credits.txt", "Loose::mods::Own::https://l.example::FFFFFF");
    write(tree / "mods/images/data/credits.txt", "Images::x::y::z::w");  // an ignored folder name
    CreditsState& screen = openCredits();
    std::vector<std::string> expected = {"Zeta Team", "Zed", "", "", "Gamma Team", "Gia", "", "Loose", ""};
    for (const auto& row : CreditsState::builtInRows()) expected.push_back(row[0]);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(screen.creditsStuff.size(), 9u + 40u);
    // A mod's five-field rows carry their folder; the description's "\n" is a line break.
    EXPECT_EQ(screen.creditsStuff[1].back(), "zeta");
    EXPECT_EQ(screen.creditsStuff[5][2], "Two\nlines");
    EXPECT_EQ(screen.curSelected, 1);
    EXPECT_EQ(Paths::currentModDirectory, "");
    EXPECT_EQ(screen.iconArray.size(), 3u + 31u);

    // Down from Zed passes the blank rows to Gia, whose red colour the backdrop heads for.
    press(DOWN);
    EXPECT_EQ(screen.curSelected, 5);
    EXPECT_EQ(screen.intendedColor, int32_t(0xFFFF0000));
    EXPECT_EQ(screen.descText->text, "Two\nlines");
    step(70);
    EXPECT_EQ(screen.bg->color & 0xFFFFFF, 0xFF0000);
    EXPECT_NEAR(screen.descBox->get_width(), screen.descText->get_width() + 20, 1);
    EXPECT_NEAR(screen.descBox->get_height(), screen.descText->get_height() + 25, 1);
}

TEST_F(CreditsStateTest, MalformedRowsAndFolders) {
    write(tree / "mods/data/credits.txt",
          "Short::art\n"                                  // no description, link or colour
          "Odd::art::Says hi::javascript:alert(1)::zz\n"  // a link of another scheme, a colour that is none
          "Away::art::Far::https://a.example::#00ff00::../../etc\n"
          "Tiny::art::Small::abcd::0x00FF00FF");
    CreditsState& screen = openCredits();
    ASSERT_EQ(screen.curSelected, 0);
    EXPECT_EQ(screen.descText->text, "");
    EXPECT_EQ(screen.intendedColor, int32_t(0xFFFFFFFF));
    press(ENTER);
    EXPECT_TRUE(opened.empty());

    press(DOWN);
    EXPECT_EQ(screen.intendedColor, int32_t(0xFFFFFFFF));
    press(ENTER);
    EXPECT_TRUE(opened.empty());  // the address is refused, not opened

    press(DOWN);
    EXPECT_EQ(selected()[5], "../../etc");  // its own sixth field stays; the icon ignores it
    EXPECT_EQ(screen.intendedColor, int32_t(0xFF00FF00));
    EXPECT_EQ(Paths::currentModDirectory, "");
    press(ENTER);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://a.example");

    // A short link opens on accept, with the scheme added.
    press(DOWN);
    EXPECT_EQ(screen.intendedColor, int32_t(0x00FF00FF));
    press(ENTER);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "https://abcd");
}

TEST_F(CreditsStateTest, SelectionSkipsTitlesAndWraps) {
    CreditsState& screen = openCredits();
    const auto& rows = screen.creditsStuff;
    ASSERT_EQ(rows.size(), 40u);  // no mods: the game's own rows only
    EXPECT_EQ(screen.curSelected, 1);
    press(UP);  // past the title at the top to the last person of the list
    EXPECT_EQ(screen.curSelected, 39);
    press(DOWN);
    EXPECT_EQ(screen.curSelected, 1);
    // Three at a time with Shift; a title reached moves three more.
    keyDown(SHIFT);
    press(DOWN);
    EXPECT_EQ(screen.curSelected, 4);
    for (int i = 0; i < 5; ++i) press(DOWN);
    EXPECT_EQ(screen.curSelected, 19);
    press(DOWN);  // 22 and 25 are titles
    EXPECT_EQ(screen.curSelected, 28);
    keyUp(SHIFT);
    // A move that meets only titles over a whole pass keeps the selection (a step of the list's
    // length from the end lands on the top title each time).
    screen.changeSelection(40);
    EXPECT_EQ(screen.curSelected, 28);
    // Only the selected person row is fully opaque.
    for (int32_t k = 0; k < screen.grpOptions->slotCount(); ++k) {
        if (screen.unselectableCheck(k)) continue;
        EXPECT_EQ(screen.grpOptions->member(k)->alpha, k == screen.curSelected ? 1 : 0.6) << k;
    }
    // Holding repeats every 0.1 s after half a second.
    keyDown(DOWN);
    step(30);
    const int32_t held = screen.curSelected;
    step(12);
    keyUp(DOWN);
    EXPECT_GT(screen.curSelected, held);

    // Back leaves for the main menu once.
    press(ESCAPE);
    EXPECT_TRUE(screen.quitting);
    EXPECT_TRUE(stepUntilState<MainMenuState>(120));
}

TEST_F(CreditsStateTest, TheGamesOwnTreeHasEveryIcon) {
    enter(repositoryRoot());
    credits = rt::make<CreditsState>();
    open(credits);
    ASSERT_GT(credits->creditsStuff.size(), 40u);
    EXPECT_EQ(credits->creditsStuff[0][0], "Pelwick Example");  // the example mod comes first
    EXPECT_EQ(credits->creditsStuff[1].back(), "PelwickExample");
    for (const auto& icon : credits->iconArray) EXPECT_NE(icon->graphic, nullptr);
    EXPECT_NE(credits->bg->graphic, nullptr);
}

// A mod's credits file as large as the game reads, with more rows than the mods may add and fields
// longer than a row keeps, after one too large to read: the rows and fields are cut, only the rows
// near the selection hold letters, and the screen answers its keys from the first frame.
TEST_F(CreditsStateTest, AHostileCreditsFileIsBoundedAndTheScreenAnswersAtOnce) {
    const std::string name(150, 'n'), description(600, 'd');
    std::string big = "Hostile::x::" + std::string(2000, 'w') + "::l::FF0000::own::a::b::c::d\n";
    for (int i = 0; big.size() < 900000; ++i)
        big += name + "::icon" + std::to_string(i) + "::" + description + "::l::00FF00\n";
    ASSERT_LE(big.size(), CreditsState::kMaxFileBytes);
    write(tree / "mods/big/data/credits.txt", big);
    write(tree / "mods/aaa/data/credits.txt", std::string(CreditsState::kMaxFileBytes + 1, 'x'));
    rt::TraceCapture trace;
    CreditsState& screen = openCredits();
    auto traced = [&](const std::string& text) {
        for (const std::string& line : trace.lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(traced("Cannot read mods/aaa/data/credits.txt: larger than 1048576 bytes"));
    EXPECT_TRUE(
        traced("Credits: the mods add more than 1000 rows; mods/big/data/credits.txt and what follows are cut"));
    EXPECT_TRUE(
        traced("Credits file mods/big/data/credits.txt: fields longer than 100 (names) or 1000 characters are cut"));

    // The mods' rows, their last one the blank row that ends a block, then the game's own.
    const auto& rows = screen.creditsStuff;
    ASSERT_EQ(rows.size(), CreditsState::kMaxModRows + CreditsState::builtInRows().size());
    EXPECT_EQ(rows[CreditsState::kMaxModRows - 1], CreditsState::Row{""});
    EXPECT_EQ(rows[CreditsState::kMaxModRows][0], CreditsState::builtInRows()[0][0]);
    EXPECT_EQ(rows[0], (CreditsState::Row{"Hostile", "x", std::string(1000, 'w'), "l", "FF0000", "own", "big"}));
    for (size_t i = 1; i + 1 < CreditsState::kMaxModRows; ++i) {
        ASSERT_EQ(rows[i].size(), 6u) << i;
        EXPECT_EQ(rows[i][0], std::string(100, 'n')) << i;
        EXPECT_EQ(rows[i][2], description) << i;
    }

    // Letters only near the selection: the rows on the screen, and no more than the budget allows.
    auto letters = [&] {
        size_t count = 0;
        for (int32_t k = 0; k < screen.grpOptions->slotCount(); ++k)
            count += screen.grpOptions->member(k)->letters.size();
        return count;
    };
    ASSERT_EQ(screen.curSelected, 0);
    EXPECT_LE(letters(),
              CreditsState::kBuiltLetters + (2 * CreditsState::kVisibleRows + 1) * CreditsState::kMaxNameLength);
    for (int32_t k = 0; k <= CreditsState::kVisibleRows; ++k) EXPECT_TRUE(screen.rowBuilt(k)) << k;
    EXPECT_FALSE(screen.rowBuilt(500));
    EXPECT_EQ(screen.grpOptions->member(500)->text, "");
    EXPECT_EQ(screen.descText->text, std::string(1000, 'w'));

    // Moving builds the rows it reaches and lets go of those it leaves; up from the first row wraps
    // to the game's last person, whose neighbours are built and whose icon is there.
    press(DOWN);
    EXPECT_EQ(screen.curSelected, 1);
    EXPECT_TRUE(screen.rowBuilt(1 + CreditsState::kVisibleRows));
    screen.changeSelection(-1);
    screen.changeSelection(-1);
    const int32_t last = int32_t(rows.size()) - 1;
    EXPECT_EQ(screen.curSelected, last);
    EXPECT_FALSE(screen.rowBuilt(0));
    EXPECT_EQ(screen.grpOptions->member(0)->letters.size(), 0u);
    for (int32_t k = last - CreditsState::kVisibleRows; k <= last; ++k) EXPECT_TRUE(screen.rowBuilt(k)) << k;
    EXPECT_LE(letters(),
              CreditsState::kBuiltLetters + (2 * CreditsState::kVisibleRows + 1) * CreditsState::kMaxNameLength);
    ASSERT_FALSE(screen.iconArray.empty());
    EXPECT_EQ(screen.iconArray.back()->sprTracker.get(), screen.grpOptions->member(last));
    for (const auto& icon : screen.iconArray) EXPECT_TRUE(screen.holds(icon.get()));
    EXPECT_LT(screen.indexOf(screen.iconArray.back().get()), screen.indexOf(screen.descBox.get()));

    // Back is heard on the first step.
    press(ESCAPE);
    EXPECT_TRUE(screen.quitting);
    EXPECT_TRUE(stepUntilState<MainMenuState>(120));
}

TEST_F(CreditsStateTest, ColoursFromText) {
    struct Case {
        const char* text;
        int32_t color;
    };
    const Case table[] = {
        {"FF0000", int32_t(0xFFFF0000)},   {"#00ff00", int32_t(0xFF00FF00)},       {"0x0000FF", int32_t(0xFF0000FF)},
        {"800000FF", int32_t(0x800000FF)}, {" \tFF0000\r\n", int32_t(0xFFFF0000)}, {"nope", int32_t(0xFFFFFFFF)},
        {"", int32_t(0xFFFFFFFF)},
    };
    for (const Case& c : table) EXPECT_EQ(CreditsState::colorFromString(c.text), c.color) << c.text;
}

}  // namespace
}  // namespace game::testing
