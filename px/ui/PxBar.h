// PxBar: a sprite showing a number inside a range as a partly filled bar. It holds its own value
// or follows a numeric field of a parent object (re-read on every update), can follow the
// parent's position, and calls back when the value lands on either end.
//
// Ownership: the bar owns its pooled position offset and filled rectangle (put back by destroy),
// its two blit-mode pictures (disposed by destroy) and one use of the graphic behind frontFrames.
// Solid and gradient pictures are shared with other bars through the bitmap cache. It does not
// own its parent or its callbacks.
//
// Sections: life cycle; range, value and percent; parent; pictures; cutting and drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "px/PxSprite.h"
#include "px/graphics/frames/PxImageFrame.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/ui/PxBarFillDirection.h"
#include "runtime/Value.h"

namespace px {

class PxBar : public PxSprite {
    RT_CLASS(PxBar)
public:
    using Callback = std::function<void()>;
    using Colors = std::vector<int32_t>;

    // A bad range (max <= min) fails the construction.
    explicit PxBar(double x = 0, double y = 0, std::optional<PxBarFillDirection> direction = std::nullopt,
                   int32_t width = 100, int32_t height = 10, const rt::Value& parentRef = rt::Value(),
                   const std::string& variable = "", double min = 0, double max = 100, bool showBorder = false);

    // ---- fields
    bool fixedPosition = true;
    double pxPerPercent = 0;
    rt::Ref<PxPoint> positionOffset;
    bool killOnEmpty = false;
    double value = 0;
    double min = 0;
    double max = 0;
    double range = 0;
    double pct = 0;
    int32_t numDivisions = 100;
    Callback emptyCallback;
    Callback filledCallback;
    rt::Value parent;
    std::optional<std::string> parentVariable;
    int32_t barWidth = 0;
    int32_t barHeight = 0;
    rt::Ref<PxImageFrame> frontFrames;
    PxBarFillDirection fillDirection = PxBarFillDirection::LEFT_TO_RIGHT;
    bool _fillHorizontal = true;
    rt::Ref<PxFrame> _frontFrame;
    rt::Ref<PxRect> _filledPxRect;
    rt::Ref<gfx::BitmapData> _emptyBar;
    rt::Ref<gfx::Rectangle> _emptyBarRect;
    rt::Ref<gfx::BitmapData> _filledBar;
    rt::Ref<gfx::Point> _zeroOffset;
    rt::Ref<gfx::Rectangle> _filledBarRect;
    rt::Ref<gfx::Point> _filledBarPoint;
    int32_t _maxPercent = 100;

    // ---- life cycle
    void destroy() override;
    void update(double elapsed) override;
    std::string toString() override;

    // ---- range, value and percent (setters return the value they were given)
    void setRange(double min, double max);
    double get_value() const { return value; }
    double set_value(double v);
    // Whole percent of the range: floors, so only a full bar gives 100; NaN gives 0.
    double get_percent() const;
    double set_percent(double p);
    int32_t get_numDivisions() const { return numDivisions; }
    int32_t set_numDivisions(int32_t n);
    PxBarFillDirection get_fillDirection() const { return fillDirection; }
    PxBarFillDirection set_fillDirection(PxBarFillDirection direction);
    void setCallbacks(Callback onEmpty, Callback onFilled, bool killOnEmpty = false);

    // ---- parent
    void setParent(const rt::Value& parentRef, const std::string& variable, bool track = false, int32_t offsetX = 0,
                   int32_t offsetY = 0);
    void trackParent(int32_t offsetX, int32_t offsetY);
    void stopTrackingParent(int32_t posX, int32_t posY);
    void updateValueFromParent();

    // ---- pictures (each returns the bar)
    PxBar* createFilledBar(int32_t empty, int32_t fill, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    PxBar* createColoredEmptyBar(int32_t empty, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    PxBar* createColoredFilledBar(int32_t fill, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    PxBar* createGradientBar(const Colors& empty, const Colors& fill, int32_t chunkSize = 1, int32_t rotation = 180,
                             bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    PxBar* createGradientEmptyBar(const Colors& empty, int32_t chunkSize = 1, int32_t rotation = 180,
                                  bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    PxBar* createGradientFilledBar(const Colors& fill, int32_t chunkSize = 1, int32_t rotation = 180,
                                   bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    // An image is an asset id, a bitmap or a graphic; null makes a solid picture of the background.
    PxBar* createImageBar(const rt::Value& empty = rt::Value(), const rt::Value& fill = rt::Value(),
                          int32_t emptyBackground = int32_t(0xFF000000), int32_t fillBackground = int32_t(0xFF00FF00));
    PxBar* createImageEmptyBar(const rt::Value& empty = rt::Value(), int32_t emptyBackground = int32_t(0xFF000000));
    PxBar* createImageFilledBar(const rt::Value& fill = rt::Value(), int32_t fillBackground = int32_t(0xFF00FF00));

    // ---- cutting and drawing
    void updateBar();
    void updateEmptyBar();
    void updateFilledBar();
    rt::Ref<PxImageFrame> get_frontFrames() const;
    rt::Ref<PxImageFrame> set_frontFrames(rt::Ref<PxImageFrame> value);
    rt::Ref<PxImageFrame> get_backFrames() const;
    rt::Ref<PxImageFrame> set_backFrames(rt::Ref<PxImageFrame> value);
    void draw() override;
    rt::Ref<gfx::BitmapData> set_pixels(rt::Ref<gfx::BitmapData> pixels) override;

    // "0xAARRGGBB", as the cache keys spell colours.
    static std::string colorText(int32_t color);

private:
    // The shown part of the filled picture as last drawn whole by updateBar in blit mode, so a
    // value change that keeps the filled length rewrites no pixels (and uploads no texture).
    struct Shown {
        double x = 0, y = 0, w = 0, h = 0, px = 0, py = 0;
        bool filled = false;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> _shown;

    rt::Value readParentField() const;
    // Places the shown part for the current value; returns the unrounded percentage.
    double placeFilledRect();
    Shown currentShown(double p) const;
    // The empty or filled solid or gradient picture, shared in tile mode, the bar's own in blit mode.
    PxBar* solidBar(bool filled, int32_t color, bool showBorder, int32_t border);
    PxBar* gradientBar(bool filled, const Colors& colors, int32_t chunkSize, int32_t rotation, bool showBorder,
                       int32_t border);
    rt::Ref<gfx::BitmapData> solidPicture(int32_t color, bool showBorder, int32_t border) const;
    rt::Ref<gfx::BitmapData> gradientPicture(const Colors& colors, int32_t chunkSize, int32_t rotation, bool showBorder,
                                             int32_t border) const;
    // Tile mode: the cached graphic under key (made by `make` when missing) as empty or filled frames.
    void useCachedPicture(const std::string& key, bool filled, const std::function<rt::Ref<gfx::BitmapData>()>& make);
    // Blit mode: keeps the picture as the bar's own empty or filled bitmap and redraws.
    void keepPicture(const rt::Ref<gfx::BitmapData>& picture, bool filled);
    void ensureOwnBitmap();
};

}  // namespace px
