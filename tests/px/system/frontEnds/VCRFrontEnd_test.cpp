// The replay controls' pause state and the platform cursor it shows while paused. The game
// loop's side (one frame per step request) is tested with the game object in PxGame_test.
#include "px/system/frontEnds/VCRFrontEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Path.h"

namespace px {
namespace {

TEST(VCRFrontEnd, PauseAndResumeShowTheCursorOnlyOnChangesAndOnlyForTheEngineCursor) {
    struct Case {
        const char* name;
        bool useSystemCursor;
        std::vector<const char*> calls;
        std::vector<bool> cursor;  // every platform cursor change, in order
        bool pausedAfter;
    };
    const Case cases[] = {
        {"pause twice, resume once", false, {"pause", "pause", "resume"}, {true, false}, false},
        {"resume while running does nothing", false, {"resume"}, {}, false},
        {"pause, resume, resume", false, {"pause", "resume", "resume"}, {true, false}, false},
        {"system cursor: only the flag changes", true, {"pause", "resume", "pause"}, {}, true},
    };
    const rt::Ref<PxMouse> savedMouse = PxG::mouse;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PxG::mouse = rt::make<PxMouse>(nullptr);
        PxG::mouse->useSystemCursor = c.useSystemCursor;
        auto vcr = rt::make<VCRFrontEnd>();
        std::vector<bool> cursor;
        vcr->setPlatformCursorVisible = [&cursor](bool shown) { cursor.push_back(shown); };
        for (const char* call : c.calls) rt::callMethod(rt::Value(vcr), call, {});
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(vcr->paused, c.pausedAfter);
        PxG::mouse->destroy();
    }
    PxG::mouse = savedMouse;
}

}  // namespace
}  // namespace px
