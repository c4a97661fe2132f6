// The gameplay page's rows and its hit-sound callback.
#include "source/options/GameplaySettingsSubState.h"

#include "runtime/Bind.h"
#include "source/data/ClientPrefs.h"
#include "source/menus/MenuAudio.h"

namespace game {

namespace {

// An "int" row in milliseconds with its slide speed and bounds.
void setWindow(Option* option, double scrollSpeed, int32_t min, int32_t max) {
    // The value takes the place of %v, so 45 is shown as 45ms. The bounds are in the same unit.
    option->displayFormat = "%vms";
    option->scrollSpeed = scrollSpeed;
    option->minValue = rt::Value(min);
    option->maxValue = rt::Value(max);
}

}  // namespace

GameplaySettingsSubState::GameplaySettingsSubState() {
    beginConstructionHold();
    title = "Gameplay Settings";
    rpcTitle = "Gameplay Settings Menu";
    // The callback below is stored in a row that the page owns. A strong reference in it would
    // make a cycle and keep the page alive for good, so it holds a weak one and does nothing once
    // the page is gone.
    rt::WeakRef<GameplaySettingsSubState> self(this);

    addNewOption("Controller Mode", "Check this if you want to play with\na controller instead of using your Keyboard.",
                 "controllerMode", "bool", rt::Value(false));
    addNewOption("Downscroll", "If checked, notes go Down instead of Up, simple enough.", "downScroll", "bool",
                 rt::Value(false));
    addNewOption("Middlescroll", "If checked, your notes get centered.", "middleScroll", "bool", rt::Value(false));
    addNewOption("Opponent Notes", "If unchecked, opponent notes get hidden.", "opponentStrums", "bool",
                 rt::Value(true));
    addNewOption("Ghost Tapping",
                 "If checked, you won't get misses from pressing keys\nwhile there are no notes able to be hit.",
                 "ghostTapping", "bool", rt::Value(true));
    addNewOption("Disable Reset Button", "If checked, pressing Reset won't do anything.", "noReset", "bool",
                 rt::Value(false));
    Option* hitsound = addNewOption("Hitsound Volume", "Funny notes does \"Tick!\" when you hit them.\"",
                                    "hitsoundVolume", "percent", rt::Value(0));
    hitsound->scrollSpeed = 1.6;
    // The volume is a fraction from 0 to 1, so a step of 0.1 crosses the whole range in ten
    // presses, and one decimal is enough to tell the steps apart.
    hitsound->minValue = rt::Value(0.0);
    hitsound->maxValue = rt::Value(1);
    hitsound->changeValue = rt::Value(0.1);
    hitsound->decimals = 1;
    hitsound->onChange = [self] {
        if (GameplaySettingsSubState* page = self.get()) page->onChangeHitsoundVolume();
    };
    // The offset may go either way, so its range is symmetric around the default of 0.
    setWindow(addNewOption("Rating Offset",
                           "Changes how late/early you have to hit for a \"Sick!\"\nHigher values mean you have to hit "
                           "later.",
                           "ratingOffset", "int", rt::Value(0)),
              20, -30, 30);
    // For this and the next two windows the upper bound equals the default, 45, 90 and 135, so the
    // player can narrow a window down to 15 but not widen it past the default. The slide speed
    // rises with the width of the range, 15, 30 and 60, which keeps a held key from taking much
    // longer on the wide ones.
    setWindow(addNewOption("Sick! Hit Window",
                           "Changes the amount of time you have\nfor hitting a \"Sick!\" in milliseconds.",
                           "sickWindow", "int", rt::Value(45)),
              15, 15, 45);
    setWindow(
        addNewOption("Good Hit Window", "Changes the amount of time you have\nfor hitting a \"Good\" in milliseconds.",
                     "goodWindow", "int", rt::Value(90)),
        30, 15, 90);
    setWindow(
        addNewOption("Bad Hit Window", "Changes the amount of time you have\nfor hitting a \"Bad\" in milliseconds.",
                     "badWindow", "int", rt::Value(135)),
        60, 15, 135);
    Option* safeFrames =
        addNewOption("Safe Frames", "Changes how many frames you have for\nhitting a note earlier or late.",
                     "safeFrames", "float", rt::Value(10));
    // The default of 10 is also the maximum, so the setting can only be lowered. The row is a
    // "float" because its step is 0.1, which makes 80 steps from 10 down to 2.
    safeFrames->scrollSpeed = 5;
    safeFrames->minValue = rt::Value(2);
    safeFrames->maxValue = rt::Value(10);
    safeFrames->changeValue = rt::Value(0.1);

    // Comes after the bounds, formats and callbacks are set, because the page is built from the
    // rows as they stand at this call.
    buildPage();
    endConstructionHold();
}

// Takes the volume from ClientPrefs and not from the row, so the new value must be stored before
// this runs for the player to hear the level just chosen.
void GameplaySettingsSubState::onChangeHitsoundVolume() {
    MenuAudio::play("hitsound", ClientPrefs::hitsoundVolume);
}

RT_REGISTER_CLASS(GameplaySettingsSubState, "options.GameplaySettingsSubState", BaseOptionsMenu) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<GameplaySettingsSubState>()); });
    b.method("onChangeHitsoundVolume", &GameplaySettingsSubState::onChangeHitsoundVolume);
}

}  // namespace game
