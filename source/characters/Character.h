// Character: one singer on the stage (opponent, girlfriend, and through Boyfriend the player). It
// reads its look and animations from its character file characters/<name>.json, plays named
// animations with per-animation draw offsets, dances to the beat when not singing, returns from a
// sing pose after a hold time, ends timed special animations and chains "<name>-loop" follow-ups.
// The speaker character plays shots that follow a chart of its own.
//
// Ownership: it owns its offsets, its file's records and the speaker's note list (which the tank
// stage's soldiers share by reference).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "runtime/Containers.h"

namespace game {

class Character : public px::PxSprite {
    RT_CLASS(Character)
public:
    static std::string DEFAULT_CHARACTER;
    // What a character file may cost once read: its size, its animations, the frame indices of one
    // animation. A larger file is refused (the default character stands in); longer lists are cut.
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 20;
    static constexpr int32_t kMaxAnimations = 1000;
    static constexpr int32_t kMaxIndices = 10000;

    Character(double x, double y, const std::string& character = "bf", bool isPlayer = false);

    std::map<std::string, std::vector<double>> animOffsets;
    bool debugMode = false;
    bool isPlayer = false;
    std::string curCharacter = "bf";
    rt::Ref<rt::Object> colorTween;
    double holdTimer = 0;
    double heyTimer = 0;
    bool specialAnim = false;
    rt::Ref<rt::Array> animationNotes;
    bool stunned = false;
    double singDuration = 4;
    std::string idleSuffix;
    bool danceIdle = false;
    bool skipDance = false;
    std::optional<std::string> healthIcon = std::string("face");
    rt::Value animationsArray;
    std::vector<double> positionArray{0, 0};
    std::vector<double> cameraPosition{0, 0};
    // An entry of positionArray, cameraPosition or another such pair: 0 where a script left the
    // list shorter.
    static double pairEntry(const std::vector<double>& pair, size_t i) { return i < pair.size() ? pair[i] : 0; }
    bool hasMissAnimations = false;
    std::string imageFile;
    double jsonScale = 1;
    bool noAntialiasing = false;
    bool originalFlipX = false;
    std::vector<int32_t> healthColorArray{255, 0, 0};
    bool danced = false;
    int32_t danceEveryNumBeats = 2;
    bool settingCharacterUp = true;

    void update(double elapsed) override;
    void dance();
    void playAnim(const std::string& animName, bool force = false, bool reversed = false, int32_t frame = 0);
    void addOffset(const std::string& name, double x = 0, double y = 0);
    void quickAnimAdd(const std::string& name, const std::string& anim);
    void recalculateDanceIdle();
    void loadMappedAnims();
    static int32_t sortAnims(const rt::Value& a, const rt::Value& b);
    // Whether the play state dances the character on this beat: every `danceEveryNumBeats` beats,
    // an interval of 0 or less counting as every beat.
    bool dancesOnBeat(int32_t beat) const;

    // The name of the animation playing; empty when none.
    std::string currentAnimName() const;

    // The path of the character file that would be read for `name` (the default character's when
    // neither the mods nor the assets have one).
    static std::string characterFilePath(const std::string& name);

private:
    // Reads the character file and applies it: sheet, size, fields, flip, smoothing, animations.
    void loadCharacterFile();
    // modsFile: the file is a mod's (its animations are the mod's to pay for).
    void applyCharacterFile(const rt::Value& json, bool modsFile);
    void loadSheet(const std::string& image);
};

}  // namespace game
