// DialogueEditorState: the editor of a dialogue file, the lines of a conversation shown before a
// song. It shows the selected line as the dialogue box does (portrait, speech bubble, the text typed
// letter by letter) and edits it through a one-tab side panel and keys: W/S the expression, A/D the
// line, O removes a line, P adds one, Space types the line again, Escape leaves for the editors' hub.
//
// The edited file is the untyped record `dialogueFile` (its "dialogue" list of line records), never
// copied or converted; only "Save Dialogue" writes it. The screen owns its sprites and widgets.
//
// Sections: DialogueEditorState.cpp (screen, panel, widget events), DialogueEditorState.preview.cpp
// (preview refreshes and keys), DialogueEditorState.files.cpp (loading and saving).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/text/PxText.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/ui/PxUITabMenu.h"
#include "runtime/Containers.h"
#include "source/editors/EditorFileDialog.h"
#include "source/editors/UnsavedChanges.h"
#include "source/menus/MusicBeatState.h"
#include "source/menus/TypedAlphabet.h"
#include "source/play/DialogueBoxOrvix.h"

namespace game {

class DialogueEditorState : public MusicBeatState {
    RT_CLASS(DialogueEditorState)
public:
    static std::string DEFAULT_TEXT;        // "coolswag"
    static double DEFAULT_SPEED;            // 0.05 seconds per letter
    static std::string DEFAULT_BUBBLETYPE;  // "normal"

    explicit DialogueEditorState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    rt::Ref<DialogueCharacter> character;
    rt::Ref<px::PxSprite> box;
    rt::Ref<TypedAlphabet> daText;
    rt::Ref<px::PxText> selectedText;
    rt::Ref<px::PxText> animText;
    // Template of every new line; made once in create.
    rt::Value defaultLine;
    // The edited file: a record whose "dialogue" list is never empty while the editor runs.
    rt::Value dialogueFile;
    rt::Ref<px::PxUITabMenu> UI_box;
    rt::Ref<px::PxUIInputText> characterInputText;
    rt::Ref<px::PxUIInputText> lineInputText;
    rt::Ref<px::PxUICheckBox> angryCheckbox;
    rt::Ref<px::PxUINumericStepper> speedStepper;
    rt::Ref<px::PxUIInputText> soundInputText;
    int32_t curSelected = 0;
    int32_t curAnim = 0;
    // While one of these has the focus, the editor's keys and the volume keys rest.
    std::vector<rt::Ref<px::PxUIInputText>> blockPressWhileTypingOn;
    bool transitioning = false;
    // The open or save dialog in progress, or null.
    rt::Ref<display::FileReference> _file;
    // The file as last loaded or saved; Escape asks before leaving changes behind.
    UnsavedChanges changes;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>& params) override;

    void addEditorBox();
    void addDialogueLineUI();
    // A fresh line from `defaultLine`, with no typing sound.
    rt::Value copyDefaultLine() const;

    // Moves the selection by `add` lines (wrapping) and shows the selected line everywhere.
    void changeText(int32_t add = 0);
    // Rebuilds the portrait from its file: frames, expressions, size, place, expression and label.
    void reloadCharacter();
    // Types the line-text input's text again (shown whole at once when `skipDialogue`).
    void reloadText(bool skipDialogue);
    // The bubble's animation and side from the angry box and the portrait's side.
    void updateTextBox();
    // The portrait's mouth follows the typing speed.
    void characterAnimSpeed();

    // "Load Dialogue" and "Save Dialogue", and the dialogs' handlers.
    void loadDialogue();
    void saveDialogue();
    void onLoadComplete(display::FileReference* file);
    void onLoadCancel(display::FileReference* file);
    void onLoadError(display::FileReference* file);
    void onSaveComplete(display::FileReference* file);
    void onSaveCancel(display::FileReference* file);
    void onSaveError(display::FileReference* file);

    // The selected line record.
    rt::Value selectedLine() const;
    // The number of lines of the file.
    int32_t lineCount() const;

private:
    EditorFileDialog::Handler handler(void (DialogueEditorState::*method)(display::FileReference*));
    rt::Array* lines() const;
    rt::Array* expressions() const;
    void setAnimLabel();
    void lineTextChanged();
    void typingGuard(bool& typing);
    void expressionAndLineKeys();
    void removeOrAddLine();
    void leave();
};

}  // namespace game
