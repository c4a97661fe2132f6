// DeprecatedCallbacks: old callback names.
#include "source/scripting/DeprecatedCallbacks.h"

#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Exception.h"
#include "runtime/ModMemory.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/characters/Character.h"
#include "source/play/PlayState.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

namespace {

void warn(TavrinLua& host, const std::string& oldName, const std::string& newName, const char* end = "") {
    host.luaTrace(oldName + " is deprecated! Use " + newName + " instead" + end, false, true);
}

rt::Ref<ModchartSprite> scriptSprite(TavrinLua& host, const std::string& tag) {
    return host.session().modchartSprites->get(rt::Value(tag)).as<ModchartSprite>();
}

// The property path of the LuaSprite callbacks: plain dots from the sprite, no indexes or
// `variables`; the value that holds the last part, or null where the path breaks.
rt::Value holderOf(const rt::Value& start, const std::vector<std::string>& parts) {
    rt::Value v = start;
    for (size_t i = 0; i + 1 < parts.size() && !v.isNull(); ++i) v = rt::getField(v, parts[i], rt::NullMode::Lenient);
    return v;
}

Character* byRole(PlayState& s, const std::string& role) {
    std::string r = rt::toLowerAscii(role);
    if (r == "dad") return s.dad.get();
    if (r == "gf" || r == "girlfriend") return s.gf.get();
    return s.boyfriend.get();
}

// Runs an old definition of an animation `name` on the sprite and plays it when the sprite plays
// none yet. What it keeps is the script's, charged to mods' memory in a script's run as every
// definition is: past the account nothing is kept and a red line names the call.
template <class Define>
void defined(TavrinLua& self, const char* call, ModchartSprite& sprite, const std::string& name, Define&& define) {
    try {
        define();
    } catch (const rt::ModMemory::Refused& refusal) {
        self.luaTrace(std::string(call) + ": " + refusal.what(), true, false, kRed);
        return;
    }
    if (!sprite.animation->get_curAnim()) sprite.animation->play(name, true);
}

px::PxSound* frontMusic() {
    px::SoundFrontEnd* front = px::SoundFrontEnd::get();
    return front ? front->music.get() : nullptr;
}

}  // namespace

void DeprecatedCallbacks::add(TavrinLua& host) {
    host.addCallback("objectPlayAnimation", 4, [](TavrinLua& self, rt::Args a) {
        warn(self, "objectPlayAnimation", "playAnim");
        rt::Ref<px::PxSprite> sprite = tagOrField(textOr(a, 0, "null"), false);
        if (!sprite) return rt::Value(false);
        sprite->animation->play(textOr(a, 1, "null"), flag(a, 2), false, integer(a, 3));
        return rt::Value(true);
    });
    host.addCallback("characterPlayAnim", 3, [](TavrinLua& self, rt::Args a) {
        warn(self, "characterPlayAnim", "playAnim");
        PlayState* s = playState();
        Character* c = s ? byRole(*s, textOr(a, 0, "null")) : nullptr;
        std::string anim = textOr(a, 1, "null");
        if (c && c->animOffsets.count(anim)) c->playAnim(anim, flag(a, 2));
        return rt::Value();
    });
    host.addCallback("luaSpriteMakeGraphic", 4, [](TavrinLua& self, rt::Args a) {
        warn(self, "luaSpriteMakeGraphic", "makeGraphic");
        gfx::BitmapData::ModCharge charge("from luaSpriteMakeGraphic");
        try {
            if (rt::Ref<ModchartSprite> sprite = scriptSprite(self, textOr(a, 0, "null")))
                sprite->makeGraphic(integer(a, 1), integer(a, 2), TavrinLua::colorFromString(text(a, 3)));
        } catch (const rt::Exception& refusal) {
            self.luaTrace(std::string("luaSpriteMakeGraphic: ") + refusal.what(), true, false, kRed);
        }
        return rt::Value();
    });
    host.addCallback("luaSpriteAddAnimationByPrefix", 5, [](TavrinLua& self, rt::Args a) {
        warn(self, "luaSpriteAddAnimationByPrefix", "addAnimationByPrefix");
        if (rt::Ref<ModchartSprite> sprite = scriptSprite(self, textOr(a, 0, "null"))) {
            std::string name = textOr(a, 1, "null");
            defined(self, "luaSpriteAddAnimationByPrefix", *sprite, name, [&] {
                sprite->animation->addByPrefix(name, textOr(a, 2, "null"), a[3].isNull() ? 24 : integer(a, 3),
                                               a[4].isNull() ? true : flag(a, 4));
            });
        }
        return rt::Value();
    });
    host.addCallback("luaSpriteAddAnimationByIndices", 5, [](TavrinLua& self, rt::Args a) {
        warn(self, "luaSpriteAddAnimationByIndices", "addAnimationByIndices");
        if (rt::Ref<ModchartSprite> sprite = scriptSprite(self, textOr(a, 0, "null"))) {
            std::string name = textOr(a, 1, "null");
            defined(self, "luaSpriteAddAnimationByIndices", *sprite, name, [&] {
                sprite->animation->addByIndices(name, textOr(a, 2, "null"), indexList(textOr(a, 3, "null")), "",
                                                a[4].isNull() ? 24 : integer(a, 4), false);
            });
        }
        return rt::Value();
    });
    host.addCallback("luaSpritePlayAnimation", 3, [](TavrinLua& self, rt::Args a) {
        warn(self, "luaSpritePlayAnimation", "playAnim");
        if (rt::Ref<ModchartSprite> sprite = scriptSprite(self, textOr(a, 0, "null")))
            sprite->animation->play(textOr(a, 1, "null"), flag(a, 2));
        return rt::Value();
    });
    host.addCallback("setLuaSpriteCamera", 2, [](TavrinLua& self, rt::Args a) {
        warn(self, "setLuaSpriteCamera", "setObjectCamera");
        std::string tag = textOr(a, 0, "null");
        rt::Ref<ModchartSprite> sprite = scriptSprite(self, tag);
        if (!sprite) {
            self.luaTrace("Lua sprite with tag: " + tag + " doesn't exist!");
            return rt::Value(false);
        }
        auto cameras = rt::make<px::PxCameraList>();
        cameras->push(rt::Value(TavrinLua::cameraFromString(textOr(a, 1))));
        sprite->set_cameras(cameras);
        return rt::Value(true);
    });
    host.addCallback("setLuaSpriteScrollFactor", 3, [](TavrinLua& self, rt::Args a) {
        warn(self, "setLuaSpriteScrollFactor", "setScrollFactor");
        rt::Ref<ModchartSprite> sprite = scriptSprite(self, textOr(a, 0, "null"));
        if (!sprite) return rt::Value(false);
        sprite->scrollFactor->set(number(a, 1), number(a, 2));
        return rt::Value(true);
    });
    host.addCallback("scaleLuaSprite", 3, [](TavrinLua& self, rt::Args a) {
        warn(self, "scaleLuaSprite", "scaleObject");
        rt::Ref<ModchartSprite> sprite = scriptSprite(self, textOr(a, 0, "null"));
        if (!sprite) return rt::Value(false);
        sprite->scale->set(number(a, 1), number(a, 2));
        sprite->updateHitbox();
        return rt::Value(true);
    });
    host.addCallback("getPropertyLuaSprite", 2, [](TavrinLua& self, rt::Args a) {
        warn(self, "getPropertyLuaSprite", "getProperty");
        rt::Ref<ModchartSprite> sprite = scriptSprite(self, textOr(a, 0, "null"));
        if (!sprite) return rt::Value();
        std::vector<std::string> parts = rt::split(textOr(a, 1, "null"), ".");
        rt::Value holder = holderOf(rt::Value(sprite), parts);
        return holder.isNull() ? rt::Value() : rt::getField(holder, parts.back(), rt::NullMode::Lenient);
    });
    host.addCallback("setPropertyLuaSprite", 3, [](TavrinLua& self, rt::Args a) {
        warn(self, "setPropertyLuaSprite", "setProperty");
        std::string tag = textOr(a, 0, "null");
        rt::Ref<ModchartSprite> sprite = scriptSprite(self, tag);
        if (!sprite) {
            self.luaTrace("setPropertyLuaSprite: Lua sprite with tag: " + tag + " doesn't exist!");
            return rt::Value(false);
        }
        std::vector<std::string> parts = rt::split(textOr(a, 1, "null"), ".");
        rt::Value holder = holderOf(rt::Value(sprite), parts);
        if (!holder.isNull()) rt::setField(holder, parts.back(), a[2]);
        return rt::Value(true);
    });
    host.addCallback("musicFadeIn", 3, [](TavrinLua& self, rt::Args a) {
        if (px::PxSound* m = frontMusic()) m->fadeIn(number(a, 0), number(a, 1), a[2].isNull() ? 1.0 : number(a, 2));
        warn(self, "musicFadeIn", "soundFadeIn", ".");
        return rt::Value();
    });
    host.addCallback("musicFadeOut", 2, [](TavrinLua& self, rt::Args a) {
        if (px::PxSound* m = frontMusic()) m->fadeOut(number(a, 0), number(a, 1));
        warn(self, "musicFadeOut", "soundFadeOut", ".");
        return rt::Value();
    });
}

}  // namespace game
