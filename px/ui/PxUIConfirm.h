// PxUIConfirm: a modal yes/no question, a kit sub-state over the screen (or dialog) that asks: the
// message on a panel and two buttons. One answer is chosen beforehand (No unless asked otherwise)
// and is what Enter gives; Left, Right and Tab move the choice, Escape answers No, a click on a
// button answers with it. It answers exactly once, closing before it runs the answer's action;
// torn down unanswered (the screen went away) it runs neither. Owns its widgets and the two actions.
#pragma once

#include <functional>
#include <string>

#include "px/PxSprite.h"
#include "px/ui/PxUIButton.h"
#include "px/ui/PxUISubState.h"
#include "px/ui/PxUIText.h"

namespace px {

class PxUIConfirm : public PxUISubState {
    RT_CLASS(PxUIConfirm)
public:
    static constexpr int32_t YES = 0;
    static constexpr int32_t NO = 1;

    PxUIConfirm(std::string message, std::function<void()> onYes, std::function<void()> onNo = {},
                std::string yesLabel = "Yes", std::string noLabel = "No", bool yesByDefault = false);

    std::string message;
    // YES or NO: the answer Enter gives.
    int32_t selected = NO;

    rt::Ref<PxUIText> messageText;
    rt::Ref<PxUIButton> yesButton;
    rt::Ref<PxUIButton> noButton;
    // The frame around the chosen button.
    rt::Ref<PxSprite> choice;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    // Moves the choice to YES or NO.
    void select(int32_t answer);
    // Closes and runs the action of that answer; nothing once answered.
    void answer(bool yes);
    bool isAnswered() const { return answered_; }

private:
    void placeChoice();

    std::string yesLabel_, noLabel_;
    std::function<void()> onYes_, onNo_;
    bool answered_ = false;
    // Keys count from the second frame: the key that asked the question must not answer it.
    bool keysArmed_ = false;
};

}  // namespace px
