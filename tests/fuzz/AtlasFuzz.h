// Shared by the atlas fuzz targets: the records a frame-list reader gave are turned into frames of
// a small graphic, the way a loaded sprite sheet is, and everything is released again.
#pragma once

#include "platform/gfx/BitmapData.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

namespace fuzz {

inline void buildFrames(const px::PxAtlasFrameList::Records& records) {
    auto& cache = px::BitmapFrontEnd::instance();
    auto graphic = cache.addBitmap(rt::make<gfx::BitmapData>(64, 64, true, 0xFF336699), false, "fuzz");
    auto frames = rt::make<px::PxAtlasFrames>(graphic.get());
    frames->addRecords(records);
    for (auto& frame : frames->frames) {
        if (frame) frame->toString();
    }
    frames->destroy();
    cache.reset();
}

}  // namespace fuzz
