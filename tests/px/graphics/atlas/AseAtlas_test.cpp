// The values of an Aseprite export's metadata, read from a small export made for these tests
// (tests/fixtures/atlas/slime.aseprite.json) next to the frames the frame-list reader takes from it.
#include "px/graphics/atlas/AseAtlas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../GraphicsTestFixture.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Path.h"

using px::AseAtlasColor;
using px::AseAtlasTagDirection;
using px::AseAtlasTagRepeat;

namespace {

std::string fixtureText() {
    return rt::Files::readText(std::string(PX_FIXTURES_DIR) + "/atlas/slime.aseprite.json");
}

std::optional<std::string> text(const rt::Value& record, const char* field) {
    rt::Value v = rt::getField(record, field, rt::NullMode::Lenient);
    if (v.isNull()) return std::nullopt;
    return v.asString();
}

class AseAtlasTest : public px::test::GraphicsTest {};

TEST_F(AseAtlasTest, FrameTagsOfTheExportReadAsDirectionsRepeatsAndColours) {
    struct Expected {
        const char* name;
        bool forward, reverse, pingPong;
        std::optional<int32_t> repeat;
        bool loops;
        std::optional<int32_t> color;
    };
    const Expected expected[] = {
        {"idle", true, false, false, std::nullopt, false, 0x000000FF},
        // All eight digits are kept as they stand: red in the first byte, alpha in the last.
        {"squish", true, false, true, 3, true, int32_t(0xFF0000FFu)},
        // Six digits come out with alpha 0.
        {"back", false, true, false, 0, false, 0x00FFFFFF},
        {"bounce", false, true, true, -2, false, 0},
        // No direction reads as reverse; a repeat that is no number gives none.
        {"odd", false, true, false, std::nullopt, false, std::nullopt},
    };
    rt::Value json = rt::Json::parse(fixtureText());
    rt::Array* tags = rt::getPath(json, "meta.frameTags").array();
    ASSERT_TRUE(tags);
    ASSERT_EQ(tags->items.size(), std::size(expected));
    for (size_t i = 0; i < tags->items.size(); ++i) {
        const rt::Value& tag = tags->items[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(text(tag, "name"), e.name);
        auto direction = text(tag, "direction");
        EXPECT_EQ(AseAtlasTagDirection::isForward(direction), e.forward);
        EXPECT_EQ(AseAtlasTagDirection::isReverse(direction), e.reverse);
        EXPECT_EQ(AseAtlasTagDirection::isPingPong(direction), e.pingPong);
        auto repeat = text(tag, "repeat");
        EXPECT_EQ(AseAtlasTagRepeat::toInt(repeat), e.repeat);
        EXPECT_EQ(AseAtlasTagRepeat::get_loops(repeat), e.loops);
        auto color = AseAtlasColor::toPxColor(text(tag, "color"));
        ASSERT_EQ(color.has_value(), e.color.has_value());
        if (color) {
            EXPECT_EQ(color->value, *e.color);
        }
    }
    auto layerColor = text(rt::getPath(json, "meta.layers[0]"), "color");
    EXPECT_EQ(AseAtlasColor::toString(layerColor), "#6acd5bff");
    EXPECT_EQ(AseAtlasColor::toPxColor(layerColor)->value, int32_t(0x6ACD5BFFu));

    // The frame-list reader takes the frames and their durations from the same export.
    auto bitmap = rt::make<gfx::BitmapData>(48, 12, true, 0xFF00FF00);
    auto frames = px::PxAtlasFrames::fromAseprite(rt::Value(cache().addBitmap(bitmap, false, "slime")), fixtureText());
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->frames.size(), 3u);
    EXPECT_EQ(frames->frames[1]->name, "slime 1.aseprite");
    EXPECT_EQ(frames->frames[1]->frame->x, 16);
    EXPECT_DOUBLE_EQ(frames->frames[1]->duration, 0.15);
}

TEST_F(AseAtlasTest, DirectionNamesAndOperationsAreReachableByName) {
    rt::Value cls = rt::resolveClass("px.graphics.atlas.AseAtlasTagDirection");
    ASSERT_FALSE(cls.isNull());
    EXPECT_EQ(rt::getField(cls, "PINGPONG_REVERSE").asString(), "pingpong_reverse");
    rt::Value args[] = {rt::Value("pingpong")};
    EXPECT_TRUE(rt::callMethod(cls, "isPingPong", args).asBool());
    rt::Value none[] = {rt::Value()};
    EXPECT_TRUE(rt::callMethod(cls, "isReverse", none).asBool());
    rt::Value color = rt::resolveClass("px.graphics.atlas.AseAtlasColor");
    EXPECT_TRUE(rt::callMethod(color, "toPxColor", none).isNull());
    rt::Value lone[] = {rt::Value("#")};
    EXPECT_EQ(rt::callMethod(color, "toPxColor", lone).asInt(), 0);
}

}  // namespace
