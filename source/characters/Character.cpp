// A singer: its character file, dancing, sing holds, special animations and the speaker's shots.
#include "source/characters/Character.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/graphics/frames/PxModInput.h"
#include "px/math/PxRandom.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/animateatlas/AtlasFrameMaker.h"
#include "source/data/AssetName.h"
#include "source/data/DataFile.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"
#include "source/data/Song.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "source/stages/TankmenBG.h"

namespace game {

std::string Character::DEFAULT_CHARACTER = "bf";

namespace {

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

bool onDisk(const std::string& path) {
    return !path.empty() && assets::Assets::fileExists(path);
}

// A file of the sheet's folder in the mods, the loose assets or an asset library.
bool sheetFileExists(const std::string& key) {
    if (onDisk(Paths::modFolders(key))) return true;
    std::string library = Paths::getPath(key, assets::AssetType::TEXT);
    return onDisk(library) || assets::Assets::exists(library);
}

rt::Value key(const rt::Value& json, const char* name) {
    rt::Record* r = json.record();
    if (!r) return rt::Value();
    const rt::Value* v = r->find(name);
    return v ? *v : rt::Value();
}

// The file's number pairs: absent or short lists leave `into` as it was.
void readPair(const rt::Value& list, std::vector<double>& into) {
    rt::Array* a = list.array();
    if (!a || a->length() < 2) return;
    into = {a->get(0).asFloat(), a->get(1).asFloat()};
}

bool fileFlag(const rt::Value& v) {
    return v.isBool() ? v.boolValue() : v.isNumber() && v.asFloat() != 0;
}

}  // namespace

Character::Character(double x, double y, const std::string& character, bool player) : px::PxSprite(x, y) {
    beginConstructionHold();
    curCharacter = character;
    isPlayer = player;
    antialiasing = SettingsAccess::flag("globalAntialiasing");
    animationNotes = rt::make<rt::Array>();

    loadCharacterFile();

    originalFlipX = flipX;
    for (const char* miss : {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"})
        if (animOffsets.count(miss)) hasMissAnimations = true;
    recalculateDanceIdle();
    dance();
    if (isPlayer) flipX = !flipX;

    if (curCharacter == "pico-speaker") {
        skipDance = true;
        loadMappedAnims();
        playAnim("shoot1");
    }
    endConstructionHold();
}

std::string Character::characterFilePath(const std::string& name) {
    const std::string relative = "characters/" + name + ".json";
    std::string path = Paths::modFolders(relative);
    if (onDisk(path)) return path;
    path = "assets/" + relative;
    if (AssetName::isRelative(relative) && onDisk(path)) return path;
    assets::Assets::note(relative, assets::Assets::Lookup::Fallback);
    return "assets/characters/" + DEFAULT_CHARACTER + ".json";
}

void Character::loadCharacterFile() {
    // The game's code at work, whoever asked for the character (a script's change of character
    // too): what it makes of the game's own files is not charged to mods, what it cuts from a mod's
    // picture is charged, and neither is refused halfway.
    const std::string what = "Character " + curCharacter;
    px::PxModInput game(what, px::PxModInput::Kind::GamesOwn);
    // A broken file falls back to the default character's, as a missing one does; a broken default
    // leaves the character without frames.
    std::string path = characterFilePath(curCharacter);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            applyCharacterFile(DataFile::readJson(path, kMaxFileBytes), startsWith(path, "mods/"));
            return;
        } catch (const rt::Exception& e) {
            // Shown in play too: a number past the range ("1e309") refuses the whole file.
            Paths::reportRefusal("Could not read the character file " + path + ": " + e.value().toString());
        } catch (const std::exception& e) {
            Paths::reportRefusal("Could not read the character file " + path + ": " + e.what());
        }
        std::string fallback = "assets/characters/" + DEFAULT_CHARACTER + ".json";
        if (path == fallback) break;
        path = fallback;
    }
    quickAnimAdd("idle", "BF idle dance");
}

void Character::loadSheet(const std::string& image) {
    if (!AssetName::isRelative(image)) {
        AssetName::traceRefused("character sheet", image);
        return;
    }
    rt::Ref<px::PxFramesCollection> sheet;
    if (sheetFileExists("images/" + image + "/Animation.json")) {
        sheet = AtlasFrameMaker::construct(image);
    } else if (sheetFileExists("images/" + image + ".txt")) {
        sheet = Paths::getPackerAtlas(image);
    } else {
        sheet = Paths::getSparrowAtlas(image);
    }
    if (sheet) set_frames(sheet);
}

void Character::applyCharacterFile(const rt::Value& json, bool modsFile) {
    if (!json.record()) throw rt::Exception(rt::Value("the file holds no object"));
    const rt::Value image = key(json, "image");
    imageFile = image.isString() ? image.asString() : std::string();
    loadSheet(imageFile);

    const rt::Value scaleValue = key(json, "scale");
    if (!(scaleValue.isNumber() && scaleValue.asFloat() == 1)) {
        jsonScale = scaleValue.asFloat();
        setGraphicSize(std::trunc(get_width() * jsonScale));
        updateHitbox();
    }

    readPair(key(json, "position"), positionArray);
    readPair(key(json, "camera_position"), cameraPosition);
    const rt::Value icon = key(json, "healthicon");
    healthIcon = icon.isNull() ? std::nullopt : std::optional<std::string>(icon.toString());
    singDuration = key(json, "sing_duration").asFloat();
    flipX = key(json, "flip_x").asBool();
    if (key(json, "no_antialiasing").asBool()) {
        antialiasing = false;
        noAntialiasing = true;
    }
    if (rt::Array* colors = key(json, "healthbar_colors").array(); colors && colors->length() >= 3)
        healthColorArray = {colors->get(0).asInt(), colors->get(1).asInt(), colors->get(2).asInt()};
    antialiasing = !noAntialiasing;
    if (!SettingsAccess::flag("globalAntialiasing")) antialiasing = false;

    animationsArray = key(json, "animations");
    rt::Array* anims = animationsArray.array();
    if (!anims || anims->length() == 0) {
        quickAnimAdd("idle", "BF idle dance");
        return;
    }
    DataFile::cut(*anims, size_t(kMaxAnimations), "Character " + curCharacter, "animations");
    // A mod's file is the mod's data: what its animations hold is charged to mods' memory whatever
    // sheet they play (the game's own too), and past the account an animation is left out with a
    // warning.
    const std::string what = "Character " + curCharacter;
    std::optional<px::PxModInput> mods;
    if (modsFile) mods.emplace(what, px::PxModInput::Kind::ModsData);
    for (int32_t i = 0; i < anims->length(); ++i) {
        const rt::Value entry = anims->get(i);
        const std::string animName = key(entry, "anim").toString();
        const std::string prefix = key(entry, "name").toString();
        const int32_t fps = key(entry, "fps").asInt();
        const bool loop = fileFlag(key(entry, "loop"));
        std::vector<int32_t> indices;
        if (rt::Array* list = key(entry, "indices").array()) {
            DataFile::cut(*list, size_t(kMaxIndices), "Animation " + animName + " of character " + curCharacter,
                          "frame indices");
            for (int32_t k = 0; k < list->length(); ++k) indices.push_back(list->get(k).asInt());
        }
        if (!indices.empty())
            animation->addByIndices(animName, prefix, indices, "", fps, loop);
        else
            animation->addByPrefix(animName, prefix, fps, loop);
        rt::Array* offsets = key(entry, "offsets").array();
        if (offsets && offsets->length() >= 2)
            addOffset(animName, offsets->get(0).asFloat(), offsets->get(1).asFloat());
    }
}

std::string Character::currentAnimName() const {
    return animation && animation->get_curAnim() ? animation->get_name().value_or("") : "";
}

// A script may destroy a character the play state still drives, or take its animation controller:
// it then stands still and every pose or dance of it does nothing.
void Character::update(double elapsed) {
    px::PxAnimation* current = animation ? animation->get_curAnim() : nullptr;
    if (!debugMode && current) {
        const std::string name = currentAnimName();
        if (heyTimer > 0) {
            heyTimer -= elapsed * PlayStateAccess::number("playbackRate", 1);
            if (heyTimer <= 0) {
                if ((specialAnim && name == "hey") || name == "cheer") {
                    specialAnim = false;
                    dance();
                }
                heyTimer = 0;
            }
        } else if (specialAnim && current->finished) {
            specialAnim = false;
            dance();
        }

        if (curCharacter == "pico-speaker") {
            // A script may have put anything in the list: what is not a [time, shot] pair is dropped.
            while (animationNotes->length() > 0 && !animationNotes->get(0).array())
                animationNotes->items.erase(animationNotes->items.begin());
            if (animationNotes->length() > 0 &&
                Conductor::songPosition > animationNotes->get(0).array()->get(0).asFloat()) {
                int32_t shot = animationNotes->get(0).array()->get(1).asInt() > 2 ? 3 : 1;
                shot += px::PxG::random->int_(0, 1);
                playAnim("shoot" + std::to_string(shot), true);
                animationNotes->items.erase(animationNotes->items.begin());
            }
            if (px::PxAnimation* shotAnim = animation->get_curAnim(); shotAnim && shotAnim->finished)
                playAnim(currentAnimName(), false, false, shotAnim->get_numFrames() - 3);
        }

        if (!isPlayer) {
            if (startsWith(currentAnimName(), "sing")) holdTimer += elapsed;
            double pitch = 1;
            if (auto* sound = dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get()); sound && sound->music)
                pitch = sound->music->get_pitch();
            if (holdTimer >= Conductor::stepCrochet * (0.0011 / pitch) * singDuration) {
                dance();
                holdTimer = 0;
            }
        }

        px::PxAnimation* now = animation->get_curAnim();
        const std::string loopName = currentAnimName() + "-loop";
        if (now && now->finished && animation->exists(loopName)) playAnim(loopName);
    }
    px::PxSprite::update(elapsed);
}

void Character::dance() {
    if (debugMode || skipDance || specialAnim || destroyed() || !animation) return;
    if (danceIdle) {
        danced = !danced;
        playAnim((danced ? "danceRight" : "danceLeft") + idleSuffix);
    } else if (animation->exists("idle" + idleSuffix)) {
        playAnim("idle" + idleSuffix);
    }
}

void Character::playAnim(const std::string& animName, bool force, bool reversed, int32_t frame) {
    specialAnim = false;
    if (destroyed() || !animation) return;
    animation->play(animName, force, reversed, frame);
    auto found = animOffsets.find(animName);
    if (found != animOffsets.end() && found->second.size() >= 2)
        offset->set(found->second[0], found->second[1]);
    else
        offset->set(0, 0);

    if (startsWith(curCharacter, "gf")) {
        // Her next dance continues from the side her singing left her on.
        if (animName == "singLEFT")
            danced = true;
        else if (animName == "singRIGHT")
            danced = false;
        else if (animName == "singUP" || animName == "singDOWN")
            danced = !danced;
    }
}

void Character::addOffset(const std::string& name, double x, double y) {
    animOffsets[name] = {x, y};
}

void Character::quickAnimAdd(const std::string& name, const std::string& anim) {
    if (destroyed() || !animation) return;
    animation->addByPrefix(name, anim, 24, false);
}

void Character::recalculateDanceIdle() {
    const bool lastDanceIdle = danceIdle;
    if (destroyed() || !animation) return;
    danceIdle = animation->exists("danceLeft" + idleSuffix) && animation->exists("danceRight" + idleSuffix);
    if (settingCharacterUp) {
        danceEveryNumBeats = danceIdle ? 1 : 2;
    } else if (lastDanceIdle != danceIdle) {
        double calc = danceEveryNumBeats;
        calc = danceIdle ? calc / 2 : calc * 2;
        danceEveryNumBeats = rt::toInt(std::floor(std::max(calc, 1.0) + 0.5));
    }
    settingCharacterUp = false;
}

void Character::loadMappedAnims() {
    const std::string song = PlayStateAccess::songText("song");
    rt::Value chart;
    try {
        chart = Song::loadFromJson("picospeaker", Paths::formatToSongPath(song));
    } catch (const rt::Exception& e) {
        RT_TRACE("Could not read the speaker chart of " + song + ": " + e.value().toString());
        return;
    }
    rt::Array* sections = rt::getField(chart, "notes", rt::NullMode::Lenient).array();
    if (!sections) return;
    for (int32_t s = 0; s < sections->length(); ++s) {
        rt::Array* notes = rt::getField(sections->get(s), "sectionNotes", rt::NullMode::Lenient).array();
        if (!notes) continue;
        for (int32_t n = 0; n < notes->length(); ++n)
            if (notes->get(n).array()) animationNotes->push(notes->get(n));
    }
    std::stable_sort(animationNotes->items.begin(), animationNotes->items.end(),
                     [](const rt::Value& a, const rt::Value& b) { return sortAnims(a, b) < 0; });
    // The tank stage's soldiers are scheduled from the same list.
    TankmenBG::animationNotes = animationNotes;
}

bool Character::dancesOnBeat(int32_t beat) const {
    const int32_t every = danceEveryNumBeats > 0 ? danceEveryNumBeats : 1;
    return beat % every == 0;
}

int32_t Character::sortAnims(const rt::Value& a, const rt::Value& b) {
    const rt::Array* la = a.array();
    const rt::Array* lb = b.array();
    const double ta = la ? la->get(0).asFloat() : 0, tb = lb ? lb->get(0).asFloat() : 0;
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

RT_REGISTER_CLASS(Character, "Character", px::PxSprite) {
    b.constructor<double, double, std::string, bool>({rt::Value("bf"), rt::Value(false)});
    b.staticField("DEFAULT_CHARACTER", &Character::DEFAULT_CHARACTER);
    b.rawField("animOffsets", [](Character& c) {
        auto map = rt::make<rt::Map>();
        for (const auto& [name, xy] : c.animOffsets) {
            auto pair = rt::make<rt::Array>();
            for (double v : xy) pair->push(rt::Value(v));
            map->set(rt::Value(name), rt::Value(pair));
        }
        return rt::Value(map);
    });
    b.field("debugMode", &Character::debugMode);
    b.field("isPlayer", &Character::isPlayer);
    b.field("curCharacter", &Character::curCharacter);
    b.field("colorTween", &Character::colorTween);
    b.field("holdTimer", &Character::holdTimer);
    b.field("heyTimer", &Character::heyTimer);
    b.field("specialAnim", &Character::specialAnim);
    // The speaker reads the list every frame: a write of null is refused.
    b.rawField(
        "animationNotes", [](Character& c) { return rt::Value(c.animationNotes); },
        [](Character& c, const rt::Value& v) {
            auto notes = rt::fromValue<rt::Ref<rt::Array>>(v);
            if (!notes) rt::throwError(rt::kNullObjectReference);
            c.animationNotes = std::move(notes);
        });
    b.field("stunned", &Character::stunned);
    b.field("singDuration", &Character::singDuration);
    b.field("idleSuffix", &Character::idleSuffix);
    b.field("danceIdle", &Character::danceIdle);
    b.field("skipDance", &Character::skipDance);
    b.field("healthIcon", &Character::healthIcon);
    b.field("animationsArray", &Character::animationsArray);
    b.field("positionArray", &Character::positionArray);
    b.field("cameraPosition", &Character::cameraPosition);
    b.field("hasMissAnimations", &Character::hasMissAnimations);
    b.field("imageFile", &Character::imageFile);
    b.field("jsonScale", &Character::jsonScale);
    b.field("noAntialiasing", &Character::noAntialiasing);
    b.field("originalFlipX", &Character::originalFlipX);
    b.field("healthColorArray", &Character::healthColorArray);
    b.field("danced", &Character::danced);
    b.field("danceEveryNumBeats", &Character::danceEveryNumBeats);
    b.field("settingCharacterUp", &Character::settingCharacterUp);
    b.method("dance", &Character::dance);
    b.method("playAnim", &Character::playAnim, {rt::Value(false), rt::Value(false), rt::Value(0)});
    b.method("addOffset", &Character::addOffset, {rt::Value(0), rt::Value(0)});
    b.method("quickAnimAdd", &Character::quickAnimAdd);
    b.method("recalculateDanceIdle", &Character::recalculateDanceIdle);
    b.method("loadMappedAnims", &Character::loadMappedAnims);
    b.staticMethod("sortAnims", &Character::sortAnims);
    b.method("dancesOnBeat", &Character::dancesOnBeat);
}

}  // namespace game
