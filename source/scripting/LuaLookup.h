// LuaLookup: the object lookups and play-state access the callback families share: the running
// play state, the tag step (script sprites and texts by tag, sprites in `variables`), the field
// step (a field of the game instance by name), the object path lookup of a sprite, and the colours
// of the script debug lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"

namespace game {
class PlayState;
}

namespace game::lualookup {

constexpr int32_t kRed = int32_t(0xFFFF0000);
constexpr int32_t kWhite = int32_t(0xFFFFFFFF);
constexpr int32_t kGreen = int32_t(0xFF008000);

// The running play state, or null.
PlayState* playState();
// A script sprite (or, with texts, a script text) by tag, else a sprite stored in `variables`.
rt::Value tagged(const std::string& tag, bool includeTexts);
// The game instance's field of that whole name (no dots or indexes interpreted).
rt::Value field(const std::string& name);
// The tag step, then the field step; only a sprite counts.
rt::Ref<px::PxSprite> tagOrField(const std::string& name, bool includeTexts);
// The object path lookup of a sprite: the first part directly (tags included), with several parts
// the path read of the whole text; only a sprite counts.
rt::Ref<px::PxSprite> spriteAt(const std::string& path);
// The tag step with texts, then the object path lookup.
rt::Ref<px::PxSprite> tagOrPath(const std::string& name);

// Takes a script sprite or text of `tags` off the game instance and, when destroying, kills and
// destroys it and frees the tag; kept, it stays registered and can be shown again.
void removeTagged(rt::Map& tags, const std::string& tag, bool destroy);

// The frame indices of an indices text: cut at ",", each piece a decimal (or "0x" hexadecimal)
// integer after blanks and a sign, up to the first other character; no digits read 0.
std::vector<int32_t> indexList(const std::string& indices);

}  // namespace game::lualookup
