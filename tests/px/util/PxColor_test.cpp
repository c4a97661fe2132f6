/*
 * Pins the packed-integer results of PxColor: building a colour from each model, reading and
 * writing channels, deriving and blending colours, parsing and printing text, and reaching the
 * same functions by name through the runtime. Most checks compare the whole 0xAARRGGBB value, so a
 * slip in alpha or rounding shows as well as a wrong hue. Hue, saturation and brightness are
 * computed from the stored integer, which is why colours without a saturation, such as black,
 * recur as edge cases. Tables pair an input with its expected integer, and the tests share no
 * state.
 */
#include "px/util/PxColor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Containers.h"
#include "runtime/Function.h"
#include "runtime/Path.h"

using px::PxColor;

namespace {

// Literals such as 0xFFFF0000 exceed the int32_t maximum, and brace initialisation would reject
// them as narrowing. Passing through uint32_t keeps the bits, so C(0xFFFFFFFF) is -1.
constexpr int32_t C(uint32_t v) {
    return int32_t(v);
}

std::string hexOf(PxColor c) {
    return c.toHexString();
}

}  // namespace

TEST(PxColor, ConstructorsFromEachModel) {
    struct Case {
        const char* what;
        PxColor got;
        int32_t want;
    };
    // Fractions are scaled by 255 and rounded: the CMYK row gives red (1 - 0) * (1 - 0.5) * 255 =
    // 127.5, hence 0x80. For HSL 200, 0.5, 0.5 the channels run from 0.25 to 0.75, so red is 63.75
    // -> 0x40, blue 191.25 -> 0xBF and green 148.75 -> 0x95. The two rows that set nothing expect
    // 0 for the whole value, alpha included, not opaque black.
    const Case cases[] = {
        {"fromRGB bounds each channel", PxColor::fromRGB(300, -5, 128), C(0xFFFF0080)},
        {"fromRGB alpha", PxColor::fromRGB(1, 2, 3, 4), C(0x04010203)},
        {"fromRGBFloat half rounds up", PxColor::fromRGBFloat(0.5, 0.5, 0.5), C(0xFF808080)},
        {"fromCMYK", PxColor::fromCMYK(0, 1, 0, 0.5), C(0xFF800080)},
        {"fromHSB 0", PxColor::fromHSB(0, 1, 1), C(0xFFFF0000)},
        {"fromHSB 360", PxColor::fromHSB(360, 1, 1), C(0xFFFF0000)},
        {"fromHSB 120", PxColor::fromHSB(120, 1, 1), C(0xFF00FF00)},
        {"fromHSB 330", PxColor::fromHSB(330, 1, 1), C(0xFFFF0080)},
        {"fromHSB -30 stays in sector 0", PxColor::fromHSB(-30, 1, 1), C(0xFFFF0000)},
        {"fromHSB -90 sets nothing", PxColor::fromHSB(-90, 1, 1), 0},
        {"fromHSB NaN sets nothing", PxColor::fromHSB(std::nan(""), 1, 1), 0},
        {"fromHSL red", PxColor::fromHSL(0, 1, 0.5), C(0xFFFF0000)},
        {"fromHSL 200", PxColor::fromHSL(200, 0.5, 0.5), C(0xFF4095BF)},
        {"fromInt keeps every bit", PxColor::fromInt(-1), C(0xFFFFFFFF)},
    };
    for (auto& c : cases) EXPECT_EQ(c.got.value, c.want) << c.what << ": " << hexOf(c.got);
}

TEST(PxColor, ChannelWritesAreBoundedAndMasked) {
    PxColor c = C(0x80123456);
    EXPECT_EQ(c.get_alpha(), 0x80);
    EXPECT_EQ(c.to24Bit(), 0x123456);
    EXPECT_EQ(c.set_red(999), 999);  // setters return what they were given
    EXPECT_EQ(c.value, C(0x80FF3456));
    c.set_green(-4);
    EXPECT_EQ(c.value, C(0x80FF0056));
    c.set_alphaFloat(1);
    EXPECT_EQ(c.value, C(0xFFFF0056));
    EXPECT_EQ(PxColor::fromInt(-1).get_alpha(), 255);

    // 255 * 1e7 is outside the 32-bit range; its low 32 bits are negative, so red reads 0.
    PxColor far = PxColor::WHITE;
    // The product 2,550,000,000 less 2^32 is -1,744,967,296, which the channel bound then raises
    // to 0.
    far.set_redFloat(10000000);
    EXPECT_EQ(far.get_red(), 0);
    PxColor nan = PxColor::WHITE;
    nan.set_blueFloat(std::nan(""));
    EXPECT_EQ(nan.get_blue(), 0);

    PxColor rgb = C(0x7F000000);
    // Only the low 24 bits are taken: the argument's alpha 0xAA is dropped and the colour's own
    // 0x7F stays.
    rgb.set_rgb(C(0xAA112233));
    EXPECT_EQ(rgb.value, C(0x7F112233));
}

TEST(PxColor, ModelReads) {
    // The expected value agrees with atan2(sqrt(3) * (G - B), 2R - G - B): atan2(110.85, 446) is
    // about 13.958 degrees, where a sector formula gives 60 * 64 / 255, about 15.06.
    EXPECT_NEAR(PxColor(C(0xFFFF4000)).get_hue(), 13.958, 0.001);  // the circular formula, not 15
    EXPECT_NEAR(PxColor::LIME.get_hue(), 120, 1e-9);
    EXPECT_NEAR(PxColor::BLUE.get_hue(), 240, 1e-9);
    // Equal channels have no direction on the colour circle, and the hue is then 0, not NaN as
    // with the saturation of black.
    for (int32_t grey : {C(0xFF000000), C(0xFF808080), C(0xFFFFFFFF)}) EXPECT_EQ(PxColor(grey).get_hue(), 0);

    // Saturation and cyan are ratios to the brightness, which is 0 for black, so callers must be
    // ready for NaN from both.
    EXPECT_TRUE(std::isnan(PxColor::BLACK.get_saturation()));
    EXPECT_TRUE(std::isnan(PxColor::BLACK.get_cyan()));
    EXPECT_DOUBLE_EQ(PxColor::RED.get_saturation(), 1);
    EXPECT_DOUBLE_EQ(PxColor::RED.get_lightness(), 0.5);
    EXPECT_DOUBLE_EQ(PxColor::PURPLE.get_magenta(), 1);
    EXPECT_DOUBLE_EQ(PxColor::PURPLE.get_yellow(), 0);
    EXPECT_DOUBLE_EQ(PxColor::PURPLE.get_cyan(), 0);
    // Black is what the strongest channel lacks: purple's is 128, giving 1 - 128 / 255, about
    // 0.498.
    EXPECT_NEAR(PxColor::PURPLE.get_black(), 1 - 128 / 255.0, 1e-12);
    EXPECT_DOUBLE_EQ(PxColor::LIME.get_magenta(), 0);
    EXPECT_DOUBLE_EQ(PxColor::LIME.get_cyan(), 1);
    EXPECT_DOUBLE_EQ(PxColor::LIME.get_yellow(), 1);
}

TEST(PxColor, ModelSettersKeepTheOtherComponents) {
    PxColor black = PxColor::BLACK;
    black.set_brightness(0.5);  // saturation of black is NaN, so nothing can be set
    EXPECT_EQ(black.value, C(0xFF000000));

    PxColor red = C(0x80FF0000);
    EXPECT_EQ(red.set_hue(120), 120);
    EXPECT_EQ(red.value, C(0x8000FF00));  // alpha read back and kept
    PxColor grey = PxColor::RED;
    // Brightness is kept at 1, so removing the saturation of red gives white, not a mid grey.
    grey.set_saturation(0);
    EXPECT_EQ(grey.value, C(0xFFFFFFFF));
    PxColor dark = PxColor::RED;
    // With saturation 1, lightness 0.25 puts the strongest channel at 0.5 and the weakest at 0;
    // 127.5 rounds to 0x80.
    dark.set_lightness(0.25);
    EXPECT_EQ(dark.value, C(0xFF800000));
    PxColor k = PxColor::WHITE;
    k.set_black(1);
    EXPECT_EQ(k.value, C(0xFF000000));
    PxColor cyan = PxColor::RED;
    // Red already has magenta 1 and yellow 1 with black 0, so full cyan takes away the last
    // channel.
    cyan.set_cyan(1);
    EXPECT_EQ(cyan.value, C(0xFF000000));
}

TEST(PxColor, DerivedColoursAndBlends) {
    struct Case {
        const char* what;
        PxColor got;
        int32_t want;
    };
    // The default factor is 0.2. Darkening scales brightness: 1 * 0.8 * 255 = 204 = 0xCC.
    // Lightening moves lightness towards 1: red goes from 0.5 to 0.6, so its weaker channels
    // become 0.2 * 255 = 51 = 0x33. The blends work per channel: 0x80 + 0x90 = 272 is held at 255,
    // and 128 * 128 / 255 = 64.25 gives 0x40.
    const Case cases[] = {
        {"darkened white", PxColor::WHITE.getDarkened(), C(0xFFCCCCCC)},
        {"darkened red", PxColor::RED.getDarkened(), C(0xFFCC0000)},
        {"lightened red", PxColor::RED.getLightened(), C(0xFFFF3333)},
        {"factor 3 acts as 1", PxColor::RED.getDarkened(3), C(0xFF000000)},
        {"factor -1 acts as 0", PxColor::RED.getLightened(-1), C(0xFFFF0000)},
        {"lightened black has no saturation", PxColor::BLACK.getLightened(), C(0xFF000000)},
        {"inverted keeps alpha", PxColor(C(0x80FF0000)).getInverted(), C(0x8000FFFF)},
        {"add saturates", PxColor::add(C(0xFF800000), C(0xFF900000)), C(0xFFFF0000)},
        {"subtract floors, alpha 255", PxColor::subtract(C(0x10203040), C(0x20202020)), C(0xFF001020)},
        {"multiply rounds", PxColor::multiply(C(0xFF808080), C(0xFF808080)), C(0xFF404040)},
    };
    for (auto& c : cases) EXPECT_EQ(c.got.value, c.want) << c.what << ": " << hexOf(c.got);

    PxColor original = PxColor::RED;
    original.getDarkened(0.5);
    EXPECT_EQ(original, PxColor::RED);  // derived colours leave their source alone
}

TEST(PxColor, ColorWheel) {
    // The index is the hue in degrees, at full saturation and brightness, so entry 60 is yellow.
    auto wheel = PxColor::getHSBColorWheel();
    ASSERT_EQ(wheel.size(), 360u);
    EXPECT_EQ(wheel[0].value, C(0xFFFF0000));
    EXPECT_EQ(wheel[60].value, C(0xFFFFFF00));
    EXPECT_EQ(wheel[120].value, C(0xFF00FF00));
    EXPECT_EQ(wheel[240].value, C(0xFF0000FF));
    auto half = PxColor::getHSBColorWheel(128);
    EXPECT_EQ(half[120].value, C(0x8000FF00));
    EXPECT_EQ(PxColor::getHSBColorWheel(1000)[0].get_alpha(), 255);
}

TEST(PxColor, FromString) {
    struct Case {
        const char* text;
        // An optional is needed because 0 is a valid result, that of "transparent", and must
        // differ from a failed parse.
        std::optional<int32_t> want;
    };
    // Outer whitespace and letter case are ignored. After # or 0x exactly six or eight hex digits
    // are accepted: six get alpha 0xFF, while eight carry their own, so "#00FF00FF" keeps alpha 0.
    // Three, four or ten digits fail.
    const Case cases[] = {
        {"#ff0000", C(0xFFFF0000)},     {"0X00ff00", C(0xFF00FF00)},  {"  red ", C(0xFFFF0000)},
        {"Brown", C(0xFF8B4513)},       {"transparent", 0},           {"\tGRAY\n", C(0xFF808080)},
        {"0x80FF0000", C(0x80FF0000)},  {"#FF00FF00", C(0xFF00FF00)}, {"#00FF00FF", C(0x00FF00FF)},
        {"#FFF", std::nullopt},         {"0xFF00", std::nullopt},     {"0xGG0000", std::nullopt},
        {"light blue", std::nullopt},   {"", std::nullopt},           {"#FF0000 trailing", std::nullopt},
        {"0x0080FF0000", std::nullopt},
    };
    for (auto& c : cases) {
        auto got = PxColor::fromString(c.text);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << "'" << c.text << "'";
        if (got) {
            EXPECT_EQ(got->value, *c.want) << "'" << c.text << "'";
        }
    }
}

TEST(PxColor, TextForms) {
    PxColor c = C(0xFF00FF80);
    // The first argument keeps the alpha digits and the second the 0x prefix; both default to
    // true.
    EXPECT_EQ(c.toHexString(), "0xFF00FF80");
    EXPECT_EQ(c.toHexString(false), "0x00FF80");
    EXPECT_EQ(c.toHexString(false, false), "00FF80");
    EXPECT_EQ(c.toHexString(true, false), "FF00FF80");
    EXPECT_EQ(PxColor::ORANGE.toWebString(), "#FFA500");
    // Each channel is padded to two digits, otherwise 0x0A would shorten the text.
    EXPECT_EQ(PxColor(0x0A0B0C).toWebString(), "#0A0B0C");

    EXPECT_EQ(PxColor::RED.getColorInfo(),
              "0xFFFF0000\nAlpha: 255 Red: 255 Green: 0 Blue: 0\nHue: 0 Saturation: 1 Brightness: 1 Lightness: 0.5");
    // Each model value is rounded to two decimals before it is written.
    EXPECT_EQ(PxColor(C(0x80FF4000)).getColorInfo(),
              "0x80FF4000\nAlpha: 128 Red: 255 Green: 64 Blue: 0\nHue: 13.96 Saturation: 1 Brightness: 1 "
              "Lightness: 0.5");
    EXPECT_EQ(PxColor(C(0xFF000000)).getColorInfo(),
              "0xFF000000\nAlpha: 255 Red: 0 Green: 0 Blue: 0\nHue: 0 Saturation: NaN Brightness: 0 Lightness: 0");
}

TEST(PxColor, InterpolateAndGradient) {
    struct Case {
        int32_t a, b;
        double factor;
        int32_t want;
    };
    // Each channel is a + (b - a) * factor, bounded and then truncated, unlike the rounding
    // constructors: at 0.999 white to black leaves 0.255, so 0, and at 1.5 black to white reaches
    // 382.5, so 255.
    const Case cases[] = {
        {PxColor::BLACK, PxColor::WHITE, 0.5, C(0xFF7F7F7F)},  // 127.5 truncates
        {0, C(0xFFFFFFFF), 0.5, C(0x7F7F7F7F)},                // alpha is blended too
        {PxColor::BLACK, PxColor::WHITE, 1.5, C(0xFFFFFFFF)},  // extrapolated, then bounded
        {PxColor::WHITE, PxColor::BLACK, 0.999, C(0xFF000000)},
        {PxColor::RED, PxColor::BLUE, 0, C(0xFFFF0000)},
        {PxColor::RED, PxColor::BLUE, 1, C(0xFF0000FF)},
    };
    for (auto& c : cases) EXPECT_EQ(PxColor::interpolate(c.a, c.b, c.factor).value, c.want) << c.factor;

    // Steps are spaced by i / (steps - 1), here 0, 0.5 and 1, so both end colours are included.
    auto g = PxColor::gradient(PxColor::BLACK, PxColor::WHITE, 3);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].value, C(0xFF000000));
    EXPECT_EQ(g[1].value, C(0xFF7F7F7F));
    EXPECT_EQ(g[2].value, C(0xFFFFFFFF));
    EXPECT_TRUE(PxColor::gradient(PxColor::BLACK, PxColor::WHITE, 0).empty());
    EXPECT_TRUE(PxColor::gradient(PxColor::BLACK, PxColor::WHITE, -3).empty());
    auto one = PxColor::gradient(PxColor::BLACK, PxColor::WHITE, 1);
    ASSERT_EQ(one.size(), 1u);
    // With a single step that spacing is 0 / 0, and NaN turns into 0 in each channel, so the entry
    // is 0 rather than the first colour.
    EXPECT_EQ(one[0].value, 0);
    // The ease function reshapes the factor before blending: 0.5 becomes 0.25.
    auto eased = PxColor::gradient(PxColor::BLACK, PxColor::WHITE, 3, [](double f) { return f * f; });
    EXPECT_EQ(eased[1].value, C(0xFF3F3F3F));  // 255 * 0.25 = 63.75
}

TEST(PxColor, Harmonies) {
    EXPECT_EQ(PxColor::RED.getComplementHarmony().value, C(0xFF00FFFF));
    // The hue is used as a whole number: 199 + 180 = 379, less 351 is 28, and 28 / 60 * 255 = 119
    // = 0x77 for green.
    EXPECT_EQ(PxColor(C(0xFF00AAFF)).getComplementHarmony().value, C(0xFFFF7700));  // 379 wraps to 28
    PxColor soft = PxColor(C(0xFF99CC66)).getComplementHarmony();
    EXPECT_EQ(soft.value, C(0xFF9966CC));

    auto analogous = PxColor::RED.getAnalogousHarmony();
    EXPECT_EQ(analogous.original, PxColor::RED);
    // At hue 321 blue is (360 - 321) / 60 = 0.65 of 255, which rounds to 166 = 0xA6.
    EXPECT_EQ(analogous.warmer.value, C(0xFFFF00A6));  // -30 wraps by 351 to 321
    EXPECT_EQ(analogous.colder.value, C(0xFFFF8000));
    auto split = PxColor::RED.getSplitComplementHarmony();
    // The split pair lies 30 degrees either side of the complement, at 150 and 210.
    EXPECT_EQ(split.warmer.value, C(0xFF00FF80));
    EXPECT_EQ(split.colder.value, C(0xFF0080FF));
    auto triad = PxColor::RED.getTriadicHarmony();
    EXPECT_EQ(triad.color1, PxColor::RED);
    EXPECT_EQ(triad.color2.value, C(0xFF00FF00));
    EXPECT_EQ(triad.color3.value, C(0xFF0000FF));
}

TEST(PxColor, StaticsByName) {
    rt::Value cls = rt::resolveClass("px.util.PxColor");
    ASSERT_TRUE(cls.isClass());
    EXPECT_EQ(rt::getField(cls, "RED").asInt(), C(0xFFFF0000));
    rt::Value rgb[] = {rt::Value(300), rt::Value(-5), rt::Value(128)};
    EXPECT_EQ(rt::callMethod(cls, "fromRGB", rgb).asInt(), C(0xFFFF0080));
    rt::Value text[] = {rt::Value(" #ff0000 ")};
    EXPECT_EQ(rt::callMethod(cls, "fromString", text).asInt(), C(0xFFFF0000));
    rt::Value bad[] = {rt::Value("nope")};
    // By name, a failed parse comes back as null instead of throwing, so a script has to test for
    // it.
    EXPECT_TRUE(rt::callMethod(cls, "fromString", bad).isNull());
    rt::Value red[] = {rt::Value(C(0xFFFF0000))};
    // To the runtime a colour is a plain integer, so an instance method called by name takes that
    // integer as its first argument.
    EXPECT_EQ(rt::callMethod(cls, "get_red", red).asInt(), 255);
    EXPECT_EQ(rt::callMethod(cls, "toWebString", red).asString(), "#FF0000");
    rt::Value harmony = rt::callMethod(cls, "getAnalogousHarmony", red);
    ASSERT_TRUE(harmony.isRecord());
    EXPECT_EQ(harmony.record()->get("colder").asInt(), C(0xFFFF8000));

    // A gradient through a script's ease function; a null result reads as 0.
    auto ease = rt::makeFunction([](rt::Args) { return rt::Value(); });
    rt::Value g[] = {rt::Value(PxColor::BLACK.value), rt::Value(PxColor::WHITE.value), rt::Value(3), rt::Value(ease)};
    rt::Value out = rt::callMethod(cls, "gradient", g);
    ASSERT_TRUE(out.isArray());
    ASSERT_EQ(out.array()->length(), 3);
    // With each factor eased to 0, even the last entry is the start colour.
    EXPECT_EQ(out.array()->get(2).asInt(), C(0xFF000000));

    // Static functions read twice compare equal, so scripts can use them as listeners.
    EXPECT_EQ(rt::getField(cls, "fromRGB"), rt::getField(cls, "fromRGB"));
}
