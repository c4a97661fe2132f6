// The pictures Paths holds across the switches of a story week and of retries, through the running
// play state and its stage scripts: the week's next song on another stage never holds both stages'
// pictures, and a retry or the next song on the same stage decodes nothing of it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/graphics/PxGraphic.h"
#include "runtime/ModMemory.h"
#include "source/play/PlayState.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/PlayState_support.h"
#include "tests/source/data/DecodeCount_support.h"
#include "tests/support/SolidPng.h"

namespace {

using game::PlayState;

// A stage of four layers of 4 MiB each.
constexpr int kLayers = 4;
constexpr int kSide = 1024;
constexpr int64_t kLayerBytes = int64_t(kSide) * kSide * 4;

class PathsStagesTest : public game::testing::PlayStateTest {
protected:
    // A mod's stage whose script shows each of its layers as a sprite "layer<i>".
    void writeStage(const std::string& name) {
        writeFile("mods/stages/" + name + ".json",
                  R"({"directory": "", "defaultZoom": 1, "boyfriend": [770, 100], "girlfriend": [400, 130],)"
                  R"( "opponent": [100, 100]})");
        const std::vector<uint8_t> png = testsupport::solidPng(kSide, kSide, 0xFF406080u);
        std::string script = "function onCreate()\n";
        for (int i = 1; i <= kLayers; ++i) {
            const std::string n = std::to_string(i);
            writeFile("mods/images/" + name + "/layer" + n + ".png", std::string(png.begin(), png.end()));
            script += "makeLuaSprite('layer" + n + "', '" + name + "/layer" + n + "', 0, 0)\naddLuaSprite('layer" + n +
                      "')\n";
        }
        writeFile("mods/stages/" + name + ".lua", script + "end\n");
    }
    // The next play state, opened as a story's next song or a retry opens it; it becomes `state`.
    void switchToNext() {
        rt::Ref<PlayState> next = rt::make<PlayState>();
        px::PxG::switchState(next.get());
        harness->frame(16);
        ASSERT_EQ(harness->state(), next.get());
        state = next;
    }
    // The pictures the running stage's layers show, in order (null for a layer without one).
    std::vector<rt::Ref<px::PxGraphic>> layers() {
        std::vector<rt::Ref<px::PxGraphic>> out;
        for (int i = 1; i <= kLayers; ++i) {
            auto* sprite =
                state->scriptSession->modchartSprites->get(rt::Value("layer" + std::to_string(i))).as<px::PxSprite>();
            out.push_back(sprite ? sprite->graphic : nullptr);
        }
        return out;
    }
};

TEST_F(PathsStagesTest, AWeeksNextSongOnAnotherStageNeverHoldsBothStagesPictures) {
    inOwnFolder();
    writeStage("firstweekstage");
    writeStage("secondweekstage");
    setChart({});
    chart->set("stage", rt::Value("firstweekstage"));
    open();
    int64_t firstStage = 0;
    for (const auto& layer : layers()) {
        ASSERT_TRUE(layer);
        firstStage += layer->bitmap->modCharge();
    }
    ASSERT_EQ(firstStage, kLayers * kLayerBytes);
    const int64_t held = rt::ModMemory::used();

    chart->set("stage", rt::Value("secondweekstage"));
    game::testing::DecodeCount count;
    switchToNext();
    ASSERT_GE(count.decodes, kLayers);
    // The first stage gives way as the second's pictures are decoded: no picture is decoded while
    // the first stage and any of the second's layers are held.
    EXPECT_LT(count.peak(), held + kLayerBytes);
    for (const auto& layer : layers()) {
        ASSERT_TRUE(layer);
        EXPECT_NE(layer->key->find("secondweekstage/layer"), std::string::npos) << *layer->key;
    }
    EXPECT_LE(rt::ModMemory::used(), held);
}

// The week's next song on another stage with the same player, a mod's character on a sheet larger
// than a stage's layer: the sheet (asked for after the stage) is the same picture in the next song,
// not decoded again, and the first stage still gives way to the second layer by layer, so no
// picture is decoded while the first stage and any of the second's layers are held.
TEST_F(PathsStagesTest, AWeeksNextSongOnAnotherStageKeepsThePlayersSheet) {
    inOwnFolder();
    writeStage("sheetweekfirst");
    writeStage("sheetweeksecond");
    const std::vector<uint8_t> sheet = testsupport::solidPng(kSide, 2 * kSide, 0xFF20A040u);
    writeFile("mods/images/characters/sheetplayer.png", std::string(sheet.begin(), sheet.end()));
    writeFile("mods/images/characters/sheetplayer.xml",
              R"(<TextureAtlas><SubTexture name="idle0000" x="0" y="0" width="64" height="64"/>)"
              R"(<SubTexture name="idle0001" x="64" y="0" width="64" height="64"/></TextureAtlas>)");
    writeFile("mods/characters/sheetplayer.json",
              R"({"image": "characters/sheetplayer", "healthicon": "face", "animations": [{"anim": "idle",)"
              R"( "name": "idle", "fps": 24, "indices": [], "offsets": [0, 0]}]})");
    setChart({});
    chart->set("player1", rt::Value("sheetplayer"));
    chart->set("stage", rt::Value("sheetweekfirst"));
    open();
    ASSERT_TRUE(state->boyfriend);
    const rt::Ref<px::PxGraphic> player = state->boyfriend->graphic;
    ASSERT_TRUE(player);
    ASSERT_NE(player->key->find("sheetplayer"), std::string::npos) << *player->key;
    const int64_t held = rt::ModMemory::used();

    chart->set("stage", rt::Value("sheetweeksecond"));
    game::testing::DecodeCount count;
    switchToNext();
    EXPECT_EQ(count.decodes, kLayers);  // the second stage's layers, nothing else
    EXPECT_EQ(state->boyfriend->graphic, player);
    EXPECT_FALSE(player->isDestroyed());
    EXPECT_LT(count.peak(), held + kLayerBytes);
    for (const auto& layer : layers()) {
        ASSERT_TRUE(layer);
        EXPECT_NE(layer->key->find("sheetweeksecond/layer"), std::string::npos) << *layer->key;
    }
    EXPECT_LE(rt::ModMemory::used(), held);
}

// A retry after a game over, and the week's next song on the same stage: over several of them the
// stage's pictures are the same, nothing is decoded again, and what mods' data holds stays flat.
TEST_F(PathsStagesTest, RetriesAndTheNextSongOnTheSameStageDecodeNothingAgain) {
    const struct Case {
        const char* what;
        const char* nextSong;  // the chart's song name for each next play state
    } cases[] = {{"retries", "Test"}, {"the week's next songs", "Next"}};
    inOwnFolder();
    writeStage("retriedstage");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setChart({});
        chart->set("song", rt::Value("Test"));
        chart->set("stage", rt::Value("retriedstage"));
        open();
        const std::vector<rt::Ref<px::PxGraphic>> first = layers();
        for (const auto& layer : first) ASSERT_TRUE(layer);
        const int64_t held = rt::ModMemory::used();
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            chart->set("song", rt::Value(c.nextSong));
            game::testing::DecodeCount count;
            switchToNext();
            EXPECT_EQ(count.decodes, 0);
            EXPECT_EQ(layers(), first);
            EXPECT_EQ(rt::ModMemory::used(), held);
        }
        // The next case opens a game of its own.
        if (state->scriptSession) state->scriptSession->end();
        harness->game->letGoOfState();
        harness.reset();
        state = nullptr;
    }
}

}  // namespace
