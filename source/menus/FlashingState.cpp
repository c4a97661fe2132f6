// The first-run notice: the two texts and the one accept.
#include "source/menus/FlashingState.h"

#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/text/PxTextFormat.h"
#include "px/text/PxTextFormatMarkerPair.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "source/data/ClientPrefs.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/TitleState.h"

namespace game {

// Static, so the value outlives the page. It also makes update take one accept: a second one
// during the half-second wait would save again and start another timer.
bool FlashingState::leftState = false;

const char* const FlashingState::spanishNotice =
    "Bienvenido a Gloam Pelwick Brisalo, este mod esta en fase *demo* *(después de 2 años)* \n"
    "\t\t\tasí que si ves o encuentras algún error no dudes en decírnoslo en los comentarios del Pelwick Mods \n"
    "\t\t\tlo estaremos leyendo, sin nada mas que decir, disfruta esta mierda (el mod) Uwu";

const char* const FlashingState::englishNotice =
    "Welcome to Gloam Pelwick Brisalo, this mod is in *demo* phase *(after 2 years)*\n"
    "\t\t\tso if you see or find any bug don't hesitate to tell us in the Pelwick Mods\n"
    "\t\t\tcomments we'll be reading it, nothing more to say, enjoy this shit (the mod) Uwu";

FlashingState::FlashingState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

// The text starts 10 pixels under the label and keeps 16 pixels free on both sides, which is why
// the width is the screen's minus 32. The label must already have its position and letters: at y
// 25 and 70 pixels high, it puts the text at y 105.
rt::Ref<px::PxText> FlashingState::notice(Alphabet& label, const char* text) {
    auto field = rt::make<px::PxText>(16, label.y + label.get_height() + 10, px::PxG::width - 32, "", 32);
    field->set_alignment(std::string("center"));
    auto red = rt::make<px::PxTextFormat>(int32_t(0xFFFF0000));
    // The field is built empty and gets its text here, so that the asterisk pairs become red spans
    // instead of being shown as typed.
    field->applyMarkup(text, {rt::make<px::PxTextFormatMarkerPair>(red, "*")});
    return field;
}

void FlashingState::create() {
    MusicBeatState::create();
    // Added before the labels and texts so that they are drawn over it.
    auto bg = rt::make<px::PxSprite>(0, 0);
    bg->makeGraphic(px::PxG::width, px::PxG::height, int32_t(0xFF000000));
    add(bg.get());

    titleAlphabetESP = rt::make<Alphabet>(0, 25, "ESP", true);
    // The width is known once the letters exist, so the label is built at x 0 and centred
    // afterwards: 200 pixels wide on a 1280 screen gives x 540.
    titleAlphabetESP->set_x((px::PxG::width - titleAlphabetESP->get_width()) * 0.5);
    add(titleAlphabetESP.get());
    txtESP = notice(*titleAlphabetESP, spanishNotice);
    add(txtESP.get());

    titleAlphabetENG = rt::make<Alphabet>(0, 400, "ENG", true);
    titleAlphabetENG->set_x((px::PxG::width - titleAlphabetENG->get_width()) * 0.5);
    add(titleAlphabetENG.get());
    txtENG = notice(*titleAlphabetENG, englishNotice);
    add(txtENG.get());
}

void FlashingState::update(double elapsed) {
    if (!leftState && PlayerSettings::player1->controls->get_ACCEPT()) {
        leftState = true;
        ClientPrefs::flashing = false;
        ClientPrefs::saveSettings();
        MenuAudio::play("confirmMenuSel", 1);
        // The callback captures nothing, so the timer does not depend on this page's members.
        rt::make<px::PxTimer>()->start(0.5,
                                       [](px::PxTimer&) { MusicBeatState::switchState(rt::make<TitleState>().get()); });
    }
    // Runs after the accept too, so the page keeps updating until the switch.
    MusicBeatState::update(elapsed);
}

RT_REGISTER_CLASS(FlashingState, "FlashingState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<FlashingState>);
    b.staticField("leftState", &FlashingState::leftState);
    b.field("titleAlphabetESP", &FlashingState::titleAlphabetESP);
    b.field("titleAlphabetENG", &FlashingState::titleAlphabetENG);
    b.field("txtESP", &FlashingState::txtESP);
    b.field("txtENG", &FlashingState::txtENG);
}

}  // namespace game
