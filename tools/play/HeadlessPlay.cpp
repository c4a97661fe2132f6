// HeadlessPlay: a chart played to its end on a manual clock, without a window or a sound device.
#include "tools/play/HeadlessPlay.h"

#include <algorithm>
#include <filesystem>

#include "platform/app/Event.h"
#include "platform/media/AudioSystem.h"
#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/util/PxSave.h"
#include "px/util/PxSharedObject.h"
#include "source/data/ClientPrefs.h"
#include "source/data/PlayerSettings.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"

namespace play {

namespace {

constexpr int64_t kWaitMs = 60000;
constexpr int32_t kEnter = 13, kEscape = 27;

// The players of the running game, put back when a run ends.
struct Players {
    rt::Ref<game::PlayerSettings> one = game::PlayerSettings::player1, two = game::PlayerSettings::player2;
    int32_t count = game::PlayerSettings::numPlayers;
    ~Players() {
        game::PlayerSettings::player1 = one;
        game::PlayerSettings::player2 = two;
        game::PlayerSettings::numPlayers = count;
    }
};

}  // namespace

HeadlessPlay::HeadlessPlay(int32_t stepMs, bool botplay, AtGameOver atGameOver)
    : stepMs_(std::max(1, stepMs)),
      botplay_(botplay),
      atGameOver_(atGameOver),
      stage_(rt::make<app::EventDispatcher>()) {}

HeadlessPlay::~HeadlessPlay() {
    media::AudioSystem::setClock({});
}

void HeadlessPlay::frame(px::PxGame& game) {
    now_ += stepMs_;
    game.onEnterFrame();
    if (heldKey_) {
        app::KeyboardEvent up(app::KeyboardEvent::KEY_UP, true, false, 0, heldKey_);
        heldKey_ = 0;
        stage_->dispatchEvent(up);
    }
}

void HeadlessPlay::key(int32_t keyCode) {
    app::KeyboardEvent down(app::KeyboardEvent::KEY_DOWN, true, false, 0, keyCode);
    stage_->dispatchEvent(down);
    heldKey_ = keyCode;  // released after the next frame
}

PlayResult HeadlessPlay::play(const rt::Value& chart, double limitMs) {
    using game::PlayState;
    PlayResult result;
    px::PxG::clearAll();
    game::PlayState::resetStatics();
    game::PlayStateAccess::SONG = chart;
    game::PlayStateAccess::isStoryMode = !storyPlaylist_.empty();
    for (const std::string& song : storyPlaylist_) PlayState::storyPlaylist->push(rt::Value(song));
    game::ClientPrefs::gameplaySettings->set(rt::Value("botplay"), rt::Value(botplay_));
    media::AudioSystem::setClock([this] { return double(now_); });
    // Without a window there is no per-user folder: saves (scripts' included) go under the
    // working folder instead of nowhere.
    const std::string previousSaveFolder = px::PxSharedObject::storageFolderOverride;
    if (px::PxSharedObject::storageFolder().empty())
        px::PxSharedObject::storageFolderOverride = (std::filesystem::current_path() / kSaveFolder).string() + "/";
    // The players exist from the title screen on; every screen after a song reads their controls.
    Players players;
    game::PlayerSettings::reset();
    game::PlayerSettings::init();

    rt::Ref<PlayState> state;
    auto game = rt::make<px::PxGame>(
        this, 1280, 720,
        [&state] {
            state = rt::make<PlayState>();
            return rt::Ref<px::PxState>(state);
        },
        60, 60, true);
    game->getTimer = [this] { return now_; };
    // The game's own slots, bound as the title screen binds them before any song's script runs
    // (the play state is made, and its scripts start, as the game is created).
    px::PxG::save->bind("gloamsus", rt::Value(game::ClientPrefs::kControlsFolder));
    rt::make<px::PxSave>()->bind(game::ClientPrefs::kControlsSlot, rt::Value(game::ClientPrefs::kControlsFolder));
    game->create();
    // The first frame switches to the play state, which builds the song.
    frame(*game);

    if (state) {
        double lastNote = 0;
        for (const auto& n : state->unspawnNotes) lastNote = std::max(lastNote, n->strumTime);
        result.notesTotal = int32_t(state->unspawnNotes.size()) + std::max(0, state->notes->countLiving());
        const double limit = limitMs > 0 ? limitMs : lastNote + 10000;
        result.plays = 1;
        // Nobody presses a key here: a run that something holds still for a minute (a dialogue
        // box or a cutscene waiting for one) stops. Once a song is over (ended, left or lost) the
        // game has kEndFrames to reach what comes next.
        int64_t stillMs = 0, endFrames = 0;
        bool gameOverKey = false;
        while (endFrames < kEndFrames) {
            px::PxState* current = px::PxG::get_state();
            auto* playing = dynamic_cast<PlayState*>(current);
            if (playing && playing != state.get()) {
                // A restart, a retry or the week's next song: played like the first.
                if (result.plays == kMaxPlays) break;
                ++result.plays;
                state = rt::Ref<PlayState>(playing);
                endFrames = stillMs = 0;
                gameOverKey = false;
            } else if (!playing && current) {
                // The game left the songs: the next screen runs a frame, then the run is over.
                result.nextScreen = current->classInfo()->name();
                frame(*game);
                ++result.frames;
                break;
            }
            const bool over = state->transitioning || state->endingSong || state->isDead;
            if (state->isDead) {
                result.died = true;
                if (atGameOver_ == AtGameOver::Stop) break;
                if (!gameOverKey && state->subState) {
                    key(atGameOver_ == AtGameOver::Retry ? kEnter : kEscape);
                    gameOverKey = true;
                }
            }
            if (!over && (game::Conductor::songPosition >= limit || stillMs >= kWaitMs)) break;
            const double before = game::Conductor::songPosition;
            frame(*game);
            ++result.frames;
            if (over) ++endFrames;
            stillMs = game::Conductor::songPosition == before ? stillMs + stepMs_ : 0;
        }
        result.ended = state->endingSong;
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
    // host holds the state until then), also those of a play state the run did not follow.
    if (state && state->scriptSession) state->scriptSession->end();
    if (auto* current = dynamic_cast<PlayState*>(px::PxG::get_state()); current && current->scriptSession)
        current->scriptSession->end();
    // Then the screen the run stopped on goes as the game lets go of a screen it leaves, with all
    // it holds: a song stopped midway still holds its stage, texts and sounds.
    if (px::PxG::sound) px::PxG::sound->destroy(false);
    if (px::PxG::game) px::PxG::game->letGoOfState();
    if (state) state->destroy();
    if (px::PxG::bitmap) px::PxG::bitmap->clearCache();
    // And what the game keeps for the screen it left (its tracked pictures and mods' sounds): no
    // screen follows to ask for any of it again.
    if (px::PxGame::stateLeft) px::PxGame::stateLeft();
    if (px::PxGame::stateMade) px::PxGame::stateMade();
    state = nullptr;
    game = nullptr;
    // What the game writes when it exits.
    px::PxSharedObject::onExit();
    px::PxSharedObject::storageFolderOverride = previousSaveFolder;
    px::PxG::clearAll();
    px::PxG::fixedTimestep = true;
    PlayState::resetStatics();
    game::PlayStateAccess::SONG = rt::Value();
    game::PlayStateAccess::isStoryMode = false;
    game::ClientPrefs::gameplaySettings->set(rt::Value("botplay"), rt::Value(false));
    px::PxAnimationController::globalSpeed = 1;
    game::Conductor::reset();
    media::AudioSystem::setClock({});
    return result;
}

}  // namespace play
