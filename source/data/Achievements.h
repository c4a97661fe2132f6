// Achievements: the game's achievement table and unlock state (statics only). The play state and
// scripts unlock ids; the unlock map and the henchmen count are written with the settings (see
// writeUnlockState) and read back by loadAchievements, which start-up must run once the default
// save is bound and before the first settings save, so an unlock is never checked against, or
// saved over, an empty table.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace game {

class Achievements : public rt::Object {
    RT_CLASS(Achievements)
public:
    // Rows [name, description, id, hidden]; the id names the save entry and the image under
    // "achievements/".
    static rt::Ref<rt::Array> achievementsStuff;
    // Id -> true for each unlocked achievement (a string-keyed map, saved as such).
    static rt::Ref<rt::Map> achievementsMap;
    // Running count for "roadkill_enthusiast"; the play state increments it in place.
    static int32_t henchmenDeath;

    // What the unlock map may take into the game's save: ids of at most kMaxIdBytes, and at most
    // kMaxIds ids that no built-in row has (the built-in ones are always taken).
    static constexpr size_t kMaxIdBytes = 256;
    static constexpr int32_t kMaxIds = 1000;

    // Logs, marks the id unlocked and plays the confirm sound; checks nothing about rows and does
    // not save (the next settings save does). An id past the bounds above raises rt::Exception
    // (for a script, a red line) and the map stays as it was.
    static void unlockAchievement(const std::string& name);
    static bool isAchievementUnlocked(const std::string& name);
    // The first row whose id matches exactly, or -1.
    static int32_t getAchievementIndex(const std::string& name);
    // Takes the unlock map and, while the live count is 0, the count from the default save. A
    // saved map that is not a string-keyed map is traced and the live map kept.
    static void loadAchievements();

    // Puts "achievementsMap" and "henchmenDeath" into the default save's data (no flush): the
    // part of the settings save that belongs to achievements.
    static void writeUnlockState();
    // writeUnlockState, then flushes the default save.
    static void saveUnlockState();

    // The sixteen built-in rows, nothing unlocked, count 0 (tests).
    static void reset();
};

}  // namespace game
