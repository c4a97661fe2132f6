// What the pieces of a hold share, through the play state's own chart loading: one colour shift
// and shader per note (not per piece), one frame collection for every note of the skin, and each
// note's animations still its own lists with the frames the skin names.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "px/PxSprite.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "source/data/Song.h"
#include "source/play/Note.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

namespace game::testing {
namespace {

std::vector<int32_t> holdPiecesFramesOf(const px::PxAnimation* anim) {
    std::vector<int32_t> out;
    if (anim && anim->frames)
        for (const rt::Value& v : anim->frames->items) out.push_back(v.asInt());
    return out;
}

TEST_F(PlayStateTest, ThePiecesOfAHoldShareItsShaderAndTheSkinsFrames) {
    // A step is 125 ms: holds of 20 s and 500 ms give 160 and 4 pieces after their heads; the tap
    // in the same lane as the first hold has a colour shift of its own.
    setChart({{1000, 1, 20000}, {22000, 1}, {23000, 2, 500}});
    PlayState& s = open();
    std::map<const Note*, std::set<const rt::Object*>> shadersOfNote;
    std::set<const rt::Object*> frameCollections, animationLists;
    size_t pieces = 0;
    for (const auto& n : s.unspawnNotes) {
        const Note* head = n->isSustainNote ? n->parent.get() : n.get();
        ASSERT_NE(head, nullptr);
        shadersOfNote[head].insert(n->shader.get());
        EXPECT_EQ(n->shader.get(), n->colorSwap->shader.get());
        frameCollections.insert(n->frames.get());
        if (!n->isSustainNote) continue;
        ++pieces;
        const rt::Ref<px::PxAnimation> hold = n->animation->getByName(n->laneColor() + "hold");
        ASSERT_TRUE(hold);
        animationLists.insert(hold->frames.get());
    }
    const size_t longHold = size_t(Song::holdPieces(20000, 125)), shortHold = size_t(Song::holdPieces(500, 125));
    EXPECT_GE(longHold, 160u);
    EXPECT_EQ(pieces, longHold + shortHold);
    ASSERT_EQ(shadersOfNote.size(), 3u);
    std::set<const rt::Object*> shaders;
    for (const auto& [head, set] : shadersOfNote) {
        EXPECT_EQ(set.size(), 1u) << "note at " << head->strumTime;
        shaders.insert(set.begin(), set.end());
    }
    EXPECT_EQ(shaders.size(), 3u);
    EXPECT_EQ(frameCollections.size(), 1u);
    // Each piece keeps lists of its own: a script changing one note's animation changes no other.
    EXPECT_EQ(animationLists.size(), pieces);

    // The animations hold what addByPrefix finds in the skin, for a tap and for a piece.
    const rt::Ref<Note>& tap = s.unspawnNotes.front();
    const rt::Ref<Note>& piece = s.unspawnNotes[1];
    ASSERT_TRUE(piece->isSustainNote);
    auto fresh = rt::make<px::PxSprite>();
    fresh->set_frames(tap->frames);
    const struct {
        const Note* note;
        const char* name;
        const char* prefix;
    } cases[] = {{tap.get(), "blueScroll", "blue0"},
                 {piece.get(), "bluehold", "blue hold piece"},
                 {piece.get(), "blueholdend", "blue hold end"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh->animation->addByPrefix(c.name, c.prefix);
        const std::vector<int32_t> expected = holdPiecesFramesOf(fresh->animation->getByName(c.name).get());
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(holdPiecesFramesOf(c.note->animation->getByName(c.name).get()), expected);
    }

    // One note's pieces take a new shift together; the next note in the lane keeps its own.
    const rt::Ref<Note>& nextTap = s.unspawnNotes[1 + longHold];
    ASSERT_FALSE(nextTap->isSustainNote);
    const double otherHue = nextTap->colorSwap->hue;
    s.unspawnNotes[5]->colorSwap->set_hue(0.25);
    EXPECT_EQ(s.unspawnNotes[100]->colorSwap->hue, 0.25);
    EXPECT_EQ(nextTap->colorSwap->hue, otherHue);
}

}  // namespace
}  // namespace game::testing
