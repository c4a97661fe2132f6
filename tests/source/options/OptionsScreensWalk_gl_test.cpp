// The options screens walked as a player would, on the game's own art and drawn by the GL
// renderer: the hub at every category, every page at every row, the note-colour page at every
// row and column, the controls page at every row, and the delay screen in both of its modes.
// At each stop no two texts overlap, every text meant to be read lies inside the window and
// stands out from what is under it, no clip cuts ink from a text, and no check box covers its
// row's letters (ScreenCheck_support.h).
#include <gtest/gtest.h>

#include "source/options/BaseOptionsMenu.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/NotesSubState.h"
#include "source/options/VisualsUISubState.h"
#include "support/GLContext_support.h"
#include "tests/source/ScreenCheck_support.h"
#include "tests/source/options/OptionsScreens_support.h"

namespace game::testing {
namespace {

class OptionsScreensWalk : public OptionsScreensTest {
protected:
    void SetUp() override {
        if (!testsupport::ensureGLWindow(1280, 720)) GTEST_SKIP() << "no GL context";
        OptionsScreensTest::SetUp();
        check = std::make_unique<ScreenCheck>();
    }
    void TearDown() override {
        check.reset();
        OptionsScreensTest::TearDown();
    }
    // Lets the rows glide to their places, then checks the screen.
    void stop(const std::string& where, const ScreenRules& rules = {}) {
        step(45);
        check->expectReadable(where, rules);
    }
    // The faded page title stands behind the rows, and rows scroll under the description, by design.
    static ScreenRules pageRules(const std::string& title) {
        ScreenRules rules;
        rules.notRead.push_back(title);
        rules.mayOverlap.push_back({title, "*"});
        rules.rowsPassUnder = true;
        return rules;
    }
    std::unique_ptr<ScreenCheck> check;
};

TEST_F(OptionsScreensWalk, TheHubAtEveryCategory) {
    OptionsState* options = openHub();
    for (size_t i = 0; i < options->options.size(); ++i) {
        stop("hub row " + std::to_string(i) + " " + options->options[i]);
        press(DOWN);
    }
}

TEST_F(OptionsScreensWalk, EverySettingsPageAtEveryRow) {
    struct Page {
        int32_t index;
        const char* title;
    };
    const Page pages[] = {{3, "Graphics"}, {4, "Visuals and UI"}, {5, "Gameplay Settings"}};
    openHub();
    for (const Page& p : pages) {
        auto* page = openPage<BaseOptionsMenu>(p.index);
        ASSERT_NE(page, nullptr) << p.title;
        for (size_t row = 0; row < page->optionsArray.size(); ++row) {
            stop(std::string(p.title) + " row " + std::to_string(row) + " " + page->optionsArray[row]->name,
                 pageRules(p.title));
            press(DOWN);
        }
        press(ESCAPE);
        ASSERT_TRUE(pageClosed()) << p.title;
    }
}

TEST_F(OptionsScreensWalk, TheNoteColoursAtEveryRowAndColumn) {
    openHub();
    auto* page = openPage<NotesSubState>(0);
    ASSERT_NE(page, nullptr);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            stop("note colours row " + std::to_string(row) + " column " + std::to_string(column));
            press(RIGHT);
        }
        press(DOWN);
    }
}

TEST_F(OptionsScreensWalk, TheControlsAtEveryRow) {
    openHub();
    auto* page = openPage<ControlsSubState>(1);
    ASSERT_NE(page, nullptr);
    const int32_t rows = page->grpOptions->length;
    for (int32_t row = 0; row < rows; ++row) {
        stop("controls row " + std::to_string(ControlsSubState::curSelected));
        press(DOWN);
    }
}

TEST_F(OptionsScreensWalk, TheDelayScreenInBothModes) {
    openHub();
    OptionsState::curSelected = 2;
    hub->changeSelection(0);
    press(ENTER);
    ASSERT_TRUE(stepUntilState<NoteOffsetState>());
    stop("delay screen, combo mode");
    press(ENTER);
    stop("delay screen, beat mode");
}

}  // namespace
}  // namespace game::testing
