// Working folder and asset libraries of the mods tree fixture.
#include "ModTree_support.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Containers.h"
#include "source/data/CoolUtil.h"
#include "source/startup/ManifestResources.h"
#include "source/data/Paths.h"
#include "source/play/PlayStateAccess.h"
#include "source/data/SettingsAccess.h"
#include "source/data/StageData.h"

namespace game::testing {

namespace {

// Shared by both ends of the fixture: a test starts from these values whatever ran before, and
// leaves none of its own behind.
void resetStatics() {
    assets::Assets::reset();
    px::BitmapFrontEnd::instance().reset();
    Paths::reset();
    CoolUtil::reset();
    SettingsAccess::resetGameplaySettings();
    PlayStateAccess::storyDifficulty = 1;
    StageData::forceNextDirectory.reset();
}

}  // namespace

void ModTreeTest::SetUp() {
    previous_ = std::filesystem::current_path();
    // Must come before the libraries are set up, since the root path "." and the manifest's path
    // are relative to the working folder.
    std::filesystem::current_path(std::filesystem::path(PX_FIXTURES_DIR) / "modtree");
    resetStatics();
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("."));
    ManifestResources::init(rt::Value(config));
    for (const auto& name : ManifestResources::preloadLibraryNames) ManifestResources::loadLibrary(name);
    // The level library is registered by hand from its own manifest, after the preload libraries
    // have been loaded.
    assets::Assets::registerLibrary("week3", assets::AssetLibrary::fromManifestFile("manifest/week3.json", "."));
}

// Statics are reset while the fixture's folder is still current; the earlier folder is restored
// last.
void ModTreeTest::TearDown() {
    resetStatics();
    std::filesystem::current_path(previous_);
}

}  // namespace game::testing
