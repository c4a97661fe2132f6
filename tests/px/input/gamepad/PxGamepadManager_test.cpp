// The gamepad manager over a game-input service that the test plugs devices into and out of, and
// once over SDL's own virtual controller.
#include "px/input/gamepad/PxGamepadManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "px/input/gamepad/id/XInputID.h"
#include "px/input/gamepad/lists/PxGamepadButtonList.h"
#include "runtime/Function.h"

using namespace px;
using ID = PxGamepadInputID;

namespace {

// Control numbers as the device counts them, used with setControl. They are not PxGamepadInputID
// codes, which the queries take.
constexpr int32_t BUTTON_A = 6, LEFT_X = 0;

class PxGamepadManagerTest : public ::testing::Test {
protected:
    rt::Ref<app::GameInput> input = rt::make<app::GameInput>();
    rt::Ref<PxGamepadManager> manager;
    std::vector<int32_t> connected;     // ids, in announcement order
    std::vector<int32_t> disconnected;  // ids, in announcement order
    // Notes for each disconnection whether the pad was still connected and tied to its manager
    // while the listener ran.
    std::vector<bool> intactWhenDisconnected;

    rt::Ref<app::GameInputDevice> device(const char* name, const char* type = "") {
        auto d = rt::make<app::GameInputDevice>();
        d->name = name;
        d->type = type;
        return d;
    }
    void plug(const rt::Ref<app::GameInputDevice>& d) { input->addDevice(d, 0); }
    void unplug(const rt::Ref<app::GameInputDevice>& d) { input->removeDevice(d.get()); }
    // Not part of the fixture's setup, so that a test can put devices into the service before the
    // manager exists.
    void makeManager() {
        manager = rt::make<PxGamepadManager>(input.get());
        manager->deviceConnected->add(rt::makeFunction([this](rt::Args a) {
            connected.push_back(static_cast<PxGamepad*>(a[0].object())->id);
            return rt::Value();
        }));
        manager->deviceDisconnected->add(rt::makeFunction([this](rt::Args a) {
            auto* g = static_cast<PxGamepad*>(a[0].object());
            disconnected.push_back(g->id);
            intactWhenDisconnected.push_back(g->connected && g->manager.get() == manager.get());
            return rt::Value();
        }));
    }
    void TearDown() override {
        // The listeners capture the fixture, so the manager is shut down while the fixture is
        // still alive.
        if (manager) manager->destroy();
    }
};

TEST_F(PxGamepadManagerTest, PadsPresentAtStartAreTakenOnceAndNotAnnouncedAgain) {
    auto first = device("Xbox 360 Controller");
    auto second = device("PS4 Controller");
    // The false adds the device without an event, so the manager can learn of it only by reading
    // the service's list when it is built.
    input->addDevice(first, 0, false);
    input->addDevice(second, 0, false);
    makeManager();
    ASSERT_EQ(manager->get_numActiveGamepads(), 2);
    EXPECT_EQ(manager->getByID(0)->_device, first);
    EXPECT_EQ(manager->getByID(1)->model, PxGamepadModel::PS4);
    EXPECT_EQ(manager->firstActive.get(), manager->getByID(0));
    EXPECT_EQ(manager->lastActive.get(), manager->getByID(1));
    EXPECT_TRUE(first->enabled);

    // The platform's own late "added" for a pad already read is no new connection.
    auto again = rt::make<app::GameInputEvent>(app::GameInputEvent::DEVICE_ADDED, first);
    input->dispatchEvent(*again);
    // The listeners were attached after construction, so this covers just the repeated event: it
    // is not announced, and the count stays at 2.
    EXPECT_TRUE(connected.empty());
    EXPECT_EQ(manager->get_numActiveGamepads(), 2);
}

// Three pads share two ids: a gets 0, b gets 1, and c takes over 0 once a is gone, while b must
// not notice any of it.
TEST_F(PxGamepadManagerTest, UnpluggingOnePadLeavesTheOthersWorkingAndIdsAreReused) {
    makeManager();
    auto a = device("pad a"), b = device("pad b"), c = device("pad c");
    plug(a);
    plug(b);
    EXPECT_EQ(connected, (std::vector<int32_t>{0, 1}));

    unplug(a);
    EXPECT_EQ(disconnected, (std::vector<int32_t>{0}));
    EXPECT_EQ(intactWhenDisconnected, (std::vector<bool>{true}));
    EXPECT_EQ(manager->getByID(0), nullptr);
    EXPECT_EQ(manager->get_numActiveGamepads(), 1);
    // The first active pad is not passed on to b. It stays empty until a new pad fills the free
    // place.
    EXPECT_EQ(manager->firstActive, nullptr);
    ASSERT_NE(manager->lastActive, nullptr);
    EXPECT_EQ(manager->lastActive->id, 1);

    // The pad still plugged in keeps its id and its device.
    b->setControl(BUTTON_A, 1, 0);
    // A changed control shows up in the pad's button lists only after the manager's update.
    manager->update();
    PxGamepad* padB = manager->getByID(1);
    ASSERT_NE(padB, nullptr);
    EXPECT_EQ(padB->_device, b);
    EXPECT_TRUE(padB->justPressed->check(ID::A));
    EXPECT_TRUE(manager->anyJustPressed(ID::A));

    // A new pad takes the lowest free id and the first free place.
    plug(c);
    EXPECT_EQ(connected.back(), 0);
    ASSERT_NE(manager->getByID(0), nullptr);
    EXPECT_EQ(manager->getByID(0)->_device, c);
    EXPECT_EQ(manager->_activeGamepads[0].get(), manager->getByID(0));
    EXPECT_EQ(manager->firstActive.get(), manager->getByID(0));

    // Its removal removes exactly that pad; an unknown device removes nothing.
    unplug(b);
    EXPECT_EQ(disconnected, (std::vector<int32_t>{0, 1}));
    // Pad b was already removed by the unplug, so this second removal finds nothing. The null
    // device on the next line is ignored too, leaving only c.
    manager->removeGamepad(b.get());
    manager->addGamepad(nullptr);
    EXPECT_EQ(manager->get_numActiveGamepads(), 1);
    EXPECT_NE(manager->getByID(0), nullptr);
}

TEST_F(PxGamepadManagerTest, QueriesAcrossPads) {
    makeManager();
    EXPECT_FALSE(manager->anyHasState(ID::ANY, InputState::PRESSED));
    auto a = device("pad a"), b = device("pad b");
    plug(a);
    plug(b);
    // NONE asks whether some pad has nothing pressed, which holds for two idle pads but needs at
    // least one pad to be present.
    EXPECT_TRUE(manager->anyHasState(ID::NONE, InputState::PRESSED));
    // Active here means giving input, not plugged in, so two idle pads give -1.
    EXPECT_EQ(manager->getFirstActiveGamepadID(), -1);
    EXPECT_EQ(manager->anyMovedXAxis(XInputID::LEFT_ANALOG_STICK.get()), 0);

    b->setControl(LEFT_X, 0.8, 0);
    b->setControl(BUTTON_A, 1, 0);
    manager->update();
    EXPECT_DOUBLE_EQ(manager->anyMovedXAxis(XInputID::LEFT_ANALOG_STICK.get()), 0.8);
    EXPECT_EQ(manager->getFirstActiveGamepadID(), 1);
    EXPECT_EQ(manager->getActiveGamepadIDs(), (std::vector<int32_t>{1}));
    EXPECT_TRUE(manager->anyPressed(ID::A));
    // The stick at 0.8 also counts as a digital press to the right, in addition to its axis value.
    EXPECT_TRUE(manager->anyPressed(ID::LEFT_STICK_DIGITAL_RIGHT));
    EXPECT_FALSE(manager->anyPressed(ID::B));
    EXPECT_TRUE(manager->anyButton(InputState::JUST_PRESSED));

    // The global dead zone of 0.9 is above the stick's 0.8, so the axis reads 0. It also hides the
    // pad's own value: 0.1 is stored, but 0.9 is reported until the global one is reset.
    manager->globalDeadZone = 0.9;
    EXPECT_EQ(manager->anyMovedXAxis(XInputID::LEFT_ANALOG_STICK.get()), 0);
    manager->getByID(1)->set_deadZone(0.1);
    EXPECT_DOUBLE_EQ(manager->getByID(1)->get_deadZone(), 0.9);
    manager->globalDeadZone.reset();
    EXPECT_DOUBLE_EQ(manager->getByID(1)->get_deadZone(), 0.1);

    // Losing focus releases everything; the held button is new again at the next update.
    manager->onFocusLost();
    EXPECT_FALSE(manager->anyButton(InputState::PRESSED));
    // The device still holds A at 1 while the pad has been released, so the update sees a change
    // from up to down.
    manager->update();
    EXPECT_TRUE(manager->anyJustPressed(ID::A));

    // After destroy the manager hears no more devices.
    manager->destroy();
    plug(device("late"));
    // Only pads a and b were announced; the late device went unheard.
    EXPECT_EQ(connected.size(), 2u);
    // Keeps TearDown from destroying the manager a second time.
    manager = nullptr;
}

TEST(PxGamepadManager, ModelsFromNamesAndSdlFamilies) {
    struct Case {
        const char* name;
        const char* type;
        PxGamepadModel model;
    };
    // A device type can decide where the name cannot: "Xbox One Controller" is UNKNOWN without a
    // type and XINPUT with "xboxone". When a name fits two models one takes precedence, so "OUYA
    // PS4 pad" is OUYA, and a Joy-Con pair (L+R) counts as a Pro Controller.
    const Case cases[] = {
        {"Sony Wireless Controller", "", PxGamepadModel::PS4},
        {"Xbox One Controller", "", PxGamepadModel::UNKNOWN},
        {"Xbox One Controller", "xboxone", PxGamepadModel::XINPUT},
        {"Xbox Wireless Controller", "xboxone", PxGamepadModel::XINPUT},
        {"Xbox 360 Controller", "", PxGamepadModel::XINPUT},
        {"Nintendo RVL-CNT-01-TR", "", PxGamepadModel::WII_REMOTE},
        {"Nintendo Switch Joy-Con L+R", "", PxGamepadModel::SWITCH_PRO},
        {"Nintendo Switch Joy-Con (L)", "", PxGamepadModel::SWITCH_JOYCON_LEFT},
        {"whatever", "joyconright", PxGamepadModel::SWITCH_JOYCON_RIGHT},
        {"DualSense Wireless Controller", "ps5", PxGamepadModel::PS4},
        {"OUYA PS4 pad", "", PxGamepadModel::OUYA},
        {"Logitech Dual Action", "", PxGamepadModel::LOGITECH},
        {"MAYFLASH WiiMote PC Adapter", "", PxGamepadModel::MAYFLASH_WII_REMOTE},
        {"Nintendo Switch Pro Controller", "switchpro", PxGamepadModel::SWITCH_PRO},
        {"MFi pad", "", PxGamepadModel::MFI},
        {"", "virtual", PxGamepadModel::UNKNOWN},
    };
    for (const Case& c : cases) {
        app::GameInputDevice d;
        d.name = c.name;
        d.type = c.type;
        EXPECT_EQ(PxGamepadManager::getModelFromDevice(d), c.model) << c.name << " / " << c.type;
    }
    EXPECT_EQ(PxGamepadManager::getModelFromDeviceName(std::nullopt), PxGamepadModel::UNKNOWN);
}

// SDL's virtual controller, when the headless test machine offers one, through the platform's
// event handling into a gamepad.
TEST(PxGamepadManager, SdlVirtualControllerReachesAGamepad) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MISC1, 0);
    // Leaving here must still undo the successful init above, or the subsystem would stay open for
    // later tests.
    if (index < 0) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        GTEST_SKIP() << SDL_GetError();
    }
    auto input = rt::make<app::GameInput>();
    auto manager = rt::make<PxGamepadManager>(input.get());
    // Carries SDL's state to the input service: the update makes SDL queue its events, and the
    // loop then hands over whatever is waiting.
    auto pump = [&] {
        SDL_GameControllerUpdate();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) input->handleEvent(ev, 0);
    };
    // Delivers the "added" event for the controller attached above; until then the manager has no
    // pad.
    pump();
    ASSERT_EQ(manager->get_numActiveGamepads(), 1);
    PxGamepad* pad = manager->getByID(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->_device->type, "virtual");
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad->_device->controller));
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    // 32767 is the highest value of an SDL axis, so the stick is fully to the right and the
    // digital direction must be on.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // The events must reach the device before the manager's update reads it, so the order of these
    // two calls matters.
    pump();
    manager->update();
    EXPECT_TRUE(pad->justPressed->check(ID::A));
    EXPECT_TRUE(pad->pressed->check(ID::LEFT_STICK_DIGITAL_RIGHT));

    SDL_JoystickDetachVirtual(index);
    // Detaching only queues the removal; the pad leaves the manager when the event is pumped.
    pump();
    EXPECT_EQ(manager->get_numActiveGamepads(), 0);
    manager->destroy();
    // Controllers are closed while the SDL subsystem is still running, so this comes before the
    // quit.
    input->closeAll();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
