// PxUISubState: the sub-state's focus and its registration.
#include "px/ui/PxUISubState.h"

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "runtime/Bind.h"

namespace px {

void PxUISubState::drawOnTopCamera() {
    auto* front = dynamic_cast<CameraFrontEnd*>(PxG::cameras.get());
    if (!front || topCamera) return;
    topCamera = rt::make<PxCamera>(0, 0, 0, 0, 1);
    topCamera->bgColor = 0;
    front->add(topCamera.get(), false);
    auto list = rt::make<PxCameraList>();
    list->push(rt::Value(static_cast<rt::Object*>(topCamera.get())));
    // The group's own list is what its members draw to; the backdrop draws outside that.
    set_cameras(list);
    if (_bgSprite) _bgSprite->set_cameras(list);
}

void PxUISubState::shareTopCamera() {
    if (!topCamera) return;
    rt::Ref<PxCameraList> list = get_cameras();
    for (int32_t i = 0; members && i < members->length(); ++i) {
        auto* member = dynamic_cast<PxBasic*>(members->get(i).object());
        if (member && !member->_cameras) member->set_cameras(list);
    }
}

void PxUISubState::update(double elapsed) {
    if (!topCamera) {
        PxSubState::update(elapsed);
        return;
    }
    // Widgets test the mouse on the cameras they draw to: each member (and anything it makes
    // while it updates) is given the prompt's camera.
    shareTopCamera();
    rt::Ref<PxCameraList> saved = defaultCameras();
    defaultCameras() = get_cameras();
    PxSubState::update(elapsed);
    defaultCameras() = saved;
}

void PxUISubState::draw() {
    shareTopCamera();
    PxSubState::draw();
}

void PxUISubState::destroy() {
    currentFocus = nullptr;
    PxSubState::destroy();
    if (rt::Ref<PxCamera> camera = std::move(topCamera)) {
        // A state switch may have removed every camera already.
        auto* front = dynamic_cast<CameraFrontEnd*>(PxG::cameras.get());
        const rt::Value value(static_cast<rt::Object*>(camera.get()));
        if (front && front->list->indexOf(value) >= 0)
            front->remove(camera.get(), true);
        else
            camera->destroy();
    }
}

RT_REGISTER_CLASS(PxUISubState, "px.ui.PxUISubState", PxSubState) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxUISubState>(a.empty() || a[0].isNull() ? PxColor(0) : PxColor(a[0].asInt()));
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxUISubState>()); });
    b.field("currentFocus", &PxUISubState::currentFocus);
    b.field("topCamera", &PxUISubState::topCamera);
    b.rawMethod("getEvent", [](PxUISubState& s, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        s.getEvent(at(0).isNull() ? std::string() : at(0).toString(), at(1).object(), at(2),
                   rt::Ref<rt::Array>(at(3).as<rt::Array>()));
        return rt::Value();
    });
}

}  // namespace px
