// The engine demo's game in a real window: after a few frames of the application's loop the
// window's picture holds the animated sprite (in its current frame's colour, where the camera
// and the scale mode put it), the text field, and, after a volume key, the sound tray.
#include <gtest/gtest.h>

#include <set>

#include "StageGame.h"
#include "platform/gfx/Renderer.h"
#include "px/system/ui/PxSoundTray.h"

namespace {

struct Rgb {
    int r, g, b;
};
Rgb rgbAt(const gfx::BitmapData& picture, int x, int y) {
    const uint32_t p = picture.getPixel32(x, y);
    return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}
bool near(Rgb a, uint32_t argb, int tolerance = 8) {
    Rgb b{int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255)};
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(PxGameWindow, TheWindowShowsTheSpriteTheTextAndTheTray) {
    pxtest::StageGameOptions options;
    options.headless = false;
    pxtest::StageGame run(options);
    app::Window* window = run.application->window();
    if (!window || !window->hasGlContext()) GTEST_SKIP() << "no window with a GL context";

    // The picture of the window as the stage drew it, read before the buffers are swapped.
    rt::Ref<gfx::BitmapData> picture;
    run.application->addEventListener(app::Event::RENDER, [&](app::Event&) {
        if (gfx::Renderer* r = run.stage->windowRenderer()) picture = r->readPixels();
    });
    run.frames(5);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->get_width(), 400);
    ASSERT_EQ(picture->get_height(), 200);

    // The 200 by 200 game is centred in the 400 by 200 window: 100 pixels to its left are the
    // stage's black; the sprite's lower left corner (below the walking bar) shows its ground.
    auto* state = run.state();
    ASSERT_NE(state, nullptr);
    const int frame = state->sprite->animation->frameIndex;
    ASSERT_GE(frame, 0);
    const int sx = 100 + int(state->sprite->x), sy = int(state->sprite->y);
    EXPECT_TRUE(near(rgbAt(*picture, sx + 3, sy + 60), demo::EngineDemoState::kFrameColors[frame]))
        << "frame " << frame;
    EXPECT_TRUE(near(rgbAt(*picture, 50, 100), 0xFF000000u));

    // The text field: light pixels inside its box, right of the game's left edge.
    const int lx = 100 + int(state->label->get_x()), ly = int(state->label->get_y());
    int light = 0;
    for (int y = ly; y < ly + int(state->label->get_height()); ++y) {
        for (int x = lx; x < std::min(400, lx + int(state->label->get_width())); ++x) {
            Rgb c = rgbAt(*picture, x, y);
            light += c.r > 160 && c.g > 160 && c.b > 160;
        }
    }
    EXPECT_GT(light, 20);

    // The walk goes on: a later frame shows the later frame's colour.
    run.frames(12);
    const int later = state->sprite->animation->frameIndex;
    EXPECT_NE(later, frame);
    EXPECT_TRUE(near(rgbAt(*picture, sx + 3, sy + 60), demo::EngineDemoState::kFrameColors[later]));

    // A volume-down key shows the tray at the top centre of the window: 9 of 10 bars lit, the
    // fifth (at x 34..38, y 8..13 of the tray, drawn at scale 2 from window x 120) is white.
    std::set<int32_t> released{189};
    px::SoundFrontEnd::keyJustReleased = [&](int32_t k) { return released.count(k) > 0; };
    run.frame();
    released.clear();
    run.frame();
    auto* tray = dynamic_cast<px::PxSoundTray*>(run.game->soundTray.get());
    ASSERT_TRUE(tray && tray->active);
    EXPECT_TRUE(near(rgbAt(*picture, 192, 22), 0xFFFFFFFFu));
}

}  // namespace
