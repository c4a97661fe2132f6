// Ogg Vorbis test sounds made in memory with libvorbisenc: a sine tone of a given length.
#pragma once

#include <cstdint>
#include <vector>

namespace media_test {

// `seconds` of a sine at `frequency` Hz and amplitude `amplitude` (0..1), on every channel.
// The Vorbis granule positions give exactly round(seconds * rate) frames.
std::vector<uint8_t> makeOgg(double seconds, int rate = 44100, int channels = 2, double frequency = 440,
                             double amplitude = 0.5);

}  // namespace media_test
