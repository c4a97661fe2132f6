// The file dialog's rows as the GL renderer draws them: the name on every row, at rest, under the
// mouse, selected, and selected under the mouse, stands out from the row's own background (the
// contrast of its strongest ink against the colour most of the row has).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "../RenderTarget_support.h"
#include "UIGame.h"
#include "platform/gfx/Renderer.h"
#include "px/input/mouse/PxMouse.h"
#include "px/ui/PxUIFileDialog.h"
#include "support/GLContext_support.h"

namespace fs = std::filesystem;
using px::PxUIFileDialog;

namespace {

double luminance(uint32_t argb) {
    auto channel = [](uint32_t v) {
        double c = double(v & 255) / 255;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb);
}

double contrast(uint32_t a, uint32_t b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class FileDialogGL : public uitest::UIGameTest {
protected:
    fs::path dir;
    rt::Ref<PxUIFileDialog> dialog;

    // The context first: the headless game made with the fixture would turn video off for it.
    static void SetUpTestSuite() { testsupport::ensureGLContext(); }
    void SetUp() override {
        // A window shown by an earlier test may leave a focus loss in the system's queue, which
        // would pause this game; the engine's globals go back to their defaults with the game.
        px::PxG::autoPause = false;
        UIGameTest::SetUp();
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        dir = fs::temp_directory_path() / ("px_file_dialog_gl_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "songs");
        for (const char* name : {"bopeebo.json", "fresh.json", "tutorial.json"}) std::ofstream(dir / name) << "x";
        display::FileDialogRequest request;
        dialog = rt::make<PxUIFileDialog>(std::move(request), dir.string());
        ui->openSubState(dialog.get());
        g.step();
    }
    void TearDown() override {
        if (dialog && !dialog->isAnswered()) dialog->cancel();
        g.step();
        dialog = nullptr;
        UIGameTest::TearDown();
        fs::remove_all(dir);
    }
    rt::Ref<gfx::BitmapData> picture() {
        // The cursor's own black and white would count as a row's ink.
        if (px::PxG::mouse) px::PxG::mouse->set_visible(false);
        const bool tile = px::PxG::renderTile, blit = px::PxG::renderBlit;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        g.game->draw();
        auto pixels = pxtest::renderIntoTarget(pxtest::sharedRenderer(), *g.game, 1280, 720);
        px::PxG::renderTile = tile;
        px::PxG::renderBlit = blit;
        return pixels;
    }
    // The contrast of the strongest ink of a row's name (inside its label's box, within the row)
    // against the colour most of the row has.
    double rowContrast(const gfx::BitmapData& pixels, px::PxUIButton& row) {
        const int x0 = int(row.x), y0 = int(row.y), x1 = x0 + int(row.get_width()), y1 = y0 + int(row.get_height());
        std::map<uint32_t, int> counts;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ++counts[pixels.getPixel32(x, y) | 0xFF000000u];
        uint32_t background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        px::PxUIText* label = row.textLabel();
        EXPECT_NE(label, nullptr);
        if (!label) return 0;
        const int lx0 = std::max(x0, int(label->x)), lx1 = std::min(x1, int(label->x + label->get_width()));
        const int ly0 = std::max(y0, int(label->y)), ly1 = std::min(y1, int(label->y + label->get_height()));
        double best = 1;
        for (int y = ly0; y < ly1; ++y)
            for (int x = lx0; x < lx1; ++x) best = std::max(best, contrast(pixels.getPixel32(x, y), background));
        return best;
    }
};

TEST_F(FileDialogGL, EveryRowReadsAtRestHoveredAndSelected) {
    ASSERT_GE(dialog->entries.size(), 5u);  // "..", "songs", three files
    struct Case {
        const char* what;
        int32_t selected;  // entry to select first, or -1
        int32_t hovered;   // row under the mouse, or -1
        int32_t row;       // the row measured
    };
    const Case cases[] = {
        {"a folder at rest", -1, -1, 1}, {"a file at rest", -1, -1, 2},
        {"a hovered file", -1, 2, 2},    {"a hovered folder", -1, 1, 1},
        {"a selected file", 3, -1, 3},   {"a selected file under the mouse", 3, 3, 3},
        {"a selected folder", 1, -1, 1}, {"a file at rest beside the selected one", 3, -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog->pickEntry(c.selected);
        if (c.selected < 0) {
            dialog->selected = -1;
            dialog->nameInput->set_text("");
        }
        px::PxUIButton& measured = *dialog->rows[size_t(c.row)];
        if (c.hovered >= 0) {
            px::PxUIButton& under = *dialog->rows[size_t(c.hovered)];
            moveTo(int(under.x) + 200, int(under.y) + 8);
        } else {
            moveTo(5, 5);
        }
        EXPECT_EQ(dialog->selected, c.selected);
        auto pic = picture();
        if (const char* dump = std::getenv("PX_DUMP_ROWS")) {
            auto png = pic->encodePNG();
            std::ofstream(std::string(dump) + "/" + c.what + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
        EXPECT_GE(rowContrast(*pic, measured), 4.5);
    }
}

}  // namespace
