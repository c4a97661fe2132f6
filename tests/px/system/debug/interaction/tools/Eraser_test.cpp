#include "px/system/debug/interaction/tools/Eraser.h"

#include <gtest/gtest.h>

#include "px/group/PxSpriteGroup.h"
#include "px/system/debug/interaction/InteractionFixture.h"
#include "px/system/debug/interaction/tools/Pointer.h"

using interactiontest::InteractionFixture;
using px::Interaction;

namespace {

bool holds(px::PxGroup& group, px::PxBasic* object) {
    for (int32_t i = 0; i < group.slotCount(); ++i)
        if (group.memberAt(i) == object) return true;
    return false;
}

class EraserTest : public InteractionFixture {
protected:
    // Delete pressed and released; the eraser acts in the second update after the release.
    void pressDelete(bool shift) {
        if (shift) key(true, Interaction::KEY_SHIFT);
        key(true, Interaction::KEY_DELETE);
        key(false, Interaction::KEY_DELETE);
        update();
        update();
        if (shift) key(false, Interaction::KEY_SHIFT);
    }
};

TEST_F(EraserTest, DeleteKillsTheSelectionWithAnyToolActive) {
    window->setActiveTool(&tool<px::Pointer>());
    auto a = sprite(10, 10, 10, 10);
    auto b = sprite(30, 10, 10, 10);
    auto kept = sprite(50, 10, 10, 10);
    window->selectedItems->add(a.get());
    window->selectedItems->add(b.get());

    pressDelete(false);
    for (px::PxSprite* s : {a.get(), b.get()}) {
        EXPECT_FALSE(s->alive);
        EXPECT_FALSE(s->exists);
        // Killed, not dropped: still in the state.
        EXPECT_TRUE(holds(*game.state, s));
    }
    EXPECT_TRUE(kept->exists);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(window->activeTool.get(), &tool<px::Pointer>());
}

TEST_F(EraserTest, ShiftDeleteTakesTheObjectsOutOfEveryGroupOfTheState) {
    auto outer = rt::make<px::PxGroup>();
    auto inner = rt::make<px::PxGroup>();
    auto twice = sprite(10, 10, 10, 10);
    // Right after the object: a group that holds it too (the walk must not step over it).
    game.state->add(outer.get());
    outer->add(inner.get());
    inner->add(twice.get());
    auto deep = sprite(30, 30, 10, 10, inner.get());
    auto spriteGroup = rt::make<px::PxSpriteGroup>();
    game.state->add(spriteGroup.get());
    auto inSpriteGroup = rt::make<px::PxSprite>(60, 60);
    inSpriteGroup->makeGraphic(5, 5);
    spriteGroup->add(inSpriteGroup.get());
    auto survivor = sprite(80, 80, 10, 10, inner.get());

    // The selection is a plain group underneath: a group can end up in it.
    px::PxGroup& selected = *window->selectedItems;
    for (px::PxBasic* s :
         std::initializer_list<px::PxBasic*>{twice.get(), deep.get(), inSpriteGroup.get(), inner.get()})
        selected.add(s);

    pressDelete(true);
    EXPECT_FALSE(holds(*game.state, twice.get()));
    EXPECT_FALSE(holds(*inner, twice.get()));
    EXPECT_FALSE(holds(*inner, deep.get()));
    EXPECT_FALSE(deep->exists);
    // A sprite group keeps its members: killed, not dropped.
    EXPECT_FALSE(inSpriteGroup->exists);
    EXPECT_TRUE(holds(*spriteGroup->group, inSpriteGroup.get()));
    // A selected group is neither killed nor entered.
    EXPECT_TRUE(inner->exists);
    EXPECT_TRUE(holds(*outer, inner.get()));
    EXPECT_TRUE(holds(*inner, survivor.get()));
    EXPECT_TRUE(survivor->exists);
    EXPECT_TRUE(selection().empty());
}

TEST_F(EraserTest, NothingHappensWhileTheWindowIsHidden) {
    auto a = sprite(10, 10, 10, 10);
    window->selectedItems->add(a.get());
    px::PxG::debugger->visible = false;
    pressDelete(false);
    px::PxG::debugger->visible = true;
    EXPECT_TRUE(a->exists);
    EXPECT_EQ(selection().size(), 1u);
}

TEST_F(EraserTest, ChoosingTheEraserDeletesAtOnceAndLeavesNoActiveTool) {
    auto a = sprite(10, 10, 10, 10);
    window->selectedItems->add(a.get());
    key(true, Interaction::KEY_SHIFT);
    window->setActiveTool(&tool<px::Eraser>());
    key(false, Interaction::KEY_SHIFT);
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(holds(*game.state, a.get()));
    EXPECT_EQ(window->activeTool, nullptr);
    EXPECT_TRUE(px::PxG::mouse->enabled);

    // An empty selection: nothing changes.
    auto b = sprite(10, 10, 10, 10);
    window->setActiveTool(&tool<px::Eraser>());
    EXPECT_TRUE(b->exists);
}

}  // namespace
