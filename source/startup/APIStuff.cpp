// Dark title bar on the window of that title.
#include "source/startup/APIStuff.h"

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/os/Os.h"

namespace game {

void APIStuff::setDarkMode(const std::string& title, bool enable) {
    app::Application* application = app::Application::current();
    if (!application || !application->window()) return;
    app::Window* window = application->window();
    if (window->get_title() != title || !window->handle()) return;
    os::setDarkTitleBar(window->handle(), enable);
}

}  // namespace game
