// SoundFrontEnd: the engine's one sound front end, reached as PxG::sound. It holds the music (one
// PxSound kept apart), the list of all other sounds (recycled), the master volume and mute state
// every sound multiplies in, two default sound groups and the volume and mute keys; it starts
// sounds and music by asset, pauses and resumes everything on focus changes, updates the sounds
// every step, clears non-persistent sounds at a state switch and shows the sound tray on volume
// changes. It owns the music, the list and the default groups.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "px/PxFrontEnds.h"
#include "px/group/PxGroup.h"
#include "px/sound/PxSound.h"
#include "px/sound/PxSoundGroup.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxSave;
class PxSoundTray;

class SoundFrontEnd : public PxSoundFrontEndBase {
    RT_CLASS(SoundFrontEnd)
public:
    // Replaces the slot the volume and mute state live in (tests); unset: the engine's default
    // save slot, PxG::save.
    static std::function<PxSave*()> defaultSave;
    // The slot in use: defaultSave's, else PxG::save; null when there is none.
    static PxSave* saveSlot();
    // Opens the default audio output when the running application wants sound and none is open
    // yet; without a device a trace line says so and sounds keep time by the clock, silent.
    static void openAudioDevice();
    // Replaces the question whether a key was released in the current step (tests); unset: the
    // engine keyboard PxG::keys, else the application's key state compared step to step.
    static std::function<bool(int32_t keyCode)> keyJustReleased;

    // The front end installed in PxG, or null.
    static SoundFrontEnd* get();

    // Opens the audio device (openAudioDevice) and reads the saved volume and mute state.
    SoundFrontEnd();
    ~SoundFrontEnd() override;

    rt::Ref<PxSound> music;
    bool muted = false;
    // Hears the effective master volume (0 when muted) from set_volume and toggleMuted.
    std::function<void(double)> volumeHandler;
    // Key codes of the engine keyboard; an empty optional never matches.
    std::optional<std::vector<int32_t>> volumeUpKeys = std::vector<int32_t>{187, 107};
    std::optional<std::vector<int32_t>> volumeDownKeys = std::vector<int32_t>{189, 109};
    std::optional<std::vector<int32_t>> muteKeys = std::vector<int32_t>{48, 96};
    bool soundTrayEnabled = true;
    rt::Ref<PxSoundGroup> defaultMusicGroup;
    rt::Ref<PxSoundGroup> defaultSoundGroup;
    rt::Ref<PxTypedGroup<PxSound>> list;
    double volume = 1;

    // The game object's tray, or null.
    PxSoundTray* get_soundTray() const;

    // A sound from an asset (a media::Sound or an asset id) or a file URL, recycled from `list`.
    // Null (with a warning) when neither is given.
    PxSound* load(const rt::Value& asset = {}, double volume = 1, bool looped = false, PxSoundGroup* group = nullptr,
                  bool autoDestroy = false, bool autoPlay = false, const std::string& url = "",
                  std::function<void()> onComplete = {}, std::function<void()> onLoad = {});
    // Starts a sound at once. A missing asset logs an error; the returned sound stays silent and
    // is left free for the next recycle.
    PxSound* play(const rt::Value& asset, double volume = 1, bool looped = false, PxSoundGroup* group = nullptr,
                  bool autoDestroy = true, std::function<void()> onComplete = {});
    // Makes the asset the music (the same music object is reused) and starts it.
    void playMusic(const rt::Value& asset, double volume = 1, bool looped = true, PxSoundGroup* group = nullptr);
    PxSound* stream(const std::string& url, double volume = 1, bool looped = false, PxSoundGroup* group = nullptr,
                    bool autoDestroy = true, std::function<void()> onComplete = {}, std::function<void()> onLoad = {});
    // The sound of an asset id of type SOUND or MUSIC; null with an error when missing.
    rt::Ref<media::Sound> cache(const std::string& id);
    void cacheAll();
    void pause();
    void resume();
    // Destroys the music and every sound of `list` that is not persistent, or all with force.
    void destroy(bool force = false) override;
    void destroySound(PxSound* sound);
    void changeVolume(double amount);
    void toggleMuted();
    double get_volume() const { return volume; }
    double set_volume(double v);
    void showSoundTray(bool up = false);
    // Music, then the list, then the volume keys (one action per step; none while a kit text
    // field has the focus, where the keys type).
    void update(double elapsed) override;
    void onFocusLost() override;
    void onFocus() override;
    void loadSavedPrefs();

private:
    PxSound* loadHelper(PxSound* sound, double volume, PxSoundGroup* group, bool autoPlay = false);
    static bool anyJustReleased(const std::optional<std::vector<int32_t>>& keys);
};

}  // namespace px
