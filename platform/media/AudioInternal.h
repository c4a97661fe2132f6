// Shared state of AudioSystem, Sound and SoundChannel (not part of the platform's interface).
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/AudioSystem.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/VorbisDecoder.h"

namespace media {

// One queued buffer's samples, kept for the peak meters.
struct StreamChunk {
    int64_t startFrame;
    std::vector<int16_t> samples;
};

struct SoundChannel::Stream {
    std::unique_ptr<VorbisDecoder> decoder;
    ALuint source = 0;
    std::vector<ALuint> buffers;  // all buffers of this stream
    std::vector<ALuint> idle;     // buffers not queued
    std::deque<StreamChunk> queued;
    int64_t baseFrame = 0;  // frame at the start of the oldest queued buffer
    int64_t nextFrame = 0;  // frame of the next data to decode
    int64_t endFrame = 0;   // the sound's length: a stream ends there even when the data goes on
    bool ended = false;     // the decoder has nothing more (or the end is reached)
    int channels = 0;
    int rate = 0;
};

struct AudioState {
    std::mutex mu;  // guards streams and every call on a stream's source and buffers
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioBackend backend = AudioBackend::None;
    uint64_t generation = 1;  // bumped by close(): OpenAL names from before are dead
    bool stereoAngles = false;
    std::vector<rt::Ref<SoundChannel>> active;   // main thread only
    std::vector<SoundChannel::Stream*> streams;  // under mu
    std::function<double()> clock;
    std::thread worker;
    std::condition_variable wake;
    bool stopWorker = false;
    void (*renderSamples)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;

    ~AudioState();
};

AudioState& audio();
bool hasDevice();

// Refills one stream: unqueues played buffers, decodes into free ones, restarts after an
// underrun. Call with mu held.
void refillStream(SoundChannel::Stream& s);

}  // namespace media
