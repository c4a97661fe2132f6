// PxUIConfirm: layout, the keys and the one answer.
#include "px/ui/PxUIConfirm.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/ui/PxUI9SliceSprite.h"
#include "runtime/Bind.h"

namespace px {

namespace {
constexpr int32_t kKeyTab = 9, kKeyEnter = 13, kKeyEscape = 27, kKeyLeft = 37, kKeyRight = 39;
constexpr double kPanelW = 420, kPanelH = 150;
}  // namespace

PxUIConfirm::PxUIConfirm(std::string message_, std::function<void()> onYes, std::function<void()> onNo,
                         std::string yesLabel, std::string noLabel, bool yesByDefault)
    : PxUISubState(PxColor(0x99000000u)),
      message(std::move(message_)),
      selected(yesByDefault ? YES : NO),
      yesLabel_(std::move(yesLabel)),
      noLabel_(std::move(noLabel)),
      onYes_(std::move(onYes)),
      onNo_(std::move(onNo)) {}

void PxUIConfirm::create() {
    PxUISubState::create();
    drawOnTopCamera();
    // On a 1280 x 720 screen the panel starts at 430, 285. A screen smaller than the panel pins it
    // to 0, keeping its top left corner in view.
    const double px0 = std::max(0.0, (PxG::width - kPanelW) / 2), py0 = std::max(0.0, (PxG::height - kPanelH) / 2);
    auto panel =
        rt::make<PxUI9SliceSprite>(px0, py0, rt::Value("px/px-ui/img/box.png"),
                                   rt::make<PxRect>(0, 0, kPanelW, kPanelH), std::vector<int32_t>{1, 1, 14, 14});
    panel->scrollFactor->set(0, 0);
    add(panel.get());

    messageText = rt::make<PxUIText>(px0 + 20, py0 + 24, kPanelW - 40, message, 12);
    messageText->set_color(int32_t(0xFF000000));
    messageText->set_alignment(std::string("center"));
    messageText->scrollFactor->set(0, 0);

    // The dialog owns the buttons that hold these closures, so they refer back to it weakly.
    rt::WeakRef<PxUIConfirm> self(this);
    yesButton = rt::make<PxUIButton>(0, 0, yesLabel_, [self] {
        if (PxUIConfirm* c = self.get()) c->answer(true);
    });
    noButton = rt::make<PxUIButton>(0, 0, noLabel_, [self] {
        if (PxUIConfirm* c = self.get()) c->answer(false);
    });
    const double buttonY = py0 + kPanelH - 20 - yesButton->get_height();
    // The buttons stand 20 to each side of the panel's centre. With the panel at 430 and buttons
    // 80 wide, Yes starts at 540 and No at 660.
    yesButton->set_x(px0 + kPanelW / 2 - 20 - yesButton->get_width());
    yesButton->set_y(buttonY);
    noButton->set_x(px0 + kPanelW / 2 + 20);
    noButton->set_y(buttonY);
    choice = rt::make<PxSprite>();
    // Six pixels larger than the button and placed 3 up and left of it by placeChoice, so a 3
    // pixel rim shows. It is added before the buttons to lie beneath them.
    choice->makeGraphic(int32_t(yesButton->get_width()) + 6, int32_t(yesButton->get_height()) + 6, int32_t(0xFF2F6FD0));
    for (PxUIButton* b : {yesButton.get(), noButton.get()}) {
        b->broadcastToPxUI = false;
        b->scrollFactor->set(0, 0);
    }
    choice->scrollFactor->set(0, 0);
    add(choice.get());
    add(yesButton.get());
    add(noButton.get());
    add(messageText.get());
    placeChoice();
}

void PxUIConfirm::placeChoice() {
    PxUIButton* b = selected == YES ? yesButton.get() : noButton.get();
    if (choice && b) {
        choice->set_x(b->x - 3);
        choice->set_y(b->y - 3);
    }
}

void PxUIConfirm::select(int32_t answer_) {
    // Any value other than YES selects NO. Before create() there is no frame to move, and only the
    // selection changes.
    selected = answer_ == YES ? YES : NO;
    placeChoice();
}

void PxUIConfirm::update(double elapsed) {
    // A button clicked during the base update can answer and close the dialog, so it is kept alive
    // until this method returns. The answered_ test below then stops the keys from acting as well.
    rt::Ref<PxUIConfirm> keep(this);
    PxUISubState::update(elapsed);
    if (answered_ || !exists || !PxG::keys) return;
    if (!keysArmed_) {
        keysArmed_ = true;
        return;
    }
    auto just = [](int32_t key) { return PxG::keys->checkStatus(key, InputState::JUST_PRESSED); };
    // Escape is tested first, so it wins if Enter is pressed in the same frame.
    if (just(kKeyEscape)) {
        answer(false);
    } else if (just(kKeyEnter)) {
        answer(selected == YES);
    } else if (just(kKeyLeft) || just(kKeyRight) || just(kKeyTab)) {
        // With two answers, each of these keys simply flips the choice.
        select(selected == YES ? NO : YES);
    }
}

void PxUIConfirm::answer(bool yes) {
    if (answered_) return;
    // Set before anything else runs, so a second call made while closing or from the action
    // returns at once.
    answered_ = true;
    rt::Ref<PxUIConfirm> keep(this);
    // The action is moved to a local because destroy() clears both members, and it still has to
    // run after closing. The action not chosen is released unused.
    std::function<void()> action = yes ? std::move(onYes_) : std::move(onNo_);
    onYes_ = onNo_ = nullptr;
    // Closed first, so the action may open another sub-state or leave the screen.
    close();
    if (action) action();
}

void PxUIConfirm::destroy() {
    // Marks the question as settled, so a late answer() runs nothing. isAnswered() is therefore
    // also true after a teardown without an answer.
    answered_ = true;
    onYes_ = onNo_ = nullptr;
    PxUISubState::destroy();
    messageText = nullptr;
    yesButton = noButton = nullptr;
    choice = nullptr;
}

RT_REGISTER_CLASS(PxUIConfirm, "px.ui.PxUIConfirm", PxUISubState) {
    b.field("message", &PxUIConfirm::message);
    // Writing this field changes what Enter gives but leaves the frame where it is; select() does
    // both.
    b.field("selected", &PxUIConfirm::selected);
    b.method("select", &PxUIConfirm::select);
    b.method("answer", &PxUIConfirm::answer);
    b.method("isAnswered", &PxUIConfirm::isAnswered);
    b.staticProperty("YES", [] { return rt::Value(PxUIConfirm::YES); });
    b.staticProperty("NO", [] { return rt::Value(PxUIConfirm::NO); });
}

}  // namespace px
