/*
 * Records key changes and keeps the count of held keys in step with the table.
 */
#include "platform/input/KeyState.h"

namespace app {

void KeyState::set(int32_t keyCode, bool down, double timestamp) {
    if (!inRange(keyCode)) return;
    bool& slot = down_[size_t(keyCode)];
    // Counts only real changes, so a repeated press just renews the timestamp.
    if (slot != down) downCount_ += down ? 1 : -1;
    slot = down;
    changedAt_[size_t(keyCode)] = timestamp;
}

void KeyState::releaseAll(double timestamp) {
    for (int32_t c = 1; c < kKeyCodeLimit; ++c)
        if (down_[size_t(c)]) set(c, false, timestamp);
}

}  // namespace app
