// One playback of a Sound. Its position is in whole milliseconds of the sound's own time (a pitch
// other than 1 changes how fast it moves, not what it means). It dispatches "soundComplete" once
// when it plays to its end, from AudioSystem::update on the main thread, and never after stop().
// AudioSystem keeps playing channels alive, so nobody needs to hold one for it to finish.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/app/EventDispatcher.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundTransform.h"

namespace media {

class SoundChannel : public app::EventDispatcher {
    RT_CLASS(SoundChannel)
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    ~SoundChannel() override;

    double get_position() const;
    // Peak levels (0..1) of the samples around the play position, scaled by volume and pan.
    double get_leftPeak() const;
    double get_rightPeak() const;
    // A copy of the applied transform; assigning one applies its volume and pan at once.
    rt::Ref<SoundTransform> get_soundTransform() const;
    void set_soundTransform(rt::Ref<SoundTransform> transform);
    // Playback rate (1 = normal) of this channel; owners re-apply theirs to every new channel.
    double get_pitch() const { return pitch_; }
    void set_pitch(double pitch);

    void stop();
    bool isPlaying() const { return state_ == State::Playing; }
    // Whether the audio device is playing this channel's source now (false without a device).
    bool isSourcePlaying() const;
    rt::Ref<Sound> sound() const { return sound_; }
    // Position in frames of the sound (what get_position converts to milliseconds).
    int64_t positionFrames() const;

    // Streaming state, shared with the audio system's worker (platform/media/AudioInternal.h).
    struct Stream;

private:
    friend class Sound;
    friend class AudioSystem;
    enum class State { Playing, Finished, Stopped };

    SoundChannel(rt::Ref<Sound> sound, int64_t startFrame, int loops, double volume, double pan);
    bool start();         // creates the source and starts playing from startFrame_
    void freeSource();    // frees the source and stream, keeping the last position
    bool pollFinished();  // main thread: true once the current pass has played to its end
    void applyTransform();
    void applyPitch();
    int64_t clampFrame(int64_t f) const;
    void peaks(double& left, double& right) const;

    rt::Ref<Sound> sound_;
    State state_ = State::Playing;
    int64_t startFrame_ = 0;
    int loopsLeft_ = 0;
    double volume_ = 1;
    double pan_ = 0;
    double pitch_ = 1;
    uint32_t source_ = 0;
    std::unique_ptr<Stream> stream_;
    int64_t endFrame_ = 0;  // position kept once stopped or finished
    // Without a device: the clock reading and frame at the last (re)start or pitch change.
    double virtualClock_ = 0;
    int64_t virtualFrame_ = 0;
};

}  // namespace media
