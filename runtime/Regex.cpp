#include "runtime/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <exception>
#include <list>
#include <mutex>
#include <unordered_map>

#include "runtime/Bind.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Text.h"
#include "runtime/WorkMeter.h"

namespace rt {

// Limits on one match attempt at one position: enough for any sane pattern, small enough that a
// catastrophic one (nested repeats over a long text) fails within a fraction of a second. The
// memory of its backtracking: the interpreter's heap, or the compiled matcher's stack.
static constexpr uint32_t kMatchLimit = 5'000'000;
static constexpr uint32_t kDepthLimit = 100'000;
static constexpr uint32_t kHeapLimitKiB = 64 * 1024;
static constexpr size_t kCacheSize = 128;
// A search is charged to the running script a step per so many positions it tries (as text
// methods are charged per 16 characters), and looks at the script's clock at each one.
static constexpr int64_t kPositionsPerStep = 16;

struct Regex::Compiled {
    pcre2_code* code = nullptr;
    uint32_t captures = 0;
    bool global = false;
    ~Compiled() { pcre2_code_free(code); }
};

namespace {

std::string pcreMessage(int code) {
    PCRE2_UCHAR buf[256];
    int n = pcre2_get_error_message(code, buf, sizeof buf);
    return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buf), size_t(n));
}

// The names of the options a pattern may set at its very start, "(*NAME)" or "(*NAME=digits)":
// PCRE2 reads them only there.
bool isStartOption(std::string_view name) {
    static constexpr std::string_view kNames[] = {"UTF",
                                                  "UCP",
                                                  "NOTEMPTY",
                                                  "NOTEMPTY_ATSTART",
                                                  "NO_AUTO_POSSESS",
                                                  "NO_DOTSTAR_ANCHOR",
                                                  "NO_JIT",
                                                  "NO_START_OPT",
                                                  "LIMIT_HEAP=",
                                                  "LIMIT_MATCH=",
                                                  "LIMIT_DEPTH=",
                                                  "LIMIT_RECURSION=",
                                                  "CR",
                                                  "LF",
                                                  "CRLF",
                                                  "ANY",
                                                  "NUL",
                                                  "ANYCRLF",
                                                  "BSR_ANYCRLF",
                                                  "BSR_UNICODE"};
    for (std::string_view n : kNames) {
        if (n.back() != '=') {
            if (name == n) return true;
        } else if (name.size() > n.size() && name.substr(0, n.size()) == n &&
                   name.find_first_not_of("0123456789", n.size()) == std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// The pattern as it is compiled: a callout before every attempt at a start position, so that a
// search through a long text meets the running script's bound between two positions (the match
// limit bounds each one). Options set at the start stay first. The end closes what a valid pattern
// may leave open there: a \Q quote, and in extended mode a "#" comment, which runs to a newline of
// any convention; outside one, the rest is a "(?#...)" comment.
std::string withCallouts(std::string_view pattern) {
    size_t start = 0;
    while (pattern.substr(start, 2) == "(*") {
        const size_t close = pattern.find(')', start);
        if (close == std::string_view::npos || !isStartOption(pattern.substr(start + 2, close - start - 2))) break;
        start = close + 1;
    }
    std::string wrapped(pattern.substr(0, start));
    wrapped += "(?C1)(?:";
    wrapped += pattern.substr(start);
    wrapped += std::string_view("\\E(?#\0\r\n(?#))", 13);
    return wrapped;
}

pcre2_code* compile(std::string_view pattern, uint32_t flags, int& err, PCRE2_SIZE& errOffset) {
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &err, &errOffset,
                         nullptr);
}

// Compiled patterns by (options, pattern), least recently used dropped first. Regex objects
// hold their pattern through a shared pointer, so dropping an entry never frees one in use.
class PatternCache {
public:
    std::shared_ptr<Regex::Compiled> get(std::string_view pattern, std::string_view options) {
        uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
        bool global = false;
        for (char c : options) {
            switch (c) {
                case 'i':
                    flags |= PCRE2_CASELESS;
                    break;
                case 'm':
                    flags |= PCRE2_MULTILINE;
                    break;
                case 's':
                    flags |= PCRE2_DOTALL;
                    break;
                case 'g':
                    global = true;
                    break;
                default:
                    break;  // "u" and unknown letters change nothing
            }
        }
        std::string key = std::to_string(flags) + (global ? "g/" : "/");
        key.append(pattern);

        std::lock_guard lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) {
            lru_.splice(lru_.begin(), lru_, it->second);
            return it->second->second;
        }
        int err = 0;
        PCRE2_SIZE errOffset = 0;
        // The pattern as written decides whether it is valid, and where an error lies.
        pcre2_code* checked = compile(pattern, flags, err, errOffset);
        if (!checked) {
            throwError("Invalid regular expression \"" + std::string(pattern) + "\" at offset " +
                       std::to_string(errOffset) + ": " + pcreMessage(err));
        }
        pcre2_code_free(checked);
        pcre2_code* code = compile(withCallouts(pattern), flags, err, errOffset);
        if (!code) throwError("Invalid regular expression \"" + std::string(pattern) + "\": " + pcreMessage(err));
        // Compiled to machine code where the platform allows (else matched by the interpreter):
        // it scans each position once, where the interpreter checks the rest of the text for
        // valid UTF-8 at every match, so a global replace grows with the square of the text.
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        auto c = std::make_shared<Regex::Compiled>();
        c->code = code;
        c->global = global;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &c->captures);
        lru_.emplace_front(key, c);
        index_[key] = lru_.begin();
        if (lru_.size() > kCacheSize) {
            index_.erase(lru_.back().first);
            lru_.pop_back();
        }
        return c;
    }

private:
    std::mutex mutex_;
    std::list<std::pair<std::string, std::shared_ptr<Regex::Compiled>>> lru_;
    std::unordered_map<std::string, decltype(lru_)::iterator> index_;
};

PatternCache& cache() {
    static PatternCache c;
    return c;
}

pcre2_match_context* matchContext() {
    struct Holder {
        pcre2_match_context* ctx = pcre2_match_context_create(nullptr);
        pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, kHeapLimitKiB* size_t(1024), nullptr);
        Holder() {
            pcre2_set_match_limit(ctx, kMatchLimit);
            pcre2_set_depth_limit(ctx, kDepthLimit);
            pcre2_set_heap_limit(ctx, kHeapLimitKiB);
            pcre2_jit_stack_assign(ctx, nullptr, stack);
        }
        ~Holder() {
            pcre2_match_context_free(ctx);
            pcre2_jit_stack_free(stack);
        }
    };
    thread_local Holder h;
    return h.ctx;
}

// One search's positions, charged to the script running meanwhile (none: nothing is charged).
// PCRE2 calls back before each attempt at a position; an error of the script's bound cannot
// unwind through PCRE2, so it is kept and the search abandoned.
struct Search {
    WorkMeter* meter = WorkMeter::current();
    int64_t positions = 0;
    std::exception_ptr stopped;

    static int atPosition(pcre2_callout_block*, void* data) {
        auto& s = *static_cast<Search*>(data);
        if (!s.meter) return 0;
        try {
            s.meter->charge(++s.positions % kPositionsPerStep == 0 ? 1 : 0);
        } catch (...) {
            s.stopped = std::current_exception();
            return PCRE2_ERROR_CALLOUT;
        }
        return 0;
    }
};

}  // namespace

Regex::Regex(std::string_view pattern, std::string_view options) : compiled_(cache().get(pattern, options)) {
    matchData_ = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
}

Regex::~Regex() {
    pcre2_match_data_free(static_cast<pcre2_match_data*>(matchData_));
}

bool Regex::global() const noexcept {
    return compiled_->global;
}
int Regex::groupCount() const noexcept {
    return int(compiled_->captures);
}

bool Regex::find(size_t from, size_t end, bool notEmptyAtStart) {
    auto* md = static_cast<pcre2_match_data*>(matchData_);
    pcre2_match_context* context = matchContext();
    Search search;
    pcre2_set_callout(context, &Search::atPosition, &search);
    int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject_.data()), end, from,
                         notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0, md, context);
    if (search.stopped) {
        matched_ = false;
        std::rethrow_exception(search.stopped);
    }
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) {
        matched_ = false;
        return false;
    }
    if (rc < 0) {
        matched_ = false;
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
            rc == PCRE2_ERROR_JIT_STACKLIMIT)
            throwError("Regular expression too costly to match: " + pcreMessage(rc));
        throwError("Regular expression match failed: " + pcreMessage(rc));
    }
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    size_t pairs = size_t(compiled_->captures) + 1;
    groups_.assign(ov, ov + 2 * pairs);
    // Groups past the highest one that matched are left stale by PCRE2.
    for (size_t i = size_t(rc); i < pairs; ++i) groups_[2 * i] = groups_[2 * i + 1] = PCRE2_UNSET;
    matched_ = true;
    return true;
}

size_t Regex::nextCodePoint(size_t at) const {
    return at + utf8Offset(std::string_view(subject_).substr(at), 1);
}

bool Regex::match(std::string_view s) {
    std::string(s).swap(subject_);
    ++subjectVersion_;
    return find(0, subject_.size());
}

bool Regex::matchSub(std::string_view s, int pos, int len) {
    std::string(s).swap(subject_);
    ++subjectVersion_;
    size_t start = utf8Offset(subject_, size_t(pos < 0 ? 0 : pos));
    size_t end = len < 0 ? subject_.size() : start + utf8Offset(std::string_view(subject_).substr(start), size_t(len));
    return find(start, end);
}

void Regex::requireMatch() const {
    if (!matched_) throwError("No string matched");
}

bool Regex::groupMatched(int n) const {
    return matched_ && n >= 0 && n <= groupCount() && groups_[2 * size_t(n)] != PCRE2_UNSET;
}

std::string Regex::matched(int n) const {
    if (!matched_ || n < 0 || n > groupCount()) throwError("Invalid group");
    size_t a = groups_[2 * size_t(n)], b = groups_[2 * size_t(n) + 1];
    if (a == PCRE2_UNSET) return {};
    return subject_.substr(a, b - a);
}

std::string Regex::matchedLeft() const {
    requireMatch();
    return subject_.substr(0, groups_[0]);
}

std::string Regex::matchedRight() const {
    requireMatch();
    return subject_.substr(groups_[1]);
}

Regex::Span Regex::matchedPos() const {
    requireMatch();
    std::string_view s(subject_);
    return {int(utf8Length(s.substr(0, groups_[0]))), int(utf8Length(s.substr(groups_[0], groups_[1] - groups_[0])))};
}

std::string Regex::map(std::string_view s, const std::function<std::string(Regex&)>& f) {
    std::string text(s);
    std::string out;
    size_t size = text.size(), pos = 0, copied = 0;
    subject_ = text;
    uint64_t mine = ++subjectVersion_;
    while (pos <= size && find(pos, size)) {
        size_t ms = groups_[0], me = groups_[1];
        std::string by = f(*this);
        // What a script's replace builds is asked for before it grows (a long replacement at
        // every match can build far more than the text).
        MemoryBudget::reserve(out.size() + (ms - copied) + by.size());
        out.append(text, copied, ms - copied);
        out += by;
        if (subjectVersion_ != mine) {
            // f used this object for another match: take the text back before searching on.
            subject_ = text;
            mine = ++subjectVersion_;
        }
        copied = me;
        if (!global()) break;
        if (me == ms) {
            // An empty match: keep the next character and search on after it.
            if (me >= size) break;
            size_t next = nextCodePoint(me);
            out.append(text, me, next - me);
            copied = pos = next;
        } else {
            pos = me;
        }
    }
    out.append(text, copied);
    return out;
}

std::string Regex::replace(std::string_view s, std::string_view by) {
    return map(s, [by](Regex& re) {
        std::string r;
        for (size_t i = 0; i < by.size(); ++i) {
            char c = by[i];
            if (c == '$' && i + 1 < by.size()) {
                char d = by[i + 1];
                if (d == '$') {
                    r += '$';
                    ++i;
                    continue;
                }
                if (d >= '0' && d <= '9' && d - '0' <= re.groupCount()) {
                    r += re.matched(d - '0');
                    ++i;
                    continue;
                }
            }
            r += c;
        }
        return r;
    });
}

std::vector<std::string> Regex::split(std::string_view s) {
    std::string(s).swap(subject_);
    ++subjectVersion_;
    std::vector<std::string> out;
    size_t size = subject_.size(), pieceStart = 0, pos = 0;
    while (pos <= size && find(pos, size)) {
        size_t ms = groups_[0], me = groups_[1];
        if (ms == me && (ms == pieceStart || ms == size)) {
            // An empty match that would cut off nothing.
            if (ms >= size) break;
            pos = nextCodePoint(ms);
            continue;
        }
        // Asked for as the list grows: pieces of a character each take many times the text.
        MemoryBudget::reserve((out.size() + 1) * sizeof(std::string) + ms);
        out.push_back(subject_.substr(pieceStart, ms - pieceStart));
        pieceStart = pos = me;
        if (!global()) break;
    }
    out.push_back(subject_.substr(pieceStart));
    return out;
}

std::string Regex::escape(std::string_view s) {
    std::string r;
    for (char c : s) {
        if (std::string_view("\\^$.|?*+()[]{}-/").find(c) != std::string_view::npos) r += '\\';
        r += c;
    }
    return r;
}

static std::string regexTextArg(Args a, size_t i) {
    return i < a.size() ? fromValue<std::string>(a[i]) : std::string();
}

RT_REGISTER_CLASS(Regex, "EReg", Object) {
    b.rawConstructor([](Args a) -> Ref<Object> { return make<Regex>(regexTextArg(a, 0), regexTextArg(a, 1)); });
    b.rawMethod("match", [](Regex& r, Args a) { return Value(r.match(regexTextArg(a, 0))); });
    b.rawMethod("matched", [](Regex& r, Args a) {
        int n = a.empty() ? 0 : a[0].asInt();
        std::string s = r.matched(n);  // raises for a group the pattern lacks
        return r.groupMatched(n) ? Value(std::move(s)) : Value();
    });
    b.rawMethod("matchedLeft", [](Regex& r, Args) { return Value(r.matchedLeft()); });
    b.rawMethod("matchedRight", [](Regex& r, Args) { return Value(r.matchedRight()); });
    b.rawMethod("matchedPos", [](Regex& r, Args) {
        auto p = r.matchedPos();
        return Value(newRecord({{"pos", Value(p.pos)}, {"len", Value(p.len)}}));
    });
    b.rawMethod("matchSub", [](Regex& r, Args a) {
        int pos = a.size() > 1 ? a[1].asInt() : 0;
        int len = a.size() > 2 && !a[2].isNull() ? a[2].asInt() : -1;
        return Value(r.matchSub(regexTextArg(a, 0), pos, len));
    });
    b.rawMethod("replace", [](Regex& r, Args a) { return Value(r.replace(regexTextArg(a, 0), regexTextArg(a, 1))); });
    b.rawMethod("split", [](Regex& r, Args a) {
        auto parts = r.split(regexTextArg(a, 0));
        auto arr = make<Array>();
        arr->items.reserve(parts.size());
        for (auto& p : parts) arr->items.emplace_back(std::move(p));
        return Value(arr);
    });
    b.rawMethod("map", [](Regex& r, Args a) {
        Value fn = a.size() > 1 ? a[1] : Value();
        return Value(r.map(regexTextArg(a, 0), [&](Regex& self) {
            Value arg(static_cast<Object*>(&self));
            return callValue(fn, Args(&arg, 1)).toString();
        }));
    });
    b.rawStaticMethod("escape", [](Args a) { return Value(Regex::escape(regexTextArg(a, 0))); });
}

}  // namespace rt
