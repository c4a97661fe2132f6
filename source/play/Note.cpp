// A chart note: skin, note type, sustain shape, hit window and its placement from a receptor.
#include "source/play/Note.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "source/play/StrumNote.h"

namespace game {

// Builds chart notes, chains each to the one before it, and keeps them timed and placed until they
// are removed. Construction sets the texture, which runs reloadNote; that takes the previous
// note's skin when it matches and loads one otherwise. A hold piece starts out as the end of its
// hold and turns the piece before it into a stretched body, so pieces have to be made in order.
// During play, update judges the hit window from the song position and followStrum derives the
// place from a receptor. Changing the type or the speed multiplier later goes through setters that
// redo the skin or the size.
double Note::swagWidth = 160 * 0.7;

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction after it is unsigned and would wrap for a
    // text shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string currentAnimName(const px::PxSprite& sprite) {
    // An empty answer stands for no animation, which reloadNote takes as nothing to restore.
    return sprite.animation && sprite.animation->get_curAnim() ? sprite.animation->get_name().value_or("") : "";
}

// Loads `key` whole, then cut into a grid of `columns` by `rows`; false when the image is missing.
bool loadGrid(px::PxSprite& sprite, const std::string& key, int32_t columns, int32_t rows) {
    auto graphic = Paths::image(key);
    if (!graphic) return false;
    // The whole picture is loaded first so that its width and height can be divided: 68 by 85 cut
    // into 4 columns and 5 rows gives frames of 17 by 17.
    sprite.loadGraphic(rt::Value(graphic));
    // Each frame at least a pixel: an image smaller than the grid gives fewer frames.
    const int32_t w = std::max(1, rt::toInt(std::floor(sprite.get_width() / columns)));
    const int32_t h = std::max(1, rt::toInt(std::floor(sprite.get_height() / rows)));
    sprite.loadGraphic(rt::Value(graphic), true, w, h);
    return true;
}

// The engine sprite's own "shader" field, which a note's stands in front of.
const rt::FieldInfo* spriteShaderField() {
    // Looked up by name on the first call and kept for the later ones.
    static const rt::FieldInfo* field = rt::ClassInfo::find("px.PxSprite")->findField("shader");
    return field;
}

// The frame positions each prefix of the note skin in use names, found once for the skin: every
// note of a chart plays the same few animations of the same frames, and a skin may hold a
// hundred thousand frames to walk. Made again when the notes take another frame collection or it
// gains or loses frames.
struct NoteSkinPrefixMemo {
    // Weak, so the memo does not keep a skin alive that no note uses any more.
    rt::WeakRef<px::PxFramesCollection> frames;
    // Compared with the collection's present size to notice frames added to or removed from the
    // same collection.
    size_t frameCount = 0;
    std::unordered_map<std::string, std::vector<int32_t>> positions;
};

NoteSkinPrefixMemo& noteSkinPrefixMemo() {
    static NoteSkinPrefixMemo memo;
    return memo;
}

}  // namespace

// The reference points into the shared memo and holds only until a call with other frames clears
// it, so a caller should use or copy the list at once.
const std::vector<int32_t>& Note::skinPrefixPositions(px::PxFramesCollection& frames, const std::string& prefix) {
    NoteSkinPrefixMemo& memo = noteSkinPrefixMemo();
    if (memo.frames.get() != &frames || memo.frameCount != frames.frames.size()) {
        memo.frames = &frames;
        memo.frameCount = frames.frames.size();
        memo.positions.clear();
    }
    auto found = memo.positions.find(prefix);
    // An empty list counts as found too, so a prefix the skin lacks is searched for only once.
    if (found != memo.positions.end()) return found->second;
    // What addByPrefix would play: the frames with the prefix, ordered by the number after it.
    std::vector<int32_t>& out = memo.positions[prefix];
    if (animation) {
        std::vector<rt::Ref<px::PxFrame>> named;
        animation->findByPrefix(named, prefix);
        rt::Array list;
        animation->byPrefixHelper(list, named, prefix);
        out.reserve(list.items.size());
        for (const rt::Value& v : list.items) out.push_back(v.asInt());
    }
    return out;
}

void Note::addSkinAnimation(const std::string& name, const std::string& prefix) {
    px::PxFramesCollection* frames = animation ? animation->spriteFrames() : nullptr;
    if (!frames) return;
    // Each note keeps a list of its own (a script may change one note's animation), made from
    // the skin's positions found once.
    const std::vector<int32_t>& positions = skinPrefixPositions(*frames, prefix);
    // With no matching frames nothing is added, and an animation already held under this name
    // stays. loadNoteAnims relies on that for its fallback.
    if (!positions.empty()) animation->add(name, positions, 30, true, false, false);
}

Note::Note(double time, int32_t lane, const rt::Ref<Note>& previous, bool sustainNote, bool editorNote)
    : px::PxSprite(0, 0), extraData(rt::make<rt::Map>()) {
    beginConstructionHold();
    // The previous note, the sustain flag and the editor flag are set before the texture, because
    // loading the skin reads all three.
    set_prevNote(previous);
    isSustainNote = sustainNote;
    inEditor = editorNote;
    if (isSustainNote) {
        // followStrum multiplies the receptor's alpha by this, so a hold stays at 60 percent of
        // it, and with copyAngle off its pieces do not turn with the receptor.
        multAlpha = 0.6;
        copyAngle = false;
        hitsoundDisabled = true;
    }

    bool middle = SettingsAccess::flag("middleScroll");
    set_x(x + (middle ? PlayStateAccess::STRUM_X_MIDDLESCROLL : PlayStateAccess::STRUM_X) + 50);
    // Starts far above its place, out of view until something such as followStrum positions it.
    set_y(y - 2000);
    strumTime = time;
    // The player's offset shifts the time in play only; in the editor the note keeps the chart's
    // own time.
    if (!inEditor) strumTime += SettingsAccess::setting("noteOffset").asInt();

    noteData = lane;
    // A note with a negative lane gets no skin, no colour shift and no lane position.
    if (noteData >= 0) {
        // The empty name leaves the choice to reloadNote: the song's arrowSkin, or NOTE_assets
        // when that is empty too.
        set_texture(std::string());
        // Each piece of a hold has a colour shift of its own; they draw with one shader until one
        // of them changes (a long hold is tens of thousands of pieces).
        Note* before = previous.get();
        if (isSustainNote && before && before != this && before->noteData == noteData && before->colorSwap)
            colorSwap = ColorSwap::sharing(*before->colorSwap);
        else
            colorSwap = rt::make<ColorSwap>();
        colorSwap->drawOn(*this);
        // Lanes are 160 * 0.7 = 112 pixels apart, so lane 2 lies 224 pixels to the right of lane
        // 0.
        set_x(x + swagWidth * noteData);
        if (!isSustainNote && noteData < 4) animation->play(laneColor() + "Scroll");
    }

    // Used without a null test, here and in takeSkinOfPrevious, where a note that is its own
    // previous counts as having none. A change to get_prevNote has to keep its answer non-null.
    Note* prev = get_prevNote();
    prev->nextNote = this;

    if (!isSustainNote) {
        earlyHitMult = 1;
    } else {
        set_alpha(0.6);
        flipY = SettingsAccess::flag("downScroll");
        // Half the old width is added and, once the end piece is shown and measured, half the new
        // one is taken off. Going from 110 to 36 wide adds 55 - 18 = 37, which centres the narrow
        // piece where the wide picture stood.
        offsetX += get_width() / 2;
        animation->play(laneColor() + "holdend");
        updateHitbox();
        offsetX -= get_width() / 2;
        if (PlayStateAccess::isPixelStage) offsetX += 30;

        // Each piece is made as an end, and the next piece of the hold turns it into a body here.
        if (prev->isSustainNote) {
            // The previous piece stops being the end: stretch it to one step at the scroll speed.
            prev->animation->play(prev->laneColor() + "hold");
            // With steps of 125 ms the factor is 1.25 * 1.05 = 1.3125, and a song speed of 2 makes
            // it 2.625. It multiplies the present scale, so it must run once for each piece.
            prev->scale->y *= Conductor::stepCrochet / 100 * 1.05;
            if (PlayStateAccess::instance) prev->scale->y *= PlayStateAccess::number("songSpeed", 1);
            if (PlayStateAccess::isPixelStage) {
                prev->scale->y *= 1.19;
                // The height read here is that of the new piece, not of prev, and it is read
                // before the new piece is enlarged by the pixel zoom below.
                prev->scale->y *= 6 / get_height();
            }
            // The hitbox does not follow a direct change of scale, so it is measured again after
            // the stretch.
            prev->updateHitbox();
        }
        if (PlayStateAccess::isPixelStage) {
            scale->y *= PlayStateAccess::daPixelZoom;
            updateHitbox();
        }
    }
    // Applied last, when the centring and the pixel corrections have all gone into offsetX.
    set_x(x + offsetX);
    endConstructionHold();
}

std::string Note::laneColor() const {
    // Lanes past the colours wrap round: lane 5 with four colours takes colour 1. A negative lane
    // or an emptied list gives an empty name.
    if (noteData < 0 || colArray.empty()) return {};
    return colArray[size_t(noteData) % colArray.size()];
}

// A note a script destroyed, or took the animation controller of, keeps its look as it was: no skin
// or resize reaches it.
void Note::reloadNote(const std::string& prefix, const std::string& textureName, const std::string& suffix) {
    if (destroyed() || !animation) return;
    // The first name that is not empty wins: the one asked for, the song's arrowSkin, then
    // NOTE_assets.
    std::string skin = textureName;
    if (skin.empty()) skin = PlayStateAccess::songText("arrowSkin");
    if (skin.empty()) skin = "NOTE_assets";

    // Read before the frames are replaced, so the animation shown now can be started again on the
    // new skin at the end.
    std::string animName = currentAnimName(*this);

    // The prefix belongs to the file name, not to the folder: "skins/arrows" with the prefix
    // "HURT" becomes "skins/HURTarrows".
    size_t slash = skin.rfind('/');
    std::string folder = slash == std::string::npos ? "" : skin.substr(0, slash + 1);
    std::string last = slash == std::string::npos ? skin : skin.substr(slash + 1);
    std::string name = folder + prefix + last + suffix;

    // A hold body carries its stretch in scale->y. The sizing below sets the scale anew, so the
    // stretch is put back afterwards.
    double lastScaleY = scale->y;
    if (PlayStateAccess::isPixelStage) {
        const std::string key = "pixelUI/" + name + (isSustainNote ? "ENDS" : "");
        // The "pixel:" and "atlas:" marks keep one name loaded as a grid and as an atlas from
        // passing for the same skin.
        bool loaded = takeSkinOfPrevious("pixel:" + key);
        if (!loaded) {
            // Hold pieces have a sheet of their own with 2 rows, while the note sheet is cut into
            // 5; both have 4 columns.
            loaded = loadGrid(*this, key, 4, isSustainNote ? 2 : 5);
            rememberSkin(loaded ? "pixel:" + key : std::string());
        }
        // When the image is missing, the frames, size and animations stay as they were.
        if (loaded) {
            // Measured before the pixel zoom is applied, because followStrum multiplies by the
            // zoom itself.
            if (isSustainNote) originalHeightForCalcs = get_height();
            setGraphicSize(std::trunc(get_width() * PlayStateAccess::daPixelZoom));
            loadPixelNoteAnims();
            antialiasing = false;
            if (isSustainNote) {
                // Replaces the previous correction rather than adding a second one.
                offsetX += lastNoteOffsetXForPixelAutoAdjusting;
                // With a zoom of 6 and a width of 42 this is (42 - 7) * 3 = 105. Reloading at the
                // same width takes off what was just added back, so offsetX does not drift.
                lastNoteOffsetXForPixelAutoAdjusting = (get_width() - 7) * (PlayStateAccess::daPixelZoom / 2);
                offsetX -= lastNoteOffsetXForPixelAutoAdjusting;
            }
        }
    } else {
        if (!takeSkinOfPrevious("atlas:" + name)) {
            auto atlas = Paths::getSparrowAtlas(name);
            // A missing atlas leaves the old frames in place, and the animations below are then
            // looked for in those.
            if (atlas) set_frames(atlas);
            rememberSkin(atlas ? "atlas:" + name : std::string());
        }
        loadNoteAnims();
        antialiasing = SettingsAccess::flag("globalAntialiasing");
    }
    if (isSustainNote) scale->y = lastScaleY;
    updateHitbox();

    if (!animName.empty()) animation->play(animName, true);

    // The editor's cell size overrides the play size set above, so the hitbox is measured once
    // more.
    if (inEditor) {
        setGraphicSize(kEditorGridSize, kEditorGridSize);
        updateHitbox();
    }
}

// Reuses the frames of the previous note and spares a load for each note of a long chart. It
// answers false, and the caller loads, unless that note remembers this very key and still shows
// the frames it was remembered with.
bool Note::takeSkinOfPrevious(const std::string& key) {
    Note* before = get_prevNote();
    if (before == this || before->destroyed() || !before->skinKey_ || *before->skinKey_ != key) return false;
    px::PxFramesCollection* shown = before->frames.get();
    if (!shown || shown != before->skinFrames_.get()) return false;  // a script gave it other frames
    px::PxGraphic* picture = shown->get_parent();
    // Frames can outlive their picture; with the picture destroyed there is nothing left to draw,
    // so the skin is loaded again.
    if (!picture || picture->isDestroyed()) return false;
    set_frames(before->frames);
    // Shares the string instead of copying it, so a run of notes with one skin holds a single key.
    skinKey_ = before->skinKey_;
    skinFrames_ = shown;
    return true;
}

void Note::rememberSkin(const std::string& key) {
    // An empty key or missing frames clears the memory, and the next note then loads for itself.
    skinKey_ = key.empty() || !frames ? nullptr : std::make_shared<const std::string>(key);
    skinFrames_ = skinKey_ ? frames.get() : nullptr;
}

std::optional<std::string> Note::set_texture(const std::optional<std::string>& value) {
    // The skin is reloaded only when the value changes. Null is loaded as an empty name, yet null
    // and empty still count as different values.
    if (value != texture) reloadNote("", value.value_or(""));
    texture = value;
    return value;
}

std::optional<std::string> Note::set_noteType(const std::optional<std::string>& value) {
    rt::Value splash = PlayStateAccess::SONG.isNull()
                           ? rt::Value()
                           : rt::getField(PlayStateAccess::SONG, "splashSkin", rt::NullMode::Lenient);
    // Starts from the song's splash skin, or none, so that the type below can put its own in its
    // place.
    noteSplashTexture = splash.isNull() ? std::nullopt : std::optional<std::string>(splash.toString());

    // The lane's colours go in first: the hurt type zeroes them below, and the splash takes
    // whatever remains at the end.
    if (colorSwap) colorSwap->applyLane(noteData);

    if (noteData >= 0 && value != noteType) {
        const std::string type = value.value_or("");
        if (type == "Hurt Note") {
            // Reads mustPress, so that has to be set before the type is.
            ignoreNote = mustPress;
            // Only the prefix is given, so the skin comes from the song: with no arrowSkin the
            // file is "HURTNOTE_assets".
            reloadNote("HURT");
            noteSplashTexture = "HURTnoteSplashes";
            colorSwap->set_hue(0);
            colorSwap->set_saturation(0);
            colorSwap->set_brightness(0);
            lowPriority = true;
            // A hold has many pieces, and each costs 0.1 where a single note costs 0.3.
            missHealth = isSustainNote ? 0.1 : 0.3;
            hitCausesMiss = true;
        } else if (type == "Alt Animation") {
            animSuffix = "-alt";
        } else if (type == "No Animation") {
            noAnimation = true;
            noMissAnimation = true;
        } else if (type == "GF Sing") {
            gfNote = true;
        }
        noteType = value;
    }

    // Copied after the type had its say, so the splash has the same colours as the note.
    if (colorSwap) {
        noteSplashHue = colorSwap->hue;
        noteSplashSat = colorSwap->saturation;
        noteSplashBrt = colorSwap->brightness;
    }
    return value;
}

double Note::set_multSpeed(double value) {
    // The ratio needs the old multiplier, so the resize comes before the assignment: going from 2
    // to 3 stretches a hold body by 1.5.
    resizeByRatio(value / multSpeed);
    multSpeed = value;
    return value;
}

void Note::resizeByRatio(double ratio) {
    if (!isSustainNote || destroyed() || !animation || !animation->get_curAnim()) return;
    // An end piece keeps its height at every speed; only the bodies between are stretched.
    if (endsWith(currentAnimName(*this), "end")) return;
    scale->y *= ratio;
    updateHitbox();
}

void Note::loadNoteAnims() {
    std::string color = laneColor();
    // The 0 is the first digit of the frame number. It keeps the bare colour from also matching
    // names such as "purple hold piece".
    addSkinAnimation(color + "Scroll", color + "0");
    if (isSustainNote) {
        // Some sheets name the left lane's end piece with this spelling; a correctly named one
        // added next replaces it.
        addSkinAnimation("purpleholdend", "pruple end hold");
        addSkinAnimation(color + "holdend", color + " hold end");
        addSkinAnimation(color + "hold", color + " hold piece");
    }
    // The same 0.7 as in swagWidth, cut to whole pixels: a frame 157 wide is drawn 109 wide.
    setGraphicSize(std::trunc(get_width() * 0.7));
    updateHitbox();
}

void Note::loadPixelNoteAnims() {
    std::string color = laneColor();
    // The column of the lane in the sheet. With 4 columns, p + 4 is the same column one row down,
    // so for p = 2 a hold body is frame 2 and its end is frame 6.
    int32_t p = noteData >= 0 && !pixelInt.empty() ? pixelInt[size_t(noteData) % pixelInt.size()] : 0;
    if (isSustainNote) {
        animation->add(color + "holdend", {p + 4});
        animation->add(color + "hold", {p});
    } else {
        animation->add(color + "Scroll", {p + 4});
    }
}

void Note::update(double elapsed) {
    px::PxSprite::update(elapsed);

    const double position = Conductor::songPosition, safe = Conductor::safeZoneOffset;
    if (mustPress) {
        // At position 10000 with a safe zone of 160 and both multipliers at 1, notes timed between
        // 9840 and 10160 can be hit, the bounds themselves excluded.
        canBeHit = strumTime > position - safe * lateHitMult && strumTime < position + safe * earlyHitMult;
        // Lateness uses the whole safe zone, whatever lateHitMult is, and a note already hit is
        // never marked.
        if (strumTime < position - safe && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        if (strumTime < position + safe * earlyHitMult) {
            // The other side's notes count as hit once their time comes. A hold piece may count
            // earlier, inside the early window, when the piece before it was hit.
            if ((isSustainNote && get_prevNote()->wasGoodHit) || strumTime <= position) wasGoodHit = true;
        }
    }

    if (tooLate && !inEditor && alpha > 0.3) set_alpha(0.3);
}

void Note::removeFrom(px::PxTypedGroup<Note>& notes) {
    // The group may hold the last reference, so this one keeps the note alive through remove until
    // destroy has run.
    rt::Ref<Note> keep(this);
    active = false;
    set_visible(false);
    kill();
    notes.remove(this, true);
    destroy();
}

void Note::followStrum(const StrumNote& strum, double songPosition, double songSpeed, double chartBpm) {
    const double strumX = strum.x + offsetX;
    const double strumY = strum.y + offsetY;
    const double strumAngle = strum.angle + offsetAngle;
    const double strumAlpha = strum.alpha * multAlpha;
    const bool down = strum.downScroll;

    // Pixels from the receptor along its direction, 0 at the note's own time. One second early at
    // speed 2 gives -0.45 * -1000 * 2 = 900, and -900 when the receptor scrolls down.
    distance = (down ? 0.45 : -0.45) * (songPosition - strumTime) * songSpeed * multSpeed;
    const double a = strum.direction * M_PI / 180;
    // A direction of 90 is straight down the screen and adds no turn of its own.
    if (copyAngle) set_angle(strum.direction - 90 + strumAngle);
    if (copyAlpha) set_alpha(strumAlpha);
    if (copyX) set_x(strumX + std::cos(a) * distance);
    // Each copy flag frees one property for a script to set; with copyY off the sustain
    // corrections below are skipped too.
    if (!copyY) return;
    double ny = strumY + std::sin(a) * distance;
    if (down && isSustainNote) {
        // Pieces are drawn from their top edge: move them down to meet the receptor.
        const double beat = 1000 * (60 / chartBpm);
        // The end piece has corrections of its own. At 100 BPM a beat is 600 ms, so at speed 1 it
        // moves by 10.5 * 1.5 * 1.5 = 23.625, the second term is 0, and outside pixel stages 19
        // comes off, leaving 4.625.
        if (endsWith(currentAnimName(*this), "end")) {
            ny += 10.5 * (beat / 400) * 1.5 * songSpeed + 46 * (songSpeed - 1);
            ny -= 46 * (1 - beat / 600) * songSpeed;
            if (PlayStateAccess::isPixelStage)
                ny += 8 + (6 - originalHeightForCalcs) * PlayStateAccess::daPixelZoom;
            else
                ny -= 19;
        }
        // Applies to bodies and ends alike: half a lane, 56 pixels, at speed 1, and 56 - 60.5 =
        // -4.5 at speed 2.
        ny += swagWidth / 2 - 60.5 * (songSpeed - 1);
        // Vanishes at 100 BPM or at speed 1; 200 BPM at speed 2 adds 27.5.
        ny += 27.5 * (chartBpm / 100 - 1) * (songSpeed - 1);
    }
    set_y(ny);
}

RT_REGISTER_CLASS(Note, "Note", px::PxSprite) {
    // The defaults fill the last three parameters, so a script can make a note from a time and a
    // lane alone.
    b.constructor<double, int32_t, rt::Ref<Note>, bool, bool>({rt::Value(), rt::Value(false), rt::Value(false)});
    b.staticField("swagWidth", &Note::swagWidth);
    b.field("extraData", &Note::extraData);
    b.field("strumTime", &Note::strumTime);
    b.field("mustPress", &Note::mustPress);
    b.field("noteData", &Note::noteData);
    b.field("canBeHit", &Note::canBeHit);
    b.field("tooLate", &Note::tooLate);
    b.field("wasGoodHit", &Note::wasGoodHit);
    b.field("ignoreNote", &Note::ignoreNote);
    b.field("hitByOpponent", &Note::hitByOpponent);
    b.field("noteWasHit", &Note::noteWasHit);
    b.rawField(
        "prevNote", [](Note& n) { return rt::Value(n.get_prevNote()); },
        [](Note& n, const rt::Value& v) { n.set_prevNote(rt::Ref<Note>(v.as<Note>())); });
    b.rawField(
        "nextNote", [](Note& n) { return rt::Value(n.nextNote.get()); },
        [](Note& n, const rt::Value& v) { n.nextNote = v.as<Note>(); });
    b.field("spawned", &Note::spawned);
    // Builds a new list at each read and leaves out pieces that are gone. Changing that list does
    // not change the note's tail.
    b.rawField("tail", [](Note& n) {
        auto list = rt::make<rt::Array>();
        for (const auto& piece : n.tail)
            if (piece.get()) list->push(rt::Value(piece.get()));
        return rt::Value(list);
    });
    b.field("parent", &Note::parent);
    b.field("blockHit", &Note::blockHit);
    b.field("sustainLength", &Note::sustainLength);
    b.field("isSustainNote", &Note::isSustainNote);
    // Bound with its setter, so assigning the type from a script also brings the skin, flags and
    // splash that go with it.
    b.property("noteType", &Note::noteType, &Note::get_noteType, &Note::set_noteType);
    b.field("eventName", &Note::eventName);
    b.field("eventLength", &Note::eventLength);
    b.field("eventVal1", &Note::eventVal1);
    b.field("eventVal2", &Note::eventVal2);
    b.requiredField("colorSwap", &Note::colorSwap);
    b.field("inEditor", &Note::inEditor);
    b.field("animSuffix", &Note::animSuffix);
    b.field("gfNote", &Note::gfNote);
    b.field("earlyHitMult", &Note::earlyHitMult);
    b.field("lateHitMult", &Note::lateHitMult);
    b.field("lowPriority", &Note::lowPriority);
    b.field("colArray", &Note::colArray);
    b.field("pixelInt", &Note::pixelInt);
    b.field("noteSplashDisabled", &Note::noteSplashDisabled);
    b.field("noteSplashTexture", &Note::noteSplashTexture);
    b.field("noteSplashHue", &Note::noteSplashHue);
    b.field("noteSplashSat", &Note::noteSplashSat);
    b.field("noteSplashBrt", &Note::noteSplashBrt);
    b.field("offsetX", &Note::offsetX);
    b.field("offsetY", &Note::offsetY);
    b.field("offsetAngle", &Note::offsetAngle);
    b.field("multAlpha", &Note::multAlpha);
    b.property("multSpeed", &Note::multSpeed, &Note::get_multSpeed, &Note::set_multSpeed);
    b.field("copyX", &Note::copyX);
    b.field("copyY", &Note::copyY);
    b.field("copyAngle", &Note::copyAngle);
    b.field("copyAlpha", &Note::copyAlpha);
    b.field("hitHealth", &Note::hitHealth);
    b.field("missHealth", &Note::missHealth);
    b.field("rating", &Note::rating);
    b.field("ratingMod", &Note::ratingMod);
    b.field("ratingDisabled", &Note::ratingDisabled);
    b.property("texture", &Note::texture, &Note::get_texture, &Note::set_texture);
    b.field("noAnimation", &Note::noAnimation);
    b.field("noMissAnimation", &Note::noMissAnimation);
    b.field("hitCausesMiss", &Note::hitCausesMiss);
    b.field("distance", &Note::distance);
    b.field("hitsoundDisabled", &Note::hitsoundDisabled);
    b.field("lastNoteOffsetXForPixelAutoAdjusting", &Note::lastNoteOffsetXForPixelAutoAdjusting);
    b.field("lastNoteScaleToo", &Note::lastNoteScaleToo);
    b.field("originalHeightForCalcs", &Note::originalHeightForCalcs);
    // With every argument left out, the note reloads the song's own skin.
    b.method("reloadNote", &Note::reloadNote, {rt::Value(""), rt::Value(""), rt::Value("")});
    b.method("set_texture", &Note::set_texture);
    b.method("set_noteType", &Note::set_noteType);
    b.method("set_multSpeed", &Note::set_multSpeed);
    b.method("resizeByRatio", &Note::resizeByRatio);
    b.method("loadNoteAnims", &Note::loadNoteAnims);
    b.method("loadPixelNoteAnims", &Note::loadPixelNoteAnims);
    // A script that reads the shader a note draws with may change its values: the note's colour
    // shift then takes a shader of its own first, so the pieces it shared one with keep theirs; a
    // note still drawing with a shared shader its shift no longer holds (the shift replaced by a
    // script) takes a copy of it.
    b.rawField(
        "shader",
        [](Note& n) {
            // Null when the note draws with some other kind of shader, which is then handed out
            // untouched.
            auto* drawn = dynamic_cast<ColorSwapShader*>(n.shader.get());
            if (drawn && n.colorSwap && drawn == n.colorSwap->shader.get())
                n.colorSwap->ownShader();
            else if (drawn && drawn->shared)
                n.shader = drawn->copy();
            // Read after the exchange above, so the script receives the shader the note has now.
            return spriteShaderField()->get(n);
        },
        [](Note& n, const rt::Value& v) { spriteShaderField()->set(n, v); });
    b.method("get_prevNote", &Note::get_prevNote);
    b.method("set_prevNote", &Note::set_prevNote);
}

}  // namespace game
