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
#include "px/math/PxPoint.h"
#include "runtime/Containers.h"

namespace px {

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
};

}  // namespace px
