// The speech-bubble dialogue box and its portraits, on the fixture's dialogue data/talk/dialogue.json:
//   0 "left"   "hi"         normal, expression talk
//   1 "left"   "yo"         angry, no speed
//   2 "bf"     "ok"         "loud" (no such bubble), speed 0.1, a blank sound
//   3 "middle" "a b\nc\nd"  angry, speed -1, three rows
// Portraits: left (left side, position [10, 20]), bf (right), middle (centre, scale 0.5, unsmoothed).
#include "source/play/DialogueBoxOrvix.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/math/PxPoint.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/MenuTree_support.h"
#include "source/content/GameAssets_support.h"
#include "source/data/ClientPrefs.h"
#include "source/menus/Alphabet.h"

namespace game {
namespace {

using testing::MenuTreeTest;

class DialogueBoxOrvixTest : public MenuTreeTest {
protected:
    void SetUp() override {
        MenuTreeTest::SetUp();
        file = DialogueBoxOrvix::loadDialogue("talk", "dialogue");
        ASSERT_TRUE(file.record());
    }

    rt::Ref<DialogueBoxOrvix> open() {
        auto box = rt::make<DialogueBoxOrvix>(file);
        box->nextDialogueThing = [this] { ++next; };
        box->skipDialogueThing = [this] { ++skipped; };
        box->finishThing = [this, raw = box.get()] {
            ++finished;
            finishedCleanly = !raw->box && !raw->bgFade && raw->arrayCharacters.empty() && raw->exists;
        };
        return box;
    }
    rt::Value line(int i) const { return file.record()->get("dialogue").array()->items[size_t(i)]; }
    static std::string bubble(const DialogueBoxOrvix& box) { return box.box->animation->get_name().value_or(""); }

    rt::Value file;
    int next = 0, skipped = 0, finished = 0;
    bool finishedCleanly = false;
};

TEST_F(DialogueBoxOrvixTest, FirstLineShowsAtConstructionBeforeTheCallbacksAreSet) {
    auto box = open();
    // The first line is up and typing as soon as the box exists; its next-line call went
    // nowhere, since no caller could have set one yet.
    EXPECT_EQ(box->currentText, 1);
    EXPECT_TRUE(box->box->visible);
    EXPECT_EQ(box->daText->text, "hi");
    EXPECT_EQ(next, 0);
    EXPECT_FALSE(box->dialogueStarted);

    accept(*box);  // the first update only updates the members and ignores accept
    EXPECT_EQ(next, 0);
    EXPECT_EQ(box->currentText, 1);
    EXPECT_FALSE(box->ignoreThisFrame);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(soundsPlayed("dialogueClose"), 0);
    // The second update acts on accept: the line is still typing, so it is finished at once.
    accept(*box);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(next, 0);

    // Veil, portraits, bubble, text: the drawing order.
    auto members = box->get_members();
    EXPECT_EQ(members->items[0].object(), box->bgFade.get());
    EXPECT_EQ(members->items[4].object(), box->box.get());
    EXPECT_EQ(members->items[5].object(), box->daText.get());
    EXPECT_EQ(box->arrayCharacters.size(), 3u);
    EXPECT_EQ(box->arrayCharacters[0]->curCharacter, "left");
}

TEST_F(DialogueBoxOrvixTest, LinesTakeTheirDefaultsAndBubbles) {
    auto box = open();
    frames(*box, 1);
    EXPECT_EQ(bubble(*box), "normalOpen");
    EXPECT_TRUE(box->box->flipX);  // a left speaker flips the bubble
    EXPECT_EQ(line(0).record()->get("text").asString(), "hi");

    // Accept while typing shows the whole line and stays on it.
    EXPECT_FALSE(box->daText->finishedText);
    accept(*box);
    EXPECT_TRUE(box->daText->finishedText);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(box->currentText, 1);
    EXPECT_EQ(soundsPlayed("dialogueClose"), 1);

    frames(*box, 15);  // the opening ends: the resting bubble, offsets with the flip
    EXPECT_EQ(bubble(*box), "normal");
    EXPECT_EQ(box->box->offset->x, 10);
    EXPECT_EQ(box->box->offset->y, 0);

    // The next line: same speaker, another bubble, no opening.
    accept(*box);
    EXPECT_EQ(bubble(*box), "angry");
    EXPECT_EQ(box->box->offset->x, 50);
    EXPECT_EQ(box->box->offset->y, 65);
    EXPECT_EQ(line(1).record()->get("speed").asFloat(), 0.05);  // written back
    EXPECT_EQ(box->arrayCharacters[0]->animation->get_curAnim()->frameRate, 24);

    // Another speaker opens again; an unknown bubble type shows the normal one and stays in the line.
    box->daText->finishText();
    accept(*box);
    EXPECT_EQ(bubble(*box), "normalOpen");
    EXPECT_FALSE(box->box->flipX);
    EXPECT_EQ(line(2).record()->get("boxState").asString(), "loud");
    EXPECT_EQ(box->daText->sound, "dialogue");  // a blank sound is the default one
    EXPECT_NEAR(box->arrayCharacters[1]->animation->get_curAnim()->frameRate, 19.2, 1e-9);
    frames(*box, 15);
    EXPECT_EQ(box->box->offset->y, 10);  // not flipped

    // A centre speaker with the angry bubble; three rows move the text up.
    box->daText->finishText();
    accept(*box);
    EXPECT_EQ(bubble(*box), "center-angryOpen");
    EXPECT_EQ(box->daText->y, 408);
    EXPECT_EQ(box->arrayCharacters[2]->animation->get_curAnim()->frameRate, 48);
    frames(*box, 15);
    EXPECT_EQ(bubble(*box), "center-angry");
    EXPECT_EQ(box->box->offset->x, 50);
    EXPECT_EQ(box->box->offset->y, 40);
    EXPECT_EQ(next, 3);  // lines 2 to 4; the first one showed before the callback was set
}

TEST_F(DialogueBoxOrvixTest, PortraitsEnterAndLeave) {
    auto box = open();
    DialogueCharacter& left = *box->arrayCharacters[0];
    DialogueCharacter& right = *box->arrayCharacters[1];
    DialogueCharacter& middle = *box->arrayCharacters[2];
    EXPECT_EQ(left.x, -60 - 600 + 10);
    EXPECT_EQ(left.y, 60 + 20);
    EXPECT_EQ(left.startingPos, -50);
    EXPECT_EQ(right.startingPos, 1280 - right.get_width() - 100);
    EXPECT_EQ(middle.y, 720 + 50);
    EXPECT_EQ(middle.startingPos, 60);
    EXPECT_FALSE(middle.antialiasing);
    EXPECT_EQ(middle.get_width(), rt::toInt(100 * 0.7 * 0.5));

    frames(*box, 30);  // half a second: the speaker has arrived, the others wait off screen
    EXPECT_EQ(left.x, -50);
    EXPECT_EQ(left.alpha, 1);
    EXPECT_EQ(right.x, right.startingPos + 600);
    EXPECT_EQ(right.alpha, 0.00001);

    // The talking face repeats while typing and rests on its idle face once the line is shown.
    box->daText->finishText();
    frames(*box, 12);
    EXPECT_EQ(left.animation->get_name().value_or(""), "talk-IDLE");
    EXPECT_EQ(left.offset->x, 3);

    box->daText->finishText();
    accept(*box);
    box->daText->finishText();
    accept(*box);  // "bf" speaks
    frames(*box, 30);
    EXPECT_EQ(right.x, right.startingPos);
    EXPECT_EQ(left.x, -50 - 600);
    EXPECT_EQ(left.alpha, 0.00001);
}

TEST_F(DialogueBoxOrvixTest, ClosesInOrderAndFinishesOnce) {
    auto box = open();
    frames(*box, 20);
    for (int i = 0; i < 4; ++i) {
        box->daText->finishText();
        accept(*box);
    }
    EXPECT_EQ(box->currentText, 4);
    box->daText->finishText();
    accept(*box);  // after the last line: the closing begins
    EXPECT_TRUE(box->dialogueEnded);
    EXPECT_FALSE(box->daText->exists);
    EXPECT_EQ(bubble(*box), "center-angryOpen");
    EXPECT_TRUE(box->box->animation->get_curAnim()->reversed);
    EXPECT_EQ(finished, 0);

    for (int i = 0; i < 120 && finished == 0; ++i) {
        if (i % 10 == 0) accept(*box);  // presses during the closing change nothing
        frames(*box, 1);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(finishedCleanly);  // bubble, veil and portraits gone before the callback
    EXPECT_FALSE(box->exists);
    frames(*box, 10);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxOrvixTest, PortraitFilesAndExpressions) {
    // Unknown expressions pick one of the portrait's at random; offsets follow the pick.
    auto left = rt::make<DialogueCharacter>(0, 0, std::string("left"));
    for (int i = 0; i < 10; ++i) {
        left->playAnim(std::string("nope"));
        const std::string shown = left->animation->get_name().value_or("");
        EXPECT_TRUE(shown == "talk" || shown == "happy" || shown == "angry") << shown;
        EXPECT_EQ(left->offset->x, 1);
        EXPECT_TRUE(left->animationIsLoop());
    }
    EXPECT_FALSE(left->animation->get_curAnim()->looped);
    left->playAnim(std::string("talk"), true);
    EXPECT_FALSE(left->animationIsLoop());
    EXPECT_EQ(left->offset->y, 4);

    // Talking frames the same as the idle ones: always the idle variant.
    auto middle = rt::make<DialogueCharacter>(0, 0, std::string("middle"));
    middle->playAnim(std::string("same"));
    EXPECT_EQ(middle->animation->get_name().value_or(""), "same-IDLE");
    EXPECT_EQ(middle->offset->x, 3);

    // Missing and escaping names read the default portrait and keep their own name.
    for (const char* name : {"ghost", "../../../etc/passwd"}) {
        auto face = rt::make<DialogueCharacter>(0, 0, std::string(name));
        EXPECT_EQ(face->curCharacter, name);
        EXPECT_EQ(face->position(), "right");
        EXPECT_TRUE(face->antialiasing);
    }

    // New expressions replace the old ones.
    middle->jsonFile = left->jsonFile;
    middle->reloadAnimations();
    EXPECT_EQ(middle->dialogueAnimations->size(), 3u);
    EXPECT_FALSE(middle->dialogueAnimations->exists(rt::Value("same")));
}

TEST_F(DialogueBoxOrvixTest, BrokenFilesGiveAClearErrorAndNoDialogue) {
    rt::TraceCapture trace;
    EXPECT_TRUE(DialogueBoxOrvix::loadDialogue("talk", "broken").isNull());
    ASSERT_FALSE(trace.lines().empty());
    EXPECT_NE(trace.lines().back().find("Your dialogue file is badly formatted!"), std::string::npos);
    EXPECT_TRUE(DialogueBoxOrvix::loadDialogue("talk", "missing").isNull());
    EXPECT_TRUE(DialogueBoxOrvix::loadDialogue("..", "dialogue").isNull());
    EXPECT_TRUE(DialogueBoxOrvix::loadDialogue("talk", "../talk/dialogue").isNull());
    try {
        DialogueBoxOrvix::parseDialogue("assets/data/talk/broken.json");
        FAIL() << "no error";
    } catch (const rt::Exception& e) {
        EXPECT_NE(e.value().toString().find("assets/data/talk/broken.json is badly formatted"), std::string::npos);
    }
    EXPECT_TRUE(DialogueBoxOrvix::parseDialogue("assets/data/talk/single.json").record());
}

TEST_F(DialogueBoxOrvixTest, MusicFadesInUnderTheDialogue) {
    auto box = rt::make<DialogueBoxOrvix>(file, std::string("Lunchbox"));
    ASSERT_TRUE(sound->music);
    EXPECT_EQ(sound->music->get_volume(), 0);
    for (int i = 0; i < 120; ++i) tick();
    EXPECT_NEAR(sound->music->get_volume(), 1, 1e-9);
}

// The game's own bubble art: for every kind of bubble and speaker side (the right speaker's
// bubble as drawn, the left one's flipped, the middle one's), once the bubble has opened, every
// letter of a long line (wrapped into three rows, so raised) lies on the bubble's white body:
// none runs past its edge and the loud bubbles are not drawn above their text.
class DialogueBoxOrvixGameArtTest : public MenuTreeTest {
protected:
    void SetUp() override {
        MenuTreeTest::SetUp();  // the headless 1280 x 720 game the text wraps by
        testing::useGameAssets();
    }
};

TEST_F(DialogueBoxOrvixGameArtTest, EveryBubbleHoldsItsWholeText) {
    const std::string longLine =
        "The shining notes are Glow Notes. Hit them for a little health, and mind the ones that hurt you!";
    struct Case {
        const char* portrait;  // bf speaks from the right, dad from the left, gf from the middle
        const char* boxState;
        const char* text;
    };
    const Case cases[] = {
        {"bf", "normal", "Beep bop?"},       {"bf", "normal", longLine.c_str()}, {"bf", "angry", longLine.c_str()},
        {"dad", "normal", longLine.c_str()}, {"dad", "angry", longLine.c_str()}, {"gf", "normal", longLine.c_str()},
        {"gf", "angry", longLine.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.portrait) + " " + c.boxState + ": " + c.text);
        auto line = rt::newRecord({{"portrait", rt::Value(c.portrait)},
                                   {"expression", rt::Value("normal")},
                                   {"text", rt::Value(c.text)},
                                   {"boxState", rt::Value(c.boxState)}});
        auto box = rt::make<DialogueBoxOrvix>(
            rt::Value(rt::newRecord({{"dialogue", rt::Value(rt::newArray({rt::Value(line)}))}})));
        // The opening animation plays out; the text is shown whole.
        for (int i = 0; i < 20; ++i) box->update(0.1);
        box->daText->finishText();
        ASSERT_TRUE(box->box);
        const std::string shown = box->box->animation->get_name().value_or("");
        EXPECT_EQ(shown.find("Open"), std::string::npos) << shown;
        if (std::string(c.text) == longLine) {
            EXPECT_EQ(box->daText->rows, 3);
        }
        int letters = 0, off = 0;
        std::string first;
        for (const auto& letter : box->daText->letters) {
            if (!letter || !letter->visible) continue;
            ++letters;
            // Four points a little inside the letter's box, and its middle.
            const double l = letter->x + 2, r = letter->x + letter->get_width() - 2;
            const double t = letter->y + 2, b = letter->y + letter->get_height() - 2;
            for (const auto& [px_, py_] : {std::pair{l, t}, {r, t}, {l, b}, {r, b}, {(l + r) / 2, (t + b) / 2}}) {
                const std::optional<int32_t> pixel = box->box->getPixelAt(px::PxPoint::get(px_, py_));
                const bool white = pixel && (uint32_t(*pixel) >> 24) == 0xFF && (uint32_t(*pixel) & 0xFF) > 0xE0;
                if (white) continue;
                if (off++ == 0) first = "(" + std::to_string(int(px_)) + ", " + std::to_string(int(py_)) + ")";
            }
        }
        EXPECT_GT(letters, 0);
        EXPECT_EQ(off, 0) << "letter points off the bubble, the first at " << first;
    }
}

}  // namespace
}  // namespace game
