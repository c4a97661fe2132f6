// The week and menu-character editors driven headless on the game's own art: the menu screens'
// game (manual clock, scripted keys), a scripted file dialog, a test clipboard and a scratch
// folder for the files the editors load and save. The editors' statics go back on tear-down.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "px/PxG.h"
#include "runtime/Containers.h"
#include "source/editors/WeekEditorState.h"
#include "tests/source/menus/MenuScreens_support.h"
#include "tests/support/FakeClipboard.h"
#include "tests/support/FakeFileDialog.h"

namespace game::testing {

class MenuEditorsTest : public MenuScreensTest {
protected:
    std::filesystem::path scratch;
    support::FakeFileDialog dialogs;
    support::FakeClipboard clipboard;

    void SetUp() override {
        MenuScreensTest::SetUp();
        scratch = std::filesystem::temp_directory_path() / ("px_menu_editors_" + std::to_string(::getpid()));
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        resetStatics();
        enter(repositoryRoot());
    }
    void TearDown() override {
        MenuScreensTest::TearDown();
        resetStatics();
        std::filesystem::remove_all(scratch);
    }
    static void resetStatics() {
        WeekEditorState::weekFileName = "week1";
        WeekEditorState::loadedWeek = rt::Value();
        WeekEditorState::_file = nullptr;
        WeekEditorState::changes = UnsavedChanges();
    }

    // Writes a file into the scratch folder; returns its path.
    std::string writeFile(const std::string& name, const std::string& text) {
        const std::filesystem::path path = scratch / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Opens the screen and steps until its fade-in is over (the keys work from then on).
    template <class S>
    S* openEditor(const rt::Ref<S>& editor) {
        open(editor);
        for (int i = 0; i < 120 && editor->subState; ++i) step();
        EXPECT_FALSE(editor->subState);
        return editor.get();
    }
    // What the widget kit sends after the user edited an input.
    template <class S>
    static void typeInto(S& editor, px::PxUIInputText& input, const std::string& text) {
        input.set_text(text);
        editor.getEvent(px::PxUIInputText::CHANGE_EVENT, &input, rt::Value(text), nullptr);
    }
    // What a click on a check box does: toggle, then its callback.
    static void click(px::PxUICheckBox& box) {
        box.set_checked(!box.checked);
        if (box.callback) box.callback();
    }
};

}  // namespace game::testing
