// Null-safe release helpers: the untyped forms and their registration.
#include "px/util/PxDestroyUtil.h"

#include "runtime/Bind.h"

namespace px {

namespace {

// Looks the method up in the object's runtime class and calls it without arguments. An object
// whose class has no such method is passed over silently.
void callByName(rt::Object& o, const char* name) {
    if (auto* m = o.classInfo()->findMethod(name)) m->call(o, {});
}

// Shared loop of the two array forms, with `each` as the release to apply. A value that holds no
// array is ignored.
rt::Value walk(const rt::Value& arr, rt::Value (*each)(const rt::Value&)) {
    rt::Array* a = arr.array();
    if (!a) return rt::Value();
    // Holds the array for the whole loop: releasing an element may drop the last other reference
    // to it, and the clear below still needs it.
    rt::Ref<rt::Array> keep(a);
    for (size_t i = 0; i < a->items.size(); ++i) {
        // Copied out, so the element outlives its own release even when that release changes the
        // array.
        rt::Value e = a->items[i];
        each(e);
    }
    a->items.clear();
    return rt::Value();
}

}  // namespace

rt::Value PxDestroyUtil::destroyValue(const rt::Value& v) {
    rt::Object* o = v.object();
    if (!o) return rt::Value();
    // The interface is tried first, so a native class that implements it needs no method
    // registered by name.
    if (auto* d = dynamic_cast<IPxDestroyable*>(o)) {
        d->destroy();
    } else {
        callByName(*o, "destroy");
    }
    return rt::Value();
}

rt::Value PxDestroyUtil::putValue(const rt::Value& v) {
    rt::Object* o = v.object();
    if (!o) return rt::Value();
    if (auto* p = dynamic_cast<IPxPooled*>(o)) {
        p->put();
    } else {
        callByName(*o, "put");
    }
    return rt::Value();
}

rt::Ref<gfx::BitmapData> PxDestroyUtil::dispose(const rt::Ref<gfx::BitmapData>& bitmap) {
    if (bitmap) bitmap->dispose();
    return nullptr;
}

rt::Ref<gfx::BitmapData> PxDestroyUtil::disposeIfNotEqual(const rt::Ref<gfx::BitmapData>& bitmap, double width,
                                                          double height) {
    if (!bitmap) return nullptr;
    // The wanted size is a double, so a fractional one such as 100.5 matches no bitmap and leads
    // to disposal.
    if (bitmap->get_width() == width && bitmap->get_height() == height) return bitmap;
    bitmap->dispose();
    return nullptr;
}

rt::Ref<display::DisplayObject> PxDestroyUtil::removeChild(display::DisplayObjectContainer* parent,
                                                           const rt::Ref<display::DisplayObject>& child) {
    if (parent && child && parent->contains(child.get())) parent->removeChild(child);
    return nullptr;
}

rt::Value PxDestroyUtil::destroyArrayValue(const rt::Value& arr) {
    return walk(arr, &destroyValue);
}
rt::Value PxDestroyUtil::putArrayValue(const rt::Value& arr) {
    return walk(arr, &putValue);
}

// Scripts get the untyped forms under the plain names, since the typed ones are templates and have
// no single function to bind.
RT_REGISTER_CLASS(PxDestroyUtil, "px.util.PxDestroyUtil", rt::Object) {
    b.staticMethod("destroy", &PxDestroyUtil::destroyValue);
    b.staticMethod("put", &PxDestroyUtil::putValue);
    b.staticMethod("destroyArray", &PxDestroyUtil::destroyArrayValue);
    b.staticMethod("putArray", &PxDestroyUtil::putArrayValue);
    b.staticMethod("dispose", &PxDestroyUtil::dispose);
    b.staticMethod("disposeIfNotEqual", &PxDestroyUtil::disposeIfNotEqual);
    b.staticMethod("removeChild", &PxDestroyUtil::removeChild);
}

}  // namespace px
