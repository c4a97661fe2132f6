// Event objects: target bookkeeping, text form and their registration for access by name.
#include "platform/app/Event.h"

#include "platform/app/EventDispatcher.h"
#include "runtime/Bind.h"

namespace app {

EventDispatcher* Event::get_target() const {
    // The weak reference holds a plain rt::Object because Event.h only forward-declares
    // EventDispatcher. The downcast holds because setTarget is the only writer and takes nothing
    // but an EventDispatcher.
    return static_cast<EventDispatcher*>(target_.get());
}
EventDispatcher* Event::get_currentTarget() const {
    return static_cast<EventDispatcher*>(currentTarget_.get());
}
void Event::setTarget(EventDispatcher* t) {
    target_.reset(t);
}
void Event::setCurrentTarget(EventDispatcher* t) {
    currentTarget_.reset(t);
}

std::string Event::toString() const {
    return "[Event type=\"" + type + "\" bubbles=" + (bubbles ? "true" : "false") +
           " cancelable=" + (cancelable ? "true" : "false") + "]";
}

namespace {
template <class C>
void describeEvent(rt::ClassBuilder<C>& b) {
    // Scripts may rename an event through `type`, but its bubbling and cancelable flags stay as
    // constructed.
    b.field("type", &C::type).readOnly("bubbles", &C::bubbles).readOnly("cancelable", &C::cancelable);
    b.field("timestamp", &C::timestamp);
    // The target is upcast to rt::Object for the Value, and no setter is given: only dispatchers
    // place an event.
    b.rawField("target", [](C& e) { return rt::Value(static_cast<rt::Object*>(e.get_target())); });
    b.rawField("currentTarget", [](C& e) { return rt::Value(static_cast<rt::Object*>(e.get_currentTarget())); });
    // The phase crosses to scripts as its number, so AtTarget reads as 2.
    b.rawField("eventPhase", [](C& e) { return rt::Value(static_cast<int32_t>(e.eventPhase)); });
    b.method("preventDefault", &C::preventDefault).method("isDefaultPrevented", &C::isDefaultPrevented);
    // A script's stop ends the event for scripts' listeners alone (Event.h).
    b.method("stopPropagation", &C::stopPropagationForScripts);
    // A plain stop at hop 2 lets scripts' listeners still hear the event while the hop count is 2
    // and silences them from hop 3. The immediate form silences them at once, even at hop 2.
    // Neither touches the flags that the engine's own stops set.
    b.method("stopImmediatePropagation", &C::stopImmediatePropagationForScripts);
    b.method("toString", &C::toString);
}
}  // namespace

RT_REGISTER_CLASS(Event, "openfl.events.Event", rt::Object) {
    b.template constructor<std::string, bool, bool>({rt::Value(""), false, false});
    describeEvent(b);
    // The getters are registered as methods as well, besides the `target` and `currentTarget`
    // fields above.
    b.method("get_target", &Event::get_target);
    b.method("get_currentTarget", &Event::get_currentTarget);
}

RT_REGISTER_CLASS(KeyboardEvent, "openfl.events.KeyboardEvent", Event) {
    // Arguments are read by position in the order of the C++ constructor. `arg` yields a null
    // Value past the end, so a short argument list never reads out of bounds.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Bubbling defaults to true, so a missing or null second argument has to count as true;
        // only an explicit false turns it off.
        auto e = rt::make<KeyboardEvent>(rt::Conv<std::string>::from(arg(0)), arg(1).isNull() || arg(1).asBool(),
                                         arg(2).asBool(), uint32_t(arg(3).asInt()), arg(4).asInt());
        e->keyLocation = KeyLocation(arg(5).asInt());
        e->ctrlKey = arg(6).asBool();
        e->altKey = arg(7).asBool();
        e->shiftKey = arg(8).asBool();
        return e;
    });
    // `charCode` is unsigned in C++ but crosses as int32_t, hence a cast in each direction.
    b.rawField(
        "charCode", [](KeyboardEvent& e) { return rt::Value(int32_t(e.charCode)); },
        [](KeyboardEvent& e, const rt::Value& v) { e.charCode = uint32_t(v.asInt()); });
    b.field("keyCode", &KeyboardEvent::keyCode);
    // The location is an enum class, so it needs accessors that convert it: 3 stands for NumPad
    // both ways.
    b.rawField(
        "keyLocation", [](KeyboardEvent& e) { return rt::Value(int32_t(e.keyLocation)); },
        [](KeyboardEvent& e, const rt::Value& v) { e.keyLocation = KeyLocation(v.asInt()); });
    b.field("ctrlKey", &KeyboardEvent::ctrlKey).field("altKey", &KeyboardEvent::altKey);
    // `commandKey` is not a constructor argument; it starts false and a script sets it afterwards.
    b.field("shiftKey", &KeyboardEvent::shiftKey).field("commandKey", &KeyboardEvent::commandKey);
}

RT_REGISTER_CLASS(MouseEvent, "openfl.events.MouseEvent", Event) {
    // The two coordinates also seed the stage position: an event made with 10, 20 starts with
    // stageX 10 and stageY 20. Later writes to localX or localY leave the stage values alone.
    b.constructor<std::string, bool, bool, double, double>({rt::Value("mouseMove"), true, false, 0.0, 0.0});
    b.field("localX", &MouseEvent::localX).field("localY", &MouseEvent::localY);
    b.field("stageX", &MouseEvent::stageX).field("stageY", &MouseEvent::stageY);
    b.field("buttonDown", &MouseEvent::buttonDown).field("delta", &MouseEvent::delta);
    b.field("clickCount", &MouseEvent::clickCount);
    b.field("ctrlKey", &MouseEvent::ctrlKey).field("altKey", &MouseEvent::altKey);
    b.field("shiftKey", &MouseEvent::shiftKey);
}

RT_REGISTER_CLASS(FocusEvent, "openfl.events.FocusEvent", Event) {
    b.constructor<std::string, bool, bool>({rt::Value("focusIn"), true, false});
}

RT_REGISTER_CLASS(ResizeEvent, "app.ResizeEvent", Event) {
    // Only the size can be given, since the C++ constructor fixes the type to "resize" with no
    // bubbling and no cancelling.
    b.constructor<int32_t, int32_t>({0, 0});
    b.field("width", &ResizeEvent::width).field("height", &ResizeEvent::height);
}

RT_REGISTER_CLASS(TextEvent, "openfl.events.TextEvent", Event) {
    // The text comes second, ahead of the two flags. Cancelable defaults to true here, unlike the
    // other events in this file, so preventDefault takes effect on an event made with the
    // defaults.
    b.constructor<std::string, std::string, bool, bool>({rt::Value("textInput"), rt::Value(""), true, true});
    b.field("text", &TextEvent::text);
    // Both stay 0 unless set after construction, as the constructor does not take them.
    b.field("start", &TextEvent::start).field("length", &TextEvent::length);
}

RT_REGISTER_CLASS(ExitEvent, "app.ExitEvent", Event) {
    b.constructor<int32_t>({0});
    b.field("exitCode", &ExitEvent::exitCode);
}

RT_REGISTER_CLASS(FrameEvent, "app.FrameEvent", Event) {
    b.constructor<std::string>({rt::Value("update")});
    // A FrameEvent made by a script keeps a deltaTime of 0, as scripts can only read it.
    b.readOnly("deltaTime", &FrameEvent::deltaTime);
}

RT_REGISTER_CLASS(FullScreenEvent, "openfl.events.FullScreenEvent", Event) {
    b.readOnly("fullScreen", &FullScreenEvent::fullScreen);
    b.readOnly("interactive", &FullScreenEvent::interactive);
}

RT_REGISTER_CLASS(UncaughtErrorEvent, "openfl.events.UncaughtErrorEvent", Event) {
    b.readOnly("message", &UncaughtErrorEvent::message);
    // What scripts read as `error` is the `value` member, not the C++ member called `error`, which
    // is a std::exception_ptr.
    b.rawField("error", [](UncaughtErrorEvent& e) { return e.value; });
}

}  // namespace app
