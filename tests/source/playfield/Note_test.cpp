// Notes: construction from the skin, sustain shaping, note types, the hit window and the
// placement the note loop gives a note from its receptor.
#include "source/play/Note.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Playfield_support.h"
#include "px/animation/PxAnimationController.h"
#include "source/data/SettingsAccess.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "source/play/StrumNote.h"

namespace game {
namespace {

using testing::PlayfieldTest;

class NoteTest : public PlayfieldTest {};

std::string animName(const px::PxSprite& s) {
    return s.animation->get_name().value_or("");
}

// A head note and `pieces` sustain pieces after it, as the play state builds a hold.
std::vector<rt::Ref<Note>> hold(double time, int32_t lane, int pieces) {
    std::vector<rt::Ref<Note>> notes{rt::make<Note>(time, lane)};
    for (int i = 0; i < pieces; ++i)
        notes.push_back(rt::make<Note>(time + Conductor::stepCrochet * (i + 1), lane, notes.back(), true));
    return notes;
}

TEST_F(NoteTest, HeadNoteTakesItsLaneSkinAndSize) {
    auto note = rt::make<Note>(1000, 2);
    EXPECT_DOUBLE_EQ(note->x, 316);  // 42 + 50 + 2 lanes of 112
    EXPECT_DOUBLE_EQ(note->y, -2000);
    EXPECT_EQ(animName(*note), "greenScroll");
    EXPECT_EQ(note->get_width(), 14);  // the 20-pixel frame at 0.7
    EXPECT_DOUBLE_EQ(note->scale->y, 0.7);
    EXPECT_EQ(note->earlyHitMult, 1);
    EXPECT_EQ(note->texture, std::optional<std::string>(""));
    EXPECT_EQ(note->get_prevNote(), note.get());
    ASSERT_NE(note->colorSwap, nullptr);
    EXPECT_EQ(note->shader.get(), note->colorSwap->shader.get());

    // The note offset applies outside the editor only; middle scroll moves the lanes left.
    SettingsAccess::setSetting("noteOffset", rt::Value(25));
    SettingsAccess::setSetting("middleScroll", rt::Value(true));
    auto offset = rt::make<Note>(1000, 0);
    EXPECT_DOUBLE_EQ(offset->strumTime, 1025);
    EXPECT_DOUBLE_EQ(offset->x, -278 + 50);
    EXPECT_DOUBLE_EQ(rt::make<Note>(1000, 0, nullptr, false, true)->strumTime, 1000);

    // No lane: no graphics, no colour shift, not moved by lane; a type only copies the splash skin.
    SettingsAccess::setSetting("middleScroll", rt::Value(false));
    chart->set("splashSkin", rt::Value("customSplash"));
    auto laneless = rt::make<Note>(0, -1);
    EXPECT_EQ(laneless->colorSwap, nullptr);
    EXPECT_DOUBLE_EQ(laneless->x, 92);
    laneless->set_noteType(std::string("Hurt Note"));
    EXPECT_EQ(laneless->noteSplashTexture, std::optional<std::string>("customSplash"));
    EXPECT_FALSE(laneless->hitCausesMiss);
    EXPECT_EQ(laneless->noteType, std::nullopt);
}

TEST_F(NoteTest, SustainPiecesStretchToOneStepAtTheScrollSpeed) {
    auto state = playState();
    state->set("songSpeed", rt::Value(2.0));
    Conductor::changeBPM(120);  // 125 ms steps
    auto notes = hold(0, 1, 3);
    // Every piece but the last is a hold piece: 125 / 100 * 1.05 * speed 2.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(animName(*notes[i]), "bluehold");
        EXPECT_NEAR(notes[i]->scale->y, 2.625, 1e-12);
        EXPECT_DOUBLE_EQ(notes[i]->alpha, 0.6);
        EXPECT_FALSE(notes[i]->copyAngle);
        EXPECT_TRUE(notes[i]->hitsoundDisabled);
        EXPECT_EQ(notes[i]->earlyHitMult, 0.5);
    }
    EXPECT_EQ(animName(*notes[3]), "blueholdend");
    EXPECT_DOUBLE_EQ(notes[3]->scale->y, 1);
    EXPECT_DOUBLE_EQ(notes[0]->scale->y, 0.7);  // a head note is never stretched
    EXPECT_EQ(notes[0]->nextNote.get(), notes[1].get());
    EXPECT_EQ(notes[3]->get_prevNote(), notes[2].get());
    // Centred on the sheet's first frame (20 pixels at 0.7) with its own (10 at 0.7).
    EXPECT_DOUBLE_EQ(notes[3]->offsetX, 3.5);
    EXPECT_DOUBLE_EQ(notes[3]->x, notes[0]->x + 3.5);

    // A new factor on the note's own speed stretches hold pieces only.
    notes[1]->set_multSpeed(2);
    notes[3]->set_multSpeed(2);
    notes[0]->set_multSpeed(2);
    EXPECT_NEAR(notes[1]->scale->y, 5.25, 1e-12);
    EXPECT_DOUBLE_EQ(notes[3]->scale->y, 1);
    EXPECT_DOUBLE_EQ(notes[0]->scale->y, 0.7);
}

TEST_F(NoteTest, PixelSustainPiecesFollowThePixelZoom) {
    PlayStateAccess::isPixelStage = true;
    auto notes = hold(0, 0, 2);
    // The ENDS image is 4 by 2 cells of 7 by 6; 6 times larger, hold pieces further by 1.19 and
    // by 6 / the new end piece's height (6 pixels).
    EXPECT_DOUBLE_EQ(notes[1]->originalHeightForCalcs, 6);
    EXPECT_DOUBLE_EQ(notes[2]->scale->y, 6);
    EXPECT_NEAR(notes[1]->scale->y, 6 * 1.05 * 1.25 * 1.19 * 1.0, 1e-9);
    // 30 to the right, less the frame-width correction (7 - 7) * 3.
    EXPECT_DOUBLE_EQ(notes[2]->lastNoteOffsetXForPixelAutoAdjusting, 0);
    EXPECT_FALSE(notes[2]->antialiasing);
    EXPECT_EQ(animName(*notes[0]), "purpleScroll");
    EXPECT_EQ(notes[0]->get_width(), 102);  // a 17-pixel cell at 6
}

TEST_F(NoteTest, NoteTypesAndTheLaneColour) {
    auto hsv = rt::make<rt::Array>();
    for (int lane = 0; lane < 4; ++lane) {
        auto entry = rt::make<rt::Array>();
        entry->push(rt::Value(90 * lane));
        entry->push(rt::Value(50));
        entry->push(rt::Value(0));
        hsv->push(rt::Value(entry));
    }
    SettingsAccess::setSetting("arrowHSV", rt::Value(hsv));

    auto opponent = rt::make<Note>(0, 2);
    opponent->set_noteType(std::string("Hurt Note"));
    EXPECT_FALSE(opponent->ignoreNote);
    EXPECT_TRUE(opponent->hitCausesMiss);
    EXPECT_DOUBLE_EQ(opponent->missHealth, 0.3);
    EXPECT_EQ(opponent->noteSplashTexture, std::optional<std::string>("HURTnoteSplashes"));
    EXPECT_EQ(opponent->colorSwap->hue, 0);
    EXPECT_EQ(opponent->noteSplashHue, 0);
    EXPECT_EQ(animName(*opponent), "greenScroll");  // replayed on the hurt skin
    // Again: the type's effects stay, the lane's shift comes back.
    opponent->set_noteType(std::string("Hurt Note"));
    EXPECT_DOUBLE_EQ(opponent->colorSwap->hue, 0.5);
    EXPECT_DOUBLE_EQ(opponent->noteSplashSat, 0.5);
    EXPECT_TRUE(opponent->hitCausesMiss);

    auto head = rt::make<Note>(0, 1);
    auto piece = rt::make<Note>(125, 1, head, true);
    piece->mustPress = true;
    piece->set_noteType(std::string("Hurt Note"));
    EXPECT_TRUE(piece->ignoreNote);
    EXPECT_DOUBLE_EQ(piece->missHealth, 0.1);

    auto alt = rt::make<Note>(0, 3);
    alt->set_noteType(std::string("Alt Animation"));
    EXPECT_EQ(alt->animSuffix, "-alt");
    EXPECT_DOUBLE_EQ(alt->colorSwap->hue, 0.75);
    auto quiet = rt::make<Note>(0, 3);
    quiet->set_noteType(std::string("No Animation"));
    EXPECT_TRUE(quiet->noAnimation && quiet->noMissAnimation);
    auto gf = rt::make<Note>(0, 3);
    gf->set_noteType(std::string("GF Sing"));
    EXPECT_TRUE(gf->gfNote);
    auto other = rt::make<Note>(0, 3);
    other->set_noteType(std::string("Hey!"));
    EXPECT_EQ(other->noteType, std::optional<std::string>("Hey!"));
}

TEST_F(NoteTest, TextureAssignmentsReloadOnlyOnChange) {
    auto note = rt::make<Note>(0, 0);
    auto frames = note->frames;
    note->set_texture(std::string(""));
    EXPECT_EQ(note->frames, frames);
    note->set_texture(std::string("HURTNOTE_assets"));
    EXPECT_NE(note->frames, frames);
    EXPECT_EQ(animName(*note), "purpleScroll");
    note->set_texture(std::string(""));  // back to the chart's skin
    EXPECT_EQ(note->frames, frames);

    // A chart skin of one character is taken by notes (receptors refuse it); a missing image
    // keeps the graphics.
    chart->set("arrowSkin", rt::Value("x"));
    auto oneChar = rt::make<Note>(0, 0);
    EXPECT_EQ(oneChar->frames, nullptr);
}

TEST_F(NoteTest, HitWindowFollowsTheClock) {
    const double safe = Conductor::safeZoneOffset;  // 166.67 ms
    struct Case {
        const char* name;
        bool mustPress;
        double lateHitMult;
        double position;  // song time, the note being due at 1000
        bool canBeHit, tooLate, wasGoodHit;
    };
    const Case cases[] = {
        {"player, early edge not reached", true, 1, 1000 - safe - 1, false, false, false},
        {"player, inside early", true, 1, 1000 - safe + 1, true, false, false},
        {"player, late", true, 1, 1000 + safe - 1, true, false, false},
        {"player, half late window passed", true, 0.5, 1000 + safe / 2 + 1, false, false, false},
        {"player, past the full window", true, 0.5, 1000 + safe + 1, false, true, false},
        {"opponent, before its time", false, 1, 999, false, false, false},
        {"opponent, at its time", false, 1, 1000, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto note = rt::make<Note>(1000, 0);
        note->mustPress = c.mustPress;
        note->lateHitMult = c.lateHitMult;
        Conductor::songPosition = c.position;
        note->update(0);
        EXPECT_EQ(note->canBeHit, c.canBeHit);
        EXPECT_EQ(note->tooLate, c.tooLate);
        EXPECT_EQ(note->wasGoodHit, c.wasGoodHit);
        EXPECT_DOUBLE_EQ(note->alpha, c.tooLate ? 0.3 : 1);
    }
    // An opponent's hold piece follows its hit predecessor within its early window.
    auto notes = hold(1000, 0, 1);
    Conductor::songPosition = 1000;
    notes[0]->update(0);
    notes[1]->update(0);  // due at 1125, early window 83 ms: not yet
    EXPECT_FALSE(notes[1]->wasGoodHit);
    Conductor::songPosition = 1125 - safe * 0.5 + 1;
    notes[1]->update(0);
    EXPECT_TRUE(notes[1]->wasGoodHit);
}

TEST_F(NoteTest, PlacementFromTheReceptorInBothScrollDirections) {
    auto strum = rt::make<StrumNote>(42, 50, 1, 1);
    strum->postAddedToGroup();
    const double sx = strum->x, sy = strum->y;
    struct Case {
        const char* name;
        bool down;
        bool sustainEnd;
        double position, speed, bpm;
        double distance, y;
    };
    // Distance = ±0.45 × (position − time) × speed; the note is due at 1000.
    const double endShift = [] {
        // A down-scroll hold end at 100 bpm (600 ms beats), speed 2.
        double y = 10.5 * (600.0 / 400) * 1.5 * 2 + 46 * 1;
        y -= 46 * (1 - 600.0 / 600) * 2;
        y -= 19;
        y += 56 - 60.5 * 1;
        y += 27.5 * (100.0 / 100 - 1) * 1;
        return y;
    }();
    const Case cases[] = {
        {"up, 500 ms ahead", false, false, 500, 1, 120, 225, sy + 225},
        {"up, speed 2.5", false, false, 600, 2.5, 120, 450, sy + 450},
        {"up, passed", false, false, 1200, 1, 120, -90, sy - 90},
        {"down, 500 ms ahead", true, false, 500, 1, 120, -225, sy - 225},
        {"down, speed 2.5", true, false, 600, 2.5, 120, -450, sy - 450},
        {"down, hold end meets the receptor", true, true, 500, 2, 100, -450, sy - 450 + endShift},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        strum->downScroll = c.down;
        rt::Ref<Note> note;
        if (c.sustainEnd) {
            auto head = rt::make<Note>(1000 - 125, 1);
            note = rt::make<Note>(1000, 1, head, true);
        } else {
            note = rt::make<Note>(1000, 1);
        }
        note->followStrum(*strum, c.position, c.speed, c.bpm);
        EXPECT_NEAR(note->distance, c.distance, 1e-9);
        EXPECT_NEAR(note->y, c.y, 1e-9);
        EXPECT_NEAR(note->x, sx + note->offsetX, 1e-9);
        EXPECT_DOUBLE_EQ(note->alpha, strum->alpha * note->multAlpha);
    }
    // A turned lane: 0 degrees runs to the right.
    strum->direction = 0;
    strum->downScroll = false;
    auto sideways = rt::make<Note>(1000, 1);
    sideways->followStrum(*strum, 500, 1, 120);
    EXPECT_NEAR(sideways->x, sx + 225, 1e-9);
    EXPECT_NEAR(sideways->y, sy, 1e-9);
    EXPECT_DOUBLE_EQ(sideways->angle, -90);
}

}  // namespace
}  // namespace game
