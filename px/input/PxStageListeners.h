// PxStageListeners: the stage listeners one input manager added, so that its destroy (or its end)
// takes exactly those off again. The stage is the game host's event dispatcher; it is held weakly,
// since the stage may end first. Owned by its manager.
#pragma once

#include <string_view>
#include <vector>

#include "platform/app/EventDispatcher.h"
#include "runtime/Object.h"

namespace px {

class PxStageListeners {
public:
    // Takes the current stage (none before a game object exists: then nothing is listened to).
    PxStageListeners();
    ~PxStageListeners() { removeAll(); }
    PxStageListeners(const PxStageListeners&) = delete;
    PxStageListeners& operator=(const PxStageListeners&) = delete;

    // The stage the engine's input managers listen on: the running game's host, or none.
    static app::EventDispatcher* currentStage();

    app::EventDispatcher* stage() const { return stage_.get(); }
    void add(std::string_view type, app::EventDispatcher::Listener listener);
    void removeAll();

private:
    rt::WeakRef<app::EventDispatcher> stage_;
    std::vector<app::ListenerId> ids_;
};

}  // namespace px
