// The action manager and its register: the default set, activation per device, removing sets,
// state switches, gamepads coming and going, and the action-set document.
#include "px/input/actions/PxActionManager.h"

#include <gtest/gtest.h>

#include "ActionGame_support.h"
#include "px/PxG.h"
#include "px/system/frontEnds/InputFrontEnd.h"
#include "runtime/Json.h"

using namespace px;
using Device = PxInputDevice;

namespace {

rt::Ref<PxActionSet> named(const char* name) {
    return rt::make<PxActionSet>(std::string(name));
}

// Null sets and nameless sets both come back as "none", so an assertion can state that a device
// has no set without touching a null pointer.
std::string nameOf(PxActionSet* set) {
    return set && set->name ? *set->name : "none";
}

}  // namespace

// One register runs through the whole test, so the order of calls matters: each expectation
// includes what earlier calls left behind. The value -1 stands for "no set" throughout.
TEST(ActionSetRegister, RecordsSetsPerDeviceKindAndNumber) {
    actiontest::ActionGame g;  // PxG::gamepads with no pad: no first active gamepad
    ActionSetRegister r;
    r.setActivate(2, Device::ALL, -1);
    EXPECT_EQ(r.mouseSet, 2);
    EXPECT_EQ(r.keyboardSet, 2);
    EXPECT_EQ(r.gamepadAllSet, 2);
    // ALL reaches the mouse, the keyboard and the all-pads entry, but the Steam entry stays empty.
    EXPECT_EQ(r.steamControllerAllSet, -1);
    // Recording pad 3 in an empty list grows it to four places. Places 0 to 2 are filled with -1,
    // so an index into the list is the pad number.
    r.setActivate(1, Device::GAMEPAD, 3);
    EXPECT_EQ(r.gamepadSets, (std::vector<int32_t>{-1, -1, -1, 1}));
    // A negative number that is no known id must neither grow the list nor index it.
    r.setActivate(1, Device::GAMEPAD, -5);
    r.activate(4, Device::GAMEPAD);  // the first active gamepad: none
    // These kinds have no entry in the register. Set 7 must therefore appear nowhere, which the
    // two checks after the loop confirm.
    for (Device d : {Device::MOUSE_WHEEL, Device::IPXINPUT_OBJECT, Device::OTHER, Device::ANDROID, Device::UNKNOWN}) {
        r.setActivate(7, d, -1);
    }
    EXPECT_EQ(r.gamepadSets, (std::vector<int32_t>{-1, -1, -1, 1}));
    EXPECT_EQ(r.mouseSet, 2);
    // The mouse entry is cleared although it holds set 2 and the call names set 0. For NONE the
    // mouse is emptied whichever set it had, while the pad entries are compared with the set
    // first.
    r.activate(0, Device::NONE, -3);
    EXPECT_EQ(r.mouseSet, -1);
    EXPECT_EQ(r.gamepadAllSet, 2) << "NONE with -3 only clears entries holding the set";
    EXPECT_EQ(r.gamepadSets, (std::vector<int32_t>{-1, -1, -1, 1}));
    r.activate(0, Device::NONE, -1);
    EXPECT_EQ(r.gamepadAllSet, -1);
    // Clearing blanks the values but keeps the list's length, so pad 3 still has its place.
    EXPECT_EQ(r.gamepadSets, (std::vector<int32_t>{-1, -1, -1, -1}));

    EXPECT_EQ(ActionSetRegister::cheapChecksum({}), 0);
    EXPECT_EQ(ActionSetRegister::cheapChecksum({1, 2, 3}), 2566);
    // A list holding only "no set" differs from an empty list, which gives 0.
    EXPECT_EQ(ActionSetRegister::cheapChecksum({-1}), -1);
}

// No set is added by hand here: adding an action to an empty manager must create the default set,
// put it at index 0 and activate it.
TEST(PxActionManager, TheFirstActionMakesTheDefaultSetActiveForEveryDevice) {
    actiontest::ActionGame g;
    auto m = rt::make<PxActionManager>();
    EXPECT_EQ(m->get_numSets(), 0);
    EXPECT_EQ(m->getSetActivatedForDevice(Device::KEYBOARD), nullptr);
    EXPECT_TRUE(m->addAction(rt::make<PxActionDigital>("a").get()));
    ASSERT_EQ(m->get_numSets(), 1);
    EXPECT_EQ(m->defaultSet.get(), m->getSet(0));
    EXPECT_EQ(m->getSetName(0), "default");
    EXPECT_TRUE(m->getSet(0)->active);
    for (Device d : {Device::MOUSE, Device::KEYBOARD, Device::GAMEPAD})
        EXPECT_EQ(nameOf(m->getSetActivatedForDevice(d)), "default");
    // With one set the only valid index is 0, so 1 lies past the end and -1 before the start. Both
    // are refused instead of falling back to the default set.
    EXPECT_FALSE(m->addAction(rt::make<PxActionDigital>("b").get(), 1));
    EXPECT_FALSE(m->addAction(rt::make<PxActionDigital>("c").get(), -1));
    m->addSet(named("second"));
    // Index 1 is valid now that a second set exists. The mixed list is split by type, one action
    // going to each of the set's lists.
    EXPECT_TRUE(m->addActions({rt::make<PxActionDigital>("d"), rt::make<PxActionAnalog>("e")}, 1));
    EXPECT_EQ(m->getSet(1)->digitalActions.size(), 1u);
    EXPECT_EQ(m->getSet(1)->analogActions.size(), 1u);
    // A set already held is refused with -1; its existing index is not returned.
    EXPECT_EQ(m->addSet(rt::Ref<PxActionSet>(m->getSet(1))), -1);
    EXPECT_EQ(m->getSetIndex(std::string("second")), 1);
    EXPECT_EQ(m->getSetIndex(std::nullopt), -1);
    m->destroy();
}

TEST(PxActionManager, ActivationPerDeviceDecidesWhichSetsUpdate) {
    actiontest::ActionGame g;
    auto m = rt::make<PxActionManager>();
    m->addSet(named("menu"));
    m->addSet(named("play"));
    m->addSet(named("pad"));
    m->activateSet(0, Device::MOUSE, -1);
    m->activateSet(1, Device::KEYBOARD, -1);
    m->activateSet(2, Device::GAMEPAD, 3);
    EXPECT_TRUE(m->getSet(0)->active);
    EXPECT_TRUE(m->getSet(1)->active);
    EXPECT_TRUE(m->getSet(2)->active);
    // Device, number and the set name expected, where "none" means a null answer.
    struct Query {
        Device device;
        int32_t id;
        const char* expected;
    };
    // Only pad 3 has an entry, so -1 (all pads), -3 and 7 (past the end of the list) find nothing.
    // The keyboard has a single entry, which is why number 5 is ignored and "play" still comes
    // back.
    const Query queries[] = {{Device::GAMEPAD, 3, "pad"},   {Device::GAMEPAD, -1, "none"},
                             {Device::GAMEPAD, -3, "none"}, {Device::GAMEPAD, 7, "none"},
                             {Device::ALL, -1, "none"},     {Device::KEYBOARD, 5, "play"}};
    for (const Query& q : queries) EXPECT_EQ(nameOf(m->getSetActivatedForDevice(q.device, q.id)), q.expected);
    m->activateSet(0, Device::GAMEPAD, -1);
    EXPECT_EQ(nameOf(m->getSetActivatedForDevice(Device::GAMEPAD, 3)), "menu") << "the all-pads set wins";
    // The keyboard still runs "play" at this point, so ALL with -1 does not need the devices to
    // agree.
    EXPECT_EQ(nameOf(m->getSetActivatedForDevice(Device::ALL, -1)), "menu");
    EXPECT_EQ(nameOf(m->getSetActivatedForDevice(Device::ALL, 0)), "none");
    EXPECT_FALSE(m->getSet(2)->active) << "recording all pads cleared pad 3's entry";
    // Deactivating works from the set's side: the device that used it loses its entry and is left
    // without a set.
    m->deactivateSet(1);
    EXPECT_FALSE(m->getSet(1)->active);
    EXPECT_EQ(m->getSetActivatedForDevice(Device::KEYBOARD), nullptr);
    m->destroy();
}

// The register follows the sets it records: left at their old indices, the keyboard would drive
// "third" (the set that moved into index 1) and pad 0 would name a place past the end.
TEST(PxActionManager, RemovingASetKeepsEveryDeviceOnTheSetItHad) {
    actiontest::ActionGame g;
    auto m = rt::make<PxActionManager>();
    auto first = named("first"), second = named("second"), third = named("third");
    m->addSet(first);
    m->addSet(second);
    m->addSet(third);
    m->activateSet(1, Device::KEYBOARD, -1);
    m->activateSet(2, Device::GAMEPAD, 0);
    m->activateSet(0, Device::MOUSE, -1);
    // Removing index 0 moves the others down: the keyboard's entry goes from 1 to 0 and pad 0's
    // from 2 to 1. The mouse pointed at the removed set and ends with none.
    EXPECT_TRUE(m->removeSet(first.get()));
    EXPECT_EQ(nameOf(m->getSetActivatedForDevice(Device::KEYBOARD)), "second");
    EXPECT_EQ(nameOf(m->getSetActivatedForDevice(Device::GAMEPAD, 0)), "third");
    EXPECT_EQ(m->getSetActivatedForDevice(Device::MOUSE), nullptr) << "the mouse's set is gone";
    EXPECT_TRUE(second->active);
    EXPECT_TRUE(third->active);
    // The test's own reference keeps the object alive, so asking again with the same pointer is
    // valid and reports that it is not held.
    EXPECT_FALSE(m->removeSet(first.get()));
    m->destroy();
}

TEST(PxActionManager, AStateSwitchRemovesSetsByThePolicy) {
    struct Case {
        ResetPolicy policy;
        int32_t setsLeft;
    };
    const Case cases[] = {{ResetPolicy::NONE, 2}, {ResetPolicy::ALL_SETS, 0}, {ResetPolicy::DEFAULT_SET_ONLY, 1}};
    for (const Case& c : cases) {
        actiontest::ActionGame g;
        auto m = rt::make<PxActionManager>();
        auto action = rt::make<PxActionDigital>("a");
        // The key gives the action something to lose: an empty input list afterwards shows that
        // the action was destroyed along with its set.
        action->addKey(65, InputState::PRESSED);
        m->addAction(action.get());
        auto kept = named("kept");
        m->addSet(kept);
        m->activateSet(1, Device::KEYBOARD, -1);
        m->resetOnStateSwitch = c.policy;
        // The sets are counted only after a step has run, since the switch is carried out there.
        PxG::switchState(rt::make<PxState>().get());
        g.step();
        EXPECT_EQ(m->get_numSets(), c.setsLeft) << int(c.policy);
        if (c.policy != ResetPolicy::NONE) {
            EXPECT_EQ(m->defaultSet, nullptr);
            EXPECT_TRUE(action->inputs.empty()) << "the removed default set was destroyed";
        }
        if (c.policy == ResetPolicy::DEFAULT_SET_ONLY) {
            // With the default set gone, "kept" moves from index 1 to 0, and the keyboard's entry
            // has to follow it.
            EXPECT_EQ(nameOf(m->getSetActivatedForDevice(Device::KEYBOARD)), "kept");
            EXPECT_TRUE(kept->active);
        }
        m->destroy();
    }
}

TEST(PxActionManager, GamepadsComingAndGoingAreAnnouncedWithTheirModel) {
    actiontest::ActionGame g;
    auto m = rt::make<PxActionManager>();
    std::vector<std::string> heard;
    // Builds a listener that writes its three arguments (kind, number, model) as one line. The
    // text pointer is captured by value because the parameter is gone when the listener runs.
    auto listen = [&heard](const char* what) {
        return rt::makeFunction([&heard, what](rt::Args a) {
            heard.push_back(std::string(what) + " " + a[0].toString() + " " + a[1].toString() + " " + a[2].toString());
            return rt::Value();
        });
    };
    m->deviceConnected->add(listen("connected"));
    m->deviceDisconnected->add(listen("disconnected"));
    auto pad = g.plug();
    // A connection is announced even with no set active, a disconnection only when a set covers
    // the pad. That is why three lines are heard from two plugs and two unplugs.
    g.unplug(pad);  // no set for it: not announced
    m->addSet(named("pads"));
    m->activateSet(0, Device::GAMEPAD, -1);
    auto again = g.plug();
    g.unplug(again);
    EXPECT_EQ(heard, (std::vector<std::string>{"connected GAMEPAD 0 xinput", "connected GAMEPAD 0 xinput",
                                               "disconnected GAMEPAD 0 xinput"}));
    m->destroy();
    g.plug();  // a destroyed manager's listeners must not fail
}

TEST(PxActionManager, TheDocumentRoundTripsWithKeysInOrderAndTabs) {
    actiontest::ActionGame g;
    auto m = rt::make<PxActionManager>();
    m->addAction(rt::make<PxActionDigital>("up").get());
    m->addAction(rt::make<PxActionDigital>("down").get());
    auto pads = named("pads");
    pads->add(rt::make<PxActionAnalog>("stick").get());
    m->addSet(pads);
    std::string text = m->exportToJson();
    // Actions are written by name alone, and the analog list comes before the digital one.
    // PxActionSet::toJson uses a different order and writes whole action records.
    EXPECT_EQ(text,
              "{\n\t\"actionSets\": [\n\t\t{\n\t\t\t\"name\": \"default\",\n\t\t\t\"analogActions\": [],\n"
              "\t\t\t\"digitalActions\": [\n\t\t\t\t\"up\",\n\t\t\t\t\"down\"\n\t\t\t]\n\t\t},\n"
              "\t\t{\n\t\t\t\"name\": \"pads\",\n\t\t\t\"analogActions\": [\n\t\t\t\t\"stick\"\n\t\t\t],\n"
              "\t\t\t\"digitalActions\": []\n\t\t}\n\t]\n}");

    auto copy = rt::make<PxActionManager>();
    EXPECT_EQ(copy->initFromJson(rt::Json::parse(text)), 2);
    // Exporting the copy must give the same text, which covers names, order and the split into two
    // lists in one comparison.
    EXPECT_EQ(copy->exportToJson(), text);
    EXPECT_EQ(copy->getSet(0)->digitalActions[1]->name, "down");
    // The first record needs only a name. The second has none and the third is not a record, so
    // both are skipped and the count is 1, not added to the 2 sets read before.
    EXPECT_EQ(copy->initFromJson(rt::Json::parse(R"({"actionSets":[{"name":"x"},{"digitalActions":[]},5]})")), 1);
    EXPECT_EQ(copy->initFromJson(rt::Json::parse(R"({"sets":[]})")), 0);
    m->destroy();
    copy->destroy();
}

TEST(PxActionManager, TheInputFrontEndUpdatesTheSetsEachStep) {
    actiontest::ActionGame g;
    auto* front = dynamic_cast<InputFrontEnd*>(PxG::inputs.get());
    ASSERT_TRUE(front);
    auto m = front->add(rt::make<PxActionManager>());
    int calls = 0;
    m->addAction(
        rt::make<PxActionDigital>("idle", [&](PxActionDigital*) { ++calls; })->addKey(-1, InputState::PRESSED));
    g.step();
    g.step();
    // The test never calls check() or update() itself, so two calls after two steps show that the
    // front end drives the manager once per step.
    EXPECT_EQ(calls, 2);
}
