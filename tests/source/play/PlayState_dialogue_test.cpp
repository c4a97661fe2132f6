// Dialogue entry and the school intro on the manual clock: when the box opens, when the countdown
// starts, and what a missing or empty conversation does.
#include <gtest/gtest.h>

#include <string>

#include "px/PxG.h"
#include "px/PxSprite.h"
#include "runtime/Containers.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/play/DialogueBoxOrvix.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

using game::PlayState;
using game::testing::RecordingScript;

namespace {

using PlayStateDialogueTest = game::testing::PlayStateTest;

bool shown(PlayState& s, px::PxBasic* b) {
    for (int32_t i = 0; i < s.members->length(); ++i)
        if (s.memberAt(i) == b) return true;
    return false;
}

size_t countdowns(const RecordingScript& script) {
    return script.argsOf("onStartCountdown").size();
}

TEST_F(PlayStateDialogueTest, SchoolIntroWithoutABoxStillStartsTheCountdownAfterTheFade) {
    setChart({});
    chart->set("song", rt::Value("Senpai"));
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    const int32_t before = s.members->length();
    s.schoolIntro(nullptr);
    EXPECT_TRUE(s.inCutscene);
    EXPECT_EQ(s.members->length(), before + 1);        // the black cover
    for (int i = 0; i < 125; ++i) harness->frame(16);  // 2.0 s: six of seven steps
    EXPECT_EQ(countdowns(*script), 0u);
    for (int i = 0; i < 10; ++i) harness->frame(16);
    EXPECT_EQ(countdowns(*script), 1u);
    // The cover (twice the screen wide) is taken off.
    for (int32_t i = 0; i < s.members->length(); ++i) {
        if (auto* sprite = dynamic_cast<px::PxSprite*>(s.memberAt(i))) {
            EXPECT_NE(sprite->get_width(), px::PxG::width * 2);
        }
    }
}

TEST_F(PlayStateDialogueTest, SchoolIntroOpensTheBoxWhenTheFadeEnds) {
    for (const char* song : {"Senpai", "Roses"}) {
        SCOPED_TRACE(song);
        setChart({});
        chart->set("song", rt::Value(song));
        PlayState& s = open();
        const int32_t before = s.members->length();
        auto box = rt::make<game::DialogueBox>(false, rt::newArray({rt::Value(":dad:hello")}));
        s.schoolIntro(box);
        // "roses" shows no cover at all.
        EXPECT_EQ(s.members->length(), before + (std::string(song) == "Senpai" ? 1 : 0));
        for (int i = 0; i < 125; ++i) harness->frame(16);
        EXPECT_FALSE(shown(s, box.get()));
        for (int i = 0; i < 10; ++i) harness->frame(16);
        EXPECT_TRUE(shown(s, box.get()));
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateDialogueTest, DialogueEntryOpensOnceAndAnEmptyFileGoesOnAtOnce) {
    setChart({});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    s.startDialogue(rt::Value(rt::newRecord({{"dialogue", rt::Value(rt::make<rt::Array>())}})));
    EXPECT_FALSE(s.orvixDialogue);
    EXPECT_EQ(countdowns(*script), 1u);

    s.startNextDialogue();
    s.startNextDialogue();
    s.skipDialogue();
    const auto next = script->argsOf("onNextDialogue");
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[1]->get(0).asInt(), 2);
    EXPECT_EQ(script->argsOf("onSkipDialogue").at(0)->get(0).asInt(), 2);
}

// The speech-bubble box shows its first line as it is built, before the play state hooks its
// next-line callback: scripts hear of the lines after the first, counted from 1.
TEST_F(PlayStateDialogueTest, ScriptsHearOfEachLineAfterTheFirst) {
    setChart({});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    auto line = [](const char* text) {
        return rt::Value(rt::newRecord({{"portrait", rt::Value("nobody")}, {"text", rt::Value(text)}}));
    };
    s.startDialogue(rt::Value(rt::newRecord({{"dialogue", rt::Value(rt::newArray({line("one"), line("two")}))}})));
    ASSERT_TRUE(s.orvixDialogue);
    for (int i = 0; i < 5; ++i) harness->frame(16);
    EXPECT_TRUE(script->argsOf("onNextDialogue").empty());
    EXPECT_EQ(s.dialogueCount, 0);

    constexpr int32_t SPACE = 32;  // accept, and not a pause key
    s.orvixDialogue->daText->finishText();
    harness->key(true, SPACE);
    harness->frame(16);
    harness->key(false, SPACE);
    harness->frame(16);
    const auto next = script->argsOf("onNextDialogue");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]->get(0).asInt(), 1);
    EXPECT_EQ(s.orvixDialogue->daText->text, "two");
}

}  // namespace

namespace {

void pressAccept(transitiontest::TransitionGame& game) {
    game.key(true, 32);
    game.frame(16);
    game.key(false, 32);
}

TEST_F(PlayStateDialogueTest, AHugeLineShowsItsStartAndTheConversationGoesOn) {
    // A line of 100,000 letters (a sprite each) cut to what a bubble can hold, then the ordinary
    // close and the countdown. The game's own bubble and portraits.
    setChart({});
    onGameAssets();
    const std::string text =
        std::string(game::DialogueBoxOrvix::kMaxLineLength - 1, 'a') + "\u00e9" + "bcdef" + std::string(100000, 'z');
    rt::Value dialogue =
        rt::Json::parse(R"({"dialogue": [{"portrait": "bf", "text": ")" + text + R"(", "speed": 0.05}]})");
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    rt::TraceCapture trace;
    s.startDialogue(dialogue);
    ASSERT_TRUE(s.orvixDialogue);
    harness->frame(16);
    rt::Ref<game::TypedAlphabet> shownText = s.orvixDialogue->daText;
    ASSERT_TRUE(shownText);
    // Whole characters: the cut falls after the accented letter, not inside it.
    EXPECT_EQ(shownText->text, std::string(game::DialogueBoxOrvix::kMaxLineLength - 1, 'a') + "\u00e9");
    bool said = false;
    for (const std::string& line : trace.lines()) said = said || line.find("the rest is left out") != std::string::npos;
    EXPECT_TRUE(said);
    pressAccept(*harness);  // the typing is finished at once
    pressAccept(*harness);  // the box closes
    harness->frameUntil([&] { return !s.orvixDialogue; }, 16, 200);
    EXPECT_FALSE(s.orvixDialogue);
    EXPECT_EQ(countdowns(*script), 1u);
}

}  // namespace
