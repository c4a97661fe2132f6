// Transition demo: two screens, A and B, and every kind of screen transition between them. Each
// key press (or, with PX_DEMO_EXIT_AFTER, every two seconds) switches to the other screen with
// the next transition in the list: the engine's fades (block, horizontal, vertical, diagonal),
// its tiles (diamond, square, circle sheets, swept in different directions) and the game's own
// curtain fade. The window title names the transition playing.
//
// PX_DEMO_EXIT_AFTER=<seconds> switches by itself and quits after that many seconds of game time
// (smoke tests under xvfb-run). PX_DEMO_SNAPSHOT=<file.png> also writes the window's pixels there, halfway
// through the first switch.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoSnapshot.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxSprite.h"
#include "px/addons/transition/GraphicTransTile.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/graphics/PxGraphic.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/menus/MusicBeatState.h"

namespace {

struct Kind {
    const char* name;
    const char* type;
    double dx, dy;
    rt::Value tile;  // the tile record, or null
};

rt::Value tileRecord(const rt::ClassInfo& sheet) {
    auto r = rt::make<rt::Record>();
    r->set("asset", rt::Value(px::PxGraphic::fromClass(&sheet)));
    r->set("width", rt::Value(32));
    r->set("height", rt::Value(32));
    return rt::Value(r);
}

std::vector<Kind>& kinds() {
    static std::vector<Kind> list = {
        {"fade", "fade", 0, 0, rt::Value()},
        {"fade, left to right", "fade", 1, 0, rt::Value()},
        {"fade, top to bottom", "fade", 0, 1, rt::Value()},
        {"fade, diagonal", "fade", -1, -1, rt::Value()},
        {"tiles, diamonds", "tiles", 1, 0, rt::Value()},
        {"tiles, squares", "tiles", 0, 1, tileRecord(px::GraphicTransTileSquare::staticClassInfo())},
        {"tiles, circles", "tiles", -1, 1, tileRecord(px::GraphicTransTileCircle::staticClassInfo())},
        {"the game's curtain", nullptr, 0, 0, rt::Value()},
    };
    return list;
}

int gNext = 0;
// Seconds of game time: the screens count it, so a slow machine sees every transition whole.
double gGameTime = 0;

rt::Ref<px::TransitionData> settingsOf(const Kind& k) {
    if (!k.type) return nullptr;
    auto data =
        rt::make<px::TransitionData>(k.type, px::PxColor(int32_t(0xFF101018)), 0.8, rt::make<px::PxPoint>(k.dx, k.dy));
    if (!k.tile.isNull()) data->tileData = k.tile;
    return data;
}

// A screen: a coloured backdrop with a row of squares, so the cover is seen moving over it.
template <class Base>
class Screen : public Base {
public:
    Screen(std::string name, px::TransitionData* in, px::TransitionData* out) : Base(in, out), name_(std::move(name)) {
        // Counting goes on under a transition.
        this->persistentUpdate = true;
    }
    void update(double elapsed) override {
        gGameTime += elapsed;
        Base::update(elapsed);
    }
    void create() override {
        const bool a = name_ == "A";
        auto back = rt::make<px::PxSprite>();
        back->makeGraphic(1280, 720, a ? int32_t(0xFF2E6FD8) : int32_t(0xFFD8842E));
        this->add(back.get());
        for (int i = 0; i < 6; ++i) {
            auto box = rt::make<px::PxSprite>(120 + i * 180, a ? 260 : 380);
            box->makeGraphic(120, 120, a ? int32_t(0xFFFFFFFF) : int32_t(0xFF202020));
            this->add(box.get());
        }
        Base::create();
        std::printf("screen %s\n", name_.c_str());
        std::fflush(stdout);
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

using EngineScreen = Screen<px::PxTransitionableState>;
using GameScreen = Screen<game::MusicBeatState>;

std::string nameOf(px::PxState* s) {
    if (auto* e = dynamic_cast<EngineScreen*>(s)) return e->name();
    if (auto* g = dynamic_cast<GameScreen*>(s)) return g->name();
    return "";
}

// Switches to the other screen with the next kind of transition.
void switchScreens() {
    const Kind& k = kinds()[size_t(gNext)];
    gNext = (gNext + 1) % int(kinds().size());
    std::string next = nameOf(px::PxG::get_state()) == "A" ? "B" : "A";
    std::printf("switching to %s: %s\n", next.c_str(), k.name);
    std::fflush(stdout);
    if (auto* w = app::Application::current()->window()) w->set_title(std::string("Transition demo: ") + k.name);
    if (!k.type) {
        // The game's screens change through MusicBeatState, which plays its own fade.
        px::PxTransitionableState::skipNextTransIn = false;
        px::PxTransitionableState::skipNextTransOut = false;
        if (!game::MusicBeatState::getState()) {
            px::PxG::switchState(rt::make<GameScreen>(next, nullptr, nullptr).get());
        } else {
            game::MusicBeatState::switchState(rt::make<GameScreen>(next, nullptr, nullptr).get());
        }
        return;
    }
    auto data = settingsOf(k);
    // The screen leaving plays the out transition; the one arriving the same kind in.
    if (auto* current = dynamic_cast<px::PxTransitionableState*>(px::PxG::get_state())) current->transOut = data;
    px::PxG::switchState(rt::make<EngineScreen>(next, data.get(), nullptr).get());
}

}  // namespace

int main() {
    const char* exitAfter = std::getenv("PX_DEMO_EXIT_AFTER");
    const char* snapshot = std::getenv("PX_DEMO_SNAPSHOT");
    double seconds = exitAfter ? std::atof(exitAfter) : 0;
    const char* snapshotAt = std::getenv("PX_DEMO_SNAPSHOT_AT");
    double snapshotTime = snapshotAt ? std::atof(snapshotAt) : 2.4;

    app::Application application({{"file", "transition_demo"}, {"name", "Transition demo"}});
    app::WindowAttributes attrs;
    attrs.title = "Transition demo";
    attrs.width = 1280;
    attrs.height = 720;
    app::Window& window = application.createWindow(attrs);
    auto stage = rt::make<display::Stage>(attrs.width, attrs.height, 0xFF000000u);
    stage->attach(application);
    auto game = rt::make<px::PxGame>(
        nullptr, 1280, 720, [] { return rt::Ref<px::PxState>(rt::make<EngineScreen>("A", nullptr, nullptr)); }, 60, 60,
        true);
    // On the stage the game creates itself and starts the first state.
    stage->addChild(game);

    bool snapped = false;
    application.addEventListener(app::Event::RENDER, [&](app::Event&) {
        if (!window.hasGlContext()) return;
        if (snapshot && !snapped && gGameTime > snapshotTime) {
            snapped = true;
            demo::writeWindowSnapshot(snapshot, 1280, 720);
        }
    });
    application.addEventListener(app::KeyboardEvent::KEY_DOWN, [](app::Event&) { switchScreens(); });
    int switches = 0;
    stage->addEventListener(app::Event::ENTER_FRAME, [&](app::Event&) {
        if (seconds <= 0) return;
        double t = gGameTime;
        if (t >= seconds) {
            std::printf("exiting after %.1f s, %d switches\n", t, switches);
            application.exit(0);
        } else if (t >= 2.0 * (switches + 1)) {
            ++switches;
            switchScreens();
        }
    });
    int code = application.exec();
    // The statics that hold engine objects go before the engine's own statics do.
    game::MusicBeatState::camBeat = nullptr;
    game::CustomFadeTransition::finishCallback = nullptr;
    stage->removeChild(game);
    game = nullptr;
    px::PxG::clearAll();
    stage->detach();
    return code;
}
