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
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/math/PxRect.h"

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
    int32_t numQuads() const { return int32_t(rects.size() / 4); }
    // Every quad so far has an alpha of 1 (what decides the plain path when rendering).
    bool fullAlpha() const { return fullAlpha_; }

private:
    // Room for one more quad: its region, alpha and colours are written, and the six places of its
    // matrix (a, b, c, d, tx, ty) are returned for addQuad to fill.
    double* addQuadRoom(const PxFrame& frame, const gfx::ColorTransform* transform) {
        if (quadRoom_ == 0) makeQuadRoom();
        --quadRoom_;
        double* q = rects.growInRoom(4);
        if (const PxRect* r = frame.frame.get()) {
            q[0] = r->x, q[1] = r->y, q[2] = r->width, q[3] = r->height;
        } else {
            q[0] = q[1] = q[2] = q[3] = 0.0;
        }
        double alpha = transform ? transform->alphaMultiplier : 1.0;
        if (alpha != 1.0) fullAlpha_ = false;
        double* a = alphas.growInRoom(VERTICES_PER_QUAD);
        a[0] = a[1] = a[2] = a[3] = alpha;
        if (colored || hasColorOffsets) addQuadColors(transform);
        return transforms.growInRoom(6);
    }

    // Lends the lists to `g` (once per recording of g).
    void lendTo(display::Graphics& g);
    // Takes the lists back from the Graphics they were lent to, before writing to or freeing them.
    void reclaimLists();

    // Takes the lists back when lent, then makes the region, alpha and matrix lists room for more
    // quads (the colour lists check their own room).
    void makeQuadRoom();
    void addQuadColors(const gfx::ColorTransform* transform);
    // Draws the quads as a plain bitmap fill: what the default shader shows for quads of full
    // alpha without a colour transform, without streaming an alpha per vertex.
    bool renderPlain(gfx::Shader& s, display::Graphics& g, bool smooth);

    rt::WeakRef<display::Graphics> lentTo_;
    bool lent_ = false;
    // Quads the region, alpha and matrix lists have room for without growing; 0 whenever the
    // lists may have been lent, emptied or replaced, so the next quad checks them all.
    size_t quadRoom_ = 0;
    bool fullAlpha_ = true;
};

}  // namespace px
