// PxSprite: the engine's drawable object. An object (position, hitbox, motion) that shows one frame
// of a cached graphic through every camera it belongs to, with origin, offset, scale, angle, flips,
// alpha and colour tint, blend mode, shader, smoothing and an optional clip rectangle.
//
// Ownership: the sprite owns its animation controller, its frame pixel buffer, its points
// (origin, offset, scale and helpers), its private drawn frame `_frame` and the graphic behind the
// pixel buffer; it shares the graphic (counted through the graphic's use count), the frame
// collection, the current frame, the shader and the caller's clip rectangle.
//
// Sections: life cycle; size, origin, colour and blending; graphics and frames; pixel access;
// drawing and bounds.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "platform/gfx/Shader.h"
#include "px/PxCameraBase.h"
#include "px/PxObject.h"
#include "px/animation/IPxAnimatedSprite.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "px/graphics/tile/PxGraphicsShader.h"
#include "px/math/PxMatrix.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"

namespace px {

class PxCamera;
class PxAnimationController;

class PxSprite : public PxObject, public IPxAnimatedSprite {
    RT_CLASS(PxSprite)
public:
    // The initial `antialiasing` of every sprite made afterwards.
    static bool defaultAntialiasing;
    // Loaded into a sprite that is drawn, or whose frame is worked out, before it has a frame.
    static constexpr const char* DEFAULT_GRAPHIC = "px/images/logo/default.png";

    // `graphic` is anything loadGraphic accepts; null loads nothing.
    explicit PxSprite(double x = 0, double y = 0, const rt::Value& graphic = rt::Value());
    ~PxSprite() override;

    // ---- What every step and every draw read, kept together after the object's own (see
    // PxObject); the rarely used fields follow the helpers.
    rt::MemberRef<PxAnimationController> animation;
    // What is drawn: the current frame itself, or a private copy of it when it is clipped or
    // painted into (`_frameIsCopy`).
    rt::Ref<PxFrame> _frame;
    // The current frame, one of `frames`; change it through set_frame.
    rt::Ref<PxFrame> frame;
    rt::Ref<PxFramesCollection> frames;
    double alpha = 1.0;
    rt::MemberRef<PxPoint> origin;
    rt::MemberRef<PxPoint> offset;
    rt::MemberRef<PxPoint> scale;
    rt::MemberRef<gfx::ColorTransform> colorTransform;
    // Null leaves the choice to the camera's draw item (the graphic's default shader).
    rt::Ref<PxGraphicsShader> shader;
    // In the frame's source-size coordinates; the caller's rectangle is kept by reference.
    rt::Ref<PxRect> clipRect;
    // Tile mode with useFramePixels: a graphic over framePixels whose frame is drawn instead.
    rt::Ref<PxGraphic> _frameGraphic;
    // Step in degrees of a pre-rotated sheet; above 0 the frames already show the angle.
    double bakedRotationAngle = 0;
    double _sinAngle = 0;
    double _cosAngle = 1.0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    // No value is normal blending.
    std::optional<gfx::BlendMode> blend;
    bool antialiasing = defaultAntialiasing;
    bool flipX = false;
    bool flipY = false;
    bool dirty = true;
    bool _angleChanged = true;
    bool useFramePixels = true;
    bool _frameIsCopy = false;
    // _halfSize and _flashRect hold the frame size (see resetFrameSize).
    bool _sizeHelpersSet = false;

private:
    // The angle the bounds were last turned by, in degrees within [0, 360), and its sine and
    // cosine (see screenBox).
    double _boundsAngle = std::numeric_limits<double>::quiet_NaN();
    double _boundsDegrees = 0;
    double _boundsCos = 1;
    double _boundsSin = 0;
    // The helpers a frame reads, stored inside the sprite (see rt::Object::embedIn) unless a
    // script replaces them. The controller is only for the first set-up: a later one gets a fresh
    // controller, as a destroyed one cannot be reused.
    PxAnimationController _inAnimation{this, true};
    PxPoint _inOrigin;
    PxPoint _inOffset;
    PxPoint _inScale;
    gfx::ColorTransform _inColorTransform;
    bool _inAnimationUsed = false;

public:
    // ---- The rest.
    // The current frame's pixels with flips (and the colour transform when useColorTransform)
    // baked in; made on demand in tile mode.
    rt::Ref<gfx::BitmapData> framePixels;
    bool useColorTransform = false;
    rt::Ref<PxGraphic> graphic;
    int32_t facing = 0x0010;  // RIGHT
    // Only the red, green and blue bytes tint; the alpha byte is kept as given.
    int32_t color = 0xffffff;
    int32_t _facingHorizontalMult = 1;
    int32_t _facingVerticalMult = 1;
    rt::MemberRef<gfx::Point> _flashPoint;
    rt::MemberRef<gfx::Rectangle> _flashRect;
    rt::MemberRef<gfx::Rectangle> _flashRect2;
    rt::MemberRef<gfx::Point> _flashPointZero;
    rt::MemberRef<PxMatrix> _matrix;
    rt::MemberRef<PxPoint> _halfSize;
    rt::MemberRef<PxPoint> _scaledOrigin;
    struct FacingFlip {
        bool x = false;
        bool y = false;
    };
    std::unordered_map<int32_t, FacingFlip> _facingFlip;

    // ---- life cycle
    void initVars() override;
    void destroy() override;
    void update(double elapsed) override;
    void updateAnimation(double elapsed);

    // ---- what the animation controller reads and writes
    PxFramesCollection* animatedFrames() const override;
    PxFrame* animatedFrame() const override;
    void showAnimatedFrame(const rt::Ref<PxFrame>& frame) override;
    double animatedAngle() const override { return angle; }
    double animatedBakedRotationAngle() const override { return bakedRotationAngle; }
    void markAnimatedDirty() override { dirty = true; }

    // ---- size, origin, colour and blending
    virtual void updateHitbox();
    void setGraphicSize(double width = 0, double height = 0);
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin();
    virtual double set_alpha(double value);
    virtual int32_t set_color(int32_t value);
    virtual void updateColorTransform();
    void setColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                           double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0,
                           double blueOffset = 0, double alphaOffset = 0);
    virtual std::optional<gfx::BlendMode> set_blend(std::optional<gfx::BlendMode> value);
    bool set_antialiasing(bool value) { return antialiasing = value; }
    virtual rt::Ref<PxRect> set_clipRect(rt::Ref<PxRect> rect);

    // ---- graphics and frames (loading returns the sprite, so calls chain)
    virtual PxSprite* loadGraphic(const rt::Value& graphic, bool animated = false, int32_t frameWidth = 0,
                                  int32_t frameHeight = 0, bool unique = false,
                                  const std::optional<std::string>& key = std::nullopt);
    virtual PxSprite* makeGraphic(int32_t width, int32_t height, int32_t color = int32_t(0xFFFFFFFF),
                                  bool unique = false, const std::optional<std::string>& key = std::nullopt);
    virtual PxSprite* loadRotatedGraphic(const rt::Value& graphic, int32_t rotations = 16, int32_t frame = -1,
                                         bool antiAliasing = false, bool autoBuffer = false,
                                         const std::optional<std::string>& key = std::nullopt);
    PxSprite* loadRotatedFrame(const rt::Ref<PxFrame>& frame, int32_t rotations = 16, bool antiAliasing = false,
                               bool autoBuffer = false);
    virtual PxSprite* loadGraphicFromSprite(PxSprite* sprite);
    // A plain sprite showing the same frames (position, scale, colour and flips are not copied).
    virtual rt::Ref<PxSprite> clone();
    // Hook for subclasses: runs after new frames are taken.
    virtual void graphicLoaded() {}
    virtual rt::Ref<PxGraphic> set_graphic(rt::Ref<PxGraphic> value);
    virtual rt::Ref<PxFramesCollection> set_frames(rt::Ref<PxFramesCollection> value);
    // Swaps the collection; with keepAnimations the current animation goes on at its frame.
    PxSprite* setFrames(rt::Ref<PxFramesCollection> frames, bool keepAnimations = true);
    virtual rt::Ref<PxFrame> set_frame(rt::Ref<PxFrame> value);
    void resetFrame();
    virtual void resetHelpers();
    void resetSize();
    void resetSizeFromFrame();
    void resetFrameSize();
    void checkEmptyFrame();
    int32_t get_numFrames() const;

    // ---- pixel access (coordinates: unscaled, unrotated frame pixels, (0, 0) top-left)
    virtual void calcFrame(bool useFramePixels = false);
    virtual void drawFrame(bool force = false);
    rt::Ref<gfx::BitmapData> updateFramePixels();
    bool set_useFramePixels(bool value);
    virtual rt::Ref<gfx::BitmapData> get_pixels();
    virtual rt::Ref<gfx::BitmapData> set_pixels(rt::Ref<gfx::BitmapData> pixels);
    virtual void stamp(PxSprite* brush, int32_t x = 0, int32_t y = 0);
    // Positions of the changed pixels with fetchPositions; otherwise an empty list when something
    // changed, null when nothing did.
    virtual std::optional<std::vector<rt::Ref<PxPoint>>> replaceColor(int32_t color, int32_t newColor,
                                                                      bool fetchPositions = false);
    virtual bool pixelsOverlapPoint(const rt::Ref<PxPoint>& worldPoint, int32_t mask = 0xFF,
                                    PxCameraBase* camera = nullptr);
    std::optional<int32_t> getPixelAt(const rt::Ref<PxPoint>& worldPoint, PxCameraBase* camera = nullptr);
    std::optional<int32_t> getPixelAtScreen(const rt::Ref<PxPoint>& screenPoint, PxCameraBase* camera = nullptr);
    rt::Ref<PxPoint> transformWorldToPixels(const rt::Ref<PxPoint>& worldPoint, PxCameraBase* camera = nullptr,
                                            rt::Ref<PxPoint> result = nullptr);
    rt::Ref<PxPoint> transformWorldToPixelsSimple(const rt::Ref<PxPoint>& worldPoint,
                                                  rt::Ref<PxPoint> result = nullptr);
    rt::Ref<PxPoint> transformScreenToPixels(const rt::Ref<PxPoint>& screenPoint, PxCameraBase* camera = nullptr,
                                             rt::Ref<PxPoint> result = nullptr);

    // ---- drawing and bounds
    void draw() override;
    bool isSimpleRender(PxCameraBase* camera = nullptr);
    virtual bool isSimpleRenderBlit(PxCameraBase* camera = nullptr);
    virtual void drawSimple(PxCameraBase* camera);
    virtual void drawComplex(PxCameraBase* camera);
    bool isOnScreen(PxCameraBase* camera = nullptr) override;
    virtual rt::Ref<PxRect> getScreenBounds(rt::Ref<PxRect> result = nullptr, PxCameraBase* camera = nullptr);
    rt::Ref<PxRect> getRotatedBounds(rt::Ref<PxRect> result = nullptr) override;
    rt::Ref<PxPoint> getGraphicMidpoint(rt::Ref<PxPoint> result = nullptr);
    double set_angle(double value) override;
    void updateTrig();
    // The flips applied when drawing: the sprite's own against its frame's, inverted again by the
    // playing animation's.
    bool checkFlipX() const;
    bool checkFlipY() const;
    void set_animation(rt::Ref<PxAnimationController> controller);
    virtual bool set_flipX(bool value);
    virtual bool set_flipY(bool value);
    virtual int32_t set_facing(int32_t direction);
    void setFacingFlip(int32_t direction, bool flipX, bool flipY);

    // After destroy the helpers are gone: operations that need them do nothing (a script may keep
    // calling a sprite it destroyed).
    bool destroyed() const { return !scale || !origin || !offset || !_point || !_rect; }

protected:
    // For subclasses that replace the sprite's set-up (sprite groups): runs only the field
    // initialisers and the object's construction, no sprite helpers and no graphic.
    struct NoSpriteVars {};
    PxSprite(double x, double y, NoSpriteVars);

    // The sprite's own helpers (what initVars adds to the object's).
    void initSpriteVars();

private:
    struct ScreenBox {
        double x, y, w, h;
    };
    // The box getScreenBounds gives, without touching the scratch helpers.
    ScreenBox screenBox(PxCameraBase* camera);
    void embedHelpers();
    // What set_frame does; false when there is no frame to show.
    bool showFrame(const rt::Ref<PxFrame>& value);
    rt::Ref<PxFrame> ownFrameCopy() const;

    // The rarely used helpers, stored inside the sprite as the ones above.
    gfx::Point _inFlashPoint;
    PxPoint _inHalfSize;
    PxPoint _inScaledOrigin;
    PxMatrix _inMatrix;
    gfx::Point _inFlashPointZero;
    gfx::Rectangle _inFlashRect;
    gfx::Rectangle _inFlashRect2;
};

}  // namespace px
