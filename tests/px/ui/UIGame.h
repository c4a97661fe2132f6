// A running headless game whose innermost state is a widget-kit sub-state that records every
// kit event (name, sender, data), with a scripted mouse. Widgets are added to `ui`.
#pragma once

#include <gtest/gtest.h>

#include <string>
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
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const Event& e : ui->events) names.push_back(e.id);
        return names;
    }
};

}  // namespace uitest
