#include "runtime/Trace.h"

#include <cstdio>

namespace rt {

namespace {

TraceSink& sink() {
    static TraceSink s;
    return s;
}

// The source tree's root, taken from this file's own path ("<root>/runtime/Trace.cpp").
std::string_view sourceRoot() {
    std::string_view self = __FILE__;
    std::string_view tail = "runtime/Trace.cpp";
    if (self.size() >= tail.size() && self.substr(self.size() - tail.size()) == tail)
        return self.substr(0, self.size() - tail.size());
    return {};
}

}  // namespace

std::string_view sourceRelative(std::string_view file) {
    // The configured root matches the whole paths of debug information; the one taken from
    // __FILE__ matches the other files' __FILE__ however the compiler was handed them.
#ifdef PX_SOURCE_ROOT
    constexpr std::string_view configured = PX_SOURCE_ROOT;
#else
    constexpr std::string_view configured;
#endif
    for (std::string_view root : {configured, sourceRoot()})
        if (!root.empty() && file.substr(0, root.size()) == root) return file.substr(root.size());
    return file;
}

void trace(std::string_view file, int line, std::string_view message) {
    file = sourceRelative(file);
    std::string text;
    text.reserve(file.size() + message.size() + 16);
    text.append(file);
    text += ':';
    text += std::to_string(line);
    text += ": ";
    text.append(message);
    if (auto& s = sink()) {
        s(text);
        return;
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void trace(std::string_view file, int line, const Value& message) {
    trace(file, line, std::string_view(message.toString()));
}

TraceSink setTraceSink(TraceSink s) {
    TraceSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

TraceCapture::TraceCapture() : previous_(setTraceSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

TraceCapture::~TraceCapture() {
    setTraceSink(std::move(previous_));
}

}  // namespace rt
