#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/input/touch/PxTouchManager.h"
#include "px/system/frontEnds/InputFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/WorkOwner.h"

using px::InputFrontEnd;

namespace {

std::vector<std::string> gCalls;

// A manager that records its calls and keeps one "pressed" flag that reset releases.
class TestKeys : public rt::Object, public px::IPxInputManager {
    RT_CLASS(TestKeys)
public:
    explicit TestKeys(std::string tag = "keys") : tag(std::move(tag)) {}
    std::string tag;
    bool pressed = false;
    bool destroyed = false;
    void destroy() override {
        destroyed = true;
        gCalls.push_back(tag + ".destroy");
    }
    void reset() override {
        pressed = false;
        gCalls.push_back(tag + ".reset");
    }
    void update() override { gCalls.push_back(tag + ".update"); }
    void onFocus() override { gCalls.push_back(tag + ".onFocus"); }
    void onFocusLost() override { gCalls.push_back(tag + ".onFocusLost"); }
};

class TestMouse : public TestKeys {
    RT_CLASS(TestMouse)
public:
    using TestKeys::TestKeys;
};

// A manager that registers another manager from its own update (the list grows during a walk).
class TestSpawner : public TestKeys {
    RT_CLASS(TestSpawner)
public:
    using TestKeys::TestKeys;
    InputFrontEnd* owner = nullptr;
    void update() override {
        TestKeys::update();
        if (owner && owner->list.size() == 1) owner->add(rt::Ref<TestMouse>(new TestMouse("late")));
    }
};

RT_REGISTER_CLASS(TestKeys, "test.input.TestKeys", rt::Object) {}
RT_REGISTER_CLASS(TestMouse, "other.pkg.TestMouse", TestKeys) {}
RT_REGISTER_CLASS(TestSpawner, "test.input.TestSpawner", TestKeys) {}

class InputFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    rt::Ref<InputFrontEnd> inputs = rt::make<InputFrontEnd>();
};

TEST_F(InputFrontEndTest, AddKeepsTheFirstManagerOfEachClassName) {
    auto keys = rt::make<TestKeys>("k1");
    auto mouse = rt::make<TestMouse>("m1");
    EXPECT_EQ(inputs->add(keys).get(), keys.get());
    EXPECT_EQ(inputs->add(mouse).get(), mouse.get());
    // Same class: handed back, not listed; the listed one stays.
    auto keys2 = rt::make<TestKeys>("k2");
    EXPECT_EQ(inputs->add(keys2).get(), keys2.get());
    // A refused manager that nobody owned yet comes back alive.
    rt::Ref<TestKeys> refused = inputs->add(rt::Ref<TestKeys>(new TestKeys("fresh")));
    EXPECT_EQ(refused->tag, "fresh");
    ASSERT_EQ(inputs->list.size(), 2u);
    EXPECT_EQ(inputs->list[0].get(), keys.get());
    EXPECT_EQ(inputs->list[1].get(), mouse.get());

    inputs->update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"k1.update", "m1.update"}));
}

TEST_F(InputFrontEndTest, ReplacePutsTheNewManagerInPlaceOrGivesNull) {
    auto keys = rt::make<TestKeys>("k");
    auto mouse = rt::make<TestMouse>("m");
    auto mouse2 = rt::make<TestMouse>("m2");
    inputs->add(keys);
    inputs->add(mouse);

    EXPECT_EQ(inputs->replace(mouse.get(), mouse2).get(), mouse2.get());
    ASSERT_EQ(inputs->list.size(), 2u);
    EXPECT_EQ(inputs->list[1].get(), mouse2.get());
    EXPECT_FALSE(mouse->destroyed);

    // Not listed: null, and the would-be replacement is not added.
    auto stray = rt::make<TestMouse>("stray");
    auto newcomer = rt::make<TestMouse>("new");
    EXPECT_EQ(inputs->replace(stray.get(), newcomer).get(), nullptr);
    ASSERT_EQ(inputs->list.size(), 2u);
    EXPECT_EQ(inputs->list[1].get(), mouse2.get());
}

TEST_F(InputFrontEndTest, WalksCallEveryManagerInOrder) {
    auto keys = rt::make<TestKeys>("k");
    auto mouse = rt::make<TestMouse>("m");
    inputs->add(keys);
    inputs->add(mouse);
    struct Case {
        void (InputFrontEnd::*walk)();
        const char* name;
    } cases[] = {
        {&InputFrontEnd::reset, "reset"},     {&InputFrontEnd::update, "update"},
        {&InputFrontEnd::onFocus, "onFocus"}, {&InputFrontEnd::onFocusLost, "onFocusLost"},
        {&InputFrontEnd::destroy, "destroy"},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        ((*inputs).*c.walk)();
        EXPECT_EQ(gCalls, (std::vector<std::string>{std::string("k.") + c.name, std::string("m.") + c.name})) << c.name;
    }
    // destroy keeps the entries.
    EXPECT_EQ(inputs->list.size(), 2u);
    EXPECT_TRUE(keys->destroyed);
    EXPECT_TRUE(mouse->destroyed);
}

TEST_F(InputFrontEndTest, StateSwitchResetsOnlyWhenAsked) {
    auto keys = rt::make<TestKeys>("k");
    inputs->add(keys);
    keys->pressed = true;
    inputs->resetOnStateSwitch = false;
    inputs->onStateSwitch();
    EXPECT_TRUE(keys->pressed);
    EXPECT_TRUE(gCalls.empty());

    inputs->resetOnStateSwitch = true;
    inputs->onStateSwitch();
    EXPECT_FALSE(keys->pressed);
}

TEST_F(InputFrontEndTest, AManagerAddedDuringAWalkIsVisitedInTheSameWalk) {
    auto spawner = rt::make<TestSpawner>("s");
    spawner->owner = inputs.get();
    inputs->add(spawner);
    inputs->update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"s.update", "late.update"}));
}

TEST_F(InputFrontEndTest, NullEntriesAreSkipped) {
    auto keys = rt::make<TestKeys>("k");
    inputs->add(keys);
    inputs->replace<TestKeys>(keys.get(), nullptr);
    inputs->update();
    inputs->destroy();
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(InputFrontEndTest, ScriptsSeeTheListAndRegistrationRules) {
    auto keys = rt::make<TestKeys>("k");
    rt::Value fe(static_cast<rt::Object*>(inputs.get()));
    auto* add = inputs->classInfo()->findMethod("add");
    ASSERT_NE(add, nullptr);
    rt::Value args[] = {rt::Value(static_cast<rt::Object*>(keys.get()))};
    EXPECT_EQ(add->call(*inputs, args).object(), keys.get());
    // A value that is no manager is handed back and not listed.
    rt::Value notAManager[] = {rt::Value(std::string("keys"))};
    add->call(*inputs, notAManager);
    EXPECT_EQ(inputs->list.size(), 1u);
    EXPECT_EQ(rt::getPath(fe, "list.length").asInt(), 1);
    EXPECT_TRUE(rt::getPath(fe, "resetOnStateSwitch").asBool());
}

// A manager that stops a script from its own update (the script's session ends inside the walk).
class TestStopper : public TestKeys {
    RT_CLASS(TestStopper)
public:
    using TestKeys::TestKeys;
    rt::WorkOwner* stops = nullptr;
    void update() override {
        TestKeys::update();
        if (stops) stops->stop();
    }
};
RT_REGISTER_CLASS(TestStopper, "test.input.TestStopper", TestKeys) {}

// What a script lists goes with it: a manager it adds or puts in place of its own, by name, leaves
// the list when the script stops (inside a walk: once the walk is over, the others still called),
// and nothing holds it then. The game's own manager, listed with no script running, stays, and a
// script cannot put another in its place.
TEST_F(InputFrontEndTest, WhatAScriptListsGoesWithItAndTheGamesOwnManagersStay) {
    struct Route {
        const char* what;
        // Lists the script's manager by name, as the script; gives the one that should go.
        std::function<rt::Ref<TestKeys>(const rt::Value& fe, rt::WorkOwner& script)> list;
        std::vector<std::string> lastWalk;  // the calls of the walk that stops the script, if one does
    };
    auto byName = [](const rt::Value& fe, const char* method, std::vector<rt::Value> args) {
        return rt::callMethod(fe, method, rt::Args(args.data(), args.size()));
    };
    const Route routes[] = {
        {"added",
         [&](const rt::Value& fe, rt::WorkOwner&) {
             auto mouse = rt::make<TestMouse>("mouse");
             byName(fe, "add", {rt::Value(mouse)});
             return rt::Ref<TestKeys>(mouse);
         },
         {}},
        {"put in place of its own",
         [&](const rt::Value& fe, rt::WorkOwner&) {
             auto first = rt::make<TestMouse>("first");
             auto second = rt::make<TestMouse>("second");
             byName(fe, "add", {rt::Value(first)});
             byName(fe, "replace", {rt::Value(first), rt::Value(second)});
             return rt::Ref<TestKeys>(second);
         },
         {}},
        {"stopped inside a walk",
         [&](const rt::Value& fe, rt::WorkOwner& script) {
             auto stopper = rt::make<TestStopper>("stopper");
             stopper->stops = &script;
             byName(fe, "add", {rt::Value(stopper)});
             return rt::Ref<TestKeys>(stopper);
         },
         {"keys.update", "stopper.update", "game.update"}},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        inputs = rt::make<InputFrontEnd>();
        auto keys = rt::make<TestKeys>("keys");
        inputs->add(keys);
        const rt::Value fe(static_cast<rt::Object*>(inputs.get()));
        auto script = rt::make<rt::WorkOwner>();
        rt::WeakRef<TestKeys> listed;
        {
            rt::WorkOwner::Scope running(script.get());
            listed = r.list(fe, *script).get();
            // The game's own manager is not the script's to replace.
            auto intruder = rt::make<TestMouse>("intruder");
            try {
                byName(fe, "replace", {rt::Value(keys), rt::Value(intruder)});
                ADD_FAILURE() << "the game's keys were replaced";
            } catch (const rt::Exception& e) {
                EXPECT_NE(std::string(e.what()).find("Cannot replace the game's own input"), std::string::npos)
                    << e.what();
            }
        }
        // Another of the game's own, listed after the script's.
        inputs->add(rt::make<TestSpawner>("game"));
        ASSERT_EQ(inputs->list.size(), 3u);
        EXPECT_EQ(inputs->list[0].get(), keys.get());
        EXPECT_EQ(inputs->list[1].get(), listed.lock().get());
        gCalls.clear();
        if (r.lastWalk.empty())
            script->stop();
        else
            inputs->update();
        EXPECT_EQ(gCalls, r.lastWalk);
        ASSERT_EQ(inputs->list.size(), 2u);
        EXPECT_EQ(inputs->list[0].get(), keys.get());
        EXPECT_FALSE(listed.lock()) << "the script's manager is still held";
        gCalls.clear();
        inputs->update();
        EXPECT_EQ(gCalls, (std::vector<std::string>{"keys.update", "game.update"}));
    }
}

TEST(InputFrontEndInstall, TheEngineInstallsOneInputFrontEnd) {
    px::PxG::clearAll();
    px::PxG::init(nullptr, 1280, 720);
    auto* fe = dynamic_cast<InputFrontEnd*>(px::PxG::inputs.get());
    ASSERT_NE(fe, nullptr);
    // The keyboard, the mouse, the touch manager and the gamepads, updated in that order.
    ASSERT_EQ(fe->list.size(), 4u);
    EXPECT_EQ(fe->list[0].get(), static_cast<rt::Object*>(px::PxG::keys.get()));
    EXPECT_EQ(fe->list[1].get(), static_cast<rt::Object*>(px::PxG::mouse.get()));
    EXPECT_EQ(fe->list[2].get(), static_cast<rt::Object*>(px::PxG::touches.get()));
    EXPECT_EQ(fe->list[3].get(), static_cast<rt::Object*>(px::PxG::gamepads.get()));
    EXPECT_TRUE(fe->resetOnStateSwitch);
    px::PxG::clearAll();
}

}  // namespace
