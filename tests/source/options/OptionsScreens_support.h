// The options screens on the game's own art: the hub opened headless, its pages opened by their
// category, the mouse moved and clicked on the stage, and held keys.
// The statics the options screens keep (selections) are put back on tear-down.
#pragma once

#include <cstdint>
#include <string>

#include "source/options/OptionsState.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {

class OptionsScreensTest : public MenuScreensTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Enters the repository root with the default save bound in the test's folder (the game's
    // start replaces it with an unbound one).
    void enterGame();
    // enterGame, then the hub opened with its fade-in finished.
    OptionsState* openHub();
    // Opens the hub's category `index` with accept and steps past the page's five-frame guard.
    template <class T>
    T* openPage(int32_t index) {
        OptionsState::curSelected = index;
        hub->changeSelection(0);
        press(ENTER);
        T* page = dynamic_cast<T*>(hub->subState.get());
        if (page) step(5);
        return page;
    }
    // Steps until the hub's page has closed (and the hub has saved).
    bool pageClosed(int limit = 10);
    // Holds a key down for `frames` steps and lets it go (released in the last step).
    void hold(int32_t code, int frames);

    void mouseMove(double x, double y);
    void mouseButton(const char* type);
    void wheel(int32_t delta);

    static constexpr int32_t KEY_A = 65, KEY_D = 68, KEY_R = 82, KEY_S = 83, KEY_W = 87, BACKSPACE = 8;

    rt::Ref<OptionsState> hub;
};

}  // namespace game::testing
