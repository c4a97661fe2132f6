// The bars drawn inside frame images: their size, and the pixels of their pictures.
#include "source/play/HudBar.h"

#include <algorithm>

#include "px/graphics/PxGraphic.h"
#include "runtime/ModMemory.h"
#include "runtime/Number.h"
#include "source/data/Paths.h"

namespace game {

std::pair<int32_t, int32_t> HudBar::sizeIn(double frameWidth, double frameHeight) {
    // A frame smaller than its edges, one past a bitmap's side or of no number still holds a bar.
    auto side = [](double frame) {
        return std::clamp(rt::toInt(frame - 2 * kEdge), int32_t(1), int32_t(gfx::BitmapData::kMaxSide));
    };
    const int32_t width = side(frameWidth);
    int32_t height = side(frameHeight);
    if (int64_t(width) * height > gfx::BitmapData::kMaxPixels) height = int32_t(gfx::BitmapData::kMaxPixels / width);
    return {width, height};
}

const gfx::BitmapData* HudBar::imageOf(const px::PxSprite* frame) {
    return frame && frame->graphic ? frame->graphic->bitmap.get() : nullptr;
}

bool HudBar::fit(px::PxSprite& frame, int32_t fallbackWidth, int32_t fallbackHeight) {
    const gfx::BitmapData* image = imageOf(&frame);
    if (!image || image->modCharge() == 0) return true;
    const auto [width, height] = sizeIn(frame.get_width(), frame.get_height());
    if (kPictures * width * height * gfx::BitmapData::kBytesPerPixel <= rt::ModMemory::left()) return true;
    const std::string name = frame.graphic->key.value_or("a bar's frame");
    gfx::BitmapData::PixelsRefused refusal(name + "'s bar", width, height);
    Paths::reportRefusal(std::string(refusal.what()) + "; the bar has its plain frame");
    frame.makeGraphic(fallbackWidth, fallbackHeight, int32_t(0xFF000000));
    return false;
}

HudBar::Charge::Charge(const px::PxSprite* frame) {
    const gfx::BitmapData* image = imageOf(frame);
    if (!image || image->modCharge() == 0) return;
    image_ = frame->graphic->key.value_or("a bar's frame");
    charge_.emplace(image_);
}

}  // namespace game
