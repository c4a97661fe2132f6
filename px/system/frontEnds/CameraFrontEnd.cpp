// The camera front end: the camera lists, their display container and the per-frame passes.
#include "px/system/frontEnds/CameraFrontEnd.h"

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "runtime/Bind.h"

namespace px {

CameraFrontEnd::CameraFrontEnd()
    : list(rt::make<rt::Array>()),
      defaults(rt::make<rt::Array>()),
      cameraAdded(rt::make<PxSignal1>()),
      cameraRemoved(rt::make<PxSignal1>()),
      cameraResized(rt::make<PxSignal1>()),
      container(rt::make<display::Sprite>()) {
    // Each new front end takes over the shared fallback list, so the one built or reset last
    // decides where objects draw by default.
    defaultCameras() = defaults;
}

// Safe for any index: out of range gives null, and so does a slot whose object is not a camera.
// Every pass below relies on this, since scripts can change the array.
PxCamera* CameraFrontEnd::at(int32_t index) const {
    if (index < 0 || index >= list->length()) return nullptr;
    return dynamic_cast<PxCamera*>(list->items[size_t(index)].object());
}

namespace {
rt::Value cameraValue(PxCamera* camera) {
    return rt::Value(static_cast<rt::Object*>(camera));
}
}  // namespace

PxCamera* CameraFrontEnd::add(PxCamera* camera, bool defaultDrawTarget) {
    if (!camera) return camera;
    // Holds the camera for the whole call, because a cameraAdded handler may take it out of the
    // list again.
    rt::Ref<PxCamera> keep(camera);
    // Above every camera added before (the container holds only camera sprites).
    if (camera->flashSprite) container->addChild(camera->flashSprite);
    list->push(cameraValue(camera));
    if (defaultDrawTarget) defaults->push(cameraValue(camera));
    // Set after the push and before the signal, so handlers already see the final index: the third
    // camera gets ID 2.
    camera->ID = list->length() - 1;
    cameraAdded->dispatch(cameraValue(camera));
    return camera;
}

void CameraFrontEnd::remove(PxCamera* camera, bool destroy) {
    // A null camera takes the same path as an unlisted one: a warning, with nothing changed.
    int32_t index = camera ? list->indexOf(cameraValue(camera)) : -1;
    if (index < 0) {
        PxG::warn("PxG.cameras.remove(): The camera you attempted to remove is not a part of the game.");
        return;
    }
    // The lists may hold the last references; without this one the camera could be freed before
    // destroy and the signal use it.
    rt::Ref<PxCamera> keep(camera);
    // A sprite that has been moved to another parent is left there.
    if (camera->flashSprite && camera->flashSprite->get_parent() == container.get()) {
        container->removeChild(camera->flashSprite);
    }
    list->items.erase(list->items.begin() + index);
    defaults->remove(cameraValue(camera));
    // With tile rendering the IDs are made to match the list again: after removing the first of
    // three cameras, the others go from 1 and 2 to 0 and 1. In other modes they keep their
    // numbers.
    if (PxG::renderTile) {
        for (int32_t i = 0; i < list->length(); ++i) {
            if (PxCamera* c = at(i)) c->ID = i;
        }
    }
    if (destroy) camera->destroy();
    // Sent last, so handlers see the lists without the camera and, when destroy was asked for,
    // receive one that is already destroyed.
    cameraRemoved->dispatch(cameraValue(camera));
}

void CameraFrontEnd::reset(PxCamera* newCamera) {
    // Always works on slot 0 and shortens the list each round, so cameraRemoved fires once for
    // each camera, in list order.
    while (list->length() > 0) {
        PxCamera* first = at(0);
        if (!first) {
            // Not a camera (a script put something else in the list): drop the slot.
            list->items.erase(list->items.begin());
            continue;
        }
        remove(first, true);
    }
    rt::Ref<PxCamera> camera(newCamera);
    if (!camera) camera = rt::make<PxCamera>(0, 0, PxG::width, PxG::height);
    // PxG::camera changes only after add returns, so cameraAdded handlers still see its previous
    // value.
    PxG::camera = add(camera.get(), true);
    camera->ID = 0;
    // Points the fallback at this list again, in case other code has replaced it since
    // construction.
    defaultCameras() = defaults;
}

void CameraFrontEnd::setDefaultDrawTarget(PxCamera* camera, bool value) {
    if (!camera || !list->contains(cameraValue(camera))) {
        PxG::warn("PxG.cameras.setDefaultDrawTarget(): The specified camera is not a part of the game.");
        return;
    }
    // Checking first keeps a camera from being listed twice; setting the state it already has
    // changes nothing.
    bool isDefault = defaults->contains(cameraValue(camera));
    if (value && !isDefault) {
        defaults->push(cameraValue(camera));
    } else if (!value && isDefault) {
        defaults->remove(cameraValue(camera));
    }
}

// Every camera is handed the same callback, so with two cameras onComplete may run twice. The same
// goes for fade and shake.
void CameraFrontEnd::flash(int32_t color, double duration, std::function<void()> onComplete, bool force) {
    for (int32_t i = 0; i < list->length(); ++i) {
        if (rt::Ref<PxCamera> c = at(i)) c->flash(color, duration, onComplete, force);
    }
}

void CameraFrontEnd::fade(int32_t color, double duration, bool fadeIn, std::function<void()> onComplete, bool force) {
    for (int32_t i = 0; i < list->length(); ++i) {
        if (rt::Ref<PxCamera> c = at(i)) c->fade(color, duration, fadeIn, onComplete, force);
    }
}

void CameraFrontEnd::shake(double intensity, double duration, std::function<void()> onComplete, bool force,
                           std::optional<int32_t> axes) {
    for (int32_t i = 0; i < list->length(); ++i) {
        if (rt::Ref<PxCamera> c = at(i)) c->shake(intensity, duration, onComplete, force, axes);
    }
}

// The passes re-read the list's length each step and hold the camera they call, so a callback may
// add or remove cameras while a pass runs.
void CameraFrontEnd::update(double elapsed) {
    for (int32_t i = 0; i < list->length(); ++i) {
        rt::Ref<PxCamera> c(at(i));
        // A camera added by a callback goes to the end of the list and is still reached in this
        // pass.
        if (c && c->exists && c->active) c->update(elapsed);
    }
}

// First of the three draw passes: prepares each visible camera before objects draw. Render and
// unlock follow, in that order.
void CameraFrontEnd::lock() {
    // The loop's draw starts here: the frame's draw-call count starts from zero.
    if (PxG::renderTile) PxDrawBaseItem::drawCalls = 0;
    for (int32_t i = 0; i < list->length(); ++i) {
        rt::Ref<PxCamera> c(at(i));
        if (!c || !c->exists || !c->visible) continue;
        if (PxG::renderBlit) {
            // Bitmap-copy rendering: objects draw straight into the camera's buffer.
            c->checkResize();
            if (useBufferLocking && c->buffer) c->buffer->lock();
            c->fill(c->bgColor, c->useBgAlphaBlending);
            if (c->screen) c->screen->dirty = true;
            continue;
        }
        if (!c->canvas) continue;
        // The previous frame's draw stack and canvas drawing must go before the background fill,
        // or they would remain beneath the new frame.
        c->clearDrawStack();
        c->canvas->get_graphics()->clear();
        // Splits the ARGB colour into RGB and an alpha from 0 to 1: 0x80112233 gives 0x112233 and
        // 128 / 255, about 0.5. The mask after the shift removes the sign bits that a negative int
        // brings in.
        c->fill(c->bgColor & 0x00FFFFFF, c->useBgAlphaBlending, ((c->bgColor >> 24) & 0xFF) / 255.0);
    }
}

void CameraFrontEnd::render() {
    // Only tile rendering has queued drawing to carry out; with blitting the objects are already
    // in the buffer.
    if (!PxG::renderTile) return;
    for (int32_t i = 0; i < list->length(); ++i) {
        rt::Ref<PxCamera> c(at(i));
        if (c && c->exists && c->visible) c->render();
    }
}

void CameraFrontEnd::unlock() {
    for (int32_t i = 0; i < list->length(); ++i) {
        rt::Ref<PxCamera> c(at(i));
        // The same test as in lock. A camera's exists and visible flags and useBufferLocking
        // should not change between the two passes, or a buffer's lock and unlock no longer pair
        // up.
        if (!c || !c->exists || !c->visible) continue;
        // Effects are drawn after the objects, so they lie on top, and with blitting before the
        // buffer is unlocked.
        c->drawFX();
        if (PxG::renderBlit) {
            if (useBufferLocking && c->buffer) c->buffer->unlock();
            if (c->screen) c->screen->dirty = true;
        }
    }
}

void CameraFrontEnd::resize() {
    for (int32_t i = 0; i < list->length(); ++i) {
        if (rt::Ref<PxCamera> c = at(i)) c->onResize();
    }
}

// Reads the main camera alone, while the setter writes to every listed camera. Without a main
// camera the answer is opaque black.
int32_t CameraFrontEnd::get_bgColor() {
    auto* main = dynamic_cast<PxCamera*>(PxG::camera.get());
    return main ? main->bgColor : int32_t(0xFF000000u);
}

int32_t CameraFrontEnd::set_bgColor(int32_t color) {
    for (int32_t i = 0; i < list->length(); ++i) {
        if (PxCamera* c = at(i)) c->bgColor = color;
    }
    return color;
}

RT_REGISTER_CLASS(CameraFrontEnd, "px.system.frontEnds.CameraFrontEnd", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<CameraFrontEnd>()); });
    // Scripts cannot replace the array, but they can change what it holds.
    b.readOnly("list", &CameraFrontEnd::list);
    b.readOnly("defaults", &CameraFrontEnd::defaults);
    b.readOnly("cameraAdded", &CameraFrontEnd::cameraAdded);
    b.readOnly("cameraRemoved", &CameraFrontEnd::cameraRemoved);
    b.readOnly("cameraResized", &CameraFrontEnd::cameraResized);
    b.field("useBufferLocking", &CameraFrontEnd::useBufferLocking);
    b.property("bgColor", &CameraFrontEnd::get_bgColor, &CameraFrontEnd::set_bgColor);
    b.rawMethod("add", [](CameraFrontEnd& fe, rt::Args a) {
        auto* c = a.size() > 0 ? dynamic_cast<PxCamera*>(a[0].object()) : nullptr;
        // A missing or null flag means true, as in the C++ default; remove treats its destroy flag
        // the same way.
        bool def = a.size() > 1 && !a[1].isNull() ? a[1].asBool() : true;
        return rt::Value(static_cast<rt::Object*>(fe.add(c, def)));
    });
    b.rawMethod("remove", [](CameraFrontEnd& fe, rt::Args a) {
        auto* c = a.size() > 0 ? dynamic_cast<PxCamera*>(a[0].object()) : nullptr;
        fe.remove(c, a.size() > 1 && !a[1].isNull() ? a[1].asBool() : true);
        return rt::Value();
    });
    b.rawMethod("reset", [](CameraFrontEnd& fe, rt::Args a) {
        fe.reset(a.size() > 0 ? dynamic_cast<PxCamera*>(a[0].object()) : nullptr);
        return rt::Value();
    });
    b.rawMethod("setDefaultDrawTarget", [](CameraFrontEnd& fe, rt::Args a) {
        auto* c = a.size() > 0 ? dynamic_cast<PxCamera*>(a[0].object()) : nullptr;
        // Here a missing flag means false, so a call with only the camera takes it off the default
        // targets.
        fe.setDefaultDrawTarget(c, a.size() > 1 && a[1].asBool());
        return rt::Value();
    });
    // These defaults repeat the ones in the header and must be changed together with them. Note
    // that shake forces by default, while flash and fade do not.
    b.method("flash", &CameraFrontEnd::flash,
             {rt::Value(int32_t(0xFFFFFFFFu)), rt::Value(1.0), rt::Value(), rt::Value(false)});
    b.method("fade", &CameraFrontEnd::fade,
             {rt::Value(int32_t(0xFF000000u)), rt::Value(1.0), rt::Value(false), rt::Value(), rt::Value(false)});
    b.method("shake", &CameraFrontEnd::shake,
             {rt::Value(0.05), rt::Value(0.5), rt::Value(), rt::Value(true), rt::Value()});
    b.method("update", &CameraFrontEnd::update);
    b.method("lock", &CameraFrontEnd::lock);
    b.method("render", &CameraFrontEnd::render);
    b.method("unlock", &CameraFrontEnd::unlock);
    b.method("resize", &CameraFrontEnd::resize);
    b.method("get_bgColor", &CameraFrontEnd::get_bgColor);
}

}  // namespace px
