/*
 * Plays SDL pointer input into a small running game and checks which registered objects hear about
 * it, and in what order. Callbacks append their kind and the object's letter to one log, so a test
 * is a script of moves, presses and steps followed by a comparison of the whole log. The boxes are
 * in the state before a test starts but are not registered yet, because the order of registration
 * is part of what is tested. The helpers step the game after an input so that the manager sees it
 * before the next one arrives.
 */
#include "px/input/mouse/PxMouseEventManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "InputGame_support.h"
#include "px/PxCamera.h"
#include "px/PxObject.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Exception.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"

using px::PxG;
using px::PxMouseEvent;
using px::PxMouseEventManager;
using px::PxObject;

namespace {

// Two overlapping boxes in the state, A (100..200) registered before B (150..250).
class MouseEvents : public ::testing::Test {
protected:
    inputtest::InputGame g;
    rt::Ref<PxObject> a = rt::make<PxObject>(100, 100, 100, 100);
    rt::Ref<PxObject> b = rt::make<PxObject>(150, 150, 100, 100);
    std::vector<std::string> log;
    PxMouseEventManager& manager() { return *PxMouseEvent::globalManager; }

    // The letter comes from comparing the pointer with a, so an object other than a is logged as
    // B. The callback holds this and the bare text pointer, which is fine for string literals and
    // for records that do not outlive the fixture.
    PxMouseEvent::Callback note(const char* what) {
        return [this, what](PxObject* o) { log.push_back(std::string(what) + " " + (o == a.get() ? "A" : "B")); };
    }
    // Only A can be told to let the search go on; B stops it in either case. With the default,
    // whichever record comes first in the list hides the other wherever the boxes overlap.
    void registerBoth(bool firstLetsThrough = false) {
        for (PxObject* o : {a.get(), b.get()}) {
            manager().add(o, note("down"), note("up"), note("over"), note("out"), o == a.get() && firstLetsThrough);
            manager().setMouseClickCallback(o, note("click"));
            manager().setMouseDoubleClickCallback(o, note("double"));
            manager().setMouseWheelCallback(o, note("wheel"));
        }
    }
    void SetUp() override {
        g.state->add(a.get());
        g.state->add(b.get());
    }
    // Press and release get a step each, so one click takes two steps. The double-click timing
    // below counts on that.
    void click() {
        g.mouseButton(true, SDL_BUTTON_LEFT);
        g.step();
        g.mouseButton(false, SDL_BUTTON_LEFT);
        g.step();
    }
    void moveTo(int x, int y) {
        g.mouseMove(x, y);
        g.step();
    }
};

// The point 175,175 lies in both boxes, and A wins because its record is first, even though B was
// added to the state later and is drawn above it.
TEST_F(MouseEvents, TheFirstRegisteredOfTwoOverlappingObjectsTakesEverything) {
    registerBoth();
    moveTo(175, 175);
    click();
    g.wheel(1);
    g.step();
    moveTo(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"over A", "down A", "up A", "click A", "wheel A", "out A"}));
}

// reorder runs before the pointer moves, so B is already first when the overlap is first noticed
// and A never gets an over.
TEST_F(MouseEvents, AfterReorderTheObjectDrawnOnTopTakesThem) {
    registerBoth();
    manager().reorder();
    moveTo(175, 175);
    click();
    EXPECT_EQ(log, (std::vector<std::string>{"over B", "down B", "up B", "click B"}));
}

TEST_F(MouseEvents, AnObjectThatLetsTheSearchGoOnSharesEveryEventAndComesFirst) {
    registerBoth(true);
    // A record that stops the search is appended; one that lets it go on goes before the first
    // record that also does.
    EXPECT_EQ(manager()._list[0]->object.get(), a.get());
    // Changing the flag moves the record as well: B now lets the search go on, so it goes in front
    // of A, which also does.
    manager().setObjectMouseChildren(b.get(), true);
    EXPECT_EQ(manager()._list[0]->object.get(), b.get());
    manager().setObjectMouseChildren(b.get(), false);
    EXPECT_EQ(manager()._list[1]->object.get(), b.get());  // moved to the end
    // The list is A, then B. A passes each event on and B ends the search, so the log pairs them
    // kind by kind, A first.
    moveTo(175, 175);
    click();
    EXPECT_EQ(log,
              (std::vector<std::string>{"over A", "over B", "down A", "down B", "up A", "up B", "click A", "click B"}));
}

// Leaving and coming back with the button held keeps the press, so the first release still clicks
// A. The second press starts on A but is released at 240,240, inside B (150..250) and outside A
// (100..200): B gets an up, and neither gets a click.
TEST_F(MouseEvents, AClickNeedsThePressAndTheReleaseOverTheSameObject) {
    registerBoth();
    moveTo(120, 120);
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.step();
    moveTo(500, 500);  // away and back
    moveTo(120, 120);
    g.mouseButton(false, SDL_BUTTON_LEFT);
    g.step();
    moveTo(120, 120);
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.step();
    moveTo(240, 240);  // over B only
    g.mouseButton(false, SDL_BUTTON_LEFT);
    g.step();
    EXPECT_EQ(log, (std::vector<std::string>{"over A", "down A", "out A", "over A", "up A", "click A", "down A",
                                             "out A", "over B", "up B"}));
}

// The limit is inclusive: releases 51 ms apart make a double click with a delay of 51 but not with
// 50. The second release also reports its ordinary click, ahead of the double.
TEST_F(MouseEvents, DoubleClicksNeedTheSecondReleaseWithinTheDelay) {
    struct Case {
        int32_t delay;  // the releases come 51 ms apart
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {51, {"click A", "click A", "double A"}},
        {50, {"click A", "click A"}},
    };
    for (const Case& c : cases) {
        manager().removeAll();
        manager().add(a.get());
        manager().setMouseClickCallback(a.get(), note("click"));
        manager().setMouseDoubleClickCallback(a.get(), note("double"));
        manager().maxDoubleClickDelay = c.delay;
        log.clear();
        moveTo(120, 120);
        click();
        // The idle step makes the releases three steps apart: this one, the press and the release.
        g.step();
        click();
        EXPECT_EQ(log, c.expected) << c.delay;
        // Two idle steps put five steps between this case's last release and the next case's first
        // one; without them the gap would be three, the same as within a pair.
        g.step();
        g.step();
    }
}

// The first right press and release leave no trace, since a record made without a button list
// listens to the left button alone. Once -3 is listed, down and up arrive, but no click follows
// although both happen over A.
TEST_F(MouseEvents, OtherButtonsReachDownAndUpOnlyWhenListedAndNeverClick) {
    registerBoth();
    moveTo(120, 120);
    g.mouseButton(true, SDL_BUTTON_RIGHT);
    g.step();
    g.mouseButton(false, SDL_BUTTON_RIGHT);
    g.step();
    manager().setObjectMouseButtons(a.get(), rt::newArray({rt::Value(-3)}));
    g.mouseButton(true, SDL_BUTTON_RIGHT);
    g.step();
    g.mouseButton(false, SDL_BUTTON_RIGHT);
    g.step();
    EXPECT_EQ(log, (std::vector<std::string>{"over A", "down A", "up A"}));
}

// The pointer stays still throughout, so the overlap has to be tested again at each step and not
// only when the mouse moves.
TEST_F(MouseEvents, HidingAnObjectUnderThePointerSendsOutAndShowingItOver) {
    registerBoth();
    moveTo(120, 120);
    a->visible = false;
    g.step();
    a->visible = true;
    g.step();
    EXPECT_EQ(log, (std::vector<std::string>{"over A", "out A", "over A"}));
}

TEST_F(MouseEvents, ADisabledMouseStillSendsOverAndOutButNothingElse) {
    registerBoth();
    PxG::mouse->enabled = false;
    moveTo(120, 120);
    click();
    g.wheel(2);
    g.step();
    moveTo(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"over A", "out A"}));
}

TEST_F(MouseEvents, RegistrationsEndWithTheirRemovalOrAStateSwitch) {
    // The class-level functions reach the global manager, with the manager's defaults.
    rt::Value cls = rt::Value::ofClass(&PxMouseEvent::staticClassInfo());
    rt::Value args[] = {rt::Value(a)};
    rt::callMethod(cls, "add", args);
    EXPECT_TRUE(rt::callMethod(cls, "isObjectMouseEnabled", args).asBool());
    EXPECT_TRUE(manager().get(a.get())->pixelPerfect);
    // Adding an object twice leaves nothing behind after a single remove: get answers null right
    // below.
    manager().add(a.get());
    EXPECT_TRUE(manager().isObjectMouseEnabled(a.get()));
    manager().remove(a.get());
    EXPECT_EQ(manager().get(a.get()), nullptr);
    EXPECT_FALSE(manager().isObjectMouseEnabled(a.get()));
    // For an object without a record, asking whether it is enabled answers false, while asking for
    // its children flag throws.
    try {
        manager().isObjectMouseChildren(a.get());
        ADD_FAILURE() << "no error";
    } catch (const rt::Exception& e) {
        EXPECT_EQ(e.value().toString(), "PxMouseEventManager , isObjectMouseChildren() : object not found");
    }
    registerBoth();
    moveTo(120, 120);
    PxG::switchState(rt::make<inputtest::HookState>().get());
    g.step();
    g.step();
    EXPECT_TRUE(manager()._list.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"over A"}));  // no out after the switch
}

// A was registered first, so C in front shows that reorder looks into the open sub state and ranks
// it above its parent. The size check comes first because a dropped record would make the index
// below invalid.
TEST_F(MouseEvents, ReorderKeepsObjectsOfAnOpenSubState) {
    auto sub = rt::make<px::PxSubState>();
    auto c = rt::make<PxObject>(0, 0, 10, 10);
    sub->add(c.get());
    g.state->openSubState(sub.get());
    g.step();
    manager().add(a.get());
    manager().add(c.get());
    manager().reorder();
    ASSERT_EQ(manager()._list.size(), 2u);
    EXPECT_EQ(manager()._list[0]->object.get(), c.get());  // drawn over the state
}

// Without a caller's list a record makes its own array holding -1, one per record, so editing the
// buttons of one cannot change another. A given array is kept as the same object. destroy lets go
// of the object and the buttons but leaves the flags as they were.
TEST(PxMouseEventRecord, ConstructionKeepsTheCallersButtonsAndTheSprite) {
    auto o = rt::make<PxObject>();
    auto fresh1 = rt::make<PxMouseEvent>(o.get(), nullptr, nullptr, nullptr, nullptr, false, true, true, nullptr);
    auto fresh2 = rt::make<PxMouseEvent>(o.get(), nullptr, nullptr, nullptr, nullptr, false, true, true, nullptr);
    ASSERT_EQ(fresh1->mouseButtons->items.size(), 1u);
    EXPECT_EQ(fresh1->mouseButtons->items[0].asInt(), -1);
    EXPECT_NE(fresh1->mouseButtons.get(), fresh2->mouseButtons.get());
    EXPECT_FALSE(fresh1->sprite);
    auto mine = rt::newArray({rt::Value(-2)});
    auto kept = rt::make<PxMouseEvent>(o.get(), nullptr, nullptr, nullptr, nullptr, true, true, false, mine);
    EXPECT_EQ(kept->mouseButtons.get(), mine.get());
    kept->destroy();
    EXPECT_FALSE(kept->object);
    EXPECT_FALSE(kept->mouseButtons);
    EXPECT_TRUE(kept->mouseChildren);
}

TEST_F(MouseEvents, AScriptWalksAGroupAndTestsAPointByName) {
    registerBoth();
    const rt::Value m{rt::Ref<rt::Object>(&manager())};
    // The call fills this array with the records of the group's registered members, not with the
    // members themselves.
    auto found = rt::make<rt::Array>();
    rt::callMethod(m, "traversePxGroup",
                   std::vector<rt::Value>{rt::Value(rt::Ref<rt::Object>(g.state)), rt::Value(found)});
    ASSERT_EQ(found->length(), 2);
    auto* first = dynamic_cast<px::PxMouseEvent*>(found->get(0).object());
    auto* second = dynamic_cast<px::PxMouseEvent*>(found->get(1).object());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->object.get(), a.get()) << "in the group's order";
    EXPECT_EQ(second->object.get(), b.get());

    const rt::Value camera{rt::Ref<rt::Object>(PxG::camera.get())};
    struct Case {
        px::PxMouseEvent* record;
        double x, y;
        bool over;
    } cases[] = {{first, 120, 120, true}, {second, 120, 120, false}, {second, 175, 175, true}, {first, 10, 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto point = px::PxPoint::get(c.x, c.y);
        rt::Value over = rt::callMethod(
            m, "checkOverlapWithPoint",
            std::vector<rt::Value>{rt::Value(rt::Ref<rt::Object>(c.record)), rt::Value(point), camera});
        EXPECT_EQ(over.asBool(), c.over);
        point->put();
    }
}

}  // namespace

