// SpriteCallbacks: script sprites and sprite animation from scripts.
#include "source/scripting/SpriteCallbacks.h"

#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxModInput.h"
#include "px/group/PxGroup.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/characters/Character.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

namespace {

// Lets scripts make, show, animate, resize and remove sprites. Sprites made by scripts live by tag
// in the session's modchartSprites map: a make callback resets the tag, asks the session's makes
// for permission, then stores and records the sprite, and addLuaSprite later puts it into the
// current instance's member list. A new animation passes a name and frame check, then a scope that
// charges its memory, and starts at once if the sprite plays nothing. Animation, offset and scroll
// callbacks also reach the game's own objects by field name.
std::string withoutDots(const std::string& tag) {
    std::string out;
    for (char c : tag)
        if (c != '.') out += c;
    return out;
}

// Returns an owning reference, so the sprite outlives the removal of its map entry while a caller
// works on it. It is null when the tag is unknown or holds another type.
rt::Ref<ModchartSprite> scriptSprite(TavrinLua& host, const std::string& tag) {
    return host.session().modchartSprites->get(rt::Value(tag)).as<ModchartSprite>();
}

// A red line for `what` saying why it was refused; false.
bool refused(const std::string& what, const std::optional<std::string>& why) {
    // With no script call in progress there is no host to print to, so the refusal is silent but
    // the result is still false.
    if (const ScriptMakes::Caller* caller = ScriptMakes::Caller::innermost())
        caller->host().luaTrace(what + ": refused, " + *why, true, false, kRed);
    return false;
}

// Whether a sprite may keep an animation (or its offset) under `name`; else a red line for `what`.
// The animation controller refuses such names whoever asks; this tells the script why.
bool animationNamed(const std::string& what, const std::string& name) {
    std::optional<std::string> why = px::PxAnimationController::nameRefusal(name);
    // No reason means the name is accepted. Otherwise the reason is printed and the false from
    // refused becomes the result.
    return !why || refused(what, why);
}

// Whether the sprite may keep an animation `name` made of `frames` given frames (0 when only the
// sheet knows); else a red line for `what`. The controller refuses the same whoever asks.
bool animationFits(const std::string& what, px::PxSprite& sprite, const std::string& name, size_t frames) {
    std::optional<std::string> why = sprite.animation->definitionRefusal(name, frames);
    return !why || refused(what, why);
}

// Defines an animation for the script: what the sprite keeps is charged to mods' memory, and
// past the account the definition keeps nothing and a red line for `what` says why. True when kept.
template <class Define>
bool defineForScript(const std::string& what, Define&& define) {
    // Declared outside the block so that the text outlives both the exception and the charging
    // scope.
    std::string why;
    {
        px::PxModInput script(what);
        try {
            define();
            return true;
        } catch (const rt::ModMemory::Refused& refusal) {
            // Only a memory refusal turns into false; other exceptions pass through to the caller.
            why = refusal.what();
        }
    }
    // Outside the scope: the red line's own text is the game's, never refused by the full account.
    if (const ScriptMakes::Caller* caller = ScriptMakes::Caller::innermost())
        caller->host().luaTrace(what + ": " + why, true, false, kRed);
    return false;
}

// Starts an animation just defined when the sprite plays none yet.
void playIfIdle(px::PxSprite& sprite, const std::string& name) {
    // A current animation is never interrupted: defining "idle" and then "hit" on a fresh sprite
    // leaves "idle" showing.
    if (!sprite.animation->get_curAnim()) sprite.animation->play(name, true);
}

// Where a sprite shown behind the characters goes in the play state's list.
int32_t depthBehindCharacters(const rt::Value& state) {
    rt::Ref<rt::Array> members = state.as<px::PxGroup>()->members;
    // A group that is not in the member list gives -1, which the checks below have to tell apart
    // from a real position.
    auto at = [&](const char* field) { return members->indexOf(rt::getField(state, field, rt::NullMode::Lenient)); };
    // gfGroup is the starting point. If it is missing, position is -1, neither comparison below
    // can hold, and the caller appends the sprite at the end.
    int32_t position = at("gfGroup");
    int32_t bf = at("boyfriendGroup");
    int32_t dad = at("dadGroup");
    // With gfGroup at 4, boyfriendGroup at 6 and dadGroup at 2, the first test fails and the
    // second gives 2, so the sprite goes in ahead of all three.
    if (bf >= 0 && bf < position)
        position = bf;
    else if (dad >= 0 && dad < position)
        position = dad;
    return position;
}

void addLuaSprite(TavrinLua& host, const std::string& tag, bool inFront) {
    rt::Ref<ModchartSprite> sprite = scriptSprite(host, tag);
    // wasAdded makes a second call for the same sprite do nothing, so it cannot enter the list
    // twice.
    if (!sprite || sprite->wasAdded) return;
    ScriptSession& session = host.session();
    rt::Value instance = session.getInstance();
    auto* group = instance.as<px::PxGroup>();
    if (!group) return;
    // -1 stands for appending: it remains for a sprite asked to be in front and also results when
    // the search below finds no character.
    int32_t position = -1;
    if (!inFront) {
        // The instance may be something other than the session's play state. It is then searched
        // for its single "boyfriend" member instead of the three groups.
        if (instance.object() != session.state().object()) {
            position = group->members->indexOf(rt::getField(instance, "boyfriend", rt::NullMode::Lenient));
        } else {
            position = depthBehindCharacters(instance);
        }
    }
    // 0 is a valid place, the very start of the list, so only negative values lead to appending.
    if (position >= 0)
        group->insert(position, sprite.get());
    else
        group->add(sprite.get());
    sprite->wasAdded = true;
}

// setGraphicSize and scaleObject: the tag step with texts, then the object path; the hitbox
// follows unless the fourth argument is false.
void addResize(TavrinLua& host, const std::string& name, void (*resize)(px::PxSprite&, rt::Args)) {
    // The name and the function pointer are captured by value because the callback runs long after
    // this function has returned. The resize functions passed in must capture nothing, or they
    // would not convert to a plain pointer.
    host.addCallback(name, 4, [name, resize](TavrinLua& self, rt::Args a) {
        std::string object = textOr(a, 0, "null");
        rt::Ref<px::PxSprite> sprite = tagOrPath(object);
        if (!sprite) {
            self.luaTrace(name + ": Couldnt find object: " + object, false, false, kRed);
            return rt::Value();
        }
        resize(*sprite, a);
        // The hitbox is updated after the resize so that it follows the new size. An omitted
        // fourth argument counts as true.
        if (a[3].isNull() || flag(a, 3)) sprite->updateHitbox();
        return rt::Value();
    });
}

// The result tells whether the object was found, not whether anything played: a known sprite with
// an unknown animation name still gives true. Tagged objects are tried before fields, so a tag
// hides a field of the same name.
bool playAnim(const std::string& object, const std::string& name, bool forced, bool reverse, int32_t frame) {
    if (auto* found = tagged(object, false).as<px::PxSprite>()) {
        if (found->animation->getByName(name)) {
            found->animation->play(name, forced, reverse, frame);
            if (auto* script = dynamic_cast<ModchartSprite*>(found)) {
                // Script sprites carry offsets by animation name, stored by addOffset as a pair.
                // After an offset of 5 and -3 for "hit", playing "hit" sets the sprite's offset to
                // (5, -3). An animation without a pair leaves the current offset alone, and a part
                // that is not a number counts as 0.
                rt::Value offsets = script->animOffsets->get(rt::Value(name));
                if (auto* pair = offsets.as<rt::Array>()) {
                    rt::Value ox = pair->get(0), oy = pair->get(1);
                    script->offset->set(ox.isNumber() ? ox.asFloat() : 0, oy.isNumber() ? oy.asFloat() : 0);
                }
            }
        }
        return true;
    }
    rt::Ref<px::PxSprite> sprite = field(object).as<px::PxSprite>();
    if (!sprite) return false;
    if (sprite->animation->getByName(name)) {
        // A character is played through its own playAnim rather than its controller, so whatever
        // the class does around an animation change still happens.
        if (auto* character = dynamic_cast<Character*>(sprite.get()))
            character->playAnim(name, forced, reverse, frame);
        else
            sprite->animation->play(name, forced, reverse, frame);
    }
    return true;
}

}  // namespace

// True only when the animation was kept. A missing sprite, a refused name or frame count and a
// full memory account all give false.
bool TavrinLua::addAnimByIndices(const std::string& object, const std::string& name, const std::string& prefix,
                                 const std::string& indices, int32_t framerate, bool loop) {
    rt::Ref<px::PxSprite> sprite = tagOrField(object, false);
    if (!sprite) return false;
    const std::vector<int32_t> list = indexList(indices);
    // The check gets the number of parsed indices and runs before the definition, so a refused
    // animation never reaches the controller.
    if (!animationFits("addAnimationByIndices", *sprite, name, list.size())) return false;
    // The lambda captures by reference, which holds because defineForScript runs it before
    // returning.
    if (!defineForScript("addAnimationByIndices",
                         [&] { sprite->animation->addByIndices(name, prefix, list, "", framerate, loop); }))
        return false;
    playIfIdle(*sprite, name);
    return true;
}

void SpriteCallbacks::add(TavrinLua& host) {
    host.addCallback("makeLuaSprite", 4, [](TavrinLua& self, rt::Args a) {
        // "bg.front" becomes the tag "bgfront", and that is the form addLuaSprite and the other
        // lookups need.
        std::string tag = withoutDots(textOr(a, 0, "null"));
        // The reset comes before the permission check, so it takes effect even when the new sprite
        // is then refused.
        self.resetSpriteTag(tag);
        if (!self.session().makes.allow(ScriptMakes::Sprite, self, "makeLuaSprite", tag)) return rt::Value();
        auto sprite = rt::make<ModchartSprite>(number(a, 2), number(a, 3));
        std::optional<std::string> image = text(a, 1);
        // Without an image name no graphic is loaded here; makeGraphic can supply one later.
        if (image && !image->empty()) sprite->loadGraphic(rt::Value(Paths::image(*image)));
        sprite->antialiasing = ClientPrefs::globalAntialiasing;
        self.session().modchartSprites->set(rt::Value(tag), rt::Value(sprite));
        // Recorded only once the sprite is in the map under the same dotless tag.
        self.session().makes.record(ScriptMakes::Sprite, &self, *sprite, tag);
        sprite->active = true;
        return rt::Value();
    });
    host.addCallback("makeAnimatedLuaSprite", 5, [](TavrinLua& self, rt::Args a) {
        std::string tag = withoutDots(textOr(a, 0, "null"));
        self.resetSpriteTag(tag);
        if (!self.session().makes.allow(ScriptMakes::Sprite, self, "makeAnimatedLuaSprite", tag)) return rt::Value();
        auto sprite = rt::make<ModchartSprite>(number(a, 2), number(a, 3));
        // The fifth argument names the sheet format and falls back to "sparrow".
        TavrinLua::loadFrames(sprite.get(), textOr(a, 1, "null"), textOr(a, 4, "sparrow"));
        sprite->antialiasing = ClientPrefs::globalAntialiasing;
        self.session().modchartSprites->set(rt::Value(tag), rt::Value(sprite));
        self.session().makes.record(ScriptMakes::Sprite, &self, *sprite, tag);
        return rt::Value();
    });
    host.addCallback("makeGraphic", 4, [](TavrinLua& self, rt::Args a) {
        int32_t color = TavrinLua::colorFromString(text(a, 3));
        // A graphic of the script's size counts in the pixels of mods' and scripts' images. Past the
        // bound the sprite keeps its graphic, a red line says why and the hook goes on.
        gfx::BitmapData::ModCharge charge("from makeGraphic");
        try {
            if (rt::Ref<px::PxSprite> sprite = tagOrField(textOr(a, 0, "null"), false))
                sprite->makeGraphic(integer(a, 1), integer(a, 2), color);
        } catch (const rt::Exception& refusal) {
            self.luaTrace(std::string("makeGraphic: ") + refusal.what(), true, false, kRed);
        }
        return rt::Value();
    });
    host.addCallback("addAnimationByPrefix", 5, [](TavrinLua&, rt::Args a) {
        // Omitted arguments mean 24 frames per second and looping; an explicit false for the loop
        // is kept.
        int32_t fps = a[3].isNull() ? 24 : integer(a, 3);
        bool loop = a[4].isNull() ? true : flag(a, 4);
        std::string name = textOr(a, 1, "null");
        if (rt::Ref<px::PxSprite> sprite = tagOrField(textOr(a, 0, "null"), false)) {
            if (!animationFits("addAnimationByPrefix", *sprite, name, 0)) return rt::Value();
            const std::string prefix = textOr(a, 2, "null");
            if (!defineForScript("addAnimationByPrefix",
                                 [&] { sprite->animation->addByPrefix(name, prefix, fps, loop); }))
                return rt::Value();
            playIfIdle(*sprite, name);
        }
        return rt::Value();
    });
    host.addCallback("addAnimation", 5, [](TavrinLua&, rt::Args a) {
        int32_t fps = a[3].isNull() ? 24 : integer(a, 3);
        bool loop = a[4].isNull() ? true : flag(a, 4);
        std::string name = textOr(a, 1, "null");
        if (rt::Ref<px::PxSprite> sprite = tagOrField(textOr(a, 0, "null"), false)) {
            auto* list = a[2].as<rt::Array>();
            // A third argument that is not an array counts as 0 frames here and leaves the frame
            // list below empty.
            if (!animationFits("addAnimation", *sprite, name, list ? list->items.size() : 0)) return rt::Value();
            std::vector<int32_t> frames;
            // An entry that is not a number becomes frame 0 instead of being skipped, so {3, "x",
            // 5} gives 3, 0, 5 and the length matches the count just checked.
            if (list)
                for (const rt::Value& v : list->items) frames.push_back(v.isNumber() ? rt::toInt(v.asFloat()) : 0);
            if (!defineForScript("addAnimation", [&] { sprite->animation->add(name, frames, fps, loop); }))
                return rt::Value();
            playIfIdle(*sprite, name);
        }
        return rt::Value();
    });
    // One body serves both names. The loop flag is captured by value, so each callback keeps its
    // own.
    for (bool loop : {false, true}) {
        host.addCallback(loop ? "addAnimationByIndicesLoop" : "addAnimationByIndices", 5,
                         [loop](TavrinLua&, rt::Args a) {
                             return rt::Value(TavrinLua::addAnimByIndices(textOr(a, 0, "null"), textOr(a, 1, "null"),
                                                                          textOr(a, 2, "null"), textOr(a, 3, "null"),
                                                                          a[4].isNull() ? 24 : integer(a, 4), loop));
                         });
    }
    host.addCallback("playAnim", 5, [](TavrinLua&, rt::Args a) {
        return rt::Value(playAnim(textOr(a, 0, "null"), textOr(a, 1, "null"), flag(a, 2), flag(a, 3), integer(a, 4)));
    });
    host.addCallback("addOffset", 4, [](TavrinLua& self, rt::Args a) {
        std::string object = textOr(a, 0, "null");
        std::string anim = textOr(a, 1, "null");
        // Offsets are kept by animation name, so they take the names animations take.
        if (!animationNamed("addOffset", anim)) return rt::Value(false);
        // A script sprite wins over a field of the same name. Among fields only a Character can
        // take an offset; anything else returns false.
        if (rt::Ref<ModchartSprite> sprite = scriptSprite(self, object)) {
            // A fresh pair replaces any earlier one for this animation. It takes effect the next
            // time playAnim plays it, not now.
            sprite->animOffsets->set(rt::Value(anim),
                                     rt::Value(rt::newArray({rt::Value(number(a, 2)), rt::Value(number(a, 3))})));
            return rt::Value(true);
        }
        if (auto* character = field(object).as<Character>()) {
            character->addOffset(anim, number(a, 2), number(a, 3));
            return rt::Value(true);
        }
        return rt::Value(false);
    });
    host.addCallback("setScrollFactor", 3, [](TavrinLua&, rt::Args a) {
        std::string object = textOr(a, 0, "null");
        rt::Value found = tagged(object, false);
        if (found.isNull()) found = field(object);
        if (auto* target = found.as<px::PxObject>()) target->scrollFactor->set(number(a, 1), number(a, 2));
        return rt::Value();
    });
    host.addCallback("addLuaSprite", 2, [](TavrinLua& self, rt::Args a) {
        addLuaSprite(self, textOr(a, 0, "null"), flag(a, 1));
        return rt::Value();
    });
    // setGraphicSize takes whole-number sizes, while scaleObject takes factors, so 2 means twice
    // the size there.
    addResize(host, "setGraphicSize",
              [](px::PxSprite& sprite, rt::Args a) { sprite.setGraphicSize(integer(a, 1), integer(a, 2)); });
    addResize(host, "scaleObject",
              [](px::PxSprite& sprite, rt::Args a) { sprite.scale->set(number(a, 1), number(a, 2)); });
    host.addCallback("updateHitbox", 1, [](TavrinLua& self, rt::Args a) {
        std::string object = textOr(a, 0, "null");
        rt::Ref<px::PxSprite> sprite = tagOrField(object, true);
        if (!sprite) {
            self.luaTrace("updateHitbox: Couldnt find object: " + object, false, false, kRed);
            return rt::Value();
        }
        sprite->updateHitbox();
        return rt::Value();
    });
    host.addCallback("updateHitboxFromGroup", 2, [](TavrinLua&, rt::Args a) {
        rt::Value container = field(textOr(a, 0, "null"));
        int32_t index = integer(a, 1);
        rt::Value item;
        // The field may be a group or a plain array, and any other value leaves the item null.
        if (auto* group = container.as<px::PxGroup>())
            item = group->members->get(index);
        else if (auto* array = container.as<rt::Array>())
            item = array->get(index);
        // A null item raises the null reference error here, before the call by name on an item of
        // unknown type.
        if (item.isNull()) rt::throwError(rt::kNullObjectReference);
        rt::callMethod(item, "updateHitbox", {});
        return rt::Value();
    });
    host.addCallback("removeLuaSprite", 2, [](TavrinLua& self, rt::Args a) {
        // An omitted second argument is passed on as true.
        removeTagged(*self.session().modchartSprites, textOr(a, 0, "null"), a[1].isNull() ? true : flag(a, 1));
        return rt::Value();
    });
}

}  // namespace game
