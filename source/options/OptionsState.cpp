// The options hub: its rows, the selection by keys and mouse, and what each category opens.
#include "source/options/OptionsState.h"

#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Bind.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Controls.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuAudio.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/NotesSubState.h"
#include "source/options/VisualsUISubState.h"
#include "source/startup/DiscordClient.h"

namespace game {

// Builds the category rows and two markers in create, moves one static index over them in update,
// and turns the label at that index into a page or another screen. Keys, wheel and pointer all end
// in changeSelection, which restyles the rows and moves the markers, so the row group and both
// markers must exist before it runs. Accept then hands the label to openSelectedSubstate.
int32_t OptionsState::curSelected = 0;

// The labels double as the keys that openSelectedSubstate compares, so a spelling changed here
// must change there too, or accept does nothing for that row.
OptionsState::OptionsState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut), options{"Note Colors", "Controls",       "Adjust Delay and Combo",
                                                 "Graphics",    "Visuals and UI", "Gameplay"} {}

rt::Ref<px::PxSprite> OptionsState::makeBackdrop() {
    auto bg = rt::make<px::PxSprite>();
    bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
    // The literal is above the int32_t maximum, hence the unsigned suffix and the cast, which
    // keeps the same bits.
    bg->set_color(int32_t(0xFFEA71FDu));
    bg->updateHitbox();
    bg->screenCenter();
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    return bg;
}

void OptionsState::create() {
    DiscordClient::changePresence("In the Options Menu", std::nullopt);
    add(makeBackdrop().get());

    grpOptions = rt::make<px::PxTypedGroup<Alphabet>>();
    add(grpOptions.get());
    px::PxG::mouse->set_visible(true);

    const double n = double(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        auto row = rt::make<Alphabet>(0, 0, options[i], true);
        row->screenCenter();
        // Spreads the rows 100 pixels apart around the centre: with six rows the first moves by
        // 100 * (0 - 3) + 50 = -250 and the last by 100 * (5 - 3) + 50 = 250.
        row->set_y(row->y + 100 * (double(i) - n * 0.5) + 50);
        grpOptions->add(row.get());
    }
    selectorLeft = rt::make<Alphabet>(0, 0, ">", true);
    add(selectorLeft.get());
    selectorRight = rt::make<Alphabet>(0, 0, "<", true);
    add(selectorRight.get());

    // A change of 0 keeps the index left by an earlier hub, but dims the other rows and puts the
    // markers in place. It also plays the scroll sound.
    changeSelection(0);
    ClientPrefs::saveSettings();
    MusicBeatState::create();
}

void OptionsState::changeSelection(int32_t change) {
    const int32_t count = int32_t(options.size());
    curSelected += change;
    // The selection wraps: with six rows, -1 becomes 5 and 6 becomes 0. A larger step does not
    // carry its remainder over, so 4 + 3 = 7 also lands on 0.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    int32_t k = 0;
    grpOptions->forEachTyped([&](Alphabet* row) {
        // The row's distance from the selection: with index 2 selected, row 0 gets -2 and row 2
        // gets 0, which marks it as the one to highlight.
        row->targetY = k - curSelected;
        row->set_alpha(0.6);
        if (row->targetY == 0) {
            row->set_alpha(1);
            selectorLeft->setPosition(row->x - 63, row->y);
            // The rows differ in width, so the right marker is placed from the row's right edge,
            // while the left one needs only its x.
            selectorRight->setPosition(row->x + row->get_width() + 15, row->y);
        }
        ++k;
    });
    MenuAudio::play("scrollMenu", 0.4);
}

void OptionsState::update(double elapsed) {
    MusicBeatState::update(elapsed);

    Controls& controls = *PlayerSettings::player1->controls;
    px::PxMouse& mouse = *px::PxG::mouse;
    if (controls.get_UI_UP_P()) changeSelection(-1);
    if (controls.get_UI_DOWN_P()) changeSelection(1);
    // The sign is flipped so that a positive wheel value moves towards the first row.
    if (mouse.wheel != 0) changeSelection(-mouse.wheel);
    // The pointer counts only in a frame where it moved; one at rest would otherwise undo each
    // choice made by keys or wheel.
    if (mouse.get_justMoved()) {
        Alphabet* selected = grpOptions->member(curSelected);
        for (int32_t i = 0; i < grpOptions->length; ++i) {
            if (i == curSelected) continue;
            Alphabet* row = grpOptions->member(i);
            // While the pointer is still over the selected row, an overlapping neighbour cannot
            // take the selection, which stops it jumping between the two.
            if (row && mouse.overlaps(row) && !(selected && mouse.overlaps(selected))) {
                curSelected = i;
                // The index is already set, so 0 only refreshes the rows and markers. The loop
                // then ends, since its skip test relies on the old index.
                changeSelection(0);
                break;
            }
        }
    }
    if (controls.get_BACK() || mouse.get_justPressedRight()) {
        MenuAudio::play("cancelMenu");
        MusicBeatState::switchState(rt::make<MainMenuState>().get());
    }
    // Comes after the selection code, so a click in the frame where the pointer reaches a row
    // opens that row. The click itself is not tested against the rows.
    if (controls.get_ACCEPT() || mouse.get_justPressed()) openSelectedSubstate(options[size_t(curSelected)]);
}

void OptionsState::closeSubState() {
    MusicBeatState::closeSubState();
    ClientPrefs::saveSettings();
}

// Labels are compared whole and by case. The delay entry replaces the hub with another state; the
// others open on top of it.
void OptionsState::openSelectedSubstate(const std::string& label) {
    if (label == "Note Colors")
        openSubState(rt::make<NotesSubState>().get());
    else if (label == "Controls")
        openSubState(rt::make<ControlsSubState>().get());
    else if (label == "Adjust Delay and Combo")
        MusicBeatState::switchState(LoadingState::getNextState(rt::make<NoteOffsetState>().get(), false));
    else if (label == "Graphics")
        openSubState(rt::make<GraphicsSettingsSubState>().get());
    else if (label == "Visuals and UI")
        openSubState(rt::make<VisualsUISubState>().get());
    else if (label == "Gameplay")
        openSubState(rt::make<GameplaySettingsSubState>().get());
}

RT_REGISTER_CLASS(OptionsState, "options.OptionsState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<OptionsState>);
    b.staticField("curSelected", &OptionsState::curSelected);
    b.field("options", &OptionsState::options);
    b.field("grpOptions", &OptionsState::grpOptions);
    b.field("selectorLeft", &OptionsState::selectorLeft);
    b.field("selectorRight", &OptionsState::selectorRight);
    b.method("changeSelection", &OptionsState::changeSelection, {rt::Value(0)});
    b.method("openSelectedSubstate", &OptionsState::openSelectedSubstate);
}

}  // namespace game
