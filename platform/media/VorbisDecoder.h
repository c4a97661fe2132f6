// Ogg Vorbis decoding over bytes held in memory (libvorbisfile through memory callbacks): the whole
// stream at once for short sounds, or piece by piece for streamed music. One decoder per reader;
// the bytes are shared, so many decoders can read one loaded file.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace media {

using Bytes = std::vector<uint8_t>;

// Interleaved signed 16-bit samples, one or two channels.
struct PcmData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;
    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

class VorbisDecoder {
public:
    // Longest sound decoded whole: more is streamed, so a broken or huge file cannot ask for
    // unbounded memory (15 minutes at the stream's own rate).
    static constexpr int64_t kMaxDecodeSeconds = 15 * 60;
    // The first Ogg page must start within this many bytes of the front.
    static constexpr size_t kMaxLeadingBytes = 64 * 1024;
    // Most bytes whose page checksum is computed while finding where the pages begin and end
    // (a sound needs two pages' worth; only junk full of false page starts needs more).
    static constexpr size_t kMaxCheckedBytes = 4 << 20;

    // Raises rt::Exception when the bytes are not an Ogg Vorbis stream of one or two channels.
    explicit VorbisDecoder(std::shared_ptr<const Bytes> bytes);
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    int channels() const { return channels_; }
    int sampleRate() const { return rate_; }
    // Frames of the whole stream as its granule positions say (0 when it cannot tell).
    int64_t totalFrames() const { return totalFrames_; }

    // Reads up to `frames` frames into `out` (frames * channels samples); 0 at the end. A broken
    // packet is skipped; a chained stream that changes its layout ends there.
    size_t read(int16_t* out, size_t frames);
    // Moves to a frame (clamped to the stream); false when the stream cannot seek there.
    bool seek(int64_t frame);

    // The whole stream; raises rt::Exception on a stream longer than kMaxDecodeSeconds.
    static PcmData decodeAll(std::shared_ptr<const Bytes> bytes);

    // Where libvorbisfile may read: from the front to the end of the last whole Ogg page. Raises
    // rt::Exception when no page starts within kMaxLeadingBytes.
    static size_t oggExtent(const Bytes& bytes);
    // Bytes handed to libvorbisfile by every decoder so far (all threads): what opening and
    // decoding cost, counted.
    static uint64_t bytesRead() { return bytesHandedOut_.load(std::memory_order_relaxed); }

private:
    struct Impl;
    static std::atomic<uint64_t> bytesHandedOut_;
    std::unique_ptr<Impl> impl_;
    int channels_ = 0;
    int rate_ = 0;
    int64_t totalFrames_ = 0;
};

}  // namespace media
