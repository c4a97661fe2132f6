// Ogg Vorbis decoding over bytes held in memory (libvorbisfile through memory callbacks): the whole
// stream at once for short sounds, or piece by piece for streamed music. One decoder per reader;
// the bytes are shared, so many decoders can read one loaded file.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/ModMemory.h"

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
    // Most bytes of samples one sound decoded whole may hold, counted as they come out of the
    // decoder (a header's rate and length are the file's word, not its output): 192 MiB, over
    // 15 minutes of 48 kHz stereo. A longer sound is streamed.
    static constexpr int64_t kMaxDecodeBytes = int64_t(192) << 20;
    // Sample rates a sound may have: below 8 kHz (telephone sound) or above 384 kHz no device
    // plays it, and a rate of a few hertz would make a song's clock crawl.
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 384000;
    // The first Ogg page must start within this many bytes of the front.
    static constexpr size_t kMaxLeadingBytes = 64 * 1024;
    // Most bytes whose page checksum is computed while finding where the pages begin and end
    // (a sound needs two pages' worth; only junk full of false page starts needs more).
    static constexpr size_t kMaxCheckedBytes = 4 << 20;

    // Raises rt::Exception when the bytes are not an Ogg Vorbis stream of one or two channels at a
    // rate from kMinRate to kMaxRate.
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

    // The whole stream, never past the frames its granule positions give (when they give any).
    // The samples are charged to rt::ModMemory in `charge` as they are asked for, so that account
    // bounds them with everything else mods make the game hold (Refused names `what`); raises
    // rt::Exception once the samples would pass `maxBytes`.
    static PcmData decodeAll(std::shared_ptr<const Bytes> bytes, rt::ModMemory::Hold& charge,
                             std::string_view what = "Decoded sound", int64_t maxBytes = kMaxDecodeBytes);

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
