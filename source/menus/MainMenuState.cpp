// The main menu: buttons, keys, mouse and the confirm sequence.
#include "source/menus/MainMenuState.h"

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/effects/PxFlicker.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/WeekData.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/TitleState.h"
#include "source/startup/DiscordClient.h"

namespace game {

// The button table drives the whole menu: the constructor copies its letters into optionShit,
// create builds one sprite per letter, and the letter later finds the destination. A sprite's ID
// is its index in that list and is compared with curSelected, which keys, wheel and pointer all
// change through changeItem. Each frame update handles input until selectedSomethin is set by
// leaving or confirming. confirm then flickers the chosen button, and the flicker's callback makes
// the next screen and switches to it.
int32_t MainMenuState::curSelected = 0;
std::string MainMenuState::orvixEngineVersion = "0.6.3";

namespace {

struct ButtonPlace {
    const char* letter;
    const char* screen;  // class name of the destination
    double x, y;
};
// Row order is the order of the buttons, their IDs and the values of curSelected. A new row also
// needs "<letter>_unselected" and "<letter>_selected" animations in the main_menu atlas.
constexpr ButtonPlace kButtons[] = {
    {"s", "PelwickStoryState", 300, 120},
    {"f", "FreeplayState", 335, 228},
    {"o", "options.OptionsState", 295, 340},
    {"c", "CreditsState", 368, 435},
};

// Compares the text, not the pointer. The result points into the constant table, so it stays
// valid; an unknown letter gives null.
const ButtonPlace* placeOf(const std::string& letter) {
    for (const ButtonPlace& b : kButtons)
        if (letter == b.letter) return &b;
    return nullptr;
}

}  // namespace

MainMenuState::MainMenuState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {
    optionShit = rt::make<rt::Array>();
    for (const ButtonPlace& b : kButtons) optionShit->push(rt::Value(b.letter));
    tabletHand = rt::make<px::PxSprite>(175, 75);
}

// Null covers both an unknown letter and a class that makeScreen cannot find.
rt::Ref<px::PxState> MainMenuState::destination(const std::string& letter) {
    const ButtonPlace* place = placeOf(letter);
    return place ? LoadingState::makeScreen(place->screen) : nullptr;
}

void MainMenuState::create() {
    Paths::pushGlobalMods();
    WeekData::loadTheFirstEnabledMod();
    DiscordClient::changePresence("In the Menu", std::nullopt);

    px::PxG::mouse->set_visible(true);
    // A missing debug_1 entry, or one that is not an array, is replaced by an empty array before
    // copyKey sees it.
    const rt::Value* binds = ClientPrefs::keyBinds->find(rt::Value("debug_1"));
    debugKeys =
        ClientPrefs::copyKey(binds && binds->array() ? rt::Ref<rt::Array>(binds->array()) : rt::make<rt::Array>());
    transIn = px::PxTransitionableState::defaultTransIn;
    transOut = px::PxTransitionableState::defaultTransOut;
    persistentUpdate = persistentDraw = true;

    auto bg = rt::make<px::PxSprite>(0, 0);
    bg->loadGraphic(rt::Value(Paths::image("menuBG")));
    bg->setGraphicSize(rt::toInt(bg->get_width() * 1.175));
    bg->updateHitbox();
    bg->screenCenter();
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    add(bg.get());

    tabletHand->set_frames(Paths::getSparrowAtlas("tablet_hand"));
    tabletHand->animation->addByPrefix("idle", "anim_static", 24, true);
    tabletHand->animation->addByPrefix("selected", "anim_enter", 24, false);
    tabletHand->animation->play("idle");
    add(tabletHand.get());

    menuItems = rt::make<px::PxTypedGroup<px::PxSprite>>();
    add(menuItems.get());

    const int32_t count = optionShit->length();
    // Up to five buttons stay fixed with a factor of 0. From six on they scroll: six give (6 - 4)
    // * 0.135 = 0.27.
    const double scroll = count >= 6 ? (count - 4) * 0.135 : 0;
    auto atlas = Paths::getSparrowAtlas("main_menu");
    for (int32_t i = 0; i < count; ++i) {
        const std::string letter = optionShit->get(i).toString();
        auto item = rt::make<px::PxSprite>(0, 0);
        item->set_frames(atlas);
        item->animation->addByPrefix("idle", letter + "_unselected", 24, true);
        item->animation->addByPrefix("selected", letter + "_selected", 24, true);
        item->animation->play("idle");
        item->ID = i;
        // A letter without a table row still gets a sprite, which stays at 0, 0.
        if (const ButtonPlace* place = placeOf(letter)) item->setPosition(place->x, place->y);
        menuItems->add(item.get());
        item->scrollFactor->set(0, scroll);
        item->antialiasing = ClientPrefs::globalAntialiasing;
        item->updateHitbox();
    }

    // Must follow the loop: it highlights the remembered button and brings curSelected back into
    // range if the list is now shorter.
    changeItem(0);
    MusicBeatState::create();
}

// Wraps at both ends: with four buttons, 3 + 1 becomes 0 and 0 - 1 becomes 3. A larger step past
// an end also lands on the first or last button instead of carrying the remainder over. A change
// of 0 only refreshes the highlight.
void MainMenuState::changeItem(int32_t change) {
    const int32_t count = menuItems ? menuItems->length : 0;
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    if (!menuItems) return;
    menuItems->forEachTyped([](px::PxSprite* item) {
        item->animation->play("idle");
        item->updateHitbox();
        // The hitbox was just measured on the idle frame, so the selected picture is centred over
        // that box and the area the mouse tests does not change with the highlight.
        if (item->ID == curSelected) {
            item->animation->play("selected");
            item->centerOffsets();
        }
    });
}

void MainMenuState::update(double elapsed) {
    // Fades the music in by 0.5 per second, so from silence it takes 1.6 seconds to reach 0.8. The
    // free-play vocals rise only while the music does, whatever their own volume is.
    if (px::PxSound* music = MenuAudio::music(); music && music->get_volume() < 0.8) {
        music->set_volume(music->get_volume() + 0.5 * elapsed);
        if (FreeplayState::vocals)
            FreeplayState::vocals->set_volume(FreeplayState::vocals->get_volume() + 0.5 * elapsed);
    }
    if (!selectedSomethin) handleInput();

    // The offset follows the animation now playing, so code that starts "selected" need not set it
    // as well.
    const auto name = tabletHand->animation->get_name();
    if (name == std::optional<std::string>("idle"))
        tabletHand->offset->set(0, 0);
    else if (name == std::optional<std::string>("selected"))
        tabletHand->offset->set(317, 208);

    MusicBeatState::update(elapsed);
}

// Needs the sprites made by create. Keys and wheel are handled one after the other, so up and down
// pressed in the same frame cancel out but play two sounds.
void MainMenuState::handleInput() {
    Controls& controls = *PlayerSettings::player1->controls;
    if (controls.get_UI_UP_P()) {
        MenuAudio::play("scrollMenu");
        changeItem(-1);
    }
    if (controls.get_UI_DOWN_P()) {
        MenuAudio::play("scrollMenu");
        changeItem(1);
    }
    px::PxMouse& mouse = *px::PxG::mouse;
    if (mouse.wheel != 0) {
        MenuAudio::play("scrollMenu");
        // Only the sign of the wheel counts; a fast turn still moves one button per frame.
        changeItem(mouse.wheel > 0 ? -1 : 1);
    }
    // Hovering counts only when the mouse has moved, so a resting pointer does not undo a key
    // press. Where buttons overlap, the highlighted one keeps the selection while the pointer is
    // on it.
    if (mouse.get_justMoved()) {
        px::PxSprite* highlighted = menuItems->member(curSelected);
        for (int32_t i = 0; i < menuItems->length; ++i) {
            if (i == curSelected) continue;
            px::PxSprite* item = menuItems->member(i);
            if (item && mouse.overlaps(item) && !(highlighted && mouse.overlaps(highlighted))) {
                MenuAudio::play("scrollMenu");
                curSelected = i;
                changeItem(0);
                break;
            }
        }
    }
    if (controls.get_BACK() || mouse.get_justPressedRight()) {
        selectedSomethin = true;
        MenuAudio::play("cancelMenu");
        MusicBeatState::switchState(rt::make<TitleState>().get());
        // Returning here keeps an accept in the same frame from starting confirm as well.
        return;
    }
    // A left click confirms the highlighted button wherever the pointer is.
    if (controls.get_ACCEPT() || mouse.get_justPressed()) confirm();
}

void MainMenuState::confirm() {
    const std::string letter = optionShit->get(curSelected).toString();
    // A screen that is not part of the game yet: the menu stays as it was.
    if (!rt::ClassInfo::find(placeOf(letter) ? placeOf(letter)->screen : "")) {
        RT_TRACE("No screen for the menu button \"" + letter + "\"");
        MenuAudio::play("cancelMenu");
        return;
    }
    // Set only after the refusal above, so a refused press leaves input working; from here on it
    // blocks a second choice during the flicker.
    selectedSomethin = true;
    MenuAudio::play("confirmMenu");
    menuItems->forEachTyped([this, letter](px::PxSprite* item) {
        if (item->ID != curSelected) {
            menuItems->kill();
            tabletHand->animation->play("selected");
            return;
        }
        // The next screen is made inside this callback, after confirm has returned, so the letter
        // is captured by value.
        px::PxFlicker::flicker(rt::Ref<px::PxObject>(item), 1, 0.06, false, false, [letter](px::PxFlicker*) {
            rt::Ref<px::PxState> next = destination(letter);
            // Only the options screen goes through getNextState, which sets the asset level, uses
            // up a noted directory and here leaves the music playing. It returns the same pointer,
            // so `next` still holds the screen.
            if (letter == "o") next = LoadingState::getNextState(next.get(), false);
            MusicBeatState::switchState(next.get());
        });
    });
}

RT_REGISTER_CLASS(MainMenuState, "MainMenuState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<MainMenuState>);
    b.staticField("curSelected", &MainMenuState::curSelected);
    b.staticField("orvixEngineVersion", &MainMenuState::orvixEngineVersion);
    b.field("menuItems", &MainMenuState::menuItems);
    b.field("optionShit", &MainMenuState::optionShit);
    b.field("tabletHand", &MainMenuState::tabletHand);
    b.field("debugKeys", &MainMenuState::debugKeys);
    b.field("selectedSomethin", &MainMenuState::selectedSomethin);
    b.method("changeItem", &MainMenuState::changeItem, {rt::Value(0)});
}

}  // namespace game
