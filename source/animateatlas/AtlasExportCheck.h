// Checks the two parsed texts of a texture-atlas export before the player touches them: every
// required value present with the right kind, every sprite placement naming a sheet region, and
// symbol trees that cannot run away (no cycle, bounded depth, bounded size, bounded timelines).
// Exports are mod data, so a broken one must stop at load with a message, not deep inside playback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace game {

class AtlasExportCheck {
public:
    // Longest timeline a layer may have (frames), and the widest frame index a keyframe may name.
    static constexpr int32_t kMaxFrames = 100000;
    // Most frames all timelines of an export may cover together: each covered frame is one entry of
    // a layer's frame map, and many short layers would otherwise add up without limit.
    static constexpr int64_t kMaxFrameSlots = 2000000;
    // Deepest chain of nested symbols (the main timeline counts as level 1).
    static constexpr int32_t kMaxDepth = 64;
    // Most symbol objects one frame of a symbol may need, nested instances counted through.
    static constexpr double kMaxInstances = 200000;
    // Most pixels the sheet regions may cover together: each placed region is cut out of the
    // sheet once, and a packed sheet's regions never cover more than the sheet (kMaxPixels).
    static constexpr int64_t kMaxRegionPixels = int64_t(1) << 27;
    // Largest Animation.json and spritemap.json read, refused by their size before they are read:
    // the timelines of the largest ordinary exports take a few MB, their sprite maps far less.
    static constexpr uint64_t kMaxAnimationBytes = uint64_t(64) << 20;
    static constexpr uint64_t kMaxSpritemapBytes = uint64_t(16) << 20;

    // Raise rt::Exception with "Animation.json: " or "spritemap.json: " and the path of the
    // offending value. `atlas` must be checked first: placements are matched against its regions.
    static void checkAtlas(const rt::Value& atlas);
    static void checkAnimation(const rt::Value& animation, const rt::Value& atlas);

    // The most pixels baking the runs of `labels` (every label of the main timeline when null)
    // can draw, from the sizes the export declares: each frame measured as the union of what its
    // keyframes place (a nested symbol counted at the union of all its frames), so the figure is
    // never below what the bake draws. Raises "Animation.json: ..." for a frame larger than a
    // bitmap, or when the total passes `maxPixels`. Both texts must have passed the checks above.
    static int64_t checkBake(const rt::Value& animation, const rt::Value& atlas, const std::vector<std::string>* labels,
                             int64_t maxPixels);
};

}  // namespace game
