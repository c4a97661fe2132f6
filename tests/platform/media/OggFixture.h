// Ogg Vorbis test sounds made in memory with libvorbisenc: a sine tone of a given length.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace media_test {

// `seconds` of a sine at `frequency` Hz and amplitude `amplitude` (0..1), on every channel.
// The Vorbis granule positions give exactly round(seconds * rate) frames.
std::vector<uint8_t> makeOgg(double seconds, int rate = 44100, int channels = 2, double frequency = 440,
                             double amplitude = 0.5);

// The same stream with what its header says changed, its checksums made right again, as a
// hostile file would be: `rate` written into the identification header, and every granule position
// multiplied by `granuleScale` (a length the data does not hold), and without `endMark` no page
// marked as the stream's last (then nothing trims the last page's samples to its length).
std::vector<uint8_t> lyingOgg(std::vector<uint8_t> ogg, std::optional<int> rate, double granuleScale = 1,
                              bool endMark = true);

}  // namespace media_test
