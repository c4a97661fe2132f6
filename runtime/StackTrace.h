// The current call stack as text, one frame a line, for crash reports and error messages.
#pragma once

#include <string>

namespace rt {

// Frames from the caller outwards, `skip` more frames left out, at most `maxFrames` lines.
// Names are demangled; frames without a symbol show their module and address.
std::string captureStackTrace(int skip = 0, int maxFrames = 64);

}  // namespace rt
