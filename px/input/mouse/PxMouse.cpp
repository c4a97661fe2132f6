// PxMouse: construction and the stage listeners, the per-step update, the cursor switches,
// focus, replay, and the by-name table.
//
// Sections: default cursor image; construction and end; update and events; cursor; focus;
// replay; registration.
#include "px/input/mouse/PxMouse.h"

#include "platform/app/Application.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/system/PxAssets.h"
#include "px/util/PxSignal.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// ---- default cursor image

std::string GraphicCursor::resourceName = "__ASSET__:bitmap_px_input_mouse__PxMouse_GraphicCursor";

RT_REGISTER_CLASS(GraphicCursor, "px.input.mouse._PxMouse.GraphicCursor", PxEmbeddedBitmap) {
    // These four defaults repeat those of the C++ constructor in the header, so a change to one
    // set needs the same change in the other.
    b.constructor<int, int, bool, uint32_t>({rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)});
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<GraphicCursor>()); });
    b.staticField("resourceName", &GraphicCursor::resourceName);
}

// ---- construction and end

PxMouse::PxMouse(rt::Ref<display::Sprite> container) : cursorContainer(std::move(container)) {
    if (cursorContainer) {
        // The cursor image never takes the pointer's events.
        cursorContainer->mouseChildren = false;
        cursorContainer->mouseEnabled = false;
    }
    // The buttons are made before any listener is added: the handlers below, and later update()
    // and reset(), use the three pointers without a null check.
    _leftButton = rt::make<PxMouseButton>(PxMouseButton::LEFT);
    _middleButton = rt::make<PxMouseButton>(PxMouseButton::MIDDLE);
    _rightButton = rt::make<PxMouseButton>(PxMouseButton::RIGHT);
    // Wraps each handler so that the mouse holds a reference to itself while it runs. If code
    // reached from the handler drops the last outside reference, the object still lives until the
    // handler returns.
    auto on = [this](const char* type, auto handler) {
        listeners_.add(type, [this, handler](app::Event& e) {
            rt::Ref<PxMouse> keep(this);
            handler(e);
        });
    };
    on(app::MouseEvent::MOUSE_DOWN, [this](app::Event&) { _leftButton->onDown(); });
    on(app::MouseEvent::MOUSE_UP, [this](app::Event&) { _leftButton->onUp(); });
    on(app::MouseEvent::MIDDLE_MOUSE_DOWN, [this](app::Event&) { _middleButton->onDown(); });
    on(app::MouseEvent::MIDDLE_MOUSE_UP, [this](app::Event&) { _middleButton->onUp(); });
    on(app::MouseEvent::RIGHT_MOUSE_DOWN, [this](app::Event&) { _rightButton->onDown(); });
    on(app::MouseEvent::RIGHT_MOUSE_UP, [this](app::Event&) { _rightButton->onUp(); });
    on(app::Event::MOUSE_LEAVE, [this](app::Event&) { onMouseLeave(); });
    // The cast is a guard: an event of another class under this type name is ignored instead of
    // being read for a delta it does not have.
    on(app::MouseEvent::MOUSE_WHEEL, [this](app::Event& e) {
        if (auto* m = dynamic_cast<app::MouseEvent*>(&e)) onMouseWheel(m->delta);
    });
    // The pointer's place on the stage, which the next update turns into game coordinates.
    on(app::MouseEvent::MOUSE_MOVE, [this](app::Event& e) {
        if (auto* m = dynamic_cast<app::MouseEvent*>(&e)) {
            _stageX = m->stageX;
            _stageY = m->stageY;
        }
    });
    // At this point visible is true and useSystemCursor false. With a container this makes the
    // container visible and hides the system cursor; without one it shows the system cursor. No
    // image is loaded here: that waits for the first showCursor(), for instance through
    // onGameStart().
    hideSystemCursor();
}

void PxMouse::destroy() {
    // Comes before anything is taken down, so if this call throws, the mouse is still whole.
    PxG::refuseEndingInput(this);
    listeners_.removeAll();
    cursorContainer = nullptr;
    _cursor = nullptr;
    // The button objects stay in place after this; only their press positions go back to the pool.
    // The getters that read button state through these pointers therefore still have something to
    // read.
    for (auto* button : {&_leftButton, &_middleButton, &_rightButton}) {
        if (*button) (*button)->destroy();
    }
    _cursorBitmapData = nullptr;
}

// ---- update and events

void PxMouse::update() {
    // The old position is saved before the new one is set, so the deltas cover exactly one step.
    // With x going from 100 to 130, deltaX is 30; if the pointer then rests, the next update saves
    // 130 and deltaX is 0.
    _prevX = x;
    _prevY = y;
    _prevScreenX = screenX;
    _prevScreenY = screenY;
    // Conversion works on copies because _stageX and _stageY must stay in stage pixels: in a step
    // without a move event the same values are converted again, and converting them in place would
    // apply the conversion twice.
    double gameX = _stageX, gameY = _stageY;
    stageToGame(gameX, gameY);
    setGlobalScreenPositionUnsafe(gameX, gameY);
    // A hidden cursor is not moved. The first update after it is shown again puts it at the
    // pointer.
    if (visible && cursorContainer) {
        cursorContainer->set_x(gameX);
        cursorContainer->set_y(gameY);
    }
    // The buttons come after the position: a button found just pressed records the mouse's screen
    // position, and one just released ends its swipe there, so both must see this step's values.
    _leftButton->update();
    _middleButton->update();
    _rightButton->update();
    // A wheel amount lasts for one update. A delta of 3 sets wheel to 3 and the flag to true; the
    // next update keeps the 3 and clears the flag; the one after that, with no new event, sets
    // wheel to 0.
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

void PxMouse::reset() {
    _leftButton->reset();
    _middleButton->reset();
    _rightButton->reset();
}

void PxMouse::onGameStart() {
    // Assigning the value to itself is deliberate work: set_visible() runs showCursor(), which
    // loads the default arrow if no image has been set yet, or hideCursor() if the mouse was
    // hidden before the start.
    set_visible(visible);
}

void PxMouse::onMouseWheel(int32_t delta) {
    if (!enabled) return;
    _wheelUsed = true;
    // The amount replaces an earlier one and is not added to it: deltas of 1 and then 2 before the
    // same update leave wheel at 2.
    wheel = delta;
}

void PxMouse::onMouseLeave() {
    // These go through onUp(), so they do nothing while the mouse is disabled. The left button
    // keeps its state here, so a left drag that leaves the window goes on until a release is
    // reported or the buttons are reset.
    _rightButton->onUp();
    _middleButton->onUp();
}

// ---- cursor

void PxMouse::setSystemCursorVisible(bool shown) {
    auto* application = app::Application::current();
    if (application && application->window()) application->window()->set_cursorVisible(shown);
}

// Picks the image by the kind of value given and falls back to the default arrow for null, for a
// class that yields no bitmap and for a value of any other kind. The new bitmap is then placed,
// scaled and added to the container; without a container it is only kept in _cursor.
void PxMouse::load(const rt::Value& graphic, double scale, int32_t xOffset, int32_t yOffset) {
    // The old image is taken out first, since addChild() below only adds: both images would be
    // drawn otherwise. The contains() test covers an image that has already left the container.
    if (_cursor && cursorContainer && cursorContainer->contains(_cursor.get())) cursorContainer->removeChild(_cursor);
    auto arrow = [] { return rt::make<display::Bitmap>(rt::make<GraphicCursor>()); };
    rt::Ref<display::Bitmap> cursor;
    if (graphic.isNull()) {
        cursor = arrow();
    } else if (const rt::ClassInfo* cls = graphic.classValue()) {
        // Only a bitmap display class is made: a class picked by name makes nothing else here.
        if (cls->isSubclassOf(display::Bitmap::staticClassInfo()) && cls->canConstruct()) {
            // The constructed object is held only by the temporary returned here; assigning it to
            // cursor takes a reference before that temporary ends. An object that is not a bitmap
            // leaves cursor null, and the arrow is used.
            cursor = dynamic_cast<display::Bitmap*>(cls->construct({}).get());
        }
        if (!cursor) cursor = arrow();
    } else if (auto* bitmapData = dynamic_cast<gfx::BitmapData*>(graphic.object())) {
        cursor = rt::make<display::Bitmap>(rt::Ref<gfx::BitmapData>(bitmapData));
    } else if (graphic.isString()) {
        // Through the asset layer, which logs an id it does not know; the cursor then shows nothing.
        cursor = rt::make<display::Bitmap>(PxAssets::getBitmapData(graphic.asString()));
    } else {
        cursor = arrow();
    }
    // The offset belongs to the bitmap, while update() moves the container around it. With an
    // unscaled container at 100 and an xOffset of -8, the image starts at 92 wherever the pointer
    // goes next, always 8 to its left.
    cursor->set_x(xOffset);
    cursor->set_y(yOffset);
    cursor->set_scaleX(scale);
    cursor->set_scaleY(scale);
    _cursor = cursor;
    if (cursorContainer) cursorContainer->addChild(cursor);
}

void PxMouse::unload() {
    if (!_cursor) return;
    // While the container is showing, the cursor goes back to the default arrow so that the
    // pointer does not vanish. Otherwise the image is simply dropped, and the next showCursor()
    // that needs one loads the arrow.
    if (cursorContainer && cursorContainer->get_visible()) {
        load();
    } else {
        if (cursorContainer && cursorContainer->contains(_cursor.get())) cursorContainer->removeChild(_cursor);
        _cursor = nullptr;
    }
}

bool PxMouse::set_visible(bool value) {
    if (value)
        showCursor();
    else
        hideCursor();
    // Stored after the switch. This is harmless because showCursor() and hideCursor() do not read
    // visible; hideSystemCursor() does, so it must not be called from here in their place without
    // storing the value first.
    visible = value;
    return value;
}

// Going back to the engine cursor respects visible, but switching the system cursor on shows it
// even while visible is false. A caller that wants both settings applied calls set_visible()
// afterwards, as onFocus() does.
bool PxMouse::set_useSystemCursor(bool value) {
    if (value)
        showSystemCursor();
    else
        hideSystemCursor();
    useSystemCursor = value;
    return value;
}

void PxMouse::showCursor() {
    // Without a container there is nowhere to show the engine cursor: the system one stands in.
    if (useSystemCursor || !cursorContainer) {
        setSystemCursorVisible(true);
        return;
    }
    // The image is made on first need. An image chosen earlier through load() is kept, since only
    // a null _cursor leads to the default.
    if (!_cursor) load();
    if (cursorContainer) cursorContainer->set_visible(true);
    setSystemCursorVisible(false);
}

void PxMouse::hideCursor() {
    if (cursorContainer) cursorContainer->set_visible(false);
    setSystemCursorVisible(false);
}

// Changes only what is shown, not the useSystemCursor setting, so a later set_visible(true)
// decides by the setting again.
void PxMouse::showSystemCursor() {
    if (cursorContainer) cursorContainer->set_visible(false);
    setSystemCursorVisible(true);
}

void PxMouse::hideSystemCursor() {
    // With no container the system cursor is the only one there is, so it follows visible instead
    // of being hidden.
    if (!cursorContainer) {
        setSystemCursorVisible(visible);
        return;
    }
    // Only the container is switched on; no image is loaded. If _cursor is still null, the
    // container has no cursor image from load() until showCursor() runs.
    if (visible) cursorContainer->set_visible(true);
    setSystemCursorVisible(false);
}

// ---- focus

void PxMouse::onFocusLost() {
    // Saved first, because set_visible(false) on the next line overwrites visible and onFocus()
    // needs the earlier value.
    _visibleWhenFocusLost = visible;
    if (visible) set_visible(false);
    // Must follow set_visible(false), which hides the system cursor as well. Outside the game the
    // user keeps an ordinary pointer.
    setSystemCursorVisible(true);
}

void PxMouse::onFocus() {
    // A button held when the focus went may have been let go elsewhere without a release event, so
    // the buttons start again from released.
    reset();
    // The order matters. If the system cursor is in use and the mouse was hidden before, this line
    // shows the system cursor and the next one hides it again; the other way round it would stay
    // visible.
    set_useSystemCursor(useSystemCursor);
    set_visible(_visibleWhenFocusLost);
}

// ---- replay

rt::Ref<MouseRecord> PxMouse::record() {
    // Returns null when nothing differs from the last record made, so only changes are written.
    // Compared are the global screen position, the left button's state and the wheel; the right
    // and middle buttons are not part of a record. Because the exact state is compared, a step
    // from JUST_PRESSED to PRESSED gives a second record even if the pointer rests. Before the
    // first record the comparison is with 0, 0, RELEASED and 0.
    if (_lastX == _globalScreenX && _lastY == _globalScreenY && _lastLeftButtonState == _leftButton->current &&
        _lastWheel == wheel) {
        return nullptr;
    }
    _lastX = _globalScreenX;
    _lastY = _globalScreenY;
    _lastLeftButtonState = _leftButton->current;
    _lastWheel = wheel;
    return rt::make<MouseRecord>(_lastX, _lastY, _lastLeftButtonState, _lastWheel);
}

void PxMouse::playback(const MouseRecord& record) {
    // The edge is found by comparing the state left by the previous record with the new one:
    // JUST_PRESSED or PRESSED followed by a released state counts as letting go.
    bool wasDown = _lastLeftButtonState == InputState::PRESSED || _lastLeftButtonState == InputState::JUST_PRESSED;
    bool nowUp = record.button == InputState::RELEASED || record.button == InputState::JUST_RELEASED;
    if (wasDown && nowUp) {
        // Replaying sets fields directly, so stage listeners waiting for a release would hear
        // nothing without this event. With no stage the event is left out and the state below is
        // still applied.
        if (auto* s = stage()) {
            auto up = rt::make<app::MouseEvent>(app::MouseEvent::MOUSE_UP, true, false, record.x, record.y);
            s->dispatchEvent(*up);
        }
    }
    // Set after the dispatch, because the mouse's own MOUSE_UP listener can change the button
    // during it. The recorded state has the last word.
    _leftButton->current = record.button;
    _lastLeftButtonState = record.button;
    wheel = record.wheel;
    _globalScreenX = record.x;
    _globalScreenY = record.y;
    // The two fields above hold only the global screen position; this call brings the positions
    // derived from it into line.
    updatePositions();
}

// ---- registration

namespace {

// A computed property read through the class's own table.
rt::Value readProperty(PxMouse& m, const std::string& name) {
    // A name with no field in the table gives a null value, not an error.
    const rt::FieldInfo* f = m.classInfo()->findField(name);
    return f ? f->get(m) : rt::Value();
}

}  // namespace

RT_REGISTER_CLASS(PxMouse, "px.input.mouse.PxMouse", PxPointer) {
    b.field("enabled", &PxMouse::enabled);
    b.field("wheel", &PxMouse::wheel);
    b.field("cursorContainer", &PxMouse::cursorContainer);
    b.property("visible", &PxMouse::visible, &PxMouse::get_visible, &PxMouse::set_visible);
    b.property("useSystemCursor", &PxMouse::useSystemCursor, &PxMouse::get_useSystemCursor,
               &PxMouse::set_useSystemCursor);
    b.field("_leftButton", &PxMouse::_leftButton);
    b.field("_middleButton", &PxMouse::_middleButton);
    b.field("_rightButton", &PxMouse::_rightButton);
    b.field("_cursor", &PxMouse::_cursor);
    b.field("_cursorBitmapData", &PxMouse::_cursorBitmapData);
    b.field("_wheelUsed", &PxMouse::_wheelUsed);
    b.field("_visibleWhenFocusLost", &PxMouse::_visibleWhenFocusLost);
    b.field("_lastX", &PxMouse::_lastX);
    b.field("_lastY", &PxMouse::_lastY);
    b.field("_lastWheel", &PxMouse::_lastWheel);
    b.field("_lastLeftButtonState", &PxMouse::_lastLeftButtonState);
    b.field("_prevX", &PxMouse::_prevX);
    b.field("_prevY", &PxMouse::_prevY);
    b.field("_prevScreenX", &PxMouse::_prevScreenX);
    b.field("_prevScreenY", &PxMouse::_prevScreenY);
    // Given without a setter, so it is read-only by name; each read asks the listener holder for
    // its present stage.
    b.rawField("_stage", [](PxMouse& m) { return rt::Value(static_cast<rt::Object*>(m.stage())); });
    b.property("justMoved", &PxMouse::get_justMoved);
    b.property("deltaX", &PxMouse::get_deltaX);
    b.property("deltaY", &PxMouse::get_deltaY);
    b.property("deltaScreenX", &PxMouse::get_deltaScreenX);
    b.property("deltaScreenY", &PxMouse::get_deltaScreenY);
    b.property("pressed", &PxMouse::get_pressed);
    b.property("justPressed", &PxMouse::get_justPressed);
    b.property("released", &PxMouse::get_released);
    b.property("justReleased", &PxMouse::get_justReleased);
    b.property("justPressedTimeInTicks", &PxMouse::get_justPressedTimeInTicks);
    b.property("pressedRight", &PxMouse::get_pressedRight);
    b.property("justPressedRight", &PxMouse::get_justPressedRight);
    b.property("releasedRight", &PxMouse::get_releasedRight);
    b.property("justReleasedRight", &PxMouse::get_justReleasedRight);
    b.property("justPressedTimeInTicksRight", &PxMouse::get_justPressedTimeInTicksRight);
    b.property("pressedMiddle", &PxMouse::get_pressedMiddle);
    b.property("justPressedMiddle", &PxMouse::get_justPressedMiddle);
    b.property("releasedMiddle", &PxMouse::get_releasedMiddle);
    b.property("justReleasedMiddle", &PxMouse::get_justReleasedMiddle);
    b.property("justPressedTimeInTicksMiddle", &PxMouse::get_justPressedTimeInTicksMiddle);
    for (const char* name : {"get_justMoved",
                             "get_deltaX",
                             "get_deltaY",
                             "get_deltaScreenX",
                             "get_deltaScreenY",
                             "get_pressed",
                             "get_justPressed",
                             "get_released",
                             "get_justReleased",
                             "get_justPressedTimeInTicks",
                             "get_pressedRight",
                             "get_justPressedRight",
                             "get_releasedRight",
                             "get_justReleasedRight",
                             "get_justPressedTimeInTicksRight",
                             "get_pressedMiddle",
                             "get_justPressedMiddle",
                             "get_releasedMiddle",
                             "get_justReleasedMiddle",
                             "get_justPressedTimeInTicksMiddle"}) {
        // Skips the four characters of "get_", so "get_deltaX" reads the property "deltaX". Each
        // name in the list therefore needs a property registered above under the rest of its name.
        // The lambda keeps its own copy of the string, since this one ends with the loop pass.
        std::string property = name + 4;
        b.rawMethod(name, [property](PxMouse& m, rt::Args) { return readProperty(m, property); });
    }
    b.rawMethod("load", [](PxMouse& m, rt::Args a) {
        // Missing trailing arguments read as null, and null takes the default. A call with an
        // asset id, null and 4 gives scale 1, xOffset 4 and yOffset 0.
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        m.load(arg(0), arg(1).isNull() ? 1.0 : arg(1).asFloat(), arg(2).isNull() ? 0 : arg(2).asInt(),
               arg(3).isNull() ? 0 : arg(3).asInt());
        return rt::Value();
    });
    b.method("unload", &PxMouse::unload);
    b.method("reset", &PxMouse::reset);
    b.method("update", &PxMouse::update);
    b.method("destroy", &PxMouse::destroy);
    b.method("onFocus", &PxMouse::onFocus);
    b.method("onFocusLost", &PxMouse::onFocusLost);
    b.method("onGameStart", &PxMouse::onGameStart);
    // By name the argument is the event itself, while the C++ method takes the amount. Anything
    // that is not a mouse event is ignored.
    b.rawMethod("onMouseWheel", [](PxMouse& m, rt::Args a) {
        auto* e = a.empty() ? nullptr : dynamic_cast<app::MouseEvent*>(a[0].object());
        if (e) m.onMouseWheel(e->delta);
        return rt::Value();
    });
    b.rawMethod("onMouseLeave", [](PxMouse& m, rt::Args) {
        m.onMouseLeave();
        return rt::Value();
    });
    b.rawMethod("record", [](PxMouse& m, rt::Args) { return rt::Value(m.record()); });
    b.rawMethod("playback", [](PxMouse& m, rt::Args a) {
        // An argument that is missing or not a MouseRecord leaves the mouse unchanged.
        if (auto* r = a.empty() ? nullptr : dynamic_cast<MouseRecord*>(a[0].object())) m.playback(*r);
        return rt::Value();
    });
    b.method("showCursor", &PxMouse::showCursor);
    b.method("hideCursor", &PxMouse::hideCursor);
    b.method("showSystemCursor", &PxMouse::showSystemCursor);
    b.method("hideSystemCursor", &PxMouse::hideSystemCursor);
    b.method("set_visible", &PxMouse::set_visible);
    b.method("set_useSystemCursor", &PxMouse::set_useSystemCursor);
}

}  // namespace px
