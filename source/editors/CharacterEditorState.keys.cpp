// The character editor's frame: the animation's name, the typing guard, and the keys (leave, zoom,
// pan, step through the animations, play, reset and move offsets).
#include <array>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Number.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/EditorKeys.h"
#include "source/editors/EditorRecord.h"
#include "source/menus/LoadingState.h"

namespace game {

namespace {

constexpr int32_t KEY_E = 69, KEY_I = 73, KEY_J = 74, KEY_K = 75, KEY_L = 76, KEY_Q = 81, KEY_R = 82, KEY_S = 83,
                  KEY_T = 84, KEY_W = 87;

}  // namespace

bool CharacterEditorState::typing() const {
    for (px::PxUIInputText* input : {animationInputText.get(), imageInputText.get(), healthIconInputText.get(),
                                     animationNameInputText.get(), animationIndicesInputText.get()})
        if (input && input->get_hasFocus()) return true;
    return false;
}

void CharacterEditorState::update(double elapsed) {
    MusicBeatState::camBeat = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());

    const rt::Array* list = animations();
    if (list && curAnim >= 0 && curAnim < list->length() && !list->get(curAnim).isNull()) {
        const std::string anim = EditorRecord::text(list->get(curAnim), "anim");
        rt::Ref<px::PxAnimation> found = char_->animation->getByName(anim);
        textAnim->set_text(anim + (!found || found->get_numFrames() < 1 ? " (ERROR!)" : ""));
    } else {
        textAnim->set_text("");
    }

    // A file dialog shown over the editor takes the keys (its name field is not one of ours).
    if (typing() || display::FileReference::isDialogOpen() || UnsavedChanges::asking(*this)) {
        EditorKeys::volumeKeys(true);
        MusicBeatState::update(elapsed);
        return;
    }
    EditorKeys::volumeKeys(false);

    if (!charDropDown->dropPanel->visible) {
        if (EditorKeys::justPressed(px::PxKey::ESCAPE)) {
            leave();
            return;
        }
        keys(elapsed);
    }
    ghostChar->setPosition(char_->x, char_->y);
    MusicBeatState::update(elapsed);
}

void CharacterEditorState::leave() {
    rt::WeakRef<CharacterEditorState> self(this);
    changes.leaveOrAsk(*this, characterRecord(), [self] {
        CharacterEditorState* editor = self.get();
        if (!editor) return;
        if (editor->goToPlayState) {
            MusicBeatState::switchState(LoadingState::makeScreen("PlayState").get());
        } else {
            EditorKeys::backToHub();
        }
        if (px::PxG::mouse) px::PxG::mouse->set_visible(false);
    });
}

void CharacterEditorState::keys(double elapsed) {
    px::PxCamera* camera = camEditor.get();  // the main camera
    if (EditorKeys::justPressed(KEY_R)) camera->set_zoom(1);
    if (EditorKeys::held(KEY_E) && camera->zoom < 3)
        camera->set_zoom(std::min(camera->zoom + elapsed * camera->zoom, 3.0));
    if (EditorKeys::held(KEY_Q) && camera->zoom > 0.1)
        camera->set_zoom(std::max(camera->zoom - elapsed * camera->zoom, 0.1));

    const bool shift = EditorKeys::held(px::PxKey::SHIFT);
    if (EditorKeys::held(KEY_I) || EditorKeys::held(KEY_J) || EditorKeys::held(KEY_K) || EditorKeys::held(KEY_L)) {
        const double step = 500 * elapsed * (shift ? 4 : 1);
        if (EditorKeys::held(KEY_I))
            camFollow->set_y(camFollow->y - step);
        else if (EditorKeys::held(KEY_K))
            camFollow->set_y(camFollow->y + step);
        if (EditorKeys::held(KEY_J))
            camFollow->set_x(camFollow->x - step);
        else if (EditorKeys::held(KEY_L))
            camFollow->set_x(camFollow->x + step);
    }

    const rt::Array* list = animations();
    if (!list || list->length() == 0) return;
    const bool w = EditorKeys::justPressed(KEY_W);
    const bool s = EditorKeys::justPressed(KEY_S);
    if (w) --curAnim;
    if (s) ++curAnim;
    curAnim = EditorKeys::wrap(curAnim, list->length());
    const rt::Value entry = list->get(curAnim);
    const std::string anim = EditorRecord::text(entry, "anim");

    if (w || s || EditorKeys::justPressed(px::PxKey::SPACE)) {
        char_->playAnim(anim, true);
        genBoyOffsets();
    }
    if (EditorKeys::justPressed(KEY_T)) {
        EditorRecord::set(entry, "offsets", rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{0, 0})));
        char_->addOffset(anim, 0, 0);
        ghostChar->addOffset(anim, 0, 0);
        genBoyOffsets();
    }
    offsetKeys(entry);
}

void CharacterEditorState::offsetKeys(const rt::Value& entry) {
    const std::array<int32_t, 4> arrows{px::PxKey::LEFT, px::PxKey::RIGHT, px::PxKey::UP, px::PxKey::DOWN};
    const std::array<bool, 4> down{EditorKeys::justPressed(arrows[0]), EditorKeys::justPressed(arrows[1]),
                                   EditorKeys::justPressed(arrows[2]), EditorKeys::justPressed(arrows[3])};
    if (!(down[0] || down[1] || down[2] || down[3])) return;

    const std::string anim = EditorRecord::text(entry, "anim");
    rt::Array* offsets = EditorRecord::list(entry, "offsets");
    if (!offsets) {
        // An entry without its pair gets one, so the move is kept and saved.
        EditorRecord::set(entry, "offsets", rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{0, 0})));
        offsets = EditorRecord::list(entry, "offsets");
        if (!offsets) return;  // not a record
    }
    const int32_t amount = EditorKeys::held(px::PxKey::SHIFT) ? 10 : 1;
    for (size_t i = 0; i < arrows.size(); ++i) {
        if (!down[i]) continue;
        const size_t axis = i < 2 ? 0 : 1;
        const int32_t sign = (i == 0 || i == 2) ? 1 : -1;
        const int32_t now = rt::toInt(EditorRecord::element(entry, "offsets", axis));
        while (offsets->length() <= int32_t(axis)) offsets->push(rt::Value(0));
        offsets->set(int64_t(axis), rt::Value(rt::wrapAdd(now, sign * amount)));
    }
    const double x = EditorRecord::element(entry, "offsets", 0);
    const double y = EditorRecord::element(entry, "offsets", 1);
    char_->addOffset(anim, x, y);
    ghostChar->addOffset(anim, x, y);
    char_->playAnim(anim, false);
    const std::string ghostAnim = ghostChar->currentAnimName();
    if (!ghostAnim.empty() && ghostAnim == char_->currentAnimName()) ghostChar->playAnim(ghostAnim, false);
    genBoyOffsets();
}

}  // namespace game
