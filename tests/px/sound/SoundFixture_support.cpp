/*
 * Encodes a 440 Hz sine to Ogg Vorbis in memory and can load it back as a decoded sound. The
 * fixture drives the app clock and the audio system from one manual clock, and publishes a front
 * end and a tween manager through globals. TearDown destroys the front end and clears those
 * globals before it hands the previous clock back.
 */
#include "SoundFixture.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/media/AudioSystem.h"
#include "platform/media/VorbisEncoder.h"
#include "px/PxG.h"
#include "px/tweens/PxTween.h"

namespace px_sound_test {

std::vector<uint8_t> makeOggBytes(double seconds, int rate, int channels) {
    media::PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    const long frames = std::lround(seconds * rate);
    pcm.samples.resize(size_t(frames) * size_t(channels));
    for (long i = 0; i < frames; ++i) {
        const double v = 0.25 * std::sin(2 * std::numbers::pi * 440.0 * double(i) / rate);
        // Channels are interleaved: frame 3 of a stereo sound fills samples 6 and 7.
        for (int c = 0; c < channels; ++c) pcm.samples[size_t(i * channels + c)] = int16_t(std::lround(v * 32767));
    }
    return media::encodeVorbis(pcm, 0.0f);
}

rt::Ref<media::Sound> makeSound(double seconds, int rate, int channels) {
    auto bytes = std::make_shared<const media::Bytes>(makeOggBytes(seconds, rate, channels));
    return media::Sound::fromBytes(bytes, media::SoundLoad::Decode);
}

void SoundTest::SetUp() {
    media::AudioSystem::close();
    previousClock_ = app::setClock(&clock);
    media::AudioSystem::setClock([this] { return clock.now(); });
    px::SoundFrontEnd::keyJustReleased = [](int32_t) { return false; };
    front = rt::make<px::SoundFrontEnd>();
    px::PxG::sound = front;
    tweens = rt::make<px::PxTweenManager>();
    px::PxTween::globalManager = tweens;
}

void SoundTest::TearDown() {
    if (front) front->destroy(true);
    px::PxTween::globalManager = nullptr;
    tweens = nullptr;
    px::PxG::sound = nullptr;
    front = nullptr;
    px::SoundFrontEnd::keyJustReleased = {};
    media::AudioSystem::close();
    // The callback captures this fixture, so it must not outlive it.
    media::AudioSystem::setClock({});
    app::setClock(previousClock_);
}

void SoundTest::step(double ms) {
    // The updates take seconds: step(16) passes 0.016.
    clock.advance(ms);
    front->update(ms / 1000);
    tweens->update(ms / 1000);
}

}  // namespace px_sound_test
