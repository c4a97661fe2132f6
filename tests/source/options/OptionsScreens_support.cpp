// The options screens' fixture.
#include "tests/source/options/OptionsScreens_support.h"

#include "px/PxG.h"
#include "source/options/ControlsSubState.h"
#include "source/options/NotesSubState.h"

namespace game::testing {

namespace {

// These statics outlive the screens, so a test would otherwise start on the row the last one left.
// The controls page starts at 1 because its row 0 is a heading, which selection skips.
void resetSelections() {
    OptionsState::curSelected = 0;
    NotesSubState::curSelected = 0;
    NotesSubState::typeSelected = 0;
    ControlsSubState::curSelected = 1;
    ControlsSubState::curAlt = false;
}

}  // namespace

void OptionsScreensTest::SetUp() {
    MenuScreensTest::SetUp();
    resetSelections();
}

void OptionsScreensTest::TearDown() {
    hub = nullptr;
    resetSelections();
    // Step counts in the tests assume 60 frames a second: 300 steps make five seconds.
    px::PxG::set_updateFramerate(60);
    px::PxG::set_drawFramerate(60);
    MenuScreensTest::TearDown();
}

void OptionsScreensTest::enterGame() {
    enter(repositoryRoot());
    rebind();
}

OptionsState* OptionsScreensTest::openHub() {
    enterGame();
    hub = rt::make<OptionsState>();
    open(hub);
    // The fade-in occupies the same subState slot that pages open into, so it must end first. The
    // cap of 120 steps turns a stuck fade into a failed expectation instead of a hang.
    for (int i = 0; i < 120 && hub->subState; ++i) step();
    EXPECT_FALSE(hub->subState);
    return hub.get();
}

bool OptionsScreensTest::pageClosed(int limit) {
    for (int i = 0; i < limit && hub->subState; ++i) step();
    return !hub->subState;
}

void OptionsScreensTest::hold(int32_t code, int frames) {
    keyDown(code);
    // The key is up before the last step, so hold(code, 60) runs 59 steps with it down and one
    // with it released.
    step(frames - 1);
    keyUp(code);
    step();
}

void OptionsScreensTest::mouseMove(double x, double y) {
    auto e = rt::make<app::MouseEvent>(app::MouseEvent::MOUSE_MOVE, true, false, x, y);
    dispatch(*e);
}

void OptionsScreensTest::mouseButton(const char* type) {
    auto e = rt::make<app::MouseEvent>(type);
    dispatch(*e);
}

void OptionsScreensTest::wheel(int32_t delta) {
    auto e = rt::make<app::MouseEvent>(app::MouseEvent::MOUSE_WHEEL);
    e->delta = delta;
    dispatch(*e);
}

}  // namespace game::testing
