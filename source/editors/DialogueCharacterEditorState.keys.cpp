// The dialogue portrait editor's frame: the talking animation kept in step with the sample line, the
// typing guard, and the keys (pan, zoom, view reset, ghosts or bubble, expressions, offsets), whose
// meaning follows the main box's tab.
#include <array>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/input/keyboard/PxKey.h"
#include "runtime/Number.h"
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/EditorKeys.h"
#include "source/editors/EditorRecord.h"

namespace game {

namespace {

// Adds `amount` to element i of the entry's offset pair, as an integer (a missing element reads 0).
void moveOffset(const rt::Value& entry, const char* key, size_t i, int32_t amount) {
    // The pair is edited inside the record the document holds, so the change is part of what a
    // later save writes. An entry [5, 20] moved by 10 at index 1 becomes [5, 30].
    rt::Array* pair = EditorRecord::list(entry, key);
    if (!pair) return;  // an entry without the pair is left alone
    const int32_t now = rt::toInt(EditorRecord::element(entry, key, i));
    pair->set(int64_t(i), rt::Value(rt::wrapAdd(now, amount)));
}

}  // namespace

// Runs in a fixed order: talking animation, keys, followers, then the base update. The early
// return still calls the base update, so the screen goes on running while a dialog or question has
// the keys.
void DialogueCharacterEditorState::update(double elapsed) {
    // A file dialog shown over the editor takes the keys (its name field is not one of ours).
    if (transitioning || display::FileReference::isDialogOpen() || UnsavedChanges::asking(*this)) {
        MusicBeatState::update(elapsed);
        return;
    }

    // While the sample line is typing, a finished animation is restarted, so the mouth keeps
    // moving. Once the line is complete, a looping variant is swapped for the idle one of the same
    // name, which playAnim's second argument selects.
    if (px::PxAnimation* current = character->animation->get_curAnim()) {
        if (daText->finishedText) {
            if (character->animationIsLoop()) character->playAnim(current->name.value_or(""), true);
        } else if (current->finished) {
            current->restart();
        }
    }

    // The guard comes first in the condition, so it runs whether or not the expression list is
    // open. An open list holds back the keys as well.
    if (!typingGuard() && !animationDropDown->dropPanel->visible) {
        EditorKeys::volumeKeys(false);
        if (EditorKeys::justPressed(px::PxKey::SPACE) && UI_mainbox->get_selected_tab_id() == "Character") {
            const rt::Array* list = expressions();
            // Removing an expression does not move curAnim, so it can point past the end: with
            // three entries and curAnim 2, one removal leaves length 2. The line is then replayed
            // without starting an animation.
            if (list && curAnim < list->length()) character->playAnim(EditorRecord::text(list->get(curAnim), "anim"));
            daText->resetDialogue();
            updateTextBox();
        }
        panAndOffsets(elapsed);
        zoomAndView(elapsed);
        tabChange();
        expressionKeys();
        if (EditorKeys::justPressed(px::PxKey::ESCAPE)) leave();
        // Copied after the keys have run, so the ghosts and the bubble take up a pan in the frame
        // it happens.
        ghostLoop->setPosition(character->x, character->y);
        ghostIdle->setPosition(character->x, character->y);
        hudGroup->set_x(mainGroup->x);
        hudGroup->set_y(mainGroup->y);
    }
    MusicBeatState::update(elapsed);
}

bool DialogueCharacterEditorState::typingGuard() {
    return EditorKeys::typingGuard(blockPressWhileTypingOn);
}

void DialogueCharacterEditorState::panAndOffsets(double elapsed) {
    const bool shift = EditorKeys::held(px::PxKey::SHIFT);
    const double panSpeed = shift ? 1200 : 300;
    const int32_t step = shift ? 10 : 1;
    // Shared by the three key tables below: the first two keys add, the last two subtract, and
    // even indices are horizontal, odd ones vertical. A new key must keep to this order.
    const std::array<int32_t, 4> signs{1, 1, -1, -1};

    const std::array<int32_t, 4> panKeys{px::PxKey::J, px::PxKey::I, px::PxKey::L, px::PxKey::K};
    for (size_t i = 0; i < 4; ++i) {
        if (!EditorKeys::held(panKeys[i])) continue;
        // Scaled by the frame time, so the speed does not depend on the frame rate: a frame of
        // 1/60 s moves 5 pixels, or 20 with Shift.
        const double amount = panSpeed * elapsed * signs[i];
        if (i % 2 == 0)
            mainGroup->set_x(mainGroup->x + amount);
        else
            mainGroup->set_y(mainGroup->y + amount);
    }

    if (UI_mainbox->get_selected_tab_id() != "Animations" || !curSelectedAnim) return;
    const rt::Value entry = character->dialogueAnimations->get(rt::Value(*curSelectedAnim));
    // curSelectedAnim keeps its name after that expression is removed, so the name alone does not
    // prove there is an entry to move.
    if (!character->dialogueAnimations->exists(rt::Value(*curSelectedAnim))) return;
    const std::array<int32_t, 4> loopKeys{px::PxKey::A, px::PxKey::W, px::PxKey::D, px::PxKey::S};
    const std::array<int32_t, 4> idleKeys{px::PxKey::LEFT, px::PxKey::UP, px::PxKey::RIGHT, px::PxKey::DOWN};
    bool moved = false;
    for (size_t i = 0; i < 4; ++i) {
        // One step per press, unlike the pan, which follows held keys. Both pairs can move in one
        // frame. Shift and W add 10 to the vertical loop offset, and S without Shift takes 1 away.
        if (EditorKeys::justPressed(loopKeys[i])) {
            moveOffset(entry, "loop_offsets", i % 2, signs[i] * step);
            moved = true;
        }
        if (EditorKeys::justPressed(idleKeys[i])) {
            moveOffset(entry, "idle_offsets", i % 2, signs[i] * step);
            moved = true;
        }
    }
    if (!moved) return;
    showOffsets(entry);
    // The ghosts take the new offsets straight from the entry, so their animations are not
    // restarted by each key press.
    ghostLoop->offset->set(EditorRecord::element(entry, "loop_offsets", 0),
                           EditorRecord::element(entry, "loop_offsets", 1));
    ghostIdle->offset->set(EditorRecord::element(entry, "idle_offsets", 0),
                           EditorRecord::element(entry, "idle_offsets", 1));
}

void DialogueCharacterEditorState::zoomAndView(double elapsed) {
    // The change is proportional to the current zoom: at 0.5, a frame of 1/60 s changes it by
    // about 0.008. The clamp stops a long frame from overshooting 0.1 or 1.
    if (EditorKeys::held(px::PxKey::Q) && camGame->zoom > 0.1)
        camGame->set_zoom(std::max(0.1, camGame->zoom - elapsed * camGame->zoom));
    if (EditorKeys::held(px::PxKey::E) && camGame->zoom < 1)
        camGame->set_zoom(std::min(1.0, camGame->zoom + elapsed * camGame->zoom));

    if (EditorKeys::justPressed(px::PxKey::H)) {
        if (UI_mainbox->get_selected_tab_id() == "Animations") {
            // The mode runs 0, 1, 2 and back to 0. A ghost shown alone is opaque, and while both
            // show they stay at 0.6 so that each can be seen through the other.
            if (++currentGhosts > 2) currentGhosts = 0;
            ghostLoop->set_visible(currentGhosts != 1);
            ghostIdle->set_visible(currentGhosts != 2);
            ghostLoop->set_alpha(currentGhosts == 2 ? 1 : 0.6);
            ghostIdle->set_alpha(currentGhosts == 1 ? 1 : 0.6);
        } else {
            hudGroup->set_visible(!hudGroup->visible);
        }
    }
    if (EditorKeys::justPressed(px::PxKey::R)) {
        camGame->set_zoom(1);
        mainGroup->setPosition(0, 0);
        hudGroup->set_visible(true);
    }
}

void DialogueCharacterEditorState::tabChange() {
    const std::string tab = UI_mainbox->get_selected_tab_id();
    // Everything below happens once per switch, in the first frame that sees a tab other than the
    // remembered one.
    if (tab == lastTab) return;
    if (tab == "Animations") {
        hudGroup->set_alpha(0);
        mainGroup->set_alpha(0);
        ghostLoop->set_alpha(0.6);
        ghostIdle->set_alpha(0.6);
        tipText->set_text(TIP_TEXT_OFFSET);
        offsetLoopText->set_visible(true);
        offsetIdleText->set_visible(true);
        animText->set_visible(false);
    } else {
        hudGroup->set_alpha(1);
        mainGroup->set_alpha(1);
        ghostLoop->set_alpha(0);
        ghostIdle->set_alpha(0);
        tipText->set_text(TIP_TEXT_MAIN);
        offsetLoopText->set_visible(false);
        offsetIdleText->set_visible(false);
        animText->set_visible(true);
        updateTextBox();
        daText->resetDialogue();
        const rt::Array* list = expressions();
        const int32_t count = list ? list->length() : 0;
        // Expressions may have been removed on the other tab, so the index is brought back into
        // range before it is used. An empty list plays nothing.
        curAnim = EditorKeys::wrap(curAnim, count);
        if (count > 0) {
            character->playAnim(EditorRecord::text(list->get(curAnim), "anim"));
            setAnimLabel();
        }
    }
    lastTab = tab;
    currentGhosts = 0;
}

void DialogueCharacterEditorState::expressionKeys() {
    // W and S also move the loop offsets on the "Animations" tab, and this test keeps the two uses
    // apart.
    if (UI_mainbox->get_selected_tab_id() != "Character") return;
    const bool keys[] = {EditorKeys::justPressed(px::PxKey::W), EditorKeys::justPressed(px::PxKey::S)};
    if (!keys[0] && !keys[1]) return;
    const int32_t steps[] = {1, -1};
    const rt::Array* list = expressions();
    const int32_t count = list ? list->length() : 0;
    for (int i = 0; i < 2; ++i) {
        if (!keys[i] || count == 0) continue;
        // W steps back and S forward: with three expressions, W at 0 goes to 2. Pressed together
        // they cancel out.
        curAnim = EditorKeys::wrap(curAnim - steps[i], count);
        const std::string name = EditorRecord::text(list->get(curAnim), "anim");
        if (character->dialogueAnimations->exists(rt::Value(name))) character->playAnim(name, daText->finishedText);
    }
    if (count > 0) setAnimLabel();
}

void DialogueCharacterEditorState::leave() {
    // The answer may come after the editor is gone, so the callback holds it weakly. Setting
    // transitioning then makes update skip the keys while the screen changes.
    rt::WeakRef<DialogueCharacterEditorState> self(this);
    changes.leaveOrAsk(*this, character->jsonFile, [self] {
        if (DialogueCharacterEditorState* editor = self.get()) {
            EditorKeys::backToHub();
            editor->transitioning = true;
        }
    });
}

}  // namespace game
