// The batch renderer: textured quads and triangles from every display object go into one streamed
// vertex buffer; a batch (one draw call) breaks only when the texture, shader, blend mode,
// smoothing or wrap, clip, render target or a uniform value changes. Counts draw calls, quads,
// triangles and texture uploads. Draws through a RenderBackend (GL or null).
//
// Sections: RenderTarget; DrawParams; Renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Matrix.h"
#include "platform/gfx/Rectangle.h"
#include "platform/gfx/RenderBackend.h"

namespace gfx {

class Renderer;

// An off-screen picture the renderer can draw into and then sample (camera canvases, filters).
class RenderTarget : public rt::Object {
    RT_CLASS(RenderTarget)
public:
    ~RenderTarget() override;
    int get_width() const { return width_; }
    int get_height() const { return height_; }
    int id() const { return id_; }
    TextureSource texture() const { return TextureSource{nullptr, id_}; }

private:
    friend class Renderer;
    RenderTarget(RenderBackend* backend, int id, int w, int h) : backend_(backend), id_(id), width_(w), height_(h) {}
    RenderBackend* backend_;
    int id_, width_, height_;
};

// How one draw command reaches the target.
struct DrawParams {
    Matrix world;  // the drawing's own space to target pixels
    float alpha = 1;
    const ColorTransform* colorTransform = nullptr;  // null: none
    BlendMode blend = BlendMode::NORMAL;
    Shader* shader = nullptr;                  // null: the default graphics shader
    const ShaderSnapshot* snapshot = nullptr;  // values of a shader fill
    TextureSource texture;                     // empty: solid white (tinted through the colour transform)
    int textureWidth = 1, textureHeight = 1;
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
};

// Culling of drawTriangles.
enum class TriangleCulling : uint8_t { NONE, POSITIVE, NEGATIVE };

struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    int triangles = 0;
    int textureUploads = 0;
    int failedDraws = 0;  // draws dropped: broken shader, oversized texture
};

class Renderer {
public:
    explicit Renderer(RenderBackend& backend);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderBackend& backend() { return backend_; }
    int maxTextureSize() const { return backend_.maxTextureSize(); }
    GraphicsShader& defaultShader() { return *defaultShader_; }

    // -- frames and targets
    // Starts drawing to the window of the given size; clears when a colour is given. Resets stats.
    void beginFrame(int width, int height, std::optional<uint32_t> clearColor = std::nullopt);
    void endFrame();
    rt::Ref<RenderTarget> createTarget(int width, int height);
    // Draws into `target` until popTarget (targets nest).
    void pushTarget(RenderTarget& target, std::optional<uint32_t> clearColor = 0u);
    void popTarget();
    int targetWidth() const { return targetW_; }
    int targetHeight() const { return targetH_; }
    // Reads the current target's pixels after drawing what is pending.
    rt::Ref<BitmapData> readPixels();

    // -- clipping: rect in the space that `m` maps to target pixels; rotated clips use the stencil.
    void pushClip(const Rectangle& rect, const Matrix& m);
    void popClip();

    // -- geometry
    // One quad per rect (4 numbers each) or per entry of `indices` (rect numbers); transforms give
    // 6 numbers (a, b, c, d, tx, ty) or 2 (tx, ty) per quad, none: identity.
    void drawQuads(const DrawParams& p, const double* rects, size_t rectNumbers, const int32_t* indices,
                   size_t indexCount, const double* transforms, size_t transformNumbers);
    // Triangles over (x, y) vertices; indices three per triangle (none: vertices in order); uvt as
    // (u, v) or (u, v, t) per vertex, fractions of the texture.
    void drawTriangles(const DrawParams& p, const double* vertices, size_t vertexNumbers, const int32_t* indices,
                       size_t indexCount, const double* uvt, size_t uvtNumbers,
                       TriangleCulling culling = TriangleCulling::NONE);
    // A rectangle of local space; `uvMatrix` maps local space to texture pixels (null: identity).
    // An opaque solid rectangle over the whole of a target that holds only its clear colour so far
    // (a background) becomes a clear with its colour: the same pixels without filling every pixel.
    void drawRect(const DrawParams& p, double x, double y, double w, double h, const Matrix* uvMatrix = nullptr);
    // Sends the open batch to the backend.
    void flush();

    const RenderStats& stats() const { return stats_; }
    void resetStats() { stats_ = RenderStats(); }

private:
    template <class T>
    struct PodBuffer {
        std::unique_ptr<T[]> data;
        size_t size = 0, capacity = 0;
        T* grow(size_t n);  // pointer to n new elements (not initialised)
        void clear() { size = 0; }
    };
    struct TargetFrame {
        int id, width, height;
        ClipState clip;
        int clipId;
        std::vector<ClipState> clipStack;
    };

    // Opens or continues a batch for p; false when the draw must be dropped.
    bool begin(const DrawParams& p, int stride);
    bool sameBatch(const DrawParams& p, Shader* shader, int stride) const;
    void bindTarget(int id, int w, int h);
    int streamedFloats(const DrawParams& p) const { return p.snapshot ? p.snapshot->streamedFloats : 0; }
    void writeAttributes(float* v, const ShaderSnapshot* s, size_t vertexNumber);
    // The colour of a solid draw of p over the rectangle when it covers every pixel of the target
    // opaquely with nothing else to blend; none otherwise.
    std::optional<uint32_t> backgroundColor(const DrawParams& p, double x, double y, double w, double h) const;

    RenderBackend& backend_;
    rt::Ref<GraphicsShader> defaultShader_;
    Batch batch_;
    bool open_ = false;
    ColorTransform batchColor_;
    PodBuffer<float> vertices_;
    PodBuffer<uint32_t> indices_;
    RenderStats stats_;
    int targetId_ = -1, targetW_ = 0, targetH_ = 0;
    ClipState clip_;
    int clipId_ = 0, nextClipId_ = 1;
    std::vector<ClipState> clipStack_;
    std::vector<TargetFrame> targetStack_;
    // The current target shows only the colour it was cleared with: nothing drawn on it yet.
    bool onlyCleared_ = false;
};

}  // namespace gfx
