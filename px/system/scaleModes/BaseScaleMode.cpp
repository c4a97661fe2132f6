// BaseScaleMode: measurement, scale and alignment offsets, and the game's placement.
#include "px/system/scaleModes/BaseScaleMode.h"

#include <cmath>

#include "px/PxG.h"
#include "px/PxGame.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

BaseScaleMode::BaseScaleMode()
    : deviceSize(PxPoint::get()), gameSize(PxPoint::get()), scale(PxPoint::get()), offset(PxPoint::get()) {}

// The order matters: the scale divides the game size by the logical size, the offset needs both
// the game and the device size, and the position needs the offset. A 640x480 game in a 1280x720
// window gets scale 2 by 1.5 and offset 0, since it fills the window.
void BaseScaleMode::onMeasure(int32_t width, int32_t height) {
    // The logical size is always the one the game was created with.
    PxG::width = PxG::initialWidth;
    PxG::height = PxG::initialHeight;
    updateGameSize(width, height);
    updateDeviceSize(width, height);
    updateScaleOffset();
    updateGamePosition();
}

// The step a derived mode overrides. Here the game is as large as the window, so each alignment
// gives offset 0; alignment shows only when an override picks another size.
void BaseScaleMode::updateGameSize(int32_t width, int32_t height) {
    gameSize->set_x(width);
    gameSize->set_y(height);
}

void BaseScaleMode::updateDeviceSize(int32_t width, int32_t height) {
    deviceSize->set_x(width);
    deviceSize->set_y(height);
}

void BaseScaleMode::updateScaleOffset() {
    // A game of size 0 would scale by infinity; the division is kept as the platform does it.
    scale->set_x(gameSize->x / PxG::width);
    scale->set_y(gameSize->y / PxG::height);
    updateOffsetX();
    updateOffsetY();
}

void BaseScaleMode::updateOffsetX() {
    switch (horizontalAlign) {
        case PxHorizontalAlign::LEFT:
            offset->set_x(0);
            break;
        case PxHorizontalAlign::CENTER:
            // Rounded up to stay on whole pixels: a game 640 wide in a window of 801 leaves 161,
            // half is 80.5, and the offset is 81. For a game wider than the window the difference
            // is negative, and -80.5 becomes -80.
            offset->set_x(rt::ceilToInt((deviceSize->x - gameSize->x) * 0.5));
            break;
        case PxHorizontalAlign::RIGHT:
            offset->set_x(deviceSize->x - gameSize->x);
            break;
    }
}

void BaseScaleMode::updateOffsetY() {
    switch (verticalAlign) {
        case PxVerticalAlign::TOP:
            offset->set_y(0);
            break;
        case PxVerticalAlign::CENTER:
            // Same rounding as for x: 119 spare pixels put the game at 60.
            offset->set_y(rt::ceilToInt((deviceSize->y - gameSize->y) * 0.5));
            break;
        case PxVerticalAlign::BOTTOM:
            offset->set_y(deviceSize->y - gameSize->y);
            break;
    }
}

void BaseScaleMode::updateGamePosition() {
    // When there is no game or host yet, `offset` keeps its value and is applied by the next call
    // that finds them.
    if (PxG::game && PxG::game->host()) PxG::game->host()->setGamePosition(offset->x, offset->y);
}

PxHorizontalAlign BaseScaleMode::set_horizontalAlign(PxHorizontalAlign value) {
    horizontalAlign = value;
    // Only the x offset depends on this setting, so the sizes of the last measurement are reused
    // and no new measurement is needed.
    if (offset) {
        updateOffsetX();
        updateGamePosition();
    }
    return value;
}

PxVerticalAlign BaseScaleMode::set_verticalAlign(PxVerticalAlign value) {
    verticalAlign = value;
    // The counterpart for y; the x offset stays as it was.
    if (offset) {
        updateOffsetY();
        updateGamePosition();
    }
    return value;
}

RT_REGISTER_CLASS(BaseScaleMode, "px.system.scaleModes.BaseScaleMode", rt::Object) {
    b.constructor<>();
    // The points are exposed directly: changing a coordinate of `offset` by name moves nothing
    // until updateGamePosition() runs, and the next measurement overwrites it.
    b.field("deviceSize", &BaseScaleMode::deviceSize);
    b.field("gameSize", &BaseScaleMode::gameSize);
    b.field("scale", &BaseScaleMode::scale);
    b.field("offset", &BaseScaleMode::offset);
    // Writes go through the setter, so the game moves at once.
    b.property("horizontalAlign", &BaseScaleMode::horizontalAlign, &BaseScaleMode::get_horizontalAlign,
               &BaseScaleMode::set_horizontalAlign);
    b.property("verticalAlign", &BaseScaleMode::verticalAlign, &BaseScaleMode::get_verticalAlign,
               &BaseScaleMode::set_verticalAlign);
    b.method("onMeasure", &BaseScaleMode::onMeasure);
    // Bound through a pointer to a virtual method, so a call by name reaches a derived mode's
    // override.
    b.method("updateGameSize", &BaseScaleMode::updateGameSize);
    b.method("updateDeviceSize", &BaseScaleMode::updateDeviceSize);
    b.method("updateScaleOffset", &BaseScaleMode::updateScaleOffset);
    b.method("updateOffsetX", &BaseScaleMode::updateOffsetX);
    b.method("updateOffsetY", &BaseScaleMode::updateOffsetY);
    b.method("updateGamePosition", &BaseScaleMode::updateGamePosition);
    b.method("set_horizontalAlign", &BaseScaleMode::set_horizontalAlign);
    b.method("set_verticalAlign", &BaseScaleMode::set_verticalAlign);
    b.method("get_scaleX", &BaseScaleMode::get_scaleX);
    b.method("get_scaleY", &BaseScaleMode::get_scaleY);
}

}  // namespace px
