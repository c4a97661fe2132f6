// DebugLuaText: one line of a script's on-screen debug output. It lives six seconds, fading out
// in the last one, and stays invisible in its group until the group drops it.
#pragma once

#include "px/group/PxGroup.h"
#include "px/text/PxText.h"

namespace game {

class DebugLuaText : public px::PxText {
    RT_CLASS(DebugLuaText)
public:
    DebugLuaText(const std::string& text, px::PxGroup* parentGroup, int32_t color);

    // Seconds left; never below 0.
    double disableTime = 6;
    rt::WeakRef<px::PxGroup> parentGroup;

    void update(double elapsed) override;
};

}  // namespace game
