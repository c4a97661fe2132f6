// Loading and saving the week file, shared by the week editor's two pages: an accepted week
// waits in `loadedWeek` for the next frame of whichever page is showing.
#include "source/editors/WeekEditorState.h"

#include "source/editors/EditorFileDialog.h"

namespace game {

namespace {

// The static handlers as the dialog helper calls them.
EditorFileDialog::Handler handler(void (*member)(display::FileReference&)) {
    return [member](display::FileReference* file) { member(*file); };
}

}  // namespace

void WeekEditorState::loadWeek() {
    EditorFileDialog::browse(_file, handler(onLoadComplete), handler(onLoadCancel), handler(onLoadError));
}

void WeekEditorState::onLoadComplete(display::FileReference& file) {
    EditorFileDialog::finish(_file, &file);
    rt::Value week =
        EditorFileDialog::readChosen(&file, EditorFileDialog::kMaxWeekBytes, {"weekCharacters", "weekName"});
    // A rejected file leaves the record, the name and the screen as they were.
    if (week.isNull()) return;
    loadedWeek = week;
    changes.mark(week);
    const std::string& name = file.name;
    weekFileName = name.substr(0, name.size() >= 5 ? name.size() - 5 : 0);
}

void WeekEditorState::onLoadCancel(display::FileReference& file) {
    EditorFileDialog::loadCancelled(_file, &file);
}

void WeekEditorState::onLoadError(display::FileReference& file) {
    EditorFileDialog::loadFailed(_file, &file);
}

void WeekEditorState::saveWeek(const rt::Value& week) {
    EditorFileDialog::save(_file, week, weekFileName + ".json", handler(onSaveComplete), handler(onSaveCancel),
                           handler(onSaveError), &changes);
}

void WeekEditorState::onSaveComplete(display::FileReference& file) {
    EditorFileDialog::saved(_file, &file);
    changes.saved();
}

void WeekEditorState::onSaveCancel(display::FileReference& file) {
    EditorFileDialog::finish(_file, &file);
}

void WeekEditorState::onSaveError(display::FileReference& file) {
    EditorFileDialog::saveFailed(_file, &file);
}

}  // namespace game
