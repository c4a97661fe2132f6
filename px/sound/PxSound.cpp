// PxSound: loading, playback, the per-step update (position, proximity, peaks, end time), fades
// and the end-of-sound handling; the script bindings at the end.
#include "px/sound/PxSound.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/sound/PxSoundGroup.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/misc/NumTween.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/ModMemory.h"
#include "runtime/ScriptMemory.h"

namespace px {

namespace {

// Both the exists checks and a failed lookup in loadEmbedded() end here, so the id is quoted as
// given to make a misspelt one visible.
std::string missingSoundMessage(const std::string& id) {
    return "Could not find a Sound asset with an ID of '" + id + "'.";
}

}  // namespace

// reset() goes through destroy(), which leaves `exists` false, so play() does nothing on a new
// sound until init() has run for a load.
PxSound::PxSound() {
    visible = false;
    reset();
}

PxSound::~PxSound() {
    // The channel plays on without us otherwise (the audio system keeps playing channels).
    dropChannel();
}

// -- properties

double PxSound::set_volume(double v) {
    // NaN is caught first because std::clamp would hand it back: comparisons with it are false.
    // After that 1.5 becomes 1 and -0.2 becomes 0.
    if (std::isnan(v)) v = 0;
    _volume = std::clamp(v, 0.0, 1.0);
    updateTransform();
    return _volume;
}

// The pitch is kept even with no channel; startSound() applies it to the next one.
double PxSound::set_pitch(double v) {
    if (_channel) _channel->set_pitch(v);
    return _pitch = v;
}

double PxSound::get_pan() const {
    return _transform ? _transform->pan : 0;
}

// Writes only the transform, making one if destroy() released it. updateTransform() or the next
// start hands it to the channel.
double PxSound::set_pan(double v) {
    return transform().pan = v;
}

double PxSound::set_time(double v) {
    if (get_playing()) {
        // The old channel has to go first: startSound() overwrites `_channel` without stopping
        // what it held. `endTime` stays as it was, since play() is not involved.
        cleanup(false, true);
        startSound(v);
    }
    return _time = v;
}

// Changes the sound's own reference first, then both member lists, then the volume. Setting the
// group it already has does nothing.
PxSoundGroup* PxSound::set_group(PxSoundGroup* g) {
    if (g != group_.get()) {
        // Moving the reference out keeps the old group alive until _erase() is done, even if this
        // sound was its last holder.
        rt::Ref<PxSoundGroup> old = std::move(group_);
        group_ = g;
        rt::Ref<PxSound> keep(this);
        if (old) old->_erase(this);
        // _append() skips a sound already listed, so PxSoundGroup::add() can list it first and
        // then call this setter.
        if (g) g->_append(this);
        // Brings in the new group's volume at once, or a factor of 1 when the sound now has no
        // group.
        updateTransform();
    }
    return g;
}

// -- loading

PxSound* PxSound::loadEmbedded(const rt::Value& asset, bool looped_, bool autoDestroy_,
                               std::function<void()> onComplete_) {
    if (asset.isNull()) return this;
    if (auto* s = dynamic_cast<media::Sound*>(asset.object())) {
        return loadEmbedded(rt::Ref<media::Sound>(s), looped_, autoDestroy_, std::move(onComplete_));
    }
    // Goes back to defaults, so a volume, pan or proximity set before loading is lost. `group_`,
    // `persist` and `fadeTween` are not touched by the reset.
    cleanup(true);
    if (asset.isString()) {
        const std::string id = asset.asString();
        using assets::AssetType;
        // An id that exists only as another asset type counts as missing. A value that is neither
        // a sound nor a string skips this block and ends up silent with no error.
        if (assets::Assets::exists(id, AssetType::SOUND) || assets::Assets::exists(id, AssetType::MUSIC)) {
            _sound = assets::Assets::getSound(id, true);
        }
        if (!_sound) PxG::error(missingSoundMessage(id));
    }
    // Runs even when nothing was found: the sound then exists with length 0, and startSound()
    // returns early for want of a `_sound`.
    return init(looped_, autoDestroy_, std::move(onComplete_));
}

PxSound* PxSound::loadEmbedded(rt::Ref<media::Sound> sound, bool looped_, bool autoDestroy_,
                               std::function<void()> onComplete_) {
    // Tested before the cleanup, so that a null sound leaves the current one loaded and playing.
    if (!sound) return this;
    cleanup(true);
    // Has to follow the cleanup, because destroy() clears `_sound`.
    _sound = std::move(sound);
    return init(looped_, autoDestroy_, std::move(onComplete_));
}

PxSound* PxSound::loadStream(const std::string& url, bool looped_, bool autoDestroy_, std::function<void()> onComplete_,
                             std::function<void()> onLoad) {
    cleanup(true);
    // Only files under the game's own folders load; anything else (a web address, a path that
    // leaves them, a broken file) is a load that never completes.
    rt::Ref<media::Sound> loaded;
    if (assets::Assets::fileExists(url)) {
        try {
            loaded = assets::Assets::soundFromFile(url, media::SoundLoad::Stream);
        } catch (const rt::ModMemory::Refused&) {
            // A script asking past the account hears why (its red line); for the game it stays a
            // load that never completes.
            if (rt::MemoryBudget::current()) throw;
            loaded = nullptr;
        } catch (const std::exception&) {
            loaded = nullptr;
        }
    }
    _sound = loaded;
    // Also runs after a failed load, so the flags and the completion callback are stored either
    // way.
    init(looped_, autoDestroy_, std::move(onComplete_));
    if (loaded && _sound == loaded) {
        _length = loaded->get_length();
        // Runs inside this call, before loadStream() returns, so the callback can't count on a
        // variable the caller assigns from the result.
        if (onLoad) onLoad();
    }
    return this;
}

// Only stores the settings; update() turns them into volume and pan on its next run with a
// channel. The target is held weakly, and once it is gone the distance factor returns to 1.
PxSound* PxSound::proximity(double x_, double y_, PxObject* target, double radius, bool pan) {
    x = x_;
    y = y_;
    _target = target;
    _radius = radius;
    _proximityPan = pan;
    return this;
}

void PxSound::setPosition(double x_, double y_) {
    x = x_;
    y = y_;
}

// -- playback

PxSound* PxSound::play(bool forceRestart, double startTime, std::optional<double> endTime_) {
    // startSound() also clears `exists` when it gets no channel, so after such a failure play()
    // stays without effect until `exists` is set again, as init() does.
    if (!exists) return this;
    if (forceRestart) {
        // Clears `_paused` too, so a forced restart of a paused sound takes the startSound()
        // branch below and begins at `startTime`.
        cleanup(false, true);
    } else if (_channel) {
        return this;
    }
    if (_paused) {
        // A paused sound continues from its stored `_time`; `startTime` is ignored here.
        resume();
    } else {
        startSound(startTime);
    }
    // Reached only when the sound was started or resumed: the early returns above leave the old
    // end time in place.
    endTime = endTime_;
    return this;
}

PxSound* PxSound::resume() {
    // startSound() clears `_paused`, so a second resume() does nothing. Neither does one on a
    // stopped sound, which is not paused.
    if (_paused) startSound(_time);
    return this;
}

// Without a channel nothing changes, so pausing twice keeps the first position.
PxSound* PxSound::pause() {
    if (!_channel) return this;
    // Read before cleanup() drops the channel. With 1200 stored by the last update and the channel
    // at 1215, the sound later resumes from 1215.
    _time = std::max(_time, _channel->get_position());
    _paused = true;
    // The second false keeps `_time` and `_paused`, which resume() depends on.
    cleanup(false, false);
    return this;
}

// With `autoDestroy` the sound is reset completely; otherwise it stays loaded, at position 0 and
// no longer paused. `onComplete` is not called.
PxSound* PxSound::stop() {
    cleanup(autoDestroy, true);
    return this;
}

PxSound* PxSound::fadeIn(double duration, double from, double to, rt::Ref<rt::Function> onComplete_) {
    // A paused sound resumes here. play() without arguments also clears the end time; a sound
    // already playing keeps its own.
    if (!get_playing()) play();
    // Two running fades would both write the volume, so the earlier one is cancelled before it is
    // replaced.
    if (fadeTween) fadeTween->cancel();
    TweenOptions options;
    options.onComplete = std::move(onComplete_);
    rt::WeakRef<PxSound> self(this);
    fadeTween = PxTween::num(from, to, duration, options, [self](double v) {
        if (PxSound* s = self.get()) s->volumeTween(v);
    });
    return this;
}

// Starts from the current own volume, not the one scaled by group or distance. Reaching `to` does
// not stop the playback: a sound faded to 0 keeps running silently unless `onComplete` stops it.
PxSound* PxSound::fadeOut(double duration, double to, rt::Ref<rt::Function> onComplete_) {
    if (fadeTween) fadeTween->cancel();
    TweenOptions options;
    options.onComplete = std::move(onComplete_);
    rt::WeakRef<PxSound> self(this);
    fadeTween = PxTween::num(_volume, to, duration, options, [self](double v) {
        if (PxSound* s = self.get()) s->volumeTween(v);
    });
    return this;
}

void PxSound::volumeTween(double v) {
    if (!exists) {
        // Destroyed (or killed) and not loaded again: the fade has nothing left to change.
        if (rt::Ref<PxTween> t = std::move(fadeTween)) t->cancel();
        return;
    }
    set_volume(v);
}

// -- engine-facing operations

void PxSound::update(double) {
    if (!_channel) return;
    // The position is whole milliseconds; within one playback it only moves forward, so a read
    // just after a start (which may round below the start time) never steps back.
    _time = std::max(_time, _channel->get_position());

    // With no target, or one that was freed, the sound plays without any distance scaling.
    double factor = 1;
    if (PxObject* target = _target.get()) {
        const double dx = target->x - x, dy = target->y - y;
        // Distance as a fraction of the radius: a target 300 across and 400 down is 500 away, so a
        // radius of 1000 gives 0.5 and a factor of 0.5. At the radius and beyond the factor is 0.
        const double d = std::sqrt(dx * dx + dy * dy) / _radius;
        factor = 1 - std::min(1.0, std::max(0.0, d));
        // Only the horizontal offset counts. A sound 250 to the right of its target with radius
        // 1000 is panned to 0.25.
        if (_proximityPan) transform().pan = std::clamp((x - target->x) / _radius, -1.0, 1.0);
    }
    _volumeAdjust = factor;
    updateTransform();
    if (!_channel) return;

    // Dividing by the applied volume takes the volume back out of the peaks: a peak of 0.2 at
    // volume 0.5 reads as 0.4. At volume 0 there is nothing to divide by, so the amplitudes are 0.
    const double applied = transform().volume;
    if (applied > 0) {
        amplitudeLeft = _channel->get_leftPeak() / applied;
        amplitudeRight = _channel->get_rightPeak() / applied;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitude = amplitudeLeft = amplitudeRight = 0;
    }
    // Kept last because stopped() runs `onComplete`, which may destroy the sound, and may start
    // the next loop.
    if (endTime && _time >= *endTime) stopped();
}

void PxSound::updateTransform() {
    double master = 1;
    // Without a sound front end the master factor stays 1. Mute is a factor of 0, so no stored
    // volume is lost.
    if (SoundFrontEnd* fe = SoundFrontEnd::get()) master = (fe->muted ? 0 : 1) * fe->volume;
    const double groupVolume = group_ ? group_->get_volume() : 1;
    media::SoundTransform& t = transform();
    // The factors multiply: master 0.5, group 2, own volume 0.8 and proximity 0.5 give 0.4. The
    // product is not clamped here.
    t.volume = master * groupVolume * _volume * _volumeAdjust;
    if (_channel) _channel->set_soundTransform(_transform);
}

void PxSound::onFocusLost() {
    // Must be read before pause() sets `_paused`, or onFocus() could not tell a sound the game had
    // paused from one paused here.
    _alreadyPaused = _paused;
    pause();
}

void PxSound::onFocus() {
    // A sound that was stopped when the focus went has `_paused` false, so resume() leaves it
    // stopped.
    if (!_alreadyPaused) resume();
}

// Ends the playback and rewinds, but keeps the loaded asset and the volume, unlike destroy().
void PxSound::kill() {
    PxBasic::kill();
    cleanup(false, true);
}

// Releases the asset, channel and callback, yet the object can be loaded again. It stays in its
// group, and a running fade ends itself at its next volumeTween() step.
void PxSound::destroy() {
    _transform = nullptr;
    exists = false;
    active = false;
    _target = nullptr;
    name = rt::Value();
    artist = rt::Value();
    dropChannel();
    _sound = nullptr;
    onComplete = nullptr;
    PxBasic::destroy();
}

std::string PxSound::toString() {
    return PxStringUtil::getDebugString({
        LabelValuePair::weak("playing", rt::Value(get_playing())),
        LabelValuePair::weak("time", rt::Value(_time)),
        LabelValuePair::weak("length", rt::Value(_length)),
        LabelValuePair::weak("volume", rt::Value(_volume)),
    });
}

// -- internals

void PxSound::reset() {
    // Comes first, since it releases what the old sound held; the lines below then put the plain
    // fields back to their defaults.
    destroy();
    x = y = 0;
    _time = 0;
    _paused = false;
    _volume = 1;
    _volumeAdjust = 1;
    looped = false;
    loopTime = 0;
    // A placeholder: init() replaces it with the length, and play() with its own argument.
    endTime = 0;
    _target = nullptr;
    _radius = 0;
    _proximityPan = false;
    visible = false;
    amplitude = amplitudeLeft = amplitudeRight = 0;
    autoDestroy = false;
    transform().pan = 0;
}

// Either a full reset, where `resetPosition` plays no part, or just the end of the playback, with
// the asset and settings kept. pause() is the caller here that passes false for the position.
void PxSound::cleanup(bool destroySound, bool resetPosition) {
    if (destroySound) {
        reset();
        return;
    }
    dropChannel();
    active = false;
    if (resetPosition) {
        _time = 0;
        _paused = false;
    }
}

PxSound* PxSound::init(bool looped_, bool autoDestroy_, std::function<void()> onComplete_) {
    looped = looped_;
    autoDestroy = autoDestroy_;
    updateTransform();
    // This is what lets play() work after a reset.
    exists = true;
    onComplete = std::move(onComplete_);
    set_pitch(1);
    _length = _sound ? _sound->get_length() : 0;
    // By default update() ends the sound once the position reaches its length. play() overwrites
    // this, so it lasts only for starts that bypass play().
    endTime = _length;
    return this;
}

// Expects that no channel is held: callers drop the old one first, or come from a pause, which has
// done so.
void PxSound::startSound(double startTime) {
    if (!_sound) return;
    _time = startTime;
    _paused = false;
    // Makes the transform if there is none, so that `_transform` is not null in the next call.
    transform();
    _channel = _sound->play(_time, 0, _transform);
    if (_channel) {
        // A new channel knows nothing of the stored pitch, so it goes through the setter again.
        set_pitch(_pitch);
        rt::WeakRef<PxSound> self(this);
        const media::SoundChannel* ch = _channel.get();
        // The raw pointer is only compared, never followed. It makes an event from an earlier
        // channel count for nothing once another playback has begun.
        completeListener_ = _channel->addEventListener(media::SoundChannel::SOUND_COMPLETE, [self, ch](app::Event&) {
            PxSound* s = self.get();
            if (s && s->_channel.get() == ch) s->stopped();
        });
        active = true;
    } else {
        exists = false;
        active = false;
    }
}

void PxSound::stopped() {
    // The callback may release the last outside reference, and the members are still used after
    // it.
    rt::Ref<PxSound> keep(this);
    if (onComplete) {
        // A copy: the callback may destroy the sound, which clears the field it runs from.
        auto callback = onComplete;
        callback();
    }
    // Read after the callback, which may therefore switch looping off. If it destroyed a looping
    // sound, play() finds `exists` false and starts nothing.
    if (looped) {
        cleanup(false, true);
        // The end time is passed on because play() would otherwise clear it. With `loopTime` 4000
        // and an end time of 30000, each later round runs from 4000 to 30000.
        play(false, loopTime, endTime);
    } else {
        cleanup(autoDestroy, true);
    }
}

media::SoundTransform& PxSound::transform() {
    if (!_transform) _transform = rt::make<media::SoundTransform>();
    return *_transform;
}

void PxSound::dropChannel() {
    if (!_channel) return;
    // Emptied before the stop, so anything that runs during it already sees the sound as not
    // playing.
    rt::Ref<media::SoundChannel> ch = std::move(_channel);
    // Removed before ch->stop(), so a deliberate stop can't be taken for the sound's natural end
    // and call `onComplete`.
    if (completeListener_) ch->removeEventListener(completeListener_);
    completeListener_ = 0;
    ch->stop();
}

// -- bindings

namespace {

std::function<void()> callbackArg(rt::Args a, size_t i) {
    return i < a.size() ? rt::fromValue<std::function<void()>>(a[i]) : std::function<void()>();
}
bool boolArg(rt::Args a, size_t i, bool fallback) {
    // A null argument counts as left out, so scripts can skip one and still pass those after it.
    return i < a.size() && !a[i].isNull() ? a[i].asBool() : fallback;
}
double numArg(rt::Args a, size_t i, double fallback) {
    return i < a.size() && !a[i].isNull() ? a[i].asFloat() : fallback;
}
rt::Ref<rt::Function> functionArg(rt::Args a, size_t i) {
    return i < a.size() ? rt::Ref<rt::Function>(a[i].as<rt::Function>()) : nullptr;
}
// Wraps the returned pointer in a counted reference, so script calls can be chained.
rt::Value self(PxSound* s) {
    return rt::Value(rt::Ref<PxSound>(s));
}

}  // namespace

RT_REGISTER_CLASS(PxSound, "px.sound.PxSound", PxBasic) {
    b.constructor<>();
    b.field("x", &PxSound::x);
    b.field("y", &PxSound::y);
    b.field("persist", &PxSound::persist);
    b.field("name", &PxSound::name);
    b.field("artist", &PxSound::artist);
    b.field("amplitude", &PxSound::amplitude);
    b.field("amplitudeLeft", &PxSound::amplitudeLeft);
    b.field("amplitudeRight", &PxSound::amplitudeRight);
    b.field("autoDestroy", &PxSound::autoDestroy);
    b.field("onComplete", &PxSound::onComplete);
    b.field("looped", &PxSound::looped);
    b.field("loopTime", &PxSound::loopTime);
    b.field("endTime", &PxSound::endTime);
    b.field("fadeTween", &PxSound::fadeTween);
    b.field("_sound", &PxSound::_sound);
    b.field("_channel", &PxSound::_channel);
    b.field("_transform", &PxSound::_transform);
    b.field("_paused", &PxSound::_paused);
    b.field("_volume", &PxSound::_volume);
    b.field("_time", &PxSound::_time);
    b.field("_length", &PxSound::_length);
    b.field("_pitch", &PxSound::_pitch);
    b.field("_volumeAdjust", &PxSound::_volumeAdjust);
    b.field("_radius", &PxSound::_radius);
    b.field("_proximityPan", &PxSound::_proximityPan);
    b.field("_alreadyPaused", &PxSound::_alreadyPaused);
    b.property("volume", &PxSound::_volume, &PxSound::get_volume, &PxSound::set_volume);
    b.property("pitch", &PxSound::_pitch, &PxSound::get_pitch, &PxSound::set_pitch);
    b.property("pan", &PxSound::get_pan, &PxSound::set_pan);
    b.property("time", &PxSound::_time, &PxSound::get_time, &PxSound::set_time);
    b.property("length", &PxSound::get_length);
    b.property("playing", &PxSound::get_playing);
    // Goes through the setter, so an assignment from a script updates both groups' member lists
    // and the volume as well.
    b.rawField(
        "group", [](PxSound& s) { return rt::Value(rt::Ref<PxSoundGroup>(s.get_group())); },
        [](PxSound& s, const rt::Value& v) { s.set_group(v.as<PxSoundGroup>()); });
    b.rawMethod("loadEmbedded", [](PxSound& s, rt::Args a) {
        return self(s.loadEmbedded(a.size() > 0 ? a[0] : rt::Value(), boolArg(a, 1, false), boolArg(a, 2, false),
                                   callbackArg(a, 3)));
    });
    b.rawMethod("loadStream", [](PxSound& s, rt::Args a) {
        std::string url = a.size() > 0 && !a[0].isNull() ? a[0].toString() : "";
        return self(
            s.loadStream(url, boolArg(a, 1, false), boolArg(a, 2, false), callbackArg(a, 3), callbackArg(a, 4)));
    });
    b.rawMethod("proximity", [](PxSound& s, rt::Args a) {
        return self(s.proximity(numArg(a, 0, 0), numArg(a, 1, 0), a.size() > 2 ? a[2].as<PxObject>() : nullptr,
                                numArg(a, 3, 0), boolArg(a, 4, true)));
    });
    b.method("setPosition", &PxSound::setPosition, {rt::Value(0), rt::Value(0)});
    b.rawMethod("play", [](PxSound& s, rt::Args a) {
        std::optional<double> end;
        // Missing and null both mean no end time; 0 is a real value and would end the sound at its
        // first update.
        if (a.size() > 2 && !a[2].isNull()) end = a[2].asFloat();
        return self(s.play(boolArg(a, 0, false), numArg(a, 1, 0), end));
    });
    b.rawMethod("resume", [](PxSound& s, rt::Args) { return self(s.resume()); });
    b.rawMethod("pause", [](PxSound& s, rt::Args) { return self(s.pause()); });
    b.rawMethod("stop", [](PxSound& s, rt::Args) { return self(s.stop()); });
    b.rawMethod("fadeIn", [](PxSound& s, rt::Args a) {
        // These fallbacks repeat the defaults in the header, which a raw binding does not pick up;
        // change both together.
        return self(s.fadeIn(numArg(a, 0, 1), numArg(a, 1, 0), numArg(a, 2, 1), functionArg(a, 3)));
    });
    b.rawMethod("fadeOut", [](PxSound& s, rt::Args a) {
        return self(s.fadeOut(numArg(a, 0, 1), numArg(a, 1, 0), functionArg(a, 2)));
    });
    b.method("volumeTween", &PxSound::volumeTween);
    b.method("getActualVolume", &PxSound::getActualVolume);
    b.method("updateTransform", &PxSound::updateTransform);
    b.method("onFocusLost", &PxSound::onFocusLost);
    b.method("onFocus", &PxSound::onFocus);
    b.method("get_volume", &PxSound::get_volume);
    b.method("set_volume", &PxSound::set_volume);
    b.method("get_pitch", &PxSound::get_pitch);
    b.method("set_pitch", &PxSound::set_pitch);
    b.method("get_pan", &PxSound::get_pan);
    b.method("set_pan", &PxSound::set_pan);
    b.method("get_time", &PxSound::get_time);
    b.method("set_time", &PxSound::set_time);
    b.method("get_length", &PxSound::get_length);
    b.method("get_playing", &PxSound::get_playing);
    b.method("set_group", &PxSound::set_group);
    // The one default belongs to the last parameter, `resetPosition`; `destroySound` has to be
    // given.
    b.method("cleanup", &PxSound::cleanup, {rt::Value(true)});
    b.rawMethod("init", [](PxSound& s, rt::Args a) {
        auto flag = [&](size_t i) { return i < a.size() && !a[i].isNull() && a[i].asBool(); };
        std::function<void()> done;
        if (a.size() > 2 && !a[2].isNull()) done = rt::fromValue<std::function<void()>>(a[2]);
        return rt::Value(static_cast<rt::Object*>(s.init(flag(0), flag(1), std::move(done))));
    });
    b.method("startSound", &PxSound::startSound);
    b.method("stopped", &PxSound::stopped);
    b.method("get_group", &PxSound::get_group);
}

}  // namespace px
