// HeadlessPlay: one chart played to its end without a window or a sound device: the engine's game
// object on a plain stage, a manual clock moved by a fixed step per frame (sounds without a device
// follow it), and the play state in botplay. It starts as the game does (the player's controls,
// the game's own save bound) and walks the game's end paths: the song's end, a script's exitSong,
// endSong or restartSong, a story week's end, and the game-over screen, where it stops or presses
// the key that retries or leaves. A run that leaves the play state ends on the screen the game
// goes to. Used by tools/play/play_chart and the benchmark of that run. Owns its game; the play
// state's statics and the players are put back when it ends. Without a window there is no per-user
// folder: a run's saves go to kSaveFolder in the working folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/EventDispatcher.h"
#include "px/PxGame.h"
#include "runtime/Value.h"

namespace play {

// The counters of a finished run.
struct PlayResult {
    bool ended = false;      // the last song played reached its end (else it was left, lost or stopped)
    bool died = false;       // a song ended in the game-over screen
    int32_t plays = 0;       // play states run: 1, more after restarts, retries and a week's next songs
    std::string nextScreen;  // the class of the screen the game left the songs for, or ""
    int64_t frames = 0;
    double songMs = 0;  // song position when the run stopped
    int32_t score = 0, misses = 0, hits = 0, combo = 0;
    int32_t sicks = 0, goods = 0, bads = 0, shits = 0;
    int32_t notesTotal = 0;  // notes and sustain pieces made from the chart
    double health = 0, accuracy = 0;
    std::string ratingName;
};

class HeadlessPlay : public px::PxGameHost {
public:
    static constexpr const char* kSaveFolder = "headless-save";
    // Play states one run may go through (a script that restarts every song would never stop).
    static constexpr int32_t kMaxPlays = 8;
    // Frames the game may take from the end of a song to the next screen or song.
    static constexpr int64_t kEndFrames = 1200;

    // What the run does on the game-over screen: stop there, or press the key that retries or
    // leaves.
    enum class AtGameOver { Stop, Retry, Leave };

    // `stepMs`: the fixed frame time. `botplay`: the player's notes are hit automatically.
    explicit HeadlessPlay(int32_t stepMs = 16, bool botplay = true, AtGameOver atGameOver = AtGameOver::Stop);
    ~HeadlessPlay() override;
    HeadlessPlay(const HeadlessPlay&) = delete;
    HeadlessPlay& operator=(const HeadlessPlay&) = delete;

    // Plays the chart record (the "song" record of a chart file) until its end, or until the song
    // position passes `limitMs` (0: the last note plus 10 s), or until the song position has stood
    // still for a minute of frames (a run held by a dialogue that waits for a key stops).
    PlayResult play(const rt::Value& chart, double limitMs = 0);
    // Plays as a story week whose songs (by name, as the week lists them) follow the chart; empty
    // for free play.
    void setStoryPlaylist(std::vector<std::string> songs) { storyPlaylist_ = std::move(songs); }

    app::EventDispatcher& events() override { return *stage_; }
    int32_t stageWidth() const override { return 1280; }
    int32_t stageHeight() const override { return 720; }
    void setFrameRate(double) override {}

private:
    // One frame; a key pressed before it is released after it.
    void frame(px::PxGame& game);
    void key(int32_t keyCode);

    int32_t stepMs_;
    bool botplay_;
    AtGameOver atGameOver_;
    std::vector<std::string> storyPlaylist_;
    int32_t now_ = 0;
    int32_t heldKey_ = 0;
    rt::Ref<app::EventDispatcher> stage_;
};

}  // namespace play
