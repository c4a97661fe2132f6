// A story-menu character file as a mod ships it (mods/<mod>/images/menucharacters/<name>.json),
// read by the game's menu character as the story menu uses it: made for its place, switched to
// from another character and back as weeks change, its idle drawn and its confirm played.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameFuzz.h"
#include "px/animation/PxAnimationController.h"
#include "source/menus/MenuCharacter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(std::string(fuzz::kModPath) + "images/menucharacters/fuzzmenu.json",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    {
        fuzz::Game game;
        auto character = rt::make<game::MenuCharacter>(170, std::string("fuzzmenu"));
        game.add(character.get());
        for (int i = 0; i < 4; ++i) game.frame(40);
        character->changeCharacter(std::string("bf"));
        game.frame(16);
        character->changeCharacter(std::string("fuzzmenu"));
        game.frame(16);
        if (character->hasConfirmAnimation) character->animation->play("confirm");
        for (int i = 0; i < 4; ++i) game.frame(40);
        character->changeCharacter(std::string(""));
        game.frame(16);
    }
    fuzz::endInput();
    return 0;
}
