// DataFile: what the readers of mods' data files share so that a file costs a bounded amount once
// read, as the chart reader's bounds do for charts: the text of a file is refused by its size before
// it is read, and the lists it holds are cut to their reader's length with a trace line. Each reader
// names its own bounds (Character::kMaxAnimations, WeekData::kMaxSongs, ...); statics only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "runtime/Containers.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "runtime/Value.h"

namespace game {

class DataFile {
public:
    // A data file of one record (a character, stage, week, menu character, dialogue portrait,
    // pack.json, credits, a list of names): the game's own are a few KiB.
    static constexpr uint64_t kMaxBytes = uint64_t(1) << 20;

    // The text of a loose file under assets/ or mods/ (through the guarded asset layer); raises
    // "Cannot read <path>: larger than <limit> bytes" for a larger file, before reading it.
    static std::string readText(const std::string& path, uint64_t limit = kMaxBytes) {
        return assets::Assets::readFileText(path, limit);
    }
    // readText parsed as JSON; raises the reader's error with its line and column.
    static rt::Value readJson(const std::string& path, uint64_t limit = kMaxBytes) {
        return rt::Json::parse(readText(path, limit));
    }

    // Keeps the first `max` entries of `list` and tells the trace what was left out:
    // "<what>: <count> <entries>, only the first <max> are used". True when it cut.
    static bool cut(rt::Array& list, size_t max, const std::string& what, const std::string& entries) {
        if (size_t(list.length()) <= max) return false;
        traceCut(size_t(list.length()), max, what, entries);
        list.resize(int64_t(max));
        return true;
    }
    template <class T>
    static bool cut(std::vector<T>& list, size_t max, const std::string& what, const std::string& entries) {
        if (list.size() <= max) return false;
        traceCut(list.size(), max, what, entries);
        list.resize(max);
        return true;
    }

private:
    static void traceCut(size_t count, size_t max, const std::string& what, const std::string& entries) {
        RT_TRACE(what + ": " + std::to_string(count) + " " + entries + ", only the first " + std::to_string(max) +
                 " are used");
    }
};

}  // namespace game
