// PxSpriteUtil: the shared surface, the style defaults, lines and shapes.
#include "px/util/PxSpriteUtil.h"

#include <algorithm>

#include "platform/gfx/BlendMode.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

namespace {

// Draws lines and shapes by recording vector commands on one class-wide surface and rasterising it
// into a sprite's pixels. Each line or shape function runs beginDraw, which clears the surface and
// sets stroke and fill, then issues its path, then calls endDraw, which ends the fill and hands
// over to updateSpriteGraphic. The surface keeps its state between calls, so that order must hold.
// Only fill goes around it and writes the bitmap directly. The registration at the end exposes the
// same functions to scripts, together with the helper half's members.
uint32_t rgbOf(int32_t color) {
    return uint32_t(color) & 0xFFFFFF;
}
// Alpha sits in the top byte and comes back as 0 to 1: 0x80FF0000 gives 128 / 255, about 0.502.
double opacityOf(int32_t color) {
    return double((uint32_t(color) >> 24) & 0xFF) / 255.0;
}

// A field that is missing or null is absent.
bool absent(const rt::Record& r, const char* name) {
    const rt::Value* v = r.find(name);
    return !v || v->isNull();
}

// Anything but the two names tested here, null and non-strings included, falls back to round caps.
display::CapsStyle capsOf(const rt::Value& v) {
    std::string name = v.isString() ? v.asString() : std::string();
    if (name == "none") return display::CapsStyle::NONE;
    if (name == "square") return display::CapsStyle::SQUARE;
    return display::CapsStyle::ROUND;
}

display::JointStyle jointOf(const rt::Value& v) {
    std::string name = v.isString() ? v.asString() : std::string();
    if (name == "miter") return display::JointStyle::MITER;
    if (name == "bevel") return display::JointStyle::BEVEL;
    return display::JointStyle::ROUND;
}

// An unknown name gives NORMAL instead of an error. Null is handled before fromValue, so only a
// real non-string value is converted there.
gfx::BlendMode blendOf(const rt::Value& v) {
    if (v.isString()) return gfx::blendModeFromString(v.asString()).value_or(gfx::BlendMode::NORMAL);
    if (v.isNull()) return gfx::BlendMode::NORMAL;
    return rt::fromValue<gfx::BlendMode>(v);
}

// Checks the bitmap as well as the pointer, because the callers dereference the pixels right away.
PxSprite* requireSprite(PxSprite* sprite) {
    if (!sprite || !sprite->get_pixels()) rt::throwError(rt::kNullObjectReference);
    return sprite;
}

// Keeps an absent colour apart from 0: absent becomes opaque white, while 0 passes through and
// makes beginDraw skip the fill.
int32_t fillOrWhite(std::optional<int32_t> fillColor) {
    return fillColor.value_or(int32_t(0xFFFFFFFF));
}

}  // namespace

// ---- the shared surface and the drawing steps

rt::Ref<display::Sprite>& PxSpriteUtil::flashGfxSprite() {
    // Built on the first call and returned by reference, so the script property below can swap the
    // surface for all later drawings.
    static rt::Ref<display::Sprite> sprite = rt::make<display::Sprite>();
    return sprite;
}

display::Graphics& PxSpriteUtil::flashGfx() {
    return *flashGfxSprite()->get_graphics();
}

void PxSpriteUtil::setLineStyle(const Style& lineStyle) {
    if (!lineStyle) return;
    rt::Record& r = *lineStyle;
    // The top byte counts as opacity: 0xFF00FF00 strokes opaque green, while 0x0000FF00 strokes
    // with opacity 0.
    int32_t color = absent(r, "color") ? int32_t(0xFF000000) : r.get("color").asInt();
    if (absent(r, "thickness")) r.set("thickness", rt::Value(1));
    if (absent(r, "pixelHinting")) r.set("pixelHinting", rt::Value(false));
    if (absent(r, "miterLimit")) r.set("miterLimit", rt::Value(3));
    // Scale mode, caps and joints are not written back to the record; the converters settle what a
    // missing one means.
    const rt::Value scaleMode = r.get("scaleMode");
    flashGfx().lineStyle(r.get("thickness").asFloat(), rgbOf(color), opacityOf(color), r.get("pixelHinting").asBool(),
                         display::lineScaleModeFromString(scaleMode.isString() ? scaleMode.asString() : std::string()),
                         capsOf(r.get("capsStyle")), jointOf(r.get("jointStyle")), r.get("miterLimit").asFloat());
}

PxSpriteUtil::Style PxSpriteUtil::getDefaultLineStyle(const Style& lineStyle) {
    Style r = lineStyle ? lineStyle : rt::make<rt::Record>();
    // Works on the caller's own record, not a copy. The colour stored here is already present when
    // setLineStyle looks for it, so its black default does not apply to lines.
    if (absent(*r, "thickness")) r->set("thickness", rt::Value(1));
    if (absent(*r, "color")) r->set("color", rt::Value(int32_t(0xFFFFFFFF)));
    return r;
}

void PxSpriteUtil::beginDraw(int32_t fillColor, const Style& lineStyle) {
    display::Graphics& g = flashGfx();
    // Must come first, or the previous drawing would be rasterised again together with the new
    // one.
    g.clear();
    setLineStyle(lineStyle);
    // Only the exact value 0 skips the fill; 0x00FFFFFF still begins one, with opacity 0.
    if (fillColor != 0) g.beginFill(rgbOf(fillColor), opacityOf(fillColor));
}

PxSprite* PxSpriteUtil::endDraw(PxSprite* sprite, const Style& drawStyle) {
    // Ends the fill first, so the finished shape is on the surface when it is rasterised.
    flashGfx().endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::updateSpriteGraphic(PxSprite* sprite, const Style& drawStyle) {
    Style style = drawStyle;
    if (!style) {
        style = rt::make<rt::Record>();
        style->set("smoothing", rt::Value(false));
    } else if (absent(*style, "smoothing")) {
        style->set("smoothing", rt::Value(false));
    }
    // Holds a reference to the bitmap for the whole draw. For most drawings this is the first
    // check of the sprite, so a null one raises after the path was issued; the next beginDraw
    // clears that path.
    rt::Ref<gfx::BitmapData> pixels = requireSprite(sprite)->get_pixels();
    // An entry of another type casts to null, so draw is given no matrix, transform or clip for it
    // instead of raising.
    auto* matrix = dynamic_cast<gfx::Matrix*>(style->get("matrix").object());
    auto* transform = dynamic_cast<gfx::ColorTransform*>(style->get("colorTransform").object());
    auto* clip = dynamic_cast<gfx::Rectangle*>(style->get("clipRect").object());
    pixels->draw(*flashGfxSprite(), matrix, transform, blendOf(style->get("blendMode")), clip,
                 style->get("smoothing").asBool());
    // draw changed the bitmap directly, without going through a sprite setter, so the sprite has
    // to be flagged here.
    sprite->dirty = true;
    return sprite;
}

// ---- lines

PxSprite* PxSpriteUtil::drawLine(PxSprite* sprite, double startX, double startY, double endX, double endY,
                                 const Style& lineStyle, const Style& drawStyle) {
    // Colour 0 keeps a line unfilled, and the default style makes sure a stroke is set; without
    // one the line would leave nothing to see.
    beginDraw(0, getDefaultLineStyle(lineStyle));
    flashGfx().moveTo(startX, startY);
    flashGfx().lineTo(endX, endY);
    return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawCurve(PxSprite* sprite, double startX, double startY, double controlX, double controlY,
                                  double anchorX, double anchorY, std::optional<int32_t> fillColor,
                                  const Style& lineStyle, const Style& drawStyle) {
    // A curve is filled only when a colour is given, unlike the shapes, where an absent colour
    // means white.
    beginDraw(fillColor.value_or(0), getDefaultLineStyle(lineStyle));
    flashGfx().moveTo(startX, startY);
    flashGfx().curveTo(controlX, controlY, anchorX, anchorY);
    return endDraw(sprite, drawStyle);
}

// ---- shapes

PxSprite* PxSpriteUtil::drawRect(PxSprite* sprite, double x, double y, double width, double height,
                                 std::optional<int32_t> fillColor, const Style& lineStyle, const Style& drawStyle) {
    // The line style goes in as given, without getDefaultLineStyle, so a shape gets an outline
    // only when the caller supplies a style.
    beginDraw(fillOrWhite(fillColor), lineStyle);
    flashGfx().drawRect(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawRoundRect(PxSprite* sprite, double x, double y, double width, double height,
                                      double ellipseWidth, double ellipseHeight, std::optional<int32_t> fillColor,
                                      const Style& lineStyle, const Style& drawStyle) {
    beginDraw(fillOrWhite(fillColor), lineStyle);
    flashGfx().drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
    return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawRoundRectComplex(PxSprite* sprite, double x, double y, double width, double height,
                                             double topLeftRadius, double topRightRadius, double bottomLeftRadius,
                                             double bottomRightRadius, std::optional<int32_t> fillColor,
                                             const Style& lineStyle, const Style& drawStyle) {
    beginDraw(fillOrWhite(fillColor), lineStyle);
    // The radii run top left, top right, bottom left, bottom right, not clockwise around the
    // shape.
    flashGfx().drawRoundRectComplex(x, y, width, height, topLeftRadius, topRightRadius, bottomLeftRadius,
                                    bottomRightRadius);
    return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawCircle(PxSprite* sprite, double x, double y, double radius,
                                   std::optional<int32_t> fillColor, const Style& lineStyle, const Style& drawStyle) {
    // Checked here because the default centre and radius read the sprite long before endDraw does.
    if (!sprite) rt::throwError(rt::kNullObjectReference);
    // Each axis is tested alone: x -1 with y 10 centres x and keeps y at 10. A real centre at
    // exactly -1 cannot be asked for.
    if (x == -1 || y == -1) {
        rt::Ref<PxPoint> mid = sprite->getGraphicMidpoint();
        // Subtracting the sprite's position turns the midpoint into bitmap coordinates: sprite x
        // 100 and midpoint 116 give 16.
        if (x == -1) x = mid->x - sprite->x;
        if (y == -1) y = mid->y - sprite->y;
        mid->put();
    }
    // Any radius below 1 counts as absent, not only -1: a 32 x 20 frame gives min(32, 20) * 0.5 =
    // 10.
    if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) * 0.5;
    beginDraw(fillOrWhite(fillColor), lineStyle);
    flashGfx().drawCircle(x, y, radius);
    return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawEllipse(PxSprite* sprite, double x, double y, double width, double height,
                                    std::optional<int32_t> fillColor, const Style& lineStyle, const Style& drawStyle) {
    beginDraw(fillOrWhite(fillColor), lineStyle);
    // Unlike in drawCircle no value is special here: -1 is an ordinary coordinate.
    flashGfx().drawEllipse(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawTriangle(PxSprite* sprite, double x, double y, double height,
                                     std::optional<int32_t> fillColor, const Style& lineStyle, const Style& drawStyle) {
    beginDraw(fillOrWhite(fillColor), lineStyle);
    display::Graphics& g = flashGfx();
    // Starts and ends at the apex so that the outline closes: x 0, y 0, height 10 runs (5, 0),
    // (10, 10), (0, 10), (5, 0).
    g.moveTo(x + height * 0.5, y);
    g.lineTo(x + height, y + height);
    g.lineTo(x, y + height);
    g.lineTo(x + height * 0.5, y);
    return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawPolygon(PxSprite* sprite, const std::vector<rt::Ref<PxPoint>>& vertices,
                                    std::optional<int32_t> fillColor, const Style& lineStyle, const Style& drawStyle) {
    // The first vertex is read unconditionally and every point is dereferenced, so both cases are
    // ruled out before the surface is touched.
    if (vertices.empty() || std::any_of(vertices.begin(), vertices.end(), [](auto& p) { return !p; }))
        rt::throwError(rt::kNullObjectReference);
    beginDraw(fillOrWhite(fillColor), lineStyle);
    display::Graphics& g = flashGfx();
    g.moveTo(vertices[0]->x, vertices[0]->y);
    // No segment is issued back to the first vertex, unlike in drawTriangle. A single vertex
    // issues only the moveTo.
    for (size_t i = 1; i < vertices.size(); ++i) g.lineTo(vertices[i]->x, vertices[i]->y);
    return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::fill(PxSprite* sprite, int32_t fillColor) {
    rt::Ref<gfx::BitmapData> pixels = requireSprite(sprite)->get_pixels();
    // Colour 0 is written like any other here, where the shapes take it as no fill.
    pixels->fillRect(gfx::Rectangle(0, 0, pixels->get_width(), pixels->get_height()), uint32_t(fillColor));
    // When the bitmap is itself the sprite's frame pixels, the change is already in them and the
    // flag is not needed.
    if (pixels != sprite->framePixels) sprite->dirty = true;
    return sprite;
}

// The sprite helpers' members (PxSpriteUtil.helpers.cpp).
void bindSpriteUtilHelpers(rt::ClassBuilder<PxSpriteUtil>& b);

RT_REGISTER_CLASS(PxSpriteUtil, "px.util.PxSpriteUtil", rt::Object) {
    bindSpriteUtilHelpers(b);
    using S = PxSpriteUtil;
    // Each list below supplies the trailing parameters: the two entries for drawLine stand for
    // lineStyle and drawStyle.
    const rt::Value none;
    b.staticProperty(
        "flashGfxSprite", [] { return rt::Value(static_cast<rt::Object*>(S::flashGfxSprite().get())); },
        [](const rt::Value& v) {
            // A value that is not a display sprite leaves the current surface in place, so a
            // script cannot set it to null.
            if (auto* s = dynamic_cast<display::Sprite*>(v.object())) S::flashGfxSprite() = s;
        });
    b.staticProperty("flashGfx", [] { return rt::Value(static_cast<rt::Object*>(&S::flashGfx())); });
    b.staticMethod("beginDraw", &S::beginDraw, {none});
    b.staticMethod("endDraw", &S::endDraw, {none});
    b.staticMethod("setLineStyle", &S::setLineStyle);
    b.staticMethod("getDefaultLineStyle", &S::getDefaultLineStyle, {none});
    b.staticMethod("updateSpriteGraphic", &S::updateSpriteGraphic, {none});
    b.staticMethod("drawLine", &S::drawLine, {none, none});
    b.staticMethod("drawCurve", &S::drawCurve, {none, none, none});
    b.staticMethod("drawRect", &S::drawRect, {none, none, none});
    b.staticMethod("drawRoundRect", &S::drawRoundRect, {none, none, none});
    b.staticMethod("drawRoundRectComplex", &S::drawRoundRectComplex, {none, none, none});
    b.staticMethod("drawCircle", &S::drawCircle, {-1, -1, -1, none, none, none});
    b.staticMethod("drawEllipse", &S::drawEllipse, {none, none, none});
    b.staticMethod("drawTriangle", &S::drawTriangle, {none, none, none});
    b.staticMethod("drawPolygon", &S::drawPolygon, {none, none, none});
    b.staticMethod("fill", &S::fill);
}

}  // namespace px
