// String helpers and the debug text with its pooled label-value pairs.
#include "px/util/PxStringUtil.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/math/PxMath.h"
#include "px/system/frontEnds/DebuggerFrontEnd.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/EnumInfo.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

namespace px {

// ---- LabelValuePair

PxPool<LabelValuePair>& LabelValuePair::pool() {
    // The pool is built on the first call, so it is ready even when another file's static
    // initialisation asks for a pair. The static reference keeps it for the rest of the program.
    // The lambda is how the pool makes a new pair.
    static rt::Ref<PxPool<LabelValuePair>> p =
        rt::make<PxPool<LabelValuePair>>([] { return rt::make<LabelValuePair>(); });
    return *p;
}

// Both fields are overwritten right after the pair leaves the pool, so nothing from an earlier use
// can show through. Pairs taken here are meant to reach getDebugString, which puts them back; a
// pair used elsewhere needs its own put().
rt::Ref<LabelValuePair> LabelValuePair::weak(const std::string& l, const rt::Value& v) {
    rt::Ref<LabelValuePair> p = pool().get();
    p->create(l, v);
    return p;
}

// Only sets the fields and leaves the pool alone. It returns the pair itself so that calls can be
// chained.
LabelValuePair* LabelValuePair::create(const std::string& l, const rt::Value& v) {
    label = l;
    value = v;
    return this;
}

// Hands this pair to the shared pool. The caller must not read or write it afterwards, since a
// later weak() may give it to someone else.
void LabelValuePair::put() {
    pool().put(this);
}

// Dropping the value matters as much as clearing the label: a pair that sits unused would
// otherwise go on holding whatever object it last described.
void LabelValuePair::destroy() {
    label.clear();
    value = rt::Value();
}

// ---- Debug text

std::string PxStringUtil::getDebugString(const std::vector<rt::Ref<LabelValuePair>>& pairs) {
    // The precision is read anew on each call, so a change made in the debugger shows in the next
    // text. The constant covers calls made while PxG::debugger is still null.
    return getDebugString(pairs, PxG::debugger ? PxG::debugger->precision : DEBUG_PRECISION);
}

std::string PxStringUtil::getDebugString(const std::vector<rt::Ref<LabelValuePair>>& pairs, int precision) {
    std::string s = "(";
    for (const auto& p : pairs) {
        // Null entries are skipped. The registered form of this method relies on that, because it
        // turns array elements that are not pairs into null references.
        if (!p) continue;
        s += p->label;
        s += ": ";
        // Rounding works on a copy, so the pair's own value stays as it was. With precision 3,
        // 2.3456 is written as 2.346; values that are not numbers go in as their own text.
        rt::Value v = p->value;
        if (v.isNumber()) v = rt::Value(PxMath::roundDecimal(v.asFloat(), precision));
        v.appendTo(s);
        s += " | ";
        // The pair goes back only after its label and value have been written to the text. Callers
        // must treat the pairs they passed in as gone.
        p->put();
    }
    // Cuts the last "| ", and the trim then takes the space before it: "(a: 1 | " becomes "(a: 1".
    // Without pairs the text is just "(", which the size test leaves alone, so the result is "()".
    if (s.size() >= 2) s.resize(s.size() - 2);
    s = rt::trim(s);
    s += ")";
    return s;
}

// ---- Numbers as text

namespace {

// The number as written in plain decimal (shortest text that reads back the same double, never
// in exponent form), split into its whole and fraction digits. Working on these digits keeps
// 2.3 from turning into 2.29999... when hundredths or cents are cut.
struct DecimalDigits {
    std::string whole;     // at least "0"
    std::string fraction;  // possibly empty
};

// Expects a finite value that is not negative: a sign or the text of an infinity would end up
// among the digits. Both callers test isfinite and pass std::abs. 2.3 gives "2" and "3", while 5
// gives "5" and an empty fraction.
DecimalDigits decimalDigits(double absValue) {
    // Fixed notation of the largest double has 309 whole digits; the smallest has 1074 fraction digits.
    char buf[1400];
    auto res = std::to_chars(buf, buf + sizeof(buf), absValue, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length has to come from the end pointer it
    // returns.
    std::string_view text(buf, size_t(res.ptr - buf));
    DecimalDigits d;
    size_t dot = text.find('.');
    // Without a dot, find gives npos and substr takes the whole text, which is what a whole number
    // needs.
    d.whole = std::string(text.substr(0, dot));
    if (dot != std::string_view::npos) d.fraction = std::string(text.substr(dot + 1));
    if (d.whole.empty()) d.whole = "0";
    return d;
}

// The first two fraction digits as a number 0..99 (cut, not rounded).
int hundredthsOf(const DecimalDigits& d) {
    int h = 0;
    // Missing digits count as zero, so the place value stays right: a fraction of "3" gives 30,
    // "07" gives 7, "299" gives 29 and an empty one gives 0.
    for (size_t i = 0; i < 2; ++i) h = h * 10 + (i < d.fraction.size() ? d.fraction[i] - '0' : 0);
    return h;
}

// Expects a value of zero or more: 5 becomes "05", while 10 and above stay as they are.
std::string twoDigits(int64_t v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

std::string PxStringUtil::formatTicks(int32_t startTicks, int32_t endTicks) {
    // The subtraction is done in 64 bits because two int32 values can lie further apart than int32
    // can hold. The order of the two ticks does not matter, as the sign is dropped next.
    int64_t span = int64_t(endTicks) - int64_t(startTicks);
    if (span < 0) span = -span;
    return rt::formatNumber(double(span) / 1000) + "s";
}

std::string PxStringUtil::formatTime(double seconds, bool showMS) {
    // NaN and the infinities have no digits to split, so they leave as the runtime's number text
    // before decimalDigits is reached.
    if (!std::isfinite(seconds)) return rt::formatNumber(seconds);
    // The sign is kept apart and the rest works on the absolute value, so the division and
    // remainder by 60 below see no negative numbers.
    std::string sign = seconds < 0 ? "-" : "";
    DecimalDigits d = decimalDigits(std::abs(seconds));
    // Whole seconds beyond int64 are not a play time; keep the last 18 digits so nothing overflows.
    std::string_view whole = d.whole;
    if (whole.size() > 18) whole = whole.substr(whole.size() - 18);
    // Rebuilds the whole seconds from their digits; at most 18 of them are left, which fits int64.
    // For 125.5 the total is 125, giving "2:05", and showMS adds ".50" from the fraction digits.
    int64_t total = 0;
    for (char c : whole) total = total * 10 + (c - '0');
    std::string out = sign + std::to_string(total / 60) + ":" + twoDigits(total % 60);
    if (showMS) out += "." + twoDigits(hundredthsOf(d));
    return out;
}

std::string PxStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
    // Not an amount: the loop over thousands would never end on an infinity.
    if (!std::isfinite(amount)) return rt::formatNumber(amount);
    // The minus sign is remembered here and put in front at the end, so it does not count as a
    // character when the digits are grouped.
    bool negative = amount < 0;
    DecimalDigits d = decimalDigits(std::abs(amount));
    std::string sep = englishStyle ? "," : ".";
    std::string text;
    const std::string& w = d.whole;
    if (w == "0") {
        text = "0";
    } else {
        // Groups of three from the right, the leading group without padding.
        size_t first = w.size() % 3 == 0 ? 3 : w.size() % 3;
        // "1234567" has 7 digits, so the first group has 1 and the loop adds "234" and "567". When
        // the length divides by three the first group takes 3 digits; with 0 the text would start
        // with a separator.
        text = w.substr(0, first);
        for (size_t i = first; i < w.size(); i += 3) text += sep + w.substr(i, 3);
    }
    // The decimal mark is the opposite of the group separator: a point after comma groups in
    // English style, a comma after point groups otherwise.
    if (showDecimal) text += (englishStyle ? "." : ",") + twoDigits(hundredthsOf(d));
    return negative ? "-" + text : text;
}

std::string PxStringUtil::formatBytes(double bytes, int32_t precision) {
    static const char* const units[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
    int unit = 0;
    // The limit of 5 is the last index of the unit table, so larger amounts stay in PB and an
    // infinity still ends the loop. Values below 1024, negative ones included, keep the unit
    // "Bytes". 1536 is divided once and gives "1.5kB".
    while (bytes >= 1024 && unit < 5) {
        bytes /= 1024;
        ++unit;
    }
    return rt::formatNumber(PxMath::roundDecimal(bytes, precision)) + units[unit];
}

// ---- Lists and maps

std::string PxStringUtil::formatArray(const rt::Ref<rt::Array>& list) {
    if (!list) return "";
    return rt::joinValues(list->items, ", ");
}

std::string PxStringUtil::formatStringMap(const rt::Map& map) {
    std::string out;
    for (auto& [k, v] : map.entries()) {
        k.appendTo(out);
        out += ", ";
    }
    // Removes the separator after the last key. An empty map has added none, hence the size test.
    if (out.size() >= 2) out.resize(out.size() - 2);
    return out;
}

namespace {

// Compares lower-cased copies. Only ASCII letters are folded, so other characters compare by their
// bytes. Texts that differ only in case count as equal, and the stable sorts below then keep their
// existing order.
int compareIgnoringCase(const std::string& a, const std::string& b) {
    std::string la = rt::toLowerAscii(a), lb = rt::toLowerAscii(b);
    return la < lb ? -1 : la > lb ? 1 : 0;
}

}  // namespace

rt::Ref<rt::Array> PxStringUtil::sortAlphabetically(const rt::Ref<rt::Array>& list) {
    // A null list comes back as null. Otherwise the caller's own array is reordered, so anyone
    // else holding it sees the new order too.
    if (!list) return list;
    std::stable_sort(list->items.begin(), list->items.end(), [](const rt::Value& a, const rt::Value& b) {
        // Elements are turned into text only for the comparison; the array keeps its original
        // values.
        return compareIgnoringCase(rt::fromValue<std::string>(a), rt::fromValue<std::string>(b)) < 0;
    });
    return list;
}

std::vector<std::string>& PxStringUtil::sortAlphabetically(std::vector<std::string>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string& a, const std::string& b) { return compareIgnoringCase(a, b) < 0; });
    return list;
}

std::optional<std::vector<int32_t>> PxStringUtil::toIntArray(const std::optional<std::string>& text) {
    // Null and empty text both give no list at all, rather than a list with one zero in it.
    if (!text || text->empty()) return std::nullopt;
    std::vector<int32_t> out;
    // A piece that cannot be read still adds a 0, so later numbers keep their position: "1,x,3"
    // gives 1, 0, 3.
    for (auto& piece : rt::split(*text, ",")) out.push_back(rt::parseInt(piece).value_or(0));
    return out;
}

std::optional<std::vector<double>> PxStringUtil::toFloatArray(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::vector<double> out;
    for (auto& piece : rt::split(*text, ",")) out.push_back(rt::parseFloat(piece));
    return out;
}

// ---- Text edits

std::string PxStringUtil::htmlFormat(const std::string& text, int32_t size, const std::string& color, bool bold,
                                     bool italic, bool underlined) {
    // The '#' is added here, so the colour is passed as bare digits. Each style below puts its
    // opening tag in front and its closing tag behind, which keeps the tags properly nested: font
    // innermost, then bold, italic and underline outermost.
    std::string prefix = "<font size='" + rt::formatInt(size) + "' color='#" + color + "'>";
    std::string suffix = "</font>";
    if (bold) {
        prefix = "<b>" + prefix;
        suffix += "</b>";
    }
    if (italic) {
        prefix = "<i>" + prefix;
        suffix += "</i>";
    }
    if (underlined) {
        prefix = "<u>" + prefix;
        suffix += "</u>";
    }
    return prefix + text + suffix;
}

std::string PxStringUtil::toTitleCase(const std::string& text) {
    static const char* const minor[] = {"a",  "an", "the", "at",  "by", "for", "in", "of",
                                        "on", "to", "up",  "and", "as", "but", "or", "nor"};
    // All the numeral groups may match nothing, so the lookahead asks for at least one numeral
    // letter; without it the empty string would fit. The whole word must fit: "xiv" is read as X
    // followed by IV.
    rt::Regex roman("^(?=[MDCLXVI])M*(C[MD]|D?C*)(X[CL]|L?X*)(I[XV]|V?I*)$", "i");
    // Lower-casing first lets words be compared with the minor list directly and leaves the
    // letters after a capital small.
    std::vector<std::string> words = rt::split(rt::toLowerAscii(text), " ");
    for (size_t i = 0; i < words.size(); ++i) {
        std::string& w = words[i];
        // Spaces in a row produce empty words. They are kept so that the join restores the same
        // spacing, but they have no first letter to change.
        if (w.empty()) continue;
        // Numerals are tested before ordinary words, because they need all their letters raised
        // and not just the first.
        if (roman.match(w)) {
            w = rt::toUpperAscii(w);
            continue;
        }
        bool isMinor =
            std::find_if(std::begin(minor), std::end(minor), [&](const char* m) { return w == m; }) != std::end(minor);
        // "the lord of the rings" becomes "The Lord of the Rings": only the word at index 0 is
        // capitalised despite being minor. The cast is needed because toupper is undefined for
        // negative char values, which bytes above 127 can be.
        if (i == 0 || !isMinor) w[0] = char(std::toupper(static_cast<unsigned char>(w[0])));
    }
    return rt::join(words, " ");
}

std::string PxStringUtil::toUnderscoreCase(const std::string& text) {
    // The pattern lists only small letters because the text is lower-cased before matching. A run
    // at either end also becomes an underscore: "(Big) Map 2" gives "_big_map_2".
    rt::Regex runs("[^a-z0-9]+", "g");
    return runs.replace(rt::toLowerAscii(text), "_");
}

std::string PxStringUtil::filterDigits(const std::optional<std::string>& text) {
    // Signs and decimal points are dropped along with everything else, so "-1.5" gives "15". Null
    // text gives an empty result.
    std::string out;
    if (!text) return out;
    for (char c : *text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

bool PxStringUtil::contains(const std::string& text, const std::string& part) {
    // An empty part is found at position 0, so it counts as contained in any text.
    return text.find(part) != std::string::npos;
}

std::string PxStringUtil::remove(const std::string& text, const std::string& part) {
    // There is nothing to remove for an empty part, and replaceAll is kept from searching for an
    // empty text.
    if (part.empty()) return text;
    return rt::replaceAll(text, part, "");
}

std::string PxStringUtil::insert(const std::string& text, int32_t position, const std::string& insertion) {
    // Negative positions are raised to 0 before the cast, which would otherwise turn them into
    // huge values.
    size_t pos = position < 0 ? 0 : size_t(position);
    // Converts the code point count to a byte offset, so the cut does not fall inside a multi-byte
    // character.
    size_t at = rt::utf8Offset(text, pos);
    return text.substr(0, at) + insertion + text.substr(at);
}

bool PxStringUtil::isNullOrEmpty(const std::optional<std::string>& text) {
    return !text || text->empty();
}

// ---- Tile data as comma-separated values

namespace {

// Joins rows x columns values given by `at`: ", " within a row, "\n" before every later row.
template <class At>
std::string joinGrid(int64_t rows, int64_t columns, At at) {
    std::string out;
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < columns; ++c) {
            if (c == 0) {
                if (r > 0) out += '\n';
            } else {
                out += ", ";
            }
            out += std::to_string(at(r, c));
        }
    }
    return out;
}

}  // namespace

std::string PxStringUtil::arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert) {
    if (width <= 0) return "";  // no row can be formed
    // The division drops a partial row: 10 values with a width of 4 give 2 rows. Rows and indices
    // are 64-bit, so r * width cannot overflow int32.
    int64_t rows = int64_t(data.size()) / width;
    return joinGrid(rows, width, [&](int64_t r, int64_t c) {
        int32_t v = data[size_t(r * width + c)];
        // Only 0 and 1 are swapped. Other tile numbers pass through unchanged even with invert
        // set.
        if (invert && (v == 0 || v == 1)) v = 1 - v;
        return v;
    });
}

std::string PxStringUtil::bitmapToCSV(const gfx::BitmapData& bitmap, bool invert, int32_t scale,
                                      std::vector<PxColor>* colorMap) {
    // Zero and negative scales count as 1, which also keeps the divisions by s below valid.
    int64_t s = scale >= 2 ? scale : 1;
    // Sizes are widened to 64 bits so the limit test can multiply them. It checks both sides
    // before the area, so the area is computed only from sides already known to be within the
    // limit.
    int64_t w = bitmap.get_width(), h = bitmap.get_height();
    // A scaled copy is a bitmap of its own, held to the same limits as any other.
    if (s > 1 && (w * s > gfx::BitmapData::kMaxSide || h * s > gfx::BitmapData::kMaxSide ||
                  w * s * h * s > gfx::BitmapData::kMaxPixels))
        rt::throwError("bitmapToCSV: scaled bitmap too large");
    // The comparison below uses the whole colour value, so alpha bits left in the map would keep
    // an entry from matching its pixel. This changes the caller's vector.
    if (colorMap)
        for (auto& c : *colorMap) c = PxColor(c.to24Bit());
    // No scaled bitmap is built; output positions are divided back to source pixels. With a scale
    // of 2, x values 0 and 1 read source column 0, and 2 and 3 read column 1.
    return joinGrid(h * s, w * s, [&](int64_t y, int64_t x) -> int32_t {
        int32_t rgb = int32_t(bitmap.getPixel(int(x / s), int(y / s)));
        // A colour map takes precedence, and invert then has no effect. When the map holds a
        // colour twice, the lower index is returned.
        if (colorMap) {
            for (size_t i = 0; i < colorMap->size(); ++i)
                if ((*colorMap)[i].value == rgb) return int32_t(i);
            return -1;
        }
        if (invert) return rgb > 0 ? 1 : 0;
        return rgb == 0 ? 1 : 0;
    });
}

std::string PxStringUtil::imageToCSV(const rt::Value& image, bool invert, int32_t scale,
                                     std::vector<PxColor>* colorMap) {
    rt::Ref<gfx::BitmapData> bitmap;
    // A string is an asset id and a class value is constructed. Other kinds of value match neither
    // branch, leave the bitmap null and give "" below.
    if (image.isString()) {
        const std::string& id = image.asString();
        if (assets::Assets::exists(id)) {
            bitmap = assets::Assets::getBitmapData(id, false);
        } else {
            // Logging does not end the method; the null bitmap leads to the empty result further
            // down.
            LogFrontEnd::instance().advanced(rt::Value("Could not find a BitmapData asset with ID '" + id + "'."),
                                             LogStyle::ERROR, true);
        }
    } else if (const rt::ClassInfo* cls = image.classValue()) {
        // The new instance is held in a local value while its field is read. The bitmap then gets
        // its own reference, since it has to outlast the instance at the end of this block.
        rt::Value made(cls->construct({}));
        bitmap =
            rt::Ref<gfx::BitmapData>(rt::getField(made, "bitmapData", rt::NullMode::Lenient).as<gfx::BitmapData>());
    }
    if (!bitmap) return "";
    return bitmapToCSV(*bitmap, invert, scale, colorMap);
}

// ---- Class and enum names

std::optional<std::string> PxStringUtil::formatPackage(const std::optional<std::string>& className, bool simple) {
    // Passing null through lets getClassName and getEnumName hand over a name they did not find.
    if (!className) return std::nullopt;
    // The separators are unified before the search for the last dot, so both spellings shorten
    // alike: "px::util::PxColor" gives "px.util.PxColor", or "PxColor" when simple. A name without
    // a package stays whole.
    std::string name = rt::replaceAll(*className, "::", ".");
    if (simple) {
        size_t dot = name.rfind('.');
        if (dot != std::string::npos) name = name.substr(dot + 1);
    }
    return name;
}

std::optional<std::string> PxStringUtil::getClassName(const rt::Value& v, bool simple) {
    std::optional<std::string> name;
    // A class value names itself, while an object names the class it belongs to. Strings get a
    // fixed name. Numbers, booleans and null reach no branch and give null.
    if (auto* cls = v.classValue()) {
        name = cls->name();
    } else if (v.isString()) {
        name = "String";
    } else if (v.isInstance() || v.isArray() || v.isMap()) {
        const rt::ClassInfo* cls = v.object()->classInfo();
        if (cls) name = cls->name();
    }
    return formatPackage(name, simple);
}

std::optional<std::string> PxStringUtil::getEnumName(const rt::Value& v, bool simple) {
    std::optional<std::string> name;
    if (auto* e = v.enumType()) {
        // A value of an enum gives the name of its enum type, not the name of the value.
        name = e->name();
    } else if (auto* ev = v.enumValue()) {
        name = ev->type->name();
    }
    return formatPackage(name, simple);
}

bool PxStringUtil::sameClassName(const rt::Value& a, const rt::Value& b, bool simple) {
    // Two values without a class name, such as null and a number, compare as equal because both
    // names are null. With simple set, classes of the same name in different packages are equal
    // too.
    return getClassName(a, simple) == getClassName(b, simple);
}

// ---- URLs

std::string PxStringUtil::getHost(const std::string& url) {
    // Optional scheme, user part, host and port, in that order; group 1 is the host. The pattern
    // is tied only to the start, so a path or query after it is ignored. A host needs three or
    // more characters unless it is a bracketed address.
    rt::Regex host(
        "^(?:[a-z][a-z0-9+\\-.]*://)?(?:[a-z0-9\\-._~%!$&'()*+,;=]+@)?([a-z0-9\\-._~%]{3,}|\\[[a-f0-9:.]+\\])?"
        "(?::[0-9]+)?",
        "i");
    // As all the parts are optional, the pattern can match without a host, so the group has to be
    // tested as well.
    if (!host.match(url) || !host.groupMatched(1)) return "";
    // Decoding comes first so that capital letters written as percent escapes are lowered too.
    return rt::toLowerAscii(rt::urlDecode(host.matched(1)));
}

std::string PxStringUtil::getDomain(const std::string& url) {
    std::string host = getHost(url);
    // These three are ruled out before the domain pattern runs. A dotted numeric address would
    // otherwise fit it and return its last two numbers as a domain.
    rt::Regex loopback("^localhost$", "i");
    rt::Regex ipv4("^[0-9.]+$");
    rt::Regex ipv6("^\\[[a-f0-9:.]+\\]$", "i");
    if (loopback.match(host) || ipv4.match(host) || ipv6.match(host)) return "";
    // The leading group takes as many labels as it can while leaving two for the capture:
    // "one.two.three" gives "two.three". A host with a single label, or an empty one, does not
    // match.
    rt::Regex domain("^(?:[a-z0-9\\-]+\\.)*([a-z0-9\\-]+\\.[a-z0-9\\-]+)$", "i");
    if (!domain.match(host)) return "";
    return rt::toLowerAscii(domain.matched(1));
}

// ---- Registration

RT_REGISTER_CLASS(LabelValuePair, "px.util.LabelValuePair", rt::Object) {
    b.constructor<>();
    // Scripts see an empty label as null, which is also how it reads after destroy.
    b.rawField(
        "label", [](LabelValuePair& p) { return p.label.empty() ? rt::Value() : rt::Value(p.label); },
        [](LabelValuePair& p, const rt::Value& v) { p.label = rt::fromValue<std::string>(v); });
    b.field("value", &LabelValuePair::value);
    // Missing arguments are filled in by hand: an empty label and a null value.
    b.rawStaticMethod("weak", [](rt::Args a) {
        std::string l = a.size() > 0 ? rt::fromValue<std::string>(a[0]) : std::string();
        return rt::Value(LabelValuePair::weak(l, a.size() > 1 ? a[1] : rt::Value()));
    });
    b.rawMethod("create", [](LabelValuePair& p, rt::Args a) {
        p.create(a.size() > 0 ? rt::fromValue<std::string>(a[0]) : std::string(), a.size() > 1 ? a[1] : rt::Value());
        // Returns the same pair as a counted reference, so script code can chain on it as C++ code
        // does on the pointer.
        return rt::Value(rt::Ref<LabelValuePair>(&p));
    });
    b.method("put", &LabelValuePair::put);
    b.method("destroy", &LabelValuePair::destroy);
}

RT_REGISTER_CLASS(PxStringUtil, "px.util.PxStringUtil", rt::Object) {
    // Raw bindings handle missing or null arguments themselves, while the others list their
    // trailing defaults. Those defaults repeat the ones in the header, so change both together.
    // Here anything but an array gives "()".
    b.rawStaticMethod("getDebugString", [](rt::Args a) {
        std::vector<rt::Ref<LabelValuePair>> pairs;
        if (!a.empty()) {
            if (auto* arr = a[0].array()) {
                for (auto& e : arr->items) pairs.push_back(rt::Ref<LabelValuePair>(e.as<LabelValuePair>()));
            }
        }
        return rt::Value(PxStringUtil::getDebugString(pairs));
    });

    using S = PxStringUtil;
    using rt::Value;
    b.staticMethod("formatTicks", &S::formatTicks);
    b.staticMethod("formatTime", &S::formatTime, {Value(false)});
    b.staticMethod("formatMoney", &S::formatMoney, {Value(true), Value(true)});
    b.staticMethod("formatBytes", &S::formatBytes, {Value(2)});
    b.rawStaticMethod("formatArray", [](rt::Args a) {
        return Value(S::formatArray(rt::Ref<rt::Array>(a.empty() ? nullptr : a[0].array())));
    });
    b.rawStaticMethod("formatStringMap", [](rt::Args a) {
        rt::Map* m = a.empty() ? nullptr : a[0].map();
        // The C++ method takes a reference and cannot stand for null, so a missing or null map
        // raises here.
        if (!m) rt::throwError(rt::kNullObjectReference);
        return Value(S::formatStringMap(*m));
    });
    b.rawStaticMethod("htmlFormat", [](rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : Value(); };
        // Null text is shown as the word "null". A null or missing size or colour takes the same
        // default as in the header.
        std::string text = arg(0).isNull() ? "null" : rt::fromValue<std::string>(arg(0));
        std::string color = arg(2).isNull() ? "FFFFFF" : rt::fromValue<std::string>(arg(2));
        int32_t size = arg(1).isNull() ? 12 : arg(1).asInt();
        return Value(S::htmlFormat(text, size, color, arg(3).asBool(), arg(4).asBool(), arg(5).asBool()));
    });
    b.staticMethod("toTitleCase", &S::toTitleCase);
    b.staticMethod("toUnderscoreCase", &S::toUnderscoreCase);
    b.staticMethod("filterDigits", &S::filterDigits);
    b.rawStaticMethod("contains", [](rt::Args a) {
        // Null text contains nothing, not even an empty part. Other values are searched in their
        // text form.
        if (a.empty() || a[0].isNull()) return Value(false);
        return Value(S::contains(a[0].toString(), a.size() > 1 ? rt::fromValue<std::string>(a[1]) : std::string()));
    });
    b.staticMethod(
        "remove", +[](std::string text, std::string part) { return S::remove(text, part); });
    b.staticMethod("insert", &S::insert);
    b.staticMethod("isNullOrEmpty", &S::isNullOrEmpty);
    b.rawStaticMethod("sortAlphabetically", [](rt::Args a) {
        // Only the array form is offered to scripts, and it returns the caller's own array.
        return Value(S::sortAlphabetically(rt::Ref<rt::Array>(a.empty() ? nullptr : a[0].array())));
    });
    b.staticMethod("toIntArray", &S::toIntArray);
    b.staticMethod("toFloatArray", &S::toFloatArray);
    b.staticMethod("arrayToCSV", &S::arrayToCSV, {Value(false)});
    // The caller's colour map loses its alpha in place, as the C++ forms do to their vector.
    auto csv = [](rt::Args a, bool fromImage) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : Value(); };
        rt::Array* mapArray = arg(3).array();
        std::vector<PxColor> colors;
        // The colours are copied into a vector because the C++ methods work on one; the loop at
        // the end copies them back.
        if (mapArray)
            for (auto& v : mapArray->items) colors.push_back(PxColor(v.asInt()));
        bool invert = arg(1).asBool();
        int32_t scale = arg(2).isNull() ? 1 : arg(2).asInt();
        std::string out;
        if (fromImage) {
            out = S::imageToCSV(arg(0), invert, scale, mapArray ? &colors : nullptr);
        } else {
            auto* bitmap = arg(0).as<gfx::BitmapData>();
            // A null bitmap raises here, whereas imageToCSV answers a missing image with an empty
            // text.
            if (!bitmap) rt::throwError(rt::kNullObjectReference);
            out = S::bitmapToCSV(*bitmap, invert, scale, mapArray ? &colors : nullptr);
        }
        // Runs only when the conversion did not raise, so a failed call leaves the script's array
        // untouched. Both lengths are tested in case the array changed size meanwhile.
        if (mapArray)
            for (size_t i = 0; i < colors.size() && i < mapArray->items.size(); ++i)
                mapArray->items[i] = Value(colors[i].value);
        return Value(out);
    };
    // The helper is captured by copy because the binding is called long after this registration
    // has returned.
    b.rawStaticMethod("bitmapToCSV", [csv](rt::Args a) { return csv(a, false); });
    b.rawStaticMethod("imageToCSV", [csv](rt::Args a) { return csv(a, true); });
    b.staticMethod("formatPackage", &S::formatPackage);
    b.staticMethod("getClassName", &S::getClassName, {Value(false)});
    b.staticMethod("getEnumName", &S::getEnumName, {Value(false)});
    b.staticMethod("sameClassName", &S::sameClassName, {Value(true)});
    b.staticMethod("getHost", &S::getHost);
    b.staticMethod("getDomain", &S::getDomain);
}

}  // namespace px
