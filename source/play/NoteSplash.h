// NoteSplash: the burst drawn over a receptor when a note is hit with the best grade. The play
// state keeps them in one group and reuses dead ones: `setupNoteSplash` restarts a splash, and the
// splash kills itself when its animation ends (also when its skin had no such animation, so the
// group never grows with every hit).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "source/play/ColorSwap.h"

namespace game {

class Note;

class NoteSplash : public px::PxSprite {
    RT_CLASS(NoteSplash)
public:
    static constexpr const char* DEFAULT_SKIN = "noteSplashes";

    explicit NoteSplash(double x = 0, double y = 0, int32_t note = 0);

    rt::Ref<ColorSwap> colorSwap;
    std::optional<std::string> idleAnim;
    std::optional<std::string> textureLoaded;

    void setupNoteSplash(double x, double y, int32_t note = 0, const std::optional<std::string>& texture = std::nullopt,
                         double hueColor = 0, double satColor = 0, double brtColor = 0);
    void loadAnims(const std::string& skin);
    void update(double elapsed) override;

    // The chart's splash skin, or the default one.
    static std::string chartSkin();

    // Adds an invisible splash to a new group, so the first hit's splash finds its frames loaded.
    static void addWarmUp(px::PxTypedGroup<NoteSplash>& group);
    // Starts a splash from `group` (a dead one reused) at x, y for lane `data`: `skinName` (the chart's
    // splash skin; empty for the default) tinted by the player's colours for the lane, or the
    // note's own splash texture and colours when a note is given.
    static void spawnInto(px::PxTypedGroup<NoteSplash>& group, double x, double y, int32_t data, Note* note,
                          const rt::Value& skinName);
};

}  // namespace game
