// CustomSubstate: the scripts' own overlay.
#include "source/scripting/CustomSubstate.h"

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "runtime/Bind.h"
#include "source/scripting/ScriptSession.h"

namespace game {

std::string CustomSubstate::name = "unnamed";
rt::WeakRef<CustomSubstate> CustomSubstate::instance;

namespace {

void broadcast(const std::string& hook, rt::Ref<rt::Array> args) {
    if (ScriptSession* session = ScriptSession::current()) session->callOnLuas(hook, args);
}

// The name is stored before the base is made, as the hooks read it from the class.
const std::string& remember(const std::string& n) {
    CustomSubstate::name = n;
    return n;
}

}  // namespace

CustomSubstate::CustomSubstate(const std::string& n) {
    remember(n);
    if (auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get())) {
        if (cameras->list && cameras->list->length() > 0) {
            auto only = rt::make<px::PxCameraList>();
            only->push(cameras->list->get(cameras->list->length() - 1));
            set_cameras(only);
        }
    }
}

void CustomSubstate::create() {
    instance = this;
    broadcast("onCustomSubstateCreate", rt::newArray({rt::Value(name)}));
    MusicBeatSubstate::create();
    broadcast("onCustomSubstateCreatePost", rt::newArray({rt::Value(name)}));
}

void CustomSubstate::update(double elapsed) {
    broadcast("onCustomSubstateUpdate", rt::newArray({rt::Value(name), rt::Value(elapsed)}));
    MusicBeatSubstate::update(elapsed);
    broadcast("onCustomSubstateUpdatePost", rt::newArray({rt::Value(name), rt::Value(elapsed)}));
}

void CustomSubstate::destroy() {
    broadcast("onCustomSubstateDestroy", rt::newArray({rt::Value(name)}));
    // A destroyed overlay is no longer one a script can close.
    if (instance.get() == this) instance = nullptr;
    MusicBeatSubstate::destroy();
}

RT_REGISTER_CLASS(CustomSubstate, "CustomSubstate", MusicBeatSubstate) {
    b.constructor<std::string>();
    b.staticProperty("name", [] { return rt::Value(CustomSubstate::name); });
    b.staticProperty("instance", [] { return rt::Value(CustomSubstate::instance.get()); });
}

}  // namespace game
