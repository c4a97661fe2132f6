// Static helpers that give every debugger text field (window titles, tooltips, completion entries)
// the same look, and the one place icon bitmaps pass through before they are shown.
#pragma once

#include "platform/gfx/BitmapData.h"
#include "platform/text/TextField.h"
#include "px/util/PxColor.h"

namespace px {

class DebuggerUtil : public rt::Object {
    RT_CLASS(DebuggerUtil)
public:
    // A new field set up by initTextField.
    static rt::Ref<text::TextField> createTextField(double x = 0, double y = 0,
                                                    PxColor color = PxColor(int32_t(0xFFFFFFFF)), int size = 12);
    // Single line, not selectable, the debugger's embedded font at `size` in the colour's RGB, the
    // colour's alpha as the field's alpha, sized to its text. The text itself is left alone, so
    // text set afterwards takes this format. Returns the field.
    static text::TextField* initTextField(text::TextField* textField, double x = 0, double y = 0,
                                          PxColor color = PxColor(int32_t(0xFFFFFFFF)), int size = 12);
    // Icons are shown at the size they were drawn; the bitmap comes back unchanged (null as null).
    static gfx::BitmapData* fixSize(gfx::BitmapData* bitmapData) { return bitmapData; }
};

}  // namespace px
