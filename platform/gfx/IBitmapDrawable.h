// Anything BitmapData::draw can render: a bitmap, a vector shape, a text field or a display tree.
// Implemented by BitmapData, display::DisplayObject and the text field; each draws itself on the CPU.
#pragma once

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/Matrix.h"

namespace gfx {

class BitmapData;

// Pixel-space clip on the target: x0 <= x < x1, y0 <= y < y1 (already intersected with the target).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// One draw request as the drawable receives it. `matrix` maps the drawable's own space to target
// pixels; `colorTransform` applies to every colour it writes; `clip` is never outside the target.
struct DrawContext {
    Matrix matrix;
    ColorTransform colorTransform;
    BlendMode blend = BlendMode::NORMAL;
    PixelRect clip;
    bool smoothing = false;
};

class IBitmapDrawable {
public:
    virtual ~IBitmapDrawable() = default;
    virtual void drawInto(BitmapData& target, const DrawContext& ctx) = 0;
};

}  // namespace gfx
