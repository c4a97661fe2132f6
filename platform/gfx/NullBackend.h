// A renderer backend that draws nothing: it records each batch (for tests) and counts texture
// uploads the way the GL backend would (a bitmap uploads when its version changed).
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/gfx/RenderBackend.h"

namespace gfx {

class NullBackend : public RenderBackend {
public:
    struct Record {
        int target;
        uint64_t textureId;  // bitmap id, 0 for white or a target
        int textureTarget;
        const Shader* shader;
        BlendMode blend;
        TextureFilter filter;
        TextureWrap wrap;
        int clipId;
        int quads, triangles;
        uint32_t vertexCount, indexCount;
        int stride;
    };

    explicit NullBackend(int maxTextureSize = 8192) : maxTextureSize_(maxTextureSize) {}
    const char* name() const override { return "null"; }
    int maxTextureSize() const override { return maxTextureSize_; }
    int createTarget(int width, int height) override { return nextTarget_++; }
    void deleteTarget(int) override {}
    void bindTarget(int target, int, int) override { target_ = target; }
    void clear(uint32_t) override {}
    rt::Ref<BitmapData> readPixels(int, int, int width, int height) override;
    bool prepareTexture(const BitmapData& bitmap) override;
    bool prepareShader(Shader& shader) override { return !shader.failed; }
    void draw(const Batch& batch, const float* vertices, const uint32_t* indices) override;
    void collectGarbage() override;

    // Batches drawn since the last clearRecords (recording can be turned off for benchmarks).
    std::vector<Record> records;
    bool recording = true;
    void clearRecords() { records.clear(); }

private:
    struct Uploaded {
        rt::WeakRef<BitmapData> bitmap;
        uint64_t version;
    };
    int maxTextureSize_;
    int nextTarget_ = 1;
    int target_ = -1;
    std::unordered_map<uint64_t, Uploaded> textures_;
};

}  // namespace gfx
