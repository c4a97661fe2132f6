// String helpers of the engine, and the debug text that engine objects' toString returns
// (LabelValuePair carries one "label: value" item of it and lives in its own pool).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/util/IPxDestroyable.h"
#include "px/util/PxColor.h"
#include "px/util/PxPool.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"

namespace px {

// One label and value of a debug text; taken with weak() and given back by getDebugString.
class LabelValuePair : public rt::Object, public IPxDestroyable {
    RT_CLASS(LabelValuePair)
public:
    LabelValuePair() = default;

    std::string label;  // empty after destroy
    rt::Value value;    // null after destroy

    static PxPool<LabelValuePair>& pool();
    // A pair from the pool with both fields set.
    static rt::Ref<LabelValuePair> weak(const std::string& label, const rt::Value& value);

    LabelValuePair* create(const std::string& l, const rt::Value& v);
    void put();
    void destroy() override;
};

// Stateless text helpers: times, money, byte counts, lists, HTML markup, word case, class and
// enum names, URL hosts and comma-separated tile data. Sections in the .cpp follow this order.
class PxStringUtil : public rt::Object {
    RT_CLASS(PxStringUtil)
public:
    // Decimal places that debug texts keep for numbers before the debugger front end exists.
    static constexpr int DEBUG_PRECISION = 3;

    // "(a: 1 | b: 2.346)": numbers rounded half up to `precision` decimals; every pair goes
    // back to its pool.
    static std::string getDebugString(const std::vector<rt::Ref<LabelValuePair>>& pairs, int precision);
    // The same with the debugger's `precision` (PxG::debugger).
    static std::string getDebugString(const std::vector<rt::Ref<LabelValuePair>>& pairs);

    // ---- numbers as text
    // |end - start| milliseconds as seconds: "1.5s".
    static std::string formatTicks(int32_t startTicks, int32_t endTicks);
    // "m:ss" or "m:ss.hh"; hundredths are cut, not rounded, from the number as written (2.3
    // gives "0:02.30"). Minutes are not limited. A negative time gets a leading "-".
    static std::string formatTime(double seconds, bool showMS = false);
    // "1,234,567.89" (English) or "1.234.567,89"; cents are cut, not rounded, from the number
    // as written (19.99 gives "19.99"). NaN and the infinities give the runtime's number text.
    static std::string formatMoney(double amount, bool showDecimal = true, bool englishStyle = true);
    // "1.5kB": divided by 1024 up to "PB", rounded half up to `precision` decimals.
    static std::string formatBytes(double bytes, int32_t precision = 2);

    // ---- lists and maps
    // Each element's text joined by ", "; null or empty gives "".
    static std::string formatArray(const rt::Ref<rt::Array>& list);
    // The keys only, joined by ", ".
    static std::string formatStringMap(const rt::Map& map);
    // Sorts in place, ignoring ASCII case; stable. Returns the same array.
    static rt::Ref<rt::Array> sortAlphabetically(const rt::Ref<rt::Array>& list);
    static std::vector<std::string>& sortAlphabetically(std::vector<std::string>& list);
    // Comma lists; null (nullopt) for null or empty text. Pieces without a number read 0 / NaN.
    static std::optional<std::vector<int32_t>> toIntArray(const std::optional<std::string>& text);
    static std::optional<std::vector<double>> toFloatArray(const std::optional<std::string>& text);

    // ---- text edits
    static std::string htmlFormat(const std::string& text, int32_t size = 12, const std::string& color = "FFFFFF",
                                  bool bold = false, bool italic = false, bool underlined = false);
    // Words split at single spaces; short joining words stay lower case unless first, Roman
    // numerals go upper case.
    static std::string toTitleCase(const std::string& text);
    // Lower case with every run outside [a-z0-9] made one "_".
    static std::string toUnderscoreCase(const std::string& text);
    static std::string filterDigits(const std::optional<std::string>& text);
    static bool contains(const std::string& text, const std::string& part);
    static std::string remove(const std::string& text, const std::string& part);
    // `position` counts code points and is clamped to the text.
    static std::string insert(const std::string& text, int32_t position, const std::string& insertion);
    static bool isNullOrEmpty(const std::optional<std::string>& text);

    // ---- tile data as comma-separated values
    // Rows of `width` values ("1, 0" lines joined by "\n"); a partial last row is dropped.
    static std::string arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert = false);
    // One value per pixel: 1 for black and 0 otherwise (reversed with invert), or with a colour
    // map the index of the pixel's colour in it (-1 when absent). The map's entries lose their
    // alpha in place. A scale of 2 or more repeats each pixel in a scale-by-scale block; a scaled
    // size beyond the platform's bitmap limits raises.
    static std::string bitmapToCSV(const gfx::BitmapData& bitmap, bool invert = false, int32_t scale = 1,
                                   std::vector<PxColor>* colorMap = nullptr);

    // bitmapToCSV of an image given as an asset id (read past the asset cache) or as a class
    // whose instance made with no arguments has a `bitmapData` field. A missing asset is logged
    // as an error and gives "".
    static std::string imageToCSV(const rt::Value& image, bool invert = false, int32_t scale = 1,
                                  std::vector<PxColor>* colorMap = nullptr);

    // ---- class and enum names
    // "::" becomes "."; `simple` keeps the part after the last ".".
    static std::optional<std::string> formatPackage(const std::optional<std::string>& className, bool simple);
    // The dotted name of a class value, or of the class of an object; null for values without one.
    static std::optional<std::string> getClassName(const rt::Value& objectOrClass, bool simple = false);
    static std::optional<std::string> getEnumName(const rt::Value& enumValueOrEnum, bool simple = false);
    static bool sameClassName(const rt::Value& a, const rt::Value& b, bool simple = true);

    // ---- URLs
    // The host of a URL, percent-decoded and lower case; "" when there is none.
    static std::string getHost(const std::string& url);
    // The last two labels of the host; "" for localhost, IP addresses and hosts without a dot.
    static std::string getDomain(const std::string& url);
};

}  // namespace px
