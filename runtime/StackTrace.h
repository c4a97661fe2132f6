// The current call stack as text, one frame a line, for crash reports and error messages; and
// the stack where an error was made, kept so that a crash report can show it after unwinding.
#pragma once

#include <string>
#include <vector>

namespace rt {

// Return addresses of the current call stack, the caller of this function first, `skip` more
// frames left out, at most `maxFrames`.
std::vector<void*> captureStackAddresses(int skip = 0, int maxFrames = 64);
// rt::Exception notes the stack it is made on (per thread, the latest only). throwStackOf gives
// the stack noted for the exception object at that address, or nothing when another was made since.
void noteThrowStack(const void* exception);
std::vector<void*> throwStackOf(const void* exception);

// Frames from the caller outwards, `skip` more frames left out, at most `maxFrames` lines.
// Names are demangled; frames without a symbol show their module and address.
std::string captureStackTrace(int skip = 0, int maxFrames = 64);

}  // namespace rt
