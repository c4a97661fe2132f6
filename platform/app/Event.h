// Events of the platform: the base Event (type, target, cancel and propagation flags) and the
// keyboard, mouse, focus, resize, text and exit events that the application and the stage dispatch.
// Events the platform dispatches are heap objects held by rt::Ref, so a listener may keep one.
//
// Sections: Event, KeyboardEvent, MouseEvent, FocusEvent, ResizeEvent, TextEvent, ExitEvent,
// FrameEvent, UncaughtErrorEvent.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace app {

class EventDispatcher;

// Where an event is in its travel through the display list (the stage fills capture and bubbling).
enum class EventPhase : int32_t { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event : public rt::Object {
    RT_CLASS(Event)
public:
    // The string event types used by the application, the window and the stage.
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* FULLSCREEN = "fullScreen";
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* COMPLETE = "complete";
    // Application frame events: "update" then "render" once per frame, "exit" once at the end.
    static constexpr const char* UPDATE = "update";
    static constexpr const char* RENDER = "render";
    static constexpr const char* EXIT = "exit";

    explicit Event(std::string type = "", bool bubbles = false, bool cancelable = false)
        : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}

    std::string type;
    bool bubbles;
    bool cancelable;
    // Milliseconds of the platform clock when the event happened (input keeps the OS timestamp).
    double timestamp = 0;

    // Valid while the event is dispatched; null before and after it ever was.
    EventDispatcher* get_target() const;
    EventDispatcher* get_currentTarget() const;
    EventPhase eventPhase = EventPhase::None;

    // Cancels the default action; only cancelable events take it.
    void preventDefault() {
        if (cancelable) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    // Stops the event after the current node (stopPropagation) or after the current listener.
    void stopPropagation() { propagationStopped_ = true; }
    void stopImmediatePropagation() {
        propagationStopped_ = true;
        immediateStopped_ = true;
    }
    bool isPropagationStopped() const { return propagationStopped_; }
    bool isImmediatePropagationStopped() const { return immediateStopped_; }
    // A script's stops (what scripts reach by name): they end the event for the other scripts'
    // listeners only. The engine's own listeners hear every event the platform sends, or one
    // script's listener would take the game's frame, keys and focus from it.
    void stopPropagationForScripts() {
        if (scriptsStoppedAt_ < 0) scriptsStoppedAt_ = hops_;
    }
    void stopImmediatePropagationForScripts() {
        stopPropagationForScripts();
        scriptsStoppedAtOnce_ = true;
    }
    // The event reaches the next dispatcher of its travel (a node in one phase).
    void beginHop() { ++hops_; }
    // Whether scripts' listeners at the dispatcher it is at hear it still.
    bool scriptsHear() const { return !scriptsStoppedAtOnce_ && (scriptsStoppedAt_ < 0 || scriptsStoppedAt_ == hops_); }

    // Makes a reused event object fresh for another dispatch (the frame events are reused so a
    // steady frame allocates nothing).
    void resetFlags() {
        defaultPrevented_ = propagationStopped_ = immediateStopped_ = scriptsStoppedAtOnce_ = false;
        hops_ = 0;
        scriptsStoppedAt_ = -1;
        eventPhase = EventPhase::None;
    }

    // Used by dispatchers and the display list while the event travels.
    void setTarget(EventDispatcher* t);
    void setCurrentTarget(EventDispatcher* t);

    std::string toString() const;

private:
    rt::WeakRef<rt::Object> target_;
    rt::WeakRef<rt::Object> currentTarget_;
    bool defaultPrevented_ = false;
    bool propagationStopped_ = false;
    bool immediateStopped_ = false;
    bool scriptsStoppedAtOnce_ = false;
    int32_t hops_ = 0;
    int32_t scriptsStoppedAt_ = -1;  // the hop a script stopped it at, or -1
};

// Key locations, as the browser numbers them.
enum class KeyLocation : int32_t { Standard = 0, Left = 1, Right = 2, NumPad = 3 };

// A key press or release. `keyCode` is the browser-style code the engine keyboard reads (letters
// 65-90, digits 48-57, F1 112, keypad digits 96-105, arrows 37-40...); `charCode` is the character
// the key gives on a US layout with the current shift state (letters always carry theirs), 0 for
// keys that give none.
class KeyboardEvent : public Event {
    RT_CLASS(KeyboardEvent)
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type = KEY_DOWN, bool bubbles = true, bool cancelable = false,
                           uint32_t charCode = 0, int32_t keyCode = 0, KeyLocation keyLocation = KeyLocation::Standard,
                           bool ctrlKey = false, bool altKey = false, bool shiftKey = false)
        : Event(std::move(type), bubbles, cancelable),
          charCode(charCode),
          keyCode(keyCode),
          keyLocation(keyLocation),
          ctrlKey(ctrlKey),
          altKey(altKey),
          shiftKey(shiftKey) {}

    uint32_t charCode;
    int32_t keyCode;
    KeyLocation keyLocation;
    bool ctrlKey;
    bool altKey;
    bool shiftKey;
    bool commandKey = false;  // the system ("Windows"/"Command") key
    bool repeat = false;      // held-key repeat; the engine treats it as another press
    int32_t scanCode = 0;     // the physical key (SDL scancode), for diagnostics
};

// A mouse event in window pixels. `button` is 0 left, 1 middle, 2 right; `delta` is the vertical
// wheel amount (positive away from the user) and `deltaX` the horizontal one.
class MouseEvent : public Event {
    RT_CLASS(MouseEvent)
public:
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    // Sent by the stage when the object under the pointer changes (both bubble).
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";

    explicit MouseEvent(std::string type = MOUSE_MOVE, bool bubbles = true, bool cancelable = false, double localX = 0,
                        double localY = 0)
        : Event(std::move(type), bubbles, cancelable), localX(localX), localY(localY), stageX(localX), stageY(localY) {}

    double localX;  // in the current target's space (the stage fills it while it propagates)
    double localY;
    double stageX;  // in window pixels
    double stageY;
    int32_t button = 0;
    bool buttonDown = false;
    int32_t delta = 0;
    int32_t deltaX = 0;
    int32_t clickCount = 0;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
};

// Keyboard focus moving between interactive objects (window focus is "activate"/"deactivate").
class FocusEvent : public Event {
    RT_CLASS(FocusEvent)
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    explicit FocusEvent(std::string type = FOCUS_IN, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}
};

// The window's drawable size changed ("resize"), in window pixels.
class ResizeEvent : public Event {
    RT_CLASS(ResizeEvent)
public:
    explicit ResizeEvent(int32_t width = 0, int32_t height = 0)
        : Event(RESIZE, false, false), width(width), height(height) {}
    int32_t width;
    int32_t height;
};

// The window went to or left full screen ("fullScreen"). `interactive`: keyboard input is allowed
// in full screen (always, on this platform).
class FullScreenEvent : public Event {
    RT_CLASS(FullScreenEvent)
public:
    explicit FullScreenEvent(std::string type = FULLSCREEN, bool bubbles = false, bool cancelable = false,
                             bool fullScreen = false, bool interactive = false)
        : Event(std::move(type), bubbles, cancelable), fullScreen(fullScreen), interactive(interactive) {}
    bool fullScreen;
    bool interactive;
};

// Text typed while text input is on ("textInput"), UTF-8; or an input method's composition still
// being typed ("textEditing"): `text` is then the whole composition (empty when it was dropped) and
// `start`/`length` the part the input method is working on, in code points.
class TextEvent : public Event {
    RT_CLASS(TextEvent)
public:
    static constexpr const char* TEXT_INPUT = "textInput";
    static constexpr const char* TEXT_EDITING = "textEditing";
    explicit TextEvent(std::string type = TEXT_INPUT, std::string text = "", bool bubbles = true,
                       bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable), text(std::move(text)) {}
    std::string text;
    int32_t start = 0;
    int32_t length = 0;
};

// The application is about to end ("exit") with this code; listeners flush what must survive.
class ExitEvent : public Event {
    RT_CLASS(ExitEvent)
public:
    explicit ExitEvent(int32_t exitCode = 0) : Event(EXIT, false, false), exitCode(exitCode) {}
    int32_t exitCode;
};

// The application's "update" and "render" of one frame. `deltaTime` is the milliseconds of the
// clock since the previous frame (0 on the first); `frame` counts frames from 1.
class FrameEvent : public Event {
    RT_CLASS(FrameEvent)
public:
    explicit FrameEvent(std::string type = UPDATE) : Event(std::move(type), false, false) {}
    double deltaTime = 0;
    int64_t frame = 0;
};

// An error escaped a listener while the application ran its loop ("uncaughtError"). With a
// listener for it the loop goes on after the listeners ran (a crash handler ends the process
// itself); without one the error leaves `Application::exec`.
class UncaughtErrorEvent : public Event {
    RT_CLASS(UncaughtErrorEvent)
public:
    static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";
    explicit UncaughtErrorEvent(std::exception_ptr error = nullptr, std::string message = "")
        : Event(UNCAUGHT_ERROR, false, true), error(std::move(error)), message(std::move(message)) {}
    std::exception_ptr error;
    std::string message;  // what() of the error, or a note when it carried none
    rt::Value value;      // the value an rt::Exception carried, else the message
    // Return addresses of the call stack: where an rt::Exception was made, else where it was
    // caught (os::describeStack names them).
    std::vector<void*> stack;
};

}  // namespace app
