// Keys, the typing guard and the way back to the hub of the editor screens.
#include "source/editors/EditorScreenTools.h"

#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/MenuAudio.h"
#include "source/TitleState.h"
#include "source/editors/MasterEditorMenu.h"

namespace game {

// Answers key questions for the current frame and swaps the sound front end's volume keys
// according to text focus. The guard has to run every frame, because emptied key lists are filled
// again only by a later call that finds no focused input. Both key tests answer false while there
// is no keyboard object.
bool EditorScreenTools::justPressed(int32_t key) {
    return px::PxG::keys && px::PxG::keys->checkStatus(key, px::InputState::JUST_PRESSED);
}

bool EditorScreenTools::held(int32_t key) {
    return px::PxG::keys && px::PxG::keys->checkStatus(key, px::InputState::PRESSED);
}

bool EditorScreenTools::typingGuard(const std::vector<rt::Ref<px::PxUIInputText>>& inputs) {
    px::SoundFrontEnd* sound = MenuAudio::front();
    for (const rt::Ref<px::PxUIInputText>& input : inputs) {
        if (!input || !input->get_hasFocus()) continue;
        // Typing must not change the volume.
        if (sound) {
            sound->muteKeys = std::vector<int32_t>{};
            sound->volumeDownKeys = std::vector<int32_t>{};
            sound->volumeUpKeys = std::vector<int32_t>{};
        }
        // The result stays true on the frame Enter drops the focus, so the caller's own keys do
        // not react to that same press.
        if (justPressed(px::PxKey::ENTER)) input->set_hasFocus(false);
        return true;
    }
    // This runs on every call without focus, not just after typing, so it overwrites key lists set
    // elsewhere.
    if (sound) {
        sound->muteKeys = TitleState::muteKeys;
        sound->volumeDownKeys = TitleState::volumeDownKeys;
        sound->volumeUpKeys = TitleState::volumeUpKeys;
    }
    return false;
}

void EditorScreenTools::backToHub() {
    MusicBeatState::switchState(rt::make<MasterEditorMenu>().get());
    MenuAudio::playMusic("freakyMenu", 1);
}

}  // namespace game
