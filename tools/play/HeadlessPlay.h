// HeadlessPlay: one chart played to its end without a window or a sound device: the engine's game
// object on a plain stage, a manual clock moved by a fixed step per frame (sounds without a device
// follow it), and the play state in botplay. Used by tools/play/play_chart and the benchmark of
// that run. Owns its game; the play state's statics are put back when it ends. Without a window
// there is no per-user folder: a run's saves go to kSaveFolder in the working folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/app/EventDispatcher.h"
#include "px/PxGame.h"
#include "runtime/Value.h"

namespace play {

// The counters of a finished run.
struct PlayResult {
    bool ended = false;  // the song reached its end (else the time limit stopped it)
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

    // `stepMs`: the fixed frame time. `botplay`: the player's notes are hit automatically.
    explicit HeadlessPlay(int32_t stepMs = 16, bool botplay = true);
    ~HeadlessPlay() override;
    HeadlessPlay(const HeadlessPlay&) = delete;
    HeadlessPlay& operator=(const HeadlessPlay&) = delete;

    // Plays the chart record (the "song" record of a chart file) until its end, or until the song
    // position passes `limitMs` (0: the last note plus 10 s), or until the song position has stood
    // still for a minute of frames (a run held by a dialogue that waits for a key stops).
    PlayResult play(const rt::Value& chart, double limitMs = 0);

    app::EventDispatcher& events() override { return *stage_; }
    int32_t stageWidth() const override { return 1280; }
    int32_t stageHeight() const override { return 720; }
    void setFrameRate(double) override {}

private:
    int32_t stepMs_;
    bool botplay_;
    int32_t now_ = 0;
    rt::Ref<app::EventDispatcher> stage_;
};

}  // namespace play
