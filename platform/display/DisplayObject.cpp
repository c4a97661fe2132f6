// Sections: Transform; placement; appearance; tree; bounds; drawing; events; registration.
#include "platform/display/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/gfx/BitmapData.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace display {

// ---- Transform

Transform::Transform(DisplayObject* owner) : owner_(static_cast<rt::Object*>(owner)) {}

// Can be null, so each accessor tests it: getters then return a default-made object and setters do
// nothing. The downcast relies on the constructor accepting only a DisplayObject.
DisplayObject* Transform::owner() const {
    return static_cast<DisplayObject*>(owner_.get());
}

// Returns a new matrix each time, so editing the result changes nothing on the object until it is
// passed back through set_matrix().
rt::Ref<gfx::Matrix> Transform::get_matrix() const {
    auto m = rt::make<gfx::Matrix>();
    if (auto* o = owner()) m->copyFrom(o->localMatrix());
    return m;
}

void Transform::set_matrix(const rt::Ref<gfx::Matrix>& m) {
    if (auto* o = owner(); o && m) o->setLocalMatrix(*m);
}

rt::Ref<gfx::ColorTransform> Transform::get_colorTransform() const {
    auto ct = rt::make<gfx::ColorTransform>();
    if (auto* o = owner()) *ct = o->colorTransform();
    return ct;
}

void Transform::set_colorTransform(const rt::Ref<gfx::ColorTransform>& ct) {
    if (auto* o = owner(); o && ct) o->setColorTransform(*ct);
}

rt::Ref<gfx::Matrix> Transform::get_concatenatedMatrix() const {
    auto m = rt::make<gfx::Matrix>();
    if (auto* o = owner()) m->copyFrom(o->concatenatedMatrix());
    return m;
}

// ---- placement

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

// Writes the translation straight into the cached matrix, with no rebuild needed: a clean matrix
// stays correct, and a dirty one is rebuilt from x_ anyway. NaN is stored as 0 so that it cannot
// spread through the matrices of children.
void DisplayObject::set_x(double v) {
    if (std::isnan(v)) v = 0;
    x_ = v;
    matrix_.tx = v;
}
void DisplayObject::set_y(double v) {
    if (std::isnan(v)) v = 0;
    y_ = v;
    matrix_.ty = v;
}
// Scale and rotation share the same four matrix terms, so these setters leave the recomputing to
// localMatrix() rather than patching terms in place.
void DisplayObject::set_scaleX(double v) {
    scaleX_ = v;
    invalidate();
}
void DisplayObject::set_scaleY(double v) {
    scaleY_ = v;
    invalidate();
}
void DisplayObject::set_rotation(double v) {
    // Kept in -180..180 as the display list reports it.
    v = std::fmod(v, 360.0);
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 270 becomes -90, -190 becomes 170, and 540 becomes 180.
    if (v > 180)
        v -= 360;
    else if (v < -180)
        v += 360;
    rotation_ = v;
    invalidate();
}

// Rebuilds the matrix on demand, so several setters in a row cost one rebuild. The result refers
// to the object's own matrix and changes with later setters; copy it before concatenating onto it.
const gfx::Matrix& DisplayObject::localMatrix() const {
    if (matrixDirty_) {
        double r = rotation_ * std::numbers::pi / 180.0;
        double cs = rotation_ == 0 ? 1 : std::cos(r), sn = rotation_ == 0 ? 0 : std::sin(r);
        // The cosine of a rounded pi/2 is a tiny non-zero number. Forcing exact zeros keeps
        // quarter and half turns axis-aligned: scale 2 at 90 degrees gives a = 0, b = 2, c = -2, d
        // = 0.
        if (rotation_ == 90 || rotation_ == -90) cs = 0;
        if (rotation_ == 180 || rotation_ == -180) sn = 0;
        matrix_.setTo(cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, x_, y_);
        matrixDirty_ = false;
    }
    return matrix_;
}

// Stores the matrix as given and derives the separate properties from it. Skew survives only in
// the stored matrix: a later rebuild knows just position, scale and rotation.
void DisplayObject::setLocalMatrix(const gfx::Matrix& m) {
    matrix_.copyFrom(m);
    matrixDirty_ = false;
    x_ = m.tx;
    y_ = m.ty;
    // The scales are the lengths of the transformed x and y axes. A matrix with a = -1 and d = 1
    // reads back as scaleX 1, scaleY -1 and rotation 180, which rebuilds the same matrix.
    scaleX_ = std::sqrt(m.a * m.a + m.b * m.b);
    scaleY_ = std::sqrt(m.c * m.c + m.d * m.d);
    if (m.a * m.d - m.b * m.c < 0) scaleY_ = -scaleY_;  // a mirrored matrix flips y
    // An x axis of zero length has no direction, so the rotation is reported as 0.
    rotation_ = (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
}

// Measured in the parent's space, so the object's own scale and rotation count. The starting width
// of -1 means "nothing found yet", and an object without extent reports 0.
double DisplayObject::get_width() {
    gfx::Rectangle out(0, 0, -1, -1);
    boundsThrough(out, localMatrix());
    return out.width >= 0 ? out.width : 0;
}
double DisplayObject::get_height() {
    gfx::Rectangle out(0, 0, -1, -1);
    boundsThrough(out, localMatrix());
    return out.height >= 0 ? out.height : 0;
}
// Measures the content through an identity matrix, that is, before its own scale, then sets the
// scale that reaches v: content 50 wide asked to be 100 gets scaleX 2. With no extent the scale
// stays as it was, which avoids dividing by zero.
void DisplayObject::set_width(double v) {
    gfx::Rectangle out(0, 0, -1, -1);
    boundsThrough(out, gfx::Matrix());
    if (out.width > 0) set_scaleX(v / out.width);
}
void DisplayObject::set_height(double v) {
    gfx::Rectangle out(0, 0, -1, -1);
    boundsThrough(out, gfx::Matrix());
    if (out.height > 0) set_scaleY(v / out.height);
}

// ---- appearance

void DisplayObject::set_alpha(double v) {
    // NaN needs its own test because std::clamp would let it through.
    alpha_ = std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
}

// Returns a copy, or null when there is no scroll rectangle; a changed copy takes effect only
// through set_scrollRect().
rt::Ref<gfx::Rectangle> DisplayObject::get_scrollRect() const {
    if (!hasScrollRect_) return nullptr;
    return rt::make<gfx::Rectangle>(scrollRect_);
}

void DisplayObject::set_scrollRect(const rt::Ref<gfx::Rectangle>& r) {
    hasScrollRect_ = bool(r);
    if (r) scrollRect_ = *r;
}

// Returns clones, so editing one does not alter the object until the list is set again. A cloned
// ShaderFilter still shares its shader with the original.
std::vector<rt::Ref<BitmapFilter>> DisplayObject::get_filters() const {
    std::vector<rt::Ref<BitmapFilter>> out;
    for (auto& f : filters_) out.push_back(f ? f->clone() : nullptr);
    return out;
}

// Drops null entries and keeps references to the filters passed in, not clones, so the caller's
// later changes to those filters do reach this object.
void DisplayObject::set_filters(std::vector<rt::Ref<BitmapFilter>> filters) {
    filters_.clear();
    for (auto& f : filters)
        if (f) filters_.push_back(f);
}

rt::Ref<Transform> DisplayObject::get_transform() {
    // Created on first use and then kept, so repeated calls return the same Transform.
    if (!transform_) transform_ = rt::make<Transform>(this);
    return transform_;
}

// ---- tree

DisplayObjectContainer* DisplayObject::get_parent() const {
    return static_cast<DisplayObjectContainer*>(parent_.get());
}

// Sets only the link upwards; the parent's child list and this object's stage are not touched
// here.
void DisplayObject::setParent(DisplayObjectContainer* p) {
    parent_.reset(p);
}

Stage* DisplayObject::get_stage() const {
    return stage_;
}

void DisplayObject::onStageChanged(Stage* stage) {
    // A repeated call with the same stage sends no event.
    if (stage_ == stage) return;
    Stage* old = stage_;
    // Stored before dispatching, so listeners already see the new stage, or null on removal. A
    // direct move from one stage to another sends only the added event.
    stage_ = stage;
    if (stage) {
        app::Event e(app::Event::ADDED_TO_STAGE);
        dispatchEvent(e);
    } else if (old) {
        app::Event e(app::Event::REMOVED_FROM_STAGE);
        dispatchEvent(e);
    }
}

namespace {
// A few at most: the running game's and its cameras'; the dead ones go as others are kept.
std::vector<rt::WeakRef<rt::Object>> keptDisplays;
}  // namespace

// Records the object through a weak reference, so being listed does not keep it alive. Dead
// entries are removed first, an object already listed is not added twice, and null just triggers
// the clean-up.
void DisplayObject::keepInTree(DisplayObject* object) {
    std::erase_if(keptDisplays, [](const rt::WeakRef<rt::Object>& k) { return !k.get(); });
    for (const auto& k : keptDisplays)
        if (k.get() == object) return;
    if (object) keptDisplays.emplace_back(object);
}

// True when the object is a kept display or an ancestor of one, found by walking up from each kept
// display.
bool DisplayObject::holdsKept(const DisplayObject* object) {
    if (!object) return false;
    for (const auto& kept : keptDisplays)
        for (const DisplayObject* o = static_cast<const DisplayObject*>(kept.get()); o; o = o->get_parent())
            if (o == object) return true;
    return false;
}

// The topmost ancestor, which is the object itself when it has no parent; it need not be a stage.
DisplayObject* DisplayObject::get_root() const {
    const DisplayObject* o = this;
    while (o->get_parent()) o = o->get_parent();
    return const_cast<DisplayObject*>(o);
}

// Maps this object's space to that of the tree's root, applying its own matrix first and then each
// ancestor's.
gfx::Matrix DisplayObject::concatenatedMatrix() const {
    gfx::Matrix m;
    m.copyFrom(localMatrix());
    for (const DisplayObject* p = get_parent(); p; p = p->get_parent()) {
        // A scroll offset moves the parent's children before the parent's own placement applies.
        // An object at x 30, in a parent at x 100 scrolled by 10, ends at 30 - 10 + 100 = 120.
        if (p->hasScrollRect_) m.translate(-p->scrollRect_.x, -p->scrollRect_.y);
        m.concat(p->localMatrix());
    }
    return m;
}

// ---- mouse

rt::Ref<gfx::Point> DisplayObject::globalToLocal(const gfx::Point& p) const {
    // Inverting the path to the root turns global coordinates into local ones; localToGlobal()
    // uses the same matrix without the inversion.
    gfx::Matrix m = concatenatedMatrix();
    m.invert();
    return rt::make<gfx::Point>(m.transformX(p.x, p.y), m.transformY(p.x, p.y));
}

rt::Ref<gfx::Point> DisplayObject::localToGlobal(const gfx::Point& p) const {
    gfx::Matrix m = concatenatedMatrix();
    return rt::make<gfx::Point>(m.transformX(p.x, p.y), m.transformY(p.x, p.y));
}

// The stage's last pointer position in this object's space; (0, 0) off the stage.
static void pointerIn(const DisplayObject& o, double& x, double& y) {
    // Set first, so that the early return below still leaves defined values.
    x = y = 0;
    const Stage* s = o.get_stage();
    if (!s) return;
    gfx::Matrix m = o.concatenatedMatrix();
    m.invert();
    x = m.transformX(s->pointerX(), s->pointerY());
    y = m.transformY(s->pointerX(), s->pointerY());
}

double DisplayObject::get_mouseX() const {
    double x, y;
    pointerIn(*this, x, y);
    return x;
}

double DisplayObject::get_mouseY() const {
    double x, y;
    pointerIn(*this, x, y);
    return y;
}

// Tests the bounding box in global coordinates; the third argument is ignored. The left and top
// edges count as inside and the right and bottom ones do not, so a box from 0 to 10 contains 0 but
// not 10.
bool DisplayObject::hitTestPoint(double x, double y, bool) const {
    gfx::Rectangle out(0, 0, -1, -1);
    boundsThrough(out, concatenatedMatrix());
    return out.width >= 0 && x >= out.x && x < out.right() && y >= out.y && y < out.bottom();
}

// ---- bounds

static void grow(gfx::Rectangle& out, const gfx::Rectangle& r) {
    // A negative width marks an empty accumulator. The first rectangle replaces it, because
    // merging would pull the placeholder's origin at (0, 0) into the bounds.
    if (out.width < 0) {
        out = r;
        return;
    }
    double l = std::min(out.x, r.x), t = std::min(out.y, r.y);
    double rr = std::max(out.right(), r.right()), b = std::max(out.bottom(), r.bottom());
    out.setTo(l, t, rr - l, b - t);
}

// Adds the axis-aligned box around the four transformed corners, since a rotated rectangle can
// have its extremes at any of them. A 20 by 10 rectangle turned by 90 degrees adds a box 10 wide
// and 20 high.
void growByRect(gfx::Rectangle& out, const gfx::Rectangle& rect, const gfx::Matrix& m) {
    double px[4] = {rect.x, rect.right(), rect.right(), rect.x}, py[4] = {rect.y, rect.y, rect.bottom(), rect.bottom()};
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (int i = 0; i < 4; ++i) {
        double x = m.transformX(px[i], py[i]), y = m.transformY(px[i], py[i]);
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
    }
    grow(out, gfx::Rectangle(l, t, r - l, b - t));
}

// The matrix maps this object's own space to the wanted one, so the caller has already included
// this object's placement. Visibility is not checked, so hidden children count as well.
void DisplayObject::boundsThrough(gfx::Rectangle& out, const gfx::Matrix& m) const {
    if (hasScrollRect_) {
        // The scroll rectangle is the whole visible extent.
        growByRect(out, gfx::Rectangle(0, 0, scrollRect_.width, scrollRect_.height), m);
        return;
    }
    contentBounds(out, m);
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(this)) {
        for (auto& ch : c->children()) {
            // Works on a copy because concat() changes its object, and the child's cached local
            // matrix must stay intact. The child's placement applies first, then everything above
            // it.
            gfx::Matrix cm;
            cm.copyFrom(ch->localMatrix());
            cm.concat(m);
            ch->boundsThrough(out, cm);
        }
    }
}

// Gives the bounds in the target's space by going up to the root and back down through the
// target's inverse. A null target leaves them in the root's space.
gfx::Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    gfx::Matrix m = concatenatedMatrix();
    if (targetSpace) {
        gfx::Matrix inv = targetSpace->concatenatedMatrix();
        inv.invert();
        m.concat(inv);
    }
    gfx::Rectangle out(0, 0, -1, -1);
    boundsThrough(out, m);
    // An object without extent yields a zero-sized rectangle at its origin in the target space.
    if (out.width < 0) return gfx::Rectangle(m.tx, m.ty, 0, 0);
    return out;
}

// ---- drawing

void DisplayObject::drawInto(gfx::BitmapData& target, const gfx::DrawContext& ctx) {
    // The object's own placement is not applied (BitmapData::draw semantics); children's are.
    struct Walker {
        // On entry the context already holds this object's placement, colour and blend, prepared
        // by its parent's pass. For the object that drawing starts from, the caller's context is
        // used unchanged, so its own alpha, colour transform and blend mode do not apply.
        static void walk(DisplayObject& o, gfx::BitmapData& target, const gfx::DrawContext& ctx) {
            if (!o.visible_) return;
            gfx::DrawContext c = ctx;
            if (o.hasScrollRect_) {
                const auto& sr = o.scrollRect_;
                // Clip to the scroll rectangle's box on the target (rotated clips use their box).
                double xs[4], ys[4];
                // The corners start at (0, 0) rather than at the scroll position, because the
                // visible window is shown at the object's origin.
                double px[4] = {0, sr.width, sr.width, 0}, py[4] = {0, 0, sr.height, sr.height};
                for (int i = 0; i < 4; ++i) {
                    xs[i] = ctx.matrix.transformX(px[i], py[i]);
                    ys[i] = ctx.matrix.transformY(px[i], py[i]);
                }
                // Limits the value to what an int can hold before rounding; extreme scales could
                // otherwise overflow it.
                auto pix = [](double v) { return rt::roundToInt(std::clamp(v, -1e8, 1e8)); };
                // Intersects with the inherited clip, so a nested scroll rectangle can narrow the
                // drawing area but never widen it.
                c.clip.x0 = std::max(c.clip.x0, pix(*std::min_element(xs, xs + 4)));
                c.clip.y0 = std::max(c.clip.y0, pix(*std::min_element(ys, ys + 4)));
                c.clip.x1 = std::min(c.clip.x1, pix(*std::max_element(xs, xs + 4)));
                c.clip.y1 = std::min(c.clip.y1, pix(*std::max_element(ys, ys + 4)));
                if (c.clip.empty()) return;
                // The shift comes before the placement, so the content at the scroll position
                // lands on the object's origin: with sr.x at 10, a pixel at x 10 is drawn where x
                // 0 would have been.
                gfx::Matrix shift(1, 0, 0, 1, -sr.x, -sr.y);
                shift.concat(ctx.matrix);
                c.matrix.copyFrom(shift);
            }
            // Own content goes first, so children, taken in list order, are painted over it.
            o.drawContent(target, c);
            if (auto* cont = dynamic_cast<DisplayObjectContainer*>(&o)) {
                // Copy: a child's drawing may change the list.
                auto kids = cont->children();
                for (auto& ch : kids) {
                    if (!ch->visible_) continue;
                    gfx::DrawContext cc = c;
                    cc.matrix.copyFrom(ch->localMatrix());
                    cc.matrix.concat(c.matrix);
                    // The child's colour transform (with its alpha) applies first, then the parent's.
                    gfx::ColorTransform own = ch->colorTransform_;
                    // Folds alpha into a copy, leaving the child's stored transform unchanged: a
                    // multiplier of 0.5 with alpha 0.5 draws at 0.25.
                    own.alphaMultiplier *= ch->alpha_;
                    cc.colorTransform.concat(own);
                    // A child in NORMAL mode inherits the blend mode in force above it.
                    if (ch->blendMode_ != gfx::BlendMode::NORMAL) cc.blend = ch->blendMode_;
                    walk(*ch, target, cc);
                }
            }
        }
    };
    Walker::walk(*this, target, ctx);
}

// ---- events

bool DisplayObject::dispatchEvent(app::Event& event) {
    // The route is fixed before any listener runs, so a listener that moves or removes objects
    // does not change who receives the event. The references also keep the ancestors alive until
    // dispatch ends.
    std::vector<rt::Ref<DisplayObject>> chain;  // ancestors, nearest first
    // An ancestor being destroyed (no references left) ends the chain.
    for (DisplayObject* p = get_parent(); p && p->refCount() > 0; p = p->get_parent()) chain.emplace_back(p);
    // Listeners may drop the last other reference to this object; keep it alive (when it is held at all).
    rt::Ref<DisplayObject> self(refCount() > 0 ? this : nullptr);
    event.setTarget(this);
    event.eventPhase = app::EventPhase::Capturing;
    // Walks the chain backwards, from the root down. For a button in a panel on a stage the order
    // is stage, panel, then button, and for bubbling events panel and stage again.
    for (auto it = chain.rbegin(); it != chain.rend() && !event.isPropagationStopped(); ++it)
        (*it)->invokeListeners(event, true);
    if (!event.isPropagationStopped()) {
        event.eventPhase = app::EventPhase::AtTarget;
        invokeListeners(event, false);
    }
    if (event.bubbles) {
        event.eventPhase = app::EventPhase::Bubbling;
        for (auto& p : chain) {
            // Checked between objects, so a stop at one ancestor keeps the event from those
            // further up.
            if (event.isPropagationStopped()) break;
            p->invokeListeners(event, false);
        }
    }
    // Reports only whether the default was prevented; stopping propagation alone still returns
    // true.
    return !event.isDefaultPrevented();
}

// ---- registration

RT_REGISTER_CLASS(Transform, "openfl.geom.Transform", rt::Object) {
    b.property("matrix", &Transform::get_matrix, &Transform::set_matrix);
    b.property("colorTransform", &Transform::get_colorTransform, &Transform::set_colorTransform);
    // Has no setter, because it is derived from the whole chain of parents.
    b.property("concatenatedMatrix", &Transform::get_concatenatedMatrix);
}

RT_REGISTER_CLASS(BitmapFilter, "openfl.filters.BitmapFilter", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new BitmapFilter()); });
    b.method("clone", &BitmapFilter::clone);
}

RT_REGISTER_CLASS(ShaderFilter, "openfl.filters.ShaderFilter", BitmapFilter) {
    b.constructor<rt::Ref<gfx::Shader>>({rt::Value()});
    b.field("shader", &ShaderFilter::shader);
    b.field("leftExtension", &ShaderFilter::leftExtension).field("rightExtension", &ShaderFilter::rightExtension);
    b.field("topExtension", &ShaderFilter::topExtension).field("bottomExtension", &ShaderFilter::bottomExtension);
}

RT_REGISTER_CLASS(DisplayObject, "openfl.display.DisplayObject", app::EventDispatcher) {
    b.field("name", &DisplayObject::name);
    // A script's events travel the display list as the engine's do, but the window's frame and
    // focus are the stage's to send: a script's "enterFrame" would run the game's frame inside the
    // script, its "deactivate" would pause the game for good (no real change of focus follows it).
    b.rawMethod("dispatchEvent", [](DisplayObject& self, rt::Args a) -> rt::Value {
        // A missing argument, null or an object that is not an Event all end in the same
        // null-reference error.
        app::Event* e = a.size() > 0 ? dynamic_cast<app::Event*>(a[0].object()) : nullptr;
        if (!e) rt::throwError(rt::kNullObjectReference);
        for (const char* own :
             {app::Event::ENTER_FRAME, app::Event::EXIT_FRAME, app::Event::ACTIVATE, app::Event::DEACTIVATE})
            if (e->type == own)
                rt::throwError("Cannot dispatch " + e->type +
                               " on the display list: the stage sends it for the window (the game's frame and focus)");
        // Holds the event for the whole dispatch, in case a listener drops the script's last
        // reference to it.
        rt::Ref<app::Event> hold(e);
        return rt::Value(self.dispatchEvent(*e));
    });
    b.property("x", &DisplayObject::get_x, &DisplayObject::set_x);
    b.property("y", &DisplayObject::get_y, &DisplayObject::set_y);
    b.property("scaleX", &DisplayObject::get_scaleX, &DisplayObject::set_scaleX);
    b.property("scaleY", &DisplayObject::get_scaleY, &DisplayObject::set_scaleY);
    b.property("rotation", &DisplayObject::get_rotation, &DisplayObject::set_rotation);
    b.property("width", &DisplayObject::get_width, &DisplayObject::set_width);
    b.property("height", &DisplayObject::get_height, &DisplayObject::set_height);
    b.property("alpha", &DisplayObject::get_alpha, &DisplayObject::set_alpha);
    b.property("visible", &DisplayObject::get_visible, &DisplayObject::set_visible);
    // Accepts null, a mode name or an enum value; null and unknown names both mean NORMAL.
    b.rawField(
        "blendMode", [](DisplayObject& o) { return rt::toValue(o.get_blendMode()); },
        [](DisplayObject& o, const rt::Value& v) {
            if (v.isNull())
                o.set_blendMode(gfx::BlendMode::NORMAL);
            else if (v.isString())
                o.set_blendMode(gfx::blendModeFromString(v.asString()).value_or(gfx::BlendMode::NORMAL));
            else
                o.set_blendMode(rt::fromValue<gfx::BlendMode>(v));
        });
    b.property("scrollRect", &DisplayObject::get_scrollRect, &DisplayObject::set_scrollRect);
    b.property("filters", &DisplayObject::get_filters, &DisplayObject::set_filters);
    b.property("transform", &DisplayObject::get_transform);
    b.rawField("parent", [](DisplayObject& o) { return rt::Value(static_cast<rt::Object*>(o.get_parent())); });
    b.rawField("stage", [](DisplayObject& o) { return rt::Value(static_cast<rt::Object*>(o.get_stage())); });
    b.property("mouseX", &DisplayObject::get_mouseX).property("mouseY", &DisplayObject::get_mouseY);
    // The default lets scripts leave out the third argument.
    b.method("hitTestPoint", &DisplayObject::hitTestPoint, {false});
    // A missing argument or one that is not a Point returns null instead of raising an error.
    b.rawMethod("globalToLocal", [](DisplayObject& o, rt::Args a) {
        auto* p = a.size() > 0 ? dynamic_cast<gfx::Point*>(a[0].object()) : nullptr;
        return p ? rt::Value(o.globalToLocal(*p)) : rt::Value();
    });
    b.rawMethod("localToGlobal", [](DisplayObject& o, rt::Args a) {
        auto* p = a.size() > 0 ? dynamic_cast<gfx::Point*>(a[0].object()) : nullptr;
        return p ? rt::Value(o.localToGlobal(*p)) : rt::Value();
    });
    // Anything other than a display object counts as no target, so the bounds come back in the
    // root's space.
    b.rawMethod("getBounds", [](DisplayObject& o, rt::Args a) {
        auto* space = a.size() > 0 ? dynamic_cast<DisplayObject*>(a[0].object()) : nullptr;
        return rt::Value(rt::make<gfx::Rectangle>(o.getBounds(space)));
    });
    // These accessors can also be called by name as methods, alongside the properties above.
    b.method("get_blendMode", &DisplayObject::get_blendMode);
    b.method("set_blendMode", &DisplayObject::set_blendMode);
    b.method("get_parent", &DisplayObject::get_parent);
    b.method("get_stage", &DisplayObject::get_stage);
    b.method("get_root", &DisplayObject::get_root);
}

}  // namespace display
