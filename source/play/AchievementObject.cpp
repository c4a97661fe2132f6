// The achievement pop-up: layout and its fade timeline.
#include "source/play/AchievementObject.h"

#include "px/PxCamera.h"
#include "px/PxSprite.h"
#include "px/text/PxText.h"
#include "px/tweens/misc/NumTween.h"
#include "runtime/Bind.h"
#include "runtime/Function.h"
#include "runtime/Number.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"

namespace game {

namespace {

constexpr double kFadeSeconds = 0.5;
constexpr double kShowSeconds = 2.5;

// The global antialiasing setting; on until the settings store says otherwise.
bool globalAntialiasing() {
    rt::Value v = SettingsAccess::setting("globalAntialiasing");
    return v.isNull() || v.asBool();
}

// A linear fade of the group's alpha. The tween reaches the pop-up through a weak pointer (it
// is made while the pop-up is still being constructed, before anything holds it) and calls
// `done` at its end.
rt::Ref<px::PxTween> fade(AchievementObject* self, double from, double to, std::optional<double> startDelay,
                          void (*done)(AchievementObject&)) {
    rt::WeakRef<AchievementObject> weak(self);
    px::TweenOptions options;
    options.startDelay = startDelay;
    options.onComplete = rt::makeFunction([weak, done](rt::Args) {
        if (AchievementObject* popUp = weak.get()) done(*popUp);
        return rt::Value();
    });
    return rt::Ref<px::PxTween>(px::PxTween::num(from, to, kFadeSeconds, options, [weak](double alpha) {
        if (AchievementObject* popUp = weak.get()) popUp->set_alpha(alpha);
    }));
}

}  // namespace

AchievementObject::AchievementObject(const std::string& name, const rt::Ref<px::PxCamera>& camera)
    : px::PxTypedSpriteGroup<px::PxSprite>(0, 0) {
    // The unlock reaches the save here, with the rest of the settings.
    ClientPrefs::saveSettings();

    const int32_t index = Achievements::getAchievementIndex(name);
    std::string title = name;
    std::string description;
    if (const rt::Array* row = Achievements::achievementsStuff->get(index).array()) {
        title = row->get(0).toString();
        description = row->get(1).toString();
    }

    auto backdrop = rt::make<px::PxSprite>(60, 50);
    backdrop->makeGraphic(420, 120, int32_t(0xFF000000));

    auto icon =
        rt::make<px::PxSprite>(backdrop->x + 10, backdrop->y + 10, rt::Value(Paths::image("achievements/" + name)));
    icon->setGraphicSize(rt::toInt(icon->get_width() * (2.0 / 3.0)));
    icon->updateHitbox();
    icon->antialiasing = globalAntialiasing();

    auto titleText = rt::make<px::PxText>(icon->x + icon->get_width() + 20, icon->y + 16, 280, title, 16);
    titleText->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), "left");
    auto descriptionText = rt::make<px::PxText>(titleText->x, titleText->y + 32, 280, description, 16);
    descriptionText->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), "left");

    px::PxSprite* members[] = {backdrop.get(), titleText.get(), descriptionText.get(), icon.get()};
    for (px::PxSprite* member : members) add(member);

    rt::Ref<px::PxCameraList> cameras = px::defaultCameras();
    if (camera) {
        cameras = rt::make<px::PxCameraList>();
        cameras->push(rt::Value(camera));
    }
    set_alpha(0);
    for (px::PxSprite* member : members) {
        member->scrollFactor->set(0, 0);
        member->set_cameras(cameras);
    }

    alphaTween = fade(this, 0, 1, std::nullopt, [](AchievementObject& self) { self.startFadeOut(); });
}

void AchievementObject::startFadeOut() {
    alphaTween = fade(this, 1, 0, kShowSeconds, [](AchievementObject& self) { self.finish(); });
}

void AchievementObject::finish() {
    alphaTween = nullptr;
    if (onFinish) onFinish();
}

void AchievementObject::destroy() {
    if (alphaTween) alphaTween->cancel();
    px::PxTypedSpriteGroup<px::PxSprite>::destroy();
}

// A pop-up dropped without destroy must not leave its fade running.
AchievementObject::~AchievementObject() {
    if (alphaTween) alphaTween->cancel();
}

RT_REGISTER_CLASS(AchievementObject, "AchievementObject", px::PxSpriteGroup) {
    b.constructor<std::string, rt::Ref<px::PxCamera>>({rt::Value()});
    b.field("onFinish", &AchievementObject::onFinish);
    b.field("alphaTween", &AchievementObject::alphaTween);
    b.method("destroy", &AchievementObject::destroy);
}

}  // namespace game
