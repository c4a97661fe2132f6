/*
 * Feeds SDL virtual controllers to a headless application and checks the device list, the added
 * and removed events, the slots and the control values. A VirtualPad changes SDL's side, a frame
 * step lets the application pick the change up, and PadLog records the events that follow. A
 * change made while the application runs therefore needs a stepFrame call before it is checked.
 */
#include "platform/input/GameInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application_support.h"

using apptest::HeadlessApp;
using namespace app;

namespace {

// A virtual pad that SDL treats as a game controller (standard mapping).
struct VirtualPad {
    int deviceIndex = -1;
    SDL_JoystickID instance = -1;
    SDL_Joystick* joystick = nullptr;  // held open so its values can be set
    explicit VirtualPad(const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        // A failed attach leaves the instance at -1 and the joystick null; the negative
        // deviceIndex is what a test can assert on.
        if (deviceIndex < 0) return;
        instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        joystick = SDL_JoystickOpen(deviceIndex);
    }
    void detach() {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        // SDL's device indices shift when a pad leaves, so the pad is looked up again by its
        // instance id. With A at 0 and B at 1, detaching A moves B to 0 and makes B's stored
        // deviceIndex stale.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
    }
};

struct PadLog {
    std::vector<std::string> lines;
    void attach(GameInput& g) {
        for (const char* t : {GameInputEvent::DEVICE_ADDED, GameInputEvent::DEVICE_REMOVED}) {
            // The listener holds this log by address, so a PadLog must not be copied or moved once
            // attached.
            g.addEventListener(t, [this, &g](Event& e) {
                auto& ge = static_cast<GameInputEvent&>(e);
                // The list already holds an added device and no longer holds a removed one.
                bool listed = false;
                for (int i = 0; i < g.get_numDevices(); ++i) listed |= g.getDeviceAt(i) == ge.device.get();
                EXPECT_EQ(listed, e.type == GameInputEvent::DEVICE_ADDED);
                lines.push_back(e.type + " " + ge.device->name + " slot " + std::to_string(ge.device->slot));
            });
        }
    }
};

}  // namespace

TEST(GameInput, PadPresentAtStartIsListedOnceAndNeverAnnounced) {
    // Started ahead of the application so that the pad already exists when the application comes
    // up. SDL counts the starts of a subsystem, so the quit at the end gives back just this one,
    // after the inner block has ended the application.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    VirtualPad early("Early Pad");
    ASSERT_GE(early.deviceIndex, 0) << SDL_GetError();
    {
        HeadlessApp h;
        PadLog log;
        log.attach(h.app.gameInput());
        ASSERT_EQ(h.app.gameInput().get_numDevices(), 1);
        for (int i = 0; i < 3; ++i) h.app.stepFrame(16);  // SDL's own "added" for it arrives here
        EXPECT_EQ(h.app.gameInput().get_numDevices(), 1);
        EXPECT_TRUE(log.lines.empty());
        early.detach();
        h.app.stepFrame(16);
        EXPECT_EQ(log.lines, (std::vector<std::string>{"deviceRemoved Early Pad slot 0"}));
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(GameInput, SlotsStayWhileConnectedAndControlsFollowInSdlOrder) {
    HeadlessApp h;
    GameInput& g = h.app.gameInput();
    PadLog log;
    log.attach(g);
    VirtualPad a("Pad A"), b("Pad B");
    ASSERT_GE(b.deviceIndex, 0) << SDL_GetError();
    h.app.stepFrame(16);
    ASSERT_EQ(g.get_numDevices(), 2);
    // The reference keeps the device readable after it has left the list, which the last check on
    // its connected flag needs.
    rt::Ref<GameInputDevice> padB(g.getDeviceAt(1));
    // Axes take controls 0 to 5 and buttons start at 6, so 21 controls leave 15 buttons at 6 to
    // 20, and 21 is the first index past the end.
    EXPECT_EQ(padB->get_numControls(), 21);

    SDL_JoystickSetVirtualAxis(b.joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(b.joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(b.joystick, SDL_CONTROLLER_BUTTON_START, 1);
    h.app.stepFrame(16);
    struct Check {
        int control;
        double value;
    };
    // The full axis value 32767 reads as 1.0, and the untouched left Y axis and A button read 0.0.
    for (Check c : {Check{0, 1.0}, Check{1, 0.0}, Check{5, 1.0}, Check{6 + SDL_CONTROLLER_BUTTON_START, 1.0},
                    Check{6 + SDL_CONTROLLER_BUTTON_A, 0.0}})
        EXPECT_DOUBLE_EQ(padB->getControlAt(c.control)->value, c.value) << "control " << c.control;
    EXPECT_EQ(padB->getControlAt(21), nullptr);
    EXPECT_EQ(padB->getControlAt(-1), nullptr);

    a.detach();  // B moves up the list but keeps its slot
    h.app.stepFrame(16);
    ASSERT_EQ(g.get_numDevices(), 1);
    EXPECT_EQ(g.getDeviceAt(0), padB.get());
    EXPECT_EQ(padB->slot, 1);
    EXPECT_EQ(g.deviceInSlot(1), padB.get());

    VirtualPad c("Pad C");  // takes the free slot 0
    h.app.stepFrame(16);
    // List position and slot differ here: C arrived after B and so sits at index 1, yet it holds
    // slot 0, which A gave up.
    EXPECT_EQ(g.getDeviceAt(1)->slot, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"deviceAdded Pad A slot 0", "deviceAdded Pad B slot 1",
                                                   "deviceRemoved Pad A slot 0", "deviceAdded Pad C slot 0"}));
    b.detach();
    c.detach();
    h.app.stepFrame(16);
    EXPECT_EQ(g.get_numDevices(), 0);
    EXPECT_FALSE(padB->connected);
}
