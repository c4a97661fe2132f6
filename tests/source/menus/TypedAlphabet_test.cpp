// Typed text: letters shown one by one at the typing delay with their sound, the end callback,
// finishing at once and typing a new text.
#include "source/menus/TypedAlphabet.h"

#include <gtest/gtest.h>

#include "source/MenuTree_support.h"

namespace game {
namespace {

using testing::MenuTreeTest;

class TypedAlphabetTest : public MenuTreeTest {
protected:
    static int32_t visible(const TypedAlphabet& t) {
        int32_t n = 0;
        for (auto& l : t.letters) n += l->visible ? 1 : 0;
        return n;
    }
};

TEST_F(TypedAlphabetTest, TypesOneLetterPerDelayWithASound) {
    auto text = rt::make<TypedAlphabet>(0, 0, "a bc");
    int32_t finished = 0;
    text->onFinish = [&] { ++finished; };
    EXPECT_EQ(visible(*text), 0);
    // At 60 updates a second a letter shows on every third update; the space takes no time.
    const int32_t expected[] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (int32_t step = 0; step < 11; ++step) {
        text->update(1.0 / 60);
        EXPECT_EQ(visible(*text), expected[step]) << "update " << step + 1;
        EXPECT_EQ(finished, step >= 8 ? 1 : 0) << "update " << step + 1;
    }
    EXPECT_TRUE(text->finishedText);
    EXPECT_EQ(soundsPlayed("dialogue"), 3);

    // A new text hides everything and types again from its first letter.
    text->set_text("xy");
    EXPECT_EQ(visible(*text), 0);
    EXPECT_FALSE(text->finishedText);
    for (int32_t step = 0; step < 6; ++step) text->update(1.0 / 60);
    EXPECT_EQ(visible(*text), 2);
    EXPECT_EQ(finished, 2);
}

TEST_F(TypedAlphabetTest, DelayDecidesHowManyLettersSound) {
    struct Case {
        double delay;
        const char* sound;
        int32_t updates;
        int32_t sounds;
    };
    const Case cases[] = {
        {0, "dialogue", 1, 0},     // everything in the first update, no sound (-1 is odd)
        {0.02, "dialogue", 4, 2},  // short delays sound every other letter: indices 1 and 3
        {0.05, "", 12, 0},         // the empty key is silent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        clearSounds();
        auto text = rt::make<TypedAlphabet>(0, 0, "abcd", c.delay);
        text->sound = c.sound;
        for (int32_t i = 0; i < c.updates; ++i) text->update(0.05);
        EXPECT_TRUE(text->finishedText);
        EXPECT_EQ(visible(*text), 4);
        EXPECT_EQ(soundsPlayed("dialogue"), c.sounds);
    }
}

TEST_F(TypedAlphabetTest, FinishingAtOnceAndEmptyTexts) {
    auto text = rt::make<TypedAlphabet>(0, 0, "abc");
    int32_t finished = 0;
    text->onFinish = [&] { ++finished; };
    text->update(0.05);
    text->finishText();
    EXPECT_EQ(visible(*text), 3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(soundsPlayed("dialogue"), 2);
    text->finishText();
    text->update(0.05);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(soundsPlayed("dialogue"), 2);

    // Without letters the text ends once the delay has gathered.
    auto blank = rt::make<TypedAlphabet>(0, 0, "  ");
    bool done = false;
    blank->onFinish = [&] { done = true; };
    blank->update(0.03);
    EXPECT_FALSE(done);
    blank->update(0.03);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace game
