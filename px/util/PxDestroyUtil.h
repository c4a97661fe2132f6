// Null-safe release helpers for an owner's destroy: each accepts null and returns null, so
// `member = PxDestroyUtil::destroy(member);` releases and clears a member in one statement.
#pragma once

#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/gfx/BitmapData.h"
#include "px/util/IPxDestroyable.h"
#include "px/util/IPxPooled.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace px {

class PxDestroyUtil : public rt::Object {
    RT_CLASS(PxDestroyUtil)
public:
    template <class T>
    static rt::Ref<T> destroy(const rt::Ref<T>& o) {
        if (o) o->destroy();
        return nullptr;
    }
    template <class T>
    static rt::Ref<T> put(const rt::Ref<T>& o) {
        if (o) o->put();
        return nullptr;
    }

    // Destroys (puts) each element in index order, re-reading the length before each step, then
    // empties the array in place.
    template <class T>
    static void destroyArray(std::vector<rt::Ref<T>>& items) {
        for (size_t i = 0; i < items.size(); ++i) {
            rt::Ref<T> e = items[i];  // keeps it alive if its destroy changes the array
            destroy(e);
        }
        items.clear();
    }
    template <class T>
    static void putArray(std::vector<rt::Ref<T>>& items) {
        for (size_t i = 0; i < items.size(); ++i) {
            rt::Ref<T> e = items[i];
            put(e);
        }
        items.clear();
    }

    // Frees the bitmap's pixels.
    static rt::Ref<gfx::BitmapData> dispose(const rt::Ref<gfx::BitmapData>& bitmap);
    // The bitmap itself when it already has exactly that size; else disposes it and gives null,
    // so the caller makes one of the wanted size.
    static rt::Ref<gfx::BitmapData> disposeIfNotEqual(const rt::Ref<gfx::BitmapData>& bitmap, double width,
                                                      double height);
    // Detaches the child when the parent's tree holds it.
    static rt::Ref<display::DisplayObject> removeChild(display::DisplayObjectContainer* parent,
                                                       const rt::Ref<display::DisplayObject>& child);

    // Untyped forms over values (script arrays, objects of any class): an object is released
    // through IPxDestroyable / IPxPooled, else through its class's "destroy" / "put" method.
    static rt::Value destroyValue(const rt::Value& v);
    static rt::Value putValue(const rt::Value& v);
    static rt::Value destroyArrayValue(const rt::Value& arr);
    static rt::Value putArrayValue(const rt::Value& arr);
};

}  // namespace px
