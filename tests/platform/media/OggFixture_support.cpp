#include "OggFixture.h"

#include <cmath>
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
        for (int c = 0; c < channels; ++c) pcm.samples[size_t(i * channels + c)] = int16_t(std::lround(v * 32767));
    }
    return media::encodeVorbis(pcm, 0.1f);
}

}  // namespace media_test
