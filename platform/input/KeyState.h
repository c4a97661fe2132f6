// Which keys are down, by the key codes of keyboard events. The application updates it from the
// platform's key events before any listener sees the event, so a "keyDown" listener already
// reads its key as down (and a "keyUp" listener as up). Owned by the Application.
#pragma once

#include <array>
#include <cstdint>

#include "platform/input/KeyCodes.h"

namespace app {

class KeyState {
public:
    bool isDown(int32_t keyCode) const { return inRange(keyCode) && down_[size_t(keyCode)]; }
    // Clock time (ms) of the key's last change; 0 when it never changed.
    double changedAt(int32_t keyCode) const { return inRange(keyCode) ? changedAt_[size_t(keyCode)] : 0; }
    // Number of keys down now.
    int32_t downCount() const { return downCount_; }

    // Codes outside the table (and code 0, "no key") are ignored.
    void set(int32_t keyCode, bool down, double timestamp);
    void releaseAll(double timestamp);

private:
    static bool inRange(int32_t c) { return c > 0 && c < kKeyCodeLimit; }
    std::array<bool, kKeyCodeLimit> down_{};
    std::array<double, kKeyCodeLimit> changedAt_{};
    int32_t downCount_ = 0;
};

// The pointer in window pixels and the buttons held (bit 0 left, 1 middle, 2 right).
struct MouseState {
    double x = 0;
    double y = 0;
    uint32_t buttons = 0;
    bool inWindow = false;
    // Sum of the wheel amounts since the application started (vertical and horizontal).
    int64_t wheelTotal = 0;
    int64_t wheelTotalX = 0;
    bool isDown(int32_t button) const { return button >= 0 && button < 3 && (buttons >> button) & 1u; }
};

}  // namespace app
