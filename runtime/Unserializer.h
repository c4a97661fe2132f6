// Reader of the serialisation text format (see Serializer.h for the tags). Classes and enums
// named in the text are found through a resolver; the default one resolves enums by name but
// classes only from an allow-list, because data files never pick which code to instantiate.
// Registered as "Unserializer".
//
// Damaged input raises rt::Exception with the format's fixed messages ("Invalid char ...",
// "Invalid string length", ...); nesting depth, null runs and the values references expand to
// are bounded, so no input can exhaust the stack or memory, here or when written again.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"
#include "runtime/Value.h"

namespace rt {

class Resolver {
public:
    virtual ~Resolver() = default;
    virtual const ClassInfo* resolveClass(std::string_view name) const = 0;
    virtual const EnumInfo* resolveEnum(std::string_view name) const = 0;
};

// Enums by registered name (building an enum value runs no code); classes only when their name
// was allowed with allowClass.
class AllowListResolver : public Resolver {
public:
    const ClassInfo* resolveClass(std::string_view name) const override;
    const EnumInfo* resolveEnum(std::string_view name) const override;
    void allowClass(std::string name) { classes_.insert(std::move(name)); }
    bool allowsClass(std::string_view name) const { return classes_.find(name) != classes_.end(); }

private:
    std::set<std::string, std::less<>> classes_;
};

// Resolves nothing.
class NullResolver : public Resolver {
public:
    const ClassInfo* resolveClass(std::string_view) const override { return nullptr; }
    const EnumInfo* resolveEnum(std::string_view) const override { return nullptr; }
    static const std::shared_ptr<NullResolver>& instance();
};

class Unserializer final : public Object {
    RT_CLASS(Unserializer)
public:
    // Given to every new reader: an AllowListResolver whose class list starts empty.
    static const std::shared_ptr<AllowListResolver>& DEFAULT_RESOLVER();
    // Deeper nesting is refused as damaged data.
    static constexpr int MAX_DEPTH = 512;
    // The most nulls that "u" runs may add over one text.
    static constexpr int64_t MAX_NULL_RUN_TOTAL = int64_t(1) << 20;
    // The most values one text may stand for once its references are expanded, as a writer
    // without references writes them again: a short text of references to references would
    // otherwise be written back (a save flushed at exit) twice as long per level.
    static constexpr int64_t MAX_EXPANDED_VALUES = int64_t(1) << 22;

    explicit Unserializer(std::string text);

    // Null selects the shared NullResolver.
    void setResolver(std::shared_ptr<const Resolver> r);
    const std::shared_ptr<const Resolver>& getResolver() const noexcept { return resolver_; }

    // Reads the next value. Text after the last value read is ignored.
    Value unserialize();
    // The first value of the text, read with the default resolver.
    static Value run(std::string text);

    size_t position() const noexcept { return pos_; }
    // The decoded text of percent-escapes ("+" is a space).
    static std::string unescape(std::string_view s);

private:
    int32_t readDigits();
    double readFloat();
    // "NaN", "Infinity" or "-Infinity" at the position, as a date's time.
    bool readLegacyDateTime(double& time);
    void unserializeObject(const Value& target);
    Value unserializeEnum(const EnumInfo& e, std::string_view ctor, int32_t index);
    char peek() const noexcept { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool atEnd() const noexcept { return pos_ >= text_.size(); }
    [[noreturn]] void invalidChar();
    std::string readName();
    // Counts values toward MAX_EXPANDED_VALUES.
    void countValues(int64_t n);
    // `start` is the value count when the value's read began: its weight is what it added since.
    void addToCache(Value v, int64_t start) {
        cache_.push_back(std::move(v));
        open_.push_back(false);
        weights_.push_back(expanded_ - start);
    }
    // A container in the cache while its content is read.
    struct OpenEntry {
        OpenEntry(Unserializer& u, Value v, int64_t start) : u(u), index(u.cache_.size()), start(start) {
            u.cache_.push_back(std::move(v));
            u.open_.push_back(true);
            u.weights_.push_back(0);
        }
        ~OpenEntry() {
            u.open_[index] = false;
            u.weights_[index] = u.expanded_ - start;
        }
        Unserializer& u;
        size_t index;
        int64_t start;
    };

    std::string text_;
    size_t pos_ = 0;
    std::vector<std::string> strings_;
    std::vector<Value> cache_;
    std::vector<bool> open_;        // per cache entry
    std::vector<int64_t> weights_;  // per cache entry: the values it stands for, references expanded
    int64_t expanded_ = 0;          // values read so far, references expanded
    std::shared_ptr<const Resolver> resolver_;
    int depth_ = 0;
    int64_t nullRunTotal_ = 0;
};

}  // namespace rt
