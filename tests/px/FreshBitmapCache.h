// A fresh bitmap cache (PxG.bitmap) for as long as a test fixture lives; the one before comes back
// after. Make it the fixture's first member, so it outlives every sprite the fixture holds.
#pragma once

#include "px/PxG.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

namespace pxtest {

class FreshBitmapCache {
public:
    FreshBitmapCache() : saved_(px::PxG::bitmap) { px::PxG::bitmap = rt::make<px::BitmapFrontEnd>(); }
    ~FreshBitmapCache() {
        px::BitmapFrontEnd::instance().reset();
        px::PxG::bitmap = saved_;
    }
    FreshBitmapCache(const FreshBitmapCache&) = delete;
    FreshBitmapCache& operator=(const FreshBitmapCache&) = delete;

private:
    rt::Ref<px::PxBitmapFrontEndBase> saved_;
};

}  // namespace pxtest
