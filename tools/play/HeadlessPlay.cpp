// HeadlessPlay: a chart played to its end on a manual clock, without a window or a sound device.
#include "tools/play/HeadlessPlay.h"

#include <algorithm>
#include <filesystem>

#include "platform/media/AudioSystem.h"
#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/util/PxSharedObject.h"
#include "source/data/ClientPrefs.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"

namespace play {

namespace {

constexpr int64_t kWaitMs = 60000;

}  // namespace

HeadlessPlay::HeadlessPlay(int32_t stepMs, bool botplay)
    : stepMs_(std::max(1, stepMs)), botplay_(botplay), stage_(rt::make<app::EventDispatcher>()) {}

HeadlessPlay::~HeadlessPlay() {
    media::AudioSystem::setClock({});
}

PlayResult HeadlessPlay::play(const rt::Value& chart, double limitMs) {
    using game::PlayState;
    PlayResult result;
    px::PxG::clearAll();
    game::PlayState::resetStatics();
    game::PlayStateAccess::SONG = chart;
    game::ClientPrefs::gameplaySettings->set(rt::Value("botplay"), rt::Value(botplay_));
    media::AudioSystem::setClock([this] { return double(now_); });
    // Without a window there is no per-user folder: saves (scripts' included) go under the
    // working folder instead of nowhere.
    const std::string previousSaveFolder = px::PxSharedObject::storageFolderOverride;
    if (px::PxSharedObject::storageFolder().empty())
        px::PxSharedObject::storageFolderOverride = (std::filesystem::current_path() / kSaveFolder).string() + "/";

    rt::Ref<PlayState> state;
    auto game = rt::make<px::PxGame>(
        this, 1280, 720,
        [&state] {
            state = rt::make<PlayState>();
            return rt::Ref<px::PxState>(state);
        },
        60, 60, true);
    game->getTimer = [this] { return now_; };
    game->create();
    // The first frame switches to the play state, which builds the song.
    now_ += stepMs_;
    game->onEnterFrame();

    if (state) {
        double lastNote = 0;
        for (const auto& n : state->unspawnNotes) lastNote = std::max(lastNote, n->strumTime);
        result.notesTotal = int32_t(state->unspawnNotes.size()) + std::max(0, state->notes->countLiving());
        const double limit = limitMs > 0 ? limitMs : lastNote + 10000;
        // Nobody presses a key here: a run that something holds still for a minute (a dialogue
        // box or a cutscene waiting for one) stops.
        int64_t stillMs = 0;
        while (!state->transitioning && !state->isDead && game::Conductor::songPosition < limit && stillMs < kWaitMs) {
            const double before = game::Conductor::songPosition;
            now_ += stepMs_;
            game->onEnterFrame();
            ++result.frames;
            stillMs = game::Conductor::songPosition == before ? stillMs + stepMs_ : 0;
        }
        result.ended = state->transitioning;
        result.songMs = game::Conductor::songPosition;
        result.score = state->songScore;
        result.misses = state->songMisses;
        result.hits = state->songHits;
        result.combo = state->combo;
        result.sicks = state->sicks;
        result.goods = state->goods;
        result.bads = state->bads;
        result.shits = state->shits;
        result.health = state->health;
        result.accuracy = state->ratingPercent;
        result.ratingName = state->ratingName;
    }
    // The scripts end as they do when the game leaves the play state (the shared expression-script
    // host holds the state until then).
    if (state && state->scriptSession) state->scriptSession->end();
    state = nullptr;
    game = nullptr;
    // What the game writes when it exits.
    px::PxSharedObject::onExit();
    px::PxSharedObject::storageFolderOverride = previousSaveFolder;
    px::PxG::clearAll();
    px::PxG::fixedTimestep = true;
    PlayState::resetStatics();
    game::PlayStateAccess::SONG = rt::Value();
    game::ClientPrefs::gameplaySettings->set(rt::Value("botplay"), rt::Value(false));
    px::PxAnimationController::globalSpeed = 1;
    game::Conductor::reset();
    media::AudioSystem::setClock({});
    return result;
}

}  // namespace play
