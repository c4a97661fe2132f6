// Triangle batches: appending triangle lists and frames, and drawing them as one shader fill of
// the camera's canvas.
#include "px/graphics/tile/PxDrawTrianglesItem.h"

#include <algorithm>

#include "platform/display/Sprite.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Gathers triangles in canvas space and sends them out in one drawTriangles call. addTriangles
// moves, tests and appends a caller's mesh, while addQuad turns a frame into four corners and six
// indices without a bounds test. Both shift their indices by the number of vertices already held,
// and both finish in addAttributes, which writes alpha and colour per index, not per vertex.
// render leaves the lists filled; reset empties them for the next batch and dispose gives up their
// storage. The default position and rectangle are static, so all items share them.
PxPoint::Ref PxDrawTrianglesItem::point;
PxRect::Ref PxDrawTrianglesItem::rect;

PxDrawTrianglesItem::PxDrawTrianglesItem() {
    bounds = PxRect::get();
    type = PxDrawItemType::TRIANGLES;
}

PxDrawTrianglesItem::~PxDrawTrianglesItem() = default;

PxRect& PxDrawTrianglesItem::inflateBounds(PxRect& b, double x, double y) {
    // The width grows by as much as the left edge moves, which keeps the right edge in place: a
    // box at 10 with width 5 that takes in x = 4 becomes 4 with width 11, still ending at 15. The
    // width must change first, as it needs the old x.
    if (x < b.x) {
        b.width += b.x - x;
        b.x = x;
    }
    if (y < b.y) {
        b.height += b.y - y;
        b.y = y;
    }
    if (x > b.x + b.width) b.width = x - b.x;
    if (y > b.y + b.height) b.height = y - b.y;
    return b;
}

void PxDrawTrianglesItem::appendMoved(const std::vector<double>& given, size_t numbers, double dx, double dy,
                                      std::vector<double>& out, PxRect& box) {
    // Writing the test as i + 1 leaves out a number without a partner and also copes with a count
    // of 0. In that case the box keeps its earlier values.
    for (size_t i = 0; i + 1 < numbers; i += 2) {
        double x = dx + given[i], y = dy + given[i + 1];
        out.push_back(x);
        out.push_back(y);
        if (i == 0) {
            // The first point starts a new box of no size; growing the old one would keep the
            // extent of an earlier call.
            box.set(x, y, 0, 0);
        } else {
            inflateBounds(box, x, y);
        }
    }
}

void PxDrawTrianglesItem::addTriangles(const std::vector<double>& givenVertices,
                                       const std::vector<int32_t>& givenIndices, const std::vector<double>& givenUvt,
                                       const std::vector<int32_t>* givenColors, PxPoint::Ref position,
                                       PxRect::Ref cameraBounds, const gfx::ColorTransform* transform) {
    if (!position) {
        if (!point) point = PxPoint::get();
        // Set on each use, because the object is shared and may have been changed since.
        point->set(0, 0);
        position = point;
    }
    if (!cameraBounds) {
        if (!rect) rect = PxRect::get();
        rect->set(0, 0, PxG::width, PxG::height);
        cameraBounds = rect;
    }
    // dispose drops the box, so an item filled again afterwards needs a new one.
    if (!bounds) bounds = PxRect::get();
    // An odd number is a vertex without its y: the pairs are what counts.
    size_t n = givenVertices.size() - givenVertices.size() % 2;
    size_t vertexCount = n / 2;
    // Marks where this call's vertices begin, so that a rejected call can be cut off again.
    size_t before = vertices.size();
    // Must be read before appendMoved, since get_numVertices counts the list that call extends.
    // With 4 vertices held, a given index 2 becomes 6 below.
    int32_t base = get_numVertices();
    appendMoved(givenVertices, n, position->x, position->y, vertices, *bounds);
    // Without vertices the box is left over from before, hence the test of n. The comparisons are
    // strict: a box that ends at 0 beside a camera starting at 0 is dropped. Only boxes are
    // compared, so a mesh may pass although none of its triangles is visible.
    bool kept = n > 0 && bounds->x + bounds->width > cameraBounds->x &&
                cameraBounds->x + cameraBounds->width > bounds->x && bounds->y + bounds->height > cameraBounds->y &&
                cameraBounds->y + cameraBounds->height > bounds->y;
    // Whole triangles only: a trailing part of one would take its corners from the next call.
    size_t indexCount = givenIndices.size() - givenIndices.size() % 3;
    if (kept) {
        // Taken over whole and matched to the vertices by position, so a caller must give two
        // numbers per vertex or the coordinates of later calls shift.
        uvtData.insert(uvtData.end(), givenUvt.begin(), givenUvt.end());
        for (size_t i = 0; i < indexCount; ++i) indices.push_back(givenIndices[i] + base);
        if (colored) {
            // Missing colours (a batch colored only by its colour transform) count as white.
            for (size_t i = 0; i < vertexCount; ++i) {
                // One colour is added for each vertex whatever the caller gave, which keeps the
                // list in step: 4 vertices with 2 colours get white for the last two.
                colors.push_back(givenColors && i < givenColors->size() ? (*givenColors)[i] : int32_t(0xFFFFFFFFu));
            }
            colorsPosition += int32_t(vertexCount);
        }
        // Counts numbers, not vertices, so 4 vertices add 8 here but 4 to colorsPosition.
        verticesPosition += int32_t(n);
        indicesPosition += int32_t(indexCount);
    } else {
        // The vertices were appended only to measure the box; the other lists have not been
        // touched yet.
        vertices.resize(before);
    }
    // The bounds test was the last reader of both objects, so from here on weak ones may be
    // reused.
    position->putWeak();
    cameraBounds->putWeak();
    addAttributes(kept ? indexCount : 0, transform);
}

void PxDrawTrianglesItem::addAttributes(size_t count, const gfx::ColorTransform* transform) {
    if (count == 0) return;
    double alpha = transform ? transform->alphaMultiplier : 1.0;
    // Two triangles give 6 alphas, one per index, even when they share corners.
    double* a = alphas.grow(count);
    std::fill(a, a + count, alpha);
    if (colored || hasColorOffsets) appendColors(colorMultipliers, colorOffsets, transform, count);
}

void PxDrawTrianglesItem::addQuad(const PxFrame& frame, const gfx::Matrix& matrix,
                                  const gfx::ColorTransform* transform) {
    const PxRect* f = frame.frame.get();
    const PxRect* uv = frame.uv.get();
    double w = f ? f->width : 0, h = f ? f->height : 0;
    // The uv rectangle holds the right and bottom edges in its width and height, not sizes: x =
    // 0.25 with width = 0.5 runs from 0.25 to 0.5, not to 0.75.
    double l = uv ? uv->x : 0, t = uv ? uv->y : 0, r = uv ? uv->width : 0, b = uv ? uv->height : 0;
    int32_t base = get_numVertices();
    // Both tables go top left, top right, bottom right, bottom left; the shared order is what ties
    // each corner to its place in the texture.
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const double texture[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
    for (int k = 0; k < 4; ++k) {
        double x = corners[k][0], y = corners[k][1];
        // For a scale of 2 moved by (10, 5), the corner (8, 4) lands on (26, 13).
        vertices.push_back(matrix.a * x + matrix.c * y + matrix.tx);
        vertices.push_back(matrix.b * x + matrix.d * y + matrix.ty);
        uvtData.push_back(texture[k][0]);
        uvtData.push_back(texture[k][1]);
    }
    // The two triangles share the diagonal: with base 8 they are 8, 9, 10 and 10, 11, 8.
    for (int32_t i : {0, 1, 2, 2, 3, 0}) indices.push_back(base + i);
    if (colored) {
        // Rounds to the nearest step and clamps, so that no channel spills into its neighbour's
        // bits: 0.5 gives 128, and 1.5 gives 383, cut to 255.
        auto channel = [](double m) { return uint32_t(std::clamp(rt::floorToInt(m * 255 + 0.5), 0, 255)); };
        double rm = transform ? transform->redMultiplier : 1, gm = transform ? transform->greenMultiplier : 1;
        double bm = transform ? transform->blueMultiplier : 1, am = transform ? transform->alphaMultiplier : 1;
        // With a red multiplier of 0.5 and the rest at 1 this packs 0xFF80FFFF. The shifts are
        // done unsigned, as an alpha of 128 or more reaches the top bit.
        auto c = int32_t(channel(am) << 24 | channel(rm) << 16 | channel(gm) << 8 | channel(bm));
        colors.insert(colors.end(), 4, c);
        colorsPosition += 4;
    }
    verticesPosition += 8;
    indicesPosition += 6;
    // The shader reads an alpha (and colours) per index: the frame's two triangles get its own.
    addAttributes(6, transform);
}

void PxDrawTrianglesItem::render(PxCamera& camera) {
    if (!PxG::renderTile) return;
    // Returning here also skips the base render, so a batch that draws nothing is not counted.
    if (get_numTriangles() == 0 || !graphics || !camera.canvas) return;
    gfx::Shader& s = batchShader(camera, shader.get(), gfx::TextureWrap::REPEAT);
    gfx::ShaderSnapshot::Lent lent[3];
    size_t lentCount = shaderValues(s, colored || hasColorOffsets, alphas, colorMultipliers, colorOffsets, lent);
    display::Graphics* g = camera.canvas->get_graphics();
    g->overrideBlendMode(blend.value_or(gfx::BlendMode::NORMAL));
    // Not lent to the drawing: the fill copies the lists, so this item may change them afterwards.
    g->beginShaderFill(s, nullptr, lent, lentCount);
    // With no culling, a frame mirrored by its matrix still shows, although its corners then run
    // the other way round.
    g->drawTriangles(vertices.data(), vertices.size(), indices.data(), indices.size(), uvtData.data(), uvtData.size(),
                     gfx::TriangleCulling::NONE);
    g->endFill();
    PxDrawBaseItem::render(camera);
}

// The shader and bounds stay as they are; the position counters return to 0 together with the
// lists they measure.
void PxDrawTrianglesItem::reset() {
    PxDrawBaseItem::reset();
    vertices.clear();
    indices.clear();
    uvtData.clear();
    colors.clear();
    verticesPosition = 0;
    indicesPosition = 0;
    colorsPosition = 0;
    alphas.clear();
    colorMultipliers.clear();
    colorOffsets.clear();
}

void PxDrawTrianglesItem::dispose() {
    PxDrawBaseItem::dispose();
    std::vector<double>().swap(vertices);
    std::vector<int32_t>().swap(indices);
    std::vector<double>().swap(uvtData);
    std::vector<int32_t>().swap(colors);
    bounds = nullptr;
    gfx::NumberList().swap(alphas);
    gfx::NumberList().swap(colorMultipliers);
    gfx::NumberList().swap(colorOffsets);
}

RT_REGISTER_CLASS(PxDrawTrianglesItem, "px.graphics.tile.PxDrawTrianglesItem", PxDrawBaseItem) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxDrawTrianglesItem>()); });
    b.field("shader", &PxDrawTrianglesItem::shader);
    b.rawField("alphas", [](PxDrawTrianglesItem& i) { return PxDrawBaseItem::listValue(i.alphas); });
    b.rawField("colorMultipliers",
               [](PxDrawTrianglesItem& i) { return PxDrawBaseItem::listValue(i.colorMultipliers); });
    b.rawField("colorOffsets", [](PxDrawTrianglesItem& i) { return PxDrawBaseItem::listValue(i.colorOffsets); });
    b.rawField("vertices", [](PxDrawTrianglesItem& i) { return PxDrawBaseItem::listValue(i.vertices); });
    b.rawField("indices", [](PxDrawTrianglesItem& i) { return PxDrawBaseItem::listValue(i.indices); });
    b.rawField("uvtData", [](PxDrawTrianglesItem& i) { return PxDrawBaseItem::listValue(i.uvtData); });
    b.rawField("colors", [](PxDrawTrianglesItem& i) { return PxDrawBaseItem::listValue(i.colors); });
    b.readOnly("verticesPosition", &PxDrawTrianglesItem::verticesPosition);
    b.readOnly("indicesPosition", &PxDrawTrianglesItem::indicesPosition);
    b.readOnly("colorsPosition", &PxDrawTrianglesItem::colorsPosition);
    b.field("bounds", &PxDrawTrianglesItem::bounds);
    // Vertices, indices, uv data, then optional colours, position, camera bounds and colour transform.
    b.rawMethod("addTriangles", [](PxDrawTrianglesItem& item, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Kept in a local so that the pointer handed on stays valid throughout the call. A null or
        // missing argument gives no list, which a colored batch fills with white.
        std::optional<std::vector<int32_t>> colors;
        if (!arg(3).isNull()) colors = rt::fromValue<std::vector<int32_t>>(arg(3));
        // A position or camera bounds of another type becomes null here, and addTriangles then
        // uses its defaults.
        item.addTriangles(rt::fromValue<std::vector<double>>(arg(0)), rt::fromValue<std::vector<int32_t>>(arg(1)),
                          rt::fromValue<std::vector<double>>(arg(2)), colors ? &*colors : nullptr,
                          PxPoint::Ref(dynamic_cast<PxPoint*>(arg(4).object())),
                          PxRect::Ref(dynamic_cast<PxRect*>(arg(5).object())),
                          dynamic_cast<gfx::ColorTransform*>(arg(6).object()));
        return rt::Value();
    });
    b.method("get_numVertices", &PxDrawTrianglesItem::get_numVertices);
}

}  // namespace px
