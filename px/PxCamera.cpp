// PxCamera: layout of the display objects, view tests, following, scroll bounds, effects,
// appearance and the per-frame draw stack.
//
// Sections: helpers; construction and layout; view and containment; follow and scroll bounds;
// effects and appearance; draw stack; release; access by name.
#include "px/PxCamera.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/PxSprite.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/graphics/tile/PxDrawTrianglesItem.h"
#include "px/graphics/tile/PxGraphicsShader.h"
#include "px/math/PxMath.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/util/PxAxes.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

// Stands in wherever a zoom of 0 is given, both in the constructor and in set_zoom.
double PxCamera::defaultZoom = 1.0;
// Heads of two free lists shared by all cameras and chained through nextTyped. Items move here
// from a camera in clearDrawStack and leave again through takeFromPool, so steady drawing reuses
// them.
rt::Ref<PxDrawQuadsItem> PxCamera::_storageTilesHead;
rt::Ref<PxDrawTrianglesItem> PxCamera::_storageTrianglesHead;

namespace {
// Made just after the pools above, so it is destroyed just before them at exit: a camera another
// static keeps (the global tween manager holding what a tween's completion holds) and destroys later
// drops its items instead of handing them to pools that are gone.
bool poolsGone = false;
struct PoolsGuard {
    ~PoolsGuard() { poolsGone = true; }
} poolsGuard;
}  // namespace
// Scratch storage shared by all cameras for drawing triangles into a buffer. Its contents last
// only for one drawTrianglesIntoBuffer call, so nothing may keep a reference to it between calls.
std::vector<double> PxCamera::drawVertices;
rt::Ref<display::Sprite> PxCamera::trianglesSprite;
PxPoint::Ref PxCamera::renderPoint;
PxRect::Ref PxCamera::renderRect;

// ---- helpers ------------------------------------------------------------------------------------

namespace {
// Window pixels per game pixel (the scale mode's factors; 1 without a scale mode).
double factorX() {
    return PxG::scaleMode ? PxG::scaleMode->get_scaleX() : 1.0;
}
double factorY() {
    return PxG::scaleMode ? PxG::scaleMode->get_scaleY() : 1.0;
}
// 60 / updateFramerate: the largest follow lerp, and the easing factor per step. A game without a
// frame rate yet counts as 60 steps per second.
double lerpCeiling() {
    // At 60 steps per second this is 1, and at 120 it is 0.5. The fallback of 60 also keeps the
    // division away from zero.
    return 60.0 / (PxG::updateFramerate > 0 ? PxG::updateFramerate : 60);
}
void dispatchResized(PxCamera* camera) {
    // Not while the camera is being built: no reference holds it yet, and a listener's value of it
    // would be the only one, freeing the camera when the listener returns.
    if (camera->refCount() == 0) return;
    // Without a camera front end of this type there is nobody to tell, and the resize stays
    // silent.
    if (auto* fe = dynamic_cast<CameraFrontEnd*>(PxG::cameras.get())) {
        fe->cameraResized->dispatch(rt::Value(static_cast<rt::Object*>(camera)));
    }
}
// The alpha byte of an effect colour, 0 standing for 255.
double overlayAlpha(int32_t color) {
    // The mask removes the sign bits that the shift of a negative colour brings in. 0x80FF0000
    // gives 128, while 0x00FF0000 gives 255, so a colour written without alpha shows at full
    // strength.
    int32_t a = (color >> 24) & 0xFF;
    return a == 0 ? 255.0 : double(a);
}
void call(const PxCamera::Callback& fn) {
    // Effects may be started without a callback, so an empty one is skipped; calling an empty
    // std::function would throw.
    if (fn) fn();
}
}  // namespace

// ---- construction and layout -------------------------------------------------------------------

PxCamera::PxCamera(int32_t X, int32_t Y, int32_t Width, int32_t Height, double Zoom) {
    // The points, sprites and rectangles are made before any setter runs, because the setters
    // below place and size them. The order in the rest of the constructor matters too: the size
    // comes first, then the picture objects that need it, then the zoom.
    targetOffset = PxPoint::get();
    followLerp = lerpCeiling();
    scroll = PxPoint::get();
    flashSprite = rt::make<display::Sprite>();
    followLead = PxPoint::get();
    _flashOffset = PxPoint::get();
    _scrollTarget = PxPoint::get();
    _point = PxPoint::get();
    _scrollRect = rt::make<display::Sprite>();
    _bounds = PxRect::get();
    _fxShakeAxes = PxAxes::XY;
    PxGraphicsShader::installAsGraphicDefault();

    set_x(X);
    set_y(Y);
    // Zero or a negative size means the size of the game.
    set_width(Width > 0 ? Width : PxG::width);
    set_height(Height > 0 ? Height : PxG::height);
    _flashRect = gfx::Rectangle(0, 0, width, height);
    flashSprite->addChild(_scrollRect);
    // An empty rectangle is installed only so that the sprite has one: updateScrollRect returns
    // early on a sprite without a scroll rectangle and would never clip the view.
    _scrollRect->set_scrollRect(rt::make<gfx::Rectangle>(0, 0, 0, 0));
    pixelPerfectRender = PxG::renderBlit;
    // Two ways of drawing share this class. With renderBlit everything is drawn into one bitmap
    // that _flashBitmap shows; without it, batches are drawn onto canvas. Later code tells them
    // apart by the same flag or by which of these objects is null.
    if (PxG::renderBlit) {
        buffer = rt::make<gfx::BitmapData>(width, height, true, 0);
        screen = rt::make<PxSprite>();
        screen->set_pixels(buffer);
        screen->origin->set(0, 0);
        _flashBitmap = rt::make<display::Bitmap>(buffer);
        _scrollRect->addChild(_flashBitmap);
        _fill = rt::make<gfx::BitmapData>(width, height, true, 0);
    } else {
        canvas = rt::make<display::Sprite>();
        _scrollRect->addChild(canvas);
    }
    // Run after the picture object exists, since the tint is stored on canvas or _flashBitmap.
    set_color(int32_t(0xFFFFFFFFu));
    // Must be set before set_zoom, whose margins are measured against it. A camera made with zoom
    // 2 has initialZoom 2 and margins of 0.5 * width * (2 - 2) / 2 = 0, so it starts by showing
    // its full width in game pixels.
    initialZoom = Zoom == 0 ? defaultZoom : Zoom;
    set_zoom(Zoom);
    updateScrollRect();
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();
    // Opaque black when no camera front end exists yet.
    bgColor = PxG::cameras ? PxG::cameras->get_bgColor() : int32_t(0xFF000000u);
}

PxCamera::~PxCamera() {
    // Items of a stack link each other both ways (next and nextTyped); clearing unlinks them.
    clearDrawStack();
}

double PxCamera::set_x(double value) {
    x = value;
    // Moves the sprite at once. This also discards a shake offset added to it in the last update.
    updateFlashSpritePosition();
    return value;
}

double PxCamera::set_y(double value) {
    y = value;
    updateFlashSpritePosition();
    return value;
}

void PxCamera::setPosition(double X, double Y) {
    set_x(X);
    set_y(Y);
}

int32_t PxCamera::set_width(int32_t value) {
    // Zero, negative and unchanged widths are ignored, so no resize is announced for them. The
    // return value is still the number passed in, not the width in force.
    if (value > 0 && value != width) {
        width = value;
        calcMarginX();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        dispatchResized(this);
    }
    return value;
}

int32_t PxCamera::set_height(int32_t value) {
    // The same rules as for the width. The bitmaps of the buffer mode keep their old size until
    // checkResize runs.
    if (value > 0 && value != height) {
        height = value;
        calcMarginY();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        dispatchResized(this);
    }
    return value;
}

// Each side that really changes announces its own resize, so one call can dispatch twice, the
// first time with the old height.
void PxCamera::setSize(int32_t Width, int32_t Height) {
    set_width(Width);
    set_height(Height);
}

double PxCamera::set_zoom(double value) {
    // The return value is the zoom in force, so passing 0 returns defaultZoom.
    zoom = value == 0 ? defaultZoom : value;
    setScale(zoom, zoom);
    return zoom;
}

// Takes separate factors for the two axes and leaves zoom alone, so after a direct call zoom may
// differ from scaleX and scaleY. Everything that depends on the scale is recomputed here.
void PxCamera::setScale(double X, double Y) {
    scaleX = X;
    scaleY = Y;
    // The total scale goes from game pixels to window pixels: a scale of 2 with a window factor of
    // 1.5 gives 3.
    totalScaleX = scaleX * factorX();
    totalScaleY = scaleY * factorY();
    if (PxG::renderBlit) {
        updateBlitMatrix();
        if (_flashBitmap) {
            // With the blit matrix in use the zoom is already drawn into the buffer, so the bitmap
            // is shown at initialZoom only. Otherwise the bitmap itself is stretched by the full
            // scale. Applying both would zoom twice.
            _flashBitmap->set_scaleX(_useBlitMatrix ? factorX() * initialZoom : totalScaleX);
            _flashBitmap->set_scaleY(_useBlitMatrix ? factorY() * initialZoom : totalScaleY);
        }
    }
    calcMarginX();
    calcMarginY();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized(this);
}

void PxCamera::onResize() {
    updateFlashOffset();
    // Passes the present scale back in, because the window factors may have changed and the total
    // scales are built from them.
    setScale(scaleX, scaleY);
}

void PxCamera::calcMarginX() {
    // The margin is the strip of the camera's area hidden on each side by zooming in. Width 640,
    // initialZoom 1 and scale 2 give 0.5 * 640 * 1 / 2 = 160, leaving 320 visible. At scale 0.5
    // the margin is -320 and 1280 are visible. The scale must not be 0.
    viewMarginX = 0.5 * width * (scaleX - initialZoom) / scaleX;
}

void PxCamera::calcMarginY() {
    viewMarginY = 0.5 * height * (scaleY - initialZoom) / scaleY;
}

void PxCamera::updateFlashOffset() {
    // Half the camera's size in window pixels. flashSprite is placed at this distance from the
    // corner so that its own origin lies in the middle of the view.
    if (!_flashOffset) return;
    _flashOffset->set(width * 0.5 * factorX() * initialZoom, height * 0.5 * factorY() * initialZoom);
}

void PxCamera::updateFlashSpritePosition() {
    if (!flashSprite || !_flashOffset) return;
    // Window position of the camera's centre. A camera at x 10, 640 wide, with factor 1 and
    // initialZoom 1 puts the sprite at 330.
    flashSprite->set_x(x * factorX() + _flashOffset->x);
    flashSprite->set_y(y * factorY() + _flashOffset->y);
}

void PxCamera::updateScrollRect() {
    if (!_scrollRect || !_scrollRect->hasScrollRect()) return;
    // The rectangle is changed and then assigned again, so that the sprite takes up the new size.
    auto rect = _scrollRect->get_scrollRect();
    rect->x = 0;
    rect->y = 0;
    // Uses initialZoom and not the current scale: zooming changes how much of the world fits into
    // the window area, not the area itself.
    rect->width = width * initialZoom * factorX();
    rect->height = height * initialZoom * factorY();
    _scrollRect->set_scrollRect(rect);
    // Shifted back by half its size to undo the centre offset of flashSprite. The clipped area
    // thus surrounds the parent's origin, and rotation turns the view about its middle.
    _scrollRect->set_x(-0.5 * rect->width);
    _scrollRect->set_y(-0.5 * rect->height);
}

void PxCamera::updateInternalSpritePositions() {
    if (_flashBitmap) {
        _flashBitmap->set_x(0);
        _flashBitmap->set_y(0);
    }
    if (!canvas) return;
    // Moves the scaled canvas so that the middle of the view stays in place. With width 640,
    // initialZoom 1, scale 2 and factor 1 the shift is -320; a point at the margin, 160, lands on
    // 160 * 2 - 320 = 0, the left edge.
    canvas->set_x(-0.5 * width * (scaleX - initialZoom) * factorX());
    canvas->set_y(-0.5 * height * (scaleY - initialZoom) * factorY());
    canvas->set_scaleX(totalScaleX);
    canvas->set_scaleY(totalScaleY);
}

void PxCamera::updateBlitMatrix() {
    _blitMatrix.identity();
    // Translation before scaling, since the margins are in unscaled game pixels. With margin -320
    // and scale 0.5, x = -320 maps to 0 and x = 960 maps to 640.
    _blitMatrix.translate(-viewMarginX, -viewMarginY);
    _blitMatrix.scale(scaleX, scaleY);
    // Needed only when zoomed out below initialZoom: the view then covers more game pixels than
    // the buffer has, so pictures must be shrunk while they are drawn. When zoomed in, enlarging
    // the finished bitmap is enough.
    _useBlitMatrix = scaleX < initialZoom || scaleY < initialZoom;
}

void PxCamera::checkResize() {
    if (!PxG::renderBlit) return;
    // Compares with the real size of the bitmap, so several size changes since the last call cost
    // only one new buffer.
    if (buffer && screen && (width != buffer->get_width() || height != buffer->get_height())) {
        // Held so that the old cache entry can be offered for removal after the screen has moved
        // to the new buffer; before that the screen still uses it.
        rt::Ref<PxGraphic> old = screen->graphic;
        buffer = rt::make<gfx::BitmapData>(width, height, true, 0);
        screen->set_pixels(buffer);
        // Set again after the new pixels, because the screen is placed by its top-left corner.
        screen->origin->set(0, 0);
        if (_flashBitmap) _flashBitmap->bitmapData = buffer;
        // fill uses this rectangle for both the overlay and the buffer, so it has to follow the
        // new size.
        _flashRect.width = width;
        _flashRect.height = height;
        if (_fill) _fill->dispose();
        _fill = rt::make<gfx::BitmapData>(width, height, true, 0);
        BitmapFrontEnd::instance().removeIfNoUse(old);
    }
    // Outside the size test, so the matrix is rebuilt from the current margins and scale even when
    // the buffer keeps its size.
    updateBlitMatrix();
}

// ---- view and containment ----------------------------------------------------------------------

PxRect::Ref PxCamera::getViewMarginRect(PxRect::Ref rect) {
    // A rectangle passed in is overwritten and returned; null takes a new one from PxRect::get.
    if (!rect) rect = PxRect::get();
    // In a 640 by 480 camera with margins 160 and 120 the result is x 160, y 120, 320 wide and 240
    // high.
    rect->set(viewMarginX, viewMarginY, width - 2 * viewMarginX, height - 2 * viewMarginY);
    return rect;
}

bool PxCamera::containsPoint(double px, double py, double w, double h) const {
    // A box counts when it overlaps the view. The comparisons are strict, so a box that only
    // touches an edge is outside, as is a bare point lying exactly on one.
    return px + w > get_viewMarginLeft() && px < get_viewMarginRight() && py + h > get_viewMarginTop() &&
           py < get_viewMarginBottom();
}

bool PxCamera::containsPoint(const PxPoint::Ref& point, double w, double h) {
    if (!point) return false;
    // The answer is worked out before putWeak, since the point may be given back for reuse there
    // and its coordinates must not be read afterwards.
    bool in = containsPoint(point->x, point->y, w, h);
    point->putWeak();
    return in;
}

bool PxCamera::containsRect(const PxRect::Ref& rect) {
    if (!rect) return false;
    // Reads the rectangle before letting go of it, for the same reason as with the point above.
    bool in = containsPoint(rect->x, rect->y, rect->width, rect->height);
    rect->putWeak();
    return in;
}

PxRect::Ref PxCamera::transformRect(PxRect::Ref rect) {
    // Changes the rectangle in place, and only when drawing into a buffer; on the canvas the
    // display object carries the zoom and shift. The same holds for the two transforms below.
    if (!PxG::renderBlit || !rect) return rect;
    rect->x -= viewMarginX;
    rect->y -= viewMarginY;
    // Scaled here only while the blit matrix is in use. With margin -320 and zoom 0.5, x = 0
    // becomes 320 and then 160, and a width of 100 becomes 50.
    if (_useBlitMatrix) {
        rect->x *= zoom;
        rect->y *= zoom;
        rect->width *= zoom;
        rect->height *= zoom;
    }
    return rect;
}

PxPoint::Ref PxCamera::transformPoint(PxPoint::Ref point) {
    if (!PxG::renderBlit || !point) return point;
    point->set(point->x - viewMarginX, point->y - viewMarginY);
    if (_useBlitMatrix) point->set(point->x * zoom, point->y * zoom);
    return point;
}

PxPoint::Ref PxCamera::transformVector(PxPoint::Ref vector) {
    // A vector is a distance, not a place, so it is scaled but not shifted by the margins.
    if (PxG::renderBlit && _useBlitMatrix && vector) vector->set(vector->x * zoom, vector->y * zoom);
    return vector;
}

display::DisplayObject* PxCamera::transformObject(display::DisplayObject* object) {
    if (!object) return object;
    // Multiplies what the object already has, so calling this twice on the same object applies the
    // camera twice. Scale and position are written to the object itself.
    object->set_scaleX(object->get_scaleX() * totalScaleX);
    object->set_scaleY(object->get_scaleY() * totalScaleY);
    object->set_x(object->get_x() - get_scrollX() * totalScaleX);
    object->set_y(object->get_y() - get_scrollY() * totalScaleY);
    // The same shift that places canvas, so an object outside the canvas lines up with what is
    // drawn on it.
    object->set_x(object->get_x() - 0.5 * width * (scaleX - initialZoom) * factorX());
    object->set_y(object->get_y() - 0.5 * height * (scaleY - initialZoom) * factorY());
    return object;
}

bool PxCamera::set_visible(bool value) {
    if (flashSprite) flashSprite->set_visible(value);
    visible = value;
    return value;
}

rt::Ref<rt::Object> PxCamera::get_cameraObject() {
    // A camera is what others draw to and has no cameras of its own. Raising here, and in the
    // three accessors below, shows up a mistaken use instead of returning the default camera.
    throw rt::Exception(rt::Value("don't reference camera.camera"));
}
rt::Ref<rt::Object> PxCamera::set_cameraObject(rt::Ref<rt::Object>) {
    throw rt::Exception(rt::Value("don't reference camera.camera"));
}
rt::Ref<PxCameraList> PxCamera::get_cameras() {
    throw rt::Exception(rt::Value("don't reference camera.cameras"));
}
rt::Ref<PxCameraList> PxCamera::set_cameras(rt::Ref<PxCameraList>) {
    throw rt::Exception(rt::Value("don't reference camera.cameras"));
}

// ---- follow and scroll bounds ------------------------------------------------------------------

void PxCamera::update(double elapsed) {
    if (!scroll) return;  // destroyed
    // Following comes before updateScroll, so the scroll bounds have the last word over where the
    // target would take the view.
    if (target) updateFollow();
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    syncFilters();
    // Puts the sprite back to its resting place before updateShake adds a new offset. In the other
    // order the shake would be wiped out; without this step the offsets would add up and the view
    // would drift away.
    updateFlashSpritePosition();
    updateShake(elapsed);
}

void PxCamera::syncFilters() {
    if (!flashSprite) return;
    filterScratch_.clear();
    if (filtersEnabled && filters) {
        // Entries that are not bitmap filters are skipped. With filters disabled or null the
        // scratch list stays empty, which clears filters set earlier.
        for (const rt::Value& v : filters->items) {
            if (auto* f = dynamic_cast<display::BitmapFilter*>(v.object())) filterScratch_.emplace_back(f);
        }
    }
    // Assigned only when the list changed, so a steady frame allocates nothing.
    const auto& current = flashSprite->filterList();
    // Compared in order, so swapping two filters counts as a change. The size test comes first
    // because std::equal reads as many scratch entries as the current list has.
    if (current.size() == filterScratch_.size() && std::equal(current.begin(), current.end(), filterScratch_.begin()))
        return;
    flashSprite->set_filters(filterScratch_);
}

void PxCamera::follow(PxObject* newTarget, std::optional<PxCameraFollowStyle> newStyle, std::optional<double> lerp) {
    PxCameraFollowStyle s = newStyle.value_or(PxCameraFollowStyle::LOCKON);
    style = s;
    // A null target stops the following: update calls updateFollow only while there is one.
    target = newTarget;
    set_followLerp(lerp.value_or(lerpCeiling()));
    // Forgets the old target's position. Otherwise followLead would take the distance between the
    // two targets for one step of movement and throw the view across it.
    _lastTargetPosition = nullptr;
    double W = width, H = height;
    switch (s) {
        case PxCameraFollowStyle::LOCKON: {
            double w = newTarget ? newTarget->get_width() : 0;
            double h = newTarget ? newTarget->get_height() : 0;
            // The zone is as large as the target, raised by a quarter of its height. In a 640 by
            // 480 view a 32 by 32 target gets x 304 and y 224 - 8 = 216. The size is read once, so
            // later growth of the target does not widen the zone.
            deadzone = PxRect::get((W - w) / 2, (H - h) / 2 - h * 0.25, w, h);
            break;
        }
        case PxCameraFollowStyle::PLATFORMER: {
            // A narrow, tall zone that lets the target jump without moving the view. For 640 by
            // 480 it is 80 by 160 at x 280 and y 160 - 40 = 120.
            double w = W / 8, h = H / 3;
            deadzone = PxRect::get((W - w) / 2, (H - h) / 2 - h * 0.25, w, h);
            break;
        }
        case PxCameraFollowStyle::TOPDOWN: {
            // A centred square based on the longer side: 640 / 4 = 160 at x 240 and y 160 for a
            // 640 by 480 view. The tight style halves the side.
            double side = std::max(W, H) / 4;
            deadzone = PxRect::get((W - side) / 2, (H - side) / 2, side, side);
            break;
        }
        case PxCameraFollowStyle::TOPDOWN_TIGHT: {
            double side = std::max(W, H) / 8;
            deadzone = PxRect::get((W - side) / 2, (H - side) / 2, side, side);
            break;
        }
        case PxCameraFollowStyle::SCREEN_BY_SCREEN:
            // The zone covers the whole view, but updateFollow turns pages by comparing with the
            // view's edges for this style. The zone still has to exist, because a null one selects
            // plain centring.
            deadzone = PxRect::get(0, 0, W, H);
            break;
        case PxCameraFollowStyle::NO_DEAD_ZONE:
            // Null is what makes updateFollow keep the target's midpoint in the centre.
            deadzone = nullptr;
            break;
    }
}

namespace {
bool isSprite(const PxObject& o) {
    // The class is looked up by name once and remembered, so later calls cost only the subclass
    // test. An object without class information is not a sprite.
    static const rt::ClassInfo* sprite = rt::ClassInfo::find("px.PxSprite");
    if (!sprite) sprite = rt::ClassInfo::find("px.PxSprite");
    return sprite && o.classInfo() && o.classInfo()->isSubclassOf(*sprite);
}
}  // namespace

void PxCamera::updateFollow() {
    // A counted reference for the length of the call, so the target cannot go away while its
    // position is being read.
    rt::Ref<PxObject> t(target.get());
    if (!t || !scroll) return;
    if (!deadzone) {
        t->getMidpoint(_point);
        _point->addPoint(targetOffset);
        // The scroll that puts the point in the middle: midpoint x 1000 in a 640 wide camera gives
        // 1000 - 320 = 680.
        _scrollTarget->set(_point->x - width * 0.5, _point->y - height * 0.5);
    } else {
        double tx = t->x + targetOffset->x;
        double ty = t->y + targetOffset->y;
        if (style == PxCameraFollowStyle::SCREEN_BY_SCREEN) {
            // Turns at most one page per axis and update, once the target has left the view
            // entirely on the left or top, or its corner has reached the right or bottom edge.
            if (tx >= get_viewRight()) {
                _scrollTarget->set_x(_scrollTarget->x + get_viewWidth());
            } else if (tx + t->get_width() < get_viewLeft()) {
                _scrollTarget->set_x(_scrollTarget->x - get_viewWidth());
            }
            if (ty >= get_viewBottom()) {
                _scrollTarget->set_y(_scrollTarget->y + get_viewHeight());
            } else if (ty + t->get_height() < get_viewTop()) {
                _scrollTarget->set_y(_scrollTarget->y - get_viewHeight());
            }
            // Keeps the wanted position inside the scroll bounds. A target that stays beyond them
            // would otherwise add another page at every update, and the view would need as many
            // steps to come back.
            bindScrollPos(_scrollTarget.get());
        } else {
            // The largest scroll that keeps the target's left side inside the zone; the line after
            // next finds the smallest that keeps its right side inside. The wanted position moves
            // only when it breaks one of them.
            double edge = tx - deadzone->x;
            if (_scrollTarget->x > edge) _scrollTarget->set_x(edge);
            // With tx 500, width 32 and a zone at 280 that is 80 wide, this edge is 532 - 360 =
            // 172. A wanted scroll of 100 rises to 172, where the target's right side just touches
            // the zone's. For a target wider than the zone this later test wins.
            edge = tx + t->get_width() - deadzone->x - deadzone->width;
            if (_scrollTarget->x < edge) _scrollTarget->set_x(edge);
            edge = ty - deadzone->y;
            if (_scrollTarget->y > edge) _scrollTarget->set_y(edge);
            edge = ty + t->get_height() - deadzone->y - deadzone->height;
            if (_scrollTarget->y < edge) _scrollTarget->set_y(edge);
        }
        // Only sprites lead the view. The first update after follow records the position and adds
        // nothing.
        if (isSprite(*t)) {
            if (!_lastTargetPosition) _lastTargetPosition = PxPoint::get(t->x, t->y);
            // Adds the target's movement since the last update times the lead: 4 pixels with a
            // lead of 2 push the wanted position 8 pixels further on.
            _scrollTarget->set_x(_scrollTarget->x + (t->x - _lastTargetPosition->x) * followLead->x);
            _scrollTarget->set_y(_scrollTarget->y + (t->y - _lastTargetPosition->y) * followLead->y);
            _lastTargetPosition->set(t->x, t->y);
        }
    }
    double f = lerpCeiling();
    // At the ceiling the view jumps straight to the wanted position, with no easing.
    if (followLerp >= f) {
        scroll->set(_scrollTarget->x, _scrollTarget->y);
    } else {
        // Covers a fixed share of the remaining distance. At 120 steps per second the ceiling is
        // 0.5, so a followLerp of 0.25 covers 0.125 of it per step, and a gap of 80 shrinks by 10.
        scroll->set(scroll->x + (_scrollTarget->x - scroll->x) * followLerp * f,
                    scroll->y + (_scrollTarget->y - scroll->y) * followLerp * f);
    }
}

void PxCamera::snapToTarget() {
    if (!scroll) return;
    updateFollow();
    // updateFollow refreshes the wanted position but may only ease towards it; this line finishes
    // the move. The scroll bounds are applied at the next updateScroll.
    scroll->set(_scrollTarget->x, _scrollTarget->y);
}

void PxCamera::focusOn(const PxPoint::Ref& point) {
    if (!point || !scroll) return;
    // Sets the scroll directly, ahead of any bounds, which updateScroll applies later. The point
    // is read in full before putWeak may release it.
    scroll->set(point->x - width * 0.5, point->y - height * 0.5);
    point->putWeak();
}

double PxCamera::set_followLerp(double value) {
    double lower = value < 0 ? 0 : value;
    double upper = lerpCeiling();
    // Held between 0, which never moves the view, and the ceiling, which snaps it. The value
    // returned is the one stored.
    followLerp = lower > upper ? upper : lower;
    return followLerp;
}

void PxCamera::updateScroll() {
    if (scroll) bindScrollPos(scroll.get());
}

PxPoint* PxCamera::bindScrollPos(PxPoint* scrollPos) {
    if (!scrollPos) return scrollPos;
    // The zoom hides this much on each side, so the scroll may pass the bounds by that amount and
    // still show nothing beyond them. Width 640 at zoom 2 gives 640 * 1 / 4 = 160. At zoom 1 it is
    // 0.
    double mx = width * (zoom - 1) / (2 * zoom);
    double my = height * (zoom - 1) / (2 * zoom);
    auto widen = [](std::optional<double> bound, double by) {
        // An unset bound stays unset, leaving that side free.
        return bound ? std::optional<double>(*bound + by) : std::nullopt;
    };
    std::optional<double> minX = widen(minScrollX, -mx), maxX = widen(maxScrollX, mx);
    std::optional<double> minY = widen(minScrollY, -my), maxY = widen(maxScrollY, my);
    auto bound = [](double v, std::optional<double> lo, std::optional<double> hi) {
        // The upper limit is applied last and wins when the two conflict. For an area 400 wide in
        // a 640 wide view at zoom 1 the limits are 0 and -240, and the scroll always ends at -240.
        if (lo && v < *lo) v = *lo;
        if (hi && v > *hi) v = *hi;
        return v;
    };
    // The upper bound describes the far edge of the area, while the scroll is the near edge of the
    // camera, hence the width taken off. Bounds 0 to 1280 at width 640 and zoom 2 allow a scroll
    // from -160 to 1280 + 160 - 640 = 800.
    scrollPos->set_x(bound(scrollPos->x, minX, maxX ? std::optional<double>(*maxX - width) : std::nullopt));
    scrollPos->set_y(bound(scrollPos->y, minY, maxY ? std::optional<double>(*maxY - height) : std::nullopt));
    return scrollPos;
}

void PxCamera::setScrollBounds(std::optional<double> MinX, std::optional<double> MaxX, std::optional<double> MinY,
                               std::optional<double> MaxY) {
    minScrollX = MinX;
    maxScrollX = MaxX;
    minScrollY = MinY;
    maxScrollY = MaxY;
    // Applied at once, so a view now out of bounds is corrected without waiting for the next
    // update.
    updateScroll();
}

void PxCamera::setScrollBoundsRect(double X, double Y, double Width, double Height, bool UpdateWorld) {
    if (UpdateWorld && PxG::worldBounds) PxG::worldBounds->set(X, Y, Width, Height);
    // Turns a position and size into edges: X 100 with Width 500 becomes 100 to 600.
    setScrollBounds(X, X + Width, Y, Y + Height);
}

// ---- effects and appearance --------------------------------------------------------------------

void PxCamera::flash(int32_t Color, double Duration, Callback OnComplete, bool Force) {
    // The remaining strength doubles as the sign that a flash is running; without Force a new
    // request is then dropped, and its callback with it.
    if (!Force && _fxFlashAlpha > 0) return;
    _fxFlashColor = Color;
    // The duration is a divisor in updateFlash, so zero or less becomes a tiny positive number and
    // the flash ends at the next update that has time to count.
    _fxFlashDuration = Duration <= 0 ? 0.000001 : Duration;
    _fxFlashComplete = std::move(OnComplete);
    _fxFlashAlpha = 1;
}

void PxCamera::fade(int32_t Color, double Duration, bool FadeIn, Callback OnComplete, bool Force) {
    // The duration marks a running fade. The strength cannot do so, because it stays at 1 after a
    // finished fade-out to keep the view covered.
    if (_fxFadeDuration > 0 && !Force) return;
    _fxFadeColor = Color;
    _fxFadeIn = FadeIn;
    _fxFadeDuration = Duration <= 0 ? 0.000001 : Duration;
    _fxFadeComplete = std::move(OnComplete);
    // Starts just short of the end value: nearly covered when fading in, nearly clear when fading
    // out.
    _fxFadeAlpha = FadeIn ? 0.999999 : 0.000001;
}

void PxCamera::shake(double Intensity, double Duration, Callback OnComplete, bool Force, std::optional<int32_t> Axes) {
    // Tested by the remaining time, which updateShake counts down.
    if (!Force && _fxShakeDuration > 0) return;
    _fxShakeIntensity = Intensity;
    _fxShakeDuration = Duration;
    _fxShakeComplete = std::move(OnComplete);
    _fxShakeAxes = Axes.value_or(PxAxes::XY);
}

void PxCamera::stopFX() {
    // Zeroing these values makes the update steps return early, so the callbacks of stopped
    // effects do not run. The fade strength is cleared too, which uncovers a view left dark by a
    // finished fade-out.
    _fxFlashAlpha = 0;
    _fxFadeAlpha = 0;
    _fxFadeDuration = 0;
    _fxShakeDuration = 0;
    // Removes the offset that a running shake has left on the sprite.
    updateFlashSpritePosition();
}

void PxCamera::updateFlash(double elapsed) {
    if (_fxFlashAlpha <= 0) return;
    // Falls from 1 to 0 over the duration: with 0.5 seconds and steps of 0.1 it loses 0.2 per
    // update.
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    // Copied first: the callback may start a new flash that replaces it.
    if (_fxFlashAlpha <= 0) call(Callback(_fxFlashComplete));
}

void PxCamera::updateFade(double elapsed) {
    if (_fxFadeDuration == 0) return;
    if (_fxFadeIn) {
        _fxFadeAlpha -= elapsed / _fxFadeDuration;
        if (_fxFadeAlpha <= 0) {
            // Clamped to the exact end value before the callback runs, so the callback and drawFX
            // do not see an overshoot.
            _fxFadeAlpha = 0;
            completeFade();
        }
    } else {
        _fxFadeAlpha += elapsed / _fxFadeDuration;
        if (_fxFadeAlpha >= 1) {
            // Stays at 1 after completion, so drawFX goes on covering the view until another fade
            // or stopFX changes it.
            _fxFadeAlpha = 1;
            completeFade();
        }
    }
}

void PxCamera::completeFade() {
    // Cleared before the callback, so that the callback can start the next fade without Force. The
    // callback is copied for the call because that new fade replaces the stored one.
    _fxFadeDuration = 0;
    call(Callback(_fxFadeComplete));
}

void PxCamera::updateShake(double elapsed) {
    if (_fxShakeDuration <= 0) return;
    _fxShakeDuration -= elapsed;
    // The time is already used up when the callback runs, so a new shake started there is
    // accepted. No offset is added in this update, and the sprite stays where
    // updateFlashSpritePosition put it.
    if (_fxShakeDuration <= 0) {
        call(Callback(_fxShakeComplete));
        return;
    }
    // A callback earlier in the same update may have destroyed the camera and dropped the sprite.
    if (!flashSprite) return;
    // The shake has its own setting and follows pixelPerfectRender when that is unset.
    bool pixelPerfect = pixelPerfectShake.value_or(pixelPerfectRender);
    if (PxAxes::x(_fxShakeAxes)) {
        // The intensity is a share of the camera's size: 0.05 at width 640 moves the view by up to
        // 32 game pixels either way.
        double offset = PxG::random->float_(-1, 1) * _fxShakeIntensity * width;
        // Rounded while still in game pixels, before zoom and window factor, so the step is a
        // whole number of game pixels.
        if (pixelPerfect) offset = std::floor(offset + 0.5);
        flashSprite->set_x(flashSprite->get_x() + offset * zoom * factorX());
    }
    if (PxAxes::y(_fxShakeAxes)) {
        double offset = PxG::random->float_(-1, 1) * _fxShakeIntensity * height;
        if (pixelPerfect) offset = std::floor(offset + 0.5);
        flashSprite->set_y(flashSprite->get_y() + offset * zoom * factorY());
    }
}

void PxCamera::drawFX() {
    if (PxG::renderBlit) {
        // The overlay's strength goes into the alpha byte of the colour merged into the buffer.
        auto scaled = [](int32_t color, double strength) {
            // The colour's own alpha times the effect's strength: 128 at strength 0.5 gives 64.
            // The colour bits are kept as they are.
            int32_t a = rt::toInt(overlayAlpha(color) * strength);
            return int32_t((uint32_t(a) << 24) | (uint32_t(color) & 0x00FFFFFFu));
        };
        if (_fxFlashAlpha > 0) fill(scaled(_fxFlashColor, _fxFlashAlpha));
        // The fade is drawn after the flash, so it lies on top when both are running.
        if (_fxFadeAlpha > 0) fill(scaled(_fxFadeColor, _fxFadeAlpha));
        return;
    }
    if (!canvas) return;
    if (_fxFlashAlpha > 0) {
        // Here the strength travels as a separate opacity between 0 and 1 and the alpha byte is
        // removed from the colour: 128 * 0.5 / 255 is about 0.25.
        fill(_fxFlashColor & 0x00FFFFFF, true, overlayAlpha(_fxFlashColor) * _fxFlashAlpha / 255,
             canvas->get_graphics());
    }
    if (_fxFadeAlpha > 0) {
        fill(_fxFadeColor & 0x00FFFFFF, true, overlayAlpha(_fxFadeColor) * _fxFadeAlpha / 255, canvas->get_graphics());
    }
}

void PxCamera::fill(int32_t Color, bool BlendAlpha, double FxAlpha, display::Graphics* graphics) {
    if (PxG::renderBlit) {
        if (!buffer) return;
        if (BlendAlpha && _fill) {
            // A plain fill would replace the picture, so the colour goes into the helper bitmap
            // first and is then merged over the buffer by its alpha. FxAlpha is not used in this
            // mode.
            _fill->fillRect(_flashRect, uint32_t(Color));
            buffer->copyPixels(*_fill, _flashRect, _flashPoint, nullptr, nullptr, true);
        } else if (!BlendAlpha) {
            buffer->fillRect(_flashRect, uint32_t(Color));
        }
        return;
    }
    // Nothing would be visible, so no shape is added to the graphics.
    if (FxAlpha == 0) return;
    if (!graphics) {
        if (!canvas) return;
        graphics = canvas->get_graphics();
    }
    graphics->beginFill(uint32_t(Color) & 0x00FFFFFFu, FxAlpha);
    // Covers the visible part of the canvas in its own coordinates, one pixel larger on every side
    // so that no gap shows at the edges.
    graphics->drawRect(viewMarginX - 1, viewMarginY - 1, get_viewWidth() + 2, get_viewHeight() + 2);
    graphics->endFill();
}

int32_t PxCamera::set_color(int32_t value) {
    color = value;
    // The display object that shows the picture: the canvas, or the buffer's bitmap.
    display::DisplayObject* shown = canvas ? static_cast<display::DisplayObject*>(canvas.get()) : _flashBitmap.get();
    // The colour is stored even when there is nothing to show it on, as after destroy.
    if (!shown) return value;
    // Starts from the present transform, so the alpha multiplier and the offsets survive; only the
    // three colour multipliers change. 0xFF8000 gives 1, about 0.502 and 0, and the alpha byte of
    // the value is ignored.
    gfx::ColorTransform ct = shown->colorTransform();
    ct.redMultiplier = ((value >> 16) & 0xFF) / 255.0;
    ct.greenMultiplier = ((value >> 8) & 0xFF) / 255.0;
    ct.blueMultiplier = (value & 0xFF) / 255.0;
    shown->setColorTransform(ct);
    return value;
}

double PxCamera::set_alpha(double value) {
    alpha = PxMath::bound(value, 0.0, 1.0);
    if (canvas) canvas->set_alpha(value);
    if (_flashBitmap) _flashBitmap->set_alpha(value);
    return value;
}

double PxCamera::set_angle(double value) {
    angle = value;
    // The sprite's origin lies in the middle of the view, so the picture turns about its centre
    // and not its corner.
    if (flashSprite) flashSprite->set_rotation(value);
    return value;
}

bool PxCamera::set_antialiasing(bool value) {
    antialiasing = value;
    // Exists only when drawing into a buffer; for pictures drawn there, the stored flag is also
    // combined with the smoothing of each call.
    if (_flashBitmap) _flashBitmap->smoothing = value;
    return value;
}

PxCamera* PxCamera::copyFrom(PxCamera* camera) {
    if (!camera) return this;
    setScrollBounds(camera->minScrollX, camera->maxScrollX, camera->minScrollY, camera->maxScrollY);
    target = camera->target.get();
    // The zone is taken over only together with a target. Without one this camera keeps the zone
    // it has.
    if (target) {
        if (!camera->deadzone) {
            deadzone = nullptr;
        } else {
            if (!deadzone) deadzone = PxRect::get();
            // The numbers are copied instead of sharing the rectangle, because each camera gives
            // its own back when destroyed. follow is not called, so style and followLerp stay as
            // they were.
            deadzone->copyFrom(camera->deadzone);
        }
    }
    return this;
}

// ---- draw stack --------------------------------------------------------------------------------

namespace {

// Two sprites' own shaders that draw alike share a batch, drawn with the first one.
bool sameShader(gfx::Shader* batch, gfx::Shader* shader) {
    // Also true when neither side has a shader. One shader against none never matches.
    if (batch == shader) return true;
    if (!batch || !shader) return false;
    auto* px = dynamic_cast<PxGraphicsShader*>(batch);
    // Only a batch whose shader is a PxGraphicsShader can judge whether another draws alike; other
    // kinds match by identity alone.
    return px && px->batchesWith(*shader);
}

}  // namespace

namespace {
// Hands a camera's list of one kind of item (newest first) back to that kind's pool; the oldest
// item ends on top of the pool.
template <class Item>
void returnToPool(rt::Ref<Item>& head, rt::Ref<Item>& pool) {
    rt::Ref<Item> item = std::move(head);
    while (item) {
        // Read before the link is reused below for the pool's chain; otherwise the rest of the
        // camera's list would be lost.
        rt::Ref<Item> older(static_cast<Item*>(item->nextTyped.get()));
        item->reset();
        if (poolsGone) {
            // The pool no longer exists, so the link is cut and the item is freed when the last
            // reference to it goes.
            item->nextTyped = nullptr;
        } else {
            item->nextTyped = pool;
            pool = item;
        }
        item = std::move(older);
    }
}

// An item from a kind's pool (reset), or a new one.
template <class Item>
rt::Ref<Item> takeFromPool(rt::Ref<Item>& pool) {
    if (!pool) return rt::make<Item>();
    rt::Ref<Item> item = pool;
    // Takes the first item off the chain before the item is reset and handed out. The caller then
    // gives nextTyped a new meaning, as the link in its own list.
    pool = rt::Ref<Item>(static_cast<Item*>(item->nextTyped.get()));
    item->reset();
    return item;
}
}  // namespace

void PxCamera::linkItem(PxDrawBaseItem* item) {
    if (!_headOfDrawStack) _headOfDrawStack = item;
    // Appends to the chain that render follows, which keeps all kinds of items in the order they
    // were drawn. It is separate from the nextTyped lists, which hold one kind each, newest first.
    if (_currentDrawItem) _currentDrawItem->next = item;
    _currentDrawItem = item;
}

PxDrawQuadsItem* PxCamera::startQuadBatch(PxGraphic* graphic, bool colored, bool hasColorOffsets,
                                          std::optional<gfx::BlendMode> blend, bool smooth, gfx::Shader* shader) {
    int32_t blendInt = PxDrawBaseItem::blendToInt(blend);
    // A batch can grow only while it is the latest item. Quads, triangles and quads again make
    // three items, because joining the first would draw the last quads beneath the triangles. As
    // the latest item is a quad batch here, _headTiles is that item.
    if (_currentDrawItem && _currentDrawItem->type == PxDrawItemType::TILES && _headTiles &&
        _headTiles->graphics.get() == graphic && _headTiles->colored == colored &&
        _headTiles->hasColorOffsets == hasColorOffsets && _headTiles->blending == blendInt &&
        _headTiles->blend == blend && _headTiles->antialiasing == smooth &&
        sameShader(_headTiles->shader.get(), shader)) {
        return _headTiles.get();
    }
    rt::Ref<PxDrawQuadsItem> item = takeFromPool(_storageTilesHead);
    item->graphics = graphic;
    item->antialiasing = smooth;
    item->colored = colored;
    item->hasColorOffsets = hasColorOffsets;
    item->blending = blendInt;
    item->blend = blend;
    item->shader = shader;

    // Newest first, so that _headTiles is the only candidate the test above needs to look at.
    item->nextTyped = _headTiles;
    _headTiles = item;
    linkItem(item.get());
    return item.get();
}

PxDrawTrianglesItem* PxCamera::startTrianglesBatch(PxGraphic* graphic, bool smoothing, bool isColored,
                                                   std::optional<gfx::BlendMode> blend,
                                                   std::optional<bool> hasColorOffsets, gfx::Shader* shader) {
    int32_t blendInt = PxDrawBaseItem::blendToInt(blend);
    // Follows the rule for quads, with two differences: the shader must be the very same object,
    // and a call that leaves hasColorOffsets unset always starts a new item.
    if (_currentDrawItem && _currentDrawItem->type == PxDrawItemType::TRIANGLES && _headTriangles &&
        _headTriangles->graphics.get() == graphic && _headTriangles->antialiasing == smoothing &&
        _headTriangles->colored == isColored && _headTriangles->blending == blendInt && hasColorOffsets &&
        _headTriangles->hasColorOffsets == *hasColorOffsets && _headTriangles->shader.get() == shader) {
        return _headTriangles.get();
    }
    return getNewDrawTrianglesItem(graphic, smoothing, isColored, blend, hasColorOffsets, shader);
}

PxDrawTrianglesItem* PxCamera::getNewDrawTrianglesItem(PxGraphic* graphic, bool smoothing, bool isColored,
                                                       std::optional<gfx::BlendMode> blend,
                                                       std::optional<bool> hasColorOffsets, gfx::Shader* shader) {
    // Starts a new item without looking for one to join. Every setting is written, since an item
    // from the pool has served another batch before.
    rt::Ref<PxDrawTrianglesItem> item = takeFromPool(_storageTrianglesHead);
    item->graphics = graphic;
    item->antialiasing = smoothing;
    item->colored = isColored;
    item->blending = PxDrawBaseItem::blendToInt(blend);
    item->hasColorOffsets = hasColorOffsets.value_or(false);
    item->shader = shader;
    // The mode of the call that started the batch (later calls that differ only in it join the
    // batch): a pooled item would otherwise draw with whatever mode it had in an earlier frame.
    item->blend = blend;

    item->nextTyped = _headTriangles;
    _headTriangles = item;
    linkItem(item.get());
    return item.get();
}

void PxCamera::clearDrawStack() {
    // Both typed lists are emptied first, which returns every item of the stack to its pool; the
    // draw-order references are then dropped.
    returnToPool(_headTiles, _storageTilesHead);
    returnToPool(_headTriangles, _storageTrianglesHead);
    _currentDrawItem = nullptr;
    _headOfDrawStack = nullptr;
}

void PxCamera::render() {
    // Draws without clearing, so the stack stays filled until clearDrawStack is called.
    for (PxDrawBaseItem* item = _headOfDrawStack.get(); item; item = item->next.get()) item->render(*this);
}

void PxCamera::drawPixels(PxFrame* frame, gfx::BitmapData* pixels, const gfx::Matrix& matrix,
                          const gfx::ColorTransform* transform, std::optional<gfx::BlendMode> blend, bool smoothing,
                          gfx::Shader* shader) {
    if (PxG::renderBlit) {
        // Colour and alpha are already in the pixels (the sprite bakes them in this mode).
        if (!buffer || !pixels) return;
        // Works on a copy, because the caller's matrix is constant and may be used again for
        // another camera.
        _helperMatrix.copyFrom(matrix);
        if (_useBlitMatrix) {
            _helperMatrix.concat(_blitMatrix);
            buffer->draw(*pixels, &_helperMatrix, nullptr, gfx::BlendMode::NORMAL, nullptr, smoothing || antialiasing);
        } else {
            // With no shrinking to do, moving by the margins is enough; the bitmap is enlarged
            // later as a whole.
            _helperMatrix.translate(-viewMarginX, -viewMarginY);
            buffer->draw(*pixels, &_helperMatrix, nullptr, blend.value_or(gfx::BlendMode::NORMAL), nullptr,
                         smoothing || antialiasing);
        }
        return;
    }
    if (!frame || !canvas) return;
    PxGraphic* graphic = frame->get_parent();
    // A frame without a graphic has no texture to batch by.
    if (!graphic) return;
    // The tint and offset flags are part of what makes a batch, so plain and tinted quads go to
    // different items.
    startQuadBatch(graphic, tinted(transform), hasOffsets(transform), blend, smoothing, shader)
        ->addQuad(*frame, matrix, transform);
}

void PxCamera::copyPixels(PxFrame* frame, gfx::BitmapData* pixels, const gfx::Rectangle* sourceRect,
                          const gfx::Point& destPoint, const gfx::ColorTransform* transform,
                          std::optional<gfx::BlendMode> blend, bool smoothing, gfx::Shader* shader) {
    if (PxG::renderBlit) {
        if (!buffer) return;
        if (pixels) {
            if (_useBlitMatrix) {
                // A pixel copy cannot scale, so with the blit matrix in use the destination
                // becomes a matrix and the picture is drawn instead.
                _helperMatrix.identity();
                _helperMatrix.translate(destPoint.x, destPoint.y);
                _helperMatrix.concat(_blitMatrix);
                buffer->draw(*pixels, &_helperMatrix, nullptr, gfx::BlendMode::NORMAL, nullptr,
                             smoothing || antialiasing);
            } else {
                // The margins are cut to whole numbers here, so that they add no fraction of a
                // pixel to the destination.
                _helperPoint.x = destPoint.x - rt::toInt(viewMarginX);
                _helperPoint.y = destPoint.y - rt::toInt(viewMarginY);
                buffer->copyPixels(*pixels, sourceRect ? *sourceRect : pixels->get_rect(), _helperPoint, nullptr,
                                   nullptr, true);
            }
        } else if (frame) {
            // Without ready pixels the frame paints itself straight into the buffer.
            frame->paint(buffer, &destPoint, true);
        }
        return;
    }
    if (!frame || !canvas) return;
    PxGraphic* graphic = frame->get_parent();
    if (!graphic) return;
    _helperMatrix.identity();
    // The quad is placed by the frame's offset as well, which is the shift of its picture inside
    // the full frame; no offset counts as 0.
    double ox = frame->offset ? frame->offset->x : 0, oy = frame->offset ? frame->offset->y : 0;
    _helperMatrix.translate(destPoint.x + ox, destPoint.y + oy);
    startQuadBatch(graphic, tinted(transform), hasOffsets(transform), blend, smoothing, shader)
        ->addQuad(*frame, _helperMatrix, transform);
}

void PxCamera::drawTriangles(PxGraphic* graphic, const std::vector<double>& vertices,
                             const std::vector<int32_t>& indices, const std::vector<double>& uvtData,
                             const std::vector<int32_t>* colors, PxPoint::Ref position,
                             std::optional<gfx::BlendMode> blend, bool repeat, bool smoothing,
                             const gfx::ColorTransform* transform, gfx::Shader* shader) {
    if (!_bounds) return;  // destroyed
    // Set on every call, as the camera may have changed size since the last one. Both ways of
    // drawing use it to judge what lies in view.
    _bounds->set(0, 0, width, height);
    if (PxG::renderBlit) {
        drawTrianglesIntoBuffer(graphic, vertices, indices, uvtData, std::move(position), repeat, smoothing);
        return;
    }
    if (!graphic || !canvas) return;
    bool isColored = colors && !colors->empty();
    bool offsets = hasOffsets(transform);
    // A batch is coloured when there are colours per vertex or when the transform tints, so either
    // of them is enough.
    isColored = isColored || tinted(transform);
    startTrianglesBatch(graphic, smoothing, isColored, blend, offsets, shader)
        ->addTriangles(vertices, indices, uvtData, colors, std::move(position), _bounds, transform);
}

void PxCamera::drawTrianglesIntoBuffer(PxGraphic* graphic, const std::vector<double>& vertices,
                                       const std::vector<int32_t>& indices, const std::vector<double>& uvtData,
                                       PxPoint::Ref position, bool repeat, bool smoothing) {
    if (!renderPoint) renderPoint = PxPoint::get();
    if (!renderRect) renderRect = PxRect::get();
    if (!trianglesSprite) trianglesSprite = rt::make<display::Sprite>();
    if (!position) {
        // A missing position means no shift. The shared point is set to zero again each time
        // because it is reused between calls.
        renderPoint->set(0, 0);
        position = renderPoint;
    }
    renderRect->set(0, 0, 0, 0);
    drawVertices.clear();
    // Moves the vertices by the position into the scratch list and, in the same pass, gathers
    // their bounding box in renderRect.
    PxDrawTrianglesItem::appendMoved(vertices, vertices.size(), position->x, position->y, drawVertices, *renderRect);
    position->putWeak();
    const PxRect& r = *renderRect;
    const PxRect& b = *_bounds;
    // The usual test of two boxes on both axes, strict at the edges. Triangles wholly outside the
    // camera stop here, before any drawing is done.
    bool overlaps = r.x + r.width > b.x && b.x + b.width > r.x && r.y + r.height > b.y && b.y + b.height > r.y;
    if (!overlaps || !buffer || !graphic || !graphic->bitmap) {
        drawVertices.clear();
        return;
    }
    display::Graphics* g = trianglesSprite->get_graphics();
    // The sprite is shared, so the shape of the previous call has to go first.
    g->clear();
    g->beginBitmapFill(graphic->bitmap, nullptr, repeat, smoothing);
    g->drawTriangles(drawVertices, &indices, &uvtData);
    g->endFill();
    if (_useBlitMatrix) {
        // The vertices are in the camera's unzoomed coordinates, and the matrix brings them into
        // the buffer in the same two ways as drawPixels.
        _helperMatrix.copyFrom(_blitMatrix);
    } else {
        _helperMatrix.identity();
        _helperMatrix.translate(-viewMarginX, -viewMarginY);
    }
    buffer->draw(*trianglesSprite, &_helperMatrix);
}

// ---- release -----------------------------------------------------------------------------------

void PxCamera::destroy() {
    // The parent is checked first, since the sprite may have been taken out or moved elsewhere.
    // Each step of the release also tests for null, which lets a second call pass through.
    if (flashSprite && _scrollRect && _scrollRect->get_parent() == flashSprite.get()) {
        flashSprite->removeChild(_scrollRect);
    }
    if (_scrollRect && _flashBitmap && _flashBitmap->get_parent() == _scrollRect.get()) {
        _scrollRect->removeChild(_flashBitmap);
    }
    if (screen) {
        // Kept across the screen's destruction, because the cache entry can be offered for removal
        // only once the screen has stopped using it.
        rt::Ref<PxGraphic> shown = screen->graphic;
        screen->destroy();
        screen = nullptr;
        // The buffer's cache entry goes with the camera that made it.
        if (shown) BitmapFrontEnd::instance().removeIfNoUse(shown);
    }
    buffer = nullptr;
    _flashBitmap = nullptr;
    if (_fill) _fill->dispose();
    _fill = nullptr;
    if (_scrollRect && canvas && canvas->get_parent() == _scrollRect.get()) _scrollRect->removeChild(canvas);
    if (canvas) {
        canvas->removeChildren();
        canvas = nullptr;
    }
    if (_headOfDrawStack) clearDrawStack();
    _bounds = nullptr;
    // Pooled objects are given back first and their references cleared afterwards. A null scroll
    // is also how update, focusOn and snapToTarget recognise a destroyed camera.
    if (scroll) scroll->put();
    if (targetOffset) targetOffset->put();
    if (deadzone) deadzone->put();
    scroll = nullptr;
    targetOffset = nullptr;
    deadzone = nullptr;
    target = nullptr;
    flashSprite = nullptr;
    _scrollRect = nullptr;
    // The callbacks may hold references to other objects, or to this camera, and would keep them
    // alive if they stayed.
    _fxFlashComplete = nullptr;
    _fxFadeComplete = nullptr;
    _fxShakeComplete = nullptr;
    PxBasic::destroy();
}

// ---- access by name ----------------------------------------------------------------------------

namespace {
// Registers a name with three functions: the read, the property write that runs the setter with
// its side effects, and the plain write that stores the member alone and updates nothing else.
template <class T>
void prop(rt::ClassBuilder<PxCamera>& b, const char* name, T PxCamera::*member, T (PxCamera::*setter)(T)) {
    b.info().addField(
        {name, [member](rt::Object& o) { return rt::toValue(static_cast<PxCamera&>(o).*member); },
         [setter](rt::Object& o, const rt::Value& v) { (static_cast<PxCamera&>(o).*setter)(rt::fromValue<T>(v)); },
         [member](rt::Object& o, const rt::Value& v) { static_cast<PxCamera&>(o).*member = rt::fromValue<T>(v); }});
}
// Null stands for unset in both directions, so writing null to minScrollX removes that bound.
template <class T>
void optionalField(rt::ClassBuilder<PxCamera>& b, const char* name, std::optional<T> PxCamera::*member) {
    b.rawField(
        name, [member](PxCamera& c) { return (c.*member) ? rt::toValue(*(c.*member)) : rt::Value(); },
        [member](PxCamera& c, const rt::Value& v) {
            c.*member = v.isNull() ? std::nullopt : std::optional<T>(rt::fromValue<T>(v));
        });
}
// A missing argument and an explicit null are treated alike, as no value.
std::optional<double> optNumber(rt::Args a, size_t i) {
    return i < a.size() && !a[i].isNull() ? std::optional<double>(a[i].asFloat()) : std::nullopt;
}
template <class T>
T argOr(rt::Args a, size_t i, T fallback) {
    return i < a.size() && !a[i].isNull() ? rt::fromValue<T>(a[i]) : fallback;
}
}  // namespace

RT_REGISTER_CLASS(PxCamera, "px.PxCamera", PxBasic) {
    // The zeros select the constructor's own fallbacks: the game's width and height, and
    // defaultZoom.
    b.constructor<int32_t, int32_t, int32_t, int32_t, double>({0, 0, 0, 0, 0.0});
    b.staticField("defaultZoom", &PxCamera::defaultZoom);
    auto defaultsGet = [] { return rt::Value(defaultCameras()); };
    auto defaultsSet = [](const rt::Value& v) {
        defaultCameras() = rt::Ref<PxCameraList>(dynamic_cast<PxCameraList*>(v.object()));
        // Anything that is not a list, null included, becomes a fresh empty list, so a write by
        // name never leaves the default list null.
        if (!defaultCameras()) defaultCameras() = rt::make<PxCameraList>();
    };
    b.staticProperty("_defaultCameras", defaultsGet, defaultsSet);
    b.staticProperty("defaultCameras", defaultsGet, defaultsSet);
    // Only a getter is given for the pools, so they can be looked at but not replaced by name.
    b.staticProperty("_storageTilesHead", [] { return rt::Value(PxCamera::_storageTilesHead); });
    b.staticProperty("_storageTrianglesHead", [] { return rt::Value(PxCamera::_storageTrianglesHead); });

    prop(b, "x", &PxCamera::x, &PxCamera::set_x);
    prop(b, "y", &PxCamera::y, &PxCamera::set_y);
    prop(b, "width", &PxCamera::width, &PxCamera::set_width);
    prop(b, "height", &PxCamera::height, &PxCamera::set_height);
    prop(b, "zoom", &PxCamera::zoom, &PxCamera::set_zoom);
    prop(b, "alpha", &PxCamera::alpha, &PxCamera::set_alpha);
    prop(b, "angle", &PxCamera::angle, &PxCamera::set_angle);
    prop(b, "color", &PxCamera::color, &PxCamera::set_color);
    prop(b, "antialiasing", &PxCamera::antialiasing, &PxCamera::set_antialiasing);
    prop(b, "followLerp", &PxCamera::followLerp, &PxCamera::set_followLerp);
    b.readOnly("scaleX", &PxCamera::scaleX);
    b.readOnly("scaleY", &PxCamera::scaleY);
    b.readOnly("totalScaleX", &PxCamera::totalScaleX);
    b.readOnly("totalScaleY", &PxCamera::totalScaleY);
    b.rawField(
        "style", [](PxCamera& c) { return c.style ? rt::toValue(*c.style) : rt::Value(); },
        [](PxCamera& c, const rt::Value& v) {
            c.style =
                v.isNull() ? std::nullopt : std::optional<PxCameraFollowStyle>(rt::fromValue<PxCameraFollowStyle>(v));
        });
    b.rawField(
        "target", [](PxCamera& c) { return rt::Value(static_cast<rt::Object*>(c.target.get())); },
        [](PxCamera& c, const rt::Value& v) { c.target = dynamic_cast<PxObject*>(v.object()); });
    b.field("targetOffset", &PxCamera::targetOffset);
    b.field("deadzone", &PxCamera::deadzone);
    optionalField(b, "minScrollX", &PxCamera::minScrollX);
    optionalField(b, "maxScrollX", &PxCamera::maxScrollX);
    optionalField(b, "minScrollY", &PxCamera::minScrollY);
    optionalField(b, "maxScrollY", &PxCamera::maxScrollY);
    b.field("scroll", &PxCamera::scroll);
    b.field("bgColor", &PxCamera::bgColor);
    b.field("useBgAlphaBlending", &PxCamera::useBgAlphaBlending);
    b.readOnly("flashSprite", &PxCamera::flashSprite);
    b.field("pixelPerfectRender", &PxCamera::pixelPerfectRender);
    optionalField(b, "pixelPerfectShake", &PxCamera::pixelPerfectShake);
    b.field("viewMarginX", &PxCamera::viewMarginX);
    b.field("viewMarginY", &PxCamera::viewMarginY);
    // Second names for the margins, tied to the same members, so a write through either name is
    // seen through both.
    b.field("viewOffsetX", &PxCamera::viewMarginX);
    b.field("viewOffsetY", &PxCamera::viewMarginY);
    b.property("viewMarginLeft", &PxCamera::get_viewMarginLeft);
    b.property("viewMarginTop", &PxCamera::get_viewMarginTop);
    b.property("viewMarginRight", &PxCamera::get_viewMarginRight);
    b.property("viewMarginBottom", &PxCamera::get_viewMarginBottom);
    b.property("viewOffsetWidth", &PxCamera::get_viewMarginRight);
    b.property("viewOffsetHeight", &PxCamera::get_viewMarginBottom);
    b.property("viewWidth", &PxCamera::get_viewWidth);
    b.property("viewHeight", &PxCamera::get_viewHeight);
    b.property("viewX", &PxCamera::get_viewX);
    b.property("viewY", &PxCamera::get_viewY);
    b.property("viewLeft", &PxCamera::get_viewLeft);
    b.property("viewTop", &PxCamera::get_viewTop);
    b.property("viewRight", &PxCamera::get_viewRight);
    b.property("viewBottom", &PxCamera::get_viewBottom);
    b.field("followLead", &PxCamera::followLead);
    b.field("filtersEnabled", &PxCamera::filtersEnabled);
    b.field("filters", &PxCamera::filters);
    b.field("_filters", &PxCamera::filters);
    b.readOnly("initialZoom", &PxCamera::initialZoom);
    b.readOnly("canvas", &PxCamera::canvas);
    b.field("buffer", &PxCamera::buffer);
    b.readOnly("screen", &PxCamera::screen);
    b.readOnly("_fill", &PxCamera::_fill);
    b.readOnly("_flashBitmap", &PxCamera::_flashBitmap);
    b.readOnly("_useBlitMatrix", &PxCamera::_useBlitMatrix);
    b.readOnly("_scrollRect", &PxCamera::_scrollRect);
    b.readOnly("_scrollTarget", &PxCamera::_scrollTarget);
    b.readOnly("_fxFlashAlpha", &PxCamera::_fxFlashAlpha);
    b.readOnly("_fxFadeAlpha", &PxCamera::_fxFadeAlpha);
    b.readOnly("_fxShakeDuration", &PxCamera::_fxShakeDuration);

    b.method("setPosition", &PxCamera::setPosition, {0.0, 0.0});
    b.method("setSize", &PxCamera::setSize);
    b.method("setScale", &PxCamera::setScale);
    b.method("onResize", &PxCamera::onResize);
    b.method("checkResize", &PxCamera::checkResize);
    b.method("updateBlitMatrix", &PxCamera::updateBlitMatrix);
    b.method("updateScrollRect", &PxCamera::updateScrollRect);
    b.method("updateFlashOffset", &PxCamera::updateFlashOffset);
    b.method("updateFlashSpritePosition", &PxCamera::updateFlashSpritePosition);
    b.method("updateInternalSpritePositions", &PxCamera::updateInternalSpritePositions);
    b.method("calcMarginX", &PxCamera::calcMarginX);
    b.method("calcMarginY", &PxCamera::calcMarginY);
    b.method("calcOffsetX", &PxCamera::calcMarginX);
    b.method("calcOffsetY", &PxCamera::calcMarginY);
    b.method("getViewMarginRect", &PxCamera::getViewMarginRect, {rt::Value()});
    b.method("getViewRect", &PxCamera::getViewRect, {rt::Value()});
    // Read by hand because containsPoint is overloaded. An argument that is not a point becomes
    // null, for which the answer is false; the size defaults to 0.
    b.rawMethod("containsPoint", [](PxCamera& c, rt::Args a) {
        rt::Ref<PxPoint> p(a.size() > 0 ? dynamic_cast<PxPoint*>(a[0].object()) : nullptr);
        return rt::Value(c.containsPoint(p, argOr(a, 1, 0.0), argOr(a, 2, 0.0)));
    });
    b.method("containsRect", &PxCamera::containsRect);
    b.method("transformRect", &PxCamera::transformRect);
    b.method("transformPoint", &PxCamera::transformPoint);
    b.method("transformVector", &PxCamera::transformVector);
    b.rawMethod("transformObject", [](PxCamera& c, rt::Args a) {
        auto* o = a.size() > 0 ? dynamic_cast<display::DisplayObject*>(a[0].object()) : nullptr;
        return rt::Value(static_cast<rt::Object*>(c.transformObject(o)));
    });
    b.rawMethod("follow", [](PxCamera& c, rt::Args a) {
        auto* t = a.size() > 0 ? dynamic_cast<PxObject*>(a[0].object()) : nullptr;
        std::optional<PxCameraFollowStyle> s;
        // The style stays unset when left out, and follow then chooses LOCKON.
        if (a.size() > 1 && !a[1].isNull()) s = rt::fromValue<PxCameraFollowStyle>(a[1]);
        c.follow(t, s, optNumber(a, 2));
        return rt::Value();
    });
    b.method("updateFollow", &PxCamera::updateFollow);
    b.method("snapToTarget", &PxCamera::snapToTarget);
    b.method("focusOn", &PxCamera::focusOn);
    b.method("updateScroll", &PxCamera::updateScroll);
    b.rawMethod("bindScrollPos", [](PxCamera& c, rt::Args a) {
        auto* p = a.size() > 0 ? dynamic_cast<PxPoint*>(a[0].object()) : nullptr;
        return rt::Value(static_cast<rt::Object*>(c.bindScrollPos(p)));
    });
    b.rawMethod("setScrollBounds", [](PxCamera& c, rt::Args a) {
        c.setScrollBounds(optNumber(a, 0), optNumber(a, 1), optNumber(a, 2), optNumber(a, 3));
        return rt::Value();
    });
    b.method("setScrollBoundsRect", &PxCamera::setScrollBoundsRect, {0.0, 0.0, 0.0, 0.0, false});
    b.method("flash", &PxCamera::flash, {rt::Value(int32_t(0xFFFFFFFFu)), 1.0, rt::Value(), false});
    b.method("fade", &PxCamera::fade, {rt::Value(int32_t(0xFF000000u)), 1.0, false, rt::Value(), false});
    // By name, a shake replaces a running one unless told otherwise, while flash and fade default
    // to not forcing.
    b.method("shake", &PxCamera::shake, {0.05, 0.5, rt::Value(), true, rt::Value()});
    b.method("stopFX", &PxCamera::stopFX);
    b.method("updateFlash", &PxCamera::updateFlash);
    b.method("updateFade", &PxCamera::updateFade);
    b.method("updateShake", &PxCamera::updateShake);
    b.method("completeFade", &PxCamera::completeFade);
    b.method("drawFX", &PxCamera::drawFX);
    b.rawMethod("fill", [](PxCamera& c, rt::Args a) {
        auto* g = a.size() > 3 ? dynamic_cast<display::Graphics*>(a[3].object()) : nullptr;
        c.fill(argOr(a, 0, int32_t(0)), argOr(a, 1, true), argOr(a, 2, 1.0), g);
        return rt::Value();
    });
    b.method("setFilters", &PxCamera::setFilters);
    b.rawMethod("copyFrom", [](PxCamera& c, rt::Args a) {
        auto* other = a.size() > 0 ? dynamic_cast<PxCamera*>(a[0].object()) : nullptr;
        return rt::Value(static_cast<rt::Object*>(c.copyFrom(other)));
    });
    b.method("clearDrawStack", &PxCamera::clearDrawStack);
    b.method("render", &PxCamera::render);
    // drawTriangles(graphic, vertices, indices, uvtData, ?colors, ?position, ?blend, repeat, smoothing,
    // ?transform, ?shader)
    b.rawMethod("drawTriangles", [](PxCamera& c, rt::Args a) {
        auto* graphic = a.size() > 0 ? dynamic_cast<PxGraphic*>(a[0].object()) : nullptr;
        // The sample value is used only for its type, which picks the element type of the list. A
        // missing or null argument gives an empty list.
        auto list = [&](size_t i, auto sample) {
            using List = std::vector<decltype(sample)>;
            return i < a.size() && !a[i].isNull() ? rt::fromValue<List>(a[i]) : List();
        };
        auto vertices = list(1, 0.0);
        auto indices = list(2, int32_t(0));
        auto uvt = list(3, 0.0);
        auto colors = list(4, int32_t(0));
        // Separates colours left out from an empty list; only the first is passed on as a null
        // pointer.
        bool hasColors = a.size() > 4 && !a[4].isNull();
        PxPoint::Ref position(a.size() > 5 ? dynamic_cast<PxPoint*>(a[5].object()) : nullptr);
        std::optional<gfx::BlendMode> blend;
        if (a.size() > 6 && !a[6].isNull()) blend = rt::fromValue<gfx::BlendMode>(a[6]);
        auto* transform = a.size() > 9 ? dynamic_cast<gfx::ColorTransform*>(a[9].object()) : nullptr;
        auto* shader = a.size() > 10 ? dynamic_cast<gfx::Shader*>(a[10].object()) : nullptr;
        c.drawTriangles(graphic, vertices, indices, uvt, hasColors ? &colors : nullptr, position, blend,
                        argOr(a, 7, false), argOr(a, 8, false), transform, shader);
        return rt::Value();
    });
    // Accessors and the draw stack's steps, by name as the class offers them.
    b.method("set_followLerp", &PxCamera::set_followLerp);
    b.method("set_color", &PxCamera::set_color);
    b.method("set_zoom", &PxCamera::set_zoom);
    auto blendArg = [](rt::Args a, size_t i) {
        if (i >= a.size() || a[i].isNull()) return std::optional<gfx::BlendMode>();
        // A blend mode may come as its name or as an enum value, and a missing or null one means
        // none.
        return a[i].isString() ? gfx::blendModeFromString(a[i].asString())
                               : rt::fromValue<std::optional<gfx::BlendMode>>(a[i]);
    };
    auto flag = [](rt::Args a, size_t i, bool absent) {
        return i < a.size() && !a[i].isNull() ? a[i].asBool() : absent;
    };
    auto objectArg = [](rt::Args a, size_t i) { return i < a.size() ? a[i].object() : nullptr; };
    b.rawMethod("startQuadBatch", [=](PxCamera& c, rt::Args a) {
        auto* graphic = dynamic_cast<PxGraphic*>(objectArg(a, 0));
        // A batch is tied to its graphic, so without one nothing is started and null is returned.
        if (!graphic) return rt::Value();
        return rt::Value(
            static_cast<rt::Object*>(c.startQuadBatch(graphic, flag(a, 1, false), flag(a, 2, false), blendArg(a, 3),
                                                      flag(a, 4, false), dynamic_cast<gfx::Shader*>(objectArg(a, 5)))));
    });
    // Both names read their arguments identically and differ only in whether a matching batch may
    // be joined. fresh is captured by value, so each registered function keeps its own.
    for (bool fresh : {false, true}) {
        b.rawMethod(fresh ? "getNewDrawTrianglesItem" : "startTrianglesBatch", [=](PxCamera& c, rt::Args a) {
            auto* graphic = dynamic_cast<PxGraphic*>(objectArg(a, 0));
            if (!graphic) return rt::Value();
            // Left unset when omitted, which makes startTrianglesBatch start a new item as well.
            std::optional<bool> offsets;
            if (a.size() > 4 && !a[4].isNull()) offsets = a[4].asBool();
            auto* shader = dynamic_cast<gfx::Shader*>(objectArg(a, 5));
            PxDrawTrianglesItem* item = fresh ? c.getNewDrawTrianglesItem(graphic, flag(a, 1, false), flag(a, 2, false),
                                                                          blendArg(a, 3), offsets, shader)
                                              : c.startTrianglesBatch(graphic, flag(a, 1, false), flag(a, 2, false),
                                                                      blendArg(a, 3), offsets, shader);
            return rt::Value(static_cast<rt::Object*>(item));
        });
    }
    b.rawMethod("drawPixels", [=](PxCamera& c, rt::Args a) {
        auto* matrix = dynamic_cast<gfx::Matrix*>(objectArg(a, 2));
        // drawPixels takes the matrix by reference, so a missing one has to be turned away here;
        // the other object arguments may be null.
        if (!matrix) return rt::Value();
        c.drawPixels(dynamic_cast<PxFrame*>(objectArg(a, 0)), dynamic_cast<gfx::BitmapData*>(objectArg(a, 1)), *matrix,
                     dynamic_cast<gfx::ColorTransform*>(objectArg(a, 3)), blendArg(a, 4), flag(a, 5, false),
                     dynamic_cast<gfx::Shader*>(objectArg(a, 6)));
        return rt::Value();
    });
    b.method("set_x", &PxCamera::set_x);
    b.method("set_y", &PxCamera::set_y);
    b.method("set_width", &PxCamera::set_width);
    b.method("set_height", &PxCamera::set_height);
    b.method("get_zoom", &PxCamera::get_zoom);
    b.method("get_cameraObject", &PxCamera::get_cameraObject);
    b.method("set_cameraObject", &PxCamera::set_cameraObject);
    b.method("set_alpha", &PxCamera::set_alpha);
    b.method("set_angle", &PxCamera::set_angle);
    b.method("set_antialiasing", &PxCamera::set_antialiasing);
}

}  // namespace px

RT_REGISTER_ENUM(px::PxCameraFollowStyle, "px.PxCameraFollowStyle",
                 {"LOCKON", "PLATFORMER", "TOPDOWN", "TOPDOWN_TIGHT", "SCREEN_BY_SCREEN", "NO_DEAD_ZONE"});
