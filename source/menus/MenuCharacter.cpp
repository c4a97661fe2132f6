// A story menu character: its file, atlas, animations, mirroring, scale and offset.
#include "source/menus/MenuCharacter.h"

#include "platform/assets/Assets.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/ClientPrefs.h"
#include "source/data/DataFile.h"
#include "source/data/Paths.h"

namespace game {

// Shows one character at a time from a JSON file, and one sprite can be switched between
// characters. changeCharacter resets what the last one left behind, asks characterFilePath for the
// file, then applies atlas, animations, mirroring, scale and offset in that order. The small
// readers turn missing or wrongly typed fields into null, 0 or empty text, so an incomplete file
// does not raise an error there.
std::string MenuCharacter::DEFAULT_CHARACTER = "bf";

namespace {

bool onDisk(const std::string& path) {
    return !path.empty() && assets::Assets::fileExists(path);
}

// Gives null both for a value that is not a record and for an absent field, so callers need not
// tell them apart.
rt::Value key(const rt::Value& json, const char* name) {
    rt::Record* r = json.record();
    if (!r) return rt::Value();
    const rt::Value* v = r->find(name);
    return v ? *v : rt::Value();
}

double number(const rt::Value& v) {
    return v.isNumber() ? v.asFloat() : 0;
}

std::string text(const rt::Value& v) {
    return v.isString() ? v.asString() : std::string();
}

}  // namespace

// The hold spans the load so that a reference taken and dropped meanwhile cannot end the sprite's
// life before its constructor is done.
MenuCharacter::MenuCharacter(double x, const std::optional<std::string>& name) : px::PxSprite(x, 0) {
    // Loading hands the sprite to its animation controller by reference.
    beginConstructionHold();
    changeCharacter(name);
    endConstructionHold();
}

// Looks in the mod folders first, then in the preload path, so a mod can replace a character. The
// fallback is built on each call because scripts can change DEFAULT_CHARACTER, and it is returned
// without a check that it exists.
std::string MenuCharacter::characterFilePath(const std::string& name) {
    const std::string fallback = "assets/images/menucharacters/" + DEFAULT_CHARACTER + ".json";
    // The name comes from a week file: it must stay a plain name inside the folder.
    if (!AssetName::isRelative(name)) {
        AssetName::traceRefused("menu character", name);
        return fallback;
    }
    const std::string relative = "images/menucharacters/" + name + ".json";
    if (std::string path = Paths::modFolders(relative); onDisk(path)) return path;
    if (std::string path = Paths::getPreloadPath(relative); onDisk(path)) return path;
    assets::Assets::note(relative, assets::Assets::Lookup::Fallback);
    return fallback;
}

void MenuCharacter::changeCharacter(const std::optional<std::string>& requested) {
    const std::string name = requested.value_or(DEFAULT_CHARACTER);
    // Asking for the current character again neither reloads the file nor restarts the animation.
    // The name is stored before loading, so a file that failed is not retried until another name
    // has been set.
    if (character == name) return;
    character = name;
    antialiasing = ClientPrefs::globalAntialiasing;
    // Undoes the previous character's hiding and scale before the early returns below can leave
    // them in place.
    set_visible(true);
    scale->set(1, 1);
    updateHitbox();
    hasConfirmAnimation = false;
    if (name.empty()) {
        set_visible(false);
        return;
    }

    const std::string path = characterFilePath(name);
    rt::Value file;
    try {
        file = DataFile::readJson(path, kMaxFileBytes);
    } catch (const rt::Exception& e) {
        // A broken file leaves the place without frames; the menu goes on.
        RT_TRACE("Could not read the menu character file " + path + ": " + e.value().toString());
        return;
    } catch (const std::exception& e) {
        RT_TRACE("Could not read the menu character file " + path + ": " + e.what());
        return;
    }

    set_frames(Paths::getSparrowAtlas("menucharacters/" + text(key(file, "image"))));
    const std::string idle = text(key(file, "idle_anim"));
    animation->addByPrefix("idle", idle, 24);
    const std::string confirm = text(key(file, "confirm_anim"));
    // A confirm animation equal to the idle one counts as none. The flag is read back from the
    // controller, so it stays false when the atlas has no matching frames.
    if (!confirm.empty() && confirm != idle) {
        animation->addByPrefix("confirm", confirm, 24, false);
        hasConfirmAnimation = animation->exists("confirm");
    }
    const rt::Value flip = key(file, "flipX");
    // Only a real boolean mirrors the sprite; the text "true" does not.
    set_flipX(flip.isBool() && flip.asBool());

    // A missing or non-numeric scale reads as 0, not 1, so a character file has to give its size.
    // A size of 1 was already set above.
    const double size = number(key(file, "scale"));
    if (size != 1) {
        scale->set(size, size);
        updateHitbox();
    }
    const rt::Value position = key(file, "position");
    rt::Array* pair = position.array();
    // Set after updateHitbox so that the file's values are the ones that stand. A position of [10]
    // gives 10, 0, and no position gives 0, 0.
    offset->set(pair && pair->length() > 0 ? number(pair->get(0)) : 0,
                pair && pair->length() > 1 ? number(pair->get(1)) : 0);
    animation->play("idle");
}

RT_REGISTER_CLASS(MenuCharacter, "MenuCharacter", px::PxSprite) {
    b.constructor<double, std::optional<std::string>>({rt::Value()});
    b.staticField("DEFAULT_CHARACTER", &MenuCharacter::DEFAULT_CHARACTER);
    b.field("character", &MenuCharacter::character);
    b.field("hasConfirmAnimation", &MenuCharacter::hasConfirmAnimation);
    b.method("changeCharacter", &MenuCharacter::changeCharacter, {rt::Value()});
}

}  // namespace game
