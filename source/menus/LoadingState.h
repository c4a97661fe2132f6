// LoadingState: the step every screen takes before the play state, an editor or the options. Its
// statics choose the asset level the next screen loads from (the stage's noted directory, else
// "shared"), stop the menu music when asked, and load a song's chart and tracks with the song
// name formatted into a folder name exactly once. The instance is the loading screen, which no
// screen of the game opens but scripts can make by name: it loads the asset libraries its target
// needs, then switches to it. It owns its target, its sprites and its outstanding loads.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/media/Sound.h"
#include "px/PxSprite.h"
#include "runtime/Value.h"
#include "source/menus/MultiCallback.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class LoadingState : public MusicBeatState {
    RT_CLASS(LoadingState)
public:
    static double MIN_TIME;

    LoadingState(const rt::Ref<px::PxState>& target, bool stopMusic, const std::string& directory);

    rt::Ref<px::PxState> target;
    bool stopMusic = false;
    std::string directory;
    double targetShit = 0;

    // Sets the asset level for `target`, traces it, stops the music when asked; returns `target`.
    static px::PxState* getNextState(px::PxState* target, bool stopMusic = false);
    // getNextState, then the switch.
    static void loadAndSwitchState(px::PxState* target, bool stopMusic = false);
    // The instrumental and the voices of the current chart (its "song" field).
    static rt::Ref<media::Sound> getSongPath();
    static rt::Ref<media::Sound> getVocalPath();
    // The chart of a song as the week files name it ("What's Up?"), at a difficulty of
    // CoolUtil.difficulties. The raw name goes to the chart loader, which formats it once; every
    // screen that starts or previews a song loads it here, so all find the same folder.
    static rt::Value loadSongChart(const std::string& songName, int32_t difficulty);
    // Sets a static of the play state by name (its story playlist and campaign totals), which the
    // menus write before they open it; nothing while the game has no play state.
    static void setPlayStateStatic(const std::string& name, const rt::Value& value);
    // A screen or overlay of the game made by its class name (the play state, the options, the
    // credits, the chart editor, the free-play overlays); null, traced, while the game has no
    // class of that name.
    static rt::Ref<px::PxState> makeScreen(const std::string& className, rt::Args args = {});

    rt::Ref<px::PxSprite> glimrey;
    rt::Ref<px::PxSprite> loadBar;
    // Counts the loads still outstanding; null until the songs library is ready, and after destroy.
    rt::Ref<MultiCallback> callbacks;

    // Makes sure the library "songs" is registered, then calls `done` with no error, or with the
    // error text. A library already registered completes at once; otherwise its manifest is read
    // by a later update of `screen` (the loads of this screen run one per frame, so the picture
    // keeps moving while they go on).
    static void initSongsManifest(LoadingState& screen, std::function<void(const std::optional<std::string>&)> done);

    // The picture and the bar; the songs library, then "shared" and the level's library, are
    // loaded when missing, and the screen leaves for its target once they are and at least
    // 0.5 + MIN_TIME seconds have passed.
    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void onLoad();
    // Counts and starts the load of an asset library that is not registered yet. A library the
    // game has no manifest for raises "Missing library: <name>".
    void checkLibrary(const std::string& library);
    // Counts and starts the load of a sound that is not cached yet.
    void checkLoadSong(const std::string& path);

private:
    // Loads waiting for a frame, oldest first.
    std::deque<std::function<void()>> pendingLoads_;
};

}  // namespace game
