// The dialogue editor's screen: its data, what create puts on screen, the "Dialogue Line" panel and
// what each of its widgets writes into the selected line.
#include "source/editors/DialogueEditorState.h"

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/input/mouse/PxMouse.h"
#include "px/ui/PxButton.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUIText.h"
#include "px/util/PxColor.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Number.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/editors/EditorRecord.h"

namespace game {

std::string DialogueEditorState::DEFAULT_TEXT = "coolswag";
// Lies inside the speed stepper's range of 0 to 0.5 and serves both as its starting value and as
// the speed of a new line.
double DialogueEditorState::DEFAULT_SPEED = 0.05;
std::string DialogueEditorState::DEFAULT_BUBBLETYPE = "normal";

DialogueEditorState::DialogueEditorState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

// Builds a new record on each call, so editing one line cannot change another or the default. It
// needs defaultLine, so create has to fill that first. The sound is always set empty, whatever the
// default holds.
rt::Value DialogueEditorState::copyDefaultLine() const {
    auto line = rt::make<rt::Record>();
    for (const char* key : {"portrait", "expression", "text", "boxState", "speed"})
        line->set(key, EditorRecord::field(defaultLine, key));
    line->set("sound", rt::Value(""));
    return rt::Value(line);
}

// Null when the document has no list of lines, so callers test the result before using it.
rt::Array* DialogueEditorState::lines() const {
    return EditorRecord::list(dialogueFile, "dialogue");
}

int32_t DialogueEditorState::lineCount() const {
    const rt::Array* list = lines();
    return list ? list->length() : 0;
}

// The value refers to the record inside the document, so setting a field on it edits the document
// directly. Without a list it is a null value.
rt::Value DialogueEditorState::selectedLine() const {
    const rt::Array* list = lines();
    return list ? list->get(curSelected) : rt::Value();
}

// The order matters: the default line is needed for the first document, the character and the
// bubble exist before the panel whose events use them, and changeText runs when the widgets, the
// labels and the sample line are all there.
void DialogueEditorState::create() {
    persistentUpdate = true;
    persistentDraw = true;
    // The camera is held under a more general type, so the cast checks that it is there and of the
    // right kind. No saturation and half lightness give a mid grey.
    if (auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get()))
        camera->bgColor = px::PxColor::fromHSL(0, 0, 0.5);

    auto line = rt::make<rt::Record>();
    line->set("portrait", rt::Value(DialogueCharacter::DEFAULT_CHARACTER));
    line->set("expression", rt::Value("talk"));
    line->set("text", rt::Value(DEFAULT_TEXT));
    line->set("boxState", rt::Value(DEFAULT_BUBBLETYPE));
    line->set("speed", rt::Value(DEFAULT_SPEED));
    line->set("sound", rt::Value(""));
    defaultLine = rt::Value(line);

    auto file = rt::make<rt::Record>();
    // The starting document has one line, and it is a copy. Using defaultLine itself would let
    // edits to that line leak into every line added later.
    file->set("dialogue", rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{copyDefaultLine()})));
    dialogueFile = rt::Value(file);

    character = rt::make<DialogueCharacter>();
    character->scrollFactor->set(0, 0);
    add(character.get());

    box = rt::make<px::PxSprite>(70, 370);
    // The frames have to be loaded before the prefixes can be looked up in them, and an animation
    // has to play before the width is measured for scaling.
    box->set_frames(Paths::getSparrowAtlas("speech_bubble"));
    box->scrollFactor->set(0, 0);
    box->antialiasing = ClientPrefs::globalAntialiasing;
    box->animation->addByPrefix("normal", "speech bubble normal", 24);
    box->animation->addByPrefix("angry", "AHH speech bubble", 24);
    box->animation->addByPrefix("center", "speech bubble middle", 24);
    box->animation->addByPrefix("center-angry", "AHH Speech Bubble middle", 24);
    box->animation->play("normal", true);
    // Scales the bubble to nine tenths of its width, cut to a whole number: 1105 gives 994.5 and
    // so 994. The hitbox is refreshed afterwards to match the new size.
    box->setGraphicSize(rt::truncDouble(box->get_width() * 0.9));
    box->updateHitbox();
    add(box.get());

    addEditorBox();
    px::PxG::mouse->set_visible(true);

    // Leaves a margin of 10 on both sides, as the labels start at x 10.
    const double fieldWidth = px::PxG::width - 20;
    // Adds each label to the screen as it is made. The hint never changes, so its reference is
    // dropped, while the two empty labels are kept to be filled later.
    auto label = [&](double y, int32_t size, const std::string& text) {
        auto t = rt::make<px::PxText>(10, y, fieldWidth, text, size);
        t->setFormat(Paths::font("vcr.ttf"), size, int32_t(0xFFFFFFFF), std::string("left"),
                     px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        t->scrollFactor->set(0, 0);
        add(t.get());
        return t;
    };
    label(10, 16, "Press O to remove the current dialogue line, Press P to add another line after the current one.");
    selectedText = label(32, 24, "");
    animText = label(62, 24, "");

    // Uses the position of the dialogue box in play, so the sample line sits where the player will
    // see it.
    daText = rt::make<TypedAlphabet>(DialogueBoxOrvix::DEFAULT_TEXT_X, DialogueBoxOrvix::DEFAULT_TEXT_Y, DEFAULT_TEXT);
    daText->set_scaleX(0.7);
    daText->set_scaleY(0.7);
    add(daText.get());

    changeText();
    // Marked after changeText, so the untouched starting document, with anything that call may
    // have written to it, counts as unchanged.
    changes.mark(dialogueFile);
    MusicBeatState::create();
}

void DialogueEditorState::addEditorBox() {
    UI_box = rt::make<px::PxUITabMenu>(
        nullptr, std::vector<rt::Ref<px::StrNameLabel>>{rt::make<px::StrNameLabel>("Dialogue Line", "Dialogue Line")},
        true);
    UI_box->resize(250, 210);
    // Measured after the resize, so the panel ends 10 pixels from the right edge: on a screen 1280
    // wide, a back of 250 starts at x 1020.
    UI_box->set_x(px::PxG::width - UI_box->back->get_width() - 10);
    UI_box->set_y(10);
    UI_box->scrollFactor->set(0, 0);
    UI_box->set_alpha(0.8);
    addDialogueLineUI();
    add(UI_box.get());
}

void DialogueEditorState::addDialogueLineUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_box.get());
    page->name = "Dialogue Line";

    characterInputText = rt::make<px::PxUIInputText>(10, 20, 80, DialogueCharacter::DEFAULT_CHARACTER, 8);
    // Listed so that letters typed here are not taken as editor keys, such as O, which removes a
    // line.
    blockPressWhileTypingOn.push_back(characterInputText);

    // The last argument is the number of decimals. Three are needed to show a step of 0.005.
    speedStepper = rt::make<px::PxUINumericStepper>(10, characterInputText->y + 40, 0.005, DEFAULT_SPEED, 0, 0.5, 3);

    rt::WeakRef<DialogueEditorState> self(this);
    angryCheckbox = rt::make<px::PxUICheckBox>(speedStepper->x + 120, speedStepper->y, rt::Value(), rt::Value(),
                                               std::string("Angry Textbox"), 200);
    // The line is looked up when the box is clicked, not when the panel is built, so the value
    // goes to whichever line is selected at that moment.
    angryCheckbox->callback = [self] {
        DialogueEditorState* editor = self.get();
        if (!editor) return;
        editor->updateTextBox();
        EditorRecord::set(editor->selectedLine(), "boxState",
                          rt::Value(editor->angryCheckbox->checked ? "angry" : "normal"));
    };

    soundInputText = rt::make<px::PxUIInputText>(10, speedStepper->y + 40, 150, std::string(""), 8);
    blockPressWhileTypingOn.push_back(soundInputText);

    lineInputText = rt::make<px::PxUIInputText>(10, soundInputText->y + 35, 200, DEFAULT_TEXT, 8);
    blockPressWhileTypingOn.push_back(lineInputText);

    auto loadButton = rt::make<px::PxButton>(20, lineInputText->y + 25, std::string("Load Dialogue"), [self] {
        if (DialogueEditorState* editor = self.get()) editor->loadDialogue();
    });
    auto saveButton = rt::make<px::PxButton>(loadButton->x + 120, loadButton->y, std::string("Save Dialogue"), [self] {
        if (DialogueEditorState* editor = self.get()) editor->saveDialogue();
    });
    // The panel is drawn at 0.8: the engine's grey caption would fade into its button there.
    for (px::PxButton* button : {loadButton.get(), saveButton.get()})
        if (px::PxText* caption = button->textLabel()) caption->set_color(px::PxUIText::TEXT_COLOR);

    // Takes the y of the widget it names and sits 18 above it, so captions follow when the widgets
    // are moved.
    auto caption = [&](double y, const char* text) { page->add(px::PxUIText::caption(10, y - 18, text).get()); };
    caption(speedStepper->y, "Interval/Speed (ms):");
    caption(characterInputText->y, "Character:");
    caption(soundInputText->y, "Sound file name:");
    caption(lineInputText->y, "Text:");
    page->add(characterInputText.get());
    page->add(angryCheckbox.get());
    page->add(speedStepper.get());
    page->add(soundInputText.get());
    page->add(lineInputText.get());
    page->add(loadButton.get());
    page->add(saveButton.get());
    UI_box->addGroup(page.get());
}

// The id tells the kind of event and the sender tells which widget raised it. Events from other
// widgets fall through without effect.
void DialogueEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Value&,
                                   const rt::Ref<rt::Array>&) {
    const rt::Value line = selectedLine();
    if (id == px::PxUIInputText::CHANGE_EVENT) {
        if (sender == characterInputText.get()) {
            // Runs on each change of the field, so the portrait is reloaded while its name is
            // still being typed. The record has to be read before the sprite is rebuilt from it.
            character->reloadCharacterJson(characterInputText->get_text());
            reloadCharacter();
            const rt::Array* list = expressions();
            if (list && list->length() > 0) {
                // The old index belonged to the previous portrait's list, so the new one starts at
                // its first expression.
                curAnim = 0;
                const rt::Value entry = list->get(curAnim);
                if (entry.record()) {
                    // Passing the state of the line picks the idle variant if the text is already
                    // complete and the talking one if it is still typing.
                    character->playAnim(EditorRecord::text(entry, "anim"), daText->finishedText);
                    setAnimLabel();
                } else {
                    animText->set_text("ERROR! NO ANIMATIONS FOUND");
                }
                characterAnimSpeed();
            }
            // The name is stored exactly as typed, whatever the reload above found for it.
            EditorRecord::set(line, "portrait", rt::Value(characterInputText->get_text()));
            reloadText(false);
            // The new portrait may stand on another side, so the bubble is refreshed too.
            updateTextBox();
        } else if (sender == lineInputText.get()) {
            lineTextChanged();
        } else if (sender == soundInputText.get()) {
            // The running line is completed first, so its sound is not swapped halfway through.
            daText->finishText();
            EditorRecord::set(line, "sound", rt::Value(soundInputText->get_text()));
            daText->sound = soundInputText->get_text();
        }
    } else if (id == px::PxUINumericStepper::CHANGE_EVENT && sender == speedStepper.get()) {
        double speed = speedStepper->get_value();
        // Written as a negated test because every comparison with NaN is false, so NaN also ends
        // up as 0. Repeated steps of 0.005 can leave a tiny rest such as 0.0000001, which becomes
        // a clean 0, while 0.005 itself is kept.
        if (!(speed >= 0.001)) speed = 0;  // NaN included
        EditorRecord::set(line, "speed", rt::Value(speed));
        // Set before the text is reloaded, so the replay already runs at the new speed.
        daText->delay = speed;
        reloadText(false);
    }
}

// Stores the typed text in the document and gives the same text to the sample line, so what is
// shown matches what would be saved. The reload comes last because it works on the new text.
void DialogueEditorState::lineTextChanged() {
    EditorRecord::set(selectedLine(), "text", rt::Value(lineInputText->get_text()));
    daText->set_text(lineInputText->get_text());
    reloadText(true);
}

// The quoted names are what a lookup by name sees, separate from the C++ members beside them.
// Renaming a member must leave its quoted name as it is, or such lookups stop finding it.
RT_REGISTER_CLASS(DialogueEditorState, "editors.DialogueEditorState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<DialogueEditorState>);
    b.staticField("DEFAULT_TEXT", &DialogueEditorState::DEFAULT_TEXT);
    b.staticField("DEFAULT_SPEED", &DialogueEditorState::DEFAULT_SPEED);
    b.staticField("DEFAULT_BUBBLETYPE", &DialogueEditorState::DEFAULT_BUBBLETYPE);
    b.field("character", &DialogueEditorState::character);
    b.field("box", &DialogueEditorState::box);
    b.field("daText", &DialogueEditorState::daText);
    b.field("selectedText", &DialogueEditorState::selectedText);
    b.field("animText", &DialogueEditorState::animText);
    b.field("defaultLine", &DialogueEditorState::defaultLine);
    b.field("dialogueFile", &DialogueEditorState::dialogueFile);
    b.field("UI_box", &DialogueEditorState::UI_box);
    b.field("characterInputText", &DialogueEditorState::characterInputText);
    b.field("lineInputText", &DialogueEditorState::lineInputText);
    b.field("angryCheckbox", &DialogueEditorState::angryCheckbox);
    b.field("speedStepper", &DialogueEditorState::speedStepper);
    b.field("soundInputText", &DialogueEditorState::soundInputText);
    b.field("curSelected", &DialogueEditorState::curSelected);
    b.field("curAnim", &DialogueEditorState::curAnim);
    b.field("blockPressWhileTypingOn", &DialogueEditorState::blockPressWhileTypingOn);
    b.field("transitioning", &DialogueEditorState::transitioning);
    b.method("addEditorBox", &DialogueEditorState::addEditorBox);
    b.method("addDialogueLineUI", &DialogueEditorState::addDialogueLineUI);
    b.method("copyDefaultLine", &DialogueEditorState::copyDefaultLine);
    // The default is repeated here because a pointer to a method does not carry the default
    // arguments of its declaration. Without it, a call by name would have to pass the argument
    // that create leaves out.
    b.method("changeText", &DialogueEditorState::changeText, {rt::Value(0)});
    b.method("reloadCharacter", &DialogueEditorState::reloadCharacter);
    b.method("reloadText", &DialogueEditorState::reloadText);
    b.method("updateTextBox", &DialogueEditorState::updateTextBox);
    b.method("characterAnimSpeed", &DialogueEditorState::characterAnimSpeed);
}

}  // namespace game
