/*
 * Keeps a log of batches and the bookkeeping of uploads in memory, with no graphics API behind it.
 * An upload is only an entry of bitmap id and version, which collectGarbage drops once its weak
 * reference is empty.
 */
#include "platform/gfx/NullBackend.h"

namespace gfx {

rt::Ref<BitmapData> NullBackend::readPixels(int, int, int width, int height) {
    return rt::make<BitmapData>(std::max(0, width), std::max(0, height), true, 0);
}

bool NullBackend::prepareTexture(const BitmapData& bitmap) {
    auto it = textures_.find(bitmap.id());
    // A locked bitmap keeps its earlier entry even after its version moved on; one without an
    // entry counts as an upload.
    if (it != textures_.end() && (it->second.version == bitmap.version() || bitmap.isLocked())) return false;
    textures_[bitmap.id()] = Uploaded{rt::WeakRef<BitmapData>(const_cast<BitmapData*>(&bitmap)), bitmap.version()};
    return true;
}

void NullBackend::draw(const Batch& b, const float*, const uint32_t*) {
    if (!recording) return;
    records.push_back({target_, b.texture.bitmap ? b.texture.bitmap->id() : 0, b.texture.target, b.shader, b.blend,
                       b.filter, b.wrap, b.clipId, b.quads, b.triangles, b.vertexCount, b.indexCount, b.stride});
}

void NullBackend::collectGarbage() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.bitmap)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace gfx
