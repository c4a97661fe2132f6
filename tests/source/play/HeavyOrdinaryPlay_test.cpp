// Heavy ordinary content played through headless as the game plays it: every bound built against
// hostile mods lets it by. A 20,000-note chart under a modchart that tweens and moves the strums
// every beat and frame, and a story week whose songs each bring their own stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "px/util/PxSharedObject.h"
#include "runtime/Files.h"
#include "runtime/Trace.h"
#include "source/data/PlayerSettings.h"
#include "source/data/Song.h"
#include "source/data/WeekData.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/PlayState_support.h"
#include "tests/support/SolidPng.h"
#include "tools/play/HeadlessPlay.h"

namespace heavyplay {

using namespace game;
using game::testing::writeOgg;

class HeavyOrdinaryPlayTest : public game::testing::PlayStateTest {
protected:
    // What the scripts said in the trace output (their red lines: every script here turns
    // luaDebugMode on in its onCreate, so that no error is kept quiet) and any refusal, one a
    // line; the lines saying that a script was loaded are left out.
    static std::string scriptLines(const rt::TraceCapture& trace) {
        std::string all;
        for (const std::string& line : trace.lines()) {
            const bool script = line.rfind("source/scripting/", 0) == 0 &&
                                line.find("loaded succesfully") == std::string::npos &&
                                line.find("interp successfully") == std::string::npos;
            if (script || line.find("efused") != std::string::npos) all += line + "\n";
        }
        return all;
    }

    // The text of the one file named `name` under `folder` (searched through its sub-folders).
    static std::string fileUnder(const std::string& folder, const std::string& name) {
        if (!std::filesystem::is_directory(folder)) return "";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() == name)
                return rt::Files::readText(entry.path().string());
        return "";
    }
};

namespace {

// A number the script saved: `name=<digits>` in a text of such fields (kept in the slot's file
// with its "=" and spaces escaped), or -1.
int64_t savedField(const std::string& file, const std::string& name) {
    const std::string key = name + "%3D";
    const size_t at = file.find(key);
    return at == std::string::npos ? -1 : std::stoll(file.substr(at + key.size()));
}

// A chart record's text: `sections` sections of 4 beats at `bpm`, `perLane` notes on each of the
// 8 lanes a section (both sides), 50 ms apart, the last of each lane held for 300 ms, then a rest.
std::string denseChart(const std::string& song, int sections, int perLane, double bpm, const std::string& extra) {
    const double sectionMs = 4 * 60000 / bpm;
    std::string notes;
    for (int s = 0; s < sections; ++s) {
        const double start = 1000 + s * sectionMs;
        std::string list;
        for (int lane = 0; lane < 8; ++lane)
            for (int k = 0; k < perLane; ++k) {
                const bool held = k == perLane - 1;
                if (!list.empty()) list += ",";
                list += "[" + std::to_string(start + k * 50) + "," + std::to_string(lane) + "," + (held ? "300" : "0") +
                        "]";
            }
        if (!notes.empty()) notes += ",";
        notes += R"({"mustHitSection": )" + std::string(s % 2 ? "false" : "true") +
                 R"(, "sectionBeats": 4, "sectionNotes": [)" + list + "]}";
    }
    return R"({"song": {"song": ")" + song + R"(", "bpm": )" + std::to_string(int(bpm)) +
           R"(, "speed": 2.5, "player1": "bf", "player2": "dad", "needsVoices": false, "events": [])" + extra +
           R"(, "notes": [)" + notes + "]}}";
}

}  // namespace

// 20,000 notes in 100 sections at 150 beats a minute, played in botplay under an ordinary modchart:
// every beat tweens the strums (an angle tween a strum under a fresh tag each beat, 3,200 in the song),
// every frame moves them on a sine, the note hooks change the notes they are given, a loop timer and
// an expression closure on an engine timer count the song along, and a save slot keeps the counts.
TEST_F(HeavyOrdinaryPlayTest, ATwentyThousandNoteModchartPlaysToItsEnd) {
    constexpr int kSections = 100, kPerLane = 25;
    inOwnFolder();
    const double sectionMs = 4 * 60000 / 150.0;
    writeOgg("assets/songs/heavy/Inst.ogg", (1000 + kSections * sectionMs + 1500) / 1000);
    writeOgg("assets/songs/heavy/Voices.ogg", 1);
    writeFile("assets/data/heavy/heavy.json", denseChart("Heavy", kSections, kPerLane, 150, ""));
    writeFile(
        "assets/data/heavy/modchart.lua",
        R"(local player, playerHeld, opponent, opponentHeld, wrongNote, beats, pulses, frames = 0, 0, 0, 0, 0, 0, 0, 0
local baseX, baseY = {}, {}

function onCreate()
    luaDebugMode = true
    initSaveData('heavy', 'heavyfolder')
    makeLuaText('count', 'hits 0', 400, 20, 20)
    setTextSize('count', 24)
    setTextBorder('count', 2, '000000')
    addLuaText('count')
    makeLuaText('beat', 'beat 0', 200, 20, 60)
    addLuaText('beat')
    makeLuaText('title', 'Heavy', 300, 900, 20)
    setTextAlignment('title', 'right')
    addLuaText('title')
    for i = 1, 3 do
        makeLuaSprite('flash' .. i, '', -200 * i, 100 * i)
        makeGraphic('flash' .. i, 64, 64, 'FFFFFF')
        setObjectCamera('flash' .. i, 'hud')
        addLuaSprite('flash' .. i, true)
    end
end

function onCreatePost()
    for i = 0, 7 do
        baseX[i] = getPropertyFromGroup('strumLineNotes', i, 'x')
        baseY[i] = getPropertyFromGroup('strumLineNotes', i, 'y')
    end
    runTimer('pulse', 0.5, 0)
    runScriptCode([[
        var ticks = 0;
        var bump = function(by) { ticks += by; setVar('xTicks', ticks); return ticks; };
        new PxTimer().start(0.25, function(t) { bump(1); }, 0);
    ]])
end

function onBeatHit()
    beats = beats + 1
    for i = 0, 7 do
        local side = (beats % 2 == 0) and 12 or -12
        noteTweenX('tx' .. i, i, baseX[i] + side, crochet / 1000 * 0.9, 'quadInOut')
        noteTweenAngle('spin' .. curBeat .. '_' .. i, i, (beats % 4) * 90, crochet / 1000 * 0.5, 'linear')
    end
    for i = 1, 3 do
        doTweenX('fly' .. i, 'flash' .. i, (beats % 2 == 0) and 1280 or -200, crochet / 1000, 'sineOut')
    end
    setTextString('beat', 'beat ' .. curBeat)
end

function onUpdatePost(elapsed)
    frames = frames + 1
    local t = getSongPosition() / 1000
    for i = 0, 7 do
        setPropertyFromGroup('strumLineNotes', i, 'y', baseY[i] + 10 * math.sin(t * 4 + i))
    end
end

local function checkNote(id, direction, isSustainNote)
    if getPropertyFromGroup('notes', id, 'noteData') % 4 ~= direction then wrongNote = wrongNote + 1 end
    setPropertyFromGroup('notes', id, 'alpha', isSustainNote and 0.8 or 0.9)
end

function goodNoteHit(id, direction, noteType, isSustainNote)
    checkNote(id, direction, isSustainNote)
    if isSustainNote then playerHeld = playerHeld + 1 else player = player + 1 end
    setTextString('count', 'hits ' .. player)
end

function opponentNoteHit(id, direction, noteType, isSustainNote)
    checkNote(id, direction, isSustainNote)
    setPropertyFromGroup('notes', id, 'visible', true)
    if isSustainNote then opponentHeld = opponentHeld + 1 else opponent = opponent + 1 end
end

function onTimerCompleted(tag, loops, loopsLeft)
    if tag ~= 'pulse' then return end
    pulses = pulses + 1
    setDataFromSave('heavy', 'pulses', pulses)
end

function onEndSong()
    local counts = 'player=' .. player .. ' playerHeld=' .. playerHeld .. ' opponent=' .. opponent ..
        ' opponentHeld=' .. opponentHeld .. ' wrong=' .. wrongNote .. ' beats=' .. beats ..
        ' pulses=' .. pulses .. ' frames=' .. frames .. ' xTicks=' .. tostring(getProperty('xTicks'))
    setDataFromSave('heavy', 'counts', counts)
    flushSaveData('heavy')
    return Function_Continue
end
)");
    std::filesystem::create_directories("mods");
    std::filesystem::remove_all(play::HeadlessPlay::kSaveFolder);
    px::PxSharedObject::forgetAll();
    PlayerSettings::reset();
    rt::TraceCapture trace;
    play::PlayResult r;
    {
        // Frames of 100 ms, the longest the engine steps: a slow machine's frame rate, where many
        // notes of a lane fall due in one frame.
        play::HeadlessPlay run(100, true);
        r = run.play(Song::loadFromJson("heavy", "heavy"));
    }
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.plays, 1);
    EXPECT_EQ(r.nextScreen, "FreeplayState");
    EXPECT_EQ(scriptLines(trace), "");
    // Every note made from the chart was hit: the player's taps judged, none missed, and the hooks
    // heard each note and piece of both sides once.
    constexpr int kHeads = kSections * kPerLane * 8;
    EXPECT_EQ(r.misses, 0);
    EXPECT_EQ(r.sicks + r.goods + r.bads + r.shits, kHeads / 2);
    const std::string saved = fileUnder(play::HeadlessPlay::kSaveFolder, "heavy.sol");
    ASSERT_NE(saved, "") << "the slot was not written";
    EXPECT_EQ(savedField(saved, "player"), kHeads / 2);
    EXPECT_EQ(savedField(saved, "opponent"), kHeads / 2);
    EXPECT_EQ(savedField(saved, "playerHeld") + savedField(saved, "opponentHeld") + kHeads, r.notesTotal);
    EXPECT_EQ(savedField(saved, "playerHeld"), savedField(saved, "opponentHeld"));
    EXPECT_EQ(savedField(saved, "wrong"), 0);
    // The beat tweens, the script's timer and the expression closure ran all song long.
    const double songSeconds = kSections * sectionMs / 1000;
    EXPECT_GE(savedField(saved, "beats"), kSections * 4);
    EXPECT_GE(savedField(saved, "pulses"), int64_t(songSeconds * 2));
    EXPECT_GE(savedField(saved, "xTicks"), int64_t(songSeconds * 4));
    EXPECT_GE(savedField(saved, "frames"), int64_t(songSeconds * 10));
    px::PxSharedObject::forgetAll();
}

// A story week of three songs, each on a stage of its own (its file and a script making its
// sprites), with the same player: played as the player plays it (no botplay, which would keep the
// week from being marked done; the player's side has no notes, so nothing is missed), each song
// ends, the week ends on the story screen and is kept as completed in the game's save.
TEST_F(HeavyOrdinaryPlayTest, AStoryWeekOfThreeStagesPlaysToItsEnd) {
    inOwnFolder();
    const std::vector<std::string> songs = {"Week One", "Week Two", "Week Three"};
    const std::vector<std::string> folders = {"week-one", "week-two", "week-three"};
    const std::vector<uint8_t> layer = testsupport::solidPng(1024, 512, 0xFF304050u);
    for (size_t i = 0; i < songs.size(); ++i) {
        const std::string stage = "heavystage" + std::to_string(i + 1);
        writeOgg("assets/songs/" + folders[i] + "/Inst.ogg", 6);
        writeOgg("assets/songs/" + folders[i] + "/Voices.ogg", 6);
        // The opponent's side only: 4 lanes, a note each 100 ms for 4 s.
        std::string list;
        for (int k = 0; k < 40; ++k)
            list += std::string(k ? "," : "") + "[" + std::to_string(1000 + 100 * k) + "," + std::to_string(4 + k % 4) +
                    "," + (k % 10 == 9 ? "200" : "0") + "]";
        writeFile(
            "assets/data/" + folders[i] + "/" + folders[i] + ".json",
            R"({"song": {"song": ")" + songs[i] + R"(", "bpm": 120, "speed": 1.5, "player1": "bf",)" +
                R"( "player2": "dad", "gfVersion": "gf", "needsVoices": true, "events": [], "stage": ")" + stage +
                R"(", "validScore": true, "notes": [{"mustHitSection": true, "sectionBeats": 4, "sectionNotes": [)" +
                list + "]}]}}");
        writeFile("mods/stages/" + stage + ".json",
                  R"({"directory": "", "defaultZoom": 0.9, "boyfriend": [770, 100], "girlfriend": [400, 130],)"
                  R"( "opponent": [100, 100], "camera_speed": 1})");
        for (const char* name : {"back", "front"})
            writeFile("mods/images/" + stage + "/" + name + ".png", std::string(layer.begin(), layer.end()));
        writeFile("mods/stages/" + stage + ".lua", R"(function onCreate()
    luaDebugMode = true
    makeLuaSprite('back', ')" + stage + R"(/back', -600, -300)
    setScrollFactor('back', 0.9, 0.9)
    addLuaSprite('back', false)
    makeLuaSprite('front', ')" + stage + R"(/front', -650, 600)
    scaleObject('front', 1.1, 1.1)
    addLuaSprite('front', false)
    makeLuaSprite('glow', '', 0, 0)
    makeGraphic('glow', 300, 300, 'FFCC00')
    setProperty('glow.alpha', 0.4)
    addLuaSprite('glow', true)
end
function onBeatHit()
    setProperty('glow.alpha', (curBeat % 2 == 0) and 0.6 or 0.3)
end
function onEndSong()
    saveFile('ended-)" + stage + R"(.txt', songName)
    return Function_Continue
end
)");
    }
    std::filesystem::remove_all(play::HeadlessPlay::kSaveFolder);
    px::PxSharedObject::forgetAll();
    PlayerSettings::reset();
    WeekData::weeksList = rt::newArray({rt::Value("heavyweek")});
    PlayStateAccess::storyWeek = 0;
    StoryMenuState::weekCompleted = rt::make<rt::Map>();
    rt::TraceCapture trace;
    play::PlayResult r;
    {
        play::HeadlessPlay run(16, false);
        run.setStoryPlaylist(songs);
        r = run.play(Song::loadFromJson(folders[0], folders[0]));
    }
    EXPECT_TRUE(r.ended);
    EXPECT_FALSE(r.died);
    EXPECT_EQ(r.plays, 3);
    EXPECT_EQ(r.nextScreen, "PelwickStoryState");
    EXPECT_EQ(scriptLines(trace), "");
    for (size_t i = 0; i < songs.size(); ++i)
        EXPECT_EQ(rt::Files::readText("mods/ended-heavystage" + std::to_string(i + 1) + ".txt"), songs[i]);
    EXPECT_TRUE(StoryMenuState::weekCompleted->exists(rt::Value("heavyweek")));
    const std::string save = fileUnder(play::HeadlessPlay::kSaveFolder, "gloamsus.sol");
    EXPECT_NE(save.find("weekCompleted"), std::string::npos);
    EXPECT_NE(save.find("heavyweek"), std::string::npos);
    WeekData::reset();
    StoryMenuState::weekCompleted = rt::make<rt::Map>();
    px::PxSharedObject::forgetAll();
}

}  // namespace heavyplay
