// Sections: resolvers, digits/floats/escapes, values by tag, objects and enums, registration.
#include "runtime/Unserializer.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "runtime/Bind.h"
#include "runtime/Bytes.h"
#include "runtime/Containers.h"
#include "runtime/Date.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Serializer.h"

namespace rt {

// ---- resolvers

const ClassInfo* AllowListResolver::resolveClass(std::string_view name) const {
    // A name that is not allowed and one that is not registered both give null, so the reader
    // reports the same "Class not found" for either.
    return allowsClass(name) ? ClassInfo::find(name) : nullptr;
}

const EnumInfo* AllowListResolver::resolveEnum(std::string_view name) const {
    return EnumInfo::find(name);
}

// One shared object, created at the first call.
const std::shared_ptr<NullResolver>& NullResolver::instance() {
    static const auto r = std::make_shared<NullResolver>();
    return r;
}

const std::shared_ptr<AllowListResolver>& Unserializer::DEFAULT_RESOLVER() {
    static const auto r = std::make_shared<AllowListResolver>();
    return r;
}

Unserializer::Unserializer(std::string text) : text_(std::move(text)), resolver_(DEFAULT_RESOLVER()) {}

void Unserializer::setResolver(std::shared_ptr<const Resolver> r) {
    // Null selects the NullResolver, so `resolver_` can be used without a null check. The explicit
    // conversion gives both branches the same type.
    resolver_ = r ? std::move(r) : std::shared_ptr<const Resolver>(NullResolver::instance());
}

// Reads a single value with the default resolver; text after that value is not looked at.
Value Unserializer::run(std::string text) {
    return Unserializer(std::move(text)).unserialize();
}

// ---- digits, floats and escapes

namespace {

// A character that is not a hex digit counts as 0, so "%4G" unescapes to code 0x40.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Decides only how far a number's text reaches; parseFloat makes sense of what was collected.
bool isFloatChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.' || c == '/' || c == 'e' || c == 'E';
}

const std::array<uint8_t, 256>& codes() {
    static const auto table = [] {
        std::array<uint8_t, 256> t{};
        // Maps each alphabet character to its 6-bit value. Other bytes keep 0, the same value as
        // the alphabet's first character.
        for (size_t i = 0; i < Serializer::BASE64.size(); ++i) t[uint8_t(Serializer::BASE64[i])] = uint8_t(i);
        return t;
    }();
    return table;
}

struct UnserializeDepthGuard {
    explicit UnserializeDepthGuard(int& d) : depth(d) {
        if (++depth > Unserializer::MAX_DEPTH) {
            // A constructor that throws gets no destructor call, so the count is taken back here.
            // Otherwise the depth would stay one too high after the error.
            --depth;
            throwError("Invalid data: nested too deeply");
        }
    }
    ~UnserializeDepthGuard() { --depth; }
    int& depth;
};

}  // namespace

// Reads a decimal number and stops at the first other character, which stays unread. A minus
// counts only in first place, and without digits the result is 0. Large numbers wrap to 32 bits
// (4294967297 reads as 1), so callers check the range of what they get.
int32_t Unserializer::readDigits() {
    int32_t k = 0;
    bool negative = false;
    size_t start = pos_;
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '-' && pos_ == start) {
            negative = true;
            ++pos_;
            continue;
        }
        if (c < '0' || c > '9') break;
        k = wrapAdd(wrapMul(k, 10), c - '0');
        ++pos_;
    }
    return negative ? wrapNeg(k) : k;
}

double Unserializer::readFloat() {
    size_t start = pos_;
    while (pos_ < text_.size() && isFloatChar(text_[pos_])) ++pos_;
    return parseFloat(std::string_view(text_).substr(start, pos_ - start));
}

// Moves `pos_` and sets `time` only on a match, so the caller can go on to read a number from the
// same place. It has to be tried before readFloat, which would take the minus of "-Infinity" as
// the start of a number.
bool Unserializer::readLegacyDateTime(double& time) {
    // Earlier writers put these words after the date tag; saves holding them still read.
    static constexpr std::pair<std::string_view, double> words[] = {
        {"NaN", NAN}, {"Infinity", INFINITY}, {"-Infinity", -INFINITY}};
    for (auto& [word, value] : words) {
        if (std::string_view(text_).substr(pos_, word.size()) == word) {
            pos_ += word.size();
            time = value;
            return true;
        }
    }
    return false;
}

std::string Unserializer::unescape(std::string_view s) {
    std::string out;
    // Unescaping never lengthens the text, so its size is enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A plus stands for a space, so a literal plus has to arrive as "%2B": "a%20b+c" gives "a
        // b c".
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size()) {
            out += char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Reports `pos_` as a byte offset, so callers must leave it on the offending character. At the end
// of the text the message names no character.
void Unserializer::invalidChar() {
    std::string msg = "Invalid char ";
    if (!atEnd()) msg += text_[pos_];
    msg += " at position ";
    msg += std::to_string(pos_);
    throwError(std::move(msg));
}

// ---- values by tag

std::string Unserializer::readName() {
    // A name is a full value, usually a string or a reference to an earlier one. Reading it
    // through unserialize enters a new string in `strings_`, which keeps later reference numbers
    // right.
    Value v = unserialize();
    return v.isString() ? v.asString() : v.toString();
}

void Unserializer::countValues(int64_t n) {
    // The total runs over the whole text and is never lowered, so it bounds all values together
    // rather than one container.
    expanded_ += n;
    if (expanded_ > MAX_EXPANDED_VALUES) throwError("Invalid data: too many values once references are expanded");
}

// Reads one value: a tag character, then what that tag calls for, with nested values read by
// recursion. On return `pos_` stands just after the value, which is what lets containers read
// their items one after another. Strings are numbered in `strings_`, and containers, instances,
// enum values, dates and bytes in `cache_`; the references 'R' and 'r' count on both being filled
// in reading order.
Value Unserializer::unserialize() {
    UnserializeDepthGuard guard(depth_);
    // Taken before this value counts itself and handed on with every cache entry, so that the
    // entry's weight can include the value and all it holds.
    const int64_t start = expanded_;
    countValues(1);
    if (atEnd()) invalidChar();
    char tag = text_[pos_++];
    switch (tag) {
        case 'n':
            return Value();
        case 't':
            return Value(true);
        case 'f':
            return Value(false);
        case 'z':
            return Value(0);
        case 'k':
            return Value(std::nan(""));
        case 'm':
            return Value(-INFINITY);
        case 'p':
            return Value(INFINITY);
        case 'i':
            return Value(readDigits());
        case 'd': {
            double d = readFloat();
            // Whole floats from -1 to 255 are integers to the runtime.
            if (d >= -1 && d <= 255 && d == std::floor(d)) return Value(int32_t(d));
            // Fractions, NaN and whole numbers outside the range stay floats: 255 becomes an
            // integer, 256 does not.
            return Value(d);
        }
        case 'y': {
            int32_t len = readDigits();
            // The order matters: the end is ruled out before the subtraction, which could
            // otherwise wrap, and a negative length before the cast.
            if (atEnd() || text_[pos_] != ':' || len < 0 || text_.size() - pos_ - 1 < size_t(len))
                throwError("Invalid string length");
            ++pos_;
            // The length counts the escaped text: "y5:a%20b" takes 5 characters and gives "a b".
            std::string s = unescape(std::string_view(text_).substr(pos_, size_t(len)));
            pos_ += size_t(len);
            // Stores the unescaped text under the next number, counted from 0, for 'R' to find.
            strings_.push_back(s);
            return Value(std::move(s));
        }
        case 'R': {
            int32_t n = readDigits();
            if (n < 0 || size_t(n) >= strings_.size()) throwError("Invalid string reference");
            return Value(strings_[size_t(n)]);
        }
        case 'a': {
            auto a = make<Array>();
            // The entry is opened before the items are read, so an array gets a lower reference
            // number than the containers inside it. The other containers and class instances keep
            // the same order.
            OpenEntry entry(*this, Value(a), start);
            while (true) {
                char c = peek();
                if (c == 'h') {
                    ++pos_;
                    break;
                }
                if (c == 'u') {
                    ++pos_;
                    int32_t n = readDigits();
                    // A run stands for many nulls in a few characters: "au3h" is an array of
                    // three. These nulls do not pass through countValues, so a separate total over
                    // the whole text limits them.
                    if (n < 1 || nullRunTotal_ + n > MAX_NULL_RUN_TOTAL) throwError("Invalid null run");
                    nullRunTotal_ += n;
                    // The added items are default values, which are null.
                    a->items.resize(a->items.size() + size_t(n));
                } else {
                    a->items.push_back(unserialize());
                }
            }
            return Value(a);
        }
        case 'o': {
            Value r(make<Record>());
            OpenEntry entry(*this, r, start);
            unserializeObject(r);
            return r;
        }
        case 'r': {
            int32_t n = readDigits();
            // A container still being read would come to hold itself: a cycle that reference
            // counting never frees. Only hostile text asks for one.
            if (n < 0 || size_t(n) >= cache_.size() || open_[size_t(n)]) throwError("Invalid reference");
            // A reference costs as much as the value it repeats, less the one already counted on
            // entry: a weight of 5 adds 4 here. Without this, short text whose arrays each refer
            // twice to the previous one would double in expanded size at every level.
            countValues(weights_[size_t(n)] - 1);
            return cache_[size_t(n)];
        }
        case 'c':
        case 'C': {
            std::string name = readName();
            const ClassInfo* cls = resolver_->resolveClass(name);
            if (!cls) throwError("Class not found " + name);
            // The instance must exist before its entry is opened, and the entry must be open
            // before any field is read.
            Value inst(cls->constructEmpty());
            OpenEntry entry(*this, inst, start);
            if (tag == 'c') {
                unserializeObject(inst);
                return inst;
            }
            // With 'C' the class reads its own data from this reader instead of having its fields
            // set one by one.
            auto* custom = dynamic_cast<CustomSerializable*>(inst.object());
            if (!custom) throwError("Invalid custom data");
            custom->unserializeCustom(*this);
            // The closing 'g' confirms that the class consumed exactly its own part; otherwise all
            // later reading would start in the wrong place.
            if (atEnd() || text_[pos_++] != 'g') throwError("Invalid custom data");
            return inst;
        }
        case 'w': {
            std::string name = readName();
            const EnumInfo* e = resolver_->resolveEnum(name);
            if (!e) throwError("Enum not found " + name);
            std::string ctor = readName();
            // The index -1 selects the constructor by name.
            Value v = unserializeEnum(*e, ctor, -1);
            // Enum values enter the cache after their arguments, unlike containers, so containers
            // among the arguments get the lower numbers.
            addToCache(v, start);
            return v;
        }
        case 'j': {
            std::string name = readName();
            const EnumInfo* e = resolver_->resolveEnum(name);
            if (!e) throwError("Enum not found " + name);
            // Steps over the separator between the name and the index: in "jy5:Color:2:0" the
            // index is 2 and the argument count 0.
            if (!atEnd()) ++pos_;
            int32_t index = readDigits();
            if (index < 0 || size_t(index) >= e->constructors().size())
                throwError("Unknown enum index " + name + "@" + std::to_string(index));
            Value v = unserializeEnum(*e, {}, index);
            addToCache(v, start);
            return v;
        }
        case 'l': {
            // The runtime has no linked list; a list reads as an array.
            auto a = make<Array>();
            OpenEntry entry(*this, Value(a), start);
            while (peek() != 'h') a->items.push_back(unserialize());
            ++pos_;
            return Value(a);
        }
        case 'b':
        case 'M': {
            bool stringKeys = tag == 'b';
            auto m = make<Map>(stringKeys ? Map::KeyKind::String : Map::KeyKind::Object);
            OpenEntry entry(*this, Value(m), start);
            while (peek() != 'h') {
                // Key and value are read in separate statements because reference numbers depend
                // on the reading order, and C++ does not fix the order in which call arguments are
                // evaluated.
                Value k = unserialize();
                // A string map holds text keys: 1 and "1" are one key, the later value wins.
                if (stringKeys && !k.isString()) k = Value(k.toString());
                Value v = unserialize();
                m->set(k, std::move(v));
            }
            ++pos_;
            return Value(m);
        }
        case 'q': {
            auto m = make<Map>(Map::KeyKind::Int);
            OpenEntry entry(*this, Value(m), start);
            // The end of the text reads as '\0', which ends the loop and then fails the test for
            // 'h'. A colon comes before each key: "q:4i9:7nh" maps 4 to 9 and 7 to null.
            char c = atEnd() ? '\0' : text_[pos_++];
            while (c == ':') {
                int32_t k = readDigits();
                Value v = unserialize();
                m->set(Value(k), std::move(v));
                c = atEnd() ? '\0' : text_[pos_++];
            }
            if (c != 'h') throwError("Invalid IntMap format");
            return Value(m);
        }
        case 'v': {
            Ref<Date> d;
            auto isDigit = [&](size_t i) { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; };
            // Four digits and a hyphen mark the written-out form of 19 characters; anything else
            // is a legacy word or a number.
            if (isDigit(pos_) && isDigit(pos_ + 1) && isDigit(pos_ + 2) && isDigit(pos_ + 3) &&
                pos_ + 4 < text_.size() && text_[pos_ + 4] == '-') {
                // Text that is too short leaves `d` null, so it fails the same test as a date that
                // cannot be parsed.
                if (text_.size() - pos_ >= 19) d = Date::fromLocalString(std::string_view(text_).substr(pos_, 19));
                if (!d) throwError("Invalid date");
                pos_ += 19;
            } else if (double special; readLegacyDateTime(special)) {
                d = make<Date>(special);
            } else {
                d = make<Date>(readFloat());
            }
            addToCache(Value(d), start);
            return Value(d);
        }
        case 's': {
            int32_t len = readDigits();
            if (atEnd() || text_[pos_] != ':' || len < 0 || text_.size() - pos_ - 1 < size_t(len))
                throwError("Invalid bytes length");
            ++pos_;
            const auto& code = codes();
            size_t rest = size_t(len) & 3;
            // Four characters hold three bytes; a remainder of 2 adds one byte and a remainder of
            // 3 adds two. A length of 6 gives 3 + 1 = 4 bytes.
            size_t size = (size_t(len) >> 2) * 3 + (rest >= 2 ? rest - 1 : 0);
            std::vector<uint8_t> out;
            out.reserve(size);
            size_t i = pos_;
            // End of the full groups of four; the remainder is handled after the loop.
            size_t end = pos_ + size_t(len) - rest;
            auto at = [&](size_t k) { return code[uint8_t(text_[k])]; };
            for (; i < end; i += 4) {
                uint8_t c1 = at(i), c2 = at(i + 1), c3 = at(i + 2), c4 = at(i + 3);
                // Joins four 6-bit values into three bytes; the casts drop the bits that already
                // went into the byte before.
                out.push_back(uint8_t((c1 << 2) | (c2 >> 4)));
                out.push_back(uint8_t((c2 << 4) | (c3 >> 2)));
                out.push_back(uint8_t((c3 << 6) | c4));
            }
            if (rest >= 2) {
                uint8_t c1 = at(i), c2 = at(i + 1);
                out.push_back(uint8_t((c1 << 2) | (c2 >> 4)));
                if (rest == 3) {
                    uint8_t c3 = at(i + 2);
                    out.push_back(uint8_t((c2 << 4) | (c3 >> 2)));
                }
            }
            // Moves by the full length, so a single left-over character, which yields no byte, is
            // passed as well.
            pos_ += size_t(len);
            auto b = make<Bytes>(std::move(out));
            addToCache(Value(b), start);
            return Value(b);
        }
        case 'A': {
            std::string name = readName();
            const ClassInfo* cls = resolver_->resolveClass(name);
            if (!cls) throwError("Class not found " + name);
            // The value is the class itself, not an instance, and takes no reference number.
            return Value::ofClass(cls);
        }
        case 'B': {
            std::string name = readName();
            const EnumInfo* e = resolver_->resolveEnum(name);
            if (!e) throwError("Enum not found " + name);
            return Value::ofEnum(e);
        }
        case 'x':
            // The value that follows is read in full and then thrown, so whoever asked for the
            // data receives the stored exception.
            throw Exception(unserialize());
        default:
            break;
    }
    // Steps back onto the unknown tag so that the message shows it and its position.
    --pos_;
    invalidChar();
}

// ---- objects and enums

void Unserializer::unserializeObject(const Value& target) {
    // Reads key and value pairs up to the closing 'g', filling either a record or the fields of an
    // instance. The end of the text before that 'g' is an error.
    while (true) {
        if (atEnd()) throwError("Invalid object");
        if (text_[pos_] == 'g') {
            ++pos_;
            return;
        }
        Value k = unserialize();
        // Keys may be written out or be references to earlier strings, as both give a string
        // value.
        if (!k.isString()) throwError("Invalid object key");
        Value v = unserialize();
        if (auto* r = target.record()) {
            r->set(k.asString(), std::move(v));
        } else {
            setField(target, k.asString(), v, NullMode::Strict, /*plain=*/true);
        }
    }
}

Value Unserializer::unserializeEnum(const EnumInfo& e, std::string_view ctor, int32_t index) {
    // The argument count follows a colon, and the arguments come right after it.
    if (atEnd() || text_[pos_++] != ':') throwError("Invalid enum format");
    int32_t nargs = readDigits();
    std::vector<Value> args;
    // The list grows only as arguments are actually read. A huge count in a short text therefore
    // fails at the end of the text instead of reserving memory for it, and a count below 1 reads
    // none.
    for (int32_t i = 0; i < nargs; ++i) args.push_back(unserialize());
    return index >= 0 ? e.createByIndex(index, args) : e.create(ctor, args);
}

// ---- registration

RT_REGISTER_CLASS(Unserializer, "Unserializer", Object) {
    // setResolver is not registered here; `run` and a newly constructed reader start with the
    // default resolver.
    b.constructor<std::string>();
    b.method("unserialize", &Unserializer::unserialize);
    b.staticMethod("run", &Unserializer::run);
}

}  // namespace rt
