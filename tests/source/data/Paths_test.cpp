// Asset lookup over the mods tree fixture: library ids, the search order of the mod folders for
// images, sounds, text, JSON and atlases, the global mod list, and names that must not leave
// assets/ or mods/.
#include "source/data/Paths.h"

#include <gtest/gtest.h>

#include "source/ModTree_support.h"
#include "platform/assets/Assets.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/graphics/frames/PxFrame.h"
#include "runtime/Exception.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"

namespace game {
namespace {

using assets::AssetType;
using testing::ModTreeTest;

// The tests write to static members of Paths and count on starting with no level set, as the first
// lookups of the first test show.
class PathsTest : public ModTreeTest {};

// Flattens a script array to strings so that one comparison checks both its entries and their
// order. The list is dereferenced unchecked, so it must not be null.
std::vector<std::string> texts(const rt::Ref<rt::Array>& list) {
    std::vector<std::string> out;
    for (auto& v : list->items) out.push_back(v.toString());
    return out;
}

TEST_F(PathsTest, LibraryIdsPreferTheLevelThenShared) {
    // Omitting the library and naming "default" both give the plain assets/ path. Another
    // library's name appears twice in the result, once as the id prefix and once as the folder
    // under assets/.
    EXPECT_EQ(Paths::getLibraryPath("data/x.txt", "default"), "assets/data/x.txt");
    EXPECT_EQ(Paths::getLibraryPath("data/x.txt"), "assets/data/x.txt");
    EXPECT_EQ(Paths::getLibraryPath("data/x.txt", "week3"), "week3:assets/week3/data/x.txt");
    EXPECT_EQ(Paths::getPath("images/a.png", AssetType::IMAGE), "assets/images/a.png");  // no level yet

    // The level is stored in lower case, which the library prefixes expected below rely on.
    Paths::setCurrentLevel("Week3");
    EXPECT_EQ(Paths::currentLevel, "week3");
    struct Case {
        std::string level;
        std::string file;
        Paths::Type type;
        std::string expected;
    };
    // The level's library is tried first, then shared, then the default path. The type takes part
    // in the lookup: images/s.png is found in shared as an image, but asked for as a sound it
    // falls through to assets/.
    const Case cases[] = {
        {"week3", "images/a.png", AssetType::IMAGE, "week3:assets/week3/images/a.png"},
        {"week3", "images/s.png", AssetType::IMAGE, "shared:assets/shared/images/s.png"},
        {"week3", "images/s.png", AssetType::SOUND, "assets/images/s.png"},
        {"week3", "images/none.png", AssetType::IMAGE, "assets/images/none.png"},
        {"shared", "images/a.png", AssetType::IMAGE, "shared:assets/shared/images/a.png"},
        {"shared", "images/w.png", AssetType::IMAGE, "assets/images/w.png"},
    };
    for (const auto& c : cases) {
        Paths::setCurrentLevel(c.level);
        EXPECT_EQ(Paths::getPath(c.file, c.type), c.expected) << c.level << " " << c.file;
    }
    // The last case left the level at "shared", which has its own images/a.png, so this shows that
    // a library passed by the caller wins over the current level.
    EXPECT_EQ(Paths::getPath("images/a.png", AssetType::IMAGE, "week3"), "week3:assets/week3/images/a.png");
    // json adds both the data/ folder and the extension, while lua adds the extension alone, so
    // its caller passes the folder.
    EXPECT_EQ(Paths::json("level"), "assets/data/level.json");
    EXPECT_EQ(Paths::lua("scripts/x"), "assets/scripts/x.lua");
}

TEST_F(PathsTest, GlobalModsComeFromEnabledListedPacksThatRunGlobally) {
    // The capture has to exist before the list is built, because the refusal and the parse error
    // are reported while pushGlobalMods runs.
    rt::TraceCapture trace;
    auto list = Paths::pushGlobalMods();
    // modB is disabled, modC has no flag, quiet does not run globally, broken does not parse,
    // missing has no pack file and "../escape" is not directly under mods/.
    EXPECT_EQ(texts(list), (std::vector<std::string>{"modA", "modD"}));
    // This compares addresses: both calls hand out one shared array, so a change made through
    // either is seen by later lookups.
    EXPECT_EQ(Paths::getGlobalMods().get(), list.get());
    bool refused = false, parseError = false;
    // The messages may come in any order and among others, so each flag is gathered over all the
    // lines.
    for (auto& line : trace.lines()) {
        refused |= line.find("Refused mod folder: ../escape") != std::string::npos;
        parseError |= line.find("JSON") != std::string::npos;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(parseError);
}

TEST_F(PathsTest, ModDirectoriesSkipContentFoldersAndFiles) {
    auto dirs = Paths::getModDirectories();
    auto has = [&](const std::string& n) { return std::find(dirs.begin(), dirs.end(), n) != dirs.end(); };
    // Being listed depends neither on being enabled nor on a readable pack: modB and broken are
    // here although pushGlobalMods leaves them out. "Images" shows that the names of content
    // folders are matched by exact case.
    for (const char* mod : {"modA", "modB", "modC", "modD", "curMod", "quiet", "broken", "Images"}) {
        EXPECT_TRUE(has(mod)) << mod;
    }
    for (const char* other : {"images", "weeks", "data", "readme.txt"}) EXPECT_FALSE(has(other)) << other;
}

// The graphic's key is the path that was found, so it tells which folder won the search.
TEST_F(PathsTest, ImagesSearchCurrentModThenGlobalModsThenModsThenLibraries) {
    Paths::pushGlobalMods();
    struct Case {
        std::string currentMod;
        std::string key;
        std::string expected;  // the graphic's key; "" for none
    };
    // A current mod that is not a plain folder name counts as no current mod. "modA/../modB" would
    // still end inside mods/, yet it is refused like "../modB", so modB's picture is not reached.
    // Named directly, modB serves its image even though the global list leaves it out.
    const Case cases[] = {
        {"curMod", "logo", "mods/curMod/images/logo.png"},
        {"", "logo", "mods/modA/images/logo.png"},
        {"", "both", "mods/modA/images/both.png"},  // modA comes before modD in the list
        {"", "onlyD", "mods/modD/images/onlyD.png"},
        {"", "rootonly", "mods/images/rootonly.png"},
        {"", "plain", "assets/images/plain.png"},
        {"", "disabled", ""},
        {"", "unlisted", ""},
        {"modB", "disabled", "mods/modB/images/disabled.png"},
        {"../modB", "disabled", ""},
        {"modA/../modB", "disabled", ""},
        {"", "notpng", ""},  // a mod file that is no image
    };
    for (const auto& c : cases) {
        Paths::currentModDirectory = c.currentMod;
        // A capture per case makes each failed lookup report for itself; one shared by the loop
        // would let an early message satisfy the later cases.
        rt::TraceCapture trace;
        auto graphic = Paths::image(c.key);
        if (c.expected.empty()) {
            EXPECT_EQ(graphic, nullptr) << c.currentMod << " " << c.key;
            EXPECT_FALSE(trace.lines().empty());
        } else {
            // ASSERT ends the test here on null, since the next lines dereference the graphic.
            ASSERT_NE(graphic, nullptr) << c.currentMod << " " << c.key;
            EXPECT_EQ(graphic->key, c.expected);
            EXPECT_TRUE(graphic->persist);
            EXPECT_EQ(Paths::localTrackedAssets.back(), c.expected);
        }
    }
    // The library's own copy, with the shared library consulted for a level.
    Paths::globalMods = rt::make<rt::Array>();
    // An empty list and an empty current mod leave only mods/ itself ahead of the libraries, and
    // it holds no logo.
    Paths::currentModDirectory = "";
    EXPECT_EQ(Paths::image("logo")->key, "assets/images/logo.png");
    Paths::setCurrentLevel("week3");
    EXPECT_EQ(Paths::image("s")->key, "shared:assets/shared/images/s.png");
}

TEST_F(PathsTest, SoundsSearchTheSameOrderAndMissingOnesGiveNothing) {
    Paths::pushGlobalMods();
    struct Case {
        std::string currentMod;
        std::string folder;
        std::string key;
        std::string expected;  // the tracked key; "" for none
    };
    // A mod file that matches but cannot be decoded gives null, just as a missing one does, so
    // callers have to handle null in both cases.
    const Case cases[] = {
        {"curMod", "sounds", "beep", "mods/curMod/sounds/beep.ogg"},
        {"", "sounds", "beep", "mods/modA/sounds/beep.ogg"},
        {"", "sounds", "rootonly", "mods/sounds/rootonly.ogg"},
        {"", "music", "freakyMenu", "assets/music/freakyMenu.ogg"},
        {"", "sounds", "nothing", ""},
        {"", "music", "breakfast", ""},  // only the shared library has it, and no level is set
        {"", "sounds", "broken", ""},    // a mod file that is no sound
    };
    for (const auto& c : cases) {
        Paths::currentModDirectory = c.currentMod;
        rt::TraceCapture trace;
        auto sound = Paths::returnSound(c.folder, c.key);
        if (c.expected.empty()) {
            EXPECT_EQ(sound, nullptr) << c.key;
            EXPECT_FALSE(trace.lines().empty()) << c.key;
        } else {
            ASSERT_NE(sound, nullptr) << c.key;
            EXPECT_EQ(Paths::localTrackedAssets.back(), c.expected);
            // The sound is kept under the same key that localTrackedAssets records, and the map
            // holds the very object that was returned, not a second load of it.
            EXPECT_EQ(Paths::currentTrackedSounds.at(c.expected), sound);
        }
    }
    Paths::currentModDirectory = "";
    Paths::globalMods = rt::make<rt::Array>();
    ASSERT_NE(Paths::sound("beep"), nullptr);
    EXPECT_EQ(Paths::localTrackedAssets.back(), "assets/sounds/beep.ogg");
    // The same "breakfast" gave null above; setting a level is what brings the shared library into
    // the search. Sounds are tracked by file path, without the "shared:" prefix that image keys
    // carry.
    Paths::setCurrentLevel("shared");
    ASSERT_NE(Paths::music("breakfast"), nullptr);
    EXPECT_EQ(Paths::localTrackedAssets.back(), "assets/shared/music/breakfast.ogg");
    // inst and voices format the song's name themselves, so "Sunset Walk" and "sunset walk" lead
    // to one folder. That folder lies under assets/songs even while the level is "shared".
    ASSERT_NE(Paths::inst("Sunset Walk"), nullptr);
    EXPECT_EQ(Paths::localTrackedAssets.back(), "assets/songs/sunset-walk/Inst.ogg");
    ASSERT_NE(Paths::voices("sunset walk"), nullptr);
    EXPECT_EQ(Paths::localTrackedAssets.back(), "assets/songs/sunset-walk/Voices.ogg");
}

TEST_F(PathsTest, TextAndJsonSearchTheModsFirst) {
    Paths::pushGlobalMods();
    Paths::currentModDirectory = "curMod";
    EXPECT_EQ(Paths::getTextFromFile("data/x.txt"), "current x\n");
    // Passing true leaves the mods out of the search, so the library's text is read although
    // curMod has a file of that name.
    EXPECT_EQ(Paths::getTextFromFile("data/x.txt", true), "assets x\n");
    EXPECT_EQ(Paths::modsJson("level"), "mods/modA/data/level.json");  // curMod has none
    Paths::currentModDirectory = "";
    EXPECT_EQ(Paths::getTextFromFile("data/x.txt"), "modA x\n");
    EXPECT_EQ(Paths::getTextFromFile("data/level.json"), "{\"from\": \"modA\"}\n");
    Paths::globalMods = rt::make<rt::Array>();
    EXPECT_EQ(Paths::modsJson("level"), "mods/data/level.json");
    EXPECT_EQ(Paths::getTextFromFile("data/level.json"), "{\"from\": \"root mod\"}\n");
    // A path from modFolders does not prove that the file exists: when no mod has it, the path
    // under mods/ is returned all the same.
    EXPECT_EQ(Paths::modFolders("data/none.json"), "mods/data/none.json");  // untested fallback

    // Library texts are reached through the level's libraries.
    EXPECT_THROW(Paths::getTextFromFile("data/s.txt"), rt::Exception);
    // The read that threw just above succeeds once the level brings in the shared library. A
    // missing text is an exception, not an empty string.
    Paths::setCurrentLevel("shared");
    EXPECT_EQ(Paths::getTextFromFile("data/s.txt"), "shared s\n");
}

TEST_F(PathsTest, FileExistsAsksTheCurrentModTheModsFolderAndTheLibraries) {
    Paths::pushGlobalMods();
    Paths::currentModDirectory = "curMod";
    struct Case {
        std::string key;
        bool expected;
    };
    // The onlyD row differs from Paths::image, which does find that picture through modD. A false
    // answer here therefore does not mean that loading would fail.
    const Case cases[] = {
        {"images/logo.png", true},      // current mod
        {"images/rootonly.png", true},  // mods/ itself
        {"images/plain.png", true},     // default library
        {"images/onlyD.png", false},    // global mods are not asked
        {"images/nothing.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::fileExists(c.key, AssetType::IMAGE), c.expected) << c.key;
}

TEST_F(PathsTest, AtlasesTakeImageAndFrameListIndependently) {
    Paths::pushGlobalMods();
    Paths::currentModDirectory = "curMod";
    // curMod replaces the image only; modA's frame list wins over the library's.
    auto frames = Paths::getSparrowAtlas("logo");
    ASSERT_NE(frames, nullptr);
    // The parent graphic shows where the image came from and the frame names show where the list
    // came from; here they are two different mods.
    EXPECT_EQ(frames->get_parent()->key, "mods/curMod/images/logo.png");
    EXPECT_NE(frames->getByName("modA logo0000"), nullptr);
    EXPECT_EQ(frames->frames.size(), 2u);

    Paths::currentModDirectory = "";
    Paths::globalMods = rt::make<rt::Array>();
    // The same name asked again must follow the changed search order and not return the frames
    // built from curMod's image.
    frames = Paths::getSparrowAtlas("logo");
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->get_parent()->key, "assets/images/logo.png");
    EXPECT_NE(frames->getByName("assets logo0000"), nullptr);

    auto packed = Paths::getPackerAtlas("grid");
    ASSERT_NE(packed, nullptr);
    EXPECT_NE(packed->getByName("left"), nullptr);
    EXPECT_NE(packed->getByName("right"), nullptr);

    rt::TraceCapture trace;
    // Both halves are required: null comes back when the image is missing and also when only the
    // frame list is.
    EXPECT_EQ(Paths::getSparrowAtlas("nothing"), nullptr);
    EXPECT_EQ(Paths::getSparrowAtlas("plain"), nullptr);  // an image without a frame list
}

TEST_F(PathsTest, NamesThatLeaveAssetsOrModsReadAsNotFound) {
    Paths::pushGlobalMods();
    // Each of these, joined to "mods/" or "assets/", names a real file outside them or would.
    const std::string names[] = {
        "../modsList.txt",
        "../manifest/default.json",
        "data/../../modsList.txt",
        "/etc/passwd",
        "C:/Windows/win.ini",
        "c:modsList.txt",
        "..\\modsList.txt",
        "data\\x.txt",
        std::string("data/x.txt\0", 11),
    };
    // Names with a backslash are refused even where they would stay inside, as "data\\x.txt"
    // would. The last name is built with its length, 11, to keep the zero byte after the ten
    // characters of data/x.txt; without it the string would be an ordinary, valid name.
    for (const auto& name : names) {
        rt::TraceCapture trace;
        // Each kind of call has its own way to say "not found": path builders return an empty
        // string, loaders return null, and getTextFromFile throws.
        EXPECT_EQ(Paths::modFolders(name), "") << name;
        EXPECT_EQ(Paths::mods(name), "") << name;
        EXPECT_EQ(Paths::getPreloadPath(name), "") << name;
        EXPECT_EQ(Paths::getPath(name, AssetType::TEXT), "") << name;
        EXPECT_FALSE(Paths::fileExists(name, std::nullopt)) << name;
        EXPECT_THROW(Paths::getTextFromFile(name), rt::Exception) << name;
        EXPECT_EQ(Paths::image(name), nullptr) << name;
        EXPECT_EQ(Paths::sound(name), nullptr) << name;
        EXPECT_EQ(Paths::font(name), "") << name;
        EXPECT_FALSE(trace.lines().empty()) << name;
    }
    // Library names are judged as well as file names. "shared/../week3" is refused although it
    // would resolve to a real library.
    EXPECT_EQ(Paths::getLibraryPathForce("images/a.png", "../week3"), "");
    EXPECT_EQ(Paths::getPath("images/a.png", AssetType::IMAGE, "shared/../week3"), "");
    Paths::setCurrentLevel("../shared");
    EXPECT_FALSE(Paths::currentLevel.has_value());
    // A global mod entry a script pushed is skipped unless it is a folder directly under mods/.
    Paths::globalMods->unshift(rt::Value(".."));
    // Followed literally, the ".." entry would give mods/../modsList.txt, the file beside mods/.
    // Skipping it leaves the ordinary fallback path.
    EXPECT_EQ(Paths::modFolders("modsList.txt"), "mods/modsList.txt");
    // The same names inside the tree are fine.
    EXPECT_EQ(Paths::getTextFromFile("./data/x.txt", true), "assets x\n");
}

TEST_F(PathsTest, SongFoldersKeepTheirFormattingAndUnusableOnesAreRefused) {
    struct Case {
        std::string song;
        std::string folder;
    };
    // Characters are replaced one by one and runs of dashes are not merged, so " & " becomes three
    // dashes. Only the first colon and the first dot are changed: "A.B.C" loses one dot and
    // "one:two:three" keeps its second colon.
    const Case cases[] = {
        {"Sunset Walk", "sunset-walk"},
        {"Rock & Roll", "rock---roll"},
        {"one:two:three", "one-two:three"},
        {"A.B.C", "ab.c"},
        {"What?!", "what!"},
        {"..", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::formatToSongPath(c.song), c.folder) << c.song;
    // The formatted name is the one that counts. "..." would pass as a folder name by itself, but
    // formatting drops one dot and leaves "..", while "one:two:three" still holds a colon.
    for (const char* song : {"one:two:three", "..", "...", "a/b", "", "x<y<z"}) {
        rt::TraceCapture trace;
        EXPECT_EQ(Paths::inst(song), nullptr) << song;
        EXPECT_EQ(Paths::voices(song), nullptr) << song;
        EXPECT_FALSE(trace.lines().empty()) << song;
    }
}

TEST_F(PathsTest, SoundRandomAsksForOneOfTheNumberedSounds) {
    rt::TraceCapture trace;
    // The fixture has none of these sounds, so every call leaves a line naming the file it picked,
    // and that is how the choice is observed. Both bounds are included. The test does not ask for
    // all three numbers to turn up, as a random run may miss one.
    for (int i = 0; i < 20; ++i) Paths::soundRandom("miss", 1, 3);
    for (auto& line : trace.lines()) {
        EXPECT_TRUE(line.find("sounds/miss1") != std::string::npos || line.find("sounds/miss2") != std::string::npos ||
                    line.find("sounds/miss3") != std::string::npos)
            << line;
    }
    // One line per call; without this count the loop above would also pass on an empty trace.
    EXPECT_EQ(trace.lines().size(), 20u);
}

TEST(AssetNameTest, RelativeAndFolderNames) {
    struct Case {
        std::string name;
        bool relative;
        bool folder;
    };
    // A folder name is the stricter kind: it must be a single part, not empty and free of
    // characters such as "?" or a tab. Any ".." part fails both checks, even in "a/../b", which
    // would resolve to "b", while "..." is an ordinary name.
    const Case cases[] = {
        {"", true, false},      {"modA", true, true},       {"images/a.png", true, false}, {"./a", true, false},
        {"..", false, false},   {"a/../b", false, false},   {"a/..", false, false},        {"/abs", false, false},
        {"C:x", false, false},  {"a\\b", false, false},     {"a:b", false, false},         {"...", true, true},
        {"what?", true, false}, {"tab\tname", true, false}, {"Images", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetName::isRelative(c.name), c.relative) << c.name;
        EXPECT_EQ(AssetName::isFolder(c.name), c.folder) << c.name;
    }
    // Files inside mods/ pass, and so does modsList.txt at the top, but a path that merely stays
    // inside the game's folder, such as manifest/default.json, does not.
    EXPECT_TRUE(AssetName::isGameFile("modsList.txt"));
    EXPECT_TRUE(AssetName::isGameFile("mods/a/pack.json"));
    EXPECT_FALSE(AssetName::isGameFile("manifest/default.json"));
    EXPECT_FALSE(AssetName::isGameFile("assets/../x"));
}

}  // namespace
}  // namespace game
