// DialogueCallbacks: dialogue and video from scripts.
#include "source/scripting/DialogueCallbacks.h"

#include "platform/assets/Assets.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "source/data/AssetName.h"
#include "source/data/Paths.h"
#include "source/play/DialogueBoxOrvix.h"
#include "source/play/PlayState.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

namespace {

// The song goes on as if the cutscene had ended: the end of the song when it was ending, else
// the countdown.
void goOn(PlayState& s) {
    if (s.endingSong)
        s.endSong();
    else
        s.startCountdown();
}

bool fileThere(const std::string& path) {
    return !path.empty() && assets::Assets::fileExists(path);
}

// Whether a dialogue file holds a "dialogue" list without lines (checked before the full read,
// which refuses such a file).
bool hasNoLines(const std::string& path) {
    try {
        rt::Value parsed = rt::Json::parse(assets::Assets::readFileText(path, DialogueBoxOrvix::kMaxFileBytes));
        rt::Value lines = parsed.isRecord() ? rt::getField(parsed, "dialogue", rt::NullMode::Lenient) : rt::Value();
        auto* list = lines.as<rt::Array>();
        return list && list->length() == 0;
    } catch (const std::exception&) {
        return false;
    }
}

rt::Value startDialogue(TavrinLua& host, const std::string& name, const std::optional<std::string>& music) {
    PlayState* s = playState();
    std::string song = PlayStateAccess::songText("song");
    std::string key = "data/" + Paths::formatToSongPath(song) + "/" + name + ".json";
    std::string path;
    if (AssetName::isRelative(key)) {
        path = Paths::modFolders(key);
        if (!fileThere(path)) path = Paths::getPath(key, assets::AssetType::TEXT);
    } else {
        AssetName::traceRefused("dialogue file", name);
    }
    host.luaTrace("startDialogue: Trying to load dialogue: " + path);
    if (!fileThere(path)) {
        host.luaTrace("startDialogue: Dialogue file not found", false, false, kRed);
        if (s) goOn(*s);
        return rt::Value(false);
    }
    if (hasNoLines(path)) {
        host.luaTrace("startDialogue: Your dialogue file is badly formatted!", false, false, kRed);
        return rt::Value(false);
    }
    rt::Value file = DialogueBoxOrvix::parseDialogue(path);
    if (s) {
        const rt::ClassInfo* cls = s->classInfo();
        if (cls && cls->findMethod("startDialogue")) {
            rt::Value args[] = {file, music ? rt::Value(*music) : rt::Value()};
            rt::callMethod(rt::Value(static_cast<rt::Object*>(s)), "startDialogue", rt::Args(args, 2));
        }
    }
    host.luaTrace("startDialogue: Successfully loaded dialogue", false, false, kGreen);
    return rt::Value(true);
}

}  // namespace

void DialogueCallbacks::add(TavrinLua& host) {
    host.addCallback("startDialogue", 2,
                     [](TavrinLua& self, rt::Args a) { return startDialogue(self, textOr(a, 0, "null"), text(a, 1)); });
    // The game plays no video: the script learns so (false), and the song goes on as after a
    // finished video, so a script holding the countdown or the end of the song for one is not stuck.
    host.addCallback("startVideo", 1, [](TavrinLua& self, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        if (!fileThere(Paths::video(name)))
            self.luaTrace("startVideo: Video file not found: " + name, false, false, kRed);
        if (PlayState* s = playState()) goOn(*s);
        return rt::Value(false);
    });
}

}  // namespace game
