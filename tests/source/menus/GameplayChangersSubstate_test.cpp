// The gameplay modifier overlay over an empty screen: its rows as opened, steps and bounds, the
// scroll type's hold on the speed row, holds and glides (and that a hold stays with its row),
// switches, reset, and closing (which saves, and ends the frame).
#include "source/menus/GameplayChangersSubstate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/math/PxRect.h"
#include "px/util/PxSave.h"
#include "source/data/SettingsAccess.h"
#include "source/menus/AttachedText.h"
#include "source/menus/CheckboxThingie.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/GameplayOption.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class GameplayChangersTest : public MenuScreensTest {
protected:
    static constexpr int32_t R = 82;
    enum Rows { SCROLL_TYPE, SCROLL_SPEED, PLAYBACK_RATE, HEALTH_GAIN, HEALTH_LOSS, INSTAKILL };

    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(fixture("menuweeks"));
        rebind();  // the headless game starts without a default save; closing writes one
        open(rt::make<px::PxState>());
    }
    static rt::Value setting(const char* key) { return SettingsAccess::gameplaySettings()->get(rt::Value(key)); }
    static void setSetting(const char* key, const rt::Value& value) {
        SettingsAccess::gameplaySettings()->set(rt::Value(key), value);
    }
    static double number(const char* key) { return setting(key).asFloat(); }

    // Opens the overlay on `row`, past the frames in which the value keys are held off.
    GameplayChangersSubstate* openOverlay(int32_t row = 0) {
        menu = rt::make<GameplayChangersSubstate>();
        px::PxG::get_state()->openSubState(menu.get());
        step();
        menu->changeSelection(row);
        step(5);
        clearSounds();
        return menu.get();
    }
    std::string valueText(int32_t row) const {
        for (int32_t k = 0; k < menu->grpTexts->length; ++k)
            if (AttachedText* text = menu->grpTexts->member(k); text && text->ID == row) return text->text;
        return "<none>";
    }
    bool ticked(int32_t row) const {
        for (int32_t k = 0; k < menu->checkboxGroup->length; ++k)
            if (CheckboxThingie* box = menu->checkboxGroup->member(k); box && box->ID == row) return box->daValue;
        return false;
    }

    rt::Ref<GameplayChangersSubstate> menu;
};

TEST_F(GameplayChangersTest, OpensOnTheStoredValues) {
    menu = rt::make<GameplayChangersSubstate>();
    EXPECT_EQ(soundsPlaying("scrollMenu"), 1);
    px::PxG::get_state()->openSubState(menu.get());
    step();
    ASSERT_EQ(menu->optionsArray.size(), 8u);
    const char* texts[] = {"multiplicative", "1X", "1X", "1X", "1X"};
    for (int32_t row = 0; row < 5; ++row) EXPECT_EQ(valueText(row), texts[row]) << row;
    EXPECT_EQ(menu->checkboxGroup->length, 3);
    for (int32_t row = INSTAKILL; row < 8; ++row) EXPECT_FALSE(ticked(row)) << row;
    for (int32_t k = 0; k < menu->grpOptions->length; ++k)
        EXPECT_DOUBLE_EQ(menu->grpOptions->member(k)->alpha, k == 0 ? 1 : 0.6) << k;
    EXPECT_EQ(menu->getOptionByName("Botplay")->variable, "botplay");
    EXPECT_EQ(menu->getOptionByName("Nothing"), nullptr);
}

TEST_F(GameplayChangersTest, OnePressStepsWithinTheBounds) {
    struct Case {
        int32_t row;
        const char* type;  // scroll type while the case runs
        double start;
        int32_t key;
        double value;
        const char* text;
    };
    const Case table[] = {
        {SCROLL_SPEED, "multiplicative", 1, RIGHT, 1.05, "1.05X"},
        {SCROLL_SPEED, "multiplicative", 0.35, LEFT, 0.35, "0.35X"},
        {SCROLL_SPEED, "multiplicative", 3, RIGHT, 3, "3X"},
        {SCROLL_SPEED, "constant", 3, RIGHT, 3.05, "3.05"},
        {PLAYBACK_RATE, "multiplicative", 1, RIGHT, 1.05, "1.05X"},
        {HEALTH_GAIN, "multiplicative", 0.1, LEFT, 0, "0X"},
        {HEALTH_LOSS, "multiplicative", 0.5, LEFT, 0.5, "0.5X"},
        {HEALTH_LOSS, "multiplicative", 5, RIGHT, 5, "5X"},
    };
    const char* keys[] = {"scrollspeed", "scrollspeed", "scrollspeed", "scrollspeed",
                          "songspeed",   "healthgain",  "healthloss",  "healthloss"};
    for (size_t i = 0; i < std::size(table); ++i) {
        const Case& c = table[i];
        setSetting("scrolltype", rt::Value(c.type));
        setSetting(keys[i], rt::Value(c.start));
        openOverlay(c.row);
        press(c.key);
        EXPECT_DOUBLE_EQ(number(keys[i]), c.value) << i;
        EXPECT_EQ(valueText(c.row), c.text) << i;
        EXPECT_EQ(soundsPlaying("scrollMenu"), 1) << i;
        keyUp(c.key);
        press(ESCAPE);
        step();
    }
}

TEST_F(GameplayChangersTest, TheScrollTypeWrapsAndSetsTheSpeedRow) {
    setSetting("scrollspeed", rt::Value(2.5));
    openOverlay(SCROLL_TYPE);
    EXPECT_EQ(valueText(SCROLL_SPEED), "2.5X");
    press(LEFT);
    EXPECT_EQ(setting("scrolltype").asString(), "constant");
    EXPECT_EQ(valueText(SCROLL_SPEED), "2.5");
    EXPECT_EQ(menu->getOptionByName("Scroll Speed")->maxValue.asFloat(), 6);
    setSetting("scrollspeed", rt::Value(4.2));
    press(RIGHT);
    EXPECT_EQ(setting("scrolltype").asString(), "multiplicative");
    EXPECT_DOUBLE_EQ(number("scrollspeed"), 3);
    EXPECT_EQ(valueText(SCROLL_SPEED), "3X");
    // A string row has no hold: holding it changes nothing after the press.
    keyDown(RIGHT);
    step(60);
    keyUp(RIGHT);
    step();
    EXPECT_EQ(setting("scrolltype").asString(), "constant");
    EXPECT_DOUBLE_EQ(menu->holdTime, 0);
}

TEST_F(GameplayChangersTest, HoldingGlidesOnTheSameRowOnly) {
    openOverlay(PLAYBACK_RATE);
    keyDown(RIGHT);
    step();
    EXPECT_DOUBLE_EQ(number("songspeed"), 1.05);
    clearSounds();
    step(29);  // half a second held: no glide yet
    EXPECT_DOUBLE_EQ(number("songspeed"), 1.05);
    step(60);  // a second of gliding at 1.0 per second
    const double glided = number("songspeed");
    EXPECT_GT(glided, 1.95);
    EXPECT_LT(glided, 2.15);
    EXPECT_NEAR(std::fmod(glided * 100 + 0.5, 5), 0.5, 1e-6) << glided;  // shown on the 0.05 grid
    EXPECT_EQ(soundsPlaying("scrollMenu"), 0);                           // gliding is silent

    // Moving down while right stays held: the next row starts its own hold from its own value.
    press(DOWN);
    keyDown(RIGHT);
    EXPECT_DOUBLE_EQ(menu->holdValue, 1);
    step(20);
    EXPECT_DOUBLE_EQ(number("healthgain"), 1);
    step(15);
    EXPECT_GT(number("healthgain"), 1);
    EXPECT_LT(number("healthgain"), 1.6);
    EXPECT_DOUBLE_EQ(number("songspeed"), glided);
    step(180);
    EXPECT_DOUBLE_EQ(number("healthgain"), 5);  // stops at the maximum

    clearSounds();
    keyUp(RIGHT);
    step();
    EXPECT_EQ(soundsPlaying("scrollMenu"), 1);  // a long hold ends with the sound
    press(LEFT);
    keyUp(LEFT);
    clearSounds();
    step();
    EXPECT_EQ(soundsPlaying("scrollMenu"), 0);  // a short one does not
}

TEST_F(GameplayChangersTest, SwitchesToggleOnAcceptAfterTheFirstFrames) {
    menu = rt::make<GameplayChangersSubstate>();
    px::PxG::get_state()->openSubState(menu.get());
    step();
    menu->changeSelection(INSTAKILL);
    press(ENTER);  // within the first five frames
    EXPECT_FALSE(setting("instakill").asBool());
    step(5);
    press(ENTER);
    EXPECT_TRUE(setting("instakill").asBool());
    EXPECT_TRUE(ticked(INSTAKILL));
    press(ENTER);
    EXPECT_FALSE(setting("instakill").asBool());
    EXPECT_FALSE(ticked(INSTAKILL));
    // Accept on a numeric row does nothing.
    menu->changeSelection(PLAYBACK_RATE - INSTAKILL);
    press(ENTER);
    EXPECT_DOUBLE_EQ(number("songspeed"), 1);
}

// The switch rows are moved right to make room for their boxes: their letters go with them, so
// each box stands left of its row's letters, and every row's letters stand where a text made at
// the row's place would have them.
TEST_F(GameplayChangersTest, EachRowsLettersStandAtItsPlaceWithItsBoxBesideThem) {
    openOverlay(INSTAKILL);
    step(30);  // the rows glide to their slots
    auto bounds = [](px::PxSprite& s) {
        rt::Ref<px::PxRect> r = s.getScreenBounds(nullptr, px::PxG::camera.get());
        const std::pair<double, double> across{r->x, r->x + r->width};
        r->put();
        return across;
    };
    for (int32_t k = 0; k < menu->grpOptions->length; ++k) {
        Alphabet* label = menu->grpOptions->member(k);
        ASSERT_NE(label, nullptr);
        SCOPED_TRACE(label->text);
        auto made = rt::make<Alphabet>(200, 360, label->text, true);
        made->set_scaleX(0.8);
        made->set_scaleY(0.8);
        made->set_x(label->x);
        made->set_y(label->y);
        ASSERT_EQ(made->letters.size(), label->letters.size());
        for (size_t i = 0; i < label->letters.size(); ++i) {
            EXPECT_DOUBLE_EQ(label->letters[i]->x, made->letters[i]->x) << "letter " << i;
            EXPECT_DOUBLE_EQ(label->letters[i]->y, made->letters[i]->y) << "letter " << i;
        }
    }
    ASSERT_EQ(menu->checkboxGroup->length, 3);
    for (int32_t k = 0; k < menu->checkboxGroup->length; ++k) {
        CheckboxThingie* box = menu->checkboxGroup->member(k);
        Alphabet* label = menu->grpOptions->member(box->ID);
        ASSERT_FALSE(label->letters.empty());
        EXPECT_LT(bounds(*box).second, bounds(*label->letters[0]).first) << label->text;
    }
}

TEST_F(GameplayChangersTest, ResetRestoresEveryRowWithoutSaving) {
    setSetting("scrolltype", rt::Value("constant"));
    setSetting("scrollspeed", rt::Value(5));
    setSetting("healthloss", rt::Value(2));
    setSetting("botplay", rt::Value(true));
    openOverlay();
    EXPECT_TRUE(ticked(7));
    press(R);
    EXPECT_EQ(setting("scrolltype").asString(), "multiplicative");
    EXPECT_DOUBLE_EQ(number("scrollspeed"), 1);
    EXPECT_DOUBLE_EQ(number("healthloss"), 1);
    EXPECT_FALSE(setting("botplay").asBool());
    EXPECT_FALSE(ticked(7));
    EXPECT_EQ(valueText(SCROLL_SPEED), "1X");
    EXPECT_EQ(menu->getOptionByName("Scroll Speed")->maxValue.asFloat(), 3);
    EXPECT_EQ(soundsPlaying("cancelMenu"), 1);
    ASSERT_TRUE(px::PxG::save && px::PxG::save->data.record());
    EXPECT_EQ(px::PxG::save->data.record()->find("gameplaySettings"), nullptr);
}

TEST_F(GameplayChangersTest, BackSavesClosesAndEndsTheFrame) {
    setSetting("scrollspeed", rt::Value(2));
    openOverlay(SCROLL_SPEED);
    // Back together with reset and a step: the closed overlay changes nothing more.
    keyDown(ESCAPE);
    keyDown(R);
    keyDown(RIGHT);
    step();
    keyUp(ESCAPE);
    keyUp(R);
    keyUp(RIGHT);
    EXPECT_DOUBLE_EQ(number("scrollspeed"), 2);
    EXPECT_EQ(soundsPlaying("cancelMenu"), 1);
    step();
    EXPECT_FALSE(px::PxG::get_state()->subState);
    ASSERT_TRUE(px::PxG::save && px::PxG::save->data.record());
    const rt::Value* saved = px::PxG::save->data.record()->find("gameplaySettings");
    ASSERT_TRUE(saved && saved->isMap());
    EXPECT_DOUBLE_EQ(saved->map()->get(rt::Value("scrollspeed")).asFloat(), 2);
}

TEST_F(GameplayChangersTest, FreePlayOpensItWithControlAndGoesOnWhenItCloses) {
    auto freeplay = rt::make<FreeplayState>();
    open(freeplay);
    keyDown(CONTROL);
    step();
    keyUp(CONTROL);
    step();
    ASSERT_TRUE(dynamic_cast<GameplayChangersSubstate*>(freeplay->subState.get()));
    EXPECT_FALSE(freeplay->persistentUpdate);
    press(DOWN);  // the overlay's key, not free play's
    EXPECT_EQ(FreeplayState::curSelected, 0);
    press(ESCAPE);
    step();
    EXPECT_FALSE(freeplay->subState);
    EXPECT_TRUE(freeplay->persistentUpdate);
    press(DOWN);
    EXPECT_EQ(FreeplayState::curSelected, 1);
}

}  // namespace
}  // namespace game::testing
