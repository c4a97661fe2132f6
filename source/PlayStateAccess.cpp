// The play state's statics read before the play state exists.
#include "source/PlayStateAccess.h"

namespace game {

int32_t PlayStateAccess::storyDifficulty = 1;
bool PlayStateAccess::isStoryMode = false;
int32_t PlayStateAccess::storyWeek = 0;
rt::Ref<rt::Object> PlayStateAccess::instance;
rt::Value PlayStateAccess::SONG;

}  // namespace game
