// PxSoundTray: construction of the display objects, show (level, text, beep), the slide-out and
// the save written when the tray has left the screen.
#include "px/system/ui/PxSoundTray.h"

#include <cmath>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/util/PxSave.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"

namespace px {

// Runs the volume overlay as a small state machine held in _timer, the sprite's y and active. The
// constructor leaves it hidden above the top edge, and show puts it at y 0 with a fresh timer.
// Each update spends the timer first, then moves the sprite up; on the frame it clears the edge,
// the tray hides, clears active and writes the save. Volume and mute are read from the
// SoundFrontEnd when needed, so show has to run after they change.
std::function<rt::Ref<media::Sound>(const std::string&)> PxSoundTray::getSound = [](const std::string& id) {
    const std::string file = id + ".ogg";
    using assets::AssetType;
    // The file may be listed under either type, so it counts as missing only when both checks
    // fail; the null result makes show skip the beep.
    if (!assets::Assets::exists(file, AssetType::SOUND) && !assets::Assets::exists(file, AssetType::MUSIC)) {
        return rt::Ref<media::Sound>();
    }
    return assets::Assets::getSound(file, true);
};

namespace {

rt::Ref<text::TextField> makeField(double width, double height, double size) {
    auto field = rt::make<text::TextField>();
    field->set_width(width);
    field->set_height(height);
    field->multiline = true;
    field->set_wordWrap(true);
    field->selectable = false;
    field->set_defaultTextFormat(rt::make<text::TextFormat>(PxSoundTray::FONT_DEFAULT, size, 0xFFFFFFu, std::nullopt,
                                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                            text::TextFormatAlign::CENTER));
    return field;
}

// Halves go up: 2.5 gives 3, and -2.5 gives -2.
int32_t roundHalfUp(double v) {
    return int32_t(std::floor(v + 0.5));
}

}  // namespace

PxSoundTray::PxSoundTray() : sprite(rt::make<display::Sprite>()) {
    sprite->set_visible(false);
    sprite->set_scaleX(_defaultScale);
    sprite->set_scaleY(_defaultScale);

    auto background = rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(_width, 30, true, 0x7F000000u));
    // Works before any child is added because it computes from _width, not from the measured
    // width.
    screenCenter();
    sprite->addChild(background);

    caption_ = makeField(_width, 30, 8);
    sprite->addChild(caption_);
    caption_->set_text("VOLUME");
    caption_->set_y(18);

    _volumeDisplay = makeField(_width, 30, 4);
    sprite->addChild(_volumeDisplay);
    _volumeDisplay->set_text("%");
    _volumeDisplay->set_y(12);

    // Each bar is one pixel taller and starts one pixel higher than the last, so they share a
    // bottom edge: k = 1 spans y 12 to 13, k = 10 spans 3 to 13.
    double bx = 10, by = 12;
    for (int k = 1; k <= 10; ++k) {
        auto bar = rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(4, k, false, 0xFFFFFFFFu));
        bar->set_x(bx);
        bar->set_y(by);
        sprite->addChild(bar);
        _bars.push_back(bar);
        bx += 6;
        by -= 1;
    }
    // Has to follow the addChild calls, since the height is measured from the children.
    sprite->set_y(-sprite->get_height());
    sprite->set_visible(false);
}

void PxSoundTray::show(bool up, bool skipSound) {
    SoundFrontEnd* fe = SoundFrontEnd::get();
    if (!skipSound && !silent && fe) {
        // Calling an empty std::function would throw, so a cleared getSound simply means no beep.
        rt::Ref<media::Sound> beep = getSound ? getSound(up ? volumeUpSound : volumeDownSound) : nullptr;
        if (beep) {
            if (PxSound* s = fe->load(rt::Value(rt::Ref<rt::Object>(beep.get())))) s->play();
        }
    }
    // A call during the slide-out starts over with a full second at the top.
    _timer = 1;
    sprite->set_y(0);
    sprite->set_visible(true);
    active = true;

    const double volume = fe ? fe->volume : 1;
    const bool muted = fe && fe->muted;
    // Mute darkens the bars but not the number: volume 0.7 muted lights none and reads "70%
    // (MUTE)". With no front end the tray shows 100%.
    const int32_t lit = muted ? 0 : roundHalfUp(volume * 10);
    for (size_t i = 0; i < _bars.size(); ++i) _bars[i]->set_alpha(int32_t(i) < lit ? 1 : 0.5);
    _volumeDisplay->set_text(std::to_string(roundHalfUp(volume * 100)) + "%" + (muted ? " (MUTE)" : ""));
}

void PxSoundTray::update(double elapsedMs) {
    // The frame that uses up the timer also returns here, so sliding starts on the next one.
    if (_timer > 0) {
        _timer -= elapsedMs / 1000;
        return;
    }
    const double height = sprite->get_height();
    // Already off screen: returning here keeps the save to one write per showing.
    if (sprite->get_y() <= -height) return;
    // Two game heights per second: at height 720, a 16 ms frame moves it 23.04 pixels.
    sprite->set_y(sprite->get_y() - (elapsedMs / 1000) * PxG::height * 2);
    if (sprite->get_y() > -height) return;

    sprite->set_visible(false);
    active = false;
    SoundFrontEnd* fe = SoundFrontEnd::get();
    PxSave* save = SoundFrontEnd::saveSlot();
    if (fe && save && !save->data.isNull()) {
        rt::setField(save->data, "mute", rt::Value(fe->muted), rt::NullMode::Lenient);
        rt::setField(save->data, "volume", rt::Value(fe->volume), rt::NullMode::Lenient);
        save->flush();
    }
}

void PxSoundTray::screenCenter() {
    sprite->set_scaleX(_defaultScale);
    sprite->set_scaleY(_defaultScale);
    int32_t stageWidth = PxG::width;
    double gameX = 0;
    if (PxG::game) {
        if (PxG::game->host()) stageWidth = PxG::game->host()->stageWidth();
        // The tray is a child of the game sprite, which the scale mode may have moved.
        gameX = PxG::game->get_x();
    }
    // With a 1280 stage the 160-pixel tray goes to 560; if the game sprite sits at x 100, it is
    // set to 460 to land in the same place.
    sprite->set_x((stageWidth - _width * _defaultScale) * 0.5 - gameX);
}

RT_REGISTER_CLASS(PxSoundTray, "px.system.ui.PxSoundTray", rt::Object) {
    b.constructor<>();
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxSoundTray>()); });
    b.field("active", &PxSoundTray::active);
    b.field("sprite", &PxSoundTray::sprite);
    b.field("_timer", &PxSoundTray::_timer);
    // Every read builds a new array, so adding to or removing from it in a script leaves the
    // tray's own list as it was.
    b.rawField("_bars", [](PxSoundTray& t) {
        auto arr = rt::make<rt::Array>();
        for (auto& bar : t._bars) arr->push(rt::Value(bar));
        return rt::Value(arr);
    });
    b.field("_volumeDisplay", &PxSoundTray::_volumeDisplay);
    b.field("_width", &PxSoundTray::_width);
    b.field("_defaultScale", &PxSoundTray::_defaultScale);
    b.field("silent", &PxSoundTray::silent);
    b.field("volumeUpSound", &PxSoundTray::volumeUpSound);
    b.field("volumeDownSound", &PxSoundTray::volumeDownSound);
    // A missing or null argument counts as false, matching the defaults of show.
    b.rawMethod("show", [](PxSoundTray& t, rt::Args a) {
        auto flag = [&](size_t i) { return i < a.size() && !a[i].isNull() && a[i].asBool(); };
        t.show(flag(0), flag(1));
        return rt::Value();
    });
    b.method("update", &PxSoundTray::update);
    b.method("screenCenter", &PxSoundTray::screenCenter);
    b.method("get_y", &PxSoundTray::get_y);
    b.method("get_visible", &PxSoundTray::get_visible);
    b.method("get_height", &PxSoundTray::get_height);
}

}  // namespace px
