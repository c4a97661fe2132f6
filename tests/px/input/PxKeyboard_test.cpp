/*
 * Tests the keyboard of a running game through two entrances. stageKey puts a finished
 * KeyboardEvent on the stage, which lets a test choose the character and key code and takes effect
 * at once; g.key sends an SDL event through the application and is followed by g.step() where the
 * test needs the state to advance. The answers are then read per key, through the lists for each
 * state, and by name as scripts do.
 */
#include "px/input/keyboard/PxKeyboard.h"

#include <gtest/gtest.h>

#include "InputGame_support.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using px::PxG;
using px::PxKeyboard;

namespace {

class Keyboard : public ::testing::Test {
protected:
    inputtest::InputGame g;
    PxKeyboard& keys() { return *PxG::keys; }
    // A key event as the stage delivers it; returns whether its propagation was stopped.
    bool stageKey(bool down, uint32_t charCode, int32_t keyCode) {
        // This goes round SDL and the relay, so odd pairs of character and key code can be tried.
        // The flag is read after the dispatch, when the listeners have run.
        auto e = rt::make<app::KeyboardEvent>(down ? app::KeyboardEvent::KEY_DOWN : app::KeyboardEvent::KEY_UP, true,
                                              false, charCode, keyCode);
        g.host.stage->dispatchEvent(*e);
        return e->isPropagationStopped();
    }
};

TEST_F(Keyboard, IsMadeAtStartUpWithOneInputPerNamedKey) {
    ASSERT_TRUE(PxG::keys);
    // One less than the 100 names, because ANY (-2) is a name without a key of its own.
    EXPECT_EQ(keys()._keyListArray.size(), 99u);
    for (int32_t code : {-2, -1, 91, 108}) EXPECT_EQ(keys().getKey(code), nullptr) << code;
    EXPECT_EQ(keys().getKey(32)->idAsInt(), 32);
}

TEST_F(Keyboard, NativeCodesAreCorrectedByCharacterAndKeyCode) {
    struct Case {
        uint32_t charCode;
        int32_t keyCode;
        int32_t pressed;  // -1: no key
    };
    // One key code can stand for two keys, told apart by the character: 38 stays 38 without one
    // but becomes 49 with character 49. Code 69 needs its character to be a key at all, while 66
    // comes out unchanged with or without one.
    const Case cases[] = {
        {0, 69, -1},   {53, 69, 101}, {47, 79, 191},   {0, 66, 66},  {49, 38, 49},
        {0, 38, 38},   {0, 64, 45},   {0, 80, 112},    {0, 90, 122}, {48, 224, 48},
        {57, 231, 57}, {42, 74, 106}, {123, 222, 219}, {0, 266, 46}, {98, 66, 66},
    };
    for (const Case& c : cases) {
        stageKey(true, c.charCode, c.keyCode);
        int32_t down = keys().firstPressed();
        EXPECT_EQ(down, c.pressed) << c.charCode << "_" << c.keyCode;
        EXPECT_FALSE(keys().checkStatus(111, 1)) << "the keypad slash is never produced";
        stageKey(false, c.charCode, c.keyCode);
        // Nothing of this pair may stay down, or firstPressed could report it in the next case.
        keys().reset();
        keys().reset();
    }
}

TEST_F(Keyboard, LetterKeysFromThePlatformAlwaysCarryACharacter) {
    std::vector<uint32_t> chars;
    g.host.stage->addEventListener(app::KeyboardEvent::KEY_DOWN, [&](app::Event& e) {
        chars.push_back(static_cast<app::KeyboardEvent&>(e).charCode);
    });
    for (int i = 0; i < 26; ++i) {
        // SDL numbers the letters in a row, both as key symbols and as scancodes, so one offset
        // picks the same letter in each.
        g.key(true, SDLK_a + i, SDL_Scancode(SDL_SCANCODE_A + i));
        g.key(false, SDLK_a + i, SDL_Scancode(SDL_SCANCODE_A + i));
        g.step();
        g.step();
    }
    // A layout whose symbols the table lacks still gives the physical letter and its character.
    g.key(true, 0x0444, SDL_SCANCODE_Q);
    // 26 letters and the one press after the loop, whose event reaches the stage without a step.
    ASSERT_EQ(chars.size(), 27u);
    for (uint32_t c : chars) EXPECT_NE(c, 0u);
    // Code 81 is the Q of the scancode; the symbol 0x0444 alone would not lead to it.
    EXPECT_TRUE(keys().getKey(81)->get_justPressed());
}

TEST_F(Keyboard, ListsAnswerPerKeyAndForAnyOrNoKey) {
    // The argument is the state each list asks for: 2 just pressed, 1 pressed, 0 released, -1 just
    // released.
    auto* jp = keys().keyList(2);
    auto* p = keys().keyList(1);
    auto* r = keys().keyList(0);
    auto* jr = keys().keyList(-1);
    EXPECT_FALSE(p->get_ANY());
    EXPECT_TRUE(p->get_NONE());
    // With nothing down, every key is released, so ANY holds for this list while it fails for
    // pressed.
    EXPECT_TRUE(r->get_ANY());
    EXPECT_TRUE(jp->get_NONE());
    g.key(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    g.step();
    EXPECT_TRUE(jp->get_SPACE());
    EXPECT_TRUE(p->get_SPACE());
    EXPECT_FALSE(r->get_SPACE());
    EXPECT_FALSE(jr->get_SPACE());
    // The codes -2 and -1 ask for any key and for no key: something is pressed, so the first is
    // true, and SPACE is just pressed, so "none just pressed" is false.
    EXPECT_TRUE(keys().checkStatus(-2, 1));
    EXPECT_FALSE(keys().checkStatus(-1, 2));
    g.step();
    EXPECT_FALSE(jp->get_SPACE());
    EXPECT_TRUE(p->get_SPACE());
    g.key(false, SDLK_SPACE, SDL_SCANCODE_SPACE);
    g.step();
    EXPECT_TRUE(jr->get_SPACE());
    // A key that was just released counts as released in the same step.
    EXPECT_TRUE(r->get_SPACE());
    for (int32_t code : {500, 108}) EXPECT_FALSE(keys().checkStatus(code, 1)) << code;
    // 5 is no state, so even the question for any key is answered with false.
    EXPECT_FALSE(keys().checkStatus(-2, 5));
}

TEST_F(Keyboard, ScriptsReadEveryKeyByNameAndWritesOfOtherNamesFail) {
    g.key(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    g.step();
    // The class is found by its name and keys read as a path, the way a script gets there.
    rt::Value keysValue = rt::getPath(rt::resolveClass("px.PxG"), "keys");
    rt::Value jp = rt::getField(keysValue, "justPressed");
    EXPECT_TRUE(rt::getField(jp, "SPACE").asBool());
    EXPECT_TRUE(rt::getPath(keysValue, "pressed.SPACE").asBool());
    EXPECT_FALSE(rt::getField(jp, "ENTER").asBool());
    EXPECT_TRUE(rt::callMethod(jp, "get_SPACE", {}).asBool());
    EXPECT_EQ(rt::getField(jp, "status").asInt(), 2);
    EXPECT_FALSE(rt::getField(jp, "NONE").asBool());
    // Whole names only, letter case included.
    EXPECT_TRUE(rt::getField(jp, "space", rt::NullMode::Lenient).isNull());
    EXPECT_TRUE(rt::getField(jp, " SPACE", rt::NullMode::Lenient).isNull());
    struct Write {
        const char* name;
        const char* message;
    };
    for (const Write& w : {Write{"SPACE", "Invalid field:SPACE"}, Write{"ANY", "Invalid field:ANY"},
                           Write{"nothing", "Invalid field:nothing"}}) {
        try {
            rt::setField(jp, w.name, rt::Value(true));
            // Reaching this line means the write did not throw. The failure is noted without
            // ending the test, so the other names are still tried.
            ADD_FAILURE() << w.name << " was written";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(e.value().toString(), w.message);
        }
    }
    auto names = rt::fieldNames(jp);
    // Gives a name's index in the listing, so the next checks pin the order: zero follows nine,
    // and ANY follows the last keypad key.
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_EQ(at("NUMPADZERO"), at("NUMPADNINE") + 1);
    EXPECT_EQ(at("ANY"), at("NUMPADSLASH") + 1);
    // Every property asks the code of its own name.
    for (const auto& [name, code] : px::PxKeyList::keyNames()) EXPECT_EQ(px::PxKey::fromString(name), code) << name;
}

TEST_F(Keyboard, ListedKeysAreStoppedEvenWhenDisabledAndDisabledKeysDoNotChange) {
    // The same key before it is listed: its event goes on, which shows that the list is what stops
    // it later.
    EXPECT_FALSE(stageKey(true, 9, 9));
    stageKey(false, 9, 9);
    keys().preventDefaultKeys = rt::newArray({rt::Value(9)});
    keys().enabled = false;
    // Stopping comes before the enabled check: the event is stopped although the key, released
    // above, does not become pressed.
    EXPECT_TRUE(stageKey(true, 9, 9));
    EXPECT_FALSE(keys().getKey(9)->get_pressed());
    keys().enabled = true;
    EXPECT_TRUE(stageKey(true, 9, 9));
    EXPECT_TRUE(keys().getKey(9)->get_pressed());
}

TEST_F(Keyboard, FocusLossReleasesHeldKeysOnce) {
    g.key(true, SDLK_a, SDL_SCANCODE_A);
    g.step();
    keys().onFocusLost();
    // Losing focus acts like a release the game can notice, not like a silent clearing; the next
    // reset brings the key to 0.
    EXPECT_TRUE(keys().getKey(65)->get_justReleased());
    keys().reset();
    EXPECT_EQ(keys().getKey(65)->current, 0);
}

TEST_F(Keyboard, RecordListsTheKeysDownAndPlaybackSetsThem) {
    // With no key down there is no list at all, not an empty one.
    EXPECT_FALSE(keys().record().has_value());
    g.key(true, SDLK_a, SDL_SCANCODE_A);
    g.step();
    g.step();
    g.key(true, SDLK_b, SDL_SCANCODE_B);
    // A has been through two steps and is recorded as 1 (pressed); B came after the last step and
    // is still 2 (just pressed).
    auto data = keys().record();
    ASSERT_TRUE(data.has_value());
    ASSERT_EQ(data->size(), 2u);
    EXPECT_EQ((*data)[0]->code, 65);
    EXPECT_EQ((*data)[0]->value, 1);
    EXPECT_EQ((*data)[1]->code, 66);
    EXPECT_EQ((*data)[1]->value, 2);
    // Playback writes the recorded state straight into the key, so C is just pressed without an
    // event or a step.
    keys().playback({rt::make<px::CodeValuePair>(67, 2)});
    EXPECT_TRUE(keys().getKey(67)->get_justPressed());
}

TEST_F(Keyboard, DestroyTakesTheStageListenersOff) {
    EXPECT_TRUE(g.host.stage->hasEventListener(app::KeyboardEvent::KEY_DOWN));
    keys().destroy();
    EXPECT_FALSE(g.host.stage->hasEventListener(app::KeyboardEvent::KEY_DOWN));
    EXPECT_FALSE(g.host.stage->hasEventListener(app::KeyboardEvent::KEY_UP));
    stageKey(true, 0, 65);  // nothing left to change, and nothing breaks
}

}  // namespace
