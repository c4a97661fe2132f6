// Debugger demo: a running screen (coloured blocks drifting and turning) with the debugger above
// it: the interaction window "Tools" with its pointer, mover and transform buttons, their
// tooltips, and the custom cursors. Click a tool's button, then click or drag over the blocks to
// select them; hold Shift to move the selection, press Delete to kill it (Shift and Delete also
// drops it from the screen), and drag the transform tool's corner markers to scale or rotate the
// first selected block. F2 hides and shows the debugger. Selections and tool changes are printed.
//
// PX_DEMO_EXIT_AFTER=<seconds> quits after that many seconds of game time (smoke tests under
// xvfb-run); PX_DEMO_SCRIPT=1 plays a short scripted session through the system's event queue
// (hover a button for its tooltip, choose the pointer, select a block, Shift-drag it, choose the
// transform tool and widen the block); PX_DEMO_SNAPSHOT=<file.png> writes the window's pixels
// there after two seconds.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DemoHost.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/input/InputRelay.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxSprite.h"
#include "px/PxState.h"
#include "px/system/debug/PxDebugger.h"
#include "px/system/debug/Tooltip.h"
#include "px/system/debug/interaction/Interaction.h"
#include "px/system/debug/interaction/tools/Pointer.h"
#include "px/system/debug/interaction/tools/Transform.h"
#include "px/system/frontEnds/DebuggerFrontEnd.h"
#include "px/system/frontEnds/SignalFrontEnd.h"
#include "px/system/ui/PxSystemButton.h"

namespace {

// The running screen: blocks that drift back and forth and one that turns.
class BlocksState : public px::PxState {
public:
    std::vector<rt::Ref<px::PxSprite>> blocks;

    void create() override {
        px::PxState::create();
        const uint32_t colors[] = {0xFFE04040u, 0xFF40C040u, 0xFF4060E0u, 0xFFE0C040u, 0xFFC060E0u};
        for (int i = 0; i < 5; ++i) {
            auto block = rt::make<px::PxSprite>(200 + i * 180, 260 + (i % 2) * 140);
            block->makeGraphic(80 + i * 10, 60, int32_t(colors[i]));
            block->velocity->set(i % 2 ? 20 : -20, 0);
            add(block.get());
            blocks.push_back(block);
        }
        blocks[2]->angularVelocity = 30;
    }

    void update(double elapsed) override {
        demo::gameTime += elapsed;
        px::PxState::update(elapsed);
        // Keep the drifting blocks on screen.
        for (const auto& b : blocks)
            if (b->x < 60 || b->x > 1120) b->velocity->set_x(-b->velocity->x);
    }
};

void push(const SDL_Event& ev) {
    SDL_Event copy = ev;
    SDL_PushEvent(&copy);
}

void mouseTo(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    push(ev);
}

void mouseButton(bool down, int x, int y) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = x;
    ev.button.y = y;
    push(ev);
}

void keyEvent(bool down, SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = code;
    push(ev);
}

// A scripted session: each step runs once its game time has come.
struct Step {
    double at;
    std::function<void()> run;
};

}  // namespace

int main() {
    const bool scripted = std::getenv("PX_DEMO_SCRIPT") != nullptr;
    demo::DemoHost host(
        "DebuggerDemo", "Debugger demo", 0xFF202830u, [] { return rt::Ref<px::PxState>(rt::make<BlocksState>()); },
        2.0);
    display::Stage* stage = host.stage.get();

    // The debugger sits above the game: its container holds the tooltips, the window and the
    // tools' cursors.
    auto debugger = rt::make<px::PxDebugger>();
    stage->addChild(debugger);
    px::Tooltip::init(debugger);
    auto tools = rt::make<px::Interaction>(debugger);
    debugger->addChild(tools);
    px::PxG::debugger->set_visible(true);
    px::PxG::debugger->visibilityChanged->dispatch();

    // The owner's part: one window update per game update, and the debugger's toggle key.
    std::string lastTool;
    size_t lastSelected = 0;
    auto afterUpdate = rt::makeFunction([&](rt::Args) {
        tools->update();
        const std::string now = tools->activeTool ? tools->activeTool->getName() : "none";
        if (now != lastTool) std::printf("tool: %s\n", now.c_str());
        lastTool = now;
        const size_t selected = size_t(tools->selectedItems->length);
        if (selected != lastSelected) std::printf("selected: %zu\n", selected);
        lastSelected = selected;
        return rt::Value();
    });
    px::SignalFrontEnd::current()->postUpdate->add(afterUpdate);
    stage->addEventListener(app::KeyboardEvent::KEY_DOWN, [&](app::Event& e) {
        if (static_cast<app::KeyboardEvent&>(e).keyCode != 113) return;  // F2
        const bool show = !px::PxG::debugger->visible;
        px::PxG::debugger->set_visible(show);
        debugger->set_visible(show);
        px::PxG::debugger->visibilityChanged->dispatch();
    });

    std::vector<Step> script;
    if (scripted) {
        // Stage positions of the pointer and transform buttons (window at (2, 100)).
        const int pointerX = 2 + 10 + 5, pointerY = 100 + 20 + 5;
        const int transformX = 2 + 10 + 5, transformY = 100 + 40 + 5;
        script = {
            {0.3, [=] { mouseTo(pointerX, pointerY); }},
            {0.6, [=] { mouseButton(true, pointerX, pointerY); }},
            {0.65, [=] { mouseButton(false, pointerX, pointerY); }},
            {0.9, [] { mouseTo(600, 290); }},
            {1.0, [] { mouseButton(true, 600, 290); }},
            {1.05, [] { mouseButton(false, 600, 290); }},
            {1.2, [] { keyEvent(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT); }},
            {1.25, [] { mouseButton(true, 600, 290); }},
            {1.3, [] { mouseTo(620, 300); }},
            {1.4, [] { mouseTo(650, 320); }},
            {1.5, [] { mouseButton(false, 650, 320); }},
            {1.55, [] { keyEvent(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT); }},
            {1.7, [=] { mouseTo(transformX, transformY); }},
            {1.8, [=] { mouseButton(true, transformX, transformY); }},
            {1.85, [=] { mouseButton(false, transformX, transformY); }},
        };
    }
    size_t nextStep = 0;
    host.onFrame = [&] {
        while (nextStep < script.size() && demo::gameTime >= script[nextStep].at) script[nextStep++].run();
    };
    host.beforeTeardown = [&] {
        if (px::SignalFrontEnd* signals = px::SignalFrontEnd::current()) signals->postUpdate->remove(afterUpdate);
        tools->destroy();
        px::Tooltip::init(nullptr);
        stage->removeChild(debugger);
    };
    return host.exec();
}
