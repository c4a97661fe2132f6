// PxObject: motion, screen position, overlap tests and collision separation.
#include "px/PxObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "px/PxCamera.h"
#include "px/PxCameraBase.h"
#include "px/PxG.h"
#include "px/group/PxGroup.h"
#include "px/math/PxVelocity.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

namespace px {

// initVars copies this into pixelPerfectPosition, so changing it later leaves existing objects as
// they are unless their initVars runs again.
bool PxObject::defaultPixelPerfectPosition = false;
// Slack added to the summed displacements of the two objects when computeOverlapX and
// computeOverlapY limit how deep an overlap may be. It is writable from scripts and shared by
// every pair, so raising it lets deeper overlaps be pushed apart.
double PxObject::SEPARATE_BIAS = 4;

namespace {

// Rounds down to a whole number as the 32-bit integers of the screen positions do.
double floorInt(double v) {
    // The floor comes before the integer conversion so that negative positions also go down: -0.5
    // becomes -1, not 0.
    return double(rt::toInt(std::floor(v)));
}

// The fallback can itself be null, so callers test the result before they read scroll or call
// methods on it.
PxCameraBase* cameraOr(PxCameraBase* camera) {
    return camera ? camera : PxG::camera.get();
}

}  // namespace

// One rect made on first use and then reused by the overlap computations of both axes. Its
// contents last only until the next computation, so don't keep the reference for later. The second
// object's box needs its own rect because both are compared at once.
PxRect& PxObject::_firstSeparatePxRect() {
    static rt::Ref<PxRect> r = PxRect::get();
    return *r;
}
PxRect& PxObject::_secondSeparatePxRect() {
    static rt::Ref<PxRect> r = PxRect::get();
    return *r;
}

PxObject::PxObject(double x0, double y0, double w0, double h0) {
    for (rt::Object* helper :
         std::initializer_list<rt::Object*>{&_inScrollFactor, &_inVelocity, &_inAcceleration, &_inDrag, &_inMaxVelocity,
                                            &_inLast, &_inPoint, &_inRect})
        helper->embedIn(*this);
    // These two scratch helpers are bound here and not in initVars, so running initVars again
    // leaves them alone.
    _point.bindEmbedded(&_inPoint);
    _rect.bindEmbedded(&_inRect);
    // The setters and initVars run through their virtual slots from here on; an override in a
    // subclass still sees its own fields unset, since its constructor has not run yet.
    set_x(x0);
    set_y(y0);
    set_width(w0);
    set_height(h0);
    // Runs after the position is set because it copies x and y into last. The other way round,
    // last would hold the position from before the setters, and the first collision test would
    // take the start position for movement. It also means last and velocity are not bound yet
    // while the setters above run.
    initVars();
}

// Puts the object in its starting condition. Scripts can call it by name too: a second call binds
// the helpers again, makes last equal to the current position and clears the motion values.
void PxObject::initVars() {
    pxType = PxType::OBJECT;
    last.bindEmbedded(&_inLast);
    last->set(x, y);
    scrollFactor.bindEmbedded(&_inScrollFactor);
    scrollFactor->set(1, 1);
    pixelPerfectPosition = defaultPixelPerfectPosition;
    initMotionVars();
}

// Gives the motion values their defaults: no speed, no acceleration, no drag, and a limit of 10000
// on each axis that updateMotion hands to computeVelocity.
void PxObject::initMotionVars() {
    velocity.bindEmbedded(&_inVelocity);
    velocity->set(0, 0);
    acceleration.bindEmbedded(&_inAcceleration);
    acceleration->set(0, 0);
    drag.bindEmbedded(&_inDrag);
    drag->set(0, 0);
    maxVelocity.bindEmbedded(&_inMaxVelocity);
    maxVelocity->set(10000, 10000);
}

std::string PxObject::toString() {
    return PxStringUtil::getDebugString(
        {LabelValuePair::weak("x", rt::Value(x)), LabelValuePair::weak("y", rt::Value(y)),
         LabelValuePair::weak("w", rt::Value(get_width())), LabelValuePair::weak("h", rt::Value(get_height())),
         LabelValuePair::weak("visible", rt::Value(visible)), LabelValuePair::weak("velocity", rt::Value(velocity))});
}

// Gives the helper points and the rect back and leaves the members null. Those nulls are how the
// other methods recognise a destroyed object: update tests last and velocity, separateX and
// separateY test last, isOnScreen tests _point.
void PxObject::destroy() {
    PxBasic::destroy();
    // The list holds the addresses of the members, so the assignment in the loop clears the
    // members themselves. A member that is already null is skipped, so a second pass puts nothing
    // back twice.
    for (auto* p : {&velocity, &acceleration, &drag, &maxVelocity, &scrollFactor, &last, &_point}) {
        if (*p) (*p)->put();
        *p = nullptr;
    }
    if (_rect) _rect->put();
    _rect = nullptr;
}

// One step of the object. The order matters: last must take the old position before the path or
// the motion changes it, because x - last->x is what the separation code reads as this step's
// movement.
void PxObject::update(double elapsed) {
    // A destroyed object has given its points back; it no longer moves.
    if (last) {
        last->set_x(x);
        last->set_y(y);
    }
    if (path) {
        // The local reference keeps the path alive through its own update, even if that update
        // replaces or clears the object's path. It runs before updateMotion, so a velocity it
        // writes counts in this same step.
        if (rt::Ref<PxPathBase> p = path; p->active) p->update(elapsed);
    }
    if (moves && velocity) updateMotion(elapsed);
    // Collision tests made after this update OR their sides into the emptied touching, while
    // wasTouching keeps those of the step before. Comparing the two tells a new contact from a
    // lasting one.
    wasTouching = touching;
    touching = PxSide::NONE;
}

namespace {

// Motion from the huge numbers a script may write stays in the number range: a sum past it is cut
// to the largest number, and one without a value (infinity minus infinity) is 0.
double bounded(double v) {
    constexpr double kMax = std::numeric_limits<double>::max();
    // NaN needs its own test: comparisons with it are false, so clamp would hand it through
    // unchanged.
    return std::isnan(v) ? 0 : std::clamp(v, -kMax, kMax);
}

}  // namespace

// Advances angle, x and y by one step. Half of the velocity change is added before the move and
// half after it, which keeps the path much less dependent on the step length than adding it all at
// once.
void PxObject::updateMotion(double elapsed) {
    double delta = bounded(
        0.5 * (PxVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed) -
               angularVelocity));
    angularVelocity = bounded(angularVelocity + delta);
    set_angle(bounded(angle + angularVelocity * elapsed));
    angularVelocity = bounded(angularVelocity + delta);

    // Each axis: the velocity ends at what computeVelocity gives, the move uses the mean of the old
    // and the new velocity.
    // The angle's setter may have destroyed the object (a script's override): nothing left to move.
    if (!velocity || !acceleration || !drag || !maxVelocity) return;
    // A reference to the object's own point, so the half steps below are written straight into
    // velocity.
    PxPoint& v = *velocity;
    delta = bounded(0.5 * (PxVelocity::computeVelocity(v.x, acceleration->x, drag->x, maxVelocity->x, elapsed) - v.x));
    v.set_x(bounded(v.x + delta));
    // Must be taken between the two half changes. If computeVelocity turns 0 into 10 with elapsed
    // 0.1, delta is 5, v.x is 5 here, the move is 0.5, and v.x then ends at 10.
    double move = v.x * elapsed;
    v.set_x(bounded(v.x + delta));
    // The position is written after the velocity has its final value, so a setter override that
    // reads velocity.x sees the result of this step.
    set_x(bounded(x + move));

    delta = bounded(0.5 * (PxVelocity::computeVelocity(v.y, acceleration->y, drag->y, maxVelocity->y, elapsed) - v.y));
    v.set_y(bounded(v.y + delta));
    move = v.y * elapsed;
    v.set_y(bounded(v.y + delta));
    set_y(bounded(y + move));
}

// ---- positions --------------------------------------------------------------------------------

rt::Ref<PxPoint> PxObject::getScreenPosition(rt::Ref<PxPoint> result, PxCameraBase* camera) {
    // A null result gets a new point, which the caller can give back with put() as overlaps does;
    // a point passed in is overwritten and returned.
    if (!result) result = PxPoint::get();
    camera = cameraOr(camera);
    double px = x, py = y;
    // Only the object's own position is rounded, before the scroll comes off. A fractional scroll
    // therefore still shows: x 10.7 with scroll 2.5 and factor 1 gives 10 - 2.5 = 7.5.
    if (pixelPerfectPosition) {
        px = floorInt(px);
        py = floorInt(py);
    }
    // Without a camera there is no scroll to take off.
    if (camera && scrollFactor) {
        // The scroll factor scales how far the camera shifts the object: x 100, scroll 30 and
        // factor 0.5 give 85, and factor 0 leaves it at 100.
        px -= camera->get_scrollX() * scrollFactor->x;
        py -= camera->get_scrollY() * scrollFactor->y;
    }
    // Plain point writes of the result: a callback point passed in sees its coordinate callbacks,
    // never its xy one.
    result->setXY(px, py);
    return result;
}

rt::Ref<PxPoint> PxObject::getPosition(rt::Ref<PxPoint> result) {
    if (!result) result = PxPoint::get();
    result->set(x, y);
    return result;
}

// The centre of the unrotated hitbox; angle plays no part. An object at x 10 with width 16 has its
// midpoint at x 18.
rt::Ref<PxPoint> PxObject::getMidpoint(rt::Ref<PxPoint> result) {
    if (!result) result = PxPoint::get();
    result->set(x + get_width() * 0.5, y + get_height() * 0.5);
    return result;
}

// The hitbox in world coordinates, without angle or scroll. getRotatedBounds starts from this one.
rt::Ref<PxRect> PxObject::getHitbox(rt::Ref<PxRect> result) {
    if (!result) result = PxRect::get();
    result->set(x, y, get_width(), get_height());
    return result;
}

rt::Ref<PxRect> PxObject::getRotatedBounds(rt::Ref<PxRect> result) {
    result = getHitbox(result);
    // The same rect is source and target, so the hitbox values just written are replaced by the
    // rotated bounds.
    return result->getRotatedBounds(angle, nullptr, result);
}

// Tests the hitbox at its screen position and ignores angle. It overwrites _point, as
// getBoundingBox and the screen-space overlap tests do, so no value in _point survives a call to
// one of them.
bool PxObject::isOnScreen(PxCameraBase* camera) {
    camera = cameraOr(camera);
    if (!camera || !_point) return false;
    getScreenPosition(_point, camera);
    return camera->containsPoint(_point->x, _point->y, get_width(), get_height());
}

// Returns the object's own scratch rect, not a new one. The next call overwrites it, so copy the
// values to keep them and don't put() it. A null camera or a destroyed object throws.
rt::Ref<PxRect> PxObject::getBoundingBox(PxCamera* camera) {
    if (!camera || !_rect) rt::throwError(rt::kNullObjectReference);
    getScreenPosition(_point, camera);
    _rect->set(_point->x, _point->y, get_width(), get_height());
    camera->transformRect(_rect);
    if (isPixelPerfectRender(camera)) {
        // Position and size are floored separately, so the right edge can move in by more than a
        // pixel: x 3.7 with width 10.9 ends at 14.6 before and at 13 after.
        _rect->set(floorInt(_rect->x), floorInt(_rect->y), floorInt(_rect->width), floorInt(_rect->height));
    }
    return _rect;
}

// The object's own setting wins when it has one, even a false against a camera that says true.
// Without one the camera decides, and with no camera the answer is false.
bool PxObject::isPixelPerfectRender(PxCameraBase* camera) {
    if (pixelPerfectRender) return *pixelPerfectRender;
    camera = cameraOr(camera);
    return camera && camera->get_pixelPerfectRender();
}

// Puts the object at a new place as if it had been there before: no contacts, no velocity, alive
// again. Acceleration, drag and health are not written here.
void PxObject::reset(double nx, double ny) {
    touching = PxSide::NONE;
    wasTouching = PxSide::NONE;
    setPosition(nx, ny);
    // Makes this step's displacement zero. Without it a jump from 0 to 500 would count as 500 of
    // movement, and the swept box in computeOverlapX would hit whatever lies between. It reads x
    // and y back because a setter may have changed the requested values.
    if (last) last->set(x, y);
    if (velocity) velocity->set(0, 0);
    revive();
}

// Leaves last alone, so until the next update the jump counts as movement in collision tests. Use
// reset for a move that should not.
void PxObject::setPosition(double nx, double ny) {
    set_x(nx);
    set_y(ny);
}

void PxObject::setSize(double w, double h) {
    set_width(w);
    set_height(h);
}

// Bit 0x01 stands for x and 0x10 for y; 0x11 does both and other values do nothing. With
// PxG::width 640 and an object 40 wide, x becomes 300. The scroll is not taken into account.
// Returns the object for chaining.
PxObject* PxObject::screenCenter(int32_t axes) {
    if (axes == 0x01 || axes == 0x11) set_x((PxG::width - get_width()) / 2);
    if (axes == 0x10 || axes == 0x11) set_y((PxG::height - get_height()) / 2);
    return this;
}

// Reaching exactly 0 also kills: health 1 with damage 1 calls kill(). Negative damage raises
// health. Health is not stopped at 0, so further hits go lower and call kill() again.
void PxObject::hurt(double damage) {
    health -= damage;
    if (health <= 0) kill();
}

// Keeps both directions of the link in step: the path knows its object and the object holds the
// path. The old path is detached before the assignment, since that may drop the last reference to
// it. Null just detaches.
PxPathBase* PxObject::set_path(PxPathBase* p) {
    if (path.get() == p) return p;
    if (path) path->object = nullptr;
    if (p) p->object = this;
    path = p;
    return p;
}

// ---- overlap tests ----------------------------------------------------------------------------

bool PxObject::overlaps(PxBasic* objectOrGroup, bool inScreenSpace, PxCameraBase* camera) {
    // A group overlaps as soon as one member does; nested groups are resolved by the recursive
    // call.
    if (PxGroup* group = PxGroup::resolveGroup(objectOrGroup)) {
        // The mark stays in a local for the whole walk, so a nested call that reaches this group
        // again is turned away instead of recursing without end.
        PxGroup::WalkMark mark = group->markWalk(PxGroup::kOverlap);
        if (!mark.entered()) return false;  // a group a script wrote into its own list, met again
        return group->any([&](PxBasic* m) { return overlaps(m, inScreenSpace, camera); });
    }
    auto* other = dynamic_cast<PxObject*>(objectOrGroup);
    if (!other) return false;
    // A tile map has to test its tiles, not its outer box, so the question is turned round and
    // this object becomes the argument.
    if (other->pxType == PxType::TILEMAP) return other->overlaps(this, inScreenSpace, camera);
    double ox = other->x, oy = other->y, px = x, py = y;
    if (inScreenSpace) {
        camera = cameraOr(camera);
        // The other object gets a fresh point, since _point is needed for this one just below. Its
        // values are copied out before put() gives it back.
        auto p = other->getScreenPosition(nullptr, camera);
        ox = p->x;
        oy = p->y;
        p->put();
        if (_point) {
            getScreenPosition(_point, camera);
            px = _point->x;
            py = _point->y;
        }
    }
    // Strict comparisons: boxes that share just an edge do not overlap. With this object at x 0
    // and 10 wide, another at x 10 fails on 10 < 10.
    return ox + other->get_width() > px && ox < px + get_width() && oy + other->get_height() > py &&
           oy < py + get_height();
}

// Asks whether the object would overlap if it stood at the given place, without moving it, so no
// setter runs and last stays valid.
bool PxObject::overlapsAt(double atX, double atY, PxBasic* objectOrGroup, bool inScreenSpace, PxCameraBase* camera) {
    if (PxGroup* group = PxGroup::resolveGroup(objectOrGroup)) {
        PxGroup::WalkMark mark = group->markWalk(PxGroup::kOverlap);
        if (!mark.entered()) return false;
        return group->any([&](PxBasic* m) { return overlapsAt(atX, atY, m, inScreenSpace, camera); });
    }
    auto* other = dynamic_cast<PxObject*>(objectOrGroup);
    if (!other) return false;
    if (other->pxType == PxType::TILEMAP) {
        // Moving the map the opposite way gives the same relative position. If this object is at x
        // 10 and is asked about 15, a map at 0 is tested at -5.
        return other->overlapsAt(other->x - (atX - x), other->y - (atY - y), this, inScreenSpace, camera);
    }
    if (inScreenSpace) return overlaps(other, true, camera);
    return other->x + other->get_width() > atX && other->x < atX + get_width() &&
           other->y + other->get_height() > atY && other->y < atY + get_height();
}

bool PxObject::overlapsPoint(const rt::Ref<PxPoint>& point, bool inScreenSpace, PxCameraBase* camera) {
    if (!point) return false;
    // Copied before putWeak, which may give the point back; the point is not read after that.
    double px = point->x, py = point->y;
    point->putWeak();
    double left = x, top = y;
    if (inScreenSpace) {
        camera = cameraOr(camera);
        if (camera) {
            // The point loses the full scroll, while the object's side goes through
            // getScreenPosition and loses the scroll scaled by its own factor. This is what lets a
            // point be tested against an object that scrolls at another speed.
            px -= camera->get_scrollX();
            py -= camera->get_scrollY();
        }
        if (_point) {
            getScreenPosition(_point, camera);
            left = _point->x;
            top = _point->y;
        }
    }
    // Left and top edges belong to the object, right and bottom do not. A point at x 10 is thus in
    // a box from 10 to 20 but not in its neighbour from 0 to 10.
    return px >= left && px < left + get_width() && py >= top && py < top + get_height();
}

// Partly inside is enough. An object that merely touches the bounds from outside is not in them.
bool PxObject::inWorldBounds() {
    const PxRect& b = *PxG::worldBounds;
    double bx = b.x, by = b.y, bw = b.width, bh = b.height;
    return x + get_width() > bx && x < bx + bw && y + get_height() > by && y < by + bh;
}

// ---- separation -------------------------------------------------------------------------------

namespace {

// The tag is tested first, so ordinary objects skip the cast. An object with the tag but of
// another class gives null and is treated as a plain box.
PxTilemapCollider* asTilemap(PxObject* o) {
    return o->pxType == PxType::TILEMAP ? dynamic_cast<PxTilemapCollider*>(o) : nullptr;
}

// The tile-map cases shared by the separation steps: the tile map runs `fn` per overlapping tile.
std::optional<bool> throughTilemap(PxObject* a, PxObject* b, bool (*fn)(PxObject*, PxObject*)) {
    // The last argument tells the map whether it was the second of the pair. With two maps the
    // first one runs the test. An empty result means neither is a map and the caller goes on with
    // the pair itself.
    if (auto* t = asTilemap(a)) return t->overlapsWithCallback(b, fn, false);
    if (auto* t = asTilemap(b)) return t->overlapsWithCallback(a, fn, true);
    return std::nullopt;
}

}  // namespace

// Both axes are worked out before the results are joined; a direct || would skip y after a hit on
// x. The order counts too: computeOverlapY reads the x that separateX has corrected, so an object
// pushed out of a wall sideways is not stopped vertically by it as well.
bool PxObject::separate(PxObject* object1, PxObject* object2) {
    bool separatedX = separateX(object1, object2);
    bool separatedY = separateY(object1, object2);
    return separatedX || separatedY;
}

// Pushes the pair apart along x and gives both their new velocities. Returns whether anything was
// separated; null or destroyed objects and two immovable ones give false.
bool PxObject::separateX(PxObject* o1, PxObject* o2) {
    if (!o1 || !o2 || !o1->last || !o2->last) return false;
    if (o1->immovable && o2->immovable) return false;
    if (auto r = throughTilemap(o1, o2, &PxObject::separateX)) return *r;
    double overlap = computeOverlapX(o1, o2);
    if (overlap == 0) return false;
    // Displacements, velocities and masses are read before anything is written: the pushes below
    // change x, and both velocity formulas need the values from before the contact.
    double delta1 = o1->x - o1->last->x, delta2 = o2->x - o2->last->x;
    double v1 = o1->velocity->x, v2 = o2->velocity->x;
    double m1 = o1->mass, m2 = o2->mass, e1 = o1->elasticity, e2 = o2->elasticity;
    if (!o1->immovable && !o2->immovable) {
        // The overlap is signed, positive when o1 moved right relative to o2. Subtracting it from
        // o1 and adding it to o2 therefore parts them in either direction.
        double half = overlap * 0.5;
        o1->set_x(o1->x - half);
        o2->set_x(o2->x + half);
        // Momentum is shared out by mass and elasticity. With equal masses of 1, v1 10 and v2 0,
        // elasticity 0 gives both 5, while elasticity 1 on both swaps the speeds to 0 and 10.
        double momentum = m1 * v1 + m2 * v2;
        o1->velocity->set_x((momentum + e1 * m2 * (v2 - v1)) / (m1 + m2));
        o2->velocity->set_x((momentum + e2 * m1 * (v1 - v2)) / (m1 + m2));
    } else if (!o1->immovable) {
        // An immovable partner leaves the whole correction to the other object. Against one at
        // rest, v1 100 with elasticity 0.5 comes back as -50.
        o1->set_x(o1->x - overlap);
        o1->velocity->set_x(v2 - v1 * e1);
    } else {
        o2->set_x(o2->x + overlap);
        o2->velocity->set_x(v1 - v2 * e2);
    }
    // The dragged object takes over the other's movement along y in this step: if o2 moved 3 down,
    // o1 moves 3 down too. The displacement test lets one side at most be dragged.
    if (allowCollisionDrag(o1->collisionYDrag, o1, o2) && delta1 > delta2) {
        o1->set_y(o1->y + (o2->y - o2->last->y));
    } else if (allowCollisionDrag(o2->collisionYDrag, o2, o1) && delta2 > delta1) {
        o2->set_y(o2->y + (o1->y - o1->last->y));
    }
    return true;
}

// The same as separateX along the other axis, where a positive overlap means o1 came down onto o2
// from above. It expects the x axis to be settled already when both are wanted.
bool PxObject::separateY(PxObject* o1, PxObject* o2) {
    if (!o1 || !o2 || !o1->last || !o2->last) return false;
    if (o1->immovable && o2->immovable) return false;
    if (auto r = throughTilemap(o1, o2, &PxObject::separateY)) return *r;
    double overlap = computeOverlapY(o1, o2);
    if (overlap == 0) return false;
    double delta1 = o1->y - o1->last->y, delta2 = o2->y - o2->last->y;
    double v1 = o1->velocity->y, v2 = o2->velocity->y;
    double m1 = o1->mass, m2 = o2->mass, e1 = o1->elasticity, e2 = o2->elasticity;
    if (!o1->immovable && !o2->immovable) {
        double half = overlap * 0.5;
        o1->set_y(o1->y - half);
        o2->set_y(o2->y + half);
        double momentum = m1 * v1 + m2 * v2;
        o1->velocity->set_y((momentum + e1 * m2 * (v2 - v1)) / (m1 + m2));
        o2->velocity->set_y((momentum + e2 * m1 * (v1 - v2)) / (m1 + m2));
    } else if (!o1->immovable) {
        o1->set_y(o1->y - overlap);
        o1->velocity->set_y(v2 - v1 * e1);
    } else {
        o2->set_y(o2->y + overlap);
        o2->velocity->set_y(v1 - v2 * e2);
    }
    // This is what carries a rider on a moving platform: o1 coming down onto a platform that moved
    // 2 to the right is shifted 2 to the right as well, if its collisionXDrag allows it.
    if (allowCollisionDrag(o1->collisionXDrag, o1, o2) && delta1 > delta2) {
        o1->set_x(o1->x + (o2->x - o2->last->x));
    } else if (allowCollisionDrag(o2->collisionXDrag, o2, o1) && delta2 > delta1) {
        o2->set_x(o2->x + (o1->x - o1->last->x));
    }
    return true;
}

namespace {
bool boxesOverlap(const PxRect& a, const PxRect& b) {
    return a.x + a.width > b.x && a.x < b.x + b.width && a.y + a.height > b.y && a.y < b.y + b.height;
}
}  // namespace

// Returns how far the two must be parted along x, with sign, or 0 for no contact. It also sets the
// touching sides of both objects, so calling it is not a mere query.
double PxObject::computeOverlapX(PxObject* o1, PxObject* o2, bool checkMaxOverlap) {
    if (!o1->last || !o2->last) return 0;
    double delta1 = o1->x - o1->last->x, delta2 = o2->x - o2->last->x;
    // Without relative movement there is no side to push towards, so two objects at rest inside
    // each other give 0 and stay as they are.
    if (delta1 == delta2) return 0;
    double w1 = o1->get_width(), h1 = o1->get_height(), w2 = o2->get_width(), h2 = o2->get_height();
    PxRect& r1 = _firstSeparatePxRect();
    PxRect& r2 = _secondSeparatePxRect();
    // The box covers the whole way travelled along x. A move of +4 starts it 4 further left, a
    // move of -5 leaves the start and widens it by 5. It takes y from last, so this step's
    // vertical movement does not cause a sideways hit.
    r1.set(o1->x - (delta1 > 0 ? delta1 : 0), o1->last->y, w1 + std::fabs(delta1), h1);
    r2.set(o2->x - (delta2 > 0 ? delta2 : 0), o2->last->y, w2 + std::fabs(delta2), h2);
    if (!boxesOverlap(r1, r2)) return 0;
    // An overlap deeper than both movements plus the bias cannot have come about in this step, and
    // pushing it out would make the object jump.
    double limit = checkMaxOverlap ? std::fabs(delta1) + std::fabs(delta2) + SEPARATE_BIAS : 0;
    if (delta1 > delta2) {
        // o1 16 wide moved from x 6 to 10 and o2 rests at 24: the overlap is 10 + 16 - 24 = 2,
        // within the limit of 4 + 0 + 4 = 8 at the default bias.
        double overlap = o1->x + w1 - o2->x;
        if ((checkMaxOverlap && overlap > limit) || !(o1->allowCollisions & PxSide::RIGHT) ||
            !(o2->allowCollisions & PxSide::LEFT)) {
            return 0;
        }
        // Set only once the overlap is accepted: a contact that is too deep, or closed off by
        // allowCollisions on either object, leaves no flags.
        o1->touching |= PxSide::RIGHT;
        o2->touching |= PxSide::LEFT;
        return overlap;
    }
    // Here o1 moved left relative to o2, so the result is negative: o1 at 20 and a 12 wide o2 at
    // 10 give 20 - 12 - 10 = -2. The limit is compared with its negation.
    double overlap = o1->x - w2 - o2->x;
    if ((checkMaxOverlap && -overlap > limit) || !(o1->allowCollisions & PxSide::LEFT) ||
        !(o2->allowCollisions & PxSide::RIGHT)) {
        return 0;
    }
    o1->touching |= PxSide::LEFT;
    o2->touching |= PxSide::RIGHT;
    return overlap;
}

// The y counterpart of computeOverlapX, with the same sign rule: positive when o1 moved down
// relative to o2.
double PxObject::computeOverlapY(PxObject* o1, PxObject* o2, bool checkMaxOverlap) {
    if (!o1->last || !o2->last) return 0;
    double delta1 = o1->y - o1->last->y, delta2 = o2->y - o2->last->y;
    if (delta1 == delta2) return 0;
    double w1 = o1->get_width(), h1 = o1->get_height(), w2 = o2->get_width(), h2 = o2->get_height();
    PxRect& r1 = _firstSeparatePxRect();
    PxRect& r2 = _secondSeparatePxRect();
    // Uses the current x, not last->x, unlike the y in computeOverlapX. After separateX this is
    // the corrected position, so a contact solved sideways no longer shows up here.
    r1.set(o1->x, o1->y - (delta1 > 0 ? delta1 : 0), w1, h1 + std::fabs(delta1));
    r2.set(o2->x, o2->y - (delta2 > 0 ? delta2 : 0), w2, h2 + std::fabs(delta2));
    if (!boxesOverlap(r1, r2)) return 0;
    double limit = checkMaxOverlap ? std::fabs(delta1) + std::fabs(delta2) + SEPARATE_BIAS : 0;
    if (delta1 > delta2) {
        // o1 10 high moved from y 0 to 6 onto o2 resting at 15: 6 + 10 - 15 = 1, and separateY
        // lifts o1 by that if o2 is immovable.
        double overlap = o1->y + h1 - o2->y;
        if ((checkMaxOverlap && overlap > limit) || !(o1->allowCollisions & PxSide::DOWN) ||
            !(o2->allowCollisions & PxSide::UP)) {
            return 0;
        }
        o1->touching |= PxSide::DOWN;
        o2->touching |= PxSide::UP;
        return overlap;
    }
    double overlap = o1->y - h2 - o2->y;
    if ((checkMaxOverlap && -overlap > limit) || !(o1->allowCollisions & PxSide::UP) ||
        !(o2->allowCollisions & PxSide::DOWN)) {
        return 0;
    }
    o1->touching |= PxSide::UP;
    o2->touching |= PxSide::DOWN;
    return overlap;
}

// Whether object2 may drag object1 along; type is the setting of object1. A dragger that is
// inactive or does not move by itself has nothing to pass on.
bool PxObject::allowCollisionDrag(int32_t type, PxObject* object1, PxObject* object2) {
    if (!object2->active || !object2->moves) return false;
    switch (type) {
        case PxCollisionDrag::DRAG_ALWAYS:
            return true;
        case PxCollisionDrag::DRAG_IMMOVABLE:
            return object2->immovable;
        case PxCollisionDrag::DRAG_HEAVIER:
            // The mass must be strictly greater, so equal masses do not drag each other.
            return object2->immovable || object2->mass > object1->mass;
        default:
            return false;
    }
}

// Records contacts without moving anything. Both axes are stored first so that a hit on x does not
// skip the flags for y.
bool PxObject::updateTouchingFlags(PxObject* object1, PxObject* object2) {
    bool touchingX = updateTouchingFlagsX(object1, object2);
    bool touchingY = updateTouchingFlagsY(object1, object2);
    return touchingX || touchingY;
}

// Unlike separateX it also serves two immovable objects, and it switches the depth limit off, so a
// deep overlap counts as a contact. The pair still needs relative movement along x.
bool PxObject::updateTouchingFlagsX(PxObject* o1, PxObject* o2) {
    if (!o1 || !o2) return false;
    if (auto r = throughTilemap(o1, o2, &PxObject::updateTouchingFlagsX)) return *r;
    return computeOverlapX(o1, o2, false) != 0;
}

bool PxObject::updateTouchingFlagsY(PxObject* o1, PxObject* o2) {
    if (!o1 || !o2) return false;
    if (auto r = throughTilemap(o1, o2, &PxObject::updateTouchingFlagsY)) return *r;
    return computeOverlapY(o1, o2, false) != 0;
}

// ---- access by name ---------------------------------------------------------------------------

namespace {
// A field whose property write runs its setter and whose plain write stores.
template <class T>
void prop(rt::ClassBuilder<PxObject>& b, const char* name, T PxObject::*member, T (PxObject::*setter)(T)) {
    // The property write goes through a member pointer, so a virtual setter reaches the subclass's
    // override. The read takes the field directly.
    b.info().addField(
        {name, [member](rt::Object& o) { return rt::toValue(static_cast<PxObject&>(o).*member); },
         [setter](rt::Object& o, const rt::Value& v) { (static_cast<PxObject&>(o).*setter)(rt::fromValue<T>(v)); },
         [member](rt::Object& o, const rt::Value& v) { static_cast<PxObject&>(o).*member = rt::fromValue<T>(v); }});
}
// A missing argument or an object of another class becomes null, which the methods that use
// cameraOr replace with the default camera.
PxCameraBase* cameraArg(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxCameraBase*>(a[i].object()) : nullptr;
}
bool boolAt(rt::Args a, size_t i) {
    return i < a.size() && a[i].asBool();
}
double numAt(rt::Args a, size_t i) {
    return i < a.size() ? a[i].asFloat() : 0;
}
PxBasic* basicAt(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxBasic*>(a[i].object()) : nullptr;
}
// The result can be null; separate and the other pair functions then return false, and the
// computeOverlap wrappers test it themselves.
PxObject* objectAt(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxObject*>(a[i].object()) : nullptr;
}
}  // namespace

RT_REGISTER_CLASS(PxObject, "px.PxObject", PxBasic) {
    b.constructor<double, double, double, double>({0.0, 0.0, 0.0, 0.0});
    prop(b, "x", &PxObject::x, &PxObject::set_x);
    prop(b, "y", &PxObject::y, &PxObject::set_y);
    prop(b, "angle", &PxObject::angle, &PxObject::set_angle);
    prop(b, "moves", &PxObject::moves, &PxObject::set_moves);
    prop(b, "immovable", &PxObject::immovable, &PxObject::set_immovable);
    prop(b, "allowCollisions", &PxObject::allowCollisions, &PxObject::set_allowCollisions);
    // The plain write names PxObject::set_width explicitly, which skips a subclass's override,
    // while the property write goes through it. Height works the same way.
    b.info().addField(
        {"width", [](rt::Object& o) { return rt::Value(static_cast<PxObject&>(o).get_width()); },
         [](rt::Object& o, const rt::Value& v) { static_cast<PxObject&>(o).set_width(v.asFloat()); },
         [](rt::Object& o, const rt::Value& v) { static_cast<PxObject&>(o).PxObject::set_width(v.asFloat()); }});
    b.info().addField(
        {"height", [](rt::Object& o) { return rt::Value(static_cast<PxObject&>(o).get_height()); },
         [](rt::Object& o, const rt::Value& v) { static_cast<PxObject&>(o).set_height(v.asFloat()); },
         [](rt::Object& o, const rt::Value& v) { static_cast<PxObject&>(o).PxObject::set_height(v.asFloat()); }});
    // Has three states: null while the object has no setting of its own, else true or false.
    b.info().addField(
        {"pixelPerfectRender",
         [](rt::Object& o) {
             auto& s = static_cast<PxObject&>(o);
             return s.pixelPerfectRender ? rt::Value(*s.pixelPerfectRender) : rt::Value();
         },
         [](rt::Object& o, const rt::Value& v) { static_cast<PxObject&>(o).set_pixelPerfectRender(v.asBool()); },
         [](rt::Object& o, const rt::Value& v) {
             auto& s = static_cast<PxObject&>(o);
             // A plain write of null drops the object's own setting, so the camera decides again
             // in isPixelPerfectRender.
             if (v.isNull()) {
                 s.pixelPerfectRender.reset();
             } else {
                 s.pixelPerfectRender = v.asBool();
             }
         }});
    b.field("pixelPerfectPosition", &PxObject::pixelPerfectPosition);
    b.property("solid", &PxObject::get_solid, &PxObject::set_solid);
    b.property("collisonXDrag", &PxObject::get_collisonXDrag, &PxObject::set_collisonXDrag);
    // A sprite without a scroll factor draws as one that does not scroll; the motion helpers every
    // step reads refuse null (see requiredField).
    b.field("scrollFactor", &PxObject::scrollFactor);
    b.requiredField("velocity", &PxObject::velocity);
    // Writing runs set_path, which hands the path its object.
    b.rawField(
        "path", [](PxObject& o) { return rt::Value(static_cast<rt::Object*>(o.path.get())); },
        [](PxObject& o, const rt::Value& v) { o.set_path(dynamic_cast<PxPathBase*>(v.object())); });
    b.requiredField("acceleration", &PxObject::acceleration);
    b.requiredField("drag", &PxObject::drag);
    b.requiredField("maxVelocity", &PxObject::maxVelocity);
    b.requiredField("last", &PxObject::last);
    b.field("mass", &PxObject::mass);
    b.field("elasticity", &PxObject::elasticity);
    b.field("angularVelocity", &PxObject::angularVelocity);
    b.field("angularAcceleration", &PxObject::angularAcceleration);
    b.field("angularDrag", &PxObject::angularDrag);
    b.field("maxAngular", &PxObject::maxAngular);
    b.field("health", &PxObject::health);
    b.field("touching", &PxObject::touching);
    b.field("wasTouching", &PxObject::wasTouching);
    b.field("collisionXDrag", &PxObject::collisionXDrag);
    b.field("collisionYDrag", &PxObject::collisionYDrag);
    b.requiredField("_point", &PxObject::_point);
    b.requiredField("_rect", &PxObject::_rect);
    b.method("initVars", &PxObject::initVars);
    b.method("initMotionVars", &PxObject::initMotionVars);
    b.method("toString", &PxObject::toString);
    b.method("destroy", &PxObject::destroy);
    b.method("update", &PxObject::update);
    b.method("updateMotion", &PxObject::updateMotion);
    b.method("draw", &PxObject::draw);
    // Registered by hand since both arguments may be left out: without a point a new one is
    // returned, without a camera the default one is used.
    b.rawMethod("getScreenPosition", [](PxObject& o, rt::Args a) {
        rt::Ref<PxPoint> r(a.size() > 0 ? dynamic_cast<PxPoint*>(a[0].object()) : nullptr);
        return rt::Value(o.getScreenPosition(r, cameraArg(a, 1)));
    });
    b.method("getPosition", &PxObject::getPosition, {rt::Value()});
    b.method("getMidpoint", &PxObject::getMidpoint, {rt::Value()});
    b.method("getHitbox", &PxObject::getHitbox, {rt::Value()});
    b.method("getRotatedBounds", &PxObject::getRotatedBounds, {rt::Value()});
    b.method("getBoundingBox", &PxObject::getBoundingBox);
    b.rawMethod("isOnScreen", [](PxObject& o, rt::Args a) { return rt::Value(o.isOnScreen(cameraArg(a, 0))); });
    b.rawMethod("isPixelPerfectRender",
                [](PxObject& o, rt::Args a) { return rt::Value(o.isPixelPerfectRender(cameraArg(a, 0))); });
    b.method("reset", &PxObject::reset);
    b.method("setPosition", &PxObject::setPosition, {0.0, 0.0});
    b.method("setSize", &PxObject::setSize);
    // 0x11 is the default, so a call without arguments centres on both axes.
    b.method("screenCenter", &PxObject::screenCenter, {rt::Value(0x11)});
    b.method("hurt", &PxObject::hurt);
    b.method("set_x", &PxObject::set_x);
    b.method("set_y", &PxObject::set_y);
    b.method("set_width", &PxObject::set_width);
    b.method("set_height", &PxObject::set_height);
    b.method("get_width", &PxObject::get_width);
    b.method("get_height", &PxObject::get_height);
    b.method("set_angle", &PxObject::set_angle);
    b.method("set_solid", &PxObject::set_solid);
    b.method("get_solid", &PxObject::get_solid);
    b.method("set_allowCollisions", &PxObject::set_allowCollisions);
    b.rawMethod("overlaps", [](PxObject& o, rt::Args a) {
        return rt::Value(o.overlaps(basicAt(a, 0), boolAt(a, 1), cameraArg(a, 2)));
    });
    b.rawMethod("overlapsAt", [](PxObject& o, rt::Args a) {
        return rt::Value(o.overlapsAt(numAt(a, 0), numAt(a, 1), basicAt(a, 2), boolAt(a, 3), cameraArg(a, 4)));
    });
    b.rawMethod("overlapsPoint", [](PxObject& o, rt::Args a) {
        rt::Ref<PxPoint> p(a.size() > 0 ? dynamic_cast<PxPoint*>(a[0].object()) : nullptr);
        return rt::Value(o.overlapsPoint(p, boolAt(a, 1), cameraArg(a, 2)));
    });
    b.rawMethod("overlapsCallback", [](PxObject& o, rt::Args a) {
        return rt::Value(o.overlaps(basicAt(a, 0), boolAt(a, 3), cameraArg(a, 4)));
    });
    b.rawMethod("overlapsAtCallback", [](PxObject& o, rt::Args a) {
        return rt::Value(o.overlapsAt(numAt(a, 1), numAt(a, 2), basicAt(a, 0), boolAt(a, 3), cameraArg(a, 4)));
    });
    b.method("inWorldBounds", &PxObject::inWorldBounds);
    b.method("isTouching", &PxObject::isTouching);
    b.method("justTouched", &PxObject::justTouched);
    b.staticField("defaultPixelPerfectPosition", &PxObject::defaultPixelPerfectPosition);
    b.staticField("SEPARATE_BIAS", &PxObject::SEPARATE_BIAS);
    // The inner function copies fn because it is kept in the class table after this registration
    // has ended.
    auto pairFn = [&b](const char* name, bool (*fn)(PxObject*, PxObject*)) {
        b.rawStaticMethod(name, [fn](rt::Args a) { return rt::Value(fn(objectAt(a, 0), objectAt(a, 1))); });
    };
    pairFn("separate", &PxObject::separate);
    pairFn("separateX", &PxObject::separateX);
    pairFn("separateY", &PxObject::separateY);
    pairFn("updateTouchingFlags", &PxObject::updateTouchingFlags);
    pairFn("updateTouchingFlagsX", &PxObject::updateTouchingFlagsX);
    pairFn("updateTouchingFlagsY", &PxObject::updateTouchingFlagsY);
    b.rawStaticMethod("computeOverlapX", [](rt::Args a) {
        PxObject *o1 = objectAt(a, 0), *o2 = objectAt(a, 1);
        // A missing or null third argument means true, so the depth limit applies unless a script
        // passes false.
        return rt::Value(o1 && o2 ? PxObject::computeOverlapX(o1, o2, a.size() < 3 || a[2].isNull() || a[2].asBool())
                                  : 0.0);
    });
    b.rawStaticMethod("computeOverlapY", [](rt::Args a) {
        PxObject *o1 = objectAt(a, 0), *o2 = objectAt(a, 1);
        return rt::Value(o1 && o2 ? PxObject::computeOverlapY(o1, o2, a.size() < 3 || a[2].isNull() || a[2].asBool())
                                  : 0.0);
    });
    // The type comes first and the objects follow as arguments 1 and 2: the dragged one, then the
    // dragger. A null object gives false.
    b.rawStaticMethod("allowCollisionDrag", [](rt::Args a) {
        PxObject *o1 = objectAt(a, 1), *o2 = objectAt(a, 2);
        return rt::Value(o1 && o2 && PxObject::allowCollisionDrag(a.empty() ? 0 : a[0].asInt(), o1, o2));
    });
    // The accessors behind the properties above, by their own names.
    b.method("set_moves", &PxObject::set_moves);
    // Missing or null passes false to the setter here, whereas a plain field write of null clears
    // the setting.
    b.rawMethod("set_pixelPerfectRender", [](PxObject& o, rt::Args a) {
        return rt::Value(o.set_pixelPerfectRender(!a.empty() && !a[0].isNull() && a[0].asBool()));
    });
    b.method("get_collisonXDrag", &PxObject::get_collisonXDrag);
    b.method("set_collisonXDrag", &PxObject::set_collisonXDrag);
    // A missing argument or an object that is no path arrives as null and detaches the current
    // path.
    b.rawMethod("set_path", [](PxObject& o, rt::Args a) {
        auto* path = a.empty() ? nullptr : dynamic_cast<PxPathBase*>(a[0].object());
        return rt::Value(static_cast<rt::Object*>(o.set_path(path)));
    });
    b.method("set_immovable", &PxObject::set_immovable);
}

}  // namespace px
