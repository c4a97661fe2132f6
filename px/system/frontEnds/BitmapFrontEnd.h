// PxG.bitmap: the engine's graphics cache. Every cached PxGraphic is stored here under its text
// key; the front end makes keys (unique variants, keys of padded tile sheets), looks graphics up
// and releases them: one when its users are gone, the unused ones on a state switch, all on reset.
//
// Ownership: the cache owns its graphics; every removal destroys the graphic it removes, except
// removeKey, which only forgets the key. A key is only ever removed for the graphic stored under
// it, so dropping an older graphic never evicts the live one that replaced it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/gfx/BitmapData.h"
#include "px/PxFrontEnds.h"
#include "px/graphics/PxGraphic.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxFrame;

class BitmapFrontEnd : public PxBitmapFrontEndBase {
    RT_CLASS(BitmapFrontEnd)
public:
    using Key = std::optional<std::string>;

    // Keys in text order, so walks over the cache are repeatable.
    std::map<std::string, PxGraphic::Ref> _cache;
    rt::Ref<PxFrame> _whitePixel;
    // The last number getUniqueKey appended; shared by all base keys, never goes back.
    int32_t _lastUniqueKeyIndex = 0;

    BitmapFrontEnd();

    // The front end installed as PxG.bitmap; one is made and installed when none is.
    static BitmapFrontEnd& instance();

    // A PxGraphic, a BitmapData or an asset id (any other value by its text); null when an asset id
    // names no image.
    PxGraphic::Ref add(const rt::Value& graphic, bool unique = false, const Key& key = std::nullopt);
    PxGraphic::Ref addBitmap(const rt::Ref<gfx::BitmapData>& bitmap, bool unique = false,
                             const Key& key = std::nullopt);
    PxGraphic::Ref create(int32_t width, int32_t height, uint32_t color, bool unique = false,
                          const Key& key = std::nullopt);
    // Stores the graphic under its own key, replacing (not destroying) any graphic there.
    PxGraphic::Ref addGraphic(const PxGraphic::Ref& graphic);
    PxGraphic::Ref get(const Key& key) const;
    bool checkCache(const Key& key) const { return get(key) != nullptr; }

    std::string generateKey(const Key& systemKey, const Key& userKey, bool unique = false);
    std::string getUniqueKey(const Key& baseKey = std::nullopt);
    static std::string getKeyWithSpacesAndBorders(const std::string& baseKey, const PxPoint::Ref& frameSize = nullptr,
                                                  const PxPoint::Ref& frameSpacing = nullptr,
                                                  const PxPoint::Ref& frameBorder = nullptr,
                                                  const PxRect::Ref& region = nullptr);
    Key findKeyForBitmap(const gfx::BitmapData* bitmap) const;
    static std::string getKeyForClass(const rt::ClassInfo& cls) { return cls.name(); }

    // Forgets the key (and the asset library's cached bitmap of that id); destroys nothing.
    void removeKey(const Key& key);
    // Forgets the graphic's key when the graphic is the one stored there, then destroys it.
    void remove(const PxGraphic::Ref& graphic);
    void removeByKey(const Key& key);
    void removeIfNoUse(const PxGraphic::Ref& graphic);
    // Destroys every graphic that is neither persistent nor in use.
    void clearCache() override;
    // As clearCache, keeping graphics whose destroyOnNoUse is off.
    void clearUnused();
    // Destroys every graphic, persistent and used ones too.
    void reset() override;
    void dumpCache();
    void undumpCache();
    void onContext() override;
    void onAssetsReload() override;

    // A persistent 10 x 10 white graphic's whole-image frame (made again after a reset).
    rt::Ref<PxFrame> get_whitePixel();
    // GL_MAX_TEXTURE_SIZE of the current GL context; 0 without one.
    int32_t get_maxTextureSize() const;

private:
    // Graphics of the cache in key order, taken before a walk that may change the cache.
    std::vector<std::pair<std::string, PxGraphic::Ref>> snapshot() const;
};

}  // namespace px
