// Drawing into sprites: the pixels of shapes and lines at chosen points, the defaults written
// into the callers' style records, the shared graphic, fill, and the null-object failures.
#include "px/util/PxSpriteUtil.h"

#include <gtest/gtest.h>

#include "platform/gfx/Matrix.h"
#include "px/PxG.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using px::PxSpriteUtil;

namespace {

// Also the colour that shapes and lines get when the caller names none.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kClear = 0;

// Graphics are made through the static PxG::bitmap, so each test installs a front end of its own
// and hands the former one back. Graphics made under a key in one test then don't meet those of
// another.
class SpriteUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = px::PxG::bitmap;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
    }
    void TearDown() override { px::PxG::bitmap = saved_; }

    // A sprite of its own transparent width x height bitmap.
    rt::Ref<px::PxSprite> canvas(int w = 100, int h = 60) {
        auto s = rt::make<px::PxSprite>();
        // Colour 0 leaves the bitmap clear, so a probe reading kClear proves that the drawing did
        // not reach that point.
        s->makeGraphic(w, h, 0, true);
        return s;
    }
    // Fields that are not listed stay absent from the record, which is what lets the draw calls
    // fill in their defaults.
    static rt::Ref<rt::Record> style(std::initializer_list<std::pair<const char*, rt::Value>> fields) {
        auto r = rt::make<rt::Record>();
        for (auto& [k, v] : fields) r->set(k, v);
        return r;
    }
    struct Probe {
        int x, y;
        uint32_t expected;
    };
    static void expectPixels(px::PxSprite& s, std::initializer_list<Probe> probes, const char* what) {
        for (const Probe& p : probes)
            EXPECT_EQ(s.get_pixels()->getPixel32(p.x, p.y), p.expected) << what << " at " << p.x << "," << p.y;
    }

private:
    rt::Ref<px::PxBitmapFrontEndBase> saved_;
};

// The probes near curves keep a few pixels away from the edge, where smoothing would blend the
// colours and make exact comparison useless.
TEST_F(SpriteUtilTest, ShapesFillTheirAreaAndLeaveTheRest) {
    auto circle = canvas();
    EXPECT_EQ(PxSpriteUtil::drawCircle(circle.get()), circle.get());
    // Centred in the 100 x 60 frame with radius 30.
    expectPixels(*circle, {{50, 30, kWhite}, {74, 30, kWhite}, {50, 57, kWhite}, {85, 30, kClear}, {3, 3, kClear}},
                 "circle");
    EXPECT_TRUE(circle->dirty);

    auto halfCentred = canvas();
    // An x of -1 stands for the middle of the frame, here 50, while y 10 is taken as given. With
    // the default radius of 30 the circle ends at y 40, so 38 is filled and 45 is clear.
    PxSpriteUtil::drawCircle(halfCentred.get(), -1, 10, 0.5);  // radius below 1: the frame's default
    expectPixels(*halfCentred, {{50, 10, kWhite}, {50, 38, kWhite}, {50, 45, kClear}}, "circle at y 10");

    auto round = canvas();
    // The box runs from (10, 10) to (90, 50). Points (11, 11) and (88, 48) are inside the box but
    // cut off by the rounding, while (11, 30), halfway down the left side, is filled.
    PxSpriteUtil::drawRoundRect(round.get(), 10, 10, 80, 40, 30, 30);
    expectPixels(*round, {{50, 30, kWhite}, {11, 30, kWhite}, {11, 11, kClear}, {88, 48, kClear}, {5, 30, kClear}},
                 "rounded rectangle");

    auto complex = canvas();
    // The four radii go top left, top right, bottom left, bottom right. Only the middle two are
    // 15, so (10, 10) and (89, 49) are sharp corners and (88, 11) and (11, 48) are cut away.
    PxSpriteUtil::drawRoundRectComplex(complex.get(), 10, 10, 80, 40, 0, 15, 15, 0, int32_t(0xFF0000FF));
    expectPixels(*complex, {{10, 10, 0xFF0000FF}, {88, 11, kClear}, {11, 48, kClear}, {89, 49, 0xFF0000FF}},
                 "four corners");

    auto polygon = canvas();
    std::vector<rt::Ref<px::PxPoint>> vertices = {px::PxPoint::get(10, 10), px::PxPoint::get(90, 10),
                                                  px::PxPoint::get(10, 50)};
    PxSpriteUtil::drawPolygon(polygon.get(), vertices, int32_t(0xFFFF0000));
    // The slanted side runs from (90, 10) to (10, 50). At y 15 it is at x 80, so x 60 is inside;
    // at y 45 it is at x 20, so x 80 is outside.
    expectPixels(*polygon, {{20, 20, 0xFFFF0000}, {80, 45, kClear}, {60, 15, 0xFFFF0000}}, "polygon");
    // The points belong to the caller, so drawing must leave both the list and the coordinates as
    // they were.
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[1]->x, 90);

    auto triangle = canvas();
    // The tip is at the top middle, (20, 0), and the base at y 40. At y 5 the triangle is only 5
    // wide, so x 2 and x 38 are clear.
    PxSpriteUtil::drawTriangle(triangle.get(), 0, 0, 40);
    expectPixels(*triangle, {{20, 30, kWhite}, {2, 5, kClear}, {38, 5, kClear}}, "triangle");

    auto outline = canvas();
    // A stroke 1 thick centred on 10.5 covers pixel column 10 exactly, which gives a full colour
    // to compare. The fill colour 0 leaves the inside clear.
    PxSpriteUtil::drawRect(outline.get(), 10.5, 10.5, 50, 30, 0, style({{"thickness", rt::Value(1)}}));
    expectPixels(*outline, {{10, 20, 0xFF000000}, {30, 20, kClear}}, "outline only, in black");
}

TEST_F(SpriteUtilTest, LineCapsReachBeyondTheEndsOnlyWhenTheyShould) {
    struct Case {
        const char* caps;
        uint32_t beforeStart;
    };
    for (const Case& c : {Case{"none", kClear}, Case{"square", kWhite}, Case{"round", kWhite}}) {
        auto s = canvas();
        PxSpriteUtil::drawLine(s.get(), 20, 30, 60, 30,
                               style({{"thickness", rt::Value(8)}, {"capsStyle", rt::Value(c.caps)}}));
        // The stroke is 8 thick, so it covers y 26 to 34, and a square or round cap reaches 4 past
        // the start at x 20. Point x 18 is thus covered only with a cap.
        expectPixels(*s, {{40, 30, kWhite}, {40, 27, kWhite}, {18, 30, c.beforeStart}, {40, 36, kClear}}, c.caps);
    }
    auto thin = canvas();
    EXPECT_EQ(PxSpriteUtil::drawLine(thin.get(), 0, 10.5, 100, 10.5), thin.get());
    expectPixels(*thin, {{50, 10, kWhite}, {50, 12, kClear}}, "default line");

    auto curve = canvas();
    // The control point at y -30 is not on the curve. The top lies at 50/4 - 30/2 + 50/4 = 10, so
    // y 30 is inside the fill and y 5 is above it.
    PxSpriteUtil::drawCurve(curve.get(), 10, 50, 50, -30, 90, 50, int32_t(0xFF00FF00));
    expectPixels(*curve, {{50, 30, 0xFF00FF00}, {50, 5, kClear}}, "filled curve");
}

TEST_F(SpriteUtilTest, PixelHintingAndScaleModeOfTheLineStyleReachTheStroke) {
    // By name, as a script draws: a line 2 thick along y 20, drawn stretched 4 times vertically.
    const rt::Value util = rt::Value::ofClass(rt::ClassInfo::find("px.util.PxSpriteUtil"));
    struct Case {
        const char* scaleMode;  // null: absent
        uint32_t at77;          // three pixels above the stretched line's centre (y 80)
    } cases[] = {{nullptr, kWhite}, {"normal", kWhite}, {"none", kClear}, {"vertical", kClear}, {"horizontal", kWhite}};
    // If the stroke stretches with the matrix, it covers 80 - 4 to 80 + 4 and reaches y 77. With
    // "none" or "vertical" it keeps its thickness of 2, covering 79 to 81. "horizontal" does not
    // hold back a vertical stretch, so it matches the default.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scaleMode ? c.scaleMode : "absent");
        auto s = canvas(100, 120);
        auto line = style({{"thickness", rt::Value(2)}});
        // The absent case leaves the key out altogether, so the default is tested and not a null
        // value.
        if (c.scaleMode) line->set("scaleMode", rt::Value(c.scaleMode));
        auto draw = style({{"matrix", rt::Value(rt::make<gfx::Matrix>(1, 0, 0, 4, 0, 0))}});
        rt::callMethod(util, "drawLine",
                       std::vector<rt::Value>{rt::Value(rt::Ref<rt::Object>(s)), rt::Value(10), rt::Value(20),
                                              rt::Value(90), rt::Value(20), rt::Value(line), rt::Value(draw)});
        expectPixels(*s, {{50, 80, kWhite}, {50, 77, c.at77}, {50, 90, kClear}}, "stretched line");
    }

    // A 1-pixel line between two pixel rows lands on one row with hinting, on two without.
    for (bool hinting : {false, true}) {
        SCOPED_TRACE(hinting);
        auto s = canvas();
        auto line = style({{"thickness", rt::Value(1)}, {"pixelHinting", rt::Value(hinting)}});
        rt::callMethod(util, "drawLine",
                       std::vector<rt::Value>{rt::Value(rt::Ref<rt::Object>(s)), rt::Value(0), rt::Value(10.0),
                                              rt::Value(100), rt::Value(10.0), rt::Value(line)});
        // Centred on 10.0, the stroke spans 9.5 to 10.5. Without hinting it half covers rows 9 and
        // 10, while hinting moves it wholly onto row 10.
        const uint32_t row10 = s->get_pixels()->getPixel32(50, 10), row9 = s->get_pixels()->getPixel32(50, 9);
        if (hinting) {
            EXPECT_EQ(row10, kWhite);
            EXPECT_EQ(row9, kClear);
        } else {
            EXPECT_NE(row10, kWhite) << "half of row 10";
            EXPECT_NE(row9 >> 24, 0u) << "and half of row 9";
        }
    }
}

TEST_F(SpriteUtilTest, StyleRecordsAreCompletedInPlace) {
    auto s = canvas();
    auto line = style({{"thickness", rt::Value(2)}});
    PxSpriteUtil::drawLine(s.get(), 0, 0, 10, 10, line);
    // Colours are stored as signed 32-bit values, so opaque white has to be compared as int32_t.
    EXPECT_EQ(line->get("color").asInt(), int32_t(0xFFFFFFFF));
    EXPECT_EQ(line->get("pixelHinting").asBool(), false);
    EXPECT_EQ(line->get("miterLimit").asFloat(), 3);

    auto shape = style({{"thickness", rt::Value(2)}});
    PxSpriteUtil::drawRect(s.get(), 0, 0, 5, 5, std::nullopt, shape);
    // Shapes leave a missing line colour absent, unlike drawLine, which writes white into the
    // record. This goes with the black outline drawn when a shape's style names no colour.
    EXPECT_FALSE(shape->has("color"));
    EXPECT_TRUE(shape->has("miterLimit"));

    auto draw = rt::make<rt::Record>();
    PxSpriteUtil::drawRect(s.get(), 0, 0, 5, 5, std::nullopt, nullptr, draw);
    EXPECT_EQ(draw->get("smoothing").asBool(), false);

    // Each null gets a new record. A shared one would carry one caller's changes into the next
    // caller's defaults.
    EXPECT_NE(PxSpriteUtil::getDefaultLineStyle(nullptr), PxSpriteUtil::getDefaultLineStyle(nullptr));
    EXPECT_EQ(PxSpriteUtil::getDefaultLineStyle(line), line);
}

TEST_F(SpriteUtilTest, DrawingIntoASharedGraphicShowsOnEverySpriteOfIt) {
    auto a = rt::make<px::PxSprite>();
    auto b = rt::make<px::PxSprite>();
    a->makeGraphic(20, 20, 0, false, std::string("shared-canvas"));
    b->makeGraphic(20, 20, 0, false, std::string("shared-canvas"));
    // Both sprites were made under the same key and without asking for a bitmap of their own, so
    // drawing into a must change what b reads.
    PxSpriteUtil::drawRect(a.get(), 0, 0, 20, 20);
    EXPECT_EQ(b->get_pixels()->getPixel32(10, 10), kWhite);
}

TEST_F(SpriteUtilTest, FillReplacesEveryPixelAlphaIncluded) {
    auto s = canvas(4, 3);
    PxSpriteUtil::drawRect(s.get(), 0, 0, 4, 3);
    // The sprite is opaque white beforehand. Blending half-clear red over it would stay opaque, so
    // reading back exactly 0x80FF0000 proves replacement.
    PxSpriteUtil::fill(s.get(), int32_t(0x80FF0000));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(s->get_pixels()->getPixel32(x, y), 0x80FF0000u);
    PxSpriteUtil::fill(s.get(), 0);
    EXPECT_EQ(s->get_pixels()->getPixel32(1, 1), 0u);
}

TEST_F(SpriteUtilTest, MissingSpritesAndVerticesFailWithTheNullObjectError) {
    auto s = canvas();
    // This sprite never had makeGraphic called, so there is nothing to draw into, and that fails
    // like a null sprite.
    auto bare = rt::make<px::PxSprite>();
    EXPECT_THROW(PxSpriteUtil::drawRect(nullptr, 0, 0, 5, 5), rt::Exception);
    EXPECT_THROW(PxSpriteUtil::fill(nullptr, 0), rt::Exception);
    EXPECT_THROW(PxSpriteUtil::drawPolygon(s.get(), {}), rt::Exception);
    // The null comes after a valid point, so checking the first vertex alone would not be enough.
    EXPECT_THROW(PxSpriteUtil::drawPolygon(s.get(), {px::PxPoint::get(1, 1), nullptr}), rt::Exception);
    EXPECT_THROW(PxSpriteUtil::drawLine(bare.get(), 0, 0, 1, 1), rt::Exception);
}

}  // namespace
