// The animation controller on a sprite of a small packer atlas: defining animations by indices,
// names, prefixes and numbers, playing and switching them, and showing frames directly.
#include "px/animation/PxAnimationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PxAnimation_support.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Path.h"

using px::PxAnimation;
using px::PxAnimationController;
using pxtest::FakeSprite;
using pxtest::intsOf;
using pxtest::warningOf;

namespace {

// Gives each test a fresh sprite and works on that sprite's controller. The members' order
// matters: anim binds to the object behind sprite->animation while the fixture is built, so sprite
// has to come first. A test that put another sprite or controller in its place would leave anim
// referring to the old object.
struct ControllerFixture : ::testing::Test {
    rt::Ref<FakeSprite> sprite = rt::make<FakeSprite>();
    PxAnimationController& anim = *sprite->animation;

    void SetUp() override { px::BitmapFrontEnd::instance().reset(); }
    // Covers the fixture's own controller only. A test that makes further sprites destroys their
    // controllers itself before it ends.
    void TearDown() override {
        anim.destroy();
        px::BitmapFrontEnd::instance().reset();
    }
    // Numbers the sheet keys, so a second useFrames in one test asks for "sheet1" and not for
    // "sheet0" again. Resetting the bitmap front end doesn't set it back.
    int sheets = 0;
    // Sprites a test copied this one's animations onto.
    std::vector<rt::Ref<FakeSprite>> copies;
    // A new sheet (graphic and frame list) each time.
    void useFrames(const std::vector<std::string>& names) {
        sprite->frames = pxtest::packerFrames("sheet" + std::to_string(sheets++), pxtest::packerLines(names));
    }
    void useTenFrames() { useFrames({"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"}); }
    // Answers {-99} for a name that isn't defined, so a missing animation shows up as a failed
    // comparison instead of a null dereference, and can't be mistaken for an empty list.
    std::vector<int> framesOf(const std::string& name) {
        auto a = anim.getByName(name);
        return a ? intsOf(a->frames) : std::vector<int>{-99};
    }
};

// Without a current animation the controller counts as finished but not paused, and both frame
// counts come from the sheet, here 10.
TEST_F(ControllerFixture, ANewControllerShowsNothingYet) {
    useTenFrames();
    EXPECT_EQ(anim.frameIndex, -1);
    EXPECT_FALSE(anim.get_name());
    EXPECT_TRUE(anim.get_finished());
    EXPECT_FALSE(anim.get_paused());
    EXPECT_EQ(anim.get_numFrames(), 10);
    EXPECT_EQ(anim.get_frames(), 10);
}

TEST_F(ControllerFixture, FrameIndexWrapsWithATruncatingRemainder) {
    useTenFrames();
    struct Case {
        int32_t write, stored, shown;
    };
    // With 10 frames, 12 leaves 2 and -13 leaves -3, because the remainder takes the sign of the
    // number divided. A negative result is stored as it is, while the sprite reports -1 as shown.
    // The case of 9 has to stay last, as the check without frames relies on that index.
    for (auto c : {Case{12, 2, 2}, Case{-1, -1, -1}, Case{-13, -3, -1}, Case{9, 9, 9}}) {
        EXPECT_EQ(anim.set_frameIndex(c.write), c.stored) << c.write;
        EXPECT_EQ(anim.frameIndex, c.stored);
        EXPECT_EQ(sprite->shownIndex(), c.shown);
    }
    // The index is still 9 from the last case, so getting 9 back for a write of 4 shows that the
    // write was dropped, and the sprite isn't asked to show anything either.
    sprite->frames = nullptr;  // no frames: nothing changes
    int shown = sprite->shown;
    EXPECT_EQ(anim.set_frameIndex(4), 9);
    EXPECT_EQ(sprite->shown, shown);
}

TEST_F(ControllerFixture, FrameCallbackNamesTheAnimationWhenOneMoves) {
    useTenFrames();
    std::vector<std::string> calls;
    // The arguments are the animation's name, the position within the animation and the index in
    // the sheet. They are turned into text so that a null name can be compared as "null".
    anim.callback = rt::makeFunction([&](rt::Args a) {
        calls.push_back(a[0].toString() + "," + a[1].toString() + "," + a[2].toString());
        return rt::Value();
    });
    anim.set_frameIndex(3);
    anim.add("walk", {7, 8}, 10);
    anim.play("walk");
    anim.update(0.11);
    // Setting frame 3 directly has no animation to name, so the sheet index stands in both number
    // places. Then "walk" reports position 0 as sheet frame 7, and 0.11 s at 10 frames a second
    // takes it one step on, to position 1 and frame 8.
    EXPECT_EQ(calls, (std::vector<std::string>{"null,3,3", "walk,0,7", "walk,1,8"}));
}

TEST_F(ControllerFixture, PlayingUnknownOrNoNameWarnsWithTheName) {
    useTenFrames();
    anim.add("idle", {0, 1, 2}, 10);
    anim.play("idle");
    // An unknown name leaves the playing animation alone: "idle" stays current and unfinished.
    EXPECT_EQ(warningOf([&] { anim.play("missing"); }), "[WARNING] No animation called \"missing\"");
    EXPECT_EQ(anim.get_name(), "idle");
    EXPECT_FALSE(anim.get_finished());

    // No name at all also warns, but unlike an unknown name it drops the current animation, after
    // marking it finished.
    EXPECT_EQ(warningOf([&] { anim.play(std::nullopt); }), "[WARNING] No animation called \"null\"");
    EXPECT_FALSE(anim._curAnim);
    EXPECT_TRUE(anim.getByName("idle")->finished);
}

TEST_F(ControllerFixture, ReplayingTheCurrentAnimationResumesUnlessForced) {
    useTenFrames();
    anim.add("idle", {0, 1, 2, 3}, 10);
    anim.play("idle");
    // 0.25 s at 10 frames a second is two whole steps, so "idle" stands at position 2. The plain
    // replay must lift the pause and keep that position, while the forced one starts over at the
    // position given last, 1.
    anim.update(0.25);
    anim.pause();
    anim.play("idle");
    EXPECT_FALSE(anim.get_paused());
    EXPECT_EQ(anim._curAnim->curFrame, 2);
    anim.play("idle", true, false, 1);
    EXPECT_EQ(anim._curAnim->curFrame, 1);
    EXPECT_EQ(sprite->shownIndex(), 1);
}

TEST_F(ControllerFixture, ChangingFlipsMarksTheSpriteDirty) {
    useTenFrames();
    anim.add("plain", {0}, 10);
    anim.add("left", {1}, 10, true, true);
    anim.add("left too", {2}, 10, true, true);
    // The dirty number is the sprite's running total, not the change made by one step. Going from
    // "left" to "left too" adds nothing because both have the same flips, and going back to
    // "plain" adds one because the flips end.
    struct Step {
        const char* name;
        int dirty;
    };
    // Replaying an animation with a flip marks it again (the old flags count as false).
    const Step steps[] = {{"plain", 0}, {"left", 1}, {"left too", 1}, {"left too", 2}, {"plain", 3}};
    for (auto s : steps) {
        anim.play(s.name);
        EXPECT_EQ(sprite->dirty, s.dirty) << s.name;
    }
}

TEST_F(ControllerFixture, RemovingRenamingOrReplacingThePlayingAnimationLeavesNoStaleOne) {
    useTenFrames();
    anim.add("walk", {0, 1, 2}, 10);
    anim.play("walk");
    // Keeps hold of the first "walk", so it can still be told apart once the name leads to another
    // object.
    rt::Ref<PxAnimation> walk = anim._curAnim;

    // Replaced: the old one plays on as the current animation; the name finds the new one.
    anim.add("walk", {5, 6}, 10);
    EXPECT_EQ(anim._curAnim, walk);
    EXPECT_NE(anim.getByName("walk"), walk);
    // One step at 10 frames a second takes the old list {0, 1, 2} to sheet frame 1. The new list
    // {5, 6} could only have shown 5 or 6.
    anim.update(0.11);
    EXPECT_EQ(sprite->shownIndex(), 1);

    // Renamed: keeps playing under the new name; renaming to the same name keeps it.
    anim.play("walk");
    anim.rename("walk", "run");
    EXPECT_FALSE(anim.exists("walk"));
    EXPECT_EQ(anim.get_name(), "run");
    // Renaming to the same name is an edge case of its own: storing under the new name and then
    // erasing the old one would lose the animation.
    anim.rename("run", "run");
    EXPECT_TRUE(anim.exists("run"));
    EXPECT_EQ(warningOf([&] { anim.rename("walk", "x"); }), "[WARNING] No animation called \"walk\"");

    // Removed: no current animation any more, and updates are harmless.
    rt::Ref<PxAnimation> run = anim._curAnim;
    // The reference in run outlives the removal, which makes it visible that removing an animation
    // also takes away its frame list, even while someone still holds the animation.
    anim.remove("run");
    EXPECT_FALSE(anim._curAnim);
    EXPECT_FALSE(run->frames);
    anim.update(1.0);
    EXPECT_TRUE(anim.get_finished());
    // Nothing is expected after this call: removing an unknown name passes as long as it returns
    // without throwing.
    anim.remove("never defined");
}

TEST_F(ControllerFixture, FrameNameAndRandomFrameDropTheCurrentAnimation) {
    useTenFrames();
    anim.add("walk", {0, 1}, 10);
    anim.play("walk");
    // Choosing a frame directly ends the hold of "walk" on the sprite. A name the sheet doesn't
    // have, as below, leaves the index where it was.
    anim.set_frameName("f7");
    EXPECT_FALSE(anim._curAnim);
    EXPECT_EQ(anim.frameIndex, 7);
    EXPECT_EQ(anim.get_frameName(), "f7");
    anim.set_frameName("nope");
    EXPECT_EQ(anim.frameIndex, 7);

    // With a single frame the random choice can only be 0, so the result doesn't depend on chance.
    useFrames({"only"});
    anim.play("walk");
    for (int i = 0; i < 5; ++i) {
        anim.randomFrame();
        EXPECT_EQ(anim.frameIndex, 0);
        EXPECT_FALSE(anim._curAnim);
    }
}

TEST_F(ControllerFixture, ClearAnimationsKeepsTheFrameShown) {
    useTenFrames();
    anim.add("walk", {4, 5}, 10);
    anim.play("walk");
    // Only the definitions and the current animation go. Index 4, the first frame of "walk", stays
    // because play had already written it to the controller.
    anim.clearAnimations();
    EXPECT_FALSE(anim._curAnim);
    EXPECT_TRUE(anim.getNameList().empty());
    EXPECT_EQ(anim.frameIndex, 4);
    EXPECT_EQ(sprite->shownIndex(), 4);
}

TEST_F(ControllerFixture, CopyFromPlaysNewAnimationsOnTheSourcesLists) {
    useTenFrames();
    auto other = rt::make<FakeSprite>();
    // Both sprites use the same sheet, so an index in the shared lists means the same frame on
    // either.
    other->frames = sprite->frames;
    anim.add("idle", {2, 3, 4}, 10, true, true);
    anim.add("hey", {6}, 24, false);
    anim.play("idle");
    // One step at 10 frames a second: the source stands at position 1 of {2, 3, 4}, which is sheet
    // frame 3. The copy takes over that index but starts its own animation at position 0.
    anim.update(0.15);

    other->animation->copyFrom(&anim);
    auto copy = other->animation->getByName("idle");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, anim.getByName("idle"));
    // The same list: an append to the source's animation extends the copy's too.
    EXPECT_EQ(copy->frames, anim.getByName("idle")->frames);
    anim.append("idle", {5});
    EXPECT_EQ(intsOf(copy->frames), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_TRUE(copy->flipX);
    EXPECT_EQ(other->animation->getNameList(), (std::vector<std::string>{"idle", "hey"}));
    EXPECT_EQ(other->animation->get_name(), "idle");
    EXPECT_EQ(copy->curFrame, 0);
    EXPECT_EQ(other->animation->frameIndex, 3);  // the source's index, until the copy moves
    other->animation->destroy();
}

TEST_F(ControllerFixture, AddKeepsValidIndicesAndWarnsAboutTheRest) {
    // With 10 frames the last valid index is 9. {0, 1, 99} loses only the 99, {20, 30} loses
    // everything and gets the other warning, and a negative index such as -1 is kept without a
    // word.
    struct Case {
        std::vector<int32_t> frames;
        std::vector<int> stored;  // empty: nothing stored
        const char* warning;
    };
    const Case cases[] = {
        {{0, 1, 99}, {0, 1}, "[WARNING] Could not add frames above 9 to animation: \"a\""},
        {{20, 30}, {}, "[WARNING] Could not create animation: \"a\", no valid frames were given"},
        {{-1, 2}, {-1, 2}, ""},
    };
    useTenFrames();
    for (auto& c : cases) {
        // Takes away the "a" of the case before; otherwise exists("a") would be true in the case
        // that must store nothing.
        anim.clearAnimations();
        auto list = rt::make<rt::Array>();
        for (int f : c.frames) list->push(rt::Value(f));
        EXPECT_EQ(warningOf([&] { anim.add("a", list, 30); }), c.warning);
        EXPECT_EQ(anim.exists("a"), !c.stored.empty());
        if (!c.stored.empty()) {
            EXPECT_EQ(framesOf("a"), c.stored);
        }
        // The caller's list is left as it was; the animation shares it when nothing was dropped,
        // and keeps a list of its own when something was.
        EXPECT_EQ(intsOf(list).size(), c.frames.size());
        if (!c.stored.empty()) {
            EXPECT_EQ(anim.getByName("a")->frames == list, c.stored.size() == c.frames.size());
        }
    }
    // Without frames there is no range to check indices against, so the definition is turned down
    // as a whole, even for index 0.
    sprite->frames = nullptr;
    EXPECT_EQ(warningOf([&] { anim.add("b", {0}); }),
              "[WARNING] Could not create animation: \"b\", this sprite has no frames");
}

// An animation keeps the very list it is given, by every route that gives one: what its giver
// writes into the list later is played, and an append to the animation lengthens the giver's list.
TEST_F(ControllerFixture, AnAnimationSharesTheListItIsGiven) {
    useTenFrames();
    const struct Route {
        const char* what;
        // Gives `list` to an animation "a" of the sprite; answers the animation's controller.
        std::function<PxAnimationController&(const rt::Ref<rt::Array>& list)> give;
    } routes[] = {
        {"add",
         [&](const rt::Ref<rt::Array>& list) -> PxAnimationController& {
             anim.add("a", list, 10);
             return anim;
         }},
        {"add by name",
         [&](const rt::Ref<rt::Array>& list) -> PxAnimationController& {
             const rt::Value args[] = {rt::Value("a"), rt::Value(list), rt::Value(10)};
             rt::callMethod(rt::Value(sprite->animation), "add", args);
             return anim;
         }},
        {"frames written by name",
         [&](const rt::Ref<rt::Array>& list) -> PxAnimationController& {
             // The animation starts with a list of its own, {0}, and gets the caller's list only
             // through the field write, so sharing here is the doing of the write and not of add.
             anim.add("a", {0}, 10);
             rt::setField(rt::Value(anim.getByName("a")), "frames", rt::Value(list));
             return anim;
         }},
        {"copyFrom",
         [&](const rt::Ref<rt::Array>& list) -> PxAnimationController& {
             anim.add("a", list, 10);
             auto other = rt::make<FakeSprite>();
             other->frames = sprite->frames;
             other->animation->copyFrom(&anim);
             // The route returns a reference into the other sprite's controller. Unless copies
             // held that sprite, it would go at the end of the lambda and leave the reference
             // dangling.
             copies.push_back(other);
             return *other->animation;
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        anim.clearAnimations();
        auto list = rt::newArray({1, 2});
        // Either the fixture's controller or, for copyFrom, the copy's. The rest of the loop must
        // go through holder so that it tests the animation that was really given the list.
        PxAnimationController& holder = route.give(list);
        rt::Ref<PxAnimation> a = holder.getByName("a");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->frames, list);
        list->push(rt::Value(7));
        holder.append("a", {8});
        EXPECT_EQ(intsOf(list), (std::vector<int>{1, 2, 7, 8}));
        holder.play("a");
        // The list is now {1, 2, 7, 8}. 0.25 s at 10 frames a second makes two steps, to position
        // 2, which is the 7 pushed by the giver after the definition.
        holder.update(0.25);
        EXPECT_EQ(a->curFrame, 2);
        EXPECT_EQ(holder.frameIndex, 7);
    }
    for (auto& copy : copies) copy->animation->destroy();
}

TEST_F(ControllerFixture, AddByPrefixOrdersByTheNumberAfterThePrefix) {
    struct Case {
        // The names are listed in sheet order, and the expected frames are positions in that list.
        // For "run2", "run10", "run1" the numbers 1, 2, 10 give positions 2, 0, 1, where sorting
        // as text would give 2, 1, 0.
        std::vector<std::string> names;
        const char* prefix;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {{"a0002.png", "a0000.png", "a0001.png"}, "a", {1, 2, 0}},
        // Numbers, not text.
        {{"run2", "run10", "run1"}, "run", {2, 0, 1}},
        // No number counts as 0; equal numbers keep their list order.
        {{"run", "run0001", "run left"}, "run", {0, 2, 1}},
        // The prefix is matched as the start of the name.
        {{"idle0001", "idle dance0000", "sing0000", "idle0000"}, "idle", {1, 3, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        px::BitmapFrontEnd::instance().reset();
        useFrames(c.names);
        // "x" is defined anew for each case and replaces the one before. In the last case "idle
        // dance0000" matches too, but no number follows the prefix directly, so it counts as 0 and
        // comes first; "idle0000" follows as its equal and "idle0001" comes last.
        anim.addByPrefix("x", c.prefix, 24);
        EXPECT_EQ(framesOf("x"), c.frames);
        EXPECT_EQ(anim.getByName("x")->frameRate, 24);
    }
    // A prefix that matches no frame is passed over quietly: no warning and no animation.
    EXPECT_EQ(warningOf([&] { anim.addByPrefix("none", "zzz"); }), "");
    EXPECT_FALSE(anim.exists("none"));
}

TEST_F(ControllerFixture, AddByIndicesNamesAndStringIndicesFindFramesByName) {
    useFrames({"walk0000", "walk0001", "walk0002", "walk0003.png", "walk0003", "walk03", "walk0001.png", "idle"});
    // The first match wins (walk0003.png: the number stops at the dot); 9 is skipped.
    anim.addByIndices("i", "walk", {3, 0, 9}, "");
    EXPECT_EQ(framesOf("i"), (std::vector<int>{3, 0}));
    anim.addByIndices("hex", "walk", {3}, ".png");
    EXPECT_EQ(framesOf("hex"), (std::vector<int>{3}));
    // The name is put together from prefix, text and ending. "walk" + "0001" + ".png" is at
    // position 6, while "walk1.png" doesn't exist and is skipped. An index, by contrast, is
    // compared as a number, so 3 finds "walk0003.png".
    anim.addByStringIndices("s", "walk", {"0001", "1"}, ".png");
    EXPECT_EQ(framesOf("s"), (std::vector<int>{6}));
    anim.addByNames("n", {"idle", "missing", "walk03"});
    EXPECT_EQ(framesOf("n"), (std::vector<int>{7, 5}));
    // When none of the names is found, no animation is created, not even an empty one.
    anim.addByNames("none", {"missing"});
    EXPECT_FALSE(anim.exists("none"));
}

TEST_F(ControllerFixture, AppendExtendsAnExistingAnimation) {
    useTenFrames();
    anim.add("a", {1}, 10);
    // An append keeps the valid part: 3 is added and 50 dropped with a warning. Appending to a
    // name that isn't defined warns as well and doesn't create the animation.
    EXPECT_EQ(warningOf([&] {
                  anim.append("a", {3, 50});
              }),
              "[WARNING] Could not append frames above 9 to animation: \"a\"");
    EXPECT_EQ(framesOf("a"), (std::vector<int>{1, 3}));
    EXPECT_EQ(warningOf([&] { anim.append("b", {1}); }), "[WARNING] No animation called \"b\"");
    EXPECT_EQ(warningOf([&] { anim.appendByPrefix("b", "f"); }), "[WARNING] No animation called \"b\"");
    anim.appendByNames("a", {"f9"});
    anim.appendByIndices("a", "f", {8}, "");
    anim.appendByStringIndices("a", "f", {"7"}, "");
    EXPECT_EQ(framesOf("a"), (std::vector<int>{1, 3, 9, 8, 7}));

    px::BitmapFrontEnd::instance().reset();
    useFrames({"x2", "x0", "x1"});
    // The sheet is x2, x0, x1, so the frame already there, 0, is x2. The append adds x0, x1, x2 in
    // number order, which is 1, 2, 0, behind it. Sorting the whole list would have moved the first
    // entry.
    anim.add("p", {0}, 10);
    anim.appendByPrefix("p", "x");  // only the new frames are sorted
    EXPECT_EQ(framesOf("p"), (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(ControllerFixture, AControllerOutlivingItsSpriteHasNoFrames) {
    useTenFrames();
    auto other = rt::make<FakeSprite>();
    other->frames = sprite->frames;
    rt::Ref<PxAnimationController> controller = other->animation;
    controller->add("a", {1, 2}, 10);
    controller->play("a");
    // The sprite lets go of the controller before the sprite itself goes, so from here on the
    // reference in controller alone keeps it alive.
    other->animation = nullptr;
    other = nullptr;  // the sprite goes; the controller stays held here
    EXPECT_EQ(controller->get_numFrames(), 0);
    controller->update(1.0);
    // The 1 is the first frame of {1, 2}, written by play while the sprite still existed.
    EXPECT_EQ(controller->set_frameIndex(3), 1);  // nothing to show: the old index stays
    controller->destroy();
}

TEST_F(ControllerFixture, APrerotatedAnimationFollowsTheSpriteAngleWhileNothingPlays) {
    useFrames({"r0", "r1", "r2", "r3"});
    sprite->baked = 90;
    anim.add("idle", {0}, 10);
    anim.createPrerotated();
    EXPECT_TRUE(anim.getNameList().empty());  // defining a baked rotation drops the animations
    // The four frames stand 90 degrees apart and the nearest one is chosen. -90 is the same as
    // 270, frame 3; 314 / 90 is just under 3.5 and still gives 3; 316 / 90 is just over it and
    // rounds to 4, which wraps to 0.
    struct Step {
        double angle;
        int frame;
    };
    for (auto s : {Step{90, 1}, Step{-90, 3}, Step{314, 3}, Step{316, 0}}) {
        sprite->angle = s.angle;
        // No time needs to pass: the angle alone chooses the frame.
        anim.update(0);
        EXPECT_EQ(anim.frameIndex, s.frame) << s.angle;
    }
    // A copy gets a prerotated animation of its own and no named ones.
    auto other = rt::make<FakeSprite>();
    other->frames = sprite->frames;
    other->baked = 90;
    other->angle = 180;
    other->animation->copyFrom(&anim);
    EXPECT_TRUE(other->animation->_prerotated);
    EXPECT_TRUE(other->animation->getNameList().empty());
    EXPECT_EQ(other->shownIndex(), 0);  // the source's frameIndex, written last
    // The copy's angle is still 180, so this update leaves the copied index 0 in place, although
    // 180 / 90 would be frame 2.
    other->animation->update(0);
    EXPECT_EQ(other->animation->frameIndex, 0);
    other->animation->destroy();
}

TEST_F(ControllerFixture, ADetachedMapSurvivesAChangeOfFrames) {
    useTenFrames();
    anim.add("walk", {0, 1, 2, 3}, 10);
    anim.play("walk", false, false, 2);
    // What the sprite does to keep its animations over new frames.
    auto table = std::move(anim._animations);
    // The table has to be moved out before this call. Otherwise the definitions would go with it,
    // and the play further down would find no "walk".
    anim.destroyAnimations();
    // The second sheet has the same ten names in the same order, so the indices held in the
    // detached table still fit. With fewer frames they could point past the end.
    useTenFrames();
    anim._animations = std::move(table);
    anim.play("walk", false, false, 2);
    ASSERT_TRUE(anim.get_curAnim());
    EXPECT_EQ(anim.get_curAnim()->curFrame, 2);
    EXPECT_FALSE(anim.get_finished());
}

// The definitions take positions from an index and from walks in step; on lists in order, out of
// order, with repeated numbers and with a frame held twice they give what looking each frame up
// one by one gives.
TEST_F(ControllerFixture, DefinitionsFromLargeListsMatchOneByOneLookUps) {
    // The indices and names are what is asked for, and some match nothing on purpose. In the
    // second case index 1 finds "run01" at position 1, the first frame with that number, while the
    // name "run1" finds position 2.
    struct Case {
        const char* name;
        std::vector<std::string> frames;
        std::vector<int32_t> indices;
        std::vector<std::string> names;
    };
    std::vector<std::string> many, manyNames;
    std::vector<int32_t> manyIndices;
    // The factors 7, 11 and 13 share no divisor with 300, 310 and 305, so no value repeats within
    // a list. The sheet holds run0 to run299 once each, shuffled; the indices 300 to 309 and the
    // names run300 to run304 are asked for too and must be skipped.
    for (int i = 0; i < 300; ++i) {
        many.push_back("run" + std::to_string((i * 7) % 300));
        manyIndices.push_back((i * 11) % 310);
        manyNames.push_back("run" + std::to_string((i * 13) % 305));
    }
    const Case cases[] = {
        {"in order", {"run0", "run1", "run2", "run3"}, {0, 1, 1, 2, 3, 2, 0}, {"run0", "run1", "run2", "run3", "run1"}},
        {"out of order with repeated numbers",
         {"run3", "run01", "run1", "run0", "run3 alt", "idle", "run2"},
         {3, 1, 0, 2, 2, 9, 1},
         {"run3", "run1", "idle", "run0", "nothing", "run2"}},
        {"hundreds shuffled", many, manyIndices, manyNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        px::BitmapFrontEnd::instance().reset();
        useFrames(c.frames);
        // A frame held twice (a collection built from another's frames can hold one so).
        px::PxFramesCollection& collection = *sprite->frames;
        // The frame at position 1 now stands at the end of the list as well. A look-up has to
        // answer the first position, so an index that let later entries overwrite earlier ones
        // would show up here.
        collection.pushFrame(collection.frames[1], true);
        // The expected lists are worked out before the definitions run. A negative answer from
        // findSpriteFrame means that no frame matches, and such an index is left out.
        std::vector<int> byIndex, byName, byPrefix;
        for (int32_t i : c.indices)
            if (int32_t at = anim.findSpriteFrame("run", i, ""); at >= 0) byIndex.push_back(at);
        for (const std::string& n : c.names) {
            auto it = collection.framesByName.find(n);
            if (it == collection.framesByName.end()) continue;
            // Compares the frame objects, not their names, and stops at the first hit, so a frame
            // held twice counts at its earlier position.
            for (size_t k = 0; k < collection.frames.size(); ++k)
                if (collection.frames[k] == it->second) {
                    byName.push_back(int(k));
                    break;
                }
        }
        std::vector<rt::Ref<px::PxFrame>> matched;
        // For the prefix the expectation comes from the two helpers called in turn: this one
        // gathers the matches, and byPrefixHelper sorts them in place by number and writes their
        // positions.
        anim.findByPrefix(matched, "run");
        auto expected = rt::make<rt::Array>();
        anim.byPrefixHelper(*expected, matched, "run");
        byPrefix = intsOf(expected);

        anim.addByIndices("i", "run", c.indices, "");
        anim.addByNames("n", c.names);
        anim.addByPrefix("p", "run");
        EXPECT_EQ(framesOf("i"), byIndex);
        EXPECT_EQ(framesOf("n"), byName);
        EXPECT_EQ(framesOf("p"), byPrefix);
    }
}

// One animation keeps at most kMaxFrames frames and a sprite at most kMaxAnimations animations,
// whichever route defines or appends them: past either nothing is kept, with a warning; at the
// bounds everything is kept.
TEST_F(ControllerFixture, DefinitionsAndAppendsPastTheFramesOrAnimationsBoundKeepNothing) {
    useTenFrames();
    const size_t most = PxAnimationController::kMaxFrames;
    // Pins both bounds, because the messages expected below spell out 10000, 10001 and 1000.
    // Changing a constant means changing those texts too.
    ASSERT_EQ(most, 10000u);
    ASSERT_EQ(PxAnimationController::kMaxAnimations, 1000u);
    struct Route {
        const char* what;
        std::function<void(size_t)> define;
    };
    // Every route asks for one existing frame n times, so nothing is dropped as unknown and
    // repeats count towards the bound.
    const Route routes[] = {
        {"add", [&](size_t n) { anim.add("a", std::vector<int32_t>(n, 1)); }},
        {"addByIndices", [&](size_t n) { anim.addByIndices("a", "f", std::vector<int32_t>(n, 1), ""); }},
        {"addByStringIndices",
         [&](size_t n) { anim.addByStringIndices("a", "f", std::vector<std::string>(n, "1"), ""); }},
        {"addByNames", [&](size_t n) { anim.addByNames("a", std::vector<std::string>(n, "f3")); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        anim.clearAnimations();
        // One frame too many refuses the whole definition instead of cutting the list to fit.
        EXPECT_EQ(warningOf([&] { route.define(most + 1); }),
                  "[WARNING] Could not create animation: an animation may hold at most 10000 frames (10001 given)");
        EXPECT_FALSE(anim.exists("a"));
        route.define(most);
        ASSERT_TRUE(anim.exists("a"));
        EXPECT_EQ(anim.getByName("a")->frames->items.size(), most);
    }

    struct Append {
        const char* what;
        std::function<void(size_t)> append;
    };
    const Append appends[] = {
        {"append", [&](size_t n) { anim.append("a", std::vector<int32_t>(n, 2)); }},
        {"appendByIndices", [&](size_t n) { anim.appendByIndices("a", "f", std::vector<int32_t>(n, 2), ""); }},
        {"appendByStringIndices",
         [&](size_t n) { anim.appendByStringIndices("a", "f", std::vector<std::string>(n, "2"), ""); }},
        {"appendByNames", [&](size_t n) { anim.appendByNames("a", std::vector<std::string>(n, "f2")); }},
    };
    for (const Append& route : appends) {
        SCOPED_TRACE(route.what);
        // Starts each route again at 9998 frames, replacing the list the route before had filled.
        // Adding 3 would make 10001, so none of them is kept; adding 2 lands exactly on 10000.
        anim.add("a", std::vector<int32_t>(most - 2, 1));
        EXPECT_EQ(warningOf([&] { route.append(3); }),
                  "[WARNING] Could not append frames to animation \"a\": an animation may hold at most 10000 frames "
                  "(10001 given)");
        EXPECT_EQ(anim.getByName("a")->frames->items.size(), most - 2) << "nothing of the append is kept";
        route.append(2);
        EXPECT_EQ(anim.getByName("a")->frames->items.size(), most);
    }

    // Animations: a sprite of 1,000 plays on; the next new name is refused, a replacement is not.
    anim.clearAnimations();
    for (size_t i = 0; i < PxAnimationController::kMaxAnimations; ++i)
        anim.add("anim" + std::to_string(i), {int32_t(i % 10), int32_t((i + 1) % 10)});
    EXPECT_EQ(anim.getNameList().size(), PxAnimationController::kMaxAnimations);
    EXPECT_EQ(warningOf([&] { anim.addByPrefix("one more", "f"); }),
              "[WARNING] Could not create animation: a sprite may hold at most 1000 animations");
    EXPECT_FALSE(anim.exists("one more"));
    // The sprite is full, but this name exists already, so the number of animations doesn't grow
    // and the definition goes through.
    anim.add("anim7", {3});
    EXPECT_EQ(framesOf("anim7"), (std::vector<int>{3}));
    anim.play("anim999");
    anim.update(0.1);
    EXPECT_EQ(anim.get_name(), std::optional<std::string>("anim999"));
    // Removing one makes room, so the name refused above is now accepted.
    anim.remove("anim0");
    anim.add("one more", {1});
    EXPECT_TRUE(anim.exists("one more"));
}

// Code reaching the controller by name gets the refusal as an error naming the call.
TEST_F(ControllerFixture, ScriptDefinitionsByNamePastTheBoundsRaiseNamingTheCall) {
    useTenFrames();
    rt::Value controller(static_cast<rt::Object*>(&anim));
    auto ints = [](size_t n, int32_t v) {
        auto list = rt::make<rt::Array>();
        for (size_t i = 0; i < n; ++i) list->push(rt::Value(v));
        return rt::Value(list);
    };
    // Answers the text of the error, or an empty string when the call went through, so the
    // expectations below use "" for success.
    auto errorOf = [&](const char* call, std::vector<rt::Value> args) {
        try {
            rt::callMethod(controller, call, rt::Args(args.data(), args.size()));
        } catch (const rt::Exception& e) {
            return e.value().toString();
        }
        return std::string();
    };
    const size_t over = PxAnimationController::kMaxFrames + 1;
    EXPECT_EQ(errorOf("addByIndices", {rt::Value("a"), rt::Value("f"), ints(over, 1), rt::Value("")}),
              "animation.addByIndices: refused, an animation may hold at most 10000 frames (10001 given)");
    EXPECT_EQ(errorOf("add", {rt::Value("a"), ints(over, 1)}),
              "animation.add: refused, an animation may hold at most 10000 frames (10001 given)");
    EXPECT_FALSE(anim.exists("a"));
    EXPECT_EQ(errorOf("addByIndices", {rt::Value("a"), rt::Value("f"), ints(3, 1), rt::Value("")}), "");
    // The animation already holds 3 frames. over - 3 is 9998, so the total is 10001, one past the
    // bound, and the length of 3 must be unchanged afterwards.
    EXPECT_EQ(errorOf("append", {rt::Value("a"), ints(over - 3, 2)}),
              "animation.append: refused, an animation may hold at most 10000 frames (10001 given)");
    EXPECT_EQ(anim.getByName("a")->frames->items.size(), 3u);
    // Starts at 1 because "a" already takes one place: n1 to n999 and "a" make 1000, and the next
    // new name is refused. ASSERT stops at the first failure instead of reporting hundreds.
    for (size_t i = 1; i < PxAnimationController::kMaxAnimations; ++i)
        ASSERT_EQ(errorOf("add", {rt::Value("n" + std::to_string(i)), ints(1, 1)}), "") << i;
    EXPECT_EQ(errorOf("addByPrefix", {rt::Value("last"), rt::Value("f")}),
              "animation.addByPrefix: refused, a sprite may hold at most 1000 animations");
}

}  // namespace

namespace {

// A name longer than the bound is kept by no definition nor rename, whichever route asks; one at
// the bound is an ordinary name.
TEST_F(ControllerFixture, NoDefinitionOrRenameKeepsANameLongerThanTheBound) {
    useTenFrames();
    // The bound counts bytes. Each 'n' is one byte, so this name has 1024 and the one below 1025,
    // the number the warning gives.
    const std::string longest(PxAnimationController::kMaxNameBytes, 'n');
    const std::string tooLong = longest + "n";
    struct Route {
        const char* what;
        std::function<void(const std::string&)> define;
    };
    const Route routes[] = {
        {"add",
         [&](const std::string& name) {
             anim.add(name, {1, 2});
         }},
        {"addByPrefix", [&](const std::string& name) { anim.addByPrefix(name, "f"); }},
        {"addByIndices", [&](const std::string& name) { anim.addByIndices(name, "f", {1}, ""); }},
        {"addByStringIndices", [&](const std::string& name) { anim.addByStringIndices(name, "f", {"1"}, ""); }},
        {"addByNames", [&](const std::string& name) { anim.addByNames(name, {"f3"}); }},
        {"rename",
         [&](const std::string& name) {
             // Defined inside the route because the loop clears all animations first, and a rename
             // needs something to rename. The second round defines "old" again before renaming it
             // to the longest name allowed.
             anim.add("old", {1});
             anim.rename("old", name);
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        anim.clearAnimations();
        // Rename warns with its own verb. The label is compared as a std::string, since comparing
        // two char pointers would compare addresses and not the text.
        EXPECT_EQ(warningOf([&] { route.define(tooLong); }),
                  "[WARNING] Could not " + std::string(route.what == std::string("rename") ? "rename" : "create") +
                      " animation: an animation name may be at most 1024 bytes (1025 given)");
        EXPECT_FALSE(anim.exists(tooLong));
        // Looks at whatever names are left, so an overlong name kept in some altered form would be
        // noticed too, which exists(tooLong) alone would miss.
        for (const std::string& name : anim.getNameList()) EXPECT_LE(name.size(), PxAnimationController::kMaxNameBytes);
        route.define(longest);
        EXPECT_TRUE(anim.exists(longest));
    }
}

}  // namespace
