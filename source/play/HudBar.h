// HudBar: what a bar drawn inside a frame image (healthBar.png, timeBar.png: the play state's bars
// and the delay screen's) takes from that image. The bar's size comes from the frame's and is held
// to what a bitmap can be; a frame that is a mod's image charges the bar's pictures with its own
// pixels, and one whose bar would not fit in what mods' and scripts' images may hold becomes the
// bar's plain default frame. Statics only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/gfx/BitmapData.h"
#include "px/PxSprite.h"

namespace game {

class HudBar {
public:
    HudBar() = delete;

    // Frame left on each side of the bar.
    static constexpr int32_t kEdge = 4;
    // Pictures a bar holds at once: the empty and the filled one, the bar's own when it is drawn by
    // blitting, and a new one of either while it replaces the old.
    static constexpr int64_t kPictures = 4;

    // The bar inside a frame drawn frameWidth x frameHeight: kEdge pixels of frame on each side,
    // each side at least 1 and at most a bitmap's side, both together within a bitmap's pixels.
    static std::pair<int32_t, int32_t> sizeIn(double frameWidth, double frameHeight);

    // Keeps the frame (as drawn now) when the bar inside it can have its pictures: always, unless the
    // frame is a mod's image and the pictures would take the pixels of mods' and scripts' images past
    // their bound. Otherwise says so (Paths::reportRefusal, naming the image), makes the frame a black
    // block of fallbackWidth x fallbackHeight, the bar's default frame, and answers false.
    static bool fit(px::PxSprite& frame, int32_t fallbackWidth, int32_t fallbackHeight);

    // While it lives, bitmaps made (the bar's pictures) are charged as the frame's image is: under
    // its name when it is a mod's, else not at all.
    class Charge {
    public:
        explicit Charge(const px::PxSprite* frame);
        Charge(const Charge&) = delete;
        Charge& operator=(const Charge&) = delete;

    private:
        std::string image_;
        std::optional<gfx::BitmapData::ModCharge> charge_;
    };

private:
    static const gfx::BitmapData* imageOf(const px::PxSprite* frame);
};

}  // namespace game
