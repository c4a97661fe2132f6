// Every built-in stage drawn by the GL renderer from the game's own content: the first song of the
// stage's week opened in free play (its chart, characters, stage file and art), drawn as the game
// draws a frame. The picture is not empty, and a chosen prop draws inside its own screen box and
// nowhere else (the picture with the prop hidden differs only there). The two stage events that
// light props (spotlight, glow) are fired and their props checked the same way.
// PX_DUMP_STAGES=<folder> writes the pictures for a look.
//
// The screen walk: every stage (the game's and the example mod's), on a song of each cast that
// sings on it, past the song's first beat, with the camera settled on each character's camera point and half-way
// between the singers, at the smallest zoom the song's camera takes, the stage's own and the largest: the screen's
// edges show no clear colour (two pictures over two clear colours agree there), and with the stage's sky pictures
// hidden its bottom rows below the ground's top line are still covered (the ground reaches the screen's sides).
// Each layer the stage draws across the screen (sky, skylines, rows of trees, floors), drawn with what lies behind
// it hidden, fills every row its picture fills from side to side across the whole screen, at each camera point.
// PX_WALK_ONLY=<song> walks one song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/group/PxGroup.h"
#include "px/math/PxRect.h"
#include "px/tweens/PxEase.h"
#include "runtime/Files.h"
#include "runtime/Number.h"
#include "source/characters/Character.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "support/GLContext_support.h"
#include "tests/source/PlayState_support.h"

using game::PlayState;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Box {
    int left, top, right, bottom;  // right and bottom excluded
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class PlayStateStagesGL : public game::testing::PlayStateTest {
protected:
    void SetUp() override {
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        PlayStateTest::SetUp();
        onGameAssets();
        backend = std::make_unique<gfx::GLBackend>();
        renderer = std::make_unique<gfx::Renderer>(*backend);
    }
    void TearDown() override {
        if (!renderer) return;  // skipped before anything was set up
        harness.reset();
        state = nullptr;
        renderer.reset();
        backend.reset();
        px::PxG::renderTile = false;
        PlayStateTest::TearDown();
    }

    // One frame of the game drawn into a picture of the window, the game camera unzoomed so that
    // screen boxes are window pixels.
    rt::Ref<gfx::BitmapData> picture(PlayState& s) {
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        s.camGame->set_zoom(1);
        harness->game->draw();
        auto target = renderer->createTarget(kWidth, kHeight);
        renderer->beginFrame(kWidth, kHeight);
        renderer->pushTarget(*target, 0xFF000000u);
        display::DisplayRenderer(*renderer).render(*harness->game);
        auto pixels = renderer->readPixels();
        renderer->popTarget();
        renderer->endFrame();
        return pixels;
    }

    // The prop's box on the game camera, two pixels wider on each side for smoothing.
    static Box screenBox(PlayState& s, px::PxSprite& prop) {
        rt::Ref<px::PxRect> r = prop.getScreenBounds(nullptr, s.camGame.get());
        return Box{int(std::floor(r->x)) - 2, int(std::floor(r->y)) - 2, int(std::ceil(r->x + r->width)) + 2,
                   int(std::ceil(r->y + r->height)) + 2};
    }

    // Hides the prop for a second picture: the pixels that change must all lie in its box, and
    // some must change.
    void expectDrawnInItsBox(PlayState& s, px::PxSprite& prop, const char* what) {
        SCOPED_TRACE(what);
        const Box box = screenBox(s, prop);
        ASSERT_LT(std::max(box.left, 0), std::min(box.right, kWidth)) << "the prop is off the screen";
        ASSERT_LT(std::max(box.top, 0), std::min(box.bottom, kHeight)) << "the prop is off the screen";
        auto shown = picture(s);
        const bool visible = prop.visible;
        prop.set_visible(false);
        auto hidden = picture(s);
        prop.set_visible(visible);
        int inside = 0, outside = 0;
        for (int y = 0; y < kHeight; y += 2)  // every other pixel: a box is never thinner than that
            for (int x = 0; x < kWidth; x += 2)
                if (shown->getPixel32(x, y) != hidden->getPixel32(x, y)) ++(box.contains(x, y) ? inside : outside);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }

    // One frame as the game camera shows it now (its zoom and scroll kept), over `clear` in
    // place of the camera's own background, the heads-up display hidden.
    rt::Ref<gfx::BitmapData> walkPicture(PlayState& s, uint32_t clear) {
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        const int32_t background = s.camGame->bgColor;
        s.camGame->bgColor = int32_t(clear);
        harness->game->draw();
        auto target = renderer->createTarget(kWidth, kHeight);
        renderer->beginFrame(kWidth, kHeight);
        renderer->pushTarget(*target, clear);
        display::DisplayRenderer(*renderer).render(*harness->game);
        auto pixels = renderer->readPixels();
        renderer->popTarget();
        renderer->endFrame();
        s.camGame->bgColor = background;
        return pixels;
    }

    std::unique_ptr<gfx::GLBackend> backend;
    std::unique_ptr<gfx::Renderer> renderer;
};

// The first sprite the stage set-up added: the stage's back layer.
px::PxSprite* backLayer(PlayState& s) {
    for (int32_t i = 0; i < s.members->length(); ++i)
        if (auto* sprite = dynamic_cast<game::BGSprite*>(s.memberAt(i))) return sprite;
    return nullptr;
}

struct StageShot {
    const char* stage;
    const char* song;
    std::function<px::PxSprite*(PlayState&)> prop;
    // A stage event that lights a prop, its value and the prop it shows (none when empty).
    const char* event = "";
    std::function<px::PxSprite*(PlayState&)> lit = nullptr;
};

TEST_F(PlayStateStagesGL, EveryBuiltInStageDrawsItsArtWithThePropsInPlace) {
    const StageShot shots[] = {
        {"stage", "ded-odadoz", backLayer, "Dedodadoz Spotlight", [](PlayState& s) { return s.dedodadozLight.get(); }},
        {"spooky", "spookeez", [](PlayState& s) { return s.halloweenBG.get(); }},
        {"zudavo", "blammed", [](PlayState& s) { return s.zudavoStreet.get(); }, "Zudavo Glow",
         [](PlayState& s) { return s.zudavoWindowEvent.get(); }},
        {"limo", "vado", [](PlayState& s) { return s.limo.get(); }},
        {"mall", "cocoa", [](PlayState& s) { return s.bottomBoppers.get(); }},
        {"mallEvil", "winter-horrorland", backLayer},
        {"school", "senpai", [](PlayState& s) { return s.bgGirls.get(); }},
        {"zovoraVado", "thorns", backLayer},
        {"tank", "ugh", backLayer},
    };
    const char* dump = std::getenv("PX_DUMP_STAGES");
    for (const StageShot& shot : shots) {
        SCOPED_TRACE(shot.stage);
        game::PlayStateAccess::SONG = game::Song::loadFromJson(shot.song, shot.song);
        px::PxTransitionableState::skipNextTransOut = true;  // no fade over the first frames
        PlayState& s = open();
        for (int i = 0; i < 3; ++i) harness->frame(16);
        ASSERT_EQ(PlayState::curStage, shot.stage);

        auto pixels = picture(s);
        if (dump) {
            std::filesystem::create_directories(dump);
            rt::Files::writeBytes(std::string(dump) + "/" + shot.stage + ".png", pixels->encodePNG());
        }
        // Not one flat colour: the stage's art, its characters and the display all show (the pixel
        // stage's art and its pixel fonts have few shades: some 55 in the samples).
        std::set<uint32_t> colours;
        for (int y = 0; y < kHeight; y += 4)
            for (int x = 0; x < kWidth; x += 4) colours.insert(pixels->getPixel32(x, y));
        EXPECT_GT(colours.size(), 32u);

        px::PxSprite* prop = shot.prop(s);
        ASSERT_NE(prop, nullptr);
        expectDrawnInItsBox(s, *prop, "stage prop");
        if (shot.lit) {
            s.triggerEventNote(shot.event, "1", "");
            for (int i = 0; i < 12; ++i) harness->frame(16);  // the spotlight comes on after 0.12 s
            px::PxSprite* lit = shot.lit(s);
            ASSERT_NE(lit, nullptr);
            EXPECT_TRUE(lit->visible);
            expectDrawnInItsBox(s, *lit, shot.event);
        }
        harness.reset();
        state = nullptr;
    }
}

// ---- the screen walk

// A stage's sky and ground: the sky is the far pictures that may show only above the ground
// (matched in their image's key), the ground the picture whose top line, `groundTop` of its
// height down, starts the floor the characters stand on. A stage drawn as one picture, or with
// no ground (cars over a sunset), has neither. `across` are the layers the stage draws across the
// screen (sky, skylines, rows of trees, walls, floors): each must fill, by itself, every row its
// picture fills from side to side, from the screen's left edge to its right.
struct WalkStage {
    const char* stage;
    std::vector<std::string> sky;
    std::string ground;
    double groundTop = 0;
    std::vector<std::string> across = {};
};

// One layer drawn across the screen: the state's member that draws it (what is drawn before that
// member lies behind it), and the runs of rows, [first, end) of its frame's height, that its
// picture fills from its left edge to its right.
struct AcrossLayer {
    std::string key;
    px::PxSprite* sprite = nullptr;
    int32_t member = -1;
    std::vector<std::pair<int, int>> rows;
};

// The runs of rows of the layer's current frame in which every pixel is opaque.
std::vector<std::pair<int, int>> solidRows(const px::PxSprite& layer) {
    std::vector<std::pair<int, int>> runs;
    const px::PxFrame* frame = layer.frame.get();
    const gfx::BitmapData* bitmap = layer.graphic ? layer.graphic->bitmap.get() : nullptr;
    if (!frame || !bitmap || frame->angle != 0) return runs;
    const int fx = int(frame->frame->x), fy = int(frame->frame->y);
    const int fw = int(frame->frame->width), fh = int(frame->frame->height);
    if (fw != int(frame->sourceSize->x)) return runs;  // trimmed at a side: no row reaches both edges
    const int top = int(frame->offset->y);
    int start = -1;
    for (int r = 0; r <= fh; ++r) {
        bool full = r < fh;
        for (int x = 0; full && x < fw; ++x) full = (bitmap->getPixel32(fx + x, fy + r) >> 24) == 0xFF;
        if (full && start < 0) start = r;
        if (!full && start >= 0) {
            runs.emplace_back(top + start, top + r);
            start = -1;
        }
    }
    return runs;
}

// A song and the stage it plays on (from a mod's folder or not).
struct WalkSong {
    const char* song;
    const char* stage;
    const char* mod = "";
};

// The sprites among the state's members (groups walked into) whose image key holds one of `keys`.
void collectByImage(px::PxBasic* basic, const std::vector<std::string>& keys, std::vector<px::PxSprite*>& out) {
    if (auto* group = dynamic_cast<px::PxGroup*>(basic)) {
        for (int32_t i = 0; i < group->length; ++i) collectByImage(group->memberAt(i), keys, out);
        return;
    }
    auto* sprite = dynamic_cast<px::PxSprite*>(basic);
    if (!sprite || !sprite->graphic) return;
    const std::string key = sprite->graphic->assetsKey.value_or(sprite->graphic->key.value_or(""));
    for (const std::string& k : keys)
        if (key.find(k) != std::string::npos) {
            out.push_back(sprite);
            return;
        }
}

// The smallest zoom an elastic zoom tween from `from` to `to` passes (it swings past both ends).
double elasticLowest(double from, double to) {
    double lowest = std::min(from, to);
    for (int i = 0; i <= 1000; ++i)
        lowest = std::min(lowest, from + (to - from) * px::PxEase::elasticInOut(i / 1000.0));
    return lowest;
}

TEST_F(PlayStateStagesGL, EveryStageCoversTheScreenWhereverItsSongsCameraGoes) {
    const WalkStage stages[] = {
        {"stage", {"stageback"}, "stagefront", 0, {"stageback", "stagefront"}},
        {"spooky", {}, "", 0, {"halloween_bg"}},
        {"zudavo",
         {"zudavo/sky", "zudavo/city", "zudavo/window", "zudavo/behindTrain"},
         "zudavo/street",
         590.0 / 900,
         {"zudavo/sky", "zudavo/behindTrain", "zudavo/street"}},
        {"limo", {}, "", 0, {"limo/limoSunset"}},
        {"mall", {"bgWalls", "upperBop", "bgEscalator", "christmasTree"}, "fgSnow", 60.0 / 600, {"bgWalls", "fgSnow"}},
        {"mallEvil", {"evilBG", "evilTree"}, "evilSnow", 60.0 / 600, {"evilBG", "evilSnow"}},
        {"school", {"weebSky", "weebSchool"}, "weebStreet", 105.0 / 180, {"weebSky", "weebTreesBack", "weebStreet"}},
        {"zovoraVado", {}, "", 0, {"animatedEvilSchool"}},
        {"tank",
         {"tankSky", "tankClouds", "tankMountains", "tankBuildings", "tankRuins", "tankRolling"},
         "tankGround",
         830.0 / 1400,
         {"tankSky", "tankMountains", "tankRuins", "tankGround"}},
        {"rooftop",
         {"rooftop/sky", "rooftop/city", "rooftop/saucer", "rooftop/beam"},
         "rooftop/roof",
         0,
         {"rooftop/sky", "rooftop/roof"}},
        {"examplestage", {"examplestage/sky"}, "examplestage/floor", 0, {"examplestage/sky", "examplestage/floor"}},
    };
    // A song for each stage and cast (a cast's camera points are the same on every song it sings
    // on the stage): dudod and zororev sing as ded-odadoz, south as spookeez, zudavo-nice and
    // blammed as pico, high and vado as satin-panties, eggnog as cocoa, guns as ugh, eradication
    // as overload. Roses' senpai-angry keeps senpai's place and camera point.
    const WalkSong songs[] = {
        {"tutorial", "stage"},
        {"ded-odadoz", "stage"},
        {"spookeez", "spooky"},
        {"monster", "spooky"},
        {"pico", "zudavo"},
        {"satin-panties", "limo"},
        {"cocoa", "mall"},
        {"winter-horrorland", "mallEvil"},
        {"senpai", "school"},
        {"roses", "school"},
        {"thorns", "zovoraVado"},
        {"ugh", "tank"},
        {"stress", "tank"},
        {"overload", "rooftop"},
        {"tutorial", "examplestage", "PelwickExample"},
    };
    constexpr uint32_t kClearA = 0xFFFF00FFu, kClearB = 0xFF00FF00u;
    const char* dump = std::getenv("PX_DUMP_STAGES");
    for (const WalkSong& song : songs) {
        if (const char* only = std::getenv("PX_WALK_ONLY"); only && std::string(only) != song.song) continue;
        SCOPED_TRACE(std::string(song.song) + " on " + song.stage);
        game::Paths::currentModDirectory = song.mod;
        game::PlayStateAccess::SONG = game::Song::loadFromJson(song.song, song.song);
        px::PxTransitionableState::skipNextTransOut = true;
        PlayState& s = open();
        // Past the song's first beat, whose hooks dim or move the stage scripts' pictures.
        runTo(game::Conductor::crochet + 400);
        ASSERT_EQ(PlayState::curStage, song.stage);
        ASSERT_TRUE(s.dad && s.boyfriend && s.camFollow && s.camGame);
        const WalkStage* stage = nullptr;
        for (const WalkStage& st : stages)
            if (std::string(st.stage) == song.stage) stage = &st;
        ASSERT_NE(stage, nullptr);
        std::vector<px::PxSprite*> sky, grounds;
        for (int32_t i = 0; i < s.members->length(); ++i) {
            collectByImage(s.memberAt(i), stage->sky, sky);
            if (!stage->ground.empty()) collectByImage(s.memberAt(i), {stage->ground}, grounds);
        }
        EXPECT_EQ(sky.empty(), stage->sky.empty()) << "the stage's sky pictures are not found";
        ASSERT_EQ(grounds.size(), stage->ground.empty() ? 0u : 1u) << "the stage's ground is not found";
        px::PxSprite* ground = grounds.empty() ? nullptr : grounds[0];
        std::vector<AcrossLayer> across;
        for (const std::string& key : stage->across) {
            AcrossLayer layer;
            layer.key = key;
            for (int32_t i = 0; i < s.members->length() && !layer.sprite; ++i) {
                std::vector<px::PxSprite*> found;
                collectByImage(s.memberAt(i), {key}, found);
                if (!found.empty()) layer.sprite = found[0], layer.member = i;
            }
            EXPECT_NE(layer.sprite, nullptr) << key << " is not found";
            if (!layer.sprite) continue;
            layer.rows = solidRows(*layer.sprite);
            EXPECT_FALSE(layer.rows.empty()) << key << " fills no row from side to side";
            across.push_back(std::move(layer));
        }
        for (px::PxCamera* hud : {s.camHUD.get(), s.camOther.get()})
            if (hud) hud->set_visible(false);

        // The camera points the song's sections aim at (see moveCamera), and the way between the
        // singers the camera eases along.
        struct Point {
            const char* what;
            double x, y;
        };
        std::vector<Point> points;
        s.moveCamera(true);
        points.push_back({"opponent", s.camFollow->x, s.camFollow->y});
        s.moveCamera(false);
        points.push_back({"player", s.camFollow->x, s.camFollow->y});
        points.push_back({"between", (points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2});
        if (s.gf) {
            auto mid = s.gf->getMidpoint();
            points.push_back({"girlfriend",
                              mid->x + game::Character::pairEntry(s.gf->cameraPosition, 0) +
                                  game::Character::pairEntry(s.girlfriendCameraOffset, 0),
                              mid->y + game::Character::pairEntry(s.gf->cameraPosition, 1) +
                                  game::Character::pairEntry(s.girlfriendCameraOffset, 1)});
        }
        // The points the chart's "Camera Follow Pos" events hold the camera on.
        const rt::Record* chart = game::PlayStateAccess::SONG.record();
        const rt::Array* events = chart ? chart->get("events").array() : nullptr;
        for (int32_t i = 0; events && i < events->length(); ++i) {
            const rt::Array* entry = events->get(i).array();
            const rt::Array* list = entry ? entry->get(1).array() : nullptr;
            for (int32_t k = 0; list && k < list->length(); ++k) {
                const rt::Array* event = list->get(k).array();
                if (!event || event->get(0).toString() != "Camera Follow Pos") continue;
                const double x = rt::parseFloat(event->get(1).toString()), y = rt::parseFloat(event->get(2).toString());
                const Point held{"chart-point", std::isnan(x) ? 0 : x, std::isnan(y) ? 0 : y};
                const bool known = std::any_of(points.begin(), points.end(),
                                               [&](const Point& p) { return p.x == held.x && p.y == held.y; });
                if ((!std::isnan(x) || !std::isnan(y)) && !known) points.push_back(held);
            }
        }
        // The zooms: the stage's own; the tutorial's elastic zooms to 1.3 on the opponent and 1 on
        // the player, which swing below where they start; the beat's and the events' bumps on top.
        const double stageZoom = s.defaultCamZoom;
        double lowest = stageZoom, highest = stageZoom;
        if (std::string(song.song) == "tutorial") {
            lowest = std::min({elasticLowest(stageZoom, 1.3), elasticLowest(stageZoom, 1), elasticLowest(1.3, 1),
                               elasticLowest(1, 1.3)});
            highest = std::max(highest, 1.3);
        }
        highest += 2 * 0.015;
        for (const Point& p : points) {
            for (double zoom : {lowest, stageZoom, highest}) {
                const std::string where = std::string(p.what) + " at zoom " + std::to_string(zoom);
                SCOPED_TRACE(where);
                s.snapCamFollowToPos(p.x, p.y);
                s.camGame->set_zoom(zoom);
                s.camGame->snapToTarget();
                auto a = walkPicture(s, kClearA);
                auto b = walkPicture(s, kClearB);
                int bare = 0, firstX = -1, firstY = -1;
                auto check = [&](const rt::Ref<gfx::BitmapData>& one, const rt::Ref<gfx::BitmapData>& two, int x,
                                 int y) {
                    if (one->getPixel32(x, y) == two->getPixel32(x, y)) return;
                    if (bare++ == 0) firstX = x, firstY = y;
                };
                for (int x = 0; x < kWidth; ++x)
                    for (int y : {0, kHeight - 1}) check(a, b, x, y);
                for (int y = 0; y < kHeight; ++y)
                    for (int x : {0, kWidth - 1}) check(a, b, x, y);
                EXPECT_EQ(bare, 0) << "the clear colour shows at the screen's edge, first at (" << firstX << ", "
                                   << firstY << ")";
                if (dump) {
                    std::filesystem::create_directories(dump);
                    rt::Files::writeBytes(std::string(dump) + "/walk-" + song.song + "-" + song.stage + "-" + p.what +
                                              "-" + std::to_string(int(std::lround(zoom * 1000))) + ".png",
                                          a->encodePNG());
                }
                if (!ground) continue;
                // The ground's top line on the screen: below it the sky may not show. With the sky
                // hidden, whatever of those rows it alone covered shows the clear colour.
                const double groundY = ground->y + stage->groundTop * ground->get_height() -
                                       s.camGame->scroll->y * ground->scrollFactor->y;
                const double groundLine = (groundY - kHeight / 2.0) * zoom + kHeight / 2.0;
                if (groundLine + 2 >= kHeight - 4) continue;  // the ground is below the screen
                for (px::PxSprite* layer : sky) layer->set_visible(false);
                auto c = walkPicture(s, kClearA);
                auto d = walkPicture(s, kClearB);
                for (px::PxSprite* layer : sky) layer->set_visible(true);
                if (dump)
                    rt::Files::writeBytes(std::string(dump) + "/walk-" + song.song + "-" + song.stage + "-" + p.what +
                                              "-" + std::to_string(int(std::lround(zoom * 1000))) + "-nosky.png",
                                          c->encodePNG());
                bare = 0;
                for (int y = std::max(kHeight - 4, int(std::ceil(groundLine)) + 2); y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) check(c, d, x, y);
                EXPECT_EQ(bare, 0) << "the sky shows below the ground's top line along the screen's bottom, first at ("
                                   << firstX << ", " << firstY << ")";
            }
        }
        // Each layer drawn across the screen, by itself: with what is drawn before it hidden, the
        // clear colour shows nowhere along the rows its picture fills from side to side. At the
        // smallest zoom, which shows the most of the stage: a row filled there is filled at every
        // larger zoom.
        for (const Point& p : points) {
            s.snapCamFollowToPos(p.x, p.y);
            s.camGame->set_zoom(lowest);
            s.camGame->snapToTarget();
            for (const AcrossLayer& layer : across) {
                SCOPED_TRACE(layer.key + ", the camera on the " + p.what);
                const rt::Ref<px::PxRect> box = layer.sprite->getScreenBounds(nullptr, s.camGame.get());
                const double rowHeight = box->height / std::max(1, layer.sprite->frameHeight);
                auto zoomed = [&](double y) { return (y - kHeight / 2.0) * lowest + kHeight / 2.0; };
                std::vector<std::pair<int, int>> spans;  // screen rows, a pixel in from each end for smoothing
                for (const auto& [first, end] : layer.rows) {
                    const int y0 = std::max(0, int(std::ceil(zoomed(box->y + first * rowHeight))) + 1);
                    const int y1 = std::min(kHeight, int(std::floor(zoomed(box->y + end * rowHeight))) - 1);
                    if (y0 < y1) spans.emplace_back(y0, y1);
                }
                if (spans.empty()) continue;  // the rows are off the screen
                std::vector<std::pair<px::PxBasic*, bool>> behind;
                for (int32_t i = 0; i < layer.member; ++i)
                    if (px::PxBasic* member = s.memberAt(i)) {
                        behind.emplace_back(member, member->visible);
                        member->set_visible(false);
                    }
                auto a = walkPicture(s, kClearA);
                auto b = walkPicture(s, kClearB);
                for (auto it = behind.rbegin(); it != behind.rend(); ++it) it->first->set_visible(it->second);
                int bare = 0, firstX = -1, firstY = -1;
                for (const auto& [y0, y1] : spans)
                    for (int y = y0; y < y1; ++y)
                        for (int x = 0; x < kWidth; ++x)
                            if (a->getPixel32(x, y) != b->getPixel32(x, y) && bare++ == 0) firstX = x, firstY = y;
                EXPECT_EQ(bare, 0) << layer.key << " does not reach across the screen: the clear colour shows on "
                                   << bare << " pixels of its rows, first at (" << firstX << ", " << firstY << ")";
                if (dump) {
                    std::string name = layer.key;
                    std::replace(name.begin(), name.end(), '/', '-');
                    rt::Files::writeBytes(std::string(dump) + "/walk-" + song.song + "-" + song.stage + "-" + p.what +
                                              "-" + name + "-alone.png",
                                          a->encodePNG());
                }
            }
        }
        // The stage scripts end as when the play state is destroyed (the fixture's tear-down
        // does so only for the last one).
        if (s.scriptSession) s.scriptSession->end();
        harness.reset();
        state = nullptr;
        game::Paths::currentModDirectory = "";
    }
}

}  // namespace
