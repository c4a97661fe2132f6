// Chart events on the manual clock: when they fire, what each built-in one does, and the character
// changes they make mid-song.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/util/PxColor.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

using game::ClientPrefs;
using game::Conductor;
using game::PlayState;
using game::testing::RecordingScript;

namespace {

using PlayStateEventsTest = game::testing::PlayStateTest;

// Feeds chart events to a PlayState and checks what they change in it. setEvents writes them into
// the chart, which has to happen before open() builds the state from it; runTo then advances the
// song time so that due events fire, while triggerEventNote runs one at once without the chart. A
// RecordingScript pushed into luaArray keeps the arguments of its onEvent calls, so a test can
// compare the state with what scripts were told. Some tests also call the preloading and layering
// methods directly or put stage props in by hand.
struct ChartEvent {
    double time;
    std::vector<rt::Value> entry;  // name, value 1, value 2 (null: left out)
};

// The chart's "events": one group per entry.
void setEvents(rt::Record& chart, const std::vector<ChartEvent>& events) {
    auto list = rt::make<rt::Array>();
    for (const ChartEvent& e : events) {
        auto entry = rt::make<rt::Array>();
        for (const rt::Value& v : e.entry) entry->push(v);
        // The nesting is time, then a list of entries: {500, {"Set GF Speed", "2"}} becomes [500,
        // [["Set GF Speed", "2"]]]. Two events of the same time therefore end up in two separate
        // groups.
        list->push(rt::Value(rt::newArray({rt::Value(e.time), rt::Value(rt::newArray({rt::Value(entry)}))})));
    }
    chart.set("events", rt::Value(list));
}

// The names come back in the order the script received them, counted from the moment it joined
// luaArray; argument 0 of onEvent is the event's name.
std::vector<std::string> eventNames(const RecordingScript& script) {
    std::vector<std::string> names;
    for (const auto& args : script.argsOf("onEvent")) names.push_back(args->get(0).toString());
    return names;
}

TEST_F(PlayStateEventsTest, EventsFireWhenTheSongReachesThemInListOrder) {
    setChart({});
    // The first two events share 500 ms but sit in different groups, so their firing order has to
    // come from the order of the chart's list.
    setEvents(*chart, {{500, {rt::Value("Set GF Speed"), rt::Value("2")}},
                       {500, {rt::Value("Camera Follow Pos"), rt::Value("100"), rt::Value()}},
                       {1000, {rt::Value("Custom"), rt::Value("a"), rt::Value("b")}}});
    PlayState& s = open();
    // The script joins after open(), so the calls it records are those made while the song runs.
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    EXPECT_EQ(s.eventNotes.size(), 3u);

    // One millisecond short of the first event: nothing may fire early, and gfSpeed is still 1,
    // which makes the later 2 the event's doing.
    runTo(499);
    EXPECT_TRUE(eventNames(*script).empty());
    EXPECT_EQ(s.gfSpeed, 1);
    runTo(500);  // both events of the same time in one frame, in their order
    EXPECT_EQ(eventNames(*script), (std::vector<std::string>{"Set GF Speed", "Camera Follow Pos"}));
    EXPECT_EQ(s.gfSpeed, 2);
    // A value the chart leaves out arrives as an empty text.
    EXPECT_EQ(script->argsOf("onEvent")[1]->get(2), rt::Value(""));
    // One coordinate is enough to pin the camera; the one left out counts as 0.
    EXPECT_TRUE(s.isCameraOnForcedPos);
    EXPECT_EQ(s.camFollow->x, 100);
    EXPECT_EQ(s.camFollow->y, 0);

    runTo(1000);
    ASSERT_EQ(eventNames(*script).size(), 3u);
    const auto custom = script->argsOf("onEvent")[2];
    EXPECT_EQ(custom->get(0), rt::Value("Custom"));
    EXPECT_EQ(custom->get(1), rt::Value("a"));
    EXPECT_EQ(custom->get(2), rt::Value("b"));
    // Events leave eventNotes once they have fired, so none can fire a second time.
    EXPECT_TRUE(s.eventNotes.empty());
}

TEST_F(PlayStateEventsTest, EachBuiltInEventHasItsEffect) {
    setChart({});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    // The zoom bump case depends on this option, so it is set before the table runs.
    ClientPrefs::camZooms = true;
    const double zoomBefore = s.defaultCamZoom;

    // The cases share one state and run from top to bottom, so order matters. "camera freed"
    // undoes "camera pinned", and the shake without intensity has to come before the full shake,
    // which leaves a non-zero duration behind. The last case leaves songSpeed at 2 for the check
    // after the loop.
    const struct Case {
        const char* what;
        const char* name;
        const char* value1;
        const char* value2;
        std::function<void(PlayState&)> check;
    } cases[] = {
        {"gf speed from a fraction", "Set GF Speed", "2.7", "", [](PlayState& p) { EXPECT_EQ(p.gfSpeed, 2); }},
        {"gf speed never below 1", "Set GF Speed", "-3", "", [](PlayState& p) { EXPECT_EQ(p.gfSpeed, 1); }},
        {"gf speed from letters", "Set GF Speed", "abc", "", [](PlayState& p) { EXPECT_EQ(p.gfSpeed, 1); }},
        {"hey from both sides", "Hey!", "", "",
         [](PlayState& p) {
             // An empty value 1 cheers both characters, and an empty value 2 gives the default
             // time of 0.6.
             EXPECT_TRUE(p.boyfriend->specialAnim);
             EXPECT_DOUBLE_EQ(p.boyfriend->heyTimer, 0.6);
             EXPECT_TRUE(p.gf->specialAnim);
             EXPECT_DOUBLE_EQ(p.gf->heyTimer, 0.6);
         }},
        {"hey held for a time", "Hey!", " BF ", "1.5",
         [](PlayState& p) { EXPECT_DOUBLE_EQ(p.boyfriend->heyTimer, 1.5); }},
        {"camera zoom bump", "Add Camera Zoom", "", "",
         [&](PlayState& p) {
             // Empty values fall back to 0.015 for the game camera and 0.03 for the HUD, whose
             // zoom goes from 1 to 1.03.
             EXPECT_NEAR(p.camGame->zoom, zoomBefore + 0.015, 1e-9);
             EXPECT_NEAR(p.camHUD->zoom, 1.03, 1e-9);
         }},
        {"camera pinned", "Camera Follow Pos", "100", "",
         [](PlayState& p) {
             EXPECT_TRUE(p.isCameraOnForcedPos);
             EXPECT_EQ(p.camFollow->x, 100);
             EXPECT_EQ(p.camFollow->y, 0);
         }},
        {"camera freed", "Camera Follow Pos", "", "", [](PlayState& p) { EXPECT_FALSE(p.isCameraOnForcedPos); }},
        {"play animation on the opponent", "Play Animation", "hey", "",
         [](PlayState& p) {
             EXPECT_EQ(p.dad->currentAnimName(), "hey");
             EXPECT_TRUE(p.dad->specialAnim);
         }},
        {"alt idle for the player", "Alt Idle Animation", "bf", "-alt",
         [](PlayState& p) { EXPECT_EQ(p.boyfriend->idleSuffix, "-alt"); }},
        {"alt idle by number", "Alt Idle Animation", "2", "-x",
         [](PlayState& p) { EXPECT_EQ(p.gf->idleSuffix, "-x"); }},
        {"shake without intensity", "Screen Shake", "0.5", "",
         [](PlayState& p) { EXPECT_EQ(p.camGame->_fxShakeDuration, 0); }},
        {"shake of both cameras", "Screen Shake", "0.5, 0.01", " 0.25 ,0.02",
         [](PlayState& p) {
             // Value 1 shakes the game camera and value 2 the HUD, both written as "duration,
             // intensity". Spaces around the parts are ignored: " 0.25 ,0.02" reads as 0.25 and
             // 0.02.
             EXPECT_DOUBLE_EQ(p.camGame->_fxShakeDuration, 0.5);
             EXPECT_DOUBLE_EQ(p.camGame->_fxShakeIntensity, 0.01);
             EXPECT_DOUBLE_EQ(p.camHUD->_fxShakeDuration, 0.25);
             EXPECT_DOUBLE_EQ(p.camHUD->_fxShakeIntensity, 0.02);
         }},
        {"property of the state", "Set Property", "ratingName", "Custom",
         [](PlayState& p) { EXPECT_EQ(p.ratingName, "Custom"); }},
        {"property along a path", "Set Property", "dad.idleSuffix", "-p",
         [](PlayState& p) { EXPECT_EQ(p.dad->idleSuffix, "-p"); }},
        {"no class statics", "Set Property", "ClientPrefs.downScroll", "true",
         [](PlayState&) { EXPECT_FALSE(ClientPrefs::downScroll); }},
        {"stage props missing", "Dedodadoz Spotlight", "1", "",
         [&](PlayState& p) { EXPECT_EQ(p.defaultCamZoom, zoomBefore); }},
        {"glow props missing", "Zudavo Glow", "1", "", [&](PlayState& p) { EXPECT_EQ(p.defaultCamZoom, zoomBefore); }},
        {"instant scroll speed", "Change Scroll Speed", "2", "", [](PlayState& p) { EXPECT_EQ(p.songSpeed, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script keeps its calls across cases, so the check is for one more call than before,
        // not for a total of one.
        const size_t before = script->argsOf("onEvent").size();
        // No frame runs between the trigger and the check, so timers and shakes are read before
        // they have begun to count down.
        s.triggerEventNote(c.name, c.value1, c.value2);
        c.check(s);
        // Every event reaches the scripts with its values as given.
        const auto events = script->argsOf("onEvent");
        // A fatal check, because back() on an empty list would be undefined behaviour.
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back()->get(0), rt::Value(c.name));
        EXPECT_EQ(events.back()->get(1), rt::Value(c.value1));
        EXPECT_EQ(events.back()->get(2), rt::Value(c.value2));
    }

    // At the zoom limit, or with zooms off, the bump does nothing.
    s.camGame->set_zoom(1.35);
    // If the bump were applied, the zoom would end at 1.45.
    s.triggerEventNote("Add Camera Zoom", "0.1", "");
    EXPECT_EQ(s.camGame->zoom, 1.35);
    // Under the constant speed type the speed event neither acts nor reaches the scripts.
    s.songSpeedType = "constant";
    // Counted again here because the zoom event just above was recorded too.
    const size_t before = script->argsOf("onEvent").size();
    s.triggerEventNote("Change Scroll Speed", "3", "");
    EXPECT_EQ(s.songSpeed, 2);
    EXPECT_EQ(script->argsOf("onEvent").size(), before);
}

TEST_F(PlayStateEventsTest, HeyFromAGirlfriendOpponentCheersThatOpponent) {
    setChart({});
    // The opponent is now the gf character while s.gf still exists, so the value "gf" could mean
    // either of them.
    chart->set("player2", rt::Value("gf"));
    PlayState& s = open();
    s.triggerEventNote("Hey!", "gf", "");
    EXPECT_TRUE(s.dad->specialAnim);
    EXPECT_FALSE(s.gf->specialAnim);
    EXPECT_FALSE(s.boyfriend->specialAnim);
}

TEST_F(PlayStateEventsTest, CharacterChangesMidSong) {
    setChart({});
    // The slot is written as "dad", "0" and "Opponent" to cover names and numbers. The last change
    // goes back to puppet, which has to bring back the character already built.
    setEvents(*chart, {{500, {rt::Value("Change Character"), rt::Value("dad"), rt::Value("puppet")}},
                       {1000, {rt::Value("Change Character"), rt::Value("0"), rt::Value("boxer")}},
                       {1500, {rt::Value("Change Character"), rt::Value("Opponent"), rt::Value("gf")}},
                       {2000, {rt::Value("Change Character"), rt::Value("dad"), rt::Value("puppet")}}});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    // These references keep the starting characters at hand after s.dad and s.boyfriend point to
    // others.
    rt::Ref<game::Character> firstDad = s.dad;
    rt::Ref<game::Boyfriend> firstBf = s.boyfriend;

    // Preloaded at creation, almost invisible in their groups; "0" names the player for the
    // preload as for the swap.
    auto* puppet = s.dadMap->get(rt::Value("puppet")).as<game::Character>();
    // Fatal, since the pointer is dereferenced next and compared after the swaps.
    ASSERT_NE(puppet, nullptr);
    EXPECT_DOUBLE_EQ(puppet->alpha, 0.00001);
    EXPECT_TRUE(s.dadGroup->get_members()->contains(rt::Value(puppet)));
    ASSERT_NE(s.boyfriendMap->get(rt::Value("boxer")).as<game::Boyfriend>(), nullptr);
    // "0" must lead to the player's map alone; a number read as the wrong role would show up here.
    EXPECT_FALSE(s.gfMap->exists(rt::Value("boxer")));

    runTo(500);
    // Comparing pointers proves that the swap shows the preloaded object and does not build
    // another puppet mid-song.
    EXPECT_EQ(s.dad.get(), puppet);
    EXPECT_EQ(s.dad->alpha, 1);
    // The outgoing character is not removed: it drops to the same tiny alpha as a preloaded one,
    // ready to be shown again.
    EXPECT_DOUBLE_EQ(firstDad->alpha, 0.00001);
    EXPECT_EQ(s.iconP2->getCharacter(), "face");
    EXPECT_EQ(script->globals->get("dadName"), rt::Value("puppet"));

    runTo(1000);
    EXPECT_EQ(s.boyfriend->curCharacter, "boxer");
    EXPECT_DOUBLE_EQ(firstBf->alpha, 0.00001);
    EXPECT_EQ(script->globals->get("boyfriendName"), rt::Value("boxer"));

    // A girlfriend-type opponent takes the girlfriend's place and hides her; the next swap shows
    // her again.
    runTo(1500);
    EXPECT_EQ(s.dad->curCharacter, "gf");
    EXPECT_FALSE(s.gf->visible);
    runTo(2000);
    EXPECT_EQ(s.dad.get(), puppet);
    EXPECT_TRUE(s.gf->visible);

    // The character already shown: nothing swaps, the name is still published.
    script->globals = rt::make<rt::Record>();
    // The script's globals were just replaced by an empty record, so finding dadName afterwards
    // proves that this call published it.
    s.triggerEventNote("Change Character", "dad", "puppet");
    EXPECT_EQ(s.dad.get(), puppet);
    EXPECT_EQ(script->globals->get("dadName"), rt::Value("puppet"));
    // No such slot: nothing.
    s.triggerEventNote("Change Character", "7", "bf");
    EXPECT_EQ(s.dad.get(), puppet);
}

TEST_F(PlayStateEventsTest, PreloadingBuildsEachCharacterOncePerRole) {
    setChart({});
    PlayState& s = open();
    // The second argument is the role: 0 fills boyfriendMap, 1 dadMap and 2 gfMap.
    s.addCharacterToList("puppet", 1);
    auto* first = s.dadMap->get(rt::Value("puppet")).as<game::Character>();
    // A repeated preload must leave the group's length alone as well as the map; a second copy
    // could otherwise sit in the group unnoticed.
    const int32_t members = s.dadGroup->get_members()->length();
    s.addCharacterToList("puppet", 1);
    EXPECT_EQ(s.dadMap->get(rt::Value("puppet")).as<game::Character>(), first);
    EXPECT_EQ(s.dadGroup->get_members()->length(), members);
    s.addCharacterToList("puppet", 0);  // another role: another character
    EXPECT_NE(s.boyfriendMap->get(rt::Value("puppet")).as<game::Character>(), first);
    s.addCharacterToList("puppet", 3);
    // Role 3 adds nothing, so the sum stays at one puppet for the opponent and one for the player.
    // It also shows that the starting cast is not in these maps here.
    EXPECT_EQ(s.dadMap->size() + s.boyfriendMap->size() + s.gfMap->size(), 2);
    // Scripts reach it by name.
    rt::Value args[] = {rt::Value("boxer"), rt::Value(2)};
    // Looks the method up by its name on the object, the arguments going in as a pointer and a
    // count.
    rt::callMethod(rt::Value(static_cast<rt::Object*>(&s)), "addCharacterToList", rt::Args(args, 2));
    EXPECT_TRUE(s.gfMap->exists(rt::Value("boxer")));
    // The opponent is placed by its file's offset, absolutely (it was added before placing).
    auto* dad = s.dadMap->get(rt::Value("puppet")).as<game::Character>();
    EXPECT_EQ(dad->x, s.DAD_X);
}

TEST_F(PlayStateEventsTest, AChartOfManyCharacterChangesBuildsABoundedCast) {
    // A hundred changes of the opponent, each to a new name: the role fills up to its bound, the
    // later names are neither built nor shown, and the song goes on.
    constexpr int32_t kChanges = 100;
    // Runs from c0 at 500 ms to c99 at 599 ms, one change per millisecond.
    std::vector<ChartEvent> changes;
    for (int32_t i = 0; i < kChanges; ++i)
        changes.push_back(
            {500.0 + i, {rt::Value("Change Character"), rt::Value("dad"), rt::Value("c" + std::to_string(i))}});
    setChart({{1000, 0}});
    setEvents(*chart, changes);
    // Has to exist before open(), because the preload there writes the lines searched below.
    rt::TraceCapture trace;
    PlayState& s = open();
    // The bound is already reached at creation, before any change has fired.
    EXPECT_EQ(s.dadMap->size(), PlayState::kMaxCharactersPerRole);
    // The chart's own opponent takes a place when the role keeps it by name.
    const int32_t lastBuilt = int32_t(PlayState::kMaxCharactersPerRole) - (s.dadMap->exists(rt::Value("dad")) ? 2 : 1);
    ASSERT_TRUE(s.dadMap->exists(rt::Value("c" + std::to_string(lastBuilt))));
    EXPECT_FALSE(s.dadMap->exists(rt::Value("c" + std::to_string(lastBuilt + 1))));
    bool said = false;
    // Other lines may be in the trace, so one match anywhere is enough.
    for (const std::string& line : trace.lines())
        said = said || line.find("Character c" + std::to_string(lastBuilt + 1) + " not loaded") != std::string::npos;
    EXPECT_TRUE(said);
    // Well past the last change at 599 ms, so the refused names have had their turn too.
    runTo(1100);
    // Changes to names that were not built leave the opponent as it is, so the last one built
    // stays on screen.
    EXPECT_EQ(s.dad.get(), s.dadMap->get(rt::Value("c" + std::to_string(lastBuilt))).as<game::Character>());
    EXPECT_EQ(s.dadMap->size(), PlayState::kMaxCharactersPerRole);
    EXPECT_EQ(s.songMisses, 0);
    // A role that is full still takes a name it holds.
    s.triggerEventNote("Change Character", "dad", "c0");
    EXPECT_EQ(s.dad.get(), s.dadMap->get(rt::Value("c0")).as<game::Character>());
}

TEST_F(PlayStateEventsTest, ManyGlowBurstsKeepABoundedSwarm) {
    // Two hundred bursts at once on the glow's own stage: bursts stop short of the bound, and
    // start again once those particles have faded.
    ClientPrefs::lowQuality = false;
    // Value "1" switches the glow on 50 ms before the bursts, which are value "2".
    std::vector<ChartEvent> bursts = {{100, {rt::Value("Zudavo Glow"), rt::Value("1"), rt::Value("")}}};
    for (int32_t i = 0; i < 200; ++i)
        bursts.push_back({150, {rt::Value("Zudavo Glow"), rt::Value("2"), rt::Value("")}});
    setChart({});
    // This stage makes the state build its own glow props, so none are put in by hand here.
    chart->set("stage", rt::Value("zudavo"));
    setEvents(*chart, bursts);
    PlayState& s = open();
    ASSERT_TRUE(s.zudavoGlowParticles);
    // Without a bound, 200 bursts of at least 24 particles would leave 4800 or more.
    runTo(200);
    EXPECT_LE(s.zudavoGlowParticles->slotCount(), PlayState::kMaxGlowParticles);
    // A burst adds up to 36 particles. If it is skipped only when 36 more might not fit, the count
    // must already be above the bound minus 36, so a lower count would mean bursts stopped too
    // soon.
    EXPECT_GT(s.zudavoGlowParticles->slotCount(), PlayState::kMaxGlowParticles - 36);
    runTo(3000);
    // Faded particles must give their slots back, or the count would stay near the bound and block
    // later bursts.
    EXPECT_EQ(s.zudavoGlowParticles->slotCount(), 0);
    s.triggerEventNote("Zudavo Glow", "2", "");
    EXPECT_GE(s.zudavoGlowParticles->slotCount(), 24);
    EXPECT_LE(s.zudavoGlowParticles->slotCount(), 36);
}

TEST_F(PlayStateEventsTest, LayeringPutsAnObjectRightBehindAGroup) {
    setChart({});
    PlayState& s = open();
    // Read before the insertion: with the group at 5, the sprite must end up at 5 and the group at
    // 6.
    const int32_t gfIndex = s.members->indexOf(rt::Value(s.gfGroup));
    auto sprite = rt::make<px::PxSprite>();
    s.addBehindGF(sprite.get());
    EXPECT_EQ(s.members->indexOf(rt::Value(sprite)), gfIndex);
    EXPECT_EQ(s.members->indexOf(rt::Value(s.gfGroup)), gfIndex + 1);
}

TEST_F(PlayStateEventsTest, TheSpotlightFollowsItsSinger) {
    setChart({});
    PlayState& s = open();
    // The event does nothing when these props are missing, so they are set before the first
    // trigger.
    s.dedodadozBlack = rt::make<game::BGSprite>(std::nullopt);
    s.dedodadozLight = rt::make<game::BGSprite>(std::nullopt);
    // The size feeds the position checks below: half of 100 centres the light, and 40 is its
    // height.
    s.dedodadozLight->makeGraphic(100, 40);
    s.dedodadozSmokes = rt::make<px::PxSpriteGroup>();
    // The props start hidden, so being visible later can only come from the event.
    for (auto* prop :
         std::initializer_list<px::PxSprite*>{s.dedodadozBlack.get(), s.dedodadozLight.get(), s.dedodadozSmokes.get()})
        prop->set_visible(false);
    const double zoom = s.defaultCamZoom;

    s.triggerEventNote("Dedodadoz Spotlight", "1", "");
    EXPECT_TRUE(s.dedodadozBlack->visible && s.dedodadozLight->visible && s.dedodadozSmokes->visible);
    EXPECT_NEAR(s.defaultCamZoom, zoom + 0.12, 1e-9);
    // The light starts fully transparent and is raised by later frames: 8 frames of 16 ms make 128
    // ms, when alpha is 0.375.
    EXPECT_EQ(s.dedodadozLight->alpha, 0);
    EXPECT_NEAR(s.dedodadozLight->x, s.dad->getGraphicMidpoint()->x - 50, 1e-9);
    // The light's bottom edge lies 50 below the singer's. With the singer's bottom at 500, the
    // light's top is at 510 and its bottom at 550.
    EXPECT_NEAR(s.dedodadozLight->y, s.dad->y + s.dad->get_height() - 40 + 50, 1e-9);
    for (int i = 0; i < 8; ++i) harness->frame(16);
    EXPECT_DOUBLE_EQ(s.dedodadozLight->alpha, 0.375);
    // 3 moves the light to the player without zooming again.
    s.triggerEventNote("Dedodadoz Spotlight", "3", "");
    // The zoom is added once when the spotlight comes on; adding it per singer would give 0.24
    // here.
    EXPECT_NEAR(s.defaultCamZoom, zoom + 0.12, 1e-9);
    EXPECT_NEAR(s.dedodadozLight->x, s.boyfriend->getGraphicMidpoint()->x - 50, 1e-9);
    // Anything else turns it off; the smoke fades out over a second.
    s.triggerEventNote("Dedodadoz Spotlight", "off", "");
    EXPECT_FALSE(s.dedodadozBlack->visible || s.dedodadozLight->visible);
    EXPECT_NEAR(s.defaultCamZoom, zoom, 1e-9);
    EXPECT_TRUE(s.dedodadozSmokes->visible);
    // 70 frames of 16 ms make 1120 ms, just past the one-second fade.
    for (int i = 0; i < 70; ++i) harness->frame(16);
    EXPECT_FALSE(s.dedodadozSmokes->visible);
}

TEST_F(PlayStateEventsTest, TheGlowChangesColourAndSwitchesOff) {
    setChart({});
    PlayState& s = open();
    // The flash and particle checks below run with both options fixed.
    ClientPrefs::flashing = true;
    ClientPrefs::lowQuality = false;
    // Three fully saturated, opaque colours. The casts are needed because these values do not fit
    // a signed 32-bit integer, and a braced list refuses the narrowing.
    s.zudavoLightsColors = {int32_t(0xFFFF0000u), int32_t(0xFF00FF00u), int32_t(0xFF0000FFu)};
    s.blammedLightsBlack = rt::make<px::PxSprite>();
    s.zudavoWindowEvent = rt::make<game::BGSprite>(std::nullopt);
    s.zudavoStreet = rt::make<game::BGSprite>(std::nullopt);
    s.zudavoGlowGradient = rt::make<game::ZudavoGlowGradient>(-400, 225);
    s.zudavoGlowParticles = rt::make<px::PxTypedGroup<game::ZudavoGlowParticle>>();
    // zudavoStreet is left out on purpose of this hiding step, so it stays visible throughout.
    for (auto* prop : std::initializer_list<px::PxBasic*>{s.blammedLightsBlack.get(), s.zudavoWindowEvent.get(),
                                                          s.zudavoGlowGradient.get(), s.zudavoGlowParticles.get()})
        prop->set_visible(false);

    // Off while already off: nothing at all, not even the flash.
    s.triggerEventNote("Zudavo Glow", "0", "");
    EXPECT_EQ(s.camGame->_fxFlashDuration, 0);

    s.triggerEventNote("Zudavo Glow", "1", "");
    // Fatal, because -1 cast to size_t would turn into a huge index two lines on.
    ASSERT_GE(s.curLightEvent, 0);
    EXPECT_TRUE(s.zudavoGlowGradient->visible && s.blammedLightsBlack->visible && s.zudavoWindowEvent->visible);
    const px::PxColor shown(s.zudavoLightsColors[size_t(s.curLightEvent)]);
    // The mask compares red, green and blue and leaves the alpha byte out.
    EXPECT_EQ(s.zudavoGlowGradient->color & 0xFFFFFF, int32_t(shown) & 0xFFFFFF);
    EXPECT_DOUBLE_EQ(s.camGame->_fxFlashDuration, 0.15);
    // The characters take the colour at three quarters of its saturation.
    EXPECT_NEAR(px::PxColor(s.boyfriend->color | int32_t(0xFF000000u)).get_saturation(), 0.75, 0.01);
    // Repeating "1" while the glow is on must change the colour. If repeats were allowed among
    // three colours, 20 tries would miss them with a chance of (2/3)^20, about 0.03 percent.
    for (int i = 0; i < 20; ++i) {
        const int32_t before = s.curLightEvent;
        s.triggerEventNote("Zudavo Glow", "1", "");
        EXPECT_NE(s.curLightEvent, before);
    }

    s.triggerEventNote("Zudavo Glow", "2", "");
    // No frame has run since the trigger, so this is the size of a single burst.
    EXPECT_GE(s.zudavoGlowParticles->length, 24);
    EXPECT_LE(s.zudavoGlowParticles->length, 36);

    s.triggerEventNote("Zudavo Glow", "0", "");
    EXPECT_FALSE(s.zudavoGlowGradient->visible || s.blammedLightsBlack->visible || s.zudavoGlowParticles->visible);
    // Switching off clears the chosen colour back to -1 and the tint back to white.
    EXPECT_EQ(s.curLightEvent, -1);
    EXPECT_EQ(s.boyfriend->color & 0xFFFFFF, 0xFFFFFF);
}

}  // namespace
