// The asset level of the next screen, song charts and tracks, and the loading screen.
#include "source/menus/LoadingState.h"

#include "platform/assets/Assets.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/math/PxMath.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/Song.h"
#include "source/data/StageData.h"
#include "source/menus/MenuAudio.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/ManifestResources.h"

namespace game {

// Two routes lead to the next screen. The statics take the short one: getNextState fixes the asset
// level and stops the music when asked, and loadAndSwitchState then switches at once. An instance
// takes the long one: create secures the songs library, makes the MultiCallback and queues the
// other libraries, update runs one queued load per frame, and the last completion calls onLoad.
// The queue and the counter are the state these steps share. A library or sound load is counted
// before it is queued, so the count cannot finish ahead of it.
double LoadingState::MIN_TIME = 1.0;

namespace {

void stopMenuMusic() {
    if (px::PxSound* music = MenuAudio::music()) music->stop();
}

}  // namespace

LoadingState::LoadingState(const rt::Ref<px::PxState>& target, bool stopMusic, const std::string& directory)
    : target(target), stopMusic(stopMusic), directory(directory) {}

// Falls back to "shared" when no directory is noted or the note is empty. An existing `target` has
// already run its constructor under the previous level, so only what it loads later sees the new
// one.
px::PxState* LoadingState::getNextState(px::PxState* target, bool stopMusic) {
    std::string directory = "shared";
    // A noted directory serves one switch only.
    std::optional<std::string> noted = StageData::forceNextDirectory;
    StageData::forceNextDirectory.reset();
    if (noted && !noted->empty()) directory = *noted;
    Paths::setCurrentLevel(directory);
    RT_TRACE("Setting asset folder to " + directory);
    if (stopMusic) stopMenuMusic();
    return target;
}

void LoadingState::loadAndSwitchState(px::PxState* target, bool stopMusic) {
    MusicBeatState::switchState(getNextState(target, stopMusic));
}

namespace {

std::string chartSong() {
    return PlayStateAccess::songText("song");
}

}  // namespace

rt::Ref<media::Sound> LoadingState::getSongPath() {
    return Paths::inst(chartSong());
}

rt::Ref<media::Sound> LoadingState::getVocalPath() {
    return Paths::voices(chartSong());
}

rt::Value LoadingState::loadSongChart(const std::string& songName, int32_t difficulty) {
    // The chart loader formats both names; formatting here too would drop a second special
    // character ("What's Up?" would look in "whats-up" instead of "whats-up?").
    return Song::loadFromJson(songName + CoolUtil::getDifficultyFilePath(difficulty), songName);
}

// Does nothing, and traces nothing, when the class, the static or its setter is missing, so a
// misspelt name goes unnoticed.
void LoadingState::setPlayStateStatic(const std::string& name, const rt::Value& value) {
    const rt::ClassInfo* play = rt::ClassInfo::find("PlayState");
    const rt::StaticInfo* field = play ? play->findStatic(name) : nullptr;
    if (field && field->set) field->set(value);
}

rt::Ref<px::PxState> LoadingState::makeScreen(const std::string& className, rt::Args args) {
    const rt::ClassInfo* cls = rt::ClassInfo::find(className);
    if (!cls) {
        RT_TRACE("No screen " + className + " in this game");
        return nullptr;
    }
    rt::Ref<rt::Object> made = cls->construct(args);
    // The cast gives null for a class that is not a screen, and that case is not traced. `made`
    // keeps the object alive until the returned reference holds it.
    return rt::Ref<px::PxState>(dynamic_cast<px::PxState*>(made.get()));
}

// Each path calls `done` once: within this call when the library is registered or unknown,
// otherwise from the queued load. A caller must therefore be ready for `done` to run before this
// returns.
void LoadingState::initSongsManifest(LoadingState& screen,
                                     std::function<void(const std::optional<std::string>&)> done) {
    const std::string id = "songs";
    if (assets::Assets::getLibrary(id)) {
        done(std::nullopt);
        return;
    }
    if (!ManifestResources::libraryPaths.count(id)) {
        done("There is no asset library with an ID of \"" + id + "\"");
        return;
    }
    screen.pendingLoads_.push_back([id, done] {
        try {
            ManifestResources::loadLibrary(id);
        } catch (const rt::Exception& e) {
            RT_TRACE(e.value().toString());
            done("Cannot parse asset manifest for library \"" + id + "\"");
            return;
        }
        done(std::nullopt);
    });
}

void LoadingState::create() {
    auto bg = rt::make<px::PxSprite>(0, 0);
    bg->makeGraphic(px::PxG::width, px::PxG::height, int32_t(0xFFCAFF4D));
    add(bg.get());

    glimrey = rt::make<px::PxSprite>(0, 0);
    glimrey->loadGraphic(rt::Value(Paths::getPath("images/glimrey.png", assets::AssetType::IMAGE)));
    glimrey->setGraphicSize(0, px::PxG::height);
    glimrey->updateHitbox();
    glimrey->antialiasing = ClientPrefs::globalAntialiasing;
    add(glimrey.get());
    glimrey->scrollFactor->set(0, 0);
    glimrey->screenCenter();

    loadBar = rt::make<px::PxSprite>(0, px::PxG::height - 20);
    loadBar->makeGraphic(px::PxG::width, 10, int32_t(0xFFFF16D2));
    loadBar->screenCenter(0x01);
    loadBar->antialiasing = ClientPrefs::globalAntialiasing;
    add(loadBar.get());

    // The callbacks below are kept by the screen's own queue and counter and by a timer. A strong
    // reference in them would make the screen keep itself alive, so they hold a weak one and test
    // it on use.
    rt::WeakRef<LoadingState> self(this);
    initSongsManifest(*this, [self](const std::optional<std::string>& error) {
        LoadingState* screen = self.get();
        // Without the songs library the screen stays as it is: nothing is counted.
        if (!screen || error) {
            if (error) RT_TRACE(*error);
            return;
        }
        screen->callbacks = rt::make<MultiCallback>([self] {
            if (LoadingState* s = self.get()) s->onLoad();
        });
        // This entry is added before the libraries and completed only by the timer. It keeps the
        // count open when every library is already loaded, so the screen still shows for its
        // minimum time.
        std::function<void()> introComplete = screen->callbacks->add("introComplete");
        try {
            // If "shared" raises, the level's own library is skipped too. checkLibrary raises
            // before it adds to the counter, so a refused library leaves nothing outstanding.
            screen->checkLibrary("shared");
            if (!screen->directory.empty() && screen->directory != "shared") screen->checkLibrary(screen->directory);
        } catch (const rt::Exception& e) {
            // A level the game cannot load is reported; the screen still leaves for its target.
            RT_TRACE(e.value().toString());
        }
        if (auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get())) camera->fade(camera->bgColor, 0.5, true);
        // With MIN_TIME at 1.0 the timer runs 1.5 seconds. MIN_TIME is read at this moment, so a
        // script has to change it earlier.
        rt::make<px::PxTimer>()->start(0.5 + MIN_TIME, [introComplete](px::PxTimer&) { introComplete(); });
    });
}

// A registered library adds nothing to the counter or the queue. A load that fails is traced and
// still completes its entry, because an entry left open would keep the screen from ever leaving.
void LoadingState::checkLibrary(const std::string& library) {
    const bool loaded = assets::Assets::getLibrary(library) != nullptr;
    RT_TRACE(loaded ? "true" : "false");
    if (loaded) return;
    if (!ManifestResources::libraryPaths.count(library)) rt::throwError("Missing library: " + library);
    std::function<void()> done = callbacks->add("library:" + library);
    pendingLoads_.push_back([library, done] {
        try {
            ManifestResources::loadLibrary(library);
        } catch (const rt::Exception& e) {
            RT_TRACE(e.value().toString());
        }
        done();
    });
}

// Returns early while there is no counter, since the load could not be counted before the songs
// step or after destroy.
void LoadingState::checkLoadSong(const std::string& path) {
    if (assets::Assets::hasCachedSound(path) || !callbacks) return;
    std::function<void()> done = callbacks->add("song:" + path);
    pendingLoads_.push_back([path, done] {
        assets::Assets::getSound(path);
        done();
    });
}

void LoadingState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    const double goal = 0.88 * px::PxG::width;
    // Closes a tenth of the gap to the goal width each frame, whatever `elapsed` is. On a screen
    // 1000 wide the goal is 880, so a picture 980 wide becomes 970. The 60 pixels added on accept
    // shrink away the same way.
    glimrey->setGraphicSize(rt::toInt(goal + 0.9 * (glimrey->get_width() - goal)));
    glimrey->updateHitbox();
    if (PlayerSettings::player1 && PlayerSettings::player1->controls->get_ACCEPT()) {
        glimrey->setGraphicSize(rt::toInt(glimrey->get_width() + 60));
        glimrey->updateHitbox();
    }
    if (callbacks && callbacks->length > 0) {
        // Turns the share still outstanding into progress: 1 of 4 remaining is 0.25, which maps to
        // 0.75. The bar then covers half the distance, so a scale of 0.25 becomes 0.5. The length
        // test above prevents a division by zero.
        targetShit = px::PxMath::remapToRange(double(callbacks->numRemaining) / callbacks->length, 1, 0, 0, 1);
        loadBar->scale->x += 0.5 * (targetShit - loadBar->scale->x);
    }
    // One load per frame; a load may switch away (its completion can be the last one).
    if (!pendingLoads_.empty()) {
        // The load is moved out and popped before it runs, because it can change the queue itself:
        // the songs step queues more libraries through checkLibrary, and destroy clears the queue.
        std::function<void()> load = std::move(pendingLoads_.front());
        pendingLoads_.pop_front();
        load();
    }
}

// Loads that have not run are dropped together with their completions, so they can no longer bring
// the count to its end.
void LoadingState::destroy() {
    MusicBeatState::destroy();
    pendingLoads_.clear();
    callbacks = nullptr;
}

// Runs when the last counted entry completes. Unlike getNextState it leaves the asset level alone;
// `directory` only decided which library was loaded.
void LoadingState::onLoad() {
    if (stopMusic) stopMenuMusic();
    MusicBeatState::switchState(target.get());
}

// The false defaults stand for an omitted stopMusic. The chart, play state, screen-making and
// songs manifest helpers are not registered here, so they serve C++ callers only.
RT_REGISTER_CLASS(LoadingState, "LoadingState", MusicBeatState) {
    b.constructor<rt::Ref<px::PxState>, bool, std::string>();
    b.staticField("MIN_TIME", &LoadingState::MIN_TIME);
    b.field("target", &LoadingState::target);
    b.field("stopMusic", &LoadingState::stopMusic);
    b.field("directory", &LoadingState::directory);
    b.field("targetShit", &LoadingState::targetShit);
    b.field("glimrey", &LoadingState::glimrey);
    b.field("loadBar", &LoadingState::loadBar);
    b.staticMethod("getNextState", &LoadingState::getNextState, {rt::Value(false)});
    b.staticMethod("loadAndSwitchState", &LoadingState::loadAndSwitchState, {rt::Value(false)});
    b.staticMethod("getSongPath", &LoadingState::getSongPath);
    b.staticMethod("getVocalPath", &LoadingState::getVocalPath);
    b.field("callbacks", &LoadingState::callbacks);
    b.method("onLoad", &LoadingState::onLoad);
    b.method("checkLibrary", &LoadingState::checkLibrary);
    b.method("checkLoadSong", &LoadingState::checkLoadSong);
}

}  // namespace game
