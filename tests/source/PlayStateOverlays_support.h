// What the tests of the play state's overlays (pause menu, game-over screen) and of its pause and
// death share over the play-state fixture: a key tapped between frames, the open overlay by class,
// a script's count of one hook and the state's script list.
#pragma once

#include <algorithm>
#include <string>

#include "source/play/GameOverSubstate.h"
#include "source/play/PauseSubState.h"
#include "tests/source/PlayState_support.h"

namespace game::testing {

class PlayStateOverlayTest : public PlayStateTest {
protected:
    void TearDown() override {
        PlayStateTest::TearDown();  // the play state's statics, the overlays' among them
        PlayStateAccess::isStoryMode = false;
    }
    // A key pressed between two frames and released after the next one.
    void tapKey(int32_t code) {
        harness->key(true, code);
        harness->frame(16);
        harness->key(false, code);
    }
    // The overlay open over the running state when it is of class T.
    template <class T>
    T* overlay() const {
        return dynamic_cast<T*>(state->subState.get());
    }
    static int count(const RecordingScript& script, const std::string& hook) {
        return int(std::count(script.calls.begin(), script.calls.end(), hook));
    }
    // The state's scripts.
    static std::vector<rt::Ref<PlayScript>>& scripts(PlayState& s) { return s.luaArray(); }

    static constexpr int32_t ENTER = 13, ESCAPE = 27, LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;
};

}  // namespace game::testing
