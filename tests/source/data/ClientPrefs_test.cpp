// The settings store: the built-in values and key helpers, the round trip through the two save
// slots, and what a damaged or hand-edited save does to them.
#include "source/data/ClientPrefs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "px/PxG.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/util/PxSave.h"
#include "px/util/PxSharedObject.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/SaveFolder_support.h"
#include "source/data/Highscore.h"
#include "source/data/PlayerSettings.h"
#include "source/data/SettingsAccess.h"

namespace game {
namespace {

rt::Ref<rt::Array> list(std::initializer_list<int32_t> codes) {
    auto a = rt::make<rt::Array>();
    for (int32_t c : codes) a->push(rt::Value(c));
    return a;
}

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    for (auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Each test starts as a fresh program would: default settings, an empty storage folder and the
// default slot bound; the engine's rates are put back afterwards.
class ClientPrefsTest : public testing::SaveFolderTest {
protected:
    void SetUp() override {
        testing::SaveFolderTest::SetUp();
        savedUpdate = px::PxG::updateFramerate;
        savedDraw = px::PxG::drawFramerate;
        restart();
    }
    void TearDown() override {
        ClientPrefs::resetToDefaults();
        px::PxG::updateFramerate = savedUpdate;
        px::PxG::drawFramerate = savedDraw;
        testing::SaveFolderTest::TearDown();
    }
    // A new run: nothing cached, the default slot bound again, the settings at their defaults.
    void restart() {
        rebind();
        ClientPrefs::resetToDefaults();
        px::PxG::updateFramerate = 60;
        px::PxG::drawFramerate = 60;
    }
    rt::Record& data() { return *px::PxG::save->data.record(); }

    int32_t savedUpdate = 60, savedDraw = 60;
};

TEST_F(ClientPrefsTest, DefaultsAndKeyHelpers) {
    EXPECT_TRUE(ClientPrefs::opponentStrums);
    EXPECT_EQ(ClientPrefs::framerate, 60);
    EXPECT_EQ(ClientPrefs::timeBarType, "Time Left");
    EXPECT_EQ(ClientPrefs::pauseMusic, "Tea Time");
    EXPECT_EQ(ClientPrefs::sickWindow, 45);
    EXPECT_EQ(ClientPrefs::savedFieldNames().size(), 31u);
    EXPECT_EQ(ClientPrefs::keyBinds->size(), 17u);

    struct Case {
        std::initializer_list<int32_t> in, out;
    };
    const Case cases[] = {{{82, -1}, {82}}, {{-1, -1}, {}}, {{65, 37}, {65, 37}}, {{-1, 8, -1, 9}, {8, 9}}};
    for (auto& c : cases) {
        auto in = list(c.in);
        auto out = ClientPrefs::copyKey(in);
        EXPECT_EQ(ClientPrefs::keyCodes(rt::Value(out)), std::vector<int32_t>(c.out));
        EXPECT_NE(out.get(), in.get());
        EXPECT_EQ(in->items.size(), c.in.size());
    }

    EXPECT_FALSE(ClientPrefs::getGameplaySetting("botplay", rt::Value(true)).asBool());
    EXPECT_EQ(ClientPrefs::getGameplaySetting("nothing", rt::Value(7)).asInt(), 7);

    // The defaults keep the built-in codes when a bind is changed in place.
    ClientPrefs::loadDefaultKeys();
    ClientPrefs::keyBinds->get(rt::Value("note_left")).array()->items[0] = rt::Value(81);
    EXPECT_EQ(ClientPrefs::defaultKeys->get(rt::Value("note_left")).array()->items[0].asInt(), 65);

    // The older accessor reads and writes the store's own fields.
    SettingsAccess::setSetting("sickWindow", rt::Value(40));
    EXPECT_EQ(ClientPrefs::sickWindow, 40);
    EXPECT_EQ(SettingsAccess::setting("sickWindow").asInt(), 40);
    EXPECT_EQ(SettingsAccess::gameplaySettings().get(), ClientPrefs::gameplaySettings.get());
    SettingsAccess::resetSettings();
    EXPECT_EQ(ClientPrefs::sickWindow, 45);
}

TEST_F(ClientPrefsTest, EverySettingAndTheKeyBindsComeBackAfterARestart) {
    ClientPrefs::downScroll = true;
    ClientPrefs::middleScroll = true;
    ClientPrefs::opponentStrums = false;
    ClientPrefs::showFPS = false;
    ClientPrefs::flashing = false;
    ClientPrefs::globalAntialiasing = false;
    ClientPrefs::noteSplashes = false;
    ClientPrefs::lowQuality = true;
    ClientPrefs::shaders = false;
    ClientPrefs::framerate = 144;
    ClientPrefs::camZooms = false;
    ClientPrefs::noteOffset = -25;
    ClientPrefs::hideHud = true;
    ClientPrefs::arrowHSV->items[2].array()->items[1] = rt::Value(30);
    ClientPrefs::ghostTapping = false;
    ClientPrefs::timeBarType = "Song Name";
    ClientPrefs::scoreZoom = false;
    ClientPrefs::noReset = true;
    ClientPrefs::healthBarAlpha = 0.5;
    ClientPrefs::comboOffset = list({1, 2, 3, 4});
    ClientPrefs::ratingOffset = 7;
    ClientPrefs::sickWindow = 40;
    ClientPrefs::goodWindow = 80;
    ClientPrefs::badWindow = 120;
    ClientPrefs::safeFrames = 8.5;
    ClientPrefs::gameplaySettings->set(rt::Value("botplay"), rt::Value(true));
    ClientPrefs::gameplaySettings->set(rt::Value("scrollspeed"), rt::Value(2.25));
    ClientPrefs::controllerMode = true;
    ClientPrefs::hitsoundVolume = 0.25;
    ClientPrefs::pauseMusic = "Breakfast";
    ClientPrefs::checkForUpdates = false;
    ClientPrefs::comboStacking = false;
    ClientPrefs::cursing = false;
    ClientPrefs::violence = false;
    ClientPrefs::keyBinds->set(rt::Value("reset"), rt::Value(list({84, 71})));

    std::map<std::string, std::string> before;
    for (auto& name : ClientPrefs::savedFieldNames()) before[name] = ClientPrefs::getField(name).toString();

    {
        rt::TraceCapture trace;
        ClientPrefs::saveSettings();
        EXPECT_TRUE(contains(trace.lines(), "Settings saved!"));
    }

    restart();
    ASSERT_EQ(ClientPrefs::framerate, 60);
    ClientPrefs::loadPrefs();
    for (auto& name : ClientPrefs::savedFieldNames())
        EXPECT_EQ(ClientPrefs::getField(name).toString(), before[name]) << name;
    EXPECT_TRUE(ClientPrefs::getField("framerate").isInt());
    EXPECT_TRUE(ClientPrefs::getField("healthBarAlpha").isFloat());
    EXPECT_EQ(px::PxG::updateFramerate, 144);
    EXPECT_EQ(px::PxG::drawFramerate, 144);
    // Never stored.
    EXPECT_TRUE(ClientPrefs::cursing);
    EXPECT_TRUE(ClientPrefs::violence);
    // Key binds come from the second slot; the others keep the built-in lists.
    EXPECT_EQ(ClientPrefs::keyCodes(ClientPrefs::keyBinds->get(rt::Value("reset"))), (std::vector<int32_t>{84, 71}));
    EXPECT_EQ(ClientPrefs::keyCodes(ClientPrefs::keyBinds->get(rt::Value("accept"))), (std::vector<int32_t>{32, 13}));
    EXPECT_TRUE(data().has("achievementsMap"));
    EXPECT_TRUE(data().has("henchmenDeath"));
    EXPECT_FALSE(data().has("customControls"));
    EXPECT_FALSE(data().has("keyBinds"));
}

// What a script does to the options it reaches by name (the lists and maps are shared with it)
// never stops the scores or the settings from being saved: the settings file takes each option in
// the shape and bounds its reader takes, an option past them keeps its last saved value, and the
// score saved meanwhile comes back after a restart.
TEST_F(ClientPrefsTest, WhatAScriptPutsIntoTheOptionsNeverStopsScoresOrSettingsBeingSaved) {
    Highscore::reset();
    ClientPrefs::arrowHSV->items[2].array()->items[1] = rt::Value(30);
    ClientPrefs::gameplaySettings->set(rt::Value("botplay"), rt::Value(true));
    ClientPrefs::saveSettings();
    restart();
    ClientPrefs::loadPrefs();  // the options as read from the file

    const rt::Value prefs = rt::resolveClass("ClientPrefs");
    rt::Array& hsv = *rt::getField(prefs, "arrowHSV").array();
    for (int i = 0; i < 1200000; ++i) hsv.push(rt::Value("entry number " + std::to_string(i)));
    rt::Map& modifiers = *rt::getField(prefs, "gameplaySettings").map();
    for (int i = 0; i < 300000; ++i) modifiers.set(rt::Value("modifier " + std::to_string(i)), rt::Value(i));

    Highscore::saveScore("Sky Walk", 1234, 1, 0.75);
    ClientPrefs::middleScroll = true;
    {
        rt::TraceCapture trace;
        ClientPrefs::saveSettings();
        EXPECT_TRUE(contains(trace.lines(), "Settings saved!"));
        EXPECT_TRUE(contains(trace.lines(), "\"gameplaySettings\" is past the settings file's bounds"));
    }

    restart();
    Highscore::reset();
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("Sky Walk", 1), 1234);
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(ClientPrefs::middleScroll);
    EXPECT_EQ(rt::Value(ClientPrefs::arrowHSV).toString(), "[[0,0,0],[0,0,0],[0,30,0],[0,0,0]]");
    EXPECT_EQ(ClientPrefs::getGameplaySetting("botplay", rt::Value()), rt::Value(true));
    EXPECT_EQ(ClientPrefs::gameplaySettings->size(), 9u);
    Highscore::reset();
}

// A script's write of a whole option is checked as the settings file's reader checks it: past a
// bound it is refused, naming the option (a red line for the script), and the option keeps its
// value; ordinary writes go through.
TEST_F(ClientPrefsTest, AScriptsWriteOfAnOptionPastItsBoundsIsRefused) {
    const rt::Value prefs = rt::resolveClass("ClientPrefs");
    auto rows = [](int32_t hue) {
        auto out = rt::make<rt::Array>();
        for (int lane = 0; lane < 4; ++lane) out->push(rt::Value(list({lane == 1 ? hue : 0, -100, 100})));
        return rt::Value(out);
    };
    auto modifiers = [](int n) {
        auto map = rt::make<rt::Map>();
        for (int i = 0; i < n; ++i) map->set(rt::Value("m" + std::to_string(i)), rt::Value(i));
        return rt::Value(map);
    };
    struct Case {
        const char* name;
        rt::Value value;
        const char* refused;  // "" for an ordinary write
    };
    const Case cases[] = {
        {"timeBarType", rt::Value(std::string(1025, 'x')),
         "ClientPrefs.timeBarType: refused, a text option holds at most 1024 bytes (1025 given)"},
        {"pauseMusic", rt::Value(std::string(1 << 20, 'x')),
         "ClientPrefs.pauseMusic: refused, a text option holds at most 1024 bytes (1048576 given)"},
        {"arrowHSV", rows(181),
         "ClientPrefs.arrowHSV: refused, a note colour's hue lies within -180 and 180, its saturation and "
         "brightness within -100 and 100"},
        {"gameplaySettings", modifiers(257),
         "ClientPrefs.gameplaySettings: refused, the option holds at most 256 entries (257 given)"},
        {"timeBarType", rt::Value("Song Name"), ""},
        {"pauseMusic", rt::Value(std::string(1024, 'y')), ""},
        {"arrowHSV", rows(-180), ""},
        {"gameplaySettings", modifiers(256), ""},
        {"downScroll", rt::Value(true), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = ClientPrefs::getField(c.name).toString();
        std::string error;
        try {
            rt::setField(prefs, c.name, c.value);
        } catch (const rt::Exception& e) {
            error = e.value().toString();
        }
        EXPECT_EQ(error, c.refused);
        if (*c.refused)
            EXPECT_EQ(ClientPrefs::getField(c.name).toString(), before);
        else
            EXPECT_EQ(ClientPrefs::getField(c.name).toString(), c.value.toString());
    }
    // A list written whole is the option's own: the script's later changes to it do not reach it.
    rt::Value mine = rows(90);
    rt::setField(prefs, "arrowHSV", mine);
    mine.array()->get(1).array()->set(0, rt::Value(5000));
    EXPECT_EQ(ClientPrefs::arrowHSV->get(1).array()->get(0), rt::Value(90));
    rt::TraceCapture trace;
    ClientPrefs::saveSettings();
    EXPECT_TRUE(contains(trace.lines(), "Settings saved!"));
}

// A note colour's hue turns within -180..180, its saturation and brightness within -100..100: a
// stored colour past them is brought within its own column's bounds, and a script's write past them
// is refused.
TEST_F(ClientPrefsTest, ANoteColoursHueSaturationAndBrightnessKeepTheirOwnBounds) {
    const rt::Value prefs = rt::resolveClass("ClientPrefs");
    struct Case {
        std::initializer_list<int32_t> colour, kept;
        bool refused;
    };
    const Case cases[] = {
        {{180, 100, -100}, {180, 100, -100}, false},
        {{-180, -100, 100}, {-180, -100, 100}, false},
        {{170, 150, 0}, {170, 100, 0}, true},
        {{0, 0, -150}, {0, 0, -100}, true},
        {{0, 101, 0}, {0, 100, 0}, true},
        {{0, 0, 101}, {0, 0, 100}, true},
        {{200, 0, 0}, {180, 0, 0}, true},
    };
    auto withLane2 = [](std::initializer_list<int32_t> colour) {
        auto rows = rt::make<rt::Array>();
        for (int lane = 0; lane < 4; ++lane) rows->push(rt::Value(lane == 2 ? list(colour) : list({0, 0, 0})));
        return rt::Value(rows);
    };
    for (const Case& c : cases) {
        const std::string colour = rt::Value(list(c.colour)).toString();
        SCOPED_TRACE(colour);
        restart();
        data().set("arrowHSV", withLane2(c.colour));
        ClientPrefs::loadPrefs();
        EXPECT_EQ(ClientPrefs::arrowHSV->get(2).toString(), rt::Value(list(c.kept)).toString());

        restart();
        bool refused = false;
        try {
            rt::setField(prefs, "arrowHSV", withLane2(c.colour));
        } catch (const rt::Exception&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
        // Refused, the option keeps its default colour.
        EXPECT_EQ(ClientPrefs::arrowHSV->get(2).toString(), c.refused ? std::string("[0,0,0]") : colour);
    }
}

// The settings file takes a text option within 1,024 bytes, whatever wrote the option (the game's
// own code writes the fields directly, past the script's check): a longer text leaves the file
// with the option's last saved value, and the other options are saved.
TEST_F(ClientPrefsTest, ATextOptionPastItsBoundKeepsItsLastSavedValueInTheFile) {
    ClientPrefs::timeBarType = "Song Name";
    ClientPrefs::saveSettings();
    ClientPrefs::timeBarType = std::string(1025, 'x');
    ClientPrefs::pauseMusic = std::string(1024, 'y');
    {
        rt::TraceCapture trace;
        ClientPrefs::saveSettings();
        EXPECT_TRUE(contains(trace.lines(), "Settings saved!"));
    }
    EXPECT_EQ(data().get("timeBarType"), rt::Value("Song Name"));
    EXPECT_EQ(data().get("pauseMusic"), rt::Value(std::string(1024, 'y')));
    restart();
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::timeBarType, "Song Name");
    EXPECT_EQ(ClientPrefs::pauseMusic, std::string(1024, 'y'));
}

TEST_F(ClientPrefsTest, SaveReportsSuccessOnlyWhenBothFilesAreWritten) {
    // A file where the key-bind slot's folder belongs: that slot cannot be written.
    std::ofstream(root + "/" + ClientPrefs::kControlsFolder) << "in the way";
    rt::TraceCapture trace;
    ClientPrefs::saveSettings();
    EXPECT_FALSE(contains(trace.lines(), "Settings saved!"));
    EXPECT_TRUE(contains(trace.lines(), "Settings not saved"));
}

TEST_F(ClientPrefsTest, DamagedOrHandEditedValuesKeepTheDefaults) {
    data().set("downScroll", rt::Value("yes"));
    data().set("noteOffset", rt::Value(12.9));
    data().set("timeBarType", rt::Value(5));
    data().set("arrowHSV", rt::Value(list({1, 2, 3})));
    data().set("comboOffset", rt::Value("0,0,0,0"));
    data().set("gameplaySettings", rt::Value(3));
    data().set("healthBarAlpha", rt::Value(true));
    data().set("middleScroll", rt::Value());

    rt::TraceCapture trace;
    ClientPrefs::loadPrefs();
    EXPECT_FALSE(ClientPrefs::downScroll);
    EXPECT_EQ(ClientPrefs::noteOffset, 12);  // a number stands for a number
    EXPECT_EQ(ClientPrefs::timeBarType, "Time Left");
    EXPECT_EQ(ClientPrefs::arrowHSV->items.size(), 4u);
    EXPECT_EQ(ClientPrefs::comboOffset->items.size(), 4u);
    EXPECT_EQ(ClientPrefs::gameplaySettings->size(), 9u);
    EXPECT_DOUBLE_EQ(ClientPrefs::healthBarAlpha, 1.0);
    for (const char* name :
         {"downScroll", "timeBarType", "arrowHSV", "comboOffset", "gameplaySettings", "healthBarAlpha"})
        EXPECT_TRUE(contains(trace.lines(), name)) << name;
    EXPECT_FALSE(contains(trace.lines(), "middleScroll"));
}

TEST_F(ClientPrefsTest, StoredFramerateIsClampedAndAppliedInASafeOrder) {
    struct Case {
        rt::Value stored;
        int32_t expected;
    };
    const Case cases[] = {{rt::Value(144), 144},  {rt::Value(0), 60},  {rt::Value(-5), 60},
                          {rt::Value(1000), 240}, {rt::Value(30), 60}, {rt::Value(240), 240}};
    for (auto& c : cases) {
        restart();
        data().set("framerate", c.stored);
        rt::TraceCapture trace;
        ClientPrefs::loadPrefs();
        EXPECT_EQ(ClientPrefs::framerate, c.expected) << c.stored.toString();
        EXPECT_EQ(px::PxG::updateFramerate, c.expected);
        EXPECT_EQ(px::PxG::drawFramerate, c.expected);
        EXPECT_FALSE(contains(trace.lines(), "shouldn't be smaller")) << c.stored.toString();
    }
    // Without a stored rate the engine keeps the rates it was created with.
    restart();
    px::PxG::updateFramerate = 90;
    px::PxG::drawFramerate = 90;
    ClientPrefs::loadPrefs();
    EXPECT_EQ(px::PxG::updateFramerate, 90);
}

TEST_F(ClientPrefsTest, ModifiersMergeAndKeyBindsReplaceOnlyStoredActions) {
    auto stored = rt::make<rt::Map>();
    stored->set(rt::Value("botplay"), rt::Value(true));
    stored->set(rt::Value("extra"), rt::Value(2));
    data().set("gameplaySettings", rt::Value(stored));

    auto controls = rt::make<px::PxSave>();
    ASSERT_TRUE(controls->bind(ClientPrefs::kControlsSlot, rt::Value(ClientPrefs::kControlsFolder)));
    auto binds = rt::make<rt::Map>();
    binds->set(rt::Value("reset"), rt::Value(list({82})));
    binds->set(rt::Value("accept"), rt::Value("space"));
    controls->data.record()->set("customControls", rt::Value(binds));
    ASSERT_TRUE(controls->flush());
    restart();
    data().set("gameplaySettings", rt::Value(stored));

    rt::TraceCapture trace;
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(ClientPrefs::getGameplaySetting("botplay", rt::Value()).asBool());
    EXPECT_EQ(ClientPrefs::getGameplaySetting("extra", rt::Value()).asInt(), 2);
    EXPECT_DOUBLE_EQ(ClientPrefs::getGameplaySetting("scrollspeed", rt::Value()).asFloat(), 1.0);
    // The missing second slot comes from the defaults.
    EXPECT_EQ(ClientPrefs::keyCodes(ClientPrefs::keyBinds->get(rt::Value("reset"))), (std::vector<int32_t>{82, -1}));
    EXPECT_EQ(ClientPrefs::keyCodes(ClientPrefs::keyBinds->get(rt::Value("accept"))), (std::vector<int32_t>{32, 13}));
    EXPECT_TRUE(contains(trace.lines(), "accept"));
}

std::vector<int32_t> noteLeftKeys() {
    std::vector<int32_t> codes;
    for (const auto& in : PlayerSettings::player1->controls->_note_left->inputs) codes.push_back(in->inputID);
    return codes;
}

struct PlayersReset {
    ~PlayersReset() { PlayerSettings::reset(); }
};

TEST_F(ClientPrefsTest, KeyBindsGoThroughTheirOwnSlotToPlayerOne) {
    PlayersReset players;
    PlayerSettings::init();
    ClientPrefs::keyBinds->set(rt::Value("note_left"), rt::Value(list({74, 75})));
    ClientPrefs::saveSettings();
    restart();
    EXPECT_EQ(noteLeftKeys(), (std::vector<int32_t>{65, 37})) << "before loading: the keys applied at start";
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::keyCodes(ClientPrefs::keyBinds->get(rt::Value("note_left"))),
              (std::vector<int32_t>{74, 75}));
    EXPECT_EQ(noteLeftKeys(), (std::vector<int32_t>{74, 75}));
}

TEST_F(ClientPrefsTest, ASavedBindWithFewerThanTwoKeysIsFilledFromTheDefaults) {
    PlayersReset players;
    PlayerSettings::init();
    auto controls = rt::make<px::PxSave>();
    ASSERT_TRUE(controls->bind(ClientPrefs::kControlsSlot, rt::Value(ClientPrefs::kControlsFolder)));
    auto binds = rt::make<rt::Map>();
    binds->set(rt::Value("note_left"), rt::Value(list({74})));
    binds->set(rt::Value("note_down"), rt::Value(list({})));
    controls->data.record()->set("customControls", rt::Value(binds));
    ASSERT_TRUE(controls->flush());
    restart();
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::keyCodes(ClientPrefs::keyBinds->get(rt::Value("note_left"))),
              (std::vector<int32_t>{74, 37}));
    EXPECT_EQ(ClientPrefs::keyCodes(ClientPrefs::keyBinds->get(rt::Value("note_down"))),
              (std::vector<int32_t>{83, 40}));
    EXPECT_EQ(noteLeftKeys(), (std::vector<int32_t>{74, 37}));
}

}  // namespace
}  // namespace game
