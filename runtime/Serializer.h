// Writer of the serialisation text format: one untyped value, with everything it holds, as a
// single line of printable ASCII. Save slots store their data with it; Unserializer reads it
// back. Registered as "Serializer".
//
// Tags: n null, z 0, i int, d float, k NaN, m -inf, p +inf, t/f bools, y string, R string
// reference, a array (u = null run), b string map, q int map, M object map, o record,
// c class instance, C custom instance, w/j enum value by name/index, v date, s bytes,
// r object reference, A class, B enum; containers close with h, records and instances with g.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace rt {

class Serializer;
class Unserializer;

// A class that writes its own content ("C" form) and reads it back.
class CustomSerializable {
public:
    virtual ~CustomSerializable() = default;
    virtual void serializeCustom(Serializer& s) const = 0;
    virtual void unserializeCustom(Unserializer& u) = 0;
};

class Serializer final : public Object {
    RT_CLASS(Serializer)
public:
    // Class-wide defaults copied by every new writer.
    static bool USE_CACHE;
    static bool USE_ENUM_INDEX;
    // The alphabet of byte buffers, both ways.
    static constexpr std::string_view BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";
    // Containers nested deeper than this are refused (a cycle written without references
    // would otherwise recurse until the stack runs out).
    static constexpr int MAX_DEPTH = 512;

    Serializer();

    // Write repeated objects as references to their first occurrence.
    bool useCache;
    // Write enum constructors by index instead of by name.
    bool useEnumIndex;

    // Appends one value. Raises "Cannot serialize function" or "Cannot serialize <text>".
    void serialize(const Value& v);
    // Appends a string through the string table ("y" the first time, "R" after).
    void serializeString(std::string_view s);
    std::string toString() const { return buf_; }
    const std::string& text() const noexcept { return buf_; }

    // A new writer with the default switches, one value, its text.
    static std::string run(const Value& v);

    // Percent-escaping of the format: letters, digits and ! ' ( ) * - . _ stay, every other byte
    // is %XX (upper-case hex).
    static void escape(std::string& out, std::string_view s);

private:
    // True when the object was written before (its reference is written); else it is added.
    bool serializeRef(Object* o);
    void serializeFields(Object& o, const ClassInfo& cls);
    void serializeArray(const class Array& a);
    void serializeNumber(double d);
    // A date's time in a form the reader reads back as the same double, NaN and infinities too.
    void appendDateTime(double time);

    std::string buf_;
    std::vector<Ref<Object>> cache_;
    std::unordered_map<std::string, int32_t> strings_;
    int32_t scount_ = 0;
    int depth_ = 0;
};

}  // namespace rt
