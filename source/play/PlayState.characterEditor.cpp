// The play state's character-editor key: the editor opens on the chart's opponent and, left with
// Escape, starts the song again.
#include "source/play/PlayState.h"
#include "px/PxG.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "source/editors/CharacterEditorState.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/Main.h"

namespace game {

void PlayState::characterEditorKey() {
    if (endingSong || inCutscene || !px::PxG::keys) return;
    bool pressed = false;
    for (int32_t key : debugKeysCharacter)
        pressed = pressed || px::PxG::keys->checkStatus(key, px::InputState::JUST_PRESSED);
    if (!pressed) return;
    Main::restoreWindowTitle();
    persistentUpdate = false;
    paused = true;
    cancelMusicFadeTween();
    const rt::Record* chart = PlayStateAccess::SONG.record();
    const rt::Value opponent = chart ? chart->get("player2") : rt::Value();
    MusicBeatState::switchState(
        rt::make<CharacterEditorState>(opponent.isString() ? opponent.asString() : std::string("dad")).get());
}

}  // namespace game
