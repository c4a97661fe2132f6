// The game's own letter atlas (assets/images/alphabet.png and .xml, written by
// tools/assets/make_alphabet_assets): every character of the letter table has its own animation in
// both styles (letters in both cases), none falls back to the question mark, and plain letters sit on
// the line 110 pixels below their y.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Text.h"
#include "source/Alphabet.h"
#include "source/Paths.h"

namespace {

class AlphabetContent : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(PX_FIXTURES_DIR) / ".." / "..");
        assets::Assets::reset();
        game::Paths::reset();
        // The repository's assets/ folder as the "default" library, as the game's manifest makes it.
        manifest_ =
            std::filesystem::temp_directory_path() / ("alphabet_content_" + std::to_string(::getpid()) + ".json");
        std::ofstream(manifest_) << R"({"name": "default", "rootPath": "assets", "scan": {"prefix": "assets/",)"
                                 << R"( "exclude": ["shared", "songs"]}})";
        assets::Assets::registerLibrary("default", assets::AssetLibrary::fromManifestFile(manifest_.string(), "."));
    }
    void TearDown() override {
        std::filesystem::remove(manifest_);
        assets::Assets::reset();
        game::Paths::reset();
        px::BitmapFrontEnd::instance().reset();
        std::filesystem::current_path(previous_);
    }

private:
    std::filesystem::path previous_, manifest_;
};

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
                if (key != "?") EXPECT_FALSE(rt::startsWith(anim->name.value_or(""), "question"));
                EXPECT_EQ(anim->get_numFrames(), 3);
                EXPECT_GT(letter->width, 0);
                if (!bold) EXPECT_EQ(letter->height - letter->offset->y, 110);
            }
        }
    }
}

}  // namespace
