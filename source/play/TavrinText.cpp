// A text in the game's font.
#include "source/play/TavrinText.h"

#include "runtime/Bind.h"
#include "source/data/Paths.h"

namespace game {

TavrinText::TavrinText(double x, double y, double fieldWidth, const std::optional<std::string>& text, int32_t size,
                       bool border)
    : px::PxText(x, y, fieldWidth, text, size) {
    beginConstructionHold();
    setFormat(Paths::font(FONT_FILE), size, int32_t(0xFFFFFFFF));
    if (border) {
        set_borderStyle(px::PxTextBorderStyle::OUTLINE);
        set_borderSize(1);
        set_borderColor(int32_t(0xFF000000));
    }
    endConstructionHold();
}

RT_REGISTER_CLASS(TavrinText, "TavrinText", px::PxText) {
    b.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
        {rt::Value(0), rt::Value(0), rt::Value(0), rt::Value(), rt::Value(16), rt::Value(true)});
}

}  // namespace game
