// Menu sounds through the engine's sound front end.
#include "source/menus/MenuAudio.h"

#include "px/PxG.h"
#include "source/data/Paths.h"

namespace game {

// Fetches the front end anew for every call by casting the engine's global sound object; without
// one, music gives null and the play calls do nothing, not even look up the asset path.
px::SoundFrontEnd* MenuAudio::front() {
    return dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get());
}

px::PxSound* MenuAudio::music() {
    px::SoundFrontEnd* sound = front();
    return sound ? sound->music.get() : nullptr;
}

void MenuAudio::play(const std::string& key, double volume) {
    if (px::SoundFrontEnd* sound = front()) sound->play(rt::Value(Paths::sound(key)), volume);
}

void MenuAudio::playMusic(const std::string& key, double volume) {
    if (px::SoundFrontEnd* sound = front()) sound->playMusic(rt::Value(Paths::music(key)), volume);
}

}  // namespace game
