// A view onto the game world: a rectangle of the screen showing the world from `scroll` at `zoom`,
// following a target inside a dead zone, held inside scroll bounds, with flash, fade and shake
// effects, a tint, opacity, rotation and display filters. It owns the display objects through
// which its picture reaches the window. In tile rendering (the game's mode) that is flashSprite >
// _scrollRect (clip) > canvas, and per frame a draw stack of quad and triangle batches that sprites
// append to renders onto the canvas. In bitmap-copy rendering it is flashSprite > _scrollRect >
// _flashBitmap, showing `buffer`, into which everything is drawn on the CPU as it comes.
//
// Ownership: the camera owns its display objects, bitmaps, points and rectangles; it holds its
// follow target weakly. Draw items live in class-wide pools shared by every camera.
//
// Sections: construction and layout; view and containment; follow and scroll bounds; effects and
// appearance; draw stack; release.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/BitmapData.h"
#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "platform/gfx/Shader.h"
#include "px/PxCameraBase.h"
#include "px/math/PxMatrix.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "runtime/EnumInfo.h"

namespace px {

class PxObject;
class PxFrame;
class PxGraphic;
class PxDrawBaseItem;
class PxDrawQuadsItem;
class PxDrawTrianglesItem;
class PxSprite;

enum class PxCameraFollowStyle : int32_t {
    LOCKON = 0,
    PLATFORMER,
    TOPDOWN,
    TOPDOWN_TIGHT,
    SCREEN_BY_SCREEN,
    NO_DEAD_ZONE,
};

class PxCamera : public PxCameraBase {
    RT_CLASS(PxCamera)
public:
    using Callback = std::function<void()>;

    // ---- statics
    static double defaultZoom;
    // Free quad items, linked through nextTyped (shared by every camera).
    static rt::Ref<PxDrawQuadsItem> _storageTilesHead;
    static rt::Ref<PxDrawTrianglesItem> _storageTrianglesHead;
    // Bitmap-copy scratch of drawTriangles: the translated vertices of one call, the vector surface
    // they are drawn on before being copied into the buffer, the default position and the call's
    // bounds. Made on first use.
    static std::vector<double> drawVertices;
    static rt::Ref<display::Sprite> trianglesSprite;
    static PxPoint::Ref renderPoint;
    static PxRect::Ref renderRect;

    // ---- construction and layout
    // A size of 0 or less takes the game's; a zoom of 0 takes defaultZoom.
    explicit PxCamera(int32_t X = 0, int32_t Y = 0, int32_t Width = 0, int32_t Height = 0, double Zoom = 0);
    ~PxCamera() override;

    double x = 0;
    double y = 0;
    double scaleX = 0;
    double scaleY = 0;
    double totalScaleX = 0;
    double totalScaleY = 0;
    std::optional<PxCameraFollowStyle> style;
    rt::WeakRef<PxObject> target;
    PxPoint::Ref targetOffset;
    double followLerp = 1;
    PxRect::Ref deadzone;
    std::optional<double> minScrollX, maxScrollX, minScrollY, maxScrollY;
    // Bitmap-copy rendering: what the camera draws into, shown by _flashBitmap; null in tile rendering.
    rt::Ref<gfx::BitmapData> buffer;
    int32_t bgColor = int32_t(0xFF000000u);
    // Bitmap-copy rendering: a sprite whose pixels are `buffer`; null in tile rendering.
    rt::Ref<PxSprite> screen;
    bool useBgAlphaBlending = false;
    rt::Ref<display::Sprite> flashSprite;
    std::optional<bool> pixelPerfectShake;
    int32_t width = 0;
    int32_t height = 0;
    double zoom = 1;
    double viewMarginX = 0;
    double viewMarginY = 0;
    // Bitmap-copy rendering: camera space onto `buffer`, used while zoomed out below initialZoom.
    PxMatrix _blitMatrix;
    bool _useBlitMatrix = false;
    double alpha = 1;
    double angle = 0;
    int32_t color = int32_t(0xFFFFFFFFu);
    bool antialiasing = false;
    PxPoint::Ref followLead;
    bool filtersEnabled = true;
    gfx::Rectangle _flashRect;
    gfx::Point _flashPoint;
    PxPoint::Ref _flashOffset;
    int32_t _fxFlashColor = 0;
    double _fxFlashDuration = 0;
    Callback _fxFlashComplete;
    double _fxFlashAlpha = 0;
    int32_t _fxFadeColor = 0;
    PxPoint::Ref _lastTargetPosition;
    PxPoint::Ref _scrollTarget;
    double _fxFadeDuration = 0;
    bool _fxFadeIn = false;
    Callback _fxFadeComplete;
    double _fxFadeAlpha = 0;
    double _fxShakeIntensity = 0;
    double _fxShakeDuration = 0;
    Callback _fxShakeComplete;
    int32_t _fxShakeAxes = 0x11;
    PxPoint::Ref _point;
    // Filters of flashSprite (BitmapFilter elements), shared with scripts by reference; null: none.
    rt::Ref<rt::Array> filters;
    double initialZoom = 1;
    // Bitmap-copy rendering: the surface translucent fills are made on before they are merged into
    // `buffer`, and the display object showing `buffer`.
    rt::Ref<gfx::BitmapData> _fill;
    rt::Ref<display::Bitmap> _flashBitmap;
    rt::Ref<display::Sprite> _scrollRect;
    PxRect::Ref _bounds;
    rt::Ref<display::Sprite> canvas;
    PxMatrix _helperMatrix;
    gfx::Point _helperPoint;
    rt::Ref<PxDrawBaseItem> _currentDrawItem;
    rt::Ref<PxDrawBaseItem> _headOfDrawStack;
    rt::Ref<PxDrawQuadsItem> _headTiles;
    rt::Ref<PxDrawTrianglesItem> _headTriangles;

    double set_x(double value);
    double set_y(double value);
    void setPosition(double X = 0, double Y = 0);
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);
    void setSize(int32_t Width, int32_t Height);
    double set_zoom(double value);
    double get_zoom() const { return zoom; }
    void setScale(double X, double Y);
    void onResize();
    // Bitmap-copy rendering: a buffer of the camera's size and a fresh blit matrix, before each
    // frame's drawing. Nothing to do in tile rendering.
    void checkResize();
    void updateBlitMatrix();
    void updateScrollRect();
    void updateFlashOffset();
    void updateFlashSpritePosition();
    void updateInternalSpritePositions();
    void calcMarginX();
    void calcMarginY();

    // ---- view and containment (camera space)
    double get_viewMarginLeft() const { return viewMarginX; }
    double get_viewMarginTop() const { return viewMarginY; }
    double get_viewMarginRight() const { return width - viewMarginX; }
    double get_viewMarginBottom() const { return height - viewMarginY; }
    double get_viewWidth() const { return width - 2 * viewMarginX; }
    double get_viewHeight() const { return height - 2 * viewMarginY; }
    double get_viewX() const { return get_scrollX() + viewMarginX; }
    double get_viewY() const { return get_scrollY() + viewMarginY; }
    double get_viewLeft() const { return get_viewX(); }
    double get_viewTop() const { return get_viewY(); }
    double get_viewRight() const { return get_scrollX() + width - viewMarginX; }
    double get_viewBottom() const { return get_scrollY() + height - viewMarginY; }
    PxRect::Ref getViewMarginRect(PxRect::Ref rect = nullptr);
    PxRect::Ref getViewRect(PxRect::Ref rect = nullptr) { return getViewMarginRect(std::move(rect)); }
    // A weak point or rectangle is put back.
    bool containsPoint(const PxPoint::Ref& point, double width = 0, double height = 0);
    bool containsRect(const PxRect::Ref& rect);
    // Camera space to the buffer's pixels, in place: unchanged in tile rendering.
    PxRect::Ref transformRect(PxRect::Ref rect);
    PxPoint::Ref transformPoint(PxPoint::Ref point);
    PxPoint::Ref transformVector(PxPoint::Ref vector);
    // Places a display object as if this camera drew it.
    display::DisplayObject* transformObject(display::DisplayObject* object);

    // PxCameraBase
    bool containsPoint(double x, double y, double width, double height) const override;

    bool set_visible(bool value) override;
    // A camera has no camera list: these raise.
    rt::Ref<rt::Object> get_cameraObject() override;
    rt::Ref<rt::Object> set_cameraObject(rt::Ref<rt::Object> camera) override;
    rt::Ref<PxCameraList> get_cameras() override;
    rt::Ref<PxCameraList> set_cameras(rt::Ref<PxCameraList> list) override;

    // ---- follow and scroll bounds
    void update(double elapsed) override;
    // A null style is LOCKON, a null lerp 60 / updateFramerate.
    void follow(PxObject* target, std::optional<PxCameraFollowStyle> style = std::nullopt,
                std::optional<double> lerp = std::nullopt);
    void updateFollow();
    void snapToTarget();
    void focusOn(const PxPoint::Ref& point);
    double set_followLerp(double value);
    void updateScroll();
    PxPoint* bindScrollPos(PxPoint* scrollPos);
    void setScrollBounds(std::optional<double> MinX, std::optional<double> MaxX, std::optional<double> MinY,
                         std::optional<double> MaxY);
    void setScrollBoundsRect(double X = 0, double Y = 0, double Width = 0, double Height = 0, bool UpdateWorld = false);

    // ---- effects and appearance
    void flash(int32_t Color = int32_t(0xFFFFFFFFu), double Duration = 1, Callback OnComplete = nullptr,
               bool Force = false);
    void fade(int32_t Color = int32_t(0xFF000000u), double Duration = 1, bool FadeIn = false,
              Callback OnComplete = nullptr, bool Force = false);
    void shake(double Intensity = 0.05, double Duration = 0.5, Callback OnComplete = nullptr, bool Force = true,
               std::optional<int32_t> Axes = std::nullopt);
    void stopFX();
    void updateFlash(double elapsed);
    void updateFade(double elapsed);
    void updateShake(double elapsed);
    void completeFade();
    // Flash then fade overlays, above everything drawn this frame.
    void drawFX();
    // Tile rendering: a rectangle one pixel larger than the view on every side, in the colour's low
    // 24 bits at the given opacity, on the given graphics (the canvas's by default). Bitmap-copy
    // rendering: the whole buffer, blended by the colour's alpha byte with BlendAlpha, else
    // replaced by the colour.
    void fill(int32_t Color, bool BlendAlpha = true, double FxAlpha = 1.0, display::Graphics* graphics = nullptr);
    int32_t set_color(int32_t value);
    double set_alpha(double value);
    double set_angle(double value);
    bool set_antialiasing(bool value);
    void setFilters(rt::Ref<rt::Array> list) { filters = std::move(list); }
    PxCamera* copyFrom(PxCamera* camera);

    // ---- draw stack
    // The quad item to append to: the last item when it has the same graphic and state.
    PxDrawQuadsItem* startQuadBatch(PxGraphic* graphic, bool colored, bool hasColorOffsets = false,
                                    std::optional<gfx::BlendMode> blend = std::nullopt, bool smooth = false,
                                    gfx::Shader* shader = nullptr);
    // The triangle item to append to: the last item when it has the same graphic and state (the
    // blend mode is not part of that state). An absent colour-offsets flag never matches.
    PxDrawTrianglesItem* startTrianglesBatch(PxGraphic* graphic, bool smoothing = false, bool isColored = false,
                                             std::optional<gfx::BlendMode> blend = std::nullopt,
                                             std::optional<bool> hasColorOffsets = std::nullopt,
                                             gfx::Shader* shader = nullptr);
    PxDrawTrianglesItem* getNewDrawTrianglesItem(PxGraphic* graphic, bool smoothing = false, bool isColored = false,
                                                 std::optional<gfx::BlendMode> blend = std::nullopt,
                                                 std::optional<bool> hasColorOffsets = std::nullopt,
                                                 gfx::Shader* shader = nullptr);
    void clearDrawStack();
    // Renders the items in the order they were started onto the canvas.
    void render();
    // What batches tell apart of a colour transform: multiplied colour channels (alpha is kept per
    // vertex), and offsets.
    static bool tinted(const gfx::ColorTransform* t) {
        return t && (t->redMultiplier != 1 || t->greenMultiplier != 1 || t->blueMultiplier != 1);
    }
    static bool hasOffsets(const gfx::ColorTransform* t) {
        return t && (t->redOffset != 0 || t->greenOffset != 0 || t->blueOffset != 0 || t->alphaOffset != 0);
    }
    // A frame drawn through a matrix (the sprite's draw path); `pixels` is not used in tile rendering.
    void drawPixels(PxFrame* frame, gfx::BitmapData* pixels, const gfx::Matrix& matrix,
                    const gfx::ColorTransform* transform = nullptr, std::optional<gfx::BlendMode> blend = std::nullopt,
                    bool smoothing = false, gfx::Shader* shader = nullptr) override;
    // A frame at a point (plus its offset); pixels and source rectangle are not used in tile rendering.
    void copyPixels(PxFrame* frame, gfx::BitmapData* pixels, const gfx::Rectangle* sourceRect,
                    const gfx::Point& destPoint, const gfx::ColorTransform* transform = nullptr,
                    std::optional<gfx::BlendMode> blend = std::nullopt, bool smoothing = false,
                    gfx::Shader* shader = nullptr) override;

    // Textured triangles: two numbers per vertex, three indices per triangle, u and v per vertex
    // (fractions of the bitmap), optional 0xAARRGGBB colours per vertex, moved by `position`. A
    // weak position is put back.
    void drawTriangles(PxGraphic* graphic, const std::vector<double>& vertices, const std::vector<int32_t>& indices,
                       const std::vector<double>& uvtData, const std::vector<int32_t>* colors = nullptr,
                       PxPoint::Ref position = nullptr, std::optional<gfx::BlendMode> blend = std::nullopt,
                       bool repeat = false, bool smoothing = false, const gfx::ColorTransform* transform = nullptr,
                       gfx::Shader* shader = nullptr);

    // ---- release
    void destroy() override;

private:
    void syncFilters();
    // Appends a started item to the draw stack.
    void linkItem(PxDrawBaseItem* item);
    // Bitmap-copy rendering of drawTriangles: the triangles drawn on trianglesSprite, copied into
    // the buffer unless they all lie outside the camera.
    void drawTrianglesIntoBuffer(PxGraphic* graphic, const std::vector<double>& vertices,
                                 const std::vector<int32_t>& indices, const std::vector<double>& uvtData,
                                 PxPoint::Ref position, bool repeat, bool smoothing);
    std::vector<rt::Ref<display::BitmapFilter>> filterScratch_;
};

}  // namespace px

RT_DECLARE_ENUM(px::PxCameraFollowStyle);
