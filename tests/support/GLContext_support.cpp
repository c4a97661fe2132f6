/*
 * Opens a hidden SDL window on the first call, with its GL attributes set before creation, and
 * returns that same window from then on.
 */
#include "support/GLContext_support.h"

#include <SDL.h>

namespace testsupport {

SDL_Window* ensureGLWindow(int width, int height) {
    // Runs once: a failure is kept as well, so later calls return null without retrying, and their
    // width and height are ignored.
    static SDL_Window* window = [&]() -> SDL_Window* {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_Window* w = SDL_CreateWindow("gl tests", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!w) return nullptr;
        SDL_GLContext ctx = SDL_GL_CreateContext(w);
        if (!ctx || SDL_GL_MakeCurrent(w, ctx) != 0) return nullptr;
        return w;
    }();
    return window;
}

}  // namespace testsupport
