/*
 * Drives the display tree from the application: updates become broadcasts over the tree, render
 * events become frames on the window, and input is routed to the object under the pointer or to
 * the focus. Mouse events pass through a hit test, then out/over changes, then the event itself
 * and possibly a click. The objects under the pointer, pressed and focused are held weakly, so
 * code that dispatches to them first takes a strong reference. Events for the stage itself go to
 * the base class's dispatch, because the override would route them again.
 */
#include "platform/display/Stage.h"

#include <algorithm>

#include "platform/gfx/GLBackend.h"
#include "runtime/Bind.h"

namespace display {

namespace {
Stage* currentStage = nullptr;
}  // namespace

Stage::Stage(int width, int height, uint32_t color)
    : color(color),
      stageWidth_(std::max(0, width)),
      stageHeight_(std::max(0, height)),
      enterFrame_(rt::make<app::Event>(app::Event::ENTER_FRAME)),
      activate_(rt::make<app::Event>(app::Event::ACTIVATE)),
      deactivate_(rt::make<app::Event>(app::Event::DEACTIVATE)),
      resize_(rt::make<app::Event>(app::Event::RESIZE)) {
    setStageQuietly(this);
}

Stage::~Stage() {
    // The application's listeners capture `this`, so they are removed before anything else is torn
    // down.
    detach();
    // Children leave the stage without travelling through it: it is being destroyed.
    for (auto& c : children()) {
        c->setParent(nullptr);
        c->onStageChanged(nullptr);
    }
}

void Stage::resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // Compared after clamping: on a stage 0 wide, a width of -5 counts as unchanged.
    if (width == stageWidth_ && height == stageHeight_) return;
    stageWidth_ = width;
    stageHeight_ = height;
    // The same event object serves each resize, so what the last dispatch left in its flags is
    // cleared first.
    resize_->resetFlags();
    dispatchEvent(*resize_);
}

void Stage::broadcast(app::Event& e) {
    // Collected first (reusing the list), so listeners may change the tree.
    scratch_.clear();
    scratch_.emplace_back(this);
    // The list grows while it is walked, which gives breadth-first order: the stage, its children,
    // then their children. Indexing is needed because push_back may move the storage. The
    // references keep an object alive even if an earlier listener removes it from the tree; it
    // still gets this event.
    for (size_t i = 0; i < scratch_.size(); ++i)
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(scratch_[i].get()))
            for (auto& ch : c->children()) scratch_.push_back(ch);
    for (size_t i = 0; i < scratch_.size(); ++i) {
        DisplayObject* o = scratch_[i].get();
        if (!o->hasEventListener(e.type)) continue;
        e.resetFlags();
        e.setTarget(o);
        e.eventPhase = app::EventPhase::AtTarget;
        o->invokeListeners(e, false);
    }
    scratch_.clear();
}

void Stage::enterFrame() {
    broadcast(*enterFrame_);
}

void Stage::setActive(bool active) {
    broadcast(active ? *activate_ : *deactivate_);
}

void Stage::render(gfx::Renderer& renderer) {
    // The display renderer is bound to one batch renderer, so it is kept between frames and
    // rebuilt only when a different one is passed.
    if (!displayRenderer_ || rendererOf_ != &renderer) {
        displayRenderer_ = std::make_unique<DisplayRenderer>(renderer);
        rendererOf_ = &renderer;
    }
    // The background is forced opaque: a colour of 0x00112233 clears to 0xFF112233.
    renderer.beginFrame(stageWidth_, stageHeight_, color | 0xFF000000u);
    displayRenderer_->render(*this);
    renderer.endFrame();
}

void Stage::attach(app::Application& application) {
    // Attaching again, even to the same application, must not leave a second set of listeners,
    // which would run each frame twice.
    detach();
    application_ = &application;
    if (app::Window* w = application.window()) resize(w->get_width(), w->get_height());
    auto& a = application;
    applicationListeners_.push_back(a.addEventListener(app::Event::UPDATE, [this](app::Event&) { enterFrame(); }));
    applicationListeners_.push_back(a.addEventListener(app::Event::RENDER, [this](app::Event&) { renderToWindow(); }));
    applicationListeners_.push_back(a.addEventListener(app::Event::ACTIVATE, [this](app::Event&) { setActive(true); }));
    applicationListeners_.push_back(
        a.addEventListener(app::Event::DEACTIVATE, [this](app::Event&) { setActive(false); }));
    applicationListeners_.push_back(a.addEventListener(app::Event::RESIZE, [this](app::Event& e) {
        if (auto* r = dynamic_cast<app::ResizeEvent*>(&e)) resize(r->width, r->height);
    }));
    // The GL objects must go while the window's context still exists.
    applicationListeners_.push_back(a.onExit([this](int32_t) { releaseWindowRenderer(); }));
    currentStage = this;
}

void Stage::detach() {
    if (app::Application* a = application_.get()) {
        for (auto id : applicationListeners_) a->removeEventListener(id);
    }
    applicationListeners_.clear();
    application_ = nullptr;
    releaseWindowRenderer();
    // Another stage may have been attached since; its claim to be the current one is left alone.
    if (currentStage == this) currentStage = nullptr;
}

Stage* Stage::current() {
    return currentStage;
}

void Stage::renderToWindow() {
    app::Application* a = application_.get();
    app::Window* w = a ? a->window() : nullptr;
    if (!w || !w->hasGlContext()) return;
    // Created on the first frame that finds a GL context, so a stage can be attached before one
    // exists.
    if (!windowRenderer_) {
        windowBackend_ = std::make_unique<gfx::GLBackend>();
        windowRenderer_ = std::make_unique<gfx::Renderer>(*windowBackend_);
    }
    render(*windowRenderer_);
}

void Stage::releaseWindowRenderer() {
    // The display renderer was built on the window renderer, so it goes first; one built on some
    // other renderer stays. The window renderer in turn goes before the backend it was built on.
    if (rendererOf_ == windowRenderer_.get()) {
        displayRenderer_.reset();
        rendererOf_ = nullptr;
    }
    windowRenderer_.reset();
    windowBackend_.reset();
}

// ---- input

namespace {

// The right and bottom edges are outside: a box from 0 to 100 holds 0 but not 100, so touching
// boxes never both claim a point. A negative width marks a box that nothing has grown, which holds
// no point.
bool holds(const gfx::Rectangle& box, double x, double y) {
    return box.width >= 0 && x >= box.x && x < box.right() && y >= box.y && y < box.bottom();
}

// What the stage point (x, y) hits inside `o`, placed by `world`: `covered` when o's content or
// children hold the point; the result is the object inside o that takes mouse events there, or null
// when o's nearest enabled container must take them (or, uncovered, nothing in o is there).
DisplayObject* hitIn(DisplayObject& o, const gfx::Matrix& world, double x, double y, bool& covered) {
    covered = false;
    if (!o.get_visible()) return nullptr;
    auto* container = dynamic_cast<DisplayObjectContainer*>(&o);
    const bool childrenTake = container && container->mouseChildren;
    if (o.isInteractive() && !o.isMouseTarget() && !childrenTake) return nullptr;  // transparent
    gfx::Matrix inner = world;
    if (o.hasScrollRect()) {
        const gfx::Rectangle& sr = o.scrollRectRef();
        gfx::Rectangle clip(0, 0, -1, -1);
        growByRect(clip, gfx::Rectangle(0, 0, sr.width, sr.height), world);
        if (!holds(clip, x, y)) return nullptr;
        // Content is shifted by the scroll position before `world` applies: with a scroll
        // rectangle at x = 50, content at x = 60 is tested at x = 10 of the object.
        inner.identity();
        inner.translate(-sr.x, -sr.y);
        inner.concat(world);
    }
    if (container) {
        const auto& kids = container->children();
        // Walked from last to first because later children are drawn on top. The first child that
        // covers the point ends the search, even when it takes no events itself; the container
        // then takes them or passes them up as null with `covered` set.
        for (size_t i = kids.size(); i-- > 0;) {
            DisplayObject& child = *kids[i];
            gfx::Matrix m;
            m.copyFrom(child.localMatrix());
            m.concat(inner);
            bool hit = false;
            DisplayObject* target = hitIn(child, m, x, y, hit);
            if (!hit) continue;
            covered = true;
            if (target && childrenTake) return target;
            return container->isMouseTarget() ? container : nullptr;
        }
    }
    gfx::Rectangle box(0, 0, -1, -1);
    o.contentBounds(box, inner);
    if (!holds(box, x, y)) return nullptr;
    covered = true;
    return o.isMouseTarget() ? &o : nullptr;
}

// Needs stageX and stageY to be set. For a target at x = 100 scaled by 2, stageX 150 gives localX
// 25.
void fillLocal(app::MouseEvent& e, const DisplayObject& target) {
    gfx::Matrix m = target.concatenatedMatrix();
    m.invert();
    e.localX = m.transformX(e.stageX, e.stageY);
    e.localY = m.transformY(e.stageX, e.stageY);
}

}  // namespace

DisplayObject* Stage::getObjectUnderPoint(double x, double y) {
    bool covered = false;
    gfx::Matrix world;
    world.copyFrom(localMatrix());
    DisplayObject* target = hitIn(*this, world, x, y, covered);
    return target ? target : this;
}

bool Stage::dispatchEvent(app::Event& event) {
    if (auto* mouse = dynamic_cast<app::MouseEvent*>(&event)) return dispatchMouse(*mouse);
    if (event.type == app::Event::MOUSE_LEAVE) {
        moveOver(nullptr, nullptr);
        return DisplayObject::dispatchEvent(event);
    }
    if (dynamic_cast<app::KeyboardEvent*>(&event)) {
        rt::Ref<DisplayObject> focus(focus_.get());
        // A focused object that has left this stage gets no keys; they go to the stage instead.
        if (focus && focus.get() != this && focus->get_stage() == this) return focus->dispatchEvent(event);
    }
    return DisplayObject::dispatchEvent(event);
}

bool Stage::dispatchMouse(app::MouseEvent& e) {
    // Stored before moveOver, which copies the pointer position into the out and over events it
    // sends.
    pointerX_ = e.stageX;
    pointerY_ = e.stageY;
    rt::Ref<Stage> self(refCount() > 0 ? this : nullptr);
    rt::Ref<DisplayObject> target(getObjectUnderPoint(e.stageX, e.stageY));
    moveOver(target.get(), &e);
    fillLocal(e, *target);
    bool result = target.get() == this ? DisplayObject::dispatchEvent(e) : target->dispatchEvent(e);
    if (e.type == app::MouseEvent::MOUSE_DOWN) {
        // A click needs press and release on the same object: down on one and up on another sends
        // none. The object must also still be on this stage after its mouse-up listeners have run.
        pressed_ = target.get();
    } else if (e.type == app::MouseEvent::MOUSE_UP) {
        const bool sameObject = pressed_.get() == target.get();
        pressed_ = nullptr;
        if (sameObject && target->get_stage() == this) {
            auto click = rt::make<app::MouseEvent>(app::MouseEvent::CLICK, true, false, e.localX, e.localY);
            click->stageX = e.stageX;
            click->stageY = e.stageY;
            click->timestamp = e.timestamp;
            click->ctrlKey = e.ctrlKey;
            click->altKey = e.altKey;
            click->shiftKey = e.shiftKey;
            target.get() == this ? DisplayObject::dispatchEvent(*click) : target->dispatchEvent(*click);
        }
    }
    return result;
}

// `now` is used again after the mouse-out listeners have run, so the caller must hold a reference
// to it, as dispatchMouse does. Without a `cause`, the events carry the last known pointer
// position and default key states.
void Stage::moveOver(DisplayObject* now, const app::MouseEvent* cause) {
    rt::Ref<DisplayObject> old(over_.get());
    if (old.get() == now) return;
    // Updated before sending, so a mouse event dispatched from inside a listener is compared with
    // the new object and does not repeat the change.
    over_ = now;
    auto send = [&](DisplayObject& to, const char* type) {
        auto e = rt::make<app::MouseEvent>(type, true, false);
        e->stageX = pointerX_;
        e->stageY = pointerY_;
        if (cause) {
            e->timestamp = cause->timestamp;
            e->buttonDown = cause->buttonDown;
            e->ctrlKey = cause->ctrlKey;
            e->altKey = cause->altKey;
            e->shiftKey = cause->shiftKey;
        }
        fillLocal(*e, to);
        &to == this ? DisplayObject::dispatchEvent(*e) : to.dispatchEvent(*e);
    };
    if (old) send(*old, app::MouseEvent::MOUSE_OUT);
    if (rt::Ref<DisplayObject> next(now); next) send(*next, app::MouseEvent::MOUSE_OVER);
}

void Stage::set_focus(DisplayObject* object) {
    // Both objects are held until the end, since a focus-out listener may drop the last other
    // reference to either one. The focus is already the new object when that listener reads it.
    rt::Ref<DisplayObject> old(focus_.get()), next(object);
    if (old == next) return;
    focus_ = object;
    if (old) {
        app::FocusEvent out(app::FocusEvent::FOCUS_OUT);
        old.get() == this ? DisplayObject::dispatchEvent(out) : old->dispatchEvent(out);
    }
    if (next) {
        app::FocusEvent in(app::FocusEvent::FOCUS_IN);
        next.get() == this ? DisplayObject::dispatchEvent(in) : next->dispatchEvent(in);
    }
}

// ---- registration

RT_REGISTER_CLASS(Stage, "openfl.display.Stage", DisplayObjectContainer) {
    b.property("stageWidth", &Stage::get_stageWidth).property("stageHeight", &Stage::get_stageHeight);
    b.field("frameRate", &Stage::frameRate).field("color", &Stage::color);
    b.field("scaleMode", &Stage::scaleMode).field("align", &Stage::align).field("quality", &Stage::quality);
    b.property("focus", &Stage::get_focus, &Stage::set_focus);
}

}  // namespace display
