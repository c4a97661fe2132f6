// The pixel dialogue box's text file (data/<song>/<song>Dialogue.txt, one ":speaker:words" line
// each), read as the play state reads it and shown in the box of one of the three school songs
// (chosen by the input's length): the box opens, every line types, accept skips and goes on until
// the box has closed or a frame limit passes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameFuzz.h"
#include "runtime/Containers.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayStateAccess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kSongs[] = {"senpai", "roses", "thorns"};
    const std::string song = kSongs[size % 3];
    fuzz::writeFile("assets/data/" + song + "/" + song + "Dialogue.txt",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    game::PlayStateAccess::SONG = rt::Value(rt::newRecord({{"song", rt::Value(song)}}));
    {
        fuzz::Game game;
        auto lines = rt::make<rt::Array>();
        for (const std::string& line : game::CoolUtil::coolTextFile(game::Paths::txt(song + "/" + song + "Dialogue")))
            lines->push(rt::Value(line));
        auto box = rt::make<game::DialogueBox>(false, lines);
        fuzz::readThrough(game, *box, 400, 3, 50);
    }
    fuzz::endInput();
    return 0;
}
