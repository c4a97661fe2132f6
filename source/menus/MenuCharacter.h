// MenuCharacter: one of the three characters above the story menu's week list, loaded from its
// menu character file (images/menucharacters/<name>.json: atlas "image", "scale", "position",
// "idle_anim", "confirm_anim", "flipX") in the mod folders or the assets. The empty name hides
// it; a name found nowhere loads the default character's file. Owns nothing beyond its sprite data.
#pragma once

#include <optional>
#include <string>

#include "px/PxSprite.h"

namespace game {

class MenuCharacter : public px::PxSprite {
    RT_CLASS(MenuCharacter)
public:
    static std::string DEFAULT_CHARACTER;  // "bf"
    // A menu character file larger than this is refused (the place stays without frames).
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 20;

    // A missing name gives DEFAULT_CHARACTER.
    explicit MenuCharacter(double x, const std::optional<std::string>& character = std::nullopt);

    // The name now loaded; none before the first load, "" for a hidden place.
    std::optional<std::string> character;
    bool hasConfirmAnimation = false;

    // Loads that character (a missing name gives DEFAULT_CHARACTER), or hides the sprite for "".
    // The name already loaded changes nothing; set `character` to "" first to reload it.
    void changeCharacter(const std::optional<std::string>& name = std::nullopt);

    // The file a name reads: the mod folders', else the assets', else the default character's.
    static std::string characterFilePath(const std::string& name);
};

}  // namespace game
