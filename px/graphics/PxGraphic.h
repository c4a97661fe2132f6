// One entry of the bitmap cache (PxG.bitmap): a bitmap under a key, where its pixels came from (an
// asset id or a bitmap class) so they can be made again, a count of its users and the frame
// collections cut from it, filed by kind.
//
// Ownership: the graphic holds its bitmap (disposing it when the last graphic holding that very
// bitmap is destroyed), its shader and the collections filed with it (destroyed with it). It holds
// no reference to its users; users count themselves with incrementUseCount / decrementUseCount.
//
// Sections: factories; use counting; bitmap and reloading; frame collections; release.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/graphics/frames/PxFrameCollectionType.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxFrame;
class PxFramesCollection;

class PxGraphic : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxGraphic)
public:
    using Ref = rt::Ref<PxGraphic>;
    using CollectionList = std::vector<rt::Ref<PxFramesCollection>>;
    using CollectionMap = std::map<PxFrameCollectionKind, CollectionList, PxFrameCollectionType::Less>;

    // Null for a graphic made outside the cache.
    std::optional<std::string> key;
    // Written through set_bitmap.
    rt::Ref<gfx::BitmapData> bitmap;
    int32_t width = 0;
    int32_t height = 0;
    std::optional<std::string> assetsKey;
    // A class whose instances made with no arguments are bitmaps.
    const rt::ClassInfo* assetsClass = nullptr;
    bool persist = false;
    bool destroyOnNoUse = true;
    // Never set on this platform: pixels stay in memory.
    bool isDumped = false;
    // The default quad shader (made by shaderFactory once the renderer's shader class exists).
    rt::Ref<rt::Object> shader;
    int32_t useCount = 0;
    // Made on first read (get_imageFrame).
    rt::Ref<PxFramesCollection> imageFrame;
    // Null after destroy.
    std::unique_ptr<CollectionMap> frameCollections;
    std::vector<PxFrameCollectionKind> frameCollectionTypes;
    bool unique = false;

    static bool defaultPersist;

    // Seams filled in by the collection and shader classes built over this one; each stays null
    // until its class registers itself at start-up. Plain function pointers: they are set while
    // other files' statics are initialised, and a pointer needs no initialisation of its own that
    // could run after that and empty it again.
    // The graphic's single-image collection for a region (null region = the whole bitmap).
    static rt::Ref<PxFramesCollection> (*imageFrameFactory)(PxGraphic&, const PxRect::Ref&);
    // The graphic's atlas collection without a border.
    static rt::Ref<PxFramesCollection> (*atlasFramesFinder)(PxGraphic&);
    static rt::Ref<rt::Object> (*shaderFactory)();

    PxGraphic(std::optional<std::string> key, rt::Ref<gfx::BitmapData> bitmap,
              std::optional<bool> persist = std::nullopt);
    ~PxGraphic() override;

    // ---- Factories (cache = true stores the result in PxG.bitmap under a key built by its rules)
    static Ref fromAssetKey(const std::string& source, bool unique = false,
                            const std::optional<std::string>& key = std::nullopt, bool cache = true);
    static Ref fromClass(const rt::ClassInfo* source, bool unique = false,
                         const std::optional<std::string>& key = std::nullopt, bool cache = true);
    static Ref fromBitmapData(const rt::Ref<gfx::BitmapData>& source, bool unique = false,
                              const std::optional<std::string>& key = std::nullopt, bool cache = true);
    static Ref fromFrame(const rt::Ref<PxFrame>& source, bool unique = false,
                         const std::optional<std::string>& key = std::nullopt, bool cache = true);
    static Ref fromFrames(const rt::Ref<PxFramesCollection>& source, bool unique = false,
                          const std::optional<std::string>& key = std::nullopt);
    static Ref fromGraphic(const Ref& source, bool unique = false,
                           const std::optional<std::string>& key = std::nullopt);
    static Ref fromRectangle(int32_t width, int32_t height, uint32_t color, bool unique = false,
                             const std::optional<std::string>& key = std::nullopt);
    // Always a new graphic; with cache it is stored under key.
    static Ref createGraphic(const rt::Ref<gfx::BitmapData>& bitmap, const std::optional<std::string>& key,
                             bool unique = false, bool cache = true);
    static rt::Ref<gfx::BitmapData> getBitmap(const rt::Ref<gfx::BitmapData>& bitmap, bool unique = false);

    // ---- Use counting
    void incrementUseCount() {
        if (useCount < std::numeric_limits<int32_t>::max()) ++useCount;
    }
    void decrementUseCount();
    // At zero or below, destroyOnNoUse and not persistent: the cache removes and destroys it.
    void checkUseCount();
    bool get_destroyOnNoUse() const { return destroyOnNoUse; }
    bool set_destroyOnNoUse(bool value);

    // ---- Bitmap and reloading
    rt::Ref<gfx::BitmapData> get_bitmap() const { return bitmap; }
    // Null changes nothing.
    rt::Ref<gfx::BitmapData> set_bitmap(const rt::Ref<gfx::BitmapData>& value);
    bool get_isLoaded() const;
    bool get_canBeDumped() const { return assetsClass != nullptr || assetsKey.has_value(); }
    rt::Ref<gfx::BitmapData> getBitmapFromSystem();
    void dump() {}
    void undump();
    void onContext();
    void onAssetsReload();

    // ---- Frame collections
    rt::Ref<PxFramesCollection> get_imageFrame();
    rt::Ref<PxFramesCollection> get_atlasFrames();
    // The list of one kind, made empty (and its kind recorded) on first request.
    CollectionList& getFramesCollections(const PxFrameCollectionKind& type);
    void addFrameCollection(const rt::Ref<PxFramesCollection>& collection);
    // A new empty frame (kind EMPTY) with that source size, in no collection; a weak size is put back.
    rt::Ref<PxFrame> getEmptyFrame(const PxPoint::Ref& size);

    void destroy() override;
    bool isDestroyed() const { return _destroyed; }

    // How many graphics hold this very bitmap (tests; the cache's sharing rule).
    static int32_t bitmapHolders(const gfx::BitmapData* bitmap);

private:
    // Takes a share of a bitmap; dropShare gives it back, disposing the bitmap with the last one.
    void takeShare(const rt::Ref<gfx::BitmapData>& b);
    void dropShare();
    static rt::Ref<gfx::BitmapData> loadAsset(const std::string& id);

    gfx::BitmapData* _sharedBitmap = nullptr;
    bool _destroyed = false;
};

}  // namespace px
