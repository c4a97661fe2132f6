// The visuals page's rows and its two callbacks.
#include "source/options/VisualsUISubState.h"

#include "runtime/Bind.h"
#include "source/data/ClientPrefs.h"
#include "source/startup/FPS.h"
#include "source/startup/Main.h"
#include "source/menus/MenuAudio.h"
#include "source/data/Paths.h"

namespace game {

// Lists the page's rows, each tied by name to a ClientPrefs field, and then has the base build the
// page. Two rows carry callbacks that apply a change at once: one shows or hides the FPS counter,
// the other plays the chosen pause song. The second also sets changedMusic, which destroy reads to
// decide whether the menu music must be started again.
VisualsUISubState::VisualsUISubState() {
    // Paired with endConstructionHold at the end of the body, so an early return added in between
    // would have to close the hold as well.
    beginConstructionHold();
    title = "Visuals and UI";
    rpcTitle = "Visuals & UI Settings Menu";
    // The callbacks are stored in rows that the page owns; a strong reference in them would form a
    // cycle and keep the page alive.
    rt::WeakRef<VisualsUISubState> self(this);

    auto row = [this](auto&&... args) { return addNewOption(args...); };
    row("Note Splashes", "If unchecked, hitting \"Sick!\" notes won't show particles.", "noteSplashes", "bool",
        rt::Value(true));
    row("Hide HUD", "If checked, hides most HUD elements.", "hideHud", "bool", rt::Value(false));
    row("Time Bar:", "What should the Time Bar display?", "timeBarType", "string", rt::Value("Time Left"),
        std::vector<std::string>{"Time Left", "Time Elapsed", "Song Name", "Disabled"});
    row("Flashing Lights", "Uncheck this if you're sensitive to flashing lights!", "flashing", "bool", rt::Value(true));
    row("Camera Zooms", "If unchecked, the camera won't zoom in on a beat hit.", "camZooms", "bool", rt::Value(true));
    row("Score Text Zoom on Hit", "If unchecked, disables the Score text zooming\neverytime you hit a note.",
        "scoreZoom", "bool", rt::Value(true));
    auto healthBar = row("Health Bar Transparency", "How much transparent should the health bar and icons be.",
                         "healthBarAlpha", "percent", rt::Value(1));
    // These replace the percent defaults set by Option: the step goes from 0.01 to 0.1, so 0 to 1
    // takes ten steps, and one decimal is enough to show it.
    healthBar->scrollSpeed = 1.6;
    healthBar->minValue = rt::Value(0.0);
    healthBar->maxValue = rt::Value(1);
    healthBar->changeValue = rt::Value(0.1);
    healthBar->decimals = 1;
    auto fps = row("FPS Counter", "If unchecked, hides FPS Counter.", "showFPS", "bool", rt::Value(true));
    fps->onChange = [self] {
        if (VisualsUISubState* page = self.get()) page->onChangeFPSCounter();
    };
    auto pause = row("Pause Screen Song:", "What song do you prefer for the Pause Screen?", "pauseMusic", "string",
                     rt::Value("Tea Time"), std::vector<std::string>{"None", "Breakfast", "Tea Time"});
    pause->onChange = [self] {
        if (VisualsUISubState* page = self.get()) page->onChangePauseMusic();
    };
    row("Combo Stacking",
        "If unchecked, Ratings and Combo won't stack, saving on System Memory and making them easier to read",
        "comboStacking", "bool", rt::Value(true));

    buildPage();
    endConstructionHold();
}

void VisualsUISubState::onChangeFPSCounter() {
    // Reads the ClientPrefs field and not the row, so the new value must be stored before the
    // callback runs.
    if (Main::fpsVar) Main::fpsVar->set_visible(ClientPrefs::showFPS);
}

void VisualsUISubState::onChangePauseMusic() {
    if (ClientPrefs::pauseMusic == "None") {
        // "None" mutes the current music without stopping it; there may be no music at all, hence
        // the check.
        if (px::PxSound* music = MenuAudio::music()) music->set_volume(0);
    } else {
        MenuAudio::playMusic(Paths::formatToSongPath(ClientPrefs::pauseMusic), 1);
    }
    // Set for "None" too, because the menu music has then been muted and needs a restart on
    // leaving.
    changedMusic = true;
}

void VisualsUISubState::destroy() {
    // Without a preview the menu music is left to play on and does not start over.
    if (changedMusic) MenuAudio::playMusic("freakyMenu", 1);
    BaseOptionsMenu::destroy();
}

RT_REGISTER_CLASS(VisualsUISubState, "options.VisualsUISubState", BaseOptionsMenu) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<VisualsUISubState>()); });
    b.field("changedMusic", &VisualsUISubState::changedMusic);
    b.method("onChangeFPSCounter", &VisualsUISubState::onChangeFPSCounter);
    b.method("onChangePauseMusic", &VisualsUISubState::onChangePauseMusic);
}

}  // namespace game
