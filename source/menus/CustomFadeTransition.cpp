// CustomFadeTransition: the curtain's sprites, its tween and the waiting screen change.
#include "source/menus/CustomFadeTransition.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxGradient.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace game {

std::function<void()> CustomFadeTransition::finishCallback;
rt::WeakRef<px::PxCamera> CustomFadeTransition::nextCamera;

namespace {

constexpr int32_t kBlack = int32_t(0xFF000000);

// A sprite of width x height showing the bitmap stretched; the bitmaps are one pixel wide (the
// curtain is the same in every column), so a camera zoomed far out costs no memory.
rt::Ref<px::PxSprite> stretched(const rt::Ref<gfx::BitmapData>& bitmap, int32_t width, int32_t height) {
    auto sprite = rt::make<px::PxSprite>();
    sprite->loadGraphic(rt::Value(bitmap));
    sprite->setGraphicSize(width, height);
    sprite->updateHitbox();
    sprite->scrollFactor->set(0, 0);
    return sprite;
}

}  // namespace

CustomFadeTransition::CustomFadeTransition(double duration, bool transIn) : isTransIn(transIn) {
    auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
    // A zoom that is not a number (reached by arithmetic on huge values) covers as zoom 1.
    const double zoom = camera && !std::isnan(camera->zoom) ? std::clamp(camera->zoom, 0.05, 1.0) : 1.0;
    const int32_t width = rt::toInt(px::PxG::width / zoom);
    const int32_t height = rt::toInt(px::PxG::height / zoom);

    const px::PxColor top = isTransIn ? px::PxColor(0) : px::PxColor(kBlack);
    const px::PxColor bottom = isTransIn ? px::PxColor(kBlack) : px::PxColor(0);
    transGradient = stretched(px::PxGradient::createGradientBitmapData(1, height, {top, bottom}, 1, 90), width, height);
    add(transGradient.get());
    transBlack = stretched(rt::make<gfx::BitmapData>(1, 1, true, uint32_t(kBlack)), width, height + 400);
    add(transBlack.get());

    const double x = -(width - px::PxG::width) * 0.5;
    transGradient->set_x(x);
    transBlack->set_x(x);

    px::TweenOptions options;
    options.ease = px::PxEaseFunction();
    rt::WeakRef<CustomFadeTransition> self(this);
    const double target = transGradient->get_height() + 50;
    auto values = rt::make<rt::Record>();
    values->set("y", rt::Value(target));
    if (isTransIn) {
        transGradient->set_y(transBlack->y - transBlack->get_height());
        options.onComplete = px::PxTween::callback([self](px::PxTween&) {
            if (CustomFadeTransition* fade = self.get()) fade->close();
        });
        px::PxTween::tween(rt::Value(transGradient), rt::Value(values), duration, options);
    } else {
        transGradient->set_y(-transGradient->get_height());
        transBlack->set_y(transGradient->y - transBlack->get_height() + 50);
        options.onComplete = px::PxTween::callback([self](px::PxTween&) {
            if (CustomFadeTransition* fade = self.get()) fade->runFinish();
        });
        leTween = px::PxTween::tween(rt::Value(transGradient), rt::Value(values), duration, options);
    }

    if (rt::Ref<px::PxCamera> onlyCamera = nextCamera.lock()) {
        auto only = rt::make<px::PxCameraList>();
        only->items.push_back(rt::Value(onlyCamera.get()));
        transBlack->set_cameras(only);
        auto onlyToo = rt::make<px::PxCameraList>();
        onlyToo->items.push_back(rt::Value(onlyCamera.get()));
        transGradient->set_cameras(onlyToo);
    }
    nextCamera = nullptr;
}

void CustomFadeTransition::placeBlack() {
    if (!transBlack || !transGradient) return;
    if (isTransIn) {
        transBlack->set_y(transGradient->y + transGradient->get_height());
    } else {
        transBlack->set_y(transGradient->y - transBlack->get_height());
    }
}

void CustomFadeTransition::update(double elapsed) {
    placeBlack();
    MusicBeatSubstate::update(elapsed);
    placeBlack();
}

void CustomFadeTransition::runFinish() {
    if (_finishCalled) return;
    _finishCalled = true;
    // A copy: the screen change may set the next one.
    if (auto callback = finishCallback) callback();
}

void CustomFadeTransition::destroy() {
    if (leTween) {
        // The screen change runs once per fade-out: a fade-out whose tween already covered the
        // screen does not request it again while the old screen is being destroyed.
        runFinish();
        if (!leTween->isDestroyed()) leTween->cancel();
        leTween = nullptr;
    }
    MusicBeatSubstate::destroy();
    transBlack = nullptr;
    transGradient = nullptr;
}

RT_REGISTER_CLASS(CustomFadeTransition, "CustomFadeTransition", MusicBeatSubstate) {
    b.constructor<double, bool>();
    b.staticField("finishCallback", &CustomFadeTransition::finishCallback);
    b.staticField("nextCamera", &CustomFadeTransition::nextCamera);
    b.field("leTween", &CustomFadeTransition::leTween);
    b.field("isTransIn", &CustomFadeTransition::isTransIn);
    b.field("transBlack", &CustomFadeTransition::transBlack);
    b.field("transGradient", &CustomFadeTransition::transGradient);
}

}  // namespace game
