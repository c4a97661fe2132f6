// ModchartText: the text scripts make.
#include "source/scripting/ModchartText.h"

#include "px/PxBasic.h"
#include "px/PxCamera.h"
#include "runtime/Bind.h"
#include "source/data/Paths.h"
#include "source/play/PlayState.h"

namespace game {

// The base class takes the width before the text, the reverse of the order here.
ModchartText::ModchartText(double x, double y, const std::string& text, double width)
    : px::PxText(x, y, width, text, 16) {
    setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), "center", px::PxTextBorderStyle::OUTLINE,
              int32_t(0xFF000000));
    // With no play state, or one without a HUD camera, the text keeps the cameras its base class
    // gave it.
    if (PlayState* s = PlayState::get_instance(); s && s->camHUD) {
        auto cameras = rt::make<px::PxCameraList>();
        cameras->push(rt::Value(s->camHUD));
        set_cameras(cameras);
    }
    // A zero factor keeps the text in place while its camera scrolls.
    scrollFactor->set(0, 0);
    set_borderSize(2);
}

RT_REGISTER_CLASS(ModchartText, "ModchartText", px::PxText) {
    b.constructor<double, double, std::string, double>();
    b.field("wasAdded", &ModchartText::wasAdded);
}

}  // namespace game
