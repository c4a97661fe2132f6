// Quad batches: appending frames and drawing them as one shader fill of the camera's canvas.
#include "px/graphics/tile/PxDrawQuadsItem.h"

#include <algorithm>
#include <utility>

#include "platform/display/Sprite.h"
#include "px/PxCamera.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxGraphicsShader.h"
#include "runtime/Bind.h"

namespace px {

// Collects quads in flat number lists and draws them with a single drawQuads call. addQuad writes
// a quad's region, alpha and colours and then its matrix; render lends the lists to the canvas's
// Graphics and picks a plain bitmap fill or a shader fill. Lending sets quadRoom_ to 0, so the
// next quad passes through makeQuadRoom, which takes the lists back before anything is written.
// The colour flags must be settled before the first quad, as they decide for each quad whether the
// colour lists grow.
PxDrawQuadsItem::PxDrawQuadsItem() {
    type = PxDrawItemType::TILES;
}

PxDrawQuadsItem::~PxDrawQuadsItem() {
    // The Graphics may still be reading these lists in place, so they are taken back before the
    // members are destroyed.
    reclaimLists();
}

void PxDrawQuadsItem::addQuad(const PxFrame& frame, const gfx::Matrix& matrix, const gfx::ColorTransform* transform) {
    // The pointer leads into transforms and is used at once, because a later growth of that list
    // could move its storage.
    double* t = addQuadRoom(frame, transform);
    t[0] = matrix.a;
    t[1] = matrix.b;
    t[2] = matrix.c;
    t[3] = matrix.d;
    t[4] = matrix.tx;
    t[5] = matrix.ty;
}

void PxDrawQuadsItem::makeQuadRoom() {
    // Comes before the reserves below, which may move storage that the Graphics is reading.
    if (lent_) reclaimLists();
    // Doubling, as the lists would on their own; at least a run of quads at a time.
    size_t quads = rects.size() / 4, more = quads < 64 ? 64 : quads;
    // Returns how many whole quads fit. With 100 quads held, rects has 400 numbers and asks for
    // 800, giving room for at least 100 more; an empty batch asks for 256, or 64 quads.
    auto roomIn = [&](gfx::NumberList& list, size_t perQuad) {
        list.reserve(list.size() + more * perQuad);
        return (list.capacity() - list.size()) / perQuad;
    };
    size_t room = roomIn(rects, 4);
    // The smallest room counts, because addQuadRoom tests quadRoom_ once and then grows all three
    // lists without a further check.
    room = std::min(room, roomIn(transforms, 6));
    room = std::min(room, roomIn(alphas, VERTICES_PER_QUAD));
    quadRoom_ = room;
}

void PxDrawQuadsItem::addQuadColors(const gfx::ColorTransform* transform) {
    // Checked there: only some batches have colours.
    appendColors(colorMultipliers, colorOffsets, transform, VERTICES_PER_QUAD);
}

void PxDrawQuadsItem::lendTo(display::Graphics& g) {
    // The same Graphics is not enough: when it no longer counts the lists as lent, they have to be
    // lent again.
    if (lentTo_.get() == &g && g.isLent(rects)) return;
    reclaimLists();
    for (auto* list : {&rects, &transforms, &alphas, &colorMultipliers, &colorOffsets}) g.lend(this, *list);
    lentTo_ = &g;
    lent_ = true;
    quadRoom_ = 0;
}

void PxDrawQuadsItem::reclaimLists() {
    // The weak reference gives null once the Graphics is gone; then only the item's own state is
    // cleared.
    if (display::Graphics* g = lentTo_.get()) g->reclaim(this);
    lentTo_ = nullptr;
    lent_ = false;
    quadRoom_ = 0;
}

void PxDrawQuadsItem::render(PxCamera& camera) {
    if (rects.empty() || !graphics || !camera.canvas) return;
    // Clamped: a triangle batch of the same shader may have left it repeating.
    gfx::Shader& s = batchShader(camera, shader.get(), gfx::TextureWrap::CLAMP);
    bool useColor = colored || hasColorOffsets;
    display::Graphics* g = camera.canvas->get_graphics();
    lendTo(*g);
    bool smooth = camera.antialiasing || antialiasing;
    // renderPlain makes its checks before it touches the Graphics, so after a refusal the shader
    // path starts from an unchanged state.
    if (!useColor && !shader && renderPlain(s, *g, smooth)) {
        PxDrawBaseItem::render(camera);
        return;
    }
    // The fill reads the per-vertex lists in place; the parameters' own values are left as they are.
    gfx::ShaderSnapshot::Lent lent[3];
    size_t lentCount = shaderValues(s, useColor, alphas, colorMultipliers, colorOffsets, lent);
    g->overrideBlendMode(blend.value_or(gfx::BlendMode::NORMAL));
    g->beginShaderFill(s, nullptr, lent, lentCount);
    g->drawQuads(rects, transforms, true);
    PxDrawBaseItem::render(camera);
}

bool PxDrawQuadsItem::renderPlain(gfx::Shader& s, display::Graphics& g, bool smooth) {
    auto* px = dynamic_cast<PxGraphicsShader*>(&s);
    // A bitmap fill is given no alpha list, so a single quad with an alpha of 0.5 sends the whole
    // batch down the shader path.
    if (!fullAlpha_ || !graphics->bitmap || !px || !px->hasDefaultSources()) return false;
    g.overrideBlendMode(blend.value_or(gfx::BlendMode::NORMAL));
    g.beginBitmapFill(graphics->bitmap, nullptr, false, smooth);
    g.drawQuads(rects, transforms, true);
    g.endFill();
    return true;
}

void PxDrawQuadsItem::reset() {
    PxDrawBaseItem::reset();
    quadRoom_ = 0;
    // An empty batch has no quad below full alpha; the first one that is clears the flag until the
    // next reset.
    fullAlpha_ = true;
    rects.clear();
    transforms.clear();
    alphas.clear();
    colorMultipliers.clear();
    colorOffsets.clear();
}

void PxDrawQuadsItem::dispose() {
    reclaimLists();
    PxDrawBaseItem::dispose();
    // Swapping with an empty temporary frees the storage, which clear would keep.
    gfx::NumberList().swap(rects);
    gfx::NumberList().swap(transforms);
    gfx::NumberList().swap(alphas);
    gfx::NumberList().swap(colorMultipliers);
    gfx::NumberList().swap(colorOffsets);
}

RT_REGISTER_CLASS(PxDrawQuadsItem, "px.graphics.tile.PxDrawQuadsItem", PxDrawBaseItem) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxDrawQuadsItem>()); });
    b.field("shader", &PxDrawQuadsItem::shader);
    b.rawField("rects", [](PxDrawQuadsItem& i) { return PxDrawBaseItem::listValue(i.rects); });
    b.rawField("transforms", [](PxDrawQuadsItem& i) { return PxDrawBaseItem::listValue(i.transforms); });
    b.rawField("alphas", [](PxDrawQuadsItem& i) { return PxDrawBaseItem::listValue(i.alphas); });
    b.rawField("colorMultipliers", [](PxDrawQuadsItem& i) { return PxDrawBaseItem::listValue(i.colorMultipliers); });
    b.rawField("colorOffsets", [](PxDrawQuadsItem& i) { return PxDrawBaseItem::listValue(i.colorOffsets); });
}

}  // namespace px
