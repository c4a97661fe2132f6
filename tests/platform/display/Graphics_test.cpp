// Quad lists lent to a Graphics: drawn as copied ones are, kept intact when their owner takes them
// back or changes them afterwards, and copied when they were not lent.
#include "platform/display/Graphics.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/NullBackend.h"

namespace {

// Keeps the vertex stream of every batch.
struct CapturingBackend : gfx::NullBackend {
    std::vector<std::vector<float>> batches;
    void draw(const gfx::Batch& b, const float* vertices, const uint32_t* indices) override {
        NullBackend::draw(b, vertices, indices);
        batches.emplace_back(vertices, vertices + size_t(b.vertexCount) * size_t(b.stride));
    }
};

struct LentQuads : ::testing::Test {
    rt::Ref<gfx::BitmapData> bitmap = rt::make<gfx::BitmapData>(16, 16, true, 0xFFFFFFFFu);
    rt::Ref<gfx::GraphicsShader> shader = rt::make<gfx::GraphicsShader>(
        "", "#pragma header\nattribute float alpha;\nattribute vec4 tint;\nvoid main(void) {\n#pragma body\n}\n");
    // The owner's lists: two quads, per-vertex alpha and tint.
    gfx::NumberList rects{0, 0, 4, 4, 4, 4, 8, 8};
    gfx::NumberList transforms{1, 0, 0, 1, 10, 20, 0, 2, -2, 0, 30, 40};
    gfx::NumberList alphas{1, 1, 1, 1, 0.5, 0.5, 0.25, 0.25};
    gfx::NumberList tints = gfx::NumberList(32, 0.75);
    static std::vector<double> plain(const gfx::NumberList& l) { return std::vector<double>(l.begin(), l.end()); }

    void SetUp() override { shader->bitmap()->input = bitmap; }
    std::vector<gfx::ShaderSnapshot::Lent> lent() {
        return {{shader->parameter("alpha"), &alphas}, {shader->parameter("tint"), &tints}};
    }
    // The fill as scripts record it: values set on the parameters, lists copied.
    void recordCopied(display::Graphics& g) {
        shader->parameter("alpha")->setValue(plain(alphas));
        shader->parameter("tint")->setValue(plain(tints));
        g.beginShaderFill(*shader);
        std::vector<double> r = plain(rects), t = plain(transforms);
        g.drawQuads(r, nullptr, &t);
        shader->parameter("alpha")->clearValue();
        shader->parameter("tint")->clearValue();
    }
    void recordLent(display::Graphics& g, const void* owner, bool lend = true) {
        if (lend)
            for (auto* l : {&rects, &transforms, &alphas, &tints}) g.lend(owner, *l);
        auto in = lent();
        g.beginShaderFill(*shader, nullptr, in.data(), in.size());
        g.drawQuads(rects, transforms, true);
    }
    // The CPU picture (Cairo) of the drawing, as every pixel of a 64 by 64 bitmap.
    static std::vector<uint32_t> picture(display::Graphics& g) {
        gfx::BitmapData target(64, 64, true, 0);
        gfx::DrawContext ctx;
        ctx.clip = {0, 0, 64, 64};
        g.drawCPU(target, ctx);
        return std::vector<uint32_t>(target.data(), target.data() + 64 * 64);
    }
    static std::vector<float> draw(display::Graphics& g) {
        CapturingBackend backend;
        gfx::Renderer r(backend);
        r.beginFrame(64, 64);
        g.render(r, gfx::Matrix(2, 0, 0, 2, 1, 1), 1, nullptr, gfx::BlendMode::NORMAL, false);
        r.endFrame();
        std::vector<float> all;
        for (auto& b : backend.batches) all.insert(all.end(), b.begin(), b.end());
        return all;
    }
};

TEST_F(LentQuads, DrawLikeCopiedListsAndStayIntactWhenTheOwnerMovesOn) {
    auto reference = rt::make<display::Graphics>();
    recordCopied(*reference);
    std::vector<float> expected = draw(*reference);
    ASSERT_EQ(expected.size(), 2u * 4 * (4 + 1 + 4));
    gfx::Rectangle bounds;
    ASSERT_TRUE(reference->bounds(bounds));

    int owner = 0;
    auto g = rt::make<display::Graphics>();
    recordLent(*g, &owner);
    EXPECT_TRUE(g->isLent(alphas));
    EXPECT_EQ(draw(*g), expected);
    gfx::Rectangle lentBounds;
    ASSERT_TRUE(g->bounds(lentBounds));
    EXPECT_TRUE(lentBounds.equals(bounds));
    std::vector<uint32_t> pixels = picture(*reference);
    EXPECT_EQ(picture(*g), pixels);
    EXPECT_NE(pixels, std::vector<uint32_t>(pixels.size(), 0u));

    // Taking the lists back leaves the owner its contents and the drawing its recording; what the
    // owner writes afterwards does not reach the drawing.
    gfx::NumberList rectsBefore = rects, alphasBefore = alphas;
    g->reclaim(&owner);
    EXPECT_FALSE(g->isLent(alphas));
    EXPECT_EQ(rects, rectsBefore);
    EXPECT_EQ(alphas, alphasBefore);
    rects.assign(rects.size(), 99);
    alphas.assign(alphas.size(), 0);
    tints.push_back(1);
    EXPECT_EQ(draw(*g), expected);

    // After clear the lists are not lent any more: a reclaim does nothing to them.
    g->clear();
    gfx::NumberList now = rects;
    g->reclaim(&owner);
    EXPECT_EQ(rects, now);
}

TEST_F(LentQuads, ListsNotLentAreCopied) {
    auto reference = rt::make<display::Graphics>();
    recordCopied(*reference);
    std::vector<float> expected = draw(*reference);

    auto g = rt::make<display::Graphics>();
    recordLent(*g, this, false);
    EXPECT_FALSE(g->isLent(rects));
    rects.assign(rects.size(), 99);
    alphas.assign(alphas.size(), 0);
    EXPECT_EQ(draw(*g), expected);
    // The parameters keep their own (empty) values.
    EXPECT_FALSE(shader->parameter("alpha")->hasValue);
}

TEST_F(LentQuads, SteadyFramesKeepTheOwnersStorage) {
    // The frame cycle of a camera: empty the lists, fill them, lend them, draw, clear the drawing.
    auto g = rt::make<display::Graphics>();
    gfx::NumberList* lists[] = {&rects, &transforms, &alphas, &tints};
    const double* storage[4] = {};
    for (int frame = 0; frame < 3; ++frame) {
        g->clear();
        g->reclaim(this);  // the owner takes its lists back before writing
        gfx::NumberList copies[4];
        for (int i = 0; i < 4; ++i) {
            copies[i] = *lists[i];
            lists[i]->clear();
            lists[i]->append(copies[i].begin(), copies[i].end());
            if (frame > 0) {
                EXPECT_EQ(lists[i]->data(), storage[i]) << frame;
            }
            storage[i] = lists[i]->data();
        }
        recordLent(*g, this);
        draw(*g);
    }
}

}  // namespace
