/*
 * Draws a value as a cut-out of a filled picture laid over an empty one, by one of two routes
 * picked by tileMode. Tile mode keeps shared frames: the sprite draws the empty part, and draw
 * adds a clipped copy of the front frame on top. Blit mode keeps two private bitmaps and composes
 * them into the sprite's own graphic. Value changes pass through set_value, which clamps, runs the
 * callbacks and calls updateBar; that places the shown part with placeFilledRect and then cuts or
 * copies it. A parent, when set, is polled in update, and the script bindings at the end expose
 * the same members under the same names.
 */
#include "px/ui/PxBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/graphics/PxGraphic.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/util/PxGradient.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Path.h"

namespace px {

namespace {

// Asked afresh at each use, while the constructor builds only the members of the current mode.
// PxG::renderBlit therefore has to stay the same for a bar's whole life: keepPicture, for one,
// writes through _emptyBarRect, which tile mode leaves null.
bool tileMode() {
    return !PxG::renderBlit;
}

const char* const kBadRange = "PxBar: max cannot be less than or equal to min";

// The constructor's x, once its range has been checked: a bad range fails before the sprite is built.
double checkedX(double x, double min, double max) {
    if (max <= min) rt::throwError(kBadRange);
    return x;
}

// A field read by name as a number: null, missing or not a number read 0.
double numberOf(const rt::Value& v) {
    if (v.isNumber()) return v.asFloat();
    if (v.isBool()) return v.asBool() ? 1 : 0;
    return 0;
}

// A null target or a missing field gives null instead of an error, so lookups can be chained: with
// no parent, scrollFactor reads null, its x reads null too, and numberOf turns that into 0.
rt::Value fieldOf(const rt::Value& target, const std::string& name) {
    if (target.isNull() || !rt::hasField(target, name)) return rt::Value();
    return rt::getField(target, name, rt::NullMode::Lenient);
}

}  // namespace

// ---- life cycle -------------------------------------------------------------------------------

PxBar::PxBar(double x, double y, std::optional<PxBarFillDirection> direction, int32_t width, int32_t height,
             const rt::Value& parentRef, const std::string& variable, double min, double max, bool showBorder)
    : PxSprite(checkedX(x, min, max), y) {
    // The sizes and the rectangles come before any picture: makeGraphic needs the sizes, and
    // keepPicture writes into the rectangles.
    barWidth = width;
    barHeight = height;
    _filledBarPoint = rt::make<gfx::Point>(0, 0);
    _filledBarRect = rt::make<gfx::Rectangle>(0, 0, 0, 0);
    if (tileMode()) {
        _filledPxRect = PxRect::get(0, 0, 0, 0);
    } else {
        _zeroOffset = rt::make<gfx::Point>(0, 0);
        _emptyBarRect = rt::make<gfx::Rectangle>(0, 0, 0, 0);
        makeGraphic(barWidth, barHeight, 0, true);
    }
    // The variable name is stored only along with a parent. The parent's field is not read here;
    // the first update does that.
    if (!parentRef.isNull()) {
        parent = parentRef;
        parentVariable = variable;
    }
    // Comes before setRange, which uses _fillHorizontal to choose between width and height for
    // pxPerPercent.
    set_fillDirection(direction.value_or(PxBarFillDirection::LEFT_TO_RIGHT));
    // Value and range are still 0 here, so in blit mode the fraction is 0/0, a NaN, and no filled
    // pixels are copied. setRange below sets the real range and draws the bar through set_value.
    createFilledBar(int32_t(0xFF005100), int32_t(0xFF00F400), showBorder);
    setRange(min, max);
}

// Releases what the bar holds before the base class tears down the sprite. The pooled objects go
// back with put and the reference is cleared at once, so a second call does not return them twice.
void PxBar::destroy() {
    if (positionOffset) positionOffset->put();
    positionOffset = nullptr;
    if (tileMode()) {
        // Goes through the setter so that the use taken on the frames' graphic is given back and
        // the clipped copy is destroyed. This is kept to tile mode because in blit mode the setter
        // would build a new solid picture instead.
        set_frontFrames(nullptr);
        if (_filledPxRect) _filledPxRect->put();
        _filledPxRect = nullptr;
    } else {
        _emptyBarRect = nullptr;
        _zeroOffset = nullptr;
        if (_emptyBar) _emptyBar->dispose();
        if (_filledBar) _filledBar->dispose();
        _emptyBar = nullptr;
        _filledBar = nullptr;
    }
    _filledBarRect = nullptr;
    _filledBarPoint = nullptr;
    parent = rt::Value();
    emptyCallback = nullptr;
    filledCallback = nullptr;
    PxSprite::destroy();
}

// Polls the parent, then moves the bar. A changed field goes through set_value, so the callbacks
// run as they do for a direct set.
void PxBar::update(double elapsed) {
    if (!parent.isNull()) {
        rt::Value reading = parentVariable ? fieldOf(parent, *parentVariable) : rt::Value();
        // Compares the raw reading with the clamped value. A field at 150 with max 100 differs
        // from the stored 100 on each update, so set_value, and filledCallback with it, runs each
        // time. A missing field also takes this path and counts as 0.
        if (reading.isNull() || numberOf(reading) != value) updateValueFromParent();
        if (!fixedPosition) {
            // Cleared by hand without trackParent: follow the parent with no offset.
            double ox = positionOffset ? positionOffset->x : 0;
            double oy = positionOffset ? positionOffset->y : 0;
            set_x(numberOf(fieldOf(parent, "x")) + ox);
            set_y(numberOf(fieldOf(parent, "y")) + oy);
        }
    }
    PxSprite::update(elapsed);
}

// The entry labelled "%" is pct, the value units in one percent, and not the current percentage.
std::string PxBar::toString() {
    return PxStringUtil::getDebugString({LabelValuePair::weak("min", min), LabelValuePair::weak("max", max),
                                         LabelValuePair::weak("range", range), LabelValuePair::weak("%", pct),
                                         LabelValuePair::weak("px/%", pxPerPercent),
                                         LabelValuePair::weak("value", value)});
}

// ---- range, value and percent -----------------------------------------------------------------

void PxBar::setRange(double newMin, double newMax) {
    if (newMax <= newMin) rt::throwError(kBadRange);
    min = newMin;
    max = newMax;
    range = max - min;
    // Value units per percent: a range of 20 to 70 gives 50 / 100 = 0.5.
    pct = range / _maxPercent;
    pxPerPercent = double(_fillHorizontal ? barWidth : barHeight) / _maxPercent;
    // A NaN would pass through the clamp in set_value, so a new range restarts it at min.
    if (std::isnan(value)) {
        set_value(min);
    } else {
        set_value(std::max(min, std::min(value, max)));
    }
}

// Callbacks run on each call that lands on an end, not only on arrival there, and they already see
// the clamped value. Returns the argument unclamped: 150 with max 100 stores 100 and returns 150.
double PxBar::set_value(double v) {
    // NaN passes both clamps and is kept.
    value = std::isnan(v) ? v : std::max(min, std::min(v, max));
    if (value == min && emptyCallback) emptyCallback();
    if (value == max && filledCallback) filledCallback();
    // Tests the value again after the callbacks, so an emptyCallback that refills the bar, say to
    // 50, prevents the kill.
    if (value == min && killOnEmpty) kill();
    updateBar();
    return v;
}

double PxBar::get_percent() const {
    // set_value keeps the value within max, but max is also a plain field that can be lowered on
    // its own; the result is then capped at _maxPercent.
    if (value > max) return _maxPercent;
    double p = (value - min) / range * _maxPercent;
    // NaN (a value set to NaN) reads as empty rather than as an undefined integer.
    if (std::isnan(p)) return 0;
    return rt::floorToInt(p);
}

// A percentage outside 0 to _maxPercent, or NaN, is ignored and not clamped. With a range of 20 to
// 70, 50 sets 20 + 0.5 * 50 = 45, while 120 leaves the value alone.
double PxBar::set_percent(double p) {
    if (p >= 0 && p <= _maxPercent) set_value(min + pct * p);
    return p;
}

// Sets in how many steps the bar fills. Zero or less falls back to 100, which also keeps the
// division in placeFilledRect away from zero; the argument is returned as given.
int32_t PxBar::set_numDivisions(int32_t n) {
    numDivisions = n > 0 ? n : 100;
    updateFilledBar();
    return n;
}

// Records the direction and its axis only. The picture follows at the next updateBar that redraws,
// and pxPerPercent at the next setRange.
PxBarFillDirection PxBar::set_fillDirection(PxBarFillDirection direction) {
    fillDirection = direction;
    switch (direction) {
        case PxBarFillDirection::LEFT_TO_RIGHT:
        case PxBarFillDirection::RIGHT_TO_LEFT:
        case PxBarFillDirection::HORIZONTAL_INSIDE_OUT:
        case PxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
            _fillHorizontal = true;
            break;
        default:
            _fillHorizontal = false;
    }
    return fillDirection;
}

// An empty callback keeps the one already set, so clearing one means writing its field. The kill
// flag is replaced on each call, including by its default of false.
void PxBar::setCallbacks(Callback onEmpty, Callback onFilled, bool kill) {
    if (onEmpty) emptyCallback = std::move(onEmpty);
    if (onFilled) filledCallback = std::move(onFilled);
    killOnEmpty = kill;
}

// ---- parent -----------------------------------------------------------------------------------

void PxBar::setParent(const rt::Value& parentRef, const std::string& variable, bool track, int32_t offsetX,
                      int32_t offsetY) {
    parent = parentRef;
    parentVariable = variable;
    if (track) trackParent(offsetX, offsetY);
    updateValueFromParent();
}

// Turns on following in update and keeps the offset to add to the parent's x and y. Needs the
// parent to be set already for the scroll factor to be found.
void PxBar::trackParent(int32_t offsetX, int32_t offsetY) {
    fixedPosition = false;
    // A second call replaces the offset: the old point goes back to its pool.
    if (positionOffset) positionOffset->put();
    positionOffset = PxPoint::get(offsetX, offsetY);
    rt::Value factor = fieldOf(parent, "scrollFactor");
    if (!factor.isNull()) {
        // The scroll factor is copied once, here; later changes on the parent are not picked up
        // until the next call.
        scrollFactor->set(numberOf(fieldOf(factor, "x")), numberOf(fieldOf(factor, "y")));
    }
}

// Stops only the movement: the parent stays set, so the value goes on following its field. The old
// offset is kept until trackParent replaces it or destroy puts it back.
void PxBar::stopTrackingParent(int32_t posX, int32_t posY) {
    fixedPosition = true;
    set_x(posX);
    set_y(posY);
}

// With no parent, no variable or no such field the reading is 0, which set_value then clamps into
// the range: with min 20 the bar goes to 20.
void PxBar::updateValueFromParent() {
    set_value(parentVariable ? numberOf(fieldOf(parent, *parentVariable)) : 0);
}

// ---- pictures ---------------------------------------------------------------------------------

std::string PxBar::colorText(int32_t color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", unsigned(uint32_t(color)));
    return buf;
}

rt::Ref<gfx::BitmapData> PxBar::solidPicture(int32_t color, bool showBorder, int32_t border) const {
    if (!showBorder) return rt::make<gfx::BitmapData>(barWidth, barHeight, true, uint32_t(color));
    // The border is what remains of a picture first painted whole in the border colour: a 100x10
    // bar gets a 98x8 fill at (1, 1), leaving one pixel on each side.
    auto bitmap = rt::make<gfx::BitmapData>(barWidth, barHeight, true, uint32_t(border));
    bitmap->fillRect(gfx::Rectangle(1, 1, barWidth - 2, barHeight - 2), uint32_t(color));
    return bitmap;
}

rt::Ref<gfx::BitmapData> PxBar::gradientPicture(const Colors& colors, int32_t chunkSize, int32_t rotation,
                                                bool showBorder, int32_t border) const {
    if (!showBorder) return PxGradient::createGradientBitmapData(barWidth, barHeight, colors, chunkSize, rotation);
    auto bitmap = rt::make<gfx::BitmapData>(barWidth, barHeight, true, uint32_t(border));
    // The gradient is built for the inner size, so it runs its full span inside the border and is
    // not cut by it.
    PxGradient::overlayGradientOnBitmapData(bitmap, barWidth - 2, barHeight - 2, colors, 1, 1, chunkSize, rotation);
    return bitmap;
}

// make runs only when the key is missing, so the key has to name everything that changes the
// pixels; otherwise one bar would get another's picture. If no graphic comes back, the bar keeps
// the frames it had.
void PxBar::useCachedPicture(const std::string& key, bool filled,
                             const std::function<rt::Ref<gfx::BitmapData>()>& make) {
    auto& cache = BitmapFrontEnd::instance();
    PxGraphic::Ref graphic = cache.get(key);
    if (!graphic) graphic = cache.addBitmap(make(), false, key);
    if (!graphic) return;
    auto frames = rt::Ref<PxImageFrame>(dynamic_cast<PxImageFrame*>(graphic->get_imageFrame().get()));
    if (filled) {
        set_frontFrames(frames);
    } else {
        set_frames(frames);
    }
}

// Blit mode composes at exactly barWidth by barHeight, so the graphic is remade when there is none
// or its source size no longer matches, as after an empty image has changed the bar's size.
void PxBar::ensureOwnBitmap() {
    if (!graphic || !_frame || _frame->sourceSize->x != barWidth || _frame->sourceSize->y != barHeight) {
        makeGraphic(barWidth, barHeight, 0, true);
    }
}

// The bar takes the picture over and disposes it on replacement or in destroy, so callers pass a
// new bitmap or a clone, not one that a cached graphic still uses.
void PxBar::keepPicture(const rt::Ref<gfx::BitmapData>& picture, bool filled) {
    _shown.reset();
    if (filled) {
        // The same bitmap passed again must not be disposed, since it is about to be kept.
        if (_filledBar && _filledBar != picture) _filledBar->dispose();
        _filledBar = picture;
        _filledBarRect->setTo(0, 0, barWidth, barHeight);
        updateFilledBar();
    } else {
        if (_emptyBar && _emptyBar != picture) _emptyBar->dispose();
        _emptyBar = picture;
        _emptyBarRect->setTo(0, 0, barWidth, barHeight);
        updateEmptyBar();
    }
}

PxBar* PxBar::createFilledBar(int32_t empty, int32_t fill, bool showBorder, int32_t border) {
    // Empty comes first: in blit mode its copy covers the whole graphic and would wipe out a
    // filled part drawn earlier.
    createColoredEmptyBar(empty, showBorder, border);
    createColoredFilledBar(fill, showBorder, border);
    return this;
}

PxBar* PxBar::createColoredEmptyBar(int32_t empty, bool showBorder, int32_t border) {
    return solidBar(false, empty, showBorder, border);
}

PxBar* PxBar::createColoredFilledBar(int32_t fill, bool showBorder, int32_t border) {
    return solidBar(true, fill, showBorder, border);
}

PxBar* PxBar::solidBar(bool filled, int32_t color, bool showBorder, int32_t border) {
    if (!tileMode()) {
        keepPicture(solidPicture(color, showBorder, border), filled);
        return this;
    }
    // For a 100x10 bar this gives, for example, "empty: 100x10:0xFF005100". The border is added
    // only when shown, as its colour otherwise has no effect on the pixels.
    std::string key = std::string(filled ? "filled: " : "empty: ") + std::to_string(barWidth) + "x" +
                      std::to_string(barHeight) + ":" + colorText(color);
    if (showBorder) key += ",border: " + colorText(border);
    useCachedPicture(key, filled, [&] { return solidPicture(color, showBorder, border); });
    return this;
}

PxBar* PxBar::createGradientBar(const Colors& empty, const Colors& fill, int32_t chunkSize, int32_t rotation,
                                bool showBorder, int32_t border) {
    createGradientEmptyBar(empty, chunkSize, rotation, showBorder, border);
    createGradientFilledBar(fill, chunkSize, rotation, showBorder, border);
    return this;
}

namespace {
// Lists each input of gradientPicture, the colours in order, as in
// "Gradient:100x10,colors:[0xFF005100,0xFF00F400,],chunkSize: 1,rotation: 180".
std::string gradientKey(int32_t w, int32_t h, const std::vector<int32_t>& colors, int32_t chunkSize, int32_t rotation,
                        bool showBorder, int32_t border) {
    std::string key = "Gradient:" + std::to_string(w) + "x" + std::to_string(h) + ",colors:[";
    for (int32_t c : colors) key += PxBar::colorText(c) + ",";
    key += "],chunkSize: " + std::to_string(chunkSize) + ",rotation: " + std::to_string(rotation);
    if (showBorder) key += ",border: " + PxBar::colorText(border);
    return key;
}
}  // namespace

PxBar* PxBar::createGradientEmptyBar(const Colors& empty, int32_t chunkSize, int32_t rotation, bool showBorder,
                                     int32_t border) {
    return gradientBar(false, empty, chunkSize, rotation, showBorder, border);
}

PxBar* PxBar::createGradientFilledBar(const Colors& fill, int32_t chunkSize, int32_t rotation, bool showBorder,
                                      int32_t border) {
    return gradientBar(true, fill, chunkSize, rotation, showBorder, border);
}

PxBar* PxBar::gradientBar(bool filled, const Colors& colors, int32_t chunkSize, int32_t rotation, bool showBorder,
                          int32_t border) {
    if (!tileMode()) {
        keepPicture(gradientPicture(colors, chunkSize, rotation, showBorder, border), filled);
        return this;
    }
    // Empty and filled pictures of the same gradient share one key.
    useCachedPicture(gradientKey(barWidth, barHeight, colors, chunkSize, rotation, showBorder, border), filled,
                     [&] { return gradientPicture(colors, chunkSize, rotation, showBorder, border); });
    return this;
}

PxBar* PxBar::createImageBar(const rt::Value& empty, const rt::Value& fill, int32_t emptyBackground,
                             int32_t fillBackground) {
    // Empty comes first here for the size too: in blit mode its image sets barWidth and barHeight,
    // which the filled picture is then laid out to.
    createImageEmptyBar(empty, emptyBackground);
    createImageFilledBar(fill, fillBackground);
    return this;
}

// Null falls back to a solid picture in the background colour. In tile mode the image's frames
// become the sprite's own and the bar's size is untouched; in blit mode the bar takes the size of
// the image.
PxBar* PxBar::createImageEmptyBar(const rt::Value& empty, int32_t emptyBackground) {
    if (empty.isNull()) return createColoredEmptyBar(emptyBackground);
    PxGraphic::Ref image = BitmapFrontEnd::instance().add(empty);
    // An image that cannot be loaded leaves the bar's picture as it was.
    if (!image || !image->bitmap) return this;
    if (tileMode()) {
        set_frames(image->get_imageFrame());
        return this;
    }
    // Cloned because keepPicture will later dispose the bitmap, while the original belongs to the
    // graphic from the cache.
    auto copy = image->bitmap->clone();
    barWidth = copy->get_width();
    barHeight = copy->get_height();
    ensureOwnBitmap();
    keepPicture(copy, false);
    return this;
}

// Unlike the empty image, a filled one does not resize the bar in either mode.
PxBar* PxBar::createImageFilledBar(const rt::Value& fill, int32_t fillBackground) {
    if (fill.isNull()) return createColoredFilledBar(fillBackground);
    PxGraphic::Ref image = BitmapFrontEnd::instance().add(fill);
    if (!image || !image->bitmap) return this;
    if (tileMode()) {
        set_frontFrames(rt::Ref<PxImageFrame>(dynamic_cast<PxImageFrame*>(image->get_imageFrame().get())));
        return this;
    }
    ensureOwnBitmap();
    // An empty image may have changed the bar's size since setRange last worked this out.
    pxPerPercent = double(_fillHorizontal ? barWidth : barHeight) / _maxPercent;
    keepPicture(image->bitmap->clone(), true);
    return this;
}

// ---- cutting and drawing ----------------------------------------------------------------------

void PxBar::updateBar() {
    if (!tileMode() && _shown) {
        // Blit mode: rewrite the pixels only when the shown part moved.
        double p = placeFilledRect();
        if (currentShown(p) == *_shown) return;
    }
    updateEmptyBar();
    updateFilledBar();
    // Recorded last because both updates above clear _shown. Placing again for the same value
    // gives the same rectangle.
    if (!tileMode()) _shown = currentShown(placeFilledRect());
}

// Does nothing in tile mode, where the sprite's own frames are the empty part.
void PxBar::updateEmptyBar() {
    if (tileMode() || !_emptyBar || !graphic || !graphic->bitmap) return;
    graphic->bitmap->copyPixels(*_emptyBar, *_emptyBarRect, *_zeroOffset);
    dirty = true;
    // Called alone it erases the filled part: the next updateBar must draw it again.
    _shown.reset();
}

PxBar::Shown PxBar::currentShown(double p) const {
    // An empty bar gives a default Shown, whatever an earlier value left in the rectangle, so two
    // empty states compare equal.
    if (!(p > 0)) return Shown{};
    return Shown{_filledBarRect->x,
                 _filledBarRect->y,
                 _filledBarRect->width,
                 _filledBarRect->height,
                 _filledBarPoint->x,
                 _filledBarPoint->y,
                 true};
}

// Works out the filled length, rounded down to whole divisions, and places it for the direction.
// The rectangle says which part of the filled picture to cut, in both modes; the point says where
// blit mode copies it.
double PxBar::placeFilledRect() {
    // After destroy both are null. The 0 returned makes the callers skip the code that reads them.
    if (!_filledBarRect || !_filledBarPoint) return 0;
    double length = _fillHorizontal ? barWidth : barHeight;
    double fraction = (value - min) / range;
    double p = fraction * _maxPercent;
    int32_t n = 0;
    // A NaN value shows nothing (and is never turned into an integer).
    if (std::isnan(fraction)) {
        p = 0;
    } else {
        double step = length / numDivisions;
        // With length 100, 10 divisions and 37 in a range of 0 to 100, step is 10 and k is 3, so n
        // is 30. The bar jumps to 40 only when the value reaches 40.
        double k = rt::truncDouble((length * fraction) / step);
        n = rt::floorToInt(k * step + 0.5);
    }
    gfx::Rectangle& r = *_filledBarRect;
    gfx::Point& at = *_filledBarPoint;
    // The side across the fill is reset to the full size each time, so it also follows a changed
    // direction or bar size.
    r.width = barWidth;
    r.height = barHeight;
    if (_fillHorizontal) {
        r.width = n;
    } else {
        r.height = n;
    }
    // Nothing is shown, so there is no position to work out. Written as a negated test so that a
    // NaN would stop here as well.
    if (!(p > 0)) return p;
    switch (fillDirection) {
        case PxBarFillDirection::LEFT_TO_RIGHT:
        case PxBarFillDirection::TOP_TO_BOTTOM:
            break;
        case PxBarFillDirection::RIGHT_TO_LEFT:
            // The part is cut from the far end of the picture and drawn at the same spot: n = 30
            // of 100 gives x = 70 in both.
            r.x = barWidth - r.width;
            at.x = r.x;
            break;
        case PxBarFillDirection::BOTTOM_TO_TOP:
            r.y = barHeight - r.height;
            at.y = r.y;
            break;
        case PxBarFillDirection::HORIZONTAL_INSIDE_OUT:
            // Centred on the bar: n = 30 of 100 starts at 50 - 15 = 35.
            r.x = rt::truncDouble(barWidth * 0.5 - r.width * 0.5);
            at.x = r.x;
            break;
        case PxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
            // Here n is what is taken away: n = 30 of 100 leaves a width of 70, placed at 15.
            r.width = rt::truncDouble(length - n);
            at.x = rt::truncDouble((barWidth - r.width) * 0.5);
            break;
        case PxBarFillDirection::VERTICAL_INSIDE_OUT:
            r.y = rt::truncDouble(barHeight * 0.5 - r.height * 0.5);
            at.y = r.y;
            break;
        case PxBarFillDirection::VERTICAL_OUTSIDE_IN:
            r.height = rt::truncDouble(length - n);
            at.y = rt::truncDouble((barHeight - r.height) * 0.5);
            break;
    }
    return p;
}

// Blit mode blends the shown part onto the graphic; tile mode only cuts _frontFrame, which draw
// puts on screen later.
void PxBar::updateFilledBar() {
    double p = placeFilledRect();
    // Called alone it blends over what was there; only updateBar knows the whole picture.
    if (!tileMode()) _shown.reset();
    if (!(p > 0)) {
        if (!tileMode()) dirty = true;
        return;
    }
    if (!tileMode()) {
        if (_filledBar && graphic && graphic->bitmap) {
            graphic->bitmap->copyPixels(*_filledBar, *_filledBarRect, *_filledBarPoint, nullptr, nullptr, true);
        }
        dirty = true;
        return;
    }
    if (!frontFrames || !_filledPxRect) return;
    const gfx::Rectangle& r = *_filledBarRect;
    _filledPxRect->set(rt::roundToInt(r.x), rt::roundToInt(r.y), rt::roundToInt(r.width), rt::roundToInt(r.height));
    // The cut is made from the whole frame and not from the last _frontFrame, or a shrunken bar
    // could not grow again.
    auto whole = frontFrames->get_frame();
    // Below one percent the old cut stays in place. It is not seen, because draw skips the filled
    // part while get_percent is 0, as for a value of 0.5 in a range of 0 to 100.
    if (whole && rt::toInt(p) >= 1) _frontFrame = whole->clipTo(_filledPxRect, _frontFrame);
}

rt::Ref<PxImageFrame> PxBar::get_frontFrames() const {
    return tileMode() ? frontFrames : nullptr;
}

// Blit mode keeps no frames: it paints the given frame to a bitmap and stores that as the filled
// picture, or makes a solid one for null. Tile mode holds one use of the new frames' graphic until
// they are replaced or destroy runs.
rt::Ref<PxImageFrame> PxBar::set_frontFrames(rt::Ref<PxImageFrame> v) {
    if (!tileMode()) {
        auto frame = v ? v->get_frame() : nullptr;
        createImageFilledBar(frame ? rt::Value(frame->paint()) : rt::Value());
        return v;
    }
    // Gain before losing, so setting the same frames again keeps their graphic alive.
    if (v && v->get_parent()) v->get_parent()->incrementUseCount();
    if (frontFrames && frontFrames->get_parent()) frontFrames->get_parent()->decrementUseCount();
    frontFrames = v;
    auto frame = v ? v->get_frame() : nullptr;
    if (frame) {
        // A copy, because updateFilledBar replaces it with a clipped one and the shared frame has
        // to stay whole. It is uncut until the next updateFilledBar.
        _frontFrame = frame->copyTo(_frontFrame);
    } else {
        if (_frontFrame) _frontFrame->destroy();
        _frontFrame = nullptr;
    }
    return v;
}

rt::Ref<PxImageFrame> PxBar::get_backFrames() const {
    if (!tileMode()) return nullptr;
    return rt::Ref<PxImageFrame>(dynamic_cast<PxImageFrame*>(frames.get()));
}

// In blit mode this can resize the bar to the frame, and null gives the solid background, both
// through createImageEmptyBar.
rt::Ref<PxImageFrame> PxBar::set_backFrames(rt::Ref<PxImageFrame> v) {
    if (tileMode()) {
        set_frames(v);
    } else {
        auto frame = v ? v->get_frame() : nullptr;
        createImageEmptyBar(frame ? rt::Value(frame->paint()) : rt::Value());
    }
    return v;
}

// The base class draws first, so in tile mode the filled part lands on top of the empty one. In
// blit mode the graphic already holds both and nothing is added.
void PxBar::draw() {
    PxSprite::draw();
    if (!tileMode() || destroyed()) return;
    if (alpha == 0 || get_percent() <= 0 || !_frontFrame || _frontFrame->type == PxFrame::EMPTY) return;
    rt::Ref<PxCameraList> list = get_cameras();
    for (int32_t i = 0; list && i < list->length(); ++i) {
        auto* camera = dynamic_cast<PxCamera*>(list->items[size_t(i)].object());
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        PxMatrix& m = *_matrix;
        _frontFrame->prepareMatrix(m, 0, checkFlipX(), checkFlipY());
        // The origin is moved to zero before scaling and rotating, so both turn about it, and is
        // added back with the screen position. With origin x 50 and scale 2, the left edge goes 0,
        // -50, -100, then to 50 left of the bar's position.
        m.translate(-origin->x, -origin->y);
        m.scale(scale->x, scale->y);
        if (bakedRotationAngle <= 0) {
            // Refreshes the sine and cosine before they are used just below.
            updateTrig();
            if (angle != 0) m.rotateWithTrig(_cosAngle, _sinAngle);
        }
        getScreenPosition(_point, camera);
        _point->set(_point->x - offset->x + origin->x, _point->y - offset->y + origin->y);
        m.translate(_point->x, _point->y);
        if (isPixelPerfectRender(camera)) {
            m.tx = std::floor(m.tx);
            m.ty = std::floor(m.ty);
        }
        camera->drawPixels(_frontFrame.get(), nullptr, m, colorTransform.get(), blend, antialiasing, shader.get());
    }
}

// Ignored in tile mode, where the graphic may be shared with other bars through the cache; the
// argument is still returned.
rt::Ref<gfx::BitmapData> PxBar::set_pixels(rt::Ref<gfx::BitmapData> pixels) {
    if (tileMode()) return pixels;
    return PxSprite::set_pixels(pixels);
}

// ---- script bindings --------------------------------------------------------------------------

RT_REGISTER_CLASS(PxBar, "px.ui.PxBar", PxSprite) {
    // These defaults, and those of the methods below, repeat the ones in the class declaration, so
    // the two have to be changed together.
    b.constructor<double, double, std::optional<PxBarFillDirection>, int32_t, int32_t, rt::Value, std::string, double,
                  double, bool>({0, 0, rt::Value(), 100, 10, rt::Value(), "", 0, 100, false});
    b.field("fixedPosition", &PxBar::fixedPosition);
    b.field("pxPerPercent", &PxBar::pxPerPercent);
    b.field("positionOffset", &PxBar::positionOffset);
    b.field("killOnEmpty", &PxBar::killOnEmpty);
    // Bound with its setter, so a script's write is clamped, runs the callbacks and redraws. min
    // and max below are bound as plain fields: only setRange recomputes range, pct and
    // pxPerPercent.
    b.property("value", &PxBar::value, &PxBar::get_value, &PxBar::set_value);
    b.property("percent", &PxBar::get_percent, &PxBar::set_percent);
    b.field("min", &PxBar::min);
    b.field("max", &PxBar::max);
    b.field("range", &PxBar::range);
    b.field("pct", &PxBar::pct);
    b.property("numDivisions", &PxBar::numDivisions, &PxBar::get_numDivisions, &PxBar::set_numDivisions);
    b.field("emptyCallback", &PxBar::emptyCallback);
    b.field("filledCallback", &PxBar::filledCallback);
    b.field("parent", &PxBar::parent);
    b.field("parentVariable", &PxBar::parentVariable);
    // The bar's pictures are made at this size: a script's write keeps to what a bitmap can be.
    auto side = [](const rt::Value& v) { return std::clamp(v.asInt(), 1, gfx::BitmapData::kMaxSide); };
    // A write of -5 is stored as 1. It changes the number only; pictures take the new size when
    // they are next made.
    b.rawField(
        "barWidth", [](PxBar& bar) { return rt::Value(bar.barWidth); },
        [side](PxBar& bar, const rt::Value& v) { bar.barWidth = side(v); });
    b.rawField(
        "barHeight", [](PxBar& bar) { return rt::Value(bar.barHeight); },
        [side](PxBar& bar, const rt::Value& v) { bar.barHeight = side(v); });
    b.property("frontFrames", &PxBar::frontFrames, &PxBar::get_frontFrames, &PxBar::set_frontFrames);
    b.property("backFrames", &PxBar::get_backFrames, &PxBar::set_backFrames);
    b.property("fillDirection", &PxBar::fillDirection, &PxBar::get_fillDirection, &PxBar::set_fillDirection);
    b.field("_fillHorizontal", &PxBar::_fillHorizontal);
    b.field("_frontFrame", &PxBar::_frontFrame);
    b.field("_filledPxRect", &PxBar::_filledPxRect);
    b.field("_emptyBar", &PxBar::_emptyBar);
    b.field("_emptyBarRect", &PxBar::_emptyBarRect);
    b.field("_filledBar", &PxBar::_filledBar);
    b.field("_zeroOffset", &PxBar::_zeroOffset);
    b.field("_filledBarRect", &PxBar::_filledBarRect);
    b.field("_filledBarPoint", &PxBar::_filledBarPoint);
    b.field("_maxPercent", &PxBar::_maxPercent);
    b.method("setRange", &PxBar::setRange);
    b.method("set_value", &PxBar::set_value);
    b.method("get_percent", &PxBar::get_percent);
    b.method("set_percent", &PxBar::set_percent);
    b.method("setCallbacks", &PxBar::setCallbacks, {false});
    b.method("setParent", &PxBar::setParent, {false, 0, 0});
    b.method("trackParent", &PxBar::trackParent);
    b.method("stopTrackingParent", &PxBar::stopTrackingParent);
    b.method("updateValueFromParent", &PxBar::updateValueFromParent);
    b.method("createFilledBar", &PxBar::createFilledBar, {false, int32_t(0xFFFFFFFF)});
    b.method("createColoredEmptyBar", &PxBar::createColoredEmptyBar, {false, int32_t(0xFFFFFFFF)});
    b.method("createColoredFilledBar", &PxBar::createColoredFilledBar, {false, int32_t(0xFFFFFFFF)});
    b.method("createGradientBar", &PxBar::createGradientBar, {1, 180, false, int32_t(0xFFFFFFFF)});
    b.method("createGradientEmptyBar", &PxBar::createGradientEmptyBar, {1, 180, false, int32_t(0xFFFFFFFF)});
    b.method("createGradientFilledBar", &PxBar::createGradientFilledBar, {1, 180, false, int32_t(0xFFFFFFFF)});
    b.method("createImageBar", &PxBar::createImageBar,
             {rt::Value(), rt::Value(), int32_t(0xFF000000), int32_t(0xFF00FF00)});
    b.method("createImageEmptyBar", &PxBar::createImageEmptyBar, {rt::Value(), int32_t(0xFF000000)});
    b.method("createImageFilledBar", &PxBar::createImageFilledBar, {rt::Value(), int32_t(0xFF00FF00)});
    b.method("updateBar", &PxBar::updateBar);
    b.method("updateEmptyBar", &PxBar::updateEmptyBar);
    b.method("updateFilledBar", &PxBar::updateFilledBar);
    b.method("update", &PxBar::update);
    b.method("draw", &PxBar::draw);
    b.method("destroy", &PxBar::destroy);
    b.method("toString", &PxBar::toString);
}

}  // namespace px
