// The reset-score prompt: its layout, the answer toggle and the reset itself.
#include "source/menus/ResetScoreSubState.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/PlayerSettings.h"
#include "source/data/WeekData.h"
#include "source/menus/MenuAudio.h"

namespace game {

// Builds a yes/no prompt over a black backdrop, fades it in, and clears one stored score when the
// player accepts with "Yes". The value of week steers it: -1 means a song with an icon, while
// other values index the week list, whose entry gives both the title lookup and the key for the
// reset. The constructor makes the backdrop, question and icon at alpha 0, update fades them and
// reads the controls, and updateOptions restyles the answers from onYes, so it must run after each
// change of that flag.
ResetScoreSubState::ResetScoreSubState(const std::string& song, int32_t difficulty, const std::string& character,
                                       int32_t week)
    : song(song), difficulty(difficulty), week(week) {
    beginConstructionHold();
    std::string name = song;
    if (week > -1) {
        const rt::Value loaded = WeekData::weeksLoaded->get(rt::Value(weekFileName()));
        if (auto* data = dynamic_cast<WeekData*>(loaded.object())) name = data->weekName;
    }
    const rt::Array* difficulties = CoolUtil::difficulties.get();
    // A difficulty outside the list is shown as "null". A week titled "Week 1" with the label
    // "Hard" reads "Week 1 (Hard)?".
    const std::string label = difficulties && difficulty >= 0 && difficulty < difficulties->length()
                                  ? difficulties->get(difficulty).toString()
                                  : "null";
    name += " (" + label + ")?";

    bg = rt::make<px::PxSprite>();
    bg->makeGraphic(px::PxG::width, px::PxG::height, int32_t(0xFF000000));
    bg->set_alpha(0);
    bg->scrollFactor->set(0, 0);
    add(bg.get());

    // Counted in characters as shown, not bytes.
    const double size = rt::utf8Length(name) > 18 ? 0.8 : 1;
    auto centred = [](Alphabet& text) { text.set_x((px::PxG::width - text.get_width()) * 0.5); };
    auto question = rt::make<Alphabet>(0, 180, "Reset the score of", true);
    centred(*question);
    alphabetArray.push_back(question);
    question->set_alpha(0);
    add(question.get());

    auto shown = rt::make<Alphabet>(0, question->y + 90, name, true);
    shown->set_scaleX(size);
    centred(*shown);
    // The name moves right to make room for the icon, which is then placed from the moved x. At
    // size 0.8 the shift is 48 and the icon reaches 8 into the name's left side.
    if (week == -1) shown->set_x(shown->x + 60 * size);
    alphabetArray.push_back(shown);
    shown->set_alpha(0);
    add(shown.get());

    if (week == -1) {
        icon = rt::make<HealthIcon>(character);
        icon->setGraphicSize(rt::toInt(icon->get_width() * size), 0);
        icon->updateHitbox();
        icon->setPosition(shown->x - icon->get_width() + 10 * size, shown->y - 30);
        icon->set_alpha(0);
        add(icon.get());
    }

    // The two answers stay out of alphabetArray, so the fade in update does not touch them; their
    // alpha belongs to updateOptions.
    yesText = rt::make<Alphabet>(0, shown->y + 150, "Yes", true);
    centred(*yesText);
    yesText->set_x(yesText->x - 200);
    add(yesText.get());
    noText = rt::make<Alphabet>(0, shown->y + 150, "No", true);
    centred(*noText);
    noText->set_x(noText->x + 200);
    add(noText.get());
    updateOptions();
    endConstructionHold();
}

std::string ResetScoreSubState::weekFileName() const {
    const rt::Array* list = WeekData::weeksList.get();
    return list && week >= 0 && week < list->length() ? list->get(week).toString() : std::string();
}

void ResetScoreSubState::update(double elapsed) {
    // Backdrop and texts finish together: 0.6 / 1.5 and 1 / 2.5 are both 0.4 seconds.
    bg->set_alpha(std::min(0.6, bg->alpha + elapsed * 1.5));
    for (const auto& text : alphabetArray) text->set_alpha(text->alpha + elapsed * 2.5);
    if (week == -1 && icon) icon->set_alpha(icon->alpha + elapsed * 2.5);

    Controls& controls = *PlayerSettings::player1->controls;
    if (controls.get_UI_LEFT_P() || controls.get_UI_RIGHT_P()) {
        MenuAudio::play("scrollMenu", 1);
        onYes = !onYes;
        updateOptions();
    }
    // Back is tested first, so back and accept in the same frame close the prompt without a reset.
    if (controls.get_BACK()) {
        MenuAudio::play("cancelMenu", 1);
        close();
    } else if (controls.get_ACCEPT()) {
        if (onYes) {
            if (week == -1)
                Highscore::resetSong(song, difficulty);
            else
                Highscore::resetWeek(weekFileName(), difficulty);
        }
        MenuAudio::play("cancelMenu", 1);
        close();
    }
    MusicBeatSubstate::update(elapsed);
}

// One index styles both answers, with "No" taking the opposite entry. For onYes false, c is 0:
// "Yes" gets alpha 0.6 and scale 0.75, "No" gets 1.25 and 1.
void ResetScoreSubState::updateOptions() {
    const double scales[] = {0.75, 1};
    const double alphas[] = {0.6, 1.25};
    const int32_t c = onYes ? 1 : 0;
    yesText->set_alpha(alphas[c]);
    yesText->scale->set(scales[c], scales[c]);
    noText->set_alpha(alphas[1 - c]);
    noText->scale->set(scales[1 - c], scales[1 - c]);
    // Frame 0 goes with "No" and frame 1 with "Yes", set through the current animation if there is
    // one.
    if (week == -1 && icon) {
        if (px::PxAnimation* anim = icon->animation->get_curAnim())
            anim->set_curFrame(c);
        else
            icon->animation->set_frameIndex(c);
    }
}

RT_REGISTER_CLASS(ResetScoreSubState, "ResetScoreSubState", MusicBeatSubstate) {
    b.constructor<std::string, int32_t, std::string, int32_t>({rt::Value(-1)});
    b.field("bg", &ResetScoreSubState::bg);
    b.field("icon", &ResetScoreSubState::icon);
    b.field("onYes", &ResetScoreSubState::onYes);
    b.field("yesText", &ResetScoreSubState::yesText);
    b.field("noText", &ResetScoreSubState::noText);
    b.field("song", &ResetScoreSubState::song);
    b.field("difficulty", &ResetScoreSubState::difficulty);
    b.field("week", &ResetScoreSubState::week);
    b.method("updateOptions", &ResetScoreSubState::updateOptions);
}

}  // namespace game
