// A loaded Ogg Vorbis sound: decoded whole into PCM when short, or kept as its compressed bytes
// and streamed by each channel that plays it (music). Owns the OpenAL buffer of decoded sounds.
#pragma once

#include <memory>
#include <string>

#include "platform/media/SoundTransform.h"
#include "platform/media/VorbisDecoder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace media {

class SoundChannel;

enum class SoundLoad {
    Auto,    // decoded whole up to kStreamAboveSeconds, streamed beyond
    Decode,  // always decoded whole (bounded by VorbisDecoder::kMaxDecodeBytes)
    Stream,  // always streamed
};

class Sound : public rt::Object {
    RT_CLASS(Sound)
public:
    static constexpr double kStreamAboveSeconds = 20;

    // Raise rt::Exception with a message naming the file and the fault when the file is missing
    // or not an Ogg Vorbis stream of one or two channels at a rate a device plays, or when what
    // it would hold does not fit rt::ModMemory (rt::ModMemory::Refused). What a sound holds (its
    // samples, the whole buffer a streamed one keeps its bytes in, its device buffer) is charged
    // there until it goes, unless the sound is made while rt::ModMemory::GameOwn is open (the game's
    // own loads of its files): such a sound is charged nothing, then or later.
    static rt::Ref<Sound> fromFile(const std::string& path, SoundLoad mode = SoundLoad::Auto);
    // `name` is what decodeError() names (fromFile: the path).
    static rt::Ref<Sound> fromBytes(std::shared_ptr<const Bytes> bytes, SoundLoad mode = SoundLoad::Auto,
                                    const std::string& name = "sound");
    ~Sound() override;

    // Length in whole milliseconds (frames * 1000 / rate, rounded down).
    double get_length() const;
    int64_t frames() const { return frames_; }
    int channels() const { return channels_; }
    int sampleRate() const { return rate_; }
    bool isStreamed() const { return !pcm_; }
    // The decoded samples; null for a streamed sound.
    const PcmData* pcm() const { return pcm_.get(); }
    std::shared_ptr<const Bytes> bytes() const { return bytes_; }
    // The samples of the whole sound: a streamed one is decoded once on the first call (bounded by
    // VorbisDecoder::kMaxDecodeBytes and the account) and kept; null when that decode fails
    // (remembered too, with its reason in decodeError()).
    const PcmData* decoded();
    const std::string& decodeError() const { return decodeError_; }
    // What the sound holds charged to rt::ModMemory now (0 for the game's own).
    int64_t modCharge() const {
        return bytesCharge_.bytes() + pcmCharge_.bytes() + decodedCharge_.bytes() + alCharge_.bytes();
    }

    // Starts a new channel at `startTime` ms that plays the sound loops + 1 times (each repeat
    // from startTime again). Null when the sound is closed or empty, or when the audio device
    // has no free source.
    rt::Ref<SoundChannel> play(double startTime = 0, int loops = 0, rt::Ref<SoundTransform> transform = nullptr);
    // No new channel after this; the data goes now unless a channel still plays it.
    void close();

    // OpenAL buffer of a decoded sound, made on first use with the current device (0 without).
    uint32_t alBuffer();

protected:
    // For sounds that load their own data when made (built-in clips); empty until init.
    Sound() = default;
    void init(std::shared_ptr<const Bytes> bytes, SoundLoad mode, std::string name = "sound");

private:
    std::shared_ptr<const Bytes> bytes_;
    std::shared_ptr<const PcmData> pcm_;
    std::shared_ptr<const PcmData> decoded_;
    bool decodeFailed_ = false;
    bool gameOwn_ = false;  // made under rt::ModMemory::GameOwn: never charged
    std::string name_;
    std::string decodeError_;
    rt::ModMemory::Hold bytesCharge_, pcmCharge_, decodedCharge_, alCharge_;
    int64_t frames_ = 0;
    int channels_ = 0;
    int rate_ = 0;
    bool closed_ = false;
    uint32_t alBuffer_ = 0;
    uint64_t alGeneration_ = 0;
};

}  // namespace media
