// Working folder and libraries over the repository's asset tree.
#include "GameAssets_support.h"

#include "../playfield/Playfield_support.h"
#include "source/startup/ManifestResources.h"

namespace game::testing {

namespace {

std::filesystem::path repositoryRoot() {
    // Resolves the "../.." away, so a fixtures folder of /r/tests/fixtures gives /r.
    return std::filesystem::weakly_canonical(std::filesystem::path(PX_FIXTURES_DIR) / "../..");
}

}  // namespace

std::string GameAssetsTest::assetsDir() {
    return (repositoryRoot() / "assets").string() + "/";
}

void useGameAssets() {
    std::filesystem::current_path(repositoryRoot());
    // Reset comes before registering, because it also clears the asset libraries and would drop
    // the ones just scanned.
    resetPlayfieldStatics();
    ManifestResources::registerScannedLibraries();
}

void GameAssetsTest::SetUp() {
    // Saved before useGameAssets changes the working folder; otherwise TearDown would return to
    // the repository root.
    previous_ = std::filesystem::current_path();
    useGameAssets();
}

void GameAssetsTest::TearDown() {
    resetPlayfieldStatics();
    std::filesystem::current_path(previous_);
}

}  // namespace game::testing
