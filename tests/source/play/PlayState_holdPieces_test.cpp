// What the pieces of a hold share, through the play state's own chart loading: one shader per
// note while no piece's colour shift changes, one frame collection for every note of the skin
// (its picture looked up by path once, not for every piece), and each note's animations still
// its own lists with the frames the skin names; and what they do not: each piece's colour shift.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "px/PxSprite.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Path.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/play/ColorSwap.h"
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

    // The picture is looked up by path once for a run of notes of one skin, not once a piece.
    size_t lookups = 0;
    for (const std::string& asset : Paths::localTrackedAssets)
        if (asset.find("NOTE_assets") != std::string::npos) ++lookups;
    EXPECT_LT(lookups, 20u) << "for " << pieces << " pieces";
}

// Each piece keeps the colour shift a script gives it, by every route a script has: Lua's
// setPropertyFromGroup on the waiting notes, expression code, the shader's own values read by
// name; a shift per piece (a gradient along the hold) stays per piece, and the pieces no script
// touched still draw with one shader.
TEST_F(PlayStateTest, EachPieceOfAHoldKeepsTheColourShiftAScriptGivesIt) {
    inOwnFolder();
    // A hold of 17 pieces after its head, then a tap in the same lane.
    setChart({{1000, 1, 2000}, {4000, 1}});
    writeFile("mods/scripts/colours.lua",
              "function onCreatePost()\n"
              "  setPropertyFromGroup('unspawnNotes', 3, 'colorSwap.hue', 0.5)\n"
              "  for i = 5, 12 do setPropertyFromGroup('unspawnNotes', i, 'colorSwap.brightness', (i - 4) / 10) end\n"
              "  runScriptCode('game.unspawnNotes[14].colorSwap.saturation = 0.75;')\n"
              "  runScriptCode('game.unspawnNotes[15].shader.uTime.value = [0.125, 0, 0];')\n"
              "end\n");
    PlayState& s = open();
    ASSERT_EQ(s.unspawnNotes.size(), 19u);
    ASSERT_FALSE(s.unspawnNotes[0]->isSustainNote);
    ASSERT_TRUE(s.unspawnNotes[17]->isSustainNote);
    struct Shift {
        double hue = 0, saturation = 0, brightness = 0;
    };
    std::vector<Shift> expected(19);
    expected[3].hue = 0.5;
    for (size_t i = 5; i <= 12; ++i) expected[i].brightness = double(i - 4) / 10;
    expected[14].saturation = 0.75;
    std::set<const rt::Object*> shaders;
    for (size_t i = 0; i < s.unspawnNotes.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        const Note& n = *s.unspawnNotes[i];
        ASSERT_TRUE(n.colorSwap && n.shader);
        EXPECT_EQ(n.shader.get(), n.colorSwap->shader.get());
        shaders.insert(n.shader.get());
        EXPECT_EQ(n.colorSwap->hue, expected[i].hue);
        EXPECT_EQ(n.colorSwap->saturation, expected[i].saturation);
        EXPECT_EQ(n.colorSwap->brightness, expected[i].brightness);
        // What the note draws with: the shader's values.
        const std::vector<double> drawn = n.colorSwap->shader->uTime->value;
        const std::vector<double> wanted =
            i == 15 ? std::vector<double>{0.125, 0, 0}
                    : std::vector<double>{expected[i].hue, expected[i].saturation, expected[i].brightness};
        EXPECT_EQ(drawn, wanted);
    }
    // Eleven pieces have shaders of their own; the head and the untouched pieces share one, the
    // tap has its own.
    EXPECT_EQ(shaders.size(), 11u + 2u);

    // A change on the head afterwards leaves its pieces as they were.
    s.unspawnNotes[0]->colorSwap->set_hue(0.25);
    EXPECT_EQ(s.unspawnNotes[0]->colorSwap->shader->uTime->value[0], 0.25);
    EXPECT_EQ(s.unspawnNotes[0]->shader.get(), s.unspawnNotes[0]->colorSwap->shader.get());
    for (size_t i : {1, 2, 4, 13, 16, 17})
        EXPECT_EQ(s.unspawnNotes[i]->colorSwap->shader->uTime->value[0], 0) << "piece " << i;

    // A piece given a new shift by name still draws with the shared shader until its own is read:
    // what a script then writes into the shader it reads is that piece's alone.
    const rt::Value piece(s.unspawnNotes[16].get());
    const gfx::Shader* shared = s.unspawnNotes[16]->shader.get();
    rt::setPath(piece, "colorSwap", rt::Value(rt::make<ColorSwap>()));
    rt::setPath(piece, "shader.uTime.value", rt::Value(rt::newArray({rt::Value(0.375), rt::Value(0), rt::Value(0)})));
    EXPECT_NE(s.unspawnNotes[16]->shader.get(), shared);
    EXPECT_EQ(rt::getPath(piece, "shader.uTime.value[0]").asFloat(), 0.375);
    for (size_t i : {1, 2, 4, 13, 17}) {
        EXPECT_EQ(s.unspawnNotes[i]->shader.get(), shared) << "piece " << i;
        EXPECT_EQ(s.unspawnNotes[i]->colorSwap->shader->uTime->value[0], 0) << "piece " << i;
    }
}

}  // namespace
}  // namespace game::testing
