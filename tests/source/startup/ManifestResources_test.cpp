// Start-up registration of the asset libraries: the manifest folder and what the preloader gets.
#include "source/startup/ManifestResources.h"

#include <gtest/gtest.h>

#include "platform/assets/Assets.h"
#include "platform/os/Os.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"

namespace game {
namespace {

// Registered libraries are global, so each test has to clear them or the next one would find them
// already loaded.
class ManifestResourcesTest : public ::testing::Test {
protected:
    void TearDown() override { assets::Assets::reset(); }
};

// Passing a null root still sets the key, which is a different input from a record without
// rootPath; the table below tries both.
rt::Value configWithRoot(rt::Value root) {
    auto config = rt::make<rt::Record>();
    config->set("rootPath", std::move(root));
    return rt::Value(config);
}

TEST_F(ManifestResourcesTest, RootPathComesFromTheConfigurationOrTheExecutable) {
    struct Case {
        rt::Value config;
        std::string root;
    };
    // A given root gets a closing slash if it has none, so "data" and "data/" come out alike. No
    // configuration, a null root and a missing key all fall back to the executable's folder.
    const Case cases[] = {
        {rt::Value(), os::executableFolder()},
        {configWithRoot(rt::Value("data")), "data/"},
        {configWithRoot(rt::Value("data/")), "data/"},
        {configWithRoot(rt::Value()), os::executableFolder()},
        {rt::Value(rt::make<rt::Record>()), os::executableFolder()},
    };
    for (const auto& c : cases) {
        ManifestResources::init(c.config);
        EXPECT_EQ(ManifestResources::rootPath, c.root) << c.config.toString();
    }
}

TEST_F(ManifestResourcesTest, PreloaderGetsVideosAndThreeManifestNames) {
    ManifestResources::init(configWithRoot(rt::Value("nowhere")));
    EXPECT_EQ(ManifestResources::preloadLibraries, std::vector<std::string>{"videos"});
    EXPECT_EQ(ManifestResources::preloadLibraryNames, (std::vector<std::string>{"songs", "shared", "default"}));
    EXPECT_EQ(ManifestResources::libraryPaths.at("shared"), "nowhere/manifest/shared.json");
    // The videos library is there right after init although the root folder has no manifests; the
    // three named ones need their manifest file and are loaded later.
    EXPECT_NE(assets::Assets::getLibrary("videos"), nullptr);
    EXPECT_THROW(ManifestResources::loadLibrary("shared"), rt::Exception);  // no manifest there
    // A failed load must not leave a half-made library registered.
    EXPECT_EQ(assets::Assets::getLibrary("shared"), nullptr);
    EXPECT_THROW(ManifestResources::loadLibrary("week9"), rt::Exception);
}

TEST_F(ManifestResourcesTest, LibrariesLoadFromTheFixtureManifests) {
    ManifestResources::init(configWithRoot(rt::Value(std::string(PX_FIXTURES_DIR) + "/modtree")));
    // libraryLoader returns a callable, and the second pair of parentheses runs it.
    for (const auto& name : ManifestResources::preloadLibraryNames) ManifestResources::libraryLoader(name)();
    // The text before the colon picks the library; a path without one, as in the next line, is
    // looked up without naming a library.
    EXPECT_TRUE(assets::Assets::exists("shared:assets/shared/images/a.png", assets::AssetType::IMAGE));
    EXPECT_TRUE(assets::Assets::exists("assets/images/plain.png", assets::AssetType::IMAGE));
    EXPECT_FALSE(assets::Assets::exists("assets/shared/images/a.png"));  // excluded from "default"
    EXPECT_TRUE(assets::Assets::exists("songs:assets/songs/sunset-walk/Inst.ogg", assets::AssetType::SOUND));
}

}  // namespace
}  // namespace game
