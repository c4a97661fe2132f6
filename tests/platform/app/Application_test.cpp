/*
 * Drives the application loop on a manual clock and checks what its listeners see: frame pacing,
 * input, focus, exit, errors and the one-instance rule. Most tests build a fresh HeadlessApp,
 * register listeners, queue SDL events, then let pumpEvents, poll, stepFrame or exec deliver them
 * and compare a log with the expected order. Time moves only when a test advances the clock or
 * steps a frame. Metadata is tested alone at the end.
 */
#include "platform/app/Application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "Application_support.h"
#include "runtime/Exception.h"

using apptest::HeadlessApp;
using namespace app;

// The 60 frames at rate 60 need due times that keep their fraction. The first frame comes at 1 ms
// and 999 / 16.67 leaves room for 59 more. If each wait were counted from the whole millisecond at
// which the last frame ran, frames would be 17 ms apart and only 59 would fit.
TEST(Application, PacedLoopDeliversOneUpdateAndRenderPerFrame) {
    struct Case {
        double frameRate;
        int pollsOf1ms;
        int64_t expectedFrames;
    };
    const Case cases[] = {
        {60, 1000, 60},  // first frame at once, then one every 16.67 ms
        {30, 1000, 30}, {144, 500, 72},
        {1000, 50, 50}, {0, 40, 40},  // no pacing: a frame on every pass, no division by zero
        {-5, 40, 40},   {std::numeric_limits<double>::quiet_NaN(), 40, 40},
    };
    for (const Case& c : cases) {
        // Built anew for each case and gone at the end of the pass, since two applications cannot
        // exist at once; clock, log and frame count start over with it.
        HeadlessApp h;
        h.record({Event::UPDATE, Event::RENDER});
        h.app.set_frameRate(c.frameRate);
        for (int i = 0; i < c.pollsOf1ms; ++i) {
            h.clock.advance(1);
            h.app.poll();
        }
        EXPECT_EQ(h.app.frameCount(), c.expectedFrames) << "frame rate " << c.frameRate;
        // Fatal, so the order check below runs only on a log of the right length. Each frame adds
        // two entries, the update at an even index and the render at an odd one.
        ASSERT_EQ(h.log.size(), size_t(2 * c.expectedFrames));
        for (size_t i = 0; i < h.log.size(); ++i) EXPECT_EQ(h.log[i], i % 2 ? "render" : "update");
    }
}

TEST(Application, FrameRateChangesTakeEffectAtOnceAndSlowFramesDoNotBurst) {
    HeadlessApp h;
    h.app.set_frameRate(10);  // 100 ms frames
    h.clock.advance(1);
    EXPECT_TRUE(h.app.poll());  // t=1
    h.clock.advance(50);
    EXPECT_FALSE(h.app.poll());  // t=51: not due before 101
    h.app.set_frameRate(20);     // 50 ms counted from the last frame: due at 51
    EXPECT_TRUE(h.app.poll());
    // The clock goes from 51 to 551, ten frame lengths at 50 ms, yet a single frame answers it and
    // the next is due at 601.
    h.clock.advance(500);  // a long stall
    EXPECT_TRUE(h.app.poll());
    EXPECT_FALSE(h.app.poll());  // no catch-up burst after it
    h.clock.advance(50);
    EXPECT_TRUE(h.app.poll());
}

TEST(Application, StepFrameMovesTheManualClockAndReportsTheFrameTime) {
    HeadlessApp h;
    std::vector<double> deltas;
    h.app.addEventListener(Event::UPDATE, [&](Event& e) {
        deltas.push_back(static_cast<FrameEvent&>(e).deltaTime);
        EXPECT_EQ(getTimer(), int32_t(std::floor(h.clock.now())));  // the loop and getTimer read one clock
    });
    for (double ms : {16.0, 17.0, 0.0, 33.5}) h.app.stepFrame(ms);
    // The first delta is 0 although the clock moved 16 ms, because there is no earlier frame to
    // measure from. A step of 0 ms still makes a frame.
    EXPECT_EQ(deltas, (std::vector<double>{0, 17, 0, 33.5}));
    EXPECT_DOUBLE_EQ(h.clock.now(), 66.5);
}

// Four focus events give two dispatches: the first gain and the second loss change nothing and are
// dropped. The last gain goes through stepFrame, which shows that a step pumps the queue too.
TEST(Application, FocusChangesDispatchActivateAndDeactivateOncePerChange) {
    HeadlessApp h;
    h.record({Event::ACTIVATE, Event::DEACTIVATE});
    EXPECT_TRUE(h.app.isActive());
    h.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // already active: nothing to tell
    h.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    h.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    h.app.pumpEvents();
    EXPECT_FALSE(h.app.isActive());
    h.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    h.app.stepFrame(16);
    EXPECT_TRUE(h.app.isActive());
    EXPECT_EQ(h.log, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST(Application, KeyEventsArriveInOrderWithTheKeyStateAlreadyUpdated) {
    HeadlessApp h;
    std::vector<std::string> seen;
    auto listen = [&](const char* type, bool expectDown) {
        // type and expectDown are captured by value because they are parameters of listen, which
        // has returned by the time events arrive. h and seen outlive the pump and are held by
        // reference.
        h.app.addEventListener(type, [&, type, expectDown](Event& e) {
            auto& k = static_cast<KeyboardEvent&>(e);
            EXPECT_EQ(h.app.keys().isDown(k.keyCode), expectDown) << type << " " << k.keyCode;
            seen.push_back(std::string(type) + " " + std::to_string(k.keyCode) + " " + std::to_string(k.charCode));
        });
    };
    listen(KeyboardEvent::KEY_DOWN, true);
    listen(KeyboardEvent::KEY_UP, false);
    h.key(true, SDLK_a, SDL_SCANCODE_A);
    h.key(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
    h.key(false, SDLK_a, SDL_SCANCODE_A);
    h.key(true, SDLK_d, SDL_SCANCODE_D, KMOD_LSHIFT);
    h.key(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
    h.app.pumpEvents();
    // keyCode names the key and charCode the character: the A key gives 65 with 97 for a small a,
    // the left arrow has no character and gives 0, and D with shift gives 68 for both.
    EXPECT_EQ(seen, (std::vector<std::string>{"keyDown 65 97", "keyDown 37 0", "keyUp 65 97", "keyDown 68 68",
                                              "keyUp 37 0"}));
    EXPECT_TRUE(h.app.keys().isDown(68));
    EXPECT_FALSE(h.app.keys().isDown(65));
    // Shift came only as a modifier on the D event, with no key event of its own, so it is not
    // counted as held.
    EXPECT_EQ(h.app.keys().downCount(), 1);
}

TEST(Application, MouseStateFollowsBeforeListenersAndButtonsHaveTheirOwnEvents) {
    HeadlessApp h;
    std::vector<std::string> seen;
    for (const char* t : {MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_DOWN,
                          MouseEvent::MIDDLE_MOUSE_UP, MouseEvent::MOUSE_WHEEL, Event::MOUSE_LEAVE}) {
        h.app.addEventListener(t, [&](Event& e) {
            std::string s = e.type;
            // The leave event is in the same listener list but is not a MouseEvent, so it is
            // logged by its type alone.
            if (auto* m = dynamic_cast<MouseEvent*>(&e)) {
                EXPECT_EQ(m->stageX, h.app.mouse().x);
                s += " " + std::to_string(int(m->stageX)) + "," + std::to_string(int(m->stageY)) + " d" +
                     std::to_string(m->delta) + " l" + std::to_string(m->buttonDown);
            }
            seen.push_back(s);
        });
    }
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = 10;
    ev.motion.y = 20;
    h.push(ev);
    ev = {};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = 11;
    ev.button.y = 21;
    h.push(ev);
    // ev is not cleared here, so the right press and the middle release keep position 11,21 from
    // the left press.
    ev.button.button = SDL_BUTTON_RIGHT;
    h.push(ev);
    ev.type = SDL_MOUSEBUTTONUP;
    ev.button.button = SDL_BUTTON_MIDDLE;
    h.push(ev);
    ev = {};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.y = -3;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    h.push(ev);
    ev.wheel.y = 2;
    // A flipped wheel reports its direction reversed, so 2 arrives as -2. Wheel events set no
    // position here and take the last known one, 11,21.
    ev.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    h.push(ev);
    h.windowEvent(SDL_WINDOWEVENT_LEAVE);
    h.app.pumpEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseMove 10,20 d0 l0", "mouseDown 11,21 d0 l1",
                                              "rightMouseDown 11,21 d0 l1", "middleMouseUp 11,21 d0 l1",
                                              "mouseWheel 11,21 d-3 l1", "mouseWheel 11,21 d-2 l1", "mouseLeave"}));
    // Neither the left nor the right button was released, so both are still down after the pointer
    // has left the window.
    EXPECT_TRUE(h.app.mouse().isDown(0) && h.app.mouse().isDown(2));
    EXPECT_FALSE(h.app.mouse().inWindow);
}

TEST(Application, ResizeAndTextInputEvents) {
    HeadlessApp h;
    std::vector<std::string> seen;
    h.app.addEventListener(Event::RESIZE, [&](Event& e) {
        auto& r = static_cast<ResizeEvent&>(e);
        seen.push_back("resize " + std::to_string(r.width) + "x" + std::to_string(r.height));
    });
    h.app.addEventListener(TextEvent::TEXT_INPUT,
                           [&](Event& e) { seen.push_back("text " + static_cast<TextEvent&>(e).text); });
    h.windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    h.windowEvent(SDL_WINDOWEVENT_RESIZED, 800, 600);  // SDL reports one change twice
    h.windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720);
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    SDL_strlcpy(ev.text.text, "\xc3\xa9t\xc3\xa9", sizeof ev.text.text);
    h.push(ev);
    // Added after the text event was queued but before anything is pumped, so no event has been
    // missed.
    h.app.addEventListener(TextEvent::TEXT_EDITING, [&](Event& e) {
        auto& t = static_cast<TextEvent&>(e);
        seen.push_back("editing " + t.text + " " + std::to_string(t.start) + "+" + std::to_string(t.length));
    });
    ev = {};
    ev.type = SDL_TEXTEDITING;
    SDL_strlcpy(ev.edit.text, "\xe3\x81\x8b", sizeof ev.edit.text);
    ev.edit.start = 1;
    ev.edit.length = 0;
    h.push(ev);
    h.app.pumpEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"resize 800x600", "resize 1280x720", "text \xc3\xa9t\xc3\xa9",
                                              "editing \xe3\x81\x8b 1+0"}));
}

TEST(Application, TextInputIsOffUntilAWidgetAsksForIt) {
    HeadlessApp h;
    EXPECT_FALSE(h.window.isTextInputEnabled());
    h.window.setTextInputEnabled(true);
    h.window.setTextInputRect(10, 20, 1, 12);
    EXPECT_TRUE(h.window.isTextInputEnabled());
    h.window.setTextInputEnabled(false);
    EXPECT_FALSE(h.window.isTextInputEnabled());
}

TEST(Application, ExitListenersRunOnceAndExecReturnsTheCode) {
    // Declared outside the block because exit listeners can still run in the application's
    // destructor, and the counts are read after it.
    int runs = 0, seenCode = -1;
    {
        HeadlessApp h;
        h.app.onExit([&](int32_t code) {
            ++runs;
            seenCode = code;
        });
        h.app.set_frameRate(0);
        int frames = 0;
        h.app.addEventListener(Event::UPDATE, [&](Event&) {
            if (++frames == 3) {
                h.app.exit(7);
                h.app.exit(9);  // the first code wins
            }
        });
        EXPECT_EQ(h.app.exec(), 7);
        EXPECT_EQ(frames, 3);
        EXPECT_EQ(runs, 1);
        // The listeners already ran inside exec, so this explicit call must do nothing; the count
        // after the block covers both it and the destructor.
        h.app.runExitListeners();
    }  // the destructor does not run them again
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenCode, 7);
}

TEST(Application, ExitListenersRunWhenTheApplicationEndsWithoutExec) {
    int runs = 0;
    {
        HeadlessApp h;
        h.app.onExit([&](int32_t) { ++runs; });
        h.app.stepFrame(16);
    }
    // Without exec the listeners wait for the destructor, so the count is right only once the
    // block has closed.
    EXPECT_EQ(runs, 1);
}

TEST(Application, QuitEventEndsTheLoopAndAStalledClockDoesNotHangIt) {
    HeadlessApp h;  // the manual clock never moves here, yet frames must keep coming
    int frames = 0;
    h.app.addEventListener(Event::UPDATE, [&](Event&) {
        if (++frames == 5) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }
    });
    EXPECT_EQ(h.app.exec(), 0);
    // The quit is queued during the fifth update and must be handled before a sixth frame starts.
    EXPECT_EQ(frames, 5);
}

TEST(Application, ErrorsInListenersGoToUncaughtErrorListenersOrLeaveTheLoop) {
    HeadlessApp h;
    h.app.addEventListener(Event::UPDATE, [](Event&) { throw std::runtime_error("broken step"); });
    // With no listener for uncaught errors the exception leaves stepFrame with its own type. The
    // throwing listener stays registered, so the later step fails the same way and its error goes
    // to the new listener instead.
    EXPECT_THROW(h.app.stepFrame(16), std::runtime_error);
    std::string message;
    int renders = 0;
    h.app.addEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR,
                           [&](Event& e) { message = static_cast<UncaughtErrorEvent&>(e).message; });
    h.app.addEventListener(Event::RENDER, [&](Event&) { ++renders; });
    EXPECT_NO_THROW(h.app.stepFrame(16));
    EXPECT_EQ(message, "broken step");
    EXPECT_EQ(renders, 1);  // the frame went on
}

TEST(Application, OnlyOneApplicationAndOneWindow) {
    HeadlessApp h;
    EXPECT_EQ(Application::current(), &h.app);
    // The rule holds while h is alive. HeadlessApp has already made its window, so one more
    // createWindow call is refused as well.
    EXPECT_THROW(Application(Metadata{}, ApplicationOptions{.headless = true}), rt::PlatformError);
    EXPECT_THROW(h.app.createWindow({}), rt::PlatformError);
    EXPECT_FALSE(h.window.hasGlContext());  // headless windows have none
    EXPECT_EQ(h.app.meta.get("company"), "PelwickTest");
}

TEST(Metadata, KeepsOrderAndReplacesValues) {
    Metadata m{{"build", "14"}, {"company", "A"}, {"file", "F"}};
    m.set("company", "B");
    m.set("version", "0.2.8");
    ASSERT_EQ(m.entries().size(), 4u);
    // Setting an existing key changes its value in place, so company stays at index 1, while the
    // new key version goes to the end at index 3.
    EXPECT_EQ(m.entries()[1], (std::pair<std::string, std::string>{"company", "B"}));
    EXPECT_EQ(m.entries()[3].first, "version");
    EXPECT_EQ(m.get("missing"), "");
    EXPECT_FALSE(m.has("missing"));
}
