// A stage file as a mod ships it (mods/<mod>/stages/<name>.json), read by the game's stage reader,
// chosen for a chart (its asset folder noted for the loading step), then used by the play state
// opened on that chart: zoom, pixel look, singer places, camera offsets and speed, the hidden
// girlfriend, over the first frames of the song.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameFuzz.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "source/data/StageData.h"

namespace {

rt::Value chart() {
    auto note = rt::newArray({rt::Value(0), rt::Value(1), rt::Value(0)});
    auto section = rt::newRecord({{"sectionNotes", rt::Value(rt::newArray({rt::Value(note)}))},
                                  {"mustHitSection", rt::Value(true)},
                                  {"sectionBeats", rt::Value(4)}});
    return rt::Value(rt::newRecord({{"song", rt::Value("fuzzsong")},
                                    {"stage", rt::Value("fuzzstage")},
                                    {"bpm", rt::Value(150)},
                                    {"speed", rt::Value(1)},
                                    {"needsVoices", rt::Value(false)},
                                    {"player1", rt::Value("bf")},
                                    {"player2", rt::Value("dad")},
                                    {"gfVersion", rt::Value("gf")},
                                    {"events", rt::Value(rt::make<rt::Array>())},
                                    {"notes", rt::Value(rt::newArray({rt::Value(section)}))}}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(std::string(fuzz::kModPath) + "stages/fuzzstage.json",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        game::StageData::getStageFile("fuzzstage");
    } catch (const rt::Exception&) {
        // A broken file is reported; the play state then uses the default stage values.
    }
    const rt::Value song = chart();
    game::StageData::loadDirectory(song);
    fuzz::playChart(song, 8);
    fuzz::endInput();
    return 0;
}
