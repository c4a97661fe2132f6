// Actions: one evaluation per step (a frame that catches up runs several), callbacks, analog
// values that stay with the cached answer, and the input list.
#include "px/input/actions/PxAction.h"

#include <gtest/gtest.h>

#include "ActionGame_support.h"
#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/input/actions/PxActionAnalog.h"
#include "px/input/actions/PxActionDigital.h"
#include "px/input/actions/PxActionInputDigitalKeyboard.h"

using namespace px;
using actiontest::ActionGame;
namespace S = InputState;

namespace {

// An input that counts how often it is updated and asked, and answers `answer`.
class CountingInput : public PxActionInput {
public:
    // The counters let a test tell a cached answer from a new evaluation, and `answer` can be
    // changed between steps.
    explicit CountingInput(bool answer = true)
        : PxActionInput(PxInputType::DIGITAL, PxInputDevice::OTHER, 0, 1), answer(answer) {}
    bool answer;
    int updates = 0, checks = 0;
    void update() override { ++updates; }
    bool check(PxAction*) override {
        ++checks;
        return answer;
    }
};

// An analog input that hands over fixed values when it answers.
class FixedAnalog : public PxActionInputAnalog {
public:
    FixedAnalog(double fx, double fy, bool answer = true)
        : PxActionInputAnalog(PxInputDevice::OTHER, 0, PxAnalogState::MOVED), answer(answer) {
        x = fx;
        y = fy;
    }
    bool answer;
    bool check(PxAction* action) override {
        if (answer) {
            // Values are filled in only while unset, so the first input to answer in an evaluation
            // decides them and later ones leave them alone.
            if (!action->_x) action->_x = x;
            if (!action->_y) action->_y = y;
        }
        return answer;
    }
};

}  // namespace

// A just-pressed key must not be reported again by the further steps of the same frame, or one
// press would count as several.
TEST(PxAction, AKeyPressCountsOnceWhenAFrameRunsSeveralSteps) {
    ActionGame g;
    // The rate is static and shared with other tests, so it is saved here and put back at the end.
    // The checks in between are EXPECTs, which do not leave the function and so cannot skip that.
    int32_t rate = PxG::updateFramerate;
    PxG::set_updateFramerate(180);
    auto press = rt::make<PxActionDigital>("note_left-press");
    press->addKey(65, S::JUST_PRESSED);
    int steps = 0, presses = 0;
    g.state->onUpdate = [&] {
        ++steps;
        if (press->check()) ++presses;
    };
    // A warm-up step, because actions answer false before the first one. The step counter then
    // starts again, so it covers only the frame that holds the key press.
    g.step();
    steps = 0;
    g.key(true, SDLK_a, SDL_SCANCODE_A);
    g.frameOf(3);
    EXPECT_GE(steps, 2) << "the frame must catch up with several steps";
    EXPECT_EQ(presses, 1) << "one key press, one just-pressed answer";
    PxG::set_updateFramerate(rate);
}

TEST(PxAction, InputsAreAskedOncePerStepAndCallbacksRunOnEveryTrueAnswer) {
    ActionGame g;
    int calls = 0;
    auto action = rt::make<PxActionDigital>("accept", [&](PxActionDigital* a) {
        EXPECT_EQ(a->name, "accept");
        ++calls;
    });
    // CountingInput is not a PxActionInputDigital, so it goes in through addGenericInput instead
    // of the typed add.
    auto input = rt::make<CountingInput>();
    action->add(rt::Ref<PxActionInputDigital>());  // null is ignored
    action->addGenericInput(input);
    EXPECT_FALSE(action->check()) << "before the first step nothing is evaluated";
    EXPECT_EQ(input->updates, 0);
    g.step();
    EXPECT_TRUE(action->check());
    EXPECT_TRUE(action->check());
    // Two checks lead to one update and one question: the second check reuses the step's answer.
    // The callback belongs to the check, not the evaluation, so it has run twice.
    EXPECT_EQ(input->updates, 1);
    EXPECT_EQ(input->checks, 1);
    EXPECT_EQ(calls, 2);
    // A change within the step is not seen until the next one.
    input->answer = false;
    // The input already says false, yet the action repeats the answer cached for this step.
    EXPECT_TRUE(action->check());
    g.step();
    EXPECT_FALSE(action->check());
    EXPECT_FALSE(action->triggered);
    EXPECT_EQ(input->updates, 2);
}

TEST(PxAction, AnalogValuesComeFromTheLatestTriggeringInputAndStayWithTheCachedAnswer) {
    ActionGame g;
    auto stick = rt::make<PxActionAnalog>("move");
    stick->add(rt::make<FixedAnalog>(1, 2));
    stick->add(rt::make<FixedAnalog>(3, 4));
    // Inputs are asked from the last added backwards. This one answers false and writes nothing,
    // the one before it sets 3 and 4, and the first finds both values taken, so 1 and 2 are never
    // used.
    stick->add(rt::make<FixedAnalog>(5, 6, false));
    EXPECT_EQ(stick->toString(), "PxAction(ANALOG) name:move x/y:null,null");
    g.step();
    stick->update();
    EXPECT_EQ(stick->get_x(), 3);
    EXPECT_EQ(stick->get_y(), 4);
    // Asked again in the same step (the set's update, then the game's own check).
    EXPECT_TRUE(stick->check());
    // A repeated question must not clear the values. If it did, the cached answer would be true
    // with no x and y to go with it.
    stick->update();
    EXPECT_EQ(stick->get_x(), 3);
    EXPECT_EQ(stick->get_y(), 4);
    EXPECT_EQ(stick->toString(), "PxAction(ANALOG) name:move x/y:3,4");
}

// The defaults differ: remove() leaves the input intact unless told otherwise, while removeAll()
// destroys unless given false.
TEST(PxAction, TheInputListKeepsIdentityAndRemovalDestroysOnlyWhenAsked) {
    ActionGame g;
    auto action = rt::make<PxActionDigital>();
    EXPECT_EQ(action->name, "");
    EXPECT_EQ(action->toString(), "PxAction(DIGITAL) name:");
    auto key = rt::make<PxActionInputDigitalKeyboard>(65, S::PRESSED);
    // Duplicates are found by object, not by content: the second add(key) changes nothing, but
    // addKey with the same code and trigger creates another input.
    action->add(key)->add(key)->addKey(65, S::PRESSED);
    EXPECT_EQ(action->inputs.size(), 2u) << "the same object once, an equal one again";
    EXPECT_TRUE(action->checkExists(key.get()));

    action->remove(key.get());
    EXPECT_FALSE(key->destroyed);
    EXPECT_EQ(action->inputs.size(), 1u);
    auto stranger = rt::make<PxActionInputDigitalKeyboard>(66, S::PRESSED);
    action->remove(stranger.get(), true);
    EXPECT_TRUE(stranger->destroyed) << "destroyed even though it was not held";

    auto other = action->inputs[0];
    action->removeAll(false);
    EXPECT_TRUE(action->inputs.empty());
    EXPECT_FALSE(other->destroyed);
    // Both inputs were taken out without being destroyed, so they can be added again.
    action->add(key);
    action->addGenericInput(other);
    action->removeAll();
    EXPECT_TRUE(key->destroyed);
    EXPECT_TRUE(other->destroyed);
}

TEST(PxAction, ADestroyedInputIsDroppedUnaskedAndADestroyedActionAnswersFalse) {
    ActionGame g;
    auto action = rt::make<PxActionDigital>("back");
    auto kept = rt::make<CountingInput>(false);
    auto gone = rt::make<CountingInput>(true);
    action->addGenericInput(kept);
    action->addGenericInput(gone);
    // Destroyed while still in the list. The next evaluation has to drop it without asking, since
    // its true answer would otherwise trigger the action.
    gone->destroy();
    g.step();
    // The remaining input answers false, so a true here could come only from the destroyed one.
    EXPECT_FALSE(action->check());
    EXPECT_EQ(gone->checks, 0);
    EXPECT_EQ(action->inputs.size(), 1u);

    auto live = rt::make<CountingInput>(true);
    action->addGenericInput(live);
    g.step();
    EXPECT_TRUE(action->check());
    action->destroy();
    EXPECT_TRUE(kept->destroyed);
    EXPECT_TRUE(action->inputs.empty());
    // Moves past the step in which the action last answered true, so the false below is not an
    // answer from that step.
    g.step();
    EXPECT_FALSE(action->check());
}

// A digital and an analog action count as equal when name and handle agree; the type plays no
// part.
TEST(PxAction, MatchComparesNameAndSteamHandleOnly) {
    auto digital = rt::make<PxActionDigital>("a");
    auto analog = rt::make<PxActionAnalog>("a");
    EXPECT_TRUE(digital->match(analog.get()));
    analog->steamHandle = 3;
    EXPECT_FALSE(digital->match(analog.get()));
}
