// The kit's statics and buttons on a running game: each button event with its sender, buttons
// that do not broadcast, a widget on a zoomed and scrolled second camera answering at its place
// on screen, the focus muting every other widget, and the nine-slice pictures.
#include "px/ui/PxUI.h"

#include "UIGame.h"
#include "px/PxCamera.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/ui/PxUI9SliceSprite.h"
#include "px/ui/PxUIButton.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUISpriteButton.h"

using px::PxUIButton;

namespace {

class KitTest : public uitest::UIGameTest {};

TEST_F(KitTest, ButtonsSendClickButtonWithThemselvesAsSender) {
    auto text = rt::make<PxUIButton>(100, 100, std::string("Save"));
    auto icon = rt::make<px::PxUISpriteButton>(300, 100, rt::make<px::PxSprite>());
    auto quiet = rt::make<PxUIButton>(500, 100, std::string("Quiet"));
    quiet->broadcastToPxUI = false;
    int quietClicks = 0;
    quiet->onUp->callback = [&] { ++quietClicks; };
    for (auto* b : std::initializer_list<px::PxSprite*>{text.get(), icon.get(), quiet.get()}) ui->add(b);
    g.step();
    click(140, 110);
    click(340, 110);
    click(540, 110);
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"click_button", "click_button"}));
    EXPECT_EQ(ui->events[0].sender, text.get());
    EXPECT_EQ(ui->events[1].sender, icon.get());
    EXPECT_EQ(quietClicks, 1);
    EXPECT_EQ(text->get_width(), 80);
    EXPECT_EQ(text->get_height(), 20);
}

TEST_F(KitTest, AWidgetOnAZoomedScrolledCameraAnswersWhereItIsShown) {
    // The right half of the game zoomed to 2 about its centre and scrolled by (100, 50): world
    // point (wx, wy) shows at (640 + (wx - 100) * 2 - 320, (wy - 50) * 2 - 360).
    auto cam = rt::make<px::PxCamera>(640, 0, 640, 720, 1);
    cam->set_zoom(2);
    cam->scroll->set(100, 50);
    dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get())->add(cam.get(), false);
    auto box = rt::make<px::PxUICheckBox>(300, 300, rt::Value(), rt::Value(), std::string("Zoomed"));
    box->scrollFactor->set(1, 1);
    auto list = rt::make<rt::Array>();
    list->items.push_back(rt::Value(static_cast<rt::Object*>(cam.get())));
    box->set_cameras(list);
    ui->add(box.get());
    g.step();
    click(308, 308);  // where the box would be without the camera: nothing
    EXPECT_FALSE(box->checked);
    click(640 + (308 - 100) * 2 - 320, (308 - 50) * 2 - 360);
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"click_check_box"}));
}

TEST_F(KitTest, TheFocusMutesTheMouseForEveryOtherWidget) {
    auto page = rt::make<px::PxUI>();
    auto button = rt::make<PxUIButton>(100, 100, std::string("Other"));
    auto box = rt::make<px::PxUICheckBox>(100, 200, rt::Value(), rt::Value(), std::string("Focused"));
    page->add(button.get());
    page->add(box.get());
    ui->add(page.get());
    g.step();

    px::PxUI::forceFocus(true, box.get());
    EXPECT_EQ(px::PxUI::currentFocus(), box.get());
    click(140, 110);
    EXPECT_EQ(button->status, px::PxTypedButton::NORMAL);
    click(108, 208);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"click_check_box"}));

    px::PxUI::forceFocus(false, box.get());
    click(140, 110);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"click_check_box", "click_button"}));
}

TEST(PxUI9SliceSprite, CornersKeepTheirSizeAndTheMiddleStretches) {
    // A 4 x 4 source: a border of 1 (A), a middle of 2 x 2 (B).
    auto src = rt::make<gfx::BitmapData>(4, 4, true, 0xFF0000AA);
    src->fillRect(gfx::Rectangle(1, 1, 2, 2), 0xFF0000BB);
    src->setPixel32(3, 3, 0xFF0000CC);
    struct Case {
        int x, y;
        uint32_t expected;
    };
    auto out = px::PxUI9SliceSprite::paint(*src, 0, 0, 4, 4, {1, 1, 3, 3}, 10, 6, false);
    ASSERT_EQ(out->get_width(), 10);
    for (const Case& c : {Case{0, 0, 0xFF0000AA}, Case{1, 1, 0xFF0000BB}, Case{8, 4, 0xFF0000BB},
                          Case{9, 5, 0xFF0000CC}, Case{5, 0, 0xFF0000AA}, Case{9, 2, 0xFF0000AA}})
        EXPECT_EQ(out->getPixel32(c.x, c.y), c.expected) << c.x << "," << c.y;
    // No room for the middle: the two ends meet.
    auto tiny = px::PxUI9SliceSprite::paint(*src, 0, 0, 4, 4, {1, 1, 3, 3}, 2, 2, false);
    EXPECT_EQ(tiny->getPixel32(0, 0), 0xFF0000AAu);
    EXPECT_EQ(tiny->getPixel32(1, 1), 0xFF0000CCu);
}

}  // namespace
