// The speech-bubble dialogue as a mod ships it: the dialogue file (mods/<mod>/data/<song>/
// dialogue.json), then after a form feed a dialogue portrait file (images/dialogue/<name>.json,
// named "fuzzportrait" for lines to use). Read by the game's dialogue loader and played in the box as
// a player goes through it: every line types, accept skips and goes on until the box has closed or
// a frame limit passes. The portrait is also made on its own and shows each of its expressions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "GameFuzz.h"
#include "runtime/Containers.h"
#include "source/play/DialogueBoxOrvix.h"
#include "source/play/PlayStateAccess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto files = fuzz::parts(data, size, 2);
    fuzz::writeFile(std::string(fuzz::kModPath) + "data/fuzzsong/dialogue.json", files[0]);
    fuzz::writeFile(std::string(fuzz::kModPath) + "images/dialogue/fuzzportrait.json", files[1]);
    game::PlayStateAccess::SONG = rt::Value(rt::newRecord({{"song", rt::Value("fuzzsong")}}));
    {
        fuzz::Game game;
        auto portrait = rt::make<game::DialogueCharacter>(0, 0, std::string("fuzzportrait"));
        game.add(portrait.get());
        for (const auto& [name, entry] : portrait->dialogueAnimations->entries()) {
            portrait->playAnim(name.toString());
            game.frame(40);
            portrait->playAnim(name.toString(), true);
            game.frame(40);
        }
        portrait->playAnim(std::nullopt);
        game.frame(16);

        const rt::Value file = game::DialogueBoxOrvix::loadDialogue("fuzzsong", "dialogue");
        if (!file.isNull()) {
            auto box = rt::make<game::DialogueBoxOrvix>(file, std::string("fuzzsong"));
            fuzz::readThrough(game, *box, 600, 4, 40);
        }
    }
    fuzz::endInput();
    return 0;
}
