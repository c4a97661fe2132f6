// Working folder and libraries over the repository's asset tree.
#include "GameAssets_support.h"

#include "../playfield/Playfield_support.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"

namespace game::testing {

namespace {

std::filesystem::path repositoryRoot() {
    return std::filesystem::weakly_canonical(std::filesystem::path(PX_FIXTURES_DIR) / "../..");
}

}  // namespace

std::string GameAssetsTest::assetsDir() {
    return (repositoryRoot() / "assets").string() + "/";
}

void registerTreeLibraries() {
    const char* manifests[][2] = {
        {"songs", R"({"name": "songs", "rootPath": "assets/songs", "scan": {"prefix": "assets/songs/"}})"},
        {"shared", R"({"name": "shared", "rootPath": "assets/shared", "scan": {"prefix": "assets/shared/"}})"},
        {"default", R"({"name": "default", "rootPath": "assets",
                        "scan": {"prefix": "assets/", "exclude": ["shared", "songs", "embedded"]}})"},
    };
    for (const auto& m : manifests)
        assets::Assets::registerLibrary(m[0], assets::AssetLibrary::fromManifestText(m[1], "."));
}

void useGameAssets() {
    std::filesystem::current_path(repositoryRoot());
    resetPlayfieldStatics();
    registerTreeLibraries();
}

void GameAssetsTest::SetUp() {
    previous_ = std::filesystem::current_path();
    useGameAssets();
}

void GameAssetsTest::TearDown() {
    resetPlayfieldStatics();
    std::filesystem::current_path(previous_);
}

}  // namespace game::testing
