// What a kit field shows of its text, from the pixels the GL renderer draws through a camera:
// every column of ink that the same text drawn unclipped at the same place has, the ink left of
// the pen (a negative bearing, the antialiased or hinted column of the small face) and right of
// the last advance included, for fields, numeric steppers and a text scrolled to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../RenderTarget_support.h"
#include "platform/gfx/Renderer.h"
#include "platform/text/TextField.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "support/GLContext_support.h"

namespace {

constexpr int kW = 420, kH = 80;

class FieldInkGL : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {px::PxG::width, px::PxG::height};
        savedCameras_ = px::PxG::cameras;
        savedCamera_ = px::PxG::camera;
        savedBitmap_ = px::PxG::bitmap;
        savedDefaults_ = px::defaultCameras();
        savedTile_ = px::PxG::renderTile;
        savedBlit_ = px::PxG::renderBlit;
        px::PxG::width = kW;
        px::PxG::height = kH;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        frontEnd = rt::make<px::CameraFrontEnd>();
        px::PxG::cameras = frontEnd;
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        cam = rt::make<px::PxCamera>(0, 0, kW, kH, 1);
        frontEnd->reset(cam.get());
    }
    void TearDown() override {
        cam = nullptr;
        frontEnd = nullptr;
        px::BitmapFrontEnd::instance().reset();
        px::PxG::width = saved_[0];
        px::PxG::height = saved_[1];
        px::PxG::cameras = savedCameras_;
        px::PxG::camera = savedCamera_;
        px::PxG::bitmap = savedBitmap_;
        px::PxG::renderTile = savedTile_;
        px::PxG::renderBlit = savedBlit_;
        px::defaultCameras() = savedDefaults_;
    }
    // One frame of `what` over a white camera.
    rt::Ref<gfx::BitmapData> shot(px::PxBasic& what) {
        cam->bgColor = int32_t(0xFFFFFFFFu);
        frontEnd->lock();
        what.draw();
        frontEnd->render();
        frontEnd->unlock();
        return pxtest::renderIntoTarget(pxtest::sharedRenderer(), *frontEnd->container, kW, kH);
    }
    static int red(uint32_t argb) { return int((argb >> 16) & 255); }

    // The columns (window x, from `fromX` on) where the same text drawn unclipped at the field's
    // text position has ink that the field shows otherwise (cut, or under the border), as a list
    // for the message; empty when the field shows all of it. `drawn` is what holds the field.
    std::string lostInk(px::PxUIInputText& field, px::PxBasic& drawn, double fromX = -1) {
        auto got = shot(drawn);
        px::PxUIText& display = *field.textDisplay;
        auto reference = rt::make<px::PxUIText>(display.x, display.y, 0, field.get_text(), display.get_size());
        reference->set_font(display.get_font());
        reference->set_color(int32_t(0xFF000000));
        auto want = shot(*reference);
        firstInk = -1;
        int inkColumns = 0;
        std::ostringstream lost;
        for (int x = std::max(0, int(fromX)); x < kW; ++x) {
            bool ink = false, differs = false;
            for (int y = 0; y < kH; ++y) {
                int w = red(want->getPixel32(x, y));
                if (w > 250) continue;
                ink = true;
                if (std::abs(red(got->getPixel32(x, y)) - w) > 12) differs = true;
            }
            inkColumns += ink;
            if (ink && firstInk < 0) firstInk = x;
            if (differs) lost << " " << x;
        }
        EXPECT_GT(inkColumns, 0) << "the reference text has no ink";
        return lost.str();
    }

    rt::Ref<px::CameraFrontEnd> frontEnd;
    rt::Ref<px::PxCamera> cam;
    // The window x of the reference's first ink column, as the last lostInk found it.
    int firstInk = -1;

private:
    std::vector<int32_t> saved_;
    rt::Ref<px::PxCameraFrontEndBase> savedCameras_;
    rt::Ref<px::PxCameraBase> savedCamera_;
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
    rt::Ref<px::PxCameraList> savedDefaults_;
    bool savedTile_ = false, savedBlit_ = false;
};

// Texts whose first or last glyph inks outside its advance in the kit's faces, and the names the
// editors start with.
TEST_F(FieldInkGL, AFieldShowsEveryInkColumnOfItsText) {
    struct Case {
        const char* text;
        int width;
        int size;
    };
    const Case cases[] = {
        {"bf", 100, 8},
        {"Your New Week", 150, 8},
        {"characters/BOYFRIEND", 200, 8},
        {"Type here", 200, 8},
        {"0", 40, 8},
        {"0.0", 40, 8},
        {"j", 40, 8},
        {"f", 40, 8},
        {"y", 40, 8},
        {"jfy", 60, 8},
        {"Wavy", 60, 8},
        {"/j/", 60, 8},
        {"jump", 100, 16},
        {"fly", 100, 16},
        {"Type here", 200, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" size " << c.size);
        auto field = rt::make<px::PxUIInputText>(10, 20, c.width, std::string(c.text), c.size);
        EXPECT_EQ(lostInk(*field, *field), "") << "window columns of ink the field does not show";
        // A column of air between the border and the first letter.
        EXPECT_GE(firstInk, int(field->background->x) + 2);
        // The same with the focus, the caret at the end.
        field->set_hasFocus(true);
        field->caret->visible = false;
        EXPECT_EQ(lostInk(*field, *field), "") << "with the focus";
        field->set_hasFocus(false);
    }
}

TEST_F(FieldInkGL, AStepperShowsEveryInkColumnOfItsValue) {
    struct Case {
        double value, min, max;
        int decimals;
        const char* shown;
    };
    const Case cases[] = {
        {0, -9000, 9000, 0, "0"},         {0, 0, 999, 1, "0.0"}, {161, 0, 255, 0, "161"}, {1, 0.05, 10, 1, "1.0"},
        {-9000, -9000, 9000, 0, "-9000"}, {24, 0, 999, 0, "24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto stepper = rt::make<px::PxUINumericStepper>(10, 20, 1, c.value, c.min, c.max, c.decimals);
        ASSERT_EQ(stepper->text_field->get_text(), c.shown);
        EXPECT_EQ(lostInk(*stepper->text_field, *stepper), "") << "window columns of ink the stepper does not show";
    }
}

// Scrolled to its end, a long text shows the whole ink of its last glyphs, up to the box's edge.
TEST_F(FieldInkGL, ATextScrolledToItsEndShowsItsLastGlyphWhole) {
    for (const char* text : {"characters/BOYFRIEND", "a long line that ends in f", "a line that ends in jy"}) {
        SCOPED_TRACE(text);
        auto field = rt::make<px::PxUIInputText>(10, 20, 60, std::string(text), 8);
        field->set_hasFocus(true);
        field->set_caretIndex(int32_t(std::string(text).size()));
        field->caret->visible = false;
        ASSERT_GT(field->scrollX(), 0);
        // The last three characters' boxes, in window x.
        auto bounds = field->textDisplay->textField->getCharBoundaries(int(std::string(text).size()) - 3);
        ASSERT_TRUE(bounds);
        EXPECT_EQ(lostInk(*field, *field, field->textDisplay->x + bounds->x), "");
        field->set_hasFocus(false);
    }
}

}  // namespace
