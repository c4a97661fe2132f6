// The engine demo's one state, made only of the engine's public classes: an animated sprite in
// the middle of the game, a text field on the stage above the cameras, and a looping sound as the
// music. The volume keys (minus, plus, zero) show the sound tray. Shared by tools/demos/
// engine_demo.cpp and the test that runs the demo's game in a window.
#pragma once

#include <cstdint>

#include "platform/gfx/BitmapData.h"
#include "platform/text/TextField.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/PxState.h"
#include "px/animation/PxAnimationController.h"
#include "px/system/PxAssets.h"
#include "px/system/frontEnds/SoundFrontEnd.h"

namespace demo {

class EngineDemoState : public px::PxState {
public:
    static constexpr int32_t kFrameSize = 64;
    // The ground colour of each frame; a white bar walks across them.
    static constexpr uint32_t kFrameColors[4] = {0xFFE04040u, 0xFF40C040u, 0xFF4060E0u, 0xFFE0C040u};
    static constexpr const char* kLoopSound = "px/sounds/beep.ogg";

    rt::Ref<px::PxSprite> sprite;
    rt::Ref<text::TextField> label;

    void create() override {
        px::PxState::create();
        auto sheet = rt::make<gfx::BitmapData>(4 * kFrameSize, kFrameSize, true, 0);
        for (int32_t i = 0; i < 4; ++i) {
            const double left = i * kFrameSize;
            sheet->fillRect(gfx::Rectangle(left, 0, kFrameSize, kFrameSize), kFrameColors[i]);
            sheet->fillRect(gfx::Rectangle(left + 8 + i * 12, 8, 8, kFrameSize - 24), 0xFFFFFFFFu);
        }
        sprite = rt::make<px::PxSprite>();
        sprite->loadGraphic(rt::Value(rt::Ref<rt::Object>(sheet)), true, kFrameSize, kFrameSize);
        sprite->animation->add("walk", {0, 1, 2, 3}, 6, true);
        sprite->animation->play("walk");
        sprite->screenCenter();
        add(sprite.get());

        label = rt::make<text::TextField>();
        label->set_defaultTextFormat(rt::make<text::TextFormat>(px::PxAssets::FONT_DEFAULT, 16.0, 0xFFFFFFu));
        label->selectable = false;
        label->set_autoSize(text::TextFieldAutoSize::LEFT);
        label->set_text("Minus and plus change the volume, zero mutes.");
        label->set_x(8);
        label->set_y(8);
        px::PxG::addChildBelowMouse(label.get());

        if (px::SoundFrontEnd* sound = px::SoundFrontEnd::get()) sound->playMusic(rt::Value(kLoopSound), 0.5, true);
    }

    void destroy() override {
        // The text lives on the game's display list, not in the state: it leaves with the state.
        if (label) px::PxG::removeChild(label.get());
        label = nullptr;
        sprite = nullptr;
        px::PxState::destroy();
    }
};

}  // namespace demo
