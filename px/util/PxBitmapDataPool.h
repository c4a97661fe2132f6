// PxBitmapDataPool: a small process-wide stock of spare bitmaps, so code needing a scratch bitmap
// for a moment borrows one at least as large as asked instead of allocating. Static state only.
//
// Ownership: a bitmap put into the pool belongs to the pool (disposed when evicted or cleared)
// until get hands it out again.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Rectangle.h"
#include "runtime/ClassInfo.h"

namespace px {

// One kept bitmap in the pool's list, from the newest (head) to the oldest (tail).
class PxBitmapDataPoolNode : public rt::Object {
    RT_CLASS(PxBitmapDataPoolNode)
public:
    PxBitmapDataPoolNode(rt::Ref<gfx::BitmapData> bmd, PxBitmapDataPoolNode* prev, rt::Ref<PxBitmapDataPoolNode> next)
        : bmd(std::move(bmd)), prev(prev), next(std::move(next)) {}
    rt::Ref<gfx::BitmapData> bmd;
    // Toward the head; not counted (the head-to-tail links own the nodes).
    PxBitmapDataPoolNode* prev = nullptr;
    rt::Ref<PxBitmapDataPoolNode> next;
};

class PxBitmapDataPool : public rt::Object {
    RT_CLASS(PxBitmapDataPool)
public:
    static int32_t maxLength;
    static int32_t length;
    static rt::Ref<PxBitmapDataPoolNode> _head;
    static PxBitmapDataPoolNode* _tail;
    static gfx::Rectangle _rect;

    // The newest kept bitmap with the same transparency and at least that size (exactly that
    // size when asked), filled in its top-left width x height with the colour when one is given;
    // else a new bitmap filled with the colour, or opaque white.
    static rt::Ref<gfx::BitmapData> get(int32_t width, int32_t height, bool transparent = true,
                                        std::optional<int32_t> fillColor = std::nullopt, bool exactSize = false);
    // Keeps the bitmap, evicting the oldest when full. A bitmap already kept is not kept twice;
    // with no room at all (maxLength 0 or less) the bitmap is disposed.
    static void put(const rt::Ref<gfx::BitmapData>& bmd);
    // Disposes every kept bitmap.
    static void clear();
    static int32_t set_maxLength(int32_t value);

private:
    static void evictOldest();
    static void unlink(PxBitmapDataPoolNode* node);
};

}  // namespace px
