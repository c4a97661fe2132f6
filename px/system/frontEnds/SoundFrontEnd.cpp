// SoundFrontEnd: loading and recycling sounds, the music, master volume and mute, the volume keys,
// focus handling, clean-up at state switches and the saved volume; the script bindings at the end.
#include "px/system/frontEnds/SoundFrontEnd.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/media/AudioSystem.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/system/ui/PxSoundTray.h"
#include "px/ui/PxUIInputText.h"
#include "px/util/PxAdmission.h"
#include "px/util/PxSave.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"

namespace px {

std::function<PxSave*()> SoundFrontEnd::defaultSave;
std::function<bool(int32_t)> SoundFrontEnd::keyJustReleased;

namespace {

std::string missingSoundMessage(const std::string& id) {
    return "Could not find a Sound asset with an ID of '" + id + "'.";
}

// Without a keyboard front end, releases are seen on the application's key state: a key of the
// lists that was down at the previous step and is up now.
struct KeyPoll {
    // Indexed by key code and all false at the start, so a key must first be seen down by
    // refresh() before its release can count.
    std::array<bool, app::kKeyCodeLimit> wasDown{};
    // Has to run after released() has been asked in the same step: it overwrites the previous
    // state with the current one, and a key that was just let go would then look as if it had been
    // up all along.
    void refresh(const std::optional<std::vector<int32_t>>& keys, const app::KeyState& now) {
        if (!keys) return;
        for (int32_t k : *keys) {
            if (k > 0 && k < app::kKeyCodeLimit) wasDown[size_t(k)] = now.isDown(k);
        }
    }
    // The range test guards the array index as well as the meaning: 0, negative codes and codes
    // from kKeyCodeLimit up never count as released.
    bool released(int32_t k, const app::KeyState& now) const {
        return k > 0 && k < app::kKeyCodeLimit && wasDown[size_t(k)] && !now.isDown(k);
    }
};
// One poll state for the whole program, not one per front end. It is filled at the end of update()
// and read by anyJustReleased() in the next step.
KeyPoll keyPoll;

}  // namespace

// Null both when nothing is installed and when the installed front end is of another type, so
// callers have to test the result.
SoundFrontEnd* SoundFrontEnd::get() {
    return dynamic_cast<SoundFrontEnd*>(PxG::sound.get());
}

// The groups and the list exist before the body runs. No volumeHandler can be set yet, so a saved
// volume read here only lands in `volume`; a handler attached later hears nothing until the next
// set_volume or toggleMuted.
SoundFrontEnd::SoundFrontEnd()
    : defaultMusicGroup(rt::make<PxSoundGroup>()),
      defaultSoundGroup(rt::make<PxSoundGroup>()),
      list(rt::make<PxTypedGroup<PxSound>>()) {
    openAudioDevice();
    loadSavedPrefs();
}

PxSave* SoundFrontEnd::saveSlot() {
    // A set defaultSave decides alone: when it returns null, PxG::save is not tried as a second
    // choice.
    if (defaultSave) return defaultSave();
    return PxG::save.get();
}

void SoundFrontEnd::openAudioDevice() {
    app::Application* application = app::Application::current();
    if (!application || !application->wantsAudio()) return;
    // An output that is already open is kept, so building another front end does not open a second
    // one.
    if (media::AudioSystem::backend() != media::AudioBackend::None) return;
    if (!media::AudioSystem::open()) {
        RT_TRACE("No audio device could be opened: sounds stay silent and keep time by the clock.");
    }
}

SoundFrontEnd::~SoundFrontEnd() = default;

PxSoundTray* SoundFrontEnd::get_soundTray() const {
    return PxG::game ? dynamic_cast<PxSoundTray*>(PxG::game->soundTray.get()) : nullptr;
}

// -- loading and playing

namespace {

// A sound taken from the list for a new play, as the admission hook allows; a refused one is left
// free for the next recycle.
void admit(PxSound& sound) {
    // Runs before any sound data is loaded. Only rt::Exception is caught; it is thrown on
    // unchanged after the clean-up, so load() and play() end here and their caller sees the
    // refusal.
    try {
        PxAdmission::admit(PxAdmission::Kind::Sound, sound);
    } catch (const rt::Exception&) {
        sound.destroy();
        throw;
    }
}

}  // namespace

// The asset wins when both an asset and a URL are given. The two paths differ in when playback may
// begin: an embedded sound is started by loadHelper() right after loading, while a URL sound is
// started from its load callback.
PxSound* SoundFrontEnd::load(const rt::Value& asset, double volume_, bool looped, PxSoundGroup* group, bool autoDestroy,
                             bool autoPlay, const std::string& url, std::function<void()> onComplete,
                             std::function<void()> onLoad) {
    if (asset.isNull() && url.empty()) {
        PxG::warn("PxG.sound.load() requires either\nan embedded sound or a URL to work.");
        return nullptr;
    }
    // The local reference holds the object while the admission hook and the callbacks run. The
    // caller receives a plain pointer and has to take its own reference to keep the sound.
    rt::Ref<PxSound> sound(list->recycle<PxSound>());
    admit(*sound);
    if (!asset.isNull()) {
        sound->loadEmbedded(asset, looped, autoDestroy, std::move(onComplete));
        loadHelper(sound.get(), volume_, group, autoPlay);
        // Called before load() returns, after volume, group and autoPlay have been applied, and
        // only when there is sound data.
        if (onLoad && sound->_sound) onLoad();
    } else {
        std::function<void()> loaded = std::move(onLoad);
        if (autoPlay) {
            // The callback can outlive the sound. Through the weak reference play() is then
            // skipped while the caller's onLoad still runs; a strong reference would keep the
            // sound alive for as long as the callback is stored.
            rt::WeakRef<PxSound> weak(sound.get());
            loaded = [weak, then = std::move(loaded)] {
                if (PxSound* s = weak.get()) s->play();
                if (then) then();
            };
        }
        sound->loadStream(url, looped, autoDestroy, std::move(onComplete), std::move(loaded));
        // Passes false whatever autoPlay says, because the callback built above does the playing;
        // true would call play() without waiting for the data.
        loadHelper(sound.get(), volume_, group, false);
    }
    return sound.get();
}

// Volume goes in before play(), so playback begins at the requested level. A null group means the
// default sound group; music does not come through here, which is how it gets its own default.
PxSound* SoundFrontEnd::loadHelper(PxSound* sound, double volume_, PxSoundGroup* group, bool autoPlay) {
    sound->set_volume(volume_);
    if (autoPlay) sound->play();
    sound->set_group(group ? group : defaultSoundGroup.get());
    return sound;
}

// A string is looked up as an asset id through cache(); any other value goes to loadEmbedded() as
// it is. With an unknown id, cache() reports the error, `source` becomes null, no sound data is
// loaded and the object is destroyed at the end. The pointer returned is still not null, so it
// does not tell whether anything plays.
PxSound* SoundFrontEnd::play(const rt::Value& asset, double volume_, bool looped, PxSoundGroup* group, bool autoDestroy,
                             std::function<void()> onComplete) {
    rt::Value source = asset;
    if (asset.isString()) {
        rt::Ref<media::Sound> s = cache(asset.asString());
        source = s ? rt::Value(rt::Ref<rt::Object>(s.get())) : rt::Value();
    }
    rt::Ref<PxSound> sound(list->recycle<PxSound>());
    admit(*sound);
    sound->loadEmbedded(source, looped, autoDestroy, std::move(onComplete));
    loadHelper(sound.get(), volume_, group, true);
    // Nothing to play: the recycled object would otherwise stay revived without sound data (and
    // without a transform, had it been destroyed) and never be handed out again.
    if (!sound->_sound) sound->destroy();
    return sound.get();
}

// The music object is made on the first call, outside `list`, so it is never recycled for another
// sound and does not pass the admission hook. Later calls stop it if it is active and load the new
// asset into the same object, so references to `music` stay good across tracks.
void SoundFrontEnd::playMusic(const rt::Value& asset, double volume_, bool looped, PxSoundGroup* group) {
    if (!music) {
        music = rt::make<PxSound>();
    } else if (music->active) {
        music->stop();
    }
    rt::Ref<PxSound> m = music;
    m->loadEmbedded(asset, looped, false);
    m->set_volume(volume_);
    // Set on each call, so a destroy() without force, as at a state switch, leaves the music
    // alone.
    m->persist = true;
    m->set_group(group ? group : defaultMusicGroup.get());
    m->play();
}

PxSound* SoundFrontEnd::stream(const std::string& url, double volume_, bool looped, PxSoundGroup* group,
                               bool autoDestroy, std::function<void()> onComplete, std::function<void()> onLoad) {
    // The null asset sends load() down its URL path, and autoPlay is fixed to true. An empty URL
    // therefore gives the warning and a null result.
    return load(rt::Value(), volume_, looped, group, autoDestroy, true, url, std::move(onComplete), std::move(onLoad));
}

rt::Ref<media::Sound> SoundFrontEnd::cache(const std::string& id) {
    using assets::AssetType;
    rt::Ref<media::Sound> s;
    // An id may be registered under either type, and both are fetched the same way. An
    // unregistered id and a fetch that yields nothing end in the same error and a null result.
    if (assets::Assets::exists(id, AssetType::SOUND) || assets::Assets::exists(id, AssetType::MUSIC)) {
        s = assets::Assets::getSound(id, true);
    }
    if (!s) PxG::error(missingSoundMessage(id));
    return s;
}

void SoundFrontEnd::cacheAll() {
    // Lists ids of type SOUND only; music is fetched on demand. The references returned are
    // dropped at once, so what stays loaded is up to Assets. A sound that fails is reported and
    // the loop goes on.
    for (const std::string& id : assets::Assets::list(assets::AssetType::SOUND)) cache(id);
}

// -- pausing, clean-up

void SoundFrontEnd::pause() {
    // The copied reference keeps the music alive during the call even if `music` is reassigned
    // meanwhile; the other methods that forward to the music do the same.
    if (rt::Ref<PxSound> m = music; m && m->exists && m->active) m->pause();
    list->forEachTyped([](PxSound* s) {
        if (s->exists && s->active) s->pause();
    });
}

void SoundFrontEnd::resume() {
    // Wider than pause(): inactive sounds get the call too, as long as they exist, and
    // PxSound::resume decides whether there is anything to take up again.
    if (rt::Ref<PxSound> m = music; m && m->exists) m->resume();
    list->forEachTyped([](PxSound* s) {
        if (s->exists) s->resume();
    });
}

void SoundFrontEnd::destroy(bool force) {
    if (music && (force || !music->persist)) {
        // `music` is emptied before the sound is destroyed, so code run by the destruction already
        // finds no music, and the next playMusic() makes a new object.
        rt::Ref<PxSound> m = std::move(music);
        destroySound(m.get());
    }
    list->forEachTyped([this, force](PxSound* s) {
        if (force || !s->persist) destroySound(s);
    });
}

void SoundFrontEnd::destroySound(PxSound* sound) {
    if (!sound) return;
    // Leaving a group can drop the last reference to the sound; this one keeps it valid until
    // destroy() has returned.
    rt::Ref<PxSound> keep(sound);
    // The caller does not say which default group the sound is in, so both are told to remove it.
    // It is not taken out of `list`, where it waits to be recycled.
    defaultMusicGroup->remove(sound);
    defaultSoundGroup->remove(sound);
    sound->destroy();
}

// -- volume

void SoundFrontEnd::changeVolume(double amount) {
    // Must come before set_volume(), which reports 0 to the handler while muted. Muted at 0.5, a
    // step of 0.1 thus unmutes and reports 0.6.
    muted = false;
    set_volume(volume + amount);
    showSoundTray(amount > 0);
}

// `volume` itself is not touched, so unmuting brings back the old level: at 0.7 the handler hears
// 0, then 0.7 on the next toggle.
void SoundFrontEnd::toggleMuted() {
    muted = !muted;
    if (volumeHandler) volumeHandler(muted ? 0 : volume);
    showSoundTray(true);
}

double SoundFrontEnd::set_volume(double v) {
    // std::clamp compares, and comparisons with NaN are false, so NaN would pass through it and
    // stay in `volume`.
    if (std::isnan(v)) v = 0;
    v = std::clamp(v, 0.0, 1.0);
    // The handler runs before the field is written: it has to use its argument, since reading
    // `volume` inside it gives the old value. It is called even when the level does not change.
    if (volumeHandler) volumeHandler(muted ? 0 : v);
    return volume = v;
}

void SoundFrontEnd::showSoundTray(bool up) {
    PxSoundTray* tray = get_soundTray();
    if (tray && soundTrayEnabled) tray->show(up);
}

// -- per step

bool SoundFrontEnd::anyJustReleased(const std::optional<std::vector<int32_t>>& keys) {
    if (!keys) return false;
    // Three sources in order of priority, and the first one present answers alone. The last one
    // compares with the state stored by the previous update(), so it depends on update() running
    // every step.
    if (keyJustReleased) {
        return std::any_of(keys->begin(), keys->end(), [](int32_t k) { return keyJustReleased(k); });
    }
    if (PxKeyboard* keyboard = PxG::keys.get()) {
        return std::any_of(keys->begin(), keys->end(),
                           [keyboard](int32_t k) { return keyboard->checkStatus(k, InputState::JUST_RELEASED); });
    }
    app::Application* application = app::Application::current();
    if (!application) return false;
    const app::KeyState& now = application->keys();
    return std::any_of(keys->begin(), keys->end(), [&](int32_t k) { return keyPoll.released(k, now); });
}

void SoundFrontEnd::update(double elapsed) {
    // Completions are delivered here, on the main thread, before the sounds read their channels.
    media::AudioSystem::update();
    // The reference in `m` keeps the music alive through its own update, even if that update leads
    // to another playMusic() or a destroy().
    if (rt::Ref<PxSound> m = music; m && m->active) m->update(elapsed);
    if (list && list->active) list->update(elapsed);

    // While a kit text field has the focus the keys type into it, on any screen: "-" and "0" are
    // text there, not the volume.
    if (PxUIInputText::typing()) {
        // Nothing to do; the key poll below still follows the keys.
    } else if (anyJustReleased(muteKeys)) {
        // The chain fixes the priority: mute, then up, then down. Releases of the lower ones in
        // the same step are dropped, not kept for the next.
        toggleMuted();
    } else if (anyJustReleased(volumeUpKeys)) {
        // Steps add up in binary floating point: from 1 three steps down give about
        // 0.7000000000000001, so compare `volume` with a tolerance. Past either end the clamp in
        // set_volume() holds it at 0 or 1.
        changeVolume(0.1);
    } else if (anyJustReleased(volumeDownKeys)) {
        changeVolume(-0.1);
    }
    // Comes after the questions above for the reason given at KeyPoll::refresh. It also runs while
    // a text field is typing; otherwise a key pressed before and released during typing would
    // still count as down and fire once the focus is gone.
    if (!keyJustReleased) {
        if (app::Application* application = app::Application::current()) {
            for (auto* keys : {&muteKeys, &volumeUpKeys, &volumeDownKeys}) keyPoll.refresh(*keys, application->keys());
        }
    }
}

void SoundFrontEnd::onFocusLost() {
    if (rt::Ref<PxSound> m = music) m->onFocusLost();
    list->forEachTyped([](PxSound* s) { s->onFocusLost(); });
}

void SoundFrontEnd::onFocus() {
    if (rt::Ref<PxSound> m = music) m->onFocus();
    list->forEachTyped([](PxSound* s) { s->onFocus(); });
}

void SoundFrontEnd::loadSavedPrefs() {
    PxSave* save = saveSlot();
    if (!save || !save->get_isBound()) return;
    // A save written by hand may hold anything: only a number and a boolean are taken.
    rt::Value v = rt::getField(save->data, "volume", rt::NullMode::Lenient);
    // Goes through set_volume() to get the range check: a saved 7 becomes 1. A field that is
    // missing or of another type leaves the current value.
    if (v.isNumber()) set_volume(v.asFloat());
    rt::Value m = rt::getField(save->data, "mute", rt::NullMode::Lenient);
    if (m.isBool()) muted = m.asBool();
}

// -- bindings

namespace {

using Args = rt::Args;
// Arguments left out at the end of a script call read as null instead of running past the list.
rt::Value at(Args a, size_t i) {
    return i < a.size() ? a[i] : rt::Value();
}
// An explicit null counts as left out, so a script can skip an argument and still give a later
// one; flag() and text() follow the same rule.
double num(Args a, size_t i, double fallback) {
    return i < a.size() && !a[i].isNull() ? a[i].asFloat() : fallback;
}
bool flag(Args a, size_t i, bool fallback) {
    return i < a.size() && !a[i].isNull() ? a[i].asBool() : fallback;
}
std::function<void()> callback(Args a, size_t i) {
    return rt::fromValue<std::function<void()>>(at(a, i));
}
std::string text(Args a, size_t i) {
    return i < a.size() && !a[i].isNull() ? a[i].toString() : "";
}
rt::Value soundValue(PxSound* s) {
    return s ? rt::Value(rt::Ref<PxSound>(s)) : rt::Value();
}
// Builds a new array on each read, so pushing into the result does not change the keys; a script
// has to assign the whole list back. An unset list reads as null.
rt::Value keyList(const std::optional<std::vector<int32_t>>& keys) {
    if (!keys) return {};
    auto arr = rt::make<rt::Array>();
    for (int32_t k : *keys) arr->push(rt::Value(k));
    return rt::Value(arr);
}
// Anything but an array, null included, unsets the list and so turns its keys off. Inside an array
// entries that are not numbers are dropped: [48, "a", 96] gives {48, 96}.
std::optional<std::vector<int32_t>> keysFrom(const rt::Value& v) {
    auto* arr = v.as<rt::Array>();
    if (!arr) return std::nullopt;
    std::vector<int32_t> out;
    for (size_t i = 0; i < arr->items.size(); ++i) {
        if (arr->items[i].isNumber()) out.push_back(arr->items[i].asInt());
    }
    return out;
}

}  // namespace

RT_REGISTER_CLASS(SoundFrontEnd, "px.system.frontEnds.SoundFrontEnd", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<SoundFrontEnd>()); });
    b.field("music", &SoundFrontEnd::music);
    b.field("muted", &SoundFrontEnd::muted);
    b.field("volumeHandler", &SoundFrontEnd::volumeHandler);
    b.rawField(
        "volumeUpKeys", [](SoundFrontEnd& f) { return keyList(f.volumeUpKeys); },
        [](SoundFrontEnd& f, const rt::Value& v) { f.volumeUpKeys = keysFrom(v); });
    b.rawField(
        "volumeDownKeys", [](SoundFrontEnd& f) { return keyList(f.volumeDownKeys); },
        [](SoundFrontEnd& f, const rt::Value& v) { f.volumeDownKeys = keysFrom(v); });
    b.rawField(
        "muteKeys", [](SoundFrontEnd& f) { return keyList(f.muteKeys); },
        [](SoundFrontEnd& f, const rt::Value& v) { f.muteKeys = keysFrom(v); });
    b.field("soundTrayEnabled", &SoundFrontEnd::soundTrayEnabled);
    b.field("defaultMusicGroup", &SoundFrontEnd::defaultMusicGroup);
    b.field("defaultSoundGroup", &SoundFrontEnd::defaultSoundGroup);
    // Has a getter only, so scripts can use the list but not replace it.
    b.rawField("list", [](SoundFrontEnd& f) { return rt::Value(rt::Ref<PxGroup>(f.list.get())); });
    // Script writes go through set_volume(), so they are clamped and reach the handler; `muted`
    // above is a plain field, and writing it tells the handler nothing.
    b.property("volume", &SoundFrontEnd::volume, &SoundFrontEnd::get_volume, &SoundFrontEnd::set_volume);
    b.rawField("soundTray", [](SoundFrontEnd& f) { return rt::Value(rt::Ref<rt::Object>(f.get_soundTray())); });
    // The fallbacks here and in the methods below repeat the default arguments of the C++
    // declarations; change both together, or scripts and C++ callers will get different behaviour.
    b.rawMethod("load", [](SoundFrontEnd& f, Args a) {
        return soundValue(f.load(at(a, 0), num(a, 1, 1), flag(a, 2, false), at(a, 3).as<PxSoundGroup>(),
                                 flag(a, 4, false), flag(a, 5, false), text(a, 6), callback(a, 7), callback(a, 8)));
    });
    b.rawMethod("play", [](SoundFrontEnd& f, Args a) {
        return soundValue(f.play(at(a, 0), num(a, 1, 1), flag(a, 2, false), at(a, 3).as<PxSoundGroup>(),
                                 flag(a, 4, true), callback(a, 5)));
    });
    b.rawMethod("playMusic", [](SoundFrontEnd& f, Args a) {
        f.playMusic(at(a, 0), num(a, 1, 1), flag(a, 2, true), at(a, 3).as<PxSoundGroup>());
        return rt::Value();
    });
    b.rawMethod("stream", [](SoundFrontEnd& f, Args a) {
        return soundValue(f.stream(text(a, 0), num(a, 1, 1), flag(a, 2, false), at(a, 3).as<PxSoundGroup>(),
                                   flag(a, 4, true), callback(a, 5), callback(a, 6)));
    });
    b.rawMethod("cache", [](SoundFrontEnd& f, Args a) {
        rt::Ref<media::Sound> s = f.cache(text(a, 0));
        return s ? rt::Value(rt::Ref<rt::Object>(s.get())) : rt::Value();
    });
    b.method("cacheAll", &SoundFrontEnd::cacheAll);
    b.method("pause", &SoundFrontEnd::pause);
    b.method("resume", &SoundFrontEnd::resume);
    b.rawMethod("destroy", [](SoundFrontEnd& f, Args a) {
        f.destroy(flag(a, 0, false));
        return rt::Value();
    });
    b.rawMethod("destroySound", [](SoundFrontEnd& f, Args a) {
        f.destroySound(at(a, 0).as<PxSound>());
        return rt::Value();
    });
    b.method("changeVolume", &SoundFrontEnd::changeVolume);
    b.method("toggleMuted", &SoundFrontEnd::toggleMuted);
    b.method("set_volume", &SoundFrontEnd::set_volume);
    b.rawMethod("showSoundTray", [](SoundFrontEnd& f, Args a) {
        f.showSoundTray(flag(a, 0, false));
        return rt::Value();
    });
    b.method("update", &SoundFrontEnd::update);
    b.method("onFocusLost", &SoundFrontEnd::onFocusLost);
    b.method("onFocus", &SoundFrontEnd::onFocus);
    b.method("loadSavedPrefs", &SoundFrontEnd::loadSavedPrefs);
    b.method("get_soundTray", &SoundFrontEnd::get_soundTray);
}

}  // namespace px
