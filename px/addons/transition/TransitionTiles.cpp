// TransitionTiles: the grid, its delays and the completion check.
#include "px/addons/transition/TransitionTiles.h"

#include <algorithm>
#include <cmath>

#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

double tileNumber(const rt::Record& tile, const char* name, double fallback) {
    const rt::Value* v = tile.find(name);
    return v && !v->isNull() ? v->asFloat() : fallback;
}

}  // namespace

TransitionTiles::TransitionTiles(TransitionData* data) : TransitionEffect(data) {
    _grpSprites = rt::make<PxTypedSpriteGroup<PxTransitionSprite>>(0, 0, 0);
    if (!data->tileData.record()) {
        auto tile = rt::make<rt::Record>();
        tile->set("asset", rt::Value());
        tile->set("width", rt::Value(32));
        tile->set("height", rt::Value(32));
        data->tileData = rt::Value(tile);
    }
    const rt::Record& tile = *data->tileData.record();
    // A tile size below one pixel would make the grid unbounded.
    double tileW = std::max(1.0, tileNumber(tile, "width", 32));
    double tileH = std::max(1.0, tileNumber(tile, "height", 32));
    const double frameRate = tileNumber(tile, "frameRate", 40);
    const rt::Value asset = tile.get("asset");
    const PxRect& region = *data->region;
    const double dx = data->direction->x, dy = data->direction->y;

    // Tiles along each side (none for an empty or broken region). A grid past kMaxTiles (a huge
    // region, tiny tiles) gets larger tiles instead, as few as fit: one sprite per tile.
    auto tilesAlong = [](double length, double size) {
        const double n = std::ceil(length / size);
        return n > 0 ? n : 0.0;  // NaN too
    };
    double nxd = tilesAlong(region.width, tileW), nyd = tilesAlong(region.height, tileH);
    while (nxd * nyd > kMaxTiles) {
        tileW *= 2;
        tileH *= 2;
        nxd = tilesAlong(region.width, tileW);
        nyd = tilesAlong(region.height, tileH);
    }
    // Tiles too large for pixel sizes only come from absurd regions: no grid.
    const bool sane = tileW < double(1 << 30) && tileH < double(1 << 30);
    const int32_t nx = sane ? int32_t(nxd) : 0, ny = sane ? int32_t(nyd) : 0;
    const double d = data->duration / std::max(std::max(nx, ny), 1);
    const double xd = d * std::abs(dx);
    const double yd = d * std::abs(dy);
    int32_t sx = rt::toInt(tileW), sy = rt::toInt(tileH);
    int32_t x0 = rt::toInt(region.x), y0 = rt::toInt(region.y);
    if (dx < 0) {
        sx = -sx;
        x0 += rt::toInt(region.width + sx);
    }
    if (dy < 0) {
        sy = -sy;
        y0 += rt::toInt(region.height + sy);
    }
    int32_t y = y0;
    double rowDelay = 0;
    for (int32_t j = 0; j < ny; ++j) {
        int32_t x = x0;
        double delay = rowDelay;
        for (int32_t i = 0; i < nx; ++i) {
            auto sprite =
                rt::make<PxTransitionSprite>(x, y, delay, asset, rt::toInt(tileW), rt::toInt(tileH), frameRate);
            sprite->set_color(data->color);
            sprite->scrollFactor->set(0, 0);
            _grpSprites->add(sprite.get());
            x += sx;
            delay += xd;
        }
        y += sy;
        rowDelay += yd;
    }
    add(_grpSprites.get());
}

void TransitionTiles::start(int32_t status) {
    TransitionEffect::start(status);
    _grpSprites->forEachTyped([status](PxTransitionSprite* tile) { tile->start(status); });
}

void TransitionTiles::setStatus(int32_t status) {
    TransitionEffect::setStatus(status);
    _grpSprites->forEachTyped([status](PxTransitionSprite* tile) { tile->setStatus(status); });
}

void TransitionTiles::update(double elapsed) {
    TransitionEffect::update(elapsed);
    if (!_started || !_grpSprites) return;
    const int32_t count = _grpSprites->get_length();
    for (int32_t i = 0; i < count; ++i) {
        PxTransitionSprite* tile = _grpSprites->member(i);
        if (tile && tile->status != TransitionStatus::UNSET && tile->status != _endStatus) return;
    }
    _started = false;
    delayThenFinish();
}

void TransitionTiles::destroy() {
    TransitionEffect::destroy();
    _grpSprites = nullptr;
}

RT_REGISTER_CLASS(TransitionTiles, "px.addons.transition.TransitionTiles", TransitionEffect) {
    b.constructor<TransitionData*>();
    b.field("_grpSprites", &TransitionTiles::_grpSprites);
}

}  // namespace px
