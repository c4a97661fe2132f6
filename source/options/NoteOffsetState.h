// NoteOffsetState: the "Adjust Delay and Combo" screen. A small stage with two dancing
// characters while a calibration song loops at 128 beats per minute, in two modes switched with
// accept: combo placement (the rating and three combo digits moved with keys or dragged with the
// mouse, editing ClientPrefs.comboOffset) and note/beat delay (ClientPrefs.noteOffset on a bar;
// the beat feedback follows the shifted beat). Back returns to a new options hub, which saves.
// The screen owns its cameras, sprites and tweens.
#pragma once

#include <cstdint>
#include <optional>

#include "px/PxCamera.h"
#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/group/PxSpriteGroup.h"
#include "px/math/PxPoint.h"
#include "px/text/PxText.h"
#include "px/tweens/PxTween.h"
#include "px/ui/PxBar.h"
#include "source/menus/Alphabet.h"
#include "source/characters/Character.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class NoteOffsetState : public MusicBeatState {
    RT_CLASS(NoteOffsetState)
public:
    explicit NoteOffsetState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    rt::Ref<Character> boyfriend;
    rt::Ref<Character> gf;
    rt::Ref<px::PxCamera> camHUD;
    rt::Ref<px::PxCamera> camGame;
    rt::Ref<px::PxCamera> camOther;
    rt::Ref<px::PxText> coolText;  // never shown: its x places the rating and the digits
    rt::Ref<px::PxSprite> rating;
    rt::Ref<px::PxTypedSpriteGroup<px::PxSprite>> comboNums;
    rt::Ref<px::PxTypedGroup<px::PxText>> dumbTexts;
    double barPercent = 0;
    int32_t delayMin = 0;
    int32_t delayMax = 500;
    rt::Ref<px::PxSprite> timeBarBG;
    rt::Ref<px::PxBar> timeBar;
    rt::Ref<px::PxText> timeTxt;
    rt::Ref<Alphabet> beatText;
    rt::WeakRef<px::PxTween> beatTween;
    rt::Ref<px::PxText> changeModeText;
    double holdTime = 0;
    bool onComboMenu = true;
    std::optional<bool> holdingObjectType;  // true the digits, false the rating
    rt::Ref<px::PxPoint> startMousePos;
    rt::Ref<px::PxPoint> startComboOffset;
    rt::WeakRef<px::PxTween> zoomTween;
    int32_t lastBeatHit = -1;

    void update(double elapsed) override;
    void create() override;
    void beatHit() override;

    void createTexts();
    void reloadTexts();
    void repositionCombo();
    void updateMode();
    void updateNoteDelay();

    // comboOffset[i]; 0 where the setting has no number.
    static int32_t comboOffsetAt(int32_t i);

private:
    static void setComboOffset(int32_t i, int32_t value);
    void addStage();
    void addDelayBar();
    void updateComboKeys(double step);
    void updateDrag();
    void updateDelay(double elapsed);
    void leave();
};

}  // namespace game
