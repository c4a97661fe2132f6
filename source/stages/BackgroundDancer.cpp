// A limousine dancer: its two half-sheet dances and its beat swing.
#include "source/stages/BackgroundDancer.h"

#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"

namespace game {

// Builds a dancer from one sheet whose sketch is split into a left and a right swing. `dance`
// flips `danceDir` and plays the matching half, so the two alternate for as long as it is called.
BackgroundDancer::BackgroundDancer(double x, double y) : px::PxSprite(x, y) {
    beginConstructionHold();
    if (auto atlas = Paths::getSparrowAtlas("limo/limoDancer")) set_frames(atlas);
    const char* const prefix = "bg dancer sketch PINK";
    // Fifteen frames for each side, 0 to 14 and 15 to 29; at 24 frames a second a swing lasts 15 /
    // 24 = 0.625 seconds.
    animation->addByIndices("danceLeft", prefix, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "", 24, false);
    animation->addByIndices("danceRight", prefix, {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}, "", 24,
                            false);
    // Matches the initial `danceDir` of false, so the first `dance` swings right.
    animation->play("danceLeft");
    antialiasing = SettingsAccess::flag("globalAntialiasing");
    endConstructionHold();
}

void BackgroundDancer::dance() {
    if (destroyed() || !animation) return;  // a script may destroy a dancer the stage still counts beats for
    danceDir = !danceDir;
    animation->play(danceDir ? "danceRight" : "danceLeft", true);
}

RT_REGISTER_CLASS(BackgroundDancer, "BackgroundDancer", px::PxSprite) {
    b.constructor<double, double>();
    b.field("danceDir", &BackgroundDancer::danceDir);
    b.method("dance", &BackgroundDancer::dance);
}

}  // namespace game
