// A hostile mod's data files past what the game reads: each row writes a file over one bound of its
// reader (its size, its entries, its lines, its fields) and loads it through the game's own reader,
// which refuses it or cuts it, with a trace line that says so. A second table ships the same files as
// hard links to files outside the game's folders: no reader reads them.
#include "source/data/DataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Trace.h"
#include "source/characters/Character.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/ShaderSources.h"
#include "source/data/Song.h"
#include "source/data/StageData.h"
#include "source/data/WeekData.h"
#include "source/menus/MenuCharacter.h"
#include "source/play/DialogueBoxOrvix.h"
#include "tests/source/PlayState_support.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// The tests write, read and delete paths relative to the working directory (mods, modsList.txt),
// so the fixture moves there before any of them runs. The static helpers build the text of files
// that lie just past a bound; they touch no disk themselves.
class DataFileTest : public PlayStateTest {
protected:
    void SetUp() override {
        PlayStateTest::SetUp();
        inOwnFolder();
    }

    // A JSON object of about `bytes` bytes: `fields` (without braces) and a long text after them.
    static std::string paddedObject(const std::string& fields, size_t bytes) {
        // The tested fields go in front of the padding, so a reader that took the file after all
        // would show their values. With empty fields no comma is written, which keeps the object
        // valid JSON.
        std::string text = "{" + fields + (fields.empty() ? "" : ",") + "\"pad\": \"";
        // The 2 stands for the closing quote and brace, so the result has exactly the bytes asked
        // for: with no fields and 20 bytes, the start takes 9, the padding 9 and the end 2. The
        // comparison keeps the unsigned subtraction from wrapping round; when the fields alone are
        // longer than the size asked for, there is no padding and the text comes out longer.
        text += std::string(bytes > text.size() + 2 ? bytes - text.size() - 2 : 0, 'x');
        return text + "\"}";
    }
    // `count` copies of `entry` as a JSON list.
    static std::string list(size_t count, const std::string& entry) {
        // The comma goes before each entry but the first, so there is no trailing one, and a count
        // of 0 gives an empty list.
        std::string text = "[";
        for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + entry;
        return text + "]";
    }
    // `count` numbered copies of `entry`, "#" standing for the number, as a JSON list.
    static std::string numbered(size_t count, const std::string& entry) {
        // Numbers run from 0 to count - 1. With 1001 entries and a bound of 1000, the last one
        // kept is therefore 999 and the first one cut is 1000, which is what the rows check by
        // name.
        std::string text = "[";
        for (size_t i = 0; i < count; ++i) {
            std::string one = entry;
            // The search starts again from the front after each replacement; it ends because the
            // digits put in hold no "#". An entry may use the mark more than once, as the
            // animations do for anim and name.
            for (size_t at; (at = one.find('#')) != std::string::npos;) one.replace(at, 1, std::to_string(i));
            text += (i ? "," : "") + one;
        }
        return text + "]";
    }
    // The number is put straight after the text and each line ends with a newline: two lines of
    // "w" give w0 and w1. For "Mod|0 " it lands behind the flag, giving "Mod|0 0", so the name
    // before the bar is the same in each line.
    static std::string lines(size_t count, const std::string& line) {
        std::string text;
        for (size_t i = 0; i < count; ++i) text += line + std::to_string(i) + "\n";
        return text;
    }
};

// 1048576, the figure the refusal messages quote; a file of kMiB + 1 bytes is the smallest one
// past that bound.
constexpr size_t kMiB = size_t(1) << 20;

// Rows run in three steps: write the file, call the reader under a trace capture, then compare the
// result and the trace. To add a row, keep its file past one bound only, or another bound may
// answer first and the expected message will not come.
TEST_F(DataFileTest, EveryReaderBoundsWhatAModsFileCosts) {
    const std::string png = (fixture / "assets/images/NOTE_assets.png").string();
    struct Case {
        const char* what;
        std::function<void()> write;
        // Reads through the game's reader; true when the result is the refusal or the cut expected.
        std::function<bool()> bounded;
        std::string traced;  // a trace line that says so ("" when the refusal is an error instead)
    };
    // The write functions capture png by reference, so they may only run while this test function
    // is active; the loop below does that.
    const Case cases[] = {
        {"a character file too large",
         [&] { writeFile("mods/characters/huge.json", paddedObject(R"("image": "x")", kMiB + 1)); },
         [] { return rt::make<Character>(0, 0, "huge")->imageFile != "x"; },
         "Could not read the character file mods/characters/huge.json: Cannot read mods/characters/huge.json: "
         "larger than 1048576 bytes"},
        {"a character's animations",
         [&] {
             // The entries come to some 60 KB, well under 1 MiB, so it is the count that stops
             // them and not the file's size.
             writeFile("mods/characters/many.json",
                       R"({"image": "x", "animations": )" +
                           numbered(1001, R"({"anim": "a#", "name": "a#", "fps": 24, "offsets": [1, 2]})") + "}");
         },
         [] {
             auto c = rt::make<Character>(0, 0, "many");
             // The cut has to show in both places that hold animations: the array and the offsets
             // by name. Checking a999 and a1000 also shows that it is the end of the list that is
             // dropped.
             return c->animationsArray.array()->length() == 1000 && c->animOffsets.count("a999") &&
                    !c->animOffsets.count("a1000");
         },
         "Character many: 1001 animations, only the first 1000 are used"},
        {"an animation's frame indices",
         [&] {
             // The indices may all be 0 since only their number matters. The list takes about 20
             // KB, again far below the size bound.
             writeFile("mods/characters/longanim.json",
                       R"({"image": "x", "animations": [{"anim": "idle", "name": "i", "indices": )" + list(10001, "0") +
                           "}]}");
         },
         [] {
             auto c = rt::make<Character>(0, 0, "longanim");
             const rt::Value entry = c->animationsArray.array()->get(0);
             return rt::getField(entry, "indices", rt::NullMode::Lenient).array()->length() == 10000;
         },
         "Animation idle of character longanim: 10001 frame indices, only the first 10000 are used"},
        {"a menu character file too large",
         [&] { writeFile("mods/images/menucharacters/huge.json", paddedObject(R"("image": "x")", kMiB + 1)); },
         [] {
             auto menu = rt::make<MenuCharacter>(0, std::string("huge"));
             return menu->frames == nullptr;
         },
         "Could not read the menu character file mods/images/menucharacters/huge.json: Cannot read "
         "mods/images/menucharacters/huge.json: larger than 1048576 bytes"},
        {"a stage file too large",
         [&] { writeFile("mods/stages/huge.json", paddedObject(R"("defaultZoom": 2)", kMiB + 1)); },
         [] {
             // This reader throws instead of tracing, so the row passes only on the exact message;
             // a normal return falls through to false. The empty trace text then makes the loop
             // skip its search.
             try {
                 StageData::getStageFile("huge");
             } catch (const rt::Exception& e) {
                 return e.value().toString() ==
                        "Stage file mods/stages/huge.json could not be read: Cannot read mods/stages/huge.json: "
                        "larger than 1048576 bytes";
             }
             return false;
         },
         ""},
        {"a week file too large",
         [&] { writeFile("mods/weeks/huge.json", paddedObject(R"("songs": [["a", "b", [1, 2, 3]]])", kMiB + 1)); },
         [] {
             WeekData::reloadWeekFiles(false);
             return !WeekData::weeksLoaded->exists(rt::Value("huge"));
         },
         "Skipped week file mods/weeks/huge.json: Cannot read mods/weeks/huge.json: File too large"},
        {"a week's songs",
         [&] {
             writeFile("mods/weeks/long.json", R"({"songs": )" + numbered(1001, R"(["s#", "dad", [1, 2, 3]])") + "}");
         },
         [] {
             WeekData::reloadWeekFiles(false);
             rt::Ref<WeekData> week = WeekData::loaded("long");
             // The null check comes first because a week that failed to load would have no songs
             // to ask for. Song 999 still being s999 shows that the order is kept and only the
             // tail is lost.
             return week && week->songs->length() == 1000 && week->songs->get(999).array()->get(0) == rt::Value("s999");
         },
         "Week long: 1001 songs, only the first 1000 are used"},
        {"the week files",
         [&] {
             // Starting at 10000 gives all names five digits, so sorting by name and by number
             // agree: w10999 is the 1000th file and w11000 the 1001st. Starting at 0 would put
             // w1000 before w2 and make the file left out harder to predict.
             for (int i = 0; i < 1001; ++i)
                 writeFile("mods/ManyWeeks/weeks/w" + std::to_string(10000 + i) + ".json", "{}");
         },
         [] {
             WeekData::reloadWeekFiles(false);
             return WeekData::weeksList->length() == 1000 && WeekData::weeksLoaded->exists(rt::Value("w10999")) &&
                    !WeekData::weeksLoaded->exists(rt::Value("w11000"));
         },
         "More than 1000 week files: the rest are left out"},
        {"weekList.txt's lines", [&] { writeFile("mods/weeks/weekList.txt", lines(10001, "w")); },
         [] { return CoolUtil::coolTextFile("mods/weeks/weekList.txt").size() == 10000; },
         "Text file mods/weeks/weekList.txt: 10001 lines, only the first 10000 are used"},
        {"weekList.txt too large", [&] { writeFile("mods/weeks/weekList.txt", std::string(kMiB + 1, 'w')); },
         [] { return CoolUtil::coolTextFile("mods/weeks/weekList.txt").empty(); },
         "Cannot read mods/weeks/weekList.txt: larger than 1048576 bytes"},
        {"modsList.txt too large", [&] { writeFile("modsList.txt", "Listed|1\n" + std::string(kMiB, 'm')); },
         [] {
             // The mod's folder exists and its enabled entry is the first line of the list, so a
             // reader that took just the start of the file would pick it. An empty
             // currentModDirectory thus means that nothing of the list was used.
             fs::create_directories("mods/Listed");
             WeekData::loadTheFirstEnabledMod();
             return CoolUtil::coolTextFile("modsList.txt").empty() && Paths::currentModDirectory.empty();
         },
         "Cannot read modsList.txt: File too large"},
        {"modsList.txt's lines", [&] { writeFile("modsList.txt", lines(10001, "Mod|0 ") + "Last|1\n"); },
         [] {
             fs::create_directories("mods/Last");
             WeekData::loadTheFirstEnabledMod();
             return CoolUtil::coolTextFile("modsList.txt").size() == 10000 && Paths::currentModDirectory.empty();
         },
         "Text file modsList.txt: 10002 lines, only the first 10000 are used"},
        {"a pack.json too large",
         [&] {
             // The mod is enabled and its pack asks to run globally, so that only the size of
             // pack.json can keep it out of the result.
             writeFile("modsList.txt", "BigPack|1\n");
             writeFile("mods/BigPack/pack.json", paddedObject(R"("runsGlobally": true)", kMiB + 1));
         },
         [] { return Paths::pushGlobalMods()->length() == 0; },
         "Cannot read mods/BigPack/pack.json: larger than 1048576 bytes"},
        {"the mods that run globally",
         [&] {
             std::string list;
             // Mod0 to Mod100 make 101 mods, each with its pack and its enabled line in the same
             // order, so Mod100 is the one past the bound that the trace line names.
             for (int i = 0; i < 101; ++i) {
                 const std::string name = "Mod" + std::to_string(i);
                 writeFile("mods/" + name + "/pack.json", R"({"runsGlobally": true})");
                 list += name + "|1\n";
             }
             writeFile("modsList.txt", list);
         },
         [] {
             const bool bounded = Paths::pushGlobalMods()->length() == 100;
             // The loop's clean-up does not touch Paths::globalMods, so the row empties it here,
             // after the count has been taken, to keep this row's mods out of the later ones.
             Paths::globalMods = rt::make<rt::Array>();
             return bounded;
         },
         "More than 100 mods run globally: Mod100 and those after it do not"},
        {"a dialogue file too large",
         [&] {
             // Dialogue files have a larger bound than the other JSON files here: 8 * 1048576 =
             // 8388608 bytes, and this file has one more.
             writeFile("mods/data/talk/huge.json",
                       paddedObject(R"("dialogue": [{"portrait": "bf", "text": "hi"}])", 8 * kMiB + 1));
         },
         [] {
             try {
                 DialogueBoxOrvix::parseDialogue("mods/data/talk/huge.json");
             } catch (const rt::Exception& e) {
                 return e.value().toString() == "Cannot read mods/data/talk/huge.json: larger than 8388608 bytes";
             }
             return false;
         },
         ""},
        {"a dialogue's lines",
         [&] {
             writeFile("mods/data/talk/lines.json",
                       R"({"dialogue": )" + numbered(10001, R"({"portrait": "bf", "text": "line #"})") + "}");
         },
         [] {
             rt::Value file = DialogueBoxOrvix::parseDialogue("mods/data/talk/lines.json");
             // The list is a plain pointer to an array that the file value owns, so file has to
             // stay alive until the comparison is done.
             const rt::Array* list = rt::getField(file, "dialogue", rt::NullMode::Lenient).array();
             return list->length() == 10000 &&
                    rt::getField(list->get(9999), "text", rt::NullMode::Lenient) == rt::Value("line 9999");
         },
         "Dialogue file mods/data/talk/lines.json: 10001 lines, only the first 10000 are used"},
        {"a dialogue's speakers",
         [&] {
             // One line for each of 33 speakers, p0 to p32. The bound counts different portraits,
             // so the last one to get a character is p31.
             writeFile("mods/data/talk/crowd.json",
                       R"({"dialogue": )" + numbered(33, R"({"portrait": "p#", "text": "hi"})") + "}");
         },
         [] {
             auto box = rt::make<DialogueBoxOrvix>(DialogueBoxOrvix::parseDialogue("mods/data/talk/crowd.json"));
             // The outcome is stored before the box is destroyed, since the check reads its
             // characters. No portrait files are written for these names; the characters are
             // counted all the same.
             const bool bounded = box->arrayCharacters.size() == DialogueBoxOrvix::kMaxPortraits &&
                                  box->arrayCharacters.back()->curCharacter == "p31";
             box->destroy();
             return bounded;
         },
         "Dialogue with more than 32 speakers: the later ones speak without a portrait"},
        {"a dialogue portrait too large",
         [&] { writeFile("mods/images/dialogue/huge.json", paddedObject(R"("dialogue_pos": "center")", kMiB + 1)); },
         [] { return rt::make<DialogueCharacter>(0, 0, std::string("huge"))->position() != "center"; },
         "Dialogue portrait mods/images/dialogue/huge.json is badly formatted: Cannot read "
         "mods/images/dialogue/huge.json: larger than 1048576 bytes"},
        {"a dialogue portrait's expressions",
         [&] {
             writeFile(
                 "mods/images/dialogue/faces.json",
                 R"({"animations": )" + numbered(1001, R"({"anim": "e#", "loop_name": "l", "idle_name": "i"})") + "}");
         },
         [] {
             auto face = rt::make<DialogueCharacter>(0, 0, std::string("faces"));
             return face->dialogueAnimations->size() == 1000 && !face->dialogueAnimations->exists(rt::Value("e1000"));
         },
         "Dialogue portrait faces: 1001 expressions, only the first 1000 are used"},
        {"a shader too large",
         [&] { writeFile("mods/shaders/huge.frag", std::string(ShaderSources::kMaxFileBytes + 1, ' ')); },
         [] {
             // Refused by its size before it is read; the caller shows the reason as a red line.
             std::string why;
             // The call on the left runs first and fills in the reason that the right side
             // compares, so the two sides cannot be swapped.
             return ShaderSources::find("huge", &why).isNull() &&
                    why == "Shader file mods/shaders/huge.frag is too large (131073 bytes, more than 131072)";
         },
         ""},
        {"a sheet's frame list too large (a note skin's too)",
         [&] {
             // copy_file does not make missing folders, so the folder comes first. The picture
             // itself is a good one, which leaves the frame list as the cause of the null result;
             // the 29 bytes of its two tags are what take it past the bound.
             fs::create_directories("mods/images");
             fs::copy_file(png, "mods/images/hugeskin.png");
             writeFile("mods/images/hugeskin.xml",
                       "<TextureAtlas>" + std::string(Paths::kMaxFrameListBytes, ' ') + "</TextureAtlas>");
         },
         [] { return Paths::getSparrowAtlas("hugeskin") == nullptr; },
         "Could not read the frames of hugeskin: Cannot read mods/images/hugeskin.xml: larger than 16777216 bytes"},
        {"the title's file, as the title screen reads it",
         [&] { writeFile("mods/images/gfDanceTitle.json", paddedObject(R"("titlex": 1)", kMiB + 1)); },
         [] {
             try {
                 // Here the caller passes the bound, so the row gives the reader
                 // DataFile::kMaxBytes itself.
                 Paths::getTextFromFile("images/gfDanceTitle.json", false, DataFile::kMaxBytes);
             } catch (const rt::Exception& e) {
                 return e.value().toString() == "Cannot read mods/images/gfDanceTitle.json: larger than 1048576 bytes";
             }
             return false;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        bool bounded = false;
        std::vector<std::string> lines;
        {
            // The capture covers the reader alone, not the writing of the file. Its lines are
            // copied out because it ends with this block, while the checks come after it.
            rt::TraceCapture trace;
            bounded = c.bounded();
            lines = trace.lines();
        }
        EXPECT_TRUE(bounded);
        if (!c.traced.empty()) {
            bool found = false;
            // A match on part of a line is enough, so the reader may put text before or after the
            // expected words. Lines besides the expected one are allowed.
            for (const std::string& line : lines) found = found || line.find(c.traced) != std::string::npos;
            EXPECT_TRUE(found) << "no trace line " << c.traced;
        }
        // Each row on a mods folder of its own.
        fs::remove_all("mods");
        fs::remove("modsList.txt");
        // The week lists and the text reader's memory are static and outlive the deleted files.
        // Without these resets a row could find the weeks of an earlier one, or miss a cut that
        // had already been told.
        WeekData::reset();
        CoolUtil::reset();
    }
}

// A long modsList.txt is read by startup, the week walk, the global mods and the menus: its cut is
// told once for the text, and again only when the text changes.
TEST_F(DataFileTest, ALongModsListIsToldOnce) {
    // Starts with no text remembered as told; otherwise an earlier test could have used up the one
    // line that is counted here.
    CoolUtil::reset();
    const auto countCutLines = [](const std::vector<std::string>& lines) {
        int n = 0;
        // The comparison adds 0 or 1. The search stops before the number of lines, so it counts
        // the messages for 10001 and for 10002 lines alike.
        for (const std::string& line : lines) n += line.find("Text file modsList.txt:") != std::string::npos;
        return n;
    };
    // Goes through the separate users of the list and then reads it directly; the size returned
    // shows that the cut still holds on repeated reads, even when no line is traced.
    const auto readEverywhere = [] {
        WeekData::loadTheFirstEnabledMod();
        WeekData::reloadWeekFiles(false);
        Paths::pushGlobalMods();
        return CoolUtil::coolTextFile("modsList.txt").size();
    };
    rt::Files::writeText("modsList.txt", lines(10001, "Mod|0 "));
    {
        // One capture spans both rounds, so the second round must add no further line to the first
        // one's.
        rt::TraceCapture trace;
        EXPECT_EQ(readEverywhere(), 10000u);
        EXPECT_EQ(readEverywhere(), 10000u);
        EXPECT_EQ(countCutLines(trace.lines()), 1);
    }
    // The first 10000 lines are the same as before, so the kept part does not change; only the
    // text past the cut does. The line is told again, which shows that the whole text is compared
    // and not just what is used.
    rt::Files::writeText("modsList.txt", lines(10002, "Mod|0 "));
    {
        rt::TraceCapture trace;
        EXPECT_EQ(readEverywhere(), 10000u);
        EXPECT_EQ(countCutLines(trace.lines()), 1);
    }
    fs::remove("modsList.txt");
    Paths::globalMods = rt::make<rt::Array>();
    WeekData::reset();
    CoolUtil::reset();
}

// The same readers on files that are hard links to files outside the game's folders (an archive
// can carry such links): each reads nothing of them, as if they were missing or broken.
TEST_F(DataFileTest, HardLinkedModFilesAreNotRead) {
    // A hard link cannot cross file systems, so this folder has to be on the same one as the
    // working directory, while still lying outside the game's folders.
    const std::string outside = (songRoot / "outside").string();
    fs::create_directories(outside);
    // Each file is valid for its reader and holds something that shows when it was used, such as
    // the image "secret" or the position "center". They have to stay valid, because the same files
    // are later expected to load as copies.
    rt::Files::writeText(outside + "/character.json", R"({"image": "secret"})");
    rt::Files::writeText(outside + "/stage.json", R"({"defaultZoom": 7})");
    rt::Files::writeText(outside + "/week.json", R"({"songs": [["secret", "dad", [1, 2, 3]]]})");
    rt::Files::writeText(outside + "/menu.json", R"({"image": "secret", "flipX": true})");
    rt::Files::writeText(outside + "/dialogue.json", R"({"dialogue": [{"portrait": "bf", "text": "secret"}]})");
    rt::Files::writeText(outside + "/portrait.json", R"({"dialogue_pos": "center"})");
    rt::Files::writeText(outside + "/pack.json", R"({"runsGlobally": true})");
    rt::Files::writeText(outside + "/shader.frag", "void main() {}");
    rt::Files::writeText(outside + "/list.txt", "secret");
    struct Case {
        const char* what;
        const char* file;            // under outside/
        const char* link;            // the hard link the mod ships
        std::function<bool()> read;  // true when the reader used the file
    };
    const Case cases[] = {
        {"character", "character.json", "mods/characters/linked.json",
         [] { return rt::make<Character>(0, 0, "linked")->imageFile == "secret"; }},
        {"stage", "stage.json", "mods/stages/linked.json",
         [] {
             try {
                 // A null result and an exception both count as not read; the row does not fix
                 // which of the two the reader chooses.
                 return !StageData::getStageFile("linked").isNull();
             } catch (const rt::Exception&) {
                 return false;
             }
         }},
        {"week", "week.json", "mods/weeks/linked.json",
         [] {
             WeekData::reloadWeekFiles(false);
             return WeekData::weeksLoaded->exists(rt::Value("linked"));
         }},
        {"week list", "list.txt", "mods/weeks/weekList.txt",
         [] { return !CoolUtil::coolTextFile("mods/weeks/weekList.txt").empty(); }},
        {"menu character", "menu.json", "mods/images/menucharacters/linked.json",
         [] { return rt::make<MenuCharacter>(0, std::string("linked"))->flipX; }},
        {"dialogue", "dialogue.json", "mods/data/talk/linked.json",
         [] { return !DialogueBoxOrvix::loadDialogue("talk", "linked").isNull(); }},
        {"dialogue portrait", "portrait.json", "mods/images/dialogue/linked.json",
         [] { return rt::make<DialogueCharacter>(0, 0, std::string("linked"))->position() == "center"; }},
        {"pack.json", "pack.json", "mods/LinkedMod/pack.json",
         [] {
             // The list is written inside the read because a pack is looked at only for a listed
             // mod. It runs twice, for the link and for the copy, and writes the same text both
             // times.
             rt::Files::writeText("modsList.txt", "LinkedMod|1\n");
             return Paths::pushGlobalMods()->length() > 0;
         }},
        {"shader", "shader.frag", "mods/shaders/linked.frag", [] { return !ShaderSources::find("linked").isNull(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither the link nor the copy makes its parent folders, and both throw on failure, so a
        // row that cannot be set up ends the test instead of passing by accident.
        fs::create_directories(fs::path(c.link).parent_path());
        fs::create_hard_link(outside + "/" + c.file, c.link);
        {
            // Keeps the refusals' trace lines out of the test output; they are not checked here.
            rt::TraceCapture quiet;
            EXPECT_FALSE(c.read());
        }
        // A plain copy of the same file is read.
        fs::remove(c.link);
        // The link's name must be gone first, as copy_file refuses a target that exists. Removing
        // it leaves the outside file in place. Since path and content are the same as before, the
        // copy loading shows that the link alone caused the refusal, and that the refusal is not
        // remembered for that path.
        fs::copy_file(outside + "/" + c.file, c.link);
        {
            rt::TraceCapture quiet;
            EXPECT_TRUE(c.read());
        }
        fs::remove_all("mods");
        fs::remove("modsList.txt");
        // The copied pack.json did put a mod on the global list, so it is emptied along with the
        // weeks before the next row starts.
        Paths::globalMods = rt::make<rt::Array>();
        WeekData::reset();
    }
}

}  // namespace
}  // namespace game::testing
