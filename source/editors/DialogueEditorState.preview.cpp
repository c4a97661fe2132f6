// The dialogue editor's preview (portrait, bubble and typed text kept in step with the selected
// line) and its keys.
#include <algorithm>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/input/keyboard/PxKey.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/Paths.h"
#include "source/editors/DialogueEditorState.h"
#include "source/editors/EditorKeys.h"
#include "source/editors/EditorRecord.h"
#include "source/startup/DiscordClient.h"

namespace game {

// The list belongs to the portrait's current file, so a pointer taken before reloadCharacterJson
// must not be used after it. Callers check for null, which also covers a portrait not made yet.
rt::Array* DialogueEditorState::expressions() const {
    return character ? EditorRecord::list(character->jsonFile, "animations") : nullptr;
}

void DialogueEditorState::setAnimLabel() {
    const rt::Array* list = expressions();
    const rt::Value entry = list ? list->get(curAnim) : rt::Value();
    if (!entry.record()) {
        animText->set_text("ERROR! NO ANIMATIONS FOUND");
        return;
    }
    // curAnim counts from 0 and the label from 1: curAnim 2 in a list of 5 shows "(3 / 5)".
    animText->set_text("Animation: " + EditorRecord::text(entry, "anim") + " (" + rt::formatInt(curAnim + 1) + " / " +
                       rt::formatInt(list->length()) + ") - Press W or S to scroll");
}

// Copies the selected line into the widgets first, then rebuilds the preview from the widgets. The
// order matters: reloadText and characterAnimSpeed read the inputs and the stepper, and
// updateTextBox reads the side from the portrait file loaded here.
void DialogueEditorState::changeText(int32_t add) {
    curSelected = EditorKeys::wrap(rt::wrapAdd(curSelected, add), lineCount());
    const rt::Value line = selectedLine();

    characterInputText->set_text(EditorRecord::text(line, "portrait"));
    lineInputText->set_text(EditorRecord::text(line, "text"));
    angryCheckbox->set_checked(EditorRecord::text(line, "boxState") == "angry");
    speedStepper->set_value(EditorRecord::number(line, "speed"));

    // A line without a sound gets an empty one written into its record, so merely selecting a line
    // can change the edited file.
    if (EditorRecord::field(line, "sound").isNull()) EditorRecord::set(line, "sound", rt::Value(""));
    soundInputText->set_text(EditorRecord::text(line, "sound"));

    daText->delay = speedStepper->get_value();
    daText->sound = soundInputText->get_text();
    // The fallback goes to the preview's typing sound only. The line record and the input keep
    // their blank value, so the default is not saved into the file.
    if (rt::trim(daText->sound).empty()) daText->sound = "dialogue";

    // The old index belongs to the previous line's portrait. Starting at 0 also gives the fallback
    // when the search below finds no match.
    curAnim = 0;
    character->reloadCharacterJson(characterInputText->get_text());
    reloadCharacter();
    reloadText(false);
    updateTextBox();

    const rt::Array* list = expressions();
    if (list && list->length() > 0) {
        const std::string expression = EditorRecord::text(line, "expression");
        // The first entry with the line's expression wins. With no match curAnim stays 0 and the
        // first expression is shown, while the line keeps the name it had.
        for (int32_t i = 0; i < list->length(); ++i) {
            const rt::Value entry = list->get(i);
            if (entry.record() && EditorRecord::text(entry, "anim") == expression) {
                curAnim = i;
                break;
            }
        }
        character->playAnim(EditorRecord::text(list->get(curAnim), "anim"), daText->finishedText);
        setAnimLabel();
    } else {
        animText->set_text("ERROR! NO ANIMATIONS FOUND");
    }
    characterAnimSpeed();

    selectedText->set_text("Line: (" + rt::formatInt(curSelected + 1) + " / " + rt::formatInt(lineCount()) +
                           ") - Press A or D to scroll");
}

// Frames come before animations, and scaling and the hitbox before placing, because the centre and
// right positions are worked out from the final width.
void DialogueEditorState::reloadCharacter() {
    const rt::Value& file = character->jsonFile;
    character->set_frames(Paths::getSparrowAtlas("dialogue/" + EditorRecord::text(file, "image")));
    character->reloadAnimations();
    character->setGraphicSize(rt::truncDouble(character->get_width() * DialogueCharacter::DEFAULT_SCALE *
                                              EditorRecord::number(file, "scale")));
    character->updateHitbox();

    double x = DialogueBoxOrvix::LEFT_CHAR_X;
    // The side picks the base x, then the file's own offset is added. On a screen 1280 wide, a
    // centred portrait 400 wide starts at 640 - 200 = 440. A side other than "center" or "right"
    // uses the left place.
    const std::string side = EditorRecord::text(file, "dialogue_pos");
    if (side == "center")
        x = px::PxG::width * 0.5 - character->get_width() * 0.5;
    else if (side == "right")
        x = px::PxG::width - character->get_width() + DialogueBoxOrvix::RIGHT_CHAR_X;
    character->set_x(x + EditorRecord::element(file, "position", 0));
    character->set_y(DialogueBoxOrvix::DEFAULT_CHAR_Y + EditorRecord::element(file, "position", 1));

    character->playAnim();
    characterAnimSpeed();

    const rt::Array* list = expressions();
    if (character->animation->get_curAnim() && list) {
        // An index kept from a portrait with more expressions would point past this list, so it
        // falls back to the first one.
        if (curAnim >= list->length()) curAnim = 0;
        setAnimLabel();
    } else {
        animText->set_text("ERROR! NO ANIMATIONS FOUND");
    }
}

// Reads the text from the input rather than the line record, so the field must be filled first, as
// changeText does.
void DialogueEditorState::reloadText(bool skipDialogue) {
    std::string text = lineInputText->get_text();
    // The typed text is given one space in place of an empty string. The presence text below reads
    // the input again, so it can still tell that the line is empty.
    if (text.empty()) text = " ";
    daText->set_text(text);
    daText->resetDialogue();

    if (skipDialogue) {
        daText->finishText();
    } else if (daText->delay > 0) {
        const rt::Array* list = expressions();
        const rt::Value entry = list ? list->get(curAnim) : rt::Value();
        if (entry.record()) character->playAnim(EditorRecord::text(entry, "anim"));
        characterAnimSpeed();
    }

    // Set back to the default before the shift for three or more rows. Otherwise repeated calls
    // would move the text further each time.
    daText->set_y(DialogueBoxOrvix::DEFAULT_TEXT_Y);
    if (daText->rows > 2) daText->set_y(daText->y - DialogueBoxOrvix::LONG_TEXT_ADD);

    // Length is counted in characters, not bytes. "Hi" has 2 and becomes 5 with the three spaces,
    // while "Hey" is left as it is.
    std::string state = lineInputText->get_text();
    if (state.empty())
        state = "(Empty)";
    else if (rt::utf8Length(state) < 3)  // short states are padded; the presence service refuses them
        state += "   ";
    DiscordClient::changePresence("Dialogue Editor", state);
}

void DialogueEditorState::updateTextBox() {
    // The flip is cleared on each call, since the same bubble sprite may have been flipped for a
    // portrait on the left before.
    box->set_flipX(false);
    const bool angry = angryCheckbox->checked;
    std::string anim = angry ? "angry" : "normal";
    const std::string side = EditorRecord::text(character->jsonFile, "dialogue_pos");
    if (side == "center")
        anim = angry ? "center-angry" : "center";
    else if (side == "left")
        box->set_flipX(true);
    box->animation->play(anim, true);
    DialogueBoxOrvix::updateBoxOffsets(box.get());
}

void DialogueEditorState::characterAnimSpeed() {
    px::PxAnimation* current = character->animation->get_curAnim();
    if (!current) return;
    const double speed = speedStepper->get_value();
    // Slower typing gives a slower mouth. A speed of 0.05 gives 24 frames per second, 0 gives
    // 28.8, and 0.1 gives 24 - 0.01 * 480 = 19.2. From 0.175 upwards the lower bound of 12 holds.
    const double rate = 24 - ((speed - 0.05) / 5) * 480;
    current->set_frameRate(std::clamp(rate, 12.0, 48.0));
}

// MusicBeatState::update runs exactly once on either path, so the widgets and sprites keep going
// even while the editor's own keys rest.
void DialogueEditorState::update(double elapsed) {
    // A file dialog shown over the editor takes the keys (its name field is not one of ours).
    if (transitioning || display::FileReference::isDialogOpen() || UnsavedChanges::asking(*this)) {
        MusicBeatState::update(elapsed);
        return;
    }

    if (px::PxAnimation* current = character->animation->get_curAnim()) {
        // Once the text is fully typed, only a looping expression is played again. While letters
        // still appear, whichever animation has ended restarts, so the mouth keeps moving.
        if (daText->finishedText) {
            if (character->animationIsLoop() && current->finished)
                character->playAnim(current->name.value_or(""), true);
        } else if (current->finished) {
            current->restart();
        }
    }

    bool typing = false;
    // Must run before the keys below: a letter such as W or O typed into a field would otherwise
    // also change the expression or remove a line.
    typingGuard(typing);
    if (!typing) {
        if (EditorKeys::justPressed(px::PxKey::SPACE)) reloadText(false);
        if (EditorKeys::justPressed(px::PxKey::ESCAPE)) leave();
        expressionAndLineKeys();
        removeOrAddLine();
    }
    MusicBeatState::update(elapsed);
}

void DialogueEditorState::typingGuard(bool& typing) {
    for (const rt::Ref<px::PxUIInputText>& input : blockPressWhileTypingOn) {
        if (!input->get_hasFocus()) continue;
        EditorKeys::volumeKeys(true);
        if (EditorKeys::justPressed(px::PxKey::ENTER)) {
            if (input == lineInputText) {
                // The pair backslash-n is the typed text's line break. Written into the line as
                // well, so that what the field shows is what the file saves.
                const int32_t caret = lineInputText->get_caretIndex();
                lineInputText->set_text(lineInputText->get_text() + "\\n");
                lineInputText->set_caretIndex(caret + 2);
                lineTextChanged();
            } else {
                // The focus goes, but `typing` is still set for this frame, so the editor's keys
                // start working on the next one.
                input->set_hasFocus(false);
            }
        }
        typing = true;
        return;
    }
    // Reached only when no field has the focus, which gives the volume keys back.
    EditorKeys::volumeKeys(false);
}

void DialogueEditorState::expressionAndLineKeys() {
    const int32_t steps[] = {1, -1};
    const int32_t expressionKeys[] = {px::PxKey::W, px::PxKey::S};
    const int32_t lineKeys[] = {px::PxKey::D, px::PxKey::A};
    for (int i = 0; i < 2; ++i) {
        // Fetched anew on each pass, because changeText in the first pass may have loaded another
        // portrait and its list.
        const rt::Array* list = expressions();
        if (EditorKeys::justPressed(expressionKeys[i]) && list && list->length() > 0) {
            // The step is subtracted, so W goes to the previous expression and S to the next,
            // while D and A add it and go to the next and previous line.
            curAnim = EditorKeys::wrap(curAnim - steps[i], list->length());
            const std::string name = EditorRecord::text(list->get(curAnim), "anim");
            // A name the portrait has no animation for still moves the index and the label, but is
            // neither played nor written into the line.
            if (character->dialogueAnimations->exists(rt::Value(name))) {
                character->playAnim(name, daText->finishedText);
                EditorRecord::set(selectedLine(), "expression", rt::Value(name));
            }
            setAnimLabel();
        }
        if (EditorKeys::justPressed(lineKeys[i])) changeText(steps[i]);
    }
}

void DialogueEditorState::removeOrAddLine() {
    rt::Array* list = lines();
    if (!list) return;
    if (EditorKeys::justPressed(px::PxKey::O)) {
        // curSelected is a valid index here because changeText wraps it after each change of the
        // list.
        list->items.erase(list->items.begin() + curSelected);
        // The last line is replaced by a fresh one, keeping the list from ever being empty. `list`
        // still points to the old array after this, so it must not be used again.
        if (list->items.empty()) {
            EditorRecord::set(dialogueFile, "dialogue",
                              rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{copyDefaultLine()})));
        }
        // Adding 0 still wraps: removing the last of 5 lines leaves index 4 with 4 lines, which
        // has to be brought back into range.
        changeText();
    } else if (EditorKeys::justPressed(px::PxKey::P)) {
        // The new line goes right after the selected one and is then selected: from index 2 it is
        // inserted at 3, and changeText(1) moves there.
        list->insert(curSelected + 1, copyDefaultLine());
        changeText(1);
    }
}

void DialogueEditorState::leave() {
    // The callback may run later, after the user has answered, so it holds the editor weakly.
    // Setting `transitioning` then stops further key handling in update.
    rt::WeakRef<DialogueEditorState> self(this);
    changes.leaveOrAsk(*this, dialogueFile, [self] {
        if (DialogueEditorState* editor = self.get()) {
            EditorKeys::backToHub();
            editor->transitioning = true;
        }
    });
}

}  // namespace game
