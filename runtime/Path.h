// Access by name, written once for every host (Lua, the expression scripts, save readers):
// fields of instances, records, maps, arrays, strings and class statics, dotted paths with
// indexes ("members[2].alpha", "scores[\"week1\"]") and method calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.h"

namespace rt {

struct FieldInfo;

// What a read through null or a write to null does: `Lenient` reads null and ignores the
// write; `Strict` raises "Null Object Reference".
enum class NullMode : uint8_t { Lenient, Strict };

// Reads a field. A missing field reads null in Lenient mode and raises "Invalid field:<name>"
// in Strict mode. Methods of instances read as bound function values.
Value getField(const Value& target, std::string_view name, NullMode mode = NullMode::Strict);
// Writes a field. `plain` stores without running a property's setter.
void setField(const Value& target, std::string_view name, const Value& v, NullMode mode = NullMode::Strict,
              bool plain = false);
bool hasField(const Value& target, std::string_view name);
// Names of the readable fields (records: their fields; instances: fields and methods).
std::vector<std::string> fieldNames(const Value& target);

// Calls a method (or a field holding a function) of an instance, record, class or container.
Value callMethod(const Value& target, std::string_view name, Args args, NullMode mode = NullMode::Strict);

// Index access: arrays by number, maps by key.
Value getIndex(const Value& target, const Value& key, NullMode mode = NullMode::Strict);
void setIndex(const Value& target, const Value& key, const Value& v, NullMode mode = NullMode::Strict);

// Records and arrays whose owner checks what is written into them by name (the song a script
// reaches). A field or index write through setField/setIndex into a guarded container is made,
// then shown to the owner's check with the key (field name or index), the value it replaced (null for none) and the
// value written; a check that raises undoes the write and its error reaches the writer. One owner installs the check;
// a container is guarded by a spare bit of its object (Array/Record::writesGuarded), so the writes of every other
// container cost one bit test.
using ContainerCheck = void (*)(const Object& container, const Value& key, const Value& previous, const Value& written);
void setContainerCheck(ContainerCheck check);
void guardContainer(Object& container, bool on = true);
bool containerGuarded(const Object& container) noexcept;

// A parsed path: compile once, use every frame.
class PropertyPath {
public:
    struct Segment {
        std::string name;  // field name (empty for an index segment)
        Value key;         // index or map key when name is empty
        // The class last read at this step and its field, so repeated reads skip the lookup.
        mutable const ClassInfo* cachedClass = nullptr;
        mutable const FieldInfo* cachedField = nullptr;
    };
    PropertyPath() = default;
    // Raises on malformed text ("a..b", "a[", "a[]").
    explicit PropertyPath(std::string_view text);

    Value get(const Value& root, NullMode mode = NullMode::Strict) const;
    void set(const Value& root, const Value& v, NullMode mode = NullMode::Strict, bool plain = false) const;
    // The value holding the last segment (every segment but the last, read).
    Value parent(const Value& root, NullMode mode = NullMode::Strict) const;
    const std::vector<Segment>& segments() const noexcept { return segments_; }
    const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
    std::vector<Segment> segments_;
};

Value getPath(const Value& root, std::string_view path, NullMode mode = NullMode::Strict);
void setPath(const Value& root, std::string_view path, const Value& v, NullMode mode = NullMode::Strict);

// Resolves a dotted name to a class ("px.PxG"), an enum, or a class static reached through a
// class ("PlayState.instance.health" resolves "PlayState" then reads on). Null when unknown.
Value resolveClass(std::string_view dottedName);

}  // namespace rt
