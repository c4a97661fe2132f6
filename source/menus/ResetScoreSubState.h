// ResetScoreSubState: the yes/no question "Reset the score of" a song (with its character's icon)
// or a story week, at one difficulty, shown over free play or the story menu. Left and right
// toggle the answer ("No" at first); accept with "Yes" clears that one stored score; back, or
// accept with "No", closes it unchanged.
//
// Ownership: the prompt owns its texts, backdrop and icon (members of its group).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "source/menus/Alphabet.h"
#include "source/characters/HealthIcon.h"
#include "source/menus/MusicBeatSubstate.h"

namespace game {

class ResetScoreSubState : public MusicBeatSubstate {
    RT_CLASS(ResetScoreSubState)
public:
    // `week` -1: the prompt is about `song`; else about entry `week` of WeekData.weeksList.
    ResetScoreSubState(const std::string& song, int32_t difficulty, const std::string& character, int32_t week = -1);

    rt::Ref<px::PxSprite> bg;
    std::vector<rt::Ref<Alphabet>> alphabetArray;
    rt::Ref<HealthIcon> icon;
    bool onYes = false;
    rt::Ref<Alphabet> yesText;
    rt::Ref<Alphabet> noText;
    std::string song;
    int32_t difficulty = 0;
    int32_t week = -1;

    void update(double elapsed) override;
    // Styles "Yes", "No" and the icon for the current answer.
    void updateOptions();

private:
    // The entry of WeekData.weeksList at `week`; empty outside the list.
    std::string weekFileName() const;
};

}  // namespace game
