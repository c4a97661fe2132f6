// Action sets: the lists, update while active, Steam attachment, and the JSON record read and
// written.
#include "px/input/actions/PxActionSet.h"

#include <gtest/gtest.h>

#include "ActionGame_support.h"
#include "px/input/actions/PxActionInputDigitalSteam.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"

using namespace px;

// Covers both forms of removal. The action's key input serves as the witness, because destroying
// an action destroys its inputs too.
TEST(PxActionSet, ActionsGoToTheListOfTheirTypeOnceAndRemovalDestroysByDefault) {
    auto set = rt::make<PxActionSet>(std::string("menu"));
    auto accept = rt::make<PxActionDigital>("accept");
    auto stick = rt::make<PxActionAnalog>("stick");
    EXPECT_TRUE(set->add(accept.get()));
    EXPECT_FALSE(set->add(accept.get()));
    EXPECT_TRUE(set->add(stick.get()));
    EXPECT_EQ(set->digitalActions.size(), 1u);
    EXPECT_EQ(set->analogActions.size(), 1u);

    accept->addKey(65, InputState::PRESSED);
    // This reference outlives the input's place in the action, so its flag can still be read after
    // the action has dropped it.
    auto key = accept->inputs[0];
    EXPECT_TRUE(set->remove(accept.get(), false));
    EXPECT_FALSE(key->destroyed);
    EXPECT_FALSE(set->remove(accept.get())) << "not held: not destroyed either";
    EXPECT_FALSE(key->destroyed);
    set->add(accept.get());
    // Now the action is held and the second argument is left out, so removal goes on to destroy
    // it.
    EXPECT_TRUE(set->remove(accept.get()));
    EXPECT_TRUE(key->destroyed);
}

TEST(PxActionSet, AnInactiveSetLeavesItsActionsAlone) {
    actiontest::ActionGame g;
    int calls = 0;
    auto action = rt::make<PxActionDigital>("a", [&](PxActionDigital*) { ++calls; });
    action->addKey(-1, InputState::PRESSED);  // on while no key goes down
    auto set = rt::make<PxActionSet>(std::string("s"));
    set->add(action.get());
    // An action evaluates nothing before the first step. Without this step the zero below would
    // prove nothing about the inactive set.
    g.step();
    set->active = false;
    set->update();
    EXPECT_EQ(calls, 0);
    set->active = true;
    // Still the same step: the inactive update used up no evaluation, so the action can fire now.
    set->update();
    EXPECT_EQ(calls, 1);
}

// Separates three outcomes: a set is built, the record is passed over silently, or it is rejected
// with a trace line.
TEST(PxActionSet, FromJsonBuildsNamedActionsAndSkipsBadRecords) {
    struct Case {
        const char* json;
        bool made;
        size_t digital, analog;
        bool traced;  // a malformed record leaves a trace line
    };
    // A missing name or a null record is dropped silently, but a name that is not text (7) is
    // accepted. A list may be null, which counts as empty; text or an object in its place rejects
    // the whole record with a trace.
    const Case cases[] = {
        {R"({"name":"menu","digitalActions":["up","up",null],"analogActions":["stick"]})", true, 3, 1, false},
        {R"({"name":7,"digitalActions":null})", true, 0, 0, false},
        {R"({"digitalActions":["up"]})", false, 0, 0, false},
        {R"({"name":"x","digitalActions":"up"})", false, 0, 0, true},
        {R"({"name":"x","analogActions":{"a":1}})", false, 0, 0, true},
        {R"(["not","a","record"])", false, 0, 0, true},
        {"null", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A new capture per case, so a trace line from one record cannot count for the next.
        rt::TraceCapture trace;
        int calls = 0;
        auto set = PxActionSet::fromJson(rt::Json::parse(c.json), [&](PxActionDigital*) { ++calls; });
        EXPECT_EQ(bool(set), c.made) << c.json;
        EXPECT_EQ(!trace.lines().empty(), c.traced) << c.json;
        if (!set) continue;
        EXPECT_EQ(set->digitalActions.size(), c.digital) << c.json;
        EXPECT_EQ(set->analogActions.size(), c.analog) << c.json;
        // Picks out the first case. The repeated "up" gives two separate actions, the null entry
        // an action with an empty name, and the callback passed to fromJson ends up on the digital
        // actions.
        if (c.digital == 3) {
            EXPECT_NE(set->digitalActions[0].get(), set->digitalActions[1].get());
            EXPECT_EQ(set->digitalActions[2]->name, "");
            EXPECT_EQ(*set->name, "menu");
            EXPECT_TRUE(bool(set->digitalActions[0]->callback));
        }
    }
}

TEST(PxActionSet, ToJsonWritesTheFieldsInOrderWithTabs) {
    auto set = rt::make<PxActionSet>(std::string("menu"));
    EXPECT_EQ(set->toJson(),
              "{\n\t\"name\": \"menu\",\n\t\"digitalActions\": [],\n\t\"analogActions\": [],\n"
              "\t\"active\": true\n}");
    set->add(rt::make<PxActionDigital>("ok").get());
    // A new action has no Steam handle, written as -1, and type 0 marks it as digital.
    EXPECT_EQ(set->toJson(),
              "{\n\t\"name\": \"menu\",\n\t\"digitalActions\": [\n\t\t{\n\t\t\t\"steamHandle\": -1,\n"
              "\t\t\t\"name\": \"ok\",\n\t\t\t\"type\": 0\n\t\t}\n\t],\n\t\"analogActions\": [],\n"
              "\t\"active\": true\n}");
}

// The action's handle becomes the input's id and the controller's number its device. An action
// left at the default handle gets no input.
TEST(PxActionSet, SteamControllersAttachOnceToActionsWithAHandle) {
    auto set = rt::make<PxActionSet>(std::string("s"));
    auto withHandle = rt::make<PxActionDigital>("a");
    withHandle->steamHandle = 4;
    auto without = rt::make<PxActionDigital>("b");
    set->add(withHandle.get());
    set->add(without.get());
    set->attachSteamController(9);
    // Repeating the call for controller 9 must not add a second input, which would have the action
    // ask the same source twice.
    set->attachSteamController(9);
    ASSERT_EQ(withHandle->inputs.size(), 1u);
    EXPECT_TRUE(without->inputs.empty());
    // The list holds the base type, so a cast is needed to reach the Steam fields. The reference
    // also keeps the input readable after it is detached below.
    auto steam =
        rt::Ref<PxActionInputDigitalSteam>(dynamic_cast<PxActionInputDigitalSteam*>(withHandle->inputs[0].get()));
    ASSERT_TRUE(steam);
    EXPECT_EQ(steam->inputID, 4);
    EXPECT_EQ(steam->deviceID, 9);
    // The Steam input has its own (always released) state: it can be updated and asked.
    ASSERT_TRUE(steam->steamInput);
    steam->update();
    EXPECT_FALSE(steam->check(nullptr));
    // Passing false detaches: the input leaves the list but is not destroyed.
    set->attachSteamController(9, false);
    EXPECT_TRUE(withHandle->inputs.empty());
    EXPECT_FALSE(steam->destroyed);
}
