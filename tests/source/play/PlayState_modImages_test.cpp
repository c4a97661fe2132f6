// A mod's images on every route that cuts them or sizes something from them, at the sizes that
// break arithmetic (one pixel, one pixel wide or high, the largest a bitmap may be), and the bound
// on the pixels mods' and scripts' images hold together on every route an image from a mod or a
// script takes: past it the image is refused with a red line naming it, and the game goes on with
// what it has for a missing image.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/text/FontFace.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/graphics/PxGraphic.h"
#include "px/text/PxText.h"
#include "px/ui/PxBar.h"
#include "runtime/ModMemory.h"
#include "runtime/Trace.h"
#include "source/animateatlas/AtlasFrameMaker.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Paths.h"
#include "source/options/NoteOffsetState.h"
#include "source/play/Note.h"
#include "source/play/PlayState.h"
#include "source/play/StrumNote.h"
#include "source/scripting/ScriptSession.h"
#include "source/stages/BGSprite.h"
#include "tests/source/PlayState_support.h"
#include "tests/source/scripting/LuaPlay_support.h"
#include "tests/support/SolidPng.h"

using game::PlayState;

namespace {

using game::testing::redLinesOf;

using testsupport::solidPng;

void writeImage(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

int32_t framesOf(px::PxSprite* sprite) {
    return sprite && sprite->frames ? sprite->get_numFrames() : 0;
}

// Where a sprite's pixels come from: its graphic's key ("-" for none, "mods/..." for a mod's file).
std::string imageOf(const px::PxSprite* sprite) {
    if (!sprite || !sprite->graphic || !sprite->frames || sprite->get_numFrames() == 0) return "-";
    return sprite->graphic->key.value_or("?");
}

class PlayStateModImagesTest : public game::testing::PlayStateTest {
protected:
    void TearDown() override {
        leave();
        PlayStateTest::TearDown();
    }
    // Opens a screen of the game (as its first state) and runs its first frame.
    template <class Screen>
    Screen* openScreen() {
        rt::Ref<Screen> screen;
        harness = std::make_unique<transitiontest::TransitionGame>([&] {
            screen = rt::make<Screen>();
            return rt::Ref<px::PxState>(screen);
        });
        harness->frame(16);
        return screen.get();
    }
    // Leaves the screen as the game does (its scripts close, the screen is destroyed as a switch of
    // states destroys it, the caches let go of its images). Dropped without being destroyed, the
    // screen's objects keep one another (and the images they draw) alive in cycles through engine
    // objects, which only destroying breaks.
    void leave() {
        if (state && state->scriptSession) state->scriptSession->end();
        if (harness) harness->game->letGoOfState();
        harness.reset();
        state = nullptr;
        game::Paths::clearStoredMemory();
        game::Paths::clearUnusedMemory();
    }
    int redLines(const std::string& text) { return redLinesOf(state.get(), text); }
    // 1 GiB of mods' data: the largest image beside a bar's four pictures of its size passes it,
    // and two of the largest images fit in it.
    rt::ModMemory::LimitScope limit{int64_t(1) << 30};
    // What mods' data and the shared glyph cache held before the test: a screen left gives back
    // all it charged but the glyphs the cache still keeps (for texts other tests left alive).
    const int64_t usedBefore = rt::ModMemory::used();
    const int64_t glyphsBefore = text::FontFace::cacheBytes();
    int64_t keptAfterLeaving() const {
        return rt::ModMemory::used() - usedBefore - std::max<int64_t>(0, text::FontFace::cacheBytes() - glyphsBefore);
    }
};

// Every route that sizes a bar, a grid of frames or a split from an image, with images of one
// pixel, one pixel wide, one pixel high, and the largest a bitmap may be: each plays with frames
// and bars of at least a pixel, or (a bar whose pictures would not fit beside its frame in what
// mods' images may hold) the bar has its plain frame, with a red line naming the image.
TEST_F(PlayStateModImagesTest, ImagesOfEverySizeServeEveryRouteThatCutsThem) {
    inOwnFolder();
    writeFile("mods/stages/pixelmod.json",
              R"({"directory": "", "defaultZoom": 1, "isPixelStage": true, "boyfriend": [770, 100],
                  "girlfriend": [400, 130], "opponent": [100, 100]})");
    const struct Size { int w, h; } sizes[] = {{1, 1}, {1, 16384}, {16384, 1}, {8192, 8192}};
    // What a route checks once the screen runs; `largest` says the image is the largest one.
    using Check = std::function<void(bool largest)>;
    const struct Route {
        const char* name;
        std::vector<std::string> images;
        bool pixelStage;
        bool delayScreen;
        Check check;
    } routes[] = {
        {"the health bar's frame",
         {"healthBar"},
         false,
         false,
         [&](bool largest) {
             ASSERT_TRUE(state->healthBar);
             EXPECT_GE(state->healthBar->barWidth, 1);
             EXPECT_GE(state->healthBar->barHeight, 1);
             EXPECT_EQ(redLines("mods/images/healthBar.png's bar"), largest ? 1 : 0);
             if (largest) {
                 EXPECT_EQ(state->healthBarBG->get_width(), 601);
             } else {
                 EXPECT_EQ(imageOf(state->healthBarBG.get()), "mods/images/healthBar.png");
             }
         }},
        {"the time bar's frame",
         {"timeBar"},
         false,
         false,
         [&](bool largest) {
             ASSERT_TRUE(state->timeBar);
             EXPECT_GE(state->timeBar->barWidth, 1);
             EXPECT_GE(state->timeBar->barHeight, 1);
             EXPECT_EQ(redLines("mods/images/timeBar.png's bar"), largest ? 1 : 0);
             if (largest) {
                 EXPECT_EQ(state->timeBarBG->get_width(), 400);
             } else {
                 EXPECT_EQ(imageOf(state->timeBarBG.get()), "mods/images/timeBar.png");
             }
         }},
        {"the delay screen's bar", {"timeBar"}, false, true, nullptr},
        {"the health icons",
         {"icons/icon-bf", "icons/dad"},
         false,
         false,
         [&](bool) {
             for (game::HealthIcon* icon : {state->iconP1.get(), state->iconP2.get()}) {
                 ASSERT_TRUE(icon);
                 EXPECT_EQ(imageOf(icon).rfind("mods/images/icons/", 0), 0u) << imageOf(icon);
                 EXPECT_GE(framesOf(icon), 1);
                 EXPECT_GE(icon->frameWidth, 1);
                 EXPECT_TRUE(icon->animation->get_curAnim());
             }
         }},
        {"pixel receptors and notes",
         {"pixelUI/NOTE_assets", "pixelUI/NOTE_assetsENDS"},
         true,
         false,
         [&](bool) {
             ASSERT_TRUE(state->playerStrums && state->playerStrums->length == 4);
             for (int i = 0; i < 4; ++i) {
                 EXPECT_EQ(imageOf(state->playerStrums->member(i)), "mods/images/pixelUI/NOTE_assets.png");
                 EXPECT_GE(framesOf(state->playerStrums->member(i)), 1);
             }
             ASSERT_TRUE(state->notes);
             int seen = 0;
             for (const rt::Value& v : state->notes->members->items)
                 if (auto* note = v.as<game::Note>())
                     seen += imageOf(note).rfind("mods/images/pixelUI/", 0) == 0 && note->frameWidth >= 1;
             EXPECT_GT(seen, 0);
         }},
    };
    // The largest image's file is a PNG header on a few pixels, and a decoder stands in for
    // decoding it: each load gets a solid bitmap of that size (charged as the load's, as decoding
    // gives it), in a fraction of the time a decoding and the writing of such a file take.
    std::vector<uint8_t> largestFile = solidPng(1, 1);
    const uint8_t side[4] = {0, 0, 0x20, 0};  // 8192, big-endian
    std::memcpy(&largestFile[16], side, 4);
    std::memcpy(&largestFile[20], side, 4);
    gfx::BitmapData::decoder = [&](const uint8_t* data, size_t n, bool transparent) {
        if (n == largestFile.size() && std::memcmp(data, largestFile.data(), n) == 0)
            return rt::make<gfx::BitmapData>(8192, 8192, transparent, 0xFF3060C0u);
        return gfx::BitmapData::decode(data, n, transparent);
    };
    struct Restore {
        ~Restore() { gfx::BitmapData::decoder = nullptr; }
    } restore;
    for (const Size& size : sizes) {
        const bool largest = int64_t(size.w) * size.h == gfx::BitmapData::kMaxPixels;
        const std::vector<uint8_t> png = largest ? largestFile : solidPng(size.w, size.h);
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(route.name) + " at " + std::to_string(size.w) + " x " + std::to_string(size.h));
            for (const std::string& image : route.images) writeImage("mods/images/" + image + ".png", png);
            if (route.delayScreen) {
                // Outside a song the refusal goes to the trace output alone.
                rt::TraceCapture trace;
                game::NoteOffsetState* screen = openScreen<game::NoteOffsetState>();
                ASSERT_TRUE(screen && screen->timeBar);
                EXPECT_GE(screen->timeBar->barWidth, 1);
                EXPECT_LE(screen->timeBar->barWidth, gfx::BitmapData::kMaxSide);
                EXPECT_GE(screen->timeBar->barHeight, 1);
                int lines = 0;
                for (const std::string& line : trace.lines())
                    lines += line.find("Image mods/images/timeBar.png's bar") != std::string::npos;
                EXPECT_EQ(lines, largest ? 1 : 0);
                // The plain frame, a fifth larger than in a song.
                if (largest) {
                    EXPECT_EQ(screen->timeBarBG->get_width(), 480);
                }
                for (int i = 0; i < 10; ++i) harness->frame(16);
            } else {
                setChart({{500, 0, 0}, {750, 1, 250}, {1000, 6, 0}});
                chart->set("stage", rt::Value(route.pixelStage ? "pixelmod" : "stage"));
                open();
                runTo(600);
                route.check(largest);
                runTo(1200);
            }
            leave();
            EXPECT_LE(keptAfterLeaving(), 0) << "mods' data still charged after leaving the screen";
            for (const std::string& image : route.images) std::filesystem::remove("mods/images/" + image + ".png");
        }
    }
}

class ModImagesBoundTest : public game::testing::LuaPlayTest {
protected:
    void TearDown() override {
        limit.reset();
        LuaPlayTest::TearDown();
    }
    std::optional<rt::ModMemory::LimitScope> limit;
};

// Past the bound on what mods' and scripts' images hold, every route refuses the image before its
// pixels are asked for, with a red line naming it (a script's own error when a script made it), and
// goes on as for a missing image: the game's own image of that name, or none. The bound is lowered
// to 100,000 pixels so that the images stay small; the refused ones hold 160,000.
TEST_F(ModImagesBoundTest, ImagesPastWhatModsMayHoldAreRefusedOnEveryRoute) {
    inOwnFolder();
    // Each route reads an image of its own: a refused image is not read again while there is no
    // room for it, and says so once.
    const std::vector<uint8_t> big = solidPng(400, 400);
    for (const char* image : {"byname", "prop", "icons/icon-bigicon", "characters/big", "characters/preloaded",
                              "bigatlas/spritemap", "scriptsprite", "characters/scriptsheet", "cached"})
        writeImage("mods/images/" + std::string(image) + ".png", big);
    for (const char* sheet : {"big", "preloaded", "scriptsheet"}) {
        writeFile("mods/images/characters/" + std::string(sheet) + ".xml",
                  R"(<TextureAtlas><SubTexture name="idle0000" x="0" y="0" width="40" height="40"/></TextureAtlas>)");
        writeFile("mods/characters/" + std::string(sheet) + ".json",
                  R"({"image": "characters/)" + std::string(sheet) +
                      R"(", "healthicon": "face", "animations": [{"anim": "idle", "name": "idle", "fps": 24,
                      "indices": [], "offsets": [0, 0]}]})");
    }
    const std::string puppet = std::string(PX_FIXTURES_DIR) + "/playfield/assets/images/characters/puppet/";
    for (const char* file : {"Animation.json", "spritemap.json"})
        std::filesystem::copy_file(puppet + file, std::string("mods/images/bigatlas/") + file);
    start();
    lua("luaDebugMode = true");
    // Room for 100,000 more pixels (4 bytes each) than the song holds.
    const int64_t held = rt::ModMemory::used();
    limit.emplace(held + 400000);
    const std::string refused =
        " (400 x 400) refused: mods' data would hold more than " + rt::ModMemory::describe(held + 400000);
    const struct Route {
        const char* name;
        std::function<std::string()> load;  // what stands in for the image, or the script's answer
        std::string seen;
        std::string line;  // in a red line of the song's debug text
    } routes[] = {
        {"an image the game asks for by name",
         [] { return std::string(game::Paths::image("byname") ? "an image" : "none"); }, "none",
         "Image mods/images/byname.png" + refused},
        {"a stage prop", [] { return imageOf(rt::make<game::BGSprite>("prop", 0, 0).get()); }, "-",
         "Image mods/images/prop.png" + refused},
        {"a health icon (the default face stands in)",
         [] { return imageOf(rt::make<game::HealthIcon>("bigicon", true).get()); }, "assets/images/icons/icon-face.png",
         "Image mods/images/icons/icon-bigicon.png" + refused},
        {"a character's sheet", [] { return imageOf(rt::make<game::Character>(0, 0, "big").get()); }, "-",
         "Image mods/images/characters/big.png" + refused},
        {"a character a change event preloads",
         [&] {
             state->addCharacterToList("preloaded", 1);
             return imageOf(state->dadMap->get(rt::Value("preloaded")).as<game::Character>());
         },
         "-", "Image mods/images/characters/preloaded.png" + refused},
        {"a texture-atlas export",
         [] { return std::string(game::AtlasFrameMaker::construct("bigatlas") ? "frames" : "none"); }, "none",
         "Image mods/images/bigatlas/spritemap.png" + refused},
        {"a script's sprite",
         [&] { return lua("makeLuaSprite('s', 'scriptsprite', 0, 0) return getProperty('s.graphic') == nil"); }, "true",
         "Image mods/images/scriptsprite.png" + refused},
        {"a script's animated sprite",
         [&] {
             return lua(
                 "makeAnimatedLuaSprite('a', 'characters/scriptsheet', 0, 0) "
                 "return getProperty('a.frames') == nil");
         },
         "true", "Image mods/images/characters/scriptsheet.png" + refused},
        {"an image a script caches", [&] { return lua("precacheImage('cached') return 'asked'"); }, "asked",
         "Image mods/images/cached.png" + refused},
        {"a graphic a script makes",
         [&] { return lua("makeLuaSprite('g', '', 0, 0) makeGraphic('g', 400, 400, 'FFFFFF') return 'made'"); }, "made",
         "makeGraphic: Image from makeGraphic" + refused},
        {"a graphic a script makes the old way",
         [&] {
             return lua("makeLuaSprite('o', '', 0, 0) luaSpriteMakeGraphic('o', 400, 400, 'FFFFFF') return 'made'");
         },
         "made", "luaSpriteMakeGraphic: Image from luaSpriteMakeGraphic" + refused},
        {"a bitmap an expression script makes",
         [&] {
             return lua(
                 "addScriptLibrary('BitmapData', 'openfl.display') "
                 "runScriptCode('var b = new BitmapData(400, 400);') return 'ran'");
         },
         "ran", "Image from an expression script" + refused},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const int before = route.line.empty() ? 0 : redLinesOf(state.get(), route.line);
        EXPECT_EQ(route.load(), route.seen);
        if (!route.line.empty()) {
            EXPECT_EQ(redLinesOf(state.get(), route.line), before + 1);
        }
        // Nothing of the refused image (640,000 bytes) is held; the red line's own letters are
        // charged like any text a script shows.
        EXPECT_LT(rt::ModMemory::used(), held + 64 * 1024);
    }

    // Images count together, and what is let go of gives its bytes back: the second of two images
    // of 250 x 250 is refused while the first is held, and loads once the first is let go of.
    writeImage("mods/images/first.png", solidPng(250, 250));
    writeImage("mods/images/second.png", solidPng(250, 250));
    const int64_t beforeFirst = rt::ModMemory::used();
    ASSERT_TRUE(game::Paths::image("first"));
    EXPECT_EQ(rt::ModMemory::used(), beforeFirst + 62500 * 4);
    EXPECT_FALSE(game::Paths::image("second"));
    EXPECT_EQ(redLinesOf(state.get(), "Image mods/images/second.png (250 x 250) refused"), 1);
    game::Paths::localTrackedAssets.clear();
    game::Paths::clearUnusedMemory();
    EXPECT_LT(rt::ModMemory::used(), beforeFirst + 64 * 1024);
    EXPECT_TRUE(game::Paths::image("second"));
}

}  // namespace
