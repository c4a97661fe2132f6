// InputRelay: copying input events to the stage and holding the second edge of an input.
#include "platform/input/InputRelay.h"

#include <algorithm>
#include <vector>

#include "platform/input/TouchEvent.h"
#include "runtime/Bind.h"

namespace app {

namespace {

std::vector<InputRelay*>& liveRelays() {
    static std::vector<InputRelay*> relays;
    return relays;
}

constexpr const char* kRelayed[] = {
    KeyboardEvent::KEY_DOWN,
    KeyboardEvent::KEY_UP,
    MouseEvent::MOUSE_DOWN,
    MouseEvent::MOUSE_UP,
    MouseEvent::MIDDLE_MOUSE_DOWN,
    MouseEvent::MIDDLE_MOUSE_UP,
    MouseEvent::RIGHT_MOUSE_DOWN,
    MouseEvent::RIGHT_MOUSE_UP,
    MouseEvent::MOUSE_WHEEL,
    MouseEvent::MOUSE_MOVE,
    Event::MOUSE_LEAVE,
    TouchEvent::TOUCH_BEGIN,
    TouchEvent::TOUCH_END,
    TouchEvent::TOUCH_MOVE,
    TextEvent::TEXT_INPUT,
    TextEvent::TEXT_EDITING,
};

}  // namespace

InputRelay::InputRelay(EventDispatcher& source, EventDispatcher& target) : source_(&source), target_(&target) {
    for (const char* type : kRelayed) ids_.push_back(source.addEventListener(type, [this](Event& e) { onEvent(e); }));
    liveRelays().push_back(this);
}

InputRelay::~InputRelay() {
    if (auto* s = source_.get()) {
        for (auto id : ids_) s->removeEventListener(id);
    }
    auto& relays = liveRelays();
    relays.erase(std::remove(relays.begin(), relays.end(), this), relays.end());
}

std::string InputRelay::inputOf(const Event& e, bool& edge) {
    edge = true;
    if (auto* k = dynamic_cast<const KeyboardEvent*>(&e)) {
        // A key without a code is no input of the game's.
        return k->keyCode == 0 ? std::string() : "key " + std::to_string(k->keyCode);
    }
    if (auto* t = dynamic_cast<const TouchEvent*>(&e)) {
        edge = t->type != TouchEvent::TOUCH_MOVE;
        return "touch " + std::to_string(t->touchPointID);
    }
    const std::string& type = e.type;
    if (type == MouseEvent::MOUSE_DOWN || type == MouseEvent::MOUSE_UP) return "mouse left";
    if (type == MouseEvent::MIDDLE_MOUSE_DOWN || type == MouseEvent::MIDDLE_MOUSE_UP) return "mouse middle";
    if (type == MouseEvent::RIGHT_MOUSE_DOWN || type == MouseEvent::RIGHT_MOUSE_UP) return "mouse right";
    edge = false;
    return std::string();
}

rt::Ref<Event> InputRelay::copyOf(const Event& e) {
    rt::Ref<Event> out;
    if (auto* k = dynamic_cast<const KeyboardEvent*>(&e)) {
        auto c = rt::make<KeyboardEvent>(k->type, k->bubbles, k->cancelable, k->charCode, k->keyCode, k->keyLocation,
                                         k->ctrlKey, k->altKey, k->shiftKey);
        c->commandKey = k->commandKey;
        c->repeat = k->repeat;
        c->scanCode = k->scanCode;
        out = c;
    } else if (auto* m = dynamic_cast<const MouseEvent*>(&e)) {
        auto c = rt::make<MouseEvent>(m->type, m->bubbles, m->cancelable, m->localX, m->localY);
        c->stageX = m->stageX;
        c->stageY = m->stageY;
        c->button = m->button;
        c->buttonDown = m->buttonDown;
        c->delta = m->delta;
        c->deltaX = m->deltaX;
        c->clickCount = m->clickCount;
        c->ctrlKey = m->ctrlKey;
        c->altKey = m->altKey;
        c->shiftKey = m->shiftKey;
        out = c;
    } else if (auto* t = dynamic_cast<const TouchEvent*>(&e)) {
        out = rt::make<TouchEvent>(t->type, t->touchPointID, t->stageX, t->stageY, t->pressure);
    } else if (auto* x = dynamic_cast<const TextEvent*>(&e)) {
        auto c = rt::make<TextEvent>(x->type, x->text, x->bubbles, x->cancelable);
        c->start = x->start;
        c->length = x->length;
        out = c;
    } else {
        out = rt::make<Event>(e.type, e.bubbles, e.cancelable);
    }
    out->timestamp = e.timestamp;
    return out;
}

void InputRelay::deliver(const rt::Ref<Event>& e) {
    if (auto* t = target_.get()) t->dispatchEvent(*e);
}

void InputRelay::onEvent(Event& e) {
    bool edge = false;
    std::string input = inputOf(e, edge);
    // The stage gets its own copy: the source is still dispatching this one.
    rt::Ref<Event> copy = copyOf(e);
    if (input.empty() || held_.size() >= kMaxHeld) {
        deliver(copy);
        return;
    }
    bool waiting = std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.input == input; });
    auto* key = dynamic_cast<KeyboardEvent*>(copy.get());
    if (key && key->repeat && (waiting || changed_.count(input))) return;
    if (waiting || (edge && changed_.count(input))) {
        // After what already waits for this input, so its events keep their order.
        held_.push_back({input, copy});
        return;
    }
    if (edge) changed_.insert(input);
    deliver(copy);
}

void InputRelay::beginStep() {
    // The edges delivered since the last step are the ones this step sees: a held edge of one of
    // those inputs waits for the next step, and so does everything behind it for that input.
    std::unordered_set<std::string> seenNow;
    seenNow.swap(changed_);
    if (held_.empty()) return;
    std::deque<Held> waiting;
    waiting.swap(held_);
    std::unordered_set<std::string> blocked;
    for (auto& h : waiting) {
        bool edge = false;
        inputOf(*h.event, edge);
        if (blocked.count(h.input) || (edge && seenNow.count(h.input))) {
            blocked.insert(h.input);
            held_.push_back(std::move(h));
            continue;
        }
        if (edge) seenNow.insert(h.input);
        deliver(h.event);
    }
}

void InputRelay::beginStep(EventDispatcher& target) {
    // Copied, and each checked again before its turn: a listener of a delivered event may end a relay.
    std::vector<InputRelay*> relays = liveRelays();
    for (InputRelay* r : relays) {
        auto& live = liveRelays();
        if (std::find(live.begin(), live.end(), r) != live.end() && r->target() == &target) r->beginStep();
    }
}

RT_REGISTER_CLASS(InputRelay, "app.InputRelay", rt::Object) {
    b.method("beginStep", static_cast<void (InputRelay::*)()>(&InputRelay::beginStep));
}

}  // namespace app
