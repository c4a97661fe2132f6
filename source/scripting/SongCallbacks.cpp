// SongCallbacks: song flow, characters and cameras from scripts.
#include "source/scripting/SongCallbacks.h"

#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/math/PxPoint.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/WeekData.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MusicBeatState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

// ---- names and colour texts -------------------------------------------------------------------

px::PxCamera* TavrinLua::cameraFromString(const std::optional<std::string>& name) {
    // Without a play state the name is ignored and the engine's current camera is used, or null if
    // it is not a PxCamera. With one, case does not matter ("camHUD" and "HUD" both give the HUD
    // camera), and a missing or unknown name falls back to the game camera.
    PlayState* s = playState();
    if (!s) return dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
    std::string n = rt::toLowerAscii(name.value_or(""));
    if (n == "camhud" || n == "hud") return s->camHUD.get();
    if (n == "camother" || n == "other") return s->camOther.get();
    return s->camGame.get();
}

// The first two characters are skipped without being looked at, so callers must pass text with a
// two-character prefix; shorter text gives 0. Reading stops at the first character that is no
// hexadecimal digit and keeps what came before: "0x12zz" gives 0x12.
int32_t TavrinLua::parseHexColor(std::string_view text) {
    uint32_t value = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            break;
        // Only the last eight digits survive, as older ones are shifted out of the 32 bits:
        // "0xff80ff0000" gives 0x80ff0000. The value is unsigned here so that this loss is well
        // defined.
        value = (value << 4) | digit;
    }
    return int32_t(value);
}

// Text without "0x" gets "ff" put before it as the top byte: "#FF8000" and "FF8000" both give
// 0xffff8000. A missing text, or a word such as "null" whose first letter is no hexadecimal digit,
// leaves just that prefix, 0xff.
int32_t TavrinLua::colorFromString(const std::optional<std::string>& text) {
    // A missing text reads as "null": no hexadecimal digit after the implied prefix.
    std::string t = text.value_or("null");
    // Text that already has "0x" is read as written, with no top byte added: "0xff0000" gives
    // 0x00ff0000, while "ff0000" gives 0xffff0000.
    if (rt::startsWith(t, "0x")) return parseHexColor(t);
    // "#RRGGBB" is how most colour pickers write a colour: read it as the plain RRGGBB text.
    if (rt::startsWith(t, "#")) t.erase(0, 1);
    return parseHexColor("0xff" + t);
}

namespace {

// ---- characters -------------------------------------------------------------------------------

px::PxSpriteGroup* characterGroup(PlayState& s, const std::optional<std::string>& kind) {
    // Lower-casing makes the names case-blind. A missing or unknown kind means the player's group.
    std::string k = rt::toLowerAscii(kind.value_or(""));
    if (k == "gf" || k == "girlfriend") return s.gfGroup.get();
    if (k == "dad" || k == "opponent") return s.dadGroup.get();
    return s.boyfriendGroup.get();
}

// The list of addCharacterToList: 1 the opponent's, 2 the girlfriend's, else the player's.
int32_t characterList(const std::optional<std::string>& kind) {
    // These names are matched separately from characterGroup's: only "dad" gives 1 here. The
    // numbers are also what `dancer` switches on, so a change here moves both preloading and
    // characterDance.
    std::string k = rt::toLowerAscii(kind.value_or(""));
    if (k == "dad") return 1;
    if (k == "gf" || k == "girlfriend") return 2;
    return 0;
}

// The result may be null when the state holds no such character; the caller checks before dancing.
Character* dancer(PlayState& s, const std::optional<std::string>& kind) {
    switch (characterList(kind)) {
        case 1:
            return s.dad.get();
        case 2:
            return s.gf.get();
        default:
            return s.boyfriend.get();
    }
}

// getCharacterX/Y and setCharacterX/Y: a character group's position; its members move with it.
void addCharacterAxis(TavrinLua& host, const char* getName, const char* setName, bool horizontal) {
    // Without a play state or group the answer is 0, which a script cannot tell from a real
    // position of 0.
    host.addCallback(getName, 1, [horizontal](TavrinLua&, rt::Args a) {
        PlayState* s = playState();
        px::PxSpriteGroup* group = s ? characterGroup(*s, text(a, 0)) : nullptr;
        return rt::Value(group ? (horizontal ? group->x : group->y) : 0.0);
    });
    host.addCallback(setName, 2, [horizontal](TavrinLua&, rt::Args a) {
        PlayState* s = playState();
        px::PxSpriteGroup* group = s ? characterGroup(*s, text(a, 0)) : nullptr;
        // The setters are called rather than writing `x` or `y` directly, since moving the members
        // with the group depends on them.
        if (group && horizontal) group->set_x(number(a, 1));
        if (group && !horizontal) group->set_y(number(a, 1));
        return rt::Value();
    });
}

// ---- song flow --------------------------------------------------------------------------------

// The pause menu's restart: the song paused and silent, then the play state made anew (at once
// when the transition is skipped).
void restartSong(PlayState& s, bool skipTransition) {
    // The pause screen's own restart is used when that class can be found by name and has one. The
    // steps below are the fallback and do not run after it.
    rt::Value pause = rt::resolveClass("PauseSubState");
    if (!pause.isNull() && rt::hasField(pause, "restartSong")) {
        rt::Value args[] = {rt::Value(skipTransition)};
        rt::callMethod(pause, "restartSong", rt::Args(args, 1));
        return;
    }
    s.paused = true;
    if (auto* sound = px::SoundFrontEnd::get(); sound && sound->music) sound->music->set_volume(0);
    if (s.vocals) s.vocals->set_volume(0);
    // This must be set before the reset, which starts the change of state it applies to.
    if (skipTransition) px::PxTransitionableState::skipNextTransOut = true;
    MusicBeatState::resetState();
}

// Leaves for the story menu or the free play menu, depending on how the song was started. A screen
// that cannot be made skips the switch only: the music and the flags below are still dealt with.
void exitSong(PlayState& s, bool skipTransition) {
    if (skipTransition) {
        px::PxTransitionableState::skipNextTransIn = true;
        px::PxTransitionableState::skipNextTransOut = true;
    }
    auto* sound = px::SoundFrontEnd::get();
    // A fade still running would go on changing the music's volume, so it is cancelled before the
    // menu music starts.
    if (sound && sound->music && sound->music->fadeTween) sound->music->fadeTween->cancel();
    // This reads the flag, not the parameter, so a skip asked for elsewhere counts too. It has to
    // come after the flags are set above and before the switch below.
    CustomFadeTransition::nextCamera = px::PxTransitionableState::skipNextTransIn ? nullptr : s.camOther.get();
    rt::Ref<px::PxState> next =
        LoadingState::makeScreen(PlayStateAccess::isStoryMode ? "StoryMenuState" : "FreeplayState");
    if (next) MusicBeatState::switchState(next.get());
    if (sound) sound->playMusic(rt::Value(Paths::music("freakyMenu")));
    // These are static and outlive this play state, so they are cleared here to keep them out of
    // the next song.
    PlayState::changedDifficulty = false;
    PlayState::chartingMode = false;
    s.transitioning = true;
    WeekData::loadTheFirstEnabledMod();
}

// An event value as the play state reads it: text, a missing value stays empty.
std::string eventValue(rt::Args a, size_t i) {
    // Unlike the other texts read here, a missing value must not turn into the word "null", which
    // an event would take as real text. Numbers arrive as their text.
    return a[i].isNull() ? std::string() : a[i].toString();
}

// ---- sprite geometry ----------------------------------------------------------------------------

using Geometry = double (*)(px::PxSprite&);

// `Geometry` is a plain function pointer, so the lambdas handed in must not capture anything. A
// path that leads to no sprite answers 0.
void addGeometry(TavrinLua& host, const char* name, Geometry read) {
    host.addCallback(name, 1, [read](TavrinLua&, rt::Args a) {
        rt::Ref<px::PxSprite> sprite = spriteAt(textOr(a, 0, "null"));
        return rt::Value(sprite ? read(*sprite) : 0.0);
    });
}

}  // namespace

// The callbacks that need the play state look it up when they are called, not here, so they follow
// the state that is there at that moment. Without one they do nothing and still return their usual
// value, so a true from the song flow calls is no proof that anything happened.
void SongCallbacks::add(TavrinLua& host) {
    // ---- song flow
    host.addCallback("triggerEvent", 3, [](TavrinLua&, rt::Args a) {
        if (PlayState* s = playState()) s->triggerEventNote(textOr(a, 0, "null"), eventValue(a, 1), eventValue(a, 2));
        return rt::Value(true);
    });
    host.addCallback("startCountdown", 0, [](TavrinLua&, rt::Args) {
        if (PlayState* s = playState()) s->startCountdown();
        return rt::Value(true);
    });
    host.addCallback("endSong", 0, [](TavrinLua&, rt::Args) {
        if (PlayState* s = playState()) {
            s->KillNotes();
            s->endSong();
        }
        return rt::Value(true);
    });
    host.addCallback("restartSong", 1, [](TavrinLua&, rt::Args a) {
        if (PlayState* s = playState()) {
            s->persistentUpdate = false;
            restartSong(*s, flag(a, 0));
        }
        return rt::Value(true);
    });
    host.addCallback("exitSong", 1, [](TavrinLua&, rt::Args a) {
        if (PlayState* s = playState()) exitSong(*s, flag(a, 0));
        return rt::Value(true);
    });
    host.addCallback("getSongPosition", 0, [](TavrinLua&, rt::Args) { return rt::Value(Conductor::songPosition); });

    // ---- preloading
    host.addCallback("addCharacterToList", 2, [](TavrinLua&, rt::Args a) {
        // The second argument goes through characterList, so a missing or unknown type preloads
        // for the player.
        if (PlayState* s = playState()) s->addCharacterToList(textOr(a, 0, "null"), characterList(text(a, 1)));
        return rt::Value();
    });
    host.addCallback("precacheImage", 1, [](TavrinLua&, rt::Args a) {
        // The graphic returned is dropped: the call is made only for the loading it does.
        Paths::returnGraphic(textOr(a, 0, "null"));
        return rt::Value();
    });
    host.addCallback("precacheSound", 1, [](TavrinLua&, rt::Args a) {
        CoolUtil::precacheSound(textOr(a, 0, "null"));
        return rt::Value();
    });
    host.addCallback("precacheMusic", 1, [](TavrinLua&, rt::Args a) {
        CoolUtil::precacheMusic(textOr(a, 0, "null"));
        return rt::Value();
    });

    // ---- characters
    addCharacterAxis(host, "getCharacterX", "setCharacterX", true);
    addCharacterAxis(host, "getCharacterY", "setCharacterY", false);
    host.addCallback("characterDance", 1, [](TavrinLua&, rt::Args a) {
        PlayState* s = playState();
        // `c` is null both without a play state and when that character is absent, so one test
        // covers the two.
        if (Character* c = s ? dancer(*s, text(a, 0)) : nullptr) c->dance();
        return rt::Value();
    });

    // ---- cameras
    host.addCallback("cameraSetTarget", 1, [](TavrinLua&, rt::Args a) {
        // The comparison is exact, with no lower-casing: "Dad" gives false. Anything other than
        // "dad" calls moveCamera with false, and the script gets the same boolean back even when
        // there is no play state to move.
        bool isDad = textOr(a, 0, "null") == "dad";
        if (PlayState* s = playState()) s->moveCamera(isDad);
        return rt::Value(isDad);
    });
    host.addCallback("cameraShake", 3, [](TavrinLua&, rt::Args a) {
        if (px::PxCamera* camera = TavrinLua::cameraFromString(text(a, 0)))
            camera->shake(number(a, 1), number(a, 2), nullptr, true);
        return rt::Value();
    });
    host.addCallback("cameraFlash", 4, [](TavrinLua&, rt::Args a) {
        // Script arguments are camera, colour, a number and a flag, in that order; the colour
        // follows colorFromString's rules, so it may be written with "#", "0x" or neither.
        int32_t color = TavrinLua::colorFromString(text(a, 1));
        if (px::PxCamera* camera = TavrinLua::cameraFromString(text(a, 0)))
            camera->flash(color, number(a, 2), nullptr, flag(a, 3));
        return rt::Value();
    });
    host.addCallback("cameraFade", 4, [](TavrinLua&, rt::Args a) {
        // The arguments are read as in cameraFlash. The false handed to `fade` is fixed, so a
        // script cannot choose it.
        int32_t color = TavrinLua::colorFromString(text(a, 1));
        if (px::PxCamera* camera = TavrinLua::cameraFromString(text(a, 0)))
            camera->fade(color, number(a, 2), false, nullptr, flag(a, 3));
        return rt::Value();
    });

    // ---- sprite geometry
    addGeometry(host, "getMidpointX", [](px::PxSprite& s) { return s.getMidpoint()->x; });
    addGeometry(host, "getMidpointY", [](px::PxSprite& s) { return s.getMidpoint()->y; });
    addGeometry(host, "getGraphicMidpointX", [](px::PxSprite& s) { return s.getGraphicMidpoint()->x; });
    addGeometry(host, "getGraphicMidpointY", [](px::PxSprite& s) { return s.getGraphicMidpoint()->y; });
    // No camera is named, so the position is relative to whichever one getScreenPosition takes by
    // default.
    addGeometry(host, "getScreenPositionX", [](px::PxSprite& s) { return s.getScreenPosition()->x; });
    addGeometry(host, "getScreenPositionY", [](px::PxSprite& s) { return s.getScreenPosition()->y; });
}

}  // namespace game
