// AttachedText: sprite-font text kept at a fixed offset from another sprite (`sprTracker`), taking
// its visibility (and, when asked, its opacity) every frame: the value beside an option row. The
// tracked sprite is held weakly; its owner keeps it. A null tracker leaves the text where it is.
#pragma once

#include <string>

#include "source/menus/Alphabet.h"

namespace game {

class AttachedText : public Alphabet {
    RT_CLASS(AttachedText)
public:
    explicit AttachedText(const std::string& text = "", double offsetX = 0, double offsetY = 0, bool bold = false,
                          double scale = 1);

    double offsetX = 0;
    double offsetY = 0;
    rt::WeakRef<px::PxSprite> sprTracker;
    bool copyVisible = true;
    bool copyAlpha = false;

    void update(double elapsed) override;
};

}  // namespace game
