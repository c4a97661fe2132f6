// Sound objects: 64 short sounds started through the sound front end in one frame (play recycles
// the sound objects, each start makes a channel), followed by that frame's front-end update. Run
// once without an audio device (the engine's own cost) and once on an OpenAL device (with
// ALSOFT_DRIVERS=null, OpenAL Soft's null output: source set-up included, no sound card).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/VorbisEncoder.h"
#include "px/PxG.h"
#include "px/system/frontEnds/SoundFrontEnd.h"

namespace {

constexpr int kSounds = 64;

// A 150 ms stereo click at 44.1 kHz, decoded whole as short sounds are.
rt::Ref<media::Sound> shortSound() {
    media::PcmData pcm;
    pcm.channels = 2;
    pcm.sampleRate = 44100;
    const size_t frames = 44100 * 15 / 100;
    pcm.samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double v = 0.3 * std::sin(2 * std::numbers::pi * 880 * double(i) / 44100) * (1 - double(i) / frames);
        pcm.samples[2 * i] = pcm.samples[2 * i + 1] = int16_t(v * 32767);
    }
    auto bytes = std::make_shared<const media::Bytes>(media::encodeVorbis(pcm, 0.3f));
    return media::Sound::fromBytes(bytes, media::SoundLoad::Decode);
}

void startSounds(benchmark::State& state, bool device) {
    media::AudioSystem::close();
    if (device && !media::AudioSystem::open()) {
        state.SkipWithError("no OpenAL device (run with ALSOFT_DRIVERS=null)");
        return;
    }
    auto front = rt::make<px::SoundFrontEnd>();
    px::PxG::sound = front;
    auto sound = shortSound();
    const rt::Value asset(rt::Ref<rt::Object>(sound.get()));
    // Warm the recycled objects and the sound's OpenAL buffer.
    for (int i = 0; i < kSounds; ++i) front->play(asset);
    front->destroy(true);

    for (auto _ : state) {
        for (int i = 0; i < kSounds; ++i) benchmark::DoNotOptimize(front->play(asset));
        front->update(1.0 / 60);
        state.PauseTiming();
        int playing = 0;
        front->list->forEachTyped([&](px::PxSound* s) { playing += s->get_playing(); });
        if (playing != kSounds) state.SkipWithError("not every sound started");
        front->destroy(true);
        state.ResumeTiming();
    }
    state.counters["sounds_per_frame"] = kSounds;
    front->destroy(true);
    px::PxG::sound = nullptr;
    media::AudioSystem::close();
}

void BM_Start64Sounds_NoDevice(benchmark::State& state) {
    startSounds(state, false);
}
void BM_Start64Sounds_OpenALDevice(benchmark::State& state) {
    startSounds(state, true);
}

}  // namespace

BENCHMARK(BM_Start64Sounds_NoDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Start64Sounds_OpenALDevice)->Unit(benchmark::kMicrosecond);
