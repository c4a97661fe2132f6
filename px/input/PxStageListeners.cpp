// PxStageListeners: adding to and clearing from the game's stage.
#include "px/input/PxStageListeners.h"

#include "px/PxG.h"
#include "px/PxGame.h"

namespace px {

// The stage found at construction stays the target for good: add registers there and keeps the
// returned id, and removeAll hands those ids back.
PxStageListeners::PxStageListeners() : stage_(currentStage()) {}

app::EventDispatcher* PxStageListeners::currentStage() {
    return PxG::game && PxG::game->host() ? &PxG::game->host()->events() : nullptr;
}

void PxStageListeners::add(std::string_view type, app::EventDispatcher::Listener listener) {
    if (auto* s = stage_.get()) ids_.push_back(s->addEventListener(type, std::move(listener)));
}

void PxStageListeners::removeAll() {
    if (auto* s = stage_.get()) {
        for (auto id : ids_) s->removeEventListener(id);
    }
    // Cleared even when the stage has ended, so a second call finds nothing.
    ids_.clear();
}

}  // namespace px
