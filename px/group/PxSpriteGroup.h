// PxSpriteGroup: a sprite that holds an ordered list of member sprites and carries them with
// itself. It draws nothing of its own; updating and drawing are its member list's. Changing its
// position, angle, alpha, colour, flips, visibility and the other properties below changes every
// member through the member's own setter, so nested groups pass changes further down. Members keep
// world positions: joining adds the group's position, leaving subtracts it.
//
// Ownership: the group owns its member list (`group`), which owns the members; `_sprites` is the
// list's own member array, never a copy. `offset`, `origin`, `scale` and `scrollFactor` are
// callback points that pass every change on. The list refuses to hold the group or what holds it
// (PxGroup::refuseCycle); each walk below that reaches its members' own walk of the same kind
// marks the group while it runs and does nothing when a cycle written into the list brings it
// back.
//
// PxTypedSpriteGroup<T> adds typed access for C++ code over the same group.
//
// Sections: construction; members; life cycle; queries and extents; replaced sprite operations;
// propagating setters; transforms; callbacks.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"

namespace px {

class PxSpriteGroup : public PxSprite {
    RT_CLASS(PxSpriteGroup)
public:
    explicit PxSpriteGroup(double x = 0, double y = 0, int32_t maxSize = 0);
    ~PxSpriteGroup() override;

    // Null during construction and after destroy.
    rt::Ref<PxTypedGroup<PxSprite>> group;
    // false: alpha changes scale the members' alpha; true: they set it.
    bool directAlpha = false;
    // While true no property change of the group reaches the members.
    bool _skipTransformChildren = false;
    // The member list's own array.
    rt::Ref<rt::Array> _sprites;

    // ---- construction
    // The group's set-up in place of the sprite's: callback points, no frame helpers.
    void initVars() override;

    // ---- members (null sprites are passed to the list unchanged, which warns)
    rt::Ref<rt::Array> get_members() const;
    int32_t get_length() const;
    int32_t get_maxSize() const;
    int32_t set_maxSize(int32_t size);
    // Places and fades a sprite that joins; only a sprite the list will take is adjusted.
    PxSprite* add(PxSprite* sprite);
    PxSprite* insert(int32_t position, PxSprite* sprite);
    void preAdd(PxSprite* sprite);
    // Puts a member back into world terms, then takes it out of the list; a non-member is
    // left alone.
    PxSprite* remove(PxSprite* sprite, bool splice = false);
    PxSprite* replace(PxSprite* oldSprite, PxSprite* newSprite);
    PxSprite* recycle(const rt::ClassInfo* cls = nullptr, const PxGroup::Factory& factory = {}, bool force = false,
                      bool revive = true);
    void clear();
    // Stable sort of the member array in place.
    void sort(const PxGroup::Compare& fn, int32_t order = PxGroup::ASCENDING);
    void forEach(const PxGroup::Visitor& fn, bool recurse = false);
    void forEachAlive(const PxGroup::Visitor& fn, bool recurse = false);
    void forEachDead(const PxGroup::Visitor& fn, bool recurse = false);
    void forEachExists(const PxGroup::Visitor& fn, bool recurse = false);
    void forEachOfType(const rt::ClassInfo* cls, const PxGroup::Visitor& fn, bool recurse = false);
    PxBasic* getFirstAvailable(const rt::ClassInfo* cls = nullptr, bool force = false);
    PxBasic* getFirstAlive();
    PxBasic* getFirstDead();
    PxBasic* getFirstExisting();
    int32_t getFirstNull();
    PxBasic* getRandom(int32_t startIndex = 0, int32_t length = 0);
    int32_t countLiving();
    int32_t countDead();
    rt::Ref<PxTypedGroupIterator> iterator(PxGroup::Predicate filter = {});

    // ---- life cycle
    void destroy() override;
    void kill() override;
    void revive() override;
    void update(double elapsed) override;
    void draw() override;
    // A new plain group at this one's position, holding a clone of each member.
    rt::Ref<PxSprite> clone() override;
    void reset(double x, double y) override;
    // Moves the existing members by the change and the group itself without passing it on.
    void setPosition(double x = 0, double y = 0) override;

    // ---- queries and extents
    bool isOnScreen(PxCameraBase* camera = nullptr) override;
    bool overlapsPoint(const rt::Ref<PxPoint>& point, bool inScreenSpace = false,
                       PxCameraBase* camera = nullptr) override;
    bool pixelsOverlapPoint(const rt::Ref<PxPoint>& point, int32_t mask = 0xFF,
                            PxCameraBase* camera = nullptr) override;
    std::optional<std::vector<rt::Ref<PxPoint>>> replaceColor(int32_t color, int32_t newColor,
                                                              bool fetchPositions = false) override;
    // The members' extent; 0 for a group without members (or with only empty slots).
    double get_width() override;
    double get_height() override;
    // The group's own coordinate while no member is held.
    double findMinX();
    double findMaxX();
    double findMinY();
    double findMaxY();
    double findMinXHelper();
    double findMaxXHelper();
    double findMinYHelper();
    double findMaxYHelper();

    // ---- replaced sprite operations: a group has no frame of its own
    PxSprite* loadGraphic(const rt::Value& graphic, bool animated = false, int32_t frameWidth = 0,
                          int32_t frameHeight = 0, bool unique = false,
                          const std::optional<std::string>& key = std::nullopt) override {
        return this;
    }
    PxSprite* loadGraphicFromSprite(PxSprite*) override { return this; }
    PxSprite* loadRotatedGraphic(const rt::Value&, int32_t = 16, int32_t = -1, bool = false, bool = false,
                                 const std::optional<std::string>& = std::nullopt) override {
        return this;
    }
    PxSprite* makeGraphic(int32_t, int32_t, int32_t = int32_t(0xFFFFFFFF), bool = false,
                          const std::optional<std::string>& = std::nullopt) override {
        return this;
    }
    void stamp(PxSprite*, int32_t = 0, int32_t = 0) override {}
    void calcFrame(bool = false) override {}
    void resetHelpers() override {}
    void updateColorTransform() override {}
    rt::Ref<gfx::BitmapData> get_pixels() override { return nullptr; }
    rt::Ref<gfx::BitmapData> set_pixels(rt::Ref<gfx::BitmapData> pixels) override { return pixels; }
    rt::Ref<PxFrame> set_frame(rt::Ref<PxFrame> value) override { return value; }
    rt::Ref<PxFramesCollection> set_frames(rt::Ref<PxFramesCollection> value) override { return value; }
    double set_width(double v) override { return v; }
    double set_height(double v) override { return v; }

    // ---- propagating setters (test against the old value, pass on, then store)
    double set_x(double v) override;
    double set_y(double v) override;
    double set_angle(double v) override;
    double set_alpha(double v) override;
    int32_t set_facing(int32_t v) override;
    bool set_flipX(bool v) override;
    bool set_flipY(bool v) override;
    bool set_moves(bool v) override;
    bool set_immovable(bool v) override;
    bool set_pixelPerfectRender(bool v) override;
    int32_t set_color(int32_t v) override;
    std::optional<gfx::BlendMode> set_blend(std::optional<gfx::BlendMode> v) override;
    bool set_solid(bool v) override;
    bool set_visible(bool v) override;
    bool set_active(bool v) override;
    bool set_alive(bool v) override;
    bool set_exists(bool v) override;
    rt::Ref<rt::Object> set_cameraObject(rt::Ref<rt::Object> camera) override;
    rt::Ref<PxCameraList> set_cameras(rt::Ref<PxCameraList> list) override;
    rt::Ref<PxRect> set_clipRect(rt::Ref<PxRect> rect) override;

    // ---- transforms: (member, value), each through the member's own setter
    template <class V>
    using Transform = void (PxSpriteGroup::*)(PxSprite*, V);
    // Calls fn on every non-null member, dead, missing and invisible ones included.
    template <class V>
    void transformChildren(Transform<V> fn, V value) {
        if (_skipTransformChildren || !group) return;
        PxGroup::WalkMark mark = markWalk(kTransform);
        if (!mark.entered()) return;
        for (int32_t i = 0; _sprites && i < _sprites->length(); ++i) {
            const rt::ValueList& slots = _sprites->items;
            if (auto* s = dynamic_cast<PxSprite*>(slots[size_t(i)].object())) {
                rt::Ref<PxSprite> keep(s);
                (this->*fn)(s, value);
            }
        }
    }
    // Function i with value i on every existing member; nothing when values are missing.
    void multiTransformChildren(const std::vector<Transform<double>>& fns, const std::vector<double>& values);

    void xTransform(PxSprite* s, double dx);
    void yTransform(PxSprite* s, double dy);
    void angleTransform(PxSprite* s, double d);
    void alphaTransform(PxSprite* s, double factor);
    void directAlphaTransform(PxSprite* s, double value);
    void facingTransform(PxSprite* s, int32_t v);
    void flipXTransform(PxSprite* s, bool v);
    void flipYTransform(PxSprite* s, bool v);
    void movesTransform(PxSprite* s, bool v);
    void pixelPerfectTransform(PxSprite* s, bool v);
    void gColorTransform(PxSprite* s, int32_t v);
    void blendTransform(PxSprite* s, std::optional<gfx::BlendMode> v);
    void immovableTransform(PxSprite* s, bool v);
    void visibleTransform(PxSprite* s, bool v);
    void activeTransform(PxSprite* s, bool v);
    void solidTransform(PxSprite* s, bool v);
    void aliveTransform(PxSprite* s, bool v);
    void existsTransform(PxSprite* s, bool v);
    void cameraTransform(PxSprite* s, rt::Ref<rt::Object> camera);
    void camerasTransform(PxSprite* s, rt::Ref<PxCameraList> cameras);
    void offsetTransform(PxSprite* s, PxPoint* p);
    void originTransform(PxSprite* s, PxPoint* p);
    void scaleTransform(PxSprite* s, PxPoint* p);
    void scrollFactorTransform(PxSprite* s, PxPoint* p);
    void clipRectTransform(PxSprite* s, PxRect* rect);

    // ---- callbacks of the four points
    void offsetCallback(PxPoint& p);
    void originCallback(PxPoint& p);
    void scaleCallback(PxPoint& p);
    void scrollFactorCallback(PxPoint& p);

private:
    // The group's own walks that reach a member's same walk (see PxGroup::Walk).
    enum Walk : uint16_t {
        kTransform = 1 << 0,  // transformChildren, multiTransformChildren
        kUpdate = 1 << 1,
        kDestroy = 1 << 2,
        kClone = 1 << 3,
        kReset = 1 << 4,
        kOnScreen = 1 << 5,
        kOverlapsPoint = 1 << 6,
        kPixelsOverlap = 1 << 7,
        kReplaceColor = 1 << 8,
        kExtent = 1 << 9,
    };
    PxGroup::WalkMark markWalk(Walk kind) { return PxGroup::WalkMark(walks_, kind); }
    uint16_t walks_ = 0;

    // Whether the member list will take the sprite (not null, not held yet, room for it).
    bool willAccept(PxSprite* sprite, std::optional<int32_t> position) const;
    // The helpers' walk: x or y of each non-null member, nested groups by their own extent.
    double findExtent(bool maxSide, bool yAxis, bool* found);
};

// Typed access for C++ code: members read as T (null for a slot holding another class).
template <class T>
class PxTypedSpriteGroup : public PxSpriteGroup {
public:
    explicit PxTypedSpriteGroup(double x = 0, double y = 0, int32_t maxSize = 0) : PxSpriteGroup(x, y, maxSize) {}

    T* member(int32_t i) const { return group ? dynamic_cast<T*>(group->memberAt(i)) : nullptr; }
    T* add(T* s) { return static_cast<T*>(PxSpriteGroup::add(s)); }
    T* insert(int32_t position, T* s) { return static_cast<T*>(PxSpriteGroup::insert(position, s)); }
    T* remove(T* s, bool splice = false) { return static_cast<T*>(PxSpriteGroup::remove(s, splice)); }
    void forEachTyped(const std::function<void(T*)>& fn, bool recurse = false) {
        forEach(
            [&fn](PxBasic* m) {
                if (T* t = dynamic_cast<T*>(m)) fn(t);
            },
            recurse);
    }
};

}  // namespace px
