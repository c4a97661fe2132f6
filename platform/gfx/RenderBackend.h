// What the batch renderer hands to a graphics API: finished batches (one draw call each) over a
// vertex and index stream, texture uploads and render targets. GLBackend draws with OpenGL 2.1;
// NullBackend records the batches and draws nothing (headless tests, CPU benchmarks).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/BlendMode.h"
#include "platform/gfx/NumberList.h"
#include "platform/gfx/Shader.h"

namespace gfx {

// A texture: a bitmap (uploaded premultiplied when its version changes) or a render target.
// Neither set means the renderer's 1x1 white texture (solid fills).
struct TextureSource {
    const BitmapData* bitmap = nullptr;
    int target = -1;
    bool operator==(const TextureSource& o) const { return bitmap == o.bitmap && target == o.target; }
};

// Clipping of a batch: a scissor box, plus stencil polygons (rotated clips, all must contain the
// pixel). Coordinates are pixels of the current target, y down.
struct ClipState {
    bool scissor = false;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::array<float, 8>> stencil;  // quads: x0,y0 .. x3,y3
};

// Values a shader fill carries, taken when the fill began: the sampler inputs beyond `bitmap`,
// the uniforms and constant attributes (compared to decide batching) and per-vertex attributes.
struct ShaderSnapshot {
    struct Param {
        rt::Ref<ShaderParameter> param;
        uint32_t offset = 0, count = 0;  // into uniformValues (uniform or constant attribute) or attribValues
        bool streamed = false;           // per-vertex attribute
        // Streamed values read where their owner keeps them (see Lent) instead of from attribValues.
        const double* lent = nullptr;
        const double* streamedValues(const ShaderSnapshot& s) const {
            return lent ? lent : s.attribValues.data() + offset;
        }
    };
    // A list standing in for a parameter's value whose owner keeps it unchanged while the snapshot
    // is in use, so a long per-vertex list is read in place rather than copied.
    struct Lent {
        const ShaderParameter* param = nullptr;
        const NumberList* values = nullptr;
    };
    struct Sampler {
        rt::Ref<ShaderInput> input;
        rt::Ref<BitmapData> bitmap;
        TextureFilter filter = TextureFilter::NEAREST;
        TextureWrap wrap = TextureWrap::CLAMP;
    };
    rt::Ref<Shader> shader;
    rt::Ref<BitmapData> bitmap;
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
    std::vector<Param> params;
    std::vector<double> uniformValues;
    std::vector<double> attribValues;
    std::vector<Sampler> samplers;
    int streamedFloats = 0;  // floats per vertex the streamed attributes add

    // Takes the shader's current inputs and values; reuses this object's storage. A parameter named
    // in `lent` takes that list as its value; with `inPlace`, a streamed one is read where it lies.
    void capture(Shader& s, const Lent* lent = nullptr, size_t lentCount = 0, bool inPlace = false);
    void reset();
    // Same uniforms, constant attributes, extra samplers and vertex layout: draws can share a batch.
    bool sameUniforms(const ShaderSnapshot& o) const;
};

// Everything a batch shares. The renderer breaks a batch when any of it changes.
struct Batch {
    Shader* shader = nullptr;  // never null when handed to a backend
    const ShaderSnapshot* snapshot = nullptr;
    TextureSource texture;
    int textureWidth = 1, textureHeight = 1;
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
    BlendMode blend = BlendMode::NORMAL;
    const ClipState* clip = nullptr;
    int clipId = 0;
    // The display object's alpha and colour transform (the `openfl_` attributes).
    float alpha = 1;
    float colorMultiplier[4] = {1, 1, 1, 1};
    float colorOffset[4] = {0, 0, 0, 0};
    bool hasColorTransform = false;
    // Stream ranges.
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    int stride = 4;  // floats per vertex: x, y, u, v, then the streamed attributes in snapshot order
    int quads = 0, triangles = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual int maxTextureSize() const = 0;

    // Render targets: -1 is the window.
    virtual int createTarget(int width, int height) = 0;
    virtual void deleteTarget(int target) = 0;
    virtual void bindTarget(int target, int width, int height) = 0;
    virtual void clear(uint32_t argb) = 0;
    // Pixels of the bound target (straight alpha), rows top first.
    virtual rt::Ref<BitmapData> readPixels(int x, int y, int width, int height) = 0;

    // Makes the bitmap's texture current; true when it had to upload.
    virtual bool prepareTexture(const BitmapData& bitmap) = 0;
    // Compiles (or finds in the cache) the shader's program; false when it cannot draw.
    virtual bool prepareShader(Shader& shader) = 0;
    virtual void draw(const Batch& batch, const float* vertices, const uint32_t* indices) = 0;
    // Drops textures of bitmaps that are gone or disposed.
    virtual void collectGarbage() {}
};

}  // namespace gfx
