// The dialogue portrait editor's loading and saving of portrait files.
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/EditorRecord.h"

namespace game {

// Binds one member function as a dialog callback. Only a weak reference is held, so a dialog that
// answers after the editor is gone does nothing and does not keep the editor alive.
EditorFileDialog::Handler DialogueCharacterEditorState::handler(
    void (DialogueCharacterEditorState::*method)(display::FileReference*)) {
    return [self = rt::WeakRef<DialogueCharacterEditorState>(this), method](display::FileReference* file) {
        if (DialogueCharacterEditorState* editor = self.get()) (editor->*method)(file);
    };
}

void DialogueCharacterEditorState::loadCharacter() {
    EditorFileDialog::browse(_file, handler(&DialogueCharacterEditorState::onLoadComplete),
                             handler(&DialogueCharacterEditorState::onLoadCancel),
                             handler(&DialogueCharacterEditorState::onLoadError));
}

// The suggested name comes from the text now in the image field, while the content saved is the
// portrait's document.
void DialogueCharacterEditorState::saveCharacter() {
    EditorFileDialog::save(
        _file, character->jsonFile, EditorFileDialog::nameFromImage(imageInputText->get_text(), true),
        handler(&DialogueCharacterEditorState::onSaveComplete), handler(&DialogueCharacterEditorState::onSaveCancel),
        handler(&DialogueCharacterEditorState::onSaveError), &changes);
}

void DialogueCharacterEditorState::onLoadComplete(display::FileReference* file) {
    const rt::Value loaded =
        EditorFileDialog::readChosen(file, EditorFileDialog::kMaxDialogueCharacterBytes, {"dialogue_pos"});
    // Anything but a record leaves the current portrait, widgets and change mark as they were.
    if (loaded.record()) {
        // Replaced first, because the refreshes below read the document through the portrait.
        character->jsonFile = loaded;
        reloadCharacter();
        reloadAnimationsDropDown();
        updateCharTypeBox();
        updateTextBox();
        daText->resetDialogue();
        imageInputText->set_text(EditorRecord::text(loaded, "image"));
        scaleStepper->set_value(EditorRecord::number(loaded, "scale"));
        xStepper->set_value(EditorRecord::element(loaded, "position", 0));
        yStepper->set_value(EditorRecord::element(loaded, "position", 1));
        // Marked after the widgets are filled, so the loaded document counts as the unchanged
        // state.
        changes.mark(character->jsonFile);
    }
    // Runs whether or not the file was accepted, so the dialog is finished either way.
    EditorFileDialog::finish(_file, file);
}

void DialogueCharacterEditorState::onLoadCancel(display::FileReference* file) {
    EditorFileDialog::loadCancelled(_file, file);
}

void DialogueCharacterEditorState::onLoadError(display::FileReference* file) {
    EditorFileDialog::loadFailed(_file, file);
}

// Only a completed save reports to the change tracker; cancelling or failing leaves it alone, so
// the edits are not taken as saved.
void DialogueCharacterEditorState::onSaveComplete(display::FileReference* file) {
    EditorFileDialog::saved(_file, file);
    changes.saved();
}

void DialogueCharacterEditorState::onSaveCancel(display::FileReference* file) {
    EditorFileDialog::finish(_file, file);
}

void DialogueCharacterEditorState::onSaveError(display::FileReference* file) {
    EditorFileDialog::saveFailed(_file, file);
}

}  // namespace game
