// The game's own dialogue art and data: the speech bubble has its eight animations, every portrait
// file has frames for both variants of each expression, and the example mod's dialogue reads and
// finds a portrait file for each of its speakers.
#include <gtest/gtest.h>

#include "GameAssets_support.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "source/play/DialogueBoxOrvix.h"
#include "source/data/Paths.h"

namespace game {
namespace {

class DialogueContent : public testing::GameAssetsTest {};

TEST_F(DialogueContent, BubbleAndPortraitsHaveTheirAnimations) {
    auto bubble = rt::make<px::PxSprite>();
    bubble->set_frames(Paths::getSparrowAtlas("speech_bubble"));
    for (const char* prefix : {"speech bubble normal", "Speech Bubble Normal Open", "AHH speech bubble",
                               "speech bubble loud open", "speech bubble middle", "Speech Bubble Middle Open",
                               "AHH Speech Bubble middle", "speech bubble Middle loud open"}) {
        bubble->animation->addByPrefix(prefix, prefix);
        EXPECT_TRUE(bubble->animation->exists(prefix)) << prefix;
    }

    for (const char* name : {"bf", "gf", "dad"}) {
        SCOPED_TRACE(name);
        auto face = rt::make<DialogueCharacter>(0, 0, std::string(name));
        EXPECT_FALSE(face->position().empty());
        ASSERT_GT(face->dialogueAnimations->size(), 0u);
        for (const auto& [key, entry] : face->dialogueAnimations->entries()) {
            const std::string anim = key.asString();
            EXPECT_GT(face->animation->getByName(anim)->get_numFrames(), 0) << anim;
            EXPECT_GT(face->animation->getByName(anim + DialogueCharacter::IDLE_SUFFIX)->get_numFrames(), 0) << anim;
        }
    }
}

TEST_F(DialogueContent, TheExampleModsDialogueReads) {
    rt::Value file = DialogueBoxOrvix::parseDialogue("mods/PelwickExample/data/tutorial/dialogue.json");
    auto box = rt::make<DialogueBoxOrvix>(file);
    ASSERT_FALSE(box->arrayCharacters.empty());
    for (auto& face : box->arrayCharacters) {
        EXPECT_TRUE(Paths::fileExists("images/dialogue/" + face->curCharacter + ".json", assets::AssetType::TEXT))
            << face->curCharacter;
    }
}

}  // namespace
}  // namespace game
