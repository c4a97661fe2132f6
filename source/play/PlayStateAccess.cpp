// The play state's statics read before the play state exists.
#include "source/play/PlayStateAccess.h"

#include "runtime/Path.h"

namespace game {

int32_t PlayStateAccess::storyDifficulty = 1;
bool PlayStateAccess::isStoryMode = false;
int32_t PlayStateAccess::storyWeek = 0;
rt::WeakRef<rt::Object> PlayStateAccess::instance;
rt::Value PlayStateAccess::SONG;
bool PlayStateAccess::isPixelStage = false;
double PlayStateAccess::daPixelZoom = 6;
int32_t PlayStateAccess::STRUM_X = 42;
int32_t PlayStateAccess::STRUM_X_MIDDLESCROLL = -278;

void PlayStateAccess::release(const rt::Object* state) {
    if (state && instance.get() == state) instance = nullptr;
}

double PlayStateAccess::number(const char* field, double fallback) {
    if (!instance) return fallback;
    rt::Value v = rt::getField(rt::Value(instance.get()), field, rt::NullMode::Lenient);
    return v.isNumber() ? v.asFloat() : fallback;
}

std::string PlayStateAccess::songText(const char* key) {
    if (SONG.isNull()) return {};
    rt::Value v = rt::getField(SONG, key, rt::NullMode::Lenient);
    return v.isString() ? v.asString() : std::string();
}

}  // namespace game
