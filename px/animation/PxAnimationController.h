// A sprite's named frame animations and the player that runs them: it defines animations from
// frame indices, names, prefixes and numbers, plays one at a time, shows frames on the sprite by
// index, name or at random, reports frame changes and finishes through two callbacks, and picks
// the baked frame for the sprite's angle through a prerotated animation.
//
// Ownership: the controller owns its animations and its prerotated animation; the sprite owns
// the controller and is only referenced (`_sprite`, checked through a weak reference, so a
// controller that outlives its sprite acts as one without frames). `_curAnim` holds the current
// animation by reference, so an animation replaced, renamed away or removed while it plays never
// leaves a freed one behind.
//
// Sections: life cycle; the name map; playing; frames; callbacks; definitions; properties.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "px/animation/IPxAnimatedSprite.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Function.h"
#include "runtime/HandedFunction.h"
#include "runtime/OrderedMap.h"

namespace px {

class PxAnimation;
class PxBaseAnimation;
class PxPrerotatedAnimation;
class PxFrame;
class PxFramesCollection;

class PxAnimationController : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxAnimationController)
public:
    using Ref = rt::Ref<PxAnimationController>;
    // Names in definition order (a rename keeps the new name's place, or appends it).
    using AnimationMap = rt::OrderedMap<std::string, rt::Ref<PxAnimation>, rt::StringHash, rt::StringEq>;
    using Name = std::optional<std::string>;

    rt::Ref<PxAnimation> _curAnim;
    bool followGlobalSpeed = true;
    // Index in the sprite's frame collection of the frame last shown here; -1 before the first.
    int32_t frameIndex = -1;
    // (animation name or null, frame number, frame index) on every frame change through frameIndex.
    // Both are kept with the script that handed them over, whose call they are.
    rt::HandedFunction callback;
    // (animation name) when an animation finishes.
    rt::HandedFunction finishCallback;
    IPxAnimatedSprite* _sprite = nullptr;
    // May be detached (null) by the sprite while it swaps frames; put back afterwards.
    std::unique_ptr<AnimationMap> _animations;
    rt::Ref<PxPrerotatedAnimation> _prerotated;

    // Scales the elapsed time of every controller that follows it (the song's playback rate).
    static double globalSpeed;
    // The longest animation name kept: names are a few words (a sheet's prefixes, a character's
    // poses), and a sprite keeps each one for as long as it lives. A definition or rename to a
    // longer name is refused with a warning and changes nothing.
    static constexpr size_t kMaxNameBytes = 1024;
    // Why an animation may not be called `name`, or nothing when it may.
    static std::optional<std::string> nameRefusal(const std::string& name);
    // The most frames one animation keeps and the most animations one sprite keeps: what a
    // character file may define (its reader cuts its lists there). A definition past either is
    // refused with a warning and changes nothing; an append past the frames keeps none of it.
    static constexpr size_t kMaxFrames = 10000;
    static constexpr size_t kMaxAnimations = 1000;
    // Why this controller may not keep an animation `name` of `frames` frames (a name it has
    // already is replaced and makes no new one), or nothing when it may.
    std::optional<std::string> definitionRefusal(const std::string& name, size_t frames) const;

    // The sprite must also be an rt::Object (see IPxAnimatedSprite). insideSprite: the controller
    // is stored inside that sprite (the sprite's own first controller) and shares its count, so
    // the sprite is there for as long as the controller: no watch on it is needed.
    explicit PxAnimationController(IPxAnimatedSprite* sprite, bool insideSprite = false);
    ~PxAnimationController() override;

    // ---- Life cycle
    void destroy() override;
    void destroyAnimations();
    // Destroys every animation of the map; forgets the current one. frameIndex stays.
    void clearAnimations();
    void clearPrerotated();
    PxAnimationController* copyFrom(PxAnimationController* controller);
    void createPrerotated(PxAnimationController* controller = nullptr);

    // ---- The name map
    bool exists(const std::string& name) const;
    rt::Ref<PxAnimation> getByName(const std::string& name) const;
    std::vector<std::string> getNameList() const;
    std::vector<rt::Ref<PxAnimation>> getAnimationList() const;
    void remove(const std::string& name);
    void rename(const std::string& oldName, const std::string& newName);

    // ---- Playing
    void play(const Name& animName, bool force = false, bool reversed = false, int32_t frame = 0);
    void reset();
    void finish();
    void stop();
    void pause();
    void resume();
    void reverse();
    void update(double elapsed);

    // ---- Frames
    int32_t getFrameIndex(const PxFrame* frame) const;
    // The frame's own duration in seconds; 0 for a position outside the sprite's frames.
    double getFrameDuration(int32_t index) const;
    // The sprite's frame at a position of its collection; null outside it.
    PxFrame* spriteFrameAt(int32_t index) const;
    void randomFrame();

    // ---- Callbacks
    void fireCallback();
    void fireFinishCallback(const Name& name = std::nullopt);

    // ---- Definitions (frame lists are runtime arrays of integers; an animation keeps the list it is
    // given, shared with the giver, unless entries had to be dropped; copyFrom shares the source's
    // lists; a list longer than kMaxFrames is cut back where it is played). What a kept animation holds is charged to
    // mods' memory when it is mods' input (see PxModInput: a script's call, a sheet of a mod's); past the account it is
    // refused (see refuse) and nothing is kept.
    void add(const std::string& name, const rt::Ref<rt::Array>& frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    void add(const std::string& name, const std::vector<int32_t>& frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    void add(const std::string& name, std::initializer_list<int32_t> frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    void addByNames(const std::string& name, const std::vector<std::string>& frameNames, int32_t frameRate = 30,
                    bool looped = true, bool flipX = false, bool flipY = false);
    void addByStringIndices(const std::string& name, const std::string& prefix, const std::vector<std::string>& indices,
                            const std::string& postfix, int32_t frameRate = 30, bool looped = true, bool flipX = false,
                            bool flipY = false);
    void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int32_t>& indices,
                      const std::string& postfix, int32_t frameRate = 30, bool looped = true, bool flipX = false,
                      bool flipY = false);
    void addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate = 30, bool looped = true,
                     bool flipX = false, bool flipY = false);
    void append(const std::string& name, const std::vector<int32_t>& frames);
    void appendByNames(const std::string& name, const std::vector<std::string>& frameNames);
    void appendByStringIndices(const std::string& name, const std::string& prefix,
                               const std::vector<std::string>& indices, const std::string& postfix);
    void appendByIndices(const std::string& name, const std::string& prefix, const std::vector<int32_t>& indices,
                         const std::string& postfix);
    void appendByPrefix(const std::string& name, const std::string& prefix);

    // The helpers the definitions use; each appends to the list it is given.
    int32_t findSpriteFrame(const std::string& prefix, int32_t index, const std::string& postfix) const;
    void byIndicesHelper(rt::Array& addTo, const std::string& prefix, const std::vector<int32_t>& indices,
                         const std::string& postfix) const;
    void byStringIndicesHelper(rt::Array& addTo, const std::string& prefix, const std::vector<std::string>& indices,
                               const std::string& postfix) const;
    void byNamesHelper(rt::Array& addTo, const std::vector<std::string>& frameNames) const;
    void findByPrefix(std::vector<rt::Ref<PxFrame>>& animFrames, const std::string& prefix) const;
    void byPrefixHelper(rt::Array& addTo, std::vector<rt::Ref<PxFrame>>& animFrames, const std::string& prefix) const;

    // ---- Properties
    PxAnimation* get_curAnim() const { return _curAnim.get(); }
    PxAnimation* set_curAnim(PxAnimation* anim);
    Name get_name() const;
    Name set_name(const Name& value);
    int32_t get_frameIndex() const { return frameIndex; }
    int32_t set_frameIndex(int32_t value);
    Name get_frameName() const;
    Name set_frameName(const Name& value);
    bool get_paused() const;
    bool set_paused(bool value);
    bool get_finished() const;
    bool set_finished(bool value);
    int32_t get_numFrames() const;
    int32_t get_frames() const { return get_numFrames(); }

    // Whether the animation is the one playing (what a base animation asks before it shows a frame).
    bool isCurrent(const PxBaseAnimation* animation) const;
    // The sprite, or null once it is gone or the controller was destroyed.
    IPxAnimatedSprite* sprite() const { return _insideSprite || _spriteObject ? _sprite : nullptr; }
    // The sprite's frame collection, or null.
    PxFramesCollection* spriteFrames() const;

private:
    // Appends the positions of the frames whose names start with the prefix, in the order
    // byPrefixHelper gives (by the number after the prefix, ties in list order).
    void prefixPositions(rt::Array& addTo, const std::string& prefix) const;
    // Keeps an animation of `frames` unless a bound or the account refuses it. ownList: a list made
    // for it alone, which moves into the animation; any other is shared with whoever gave it.
    void store(const std::string& name, const rt::Ref<rt::Array>& frames, bool ownList, double frameRate, bool looped,
               bool flipX, bool flipY);
    // ownList: the list was made for this animation alone. Any other is shared unless entries
    // must be dropped (the animation then keeps a copy of the rest).
    void addList(const std::string& name, const rt::Ref<rt::Array>& frames, bool ownList, double frameRate, bool looped,
                 bool flipX, bool flipY);
    // Whether an append left the animation within kMaxFrames and the account; else its list is
    // put back as it was `before` (its length and its room) and the refusal told (see refuse).
    struct ListState {
        size_t length, capacity;
    };
    bool appendFits(PxAnimation& anim, ListState before, const std::string& name);
    // Charges what the animation holds now to mods' memory, when it is mods' input (see
    // PxModInput: a script's call, a mod's sheet): answers what was refused ("Animation \"idle\"
    // (12 frames)"), or nothing when it is kept.
    std::optional<std::string> charge(PxAnimation& anim) const;
    // Tells a refusal of mods' memory: a refusing call (a script's by name or through a callback)
    // raises rt::ModMemory::Refused; any other caller gets a warning starting with `doing`.
    static void refuse(const std::string& doing, const std::string& what, int64_t bytes);
    // Watches the sprite of a controller kept outside it.
    rt::WeakRef<rt::Object> _spriteObject;
    bool _insideSprite = false;
};

}  // namespace px
