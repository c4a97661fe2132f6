// Working folder and libraries over the repository's asset tree.
#include "GameAssets_support.h"

#include "../playfield/Playfield_support.h"

#include <unistd.h>

#include "runtime/Files.h"
#include "source/ManifestResources.h"

namespace game::testing {

std::filesystem::path GameAssetsTest::scratch_;

std::string GameAssetsTest::assetsDir() {
    return std::filesystem::weakly_canonical(std::filesystem::path(PX_FIXTURES_DIR) / "../../assets").string() + "/";
}

void GameAssetsTest::SetUpTestSuite() {
    scratch_ = std::filesystem::temp_directory_path() / ("game_assets_" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_ / "manifest");
    std::filesystem::create_directory_symlink(assetsDir(), scratch_ / "assets");
    rt::Files::writeText((scratch_ / "manifest/default.json").string(),
                         R"({"name": "default", "rootPath": "assets",)"
                         R"( "scan": {"prefix": "assets/", "exclude": ["shared", "songs"]}})");
    rt::Files::writeText((scratch_ / "manifest/shared.json").string(),
                         R"({"name": "shared", "rootPath": "assets/shared", "scan": {"prefix": "assets/shared/"}})");
    rt::Files::writeText((scratch_ / "manifest/songs.json").string(),
                         R"({"name": "songs", "rootPath": "assets/songs", "scan": {"prefix": "assets/songs/"}})");
}

void GameAssetsTest::TearDownTestSuite() {
    std::filesystem::remove_all(scratch_);
}

void GameAssetsTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_);
    resetPlayfieldStatics();
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("."));
    ManifestResources::init(rt::Value(config));
    for (const auto& name : ManifestResources::preloadLibraryNames) ManifestResources::loadLibrary(name);
}

void GameAssetsTest::TearDown() {
    resetPlayfieldStatics();
    std::filesystem::current_path(previous_);
}

}  // namespace game::testing
