// PlayState: the screen on which one song is played, from its creation to its end: cameras, the
// three characters, the heads-up display, the chart turned into notes and events, the countdown,
// the song clock, the per-frame note loop, key input, hits and misses, judgement and score.
//
// Ownership: the state owns everything it shows through its display list (the state is a group);
// the fields below point into it. `unspawnNotes` owns the notes not yet on screen, `notes` those on
// screen. Scripts reach the running state through `PlayStateAccess::instance` and by field name.
// The stage props, the script host, dialogue, pause, death and the menus it returns to belong to
// their own classes; the editors it opens are made by registered name (LoadingState::makeScreen).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/EventDispatcher.h"
#include "px/PxCamera.h"
#include "px/PxSprite.h"
#include "px/addons/display/PxRuntimeShader.h"
#include "px/group/PxGroup.h"
#include "px/group/PxSpriteGroup.h"
#include "px/math/PxPoint.h"
#include "px/sound/PxSound.h"
#include "px/text/PxText.h"
#include "px/tweens/PxTween.h"
#include "px/ui/PxBar.h"
#include "px/util/PxTimer.h"
#include "runtime/Containers.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/menus/AttachedSprite.h"
#include "source/menus/MusicBeatState.h"
#include "source/play/AchievementObject.h"
#include "source/play/DialogueBox.h"
#include "source/play/DialogueBoxOrvix.h"
#include "source/play/Note.h"
#include "source/play/NoteSplash.h"
#include "source/play/PlayScript.h"
#include "source/play/PlayStateAccess.h"
#include "source/play/Rating.h"
#include "source/play/StrumNote.h"
#include "source/scripting/ScriptSession.h"
#include "source/stages/BGSprite.h"
#include "source/stages/BackgroundDancer.h"
#include "source/stages/BackgroundGirls.h"
#include "source/stages/TankmenBG.h"
#include "source/stages/ZudavoGlowGradient.h"
#include "source/stages/ZudavoGlowParticle.h"

namespace game {

// A queued chart event: its time (already moved earlier by its early trigger), name and values.
struct EventNote {
    double strumTime = 0;
    std::string event;
    std::optional<std::string> value1;
    std::optional<std::string> value2;
};

class PlayState : public MusicBeatState {
    RT_CLASS(PlayState)
public:
    // ---- class-level fields (the chart, story mode, difficulty, the running state and the pixel
    // flag live in PlayStateAccess, which the helpers read before a play state exists)
    static inline int32_t& STRUM_X = PlayStateAccess::STRUM_X;
    static inline int32_t& STRUM_X_MIDDLESCROLL = PlayStateAccess::STRUM_X_MIDDLESCROLL;
    static inline double& daPixelZoom = PlayStateAccess::daPixelZoom;
    static rt::Ref<rt::Array> ratingStuff;
    static std::string curStage;
    static rt::Ref<rt::Array> storyPlaylist;
    static rt::Ref<px::PxPoint> prevCamFollow;
    static rt::Ref<px::PxObject> prevCamFollowPos;
    static bool changedDifficulty;
    static bool chartingMode;
    static int32_t campaignScore;
    static int32_t campaignMisses;
    static bool seenCutscene;
    static int32_t deathCounter;
    // The last pop-ups shown, weakly: they belong to the play state that showed them.
    static rt::WeakRef<px::PxSprite> lastRating;
    static rt::WeakRef<px::PxSprite> lastCombo;
    static std::vector<rt::WeakRef<px::PxSprite>> lastScore;
    static double startOnTime;

    // The rank table as the game starts with it.
    static rt::Ref<rt::Array> defaultRatingStuff();
    // Every class-level field back to its start value (tests).
    static void resetStatics();
    static PlayState* get_instance();

    explicit PlayState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    // ---- characters
    rt::Ref<Boyfriend> boyfriend;
    rt::Ref<Character> dad;
    rt::Ref<Character> gf;
    rt::Ref<px::PxSpriteGroup> boyfriendGroup;
    rt::Ref<px::PxSpriteGroup> dadGroup;
    rt::Ref<px::PxSpriteGroup> gfGroup;
    double BF_X = 770, BF_Y = 100, DAD_X = 100, DAD_Y = 100, GF_X = 400, GF_Y = 130;
    std::vector<double> boyfriendCameraOffset, opponentCameraOffset, girlfriendCameraOffset;
    int32_t gfSpeed = 1;
    std::vector<std::string> singAnimations{"singLEFT", "singDOWN", "singUP", "singRIGHT"};
    double boyfriendIdleTime = 0;
    bool boyfriendIdled = false;

    // ---- scripts
    // The song's Lua scripts (its `luaArray`, tagged script objects, debug lines), made by create
    // and ended by destroy.
    rt::Ref<ScriptSession> scriptSession;
    rt::Ref<px::PxGroup> luaDebugGroup;
    rt::Ref<rt::Map> variables = rt::make<rt::Map>();
    rt::Ref<rt::Map> noteTypeMap = rt::make<rt::Map>();
    rt::Ref<rt::Map> eventPushedMap = rt::make<rt::Map>();
    rt::Ref<rt::Map> precacheList = rt::make<rt::Map>();

    // ---- song, notes and timing
    std::string curSong;
    rt::Ref<px::PxSound> vocals;
    double songSpeed = 1;
    std::string songSpeedType = "multiplicative";
    rt::Ref<px::PxTween> songSpeedTween;
    double playbackRate = 1;
    // The longest the end of a song waits for the note offset (a script may write any number).
    static constexpr int32_t kMaxFinishDelayMs = 10000;
    // The playback rate set_playbackRate keeps to: the song clock, the tracks' pitch and every
    // animation follow it, so a script's absurd rate (1e308, below zero) would send the clock past
    // the number range or backwards for ever. The gameplay changer offers 0.5 to 3.
    static constexpr double kMinPlaybackRate = 0.1;
    static constexpr double kMaxPlaybackRate = 10;
    double spawnTime = 2000;
    double noteKillOffset = 350;
    rt::Ref<px::PxTypedGroup<Note>> notes;
    std::vector<rt::Ref<Note>> unspawnNotes;
    std::deque<EventNote> eventNotes;  // due events leave from the front
    bool generatedMusic = false;
    bool startingSong = false;
    bool endingSong = false;
    double songLength = 0;
    double songTime = 0;
    int32_t previousFrameTime = 0;
    int32_t lastReportedPlayheadPosition = 0;
    bool updateTime = true;
    double songPercent = 0;

    // ---- strums and input
    rt::Ref<px::PxSprite> strumLine;
    rt::Ref<px::PxTypedGroup<StrumNote>> strumLineNotes;
    rt::Ref<px::PxTypedGroup<StrumNote>> opponentStrums;
    rt::Ref<px::PxTypedGroup<StrumNote>> playerStrums;
    rt::Ref<px::PxTypedGroup<NoteSplash>> grpNoteSplashes;
    std::vector<bool> strumsBlocked;
    std::vector<std::vector<int32_t>> keysArray;
    std::vector<std::string> controlArray;
    std::vector<bool> keysPressed;
    std::vector<int32_t> debugKeysChart;
    std::vector<int32_t> debugKeysCharacter;
    bool skipArrowStartTween = false;

    // ---- cameras
    rt::Ref<px::PxCamera> camGame;
    rt::Ref<px::PxCamera> camHUD;
    rt::Ref<px::PxCamera> camOther;
    rt::Ref<px::PxPoint> camFollow;
    rt::Ref<px::PxObject> camFollowPos;
    double cameraSpeed = 1;
    double defaultCamZoom = 1.05;
    bool camZooming = false;
    double camZoomingMult = 1;
    double camZoomingDecay = 1;
    bool isCameraOnForcedPos = false;

    // ---- score, health and rating
    double health = 1;
    double healthGain = 1;
    double healthLoss = 1;
    bool instakillOnMiss = false;
    bool cpuControlled = false;
    bool practiceMode = false;
    int32_t combo = 0;
    int32_t songScore = 0;
    int32_t songHits = 0;
    int32_t songMisses = 0;
    int32_t sicks = 0, goods = 0, bads = 0, shits = 0;
    int32_t totalPlayed = 0;
    double totalNotesHit = 0;
    std::vector<rt::Ref<Rating>> ratingsData;
    std::string ratingName = "?";
    double ratingPercent = 0;
    std::optional<std::string> ratingFC;
    bool showCombo = false;
    bool showComboNum = true;
    bool showRating = true;

    // ---- heads-up display
    rt::Ref<AttachedSprite> healthBarBG;
    rt::Ref<px::PxBar> healthBar;
    rt::Ref<AttachedSprite> timeBarBG;
    rt::Ref<px::PxBar> timeBar;
    rt::Ref<px::PxText> timeTxt;
    rt::Ref<px::PxText> scoreTxt;
    rt::Ref<px::PxTween> scoreTxtTween;
    rt::Ref<HealthIcon> iconP1;
    rt::Ref<HealthIcon> iconP2;
    rt::Ref<px::PxText> botplayTxt;
    double botplaySine = 0;

    // ---- countdown
    bool inCutscene = false;
    bool skipCountdown = false;
    std::string introSoundsSuffix;
    rt::Ref<px::PxTimer> startTimer;
    rt::Ref<px::PxTimer> finishTimer;
    rt::Ref<px::PxSprite> countdownReady, countdownSet, countdownGo;
    std::string storyDifficultyText, detailsText, detailsPausedText;

    // ---- flow
    bool paused = false;
    bool canPause = true;
    bool canReset = true;
    bool startedCountdown = false;
    bool isDead = false;
    bool transitioning = false;
    int32_t lastStepHit = -1;
    int32_t lastBeatHit = -1;
    // Kept for scripts; the game does not read it.
    int32_t debugNum = 0;

    // ---- engine overrides
    void create() override;
    void update(double elapsed) override;
    // Leaves for a new chart editor on the current chart (PlayState.chart.cpp).
    void openChartEditor();
    void destroy() override;
    // Only the game stops the running play state (at a switch or when it stops): killed, made
    // inactive or taken out of existence on any other route (a script's call or write, a group or
    // a timer's completion), it would stand still with no script running again and no key heard,
    // the player unable to pause or leave. Refused then with an rt::Exception, a script's red line.
    void refuseStop(const std::string& action) override;
    // Refused before the walk over its members, so a refused kill kills nothing.
    void kill() override;
    void stepHit() override;
    void beatHit() override;
    void sectionHit() override;

    // ---- pause, focus, resume and death (PlayState.pause.cpp)
    void openPauseMenu();
    // While paused, opening freezes the song's clocks and closing undoes it (then "onResume").
    void openSubState(px::PxSubState* subState) override;
    void closeSubState() override;
    void onFocus() override;
    void onFocusLost() override;
    // Stops a fade running on the music.
    static void cancelMusicFadeTween();
    // The presence of this song: `details`, "<song> (<difficulty>)" and the opponent's icon; with
    // `timeLeft` (milliseconds), also a start now and an end that much later.
    void songPresence(const std::string& details, std::optional<double> timeLeft = std::nullopt) const;

    // ---- set-up
    void generateSong(const std::string& dataPath = "");
    void reloadHealthBarColors();
    void startCharacterPos(Character* character, bool gfCheck = false);
    double eventNoteEarlyTrigger(const EventNote& event);
    void eventPushed(const EventNote& event);
    static int32_t sortByShit(const Note& a, const Note& b);
    static int32_t sortByTime(const EventNote& a, const EventNote& b);
    void generateStaticArrows(int32_t player);

    // ---- countdown, song start and end
    void startCountdown();
    void startSong();
    void setSongTime(double time);
    void clearNotesBefore(double time);
    void finishSong(bool ignoreNoteOffset = false);
    void endSong();
    void startAndEnd();
    void startVideo(const std::string&) {}
    void KillNotes();

    // ---- song clock
    double get_songSpeed() const { return songSpeed; }
    double set_songSpeed(double value);
    double get_playbackRate() const { return playbackRate; }
    double set_playbackRate(double value);
    void resyncVocals();

    // ---- input
    void onKeyPress(int32_t keyCode);
    void onKeyRelease(int32_t keyCode);
    int32_t getKeyFromEvent(int32_t key) const;
    void keyShit();
    std::vector<bool> parseKeys(const std::string& suffix = "") const;
    bool getControl(const std::string& key) const;
    static int32_t sortHitNotes(const Note& a, const Note& b);

    // ---- hits, misses and judgement
    void goodNoteHit(Note* note);
    void opponentNoteHit(Note* note);
    void noteMiss(Note* note);
    void noteMissPress(int32_t direction = 1);
    void spawnNoteSplashOnNote(Note* note);
    void spawnNoteSplash(double x, double y, int32_t data, Note* note = nullptr);
    void popUpScore(Note* note);
    void updateScore(bool miss = false);
    void RecalculateRating(bool badHit = false);
    void StrumPlayAnim(bool isDad, int32_t id, double time);
    bool doDeathCheck(bool skipHealthCheck = false);

    // ---- events
    void checkEventNote();
    void triggerEventNote(const std::string& eventName, const std::string& value1, const std::string& value2);
    // What the built-in event of that name does (nothing for others); a refused value ends it early.
    void builtInEvent(const std::string& eventName, const std::string& value1, const std::string& value2);

    // ---- scripts (PlayState.scripts.cpp)
    // The loaded scripts in load order: the session's list (a caller may hand scripts in before
    // create, which then keeps that session).
    std::vector<rt::Ref<PlayScript>>& luaArray();
    // Every ".lua" file of `folder` under the global mods, the current mod, mods/ and assets/, in
    // that order of precedence; a file name found once hides the same name further down.
    void startLuasInFolder(const std::string& folder);
    // The mod copy of `path`, else the assets/ copy; false when neither exists.
    bool startLuaFile(const std::string& path);
    void startCharacterLua(const std::string& name);
    rt::Value getLuaObject(const std::string& tag, bool text = true) const;
    void addTextToDebug(const std::string& text, int32_t color);
    // The group the debug lines go into, on the top camera: made at creation, and made anew in
    // its place when a script has destroyed it (the game writes into it later, whoever ends it).
    px::PxGroup& debugGroup();
    rt::Value callOnLuas(const std::string& event, const rt::Ref<rt::Array>& args, bool ignoreStops = true,
                         const rt::Ref<rt::Array>& exclusions = nullptr);
    void setOnLuas(const std::string& variable, const rt::Value& arg);

    // ---- helpers
    void cacheCountdown();
    void cachePopUpScore();
    void moveCameraSection();
    void snapCamFollowToPos(double x, double y);
    void addBehindGF(px::PxBasic* object);
    void addBehindBF(px::PxBasic* object);
    void addBehindDad(px::PxBasic* object);

    // ---- characters met in the song (PlayState.characters.cpp): name to preloaded character
    rt::Ref<rt::Map> boyfriendMap = rt::make<rt::Map>();
    rt::Ref<rt::Map> dadMap = rt::make<rt::Map>();
    rt::Ref<rt::Map> gfMap = rt::make<rt::Map>();
    // Builds the character for role 0 (player), 1 (opponent) or 2 (girlfriend) once, almost
    // invisible in its group, with its script running; other roles do nothing. A role holds at
    // most kMaxCharactersPerRole characters: past that a name is not built (a trace line says
    // so) and a change to it does nothing.
    void addCharacterToList(const std::string& newCharacter, int32_t type);
    // Every character stays built, drawn and scripted for the whole song, so a chart changing to
    // 100,000 names would build them all (about 30 KB and a script search each). A real song
    // changes among a handful.
    static constexpr size_t kMaxCharactersPerRole = 32;
    // The character slot an event's value names: "gf"/"girlfriend" 2, "dad"/"opponent" 1, else
    // the value's leading whole number (0 when none). Preloading and the swap read it alike.
    static int32_t characterSlot(const std::string& value);

    // ---- built-in events (PlayState.events.cpp)
    // "Change Character": shows the preloaded character of that name in the slot (0 player,
    // 1 opponent, 2 girlfriend) and publishes its name to the scripts.
    void changeCharacter(int32_t slot, const std::string& name);
    // "Set Property": writes the text to a dotted path of the play state's object graph.
    void setPropertyFromEvent(const std::string& path, const std::string& value);

    // ---- stage props two built-in events drive (PlayState.stageEvents.cpp). The stage art makes
    // them; on a stage without them the events do nothing but reach the scripts.
    rt::Ref<BGSprite> dedodadozBlack;
    rt::Ref<BGSprite> dedodadozLight;
    rt::Ref<px::PxSpriteGroup> dedodadozSmokes;
    std::vector<int32_t> zudavoLightsColors;
    int32_t curLightEvent = -1;
    rt::Ref<px::PxSprite> blammedLightsBlack;
    rt::Ref<BGSprite> zudavoWindowEvent;
    rt::Ref<BGSprite> zudavoStreet;
    rt::Ref<ZudavoGlowGradient> zudavoGlowGradient;
    rt::Ref<px::PxTypedGroup<ZudavoGlowParticle>> zudavoGlowParticles;
    // "Dedodadoz Spotlight" with its light number (1 on, 2 or 3 move, else off).
    void dedodadozSpotlight(int32_t light);
    // "Zudavo Glow" with its light number (0 off, 1 on or next colour, 2 particle burst). A burst
    // is left out when it would put more than kMaxGlowParticles particles in the air.
    void zudavoGlow(int32_t light);
    // A burst is up to 36 particles that live about two seconds; even a burst on every beat of a
    // 400 beats per minute song keeps under 600 in the air. Without a bound a chart of 100,000
    // bursts would put millions in one group.
    static constexpr int32_t kMaxGlowParticles = 600;
    // When the chart is read: a fresh set of the props "Dedodadoz Spotlight" or "Zudavo Glow"
    // light (each such event makes one; the fields keep the last), for the first
    // kMaxStagePropSets events of each name only. Nothing on a stage that lacks the smoke group or
    // the zudavo street the props go with.
    void prepareStageEvent(const std::string& eventName);
    // Every set is a few sprites (the spotlight's adds two clouds to the smoke group) that stay for
    // the whole song, so a chart of 100,000 such events would make hundreds of thousands of them.
    // The game's own songs have nine of either.
    static constexpr int32_t kMaxStagePropSets = 64;

    // ---- built-in stages (PlayState.stages.cpp): the art of the nine stages named in the game,
    // and the props that move, flash or react. Null on every other stage.
    rt::Ref<BGSprite> halloweenBG, halloweenWhite;
    int32_t lightningStrikeBeat = 0;
    int32_t lightningOffset = 8;
    rt::Ref<BGSprite> zudavoWindow, zudavoTrain;
    rt::Ref<px::PxSound> trainSound;
    int32_t curLight = -1;
    bool trainMoving = false;
    double trainFrameTiming = 0;
    int32_t trainCars = 8;
    bool trainFinishing = false;
    int32_t trainCooldown = 0;
    bool startedMoving = false;
    rt::Ref<BGSprite> limoMetalPole, bgLimo, limoCorpse, limoCorpseTwo, limoLight, limo, fastCar;
    rt::Ref<px::PxTypedGroup<BackgroundDancer>> grpLimoDancers;
    rt::Ref<px::PxTypedGroup<BGSprite>> grpLimoParticles;
    int32_t limoKillingState = 0;
    double limoSpeed = 0;
    bool fastCarCanDrive = true;
    rt::Ref<px::PxTimer> carTimer;
    rt::Ref<BGSprite> upperBoppers, bottomBoppers, santa;
    // Seconds left of the mall crowd's cheer.
    double heyTimer = 0;
    rt::Ref<BackgroundGirls> bgGirls;
    rt::Ref<BGSprite> bgGhouls;
    rt::Ref<BGSprite> tankWatchtower, tankGround;
    rt::Ref<px::PxTypedGroup<TankmenBG>> tankmanRun;
    rt::Ref<px::PxTypedGroup<BGSprite>> foregroundSprites;
    // The rolling tank: centre of its circular path, speed (degrees a second) and angle; the
    // constructor draws the angle (a whole number from -90 to 45) and then the speed (5 to 7).
    double tankX = 400, tankSpeed = 0, tankAngle = 0;
    // Builds the art of `curStage` when it is a built-in stage, before any character exists.
    void buildStage();
    // Puts the props that sit among the characters in their layers (after the groups are added).
    void addStageLayers();
    // The soldiers running behind the speaker on "tank": one at once, then about one in six of
    // the speaker chart's shots (only while tankmanRun exists, so a speaker on another stage adds none).
    void addRunningSoldiers();
    // The opponent's afterimages on "zovoraVado", behind the opponent.
    void addOpponentTrail();
    // The stage's part of the beat hook, the frame update and the built-in events.
    void stageBeatHit();
    void stageUpdate(double elapsed);
    void stageEvent(const std::string& eventName, const std::string& value1, const std::string& value2);
    // The watchtower (full quality only) and the foreground props of "tank" start their dance
    // (on every beat, and when the song starts).
    void danceTankProps();
    void fastCarDrive();
    void resetFastCar();
    void trainStart();
    void updateTrainPos();
    void trainReset();
    void lightningStrikeShit();
    void killHenchmen();
    void resetLimoKill();
    void moveTank(double elapsed = 0);

    // ---- dialogue and the school intro (PlayState.dialogue.cpp)
    rt::Ref<DialogueBoxOrvix> orvixDialogue;
    int32_t dialogueCount = 0;
    // Opens the speech-bubble box on a parsed dialogue file (ignored while one is open); its end
    // starts the countdown, or ends the song when the song had already ended. No lines: a warning
    // and the song goes on at once.
    void startDialogue(const rt::Value& dialogueFile, const std::optional<std::string>& song = std::nullopt);
    void startNextDialogue();
    void skipDialogue();
    // The school songs' intro: a cover fades out (red and the crazed sprite before "thorns"), then
    // the box opens; without a box the countdown starts when the fade ends. The covers belong to
    // the state (its display list) while shown and are destroyed when taken off.
    void schoolIntro(const rt::Ref<DialogueBox>& dialogueBox);

    // ---- story openings and the tank intros (PlayState.cutscenes.cpp)
    // The song's old-style dialogue lines and its speech-bubble file, read at creation (two stand-in
    // lines and null when the song has none).
    rt::Ref<rt::Array> dialogue = rt::newArray({rt::Value("blah blah blah"), rt::Value("coolswag")});
    rt::Value dialogueJson;
    // Reads the song's dialogue files and builds the pixel dialogue box on camHUD, not yet shown:
    // its end starts the countdown.
    rt::Ref<DialogueBox> loadDialogueFiles();
    // What creation opens the song with: the countdown, or once per story week the song's own
    // cutscene (the school intro with `box`, a tank intro, a flash or the lights coming on).
    void startOpening(const rt::Ref<DialogueBox>& box);
    // The tank songs' intro on a cutscene runner that owns its sprites; its end starts the countdown.
    void tankIntro();

    // ---- runtime shaders for scripts (PlayState.shaders.cpp)
    // Shader name -> [fragment text, vertex text] (either may be null), shared with the scripts'
    // own shader loader; entries stay while the state lives.
    rt::Ref<rt::Map> runtimeShaders = rt::make<rt::Map>();
    // Reads the named shader's texts from the mods' shader folders into the cache; true when they
    // are (now or already) there. False with shaders switched off. `glslVersion` is not used.
    bool initLuaShader(const std::string& name, std::optional<int32_t> glslVersion = 120);
    // A new shader from the cached texts (loading them first), never null: the engine's default
    // shader with shaders switched off or when the files are missing. Texts that fail to compile
    // are traced when first drawn and the sprite draws with the default shader.
    rt::Ref<px::PxRuntimeShader> createRuntimeShader(const std::string& name);

    // ---- camera (PlayState.camera.cpp)
    rt::Ref<px::PxTween> cameraTwn;
    void moveCamera(bool isDad);
    void tweenCamIn();
    // The tutorial's zoom tween of the game camera, held in cameraTwn.
    void zoomCameraTo(double zoom);

    // ---- end of song and achievements (PlayState.endSong.cpp)
    rt::Ref<AchievementObject> achievementObj;
    // Unlocks the first id whose condition holds and returns it; none in charting mode.
    std::optional<std::string> checkForAchievement(const std::vector<std::string>& ids);
    void startAchievement(const std::string& id);
    void achievementEnd();
    // The end of a story song (the next song of the week, or the week's end) and of a free-play one.
    void endStorySong();
    void endFreeplaySong();
    // The pause before the next song after the lights go out.
    rt::Ref<px::PxTimer> nextSongTimer;
    // Watches the end of a song: called once the next screen is chosen (scores saved), just
    // before the switch to it.
    std::function<void(PlayState&)> onSongEnded;

private:
    void createHudFirstHalf();
    void createHudSecondHalf();
    void countdownTick(int32_t tick, int32_t loopsLeft);
    void updateSpawnedNote(Note* note, double fakeCrochet);
    void removeNote(Note* note);
    void removeDuplicateNotes(Note* missed);
    void hitWithPress(int32_t lane);
    void updateIconsAndHealth(double elapsed);
    // The character-editor debug key: opens the editor on the chart's opponent (PlayState.characterEditor.cpp).
    void characterEditorKey();
    void updateSongClock();
    bool keyJustPressed(const std::vector<int32_t>& keys) const;
    int32_t indexOfNote(Note* note) const;
    static rt::Ref<rt::Array> list(std::initializer_list<rt::Value> values);

    int32_t countdownCounter_ = 0;
    int32_t spotlightSets_ = 0, glowSets_ = 0;  // prop sets made by prepareStageEvent
    std::vector<app::ListenerId> keyListeners_;
    rt::WeakRef<app::EventDispatcher> keyStage_;
    // The frame's notes, walked from this copy; kept between frames (empty) so that a steady song
    // allocates nothing for it.
    std::vector<rt::Ref<Note>> noteWalk_;
};

}  // namespace game
