// Playback of one channel: an OpenAL source over the sound's buffer (decoded sounds) or over a
// queue of streamed buffers, or a clock-driven position when there is no device.
//
// Sections: start and release; position and completion; volume, pan and pitch; peaks; bindings.
#include "platform/media/SoundChannel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <AL/alext.h>

#include "platform/media/AudioInternal.h"
#include "runtime/Bind.h"

namespace media {

// Plays one sound from a start frame, through whichever of three sources fits: a buffer holding
// the whole sound, a queue fed by refillStream(), or the clock alone. start() picks the source and
// can run again for each loop, while freeSource() undoes it. positionFrames() hides the difference
// from the position, completion and peak code built on it. Once the state leaves Playing,
// endFrame_ holds the position to report. Streams are shared with the worker thread, so their
// source, queue and buffers are touched under mu once they are listed.
SoundChannel::SoundChannel(rt::Ref<Sound> sound, int64_t startFrame, int loops, double volume, double pan)
    : sound_(std::move(sound)), loopsLeft_(loops), volume_(volume), pan_(pan) {
    startFrame_ = clampFrame(startFrame);
    endFrame_ = startFrame_;
}

SoundChannel::~SoundChannel() {
    freeSource();
}

int64_t SoundChannel::clampFrame(int64_t f) const {
    return std::clamp<int64_t>(f, 0, sound_->frames());
}

// -- start and release

bool SoundChannel::start() {
    AudioState& a = audio();
    // These reset on every start, so a loop repeats from startFrame_ and not from the sound's
    // beginning.
    virtualClock_ = AudioSystem::nowMs();
    virtualFrame_ = startFrame_;
    endFrame_ = startFrame_;
    if (a.backend == AudioBackend::None) return true;
    if (startFrame_ >= sound_->frames()) return true;  // nothing to play: completes at the next update

    // Clears any older error, so the check after alGenSources() reports on that call.
    alGetError();
    ALuint src = 0;
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR) return false;
    // Must be set before applyTransform() and applyPitch(), which do nothing without a source.
    source_ = src;
    // OpenAL's default ceiling is 1.0, which would cut off volumes above it.
    alSourcef(src, AL_MAX_GAIN, float(AudioSystem::kMaxGain));
    applyTransform();
    applyPitch();

    if (!sound_->isStreamed()) {
        ALuint buf = sound_->alBuffer();
        if (!buf) {
            freeSource();
            return false;
        }
        alSourcei(src, AL_BUFFER, ALint(buf));
        // Set before playing, the offset takes effect when the source starts.
        alSourcei(src, AL_SAMPLE_OFFSET, ALint(startFrame_));
        alSourcePlay(src);
        return alGetError() == AL_NO_ERROR;
    }

    auto s = std::make_unique<Stream>();
    try {
        s->decoder = std::make_unique<VorbisDecoder>(sound_->bytes());
    } catch (const rt::Exception&) {
        freeSource();
        return false;
    }
    s->source = src;
    s->channels = sound_->channels();
    s->rate = sound_->sampleRate();
    s->endFrame = sound_->frames();
    s->decoder->seek(startFrame_);
    // Both begin at startFrame_, so the source's offset, which counts from the oldest queued
    // buffer, maps straight to a frame of the sound.
    s->baseFrame = s->nextFrame = startFrame_;
    s->buffers.resize(AudioSystem::kStreamBuffers);
    alGenBuffers(ALsizei(s->buffers.size()), s->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        s->buffers.clear();
        freeSource();
        return false;
    }
    s->idle = s->buffers;
    std::lock_guard lock(a.mu);
    refillStream(*s);  // queues the first buffers and starts the source
    // streams keeps a raw pointer. Moving the unique_ptr afterwards does not change the address,
    // and freeSource() removes the entry before the stream is destroyed.
    a.streams.push_back(s.get());
    stream_ = std::move(s);
    return true;
}

// May be called repeatedly: with no stream and source_ at 0 it does nothing. Without a context the
// OpenAL names died with it, so only the bookkeeping is cleared.
void SoundChannel::freeSource() {
    AudioState& a = audio();
    bool live = a.context != nullptr;
    if (stream_) {
        std::lock_guard lock(a.mu);
        // Once off the list, the worker can no longer refill this stream while its buffers are
        // deleted.
        std::erase(a.streams, stream_.get());
        if (live) {
            alSourceStop(stream_->source);
            // Detaches the whole queue, because OpenAL refuses to delete a buffer that a source
            // still uses.
            alSourcei(stream_->source, AL_BUFFER, 0);
            if (!stream_->buffers.empty()) alDeleteBuffers(ALsizei(stream_->buffers.size()), stream_->buffers.data());
        }
        stream_.reset();
    }
    if (source_ && live) {
        alSourceStop(source_);
        alDeleteSources(1, &source_);
    }
    source_ = 0;
}

void SoundChannel::stop() {
    if (state_ != State::Playing) return;
    // The position has to be read while the state is still Playing and the source still exists.
    endFrame_ = positionFrames();
    state_ = State::Stopped;
    freeSource();
    // This may drop the last reference to the channel, so it comes last and no member is used
    // after it.
    std::erase_if(audio().active, [this](const rt::Ref<SoundChannel>& c) { return c.get() == this; });
}

// -- position and completion

int64_t SoundChannel::positionFrames() const {
    if (state_ != State::Playing) return endFrame_;
    AudioState& a = audio();
    if (a.backend == AudioBackend::None || (!source_ && !stream_)) {
        if (a.backend != AudioBackend::None) return sound_->frames();  // started at the end
        double elapsed = std::max(0.0, AudioSystem::nowMs() - virtualClock_);
        // At 44100 Hz and pitch 2, 500 ms adds 500 * 44100 / 1000 * 2 = 44100 frames.
        double f = double(virtualFrame_) + elapsed * sound_->sampleRate() / 1000.0 * std::max(0.0, pitch_);
        return clampFrame(int64_t(f));
    }
    ALint st = 0, offset = 0;
    if (stream_) {
        // Offset and baseFrame must be read under one lock: a refill in between would unqueue
        // buffers and count their frames twice or not at all.
        std::lock_guard lock(a.mu);
        alGetSourcei(stream_->source, AL_SOURCE_STATE, &st);
        if (st == AL_PLAYING || st == AL_PAUSED) {
            alGetSourcei(stream_->source, AL_SAMPLE_OFFSET, &offset);
            return clampFrame(stream_->baseFrame + offset);
        }
        // Stopped: everything queued has played.
        int64_t f = stream_->baseFrame;
        // With baseFrame 8820 and two chunks of 4410 frames, the position is 17640, where playback
        // resumes after an underrun.
        for (auto& c : stream_->queued) f += int64_t(c.samples.size()) / stream_->channels;
        return clampFrame(f);
    }
    alGetSourcei(source_, AL_SOURCE_STATE, &st);
    if (st == AL_STOPPED) return sound_->frames();
    if (st == AL_INITIAL) return startFrame_;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    return clampFrame(offset);
}

// True only while a real source is sounding: a clock-driven channel, or one started at the sound's
// end, gives false although its state is Playing.
bool SoundChannel::isSourcePlaying() const {
    AudioState& a = audio();
    if (state_ != State::Playing || a.backend == AudioBackend::None) return false;
    ALint st = 0;
    if (stream_) {
        std::lock_guard lock(a.mu);
        alGetSourcei(stream_->source, AL_SOURCE_STATE, &st);
    } else if (source_) {
        alGetSourcei(source_, AL_SOURCE_STATE, &st);
    }
    return st == AL_PLAYING;
}

double SoundChannel::get_position() const {
    int rate = sound_->sampleRate();
    // For example, frame 22051 at 44100 Hz is 500.02 ms and reads as 500.
    return rate > 0 ? std::floor(double(positionFrames()) * 1000.0 / rate) : 0;
}

bool SoundChannel::pollFinished() {
    AudioState& a = audio();
    if (a.backend == AudioBackend::None || (!source_ && !stream_)) return positionFrames() >= sound_->frames();
    if (stream_) {
        std::lock_guard lock(a.mu);
        // A stopped source is no proof of the end here, since an underrun stops it too. The
        // decoder must be done and the last buffer unqueued by refillStream().
        return stream_->ended && stream_->queued.empty();
    }
    ALint st = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &st);
    return st == AL_STOPPED;
}

// -- volume, pan and pitch

void SoundChannel::applyTransform() {
    if (!source_) return;
    // A volume that is not finite becomes silence, and such a pan becomes the centre.
    float gain = float(std::clamp(std::isfinite(volume_) ? volume_ : 0.0, 0.0, AudioSystem::kMaxGain));
    alSourcef(source_, AL_GAIN, gain);
    double p = std::clamp(std::isfinite(pan_) ? pan_ : 0.0, -1.0, 1.0);
    if (sound_->channels() == 1) {
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        // The point stays at distance 1 in front of the listener: pan 0.5 gives x 0.5 and z
        // -0.866.
        alSource3f(source_, AL_POSITION, float(p), 0.0f, float(-std::sqrt(1.0 - p * p)));
    } else if (audio().stereoAngles) {
        // Stereo pans by swinging both speakers' angles toward one side (left is positive).
        constexpr double half = std::numbers::pi / 2, sixth = std::numbers::pi / 6;
        double side = p > 0 ? -half : half, t = std::abs(p);
        // In degrees, pan 0 gives 30 and -30, pan 0.5 gives -30 and -60, and pan 1 puts both at
        // -90.
        float angles[2] = {float(sixth + (side - sixth) * t), float(-sixth + (side + sixth) * t)};
        alSourcefv(source_, AL_STEREO_ANGLES, angles);
    }
}

void SoundChannel::applyPitch() {
    // Pitch 0 thus runs a source at a thousandth of its speed, while the clock-driven position
    // stands still.
    if (source_) alSourcef(source_, AL_PITCH, float(std::max(pitch_, 0.001)));
}

rt::Ref<SoundTransform> SoundChannel::get_soundTransform() const {
    return rt::make<SoundTransform>(volume_, pan_);
}

// The values are copied, so later changes to the passed object have no effect until it is set
// again. The getter likewise returns a fresh object.
void SoundChannel::set_soundTransform(rt::Ref<SoundTransform> transform) {
    if (!transform) return;
    volume_ = transform->volume;
    pan_ = transform->pan;
    applyTransform();
}

void SoundChannel::set_pitch(double pitch) {
    if (!std::isfinite(pitch) || pitch < 0) pitch = 0;
    if (state_ == State::Playing && audio().backend == AudioBackend::None) {
        // Keep the clock-driven position continuous across the change of rate.
        virtualFrame_ = positionFrames();
        virtualClock_ = AudioSystem::nowMs();
    }
    // Assigned after the rebase, because positionFrames() applies pitch_ to all the time since
    // virtualClock_. After 1000 ms at pitch 1, a change to 2 would otherwise double that first
    // second as well.
    pitch_ = pitch;
    applyPitch();
}

// -- peaks

// Peak of each side over the frames [from, to) of interleaved samples that start at frame `base`.
static void scanPeaks(const int16_t* samples, int channels, int64_t base, int64_t count, int64_t from, int64_t to,
                      int& left, int& right) {
    // Keeps just the overlap of window and samples, so a chunk outside the window adds nothing.
    int64_t a = std::max(from, base), b = std::min(to, base + count);
    for (int64_t f = a; f < b; ++f) {
        const int16_t* s = samples + (f - base) * channels;
        // Widening to int first lets -32768 become 32768, which a 16-bit value cannot hold.
        left = std::max(left, std::abs(int(s[0])));
        // For mono this is the same sample as the left one.
        right = std::max(right, std::abs(int(s[channels - 1])));
    }
}

static constexpr int64_t kPeakWindow = 1024;  // frames around the play position (about 23 ms)

void SoundChannel::peaks(double& left, double& right) const {
    left = right = 0;
    if (state_ != State::Playing) return;
    // Called before mu is taken below, because it locks mu itself for a stream.
    int64_t pos = positionFrames();
    int64_t from = pos - kPeakWindow / 2, to = pos + kPeakWindow / 2;
    int l = 0, r = 0;
    if (const PcmData* pcm = sound_->pcm()) {
        scanPeaks(pcm->samples.data(), pcm->channels, 0, pcm->frames(), from, to, l, r);
    } else if (stream_) {
        std::lock_guard lock(audio().mu);
        for (auto& c : stream_->queued) {
            scanPeaks(c.samples.data(), stream_->channels, c.startFrame, int64_t(c.samples.size()) / stream_->channels,
                      from, to, l, r);
        }
    }
    // Pan works as a balance on the meters: the far side fades out.
    double p = std::clamp(std::isfinite(pan_) ? pan_ : 0.0, -1.0, 1.0);
    double vol = std::clamp(std::isfinite(volume_) ? volume_ : 0.0, 0.0, AudioSystem::kMaxGain);
    // A left sample peak of 16384 at volume 2 and pan 0.25 gives 0.5 * 2 * 0.75 = 0.75. Volumes
    // above 1 can push the result past 1.
    left = l / 32768.0 * vol * (p > 0 ? 1 - p : 1);
    right = r / 32768.0 * vol * (p < 0 ? 1 + p : 1);
}

double SoundChannel::get_leftPeak() const {
    double l, r;
    peaks(l, r);
    return l;
}

double SoundChannel::get_rightPeak() const {
    double l, r;
    peaks(l, r);
    return r;
}

// No constructor is bound here; Sound's play method hands channels to scripts. Position and both
// peaks have no setter.
RT_REGISTER_CLASS(SoundChannel, "openfl.media.SoundChannel", app::EventDispatcher) {
    b.property("position", &SoundChannel::get_position);
    b.property("leftPeak", &SoundChannel::get_leftPeak);
    b.property("rightPeak", &SoundChannel::get_rightPeak);
    b.property("soundTransform", &SoundChannel::get_soundTransform, &SoundChannel::set_soundTransform);
    b.property("pitch", &SoundChannel::get_pitch, &SoundChannel::set_pitch);
    b.method("stop", &SoundChannel::stop);
}

}  // namespace media
