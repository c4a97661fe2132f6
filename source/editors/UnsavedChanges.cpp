// UnsavedChanges: the saved text of an editor's file and the question before leaving.
#include "source/editors/UnsavedChanges.h"

#include "px/ui/PxUIConfirm.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"

namespace game {

// Turns a file into JSON text, keeps one such text as the saved state and compares later ones with
// it. A failed write gives an empty text, which pending counts as a change; leaveOrAsk acts on
// that answer, leaving or opening the question.
std::string UnsavedChanges::textOf(const rt::Value& file) {
    try {
        return rt::Json::stringify(file, "\t");
    } catch (const rt::Exception&) {
        return std::string();
    }
}

void UnsavedChanges::mark(const rt::Value& file) {
    text_ = textOf(file);
}

bool UnsavedChanges::pending(const rt::Value& file) const {
    const std::string now = textOf(file);
    return now.empty() || now != text_;
}

void UnsavedChanges::leaveOrAsk(px::PxState& screen, const rt::Value& file, std::function<void()> leave) const {
    if (!pending(file)) {
        leave();
        return;
    }
    // A repeated request keeps the question already open.
    if (asking(screen)) return;
    screen.openSubState(rt::make<px::PxUIConfirm>(QUESTION, std::move(leave)).get());
}

bool UnsavedChanges::asking(const px::PxState& screen) {
    return dynamic_cast<const px::PxUIConfirm*>(screen.subState.get()) != nullptr;
}

}  // namespace game
