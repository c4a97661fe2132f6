// PxBGSprite: the one-pixel background stretched over each camera.
#include "px/system/PxBGSprite.h"

#include "px/PxCamera.h"
#include "px/graphics/PxGraphic.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Bind.h"

namespace px {

PxBGSprite::PxBGSprite() : PxSprite() {
    // A key of its own, so no other sprite shares or overwrites the pixel.
    makeGraphic(1, 1, int32_t(0xFFFFFFFF), true, BitmapFrontEnd::instance().getUniqueKey("bg_graphic_"));
    scrollFactor->set_x(0);
    scrollFactor->set_y(0);
}

void PxBGSprite::setColor(int32_t argb) {
    if (graphic && graphic->bitmap) graphic->bitmap->setPixel32(0, 0, uint32_t(argb));
}

void PxBGSprite::draw() {
    PxFrame* pixel = _frame ? _frame.get() : frame.get();
    if (!pixel) return;
    rt::Ref<PxCameraList> list = get_cameras();
    for (int32_t i = 0; list && i < list->length(); ++i) {
        rt::Ref<PxCamera> camera(dynamic_cast<PxCamera*>(list->items[size_t(i)].object()));
        if (!camera || !camera->visible || !camera->exists) continue;
        _matrix->identity();
        _matrix->scale(camera->get_viewWidth(), camera->get_viewHeight());
        camera->drawPixels(pixel, nullptr, *_matrix, colorTransform.get());
    }
}

RT_REGISTER_CLASS(PxBGSprite, "px.system.PxBGSprite", PxSprite) {
    b.constructor<>();
}

}  // namespace px
