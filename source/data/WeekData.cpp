// Week files, the week table and the mod folder a week selects.
#include "source/data/WeekData.h"

#include <algorithm>
#include <unordered_set>

#include "platform/assets/Assets.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/CoolUtil.h"
#include "source/data/DataFile.h"
#include "source/data/Paths.h"
#include "source/play/PlayStateAccess.h"

namespace game {

// Builds the table of playable weeks from JSON files in the mod and asset folders and answers
// which week is current. reloadWeekFiles gathers the folders, reads the week files in order of
// precedence and enters the visible weeks into two shared statics: a map from name to week and a
// list that keeps the order. The story week index held by the play state points into that list, so
// getWeekFileName and getCurrentWeek depend on a reload having filled it. setDirectoryFromWeek and
// loadTheFirstEnabledMod then choose the mod folder that Paths uses.
rt::Ref<rt::Map> WeekData::weeksLoaded = rt::make<rt::Map>();
// The names in the order they were recorded; a week's position here is its index for
// getWeekFileName.
rt::Ref<rt::Array> WeekData::weeksList = rt::make<rt::Array>();

namespace {

constexpr int32_t kFixedFolders = 2;  // "mods/" and "assets/"

// Gives null when the file is not a record, so the constructor needs no check of its own.
rt::Value key(const rt::Value& file, const char* name) {
    const rt::Record* record = file.record();
    return record ? record->get(name) : rt::Value();
}

// A missing key reads as "", and a value that is not a text, such as a number, as its printed
// form.
std::string text(const rt::Value& v) {
    if (v.isNull()) return "";
    return v.isString() ? v.asString() : v.toString();
}

// A file's flag: JSON true, or a number whose integer part is not zero.
bool flag(const rt::Value& v) {
    // The number is cut toward zero first, so 0.5 counts as false and -1 as true. Anything else, a
    // text included, is false.
    if (v.isBool()) return v.boolValue();
    if (v.isNumber()) return rt::truncDouble(v.asFloat()) != 0;
    return false;
}

// The list's elements converted one by one; null when the key holds no list.
template <class Convert>
rt::Ref<rt::Array> listOf(const rt::Value& v, Convert convert) {
    // Null rather than an empty list, so "no list given" stays distinct from "a list with nothing
    // in it".
    const rt::Array* source = v.array();
    if (!source) return nullptr;
    auto out = rt::make<rt::Array>();
    for (const rt::Value& e : source->items) out->push(convert(e));
    return out;
}

rt::Ref<rt::Array> numbers(std::initializer_list<int32_t> values) {
    auto out = rt::make<rt::Array>();
    for (int32_t v : values) out->push(rt::Value(v));
    return out;
}

// Each mode looks at its own flag, so a week hidden in freeplay can still appear in story mode.
bool visible(const WeekData& week, bool isStoryMode) {
    return isStoryMode ? !week.hideStoryMode : !week.hideFreeplay;
}

// The mod folder a folder-list entry "mods/<folder>/" names; "" for the fixed entries.
std::string modFolderOf(const std::string& entry, int32_t index, int32_t fixedCount) {
    // "mods/" takes 5 characters and the closing slash 1: "mods/abc/" has 9, so 3 characters from
    // position 5 give "abc". Below 6 the unsigned subtraction would wrap around.
    if (index < fixedCount || entry.size() < 6) return "";
    return entry.substr(5, entry.size() - 6);
}

// The map and the list must change together. Callers first make sure the name is not in the map,
// which keeps duplicates out of the list.
void record(const rt::Ref<WeekData>& week) {
    WeekData::weeksLoaded->set(rt::Value(week->fileName), rt::Value(week));
    WeekData::weeksList->push(rt::Value(week->fileName));
}

// A week name from a list file becomes a file name: one folder-name segment only.
bool acceptedWeekName(const std::string& name) {
    // An empty name, such as a blank line gives, is turned down without a trace.
    if (AssetName::isFolder(name)) return true;
    if (!name.empty()) AssetName::traceRefused("week name", name);
    return false;
}

// "mods/", "assets/", then the enabled mod folders: modsList.txt order, then the rest of mods/.
// The names already taken are kept in sets: mods/ and the list may name many thousands of folders.
std::vector<std::string> folderList() {
    // The two fixed folders must stay in front and match kFixedFolders, since modFolderOf tells
    // them from mods by index.
    std::vector<std::string> folders = {"mods/", "assets/"};
    std::unordered_set<std::string> taken(folders.begin(), folders.end());
    std::unordered_set<std::string> disabled;
    const std::unordered_set<std::string> ignored(Paths::ignoreModFolders.begin(), Paths::ignoreModFolders.end());
    if (rt::Files::exists("modsList.txt")) {
        for (const std::string& line : CoolUtil::coolTextFile("modsList.txt")) {
            std::vector<std::string> parts = rt::split(rt::trim(line), "|");
            if (parts.empty()) continue;
            const std::string& name = parts[0];
            // A line "name|0" switches a mod off. Its name is remembered so that the directory
            // listing below does not bring the folder back; a line without "|" counts as enabled.
            if (parts.size() > 1 && parts[1] == "0") {
                disabled.insert(name);
                continue;
            }
            // Only a folder directly under mods/ is a mod.
            if (!AssetName::isFolder(name)) {
                if (!name.empty()) AssetName::traceRefused("mod folder", name);
                continue;
            }
            const std::string path = "mods/" + name;
            // The set lookups come before the disk check, so a repeated name costs no disk access.
            if (!ignored.count(name) && !disabled.count(name) && !taken.count(path + "/") &&
                rt::Files::isDirectory(path) && taken.insert(path + "/").second)
                folders.push_back(path + "/");
        }
    }
    // Folders the list does not mention count as enabled and follow the listed ones.
    for (const std::string& name : Paths::getModDirectories()) {
        const std::string path = "mods/" + name + "/";
        if (!disabled.count(name) && taken.insert(path).second) folders.push_back(path);
    }
    return folders;
}

}  // namespace

// Fills all fields but folder, which depends on where the file was found and is set by the caller
// afterwards.
WeekData::WeekData(const WeekFile& weekFile, const std::string& fileName) {
    songs = listOf(key(weekFile, "songs"), [](const rt::Value& e) { return e; });
    // listOf made a new array, so shortening it leaves the list in the file's record as it was.
    // Without a "songs" list there is nothing to cut.
    if (songs) DataFile::cut(*songs, size_t(kMaxSongs), "Week " + fileName, "songs");
    weekCharacters = listOf(key(weekFile, "weekCharacters"), [](const rt::Value& e) { return rt::Value(text(e)); });
    weekBackground = text(key(weekFile, "weekBackground"));
    weekBefore = text(key(weekFile, "weekBefore"));
    storyName = text(key(weekFile, "storyName"));
    weekName = text(key(weekFile, "weekName"));
    freeplayColor = listOf(key(weekFile, "freeplayColor"), [](const rt::Value& e) { return rt::Value(e.asInt()); });
    startUnlocked = flag(key(weekFile, "startUnlocked"));
    hiddenUntilUnlocked = flag(key(weekFile, "hiddenUntilUnlocked"));
    hideStoryMode = flag(key(weekFile, "hideStoryMode"));
    hideFreeplay = flag(key(weekFile, "hideFreeplay"));
    difficulties = text(key(weekFile, "difficulties"));
    // The parameter hides the field of the same name, hence this->.
    this->fileName = fileName;
}

void WeekData::reloadWeekFiles(std::optional<bool> isStoryMode) {
    const bool story = isStoryMode.value_or(false);
    // The list is replaced while the map is emptied in place: a holder of the old list keeps its
    // names, a holder of the map sees it cleared.
    weeksList = rt::make<rt::Array>();
    weeksLoaded->clear();
    const std::vector<std::string> folders = folderList();
    // Week files read by this reload: past the bound the rest are left unread.
    int32_t read = 0;
    // Each call uses up one read, so it must come last in a condition, after the tests that can
    // rule the file out. The count passes the bound at the first refusal and goes on rising, so
    // the trace appears once per reload.
    auto mayRead = [&read] {
        if (read == kMaxWeeks)
            RT_TRACE("More than " + std::to_string(kMaxWeeks) + " week files: the rest are left out");
        return read++ < kMaxWeeks;
    };

    // The built-in order first, from whichever folder supplies each week visibly.
    for (const std::string& name : CoolUtil::coolTextFile("assets/weeks/weekList.txt")) {
        if (!acceptedWeekName(name)) continue;
        bool found = false;
        for (size_t i = 0; i < folders.size(); ++i) {
            // Folders are tried in order, "mods/" before "assets/", and the search ends once a
            // copy has been recorded.
            if (weeksLoaded->exists(rt::Value(name))) break;
            const std::string path = folders[i] + "weeks/" + name + ".json";
            if (!rt::Files::isFile(path) || !mayRead()) continue;
            WeekFile file = getWeekFile(path);
            if (file.isNull()) continue;
            // Set for a hidden week too, so that it is not noted as missing.
            found = true;
            auto week = rt::make<WeekData>(file, name);
            week->folder = modFolderOf(folders[i], int32_t(i), kFixedFolders);
            // A hidden copy is not recorded, which lets a later folder supply a visible one under
            // the same name.
            if (visible(*week, story)) record(week);
        }
        if (!found) assets::Assets::note("assets/weeks/" + name + ".json", assets::Assets::Lookup::Missing);
    }

    // Then each folder's own weeks: its weekList.txt order, then the rest in listing order.
    for (size_t i = 0; i < folders.size(); ++i) {
        const std::string weeks = folders[i] + "weeks/";
        if (!rt::Files::exists(weeks)) continue;
        for (const std::string& name : CoolUtil::coolTextFile(weeks + "weekList.txt")) {
            if (!acceptedWeekName(name)) continue;
            const std::string path = weeks + name + ".json";
            if (!rt::Files::exists(path))
                assets::Assets::note(path, assets::Assets::Lookup::Missing);
            else if (!weeksLoaded->exists(rt::Value(name)) && mayRead())
                addWeek(name, path, folders[i], int32_t(i), kFixedFolders, story);
        }
        std::vector<std::string> entries;
        try {
            // If the listing fails, entries stays empty and the weeks already taken from
            // weekList.txt remain.
            entries = rt::Files::listDirectory(weeks);
        } catch (const rt::Exception& e) {
            RT_TRACE(e.value());
        }
        for (const std::string& entry : entries) {
            const std::string path = weeks + entry;
            if (rt::Files::isDirectory(path) || !rt::endsWith(entry, ".json")) continue;
            // Drops the 5 characters of ".json": "abc.json" gives "abc", the same key a list file
            // would use.
            const std::string name = entry.substr(0, entry.size() - 5);
            // Weeks found through the lists above are skipped here before they can use up a read.
            if (!weeksLoaded->exists(rt::Value(name)) && mayRead())
                addWeek(name, path, folders[i], int32_t(i), kFixedFolders, story);
        }
    }
}

void WeekData::addWeek(const std::string& weekToCheck, const std::string& path, const std::string& directory, int32_t i,
                       int32_t originalLength, std::optional<bool> isStoryMode) {
    // Scripts can call this directly, so it checks for a duplicate itself; the first week under a
    // name stays.
    if (weeksLoaded->exists(rt::Value(weekToCheck))) return;
    WeekFile file = getWeekFile(path);
    if (file.isNull()) return;
    auto week = rt::make<WeekData>(file, weekToCheck);
    week->folder = modFolderOf(directory, i, originalLength);
    // Without a mode given, the play state's current one decides, whereas reloadWeekFiles falls
    // back to freeplay and passes its choice on explicitly.
    if (visible(*week, isStoryMode.value_or(PlayStateAccess::isStoryMode))) record(week);
}

WeekData::WeekFile WeekData::getWeekFile(const std::string& path) {
    // Links count where they lead: a link shipped in a mod must not reach a file elsewhere.
    if (!AssetName::isGameFile(path) || !rt::PathGuard({"mods", "assets", "modsList.txt"}).contains(path)) {
        AssetName::traceRefused("week file", path);
        return {};
    }
    // A missing, empty, refused or unreadable file gives null alike, and callers just skip the
    // week.
    if (!rt::Files::isFile(path)) return {};
    try {
        const std::string content = rt::Files::readText(path, kMaxFileBytes);
        if (content.empty()) return {};
        return rt::Json::parse(content);
    } catch (const rt::Exception& e) {
        // One broken week must not hide the others: it counts as missing.
        RT_TRACE("Skipped week file " + path + ": " + e.value().toString());
        return {};
    }
}

// A template holding the same keys the constructor reads, so its result can be passed straight to
// it.
WeekData::WeekFile WeekData::createWeekFile() {
    auto songsList = rt::make<rt::Array>();
    for (const char* name : {"Zororev", "Dudod", "Ded Odadoz"}) {
        auto entry = rt::make<rt::Array>();
        entry->push(rt::Value(name));
        entry->push(rt::Value("dad"));
        // Made inside the loop so that each song has a colour list of its own; editing one leaves
        // the others alone.
        entry->push(rt::Value(numbers({146, 113, 253})));
        songsList->push(rt::Value(entry));
    }
    auto characters = rt::make<rt::Array>();
    for (const char* name : {"dad", "bf", "gf"}) characters->push(rt::Value(name));
    auto file = rt::make<rt::Record>();
    file->set("songs", rt::Value(songsList));
    file->set("weekCharacters", rt::Value(characters));
    file->set("weekBackground", rt::Value("stage"));
    file->set("weekBefore", rt::Value("tutorial"));
    file->set("storyName", rt::Value("Your New Week"));
    file->set("weekName", rt::Value("Custom Week"));
    file->set("freeplayColor", rt::Value(numbers({146, 113, 253})));
    file->set("startUnlocked", rt::Value(true));
    file->set("hiddenUntilUnlocked", rt::Value(false));
    file->set("hideStoryMode", rt::Value(false));
    file->set("hideFreeplay", rt::Value(false));
    file->set("difficulties", rt::Value(""));
    return rt::Value(file);
}

std::optional<std::string> WeekData::getWeekFileName() {
    const int32_t index = PlayStateAccess::storyWeek;
    // With three weeks, indexes 0 to 2 give a name; an empty table gives none for any index.
    if (index < 0 || index >= weeksList->length()) return std::nullopt;
    return text(weeksList->get(index));
}

rt::Ref<WeekData> WeekData::loaded(const std::string& name) {
    return rt::Ref<WeekData>(weeksLoaded->get(rt::Value(name)).as<WeekData>());
}

rt::Ref<WeekData> WeekData::getCurrentWeek() {
    std::optional<std::string> name = getWeekFileName();
    return name ? loaded(*name) : nullptr;
}

void WeekData::setDirectoryFromWeek(const rt::Ref<WeekData>& data) {
    // Cleared first, so that no week, or one from a fixed folder, leaves no mod selected instead
    // of the previous one.
    Paths::currentModDirectory = "";
    if (data && !data->folder.empty()) Paths::currentModDirectory = data->folder;
}

void WeekData::loadTheFirstEnabledMod() {
    Paths::currentModDirectory = "";
    const std::vector<std::string> lines = CoolUtil::coolTextFile("modsList.txt");
    for (const std::string& line : lines) {
        std::vector<std::string> parts = rt::split(line, "|");
        // The first line marked "1" wins: with "a|0", "b|1" and "c|1" the folder is "b".
        if (parts.size() > 1 && parts[1] == "1") {
            // The mod folder must be one name directly under mods/.
            if (!AssetName::isFolder(parts[0])) {
                AssetName::traceRefused("mod folder", parts[0]);
                // A refused name ends the search with no mod selected; later lines are not tried.
                return;
            }
            Paths::currentModDirectory = parts[0];
            return;
        }
    }
}

// Empties the table without reading files; until the next reload getCurrentWeek finds no week.
void WeekData::reset() {
    weeksLoaded->clear();
    weeksList = rt::make<rt::Array>();
}

// These names are what scripts use, so renaming one breaks them. loaded and reset are not bound
// and stay on the C++ side.
RT_REGISTER_CLASS(WeekData, "WeekData", rt::Object) {
    b.constructor<rt::Value, std::string>();
    b.field("folder", &WeekData::folder);
    b.field("songs", &WeekData::songs);
    b.field("weekCharacters", &WeekData::weekCharacters);
    b.field("weekBackground", &WeekData::weekBackground);
    b.field("weekBefore", &WeekData::weekBefore);
    b.field("storyName", &WeekData::storyName);
    b.field("weekName", &WeekData::weekName);
    b.field("freeplayColor", &WeekData::freeplayColor);
    b.field("startUnlocked", &WeekData::startUnlocked);
    b.field("hiddenUntilUnlocked", &WeekData::hiddenUntilUnlocked);
    b.field("hideStoryMode", &WeekData::hideStoryMode);
    b.field("hideFreeplay", &WeekData::hideFreeplay);
    b.field("difficulties", &WeekData::difficulties);
    b.field("fileName", &WeekData::fileName);
    // The menus and the end of a song read the week table without asking.
    b.requiredStatic("weeksLoaded", &WeekData::weeksLoaded);
    b.requiredStatic("weeksList", &WeekData::weeksList);
    b.staticMethod("reloadWeekFiles", &WeekData::reloadWeekFiles);
    b.staticMethod("addWeek", &WeekData::addWeek);
    b.staticMethod("getWeekFile", &WeekData::getWeekFile);
    b.staticMethod("createWeekFile", &WeekData::createWeekFile);
    b.staticMethod("getWeekFileName", &WeekData::getWeekFileName);
    b.staticMethod("getCurrentWeek", &WeekData::getCurrentWeek);
    b.staticMethod("setDirectoryFromWeek", &WeekData::setDirectoryFromWeek);
    b.staticMethod("loadTheFirstEnabledMod", &WeekData::loadTheFirstEnabledMod);
}

}  // namespace game
