// CheckboxThingie: the animated check box beside an on/off row. It rests unticked ("unchecked") or
// ticked ("checked") and plays a short transition ("checking", "unchecking") whenever `daValue`
// changes; each look has its own draw offset. It sits at a fixed place beside its tracked row
// (`sprTracker`, held weakly) and takes the row's opacity.
#pragma once

#include "px/PxSprite.h"

namespace game {

class CheckboxThingie : public px::PxSprite {
    RT_CLASS(CheckboxThingie)
public:
    explicit CheckboxThingie(double x = 0, double y = 0, bool checked = false);

    rt::WeakRef<px::PxSprite> sprTracker;
    bool daValue = false;
    bool copyAlpha = true;
    double offsetX = 0;
    double offsetY = 0;

    bool get_daValue() const { return daValue; }
    bool set_daValue(bool check);
    // The animation controller's finish callback: a transition ends on its resting look.
    void animationFinished(const std::string& name);
    void update(double elapsed) override;

private:
    void show(const char* name, double offsetX, double offsetY);
};

}  // namespace game
