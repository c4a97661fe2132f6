// Stage choice and stage files.
#include "source/data/StageData.h"

#include <algorithm>

#include "platform/assets/Assets.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/DataFile.h"
#include "source/data/Paths.h"

namespace game {

// Settles which stage a chart plays on and takes from that stage's file the asset folder for the
// next screen switch. loadDirectory handles a chart: it gets the stage name from the chart's
// fields or, through stageForSong, from a fixed table, reads the file with getStageFile and leaves
// the outcome in forceNextDirectory, the state shared with the rest of the game. getStageFile
// raises on a broken file, which loadDirectory traces and then treats like a missing one.
std::optional<std::string> StageData::forceNextDirectory;

namespace {

struct SongStage {
    const char* song;
    const char* stage;
};

// Keys have the form loadDirectory builds, lower case with hyphens for spaces; a row written
// otherwise would not match there.
const SongStage kSongStages[] = {
    {"spookeez", "spooky"},
    {"south", "spooky"},
    {"monster", "spooky"},
    {"pico", "zudavo"},
    {"blammed", "zudavo"},
    {"zudavo", "zudavo"},
    {"zudavo-nice", "zudavo"},
    {"vado", "limo"},
    {"satin-panties", "limo"},
    {"high", "limo"},
    {"cocoa", "mall"},
    {"eggnog", "mall"},
    {"winter-horrorland", "mallEvil"},
    {"senpai", "school"},
    {"roses", "school"},
    {"thorns", "zovoraVado"},
    {"ugh", "tank"},
    {"guns", "tank"},
    {"stress", "tank"},
};

rt::Value pair(double x, double y) {
    return rt::Value(rt::newArray({rt::Value(x), rt::Value(y)}));
}

}  // namespace

std::string StageData::stageForSong(const std::string& key) {
    for (const auto& row : kSongStages) {
        if (key == row.song) return row.stage;
    }
    return "stage";
}

rt::Value StageData::getStageFile(const std::string& stage) {
    // The name becomes part of a path, so it is checked before any lookup on disk.
    if (!AssetName::isRelative(stage)) {
        AssetName::traceRefused("stage name", stage);
        return rt::Value();
    }
    std::string file = "stages/" + stage + ".json";
    std::string modPath = Paths::modFolders(file);
    std::string assetPath = Paths::getPreloadPath(file);
    // The mod copy wins when both exist; an empty path means neither is a file.
    std::string path = rt::Files::isFile(modPath) ? modPath : rt::Files::isFile(assetPath) ? assetPath : "";
    if (path.empty()) {
        // The callers stand the defaults in for it.
        assets::Assets::note(file, assets::Assets::Lookup::Fallback);
        return rt::Value();
    }
    rt::Value record;
    try {
        record = DataFile::readJson(path, kMaxFileBytes);
    } catch (const rt::Exception& e) {
        // Raised again with the path in front, so the message tells which file broke.
        rt::throwError("Stage file " + path + " could not be read: " + e.value().toString());
    }
    if (!record.isRecord()) rt::throwError("Stage file " + path + " is not a JSON object");
    return record;
}

void StageData::loadDirectory(const rt::Value& song) {
    std::string stage = "stage";
    rt::Value chosen = rt::getField(song, "stage", rt::NullMode::Lenient);
    rt::Value name = rt::getField(song, "song", rt::NullMode::Lenient);
    // The chart's own stage wins. Otherwise the song name is the key: "Satin Panties" becomes
    // "satin-panties", for which the table gives "limo".
    if (!chosen.isNull()) {
        stage = chosen.toString();
    } else if (!name.isNull()) {
        std::string key = rt::toLowerAscii(name.toString());
        std::replace(key.begin(), key.end(), ' ', '-');
        stage = stageForSong(key);
    }
    rt::Value stageFile;
    try {
        stageFile = getStageFile(stage);
    } catch (const rt::Exception& e) {
        // The play state meets the same file and reports it; the chart itself is fine.
        RT_TRACE(e.value());
    }
    // Null stands for three cases here: no file, a refused name, or a broken file caught above.
    if (stageFile.isNull()) {
        forceNextDirectory = "";
        return;
    }
    rt::Value directory = rt::getField(stageFile, "directory", rt::NullMode::Lenient);
    forceNextDirectory = directory.isNull() ? std::nullopt : std::optional<std::string>(directory.toString());
}

// Built anew on each call, so a caller that changes its record does not affect later calls.
rt::Value StageData::defaultStageFile() {
    auto r = rt::make<rt::Record>();
    r->set("directory", rt::Value(""));
    r->set("defaultZoom", rt::Value(0.9));
    r->set("isPixelStage", rt::Value(false));
    r->set("boyfriend", pair(770, 100));
    r->set("girlfriend", pair(400, 130));
    r->set("opponent", pair(100, 100));
    r->set("hide_girlfriend", rt::Value(false));
    r->set("camera_boyfriend", pair(0, 0));
    r->set("camera_opponent", pair(0, 0));
    r->set("camera_girlfriend", pair(0, 0));
    r->set("camera_speed", rt::Value(1));
    return rt::Value(r);
}

RT_REGISTER_CLASS(StageData, "StageData", rt::Object) {
    b.staticField("forceNextDirectory", &StageData::forceNextDirectory);
    b.staticMethod("getStageFile", &StageData::getStageFile);
    b.staticMethod("loadDirectory", &StageData::loadDirectory);
}

}  // namespace game
