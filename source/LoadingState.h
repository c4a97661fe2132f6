// LoadingState: the step every screen takes before the play state, an editor or the options. Its
// statics choose the asset level the next screen loads from (the stage's noted directory, else
// "shared"), stop the menu music when asked, and load a song's chart and tracks with the song
// name formatted into a folder name exactly once. The instance is the unused loading screen's
// class, kept so that scripts can make it by name; it owns nothing but its target.
#pragma once

#include <cstdint>
#include <string>

#include "platform/media/Sound.h"
#include "px/PxSprite.h"
#include "runtime/Value.h"
#include "source/MusicBeatState.h"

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

    // The picture and the bar; the screen leaves for its target after 0.5 + MIN_TIME seconds
    // (every asset library is loaded at start-up, so nothing else is waited for).
    void create() override;
    void update(double elapsed) override;
    void onLoad();
};

}  // namespace game
