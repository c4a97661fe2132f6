#include "platform/media/Sound.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/media/AudioInternal.h"
#include "platform/media/SoundChannel.h"
#include "runtime/Bind.h"
#include "runtime/Files.h"
#include "runtime/Trace.h"

namespace media {

// Largest sound file read into memory: a bound for files named by data.
static constexpr uint64_t kMaxFileBytes = uint64_t(512) << 20;

rt::Ref<Sound> Sound::fromFile(const std::string& path, SoundLoad mode) {
    auto fail = [&](const std::string& why) { rt::throwError("Could not load sound \"" + path + "\": " + why); };
    if (!rt::Files::isFile(path)) fail(rt::Files::exists(path) ? "not a file" : "file not found");
    // The size first, so an oversized file is refused before it is read.
    uint64_t size = 0;
    auto bytes = std::make_shared<Bytes>();
    try {
        rt::Files::readPrefix(path, 0, &size);
        if (size > 0 && size <= kMaxFileBytes) *bytes = rt::Files::readBytes(path);
    } catch (const rt::Exception& e) {
        fail(e.what());
    }
    if (bytes->empty() || bytes->size() > kMaxFileBytes) fail("bad file size");
    rt::Ref<Sound> s(new Sound());
    try {
        s->init(std::move(bytes), mode, path);
    } catch (const rt::Exception& e) {
        rt::throwError("Could not load sound \"" + path + "\": " + e.what());
    }
    return s;
}

rt::Ref<Sound> Sound::fromBytes(std::shared_ptr<const Bytes> bytes, SoundLoad mode, const std::string& name) {
    rt::Ref<Sound> s(new Sound());
    s->init(std::move(bytes), mode, name);
    return s;
}

void Sound::init(std::shared_ptr<const Bytes> bytes, SoundLoad mode, std::string name) {
    name_ = std::move(name);
    gameOwn_ = rt::ModMemory::GameOwn::open();
    // A streamed sound keeps its bytes: padding after the last page is not kept with them.
    if (bytes && !bytes->empty()) {
        size_t extent = VorbisDecoder::oggExtent(*bytes);
        if (extent < bytes->size())
            bytes = std::make_shared<const Bytes>(bytes->begin(), bytes->begin() + long(extent));
    }
    {
        VorbisDecoder probe(bytes);
        channels_ = probe.channels();
        rate_ = probe.sampleRate();
        frames_ = probe.totalFrames();
    }
    bool stream =
        mode == SoundLoad::Stream || (mode == SoundLoad::Auto && double(frames_) > kStreamAboveSeconds * double(rate_));
    if (stream && frames_ > 0) {
        // Its compressed bytes are what it holds: a streamed sound keeps them while it lives, and
        // is charged for the whole buffer they sit in. Room a reader left after them is given back
        // when the sound is their only holder.
        if (bytes.use_count() == 1 && bytes->capacity() > bytes->size()) bytes = std::make_shared<const Bytes>(*bytes);
        bytesCharge_.set(int64_t(bytes->capacity()), "Streamed sound");
        bytes_ = std::move(bytes);
        return;
    }
    // Decoded whole (also a stream whose length the headers do not give), never past the length
    // the headers give: a sound whose header says it is short stays short. Without a length (no
    // encoder writes such a file) there is nothing to stream against, so beyond Decode such a sound
    // may hold no more than kStreamAboveSeconds of samples: the menu music or a song's file must
    // not hold the screen while megabytes of made-up samples come out.
    int64_t maxBytes = VorbisDecoder::kMaxDecodeBytes;
    if (mode != SoundLoad::Decode && frames_ <= 0)
        maxBytes = std::min(maxBytes, int64_t(kStreamAboveSeconds * rate_) * channels_ * 2);
    pcm_ = std::make_shared<PcmData>(VorbisDecoder::decodeAll(bytes, pcmCharge_, "Decoded sound", maxBytes));
    frames_ = pcm_->frames();
}

const PcmData* Sound::decoded() {
    if (pcm_) return pcm_.get();
    if (!decoded_ && !decodeFailed_ && bytes_) {
        std::optional<rt::ModMemory::GameOwn> own;
        if (gameOwn_) own.emplace();
        try {
            decoded_ = std::make_shared<PcmData>(VorbisDecoder::decodeAll(bytes_, decodedCharge_));
        } catch (const rt::Exception& e) {
            decodedCharge_.clear();
            decodeFailed_ = true;
            decodeError_ = "Could not decode sound \"" + name_ + "\" whole: " + e.what();
            RT_TRACE(decodeError_);  // once: the failure is remembered
        }
    }
    return decoded_.get();
}

Sound::~Sound() {
    AudioState& a = audio();
    if (alBuffer_ && alGeneration_ == a.generation && a.context) alDeleteBuffers(1, &alBuffer_);
}

double Sound::get_length() const {
    return rate_ > 0 ? std::floor(double(frames_) * 1000.0 / rate_) : 0;
}

uint32_t Sound::alBuffer() {
    AudioState& a = audio();
    if (!pcm_ || !a.context) return 0;
    if (alBuffer_ && alGeneration_ == a.generation) return alBuffer_;
    // The device keeps its own copy of the samples: it counts as much again, and without room
    // the sound does not play (a mod's; the game's own always has room).
    std::optional<rt::ModMemory::GameOwn> own;
    if (gameOwn_) own.emplace();
    if (!alCharge_.trySet(int64_t(pcm_->samples.size() * sizeof(int16_t)))) return 0;
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) {
        alCharge_.clear();
        return 0;
    }
    alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_->samples.data(),
                 ALsizei(pcm_->samples.size() * sizeof(int16_t)), rate_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        alCharge_.clear();
        return 0;
    }
    alBuffer_ = b;
    alGeneration_ = a.generation;
    return alBuffer_;
}

rt::Ref<SoundChannel> Sound::play(double startTime, int loops, rt::Ref<SoundTransform> transform) {
    if (closed_ || frames_ <= 0) return nullptr;
    if (!std::isfinite(startTime) || startTime < 0) startTime = 0;
    int64_t startFrame = int64_t(std::llround(startTime * rate_ / 1000.0));
    double volume = transform ? transform->volume : 1.0;
    double pan = transform ? transform->pan : 0.0;
    rt::Ref<SoundChannel> ch(new SoundChannel(rt::Ref<Sound>(this), startFrame, std::max(0, loops), volume, pan));
    if (!ch->start()) return nullptr;
    audio().active.push_back(ch);
    return ch;
}

void Sound::close() {
    closed_ = true;
    // Channels that play it still read its data; then it stays until they end.
    AudioState& a = audio();
    bool inUse = false;
    for (auto& ch : a.active) inUse = inUse || ch->sound().get() == this;
    if (inUse) return;
    if (alBuffer_ && alGeneration_ == a.generation && a.context) alDeleteBuffers(1, &alBuffer_);
    alBuffer_ = 0;
    pcm_.reset();
    bytes_.reset();
    decoded_.reset();
    alCharge_.clear();
    pcmCharge_.clear();
    bytesCharge_.clear();
    decodedCharge_.clear();
}

RT_REGISTER_CLASS(SoundTransform, "openfl.media.SoundTransform", rt::Object) {
    b.constructor<double, double>({1.0, 0.0});
    b.field("volume", &SoundTransform::volume).field("pan", &SoundTransform::pan);
}

RT_REGISTER_CLASS(Sound, "openfl.media.Sound", rt::Object) {
    b.property("length", &Sound::get_length);
    b.method("play", &Sound::play, {0.0, 0, rt::Value()});
    b.method("close", &Sound::close);
    // A script names a file: it is read as the scripts' file policy allows (under mods/ and assets/,
    // links judged when it is opened); a refused name cannot be opened, like a missing file.
    b.staticMethod(
        "fromFile", +[](const std::string& path) {
            std::vector<uint8_t> bytes;
            try {
                bytes = rt::FilePolicy::readBytes(path, uint64_t(kMaxFileBytes));
            } catch (const rt::Exception&) {
                rt::throwError("Could not load sound \"" + path + "\": file not found");
            }
            try {
                return Sound::fromBytes(std::make_shared<const Bytes>(std::move(bytes)), SoundLoad::Auto, path);
            } catch (const rt::ModMemory::Refused& e) {
                // The account's refusal, named as the asset layer names it.
                throw rt::ModMemory::Refused("Sound \"" + path + "\"", e.bytes());
            } catch (const rt::Exception& e) {
                rt::throwError("Could not load sound \"" + path + "\": " + e.what());
            }
        });
}

}  // namespace media
