// play_chart: plays one chart headless (botplay, a fixed frame step, no sound device) and prints
// the final counters and the screen the game went to after the song.
//   play_chart [--root <folder>] [--mod <mod folder>] [--step <ms>] [--human] [--story]
//              [--game-over stop|retry|leave] <song> [<suffix, e.g. -hard>]
// --story plays the song as a story week of that one song; --game-over says what the run does on
// the game-over screen (stop there, the default, or press the key that retries or leaves).
// The song is looked up as the game does (data/<song>/<song><suffix>.json, mods first), from the
// asset libraries whose manifests lie beside the program, in the working folder `--root` (the
// repository root by default, where the loose mods/ folder lies). The mod folder is the one named
// by --mod, else the folder of the first week that lists the song, as free play chooses it; the
// global mods of modsList.txt take part as in the game. Saves go to headless-save/ in the working
// folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "source/data/AssetName.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/data/WeekData.h"
#include "source/startup/ManifestResources.h"
#include "tools/play/HeadlessPlay.h"

namespace {

// The first week, in the menus' order, that lists the song (compared as chart folder names).
rt::Ref<game::WeekData> weekOf(const std::string& song) {
    game::WeekData::reloadWeekFiles(false);
    const std::string wanted = game::Paths::formatToSongPath(song);
    for (const rt::Value& name : game::WeekData::weeksList->items) {
        rt::Ref<game::WeekData> week = game::WeekData::loaded(name.toString());
        if (!week || !week->songs) continue;
        for (const rt::Value& entry : week->songs->items) {
            const rt::Array* fields = entry.array();
            if (fields && fields->length() > 0 && game::Paths::formatToSongPath(fields->get(0).toString()) == wanted)
                return week;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = ".", mod, song, suffix;
    bool modGiven = false;
    int32_t step = 16;
    bool botplay = true, story = false;
    auto atGameOver = play::HeadlessPlay::AtGameOver::Stop;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--mod" && i + 1 < argc) {
            mod = argv[++i];
            modGiven = true;
        } else if (arg == "--step" && i + 1 < argc) {
            step = std::atoi(argv[++i]);
        } else if (arg == "--human") {
            botplay = false;
        } else if (arg == "--story") {
            story = true;
        } else if (arg == "--game-over" && i + 1 < argc) {
            const std::string choice = argv[++i];
            if (choice == "retry") atGameOver = play::HeadlessPlay::AtGameOver::Retry;
            if (choice == "leave") atGameOver = play::HeadlessPlay::AtGameOver::Leave;
        } else if (song.empty()) {
            song = arg;
        } else {
            suffix = arg;
        }
    }
    if (song.empty()) {
        std::fprintf(stderr,
                     "usage: play_chart [--root <folder>] [--mod <mod folder>] [--step <ms>] [--human] [--story] "
                     "[--game-over stop|retry|leave] <song> [<suffix>]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::current_path(root, ec);
    if (ec) {
        std::fprintf(stderr, "play_chart: cannot enter %s: %s\n", root.c_str(), ec.message().c_str());
        return 2;
    }
    game::ManifestResources::init();
    // The game runs on the folder tree alone when there are no manifests, as it starts.
    for (const auto& name : game::ManifestResources::preloadLibraryNames) {
        try {
            game::ManifestResources::loadLibrary(name);
        } catch (const rt::Exception&) {
        }
    }

    if (modGiven && (!game::AssetName::isFolder(mod) || !std::filesystem::is_directory("mods/" + mod))) {
        std::fprintf(stderr, "play_chart: no mod folder mods/%s\n", mod.c_str());
        return 2;
    }
    game::Paths::pushGlobalMods();
    if (modGiven) {
        game::Paths::currentModDirectory = mod;
    } else {
        game::WeekData::setDirectoryFromWeek(weekOf(song));
    }

    rt::Value chart;
    try {
        chart = game::Song::loadFromJson(song + suffix, song);
    } catch (const rt::Exception& e) {
        std::fprintf(stderr, "play_chart: %s\n", e.value().toString().c_str());
        return 1;
    }
    play::HeadlessPlay run(step, botplay, atGameOver);
    if (story) run.setStoryPlaylist({song});
    const play::PlayResult r = run.play(chart);
    std::printf("song %s%s: %s after %lld frames of %d ms (song at %.0f ms)\n", song.c_str(), suffix.c_str(),
                r.ended ? "ended" : "stopped", static_cast<long long>(r.frames), step, r.songMs);
    std::printf("notes %d  score %d  hits %d  misses %d  combo %d\n", r.notesTotal, r.score, r.hits, r.misses, r.combo);
    std::printf("sick %d  good %d  bad %d  shit %d\n", r.sicks, r.goods, r.bads, r.shits);
    std::printf("health %s  accuracy %s  rating %s\n", rt::formatNumber(r.health).c_str(),
                rt::formatNumber(r.accuracy).c_str(), r.ratingName.c_str());
    std::printf("plays %d  died %s  then %s\n", r.plays, r.died ? "yes" : "no",
                r.nextScreen.empty() ? "-" : r.nextScreen.c_str());
    return r.ended ? 0 : 3;
}
