// The school stage's background girls: their two animation sets and their beat swing.
#include "source/stages/BackgroundGirls.h"

#include <numeric>
#include <vector>

#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"
#include "source/data/Paths.h"

namespace game {

namespace {

std::vector<int32_t> frameRange(int32_t first, int32_t last) {
    std::vector<int32_t> frames(size_t(last - first + 1));
    std::iota(frames.begin(), frames.end(), first);
    return frames;
}

}  // namespace

BackgroundGirls::BackgroundGirls(double x, double y) : px::PxSprite(x, y) {
    beginConstructionHold();
    if (auto atlas = Paths::getSparrowAtlas("weeb/bgFreaks")) set_frames(atlas);
    swapDanceType();
    animation->play("danceLeft");
    endConstructionHold();
}

void BackgroundGirls::swapDanceType() {
    if (destroyed() || !animation) return;
    isPissed = !isPissed;
    const std::string prefix = isPissed ? "BG fangirls dissuaded" : "BG girls group";
    // Frame 14 belongs to neither half.
    animation->addByIndices("danceLeft", prefix, frameRange(0, 13), "", 24, false);
    animation->addByIndices("danceRight", prefix, frameRange(15, 29), "", 24, false);
    dance();
}

void BackgroundGirls::dance() {
    if (destroyed() || !animation) return;  // a script may destroy the girls the stage still counts beats for
    danceDir = !danceDir;
    animation->play(danceDir ? "danceRight" : "danceLeft", true);
}

RT_REGISTER_CLASS(BackgroundGirls, "BackgroundGirls", px::PxSprite) {
    b.constructor<double, double>();
    b.field("isPissed", &BackgroundGirls::isPissed);
    b.field("danceDir", &BackgroundGirls::danceDir);
    b.method("swapDanceType", &BackgroundGirls::swapDanceType);
    b.method("dance", &BackgroundGirls::dance);
}

}  // namespace game
