// The editors' hub over a small tree with two mod folders: the editor and mod-folder wraps, the
// bar's text and Paths.currentModDirectory, the folder that was current staying selected, the
// row styling, back to the main menu, and accept (each editor opened by its own class name; a
// label without an editor keeps the hub).
#include "source/editors/MasterEditorMenu.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "px/PxG.h"
#include "runtime/ClassInfo.h"
#include "source/data/Paths.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuAudio.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// The menus fixture's art, with a mods/ folder of its own beside it.
class MasterEditorMenuTest : public MenuScreensTest {
protected:
    fs::path tree;

    void SetUp() override {
        MenuScreensTest::SetUp();
        tree = fs::temp_directory_path() / ("px_editor_hub_" + std::to_string(::getpid()));
        fs::remove_all(tree);
        fs::create_directories(tree);
        fs::create_directory_symlink(fixture("menus") / "assets", tree / "assets");
        fs::create_directory_symlink(fixture("menus") / "manifest", tree / "manifest");
    }
    void TearDown() override {
        MenuScreensTest::TearDown();
        fs::remove_all(tree);
    }
    void withMods(std::initializer_list<const char*> folders) {
        for (const char* f : folders) fs::create_directories(tree / "mods" / f);
    }
    MasterEditorMenu* openHub() {
        enter(tree);
        hub = rt::make<MasterEditorMenu>();
        open(hub);
        settle();
        return hub.get();
    }
    // The fade-in runs as a sub-state; the hub reads keys once it has closed.
    void settle() {
        for (int i = 0; i < 120 && hub->subState; ++i) step();
        ASSERT_FALSE(hub->subState);
    }
    rt::Ref<MasterEditorMenu> hub;
};

TEST_F(MasterEditorMenuTest, EditorSelectionWrapsAndStylesTheRows) {
    withMods({"alpha"});
    openHub();
    ASSERT_EQ(hub->grpTexts->length, 6);
    EXPECT_EQ(hub->grpTexts->member(5)->text, "Chart Editor");
    struct Case {
        int32_t from;
        int32_t key;
        int32_t to;
    };
    const Case cases[] = {{0, UP, 5}, {5, DOWN, 0}, {2, DOWN, 3}, {3, UP, 2}};
    for (const Case& c : cases) {
        hub->curSelected = c.from;
        press(c.key);
        step();
        EXPECT_EQ(hub->curSelected, c.to) << c.from << " " << c.key;
        for (int32_t k = 0; k < hub->grpTexts->length; ++k) {
            Alphabet* row = hub->grpTexts->member(k);
            EXPECT_EQ(row->targetY, k - c.to);
            EXPECT_DOUBLE_EQ(row->alpha, k == c.to ? 1 : 0.6);
        }
    }
    EXPECT_EQ(hub->curDirectory, 0) << "up and down leave the mod folder";
}

TEST_F(MasterEditorMenuTest, ModFolderWrapsSetTheCurrentFolderAndTheBar) {
    withMods({"alpha", "beta_mod"});
    openHub();
    ASSERT_EQ(hub->directories.size(), 3u);
    EXPECT_FALSE(hub->directories[0].has_value());
    EXPECT_EQ(hub->directoryTxt->get_text(), "< NO MOD DIRECTORY LOADED >");
    struct Case {
        int32_t key;
        int32_t to;
        const char* current;
        const char* bar;
    };
    const Case cases[] = {
        {LEFT, 2, "beta_mod", "< LOADED MOD DIRECTORY: BETA_MOD >"},  // from no folder to the last
        {RIGHT, 0, "", "< NO MOD DIRECTORY LOADED >"},                // from the last back to none
        {RIGHT, 1, "alpha", "< LOADED MOD DIRECTORY: ALPHA >"},
        {RIGHT, 2, "beta_mod", "< LOADED MOD DIRECTORY: BETA_MOD >"},
    };
    for (const Case& c : cases) {
        press(c.key);
        step();
        EXPECT_EQ(hub->curDirectory, c.to);
        EXPECT_EQ(Paths::currentModDirectory, c.current);
        EXPECT_EQ(hub->directoryTxt->get_text(), c.bar);
    }
    EXPECT_EQ(hub->curSelected, 0) << "left and right leave the editor";

    // Back leaves with the chosen folder current (the main menu then picks its own on creation).
    press(ESCAPE);
    EXPECT_EQ(Paths::currentModDirectory, "beta_mod");
    EXPECT_TRUE(stepUntilState<MainMenuState>(120));
}

TEST_F(MasterEditorMenuTest, TheFolderCurrentAtOpeningStaysSelected) {
    withMods({"alpha", "beta_mod"});
    enter(tree);
    Paths::currentModDirectory = "beta_mod";
    hub = rt::make<MasterEditorMenu>();
    open(hub);
    settle();
    EXPECT_EQ(hub->curDirectory, 2);
    EXPECT_EQ(hub->directoryTxt->get_text(), "< LOADED MOD DIRECTORY: BETA_MOD >");
    EXPECT_EQ(hub->curSelected, 0);
}

TEST_F(MasterEditorMenuTest, WithoutModsOnlyTheNullFolderIsThere) {
    openHub();
    ASSERT_EQ(hub->directories.size(), 1u);
    for (int32_t key : {LEFT, RIGHT}) {
        press(key);
        step();
        EXPECT_EQ(hub->curDirectory, 0);
        EXPECT_EQ(hub->directoryTxt->get_text(), "< NO MOD DIRECTORY LOADED >");
        EXPECT_EQ(Paths::currentModDirectory, "");
    }
}

TEST_F(MasterEditorMenuTest, AcceptOpensEachEditorByItsOwnName) {
    // The names written out here, not taken from the hub: a misspelt name in the hub's table finds
    // no class and leaves the hub showing, which fails here.
    struct Case {
        const char* label;
        const char* className;
    };
    const Case cases[] = {
        {"Week Editor", "editors.WeekEditorState"},
        {"Menu Character Editor", "editors.MenuCharacterEditorState"},
        {"Dialogue Editor", "editors.DialogueEditorState"},
        {"Dialogue Portrait Editor", "editors.DialogueCharacterEditorState"},
        {"Character Editor", "editors.CharacterEditorState"},
        {"Chart Editor", "editors.ChartingState"},
    };
    // The game's own art, which every editor reads.
    enter(repositoryRoot());
    for (int32_t index = 0; index < 6; ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MasterEditorMenu::editorClassOf(c.label), c.className);
        hub = rt::make<MasterEditorMenu>();
        open(hub);
        settle();
        ASSERT_EQ(hub->options[size_t(index)], c.label);
        MenuAudio::playMusic("freakyMenu", 0.7);
        for (int32_t i = 0; i < index; ++i) press(DOWN);
        ASSERT_EQ(hub->curSelected, index);
        press(ENTER);
        if (px::PxSound* music = MenuAudio::music()) {
            EXPECT_DOUBLE_EQ(music->get_volume(), 0);
        }
        for (int i = 0; i < 120 && px::PxG::get_state() == hub.get(); ++i) step();
        ASSERT_NE(px::PxG::get_state(), hub.get()) << "the editor opened";
        EXPECT_EQ(px::PxG::get_state()->classInfo()->name(), c.className);
        step(5);
    }
}

TEST_F(MasterEditorMenuTest, ALabelWithoutAnEditorKeepsTheHub) {
    openHub();
    MenuAudio::playMusic("freakyMenu", 0.7);
    hub->options[0] = "No Such Editor";
    press(ENTER);
    step(40);
    EXPECT_EQ(px::PxG::get_state(), hub.get());
    if (px::PxSound* music = MenuAudio::music()) {
        EXPECT_DOUBLE_EQ(music->get_volume(), 0.7);
    }
}

}  // namespace
}  // namespace game::testing
