// PxAtlas: the batch queue (images sorted, then placed largest first) and tile sheets placed
// with spacing and borders.
#include <algorithm>

#include "px/graphics/atlas/PxAtlas.h"
#include "px/system/PxAssets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/util/PxBitmapDataUtil.h"

namespace px {

PxAtlas* PxAtlas::createQueue() {
    _tempStorage.emplace();
    return this;
}

PxAtlas* PxAtlas::addToQueue(const rt::Ref<gfx::BitmapData>& data, const std::optional<std::string>& key) {
    if (!_tempStorage) _tempStorage.emplace();
    _tempStorage->push_back({data, key});
    return this;
}

PxAtlas* PxAtlas::generateFromQueue() {
    if (_tempStorage) {
        std::vector<QueueRecord> queue = std::move(*_tempStorage);
        addFromAtlasObjects(queue);
    }
    return this;
}

PxAtlas* PxAtlas::addNodes(const std::vector<rt::Ref<gfx::BitmapData>>& bitmaps,
                           const std::vector<std::optional<std::string>>& keys) {
    if (bitmaps.size() != keys.size()) return nullptr;
    std::vector<QueueRecord> queue;
    queue.reserve(bitmaps.size());
    for (size_t i = 0; i < bitmaps.size(); ++i) queue.push_back({bitmaps[i], keys[i]});
    addFromAtlasObjects(queue);
    return this;
}

void PxAtlas::addFromAtlasObjects(std::vector<QueueRecord>& objects) {
    std::stable_sort(objects.begin(), objects.end(),
                     [this](const QueueRecord& a, const QueueRecord& b) { return bitmapSorter(a, b) < 0; });
    // The queue ends here whatever happens to its records.
    _tempStorage.reset();
    for (const QueueRecord& r : objects) {
        // A record that cannot be placed is skipped; the later ones are still tried.
        addNode(r.bmd ? rt::Value(r.bmd) : rt::Value(), r.keyStr);
    }
}

int32_t PxAtlas::bitmapSorter(const QueueRecord& a, const QueueRecord& b) const {
    // A record without a bitmap sorts as an empty image (it is skipped when placed).
    int32_t aw = a.bmd ? a.bmd->get_width() : 0, ah = a.bmd ? a.bmd->get_height() : 0;
    int32_t bw = b.bmd ? b.bmd->get_width() : 0, bh = b.bmd ? b.bmd->get_height() : 0;
    if (allowRotation) return bw * bh - aw * ah;
    if (aw != bw) return bw - aw;
    return bh - ah;
}

PxTileFrames::Ref PxAtlas::addNodeWithSpacesAndBorders(const rt::Value& source, const std::optional<std::string>& key,
                                                       const PxPoint::Ref& tileSize, const PxPoint::Ref& tileSpacing,
                                                       const PxPoint::Ref& tileBorder, const PxRect::Ref& region) {
    // A border is cut from tiles of a known size.
    if (tileBorder && !tileSize) return nullptr;
    std::optional<std::string> base = PxAssets::resolveKey(source, key);
    if (!base) return nullptr;
    std::string spacedKey =
        BitmapFrontEnd::getKeyWithSpacesAndBorders(*base, tileSize, tileSpacing, tileBorder, region);
    if (PxNode::Ref placed = getNode(spacedKey)) {
        // The sheet holds bordered tiles: cut it with the same grown size a new sheet is cut with,
        // without changing the caller's point this time.
        PxPoint::Ref size = tileSize;
        if (tileSize && tileBorder) {
            size = PxPoint::get(tileSize->x + 2 * tileBorder->x, tileSize->y + 2 * tileBorder->y);
        }
        return placed->getTileFrames(size, tileSpacing, tileBorder);
    }
    rt::Ref<gfx::BitmapData> data = PxAssets::resolveBitmapData(source);
    if (!data) return nullptr;
    rt::Ref<gfx::BitmapData> spaced =
        PxBitmapDataUtil::addSpacesAndBorders(data.get(), tileSize, tileSpacing, tileBorder, region);
    PxNode::Ref node = addNode(rt::Value(spaced), spacedKey);
    if (!node) return nullptr;
    if (tileBorder) {
        tileSize->x += 2 * tileBorder->x;
        tileSize->y += 2 * tileBorder->y;
    }
    return node->getTileFrames(tileSize, tileSpacing, tileBorder);
}

}  // namespace px
