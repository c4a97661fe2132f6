// PxSprite: life cycle; size, origin, colour and blending; graphics and frames; pixel access;
// drawing and bounds; script bindings.
#include "px/PxSprite.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "px/graphics/frames/PxImageFrame.h"
#include "px/graphics/frames/PxTileFrames.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Implements the drawable world object: it turns a loaded image into frames, shows one of them,
// and draws it to the cameras of its list. Graphics arrive through set_frames, which picks the
// first frame by way of set_frame and showFrame; _frame is what draw uses, either the collection's
// own frame or a private copy. The dirty flag links the setters to updateFramePixels, which
// repaints the pixel buffer with flips and tint. Tile mode draws frames directly and needs that
// buffer on request, while blitting depends on it. The end of the code registers the class for
// scripts.
bool PxSprite::defaultAntialiasing = false;

namespace {

constexpr double kPi = 3.141592653589793;

// Tile rendering unless the game chose blitting (also before any choice was made).
bool tileMode() {
    return !PxG::renderBlit;
}

// Maps values below 0 to 0 and above 1 to 1. NaN fails both comparisons and passes through
// unchanged.
double clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

PxCameraBase* spriteCameraOr(PxCameraBase* camera) {
    return camera ? camera : PxG::camera.get();
}

// Returns the point to its pool and clears the reference, so a second call on the same field finds
// null and does nothing.
void putPoint(rt::MemberRef<PxPoint>& p) {
    if (p) p->put();
    p = nullptr;
}

// The frame of a collection at an index, or null outside it.
rt::Ref<PxFrame> frameAt(const PxFramesCollection* frames, int32_t index) {
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge number. Callers rely on the null result: showFrame answers it with the collection's
    // first frame.
    if (!frames || index < 0 || size_t(index) >= frames->frames.size()) return nullptr;
    return frames->frames[size_t(index)];
}

// The turned copies of a brush, one per cell of a grid (cells left to right, rows top down), each
// turned about the brush's centre placed on the cell's centre.
rt::Ref<gfx::BitmapData> generateRotations(gfx::BitmapData& brush, int32_t rotations, bool antiAliasing,
                                           bool autoBuffer) {
    // The cell is square on the longer side so that a turned brush has the same room at each
    // angle. With autoBuffer it is 1.5 times as large, which covers the diagonal of a square
    // (about 1.414 times its side): a 20 by 10 brush gets cells of 30. loadRotatedGraphic repeats
    // this sum when it cuts the sheet, so the two must change together.
    int32_t side = std::max(brush.get_width(), brush.get_height());
    if (autoBuffer) side = rt::toInt(side * 1.5);
    // The grid is nearly square: 16 turns give 4 rows of 4. For 10 turns the root 3.16 truncates
    // to 3 rows, and 10 / 3 rounds up to 4 columns, so the grid has 12 cells. The last two are
    // filled as well, with turns of 360 and 396 degrees. The caller keeps rotations at 1 or more,
    // otherwise rows would be 0.
    int32_t rows = rt::toInt(std::sqrt(double(rotations)));
    int32_t columns = rt::ceilToInt(double(rotations) / rows);
    auto sheet = rt::make<gfx::BitmapData>(columns * side, rows * side, true, 0);
    int32_t centerX = brush.get_width() / 2;
    int32_t centerY = brush.get_height() / 2;
    int32_t cellCenter = side / 2;
    gfx::Matrix m;
    int32_t k = 0;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < columns; ++col, ++k) {
            // The order matters: the brush's centre goes to the origin first, so the turn happens
            // about that centre, and only then is the result moved to the middle of its cell.
            // Rotating after the last move would swing the copy out of its cell.
            m.identity();
            m.translate(-centerX, -centerY);
            m.rotate(k * (360.0 / rotations) * kPi / 180);
            m.translate(col * side + cellCenter, row * side + cellCenter);
            sheet->draw(brush, &m, nullptr, gfx::BlendMode::NORMAL, nullptr, antiAliasing);
        }
    }
    return sheet;
}

}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------

void PxSprite::embedHelpers() {
    // Marks the helper members as living inside this sprite. Both constructors do this first,
    // before initSpriteVars binds the references to these members.
    for (rt::Object* helper : std::initializer_list<rt::Object*>{
             &_inAnimation, &_inOrigin, &_inOffset, &_inScale, &_inHalfSize, &_inScaledOrigin, &_inMatrix,
             &_inColorTransform, &_inFlashPoint, &_inFlashPointZero, &_inFlashRect, &_inFlashRect2})
        helper->embedIn(*this);
}

// The size starts at 0 by 0 and is taken from the frame once a graphic loads. With a null graphic
// the sprite stays frameless until something sets frames or the first draw puts in the default
// image.
PxSprite::PxSprite(double x0, double y0, const rt::Value& simpleGraphic) : PxObject(x0, y0, 0, 0) {
    embedHelpers();
    // The object's set-up ran inside its constructor; the sprite's own helpers follow here.
    initSpriteVars();
    set_useFramePixels(PxG::renderBlit);
    if (!simpleGraphic.isNull()) loadGraphic(simpleGraphic);
}

// The variant for classes that do without the sprite's helpers: initSpriteVars does not run, so
// origin, offset, scale, animation and the rest are not bound here. The flag is stored directly
// because the setter would go on to show a frame.
PxSprite::PxSprite(double x0, double y0, NoSpriteVars) : PxObject(x0, y0, 0, 0) {
    embedHelpers();
    useFramePixels = PxG::renderBlit;
}

PxSprite::~PxSprite() = default;

void PxSprite::initVars() {
    PxObject::initVars();
    initSpriteVars();
}

// Binds each helper reference to its embedded member and gives it a starting value. It can run
// more than once, since initVars is also callable from scripts, so every value is written again
// instead of being assumed fresh.
void PxSprite::initSpriteVars() {
    // The embedded controller serves only the first run. A later run gets a newly made one, since
    // the embedded controller may already carry state, whereas the plain points and rectangles are
    // simply reset in place.
    if (!_inAnimationUsed) {
        _inAnimationUsed = true;
        animation.bindEmbedded(&_inAnimation);
    } else {
        set_animation(rt::make<PxAnimationController>(this));
    }
    _inFlashPoint.setTo(0, 0);
    _flashPoint.bindEmbedded(&_inFlashPoint);
    _inFlashRect.setTo(0, 0, 0, 0);
    _flashRect.bindEmbedded(&_inFlashRect);
    // The frame rectangle was just zeroed and the half size follows below, so the next
    // resetFrameSize must fill them even if the frame size has not changed.
    _sizeHelpersSet = false;
    _inFlashRect2.setTo(0, 0, 0, 0);
    _flashRect2.bindEmbedded(&_inFlashRect2);
    _inFlashPointZero.setTo(0, 0);
    _flashPointZero.bindEmbedded(&_inFlashPointZero);
    offset.bindEmbedded(&_inOffset);
    offset->set(0, 0);
    origin.bindEmbedded(&_inOrigin);
    origin->set(0, 0);
    scale.bindEmbedded(&_inScale);
    scale->set(1, 1);
    _halfSize.bindEmbedded(&_inHalfSize);
    _halfSize->set(0, 0);
    _inMatrix.identity();
    _matrix.bindEmbedded(&_inMatrix);
    _inColorTransform = gfx::ColorTransform();
    colorTransform.bindEmbedded(&_inColorTransform);
    _scaledOrigin.bindEmbedded(&_inScaledOrigin);
    _scaledOrigin->set(0, 0);
}

// Releases in an order the setters can bear. The controller goes first, so the frames setter
// further down no longer reaches it, and the helper references are cleared before the setters run,
// which is why those setters test them for null.
void PxSprite::destroy() {
    PxObject::destroy();
    if (animation) animation->destroy();
    set_animation(nullptr);
    putPoint(offset);
    putPoint(origin);
    putPoint(scale);
    putPoint(_halfSize);
    putPoint(_scaledOrigin);
    if (framePixels) framePixels->dispose();
    framePixels = nullptr;
    _flashPoint = nullptr;
    _flashRect = nullptr;
    _flashRect2 = nullptr;
    _flashPointZero = nullptr;
    _matrix = nullptr;
    colorTransform = nullptr;
    set_blend(std::nullopt);
    set_frames(nullptr);
    set_graphic(nullptr);
    // Only a private copy may be destroyed here. Without a clip rectangle or frame buffer, _frame
    // is the collection's own frame, which other sprites may be showing.
    if (_frame && _frameIsCopy) _frame->destroy();
    _frame = nullptr;
    _frameIsCopy = false;
    if (_frameGraphic) _frameGraphic->destroy();
    _frameGraphic = nullptr;
    shader = nullptr;
}

void PxSprite::update(double elapsed) {
    PxObject::update(elapsed);
    updateAnimation(elapsed);
}

void PxSprite::updateAnimation(double elapsed) {
    if (animation) animation->update(elapsed);
}

PxFramesCollection* PxSprite::animatedFrames() const {
    return frames.get();
}
PxFrame* PxSprite::animatedFrame() const {
    return frame.get();
}
void PxSprite::showAnimatedFrame(const rt::Ref<PxFrame>& value) {
    set_frame(value);
}

// ---- size, origin, colour and blending ------------------------------------------------------------

void PxSprite::updateHitbox() {
    if (destroyed()) return;
    set_width(std::abs(scale->x) * frameWidth);
    set_height(std::abs(scale->y) * frameHeight);
    offset->set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
    centerOrigin();
}

// Changes the scale only; the hit box stays until updateHitbox is called. A side of 0 or less
// means keep the proportions: for a 100 by 50 frame, (200, 0) first gives the scale (2, 0), then y
// is copied from x and the result is (2, 2). If both sides are 0 or less, nothing changes.
void PxSprite::setGraphicSize(double w, double h) {
    if ((w <= 0 && h <= 0) || destroyed()) return;
    double sx = w / frameWidth;
    double sy = h / frameHeight;
    scale->set(sx, sy);
    if (w <= 0) {
        scale->set_x(sy);
    } else if (h <= 0) {
        scale->set_y(sx);
    }
}

// Keeps the hit box's size and centres it within the unscaled frame: a 60 wide box on a 100 wide
// frame gets an offset of 20. Drawing subtracts the offset, so adjustPosition adds the same 20 to
// x and the picture stays where it was on screen.
void PxSprite::centerOffsets(bool adjustPosition) {
    if (destroyed()) return;
    offset->set_x((frameWidth - get_width()) * 0.5);
    offset->set_y((frameHeight - get_height()) * 0.5);
    if (adjustPosition) {
        set_x(x + offset->x);
        set_y(y + offset->y);
    }
}

// The origin is in unscaled frame pixels; the drawing code applies scale and angle about it.
void PxSprite::centerOrigin() {
    if (destroyed()) return;
    origin->set(frameWidth * 0.5, frameHeight * 0.5);
}

// The comparison uses the value before clamping. Setting 2 on a sprite whose alpha is 1 therefore
// still refreshes the colour transform and marks the sprite dirty, while setting the present value
// does neither.
double PxSprite::set_alpha(double value) {
    if (value == alpha) return value;
    alpha = clamp01(value);
    updateColorTransform();
    return alpha;
}

int32_t PxSprite::set_color(int32_t value) {
    if (value == color) return value;
    color = value;
    updateColorTransform();
    return color;
}

// Derives the multipliers from color and alpha. Color 0xff8000 gives red 1, green 128 / 255 (about
// 0.502) and blue 0. With white and full alpha all four return to 1 and the transform is flagged
// as not needed.
void PxSprite::updateColorTransform() {
    if (!colorTransform) return;
    useColorTransform = alpha != 1 || color != 0xffffff;
    auto& ct = *colorTransform;
    if (useColorTransform) {
        ct.redMultiplier = ((color >> 16) & 0xff) / 255.0;
        ct.greenMultiplier = ((color >> 8) & 0xff) / 255.0;
        ct.blueMultiplier = (color & 0xff) / 255.0;
        ct.alphaMultiplier = alpha;
    } else {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = ct.alphaMultiplier = 1;
    }
    // updateFramePixels paints the tint into the buffer, so a change of colour or alpha calls for
    // a repaint.
    dirty = true;
}

void PxSprite::setColorTransform(double rm, double gm, double bm, double am, double ro, double go, double bo,
                                 double ao) {
    // Rounds a multiplier to a byte and clamps it: 0.5 gives 128, and 2 gives 255. The color field
    // can hold only such bytes, so it is an approximation of the multipliers passed in.
    auto channel = [](double m) { return std::clamp(rt::floorToInt(m * 255 + 0.5), 0, 255); };
    set_color((channel(rm) << 16) | (channel(gm) << 8) | channel(bm));
    set_alpha(am);
    // A sprite group has no transform of its own.
    if (!colorTransform) return;
    // The exact multipliers are stored after the two setters, because both rewrite them through
    // updateColorTransform. A red of 0.5 would otherwise stay at the rounded 128 / 255.
    auto& ct = *colorTransform;
    ct.redMultiplier = rm;
    ct.greenMultiplier = gm;
    ct.blueMultiplier = bm;
    ct.alphaMultiplier = am;
    ct.redOffset = ro;
    ct.greenOffset = go;
    ct.blueOffset = bo;
    ct.alphaOffset = ao;
    useColorTransform = alpha != 1 || color != 0xffffff || ro != 0 || go != 0 || bo != 0;
    dirty = true;
}

std::optional<gfx::BlendMode> PxSprite::set_blend(std::optional<gfx::BlendMode> value) {
    blend = value;
    return value;
}

// Rounds the caller's rectangle in place and keeps that same object. The clipping itself happens
// in showFrame, so the current frame is shown again; with null this drops the clipped copy and
// returns to the collection's frame. Without frames the rectangle waits for the next frame shown.
rt::Ref<PxRect> PxSprite::set_clipRect(rt::Ref<PxRect> rect) {
    if (rect) rect->round();
    clipRect = rect;
    if (frames) set_frame(frameAt(frames.get(), animation ? animation->frameIndex : 0));
    return rect;
}

// ---- graphics and frames ----------------------------------------------------------------------------

PxSprite* PxSprite::loadGraphic(const rt::Value& source, bool animated, int32_t fw, int32_t fh, bool unique,
                                const std::optional<std::string>& key) {
    // If the cache yields no graphic, the sprite keeps whatever it showed before.
    PxGraphic::Ref g = BitmapFrontEnd::instance().add(source, unique, key);
    if (!g) return this;
    if (fw == 0) {
        // A size of 0 is derived. For an animated 128 by 32 sheet the width becomes the smaller of
        // 32 and 128, and the height then follows the width, giving four 32 by 32 tiles. A tall 16
        // by 64 sheet gives 16 by 16. Without animation both default to the whole graphic. A size
        // that is too large only produces a warning and loading goes on.
        fw = std::min(animated ? g->height : g->width, g->width);
    } else if (fw > g->width) {
        PxG::warn("frameWidth:" + rt::formatInt(fw) + " is larger than the graphic's width:" + rt::formatInt(g->width));
    }
    if (fh == 0) {
        fh = std::min(animated ? fw : g->height, g->height);
    } else if (fh > g->height) {
        PxG::warn("frameHeight:" + rt::formatInt(fh) +
                  " is larger than the graphic's height:" + rt::formatInt(g->height));
    }
    // Only an animated load cuts the graphic into tiles. Otherwise the frame is the whole image,
    // and the frame size arguments have no effect on it.
    if (animated) {
        set_frames(PxTileFrames::fromGraphic(g.get(), PxPoint::get(fw, fh)));
    } else {
        set_frames(g->get_imageFrame());
    }
    return this;
}

// The colour carries alpha in its top byte, and the cast keeps the bits of a negative int such as
// 0xFFFFFFFF. If no graphic is created, the sprite stays as it is.
PxSprite* PxSprite::makeGraphic(int32_t w, int32_t h, int32_t c, bool unique, const std::optional<std::string>& key) {
    PxGraphic::Ref g = BitmapFrontEnd::instance().create(w, h, uint32_t(c), unique, key);
    if (g) set_frames(g->get_imageFrame());
    return this;
}

PxSprite* PxSprite::loadRotatedGraphic(const rt::Value& source, int32_t rotations, int32_t sourceFrame,
                                       bool antiAliasing, bool autoBuffer, const std::optional<std::string>& key) {
    // A sheet needs at least one turn; fewer would divide by zero below.
    rotations = std::max(rotations, 1);
    auto& cache = BitmapFrontEnd::instance();
    PxGraphic::Ref source0 = cache.add(source, false, key);
    if (!source0 || !source0->bitmap) return this;
    rt::Ref<gfx::BitmapData> brush = source0->bitmap;
    std::string sheetKey = source0->key.value_or(std::string());
    // With a source frame the image is read as a horizontal strip of squares whose side is its
    // height. In a 96 by 32 image there are 3; frame 4 wraps to 4 % 3 = 1 and is copied from x =
    // 32. A negative source frame takes the whole image. The count is 0 for an empty image or one
    // narrower than its height, and the wrap is then skipped to avoid a division by zero.
    if (sourceFrame >= 0) {
        int32_t side = brush->get_height();
        int32_t count = side > 0 ? brush->get_width() / side : 0;
        if (count != 0 && sourceFrame >= count) sourceFrame %= count;
        sheetKey += ":" + rt::formatInt(sourceFrame);
        auto square = rt::make<gfx::BitmapData>(side, side, true, 0);
        _sizeHelpersSet = false;  // the rectangle serves as scratch here
        _flashRect->x = sourceFrame * side;
        _flashRect->y = 0;
        _flashRect->width = side;
        _flashRect->height = side;
        square->copyPixels(*brush, *_flashRect, *_flashPointZero);
        brush = square;
    }
    // The key names the frame, the number of turns and the buffering, since each of them changes
    // the sheet. Source "ship" with frame 1 and 16 turns unbuffered gives "ship:1:16:false". A
    // sheet found under that key is reused without turning the brush again.
    sheetKey += ":" + rt::formatInt(rotations) + ":" + (autoBuffer ? "true" : "false");
    PxGraphic::Ref sheet = cache.get(sheetKey);
    if (!sheet) {
        sheet =
            PxGraphic::fromBitmapData(generateRotations(*brush, rotations, antiAliasing, autoBuffer), false, sheetKey);
    }
    int32_t cell = std::max(brush->get_width(), brush->get_height());
    if (autoBuffer) cell = rt::toInt(cell * 1.5);
    set_frames(PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(cell, cell)));
    // set_frames has just made the hit box as large as a cell. With buffering the cell is larger
    // than the picture, so the box returns to the brush's size: a 20 by 20 brush in cells of 30
    // gets a 20 by 20 box with offsets of 5.
    if (autoBuffer) {
        set_width(brush->get_width());
        set_height(brush->get_height());
        centerOffsets();
    }
    // Set after set_frames, which resets the value to 0 and removes the animations. 16 turns give
    // 22.5 degrees per cell. A value above 0 tells drawComplex not to turn the picture a second
    // time.
    bakedRotationAngle = 360.0 / rotations;
    if (animation) animation->createPrerotated();
    return this;
}

// Paints the frame into a graphic of its own, cached under the parent's key plus the frame's name,
// or its rectangle if it has no name, so the painting is done once per key. The painted image
// holds just this frame, hence the -1 for the source frame.
PxSprite* PxSprite::loadRotatedFrame(const rt::Ref<PxFrame>& source, int32_t rotations, bool antiAliasing,
                                     bool autoBuffer) {
    if (!source) return this;
    PxGraphic* parent = source->get_parent();
    std::string key = parent && parent->key ? *parent->key : std::string();
    key += ":" + (source->name ? *source->name : source->frame->toString());
    PxGraphic::Ref g = BitmapFrontEnd::instance().get(key);
    if (!g) g = PxGraphic::fromBitmapData(source->paint(), false, key);
    return loadRotatedGraphic(rt::Value(g), rotations, -1, antiAliasing, autoBuffer);
}

// Takes over frames, baked rotation, smoothing, animations and clip rectangle, but not position,
// scale, colour or angle. The baked angle and the animations must follow set_frames, which clears
// both.
PxSprite* PxSprite::loadGraphicFromSprite(PxSprite* other) {
    if (!other) return this;
    set_frames(other->frames);
    bakedRotationAngle = other->bakedRotationAngle;
    // For a pre-rotated sheet the hit box can be smaller than a cell, so it is taken from the
    // other sprite. In other cases the frame size that set_frames has just applied stands.
    if (bakedRotationAngle > 0) {
        set_width(other->get_width());
        set_height(other->get_height());
        centerOffsets();
    }
    set_antialiasing(other->antialiasing);
    if (animation && other->animation) animation->copyFrom(other->animation.get());
    graphicLoaded();
    set_clipRect(other->clipRect);
    return this;
}

// The copy starts with constructor defaults and receives only what loadGraphicFromSprite carries
// over, so it lies at (0, 0) with scale 1, white and unturned.
rt::Ref<PxSprite> PxSprite::clone() {
    auto copy = rt::make<PxSprite>();
    copy->loadGraphicFromSprite(this);
    return copy;
}

rt::Ref<PxGraphic> PxSprite::set_graphic(rt::Ref<PxGraphic> value) {
    // Setting the same graphic again leaves its use count alone. In a real change the new graphic
    // is counted before the old one is released.
    if (graphic == value) return value;
    if (value) value->incrementUseCount();
    // Held until the field changes, so a graphic destroyed by the release is not read afterwards.
    rt::Ref<PxGraphic> old = graphic;
    if (old) old->decrementUseCount();
    graphic = value;
    return value;
}

// Switches the sprite to another collection. The animations go first, as they refer to the old
// frames. The frames field must be set before set_frame, because showFrame falls back on it. The
// hit box, origin, baked angle and frame index all return to the new collection's defaults, so
// callers that want other values set them afterwards.
rt::Ref<PxFramesCollection> PxSprite::set_frames(rt::Ref<PxFramesCollection> value) {
    if (animation) animation->destroyAnimations();
    if (value) {
        set_graphic(rt::Ref<PxGraphic>(value->get_parent()));
        frames = value;
        set_frame(frameAt(value.get(), 0));
        resetHelpers();
        bakedRotationAngle = 0;
        if (animation) animation->set_frameIndex(0);
        graphicLoaded();
    } else {
        // Cleared before set_frame(nullptr); otherwise showFrame would answer the null with the
        // first frame of the collection that is being dropped.
        frames = nullptr;
        set_frame(nullptr);
        set_graphic(nullptr);
    }
    return value;
}

// Without keepAnimations, or without a controller, this is just set_frames. Otherwise the frame
// index and the state of the current animation are read first, because set_frames resets the index
// to 0 and clears the animations.
PxSprite* PxSprite::setFrames(rt::Ref<PxFramesCollection> value, bool keepAnimations) {
    if (!keepAnimations || !animation) {
        set_frames(value);
        return this;
    }
    int32_t index = animation->frameIndex;
    bool reversed = false;
    int32_t curFrame = 0;
    std::optional<std::string> name;
    if (PxAnimation* cur = animation->get_curAnim()) {
        reversed = cur->reversed;
        curFrame = cur->curFrame;
        name = cur->name;
    }
    // Detached, the table survives the frames setter, which removes every animation it finds.
    std::unique_ptr<PxAnimationController::AnimationMap> table = std::move(animation->_animations);
    set_frames(value);
    // If the new collection is too short for the old index, frameAt gives null and showFrame takes
    // the first frame instead.
    set_frame(frameAt(value.get(), index));
    if (animation) {
        // The table has to be back in place before play can find the animation by name. It resumes
        // at the remembered frame and in the same direction.
        animation->_animations = std::move(table);
        if (name) animation->play(name, false, reversed, curFrame);
    }
    return this;
}

// Returns the frame now shown, which for a null argument is the collection's first frame, or null
// when there is nothing to show.
rt::Ref<PxFrame> PxSprite::set_frame(rt::Ref<PxFrame> value) {
    return showFrame(value) ? frame : nullptr;
}

// The central step of every frame change. It settles frame, then _frame, and returns false before
// touching _frame when there is neither a value nor a collection to fall back on.
bool PxSprite::showFrame(const rt::Ref<PxFrame>& value) {
    frame = value;
    if (value) {
        resetFrameSize();
    } else if (frames && !frames->frames.empty()) {
        frame = frames->frames.front();
    } else {
        return false;
    }
    dirty = true;
    // The buffer graphic shows the previous frame, so it is dropped here. While it existed
    // updateFramePixels would refuse to paint; now the next call builds a new one.
    if (tileMode() && _frameGraphic) {
        _frameGraphic->destroy();
        _frameGraphic = nullptr;
    }
    if (clipRect) {
        // The clipped result goes into the sprite's own copy if it has one, so the shared frame in
        // the collection stays whole and an existing copy can be reused.
        _frame = frame->clipTo(clipRect, ownFrameCopy());
        _frameIsCopy = true;
    } else {
        // Nothing changes an unclipped frame, so the sprite draws the collection's own frame:
        // an animation step is then a pointer write instead of a copy.
        _frame = frame;
        _frameIsCopy = false;
    }
    return true;
}

// Yields _frame as a target for writing only if it belongs to this sprite. Null makes clipTo or
// copyTo work without a target, so the collection's frame is not overwritten.
rt::Ref<PxFrame> PxSprite::ownFrameCopy() const {
    return _frameIsCopy ? _frame : nullptr;
}

// Showing the current frame again marks the sprite dirty, drops the buffer graphic and applies the
// clip rectangle anew.
void PxSprite::resetFrame() {
    set_frame(frame);
}

// Brings size, hit box, origin and the whole-graphic rectangle in line with the current frame. A
// hit box or origin set by hand is lost, which is why loadRotatedGraphic sets its own size after
// set_frames.
void PxSprite::resetHelpers() {
    resetFrameSize();
    resetSizeFromFrame();
    if (_flashRect2) {
        _flashRect2->x = 0;
        _flashRect2->y = 0;
        if (graphic) {
            _flashRect2->width = graphic->width;
            _flashRect2->height = graphic->height;
        }
    }
    if (origin) origin->set(frameWidth * 0.5, frameHeight * 0.5);
    // Blitting copies from the pixel buffer, so it is painted at once. The flag is set first
    // because updateFramePixels returns early when nothing is dirty.
    if (!tileMode()) {
        dirty = true;
        updateFramePixels();
    }
}

void PxSprite::resetSize() {
    if (_flashRect) {
        _flashRect->x = _flashRect->y = 0;
        _flashRect->width = frameWidth;
        _flashRect->height = frameHeight;
    }
}

void PxSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

// Takes the size from the frame's source size, truncated to whole pixels. Without a frame or
// source size the old numbers stay, and the helpers are still filled if they were not.
void PxSprite::resetFrameSize() {
    int32_t w = frameWidth, h = frameHeight;
    if (frame && frame->sourceSize) {
        w = rt::toInt(frame->sourceSize->x);
        h = rt::toInt(frame->sourceSize->y);
    }
    // Frames of one sheet share a size: the sprite's own size helpers already hold it, and an
    // animation step need not write their cache lines again.
    bool unchanged = _sizeHelpersSet && w == frameWidth && h == frameHeight;
    frameWidth = w;
    frameHeight = h;
    // Code that changes _flashRect or _halfSize has to clear _sizeHelpersSet, as initSpriteVars,
    // loadRotatedGraphic and the script writes do. Otherwise this return would leave the altered
    // values in place for frames of the same size.
    if (unchanged) return;
    if (_halfSize) _halfSize->set(0.5 * frameWidth, 0.5 * frameHeight);
    resetSize();
    _sizeHelpersSet = true;
}

void PxSprite::checkEmptyFrame() {
    if (_frame) return;
    loadGraphic(rt::Value(DEFAULT_GRAPHIC));
    // Without the image a frameless sprite would look it up again on every draw: a transparent
    // stand-in is cached under its key instead, so later draws find it at once.
    if (!_frame) makeGraphic(16, 16, 0, false, std::string(DEFAULT_GRAPHIC));
}

int32_t PxSprite::get_numFrames() const {
    return frames ? int32_t(frames->frames.size()) : 0;
}

// ---- pixel access -----------------------------------------------------------------------------------

void PxSprite::calcFrame(bool usePixels) {
    checkEmptyFrame();
    if (tileMode() && !usePixels) return;
    updateFramePixels();
}

// Brings framePixels up to date for reading. Tile mode requests the paint on every call, whatever
// force says, because ordinary tile drawing does not maintain the buffer; when blitting, a clean
// buffer is kept unless forced.
void PxSprite::drawFrame(bool force) {
    if (tileMode()) {
        dirty = true;
        calcFrame(true);
    } else if (force || dirty) {
        dirty = true;
        calcFrame();
    }
}

rt::Ref<gfx::BitmapData> PxSprite::updateFramePixels() {
    if (!_frame || !dirty) return framePixels;
    // The buffer already stands in for the frame: painting would clear what _frame draws from.
    if (tileMode() && _frameGraphic) {
        dirty = false;
        return framePixels;
    }
    bool fx = checkFlipX();
    bool fy = checkFlipY();
    // A regular, unflipped frame can be painted straight. Other frames take the path that also
    // undoes sheet rotation and applies the flips; its angle is 0 because the sprite's own angle
    // is not part of the buffer.
    if (!fx && !fy && _frame->type == PxFrame::REGULAR) {
        framePixels = _frame->paint(framePixels, _flashPointZero.get(), false, true);
    } else {
        framePixels = _frame->paintRotatedAndFlipped(framePixels, _flashPointZero.get(), 0, fx, fy, false, true);
    }
    if (useColorTransform && framePixels && colorTransform && _flashRect) {
        framePixels->colorTransform(*_flashRect, *colorTransform);
    }
    // In tile mode with frame pixels on, the painted buffer is wrapped in a graphic of its own,
    // and _frame becomes a private copy of that graphic's whole-image frame. Drawing then shows
    // the buffer, while the frame field still names the collection's frame.
    if (tileMode() && useFramePixels && framePixels) {
        if (_frameGraphic) _frameGraphic->destroy();
        _frameGraphic = PxGraphic::fromBitmapData(framePixels, false, std::nullopt, false);
        auto images = _frameGraphic->get_imageFrame();
        if (auto whole = frameAt(images.get(), 0)) {
            _frame = whole->copyTo(ownFrameCopy());
            _frameIsCopy = true;
        }
    }
    dirty = false;
    return framePixels;
}

// Blitting needs the buffer, so there the answer is true whatever was asked. In tile mode a change
// shows the frame again, which throws away the buffer graphic and restores the real frame; turning
// it on then paints a new buffer immediately.
bool PxSprite::set_useFramePixels(bool value) {
    if (!tileMode()) return useFramePixels = true;
    if (value != useFramePixels) {
        useFramePixels = value;
        set_frame(frame);
        if (value) updateFramePixels();
    }
    return value;
}

// This is the graphic's full bitmap, not the current frame, and it is not a copy. Writing to it
// changes what other sprites on the same graphic show.
rt::Ref<gfx::BitmapData> PxSprite::get_pixels() {
    return graphic ? graphic->bitmap : nullptr;
}

// A bitmap the cache already knows keeps its existing graphic; a new one is added under a unique
// key. Either way the sprite then shows the whole image as a single frame.
rt::Ref<gfx::BitmapData> PxSprite::set_pixels(rt::Ref<gfx::BitmapData> pixels) {
    auto& cache = BitmapFrontEnd::instance();
    auto key = cache.findKeyForBitmap(pixels.get());
    if (key) {
        set_graphic(cache.get(key));
    } else {
        set_graphic(cache.add(rt::Value(pixels), false, cache.getUniqueKey()));
    }
    if (graphic) set_frames(graphic->get_imageFrame());
    return pixels;
}

// Paints the brush's current frame into this sprite's graphic, so other sprites sharing that
// graphic change too. The brush is brought up to date first, because its pixel buffer is the
// source. Either side lacking graphics raises an error.
void PxSprite::stamp(PxSprite* brush, int32_t sx, int32_t sy) {
    if (!brush) rt::throwError("Cannot stamp to or from a PxSprite with no graphics.");
    brush->drawFrame();
    if (!graphic || !brush->graphic || !graphic->bitmap || !brush->framePixels || !frame || destroyed() ||
        brush->destroyed()) {
        rt::throwError("Cannot stamp to or from a PxSprite with no graphics.");
    }
    gfx::BitmapData& source = *brush->framePixels;
    gfx::BitmapData& target = *graphic->bitmap;
    if (isSimpleRenderBlit()) {
        // The target is given relative to the current frame, and the frame's place on the sheet is
        // added: with the frame at x = 64, an sx of 5 writes from column 69.
        _flashPoint->setTo(sx + frame->frame->x, sy + frame->frame->y);
        _flashRect2->width = source.get_width();
        _flashRect2->height = source.get_height();
        target.copyPixels(source, *_flashRect2, *_flashPoint, nullptr, nullptr, true);
        // The rectangle served as the copy's source area. It is set back to the size of the whole
        // graphic, the value resetHelpers gives it.
        _flashRect2->width = target.get_width();
        _flashRect2->height = target.get_height();
    } else {
        // Scales and turns the brush about its own origin, then moves that origin to its place in
        // the frame. With scale 1 and angle 0 the two origin moves cancel, and the brush's corner
        // lands at (sx, sy) of the frame.
        _matrix->identity();
        _matrix->translate(-brush->origin->x, -brush->origin->y);
        _matrix->scale(brush->scale->x, brush->scale->y);
        if (brush->angle != 0) _matrix->rotate(brush->angle * kPi / 180);
        _matrix->translate(sx + frame->frame->x + brush->origin->x, sy + frame->frame->y + brush->origin->y);
        target.draw(source, _matrix.get(), nullptr, brush->blend.value_or(gfx::BlendMode::NORMAL), nullptr,
                    brush->antialiasing);
    }
    if (!tileMode()) {
        dirty = true;
        calcFrame();
    }
}

// Works on the whole sheet and matches all 32 bits, alpha included. Without fetchPositions the
// result is no value if nothing matched, and an empty list if something did. With it, the list
// holds sheet coordinates in pooled points that pass to the caller, and it may be empty.
std::optional<std::vector<rt::Ref<PxPoint>>> PxSprite::replaceColor(int32_t c, int32_t newColor, bool fetchPositions) {
    rt::Ref<gfx::BitmapData> bitmap = get_pixels();
    std::vector<rt::Ref<PxPoint>> positions;
    bool changed = false;
    if (bitmap) {
        for (int32_t py = 0; py < bitmap->get_height(); ++py) {
            for (int32_t px = 0; px < bitmap->get_width(); ++px) {
                if (bitmap->getPixel32(px, py) != uint32_t(c)) continue;
                bitmap->setPixel32(px, py, uint32_t(newColor));
                changed = true;
                if (fetchPositions) positions.push_back(PxPoint::get(px, py));
            }
        }
    }
    if (!fetchPositions && !changed) return std::nullopt;
    dirty = true;
    return positions;
}

namespace {
// A point given relative to the sprite's position, in frame pixels: offset and origin taken off,
// unscaled, then turned back by the angle about the origin.
void toFramePixels(const PxSprite& sprite, double rx, double ry, PxPoint& result) {
    // The reverse of what drawComplex does. With origin 8, scale 2, no offset and no angle, frame
    // pixel 12 is drawn at (12 - 8) * 2 + 8 = 16; here (16 - 8) / 2 + 8 gives 12 again. The scale
    // is undone before the turn because drawing scales first and turns afterwards.
    const PxPoint &offset = *sprite.offset, &origin = *sprite.origin, &scale = *sprite.scale;
    rx = (rx + offset.x - origin.x) / scale.x;
    ry = (ry + offset.y - origin.y) / scale.y;
    if (sprite.angle != 0) {
        double r = -sprite.angle * kPi / 180;
        double c = std::cos(r), s = std::sin(r);
        double tx = rx * c - ry * s;
        ry = rx * s + ry * c;
        rx = tx;
    }
    result.set(rx + origin.x, ry + origin.y);
}
}  // namespace

// result first receives the sprite's screen position and is then overwritten with the answer, so
// it must not be the same object as screenPoint, which is read in between. A null screenPoint
// counts as (0, 0). The point is given back only after its last read.
rt::Ref<PxPoint> PxSprite::transformScreenToPixels(const rt::Ref<PxPoint>& screenPoint, PxCameraBase* camera,
                                                   rt::Ref<PxPoint> result) {
    if (destroyed()) return result ? result : PxPoint::get();
    result = getScreenPosition(result, camera);
    double rx = screenPoint ? screenPoint->x - result->x : -result->x;
    double ry = screenPoint ? screenPoint->y - result->y : -result->y;
    toFramePixels(*this, rx, ry, *result);
    if (screenPoint) screenPoint->putWeak();
    return result;
}

// Subtracts the camera's scroll to get a screen position: world x 500 with scroll 400 is screen x
// 100. The coordinates are copied out before the weak point is returned, and the new weak point is
// given back by transformScreenToPixels.
rt::Ref<PxPoint> PxSprite::transformWorldToPixels(const rt::Ref<PxPoint>& worldPoint, PxCameraBase* camera,
                                                  rt::Ref<PxPoint> result) {
    camera = spriteCameraOr(camera);
    double wx = worldPoint ? worldPoint->x : 0, wy = worldPoint ? worldPoint->y : 0;
    if (camera) {
        wx -= camera->get_scrollX();
        wy -= camera->get_scrollY();
    }
    if (worldPoint) worldPoint->putWeak();
    return transformScreenToPixels(PxPoint::weak(wx, wy), camera, result);
}

// Measures from the sprite's world position and takes no camera, so neither scroll nor scroll
// factor plays a part.
rt::Ref<PxPoint> PxSprite::transformWorldToPixelsSimple(const rt::Ref<PxPoint>& worldPoint, rt::Ref<PxPoint> result) {
    if (destroyed()) return result ? result : PxPoint::get();
    result = getPosition(result);
    double rx = worldPoint ? worldPoint->x - result->x : -result->x;
    double ry = worldPoint ? worldPoint->y - result->y : -result->y;
    toFramePixels(*this, rx, ry, *result);
    if (worldPoint) worldPoint->putWeak();
    return result;
}

namespace {
// The colour at frame pixel coordinates p; the far edges (x = width, y = height) pass the bounds
// test but lie outside the frame and read 0.
std::optional<int32_t> pixelOf(PxSprite& s, const PxPoint& p) {
    // The test is written as a negated range so that NaN coordinates, which fail every comparison,
    // count as outside. For a 32 pixel wide frame, x = 32 gets past this line and reads as 0
    // further down.
    if (!(p.x >= 0 && p.x <= s.frameWidth && p.y >= 0 && p.y <= s.frameHeight)) return std::nullopt;
    rt::Ref<gfx::BitmapData> pixels = s.updateFramePixels();
    int32_t px = rt::toInt(p.x), py = rt::toInt(p.y);
    // No frame was ever shown: nothing to read.
    if (!pixels) return std::nullopt;
    if (px >= s.frameWidth || py >= s.frameHeight) return 0;
    return int32_t(pixels->getPixel32(px, py));
}
}  // namespace

// The object's scratch point carries the converted coordinates, so its earlier content is lost. No
// value means the point is outside the frame or there are no pixels to read.
std::optional<int32_t> PxSprite::getPixelAt(const rt::Ref<PxPoint>& worldPoint, PxCameraBase* camera) {
    if (!_point) return std::nullopt;
    transformWorldToPixels(worldPoint, camera, _point);
    return pixelOf(*this, *_point);
}

std::optional<int32_t> PxSprite::getPixelAtScreen(const rt::Ref<PxPoint>& screenPoint, PxCameraBase* camera) {
    if (!_point) return std::nullopt;
    transformScreenToPixels(screenPoint, camera, _point);
    return pixelOf(*this, *_point);
}

bool PxSprite::pixelsOverlapPoint(const rt::Ref<PxPoint>& worldPoint, int32_t mask, PxCameraBase* camera) {
    auto c = getPixelAt(worldPoint, camera);
    if (!c) return false;
    return ((uint32_t(*c) >> 24) & 0xff) * alpha >= mask;
}

// ---- drawing and bounds -----------------------------------------------------------------------------

bool PxSprite::isSimpleRender(PxCameraBase* camera) {
    if (tileMode()) return false;
    return isSimpleRenderBlit(camera);
}

// Tells whether a plain pixel copy gives the right picture: no scaling, no blend mode, whole-pixel
// placement, and no turn unless the sheet already has the angles baked in. Without a camera only
// the sprite's own pixel setting counts, and an unset one means no.
bool PxSprite::isSimpleRenderBlit(PxCameraBase* camera) {
    if (destroyed()) return false;
    bool pixelPerfect = camera ? isPixelPerfectRender(camera) : pixelPerfectRender.value_or(false);
    return (angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1 && !blend && pixelPerfect;
}

bool PxSprite::isOnScreen(PxCameraBase* camera) {
    camera = spriteCameraOr(camera);
    if (!camera || destroyed()) return false;
    ScreenBox b = screenBox(camera);
    return camera->containsPoint(b.x, b.y, b.w, b.h);
}

// Computes the box the drawn picture covers on the camera, using plain numbers so that a
// visibility test per camera needs no pooled objects. It must place the picture as drawComplex
// does, or sprites would be skipped while partly visible.
PxSprite::ScreenBox PxSprite::screenBox(PxCameraBase* camera) {
    double scrollX = camera ? camera->get_scrollX() : 0, scrollY = camera ? camera->get_scrollY() : 0;
    ScreenBox b{x, y, 0, 0};
    if (pixelPerfectPosition) {
        b.x = rt::floorToInt(b.x);
        b.y = rt::floorToInt(b.y);
    }
    double ox = origin->x, oy = origin->y, scx = scale->x, scy = scale->y;
    double sx = ox * scx, sy = oy * scy;
    // A script may clear the scroll factor: the sprite then scrolls with nothing, as
    // getScreenPosition has it.
    const PxPoint* sf = scrollFactor.get();
    double sfx = sf ? sf->x : 0, sfy = sf ? sf->y : 0;
    // The scaled picture shrinks or grows about the origin: a 100 wide frame with origin 50 and
    // scale 0.5 starts 50 - 25 = 25 further right and is 50 wide. The scroll is cut to whole
    // pixels before it is taken off.
    b.x += -rt::truncDouble(scrollX * sfx) - offset->x + ox - sx;
    b.y += -rt::truncDouble(scrollY * sfy) - offset->y + oy - sy;
    if (isPixelPerfectRender(camera)) {
        b.x = rt::floorToInt(b.x);
        b.y = rt::floorToInt(b.y);
    }
    b.w = frameWidth * std::abs(scx);
    b.h = frameHeight * std::abs(scy);

    // Turned about the scaled origin as PxRect.getRotatedBounds does, with the turn's
    // sine and cosine kept from the last call (most sprites keep their angle). An angle of 0 turns
    // by 0 degrees: nothing to read.
    if (angle == 0) return b;
    // Written as a negated equality so that NaN counts as changed. Angles are brought into 0 to
    // 360: 450 becomes 90 and -90 becomes 270. A full turn such as 360 becomes 0, and the box is
    // then returned unturned below.
    if (!(angle == _boundsAngle)) {
        double degrees = std::fmod(angle, 360);
        if (degrees < 0) degrees += 360;
        double radians = (3.141592653589793 / 180) * degrees;
        _boundsDegrees = degrees;
        _boundsCos = std::cos(radians);
        _boundsSin = std::sin(radians);
        _boundsAngle = angle;
    }
    double degrees = _boundsDegrees;
    if (degrees == 0) return b;
    PxRect::turnBox(degrees, _boundsCos, _boundsSin, sx, sy, b.x, b.y, b.w, b.h);
    return b;
}

// The box itself comes from screenBox, which works out the scaled origin on its own; the
// _scaledOrigin field is refreshed here for those who read it. A missing result is taken from the
// pool.
rt::Ref<PxRect> PxSprite::getScreenBounds(rt::Ref<PxRect> result, PxCameraBase* camera) {
    if (!result) result = PxRect::get();
    if (destroyed()) return result;
    camera = spriteCameraOr(camera);
    if (_scaledOrigin) _scaledOrigin->set(origin->x * scale->x, origin->y * scale->y);
    ScreenBox b = screenBox(camera);
    result->set(b.x, b.y, b.w, b.h);
    return result;
}

// Encloses the turned hit box in world coordinates, so it uses width and height and not the drawn
// frame. The same rectangle is both source and target of the turn.
rt::Ref<PxRect> PxSprite::getRotatedBounds(rt::Ref<PxRect> result) {
    if (!result) result = PxRect::get();
    if (destroyed()) return result;
    result->set(x, y, get_width(), get_height());
    return result->getRotatedBounds(angle, origin, result);
}

// The middle of the unscaled frame laid at the sprite's position, not of the hit box; offset and
// scale do not enter. At x = 10 a 32 wide frame gives 26.
rt::Ref<PxPoint> PxSprite::getGraphicMidpoint(rt::Ref<PxPoint> result) {
    if (!result) result = PxPoint::get();
    result->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
    return result;
}

// The new angle is stored before the controller is updated, so it can react to it at once; the
// elapsed time of 0 keeps the animation from advancing.
double PxSprite::set_angle(double value) {
    // NaN never equals itself, so it counts as a change.
    bool changed = !(value == angle);
    double stored = PxObject::set_angle(value);
    if (changed) {
        _angleChanged = true;
        if (animation) animation->update(0);
    }
    return stored;
}

// The sine and cosine are worked out when drawing first needs them, so several angle changes
// between draws cost one calculation. Code that writes angle without set_angle has to set
// _angleChanged too, or drawComplex turns by the old angle.
void PxSprite::updateTrig() {
    if (!_angleChanged) return;
    double r = angle * (3.141592653589793 / 180);
    _sinAngle = std::sin(r);
    _cosAngle = std::cos(r);
    _angleChanged = false;
}

namespace {
// The playing animation's flip on one axis; none without one.
bool animationFlips(const PxAnimationController* controller, bool PxAnimation::*flip) {
    const PxAnimation* playing = controller ? controller->get_curAnim() : nullptr;
    return playing && playing->*flip;
}
}  // namespace

// Sprite, frame and animation flips are combined by exclusive or: two of them cancel out, while
// one or all three flip the picture. A flipped sprite showing a flipped frame is thus drawn
// straight unless the animation flips as well.
bool PxSprite::checkFlipX() const {
    return (flipX != (_frame && _frame->flipX)) != animationFlips(animation.get(), &PxAnimation::flipX);
}

bool PxSprite::checkFlipY() const {
    return (flipY != (_frame && _frame->flipY)) != animationFlips(animation.get(), &PxAnimation::flipY);
}

void PxSprite::set_animation(rt::Ref<PxAnimationController> controller) {
    animation = std::move(controller);
}

bool PxSprite::set_flipX(bool value) {
    if (tileMode()) _facingHorizontalMult = value ? -1 : 1;
    // Flips are painted into the pixel buffer, so a change makes it stale.
    if (value != flipX) dirty = true;
    return flipX = value;
}

bool PxSprite::set_flipY(bool value) {
    if (tileMode()) _facingVerticalMult = value ? -1 : 1;
    if (value != flipY) dirty = true;
    return flipY = value;
}

// A direction without an entry from setFacingFlip keeps the present flips; only the facing value
// changes.
int32_t PxSprite::set_facing(int32_t direction) {
    auto it = _facingFlip.find(direction);
    if (it != _facingFlip.end()) {
        FacingFlip f = it->second;
        set_flipX(f.x);
        set_flipY(f.y);
    }
    return facing = direction;
}

// Replaces any earlier entry for the direction. The flips are applied the next time set_facing is
// called with it, not right away.
void PxSprite::setFacingFlip(int32_t direction, bool fx, bool fy) {
    _facingFlip[direction] = FacingFlip{fx, fy};
}

void PxSprite::draw() {
    if (destroyed()) return;
    checkEmptyFrame();
    if (alpha == 0 || !_frame || _frame->type == PxFrame::EMPTY) return;
    // One repaint before the loop serves all cameras, as the buffer does not depend on the camera.
    if (dirty) calcFrame(useFramePixels);
    rt::Ref<PxCameraList> list = get_cameras();
    // Read again on every step: a replaced step may change the list or destroy the sprite.
    for (int32_t i = 0; list && i < list->length(); ++i) {
        PxCameraBase* camera = PxCameraBase::fromObject(list->items[size_t(i)].object());
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        if (isSimpleRender(camera)) {
            drawSimple(camera);
        } else {
            drawComplex(camera);
        }
        if (destroyed()) return;
    }
}

// Copies the buffer unscaled and unturned. The origin plays no part, because it matters only for
// scaling and turning. The scratch point holds the position less the offset, floored for cameras
// that draw on whole pixels.
void PxSprite::drawSimple(PxCameraBase* camera) {
    if (destroyed() || !_frame) return;
    getScreenPosition(_point, camera)->subtractPoint(offset);
    if (isPixelPerfectRender(camera)) _point->floor();
    _flashPoint->setTo(_point->x, _point->y);
    camera->copyPixels(_frame.get(), framePixels.get(), _flashRect.get(), *_flashPoint, colorTransform.get(), blend,
                       antialiasing);
}

void PxSprite::drawComplex(PxCameraBase* camera) {
    if (destroyed() || !_frame) return;
    PxMatrix m;  // scratch on the stack: the draw allocates nothing
    // The steps build on each other: the origin is moved to (0, 0), then scaling and turning
    // happen about it, and the last move puts it back at its place on screen. With origin 16 and
    // scale 2, frame pixel 16 stays at 16 from the sprite's corner and pixel 0 lands at -16.
    _frame->prepareMatrix(m, 0, checkFlipX(), checkFlipY());
    m.translate(-origin->x, -origin->y);
    m.scale(scale->x, scale->y);
    // A pre-rotated sheet already shows the angle.
    if (bakedRotationAngle <= 0) {
        updateTrig();
        if (angle != 0) m.rotateWithTrig(_cosAngle, _sinAngle);
    }
    rt::Ref<PxPoint> at = getScreenPosition(_point, camera);
    at->set(at->x - offset->x + origin->x, at->y - offset->y + origin->y);
    m.translate(at->x, at->y);
    // Only the final translation is floored, after all the parts have been added; rounding them
    // one by one could shift the picture by a pixel.
    if (isPixelPerfectRender(camera)) {
        m.tx = std::floor(m.tx);
        m.ty = std::floor(m.ty);
    }
    camera->drawPixels(_frame.get(), framePixels.get(), m, colorTransform.get(), blend, antialiasing, shader.get());
}

// ---- script bindings ----------------------------------------------------------------------------------

namespace {

// A field whose property write runs its setter and whose plain write stores.
template <class T, class S>
void prop(rt::ClassBuilder<PxSprite>& b, const char* name, T PxSprite::*member, S setter) {
    b.info().addField(
        {name, [member](rt::Object& o) { return rt::toValue(static_cast<PxSprite&>(o).*member); },
         [setter](rt::Object& o, const rt::Value& v) { (static_cast<PxSprite&>(o).*setter)(rt::fromValue<T>(v)); },
         [member](rt::Object& o, const rt::Value& v) { static_cast<PxSprite&>(o).*member = rt::fromValue<T>(v); }});
}

// Scripts name blend modes by enum value, by text ("add") or by number; null is normal.
std::optional<gfx::BlendMode> blendArg(const rt::Value& v) {
    if (v.isString()) return gfx::blendModeFromString(v.asString());
    return rt::fromValue<std::optional<gfx::BlendMode>>(v);
}

// A missing argument or an object of another type becomes null. Methods such as isOnScreen then
// turn to the default camera.
PxCameraBase* cameraAt(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxCameraBase*>(a[i].object()) : nullptr;
}
rt::Ref<PxPoint> pointAt(rt::Args a, size_t i) {
    return rt::Ref<PxPoint>(i < a.size() ? dynamic_cast<PxPoint*>(a[i].object()) : nullptr);
}
rt::Ref<PxRect> rectAt(rt::Args a, size_t i) {
    return rt::Ref<PxRect>(i < a.size() ? dynamic_cast<PxRect*>(a[i].object()) : nullptr);
}

}  // namespace

// Makes the class known to scripts. The braced lists give default values for the last parameters,
// so their order and number must follow the C++ signatures: loadGraphic has six parameters and
// five defaults, leaving only the source to be supplied. Raw methods take their arguments
// unconverted where points, cameras or blend names need their own handling.
RT_REGISTER_CLASS(PxSprite, "px.PxSprite", PxObject) {
    b.constructor<double, double, rt::Value>({0.0, 0.0, rt::Value()});
    b.staticField("defaultAntialiasing", &PxSprite::defaultAntialiasing);

    // Without a controller the sprite shows its frame and steps nothing.
    b.info().addField({"animation",
                       [](rt::Object& o) { return rt::toValue(static_cast<PxSprite&>(o).animation); },
                       [](rt::Object& o, const rt::Value& v) {
                           auto& s = static_cast<PxSprite&>(o);
                           s.set_animation(rt::fieldValue<decltype(s.animation)>(v).get());
                       },
                       {}});
    b.field("framePixels", &PxSprite::framePixels);
    prop(b, "useFramePixels", &PxSprite::useFramePixels, &PxSprite::set_useFramePixels);
    prop(b, "antialiasing", &PxSprite::antialiasing, &PxSprite::set_antialiasing);
    b.field("dirty", &PxSprite::dirty);
    b.property("pixels", &PxSprite::get_pixels, &PxSprite::set_pixels);
    prop(b, "frame", &PxSprite::frame, &PxSprite::set_frame);
    b.field("frameWidth", &PxSprite::frameWidth);
    b.field("frameHeight", &PxSprite::frameHeight);
    b.property("numFrames", &PxSprite::get_numFrames);
    prop(b, "frames", &PxSprite::frames, &PxSprite::set_frames);
    prop(b, "graphic", &PxSprite::graphic, &PxSprite::set_graphic);
    b.field("bakedRotationAngle", &PxSprite::bakedRotationAngle);
    prop(b, "alpha", &PxSprite::alpha, &PxSprite::set_alpha);
    prop(b, "facing", &PxSprite::facing, &PxSprite::set_facing);
    prop(b, "flipX", &PxSprite::flipX, &PxSprite::set_flipX);
    prop(b, "flipY", &PxSprite::flipY, &PxSprite::set_flipY);
    b.requiredField("origin", &PxSprite::origin);
    b.requiredField("offset", &PxSprite::offset);
    b.requiredField("scale", &PxSprite::scale);
    b.info().addField({"blend", [](rt::Object& o) { return rt::toValue(static_cast<PxSprite&>(o).blend); },
                       [](rt::Object& o, const rt::Value& v) { static_cast<PxSprite&>(o).set_blend(blendArg(v)); },
                       [](rt::Object& o, const rt::Value& v) { static_cast<PxSprite&>(o).blend = blendArg(v); }});
    prop(b, "color", &PxSprite::color, &PxSprite::set_color);
    b.requiredField("colorTransform", &PxSprite::colorTransform);
    b.field("useColorTransform", &PxSprite::useColorTransform);
    prop(b, "clipRect", &PxSprite::clipRect, &PxSprite::set_clipRect);
    b.field("shader", &PxSprite::shader);
    b.field("_frame", &PxSprite::_frame);
    b.field("_frameGraphic", &PxSprite::_frameGraphic);
    b.field("_facingHorizontalMult", &PxSprite::_facingHorizontalMult);
    b.field("_facingVerticalMult", &PxSprite::_facingVerticalMult);
    b.requiredField("_flashPoint", &PxSprite::_flashPoint);
    // A script that swaps a size helper gets it filled on the next frame change.
    {
        auto write = [](rt::Object& o, const rt::Value& v) {
            auto& s = static_cast<PxSprite&>(o);
            auto rect = rt::fieldValue<rt::MemberRef<gfx::Rectangle>>(v);
            // Null is refused because code such as loadRotatedGraphic uses the rectangle without
            // testing it. The same function serves both kinds of write, so neither gets around the
            // check or the flag.
            if (!rect) rt::throwError(rt::kNullObjectReference);
            s._flashRect = rect;
            s._sizeHelpersSet = false;
        };
        b.info().addField({"_flashRect",
                           [](rt::Object& o) { return rt::toValue(static_cast<PxSprite&>(o)._flashRect); }, write,
                           write});
    }
    b.requiredField("_flashRect2", &PxSprite::_flashRect2);
    b.requiredField("_flashPointZero", &PxSprite::_flashPointZero);
    b.requiredField("_matrix", &PxSprite::_matrix);
    {
        auto write = [](rt::Object& o, const rt::Value& v) {
            auto& s = static_cast<PxSprite&>(o);
            auto point = rt::fieldValue<rt::MemberRef<PxPoint>>(v);
            if (!point) rt::throwError(rt::kNullObjectReference);
            s._halfSize = point;
            s._sizeHelpersSet = false;
        };
        b.info().addField({"_halfSize", [](rt::Object& o) { return rt::toValue(static_cast<PxSprite&>(o)._halfSize); },
                           write, write});
    }
    b.requiredField("_scaledOrigin", &PxSprite::_scaledOrigin);
    b.field("_sinAngle", &PxSprite::_sinAngle);
    b.field("_cosAngle", &PxSprite::_cosAngle);
    b.field("_angleChanged", &PxSprite::_angleChanged);

    b.method("initVars", &PxSprite::initVars);
    b.method("destroy", &PxSprite::destroy);
    b.method("update", &PxSprite::update);
    b.method("updateAnimation", &PxSprite::updateAnimation);
    b.method("draw", &PxSprite::draw);

    b.method("updateHitbox", &PxSprite::updateHitbox);
    b.method("setGraphicSize", &PxSprite::setGraphicSize, {0.0, 0.0});
    b.method("centerOffsets", &PxSprite::centerOffsets, {false});
    b.method("centerOrigin", &PxSprite::centerOrigin);
    b.method("set_alpha", &PxSprite::set_alpha);
    b.method("set_color", &PxSprite::set_color);
    b.method("updateColorTransform", &PxSprite::updateColorTransform);
    b.method("setColorTransform", &PxSprite::setColorTransform, {1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0});
    // Bound raw so that text such as "add" passes through blendArg. Called without an argument it
    // clears the blend mode.
    b.rawMethod("set_blend", [](PxSprite& s, rt::Args a) {
        return rt::toValue(s.set_blend(blendArg(a.size() > 0 ? a[0] : rt::Value())));
    });
    b.method("set_antialiasing", &PxSprite::set_antialiasing);
    b.rawMethod("set_clipRect", [](PxSprite& s, rt::Args a) { return rt::Value(s.set_clipRect(rectAt(a, 0))); });

    b.method("loadGraphic", &PxSprite::loadGraphic, {false, 0, 0, false, rt::Value()});
    b.method("makeGraphic", &PxSprite::makeGraphic, {rt::Value(int32_t(0xFFFFFFFF)), false, rt::Value()});
    b.method("loadRotatedGraphic", &PxSprite::loadRotatedGraphic, {16, -1, false, false, rt::Value()});
    b.method("loadRotatedFrame", &PxSprite::loadRotatedFrame, {16, false, false});
    b.method("loadGraphicFromSprite", &PxSprite::loadGraphicFromSprite);
    b.method("clone", &PxSprite::clone);
    b.method("graphicLoaded", &PxSprite::graphicLoaded);
    b.method("set_graphic", &PxSprite::set_graphic);
    b.method("set_frames", &PxSprite::set_frames);
    b.method("setFrames", &PxSprite::setFrames, {true});
    b.method("set_frame", &PxSprite::set_frame);
    b.method("resetFrame", &PxSprite::resetFrame);
    b.method("resetHelpers", &PxSprite::resetHelpers);
    b.method("resetSize", &PxSprite::resetSize);
    b.method("resetSizeFromFrame", &PxSprite::resetSizeFromFrame);
    b.method("resetFrameSize", &PxSprite::resetFrameSize);
    b.method("checkEmptyFrame", &PxSprite::checkEmptyFrame);
    b.method("get_numFrames", &PxSprite::get_numFrames);

    b.method("calcFrame", &PxSprite::calcFrame, {false});
    b.method("drawFrame", &PxSprite::drawFrame, {false});
    b.method("updateFramePixels", &PxSprite::updateFramePixels);
    b.method("set_useFramePixels", &PxSprite::set_useFramePixels);
    b.method("get_pixels", &PxSprite::get_pixels);
    b.method("set_pixels", &PxSprite::set_pixels);
    b.method("stamp", &PxSprite::stamp, {0, 0});
    b.method("replaceColor", &PxSprite::replaceColor, {false});
    b.rawMethod("pixelsOverlapPoint", [](PxSprite& s, rt::Args a) {
        // The default mask lives here: a missing or null argument demands full opacity.
        int32_t mask = a.size() > 1 && !a[1].isNull() ? a[1].asInt() : 0xFF;
        return rt::Value(s.pixelsOverlapPoint(pointAt(a, 0), mask, cameraAt(a, 2)));
    });
    b.rawMethod("getPixelAt",
                [](PxSprite& s, rt::Args a) { return rt::toValue(s.getPixelAt(pointAt(a, 0), cameraAt(a, 1))); });
    b.rawMethod("getPixelAtScreen",
                [](PxSprite& s, rt::Args a) { return rt::toValue(s.getPixelAtScreen(pointAt(a, 0), cameraAt(a, 1))); });
    b.rawMethod("transformWorldToPixels", [](PxSprite& s, rt::Args a) {
        return rt::Value(s.transformWorldToPixels(pointAt(a, 0), cameraAt(a, 1), pointAt(a, 2)));
    });
    b.rawMethod("transformWorldToPixelsSimple", [](PxSprite& s, rt::Args a) {
        return rt::Value(s.transformWorldToPixelsSimple(pointAt(a, 0), pointAt(a, 1)));
    });
    b.rawMethod("transformScreenToPixels", [](PxSprite& s, rt::Args a) {
        return rt::Value(s.transformScreenToPixels(pointAt(a, 0), cameraAt(a, 1), pointAt(a, 2)));
    });

    b.rawMethod("isSimpleRender", [](PxSprite& s, rt::Args a) { return rt::Value(s.isSimpleRender(cameraAt(a, 0))); });
    b.rawMethod("isSimpleRenderBlit",
                [](PxSprite& s, rt::Args a) { return rt::Value(s.isSimpleRenderBlit(cameraAt(a, 0))); });
    b.rawMethod("drawSimple", [](PxSprite& s, rt::Args a) {
        s.drawSimple(cameraAt(a, 0));
        return rt::Value();
    });
    b.rawMethod("drawComplex", [](PxSprite& s, rt::Args a) {
        s.drawComplex(cameraAt(a, 0));
        return rt::Value();
    });
    b.rawMethod("isOnScreen", [](PxSprite& s, rt::Args a) { return rt::Value(s.isOnScreen(cameraAt(a, 0))); });
    b.rawMethod("getScreenBounds",
                [](PxSprite& s, rt::Args a) { return rt::Value(s.getScreenBounds(rectAt(a, 0), cameraAt(a, 1))); });
    b.method("getRotatedBounds", &PxSprite::getRotatedBounds, {rt::Value()});
    b.method("getGraphicMidpoint", &PxSprite::getGraphicMidpoint, {rt::Value()});
    b.method("set_angle", &PxSprite::set_angle);
    b.method("updateTrig", &PxSprite::updateTrig);
    b.method("checkFlipX", &PxSprite::checkFlipX);
    b.method("checkFlipY", &PxSprite::checkFlipY);
    b.method("set_flipX", &PxSprite::set_flipX);
    b.method("set_flipY", &PxSprite::set_flipY);
    b.method("set_facing", &PxSprite::set_facing);
    b.method("setFacingFlip", &PxSprite::setFacingFlip);
    b.method("set_animation", &PxSprite::set_animation);
}

}  // namespace px
