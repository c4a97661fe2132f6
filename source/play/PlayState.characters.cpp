// PlayState: the characters a song may switch to, built in advance per role and kept by name.
#include "source/play/PlayState.h"

#include <string>

#include "runtime/Trace.h"

namespace game {

void PlayState::addCharacterToList(const std::string& newCharacter, int32_t type) {
    const rt::Value key(newCharacter);
    rt::Map* roles[] = {boyfriendMap.get(), dadMap.get(), gfMap.get()};
    if (type >= 0 && type < 3 && roles[type] && !roles[type]->exists(key) &&
        roles[type]->size() >= kMaxCharactersPerRole) {
        RT_TRACE("Character " + newCharacter + " not loaded: its role already holds " +
                 std::to_string(kMaxCharactersPerRole) + " characters");
        return;
    }
    rt::Ref<Character> made;
    switch (type) {
        case 0:
            if (boyfriendMap->exists(key)) return;
            made = rt::make<Boyfriend>(0, 0, newCharacter);
            boyfriendMap->set(key, rt::Value(made));
            boyfriendGroup->add(made.get());
            startCharacterPos(made.get());
            break;
        case 1:
            if (dadMap->exists(key)) return;
            made = rt::make<Character>(0, 0, newCharacter);
            dadMap->set(key, rt::Value(made));
            dadGroup->add(made.get());
            startCharacterPos(made.get(), true);
            break;
        case 2:
            if (!gf || gfMap->exists(key)) return;
            made = rt::make<Character>(0, 0, newCharacter);
            made->scrollFactor->set(0.95, 0.95);
            gfMap->set(key, rt::Value(made));
            gfGroup->add(made.get());
            startCharacterPos(made.get());
            break;
        default:
            return;
    }
    // Not 0: the character stays drawn, so the first frame it is shown needs no upload.
    made->set_alpha(0.00001);
    startCharacterLua(made->curCharacter);
}

}  // namespace game
