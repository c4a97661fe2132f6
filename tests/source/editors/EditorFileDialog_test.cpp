// Loading through each editor's load button and the scripted open dialog, on the game's own art:
// a chosen file larger than its kind's cap is refused before it is read (the editor keeps its
// file and says why in the trace), and the same file one byte within the cap loads. The files
// are valid JSON padded with spaces, so only their size tells them apart.
#include "source/editors/EditorFileDialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/DialogueEditorState.h"
#include "source/editors/MenuCharacterEditorState.h"
#include "source/editors/WeekEditorState.h"
#include "tests/source/editors/MenuEditors_support.h"

namespace game::testing {
namespace {

using EditorFileDialogTest = MenuEditorsTest;

TEST_F(EditorFileDialogTest, AChosenFileOverItsKindsCapIsRefusedBeforeItIsRead) {
    struct Editor {
        const char* what;
        size_t cap;
        const char* text;  // a file the editor takes
        std::function<rt::Ref<MusicBeatState>()> make;
        std::function<void(MusicBeatState&)> load;
        std::function<rt::Value(MusicBeatState&)> file;
    };
    const Editor editors[] = {
        {"week editor", EditorFileDialog::kMaxWeekBytes,
         R"({"weekCharacters": ["dad", "bf", "gf"], "weekName": "Big"})", [] { return rt::make<WeekEditorState>(); },
         [](MusicBeatState&) { WeekEditorState::loadWeek(); },
         [](MusicBeatState& s) { return static_cast<WeekEditorState&>(s).weekFile; }},
        {"menu character editor", EditorFileDialog::kMaxMenuCharacterBytes,
         R"({"image": "Menu_Pico", "idle_anim": "M Pico Idle", "confirm_anim": "M Pico Confirm"})",
         [] { return rt::make<MenuCharacterEditorState>(); },
         [](MusicBeatState& s) { static_cast<MenuCharacterEditorState&>(s).loadCharacter(); },
         [](MusicBeatState& s) { return static_cast<MenuCharacterEditorState&>(s).characterFile; }},
        {"dialogue editor", EditorFileDialog::kMaxDialogueBytes,
         R"({"dialogue": [{"portrait": "gf", "expression": "normal", "text": "Big", "boxState": "normal"}]})",
         [] { return rt::make<DialogueEditorState>(); },
         [](MusicBeatState& s) { static_cast<DialogueEditorState&>(s).loadDialogue(); },
         [](MusicBeatState& s) { return static_cast<DialogueEditorState&>(s).dialogueFile; }},
        {"dialogue portrait editor", EditorFileDialog::kMaxDialogueCharacterBytes,
         R"({"image": "gfDialogue", "dialogue_pos": "center", "position": [0, 0], "scale": 1, "animations": []})",
         [] { return rt::make<DialogueCharacterEditorState>(); },
         [](MusicBeatState& s) { static_cast<DialogueCharacterEditorState&>(s).loadCharacter(); },
         [](MusicBeatState& s) { return static_cast<DialogueCharacterEditorState&>(s).character->jsonFile; }},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.what);
        rt::Ref<MusicBeatState> editor = e.make();
        openEditor(editor);
        const std::string before = rt::Json::stringify(e.file(*editor));
        auto padded = [&](size_t size) {
            return std::string(e.text) + std::string(size - std::string(e.text).size(), ' ');
        };

        rt::TraceCapture refused;
        dialogs.script().chosen(writeFile("big.json", padded(e.cap + 1)));
        e.load(*editor);
        step();
        EXPECT_EQ(rt::Json::stringify(e.file(*editor)), before);
        bool said = false;
        for (const std::string& line : refused.lines()) said = said || line.find("larger than") != std::string::npos;
        EXPECT_TRUE(said) << "the trace says why";

        dialogs.script().chosen(writeFile("big.json", padded(e.cap)));
        e.load(*editor);
        step();
        EXPECT_NE(rt::Json::stringify(e.file(*editor)), before) << "a file of the cap's size loads";
    }
}

}  // namespace
}  // namespace game::testing
