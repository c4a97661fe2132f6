// The dialogue editor's loading and saving of dialogue files.
#include "source/editors/DialogueEditorState.h"
#include "source/editors/EditorFileDialog.h"

namespace game {

namespace {

// A dialogue file the editor can show: a list of at least one line, every line an object.
bool hasLines(const rt::Record& file) {
    // changeText and the previews work on a selected line record, so a file with no list, an empty
    // list or one entry that is not a record is turned down here, before it can replace the edited
    // one.
    const rt::Array* list = file.get("dialogue").array();
    if (!list || list->items.empty()) return false;
    for (const rt::Value& line : list->items)
        if (!line.record()) return false;
    return true;
}

}  // namespace

// Binds a member function to a weak reference, because the file dialog's listeners can outlive the
// editor. If the screen is gone when the dialog answers, the event is dropped.
EditorFileDialog::Handler DialogueEditorState::handler(void (DialogueEditorState::*method)(display::FileReference*)) {
    return [self = rt::WeakRef<DialogueEditorState>(this), method](display::FileReference* file) {
        if (DialogueEditorState* editor = self.get()) (editor->*method)(file);
    };
}

void DialogueEditorState::loadDialogue() {
    EditorFileDialog::browse(_file, handler(&DialogueEditorState::onLoadComplete),
                             handler(&DialogueEditorState::onLoadCancel), handler(&DialogueEditorState::onLoadError));
}

void DialogueEditorState::saveDialogue() {
    EditorFileDialog::save(_file, dialogueFile, "dialogue.json", handler(&DialogueEditorState::onSaveComplete),
                           handler(&DialogueEditorState::onSaveCancel), handler(&DialogueEditorState::onSaveError),
                           &changes);
}

// A rejected file comes back as null and leaves the edited file, the selection and the change
// tracking as they were. The reference is released on both paths.
void DialogueEditorState::onLoadComplete(display::FileReference* file) {
    const rt::Value loaded =
        EditorFileDialog::readChosen(file, EditorFileDialog::kMaxDialogueBytes, {"dialogue"}, hasLines);
    if (loaded.record()) {
        dialogueFile = loaded;
        changeText();
        // Marked only after changeText, which may write an empty "sound" into the selected line.
        // Marked earlier, that filled-in field would differ from the marked state without any edit
        // by the user.
        changes.mark(dialogueFile);
    }
    EditorFileDialog::finish(_file, file);
}

void DialogueEditorState::onLoadCancel(display::FileReference* file) {
    EditorFileDialog::loadCancelled(_file, file);
}

void DialogueEditorState::onLoadError(display::FileReference* file) {
    EditorFileDialog::loadFailed(_file, file);
}

void DialogueEditorState::onSaveComplete(display::FileReference* file) {
    EditorFileDialog::saved(_file, file);
    // Only a completed save reaches this call. Cancel and error leave `changes` alone, so the
    // edits still count as unsaved.
    changes.saved();
}

void DialogueEditorState::onSaveCancel(display::FileReference* file) {
    EditorFileDialog::finish(_file, file);
}

void DialogueEditorState::onSaveError(display::FileReference* file) {
    EditorFileDialog::saveFailed(_file, file);
}

}  // namespace game
