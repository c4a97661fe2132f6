// Ogg Vorbis encoding of 16-bit PCM (libvorbisenc), for tools that generate the game's sounds and
// for tests. The stream's granule positions give back exactly the frames encoded.
#pragma once

#include "platform/media/VorbisDecoder.h"

namespace media {

// `quality` runs from -0.1 (smallest) to 1.0 (best). Raises rt::Exception for a layout the
// encoder refuses (channels other than 1 or 2, or an unsupported rate).
Bytes encodeVorbis(const PcmData& pcm, float quality = 0.3f);

}  // namespace media
