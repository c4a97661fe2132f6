// The fuzz targets' working folder, input files, per-input reset and headless game.
#include "GameFuzz.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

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

// Pictures the inputs load again and again, decoded once. Each state's start frees the pictures the
// state before it loaded, so every input loaded and decoded the game's pictures anew, and decoding
// was most of an input's time. The pixels are kept under the file's bytes and every load gets a
// copy of its own, the bitmap decoding would give: what an input does to a picture never reaches
// the next, and a finding replays alone. The bytes are the key, so a picture an input writes is
// never taken for another. Past kMaxKeptBytes the least recently used go.
class KeptPictures {
public:
    static constexpr size_t kMaxKeptBytes = size_t(512) << 20;

    rt::Ref<gfx::BitmapData> load(const uint8_t* data, size_t size, bool transparent) {
        auto& kept = kept_[transparent];
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        auto found = kept.find(bytes);
        if (found == kept.end()) {
            // A picture that does not decode raises here and is not kept.
            rt::Ref<gfx::BitmapData> pixels = gfx::BitmapData::decode(data, size, transparent);
            found = kept.emplace(std::string(bytes), Entry{pixels, cost(bytes, *pixels)}).first;
            keptBytes_ += found->second.bytes;
            makeRoom(found->second.pixels.get());
        }
        found->second.lastUse = ++uses_;
        return found->second.pixels->clone();
    }

private:
    struct Entry {
        rt::Ref<gfx::BitmapData> pixels;
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };
    using Kept = std::map<std::string, Entry, std::less<>>;

    static size_t cost(std::string_view bytes, const gfx::BitmapData& pixels) {
        return bytes.size() + size_t(pixels.get_width()) * size_t(pixels.get_height()) * sizeof(uint32_t);
    }

    // Drops the least recently used pictures until the kept ones fit, never the one just kept.
    void makeRoom(const gfx::BitmapData* newest) {
        while (keptBytes_ > kMaxKeptBytes) {
            Kept* from = nullptr;
            Kept::iterator oldest;
            for (Kept& kept : kept_)
                for (auto it = kept.begin(); it != kept.end(); ++it)
                    if (it->second.pixels.get() != newest && (!from || it->second.lastUse < oldest->second.lastUse)) {
                        from = &kept;
                        oldest = it;
                    }
            if (!from) return;
            keptBytes_ -= oldest->second.bytes;
            from->erase(oldest);
        }
    }

    Kept kept_[2];  // opaque, transparent
    size_t keptBytes_ = 0;
    uint64_t uses_ = 0;
};

// The working folder, made under the temporary folder with a name of its own, goes with the
// process however it ends. libFuzzer leaves through exit() after its runs, where the exit handler
// removes it, but through _Exit() after a crash, a sanitizer report, a timeout, a memory limit or
// an interrupt, and a process can be killed; so a watcher, started before anything is copied,
// waits for this process to end (the pipe's only writing end closing with it) and removes the
// folder then. It runs in a session of its own, so a terminal's interrupt does not end it first.
void watchFolder(const std::string& folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[0], 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // Nothing is ever written to the pipe: the read ends when this process has.
    const char* const argv[] = {"sh", "-c", "read -r _; rm -rf -- \"$1\"", "px-fuzz-watch", folder.c_str(), nullptr};
    pid_t watcher = 0;
    if (posix_spawn(&watcher, "/bin/sh", &files, &attributes, const_cast<char* const*>(argv), environ) != 0)
        std::fprintf(stderr, "fuzz: no watcher for %s; it stays if the process does not exit\n", folder.c_str());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    ::close(ends[0]);
    // ends[1] stays open for as long as the process lives.
}

struct Folder {
    std::filesystem::path root;
    KeptPictures pictures;

    Folder() {
        if (!std::getenv("PX_FUZZ_TRACE")) rt::setTraceSink([](std::string_view) {});
        namespace fs = std::filesystem;
        std::string name = (fs::temp_directory_path() / "px-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data())) {
            std::perror("fuzz: cannot make the working folder");
            std::abort();
        }
        root = name;
        watchFolder(name);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(gameFolder(), ignored);
        });
        fs::create_directories(root / kModPath);
        // Copies, not links: nothing an input makes the game write can reach the repository.
        const fs::path source = PX_SOURCE_DIR;
        fs::copy(source / "assets", root / "assets", fs::copy_options::recursive);
        fs::copy(source / "mods" / "PelwickExample", root / "mods" / "PelwickExample", fs::copy_options::recursive);
        fs::current_path(root);
        gfx::BitmapData::decoder = [this](const uint8_t* data, size_t size, bool transparent) {
            return pictures.load(data, size, transparent);
        };

        assets::Assets::reset();
        px::BitmapFrontEnd::instance().reset();
        game::Paths::reset();
        // The three libraries the game registers from its manifests, scanned from the copy.
        game::ManifestResources::registerScannedLibraries();
        px::PxAssets::registerEngineAssets();
        px::PxSharedObject::storageFolderOverride = (root / "save").string() + "/";
        game::PlayerSettings::init();
        resetGameStatics();
    }
};

// The file options of libFuzzer's that take a path.
constexpr const char* kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict="};

std::string absolute(const std::string& path) {
    std::error_code ignored;
    std::filesystem::path full = std::filesystem::absolute(path, ignored);
    // A prefix ending in "/" names a folder and keeps its slash.
    return full.empty() ? path : full.string();
}

}  // namespace

const std::filesystem::path& gameFolder() {
    // Never destroyed: the exit handler it registers runs after the destructor of a static made
    // here would have (handlers run in reverse order of registration), and reads the path.
    static Folder* folder = new Folder;
    return folder->root;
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
    harness_->game->letGoOfState();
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

// The first input moves the process into the working folder, after which libFuzzer still reads
// seeds and writes new inputs and findings by the paths it was given, and writes findings to "./"
// by default, a folder the process removes when it ends. So the paths given are made absolute
// here, before libFuzzer reads them, and findings go to the folder the process started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    bool prefixed = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        if (i > 0 && arg.rfind('-', 0) != 0) {
            arg = fuzz::absolute(arg);
        } else {
            for (const char* flag : fuzz::kPathFlags) {
                const std::string name = flag;
                if (arg.rfind(name, 0) != 0) continue;
                const std::string value = arg.substr(name.size());
                prefixed = prefixed || name == "-artifact_prefix=";
                if (!value.empty()) arg = name + fuzz::absolute(value);
            }
        }
        args.push_back(arg);
    }
    if (!prefixed) args.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = int(args.size());
    *argv = pointers.data();
    return 0;
}
