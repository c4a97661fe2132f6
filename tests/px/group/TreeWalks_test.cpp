// The engine's walks over a tree of groups end at a cycle a script wrote into a list (no adding
// call sees a push into the list it shares): a running game's frames, the mouse events' display
// order, the debugger's selection, and the overlap tests of objects, pointers, tile maps and the
// quad tree. Each reaches what the tree holds as it would without the cycle.
#include <gtest/gtest.h>

#include <vector>

#include "px/PxObject.h"
#include "px/group/PxGroup.h"
#include "px/input/PxPointer.h"
#include "px/input/mouse/PxMouseEvent.h"
#include "px/input/mouse/PxMouseEventManager.h"
#include "px/system/PxQuadTree.h"
#include "tests/px/system/debug/interaction/InteractionFixture.h"
#include "tests/px/tile/TilemapFixture.h"

using px::PxBasic;
using px::PxGroup;
using px::PxObject;
using rt::Ref;

namespace treewalks {

// Pushes `holder` into `g`'s own list, as a script's `g.members.push(holder)` does, and counts it
// in `length` (as a script's write of the field would).
void pushInto(PxGroup& g, PxBasic* holder) {
    g.members->push(rt::Value(static_cast<rt::Object*>(holder)));
    g.length = g.slotCount();
}

TEST(TreeWalks, TheGameRunsFramesOfAStateWrittenIntoItsOwnTree) {
    inputtest::InputGame game;
    auto inner = rt::make<PxGroup>();
    auto inTree = rt::make<PxObject>(0, 0, 10, 10), alongside = rt::make<PxObject>(0, 0, 10, 10);
    inTree->velocity->set(100, 0);
    alongside->velocity->set(100, 0);
    inner->add(inTree.get());
    game.state->add(inner.get());
    game.state->add(alongside.get());
    pushInto(*inner, game.state.get());
    for (int i = 0; i < 3; ++i) game.step();
    EXPECT_GT(alongside->x, 0);
    EXPECT_EQ(inTree->x, alongside->x);  // one step a frame, as the object beside the cycle
    px::PxMouseEvent::globalManager->add(inTree.get());
    px::PxMouseEvent::globalManager->reorder();
    px::PxMouseEvent::globalManager->remove(inTree.get());
    inner->remove(game.state.get());
}

using TreeWalksInTheDebugger = interactiontest::InteractionFixture;

TEST_F(TreeWalksInTheDebugger, TheSelectionFindsASpriteOnceInATreeThatHoldsItsState) {
    auto inner = rt::make<PxGroup>();
    game.state->add(inner.get());
    auto s = sprite(50, 50, 10, 10, inner.get());
    pushInto(*inner, game.state.get());
    std::vector<Ref<PxBasic>> items;
    px::PxRect area(55, 55, 0, 0);
    window->findItemsWithinState(items, game.state.get(), area);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].get(), s.get());
    inner->remove(game.state.get());
}

TEST(TreeWalks, OverlapTestsOfAGroupInItsOwnList) {
    auto g = rt::make<PxGroup>();
    auto member = rt::make<PxObject>(100, 100, 10, 10);
    g->add(member.get());
    pushInto(*g, g.get());
    auto object = rt::make<PxObject>(0, 0, 10, 10);
    EXPECT_FALSE(object->overlaps(g.get()));
    EXPECT_TRUE(object->overlapsAt(95, 95, g.get()));
    EXPECT_FALSE(object->overlapsAt(50, 50, g.get()));

    px::PxPointer pointer;
    EXPECT_FALSE(pointer.overlaps(g.get()));

    // An empty map of one tile row: nothing in the group is on a wall.
    auto map = tiletest::mapOf({{0, 0, 0, 0}});
    EXPECT_FALSE(map->overlaps(g.get()));
    EXPECT_FALSE(map->overlapsAt(0, 0, g.get()));

    // The quad tree takes the member once: one pair with an object on it.
    const int32_t divisions = px::PxQuadTree::divisions;
    px::PxQuadTree::divisions = 2;
    auto onIt = rt::make<PxObject>(102, 102, 4, 4);
    int pairs = 0;
    Ref<px::PxQuadTree> root = px::PxQuadTree::recycle(0, 0, 200, 200);
    root->load(g.get(), onIt.get(), [&](PxBasic*, PxBasic*) { ++pairs; });
    EXPECT_TRUE(root->execute());
    root->destroy();
    EXPECT_EQ(pairs, 1);
    px::PxQuadTree::divisions = divisions;
    g->destroy();
}

}  // namespace treewalks
