// The kit's caption button: its caption stands out from the button's own picture in every state,
// by the contrast the screen walks ask of every text (relative luminance, (lighter + 0.05) /
// (darker + 0.05), of the strongest tenth of the ink, here against the picture right under it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/ui/PxUIButton.h"
#include "tests/px/ui/UIGame.h"

namespace {

// What the screen walks ask of every text (ScreenRules::minContrast).
constexpr double kMinContrast = 2.5;

double luminance(double r, double g, double b) {
    auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// The caption's pixels laid over the button's picture (both straight alpha, the caption faded by
// its sprite's alpha): the strongest tenth of the ink's contrast with the picture under it.
double captionContrast(px::PxUIButton& button) {
    px::PxUIText* label = button.textLabel();
    if (!label || !label->graphic || !label->graphic->bitmap || !button.graphic || !button.frame) return 0;
    label->regenGraphic();
    const gfx::BitmapData& ink = *label->graphic->bitmap;
    const gfx::BitmapData& picture = *button.graphic->bitmap;
    const px::PxRect& region = *button.frame->frame;
    const int ox = int(std::lround(label->x - button.x)), oy = int(std::lround(label->y - button.y));
    std::vector<double> ratios;
    for (int y = 0; y < ink.get_height(); ++y)
        for (int x = 0; x < ink.get_width(); ++x) {
            const uint32_t t = ink.getPixel32(x, y);
            const double a = double(t >> 24) / 255 * label->alpha;
            const int bx = x + ox, by = y + oy;
            if (a <= 0 || bx < 0 || by < 0 || bx >= region.width || by >= region.height) continue;
            const uint32_t u = picture.getPixel32(int(region.x) + bx, int(region.y) + by);
            auto channel = [](uint32_t c, int shift) { return double((c >> shift) & 0xFF) / 255; };
            auto mix = [&](int shift) { return channel(t, shift) * a + channel(u, shift) * (1 - a); };
            const double shown = luminance(mix(16), mix(8), mix(0));
            const double under = luminance(channel(u, 16), channel(u, 8), channel(u, 0));
            ratios.push_back((std::max(shown, under) + 0.05) / (std::min(shown, under) + 0.05));
        }
    if (ratios.empty()) return 0;
    const size_t k = ratios.size() / 10;
    std::nth_element(ratios.begin(), ratios.begin() + long(k), ratios.end(), std::greater<>());
    return ratios[k];
}

class PxUIButtonTest : public uitest::UIGameTest {};

TEST_F(PxUIButtonTest, TheCaptionStandsOutFromTheButtonInEveryState) {
    struct Case {
        const char* what;
        int32_t status;
    } cases[] = {
        {"at rest", px::PxTypedButton::NORMAL},
        {"under the mouse", px::PxTypedButton::HIGHLIGHT},
        {"pressed", px::PxTypedButton::PRESSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = rt::make<px::PxUIButton>(20, 20, std::string("Save Chart"));
        ui->add(button.get());
        g.step();
        button->set_status(c.status);
        g.step();
        button->set_status(c.status);
        EXPECT_GE(captionContrast(*button), kMinContrast);
        ui->remove(button.get(), true);
        button->destroy();
    }
}

}  // namespace
