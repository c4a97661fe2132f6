// Every built-in stage drawn by the GL renderer from the game's own content: the first song of the
// stage's week opened in free play (its chart, characters, stage file and art), drawn as the game
// draws a frame. The picture is not empty, and a chosen prop draws inside its own screen box and
// nowhere else (the picture with the prop hidden differs only there). The two stage events that
// light props (spotlight, glow) are fired and their props checked the same way.
// PX_DUMP_STAGES=<folder> writes the pictures for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/math/PxRect.h"
#include "runtime/Files.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/data/Song.h"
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

}  // namespace
