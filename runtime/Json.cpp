/*
 * Reads JSON text into runtime values and writes runtime values back out as JSON text. For
 * reading, parse hands the text to nlohmann's event parser, whose callbacks on Builder fill root
 * through a stack of open containers, and a false result becomes a thrown error. For writing,
 * stringify runs Writer, which recurses through the value, appends to one string and keeps the
 * objects it is inside on a stack. Both directions stop at Json::kMaxDepth nested containers. A
 * large text is first charged to a ModMemory::Hold by an estimate, before any value is built.
 */
#include "runtime/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/EnumInfo.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Number.h"

namespace rt {

namespace {

// Builds values straight from the parser's events, so no intermediate JSON tree is made.
class Builder {
public:
    using Int = nlohmann::json::number_integer_t;
    using UInt = nlohmann::json::number_unsigned_t;
    using Float = nlohmann::json::number_float_t;

    explicit Builder(std::string_view t) : text(t) {}

    // A view, not a copy: the caller's text must outlive the builder, since parse_error scans it
    // again to find the line.
    std::string_view text;
    Value root;
    std::string error;
    // Tells a depth refusal from a syntax error: when a callback returns false the parser just
    // stops, without calling parse_error, so error stays empty.
    bool tooDeep = false;

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(Int i) { return add(Value(i)); }  // Int when it fits 32 bits, else Float
    // The parser sends integers without a minus sign here and negative ones to number_integer.
    bool number_unsigned(UInt u) { return add(Value(u)); }
    bool number_float(Float f, const std::string&) { return add(Value(double(f))); }
    bool string(std::string& s) { return add(Value(std::move(s))); }
    bool binary(nlohmann::json::binary_t&) { return false; }  // never produced by the text reader

    // The order matters. The new record is attached to its parent by add before its frame is
    // pushed, because add writes into the top frame; pushed first, the record would be stored in
    // itself. The raw pointer is taken before the reference is moved away.
    bool start_object(size_t) {
        if (!enter()) return false;
        auto r = make<Record>();
        Record* raw = r.get();
        add(Value(std::move(r)));
        open_.push_back(Frame{raw, nullptr, {}});
        return true;
    }
    // Holds the name until the value's event comes; add then stores the value under it. A nested
    // container has a frame of its own, so it leaves this key alone.
    bool key(std::string& k) {
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(size_t) {
        if (!enter()) return false;
        auto a = make<Array>();
        Array* raw = a.get();
        add(Value(std::move(a)));
        open_.push_back(Frame{nullptr, raw, {}});
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        // `position` counts the characters read, so the last one read (where the fault showed)
        // is the one before it. The parser's own column reads 0 when that character ends a line.
        size_t at = std::min(position > 0 ? position - 1 : 0, text.size());
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        // "[json.exception.parse_error.101] parse error at line 2, column 5: detail" -> "detail".
        std::string_view what = ex.what();
        // The search comes first, so front() is never reached on an empty message.
        if (auto p = what.find("] "); p != std::string_view::npos && what.front() == '[') what.remove_prefix(p + 2);
        // Only messages that begin with "parse error" carry a position to cut off; others, such as
        // a number overflow, keep their whole text after the bracket.
        if (what.rfind("parse error", 0) == 0) {
            if (auto p = what.find(": "); p != std::string_view::npos) what.remove_prefix(p + 2);
        }
        error = "JSON parse error at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) +
                ": " + std::string(what);
        return false;
    }

private:
    // One of record and array is set and the other is null; add chooses by array. The key is used
    // for records only.
    struct Frame {
        Record* record;
        Array* array;
        std::string key;
    };

    bool enter() {
        // Checked before the container is made, so kMaxDepth open containers are accepted and the
        // next one is refused.
        if (open_.size() >= size_t(Json::kMaxDepth)) {
            tooDeep = true;
            return false;
        }
        return true;
    }

    bool add(Value v) {
        // With no container open, the value is the document itself.
        if (open_.empty()) {
            root = std::move(v);
            return true;
        }
        Frame& f = open_.back();
        if (f.array)
            f.array->items.push_back(std::move(v));
        else
            f.record->set(f.key, std::move(v));
        return true;
    }

    std::vector<Frame> open_;  // containers still open; the root keeps them alive
};

// Length of a well-formed UTF-8 sequence at i (the strict form JSON readers accept), 0 if invalid.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    // The length test comes before the read, so a sequence cut off by the end of the text counts
    // as invalid instead of reading past it. The narrower lo and hi bounds below shut out overlong
    // forms and code points above U+10FFFF.
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return i + k < s.size() && at(k) >= lo && at(k) <= hi;
    };
    unsigned c = at(0);
    if (c < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, so they fall through to 0, as do lone
    // continuation bytes and F5 to FF.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;  // no surrogates
    if (c >= 0xE1 && c <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

class Writer {
public:
    explicit Writer(std::string_view indent) : indent_(indent) {}
    std::string out;

    // Scalars return from the first switch; only containers reach the checks below, so a scalar
    // may sit one level deeper than the deepest container allowed.
    void write(const Value& v, int depth) {
        switch (v.type()) {
            case Type::Null:
                out += "null";
                return;
            case Type::Bool:
                out += v.boolValue() ? "true" : "false";
                return;
            case Type::Int: {
                char buf[16];
                auto r = std::to_chars(buf, buf + sizeof buf, v.intValue());
                out.append(buf, r.ptr);
                return;
            }
            case Type::Float:
                // JSON has no notation for NaN or infinity.
                if (!std::isfinite(v.floatValue())) {
                    out += "null";
                } else if (v.floatValue() == 0) {
                    // "-0" would read back as the integer 0 and write differently the second time.
                    out += '0';
                } else {
                    appendNumber(out, v.floatValue());
                }
                return;
            case Type::String:
                string(v.asString());
                return;
            case Type::Class:
            case Type::Enum:
            case Type::EnumValue:
                string(v.toString());
                return;
            case Type::Function:
                out += "null";
                return;
            default:
                break;
        }
        Object* o = v.object();
        // Only the containers now being written are compared, so an object that appears twice side
        // by side is written twice, and just a true cycle raises. This runs before the depth test
        // so that a cycle gets its own message.
        for (auto* open : stack_)
            if (open == o) throwError("JSON stringify: the value contains itself");
        if (depth >= Json::kMaxDepth)
            throwError("JSON stringify: nested deeper than " + std::to_string(Json::kMaxDepth) + " levels");
        stack_.push_back(o);
        switch (v.type()) {
            case Type::Array: {
                auto& items = v.array()->items;
                // Leaves by break rather than return, as every case here must, so that the pop
                // after the switch still runs.
                if (items.empty()) {
                    out += "[]";
                    break;
                }
                out += '[';
                for (size_t i = 0; i < items.size(); ++i) {
                    if (i) out += ',';
                    newline(depth + 1);
                    write(items[i], depth + 1);
                }
                newline(depth);
                out += ']';
                break;
            }
            case Type::Record: {
                auto& fields = v.record()->fields();
                object(fields.size(), depth, [&](size_t i) -> std::pair<std::string_view, Value> {
                    return {fields[i].first, fields[i].second};
                });
                break;
            }
            case Type::Map: {
                auto& entries = v.map()->entries();
                // Declared outside the lambda because the returned key is a view: the text has to
                // live until object has written it.
                std::string keyText;
                object(entries.size(), depth, [&](size_t i) -> std::pair<std::string_view, Value> {
                    keyText = entries[i].first.toString();
                    return {keyText, entries[i].second};
                });
                break;
            }
            case Type::Instance: {
                Object& inst = *v.instance();
                const ClassInfo* ci = inst.classInfo();
                // The names stay in this local vector while object uses views of them. Without
                // class info the list is empty and the instance is written as "{}".
                std::vector<std::string> names = ci ? ci->fieldNames() : std::vector<std::string>{};
                object(names.size(), depth, [&](size_t i) -> std::pair<std::string_view, Value> {
                    return {names[i], ci->findField(names[i])->get(inst)};
                });
                break;
            }
            default:
                out += "null";
                break;
        }
        stack_.pop_back();
    }

private:
    // Asks entry for one pair at a time and writes the key before going into the value. With an
    // indent of two spaces, a field a of 1 gives "{", a new line with "  "a": 1", then "}" on its
    // own line; with no indent it gives {"a":1}.
    template <class Entry>
    void object(size_t n, int depth, Entry entry) {
        if (n == 0) {
            out += "{}";
            return;
        }
        out += '{';
        for (size_t i = 0; i < n; ++i) {
            if (i) out += ',';
            newline(depth + 1);
            auto [k, val] = entry(i);
            string(k);
            out += indent_.empty() ? ":" : ": ";
            write(val, depth + 1);
        }
        newline(depth);
        out += '}';
    }

    void newline(int depth) {
        if (indent_.empty()) return;
        out += '\n';
        for (int i = 0; i < depth; ++i) out += indent_;
    }

    // Copies plain spans whole and breaks them only at bytes that need an escape. For a"b the
    // quote at 1 flushes "a", the escape is added, run becomes 2, and the final append adds "b".
    void string(std::string_view s) {
        static const char* hexDigits = "0123456789abcdef";
        out += '"';
        size_t run = 0;  // start of the pending span copied as it stands
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
                ++i;
                continue;
            }
            if (c >= 0x80) {
                // A valid sequence stays in the pending span and is copied unescaped. An invalid
                // one advances a single byte, so a three-byte character missing its last byte
                // gives two replacement characters.
                if (size_t n = utf8SequenceLength(s, i)) {
                    i += n;
                    continue;
                }
            }
            out.append(s.substr(run, i - run));
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default:
                    if (c >= 0x80) {
                        out += "\\ufffd";  // a stray byte: keep the file readable by any JSON reader
                    } else {
                        out += "\\u00";
                        out += hexDigits[c >> 4];
                        out += hexDigits[c & 15];
                    }
            }
            run = ++i;
        }
        out.append(s.substr(run));
        out += '"';
    }

    std::string_view indent_;
    std::vector<Object*> stack_;
};

}  // namespace

std::string Json::documentName(std::string_view name, size_t bytes) {
    return "JSON document " + (name.empty() ? std::string() : std::string(name) + " ") + "(" + std::to_string(bytes) +
           " bytes)";
}

// Estimates the size of the built tree in one pass, without checking the syntax. The root counts
// as one value, each bracket adds one for a first element and each comma one more: {"a":[1,2]}
// gives 4 values, 1 field, 1 object and 1 list, on top of its 11 bytes of text. An empty container
// is counted one value too high.
int64_t Json::treeBytes(std::string_view text) noexcept {
    int64_t values = 1, fields = 0, objects = 0, lists = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and commas or brackets
            // inside strings are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case ',':
                ++values;
                break;
            case ':':
                ++fields;
                break;
            case '{':
                ++objects, ++values;
                break;
            case '[':
                ++lists, ++values;
                break;
            default:
                break;
        }
    }
    return int64_t(text.size()) + values * kValueBytes + fields * kFieldBytes + objects * kObjectBytes +
           lists * kListBytes;
}

// The hold is a local, so it lasts only for the parse; a caller that wants it to last as long as
// the value passes its own to the overload below.
Value Json::parse(std::string_view text, std::string_view name) {
    ModMemory::Hold hold;
    return parse(text, name, hold);
}

Value Json::parse(std::string_view text, std::string_view name, ModMemory::Hold& keep) {
    ModMemory::Hold hold;
    // Set before parsing, so that a refusal comes before the tree takes up memory. Shorter texts
    // leave the hold unset.
    if (text.size() >= kChargedFromBytes) hold.set(treeBytes(text), documentName(name, text.size()));
    Builder b(text);
    // The parser also demands the end of the text after the value, so "1 2" fails.
    bool ok = nlohmann::json::sax_parse(text, &b);
    if (!ok) {
        if (b.tooDeep) throwError("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
        throwError(b.error.empty() ? std::string("JSON parse error") : b.error);
    }
    // Reached only on success: when parsing throws, the caller's hold is left as it was.
    keep = std::move(hold);
    return std::move(b.root);
}

Value Json::parseFile(const std::string& path) {
    std::string text = Files::readText(path, kMaxFileBytes);
    try {
        return parse(text, path);
    } catch (const ModMemory::Refused&) {
        throw;  // it names the file already
    } catch (const Exception& e) {
        throwError(path + ": " + e.what());
    }
}

std::string Json::stringify(const Value& value, std::string_view indent) {
    Writer w(indent);
    w.write(value, 0);
    // A member is not moved on return by itself; without std::move the whole text would be copied.
    return std::move(w.out);
}

}  // namespace rt
