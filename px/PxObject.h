// PxObject: everything with a place in the world: position and hit-box size, angle, simple
// motion (velocity, acceleration, drag, speed limits, and the same for rotation), scroll factor,
// health, collision settings and an optional path follower. It draws nothing; its update
// integrates the motion once per step. Also the overlap tests and the collision separation.
//
// Sections: PxObject (fields, motion, screen position), overlap tests, separation (statics).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "px/PxBasic.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "runtime/MemberRef.h"

namespace px {

class PxCamera;
class PxCameraBase;
class PxObject;

// The path follower that drives an object (px/path's PxPath derives from this).
class PxPathBase : public rt::Object {
public:
    bool active = true;
    rt::WeakRef<PxObject> object;
    virtual void update(double elapsed) = 0;
};

// What separation asks of a tile map (pxType 3): run the callback for each tile the object overlaps.
class PxTilemapCollider {
public:
    virtual ~PxTilemapCollider() = default;
    virtual bool overlapsWithCallback(PxObject* object, const std::function<bool(PxObject*, PxObject*)>& callback,
                                      bool flipCallbackParams = false, PxPoint* position = nullptr) = 0;
};

// Collision sides (direction flags) and collision-drag modes.
namespace PxSide {
inline constexpr int32_t NONE = 0;
inline constexpr int32_t LEFT = 0x0001;
inline constexpr int32_t RIGHT = 0x0010;
inline constexpr int32_t UP = 0x0100;
inline constexpr int32_t DOWN = 0x1000;
inline constexpr int32_t ANY = 0x1111;
}  // namespace PxSide
namespace PxCollisionDrag {
inline constexpr int32_t DRAG_NEVER = 0;
inline constexpr int32_t DRAG_ALWAYS = 1;
inline constexpr int32_t DRAG_IMMOVABLE = 2;
inline constexpr int32_t DRAG_HEAVIER = 3;
}  // namespace PxCollisionDrag

class PxObject : public PxBasic {
    RT_CLASS(PxObject)
public:
    // Set by the render-method choice: false when rendering through textured quads.
    static bool defaultPixelPerfectPosition;
    // Slack in pixels that separation allows beyond the distance moved in the step.
    static double SEPARATE_BIAS;

    PxObject(double x = 0, double y = 0, double width = 0, double height = 0);

    // ---- What every step and every draw read, kept together so that a frame of many objects
    // touches a few neighbouring cache lines per object; the rarely used settings follow.
    double x = 0;
    double y = 0;
    double angle = 0;
    double angularVelocity = 0;
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = 10000;
    rt::MemberRef<PxPoint> velocity;
    rt::MemberRef<PxPoint> acceleration;
    rt::MemberRef<PxPoint> drag;
    rt::MemberRef<PxPoint> maxVelocity;
    rt::MemberRef<PxPoint> last;
    rt::MemberRef<PxPoint> scrollFactor;
    // Scratch helpers for screen positions and bounds.
    rt::MemberRef<PxPoint> _point;
    rt::MemberRef<PxRect> _rect;
    rt::Ref<PxPathBase> path;
    // Unset: the camera decides.
    std::optional<bool> pixelPerfectRender;
    bool pixelPerfectPosition = true;
    bool moves = true;
    int32_t touching = PxSide::NONE;
    int32_t wasTouching = PxSide::NONE;

private:
    // The helpers, stored inside the object (see rt::Object::embedIn) unless a script replaces
    // them; the ones a step reads first.
    PxPoint _inVelocity;
    PxPoint _inAcceleration;
    PxPoint _inDrag;
    PxPoint _inMaxVelocity;
    PxPoint _inLast;
    PxPoint _inScrollFactor;
    PxPoint _inPoint;

    // The stored size behind `width` and `height`. Only the getters read it: a sprite group measures
    // its members instead, a text its field, a tile map its tiles, so code that read the stored
    // numbers directly would see 0 or a stale size.
    double width_ = 0;
    double height_ = 0;

public:
    // ---- The rest: collision and health (the size is width_/height_ above).
    bool immovable = false;
    double mass = 1;
    double elasticity = 0;
    double health = 1;
    int32_t allowCollisions = PxSide::ANY;
    int32_t collisionXDrag = PxCollisionDrag::DRAG_IMMOVABLE;
    int32_t collisionYDrag = PxCollisionDrag::DRAG_NEVER;

private:
    PxRect _inRect;

public:
    // Kind code 1, last, scroll factor, pixel rounding, then the motion points.
    virtual void initVars();
    void initMotionVars();
    std::string toString() override;
    // Gives the pooled points back; the path is left alone.
    void destroy() override;
    void update(double elapsed) override;
    void updateMotion(double elapsed);
    void draw() override {}

    // ---- positions (a missing result is a new pooled object the caller owns)
    virtual rt::Ref<PxPoint> getScreenPosition(rt::Ref<PxPoint> result = nullptr, PxCameraBase* camera = nullptr);
    rt::Ref<PxPoint> getPosition(rt::Ref<PxPoint> result = nullptr);
    rt::Ref<PxPoint> getMidpoint(rt::Ref<PxPoint> result = nullptr);
    rt::Ref<PxRect> getHitbox(rt::Ref<PxRect> result = nullptr);
    virtual rt::Ref<PxRect> getRotatedBounds(rt::Ref<PxRect> result = nullptr);
    virtual bool isOnScreen(PxCameraBase* camera = nullptr);
    // The object's box on that camera: its screen position and size through the camera's
    // transformRect. Returns the object's scratch rectangle, valid until the next call.
    rt::Ref<PxRect> getBoundingBox(PxCamera* camera);
    bool isPixelPerfectRender(PxCameraBase* camera = nullptr);
    // Places, stops and revives the object.
    virtual void reset(double x, double y);
    virtual void setPosition(double x = 0, double y = 0);
    virtual void setSize(double width, double height);
    // Axes 0x01 x, 0x10 y, 0x11 both (compared for equality).
    PxObject* screenCenter(int32_t axes = 0x11);
    void hurt(double damage);

    virtual double set_x(double v) { return x = v; }
    virtual double set_y(double v) { return y = v; }
    // The size, the only way to it: a class that measures itself replaces the getters; a class
    // that stores nothing replaces the setters.
    virtual double set_width(double v) { return width_ = v; }
    virtual double set_height(double v) { return height_ = v; }
    virtual double get_width() { return width_; }
    virtual double get_height() { return height_; }
    virtual double set_angle(double v) { return angle = v; }
    virtual bool set_moves(bool v) { return moves = v; }
    virtual bool set_immovable(bool v) { return immovable = v; }
    virtual bool set_pixelPerfectRender(bool v) {
        pixelPerfectRender = v;
        return v;
    }
    bool get_solid() const { return (allowCollisions & PxSide::ANY) != 0; }
    virtual bool set_solid(bool v) {
        set_allowCollisions(v ? PxSide::ANY : PxSide::NONE);
        return v;
    }
    int32_t set_allowCollisions(int32_t v) { return allowCollisions = v; }
    bool get_collisonXDrag() const { return collisionXDrag == PxCollisionDrag::DRAG_IMMOVABLE; }
    bool set_collisonXDrag(bool v) {
        collisionXDrag = v ? PxCollisionDrag::DRAG_IMMOVABLE : PxCollisionDrag::DRAG_NEVER;
        return v;
    }
    PxPathBase* set_path(PxPathBase* p);

    // ---- overlap tests (a group argument tests its members)
    virtual bool overlaps(PxBasic* objectOrGroup, bool inScreenSpace = false, PxCameraBase* camera = nullptr);
    virtual bool overlapsAt(double x, double y, PxBasic* objectOrGroup, bool inScreenSpace = false,
                            PxCameraBase* camera = nullptr);
    virtual bool overlapsPoint(const rt::Ref<PxPoint>& point, bool inScreenSpace = false,
                               PxCameraBase* camera = nullptr);
    bool inWorldBounds();
    bool isTouching(int32_t direction) const { return (touching & direction) > PxSide::NONE; }
    bool justTouched(int32_t direction) const {
        return (touching & direction) > PxSide::NONE && (wasTouching & direction) <= PxSide::NONE;
    }

    // ---- separation
    static bool separate(PxObject* object1, PxObject* object2);
    static bool separateX(PxObject* object1, PxObject* object2);
    static bool separateY(PxObject* object1, PxObject* object2);
    static double computeOverlapX(PxObject* object1, PxObject* object2, bool checkMaxOverlap = true);
    static double computeOverlapY(PxObject* object1, PxObject* object2, bool checkMaxOverlap = true);
    static bool allowCollisionDrag(int32_t type, PxObject* object1, PxObject* object2);
    static bool updateTouchingFlags(PxObject* object1, PxObject* object2);
    static bool updateTouchingFlagsX(PxObject* object1, PxObject* object2);
    static bool updateTouchingFlagsY(PxObject* object1, PxObject* object2);
    // Swept boxes of the last overlap computation.
    static PxRect& _firstSeparatePxRect();
    static PxRect& _secondSeparatePxRect();
};

}  // namespace px
