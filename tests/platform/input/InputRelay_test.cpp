/*
 * Sends events into a source dispatcher and checks which of them the relay passes to the stage, in
 * what order and with which times. The first edge of an input passes at once; a later edge of the
 * same input waits until beginStep releases it. The listeners write each arrival as a short line,
 * so one list comparison covers type, key or position, time and order.
 */
#include "platform/input/InputRelay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/TouchEvent.h"

using namespace app;

namespace {

// The relay is declared last because it is built from the two dispatchers. The listeners capture
// this object's address, so it must not be copied or moved once built.
struct Relay {
    rt::Ref<EventDispatcher> source = rt::make<EventDispatcher>();
    rt::Ref<EventDispatcher> stage = rt::make<EventDispatcher>();
    rt::Ref<InputRelay> relay = rt::make<InputRelay>(*source, *stage);
    std::vector<std::string> seen;
    Relay() {
        for (const char* t :
             {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,
              MouseEvent::MOUSE_MOVE, TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END}) {
            stage->addEventListener(t, [this](Event& e) {
                std::string s = e.type;
                // The cast gives null for other event classes, so a line holds just the fields its
                // event has. A key press reads "keyDown 65 @1".
                if (auto* k = dynamic_cast<KeyboardEvent*>(&e)) s += " " + std::to_string(k->keyCode);
                if (auto* m = dynamic_cast<MouseEvent*>(&e)) s += " " + std::to_string(int(m->stageX));
                if (auto* t = dynamic_cast<TouchEvent*>(&e)) s += " " + std::to_string(int(t->stageX));
                s += " @" + std::to_string(int(e.timestamp));
                seen.push_back(s);
            });
        }
    }
    void key(bool down, int32_t code, double at) {
        auto e = rt::make<KeyboardEvent>(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, true, false, 0, code);
        // The time is set before dispatching, so a held event that comes out later must still show
        // when it was sent.
        e->timestamp = at;
        source->dispatchEvent(*e);
    }
    void send(rt::Ref<Event> e, double at) {
        e->timestamp = at;
        source->dispatchEvent(*e);
    }
};

TEST(InputRelay, HoldsTheSecondEdgeOfOneInputUntilTheStepAfterTheFirstIsSeen) {
    Relay r;
    r.key(true, 65, 1);
    r.key(false, 65, 2);
    r.key(true, 65, 3);
    r.key(true, 66, 4);  // another key is not held back
    EXPECT_EQ(r.seen, (std::vector<std::string>{"keyDown 65 @1", "keyDown 66 @4"}));
    r.relay->beginStep();  // this step sees the first press: the release still waits
    EXPECT_EQ(r.relay->heldCount(), 2u);
    // After two more steps both held edges are out, in the order they were sent.
    r.relay->beginStep();
    r.relay->beginStep();
    EXPECT_EQ(r.seen, (std::vector<std::string>{"keyDown 65 @1", "keyDown 66 @4", "keyUp 65 @2", "keyDown 65 @3"}));
    EXPECT_EQ(r.relay->heldCount(), 0u);
}

TEST(InputRelay, MovesPassButATouchsMovesWaitBehindItsHeldEdges) {
    Relay r;
    r.send(rt::make<MouseEvent>(MouseEvent::MOUSE_DOWN, true, false, 1, 1), 1);
    r.send(rt::make<MouseEvent>(MouseEvent::MOUSE_UP, true, false, 2, 2), 2);
    // Passes the mouse release still being held. The touch move below may not do the same: it
    // would arrive ahead of the end sent before it.
    r.send(rt::make<MouseEvent>(MouseEvent::MOUSE_MOVE, true, false, 3, 3), 3);
    r.send(rt::make<TouchEvent>(TouchEvent::TOUCH_BEGIN, 1, 10), 4);
    r.send(rt::make<TouchEvent>(TouchEvent::TOUCH_END, 1, 11), 5);
    r.send(rt::make<TouchEvent>(TouchEvent::TOUCH_MOVE, 1, 12), 6);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseDown 1 @1", "mouseMove 3 @3", "touchBegin 10 @4"}));
    r.relay->beginStep();
    r.relay->beginStep();
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseDown 1 @1", "mouseMove 3 @3", "touchBegin 10 @4", "mouseUp 2 @2",
                                                "touchEnd 11 @5", "touchMove 12 @6"}));
}

TEST(InputRelay, WithoutStepsTheHeldEventsStayBounded) {
    Relay r;
    // Presses and releases of a single key alternate, and no step ever begins to release them.
    for (int i = 0; i < 1000; ++i) r.key(i % 2 == 0, 65, i);
    EXPECT_EQ(r.relay->heldCount(), InputRelay::kMaxHeld);
    // Seen and held events add up to 1000, so what exceeds the bound is delivered early and not
    // dropped.
    EXPECT_EQ(r.seen.size(), 1000u - InputRelay::kMaxHeld);
}

TEST(InputRelay, TypedTextAndCompositionsPassAtOnceWithTheirFields) {
    Relay r;
    std::vector<std::string> texts;
    for (const char* t : {TextEvent::TEXT_INPUT, TextEvent::TEXT_EDITING}) {
        r.stage->addEventListener(t, [&](Event& e) {
            // The plain cast holds because this listener is registered for the two text types
            // alone.
            auto& x = static_cast<TextEvent&>(e);
            texts.push_back(x.type + " " + x.text + " " + std::to_string(x.start) + "+" + std::to_string(x.length) +
                            " @" + std::to_string(int(x.timestamp)));
        });
    }
    r.key(true, 65, 1);
    r.send(rt::make<TextEvent>(TextEvent::TEXT_INPUT, "a"), 2);
    r.key(false, 65, 3);  // held: a second edge of the same key
    // Gets through although the release sent before it is still held: text does not wait behind
    // keys.
    r.send(rt::make<TextEvent>(TextEvent::TEXT_INPUT, "a"), 4);
    auto editing = rt::make<TextEvent>(TextEvent::TEXT_EDITING, "\xe3\x81\x8b");
    editing->start = 1;
    editing->length = 2;
    r.send(editing, 5);
    EXPECT_EQ(texts, (std::vector<std::string>{"textInput a 0+0 @2", "textInput a 0+0 @4",
                                               "textEditing \xe3\x81\x8b 1+2 @5"}));
}

TEST(InputRelay, EndingTakesItsListenersOffTheSource) {
    Relay r;
    // Drops the handle that keeps the relay alive while the source lives on. Listeners left behind
    // would point at an object that is gone.
    r.relay = nullptr;
    EXPECT_FALSE(r.source->hasEventListener(KeyboardEvent::KEY_DOWN));
}

}  // namespace
