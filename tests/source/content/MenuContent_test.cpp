// The game's own art and data for the play screen's skins and pop-ups, the title screen, the menus,
// the dialogue, the options and editors, the fonts and the example mod, checked as the game reads
// them: every image and atlas a screen names is found through Paths from the repository's
// assets/ tree, every atlas has each frame-name prefix its animations are built from (and enough
// frames where an animation picks frames by index), every data file has the keys its reader uses,
// and every font name resolves to an installed face.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/EmbeddedResources.h"
#include "platform/gfx/BitmapData.h"
#include "platform/text/FontFace.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/system/PxAssets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Containers.h"
#include "source/animateatlas/AtlasFrameMaker.h"
#include "source/data/Achievements.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"
#include "source/play/Conductor.h"
#include "source/play/Note.h"
#include "source/play/NoteSplash.h"
#include "source/play/PlayStateAccess.h"
#include "source/play/StrumNote.h"
#include "source/play/TavrinText.h"
#include "source/startup/ManifestResources.h"
#include "tests/source/content/GameAssets_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kRoot = fs::path(PX_FIXTURES_DIR) / ".." / "..";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

json readJson(const fs::path& path) {
    return json::parse(readFile(path));
}

// Every piece between separators, nothing trimmed: a separator at the end gives an empty last piece.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    for (size_t start = 0;;) {
        size_t end = text.find(separator, start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return out;
        start = end + separator.size();
    }
}

// The repository root as the working folder, with the three asset libraries the game registers
// (the songs, the shared library and everything else under assets/), scanned from the tree.
class GameArt : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(kRoot);
        reset();
        game::ManifestResources::registerScannedLibraries();
    }
    void TearDown() override {
        reset();
        fs::current_path(previous_);
    }

    // The atlas as a sprite loads it; every frame inside its sheet.
    static rt::Ref<px::PxAtlasFrames> atlas(const std::string& key) {
        auto frames = game::Paths::getSparrowAtlas(key);
        if (!frames) return nullptr;
        for (const auto& f : frames->frames) {
            auto* parent = f->get_parent();
            EXPECT_TRUE(parent && f->frame->x >= 0 && f->frame->y >= 0 && f->frame->width > 0 &&
                        f->frame->x + f->frame->width <= parent->width &&
                        f->frame->y + f->frame->height <= parent->height)
                << key << ": " << f->name.value_or("?");
        }
        return frames;
    }

    // Checks each prefix names at least `minFrames` frames of the atlas.
    static void expectPrefixes(const std::string& key, const std::vector<std::string>& prefixes, size_t minFrames = 1) {
        SCOPED_TRACE(key);
        auto frames = atlas(key);
        ASSERT_TRUE(frames) << "no atlas images/" << key;
        for (const auto& prefix : prefixes) {
            EXPECT_GE(frames->getAllByPrefix(prefix).size(), minFrames) << "prefix \"" << prefix << "\"";
        }
    }

    static void expectImage(const std::string& key) {
        EXPECT_TRUE(game::Paths::image(key)) << "no image images/" << key << ".png";
    }

private:
    static void reset() {
        assets::Assets::reset();
        px::BitmapFrontEnd::instance().reset();
        game::Paths::reset();
        game::CoolUtil::reset();
        game::SettingsAccess::resetSettings();
        game::Conductor::reset();
        game::PlayStateAccess::SONG = rt::Value();
        game::PlayStateAccess::isPixelStage = false;
        game::PlayStateAccess::instance = nullptr;
    }
    fs::path previous_;
};

// ---- play screen

TEST_F(GameArt, NoteReceptorAndSplashSkinsHaveEveryAnimationPrefix) {
    const std::vector<std::string> colours = {"purple", "blue", "green", "red"};
    std::vector<std::string> notePrefixes;
    for (const auto& c : colours) {
        notePrefixes.push_back(c + "0");
        notePrefixes.push_back(c + " hold end");
        notePrefixes.push_back(c + " hold piece");
    }
    expectPrefixes("HURTNOTE_assets", notePrefixes);
    std::vector<std::string> withReceptors = notePrefixes;
    for (const std::string d : {"LEFT", "DOWN", "UP", "RIGHT"}) withReceptors.push_back("arrow" + d);
    for (const std::string d : {"left", "down", "up", "right"}) {
        withReceptors.push_back(d + " press");
        withReceptors.push_back(d + " confirm");
    }
    expectPrefixes("NOTE_assets", withReceptors);
    std::vector<std::string> splashes;
    for (const auto& c : colours) {
        for (const std::string n : {"1", "2"}) splashes.push_back("note splash " + c + " " + n);
    }
    expectPrefixes("noteSplashes", splashes);
    expectPrefixes("HURTnoteSplashes", splashes);
}

// The play field's own classes, built as the play state builds them, find every animation they
// play in the game's skins, on both kinds of stage.
TEST_F(GameArt, ReceptorsNotesAndSplashesPlayEveryAnimationFromTheGamesSkins) {
    auto chart = rt::make<rt::Record>();
    chart->set("song", rt::Value("Test"));
    chart->set("bpm", rt::Value(120));
    game::PlayStateAccess::SONG = rt::Value(chart);
    game::Conductor::changeBPM(120);
    const std::string colours[4] = {"purple", "blue", "green", "red"};
    for (bool pixel : {false, true}) {
        game::PlayStateAccess::isPixelStage = pixel;
        for (int32_t lane = 0; lane < 4; ++lane) {
            SCOPED_TRACE(std::string(pixel ? "pixel " : "") + "lane " + std::to_string(lane));
            auto strum = rt::make<game::StrumNote>(0, 50, lane, 1);
            for (const char* anim : {"static", "pressed", "confirm"}) {
                ASSERT_TRUE(strum->animation->exists(anim)) << anim;
                EXPECT_GT(strum->animation->getByName(anim)->get_numFrames(), 0) << anim;
            }
            for (const std::optional<std::string>& type :
                 {std::optional<std::string>(), std::optional<std::string>("Hurt Note")}) {
                auto head = rt::make<game::Note>(0, lane);
                head->set_noteType(type);
                EXPECT_TRUE(head->animation->exists(colours[lane] + "Scroll"));
                auto end = rt::make<game::Note>(100, lane, head, true);
                end->set_noteType(type);
                auto next = rt::make<game::Note>(200, lane, end, true);
                EXPECT_TRUE(end->animation->exists(colours[lane] + "hold"));
                EXPECT_TRUE(next->animation->exists(colours[lane] + "holdend"));
            }
        }
    }
    game::PlayStateAccess::isPixelStage = false;
    for (const std::string skin : {"noteSplashes", "HURTnoteSplashes"}) {
        auto splash = rt::make<game::NoteSplash>(0, 0, 0);
        for (int32_t lane = 0; lane < 4; ++lane) {
            splash->setupNoteSplash(0, 0, lane, skin);
            for (const char* n : {"-1", "-2"}) {
                EXPECT_TRUE(splash->animation->exists("note" + std::to_string(lane) + n)) << skin << lane << n;
            }
        }
    }
}

TEST_F(GameArt, PixelSkinsCutIntoTheirGrids) {
    struct Grid {
        std::string key;
        int columns, rows;
    };
    const Grid grids[] = {{"pixelUI/NOTE_assets", 4, 5},
                          {"pixelUI/NOTE_assetsENDS", 4, 2},
                          {"pixelUI/HURTNOTE_assets", 4, 5},
                          {"pixelUI/HURTNOTE_assetsENDS", 4, 2}};
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.key);
        auto graphic = game::Paths::image(g.key);
        ASSERT_TRUE(graphic);
        EXPECT_EQ(graphic->width % g.columns, 0);
        EXPECT_EQ(graphic->height % g.rows, 0);
        EXPECT_GT(graphic->width / g.columns, 4);
    }
}

TEST_F(GameArt, PopUpsCountdownAndBarsExistInBothStageKinds) {
    std::vector<std::string> names = {"sick", "good", "bad", "shit", "combo"};
    for (int d = 0; d <= 9; ++d) names.push_back("num" + std::to_string(d));
    for (const auto& n : names) {
        expectImage(n);
        expectImage("pixelUI/" + n + "-pixel");
    }
    for (const std::string n : {"ready", "set", "go", "pixelUI/ready-pixel", "pixelUI/set-pixel", "pixelUI/date-pixel",
                                "healthBar", "timeBar", "glimrey", "eventArrow"}) {
        expectImage(n);
    }
    std::vector<std::string> quant;
    for (int i = 0; i < 11; ++i)
        quant.push_back("chart_quant" + std::string(i < 10 ? "000" : "00") + std::to_string(i));
    expectPrefixes("chart_quant", quant);
}

// The widget kit's images are compiled into the program, sized for the slices the kit cuts them at.
TEST_F(GameArt, WidgetKitImagesAreBuiltIn) {
    struct Kit {
        const char* name;
        int width, height;
    };
    const Kit kit[] = {{"px/px-ui/img/box.png", 16, 16},
                       {"px/px-ui/img/button_thin.png", 18, 54},
                       {"px/px-ui/img/dropdown_mark.png", 10, 6},
                       {"px/px-ui/img/invis.png", 5, 5},
                       {"px/px-ui/img/hilight.png", 5, 5}};
    for (const Kit& k : kit) {
        auto bytes = assets::EmbeddedResources::get(k.name);
        ASSERT_TRUE(bytes) << k.name;
        auto bitmap = gfx::BitmapData::fromBytes(bytes->data(), bytes->size());
        ASSERT_TRUE(bitmap) << k.name;
        EXPECT_EQ(bitmap->get_width(), k.width) << k.name;
        EXPECT_EQ(bitmap->get_height(), k.height) << k.name;
    }
}

TEST_F(GameArt, EveryAchievementHasAnIcon) {
    auto table = game::Achievements::achievementsStuff;
    ASSERT_GT(table->length(), 0);
    for (int32_t i = 0; i < table->length(); ++i) {
        // Each row: name, description, save tag, hidden flag; the icon is named by the tag.
        expectImage("achievements/" + table->get(i).array()->get(2).asString());
    }
    expectImage("achievements/lockedachievement");
}

// ---- title screen and menus

TEST_F(GameArt, TitleScreenFileAtlasesAndIntroText) {
    json title = readJson("assets/images/gfDanceTitle.json");
    for (const char* key : {"titlex", "titley", "startx", "starty", "gfx", "gfy", "bpm"}) {
        EXPECT_TRUE(title.contains(key) && title[key].is_number()) << key;
    }
    EXPECT_GT(title["bpm"].get<double>(), 0);
    expectPrefixes("logoBumpin", {"LOGO VS GLOAM PELWICK BRISALO instancia"});
    // The dancer's two dances pick frames 0 to 30 by index.
    expectPrefixes("gfDanceTitle", {"ufo hecho mierda"}, 31);
    // The title text is read from this exact file, and is of the pulsing kind.
    ASSERT_TRUE(fs::is_regular_file("assets/images/titleEnter.png"));
    expectPrefixes("titleEnter", {"ENTER IDLE", "ENTER PRESSED", "ENTER FREEZE"});
    for (const std::string n : {"menuBG", "menuDesat", "partnerLogo"}) expectImage(n);

    // Split as the title screen splits it: at every line feed, nothing trimmed, so a final line feed
    // would add an empty line that the random pick could choose.
    auto intro = split(readFile("assets/data/introText.txt"), "\n");
    ASSERT_GE(intro.size(), 2u);
    for (const auto& line : intro) {
        EXPECT_EQ(line.find('\r'), std::string::npos);
        size_t sep = line.find("--");
        ASSERT_NE(sep, std::string::npos) << line;
        EXPECT_GT(sep, 0u) << line;
        EXPECT_LT(sep + 2, line.size()) << line;
    }
}

TEST_F(GameArt, MainMenuStoryScreenAndStoryMenuArt) {
    expectPrefixes("tablet_hand", {"anim_static", "anim_enter"});
    std::vector<std::string> buttons;
    for (const std::string letter : {"s", "f", "o", "c"}) {
        buttons.push_back(letter + "_unselected");
        buttons.push_back(letter + "_selected");
    }
    expectPrefixes("main_menu", buttons);
    for (const std::string n : {"backgroundsky", "buildingandufo", "blackbox", "textstuff"}) {
        expectImage("pelwickstorymenu/" + n);
    }
    expectPrefixes("campaign_menu_UI_assets",
                   {"lock", "arrow left", "arrow push left", "arrow right", "arrow push right"});
    expectImage("Menu_Tracks");
    auto defaults = game::CoolUtil::defaultDifficulties;
    for (int32_t i = 0; i < defaults->length(); ++i) {
        expectImage("menudifficulties/" + game::Paths::formatToSongPath(defaults->get(i).asString()));
    }
}

// Every week under assets/weeks names its title picture, its background and its menu characters.
TEST_F(GameArt, EveryWeekHasItsTitleBackgroundAndMenuCharacters) {
    std::set<std::string> characters = {"bf"};  // the default menu character's file must exist
    for (const auto& entry : fs::directory_iterator("assets/weeks")) {
        if (entry.path().extension() != ".json") continue;
        std::string week = entry.path().stem().string();
        SCOPED_TRACE(week);
        json file = readJson(entry.path());
        expectImage("storymenu/" + week);
        std::string background = file.value("weekBackground", "");
        if (!background.empty()) expectImage("menubackgrounds/menu_" + background);
        for (const auto& c : file["weekCharacters"]) {
            if (!c.get<std::string>().empty()) characters.insert(c.get<std::string>());
        }
    }
    for (const auto& name : characters) {
        SCOPED_TRACE(name);
        fs::path path = "assets/images/menucharacters/" + name + ".json";
        ASSERT_TRUE(fs::is_regular_file(path));
        json c = readJson(path);
        ASSERT_TRUE(c["image"].is_string() && c["idle_anim"].is_string() && c["position"].is_array());
        EXPECT_EQ(c["position"].size(), 2u);
        EXPECT_TRUE(c["scale"].is_number());
        EXPECT_GT(c["scale"].get<double>(), 0);
        std::vector<std::string> prefixes = {c["idle_anim"].get<std::string>()};
        if (c.contains("confirm_anim") && c["confirm_anim"].is_string()) prefixes.push_back(c["confirm_anim"]);
        expectPrefixes("menucharacters/" + c["image"].get<std::string>(), prefixes);
    }
    // The bf file has a cheer for the week start, distinct from its idle.
    json bf = readJson("assets/images/menucharacters/bf.json");
    EXPECT_NE(bf["confirm_anim"], bf["idle_anim"]);
}

TEST_F(GameArt, OptionsAndCreditsArt) {
    expectPrefixes("checkboxanim", {"checkbox0", "checkbox anim reverse", "checkbox anim0", "checkbox finish"});
    // The unticked look must not be taken for the ticking animation's frames, nor the other way round.
    auto frames = atlas("checkboxanim");
    ASSERT_TRUE(frames);
    for (const auto& f : frames->getAllByPrefix("checkbox anim0")) {
        EXPECT_EQ(f->name->find("reverse"), std::string::npos);
    }
    for (const std::string icon : {"pelwick", "art", "music", "code", "mods"}) expectImage("credits/" + icon);
}

// ---- dialogue

TEST_F(GameArt, SpeechBubbleAndPortraitFiles) {
    expectPrefixes("speech_bubble", {"speech bubble normal", "Speech Bubble Normal Open", "AHH speech bubble",
                                     "speech bubble loud open", "speech bubble middle", "Speech Bubble Middle Open",
                                     "AHH Speech Bubble middle", "speech bubble Middle loud open"});
    for (const auto& entry : fs::directory_iterator("assets/images/dialogue")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        json p = readJson(entry.path());
        ASSERT_TRUE(p["image"].is_string());
        std::string pos = p["dialogue_pos"];
        EXPECT_TRUE(pos == "left" || pos == "center" || pos == "right");
        EXPECT_EQ(p["position"].size(), 2u);
        EXPECT_GT(p["scale"].get<double>(), 0);
        std::vector<std::string> prefixes;
        ASSERT_FALSE(p["animations"].empty());
        for (const auto& a : p["animations"]) {
            ASSERT_TRUE(a["anim"].is_string());
            prefixes.push_back(a["loop_name"]);
            prefixes.push_back(a["idle_name"]);
            EXPECT_EQ(a["loop_offsets"].size(), 2u);
            EXPECT_EQ(a["idle_offsets"].size(), 2u);
        }
        expectPrefixes("dialogue/" + p["image"].get<std::string>(), prefixes);
    }
    // The fallback portrait must exist.
    EXPECT_TRUE(fs::is_regular_file("assets/images/dialogue/bf.json"));
}

TEST_F(GameArt, PixelDialogueBoxesPortraitsAndLines) {
    struct Box {
        std::string key, open, normal;
        size_t normalIndex;
    };
    const Box boxes[] = {
        {"weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", "Text Box Appear instance 1", 4},
        {"weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH", "SENPAI ANGRY IMPACT SPEECH instance 1",
         4},
        {"weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", "Spirit Textbox spawn instance 1", 11},
    };
    for (const Box& b : boxes) {
        expectPrefixes(b.key, {b.open});
        // "normal" takes one frame by its index among the second prefix's frames.
        expectPrefixes(b.key, {b.normal}, b.normalIndex + 1);
    }
    expectPrefixes("weeb/senpaiPortrait", {"Senpai Portrait Enter"});
    expectPrefixes("weeb/bfPortrait", {"Boyfriend portrait enter"});
    expectImage("weeb/spiritFaceForward");
    expectImage("weeb/pixelUI/hand_textbox");
    for (const std::string song : {"senpai", "roses", "thorns"}) {
        SCOPED_TRACE(song);
        auto text = game::CoolUtil::coolTextFile("assets/data/" + song + "/" + song + "Dialogue.txt");
        ASSERT_FALSE(text.empty());
        for (const auto& line : text) {
            EXPECT_TRUE(line.rfind(":dad:", 0) == 0 || line.rfind(":bf:", 0) == 0) << line;
            EXPECT_GT(line.size(), 5u);
        }
    }
}

// ---- story cutscenes

TEST_F(GameArt, CutsceneAtlasesAndThePicoExport) {
    expectPrefixes("weeb/senpaiCrazy", {"Senpai Pre Explosion"});
    expectPrefixes("cutscenes/ugh", {"TANK TALK 1 P1", "TANK TALK 1 P2"});
    expectPrefixes("cutscenes/guns", {"TANK TALK 2"});
    expectPrefixes("cutscenes/stress", {"TANK TALK 3"});
    expectPrefixes("cutscenes/stress2", {"TANK TALK 3"});
    expectPrefixes("cutscenes/stressGF", {"GF STARTS TO TURN PART 1", "GF STARTS TO TURN PART 2"});
    // The texture-atlas export bakes into frames named after its label.
    auto pico = game::AtlasFrameMaker::construct("cutscenes/stressPico");
    ASSERT_TRUE(pico);
    EXPECT_GE(pico->getAllByPrefix("Pico Badass").size(), 2u);
}

// ---- fonts

TEST_F(GameArt, EveryFontNameTheGameUsesResolvesToADebianFace) {
    // By file name through the font path (no font file ships in the tree), and by family name.
    const std::string names[] = {game::Paths::font(game::TavrinText::FONT_FILE),
                                 game::Paths::font("pixel.otf"),
                                 "vcr.ttf",
                                 "VCR OSD Mono",
                                 "Pixel Arial 11 Bold",
                                 px::PxAssets::FONT_DEFAULT,
                                 px::PxAssets::FONT_DEBUGGER,
                                 "King Divudazodo"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto match = text::FontRegistry::find(name, false, false);
        ASSERT_TRUE(match.face);
        EXPECT_TRUE(match.face->hasGlyph('A'));
    }
    // The monospaced display font and the pixel fonts keep their own look, not the plain fallback.
    EXPECT_EQ(text::FontRegistry::familyOf(game::Paths::font("vcr.ttf")), "Terminus (TTF)");
    EXPECT_EQ(text::FontRegistry::familyOf("VCR OSD Mono"), "Terminus (TTF)");
    EXPECT_EQ(text::FontRegistry::familyOf(px::PxAssets::FONT_DEFAULT), "DotGothic16");
    EXPECT_EQ(text::FontRegistry::familyOf("Pixel Arial 11 Bold"), "DotGothic16");
    // Fonts come from Debian's packages only: none is copied into the game's trees.
    for (const char* tree : {"assets", "mods"}) {
        for (const auto& f : fs::recursive_directory_iterator(tree)) {
            std::string ext = f.path().extension().string();
            EXPECT_TRUE(ext != ".ttf" && ext != ".otf" && ext != ".ttc") << "font file: " << f.path();
        }
    }
}

// ---- the example mod

class ExampleMod : public GameArt {
protected:
    const fs::path mod = "mods/PelwickExample";

    static std::string luaSyntaxError(const std::string& source, const std::string& name) {
        lua_State* L = luaL_newstate();
        int status = luaL_loadbuffer(L, source.data(), source.size(), name.c_str());
        std::string error = status == 0 ? "" : lua_tostring(L, -1);
        lua_close(L);
        return error;
    }
};

TEST_F(ExampleMod, PackWeekChartStageNoteTypeAndEventFitTogether) {
    json pack = readJson(mod / "pack.json");
    EXPECT_TRUE(pack["name"].is_string());
    EXPECT_TRUE(pack["runsGlobally"].is_boolean());

    json week = readJson(mod / "weeks/exampleweek.json");
    ASSERT_FALSE(week["songs"].empty());
    EXPECT_TRUE(fs::is_regular_file(mod / "images/storymenu/exampleweek.png"));
    for (const auto& song : week["songs"]) {
        std::string folder = game::Paths::formatToSongPath(song[0].get<std::string>());
        SCOPED_TRACE(folder);
        json chart = readJson(mod / "data" / folder / (folder + ".json"))["song"];
        // The chart's stage is the mod's, with its script.
        std::string stage = chart["stage"];
        json stageFile = readJson(mod / "stages" / (stage + ".json"));
        for (const char* key : {"boyfriend", "girlfriend", "opponent"}) EXPECT_EQ(stageFile[key].size(), 2u) << key;
        EXPECT_TRUE(fs::is_regular_file(mod / "stages" / (stage + ".lua")));
        // Every note type and event the chart uses has its script (and the event its description).
        std::set<std::string> types, events;
        for (const auto& section : chart["notes"]) {
            for (const auto& note : section["sectionNotes"]) {
                if (note.size() > 3 && note[3].is_string()) types.insert(note[3]);
            }
        }
        for (const auto& e : chart["events"]) {
            for (const auto& sub : e[1]) events.insert(sub[0]);
        }
        ASSERT_FALSE(types.empty());
        ASSERT_FALSE(events.empty());
        for (const auto& t : types) EXPECT_TRUE(fs::is_regular_file(mod / "custom_notetypes" / (t + ".lua"))) << t;
        for (const auto& e : events) {
            EXPECT_TRUE(fs::is_regular_file(mod / "custom_events" / (e + ".lua"))) << e;
            EXPECT_TRUE(fs::is_regular_file(mod / "custom_events" / (e + ".txt"))) << e;
        }
        // Its dialogue names portraits the game has.
        json dialogue = readJson(mod / "data" / folder / "dialogue.json");
        ASSERT_FALSE(dialogue["dialogue"].empty());
        for (const auto& line : dialogue["dialogue"]) {
            EXPECT_TRUE(fs::is_regular_file("assets/images/dialogue/" + line["portrait"].get<std::string>() + ".json"));
        }
    }
}

TEST_F(ExampleMod, ScriptsParseDefineTheirHooksAndFindTheirImages) {
    struct Script {
        fs::path file;
        std::vector<std::string> hooks;
    };
    const Script scripts[] = {
        {"stages/examplestage.lua", {"onCreate", "onBeatHit", "onStartCountdown"}},
        {"custom_notetypes/Glow Note.lua", {"onCreate", "goodNoteHit"}},
        {"custom_events/Camera Bump.lua", {"onEvent"}},
    };
    const std::regex sprite(R"(makeLuaSprite\('[^']*',\s*'([^']+)')");
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.file.string());
        std::string source = readFile(mod / s.file);
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(luaSyntaxError(source, s.file.string()), "");
        for (const auto& hook : s.hooks) EXPECT_NE(source.find("function " + hook + "("), std::string::npos) << hook;
        for (std::sregex_iterator it(source.begin(), source.end(), sprite), end; it != end; ++it) {
            EXPECT_TRUE(fs::is_regular_file(mod / "images" / ((*it)[1].str() + ".png"))) << (*it)[1].str();
        }
    }
    // A broken script is told apart from a good one.
    EXPECT_NE(luaSyntaxError("function onCreate(", "broken"), "");
}

TEST_F(ExampleMod, CreditsRowsHaveFiveFieldsAndKnownIcons) {
    std::string text = readFile(mod / "data/credits.txt");
    ASSERT_FALSE(text.empty());
    // Every line is a row; the file ends without a line feed, so it has no blank row at its end.
    auto rows = split(text, "\n");
    ASSERT_GE(rows.size(), 2u);
    for (const auto& row : rows) {
        if (row.find("::") == std::string::npos) {
            EXPECT_FALSE(row.empty());  // a title row
            continue;
        }
        auto fields = split(row, "::");
        ASSERT_EQ(fields.size(), 5u) << row;
        expectImage("credits/" + fields[1]);
    }
}

}  // namespace
