// Path following.
#include "px/path/PxPath.h"

#include <cmath>

#include "runtime/Bind.h"

namespace px {

// ---- set-up and control -----------------------------------------------------------------------

PxPath::PxPath(const rt::Ref<rt::Array>& nodes) : _nodes(nodes ? nodes->copy() : rt::make<rt::Array>()) {
    active = false;
}

// One scratch point serves all paths. computeReference fills it and calculateVelocity reads it, so
// it must be filled again after anything that could move the object or run another path.
PxPoint& PxPath::_point() {
    static PxPoint::Ref shared = PxPoint::get();
    return *shared;
}

// Only autoCenter is set back; the nodes, speed, mode and progress stay.
PxPath* PxPath::reset() {
    autoCenter = true;
    return this;
}

PxPath* PxPath::setProperties(double newSpeed, int32_t mode, bool rotate) {
    // The sign is dropped because direction comes from _inc, which restart sets from the mode.
    speed = std::fabs(newSpeed);
    _mode = mode;
    autoRotate = rotate;
    return this;
}

PxPath* PxPath::start(const rt::Ref<rt::Array>& nodes, double newSpeed, int32_t mode, bool rotate,
                      bool nodesAsReference) {
    // A null list keeps the present nodes. With nodesAsReference the array is shared, so later
    // edits by the caller change this path.
    if (nodes) _nodes = nodesAsReference ? nodes : nodes->copy();
    setProperties(newSpeed, mode, rotate);
    if (nodeCount() > 0) restart();
    return this;
}

PxPath* PxPath::restart() {
    finished = false;
    // Makes the next update save the object's immovable state before changing it.
    _firstUpdate = true;
    active = nodeCount() > 0;
    // With no nodes the path stays inactive, and nodeIndex and _inc keep their old values.
    if (!active) return this;
    // With 4 nodes the backward modes start at index 3 and step by -1; the other modes, YOYO
    // included, start at 0 and step by 1.
    if (_mode == BACKWARD || _mode == LOOP_BACKWARD) {
        nodeIndex = nodeCount() - 1;
        _inc = -1;
    } else {
        nodeIndex = 0;
        _inc = 1;
    }
    return this;
}

// Clamps the index, puts the object on that node and moves on to the next. With 4 nodes going
// FORWARD, setNode(1) leaves nodeIndex at 2, while setNode(9) lands on node 3, ends the path and
// runs onComplete.
PxPath* PxPath::setNode(int32_t index) {
    if (index < 0) {
        index = 0;
    } else if (index > nodeCount() - 1) {
        index = std::max(nodeCount() - 1, 0);
    }
    nodeIndex = index;
    advancePath(true);
    return this;
}

// Ends the path and stops the object without running onComplete. update also uses it to stop the
// object once advancePath has ended the path.
PxPath* PxPath::cancel() {
    onEnd();
    if (rt::Ref<PxObject> o = object.get(); o && o->velocity) o->velocity->set(0, 0);
    return this;
}

void PxPath::onEnd() {
    finished = true;
    active = false;
    if (_wasObjectImmovable) {
        if (rt::Ref<PxObject> o = object.get()) o->set_immovable(*_wasObjectImmovable);
    }
    // Cleared so that a second onEnd, such as the one cancel makes after a normal end, does not
    // restore the old state again.
    _wasObjectImmovable.reset();
}

void PxPath::destroy() {
    if (_nodes) {
        // Every point in the list goes back to the pool, including those added by reference, so
        // their owners must not use them afterwards.
        for (const rt::Value& v : _nodes->items) {
            if (auto* p = dynamic_cast<PxPoint*>(v.object())) p->put();
        }
        // This empties the array itself, so anyone sharing it sees it emptied too.
        _nodes->items.clear();
    }
    _nodes = nullptr;
    object = nullptr;
    onComplete = nullptr;
}

bool PxPath::set_immovable(bool value) {
    rt::Ref<PxObject> o = object.get();
    // Before the first update, or after the end, only the flag is stored, since update applies it
    // when following begins. In between, a change reaches the object at once, and its former state
    // is saved or restored.
    if (!_firstUpdate && !finished && value != immovable && o) {
        if (value) {
            _wasObjectImmovable = o->immovable;
            o->set_immovable(true);
        } else if (_wasObjectImmovable) {
            o->set_immovable(*_wasObjectImmovable);
            _wasObjectImmovable.reset();
        }
    }
    immovable = value;
    return value;
}

// ---- following --------------------------------------------------------------------------------

void PxPath::computeReference(PxObject& o) {
    double rx = o.x, ry = o.y;
    // The point that follows the path is the object's centre or its position. An object of 32 by
    // 16 at (100, 50) gives (116, 58) when centred.
    if (autoCenter) {
        rx += o.get_width() * 0.5;
        ry += o.get_height() * 0.5;
    }
    _point().set(rx, ry);
}

void PxPath::update(double elapsed) {
    rt::Ref<PxObject> o = object.get();
    if (!o) return;
    // A callback may drop the path or the object while it runs.
    rt::Ref<PxPath> self(this);
    if (_firstUpdate) {
        if (immovable) {
            _wasObjectImmovable = o->immovable;
            o->set_immovable(true);
        }
        _firstUpdate = false;
    }
    PxPoint* node = nodeAt(nodeIndex);
    // The list changed under the path (nodes removed or replaced): end rather than read past it.
    if (!node) {
        cancel();
        return;
    }
    // ref is the shared point itself, so the second computeReference below refreshes it in place.
    PxPoint& ref = _point();
    computeReference(*o);
    const double dx = node->x - ref.x, dy = node->y - ref.y;
    const bool horizontalOnly = axes == 0x01, verticalOnly = axes == 0x10;
    // The distance covered in this update. At speed 100 and 0.02 seconds it is 2: a node 1.5 away
    // counts as reached, one exactly 2 away does not. A speed of 0 never arrives.
    const double step = speed * elapsed;
    bool arrived;
    if (horizontalOnly) {
        arrived = std::fabs(dx) < step;
    } else if (verticalOnly) {
        arrived = std::fabs(dy) < step;
    } else {
        arrived = std::sqrt(dx * dx + dy * dy) < step;
    }
    // Keeps the current node alive while onComplete, run from advancePath, may edit the list.
    rt::Ref<PxPoint> target(node);
    if (arrived) target = advancePath(true);

    // onComplete may have cleared the object, so it is read again before use.
    o = object.get();
    if (!o || speed == 0) return;
    // advancePath may have snapped the object to a node, so the earlier reference position is out
    // of date.
    computeReference(*o);
    if (!target) {
        cancel();
        return;
    }
    // On the target there is no direction to take. This also happens when a FORWARD path ends: the
    // object was snapped to the last node, which is still the target.
    if (std::fabs(ref.x - target->x) <= 0.0000001 && std::fabs(ref.y - target->y) <= 0.0000001) {
        if (o->velocity) o->velocity->set(0, 0);
    } else {
        calculateVelocity(target.get(), horizontalOnly, verticalOnly);
    }
    if (autoRotate) {
        // Spin is cleared so that it does not turn the object away from the path's angle.
        o->angularVelocity = 0;
        o->angularAcceleration = 0;
        o->set_angle(angle + angleOffset);
    }
    // finished is set when advancePath ended the path; cancel then clears the velocity just
    // written. If onComplete restarted the path, finished is false again and following goes on.
    if (finished) cancel();
}

// Snaps the object to the current node if asked, steps the index, applies the mode's rule at
// either end, and returns the node to head for, or null when there is none.
PxPoint* PxPath::advancePath(bool snap) {
    rt::Ref<PxPath> self(this);
    if (snap) {
        rt::Ref<PxObject> o = object.get();
        PxPoint* node = nodeAt(nodeIndex);
        if (o && node) {
            // The reverse of computeReference: a node at x 116 puts an object 32 wide at x 100. An
            // axis the path does not control is left alone.
            if (axes == 0x01 || axes == 0x11) o->set_x(node->x - (autoCenter ? o->get_width() * 0.5 : 0));
            if (axes == 0x10 || axes == 0x11) o->set_y(node->y - (autoCenter ? o->get_height() * 0.5 : 0));
        }
    }
    nodeIndex += _inc;
    const int32_t count = nodeCount();
    bool ended = false, completed = false;
    switch (_mode) {
        case BACKWARD:
            if (nodeIndex < 0) nodeIndex = 0, ended = completed = true;
            break;
        case LOOP_FORWARD:
            // Loops set completed but not ended, so onComplete runs on each lap and the path goes
            // on.
            if (nodeIndex >= count) nodeIndex = 0, completed = true;
            break;
        case LOOP_BACKWARD:
            if (nodeIndex < 0) nodeIndex = std::max(count - 1, 0), completed = true;
            break;
        case YOYO:
            if (_inc > 0 && nodeIndex >= count) {
                // The end node has just been visited, so the way back starts one before it: with 4
                // nodes, index 4 becomes 2. The lower bound of 0 covers a single node.
                nodeIndex = std::max(count - 2, 0);
                _inc = -_inc;
                completed = true;
            } else if (_inc <= 0 && nodeIndex < 0) {
                // Likewise, -1 becomes 1 at the start, or 0 when there is only one node.
                nodeIndex = std::max(std::min(1, count - 1), 0);
                _inc = -_inc;
                completed = true;
            }
            break;
        default:
            if (nodeIndex >= count) nodeIndex = count - 1, ended = completed = true;
            break;
    }
    // Must come before the callback, so that onComplete sees a finished path and a restart made in
    // it is not undone.
    if (ended) onEnd();
    if (completed && onComplete) {
        // A copy is called, so the callback may replace or clear onComplete while it runs.
        Callback callback = onComplete;
        callback(this);
    }
    // Looked up after the callback, so changes it made to the index or the list count.
    return nodeAt(nodeIndex);
}

void PxPath::calculateVelocity(PxPoint* node, bool horizontalOnly, bool verticalOnly) {
    rt::Ref<PxObject> o = object.get();
    if (!o || !node || !o->velocity) return;
    const PxPoint& ref = _point();
    PxPoint& velocity = *o->velocity;
    // When the node is level with the object, full speed goes along x. The y velocity is cleared
    // only if the path controls both axes.
    if (horizontalOnly || ref.y == node->y) {
        velocity.set_x(node->x > ref.x ? speed : -speed);
        angle = velocity.x < 0 ? 180 : 0;
        if (!horizontalOnly) velocity.set_y(0);
    } else if (verticalOnly || ref.x == node->x) {
        velocity.set_y(node->y > ref.y ? speed : -speed);
        angle = velocity.y < 0 ? -90 : 90;
        if (!verticalOnly) velocity.set_x(0);
    } else {
        double vx = node->x - ref.x, vy = node->y - ref.y;
        if (!(std::fabs(vx) < 0.0000001 && std::fabs(vy) < 0.0000001)) {
            // Scales the offset to the path's speed: an offset of (30, 40) at speed 100 gives (60,
            // 80) and an angle of about 53.13 degrees.
            const double a = std::atan2(vy, vx);
            vx = std::cos(a) * speed;
            vy = std::sin(a) * speed;
        }
        velocity.set_x(vx);
        velocity.set_y(vy);
        angle = std::atan2(velocity.y, velocity.x) * 180 / M_PI;
    }
}

// ---- nodes ------------------------------------------------------------------------------------

PxPoint* PxPath::nodeAt(int32_t index) const {
    // A missing list or an entry that is not a PxPoint gives null, so callers must check.
    return _nodes ? dynamic_cast<PxPoint*>(_nodes->get(index).object()) : nullptr;
}

void PxPath::insertNode(PxPoint::Ref node, int32_t index) {
    if (!_nodes || index < 0) return;
    // An index at or past the end appends: with 3 nodes, both 3 and 10 add a fourth. A negative
    // one was ignored above.
    if (index >= _nodes->length()) {
        _nodes->push(rt::Value(node));
    } else {
        _nodes->items.insert(_nodes->items.begin() + index, rt::Value(node));
    }
}

PxPath* PxPath::add(double x, double y) {
    if (_nodes) _nodes->push(rt::Value(PxPoint::get(x, y)));
    return this;
}

PxPath* PxPath::addAt(double x, double y, int32_t index) {
    if (index >= 0) insertNode(PxPoint::get(x, y), index);
    return this;
}

PxPath* PxPath::addPoint(const PxPoint::Ref& node, bool asReference) {
    // With asReference the caller's own point joins the list, so moving it moves the node;
    // otherwise a pooled copy is stored.
    if (node && _nodes) _nodes->push(rt::Value(asReference ? node : PxPoint::get(node->x, node->y)));
    return this;
}

PxPath* PxPath::addPointAt(const PxPoint::Ref& node, int32_t index, bool asReference) {
    if (node && index >= 0) insertNode(asReference ? node : PxPoint::get(node->x, node->y), index);
    return this;
}

PxPoint::Ref PxPath::remove(const PxPoint::Ref& node) {
    if (!node || !_nodes) return nullptr;
    for (size_t i = 0; i < _nodes->items.size(); ++i) {
        // Matches the same object, not equal coordinates, and removes its first occurrence only.
        // The point is returned without being put back in the pool.
        if (_nodes->items[i].object() == node.get()) {
            _nodes->items.erase(_nodes->items.begin() + ptrdiff_t(i));
            return node;
        }
    }
    return nullptr;
}

PxPoint::Ref PxPath::removeAt(int32_t index) {
    const int32_t count = nodeCount();
    if (count == 0) return nullptr;
    // Too large an index means the last node, and a negative one counts from the end: with 4
    // nodes, 9 and -1 both give 3, and -10 gives 0.
    if (index >= count - 1) {
        index = count - 1;
    } else if (index < 0) {
        index = std::max(count + index, 0);
    }
    // Held before the erase, so the point outlives its place in the list.
    PxPoint::Ref node(nodeAt(index));
    _nodes->items.erase(_nodes->items.begin() + index);
    return node;
}

PxPoint::Ref PxPath::head() const {
    return PxPoint::Ref(nodeAt(0));
}

PxPoint::Ref PxPath::tail() const {
    return PxPoint::Ref(nodeAt(nodeCount() - 1));
}

rt::Ref<rt::Array> PxPath::set_nodes(const rt::Ref<rt::Array>& nodes) {
    // Null keeps the current list. A new one is shared, not copied, unlike the constructor's.
    if (nodes) _nodes = nodes;
    return _nodes;
}

// ---- access by name ---------------------------------------------------------------------------

RT_REGISTER_CLASS(PxPath, "px.path.PxPath", rt::Object) {
    using P = PxPath;
    b.constructor<rt::Ref<rt::Array>>({rt::Value()});
    b.staticProperty("FORWARD", [] { return rt::Value(P::FORWARD); });
    b.staticProperty("BACKWARD", [] { return rt::Value(P::BACKWARD); });
    b.staticProperty("LOOP_FORWARD", [] { return rt::Value(P::LOOP_FORWARD); });
    b.staticProperty("LOOP_BACKWARD", [] { return rt::Value(P::LOOP_BACKWARD); });
    b.staticProperty("YOYO", [] { return rt::Value(P::YOYO); });
    b.property("nodes", &P::_nodes, &P::get_nodes, &P::set_nodes);
    b.field("speed", &P::speed);
    b.property("immovable", &P::immovable, &P::get_immovable, &P::set_immovable);
    b.field("angle", &P::angle);
    b.field("autoCenter", &P::autoCenter);
    b.field("autoRotate", &P::autoRotate);
    b.field("angleOffset", &P::angleOffset);
    b.field("active", &P::active);
    b.field("nodeIndex", &P::nodeIndex);
    b.field("finished", &P::finished);
    b.field("axes", &P::axes);
    b.rawField("object", [](P& p) { return rt::Value(static_cast<rt::Object*>(p.object.get())); });
    b.rawField(
        "onComplete", [](P& p) { return rt::Conv<P::Callback>::to(p.onComplete); },
        [](P& p, const rt::Value& v) { p.onComplete = rt::Conv<P::Callback>::from(v); });
    b.method("reset", &P::reset);
    b.method("setProperties", &P::setProperties, {rt::Value(100.0), rt::Value(P::FORWARD), rt::Value(false)});
    // Called by name without arguments, start keeps the present nodes, since the default list is
    // null.
    b.method("start", &P::start,
             {rt::Value(), rt::Value(100.0), rt::Value(P::FORWARD), rt::Value(false), rt::Value(false)});
    b.method("restart", &P::restart);
    b.method("setNode", &P::setNode);
    b.method("update", &P::update);
    b.rawMethod("advancePath", [](P& p, rt::Args a) {
        // An omitted or null argument means snapping.
        return rt::Value(rt::Ref<rt::Object>(p.advancePath(a.size() > 0 && !a[0].isNull() ? a[0].asBool() : true)));
    });
    b.method("cancel", &P::cancel);
    b.method("onEnd", &P::onEnd);
    b.method("destroy", &P::destroy);
    b.method("add", &P::add);
    b.method("addAt", &P::addAt);
    b.method("addPoint", &P::addPoint, {rt::Value(false)});
    b.method("addPointAt", &P::addPointAt, {rt::Value(false)});
    b.method("remove", &P::remove);
    b.method("removeAt", &P::removeAt);
    b.method("head", &P::head);
    b.method("tail", &P::tail);
}

}  // namespace px
