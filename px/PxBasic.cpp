// PxBasic: identity, life-cycle flags and cameras of every engine object.
#include "px/PxBasic.h"

#include <utility>

#include "px/util/PxAdmission.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

namespace px {

// The list is made on the first call, so code that runs during static initialisation can use it
// too. The reference returned is to the holder itself: assigning to it replaces the default list
// for every object without its own.
rt::Ref<PxCameraList>& defaultCameras() {
    static rt::Ref<PxCameraList> list = rt::make<PxCameraList>();
    return list;
}

int32_t PxBasic::idEnumerator = 0;

PxBasic::PxBasic() : ID(idEnumerator++) {
    addFamilyTag(kFamilyTag);
    // What scripts make is counted where it is made, whichever class or route makes it.
    PxAdmission::admit(PxAdmission::Kind::Object, *this);
}

std::string PxBasic::toString() {
    return PxStringUtil::getDebugString(
        {LabelValuePair::weak("active", rt::Value(active)), LabelValuePair::weak("visible", rt::Value(visible)),
         LabelValuePair::weak("alive", rt::Value(alive)), LabelValuePair::weak("exists", rt::Value(exists))});
}

void PxBasic::destroy() {
    // Goes through the virtual setter, so an object that refuses to stop raises here, before its
    // camera list is dropped.
    set_exists(false);
    _cameras = nullptr;
}

void PxBasic::kill() {
    // Asked before either flag changes. A refusal therefore names "kill" and leaves alive and
    // exists both as they were, instead of an object half stopped.
    refuseStop("kill");
    set_alive(false);
    set_exists(false);
}

// Needs no refusal check, as refuseStop is asked only when a flag goes to false.
void PxBasic::revive() {
    set_alive(true);
    set_exists(true);
}

bool PxBasic::set_visible(bool v) {
    return visible = v;
}
bool PxBasic::set_active(bool v) {
    // The check comes before the store, so a refused write leaves the flag true. The other
    // stopping flags below follow the same order.
    if (!v) refuseStop("set active to false on");
    return active = v;
}
bool PxBasic::set_exists(bool v) {
    if (!v) refuseStop("set exists to false on");
    return exists = v;
}
bool PxBasic::set_alive(bool v) {
    if (!v) refuseStop("set alive to false on");
    return alive = v;
}

rt::Ref<rt::Object> PxBasic::get_cameraObject() {
    // An own list that is empty falls back to the defaults here, whereas get_cameras returns that
    // empty list. With an empty own list and defaults [A, B] this gives A.
    const PxCameraList* list = _cameras && !_cameras->items.empty() ? _cameras.get() : defaultCameras().get();
    if (!list || list->items.empty()) return nullptr;
    return rt::Ref<rt::Object>(list->items.front().object());
}

rt::Ref<rt::Object> PxBasic::set_cameraObject(rt::Ref<rt::Object> camera) {
    // A new list is made instead of writing into the default one, which would change the camera of
    // every object that relies on it.
    if (!_cameras) {
        _cameras = rt::make<PxCameraList>();
    }
    if (_cameras->items.empty()) _cameras->items.emplace_back();
    // Writes into the list in place. When the list came from set_cameras and is shared, the other
    // holders see the new first camera too.
    _cameras->items[0] = rt::Value(camera);
    return camera;
}

rt::Ref<PxCameraList> PxBasic::get_cameras() {
    return _cameras ? _cameras : defaultCameras();
}

rt::Ref<PxCameraList> PxBasic::set_cameras(rt::Ref<PxCameraList> list) {
    _cameras = list;
    return list;
}

namespace {
// A flag whose property write runs its virtual setter and whose plain write stores. A flag that
// stops the object (`stops`: active, exists, alive) asks the object first on the plain write too.
void flag(rt::ClassBuilder<PxBasic>& b, const char* name, bool PxBasic::*member, bool (PxBasic::*setter)(bool),
          bool stops) {
    // Built once at registration and copied into the writer, with the same wording as the setters
    // use, for example "set alive to false on".
    const std::string action = std::string("set ") + name + " to false on";
    b.info().addField({name, [member](rt::Object& o) { return rt::Value(static_cast<PxBasic&>(o).*member); },
                       [setter](rt::Object& o, const rt::Value& v) { (static_cast<PxBasic&>(o).*setter)(v.asBool()); },
                       [member, stops, action](rt::Object& o, const rt::Value& v) {
                           auto& basic = static_cast<PxBasic&>(o);
                           const bool on = v.asBool();
                           // The plain write skips the virtual setter, so it must ask for itself;
                           // otherwise a write by name could stop an object that refuses. visible
                           // passes stops as false and is never asked about.
                           if (stops && !on) basic.refuseStop(action);
                           basic.*member = on;
                       }});
}
}  // namespace

RT_REGISTER_CLASS(PxBasic, "px.PxBasic", rt::Object) {
    b.constructor<>();
    b.field("ID", &PxBasic::ID);
    flag(b, "active", &PxBasic::active, &PxBasic::set_active, true);
    flag(b, "visible", &PxBasic::visible, &PxBasic::set_visible, false);
    flag(b, "alive", &PxBasic::alive, &PxBasic::set_alive, true);
    flag(b, "exists", &PxBasic::exists, &PxBasic::set_exists, true);
    b.field("pxType", &PxBasic::pxType);
    b.field("_cameras", &PxBasic::_cameras);
    // Both directions go through the virtual accessors, so a subclass that overrides them also
    // decides what this name does.
    b.rawField(
        "camera", [](PxBasic& o) { return rt::Value(o.get_cameraObject()); },
        [](PxBasic& o, const rt::Value& v) { o.set_cameraObject(rt::Ref<rt::Object>(v.object())); });
    b.property("cameras", &PxBasic::get_cameras, &PxBasic::set_cameras);
    b.method("toString", &PxBasic::toString);
    b.method("destroy", &PxBasic::destroy);
    b.method("kill", &PxBasic::kill);
    b.method("revive", &PxBasic::revive);
    b.method("update", &PxBasic::update);
    b.method("draw", &PxBasic::draw);
    b.method("set_visible", &PxBasic::set_visible);
    b.method("set_active", &PxBasic::set_active);
    b.method("set_exists", &PxBasic::set_exists);
    b.method("set_alive", &PxBasic::set_alive);
    // The typed get_camera and set_camera are templates, so these names are bound to the untyped
    // object accessors.
    b.method("get_camera", &PxBasic::get_cameraObject);
    b.method("set_camera", &PxBasic::set_cameraObject);
    b.method("get_cameras", &PxBasic::get_cameras);
    b.method("set_cameras", &PxBasic::set_cameras);
    b.staticField("idEnumerator", &PxBasic::idEnumerator);
    b.method("get_cameraObject", &PxBasic::get_cameraObject);
    b.method("set_cameraObject", &PxBasic::set_cameraObject);
}

}  // namespace px
