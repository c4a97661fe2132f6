// A headless application on a manual clock, and helpers that push system events the way SDL
// delivers them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Application.h"

namespace apptest {

struct HeadlessApp {
    app::ManualClock clock;
    app::Application app;
    app::Window& window;
    HeadlessApp();

    // Records "<type>" for every listed event type dispatched on the application.
    std::vector<std::string> log;
    void record(std::initializer_list<const char*> types);

    void push(SDL_Event ev);
    void windowEvent(Uint8 which, int data1 = 0, int data2 = 0);
    void key(bool down, SDL_Keycode sym, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN, Uint16 mod = KMOD_NONE);
};

}  // namespace apptest
