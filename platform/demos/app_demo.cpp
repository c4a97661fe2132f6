// Opens the game's window, runs the frame loop at a set rate and prints the measured frame times
// once a second. Keys: Up/Down change the frame rate by 10, F toggles full screen, Escape quits.
// PX_DEMO_SECONDS=<n> ends it by itself after n seconds (smoke tests under xvfb-run).
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/os/Os.h"

int main() {
    using namespace app;
    Application application(Metadata{{"build", "14"},
                                     {"company", "PelwickDemo"},
                                     {"file", "AppDemo"},
                                     {"name", "Platform application demo"},
                                     {"packageName", "org.pelwick.appdemo"},
                                     {"version", "0.2.8"}});
    Window& window = application.createWindow(WindowAttributes{.title = "Platform application demo"});

    double seconds = 0;
    // Text that is not a number parses as 0, which leaves the time limit off because the check in
    // the update listener needs a positive value.
    if (const char* s = std::getenv("PX_DEMO_SECONDS")) seconds = std::strtod(s, nullptr);
    double rate = 60;
    if (const char* r = std::getenv("PX_DEMO_FPS")) rate = std::strtod(r, nullptr);
    application.set_frameRate(rate);
    // epoxy_gl_version() gives ten times the major version plus the minor, so 33 means OpenGL 3.3;
    // it is asked only when there is a context.
    std::printf("window %dx%d, context %s, GL %d, frame rate %g\n", window.get_width(), window.get_height(),
                window.get_contextType().c_str(), window.hasGlContext() ? epoxy_gl_version() : 0, rate);

    // Event timestamps are compared with this value, so both have to be milliseconds on the same
    // clock.
    const double start = currentClock().now();
    double lastReport = start;
    std::vector<double> frameTimes;
    frameTimes.reserve(2048);

    application.addEventListener(Event::UPDATE, [&](Event& e) {
        auto& f = static_cast<FrameEvent&>(e);
        // Frame 1 is left out, so its delta does not enter the statistics.
        if (f.frame > 1) frameTimes.push_back(f.deltaTime);
        double now = f.timestamp;
        // The empty check also guards the division and the front() and back() calls below.
        if (now - lastReport >= 1000 && !frameTimes.empty()) {
            // Once sorted, the first, middle and last entries are the minimum, median and maximum.
            // With an even count the upper middle is taken: 60 samples use index 30.
            std::sort(frameTimes.begin(), frameTimes.end());
            double sum = 0;
            for (double t : frameTimes) sum += t;
            double mean = sum / double(frameTimes.size());
            std::printf("%zu frames: mean %.2f ms, min %.2f, median %.2f, max %.2f (%.1f fps), memory %.1f MB\n",
                        frameTimes.size(), mean, frameTimes.front(), frameTimes[frameTimes.size() / 2],
                        frameTimes.back(), 1000.0 / mean, double(os::workingSetBytes().value_or(0)) / 1048576.0);
            std::fflush(stdout);
            frameTimes.clear();
            lastReport = now;
        }
        if (seconds > 0 && now - start >= seconds * 1000) application.exit(0);
    });
    application.addEventListener(Event::RENDER, [&](Event& e) {
        if (!window.hasGlContext()) return;
        // A colour that cycles once every two seconds, so dropped frames are visible.
        double t = std::fmod(e.timestamp / 2000.0, 1.0);
        glViewport(0, 0, window.get_width(), window.get_height());
        glClearColor(float(t), 0.2f, float(1 - t), 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    application.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        if (k.keyCode == 27) application.exit(0);
        // Ignoring key repeats makes a held F toggle once instead of flickering between the two
        // modes.
        if (k.keyCode == 70 && !k.repeat) window.set_fullscreen(!window.get_fullscreen());
        if (k.keyCode == 38 || k.keyCode == 40) {
            // The rate stops at 0: stepping down from 5 gives max(0, -5) = 0. The next line prints
            // what the application reports, not what was requested.
            application.set_frameRate(std::max(0.0, application.get_frameRate() + (k.keyCode == 38 ? 10 : -10)));
            std::printf("frame rate %g\n", application.get_frameRate());
        }
    });
    for (const char* t : {Event::ACTIVATE, Event::DEACTIVATE})
        application.addEventListener(t, [](Event& e) { std::printf("%s\n", e.type.c_str()); });
    application.addEventListener(Event::RESIZE, [](Event& e) {
        auto& r = static_cast<ResizeEvent&>(e);
        std::printf("resize %dx%d\n", r.width, r.height);
    });
    application.onExit([](int32_t code) { std::printf("exit %d\n", code); });
    return application.exec();
}
