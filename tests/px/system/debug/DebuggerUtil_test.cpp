// The debugger's text-field helpers, root sprite and layout names.
#include "px/system/debug/DebuggerUtil.h"

#include <gtest/gtest.h>

#include "px/system/PxAssets.h"
#include "px/system/debug/PxDebugger.h"
#include "px/system/debug/PxDebuggerLayout.h"
#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"

namespace px {
namespace {

// Each row builds a field from one packed ARGB colour, whose top byte must end up as the field's
// alpha and whose lower 24 bits must become the text format's colour.
TEST(DebuggerUtil, CreateTextFieldAppliesTheDebuggerLook) {
    struct Case {
        int32_t color;
        int size;
        uint32_t rgb;
        double alpha;
    };
    // In the second row 0x80FF0000 splits into alpha 0x80, so 128 / 255 or about 0.502, and colour
    // 0xFF0000. The third has a zero top byte: the field is fully transparent, yet its format must
    // still carry 0x00FF00.
    const Case table[] = {
        {int32_t(0xFFFFFFFF), 12, 0xFFFFFF, 1.0},
        {int32_t(0x80FF0000), 9, 0xFF0000, 128.0 / 255.0},
        {0x0000FF00, 20, 0x00FF00, 0.0},
    };
    for (const Case& c : table) {
        auto f = DebuggerUtil::createTextField(3, -1, PxColor(c.color), c.size);
        EXPECT_EQ(f->get_x(), 3);
        EXPECT_EQ(f->get_y(), -1);
        EXPECT_FALSE(f->multiline);
        EXPECT_FALSE(f->get_wordWrap());
        EXPECT_TRUE(f->embedFonts);
        EXPECT_FALSE(f->selectable);
        EXPECT_NEAR(f->get_alpha(), c.alpha, 1e-9);
        EXPECT_EQ(f->get_autoSize(), text::TextFieldAutoSize::LEFT);
        auto fmt = f->get_defaultTextFormat();
        EXPECT_EQ(fmt->font.value_or(""), PxAssets::FONT_DEBUGGER);
        EXPECT_EQ(fmt->size.value_or(0), c.size);
        // The fallback 0x123456 matches no colour in the table, so a format whose colour was left
        // unset fails here, even where a fallback of 0 might pass for a real colour.
        EXPECT_EQ(fmt->color.value_or(0x123456), c.rgb);
        // Text set afterwards takes the format and the field fits it.
        f->set_text("Watch");
        EXPECT_EQ(f->getTextFormat()->color.value_or(0x123456), c.rgb);
        // With LEFT auto-sizing the width is derived from the text, as the measured text width
        // plus 4 pixels, so it has to be read after set_text.
        EXPECT_NEAR(f->get_width(), f->get_textWidth() + 4, 1e-9);
    }
}

TEST(DebuggerUtil, DefaultsAndPassThrough) {
    auto f = DebuggerUtil::createTextField();
    EXPECT_EQ(f->get_x(), 0);
    EXPECT_EQ(f->get_alpha(), 1.0);
    EXPECT_EQ(f->get_defaultTextFormat()->size.value_or(0), 12);
    text::TextField kept;
    EXPECT_EQ(DebuggerUtil::initTextField(&kept, 1, 2), &kept);

    // An opaque green bitmap shows that fixSize hands back the same object with its pixel
    // unchanged; a null bitmap comes back as null.
    auto bmp = rt::make<gfx::BitmapData>(4, 4, true, 0xFF00FF00);
    EXPECT_EQ(DebuggerUtil::fixSize(bmp.get()), bmp.get());
    EXPECT_EQ(bmp->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(DebuggerUtil::fixSize(nullptr), nullptr);
}

TEST(DebuggerUtil, LayoutsAndRootAreReachableByName) {
    const rt::EnumInfo* layout = rt::EnumInfo::find("px.system.debug.PxDebuggerLayout");
    ASSERT_NE(layout, nullptr);
    // The index is the zero-based position among the enum's constructors, so inserting or
    // reordering a layout ahead of TOP shifts it and fails here.
    EXPECT_EQ(layout->indexOf("TOP"), 3);
    EXPECT_EQ(layout->constructors().size(), 6u);
    for (auto& c : layout->constructors()) EXPECT_EQ(c.arity, 0) << c.name;

    const rt::ClassInfo* root = rt::ClassInfo::find("px.system.debug.PxDebugger");
    ASSERT_NE(root, nullptr);
    // Construction by name with an empty argument list must give the concrete PxDebugger type,
    // which the cast checks, and the new root starts without children.
    auto made = root->construct({});
    auto* debugger = dynamic_cast<PxDebugger*>(made.get());
    ASSERT_NE(debugger, nullptr);
    EXPECT_EQ(debugger->get_numChildren(), 0);
}

}  // namespace
}  // namespace px
