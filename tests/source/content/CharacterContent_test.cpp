// The game's own characters, built by the real character classes from assets/: every name a chart,
// a chart event, the play state's stage defaults or the game-over screen loads has its own file,
// its sheet, every animation the game plays on it (with stored offsets, which the game reads to
// tell whether a pose exists) and a health icon; every week song's icon exists too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameAssets_support.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Containers.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Paths.h"

namespace game {
namespace {

using testing::GameAssetsTest;

enum Role : unsigned { Player = 1, Opponent = 2, Girlfriend = 4, Death = 8, Speaker = 16, AltSinger = 32 };

class CharacterContentTest : public GameAssetsTest {};

std::string text(const rt::Value& v) {
    return v.isNull() ? "" : v.toString();
}

// Every character name the game loads, with what it is loaded as.
std::map<std::string, unsigned> charactersTheGameLoads() {
    std::map<std::string, unsigned> roles;
    // The play state's girlfriend for each built-in stage, the speaker of the last song, the
    // default character and the game-over screen's dying players.
    for (const char* gf : {"gf", "gf-car", "gf-christmas", "gf-pixel", "gf-tankmen"}) roles[gf] |= Girlfriend;
    roles["pico-speaker"] |= Speaker;
    roles["bf"] |= Player;
    for (const char* dead : {"bf-dead", "bf-pixel-dead", "bf-holding-gf-dead"}) roles[dead] |= Death;
    // The charts: their three characters, the characters their events change to, and the
    // opponents whose sections sing alternate poses.
    std::string data = GameAssetsTest::assetsDir() + "data/";
    for (const auto& folder : std::filesystem::directory_iterator(data)) {
        if (!folder.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            // Charts, events files and the speaker's chart; dialogue lives there too.
            if (file.path().extension() != ".json") continue;
            rt::Value root = rt::Json::parseFile(file.path().string());
            rt::Record* song = root.isRecord() ? root.record()->get("song").record() : nullptr;
            if (!song || song->get("player1").isNull()) continue;
            std::string p1 = text(song->get("player1")), p2 = text(song->get("player2"));
            roles[p1] |= Player;
            roles[p2] |= Opponent;
            std::string gf = text(song->get("gfVersion"));
            if (!gf.empty()) roles[gf] |= gf == "pico-speaker" ? Speaker : Girlfriend;
            rt::Array* sections = song->get("notes").array();
            for (int i = 0; sections && i < sections->length(); ++i) {
                rt::Record* s = sections->get(i).record();
                if (s && s->get("altAnim").isBool() && s->get("altAnim").asBool()) roles[p2] |= AltSinger;
            }
            rt::Array* events = song->get("events").array();
            for (int i = 0; events && i < events->length(); ++i) {
                rt::Array* list = events->get(i).array()->get(1).array();
                for (int k = 0; list && k < list->length(); ++k) {
                    rt::Array* e = list->get(k).array();
                    if (text(e->get(0)) != "Change Character") continue;
                    std::string slot = rt::toLowerAscii(text(e->get(1)));
                    unsigned role = slot == "dad" || slot == "opponent" || slot == "1"    ? Opponent
                                    : slot == "gf" || slot == "girlfriend" || slot == "2" ? Girlfriend
                                                                                          : Player;
                    roles[text(e->get(2))] |= role;
                }
            }
        }
    }
    return roles;
}

std::vector<std::string> required(unsigned role) {
    std::vector<std::string> names;
    const char* dirs[] = {"LEFT", "DOWN", "UP", "RIGHT"};
    if (role & (Player | Opponent | Girlfriend)) {
        for (const char* d : dirs) names.push_back(std::string("sing") + d);
    }
    if (role & Player) {
        names.insert(names.end(), {"idle", "hey", "scared"});
        for (const char* d : dirs) names.push_back(std::string("sing") + d + "miss");
    }
    if (role & AltSinger) {
        for (const char* d : dirs) names.push_back(std::string("sing") + d + "-alt");
    }
    if (role & Girlfriend) {
        names.insert(names.end(), {"danceLeft", "danceRight", "cheer", "scared", "hairBlow", "hairFall", "sad"});
    }
    if (role & Death) names.insert(names.end(), {"firstDeath", "deathLoop", "deathConfirm"});
    if (role & Speaker) names.insert(names.end(), {"shoot1", "shoot2", "shoot3", "shoot4"});
    return names;
}

int frameCount(px::PxSprite& sprite, const std::string& anim) {
    rt::Ref<px::PxAnimation> a = sprite.animation->getByName(anim);
    return a ? a->get_numFrames() : 0;
}

TEST_F(CharacterContentTest, EveryCharacterTheGameLoadsHasItsSheetAndEveryAnimation) {
    auto roles = charactersTheGameLoads();
    // The names the stage behaviours and cutscenes play beyond a role's set.
    const std::map<std::string, std::vector<std::string>> specials = {
        {"bf-holding-gf", {"bfCatch", "singUPmiss", "idle"}},
        {"gf-tankmen", {"sad"}},
    };
    EXPECT_GE(roles.size(), 25u);
    for (const auto& [name, role] : roles) {
        SCOPED_TRACE(name);
        std::string path = assetsDir() + "characters/" + name + ".json";
        ASSERT_TRUE(rt::Files::isFile(path)) << "no character file";
        rt::Value file = rt::Json::parseFile(path);
        rt::Ref<Character> c = role & (Player | Death) ? rt::Ref<Character>(rt::make<Boyfriend>(0, 0, name))
                                                       : rt::make<Character>(0, 0, name);
        EXPECT_EQ(c->imageFile, text(file.record()->get("image")));
        ASSERT_TRUE(c->frames) << "sheet " << c->imageFile << " did not load";

        // Every animation of the file is built from frames of the sheet and has its offsets.
        rt::Array* anims = file.record()->get("animations").array();
        ASSERT_TRUE(anims && anims->length() > 0);
        std::vector<std::pair<std::string, bool>> prefixes;  // prefix, picked by indices
        for (int i = 0; i < anims->length(); ++i) {
            rt::Record* a = anims->get(i).record();
            std::string anim = text(a->get("anim"));
            EXPECT_GT(frameCount(*c, anim), 0) << anim << " has no frames";
            EXPECT_TRUE(c->animOffsets.count(anim)) << anim << " has no offsets";
            rt::Array* indices = a->get("indices").array();
            prefixes.push_back({text(a->get("name")), indices && indices->length() > 0});
        }
        // A prefix that begins another one would take that animation's frames as well.
        for (const auto& [p, byIndices] : prefixes) {
            for (const auto& [q, unused] : prefixes) {
                EXPECT_FALSE(!byIndices && p != q && q.rfind(p, 0) == 0) << p << " also takes the frames of " << q;
            }
        }

        std::vector<std::string> wanted = required(role);
        if (auto it = specials.find(name); it != specials.end())
            wanted.insert(wanted.end(), it->second.begin(), it->second.end());
        if (role & Opponent && !(role & Girlfriend)) wanted.push_back(c->danceIdle ? "danceLeft" : "idle");
        for (const std::string& anim : wanted) EXPECT_GT(frameCount(*c, anim), 0) << "missing " << anim;

        if (role & Player) {
            EXPECT_TRUE(c->hasMissAnimations);
        }
        // The game-over camera starts following at frame 12 of the first death; a shot repeats
        // its last three frames.
        if (role & Death) {
            EXPECT_GE(frameCount(*c, "firstDeath"), 13);
        }
        if (role & Speaker) {
            for (int s = 1; s <= 4; ++s) EXPECT_GE(frameCount(*c, "shoot" + std::to_string(s)), 3);
        }
        // Placed in a slot at (0, 0) as the play state places it, the drawn frame (grown about its
        // centre by the file's scale) is centred on a 400-pixel slot and ends, with the feet a few
        // pixels above its bottom, 750 pixels below the slot: so every character stands on the
        // floor the stages put there.
        // (A pose is showing, as in the game: the dying player shows "firstDeath" at once.)
        c->playAnim(text(anims->get(0).record()->get("anim")));
        double x = c->x + c->positionArray[0], y = c->y + c->positionArray[1];
        double left = x - c->offset->x + c->origin->x * (1 - c->scale->x);
        double top = y - c->offset->y + c->origin->y * (1 - c->scale->y);
        EXPECT_NEAR(left + c->frameWidth * c->scale->x / 2, 200, 4);
        double bottom = top + c->frameHeight * c->scale->y;
        EXPECT_GE(bottom, 750 - 1);
        EXPECT_LE(bottom, 750 + 25);
        // Every frame of a sheet has one size, so no pose needs an offset of its own and the
        // character's slot placement holds for every pose.
        auto* first = c->frames->frames.front().get();
        for (const auto& frame : c->frames->frames) {
            EXPECT_EQ(frame->frame->width, first->frame->width);
            EXPECT_EQ(frame->frame->height, first->frame->height);
        }
    }
}

TEST_F(CharacterContentTest, EveryCharacterAndWeekSongHasItsOwnHealthIcon) {
    std::set<std::string> icons = {"face", "bf-old"};
    for (const auto& [name, role] : charactersTheGameLoads()) {
        rt::Value file = rt::Json::parseFile(assetsDir() + "characters/" + name + ".json");
        icons.insert(text(file.record()->get("healthicon")));
    }
    for (const char* week : {"tutorial", "week1", "week2", "week3", "week4", "week5", "week6", "week7"}) {
        rt::Value file = rt::Json::parseFile(assetsDir() + "weeks/" + std::string(week) + ".json");
        rt::Array* songs = file.record()->get("songs").array();
        for (int i = 0; songs && i < songs->length(); ++i) icons.insert(text(songs->get(i).array()->get(1)));
    }
    for (const std::string& icon : icons) {
        SCOPED_TRACE(icon);
        EXPECT_TRUE(Paths::fileExists("images/icons/icon-" + icon + ".png", assets::AssetType::IMAGE));
        auto h = rt::make<HealthIcon>(icon, true);
        ASSERT_TRUE(h->frames);
        // Two faces of 150 x 150: the normal one and the losing one.
        EXPECT_EQ(h->frames->frames.size(), 2u);
        EXPECT_EQ(h->frames->frames.front()->frame->width, 150);
        EXPECT_EQ(h->frames->frames.front()->frame->height, 150);
    }
}

}  // namespace
}  // namespace game
