// FlashingState: the page the title screen shows once, on the first start: a welcome notice about
// the mod's demo phase in Spanish ("ESP") and English ("ENG") at the same time. Accept turns the
// flashing-lights setting off, saves the settings (so the page never shows again) and returns to
// the title screen half a second later.
//
// Ownership: the page owns its labels and texts (members of its group).
#pragma once

#include "px/text/PxText.h"
#include "source/menus/Alphabet.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class FlashingState : public MusicBeatState {
    RT_CLASS(FlashingState)
public:
    // Set once the player accepted; the title screen then never opens this page again this run.
    static bool leftState;

    // The two notices; an asterisk starts and ends a red span.
    static const char* const spanishNotice;
    static const char* const englishNotice;

    explicit FlashingState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    rt::Ref<Alphabet> titleAlphabetESP;
    rt::Ref<Alphabet> titleAlphabetENG;
    rt::Ref<px::PxText> txtESP;
    rt::Ref<px::PxText> txtENG;

    void create() override;
    void update(double elapsed) override;

private:
    rt::Ref<px::PxText> notice(Alphabet& label, const char* text);
};

}  // namespace game
