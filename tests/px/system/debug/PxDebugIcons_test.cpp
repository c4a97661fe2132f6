// The debugger's icons: decoded from their embedded pictures whatever size is asked, reachable by
// their dotted names, and empty (never an error) when their key finds nothing.
#include "px/system/debug/PxDebugIcons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ClassInfo.h"

namespace px {
namespace {

// Every class is built through its registered name twice, once without arguments and once asking
// for 100 by 50; both must give the size in the table, so the arguments have no influence on it.
TEST(PxDebugIcons, EachIconHasItsOwnSizeWhateverIsAsked) {
    struct Case {
        const char* className;
        int width, height;
    };
    const Case table[] = {
        {"px.system.debug._PxDebugger.GraphicPx", 12, 12},
        {"px.system.debug.GraphicCloseButton", 8, 8},
        {"px.system.debug._Window.GraphicWindowHandle", 10, 10},
        {"px.system.debug.stats._Stats.GraphicMinimizeButton", 10, 10},
        {"px.system.debug.interaction.tools.GraphicCursorCross", 11, 11},
        {"px.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate", 10, 10},
    };
    for (const Case& c : table) {
        const rt::ClassInfo* cls = rt::ClassInfo::find(c.className);
        ASSERT_NE(cls, nullptr) << c.className;
        const std::vector<rt::Value> none, asked{rt::Value(100), rt::Value(50)};
        for (const std::vector<rt::Value>* list : {&none, &asked}) {
            // The arguments are passed as a pointer and a length, so both vectors are declared
            // outside this loop and outlive each construct call.
            rt::Args args(list->data(), list->size());
            rt::Ref<rt::Object> made = cls->construct(args);
            // This is a plain pointer into the object that made owns, valid only until the end of
            // this iteration.
            auto* bitmap = dynamic_cast<gfx::BitmapData*>(made.get());
            ASSERT_NE(bitmap, nullptr) << c.className;
            EXPECT_EQ(bitmap->get_width(), c.width) << c.className;
            EXPECT_EQ(bitmap->get_height(), c.height) << c.className;
        }
    }
    // The key is the dotted class name with underscores for dots, behind a fixed prefix, so
    // renaming the class or its package without the resource breaks the lookup.
    EXPECT_EQ(GraphicCursorCross::resourceName,
              "__ASSET__:bitmap_px_system_debug_interaction_tools_GraphicCursorCross");
}

TEST(PxDebugIcons, TheCrossHairIsOnePixelLinesThroughTheMiddle) {
    GraphicCursorCross cross(0, 0);
    GraphicTransformCursorDefault same(0, 0);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            // In an 11 by 11 picture index 5 is the middle, with five pixels on either side, so
            // the cross covers 11 + 11 - 1 = 21 pixels.
            const bool onLine = x == 5 || y == 5;
            // The shift leaves only the alpha byte, so this checks opaque against transparent and
            // not the line's colour; the next check compares whole pixels of the two cursors.
            EXPECT_EQ(cross.getPixel32(x, y) >> 24, onLine ? 0xFFu : 0u) << x << "," << y;
            EXPECT_EQ(cross.getPixel32(x, y), same.getPixel32(x, y));
        }
    }
}

TEST(PxDebugIcons, AKeyThatFindsNothingGivesAnEmptyBitmap) {
    // The key is shared by all instances of the class, so it is put back as soon as the one bitmap
    // is built, before other code can construct a GraphicLog with the wrong key.
    const std::string saved = GraphicLog::resourceName;
    GraphicLog::resourceName = "__ASSET__:bitmap_nothing_here";
    GraphicLog empty(20, 20);
    GraphicLog::resourceName = saved;
    EXPECT_EQ(empty.get_width(), 0);
    EXPECT_EQ(empty.get_height(), 0);
    // A new icon has its normal width of 11 again, which shows that the key is read at each
    // construction and that a failed lookup is not remembered.
    EXPECT_EQ(GraphicLog(0, 0).get_width(), 11);
}

}  // namespace
}  // namespace px
