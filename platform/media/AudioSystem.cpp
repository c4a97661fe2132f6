// The OpenAL device, the stream worker and the per-frame completion step.
#include "platform/media/AudioSystem.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>

#include "platform/media/AudioInternal.h"

namespace media {

// Holds the process's single AudioState and drives playback through it. Opening a device ends in
// finishOpen(), which stores the context and, for a real device, starts workerLoop(). That thread
// and update() both top up streams through refillStream(), sharing the stream list under mu.
// update() then polls the active channels on the main thread, restarts those with loops left and
// sends completion events for the rest. close() stops the worker first, then the channels, then
// drops the context and device.
AudioState& audio() {
    static AudioState state;
    return state;
}

bool hasDevice() {
    return audio().backend != AudioBackend::None;
}

AudioState::~AudioState() {
    // A std::thread destroyed while still joinable terminates the process, so the worker is joined
    // before the members go.
    AudioSystem::close();
}

void refillStream(SoundChannel::Stream& s) {
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come off in queue order, so the front of queued describes the buffer just removed
    // and baseFrame advances by exactly its frames. A failed unqueue leaves the loop with both
    // still in step.
    for (ALint i = 0; i < processed && !s.queued.empty(); ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(s.source, 1, &b);
        if (alGetError() != AL_NO_ERROR) break;
        s.baseFrame += int64_t(s.queued.front().samples.size()) / s.channels;
        s.queued.pop_front();
        s.idle.push_back(b);
    }
    // At 44100 Hz a chunk is 44100 * 100 / 1000 = 4410 frames.
    const size_t chunkFrames = size_t(s.rate) * AudioSystem::kStreamBufferMs / 1000;
    while (!s.ended && !s.idle.empty()) {
        // A header that gives a shorter length than the data holds ends the sound at that length,
        // as the position and the completion already do.
        const size_t want = size_t(std::clamp<int64_t>(s.endFrame - s.nextFrame, 0, int64_t(chunkFrames)));
        StreamChunk chunk{s.nextFrame, std::vector<int16_t>(want * size_t(s.channels))};
        size_t got = want ? s.decoder->read(chunk.samples.data(), want) : 0;
        // Any short read ends the stream. With 1000 frames left, want and got are 1000, below
        // 4410, so this chunk is still queued but is the last. With exactly 4410 left, a later
        // pass has want 0 and ends it.
        if (got < chunkFrames) s.ended = true;
        if (got == 0) break;
        chunk.samples.resize(got * size_t(s.channels));
        ALuint b = s.idle.back();
        s.idle.pop_back();
        alBufferData(b, s.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, chunk.samples.data(),
                     ALsizei(chunk.samples.size() * sizeof(int16_t)), s.rate);
        alSourceQueueBuffers(s.source, 1, &b);
        s.nextFrame += int64_t(got);
        s.queued.push_back(std::move(chunk));
    }
    // After an underrun the source stops with data still to come: start it again.
    ALint st = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &st);
    // This also makes the first start, when SoundChannel::start() fills a new source. A paused
    // source stays paused.
    if (st != AL_PLAYING && st != AL_PAUSED && !s.queued.empty()) alSourcePlay(s.source);
}

static void workerLoop() {
    AudioState& a = audio();
    std::unique_lock lock(a.mu);
    while (!a.stopWorker) {
        for (auto* s : a.streams) refillStream(*s);
        // Waiting releases mu, which gives the main thread its chance to add, remove or query
        // streams.
        a.wake.wait_for(lock, std::chrono::milliseconds(20));
    }
}

// Takes over dev: on failure it is closed here, so callers just return.
static bool finishOpen(ALCdevice* dev, AudioBackend kind, const ALCint* attrs) {
    AudioState& a = audio();
    if (!dev) return false;
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    a.device = dev;
    a.context = ctx;
    a.backend = kind;
    a.stereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES");
    alDistanceModel(AL_NONE);  // positions only pan; nothing fades with distance
    // The thread starts last because its first pass may already need the current context.
    if (kind == AudioBackend::Device) {
        a.stopWorker = false;
        a.worker = std::thread(workerLoop);
    }
    return true;
}

bool AudioSystem::open(const std::string& deviceName) {
    close();
    ALCdevice* dev = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    return finishOpen(dev, AudioBackend::Device, nullptr);
}

bool AudioSystem::openLoopback(int sampleRate) {
    close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoop =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoop || !render) return false;
    ALCdevice* dev = openLoop(nullptr);
    const ALCint attrs[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    if (!finishOpen(dev, AudioBackend::Loopback, attrs)) return false;
    audio().renderSamples = render;
    return true;
}

void AudioSystem::close() {
    AudioState& a = audio();
    if (a.worker.joinable()) {
        {
            // Setting the flag under mu keeps the worker from missing the wake between its test
            // and its wait. The inner scope must end before join(), since the worker needs mu
            // again to leave wait_for().
            std::lock_guard lock(a.mu);
            a.stopWorker = true;
        }
        a.wake.notify_all();
        a.worker.join();
    }
    // Channels end silently: closing the device is not a natural end.
    auto active = std::move(a.active);
    a.active.clear();
    for (auto& ch : active) {
        ch->state_ = SoundChannel::State::Stopped;
        ch->endFrame_ = ch->positionFrames();
        ch->freeSource();
    }
    // Dropping these references may destroy sounds, and ~Sound() deletes its buffer only while the
    // context exists.
    active.clear();
    if (a.context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(a.context);  // frees the sounds' buffers with it
    }
    if (a.device) alcCloseDevice(a.device);
    a.context = nullptr;
    a.device = nullptr;
    a.renderSamples = nullptr;
    a.backend = AudioBackend::None;
    // A Sound compares this with its alGeneration_, so after a reopen it makes a new buffer
    // instead of using a dead name.
    ++a.generation;
}

AudioBackend AudioSystem::backend() {
    return audio().backend;
}

void AudioSystem::update() {
    AudioState& a = audio();
    if (a.backend != AudioBackend::None) {
        // The lock ends with this block because pollFinished() takes mu itself and the mutex is
        // not recursive. Refilling first also removes played buffers, which a stream needs before
        // it can count as finished.
        std::lock_guard lock(a.mu);
        for (auto* s : a.streams) refillStream(*s);
    }
    // A listener may start or stop channels: walk a snapshot and collect the finished ones first.
    std::vector<rt::Ref<SoundChannel>> finished;
    auto snapshot = a.active;
    for (auto& ch : snapshot) {
        if (ch->state_ != SoundChannel::State::Playing || !ch->pollFinished()) continue;
        if (ch->loopsLeft_ > 0) {
            --ch->loopsLeft_;
            ch->freeSource();
            // With loops 2 a channel passes here twice and plays three times. If the restart
            // fails, it falls through and completes despite any loops left.
            if (ch->start()) continue;
        }
        ch->state_ = SoundChannel::State::Finished;
        ch->endFrame_ = ch->sound_->frames();
        ch->freeSource();
        finished.push_back(ch);
    }
    if (finished.empty()) return;
    // Finished channels leave the list before any event goes out, so a listener that asks
    // activeChannels() no longer counts them.
    std::erase_if(a.active, [](const rt::Ref<SoundChannel>& c) { return c->state_ != SoundChannel::State::Playing; });
    for (auto& ch : finished) {
        rt::Ref<app::Event> ev = rt::make<app::Event>(SoundChannel::SOUND_COMPLETE);
        ch->dispatchEvent(*ev);
    }
}

size_t AudioSystem::renderFrames(int16_t* out, size_t frames) {
    AudioState& a = audio();
    if (a.backend != AudioBackend::Loopback || !a.renderSamples) return 0;
    std::lock_guard lock(a.mu);
    // Nothing is refilled here, so a long render needs update() calls in between to keep streams
    // fed.
    a.renderSamples(a.device, out, ALCsizei(frames));
    return frames;
}

void AudioSystem::setClock(std::function<double()> msClock) {
    audio().clock = std::move(msClock);
}

double AudioSystem::nowMs() {
    AudioState& a = audio();
    if (a.clock) return a.clock();
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin).count();
}

size_t AudioSystem::activeChannels() {
    return audio().active.size();
}

}  // namespace media
