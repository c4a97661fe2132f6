// Triangle items: what a call or a frame leaves in the lists, which calls are dropped, how the
// camera batches triangle calls next to quads, and what reaches the platform renderer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/Stage.h"
#include "platform/gfx/NullBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/camera/CameraFixture.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/graphics/tile/PxDrawTrianglesItem.h"

using px::PxCamera;
using px::PxDrawBaseItem;
using px::PxDrawItemType;
using px::PxDrawTrianglesItem;

namespace {

// Gives each test a fresh item, a red and a blue graphic of 8 by 8, and a frame inside the red
// one. Tests either feed the item directly or go through a camera, whose draw stack and shared
// pools decide which item a call lands in.
class TriangleItem : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        px::PxG::width = 100;
        px::PxG::height = 80;
        // Items left in the shared pools by other tests would hide which item is reused.
        PxCamera::_storageTrianglesHead = nullptr;
        PxCamera::_storageTilesHead = nullptr;
        graphic = rt::make<px::PxGraphic>(std::nullopt, rt::make<gfx::BitmapData>(8, 8, true, 0xFFFF0000u));
        other = rt::make<px::PxGraphic>(std::nullopt, rt::make<gfx::BitmapData>(8, 8, true, 0xFF0000FFu));
        frame = rt::make<px::PxFrame>(graphic.get());
        frame->set_frame(px::PxRect::get(2, 2, 4, 4));
        item = rt::make<PxDrawTrianglesItem>();
    }
    // Follows the draw stack from its head and returns plain pointers that own nothing. They stay
    // good for identity checks after clearDrawStack, because the shared pools then hold the items.
    std::vector<PxDrawBaseItem*> items(const PxCamera& cam) const {
        std::vector<PxDrawBaseItem*> out;
        for (auto* i = cam._headOfDrawStack.get(); i; i = i->next.get()) out.push_back(i);
        return out;
    }
    // A right-angled triangle with legs of 10, as x, y pairs: three corners take six numbers here
    // and six in uv, while firstThree names each corner once.
    const std::vector<double> oneTriangle{0, 0, 10, 0, 0, 10};
    const std::vector<int32_t> firstThree{0, 1, 2};
    const std::vector<double> uv{0, 0, 1, 0, 0, 1};
    rt::Ref<px::PxGraphic> graphic, other;
    rt::Ref<px::PxFrame> frame;
    rt::Ref<PxDrawTrianglesItem> item;
};

TEST_F(TriangleItem, KeptCallsAppendMovedVerticesAndRebasedIndices) {
    gfx::ColorTransform half(1, 1, 1, 0.5);
    // The point is added before a vertex is stored: (0, 0), (10, 0), (0, 10) become (10, 20), (20,
    // 20), (10, 30), so no position has to be kept per call.
    item->addTriangles(oneTriangle, firstThree, uv, nullptr, px::PxPoint::get(10, 20), nullptr, &half);
    EXPECT_EQ(item->vertices, (std::vector<double>{10, 20, 20, 20, 10, 30}));
    EXPECT_EQ(item->bounds->x, 10);
    EXPECT_EQ(item->bounds->y, 20);
    EXPECT_EQ(item->bounds->width, 10);
    // Two triangles over four vertices, at full alpha.
    item->addTriangles({0, 0, 10, 0, 10, 10, 0, 10}, {0, 1, 2, 2, 3, 0}, {0, 0, 1, 0, 1, 1, 0, 1});
    // Each call counts its indices from 0, so they are raised by the number of vertices already
    // stored. That is three here, hence 0, 1, 2, 2, 3, 0 becomes 3, 4, 5, 5, 6, 3; otherwise the
    // second shape would reuse the first one's corners.
    EXPECT_EQ(item->indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 5, 6, 3}));
    EXPECT_EQ(item->uvtData.size(), 14u);
    EXPECT_EQ(item->verticesPosition, 14);
    EXPECT_EQ(item->indicesPosition, 9);
    EXPECT_EQ(item->get_numVertices(), 7);
    EXPECT_EQ(item->get_numTriangles(), 3);
    std::vector<double> alphas(item->alphas.begin(), item->alphas.end());
    // Alpha is repeated per index, not per vertex: three entries carry the 0.5 of the first call
    // and six the 1 of the second, though that shape has four corners.
    EXPECT_EQ(alphas, (std::vector<double>{0.5, 0.5, 0.5, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(item->colorMultipliers.empty()) << "not a colored batch";
    EXPECT_TRUE(item->colors.empty());
}

TEST_F(TriangleItem, CallsOutsideTheBoundsLeaveNothingBehind) {
    item->addTriangles(oneTriangle, firstThree, uv);
    const std::vector<double> vertices = item->vertices;
    struct Case {
        const char* name;
        double x, y;
        px::PxRect::Ref bounds;  // null: the game's 100 by 80
    };
    // The triangle reaches 10 right of and below its point. At x -30 it ends at -20, at x 100 it
    // begins on the right edge, at x -10 it ends on the left edge, and at y 60 it begins below 50.
    // Sharing just an edge counts as outside.
    const Case cases[] = {
        {"left of the game", -30, 0, nullptr},
        {"touching the game's right edge only", 100, 5, nullptr},
        {"touching the given bounds' left edge only", -10, 5, px::PxRect::get(0, 0, 50, 50)},
        {"below the given bounds", 0, 60, px::PxRect::get(0, 0, 50, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item->addTriangles(oneTriangle, firstThree, uv, nullptr, px::PxPoint::get(c.x, c.y), c.bounds);
        EXPECT_EQ(item->vertices, vertices);
        EXPECT_EQ(item->indices.size(), 3u);
        EXPECT_EQ(item->uvtData.size(), 6u);
        EXPECT_EQ(item->alphas.size(), 3u);
        EXPECT_EQ(item->verticesPosition, 6);
        EXPECT_EQ(item->indicesPosition, 3);
    }
}

TEST_F(TriangleItem, ColoredBatchesKeepVertexColoursAndPerIndexTransforms) {
    // Set before the first call, because the flag decides what a call stores: vertex colours and
    // per-index transforms are written with it, while in the uncolored test above those lists stay
    // empty.
    item->colored = true;
    // Four multipliers come first, as red, green, blue, alpha, then four offsets in the same
    // order, so 10 is the red offset and -5 the alpha offset.
    gfx::ColorTransform ct(0.25, 0.5, 1, 1, 10, 0, 0, -5);
    item->addTriangles(oneTriangle, firstThree, uv, nullptr, nullptr, nullptr, &ct);
    const std::vector<int32_t> given{int32_t(0xFF102030u), int32_t(0x80405060u), int32_t(0xFF000000u)};
    item->addTriangles(oneTriangle, firstThree, uv, &given);
    // A batch colored by its transform alone has no colours of its own: white stands in.
    EXPECT_EQ(item->colors, (std::vector<int32_t>{-1, -1, -1, given[0], given[1], given[2]}));
    EXPECT_EQ(item->colorsPosition, 6);
    // Six indices with four components each make 24. The first call fills entries 0 to 11, so
    // entry 12 is the first red value of the second call, which gets the neutral 1 and 0.
    ASSERT_EQ(item->colorMultipliers.size(), 24u);
    EXPECT_EQ(item->colorMultipliers[0], 0.25);
    EXPECT_EQ(item->colorMultipliers[3], 1.0);
    EXPECT_EQ(item->colorOffsets[0], 10);
    EXPECT_EQ(item->colorOffsets[3], -5);
    EXPECT_EQ(item->colorMultipliers[12], 1.0) << "second call without a transform";
    EXPECT_EQ(item->colorOffsets[12], 0);
}

TEST_F(TriangleItem, APartTriangleAtTheEndOfACallIsDropped) {
    // Seven indices: the seventh would take two corners from the next call's triangle.
    item->addTriangles({0, 0, 10, 0, 10, 10, 0, 10}, {0, 1, 2, 2, 3, 0, 1}, {0, 0, 1, 0, 1, 1, 0, 1});
    item->addTriangles(oneTriangle, firstThree, uv);
    EXPECT_EQ(item->indices, (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6}));
    EXPECT_EQ(item->alphas.size(), item->indices.size());
    // Counts read the lists as they are.
    item->indices.push_back(1);
    // The lists now hold 10 indices and 15 coordinates. Both counts round down: 10 / 3 gives 3
    // triangles and 15 / 2 gives 7 vertices.
    item->vertices.push_back(3);
    EXPECT_EQ(item->get_numTriangles(), 3);
    EXPECT_EQ(item->get_numVertices(), 7);
}

TEST_F(TriangleItem, AFrameBecomesTwoTriangles) {
    // The frame (2, 2, 4, 4) of an 8 by 8 bitmap: texture coordinates 0.25 to 0.75.
    item->addQuad(*frame, gfx::Matrix(), nullptr);
    EXPECT_EQ(item->vertices, (std::vector<double>{0, 0, 4, 0, 4, 4, 0, 4}));
    EXPECT_EQ(item->indices, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(item->uvtData, (std::vector<double>{0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75}));
    EXPECT_EQ(item->alphas.size(), 6u) << "one alpha per index, as the shader reads them";
    EXPECT_EQ(item->verticesPosition, 8);
    EXPECT_EQ(item->indicesPosition, 6);

    struct Case {
        const char* name;
        const gfx::ColorTransform* ct;
        uint32_t want;
    };
    gfx::ColorTransform redHalf(0.5, 1, 1, 1);
    const Case cases[] = {{"no transform", nullptr, 0xFFFFFFFFu}, {"red multiplier 0.5", &redHalf, 0xFF80FFFFu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item->reset();
        item->colored = true;
        item->addQuad(*frame, gfx::Matrix(2, 0, 0, 2, 10, 0), c.ct);
        // Entry 2 is the x of the second corner: 4 * 2 + 10 = 18. One colour is stored for each of
        // the four corners, not for each of the six indices.
        EXPECT_EQ(item->vertices[2], 18);
        EXPECT_EQ(item->colors, std::vector<int32_t>(4, int32_t(c.want)));
        EXPECT_EQ(item->colorsPosition, 4);
    }
}

TEST_F(TriangleItem, InflateBoundsAndReset) {
    px::PxRect r(0, 0, 10, 10);
    // Point (-5, 20) lies left of and below the rectangle. The left edge moves to -5 while the
    // right stays at 10, giving width 15; the bottom moves to 20.
    PxDrawTrianglesItem::inflateBounds(r, -5, 20);
    EXPECT_EQ(r.x, -5);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 15);
    EXPECT_EQ(r.height, 20);

    item->colored = true;
    item->addTriangles(oneTriangle, firstThree, uv);
    item->reset();
    EXPECT_TRUE(item->vertices.empty() && item->indices.empty() && item->uvtData.empty() && item->colors.empty());
    EXPECT_TRUE(item->alphas.empty() && item->colorMultipliers.empty());
    EXPECT_EQ(item->verticesPosition + item->indicesPosition + item->colorsPosition, 0);
    EXPECT_EQ(item->type, PxDrawItemType::TRIANGLES);
}

TEST_F(TriangleItem, TheCameraBatchesTriangleCallsByTheirOwnKey) {
    auto cam = rt::make<PxCamera>(0, 0, 100, 80, 1);
    auto draw = [&](px::PxGraphic* g, std::optional<gfx::BlendMode> blend = std::nullopt,
                    const gfx::ColorTransform* ct = nullptr, const std::vector<int32_t>* colors = nullptr) {
        cam->drawTriangles(g, oneTriangle, firstThree, uv, colors, nullptr, blend, false, false, ct);
    };
    gfx::ColorTransform tint(0.5, 1, 1, 1);
    gfx::ColorTransform offset(1, 1, 1, 1, 20);
    const std::vector<int32_t> colors{-1, -1, -1};
    // A call joins the newest batch when graphic, colored and colour offsets agree. That gives two
    // red calls, one blue, two coloured blue, one blue with offsets, the quad, and red again. The
    // last call cannot go back to the first batch, since it has to draw after the quad.
    draw(graphic.get());
    draw(graphic.get(), gfx::BlendMode::ADD);  // the blend mode is not part of the key
    draw(other.get());
    draw(other.get(), std::nullopt, &tint);
    draw(other.get(), std::nullopt, nullptr, &colors);  // colored like the tinted call
    draw(other.get(), std::nullopt, &offset);
    cam->drawPixels(frame.get(), nullptr, gfx::Matrix());
    draw(graphic.get());
    auto stack = items(*cam);
    ASSERT_EQ(stack.size(), 6u);
    const PxDrawItemType kinds[] = {PxDrawItemType::TRIANGLES, PxDrawItemType::TRIANGLES, PxDrawItemType::TRIANGLES,
                                    PxDrawItemType::TRIANGLES, PxDrawItemType::TILES,     PxDrawItemType::TRIANGLES};
    const int triangles[] = {2, 1, 2, 1, 0, 1};
    for (size_t i = 0; i < stack.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stack[i]->type, kinds[i]);
        EXPECT_EQ(stack[i]->get_numTriangles(), triangles[i]);
    }
    EXPECT_TRUE(stack[2]->colored);
    EXPECT_TRUE(stack[3]->hasColorOffsets);

    // Without a colour-offsets value a batch is never joined.
    cam->startTrianglesBatch(graphic.get());
    EXPECT_EQ(items(*cam).size(), 7u);

    // Cleared items go to their own pool; the oldest comes back first, reset, with the blend mode
    // of the call that takes it.
    PxDrawBaseItem* first = stack[0];
    cam->clearDrawStack();
    EXPECT_FALSE(cam->_headTriangles);
    EXPECT_EQ(PxCamera::_storageTrianglesHead.get(), first);
    EXPECT_EQ(PxCamera::_storageTilesHead.get(), stack[4]);
    draw(graphic.get(), gfx::BlendMode::MULTIPLY);
    EXPECT_EQ(cam->_headOfDrawStack.get(), first);
    EXPECT_EQ(first->get_numTriangles(), 1);
    EXPECT_EQ(first->blend, gfx::BlendMode::MULTIPLY);
    draw(graphic.get());
    EXPECT_EQ(first->get_numTriangles(), 2);
    EXPECT_EQ(first->blend, gfx::BlendMode::MULTIPLY);

    // A call outside the camera joins the batch but adds nothing.
    cam->drawTriangles(graphic.get(), oneTriangle, firstThree, uv, nullptr, px::PxPoint::get(0, 80));
    EXPECT_EQ(first->get_numTriangles(), 2);
}

TEST_F(TriangleItem, OneDrawCallPerNonEmptyBatch) {
    frontEnd->reset();
    auto* cam = dynamic_cast<PxCamera*>(px::PxG::camera.get());
    ASSERT_TRUE(cam);
    auto stage = rt::make<display::Stage>(100, 80);
    stage->addChild(frontEnd->container);
    gfx::NullBackend backend;
    gfx::Renderer renderer(backend);

    frontEnd->lock();
    // Three batches: red, blue, red; the last gets only a call outside the camera.
    cam->drawTriangles(graphic.get(), oneTriangle, firstThree, uv);
    cam->drawTriangles(graphic.get(), {0, 0, 10, 0, 10, 10, 0, 10}, {0, 1, 2, 2, 3, 0}, {0, 0, 1, 0, 1, 1, 0, 1});
    cam->drawTriangles(other.get(), oneTriangle, firstThree, uv);
    cam->drawTriangles(graphic.get(), oneTriangle, firstThree, uv, nullptr, px::PxPoint::get(-50, 0));
    frontEnd->render();
    frontEnd->unlock();
    // The red batch holds 1 + 2 triangles and the blue one 1, which makes 4 triangles in 2 calls;
    // the third batch exists but is empty and costs no call.
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 2);
    stage->render(renderer);
    EXPECT_EQ(renderer.stats().triangles, 4);
    EXPECT_EQ(renderer.stats().drawCalls, 2) << "the background is the clear";

    // In bitmap-copy rendering a triangle item draws nothing.
    px::PxG::renderTile = false;
    auto stack = items(*cam);
    ASSERT_FALSE(stack.empty());
    // The counter is zeroed by hand because the item is rendered directly, outside a frame. This
    // item holds three triangles, so a count of 0 comes from the rendering mode and not from an
    // empty batch.
    PxDrawBaseItem::drawCalls = 0;
    stack[0]->render(*cam);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 0);
}

}  // namespace
