#include "source/startup/GameInfo.h"

// The metadata lives in the header; this unit keeps the game library non-empty while it grows.
namespace game {
static_assert(GameInfo::name[0] != '\0');
}
