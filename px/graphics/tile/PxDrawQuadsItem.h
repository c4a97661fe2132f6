// A batch of textured quads: every frame drawn with one graphic and one set of batch settings
// (colour use, colour offsets, blend mode, smoothing, shader) in one platform draw call. Per quad
// it keeps the frame's rectangle and the matrix that places it; per vertex the alpha and colour
// transform the default shader reads as attributes. Lists are emptied, never freed, between frames,
// and are written in place (no per-quad allocation once they reached a frame's size). Rendering
// lends them to the canvas's Graphics, which reads them where they lie instead of copying them;
// the item takes them back before it next writes to them.
#pragma once

#include <vector>

#include "platform/display/Graphics.h"
#include "platform/gfx/NumberList.h"
#include "platform/gfx/Shader.h"
#include "px/graphics/tile/PxDrawBaseItem.h"

namespace px {

class PxDrawQuadsItem : public PxDrawBaseItem {
    RT_CLASS(PxDrawQuadsItem)
public:
    static constexpr int32_t VERTICES_PER_QUAD = 4;

    PxDrawQuadsItem();
    ~PxDrawQuadsItem() override;

    // Null: the graphic's own shader.
    rt::Ref<gfx::Shader> shader;
    // x, y, width, height of each quad's region in the bitmap.
    gfx::NumberList rects;
    // a, b, c, d, tx, ty of each quad.
    gfx::NumberList transforms;
    // One per vertex.
    gfx::NumberList alphas;
    // Four per vertex (red, green, blue, 1 / the four offsets in 0..255 units); filled only in
    // batches that are colored or have colour offsets.
    gfx::NumberList colorMultipliers;
    gfx::NumberList colorOffsets;

    void reset() override;
    void dispose() override;
    void render(PxCamera& camera) override;
    // Final, so the camera's per-quad call is direct.
    void addQuad(const PxFrame& frame, const gfx::Matrix& matrix, const gfx::ColorTransform* transform) final;
    // Room for one more quad: its region, alpha and colours are written, and the six places of its
    // matrix (a, b, c, d, tx, ty) are returned for the caller to fill.
    double* addQuadRoom(const PxFrame& frame, const gfx::ColorTransform* transform);
    int32_t numQuads() const { return int32_t(rects.size() / 4); }

    // Element 0 of a boolean parameter (the list is made or grown as needed).
    static void setParameterValue(gfx::ShaderParameter* parameter, bool value);

private:
    // Lends the lists to `g` (once per recording of g).
    void lendTo(display::Graphics& g);
    // Takes the lists back from the Graphics they were lent to, before writing to or freeing them.
    void reclaimLists();

    rt::WeakRef<display::Graphics> lentTo_;
    bool lent_ = false;
};

}  // namespace px
