// PxSpriteUtil's non-drawing half: masks, keeping sprites inside or wrapping them, spacing,
// fades, tints and brightness, and the flicker forwards.
#include <algorithm>
#include <cmath>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/PxAssets.h"
#include "px/tweens/PxTween.h"
#include "px/util/PxColor.h"
#include "px/util/PxDirectionFlags.h"
#include "px/util/PxSpriteUtil.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Number.h"

namespace px {

namespace {

// Works on existing sprites without the shared drawing surface: it masks alpha, limits or wraps
// positions, spaces objects, runs fades and tints, and passes flicker calls on to PxFlicker. need
// turns a null pointer into a raised error before use. The two camera functions share onCamera,
// which measures the sprite and lets a rule move it. The fades and flashTint start a number tween
// and return at once; its callback holds a reference to the sprite and applies each value through
// alphaTween or setTint. Tint and brightness both end in the sprite's setColorTransform.
template <class T>
T& need(T* object) {
    if (!object) rt::throwError(rt::kNullObjectReference);
    return *object;
}

PxCamera& cameraOr(PxCamera* camera) {
    if (camera) return *camera;
    // The default camera is looked up on each call, so a changed PxG::camera takes effect at once;
    // a null one raises.
    return need(dynamic_cast<PxCamera*>(PxG::camera.get()));
}

// A copy of `pixels` whose alpha channel is taken from `mask` over w x h from the corner.
rt::Ref<gfx::BitmapData> maskedCopy(const gfx::BitmapData& pixels, const gfx::BitmapData& mask, double w, double h) {
    // The clone leaves the source bitmap as it was. Pixels beyond w x h keep the alpha they had.
    rt::Ref<gfx::BitmapData> copy = pixels.clone();
    const gfx::Rectangle area(0, 0, w, h);
    copy->copyChannel(mask, area, gfx::Point(0, 0), gfx::BitmapDataChannel::ALPHA, gfx::BitmapDataChannel::ALPHA);
    return copy;
}

// Shared steps of cameraBound and cameraWrap: the sprite's screen bounds on the camera and the
// offset from them to its position, handed to `rule`, then put back.
template <class Rule>
PxSprite* onCamera(PxSprite* sprite, PxCamera* camera, Rule rule) {
    PxSprite& s = need(sprite);
    PxCamera& cam = cameraOr(camera);
    rt::Ref<PxRect> bounds = s.getScreenBounds(nullptr, &cam);
    // The bounds leave out the scroll, so position = bounds + scroll + offset. A sprite at x 130
    // with bounds x 25 and scroll 100 has offset 5, which the rules add back when they set a
    // position.
    rt::Ref<PxPoint> offset = PxPoint::get(s.x - bounds->x - cam.get_scrollX(), s.y - bounds->y - cam.get_scrollY());
    // A rule must not keep the bounds or the offset, since both are put back right after it.
    rule(s, cam, *bounds, *offset);
    bounds->put();
    offset->put();
    return sprite;
}

}  // namespace

PxSprite* PxSpriteUtil::alphaMask(PxSprite* output, const rt::Value& source, const rt::Value& mask) {
    rt::Ref<gfx::BitmapData> data = PxAssets::resolveBitmapData(source);
    rt::Ref<gfx::BitmapData> maskData = PxAssets::resolveBitmapData(mask);
    // Tested before output is looked at, so a missing bitmap returns null and leaves output
    // untouched.
    if (!data || !maskData) return nullptr;
    need(output).set_pixels(maskedCopy(*data, *maskData, data->get_width(), data->get_height()));
    return output;
}

PxSprite* PxSpriteUtil::alphaMaskPxSprite(PxSprite* sprite, PxSprite* mask, PxSprite* output) {
    PxSprite& s = need(sprite);
    s.drawFrame(true);
    rt::Ref<gfx::BitmapData> pixels = s.get_pixels();
    rt::Ref<gfx::BitmapData> maskPixels = need(mask).get_pixels();
    // The area is the sprite's own size here, where alphaMask uses the bitmap's. output may be the
    // same sprite as the source, because the masked copy is complete before set_pixels runs.
    need(output).set_pixels(maskedCopy(need(pixels.get()), need(maskPixels.get()), s.get_width(), s.get_height()));
    return output;
}

PxSprite* PxSpriteUtil::screenWrap(PxSprite* sprite, bool left, bool right, bool top, bool bottom) {
    PxSprite& s = need(sprite);
    // A 32 pixel wide frame leaves on the left at x -16 or below. The else keeps the new x from
    // being tested against the right edge in the same call.
    if (left && s.x + s.frameWidth * 0.5 <= 0) {
        s.set_x(PxG::width);
    } else if (right && s.x >= PxG::width) {
        s.set_x(0);
    }
    if (top && s.y + s.frameHeight * 0.5 <= 0) {
        s.set_y(PxG::height);
    } else if (bottom && s.y >= PxG::height) {
        s.set_y(0);
    }
    return sprite;
}

PxSprite* PxSpriteUtil::bound(PxSprite* sprite, double minX, double maxX, double minY, double maxY) {
    PxSprite& s = need(sprite);
    if (maxX <= 0) maxX = PxG::width;
    if (maxY <= 0) maxY = PxG::height;
    // Taking off the frame size makes the maxima limits for the top-left corner: 640 with a 32
    // wide frame gives 608.
    maxX -= s.frameWidth;
    maxY -= s.frameHeight;
    double x = minX > s.x ? minX : s.x;
    // Applied last, so it decides when the range is too small: minX 100, maxX 120 and a 32 wide
    // frame end at x 88.
    if (x > maxX) x = maxX;
    double y = minY > s.y ? minY : s.y;
    if (y > maxY) y = maxY;
    s.set_x(x);
    s.set_y(y);
    return sprite;
}

PxSprite* PxSpriteUtil::cameraBound(PxSprite* sprite, PxCamera* camera, int32_t edges) {
    return onCamera(sprite, camera, [edges](PxSprite& s, PxCamera& c, const PxRect& b, const PxPoint& o) {
        const double sx = c.get_scrollX(), sy = c.get_scrollY(), mx = c.viewMarginX, my = c.viewMarginY;
        // Margins and bounds are both relative to the view; scroll and offset come back in for the
        // position. Scroll 100, margin 10 and offset 5 give x 115.
        if ((edges & PxDirectionFlags::LEFT) && mx > b.x) {
            s.set_x(sx + mx + o.x);
        } else if ((edges & PxDirectionFlags::RIGHT) && b.x + b.width > c.width - mx) {
            // Puts the right side of the bounds on the edge: width 640, margin 10, scroll 100,
            // offset 5 and bounds 32 wide give 640 - 10 + 100 + 5 - 32 = 703.
            s.set_x(c.width - mx + sx + o.x - b.width);
        }
        // The vertical axis has a chain of its own, so a sprite past a corner is corrected both
        // ways in one call. If it is larger than the view, UP is tried before DOWN, as LEFT is
        // before RIGHT.
        if ((edges & PxDirectionFlags::UP) && my > b.y) {
            s.set_y(sy + my + o.y);
        } else if ((edges & PxDirectionFlags::DOWN) && b.y + b.height > c.height - my) {
            s.set_y(c.height - my + sy + o.y - b.height);
        }
    });
}

PxSprite* PxSpriteUtil::cameraWrap(PxSprite* sprite, PxCamera* camera, int32_t edges) {
    return onCamera(sprite, camera, [edges](PxSprite& s, PxCamera& c, const PxRect& b, const PxPoint& o) {
        const double sx = c.get_scrollX(), sy = c.get_scrollY(), mx = c.viewMarginX, my = c.viewMarginY;
        // Applies only once the whole sprite is past the margin. It lands with its left side
        // exactly on the right edge, and since the tests are strict, an unchanged view does not
        // send it back on the next call.
        if ((edges & PxDirectionFlags::LEFT) && mx > b.x + b.width) {
            s.set_x(c.width - mx + sx + o.x);
        } else if ((edges & PxDirectionFlags::RIGHT) && b.x > c.width - mx) {
            s.set_x(sx + mx + o.x - b.width);
        }
        if ((edges & PxDirectionFlags::UP) && my > b.y + b.height) {
            s.set_y(c.height - my + sy + o.y);
        } else if ((edges & PxDirectionFlags::DOWN) && b.y > c.height - my) {
            s.set_y(sy + my + o.y - b.height);
        }
    });
}

void PxSpriteUtil::space(const std::vector<rt::Ref<PxObject>>& objects, double startX, double startY,
                         std::optional<double> horizontalSpacing, std::optional<double> verticalSpacing,
                         bool spaceFromBounds, const PositionFunction& position) {
    // The first object supplies the starting values, so an empty list raises instead of doing
    // nothing.
    if (objects.empty()) rt::throwError(rt::kNullObjectReference);
    PxObject& first = need(objects[0].get());
    // An axis without spacing ignores its start value, and each object keeps its own coordinate
    // there.
    double runX = horizontalSpacing ? startX : first.x;
    double runY = verticalSpacing ? startY : first.y;
    double prevWidth = 0, prevHeight = 0;
    if (spaceFromBounds) {
        if (horizontalSpacing) prevWidth = first.get_width();
        if (verticalSpacing) prevHeight = first.get_height();
    }
    auto place = [&position](PxObject& o, double x, double y) {
        if (position) {
            // A position function replaces the setters, but the run goes on from the computed
            // coordinates, not from where the function put the object.
            position(&o, x, y);
        } else {
            o.set_x(x);
            o.set_y(y);
        }
    };
    place(first, runX, runY);
    for (size_t i = 1; i < objects.size(); ++i) {
        PxObject& o = need(objects[i].get());
        double x = o.x, y = o.y;
        // With start 10, spacing 5 and widths 20 and 30, spacing from bounds gives 10, 35, 70.
        // Otherwise prevWidth stays 0 for the second object and those after it, giving 10, 15, 20.
        if (horizontalSpacing) x = runX = runX + prevWidth + *horizontalSpacing;
        if (verticalSpacing) y = runY = runY + prevHeight + *verticalSpacing;
        place(o, x, y);
        if (spaceFromBounds) {
            // Read after placing, so a size changed by the position function counts for the next
            // object.
            prevWidth = o.get_width();
            prevHeight = o.get_height();
        }
    }
}

PxSprite* PxSpriteUtil::fadeIn(PxSprite* sprite, double duration, bool resetAlpha,
                               const rt::Ref<rt::Function>& onComplete) {
    PxSprite& s = need(sprite);
    // Without the reset the fade starts from the current alpha: 0.5 rises to 1 over the full
    // duration.
    if (resetAlpha) s.set_alpha(0);
    TweenOptions options;
    options.onComplete = onComplete;
    // The tween calls back after this function has returned, so the callback needs its own
    // reference to keep the sprite alive.
    rt::Ref<PxSprite> keep(sprite);
    PxTween::num(s.alpha, 1, duration, options, [keep](double v) { alphaTween(keep.get(), v); });
    return sprite;
}

PxSprite* PxSpriteUtil::fadeOut(PxSprite* sprite, double duration, const rt::Ref<rt::Function>& onComplete) {
    PxSprite& s = need(sprite);
    TweenOptions options;
    options.onComplete = onComplete;
    rt::Ref<PxSprite> keep(sprite);
    // Runs from the current alpha down to 0. Nothing here hides or removes the sprite afterwards.
    PxTween::num(s.alpha, 0, duration, options, [keep](double v) { alphaTween(keep.get(), v); });
    return sprite;
}

void PxSpriteUtil::alphaTween(PxSprite* sprite, double value) {
    need(sprite).set_alpha(value);
}

PxSprite* PxSpriteUtil::flashTint(PxSprite* sprite, int32_t color, double duration,
                                  const std::function<double(double)>& weight,
                                  const std::function<void()>& onComplete) {
    // Raises for a null sprite before a tween exists, not later inside its callback.
    need(sprite);
    TweenOptions options;
    if (onComplete) {
        // The tween options take a function value, so the C++ callback is wrapped in one. It is
        // captured by copy because it runs after this call has returned.
        options.onComplete = rt::make<rt::NativeFunction>([onComplete](rt::Args) {
            onComplete();
            return rt::Value();
        });
    }
    std::function<double(double)> w = weight;
    // The sum reduces to sqrt(1 - n * n), a quarter circle: 1 at n 0, 0.8 at 0.6 and 0 at 1, so
    // the tint holds for long and drops quickly at the end.
    if (!w) w = [](double n) { return 1 + (std::sqrt(1 - n * n) - 1); };
    const int32_t rgb = color & 0xFFFFFF;
    const double a0 = PxColor(color).get_alpha() / 255.0;
    rt::Ref<PxSprite> keep(sprite);
    PxTween::num(0, 1, duration, options, [keep, w, rgb, a0](double n) {
        // The colour's own alpha is the peak: 0x80FF0000 at n 0.6 gives 128 * 0.8 = 102.4, rounded
        // to 102. The clamp keeps a custom weight outside 0 to 1 from overflowing the alpha byte.
        const int32_t alpha = std::clamp(rt::roundToInt(a0 * w(n) * 255), 0, 255);
        setTint(keep.get(), int32_t(uint32_t(alpha) << 24) | rgb);
    });
    return sprite;
}

void PxSpriteUtil::setTint(PxSprite* sprite, int32_t tint) {
    const PxColor c(tint);
    const double a = c.get_alpha() / 255.0;
    // Mixes towards the tint by its alpha: alpha 128 and red 255 scale the sprite's red by about
    // 0.498 and add 128. The alpha multiplier stays 1, so tinting does not fade the sprite.
    need(sprite).setColorTransform(1 - a, 1 - a, 1 - a, 1, rt::roundToInt(a * c.get_red()),
                                   rt::roundToInt(a * c.get_green()), rt::roundToInt(a * c.get_blue()));
}

void PxSpriteUtil::setBrightness(PxSprite* sprite, double brightness) {
    const double multiplier = 1 - std::abs(brightness);
    // Darkening only scales, brightening also adds: -0.25 gives multiplier 0.75 and offset 0,
    // while 0.2 gives 0.8 and 51. Beyond -1 to 1 the multiplier turns negative.
    const double offset = rt::roundToInt(std::max(0.0, brightness * 255));
    need(sprite).setColorTransform(multiplier, multiplier, multiplier, 1, offset, offset, offset);
}

rt::Ref<PxFlicker> PxSpriteUtil::flicker(const rt::Ref<PxObject>& object, double duration, double interval,
                                         bool endVisibility, bool forceRestart,
                                         std::function<void(PxFlicker*)> completionCallback,
                                         std::function<void(PxFlicker*)> progressCallback) {
    return PxFlicker::flicker(object, duration, interval, endVisibility, forceRestart, std::move(completionCallback),
                              std::move(progressCallback));
}

bool PxSpriteUtil::isFlickering(const PxObject* object) {
    return PxFlicker::isFlickering(object);
}

void PxSpriteUtil::stopFlickering(const PxObject* object) {
    PxFlicker::stopFlickering(object);
}

void bindSpriteUtilHelpers(rt::ClassBuilder<PxSpriteUtil>& b) {
    using S = PxSpriteUtil;
    const rt::Value none;
    b.staticMethod("alphaMask", &S::alphaMask);
    b.staticMethod("alphaMaskPxSprite", &S::alphaMaskPxSprite);
    // Default arguments do not travel with a method pointer, so they are repeated in these lists
    // and must stay in step with the header.
    b.staticMethod("screenWrap", &S::screenWrap, {rt::Value(true), rt::Value(true), rt::Value(true), rt::Value(true)});
    b.staticMethod("bound", &S::bound, {rt::Value(0.0), rt::Value(0.0), rt::Value(0.0), rt::Value(0.0)});
    // A null camera makes cameraOr pick the default one.
    b.staticMethod("cameraBound", &S::cameraBound, {none, rt::Value(0x1111)});
    b.staticMethod("cameraWrap", &S::cameraWrap, {none, rt::Value(0x1111)});
    // The two null spacings leave both axes where they are unless a script passes a number.
    b.staticMethod("space", &S::space, {none, none, rt::Value(false), none});
    b.staticMethod("fadeIn", &S::fadeIn, {rt::Value(1.0), rt::Value(false), none});
    b.staticMethod("fadeOut", &S::fadeOut, {rt::Value(1.0), none});
    b.staticMethod("alphaTween", &S::alphaTween);
    b.staticMethod("flashTint", &S::flashTint, {rt::Value(int32_t(0xFFFFFFFF)), rt::Value(0.5), none, none});
    b.staticMethod("setTint", &S::setTint);
    b.staticMethod("setBrightness", &S::setBrightness);
    b.staticMethod("flicker", &S::flicker,
                   {rt::Value(1.0), rt::Value(0.04), rt::Value(true), rt::Value(true), none, none});
    b.staticMethod("isFlickering", &S::isFlickering);
    b.staticMethod("stopFlickering", &S::stopFlickering);
}

}  // namespace px
