// Buttons driven by a scripted mouse on a running headless game: hover, press, release, dragging
// off, releasing away from the button, swiping, two cameras, the press distance limit, statuses
// written from outside the list, and the text and sprite buttons' labels.
#include "px/ui/PxTypedButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/InputGame_support.h"
#include "platform/gfx/BitmapData.h"
#include "px/PxCamera.h"
#include "px/graphics/atlas/PxAtlas.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/text/PxText.h"
#include "px/ui/PxButton.h"
#include "px/ui/PxSpriteButton.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"

using px::PxButton;
using px::PxG;
using px::PxTypedButton;

namespace {

// A button at (100, 100), 80 x 20, in the running state; every event is logged by name.
class ButtonTest : public ::testing::Test {
protected:
    inputtest::InputGame g;
    rt::Ref<PxTypedButton> button;
    std::vector<std::string> log;

    void SetUp() override {
        button = rt::make<PxTypedButton>(100, 100, [this] { log.push_back("up"); });
        button->onDown->callback = [this] { log.push_back("down"); };
        button->onOver->callback = [this] { log.push_back("over"); };
        button->onOut->callback = [this] { log.push_back("out"); };
        g.state->add(button.get());
    }
    void moveTo(int x, int y) {
        g.mouseMove(x, y);
        g.step();
    }
    void left(bool down) {
        g.mouseButton(down, SDL_BUTTON_LEFT);
        g.step();
    }
    using Log = std::vector<std::string>;
};

TEST_F(ButtonTest, HoverPressAndReleaseOverTheButton) {
    EXPECT_EQ(button->status, PxTypedButton::NORMAL);
    moveTo(120, 110);
    EXPECT_EQ(button->status, PxTypedButton::HIGHLIGHT);
    EXPECT_EQ(button->animation->get_name().value_or(""), "highlight");
    left(true);
    EXPECT_EQ(button->status, PxTypedButton::PRESSED);
    EXPECT_TRUE(button->get_justPressed());
    EXPECT_EQ(button->animation->get_name().value_or(""), "pressed");
    left(false);
    EXPECT_EQ(button->status, PxTypedButton::HIGHLIGHT);
    moveTo(10, 10);
    EXPECT_EQ(button->status, PxTypedButton::NORMAL);
    EXPECT_EQ(log, (Log{"over", "down", "up", "out"}));
}

TEST_F(ButtonTest, DraggingOffWhileHeldDropsThePressAndTheReleaseFiresNothing) {
    moveTo(120, 110);
    left(true);
    moveTo(300, 300);
    EXPECT_EQ(button->status, PxTypedButton::NORMAL);
    left(false);
    EXPECT_EQ(log, (Log{"over", "down", "out"}));
}

TEST_F(ButtonTest, AReleaseAwayFromTheButtonBeforeTheNextUpdateStillClicks) {
    moveTo(120, 110);
    left(true);
    // Both events reach the stage before the next step: the stage's mouse-up releases the button.
    g.mouseMove(300, 300);
    g.mouseButton(false, SDL_BUTTON_LEFT);
    g.step();
    EXPECT_EQ(log, (Log{"over", "down", "up", "out"}));
}

TEST_F(ButtonTest, SwipingOntoTheButtonPressesItOnlyWhenAllowed) {
    struct Case {
        bool allowSwiping;
        Log expected;
    };
    for (const Case& c : {Case{true, {"down", "up", "out"}}, Case{false, {"over", "out"}}}) {
        log.clear();
        button->allowSwiping = c.allowSwiping;
        moveTo(10, 10);
        left(true);
        moveTo(120, 110);
        left(false);
        moveTo(10, 10);
        EXPECT_EQ(log, c.expected) << "allowSwiping " << c.allowSwiping;
    }
}

TEST_F(ButtonTest, TwoCamerasGiveTwoPressesOfOneClick) {
    auto second = rt::make<px::PxCamera>(0, 0, 1280, 720);
    auto* front = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get());
    ASSERT_NE(front, nullptr);
    front->add(second.get(), false);
    auto list = rt::make<rt::Array>();
    list->items.push_back(rt::Value(static_cast<rt::Object*>(px::PxG::camera.get())));
    list->items.push_back(rt::Value(static_cast<rt::Object*>(second.get())));
    button->set_cameras(list);
    moveTo(120, 110);
    left(true);
    left(false);
    EXPECT_EQ(log, (Log{"over", "down", "down", "up"}));
}

TEST_F(ButtonTest, APressDraggedBeyondTheMovementLimitIsDropped) {
    button->maxInputMovement = 10;
    moveTo(110, 110);
    left(true);
    moveTo(122, 110);  // still over the button, 12 pixels from the press
    EXPECT_EQ(button->status, PxTypedButton::NORMAL);
    EXPECT_EQ(log, (Log{"over", "down", "out"}));
    g.step();  // still held: swiped on again, without a current input
    EXPECT_EQ(log.back(), "down");
    EXPECT_EQ(button->currentInput, nullptr);
}

TEST_F(ButtonTest, ATouchPressesAndReleasesItToo) {
    g.touch("touchBegin", 1, 120, 110);
    g.step();
    EXPECT_EQ(button->status, PxTypedButton::PRESSED);
    g.touch("touchEnd", 1, 120, 110);
    g.step();
    EXPECT_EQ(log, (Log{"down", "up"}));
}

TEST_F(ButtonTest, AnInvisibleButtonIgnoresTheMouseAndTheStage) {
    button->visible = false;
    moveTo(120, 110);
    left(true);
    left(false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(button->status, PxTypedButton::NORMAL);
}

TEST_F(ButtonTest, AStatusOutsideTheListsIsRefusedOrIgnored) {
    auto caption = rt::make<PxButton>(0, 0, std::string("OK"));
    g.state->add(caption.get());
    // Through the setter: refused.
    EXPECT_EQ(caption->set_status(7), PxTypedButton::NORMAL);
    // Stored plainly (a script's plain write): every per-status step skips it.
    caption->status = -4;
    caption->set_alpha(0.5);
    caption->set_x(30);
    g.step();
    EXPECT_EQ(caption->label->x, 0);
    caption->status = 5;
    caption->set_x(60);
    g.step();
    EXPECT_EQ(caption->label->x, 0);  // past the end of the lists too: skipped, nothing read past them
    // The mouse is not over it, so the update takes it back to a status the lists hold.
    EXPECT_EQ(caption->status, PxTypedButton::NORMAL);
}

TEST(PxButton, TheCaptionLabelIsPlacedFormattedAndFollowsTheStatus) {
    inputtest::InputGame g;
    auto b = rt::make<PxButton>(10, 20, std::string("OK"));
    px::PxText* label = b->textLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), "OK");
    EXPECT_EQ(label->x, 10);
    EXPECT_EQ(label->y, 23);
    EXPECT_EQ(label->get_fieldWidth(), 80);
    EXPECT_EQ(label->get_size(), 8);
    EXPECT_EQ(label->get_alignment(), "center");
    // The caption at full strength in every state (the engine's buttons fade it).
    EXPECT_DOUBLE_EQ(label->alpha, 1);
    EXPECT_EQ(b->labelOffsets[2]->y, 4);

    auto empty = rt::make<PxButton>();
    EXPECT_FALSE(empty->get_text().has_value());
    empty->set_status(PxTypedButton::PRESSED);
    empty->set_text(std::string("Load"));
    ASSERT_NE(empty->textLabel(), nullptr);
    EXPECT_EQ(empty->textLabel()->y, 4);
    EXPECT_DOUBLE_EQ(empty->textLabel()->alpha, 1);

    // A caption change keeps the colour and size a caller gave the label.
    label->set_color(int32_t(0xFFFFFFFF));
    label->set_size(12);
    b->set_text(std::string("Cancel"));
    EXPECT_EQ(label->get_text(), "Cancel");
    EXPECT_EQ(label->get_size(), 12);
    EXPECT_EQ(label->color & 0xFFFFFF, 0xFFFFFF);

    // New frames resize the label's field to the button's width.
    b->makeGraphic(150, 20);
    EXPECT_EQ(label->get_fieldWidth(), 150);
    EXPECT_EQ(label->frameWidth, 150);

    const rt::ClassInfo* byName = rt::ClassInfo::find("px.ui.PxButton");
    ASSERT_NE(byName, nullptr);
    rt::Value args[] = {rt::Value(5), rt::Value(6), rt::Value("Hi"), rt::Value()};
    rt::Ref<rt::Object> made = byName->construct(rt::Args(args, 4));
    auto* madeButton = dynamic_cast<PxButton*>(made.get());
    ASSERT_NE(madeButton, nullptr);
    EXPECT_EQ(madeButton->get_text(), "Hi");
    EXPECT_EQ(madeButton->textLabel()->y, 9);
    for (PxButton* each : {b.get(), empty.get(), madeButton}) each->destroy();
}

TEST(PxSpriteButton, ACaptionBecomesTheLabelsOnlyFrame) {
    inputtest::InputGame g;
    auto label = rt::make<px::PxSprite>();
    auto b = rt::make<px::PxSpriteButton>(100, 50, label);
    EXPECT_EQ(label->x, 99);
    EXPECT_EQ(label->y, 54);
    EXPECT_EQ(b->createTextLabel(std::nullopt), b.get());
    EXPECT_EQ(b->label, label);
    b->createTextLabel(std::string("First"));
    EXPECT_EQ(b->label, label);
    EXPECT_EQ(label->get_numFrames(), 1);
    EXPECT_EQ(label->frameWidth, 80);
    auto pixelsOf = [](gfx::BitmapData& bmp) {
        return std::vector<uint32_t>(bmp.data(), bmp.data() + bmp.get_width() * bmp.get_height());
    };
    std::vector<uint32_t> first = pixelsOf(*label->get_pixels());
    b->createTextLabel(std::string("Second, longer"));
    EXPECT_NE(pixelsOf(*label->get_pixels()), first);

    auto bare = rt::make<px::PxSpriteButton>(0, 0);
    bare->createTextLabel(std::string("Made"));
    ASSERT_NE(bare->label, nullptr);
    EXPECT_EQ(bare->label->x, -1);
    EXPECT_EQ(bare->label->y, 4);
    b->destroy();
    bare->destroy();
}

}  // namespace

namespace {

// Stamping into a run-time atlas: the button's tile sheet and then its label move into the
// atlas's bitmap; what found no room keeps its old frames, and what was stamped stays stamped.
TEST(PxButton, StampOnAtlasMovesTheSheetAndThenTheLabel) {
    inputtest::InputGame g;
    struct Case {
        const char* name;
        double maxW, maxH;  // the atlas's largest size
        bool loadSingleImage;
        bool result, sheetStamped, labelStamped;
    } cases[] = {
        {"room for both", 512, 512, false, true, true, true},
        // The sheet (80 x 60 and its border) fits; the label's bitmap finds no room beside or below.
        {"room for the sheet only", 100, 70, false, false, true, false},
        {"frames that are no tile sheet", 512, 512, true, false, false, false},
    };
    for (const Case& c : cases) {
        auto b = rt::make<PxButton>(0, 0, std::string("OK"));
        if (c.loadSingleImage) b->loadGraphic(rt::Value(rt::make<gfx::BitmapData>(30, 10, true, 0xFF00FF00)));
        px::PxText* label = b->textLabel();
        ASSERT_NE(label, nullptr);
        label->regenGraphic();
        auto sheetBefore = b->frames;
        auto labelBefore = label->frames;
        auto atlas = rt::make<px::PxAtlas>(std::string("stamp_atlas"), false, 1, false, px::PxPoint::get(82, 62),
                                           px::PxPoint::get(c.maxW, c.maxH));
        EXPECT_EQ(b->stampOnAtlas(atlas.get()), c.result) << c.name;
        px::PxGraphic* atlasGraphic = atlas->get_graphic().get();
        EXPECT_EQ(b->frames != sheetBefore, c.sheetStamped) << c.name;
        if (c.sheetStamped) {
            EXPECT_EQ(b->frames->parent.get(), atlasGraphic) << c.name;
            EXPECT_EQ(b->frames->frames.size(), 3u) << c.name;  // normal, highlight, pressed
        }
        EXPECT_EQ(label->frames != labelBefore, c.labelStamped) << c.name;
        if (c.labelStamped) {
            EXPECT_EQ(label->frames->parent.get(), atlasGraphic) << c.name;
        }
        EXPECT_EQ(atlas->nodes.size(), size_t(c.sheetStamped) + size_t(c.labelStamped)) << c.name;
        b->destroy();
        atlas->destroy();
    }
}

TEST_F(ButtonTest, AScriptDrivesTheInputStepsAndTheLabelStorageByName) {
    const rt::Value b{rt::Ref<rt::Object>(button)};
    // A pointer over the button with a button that went down in this step presses it.
    g.mouseMove(120, 110);
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.step();
    button->set_status(PxTypedButton::NORMAL);
    log.clear();
    auto* mouse = PxG::mouse.get();
    const rt::Value left{rt::Ref<rt::Object>(mouse->_leftButton)};
    auto pressedAt = px::PxPoint::get(120, 110);
    rt::Value hit =
        rt::callMethod(b, "checkInput",
                       std::vector<rt::Value>{rt::Value(rt::Ref<rt::Object>(mouse)), rt::Value(), rt::Value(pressedAt),
                                              rt::Value(rt::Ref<rt::Object>(PxG::camera.get()))});
    EXPECT_TRUE(hit.asBool()) << "the pointer is over the button";
    pressedAt->put();

    // updateStatus with an input that went down in this step: pressed, that input remembered.
    button->set_status(PxTypedButton::NORMAL);
    rt::callMethod(b, "updateStatus", std::vector<rt::Value>{left});
    EXPECT_EQ(button->status, PxTypedButton::PRESSED);
    EXPECT_EQ(button->currentInput.get(), mouse->_leftButton.get());

    // The stage's release while pressed: released over the button.
    rt::callMethod(b, "onUpEventListener", {});
    EXPECT_EQ(button->status, PxTypedButton::HIGHLIGHT);
    EXPECT_EQ(log.back(), "up");

    // The label's own storage takes a sprite without the label setter's placement.
    auto label = rt::make<px::PxSprite>(5, 7);
    rt::setField(b, "_spriteLabel", rt::Value(rt::Ref<rt::Object>(label)));
    EXPECT_EQ(button->label.get(), label.get());
    EXPECT_EQ(label->x, 5) << "not moved onto the button";
    EXPECT_EQ(rt::getField(b, "_spriteLabel").object(), label.get());
}

}  // namespace
