// Every public operation a registered class declares is reachable by name or left out with a
// reason. The walk takes each class of the registry, finds its definition in the headers of the
// source tree, reads the public part of its body and checks that every member function declared
// there (accessors get_x/set_x included) is a method, field or static of that name in the class or a
// super class, unless the decisions below leave it out with their reason. A class whose header is
// not found is a fault, and so is a decision that names nothing left out.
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
#include "runtime/Containers.h"
#include "runtime/Files.h"

namespace registrywalk {

namespace fs = std::filesystem;

// ---- reading the headers ----------------------------------------------------------------------

bool identChar(char c) {
    // The cast matters because isalnum is undefined for a negative char, which a byte above 127 is
    // where char is signed. The underscore is added by hand, as isalnum does not count it.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The text without comments, literals emptied ("" and '') and preprocessor lines blanked, so that
// brackets in them do not count.
std::string bareText(const std::string& s) {
    // Builds a copy rather than editing in place, so positions in the result do not match
    // positions in the file. The readers below work wholly on this copy and take a bracket in it
    // at face value: pastClosing has no handling of quotes or comments of its own.
    std::string out;
    out.reserve(s.size());
    bool lineStart = true;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (lineStart && c == '#') {
            // A directive, with its continuation lines.
            while (i < s.size() && !(s[i] == '\n' && s[i - 1] != '\\')) ++i;
            // The loop above stops on the newline that ends the directive, and the for's own step
            // then passes it, so one newline is put back to keep the neighbouring lines apart. A
            // directive continued with backslashes collapses to that one newline, however many
            // lines it covered.
            out += '\n';
            continue;
        }
        if (c == '"' || c == '\'') {
            // j looks for the matching quote and steps two characters over a backslash, so the
            // inner quote of "a\"b" does not end the literal. Both quotes are then written with
            // nothing between them: a default argument of "{" becomes "" and adds no open brace to
            // later counts.
            size_t j = i + 1;
            while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
            out += c;
            out += c;
            i = j;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            // The index is left on the '/' that ends the comment, or at the end of the text when
            // the comment is not closed, which ends the loop.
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
    // The three bracket kinds share one depth, which works because well-formed C++ nests them
    // properly. For "(a[1])" with open at 0 the depth runs 1, 2, 1, 0 and the result is 6, one
    // past the last bracket. Callers that want to go on scanning set their index to the result
    // minus one, since their for loop adds one.
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        char c = s[i];
        if (c == '(' || c == '{' || c == '[') ++depth;
        if ((c == ')' || c == '}' || c == ']') && --depth == 0) return i + 1;
    }
    // Brackets that do not balance give the end of the text, so a caller still gets a position it
    // can use as a bound.
    return s.size();
}

std::string trimmed(const std::string& s) {
    // Text that is empty or all blanks has no first non-blank character; that case is answered
    // with an empty string before b is used.
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool startsWithWord(const std::string& s, const char* word) {
    // The character after the word decides whether it is a whole word: "class Foo" starts with
    // "class", "classes()" does not. Text shorter than the word already fails the compare, and
    // text of just the word's length stops at the size test, so s[n] is read only where it exists.
    size_t n = std::char_traits<char>::length(word);
    return s.compare(0, n, word) == 0 && (s.size() == n || !identChar(s[n]));
}

// One public member function of a class body.
struct Declared {
    std::string name;
    // Filled in by publicFunctions and used by walk() to mark a reported line with "(static)"; it
    // has no part in deciding whether the function is reachable.
    bool isStatic = false;
};

// The name a declaration declares when it declares a function: the word before its parameter
// list, found at the declaration's outer level (not inside a template argument such as
// std::function<void()>), with no initialiser before it. Empty for anything else.
std::string functionName(const std::string& decl) {
    // Counts open template brackets, and nothing inside them is looked at. In
    // "std::function<void()> onDone(int n)" the brackets of "void()" are passed over at depth 1,
    // the depth is back at 0 after '>', and the '(' that counts is the one after onDone. Without
    // the count the answer would be "void".
    int angle = 0;
    for (size_t i = 0; i < decl.size(); ++i) {
        char c = decl[i];
        if (c == '<') ++angle;
        // The '>' of an arrow inside template arguments closes nothing, so it is told apart by the
        // '-' before it. The depth is tested first: a depth above zero means a '<' came earlier,
        // so i - 1 is a valid index.
        if (c == '>' && angle > 0 && decl[i - 1] != '-') --angle;
        if (angle > 0) continue;
        // The scan goes left to right and returns at the first '(' it accepts, so the '=' of a
        // default argument or of "= 0" is not reached: "void f(int a = 1)" gives "f", while "int n
        // = f()" stops here at its '='.
        if (c == '=' || c == '{') return "";  // a data member with its initialiser
        if (c != '(') continue;
        // A pointer to a function, "void (*cb)(...)", is a data member.
        const size_t inside = decl.find_first_not_of(" \t\n", i + 1);
        if (inside != std::string::npos && decl[inside] == '*') return "";
        // Walks backwards from the bracket, first over blanks and then over the identifier, so
        // "draw (int x)" and "draw(int x)" both give "draw". Return type, qualifiers and a '~' in
        // front are left behind.
        size_t end = i;
        while (end > 0 && std::isspace(static_cast<unsigned char>(decl[end - 1]))) --end;
        size_t start = end;
        while (start > 0 && identChar(decl[start - 1])) --start;
        if (start == end) return "";  // a pointer to a function, "(*cb)(...)"
        return decl.substr(start, end - start);
    }
    // No bracket at the outer level: a plain data member such as "int count", or text that holds
    // only a label or a type.
    return "";
}

// Reads the declarations directly in a class body, keeping the public member functions.
std::vector<Declared> publicFunctions(const std::string& s, size_t open, size_t end, bool isStruct,
                                      const std::string& className) {
    // Scans one class body character by character, gathering text in decl until a ';' or a
    // function body ends a declaration, then lets finish decide whether to keep it. Access labels
    // switch isPublic on the way. A name is listed once for each declaration, so overloads repeat;
    // walk() folds them together.
    std::vector<Declared> out;
    // The language's default access: public in a struct, private in a class, until the first label
    // changes it.
    bool isPublic = isStruct;
    std::string decl;
    // Takes the gathered text and clears it before any of the early returns, so a declaration that
    // is dropped leaves nothing behind to be glued to the next one. An empty text, as left by a
    // stray ';', is dropped as well.
    auto finish = [&] {
        std::string d = trimmed(decl);
        decl.clear();
        if (!isPublic || d.empty()) return;
        // Neither nested types, friends, aliases nor templates (those have no one signature).
        for (const char* skip :
             {"friend", "using", "typedef", "template", "static_assert", "class", "struct", "enum", "union"})
            if (startsWithWord(d, skip)) return;
        // The kinds of declaration ruled out above must go first: "friend bool same(int a)" has a
        // word before a bracket too and would be read as a member named "same".
        const std::string name = functionName(d);
        // A name equal to the class's is a constructor, or the destructor, whose '~' is not part
        // of the identifier and so is not in the name. Operators are recognised by their text
        // because the name alone would mislead: "explicit operator bool() const" yields the name
        // "bool".
        if (name.empty() || name == className || d.find("operator") != std::string::npos) return;
        // Looks for the name with its bracket first, so that a return type containing the same
        // letters is not taken for it; the plain search serves declarations with a blank before
        // the bracket.
        size_t at = d.find(name + "(") != std::string::npos ? d.find(name + "(") : d.find(name);
        if (at > 0 && d[at - 1] == '~') return;
        // A deleted function cannot be called from C++ either, so there is nothing to make
        // reachable. A pure virtual one, "= 0", is kept: it is a public operation of the class.
        if (d.find("= delete") != std::string::npos) return;
        // The names a macro stands in front of a body with (RT_CLASS(X) and the like).
        if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789") == std::string::npos) return;
        // The second test catches "static" behind another specifier, as in "inline static int
        // count()", where the declaration does not start with it.
        out.push_back({name, startsWithWord(d, "static") || d.find(" static ") != std::string::npos});
    };
    // open is the class's '{' and end is one past its '}', so the loop runs over what lies
    // strictly between the two. The bound i + 1 < end also lets the branches below look at s[i +
    // 1].
    for (size_t i = open + 1; i + 1 < end; ++i) {
        char c = s[i];
        if (c == ';') {
            finish();
        } else if (c == '(' || c == '[') {
            // Bracketed text is copied whole and not scanned, so a ':' or '{' in a default
            // argument, such as "f(Opts o = {})", neither ends the declaration nor passes for a
            // label. functionName still needs the brackets to be there, which is why they are
            // appended and not dropped.
            size_t close = pastClosing(s, i);
            decl.append(s, i, close - i);
            i = close - 1;
        } else if (c == '{') {
            // A function body ends the declaration; a nested type's or a braced initialiser's
            // body is part of it and the declaration goes on to its ';'.
            size_t close = pastClosing(s, i);
            // Whether the text gathered so far already names a function tells a function's body
            // from other braces. "int size() const" does, so the '{' after it opens a body;
            // "struct Item" and "int n" do not.
            const std::string d = trimmed(decl);
            if (!functionName(d).empty()) {
                // The body is not added to decl before this call, so finish judges the head alone:
                // a call or the word "operator" inside an inline body has no influence on what is
                // kept.
                finish();
                i = close - 1;
                while (i + 1 < end && std::isspace(static_cast<unsigned char>(s[i + 1]))) ++i;
                if (s[i + 1] == ';') ++i;
            } else {
                // The contents are replaced by an empty pair and the declaration runs on. "struct
                // Item { int a; } first;" is judged as "struct Item {} first" and dropped for its
                // first word; "int n{3};" is judged as "int n{}", where functionName stops at the
                // brace and finds no function. Members of a nested type are thus not credited to
                // the outer class.
                decl += "{}";
                i = close - 1;
            }
        } else if (c == ':' && s[i + 1] != ':' && (i == 0 || s[i - 1] != ':')) {
            const std::string d = trimmed(decl);
            // "RT_CLASS(X)" opens a public part, like "public:".
            const size_t macro = d.rfind(')');
            // The candidate label is what follows the last ')': "RT_CLASS(Note) public" gives
            // "public". For the ':' that opens a constructor's initialisers, as in "Note(double t)
            // : time(t)", nothing follows the bracket, so the label is empty and the ':' stays
            // part of the declaration. The test above has already let the pairs in names like
            // "rt::Value" through.
            const std::string label = trimmed(macro == std::string::npos ? d : d.substr(macro + 1));
            if (label == "public" || label == "private" || label == "protected") {
                // A label holds until the next one. decl is cleared with it, or the word "public"
                // would become the start of the following declaration.
                isPublic = label == "public";
                decl.clear();
            } else {
                // A ':' that ends no label, for instance that of a bit field, is ordinary text.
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

// One definition of a class as read from one header. Different headers may define classes of the
// same plain name, so definedClasses keeps a list of these per name and definitionsOf chooses
// among them.
struct ClassDef {
    std::string header;  // relative to the source root
    // In the order of declaration, with overloads repeated.
    std::vector<Declared> functions;
};

// Every class and struct defined at namespace level in the headers of the source tree.
std::map<std::string, std::vector<ClassDef>> definedClasses(const fs::path& root) {
    // Keyed by the plain class name, without namespace or package, since the scan does not track
    // which namespace it is in. The folder of the header is what later tells two classes of one
    // name apart.
    std::map<std::string, std::vector<ClassDef>> classes;
    for (const char* layer : {"runtime", "platform", "px", "xscript", "source"}) {
        // The iterator throws when a layer's folder does not exist, so a wrong root stops the walk
        // with an exception and does not pass as a tree without classes.
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            if (entry.path().extension() != ".h") continue;
            const std::string s = bareText(rt::Files::readText(entry.path().string()));
            // The generic form has forward slashes on every platform; definitionsOf compares these
            // paths with prefixes such as "px/math/".
            const std::string header = fs::relative(entry.path(), root).generic_string();
            // Walks the namespace level: class heads there, everything in braces skipped.
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] == '{') {
                    // A namespace's body is walked; any other body is skipped.
                    size_t back = s.rfind("namespace", i);
                    // The brace belongs to a namespace when nothing but its name stands between
                    // the word and the brace. For "namespace game::testing {" the first of the
                    // listed characters after the word is this brace. For a function body the
                    // nearest earlier "namespace" is followed by its own '{' or by a ';' or '('
                    // first, so the positions differ.
                    bool isNamespace = back != std::string::npos && s.find_first_of(";{}()", back) == i;
                    // Puts the index on the closing brace, so function bodies and braced values
                    // are passed in one step and a class local to a function is not listed.
                    if (!isNamespace) i = pastClosing(s, i) - 1;
                    continue;
                }
                bool isStruct = s.compare(i, 7, "struct ") == 0;
                // The keywords are compared with their trailing space, six and seven characters,
                // and must not continue a longer identifier: "subclass " holds "class " but is
                // preceded by a 'b'.
                if (!(s.compare(i, 6, "class ") == 0 || isStruct) || (i > 0 && identChar(s[i - 1]))) continue;
                // A template's parameter ("template <class T>") is no class head.
                size_t before = s.find_last_not_of(" \t\n", i == 0 ? 0 : i - 1);
                // In "template <class T, class U>" the first keyword follows '<' and the second
                // ','. Taken for a head, "class T" would run on to the next '{', and the body of
                // the template that follows would be filed under the name "T".
                if (i > 0 && before != std::string::npos && (s[before] == '<' || s[before] == ',')) continue;
                size_t nameStart = s.find_first_not_of(" \t\n", i + (isStruct ? 7 : 6));
                size_t nameEnd = nameStart;
                while (nameEnd < s.size() && identChar(s[nameEnd])) ++nameEnd;
                const std::string name = s.substr(nameStart, nameEnd - nameStart);
                // Which of these four characters comes first tells a definition from other uses:
                // '{' for "class Note : public PxSprite {", ';' for the forward declaration "class
                // Note;", '(' for a function that returns "struct Size".
                size_t brace = s.find_first_of("{;()", nameEnd);
                if (name.empty() || brace == std::string::npos || s[brace] != '{') {
                    i = nameEnd;
                    continue;
                }
                size_t close = pastClosing(s, brace);
                // The functions are copied out as strings, so the entry does not depend on s,
                // which is gone after this header.
                classes[name].push_back({header, publicFunctions(s, brace, close, isStruct, name)});
                // Continues behind the body, so a class nested in this one does not get an entry
                // of its own.
                i = close - 1;
            }
        }
    }
    return classes;
}

// ---- reachable by name ------------------------------------------------------------------------

// By its name, or the name a C++ keyword made it give up (int_ is registered as "int").
bool reachable(const rt::ClassInfo& cls, const std::string& name) {
    // The length test keeps the name "_" from being cut down to an empty one.
    const bool keyword = name.size() > 1 && name.back() == '_';
    // Three spellings are tried. For "int_" they are "int_", "int__" and "int"; the second form
    // serves a name whose registration carries the underscore while the declaration does not. When
    // there is no trailing underscore the third repeats the first, which costs a lookup and
    // changes nothing.
    for (const std::string& n : {name, name + "_", keyword ? name.substr(0, name.size() - 1) : name}) {
        if (cls.findMethod(n) || cls.findField(n)) return true;
        // Statics are asked for class by class up the chain of super classes, so one registered on
        // a base counts for the derived class too.
        for (const rt::ClassInfo* c = &cls; c; c = c->super())
            if (c->findStatic(n)) return true;
    }
    return false;
}

// The definitions of a registered class: of the headers defining its plain name, those in the
// folder of its package, else those in the layer its package lives in (openfl.* in platform/,
// px.* in px/, the game's in source/) named after it, else any in that layer.
std::vector<const ClassDef*> definitionsOf(const std::map<std::string, std::vector<ClassDef>>& classes,
                                           const std::string& dotted, const std::string& plain) {
    // The pointers lead into the map passed in, so the result is valid only while that map lives
    // and is not changed. An unknown name gives an empty list, which walk() reports as a class
    // without a header.
    std::vector<const ClassDef*> found;
    auto it = classes.find(plain);
    if (it == classes.end()) return found;
    for (const ClassDef& def : it->second) found.push_back(&def);
    // With a single definition there is nothing to choose, and it is taken wherever its header
    // lies; a class kept in a differently named file is found this way.
    if (found.size() < 2) return found;
    // The package as a path with its final slash: "px.math.PxRect" with the plain name "PxRect"
    // leaves "px.math.", which becomes "px/math/". The first filter then expects the header
    // "px/math/PxRect.h".
    std::string folder = dotted.substr(0, dotted.size() - plain.size());
    for (char& c : folder)
        if (c == '.') c = '/';
    // Names outside the two packages get an empty layer. Every path starts with an empty prefix,
    // so for them the second filter asks just for a header named after the class, and the third,
    // which demands a layer, picks nothing.
    const std::string layer = dotted.rfind("openfl.", 0) == 0 ? "platform/" : dotted.rfind("px.", 0) == 0 ? "px/" : "";
    // The filters go from the narrowest to the widest, and the first that picks something decides;
    // the order is what makes an exact match win over a class that merely lies in the same layer.
    // One filter may pick several definitions, and walk() then checks the functions of them
    // together.
    for (const auto& keep : std::vector<std::function<bool(const ClassDef&)>>{
             [&](const ClassDef& d) { return !folder.empty() && d.header.find(folder + plain + ".h") == 0; },
             [&](const ClassDef& d) {
                 return d.header.rfind(layer, 0) == 0 && fs::path(d.header).stem().string() == plain;
             },
             [&](const ClassDef& d) { return !layer.empty() && d.header.rfind(layer, 0) == 0; }}) {
        std::vector<const ClassDef*> picked;
        for (const ClassDef* d : found)
            if (keep(*d)) picked.push_back(d);
        if (!picked.empty()) return picked;
    }
    // No filter matched, so every definition of that name stays. This errs towards checking too
    // many functions: one that belongs to a namesake shows up in a failure and does not go
    // unnoticed.
    return found;
}

// "editors.ChartingState" gives "ChartingState"; a name without a dot comes back unchanged.
std::string plainClassName(const std::string& dotted) {
    size_t dot = dotted.rfind('.');
    return dot == std::string::npos ? dotted : dotted.substr(dot + 1);
}

// Registered classes whose C++ class has another name.
const std::map<std::string, std::string>& cppNames() {
    // Keys are registered names with their package, values are the plain C++ names looked up among
    // the definitions. Reports and decisions go on using the registered name.
    static const std::map<std::string, std::string> names = {
        {"EReg", "Regex"},
        {"px.util.PxPool", "PxPoolBase"},
    };
    return names;
}

// Registered classes with no class of their own in a header: a name, or the start of names ("...").
bool classLeftOut(const std::string& dotted) {
    // An entry ending in three dots is a prefix, anything else must match in full. The dots are
    // cut off before comparing, so "tests...." stands for every name that starts with "tests.",
    // its fourth dot being part of the prefix.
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
        // The size must exceed three, or an entry of three dots alone would become the empty
        // prefix and leave out every class.
        const bool start = n.size() > 3 && n.compare(n.size() - 3, 3, "...") == 0;
        if (start ? dotted.rfind(n.substr(0, n.size() - 3), 0) == 0 : dotted == n) return true;
    }
    return false;
}

// ---- the decisions --------------------------------------------------------------------------

// Operations registered under another name than their C++ one ("registered class.C++ name" -> name).
const std::map<std::string, std::string>& renamed() {
    // An entry takes effect only while its registered name can be reached. If that name goes away,
    // walk() treats the function like one without an entry, and the entry itself is reported as
    // stale by the last test.
    static const std::map<std::string, std::string> names = {
        {"openfl.geom.Rectangle.unionWith", "union"},
        // The untyped forms over values are the ones scripts call.
        {"px.util.PxDestroyUtil.destroyValue", "destroy"},
        {"px.util.PxDestroyUtil.putValue", "put"},
        {"px.util.PxDestroyUtil.destroyArrayValue", "destroyArray"},
        {"px.util.PxDestroyUtil.putArrayValue", "putArray"},
        {"px.util.PxPool.getValue", "get"},
        {"px.util.PxPool.putValue", "put"},
        {"px.util.PxPool.putUnsafeValue", "putUnsafe"},
        // The write of the field by name.
        {"px.util.PxSignalHandler.setListener", "listener"},
        // A script's stops end an event for scripts' listeners only.
        {"openfl.events.Event.stopPropagationForScripts", "stopPropagation"},
        {"openfl.events.Event.stopImmediatePropagationForScripts", "stopImmediatePropagation"},
    };
    return names;
}

// Public operations left out of the registry on purpose, grouped by their reason: for each reason,
// registered classes ("*" for every class) with the names of their operations, space-separated.
// Scripts get what the game gives them by name and nothing else, so what is not listed here must be
// reachable by name; a name listed here that a class no longer declares, or that is now reachable,
// fails the walk too.
struct Decision {
    // Text for the maintainer, carried along by decidedNames as the value of each key. The
    // matching itself goes by class and operation name.
    const char* reason;
    std::vector<std::pair<const char*, const char*>> names;
};

// The interpreter's own controls, shared by the debugger console's class of the same C++ class.
constexpr const char* kInterpControls =
    "setClock now setHostBound runBound stepsTaken hasVar removeVar getVar setVariables evaluate localNames";

// To leave an operation out, add it under the reason that fits, with the class spelled as it is
// registered ("EReg", not "Regex") and the function as C++ declares it. Where a list of names runs
// over several string pieces, a piece that is followed by another needs a space at its end: the
// compiler joins them directly, and two names would become one that matches nothing.
const std::vector<Decision>& decisions() {
    // Built on the first call and shared afterwards; decidedNames reads it once for the walk and
    // once more for the last test.
    static const std::vector<Decision> list = {
        {"the object model's bookkeeping (reference counts, weak blocks, the cycle collector's walk, the "
         "class description): a script that called them could free live objects",
         {{"Object",
           "retain release refCount weakBlock embedIn isEmbedded embeddedOwner traceLink traceRefs "
           "dropRefs valueKind familyTags classInfo staticClassInfo"},
          {"xscript.LocalRef", "traceLink traceRefs dropRefs"},
          {"Array", "classInfo traceLink traceRefs dropRefs heldBytes writesGuarded guardWrites"},
          {"Map", "classInfo traceLink traceRefs dropRefs heldBytes"}}},

        {"puts statics back as at start-up (the engine's restart, the tests' clean slate): a script would "
         "reset the game mid-song",
         {{"px.PxG", "reset clearAll initInputs"},
          {"Achievements", "reset"},
          {"Conductor", "reset"},
          {"CoolUtil", "reset"},
          {"Highscore", "reset"},
          {"Paths", "reset"},
          {"WeekData", "reset"},
          {"PlayState", "resetStatics"},
          {"editors.ChartingState", "resetStatics"},
          {"ClientPrefs", "resetToDefaults"},
          {"px.util.PxSharedObject", "forgetAll"}}},

        {"the game letting go of its running screen when it stops (a tool's or a test's end of a run): a "
         "script would destroy the screen it runs on",
         {{"px.PxGame", "letGoOfState"}}},

        {"the checks the game's own objects make on every route that stops or ends them, and the play "
         "state's upkeep of its debug lines: asked by name they only answer what the routes themselves "
         "refuse (a script kills, destroys or writes and meets the refusal there)",
         {{"px.PxBasic", "refuseStop"},
          {"PlayState", "refuseStop debugGroup"},
          {"px.PxG", "refuseEndingInput"},
          {"openfl.display.DisplayObject", "holdsKept"},
          {"px.system.frontEnds.PluginFrontEnd", "refuseStop"},
          {"px.util.PxTimerManager", "refuseStop"},
          {"px.tweens.PxTweenManager", "refuseStop"},
          {"px.input.mouse.PxMouseEventManager", "refuseStop"}}},

        {"the host's application, window, stage, devices and start-up: a script would drive the program "
         "itself (scripts see the engine's view of them through PxG)",
         {{"app.Application",
           "current serial createWindow window exec isExitRequested exitCode runExitListeners onExit poll stepFrame "
           "pumpEvents handleEvent isActive frameCount lastFrameTime keys mouse gameInput storageFolder "
           "isHeadless wantsAudio"},
          {"app.InputRelay", "heldCount target"},
          {"openfl.display.DisplayObject", "keepInTree"},
          {"openfl.display.Stage",
           "resize enterFrame setActive getObjectUnderPoint pointerX pointerY render attach detach current "
           "windowRenderer"},
          {"openfl.display.FPS", "enterFrame"},
          {"openfl.ui.GameInput", "deviceInSlot openPresent handleEvent closeAll addDevice removeDevice current"},
          {"openfl.ui.GameInputDevice", "axis button setControl clearControls"},
          {"display.FileReference", "isDialogOpen setBackend backend"},
          {"Main", "restoreWindowTitle main fitTo setupGame game"},
          {"ManifestResources", "registerFonts libraryLoader registerScannedLibraries"},
          {"px.PxGame", "host"},
          {"px.system.PxAssets", "registerEngineAssets"},
          {"px.system.PxSplash", "install"},
          {"px.system.frontEnds.SoundFrontEnd", "saveSlot openAudioDevice get"},
          {"px.system.frontEnds.SignalFrontEnd", "dispatch current"},
          {"px.system.frontEnds.BitmapFrontEnd", "instance"},
          {"px.system.frontEnds.LogFrontEnd", "instance"},
          {"px.input.mouse.PxMouse", "setSystemCursorVisible"},
          {"px.system.PxBasePreloader", "onLoaded onUpdate destroy update onEnterFrame now"},
          {"px.system.PxPreloader", "destroy update"},
          {"px.system._PxBasePreloader.DefaultPreloader",
           "onInit onLoaded onUpdate onAddedToStage onProgress onComplete"}}},

        {"the script hosts' own controls (sessions, callbacks, clocks, bounds, strikes, resolvers): a script "
         "would lift its own limits or reach into other scripts",
         {{"TavrinLua",
           "create addCallback findCallback badArgument session leftOut stopIfBlamed strike cost ofWorkOwner spend "
           "paying runFromGame"},
          {"ScriptSession",
           "current getInstance state variables currentVariables getLuaObject addScript removeScript "
           "drawDebugLine end"},
          {"LuaStateHandle", "stateOf read stopsOnWrite closed"},
          {"XScript", "errorText ranTooLong"},
          {"xscript.Interp", kInterpControls},
          {"px.system.debug.console._ConsoleUtil.Interp", kInterpControls},
          {"PlayState", "startLuasInFolder startLuaFile"},
          {"Unserializer", "setResolver getResolver"},
          {"px.util.PxSharedObject", "resolver setScriptDiskAccount"}}},

        {"the accounts of what mods make the game hold (memory, disk): a script would move its own charges",
         {{"openfl.display.BitmapData", "modCharge admit"},
          {"openfl.text.TextField", "chargeToMods modCharge chargedBytes"},
          {"px.text.PxText", "chargeToMods modCharge"},
          {"openfl.media.Sound", "modCharge"},
          {"px.graphics.frames.PxFrame", "modCharge"},
          {"px.graphics.frames.PxFramesCollection", "modCharge modsFrames entryBytes"},
          {"px.animation.PxAnimation", "modCharge"},
          {"px.util.PxPool", "chargeToRunningScript"},
          {"Paths", "letGoOfLeavingState letGoOfUnclaimed"},
          {"px.util.PxSharedObject",
           "scriptSavesHeld maxFileBytes isGameFolder reserveGameFolder settleStoppedScripts makeScriptRoom"}}},

        {"reads or registers files by any path, or opens the player's file dialogs: scripts load through "
         "Paths and save through their own sandboxed saves",
         {{"openfl.display.BitmapData", "fromFile"},
          {"openfl.text.Font", "fromFile"},
          {"assets.AssetLibrary",
           "fromManifestFile fromManifestText name rootPath isEmbedded exists typeOf list getBytes readBytes "
           "readPrefix add addEmbedded"},
          {"display.FileReference", "browse save safeProposedName"},
          {"display.FileFilter", "extensions matches"},
          {"px.util.PxSave", "bindForScript"},
          {"px.util.PxSharedObject",
           "getScriptLocal getScriptPath getScriptPathFor getScriptLegacyPath storageFolder sanitize sanitizeName "
           "unsaveable "
           "setScriptField opened filePath legacyFilePath _opened _openedForScript"}}},

        {"raw pixels, samples and storage (pointers, buffers, ids, versions): nothing a script can hold",
         {{"openfl.display.BitmapData",
           "fromBytes decode checkHeader sizeInHeader encodePNG isDisposed version id isLocked getPixels setPixels "
           "scroll data markChanged clipRect"},
          {"openfl.text.Font", "fromBytes"},
          {"openfl.media.Sound",
           "fromBytes frames channels sampleRate isStreamed pcm bytes decoded decodeError alBuffer"},
          {"openfl.media.SoundChannel", "isPlaying isSourcePlaying sound positionFrames"},
          {"openfl.display.Graphics", "lend reclaim isLent commands numbers rangeOf ints version"},
          {"openfl.display.RenderTarget", "id texture"},
          {"openfl.display.Shader",
           "find parameter input bitmap processGLData compileVertexSource compileFragmentSource "
           "buildPrecisionHeaders drawsLike sourceVersion"},
          {"openfl.display.ShaderParameter", "setValue clearValue setFirst"},
          {"openfl.display.GraphicsShader", "expandVertex expandFragment"},
          {"px.graphics.PxGraphic", "bitmapHolders"},
          {"px.graphics.frames.PxAtlasFrames", "addRecords addRecord"},
          {"px.graphics.frames.PxTileFrames", "addSpacesAndBorders copyBorderPixels"},
          {"px.ui.PxUI9SliceSprite", "paint sourceOf planSide"},
          {"animateatlas.AtlasFrameMaker", "bake"},
          {"animateatlas.displayobject.SpriteAnimationLibrary",
           "parseAnimationData parseAtlasData preprocessSymbolData getSymbolPool regionPixels"},
          {"animateatlas.displayobject.SpriteSymbol",
           "createLayers getLayer getLayerData getFrameData _getFrameLabels sortLabels"}}},

        {"drawing and the display list's own steps, run by the renderer, the cameras and the stage each frame",
         {{"*", "contentBounds renderContent drawContent drawInto isMouseTarget isInteractive onStageChanged"},
          {"openfl.display.Bitmap", "snapped"},
          {"openfl.display.DisplayObject",
           "localMatrix setLocalMatrix colorTransform setColorTransform hasScrollRect scrollRectRef filterList "
           "concatenatedMatrix boundsThrough setParent"},
          {"openfl.display.DisplayObjectContainer", "children"},
          {"openfl.display.Graphics", "bounds batchable render drawCPU"},
          {"openfl.events.Event",
           "isPropagationStopped isImmediatePropagationStopped resetFlags setTarget setCurrentTarget beginHop "
           "scriptsHear"},
          {"openfl.events.EventDispatcher", "removeAllListeners listenerCount listenedTypes invokeListeners"},
          {"px.PxCamera", "tinted hasOffsets copyPixels"},
          {"px.graphics.tile.PxDrawBaseItem", "blendToInt render setParameterValue"},
          {"px.graphics.tile.PxDrawQuadsItem", "render numQuads fullAlpha"},
          {"px.graphics.tile.PxDrawTrianglesItem", "render inflateBounds appendMoved"},
          {"px.graphics.tile.PxGraphicsShader", "hasDefaultSources batchesWith installAsGraphicDefault"},
          {"px.system.ui.PxSoundTray", "displayObject"},
          {"px.text.PxText",
           "settle renderCount borderCopies borderWork keptStampDots workOwner madeByScript renderWork "
           "frameAllowance frameWork waitingTexts"},
          {"openfl.text.TextField", "stamp drawStamp tracedWork"},
          {"shaders.ColorSwap", "sharing drawOn ownShader"},
          {"shaders.ColorSwapShader", "copy"}}},

        {"the C++ side of an interface or a hook the engine calls (the animated sprite, input managers, "
         "focus): scripts use the fields and properties behind them",
         {{"px.PxSprite",
           "animatedFrames animatedFrame showAnimatedFrame animatedAngle animatedBakedRotationAngle "
           "markAnimatedDirty destroyed"},
          {"px.addons.effects.chainable.PxWaveEffect", "isActive effectOffset"},
          {"px.input.actions.PxActionManager",
           "reset onFocus onFocusLost onDeviceDisconnected onSteamDisconnected updateSteamOrigins"},
          {"px.input.actions.PxSteamUpdater", "destroy reset update onFocus onFocusLost"},
          {"px.input.actions.ActionSetRegister", "onSetRemoved"},
          {"px.system.frontEnds.InputFrontEnd", "addInput replaceInput managerOf"},
          {"px.system.frontEnds.PluginFrontEnd", "addPlugin simpleClassName"},
          {"px.ui.PxUIState", "getFocus setFocus getLeafUIState"},
          {"px.ui.PxUISubState", "getFocus setFocus"},
          {"px.ui.PxUI", "currentFocus mutedByFocus"}}},

        {"pools' and caches' own storage (scratch objects, pool flags, list heads): a script holding one "
         "would corrupt the pool",
         {{"px.effects.PxFlicker", "_pool _boundObjects releaseToPool"},
          {"px.graphics.frames.PxFrame", "_point _rect _matrix"},
          {"px.PxObject", "_firstSeparatePxRect _secondSeparatePxRect"},
          {"px.path.PxPath", "_point"},
          {"px.system.PxLinkedList", "_cachedListsHead unlinkChain"},
          {"px.system.PxQuadTree", "_cachedTreesHead"},
          {"px.util.LabelValuePair", "pool"},
          {"px.math.PxBasePoint", "isWeak setWeak isInPool setInPool self"},
          {"px.math.PxRect", "isWeak setWeak isInPool setInPool"},
          {"px.sound.PxSoundGroup", "_append _erase"}}},

        {"the debugger's windows and tools, driven by its own mouse and keys: no script drives the debugger",
         {{"px.system.debug.TooltipOverlay", "handleMouseEvents"},
          {"px.system.debug.Window",
           "init onMouseMove onMouseDown onMouseUp isDragging isResizing isOverHeader isOverHandle handle "
           "closeButton title"},
          {"px.system.debug.completion.CompletionList",
           "setItems filterItems sortItems updateLabels updateSelectedItem onKeyDown"},
          {"px.system.debug.completion.CompletionListEntry", "initBitmapDatas"},
          {"px.system.debug.interaction.Interaction",
           "addTool removeTool tools setActiveTool updateMouse handleMouseClick handleMouseInDebugger "
           "handleKeyEvent belongsToDebugger registerCustomCursor updateCustomCursors saveSystemCursorInfo "
           "restoreSystemCursor setSystemCursorVisibility setToolsCursorVisibility "
           "handleDebuggerVisibilityChanged getDebugGraphics stampDebugGraphics postDraw drawItemsSelection "
           "findItemsWithinState findItemsWithinArea debuggerFrontEnd customCursor debuggerInteraction"},
          {"px.system.debug.interaction.tools.Eraser", "init findAndDelete removeFromMemory"},
          {"px.system.debug.interaction.tools.Mover", "init dragging"},
          {"px.system.debug.interaction.tools.Pointer",
           "init calculateSelectionArea handleItemAddition updateConsoleSelection selectionHappening "
           "selectionCancelled selectionArea itemsInSelectionArea"},
          {"px.system.debug.interaction.tools.Tool", "init setButton setCursor onButtonClicked brain"},
          {"px.system.debug.interaction.tools.Transform",
           "markerPlaces scaleAfterDrag getCursorNameByMarker init updateTargetArea updateMarkersPosition "
           "updateMarkersRotation handleInteractionsWithMarkersUI updateAction updateScaleActionDirection "
           "updateScaleAction updateRotateAction showTooltip drawTargetAreaOutline drawMarkers target "
           "setTarget targetArea marker actionHappening actionMarker tooltip"}}},

        {"an editor's own steps, run by its widgets, keys and file dialogs (the scripts of the editors' test "
         "play read and write fields; they call nothing by name)",
         {{"editors.CharacterEditorState",
           "characterRecord characterText onSaveComplete onSaveCancel onSaveError togglePlayable chooseCharacter "
           "reloadChar loadTemplate reloadImage getIconColor toggleFlipX toggleAntialiasing chooseAnimation "
           "chooseGhost addOrUpdateAnimation removeAnimation parseIndices"},
          {"editors.ChartingState",
           "zoom gridHeightOf reloadGridLayer updateGrid setupNoteData setupSusNote getStrumTime getYfromStrum "
           "getYfromStrumNotes sectionStartTime getSectionBeats updateHeads loadHealthIconFromCharacter "
           "setAllLabelsOffset loadSong generateSong changeSection resetSection recalculateSteps undo redo "
           "doANoteThing strumLineUpdateY updateZoom addNote deleteNote selectNote changeNoteSustain sortByTime "
           "addSection saveLevel saveEvents autosaveSong chartAsCompared leaveToHub loadJson loadAutosave "
           "loadEvents onSaveComplete onSaveCancel onSaveError chartFileName saveThroughDialog endSaveDialog "
           "addSongUI addSongDropDowns characterList stageList openPrompt clearNotes addSectionUI copySection "
           "pasteSection clearSection swapSection copyLastSection duetNotes mirrorNotes inWindow "
           "sectionCheckEvent sectionStepperEvent addNoteUI noteStepperEvent tabInputEvent noteTypeChosen "
           "eventChosen removeEvent addEvent setSaveFlag chartingStepperEvent waveformData loadNoteTypes "
           "searchFolders filesIn addEventsUI addChartingUI updateSectionUI updateNoteUI updateWaveform "
           "changeEventSelected eventRow listOpen getEventName clearEvents chart sections section chartEvents "
           "songBpm saveFlagOf"},
          {"editors.DialogueCharacterEditorState",
           "joinClipboard onLoadComplete onLoadCancel onLoadError onSaveComplete onSaveCancel onSaveError "
           "chooseSide switchAntialiasing pickExpression addOrUpdateExpression removeExpression"},
          {"editors.DialogueEditorState",
           "loadDialogue saveDialogue onLoadComplete onLoadCancel onLoadError onSaveComplete onSaveCancel "
           "onSaveError selectedLine lineCount"},
          {"editors.EditorPlayState", "judge"},
          {"editors.MasterEditorMenu", "editorClassOf"},
          {"editors.MenuCharacterEditorState",
           "addEditorBox addTypeUI addCharacterUI onLoadComplete onLoadCancel onLoadError onSaveComplete "
           "onSaveCancel onSaveError defaultCharacterFile"},
          {"editors.WeekEditorFreeplayState", "copyColor pasteColor colorNumbers"},
          {"editors.WeekEditorState",
           "onLoadComplete onLoadCancel onLoadError onSaveComplete onSaveCancel onSaveError setSongNames "
           "songNamesText setWeekCharacters"}}},

        {"a step the game runs itself (building the stage, its props and events, the endings of a song, a "
         "menu's layout): scripts reach it through the callbacks, events and fields made for them",
         {{"PlayState",
           "defaultRatingStuff songPresence builtInEvent characterSlot changeCharacter setPropertyFromEvent "
           "dedodadozSpotlight zudavoGlow prepareStageEvent buildStage addStageLayers addRunningSoldiers "
           "addOpponentTrail stageBeatHit stageUpdate stageEvent danceTankProps loadDialogueFiles startOpening "
           "zoomCameraTo endStorySong endFreeplaySong"},
          {"TitleState", "getIntroTextShit createCoolText addMoreText titleTextImage pulseColor pulseAlpha"},
          {"MainMenuState", "destination"},
          {"PauseSubState", "leaveForMenus showsDifficulties"},
          {"LoadingState", "loadSongChart setPlayStateStatic makeScreen initSongsManifest"},
          {"StoryMenuState", "loadWeekCompleted weekListPosition"},
          {"CreditsState", "builtInRows selectedField rowBuilt"},
          {"Achievements", "writeUnlockState saveUnlockState"},
          {"ClientPrefs", "applyFramerate"},
          {"Prompt", "makeSelectorGraphic drawCircleCornerOnSelector"},
          {"DialogueBoxOrvix", "loadDialogue acceptJustPressed"},
          {"options.BaseOptionsMenu", "addNewOption"},
          {"options.OptionsState", "makeBackdrop"},
          {"NoteSplash", "chartSkin addWarmUp spawnInto"},
          {"Note", "followStrum removeFrom"},
          {"shaders.ColorSwap", "applyLane"},
          {"PxUIDropDownMenuCustom",
           "makeStrIdLabelArray onDropdown onClickItem updateButtonPositions getPanelHeight dropsUp "
           "exceedsHeight mouseOverlapping"}}},

        {"the checks of the chart reader and the song a script reaches, which run where the chart is read "
         "or written: they hold no operation of their own for scripts",
         {{"Song",
           "holdPieces noteLane countNotes checkNoteCount checkSpeed isUsableSpeed valueText checkChart "
           "checkWritten checkReplaced checkScriptSong guardTree checkPlayable wholeSongChecks"}}},

        {"the expression interpreter's parse trees, tables and errors: scripts run code, they do not build "
         "or print trees",
         {{"xscript.Error", "raise of"},
          {"xscript.Expr", "originRef setOrigin setOp prefix hasArgs"},
          {"xscript.Parser", "readTables writeTables writeOps writeIdents writeTokens writePreprocStack setOrigin"},
          {"xscript.Printer", "errorMessage"}}},

        {"not named for scripts; C++ only: typed views, lookups and small computations the class makes for "
         "its own code or its binding (scripts reach the same through the fields and operations registered "
         "by name)",
         {{"AlphaCharacter", "allLetters"},
          {"Array", "set"},
          {"Map", "find size entries"},
          {"Character", "pairEntry currentAnimName characterFilePath"},
          {"ClientPrefs",
           "keyCodes normaliseArrowHSV writeRefusal defaultGameplaySettings getField setField savedFieldNames"},
          {"Conductor", "isUsableBpm chartBpm"},
          {"Controls", "defaultButtons"},
          {"CoolUtil", "setWeekDifficulties startingDifficulty"},
          {"CutsceneHandler", "object ended"},
          {"Date", "fromLocalString toLocalString"},
          {"DebugLuaText", "shortened"},
          {"DialogueCharacter", "position"},
          {"EReg", "groupMatched global groupCount"},
          {"FreeplayState", "ratingText weekDifficulties"},
          {"MenuCharacter", "characterFilePath"},
          {"MusicBeatState", "stepOfClock stepsOfSection beatOfStep"},
          {"Note", "laneColor"},
          {"StageData", "stageForSong defaultStageFile"},
          {"TavrinLua", "colorFromString parseHexColor"},
          {"WeekData", "loaded"},
          {"openfl.geom.ColorTransform", "isIdentity apply"},
          {"openfl.geom.Matrix", "transformX transformY isIdentity"},
          {"openfl.text.TextFormat", "merge clone"},
          {"options.ControlsSubState", "keysOf"},
          {"options.NoteOffsetState", "comboOffsetAt"},
          {"options.Option", "indexOfValue"},
          {"px.PxBasic", "isBasic"},
          {"px.PxG", "warn error"},
          {"px.addons.display.PxBackdrop", "blitFrame copiesOver"},
          {"px.addons.display.PxRuntimeShader", "fellBack"},
          {"px.addons.effects.PxTrail", "historyLength"},
          {"px.addons.transition.PxTransitionSprite", "hasTileImage"},
          {"px.addons.transition.PxTransitionableState", "playable"},
          {"px.animation.PxAnimation", "adoptFrames useFrames frameIndexAt currentFrameIndex"},
          {"px.animation.PxAnimationController",
           "nameRefusal definitionRefusal spriteFrameAt isCurrent sprite spriteFrames"},
          {"px.effects.particles.PxParticle", "pointOf"},
          {"px.graphics.PxGraphic", "isDestroyed"},
          {"px.graphics.frames.PxFrame", "sortKey"},
          {"px.group.PxTypedGroup", "member forEachTyped forEachAliveTyped"},
          {"px.group.PxTypedSpriteGroup", "member forEachTyped"},
          {"px.input.PxInput", "idAsInt"},
          {"px.input.PxPointer", "stageToGame defaultCamera"},
          {"px.input.PxSwipe", "ticksNow"},
          {"px.input.actions.PxAction", "currentStep"},
          {"px.input.gamepad.PxGamepad", "buttonAt"},
          {"px.input.gamepad.PxGamepadAnalogStick", "pressesDirections hasAxis"},
          {"px.input.gamepad.PxGamepadInputID", "fromStringMap toStringMap"},
          {"px.input.gamepad.PxGamepadManager", "getModelFromDevice"},
          {"px.input.gamepad.lists.PxGamepadButtonList", "buttonNames"},
          {"px.input.gamepad.mappings.LogitechMapping", "ownLabel"},
          {"px.input.gamepad.mappings.PxGamepadMapping",
           "attachmentFromArgs construct defaultLabel idFromRows rawFromRows labelFromRows"},
          {"px.input.keyboard.PxKey", "fromStringMap toStringMap"},
          {"px.input.keyboard.PxKeyList", "keyNames"},
          {"px.input.keyboard.PxKeyboard", "keyList"},
          {"px.input.mouse.PxMouse", "stage"},
          {"px.input.touch.PxTouch", "press"},
          {"px.input.touch.PxTouchManager", "scriptAddRefusal writeList writeInactiveTouches writeTouchesCache"},
          {"px.math.PxPoint", "setXY"},
          {"px.math.PxRandom", "getObjectIndex"},
          {"px.math.PxRect", "turnBox"},
          {"px.path.PxPath", "calculateVelocity nodeCount nodeAt"},
          {"px.path.PxTypedPathfinder",
           "findPathIndicesHelper simplifyLine simplifyRay simplifyRayStep simplifyRayBox"},
          {"px.path.PxTypedPathfinderData", "exclude"},
          {"px.sound.PxSound", "reset"},
          {"px.sound.PxSoundGroup", "contains"},
          {"px.system.PxBGSprite", "setColor"},
          {"px.system.frontEnds.CameraFrontEnd", "count at"},
          {"px.text.PxTextFormatRange", "start end setStart setEnd"},
          {"px.tile.PxBaseTilemap", "getSimpleData"},
          {"px.tile.PxTilemap", "scaledTileWidth scaledTileHeight tileIndexAt"},
          {"px.tweens.PxEase", "byName value nativeOf"},
          {"px.tweens.PxTween", "callback isDestroyed doNextTween setChain"},
          {"px.tweens.PxTweenManager", "addTween isDestroyed"},
          {"px.tweens.misc.VarTween", "propertyInfosValue"},
          {"px.tweens.motion.Motion", "quadraticLength"},
          {"px.ui.PxBar", "colorText"},
          {"px.ui.PxButton", "textLabel"},
          {"px.ui.PxTypedButton", "statusInRange"},
          {"px.ui.PxUIButton", "textLabel makeLabel"},
          {"px.ui.PxUIFileDialog", "selectFilter isAnswered isSave"},
          {"px.ui.PxUIGroup", "collectHeld"},
          {"px.ui.PxUIInputText", "model boxWidth boxHeight scrollX typing"},
          {"px.ui.PxUINumericStepper", "formatted typing"},
          {"px.ui.PxUISlider", "dragging"},
          {"px.util.PxBaseSignal", "isDestroyed"},
          {"px.util.PxColor", "colorLookup"},
          {"px.util.PxTimerManager", "contains isDestroyed"},
          {"px.util.helpers.PxPointRangeBounds", "startMin startMax endMin endMax"},
          {"Paths", "reportRefusal"},
          {"Serializer", "serializeString text escape"},
          {"Unserializer", "position unescape"},
          {"openfl.text.Font", "standIn enumerateFonts"},
          {"px.system.frontEnds.BitmapFrontEnd", "addBitmap"}}},
    };
    return list;
}

// "class.name" (class "*" for every class) -> its reason, from the decisions above. A name decided
// twice goes to `twice`.
std::map<std::string, std::string> decidedNames(std::vector<std::string>* twice = nullptr) {
    // Turns the grouped lists into one flat lookup. The pair "px.PxG" with "warn error" becomes
    // the keys "px.PxG.warn" and "px.PxG.error", both mapped to the reason of their group.
    std::map<std::string, std::string> out;
    for (const Decision& d : decisions()) {
        for (const auto& [cls, names] : d.names) {
            const std::string text = names;
            size_t at = 0;
            while (at < text.size()) {
                // For "warn error" the first piece runs from 0 to 4, the next from 5 to the end at
                // 10; at then becomes 11 and the loop ends. The last name has no space after it,
                // hence the replacement of npos by the size.
                size_t end = text.find(' ', at);
                if (end == std::string::npos) end = text.size();
                // An empty piece, as two spaces in a row would give, is skipped. emplace does not
                // overwrite, so a key met again keeps its first reason and reports false, which is
                // what puts it in twice. A "*" entry and an entry for one class are different keys
                // and do not count as a repeat.
                if (end > at && !out.emplace(std::string(cls) + "." + text.substr(at, end - at), d.reason).second &&
                    twice)
                    twice->push_back(std::string(cls) + "." + text.substr(at, end - at));
                at = end + 1;
            }
        }
    }
    return out;
}

// Sorts a function that cannot be reached into one of the two lists of the walk. Accessors and
// other operations are held to the same rules; they differ in which test reports them.
bool isAccessor(const std::string& name) {
    return name.rfind("get_", 0) == 0 || name.rfind("set_", 0) == 0;
}

// ---- the walk ---------------------------------------------------------------------------------

struct Walk {
    std::vector<std::string> accessors;   // public get_x/set_x not reachable ("class.name  [header]")
    std::vector<std::string> operations;  // the other public functions not reachable
    std::vector<std::string> noHeader;    // registered classes whose header defines no such class
    std::set<std::string> decisionsUsed;  // the keys of decidedNames() that left something out
    std::set<std::string> renamesUsed;    // the keys of renamed() found reachable by their name
    // Counts different names per registered class, reachable or not. The first test sets a floor
    // under it, because a walk that read no functions would have empty fault lists as well.
    size_t checked = 0;
};

// Walks every registered class once (the tests below share the result).
const Walk& walk() {
    // The lambda runs on the first call and its result is kept for the life of the program.
    // Whichever test comes first pays for reading the headers, and classes registered after that
    // moment are not seen.
    static const Walk result = [] {
        Walk w;
        // The containers describe themselves when first asked: ask, so that the walk sees the same
        // registry whichever tests ran before it.
        (void)rt::make<rt::Array>()->classInfo();
        (void)rt::make<rt::Map>()->classInfo();
        // definitionsOf hands out pointers into this map, so it is held here for the whole loop.
        // PX_SOURCE_ROOT is the folder that contains the layers.
        const auto classes = definedClasses(PX_SOURCE_ROOT);
        const auto decided = decidedNames();
        for (const rt::ClassInfo* ci : rt::ClassInfo::all()) {
            if (ci->isInterface()) continue;  // no members of its own: its classes have them
            if (classLeftOut(ci->name())) continue;
            const auto cppName = cppNames().find(ci->name());
            // Only the lookup among the headers uses this name. For "EReg" it is "Regex", while
            // the keys and messages below keep "EReg".
            const std::string cls = cppName != cppNames().end() ? cppName->second : plainClassName(ci->name());
            const std::vector<const ClassDef*> defs = definitionsOf(classes, ci->name(), cls);
            if (defs.empty()) {
                // Without a definition there are no functions to compare, so the class is noted
                // and passed over. The first test fails on the note, and decisions about such a
                // class turn up as stale.
                w.noHeader.push_back(ci->name());
                continue;
            }
            // Shared by every definition picked for the class, so overloads, and a name that
            // several definitions declare, are judged and reported once, with the header that came
            // first.
            std::set<std::string> seen;
            for (const ClassDef* def : defs) {
                for (const Declared& d : def->functions) {
                    if (!seen.insert(d.name).second) continue;
                    ++w.checked;
                    const std::string key = ci->name() + "." + d.name;
                    const auto renamedTo = renamed().find(key);
                    // Comes before the plain lookup so that the entry is marked as used even if
                    // the C++ name could be reached as well; in the other order such an entry
                    // would look stale.
                    if (renamedTo != renamed().end() && reachable(*ci, renamedTo->second)) {
                        w.renamesUsed.insert(key);
                        continue;
                    }
                    // Comes before the decisions on purpose. Once a function that was left out
                    // gets registered, it ends here, its decision is not marked, and the last test
                    // asks for the decision to be dropped.
                    if (reachable(*ci, d.name)) continue;
                    if (decided.count(key) || decided.count("*." + d.name)) {
                        // The class's own entry takes precedence over one for every class, and
                        // just the one applied is marked. A "*" name therefore counts as used when
                        // it leaves out something in at least one class that has no entry of its
                        // own for it.
                        w.decisionsUsed.insert(decided.count(key) ? key : "*." + d.name);
                        continue;
                    }
                    (isAccessor(d.name) ? w.accessors : w.operations)
                        .push_back(key + (d.isStatic ? " (static)" : "") + "  [" + def->header + "]");
                }
            }
        }
        return w;
    }();
    return result;
}

// Puts each entry on an indented line of its own, starting with the newline, so the text can
// follow directly on a message. No entries give an empty string.
std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// Besides the accessors this test guards the walk itself: the floor on the count and the list of
// classes without a header show whether the headers were read and matched at all, without which
// the empty lists here and in the next test would prove little. The checks are EXPECTs, so one run
// reports all three.
TEST(RegistryWalk, EveryPublicAccessorOfARegisteredClassIsReachableByName) {
    const Walk& w = walk();
    // The walk read the headers: thousands of functions are declared there.
    EXPECT_GT(w.checked, 3000u);
    EXPECT_TRUE(w.accessors.empty()) << w.accessors.size()
                                     << " public accessors are not reachable by name:" << listed(w.accessors);
    EXPECT_TRUE(w.noHeader.empty()) << "registered classes without a header defining them:" << listed(w.noHeader);
}

// The other public member functions: each is reachable by name or left out above with its reason. A
// new public operation of a registered class fails here until it is registered or decided.
TEST(RegistryWalk, EveryPublicOperationOfARegisteredClassIsReachableByNameOrLeftOutWithAReason) {
    const Walk& w = walk();
    // A reported line holds the key and the header, as in "px.PxG.warn  [px/PxG.h]". The part
    // before the blanks is the form decisions are matched by: registered class, dot, C++ name.
    EXPECT_TRUE(w.operations.empty()) << w.operations.size()
                                      << " public operations are neither reachable by name nor left out with a "
                                         "reason (register them, or add them to decisions()):"
                                      << listed(w.operations);
}

// The decisions stay true: each names an operation a registered class declares and does not reach by
// name, once.
TEST(RegistryWalk, EveryDecisionNamesAnOperationThatIsLeftOut) {
    // The used sets are complete only after the whole walk, so the comparison is made here and not
    // while walking.
    const Walk& w = walk();
    std::vector<std::string> twice;
    std::vector<std::string> stale;
    // The decisions are flattened a second time, now with the list for repeats; the call finishes
    // before the loop's first step, so twice is filled even though the loop looks only for stale
    // keys. A key is stale when its class is not registered, no picked definition declares the
    // function publicly, or the name has become reachable.
    for (const auto& [key, reason] : decidedNames(&twice))
        if (!w.decisionsUsed.count(key)) stale.push_back(key);
    // The same test for the renames. An entry fails it when the class no longer declares the C++
    // name or when the name it should be registered under cannot be reached, so the message shows
    // that second name too.
    for (const auto& [key, name] : renamed())
        if (!w.renamesUsed.count(key)) stale.push_back(key + " (registered as " + name + ")");
    EXPECT_TRUE(stale.empty()) << "decisions naming no public operation that is left out (gone, renamed or "
                                  "now registered: drop them):"
                               << listed(stale);
    // Kept apart from the stale check because a repeated key can be in use: the first entry does
    // the work, and the second would leave a contradicting reason in the list.
    EXPECT_TRUE(twice.empty()) << "operations decided twice:" << listed(twice);
}

}  // namespace registrywalk
