// The fuzz targets' working folder, input files, per-input reset and headless game.
#include "GameFuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/app/Event.h"
#include "platform/assets/Assets.h"
#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/PxState.h"
#include "px/animation/PxAnimationController.h"
#include "px/math/PxRandom.h"
#include "px/system/PxAssets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/util/PxSharedObject.h"
#include "runtime/Trace.h"
#include "source/characters/Character.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/SettingsAccess.h"
#include "source/data/StageData.h"
#include "source/menus/LoadingState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/scripting/ScriptSession.h"
#include "source/startup/ManifestResources.h"

namespace fuzz {

namespace {

constexpr int32_t kSeed = 12345;

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

void resetGameStatics() {
    game::PlayState::resetStatics();
    game::PlayStateAccess::SONG = rt::Value();
    game::PlayStateAccess::isPixelStage = false;
    game::PlayStateAccess::isStoryMode = false;
    game::PlayStateAccess::instance = nullptr;
    game::StageData::forceNextDirectory.reset();
    game::Conductor::reset();
    game::Character::DEFAULT_CHARACTER = "bf";
    game::ClientPrefs::resetToDefaults();
    game::SettingsAccess::resetGameplaySettings();
    game::CoolUtil::reset();
    game::Paths::currentModDirectory = kMod;
    game::Paths::currentLevel.reset();
    px::PxAnimationController::globalSpeed = 1;
    px::PxG::random->set_currentSeed(kSeed);
}

struct Folder {
    std::filesystem::path root;

    Folder() {
        if (!std::getenv("PX_FUZZ_TRACE")) rt::setTraceSink([](std::string_view) {});
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / ("px-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / kModPath);
        // Copies, not links: nothing an input makes the game write can reach the repository.
        const fs::path source = PX_SOURCE_DIR;
        fs::copy(source / "assets", root / "assets", fs::copy_options::recursive);
        fs::copy(source / "mods" / "PelwickExample", root / "mods" / "PelwickExample", fs::copy_options::recursive);
        fs::current_path(root);

        assets::Assets::reset();
        px::BitmapFrontEnd::instance().reset();
        game::Paths::reset();
        // The three libraries the game registers from its manifests, scanned from the copy.
        game::ManifestResources::registerScannedLibraries();
        px::PxAssets::registerEngineAssets();
        px::PxSharedObject::storageFolderOverride = (root / "save").string() + "/";
        game::PlayerSettings::init();
        resetGameStatics();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(gameFolder(), ignored);
        });
    }
};

}  // namespace

const std::filesystem::path& gameFolder() {
    static Folder folder;
    return folder.root;
}

void writeFile(const std::string& path, std::string_view bytes) {
    const std::filesystem::path file = gameFolder() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

void writePng(const std::string& path, int32_t width, int32_t height) {
    auto bitmap = rt::make<gfx::BitmapData>(std::max(1, width), std::max(1, height), false, 0xFF336699);
    for (int32_t y = 0; y < bitmap->get_height(); y += 2)
        for (int32_t x = y % 4; x < bitmap->get_width(); x += 3) bitmap->setPixel32(x, y, 0xFFE0C040);
    const std::vector<uint8_t> png = bitmap->encodePNG();
    writeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

std::vector<std::string_view> parts(const uint8_t* data, size_t size, size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const size_t cut = rest.find('\f');
        if (cut == std::string_view::npos) break;
        out.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    out.push_back(rest);
    out.resize(count);
    return out;
}

void endInput() {
    // Graphics cache the frames read with them: an image of the fuzz folder must be read again
    // with the next input's frame list.
    auto& tracked = game::Paths::currentTrackedAssets;
    for (auto it = tracked.begin(); it != tracked.end();) {
        if (startsWith(it->first, kModPath))
            it = tracked.erase(it);
        else
            ++it;
    }
    auto& cache = px::BitmapFrontEnd::instance();
    std::vector<std::string> keys;
    for (const auto& entry : cache._cache)
        if (entry.first.find(kModPath) != std::string::npos) keys.push_back(entry.first);
    for (const std::string& key : keys) {
        cache.removeByKey(key);
        assets::Assets::removeBitmapData(key);
    }
    game::Paths::localTrackedAssets.clear();
    resetGameStatics();
}

void playChart(const rt::Value& chart, int32_t frames) {
    using game::PlayState;
    PlayState::resetStatics();
    game::PlayStateAccess::SONG = chart;
    {
        rt::Ref<PlayState> state;
        Game run([&state] {
            game::LoadingState::getNextState(nullptr);
            state = rt::make<PlayState>();
            return rt::Ref<px::PxState>(state);
        });
        for (int32_t i = 0; i < frames; ++i) run.frame(16);
        // The scripts end as they do when the game leaves the play state (the shared
        // expression-script host holds the state until then).
        if (state && state->scriptSession) state->scriptSession->end();
    }
    PlayState::resetStatics();
}

Game::Game(px::PxGame::StateFactory first) {
    gameFolder();
    harness_ = std::make_unique<transitiontest::TransitionGame>(std::move(first));
}

Game::~Game() {
    // Left as the game leaves a screen: destroyed, so what it holds is let go (a bar holds its
    // parent screen until then).
    if (px::PxState* state = harness_->state()) state->destroy();
    harness_.reset();
}

void Game::add(px::PxBasic* object) {
    if (px::PxState* state = harness_->state()) state->add(object);
}

void Game::frame(int32_t ms) {
    harness_->frame(ms);
}

void Game::frame(px::PxBasic& object, int32_t ms) {
    harness_->frame(ms);
    object.update(ms / 1000.0);
}

void Game::key(bool down, int32_t keyCode) {
    harness_->key(down, keyCode);
}

void Game::press(int32_t keyCode, px::PxBasic* object) {
    key(true, keyCode);
    if (object)
        frame(*object);
    else
        frame();
    key(false, keyCode);
}

}  // namespace fuzz
