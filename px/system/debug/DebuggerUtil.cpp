/*
 * Gives debugger text fields one shared set-up: createTextField makes a field and hands it to
 * initTextField, which applies position, format and colour, and the registration offers both with
 * the same defaults as the C++ declarations.
 */
#include "px/system/debug/DebuggerUtil.h"

#include "px/system/PxAssets.h"
#include "runtime/Bind.h"

namespace px {

rt::Ref<text::TextField> DebuggerUtil::createTextField(double x, double y, PxColor color, int size) {
    auto field = rt::make<text::TextField>();
    initTextField(field.get(), x, y, color, size);
    return field;
}

text::TextField* DebuggerUtil::initTextField(text::TextField* textField, double x, double y, PxColor color, int size) {
    textField->set_x(x);
    textField->set_y(y);
    textField->multiline = false;
    textField->set_wordWrap(false);
    textField->embedFonts = true;
    textField->selectable = false;
    // Worked on as unsigned, so shifting down the top byte brings in no sign bits: 0x80FF0000
    // gives RGB 0xFF0000 and an alpha of 128 / 255, about 0.5.
    auto bits = uint32_t(color.value);
    textField->set_defaultTextFormat(
        rt::make<text::TextFormat>(PxAssets::FONT_DEBUGGER, double(size), bits & 0xFFFFFFu));
    textField->set_alpha(double(bits >> 24) / 255.0);
    textField->set_autoSize(text::TextFieldAutoSize::LEFT);
    return textField;
}

RT_REGISTER_CLASS(DebuggerUtil, "px.system.debug.DebuggerUtil", rt::Object) {
    b.staticMethod("createTextField", &DebuggerUtil::createTextField, {0, 0, int32_t(0xFFFFFFFF), 12});
    b.staticMethod("initTextField", &DebuggerUtil::initTextField, {0, 0, int32_t(0xFFFFFFFF), 12});
    b.staticMethod("fixSize", &DebuggerUtil::fixSize);
}

}  // namespace px
