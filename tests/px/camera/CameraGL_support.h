// A hidden SDL window with an OpenGL 2.1 compatibility context for the camera's GL tests.
#pragma once

namespace cameratest {
// True when a context is current (false when no display is available).
bool ensureGLContext();
}  // namespace cameratest
