// Copy counts and placement of a repeating backdrop's quads, and its pre-rendered grid.
//
// Sections: construction; wrapping; on-screen test; draw; direct copies; pre-rendered bitmap;
// access by name.
#include "px/addons/display/PxBackdrop.h"

#include <algorithm>
#include <cmath>

#include "px/addons/display/BackdropBlitMode.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/math/PxMatrix.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Draws one sprite image as a grid of copies laid over each camera's view. draw() first brings the
// pre-rendered bitmap up to date when drawBlit is set, through drawToLargestCamera() and
// regenGraphic(), then hands each camera to drawSimple() for plain pixel copies or drawComplex()
// for copies placed by a matrix. Both get their number of copies from copiesOver(), which rests on
// modMin() and modMax(). regenGraphic() skips its work while the values in _prevDrawParams still
// match. With repeatAxes at NONE, drawing and the on-screen test fall back to PxSprite.
PxBackdrop::PxBackdrop(const rt::Value& graphic, int32_t axes, double spacingX, double spacingY)
    : PxSprite(0, 0, graphic) {
    drawBlit = PxG::renderBlit;
    blitMode = BackdropBlitMode::AUTO();
    _blitOffset = PxPoint::get(0, 0);
    _prevDrawParams = rt::make<rt::Record>();
    _prevDrawParams->set("spacingX", rt::Value(0.0));
    _prevDrawParams->set("spacingY", rt::Value(0.0));
    _prevDrawParams->set("repeatAxes", rt::Value(PxAxes::XY));
    // -1 copies make the first comparison fail.
    _prevDrawParams->set("tilesX", rt::Value(-1));
    _prevDrawParams->set("tilesY", rt::Value(-1));
    _prevDrawParams->set("angle", rt::Value(0.0));
    _prevDrawParams->set("scaleX", rt::Value(0.0));
    _prevDrawParams->set("scaleY", rt::Value(0.0));
    _prevDrawParams->set("graphicKey", rt::Value());
    repeatAxes = axes;
    spacing = PxPoint::get(spacingX, spacingY);
}

// The step must be above zero. modMin(250, 100, 0) takes away floor(2.5) = 2 steps and gives 50;
// modMin(-30, 100, 0) takes away -1 step and gives 70.
double PxBackdrop::modMin(double value, double step, double min) {
    return value - std::floor((value - min) / step) * step;
}

// The mirror of modMin with ceil, so a value exactly on max stays there: modMax(250, 100, 0) takes
// away 3 steps and gives -50, and modMax(100, 100, 0) gives 0.
double PxBackdrop::modMax(double value, double step, double max) {
    return value - std::ceil((value - max) / step) * step;
}

// Example: start 250, size 100, step and tile 120, view from 0 to 640. The far edge 350 wraps to
// 110, so first is 10; the last start within the view is 610, so end is 730; (730 - 10) / 120
// gives 6 copies, at 10, 130, 250, 370, 490 and 610.
int32_t PxBackdrop::copiesOver(double start, double size, double step, double tile, double viewStart, double viewSize,
                               double& first) {
    // The first copy is the one whose far edge falls in the view's first step; copies go on until
    // one starts beyond the view.
    first = modMin(start + size, step, viewStart) - size;
    const double end = modMax(start, step, viewStart + viewSize) + step;
    // When tile equals step the quotient is a whole number but for floating-point error; adding
    // 0.5 before the floor keeps 5.9999 from losing a copy.
    return rt::toInt(std::floor((end - first) / tile + 0.5));
}

// The pooled points go back once and are nulled, so a second call does not put them twice. The
// drawing code reads spacing without a null test, which is why draw() checks destroyed() before it
// gets there.
void PxBackdrop::destroy() {
    if (spacing) spacing->put();
    spacing = nullptr;
    if (_blitOffset) _blitOffset->put();
    _blitOffset = nullptr;
    if (_blitGraphic) _blitGraphic->destroy();
    _blitGraphic = nullptr;
    PxSprite::destroy();
}

bool PxBackdrop::isOnScreen(PxCameraBase* camera) {
    // Copies along both axes fill the plane, so no bounds are needed, and the camera is not even
    // looked at.
    if (repeatAxes == PxAxes::XY) return true;
    if (repeatAxes == PxAxes::NONE) return PxSprite::isOnScreen(camera);
    auto* cam = dynamic_cast<PxCamera*>(camera ? camera : PxG::camera.get());
    if (!cam) return false;
    rt::Ref<PxRect> b = getScreenBounds(nullptr, cam);
    // Moved along its repeated axis onto the view, it overlaps the view exactly when some copy does.
    if (PxAxes::x(repeatAxes)) b->x = cam->viewMarginX;
    if (PxAxes::y(repeatAxes)) b->y = cam->viewMarginY;
    // Strict comparisons: a copy that only touches the edge of the view does not count as seen.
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
    // A scale of zero or less would give a step of zero or less, which modMin() and modMax()
    // cannot divide by.
    if (alpha == 0 || !_frame || _frame->type == PxFrame::EMPTY || scale->x <= 0 || scale->y <= 0) return;
    if (dirty) calcFrame(useFramePixels);
    // Must come before the camera loop: all cameras share this one bitmap, and the draw methods
    // read its frame for their tile size.
    if (drawBlit) drawToLargestCamera();
    rt::Ref<PxCameraList> list = get_cameras();
    for (int32_t i = 0; list && i < list->length(); ++i) {
        auto* camera = dynamic_cast<PxCameraBase*>(list->items[size_t(i)].object());
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        if (PxG::renderBlit && isSimpleRenderBlit(camera))
            drawSimple(camera);
        else
            drawComplex(camera);
    }
}

bool PxBackdrop::isSimpleRenderBlit(PxCameraBase* camera) {
    if (repeatAxes == PxAxes::NONE) return PxSprite::isSimpleRenderBlit(camera);
    // With drawBlit the bitmap already carries scale and turn, so a sprite that PxSprite would
    // send through a matrix can still be copied plainly, provided the camera renders it
    // pixel-perfect.
    return (PxSprite::isSimpleRenderBlit(camera) || drawBlit) && isPixelPerfectRender(camera);
}

void PxBackdrop::drawComplex(PxCameraBase* camera) {
    if (repeatAxes == PxAxes::NONE) {
        PxSprite::drawComplex(camera);
        return;
    }
    auto* cam = dynamic_cast<PxCamera*>(camera);
    // With drawBlit and nothing pre-rendered yet, source is null and this camera gets no copies.
    PxFrame* source = drawBlit ? blitFrame() : _frame.get();
    if (!cam || !_frame || !source) return;
    double fw = frameWidth, fh = frameHeight;
    double stepX = (fw + spacing->x) * scale->x, stepY = (fh + spacing->y) * scale->y;
    // A spacing that cancels the frame leaves no step to repeat by.
    if (stepX <= 0 || stepY <= 0) return;
    // The pre-rendered bitmap already holds the spacing, scale and turn of its copies.
    const double tileX = drawBlit ? source->frame->width : stepX;
    const double tileY = drawBlit ? source->frame->height : stepY;

    // Every copy turns about its own origin; the grid of copies stays aligned with the screen.
    PxMatrix m;
    source->prepareMatrix(m, 0, checkFlipX(), checkFlipY());
    // The origin is moved to (0, 0) so that scale and turn work about it; it is added back to px
    // and py below, once the grid position is known.
    m.translate(-origin->x, -origin->y);
    if (!drawBlit) {
        m.scale(scale->x, scale->y);
        // A positive bakedRotationAngle leaves the matrix unturned, here and in regenGraphic();
        // the two must agree or the two ways of drawing would show different angles.
        if (bakedRotationAngle <= 0) {
            updateTrig();
            if (angle != 0) m.rotateWithTrig(_cosAngle, _sinAngle);
        }
    }

    rt::Ref<PxPoint> at = getScreenPosition(nullptr, cam);
    double px = at->x - offset->x, py = at->y - offset->y;
    at->put();
    int32_t tilesX = 1, tilesY = 1;
    // Counting uses the bounds and not the bare position, because a turned copy can reach into the
    // view with a corner while its unturned rectangle is still outside.
    rt::Ref<PxRect> b = getScreenBounds(nullptr, cam);
    double vx = cam->viewMarginX, vy = cam->viewMarginY;
    double vw = cam->width - 2 * cam->viewMarginX, vh = cam->height - 2 * cam->viewMarginY;
    if (PxAxes::x(repeatAxes)) {
        double left = 0;
        tilesX = copiesOver(b->x, b->width, stepX, tileX, vx, vw, left);
        // Keeps the distance between the sprite's position and the left of its bounds: with px
        // 250, b->x 240 and left 10, the first copy is drawn from 20. The vertical axis below does
        // the same.
        px = left + px - b->x;
    }
    if (PxAxes::y(repeatAxes)) {
        double top = 0;
        tilesY = copiesOver(b->y, b->height, stepY, tileY, vy, vh, top);
        py = top + py - b->y;
    }
    b->put();
    px += origin->x;
    py += origin->y;
    if (drawBlit) {
        // Undoes the shift regenGraphic() applied inside the bitmap, so an axis that does not
        // repeat lands where the sprite is.
        px += _blitOffset->x;
        py += _blitOffset->y;
    }

    bool floorIt = isPixelPerfectRender(cam);
    gfx::BitmapData* pixels = drawBlit ? _blitGraphic->bitmap.get() : framePixels.get();
    PxMatrix copy;
    for (int32_t tx = 0; tx < tilesX; ++tx)
        for (int32_t ty = 0; ty < tilesY; ++ty) {
            // Starts from the shared matrix each time; translating one matrix on and on would add
            // up the offsets of earlier copies.
            copy = m;
            copy.translate(px + tileX * tx, py + tileY * ty);
            if (floorIt) {
                // Only the position is rounded, and downwards also below zero: 10.7 becomes 10 and
                // -0.3 becomes -1. Scale and turn stay as they are.
                copy.tx = std::floor(copy.tx);
                copy.ty = std::floor(copy.ty);
            }
            cam->drawPixels(source, pixels, copy, colorTransform.get(), blend, antialiasing, shader.get());
        }
}

void PxBackdrop::drawSimple(PxCameraBase* camera) {
    if (repeatAxes == PxAxes::NONE) {
        PxSprite::drawSimple(camera);
        return;
    }
    auto* cam = dynamic_cast<PxCamera*>(camera);
    PxFrame* source = drawBlit ? blitFrame() : _frame.get();
    if (!cam || !source) return;
    double tileX = source->frame->width, tileY = source->frame->height;
    // No scale enters here: plain copies have the frame's own size, so the gap is added in image
    // pixels.
    if (!drawBlit) {
        tileX += spacing->x;
        tileY += spacing->y;
    }
    // A negative spacing can cancel the frame, and copiesOver() would then divide by zero or step
    // backwards.
    if (tileX <= 0 || tileY <= 0) return;
    rt::Ref<PxPoint> at = getScreenPosition(nullptr, cam);
    double px = at->x - offset->x, py = at->y - offset->y;
    at->put();
    int32_t tilesX = 1, tilesY = 1;
    const double vx = cam->viewMarginX, vy = cam->viewMarginY;
    const double vw = cam->width - 2 * cam->viewMarginX, vh = cam->height - 2 * cam->viewMarginY;
    double unused = 0;
    if (PxAxes::x(repeatAxes)) {
        tilesX = copiesOver(px, frameWidth, tileX, tileX, vx, vw, unused);
        px = modMin(px + frameWidth, spacing->x + frameWidth, vx) - frameWidth;
    }
    if (PxAxes::y(repeatAxes)) {
        tilesY = copiesOver(py, frameHeight, tileY, tileY, vy, vh, unused);
        py = modMin(py + frameHeight, spacing->y + frameHeight, vy) - frameHeight;
    }
    if (drawBlit) {
        px += _blitOffset->x;
        py += _blitOffset->y;
    } else {
        // Has to run before framePixels is read below, which would otherwise be missing or show an
        // earlier frame.
        updateFramePixels();
    }
    gfx::BitmapData* pixels = drawBlit ? _blitGraphic->bitmap.get() : framePixels.get();
    const bool floorIt = isPixelPerfectRender(cam);
    for (int32_t tx = 0; tx < tilesX; ++tx)
        for (int32_t ty = 0; ty < tilesY; ++ty) {
            gfx::Point point(px + tileX * tx, py + tileY * ty);
            if (floorIt) point = gfx::Point(std::floor(point.x), std::floor(point.y));
            cam->copyPixels(source, pixels, nullptr, point, colorTransform.get(), blend, antialiasing, shader.get());
        }
}

// ---- pre-rendered bitmap -------------------------------------------------------------------------

PxFrame* PxBackdrop::blitFrame() const {
    // The pointer is borrowed from the graphic and must not be kept past a regenGraphic() call,
    // which can replace that graphic.
    if (!_blitGraphic) return nullptr;
    rt::Ref<PxFramesCollection> frames = _blitGraphic->get_imageFrame();
    return frames && !frames->frames.empty() ? frames->frames[0].get() : nullptr;
}

// One bitmap serves all cameras, so it is sized for the one that needs the most copies. When no
// camera qualifies, the existing bitmap is left untouched.
void PxBackdrop::drawToLargestCamera() {
    PxCamera* largest = nullptr;
    double largestArea = 0;
    rt::Ref<PxCameraList> list = get_cameras();
    for (int32_t i = 0; list && i < list->length(); ++i) {
        auto* camera = dynamic_cast<PxCamera*>(list->items[size_t(i)].object());
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        const double area = (camera->width - 2 * camera->viewMarginX) * (camera->height - 2 * camera->viewMarginY);
        // Strictly larger wins: the first of equal cameras stays.
        if (!largest || area > largestArea) {
            // Testing for a null largest lets the first camera that qualifies in, even if its
            // margins leave it no area.
            largest = camera;
            largestArea = area;
        }
    }
    if (largest) regenGraphic(largest);
}

// blitMode is not among the recorded values; changing it matters only if it changes tilesX or
// tilesY. A graphic without a key compares as null.
bool PxBackdrop::matchPrevDrawParams(int32_t tilesX, int32_t tilesY) const {
    const rt::Record& p = *_prevDrawParams;
    const rt::Value key = graphic && graphic->key ? rt::Value(*graphic->key) : rt::Value();
    return p.get("graphicKey") == key && p.get("tilesX") == rt::Value(tilesX) && p.get("tilesY") == rt::Value(tilesY) &&
           p.get("scaleX") == rt::Value(scale->x) && p.get("scaleY") == rt::Value(scale->y) &&
           p.get("spacingX") == rt::Value(spacing->x) && p.get("spacingY") == rt::Value(spacing->y) &&
           p.get("repeatAxes") == rt::Value(repeatAxes) && p.get("angle") == rt::Value(angle);
}

// Must write the same keys, with values built the same way, as matchPrevDrawParams() reads; a key
// handled in only one of them would cause a rebuild at each draw or leave a stale bitmap.
void PxBackdrop::setDrawParams(int32_t tilesX, int32_t tilesY) {
    rt::Record& p = *_prevDrawParams;
    p.set("graphicKey", graphic && graphic->key ? rt::Value(*graphic->key) : rt::Value());
    p.set("tilesX", rt::Value(tilesX));
    p.set("tilesY", rt::Value(tilesY));
    p.set("scaleX", rt::Value(scale->x));
    p.set("scaleY", rt::Value(scale->y));
    p.set("spacingX", rt::Value(spacing->x));
    p.set("spacingY", rt::Value(spacing->y));
    p.set("repeatAxes", rt::Value(repeatAxes));
    p.set("angle", rt::Value(angle));
}

void PxBackdrop::regenGraphic(PxCameraBase* camera) {
    auto* cam = dynamic_cast<PxCamera*>(camera);
    if (!cam || !_frame) return;
    const double stepX = (frameWidth + spacing->x) * scale->x, stepY = (frameHeight + spacing->y) * scale->y;
    if (stepX <= 0 || stepY <= 0) return;
    const double viewW = cam->width - 2 * cam->viewMarginX, viewH = cam->height - 2 * cam->viewMarginY;
    // An axis that does not repeat gets a single copy whatever the mode says.
    const int32_t tilesX = PxAxes::x(repeatAxes) ? BackdropBlitMode::tiles(blitMode, true, viewW, stepX) : 1;
    const int32_t tilesY = PxAxes::y(repeatAxes) ? BackdropBlitMode::tiles(blitMode, false, viewH, stepY) : 1;
    if (matchPrevDrawParams(tilesX, tilesY)) return;
    // Recorded before the size test below, so a grid that turns out too large is not worked out
    // again at each draw, only after a parameter changes.
    setDrawParams(tilesX, tilesY);

    _blitOffset->set(0, 0);
    // Rounded up so the last copy is not cut: three steps of 50.3 make 150.9 and need 151 pixels.
    double width = std::ceil(stepX * tilesX), height = std::ceil(stepY * tilesY);
    if (repeatAxes != PxAxes::XY) {
        // On an axis that does not repeat, the bitmap must hold one whole copy as it looks on
        // screen, which is larger than the frame when turned. Only the difference between bounds
        // and position is kept, so both are asked with the same null camera.
        rt::Ref<PxRect> bounds = getScreenBounds(nullptr, nullptr);
        rt::Ref<PxPoint> at = getScreenPosition(nullptr, nullptr);
        if (!PxAxes::x(repeatAxes)) {
            width = std::ceil(bounds->width);
            _blitOffset->x = bounds->x - at->x;
        }
        if (!PxAxes::y(repeatAxes)) {
            height = std::ceil(bounds->height);
            _blitOffset->y = bounds->y - at->y;
        }
        bounds->put();
        at->put();
    }
    // A grid too large for one bitmap is not pre-rendered; the last one (if any) stays.
    if (width < 1 || height < 1 || width * height > double(gfx::BitmapData::kMaxPixels)) return;
    const int32_t w = rt::toInt(width), h = rt::toInt(height);
    // A bitmap of the right size is used again; a new graphic is made only when there is none or
    // its size differs.
    if (!_blitGraphic || !_blitGraphic->bitmap || _blitGraphic->bitmap->get_width() != w ||
        _blitGraphic->bitmap->get_height() != h)
        _blitGraphic = BitmapFrontEnd::instance().create(w, h, 0, true);
    gfx::BitmapData& target = *_blitGraphic->bitmap;

    target.lock();
    // A reused bitmap still holds the former copies, which would show through transparent pixels.
    target.fillRect(target.get_rect(), 0);
    // The grid is painted from the first frame, whichever one the animation was showing;
    // drawFrame() and updateFramePixels() then supply its pixels.
    animation->set_frameIndex(0);
    drawFrame(true);
    rt::Ref<gfx::BitmapData> pixels = updateFramePixels();

    PxMatrix m;
    m.translate(-origin->x, -origin->y);
    m.scale(scale->x, scale->y);
    if (bakedRotationAngle <= 0) {
        updateTrig();
        if (angle != 0) m.rotateWithTrig(_cosAngle, _sinAngle);
    }
    m.translate(origin->x, origin->y);
    // Moves the part that sticks out before the sprite's position into the bitmap: an offset of
    // -12 shifts the copy 12 pixels right, and drawing adds the -12 again.
    m.translate(-_blitOffset->x, -_blitOffset->y);
    // Kept apart because tx and ty are set afresh for each copy, so rounding errors do not pile up
    // along the grid.
    const double startX = m.tx, startY = m.ty;
    // Turned copies reach into their neighbours' cells: one more on each side of a repeated axis.
    const int32_t extraX = angle != 0 && PxAxes::x(repeatAxes) ? 1 : 0;
    const int32_t extraY = angle != 0 && PxAxes::y(repeatAxes) ? 1 : 0;
    // With 4 tiles and an angle, tx runs from -1 to 4. The outer two copies are mostly clipped,
    // but the corners they leave inside are those that copies 0 and 3 lose at the opposite edges,
    // so bitmaps laid side by side join up.
    for (int32_t tx = -extraX; tx < tilesX + extraX; ++tx)
        for (int32_t ty = -extraY; ty < tilesY + extraY; ++ty) {
            m.tx = startX + stepX * tx;
            m.ty = startY + stepY * ty;
            if (pixels) target.draw(*pixels, &m);
        }
    target.unlock();
}

// The result comes from the pool, so the caller puts it back. With drawBlit it has no size until
// the first pre-render.
rt::Ref<PxRect> PxBackdrop::getFrameScreenBounds(PxCameraBase* camera) {
    if (drawBlit) {
        PxFrame* source = blitFrame();
        return PxRect::get(x, y, source ? source->frame->width : 0, source ? source->frame->height : 0);
    }
    return getScreenBounds(nullptr, camera);
}

RT_REGISTER_CLASS(PxBackdrop, "px.addons.display.PxBackdrop", PxSprite) {
    // C++ default arguments are not part of a function's type, so the header's defaults are
    // repeated here for calls by name and have to be kept equal.
    b.constructor<rt::Value, int32_t, double, double>({rt::Value(), rt::Value(PxAxes::XY), 0.0, 0.0});
    b.field("repeatAxes", &PxBackdrop::repeatAxes);
    b.field("spacing", &PxBackdrop::spacing);
    b.field("drawBlit", &PxBackdrop::drawBlit);
    b.field("blitMode", &PxBackdrop::blitMode);
    b.field("_blitOffset", &PxBackdrop::_blitOffset);
    b.field("_blitGraphic", &PxBackdrop::_blitGraphic);
    b.field("_prevDrawParams", &PxBackdrop::_prevDrawParams);
    b.method("draw", &PxBackdrop::draw);
    b.method("destroy", &PxBackdrop::destroy);
    b.method("drawToLargestCamera", &PxBackdrop::drawToLargestCamera);
    b.method("regenGraphic", &PxBackdrop::regenGraphic);
    b.method("matchPrevDrawParams", &PxBackdrop::matchPrevDrawParams);
    b.method("setDrawParams", &PxBackdrop::setDrawParams);
    b.method("getFrameScreenBounds", &PxBackdrop::getFrameScreenBounds);
    b.staticMethod("modMin", &PxBackdrop::modMin);
    b.staticMethod("modMax", &PxBackdrop::modMax);
}

}  // namespace px
