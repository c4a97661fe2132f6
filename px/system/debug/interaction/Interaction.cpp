/*
 * Turns the stage's mouse and key events into state that the tools poll. The event handlers only
 * record positions, flags and key turns; update then runs the tools, clears the one-shot pointer
 * flags and advances the turn counter, in that order. After a game draw, postDraw lets the tools
 * draw and then outlines the selection on the shared vector surface. setActiveTool settles whether
 * a tool or the game has the mouse and which cursor shows. The constructor connects the signals
 * and listeners, and destroy, which the destructor also runs, disconnects them once.
 */
#include "px/system/debug/interaction/Interaction.h"

#include <cmath>

#include "platform/app/Event.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/PxSprite.h"
#include "px/PxState.h"
#include "px/input/PxPointer.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/debug/PxDebugIcons.h"
#include "px/system/debug/PxDebugger.h"
#include "px/system/debug/interaction/tools/Eraser.h"
#include "px/system/debug/interaction/tools/Mover.h"
#include "px/system/debug/interaction/tools/Pointer.h"
#include "px/system/debug/interaction/tools/Transform.h"
#include "px/system/frontEnds/DebuggerFrontEnd.h"
#include "px/system/frontEnds/SignalFrontEnd.h"
#include "px/system/ui/PxSystemButton.h"
#include "px/util/PxSpriteUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

DebuggerFrontEnd* Interaction::debuggerFrontEnd() {
    // Null when PxG::debugger holds nothing, so the callers here test the result before they use
    // it.
    return PxG::debugger.get();
}

// ---- construction

Interaction::Interaction(const rt::Ref<display::Sprite>& container)
    : Window("Tools", rt::make<GraphicInteractive>(0, 0), 40, 25, false),
      selectedItems(rt::make<PxTypedGroup<PxObject>>()),
      pxPointer(rt::make<PxPoint>()),
      _pxPointer(rt::make<PxPointer>()) {
    reposition(2, 100);
    _container = container;
    // The cursor sprite has to exist before the tools are added: registerCustomCursor drops an
    // icon when there is no _customCursor to hold it.
    _customCursor = rt::make<display::Sprite>();
    _customCursor->mouseEnabled = false;
    // The cursor pictures follow the pointer: they must never take a press meant for the game.
    _customCursor->mouseChildren = false;
    if (_container) _container->addChild(_customCursor);

    // This is the order in which update and postDraw visit the tools, and it also decides the
    // places of their buttons in the grid.
    addTool(rt::make<Pointer>());
    addTool(rt::make<Mover>());
    addTool(rt::make<Eraser>());
    addTool(rt::make<Transform>());

    // The signals hold the window only weakly: a destroyed or dropped window is never called.
    rt::WeakRef<Interaction> self(this);
    postDrawListener_ = rt::makeFunction([self](rt::Args) {
        if (Interaction* w = self.get()) w->postDraw();
        return rt::Value();
    });
    visibilityListener_ = rt::makeFunction([self](rt::Args) {
        if (Interaction* w = self.get()) w->handleDebuggerVisibilityChanged();
        return rt::Value();
    });
    if (SignalFrontEnd* signals = SignalFrontEnd::current(); signals && signals->postDraw)
        signals->postDraw->add(postDrawListener_);
    if (DebuggerFrontEnd* debugger = debuggerFrontEnd(); debugger && debugger->visibilityChanged)
        debugger->visibilityChanged->add(visibilityListener_);

    display::DisplayObject* stage =
        _container ? static_cast<display::DisplayObject*>(_container->get_stage()) : nullptr;
    // Used when there is no container or the container is on no stage. If there is no current
    // stage either, no mouse or key listener is added.
    if (!stage) stage = display::Stage::current();
    if (stage) {
        // The listener ids belong to this very stage, so destroy removes them from it even if the
        // container has moved since. The reference is weak and does not keep the stage alive.
        listenedStage_ = stage;
        // Builds a listener from a member handler. The call is skipped when the window is gone or
        // the event is not a MouseEvent.
        auto mouse = [self](void (Interaction::*handler)(app::MouseEvent&)) {
            return [self, handler](app::Event& e) {
                Interaction* w = self.get();
                if (auto* m = dynamic_cast<app::MouseEvent*>(&e); w && m) (w->*handler)(*m);
            };
        };
        auto keys = [self](app::Event& e) {
            Interaction* w = self.get();
            if (auto* k = dynamic_cast<app::KeyboardEvent*>(&e); w && k) w->handleKeyEvent(*k);
        };
        stageListeners_ = {
            stage->addEventListener(app::MouseEvent::MOUSE_MOVE, mouse(&Interaction::updateMouse)),
            stage->addEventListener(app::MouseEvent::MOUSE_DOWN, mouse(&Interaction::handleMouseClick)),
            stage->addEventListener(app::MouseEvent::MOUSE_UP, mouse(&Interaction::handleMouseClick)),
            stage->addEventListener(app::KeyboardEvent::KEY_DOWN, keys),
            stage->addEventListener(app::KeyboardEvent::KEY_UP, keys),
        };
        if (_container) {
            containerListeners_ = {
                _container->addEventListener("mouseOver", mouse(&Interaction::handleMouseInDebugger)),
                _container->addEventListener("mouseOut", mouse(&Interaction::handleMouseInDebugger)),
            };
        }
    }
}

// A window dropped without destroy still takes its listeners off the engine's signals.
Interaction::~Interaction() {
    // The qualified name fixes which destroy runs here. If destroy was called earlier, destroyed_
    // makes this call return at once.
    Interaction::destroy();
}

// ---- tools

void Interaction::addTool(const rt::Ref<Tool>& tool) {
    tool->init(this);
    _tools.push_back(tool);
    if (!tool->button) return;
    // The new tool is already in _tools, so n includes it and is at least 1. For n = 3, lines = (3
    // + 1) / 2 = 2 and column = 2 % 2 = 0, which puts the button at x = 10, y = 40, the start of
    // the second row.
    const int32_t n = countToolsWithUIButton();
    const int32_t lines = (n + BUTTONS_PER_LINE - 1) / BUTTONS_PER_LINE;
    const int32_t column = (n - 1) % BUTTONS_PER_LINE;
    tool->button->set_x(PADDING + column * SPACING);
    tool->button->set_y(20 * lines);
    addChild(tool->button);
    resizeByTotal(n);
}

void Interaction::removeTool(Tool* tool) {
    auto it = std::find_if(_tools.begin(), _tools.end(), [tool](const rt::Ref<Tool>& t) { return t.get() == tool; });
    if (it == _tools.end()) return;
    // _tools may hold the last reference, and the tool's button is still needed after the erase.
    rt::Ref<Tool> keep = *it;
    if (!tool->button) {
        _tools.erase(it);
        return;
    }
    const size_t index = size_t(it - _tools.begin());
    // px and py hold the place that is free. With buttons A, B and C and A removed, B gets A's
    // place and C gets the one B had; tools without a button are passed over and leave no gap.
    double px = tool->button->get_x();
    double py = tool->button->get_y();
    _tools.erase(it);
    if (tool->button->get_parent() == this) removeChild(tool->button);
    // Each following button takes the place of the one before it.
    for (size_t i = index; i < _tools.size(); ++i) {
        PxSystemButton* b = _tools[i]->button.get();
        if (!b) continue;
        const double tx = b->get_x(), ty = b->get_y();
        b->set_x(px);
        b->set_y(py);
        px = tx;
        py = ty;
    }
    autoResize();
}

void Interaction::setActiveTool(Tool* tool) {
    // Keeps the tool alive for the whole call, even if activate switches tools and activeTool lets
    // go of it while its own method is still running.
    rt::Ref<Tool> keep(tool);
    if (activeTool) {
        activeTool->deactivate();
        if (activeTool->button) activeTool->button->set_toggled(true);
    }
    if (activeTool.get() == tool) tool = nullptr;
    activeTool = tool;
    if (activeTool) {
        setToolsCursorVisibility(true);
        if (activeTool->button) activeTool->button->set_toggled(false);
        // activate may call setActiveTool itself, as the eraser does with null, so activeTool can
        // be null afterwards; updateCustomCursors tests for that.
        activeTool->activate();
        updateCustomCursors();
    } else {
        setSystemCursorVisibility(true);
    }
    // The game's mouse is off only while a tool is active and both the debugger and this window
    // are visible. Without an active tool isInUse is false, so the mouse comes back on.
    if (PxG::mouse) PxG::mouse->enabled = !isInUse();
}

int32_t Interaction::countToolsWithUIButton() const {
    int32_t n = 0;
    for (const auto& t : _tools)
        if (t->button) ++n;
    return n;
}

void Interaction::autoResize() {
    resizeByTotal(countToolsWithUIButton());
}

void Interaction::resizeByTotal(int32_t total) {
    // Rounds up to whole rows. A total of 3 gives 2 rows and a size of 2 * 25 + 10 = 60 by 60; a
    // total of 0 leaves just the padding, 10 by 10.
    const int32_t lines = (total + BUTTONS_PER_LINE - 1) / BUTTONS_PER_LINE;
    resize(std::min(total, BUTTONS_PER_LINE) * SPACING + PADDING, lines * SPACING + PADDING);
}

// ---- pointer and keys

bool Interaction::keyPressed(int32_t keyCode) const {
    auto it = _keysDown.find(keyCode);
    return it != _keysDown.end() && it->second;
}

bool Interaction::keyJustPressed(int32_t keyCode) const {
    auto it = _keysUp.find(keyCode);
    // A key that was never released counts as turn 0, and _turn starts at 2, so the difference is
    // not 1 at the start. A release recorded in turn 5 gives 0 during turn 5 and 1 during turn 6,
    // so the tools see it in the update after that.
    const int32_t released = it == _keysUp.end() ? 0 : it->second;
    return _turn - released == 1;
}

void Interaction::updateMouse(app::MouseEvent& event) {
    double offsetX = 0, offsetY = 0;
    if (activeTool && activeTool->cursor) {
        const double sx = PxG::scaleMode ? PxG::scaleMode->get_scaleX() : 1.0;
        const double sy = PxG::scaleMode ? PxG::scaleMode->get_scaleY() : 1.0;
        // Half the cursor's size, divided by the game's scale if there is a scale mode: a width of
        // 16 at scale 2 gives 4. The cursor sprite and pxPointer get the same offset; without a
        // tool cursor it stays 0.
        offsetX = activeTool->cursor->get_width() / sx * 0.5;
        offsetY = activeTool->cursor->get_height() / sy * 0.5;
    }
    _customCursor->set_x(event.stageX + offsetX);
    _customCursor->set_y(event.stageY + offsetY);
    _pxPointer->setGlobalScreenPositionUnsafe(event.stageX, event.stageY);
    pxPointer->set(_pxPointer->x + offsetX, _pxPointer->y + offsetY);
}

void Interaction::handleMouseClick(app::MouseEvent& event) {
    const bool down = event.type == app::MouseEvent::MOUSE_DOWN;
    // A press on a debugger control is the control's; the release is always ours, so a drag that
    // ends over the debugger still ends.
    if (down && belongsToDebugger(dynamic_cast<display::DisplayObject*>(event.get_target()))) return;
    // The two one-shot flags last until update clears them, while pointerPressed holds from the
    // press to the release.
    pointerJustPressed = down;
    pointerJustReleased = event.type == app::MouseEvent::MOUSE_UP;
    if (pointerJustPressed)
        pointerPressed = true;
    else if (pointerJustReleased)
        pointerPressed = false;
}

void Interaction::handleMouseInDebugger(app::MouseEvent& event) {
    // While the debugger or the window is hidden, the flag keeps its last value and the event
    // travels on.
    if (!isActive()) return;
    if (event.type == "mouseOver")
        _debuggerInteraction = true;
    else if (event.type == "mouseOut")
        _debuggerInteraction = false;
    event.stopPropagation();
}

void Interaction::handleKeyEvent(app::KeyboardEvent& event) {
    if (event.type == app::KeyboardEvent::KEY_DOWN) {
        _keysDown[event.keyCode] = true;
    } else if (event.type == app::KeyboardEvent::KEY_UP) {
        _keysDown[event.keyCode] = false;
        // Stores the turn of the release instead of a flag, so keyJustPressed expires by itself as
        // _turn advances.
        _keysUp[event.keyCode] = _turn;
    }
}

// Walks from the object itself up through its parents. Null gives false, so a press whose target
// is no display object counts as outside the debugger.
bool Interaction::belongsToDebugger(const display::DisplayObject* object) {
    for (; object; object = object->get_parent())
        if (dynamic_cast<const PxDebugger*>(object)) return true;
    return false;
}

// ---- cursors

void Interaction::registerCustomCursor(const std::string& name, const rt::Ref<gfx::BitmapData>& icon) {
    if (!icon || !_customCursor) return;
    auto sprite = rt::make<display::Sprite>();
    // Stays hidden until updateCustomCursors finds its name wanted, so the name must match the
    // tool's name or a value the tool puts in cursorInUse.
    sprite->set_visible(false);
    sprite->name = name;
    sprite->addChild(rt::make<display::Bitmap>(icon));
    _customCursor->addChild(sprite);
}

void Interaction::updateCustomCursors() {
    PxMouse* mouse = PxG::mouse.get();
    if (!activeTool || _debuggerInteraction || !activeTool->cursor) {
        if (mouse) mouse->set_useSystemCursor(true);
        return;
    }
    // A tool can switch its picture through cursorInUse; while that is empty its own name is the
    // key. Each child is set on or off, so a name nobody registered leaves no picture showing.
    const std::string& wanted = activeTool->cursorInUse.empty() ? activeTool->getName() : activeTool->cursorInUse;
    for (const auto& child : _customCursor->children()) child->set_visible(child->name == wanted);
    if (mouse && mouse->get_visible()) mouse->set_visible(false);
}

void Interaction::saveSystemCursorInfo() {
    if (PxMouse* mouse = PxG::mouse.get()) {
        _wasMouseVisible = mouse->get_visible();
        _wasUsingSystemCursor = mouse->get_useSystemCursor();
    }
}

// Puts back the pair that saveSystemCursorInfo stored when the debugger was shown. The stored
// values are kept, so restoring twice has the same result.
void Interaction::restoreSystemCursor() {
    if (PxMouse* mouse = PxG::mouse.get()) {
        mouse->set_useSystemCursor(_wasUsingSystemCursor);
        mouse->set_visible(_wasMouseVisible);
    }
    if (_customCursor) _customCursor->set_visible(false);
}

void Interaction::setSystemCursorVisibility(bool status) {
    if (PxMouse* mouse = PxG::mouse.get()) mouse->set_useSystemCursor(status);
    _customCursor->set_visible(!status);
}

// With true only the holder is shown, and updateCustomCursors chooses the picture in it. With
// false the pictures are hidden too, so none reappears before it is chosen again.
void Interaction::setToolsCursorVisibility(bool status) {
    if (PxMouse* mouse = PxG::mouse.get()) mouse->set_useSystemCursor(false);
    _customCursor->set_visible(status);
    if (!status)
        for (const auto& child : _customCursor->children()) child->set_visible(false);
}

void Interaction::handleDebuggerVisibilityChanged() {
    DebuggerFrontEnd* debugger = debuggerFrontEnd();
    if (debugger && debugger->visible)
        saveSystemCursorInfo();
    else
        restoreSystemCursor();
}

// ---- drawing, selection and search

display::Graphics* Interaction::getDebugGraphics() {
    if (!PxG::renderBlit) return nullptr;
    display::Graphics& gfx = PxSpriteUtil::flashGfx();
    // The surface is shared, so whatever was drawn earlier must already have gone through
    // stampDebugGraphics, or it is lost here.
    gfx.clear();
    return &gfx;
}

void Interaction::stampDebugGraphics() {
    if (!PxG::renderBlit) return;
    auto* camera = dynamic_cast<PxCamera*>(PxG::camera.get());
    if (camera && camera->buffer) camera->buffer->draw(*PxSpriteUtil::flashGfxSprite());
}

void Interaction::postDraw() {
    if (!isActive()) return;
    // Goes by index and reads the size each round, because a draw that changes _tools would
    // invalidate an iterator. The local reference keeps the tool alive during its draw.
    for (size_t i = 0; i < _tools.size(); ++i) {
        rt::Ref<Tool> tool = _tools[i];
        tool->draw();
    }
    if (shouldDrawItemsSelection) drawItemsSelection();
}

void Interaction::drawItemsSelection() {
    display::Graphics* gfx = getDebugGraphics();
    if (!gfx) return;
    PxCameraBase* camera = PxG::camera.get();
    const double scrollX = camera ? camera->get_scrollX() : 0;
    const double scrollY = camera ? camera->get_scrollY() : 0;
    for (int32_t i = 0; i < selectedItems->slotCount(); ++i) {
        auto* member = dynamic_cast<PxObject*>(selectedItems->memberAt(i));
        if (!member || !member->scrollFactor || !member->isOnScreen()) continue;
        gfx->lineStyle(0.9, 0xFF0000, 1.0);
        // World position less the scroll gives the place in the camera's picture: x = 120 with
        // scrollX = 100 is drawn at 20.
        gfx->drawRect(member->x - scrollX, member->y - scrollY, member->get_width(), member->get_height());
    }
    stampDebugGraphics();
}

void Interaction::clearSelection() {
    selectedItems->clear();
}

void Interaction::findItemsWithinState(std::vector<rt::Ref<PxBasic>>& items, PxState* state, PxRect& area) {
    // Adds to items without clearing it, and a null state adds nothing.
    for (; state; state = state->subState.get()) findItemsWithinArea(items, state, area);
}

void Interaction::findItemsWithinArea(std::vector<rt::Ref<PxBasic>>& items, PxGroup* members, PxRect& area) {
    if (!members) return;
    PxGroup::WalkMark mark = members->markWalk(PxGroup::kOrder);
    if (!mark.entered()) return;  // a group a script wrote into its own list, met again
    // From the last member: what is drawn on top is found first.
    for (int32_t i = members->slotCount() - 1; i >= 0; --i) {
        PxBasic* member = members->memberAt(i);
        // A hidden or non-existing group is skipped together with everything in it.
        if (!member || !member->visible || !member->exists) continue;
        if (PxGroup* group = PxGroup::resolveGroup(member)) {
            findItemsWithinArea(items, group, area);
        } else if (auto* sprite = dynamic_cast<PxSprite*>(member)) {
            // The comparisons are strict, so edges that only touch do not count: a sprite at x =
            // 10 with width 16 misses an area that starts at 26. An area of zero size still hits
            // when it lies inside, as 20 does between 10 and 26.
            const double x = sprite->x, y = sprite->y, w = sprite->get_width(), h = sprite->get_height();
            if (x + w > area.x && area.x + area.width > x && y + h > area.y && area.y + area.height > y)
                items.push_back(rt::Ref<PxBasic>(sprite));
        }
    }
}

bool Interaction::isActive() const {
    DebuggerFrontEnd* debugger = debuggerFrontEnd();
    return debugger && debugger->visible && get_visible();
}

// ---- window overrides

void Interaction::update() {
    if (!isActive()) return;
    updateCustomCursors();
    // A tool may add or remove tools: walk a copy.
    std::vector<rt::Ref<Tool>> tools = _tools;
    for (const auto& tool : tools) tool->update();
    // Cleared only after every tool has run, so they all see the same press or release, and the
    // next update does not see it again.
    pointerJustPressed = false;
    pointerJustReleased = false;
    ++_turn;
}

void Interaction::toggleVisible() {
    Window::toggleVisible();
    if (!get_visible()) {
        // Must come before the restore: it turns the system cursor on, which would overwrite the
        // restored setting.
        setActiveTool(nullptr);
        restoreSystemCursor();
    }
}

void Interaction::destroy() {
    // Runs once, since both an explicit call and the destructor lead here.
    if (destroyed_) return;
    destroyed_ = true;
    if (SignalFrontEnd* signals = SignalFrontEnd::current(); signals && signals->postDraw)
        signals->postDraw->remove(postDrawListener_);
    if (DebuggerFrontEnd* debugger = debuggerFrontEnd(); debugger && debugger->visibilityChanged)
        debugger->visibilityChanged->remove(visibilityListener_);
    if (display::DisplayObject* stage = listenedStage_.get())
        for (app::ListenerId id : stageListeners_) stage->removeEventListener(id);
    stageListeners_.clear();
    if (_container)
        for (app::ListenerId id : containerListeners_) _container->removeEventListener(id);
    containerListeners_.clear();
    if (_customCursor) {
        if (display::DisplayObjectContainer* parent = _customCursor->get_parent()) parent->removeChild(_customCursor);
        _customCursor->removeChildren();
        _customCursor = nullptr;
    }
    // The tools go while the selection and pxPointer still exist, so their destroy can still reach
    // both.
    for (const auto& tool : _tools) tool->destroy();
    _tools.clear();
    activeTool = nullptr;
    // The selection only refers to the state's objects: empty it before the group goes, so
    // destroying the group does not destroy them.
    if (selectedItems) {
        selectedItems->clear();
        selectedItems->destroy();
        selectedItems = nullptr;
    }
    pxPointer = nullptr;
    _keysDown.clear();
    _keysUp.clear();
}

// Binds the listed members by name for the runtime. The strings are separate from the C++ names,
// so renaming a member here does not rename it for those who look it up.
RT_REGISTER_CLASS(Interaction, "px.system.debug.interaction.Interaction", Window) {
    b.field("pointerJustPressed", &Interaction::pointerJustPressed);
    b.field("pointerJustReleased", &Interaction::pointerJustReleased);
    b.field("pointerPressed", &Interaction::pointerPressed);
    b.field("shouldDrawItemsSelection", &Interaction::shouldDrawItemsSelection);
    b.method("clearSelection", &Interaction::clearSelection);
    b.method("keyPressed", &Interaction::keyPressed);
    b.method("keyJustPressed", &Interaction::keyJustPressed);
    b.method("isActive", &Interaction::isActive);
    b.method("isInUse", &Interaction::isInUse);
    b.method("countToolsWithUIButton", &Interaction::countToolsWithUIButton);
    b.method("autoResize", &Interaction::autoResize);
    b.method("resizeByTotal", &Interaction::resizeByTotal);
}

}  // namespace px
