// Best scores and ratings, kept in the default save.
#include "source/data/Highscore.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/util/PxSave.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"

namespace game {

rt::Ref<rt::Map> Highscore::weekScores = rt::make<rt::Map>();
rt::Ref<rt::Map> Highscore::songScores = rt::make<rt::Map>();
rt::Ref<rt::Map> Highscore::songRating = rt::make<rt::Map>();

namespace {

rt::Record* saveData() {
    return px::PxG::save ? px::PxG::save->data.record() : nullptr;
}

// A full map makes room for a new key in place of a zero: a zero is what reading a score not set
// yet stores, so one left by browsing many songs never keeps a real score out.
bool roomInFull(rt::Map& map) {
    for (const auto& entry : map.entries())
        if (entry.second.isNumber() && entry.second.asFloat() == 0) {
            map.remove(rt::Value(entry.first));
            return true;
        }
    return false;
}

// Whether the key may be stored in the map; an error in the log when not.
bool fits(const rt::Ref<rt::Map>& map, const char* field, const std::string& key) {
    std::string why;
    if (key.size() > Highscore::kMaxKeyBytes)
        why = "a score's key holds at most " + std::to_string(Highscore::kMaxKeyBytes) + " bytes";
    else if (!map->exists(rt::Value(key)) && map->size() >= Highscore::kMaxKeys && !roomInFull(*map))
        why = std::string("the save holds at most ") + std::to_string(Highscore::kMaxKeys) + " entries in " + field;
    if (why.empty()) return true;
    const std::string shown = key.size() > 64 ? key.substr(0, 64) + "..." : key;
    px::LogFrontEnd::instance().advanced(rt::Value("Highscore: \"" + shown + "\" not saved: " + why),
                                         px::LogStyle::ERROR, true);
    return false;
}

// Stores one value, puts the map into the save under its name and flushes.
void store(rt::Ref<rt::Map>& map, const char* field, const std::string& key, rt::Value value) {
    if (!fits(map, field, key)) return;
    map->set(rt::Value(key), std::move(value));
    if (rt::Record* data = saveData()) {
        data->set(field, rt::Value(map));
        px::PxG::save->flush();
    }
}

// The entry under the key, after storing `zero` there when there was none (and there is room: a
// read never takes another entry's place).
rt::Value readOrZero(rt::Ref<rt::Map>& map, const char* field, const std::string& key, rt::Value zero) {
    if (!map->exists(rt::Value(key)) && map->size() < Highscore::kMaxKeys) store(map, field, key, zero);
    return map->exists(rt::Value(key)) ? map->get(rt::Value(key)) : zero;
}

void loadMap(rt::Ref<rt::Map>& map, const char* field, const rt::Record& data) {
    rt::Value saved = data.get(field);
    if (saved.isNull()) return;
    rt::Map* stored = saved.map();
    if (!stored || stored->keyKind != rt::Map::KeyKind::String) {
        // A hand-edited save: keep the live map rather than lose every score.
        RT_TRACE(std::string("Ignored saved ") + field + ": not a string-keyed map");
        return;
    }
    map = rt::Ref<rt::Map>(stored);
}

}  // namespace

std::string Highscore::formatSong(const std::string& song, int32_t diff) {
    return Paths::formatToSongPath(song) + CoolUtil::getDifficultyFilePath(diff);
}

int32_t Highscore::getScore(const std::string& song, int32_t diff) {
    return readOrZero(songScores, "songScores", formatSong(song, diff), rt::Value(0)).asInt();
}

double Highscore::getRating(const std::string& song, int32_t diff) {
    return readOrZero(songRating, "songRating", formatSong(song, diff), rt::Value(0.0)).asFloat();
}

int32_t Highscore::getWeekScore(const std::string& week, int32_t diff) {
    return readOrZero(weekScores, "weekScores", formatSong(week, diff), rt::Value(0)).asInt();
}

void Highscore::saveScore(const std::string& song, int32_t score, int32_t diff, double rating) {
    const std::string key = formatSong(song, diff);
    const rt::Value* stored = songScores->find(rt::Value(key));
    if (stored && !(stored->asFloat() < score)) return;
    setScore(key, score);
    if (rating >= 0) setRating(key, rating);
}

void Highscore::saveWeekScore(const std::string& week, int32_t score, int32_t diff) {
    const std::string key = formatSong(week, diff);
    const rt::Value* stored = weekScores->find(rt::Value(key));
    if (stored && !(stored->asFloat() < score)) return;
    setWeekScore(key, score);
}

void Highscore::resetSong(const std::string& song, int32_t diff) {
    const std::string key = formatSong(song, diff);
    setScore(key, 0);
    setRating(key, 0);
}

void Highscore::resetWeek(const std::string& week, int32_t diff) {
    setWeekScore(formatSong(week, diff), 0);
}

void Highscore::setScore(const std::string& key, int32_t score) {
    store(songScores, "songScores", key, rt::Value(score));
}

void Highscore::setWeekScore(const std::string& key, int32_t score) {
    store(weekScores, "weekScores", key, rt::Value(score));
}

void Highscore::setRating(const std::string& key, double rating) {
    store(songRating, "songRating", key, rt::Value(rating));
}

double Highscore::floorDecimal(double value, int32_t decimals) {
    if (decimals < 1) return rt::floorToInt(value);
    // Past 10^308 the scale is infinite and stays so: more steps would change nothing.
    double scale = 1.0;
    for (int32_t i = 0; i < std::min(decimals, 400); ++i) scale *= 10.0;
    return rt::floorToInt(value * scale) / scale;
}

void Highscore::load() {
    rt::Record* data = saveData();
    if (!data) return;
    loadMap(weekScores, "weekScores", *data);
    loadMap(songScores, "songScores", *data);
    loadMap(songRating, "songRating", *data);
}

void Highscore::reset() {
    weekScores = rt::make<rt::Map>();
    songScores = rt::make<rt::Map>();
    songRating = rt::make<rt::Map>();
}

// What scripts reach by name: the scores are the player's, kept in the game's own save, so scripts
// read them (copies, and without the zero a game read stores) and change nothing.
namespace {

rt::Value scriptCopy(const rt::Ref<rt::Map>& map) {
    return rt::Value(map ? rt::make<rt::Map>(*map) : rt::make<rt::Map>());
}

rt::Value scriptRead(const rt::Ref<rt::Map>& map, const std::string& key, rt::Value zero) {
    const rt::Value* stored = map->find(rt::Value(key));
    return stored ? *stored : zero;
}

[[noreturn]] void refuse(const std::string& what) {
    throw rt::Exception(rt::Value("The game's own save is not open to scripts: Highscore." + what));
}

}  // namespace

RT_REGISTER_CLASS(Highscore, "Highscore", rt::Object) {
    const struct {
        const char* name;
        rt::Ref<rt::Map>* map;
    } scores[] = {{"weekScores", &Highscore::weekScores},
                  {"songScores", &Highscore::songScores},
                  {"songRating", &Highscore::songRating}};
    for (const auto& s : scores) {
        rt::Ref<rt::Map>* map = s.map;
        const std::string field = s.name;
        b.staticProperty(
            s.name, [map] { return scriptCopy(*map); }, [field](const rt::Value&) { refuse(field); });
    }
    b.staticMethod("formatSong", &Highscore::formatSong);
    b.staticMethod(
        "getScore", +[](const std::string& song, int32_t diff) {
            return scriptRead(Highscore::songScores, Highscore::formatSong(song, diff), rt::Value(0));
        });
    b.staticMethod(
        "getRating", +[](const std::string& song, int32_t diff) {
            return scriptRead(Highscore::songRating, Highscore::formatSong(song, diff), rt::Value(0.0));
        });
    b.staticMethod(
        "getWeekScore", +[](const std::string& week, int32_t diff) {
            return scriptRead(Highscore::weekScores, Highscore::formatSong(week, diff), rt::Value(0));
        });
    for (const char* writer :
         {"saveScore", "saveWeekScore", "resetSong", "resetWeek", "setScore", "setWeekScore", "setRating"}) {
        const std::string name = writer;
        b.rawStaticMethod(writer, [name](rt::Args) -> rt::Value { refuse(name); });
    }
    b.staticMethod("floorDecimal", &Highscore::floorDecimal);
    // Reads the save again: nothing of it changes.
    b.staticMethod("load", &Highscore::load);
}

}  // namespace game
