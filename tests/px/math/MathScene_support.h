// Sprites and a global mouse for the math helpers that measure between them. Installs its own
// mouse and no default camera (screen positions are then world positions); restores both after.
#pragma once

#include <gtest/gtest.h>

#include "px/PxCameraBase.h"
#include "px/PxSprite.h"
#include "px/input/mouse/PxMouse.h"

namespace mathtest {

class MathScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A sprite at (x, y) whose origin is (originX, originY).
    rt::Ref<px::PxSprite> sprite(double x, double y, double originX = 0, double originY = 0);
    // Puts the mouse at the screen pixel (and the same world pixel).
    void placeMouse(int32_t screenX, int32_t screenY);

    rt::Ref<px::PxMouse> mouse;

private:
    rt::Ref<px::PxMouse> savedMouse_;
    rt::Ref<px::PxCameraBase> savedCamera_;
};

}  // namespace mathtest
