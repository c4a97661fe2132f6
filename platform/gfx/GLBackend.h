// The OpenGL 2.1 (compatibility profile, through libepoxy) backend of the batch renderer. Needs a
// current context for its whole life. Textures are uploaded premultiplied when a bitmap's version
// changes; programs are cached by their source text, at most `maxPrograms` of them (past it a new
// one is refused: the shader fails, saying why; programs not drawn with for kIdleFrames frames are
// let go once the cache is over half full); render targets are framebuffer objects with
// a stencil buffer for rotated clips. Blend modes GL cannot express (OVERLAY, HARDLIGHT) draw as
// NORMAL; DIFFERENCE and INVERT are approximations by blend factors.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/RenderBackend.h"

namespace gfx {

class GLBackend : public RenderBackend {
public:
    // Distinct programs held at most: far more than the game draws with in a frame (a song with 200
    // mods' shaders plays on), while a script that builds a shader from new text in every frame no
    // longer leaves a program per frame. Past it a new program is refused rather than letting
    // others go: programs drawn with every frame, compiled again every frame, would make the game
    // crawl with no word of why.
    static constexpr size_t kMaxPrograms = 256;
    // Frames a program may go undrawn before it is let go (while the cache is over half full).
    static constexpr uint64_t kIdleFrames = 600;
    // Why a program past the bound was refused (the shader's failure).
    static std::string refusal(size_t maxPrograms);

    explicit GLBackend(size_t maxPrograms = kMaxPrograms);
    ~GLBackend() override;
    const char* name() const override { return "gl"; }
    int maxTextureSize() const override { return maxTextureSize_; }
    int createTarget(int width, int height) override;
    void deleteTarget(int target) override;
    void bindTarget(int target, int width, int height) override;
    void clear(uint32_t argb) override;
    rt::Ref<BitmapData> readPixels(int x, int y, int width, int height) override;
    bool prepareTexture(const BitmapData& bitmap) override;
    bool prepareShader(Shader& shader) override;
    void draw(const Batch& batch, const float* vertices, const uint32_t* indices) override;
    void collectGarbage() override;

    // Programs held now (one per distinct source text, at most maxPrograms).
    size_t programCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    int maxTextureSize_ = 0;
};

}  // namespace gfx
