// Functions reached by name keep their C++ default arguments. The walk below takes every class
// of the registry, finds each registered method, static function and constructor in the headers
// of the source tree, and checks that a call by name with the trailing arguments left out passes
// what a C++ caller leaving them out would. Calls through the script hosts that show a default
// arriving for real sit with those hosts' tests.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Files.h"
#include "runtime/Function.h"
#include "runtime/Path.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

namespace {

namespace fs = std::filesystem;

// ---- reading the headers ----------------------------------------------------------------------

// The index of the quote that ends the literal opening at `open` (a string or a character).
size_t literalEnd(const std::string& s, size_t open) {
    size_t j = open + 1;
    while (j < s.size() && s[j] != s[open]) j += s[j] == '\\' ? 2 : 1;
    return j;
}

// Appends the literal opening at `open` to `out`; the index of its closing quote.
size_t copyLiteral(const std::string& s, size_t open, std::string& out) {
    size_t j = literalEnd(s, open);
    out.append(s, open, j + 1 - open);
    return j;
}

// The text without comments; string and character literals kept.
std::string withoutComments(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            i = copyLiteral(s, i, out);
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 1;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

bool isIdent(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The index just past the bracket that closes the one at `open`, skipping literals.
size_t closing(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            size_t j = literalEnd(s, i);
            i = j;
        } else if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
    }
    return s.size();
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Top-level pieces of a parameter list.
std::vector<std::string> splitParams(const std::string& list) {
    std::vector<std::string> out;
    int depth = 0;
    std::string cur;
    for (size_t i = 0; i < list.size(); ++i) {
        char c = list[i];
        if (c == '"' || c == '\'') {
            i = copyLiteral(list, i, cur);
            continue;
        }
        if (c == '(' || c == '<' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '>' || c == '}' || c == ']') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!trim(cur).empty()) out.push_back(trim(cur));
    if (out.size() == 1 && out[0] == "void") out.clear();
    return out;
}

struct Param {
    std::string type;
    std::optional<std::string> defaultText;
};

// "const std::string& name = \"x\"" -> type and default; nullopt for text that is no parameter.
std::optional<Param> parseParam(const std::string& p) {
    int depth = 0;
    size_t eq = std::string::npos;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '"' || c == '\'') {
            size_t j = literalEnd(p, i);
            i = j;
            continue;
        }
        if (c == '(' || c == '<' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '>' || c == '}' || c == ']') --depth;
        if (c == '=' && depth == 0 && eq == std::string::npos) eq = i;
    }
    std::string decl = trim(p.substr(0, eq));
    // A declaration has a type and a name (or at least a type): two words, or a symbol.
    if (decl.empty()) return std::nullopt;
    Param out{decl, std::nullopt};
    if (eq != std::string::npos) {
        size_t words = 0;
        for (size_t i = 0; i < decl.size(); ++i)
            if (isIdent(decl[i]) && (i == 0 || !isIdent(decl[i - 1]))) ++words;
        if (words < 2 && decl.find_first_of("*&<:") == std::string::npos) return std::nullopt;
        out.defaultText = trim(p.substr(eq + 1));
    }
    return out;
}

// The declarations of `member` directly in a class body (inline function bodies are one level
// deeper, so calls there are not taken for declarations).
std::vector<std::vector<Param>> declarationsIn(const std::string& s, size_t bodyOpen, size_t bodyEnd,
                                               const std::string& member) {
    std::vector<std::vector<Param>> found;
    int depth = 0;
    for (size_t i = bodyOpen; i < bodyEnd; ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            size_t j = literalEnd(s, i);
            i = j;
            continue;
        }
        if (c == '{' || c == '(' || c == '[') {
            if (depth == 1 && c == '(') {
                // Is the word before this bracket the member?
                size_t end = i;
                while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
                size_t start = end;
                while (start > 0 && isIdent(s[start - 1])) --start;
                if (s.compare(start, end - start, member) == 0 && end - start == member.size() &&
                    (start == 0 || (s[start - 1] != '.' && s[start - 1] != '>' && s[start - 1] != ':'))) {
                    size_t close = closing(s, i);
                    std::vector<Param> params;
                    bool ok = true;
                    for (const std::string& piece : splitParams(s.substr(i + 1, close - i - 2))) {
                        auto p = parseParam(piece);
                        if (!p)
                            ok = false;
                        else
                            params.push_back(*p);
                    }
                    if (ok) found.push_back(std::move(params));
                    i = close - 1;
                    continue;
                }
            }
            ++depth;
        } else if (c == '}' || c == ')' || c == ']') {
            --depth;
        }
    }
    return found;
}

// Every class and struct defined in the headers of the source tree, by its plain name.
struct ClassBody {
    const std::string* text;
    size_t open;
    size_t end;
};

class SourceTree {
public:
    SourceTree() {
        const fs::path root = fs::path(PX_FIXTURES_DIR) / ".." / "..";
        for (const char* layer : {"runtime", "platform", "px", "xscript", "source"}) {
            for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
                if (entry.path().extension() != ".h") continue;
                texts_.push_back(
                    std::make_unique<std::string>(withoutComments(rt::Files::readText(entry.path().string()))));
                const std::string& s = *texts_.back();
                for (size_t at = 0; (at = findKeyword(s, at)) != std::string::npos;) {
                    size_t nameStart = s.find_first_not_of(" \t\n", at);
                    // Attributes and export macros are not used on class heads here.
                    size_t nameEnd = nameStart;
                    while (nameEnd < s.size() && isIdent(s[nameEnd])) ++nameEnd;
                    std::string name = s.substr(nameStart, nameEnd - nameStart);
                    size_t brace = s.find_first_of("{;()", nameEnd);
                    at = nameEnd;
                    if (name.empty() || brace == std::string::npos || s[brace] != '{') continue;
                    classes_[name].push_back({&s, brace, closing(s, brace)});
                }
            }
        }
    }
    const std::vector<ClassBody>* find(const std::string& name) const {
        auto it = classes_.find(name);
        return it == classes_.end() ? nullptr : &it->second;
    }

private:
    static size_t findKeyword(const std::string& s, size_t from) {
        for (size_t i = from; i < s.size(); ++i) {
            for (const char* kw : {"class ", "struct "}) {
                size_t n = std::char_traits<char>::length(kw);
                if (s.compare(i, n, kw) == 0 && (i == 0 || !isIdent(s[i - 1]))) return i + n;
            }
        }
        return std::string::npos;
    }
    std::vector<std::unique_ptr<std::string>> texts_;
    std::map<std::string, std::vector<ClassBody>> classes_;
};

// ---- what a left-out argument must be ---------------------------------------------------------

// A C++ default as a value when it is a plain literal (null-like, bool, number, text).
enum class Literal { Null, Value, Unknown };
Literal literalOf(std::string t, rt::Value& out) {
    t = trim(t);
    for (const char* wrap : {"rt::Value(", "Value(", "std::string(", "std::optional<std::string>("}) {
        size_t n = std::char_traits<char>::length(wrap);
        if (t.size() > n && t.compare(0, n, wrap) == 0 && t.back() == ')')
            return literalOf(t.substr(n, t.size() - n - 1), out);
    }
    if (t.empty() || t == "nullptr" || t == "std::nullopt" || t == "{}" || t == "NULL") return Literal::Null;
    if (t == "true" || t == "false") {
        out = rt::Value(t == "true");
        return Literal::Value;
    }
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"' && t.find('\\') == std::string::npos) {
        out = rt::Value(t.substr(1, t.size() - 2));
        return Literal::Value;
    }
    std::string num = t;
    while (!num.empty() && std::strchr("fFuUlL", num.back()) && num.compare(0, 2, "0x") != 0) num.pop_back();
    char* end = nullptr;
    double d =
        num.compare(0, 2, "0x") == 0 ? double(std::strtoll(num.c_str(), &end, 16)) : std::strtod(num.c_str(), &end);
    if (!num.empty() && end && *end == '\0' && std::isfinite(d)) {
        out = rt::Value(d);
        return Literal::Value;
    }
    return Literal::Unknown;
}

bool isOptional(const std::string& type) {
    return type.find("optional") != std::string::npos;
}

// Why the value a left-out argument reaches C++ with differs from the C++ default; empty when
// they agree.
std::string mismatch(const Param& param, const rt::Value& passed) {
    rt::Value expected;
    switch (literalOf(*param.defaultText, expected)) {
        case Literal::Null:
            return passed.isNull() ? "" : "passes " + passed.toString() + " where C++ has none";
        case Literal::Unknown:
            return passed.isNull() ? "passes null where C++ has " + *param.defaultText : "";
        case Literal::Value:
            break;
    }
    // A hexadecimal colour written for a 32-bit parameter arrives wrapped, as C++ converts it.
    const bool int32Param =
        param.type.find("int32_t") != std::string::npos && param.type.find("uint") == std::string::npos;
    if (int32Param && expected.isNumber() && expected.asFloat() > 2147483647.0 && expected.asFloat() < 4294967296.0)
        expected = rt::Value(int32_t(uint32_t(expected.asFloat())));
    if (passed.isNull()) {
        // Null converts to 0, false and "" for plain parameters; an optional one stays empty.
        bool zeroLike = (expected.isNumber() && expected.asFloat() == 0) ||
                        (expected.isBool() && !expected.boolValue()) ||
                        (expected.isString() && expected.asString().empty());
        return zeroLike && !isOptional(param.type) ? "" : "passes null where C++ has " + *param.defaultText;
    }
    if (expected.isNumber() ? passed.isNumber() && passed.asFloat() == expected.asFloat() : passed == expected)
        return "";
    return "passes " + passed.toString() + " where C++ has " + *param.defaultText;
}

struct Checked {
    size_t functions = 0;
    std::vector<std::string> faults;
};

// Checks one registered function against its C++ declarations of the same parameter count.
void check(const SourceTree& tree, const std::string& cls, const std::string& member, const rt::Signature& sig,
           const std::string& label, Checked& out) {
    if (sig.arity < 0) return;  // written over raw arguments
    const auto* bodies = tree.find(cls);
    if (!bodies) return;
    for (const std::string& name : {member, member + "_"}) {
        for (const ClassBody& body : *bodies) {
            for (const auto& params : declarationsIn(*body.text, body.open, body.end, name)) {
                if (params.size() != size_t(sig.arity)) continue;
                bool anyDefault = false;
                for (const Param& p : params) anyDefault = anyDefault || p.defaultText.has_value();
                if (!anyDefault) continue;
                ++out.functions;
                // Called by name with every argument that has a default left out.
                size_t given = 0;
                while (given < params.size() && !params[given].defaultText) ++given;
                std::vector<rt::Value> args(given, rt::Value(1));
                std::vector<rt::Value> passed = sig.fill(args);
                for (size_t i = given; i < params.size(); ++i) {
                    if (!params[i].defaultText) continue;
                    std::string why = mismatch(params[i], passed[i]);
                    if (!why.empty())
                        out.faults.push_back(label + " parameter " + std::to_string(i + 1) + " (" + params[i].type +
                                             "): " + why);
                }
                if (sig.defaults.size() > size_t(sig.arity))
                    out.faults.push_back(label + ": more defaults than parameters");
                return;
            }
        }
    }
}

std::string plainName(const std::string& dotted) {
    size_t dot = dotted.rfind('.');
    return dot == std::string::npos ? dotted : dotted.substr(dot + 1);
}

TEST(RegisteredDefaults, EveryFunctionReachedByNameKeepsItsCppDefaults) {
    const SourceTree tree;
    Checked checked;
    for (const rt::ClassInfo* ci : rt::ClassInfo::all()) {
        const std::string cls = plainName(ci->name());
        for (const std::string& m : ci->methodNames()) {
            const rt::MethodInfo* info = ci->findMethod(m);
            if (info->owner != ci) continue;  // checked with the class that declares it
            check(tree, cls, m, info->signature, ci->name() + "." + m, checked);
        }
        for (const rt::Value& v : ci->staticFunctions()) {
            auto* fn = dynamic_cast<rt::StaticFunction*>(v.function());
            if (!fn) continue;
            check(tree, cls, plainName(fn->name()), fn->signature, fn->name(), checked);
        }
        check(tree, cls, cls, ci->constructorSignature(), "new " + ci->name(), checked);
    }
    // The walk found the functions: hundreds of registered functions have C++ defaults.
    EXPECT_GT(checked.functions, 100u);
    std::string all;
    for (const std::string& f : checked.faults) all += "\n  " + f;
    EXPECT_TRUE(checked.faults.empty()) << checked.faults.size() << " registrations lose C++ defaults:" << all;
}

}  // namespace
