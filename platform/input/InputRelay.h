// InputRelay: carries the application's input events (keys, mouse buttons, wheel, moves, the
// pointer leaving, touches, typed text and input-method compositions) to the stage the game listens on, keeping their
// timestamps.
//
// The game reads inputs once per step, so a press and a release of one input that both arrive
// before a step would only ever be seen as released (a touchpad tap does this). The relay
// therefore lets one edge of each input through per step and holds a second edge of the same
// input until the next step begins (beginStep). Edges of different inputs are never held back by
// each other. A held-key repeat that comes while its key already changed in this step is dropped:
// it would only turn the fresh press into a held one.
//
// One relay per (source, target) pair; it takes its listeners off the source when it ends.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_set>

#include "platform/app/EventDispatcher.h"

namespace app {

class InputRelay : public rt::Object {
    RT_CLASS(InputRelay)
public:
    InputRelay(EventDispatcher& source, EventDispatcher& target);
    ~InputRelay() override;
    InputRelay(const InputRelay&) = delete;
    InputRelay& operator=(const InputRelay&) = delete;

    // A step is about to read the inputs: held edges go out, one per input.
    void beginStep();
    // beginStep of every live relay whose target is `target` (the game's input update calls it).
    static void beginStep(EventDispatcher& target);

    // Events waiting for a later step.
    size_t heldCount() const { return held_.size(); }
    EventDispatcher* target() const { return target_.get(); }

    // Beyond this many held events new ones pass at once (no step is running to take them).
    static constexpr size_t kMaxHeld = 256;

private:
    void onEvent(Event& e);
    void deliver(const rt::Ref<Event>& e);
    // The input an event changes ("" for events that are not edges of one input) and whether it
    // is an edge (a press or a release) rather than a move of the same input.
    static std::string inputOf(const Event& e, bool& edge);
    static rt::Ref<Event> copyOf(const Event& e);

    rt::WeakRef<EventDispatcher> source_;
    rt::WeakRef<EventDispatcher> target_;
    std::vector<ListenerId> ids_;
    struct Held {
        std::string input;
        rt::Ref<Event> event;
    };
    std::deque<Held> held_;
    // Inputs that had an edge since the last beginStep.
    std::unordered_set<std::string> changed_;
};

}  // namespace app
