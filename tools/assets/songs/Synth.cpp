/*
 * Turns notes, drum hits and noise into one mono track of float samples, then into 16-bit PCM and
 * Vorbis. The add methods turn seconds into frames, grow the track to fit and sum their sound onto
 * what is already there, so sounds overlap freely and may be added in any order. Pitched tones
 * read cached single-period wave tables, while vowels sum their sines directly; both share one
 * envelope function. Echo and fade-out rework the samples present when they are called, so they
 * belong after the notes they should affect. Levels stay unbounded until the PCM conversion bends
 * them into range.
 */
#include "tools/assets/songs/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "platform/media/VorbisEncoder.h"

namespace songs {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTableSize = 2048;

// Amplitude of harmonic h (1-based) of each wave.
double harmonic(Wave wave, int h) {
    switch (wave) {
        case Wave::Sine:
            return h == 1 ? 1 : 0;
        case Wave::Triangle:
            // Odd harmonics alternate in sign and fall with the square: 1, then -1/9 for h = 3,
            // then 1/25 for h = 5.
            return h % 2 ? ((h / 2) % 2 ? -1.0 : 1.0) / (h * h) : 0;
        case Wave::Saw:
            return 0.6 / h;
        case Wave::Square:
            return h % 2 ? 0.8 / h : 0;
        case Wave::Pulse:
            return 0.7 * std::sin(kPi * h * 0.25) / h;
        case Wave::Lead: {
            static const double lead[] = {1, 0.32, 0.16, 0.07, 0.035, 0.015};
            return h <= 6 ? lead[h - 1] : 0;
        }
        case Wave::Organ: {
            static const double organ[] = {1, 0.7, 0.35, 0.4, 0, 0.2, 0, 0.15};
            return h <= 8 ? 0.6 * organ[h - 1] : 0;
        }
    }
    return 0;
}

// One period of a wave holding only the harmonics below the output's Nyquist limit, built once
// per (wave, harmonic count): a naive square or saw would alias loudly at this rate.
const std::vector<float>& table(Wave wave, int harmonics) {
    static std::map<std::pair<int, int>, std::unique_ptr<std::vector<float>>> tables;
    // The map holds pointers, and its nodes don't move, so a returned reference stays valid while
    // later calls add tables.
    auto& slot = tables[{int(wave), harmonics}];
    if (!slot) {
        // The extra last entry repeats the start of the period, so lookup can read t[i + 1] from
        // the final slot without wrapping.
        slot = std::make_unique<std::vector<float>>(kTableSize + 1);
        for (int i = 0; i <= kTableSize; ++i) {
            double phase = 2 * kPi * i / kTableSize, v = 0;
            for (int h = 1; h <= harmonics; ++h) v += harmonic(wave, h) * std::sin(h * phase);
            (*slot)[size_t(i)] = float(v);
        }
    }
    return *slot;
}

const std::vector<float>& tableFor(Wave wave, double hz) {
    // At 440 Hz, 9922.5 / 440 gives 22 harmonics. Below about 207 Hz the cap of 48 applies, so all
    // low notes share one table per wave.
    int harmonics = std::clamp(int(kRate * 0.45 / std::max(hz, 1.0)), 1, 48);
    return table(wave, harmonics);
}

float lookup(const std::vector<float>& t, double phase) {
    // Only the fraction of the phase counts, so callers can let it grow without wrapping it: 2.25
    // reads position 512.
    double pos = (phase - std::floor(phase)) * kTableSize;
    auto i = size_t(pos);
    double frac = pos - double(i);
    return float(t[i] + (t[i + 1] - t[i]) * frac);
}

// Linear rise, exponential fall towards the sustain level, then a linear release. The release
// starts from the level reached at `hold`, so a note shorter than its attack doesn't jump: attack
// 0.01 with hold 0.005 releases from 0.5. Zero attack or release is never divided by, because the
// comparisons before each division exclude it.
double envelope(const Tone& t, double time, double hold) {
    auto level = [&](double x) {
        if (x < t.attack) return x / t.attack;
        return t.sustain + (1 - t.sustain) * std::exp(-(x - t.attack) / std::max(t.decay, 1e-4));
    };
    if (time < hold) return level(time);
    double after = time - hold;
    if (after >= t.release) return 0;
    return level(hold) * (1 - after / t.release);
}

size_t frameOf(double seconds) {
    return size_t(std::max(0.0, std::round(seconds * kRate)));
}

}  // namespace

uint64_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

double Rng::uniform() {
    // The top 53 bits over 2^53 fit a double exactly, which keeps the result below 1.
    return double(next() >> 11) / 9007199254740992.0;
}

double Rng::range(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}

int Rng::pick(int count) {
    // `count` must be positive, since it is the divisor.
    return int(next() % uint64_t(count));
}

int Rng::weighted(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    // Walks the weights, subtracting each one passed. With {1, 3} and a draw of 0.5, x = 2 skips
    // the first, becomes 1 and selects index 1.
    double x = uniform() * total;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (x < weights[i]) return int(i);
        x -= weights[i];
    }
    // Reached when rounding leaves x at or past the last weight; an empty list gives -1.
    return int(weights.size()) - 1;
}

double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12);
}

Buffer::Buffer(double seconds) : samples_(frameOf(seconds), 0.0f) {}

void Buffer::grow(size_t frames) {
    if (samples_.size() < frames) samples_.resize(frames, 0.0f);
}

void Buffer::addTone(double start, double hold, double midi, const Tone& tone, double velocity) {
    addSweep(start, hold, midi, midi, tone, velocity);
}

void Buffer::addSweep(double start, double hold, double fromMidi, double toMidi, const Tone& tone, double velocity) {
    size_t first = frameOf(start), count = frameOf(hold + tone.release);
    grow(first + count);
    // One table serves the whole sweep, so it is chosen for the higher end; one chosen for the
    // lower end could alias as the pitch rises.
    const auto& wave = tableFor(tone.wave, midiToHz(std::max(fromMidi, toMidi)));
    double phase = 0, phase2 = 0, low = 0;
    // A coefficient of 1 makes the filter below copy its input, which is how a cutoff of 0 leaves
    // the tone open.
    double lowK = tone.cutoff > 0 ? 1 - std::exp(-2 * kPi * tone.cutoff / kRate) : 1;
    double length = hold + tone.release;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        double midi = fromMidi + (toMidi - fromMidi) * std::min(1.0, t / std::max(length, 1e-6));
        // A positive glide starts below the note and rises to it; a negative one falls from above.
        if (tone.glide != 0 && t < tone.glideTime) midi -= tone.glide * (1 - t / tone.glideTime);
        if (tone.vibratoDepth > 0 && t > tone.vibratoDelay) {
            double fade = std::min(1.0, (t - tone.vibratoDelay) / 0.25);
            midi += tone.vibratoDepth * fade * std::sin(2 * kPi * tone.vibratoRate * (t - tone.vibratoDelay));
        }
        double hz = midiToHz(midi);
        double v = lookup(wave, phase);
        // Phase is accumulated rather than computed as hz * t, so the wave stays continuous while
        // the pitch moves.
        phase += hz / kRate;
        if (tone.detuneCents != 0) {
            v = 0.5 * (v + lookup(wave, phase2));
            phase2 += hz * std::pow(2.0, tone.detuneCents / 1200) / kRate;
        }
        low += (v - low) * lowK;
        samples_[first + i] += float(low * envelope(tone, t, hold) * tone.gain * velocity);
    }
}

void Buffer::addVowel(double start, double hold, double midi, char vowel, double gain, double glide) {
    // First two formant frequencies (Hz) of the vowels a singer would use.
    struct Formants {
        char vowel;
        double f1, f2;
    };
    static const Formants kFormants[] = {
        {'a', 750, 1200}, {'e', 450, 1900}, {'i', 300, 2300}, {'o', 480, 850}, {'u', 320, 750}};
    // An unknown vowel letter keeps the formants of 'a'.
    Formants f = kFormants[0];
    for (const auto& k : kFormants) {
        if (k.vowel == vowel) f = k;
    }
    // The 0.06 must match shape.release below: a smaller value would cut the tail off with a
    // click.
    size_t first = frameOf(start), count = frameOf(hold + 0.06);
    grow(first + count);
    double base = midiToHz(midi);
    int harmonics = std::clamp(int(kRate * 0.45 / base), 1, 40);
    std::vector<double> weight(size_t(harmonics) + 1);
    for (int h = 1; h <= harmonics; ++h) {
        double hz = h * base;
        auto peak = [&](double centre, double width) { return std::exp(-std::pow((hz - centre) / width, 2)); };
        // Weights are fixed at the starting pitch, so glide and vibrato don't change the timbre.
        // For 'a' at 220 Hz, the third harmonic (660 Hz) gets about 0.62 from the first formant.
        weight[size_t(h)] = (0.15 / h + peak(f.f1, 130) + 0.6 * peak(f.f2, 220));
    }
    Tone shape;
    shape.attack = 0.02;
    shape.decay = 0.15;
    shape.sustain = 0.85;
    shape.release = 0.06;
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        // Here the glide moves away from `midi`, arriving at the end of the hold; Tone::glide
        // instead slides into the note.
        double m = midi + glide * std::min(1.0, t / std::max(hold, 1e-6));
        if (t > 0.12) m += 0.2 * std::sin(2 * kPi * 5.5 * (t - 0.12));
        phase += midiToHz(m) / kRate;
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) v += weight[size_t(h)] * std::sin(2 * kPi * h * phase);
        samples_[first + i] += float(0.35 * v * envelope(shape, t, hold) * gain);
    }
}

void Buffer::addKick(double start, double velocity) {
    size_t first = frameOf(start), count = frameOf(0.35);
    grow(first + count);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        // The pitch drops from 155 Hz towards 45 Hz, giving the thump; the exp(-t * 300) term adds
        // a click a few milliseconds long.
        double hz = 45 + 110 * std::exp(-t * 28);
        phase += hz / kRate;
        double v = std::sin(2 * kPi * phase) * std::exp(-t * 9) + 0.3 * std::exp(-t * 300);
        samples_[first + i] += float(0.7 * velocity * v);
    }
}

void Buffer::addSnare(double start, double velocity, Rng& rng) {
    size_t first = frameOf(start), count = frameOf(0.25);
    grow(first + count);
    double low = 0, phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        // One draw per frame, 5513 for a snare, so changing a drum's length shifts every later
        // draw from the same Rng.
        double n = rng.range(-1, 1);
        low += (n - low) * 0.35;
        phase += (185 + 40 * std::exp(-t * 40)) / kRate;
        double v = (n - 0.5 * low) * std::exp(-t * 16) * 0.45 + std::sin(2 * kPi * phase) * std::exp(-t * 25) * 0.4;
        samples_[first + i] += float(velocity * v);
    }
}

void Buffer::addHat(double start, double velocity, bool open, Rng& rng) {
    size_t first = frameOf(start), count = frameOf(open ? 0.3 : 0.06);
    grow(first + count);
    double low = 0, decay = open ? 10 : 70;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        double n = rng.range(-1, 1);
        low += (n - low) * 0.5;
        // Subtracting the low-passed noise leaves the high part, the hiss of the hat.
        samples_[first + i] += float(velocity * 0.18 * (n - low) * std::exp(-t * decay));
    }
}

void Buffer::addClap(double start, double velocity, Rng& rng) {
    size_t first = frameOf(start), count = frameOf(0.22);
    grow(first + count);
    double low = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        // Three quick bursts and a tail, like several hands.
        double bursts = 0;
        for (double at : {0.0, 0.012, 0.024}) {
            if (t >= at) bursts = std::max(bursts, std::exp(-(t - at) * 180));
        }
        double n = rng.range(-1, 1);
        low += (n - low) * 0.4;
        samples_[first + i] += float(velocity * 0.4 * (n - low) * std::max(bursts, 0.5 * std::exp(-t * 20)));
    }
}

void Buffer::addNoise(double start, double length, double fromHz, double toHz, double attack, double gain, Rng& rng) {
    size_t first = frameOf(start), count = frameOf(length);
    grow(first + count);
    double low = 0, low2 = 0;
    for (size_t i = 0; i < count; ++i) {
        // A zero length gives no frames, so the division by `length` isn't reached.
        double t = double(i) / kRate, x = t / length;
        double hz = fromHz + (toHz - fromHz) * x;
        double k = 1 - std::exp(-2 * kPi * hz / kRate);
        low += (rng.range(-1, 1) - low) * k;
        // A second pole with the same coefficient makes the roll-off steeper than a single one.
        low2 += (low - low2) * k;
        double env = std::min(1.0, t / std::max(attack, 1e-4)) * (1 - x);
        samples_[first + i] += float(gain * low2 * env * 2);
    }
}

void Buffer::echo(double delaySeconds, double feedback, double mix) {
    // At least one frame of delay, as wet[i] must read an entry that is already finished.
    size_t delay = std::max<size_t>(1, frameOf(delaySeconds));
    std::vector<float> wet(samples_.size(), 0.0f);
    for (size_t i = delay; i < samples_.size(); ++i) {
        wet[i] = float((samples_[i - delay] + wet[i - delay]) * feedback);
    }
    // Dividing by `feedback`, which must not be zero, makes the first repeat exactly `mix` loud:
    // feedback 0.5 and mix 0.3 give 0.3, 0.15, 0.075. The buffer doesn't grow, so repeats past its
    // end are lost.
    for (size_t i = 0; i < samples_.size(); ++i) samples_[i] += float(wet[i] * mix / feedback);
}

void Buffer::fadeOut(double seconds) {
    size_t n = std::min(samples_.size(), frameOf(seconds));
    // Over four frames the gains are 1, 0.75, 0.5 and 0.25, so the last frame is quiet but not
    // zero.
    for (size_t i = 0; i < n; ++i) samples_[samples_.size() - n + i] *= float(1 - double(i) / n);
}

void Buffer::mix(const Buffer& other, double gain) {
    grow(other.samples_.size());
    for (size_t i = 0; i < other.samples_.size(); ++i) samples_[i] += float(other.samples_[i] * gain);
}

double Buffer::peak() const {
    double p = 0;
    for (float v : samples_) p = std::max(p, double(std::fabs(v)));
    return p;
}

media::PcmData Buffer::toPcm(size_t frames) const {
    media::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = kRate;
    pcm.samples.resize(frames, 0);
    size_t n = std::min(frames, samples_.size());
    for (size_t i = 0; i < n; ++i) {
        // tanh stays within 1, so the scaled value stays within about 30146 and fits int16_t
        // however loud the mix is. A sample of 1 becomes about 24132.
        double v = std::tanh(double(samples_[i]) * 1.1) * 0.92;
        pcm.samples[i] = int16_t(std::lround(v * 32767));
    }
    return pcm;
}

media::Bytes encode(const Buffer& buffer, size_t frames) {
    return media::encodeVorbis(buffer.toPcm(frames), 0.0f);
}

}  // namespace songs
