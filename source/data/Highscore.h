// Highscore: the player's best results (statics only): the best score and its rating per song and
// difficulty, and the best total per story week and difficulty. The three maps live in the
// default save (PxG.save) under their own names and are flushed at every change.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace game {

class Highscore : public rt::Object {
    RT_CLASS(Highscore)
public:
    // Key (formatSong) -> value; once loaded or changed, the save's field is the same map.
    static rt::Ref<rt::Map> weekScores;  // Int
    static rt::Ref<rt::Map> songScores;  // Int
    static rt::Ref<rt::Map> songRating;  // Float, a fraction (1 is 100%)

    // What the maps may take into the game's save: keys of at most kMaxKeyBytes, at most kMaxKeys
    // in each map. A score past them is not kept (an error in the log says so), and a read of it
    // gives 0; what is stored stays whole.
    static constexpr size_t kMaxKeyBytes = 256;
    static constexpr size_t kMaxKeys = 10000;

    // The song path of the name followed by the difficulty's chart suffix ("sky-walk-hard").
    static std::string formatSong(const std::string& song, int32_t diff);

    // The stored value; a song or week never played reads 0 and gets a zero entry in the save.
    static int32_t getScore(const std::string& song, int32_t diff);
    static double getRating(const std::string& song, int32_t diff);
    static int32_t getWeekScore(const std::string& week, int32_t diff);

    // Keeps the score when it is the first or strictly better, with the rating when that is 0 or
    // more (the default -1 keeps the old rating).
    static void saveScore(const std::string& song, int32_t score = 0, int32_t diff = 0, double rating = -1);
    static void saveWeekScore(const std::string& week, int32_t score = 0, int32_t diff = 0);
    // Stores 0 (entries are never removed).
    static void resetSong(const std::string& song, int32_t diff = 0);
    static void resetWeek(const std::string& week, int32_t diff = 0);

    // Store under an already formed key and flush.
    static void setScore(const std::string& key, int32_t score);
    static void setWeekScore(const std::string& key, int32_t score);
    static void setRating(const std::string& key, double rating);

    // value rounded toward minus infinity to that many decimals (97.4567, 2 -> 97.45).
    static double floorDecimal(double value, int32_t decimals);

    // Takes the saved maps from the default save; a missing one, or one that is not a
    // string-keyed map (traced), leaves the live map as it is.
    static void load();

    // Three new empty maps (tests).
    static void reset();
};

}  // namespace game
