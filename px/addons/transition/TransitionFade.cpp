// TransitionFade: the covering sprite for each direction, its tween and the cached diagonal image.
#include "px/addons/transition/TransitionFade.h"

#include <cmath>
#include <string>

#include "px/PxG.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxGradient.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

// The bands get graphics of their own under this key (made unique): the gradient is written into
// their pixels, which must not be the cache's solid graphic that other sprites of that size and
// colour share.
const std::string BAND_KEY = "px.addons.transition.TransitionFade.band";

}  // namespace

// Fades by tweening one property of a single covering sprite: alpha when both direction components
// are zero, otherwise x or y. The constructor shapes the sprite with makeSprite; start has
// setTweenValues put it at its first value and passes the last value to a tween, whose completion
// leads through finishTween to the delayed finish. Both makeSprite and setTweenValues branch on
// the direction, so it must not change between construction and start, and their cases must be
// kept in step.
TransitionFade::TransitionFade(TransitionData* data) : TransitionEffect(data) {
    back = makeSprite(data->direction->x, data->direction->y, data->region.get());
    back->scrollFactor->set(0, 0);
    add(back.get());
}

void TransitionFade::start(int32_t status) {
    TransitionEffect::start(status);
    auto values = rt::make<rt::Record>();
    setTweenValues(status == TransitionStatus::IN, _data->direction->x, _data->direction->y, back.get(), *values);
    // A destroyed fade's tween calls nothing.
    rt::WeakRef<TransitionFade> self(this);
    // Must be set before fromValue reads the record below. It replaces any completion callback
    // already in these shared settings.
    _data->tweenOptions->set("onComplete", rt::Value(PxTween::callback([self](PxTween& tween) {
                                 if (TransitionFade* fade = self.get()) fade->finishTween(&tween);
                             })));
    PxTween::tween(rt::Value(back), rt::Value(values), _data->duration,
                   TweenOptions::fromValue(rt::Value(_data->tweenOptions)));
}

void TransitionFade::finishTween(PxTween*) {
    delayThenFinish();
}

// Chooses the property to move and its two ends, places the sprite at the first and stores the
// other in values for the tween. The cases are tested in order, so the later ones rely on the
// earlier ones having failed.
void TransitionFade::setTweenValues(bool covering, double dx, double dy, PxSprite* sprite, rt::Record& values) {
    const double W = PxG::width, H = PxG::height;
    const double w = sprite->get_width(), h = sprite->get_height();
    const char* field;
    double from, to;
    if (dx == 0 && dy == 0) {
        field = "alpha";
        from = 0;
        to = 1;
    } else if (dx > 0) {
        // Also takes the diagonals that move right. A band 1280 wide goes from x = -1280, just off
        // the left edge, to 0.
        field = "x";
        from = -w;
        to = 0;
    } else if (dx < 0 && dy != 0) {
        // A leftward diagonal ends with its right edge on the screen's right edge: with W = 640
        // and w = 1600, x goes from 640 to -960.
        field = "x";
        from = W;
        to = W - w;
    } else if (dx < 0) {
        field = "x";
        from = W;
        // A leftward band has its solid half on the right, so it stops half its width past the
        // left edge. With w = 1280 it ends at -640, and the solid half covers a 640 wide screen.
        to = -w / 2;
    } else if (dy > 0) {
        field = "y";
        from = -h;
        to = 0;
    } else {
        field = "y";
        from = H;
        to = -h / 2;
    }
    // Uncovering runs the same path backwards, from the covering position out, or from alpha 1 to
    // 0.
    if (!covering) std::swap(from, to);
    // The first letter is enough to tell the three possible names apart.
    if (field[0] == 'a') {
        sprite->set_alpha(from);
    } else if (field[0] == 'x') {
        sprite->set_x(from);
    } else {
        sprite->set_y(from);
    }
    values.set(field, rt::Value(to));
}

rt::Ref<PxSprite> TransitionFade::makeSprite(double dx, double dy, PxRect* region) {
    const PxColor c = _data->color;
    auto sprite = rt::make<PxSprite>(region->x, region->y);
    const int32_t rw = rt::toInt(region->width), rh = rt::toInt(region->height);
    if (dx == 0 && dy == 0) {
        sprite->makeGraphic(rw, rh, c);
    } else if (dx == 0) {
        // A band is twice the region's height: one half solid, the other, which enters first, a
        // gradient. For a 640 x 480 region moving down, the image is 1 x 960 and the gradient is
        // copied in at y = 480.
        sprite->makeGraphic(1, rt::toInt(region->height * 2), c, true, BAND_KEY);
        auto gradient = PxGradient::createGradientBitmapData(1, rh, {c, PxColor(0)}, 1, dy > 0 ? 90 : 270);
        gfx::Point at(0, dy > 0 ? region->height : 0);
        if (auto pixels = sprite->get_pixels()) pixels->copyPixels(*gradient, gradient->get_rect(), at);
        // One pixel column is stretched across the region, which saves building a full-width
        // image. The hitbox is updated after scaling so that the sprite's box matches what is
        // drawn.
        sprite->scale->set(region->width, 1);
        sprite->updateHitbox();
    } else if (dy == 0) {
        // The same band turned on its side: one pixel high, twice the region's width, then
        // stretched to its height.
        sprite->makeGraphic(rt::toInt(region->width * 2), 1, c, true, BAND_KEY);
        auto gradient = PxGradient::createGradientBitmapData(rw, 1, {c, PxColor(0)}, 1, dx > 0 ? 0 : 180);
        gfx::Point at(dx > 0 ? region->width : 0, 0);
        if (auto pixels = sprite->get_pixels()) pixels->copyPixels(*gradient, gradient->get_rect(), at);
        sprite->scale->set(1, region->height);
        sprite->updateHitbox();
    } else {
        if (auto graphic = getGradient()) sprite->loadGraphic(rt::Value(graphic));
        // One cached image serves every colour and all four diagonals: the tint gives the colour
        // and the flips the direction.
        sprite->set_color(c);
        sprite->set_flipX(dx < 0);
        sprite->set_flipY(dy < 0);
    }
    return sprite;
}

// Stretches the embedded gradient to 2.5 times the game's width and its full height, and caches
// the result. It is sized by the game, not by the settings' region. Returns null when the source
// image can't be loaded.
rt::Ref<PxGraphic> TransitionFade::getGradient() {
    BitmapFrontEnd& cache = BitmapFrontEnd::instance();
    auto image = cache.add(rt::Value(std::string(DIAGONAL_GRADIENT)));
    if (!image || !image->bitmap) return nullptr;
    const int32_t W = PxG::width, H = PxG::height;
    // The size is part of the key, so a changed game size gets a new image instead of a stale one.
    // At 640 x 480 the key ends in ":640x480" and the image is 1600 x 480.
    std::string key = std::string(DIAGONAL_GRADIENT) + ":" + std::to_string(W) + "x" + std::to_string(H);
    if (auto cached = cache.get(key)) return cached;
    const int32_t width = rt::toInt(std::floor(W * 2.5));
    auto stretched = rt::make<gfx::BitmapData>(width, H, true, 0);
    gfx::Matrix matrix;
    // The casts keep the ratios fractional; integer division would truncate them.
    matrix.scale(double(width) / image->bitmap->get_width(), double(H) / image->bitmap->get_height());
    stretched->draw(*image->bitmap, &matrix, nullptr, gfx::BlendMode::NORMAL, nullptr, true);
    auto graphic = cache.addBitmap(stretched, false, key);
    // Keeps the stretched image cached between transitions, when no sprite is using it.
    graphic->persist = true;
    graphic->set_destroyOnNoUse(false);
    return graphic;
}

void TransitionFade::destroy() {
    TransitionEffect::destroy();
    back = nullptr;
}

const std::string GraphicDiagonalGradient::resourceName =
    "__ASSET__:bitmap_px_addons_transition__TransitionFade_GraphicDiagonalGradient";

RT_REGISTER_CLASS(TransitionFade, "px.addons.transition.TransitionFade", TransitionEffect) {
    b.constructor<TransitionData*>();
    b.field("back", &TransitionFade::back);
    b.method("finishTween", &TransitionFade::finishTween);
    b.method("makeSprite", &TransitionFade::makeSprite);
    b.method("getGradient", &TransitionFade::getGradient);
    b.rawMethod("setTweenValues", [](TransitionFade& f, rt::Args a) {
        // A non-null values means there are at least five arguments, so the reads of a[0] to a[2]
        // below are in range. A call without a sprite or a record does nothing.
        auto* sprite = a.size() > 3 ? a[3].as<PxSprite>() : nullptr;
        auto* values = a.size() > 4 ? a[4].record() : nullptr;
        if (sprite && values) f.setTweenValues(a[0].asBool(), a[1].asFloat(), a[2].asFloat(), sprite, *values);
        return rt::Value();
    });
}

RT_REGISTER_CLASS(GraphicDiagonalGradient, "px.addons.transition._TransitionFade.GraphicDiagonalGradient",
                  PxEmbeddedBitmap) {
    b.constructor<int, int, bool, uint32_t>({rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)});
    b.staticProperty("resourceName", [] { return rt::Value(GraphicDiagonalGradient::resourceName); });
}

}  // namespace px
