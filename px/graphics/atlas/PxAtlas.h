// PxAtlas: packs separate bitmaps into one texture at run time. A tree of rectangles (PxNode)
// covers the atlas; every added image takes one leaf, is drawn into the atlas bitmap at the leaf's
// corner and is remembered under its key. When no free leaf holds an image the tree and the bitmap
// grow to the right or downwards within the maximum size (optionally to powers of two, optionally
// turning images a quarter turn when that takes less area). Images can also be queued and placed
// largest first, and the packed atlas exported as a frame collection, as libGDX atlas text, or as
// an image and text file pair written inside a caller's path guard.
//
// Ownership: the atlas owns its tree, its bitmap and the cache entry under its name (made on the
// first read of `graphic`, removed by clear and destroy). The game's own upkeep at a switch
// (PxSwitchUpkeep, not the public signals a script may replace or empty) holds the atlas until
// destroy(), which a non-persistent atlas runs by itself at the next state switch.
//
// Sections: construction and lifetime; adding and finding; placement steps; properties; queue
// (PxAtlas.queue.cpp); exports (PxAtlas.exports.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Point.h"
#include "px/PxSwitchUpkeep.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/atlas/PxNode.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/graphics/frames/PxTileFrames.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/OrderedMap.h"
#include "runtime/Value.h"

namespace px {

class PxAtlas : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxAtlas)
public:
    using Ref = rt::Ref<PxAtlas>;
    // Leaves by key, in the order they were placed (the exports list them in this order).
    using NodeMap = rt::OrderedMap<std::string, PxNode::Ref>;

    // One queued image; scripts hand these in as records with the fields "bmd" and "keyStr".
    struct QueueRecord {
        rt::Ref<gfx::BitmapData> bmd;
        std::optional<std::string> keyStr;
    };

    PxNode::Ref root;
    std::string name;
    NodeMap nodes;
    // Null until the first image is drawn; written through set_bitmapData.
    rt::Ref<gfx::BitmapData> bitmapData;
    bool persist = false;
    // Pixels left to the right of and below every image inside its leaf.
    int32_t border = 1;
    int32_t minWidth = 128;
    int32_t minHeight = 128;
    // 0 or less lifts the limit for placement (the width and height setters still stop there).
    int32_t maxWidth = 1024;
    int32_t maxHeight = 1024;
    bool allowRotation = false;
    bool powerOfTwo = false;
    PxGraphic::Ref _graphic;
    // The batch queue; absent when there is none.
    std::optional<std::vector<QueueRecord>> _tempStorage;

    // Sizes used when the constructor is given none (the points themselves, not copies).
    static const PxPoint::Ref& get_defaultMinSize();
    static const PxPoint::Ref& get_defaultMaxSize();

    // ---- Construction and lifetime
    // A negative border counts as 0.
    explicit PxAtlas(std::string name, bool powerOfTwo = false, int32_t border = 1, bool rotate = false,
                     const PxPoint::Ref& minSize = nullptr, const PxPoint::Ref& maxSize = nullptr);
    // Field defaults only: no root and no work at switches (the registry's empty construction).
    PxAtlas();
    ~PxAtlas() override;

    // Empties the atlas (fresh minimum-size root, no bitmap, nodes or cache entry); settings stay.
    void clear();
    void destroy() override;
    // The work at every switch: destroys a non-persistent atlas, or a persistent one whose graphic
    // nobody uses any more.
    void onClear();

    // ---- Adding and finding. The source is a bitmap, a class of bitmaps or an asset key.
    // The image's leaf; a known key gives its leaf without looking at the source. Null when no key
    // or bitmap can be resolved or the image cannot be placed; the atlas is then as it was.
    PxNode::Ref addNode(const rt::Value& source, const std::optional<std::string>& key = std::nullopt);
    bool hasNodeWithName(const std::string& key) const { return nodes.contains(key); }
    PxNode::Ref getNode(const std::string& key) const;

    // ---- Placement steps (callable by name on their own)
    void initRoot();
    PxNode::Ref insertFirstNodeInRoot(const rt::Ref<gfx::BitmapData>& data, const std::optional<std::string>& key);
    PxNode::Ref tryInsert(const rt::Ref<gfx::BitmapData>& data, const std::optional<std::string>& key);
    // The smallest empty leaf that holds the size (the first met, left first, among equals).
    PxNode::Ref findNodeToInsert(int32_t insertWidth, int32_t insertHeight) const;
    bool needToDivideHorizontally(const PxNode& node, int32_t insertWidth, int32_t insertHeight) const;
    // Splits the node around a leaf of the insert size at its corner and returns the leaf; with
    // data and key the image is drawn there and recorded.
    PxNode::Ref divideNode(const PxNode::Ref& node, int32_t insertWidth, int32_t insertHeight, bool divideHorizontally,
                           const rt::Ref<gfx::BitmapData>& firstGrandChildData = nullptr,
                           const std::optional<std::string>& firstGrandChildKey = std::nullopt,
                           bool firstGrandChildRotated = false);
    void wrapRoot();
    PxNode::Ref expand(const rt::Ref<gfx::BitmapData>& data, const std::optional<std::string>& key);
    void expandRoot(double newWidth, double newHeight, bool divideHorizontally, bool decideHowToDivide = false);
    // Brings the bitmap to the root size, keeping its pixels.
    void expandBitmapData();
    static int32_t getNextPowerOfTwo(double number);
    // Adds a filled leaf's frame to the graphic's atlas collection, once that collection exists.
    void addNodeToAtlasFrames(const PxNode::Ref& node);
    void deleteSubtree(const PxNode::Ref& node);

    // ---- Properties (each setter returns what the field holds afterwards)
    const rt::Ref<gfx::BitmapData>& get_bitmapData() const { return bitmapData; }
    bool get_persist() const { return persist; }
    int32_t get_minWidth() const { return minWidth; }
    int32_t get_minHeight() const { return minHeight; }
    int32_t get_maxWidth() const { return maxWidth; }
    int32_t get_maxHeight() const { return maxHeight; }
    bool get_powerOfTwo() const { return powerOfTwo; }
    int32_t get_width() const;
    int32_t get_height() const;
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);
    int32_t set_minWidth(int32_t value);
    int32_t set_minHeight(int32_t value);
    int32_t set_maxWidth(int32_t value);
    int32_t set_maxHeight(int32_t value);
    bool set_powerOfTwo(bool value);
    bool set_persist(bool value);
    rt::Ref<gfx::BitmapData> set_bitmapData(const rt::Ref<gfx::BitmapData>& value);
    // The cache entry of the atlas bitmap under `name`, made on first read. An atlas without an
    // image yet gets a transparent bitmap of its root size, so there is always an entry.
    PxGraphic::Ref get_graphic();

    // ---- Queue (PxAtlas.queue.cpp); the queue operations return the atlas for chaining
    PxAtlas* createQueue();
    PxAtlas* addToQueue(const rt::Ref<gfx::BitmapData>& data, const std::optional<std::string>& key);
    PxAtlas* generateFromQueue();
    // Null, with nothing changed, when the two lists differ in length.
    PxAtlas* addNodes(const std::vector<rt::Ref<gfx::BitmapData>>& bitmaps,
                      const std::vector<std::optional<std::string>>& keys);
    // Sorts the records in place (stable) and places them; records that cannot be placed are skipped.
    void addFromAtlasObjects(std::vector<QueueRecord>& objects);
    // Negative puts a first: larger area first with rotation, else wider and then taller first.
    int32_t bitmapSorter(const QueueRecord& a, const QueueRecord& b) const;
    // Places a tile sheet with spacing and edge-copied borders added around its tiles and returns
    // its tile frames. A new sheet grows the caller's tile size by twice the border.
    PxTileFrames::Ref addNodeWithSpacesAndBorders(const rt::Value& source,
                                                  const std::optional<std::string>& key = std::nullopt,
                                                  const PxPoint::Ref& tileSize = nullptr,
                                                  const PxPoint::Ref& tileSpacing = nullptr,
                                                  const PxPoint::Ref& tileBorder = nullptr,
                                                  const PxRect::Ref& region = nullptr);

    // ---- Exports (PxAtlas.exports.cpp)
    // The graphic's zero-border atlas collection with a frame for every placed image; images
    // placed later add their frames to it.
    PxAtlasFrames::Ref getAtlasFrames();
    // One page of libGDX atlas text whose page line is the atlas name.
    std::string getLibGdxData() const;

private:
    // Sizes within the maxima and within what a bitmap can hold.
    bool fitsLimits(int64_t width, int64_t height) const;
    std::string libGdxText(const std::string& page) const;
    // The image drawn into the leaf, upright or a quarter turn clockwise.
    void drawInto(const PxNode& leaf, gfx::BitmapData& data, bool turned);

    PxSwitchUpkeep::Work _atSwitch;
    bool _destroyed = false;
};

}  // namespace px
