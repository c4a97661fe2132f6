// A running game (headless, manual clock) with a display-list stage above it: the debugger's
// container on the stage, the interaction window in it, and the debugger shown. Helpers send the
// stage's mouse and key events as the platform would and run the window's update.
#pragma once

#include <gtest/gtest.h>

#include "platform/app/Event.h"
#include "platform/display/Stage.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/input/InputGame_support.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/debug/PxDebugger.h"
#include "px/system/debug/Tooltip.h"
#include "px/system/debug/interaction/Interaction.h"
#include "px/system/debug/interaction/tools/Tool.h"
#include "px/system/frontEnds/DebuggerFrontEnd.h"

namespace interactiontest {

class InteractionFixture : public ::testing::Test {
protected:
    inputtest::InputGame game;
    rt::Ref<display::Stage> stage = rt::make<display::Stage>(1280, 720);
    rt::Ref<px::PxDebugger> debugger = rt::make<px::PxDebugger>();
    rt::Ref<px::Interaction> window;

    void SetUp() override {
        savedWindowAmount_ = px::Window::windowAmount;
        savedTooltips_ = px::Tooltip::_tooltips;
        savedTooltipContainer_ = px::Tooltip::_container;
        stage->addChild(debugger);
        px::Tooltip::init(debugger);
        window = rt::make<px::Interaction>(debugger);
        debugger->addChild(window);
        window->set_visible(true);
        px::PxG::debugger->visible = true;
    }

    void TearDown() override {
        window->destroy();
        px::PxG::debugger->visible = false;
        px::Window::windowAmount = savedWindowAmount_;
        px::Tooltip::_tooltips = savedTooltips_;
        px::Tooltip::_container = savedTooltipContainer_;
    }

    template <class T>
    T& tool() {
        T* t = window->getTool<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }

    // A sprite of the size at the place, added to the group (the running state by default).
    rt::Ref<px::PxSprite> sprite(double x, double y, int32_t w, int32_t h, px::PxGroup* into = nullptr) {
        auto s = rt::make<px::PxSprite>(x, y);
        s->makeGraphic(w, h, int32_t(0xFFFF0000));
        (into ? into : game.state.get())->add(s.get());
        return s;
    }

public:
    void mouse(const char* type, double x, double y, display::DisplayObject* target = nullptr) {
        app::MouseEvent e(type, true, false, x, y);
        e.stageX = x;
        e.stageY = y;
        if (target)
            target->dispatchEvent(e);
        else
            stage->dispatchEvent(e);
    }
    void press(display::DisplayObject* target = nullptr) { mouse(app::MouseEvent::MOUSE_DOWN, 0, 0, target); }
    void release(display::DisplayObject* target = nullptr) { mouse(app::MouseEvent::MOUSE_UP, 0, 0, target); }
    void key(bool down, int32_t code) {
        app::KeyboardEvent e(down ? app::KeyboardEvent::KEY_DOWN : app::KeyboardEvent::KEY_UP, true, false, 0, code);
        stage->dispatchEvent(e);
    }
    // The pointer in world coordinates, as the tools read it.
    void pointAt(double x, double y) { window->pxPointer->set(x, y); }
    void update() { window->update(); }
    // Pointer to (x, y), then a press and its release, each followed by one update.
    void clickAt(double x, double y) {
        pointAt(x, y);
        press();
        update();
        release();
        update();
    }

    std::vector<px::PxBasic*> selection() const {
        std::vector<px::PxBasic*> out;
        for (int32_t i = 0; i < window->selectedItems->slotCount(); ++i)
            if (px::PxBasic* m = window->selectedItems->memberAt(i)) out.push_back(m);
        return out;
    }

private:
    int savedWindowAmount_ = 0;
    std::vector<rt::Ref<px::TooltipOverlay>> savedTooltips_;
    rt::Ref<display::Sprite> savedTooltipContainer_;
};

}  // namespace interactiontest
