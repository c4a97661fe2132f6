// Engine core demo: opens the window with an empty state that updates at a fixed step, and
// switches between two states on any key (space, for instance). The window title shows the
// current state and its step count.
//
// PX_DEMO_EXIT_AFTER=<seconds> makes it switch states every half second by itself and quit after
// that many seconds (smoke tests under xvfb-run).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/app/Application.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxState.h"

namespace {

// The stage the game runs on: the application's frame, focus and resize events, the window size.
class AppHost : public px::PxGameHost {
public:
    explicit AppHost(app::Application& a) : app_(a) {
        forward(app::Event::UPDATE, app::Event::ENTER_FRAME);
        forward(app::Event::ACTIVATE, app::Event::ACTIVATE);
        forward(app::Event::DEACTIVATE, app::Event::DEACTIVATE);
        forward(app::Event::RESIZE, app::Event::RESIZE);
    }
    app::EventDispatcher& events() override { return *stage_; }
    int32_t stageWidth() const override { return app_.window() ? app_.window()->get_width() : 0; }
    int32_t stageHeight() const override { return app_.window() ? app_.window()->get_height() : 0; }
    void setFrameRate(double fps) override { app_.set_frameRate(fps); }

private:
    void forward(const char* from, const char* to) {
        std::string type = to;
        app_.addEventListener(from, [this, type](app::Event&) {
            app::Event e(type);
            stage_->dispatchEvent(e);
        });
    }
    app::Application& app_;
    rt::Ref<app::EventDispatcher> stage_ = rt::make<app::EventDispatcher>();
};

class DemoState : public px::PxState {
public:
    explicit DemoState(std::string name) : name_(std::move(name)) {}
    void create() override {
        std::printf("state %s created\n", name_.c_str());
        std::fflush(stdout);
    }
    void update(double elapsed) override {
        PxState::update(elapsed);
        ++steps_;
        if (steps_ % 30 == 0) {
            if (auto* w = app::Application::current()->window()) {
                w->set_title("Core demo: state " + name_ + ", step " + std::to_string(steps_));
            }
        }
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    int steps_ = 0;
};

rt::Ref<px::PxState> other() {
    auto* current = dynamic_cast<DemoState*>(px::PxG::get_state());
    return rt::make<DemoState>(current && current->name() == "A" ? "B" : "A");
}

}  // namespace

int main() {
    const char* exitAfter = std::getenv("PX_DEMO_EXIT_AFTER");
    double seconds = exitAfter ? std::atof(exitAfter) : 0;

    app::Application application({{"file", "core_demo"}, {"name", "Core demo"}});
    app::WindowAttributes attrs;
    attrs.title = "Core demo";
    attrs.width = 640;
    attrs.height = 360;
    application.createWindow(attrs);

    AppHost host(application);
    auto game = rt::make<px::PxGame>(
        &host, 0, 0, [] { return rt::Ref<px::PxState>(rt::make<DemoState>("A")); }, 60, 60, true);
    game->create();

    application.addEventListener(app::KeyboardEvent::KEY_DOWN,
                                 [](app::Event&) { px::PxG::switchState(other().get()); });
    int switches = 0;
    host.events().addEventListener(app::Event::ENTER_FRAME, [&](app::Event&) {
        if (seconds <= 0) return;
        double t = game->ticks / 1000.0;
        if (t >= seconds) {
            std::printf("exiting after %.1f s, %d switches\n", t, switches);
            application.exit(0);
        } else if (t >= 0.5 * (switches + 1)) {
            ++switches;
            px::PxG::switchState(other().get());
        }
    });
    int code = application.exec();
    game = nullptr;
    px::PxG::clearAll();
    return code;
}
