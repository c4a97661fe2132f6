// PxColor: a colour as one signed 32-bit integer 0xAARRGGBB. It is a plain value (no object behind
// it) that converts freely to and from int32_t, so fields and arguments may hold either form.
//
// Sections: channels as bytes and fractions; CMYK, HSB and HSL views; constructors; setters of one
// colour; derived colours and blends; text, names and parsing; interpolation and harmonies.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Number.h"
#include "runtime/Value.h"

namespace px {

struct Harmony;
struct TriadicHarmony;

class PxColor {
public:
    int32_t value = 0;

    constexpr PxColor() noexcept = default;
    constexpr PxColor(int32_t v) noexcept : value(v) {}
    constexpr operator int32_t() const noexcept { return value; }

    // The named colours; GREEN is half-intensity green, full green is LIME.
    static const PxColor TRANSPARENT;
    static const PxColor WHITE;
    static const PxColor GRAY;
    static const PxColor BLACK;
    static const PxColor GREEN;
    static const PxColor LIME;
    static const PxColor YELLOW;
    static const PxColor ORANGE;
    static const PxColor RED;
    static const PxColor PURPLE;
    static const PxColor BLUE;
    static const PxColor BROWN;
    static const PxColor PINK;
    static const PxColor MAGENTA;
    static const PxColor CYAN;

    // The fifteen names above, upper case, to their colours.
    static const std::unordered_map<std::string, PxColor>& colorLookup();
    // "^(0x|#)(([A-F0-9]{2}){3,4})$", case-insensitive.
    static constexpr const char* COLOR_REGEX = "^(0x|#)(([A-F0-9]{2}){3,4})$";

    // ---- channels -------------------------------------------------------------------------
    static constexpr int32_t boundChannel(int32_t v) noexcept { return v > 255 ? 255 : v < 0 ? 0 : v; }

    constexpr int32_t get_red() const noexcept { return (value >> 16) & 0xFF; }
    constexpr int32_t get_green() const noexcept { return (value >> 8) & 0xFF; }
    constexpr int32_t get_blue() const noexcept { return value & 0xFF; }
    constexpr int32_t get_alpha() const noexcept { return (value >> 24) & 0xFF; }
    int32_t set_red(int32_t v) noexcept { return setByte(16, v); }
    int32_t set_green(int32_t v) noexcept { return setByte(8, v); }
    int32_t set_blue(int32_t v) noexcept { return setByte(0, v); }
    int32_t set_alpha(int32_t v) noexcept { return setByte(24, v); }

    double get_redFloat() const noexcept { return get_red() / 255.0; }
    double get_greenFloat() const noexcept { return get_green() / 255.0; }
    double get_blueFloat() const noexcept { return get_blue() / 255.0; }
    double get_alphaFloat() const noexcept { return get_alpha() / 255.0; }
    double set_redFloat(double v) noexcept { return setFraction(16, v); }
    double set_greenFloat(double v) noexcept { return setFraction(8, v); }
    double set_blueFloat(double v) noexcept { return setFraction(0, v); }
    double set_alphaFloat(double v) noexcept { return setFraction(24, v); }

    constexpr int32_t get_rgb() const noexcept { return value & 0x00FFFFFF; }
    // Replaces red, green and blue with the low 24 bits of v; alpha is kept.
    int32_t set_rgb(int32_t v) noexcept {
        value = (value & ~0x00FFFFFF) | (v & 0x00FFFFFF);
        return v;
    }

    // ---- CMYK, HSB and HSL views ------------------------------------------------------------
    double get_cyan() const noexcept;
    double get_magenta() const noexcept;
    double get_yellow() const noexcept;
    double get_black() const noexcept;
    double get_hue() const noexcept;
    // The HSB saturation; NaN for a colour whose red, green and blue are all 0.
    double get_saturation() const noexcept;
    double get_brightness() const noexcept { return maxColor(); }
    double get_lightness() const noexcept { return (maxColor() + minColor()) * 0.5; }
    double set_cyan(double v) noexcept;
    double set_magenta(double v) noexcept;
    double set_yellow(double v) noexcept;
    double set_black(double v) noexcept;
    double set_hue(double v) noexcept;
    double set_saturation(double v) noexcept;
    double set_brightness(double v) noexcept;
    double set_lightness(double v) noexcept;

    double maxColor() const noexcept;
    double minColor() const noexcept;

    // ---- constructors -----------------------------------------------------------------------
    static constexpr PxColor fromInt(int32_t v) noexcept { return PxColor(v); }
    static PxColor fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255) noexcept;
    static PxColor fromRGBFloat(double red, double green, double blue, double alpha = 1) noexcept;
    static PxColor fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1) noexcept;
    static PxColor fromHSB(double hue, double saturation, double brightness, double alpha = 1) noexcept;
    static PxColor fromHSL(double hue, double saturation, double lightness, double alpha = 1) noexcept;
    // 360 colours of full saturation and brightness, hue 0 first, with the given alpha byte.
    static std::vector<PxColor> getHSBColorWheel(int32_t alpha = 255);

    // ---- setters of this colour (each returns the changed colour) ----------------------------
    PxColor setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255) noexcept;
    PxColor setRGBFloat(double red, double green, double blue, double alpha = 1) noexcept;
    PxColor setCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1) noexcept;
    PxColor setHSB(double hue, double saturation, double brightness, double alpha) noexcept;
    PxColor setHSL(double hue, double saturation, double lightness, double alpha) noexcept;
    // The hue-sector conversion behind setHSB and setHSL. A hue that is not a number, or one at
    // -60 degrees or below after the remainder by 360, leaves the colour unchanged.
    PxColor setHueChromaMatch(double hue, double chroma, double match, double alpha) noexcept;

    // ---- reads and derived colours ----------------------------------------------------------
    constexpr PxColor getThis() const noexcept { return *this; }
    constexpr void validate() const noexcept {}
    constexpr int32_t to24Bit() const noexcept { return value & 0x00FFFFFF; }
    PxColor getInverted() const noexcept;
    PxColor getDarkened(double factor = 0.2) const noexcept;
    PxColor getLightened(double factor = 0.2) const noexcept;

    // Channel sums and differences bounded to 0..255, products of fractions; alpha is always 255.
    static PxColor add(PxColor lhs, PxColor rhs) noexcept;
    static PxColor subtract(PxColor lhs, PxColor rhs) noexcept;
    static PxColor multiply(PxColor lhs, PxColor rhs) noexcept;

    // ---- text and names ---------------------------------------------------------------------
    // "#RRGGBB" / "0xRRGGBB" (alpha set to 255), "0xAARRGGBB" / "#AARRGGBB", or one of the fifteen
    // names in any case; blanks around the text are ignored. Anything else gives no colour.
    static std::optional<PxColor> fromString(std::string_view text);
    std::string toHexString(bool alpha = true, bool prefix = true) const;
    std::string toWebString() const;
    // Three lines: the hex text, the four bytes, and hue, saturation, brightness and lightness.
    std::string getColorInfo() const;

    // ---- blends and harmonies ---------------------------------------------------------------
    // Channel-wise (second - first) * factor + first, truncated toward zero, then bounded.
    static PxColor interpolate(PxColor color1, PxColor color2, double factor = 0.5) noexcept;
    // `steps` colours from color1 to color2, both ends included; `ease` maps each factor.
    static std::vector<PxColor> gradient(PxColor color1, PxColor color2, int32_t steps,
                                         const std::function<double(double)>& ease = {});

    PxColor getComplementHarmony() const noexcept;
    Harmony getAnalogousHarmony(int32_t threshold = 30) const noexcept;
    Harmony getSplitComplementHarmony(int32_t threshold = 30) const noexcept;
    TriadicHarmony getTriadicHarmony() const noexcept;

private:
    int32_t setByte(int shift, int32_t v) noexcept {
        uint32_t mask = 0xFFu << shift;
        value = int32_t((uint32_t(value) & ~mask) | (uint32_t(boundChannel(v)) << shift));
        return v;
    }
    double setFraction(int shift, double v) noexcept {
        setByte(shift, rt::roundToInt(v * 255));
        return v;
    }
};

// Colours derived from one colour by turning its hue (scripts see them as records).
struct Harmony {
    PxColor original;
    PxColor warmer;
    PxColor colder;
};
struct TriadicHarmony {
    PxColor color1;
    PxColor color2;
    PxColor color3;
};

inline constexpr PxColor PxColor::TRANSPARENT{0x00000000};
inline constexpr PxColor PxColor::WHITE{int32_t(0xFFFFFFFFu)};
inline constexpr PxColor PxColor::GRAY{int32_t(0xFF808080u)};
inline constexpr PxColor PxColor::BLACK{int32_t(0xFF000000u)};
inline constexpr PxColor PxColor::GREEN{int32_t(0xFF008000u)};
inline constexpr PxColor PxColor::LIME{int32_t(0xFF00FF00u)};
inline constexpr PxColor PxColor::YELLOW{int32_t(0xFFFFFF00u)};
inline constexpr PxColor PxColor::ORANGE{int32_t(0xFFFFA500u)};
inline constexpr PxColor PxColor::RED{int32_t(0xFFFF0000u)};
inline constexpr PxColor PxColor::PURPLE{int32_t(0xFF800080u)};
inline constexpr PxColor PxColor::BLUE{int32_t(0xFF0000FFu)};
inline constexpr PxColor PxColor::BROWN{int32_t(0xFF8B4513u)};
inline constexpr PxColor PxColor::PINK{int32_t(0xFFFFC0CBu)};
inline constexpr PxColor PxColor::MAGENTA{int32_t(0xFFFF00FFu)};
inline constexpr PxColor PxColor::CYAN{int32_t(0xFF00FFFFu)};

}  // namespace px

// A colour crosses into untyped values as the Int it is.
namespace rt {
template <class T, class>
struct Conv;
template <>
struct Conv<px::PxColor, void> {
    static px::PxColor from(const Value& v) { return px::PxColor(v.asInt()); }
    static Value to(px::PxColor c) { return Value(c.value); }
};
}  // namespace rt
