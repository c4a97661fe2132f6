// Regular expressions over PCRE2 (UTF-8), with the match state scripts expect: match, then read
// the groups and the text around the match. Registered for access by name as "EReg".
// Compiled patterns are shared through a bounded cache keyed by (pattern, options); matching
// runs under step and memory limits so a runaway pattern from a mod fails instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace rt {

class Regex : public Object {
    RT_CLASS(Regex)
public:
    // Options: "i" case-insensitive, "g" global (replace, split and map act on every match),
    // "m" multi-line anchors, "s" dot matches newlines, "u" UTF-8 (always on). Other letters
    // are ignored. A bad pattern raises rt::Exception with PCRE2's message.
    explicit Regex(std::string_view pattern, std::string_view options = "");
    ~Regex() override;

    // Matches the text; on success the groups and the surrounding text can be read.
    bool match(std::string_view s);
    // Matches within the part of `s` starting at code point `pos`, `len` code points long (to the
    // end when negative); matchedLeft/Right still refer to the whole text.
    bool matchSub(std::string_view s, int pos, int len = -1);

    // Group n of the last match (0 is the whole match); "" for a group that took no part.
    // Raises "Invalid group" for a group the pattern does not have or when nothing matched.
    std::string matched(int n) const;
    // True when group n took part in the last match.
    bool groupMatched(int n) const;
    std::string matchedLeft() const;
    std::string matchedRight() const;
    // Position and length of the last match, in code points.
    struct Span {
        int pos;
        int len;
    };
    Span matchedPos() const;

    // Replaces the first match (every match with "g"); "$n" inserts group n, "$$" a '$'.
    std::string replace(std::string_view s, std::string_view by);
    // Splits at the first match (at every match with "g"); empty fields are kept.
    std::vector<std::string> split(std::string_view s);
    // Replaces the first match (every match with "g") with what `f` returns; `f` can read the
    // groups through this object.
    std::string map(std::string_view s, const std::function<std::string(Regex&)>& f);

    // The text with every character that has a meaning in a pattern escaped.
    static std::string escape(std::string_view s);

    bool global() const noexcept;
    int groupCount() const noexcept;

    struct Compiled;

private:
    // Finds the next match starting at byte `from` and ending before byte `end`; stores the
    // state on success. Raises when the pattern exceeds the match limits.
    bool find(size_t from, size_t end, bool notEmptyAtStart = false);
    size_t nextCodePoint(size_t at) const;
    void requireMatch() const;

    std::shared_ptr<Compiled> compiled_;
    void* matchData_ = nullptr;  // pcre2_match_data_8, reused between matches
    std::string subject_;
    std::vector<size_t> groups_;  // start/end byte pairs of the last match (PCRE2_UNSET when unset)
    bool matched_ = false;
    uint64_t subjectVersion_ = 0;  // changes whenever subject_ is replaced
};

}  // namespace rt
