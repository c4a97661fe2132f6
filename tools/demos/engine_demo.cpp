// Engine demo: a window with the engine's real run: the display stage on the application, the
// game sprite on it, an animated sprite, a text field, a looping sound and the sound tray on the
// volume keys (minus, plus, zero). The volume and mute state are kept in the default save.
//
// PX_DEMO_EXIT_AFTER=<seconds> quits after that many seconds (smoke tests under xvfb-run).
#include <cstdio>
#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "tools/demos/EngineDemoState.h"

int main() {
    const char* exitAfter = std::getenv("PX_DEMO_EXIT_AFTER");
    const double seconds = exitAfter ? std::atof(exitAfter) : 0;

    app::Application application({{"company", "PelwickDemo"}, {"file", "EngineDemo"}, {"name", "Engine demo"}});
    app::WindowAttributes attributes;
    attributes.title = "Engine demo";
    attributes.width = 1280;
    attributes.height = 720;
    application.createWindow(attributes);

    auto stage = rt::make<display::Stage>(attributes.width, attributes.height, 0xFF000000u);
    stage->attach(application);
    auto game = rt::make<px::PxGame>(
        nullptr, 640, 360, [] { return rt::Ref<px::PxState>(rt::make<demo::EngineDemoState>()); }, 60, 60, true);
    // On the stage the game creates itself and starts the first state.
    stage->addChild(game);

    if (seconds > 0) {
        stage->addEventListener(app::Event::ENTER_FRAME, [&](app::Event&) {
            if (game->ticks / 1000.0 < seconds) return;
            std::printf("exiting after %.1f s\n", game->ticks / 1000.0);
            application.exit(0);
        });
    }
    const int code = application.exec();
    stage->removeChild(game);
    game = nullptr;
    px::PxG::clearAll();
    stage->detach();
    return code;
}
