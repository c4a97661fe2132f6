// One region of a cached graphic that a sprite can show: where it lies in the bitmap, the size of
// the untrimmed image, where the trimmed region sits in it, how it is stored (quarter turn, mirror)
// and whether it has pixels. It caches the two matrices every draw starts from.
//
// The frame owns its sourceSize, offset, frame and uv (pooled, given back in destroy); `parent` is
// a back-pointer to the graphic that owns (through its collections) the frame. A frame made for
// mods' input (see PxModInput) holds what it takes charged to rt::ModMemory until it goes.
//
// Sections: construction and geometry; matrices; painting; derived frames; sorting; mods' memory;
// release.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "px/math/PxMatrix.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ModMemory.h"

namespace px {

class PxGraphic;

class PxFrame : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxFrame)
public:
    using Ref = rt::Ref<PxFrame>;
    using Matrix6 = std::array<double, 6>;  // a, b, c, d, tx, ty

    // Kind codes of `type`; only EMPTY is ever tested.
    static constexpr int32_t REGULAR = 0;
    static constexpr int32_t EMPTY = 2;

    std::optional<std::string> name;
    // Region in the parent bitmap; written through set_frame so uv follows.
    PxRect::Ref frame;
    // left, top, right, bottom of `frame` over the parent's size (not width and height).
    PxRect::Ref uv;
    rt::WeakRef<PxGraphic> parent;
    // How the region is stored: 0, 90 (turned against the clock) or -90 (with the clock).
    int32_t angle = 0;
    bool flipX = false;
    bool flipY = false;
    PxPoint::Ref sourceSize;
    PxPoint::Ref offset;
    double duration = 0;
    int32_t type = REGULAR;
    // Both are computed once by cacheFrameMatrix; the tile one is kept whatever the render
    // method, so a frame made before the game chose one still draws.
    Matrix6 tileMatrix{};
    Matrix6 blitMatrix{};

    // How many collections hold this frame; a frame shared by several is destroyed by the last.
    int32_t _holders = 0;

    // Charged to mods' memory as PxModInput says for the parent's picture: made while a refusing
    // scope is open or expression code runs, a frame past the account raises rt::ModMemory::Refused
    // and is not made.
    explicit PxFrame(PxGraphic* parent, int32_t angle = 0, bool flipX = false, bool flipY = false, double duration = 0);
    ~PxFrame() override;

    PxGraphic* get_parent() const { return parent.get(); }
    PxRect::Ref get_frame() const { return frame; }
    PxRect::Ref set_frame(const PxRect::Ref& value);

    // ---- Matrices (each returns the matrix it was given)
    void cacheFrameMatrix();
    PxMatrix& prepareBlitMatrix(PxMatrix& mat, bool blit = true) const;
    // Turns by a quarter (rotation 90 or -90) and mirrors within the untrimmed image.
    PxMatrix& rotateAndFlip(PxMatrix& mat, int32_t rotation = 0, bool flipX = false, bool flipY = false) const;
    PxMatrix& prepareTransformedBlitMatrix(PxMatrix& mat, int32_t rotation = 0, bool flipX = false,
                                           bool flipY = false) const;
    // Every sprite draw: texture region to the untrimmed image, allocation-free.
    PxMatrix& prepareMatrix(PxMatrix& mat, int32_t rotation = 0, bool flipX = false, bool flipY = false) const;
    PxMatrix& fillBlitMatrix(PxMatrix& mat) const;

    // ---- Painting (a new transparent bitmap of the untrimmed size when no target is given)
    rt::Ref<gfx::BitmapData> checkInputBitmap(rt::Ref<gfx::BitmapData> target = nullptr,
                                              const gfx::Point* position = nullptr, int32_t rotation = 0,
                                              bool merge = false, bool disposeIfNotEqual = false);
    rt::Ref<gfx::BitmapData> paint(rt::Ref<gfx::BitmapData> target = nullptr, const gfx::Point* position = nullptr,
                                   bool merge = false, bool disposeIfNotEqual = false);
    rt::Ref<gfx::BitmapData> paintRotatedAndFlipped(rt::Ref<gfx::BitmapData> target = nullptr,
                                                    const gfx::Point* position = nullptr, int32_t rotation = 0,
                                                    bool flipX = false, bool flipY = false, bool merge = false,
                                                    bool disposeIfNotEqual = false);
    // The box of this frame's region mapped through mat (into rect, or a new rectangle).
    rt::Ref<gfx::Rectangle> getDrawFrameRect(const gfx::Matrix& mat, rt::Ref<gfx::Rectangle> rect = nullptr) const;

    // ---- Derived frames (rectangles in untrimmed-image pixels; into target, or a new frame)
    Ref subFrameTo(const PxRect::Ref& rect, Ref target = nullptr);
    Ref setBorderTo(const PxPoint::Ref& border, Ref target = nullptr);
    Ref clipTo(const PxRect::Ref& rect, Ref target = nullptr);
    Ref copyTo(Ref target = nullptr);

    // ---- Sorting by the number between a prefix and a postfix of the names (stable, ascending)
    static void sort(std::vector<Ref>& frames, int32_t prefixLength, int32_t postfixLength);
    // The number sort orders a frame by: what its name holds between prefix and postfix, else 0.
    static int32_t sortKey(const PxFrame& frame, int32_t prefixLength, int32_t postfixLength);
    static int32_t sortByName(const PxFrame& frame1, const PxFrame& frame2, int32_t prefixLength,
                              int32_t postfixLength);

    // ---- Mods' memory
    // What one frame takes of the heap: the object and its four helpers (region, uv, untrimmed
    // size, offset), a block each. Its name is charged by the collections that hold it (they keep
    // a copy as the key).
    static const int64_t kHeldBytes;
    // What the frame holds charged to the account: kHeldBytes, or 0 for the game's own frame.
    int64_t modCharge() const noexcept { return memory_.bytes(); }

    // Gives back the charge and the helpers: a mod's frame lets them go to the heap rather than to
    // the pools, where they would stay, uncharged, after it. The frame then draws nothing.
    void destroy() override;
    // "(name: walk0001)"
    std::string toString() const;

    // Scratch objects shared by every frame (main thread only; not reentrant).
    static gfx::Point& _point();
    static gfx::Rectangle& _rect();
    static PxMatrix& _matrix();

private:
    rt::ModMemory::Hold memory_;

    Ref prepareTarget(Ref target);
    // Fills a non-empty target from `part`, a region in the displayed trimmed image.
    void finishCut(PxFrame& target, double px, double py, double pw, double ph) const;
};

}  // namespace px
