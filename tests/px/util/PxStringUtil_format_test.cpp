/*
 * Checks the text helpers of PxStringUtil against tables of input and expected output: times,
 * money, byte counts, lists, text edits, CSV, class names and web addresses. The tests call the
 * C++ functions directly, and the last one calls a selection again by name, as scripts do, where
 * null arguments and results need converting. Many rows sit on edges such as inexact doubles,
 * empty or missing text and values beyond integer range. The tests share no changing state and can
 * run in any order; TwoPixels is registered beforehand so that the CSV test can find it by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/BitmapData.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/EnumInfo.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using px::PxStringUtil;
using rt::Value;

namespace strtest {

// An image class as scripts embed them: made with no arguments, its bitmap in `bitmapData`.
class TwoPixels : public rt::Object {
    RT_CLASS(TwoPixels)
public:
    // Only the second pixel is painted black; the first keeps the bitmap's initial fill. CSV
    // writes black as 1, so this image reads "0, 1".
    TwoPixels() : bitmapData(rt::make<gfx::BitmapData>(2, 1)) { bitmapData->setPixel32(1, 0, 0xFF000000); }
    rt::Ref<gfx::BitmapData> bitmapData;
};

// Images given as a class are reached by name at run time, so the class name, the constructor
// without arguments and the bitmapData field all have to be registered.
RT_REGISTER_CLASS(TwoPixels, "strtest.TwoPixels", rt::Object) {
    b.constructor<>();
    b.field("bitmapData", &TwoPixels::bitmapData);
}

}  // namespace strtest

TEST(PxStringUtilFormat, Time) {
    struct Case {
        double seconds;
        bool showMS;
        const char* want;
    };
    // The rows pull in two directions. 9.999 is 999.9 hundredths and must stay at 99, yet 2.3 must
    // not fall to 29 because of its inexact double. Any correction before cutting must therefore
    // be far smaller than a tenth of a hundredth. A negative time is formatted by its size with
    // the sign in front.
    const Case cases[] = {
        {65, false, "1:05"},
        {65.5, true, "1:05.50"},
        {3599.999, true, "59:59.99"},  // hundredths are cut, not
                                       // rounded
        {9.999, true, "0:09.99"},
        {3600, false, "60:00"},
        {3725, false, "62:05"},  // no hour field
        {0, true, "0:00.00"},
        {2.3, true, "0:02.30"},  // 2.3 - 2 is 0.29999... in doubles; not a hundredth lost
        {0.07, true, "0:00.07"},
        {59.99, true, "0:59.99"},
        {1.1 + 2.2, true, "0:03.30"},
        {-65.5, true, "-1:05.50"},
    };
    for (auto& c : cases) EXPECT_EQ(PxStringUtil::formatTime(c.seconds, c.showMS), c.want) << c.seconds;
}

TEST(PxStringUtilFormat, Money) {
    struct Case {
        double amount;
        bool decimals, english;
        const char* want;
    };
    // The last flag picks the separators: comma and point, or the reverse. Cents are cut, so
    // 999.999 stays below the next thousands group, but 19.99 must not lose a cent to its inexact
    // product. The sign of -0.5 has to survive although its whole part is 0. 1e20 is too large for
    // a 64-bit integer, so its digits can't come from one.
    const Case cases[] = {
        {1234567.891, true, true, "1,234,567.89"},
        {1234.5, true, false, "1.234,50"},
        {0, true, true, "0.00"},
        {-1000, false, true, "-1,000"},
        {12.999, true, true, "12.99"},
        {-0.5, true, true, "-0.50"},
        {1000000, true, true, "1,000,000.00"},
        {999.999, true, true, "999.99"},
        {1000, true, true, "1,000.00"},
        {1000, true, false, "1.000,00"},
        {19.99, true, true, "19.99"},  // 19.99 * 100 is 1998.99... in doubles
        {0.29, true, true, "0.29"},
        {1001.05, true, true, "1,001.05"},
        {100000, false, true, "100,000"},
        {1e20, false, true, "100,000,000,000,000,000,000"},
    };
    for (auto& c : cases) EXPECT_EQ(PxStringUtil::formatMoney(c.amount, c.decimals, c.english), c.want) << c.amount;
    // An infinite amount used to loop for ever over its thousands.
    EXPECT_EQ(PxStringUtil::formatMoney(INFINITY), "Infinity");
    // Neither NaN nor infinity has digits to group, so they come back as words without separators
    // or decimals.
    EXPECT_EQ(PxStringUtil::formatMoney(NAN), "NaN");
}

TEST(PxStringUtilFormat, TicksAndBytes) {
    EXPECT_EQ(PxStringUtil::formatTicks(1000, 2500), "1.5s");
    // The order of the two ticks doesn't matter: 2000 to 0 is 2 seconds, not -2.
    EXPECT_EQ(PxStringUtil::formatTicks(2000, 0), "2s");
    // The distance is 4294967295, which overflows a 32-bit int, so the subtraction has to be done
    // in a wider type.
    EXPECT_EQ(PxStringUtil::formatTicks(INT32_MIN, INT32_MAX), "4294967.295s");

    struct Case {
        double bytes;
        int precision;
        const char* want;
    };
    // Units step by 1024, and the value is rounded to the precision without trailing zeros. 1536 /
    // 1024 is 1.5, shown as 1.5 with precision 2 and as 2 with precision 0, while 1100 gives 1.07
    // and so 1. PB is the last unit, so 2 to the power 60 stays 1024PB.
    const Case cases[] = {
        {1536, 2, "1.5kB"},
        {1023, 2, "1023Bytes"},
        {1024, 2, "1kB"},
        {1100, 0, "1kB"},
        {0, 2, "0Bytes"},
        {1536, 0, "2kB"},
        {std::ldexp(1.0, 60), 2, "1024PB"},
        {1048576, 2, "1MB"},
    };
    for (auto& c : cases) EXPECT_EQ(PxStringUtil::formatBytes(c.bytes, c.precision), c.want) << c.bytes;
}

TEST(PxStringUtilFormat, Lists) {
    EXPECT_EQ(PxStringUtil::formatArray(rt::newArray({Value(1), Value("a"), Value()})), "1, a, null");
    EXPECT_EQ(PxStringUtil::formatArray(nullptr), "");
    EXPECT_EQ(PxStringUtil::formatArray(rt::newArray()), "");

    rt::Map m;
    EXPECT_EQ(PxStringUtil::formatStringMap(m), "");
    m.set(Value("b"), Value(1));
    m.set(Value("a"), Value(2));
    // Only the keys are listed, in the order they were set and not sorted.
    EXPECT_EQ(PxStringUtil::formatStringMap(m), "b, a");

    auto names = rt::newArray({Value("beta"), Value("Alpha"), Value("alpha"), Value("ALPHA"), Value("Gamma")});
    // The list is sorted in place and the same object is returned, so the caller's own array
    // changes. Letter case is ignored.
    EXPECT_EQ(PxStringUtil::sortAlphabetically(names).get(), names.get());
    EXPECT_EQ(rt::joinValues(names->items, " "), "Alpha alpha ALPHA beta Gamma");  // equal ones keep order

    auto ints = PxStringUtil::toIntArray(std::string("1,2,x"));
    ASSERT_TRUE(ints);
    // Text that is no number becomes 0 in an int list, which has no way to mark it. A float list
    // uses NaN instead, as the empty middle entry below shows.
    EXPECT_EQ(*ints, (std::vector<int32_t>{1, 2, 0}));
    auto floats = PxStringUtil::toFloatArray(std::string("1.5,,2"));
    ASSERT_TRUE(floats);
    ASSERT_EQ(floats->size(), 3u);
    EXPECT_EQ((*floats)[0], 1.5);
    // NaN never equals itself, so it needs isnan and not a comparison.
    EXPECT_TRUE(std::isnan((*floats)[1]));
    EXPECT_EQ((*floats)[2], 2);
    // Empty text gives no list at all, not an empty list, so callers must test the result before
    // using it.
    EXPECT_FALSE(PxStringUtil::toIntArray(std::string()));
    EXPECT_FALSE(PxStringUtil::toFloatArray(std::nullopt));
}

TEST(PxStringUtilFormat, TextEdits) {
    // The tags nest in a fixed order: font innermost, then bold, italic and underline.
    EXPECT_EQ(PxStringUtil::htmlFormat("Hi", 12, "FFFFFF", true, true, true),
              "<u><i><b><font size='12' color='#FFFFFF'>Hi</font></b></i></u>");
    EXPECT_EQ(PxStringUtil::htmlFormat("x", 8, "FF0000"), "<font size='8' color='#FF0000'>x</font>");

    struct Case {
        const char* in;
        const char* want;
    };
    // Words that spell a Roman numeral go to capitals: "iii", and also "mix", which reads as M
    // plus IX. "did" uses only numeral letters but forms no valid numeral, so it is treated as a
    // word. Small words such as "of" stay low except at the start, and repeated spaces are kept.
    const Case titles[] = {
        {"the lord of the rings iii", "The Lord of the Rings III"},
        {"OF MICE AND MEN", "Of Mice and Men"},
        {"mix", "MIX"},
        {"did", "Did"},
        {"a tale OF two cities", "A Tale of Two Cities"},
        {"two  spaces", "Two  Spaces"},
    };
    for (auto& c : titles) EXPECT_EQ(PxStringUtil::toTitleCase(c.in), c.want);
    EXPECT_EQ(PxStringUtil::toUnderscoreCase("Hello World!"), "hello_world_");
    // A run of other characters becomes a single underscore, also at the start, so two leading
    // spaces give one.
    EXPECT_EQ(PxStringUtil::toUnderscoreCase("  Mixed-Case 42"), "_mixed_case_42");

    EXPECT_EQ(PxStringUtil::filterDigits(std::string("a1b2-3")), "123");
    EXPECT_EQ(PxStringUtil::filterDigits(std::nullopt), "");
    EXPECT_TRUE(PxStringUtil::contains("hello", "ell"));
    EXPECT_TRUE(PxStringUtil::contains("hello", ""));
    EXPECT_FALSE(PxStringUtil::contains("hello", "xyz"));
    // Every match goes, not just the first: "an" is found at 1 and 3, which leaves "b" and the
    // last "a".
    EXPECT_EQ(PxStringUtil::remove("banana", "an"), "ba");
    // An empty search text matches everywhere, so it must be treated as nothing to remove.
    EXPECT_EQ(PxStringUtil::remove("banana", ""), "banana");
    EXPECT_EQ(PxStringUtil::insert("abc", 0, "X"), "Xabc");
    EXPECT_EQ(PxStringUtil::insert("abc", 2, "X"), "abXc");
    // A position past the end appends instead of failing.
    EXPECT_EQ(PxStringUtil::insert("abc", 99, "X"), "abcX");
    // In UTF-8 the é takes bytes 1 and 2, so using 2 as a byte position would split it.
    EXPECT_EQ(PxStringUtil::insert("héllo", 2, "X"), "héXllo");  // positions count code points
    EXPECT_TRUE(PxStringUtil::isNullOrEmpty(std::nullopt));
    EXPECT_TRUE(PxStringUtil::isNullOrEmpty(std::string()));
    EXPECT_FALSE(PxStringUtil::isNullOrEmpty(std::string(" ")));
}

TEST(PxStringUtilFormat, CsvFromArraysAndBitmaps) {
    // Only full rows are written. Five entries at width 2 make two rows, and the final 5 is
    // dropped.
    EXPECT_EQ(PxStringUtil::arrayToCSV({1, 0, 2, 3, 5}, 2), "1, 0\n2, 3");
    // Inverting swaps 0 and 1 only; 2 and 3 pass through unchanged.
    EXPECT_EQ(PxStringUtil::arrayToCSV({1, 0, 2, 3, 5}, 2, true), "0, 1\n2, 3");
    EXPECT_EQ(PxStringUtil::arrayToCSV({1}, 2), "");
    // Width 0 has to be caught before the row count is worked out, since that would divide by
    // zero.
    EXPECT_EQ(PxStringUtil::arrayToCSV({1, 2}, 0), "");

    gfx::BitmapData bmp(2, 1);
    bmp.setPixel32(0, 0, 0xFF000000);
    bmp.setPixel32(1, 0, 0xFFFFFFFF);
    EXPECT_EQ(PxStringUtil::bitmapToCSV(bmp), "1, 0");
    EXPECT_EQ(PxStringUtil::bitmapToCSV(bmp, true), "0, 1");
    // Scale 2 repeats each pixel across two columns and two rows, so a 2 by 1 image becomes 4 by 2
    // cells.
    EXPECT_EQ(PxStringUtil::bitmapToCSV(bmp, false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
    std::vector<px::PxColor> map = {px::PxColor::WHITE, px::PxColor::BLACK};
    // With a colour map a cell holds the index of the pixel's colour: black is entry 1 and white
    // entry 0. A colour that is not in the map gives -1, as with the red map below.
    EXPECT_EQ(PxStringUtil::bitmapToCSV(bmp, false, 1, &map), "1, 0");
    EXPECT_EQ(map[0].value, 0x00FFFFFF);  // the map's entries lose their alpha
    std::vector<px::PxColor> other = {px::PxColor::RED};
    EXPECT_EQ(PxStringUtil::bitmapToCSV(bmp, true, 1, &other), "-1, -1");
    // The scale applies both ways, so two pixels would become 2 to the power 41 cells, and the
    // call must raise an exception instead.
    EXPECT_THROW(PxStringUtil::bitmapToCSV(bmp, false, 1 << 20), rt::Exception);

    EXPECT_EQ(PxStringUtil::imageToCSV(rt::resolveClass("strtest.TwoPixels")), "0, 1");
    EXPECT_EQ(PxStringUtil::imageToCSV(rt::resolveClass("strtest.TwoPixels"), true, 2), "1, 1, 0, 0\n1, 1, 0, 0");
    EXPECT_EQ(PxStringUtil::imageToCSV(Value("no/such/image.png")), "");  // logged, not raised
}

TEST(PxStringUtilFormat, NamesAndUrls) {
    rt::Value cls = rt::resolveClass("px.util.PxStringUtil");
    EXPECT_EQ(PxStringUtil::getClassName(cls, true), "PxStringUtil");
    EXPECT_EQ(PxStringUtil::getClassName(cls), "px.util.PxStringUtil");
    auto pair1 = rt::make<px::LabelValuePair>(), pair2 = rt::make<px::LabelValuePair>();
    EXPECT_TRUE(PxStringUtil::sameClassName(Value(pair1), Value(pair2)));
    EXPECT_FALSE(PxStringUtil::sameClassName(Value(pair1), cls));
    // Two nulls count as the same class name, although null itself has no name.
    EXPECT_TRUE(PxStringUtil::sameClassName(Value(), Value()));
    EXPECT_EQ(PxStringUtil::getClassName(Value()), std::nullopt);
    // The enum values made below refer to this object by address, so it is static and outlives
    // them.
    static const rt::EnumInfo weather("strtest.sky.Weather", {{"Sunny", 0}, {"Rain", 1}});
    Value rain[] = {Value(3)};
    // An enum value gives the name of its enum, not of its constructor "Rain"; the enum type
    // itself works as well.
    EXPECT_EQ(PxStringUtil::getEnumName(weather.create("Rain", rain)), "strtest.sky.Weather");
    EXPECT_EQ(PxStringUtil::getEnumName(Value::ofEnum(&weather), true), "Weather");
    EXPECT_EQ(PxStringUtil::getEnumName(Value(1)), std::nullopt);
    EXPECT_EQ(PxStringUtil::formatPackage(std::string("a::b::C"), false), "a.b.C");
    EXPECT_EQ(PxStringUtil::formatPackage(std::string("a::b::C"), true), "C");
    EXPECT_EQ(PxStringUtil::formatPackage(std::string("Plain"), true), "Plain");
    EXPECT_EQ(PxStringUtil::formatPackage(std::nullopt, true), std::nullopt);

    struct Case {
        const char* url;
        const char* host;
        const char* domain;
    };
    // The host is lower-cased after the scheme, user and port are dropped and escapes are decoded,
    // so "ex%41mple.com" becomes "example.com". The domain is its last two labels, as in "b.org"
    // from "sub.a.b.org". IP addresses and names without a dot have a host but no domain.
    const Case cases[] = {
        {"https://www.Example.com:8080/path?q=1", "www.example.com", "example.com"},
        {"http://user@sub.a.b.org/x", "sub.a.b.org", "b.org"},
        {"localhost:3000", "localhost", ""},
        {"http://127.0.0.1/", "127.0.0.1", ""},
        {"http://[::1]:80/", "[::1]", ""},
        {"ftp://ex%41mple.com", "example.com", "example.com"},
        {"http://ab/", "", ""},  // a host needs at least three characters
        {"", "", ""},
        {"http://intranet/", "intranet", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(PxStringUtil::getHost(c.url), c.host) << c.url;
        EXPECT_EQ(PxStringUtil::getDomain(c.url), c.domain) << c.url;
    }
}

TEST(PxStringUtilFormat, StaticsByName) {
    rt::Value cls = rt::resolveClass("px.util.PxStringUtil");
    // Scripts find these by text, so a missing or misspelt registration shows up only at run time,
    // and this list catches it.
    const char* names[] = {"formatTicks",     "formatTime",   "formatMoney",   "formatBytes",      "formatArray",
                           "formatStringMap", "htmlFormat",   "toTitleCase",   "toUnderscoreCase", "filterDigits",
                           "contains",        "remove",       "insert",        "isNullOrEmpty",    "sortAlphabetically",
                           "toIntArray",      "toFloatArray", "arrayToCSV",    "bitmapToCSV",      "formatPackage",
                           "getClassName",    "getEnumName",  "sameClassName", "getHost",          "getDomain",
                           "getDebugString"};
    for (auto* n : names) EXPECT_TRUE(rt::getField(cls, n).isFunction()) << n;

    Value html[] = {Value("Hi"), Value(), Value()};  // null size and colour take their defaults
    EXPECT_EQ(rt::callMethod(cls, "htmlFormat", html).asString(), "<font size='12' color='#FFFFFF'>Hi</font>");
    Value money[] = {Value(19.99)};
    EXPECT_EQ(rt::callMethod(cls, "formatMoney", money).asString(), "19.99");
    // A missing text contains nothing, so the call answers false instead of failing.
    Value nullText[] = {Value(), Value("x")};
    EXPECT_FALSE(rt::callMethod(cls, "contains", nullText).asBool());
    Value empty[] = {Value("")};
    // The absent list of the C++ call reaches scripts as null.
    EXPECT_TRUE(rt::callMethod(cls, "toIntArray", empty).isNull());

    auto bmp = rt::make<gfx::BitmapData>(2, 1);
    bmp->setPixel32(1, 0, 0xFF000000);
    auto colorMap = rt::newArray({Value(int32_t(0xFF000000)), Value(int32_t(0xFFFFFFFF))});
    // The two nulls leave inversion and scale at their defaults. This map lists black first, so
    // the white pixel gives 1 and the black one 0.
    Value csv[] = {Value(bmp), Value(), Value(), Value(colorMap)};
    EXPECT_EQ(rt::callMethod(cls, "bitmapToCSV", csv).asString(), "1, 0");
    EXPECT_EQ(colorMap->get(1).asInt(), 0x00FFFFFF);  // the script's array changed in place
}
