// PxSpriteGroup: construction; members; life cycle; queries and extents; propagating setters;
// transforms; callbacks; script bindings.
#include "px/group/PxSpriteGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "px/PxCameraBase.h"
#include "px/math/PxCallbackPoint.h"
#include "runtime/Bind.h"

namespace px {

namespace {

double clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// Gives null for an empty slot and for a value that is not a sprite, so callers test the result
// before using it. The index itself is not checked: each loop has to compare it with the list's
// current length first.
PxSprite* spriteAt(const rt::Array* sprites, int32_t i) {
    return dynamic_cast<PxSprite*>(sprites->items[size_t(i)].object());
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------------

PxSpriteGroup::PxSpriteGroup(double x0, double y0, int32_t maxSize) : PxSprite(x0, y0, NoSpriteVars{}) {
    // The object's set-up ran inside its constructor; the group replaces it.
    initVars();
    // Made only after initVars, so the starting values written to the points there have no members
    // to reach.
    group = rt::make<PxTypedGroup<PxSprite>>(maxSize);
    // A second reference to the very list the inner group holds, not a copy. What is added or
    // removed through group is therefore seen at once by the loops in this class that walk
    // _sprites.
    _sprites = group->members;
}

PxSpriteGroup::~PxSpriteGroup() = default;

// Turns a freshly built sprite into a group: the plain points are replaced by callback points, so
// writing to the group's offset, origin, scale or scroll factor is carried on to the members. It
// has to run before the first sprite is added, because preAdd reads scrollFactor.
void PxSpriteGroup::initVars() {
    // PxGroup::resolveGroup and findExtent recognise a sprite group by this value, and findExtent
    // then casts without a further check.
    pxType = PxType::SPRITEGROUP;
    // The object's last position and plain scroll factor are not used by a group.
    if (last) last->put();
    // The point has just been given back, so the reference is dropped here; keeping it would leave
    // this object using a point that may be handed out again.
    last = nullptr;
    if (scrollFactor) scrollFactor->put();
    // The callbacks reach the group through a weak reference: a script may keep a point after
    // the group itself is gone.
    rt::WeakRef<PxSpriteGroup> self(this);
    // Builds one callback from a member function. The closure holds the weak reference and the
    // function pointer, and when the group is gone get() gives null and the write to the point has
    // no further effect.
    auto callback = [self](void (PxSpriteGroup::*fn)(PxPoint&)) {
        return PxCallbackPoint::Callback([self, fn](PxPoint& p) {
            if (PxSpriteGroup* g = self.get()) (g->*fn)(p);
        });
    };
    offset = rt::make<PxCallbackPoint>(callback(&PxSpriteGroup::offsetCallback));
    origin = rt::make<PxCallbackPoint>(callback(&PxSpriteGroup::originCallback));
    scale = rt::make<PxCallbackPoint>(callback(&PxSpriteGroup::scaleCallback));
    scrollFactor = rt::make<PxCallbackPoint>(callback(&PxSpriteGroup::scrollFactorCallback));
    // Scale and scroll factor start at 1 on both axes, while offset and origin keep the values
    // their points were made with. preAdd copies the scroll factor into each sprite it prepares,
    // so this 1, 1 is what sprites receive until the group's factor is changed.
    scale->set_x(1);
    scale->set_y(1);
    scrollFactor->set_x(1);
    scrollFactor->set_y(1);
    if (!velocity) initMotionVars();
    pixelPerfectPosition = true;
}

// ---- members --------------------------------------------------------------------------------------

rt::Ref<rt::Array> PxSpriteGroup::get_members() const {
    // Null once destroy has dropped the group. The other forwarding methods make the same test and
    // then answer as an empty group would, so a destroyed group can still be asked.
    return group ? group->members : nullptr;
}
int32_t PxSpriteGroup::get_length() const {
    return group ? group->length : 0;
}
int32_t PxSpriteGroup::get_maxSize() const {
    return group ? group->maxSize : 0;
}
int32_t PxSpriteGroup::set_maxSize(int32_t size) {
    return group ? group->set_maxSize(size) : size;
}

// Predicts whether the list will take the sprite, because preAdd changes the sprite before the
// list is asked. It must agree with the rules of the group's own add and insert. With maxSize 3,
// three slots in use and slot 1 empty, add is accepted and so is insert at 1, but insert at 0 is
// not: that slot is taken and the group is full.
bool PxSpriteGroup::willAccept(PxSprite* sprite, std::optional<int32_t> position) const {
    if (!sprite || !group || !group->members) return false;
    if (group->holds(sprite)) return false;
    // A maxSize of 0 means no limit, so such a group is never full.
    bool full = group->maxSize > 0 && group->length >= group->maxSize;
    if (!position) return group->getFirstNull() != -1 || !full;
    int32_t p = std::max(*position, 0);
    // Both bounds are needed. length is a separate field that follows the group's own operations,
    // while a script may shorten the array itself, and the slot read after these tests is not
    // checked.
    bool emptySlot = p < group->length && p < group->slotCount() && group->slots()[size_t(p)].isNull();
    return emptySlot || !full;
}

// The order matters: refuseCycle may throw and must do so while the sprite is untouched, then
// preAdd converts the sprite, and only then does it enter the list. Listeners to the group's added
// signal thus see it with its final position.
PxSprite* PxSpriteGroup::add(PxSprite* sprite) {
    if (!group) return nullptr;
    group->refuseCycle(sprite);  // before the sprite is moved into the group's terms
    // A sprite the list refuses (already held, or no room) keeps its place and alpha.
    if (willAccept(sprite, std::nullopt)) preAdd(sprite);
    // A full group hands the sprite back as well, so a non-null result does not prove that it was
    // added.
    return static_cast<PxSprite*>(group->add(sprite));
}

// Works like add, but acceptance depends on the given slot. The position goes to the list
// unclamped; willAccept clamps a negative one to 0 for its own test, as the list does.
PxSprite* PxSpriteGroup::insert(int32_t position, PxSprite* sprite) {
    if (!group) return nullptr;
    group->refuseCycle(sprite);
    if (willAccept(sprite, position)) preAdd(sprite);
    return static_cast<PxSprite*>(group->insert(position, sprite));
}

// Converts a sprite from coordinates relative to the group into the absolute ones members keep,
// and lays the group's alpha, scroll factor, cameras and clipping on it. With the group at 100, 50
// and alpha 0.5, a sprite at 10, 5 with alpha 0.8 ends at 110, 55 with alpha 0.4. It must run once
// per joining, since each call shifts and fades again.
void PxSpriteGroup::preAdd(PxSprite* sprite) {
    if (!sprite) return;
    sprite->set_x(x + sprite->x);
    sprite->set_y(y + sprite->y);
    sprite->set_alpha(sprite->alpha * alpha);
    // Copies the values into the sprite's own point, so later writes to that point do not reach
    // back into the group's.
    if (sprite->scrollFactor && scrollFactor) sprite->scrollFactor->copyFrom(scrollFactor);
    sprite->set_cameras(_cameras);
    if (clipRect) {
        // The clip rectangle is relative to the group and has to become relative to the sprite.
        // sprite->x is already absolute here, so this must follow the two position setters. With
        // the group at 100, the sprite at 110 and a clip x of 0, the result is 0 - 110 + 100 =
        // -10.
        sprite->set_clipRect(
            PxRect::get(clipRect->x - sprite->x + x, clipRect->y - sprite->y + y, clipRect->width, clipRect->height));
    }
}

// Takes the group's position off again and clears the cameras: with the group at 100, a member at
// 110 returns to 10. Alpha, scroll factor and clip rectangle stay as they are at that moment.
PxSprite* PxSpriteGroup::remove(PxSprite* sprite, bool splice) {
    if (!group) return nullptr;
    // Membership is tested before the list lets go of the sprite. Without the test, a sprite that
    // was never in the group would be shifted too.
    if (sprite && group->holds(sprite)) {
        sprite->set_x(sprite->x - x);
        sprite->set_y(sprite->y - y);
        sprite->set_cameras(nullptr);
    }
    return static_cast<PxSprite*>(group->remove(sprite, splice));
}

// Goes straight to the list: preAdd does not run for the new sprite, and the old one is not
// shifted back. The caller therefore supplies a new sprite whose position is already absolute.
PxSprite* PxSpriteGroup::replace(PxSprite* oldSprite, PxSprite* newSprite) {
    return group ? static_cast<PxSprite*>(group->replace(oldSprite, newSprite)) : nullptr;
}

// The PxGroup:: qualifier is needed because PxTypedGroup declares a recycle template of its own,
// which hides the one taking a class. A newly made member joins through the inner group's add, not
// this class's, so preAdd does not run for it. A result that is not a sprite comes back as null.
PxSprite* PxSpriteGroup::recycle(const rt::ClassInfo* cls, const PxGroup::Factory& factory, bool force, bool revive) {
    return group ? dynamic_cast<PxSprite*>(group->PxGroup::recycle(cls, factory, force, revive)) : nullptr;
}

// The removed sprites keep their absolute positions and cameras; the undoing that remove does is
// not applied here.
void PxSpriteGroup::clear() {
    if (group) group->clear();
}

void PxSpriteGroup::sort(const PxGroup::Compare& fn, int32_t order) {
    if (group && _sprites && _sprites->length() > 0) group->sort(fn, order);
}

// This walk and the ones after it leave the recursion and its guard against cycles to the inner
// group, which recognises nested sprite groups through resolveGroup.
void PxSpriteGroup::forEach(const PxGroup::Visitor& fn, bool recurse) {
    if (group) group->forEach(fn, recurse);
}
void PxSpriteGroup::forEachAlive(const PxGroup::Visitor& fn, bool recurse) {
    if (group) group->forEachAlive(fn, recurse);
}
void PxSpriteGroup::forEachDead(const PxGroup::Visitor& fn, bool recurse) {
    if (group) group->forEachDead(fn, recurse);
}
void PxSpriteGroup::forEachExists(const PxGroup::Visitor& fn, bool recurse) {
    if (group) group->forEachExists(fn, recurse);
}
void PxSpriteGroup::forEachOfType(const rt::ClassInfo* cls, const PxGroup::Visitor& fn, bool recurse) {
    if (group) group->forEachOfType(cls, fn, recurse);
}
PxBasic* PxSpriteGroup::getFirstAvailable(const rt::ClassInfo* cls, bool force) {
    return group ? group->getFirstAvailable(cls, force) : nullptr;
}
PxBasic* PxSpriteGroup::getFirstAlive() {
    return group ? group->getFirstAlive() : nullptr;
}
PxBasic* PxSpriteGroup::getFirstDead() {
    return group ? group->getFirstDead() : nullptr;
}
PxBasic* PxSpriteGroup::getFirstExisting() {
    return group ? group->getFirstExisting() : nullptr;
}
// After destroy this gives -1, the same answer as for a list without an empty slot.
int32_t PxSpriteGroup::getFirstNull() {
    return group ? group->getFirstNull() : -1;
}
PxBasic* PxSpriteGroup::getRandom(int32_t startIndex, int32_t len) {
    return group ? group->getRandom(startIndex, len) : nullptr;
}
int32_t PxSpriteGroup::countLiving() {
    return group ? group->countLiving() : 0;
}
int32_t PxSpriteGroup::countDead() {
    return group ? group->countDead() : 0;
}
// The iterator is built over the live list, not a copy, but stops at the length the list had at
// this moment. Once the group is destroyed it is given null as its list.
rt::Ref<PxTypedGroupIterator> PxSpriteGroup::iterator(PxGroup::Predicate filter) {
    return rt::make<PxTypedGroupIterator>(get_members(), std::move(filter));
}

// ---- life cycle -----------------------------------------------------------------------------------

void PxSpriteGroup::destroy() {
    // A member's destroy can lead back here when the lists form a cycle. The inner call finds its
    // bit set and returns, leaving the outer call to finish the work.
    PxGroup::WalkMark mark = markWalk(kDestroy);
    if (!mark.entered()) return;
    // The fields are taken by address so that setting them to null reaches the fields themselves
    // rather than copies. A later destroy then finds nothing to release twice.
    for (auto* p : {&offset, &origin, &scale, &scrollFactor}) {
        if (*p) (*p)->destroy();
        *p = nullptr;
    }
    // Held here: a member's destroy may let go of the group's own reference.
    if (rt::Ref<PxTypedGroup<PxSprite>> list = group) list->destroy();
    // Both references are dropped before the base class cleans up, so any walk of this class
    // started from there finds no members.
    group = nullptr;
    _sprites = nullptr;
    PxSprite::destroy();
}

// The flag keeps the changes of alive and exists on this object from being passed on one by one.
// The members are killed afterwards by the inner group instead, so each goes through its own kill
// rather than just having its flags cleared.
void PxSpriteGroup::kill() {
    _skipTransformChildren = true;
    PxBasic::kill();
    _skipTransformChildren = false;
    if (group) group->kill();
}

// Mirrors kill: this object comes back first with passing on switched off, then the inner group
// revives itself and its members.
void PxSpriteGroup::revive() {
    _skipTransformChildren = true;
    PxBasic::revive();
    _skipTransformChildren = false;
    if (group) group->revive();
}

// Members update before the group's own motion is applied, so a shift made by updateMotion is
// added on top of the step each member has just taken. PxSprite::update is not called.
void PxSpriteGroup::update(double elapsed) {
    PxGroup::WalkMark mark = markWalk(kUpdate);
    if (!mark.entered()) return;
    if (group) group->update(elapsed);
    if (moves && velocity) updateMotion(elapsed);
}

// The group draws nothing of its own. No mark is taken here, since the inner group marks its own
// draw walk.
void PxSpriteGroup::draw() {
    if (group) group->draw();
}

// Copies the position, the size limit and clones of the members; the group's other settings start
// fresh. Slots without a sprite are skipped, so a list of A, empty, B becomes A, B. Each clone
// joins through add and thus through preAdd, which applies the copy's position to it.
rt::Ref<PxSprite> PxSpriteGroup::clone() {
    auto copy = rt::make<PxSpriteGroup>(x, y, get_maxSize());
    PxGroup::WalkMark mark = markWalk(kClone);
    if (!mark.entered()) return copy;  // met again as its own member: an empty copy there
    // The list and its length are read again at each step, because a call on a member may shorten
    // the list or destroy this group and clear _sprites. The other member loops here do the same.
    for (int32_t i = 0; _sprites && i < _sprites->length(); ++i) {
        if (PxSprite* s = spriteAt(_sprites.get(), i)) {
            rt::Ref<PxSprite> c = s->clone();
            copy->add(c.get());
        }
    }
    return copy;
}

// Resets the members first, each to a place that keeps its distance from the group. With the group
// at 100 and a member at 130, a reset to 20 sends that member to 20 + 130 - 100 = 50. The old x
// and y are needed for this, so the group itself must move last.
void PxSpriteGroup::reset(double nx, double ny) {
    PxGroup::WalkMark mark = markWalk(kReset);
    if (!mark.entered()) return;
    for (int32_t i = 0; _sprites && i < _sprites->length(); ++i) {
        if (PxSprite* s = spriteAt(_sprites.get(), i)) {
            // Holds the sprite for the length of the call, since its own reset may cause it to be
            // taken out of the list and released.
            rt::Ref<PxSprite> keep(s);
            s->reset(nx + s->x - x, ny + s->y - y);
        }
    }
    // The members already stand in their new places, so from here the setters must change the
    // group alone. Without the flag, set_x and set_y would shift the members a second time, and
    // reviving would pass alive and exists on.
    _skipTransformChildren = true;
    touching = PxSide::NONE;
    wasTouching = PxSide::NONE;
    set_x(nx);
    set_y(ny);
    if (velocity) velocity->set(0, 0);
    PxBasic::revive();
    _skipTransformChildren = false;
}

// Moves the members on both axes in a single walk, then stores the position with passing on
// switched off. Going from 100, 50 to 130, 40 adds 30 and -10 to the members. The walk must come
// before the flag is raised, because multiTransformChildren does nothing while it is set.
void PxSpriteGroup::setPosition(double nx, double ny) {
    multiTransformChildren({&PxSpriteGroup::xTransform, &PxSpriteGroup::yTransform}, {nx - x, ny - y});
    _skipTransformChildren = true;
    set_x(nx);
    set_y(ny);
    _skipTransformChildren = false;
}

// Applies function k with value k, all functions to one member before going to the next. Surplus
// values are ignored, but with too few values nothing is applied at all, so no member is left half
// transformed.
void PxSpriteGroup::multiTransformChildren(const std::vector<Transform<double>>& fns,
                                           const std::vector<double>& values) {
    if (_skipTransformChildren || !group) return;
    if (fns.size() > values.size()) return;
    PxGroup::WalkMark mark = markWalk(kTransform);
    if (!mark.entered()) return;
    for (int32_t i = 0; _sprites && i < _sprites->length(); ++i) {
        PxSprite* s = spriteAt(_sprites.get(), i);
        // Members that do not exist are passed over, so setPosition leaves them where they are.
        if (!s || !s->exists) continue;
        rt::Ref<PxSprite> keep(s);
        for (size_t k = 0; k < fns.size(); ++k) (this->*fns[k])(s, values[k]);
    }
}

// ---- queries and extents --------------------------------------------------------------------------

bool PxSpriteGroup::isOnScreen(PxCameraBase* camera) {
    // True as soon as one existing, visible member is on screen. A group met again inside itself
    // answers false, which leaves the outer search to decide by its other members; an empty group
    // answers false too.
    PxGroup::WalkMark mark = markWalk(kOnScreen);
    if (!mark.entered()) return false;
    for (int32_t i = 0; _sprites && i < _sprites->length(); ++i) {
        PxSprite* s = spriteAt(_sprites.get(), i);
        if (s && s->exists && s->visible && s->isOnScreen(camera)) return true;
    }
    return false;
}

// Asks existing, visible members in list order and stops at the first hit, so the members after it
// are not tested. The group's own width and height play no part.
bool PxSpriteGroup::overlapsPoint(const rt::Ref<PxPoint>& point, bool inScreenSpace, PxCameraBase* camera) {
    bool result = false;
    PxGroup::WalkMark mark = markWalk(kOverlapsPoint);
    if (!mark.entered()) return result;
    for (int32_t i = 0; !result && _sprites && i < _sprites->length(); ++i) {
        PxSprite* s = spriteAt(_sprites.get(), i);
        if (s && s->exists && s->visible) result = s->overlapsPoint(point, inScreenSpace, camera);
    }
    return result;
}

// The same search as overlapsPoint, with the alpha mask handed unchanged to each member asked.
bool PxSpriteGroup::pixelsOverlapPoint(const rt::Ref<PxPoint>& point, int32_t mask, PxCameraBase* camera) {
    bool result = false;
    PxGroup::WalkMark mark = markWalk(kPixelsOverlap);
    if (!mark.entered()) return result;
    for (int32_t i = 0; !result && _sprites && i < _sprites->length(); ++i) {
        PxSprite* s = spriteAt(_sprites.get(), i);
        if (s && s->exists && s->visible) result = s->pixelsOverlapPoint(point, mask, camera);
    }
    return result;
}

// Without fetchPositions the result holds no list; with it there is a list, possibly empty.
// Positions from the members are joined in list order, with nothing to tell which member each came
// from. Hidden and non-existing sprites are recoloured as well.
std::optional<std::vector<rt::Ref<PxPoint>>> PxSpriteGroup::replaceColor(int32_t c, int32_t newColor,
                                                                         bool fetchPositions) {
    std::optional<std::vector<rt::Ref<PxPoint>>> result;
    // Done before the mark is tested, so a group met again inside itself still returns an empty
    // list rather than none when positions were asked for.
    if (fetchPositions) result.emplace();
    PxGroup::WalkMark mark = markWalk(kReplaceColor);
    if (!mark.entered()) return result;
    for (int32_t i = 0; _sprites && i < _sprites->length(); ++i) {
        if (PxSprite* s = spriteAt(_sprites.get(), i)) {
            auto part = s->replaceColor(c, newColor, fetchPositions);
            if (fetchPositions && part) result->insert(result->end(), part->begin(), part->end());
        }
    }
    return result;
}

// One search behind all the extents: maxSide picks the far or near edge, yAxis the axis. It starts
// from an infinity, so the first finite edge replaces it. Callers must look at found, because the
// infinity itself is returned when no slot holds a sprite. Members that do not exist are measured
// too.
double PxSpriteGroup::findExtent(bool maxSide, bool yAxis, bool* found) {
    double best = maxSide ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    *found = false;
    PxGroup::WalkMark mark = markWalk(kExtent);
    if (!mark.entered()) return best;  // met again as its own member: measures as an empty group there
    for (int32_t i = 0; _sprites && i < _sprites->length(); ++i) {
        PxSprite* s = spriteAt(_sprites.get(), i);
        if (!s) continue;
        *found = true;
        double v;
        // A nested group is asked for its members' edges, because its own x need not be its left
        // edge. For a group at 0 whose one member stands at 40 and is 10 wide, findMaxX gives 50,
        // while x plus width would give 10. An empty nested group counts as a point at its own
        // position.
        if (s->pxType == PxType::SPRITEGROUP) {
            auto* g = static_cast<PxSpriteGroup*>(s);
            v = maxSide ? (yAxis ? g->findMaxY() : g->findMaxX()) : (yAxis ? g->findMinY() : g->findMinX());
        } else if (maxSide) {
            v = yAxis ? s->y + s->get_height() : s->x + s->get_width();
        } else {
            v = yAxis ? s->y : s->x;
        }
        if (maxSide ? v > best : v < best) best = v;
    }
    return best;
}

// The Helper variants return the bare search result, which is an infinity when there is no sprite;
// findMinX and its siblings return the group's position in that case.
double PxSpriteGroup::findMinXHelper() {
    bool found;
    return findExtent(false, false, &found);
}
double PxSpriteGroup::findMaxXHelper() {
    bool found;
    return findExtent(true, false, &found);
}
double PxSpriteGroup::findMinYHelper() {
    bool found;
    return findExtent(false, true, &found);
}
double PxSpriteGroup::findMaxYHelper() {
    bool found;
    return findExtent(true, true, &found);
}

// Slots left empty by removals hold no member: such a group measures like an empty one instead
// of reporting infinities.
double PxSpriteGroup::findMinX() {
    bool found;
    double v = findExtent(false, false, &found);
    return found ? v : x;
}
double PxSpriteGroup::findMaxX() {
    bool found;
    double v = findExtent(true, false, &found);
    return found ? v : x;
}
double PxSpriteGroup::findMinY() {
    bool found;
    double v = findExtent(false, true, &found);
    return found ? v : y;
}
double PxSpriteGroup::findMaxY() {
    bool found;
    double v = findExtent(true, true, &found);
    return found ? v : y;
}

// Measured from the members at each call and not stored. Sprites at 10 and 50 with widths 20 and 5
// give 55 - 10 = 45. The test of found keeps a group without sprites from subtracting one infinity
// from another.
double PxSpriteGroup::get_width() {
    bool found;
    double hi = findExtent(true, false, &found);
    return found ? hi - findExtent(false, false, &found) : 0;
}

double PxSpriteGroup::get_height() {
    bool found;
    double hi = findExtent(true, true, &found);
    return found ? hi - findExtent(false, true, &found) : 0;
}

// ---- propagating setters --------------------------------------------------------------------------

double PxSpriteGroup::set_x(double v) {
    // Members hold absolute positions, so they receive the difference: from 100 to 130 each is
    // moved by 30. The difference has to be taken before x is overwritten. While the group does
    // not exist only its own value changes.
    if (exists && x != v) transformChildren<double>(&PxSpriteGroup::xTransform, v - x);
    return x = v;
}

double PxSpriteGroup::set_y(double v) {
    if (exists && y != v) transformChildren<double>(&PxSpriteGroup::yTransform, v - y);
    return y = v;
}

// Adds the change to each member's own angle, so differences between members are kept. Their
// positions are not touched: the members do not turn around the group.
double PxSpriteGroup::set_angle(double v) {
    if (exists && angle != v) transformChildren<double>(&PxSpriteGroup::angleTransform, v - angle);
    return angle = v;
}

// Normally scales the members by the ratio of new to old alpha: from 0.8 to 0.4 the factor is 0.5,
// and a member at 0.6 goes to 0.3. With directAlpha, or when the group stands at 0 and no ratio
// exists, members take the new value itself. Fading to 0 and back thus makes them all equal.
double PxSpriteGroup::set_alpha(double value) {
    double v = clamp01(value);
    if (exists && alpha != v) {
        double factor = alpha > 0 ? v / alpha : 0;
        if (!directAlpha && alpha != 0) {
            transformChildren<double>(&PxSpriteGroup::alphaTransform, factor);
        } else {
            transformChildren<double>(&PxSpriteGroup::directAlphaTransform, v);
        }
    }
    return alpha = v;
}

// From here on most setters hand the value itself to the members, replacing what each had. Setting
// the value the group already has passes nothing on, so a member changed separately keeps its
// difference until the group's value really changes.
int32_t PxSpriteGroup::set_facing(int32_t v) {
    if (exists && facing != v) transformChildren<int32_t>(&PxSpriteGroup::facingTransform, v);
    return facing = v;
}

bool PxSpriteGroup::set_flipX(bool v) {
    if (exists && flipX != v) transformChildren<bool>(&PxSpriteGroup::flipXTransform, v);
    return flipX = v;
}

bool PxSpriteGroup::set_flipY(bool v) {
    if (exists && flipY != v) transformChildren<bool>(&PxSpriteGroup::flipYTransform, v);
    return flipY = v;
}

bool PxSpriteGroup::set_moves(bool v) {
    if (exists && moves != v) transformChildren<bool>(&PxSpriteGroup::movesTransform, v);
    return moves = v;
}

bool PxSpriteGroup::set_immovable(bool v) {
    if (exists && immovable != v) transformChildren<bool>(&PxSpriteGroup::immovableTransform, v);
    return immovable = v;
}

bool PxSpriteGroup::set_pixelPerfectRender(bool v) {
    if (exists && pixelPerfectRender != v) transformChildren<bool>(&PxSpriteGroup::pixelPerfectTransform, v);
    return PxObject::set_pixelPerfectRender(v);
}

int32_t PxSpriteGroup::set_color(int32_t v) {
    if (exists && color != v) transformChildren<int32_t>(&PxSpriteGroup::gColorTransform, v);
    return color = v;
}

std::optional<gfx::BlendMode> PxSpriteGroup::set_blend(std::optional<gfx::BlendMode> v) {
    if (exists && blend != v) transformChildren<std::optional<gfx::BlendMode>>(&PxSpriteGroup::blendTransform, v);
    return blend = v;
}

bool PxSpriteGroup::set_solid(bool v) {
    if (exists && get_solid() != v) transformChildren<bool>(&PxSpriteGroup::solidTransform, v);
    return PxObject::set_solid(v);
}

bool PxSpriteGroup::set_visible(bool v) {
    if (exists && visible != v) transformChildren<bool>(&PxSpriteGroup::visibleTransform, v);
    return PxBasic::set_visible(v);
}

bool PxSpriteGroup::set_active(bool v) {
    if (exists && active != v) transformChildren<bool>(&PxSpriteGroup::activeTransform, v);
    return PxBasic::set_active(v);
}

// Unlike most setters this one does not ask for exists, so a change of alive is passed on even
// while the group does not exist.
bool PxSpriteGroup::set_alive(bool v) {
    if (alive != v) transformChildren<bool>(&PxSpriteGroup::aliveTransform, v);
    return PxBasic::set_alive(v);
}

// Must not depend on exists: switching a group back on starts with it clear, and such a test would
// keep the change from being passed on.
bool PxSpriteGroup::set_exists(bool v) {
    if (exists != v) transformChildren<bool>(&PxSpriteGroup::existsTransform, v);
    return PxBasic::set_exists(v);
}

rt::Ref<rt::Object> PxSpriteGroup::set_cameraObject(rt::Ref<rt::Object> camera) {
    if (camera != get_cameraObject()) transformChildren<rt::Ref<rt::Object>>(&PxSpriteGroup::cameraTransform, camera);
    return PxBasic::set_cameraObject(camera);
}

// The members are given the list before the group stores it, and the comparison needs the old one,
// so this order has to stay.
rt::Ref<PxCameraList> PxSpriteGroup::set_cameras(rt::Ref<PxCameraList> list) {
    if (list != get_cameras()) transformChildren<rt::Ref<PxCameraList>>(&PxSpriteGroup::camerasTransform, list);
    return PxBasic::set_cameras(list);
}

rt::Ref<PxRect> PxSpriteGroup::set_clipRect(rt::Ref<PxRect> rect) {
    // Members get their copies before the group's own rectangle is rounded in place.
    if (exists) transformChildren<PxRect*>(&PxSpriteGroup::clipRectTransform, rect.get());
    return PxSprite::set_clipRect(rect);
}

// ---- transforms -----------------------------------------------------------------------------------

void PxSpriteGroup::xTransform(PxSprite* s, double dx) {
    // Uses the setter rather than the field, so a member that is itself a sprite group carries the
    // shift on to its own members. The other transforms use setters for the same reason.
    s->set_x(s->x + dx);
}
void PxSpriteGroup::yTransform(PxSprite* s, double dy) {
    s->set_y(s->y + dy);
}
void PxSpriteGroup::angleTransform(PxSprite* s, double d) {
    s->set_angle(s->angle + d);
}
// Multiplying can never bring a member at 0 back, so such a member takes 1 / factor: with a factor
// of 2 it goes to 0.5. A factor of 0 stays on the multiplying branch, which also keeps the
// division away from zero.
void PxSpriteGroup::alphaTransform(PxSprite* s, double factor) {
    if (s->alpha != 0 || factor == 0) {
        s->set_alpha(s->alpha * factor);
    } else {
        s->set_alpha(1 / factor);
    }
}
void PxSpriteGroup::directAlphaTransform(PxSprite* s, double value) {
    s->set_alpha(value);
}
void PxSpriteGroup::facingTransform(PxSprite* s, int32_t v) {
    s->set_facing(v);
}
void PxSpriteGroup::flipXTransform(PxSprite* s, bool v) {
    s->set_flipX(v);
}
void PxSpriteGroup::flipYTransform(PxSprite* s, bool v) {
    s->set_flipY(v);
}
void PxSpriteGroup::movesTransform(PxSprite* s, bool v) {
    s->set_moves(v);
}
void PxSpriteGroup::pixelPerfectTransform(PxSprite* s, bool v) {
    s->set_pixelPerfectRender(v);
}
void PxSpriteGroup::gColorTransform(PxSprite* s, int32_t v) {
    s->set_color(v);
}
void PxSpriteGroup::blendTransform(PxSprite* s, std::optional<gfx::BlendMode> v) {
    s->set_blend(v);
}
void PxSpriteGroup::immovableTransform(PxSprite* s, bool v) {
    s->set_immovable(v);
}
void PxSpriteGroup::visibleTransform(PxSprite* s, bool v) {
    s->set_visible(v);
}
void PxSpriteGroup::activeTransform(PxSprite* s, bool v) {
    s->set_active(v);
}
void PxSpriteGroup::solidTransform(PxSprite* s, bool v) {
    s->set_solid(v);
}
void PxSpriteGroup::aliveTransform(PxSprite* s, bool v) {
    s->set_alive(v);
}
void PxSpriteGroup::existsTransform(PxSprite* s, bool v) {
    s->set_exists(v);
}
void PxSpriteGroup::cameraTransform(PxSprite* s, rt::Ref<rt::Object> camera) {
    s->set_cameraObject(camera);
}
void PxSpriteGroup::camerasTransform(PxSprite* s, rt::Ref<PxCameraList> cameras) {
    s->set_cameras(cameras);
}

namespace {
// Copies the coordinates instead of sharing the point, so each member keeps a point of its own
// that it can change without altering the group's.
void copyPoint(const rt::Ref<PxPoint>& target, PxPoint* p) {
    // A destroyed member has given its points back.
    if (target && p) target->copyFrom(rt::Ref<PxPoint>(p));
}
}  // namespace

void PxSpriteGroup::offsetTransform(PxSprite* s, PxPoint* p) {
    copyPoint(s->offset, p);
}
void PxSpriteGroup::originTransform(PxSprite* s, PxPoint* p) {
    copyPoint(s->origin, p);
}
void PxSpriteGroup::scaleTransform(PxSprite* s, PxPoint* p) {
    copyPoint(s->scale, p);
}
void PxSpriteGroup::scrollFactorTransform(PxSprite* s, PxPoint* p) {
    copyPoint(s->scrollFactor, p);
}
// Gives the member a rectangle of its own, moved from the group's terms into the sprite's by the
// same formula as preAdd. With the group at 100, the sprite at 130 and rect->x at 10, the sprite
// gets 10 - 130 + 100 = -20; the size is unchanged. A member that moves later needs the rectangle
// set again to stay aligned.
void PxSpriteGroup::clipRectTransform(PxSprite* s, PxRect* rect) {
    if (!rect) {
        s->set_clipRect(nullptr);
        return;
    }
    s->set_clipRect(PxRect::get(rect->x - s->x + x, rect->y - s->y + y, rect->width, rect->height));
}

// ---- callbacks ------------------------------------------------------------------------------------

void PxSpriteGroup::offsetCallback(PxPoint& p) {
    // The whole point is copied, not just the coordinate that was written. For scale, a member at
    // 2, 3 under a group at 1, 1 becomes 4, 1 when the group's x is set to 4. The pointer is meant
    // for this call only.
    transformChildren<PxPoint*>(&PxSpriteGroup::offsetTransform, &p);
}
void PxSpriteGroup::originCallback(PxPoint& p) {
    transformChildren<PxPoint*>(&PxSpriteGroup::originTransform, &p);
}
void PxSpriteGroup::scaleCallback(PxPoint& p) {
    transformChildren<PxPoint*>(&PxSpriteGroup::scaleTransform, &p);
}
void PxSpriteGroup::scrollFactorCallback(PxPoint& p) {
    transformChildren<PxPoint*>(&PxSpriteGroup::scrollFactorTransform, &p);
}

// ---- script bindings ------------------------------------------------------------------------------

namespace {

// A missing argument and an object of another class both become null, so the bindings can take
// short argument lists without reading past the end. The next three helpers follow the same rule.
PxCameraBase* cameraAt(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxCameraBase*>(a[i].object()) : nullptr;
}
rt::Ref<PxPoint> pointAt(rt::Args a, size_t i) {
    return rt::Ref<PxPoint>(i < a.size() ? dynamic_cast<PxPoint*>(a[i].object()) : nullptr);
}
PxSprite* spriteArg(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxSprite*>(a[i].object()) : nullptr;
}
const rt::ClassInfo* classArg(rt::Args a, size_t i) {
    return i < a.size() ? a[i].classValue() : nullptr;
}
// A script function over members: (member) for walks.
PxGroup::Visitor visitorArg(rt::Args a, size_t i) {
    return rt::fromValue<std::function<void(PxBasic*)>>(i < a.size() ? a[i] : rt::Value());
}

}  // namespace

// Raw methods read their arguments by hand where some may be left out or need converting; the
// plain ones bind the C++ function directly, with listed defaults where given. The list, its
// length and the inner group have no setter here, so scripts change membership through the methods
// or the array itself.
RT_REGISTER_CLASS(PxSpriteGroup, "px.group.PxTypedSpriteGroup", PxSprite) {
    b.constructor<double, double, int32_t>({0.0, 0.0, 0});
    b.readOnly("group", &PxSpriteGroup::group);
    b.property("members", &PxSpriteGroup::get_members);
    b.property("length", &PxSpriteGroup::get_length);
    b.field("directAlpha", &PxSpriteGroup::directAlpha);
    b.property("maxSize", &PxSpriteGroup::get_maxSize, &PxSpriteGroup::set_maxSize);
    // Writable by scripts: while it is set, the transforms leave the members alone, so a script
    // that raises it has to lower it again.
    b.field("_skipTransformChildren", &PxSpriteGroup::_skipTransformChildren);
    b.readOnly("_sprites", &PxSpriteGroup::_sprites);

    b.rawMethod("add", [](PxSpriteGroup& g, rt::Args a) { return rt::Value(g.add(spriteArg(a, 0))); });
    b.rawMethod("insert", [](PxSpriteGroup& g, rt::Args a) {
        return rt::Value(g.insert(a.size() > 0 ? a[0].asInt() : 0, spriteArg(a, 1)));
    });
    // Converts the sprite without putting it in the list. Calling add afterwards converts it
    // again: with the group at 100, a sprite at 10 would go to 110 and then to 210.
    b.rawMethod("preAdd", [](PxSpriteGroup& g, rt::Args a) {
        g.preAdd(spriteArg(a, 0));
        return rt::Value();
    });
    b.rawMethod("remove", [](PxSpriteGroup& g, rt::Args a) {
        return rt::Value(g.remove(spriteArg(a, 0), a.size() > 1 && a[1].asBool()));
    });
    b.rawMethod("replace",
                [](PxSpriteGroup& g, rt::Args a) { return rt::Value(g.replace(spriteArg(a, 0), spriteArg(a, 1))); });
    b.rawMethod("recycle", [](PxSpriteGroup& g, rt::Args a) {
        PxGroup::Factory factory;
        // Anything but a function leaves the factory empty, and the inner group then works from
        // the class argument alone.
        if (a.size() > 1 && a[1].isFunction()) {
            factory = [fn = rt::HandedFunction(a[1].function())]() {
                rt::Value made;
                fn.tryCall({}, &made);  // a failing factory makes nothing
                return rt::Ref<PxBasic>(dynamic_cast<PxBasic*>(made.object()));
            };
        }
        // Reviving is the default, so a missing or null argument means true, whereas a missing
        // force argument means false.
        bool revive = a.size() > 3 && !a[3].isNull() ? a[3].asBool() : true;
        return rt::Value(g.recycle(classArg(a, 0), factory, a.size() > 2 && a[2].asBool(), revive));
    });
    b.method("clear", &PxSpriteGroup::clear);
    b.rawMethod("sort", [](PxSpriteGroup& g, rt::Args a) {
        auto fn = rt::fromValue<std::function<int32_t(int32_t, PxBasic*, PxBasic*)>>(a.size() > 0 ? a[0] : rt::Value());
        g.sort(fn, a.size() > 1 && !a[1].isNull() ? a[1].asInt() : PxGroup::ASCENDING);
        return rt::Value();
    });
    b.rawMethod("forEach", [](PxSpriteGroup& g, rt::Args a) {
        g.forEach(visitorArg(a, 0), a.size() > 1 && a[1].asBool());
        return rt::Value();
    });
    b.rawMethod("forEachAlive", [](PxSpriteGroup& g, rt::Args a) {
        g.forEachAlive(visitorArg(a, 0), a.size() > 1 && a[1].asBool());
        return rt::Value();
    });
    b.rawMethod("forEachDead", [](PxSpriteGroup& g, rt::Args a) {
        g.forEachDead(visitorArg(a, 0), a.size() > 1 && a[1].asBool());
        return rt::Value();
    });
    b.rawMethod("forEachExists", [](PxSpriteGroup& g, rt::Args a) {
        g.forEachExists(visitorArg(a, 0), a.size() > 1 && a[1].asBool());
        return rt::Value();
    });
    b.rawMethod("forEachOfType", [](PxSpriteGroup& g, rt::Args a) {
        g.forEachOfType(classArg(a, 0), visitorArg(a, 1), a.size() > 2 && a[2].asBool());
        return rt::Value();
    });
    b.rawMethod("getFirstAvailable", [](PxSpriteGroup& g, rt::Args a) {
        return rt::Value(g.getFirstAvailable(classArg(a, 0), a.size() > 1 && a[1].asBool()));
    });
    b.method("getFirstAlive", &PxSpriteGroup::getFirstAlive);
    b.method("getFirstDead", &PxSpriteGroup::getFirstDead);
    b.method("getFirstExisting", &PxSpriteGroup::getFirstExisting);
    b.method("getFirstNull", &PxSpriteGroup::getFirstNull);
    b.method("getRandom", &PxSpriteGroup::getRandom, {0, 0});
    b.method("countLiving", &PxSpriteGroup::countLiving);
    b.method("countDead", &PxSpriteGroup::countDead);
    b.rawMethod("iterator", [](PxSpriteGroup& g, rt::Args a) {
        PxGroup::Predicate filter;
        // An argument that is not a function is ignored and the iterator gets an empty filter.
        if (a.size() > 0 && a[0].isFunction()) filter = rt::fromValue<std::function<bool(PxBasic*)>>(a[0]);
        return rt::Value(g.iterator(filter));
    });
    b.method("get_length", &PxSpriteGroup::get_length);
    b.method("get_members", &PxSpriteGroup::get_members);
    b.method("get_maxSize", &PxSpriteGroup::get_maxSize);
    b.method("set_maxSize", &PxSpriteGroup::set_maxSize);

    b.method("kill", &PxSpriteGroup::kill);
    b.method("revive", &PxSpriteGroup::revive);
    b.method("destroy", &PxSpriteGroup::destroy);
    b.method("update", &PxSpriteGroup::update);
    b.method("draw", &PxSpriteGroup::draw);
    b.method("clone", &PxSpriteGroup::clone);
    b.method("reset", &PxSpriteGroup::reset);
    b.method("setPosition", &PxSpriteGroup::setPosition, {0.0, 0.0});
    b.rawMethod("isOnScreen", [](PxSpriteGroup& g, rt::Args a) { return rt::Value(g.isOnScreen(cameraAt(a, 0))); });
    b.rawMethod("overlapsPoint", [](PxSpriteGroup& g, rt::Args a) {
        return rt::Value(g.overlapsPoint(pointAt(a, 0), a.size() > 1 && a[1].asBool(), cameraAt(a, 2)));
    });
    b.rawMethod("pixelsOverlapPoint", [](PxSpriteGroup& g, rt::Args a) {
        // Missing and null both select 0xFF; a mask of 0 has to be passed explicitly.
        int32_t mask = a.size() > 1 && !a[1].isNull() ? a[1].asInt() : 0xFF;
        return rt::Value(g.pixelsOverlapPoint(pointAt(a, 0), mask, cameraAt(a, 2)));
    });
    b.method("findMinX", &PxSpriteGroup::findMinX);
    b.method("findMaxX", &PxSpriteGroup::findMaxX);
    b.method("findMinY", &PxSpriteGroup::findMinY);
    b.method("findMaxY", &PxSpriteGroup::findMaxY);
    b.method("findMinXHelper", &PxSpriteGroup::findMinXHelper);
    b.method("findMaxXHelper", &PxSpriteGroup::findMaxXHelper);
    b.method("findMinYHelper", &PxSpriteGroup::findMinYHelper);
    b.method("findMaxYHelper", &PxSpriteGroup::findMaxYHelper);
    // A script's function (sprite, value) on every member, as the group's own transforms run.
    b.rawMethod("transformChildren", [](PxSpriteGroup& g, rt::Args a) {
        rt::Function* fn = a.empty() ? nullptr : a[0].function();
        // The same conditions that silence the C++ transforms apply here, so a script cannot get
        // round a raised flag through this method. Unlike multiTransformChildren, the loop also
        // visits members that do not exist.
        if (!fn || g._skipTransformChildren || !g.group) return rt::Value();
        rt::Value value = a.size() > 1 ? a[1] : rt::Value();
        for (int32_t i = 0; g._sprites && i < g._sprites->length(); ++i) {
            if (auto* s = dynamic_cast<PxSprite*>(g._sprites->get(i).object())) {
                // The script's function may remove or destroy the sprite it is given, so it is
                // held until the call is over.
                rt::Ref<PxSprite> keep(s);
                // A failing function is called no more.
                if (!rt::callGuarded(*fn, std::vector<rt::Value>{rt::Value(keep), value}, rt::WorkOwner::current()))
                    break;
            }
        }
        return rt::Value();
    });
    // Function i with value i on every existing member; nothing when values are missing.
    b.rawMethod("multiTransformChildren", [](PxSpriteGroup& g, rt::Args a) {
        rt::Array* fns = a.size() > 0 ? a[0].array() : nullptr;
        rt::Array* values = a.size() > 1 ? a[1].array() : nullptr;
        if (!fns || !values || fns->length() > values->length() || g._skipTransformChildren || !g.group)
            return rt::Value();
        // Read once, before any script function runs, so the number of pairs tried per member
        // stays the same even if a function changes the list of functions.
        const int32_t count = fns->length();
        // A function that failed is called no more (wherever else it stands in the list); the
        // others go on to the later members.
        std::vector<rt::Ref<rt::Function>> failed;
        for (int32_t i = 0; g._sprites && i < g._sprites->length(); ++i) {
            auto* s = dynamic_cast<PxSprite*>(g._sprites->get(i).object());
            if (!s || !s->exists) continue;
            rt::Ref<PxSprite> keep(s);
            for (int32_t k = 0; k < count; ++k) {
                // Fetched anew for each member and held during the call, since the function may
                // take itself out of the list.
                rt::Ref<rt::Function> fn(fns->get(k).function());
                // An entry that is not a function is skipped without ending the round. With
                // functions f and g, if f fails on the first member, g still runs there, and the
                // later members get g alone.
                if (!fn || std::any_of(failed.begin(), failed.end(), [&](auto& f) { return f->equals(*fn); })) continue;
                if (!rt::callGuarded(*fn, std::vector<rt::Value>{rt::Value(keep), values->get(k)},
                                     rt::WorkOwner::current()))
                    failed.push_back(fn);
            }
        }
        return rt::Value();
    });
}

// Scripts know the group of plain sprites under this name too.
[[maybe_unused]] static const bool kSpriteGroupAlias =
    (rt::ClassInfo::addAlias("px.group.PxSpriteGroup", PxSpriteGroup::staticClassInfo()), true);

}  // namespace px
