// Sections: number and string forms, values by kind, containers, registration.
#include "runtime/Serializer.h"

#include <cmath>

#include "runtime/Bind.h"
#include "runtime/Bytes.h"
#include "runtime/Containers.h"
#include "runtime/Date.h"
#include "runtime/EnumInfo.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace rt {

// Turns a value into tagged text by walking it recursively and appending to one buffer.
// serialize() picks a tag by the value's type and calls itself for elements, fields, keys and enum
// arguments, so nested data lands between its container's tags. Strings go through a table and,
// when caching is on, objects go through another; both are numbered in writing order, and a repeat
// is written as a number. A reader must therefore enter strings and objects in exactly the same
// order, and moving any write renumbers everything after it. The tables last as long as the
// writer, so later values can refer back to earlier ones.
bool Serializer::USE_CACHE = false;
bool Serializer::USE_ENUM_INDEX = false;

namespace {

// Tests explicit ASCII ranges, so the answer does not depend on the locale, and bytes of 0x80 and
// above are escaped one by one. A UTF-8 character of two bytes becomes two %XX groups.
bool keptByEscape(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' || c == '\'' ||
           c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}

// Counts one level of nesting for as long as it lives. Level 512 is still accepted and level 513
// raises.
struct SerializeDepthGuard {
    explicit SerializeDepthGuard(int& d) : depth(d) {
        if (++depth > Serializer::MAX_DEPTH) {
            // The destructor does not run when the constructor throws, so the count is put back
            // here; otherwise the writer would stay one level too deep.
            --depth;
            throwError("Cannot serialize: data nested too deeply");
        }
    }
    ~SerializeDepthGuard() { --depth; }
    int& depth;
};

}  // namespace

// The defaults are read once, here. Changing them later affects writers made afterwards, not this
// one.
Serializer::Serializer() : useCache(USE_CACHE), useEnumIndex(USE_ENUM_INDEX) {}

std::string Serializer::run(const Value& v) {
    Serializer s;
    s.serialize(v);
    // A member of a local is not moved implicitly on return, so the move saves a copy of the whole
    // text.
    return std::move(s.buf_);
}

// ---- number and string forms

void Serializer::escape(std::string& out, std::string_view s) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    for (unsigned char c : s) {
        if (keptByEscape(c)) {
            out += char(c);
        } else {
            out += '%';
            // High half first: a space (0x20) gives "%20".
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        }
    }
}

void Serializer::serializeString(std::string_view s) {
    // The table is keyed by the unescaped text and shared by string values, map keys and class,
    // enum, constructor and field names. The first string gets number 0; a field name met again as
    // a value is written as a reference too.
    auto [it, added] = strings_.try_emplace(std::string(s), scount_);
    if (!added) {
        buf_ += 'R';
        buf_ += std::to_string(it->second);
        return;
    }
    ++scount_;
    buf_ += 'y';
    bool plain = true;
    for (unsigned char c : s)
        if (!keptByEscape(c)) {
            plain = false;
            break;
        }
    if (plain) {
        // The length comes before the text, so no closing mark is needed. It counts bytes as
        // written: "a b" is stored as y5:a%20b, with 5 for the escaped form.
        buf_ += std::to_string(s.size());
        buf_ += ':';
        buf_ += s;
        return;
    }
    std::string escaped;
    // Three output bytes for each input byte is the worst case, so the buffer never grows while
    // escaping.
    escaped.reserve(s.size() * 3);
    escape(escaped, s);
    buf_ += std::to_string(escaped.size());
    buf_ += ':';
    buf_ += escaped;
}

void Serializer::serializeNumber(double d) {
    // Whole floats from -1 to 255 (negative zero too) are integers to the runtime.
    if (d >= -1 && d <= 255 && d == std::floor(d)) {
        // Exact, as the range was checked above. 3.0 gives i3, while 0.5 and 256.0 go on to the
        // "d" form. NaN fails the comparisons and also falls through.
        int32_t i = int32_t(d);
        if (i == 0) {
            buf_ += 'z';
        } else {
            buf_ += 'i';
            buf_ += std::to_string(i);
        }
        return;
    }
    if (std::isnan(d)) {
        buf_ += 'k';
    } else if (std::isinf(d)) {
        buf_ += d < 0 ? 'm' : 'p';
    } else {
        buf_ += 'd';
        appendNumber(buf_, d);
    }
}

void Serializer::appendDateTime(double time) {
    // The reader takes a date's time by its float rule, which knows no "NaN" or "Infinity" text:
    // no number at all reads as NaN, and an exponent past the double range as an infinity.
    if (std::isnan(time)) return;
    if (std::isinf(time)) {
        buf_ += time < 0 ? "-1e999" : "1e999";
        return;
    }
    appendNumber(buf_, time);
}

// ---- values by kind

bool Serializer::serializeRef(Object* o) {
    // Compares addresses, not contents: two equal but separate arrays are both written in full.
    // The position in the cache is the number the reference carries, so entries must never be
    // removed or reordered.
    for (size_t i = 0; i < cache_.size(); ++i) {
        if (cache_[i].get() == o) {
            buf_ += 'r';
            buf_ += std::to_string(i);
            return true;
        }
    }
    // Entered before the caller writes the contents, so an object that contains itself finds its
    // own entry and ends as a reference.
    cache_.emplace_back(o);
    return false;
}

void Serializer::serialize(const Value& v) {
    switch (v.type()) {
        case Type::Null:
            buf_ += 'n';
            return;
        case Type::Bool:
            buf_ += v.boolValue() ? 't' : 'f';
            return;
        case Type::Int:
            if (v.intValue() == 0) {
                buf_ += 'z';
            } else {
                buf_ += 'i';
                buf_ += std::to_string(v.intValue());
            }
            return;
        case Type::Float:
            serializeNumber(v.floatValue());
            return;
        case Type::String:
            serializeString(v.asString());
            return;
        case Type::Class: {
            const std::string& name = v.classValue()->name();
            // A class value whose name is also registered as an enum is written as an enum.
            buf_ += EnumInfo::find(name) ? 'B' : 'A';
            serializeString(name);
            return;
        }
        case Type::Enum:
            buf_ += 'B';
            serializeString(v.enumType()->name());
            return;
        case Type::Function:
            throwError("Cannot serialize function");
        default:
            break;
    }

    // The plain values above have returned already, so just objects count towards the depth. The
    // guard covers every return and throw below.
    SerializeDepthGuard guard(depth_);
    Object* obj = v.object();
    if (v.isEnumValue()) {
        // Numbered after its arguments, as the reader enters it into its cache.
        if (useCache) {
            // This looks the object up without adding it, which is why serializeRef is not used:
            // that would number the enum value before its arguments.
            for (size_t i = 0; i < cache_.size(); ++i) {
                if (cache_[i].get() == obj) {
                    buf_ += 'r';
                    buf_ += std::to_string(i);
                    return;
                }
            }
        }
        const EnumValue& e = *v.enumValue();
        // By name, constructor Red of Color without arguments is wy5:Colory3:Red:0; by index, if
        // it is number 2, it is jy5:Color:2:0. The last number is the argument count, which takes
        // the place of a closing tag.
        buf_ += useEnumIndex ? 'j' : 'w';
        serializeString(e.type->name());
        if (useEnumIndex) {
            buf_ += ':';
            buf_ += std::to_string(e.index);
        } else {
            serializeString(e.constructorName());
        }
        buf_ += ':';
        buf_ += std::to_string(e.args.size());
        for (auto& a : e.args) serialize(a);
        if (useCache) cache_.emplace_back(obj);
        return;
    }

    // With the cache off nothing is looked up or entered: a shared object is written again in full
    // at each place, and a cycle ends at the depth limit.
    if (useCache && serializeRef(obj)) return;
    switch (v.type()) {
        case Type::Record: {
            buf_ += 'o';
            for (auto& [name, field] : v.record()->fields()) {
                serializeString(name);
                serialize(field);
            }
            buf_ += 'g';
            return;
        }
        case Type::Array:
            serializeArray(*v.array());
            return;
        case Type::Map: {
            const Map& m = *v.map();
            switch (m.keyKind) {
                case Map::KeyKind::String:
                    buf_ += 'b';
                    for (auto& [k, val] : m.entries()) {
                        serializeString(k.isString() ? k.asString() : k.toString());
                        serialize(val);
                    }
                    break;
                case Map::KeyKind::Int:
                    buf_ += 'q';
                    for (auto& [k, val] : m.entries()) {
                        // Int keys carry no type tag, just this colon, and the tag of the value
                        // ends the digits: a map from 5 to true is q:5th.
                        buf_ += ':';
                        buf_ += std::to_string(k.asInt());
                        serialize(val);
                    }
                    break;
                case Map::KeyKind::Object:
                case Map::KeyKind::Enum:
                    buf_ += 'M';
                    for (auto& [k, val] : m.entries()) {
                        serialize(k);
                        serialize(val);
                    }
                    break;
            }
            buf_ += 'h';
            return;
        }
        case Type::Instance:
            break;
        default:
            throwError("Cannot serialize " + v.toString());
    }

    // The special forms are tested before the plain class form, and the first that fits wins.
    // Dates and byte buffers have no closing tag.
    if (auto* date = dynamic_cast<Date*>(obj)) {
        buf_ += 'v';
        appendDateTime(date->time);
        return;
    }
    if (auto* bytes = dynamic_cast<Bytes*>(obj)) {
        const auto& b = bytes->data;
        size_t n = b.size();
        buf_ += 's';
        // The number of characters, six bits each, rounded up and without padding: 1 byte gives 2,
        // 2 bytes give 3, 3 bytes give 4.
        buf_ += std::to_string((n * 8 + 5) / 6);
        buf_ += ':';
        size_t i = 0;
        for (; i + 2 < n; i += 3) {
            uint8_t b1 = b[i], b2 = b[i + 1], b3 = b[i + 2];
            buf_ += BASE64[b1 >> 2];
            buf_ += BASE64[((b1 << 4) | (b2 >> 4)) & 63];
            buf_ += BASE64[((b2 << 2) | (b3 >> 6)) & 63];
            buf_ += BASE64[b3 & 63];
        }
        // One or two bytes may remain. Their missing low bits are filled with zeros, and the
        // characters written match the length given above.
        if (n - i == 2) {
            uint8_t b1 = b[i], b2 = b[i + 1];
            buf_ += BASE64[b1 >> 2];
            buf_ += BASE64[((b1 << 4) | (b2 >> 4)) & 63];
            buf_ += BASE64[(b2 << 2) & 63];
        } else if (n - i == 1) {
            uint8_t b1 = b[i];
            buf_ += BASE64[b1 >> 2];
            buf_ += BASE64[(b1 << 4) & 63];
        }
        return;
    }
    const ClassInfo* cls = obj->classInfo();
    if (auto* custom = dynamic_cast<CustomSerializable*>(obj)) {
        buf_ += 'C';
        serializeString(cls->name());
        // The object writes through this same writer, so its strings, references and nesting count
        // with the rest. The closing tag is added here, not by the object.
        custom->serializeCustom(*this);
        buf_ += 'g';
        return;
    }
    buf_ += 'c';
    serializeString(cls->name());
    serializeFields(*obj, *cls);
    buf_ += 'g';
}

// ---- containers

void Serializer::serializeFields(Object& o, const ClassInfo& cls) {
    // Only fields the reader can store again; computed read-only values are left out.
    for (auto& name : cls.fieldNames()) {
        const FieldInfo* f = cls.findField(name);
        // Skipped before the name is written, so a name is always followed by its value.
        if (!f || !f->get || (!f->set && !f->setPlain)) continue;
        serializeString(name);
        serialize(f->get(o));
    }
}

void Serializer::serializeArray(const Array& a) {
    buf_ += 'a';
    int64_t nulls = 0;
    // Nulls are held back until another item or the end comes, then written as one run: null,
    // null, 5, null becomes au2i5nh.
    auto flushNulls = [&] {
        if (nulls == 1) {
            buf_ += 'n';
        } else if (nulls > 1) {
            buf_ += 'u';
            buf_ += std::to_string(nulls);
        }
        nulls = 0;
    };
    for (auto& item : a.items) {
        if (item.isNull()) {
            ++nulls;
            continue;
        }
        flushNulls();
        serialize(item);
    }
    // Without this call, nulls at the end would be lost and the array would read back shorter.
    flushNulls();
    buf_ += 'h';
}

// ---- registration

RT_REGISTER_CLASS(Serializer, "Serializer", Object) {
    b.constructor<>();
    b.field("useCache", &Serializer::useCache);
    b.field("useEnumIndex", &Serializer::useEnumIndex);
    b.method("serialize", &Serializer::serialize);
    b.method("toString", &Serializer::toString);
    // Bound by address, so a script that sets it changes the default for writers made later.
    b.staticField("USE_CACHE", &Serializer::USE_CACHE);
    b.staticField("USE_ENUM_INDEX", &Serializer::USE_ENUM_INDEX);
    b.staticProperty("BASE64", [] { return Value(Serializer::BASE64); });
    b.staticMethod("run", &Serializer::run);
}

}  // namespace rt
