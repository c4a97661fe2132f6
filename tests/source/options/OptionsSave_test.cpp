// Every setting the options screens offer, changed with scripted keys in one run of the game and
// read back by the next: two child processes over the same save folder, as two starts would be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "px/PxG.h"
#include "source/data/ClientPrefs.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/NotesSubState.h"
#include "source/options/VisualsUISubState.h"
#include "tests/source/options/OptionsScreens_support.h"

namespace game::testing {
namespace {

class OptionsSaveTest : public OptionsScreensTest {
protected:
    // A key pressed and the frame after it, so the next press of the same key is a new press.
    void tap(int32_t code) {
        press(code);
        step();
    }
    // Acts on each row of an option page in order, moving down after each.
    template <class Page>
    bool drivePage(int32_t category, std::initializer_list<int32_t> keys) {
        if (!openPage<Page>(category)) return false;
        for (int32_t key : keys) {
            tap(key);
            tap(DOWN);
        }
        tap(ESCAPE);
        return pageClosed();
    }

    // The first run: every page of the hub, then the delay and combo screen.
    int changeEverything() {
        openHub();
        // Note colours: first lane's hue +3, second lane's saturation -2.
        if (!openPage<NotesSubState>(0)) return 1;
        for (int32_t key : {ENTER, RIGHT, RIGHT, RIGHT, ESCAPE, DOWN, RIGHT, ENTER, LEFT, LEFT, ESCAPE, ESCAPE})
            tap(key);
        if (!pageClosed()) return 2;
        // Controls: the first key of "note_left" becomes K.
        if (!openPage<ControlsSubState>(1)) return 3;
        tap(ENTER);
        tap(75);
        tap(ESCAPE);
        if (!pageClosed()) return 4;

        if (!drivePage<GraphicsSettingsSubState>(3, {ENTER, ENTER, ENTER, RIGHT})) return 5;
        if (!drivePage<VisualsUISubState>(4, {ENTER, ENTER, RIGHT, ENTER, ENTER, ENTER, LEFT, ENTER, RIGHT, ENTER}))
            return 6;
        if (!drivePage<GameplaySettingsSubState>(
                5, {ENTER, ENTER, ENTER, ENTER, ENTER, ENTER, RIGHT, RIGHT, LEFT, LEFT, LEFT, LEFT}))
            return 7;

        // Delay and combo: the rating one pixel right, the digits one up, the delay 1 ms.
        OptionsState::curSelected = 2;
        hub->changeSelection(0);
        tap(ENTER);
        if (!stepUntilState<NoteOffsetState>(200)) return 8;
        tap(RIGHT);
        tap(KEY_W);
        tap(ENTER);
        tap(RIGHT);
        tap(ESCAPE);
        // The new hub saves when it is created.
        if (!stepUntilState<OptionsState>(200)) return 9;
        return 0;
    }
};

TEST_F(OptionsSaveTest, EveryChangeMadeOnTheScreensIsReadBackByTheNextRun) {
    const int first = inChild([this] { return changeEverything(); });
    ASSERT_EQ(first, 0);

    const int second = inChild([] {
        rebind();
        ClientPrefs::resetToDefaults();
        ClientPrefs::loadDefaultKeys();
        ClientPrefs::loadPrefs();
        struct Expect {
            const char* name;
            rt::Value value;
        };
        const Expect table[] = {
            {"noteSplashes", rt::Value(false)},
            {"hideHud", rt::Value(true)},
            {"timeBarType", rt::Value("Time Elapsed")},
            {"flashing", rt::Value(false)},
            {"camZooms", rt::Value(false)},
            {"scoreZoom", rt::Value(false)},
            {"healthBarAlpha", rt::Value(0.9)},
            {"showFPS", rt::Value(false)},
            {"pauseMusic", rt::Value("None")},
            {"comboStacking", rt::Value(false)},
            {"lowQuality", rt::Value(true)},
            {"globalAntialiasing", rt::Value(false)},
            {"shaders", rt::Value(false)},
            {"framerate", rt::Value(61)},
            {"controllerMode", rt::Value(true)},
            {"downScroll", rt::Value(true)},
            {"middleScroll", rt::Value(true)},
            {"opponentStrums", rt::Value(false)},
            {"ghostTapping", rt::Value(false)},
            {"noReset", rt::Value(true)},
            {"hitsoundVolume", rt::Value(0.1)},
            {"ratingOffset", rt::Value(1)},
            {"sickWindow", rt::Value(44)},
            {"goodWindow", rt::Value(89)},
            {"badWindow", rt::Value(134)},
            {"safeFrames", rt::Value(9.9)},
            {"noteOffset", rt::Value(1)},
        };
        int bad = 0;
        for (const Expect& e : table) {
            const rt::Value got = ClientPrefs::getField(e.name);
            const bool same = got.isNumber() && e.value.isNumber() ? std::abs(got.asFloat() - e.value.asFloat()) < 1e-9
                                                                   : got == e.value;
            if (!same) {
                std::fprintf(stderr, "%s: %s, wanted %s\n", e.name, got.toString().c_str(), e.value.toString().c_str());
                ++bad;
            }
        }
        const std::pair<const char*, const char*> lists[] = {
            {"arrowHSV", "[[3,0,0],[0,-2,0],[0,0,0],[0,0,0]]"},
            {"comboOffset", "[1,0,0,1]"},
        };
        for (auto& [name, text] : lists) {
            const std::string got = ClientPrefs::getField(name).toString();
            if (got != text) {
                std::fprintf(stderr, "%s: %s, wanted %s\n", name, got.c_str(), text);
                ++bad;
            }
        }
        const std::string left = ClientPrefs::keyBinds->find(rt::Value("note_left"))->toString();
        if (left != "[75,37]") {
            std::fprintf(stderr, "note_left: %s\n", left.c_str());
            ++bad;
        }
        return bad;
    });
    EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace game::testing
