// PxSpriteUtil: static functions that draw vector lines and shapes into a sprite's bitmap. Every
// drawing clears one shared off-screen drawing surface, sets its stroke and fill, issues the
// commands in the sprite's bitmap pixels, and rasterises the surface into the bitmap of the
// sprite's current graphic (every sprite sharing that graphic shows it). Not re-entrant: the
// surface is class-wide.
//
// Style records are the caller's open records, completed in place with the defaults they lacked:
//   LineStyle: thickness (1), color (0xFF000000 for shapes, not stored; lines store 0xFFFFFFFF),
//              pixelHinting (false), scaleMode, capsStyle ("none", "round", "square"),
//              jointStyle ("miter", "round", "bevel"), miterLimit (3)
//   DrawStyle: matrix, colorTransform, blendMode (a BlendMode or its name), clipRect, smoothing (false)
//
// Sections: the surface and the drawing steps; lines; shapes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display/Sprite.h"
#include "px/PxSprite.h"
#include "px/effects/PxFlicker.h"
#include "px/math/PxPoint.h"
#include "runtime/Containers.h"

namespace px {

class PxCamera;

class PxSpriteUtil : public rt::Object {
    RT_CLASS(PxSpriteUtil)
public:
    using Style = rt::Ref<rt::Record>;

    // ---- the shared surface
    static rt::Ref<display::Sprite>& flashGfxSprite();
    static display::Graphics& flashGfx();

    // ---- the drawing steps
    // Clears the surface, sets the stroke (none without a style) and begins a fill unless the colour is 0.
    static void beginDraw(int32_t fillColor, const Style& lineStyle = nullptr);
    static PxSprite* endDraw(PxSprite* sprite, const Style& drawStyle = nullptr);
    static void setLineStyle(const Style& lineStyle);
    // The given record with thickness 1 and opaque white filled in, or a new one.
    static Style getDefaultLineStyle(const Style& lineStyle = nullptr);
    static PxSprite* updateSpriteGraphic(PxSprite* sprite, const Style& drawStyle = nullptr);

    // ---- lines
    static PxSprite* drawLine(PxSprite* sprite, double startX, double startY, double endX, double endY,
                              const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);
    static PxSprite* drawCurve(PxSprite* sprite, double startX, double startY, double controlX, double controlY,
                               double anchorX, double anchorY, std::optional<int32_t> fillColor = std::nullopt,
                               const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);

    // ---- shapes (an absent fill colour is opaque white, 0 is no fill)
    static PxSprite* drawRect(PxSprite* sprite, double x, double y, double width, double height,
                              std::optional<int32_t> fillColor = std::nullopt, const Style& lineStyle = nullptr,
                              const Style& drawStyle = nullptr);
    static PxSprite* drawRoundRect(PxSprite* sprite, double x, double y, double width, double height,
                                   double ellipseWidth, double ellipseHeight,
                                   std::optional<int32_t> fillColor = std::nullopt, const Style& lineStyle = nullptr,
                                   const Style& drawStyle = nullptr);
    static PxSprite* drawRoundRectComplex(PxSprite* sprite, double x, double y, double width, double height,
                                          double topLeftRadius, double topRightRadius, double bottomLeftRadius,
                                          double bottomRightRadius, std::optional<int32_t> fillColor = std::nullopt,
                                          const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);
    // -1 for the centre or the radius stands for the middle of the sprite's frame and half its
    // smaller side.
    static PxSprite* drawCircle(PxSprite* sprite, double x = -1, double y = -1, double radius = -1,
                                std::optional<int32_t> fillColor = std::nullopt, const Style& lineStyle = nullptr,
                                const Style& drawStyle = nullptr);
    static PxSprite* drawEllipse(PxSprite* sprite, double x, double y, double width, double height,
                                 std::optional<int32_t> fillColor = std::nullopt, const Style& lineStyle = nullptr,
                                 const Style& drawStyle = nullptr);
    // Apex at (x + height / 2, y), base from (x, y + height) to (x + height, y + height).
    static PxSprite* drawTriangle(PxSprite* sprite, double x, double y, double height,
                                  std::optional<int32_t> fillColor = std::nullopt, const Style& lineStyle = nullptr,
                                  const Style& drawStyle = nullptr);
    // The vertices are read, never released.
    static PxSprite* drawPolygon(PxSprite* sprite, const std::vector<rt::Ref<PxPoint>>& vertices,
                                 std::optional<int32_t> fillColor = std::nullopt, const Style& lineStyle = nullptr,
                                 const Style& drawStyle = nullptr);
    // Every pixel of the sprite's bitmap becomes the colour, alpha included.
    static PxSprite* fill(PxSprite* sprite, int32_t fillColor);

    // ---- sprite helpers (PxSpriteUtil.helpers.cpp)
    // A copy of the source whose alpha is the mask's; sources are bitmaps, bitmap classes or asset
    // keys, resolved by the asset layer (keys stay inside its roots). Null when either is missing.
    static PxSprite* alphaMask(PxSprite* output, const rt::Value& source, const rt::Value& mask);
    static PxSprite* alphaMaskPxSprite(PxSprite* sprite, PxSprite* mask, PxSprite* output);
    // Left and top leave by the frame's middle, right and bottom by the top-left corner.
    static PxSprite* screenWrap(PxSprite* sprite, bool left = true, bool right = true, bool top = true,
                                bool bottom = true);
    // Maxima of 0 or less are the game's size; the frame stays inside; max wins over min.
    static PxSprite* bound(PxSprite* sprite, double minX = 0, double maxX = 0, double minY = 0, double maxY = 0);
    // Keeps the sprite's screen bounds inside the camera's view (default camera when none).
    static PxSprite* cameraBound(PxSprite* sprite, PxCamera* camera = nullptr, int32_t edges = 0x1111);
    // Moves a sprite wholly outside the view to the opposite side.
    static PxSprite* cameraWrap(PxSprite* sprite, PxCamera* camera = nullptr, int32_t edges = 0x1111);
    using PositionFunction = std::function<void(PxObject*, double, double)>;
    static void space(const std::vector<rt::Ref<PxObject>>& objects, double startX, double startY,
                      std::optional<double> horizontalSpacing = std::nullopt,
                      std::optional<double> verticalSpacing = std::nullopt, bool spaceFromBounds = false,
                      const PositionFunction& position = {});
    static PxSprite* fadeIn(PxSprite* sprite, double duration = 1, bool resetAlpha = false,
                            const rt::Ref<rt::Function>& onComplete = nullptr);
    static PxSprite* fadeOut(PxSprite* sprite, double duration = 1, const rt::Ref<rt::Function>& onComplete = nullptr);
    static void alphaTween(PxSprite* sprite, double value);
    // Tints with the colour, fading by the weight (1 - circIn by default) to no tint at the end.
    static PxSprite* flashTint(PxSprite* sprite, int32_t color = int32_t(0xFFFFFFFF), double duration = 0.5,
                               const std::function<double(double)>& weight = {},
                               const std::function<void()>& onComplete = {});
    static void setTint(PxSprite* sprite, int32_t tint);
    static void setBrightness(PxSprite* sprite, double brightness);
    static rt::Ref<PxFlicker> flicker(const rt::Ref<PxObject>& object, double duration = 1, double interval = 0.04,
                                      bool endVisibility = true, bool forceRestart = true,
                                      std::function<void(PxFlicker*)> completionCallback = nullptr,
                                      std::function<void(PxFlicker*)> progressCallback = nullptr);
    static bool isFlickering(const PxObject* object);
    static void stopFlickering(const PxObject* object);
};

}  // namespace px
