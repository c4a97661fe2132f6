// Trace output: "file:line: message" lines on stdout. The sink can be replaced (tests capture
// the lines; the game may also copy them to its log).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.h"

namespace rt {

// Receives one finished line, without the newline.
using TraceSink = std::function<void(std::string_view line)>;

// Writes "file:line: message". `file` is shown relative to the source tree when it lies inside it.
void trace(std::string_view file, int line, std::string_view message);
void trace(std::string_view file, int line, const Value& message);
inline void trace(std::string_view file, int line, const std::string& message) {
    trace(file, line, std::string_view(message));
}
inline void trace(std::string_view file, int line, const char* message) {
    trace(file, line, std::string_view(message ? message : "null"));
}

// `file` without the source tree's root when it lies inside it ("px/PxSprite.cpp"), else as given:
// trace lines and crash reports name the project's files as the project does.
std::string_view sourceRelative(std::string_view file);

// Replaces the sink (an empty one restores stdout) and returns the previous one.
TraceSink setTraceSink(TraceSink sink);

// Captures trace lines for as long as it lives, then puts the previous sink back.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    const std::vector<std::string>& lines() const noexcept { return lines_; }

private:
    std::vector<std::string> lines_;
    TraceSink previous_;
};

}  // namespace rt

#define RT_TRACE(message) ::rt::trace(__FILE__, __LINE__, (message))
