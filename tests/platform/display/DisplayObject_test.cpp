/*
 * Drives the display list through its public calls and checks what comes out: parent links, event
 * order, bounds, pixels and draw calls. Each test builds a small tree of sprites, shapes and
 * bitmaps, changes it, then reads the result back. Pixel tests draw into a transparent BitmapData
 * on the CPU side, while the batching tests send the same kind of tree through a Renderer to a
 * NullBackend that records draws. Expected values follow from the coordinates used in each test,
 * so changing one shape or position means working the numbers out again.
 */
#include "platform/display/DisplayObject.h"

#include <gtest/gtest.h>

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gfx/NullBackend.h"
#include "runtime/Exception.h"

using namespace display;
using gfx::BitmapData;
using gfx::Rectangle;

TEST(DisplayList, ChildrenAddRemoveAndContain) {
    auto root = rt::make<Sprite>();
    auto a = rt::make<Sprite>(), b = rt::make<Sprite>();
    auto c = rt::make<Shape>();
    root->addChild(a);
    root->addChild(b);
    a->addChild(c);
    EXPECT_EQ(root->get_numChildren(), 2);
    // The search goes down the whole subtree: c is a grandchild of root. An object also counts as
    // containing itself.
    EXPECT_TRUE(root->contains(c.get()));
    EXPECT_TRUE(root->contains(root.get()));
    EXPECT_FALSE(b->contains(c.get()));
    EXPECT_EQ(c->get_parent(), a.get());

    b->addChild(c);  // moves it
    EXPECT_EQ(a->get_numChildren(), 0);
    EXPECT_EQ(c->get_parent(), b.get());
    // Adding an existing child again reorders it without a duplicate: {a, b} becomes {b, a}, which
    // puts a at index 1.
    root->addChildAt(b, 0);
    EXPECT_EQ(root->getChildAt(0), b.get());
    EXPECT_EQ(root->getChildIndex(a.get()), 1);

    // Each refused call must leave the tree as it was. The count of 1 after the removal below
    // depends on root still holding exactly b and a.
    EXPECT_THROW(b->removeChild(a), rt::Exception);
    EXPECT_THROW(root->removeChildAt(5), rt::Exception);
    EXPECT_THROW(a->addChild(root), rt::Exception);  // an ancestor
    root->removeChildAt(0);
    EXPECT_EQ(b->get_parent(), nullptr);
    EXPECT_EQ(root->get_numChildren(), 1);
}

TEST(DisplayList, StageEventsReachListeners) {
    auto stage = rt::make<Stage>(320, 240);
    auto child = rt::make<Sprite>();
    // One shared log for child and stage listeners, so the comparison checks the order between
    // objects as well as the events themselves.
    std::vector<std::string> seen;
    child->addEventListener("addedToStage", [&](app::Event& e) { seen.push_back("added:" + e.type); });
    child->addEventListener("enterFrame", [&](app::Event&) { seen.push_back("frame"); });
    stage->addEventListener("resize", [&](app::Event&) { seen.push_back("resize"); });
    stage->addEventListener("deactivate", [&](app::Event&) { seen.push_back("deactivate"); });
    stage->addChild(child);
    // Called on the stage but heard by the child, so the frame event has to be passed down the
    // tree.
    stage->enterFrame();
    stage->resize(320, 240);  // unchanged: no event
    stage->resize(640, 480);
    stage->setActive(false);
    const std::vector<std::string> expected = {"added:addedToStage", "frame", "resize", "deactivate"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(stage->get_stageWidth(), 640);
    EXPECT_EQ(child->get_stage(), stage.get());
    stage->removeChild(child);
    EXPECT_EQ(child->get_stage(), nullptr);
}

TEST(DisplayList, BoundsAndSizeFollowTransforms) {
    auto root = rt::make<Sprite>();
    auto shape = rt::make<Shape>();
    shape->get_graphics()->beginFill(0xFF0000);
    shape->get_graphics()->drawRect(0, 0, 10, 20);
    shape->set_x(5);
    // Local x runs 0 to 10, doubled to 0 to 20, then moved by 5: the box in root's space starts at
    // 5 and is 20 wide.
    shape->set_scaleX(2);
    root->addChild(shape);
    Rectangle b = shape->getBounds(root.get());
    EXPECT_DOUBLE_EQ(b.x, 5);
    EXPECT_DOUBLE_EQ(b.width, 20);
    EXPECT_DOUBLE_EQ(b.height, 20);
    EXPECT_DOUBLE_EQ(shape->get_width(), 20);
    // Setting a width works through the scale: the unscaled shape is 10 wide, so 40 gives a scaleX
    // of 4, not 2 times the old scale of 2 by accident.
    shape->set_width(40);
    EXPECT_DOUBLE_EQ(shape->get_scaleX(), 4);
    // A quarter turn maps (x, y) to (-y, x) after scaling. The 40 by 20 box becomes 20 wide and 40
    // high, with x from 5 - 20 = -15 to 5. The sine and cosine are not exact, hence the tolerance.
    shape->set_rotation(90);
    b = shape->getBounds(root.get());
    EXPECT_NEAR(b.x, -15, 1e-9);
    EXPECT_NEAR(b.width, 20, 1e-9);
    EXPECT_NEAR(b.height, 40, 1e-9);
    // A scroll rectangle is the visible size.
    root->set_scrollRect(rt::make<Rectangle>(0, 0, 7, 9));
    EXPECT_DOUBLE_EQ(root->get_width(), 7);
}

TEST(DisplayList, DrawingATreeIntoABitmap) {
    auto root = rt::make<Sprite>();
    auto shape = rt::make<Shape>();
    shape->get_graphics()->beginFill(0x00FF00, 1);
    shape->get_graphics()->drawRect(0, 0, 4, 4);
    shape->set_x(2);
    // The first four numbers multiply and the last four are added per channel: red 0 + 255 and
    // green 255 give yellow.
    auto tint = gfx::ColorTransform(1, 1, 1, 1, 255, 0, 0, 0);
    shape->setColorTransform(tint);
    auto bmp = rt::make<BitmapData>(3, 2, true, 0);
    bmp->fillRect(Rectangle(0, 0, 3, 2), 0xFF0000FF);
    auto pic = rt::make<Bitmap>(bmp);
    pic->set_y(5);
    root->addChild(shape);
    root->addChild(pic);
    root->set_x(100);  // the drawn object's own placement is not applied

    auto target = rt::make<BitmapData>(10, 10, true, 0);
    target->draw(*root);
    // The shape covers columns 2 to 5, so column 3 is inside while 1 and 6 lie just outside its
    // two edges.
    EXPECT_EQ(target->getPixel32(3, 1), 0xFFFFFF00u);  // green plus a red offset
    EXPECT_EQ(target->getPixel32(1, 1), 0u);
    EXPECT_EQ(target->getPixel32(6, 1), 0u);
    // The bitmap is 3 by 2 at y 5, filling columns 0 to 2 of rows 5 and 6. Column 3 is the first
    // one past it.
    EXPECT_EQ(target->getPixel32(0, 5), 0xFF0000FFu);
    EXPECT_EQ(target->getPixel32(2, 6), 0xFF0000FFu);
    EXPECT_EQ(target->getPixel32(3, 6), 0u);

    // A scroll rectangle clips and shifts the content.
    root->set_scrollRect(rt::make<Rectangle>(1, 0, 3, 10));
    auto clipped = rt::make<BitmapData>(10, 10, true, 0);
    clipped->draw(*root);
    // Source column 2, the shape's first, lands on column 1. Column 3 would show source column 4,
    // still inside the shape but past the rectangle's right edge.
    EXPECT_EQ(clipped->getPixel32(1, 1), 0xFFFFFF00u);
    EXPECT_EQ(clipped->getPixel32(3, 1), 0u);
}

TEST(DisplayList, GraphicsVectorShapes) {
    auto shape = rt::make<Shape>();
    auto* g = shape->get_graphics();
    g->beginFill(0xFF0000);
    g->drawCircle(10, 10, 8);
    g->endFill();
    g->lineStyle(2, 0x0000FF);
    g->moveTo(0, 19);
    g->lineTo(20, 19);
    gfx::Matrix box;
    box.createGradientBox(20, 4, 0, 0, 0);
    // Ends the blue stroke, so the gradient rectangle is filled without an outline.
    g->lineStyle();
    g->beginGradientFill(GradientType::LINEAR, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, &box);
    g->drawRect(0, 0, 20, 4);
    auto target = rt::make<BitmapData>(24, 24, true, 0);
    target->draw(*shape);
    EXPECT_EQ(target->getPixel32(10, 10), 0xFFFF0000u);  // inside the circle
    EXPECT_EQ(target->getPixel32(1, 8), 0u);             // outside it
    EXPECT_EQ(target->getPixel32(10, 19) & 0xFFFFFF, 0x0000FFu);
    // Along a 20 pixel ramp, the centre of column 1 is near 1.5 / 20 * 255 = 19 and that of column
    // 18 near 236. The limits leave room for rounding.
    uint32_t left = target->getPixel(1, 2) & 255, right = target->getPixel(18, 2) & 255;
    EXPECT_LT(left, 40u);
    EXPECT_GT(right, 215u);
    EXPECT_FALSE(g->batchable());
    g->clear();
    EXPECT_TRUE(g->commands().empty());
    Rectangle b;
    EXPECT_FALSE(g->bounds(b));
}

TEST(DisplayList, ShaderFillSnapshotsValuesAtTheCall) {
    auto shader = rt::make<gfx::GraphicsShader>(
        "", "#pragma header\nattribute float alpha;\nvoid main(void) {\n#pragma body\n}\n");
    auto bmp = rt::make<BitmapData>(4, 4);
    shader->bitmap()->input = bmp;
    // Four values for one quad, one for each corner.
    shader->parameter("alpha")->setValue({0.5, 0.5, 0.5, 0.5});
    auto sprite = rt::make<Sprite>();
    auto* g = sprite->get_graphics();
    g->beginShaderFill(*shader);
    // Changed between the fill and the quads, so the fill has to have taken its values already.
    shader->parameter("alpha")->setValue({1, 1, 1, 1});
    shader->bitmap()->input = nullptr;
    std::vector<double> rects = {0, 0, 4, 4};
    std::vector<double> transforms = {1, 0, 0, 1, 0, 0};
    g->drawQuads(rects, nullptr, &transforms);
    EXPECT_TRUE(g->batchable());

    gfx::NullBackend backend;
    gfx::Renderer renderer(backend);
    DisplayRenderer dr(renderer);
    renderer.beginFrame(32, 32);
    dr.render(*sprite);
    renderer.endFrame();
    ASSERT_EQ(backend.records.size(), 1u);
    EXPECT_EQ(backend.records[0].textureId, bmp->id());  // the bitmap of the call, not the later null
    EXPECT_EQ(backend.records[0].quads, 1);
}

TEST(DisplayList, StageRendersItsTreeInOrder) {
    auto stage = rt::make<Stage>(64, 64, 0xFF000000);
    auto a = rt::make<BitmapData>(2, 2), b = rt::make<BitmapData>(2, 2);
    stage->addChild(rt::make<Bitmap>(a));
    auto hidden = rt::make<Bitmap>(b);
    hidden->set_visible(false);
    stage->addChild(hidden);
    stage->addChild(rt::make<Bitmap>(b));
    stage->addChild(rt::make<Bitmap>(b));
    gfx::NullBackend backend;
    gfx::Renderer renderer(backend);
    stage->render(renderer);
    // The first bitmap needs its own draw, and the two visible ones sharing b join into a second.
    // Drawing the hidden one would raise the quads to 4.
    EXPECT_EQ(renderer.stats().drawCalls, 2);
    EXPECT_EQ(renderer.stats().quads, 3);
}
