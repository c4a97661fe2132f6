// TitleState: the game's first screen. Its creation carries the start-up duties (caches, mods,
// volume keys, player controls, the save slot, settings, scores, achievements); it then builds
// the title (backdrop, logo, menu background, dancing figure, the "press Enter" text) under the
// beat-driven intro layer, and on Enter moves to the main menu. The screen owns its sprites as
// members; the statics live for the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "runtime/Value.h"
#include "source/play/ColorSwap.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class Alphabet;

class TitleState : public MusicBeatState {
    RT_CLASS(TitleState)
public:
    // The game's shared record of the volume keys (the settings store replaces them).
    static std::vector<int32_t> muteKeys;
    static std::vector<int32_t> volumeDownKeys;
    static std::vector<int32_t> volumeUpKeys;
    // A title screen has been built (later visits skip the intro at once).
    static bool initialized;
    // The player has entered the menus (the intro script no longer runs).
    static bool closedState;
    // The next skip of the intro flashes 2 s and restarts the menu music.
    static bool playJingle;
    static std::string updateVersion;

    // The credits of the intro: the engine's three names and the partner site.
    static const char* const kEngineCredits[3];
    static const char* const kPartnerName;

    explicit TitleState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    rt::Ref<px::PxSprite> blackScreen;
    rt::Ref<px::PxSprite> backgroundTitle;
    rt::Ref<px::PxGroup> credGroup;
    rt::Ref<Alphabet> credTextShit;
    rt::Ref<px::PxGroup> textGroup;
    rt::Ref<px::PxSprite> partnerLogo;
    std::vector<int32_t> titleTextColors{int32_t(0xFF33FFFF), int32_t(0xFF3333CC)};
    std::vector<double> titleTextAlphas{1, 0.64};
    std::vector<std::string> curWacky;
    bool mustUpdate = false;
    rt::Value titleJSON;
    rt::Ref<px::PxSprite> logoBl;
    rt::Ref<px::PxSprite> gfDance;
    bool danceLeft = false;
    rt::Ref<px::PxSprite> titleText;
    rt::Ref<ColorSwap> swagShader;
    bool transitioning = false;
    bool newTitle = false;
    double titleTimer = 0;
    int32_t sickBeats = 0;
    bool skippedIntro = false;
    bool increaseVolume = false;

    void create() override;
    void startIntro();
    void update(double elapsed) override;
    void beatHit() override;

    // The intro text file: its lines, each split at "--" (nothing trimmed).
    static std::vector<std::vector<std::string>> getIntroTextShit();
    void createCoolText(const std::vector<std::string>& texts, double offset = 0);
    void addMoreText(const std::string& text, double offset = 0);
    void deleteCoolText();
    void skipIntro();

    // The title-text image on disk ("mods/<mod>/images/titleEnter.png", "mods/images/...",
    // "assets/images/..."): the first that exists, or "" for none.
    static std::string titleTextImage();
    // The pulse of the title text at `timer` (0..2): its colour and alpha.
    int32_t pulseColor(double timer) const;
    double pulseAlpha(double timer) const;

private:
    double titleNumber(const char* key) const;
    // The first-run flashing-lights warning, or null when it is not due (or not part of the game).
    static rt::Ref<px::PxState> firstRunWarning(rt::Record* data);
    rt::Ref<Alphabet> makeRow(const std::string& text, int32_t k, double offset);
    void introStep();
    void restartMenuMusic();
};

}  // namespace game
