// The document class: start-up of the game inside the window.
#include "source/startup/Main.h"

#include <cmath>

#include "platform/app/Application.h"
#include "platform/app/Event.h"
#include "platform/display/FileReference.h"
#include "platform/display/Stage.h"
#include "px/ui/PxUIFileDialogBackend.h"
#include "runtime/Bind.h"
#include "runtime/Files.h"
#include "runtime/Number.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/startup/CrashHandler.h"

namespace game {

// Brings the game up once its sprite is on a stage. main() creates the document and attaches it to
// the root; the constructor then either sets up at once or waits for the added-to-stage event.
// Setup derives the game size from the stage, adds the game and then the overlay, and, given an
// application, connects file dialogs, frame ticks and crash reports. The destructor takes the
// listeners off and puts the earlier dialog backend back. The overlay is shared through this
// static.
rt::Ref<FPS> Main::fpsVar;

namespace {

// Where the first file dialog opens: the mod folder the editors work in, else the mods folder.
std::string dialogStartFolder() {
    // The setting may name a folder that is no longer there, so it is checked on disk. With no
    // mods folder either, the result is empty.
    if (!Paths::currentModDirectory.empty() && rt::Files::isDirectory(Paths::mods(Paths::currentModDirectory)))
        return Paths::mods(Paths::currentModDirectory);
    return rt::Files::isDirectory("mods") ? "mods" : "";
}

}  // namespace

Main::Main(px::PxGame::StateFactory initialState) : initialState(std::move(initialState)) {
    if (get_stage()) {
        init();
        return;
    }
    // The id is kept so init() can remove the listener.
    addedListener_ = addEventListener(app::Event::ADDED_TO_STAGE, [this](app::Event&) { init(); });
}

// The frame listener captures this object, so it must be gone before the object is.
Main::~Main() {
    if (application_) {
        if (frameListener_) application_->removeEventListener(frameListener_);
        if (crashListener_) application_->removeEventListener(crashListener_);
    }
    // Clears the shared overlay only when it is this document's child; one put there by a newer
    // document stays.
    if (fpsVar && fpsVar->get_parent() == this) fpsVar = nullptr;
    if (previousDialogs_) display::FileReference::setBackend(previousDialogs_);
}

rt::Ref<Main> Main::main(display::DisplayObjectContainer& root, app::Application* application,
                         px::PxGame::StateFactory initialState) {
    auto document = rt::make<Main>(std::move(initialState));
    // Must be set before addChild(): joining the stage can run setupGame() at once, and that skips
    // the dialogs, frame ticks and crash listener while application_ is null.
    document->application_ = application;
    root.addChild(document);
    return document;
}

void Main::init() {
    if (addedListener_) {
        // Without this, taking the document off the stage and adding it again would build a second
        // game.
        removeEventListener(addedListener_);
        addedListener_ = 0;
    }
    setupGame();
}

void Main::fitTo(int32_t stageWidth, int32_t stageHeight) {
    // A zoom of -1 means "not chosen yet"; any other value leaves the game size as set.
    if (zoom != -1) return;
    // A minimised or not yet sized window has no area; dividing by it would give NaN sizes.
    if (stageWidth <= 0 || stageHeight <= 0) {
        zoom = 1;
        return;
    }
    const double ratioX = double(stageWidth) / gameWidth;
    const double ratioY = double(stageHeight) / gameHeight;
    // The smaller ratio makes the whole base size fit, and the other side then grows to fill the
    // stage. A 1280 by 720 game on a 1920 by 1200 stage has ratios 1.5 and 1.67, so zoom is 1.5
    // and the size becomes 1280 by 800.
    zoom = std::min(ratioX, ratioY);
    // Rounded up, so the scaled game is not short of the stage edge by a fraction of a pixel.
    gameWidth = rt::toInt(std::ceil(stageWidth / zoom));
    gameHeight = rt::toInt(std::ceil(stageHeight / zoom));
}

void Main::setupGame() {
    display::Stage* stage = get_stage();
    if (stage) fitTo(stage->get_stageWidth(), stage->get_stageHeight());

    ClientPrefs::loadDefaultKeys();

    game_ = rt::make<px::PxGame>(nullptr, gameWidth, gameHeight, initialState, framerate, framerate, skipSplash,
                                 startFullscreen);
    addChild(game_);

    // Added after the game, so it is drawn on top of it.
    fpsVar = rt::make<FPS>(10, 3, 0xFFFFFF);
    addChild(fpsVar);
    if (fpsVar) fpsVar->set_visible(ClientPrefs::showFPS);

    if (application_) {
        // A program with a window shows the game's own file dialogs.
        previousDialogs_ =
            display::FileReference::setBackend(std::make_shared<px::PxUIFileDialogBackend>(dialogStartFolder));
        frameListener_ = application_->addEventListener(app::FrameEvent::UPDATE, [this](app::Event& e) {
            auto* frame = dynamic_cast<app::FrameEvent*>(&e);
            // The overlay is a shared static that can be cleared or replaced while this listener
            // lives, so it is tested on each frame.
            if (fpsVar && frame) fpsVar->enterFrame(rt::toInt(frame->deltaTime));
        });
        crashListener_ = CrashHandler::listen(*application_);
    }
}

// Does nothing when there is no running application or it has no window.
void Main::restoreWindowTitle() {
    app::Application* application = app::Application::current();
    if (app::Window* window = application ? application->window() : nullptr) window->set_title(title);
}

RT_REGISTER_CLASS(Main, "Main", display::Sprite) {
    b.field("gameWidth", &Main::gameWidth);
    b.field("gameHeight", &Main::gameHeight);
    b.field("zoom", &Main::zoom);
    b.field("framerate", &Main::framerate);
    b.field("skipSplash", &Main::skipSplash);
    b.field("startFullscreen", &Main::startFullscreen);
    // The title and the overlay are registered with a getter alone, unlike the fields above.
    b.staticProperty("title", [] { return rt::Value(std::string(Main::title)); });
    b.staticProperty("fpsVar", [] { return rt::Value(Main::fpsVar); });
}

}  // namespace game
