// The audio output: one OpenAL device and context for the process, the list of playing channels,
// and the per-frame step that refills streams and delivers "soundComplete" on the main thread.
//
// Streaming: each streamed channel keeps kStreamBuffers buffers of kStreamBufferMs queued
// (600 ms), refilled by a worker thread every 20 ms while a real device is open, and also by
// update(); so neither a 10 fps frame rate nor a slow frame starves the music. With a loopback
// device only update() refills, so tests mix deterministically with renderFrames().
//
// Without a device (none could be opened, or open() never called), sounds still decode and
// channels still play: their position follows the clock (setClock; steady time by default)
// times the pitch, and they complete when it reaches the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace media {

enum class AudioBackend { None, Device, Loopback };

class AudioSystem {
public:
    // Largest channel volume (OpenAL AL_MAX_GAIN is raised to it); louder volumes are clamped.
    static constexpr double kMaxGain = 4.0;
    static constexpr int kStreamBufferMs = 100;
    static constexpr int kStreamBuffers = 6;

    // Opens the named output device (the default one for ""); true when a device opened.
    // Stays without a device otherwise. Reopening closes the previous device first.
    static bool open(const std::string& deviceName = "");
    // A loopback device at `sampleRate`, stereo 16-bit, mixed only by renderFrames().
    static bool openLoopback(int sampleRate = 44100);
    // Stops every channel (no events), frees every OpenAL object and the device.
    static void close();
    static AudioBackend backend();

    // Main thread, once per frame: refills streams, restarts loops, and dispatches
    // "soundComplete" for each channel that played to its end since the last call.
    static void update();

    // Loopback only: mixes `frames` stereo frames into out (2 * frames samples); 0 otherwise.
    static size_t renderFrames(int16_t* out, size_t frames);

    // The millisecond clock of channels without a device; an empty function restores steady time.
    static void setClock(std::function<double()> msClock);
    static double nowMs();

    // Channels playing now (kept alive by the system until they end or stop).
    static size_t activeChannels();
};

}  // namespace media
