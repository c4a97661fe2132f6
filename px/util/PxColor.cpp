/*
 * Converts a packed integer colour between RGB, CMYK, HSB and HSL, derives new colours from it,
 * and reads and writes it as text. The colour keeps no hue, saturation or ink amounts: these are
 * computed from the channels when asked for, and setting one reads the others back, then rewrites
 * the channels. HSB and HSL both reduce to a hue, a chroma and a lowest channel, which
 * setHueChromaMatch turns into red, green and blue. Harmonies, the colour wheel, darkening and
 * lightening go through that same path. The last part exposes the operations to scripts, where a
 * colour is a plain integer passed as the first argument.
 */
#include "px/util/PxColor.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "px/math/PxMath.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

namespace px {

// ---- CMYK, HSB and HSL views -----------------------------------------------------------------

double PxColor::maxColor() const noexcept {
    double gb = std::max(get_greenFloat(), get_blueFloat());
    return std::max(get_redFloat(), gb);
}

double PxColor::minColor() const noexcept {
    double gb = std::min(get_greenFloat(), get_blueFloat());
    return std::min(get_redFloat(), gb);
}

double PxColor::get_black() const noexcept {
    return 1 - get_brightness();
}
double PxColor::get_cyan() const noexcept {
    return ((1 - get_redFloat()) - get_black()) / get_brightness();
}
double PxColor::get_magenta() const noexcept {
    return ((1 - get_greenFloat()) - get_black()) / get_brightness();
}
double PxColor::get_yellow() const noexcept {
    return ((1 - get_blueFloat()) - get_black()) / get_brightness();
}

double PxColor::get_saturation() const noexcept {
    return (maxColor() - minColor()) / maxColor();
}

// Treats the channels as three directions 120 degrees apart and takes the angle of their sum. Pure
// green gives atan2(sqrt 3, -1), which is 120. The result agrees with the sectors of
// setHueChromaMatch at multiples of 30 but drifts slightly between them: channels 1, 0.25, 0 are
// built from hue 15 and read back as about 13.9.
double PxColor::get_hue() const noexcept {
    double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
    double angle = std::atan2(std::sqrt(3.0) * (g - b), ((r + r) - g) - b);
    double hue = angle == 0 ? 0.0 : (180 / std::numbers::pi) * angle;
    // atan2 covers -180 to 180, so the lower half is shifted up: pure blue comes out as -120 and
    // becomes 240.
    return hue < 0 ? hue + 360 : hue;
}

// The other components are read as arguments before setCMYK writes any channel, so they describe
// the old colour. This holds for the setters below too. The return value is the number given, not
// the one that would be read back after rounding to channels.
double PxColor::set_cyan(double v) noexcept {
    setCMYK(v, get_magenta(), get_yellow(), get_black(), get_alphaFloat());
    return v;
}
double PxColor::set_magenta(double v) noexcept {
    setCMYK(get_cyan(), v, get_yellow(), get_black(), get_alphaFloat());
    return v;
}
double PxColor::set_yellow(double v) noexcept {
    setCMYK(get_cyan(), get_magenta(), v, get_black(), get_alphaFloat());
    return v;
}
double PxColor::set_black(double v) noexcept {
    setCMYK(get_cyan(), get_magenta(), get_yellow(), v, get_alphaFloat());
    return v;
}
// Has no visible effect on a grey: its saturation is 0, so the hue has no chroma to act on and is
// not remembered.
double PxColor::set_hue(double v) noexcept {
    setHSB(v, get_saturation(), get_brightness(), get_alphaFloat());
    return v;
}
// A grey reads back as hue 0, so raising its saturation turns it red: mid grey with saturation 1
// becomes a half-bright red.
double PxColor::set_saturation(double v) noexcept {
    setHSB(get_hue(), v, get_brightness(), get_alphaFloat());
    return v;
}
double PxColor::set_brightness(double v) noexcept {
    setHSB(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}
double PxColor::set_lightness(double v) noexcept {
    setHSL(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}

// ---- constructors and setters -----------------------------------------------------------------

PxColor PxColor::fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) noexcept {
    // This and the factories below run the matching setter on a temporary and return the copy the
    // setter hands back.
    return PxColor().setRGB(red, green, blue, alpha);
}
PxColor PxColor::fromRGBFloat(double red, double green, double blue, double alpha) noexcept {
    return PxColor().setRGBFloat(red, green, blue, alpha);
}
PxColor PxColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) noexcept {
    return PxColor().setCMYK(cyan, magenta, yellow, black, alpha);
}
PxColor PxColor::fromHSB(double hue, double saturation, double brightness, double alpha) noexcept {
    return PxColor().setHSB(hue, saturation, brightness, alpha);
}
PxColor PxColor::fromHSL(double hue, double saturation, double lightness, double alpha) noexcept {
    return PxColor().setHSL(hue, saturation, lightness, alpha);
}

// The index is the hue in degrees, so entry 120 is pure green. There is no entry 360, which would
// repeat entry 0.
std::vector<PxColor> PxColor::getHSBColorWheel(int32_t alpha) {
    std::vector<PxColor> wheel;
    wheel.reserve(360);
    for (int32_t i = 0; i < 360; ++i) {
        PxColor c = fromHSB(i, 1, 1);
        // Set separately because alpha is an integer channel value here, while fromHSB takes it as
        // a fraction.
        c.set_alpha(alpha);
        wheel.push_back(c);
    }
    return wheel;
}

// Changes this colour and returns a copy of it. A further setter chained onto the result therefore
// works on the copy and leaves this object alone.
PxColor PxColor::setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) noexcept {
    set_red(red);
    set_green(green);
    set_blue(blue);
    set_alpha(alpha);
    return *this;
}

PxColor PxColor::setRGBFloat(double red, double green, double blue, double alpha) noexcept {
    set_redFloat(red);
    set_greenFloat(green);
    set_blueFloat(blue);
    set_alphaFloat(alpha);
    return *this;
}

// Black dims the three inks alike. Cyan 0, magenta 0.5, yellow 1 and black 0.5 give red 0.5, green
// 0.25 and blue 0.
PxColor PxColor::setCMYK(double cyan, double magenta, double yellow, double black, double alpha) noexcept {
    set_redFloat((1 - cyan) * (1 - black));
    set_greenFloat((1 - magenta) * (1 - black));
    set_blueFloat((1 - yellow) * (1 - black));
    set_alphaFloat(alpha);
    return *this;
}

PxColor PxColor::setHSB(double hue, double saturation, double brightness, double alpha) noexcept {
    double chroma = saturation * brightness;
    double match = brightness - chroma;
    return setHueChromaMatch(hue, chroma, match, alpha);
}

// Chroma is widest at lightness 0.5 and shrinks to 0 at both ends, which is why lightness 0 is
// black and 1 is white whatever the hue. Lightness 0.75 with saturation 1 gives chroma 0.5 and
// match 0.5, so the channels run from 0.5 to 1.
PxColor PxColor::setHSL(double hue, double saturation, double lightness, double alpha) noexcept {
    double chroma = (1 - std::abs((lightness + lightness) - 1)) * saturation;
    double match = lightness - chroma * 0.5;
    return setHueChromaMatch(hue, chroma, match, alpha);
}

// Places three levels, top, mid and match, on the channels according to the sixth of the wheel the
// hue falls in. Hue 90 with chroma 1 and match 0 has sector 1.5 and mid 0.5, so case 1 gives red
// 0.5, green 1 and blue 0. A hue of 360 folds to 0.
PxColor PxColor::setHueChromaMatch(double hue, double chroma, double match, double alpha) noexcept {
    hue = std::fmod(hue, 360);  // keeps the sign of hue
    double sector = hue / 60;
    // mid rises from match to top across an even sector and falls back across an odd one, so the
    // colour does not jump where two cases meet: at hue 60, mid equals top.
    double mid = (1 - std::abs(std::fmod(sector, 2) - 1)) * chroma + match;
    double top = chroma + match;
    switch (rt::toInt(sector)) {
        case 0:
            return setRGBFloat(top, mid, match, alpha);
        case 1:
            return setRGBFloat(mid, top, match, alpha);
        case 2:
            return setRGBFloat(match, top, mid, alpha);
        case 3:
            return setRGBFloat(match, mid, top, alpha);
        case 4:
            return setRGBFloat(mid, match, top, alpha);
        case 5:
            return setRGBFloat(top, match, mid, alpha);
        // Leaves the colour as it was, alpha included.
        default:
            return *this;
    }
}

// ---- derived colours and blends ---------------------------------------------------------------

PxColor PxColor::getInverted() const noexcept {
    // Alpha is saved first because subtract builds its result without looking at the alpha of its
    // operands. PxColor(-1) has all bits set, opaque white, so red 255, 0, 0 becomes 0, 255, 255.
    int32_t oldAlpha = get_alpha();
    PxColor out = subtract(PxColor(-1), *this);
    out.set_alpha(oldAlpha);
    return out;
}

PxColor PxColor::getDarkened(double factor) const noexcept {
    // Bounding the factor keeps the new lightness between 0 and the old one: 0 keeps the lightness
    // and 1 gives black.
    factor = PxMath::bound(factor, 0.0, 1.0);
    PxColor out = *this;
    // With lightness 0.5 and factor 0.2 the new lightness is 0.4, which takes pure red to channels
    // 0.8, 0, 0.
    out.set_lightness(get_lightness() * (1 - factor));
    return out;
}

PxColor PxColor::getLightened(double factor) const noexcept {
    factor = PxMath::bound(factor, 0.0, 1.0);
    double l = get_lightness();
    PxColor out = *this;
    // Moves the lightness by a share of its distance to 1: from 0.5 with factor 0.2 it goes to
    // 0.6, and factor 1 reaches white.
    out.set_lightness((1 - l) * factor + l);
    return out;
}

// The operands' alpha is ignored and the result gets fromRGB's default. Sums are not limited here:
// 200 + 100 reaches the channel setter as 300.
PxColor PxColor::add(PxColor lhs, PxColor rhs) noexcept {
    return fromRGB(lhs.get_red() + rhs.get_red(), lhs.get_green() + rhs.get_green(), lhs.get_blue() + rhs.get_blue());
}

// Also drops both alphas. A difference can be negative when it is handed to the channel setter.
PxColor PxColor::subtract(PxColor lhs, PxColor rhs) noexcept {
    return fromRGB(lhs.get_red() - rhs.get_red(), lhs.get_green() - rhs.get_green(), lhs.get_blue() - rhs.get_blue());
}

// Works on fractions, so white leaves the other colour's channels as they are, black gives black,
// and 0.5 times 0.5 gives 0.25. Alpha is again left out.
PxColor PxColor::multiply(PxColor lhs, PxColor rhs) noexcept {
    return fromRGBFloat(lhs.get_redFloat() * rhs.get_redFloat(), lhs.get_greenFloat() * rhs.get_greenFloat(),
                        lhs.get_blueFloat() * rhs.get_blueFloat());
}

// ---- text, names and parsing ------------------------------------------------------------------

const std::unordered_map<std::string, PxColor>& PxColor::colorLookup() {
    // Keys must be upper case, because fromString raises the text to upper case before looking it
    // up. The table is built on the first call and shared afterwards.
    static const std::unordered_map<std::string, PxColor> lookup = {
        {"TRANSPARENT", TRANSPARENT},
        {"WHITE", WHITE},
        {"GRAY", GRAY},
        {"BLACK", BLACK},
        {"GREEN", GREEN},
        {"LIME", LIME},
        {"YELLOW", YELLOW},
        {"ORANGE", ORANGE},
        {"RED", RED},
        {"PURPLE", PURPLE},
        {"BLUE", BLUE},
        {"BROWN", BROWN},
        {"PINK", PINK},
        {"MAGENTA", MAGENTA},
        {"CYAN", CYAN},
    };
    return lookup;
}

namespace {

// Compiled once; one match and the read of its digits are never separated by another use.
rt::Regex& colorRegex() {
    static const rt::Ref<rt::Regex> re = rt::make<rt::Regex>(PxColor::COLOR_REGEX, "i");
    return *re;
}

}  // namespace

// Tries the number pattern first and the colour names second, both on the trimmed text. Text that
// fits neither gives an empty optional, so a caller can tell it apart from a valid black or
// transparent colour.
std::optional<PxColor> PxColor::fromString(std::string_view text) {
    std::string trimmed = rt::trim(text);
    rt::Regex& re = colorRegex();
    if (re.match(trimmed)) {
        std::string digits = re.matched(2);
        uint32_t v = 0;
        for (char ch : digits) {
            // Setting bit 0x20 lowers a letter, so F and f both give 15. No check is made here:
            // the digits must already have passed the pattern.
            int d = ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
            // Each digit pushes the earlier ones up by four bits. The value is gathered unsigned
            // because eight digits can fill the top bit: FF8000 ends as 0x00FF8000.
            v = (v << 4) | uint32_t(d);
        }
        PxColor c{int32_t(v)};
        // Six digits leave the alpha byte at 0, which would make the colour invisible, so it is
        // set to opaque. Eight digits bring their own alpha, and 0 is then kept.
        if (digits.size() == 6) c.set_alphaFloat(1);
        return c;
    }
    std::string upper = rt::toUpperAscii(trimmed);
    auto& lookup = colorLookup();
    if (auto it = lookup.find(upper); it != lookup.end()) return it->second;
    return std::nullopt;
}

// Channels are padded to two digits to keep the positions fixed: a green of 5 is written 05. With
// alpha the order is alpha, red, green, blue.
std::string PxColor::toHexString(bool alpha, bool prefix) const {
    std::string out = prefix ? "0x" : "";
    if (alpha) out += rt::hex(uint32_t(get_alpha()), 2);
    out += rt::hex(uint32_t(get_red()), 2);
    out += rt::hex(uint32_t(get_green()), 2);
    out += rt::hex(uint32_t(get_blue()), 2);
    return out;
}

// Alpha is dropped, so colours that differ in alpha alone give the same text. Channels 0, 128, 0
// give #008000.
std::string PxColor::toWebString() const {
    std::string out = "#";
    out += toHexString(false, false);
    return out;
}

std::string PxColor::getColorInfo() const {
    std::string out = toHexString();
    out += "\nAlpha: " + rt::formatInt(get_alpha()) + " Red: " + rt::formatInt(get_red()) +
           " Green: " + rt::formatInt(get_green()) + " Blue: " + rt::formatInt(get_blue()) + "\n";
    // The derived values are rounded to two decimals for reading, so they are too coarse to
    // rebuild the colour from.
    out += "Hue: " + rt::formatNumber(PxMath::roundDecimal(get_hue(), 2));
    out += " Saturation: " + rt::formatNumber(PxMath::roundDecimal(get_saturation(), 2));
    out += " Brightness: " + rt::formatNumber(PxMath::roundDecimal(get_brightness(), 2));
    out += " Lightness: " + rt::formatNumber(PxMath::roundDecimal(get_lightness(), 2));
    return out;
}

// ---- interpolation and harmonies --------------------------------------------------------------

PxColor PxColor::interpolate(PxColor color1, PxColor color2, double factor) noexcept {
    // Mixes alpha like the other channels. The factor is not bounded, so one outside 0 to 1 goes
    // past the end colours. Halfway from 0 to 255 is 127.5 and becomes 127.
    auto mix = [factor](int32_t a, int32_t b) { return rt::toInt(double(b - a) * factor + a); };
    return fromRGB(mix(color1.get_red(), color2.get_red()), mix(color1.get_green(), color2.get_green()),
                   mix(color1.get_blue(), color2.get_blue()), mix(color1.get_alpha(), color2.get_alpha()));
}

// Both end colours are included: three steps use the factors 0, 0.5 and 1. The ease function
// reshapes a factor before the mix and may return values outside 0 to 1.
std::vector<PxColor> PxColor::gradient(PxColor color1, PxColor color2, int32_t steps,
                                       const std::function<double(double)>& ease) {
    std::vector<PxColor> out;
    // Must come before reserve: a negative count cast to size_t would ask for an enormous
    // allocation.
    if (steps <= 0) return out;
    out.reserve(size_t(steps));
    for (int32_t i = 0; i < steps; ++i) {
        // A single step divides 0 by 0: its factor is NaN and every channel ends up 0.
        double factor = steps > 1 ? double(i) / double(steps - 1) : std::nan("");
        if (ease) factor = ease(factor);
        out.push_back(interpolate(color1, color2, factor));
    }
    return out;
}

// The hue is cut to whole degrees before the half turn, so a hue of 30.6 gives 210. Saturation,
// brightness and alpha carry over.
PxColor PxColor::getComplementHarmony() const noexcept {
    int32_t opposite = PxMath::wrap(rt::toInt(get_hue()) + 180, 0, 350);
    return fromHSB(opposite, get_saturation(), get_brightness(), get_alphaFloat());
}

Harmony PxColor::getAnalogousHarmony(int32_t threshold) const noexcept {
    int32_t hue = rt::toInt(get_hue());
    // The threshold can be any integer a script passes, so wrapping arithmetic avoids signed
    // overflow. Hue 60 with threshold 30 gives 30 here and 90 for the colder neighbour.
    int32_t warmer = PxMath::wrap(rt::wrapSub(hue, threshold), 0, 350);
    int32_t colder = PxMath::wrap(rt::wrapAdd(hue, threshold), 0, 350);
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    return {*this, fromHSB(warmer, s, b, a), fromHSB(colder, s, b, a)};
}

// Spreads the two companions around the opposite hue instead of the colour's own: hue 60 with
// threshold 30 has its opposite at 240 and gives 210 and 270.
Harmony PxColor::getSplitComplementHarmony(int32_t threshold) const noexcept {
    int32_t opposite = PxMath::wrap(rt::toInt(get_hue()) + 180, 0, 350);
    int32_t warmer = PxMath::wrap(rt::wrapSub(opposite, threshold), 0, 350);
    int32_t colder = PxMath::wrap(rt::wrapAdd(opposite, threshold), 0, 350);
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    return {*this, fromHSB(warmer, s, b, a), fromHSB(colder, s, b, a)};
}

// Pure red, hue 0, gives 120 and then 240, that is green and blue. The first entry is the colour
// itself, unchanged.
TriadicHarmony PxColor::getTriadicHarmony() const noexcept {
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    PxColor color2 = fromHSB(PxMath::wrap(rt::toInt(get_hue()) + 120, 0, 359), s, b, a);
    // The third colour turns from the second's hue as read back, not from the first hue + 240.
    PxColor color3 = fromHSB(PxMath::wrap(rt::toInt(color2.get_hue()) + 120, 0, 359), s, b, a);
    return {*this, color2, color3};
}

// ---- access by name ---------------------------------------------------------------------------

// A colour has no object of its own: scripts see an Int and reach every operation as a static
// function of "px.util.PxColor" taking the colour first, and the named colours as read-only statics.
class PxColorClass final : public rt::Object {
    RT_CLASS(PxColorClass)
};

namespace {

// Scripts get a record with colours as plain integers. The field names are what scripts read, so
// renaming one breaks them.
rt::Value harmonyValue(const Harmony& h) {
    return rt::Value(rt::newRecord({{"original", rt::Value(h.original.value)},
                                    {"warmer", rt::Value(h.warmer.value)},
                                    {"colder", rt::Value(h.colder.value)}}));
}

}  // namespace

RT_REGISTER_CLASS(PxColorClass, "px.util.PxColor", rt::Object) {
    // Repeats the list in colorLookup. A new named colour has to be added to both, or it will
    // parse from text but be absent as a static, or the reverse.
    const std::pair<const char*, PxColor> named[] = {
        {"TRANSPARENT", PxColor::TRANSPARENT},
        {"WHITE", PxColor::WHITE},
        {"GRAY", PxColor::GRAY},
        {"BLACK", PxColor::BLACK},
        {"GREEN", PxColor::GREEN},
        {"LIME", PxColor::LIME},
        {"YELLOW", PxColor::YELLOW},
        {"ORANGE", PxColor::ORANGE},
        {"RED", PxColor::RED},
        {"PURPLE", PxColor::PURPLE},
        {"BLUE", PxColor::BLUE},
        {"BROWN", PxColor::BROWN},
        {"PINK", PxColor::PINK},
        {"MAGENTA", PxColor::MAGENTA},
        {"CYAN", PxColor::CYAN},
    };
    for (auto& [name, c] : named) {
        // The integer is copied into the getter because the table is local to this registration
        // and is gone when the getter runs.
        int32_t v = c.value;
        b.staticProperty(name, [v] { return rt::Value(v); });
    }

    // The unary plus turns the lambda into a plain function pointer, which gives staticMethod a
    // definite signature to bind.
    b.staticMethod("_new", +[](int32_t v) { return PxColor(v); }, {rt::Value(0)});
    b.staticMethod(
        "fromInt", +[](int32_t v) { return PxColor::fromInt(v); });
    // The listed values fill the trailing parameters. Alpha defaults to 255 for integer channels
    // and to 1.0 for the fractional forms, so mixing the two up would give a wrong opacity.
    b.staticMethod("fromRGB", &PxColor::fromRGB, {rt::Value(255)});
    b.staticMethod("fromRGBFloat", &PxColor::fromRGBFloat, {rt::Value(1.0)});
    b.staticMethod("fromCMYK", &PxColor::fromCMYK, {rt::Value(1.0)});
    b.staticMethod("fromHSB", &PxColor::fromHSB, {rt::Value(1.0)});
    b.staticMethod("fromHSL", &PxColor::fromHSL, {rt::Value(1.0)});
    b.staticMethod(
        "fromString", +[](std::string text) { return PxColor::fromString(text); });
    b.staticMethod("getHSBColorWheel", &PxColor::getHSBColorWheel, {rt::Value(255)});
    b.staticMethod("interpolate", &PxColor::interpolate, {rt::Value(0.5)});
    b.staticMethod("gradient", &PxColor::gradient, {rt::Value()});
    b.staticMethod("add", &PxColor::add);
    b.staticMethod("subtract", &PxColor::subtract);
    b.staticMethod("multiply", &PxColor::multiply);
    b.staticMethod(
        "boundChannel", +[](int32_t v) { return PxColor::boundChannel(v); });

    // Operations on one colour take it first; setters return the changed colour (the set_
    // accessors return the value given, as properties do).
    b.staticMethod("setRGB",
                   +[](PxColor c, int32_t r, int32_t g, int32_t bl, int32_t a) { return c.setRGB(r, g, bl, a); },
                   {rt::Value(255)});
    // The colour arrives by value, so a script has to use the returned colour; the integer it
    // passed in does not change.
    b.staticMethod("setRGBFloat",
                   +[](PxColor c, double r, double g, double bl, double a) { return c.setRGBFloat(r, g, bl, a); },
                   {rt::Value(1.0)});
    b.staticMethod(
        "setCMYK",
        +[](PxColor c, double cy, double m, double y, double k, double a) { return c.setCMYK(cy, m, y, k, a); },
        {rt::Value(1.0)});
    // No default is registered here, so unlike fromHSB this one needs alpha spelled out. The same
    // goes for setHSL and setHueChromaMatch.
    b.staticMethod(
        "setHSB", +[](PxColor c, double h, double s, double br, double a) { return c.setHSB(h, s, br, a); });
    b.staticMethod(
        "setHSL", +[](PxColor c, double h, double s, double l, double a) { return c.setHSL(h, s, l, a); });
    b.staticMethod(
        "setHueChromaMatch",
        +[](PxColor c, double h, double ch, double m, double a) { return c.setHueChromaMatch(h, ch, m, a); });
    b.staticMethod(
        "getThis", +[](PxColor c) { return c; });
    // Does nothing and returns nothing; it keeps the name callable.
    b.staticMethod(
        "validate", +[](PxColor) {});
    b.staticMethod(
        "to24Bit", +[](PxColor c) { return c.to24Bit(); });
    b.staticMethod(
        "maxColor", +[](PxColor c) { return c.maxColor(); });
    b.staticMethod(
        "minColor", +[](PxColor c) { return c.minColor(); });
    b.staticMethod(
        "getInverted", +[](PxColor c) { return c.getInverted(); });
    b.staticMethod("getDarkened", +[](PxColor c, double f) { return c.getDarkened(f); }, {rt::Value(0.2)});
    b.staticMethod("getLightened", +[](PxColor c, double f) { return c.getLightened(f); }, {rt::Value(0.2)});
    b.staticMethod("toHexString", +[](PxColor c, bool a, bool p) { return c.toHexString(a, p); },
                   {rt::Value(true), rt::Value(true)});
    b.staticMethod(
        "toWebString", +[](PxColor c) { return c.toWebString(); });
    b.staticMethod(
        "getColorInfo", +[](PxColor c) { return c.getColorInfo(); });
    b.staticMethod(
        "getComplementHarmony", +[](PxColor c) { return c.getComplementHarmony(); });
    // The record is built by harmonyValue, since the C++ struct itself is not handed to scripts.
    // The threshold defaults to 30 degrees.
    b.staticMethod("getAnalogousHarmony", +[](PxColor c, int32_t t) { return harmonyValue(c.getAnalogousHarmony(t)); },
                   {rt::Value(30)});
    b.staticMethod("getSplitComplementHarmony",
                   +[](PxColor c, int32_t t) { return harmonyValue(c.getSplitComplementHarmony(t)); }, {rt::Value(30)});
    b.staticMethod(
        "getTriadicHarmony", +[](PxColor c) {
            auto h = c.getTriadicHarmony();
            return rt::Value(rt::newRecord({{"color1", rt::Value(h.color1.value)},
                                            {"color2", rt::Value(h.color2.value)},
                                            {"color3", rt::Value(h.color3.value)}}));
        });

    // Property accessors, each as get_<name>(colour) and set_<name>(colour, value).
#define PX_COLOR_PROPERTY(name, T)                                \
    b.staticMethod(                                               \
        "get_" #name, +[](PxColor c) { return c.get_##name(); }); \
    b.staticMethod(                                               \
        "set_" #name, +[](PxColor c, T v) { return c.set_##name(v); })
    // The name is pasted into get_ and set_ and also becomes the script's name, so it must match
    // the C++ accessors exactly. The type is that of the setter's argument: int32_t for whole
    // channels and rgb, double for fractions and hue.
    PX_COLOR_PROPERTY(red, int32_t);
    PX_COLOR_PROPERTY(green, int32_t);
    PX_COLOR_PROPERTY(blue, int32_t);
    PX_COLOR_PROPERTY(alpha, int32_t);
    PX_COLOR_PROPERTY(redFloat, double);
    PX_COLOR_PROPERTY(greenFloat, double);
    PX_COLOR_PROPERTY(blueFloat, double);
    PX_COLOR_PROPERTY(alphaFloat, double);
    PX_COLOR_PROPERTY(rgb, int32_t);
    PX_COLOR_PROPERTY(cyan, double);
    PX_COLOR_PROPERTY(magenta, double);
    PX_COLOR_PROPERTY(yellow, double);
    PX_COLOR_PROPERTY(black, double);
    PX_COLOR_PROPERTY(hue, double);
    PX_COLOR_PROPERTY(saturation, double);
    PX_COLOR_PROPERTY(brightness, double);
    PX_COLOR_PROPERTY(lightness, double);
#undef PX_COLOR_PROPERTY
}

}  // namespace px
