// A hidden SDL window with an OpenGL 2.1 compatibility context for the GL tests and benchmarks
// (made once per process, at the size asked for first).
#pragma once

struct SDL_Window;

namespace testsupport {
// The window whose context is current, or null when no display is available.
SDL_Window* ensureGLWindow(int width = 64, int height = 64);
// True when a context is current (false when no display is available).
inline bool ensureGLContext() { return ensureGLWindow() != nullptr; }
}  // namespace testsupport
