// Tile rendering with a fresh bitmap cache and no camera, restored after each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

namespace spritetest {

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBitmap_ = px::PxG::bitmap;
        savedCamera_ = px::PxG::camera;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        px::PxG::camera = nullptr;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        px::PxObject::defaultPixelPerfectPosition = false;
    }
    void TearDown() override {
        px::BitmapFrontEnd::instance().reset();
        px::PxG::bitmap = savedBitmap_;
        px::PxG::camera = savedCamera_;
        px::PxG::renderTile = false;
        px::PxSprite::defaultAntialiasing = false;
    }
    // A sprite showing a unique w x h bitmap of one colour, so pixel writes stay with it.
    static rt::Ref<px::PxSprite> solid(int w, int h, uint32_t color = 0xFFFFFFFFu) {
        auto s = rt::make<px::PxSprite>();
        s->makeGraphic(w, h, int32_t(color), true);
        return s;
    }

private:
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
    rt::Ref<px::PxCameraBase> savedCamera_;
};

}  // namespace spritetest
