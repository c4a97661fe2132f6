// ObjectCallbacks: object utilities from scripts.
#include "source/scripting/ObjectCallbacks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "px/ui/PxBar.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/characters/Character.h"
#include "source/play/PlayState.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

// Registers the script callbacks that look up an object or tag, act on it once and hand a plain
// value back to Lua. Sprite callbacks go through findReported, so a name that matches nothing
// leaves a red trace line and an early return. Colour callbacks turn texts into packed integers
// before touching a bar, and the random ones parse a comma-separated exclusion text before asking
// the engine's shared generator. The play state is fetched anew on each call that needs it, and
// its absence makes the call do nothing.
gfx::BlendMode TavrinLua::blendModeFromString(const std::optional<std::string>& name) {
    std::string n = rt::trim(rt::toLowerAscii(name.value_or("")));
    // "normal" itself is not in the table: it reaches NORMAL as any other word does.
    if (n == "normal") return gfx::BlendMode::NORMAL;
    // The qualified name picks the gfx function, not this method, which would otherwise call
    // itself. A word it doesn't know gives no value and ends as NORMAL, so a misspelt blend name
    // draws normally instead of failing.
    return gfx::blendModeFromString(n).value_or(gfx::BlendMode::NORMAL);
}

namespace {

// The object lookup of the camera, blend and centring callbacks: the tag step with texts, then the
// object path lookup; reported when neither finds a sprite.
rt::Ref<px::PxSprite> findReported(TavrinLua& host, const char* callback, const std::string& object) {
    // The lookup result stays in a counted reference, so the caller can test it for null and use
    // it without a second lookup. Callers only choose what to return to the script when it is
    // null.
    rt::Ref<px::PxSprite> sprite = tagOrPath(object);
    if (!sprite) host.luaTrace(std::string(callback) + ": Object " + object + " doesn't exist!", false, false, kRed);
    return sprite;
}

// A character's health bar colour (opaque), from its first three numbers.
int32_t healthColor(Character* character) {
    // Black is the starting colour, so a missing character gives 0xFF000000 and a list shorter
    // than three numbers leaves its remaining channels at 0.
    uint32_t rgb[3] = {0, 0, 0};
    if (character)
        for (size_t i = 0; i < 3 && i < character->healthColorArray.size(); ++i)
            rgb[i] = uint32_t(std::clamp(character->healthColorArray[i], 0, 255));
    // Each channel was clamped to 0..255, so none can spill into its neighbour: 300 counts as 255.
    // The packing is done unsigned and cast at the end, as the alpha byte fills the sign bit. For
    // example 49, 176, 209 gives 0xFF31B0D1.
    return int32_t(0xFF000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
}

// Integer pieces of an excluded-values text: decimal, or hexadecimal after "0x", with a sign;
// a piece without a number excludes nothing.
std::vector<int32_t> excludedInts(const std::string& textList) {
    // Pieces are handled one by one, so a bad one is dropped without losing the rest: "3, -7, abc"
    // gives 3 and -7.
    std::vector<int32_t> out;
    for (const std::string& piece : rt::split(textList, ",")) {
        std::string t = rt::trim(piece);
        size_t i = 0;
        bool negative = false;
        // The sign is consumed here, so both number forms below start at their first digit and
        // apply it themselves.
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
        // At least one hexadecimal digit must follow the prefix. A bare "0x" falls through to the
        // decimal branch, which reads its "0" and stops at the "x".
        if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X') && i + 2 < t.size() &&
            std::isxdigit(static_cast<unsigned char>(t[i + 2]))) {
            // The piece is passed on from its "0", without the sign, which is applied to the
            // result afterwards.
            int32_t v = TavrinLua::parseHexColor(std::string_view(t).substr(i));
            out.push_back(negative ? -v : v);
            continue;
        }
        // This also catches empty pieces, such as the one between two commas, and a sign standing
        // alone.
        if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) continue;
        int64_t v = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            v = v * 10 + (t[i++] - '0');
            // Capping after each digit keeps the 64-bit value from overflowing however long the
            // text is: 99999999999 becomes 2147483647, and with a minus sign -2147483647. Digits
            // are still consumed after the cap, and text after them is ignored, so "12abc" gives
            // 12.
            if (v > INT32_MAX) v = INT32_MAX;
        }
        out.push_back(int32_t(negative ? -v : v));
    }
    return out;
}

// The decimal counterpart of excludedInts: strtod reads the longest number at the start of each
// piece, so "0.5x" excludes 0.5.
std::vector<double> excludedFloats(const std::string& textList) {
    std::vector<double> out;
    for (const std::string& piece : rt::split(textList, ",")) {
        std::string t = rt::trim(piece);
        if (t.empty()) continue;
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        // strtod returns 0 both for a real zero and for text without a number. Only the end
        // pointer tells them apart: it stays at the start when nothing was read, and such a piece
        // must not exclude 0.
        if (end != t.c_str()) out.push_back(v);
    }
    return out;
}

// The shared ending of the two random callbacks when no value can be drawn: it names the range in
// a red line and returns an empty value, which their callers pass straight to the script.
rt::Value nothingLeft(TavrinLua& self, const char* callback, const rt::Value& min, const rt::Value& max) {
    self.luaTrace(
        std::string(callback) + ": every value from " + min.toString() + " to " + max.toString() + " is excluded",
        false, false, kRed);
    return {};
}

// The object of objectsOverlap: a script object by tag, else a field of the game instance.
px::PxBasic* overlapObject(const std::string& name) {
    rt::Value found = tagged(name, true);
    if (found.isNull()) found = field(name);
    // An object of another kind comes out as null here, which objectsOverlap treats the same as a
    // name that was not found.
    return found.as<px::PxBasic>();
}

// A missing tag is answered with false before the map is asked, so no empty key is ever looked up.
bool tagExists(const rt::Ref<rt::Map>& tags, const std::optional<std::string>& tag) {
    return tag && tags->exists(rt::Value(*tag));
}

}  // namespace

// The lambdas capture nothing: the calling script arrives as `self`, so one registration holds no
// pointer to the host or to a play state that may be gone by the next call.
void ObjectCallbacks::add(TavrinLua& host) {
    host.addCallback("luaSpriteExists", 1, [](TavrinLua& self, rt::Args a) {
        return rt::Value(tagExists(self.session().modchartSprites, text(a, 0)));
    });
    host.addCallback("luaTextExists", 1, [](TavrinLua& self, rt::Args a) {
        return rt::Value(tagExists(self.session().modchartTexts, text(a, 0)));
    });
    host.addCallback("luaSoundExists", 1, [](TavrinLua& self, rt::Args a) {
        return rt::Value(tagExists(self.session().modchartSounds, text(a, 0)));
    });
    host.addCallback("setHealthBarColors", 2, [](TavrinLua&, rt::Args a) {
        PlayState* s = playState();
        if (!s || !s->healthBar) return rt::Value();
        std::string left = textOr(a, 0), right = textOr(a, 1);
        // The bar's texts never carry their own "0x"; a leading "#" is read as a plain colour.
        auto read = [](std::string t) {
            if (rt::startsWith(t, "#")) t.erase(0, 1);
            return TavrinLua::parseHexColor("0xFF" + t);
        };
        // An empty or missing text means the character's own colour, the opponent's on the left
        // and the player's on the right, so a script can change one side and reset the other. Both
        // colours are ready before the bar is rebuilt.
        int32_t leftColor = left.empty() ? healthColor(s->dad.get()) : read(left);
        int32_t rightColor = right.empty() ? healthColor(s->boyfriend.get()) : read(right);
        s->healthBar->createFilledBar(leftColor, rightColor);
        s->healthBar->updateBar();
        return rt::Value();
    });
    host.addCallback("setTimeBarColors", 2, [](TavrinLua&, rt::Args a) {
        PlayState* s = playState();
        if (!s || !s->timeBar) return rt::Value();
        int32_t left = TavrinLua::colorFromString(text(a, 0));
        int32_t right = TavrinLua::colorFromString(text(a, 1));
        // The order is swapped compared with setHealthBarColors: the script's first colour is
        // passed second. Keep it so, or existing scripts would see their two colours trade places.
        s->timeBar->createFilledBar(right, left);
        s->timeBar->updateBar();
        return rt::Value();
    });
    host.addCallback("setObjectCamera", 2, [](TavrinLua& self, rt::Args a) {
        rt::Ref<px::PxSprite> sprite = findReported(self, "setObjectCamera", textOr(a, 0, "null"));
        if (!sprite) return rt::Value(false);
        // A new list with one camera replaces the sprite's list, so cameras it was drawn on before
        // are dropped and any list shared with other sprites is not modified.
        auto cameras = rt::make<px::PxCameraList>();
        cameras->push(rt::Value(TavrinLua::cameraFromString(textOr(a, 1))));
        sprite->set_cameras(cameras);
        return rt::Value(true);
    });
    host.addCallback("setBlendMode", 2, [](TavrinLua& self, rt::Args a) {
        rt::Ref<px::PxSprite> sprite = findReported(self, "setBlendMode", textOr(a, 0, "null"));
        if (!sprite) return rt::Value(false);
        sprite->set_blend(TavrinLua::blendModeFromString(textOr(a, 1)));
        return rt::Value(true);
    });
    host.addCallback("screenCenter", 2, [](TavrinLua& self, rt::Args a) {
        rt::Ref<px::PxSprite> sprite = findReported(self, "screenCenter", textOr(a, 0, "null"));
        if (!sprite) return rt::Value();
        std::string axes = rt::toLowerAscii(rt::trim(textOr(a, 1, "xy")));
        // Each test excludes the other axis instead of asking for its own, so "xy", a missing
        // argument or an unknown word centres both ways. On a 1280 wide screen a sprite 300 wide
        // gets x = 490.
        if (axes != "y") sprite->set_x((px::PxG::width - sprite->get_width()) / 2);
        if (axes != "x") sprite->set_y((px::PxG::height - sprite->get_height()) / 2);
        return rt::Value();
    });
    host.addCallback("objectsOverlap", 2, [](TavrinLua&, rt::Args a) {
        px::PxBasic* first = overlapObject(textOr(a, 0, "null"));
        px::PxBasic* second = overlapObject(textOr(a, 1, "null"));
        // Both objects are tested first, so overlap never receives a null pointer and an unknown
        // name simply gives false.
        return rt::Value(first && second && px::PxG::overlap(first, second));
    });
    host.addCallback("getPixelColor", 3, [](TavrinLua&, rt::Args a) {
        rt::Ref<px::PxSprite> sprite = spriteAt(textOr(a, 0, "null"));
        rt::Ref<gfx::BitmapData> pixels = sprite ? sprite->get_pixels() : nullptr;
        if (!pixels) return rt::Value(0);
        int32_t x = integer(a, 1), y = integer(a, 2);
        // Coordinates count from the bitmap's own top left corner, not from the screen. In a
        // bitmap 10 wide, x may be 0 to 9; anything outside gives 0, as a missing sprite does.
        bool inside = x >= 0 && y >= 0 && x < pixels->get_width() && y < pixels->get_height();
        return rt::Value(inside ? int32_t(pixels->getPixel32(x, y)) : 0);
    });
    // When the excluded values leave nothing to draw, the script gets no number (and a red line)
    // after the generator's bounded redraws, rather than an error that ends its hook.
    host.addCallback("getRandomInt", 3, [](TavrinLua& self, rt::Args a) {
        // A missing upper end means the largest 32-bit integer, so a script may give only the
        // lower one.
        int32_t min = integer(a, 0), max = a[1].isNull() ? 2147483647 : integer(a, 1);
        std::vector<int32_t> excluded = excludedInts(textOr(a, 2));
        try {
            return rt::Value(px::PxG::random->int_(min, max, excluded));
        } catch (const rt::Exception&) {
            return nothingLeft(self, "getRandomInt", rt::Value(min), rt::Value(max));
        }
    });
    host.addCallback("getRandomFloat", 3, [](TavrinLua& self, rt::Args a) {
        // A missing upper end means 1, unlike getRandomInt.
        double min = number(a, 0), max = a[1].isNull() ? 1.0 : number(a, 1);
        std::vector<double> excluded = excludedFloats(textOr(a, 2));
        // Equal ends leave one value, which the generator gives without a look at the list.
        if (min == max && std::find(excluded.begin(), excluded.end(), min) != excluded.end())
            return nothingLeft(self, "getRandomFloat", rt::Value(min), rt::Value(max));
        try {
            return rt::Value(px::PxG::random->float_(min, max, excluded));
        } catch (const rt::Exception&) {
            return nothingLeft(self, "getRandomFloat", rt::Value(min), rt::Value(max));
        }
    });
    host.addCallback("getRandomBool", 1, [](TavrinLua&, rt::Args a) {
        double chance = a[0].isNull() ? 50.0 : number(a, 0);
        // The draw is a percentage, 50 when none is given. The comparison is strict, so a chance
        // of 0 stays false even when the draw is exactly 0.
        return rt::Value(px::PxG::random->float_(0, 100) < chance);
    });
}

}  // namespace game
