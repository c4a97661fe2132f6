/*
 * Encodes a sine tone to Vorbis in memory, and edits the page headers of such a stream so that
 * they claim what the data does not hold.
 */
#include "OggFixture.h"

#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/media/VorbisEncoder.h"

namespace media_test {

std::vector<uint8_t> makeOgg(double seconds, int rate, int channels, double frequency, double amplitude) {
    media::PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    const long frames = std::lround(seconds * rate);
    pcm.samples.resize(size_t(frames) * size_t(channels));
    for (long i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2 * std::numbers::pi * frequency * double(i) / rate);
        // Channels are interleaved: in stereo, frame 3 fills samples 6 and 7.
        for (int c = 0; c < channels; ++c) pcm.samples[size_t(i * channels + c)] = int16_t(std::lround(v * 32767));
    }
    return media::encodeVorbis(pcm, 0.1f);
}

std::vector<uint8_t> lyingOgg(std::vector<uint8_t> ogg, std::optional<int> rate, double granuleScale, bool endMark) {
    // Stops unless a whole fixed header of 27 bytes remains.
    for (size_t at = 0, page = 0; at + 27 <= ogg.size(); ++page) {
        uint8_t* head = ogg.data() + at;
        const size_t segments = head[26];
        size_t body = 0;
        // The table after the header gives the segment sizes, and their sum is the body length.
        for (size_t k = 0; k < segments; ++k) body += head[27 + k];
        const size_t headLength = 27 + segments;
        uint8_t* data = head + headLength;
        // The identification packet has the first page to itself: its rate is at byte 12.
        if (page == 0 && rate) {
            const uint32_t r = uint32_t(*rate);
            for (int i = 0; i < 4; ++i) data[12 + i] = uint8_t(r >> (8 * i));
        }
        int64_t granule = 0;
        std::memcpy(&granule, head + 6, 8);
        // Zero and negative positions stay as they are.
        if (granule > 0) {
            granule = int64_t(std::llround(double(granule) * granuleScale));
            std::memcpy(head + 6, &granule, 8);
        }
        if (!endMark) head[5] &= uint8_t(~0x04);
        std::memset(head + 22, 0, 4);
        ogg_page p{head, long(headLength), data, long(body)};
        // Has to follow every edit, since the checksum covers header and body.
        ogg_page_checksum_set(&p);
        at += headLength + body;
    }
    return ogg;
}

}  // namespace media_test
