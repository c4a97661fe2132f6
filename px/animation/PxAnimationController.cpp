/*
 * Builds named frame animations for a sprite and plays one of them at a time. A definition may
 * come as sheet positions, frame names, numbered name patterns or a bare prefix; it becomes a list
 * of positions in the sprite's frames, which store() checks against the limits, charges for memory
 * and puts in the name map. play() picks the current animation, update() steps it, and
 * set_frameIndex() shows a frame on the sprite and fires the callback. A prerotated animation
 * follows the sprite's angle while nothing is current. The script bindings at the end wrap the
 * same methods and turn a refused charge into a script error. After destroy() the map and the
 * sprite are null, so methods that read them test for null first.
 */
#include "px/animation/PxAnimationController.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxPrerotatedAnimation.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "px/graphics/frames/PxModInput.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace px {

double PxAnimationController::globalSpeed = 1;

namespace {

// Used in warnings; an absent name prints as the word null inside the quotes.
std::string quoted(const std::optional<std::string>& name) {
    return "\"" + (name ? *name : "null") + "\"";
}

// A frame number inside a frame name: blanks, a sign, then "0x" and hex digits or decimal digits,
// up to the first other character; beyond the 32-bit range it sticks at the range's ends.
std::optional<int32_t> parseFrameNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && rt::isSpace(s, i)) ++i;
    bool negative = false;
    // The index moves past the sign in the same expression that tests it, so a plus is consumed
    // too and leaves the number positive.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    // Both characters of the marker must be there. "0x1F" reads as 31, while "0x" with no hex
    // digit after it has its marker skipped and ends with no number at all.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    int64_t value = 0;
    bool any = false;
    // One above the largest 32-bit value, so that -2147483648 can still be reached after the sign
    // is applied; the final clamp brings a positive number at the cap down to 2147483647.
    constexpr int64_t kCap = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int digit = c >= '0' && c <= '9'                 ? c - '0'
                    : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
        // Text after the digits ends the number without spoiling it: "12b" gives 12 in base 10.
        if (digit < 0) break;
        any = true;
        // Capping at each step keeps the next multiplication far inside 64 bits, however many
        // digits follow.
        value = std::min(value * base + digit, kCap);
    }
    // Tells "no digits" apart from a real 0: an empty text or a lone sign gives no number, "000"
    // gives 0.
    if (!any) return std::nullopt;
    if (negative) value = -value;
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The new list belongs to nobody else yet, which lets add() pass it on as the animation's own.
rt::Ref<rt::Array> arrayOf(const std::vector<int32_t>& values) {
    auto list = rt::make<rt::Array>();
    list->items.reserve(values.size());
    for (int32_t v : values) list->push(rt::Value(v));
    return list;
}

}  // namespace

// ---- Life cycle

PxAnimationController::PxAnimationController(IPxAnimatedSprite* sprite, bool insideSprite)
    : _sprite(sprite), _animations(std::make_unique<AnimationMap>()), _insideSprite(insideSprite && sprite) {
    // A controller that does not live inside its sprite also records the sprite as an rt::Object.
    // The cast gives null for a null sprite or one that is not such an object. A null sprite
    // counts as not inside, whatever the flag says.
    if (!_insideSprite) _spriteObject = dynamic_cast<rt::Object*>(sprite);
}

PxAnimationController::~PxAnimationController() = default;

// The order matters: clearing the animations leaves a fresh empty map behind, so the map is set to
// null after that call. A null map is what exists(), getByName() and the list methods check for,
// and store() makes a new one when a definition arrives later.
void PxAnimationController::destroy() {
    destroyAnimations();
    _animations = nullptr;
    callback = nullptr;
    _sprite = nullptr;
    _spriteObject = nullptr;
    _insideSprite = false;
}

// Empties both sources of motion, so that createPrerotated() and copyFrom() start from nothing.
void PxAnimationController::destroyAnimations() {
    clearAnimations();
    clearPrerotated();
}

void PxAnimationController::clearAnimations() {
    if (_animations) {
        // Taken first: destroying cannot run callbacks, but the map is ours to replace.
        std::unique_ptr<AnimationMap> old = std::move(_animations);
        // During this loop _animations is null, so a lookup by name made meanwhile finds nothing
        // rather than a half-destroyed entry.
        for (auto& [key, anim] : *old)
            if (anim) anim->destroy();
    }
    // Made even when there was no map before, so the caller is left with an empty map that can be
    // filled. The current animation is dropped without stop(), as it belongs to what was just
    // cleared.
    _animations = std::make_unique<AnimationMap>();
    _curAnim = nullptr;
}

// Does nothing but reset the reference when there is no prerotated animation, so it can be called
// repeatedly.
void PxAnimationController::clearPrerotated() {
    if (_prerotated) _prerotated->destroy();
    _prerotated = nullptr;
}

// Replaces this controller's animations with new ones built from the other's definitions, then
// takes over its current animation and shown frame. Each definition goes through add(), so it is
// checked against this sprite's frames: with 4 frames here, an animation using position 6 loses
// that entry and a warning is given.
PxAnimationController* PxAnimationController::copyFrom(PxAnimationController* controller) {
    // Copying onto itself would destroy the very animations it copies.
    if (!controller || controller == this) return this;
    // Holds the source while this controller's animations are destroyed, in case they held the
    // last reference to it.
    rt::Ref<PxAnimationController> source(controller);
    destroyAnimations();
    if (source->_animations) {
        // A snapshot of references, so that the adds below do not run while the source's map is
        // being walked.
        std::vector<rt::Ref<PxAnimation>> anims;
        for (auto& [key, anim] : *source->_animations) anims.push_back(anim);
        for (auto& anim : anims) {
            if (anim && anim->frames)
                add(anim->name ? *anim->name : std::string(), anim->frames, anim->frameRate, anim->looped, anim->flipX,
                    anim->flipY);
        }
    }
    if (source->_prerotated) createPrerotated();
    // The animation is started before the frame index is set, because playing may show a frame of
    // its own; the source's index has to be the last one applied.
    if (Name name = source->get_name()) set_name(name);
    set_frameIndex(source->frameIndex);
    return this;
}

// Destroys every named animation first, so definitions meant to live beside the prerotated one
// must be added after this call. Without an argument the animation is tied to this controller.
void PxAnimationController::createPrerotated(PxAnimationController* controller) {
    destroyAnimations();
    if (!controller) controller = this;
    IPxAnimatedSprite* s = sprite();
    // With no sprite both the baked step and the angle fall back to 0.
    _prerotated = rt::make<PxPrerotatedAnimation>(controller, s ? s->animatedBakedRotationAngle() : 0.0);
    _prerotated->set_angle(s ? s->animatedAngle() : 0.0);
}

// ---- The name map

bool PxAnimationController::exists(const std::string& name) const {
    return _animations && _animations->contains(name);
}

// Gives back a counted reference, so a caller such as remove() or append() keeps the animation
// alive even once it has left the map.
rt::Ref<PxAnimation> PxAnimationController::getByName(const std::string& name) const {
    if (!_animations) return nullptr;
    const rt::Ref<PxAnimation>* found = _animations->find(name);
    return found ? *found : nullptr;
}

// Copies the keys, so the caller may add or remove animations while going through the result.
std::vector<std::string> PxAnimationController::getNameList() const {
    std::vector<std::string> names;
    if (_animations)
        for (auto& [key, anim] : *_animations) names.push_back(key);
    return names;
}

// Each entry is a counted reference in a separate vector; changing the map later neither alters
// the list nor frees what it holds.
std::vector<rt::Ref<PxAnimation>> PxAnimationController::getAnimationList() const {
    std::vector<rt::Ref<PxAnimation>> list;
    if (_animations)
        for (auto& [key, anim] : *_animations) list.push_back(anim);
    return list;
}

void PxAnimationController::remove(const std::string& name) {
    // This local reference carries the animation past the erase, which may release the map's own
    // hold, so that destroy() below still has an object to work on. An unknown name is ignored
    // without a warning.
    rt::Ref<PxAnimation> anim = getByName(name);
    if (!anim) return;
    _animations->erase(name);
    // The current animation goes with it, rather than being stepped after its destruction.
    if (_curAnim == anim) _curAnim = nullptr;
    anim->destroy();
}

void PxAnimationController::rename(const std::string& oldName, const std::string& newName) {
    rt::Ref<PxAnimation> anim = getByName(oldName);
    if (!anim) {
        PxG::warn("No animation called " + quoted(oldName));
        return;
    }
    // Only the length of the new name is checked here: the entry moves from one key to another, so
    // the number of animations does not grow.
    if (std::optional<std::string> why = nameRefusal(newName)) {
        PxG::warn("Could not rename animation: " + *why);
        return;
    }
    // Renaming to the same name would store it and then remove that very entry.
    if (oldName == newName) return;
    // Stored under the new name before the old key goes. If the new name was already taken, its
    // animation is replaced in the map without being destroyed. The animation's own name is
    // changed as well, since play() compares it with the name asked for.
    _animations->set(newName, anim);
    anim->name = newName;
    _animations->erase(oldName);
}

// ---- Playing

void PxAnimationController::play(const Name& animName, bool force, bool reversed, int32_t frame) {
    // Starting an animation can show a frame and so run the callback, which may drop the last
    // outside reference to this controller; members are still used after that.
    rt::Ref<PxAnimationController> keep(this);
    // A null name stops and clears the current animation. An unknown name is different: it only
    // warns, and the current animation goes on.
    if (!animName) {
        if (_curAnim) _curAnim->stop();
        _curAnim = nullptr;
    }
    rt::Ref<PxAnimation> anim = animName ? getByName(*animName) : nullptr;
    if (!anim) {
        PxG::warn("No animation called " + quoted(animName));
        return;
    }
    // These stay false when nothing was playing or when the same name is played again. The
    // comparison at the end then asks whether the new animation flips at all, and the sprite is
    // marked dirty if it does.
    bool oldFlipX = false;
    bool oldFlipY = false;
    // Playing the name that is already current does not stop it first; force and reversed go to
    // the animation, which settles whether to start over.
    if (_curAnim && (!_curAnim->name || *_curAnim->name != *animName)) {
        oldFlipX = _curAnim->flipX;
        oldFlipY = _curAnim->flipY;
        _curAnim->stop();
    }
    // Current before it plays, so its first frame reaches the sprite at once.
    _curAnim = anim;
    anim->play(force, reversed, frame);
    // A flip change alters the picture even if the frame stays the same, so the sprite is told.
    // Going from a "walk" with flipX true to an "idle" with flipX false compares true with false
    // and marks it dirty.
    if (oldFlipX != anim->flipX || oldFlipY != anim->flipY) {
        if (IPxAnimatedSprite* s = sprite()) s->markAnimatedDirty();
    }
}

void PxAnimationController::reset() {
    // The local reference here and in finish() and reverse() keeps the animation alive through the
    // call, even if code run by it makes another one current or removes it.
    if (rt::Ref<PxAnimation> a = _curAnim) a->reset();
}
void PxAnimationController::finish() {
    if (rt::Ref<PxAnimation> a = _curAnim) a->finish();
}
void PxAnimationController::stop() {
    // The animation stays current after stop(), so get_name() still reports it and update() still
    // reaches it.
    if (_curAnim) _curAnim->stop();
}
void PxAnimationController::pause() {
    if (_curAnim) _curAnim->pause();
}
void PxAnimationController::resume() {
    if (_curAnim) _curAnim->resume();
}
void PxAnimationController::reverse() {
    if (rt::Ref<PxAnimation> a = _curAnim) a->reverse();
}

// A current animation takes precedence; the prerotated one is turned to the sprite's angle only
// while there is none.
void PxAnimationController::update(double elapsed) {
    if (_curAnim) {
        _curAnim->update(followGlobalSpeed ? elapsed * globalSpeed : elapsed);
    } else if (_prerotated) {
        if (IPxAnimatedSprite* s = sprite()) {
            // Held locally so that clearPrerotated(), if reached from within set_angle(), cannot
            // free the object in use.
            rt::Ref<PxPrerotatedAnimation> pre = _prerotated;
            pre->set_angle(s->animatedAngle());
        }
    }
}

// ---- Frames

PxFramesCollection* PxAnimationController::spriteFrames() const {
    IPxAnimatedSprite* s = sprite();
    return s ? s->animatedFrames() : nullptr;
}

// Returns 0 when there is no sheet, which addList() reads as "this sprite has no frames".
int32_t PxAnimationController::get_numFrames() const {
    PxFramesCollection* frames = spriteFrames();
    return frames ? int32_t(frames->frames.size()) : 0;
}

// Returns -1 without a sheet.
int32_t PxAnimationController::getFrameIndex(const PxFrame* frame) const {
    PxFramesCollection* frames = spriteFrames();
    return frames ? frames->getFrameIndex(frame) : -1;
}

// A position outside the sheet, or an empty slot in it, has a duration of 0.
double PxAnimationController::getFrameDuration(int32_t index) const {
    PxFrame* frame = spriteFrameAt(index);
    return frame ? frame->duration : 0;
}

// Range-checked access that gives null for a position outside the sheet, so with 8 frames both -1
// and 8 give null. The frame stays owned by the collection.
PxFrame* PxAnimationController::spriteFrameAt(int32_t index) const {
    PxFramesCollection* frames = spriteFrames();
    if (!frames || index < 0 || size_t(index) >= frames->frames.size()) return nullptr;
    return frames->frames[size_t(index)].get();
}

// The current animation is stopped and cleared first; otherwise its next step could replace the
// frame chosen here. Both ends of the range are positions in the sheet.
void PxAnimationController::randomFrame() {
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
    set_frameIndex(PxG::random->int_(0, get_numFrames() - 1));
}

// Asks the sprite to show the frame and stores the index the sprite reports back, which need not
// be the one asked for. If the sprite shows nothing, the old index stays and the callback does not
// fire. The result is the index now in force.
int32_t PxAnimationController::set_frameIndex(int32_t value) {
    IPxAnimatedSprite* s = sprite();
    if (!s) return frameIndex;
    if (std::optional<int32_t> shown = s->showAnimatedFrameAt(value)) {
        // Stored before the callback runs, because fireCallback() passes frameIndex on as an
        // argument.
        frameIndex = *shown;
        fireCallback();
    }
    return frameIndex;
}

// No sprite, no current frame and an unnamed frame all give an absent name.
PxAnimationController::Name PxAnimationController::get_frameName() const {
    IPxAnimatedSprite* s = sprite();
    PxFrame* frame = s ? s->animatedFrame() : nullptr;
    return frame ? frame->name : std::nullopt;
}

PxAnimationController::Name PxAnimationController::set_frameName(const Name& value) {
    PxFramesCollection* frames = spriteFrames();
    // A null or unknown name changes nothing and leaves the current animation running. The value
    // given is returned in every case, so the result does not tell whether the frame was found.
    if (!value || !frames) return value;
    auto it = frames->framesByName.find(*value);
    if (it == frames->framesByName.end()) return value;
    // Cleared only once the name is known to exist, and before the frame is shown, so
    // fireCallback() reports a null animation name for it.
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
    // Goes through the position rather than the frame itself, so that frameIndex and the callback
    // stay in step with what is shown.
    if (it->second) set_frameIndex(getFrameIndex(it->second.get()));
    return value;
}

// ---- Callbacks

void PxAnimationController::fireCallback() {
    // Passes three arguments: the animation's name, its current step and the sheet position. For
    // "run" with frames {4, 5, 6} at step 1 they are "run", 1 and 5. With nothing current the name
    // is null and the sheet position is given twice.
    if (!callback) return;
    // A copy, so the function being run survives even if it replaces or clears the callback. The
    // reference below does the same for the controller.
    rt::HandedFunction fn = callback;
    rt::Ref<PxAnimationController> keep(this);
    rt::Value args[3];
    if (_curAnim) {
        args[0] = _curAnim->name ? rt::Value(*_curAnim->name) : rt::Value();
        args[1] = rt::Value(_curAnim->curFrame);
    } else {
        args[1] = rt::Value(frameIndex);
    }
    args[2] = rt::Value(frameIndex);
    fn.tryCall(args);
}

// The name comes from the caller rather than from the current animation, which may have changed by
// the time this is called.
void PxAnimationController::fireFinishCallback(const Name& name) {
    if (!finishCallback) return;
    rt::Value args[] = {name ? rt::Value(*name) : rt::Value()};
    finishCallback.tryCall(args);
}

// ---- Properties

PxAnimation* PxAnimationController::set_curAnim(PxAnimation* anim) {
    // Held from the start: stopping the old animation could otherwise release the one that is
    // about to take its place.
    rt::Ref<PxAnimation> next(anim);
    // Setting the animation that is already current neither stops nor restarts it. Setting null
    // stops the old one and leaves nothing current.
    if (next != _curAnim) {
        if (_curAnim) _curAnim->stop();
        // Played before it becomes current: its first frame does not reach the sprite.
        if (next) next->play();
    }
    _curAnim = next;
    return anim;
}

// Also null for a current animation that has no name, so a null result does not prove that nothing
// is current.
PxAnimationController::Name PxAnimationController::get_name() const {
    return _curAnim ? _curAnim->name : std::nullopt;
}

// Setting the name plays it with play()'s default arguments; null therefore stops and clears the
// current animation. The value is returned whether or not such an animation exists.
PxAnimationController::Name PxAnimationController::set_name(const Name& value) {
    play(value);
    return value;
}

// With nothing current the answer is false, so "not paused" does not mean that something is
// playing.
bool PxAnimationController::get_paused() const {
    return _curAnim ? _curAnim->paused : false;
}

// Without a current animation the request is dropped, not remembered for the next one, yet the
// value given is still returned.
bool PxAnimationController::set_paused(bool value) {
    if (_curAnim) {
        if (value) {
            _curAnim->pause();
        } else {
            _curAnim->paused = false;
        }
    }
    return value;
}

// Reports true with nothing current, so code that waits for the end of an animation does not wait
// forever when there is none.
bool PxAnimationController::get_finished() const {
    return _curAnim ? _curAnim->finished : true;
}

bool PxAnimationController::set_finished(bool value) {
    // Only true has an effect; setting false does not restart a finished animation. The temporary
    // reference keeps the animation alive until finish() returns.
    if (value && _curAnim) rt::Ref<PxAnimation>(_curAnim)->finish();
    return value;
}

// Compares identity, not names: an animation replaced in the map under its own name can still be
// the current one. A null argument is not current even when nothing is.
bool PxAnimationController::isCurrent(const PxBaseAnimation* animation) const {
    return animation && static_cast<const PxBaseAnimation*>(_curAnim.get()) == animation;
}

// ---- Definitions

std::optional<std::string> PxAnimationController::nameRefusal(const std::string& name) {
    if (name.size() <= kMaxNameBytes) return std::nullopt;
    return "an animation name may be at most " + std::to_string(kMaxNameBytes) + " bytes (" +
           std::to_string(name.size()) + " given)";
}

// Returns the first reason a definition cannot be kept, or nothing. store() uses it to warn and
// checkDefinition() to raise a script error, so both apply the same bounds.
std::optional<std::string> PxAnimationController::definitionRefusal(const std::string& name, size_t frames) const {
    if (std::optional<std::string> why = nameRefusal(name)) return why;
    if (frames > kMaxFrames)
        return "an animation may hold at most " + std::to_string(kMaxFrames) + " frames (" + std::to_string(frames) +
               " given)";
    // Redefining an existing name does not enlarge the map, so it is allowed even when the sprite
    // already holds the maximum.
    if (!exists(name) && _animations && _animations->size() >= kMaxAnimations)
        return "a sprite may hold at most " + std::to_string(kMaxAnimations) + " animations";
    return std::nullopt;
}

// The steps run so that failure changes nothing already stored: bounds first, then the object,
// then the memory charge, and the map last. A refused redefinition leaves the earlier animation of
// that name in place.
void PxAnimationController::store(const std::string& name, const rt::Ref<rt::Array>& frames, bool ownList,
                                  double frameRate, bool looped, bool flipX, bool flipY) {
    // Every definition ends here, so one check bounds what any of them keeps.
    if (std::optional<std::string> why = definitionRefusal(name, frames ? frames->items.size() : 0)) {
        PxG::warn("Could not create animation: " + *why);
        return;
    }
    // The map is null after destroy(); a later definition makes a new one.
    if (!_animations) _animations = std::make_unique<AnimationMap>();
    auto anim = rt::make<PxAnimation>(this, name, frames, frameRate, looped, flipX, flipY);
    // A list made here for the animation alone moves into it; a list given is shared.
    if (ownList) anim->adoptFrames(*frames);
    // Charged after the frames are adopted, so that heldBytes() is asked about the list as the
    // animation will keep it.
    if (std::optional<std::string> what = charge(*anim)) {
        refuse("Could not create animation: ", *what, anim->heldBytes());
        // Needed because refuse() may return after a warning; without it the refused animation
        // would still be put in the map.
        return;
    }
    // A replaced animation is not destroyed; when it is the current one it stays current.
    _animations->set(name, anim);
}

// Returns nothing when the animation may be kept, otherwise a description of it for the message.
// An animation that already carries a charge stays subject to charging, as does one on a sheet
// that holds mods' frames.
std::optional<std::string> PxAnimationController::charge(PxAnimation& anim) const {
    PxFramesCollection* sheet = spriteFrames();
    const PxModInput::Charge how = PxModInput::chargeNow(anim._memory.bytes() > 0 || (sheet && sheet->modsFrames()));
    // The account is given the animation's whole size, not the increase, so the same call serves
    // both a new animation and one that has grown.
    if (how == PxModInput::Charge::None || anim._memory.trySet(anim.heldBytes())) return std::nullopt;
    return anim.quotedName() + " (" + std::to_string(anim.get_numFrames()) + " frames)";
}

// May throw or return. Callers must have put their state in order beforehand and must leave right
// after it; appendFits(), for one, undoes the append first.
void PxAnimationController::refuse(const std::string& doing, const std::string& what, int64_t bytes) {
    // A script's own call hears why; the game's code goes on without the animation.
    if (PxModInput::refusing()) throw rt::ModMemory::Refused(what, bytes);
    PxG::warn(doing + what + " refused: " + PxModInput::fullText());
}

void PxAnimationController::add(const std::string& name, const rt::Ref<rt::Array>& frames, double frameRate,
                                bool looped, bool flipX, bool flipY) {
    // The list comes from the caller, so it is marked as not the animation's own and can be
    // shared.
    addList(name, frames, false, frameRate, looped, flipX, flipY);
}

void PxAnimationController::addList(const std::string& name, const rt::Ref<rt::Array>& frames, bool ownList,
                                    double frameRate, bool looped, bool flipX, bool flipY) {
    int32_t numFrames = get_numFrames();
    // Checked before anything else, because without frames every position of 0 or more would count
    // as outside and the later warning would blame the list instead.
    if (numFrames == 0) {
        PxG::warn("Could not create animation: " + quoted(name) + ", this sprite has no frames");
        return;
    }
    // A null list is treated as an empty one and ends in the "no valid frames" warning below.
    rt::Ref<rt::Array> list = frames ? frames : rt::make<rt::Array>();
    // With 8 frames the valid positions end at 7, so {0, 3, 8, 9} keeps {0, 3} and the warning at
    // the end names 7 as the highest.
    auto outside = [&](const rt::Value& v) { return v.asInt() >= numFrames; };
    bool dropped = std::any_of(list->items.begin(), list->items.end(), outside);
    if (dropped) {
        // The animation keeps the indices within the frames, the caller's list left as it was: one
        // pass copies them into a list of the animation's own. A list with nothing to drop is
        // shared, so the caller's later changes (an append too) are the animation's.
        const rt::ValueList& given = list->items;
        auto own = rt::make<rt::Array>();
        own->items.reserve(given.size());
        for (const rt::Value& v : given)
            if (!outside(v)) own->push(v);
        list = own;
        // The filtered copy is known to nobody else, so store() may let the animation adopt it.
        ownList = true;
    }
    // Also reached when every position was dropped: {8, 9} on a sheet of 8 frames creates no
    // animation, and an existing one of that name stays.
    if (list->items.empty()) {
        PxG::warn("Could not create animation: " + quoted(name) + ", no valid frames were given");
        return;
    }
    store(name, list, ownList, frameRate, looped, flipX, flipY);
    if (dropped)
        PxG::warn("Could not add frames above " + std::to_string(numFrames - 1) + " to animation: " + quoted(name));
}

void PxAnimationController::add(const std::string& name, const std::vector<int32_t>& frames, double frameRate,
                                bool looped, bool flipX, bool flipY) {
    // The vector is turned into a fresh list, which the animation may adopt instead of share.
    addList(name, arrayOf(frames), true, frameRate, looped, flipX, flipY);
}

void PxAnimationController::add(const std::string& name, std::initializer_list<int32_t> frames, double frameRate,
                                bool looped, bool flipX, bool flipY) {
    add(name, std::vector<int32_t>(frames), frameRate, looped, flipX, flipY);
}

// Builds the list from exact frame names. Names that match nothing are left out silently, and if
// none matches no animation is made and no warning is given, unlike add() with positions.
void PxAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                       int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!spriteFrames()) return;
    auto list = rt::make<rt::Array>();
    byNamesHelper(*list, frameNames);
    if (!list->items.empty()) store(name, list, true, frameRate, looped, flipX, flipY);
}

// Each index text is joined as it stands between prefix and postfix, so "walk", "01" and ".png"
// look for "walk01.png". Leading zeros matter here, while addByIndices() compares numbers.
void PxAnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                               const std::vector<std::string>& indices, const std::string& postfix,
                                               int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!spriteFrames()) return;
    auto list = rt::make<rt::Array>();
    byStringIndicesHelper(*list, prefix, indices, postfix);
    if (!list->items.empty()) store(name, list, true, frameRate, looped, flipX, flipY);
}

// Matches by numeric value: index 1 finds "walk1.png" as well as "walk0001.png", whichever comes
// first in the sheet.
void PxAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                         const std::vector<int32_t>& indices, const std::string& postfix,
                                         int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!spriteFrames()) return;
    auto list = rt::make<rt::Array>();
    byIndicesHelper(*list, prefix, indices, postfix);
    if (!list->items.empty()) store(name, list, true, frameRate, looped, flipX, flipY);
}

// Takes every named frame that starts with the prefix, ordered by the number in its name rather
// than by its place in the sheet.
void PxAnimationController::addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate,
                                        bool looped, bool flipX, bool flipY) {
    if (!spriteFrames()) return;
    auto list = rt::make<rt::Array>();
    prefixPositions(*list, prefix);
    if (!list->items.empty()) store(name, list, true, frameRate, looped, flipX, flipY);
}

// Called after the frames were appended: either accepts the longer list and returns true, or puts
// the list back and returns false. The callers append directly into the animation's list, so
// `before` must be taken ahead of the first push or reserve.
bool PxAnimationController::appendFits(PxAnimation& anim, ListState before, const std::string& name) {
    rt::ValueList& items = anim.frames->items;
    const size_t given = items.size();
    const bool tooLong = given > kMaxFrames;
    // A list over the limit is not charged at all, so the account is left alone in that case.
    std::optional<std::string> what = tooLong ? std::nullopt : charge(anim);
    if (!tooLong && !what) return true;
    // Worked out while the list is still long: it is the growth the account could not take, and
    // shrinking first would lose the figure.
    const int64_t wanted = anim.heldBytes() - anim._memory.bytes();
    // The list as it was, its room too (a list shared with its giver may have had room to spare).
    items.resize(before.length);
    // Cutting the length does not give back the room the append reserved. Say a list of 10 with
    // room for 16 grew to 30: it is cut to 10, trimmed, then given room for 16 again.
    if (items.capacity() != before.capacity) {
        items.shrink_to_fit();
        items.reserve(before.capacity);
    }
    // After the rollback the size is measured again, so the account matches the list as it now
    // stands. An animation without a charge is left without one.
    if (anim._memory.bytes() > 0) anim._memory.trySet(anim.heldBytes());
    const std::string doing = "Could not append frames to animation " + quoted(name) + ": ";
    if (tooLong) {
        PxG::warn(doing + "an animation may hold at most " + std::to_string(kMaxFrames) + " frames (" +
                  std::to_string(given) + " given)");
    } else {
        refuse(doing, *what, wanted);
    }
    return false;
}

void PxAnimationController::append(const std::string& name, const std::vector<int32_t>& frames) {
    rt::Ref<PxAnimation> anim = getByName(name);
    if (!anim) {
        PxG::warn("No animation called " + quoted(name));
        return;
    }
    // An animation without a frame list has nothing to append to; the call ends without a message.
    if (!anim->frames) return;
    int32_t numFrames = get_numFrames();
    bool skipped = false;
    // Length and room before the first push; appendFits() needs both to undo the call.
    const ListState before{anim->frames->items.size(), anim->frames->items.capacity()};
    for (int32_t f : frames) {
        // Positions past the end of the sheet are skipped one by one while the rest are kept: with
        // 8 frames, appending {6, 8, 7} adds 6 and 7 and warns about frames above 7.
        if (f < numFrames) {
            anim->frames->push(rt::Value(f));
        } else {
            skipped = true;
        }
    }
    // When the whole append was refused its message has been given already, so the note about
    // skipped frames is left out.
    if (!appendFits(*anim, before, name)) return;
    if (skipped)
        PxG::warn("Could not append frames above " + std::to_string(numFrames - 1) + " to animation: " + quoted(name));
}

void PxAnimationController::appendByNames(const std::string& name, const std::vector<std::string>& frameNames) {
    rt::Ref<PxAnimation> anim = getByName(name);
    if (!anim) {
        PxG::warn("No animation called " + quoted(name));
        return;
    }
    if (!spriteFrames() || !anim->frames) return;
    // Taken before the helper runs, since the helper reserves room as well as adding entries.
    const ListState before{anim->frames->items.size(), anim->frames->items.capacity()};
    // The helper writes straight into the animation's list, so anyone who shares that list sees
    // the new frames too.
    byNamesHelper(*anim->frames, frameNames);
    appendFits(*anim, before, name);
}

void PxAnimationController::appendByStringIndices(const std::string& name, const std::string& prefix,
                                                  const std::vector<std::string>& indices, const std::string& postfix) {
    rt::Ref<PxAnimation> anim = getByName(name);
    if (!anim) {
        PxG::warn("No animation called " + quoted(name));
        return;
    }
    if (!spriteFrames() || !anim->frames) return;
    const ListState before{anim->frames->items.size(), anim->frames->items.capacity()};
    // A text whose joined name is not in the sheet adds nothing, so the list may grow by less than
    // the number of indices.
    byStringIndicesHelper(*anim->frames, prefix, indices, postfix);
    appendFits(*anim, before, name);
}

void PxAnimationController::appendByIndices(const std::string& name, const std::string& prefix,
                                            const std::vector<int32_t>& indices, const std::string& postfix) {
    rt::Ref<PxAnimation> anim = getByName(name);
    if (!anim) {
        PxG::warn("No animation called " + quoted(name));
        return;
    }
    if (!spriteFrames() || !anim->frames) return;
    const ListState before{anim->frames->items.size(), anim->frames->items.capacity()};
    // If no index matches, the length is unchanged, but the helper may have reserved room, so the
    // result still goes through appendFits().
    byIndicesHelper(*anim->frames, prefix, indices, postfix);
    appendFits(*anim, before, name);
}

void PxAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
    rt::Ref<PxAnimation> anim = getByName(name);
    if (!anim) {
        PxG::warn("No animation called " + quoted(name));
        return;
    }
    if (!spriteFrames() || !anim->frames) return;
    const ListState before{anim->frames->items.size(), anim->frames->items.capacity()};
    // The number of frames added is known only after the walk over the sheet, so the limit is
    // tested afterwards.
    prefixPositions(*anim->frames, prefix);
    appendFits(*anim, before, name);
}

namespace {

// The number between prefix and postfix of a frame's name, when the name has both.
std::optional<int32_t> numberBetween(const PxFrame* frame, const std::string& prefix, const std::string& postfix) {
    // Unnamed frames (tile sheets) never match a name pattern.
    if (!frame || !frame->name) return std::nullopt;
    const std::string& name = *frame->name;
    // Keeps prefix and postfix from overlapping. "aba" starts with "aba" and ends with "ba", but 3
    // is less than 5, so it does not match; without this test the length worked out below would
    // wrap around to a huge value.
    if (name.size() < prefix.size() + postfix.size()) return std::nullopt;
    if (!rt::startsWith(name, prefix) || !rt::endsWith(name, postfix)) return std::nullopt;
    // For prefix "walk" and postfix ".png", "walk0012.png" has 12 characters, so the 4 characters
    // from position 4 are read: "0012" gives 12. Anything after the digits is ignored.
    return parseFrameNumber(std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - postfix.size()));
}

}  // namespace

// Position of the first frame whose number equals the index, or -1. It walks the sheet on each
// call; byIndicesHelper() is the route for many indices.
int32_t PxAnimationController::findSpriteFrame(const std::string& prefix, int32_t index,
                                               const std::string& postfix) const {
    PxFramesCollection* frames = spriteFrames();
    if (!frames) return -1;
    for (size_t i = 0; i < frames->frames.size(); ++i) {
        std::optional<int32_t> number = numberBetween(frames->frames[i].get(), prefix, postfix);
        if (number && *number == index) return int32_t(i);
    }
    return -1;
}

// Appends one position for each index that has a frame and skips the others. Numbers 2, 0, 1 at
// positions 0, 1, 2 sort to (0,1), (1,2), (2,0); asking for {0, 2, 2, 1} then appends 1, 0, 0, 2.
// The order and the repeats of the request are kept.
void PxAnimationController::byIndicesHelper(rt::Array& addTo, const std::string& prefix,
                                            const std::vector<int32_t>& indices, const std::string& postfix) const {
    PxFramesCollection* frames = spriteFrames();
    if (!frames || indices.empty()) return;
    // One walk over the frames numbers every match (the first frame of a number wins, as
    // findSpriteFrame finds it); the numbers are then met in step with the indices asked for, so
    // a list of many indices costs no walk, and no scattered look-up, per index.
    std::vector<std::pair<int32_t, int32_t>> numbered;  // (number, position)
    for (size_t i = 0; i < frames->frames.size(); ++i) {
        if (std::optional<int32_t> number = numberBetween(frames->frames[i].get(), prefix, postfix))
            numbered.emplace_back(*number, int32_t(i));
    }
    auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
    // The stable sort leaves frames with equal numbers in sheet order, which is what makes the
    // first one win below. A sheet already in order skips the sort.
    if (!std::is_sorted(numbered.begin(), numbered.end(), byNumber))
        std::stable_sort(numbered.begin(), numbered.end(), byNumber);
    addTo.items.reserve(addTo.items.size() + indices.size());
    auto at = numbered.begin();
    // After each round `at` is the first entry whose number is not below the last index, found or
    // not. That is why a request equal to or above the last one can go on from there: a repeated
    // index does not move at all.
    for (size_t k = 0; k < indices.size(); ++k) {
        const int32_t index = indices[k];
        // Ascending requests move forward from the last match; any other is searched for.
        if (k == 0 || index < indices[k - 1] || at == numbered.end())
            at = std::lower_bound(numbered.begin(), numbered.end(), std::pair(index, 0), byNumber);
        else
            while (at != numbered.end() && at->first < index) ++at;
        // Landing on a larger number means the sheet has no frame for this index, and nothing is
        // added for it.
        if (at != numbered.end() && at->first == index) addTo.push(rt::Value(at->second));
    }
}

// Appends the position of each frame whose full name is prefix, text and postfix joined, in the
// order of the texts. Unknown names are passed over.
void PxAnimationController::byStringIndicesHelper(rt::Array& addTo, const std::string& prefix,
                                                  const std::vector<std::string>& indices,
                                                  const std::string& postfix) const {
    PxFramesCollection* frames = spriteFrames();
    if (!frames) return;
    // One name at a time: a long list of texts never holds all its joined names at once.
    std::string name;
    // Starting at -1 makes the first position to try 0.
    int32_t last = -1;
    for (const std::string& text : indices) {
        name.assign(prefix).append(text).append(postfix);
        auto it = frames->framesByName.find(name);
        if (it == frames->framesByName.end()) continue;
        // The position after the last match is handed over as the one to try first, since numbered
        // names often follow each other in the sheet.
        last = frames->getFrameIndex(it->second.get(), last + 1);
        addTo.push(rt::Value(last));
    }
}

// Appends the positions in the order of the names given, not of the sheet. A name given twice is
// added twice, an unknown one not at all.
void PxAnimationController::byNamesHelper(rt::Array& addTo, const std::vector<std::string>& frameNames) const {
    PxFramesCollection* frames = spriteFrames();
    if (!frames) return;
    addTo.items.reserve(addTo.items.size() + frameNames.size());
    int32_t last = -1;
    for (const std::string& name : frameNames) {
        auto it = frames->framesByName.find(name);
        // `last` stays as it was on a miss, so the next name is still tried right after the last
        // frame found.
        if (it == frames->framesByName.end()) continue;
        // Names usually come in the frames' own order: the next position is tried first.
        last = frames->getFrameIndex(it->second.get(), last + 1);
        addTo.push(rt::Value(last));
    }
}

// Does the work of findByPrefix() and byPrefixHelper() together without building a list of frames,
// for the addByPrefix and appendByPrefix routes.
void PxAnimationController::prefixPositions(rt::Array& addTo, const std::string& prefix) const {
    PxFramesCollection* frames = spriteFrames();
    if (!frames) return;
    // Positions come from the walk itself, ordered as byPrefixHelper orders the frames.
    std::vector<std::pair<int32_t, int32_t>> keyed;  // (number, position)
    // A negative value means that no frame has matched yet. The first match sets the length and
    // the other matches reuse it, so a sheet's names are expected to share one extension.
    int32_t postfixLength = -1;
    for (size_t i = 0; i < frames->frames.size(); ++i) {
        const PxFrame* frame = frames->frames[i].get();
        if (!frame || !frame->name || !rt::startsWith(*frame->name, prefix)) continue;
        if (postfixLength < 0) {
            // The extension of the first name (".png" of "idle0003.png") is left out of the number.
            size_t dot = frame->name->find('.', prefix.size());
            // In "idle0003.png" with prefix "idle" the dot is at 8 of 12 characters, which leaves
            // a postfix of 4. The search starts after the prefix, so dots inside the prefix do not
            // count.
            postfixLength = dot == std::string::npos ? 0 : int32_t(frame->name->size() - dot);
        }
        keyed.emplace_back(PxFrame::sortKey(*frame, int32_t(prefix.size()), postfixLength),
                           frames->getFrameIndex(frame, int32_t(i)));
    }
    auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Frames with equal keys keep their sheet order.
    if (!std::is_sorted(keyed.begin(), keyed.end(), byNumber)) std::stable_sort(keyed.begin(), keyed.end(), byNumber);
    addTo.items.reserve(addTo.items.size() + keyed.size());
    for (const auto& [number, position] : keyed) addTo.push(rt::Value(position));
}

// Adds the matching frames to the end of the list in sheet order and leaves what it already holds.
// Unnamed frames do not match.
void PxAnimationController::findByPrefix(std::vector<rt::Ref<PxFrame>>& animFrames, const std::string& prefix) const {
    PxFramesCollection* frames = spriteFrames();
    if (!frames) return;
    for (const auto& frame : frames->frames)
        if (frame && frame->name && rt::startsWith(*frame->name, prefix)) animFrames.push_back(frame);
}

void PxAnimationController::byPrefixHelper(rt::Array& addTo, std::vector<rt::Ref<PxFrame>>& animFrames,
                                           const std::string& prefix) const {
    // Nothing to sort or add; this also protects the look at the first frame below.
    if (animFrames.empty()) return;
    // A list a script made may start with no frame, or with an unnamed one.
    if (!animFrames[0] || !animFrames[0]->name) rt::throwError(rt::kNullObjectReference);
    // The extension of the first name (".png" of "idle0003.png") is left out of the number.
    const std::string& first = *animFrames[0]->name;
    size_t dot = first.find('.', prefix.size());
    int32_t postfixLength = dot == std::string::npos ? 0 : int32_t(first.size() - dot);
    // Sorts the caller's list itself, and the positions are then read off in that order. The
    // postfix length has to be known before this, because afterwards another frame may stand
    // first.
    PxFrame::sort(animFrames, int32_t(prefix.size()), postfixLength);
    for (const auto& frame : animFrames) addTo.push(rt::Value(getFrameIndex(frame.get())));
}

// ---- Access by name

namespace {

// Turns a script value into a list of texts, copied out so that the callee works on its own
// vector.
std::vector<std::string> stringList(const rt::Value& v) {
    return rt::Conv<std::vector<std::string>>::from(v);
}
std::vector<int32_t> intList(const rt::Value& v) {
    return rt::Conv<std::vector<int32_t>>::from(v);
}
// Together with nameArg(), maps an absent name to the script's null and back.
rt::Value nameValue(const PxAnimationController::Name& n) {
    return n ? rt::Value(*n) : rt::Value();
}
PxAnimationController::Name nameArg(const rt::Value& v) {
    // Kept apart from the conversion to text, so that null stays "no name" and can clear the
    // current animation through play() or frameName's setter can ignore it.
    if (v.isNull()) return std::nullopt;
    return rt::Conv<std::string>::from(v);
}
// The list a helper appends to: a script's own array, never null.
rt::Array& listArg(rt::Args a, size_t i) {
    rt::Array* list = i < a.size() ? a[i].array() : nullptr;
    if (!list) rt::throwError(rt::kNullObjectReference);
    return *list;
}
// An argument the script left out is converted as if null had been passed.
std::string textArg(rt::Args a, size_t i) {
    return rt::Conv<std::string>::from(i < a.size() ? a[i] : rt::Value());
}

// A script's definition or append by name past the bounds raises, naming the call, so its code
// sees the refusal (the C++ routes warn). `given`: the frames the call asks for (0 when only the
// sheet knows).
void checkDefinition(const PxAnimationController& c, const char* call, const std::string& name, size_t given) {
    if (std::optional<std::string> why = c.definitionRefusal(name, given))
        rt::throwError(std::string("animation.") + call + ": refused, " + *why);
}
// Runs a script's definition or append by name. What it keeps is the script's: charged to mods'
// memory and, past the account, refused with "animation.<call>: <what> refused: ...".
template <class Define>
void asScript(const char* call, Define&& define) {
    // Stands for the length of the call, so it has to be created before define() runs and outlive
    // it.
    PxModInput script(call);
    try {
        define();
    } catch (const rt::ModMemory::Refused& refused) {
        rt::throwError(std::string("animation.") + call + ": " + refused.what());
    }
}
// Adds the frames already held to those asked for. An unknown animation counts as holding none,
// and the call then goes on to the method, which warns about the name.
void checkAppend(const PxAnimationController& c, const char* call, const std::string& name, size_t given) {
    rt::Ref<PxAnimation> anim = c.getByName(name);
    const size_t held = anim && anim->frames ? anim->frames->items.size() : 0;
    // Counts what is asked for, not what will match: with the limit at hand, a long list of names
    // may be refused here although few of them exist in the sheet.
    if (held + given > PxAnimationController::kMaxFrames)
        rt::throwError(std::string("animation.") + call + ": refused, an animation may hold at most " +
                       std::to_string(PxAnimationController::kMaxFrames) + " frames (" + std::to_string(held + given) +
                       " given)");
}

}  // namespace

RT_REGISTER_CLASS(PxAnimationController, "px.animation.PxAnimationController", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // A missing argument, or an object that is not an animated sprite, gives a controller
        // without a sprite.
        IPxAnimatedSprite* s = a.empty() ? nullptr : dynamic_cast<IPxAnimatedSprite*>(a[0].object());
        return rt::make<PxAnimationController>(s);
    });
    b.property("frameIndex", &PxAnimationController::frameIndex, &PxAnimationController::get_frameIndex,
               &PxAnimationController::set_frameIndex);
    b.field("callback", &PxAnimationController::callback);
    b.field("finishCallback", &PxAnimationController::finishCallback);
    b.rawField("_sprite", [](PxAnimationController& c) {
        return c.sprite() ? rt::Value(dynamic_cast<rt::Object*>(c.sprite())) : rt::Value();
    });
    // Writes the reference directly, with no stop() or play(). The curAnim field below goes
    // through set_curAnim() and does both.
    b.rawField(
        "_curAnim", [](PxAnimationController& c) { return rt::Value(c._curAnim); },
        [](PxAnimationController& c, const rt::Value& v) { c._curAnim = rt::Ref<PxAnimation>(v.as<PxAnimation>()); });
    b.field("_prerotated", &PxAnimationController::_prerotated);
    b.field("followGlobalSpeed", &PxAnimationController::followGlobalSpeed);
    b.staticField("globalSpeed", &PxAnimationController::globalSpeed);
    // Assigning here stops the old animation and plays the new one.
    b.rawField(
        "curAnim", [](PxAnimationController& c) { return rt::Value(c._curAnim); },
        [](PxAnimationController& c, const rt::Value& v) { c.set_curAnim(v.as<PxAnimation>()); });
    b.rawField(
        "name", [](PxAnimationController& c) { return nameValue(c.get_name()); },
        [](PxAnimationController& c, const rt::Value& v) { c.set_name(nameArg(v)); });
    b.rawField(
        "frameName", [](PxAnimationController& c) { return nameValue(c.get_frameName()); },
        [](PxAnimationController& c, const rt::Value& v) { c.set_frameName(nameArg(v)); });
    b.property("paused", &PxAnimationController::get_paused, &PxAnimationController::set_paused);
    b.property("finished", &PxAnimationController::get_finished, &PxAnimationController::set_finished);
    b.property("numFrames", &PxAnimationController::get_numFrames);
    b.property("frames", &PxAnimationController::get_frames);

    b.method("destroy", &PxAnimationController::destroy);
    b.method("destroyAnimations", &PxAnimationController::destroyAnimations);
    b.method("clearAnimations", &PxAnimationController::clearAnimations);
    b.method("clearPrerotated", &PxAnimationController::clearPrerotated);
    b.rawMethod("copyFrom", [](PxAnimationController& c, rt::Args a) {
        // Copying defines animations, so it runs under asScript() like the add calls, and a
        // refused charge names copyFrom.
        asScript("copyFrom", [&] { c.copyFrom(a.empty() ? nullptr : a[0].as<PxAnimationController>()); });
        return rt::Value(rt::Ref<PxAnimationController>(&c));
    });
    b.rawMethod("createPrerotated", [](PxAnimationController& c, rt::Args a) {
        c.createPrerotated(a.empty() ? nullptr : a[0].as<PxAnimationController>());
        return rt::Value();
    });
    b.method("exists", &PxAnimationController::exists);
    b.method("getByName", &PxAnimationController::getByName);
    b.rawMethod("getNameList", [](PxAnimationController& c, rt::Args) {
        // Scripts get a new array; changing it does not change the controller's animations.
        auto list = rt::make<rt::Array>();
        for (auto& n : c.getNameList()) list->push(rt::Value(n));
        return rt::Value(list);
    });
    b.rawMethod("getAnimationList", [](PxAnimationController& c, rt::Args) {
        auto list = rt::make<rt::Array>();
        for (auto& anim : c.getAnimationList()) list->push(rt::Value(anim));
        return rt::Value(list);
    });
    b.method("remove", &PxAnimationController::remove);
    b.method("rename", &PxAnimationController::rename);
    b.rawMethod("play", [](PxAnimationController& c, rt::Args a) {
        // Arguments the script left out become null, which spares a length test at each use.
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        c.play(nameArg(arg(0)), arg(1).asBool(), arg(2).asBool(), arg(3).asInt());
        return rt::Value();
    });
    b.method("reset", &PxAnimationController::reset);
    b.method("finish", &PxAnimationController::finish);
    b.method("stop", &PxAnimationController::stop);
    b.method("pause", &PxAnimationController::pause);
    b.method("resume", &PxAnimationController::resume);
    b.method("reverse", &PxAnimationController::reverse);
    b.method("update", &PxAnimationController::update);
    b.rawMethod("getFrameIndex", [](PxAnimationController& c, rt::Args a) {
        return rt::Value(c.getFrameIndex(a.empty() ? nullptr : a[0].as<PxFrame>()));
    });
    b.method("getFrameDuration", &PxAnimationController::getFrameDuration);
    b.method("randomFrame", &PxAnimationController::randomFrame);
    b.method("fireCallback", &PxAnimationController::fireCallback);
    b.rawMethod("fireFinishCallback", [](PxAnimationController& c, rt::Args a) {
        // Both a missing argument and a null one reach the callback as null.
        c.fireFinishCallback(a.empty() ? std::nullopt : nameArg(a[0]));
        return rt::Value();
    });
    b.method("set_frameIndex", &PxAnimationController::set_frameIndex);

    // Definitions: the frame list given to add is copied (the caller's changes later change nothing).
    b.rawMethod("add", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Held for the whole call, since the check and the definition both use the list.
        rt::Ref<rt::Array> frames(arg(1).array());
        checkDefinition(c, "add", rt::Conv<std::string>::from(arg(0)), frames ? frames->items.size() : 0);
        asScript("add", [&] {
            // A null rate or loop flag takes its default, 30 and true, so a script can skip either
            // and still set the flips after them.
            c.add(rt::Conv<std::string>::from(arg(0)), frames, arg(2).isNull() ? 30.0 : arg(2).asFloat(),
                  arg(3).isNull() ? true : arg(3).asBool(), arg(4).asBool(), arg(5).asBool());
        });
        return rt::Value();
    });
    b.rawMethod("addByNames", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Converted once, ahead of the check, which needs the count; the definition then uses the
        // same vector.
        const std::vector<std::string> names = stringList(arg(1));
        checkDefinition(c, "addByNames", rt::Conv<std::string>::from(arg(0)), names.size());
        asScript("addByNames", [&] {
            c.addByNames(rt::Conv<std::string>::from(arg(0)), names, arg(2).isNull() ? 30 : arg(2).asInt(),
                         arg(3).isNull() ? true : arg(3).asBool(), arg(4).asBool(), arg(5).asBool());
        });
        return rt::Value();
    });
    b.rawMethod("addByStringIndices", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        const std::vector<std::string> indices = stringList(arg(2));
        checkDefinition(c, "addByStringIndices", rt::Conv<std::string>::from(arg(0)), indices.size());
        asScript("addByStringIndices", [&] {
            c.addByStringIndices(rt::Conv<std::string>::from(arg(0)), rt::Conv<std::string>::from(arg(1)), indices,
                                 rt::Conv<std::string>::from(arg(3)), arg(4).isNull() ? 30 : arg(4).asInt(),
                                 arg(5).isNull() ? true : arg(5).asBool(), arg(6).asBool(), arg(7).asBool());
        });
        return rt::Value();
    });
    b.rawMethod("addByIndices", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Converted to numbers here, so matching goes by value and not by the text of the index.
        const std::vector<int32_t> indices = intList(arg(2));
        checkDefinition(c, "addByIndices", rt::Conv<std::string>::from(arg(0)), indices.size());
        asScript("addByIndices", [&] {
            c.addByIndices(rt::Conv<std::string>::from(arg(0)), rt::Conv<std::string>::from(arg(1)), indices,
                           rt::Conv<std::string>::from(arg(3)), arg(4).isNull() ? 30 : arg(4).asInt(),
                           arg(5).isNull() ? true : arg(5).asBool(), arg(6).asBool(), arg(7).asBool());
        });
        return rt::Value();
    });
    b.rawMethod("addByPrefix", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Passes 0 frames because the number of matches is unknown yet; this checks the name and
        // the number of animations, and store() checks the frame count.
        checkDefinition(c, "addByPrefix", rt::Conv<std::string>::from(arg(0)), 0);
        asScript("addByPrefix", [&] {
            c.addByPrefix(rt::Conv<std::string>::from(arg(0)), rt::Conv<std::string>::from(arg(1)),
                          arg(2).isNull() ? 30 : arg(2).asInt(), arg(3).isNull() ? true : arg(3).asBool(),
                          arg(4).asBool(), arg(5).asBool());
        });
        return rt::Value();
    });
    b.rawMethod("append", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        const std::vector<int32_t> frames = intList(arg(1));
        // Tested before anything is appended, so a refusal here leaves the list untouched and
        // needs no rollback.
        checkAppend(c, "append", rt::Conv<std::string>::from(arg(0)), frames.size());
        asScript("append", [&] { c.append(rt::Conv<std::string>::from(arg(0)), frames); });
        return rt::Value();
    });
    b.rawMethod("appendByNames", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        const std::vector<std::string> names = stringList(arg(1));
        checkAppend(c, "appendByNames", rt::Conv<std::string>::from(arg(0)), names.size());
        asScript("appendByNames", [&] { c.appendByNames(rt::Conv<std::string>::from(arg(0)), names); });
        return rt::Value();
    });
    b.rawMethod("appendByStringIndices", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        const std::vector<std::string> indices = stringList(arg(2));
        checkAppend(c, "appendByStringIndices", rt::Conv<std::string>::from(arg(0)), indices.size());
        asScript("appendByStringIndices", [&] {
            c.appendByStringIndices(rt::Conv<std::string>::from(arg(0)), rt::Conv<std::string>::from(arg(1)), indices,
                                    rt::Conv<std::string>::from(arg(3)));
        });
        return rt::Value();
    });
    b.rawMethod("appendByIndices", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        const std::vector<int32_t> indices = intList(arg(2));
        checkAppend(c, "appendByIndices", rt::Conv<std::string>::from(arg(0)), indices.size());
        asScript("appendByIndices", [&] {
            c.appendByIndices(rt::Conv<std::string>::from(arg(0)), rt::Conv<std::string>::from(arg(1)), indices,
                              rt::Conv<std::string>::from(arg(3)));
        });
        return rt::Value();
    });
    b.rawMethod("appendByPrefix", [](PxAnimationController& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // No check goes first, as the number of matches is known only after the walk; a list grown
        // past the limit is undone in appendFits().
        asScript("appendByPrefix",
                 [&] { c.appendByPrefix(rt::Conv<std::string>::from(arg(0)), rt::Conv<std::string>::from(arg(1))); });
        return rt::Value();
    });
    b.method("findSpriteFrame", &PxAnimationController::findSpriteFrame);
    // The definitions' helpers append to the list a script gives them (a frame list is sorted in place).
    b.rawMethod("byIndicesHelper", [](PxAnimationController& c, rt::Args a) {
        // Appends to the script's own array, outside the definition route, so neither the frame
        // limit nor the memory charge is applied here.
        c.byIndicesHelper(listArg(a, 0), textArg(a, 1), intList(a.size() > 2 ? a[2] : rt::Value()), textArg(a, 3));
        return rt::Value();
    });
    b.rawMethod("byStringIndicesHelper", [](PxAnimationController& c, rt::Args a) {
        c.byStringIndicesHelper(listArg(a, 0), textArg(a, 1), stringList(a.size() > 2 ? a[2] : rt::Value()),
                                textArg(a, 3));
        return rt::Value();
    });
    b.rawMethod("byNamesHelper", [](PxAnimationController& c, rt::Args a) {
        c.byNamesHelper(listArg(a, 0), stringList(a.size() > 1 ? a[1] : rt::Value()));
        return rt::Value();
    });
    b.rawMethod("findByPrefix", [](PxAnimationController& c, rt::Args a) {
        rt::Array& animFrames = listArg(a, 0);
        // Matches are gathered in a separate vector first and then pushed to the script's array
        // after what it already holds.
        std::vector<rt::Ref<PxFrame>> found;
        c.findByPrefix(found, textArg(a, 1));
        for (auto& frame : found) animFrames.push(rt::Value(frame));
        return rt::Value();
    });
    b.rawMethod("byPrefixHelper", [](PxAnimationController& c, rt::Args a) {
        rt::Array& addTo = listArg(a, 0);
        rt::Array& animFrames = listArg(a, 1);
        std::vector<rt::Ref<PxFrame>> frames;
        frames.reserve(animFrames.items.size());
        // A copy of the references, because the helper sorts a vector of frames and not a script
        // array.
        for (const rt::Value& v : animFrames.items) frames.emplace_back(v.as<PxFrame>());
        c.byPrefixHelper(addTo, frames, textArg(a, 2));
        // Writes the sorted order back over the script's list. The loop is bounded by both sizes,
        // so entries that were added to the array meanwhile, as when both arguments are the same
        // array, stay where they are.
        for (size_t i = 0; i < frames.size() && i < animFrames.items.size(); ++i)
            animFrames.items[i] = rt::Value(frames[i]);
        return rt::Value();
    });
    b.method("get_curAnim", &PxAnimationController::get_curAnim);
    b.method("set_curAnim", &PxAnimationController::set_curAnim);
    b.method("get_name", &PxAnimationController::get_name);
    b.method("set_name", &PxAnimationController::set_name);
    b.method("get_frameName", &PxAnimationController::get_frameName);
    b.method("set_frameName", &PxAnimationController::set_frameName);
}

}  // namespace px
