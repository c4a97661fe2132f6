// Keyboard helpers of the editor screens.
#include "source/editors/EditorKeys.h"

#include <vector>

#include "px/PxG.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/TitleState.h"
#include "source/editors/MasterEditorMenu.h"

namespace game {

bool EditorKeys::justPressed(int32_t key) {
    // With no keyboard present the answer is false.
    return px::PxG::keys && px::PxG::keys->checkStatus(key, px::InputState::JUST_PRESSED);
}

bool EditorKeys::held(int32_t key) {
    return px::PxG::keys && px::PxG::keys->checkStatus(key, px::InputState::PRESSED);
}

int32_t EditorKeys::wrap(int32_t index, int32_t count) {
    // For 4 entries, 4 gives 0 and -1 gives 3. This is no modulo: -3 gives 3 as well. The count
    // must be at least 1 for the result to be a usable index.
    if (index < 0) return count - 1;
    if (index >= count) return 0;
    return index;
}

void EditorKeys::volumeKeys(bool typing) {
    px::SoundFrontEnd* sound = MenuAudio::front();
    if (!sound) return;
    // The lists stay replaced until the next call, so the caller must bring the binds back with
    // volumeKeys(false); typingGuard() just switches them off.
    sound->muteKeys = typing ? std::vector<int32_t>{} : TitleState::muteKeys;
    sound->volumeDownKeys = typing ? std::vector<int32_t>{} : TitleState::volumeDownKeys;
    sound->volumeUpKeys = typing ? std::vector<int32_t>{} : TitleState::volumeUpKeys;
}

bool EditorKeys::typingGuard(const std::vector<rt::Ref<px::PxUIInputText>>& inputs) {
    for (const rt::Ref<px::PxUIInputText>& input : inputs) {
        if (!input || !input->get_hasFocus()) continue;
        volumeKeys(true);
        // The result is still true in the frame where Enter drops the focus, so that same key
        // press does not reach the editor.
        if (justPressed(px::PxKey::ENTER)) input->set_hasFocus(false);
        return true;
    }
    return false;
}

void EditorKeys::backToHub() {
    MusicBeatState::switchState(rt::make<MasterEditorMenu>().get());
    MenuAudio::playMusic("freakyMenu", 1);
}

}  // namespace game
