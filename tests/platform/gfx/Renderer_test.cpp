/*
 * Checks how the renderer groups draws into batches, uploads textures and writes vertices, using
 * backends that record what reaches them. A test opens a frame, queues quads or triangles
 * described by a DrawParams, ends the frame and only then reads the statistics or records. The
 * fixture tests share one small setup and look mainly at counts; the two table tests at the end
 * build a Recorder and a renderer for each case and compare the vertex floats one by one.
 */
#include "platform/gfx/Renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/NullBackend.h"

using namespace gfx;

namespace {

// Keeps the vertex stream of every batch it is handed.
struct Recorder : NullBackend {
    // Grows with each batch and is not cleared here, so a test that indexes it from zero needs a
    // new Recorder for each case.
    std::vector<float> vertices;
    void draw(const Batch& b, const float* v, const uint32_t* i) override {
        NullBackend::draw(b, v, i);
        // The stride counts floats, not bytes: 8 vertices of 9 floats copy 72. Copying lets a test
        // read the data after the call has returned.
        vertices.insert(vertices.end(), v, v + size_t(b.vertexCount) * size_t(b.stride));
    }
};

// GoogleTest builds a new fixture for each TEST_F, so records do not leak between tests. The
// backend is declared before the renderer because members are initialised in that order and the
// renderer's initialiser uses it.
struct NullRender : ::testing::Test {
    NullBackend backend;
    Renderer renderer{backend};
    // Equal in size, so a test that swaps one for the other changes nothing but which bitmap is
    // drawn.
    rt::Ref<BitmapData> a = rt::make<BitmapData>(4, 4), b = rt::make<BitmapData>(4, 4);
    double rect[4] = {0, 0, 4, 4};

    // The parameters hold a plain pointer, so the bitmap has to outlive the draw. They come back
    // by value, which lets a test alter its copy freely.
    DrawParams with(const BitmapData& bmp) {
        DrawParams p;
        p.texture.bitmap = &bmp;
        p.textureWidth = p.textureHeight = 4;
        return p;
    }
    // The 4 counts numbers, not rectangles: x, y, width and height of one quad. Null indices draw
    // the rectangles in order, and null transforms leave just the world matrix.
    void quad(const DrawParams& p) { renderer.drawQuads(p, rect, 4, nullptr, 0, nullptr, 0); }
};

// Each case draws one quad, then a second whose parameters differ in at most one way. One draw
// call means they shared a batch. Moving does not split it, because the world matrix is already
// worked into the vertex positions.
TEST_F(NullRender, BatchesBreakOnlyWhenStateChanges) {
    struct Case {
        const char* name;
        std::function<DrawParams(DrawParams)> second;
        int drawCalls;
    };
    // Declared outside the table because the parameters keep its address, which must stay valid
    // until the frame ends.
    ColorTransform tint(0.5, 1, 1, 1);
    const Case cases[] = {
        {"same state", [](DrawParams p) { return p; }, 1},
        {"moved only",
         [](DrawParams p) {
             p.world.translate(10, 3);
             return p;
         },
         1},
        {"other texture",
         [&](DrawParams p) {
             p.texture.bitmap = b.get();
             return p;
         },
         2},
        {"blend",
         [](DrawParams p) {
             p.blend = BlendMode::ADD;
             return p;
         },
         2},
        {"smoothing",
         [](DrawParams p) {
             p.filter = TextureFilter::LINEAR;
             return p;
         },
         2},
        {"wrap",
         [](DrawParams p) {
             p.wrap = TextureWrap::REPEAT;
             return p;
         },
         2},
        {"alpha",
         [](DrawParams p) {
             p.alpha = 0.5f;
             return p;
         },
         2},
        {"colour transform",
         [&](DrawParams p) {
             p.colorTransform = &tint;
             return p;
         },
         2},
    };
    for (const auto& c : cases) {
        // One renderer serves all the cases, so the exact counts below also require the statistics
        // to start over with each frame.
        renderer.beginFrame(64, 64);
        DrawParams p = with(*a);
        quad(p);
        quad(c.second(p));
        renderer.endFrame();
        EXPECT_EQ(renderer.stats().drawCalls, c.drawCalls) << c.name;
        // Splitting a batch must not lose or repeat a quad, so this count stays 2 whatever the
        // number of draw calls.
        EXPECT_EQ(renderer.stats().quads, 2) << c.name;
    }
}

// Grouping by texture would save a draw call here, giving two records instead of three, but
// overlapping quads would then be painted in the wrong order.
TEST_F(NullRender, InterleavedTexturesKeepTheirOrder) {
    renderer.beginFrame(64, 64);
    quad(with(*a));
    quad(with(*b));
    quad(with(*a));
    renderer.endFrame();
    // ASSERT rather than EXPECT: it leaves the test before the lines below could index past the
    // end.
    ASSERT_EQ(backend.records.size(), 3u);
    EXPECT_EQ(backend.records[0].textureId, a->id());
    EXPECT_EQ(backend.records[1].textureId, b->id());
    EXPECT_EQ(backend.records[2].textureId, a->id());
}

TEST_F(NullRender, TexturesUploadOnlyWhenTheBitmapChanged) {
    for (int frame = 0; frame < 3; ++frame) {
        // Frame 0 uploads because the bitmap is new and frame 1 reuses that texture. This write
        // comes before frame 2 opens, so that frame has to upload once more.
        if (frame == 2) a->setPixel32(0, 0, 0xFF123456);
        renderer.beginFrame(64, 64);
        quad(with(*a));
        renderer.endFrame();
        EXPECT_EQ(renderer.stats().textureUploads, frame == 1 ? 0 : 1) << frame;
    }
}

// Four quads give three draw calls: s1 and s2 share the first, s3 starts the second, and the clip
// starts the third.
TEST_F(NullRender, UniformValuesAndClipsSplitBatches) {
    auto shader =
        rt::make<GraphicsShader>("#pragma header\nuniform float amount;\nvoid main(void) {\n#pragma body\n}\n");
    ShaderSnapshot s1, s2, s3;
    shader->parameter("amount")->setValue({0.5});
    s1.capture(*shader);
    // A second object with the same contents: the two can share a batch only if snapshots are
    // compared by value and not by address.
    s2.capture(*shader);
    shader->parameter("amount")->setValue({0.75});
    s3.capture(*shader);  // later changes do not reach the earlier snapshots
    EXPECT_EQ(s1.uniformValues, std::vector<double>{0.5});

    DrawParams p = with(*a);
    p.shader = shader.get();
    renderer.beginFrame(64, 64);
    p.snapshot = &s1;
    quad(p);
    p.snapshot = &s2;
    quad(p);  // equal values: same batch
    p.snapshot = &s3;
    quad(p);  // new value: new batch
    // The parameters are those of the quad before, so the clip alone causes this split.
    renderer.pushClip(Rectangle(0, 0, 10, 10), Matrix());
    quad(p);
    renderer.popClip();
    renderer.endFrame();
    EXPECT_EQ(renderer.stats().drawCalls, 3);
}

TEST_F(NullRender, PerVertexAttributesAreStreamed) {
    auto shader =
        rt::make<GraphicsShader>("", "#pragma header\nattribute float alpha;\nvoid main(void) {\n#pragma body\n}\n");
    ASSERT_NE(shader->parameter("alpha"), nullptr);
    // One number for each vertex, four to a quad: the first quad gets 1 and the second 0.5. They
    // must be set before the capture below, which takes the values as they stand.
    shader->parameter("alpha")->setValue({1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5});
    ShaderSnapshot snap;
    snap.capture(*shader);
    EXPECT_EQ(snap.streamedFloats, 1);
    DrawParams p = with(*a);
    p.shader = shader.get();
    p.snapshot = &snap;
    double rects[8] = {0, 0, 4, 4, 0, 0, 2, 2};
    renderer.beginFrame(64, 64);
    renderer.drawQuads(p, rects, 8, nullptr, 0, nullptr, 0);
    renderer.endFrame();
    ASSERT_EQ(backend.records.size(), 1u);
    // Four floats for position and texture coordinates, plus one for the streamed attribute.
    EXPECT_EQ(backend.records[0].stride, 5);
    EXPECT_EQ(backend.records[0].vertexCount, 8u);
    // Two quads of four vertices make 8, and two triangles of three indices for each quad make 12.
    EXPECT_EQ(backend.records[0].indexCount, 12u);
}

TEST_F(NullRender, BadIndicesAndOversizedTexturesDrawNothing) {
    // This backend is built with a limit of 8, so the 16 by 16 bitmap below is too large for it.
    NullBackend small(8);
    Renderer r(small);
    auto big = rt::make<BitmapData>(16, 16);
    r.beginFrame(64, 64);
    DrawParams p;
    p.texture.bitmap = big.get();
    p.textureWidth = p.textureHeight = 16;
    r.drawQuads(p, rect, 4, nullptr, 0, nullptr, 0);
    p.texture.bitmap = a.get();
    // Just one rectangle is passed, so -1 and 7 lie outside the list. They are skipped one by one
    // and the rest of the draw goes on.
    const int32_t idx[] = {-1, 7, 0};
    r.drawQuads(p, rect, 4, idx, 3, nullptr, 0);  // only index 0 names a rect
    const double verts[] = {0, 0, 1, 0, 0, 1};
    // Six numbers are three points, so index 5 names none of them and the triangle is dropped.
    const int32_t tri[] = {0, 1, 5};
    r.drawTriangles(p, verts, 6, tri, 3, nullptr, 0);
    r.endFrame();
    // The oversized texture counts as a failed draw; bad indices do not.
    EXPECT_EQ(r.stats().failedDraws, 1);
    EXPECT_EQ(r.stats().quads, 1);
    EXPECT_EQ(r.stats().triangles, 0);
}

}  // namespace

// Per-vertex values land on the vertex they belong to, in draw order, for one- and four-component
// attributes read from the snapshot's copy or in place; a short list gives zeros past its end.
TEST(RendererStreams, EachVertexGetsItsOwnAttributeValues) {
    auto shader = rt::make<GraphicsShader>(
        "", "#pragma header\nattribute float alpha;\nattribute vec4 tint;\nvoid main(void) {\n#pragma body\n}\n");
    auto bitmap = rt::make<BitmapData>(4, 4);
    NumberList alphas, tints;
    for (int v = 0; v < 8; ++v) {
        alphas.push_back(v + 1);
        // Every number in the list is different, so a value on the wrong vertex or component shows
        // up. Vertex 2 gets 30, 31, 32 and 33.
        for (int c = 0; c < 4; ++c) tints.push_back(10 * (v + 1) + c);
    }
    NumberList shortTints(tints.begin(), tints.begin() + 16);  // the first quad only
    double rects[8] = {0, 0, 4, 4, 0, 0, 2, 2};
    int32_t reversed[2] = {1, 0};
    struct Case {
        const char* name;
        const NumberList* tint;
        bool inPlace;
        const int32_t* indices;
    } cases[] = {
        {"copied", &tints, false, nullptr},
        {"in place", &tints, true, nullptr},
        {"indexed", &tints, true, reversed},
        {"short list", &shortTints, false, nullptr},
        {"short list in place", &shortTints, true, nullptr},
    };
    for (const auto& c : cases) {
        Recorder backend;
        Renderer r(backend);
        ShaderSnapshot snap;
        // Pairs each parameter with a list kept by the test, in place of setValue.
        ShaderSnapshot::Lent lent[2] = {{shader->parameter("alpha"), &alphas}, {shader->parameter("tint"), c.tint}};
        // When read in place the lists are not copied, so they must stay alive and unchanged until
        // the frame has ended.
        snap.capture(*shader, lent, 2, c.inPlace);
        ASSERT_EQ(snap.streamedFloats, 5) << c.name;
        DrawParams p;
        p.shader = shader.get();
        p.snapshot = &snap;
        p.texture.bitmap = bitmap.get();
        p.textureWidth = p.textureHeight = 4;
        r.beginFrame(64, 64);
        r.drawQuads(p, rects, 8, c.indices, c.indices ? 2 : 0, nullptr, 0);
        r.endFrame();
        // Each vertex has 9 floats: x, y, u, v, one alpha and four tint components.
        ASSERT_EQ(backend.vertices.size(), 8u * 9) << c.name;
        for (size_t v = 0; v < 8; ++v) {
            const float* o = backend.vertices.data() + v * 9;
            // Geometry follows the index; attributes follow the draw order.
            float size = (c.indices ? v < 4 : v >= 4) ? 2.0f : 4.0f;
            // The second vertex of a quad is its top right corner, whose x equals the width since
            // both rectangles start at 0. That tells which rectangle was drawn.
            if (v % 4 == 1) {
                EXPECT_EQ(o[0], size) << c.name;
            }
            EXPECT_EQ(o[4], float(v + 1)) << c.name << " vertex " << v;
            for (int k = 0; k < 4; ++k) {
                // The short list has 16 numbers. Vertex 3, component 3 reads position 15 and gets
                // 43; vertex 4, component 0 would read position 16 and gets 0.
                float want = v * 4 + size_t(k) < c.tint->size() ? float(10 * (v + 1) + size_t(k)) : 0.0f;
                EXPECT_EQ(o[5 + k], want) << c.name << " vertex " << v << " component " << k;
            }
        }
    }
}

// Each quad's corners: its matrix (six numbers or a translation) after the world matrix, its
// region as texture coordinates. The floats must be exactly those of the plain sums below, for
// turned, mirrored and fractional quads on a texture whose size is no power of two.
TEST(RendererGeometry, QuadCornersAreTheMatrixAndRegionSums) {
    auto bitmap = rt::make<BitmapData>(6, 10);
    const double rects[] = {0, 0, 6, 10, 1.5, 2.25, 3.3, 4.7, 5, 9, 1, 1};
    const double turned[3][6] = {
        {0.8660254037844387, 0.5, -0.5, 0.8660254037844387, 10.25, -3.5},  // 30 degrees
        {-1, 0, 0, 2, 100.1, 7},                                           // mirrored, stretched
        {0.1, 0.3, -0.7, 0.2, -5e6, 1e-3},                                 // sheared, far off
    };
    const double moved[] = {3, 4, -0.5, 0.25, 1e9, -1e9};
    struct Case {
        const char* name;
        Matrix world;
        const double* transforms;
        // Counts numbers, not transforms: three quads take 18 as full matrices or 6 as
        // translations.
        size_t transformNumbers;
    } cases[] = {
        {"identity, no transforms", Matrix(), nullptr, 0},
        {"turned quads under a scaled world", Matrix(2, 0.5, -0.25, 1.5, 7.125, -20), &turned[0][0], 18},
        {"translations", Matrix(1, 0, 0, -1, 0, 720), moved, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder backend;
        Renderer r(backend);
        DrawParams p;
        p.world = c.world;
        p.texture.bitmap = bitmap.get();
        p.textureWidth = 6;
        p.textureHeight = 10;
        r.beginFrame(64, 64);
        r.drawQuads(p, rects, 12, nullptr, 0, c.transforms, c.transformNumbers);
        r.endFrame();
        ASSERT_EQ(backend.vertices.size(), 3u * 4 * 4);
        const Matrix& w = c.world;
        // The reciprocal is rounded to float first and then multiplied. Dividing by the size
        // instead could differ in the last bit, and the comparison below is exact.
        float iu = 1.0f / 6, iv = 1.0f / 10;
        for (size_t q = 0; q < 3; ++q) {
            const double* rc = rects + q * 4;
            double a = w.a, b = w.b, cc = w.c, d = w.d, tx = w.tx, ty = w.ty;
            if (c.transformNumbers == 18) {
                const double* t = c.transforms + q * 6;
                // The quad's own matrix applies first, then the world. For the second quad, -1, 0,
                // 0, 2 under 2, 0.5, -0.25, 1.5 gives a = -2, b = -0.5, c = -0.5 and d = 3.
                a = t[0] * w.a + t[1] * w.c, b = t[0] * w.b + t[1] * w.d;
                cc = t[2] * w.a + t[3] * w.c, d = t[2] * w.b + t[3] * w.d;
                tx = t[4] * w.a + t[5] * w.c + w.tx, ty = t[4] * w.b + t[5] * w.d + w.ty;
            } else if (c.transformNumbers == 6) {
                const double* t = c.transforms + q * 2;
                // A translation passes through the world matrix too: 3, 4 under the flipped world
                // lands at 3, 716.
                tx = t[0] * w.a + t[1] * w.c + w.tx, ty = t[0] * w.b + t[1] * w.d + w.ty;
            }
            double rw = rc[2], rh = rc[3];
            float u0 = float(rc[0]) * iu, v0 = float(rc[1]) * iv;
            // The far edge is added in double and narrowed afterwards; narrowing both parts before
            // adding could round differently.
            float u1 = float(rc[0] + rw) * iu, v1 = float(rc[1] + rh) * iv;
            // Corners run around the region from its origin: along the width, then the height,
            // then back. Positions stay in double until the final cast.
            const float want[16] = {float(tx),
                                    float(ty),
                                    u0,
                                    v0,
                                    float(a * rw + tx),
                                    float(b * rw + ty),
                                    u1,
                                    v0,
                                    float(a * rw + cc * rh + tx),
                                    float(b * rw + d * rh + ty),
                                    u1,
                                    v1,
                                    float(cc * rh + tx),
                                    float(d * rh + ty),
                                    u0,
                                    v1};
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ(backend.vertices[q * 16 + size_t(k)], want[k]) << "quad " << q << " number " << k;
        }
    }
}
