// PxSound: one playable sound. It owns the loaded media::Sound, the channel of the current playback
// and the transform handed to it, and adds a play position in whole milliseconds that survives
// pauses, looping from `loopTime`, an optional end time, its own volume (times the master volume,
// mute and its group's volume), pitch, pan, fades, proximity and a completion callback.
//
// Ownership: whatever updates the sound holds it (the sound front end's list, or its music); the
// sound holds its group; a group holds its sounds weakly. The channel's completion listener and
// the fade's callback hold the sound weakly, so neither keeps a dropped sound alive.
//
// Sections: fields; loading; playback; engine-facing operations; internals.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/app/EventDispatcher.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"
#include "px/PxBasic.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"

namespace px {

class PxObject;
class PxSoundGroup;
class PxTween;

class PxSound : public PxBasic {
    RT_CLASS(PxSound)
public:
    PxSound();
    ~PxSound() override;

    // ---- fields
    double x = 0;
    double y = 0;
    // Survives the front end's clean-up at a state switch.
    bool persist = false;
    // Song name and artist of a streamed sound's tags (Ogg streams carry none the platform reads).
    rt::Value name;
    rt::Value artist;
    double amplitude = 0;
    double amplitudeLeft = 0;
    double amplitudeRight = 0;
    bool autoDestroy = false;
    // Called each time the sound reaches its end or its end time.
    std::function<void()> onComplete;
    bool looped = false;
    double loopTime = 0;
    // Milliseconds; once the position reaches it the sound counts as ended. None: only the
    // channel's own end ends the sound.
    std::optional<double> endTime = 0;
    rt::Ref<PxTween> fadeTween;

    rt::Ref<media::Sound> _sound;
    rt::Ref<media::SoundChannel> _channel;
    rt::Ref<media::SoundTransform> _transform;
    bool _paused = false;
    double _volume = 1;
    double _time = 0;
    double _length = 0;
    double _pitch = 1;
    double _volumeAdjust = 1;
    rt::WeakRef<PxObject> _target;
    double _radius = 0;
    bool _proximityPan = false;
    bool _alreadyPaused = false;

    // ---- properties
    double get_volume() const { return _volume; }
    double set_volume(double v);
    double get_pitch() const { return _pitch; }
    double set_pitch(double v);
    double get_pan() const;
    double set_pan(double v);
    // Whole milliseconds: while playing, the channel position read at the last update (never
    // going back while the same playback runs); paused, the position at the pause; stopped, 0.
    double get_time() const { return _time; }
    // Playing: restarts the playback there. Otherwise only stored (resume continues from it).
    double set_time(double v);
    double get_length() const { return _length; }
    bool get_playing() const { return bool(_channel); }
    PxSoundGroup* get_group() const { return group_.get(); }
    PxSoundGroup* set_group(PxSoundGroup* g);

    // ---- loading (each returns the sound)
    // `asset`: a media::Sound, or an asset id of type SOUND or MUSIC. A null value leaves the
    // sound untouched; an id the asset layer lacks logs an error and leaves the sound silent.
    PxSound* loadEmbedded(const rt::Value& asset, bool looped = false, bool autoDestroy = false,
                          std::function<void()> onComplete = {});
    PxSound* loadEmbedded(rt::Ref<media::Sound> sound, bool looped = false, bool autoDestroy = false,
                          std::function<void()> onComplete = {});
    // A streamed sound from a file under the game's asset or mods folders (no network). The load
    // callback runs once the file is open; a missing or broken file leaves the length at 0. What a
    // script streams is charged to it, whatever file it names (assets::Assets::soundFromFile): past
    // the account's bound the refusal (rt::ModMemory::Refused) reaches the script.
    PxSound* loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                        std::function<void()> onComplete = {}, std::function<void()> onLoad = {});
    PxSound* proximity(double x, double y, PxObject* target, double radius, bool pan = true);
    void setPosition(double x = 0, double y = 0);

    // ---- playback (each returns the sound)
    // Does nothing on a sound that does not exist, or (without force) one already playing.
    // `endTime` replaces the end time: none clears it.
    PxSound* play(bool forceRestart = false, double startTime = 0, std::optional<double> endTime = std::nullopt);
    PxSound* resume();
    PxSound* pause();
    PxSound* stop();
    // Fades run on the global tween manager; `onComplete` receives the tween.
    PxSound* fadeIn(double duration = 1, double from = 0, double to = 1, rt::Ref<rt::Function> onComplete = nullptr);
    PxSound* fadeOut(double duration = 1, double to = 0, rt::Ref<rt::Function> onComplete = nullptr);
    // One step of a fade: the volume through its setter. On a sound that no longer exists the
    // fade is cancelled instead.
    void volumeTween(double v);
    double getActualVolume() const { return _volume * _volumeAdjust; }

    // ---- engine-facing operations
    void update(double elapsed) override;
    // Master volume, mute, group, own volume and proximity into the channel's volume and pan.
    void updateTransform();
    void onFocusLost();
    void onFocus();
    void kill() override;
    void destroy() override;
    std::string toString() override;

    // ---- internals
    void reset();
    void cleanup(bool destroySound, bool resetPosition = true);
    PxSound* init(bool looped = false, bool autoDestroy = false, std::function<void()> onComplete = {});
    void startSound(double startTime);
    // The end of the sound: from the channel's completion or from update at the end time.
    void stopped();

private:
    // The transform, made again when a destroyed sound is used before it is reloaded.
    media::SoundTransform& transform();
    void dropChannel();

    rt::Ref<PxSoundGroup> group_;
    app::ListenerId completeListener_ = 0;
};

}  // namespace px
