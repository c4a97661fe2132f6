// The repository's own assets/ and mods/ folders as the game's working tree: the test runs in the
// repository root with assets/ registered as the "default" library, as the game's manifest makes it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace game::testing {

class GameAssetsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::filesystem::path previous_, manifest_;
};

}  // namespace game::testing
