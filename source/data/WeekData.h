// WeekData: one story week read from a week file (weeks/<name>.json in assets/, mods/ or a mod
// folder), and the process-wide week table the menus show (statics `weeksLoaded`, `weeksList`),
// rebuilt from the files by reloadWeekFiles. The table owns its weeks until the next reload.
//
// Every week and mod folder name from a list file passes AssetName first; a week file that is
// not valid JSON is traced and skipped, so the other weeks still load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"

namespace game {

class WeekData : public rt::Object {
    RT_CLASS(WeekData)
public:
    // The week file's record (a JSON object); its twelve keys are read by name.
    using WeekFile = rt::Value;

    // What the weeks may cost once read: a week file's size (a larger one counts as missing), the
    // week files one reload reads (the rest are left out, traced), the songs of one week (the
    // rest are cut, traced: each is a row of the free-play menu).
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 20;
    static constexpr int32_t kMaxWeeks = 1000;
    static constexpr int32_t kMaxSongs = 1000;

    // Makes the week from a parsed week file; missing lists are null, missing texts empty,
    // missing flags false.
    WeekData(const WeekFile& weekFile, const std::string& fileName);

    // The mod folder the week came from; "" for the mods root and the assets.
    std::string folder;
    // Song entries [name, free-play icon, [r, g, b]], as in the file.
    rt::Ref<rt::Array> songs;
    rt::Ref<rt::Array> weekCharacters;  // texts
    std::string weekBackground;
    std::string weekBefore;
    std::string storyName;
    std::string weekName;
    rt::Ref<rt::Array> freeplayColor;  // integers
    bool startUnlocked = false;
    bool hiddenUntilUnlocked = false;
    bool hideStoryMode = false;
    bool hideFreeplay = false;
    std::string difficulties;
    std::string fileName;

    // Week name -> WeekData, emptied in place by each reload.
    static rt::Ref<rt::Map> weeksLoaded;
    // Week names in menu order; a new list on each reload.
    static rt::Ref<rt::Array> weeksList;

    // Rebuilds the table for story mode (true) or free play (false).
    static void reloadWeekFiles(std::optional<bool> isStoryMode = std::nullopt);
    // Adds the week at `path` unless the name is taken or the file gives nothing; records it only
    // when visible in the mode (the reload passes its own flag; without one, the play state's).
    static void addWeek(const std::string& weekToCheck, const std::string& path, const std::string& directory,
                        int32_t i, int32_t originalLength, std::optional<bool> isStoryMode = std::nullopt);
    // The parsed file, or null for a missing, empty, JSON-null or malformed file (traced).
    static WeekFile getWeekFile(const std::string& path);
    // A new week file with the week editor's starting values.
    static WeekFile createWeekFile();
    // The weeksList entry at the play state's storyWeek, or null outside the list.
    static std::optional<std::string> getWeekFileName();
    static rt::Ref<WeekData> getCurrentWeek();
    // The week of that name in the table, or null.
    static rt::Ref<WeekData> loaded(const std::string& name);
    // Selects the week's mod folder ("" for none, or for a week of the assets or the mods root).
    static void setDirectoryFromWeek(const rt::Ref<WeekData>& data = nullptr);
    // Selects the first mod that modsList.txt flags "1" ("" when none).
    static void loadTheFirstEnabledMod();

    // An empty table (tests).
    static void reset();
};

}  // namespace game
