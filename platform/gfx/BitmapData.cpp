// Sections: creation and loading; the pixels of mods and scripts; state; exact pixel operations;
// drawing; registration.
#include "platform/gfx/BitmapData.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gfx/Raster.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Number.h"
#include "runtime/ScriptMemory.h"

namespace gfx {

// ---- creation and loading

static uint64_t nextId() {
    static uint64_t counter = 0;
    return ++counter;
}

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent), id_(nextId()) {
    // A side of 0 is allowed, and clone() relies on it. The area is multiplied in 64 bits so that
    // it cannot overflow an int before it is compared with the limit.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        int64_t(width) * int64_t(height) > kMaxPixels) {
        width_ = height_ = 0;
        rt::throwError("Invalid BitmapData size " + std::to_string(width) + "x" + std::to_string(height));
    }
    try {
        // The charge is taken before the pixels are allocated, so a refused bitmap never uses the
        // memory it was refused.
        takeCharge(width, height);
    } catch (const PixelsRefused&) {
        width_ = height_ = 0;
        throw;
    }
    pixels_.assign(size_t(width) * size_t(height), opaqueFix(fillColor));
}

BitmapData::~BitmapData() = default;

namespace {

[[noreturn]] void tooLarge(int64_t w, int64_t h) {
    rt::throwError("Cannot decode image: size " + std::to_string(w) + "x" + std::to_string(h) + " is too large");
}

void checkSize(int64_t w, int64_t h) {
    // The side limits come before the product for a reason: a PNG header can name sides up to
    // 4294967295, and the product of two such numbers does not fit in int64_t. Zero and negative
    // sides end in the same error as oversized ones.
    if (w <= 0 || h <= 0 || w > BitmapData::kMaxSide || h > BitmapData::kMaxSide || w * h > BitmapData::kMaxPixels)
        tooLarge(w, h);
}

// The size limits, then the bound on mods' and scripts' pixels: both before anything is decoded.
void checkImage(int64_t w, int64_t h) {
    checkSize(w, h);
    // This only asks whether the pixels would fit. The charge itself is taken later, when the
    // bitmap is constructed.
    BitmapData::admit(w, h);
}

bool isPng(const uint8_t* data, size_t size) {
    // The signature is 8 bytes long, so shorter data is turned down before the comparison reads
    // it.
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

// ---- PNG through libpng, row by row into the bitmap's own pixels: the decoded image is never
// held twice, and 16-bit channels are cut to 8 bits as they are read.

struct PngSource {
    // Borrows the bytes: `data` must stay valid until the last row has been read. `pos` never
    // passes `size`, which onRead depends on.
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

// The reader's state. libpng reports errors by a long jump back into the function that set it,
// so the jumps land in the two small functions below, which own nothing with a destructor.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Stays in place when reading fails without libpng reporting an error, as when the row size
    // check at the end of readPngHeader does not hold.
    char message[160] = "broken PNG data";
    PngReader() {
        // Passing `this` as the error pointer is what lets onError find the message buffer. The
        // reader must therefore stay at one address while libpng uses it.
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngReader::onError, &PngReader::onWarning);
        if (png) info = png_create_info_struct(png);
    }
    // Also runs when an exception leaves fromPng, so the libpng structures are freed on each way
    // out. It copes with a reader whose creation failed, since libpng ignores a null structure
    // here.
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    static void onError(png_structp png, png_const_charp text) {
        auto* self = static_cast<PngReader*>(png_get_error_ptr(png));
        // The text is copied before the jump, which abandons the stack frames it may live in.
        // Messages longer than 159 characters are cut.
        std::snprintf(self->message, sizeof self->message, "%s", text);
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}
    static void onRead(png_structp png, png_bytep out, size_t n) {
        auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
        // Written as a subtraction so that a huge `n` cannot wrap, as `pos + n` could. png_error
        // does not return, so the copy below runs only when enough bytes are left.
        if (n > src->size - src->pos) png_error(png, "the data ends too early");
        std::memcpy(out, src->data + src->pos, n);
        src->pos += n;
    }
};

// Reads the header and asks for 8-bit RGBA rows whatever the file holds.
bool readPngHeader(PngReader& r, PngSource& src, png_uint_32& w, png_uint_32& h) {
    // Any libpng error below lands here a second time with a non-zero result, and the function
    // reports failure with the text left in `r.message`.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &src, &PngReader::onRead);
    // Sizes past the bitmap limits stop at the header; chunks are bounded by libpng's own limit.
    png_set_user_limits(r.png, BitmapData::kMaxSide, BitmapData::kMaxSide);
    // As lenient as the other decoder: checksums are not what makes an image readable.
    png_set_crc_action(r.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(r.png, r.info);
    w = png_get_image_width(r.png, r.info);
    h = png_get_image_height(r.png, r.info);
    int depth = png_get_bit_depth(r.png, r.info), type = png_get_color_type(r.png, r.info);
    // Expands palettes and low-depth grey to 8-bit channels and turns a tRNS chunk into real
    // alpha. The filler further down is therefore only for files with neither an alpha channel nor
    // tRNS: an RGB pixel 10, 20, 30 is read as 10, 20, 30, 255.
    png_set_expand(r.png);
    if (depth == 16) png_set_strip_16(r.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    // Rows are written straight into the bitmap, which has exactly four bytes per pixel. Any other
    // row size would run past the pixels, so it counts as a failure.
    return png_get_rowbytes(r.png, r.info) == size_t(w) * 4;
}

bool readPngRows(PngReader& r, png_bytep* rows) {
    // The jump target must be set again: the one from readPngHeader belongs to a call that has
    // already returned.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    return true;
}

}  // namespace

std::function<rt::Ref<BitmapData>(const uint8_t*, size_t, bool)> BitmapData::decoder;

rt::Ref<BitmapData> BitmapData::fromBytes(const uint8_t* data, size_t size, bool transparent) {
    // An installed decoder replaces the built-in path completely. One that wants to fall back on
    // it must call decode(), because calling fromBytes() would come straight back to the decoder.
    return decoder ? decoder(data, size, transparent) : decode(data, size, transparent);
}

rt::Ref<BitmapData> BitmapData::decode(const uint8_t* data, size_t size, bool transparent) {
    if (!data || size == 0) rt::throwError("Cannot decode image: no data");
    if (isPng(data, size)) return fromPng(data, size, transparent);
    // stb_image takes the length as an int, so a larger size would be cut by the casts below.
    if (size > size_t(INT_MAX)) rt::throwError("Cannot decode image: data too large");
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp))
        rt::throwError(std::string("Cannot decode image: ") + stbi_failure_reason());
    // The size is known from the header alone, so an image that is too large is refused before
    // stb_image allocates its pixels.
    checkImage(w, h);
    unsigned char* rgba = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!rgba) rt::throwError(std::string("Cannot decode image: ") + stbi_failure_reason());
    auto bmp = rt::make<BitmapData>(w, h, transparent, 0);
    uint32_t* out = bmp->pixels_.data();
    size_t n = size_t(w) * size_t(h);
    // stb_image delivers bytes in the order R, G, B, A: 11 22 33 80 (hex) becomes 0x80112233, or
    // 0xFF112233 when the bitmap is not transparent.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = rgba + i * 4;
        uint32_t a = transparent ? p[3] : 255;
        out[i] = (a << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
    return bmp;
}

rt::Ref<BitmapData> BitmapData::fromPng(const uint8_t* data, size_t size, bool transparent) {
    PngReader r;
    // `info` is only created once `png` exists, so this one test covers the failure of either.
    if (!r.info) rt::throwError("Cannot decode image: out of memory");
    // Applies both the size limits and the pixel bound from the raw header bytes, before libpng is
    // given the data.
    checkHeader(data, size);
    PngSource src{data, size};
    png_uint_32 w = 0, h = 0;
    if (!readPngHeader(r, src, w, h)) rt::throwError(std::string("Cannot decode image: ") + r.message);
    // Tests the size libpng itself read, since this is the one that the allocation and the row
    // pointers below are based on.
    checkSize(w, h);
    auto bmp = rt::make<BitmapData>(int(w), int(h), transparent, 0);
    // Rows of R, G, B, A bytes written straight into the pixels, turned into 0xAARRGGBB in place.
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(bmp->pixels_.data() + size_t(y) * w);
    if (!readPngRows(r, rows.data())) rt::throwError(std::string("Cannot decode image: ") + r.message);
    for (uint32_t& px : bmp->pixels_) {
        // The four bytes are read through a byte pointer and combined before the pixel is
        // overwritten, so the change in place needs no second buffer and gives the same result on
        // either byte order.
        const auto* p = reinterpret_cast<const unsigned char*>(&px);
        uint32_t a = transparent ? p[3] : 255;
        px = (a << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    return bmp;
}

rt::Ref<BitmapData> BitmapData::fromFile(const std::string& path, bool transparent) {
    try {
        // The header first: an image too large for a bitmap is refused before the file is read.
        uint64_t fileSize = 0;
        std::vector<uint8_t> head = rt::Files::readPrefix(path, kHeaderBytes, &fileSize);
        if (head.empty()) rt::throwError("Cannot decode image: no data");
        checkHeader(head.data(), head.size());
        // A file no longer than the prefix is already complete in `head`; only longer ones are
        // read again in full, up to the file size limit.
        if (fileSize > head.size()) head = rt::Files::readBytes(path, kMaxFileBytes);
        return fromBytes(head.data(), head.size(), transparent);
    } catch (const PixelsRefused&) {
        throw;  // it names the image already
    } catch (const rt::Exception& e) {
        // Decoding errors do not know where the bytes came from, so the path is added here.
        rt::throwError(std::string(e.what()) + " (" + path + ")");
    }
}

// Returns nothing when the size cannot be told from these bytes, which checkHeader lets pass. The
// values are as the header states them and still unchecked: they may be zero or far beyond the
// limits.
std::optional<BitmapData::Size> BitmapData::sizeInHeader(const uint8_t* head, size_t size) {
    if (isPng(head, size)) {
        // The first chunk is the header: width and height, big-endian, at bytes 16 to 23.
        if (size < 24 || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
        // Widened to 64 bits before shifting, so a first byte of 0x80 or more does not turn the
        // size negative. The bytes 00 00 05 00 give 1280.
        auto word = [&](size_t at) {
            return int64_t(head[at]) << 24 | int64_t(head[at + 1]) << 16 | int64_t(head[at + 2]) << 8 | head[at + 3];
        };
        return Size{word(16), word(20)};
    }
    int w = 0, h = 0, comp = 0;
    if (size <= size_t(INT_MAX) && stbi_info_from_memory(head, int(size), &w, &h, &comp)) return Size{w, h};
    return std::nullopt;
}

void BitmapData::checkHeader(const uint8_t* head, size_t size) {
    // Formats whose size lies further in than the bytes read are checked when read whole.
    if (const std::optional<Size> named = sizeInHeader(head, size)) checkImage(named->width, named->height);
}

std::vector<uint8_t> BitmapData::encodePNG() const {
    std::vector<uint8_t> png;
    // An empty or disposed bitmap gives an empty vector, not a PNG without pixels.
    if (width_ == 0 || height_ == 0) return png;
    std::vector<uint8_t> rgba(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        uint32_t p = pixels_[i];
        rgba[i * 4] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    // The writer may hand over its output in several pieces, so the callback appends. The pixels
    // were first reordered to R, G, B, A: 0x80112233 is written as 11 22 33 80.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(ctx);
            auto* bytes = static_cast<uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &png, width_, height_, 4, rgba.data(), width_ * 4);
    return png;
}

// ---- the pixels of mods and scripts

namespace {
// An object with static lifetime, because ModCharge::current() returns its address.
const std::string_view kScriptImage = "from an expression script";

std::string refusedImage(std::string_view image, int64_t width, int64_t height) {
    return "Image " + std::string(image) + " (" + std::to_string(width) + " x " + std::to_string(height) + ")";
}
}  // namespace

BitmapData::PixelsRefused::PixelsRefused(std::string_view image, int64_t width, int64_t height)
    : rt::ModMemory::Refused(refusedImage(image, width, height), width * height * kBytesPerPixel) {}

// Open scopes form a stack linked through `outer_`, with the innermost one deciding. They must
// close in the reverse order of opening, which local variables do by themselves. A scope opened
// with `charging` false turns charging off inside an outer scope that has it on. The image name is
// only viewed, so its text must outlive the scope.
BitmapData::ModCharge::ModCharge(bool charging, std::string_view image)
    : open_(true), charging_(charging), image_(image), outer_(innermost_) {
    innermost_ = this;
}

BitmapData::ModCharge::ModCharge(const BitmapData* source, std::string_view image) {
    // When the source is null or carries no charge, no scope is opened, and whatever the
    // surrounding scope says stays in force.
    if (!source || source->modCharge() == 0) return;
    open_ = charging_ = true;
    image_ = image;
    outer_ = innermost_;
    innermost_ = this;
}

BitmapData::ModCharge::~ModCharge() {
    // An unopened scope never joined the stack; unlinking it would drop the scopes that are really
    // open.
    if (open_) innermost_ = outer_;
}

// The innermost scope decides alone, even when it says not to charge. Only without any scope does
// a running memory budget make the pixels count as a script's. Null means that nothing is to be
// charged.
const std::string_view* BitmapData::ModCharge::current() {
    if (innermost_) return innermost_->charging_ ? &innermost_->image_ : nullptr;
    return rt::MemoryBudget::current() ? &kScriptImage : nullptr;
}

// Returns the bytes the image would cost, or 0 when none are to be counted. Nothing is reserved,
// so room found here may be gone by the time takeCharge runs; that call makes the final decision.
int64_t BitmapData::admit(int64_t w, int64_t h) {
    const std::string_view* image = ModCharge::current();
    if (!image || w <= 0 || h <= 0 || rt::ModMemory::GameOwn::open()) return 0;
    const int64_t bytes = w * h * kBytesPerPixel;
    if (bytes > rt::ModMemory::left() && !rt::ModMemory::NeverRefused::open()) throw PixelsRefused(*image, w, h);
    return bytes;
}

void BitmapData::takeCharge(int64_t w, int64_t h) {
    const std::string_view* image = ModCharge::current();
    // An empty bitmap costs nothing, which lets clone() build one first and take the charge for
    // the real size afterwards.
    if (!image || w <= 0 || h <= 0) return;
    // Charged in one step, so two threads cannot both take the last room.
    if (!charge_.trySet(w * h * kBytesPerPixel)) throw PixelsRefused(*image, w, h);
}

// ---- state

rt::Ref<BitmapData> BitmapData::clone() const {
    // Starting at 0 x 0 avoids filling pixels that the copy would overwrite at once. The charge
    // comes before the pixel copy, so a refusal happens before the memory is used. The copy has
    // its own id and does not take over the lock count.
    auto copy = rt::make<BitmapData>(0, 0, transparent_, 0);
    copy->takeCharge(width_, height_);
    copy->pixels_ = pixels_;
    copy->width_ = width_;
    copy->height_ = height_;
    copy->disposed_ = disposed_;
    return copy;
}

void BitmapData::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity. The charge is released only after that. With both sides at 0, later drawing on the
    // bitmap finds nothing to change.
    std::vector<uint32_t>().swap(pixels_);
    width_ = height_ = 0;
    charge_.clear();
    ++version_;
}

void BitmapData::unlock() {
    // Only the unlock that matches the first lock raises the version: two locks and two unlocks
    // raise it once. An unlock without a lock is ignored.
    if (lockCount_ > 0 && --lockCount_ == 0) ++version_;
}

// ---- exact pixel operations

PixelRect BitmapData::clipRect(const Rectangle& r) const {
    PixelRect p;
    // Rectangles come from scripts: NaN or huge values must not wrap into the bitmap.
    auto px = [](double v, int hi) {
        // Written as a negated test so that NaN gives 0 too. Both edges are clamped and rounded
        // separately: on a bitmap 100 wide, x = -5 with width 20 gives the columns 0 to 15, the
        // last one excluded.
        if (!(v > 0)) return 0;
        if (v >= hi) return hi;
        return rt::roundToInt(v);
    };
    p.x0 = px(r.x, width_);
    p.y0 = px(r.y, height_);
    p.x1 = px(r.x + r.width, width_);
    p.y1 = px(r.y + r.height, height_);
    return p;
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (!inside(x, y)) return;
    uint32_t& p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    // The stored alpha is kept and the one in the argument ignored: 0x80112233 set to 0xFFAABBCC
    // becomes 0x80AABBCC. Positions outside change nothing, not even the version.
    p = (p & 0xFF000000u) | (rgb & 0xFFFFFF);
    ++version_;
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (!inside(x, y)) return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = opaqueFix(argb);
    ++version_;
}

void BitmapData::fillRect(const Rectangle& rect, uint32_t argb) {
    PixelRect r = clipRect(rect);
    // A rectangle wholly outside returns before the version is raised, since no pixel has changed.
    if (r.empty()) return;
    uint32_t c = opaqueFix(argb);
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t* row = pixels_.data() + size_t(y) * size_t(width_);
        std::fill(row + r.x0, row + r.x1, c);
    }
    ++version_;
}

namespace {
// A whole-pixel copy region: source rectangle, destination origin, clipped against both bitmaps.
struct CopyRegion {
    int sx, sy, dx, dy, w, h;
};

bool clipCopy(const BitmapData& src, const Rectangle& sourceRect, const Point& destPoint, const BitmapData& dst,
              CopyRegion& out) {
    auto toPix = [](double v) {
        if (std::isnan(v)) return 0;
        // The bound of 1e9 keeps the arithmetic below inside an int: the widest difference of two
        // such values is 2e9, under the limit of 2147483647.
        return rt::roundToInt(std::clamp(v, -1e9, 1e9));
    };
    int sx = toPix(sourceRect.x), sy = toPix(sourceRect.y);
    int w = toPix(sourceRect.x + sourceRect.width) - sx, h = toPix(sourceRect.y + sourceRect.height) - sy;
    int dx = toPix(destPoint.x), dy = toPix(destPoint.y);
    // Clip to the source.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    w = std::min(w, src.get_width() - sx);
    h = std::min(h, src.get_height() - sy);
    // Clip to the destination.
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min(w, dst.get_width() - dx);
    h = std::min(h, dst.get_height() - dy);
    if (w <= 0 || h <= 0) return false;
    out = {sx, sy, dx, dy, w, h};
    return true;
}
}  // namespace

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmapData, const Point* alphaPoint, bool mergeAlpha) {
    CopyRegion r;
    if (!clipCopy(source, sourceRect, destPoint, *this, r)) return;
    // Copying a bitmap onto itself may overlap: read from a snapshot.
    std::vector<uint32_t> snapshot;
    const uint32_t* sp = source.pixels_.data();
    int sw = source.width_;
    if (&source == this) {
        snapshot = pixels_;
        sp = snapshot.data();
    }
    int ax = 0, ay = 0;
    if (alphaBitmapData && alphaPoint) {
        ax = rt::roundToInt(std::isnan(alphaPoint->x) ? 0 : std::clamp(alphaPoint->x, -1e9, 1e9));
        ay = rt::roundToInt(std::isnan(alphaPoint->y) ? 0 : std::clamp(alphaPoint->y, -1e9, 1e9));
    }
    bool opaque = !transparent_;
    for (int y = 0; y < r.h; ++y) {
        const uint32_t* s = sp + size_t(r.sy + y) * size_t(sw) + size_t(r.sx);
        uint32_t* d = pixels_.data() + size_t(r.dy + y) * size_t(width_) + size_t(r.dx);
        for (int x = 0; x < r.w; ++x) {
            uint32_t p = s[x];
            // A source without transparency counts as fully opaque, whatever alpha bits its pixels
            // hold.
            if (!source.transparent_) p |= 0xFF000000u;
            if (alphaBitmapData) {
                // Positions outside the alpha bitmap read alpha 0.
                uint32_t ma = alphaBitmapData->getPixel32(ax + r.sx + x, ay + r.sy + y) >> 24;
                // Adding 127 rounds to the nearest value: alpha 100 with mask 129 gives 51, where
                // plain division would give 50. The mask is read at the alpha point plus the
                // source position, so clipping the region does not shift it against the picture.
                uint32_t na = ((p >> 24) * ma + 127) / 255;
                p = (na << 24) | (p & 0xFFFFFF);
            }
            // Merging blends the pixel over what is there. Without it the pixel replaces the old
            // one, alpha included, so transparent source pixels erase.
            if (mergeAlpha)
                d[x] = raster::blend(p, d[x], BlendMode::NORMAL, opaque);
            else
                d[x] = opaque ? (p | 0xFF000000u) : p;
        }
    }
    ++version_;
}

static int channelShift(int channel) {
    switch (channel) {
        case BitmapDataChannel::RED:
            return 16;
        case BitmapDataChannel::GREEN:
            return 8;
        case BitmapDataChannel::BLUE:
            return 0;
        case BitmapDataChannel::ALPHA:
            return 24;
        default:
            // Stands for anything but exactly one known channel; copyChannel then leaves the
            // bitmap untouched.
            return -1;
    }
}

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             int sourceChannel, int destChannel) {
    int ss = channelShift(sourceChannel), ds = channelShift(destChannel);
    if (ss < 0 || ds < 0) return;
    // A bitmap without transparency has no alpha to write, so the call does nothing.
    if (ds == 24 && !transparent_) return;
    CopyRegion r;
    if (!clipCopy(source, sourceRect, destPoint, *this, r)) return;
    std::vector<uint32_t> snapshot;
    const uint32_t* sp = source.pixels_.data();
    // Reading from a copy keeps an overlapping copy within one bitmap from picking up values it
    // has just written.
    if (&source == this) {
        snapshot = pixels_;
        sp = snapshot.data();
    }
    for (int y = 0; y < r.h; ++y) {
        const uint32_t* s = sp + size_t(r.sy + y) * size_t(source.width_) + size_t(r.sx);
        uint32_t* d = pixels_.data() + size_t(r.dy + y) * size_t(width_) + size_t(r.dx);
        for (int x = 0; x < r.w; ++x) {
            uint32_t sv = s[x];
            if (!source.transparent_) sv |= 0xFF000000u;
            uint32_t v = (sv >> ss) & 255;
            // Clears the one destination channel and leaves the other three: the red of 0xFF804020
            // copied into the blue of 0xFF112233 gives 0xFF112280.
            d[x] = (d[x] & ~(255u << ds)) | (v << ds);
        }
    }
    ++version_;
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& ct) {
    PixelRect r = clipRect(rect);
    if (r.empty()) return;
    // Each channel's result depends on that channel alone: its 256 results are worked out once (the
    // same sums apply() does) and each pixel looks them up.
    std::array<uint32_t, 256> a, rr, g, b;
    for (uint32_t v = 0; v < 256; ++v) {
        // The multiplication puts `v` into all four channels, 0x80 becoming 0x80808080, so one
        // call gives the table entry for each of them. The entries stay at their channel's bit
        // position and can be joined with a plain OR.
        const uint32_t all = ct.apply(v * 0x01010101u);
        a[v] = all & 0xFF000000u;
        rr[v] = all & 0x00FF0000u;
        g[v] = all & 0x0000FF00u;
        b[v] = all & 0x000000FFu;
    }
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t* row = pixels_.data() + size_t(y) * size_t(width_);
        for (int x = r.x0; x < r.x1; ++x) {
            const uint32_t p = row[x];
            row[x] = opaqueFix(a[p >> 24] | rr[(p >> 16) & 255] | g[(p >> 8) & 255] | b[p & 255]);
        }
    }
    ++version_;
}

std::vector<uint8_t> BitmapData::getPixels(const Rectangle& rect) const {
    PixelRect r = clipRect(rect);
    std::vector<uint8_t> out;
    if (r.empty()) return out;
    // Four bytes per pixel in the order A, R, G, B, row by row: 0x80112233 gives 80 11 22 33.
    // setPixels reads the same layout, so bytes taken from a rectangle can be put back into it.
    out.reserve(size_t(r.x1 - r.x0) * size_t(r.y1 - r.y0) * 4);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            uint32_t p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
            out.push_back(uint8_t(p >> 24));
            out.push_back(uint8_t(p >> 16));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(p));
        }
    return out;
}

void BitmapData::setPixels(const Rectangle& rect, const std::vector<uint8_t>& bytes) {
    PixelRect r = clipRect(rect);
    if (r.empty()) return;
    size_t i = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            // Bytes that run out end the write at the last whole pixel. What was written before
            // stays, and the jump leaves both loops yet still raises the version.
            if (i + 4 > bytes.size()) goto done;
            pixels_[size_t(y) * size_t(width_) + size_t(x)] =
                opaqueFix((uint32_t(bytes[i]) << 24) | (uint32_t(bytes[i + 1]) << 16) | (uint32_t(bytes[i + 2]) << 8) |
                          bytes[i + 3]);
            i += 4;
        }
done:
    ++version_;
}

void BitmapData::scroll(int dx, int dy) {
    if (width_ == 0 || height_ == 0) return;
    Rectangle all(0, 0, width_, height_);
    // The part that the moved picture no longer covers keeps its old pixels: after a scroll by dx
    // = 5, columns 0 to 4 are as before. The overlap is handled by the snapshot in copyPixels.
    copyPixels(*this, all, Point(dx, dy));
}

// ---- drawing

void BitmapData::draw(IBitmapDrawable& source, const Matrix* matrix, const ColorTransform* ct, BlendMode blend,
                      const Rectangle* clip, bool smoothing) {
    if (disposed_ || width_ == 0 || height_ == 0) return;
    DrawContext ctx;
    if (matrix) ctx.matrix.copyFrom(*matrix);
    if (ct) ctx.colorTransform = *ct;
    ctx.blend = blend;
    // The clip is in this bitmap's coordinates, not the source's. Sources get it already cut to
    // the bitmap and never empty, so drawInto can use it as loop bounds.
    ctx.clip = clip ? clipRect(*clip) : PixelRect{0, 0, width_, height_};
    ctx.smoothing = smoothing;
    if (ctx.clip.empty()) return;
    source.drawInto(*this, ctx);
    ++version_;
}

void BitmapData::drawInto(BitmapData& target, const DrawContext& ctx) {
    if (width_ == 0 || height_ == 0 || target.width_ == 0) return;
    // Drawing a bitmap into itself reads from a snapshot.
    std::vector<uint32_t> snapshot;
    const uint32_t* src = pixels_.data();
    if (&target == this) {
        snapshot = pixels_;
        src = snapshot.data();
    }
    const Matrix& m = ctx.matrix;
    raster::ColorOp color(ctx.colorTransform);
    bool opaque = !target.transparent_;
    bool srcOpaque = !transparent_;
    uint32_t* dst = target.pixels_.data();
    int tw = target.width_;
    // The order matters: missing alpha is filled in first, then the colour transform applies, and
    // the result is blended with the target.
    auto put = [&](uint32_t* d, uint32_t p) {
        if (srcOpaque) p |= 0xFF000000u;
        *d = raster::blend(color(p), *d, ctx.blend, opaque);
    };

    // Whole-pixel translations copy exactly, whatever the smoothing.
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty) &&
        std::abs(m.tx) < 1e9 && std::abs(m.ty) < 1e9) {
        // The 1e9 bound above makes these conversions exact and leaves room for adding the
        // bitmap's size. With tx = -10, target column 0 reads source column 10.
        int ox = rt::toInt(m.tx), oy = rt::toInt(m.ty);
        int x0 = std::max(ctx.clip.x0, ox), x1 = std::min(ctx.clip.x1, ox + width_);
        int y0 = std::max(ctx.clip.y0, oy), y1 = std::min(ctx.clip.y1, oy + height_);
        for (int y = y0; y < y1; ++y) {
            const uint32_t* s = src + size_t(y - oy) * size_t(width_);
            uint32_t* d = dst + size_t(y) * size_t(tw);
            for (int x = x0; x < x1; ++x) put(d + x, s[x - ox]);
        }
        return;
    }

    Matrix inv(m.a, m.b, m.c, m.d, m.tx, m.ty);
    double det = m.a * m.d - m.b * m.c;
    // A matrix that flattens the bitmap to a line or a point has no inverse, and there is nothing
    // to draw.
    if (det == 0 || !std::isfinite(det)) return;
    inv.invert();
    // Bounds of the transformed source, clipped.
    double xs[4] = {m.transformX(0, 0), m.transformX(width_, 0), m.transformX(0, height_),
                    m.transformX(width_, height_)};
    double ys[4] = {m.transformY(0, 0), m.transformY(width_, 0), m.transformY(0, height_),
                    m.transformY(width_, height_)};
    double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    // The sum is finite only if all four values are usable, so one test catches NaN and infinity
    // before the conversions to int.
    if (!std::isfinite(minX + maxX + minY + maxY)) return;
    int x0 = std::max(ctx.clip.x0, rt::floorToInt(std::max(minX, -1e9)));
    int x1 = std::min(ctx.clip.x1, rt::ceilToInt(std::min(maxX, 1e9)));
    int y0 = std::max(ctx.clip.y0, rt::floorToInt(std::max(minY, -1e9)));
    int y1 = std::min(ctx.clip.y1, rt::ceilToInt(std::min(maxY, 1e9)));
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = dst + size_t(y) * size_t(tw);
        // Samples are taken at pixel centres. At a scale of 2, target column 3 has its centre at
        // 3.5, which maps back to u = 1.75 and so to source column 1.
        double cy = y + 0.5;
        for (int x = x0; x < x1; ++x) {
            double cx = x + 0.5;
            double u = inv.transformX(cx, cy), v = inv.transformY(cx, cy);
            // The loop covers the box around the transformed source, so a rotated bitmap leaves
            // corners that map outside it. The negated form also skips NaN.
            if (!(u >= 0 && v >= 0 && u < width_ && v < height_)) continue;
            if (!ctx.smoothing) {
                int sx = rt::floorToInt(u), sy = rt::floorToInt(v);
                put(d + x, src[size_t(sy) * size_t(width_) + size_t(sx)]);
                continue;
            }
            // Bilinear over premultiplied texels; outside the bitmap counts as transparent.
            double fu = u - 0.5, fv = v - 0.5;
            // Texel centres lie at halves, hence the shift by 0.5: u = 1.75 gives fu = 1.25, so
            // column 1 weighs 0.75 and column 2 weighs 0.25.
            int ix = rt::floorToInt(fu), iy = rt::floorToInt(fv);
            double wx = fu - ix, wy = fv - iy;
            double acc[4] = {0, 0, 0, 0};
            // Bit 0 of `k` picks the right neighbour and bit 1 the lower one. The four weights add
            // up to 1, so a neighbour skipped at the border makes the edge fade out.
            for (int k = 0; k < 4; ++k) {
                int sx = ix + (k & 1), sy = iy + (k >> 1);
                if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
                uint32_t p = src[size_t(sy) * size_t(width_) + size_t(sx)];
                if (srcOpaque) p |= 0xFF000000u;
                p = raster::premultiply(p);
                double wgt = ((k & 1) ? wx : 1 - wx) * ((k >> 1) ? wy : 1 - wy);
                for (int c = 0; c < 4; ++c) acc[c] += wgt * double((p >> (c * 8)) & 255);
            }
            uint32_t p = 0;
            // The cap keeps a sum that rounding pushed past 255 from spilling into the next
            // channel's bits.
            for (int c = 0; c < 4; ++c) p |= uint32_t(rt::roundToInt(std::min(255.0, acc[c]))) << (c * 8);
            p = raster::unpremultiply(p);
            if ((p >> 24) == 0) continue;
            *(d + x) = raster::blend(color(p), d[x], ctx.blend, opaque);
        }
    }
}

// ---- registration

RT_REGISTER_CLASS(BitmapData, "openfl.display.BitmapData", rt::Object) {
    b.constructor<int, int, bool, uint32_t>({true, 0xFFFFFFFFu});
    b.property("width", &BitmapData::get_width).property("height", &BitmapData::get_height);
    b.property("transparent", &BitmapData::get_transparent);
    // Each read makes a new Rectangle, so a script that changes the one it got does not affect the
    // bitmap.
    b.rawField("rect", [](BitmapData& s) { return rt::Value(rt::make<Rectangle>(s.get_rect())); });
    b.method("clone", &BitmapData::clone).method("dispose", &BitmapData::dispose);
    b.method("lock", &BitmapData::lock).method("unlock", &BitmapData::unlock);
    b.method("getPixel", &BitmapData::getPixel).method("getPixel32", &BitmapData::getPixel32);
    b.method("setPixel", &BitmapData::setPixel).method("setPixel32", &BitmapData::setPixel32);
    b.rawMethod("fillRect", [](BitmapData& s, rt::Args a) {
        auto r = rt::fromValue<rt::Ref<Rectangle>>(a.size() > 0 ? a[0] : rt::Value());
        if (!r) rt::throwError(rt::kNullObjectReference);
        // Colours with high alpha may arrive as negative ints, and the cast keeps their bits: -1
        // is 0xFFFFFFFF. A missing colour means 0.
        s.fillRect(*r, a.size() > 1 ? uint32_t(a[1].asInt()) : 0);
        return rt::Value();
    });
    b.rawMethod("copyPixels", [](BitmapData& s, rt::Args a) {
        // Missing trailing arguments read as null, which makes the alpha bitmap, its point and the
        // merge flag optional. The first three have no default, and a null there raises the null
        // reference error.
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        auto src = rt::fromValue<rt::Ref<BitmapData>>(arg(0));
        auto rect = rt::fromValue<rt::Ref<Rectangle>>(arg(1));
        auto pt = rt::fromValue<rt::Ref<Point>>(arg(2));
        if (!src || !rect || !pt) rt::throwError(rt::kNullObjectReference);
        auto alpha = rt::fromValue<rt::Ref<BitmapData>>(arg(3));
        auto alphaPt = rt::fromValue<rt::Ref<Point>>(arg(4));
        s.copyPixels(*src, *rect, *pt, alpha.get(), alphaPt.get(), arg(5).asBool());
        return rt::Value();
    });
    b.rawMethod("copyChannel", [](BitmapData& s, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        auto src = rt::fromValue<rt::Ref<BitmapData>>(arg(0));
        auto rect = rt::fromValue<rt::Ref<Rectangle>>(arg(1));
        auto pt = rt::fromValue<rt::Ref<Point>>(arg(2));
        if (!src || !rect || !pt) rt::throwError(rt::kNullObjectReference);
        s.copyChannel(*src, *rect, *pt, arg(3).asInt(), arg(4).asInt());
        return rt::Value();
    });
    b.rawMethod("colorTransform", [](BitmapData& s, rt::Args a) {
        auto rect = rt::fromValue<rt::Ref<Rectangle>>(a.size() > 0 ? a[0] : rt::Value());
        auto ct = rt::fromValue<rt::Ref<ColorTransform>>(a.size() > 1 ? a[1] : rt::Value());
        if (!rect || !ct) rt::throwError(rt::kNullObjectReference);
        s.colorTransform(*rect, *ct);
        return rt::Value();
    });
    b.rawMethod("draw", [](BitmapData& s, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Accepts any object that can draw itself into a bitmap. One that cannot raises the same
        // error as null.
        auto* src = dynamic_cast<IBitmapDrawable*>(arg(0).object());
        if (!src) rt::throwError(rt::kNullObjectReference);
        // Holds the source until the drawing is done.
        rt::Ref<rt::Object> keep(arg(0).object());
        auto m = rt::fromValue<rt::Ref<Matrix>>(arg(1));
        auto ct = rt::fromValue<rt::Ref<ColorTransform>>(arg(2));
        BlendMode blend = BlendMode::NORMAL;
        // The blend mode may come as a name or as an enum value. An unknown name falls back to
        // NORMAL without an error, as does a missing argument.
        if (arg(3).isString()) {
            blend = blendModeFromString(arg(3).asString()).value_or(BlendMode::NORMAL);
        } else if (!arg(3).isNull()) {
            blend = rt::fromValue<BlendMode>(arg(3));
        }
        auto clip = rt::fromValue<rt::Ref<Rectangle>>(arg(4));
        s.draw(*src, m.get(), ct.get(), blend, clip.get(), arg(5).asBool());
        return rt::Value();
    });
    b.fieldAccessors("rect", false);
}

}  // namespace gfx
