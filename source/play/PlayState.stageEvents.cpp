// PlayState: the two built-in events that light the stage: the spotlight on a singer and the
// coloured window glow. Their props are made when the chart is read, beside the stage art they go
// with; without them the events do nothing.
#include <cmath>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxColor.h"
#include "px/util/PxTimer.h"
#include "source/data/ClientPrefs.h"
#include "source/play/PlayState.h"

namespace game {

namespace {

// Opaque ARGB white, cast because the unsigned value does not fit a signed 32-bit integer. Besides
// the flash it serves as the neutral tint that zudavoGlow puts back on the characters and the
// street.
constexpr int32_t kWhite = int32_t(0xFFFFFFFFu);

px::PxCamera* gameCamera() {
    return dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
}

// The glow's white flash: half transparent without flashing lights.
void glowFlash() {
    px::PxColor color(kWhite);
    if (!ClientPrefs::flashing) color.set_alphaFloat(0.5);
    if (px::PxCamera* camera = gameCamera()) camera->flash(color, 0.15, nullptr, true);
}

// The member's place in the group's list, -1 when absent.
int32_t indexIn(px::PxGroup& group, px::PxBasic* member) {
    for (int32_t i = 0; i < group.members->length(); ++i)
        if (group.memberAt(i) == member) return i;
    return -1;
}

// A smoke cloud drifting across the floor of the default stage.
rt::Ref<BGSprite> smoke(double x, double speedMin, double speedMax) {
    px::PxRandom& random = *px::PxG::random;
    auto cloud = rt::make<BGSprite>("smoke", x, 660 + random.float_(-20, 20), 1.2, 1.05);
    cloud->setGraphicSize(std::trunc(cloud->get_width() * random.float_(1.1, 1.22)));
    cloud->updateHitbox();
    cloud->velocity->x = random.float_(speedMin, speedMax);
    cloud->active = true;
    return cloud;
}

}  // namespace

// Builds the hidden props that dedodadozSpotlight and zudavoGlow later switch on. A repeated call
// makes a new set and points the members at it, up to kMaxStagePropSets for each event; other
// event names do nothing.
void PlayState::prepareStageEvent(const std::string& eventName) {
    const int32_t w = px::PxG::width, h = px::PxG::height;
    if (eventName == "Dedodadoz Spotlight") {
        // buildStage makes the smoke group just for the stage named "stage", so elsewhere the
        // spotlight gets no props.
        if (!dedodadozSmokes || spotlightSets_ >= kMaxStagePropSets) return;
        ++spotlightSets_;
        dedodadozBlack = rt::make<BGSprite>(std::nullopt, -800, -400, 0, 0);
        dedodadozBlack->makeGraphic(w * 2, h * 2, int32_t(0xFF000000u));
        dedodadozBlack->set_alpha(0.25);
        dedodadozBlack->set_visible(false);
        add(dedodadozBlack.get());
        dedodadozLight = rt::make<BGSprite>("spotlight", 400, -400);
        dedodadozLight->set_alpha(0.375);
        dedodadozLight->blend = gfx::BlendMode::ADD;
        dedodadozLight->set_visible(false);
        dedodadozSmokes->set_alpha(0.7);
        dedodadozSmokes->set_blend(gfx::BlendMode::ADD);
        dedodadozSmokes->set_visible(false);
        add(dedodadozLight.get());
        add(dedodadozSmokes.get());
        // The clouds drift towards each other: the left one starts at -1350 with 15 to 22 pixels a
        // second, the mirrored right one at 1750 with -22 to -15.
        dedodadozSmokes->add(smoke(-1350, 15, 22).get());
        auto right = smoke(1750, -22, -15);
        right->flipX = true;
        dedodadozSmokes->add(right.get());
    } else if (eventName == "Zudavo Glow") {
        if (glowSets_ >= kMaxStagePropSets) return;
        // -1 covers both a stage without the window and a street no longer in the state's list;
        // without that position nothing can be layered, so no set is counted.
        const int32_t street = zudavoWindow ? indexIn(*this, zudavoStreet.get()) : -1;
        if (street < 0) return;
        ++glowSets_;
        blammedLightsBlack = rt::make<px::PxSprite>(w * -0.5, h * -0.5);
        blammedLightsBlack->makeGraphic(w * 2, h * 2, int32_t(0xFF000000u));
        blammedLightsBlack->set_visible(false);
        // The inserts rely on each one pushing the street up. With the street at 6, the list ends
        // as black 6, gradient 7, particles 8, lit window 9, street 10. Changing one position or
        // the order of the calls mixes up the layers.
        insert(street, blammedLightsBlack.get());
        // Same image, place, scroll and 0.85 scaling as the stage's own window, so the lit copy
        // covers it.
        zudavoWindowEvent = rt::make<BGSprite>("zudavo/window", zudavoWindow->x, zudavoWindow->y, 0.3, 0.3);
        zudavoWindowEvent->setGraphicSize(std::trunc(zudavoWindowEvent->get_width() * 0.85));
        zudavoWindowEvent->updateHitbox();
        zudavoWindowEvent->set_visible(false);
        insert(street + 1, zudavoWindowEvent.get());
        // In front of the black, behind the window.
        zudavoGlowGradient = rt::make<ZudavoGlowGradient>(-400, 225);
        zudavoGlowGradient->set_visible(false);
        insert(street + 1, zudavoGlowGradient.get());
        if (!ClientPrefs::flashing) zudavoGlowGradient->intendedAlpha = 0.7;
        precacheList->set(rt::Value("zudavo/particle"), rt::Value("image"));
        zudavoGlowParticles = rt::make<px::PxTypedGroup<ZudavoGlowParticle>>();
        zudavoGlowParticles->set_visible(false);
        insert(street + 2, zudavoGlowParticles.get());
    }
}

// Values 1 to 3 aim the light at a singer, and 1 also shows the props and raises the zoom by 0.12;
// any other value puts the props away and takes the 0.12 back.
void PlayState::dedodadozSpotlight(int32_t light) {
    if (!dedodadozBlack || !dedodadozLight || !dedodadozSmokes) return;
    if (light >= 1 && light <= 3) {
        if (light == 1) {
            dedodadozBlack->set_visible(true);
            dedodadozLight->set_visible(true);
            dedodadozSmokes->set_visible(true);
            defaultCamZoom += 0.12;
        }
        // 1 and 2 aim at dad, 3 at boyfriend.
        Character* target = light > 2 ? static_cast<Character*>(boyfriend.get()) : dad.get();
        // The light goes dark for 0.12 seconds while it jumps, then returns to 0.375, the alpha
        // set by prepareStageEvent.
        dedodadozLight->set_alpha(0);
        // The light and the timer hold each other only for the timer's life.
        rt::Ref<BGSprite> spot = dedodadozLight;
        auto timer = rt::make<px::PxTimer>();
        timer->start(0.12, [spot](px::PxTimer&) { spot->set_alpha(0.375); });
        if (target) {
            // Centres the light on the singer and sets its lower edge 50 pixels below the
            // singer's: a singer at y 100 and 400 high with a light 900 high gives -350, so the
            // light ends at 550.
            dedodadozLight->set_x(target->getGraphicMidpoint()->x - dedodadozLight->get_width() * 0.5);
            dedodadozLight->set_y(target->y + target->get_height() - dedodadozLight->get_height() + 50);
        }
        return;
    }
    dedodadozBlack->set_visible(false);
    dedodadozLight->set_visible(false);
    defaultCamZoom -= 0.12;
    // The smoke stays visible until its one-second fade ends, while the black and the light vanish
    // at once. The captured reference keeps the group alive until the tween completes.
    rt::Ref<px::PxSpriteGroup> smokes = dedodadozSmokes;
    px::TweenOptions options;
    options.onComplete = px::PxTween::callback([smokes](px::PxTween&) { smokes->set_visible(false); });
    px::PxTween::tween(rt::Value(smokes), rt::Value(rt::newRecord({{"alpha", rt::Value(0)}})), 1, options);
}

// 0 switches the glow off, 1 picks a colour and switches it on if needed, 2 throws particles.
// Cases 1 and 2 share curLightEvent, the index of the shown colour. Without the full set of props
// nothing happens.
void PlayState::zudavoGlow(int32_t light) {
    if (!blammedLightsBlack || !zudavoWindowEvent || !zudavoGlowGradient || !zudavoGlowParticles || !zudavoStreet)
        return;
    Character* characters[] = {boyfriend.get(), gf.get(), dad.get()};
    auto zoomBump = [this] {
        px::PxCamera* camera = gameCamera();
        if (!ClientPrefs::camZooms || !camera) return;
        camera->set_zoom(camera->zoom + 0.5);
        if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.1);
    };
    switch (light) {
        case 0: {
            // The gradient's visibility is the glow's on/off flag, so a second off gives no flash
            // or zoom.
            if (!zudavoGlowGradient->visible) return;
            glowFlash();
            zoomBump();
            blammedLightsBlack->set_visible(false);
            zudavoWindowEvent->set_visible(false);
            zudavoGlowGradient->set_visible(false);
            zudavoGlowParticles->set_visible(false);
            curLightEvent = -1;
            for (Character* c : characters)
                if (c) c->set_color(kWhite);
            zudavoStreet->set_color(kWhite);
            return;
        }
        case 1: {
            if (zudavoLightsColors.empty()) return;
            const int32_t last = int32_t(zudavoLightsColors.size()) - 1;
            // Never the colour already shown (when there is another one to take).
            std::optional<std::vector<int32_t>> excluded;
            // With five colours and index 2 showing, the draw is over 0, 1, 3 and 4. Excluding the
            // sole colour of a one-entry list would leave nothing to draw.
            if (last > 0 && curLightEvent >= 0 && curLightEvent <= last) excluded = std::vector<int32_t>{curLightEvent};
            curLightEvent = px::PxG::random->int_(0, last, excluded);
            const px::PxColor color(zudavoLightsColors[size_t(curLightEvent)]);
            if (!zudavoGlowGradient->visible) {
                glowFlash();
                zoomBump();
                blammedLightsBlack->set_visible(true);
                blammedLightsBlack->set_alpha(1);
                zudavoWindowEvent->set_visible(true);
                zudavoGlowGradient->set_visible(true);
                zudavoGlowParticles->set_visible(true);
            } else if (ClientPrefs::flashing) {
                px::PxColor soft = color;
                soft.set_alphaFloat(0.25);
                if (px::PxCamera* camera = gameCamera()) camera->flash(soft, 0.5, nullptr, true);
            }
            px::PxColor characterColor = color;
            // Characters get a paler tint than the gradient and the window: a saturation of 0.8
            // becomes 0.6, or 0.4 with flashing lights off.
            characterColor.set_saturation(characterColor.get_saturation() * (ClientPrefs::flashing ? 0.75 : 0.5));
            for (Character* c : characters)
                if (c) c->set_color(characterColor);
            zudavoGlowParticles->forEachAlive([&color](px::PxBasic* b) {
                if (auto* particle = dynamic_cast<ZudavoGlowParticle*>(b)) particle->set_color(color);
            });
            zudavoGlowGradient->set_color(color);
            zudavoWindowEvent->set_color(color);
            px::PxColor street = color;
            street.set_brightness(street.get_brightness() * 0.5);
            zudavoStreet->set_color(street);
            return;
        }
        case 2: {
            // The burst's size is drawn first, so a burst left out draws what a burst made would.
            const int32_t n = ClientPrefs::lowQuality ? 0 : px::PxG::random->int_(8, 12);
            // A burst is made whole or not at all, three rows of n, so it cannot push the slot
            // count past kMaxGlowParticles.
            if (n > 0 && zudavoGlowParticles->slotCount() + 3 * n <= kMaxGlowParticles) {
                const double width = 2000.0 / n;
                const bool known = curLightEvent >= 0 && curLightEvent < int32_t(zudavoLightsColors.size());
                const int32_t color = known ? zudavoLightsColors[size_t(curLightEvent)] : 0;
                for (int32_t j = 0; j < 3; ++j) {
                    for (int32_t i = 0; i < n; ++i) {
                        // With n at 10 the columns are 200 apart and a particle shifts by up to 40
                        // either way, so neighbours in a row keep their order.
                        const double x = -400 + width * i + px::PxG::random->float_(-width / 5, width / 5);
                        // Rows start 40 apart but spread over 125, so they overlap: row 0 covers
                        // 200 to 325 below originalY, row 1 covers 240 to 365.
                        const double y =
                            zudavoGlowGradient->originalY + 200 + (px::PxG::random->float_(0, 125) + j * 40);
                        zudavoGlowParticles->add(rt::make<ZudavoGlowParticle>(x, y, color).get());
                    }
                }
            }
            zudavoGlowGradient->bop();
            return;
        }
        default:
            return;
    }
}

}  // namespace game
