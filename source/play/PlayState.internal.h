// What the play state's translation units (PlayState.cpp and PlayState.*.cpp) share: reading
// the chart and the gameplay settings, the engine's music, one-shot sounds.
#pragma once

#include <string>

#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Containers.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/play/PlayStateAccess.h"

namespace game::playstate {

inline const rt::Record* chartRecord() {
    return PlayStateAccess::SONG.record();
}

inline rt::Value chartField(const char* name) {
    const rt::Record* song = chartRecord();
    return song ? song->get(name) : rt::Value();
}

inline rt::Value recordField(const rt::Value& record, const char* name) {
    const rt::Record* r = record.record();
    return r ? r->get(name) : rt::Value();
}

inline double gameplayNumber(const char* name, double fallback) {
    rt::Value v = ClientPrefs::getGameplaySetting(name, rt::Value(fallback));
    return v.isNumber() ? v.asFloat() : fallback;
}

inline bool gameplayFlag(const char* name) {
    return ClientPrefs::getGameplaySetting(name, rt::Value(false)).asBool();
}

inline px::PxSound* music() {
    px::SoundFrontEnd* front = px::SoundFrontEnd::get();
    px::PxSound* m = front ? front->music.get() : nullptr;
    // A music object without a loaded sound is no music: its time means nothing.
    return m && m->_sound ? m : nullptr;
}

inline void playSound(const std::string& key, double volume) {
    px::SoundFrontEnd* front = px::SoundFrontEnd::get();
    if (!front) return;
    if (auto sound = Paths::sound(key)) front->play(rt::Value(sound), volume);
}

inline bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace game::playstate
