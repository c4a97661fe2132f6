// The game's letter atlas drawn: a bold and plain lines of sprite-font text through a camera by
// the GL renderer. Every letter puts ink inside its own box; plain letters stand on one line, and
// those with a descender hang below it instead of standing raised on it.
// PX_DUMP_ALPHABET=<file.png> writes the picture for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "GameAssets_support.h"
#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "source/menus/Alphabet.h"
#include "support/GLContext_support.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;

class AlphabetDrawn : public game::testing::GameAssetsTest {
protected:
    void SetUp() override {
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        GameAssetsTest::SetUp();
        savedWidth_ = px::PxG::width;
        savedHeight_ = px::PxG::height;
        savedCameras_ = px::PxG::cameras;
        savedCamera_ = px::PxG::camera;
        savedBitmap_ = px::PxG::bitmap;
        savedDefaults_ = px::defaultCameras();
        px::PxG::width = kWidth;
        px::PxG::height = kHeight;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        cameras = rt::make<px::CameraFrontEnd>();
        px::PxG::cameras = cameras;
        auto camera = rt::make<px::PxCamera>(0, 0, kWidth, kHeight, 1);
        camera->bgColor = int32_t(0xFF3060A0u);
        cameras->reset(camera.get());
        backend = std::make_unique<gfx::GLBackend>();
        renderer = std::make_unique<gfx::Renderer>(*backend);
    }
    void TearDown() override {
        if (!renderer) return;  // skipped before the tree was set up
        renderer.reset();
        backend.reset();
        cameras->reset(nullptr);
        cameras = nullptr;
        GameAssetsTest::TearDown();  // empties this test's bitmap cache, before the saved one returns
        px::PxG::width = savedWidth_;
        px::PxG::height = savedHeight_;
        px::PxG::cameras = savedCameras_;
        px::PxG::camera = savedCamera_;
        px::PxG::bitmap = savedBitmap_;
        px::PxG::renderTile = false;
        px::defaultCameras() = savedDefaults_;
    }

    rt::Ref<gfx::BitmapData> draw(const std::vector<game::Alphabet*>& texts) {
        cameras->lock();
        for (auto* t : texts) t->draw();
        cameras->render();
        cameras->unlock();
        auto target = renderer->createTarget(kWidth, kHeight);
        renderer->beginFrame(kWidth, kHeight);
        renderer->pushTarget(*target, 0x00000000u);
        display::DisplayRenderer dr(*renderer);
        dr.render(*cameras->container);
        auto pixels = renderer->readPixels();
        renderer->popTarget();
        renderer->endFrame();
        return pixels;
    }

    rt::Ref<px::CameraFrontEnd> cameras;
    std::unique_ptr<gfx::GLBackend> backend;
    std::unique_ptr<gfx::Renderer> renderer;

private:
    int32_t savedWidth_ = 0, savedHeight_ = 0;
    rt::Ref<px::PxCameraFrontEndBase> savedCameras_;
    rt::Ref<px::PxCameraBase> savedCamera_;
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
    rt::Ref<px::PxCameraList> savedDefaults_;
};

TEST_F(AlphabetDrawn, LettersInkTheirBoxesAndPlainOnesShareALine) {
    auto bold = rt::make<game::Alphabet>(20, 10, "Gloam Pelwick!", true);
    auto plain = rt::make<game::Alphabet>(20, 90, "Morvel Klast: 42", false);
    auto descenders = rt::make<game::Alphabet>(20, 200, "Right gap", false);
    auto pixels = draw({bold.get(), plain.get(), descenders.get()});
    if (const char* dump = std::getenv("PX_DUMP_ALPHABET")) {
        auto png = pixels->encodePNG();
        std::ofstream(dump, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    const uint32_t background = 0xFF3060A0u;
    for (auto* text : {bold.get(), plain.get(), descenders.get()}) {
        for (auto& letter : text->letters) {
            const int x0 = int(letter->x - letter->offset->x), y0 = int(letter->y - letter->offset->y);
            const int w = int(letter->get_width()), h = int(letter->get_height());
            int ink = 0;
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x) ink += pixels->getPixel32(x, y) != background;
            EXPECT_GT(ink, w * h / 20) << "letter at " << letter->x;
            // Plain letters end 110 below their row's top, less the table's raise.
            if (!text->bold) {
                EXPECT_EQ(y0 + h, int(text->y + letter->row * 85 - letter->letterOffset[1]) + 110);
            }
        }
    }
    // The lowest inked row of each letter of "Right gap": one line for R, i, h, t and a, well
    // below it for g and p.
    std::vector<int> bottoms;
    for (auto& letter : descenders->letters) {
        const int x0 = int(letter->x - letter->offset->x), y0 = int(letter->y - letter->offset->y);
        int bottom = -1;
        for (int y = y0; y < y0 + int(letter->get_height()); ++y)
            for (int x = x0; x < x0 + int(letter->get_width()); ++x)
                if (pixels->getPixel32(x, y) != background) bottom = y;
        bottoms.push_back(bottom);
    }
    ASSERT_EQ(bottoms.size(), 8u);
    const int line = bottoms[0];
    for (int k : {1, 3, 4, 6}) EXPECT_NEAR(bottoms[size_t(k)], line, 1) << "letter " << k << " leaves the line";
    for (int k : {2, 5, 7}) EXPECT_GT(bottoms[size_t(k)], line + 6) << "letter " << k << " does not hang below it";
}

}  // namespace
