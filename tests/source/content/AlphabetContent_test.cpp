// The game's own letter atlas (assets/images/alphabet.png and .xml, written by
// tools/assets/make_alphabet_assets): every character of the letter table has its own animation in
// both styles (letters in both cases), none falls back to the question mark, and plain letters sit on
// the line 110 pixels below their y.
#include <gtest/gtest.h>

#include "GameAssets_support.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Text.h"
#include "source/menus/Alphabet.h"

namespace {

class AlphabetContent : public game::testing::GameAssetsTest {};

TEST_F(AlphabetContent, EveryCharacterHasItsOwnLetters) {
    auto owner = rt::make<game::Alphabet>(0, 0);
    for (const auto& [key, entry] : game::AlphaCharacter::allLetters()) {
        std::vector<std::string> forms{key};
        if (game::AlphaCharacter::isTypeAlphabet(key)) forms.push_back(std::string(1, char(key[0] - 'a' + 'A')));
        for (const std::string& form : forms) {
            for (bool bold : {false, true}) {
                SCOPED_TRACE(form + (bold ? " bold" : " plain"));
                auto letter = rt::make<game::AlphaCharacter>(0, 0, form, bold, owner);
                px::PxAnimation* anim = letter->animation->get_curAnim();
                ASSERT_NE(anim, nullptr);
                if (key != "?") {
                    EXPECT_FALSE(rt::startsWith(anim->name.value_or(""), "question"));
                }
                EXPECT_EQ(anim->get_numFrames(), 3);
                EXPECT_GT(letter->get_width(), 0);
                if (!bold) {
                    EXPECT_EQ(letter->get_height() - letter->offset->y, 110);
                }
            }
        }
    }
}

}  // namespace
