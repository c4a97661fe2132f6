// The draw stack: batch keys, item pools, quad records, and what reaches the platform renderer.
#include <gtest/gtest.h>

#include <limits>

#include "CameraFixture.h"
#include "platform/display/Stage.h"
#include "platform/gfx/NullBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/graphics/tile/PxGraphicsShader.h"
#include "tests/support/LargeAllocations.h"

using cameratest::CameraFixture;
using px::PxCamera;
using px::PxDrawBaseItem;
using px::PxDrawQuadsItem;

namespace {

class DrawStack : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        // Items left in the shared pool by other tests would hide which item is reused.
        while (PxCamera::_storageTilesHead) {
            PxCamera::_storageTilesHead =
                rt::Ref<PxDrawQuadsItem>(static_cast<PxDrawQuadsItem*>(PxCamera::_storageTilesHead->nextTyped.get()));
        }
        a = graphic(0xFFFF0000u);
        b = graphic(0xFF0000FFu);
        fa = frameOf(a, 0, 0, 4, 4);
        fb = frameOf(b, 0, 0, 4, 4);
        cam = rt::make<PxCamera>();
    }
    static rt::Ref<px::PxGraphic> graphic(uint32_t color) {
        return rt::make<px::PxGraphic>(std::nullopt, rt::make<gfx::BitmapData>(8, 8, true, color));
    }
    static rt::Ref<px::PxFrame> frameOf(const rt::Ref<px::PxGraphic>& g, double x, double y, double w, double h) {
        auto f = rt::make<px::PxFrame>(g.get());
        f->set_frame(px::PxRect::get(x, y, w, h));
        return f;
    }
    // Items of the stack in start order.
    std::vector<PxDrawBaseItem*> items() const {
        std::vector<PxDrawBaseItem*> out;
        for (auto* i = cam->_headOfDrawStack.get(); i; i = i->next.get()) out.push_back(i);
        return out;
    }
    // The front end reset to its default camera, its container on a 1280 by 720 stage, and a
    // renderer over the null backend.
    struct Window {
        explicit Window(px::CameraFrontEnd& cameras) {
            cameras.reset();
            main = dynamic_cast<PxCamera*>(px::PxG::camera.get());
            stage->addChild(cameras.container);
        }
        PxCamera* main = nullptr;
        rt::Ref<display::Stage> stage = rt::make<display::Stage>(1280, 720);
        gfx::NullBackend backend;
        gfx::Renderer renderer{backend};
    };
    rt::Ref<px::PxGraphic> a, b;
    rt::Ref<px::PxFrame> fa, fb;
    rt::Ref<PxCamera> cam;
    gfx::Matrix identity;
};

TEST_F(DrawStack, ConsecutiveDrawsShareAnItemOnlyWhenTheWholeKeyMatches) {
    auto shader1 = rt::make<px::PxGraphicsShader>();
    auto shader2 = rt::make<px::PxGraphicsShader>();
    // The batch sets these for itself, so a stale value left by an earlier draw does not count.
    shader1->hasTransform->setValue({1});
    // Sprites that each own a shader of equal texts and uniform values share a batch.
    const std::string tinted =
        "#pragma header\nuniform float amount;\nvoid main() {\n#pragma body\n"
        "gl_FragColor *= amount; }";
    auto half = rt::make<px::PxGraphicsShader>(tinted);
    auto halfToo = rt::make<px::PxGraphicsShader>(tinted);
    auto quarter = rt::make<px::PxGraphicsShader>(tinted);
    half->parameter("amount")->setValue({0.5});
    halfToo->parameter("amount")->setValue({0.5});
    quarter->parameter("amount")->setValue({0.25});
    gfx::ColorTransform red(0.5, 1, 1, 1);
    gfx::ColorTransform offset(1, 1, 1, 1, 10);
    gfx::ColorTransform halfAlpha(1, 1, 1, 0.5);
    struct Draw {
        px::PxFrame* frame;
        const gfx::ColorTransform* ct;
        std::optional<gfx::BlendMode> blend;
        bool smooth;
        gfx::Shader* shader;
    };
    struct Case {
        const char* name;
        std::vector<Draw> draws;
        size_t items;
    };
    const Case cases[] = {
        {"same state", {{fa.get(), nullptr, {}, false, nullptr}, {fa.get(), nullptr, {}, false, nullptr}}, 1},
        {"A B A",
         {{fa.get(), nullptr, {}, false, nullptr},
          {fb.get(), nullptr, {}, false, nullptr},
          {fa.get(), nullptr, {}, false, nullptr}},
         3},
        {"blend differs",
         {{fa.get(), nullptr, {}, false, nullptr}, {fa.get(), nullptr, gfx::BlendMode::ADD, false, nullptr}},
         2},
        {"null blend is not NORMAL",
         {{fa.get(), nullptr, {}, false, nullptr}, {fa.get(), nullptr, gfx::BlendMode::NORMAL, false, nullptr}},
         2},
        {"smoothing differs", {{fa.get(), nullptr, {}, false, nullptr}, {fa.get(), nullptr, {}, true, nullptr}}, 2},
        {"distinct shaders drawing alike",
         {{fa.get(), nullptr, {}, false, shader1.get()}, {fa.get(), nullptr, {}, false, shader2.get()}},
         1},
        {"equal uniform values",
         {{fa.get(), nullptr, {}, false, half.get()}, {fa.get(), nullptr, {}, false, halfToo.get()}},
         1},
        {"a uniform differs",
         {{fa.get(), nullptr, {}, false, half.get()}, {fa.get(), nullptr, {}, false, quarter.get()}},
         2},
        {"texts differ",
         {{fa.get(), nullptr, {}, false, shader1.get()}, {fa.get(), nullptr, {}, false, half.get()}},
         2},
        {"own shader after the graphic's",
         {{fa.get(), nullptr, {}, false, nullptr}, {fa.get(), nullptr, {}, false, shader1.get()}},
         2},
        {"colored then plain", {{fa.get(), &red, {}, false, nullptr}, {fa.get(), nullptr, {}, false, nullptr}}, 2},
        {"offsets then colored", {{fa.get(), &offset, {}, false, nullptr}, {fa.get(), &red, {}, false, nullptr}}, 2},
        {"alpha alone is not colour",
         {{fa.get(), &halfAlpha, {}, false, nullptr}, {fa.get(), nullptr, {}, false, nullptr}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam->clearDrawStack();
        for (const auto& d : c.draws) cam->drawPixels(d.frame, nullptr, identity, d.ct, d.blend, d.smooth, d.shader);
        auto list = items();
        ASSERT_EQ(list.size(), c.items);
        EXPECT_EQ(list.back(), cam->_currentDrawItem.get());
        EXPECT_EQ(list.back(), cam->_headTiles.get());
    }
    cam->clearDrawStack();
    cam->drawPixels(fa.get(), nullptr, identity, &halfAlpha);
    EXPECT_FALSE(cam->_headTiles->colored);
    EXPECT_FALSE(cam->_headTiles->hasColorOffsets);
}

TEST_F(DrawStack, QuadRecordsPerQuadAndPerVertex) {
    gfx::ColorTransform ct(0.25, 0.5, 0.75, 0.5, 1, 2, 3, 4);
    gfx::Matrix m(2, 0, 0, 2, 10, 20);
    auto f = frameOf(a, 1, 2, 3, 4);
    cam->drawPixels(f.get(), nullptr, m, &ct);
    cam->drawPixels(f.get(), nullptr, m, &ct);
    cam->drawPixels(f.get(), nullptr, m, nullptr);
    ASSERT_EQ(items().size(), 2u);  // the plain draw is not colored
    auto* colored = static_cast<PxDrawQuadsItem*>(items()[0]);
    ASSERT_EQ(colored->rects.size(), 8u);
    EXPECT_EQ(colored->rects[4], 1);
    EXPECT_EQ(colored->rects[7], 4);
    ASSERT_EQ(colored->transforms.size(), 12u);
    EXPECT_EQ(colored->transforms[10], 10);
    EXPECT_EQ(colored->transforms[11], 20);
    ASSERT_EQ(colored->alphas.size(), 8u);
    for (double v : colored->alphas) EXPECT_EQ(v, 0.5);
    ASSERT_EQ(colored->colorMultipliers.size(), 32u);
    ASSERT_EQ(colored->colorOffsets.size(), 32u);
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(colored->colorMultipliers[v * 4 + 0], 0.25);
        EXPECT_EQ(colored->colorMultipliers[v * 4 + 2], 0.75);
        EXPECT_EQ(colored->colorMultipliers[v * 4 + 3], 1.0);  // the alpha multiplier never goes here
        EXPECT_EQ(colored->colorOffsets[v * 4 + 0], 1);
        EXPECT_EQ(colored->colorOffsets[v * 4 + 3], 4);
    }
    auto* plain = static_cast<PxDrawQuadsItem*>(items()[1]);
    EXPECT_EQ(plain->alphas, gfx::NumberList(4, 1.0));
    EXPECT_TRUE(plain->colorMultipliers.empty());
    EXPECT_EQ(plain->get_numVertices(), 0);

    // A colored batch without a transform gets neutral values.
    cam->clearDrawStack();
    auto* item = cam->startQuadBatch(a.get(), true);
    item->addQuad(*f, m, nullptr);
    EXPECT_EQ(item->colorMultipliers, gfx::NumberList(16, 1.0));
    EXPECT_EQ(item->colorOffsets, gfx::NumberList(16, 0.0));

    // copyPixels places the frame at the point plus its offset.
    cam->clearDrawStack();
    f->offset->set(5, 6);
    cam->copyPixels(f.get(), nullptr, nullptr, gfx::Point(100, 200));
    auto* placed = static_cast<PxDrawQuadsItem*>(items()[0]);
    EXPECT_EQ(placed->transforms, (gfx::NumberList{1, 0, 0, 1, 105, 206}));
}

TEST_F(DrawStack, ClearedItemsGoBackToTheSharedPoolOldestOnTop) {
    cam->drawPixels(fa.get(), nullptr, identity);
    cam->drawPixels(fb.get(), nullptr, identity);
    cam->drawPixels(fa.get(), nullptr, identity);
    auto first = items();
    cam->clearDrawStack();
    EXPECT_FALSE(cam->_headOfDrawStack);
    EXPECT_FALSE(cam->_currentDrawItem);
    ASSERT_EQ(PxCamera::_storageTilesHead.get(), first[0]);
    auto* reused = cam->startQuadBatch(b.get(), false);
    EXPECT_EQ(reused, first[0]);
    EXPECT_TRUE(reused->rects.empty());
    EXPECT_EQ(reused->graphics.get(), b.get());
    EXPECT_FALSE(reused->next);
    // Another camera takes the next pooled item.
    auto other = rt::make<PxCamera>();
    EXPECT_EQ(other->startQuadBatch(a.get(), false), first[1]);
    other->clearDrawStack();
}

TEST_F(DrawStack, RenderCountsOneDrawCallPerNonEmptyItem) {
    PxDrawBaseItem::drawCalls = 0;
    cam->render();
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 0);
    cam->startQuadBatch(a.get(), false);  // started, never filled
    cam->drawPixels(fb.get(), nullptr, identity);
    cam->drawPixels(fb.get(), nullptr, identity);
    cam->drawPixels(fa.get(), nullptr, identity);
    cam->render();
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 2);
}

TEST_F(DrawStack, OneFrameThroughTheFrontEndGivesOnePlatformDrawCallPerTextureRun) {
    Window window(*frontEnd);
    PxCamera* main = window.main;
    ASSERT_TRUE(main);
    gfx::Renderer& renderer = window.renderer;
    auto& stage = window.stage;

    const int runs[] = {1, 3, 10};
    for (int run : runs) {
        frontEnd->lock();
        // 600 sprites in runs of `run` from alternating textures.
        for (int i = 0; i < 600; ++i) {
            gfx::Matrix m(1, 0, 0, 1, i % 40 * 30, i / 40 * 40);
            main->drawPixels((i / run) % 2 ? fb.get() : fa.get(), nullptr, m);
        }
        frontEnd->render();
        frontEnd->unlock();
        int textureRuns = (600 + run - 1) / run;
        EXPECT_EQ(PxDrawBaseItem::drawCalls, textureRuns);
        stage->render(renderer);
        // The opaque background over the whole window is the frame's clear, not a draw of its own.
        EXPECT_EQ(renderer.stats().drawCalls, textureRuns) << run;
        EXPECT_EQ(renderer.stats().quads, 600);
        // Steady frames reuse the items.
        frontEnd->lock();
        EXPECT_EQ(main->_headOfDrawStack, nullptr);
    }
}

// Frames of sprites through the camera, the display list and the renderer keep their lists, items
// and vertex streams: once the first frames have sized them, a frame asks the heap for no large
// block (giving one back every frame and faulting it in again cost a fifth of the render).
TEST_F(DrawStack, SteadyFramesAskForNoLargeBlock) {
    if (!testsupport::LargeAllocations::available()) GTEST_SKIP() << "counted by the sanitizer's allocator";
    Window window(*frontEnd);
    PxCamera* main = window.main;
    ASSERT_TRUE(main);
    // Frames of 3,000 and of 2,500 quads in turn, of two textures and each quad tinted, as
    // sprites that move in and out of view draw: a few hundred kilobytes of vertices a frame.
    gfx::ColorTransform tint;
    tint.redMultiplier = 0.5;
    auto frame = [&](int quads) {
        frontEnd->lock();
        for (int i = 0; i < quads; ++i) {
            gfx::Matrix m(1, 0, 0, 1, i % 40 * 30, i / 40 * 9);
            main->drawPixels(i < quads / 2 ? fa.get() : fb.get(), nullptr, m, &tint);
        }
        frontEnd->render();
        frontEnd->unlock();
        window.stage->render(window.renderer);
    };
    for (int i = 0; i < 4; ++i) frame(i % 2 ? 2500 : 3000);
    ASSERT_EQ(window.renderer.stats().quads, 2500);
    testsupport::LargeAllocations large(64 << 10);
    for (int i = 0; i < 10; ++i) frame(i % 2 ? 2500 : 3000);
    EXPECT_EQ(large.count(), 0u);
}

// Items of untinted quads at full alpha draw through the platform's plain shader with no
// per-vertex values; any alpha, tint, offset or shader of their own keeps the engine's shader.
TEST_F(DrawStack, OnlyPlainQuadsTakeThePlainShader) {
    Window window(*frontEnd);
    PxCamera* main = window.main;
    ASSERT_TRUE(main);
    gfx::NullBackend& backend = window.backend;
    gfx::Renderer& renderer = window.renderer;
    auto& stage = window.stage;
    auto own = rt::make<px::PxGraphicsShader>();
    auto changed = rt::make<px::PxGraphicsShader>(std::string(px::PxGraphicsShader::DEFAULT_PX_FRAGMENT_SOURCE) +
                                                  "\n// a derived shader's own text\n");
    a->shader = changed;
    struct Case {
        const char* name;
        gfx::ColorTransform ct;
        px::PxGraphic* graphic;
        gfx::Shader* shader;
        bool plain;
    };
    const Case cases[] = {
        {"untinted at full alpha", gfx::ColorTransform(), b.get(), nullptr, true},
        {"half alpha", gfx::ColorTransform(1, 1, 1, 0.5), b.get(), nullptr, false},
        {"tinted", gfx::ColorTransform(0.5), b.get(), nullptr, false},
        {"colour offset", gfx::ColorTransform(1, 1, 1, 1, 10), b.get(), nullptr, false},
        {"a sprite's own shader", gfx::ColorTransform(), b.get(), own.get(), false},
        {"a graphic with a derived shader", gfx::ColorTransform(), a.get(), nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frontEnd->lock();
        auto frame = frameOf(rt::Ref<px::PxGraphic>(c.graphic), 0, 0, 4, 4);
        main->drawPixels(frame.get(), nullptr, identity, &c.ct, std::nullopt, false, c.shader);
        frontEnd->render();
        frontEnd->unlock();
        backend.clearRecords();
        stage->render(renderer);
        ASSERT_EQ(backend.records.size(), 1u);
        const gfx::NullBackend::Record& r = backend.records[0];
        EXPECT_EQ(r.shader == &renderer.defaultShader(), c.plain);
        if (c.plain) {
            EXPECT_EQ(r.stride, 4);
        }
        if (!c.plain) {
            EXPECT_GT(r.stride, 4);
        }
    }
    a->shader = nullptr;
}

// What a batch key keeps of a colour transform: a multiplied colour channel (not alpha) or any
// offset; compared as != compares, so NaN differs and -0 counts as 0.
TEST(DrawStackKey, TintAndOffsetsOfAColourTransform) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        gfx::ColorTransform t;
        bool tinted, offsets;
    } cases[] = {
        {"plain", gfx::ColorTransform(), false, false},
        {"faded only", gfx::ColorTransform(1, 1, 1, 0.25), false, false},
        {"red", gfx::ColorTransform(0.5), true, false},
        {"green", gfx::ColorTransform(1, 0), true, false},
        {"blue", gfx::ColorTransform(1, 1, 2), true, false},
        {"NaN blue", gfx::ColorTransform(1, 1, nan), true, false},
        {"red offset", gfx::ColorTransform(1, 1, 1, 1, 10), false, true},
        {"green offset", gfx::ColorTransform(1, 1, 1, 1, 0, -3), false, true},
        {"blue offset", gfx::ColorTransform(1, 1, 1, 1, 0, 0, 1e-300), false, true},
        {"alpha offset", gfx::ColorTransform(1, 1, 1, 1, 0, 0, 0, 255), false, true},
        {"NaN offset", gfx::ColorTransform(1, 1, 1, 1, 0, nan), false, true},
        {"negative zeros", gfx::ColorTransform(1, 1, 1, 1, -0.0, -0.0, -0.0, -0.0), false, false},
        {"both", gfx::ColorTransform(0.5, 1, 1, 1, 0, 0, 4), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PxCamera::tinted(&c.t), c.tinted) << c.what;
        EXPECT_EQ(PxCamera::hasOffsets(&c.t), c.offsets) << c.what;
    }
    EXPECT_FALSE(PxCamera::tinted(nullptr));
    EXPECT_FALSE(PxCamera::hasOffsets(nullptr));
}

}  // namespace
