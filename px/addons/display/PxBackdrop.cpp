// Copy counts and placement of a repeating backdrop's quads.
#include "px/addons/display/PxBackdrop.h"

#include <cmath>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/math/PxMatrix.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

PxBackdrop::PxBackdrop(const rt::Value& graphic, int32_t axes, double spacingX, double spacingY)
    : PxSprite(0, 0, graphic) {
    repeatAxes = axes;
    spacing = PxPoint::get(spacingX, spacingY);
}

double PxBackdrop::modMin(double value, double step, double min) {
    return value - std::floor((value - min) / step) * step;
}

double PxBackdrop::modMax(double value, double step, double max) {
    return value - std::ceil((value - max) / step) * step;
}

void PxBackdrop::destroy() {
    if (spacing) spacing->put();
    spacing = nullptr;
    PxSprite::destroy();
}

bool PxBackdrop::isOnScreen(PxCameraBase* camera) {
    if (repeatAxes == PxAxes::XY) return true;
    if (repeatAxes == PxAxes::NONE) return PxSprite::isOnScreen(camera);
    auto* cam = dynamic_cast<PxCamera*>(camera ? camera : PxG::camera.get());
    if (!cam) return false;
    rt::Ref<PxRect> b = getScreenBounds(nullptr, cam);
    // Moved along its repeated axis onto the view, it overlaps the view exactly when some copy does.
    if (PxAxes::x(repeatAxes)) b->x = cam->viewMarginX;
    if (PxAxes::y(repeatAxes)) b->y = cam->viewMarginY;
    bool on = b->x + b->width > cam->viewMarginX && b->x < cam->width - cam->viewMarginX &&
              b->y + b->height > cam->viewMarginY && b->y < cam->height - cam->viewMarginY;
    b->put();
    return on;
}

void PxBackdrop::draw() {
    if (repeatAxes == PxAxes::NONE) {
        PxSprite::draw();
        return;
    }
    if (destroyed()) return;
    checkEmptyFrame();
    if (alpha == 0 || !_frame || _frame->type == PxFrame::EMPTY || scale->x <= 0 || scale->y <= 0) return;
    if (dirty) calcFrame(useFramePixels);
    rt::Ref<PxCameraList> list = get_cameras();
    for (int32_t i = 0; list && i < list->length(); ++i) {
        auto* camera = dynamic_cast<PxCameraBase*>(list->items[size_t(i)].object());
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        drawComplex(camera);
    }
}

void PxBackdrop::drawComplex(PxCameraBase* camera) {
    if (repeatAxes == PxAxes::NONE) {
        PxSprite::drawComplex(camera);
        return;
    }
    auto* cam = dynamic_cast<PxCamera*>(camera);
    if (!cam || !_frame) return;
    double fw = frameWidth, fh = frameHeight;
    double stepX = (fw + spacing->x) * scale->x, stepY = (fh + spacing->y) * scale->y;
    // A spacing that cancels the frame leaves no step to repeat by.
    if (stepX <= 0 || stepY <= 0) return;

    // Every copy turns about its own origin; the grid of copies stays aligned with the screen.
    PxMatrix m;
    _frame->prepareMatrix(m, 0, checkFlipX(), checkFlipY());
    m.translate(-origin->x, -origin->y);
    m.scale(scale->x, scale->y);
    if (bakedRotationAngle <= 0) {
        updateTrig();
        if (angle != 0) m.rotateWithTrig(_cosAngle, _sinAngle);
    }

    rt::Ref<PxPoint> at = getScreenPosition(nullptr, cam);
    double px = at->x - offset->x, py = at->y - offset->y;
    at->put();
    int32_t tilesX = 1, tilesY = 1;
    rt::Ref<PxRect> b = getScreenBounds(nullptr, cam);
    double vx = cam->viewMarginX, vy = cam->viewMarginY;
    double vw = cam->width - 2 * cam->viewMarginX, vh = cam->height - 2 * cam->viewMarginY;
    if (PxAxes::x(repeatAxes)) {
        double left = modMin(b->x + b->width, stepX, vx) - b->width;
        double right = modMax(b->x, stepX, vx + vw) + stepX;
        tilesX = rt::toInt(std::floor((right - left) / stepX + 0.5));
        px = left + px - b->x;
    }
    if (PxAxes::y(repeatAxes)) {
        double top = modMin(b->y + b->height, stepY, vy) - b->height;
        double bottom = modMax(b->y, stepY, vy + vh) + stepY;
        tilesY = rt::toInt(std::floor((bottom - top) / stepY + 0.5));
        py = top + py - b->y;
    }
    b->put();
    px += origin->x;
    py += origin->y;

    bool floorIt = isPixelPerfectRender(cam);
    PxMatrix copy;
    for (int32_t tx = 0; tx < tilesX; ++tx)
        for (int32_t ty = 0; ty < tilesY; ++ty) {
            copy = m;
            copy.translate(px + stepX * tx, py + stepY * ty);
            if (floorIt) {
                copy.tx = std::floor(copy.tx);
                copy.ty = std::floor(copy.ty);
            }
            cam->drawPixels(_frame.get(), framePixels.get(), copy, colorTransform.get(), blend, antialiasing,
                            shader.get());
        }
}

RT_REGISTER_CLASS(PxBackdrop, "px.addons.display.PxBackdrop", PxSprite) {
    b.constructor<rt::Value, int32_t, double, double>({rt::Value(), rt::Value(PxAxes::XY), 0.0, 0.0});
    b.field("repeatAxes", &PxBackdrop::repeatAxes);
    b.field("spacing", &PxBackdrop::spacing);
    b.field("drawBlit", &PxBackdrop::drawBlit);
    b.staticMethod("modMin", &PxBackdrop::modMin);
    b.staticMethod("modMax", &PxBackdrop::modMax);
}

}  // namespace px
