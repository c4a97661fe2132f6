// Quad items hand their lists to the canvas without copying them: the lists stay what scripts read,
// a recording survives later quads, and steady frames write into the same storage.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/Stage.h"
#include "platform/gfx/NullBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/camera/CameraFixture.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"

using px::PxCamera;
using px::PxDrawQuadsItem;

namespace {

// Keeps the vertex stream of every batch.
struct CapturingBackend : gfx::NullBackend {
    std::vector<float> vertices;
    void draw(const gfx::Batch& b, const float* v, const uint32_t* i) override {
        NullBackend::draw(b, v, i);
        vertices.insert(vertices.end(), v, v + size_t(b.vertexCount) * size_t(b.stride));
    }
};

class QuadItem : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        graphic = rt::make<px::PxGraphic>(std::nullopt, rt::make<gfx::BitmapData>(8, 8, true, 0xFF80FF40u));
        frame = rt::make<px::PxFrame>(graphic.get());
        frame->set_frame(px::PxRect::get(2, 2, 4, 4));
        cam = rt::make<PxCamera>(0, 0, 64, 64, 1);
    }
    // The quads of one frame: plain, faded and tinted runs.
    void drawSome(int n) {
        for (int i = 0; i < n; ++i) {
            gfx::Matrix m(1, 0, 0, 1, i * 5, i * 3);
            cam->drawPixels(frame.get(), nullptr, m, i % 3 == 0 ? nullptr : &tints[i % 2]);
        }
    }
    std::vector<float> drawCanvas() {
        CapturingBackend backend;
        gfx::Renderer r(backend);
        r.beginFrame(64, 64);
        cam->canvas->get_graphics()->render(r, gfx::Matrix(), 1, nullptr, gfx::BlendMode::NORMAL, false);
        r.endFrame();
        return backend.vertices;
    }
    struct Lists {
        gfx::NumberList rects, transforms, alphas, multipliers, offsets;
        bool operator==(const Lists&) const = default;
    };
    static Lists listsOf(const PxDrawQuadsItem& q) {
        return {q.rects, q.transforms, q.alphas, q.colorMultipliers, q.colorOffsets};
    }
    std::vector<Lists> stackLists() const {
        std::vector<Lists> out;
        for (auto* i = cam->_headOfDrawStack.get(); i; i = i->next.get())
            out.push_back(listsOf(*static_cast<PxDrawQuadsItem*>(i)));
        return out;
    }

    rt::Ref<px::PxGraphic> graphic;
    rt::Ref<px::PxFrame> frame;
    rt::Ref<PxCamera> cam;
    gfx::ColorTransform tints[2] = {gfx::ColorTransform(1, 1, 1, 0.5), gfx::ColorTransform(0.5, 0.25, 1, 1, 10)};
};

TEST_F(QuadItem, RenderingLeavesTheListsAndLaterQuadsLeaveTheRecording) {
    drawSome(6);
    std::vector<Lists> before = stackLists();
    ASSERT_FALSE(before.empty());
    cam->render();
    EXPECT_EQ(stackLists(), before);
    std::vector<float> recorded = drawCanvas();
    ASSERT_FALSE(recorded.empty());

    // A second render of the same stack records the same batches again.
    cam->render();
    std::vector<float> twice = drawCanvas();
    ASSERT_EQ(twice.size(), recorded.size() * 2);
    EXPECT_EQ(std::vector<float>(twice.begin() + long(recorded.size()), twice.end()), recorded);

    // More quads go onto the lists without disturbing what the canvas recorded.
    auto* last = cam->_headTiles.get();
    size_t quads = size_t(last->numQuads());
    gfx::NumberList lastRects = last->rects;
    cam->drawPixels(frame.get(), nullptr, gfx::Matrix(1, 0, 0, 1, 40, 40), &tints[1]);  // as the last batch
    ASSERT_EQ(cam->_headTiles.get(), last);
    EXPECT_EQ(size_t(last->numQuads()), quads + 1);
    EXPECT_TRUE(std::equal(lastRects.begin(), lastRects.end(), last->rects.begin()));
    EXPECT_EQ(drawCanvas(), twice);

    // Emptied and reused, the items still leave the recording alone until the canvas is cleared.
    cam->clearDrawStack();
    drawSome(6);
    EXPECT_EQ(drawCanvas(), twice);
    EXPECT_EQ(stackLists(), before);
}

TEST_F(QuadItem, SteadyFramesWriteIntoTheSameStorage) {
    frontEnd->reset(cam.get());
    auto stage = rt::make<display::Stage>(64, 64);
    stage->addChild(frontEnd->container);
    gfx::NullBackend backend;
    gfx::Renderer renderer(backend);
    std::vector<const double*> storage;
    for (int f = 0; f < 4; ++f) {
        frontEnd->lock();
        drawSome(30);
        frontEnd->render();
        frontEnd->unlock();
        stage->render(renderer);
        EXPECT_EQ(renderer.stats().quads, 30);
        std::vector<const double*> now;
        for (auto* i = cam->_headOfDrawStack.get(); i; i = i->next.get()) {
            auto* q = static_cast<PxDrawQuadsItem*>(i);
            for (auto* l : {&q->rects, &q->transforms, &q->alphas, &q->colorMultipliers, &q->colorOffsets})
                now.push_back(l->data());
        }
        if (f >= 2) {
            EXPECT_EQ(now, storage) << "frame " << f;
        }
        storage = now;
    }
}

}  // namespace
