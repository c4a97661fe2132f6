// The pixel dialogue box: variants by song, the opening, typing and skipping, speakers and their
// portraits, lines without a speaker shown whole, and the timed fade-out with its single callback.
#include "source/play/DialogueBox.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "source/MenuTree_support.h"
#include "source/content/GameAssets_support.h"
#include "source/play/PlayStateAccess.h"

namespace game {
namespace {

using testing::MenuTreeTest;

class DialogueBoxTest : public MenuTreeTest {
protected:
    rt::Ref<DialogueBox> open(const char* song, std::initializer_list<const char*> texts) {
        auto chart = rt::make<rt::Record>();
        chart->set("song", rt::Value(song));
        PlayStateAccess::SONG = rt::Value(chart);
        lines = rt::make<rt::Array>();
        for (const char* t : texts) lines->push(rt::Value(t));
        auto box = rt::make<DialogueBox>(false, lines);
        box->nextDialogueThing = [this] { ++next; };
        box->skipDialogueThing = [this] { ++skipped; };
        box->finishThing = [this] { ++finished; };
        return box;
    }
    // Until the current line is fully shown (at most two seconds).
    void typeOut(DialogueBox& box) {
        for (int i = 0; i < 120 && !box.dialogueEnded; ++i) frames(box, 1);
    }

    rt::Ref<rt::Array> lines;
    int next = 0, skipped = 0, finished = 0;
};

TEST_F(DialogueBoxTest, SpeakersPortraitsAndWholeLines) {
    auto box = open("Senpai", {":dad:Hello: there", ":bf:Yo", ":bf:Again", "blah blah blah"});
    ASSERT_TRUE(sound->music);
    EXPECT_EQ(sound->music->get_volume(), 0);

    accept(*box);  // during the opening: nothing
    EXPECT_EQ(soundsPlayed("clickText"), 0);
    EXPECT_FALSE(box->dialogueStarted);
    frames(*box, 20);  // the opening ends (its prefix also takes the resting frames), the first line starts
    ASSERT_TRUE(box->dialogueStarted);
    EXPECT_EQ(box->box->animation->get_name().value_or(""), "normal");
    EXPECT_EQ(box->curCharacter, "dad");
    EXPECT_EQ(lines->items[0].asString(), "Hello: there");
    EXPECT_TRUE(box->portraitLeft->visible);
    EXPECT_EQ(box->portraitLeft->animation->get_name().value_or(""), "enter");
    EXPECT_EQ(next, 1);

    // Accept while typing shows the whole line; the hand follows with the completion.
    accept(*box);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(soundsPlayed("clickText"), 1);
    frames(*box, 1);
    EXPECT_TRUE(box->dialogueEnded);
    EXPECT_TRUE(box->handSelect->visible);
    EXPECT_EQ(box->dropText->get_text(), "Hello: there");

    accept(*box);  // "bf": the right portrait enters, the left one goes
    EXPECT_EQ(lines->length(), 3);
    EXPECT_FALSE(box->portraitLeft->visible);
    EXPECT_TRUE(box->portraitRight->visible);
    EXPECT_FALSE(box->handSelect->visible);
    typeOut(*box);
    frames(*box, 30);
    accept(*box);  // "bf" again: the entry is not restarted
    EXPECT_EQ(box->portraitRight->animation->get_curAnim()->curFrame, 2);

    typeOut(*box);
    accept(*box);  // no speaker: the line is shown whole and the portraits stay
    EXPECT_EQ(box->curCharacter, "");
    EXPECT_EQ(lines->items[0].asString(), "blah blah blah");
    EXPECT_TRUE(box->portraitRight->visible);
    typeOut(*box);
    frames(*box, 1);
    EXPECT_EQ(box->dropText->get_text(), "blah blah blah");
    EXPECT_EQ(next, 4);
}

TEST_F(DialogueBoxTest, ClosingFadesOutAndFinishesOnce) {
    auto box = open("thorns", {":dad:Only line"});
    frames(*box, 20);
    EXPECT_EQ(box->swagDialogue->color, int32_t(0xFFFFFFFF));  // white words on a black shadow
    EXPECT_EQ(box->dropText->color, int32_t(0xFF000000));
    EXPECT_FALSE(box->portraitLeft->visible);
    typeOut(*box);

    accept(*box);
    EXPECT_TRUE(box->isEnding);
    EXPECT_EQ(soundsPlayed("clickText"), 1);
    accept(*box);  // a second press during the closing does nothing
    EXPECT_EQ(soundsPlayed("clickText"), 1);
    frames(*box, 70, 1.0 / 60);  // about 1.17 s: the five fading steps are done, not the end
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(box->box->alpha, 0, 1e-9);
    EXPECT_NEAR(box->swagDialogue->alpha, 0, 1e-9);
    EXPECT_EQ(box->dropText->alpha, box->swagDialogue->alpha);
    frames(*box, 30);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(box->exists);
    frames(*box, 60);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxTest, VariantsBySong) {
    auto roses = open("roses", {":dad:Hm"});
    EXPECT_EQ(soundsPlayed("ANGRY_TEXT_BOX"), 1);
    EXPECT_FALSE(sound->music);
    frames(*roses, 20);
    EXPECT_EQ(roses->curCharacter, "dad");
    EXPECT_FALSE(roses->portraitLeft->visible);  // never shown for this song
    EXPECT_FALSE(roses->portraitRight->visible);

    // Another song: the veil alone, and updates do nothing else.
    auto other = open("tutorial", {":dad:Hi"});
    EXPECT_EQ(other->get_length(), 1);
    EXPECT_FALSE(other->swagDialogue);
    frames(*other, 10);
    accept(*other);
    EXPECT_EQ(next, 1);  // from the roses box only
}

// The game's own pixel boxes (the school week's three songs), opened at their place and scale:
// the whole picture, text and hand included, lies on the 1280 x 720 screen.
class DialogueBoxGameArtTest : public DialogueBoxTest {
protected:
    void SetUp() override {
        DialogueBoxTest::SetUp();
        testing::useGameAssets();
    }
};

TEST_F(DialogueBoxGameArtTest, EachSchoolSongsBoxLiesOnTheScreen) {
    for (const char* song : {"Senpai", "Roses", "Thorns"}) {
        SCOPED_TRACE(song);
        auto box = open(song, {":dad:A line long enough to take two rows of the box when it is typed out whole."});
        frames(*box, 40);
        ASSERT_TRUE(box->box);
        ASSERT_GT(box->box->get_height(), 0);
        for (px::PxSprite* part :
             {box->box.get(), box->handSelect.get(), static_cast<px::PxSprite*>(box->swagDialogue.get())}) {
            EXPECT_GE(part->y, 0);
            EXPECT_LE(part->y + part->get_height(), px::PxG::height);
            EXPECT_GE(part->x, 0);
            EXPECT_LE(part->x + part->get_width(), px::PxG::width);
        }
        EXPECT_GT(box->swagDialogue->y, box->box->y) << "the text is on the box";
    }
}

}  // namespace
}  // namespace game
