// The editors as the player sees them, walked on the game's own art with the GL renderer: the
// hub on each of its rows, every editor on each page of each of its tab menus, with its file
// dialog open (the game's own dialog, as the program installs it), the chart editor with the
// prompt its "Reload JSON" asks first, and the dialogue editors' previews with each kind of
// bubble. At each stop no two texts of the top layer overlap, every text lies inside the window
// and stands out from what is under it (a button's caption also under the mouse and held down),
// no text of a field or stepper has ink cut away, no widget lies on or against another, and no
// check box covers its caption (ScreenCheck). The rules below name what overlaps on purpose.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/FileReference.h"
#include "px/PxG.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIFileDialog.h"
#include "px/ui/PxUIFileDialogBackend.h"
#include "px/ui/PxUITabMenu.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/ChartingState.h"
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/DialogueEditorState.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/MenuCharacterEditorState.h"
#include "source/editors/WeekEditorFreeplayState.h"
#include "source/editors/WeekEditorState.h"
#include "source/menus/Prompt.h"
#include "support/GLContext_support.h"
#include "tests/source/ScreenCheck_support.h"
#include "tests/source/editors/ChartingState_support.h"
#include "tests/source/editors/MenuEditors_support.h"

namespace game::testing {
namespace {

constexpr int32_t KEY_DOWN = 40, KEY_RIGHT = 39;

class EditorScreenWalk : public MenuEditorsTest {
protected:
    void SetUp() override {
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        MenuEditorsTest::SetUp();
        previous = display::FileReference::setBackend(
            std::make_shared<px::PxUIFileDialogBackend>([this] { return scratch.string(); }));
        check = std::make_unique<ScreenCheck>();
    }
    void TearDown() override {
        if (!check) return;  // skipped before anything was set up
        check.reset();
        display::FileReference::setBackend(previous);
        MenuEditorsTest::TearDown();
    }

    // Every tab menu of the screen, in the order they were added.
    static void tabMenus(px::PxBasic* basic, std::vector<px::PxUITabMenu*>& out) {
        if (auto* menu = dynamic_cast<px::PxUITabMenu*>(basic)) {
            out.push_back(menu);
            return;
        }
        if (auto* sprites = dynamic_cast<px::PxSpriteGroup*>(basic)) {
            if (sprites->group) tabMenus(sprites->group.get(), out);
        } else if (auto* group = dynamic_cast<px::PxGroup*>(basic)) {
            for (int32_t i = 0; i < group->slotCount(); ++i) tabMenus(group->memberAt(i), out);
        }
    }

    // The screen on every page of every tab menu, each checked; the first pages are shown again
    // after.
    void walkTabs(MusicBeatState& editor, const std::string& where, const ScreenRules& rules) {
        std::vector<px::PxUITabMenu*> menus;
        tabMenus(&editor, menus);
        EXPECT_FALSE(menus.empty()) << where;
        for (px::PxUITabMenu* menu : menus) {
            for (size_t i = 0; i < menu->tabs.size(); ++i) {
                menu->set_selected_tab(int32_t(i));
                step(2);
                check->expectReadable(where + ", tab " + menu->get_selected_tab_id(), rules);
            }
            menu->set_selected_tab(0);
        }
        step(2);
    }

    // The editor's file dialog opened by `open` (its load or save button's action), checked, then
    // cancelled.
    void walkDialog(MusicBeatState& editor, const std::string& where, const std::function<void()>& open) {
        open();
        step(2);
        auto* dialog = dynamic_cast<px::PxUIFileDialog*>(editor.subState.get());
        ASSERT_NE(dialog, nullptr) << where;
        check->expectReadable(where + ", file dialog");
        dialog->cancel();
        step(2);
        EXPECT_EQ(editor.subState.get(), nullptr) << where;
    }

    std::shared_ptr<display::FileDialogBackend> previous;
    std::unique_ptr<ScreenCheck> check;
};

TEST_F(EditorScreenWalk, TheHubOnEveryRowAndModFolder) {
    // The mod folder's bar at the bottom is drawn over the list, whose other rows pass under it.
    ScreenRules rules;
    rules.rowsPassUnder = true;
    auto hub = rt::make<MasterEditorMenu>();
    openEditor(hub);
    for (size_t row = 0; row < hub->options.size(); ++row) {
        check->expectReadable("hub, row " + std::to_string(row), rules);
        press(KEY_DOWN);
        step(20);
    }
    press(KEY_RIGHT);
    step(10);
    check->expectReadable("hub, next mod folder", rules);
}

TEST_F(EditorScreenWalk, EveryEditorOnEachTabAndWithItsFileDialog) {
    ScreenRules plain;
    // The week's "Hidden until Unlocked" is dimmed on purpose while the week does not start
    // locked (it means nothing then); it is checked again with the week locked below.
    ScreenRules week;
    week.notRead = {"Hidden until Unlocked"};
    // The free-play preview's song list scrolls under the page's buttons at the bottom.
    ScreenRules freePlay;
    freePlay.rowsPassUnder = true;
    struct Editor {
        const char* what;
        std::function<rt::Ref<MusicBeatState>()> make;
        std::function<void(MusicBeatState&)> openDialog;
        const ScreenRules* rules;
    };
    const Editor editors[] = {
        {"week editor", [] { return rt::make<WeekEditorState>(); },
         [](MusicBeatState&) { WeekEditorState::loadWeek(); }, &week},
        {"week editor's free-play page", [] { return rt::make<WeekEditorFreeplayState>(); },
         [](MusicBeatState& s) { WeekEditorState::saveWeek(static_cast<WeekEditorFreeplayState&>(s).weekFile); },
         &freePlay},
        {"menu character editor", [] { return rt::make<MenuCharacterEditorState>(); },
         [](MusicBeatState& s) { static_cast<MenuCharacterEditorState&>(s).loadCharacter(); }, &plain},
        {"dialogue editor", [] { return rt::make<DialogueEditorState>(); },
         [](MusicBeatState& s) { static_cast<DialogueEditorState&>(s).loadDialogue(); }, &plain},
        {"dialogue portrait editor", [] { return rt::make<DialogueCharacterEditorState>(); },
         [](MusicBeatState& s) { static_cast<DialogueCharacterEditorState&>(s).loadCharacter(); }, &plain},
        {"character editor", [] { return rt::make<CharacterEditorState>("bf", false); },
         [](MusicBeatState& s) { static_cast<CharacterEditorState&>(s).saveCharacter(); }, &plain},
        {"chart editor",
         [] {
             setTestChart(100, {4, 4}, {{0, 1}, {600, 6}});
             ChartingState::resetStatics();
             return rt::make<ChartingState>();
         },
         [](MusicBeatState& s) { static_cast<ChartingState&>(s).saveLevel(); }, &plain},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.what);
        rt::Ref<MusicBeatState> editor = e.make();
        openEditor(editor);
        step(30);
        walkTabs(*editor, e.what, *e.rules);
        walkDialog(*editor, e.what, [&] { e.openDialog(*editor); });
        if (auto* chartEditor = dynamic_cast<ChartingState*>(editor.get())) {
            // What "Reload JSON" asks first, over the chart.
            chartEditor->openPrompt([] {});
            step(2);
            auto* prompt = dynamic_cast<Prompt*>(chartEditor->subState.get());
            ASSERT_NE(prompt, nullptr);
            check->expectReadable("chart editor, Reload JSON prompt");
            prompt->close();
            step(2);
        }
        if (auto* weekEditor = dynamic_cast<WeekEditorState*>(editor.get())) {
            weekEditor->UI_box->set_selected_tab_id("Other");
            click(*weekEditor->lockedCheckbox);
            step(2);
            check->expectReadable("week editor, tab Other, the week locked");
        }
    }
    ChartingState::resetStatics();
}

// The dialogue editor's preview with a long line in the normal and the loud bubble, and the
// portrait editor's with its bubble shown and hidden.
TEST_F(EditorScreenWalk, TheDialogueEditorsPreviewEachBubble) {
    auto dialogue = rt::make<DialogueEditorState>();
    openEditor(dialogue);
    typeInto(*dialogue, *dialogue->lineInputText,
             "The shining notes are Glow Notes. Hit them for a little health, and mind the ones that hurt you!");
    for (bool angry : {false, true}) {
        if (angry) click(*dialogue->angryCheckbox);
        step(90);
        check->expectReadable(std::string("dialogue editor, ") + (angry ? "loud" : "normal") + " bubble");
    }

    auto portrait = rt::make<DialogueCharacterEditorState>();
    openEditor(portrait);
    step(30);
    check->expectReadable("dialogue portrait editor, bubble shown");
    press('H');
    step(10);
    check->expectReadable("dialogue portrait editor, bubble hidden");
}

}  // namespace
}  // namespace game::testing
