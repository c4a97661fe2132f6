// The game's own asset tree (the repository's assets/) read through the real asset libraries: the
// repository root is the working folder and the three libraries the game registers (songs, shared
// and everything else under assets/) are scanned from the tree, so the loaders find every file at
// the path the game uses. Every static the loaders touch is put back on tear-down.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game::testing {

// The repository root as the working folder, with the game's three libraries scanned from it.
// The caller puts the working folder and the libraries back (resetPlayfieldStatics).
void useGameAssets();

class GameAssetsTest : public ::testing::Test {
public:
    // The repository's assets/ folder, ending in "/".
    static std::string assetsDir();

protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::filesystem::path previous_;
};

}  // namespace game::testing
