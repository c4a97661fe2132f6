// The repository's asset tree as the working folder.
#include "GameAssets_support.h"

#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "source/Paths.h"

namespace game::testing {

void GameAssetsTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(PX_FIXTURES_DIR) / ".." / "..");
    assets::Assets::reset();
    Paths::reset();
    manifest_ = std::filesystem::temp_directory_path() / ("game_assets_" + std::to_string(::getpid()) + ".json");
    std::ofstream(manifest_) << R"({"name": "default", "rootPath": "assets", "scan": {"prefix": "assets/",)"
                             << R"( "exclude": ["shared", "songs"]}})";
    assets::Assets::registerLibrary("default", assets::AssetLibrary::fromManifestFile(manifest_.string(), "."));
}

void GameAssetsTest::TearDown() {
    std::filesystem::remove(manifest_);
    assets::Assets::reset();
    Paths::reset();
    px::BitmapFrontEnd::instance().reset();
    std::filesystem::current_path(previous_);
}

}  // namespace game::testing
