#include "platform/media/VorbisDecoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Exception.h"

namespace media {

// The memory the callbacks read from: shared bytes, the end of their Ogg pages and a cursor.
struct VorbisDecoder::Impl {
    std::shared_ptr<const Bytes> bytes;
    size_t size = 0;
    size_t pos = 0;
    OggVorbis_File vf{};
    bool open = false;
    int section = -1;

    static size_t readCb(void* ptr, size_t size, size_t count, void* source) {
        auto* self = static_cast<Impl*>(source);
        if (size == 0) return 0;
        size_t left = self->size - self->pos;
        size_t n = std::min(count, left / size);
        if (n) std::memcpy(ptr, self->bytes->data() + self->pos, n * size);
        self->pos += n * size;
        bytesHandedOut_.fetch_add(n * size, std::memory_order_relaxed);
        return n;
    }
    static int seekCb(void* source, ogg_int64_t offset, int whence) {
        auto* self = static_cast<Impl*>(source);
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(self->pos) : int64_t(self->size);
        int64_t to = base + offset;
        if (to < 0 || to > int64_t(self->size)) return -1;
        self->pos = size_t(to);
        return 0;
    }
    static long tellCb(void* source) { return long(static_cast<Impl*>(source)->pos); }
};

std::atomic<uint64_t> VorbisDecoder::bytesHandedOut_{0};

namespace {

constexpr size_t kPageHeader = 27;

// The length of the whole Ogg page at `at` when one starts there, fits in the bytes and carries a
// right checksum; 0 otherwise. `checked` counts the bytes whose checksum was computed.
size_t pageAt(const Bytes& bytes, size_t at, std::vector<unsigned char>& scratch, size_t& checked) {
    const uint8_t* p = bytes.data() + at;
    size_t left = bytes.size() - at;
    if (left < kPageHeader || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
    size_t segments = p[26];
    if (left < kPageHeader + segments) return 0;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += p[kPageHeader + i];
    size_t header = kPageHeader + segments;
    if (left < header + body) return 0;
    // libogg computes the checksum over the page with its checksum field zeroed.
    scratch.assign(p, p + header + body);
    std::memset(scratch.data() + 22, 0, 4);
    ogg_page page{scratch.data(), long(header), scratch.data() + header, long(body)};
    ogg_page_checksum_set(&page);
    checked += header + body;
    return std::memcmp(scratch.data() + 22, p + 22, 4) == 0 ? header + body : 0;
}

// A page candidate that fails its checksum costs up to a page of work, so junk made of false
// page starts must not be searched without end.
void countChecked(size_t checked) {
    if (checked > VorbisDecoder::kMaxCheckedBytes) rt::throwError("Sound data is damaged beyond reading");
}

}  // namespace

size_t VorbisDecoder::oggExtent(const Bytes& bytes) {
    std::vector<unsigned char> scratch;
    size_t checked = 0;
    // The stream must start near the front: libvorbisfile would search further, and bytes that
    // do not begin as Ogg are not a sound.
    size_t limit = std::min(bytes.size(), kMaxLeadingBytes);
    size_t first = 0;
    for (;; ++first) {
        const void* hit = first < limit ? std::memchr(bytes.data() + first, 'O', limit - first) : nullptr;
        if (!hit) rt::throwError("Sound data is not Ogg data");
        first = size_t(static_cast<const uint8_t*>(hit) - bytes.data());
        if (pageAt(bytes, first, scratch, checked)) break;
        countChecked(checked);
    }
    // Whatever follows the last whole page (padding, junk, a cut-off page) stays out of
    // libvorbisfile's sight: its search for the last page walks back over such a tail in time that
    // grows with the square of the tail's length.
    for (size_t end = bytes.size(); end > first;) {
        const void* hit = ::memrchr(bytes.data() + first, 'O', end - first);
        if (!hit) break;
        size_t at = size_t(static_cast<const uint8_t*>(hit) - bytes.data());
        if (size_t length = pageAt(bytes, at, scratch, checked)) return at + length;
        countChecked(checked);
        end = at;
    }
    return 0;  // not reached: the first page is a whole page
}

static const char* vorbisError(int code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "not Ogg Vorbis data";
        case OV_EBADHEADER:
            return "broken Vorbis header";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EREAD:
            return "read error";
        case OV_EFAULT:
            return "decoder fault";
        default:
            return "unreadable Ogg Vorbis data";
    }
}

VorbisDecoder::VorbisDecoder(std::shared_ptr<const Bytes> bytes) : impl_(std::make_unique<Impl>()) {
    if (!bytes || bytes->empty()) rt::throwError("Sound data is empty");
    impl_->size = oggExtent(*bytes);
    impl_->bytes = std::move(bytes);
    ov_callbacks cb{&Impl::readCb, &Impl::seekCb, nullptr, &Impl::tellCb};
    int rc = ov_open_callbacks(impl_.get(), &impl_->vf, nullptr, 0, cb);
    if (rc < 0) {
        // A cut-off file has no last page to seek to: read it front to back instead.
        impl_->pos = 0;
        ov_callbacks plain{&Impl::readCb, nullptr, nullptr, nullptr};
        rc = ov_open_callbacks(impl_.get(), &impl_->vf, nullptr, 0, plain);
    }
    if (rc < 0) rt::throwError(std::string("Sound data is ") + vorbisError(rc));
    impl_->open = true;
    // A constructor that raises runs no destructor: the opened file is let go here.
    auto refuse = [&](const std::string& why) {
        ov_clear(&impl_->vf);
        impl_->open = false;
        rt::throwError(why);
    };
    vorbis_info* vi = ov_info(&impl_->vf, -1);
    if (!vi || vi->channels < 1 || vi->channels > 2) {
        refuse("Sound data has an unsupported layout (one or two channels expected)");
    }
    if (vi->rate < kMinRate || vi->rate > kMaxRate) {
        refuse("Sound data has an unplayable sample rate of " + std::to_string(vi->rate) + " Hz (" +
               std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) + " Hz expected)");
    }
    channels_ = vi->channels;
    rate_ = int(vi->rate);
    ogg_int64_t total = ov_pcm_total(&impl_->vf, -1);
    totalFrames_ = total > 0 ? int64_t(total) : 0;
}

VorbisDecoder::~VorbisDecoder() {
    if (impl_ && impl_->open) ov_clear(&impl_->vf);
}

size_t VorbisDecoder::read(int16_t* out, size_t frames) {
    size_t done = 0;
    int holes = 0;
    while (done < frames) {
        int section = 0;
        size_t wantBytes = std::min<size_t>((frames - done) * size_t(channels_) * 2, 1 << 20);
        long got = ov_read(&impl_->vf, reinterpret_cast<char*>(out + done * size_t(channels_)), int(wantBytes), 0, 2, 1,
                           &section);
        if (got == OV_HOLE) {
            // A damaged page: skip it, but a file of nothing else must still end.
            if (++holes > 64) break;
            continue;
        }
        if (got <= 0) break;
        if (section != impl_->section) {
            vorbis_info* vi = ov_info(&impl_->vf, section);
            impl_->section = section;
            if (!vi || vi->channels != channels_ || vi->rate != rate_) break;
        }
        done += size_t(got) / (size_t(channels_) * 2);
    }
    return done;
}

bool VorbisDecoder::seek(int64_t frame) {
    frame = std::max<int64_t>(0, frame);
    if (totalFrames_ > 0) frame = std::min(frame, totalFrames_);
    return ov_pcm_seek(&impl_->vf, ogg_int64_t(frame)) == 0;
}

PcmData VorbisDecoder::decodeAll(std::shared_ptr<const Bytes> bytes, rt::ModMemory::Hold& charge, std::string_view what,
                                 int64_t maxBytes) {
    VorbisDecoder dec(std::move(bytes));
    PcmData out;
    out.channels = dec.channels();
    out.sampleRate = dec.sampleRate();
    const size_t channels = size_t(out.channels);
    const int64_t frameBytes = int64_t(channels) * 2;
    const int64_t maxFrames = std::max<int64_t>(1, maxBytes / frameBytes);
    auto tooLong = [&] {
        rt::throwError("Sound is too long to decode whole (more than " + rt::ModMemory::describe(maxBytes) +
                       " of samples)");
    };
    // The granule total only ever shortens the decode: data past it is not read, and a total that
    // claims more than the data holds is never asked for up front (the buffer grows with the output).
    const int64_t wanted = dec.totalFrames() > 0 ? dec.totalFrames() : std::numeric_limits<int64_t>::max();
    if (wanted != std::numeric_limits<int64_t>::max() && wanted > maxFrames) tooLong();
    // Charged here until the end, so a refusal or a damaged stream gives everything back.
    rt::ModMemory::Hold held;
    size_t capacity = size_t(std::min<int64_t>({wanted, int64_t(out.sampleRate), maxFrames}));
    held.set(int64_t(capacity) * frameBytes, what);
    out.samples.resize(capacity * channels);
    size_t frames = 0;
    for (;;) {
        if (frames == capacity) {
            if (int64_t(frames) >= wanted) break;
            // Full: usually the end, which a small probe read tells without growing the buffer.
            int16_t probe[2 * 1024];
            size_t extra = dec.read(probe, size_t(std::min<int64_t>(1024, wanted - int64_t(frames))));
            if (extra == 0) break;
            if (int64_t(capacity + extra) > maxFrames) tooLong();
            int64_t grown = std::min({int64_t(capacity) * 2 + out.sampleRate, maxFrames, wanted});
            grown = std::max(grown, int64_t(capacity + extra));
            // While the samples move, the old buffer and the new one are both held.
            held.set((grown + int64_t(capacity)) * frameBytes, what);
            out.samples.reserve(size_t(grown) * channels);  // exactly that: resize alone may ask for more
            out.samples.resize(size_t(grown) * channels);
            held.set(grown * frameBytes, what);
            capacity = size_t(grown);
            std::copy(probe, probe + extra * channels, out.samples.begin() + long(frames * channels));
            frames += extra;
        }
        size_t got = dec.read(out.samples.data() + frames * channels, capacity - frames);
        if (got == 0) break;
        frames += got;
    }
    out.samples.resize(frames * channels);
    out.samples.shrink_to_fit();
    held.set(int64_t(frames) * frameBytes, what);
    charge = std::move(held);
    return out;
}

}  // namespace media
