// The game's own asset tree (the repository's assets/) as the working folder, read through the
// real asset libraries: a scratch folder holds the three library manifests and a link named
// "assets" to the repository's tree, so the loaders find every file at the path the game uses.
// Every static the loaders touch is put back on tear-down.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game::testing {

class GameAssetsTest : public ::testing::Test {
public:
    // The repository's assets/ folder, ending in "/".
    static std::string assetsDir();

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

private:
    static std::filesystem::path scratch_;
    std::filesystem::path previous_;
};

}  // namespace game::testing
