// A batch of free-form textured triangles: every drawTriangles call (and any frame added as two
// triangles) that shares one graphic and one set of batch settings, drawn as one platform triangle
// draw. It keeps the vertices moved to the canvas, the indices counted within the batch, the
// texture coordinates, per-vertex colours in colored batches, and per index the alpha and colour
// transform the default shader reads. A call whose vertices all lie outside the camera is dropped.
// Lists are emptied, never freed, between frames.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/NumberList.h"
#include "platform/gfx/Shader.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"

namespace px {

class PxDrawTrianglesItem : public PxDrawBaseItem {
    RT_CLASS(PxDrawTrianglesItem)
public:
    PxDrawTrianglesItem();
    ~PxDrawTrianglesItem() override;

    // The default position and camera bounds of addTriangles (made on first use).
    static PxPoint::Ref point;
    static PxRect::Ref rect;

    // Null: the graphic's own shader.
    rt::Ref<gfx::Shader> shader;
    // One per index: the alpha, and four colour multipliers / offsets (0..255 units) in batches
    // that are colored or have colour offsets.
    gfx::NumberList alphas;
    gfx::NumberList colorMultipliers;
    gfx::NumberList colorOffsets;
    // x, y of every vertex in canvas pixels; three vertex numbers per triangle; u, v of every vertex
    // as fractions of the bitmap; one 0xAARRGGBB colour per vertex in colored batches.
    std::vector<double> vertices;
    std::vector<int32_t> indices;
    std::vector<double> uvtData;
    std::vector<int32_t> colors;
    int32_t verticesPosition = 0;
    int32_t indicesPosition = 0;
    int32_t colorsPosition = 0;
    // Box of the latest addTriangles call's vertices after the move.
    PxRect::Ref bounds;

    // Appends one call's triangles unless its box misses the camera bounds (strictly). Without a
    // position the vertices stay where they are; without bounds the game's rectangle is used.
    // Weak position and bounds are put back.
    void addTriangles(const std::vector<double>& vertices, const std::vector<int32_t>& indices,
                      const std::vector<double>& uvtData, const std::vector<int32_t>* colors = nullptr,
                      PxPoint::Ref position = nullptr, PxRect::Ref cameraBounds = nullptr,
                      const gfx::ColorTransform* transform = nullptr);
    // A frame as two triangles through the matrix.
    void addQuad(const PxFrame& frame, const gfx::Matrix& matrix, const gfx::ColorTransform* transform) override;
    void render(PxCamera& camera) override;
    void reset() override;
    void dispose() override;
    int32_t get_numVertices() const override { return int32_t(vertices.size() / 2); }
    int32_t get_numTriangles() const override { return int32_t(indices.size() / 3); }

    // Grows `bounds` in place to contain (x, y); returns it.
    static PxRect& inflateBounds(PxRect& bounds, double x, double y);
    // Appends the first `numbers` numbers of `given` (x, y pairs) moved by (dx, dy) to `out`, and
    // sets `box` to their bounding box.
    static void appendMoved(const std::vector<double>& given, size_t numbers, double dx, double dy,
                            std::vector<double>& out, PxRect& box);

private:
    // Alpha and colour values for `count` indices.
    void addAttributes(size_t count, const gfx::ColorTransform* transform);
};

}  // namespace px
