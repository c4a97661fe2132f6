// Prompt: a small modal overlay asking the player to confirm an action: a message on a grey panel
// with rounded corners and two mouse buttons, "OK" and "CANCEL" unless given other labels. Each
// button runs its action (when set) and closes the prompt. The caller may ask it to confirm at once
// without showing anything. It reads no keys.
//
// Ownership: the prompt owns its panels, text and buttons (members of its state group).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "px/PxSprite.h"
#include "px/text/PxText.h"
#include "px/ui/PxButton.h"
#include "source/menus/MusicBeatSubstate.h"

namespace game {

class Prompt : public MusicBeatSubstate {
    RT_CLASS(Prompt)
public:
    Prompt(const std::optional<std::string>& promptText = std::nullopt, int32_t defaultSelected = 0,
           std::function<void()> okCallback = {}, std::function<void()> cancelCallback = {},
           bool acceptOnDefault = false, const std::optional<std::string>& option1 = std::nullopt,
           const std::optional<std::string>& option2 = std::nullopt);

    std::function<void()> okc;
    std::function<void()> cancelc;
    std::string theText;
    bool goAnyway = false;
    rt::Ref<px::PxSprite> panel;
    rt::Ref<px::PxSprite> panelbg;
    rt::Ref<px::PxButton> buttonAccept;
    rt::Ref<px::PxButton> buttonNo;
    int32_t cornerSize = 10;
    // The constructor's default selection; nothing reads it.
    int32_t selected = 0;
    // The message (made by create).
    rt::Ref<px::PxText> text;

    void create() override;
    // A panel bitmap of that size and colour with rounded corners.
    void makeSelectorGraphic(px::PxSprite* sprite, int32_t width, int32_t height, int32_t color);
    // Redraws one rounded corner into the transparent square cut there.
    void drawCircleCornerOnSelector(px::PxSprite* sprite, bool flipX, bool flipY, int32_t color);
};

}  // namespace game
