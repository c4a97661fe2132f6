// The bounds on what a texture-atlas export makes the game read and hold, through the real reader
// (the mod folders, the document reader, the account of mods' data) on the routes mods take: a
// script's animated sprite and a mod character with no script.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/text/FontFace.h"
#include "px/PxSprite.h"
#include "px/text/PxText.h"
#include "runtime/Json.h"
#include "runtime/ModMemory.h"
#include "source/animateatlas/AtlasExportCheck.h"
#include "source/animateatlas/AtlasFrameMaker.h"
#include "source/characters/Character.h"
#include "source/data/Paths.h"
#include "source/play/PlayState.h"
#include "source/stages/BGSprite.h"
#include "tests/source/PlayState_support.h"
#include "tests/source/scripting/LuaPlay_support.h"
#include "tests/support/SolidPng.h"

namespace {

namespace fs = std::filesystem;
using game::AtlasExportCheck;

int32_t atlasFramesOf(px::PxSprite* sprite) {
    return sprite && sprite->frames ? sprite->get_numFrames() : 0;
}

class AtlasExportBoundsTest : public game::testing::LuaPlayTest {
protected:
    void TearDown() override {
        limit.reset();
        LuaPlayTest::TearDown();
    }

    // The puppet export as the mod's "bigatlas", and a mod character that wears it.
    void writeExport() {
        const std::string puppet = std::string(PX_FIXTURES_DIR) + "/playfield/assets/images/characters/puppet/";
        fs::create_directories("mods/images/bigatlas");
        for (const char* file : {"Animation.json", "spritemap.json", "spritemap.png"})
            fs::copy_file(puppet + file, std::string("mods/images/bigatlas/") + file,
                          fs::copy_options::overwrite_existing);
        writeFile("mods/characters/atlaschar.json",
                  R"({"image": "bigatlas", "healthicon": "face", "animations": [{"anim": "idle", "name": "idle",
                  "fps": 24, "indices": [], "offsets": [0, 0]}]})");
    }

    std::optional<rt::ModMemory::LimitScope> limit;
};

// Past its own bound an export's file is refused by its size before any of it is read (the files
// here are sparse: 65 MiB that take no room), and past the account its document is refused before
// it is parsed, each with a red line naming the file; on every route the sprite is left without
// frames and the song goes on. Within the bounds the same export loads on each route.
TEST_F(AtlasExportBoundsTest, ExportFilesPastTheirBoundsAreRefusedNamingTheFile) {
    inOwnFolder();
    writeExport();
    start();
    lua("luaDebugMode = true");
    const struct Route {
        const char* name;
        std::function<int32_t()> load;  // the frames the sprite got
    } routes[] = {
        {"a script's texture-atlas sprite",
         [&] {
             lua("makeAnimatedLuaSprite('a', 'bigatlas', 0, 0, 'texture')");
             return int32_t(std::stoi(lua("return getProperty('a.numFrames') or 0")));
         }},
        {"a mod character with no script",
         [] { return atlasFramesOf(rt::make<game::Character>(0, 0, "atlaschar").get()); }},
    };
    const std::string folder = "mods/images/bigatlas/";
    const std::string animation = folder + "Animation.json", spritemap = folder + "spritemap.json";
    const std::string puppet = std::string(PX_FIXTURES_DIR) + "/playfield/assets/images/characters/puppet/";
    // A valid Animation.json large enough to be charged (spaces count as text, not as tree).
    std::string padded;
    {
        std::ifstream in(puppet + "Animation.json");
        padded.assign(std::istreambuf_iterator<char>(in), {});
        padded.insert(1, std::string(rt::Json::kChargedFromBytes, ' '));
    }
    const struct Case {
        const char* name;
        std::function<void()> spoil;  // makes the export too large, one way
        std::string line;             // "" when the export loads
    } cases[] = {
        {"within the bounds", [] {}, ""},
        {"an Animation.json past its bound",
         [&] { fs::resize_file(animation, AtlasExportCheck::kMaxAnimationBytes + 1); },
         "Cannot read " + animation + ": larger than " + std::to_string(AtlasExportCheck::kMaxAnimationBytes) +
             " bytes"},
        {"a spritemap.json past its bound",
         [&] { fs::resize_file(spritemap, AtlasExportCheck::kMaxSpritemapBytes + 1); },
         "Cannot read " + spritemap + ": larger than " + std::to_string(AtlasExportCheck::kMaxSpritemapBytes) +
             " bytes"},
        {"an Animation.json past the account",
         [&] {
             writeFile(animation, padded);
             limit.emplace(rt::ModMemory::used() + rt::Json::treeBytes(padded) - 1);
         },
         "JSON document images/bigatlas/Animation.json (" + std::to_string(padded.size()) + " bytes) refused"},
    };
    for (const Case& c : cases) {
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(c.name) + ", " + route.name);
            writeExport();
            c.spoil();
            // The red line's own glyphs go to the cache, charged to the same account: what the
            // export holds is the rest.
            auto heldApartFromGlyphs = [] { return rt::ModMemory::used() - text::FontFace::cacheBytes(); };
            const int64_t held = heldApartFromGlyphs();
            const int before = c.line.empty() ? 0 : game::testing::redLinesOf(state.get(), c.line);
            const int32_t frames = route.load();
            if (c.line.empty()) {
                EXPECT_GT(frames, 0);
            } else {
                EXPECT_EQ(frames, 0);
                EXPECT_EQ(game::testing::redLinesOf(state.get(), "Texture atlas \"bigatlas\" not loaded: " + c.line),
                          before + 1);
                // Nothing of the refused export is held.
                EXPECT_EQ(heldApartFromGlyphs(), held);
            }
            limit.reset();
        }
    }
}

// The heaviest ordinary stage, about 900 MB of sheets, loads and is charged whole, and an atlas
// character still loads beside it.
TEST_F(AtlasExportBoundsTest, AStageOfNineHundredMegabytesOfSheetsStillLoads) {
    inOwnFolder();
    writeExport();
    start();
    const int64_t held = rt::ModMemory::used();
    // The account's whole bound past what the song (and what earlier tests keep cached) holds.
    limit.emplace(held + rt::ModMemory::kMaxBytes);
    const std::vector<uint8_t> sheet = testsupport::solidPng(8192, 4096, 0xA0A0A0A0);  // 128 MiB decoded
    const int sheets = 7;
    std::vector<rt::Ref<game::BGSprite>> stage;
    for (int i = 0; i < sheets; ++i) {
        const std::string name = "stage/part" + std::to_string(i);
        fs::create_directories("mods/images/stage");
        std::ofstream("mods/images/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(sheet.data()), long(sheet.size()));
        stage.push_back(rt::make<game::BGSprite>(name, 0, 0));
        ASSERT_EQ(stage.back()->graphic ? stage.back()->graphic->key.value_or("") : "", "mods/images/" + name + ".png");
    }
    // The sheets' pixels, and the frames cut from them (what each frame and collection says it holds).
    int64_t frames = 0;
    for (const auto& part : stage) {
        frames += part->frames->modCharge();
        for (const auto& frame : part->frames->frames) frames += frame->modCharge();
    }
    EXPECT_GT(frames, 0);
    EXPECT_EQ(rt::ModMemory::used(), held + int64_t(sheets) * 8192 * 4096 * gfx::BitmapData::kBytesPerPixel + frames);
    EXPECT_GT(atlasFramesOf(rt::make<game::Character>(0, 0, "atlaschar").get()), 0);
}

}  // namespace
