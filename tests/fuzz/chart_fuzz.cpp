// A chart as a mod ships it (mods/<mod>/data/<song>/<song>.json), then a form feed and the song's
// events file (data/<song named by the chart>/events.json), read by the game's chart reader as the
// loading step reads it. A chart it takes opens the play state, which makes the notes, their
// sustain pieces and the events queue from it (the events file's entries included) and plays the
// first second and a half: notes spawn and scroll, early events fire. A third part, when present,
// picks the player's options by its first byte: botplay, downscroll, middlescroll, a constant
// scroll speed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameFuzz.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/data/AssetName.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto files = fuzz::parts(data, size, 3);
    const std::string folder = std::string(fuzz::kModPath) + "data/";
    fuzz::writeFile(folder + "fuzzsong/fuzzsong.json", files[0]);
    rt::Value chart;
    try {
        chart = game::Song::loadFromJson("fuzzsong", "fuzzsong");
    } catch (const rt::Exception&) {
        // Refused with a message: the loading step stays where it was.
    }
    if (chart.isRecord()) {
        // The play state reads the events file of the song the chart names.
        const std::string song =
            game::Paths::formatToSongPath(rt::getField(chart, "song", rt::NullMode::Lenient).toString());
        if (!files[1].empty() && game::AssetName::isFolder(song))
            fuzz::writeFile(folder + song + "/events.json", files[1]);
        const uint8_t options = files[2].empty() ? 0 : uint8_t(files[2][0]);
        auto& settings = *game::ClientPrefs::gameplaySettings;
        settings.set(rt::Value("botplay"), rt::Value((options & 1) != 0));
        if (options & 8) {
            settings.set(rt::Value("scrolltype"), rt::Value("constant"));
            settings.set(rt::Value("scrollspeed"), rt::Value(1 + (options >> 4) / 4.0));
        }
        game::ClientPrefs::downScroll = (options & 2) != 0;
        game::ClientPrefs::middleScroll = (options & 4) != 0;
        fuzz::playChart(chart, 90);
    }
    std::error_code ignored;
    std::filesystem::remove_all(fuzz::gameFolder() / folder, ignored);
    fuzz::endInput();
    return 0;
}
