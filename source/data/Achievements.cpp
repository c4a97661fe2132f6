// The achievement table, the unlock state and its place in the default save.
#include "source/data/Achievements.h"

#include "px/PxG.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/util/PxSave.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Trace.h"
#include "source/data/Paths.h"

namespace game {

namespace {

// Every call builds new row arrays. The live table and the private copies used by the id checks
// below therefore share nothing, and a script's edits to the live one cannot change which ids
// count as built-in.
rt::Ref<rt::Array> builtInTable() {
    struct Row {
        const char* name;
        const char* description;
        const char* id;
        bool hidden;
    };
    // Column order matters: the id sits at index 2, where isBuiltInId, refusal and
    // getAchievementIndex read it by number.
    static const Row rows[] = {
        {"Freaky on a Morvel Klast", "Play on a Morvel... Klast.", "morvel_klast_play", true},
        {"She Calls Me Daddy Too", "Beat Week 1 on Hard with no Misses.", "week1_nomiss", false},
        {"No More Tricks", "Beat Week 2 on Hard with no Misses.", "week2_nomiss", false},
        {"Call Me The Hitman", "Beat Week 3 on Hard with no Misses.", "week3_nomiss", false},
        {"Lady Killer", "Beat Week 4 on Hard with no Misses.", "week4_nomiss", false},
        {"Missless Christmas", "Beat Week 5 on Hard with no Misses.", "week5_nomiss", false},
        {"Highscore!!", "Beat Week 6 on Hard with no Misses.", "week6_nomiss", false},
        {"God Effing Damn It!", "Beat Week 7 on Hard with no Misses.", "week7_nomiss", false},
        {"What a Tavrin' Disaster!", "Complete a Song with a rating lower than 20%.", "ur_bad", false},
        {"Perfectionist", "Complete a Song with a rating of 100%.", "ur_good", false},
        {"Roadkill Enthusiast", "Watch the Henchmen die over 100 times.", "roadkill_enthusiast", false},
        {"Oversinging Much...?", "Hold down a note for 10 seconds.", "oversinging", false},
        {"Hyperactive", "Finish a Song without going Idle.", "hype", false},
        {"Just the Two of Us", "Finish a Song pressing only two keys.", "two_keys", false},
        {"Toaster Gamer", "Have you tried to run the game on a toaster?", "toastie", false},
        {"Debugger", "Beat the \"Test\" Stage from the Chart Editor.", "debugger", true},
    };
    auto table = rt::make<rt::Array>();
    for (const Row& r : rows) {
        auto row = rt::make<rt::Array>();
        row->push(rt::Value(r.name));
        row->push(rt::Value(r.description));
        row->push(rt::Value(r.id));
        row->push(rt::Value(r.hidden));
        table->push(rt::Value(row));
    }
    return table;
}

// Null while no save object exists; loading and writing then quietly do nothing.
rt::Record* saveData() {
    return px::PxG::save ? px::PxG::save->data.record() : nullptr;
}

}  // namespace

// Start-up fills the table by calling the function above, so the live table and map exist before
// any method here runs.
rt::Ref<rt::Array> Achievements::achievementsStuff = builtInTable();
rt::Ref<rt::Map> Achievements::achievementsMap = rt::make<rt::Map>();
int32_t Achievements::henchmenDeath = 0;

namespace {

// The ids of the built-in rows, which no number of others keeps from being unlocked.
bool isBuiltInId(const std::string& id) {
    // Built once, on the first call, and kept apart from achievementsStuff: a row that a script
    // adds there does not make its id built-in.
    static const rt::Ref<rt::Array> table = builtInTable();
    for (int32_t i = 0; i < table->length(); ++i)
        if (table->get(i).array()->get(2).asString() == id) return true;
    return false;
}

// Why the id may not enter the unlock map ("" when it may).
std::string refusal(const std::string& id) {
    // Counts bytes, not characters, so accented letters use up the limit faster: 256 bytes pass,
    // 257 do not. This test comes first and so binds ids already in the map too.
    if (id.size() > Achievements::kMaxIdBytes)
        return "an achievement id holds at most " + std::to_string(Achievements::kMaxIdBytes) + " bytes";
    // Returning before the count lets a full map still take a built-in id or one it already holds.
    if (Achievements::achievementsMap->exists(rt::Value(id)) || isBuiltInId(id)) return "";
    static const rt::Ref<rt::Array> table = builtInTable();
    // Starts from the whole map and takes off one for each built-in id found in it. With 1003
    // entries of which 3 are built-in, others is 1000 and a new id is refused; with 1002 it is 999
    // and one more fits. The built-in ids are distinct, so the count cannot drop below zero.
    size_t others = Achievements::achievementsMap->size();
    for (int32_t i = 0; i < table->length(); ++i)
        if (Achievements::achievementsMap->exists(table->get(i).array()->get(2))) --others;
    if (others >= size_t(Achievements::kMaxIds))
        return "the save holds at most " + std::to_string(Achievements::kMaxIds) + " achievements of mods";
    return "";
}

}  // namespace

// The refusal is raised before anything is logged or stored. Unlocking an id twice leaves the map
// the same but logs and plays the sound again, so callers that want it once ask
// isAchievementUnlocked first.
void Achievements::unlockAchievement(const std::string& name) {
    if (std::string why = refusal(name); !why.empty())
        throw rt::Exception(rt::Value("Achievements.unlockAchievement: refused: " + why));
    px::PxG::get_log().add(rt::Value("Completed achievement \"" + name + "\""));
    achievementsMap->set(rt::Value(name), rt::Value(true));
    // The sound comes last and is optional: without a sound front end or the file, the unlock
    // still stands.
    if (auto* sound = px::SoundFrontEnd::get()) {
        if (rt::Ref<media::Sound> confirm = Paths::sound("confirmMenu")) sound->play(rt::Value(confirm), 0.7);
    }
}

bool Achievements::isAchievementUnlocked(const std::string& name) {
    // A loaded map is checked only for its key kind, so its values can be of another type. Only a
    // boolean true counts; a stored 1 or "true" reads as locked.
    const rt::Value* entry = achievementsMap->find(rt::Value(name));
    return entry && entry->isBool() && entry->boolValue();
}

int32_t Achievements::getAchievementIndex(const std::string& name) {
    for (int32_t i = 0; i < achievementsStuff->length(); ++i) {
        // Scripts can replace the table, so a row may be something other than an array, or its id
        // something other than a string. Such rows are passed over but still take up an index.
        const rt::Array* row = achievementsStuff->get(i).array();
        if (!row) continue;
        const rt::Value id = row->get(2);
        if (id.isString() && id.asString() == name) return i;
    }
    return -1;
}

void Achievements::loadAchievements() {
    rt::Record* data = saveData();
    if (!data) return;
    const rt::Value map = data->get("achievementsMap");
    if (!map.isNull()) {
        rt::Map* stored = map.map();
        if (stored && stored->keyKind == rt::Map::KeyKind::String) {
            // The stored map replaces the live one instead of being merged into it: an unlock made
            // before this call is gone unless the save has it too.
            achievementsMap = rt::Ref<rt::Map>(stored);
        } else {
            // A hand-edited save: keep what is unlocked rather than lose it.
            RT_TRACE("Ignored saved achievementsMap: not a string-keyed map");
        }
    }
    const rt::Value count = data->get("henchmenDeath");
    // A live count that has already moved wins: with 5 live and 40 saved it stays 5, and the next
    // write stores 5.
    if (henchmenDeath == 0 && !count.isNull()) henchmenDeath = count.asInt();
}

void Achievements::writeUnlockState() {
    rt::Record* data = saveData();
    if (!data) return;
    data->set("achievementsMap", rt::Value(achievementsMap));
    data->set("henchmenDeath", rt::Value(henchmenDeath));
}

void Achievements::saveUnlockState() {
    writeUnlockState();
    // Asked again because writeUnlockState returns silently without a save, and flush would then
    // go through a null pointer.
    if (saveData()) px::PxG::save->flush();
}

void Achievements::reset() {
    achievementsStuff = builtInTable();
    // A new map, not a cleared one, so whatever still holds the old map keeps its entries.
    achievementsMap = rt::make<rt::Map>();
    henchmenDeath = 0;
}

// Writing, flushing and resetting are not bound, so scripts change unlocks through
// unlockAchievement and its limits.
RT_REGISTER_CLASS(Achievements, "Achievements", rt::Object) {
    b.staticProperty(
        "achievementsStuff", [] { return rt::Value(Achievements::achievementsStuff); },
        [](const rt::Value& v) {
            rt::Array* table = v.array();
            // A value that is not an array becomes an empty table, never null, because
            // getAchievementIndex uses the table without a check.
            Achievements::achievementsStuff = table ? rt::Ref<rt::Array>(table) : rt::make<rt::Array>();
        });
    // The player's unlocks, written with the settings: scripts read a copy and cannot replace them.
    b.staticProperty(
        "achievementsMap",
        [] {
            const rt::Ref<rt::Map>& live = Achievements::achievementsMap;
            return rt::Value(live ? rt::make<rt::Map>(*live) : rt::make<rt::Map>());
        },
        [](const rt::Value&) {
            throw rt::Exception(rt::Value("The game's own save is not open to scripts: Achievements.achievementsMap"));
        });
    b.staticProperty(
        "henchmenDeath", [] { return rt::Value(Achievements::henchmenDeath); },
        [](const rt::Value& v) { Achievements::henchmenDeath = v.asInt(); });
    b.staticMethod("unlockAchievement", &Achievements::unlockAchievement);
    b.staticMethod("isAchievementUnlocked", &Achievements::isAchievementUnlocked);
    b.staticMethod("getAchievementIndex", &Achievements::getAchievementIndex);
    b.staticMethod("loadAchievements", &Achievements::loadAchievements);
}

}  // namespace game
