// DebugLuaText: one line of a script's on-screen debug output. It lives six seconds, fading out
// in the last one, and stays invisible in its group until the group drops it.
#pragma once

#include "px/group/PxGroup.h"
#include "px/text/PxText.h"

namespace game {

class DebugLuaText : public px::PxText {
    RT_CLASS(DebugLuaText)
public:
    // A line shows at most this many code points in at most this many rows; the rest is cut and
    // "..." marks the cut (a line's picture grows with its text, and scripts print every frame).
    static constexpr size_t kMaxLength = 200;
    static constexpr size_t kMaxRows = 5;
    static std::string shortened(const std::string& text);

    // Shows `text` shortened.
    DebugLuaText(const std::string& text, px::PxGroup* parentGroup, int32_t color);

    // Seconds left; never below 0.
    double disableTime = 6;
    rt::WeakRef<px::PxGroup> parentGroup;

    void update(double elapsed) override;
};

}  // namespace game
