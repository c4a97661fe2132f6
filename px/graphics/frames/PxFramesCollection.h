// The frames cut from one graphic: an ordered array (the index every animation uses) plus a map
// from name to frame. Every way of cutting a graphic (tiles, atlases, single images) derives from
// it; the base keeps the rules they share: adding frames, unique names, clipping to the bitmap,
// lookups and adjustments by name or prefix, registration with the graphic, and release.
//
// Ownership: the collection holds its frames and its border point. A frame held by several
// collections (tile sets made from another collection's frames) is destroyed by the last of them.
// `parent` is a back-pointer: the graphic owns the collections filed with it. What the entries of
// mods' frames hold (see PxModInput) is charged to rt::ModMemory until the collection lets go.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxFrameCollectionType.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ModMemory.h"

namespace px {

class PxGraphic;

class PxFramesCollection : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxFramesCollection)
public:
    using Ref = rt::Ref<PxFramesCollection>;

    std::vector<PxFrame::Ref> frames;
    std::unordered_map<std::string, PxFrame::Ref> framesByName;
    rt::WeakRef<PxGraphic> parent;
    PxFrameCollectionKind type;
    PxPoint::Ref border;

    // Registers with the parent (when it has one and the kind is set). A null border is (0, 0).
    explicit PxFramesCollection(PxGraphic* parent, PxFrameCollectionKind type = nullptr, PxPoint::Ref border = nullptr);
    ~PxFramesCollection() override;

    PxGraphic* get_parent() const { return parent.get(); }
    int32_t get_numFrames() const { return int32_t(frames.size()); }

    // ---- Adding frames (each returns the frame the collection now holds for the request)
    // Hands over sourceSize and offset (put back into their pool) unless the name is taken.
    PxFrame::Ref addAtlasFrame(const PxRect::Ref& frame, const PxPoint::Ref& sourceSize, const PxPoint::Ref& offset,
                               const std::optional<std::string>& name = std::nullopt, int32_t angle = 0,
                               bool flipX = false, bool flipY = false, double duration = 0);
    // An unnamed frame of a region, clipped in place to the bitmap.
    PxFrame::Ref addSpriteSheetFrame(const PxRect::Ref& region);
    // A frame without pixels of the size's width and height; not in the name map, matrix not cached.
    PxFrame::Ref addEmptyFrame(const PxRect::Ref& size);
    PxFrame::Ref pushFrame(const PxFrame::Ref& frame, bool overwriteName = false);
    // Clips the rectangle in place to the parent bitmap; warns when nothing is left.
    PxRect::Ref checkFrame(const PxRect::Ref& frame, const std::optional<std::string>& name = std::nullopt);

    // ---- Finding frames
    PxFrame::Ref getByName(const std::string& name) const;
    bool exists(const std::string& name) const { return framesByName.count(name) != 0; }
    PxFrame::Ref getByIndex(int32_t index) const;
    // The first frame with that name (null finds the first unnamed frame); -1 when none.
    int32_t getIndexByName(const std::optional<std::string>& name) const;
    // The first position of the frame in `frames`, or -1: constant time (an index built on the
    // first call and kept up by holdFrame), so building an animation frame by frame stays linear.
    int32_t getFrameIndex(const PxFrame* frame) const;
    // The same, told where the frame is likely to be (a walk over the frames in order): when it is
    // there and no frame is held twice, no look-up is needed.
    int32_t getFrameIndex(const PxFrame* frame, int32_t hint) const;
    // Named frames whose names begin with the prefix, in no order a caller may rely on.
    std::vector<PxFrame::Ref> getAllByPrefix(const std::string& prefix) const;
    void forEachByPrefix(const std::string& prefix, const std::function<void(const PxFrame::Ref&)>& fn,
                         bool warnIfNone = true, const std::optional<std::string>& warningText = std::nullopt);

    // ---- Adjusting frames by name (a missing name only warns)
    void setFrameOffset(const std::string& name, double offsetX, double offsetY);
    void addFrameOffset(const std::string& name, double offsetX, double offsetY);
    void setFramesOffsetByPrefix(const std::string& prefix, double offsetX, double offsetY, bool warnIfNone = true);
    void addFramesOffsetByPrefix(const std::string& prefix, double offsetX, double offsetY, bool warnIfNone = true);
    void setFrameDuration(const std::string& name, double duration);

    // A collection of the same frames with the border cut off each; raises in the base class.
    virtual Ref addBorder(const PxPoint::Ref& border);

    // ---- Mods' memory
    // What holding one frame of that name takes: its slot, and for a named frame the name map's
    // node and bucket with the name's text twice (the key and the frame's own), and the position
    // index's node and bucket.
    static int64_t entryBytes(const std::optional<std::string>& name) noexcept;
    // What the entries hold charged to the account (0 for the game's own collection).
    int64_t modCharge() const noexcept { return memory_.bytes(); }
    // Whether the collection is a mod's: its entries or its picture are charged.
    bool modsFrames() const noexcept;
    // Runs `fill` on `made`, a collection just made; when filling it raises (a refusal past the
    // account), the collection is taken out of its graphic and destroyed before the error goes on,
    // so nothing half-made stays cached.
    template <class C, class Fill>
    static rt::Ref<C> filledOrDiscarded(rt::Ref<C> made, Fill&& fill) {
        try {
            fill(*made);
        } catch (...) {
            made->discard();
            throw;
        }
        return made;
    }

    // Gives up every frame (the last holder destroys it) and what the entries held charged.
    void destroy() override;
    virtual std::string toString() const;

protected:
    // Appends a frame this collection now holds (counted, so a shared frame is destroyed once).
    // The one way into `frames`, which keeps the position index true. The entry of a mod's frame,
    // or of any frame in a mod's collection, is charged first as PxModInput says: past the account
    // a refusing charge raises rt::ModMemory::Refused and the frame is not held.
    void holdFrame(const PxFrame::Ref& frame);

private:
    rt::ModMemory::Hold memory_;

    // Takes the collection out of its graphic and destroys it.
    void discard();

    // Frame -> first position in `frames`; empty until the first getFrameIndex.
    mutable std::unordered_map<const PxFrame*, int32_t> positions_;
    mutable size_t positionsCount_ = 0;  // how many of `frames` the index covers
    mutable bool repeats_ = false;       // some frame is held at two positions
    mutable bool positionsBuilt_ = false;
};

}  // namespace px
