// The game's own stages, read from assets/ by the real loaders: the nine built-in stages have
// stage files, and every image and prop sheet that the stage set-up, the stage behaviours, the
// built-in props and the stage events load exists with every animation prefix (or numbered
// frame) they play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameAssets_support.h"
#include "px/PxSprite.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Containers.h"
#include "source/stages/BGSprite.h"
#include "source/data/Paths.h"
#include "source/data/StageData.h"

namespace game {
namespace {

using testing::GameAssetsTest;

class StageContentTest : public GameAssetsTest {};

const char* const kStages[] = {"stage", "spooky", "zudavo", "limo", "mall", "mallEvil", "school", "zovoraVado", "tank"};

TEST_F(StageContentTest, TheNineBuiltInStagesHaveStageFiles) {
    for (const char* stage : kStages) {
        SCOPED_TRACE(stage);
        rt::Value file = StageData::getStageFile(stage);
        ASSERT_TRUE(file.isRecord());
        rt::Record* r = file.record();
        EXPECT_TRUE(r->get("defaultZoom").isNumber());
        EXPECT_GT(r->get("defaultZoom").asFloat(), 0);
        std::string name = stage;
        EXPECT_EQ(r->get("isPixelStage").asBool(), name == "school" || name == "zovoraVado");
        for (const char* slot : {"boyfriend", "girlfriend", "opponent", "camera_boyfriend"}) {
            rt::Array* pos = r->get(slot).array();
            ASSERT_TRUE(pos) << slot;
            EXPECT_EQ(pos->length(), 2) << slot;
        }
        EXPECT_FALSE(r->get("hide_girlfriend").asBool());
    }
}

// One image: a still picture (no prefixes) or a sheet with the prefixes played on it.
struct Sheet {
    const char* key;
    std::vector<std::string> prefixes;
};

TEST_F(StageContentTest, EveryStageImageHasItsFramesAndPrefixes) {
    const Sheet sheets[] = {
        // stage, and the spotlight event's light and haze
        {"stageback", {}},
        {"stagefront", {}},
        {"stage_light", {}},
        {"stagecurtains", {}},
        {"spotlight", {}},
        {"smoke", {}},
        // spooky
        {"halloween_bg", {"halloweem bg0", "halloweem bg lightning strike"}},
        {"halloween_bg_low", {}},
        // zudavo, and the glow event's props
        {"zudavo/sky", {}},
        {"zudavo/city", {}},
        {"zudavo/window", {}},
        {"zudavo/behindTrain", {}},
        {"zudavo/train", {}},
        {"zudavo/street", {}},
        {"zudavo/gradient", {}},
        {"zudavo/particle", {}},
        // limo, with the henchmen kill's pieces
        {"limo/limoSunset", {}},
        {"gore/metalPole", {}},
        {"limo/bgLimo", {"background limo pink"}},
        {"gore/noooooo",
         {"Henchmen on rail", "henchmen death", "hench leg spin PINK", "hench arm spin PINK", "hench head spin PINK",
          "hench leg spin 2 PINK", "hench arm spin 2 PINK", "hench head spin 2 PINK"}},
        {"gore/coldHeartKiller", {}},
        {"gore/stupidBlood", {"blood"}},
        {"limo/limoDrive", {"Limo stage"}},
        {"limo/fastCarLol", {}},
        // mall and mallEvil
        {"christmas/bgWalls", {}},
        {"christmas/upperBop", {"Upper Crowd Bob"}},
        {"christmas/bgEscalator", {}},
        {"christmas/christmasTree", {}},
        {"christmas/bottomBop", {"Bottom Level Boppers Idle", "Bottom Level Boppers HEY"}},
        {"christmas/fgSnow", {}},
        {"christmas/santa", {"santa idle in fear"}},
        {"christmas/evilBG", {}},
        {"christmas/evilTree", {}},
        {"christmas/evilSnow", {}},
        // school and zovoraVado
        {"weeb/weebSky", {}},
        {"weeb/weebSchool", {}},
        {"weeb/weebStreet", {}},
        {"weeb/weebTreesBack", {}},
        {"weeb/petals", {"PETALS ALL"}},
        {"weeb/animatedEvilSchool", {"background 2"}},
        {"weeb/animatedEvilSchool_low", {}},
        {"weeb/bgGhouls", {"BG freaks glitch instance"}},
        // tank, with the running soldiers and the crowd in front
        {"tankSky", {}},
        {"tankClouds", {}},
        {"tankMountains", {}},
        {"tankBuildings", {}},
        {"tankRuins", {}},
        {"smokeLeft", {"SmokeBlurLeft"}},
        {"smokeRight", {"SmokeRight"}},
        {"tankWatchtower", {"watchtower gradient color"}},
        {"tankRolling", {"BG tank w lighting"}},
        {"tankGround", {}},
        {"tankmanKilled1", {"tankman running", "John Shot 1", "John Shot 2"}},
        {"tank0", {"fg"}},
        {"tank1", {"fg"}},
        {"tank2", {"foreground"}},
        {"tank3", {"fg"}},
        {"tank4", {"fg"}},
        {"tank5", {"fg"}},
        // the sheets of the tank week's cutscene sprites that are character sheets
        {"characters/gfTankmen", {"GF Dancing at Gunpoint"}},
        {"characters/BOYFRIEND", {"BF idle dance"}},
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.key);
        // Built as the stage builds it: the first prefix is the idle animation, the rest are registered.
        std::optional<std::vector<std::string>> anims;
        if (!s.prefixes.empty()) anims = s.prefixes;
        auto sprite = rt::make<BGSprite>(std::string(s.key), 0, 0, 1, 1, anims);
        ASSERT_TRUE(sprite->frames) << "image did not load";
        for (const std::string& prefix : s.prefixes) {
            rt::Ref<px::PxAnimation> a = sprite->animation->getByName(prefix);
            EXPECT_TRUE(a && a->get_numFrames() > 0) << "no frames for " << prefix;
        }
        if (!s.prefixes.empty()) {
            EXPECT_EQ(sprite->idleAnim, s.prefixes.front());
        }
    }
}

TEST_F(StageContentTest, PropsThatPickNumberedFramesFindThem) {
    struct Numbered {
        const char* key;
        const char* prefix;
    };
    // The limo dancers and the school girls (both moods) dance left on frames 0-13 or 0-14 and
    // right on 15-29, picking the numbers that exist.
    const Numbered sheets[] = {{"limo/limoDancer", "bg dancer sketch PINK"},
                               {"weeb/bgFreaks", "BG girls group"},
                               {"weeb/bgFreaks", "BG fangirls dissuaded"},
                               {"characters/gfTankmen", "GF Dancing at Gunpoint"}};
    for (const Numbered& n : sheets) {
        SCOPED_TRACE(std::string(n.key) + " " + n.prefix);
        auto sprite = rt::make<px::PxSprite>();
        sprite->setFrames(Paths::getSparrowAtlas(n.key));
        ASSERT_TRUE(sprite->frames);
        std::vector<int32_t> left, right;
        for (int i = 0; i <= 13; ++i) left.push_back(i);
        for (int i = 15; i <= 29; ++i) right.push_back(i);
        sprite->animation->addByIndices("danceLeft", n.prefix, left, "", 24, false);
        sprite->animation->addByIndices("danceRight", n.prefix, right, "", 24, false);
        for (const char* anim : {"danceLeft", "danceRight"}) {
            rt::Ref<px::PxAnimation> a = sprite->animation->getByName(anim);
            EXPECT_TRUE(a && a->get_numFrames() >= 2) << anim;
        }
    }
    // The school's trees are a packer sheet whose loop plays frames 0 to 18.
    auto trees = Paths::getPackerAtlas("weeb/weebTrees");
    ASSERT_TRUE(trees);
    EXPECT_GE(trees->frames.size(), 19u);
}

TEST_F(StageContentTest, PixelStageLayersShareOneScale) {
    // Sky, school and street are all sized to six times the sky's width, so they must be as wide
    // as the sky to keep one pixel size; the trees are sized to 1.4 and the back trees to 0.8 of it.
    auto width = [](const char* key) {
        auto g = Paths::image(key);
        return g ? int(g->width) : 0;
    };
    int sky = width("weeb/weebSky");
    ASSERT_GT(sky, 0);
    EXPECT_EQ(width("weeb/weebSchool"), sky);
    EXPECT_EQ(width("weeb/weebStreet"), sky);
    EXPECT_NEAR(width("weeb/weebTreesBack") * 6, sky * 6 * 0.8, 6 * 2);
    auto trees = Paths::getPackerAtlas("weeb/weebTrees");
    ASSERT_TRUE(trees && !trees->frames.empty());
    EXPECT_NEAR(trees->frames.front()->frame->width * 6, sky * 6 * 1.4, 6 * 2);
}

}  // namespace
}  // namespace game
