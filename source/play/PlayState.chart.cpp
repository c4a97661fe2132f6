// The play state's way into the chart editor: the chart-editor key and the end of a song played
// from the editor both leave here for a new editor on the current chart.
#include "source/play/PlayState.h"
#include "source/menus/LoadingState.h"
#include "source/startup/DiscordClient.h"
#include "source/startup/Main.h"

namespace game {

void PlayState::openChartEditor() {
    // A song may have renamed the window.
    Main::restoreWindowTitle();
    persistentUpdate = false;
    paused = true;
    cancelMusicFadeTween();
    if (rt::Ref<px::PxState> editor = LoadingState::makeScreen("editors.ChartingState"))
        MusicBeatState::switchState(editor.get());
    chartingMode = true;
    DiscordClient::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
}

}  // namespace game
