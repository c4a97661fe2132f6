// The frames of a sprite sheet: named regions of one graphic with their trimmed sizes, offsets,
// quarter turns, mirrors and durations, read from a frame list (Sparrow or TexturePacker XML,
// TexturePacker or Aseprite JSON, packer or libGDX text). A graphic reads its frame list once:
// later loads of the same graphic get the collection it already holds.
//
// Ownership: the graphic owns the collection (filed in its ATLAS list); the collection holds its
// frames and one use count on each graphic in `usedGraphics` (given back by destroy).
//
// Sections: construction and lookup; readers; joining and borders; release.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "px/graphics/frames/PxAtlasFrameList.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "runtime/Value.h"

namespace px {

class PxGraphic;

class PxAtlasFrames : public PxFramesCollection {
    RT_CLASS(PxAtlasFrames)
public:
    using Ref = rt::Ref<PxAtlasFrames>;

    // Graphics of the collections added with addAtlas, each once and counted once.
    std::vector<rt::WeakRef<PxGraphic>> usedGraphics;

    // Files itself in the parent's ATLAS list; a null border is (0, 0).
    explicit PxAtlasFrames(PxGraphic* parent, PxPoint::Ref border = nullptr);
    ~PxAtlasFrames() override;

    // The first of the graphic's atlas collections with that border (within 1e-7); a weak border
    // is put back.
    static Ref findFrame(PxGraphic* graphic, const PxPoint::Ref& border = nullptr);

    // ---- Readers. The source is a graphic, a bitmap or an asset key; a text description is an
    // asset id when such an asset exists, else the description itself. Null when the source gives
    // no graphic, or for a null description of a graphic without a collection yet. A description
    // that does not parse raises and leaves nothing cached, so a later load can succeed.
    static Ref fromSparrow(const rt::Value& source, const rt::Value& xml);
    static Ref fromTexturePackerXml(const rt::Value& source, const rt::Value& xml);
    static Ref fromTexturePackerJson(const rt::Value& source, const rt::Value& description,
                                     bool useFrameDuration = false);
    static Ref fromAseprite(const rt::Value& source, const rt::Value& description);
    static Ref fromSpriteSheetPacker(const rt::Value& source, const rt::Value& description);
    static Ref fromLibGdx(const rt::Value& source, const rt::Value& description);
    // Adds one frame of the JSON formats to `frames`.
    static void texturePackerHelper(const std::optional<std::string>& frameName, const rt::Value& frameData,
                                    PxAtlasFrames& frames, bool useFrameDuration = false);
    static PxAtlasLineDimensions getDimensions(std::string_view line) { return PxAtlasFrameList::getDimensions(line); }

    // Adds every record as a frame, in order (a name already present keeps its first frame).
    void addRecords(const PxAtlasFrameList::Records& records);
    void addRecord(const PxAtlasFrameRecord& record);

    // ---- Joining and borders
    // Appends the other collection's frames (shared, not copied) and counts its graphic once.
    PxAtlasFrames* addAtlas(const PxFramesCollection::Ref& collection, bool overwriteHash = false);
    // A new collection of this one's frames followed by the other's.
    Ref concat(const PxFramesCollection::Ref& collection, bool overwriteHash = false);
    PxFramesCollection::Ref addBorder(const PxPoint::Ref& border) override;

    void destroy() override;
};

}  // namespace px
