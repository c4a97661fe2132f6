// FreeplayState: the free-play menu. It lists every song of every unlocked week not hidden from
// free play (one sprite-font row with the song character's icon per song) over a background
// tinted in the song's colour; the player picks a song and a difficulty, previews the song, opens
// the modifier menu or the score reset, and starts the song. The screen owns its rows, icons and
// texts as members; the selection, the last difficulty and the preview voices are class-wide.
// SongMetadata is the record of one row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/sound/PxSound.h"
#include "px/text/PxText.h"
#include "px/tweens/PxTween.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class Alphabet;
class HealthIcon;

class SongMetadata : public rt::Object {
    RT_CLASS(SongMetadata)
public:
    // `folder` is the current mod folder at this moment.
    SongMetadata(const std::string& song, int32_t week, const std::string& songCharacter, int32_t color);

    std::string songName;
    int32_t week = 0;
    std::string songCharacter;
    int32_t color = int32_t(0xFF9271FD);
    std::string folder;
};

class FreeplayState : public MusicBeatState {
    RT_CLASS(FreeplayState)
public:
    static int32_t curSelected;
    static std::string lastDifficultyName;
    static rt::Ref<px::PxSound> vocals;

    explicit FreeplayState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    std::vector<rt::Ref<SongMetadata>> songs;
    int32_t curDifficulty = -1;
    rt::Ref<px::PxSprite> scoreBG;
    rt::Ref<px::PxText> scoreText;
    rt::Ref<px::PxText> diffText;
    int32_t lerpScore = 0;
    double lerpRating = 0;
    int32_t intendedScore = 0;
    double intendedRating = 0;
    rt::Ref<px::PxTypedGroup<Alphabet>> grpSongs;
    std::vector<rt::Ref<HealthIcon>> iconArray;
    rt::Ref<px::PxSprite> bg;
    int32_t intendedColor = 0;
    rt::Ref<px::PxTween> colorTween;
    int32_t instPlaying = -1;
    double holdTime = 0;

    void create() override;
    void update(double elapsed) override;
    void closeSubState() override;

    void addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter, int32_t color);
    static bool weekIsLocked(const std::string& name);
    void changeSelection(int32_t change = 0, bool playSound = true);
    void changeDiff(int32_t change = 0);
    void positionHighscore();
    static void destroyFreeplayVocals();

    // The score line's percentage: floored to 2 decimals, always two digits after the point.
    static std::string ratingText(double rating);
    // The difficulty names of a week's "difficulties" text; empty for the default list.
    static std::vector<std::string> weekDifficulties(const std::string& text);

private:
    void preview();
    void startSong(bool chartEditor);
};

}  // namespace game
