// StrumNote: the receptor of one lane, toward which that lane's notes scroll. It shows "static",
// "pressed" or "confirm", returns to "static" after `resetAnim` seconds, and carries what the note
// loop reads when it places the lane's notes (direction, down-scroll, sustain clipping).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "px/PxSprite.h"
#include "source/play/ColorSwap.h"

namespace game {

class StrumNote : public px::PxSprite {
    RT_CLASS(StrumNote)
public:
    StrumNote(double x, double y, int32_t leData, int32_t player);

    rt::Ref<ColorSwap> colorSwap;
    double resetAnim = 0;
    int32_t noteData = 0;
    double direction = 90;
    bool downScroll = false;
    bool sustainReduce = true;
    int32_t player = 0;
    std::optional<std::string> texture;

    const std::optional<std::string>& get_texture() const { return texture; }
    std::optional<std::string> set_texture(const std::optional<std::string>& value);
    void reloadNote();
    void postAddedToGroup();
    void playAnim(const std::string& anim, bool force = false);
    void update(double elapsed) override;
};

}  // namespace game
