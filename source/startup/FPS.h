// FPS: the frame-rate and memory overlay, a text field above the game in the window's corner.
// Counts the frames of the last second, smooths the count, caps it at the chosen frame rate and
// rewrites its two lines only when the count changes. Owned by Main (Main::fpsVar).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/TextField.h"

namespace game {

class FPS : public text::TextField {
    RT_CLASS(FPS)
public:
    explicit FPS(double x = 10, double y = 10, uint32_t color = 0x000000);

    int32_t currentFPS = 0;
    int32_t cacheCount = 0;
    double currentTime = 0;
    std::deque<double> times;
    std::vector<std::pair<std::string, double>> byte_formats;

    // Where the memory figure comes from (tests replace it); the default reads the process's
    // resident size from the system.
    std::function<std::optional<uint64_t>()> memoryBytes;

    // Once per frame, with the milliseconds since the previous one.
    void enterFrame(int32_t deltaMs);
    std::string formatBytes(double bytes, bool onlyValue = false, int32_t precision = 2) const;
};

}  // namespace game
