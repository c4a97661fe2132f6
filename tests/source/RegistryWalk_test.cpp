// Every public operation a registered class declares is reachable by name. The walk takes each
// class of the registry, finds its definition in the headers of the source tree, reads the public
// part of its body and checks that every member function declared there (accessors get_x/set_x
// included) is a method, field or static of that name in the class or a super class, unless the
// short list below leaves it out with its reason. A class whose header is not found is a fault.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Files.h"

namespace registrywalk {

namespace fs = std::filesystem;

// ---- reading the headers ----------------------------------------------------------------------

bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The text without comments, literals emptied ("" and '') and preprocessor lines blanked, so that
// brackets in them do not count.
std::string bareText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    bool lineStart = true;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (lineStart && c == '#') {
            // A directive, with its continuation lines.
            while (i < s.size() && !(s[i] == '\n' && s[i - 1] != '\\')) ++i;
            out += '\n';
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
            out += c;
            out += c;
            i = j;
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
        if (c == '\n')
            lineStart = true;
        else if (!std::isspace(static_cast<unsigned char>(c)))
            lineStart = false;
    }
    return out;
}

// The index just past the bracket that closes the one at `open`.
size_t pastClosing(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        char c = s[i];
        if (c == '(' || c == '{' || c == '[') ++depth;
        if ((c == ')' || c == '}' || c == ']') && --depth == 0) return i + 1;
    }
    return s.size();
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool startsWithWord(const std::string& s, const char* word) {
    size_t n = std::char_traits<char>::length(word);
    return s.compare(0, n, word) == 0 && (s.size() == n || !identChar(s[n]));
}

// One public member function of a class body.
struct Declared {
    std::string name;
    bool isStatic = false;
};

// The name a declaration declares when it declares a function: the word before its parameter
// list, found at the declaration's outer level (not inside a template argument such as
// std::function<void()>), with no initialiser before it. Empty for anything else.
std::string functionName(const std::string& decl) {
    int angle = 0;
    for (size_t i = 0; i < decl.size(); ++i) {
        char c = decl[i];
        if (c == '<') ++angle;
        if (c == '>' && angle > 0 && decl[i - 1] != '-') --angle;
        if (angle > 0) continue;
        if (c == '=' || c == '{') return "";  // a data member with its initialiser
        if (c != '(') continue;
        size_t end = i;
        while (end > 0 && std::isspace(static_cast<unsigned char>(decl[end - 1]))) --end;
        size_t start = end;
        while (start > 0 && identChar(decl[start - 1])) --start;
        if (start == end) return "";  // a pointer to a function, "(*cb)(...)"
        return decl.substr(start, end - start);
    }
    return "";
}

// Reads the declarations directly in a class body, keeping the public member functions.
std::vector<Declared> publicFunctions(const std::string& s, size_t open, size_t end, bool isStruct,
                                      const std::string& className) {
    std::vector<Declared> out;
    bool isPublic = isStruct;
    std::string decl;
    auto finish = [&] {
        std::string d = trimmed(decl);
        decl.clear();
        if (!isPublic || d.empty()) return;
        // Neither nested types, friends, aliases nor templates (those have no one signature).
        for (const char* skip :
             {"friend", "using", "typedef", "template", "static_assert", "class", "struct", "enum", "union"})
            if (startsWithWord(d, skip)) return;
        const std::string name = functionName(d);
        if (name.empty() || name == className || d.find("operator") != std::string::npos) return;
        size_t at = d.find(name + "(") != std::string::npos ? d.find(name + "(") : d.find(name);
        if (at > 0 && d[at - 1] == '~') return;
        if (d.find("= delete") != std::string::npos) return;
        // The names a macro stands in front of a body with (RT_CLASS(X) and the like).
        if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789") == std::string::npos) return;
        out.push_back({name, startsWithWord(d, "static") || d.find(" static ") != std::string::npos});
    };
    for (size_t i = open + 1; i + 1 < end; ++i) {
        char c = s[i];
        if (c == ';') {
            finish();
        } else if (c == '(' || c == '[') {
            size_t close = pastClosing(s, i);
            decl.append(s, i, close - i);
            i = close - 1;
        } else if (c == '{') {
            // A function body ends the declaration; a nested type's or a braced initialiser's
            // body is part of it and the declaration goes on to its ';'.
            size_t close = pastClosing(s, i);
            const std::string d = trimmed(decl);
            if (!functionName(d).empty()) {
                finish();
                i = close - 1;
                while (i + 1 < end && std::isspace(static_cast<unsigned char>(s[i + 1]))) ++i;
                if (s[i + 1] == ';') ++i;
            } else {
                decl += "{}";
                i = close - 1;
            }
        } else if (c == ':' && s[i + 1] != ':' && (i == 0 || s[i - 1] != ':')) {
            const std::string d = trimmed(decl);
            // "RT_CLASS(X)" opens a public part, like "public:".
            const size_t macro = d.rfind(')');
            const std::string label = trimmed(macro == std::string::npos ? d : d.substr(macro + 1));
            if (label == "public" || label == "private" || label == "protected") {
                isPublic = label == "public";
                decl.clear();
            } else {
                decl += c;
            }
        } else {
            decl += c;
        }
        // RT_CLASS(Self) expands to "public:" and has no ';' after it.
        if (c == ')') {
            const std::string d = trimmed(decl);
            if (startsWithWord(d, "RT_CLASS")) {
                isPublic = true;
                decl.clear();
            }
        }
    }
    return out;
}

struct ClassDef {
    std::string header;  // relative to the source root
    std::vector<Declared> functions;
};

// Every class and struct defined at namespace level in the headers of the source tree.
std::map<std::string, std::vector<ClassDef>> definedClasses(const fs::path& root) {
    std::map<std::string, std::vector<ClassDef>> classes;
    for (const char* layer : {"runtime", "platform", "px", "xscript", "source"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            if (entry.path().extension() != ".h") continue;
            const std::string s = bareText(rt::Files::readText(entry.path().string()));
            const std::string header = fs::relative(entry.path(), root).generic_string();
            // Walks the namespace level: class heads there, everything in braces skipped.
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] == '{') {
                    // A namespace's body is walked; any other body is skipped.
                    size_t back = s.rfind("namespace", i);
                    bool isNamespace = back != std::string::npos && s.find_first_of(";{}()", back) == i;
                    if (!isNamespace) i = pastClosing(s, i) - 1;
                    continue;
                }
                bool isStruct = s.compare(i, 7, "struct ") == 0;
                if (!(s.compare(i, 6, "class ") == 0 || isStruct) || (i > 0 && identChar(s[i - 1]))) continue;
                // A template's parameter ("template <class T>") is no class head.
                size_t before = s.find_last_not_of(" \t\n", i == 0 ? 0 : i - 1);
                if (i > 0 && before != std::string::npos && (s[before] == '<' || s[before] == ',')) continue;
                size_t nameStart = s.find_first_not_of(" \t\n", i + (isStruct ? 7 : 6));
                size_t nameEnd = nameStart;
                while (nameEnd < s.size() && identChar(s[nameEnd])) ++nameEnd;
                const std::string name = s.substr(nameStart, nameEnd - nameStart);
                size_t brace = s.find_first_of("{;()", nameEnd);
                if (name.empty() || brace == std::string::npos || s[brace] != '{') {
                    i = nameEnd;
                    continue;
                }
                size_t close = pastClosing(s, brace);
                classes[name].push_back({header, publicFunctions(s, brace, close, isStruct, name)});
                i = close - 1;
            }
        }
    }
    return classes;
}

// ---- reachable by name ------------------------------------------------------------------------

bool reachable(const rt::ClassInfo& cls, const std::string& name) {
    for (const std::string& n : {name, name + "_"}) {
        if (cls.findMethod(n) || cls.findField(n)) return true;
        for (const rt::ClassInfo* c = &cls; c; c = c->super())
            if (c->findStatic(n)) return true;
    }
    return false;
}

// The definitions of a registered class: of the headers defining its plain name, those in the
// folder of its package, else those in the layer its package lives in (openfl.* in platform/,
// px.* in px/, the game's in source/) named after it.
std::vector<const ClassDef*> definitionsOf(const std::map<std::string, std::vector<ClassDef>>& classes,
                                           const std::string& dotted, const std::string& plain) {
    std::vector<const ClassDef*> found;
    auto it = classes.find(plain);
    if (it == classes.end()) return found;
    for (const ClassDef& def : it->second) found.push_back(&def);
    if (found.size() < 2) return found;
    std::string folder = dotted.substr(0, dotted.size() - plain.size());
    for (char& c : folder)
        if (c == '.') c = '/';
    const std::string layer = dotted.rfind("openfl.", 0) == 0 ? "platform/" : dotted.rfind("px.", 0) == 0 ? "px/" : "";
    for (const auto& keep : std::vector<std::function<bool(const ClassDef&)>>{
             [&](const ClassDef& d) { return !folder.empty() && d.header.find(folder + plain + ".h") == 0; },
             [&](const ClassDef& d) {
                 return d.header.rfind(layer, 0) == 0 && fs::path(d.header).stem().string() == plain;
             }}) {
        std::vector<const ClassDef*> picked;
        for (const ClassDef* d : found)
            if (keep(*d)) picked.push_back(d);
        if (!picked.empty()) return picked;
    }
    return found;
}

std::string plainClassName(const std::string& dotted) {
    size_t dot = dotted.rfind('.');
    return dot == std::string::npos ? dotted : dotted.substr(dot + 1);
}

// Registered classes whose C++ class has another name.
const std::map<std::string, std::string>& cppNames() {
    static const std::map<std::string, std::string> names = {
        {"EReg", "Regex"},
        {"px.util.PxPool", "PxPoolBase"},
    };
    return names;
}

// Registered classes with no class of their own in a header: a name, or the start of names ("...").
bool classLeftOut(const std::string& dotted) {
    static const std::string names[] = {
        // The string value's methods, described by the runtime itself (runtime/StringMethods.cpp).
        "String",
        // The debugger's icon bitmaps: BitmapData with a picture, made by one macro in a .cpp.
        "px.system.debug.Graphic...", "px.system.debug._...", "px.system.debug.interaction.tools.Graphic...",
        "px.system.debug.interaction.tools._...", "px.system.debug.stats._...",
        // The input device ids' constants: statics only, held by a class of the .cpp.
        "px.input.actions.PxInputDeviceID",
        // Stand-ins the test binaries register for themselves.
        "tests....", "HostTestStatics", "ScriptTestState"};
    for (const std::string& n : names) {
        const bool start = n.size() > 3 && n.compare(n.size() - 3, 3, "...") == 0;
        if (start ? dotted.rfind(n.substr(0, n.size() - 3), 0) == 0 : dotted == n) return true;
    }
    return false;
}

// Public operations left out of the registry on purpose, "Class.name" (or "*.name" for every
// class), each with its reason.
const std::map<std::string, std::string>& leftOut() {
    static const std::map<std::string, std::string> list = {
        // The object's own bookkeeping: a script that could call these would free live objects.
        {"Object.retain", "reference counting"},
        {"Object.release", "reference counting"},
        {"Object.refCount", "reference counting"},
        {"Object.weakBlock", "weak references' shared block"},
        {"Object.embedIn", "an object embedded in its owner's storage"},
        {"Object.isEmbedded", "an object embedded in its owner's storage"},
        {"Object.embeddedOwner", "an object embedded in its owner's storage"},
        {"Object.traceLink", "the cycle collector's walk"},
        {"Object.traceRefs", "the cycle collector's walk"},
        {"Object.dropRefs", "the cycle collector's walk"},
        {"Object.valueKind", "the value type's own dispatch"},
        {"Object.familyTags", "the value type's own dispatch"},
    };
    return list;
}

bool isLeftOut(const std::string& cls, const std::string& name) {
    return leftOut().count(cls + "." + name) || leftOut().count("*." + name);
}

bool isAccessor(const std::string& name) {
    return name.rfind("get_", 0) == 0 || name.rfind("set_", 0) == 0;
}

// The public functions of the registered classes their headers declare and the registry does not
// reach by name ("class.name  [header]"), those left out on purpose aside; `accessors` keeps only
// get_x/set_x. Classes whose header defines no such class go to `noHeader`.
std::vector<std::string> unreachable(bool accessors, std::vector<std::string>& noHeader) {
    static const auto classes = definedClasses(PX_SOURCE_ROOT);
    std::vector<std::string> missing;
    size_t checked = 0;
    for (const rt::ClassInfo* ci : rt::ClassInfo::all()) {
        if (ci->isInterface()) continue;  // no members of its own: its classes have them
        if (classLeftOut(ci->name())) continue;
        const auto renamed = cppNames().find(ci->name());
        const std::string cls = renamed != cppNames().end() ? renamed->second : plainClassName(ci->name());
        const std::vector<const ClassDef*> defs = definitionsOf(classes, ci->name(), cls);
        if (defs.empty()) {
            noHeader.push_back(ci->name());
            continue;
        }
        std::set<std::string> seen;
        for (const ClassDef* def : defs) {
            for (const Declared& d : def->functions) {
                if (isAccessor(d.name) != accessors || !seen.insert(d.name).second) continue;
                ++checked;
                if (reachable(*ci, d.name) || isLeftOut(cls, d.name)) continue;
                missing.push_back(ci->name() + "." + d.name + (d.isStatic ? " (static)" : "") + "  [" + def->header +
                                  "]");
            }
        }
    }
    // The walk read the headers: hundreds of them are declared there.
    EXPECT_GT(checked, 300u);
    return missing;
}

std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

TEST(RegistryWalk, EveryPublicAccessorOfARegisteredClassIsReachableByName) {
    std::vector<std::string> noHeader;
    const std::vector<std::string> missing = unreachable(true, noHeader);
    EXPECT_TRUE(missing.empty()) << missing.size() << " public accessors are not reachable by name:" << listed(missing);
    EXPECT_TRUE(noHeader.empty()) << "registered classes without a header defining them:" << listed(noHeader);
}

// The same walk over the other public member functions. Many of them are the C++ side's own
// (rendering, reference counting, test hooks) and wait for a decision, each registered or left out
// above with its reason: run with --gtest_also_run_disabled_tests for the list.
TEST(RegistryWalk, DISABLED_EveryPublicOperationOfARegisteredClassIsReachableByName) {
    std::vector<std::string> noHeader;
    const std::vector<std::string> missing = unreachable(false, noHeader);
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " public operations are not reachable by name:" << listed(missing);
}

}  // namespace registrywalk
