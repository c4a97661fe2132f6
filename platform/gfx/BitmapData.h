// A bitmap in CPU memory: straight-alpha 0xAARRGGBB pixels, row by row. Every change bumps
// `version()`, which is how the renderer knows to upload a new texture. Identity is by object.
//
// Sections: creation and loading; the pixels of mods and scripts; size and state; exact pixel
// operations; drawing; raw access.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/IBitmapDrawable.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "runtime/Exception.h"
#include "runtime/ModMemory.h"
#include "runtime/Object.h"

namespace gfx {

// Channel bits for copyChannel.
struct BitmapDataChannel {
    static constexpr int RED = 1;
    static constexpr int GREEN = 2;
    static constexpr int BLUE = 4;
    static constexpr int ALPHA = 8;
};

class BitmapData : public rt::Object, public IBitmapDrawable {
    RT_CLASS(BitmapData)
public:
    // Largest side and pixel count accepted, so bad input cannot ask for unbounded memory.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t(1) << 26;

    // A width x height bitmap filled with `fillColor`; an opaque bitmap (transparent = false) keeps
    // every alpha at 255. Raises for negative or oversized dimensions.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData() override;

    // Bytes of a file read first to find the image's size in its header; the largest file read.
    static constexpr size_t kHeaderBytes = 64 * 1024;
    static constexpr uint64_t kMaxFileBytes = uint64_t(512) << 20;

    // PNG (or any format stb_image reads) from memory or a file; raises rt::Exception with a
    // message naming the problem when the data is not an image or is larger than the limits. A
    // PNG decodes row by row into the bitmap's pixels (16-bit channels cut to 8 as they are read),
    // so loading costs the file and one bitmap; a file's header is read and checked before the file.
    static rt::Ref<BitmapData> fromBytes(const uint8_t* data, size_t size, bool transparent = true);
    // What fromBytes does unless `decoder` is set: the decoding itself.
    static rt::Ref<BitmapData> decode(const uint8_t* data, size_t size, bool transparent = true);
    // When set, fromBytes hands its bytes here instead (a harness that loads the same pictures
    // input after input keeps their pixels); it gives a bitmap of the caller's own or raises, as
    // decode does.
    static std::function<rt::Ref<BitmapData>(const uint8_t* data, size_t size, bool transparent)> decoder;
    static rt::Ref<BitmapData> fromFile(const std::string& path, bool transparent = true);
    // Raises as fromBytes would when the header at the front of an image file (kHeaderBytes or
    // fewer) names a size beyond the limits, or one the open ModCharge cannot take; a format whose
    // size lies further in passes, to be checked when read whole.
    static void checkHeader(const uint8_t* head, size_t size);
    // The width and height the header at the front of an image file names, when it names them
    // within those bytes (not checked against the limits).
    struct Size {
        int64_t width = 0;
        int64_t height = 0;
    };
    static std::optional<Size> sizeInHeader(const uint8_t* head, size_t size);
    // PNG bytes of the whole bitmap (empty for a disposed one).
    std::vector<uint8_t> encodePNG() const;

    // -- the pixels of mods and scripts: images from mods' files and bitmaps made for scripts are
    // charged to the one account of what mod input makes the game hold (rt::ModMemory), 4 bytes a
    // pixel. A bitmap made while a ModCharge is open on its thread (constructed, decoded or cloned)
    // is charged until it is disposed or freed. One that would take the account past its bound is
    // refused with PixelsRefused before its pixels are asked for (decoders ask before decoding,
    // fromFile before it reads past the header).
    static constexpr int64_t kBytesPerPixel = 4;
    // The bytes this bitmap holds charged to the account (0 when it is not charged, or disposed).
    int64_t modCharge() const { return charge_.bytes(); }
    // Raises PixelsRefused when a w x h bitmap made now would be charged past the bound; else the
    // bytes it would be charged (0 when none is charged now). Charges nothing.
    static int64_t admit(int64_t w, int64_t h);

    // The refusal, one of the account's; its text names the image:
    // `Image <name> (W x H) refused: mods' data would hold more than ...`.
    class PixelsRefused : public rt::ModMemory::Refused {
    public:
        PixelsRefused(std::string_view image, int64_t width, int64_t height);
    };

    // While one is open, bitmaps made on this thread are charged under `image` (what follows
    // "Image" in a refusal: a file's path, "from makeGraphic"); the name is not copied and must
    // outlive the charge. Charges nest and the innermost decides. With none open, bitmaps made
    // while an expression script runs (an rt::MemoryBudget is current) are charged as a script's.
    class ModCharge {
    public:
        explicit ModCharge(std::string_view image) : ModCharge(true, image) {}
        // Charges only when `source` is charged (bitmaps made from it, or to its size); else
        // leaves whatever is open in force.
        ModCharge(const BitmapData* source, std::string_view image);
        // Charges nothing while open: a scratch bitmap the engine keeps for everyone.
        struct Nothing {};
        explicit ModCharge(Nothing) : ModCharge(false, {}) {}
        ~ModCharge();
        ModCharge(const ModCharge&) = delete;
        ModCharge& operator=(const ModCharge&) = delete;

        // The name bitmaps made now are charged under, or null when they are not charged.
        static const std::string_view* current();
        // Whether one is open on this thread (charging or not): then it alone decides.
        static bool anyOpen() noexcept { return innermost_ != nullptr; }

    private:
        ModCharge(bool charging, std::string_view image);
        bool open_ = false;
        bool charging_ = false;
        std::string_view image_;
        ModCharge* outer_ = nullptr;
        static inline thread_local ModCharge* innermost_ = nullptr;
    };

    // -- size and state
    int get_width() const { return width_; }
    int get_height() const { return height_; }
    bool get_transparent() const { return transparent_; }
    Rectangle get_rect() const { return Rectangle(0, 0, width_, height_); }
    bool isDisposed() const { return disposed_; }
    // Bumped by every change to the pixels; a fresh bitmap starts at 1.
    uint64_t version() const { return version_; }
    // A process-unique number for caches keyed by bitmap (never reused, unlike addresses).
    uint64_t id() const { return id_; }

    rt::Ref<BitmapData> clone() const;
    // Frees the pixels; the bitmap then reads 0x0 and ignores every operation.
    void dispose();
    // lock/unlock bracket a batch of changes; the renderer keeps the old texture until unlock.
    void lock() { ++lockCount_; }
    void unlock();
    bool isLocked() const { return lockCount_ > 0; }

    // -- exact pixel operations (rectangles are rounded to whole pixels and clipped)
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    uint32_t getPixel32(int x, int y) const {
        return inside(x, y) ? pixels_[size_t(y) * size_t(width_) + size_t(x)] : 0;
    }
    // Sets the colour and keeps the pixel's alpha.
    void setPixel(int x, int y, uint32_t rgb);
    void setPixel32(int x, int y, uint32_t argb);
    void fillRect(const Rectangle& rect, uint32_t argb);
    // Copies sourceRect of source to destPoint. With mergeAlpha the source is composited over the
    // destination; without, its pixels (alpha included) replace them. An alpha bitmap, when given,
    // multiplies the source alpha by its own alpha at alphaPoint + offset.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmapData = nullptr, const Point* alphaPoint = nullptr,
                    bool mergeAlpha = false);
    // Copies one channel (BitmapDataChannel bit) of source into one channel of this bitmap.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint, int sourceChannel,
                     int destChannel);
    void colorTransform(const Rectangle& rect, const ColorTransform& ct);
    // Pixels of rect as bytes A, R, G, B per pixel, row by row.
    std::vector<uint8_t> getPixels(const Rectangle& rect) const;
    // The reverse of getPixels; stops when the bytes run out.
    void setPixels(const Rectangle& rect, const std::vector<uint8_t>& bytes);
    // Moves the content by (dx, dy); uncovered pixels keep their old values.
    void scroll(int dx, int dy);

    // -- drawing: source rendered through matrix (identity when null) with a colour transform, a
    // blend mode, a clip rectangle in this bitmap's pixels and bilinear smoothing.
    void draw(IBitmapDrawable& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blend = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);
    // Drawn as a source: exact for whole-pixel translations, nearest sampling without smoothing,
    // bilinear with it.
    void drawInto(BitmapData& target, const DrawContext& ctx) override;

    // -- raw access: width*height pixels, row by row. Call markChanged() after writing through it.
    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }
    void markChanged() { ++version_; }

    // The pixel rectangle of `rect` clipped to this bitmap.
    PixelRect clipRect(const Rectangle& rect) const;

private:
    // Charges a w x h bitmap's bytes when a charge is open, before they are asked for; raises
    // PixelsRefused past the bound.
    void takeCharge(int64_t w, int64_t h);
    static rt::Ref<BitmapData> fromPng(const uint8_t* data, size_t size, bool transparent);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uint32_t opaqueFix(uint32_t argb) const { return transparent_ ? argb : (argb | 0xFF000000u); }

    std::vector<uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    bool disposed_ = false;
    int lockCount_ = 0;
    uint64_t version_ = 1;
    uint64_t id_;
    rt::ModMemory::Hold charge_;
};

}  // namespace gfx
