// Counting the menu sounds a screen played, for the menu test fixtures: the living sounds of a key
// (sounds/<key>.ogg, through Paths) in a sound front end's list, and stopping them all so that the
// next count starts from none.
#pragma once

#include <cstdint>
#include <string>

#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/data/Paths.h"

namespace game::testing {

inline int32_t livingSounds(px::SoundFrontEnd& front, const std::string& key) {
    auto wanted = Paths::sound(key);
    int32_t count = 0;
    for (auto& v : front.list->members->items) {
        auto* s = dynamic_cast<px::PxSound*>(v.object());
        if (s && s->exists && s->_sound && s->_sound == wanted) ++count;
    }
    return count;
}

inline void stopSounds(px::SoundFrontEnd& front) {
    for (auto& v : front.list->members->items)
        if (auto* s = dynamic_cast<px::PxSound*>(v.object())) s->destroy();
}

}  // namespace game::testing
