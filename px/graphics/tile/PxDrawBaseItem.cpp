// Base of the draw items: links, batch state and the draw-call count.
#include "px/graphics/tile/PxDrawBaseItem.h"

#include "px/PxCamera.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxGraphicsShader.h"
#include "runtime/Bind.h"

namespace px {

// Holds what the batch kinds have in common: the links between items, the choice and set-up of a
// shader, and the values fed to it. While geometry is being added, derived items call appendColors
// to fill their colour lists. At render they ask batchShader for a shader that reads the graphic's
// bitmap, may let shaderValues pair the lists with its parameters, and after drawing call the base
// render, which raises this shared counter.
int32_t PxDrawBaseItem::drawCalls = 0;

namespace {
// Releases a chain of items one by one: a long pool is a long chain of references, and letting
// each item release the next from its destructor would recurse once per item.
void releaseChain(rt::Ref<PxDrawBaseItem> at, rt::Ref<PxDrawBaseItem> PxDrawBaseItem::*link) {
    // A count of 1 means that dropping the item destroys it, so its link is moved out first and
    // its destructor finds nothing to follow here. At an item someone else also holds the loop
    // stops, and the rest of the chain stays with that holder.
    while (at && at->refCount() == 1) {
        rt::Ref<PxDrawBaseItem> following = std::move((*at).*link);
        at = std::move(following);
    }
}
}  // namespace

PxDrawBaseItem::~PxDrawBaseItem() {
    // Moved, not copied: a copy would leave this member as a second reference, the count would be
    // 2 and the loop would stop at once.
    releaseChain(std::move(nextTyped), &PxDrawBaseItem::nextTyped);
    releaseChain(std::move(next), &PxDrawBaseItem::next);
}

// Both links are cleared, so code walking a chain must read the link before calling this. The
// type, blend and colour flags keep their values from the previous batch.
void PxDrawBaseItem::reset() {
    graphics = nullptr;
    antialiasing = false;
    nextTyped = nullptr;
    next = nullptr;
}

void PxDrawBaseItem::dispose() {
    graphics = nullptr;
    next = nullptr;
    // The derived constructors set the type and reset does not restore it, so it stays empty from
    // here on.
    type.reset();
    nextTyped = nullptr;
}

void PxDrawBaseItem::render(PxCamera&) {
    ++drawCalls;
}

void PxDrawBaseItem::setParameterValue(gfx::ShaderParameter* parameter, bool value) {
    if (parameter) parameter->setFirst(value ? 1.0 : 0.0);
}

void PxDrawBaseItem::appendColors(gfx::NumberList& multipliers, gfx::NumberList& offsets,
                                  const gfx::ColorTransform* transform, size_t vertices) {
    // The fourth multiplier stays 1 even with a transform, because the derived items pass
    // alphaMultiplier through their alphas list. The alpha offset has no such second route and is
    // copied below.
    double mul[4] = {1.0, 1.0, 1.0, 1.0}, off[4] = {0.0, 0.0, 0.0, 0.0};
    if (transform) {
        mul[0] = transform->redMultiplier;
        mul[1] = transform->greenMultiplier;
        mul[2] = transform->blueMultiplier;
        off[0] = transform->redOffset;
        off[1] = transform->greenOffset;
        off[2] = transform->blueOffset;
        off[3] = transform->alphaOffset;
    }
    // Four numbers per entry in each list: a quad of 4 vertices adds 16, while the triangle batch
    // passes its index count, so 6 indices add 24.
    double* m = multipliers.grow(vertices * 4);
    double* o = offsets.grow(vertices * 4);
    for (size_t v = 0; v < vertices; ++v, m += 4, o += 4) {
        m[0] = mul[0], m[1] = mul[1], m[2] = mul[2], m[3] = mul[3];
        o[0] = off[0], o[1] = off[1], o[2] = off[2], o[3] = off[3];
    }
}

gfx::Shader& PxDrawBaseItem::batchShader(PxCamera& camera, gfx::Shader* own, gfx::TextureWrap wrap) {
    gfx::Shader* s = own;
    if (!s) {
        // A graphic made before the shader class became the graphics' default gets one now.
        s = dynamic_cast<gfx::Shader*>(graphics->shader.get());
        if (!s) {
            // Stored on the graphic, so later batches of the same graphic find it in the cast
            // above.
            graphics->shader = rt::make<PxGraphicsShader>();
            s = static_cast<gfx::Shader*>(graphics->shader.get());
        }
    }
    s->initGL();
    // These settings live in the shader object, which several batches may share, so each render
    // writes them all again. Smoothing asked for by either the camera or the batch is enough for
    // LINEAR.
    if (gfx::ShaderInput* input = s->bitmap()) {
        input->input = graphics->bitmap;
        input->filter =
            (camera.antialiasing || antialiasing) ? gfx::TextureFilter::LINEAR : gfx::TextureFilter::NEAREST;
        input->wrap = wrap;
    }
    return *s;
}

size_t PxDrawBaseItem::shaderValues(gfx::Shader& s, bool useColor, const gfx::NumberList& alphas,
                                    const gfx::NumberList& multipliers, const gfx::NumberList& offsets,
                                    gfx::ShaderSnapshot::Lent (&lent)[3]) {
    auto* px = dynamic_cast<PxGraphicsShader*>(&s);
    auto param = [&](rt::Ref<gfx::ShaderParameter> PxGraphicsShader::*field, const char* name) {
        return px ? (px->*field).get() : s.parameter(name);
    };
    // Entries are packed without gaps, so the count runs from 0 to 3 and fits the array. They hold
    // the lists' addresses, so the lists must stay in place until the fill has taken them.
    size_t count = 0;
    if (gfx::ShaderParameter* p = param(&PxGraphicsShader::alpha, "alpha")) lent[count++] = {p, &alphas};
    gfx::ShaderParameter* multiplier = param(&PxGraphicsShader::colorMultiplier, "colorMultiplier");
    gfx::ShaderParameter* offset = param(&PxGraphicsShader::colorOffset, "colorOffset");
    if (useColor) {
        if (multiplier) lent[count++] = {multiplier, &multipliers};
        if (offset) lent[count++] = {offset, &offsets};
    } else {
        if (multiplier) multiplier->clearValue();
        if (offset) offset->clearValue();
    }
    // Both switches are written on every call, since a shared shader still holds what the previous
    // batch set.
    setParameterValue(param(&PxGraphicsShader::hasTransform, "hasTransform"), true);
    setParameterValue(param(&PxGraphicsShader::hasColorTransform, "hasColorTransform"), useColor);
    return count;
}

RT_REGISTER_CLASS(PxDrawBaseItem, "px.graphics.tile.PxDrawBaseItem", rt::Object) {
    b.staticField("drawCalls", &PxDrawBaseItem::drawCalls);
    b.field("nextTyped", &PxDrawBaseItem::nextTyped);
    b.field("next", &PxDrawBaseItem::next);
    b.field("graphics", &PxDrawBaseItem::graphics);
    b.field("antialiasing", &PxDrawBaseItem::antialiasing);
    b.field("colored", &PxDrawBaseItem::colored);
    b.field("hasColorOffsets", &PxDrawBaseItem::hasColorOffsets);
    b.field("blending", &PxDrawBaseItem::blending);
    b.rawField("type", [](PxDrawBaseItem& i) { return i.type ? rt::toValue(*i.type) : rt::Value(); });
    b.property("numVertices", &PxDrawBaseItem::get_numVertices);
    b.property("numTriangles", &PxDrawBaseItem::get_numTriangles);
    b.method("reset", &PxDrawBaseItem::reset);
    b.method("dispose", &PxDrawBaseItem::dispose);
    b.rawMethod("addQuad", [](PxDrawBaseItem& item, rt::Args a) {
        // Without a frame and a matrix of the right types the call does nothing; a third argument
        // that is no colour transform counts as none.
        auto* frame = a.size() > 0 ? dynamic_cast<PxFrame*>(a[0].object()) : nullptr;
        auto* matrix = a.size() > 1 ? dynamic_cast<gfx::Matrix*>(a[1].object()) : nullptr;
        if (frame && matrix)
            item.addQuad(*frame, *matrix, a.size() > 2 ? dynamic_cast<gfx::ColorTransform*>(a[2].object()) : nullptr);
        return rt::Value();
    });
}

}  // namespace px

// The names stand in the order of the enum's values, 0 and 1.
RT_REGISTER_ENUM(px::PxDrawItemType, "px.graphics.tile.PxDrawItemType", {"TILES", "TRIANGLES"});
