// A pixel effect of a chain: takes a bitmap and returns a new one (the given one is the effect's
// to dispose), moves with time, and says how far its output must move to stay over its input.
#pragma once

#include "platform/gfx/BitmapData.h"
#include "px/math/PxPoint.h"
#include "px/util/IPxDestroyable.h"

namespace px {

class IPxEffect : public IPxDestroyable {
public:
    virtual void update(double elapsed) = 0;
    virtual rt::Ref<gfx::BitmapData> apply(rt::Ref<gfx::BitmapData> bitmap) = 0;
    virtual bool isActive() const = 0;
    // Null when the effect's output needs no move.
    virtual PxPoint* effectOffset() const = 0;
};

}  // namespace px
