/*
 * Each test gets a fresh global mouse and a null camera, and the previous pair is put back
 * afterwards, so a test may move the mouse freely.
 */
#include "tests/px/math/MathScene_support.h"

#include "platform/display/Sprite.h"
#include "px/PxG.h"

namespace mathtest {

void MathScene::SetUp() {
    savedMouse_ = px::PxG::mouse;
    savedCamera_ = px::PxG::camera;
    px::PxG::camera = nullptr;
    mouse = rt::make<px::PxMouse>(rt::make<display::Sprite>());
    px::PxG::mouse = mouse;
}

void MathScene::TearDown() {
    px::PxG::mouse = savedMouse_;
    px::PxG::camera = savedCamera_;
}

rt::Ref<px::PxSprite> MathScene::sprite(double x, double y, double originX, double originY) {
    auto s = rt::make<px::PxSprite>(x, y);
    s->origin->set(originX, originY);
    return s;
}

void MathScene::placeMouse(int32_t screenX, int32_t screenY) {
    // Both pairs get the same values; a test that needs them apart overwrites x or y afterwards.
    mouse->screenX = screenX;
    mouse->screenY = screenY;
    mouse->x = screenX;
    mouse->y = screenY;
}

}  // namespace mathtest
