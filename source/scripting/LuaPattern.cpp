// LuaPattern: Lua 5.1's patterns, matched by backtracking with every step charged.
//
// Sections: the matcher's state and its charge; items, classes and sets; the backtracking match;
// captures as results; the four functions.
//
// Everything here runs inside lua_CFunctions, where a Lua error (a malformed pattern, the run-out
// error, memory refused, an error in a gsub function) unwinds straight through: the state is plain
// data on the C stack and results are built in a luaL_Buffer, so nothing needs cleaning up.
#include "source/scripting/LuaPattern.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "runtime/Number.h"
#include "source/scripting/LuaSandbox.h"

namespace game {
namespace {
namespace luapattern {

// ---- the matcher's state and its charge -------------------------------------------------------

// A capture's length while it is open, and for a position capture.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;

struct Capture {
    const char* start;
    ptrdiff_t length;
};

struct Matcher {
    lua_State* L;
    const char* subject;
    const char* subjectEnd;
    // Patterns end at their first zero byte, as the library reads them (%z stands for it).
    const char* patternEnd;
    int level;  // captures opened so far
    int depth;
    int64_t steps;  // not charged yet
    Capture capture[LuaPattern::kMaxCaptures];
};

void startMatcher(Matcher& m, lua_State* L, const char* subject, size_t length, const char* pattern) {
    m.L = L;
    m.subject = subject;
    m.subjectEnd = subject + length;
    m.patternEnd = pattern + std::strlen(pattern);
    m.level = 0;
    m.depth = 0;
    // Reading the pattern's end is a step per so many bytes (charged at the first settle).
    m.steps = (m.patternEnd - pattern) / LuaSandbox::kBytesPerInstruction;
}

// Charges the steps counted so far, and looks at the clock: steps are slow in some builds, and
// the count alone would let a pattern that backtracks run far past the call's time.
void settle(Matcher& m) {
    int64_t steps = m.steps;
    m.steps = 0;
    if ((steps > 0 && !LuaSandbox::charge(m.L, steps)) || !LuaSandbox::withinTime(m.L))
        luaL_error(m.L, "%s", LuaSandbox::runOutError());
}

void step(Matcher& m, int64_t steps = 1) {
    m.steps += steps;
    if (m.steps >= LuaPattern::kStepsPerCharge) settle(m);
}

unsigned char byteAt(const char* p) {
    return static_cast<unsigned char>(*p);
}

// ---- items, classes and sets ------------------------------------------------------------------

// The classes by their letter, ASCII only whatever the locale, as the interpreter's library has
// them (%g too: printable but not a space); an upper-case letter is the complement. Any other character after '%'
// stands for itself.
bool inClass(int c, int letter) {
    int lower = letter >= 'A' && letter <= 'Z' ? letter + ('a' - 'A') : letter;
    bool upper = lower != letter;
    bool digit = c >= '0' && c <= '9';
    bool small = c >= 'a' && c <= 'z';
    bool capital = c >= 'A' && c <= 'Z';
    bool in = false;
    switch (lower) {
        case 'a':
            in = small || capital;
            break;
        case 'c':
            in = c < 32 || c == 127;
            break;
        case 'd':
            in = digit;
            break;
        case 'g':
            in = c > ' ' && c < 127;
            break;
        case 'l':
            in = small;
            break;
        case 'p':
            in = (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
            break;
        case 's':
            in = c == ' ' || (c >= '\t' && c <= '\r');
            break;
        case 'u':
            in = capital;
            break;
        case 'w':
            in = digit || small || capital;
            break;
        case 'x':
            in = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            break;
        case 'z':
            in = c == 0;
            break;
        default:
            return letter == c;
    }
    return upper ? !in : in;
}

// Where the single item at `p` ends: past an escape or a whole set. A set's first member may be
// ']' itself.
const char* itemEnd(Matcher& m, const char* p) {
    const char* end = m.patternEnd;
    char first = *p++;
    if (first == '%') {
        if (p == end) luaL_error(m.L, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (first != '[') return p;
    if (p < end && *p == '^') ++p;
    for (bool member = true;; member = false) {
        if (p == end) luaL_error(m.L, "malformed pattern (missing ']')");
        if (*p == ']' && !member) return p + 1;
        if (*p == '%' && ++p == end) luaL_error(m.L, "malformed pattern (missing ']')");
        ++p;
    }
}

// Whether `c` is in the set from '[' at `p` to its closing ']' at `close`. Each member looked at
// (a character, a range, a class) is a step: a set can be as long as the pattern.
bool inSet(Matcher& m, int c, const char* p, const char* close) {
    bool complement = false;
    ++p;
    if (*p == '^') {
        complement = true;
        ++p;
    }
    int64_t looked = 0;
    bool in = false;
    while (p < close && !in) {
        ++looked;
        if (*p == '%') {
            in = inClass(c, byteAt(p + 1));
            p += 2;
        } else if (p[1] == '-' && p + 2 < close) {
            in = byteAt(p) <= c && c <= byteAt(p + 2);
            p += 3;
        } else {
            in = byteAt(p) == c;
            ++p;
        }
    }
    step(m, looked);
    return in != complement;
}

// Whether the single item from `p` to `ep` matches `c`.
bool itemMatches(Matcher& m, int c, const char* p, const char* ep) {
    switch (*p) {
        case '.':
            return true;
        case '%':
            return inClass(c, byteAt(p + 1));
        case '[':
            return inSet(m, c, p, ep - 1);
        default:
            return byteAt(p) == c;
    }
}

// ---- the backtracking match -------------------------------------------------------------------

const char* matchAt(Matcher& m, const char* s, const char* p);

// One level deeper: the rest of the pattern from `p` against the subject from `s`; where the
// match ends, or null.
const char* matchNested(Matcher& m, const char* s, const char* p) {
    if (++m.depth > LuaPattern::kMaxDepth) luaL_error(m.L, "pattern too complex");
    const char* end = matchAt(m, s, p);
    --m.depth;
    return end;
}

// `item*` (and `item+` past its first): as many as match, then fewer until the rest matches.
const char* matchLongest(Matcher& m, const char* s, const char* p, const char* ep) {
    ptrdiff_t count = 0;
    while (s + count < m.subjectEnd && itemMatches(m, byteAt(s + count), p, ep)) ++count;
    step(m, count);
    for (; count >= 0; --count) {
        const char* end = matchNested(m, s + count, ep + 1);
        if (end) return end;
    }
    return nullptr;
}

// `item-`: as few as let the rest match.
const char* matchShortest(Matcher& m, const char* s, const char* p, const char* ep) {
    for (;;) {
        const char* end = matchNested(m, s, ep + 1);
        if (end) return end;
        if (s < m.subjectEnd && itemMatches(m, byteAt(s), p, ep))
            ++s;
        else
            return nullptr;
    }
}

const char* openCapture(Matcher& m, const char* s, const char* p, ptrdiff_t kind) {
    if (m.level >= LuaPattern::kMaxCaptures) luaL_error(m.L, "too many captures");
    m.capture[m.level] = {s, kind};
    ++m.level;
    const char* end = matchNested(m, s, p);
    if (!end) --m.level;
    return end;
}

// Closes the innermost capture still open.
const char* closeCapture(Matcher& m, const char* s, const char* p) {
    int open = m.level - 1;
    while (open >= 0 && m.capture[open].length != kUnfinished) --open;
    if (open < 0) luaL_error(m.L, "invalid pattern capture");
    m.capture[open].length = s - m.capture[open].start;
    const char* end = matchNested(m, s, p);
    if (!end) m.capture[open].length = kUnfinished;
    return end;
}

// `%bxy` at `p` (pointing at x): from an x at `s` to the y that balances it.
const char* matchBalanced(Matcher& m, const char* s, const char* p) {
    if (p >= m.patternEnd || p + 1 >= m.patternEnd) luaL_error(m.L, "unbalanced pattern");
    if (s >= m.subjectEnd || *s != p[0]) return nullptr;
    const char* from = s;
    int open = 1;
    while (++s < m.subjectEnd) {
        if (*s == p[1]) {
            if (--open == 0) {
                step(m, s - from);
                return s + 1;
            }
        } else if (*s == p[0]) {
            ++open;
        }
    }
    step(m, s - from);
    return nullptr;
}

// `%1`..`%9` (and `%0`, always refused): the text of a closed capture again.
const char* matchBackReference(Matcher& m, const char* s, char digit) {
    int index = digit - '1';
    if (index < 0 || index >= m.level || m.capture[index].length == kUnfinished)
        luaL_error(m.L, "invalid capture index");
    ptrdiff_t length = m.capture[index].length;
    // A position capture has no text: it matches nothing.
    if (length < 0 || m.subjectEnd - s < length) return nullptr;
    step(m, length / LuaSandbox::kBytesPerInstruction);
    return std::memcmp(m.capture[index].start, s, size_t(length)) == 0 ? s + length : nullptr;
}

// The pattern from `p` against the subject from `s`. Items without a choice to make go on in this
// loop; every choice point nests, so how deep it goes is bounded.
const char* matchAt(Matcher& m, const char* s, const char* p) {
    const char* end = m.patternEnd;
    for (;;) {
        step(m);
        if (p == end) return s;
        switch (*p) {
            case '(':
                if (p + 1 < end && p[1] == ')') return openCapture(m, s, p + 2, kPosition);
                return openCapture(m, s, p + 1, kUnfinished);
            case ')':
                return closeCapture(m, s, p + 1);
            case '$':
                if (p + 1 == end) return s == m.subjectEnd ? s : nullptr;
                break;  // anywhere else it is itself
            case '%':
                if (p + 1 == end) break;  // the item's end reports it
                if (p[1] == 'b') {
                    s = matchBalanced(m, s, p + 2);
                    if (!s) return nullptr;
                    p += 4;
                    continue;
                }
                if (p[1] == 'f') {
                    p += 2;
                    if (p == end || *p != '[') luaL_error(m.L, "missing '[' after '%%f' in pattern");
                    const char* ep = itemEnd(m, p);
                    int before = s == m.subject ? 0 : byteAt(s - 1);
                    int at = s < m.subjectEnd ? byteAt(s) : 0;
                    if (inSet(m, before, p, ep - 1) || !inSet(m, at, p, ep - 1)) return nullptr;
                    p = ep;
                    continue;
                }
                if (p[1] >= '0' && p[1] <= '9') {
                    s = matchBackReference(m, s, p[1]);
                    if (!s) return nullptr;
                    p += 2;
                    continue;
                }
                break;
            default:
                break;
        }
        const char* ep = itemEnd(m, p);
        bool here = s < m.subjectEnd && itemMatches(m, byteAt(s), p, ep);
        char suffix = ep < end ? *ep : '\0';
        switch (suffix) {
            case '?':
                if (here) {
                    const char* found = matchNested(m, s + 1, ep + 1);
                    if (found) return found;
                }
                p = ep + 1;
                continue;
            case '+':
                return here ? matchLongest(m, s + 1, p, ep) : nullptr;
            case '*':
                return matchLongest(m, s, p, ep);
            case '-':
                return matchShortest(m, s, p, ep);
            default:
                if (!here) return nullptr;
                ++s;
                p = ep;
        }
    }
}

// A fresh attempt of the pattern at `s`.
const char* matchFrom(Matcher& m, const char* s, const char* p) {
    m.level = 0;
    m.depth = 0;
    return matchNested(m, s, p);
}

// ---- captures as results ----------------------------------------------------------------------

// Capture `index` of the match from `s` to `e`; without captures, capture 0 is the whole match.
void pushCapture(Matcher& m, int index, const char* s, const char* e) {
    if (index >= m.level) {
        if (index != 0) luaL_error(m.L, "invalid capture index");
        lua_pushlstring(m.L, s, size_t(e - s));
        return;
    }
    const Capture& c = m.capture[index];
    if (c.length == kUnfinished) luaL_error(m.L, "unfinished capture");
    if (c.length == kPosition)
        lua_pushinteger(m.L, lua_Integer(c.start - m.subject + 1));
    else
        lua_pushlstring(m.L, c.start, size_t(c.length));
}

// All captures; the whole match when there are none and `whole` is set.
int pushCaptures(Matcher& m, const char* s, const char* e, bool whole) {
    int count = m.level == 0 && whole ? 1 : m.level;
    luaL_checkstack(m.L, count, "too many captures");
    for (int i = 0; i < count; ++i) pushCapture(m, i, s, e);
    return count;
}

// ---- the four functions -----------------------------------------------------------------------

// The characters that make a text a pattern: without any, find searches for the text as it is.
bool hasSpecials(const char* p, size_t length) {
    static constexpr auto kSpecial = [] {
        std::array<bool, 256> special{};
        for (unsigned char c : std::string_view("^$*+?.([%-")) special[c] = true;
        return special;
    }();
    for (size_t i = 0; i < length; ++i)
        if (kSpecial[static_cast<unsigned char>(p[i])]) return true;
    return false;
}

// A start index as the interpreter's library reads one: truncated, and outside the 32-bit range
// (or NaN) the lowest one, which counts from the start.
int32_t startIndex(double d) {
    if (!(d >= -2147483648.0 && d < 2147483648.0)) return INT32_MIN;
    return int32_t(d);
}

// Where a search from the 1-based (negative: from the end) `init` starts, within the subject.
size_t startOffset(lua_State* L, int arg, size_t length) {
    int64_t init = startIndex(luaL_optnumber(L, arg, 1));
    int64_t offset = init < 0 ? int64_t(length) + init : init - 1;
    if (offset < 0) return 0;
    return size_t(offset) > length ? length : size_t(offset);
}

int findOrMatch(lua_State* L, bool find) {
    size_t length = 0, patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    size_t start = startOffset(L, 3, length);
    // The pattern is read whole (for specials, for its end) before any step: charged by its
    // length, and the clock looked at once it has been read.
    if (!LuaSandbox::charge(L, int64_t(patternLength) / LuaSandbox::kBytesPerInstruction))
        return luaL_error(L, "%s", LuaSandbox::runOutError());
    bool plain = find && (lua_toboolean(L, 4) || !hasSpecials(pattern, patternLength));
    if (!LuaSandbox::withinTime(L)) return luaL_error(L, "%s", LuaSandbox::runOutError());
    if (plain) {
        // memmem is linear in both lengths: charged by them up front.
        int64_t cost = int64_t(length - start) / LuaSandbox::kBytesPerInstruction;
        if (!LuaSandbox::charge(L, cost)) return luaL_error(L, "%s", LuaSandbox::runOutError());
        const void* at = ::memmem(subject + start, length - start, pattern, patternLength);
        if (!at) {
            lua_pushnil(L);
            return 1;
        }
        size_t offset = size_t(static_cast<const char*>(at) - subject);
        lua_pushinteger(L, lua_Integer(offset + 1));
        lua_pushinteger(L, lua_Integer(offset + patternLength));
        return 2;
    }
    bool anchored = *pattern == '^';
    if (anchored) ++pattern;
    Matcher m;
    startMatcher(m, L, subject, length, pattern);
    for (size_t at = start; at <= length; ++at) {
        const char* from = subject + at;
        const char* end = matchFrom(m, from, pattern);
        if (end) {
            settle(m);
            if (!find) return pushCaptures(m, from, end, true);
            lua_pushinteger(L, lua_Integer(at + 1));
            lua_pushinteger(L, lua_Integer(end - subject));
            return pushCaptures(m, nullptr, nullptr, false) + 2;
        }
        if (anchored) break;
    }
    settle(m);
    lua_pushnil(L);
    return 1;
}

// gmatch's iterator; its upvalues are the subject, the pattern and where the next search starts.
int gmatchStep(lua_State* L) {
    size_t length = 0;
    const char* subject = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* pattern = lua_tostring(L, lua_upvalueindex(2));
    size_t next = size_t(lua_tointeger(L, lua_upvalueindex(3)));
    Matcher m;
    startMatcher(m, L, subject, length, pattern);
    for (size_t at = next; at <= length; ++at) {
        const char* from = subject + at;
        const char* end = matchFrom(m, from, pattern);
        if (!end) continue;
        settle(m);
        // An empty match moves on by one, or the next call would find it again.
        size_t after = size_t(end - subject) + (end == from ? 1 : 0);
        lua_pushinteger(L, lua_Integer(after));
        lua_replace(L, lua_upvalueindex(3));
        return pushCaptures(m, from, end, true);
    }
    settle(m);
    return 0;
}

// Adds the replacement text at argument 3 for the match from `s` to `e`: %0 the match, %1..%9 its
// captures, '%' before anything else that character (a '%' at the very end adds the zero byte
// after it, as the library does).
void addReplacementText(Matcher& m, luaL_Buffer* b, const char* s, const char* e) {
    size_t length = 0;
    const char* text = lua_tolstring(m.L, 3, &length);
    step(m, int64_t(length) / LuaSandbox::kBytesPerInstruction);
    size_t i = 0;
    while (i < length) {
        const char* percent = static_cast<const char*>(std::memchr(text + i, '%', length - i));
        size_t run = percent ? size_t(percent - text) - i : length - i;
        luaL_addlstring(b, text + i, run);
        i += run;
        if (i >= length) break;
        char c = text[++i];  // Lua's texts end with a zero byte, so text[length] is there
        ++i;
        if (c < '0' || c > '9') {
            luaL_addchar(b, c);
        } else if (c == '0') {
            luaL_addlstring(b, s, size_t(e - s));
        } else {
            pushCapture(m, c - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

// Adds what replaces the match from `s` to `e`: from the text, the table or the function at
// argument 3; false or nil keeps the match as it is.
void addReplacement(Matcher& m, luaL_Buffer* b, const char* s, const char* e, int kind) {
    lua_State* L = m.L;
    if (kind == LUA_TSTRING || kind == LUA_TNUMBER) {
        addReplacementText(m, b, s, e);
        return;
    }
    // The table's metamethods and the function run script code: what is counted so far first.
    settle(m);
    if (kind == LUA_TFUNCTION) {
        lua_pushvalue(L, 3);
        int count = pushCaptures(m, s, e, true);
        lua_call(L, count, 1);
    } else {
        pushCapture(m, 0, s, e);
        lua_gettable(L, 3);
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, size_t(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

}  // namespace luapattern
}  // namespace

int LuaPattern::find(lua_State* L) {
    return luapattern::findOrMatch(L, true);
}

int LuaPattern::match(lua_State* L) {
    return luapattern::findOrMatch(L, false);
}

int LuaPattern::gmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, luapattern::gmatchStep, 3);
    return 1;
}

int LuaPattern::gsub(lua_State* L) {
    using namespace luapattern;
    size_t length = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checkstring(L, 2);
    int kind = lua_type(L, 3);
    double most = luaL_optnumber(L, 4, double(length) + 1);
    luaL_argcheck(L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
                  "string/function/table expected");
    int64_t limit = rt::toInt(most);
    // A function or a table's __index may call gsub again, each call a large frame more.
    std::optional<LuaSandbox::Nested> nested;
    if (kind == LUA_TFUNCTION || kind == LUA_TTABLE) nested.emplace(L);
    bool anchored = *pattern == '^';
    if (anchored) ++pattern;
    Matcher m;
    startMatcher(m, L, subject, length, pattern);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    const char* s = subject;
    int64_t count = 0;
    while (count < limit) {
        const char* end = matchFrom(m, s, pattern);
        if (end) {
            ++count;
            addReplacement(m, &b, s, end, kind);
        }
        if (end && end > s)
            s = end;
        else if (s < m.subjectEnd)
            luaL_addchar(&b, *s++);
        else
            break;
        if (anchored) break;
    }
    luaL_addlstring(&b, s, size_t(m.subjectEnd - s));
    settle(m);
    luaL_pushresult(&b);
    lua_pushinteger(L, lua_Integer(count));
    return 2;
}

}  // namespace game
