/*
 * Captures return addresses with backtrace() and turns them into text when a trace is asked for.
 * Noting an error's stack stores raw addresses without looking up symbols. Each thread keeps one
 * such stack, tied to the address of the exception it was noted for.
 */
#include "runtime/StackTrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace rt {

// A symbol line reads "module(mangled+0x1f) [0xaddr]"; the mangled part is demangled in place.
static std::string demangleLine(std::string_view line) {
    size_t open = line.find('(');
    // The search starts at the parenthesis, so a '+' in the module path is not taken for the
    // offset.
    size_t plus = line.find('+', open == std::string_view::npos ? 0 : open);
    size_t close = line.find(')', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos) return std::string(line);
    size_t nameEnd = plus != std::string_view::npos && plus < close ? plus : close;
    std::string mangled(line.substr(open + 1, nameEnd - open - 1));
    if (mangled.empty()) return std::string(line);
    int status = 0;
    // The demangler returns a malloc'd buffer, hence free as the deleter. Names it rejects leave
    // the line as it was.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name) return std::string(line);
    std::string out(line.substr(0, open + 1));
    out += name.get();
    out += line.substr(nameEnd);
    return out;
}

std::vector<void*> captureStackAddresses(int skip, int maxFrames) {
    if (maxFrames <= 0) return {};
    // Room for the skipped frames and this one as well, so skipping does not eat into maxFrames:
    // skip 2 and 64 frames need 67 slots.
    std::vector<void*> frames(size_t(maxFrames) + size_t(skip < 0 ? 0 : skip) + 1);
    int n = backtrace(frames.data(), int(frames.size()));
    int first = 1 + (skip < 0 ? 0 : skip);  // leave out this function itself
    if (n <= first) return {};
    return std::vector<void*>(frames.begin() + first, frames.begin() + n);
}

namespace {
struct ThrowStack {
    const void* exception = nullptr;
    std::vector<void*> frames;
};
thread_local ThrowStack lastThrow;
}  // namespace

void noteThrowStack(const void* exception) {
    // Leaves out this function and the exception's constructor.
    lastThrow.frames = captureStackAddresses(2);
    // Stored after the frames: if the capture throws, the former address and stack still belong
    // together.
    lastThrow.exception = exception;
}

std::vector<void*> throwStackOf(const void* exception) {
    // The address is compared, never followed.
    return exception && lastThrow.exception == exception ? lastThrow.frames : std::vector<void*>{};
}

std::string captureStackTrace(int skip, int maxFrames) {
    if (maxFrames <= 0) return {};
    std::vector<void*> frames(size_t(maxFrames) + size_t(skip) + 1);
    int n = backtrace(frames.data(), int(frames.size()));
    // The array and its strings are one block, so a single free releases both. A null result shows
    // each frame as "?".
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames.data(), n), std::free);
    std::string out;
    int first = 1 + (skip < 0 ? 0 : skip);  // leave out this function itself
    for (int i = first, shown = 0; i < n && shown < maxFrames; ++i, ++shown) {
        out += "  #" + std::to_string(shown) + ' ';
        out += symbols ? demangleLine(symbols.get()[i]) : "?";
        out += '\n';
    }
    return out;
}

}  // namespace rt
