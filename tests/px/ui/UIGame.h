// A running headless game whose innermost state is a widget-kit sub-state that records every
// kit event (name, sender, data), with a scripted mouse, keys and typed text. Widgets are added
// to `ui`.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../input/InputGame_support.h"
#include "px/ui/PxUISubState.h"

namespace uitest {

struct Event {
    std::string id;
    rt::Object* sender;
    rt::Value data;
};

class RecordingUI : public px::PxUISubState {
public:
    std::vector<Event> events;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>&) override {
        events.push_back({id, sender, data});
    }
};

class UIGameTest : public ::testing::Test {
protected:
    inputtest::InputGame g;
    rt::Ref<RecordingUI> ui = rt::make<RecordingUI>();

    void SetUp() override {
        g.state->openSubState(ui.get());
        g.step();
    }
    void TearDown() override { g.state->closeSubState(); }

    void moveTo(int x, int y) {
        g.mouseMove(x, y);
        g.step();
    }
    // Press and release the left button at (x, y), one step each.
    void click(int x, int y) {
        moveTo(x, y);
        g.mouseButton(true, SDL_BUTTON_LEFT);
        g.step();
        g.mouseButton(false, SDL_BUTTON_LEFT);
        g.step();
    }
    // A key going down (or repeating while held) or up, with SDL modifier flags (KMOD_CTRL...).
    void keyEvent(bool down, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.sym = sym;
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        ev.key.keysym.mod = mod;
        ev.key.repeat = repeat ? 1 : 0;
        g.application.handleEvent(ev);
    }
    // Press and release a key, one step each.
    void tap(SDL_Keycode sym, Uint16 mod = 0) {
        keyEvent(true, sym, mod);
        g.step();
        keyEvent(false, sym, mod);
        g.step();
    }
    // Text as the system delivers it while text input is on, then one step.
    void type(const char* utf8) { textEvent(SDL_TEXTINPUT, utf8); }
    // An input method's composition in progress, then one step.
    void compose(const char* utf8) { textEvent(SDL_TEXTEDITING, utf8); }
    void textEvent(Uint32 type, const char* utf8) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_TEXTINPUT)
            SDL_strlcpy(ev.text.text, utf8, sizeof ev.text.text);
        else
            SDL_strlcpy(ev.edit.text, utf8, sizeof ev.edit.text);
        g.application.handleEvent(ev);
        g.step();
    }
    // Left button down at (x, y), moved to each point, released at the last; one step each.
    void drag(std::initializer_list<std::pair<int, int>> points) {
        auto first = *points.begin();
        moveTo(first.first, first.second);
        g.mouseButton(true, SDL_BUTTON_LEFT);
        g.step();
        for (auto& p : points) moveTo(p.first, p.second);
        g.mouseButton(false, SDL_BUTTON_LEFT);
        g.step();
    }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const Event& e : ui->events) names.push_back(e.id);
        return names;
    }
};

}  // namespace uitest
