// UnsavedChanges: whether an editor's file differs from what was last loaded or saved, and the
// question asked before leaving with changes not saved. The file is compared as the JSON text it
// is saved as. Each editor keeps one (the week editor's two pages share theirs).
#pragma once

#include <functional>
#include <string>

#include "px/PxState.h"
#include "runtime/Value.h"

namespace game {

class UnsavedChanges {
public:
    static constexpr const char* QUESTION = "You have unsaved changes.\nLeave without saving?";

    // The file as it stands is the saved one (just loaded, saved, or new and untouched).
    void mark(const rt::Value& file);
    // A save dialog is opening with this text (EditorFileDialog::save tells it) ...
    void offered(std::string text) { offered_ = std::move(text); }
    // ... and completed: that text is the saved one.
    void saved() {
        if (!offered_.empty()) text_ = offered_;
    }
    // The file differs from the one marked (a file that cannot be written as text always does).
    bool pending(const rt::Value& file) const;
    // Runs `leave` at once when nothing is pending; otherwise asks over `screen` (No by default)
    // and runs it on Yes.
    void leaveOrAsk(px::PxState& screen, const rt::Value& file, std::function<void()> leave) const;
    // Whether the question is open over `screen` (the screen's own keys rest meanwhile).
    static bool asking(const px::PxState& screen);
    // The file's JSON text as compared (and saved): one tab per level; "" when it cannot be written.
    static std::string textOf(const rt::Value& file);

private:
    std::string text_;
    std::string offered_;
};

}  // namespace game
