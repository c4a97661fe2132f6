// The input callbacks as a song's script reads them: every case opens the song afresh, and each
// of its steps delivers input the way the platform does (key and mouse events on the stage,
// gamepads in the engine's gamepad manager over a device the test drives), then runs one frame in
// whose "onUpdate" the script asks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app/Event.h"
#include "platform/input/GameInput.h"
#include "px/PxG.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace inputcases {

// Raw controls of the default gamepad layout: the axes first, then the buttons.
constexpr int32_t kLeftX = 0, kRightY = 3, kButtonA = 6;
// One key can drive several callbacks: A is read by name and is also the bind of the left lane,
// Space answers to 'space' and 'accept', and Enter to 'pause' and 'accept'.
constexpr int32_t kKeyA = 65, kKeyR = 82, kSpace = 32, kEnter = 13, kBackspace = 8;

// Declared ahead because Act takes the fixture by reference while the fixture's runCases takes
// cases built from Act. The lambdas that use its members come after the full class.
class InputCallbacksTest;
using Act = std::function<void(InputCallbacksTest&)>;

struct Step {
    Act act;  // input delivered before the frame; none for a frame without news
    const char* code;
    // The values the code returns, as text joined by commas. nil stays visible as "nil", so an
    // unknown key name can be told from a key that is up, which gives "false".
    const char* answer;
};

// The steps of a case share one song, so what one step sets up lasts into the next: a key stays
// down until a step lifts it, and a camera keeps the zoom it was given.
struct Case {
    const char* what;
    std::vector<Step> steps;
};

class InputCallbacksTest : public game::testing::LuaPlayTest {
public:
    void mouse(const char* type, double x = 0, double y = 0) {
        app::MouseEvent e(type, true, false, x, y);
        harness->host.stage->dispatchEvent(e);
    }
    void key(bool down, int32_t code) { harness->key(down, code); }
    // A gamepad in that slot over a device whose controls the test sets.
    app::GameInputDevice& pad(int32_t slot) {
        // The device is made on the first call for a slot and handed back on later ones, so a
        // later step changes the same pad, for instance to let go of a button pressed two steps
        // before. Calling this without setting a control is enough to connect an idle pad. The
        // slot must be 0 or 1, the size of pads_.
        if (!pads_[slot]) {
            pads_[slot] = rt::make<app::GameInputDevice>();
            pads_[slot]->enabled = true;
            px::PxG::gamepads->createByID(slot)->_device = pads_[slot];
        }
        return *pads_[slot];
    }

protected:
    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            start();
            // A fatal assertion inside start() returns from start() only, so it has to be asked
            // for here before steps run on a song that did not open.
            if (HasFatalFailure()) return;
            for (size_t i = 0; i < c.steps.size(); ++i) {
                const Step& step = c.steps[i];
                SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + step.code);
                // A step without input holds an empty std::function, and calling that would throw.
                // The input has to come before luaInFrame, which runs the frame that reads it.
                if (step.act) step.act(*this);
                EXPECT_EQ(luaInFrame(step.code), step.answer);
            }
            // Pads are removed from the manager while pads_ still tells which slots were used;
            // clearing the array first would leave them connected. With the slots null again,
            // pad() makes a new device in the next case, with no control carried over.
            for (int32_t slot = 0; slot < 2; ++slot)
                if (pads_[slot]) px::PxG::gamepads->removeByID(slot);
            pads_[0] = pads_[1] = nullptr;
            stop();
        }
    }

private:
    rt::Ref<app::GameInputDevice> pads_[2];
};

// Asked again in each step of the first mouse case. Of the eleven answers, the first five are
// "just clicked", the next three "held" and the last three "just released".
const char* const kMouseButtons =
    "return mouseClicked(), mouseClicked('left'), mouseClicked('Right'), mouseClicked('right'), "
    "mouseClicked('middle'), mousePressed(), mousePressed('right'), mousePressed('middle'), mouseReleased(), "
    "mouseReleased('right'), mouseReleased('middle')";

// Clicked and released last one frame, held lasts until the button goes up. The camera answers can
// be worked out from the pointer at 100, 50: zoom 2 about the point 640, 360 gives 640 + (100 -
// 640) / 2 = 370 and 360 + (50 - 360) / 2 = 205, and a camera moved to x = 20 gives 100 - 20 = 80.
TEST_F(InputCallbacksTest, MouseButtonsAndPositionFollowTheStageEvents) {
    runCases({
        {"each button in its three states; a name other than exactly middle or right reads the left one",
         {{nullptr, kMouseButtons, "false,false,false,false,false,false,false,false,false,false,false"},
          {[](InputCallbacksTest& t) { t.mouse(app::MouseEvent::MOUSE_DOWN); }, kMouseButtons,
           "true,true,true,false,false,true,false,false,false,false,false"},
          {nullptr, kMouseButtons, "false,false,false,false,false,true,false,false,false,false,false"},
          {[](InputCallbacksTest& t) {
               // Three events in one frame must not hide each other: the left button reads as
               // released while right and middle read as clicked and held. 'Right' is false here
               // although the right button went down, because it reads the left one.
               t.mouse(app::MouseEvent::MOUSE_UP);
               t.mouse(app::MouseEvent::RIGHT_MOUSE_DOWN);
               t.mouse(app::MouseEvent::MIDDLE_MOUSE_DOWN);
           },
           kMouseButtons, "false,false,false,true,true,false,true,true,true,false,false"},
          {[](InputCallbacksTest& t) {
               t.mouse(app::MouseEvent::RIGHT_MOUSE_UP);
               t.mouse(app::MouseEvent::MIDDLE_MOUSE_UP);
           },
           kMouseButtons, "false,false,false,false,false,false,false,false,false,true,true"}}},
        {"the pointer in a camera's view: zoom and position count, scroll does not; names as the camera table",
         {{[](InputCallbacksTest& t) { t.mouse(app::MouseEvent::MOUSE_MOVE, 100, 50); },
           "return getMouseX('hud'), getMouseY('camHUD'), getMouseX('Other'), getMouseY('other')", "100,50,100,50"},
          {nullptr,
           "setProperty('camHUD.zoom', 2) setProperty('camOther.x', 20) setProperty('camHUD.scroll.x', 500) "
           "return getMouseX('HUD'), getMouseY('hud'), getMouseX('other')",
           "370,205,80"},
          {nullptr,
           "setProperty('camGame.zoom', 2) setProperty('camGame.scroll.y', 300) "
           "return getMouseX(), getMouseY('game'), getMouseX(' hud'), getMouseY('')",
           "370,205,370,205"}}},
    });
}

// NONE means that no key is in that state, so it is false while A is held and true once A is up.
// The parentheses around the bare keyboardPressed() make Lua take exactly one value from it, so
// the list keeps its length and shows nil even if the call returns nothing.
TEST_F(InputCallbacksTest, KeysByNameAndTheGamesOwnControls) {
    runCases({
        {"a key by its exact upper-case name; ANY and NONE; a name that is no key gives nil",
         {{[](InputCallbacksTest& t) { t.key(true, kKeyA); },
           "return keyboardJustPressed('A'), keyboardPressed('A'), keyboardReleased('A'), keyboardPressed('ANY'), "
           "keyboardPressed('NONE'), keyboardPressed('a'), keyboardPressed('SPACE'), keyboardJustPressed('NOPE'), "
           "(keyboardPressed())",
           "true,true,false,true,false,nil,false,nil,nil"},
          {nullptr, "return keyboardJustPressed('A'), keyboardPressed('A'), keyboardJustPressed('ANY')",
           "false,true,false"},
          {[](InputCallbacksTest& t) { t.key(false, kKeyA); },
           "return keyboardReleased('A'), keyboardPressed('A'), keyboardReleased('ANY'), keyboardPressed('NONE')",
           "true,false,true,true"}}},
        {"the note lanes follow the player's binds in all three states; names are exact lower case",
         {{[](InputCallbacksTest& t) { t.key(true, kKeyA); },
           "return keyJustPressed('left'), keyPressed('left'), keyReleased('left'), keyJustPressed('LEFT'), "
           "keyPressed('down'), keyJustPressed(), keyPressed('nothing')",
           "true,true,false,false,false,false,false"},
          {nullptr, "return keyJustPressed('left'), keyPressed('left'), keyReleased('left')", "false,true,false"},
          {[](InputCallbacksTest& t) { t.key(false, kKeyA); },
           "return keyJustPressed('left'), keyPressed('left'), keyReleased('left')", "false,false,true"}}},
        {"accept and back are only ever just pressed; space reads the Space key itself",
         {{[](InputCallbacksTest& t) {
               // Both keys are held after this, yet keyPressed('accept') and keyPressed('back')
               // stay false, while 'space' reads pressed from the same Space key that gave
               // 'accept'.
               t.key(true, kSpace);
               t.key(true, kBackspace);
           },
           "return keyJustPressed('accept'), keyPressed('accept'), keyReleased('accept'), keyJustPressed('back'), "
           "keyPressed('back'), keyJustPressed('space'), keyPressed('space'), keyReleased('space')",
           "true,false,false,true,false,true,true,false"},
          {[](InputCallbacksTest& t) {
               // Letting go shows the same split: keyReleased answers true for 'space' and false
               // for 'accept' and 'back'.
               t.key(false, kSpace);
               t.key(false, kBackspace);
           },
           "return keyReleased('accept'), keyReleased('back'), keyJustPressed('space'), keyPressed('space'), "
           "keyReleased('space')",
           "false,false,false,false,true"}}},
        // The step these keys go down the song pauses or ends; the script reads them before.
        {"pause, in the step its key goes down",
         {{[](InputCallbacksTest& t) { t.key(true, kEnter); },
           "return keyJustPressed('pause'), keyPressed('pause'), keyReleased('pause'), keyJustPressed('accept')",
           "true,false,false,true"}}},
        {"reset, in the step its key goes down",
         {{[](InputCallbacksTest& t) { t.key(true, kKeyR); },
           "return keyJustPressed('reset'), keyPressed('reset'), keyReleased('reset')", "true,false,false"}}},
    });
}

// On any pad, a name that is no button behaves like NONE in these steps: true with an idle pad,
// false while A is held, and false with no pad at all. On one pad such a name is simply false, and
// so are the slots 5 and -1, which have no pad. A nil slot reads pad 0, which is why it answers
// true while A is held there.
TEST_F(InputCallbacksTest, GamepadsOnAnyPadOrOnePadAndTheirSticks) {
    runCases({
        {"with no pad connected every gamepad callback answers false or 0",
         {{nullptr,
           "return anyGamepadJustPressed('A'), anyGamepadPressed('A'), anyGamepadReleased('A'), "
           "anyGamepadPressed('NONE'), anyGamepadPressed('nonsense'), gamepadPressed(0, 'A'), "
           "gamepadAnalogX(0), gamepadAnalogY(0, false)",
           "false,false,false,false,false,false,0,0"}}},
        {"a held button on one pad: any case of its name on any pad, exact names on that pad only",
         {{[](InputCallbacksTest& t) { t.pad(0); },
           "return anyGamepadPressed('A'), anyGamepadPressed('nonsense'), anyGamepadPressed('NONE'), "
           "gamepadPressed(0, 'A')",
           "false,true,true,false"},
          {[](InputCallbacksTest& t) { t.pad(0).setControl(kButtonA, 1, 0); },
           "return anyGamepadJustPressed('a'), anyGamepadPressed('A'), anyGamepadReleased('A'), "
           "anyGamepadPressed('ANY'), anyGamepadPressed('nonsense'), gamepadJustPressed(0, 'A'), "
           "gamepadPressed(0, 'A'), gamepadPressed(0, 'a'), gamepadPressed(0, 'B'), gamepadPressed(0, 'NOPE'), "
           "gamepadPressed(5, 'A'), gamepadPressed(-1, 'A'), gamepadPressed(nil, 'A'), gamepadPressed(0)",
           "true,true,false,true,false,true,true,false,false,false,false,false,true,false"},
          {nullptr, "return anyGamepadJustPressed('A'), gamepadJustPressed(0, 'A'), gamepadPressed(0, 'A')",
           "false,false,true"},
          {[](InputCallbacksTest& t) { t.pad(0).setControl(kButtonA, 0, 0); },
           "return anyGamepadReleased('A'), gamepadReleased(0, 'A'), gamepadPressed(0, 'A'), "
           "anyGamepadPressed('NONE')",
           "true,true,false,true"}}},
        {"sticks: the left one unless asked for the right; no pad gives 0; values inside the dead zone are 0",
         {{[](InputCallbacksTest& t) {
               // Only one axis of each stick is moved, so a mix-up of sticks or axes would show.
               // Passing false picks the right stick: X gives 0 there and Y gives -0.75, while
               // true or no argument gives the left stick's 0.5 and 0. Using slot 1 also lets slot
               // 0 stand for a missing pad.
               t.pad(1).setControl(kLeftX, 0.5, 0);
               t.pad(1).setControl(kRightY, -0.75, 0);
           },
           "return gamepadAnalogX(1), gamepadAnalogX(1, true), gamepadAnalogY(1), gamepadAnalogX(1, false), "
           "gamepadAnalogY(1, false), gamepadAnalogX(-1), gamepadAnalogX(0), gamepadAnalogY(7, false)",
           "0.5,0.5,0,0,-0.75,0,0,0"},
          {[](InputCallbacksTest& t) { t.pad(1).setControl(kLeftX, 0.05, 0); }, "return gamepadAnalogX(1)", "0"}}},
    });
}

}  // namespace inputcases
