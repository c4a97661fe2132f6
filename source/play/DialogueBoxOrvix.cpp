// The speech-bubble dialogue box and its portraits.
#include "source/play/DialogueBoxOrvix.h"

#include <algorithm>
#include <map>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/ClientPrefs.h"
#include "source/data/DataFile.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"

namespace game {

namespace {

// Reading a field through something that is not a record gives null instead of failing. textOf,
// numberOf and pairOf rest on this, so they can be handed any value that a file or a script
// supplies.
rt::Value fieldOf(const rt::Value& record, const char* name) {
    const rt::Record* r = record.record();
    return r ? r->get(name) : rt::Value();
}

// A missing field and an explicit null both come back as "", and other types are turned into text.
// Callers for whom null means something else, such as the "expression" in startNextDialog, must
// test fieldOf themselves.
std::string textOf(const rt::Value& record, const char* name) {
    rt::Value v = fieldOf(record, name);
    return v.isNull() ? "" : v.isString() ? v.asString() : v.toString();
}

// Only a real number counts: a "scale" written as the string "0.9" gives the fallback.
double numberOf(const rt::Value& record, const char* name, double fallback) {
    rt::Value v = fieldOf(record, name);
    return v.isNumber() ? v.asFloat() : fallback;
}

// Element i of a list of numbers in a record ([x, y] pairs); 0 when missing.
double pairOf(const rt::Value& record, const char* name, size_t i) {
    // The two elements are checked separately, so [12] reads as x = 12, y = 0.
    rt::Value v = fieldOf(record, name);
    const rt::Array* a = v.array();
    return a && i < a->items.size() && a->items[i].isNumber() ? a->items[i].asFloat() : 0;
}

}  // namespace

// ---- portraits

std::string DialogueCharacter::IDLE_SUFFIX = "-IDLE";
// Serves twice: as the name when none is given, and as the file that reloadCharacterJson falls
// back to when the named portrait cannot be loaded.
std::string DialogueCharacter::DEFAULT_CHARACTER = "bf";
// Multiplied with the portrait's own "scale" in spawnCharacters: a 400 pixel wide frame with scale
// 1 is shown 280 wide.
double DialogueCharacter::DEFAULT_SCALE = 0.7;

// The order matters: the JSON names the atlas image, and the animations are looked up by prefix in
// the frames of that atlas. No expression is played here; that waits until a line calls playAnim.
DialogueCharacter::DialogueCharacter(double x, double y, const std::optional<std::string>& name) : px::PxSprite(x, y) {
    beginConstructionHold();
    // Keeps the requested name even if the default portrait's data ends up being loaded, because
    // startNextDialog finds the speaker by comparing this name with the line's "portrait".
    curCharacter = name.value_or(DEFAULT_CHARACTER);
    reloadCharacterJson(curCharacter);
    set_frames(Paths::getSparrowAtlas("dialogue/" + textOf(jsonFile, "image")));
    reloadAnimations();
    antialiasing = ClientPrefs::globalAntialiasing;
    // The file can only switch smoothing off; it cannot turn it on against the player's
    // preference.
    if (fieldOf(jsonFile, "no_antialiasing").asBool()) antialiasing = false;
    endConstructionHold();
}

// Tries the mod file, then the preload file, then the default portrait, and keeps the first that
// parses to a JSON object. A broken file is traced and the next candidate is tried, so jsonFile is
// a record on every way out, though possibly an empty one.
void DialogueCharacter::reloadCharacterJson(const std::string& name) {
    const std::string file = "images/dialogue/" + name + ".json";
    const std::string fallback = Paths::getPreloadPath("images/dialogue/" + DEFAULT_CHARACTER + ".json");
    std::vector<std::string> candidates;
    // A refused name adds no candidate of its own, which leaves only the default portrait to try.
    if (AssetName::isRelative(file)) {
        candidates.push_back(Paths::modFolders(file));
        candidates.push_back(Paths::getPreloadPath(file));
    } else {
        AssetName::traceRefused("portrait name", name);
    }
    candidates.push_back(fallback);
    for (const std::string& path : candidates) {
        // The default path is exempt from the existence test, so it is attempted even when the
        // lookup does not report it.
        if (path.empty() || (path != fallback && !assets::Assets::fileExists(path))) continue;
        // Asking for the default portrait by its own name is not a fallback and is not noted as
        // one.
        if (path == fallback && name != DEFAULT_CHARACTER) assets::Assets::note(file, assets::Assets::Lookup::Fallback);
        try {
            rt::Value parsed = DataFile::readJson(path, kMaxFileBytes);
            if (parsed.record()) {
                jsonFile = parsed;
                return;
            }
            RT_TRACE("Dialogue portrait " + path + " is not a JSON object");
        } catch (const rt::Exception& e) {
            RT_TRACE("Dialogue portrait " + path + " is badly formatted: " + e.value().toString());
        } catch (const std::exception& e) {
            RT_TRACE("Dialogue portrait " + path + " is badly formatted: " + e.what());
        }
    }
    // Not even the default portrait: a portrait without frames or expressions.
    jsonFile = rt::Value(rt::make<rt::Record>());
}

// Each entry yields two animations: "happy" becomes "happy" for talking and "happy-IDLE" for
// resting. The map holds the entry under the bare name only, and playAnim uses it to find valid
// expressions and their offsets.
void DialogueCharacter::reloadAnimations() {
    dialogueAnimations = rt::make<rt::Map>();
    rt::Array* list = fieldOf(jsonFile, "animations").array();
    if (!list) return;
    DataFile::cut(*list, size_t(kMaxAnimations), "Dialogue portrait " + curCharacter, "expressions");
    for (const rt::Value& entry : list->items) {
        if (!entry.record()) continue;  // a broken entry adds nothing
        const std::string anim = textOf(entry, "anim");
        // Unless isGhost is set, the talking animation runs once and stops.
        // DialogueBoxOrvix::update relies on that end: it restarts the animation while text is
        // typing and moves to the idle one once the text is complete.
        animation->addByPrefix(anim, textOf(entry, "loop_name"), 24, isGhost);
        animation->addByPrefix(anim + IDLE_SUFFIX, textOf(entry, "idle_name"), 24, true);
        dialogueAnimations->set(rt::Value(anim), entry);
    }
}

// Takes the bare expression name and adds the idle suffix itself. A name that already ends in the
// suffix is normally not a key of the map and would be replaced by a random expression, which is
// why update asks animationIsLoop before passing a current animation's name back in.
void DialogueCharacter::playAnim(const std::optional<std::string>& name, bool playIdle) {
    std::string expression = name.value_or("");
    const size_t count = dialogueAnimations->size();
    if ((!name || !dialogueAnimations->exists(rt::Value(expression))) && count > 0) {
        // Both bounds are included, hence the minus one: with 3 expressions the pick is 0, 1 or 2.
        // The count > 0 test above keeps the range from becoming 0 to -1.
        int32_t pick = px::PxG::random->int_(0, int32_t(count) - 1);
        expression = dialogueAnimations->entries()[size_t(pick)].first.asString();
    }
    // Looked up after the random pick, so the offsets belong to the expression that is really
    // played. With an empty map this is null and the offsets become zero.
    rt::Value entry = dialogueAnimations->get(rt::Value(expression));
    if (entry.record()) {
        const std::string loop = textOf(entry, "loop_name");
        // An expression without a talking animation of its own goes straight to idle. The idle
        // name carries the suffix, so animationIsLoop is then false and update does not try to
        // switch it again.
        if (loop.empty() || loop == textOf(entry, "idle_name")) playIdle = true;
    }
    animation->play(playIdle ? expression + IDLE_SUFFIX : expression);
    if (entry.record()) {
        const char* key = playIdle ? "idle_offsets" : "loop_offsets";
        offset->set(pairOf(entry, key, 0), pairOf(entry, key, 1));
    } else {
        offset->set(0, 0);
        RT_TRACE("Offsets not found! Dialogue character is badly formatted, anim: " + expression + ", " +
                 (playIdle ? "idle anim" : "loop anim"));
    }
}

// Tells the talking animation from the idle one by the name's suffix, not by whether it repeats.
// With nothing playing the answer is false.
bool DialogueCharacter::animationIsLoop() const {
    px::PxAnimation* current = animation->get_curAnim();
    return current && !rt::endsWith(current->name.value_or(""), IDLE_SUFFIX);
}

// DialogueBoxOrvix compares this text exactly with "left", "center" and "right" to choose the
// portrait's place, its direction of travel and the bubble variant, so spelling and case matter.
std::string DialogueCharacter::position() const {
    return textOf(jsonFile, "dialogue_pos");
}

// ---- files

double DialogueBoxOrvix::LEFT_CHAR_X = -60;
// Added to the screen width less the portrait width: on a 1280 wide screen a 400 wide portrait
// rests at 1280 - 400 - 100 = 780, before the file's own shift.
double DialogueBoxOrvix::RIGHT_CHAR_X = -100;
double DialogueBoxOrvix::DEFAULT_CHAR_Y = 60;
int32_t DialogueBoxOrvix::DEFAULT_TEXT_X = 175;
int32_t DialogueBoxOrvix::DEFAULT_TEXT_Y = 432;
// Subtracted from the text's y when a line takes more than two rows: 432 - 24 = 408.
int32_t DialogueBoxOrvix::LONG_TEXT_ADD = 24;

// Reports every malformed file by throwing, with the path in the message. loadDialogue turns the
// exception into a trace and null, but this method is also registered for scripts, which call it
// without that handler.
rt::Value DialogueBoxOrvix::parseDialogue(const std::string& path) {
    // Files are read through the guarded file layer: a path from a script stays inside assets/ and mods/.
    std::string text = assets::Assets::fileExists(path) ? assets::Assets::readFileText(path, kMaxFileBytes)
                                                        : assets::Assets::getText(path);
    rt::Value parsed;
    try {
        parsed = rt::Json::parse(text);
    } catch (const rt::Exception& e) {
        rt::throwError("Dialogue file " + path + " is badly formatted: " + e.value().toString());
    }
    rt::Array* list = fieldOf(parsed, "dialogue").array();
    if (!list || list->items.empty())
        rt::throwError("Dialogue file " + path + " is badly formatted: it has no \"dialogue\" lines");
    DataFile::cut(*list, size_t(kMaxLines), "Dialogue file " + path, "lines");
    // One line that is not an object rejects the whole file here. startNextDialog still has to
    // cope with such lines, because the list can be changed after loading.
    for (const rt::Value& line : list->items) {
        if (!line.record()) rt::throwError("Dialogue file " + path + " is badly formatted: a line is not an object");
    }
    return parsed;
}

// Looks in the mod folders first and then in the preload path. Null stands for a refused name, a
// missing file and a malformed one alike; the first and the last also leave a trace.
rt::Value DialogueBoxOrvix::loadDialogue(const std::string& song, const std::string& name) {
    const std::string folder = Paths::formatToSongPath(song);
    if (!AssetName::isFolder(folder) || !AssetName::isFolder(name + ".json")) {
        AssetName::traceRefused("dialogue file", song + "/" + name);
        return rt::Value();
    }
    const std::string file = "data/" + folder + "/" + name + ".json";
    std::string path = Paths::modFolders(file);
    if (!assets::Assets::fileExists(path)) path = Paths::getPreloadPath(file);
    // Both lookups must fail before the file counts as missing, since parseDialogue can read
    // through either: readFileText when fileExists agrees, getText otherwise.
    if (!assets::Assets::fileExists(path) && !assets::Assets::exists(path)) return rt::Value();
    try {
        return parseDialogue(path);
    } catch (const rt::Exception& e) {
        RT_TRACE("Your dialogue file is badly formatted! " + e.value().toString());
        return rt::Value();
    }
}

// Must be called after each change of the bubble's animation, because the offsets are chosen by
// the animation's name. Every branch assigns fixed values before the final 10 is added, so
// repeated calls do not pile up.
void DialogueBoxOrvix::updateBoxOffsets(px::PxSprite* bubble) {
    if (!bubble) return;
    bubble->centerOffsets();
    bubble->updateHitbox();
    const std::string name = bubble->animation->get_curAnim() ? bubble->animation->get_name().value_or("") : "";
    // A prefix test, so "angryOpen" is covered along with "angry". The centred names begin with
    // "center-" and need their own test.
    if (rt::startsWith(name, "angry")) {
        bubble->offset->set(50, 65);
    } else if (rt::startsWith(name, "center-angry")) {
        bubble->offset->set(50, 30);
    } else {
        bubble->offset->set(10, 0);
    }
    // Depends on the flip at the time of the call: an unflipped "angry" bubble ends at (50, 75), a
    // flipped one at (50, 65).
    if (!bubble->flipX) bubble->offset->set_y(bubble->offset->y + 10);
}

bool DialogueBoxOrvix::acceptJustPressed() {
    PlayerSettings* player = PlayerSettings::player1.get();
    return player && player->controls && player->controls->get_ACCEPT();
}

// ---- construction

DialogueBoxOrvix::DialogueBoxOrvix(const rt::Value& file, const std::optional<std::string>& song) {
    beginConstructionHold();
    if (song && !song->empty()) {
        if (auto* sound = px::SoundFrontEnd::get()) {
            // Starts silent, then rises to full volume over two seconds.
            sound->playMusic(rt::Value(Paths::music(*song)), 0);
            if (sound->music) sound->music->fadeIn(2, 0, 1);
        }
    }

    bgFade = rt::make<px::PxSprite>(-500, -500);
    // Twice the screen size from (-500, -500): on a 1280 x 720 screen the veil reaches to (2060,
    // 940) and covers it with a margin. It begins transparent and update fades it in.
    bgFade->makeGraphic(px::PxG::width * 2, px::PxG::height * 2, int32_t(0xFFFFFFFF));
    bgFade->scrollFactor->set(0, 0);
    bgFade->set_visible(true);
    bgFade->set_alpha(0);
    add(bgFade.get());

    // Must be set before spawnCharacters and startNextDialog, which both read it through lines().
    // The order of the add calls is the drawing order: veil, portraits, bubble, text.
    dialogueList = file;
    spawnCharacters();

    box = rt::make<px::PxSprite>(70, 370);
    box->set_frames(Paths::getSparrowAtlas("speech_bubble"));
    box->scrollFactor->set(0, 0);
    box->antialiasing = ClientPrefs::globalAntialiasing;
    // These names are put together elsewhere as an optional "center-", a type from textBoxTypes
    // and an optional "Open". A new type therefore needs all four animations as well as its entry
    // in textBoxTypes.
    box->animation->addByPrefix("normal", "speech bubble normal", 24);
    box->animation->addByPrefix("normalOpen", "Speech Bubble Normal Open", 24, false);
    box->animation->addByPrefix("angry", "AHH speech bubble", 24);
    box->animation->addByPrefix("angryOpen", "speech bubble loud open", 24, false);
    box->animation->addByPrefix("center-normal", "speech bubble middle", 24);
    box->animation->addByPrefix("center-normalOpen", "Speech Bubble Middle Open", 24, false);
    box->animation->addByPrefix("center-angry", "AHH Speech Bubble middle", 24);
    box->animation->addByPrefix("center-angryOpen", "speech bubble Middle loud open", 24, false);
    box->animation->play(std::string("normal"), true);
    box->set_visible(false);
    box->setGraphicSize(rt::toInt(box->get_width() * 0.9));
    box->updateHitbox();
    add(box.get());

    daText = rt::make<TypedAlphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, "");
    daText->set_scaleX(0.7);
    daText->set_scaleY(0.7);
    add(daText.get());
    // The first line shows at once; its nextDialogueThing call comes before any caller has set one.
    startNextDialog();
    endConstructionHold();
}

// Fetched anew on each call, since a script may replace dialogueList. The result refers to the
// array inside the list, not a copy, so what startNextDialog writes into it stays. It is null when
// there is no "dialogue" array.
rt::Ref<rt::Array> DialogueBoxOrvix::lines() const {
    rt::Value list = fieldOf(dialogueList, "dialogue");
    return rt::Ref<rt::Array>(list.array());
}

void DialogueBoxOrvix::spawnCharacters() {
    // Distinct names in the order they first speak, so the portraits' order is fixed.
    std::vector<std::optional<std::string>> names;
    if (auto list = lines()) {
        for (const rt::Value& line : list->items) {
            if (!line.record()) continue;
            rt::Value portrait = fieldOf(line, "portrait");
            std::optional<std::string> name;
            if (!portrait.isNull()) name = portrait.isString() ? portrait.asString() : portrait.toString();
            // Duplicates are skipped before the limit is tested, so a speaker who talks again does
            // not use up a place. A line without a portrait counts as one distinct, nameless
            // entry, which builds the default portrait.
            if (std::find(names.begin(), names.end(), name) != names.end()) continue;
            if (names.size() == kMaxPortraits) {
                RT_TRACE("Dialogue with more than " + std::to_string(kMaxPortraits) +
                         " speakers: the later ones speak without a portrait");
                break;
            }
            names.push_back(name);
        }
    }
    for (const auto& name : names) {
        auto face = rt::make<DialogueCharacter>(LEFT_CHAR_X + offsetPos, DEFAULT_CHAR_Y, name);
        // Scaling comes before placing, because the centre and right positions are worked out from
        // the final width.
        face->setGraphicSize(
            rt::toInt(face->get_width() * DialogueCharacter::DEFAULT_SCALE * numberOf(face->jsonFile, "scale", 1)));
        face->updateHitbox();
        face->scrollFactor->set(0, 0);
        // The same tiny value that movePortraits fades silent portraits down to.
        face->set_alpha(0.00001);
        add(face.get());

        const double px = pairOf(face->jsonFile, "position", 0), py = pairOf(face->jsonFile, "position", 1);
        const std::string side = face->position();
        if (side == "center") {
            // startingPos is the resting place on the axis of travel: y for a centred portrait, x
            // for the others. On a 720 high screen with no shift, this one waits at y = 770 and
            // rises to 60.
            face->setPosition(px::PxG::width / 2.0 - face->get_width() / 2 + px, px::PxG::height + 50 + py);
            face->startingPos = DEFAULT_CHAR_Y + py;
        } else if (side == "right") {
            face->setPosition(px::PxG::width - face->get_width() + RIGHT_CHAR_X - offsetPos + px, DEFAULT_CHAR_Y + py);
            face->startingPos = px::PxG::width - face->get_width() + RIGHT_CHAR_X + px;
        } else {
            // The portrait begins offsetPos away from its resting place, and the right side uses
            // the opposite sign. With an offsetPos of -600, for example, a left portrait with no
            // shift waits at x = -660 and slides in to -60.
            face->setPosition(LEFT_CHAR_X + offsetPos + px, DEFAULT_CHAR_Y + py);
            face->startingPos = LEFT_CHAR_X + px;
        }
        arrayCharacters.push_back(face);
    }
}

// ---- lines

void DialogueBoxOrvix::startNextDialog() {
    auto list = lines();
    // currentText is the index of the next line to show, not of the one on screen. Outside the
    // list the call changes nothing.
    if (!list || currentText < 0 || size_t(currentText) >= list->items.size()) return;
    rt::Value line = list->items[size_t(currentText)];
    if (!line.record()) {
        // A script may have put something else in the list: show it as an empty line.
        line = rt::Value(rt::make<rt::Record>());
        list->items[size_t(currentText)] = line;
    }
    rt::Record& fields = *line.record();
    // The defaults are written into the line's own record, so a script reading dialogueList
    // afterwards sees them too.
    if (textOf(line, "text").empty()) fields.set("text", rt::Value(" "));
    if (fields.get("boxState").isNull()) fields.set("boxState", rt::Value("normal"));
    if (!fields.get("speed").isNumber()) fields.set("speed", rt::Value(0.05));

    const std::string boxState = textOf(line, "boxState");
    // A state that is not in textBoxTypes is shown as the first type, so the animation name built
    // below stays one that can be matched later.
    const std::string type = std::find(textBoxTypes.begin(), textBoxTypes.end(), boxState) != textBoxTypes.end()
                                 ? boxState
                                 : textBoxTypes.front();
    box->set_visible(true);

    const std::string portrait = textOf(line, "portrait");
    int32_t speaker = 0;
    for (size_t i = 0; i < arrayCharacters.size(); ++i) {
        if (arrayCharacters[i]->curCharacter == portrait) {
            speaker = int32_t(i);
            break;
        }
    }
    // speaker is either 0 or the index of a match, so this is null only when there are no
    // portraits at all.
    DialogueCharacter* face =
        size_t(speaker) < arrayCharacters.size() ? arrayCharacters[size_t(speaker)].get() : nullptr;
    const std::string side = face ? face->position() : "";
    const std::string prefix = side == "center" ? "center-" : "";

    // A new speaker gets the opening animation; the same speaker with another bubble type changes
    // bubble without it. If neither changed, the bubble is left running.
    if (speaker != lastCharacter) {
        box->animation->play(prefix + type + "Open", true);
        updateBoxOffsets(box.get());
        // After the offsets, so they still use the previous line's flip.
        box->set_flipX(side == "left");
    } else if (type != lastBoxType) {
        box->animation->play(prefix + type, true);
        updateBoxOffsets(box.get());
    }
    lastCharacter = speaker;
    lastBoxType = type;

    std::string words = textOf(line, "text");
    // Measured and cut in characters rather than bytes, so a multi-byte letter is not split.
    if (rt::utf8Length(words) > kMaxLineLength) {
        RT_TRACE("Dialogue line " + std::to_string(currentText) + " is longer than " + std::to_string(kMaxLineLength) +
                 " characters: the rest is left out");
        words = rt::utf8Sub(words, 0, long(kMaxLineLength));
    }
    daText->set_text(words);
    const std::string sound = textOf(line, "sound");
    daText->sound = rt::trim(sound).empty() ? "dialogue" : sound;
    // Returned to the default first, so the lift for a long line does not carry over to the next.
    // The row count is read after set_text and so belongs to the new words.
    daText->set_y(DEFAULT_TEXT_Y);
    if (daText->rows > 2) daText->set_y(daText->y - LONG_TEXT_ADD);

    if (face) {
        rt::Value expression = fieldOf(line, "expression");
        // A missing expression is passed as no name, which lets playAnim pick one at random. If
        // the text is already complete the portrait goes straight to idle.
        face->playAnim(expression.isNull() ? std::nullopt : std::optional<std::string>(textOf(line, "expression")),
                       daText->finishedText);
        if (px::PxAnimation* current = face->animation->get_curAnim()) {
            const double speed = numberOf(line, "speed", 0.05);
            // Slower typing slows the mouth. A speed of 0.05 gives 24 frames per second, 0.1 gives
            // 24 - (0.05 / 5) * 480 = 19.2, and from 0.175 upwards the lower limit of 12 holds.
            current->set_frameRate(std::clamp(24 - ((speed - 0.05) / 5) * 480, 12.0, 48.0));
        }
    }
    // Advanced before the callback, so inside nextDialogueThing currentText already points past
    // the line being shown.
    ++currentText;
    if (nextDialogueThing) nextDialogueThing();
}

// ---- the frame

void DialogueBoxOrvix::update(double elapsed) {
    // Accept is not read in this frame, so a press still held from whatever opened the box cannot
    // skip the first line. The group's members are updated all the same.
    if (ignoreThisFrame) {
        ignoreThisFrame = false;
        px::PxSpriteGroup::update(elapsed);
        return;
    }
    if (!dialogueEnded) {
        // Rises by 0.5 per second and stops at 0.5, so the veil needs one second.
        if (bgFade) bgFade->set_alpha(std::min(bgFade->alpha + 0.5 * elapsed, 0.5));

        auto list = lines();
        const int32_t count = list ? int32_t(list->items.size()) : 0;
        DialogueCharacter* speaking = lastCharacter >= 0 && size_t(lastCharacter) < arrayCharacters.size()
                                          ? arrayCharacters[size_t(lastCharacter)].get()
                                          : nullptr;
        // One press does one thing: complete a typing line, close after the last, or show the
        // next. With 3 lines currentText is 3 once the third is shown, so the press after it is
        // complete closes the box.
        if (acceptJustPressed()) {
            if (!daText->finishedText) {
                daText->finishText();
                if (skipDialogueThing) skipDialogueThing();
            } else if (currentText >= count) {
                // This destroys daText, so nothing later in the frame may touch it. The portrait
                // branch that reads it is the else of this press and does not run.
                beginClosing();
            } else {
                startNextDialog();
            }
            if (auto* sound = px::SoundFrontEnd::get()) sound->play(rt::Value(Paths::sound(closeSound)), closeVolume);
        } else if (speaking && speaking->animation->get_curAnim()) {
            px::PxAnimation* current = speaking->animation->get_curAnim();
            // When the text is complete the mouth is allowed to finish its current pass before the
            // idle animation takes over; until then each finished pass starts again.
            if (daText->finishedText) {
                if (speaking->animationIsLoop() && current->finished)
                    speaking->playAnim(current->name.value_or(""), true);
            } else if (current->finished) {
                current->restart();
            }
        }

        px::PxAnimation* bubble = box ? box->animation->get_curAnim() : nullptr;
        if (bubble && bubble->finished) {
            // Held as a copy, so playing an animation inside the loops does not alter what the
            // later comparisons see. An "Open" animation that has ended passes to its resting
            // form, for example "center-angryOpen" to "center-angry".
            const std::string name = bubble->name.value_or("");
            for (const std::string& type : textBoxTypes) {
                for (const char* prefix : {"", "center-"}) {
                    if (name == prefix + type || name == prefix + type + "Open")
                        box->animation->play(prefix + type, true);
                }
            }
            updateBoxOffsets(box.get());
        }
        if (lastCharacter != -1 && !arrayCharacters.empty()) movePortraits(elapsed);
    } else {
        updateClosing(elapsed);
    }
    px::PxSpriteGroup::update(elapsed);
}

// Slides the speaker to startingPos and all others back to their waiting place. The min and max
// stop each portrait exactly at its goal, however long the frame was. At 3 per second a fade takes
// about a third of a second.
void DialogueBoxOrvix::movePortraits(double elapsed) {
    const double s = scrollSpeed * elapsed;
    const double height = px::PxG::height;
    for (size_t i = 0; i < arrayCharacters.size(); ++i) {
        DialogueCharacter* face = arrayCharacters[i].get();
        if (!face) continue;
        const std::string side = face->position();
        if (int32_t(i) == lastCharacter) {
            if (side == "left") face->set_x(std::min(face->x + s, face->startingPos));
            if (side == "center") face->set_y(std::max(face->y - s, face->startingPos));
            if (side == "right") face->set_x(std::max(face->x - s, face->startingPos));
            face->set_alpha(std::min(face->alpha + 3 * elapsed, 1.0));
        } else {
            if (side == "left") face->set_x(std::max(face->x - s, face->startingPos + offsetPos));
            // The silent place is a full screen height below the resting one: 60 + 720 = 780 on a
            // 720 high screen.
            if (side == "center") face->set_y(std::min(face->y + s, face->startingPos + height));
            if (side == "right") face->set_x(std::min(face->x + s, face->startingPos - offsetPos));
            face->set_alpha(std::max(face->alpha - 3 * elapsed, 0.00001));
        }
    }
}

// ---- closing

void DialogueBoxOrvix::beginClosing() {
    // From the next frame on, update runs updateClosing instead of reading input, so closing
    // begins only once.
    dialogueEnded = true;
    if (box) {
        const std::string name = box->animation->get_name().value_or("");
        for (const std::string& type : textBoxTypes) {
            for (const char* prefix : {"", "center-"}) {
                if (name == prefix + type || name == prefix + type + "Open")
                    box->animation->play(prefix + type + "Open", true);
            }
        }
        // The opening plays backwards and ends on its first frame.
        if (px::PxAnimation* opening = box->animation->get_curAnim()) {
            // Comes after play, which starts at the first frame. updateClosing takes frame 0 as
            // the end of the animation, so without the jump to the last frame the bubble would
            // vanish at once.
            opening->set_curFrame(opening->get_numFrames() - 1);
            opening->reverse();
        }
    }
    if (daText) {
        daText->kill();
        remove(daText.get(), true);
        daText->destroy();
    }
    // The bubble has changed animation, so its offsets are chosen again.
    updateBoxOffsets(box.get());
    if (auto* sound = px::SoundFrontEnd::get(); sound && sound->music) sound->music->fadeOut(1, 0);
}

void DialogueBoxOrvix::updateClosing(double elapsed) {
    // Frame 0 is where the reversed opening ends. Setting box to null afterwards is the signal
    // that the final step below waits for.
    if (box && box->animation->get_curAnim() && box->animation->get_curAnim()->curFrame <= 0) {
        box->kill();
        remove(box.get(), true);
        box->destroy();
        box = nullptr;
    }
    if (bgFade) {
        // The full veil of 0.5 is gone after one second; it too is then set to null for the final
        // step.
        bgFade->set_alpha(bgFade->alpha - 0.5 * elapsed);
        if (bgFade->alpha <= 0) {
            bgFade->kill();
            remove(bgFade.get(), true);
            bgFade->destroy();
            bgFade = nullptr;
        }
    }
    const double s = scrollSpeed * elapsed;
    // Portraits leave on their own side without a stopping point, and at 10 per second they are
    // invisible after a tenth of a second.
    for (auto& face : arrayCharacters) {
        if (!face) continue;
        const std::string side = face->position();
        if (side == "left") face->set_x(face->x - s);
        if (side == "center") face->set_y(face->y + s);
        if (side == "right") face->set_x(face->x + s);
        face->set_alpha(face->alpha - 10 * elapsed);
    }
    // The bubble and the veil can finish in either order. closed_ keeps the clean-up and
    // finishThing to a single run even if update is called again.
    if (!box && !bgFade && !closed_) {
        closed_ = true;
        const size_t count = arrayCharacters.size();
        for (size_t i = 0; i < count && !arrayCharacters.empty(); ++i) {
            // The local reference keeps the portrait alive while it is taken out of the list and
            // the group and then destroyed.
            rt::Ref<DialogueCharacter> face = arrayCharacters.front();
            arrayCharacters.erase(arrayCharacters.begin());
            if (!face) continue;
            face->kill();
            remove(face.get(), true);
            face->destroy();
        }
        // Called before kill(), with the bubble, veil and portraits already gone.
        if (finishThing) finishThing();
        kill();
    }
}

// ---- registration

RT_REGISTER_CLASS(DialogueCharacter, "DialogueCharacter", px::PxSprite) {
    b.constructor<double, double, std::optional<std::string>>({rt::Value(0), rt::Value(0), rt::Value()});
    b.staticField("IDLE_SUFFIX", &DialogueCharacter::IDLE_SUFFIX);
    b.staticField("DEFAULT_CHARACTER", &DialogueCharacter::DEFAULT_CHARACTER);
    b.staticField("DEFAULT_SCALE", &DialogueCharacter::DEFAULT_SCALE);
    b.field("jsonFile", &DialogueCharacter::jsonFile);
    b.field("dialogueAnimations", &DialogueCharacter::dialogueAnimations);
    b.field("startingPos", &DialogueCharacter::startingPos);
    b.field("isGhost", &DialogueCharacter::isGhost);
    b.field("curCharacter", &DialogueCharacter::curCharacter);
    b.field("skiptimer", &DialogueCharacter::skiptimer);
    b.field("skipping", &DialogueCharacter::skipping);
    b.method("reloadCharacterJson", &DialogueCharacter::reloadCharacterJson);
    b.method("reloadAnimations", &DialogueCharacter::reloadAnimations);
    // A script calling playAnim without arguments gets a random expression with its talking
    // animation.
    b.method("playAnim", &DialogueCharacter::playAnim, {rt::Value(), rt::Value(false)});
    b.method("animationIsLoop", &DialogueCharacter::animationIsLoop);
}

RT_REGISTER_CLASS(DialogueBoxOrvix, "DialogueBoxOrvix", px::PxSpriteGroup) {
    b.constructor<rt::Value, std::optional<std::string>>({rt::Value()});
    b.staticField("LEFT_CHAR_X", &DialogueBoxOrvix::LEFT_CHAR_X);
    b.staticField("RIGHT_CHAR_X", &DialogueBoxOrvix::RIGHT_CHAR_X);
    b.staticField("DEFAULT_CHAR_Y", &DialogueBoxOrvix::DEFAULT_CHAR_Y);
    b.staticField("DEFAULT_TEXT_X", &DialogueBoxOrvix::DEFAULT_TEXT_X);
    b.staticField("DEFAULT_TEXT_Y", &DialogueBoxOrvix::DEFAULT_TEXT_Y);
    b.staticField("LONG_TEXT_ADD", &DialogueBoxOrvix::LONG_TEXT_ADD);
    b.field("dialogue", &DialogueBoxOrvix::dialogue);
    b.field("dialogueList", &DialogueBoxOrvix::dialogueList);
    b.field("finishThing", &DialogueBoxOrvix::finishThing);
    b.field("nextDialogueThing", &DialogueBoxOrvix::nextDialogueThing);
    b.field("skipDialogueThing", &DialogueBoxOrvix::skipDialogueThing);
    b.field("bgFade", &DialogueBoxOrvix::bgFade);
    b.field("box", &DialogueBoxOrvix::box);
    b.field("textToType", &DialogueBoxOrvix::textToType);
    b.field("currentText", &DialogueBoxOrvix::currentText);
    b.field("offsetPos", &DialogueBoxOrvix::offsetPos);
    b.field("textBoxTypes", &DialogueBoxOrvix::textBoxTypes);
    b.field("curCharacter", &DialogueBoxOrvix::curCharacter);
    b.field("dialogueStarted", &DialogueBoxOrvix::dialogueStarted);
    b.field("dialogueEnded", &DialogueBoxOrvix::dialogueEnded);
    b.field("scrollSpeed", &DialogueBoxOrvix::scrollSpeed);
    b.field("daText", &DialogueBoxOrvix::daText);
    b.field("ignoreThisFrame", &DialogueBoxOrvix::ignoreThisFrame);
    b.field("closeSound", &DialogueBoxOrvix::closeSound);
    b.field("closeVolume", &DialogueBoxOrvix::closeVolume);
    b.field("lastCharacter", &DialogueBoxOrvix::lastCharacter);
    b.field("lastBoxType", &DialogueBoxOrvix::lastBoxType);
    // Each read builds a new array for the script. Its entries are the real portraits, but adding
    // to the array or removing from it does not change the box's own list.
    b.rawField("arrayCharacters", [](DialogueBoxOrvix& d) {
        auto list = rt::make<rt::Array>();
        for (auto& face : d.arrayCharacters) list->push(rt::Value(face.get()));
        return rt::Value(list);
    });
    b.method("spawnCharacters", &DialogueBoxOrvix::spawnCharacters);
    b.method("startNextDialog", &DialogueBoxOrvix::startNextDialog);
    b.staticMethod("parseDialogue", &DialogueBoxOrvix::parseDialogue);
    b.staticMethod("updateBoxOffsets", &DialogueBoxOrvix::updateBoxOffsets);
}

}  // namespace game
