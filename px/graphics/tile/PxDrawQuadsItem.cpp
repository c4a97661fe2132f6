// Quad batches: appending frames and drawing them as one shader fill of the camera's canvas.
#include "px/graphics/tile/PxDrawQuadsItem.h"

#include <utility>

#include "platform/display/Sprite.h"
#include "px/PxCamera.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxGraphicsShader.h"
#include "runtime/Bind.h"

namespace px {

PxDrawQuadsItem::PxDrawQuadsItem() {
    type = PxDrawItemType::TILES;
}

void PxDrawQuadsItem::addQuad(const PxFrame& frame, const gfx::Matrix& matrix, const gfx::ColorTransform* transform) {
    const PxRect* r = frame.frame.get();
    if (r) {
        rects.insert(rects.end(), {r->x, r->y, r->width, r->height});
    } else {
        rects.insert(rects.end(), {0.0, 0.0, 0.0, 0.0});
    }
    transforms.insert(transforms.end(), {matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty});
    double alpha = transform ? transform->alphaMultiplier : 1.0;
    alphas.insert(alphas.end(), {alpha, alpha, alpha, alpha});
    if (colored || hasColorOffsets) {
        for (int i = 0; i < VERTICES_PER_QUAD; ++i) {
            if (transform) {
                colorMultipliers.insert(colorMultipliers.end(), {transform->redMultiplier, transform->greenMultiplier,
                                                                 transform->blueMultiplier, 1.0});
                colorOffsets.insert(colorOffsets.end(), {transform->redOffset, transform->greenOffset,
                                                         transform->blueOffset, transform->alphaOffset});
            } else {
                colorMultipliers.insert(colorMultipliers.end(), {1.0, 1.0, 1.0, 1.0});
                colorOffsets.insert(colorOffsets.end(), {0.0, 0.0, 0.0, 0.0});
            }
        }
    }
}

void PxDrawQuadsItem::setParameterValue(gfx::ShaderParameter* parameter, bool value) {
    if (parameter) parameter->setFirst(value ? 1.0 : 0.0);
}

namespace {
// The shader of a graphic, made on first use for a graphic created before the shader class was
// installed as the graphics' default.
gfx::Shader* graphicShader(PxGraphic& graphic) {
    if (auto* s = dynamic_cast<gfx::Shader*>(graphic.shader.get())) return s;
    graphic.shader = rt::make<PxGraphicsShader>();
    return static_cast<gfx::Shader*>(graphic.shader.get());
}

// Hands a list to a parameter for the fill without copying it; `restore` gives it back.
struct Lend {
    gfx::ShaderParameter* parameter = nullptr;
    std::vector<double>* list = nullptr;
    bool hadValue = false;
    void to(gfx::ShaderParameter* p, std::vector<double>& l) {
        if (!p) return;
        parameter = p;
        list = &l;
        hadValue = p->hasValue;
        std::swap(p->value, l);
        p->hasValue = true;
    }
    ~Lend() {
        if (!parameter) return;
        std::swap(parameter->value, *list);
        parameter->hasValue = hadValue;
    }
};
}  // namespace

void PxDrawQuadsItem::render(PxCamera& camera) {
    if (rects.empty() || !graphics || !camera.canvas) return;
    gfx::Shader* s = shader ? shader.get() : graphicShader(*graphics);
    s->initGL();
    if (gfx::ShaderInput* input = s->bitmap()) {
        input->input = graphics->bitmap;
        input->filter =
            (camera.antialiasing || antialiasing) ? gfx::TextureFilter::LINEAR : gfx::TextureFilter::NEAREST;
    }
    auto* px = dynamic_cast<PxGraphicsShader*>(s);
    auto param = [&](rt::Ref<gfx::ShaderParameter> PxGraphicsShader::*field, const char* name) {
        return px ? (px->*field).get() : s->parameter(name);
    };
    bool useColor = colored || hasColorOffsets;
    // The lists are lent to the parameters only while the fill takes its copy of them.
    Lend alphaLend, multiplierLend, offsetLend;
    alphaLend.to(param(&PxGraphicsShader::alpha, "alpha"), alphas);
    gfx::ShaderParameter* multiplier = param(&PxGraphicsShader::colorMultiplier, "colorMultiplier");
    gfx::ShaderParameter* offset = param(&PxGraphicsShader::colorOffset, "colorOffset");
    if (useColor) {
        multiplierLend.to(multiplier, colorMultipliers);
        offsetLend.to(offset, colorOffsets);
    } else {
        // Lists left from an earlier colored batch would be streamed for nothing (the shader does
        // not read them here) and could be shorter than this batch.
        if (multiplier) multiplier->clearValue();
        if (offset) offset->clearValue();
    }
    setParameterValue(param(&PxGraphicsShader::hasTransform, "hasTransform"), true);
    setParameterValue(param(&PxGraphicsShader::hasColorTransform, "hasColorTransform"), useColor);

    display::Graphics* g = camera.canvas->get_graphics();
    g->overrideBlendMode(blend.value_or(gfx::BlendMode::NORMAL));
    g->beginShaderFill(*s, nullptr);
    g->drawQuads(rects.data(), rects.size(), nullptr, 0, transforms.data(), transforms.size());
    PxDrawBaseItem::render(camera);
}

void PxDrawQuadsItem::reset() {
    PxDrawBaseItem::reset();
    rects.clear();
    transforms.clear();
    alphas.clear();
    colorMultipliers.clear();
    colorOffsets.clear();
}

void PxDrawQuadsItem::dispose() {
    PxDrawBaseItem::dispose();
    std::vector<double>().swap(rects);
    std::vector<double>().swap(transforms);
    std::vector<double>().swap(alphas);
    std::vector<double>().swap(colorMultipliers);
    std::vector<double>().swap(colorOffsets);
}

namespace {
rt::Value listValue(const std::vector<double>& v) {
    auto a = rt::make<rt::Array>();
    a->items.reserve(v.size());
    for (double d : v) a->items.emplace_back(d);
    return rt::Value(a);
}
}  // namespace

RT_REGISTER_CLASS(PxDrawQuadsItem, "px.graphics.tile.PxDrawQuadsItem", PxDrawBaseItem) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxDrawQuadsItem>()); });
    b.field("shader", &PxDrawQuadsItem::shader);
    b.rawField("rects", [](PxDrawQuadsItem& i) { return listValue(i.rects); });
    b.rawField("transforms", [](PxDrawQuadsItem& i) { return listValue(i.transforms); });
    b.rawField("alphas", [](PxDrawQuadsItem& i) { return listValue(i.alphas); });
    b.rawField("colorMultipliers", [](PxDrawQuadsItem& i) { return listValue(i.colorMultipliers); });
    b.rawField("colorOffsets", [](PxDrawQuadsItem& i) { return listValue(i.colorOffsets); });
}

}  // namespace px
