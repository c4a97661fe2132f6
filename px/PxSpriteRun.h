// PxSpriteRun: a group's members drawn one after another. Most of them are sprites whose class
// keeps the sprite's own draw steps, drawn to the same cameras; what those draws read of the
// cameras (scroll, view margins, rounding, the current quad batch) is read once per run instead of
// once per sprite, and no script can run in between to change it. Anything else a group draws
// ends the run (forget), as its draw may change cameras, lists or batches.
#pragma once

#include <cstddef>

#include "px/PxCamera.h"
#include "px/PxSprite.h"

namespace px {

class PxSpriteRun {
public:
    // What a sprite's draw reads of one camera.
    struct Camera {
        PxCamera* camera = nullptr;
        double scrollX = 0;
        double scrollY = 0;
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
        bool pixelPerfect = false;
        PxCamera::QuadCursor cursor;
    };

    // Draws `sprite` as its own draw() would, when it can be drawn inline; false leaves the draw
    // to the caller (a class with its own steps, a camera with its own, a sprite that still needs
    // a frame or frame pixels, or more cameras than a run keeps).
    // Inline: a group calls it for every member.
    bool draw(PxSprite& sprite);
    // Something else drew: read the cameras again for the next sprite.
    void forget() noexcept { known_ = false; }

    // One camera's bounds test and draw of a sprite that keeps its own steps.
    static void drawInto(PxSprite& sprite, Camera& camera);
    static Camera cameraState(PxCamera* camera);

private:
    static constexpr size_t kMaxCameras = 4;
    void resolve(PxCameraList* list);

    bool known_ = false;
    // The default list when the run began (only another draw can swap it).
    PxCameraList* default_ = nullptr;
    PxCameraList* list_ = nullptr;
    bool usable_ = false;
    size_t count_ = 0;
    Camera cameras_[kMaxCameras];
};

inline bool PxSpriteRun::draw(PxSprite& s) {
    // What PxSprite::draw checks before its camera loop; the cases the run does not take are
    // left to it (a frameless sprite loads one, frame pixels are worked out first).
    // Of the helpers only those a draw reads are looked at (destroy drops them all): the others
    // sit on lines a draw does not otherwise touch.
    if (!s.ownDrawSteps() || s.useFramePixels || !s.scale || !s.origin || !s.offset || !s._frame) return false;
    if (!known_) default_ = defaultCameras().get();
    PxCameraList* list = s._cameras ? s._cameras.get() : default_;
    if (!known_ || list != list_) resolve(list);
    if (!usable_) return false;
    if (s.alpha == 0 || s._frame->type == PxFrame::EMPTY) return true;
    for (size_t i = 0; i < count_; ++i) drawInto(s, cameras_[i]);
    return true;
}

}  // namespace px
