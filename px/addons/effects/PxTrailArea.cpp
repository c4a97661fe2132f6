// The trail area: sizing, the periodic fade and the stamps of its members.
#include "px/addons/effects/PxTrailArea.h"

#include <cmath>

#include "platform/gfx/ColorTransform.h"
#include "px/PxG.h"
#include "px/math/PxMatrix.h"
#include "px/math/PxPoint.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Paints its group's members into one bitmap that fades a little on each repaint, so moving
// members leave trails. draw counts calls and, every `delay` of them, has repaint fade the old
// picture, stamp the members on top and hand the bitmap to the base sprite, which shows it. The
// size setters only swap in an empty _areaPixels; the sprite itself is given the new bitmap by the
// next repaint. destroy lets go of the group and bitmap, after which repaint does nothing.
PxTrailArea::PxTrailArea(int32_t x, int32_t y, int32_t width, int32_t height, double alphaMult, int32_t delay_,
                         bool simple, bool smooth, std::optional<gfx::BlendMode> trailBlendMode)
    : PxSprite(x, y) {
    // The object's own zero size goes through this class's setters: the game's size.
    set_width(0);
    set_height(0);
    group = rt::make<PxTypedGroup<PxSprite>>();
    delay = delay_;
    simpleRender = simple;
    blendMode = trailBlendMode;
    set_antialiasing(smooth);
    alphaMultiplier = alphaMult;
    setSize(width, height);
    set_pixels(_areaPixels);
}

// The bitmap starts fully transparent, so what lies behind the area shows through wherever nothing
// has been stamped.
rt::Ref<gfx::BitmapData> PxTrailArea::emptyArea(double width, double height) {
    return rt::make<gfx::BitmapData>(rt::toInt(width), rt::toInt(height), true, 0);
}

PxSprite* PxTrailArea::add(PxSprite* sprite) {
    return group->add(sprite);
}

void PxTrailArea::resetTrail() {
    if (_areaPixels) _areaPixels->fillRect(_areaPixels->get_rect(), 0);
}

void PxTrailArea::setSize(double width, double height) {
    if (width <= 0) width = PxG::width;
    if (height <= 0) height = PxG::height;
    // An unchanged size keeps the bitmap and the trails in it; a change of either side starts
    // again from an empty one.
    if (width != _width || height != _height) {
        _width = width;
        _height = height;
        _areaPixels = emptyArea(width, height);
    }
}

// Zero or less means the game's width. The new bitmap is made before _width is stored, so the
// comparison still sees the old width.
double PxTrailArea::set_width(double width) {
    if (width <= 0) width = PxG::width;
    if (width != _width) _areaPixels = emptyArea(width, _height);
    return _width = width;
}

double PxTrailArea::set_height(double height) {
    if (height <= 0) height = PxG::height;
    if (height != _height) _areaPixels = emptyArea(_width, height);
    return _height = height;
}

void PxTrailArea::draw() {
    // Counts draws, not updates. With a delay of 2 every second draw repaints and the one between
    // shows the same picture again; 1 or less repaints each time.
    if (++_counter >= delay) {
        _counter = 0;
        repaint();
    }
    PxSprite::draw();
}

void PxTrailArea::repaint() {
    if (!_areaPixels) return;
    gfx::BitmapData& area = *_areaPixels;
    area.lock();
    // The fade must come before the stamps, so that it weakens only older ones. With an alpha
    // multiplier of 0.8 and no alpha offset, a stamp has about 0.8, 0.64 and 0.51 of its alpha
    // left after the next three repaints.
    area.colorTransform(area.get_rect(),
                        gfx::ColorTransform(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier, redOffset,
                                            greenOffset, blueOffset, alphaOffset));
    for (int32_t i = 0; group && group->members && i < group->members->length(); ++i) {
        PxSprite* member = group->member(i);
        if (member && member->exists) stamp(*member);
    }
    area.unlock();
    // Done on every repaint because a resize may have replaced the bitmap since the last one.
    set_pixels(_areaPixels);
}

void PxTrailArea::stamp(PxSprite& member) {
    rt::Ref<gfx::BitmapData> framePixels = member.updateFramePixels();
    if (!framePixels) return;
    // Converts to the area's own coordinates: a member at x 150 with an offset of 10, in an area
    // at x 100, lands at 40.
    const double finalX = member.x - x - member.offset->x;
    const double finalY = member.y - y - member.offset->y;
    // The simple path copies the frame unscaled and unrotated, and uses neither the blend mode nor
    // the member's colour transform.
    if (simpleRender) {
        _areaPixels->copyPixels(*framePixels, gfx::Rectangle(0, 0, member.frameWidth, member.frameHeight),
                                gfx::Point(finalX, finalY), nullptr, nullptr, true);
        return;
    }
    const bool scaled = member.scale->x != 1 || member.scale->y != 1;
    // A positive bakedRotationAngle means the frames already hold the rotation, so turning them
    // again would apply it twice.
    const bool rotated = member.angle != 0 && member.bakedRotationAngle <= 0;
    PxMatrix& m = *_matrix;
    // The matrix is reused for every stamp and must lose the previous member's transform first.
    m.identity();
    if (rotated || scaled) {
        // Moving the origin to zero and back makes the scaling and turning happen around it and
        // not around the frame's top left corner. Scaling comes before rotation, so it follows the
        // member's own axes.
        m.translate(-member.origin->x, -member.origin->y);
        if (scaled) m.scale(member.scale->x, member.scale->y);
        if (rotated) m.rotate(member.angle * M_PI / 180);
        m.translate(member.origin->x, member.origin->y);
    }
    m.translate(finalX, finalY);
    // The member's colour transform acts a second time here: its frame pixels already hold it
    // when it uses one.
    _areaPixels->draw(*framePixels, &m, member.colorTransform.get(), blendMode.value_or(gfx::BlendMode::NORMAL),
                      nullptr, antialiasing);
}

void PxTrailArea::destroy() {
    group = PxDestroyUtil::destroy(group);
    blendMode = std::nullopt;
    // Disposes only of a bitmap the sprite's graphic does not hold, such as one made by a resize
    // that was never shown. This needs graphic, so it runs before the base's destroy.
    if (_areaPixels && graphic && graphic->bitmap != _areaPixels) _areaPixels->dispose();
    _areaPixels = nullptr;
    PxSprite::destroy();
}

RT_REGISTER_CLASS(PxTrailArea, "px.addons.effects.PxTrailArea", PxSprite) {
    b.constructor<int32_t, int32_t, int32_t, int32_t, double, int32_t, bool, bool, std::optional<gfx::BlendMode>>(
        {rt::Value(0), rt::Value(0), rt::Value(0), rt::Value(0), rt::Value(0.8), rt::Value(2), rt::Value(false),
         rt::Value(false), rt::Value()});
    b.field("delay", &PxTrailArea::delay).field("simpleRender", &PxTrailArea::simpleRender);
    b.field("blendMode", &PxTrailArea::blendMode).field("group", &PxTrailArea::group);
    b.field("redMultiplier", &PxTrailArea::redMultiplier).field("greenMultiplier", &PxTrailArea::greenMultiplier);
    b.field("blueMultiplier", &PxTrailArea::blueMultiplier).field("alphaMultiplier", &PxTrailArea::alphaMultiplier);
    b.field("redOffset", &PxTrailArea::redOffset).field("greenOffset", &PxTrailArea::greenOffset);
    b.field("blueOffset", &PxTrailArea::blueOffset).field("alphaOffset", &PxTrailArea::alphaOffset);
    b.field("_counter", &PxTrailArea::_counter).field("_width", &PxTrailArea::_width);
    b.field("_height", &PxTrailArea::_height).field("_areaPixels", &PxTrailArea::_areaPixels);
    b.method("add", &PxTrailArea::add);
    b.method("resetTrail", &PxTrailArea::resetTrail);
    b.method("setSize", &PxTrailArea::setSize);
    b.method("set_width", &PxTrailArea::set_width);
    b.method("set_height", &PxTrailArea::set_height);
    b.method("get_width", &PxTrailArea::get_width);
    b.method("get_height", &PxTrailArea::get_height);
    b.method("draw", &PxTrailArea::draw);
    b.method("destroy", &PxTrailArea::destroy);
}

}  // namespace px
