// A hidden SDL window with an OpenGL 2.1 compatibility context for the GL tests (made once).
#pragma once

namespace testsupport {
// True when a context is current (false when no display is available).
bool ensureGLContext();
}  // namespace testsupport
