// LoadingCallbacks: songs, pictures and sheets from scripts.
#include "source/scripting/LoadingCallbacks.h"

#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/ModMemory.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "source/data/Highscore.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MusicBeatState.h"
#include "source/play/PlayState.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

namespace {

void loadSong(const std::optional<std::string>& songName, double difficultyArg) {
    std::string name = songName.value_or("");
    // No name means the song now playing is loaded again, under the name its own data holds.
    if (name.empty()) {
        rt::Value current = PlayStateAccess::SONG.isNull()
                                ? rt::Value()
                                : rt::getField(PlayStateAccess::SONG, "song", rt::NullMode::Lenient);
        name = current.toString();
    }
    // -1 keeps the current difficulty, and the callback passes it when the script gives none. With
    // a current difficulty of 2, loadSong("x") loads "x" at 2, while loadSong("x", 0) loads it at
    // 0.
    int32_t difficulty = difficultyArg == -1 ? PlayStateAccess::storyDifficulty : rt::toInt(difficultyArg);
    // Read before anything changes: a chart that cannot be read leaves the song as it was.
    rt::Value chart = Song::loadFromJson(Highscore::formatSong(name, difficulty), name);
    // Song and difficulty change together, and before the new PlayState is made below, so that
    // screen finds the new pair and not the old one.
    PlayStateAccess::SONG = chart;
    PlayStateAccess::storyDifficulty = difficulty;
    PlayState* running = playState();
    if (running) running->persistentUpdate = false;
    rt::Ref<px::PxState> next = LoadingState::makeScreen("PlayState");
    if (next) MusicBeatState::switchState(LoadingState::getNextState(next.get(), false));
    // Pausing alone would let a later resume be heard, so the volume goes to 0 as well; the vocals
    // below get the same treatment.
    if (px::SoundFrontEnd* front = px::SoundFrontEnd::get(); front && front->music) {
        front->music->pause();
        front->music->set_volume(0);
    }
    if (running && running->vocals) {
        running->vocals->pause();
        running->vocals->set_volume(0);
    }
}

}  // namespace

void LoadingCallbacks::add(TavrinLua& host) {
    host.addCallback("loadSong", 2, [](TavrinLua&, rt::Args a) {
        // An error from reading the chart is not caught here or in loadSong, so it leaves through
        // the callback before the switch is asked for.
        loadSong(text(a, 0), a[1].isNull() ? -1.0 : number(a, 1));
        return rt::Value();
    });
    host.addCallback("loadGraphic", 4, [](TavrinLua& self, rt::Args a) {
        rt::Ref<px::PxSprite> sprite = spriteAt(textOr(a, 0, "null"));
        std::string image = textOr(a, 1);
        // An unknown sprite or an empty picture name ends quietly with nil, without a warning.
        if (!sprite || image.empty()) return rt::Value();
        int32_t width = integer(a, 2), height = integer(a, 3);
        // The tiles cut for the script are its own, of the game's pictures too: past what mods'
        // memory has left the grid is refused whole and the sprite keeps its picture.
        try {
            // One non-zero size is enough to cut the picture into tiles: 150 and 0 asks for a grid
            // with width 150, while 0 and 0 takes the picture whole. When no graphic is found the
            // sprite keeps what it has.
            if (px::PxGraphic::Ref graphic = Paths::returnGraphic(image))
                sprite->loadGraphic(rt::Value(graphic), width != 0 || height != 0, width, height);
        } catch (const rt::ModMemory::Refused& refusal) {
            // Only the memory refusal is turned into a red line; any other error passes on to the
            // caller.
            self.luaTrace(std::string("loadGraphic: ") + refusal.what(), true, false, kRed);
        }
        return rt::Value();
    });
    host.addCallback("loadFrames", 3, [](TavrinLua&, rt::Args a) {
        rt::Ref<px::PxSprite> sprite = spriteAt(textOr(a, 0, "null"));
        std::string image = textOr(a, 1);
        // The sheet type falls back to "sparrow" when the script names none. The local reference
        // keeps the sprite alive while loadFrames works on the bare pointer.
        if (sprite && !image.empty()) TavrinLua::loadFrames(sprite.get(), image, textOr(a, 2, "sparrow"));
        return rt::Value();
    });
}

}  // namespace game
