// PxBasic: the root of everything the engine updates or draws. It holds an identity, the four
// life-cycle flags the containers read, a kind code and the list of cameras it draws to; it does
// no work of its own per frame.
#pragma once

#include <cstdint>
#include <string>

#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"

namespace px {

class PxCamera;

// A list of cameras, shared by reference: two objects handed the same list draw to the same
// cameras, and a script's array of cameras is stored as it is. Elements are PxCamera objects.
using PxCameraList = rt::Array;

// The default camera list (PxCamera._defaultCameras): objects without a list of their own draw
// to it, and a drawing group swaps its own list in for its members. The camera front end
// installs it at start and on every camera reset; until then it is an empty list.
rt::Ref<PxCameraList>& defaultCameras();

// Kind codes held in PxBasic::pxType; containers, overlap tests and separation branch on them.
namespace PxType {
inline constexpr int32_t BASIC = 0;
inline constexpr int32_t OBJECT = 1;
inline constexpr int32_t GROUP = 2;
inline constexpr int32_t TILEMAP = 3;
inline constexpr int32_t SPRITEGROUP = 4;
}  // namespace PxType

class PxBasic : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxBasic)
public:
    // Every construction of the family takes the next number; never reset.
    static int32_t idEnumerator;
    // The family tag every PxBasic carries (rt::Object::familyTags), so groups tell members from
    // other values without a virtual call.
    static constexpr uint8_t kFamilyTag = 1;
    static bool isBasic(const rt::Object* o) noexcept {
        return o && o->valueKind() == rt::Type::Instance && (o->familyTags() & kFamilyTag) != 0;
    }

    PxBasic();

    int32_t ID;
    bool active = true;
    bool visible = true;
    bool alive = true;
    bool exists = true;
    // Written only while the object is constructed (see PxType).
    int32_t pxType = PxType::BASIC;
    // Null means the default camera list applies.
    rt::Ref<PxCameraList> _cameras;
    virtual std::string toString();
    // Releases what the object holds and ends with exists false; safe to call twice.
    void destroy() override;
    virtual void kill();
    virtual void revive();
    virtual void update(double elapsed) {}
    virtual void draw() {}

    // Raises rt::Exception when the object must go on running and `action` ("kill", "set active to
    // false on", ...) would stop it: the refusal of an object the game cannot run without (its
    // running play state). Asked on every route that stops an object (kill, destroy, the active,
    // exists and alive setters and their plain writes by name); every other object lets it through.
    virtual void refuseStop(const std::string& action) {}

    virtual bool set_visible(bool v);
    virtual bool set_active(bool v);
    virtual bool set_exists(bool v);
    virtual bool set_alive(bool v);

    // The first camera: the first of the own list when it has one, else the first default.
    // The camera module defines PxCamera; until a camera is held these read null.
    virtual rt::Ref<rt::Object> get_cameraObject();
    // Sets element 0 of the own list (made when missing), leaving further elements alone.
    virtual rt::Ref<rt::Object> set_cameraObject(rt::Ref<rt::Object> camera);
    // The own list when set (even empty), else the default list itself.
    virtual rt::Ref<PxCameraList> get_cameras();
    // Stores the list itself (no copy); null returns the object to the default list.
    virtual rt::Ref<PxCameraList> set_cameras(rt::Ref<PxCameraList> list);

    // Typed reads for code that sees the camera class (px/PxCamera.h).
    template <class C = PxCamera>
    C* get_camera() {
        return static_cast<C*>(get_cameraObject().get());
    }
    template <class C = PxCamera>
    C* set_camera(C* camera) {
        set_cameraObject(rt::Ref<rt::Object>(camera));
        return camera;
    }
};

}  // namespace px
