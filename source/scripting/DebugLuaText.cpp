// DebugLuaText: a script debug line.
#include "source/scripting/DebugLuaText.h"

#include "runtime/Bind.h"
#include "source/data/Paths.h"

namespace game {

std::string DebugLuaText::shortened(const std::string& text) {
    size_t points = 0, rows = 1, i = 0;
    for (; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;
        if (points == kMaxLength || (byte == '\n' && rows == kMaxRows)) break;
        ++points;
        if (byte == '\n') ++rows;
    }
    return i == text.size() ? text : text.substr(0, i) + "...";
}

DebugLuaText::DebugLuaText(const std::string& text, px::PxGroup* group, int32_t color)
    : px::PxText(10, 10, 0, shortened(text), 16), parentGroup(group) {
    setFormat(Paths::font("vcr.ttf"), 20, color, std::string("left"), px::PxTextBorderStyle::OUTLINE,
              int32_t(0xFF000000));
    scrollFactor->set(0, 0);
    set_borderSize(1);
}

void DebugLuaText::update(double elapsed) {
    px::PxText::update(elapsed);
    disableTime -= elapsed;
    if (disableTime < 0) disableTime = 0;
    if (disableTime < 1) set_alpha(disableTime);
}

RT_REGISTER_CLASS(DebugLuaText, "DebugLuaText", px::PxText) {
    b.field("disableTime", &DebugLuaText::disableTime);
}

}  // namespace game
