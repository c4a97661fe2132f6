// Loading and saving the week file, shared by the week editor's two pages: an accepted week
// waits in `loadedWeek` for the next frame of whichever page is showing.
#include "source/editors/WeekEditorState.h"

#include "source/editors/EditorJsonFile.h"

namespace game {

void WeekEditorState::loadWeek() {
    EditorJsonFile::browse(_file, {onLoadComplete, onLoadCancel, onLoadError});
}

void WeekEditorState::onLoadComplete(display::FileReference& file) {
    EditorJsonFile::release(_file, file);
    rt::Value week = EditorJsonFile::readChosen(file, {"weekCharacters", "weekName"});
    // A rejected file leaves the record, the name and the screen as they were.
    if (week.isNull()) return;
    loadedWeek = week;
    weekFileName = EditorJsonFile::cutName(file.name);
}

void WeekEditorState::onLoadCancel(display::FileReference& file) {
    EditorJsonFile::loadCancelled(_file, file);
}

void WeekEditorState::onLoadError(display::FileReference& file) {
    EditorJsonFile::loadFailed(_file, file);
}

void WeekEditorState::saveWeek(const rt::Value& week) {
    EditorJsonFile::save(_file, week, weekFileName + ".json", {onSaveComplete, onSaveCancel, onSaveError});
}

void WeekEditorState::onSaveComplete(display::FileReference& file) {
    EditorJsonFile::saved(_file, file);
}

void WeekEditorState::onSaveCancel(display::FileReference& file) {
    EditorJsonFile::saveCancelled(_file, file);
}

void WeekEditorState::onSaveError(display::FileReference& file) {
    EditorJsonFile::saveFailed(_file, file);
}

}  // namespace game
