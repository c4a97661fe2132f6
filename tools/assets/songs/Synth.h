// The small synthesiser behind the game's generated music and sounds: band-limited oscillators,
// envelopes, drums made from noise, an echo and the conversion to Ogg Vorbis. A Buffer owns its
// samples; every random choice comes from an explicitly seeded Rng, so a run is repeatable.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/VorbisDecoder.h"

namespace songs {

// One rate for every generated file: low enough to keep the repository small, high enough for
// clean leads and crisp hats.
constexpr int kRate = 22050;

// xorshift64*: the standard library's distributions differ between implementations.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) { next(); }
    uint64_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi);
    int pick(int count);  // [0, count)
    // An index drawn with the given weights (all >= 0, not all 0).
    int weighted(const std::vector<double>& weights);

private:
    uint64_t state_;
};

enum class Wave {
    Sine,
    Triangle,
    Saw,
    Square,
    Pulse,  // 25 % duty: the thinner chip sound
    Lead,   // sine with a few soft harmonics: the singing voice
    Organ,  // odd and even drawbar harmonics
};

struct Tone {
    Wave wave = Wave::Sine;
    double attack = 0.01, decay = 0.1, sustain = 0.8, release = 0.1;  // seconds and level
    double gain = 0.3;
    double cutoff = 0;           // one-pole low-pass in Hz; 0 leaves the tone open
    double detuneCents = 0;      // a second oscillator this far above, for width
    double vibratoDepth = 0;     // semitones
    double vibratoRate = 5.5;    // Hz
    double vibratoDelay = 0.18;  // seconds before the vibrato fades in
    double glide = 0;            // semitones the pitch slides from at the start
    double glideTime = 0.05;
};

double midiToHz(double midi);

class Buffer {
public:
    explicit Buffer(double seconds = 0);
    size_t frames() const { return samples_.size(); }
    double seconds() const { return double(samples_.size()) / kRate; }
    std::vector<float>& samples() { return samples_; }

    // A pitched note of `hold` seconds plus its release, starting at `start` seconds.
    void addTone(double start, double hold, double midi, const Tone& tone, double velocity = 1);
    // A tone whose pitch moves linearly from `fromMidi` to `toMidi` over its length.
    void addSweep(double start, double hold, double fromMidi, double toMidi, const Tone& tone, double velocity = 1);
    // A sung vowel: harmonics of `midi` weighted by the formants of one vowel ('a', 'e', 'i', 'o', 'u').
    void addVowel(double start, double hold, double midi, char vowel, double gain, double glide = 0);

    void addKick(double start, double velocity);
    void addSnare(double start, double velocity, Rng& rng);
    void addHat(double start, double velocity, bool open, Rng& rng);
    void addClap(double start, double velocity, Rng& rng);
    // Noise through a low-pass whose cutoff moves from `fromHz` to `toHz`, shaped by attack and decay.
    void addNoise(double start, double length, double fromHz, double toHz, double attack, double gain, Rng& rng);

    void echo(double delaySeconds, double feedback, double mix);
    void fadeOut(double seconds);
    void mix(const Buffer& other, double gain);
    // Largest absolute sample before clipping (above 1 the soft clip bends the sound).
    double peak() const;
    // Soft clipping, then 16-bit mono PCM of exactly `frames` frames (silence pads a short buffer).
    media::PcmData toPcm(size_t frames) const;
    media::PcmData toPcm() const { return toPcm(frames()); }

private:
    void grow(size_t frames);
    std::vector<float> samples_;
};

// Ogg Vorbis of the whole buffer.
media::Bytes encode(const Buffer& buffer, size_t frames);
inline media::Bytes encode(const Buffer& buffer) {
    return encode(buffer, buffer.frames());
}

}  // namespace songs
