// What the engine core reads of a camera: its scroll, its view test, its rounding, and where a
// sprite's frame goes. PxCamera derives from this; the core takes cameras through it so it builds
// before the camera module.
#pragma once

#include <optional>

#include "platform/gfx/BlendMode.h"
#include "px/PxBasic.h"
#include "px/math/PxPoint.h"

namespace gfx {
class BitmapData;
class ColorTransform;
class Matrix;
class Point;
class Rectangle;
class Shader;
}  // namespace gfx

namespace px {

class PxFrame;

class PxCameraBase : public PxBasic {
public:
    // The family tag every camera carries (rt::Object::familyTags), so a camera list's entries
    // are told apart without a dynamic cast on every sprite's draw.
    static constexpr uint8_t kCameraTag = 2;
    // The camera an entry of a camera list holds, or null.
    static PxCameraBase* fromObject(rt::Object* o) noexcept {
        return isBasic(o) && (o->familyTags() & kCameraTag) ? static_cast<PxCameraBase*>(static_cast<PxBasic*>(o))
                                                            : nullptr;
    }

    PxCameraBase() { addFamilyTag(kCameraTag); }

    // Where the view's top-left corner is in the world; null once destroyed. Every sprite's draw
    // reads it, so it is a plain field here rather than a call on the camera.
    PxPoint::Ref scroll;
    // Whether drawing on this camera rounds positions to whole pixels.
    bool pixelPerfectRender = false;

    double get_scrollX() const { return scroll ? scroll->x : 0; }
    double get_scrollY() const { return scroll ? scroll->y : 0; }
    bool get_pixelPerfectRender() const { return pixelPerfectRender; }
    // Whether a box at this screen position overlaps the view inside its margins (strict tests).
    virtual bool containsPoint(double x, double y, double width, double height) const = 0;

    // A frame drawn through a matrix (a sprite's draw); `pixels` is not used in tile rendering. A
    // camera that shows nothing draws nothing.
    virtual void drawPixels(PxFrame* frame, gfx::BitmapData* pixels, const gfx::Matrix& matrix,
                            const gfx::ColorTransform* transform = nullptr,
                            std::optional<gfx::BlendMode> blend = std::nullopt, bool smoothing = false,
                            gfx::Shader* shader = nullptr) {}
    // A frame at a point (plus its offset); pixels and source rectangle are not used in tile rendering.
    virtual void copyPixels(PxFrame* frame, gfx::BitmapData* pixels, const gfx::Rectangle* sourceRect,
                            const gfx::Point& destPoint, const gfx::ColorTransform* transform = nullptr,
                            std::optional<gfx::BlendMode> blend = std::nullopt, bool smoothing = false,
                            gfx::Shader* shader = nullptr) {}
};

}  // namespace px
