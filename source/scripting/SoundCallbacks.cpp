// SoundCallbacks: music and sounds from scripts.
#include "source/scripting/SoundCallbacks.h"

#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "source/data/Paths.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;

namespace {

// Registers the script callbacks that start, stop, fade, seek and set the volume of music and
// sounds. Tagged sounds are shared through the session's modchartSounds map: playSound fills it,
// while stopSound, soundFadeCancel and the natural end of a sound take entries out. Callbacks that
// act on an existing sound first resolve the tag through the helpers here and do nothing, or
// return 0, when no sound is found.
px::PxSound* music() {
    px::SoundFrontEnd* sound = px::SoundFrontEnd::get();
    return sound ? sound->music.get() : nullptr;
}

// The cast gives null for an unknown tag and for an entry of another type alike, so callers need
// only test the pointer.
px::PxSound* soundByTag(TavrinLua& host, const std::string& tag) {
    return host.session().modchartSounds->get(rt::Value(tag)).as<px::PxSound>();
}

// No tag (absent or empty) means the music; a tag not in use means nothing.
px::PxSound* target(TavrinLua& host, const std::optional<std::string>& tag) {
    if (!tag || tag->empty()) return music();
    return soundByTag(host, *tag);
}

// Stop, pause and resume act only on tags of two characters or more.
px::PxSound* longTagged(TavrinLua& host, const std::optional<std::string>& tag) {
    if (!tag || tag->size() < 2) return nullptr;
    return soundByTag(host, *tag);
}

void playSound(TavrinLua& host, const std::string& name, double volume, const std::optional<std::string>& tag) {
    px::SoundFrontEnd* front = px::SoundFrontEnd::get();
    if (!front) return;
    rt::Value asset(Paths::sound(name));
    // An untagged sound is not stored in the map, so no later callback can reach it.
    if (!tag || tag->empty()) {
        if (host.session().makes.allow(ScriptMakes::Sound, host, "playSound", {})) front->play(asset, volume);
        return;
    }
    // Dots are dropped from the key, so "hit.1" is stored and reported to scripts as "hit1". The
    // other callbacks look a tag up exactly as given.
    std::string key;
    for (char c : *tag)
        if (c != '.') key += c;
    rt::Map& sounds = *host.session().modchartSounds;
    // A tag holds one sound at a time. The earlier one is stopped here because no tag leads to it
    // once its entry is overwritten below.
    if (auto* old = sounds.get(rt::Value(key)).as<px::PxSound>()) old->stop();
    if (!host.session().makes.allow(ScriptMakes::Sound, host, "playSound", key)) return;
    // The sound may finish after the session is gone, so the completion callback holds it weakly
    // and then does nothing.
    rt::WeakRef<ScriptSession> weak(&host.session());
    px::PxSound* sound = front->play(asset, volume, false, nullptr, true, [weak, key] {
        rt::Ref<ScriptSession> s = weak.get();
        if (!s) return;
        // The entry goes before the scripts are told, so a handler that starts a new sound under
        // the same tag does not lose it afterwards.
        s->modchartSounds->remove(rt::Value(key));
        s->callOnLuas("onSoundFinished", rt::newArray({rt::Value(key)}));
    });
    sounds.set(rt::Value(key), rt::Value(sound));
}

}  // namespace

void SoundCallbacks::add(TavrinLua& host) {
    host.addCallback("playMusic", 3, [](TavrinLua&, rt::Args a) {
        if (px::SoundFrontEnd* front = px::SoundFrontEnd::get())
            front->playMusic(rt::Value(Paths::returnSound("music", textOr(a, 0, "null"))),
                             a[1].isNull() ? 1.0 : number(a, 1), flag(a, 2));
        return rt::Value();
    });
    host.addCallback("playSound", 3, [](TavrinLua& self, rt::Args a) {
        playSound(self, textOr(a, 0, "null"), a[1].isNull() ? 1.0 : number(a, 1), text(a, 2));
        return rt::Value();
    });
    host.addCallback("stopSound", 1, [](TavrinLua& self, rt::Args a) {
        if (px::PxSound* sound = longTagged(self, text(a, 0))) {
            // This reference keeps the sound alive while it is stopped and its map entry, possibly
            // the last owner, is removed.
            rt::Ref<px::PxSound> keep(sound);
            sound->stop();
            self.session().modchartSounds->remove(rt::Value(*text(a, 0)));
        }
        return rt::Value();
    });
    host.addCallback("pauseSound", 1, [](TavrinLua& self, rt::Args a) {
        if (px::PxSound* sound = longTagged(self, text(a, 0))) sound->pause();
        return rt::Value();
    });
    host.addCallback("resumeSound", 1, [](TavrinLua& self, rt::Args a) {
        if (px::PxSound* sound = longTagged(self, text(a, 0))) sound->play();
        return rt::Value();
    });
    host.addCallback("soundFadeIn", 4, [](TavrinLua& self, rt::Args a) {
        if (px::PxSound* sound = target(self, text(a, 0)))
            sound->fadeIn(number(a, 1), number(a, 2), a[3].isNull() ? 1.0 : number(a, 3));
        return rt::Value();
    });
    host.addCallback("soundFadeOut", 3, [](TavrinLua& self, rt::Args a) {
        if (px::PxSound* sound = target(self, text(a, 0))) sound->fadeOut(number(a, 1), number(a, 2));
        return rt::Value();
    });
    host.addCallback("soundFadeCancel", 1, [](TavrinLua& self, rt::Args a) {
        std::optional<std::string> tag = text(a, 0);
        px::PxSound* sound = target(self, tag);
        // Without a fade tween the call ends here and the tag stays in the map.
        if (!sound || !sound->fadeTween) return rt::Value();
        sound->fadeTween->cancel();
        sound->fadeTween = nullptr;
        if (tag && !tag->empty()) self.session().modchartSounds->remove(rt::Value(*tag));
        return rt::Value();
    });
    host.addCallback("getSoundVolume", 1, [](TavrinLua& self, rt::Args a) {
        px::PxSound* sound = target(self, text(a, 0));
        return rt::Value(sound ? sound->get_volume() : 0.0);
    });
    host.addCallback("setSoundVolume", 2, [](TavrinLua& self, rt::Args a) {
        if (px::PxSound* sound = target(self, text(a, 0))) sound->set_volume(number(a, 1));
        return rt::Value();
    });
    host.addCallback("getSoundTime", 1, [](TavrinLua& self, rt::Args a) {
        std::optional<std::string> tag = text(a, 0);
        // The time callbacks do not fall back to the music: without a tag this one returns 0 and
        // setSoundTime does nothing.
        px::PxSound* sound = tag && !tag->empty() ? soundByTag(self, *tag) : nullptr;
        return rt::Value(sound ? sound->get_time() : 0.0);
    });
    host.addCallback("setSoundTime", 2, [](TavrinLua& self, rt::Args a) {
        std::optional<std::string> tag = text(a, 0);
        px::PxSound* sound = tag && !tag->empty() ? soundByTag(self, *tag) : nullptr;
        if (!sound) return rt::Value();
        // The state is read before the pause so that only a sound that was playing resumes; a
        // paused one stays paused at the new time.
        bool wasPlaying = sound->get_playing();
        sound->pause();
        sound->set_time(number(a, 1));
        if (wasPlaying) sound->play();
        return rt::Value();
    });
}

}  // namespace game
