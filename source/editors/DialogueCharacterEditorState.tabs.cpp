// The dialogue portrait editor's two tab menus: the "Character Type" box with the side choice, and
// the "Animations" and "Character" pages with the expression list, the image, position, scale and
// smoothing, and the file buttons; with what each widget does.
#include "source/editors/DialogueCharacterEditorState.h"
#include "px/PxG.h"
#include "px/ui/PxButton.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUIText.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/editors/EditorRecord.h"

namespace game {

namespace {

// Builds a menu fixed to the screen on the given camera. The resize has to come before the y
// position, which is worked out from the height of the menu's back: on a screen 720 high, a back
// of 180 gives y 490.
rt::Ref<px::PxUITabMenu> tabMenu(std::initializer_list<const char*> names, double width, double height,
                                 px::PxCamera* camera) {
    std::vector<rt::Ref<px::StrNameLabel>> tabs;
    for (const char* name : names) tabs.push_back(rt::make<px::StrNameLabel>(name, name));
    auto menu = rt::make<px::PxUITabMenu>(nullptr, tabs, true);
    menu->resize(width, height);
    menu->set_y(px::PxG::height - menu->back->get_height() - 50);
    menu->scrollFactor->set(0, 0);
    menu->set_cameras(rt::make<px::PxCameraList>(std::vector<rt::Value>{rt::Value(camera)}));
    return menu;
}

// Takes the position of the widget being labelled, not of the caption, which is drawn 18 pixels
// higher.
void caption(px::PxUI& page, double x, double y, const char* text) {
    page.add(px::PxUIText::caption(x, y - 18, text).get());
}

// The first entry of the list whose trimmed name is `name`, passing over entries that are not
// records; -1 when none.
int32_t findExpression(const rt::Array* list, const std::string& name) {
    if (!list) return -1;
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Value entry = list->get(i);
        // Just the stored name is trimmed here, so callers pass a name they have trimmed
        // themselves. The result counts the skipped entries too, which makes it a valid index into
        // the raw list for get and erase.
        if (entry.record() && rt::trim(EditorRecord::text(entry, "anim")) == name) return i;
    }
    return -1;
}

}  // namespace

// The character must exist before this runs, because the pages read its record. The type box is
// built first, since the main box is placed against its right edge: a back 120 wide puts the main
// box at x 1020.
void DialogueCharacterEditorState::addEditorBox() {
    UI_typebox = tabMenu({"Character Type"}, 120, 180, camHUD.get());
    UI_typebox->set_x(900);
    addTypeUI();
    add(UI_typebox.get());

    UI_mainbox = tabMenu({"Animations", "Character"}, 200, 250, camHUD.get());
    UI_mainbox->set_x(UI_typebox->x + UI_typebox->back->get_width());
    addAnimationsUI();
    addCharacterUI();
    add(UI_mainbox.get());

    UI_mainbox->set_selected_tab_id("Character");
    // Remembering the tab chosen here keeps tabChange from treating the first frame as a switch.
    lastTab = UI_mainbox->get_selected_tab_id();
}

void DialogueCharacterEditorState::addTypeUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_typebox.get());
    page->name = "Character Type";
    // The editor holds the boxes and the boxes hold their callbacks, so a strong reference back to
    // the editor would form a cycle and neither would be freed.
    rt::WeakRef<DialogueCharacterEditorState> self(this);
    auto sideBox = [&](double y, const char* label, const char* side) {
        auto box = rt::make<px::PxUICheckBox>(10, y, rt::Value(), rt::Value(), std::string(label), 100);
        // The side is captured as a bare pointer. That works because the callers pass string
        // literals, which live as long as the program; a temporary string's buffer would dangle.
        box->callback = [self, side] {
            if (DialogueCharacterEditorState* editor = self.get()) editor->chooseSide(side);
        };
        return box;
    };
    leftCheckbox = sideBox(20, "Left", "left");
    centerCheckbox = sideBox(leftCheckbox->y + 40, "Center", "center");
    rightCheckbox = sideBox(centerCheckbox->y + 40, "Right", "right");
    page->add(leftCheckbox.get());
    page->add(centerCheckbox.get());
    page->add(rightCheckbox.get());
    UI_typebox->addGroup(page.get());
}

void DialogueCharacterEditorState::addAnimationsUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_mainbox.get());
    page->name = "Animations";
    rt::WeakRef<DialogueCharacterEditorState> self(this);

    // Starts with a single empty entry and is filled at the end of this method. The ids are
    // positions in text form, which pickExpression turns back into an index.
    animationDropDown = rt::make<px::PxUIDropDownMenuCustom>(
        10, 30, px::PxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true), [self](const std::string& id) {
            if (DialogueCharacterEditorState* editor = self.get()) editor->pickExpression(id);
        });

    animationInputText = rt::make<px::PxUIInputText>(15, 85, 80, std::string(""), 8);
    // Each text field goes into this list, which the typing guard reads. A field left out would
    // let typed letters act as editor keys, such as W moving an offset.
    blockPressWhileTypingOn.push_back(animationInputText);
    // Each widget is placed from the one above it, giving y 85, 120 and 160 for the fields and 190
    // for the buttons. Moving one shifts those that follow.
    loopInputText =
        rt::make<px::PxUIInputText>(animationInputText->x, animationInputText->y + 35, 150, std::string(""), 8);
    blockPressWhileTypingOn.push_back(loopInputText);
    idleInputText = rt::make<px::PxUIInputText>(loopInputText->x, loopInputText->y + 40, 150, std::string(""), 8);
    blockPressWhileTypingOn.push_back(idleInputText);

    auto addUpdate = rt::make<px::PxButton>(10, idleInputText->y + 30, std::string("Add/Update"), [self] {
        if (DialogueCharacterEditorState* editor = self.get()) editor->addOrUpdateExpression();
    });
    auto remove = rt::make<px::PxButton>(100, addUpdate->y, std::string("Remove"), [self] {
        if (DialogueCharacterEditorState* editor = self.get()) editor->removeExpression();
    });

    caption(*page, animationDropDown->x, animationDropDown->y, "Animations:");
    caption(*page, animationInputText->x, animationInputText->y, "Animation name:");
    caption(*page, loopInputText->x, loopInputText->y, "Loop name on .XML file:");
    caption(*page, idleInputText->x, idleInputText->y, "Idle/Finished name on .XML file:");
    page->add(animationInputText.get());
    page->add(loopInputText.get());
    page->add(idleInputText.get());
    page->add(addUpdate.get());
    page->add(remove.get());
    page->add(animationDropDown.get());  // last: its open list covers the page
    UI_mainbox->addGroup(page.get());
    // Comes last because the drop-down must exist before it can be filled.
    reloadAnimationsDropDown();
}

void DialogueCharacterEditorState::addCharacterUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_mainbox.get());
    page->name = "Character";
    rt::WeakRef<DialogueCharacterEditorState> self(this);
    // The widgets take their starting values from the record as it is when the page is built.
    const rt::Value& file = character->jsonFile;

    imageInputText = rt::make<px::PxUIInputText>(10, 30, 80, EditorRecord::text(file, "image"), 8);
    blockPressWhileTypingOn.push_back(imageInputText);
    // Both position steppers move by 10 between -2000 and 2000 and show no decimals. The scale
    // below moves by 0.05, so it needs two.
    xStepper = rt::make<px::PxUINumericStepper>(imageInputText->x, imageInputText->y + 50, 10,
                                                EditorRecord::element(file, "position", 0), -2000, 2000, 0);
    yStepper = rt::make<px::PxUINumericStepper>(imageInputText->x + 80, xStepper->y, 10,
                                                EditorRecord::element(file, "position", 1), -2000, 2000, 0);
    scaleStepper = rt::make<px::PxUINumericStepper>(imageInputText->x, xStepper->y + 50, 0.05,
                                                    EditorRecord::number(file, "scale"), 0.1, 10, 2);
    auto noAntialiasing = rt::make<px::PxUICheckBox>(scaleStepper->x + 80, scaleStepper->y, rt::Value(), rt::Value(),
                                                     std::string("No Antialiasing"), 100);
    // The box is checked for a true boolean alone, so a record without the field leaves smoothing
    // on.
    noAntialiasing->set_checked(EditorRecord::field(file, "no_antialiasing") == rt::Value(true));
    // The callback belongs to the box it reads. A strong reference would make the box own itself
    // and never be freed.
    rt::WeakRef<px::PxUICheckBox> weakBox(noAntialiasing.get());
    noAntialiasing->callback = [self, weakBox] {
        DialogueCharacterEditorState* editor = self.get();
        px::PxUICheckBox* box = weakBox.get();
        if (editor && box) editor->switchAntialiasing(box->checked);
    };

    caption(*page, 10, imageInputText->y, "Image file name:");
    caption(*page, 10, xStepper->y, "Position Offset:");
    caption(*page, 10, scaleStepper->y, "Scale:");
    page->add(imageInputText.get());
    page->add(xStepper.get());
    page->add(yStepper.get());
    page->add(scaleStepper.get());
    page->add(noAntialiasing.get());

    auto reload = rt::make<px::PxButton>(10, scaleStepper->y + 60, std::string("Reload Image"), [self] {
        if (DialogueCharacterEditorState* editor = self.get()) editor->reloadCharacter();
    });
    auto load = rt::make<px::PxButton>(reload->x + 100, reload->y, std::string("Load Character"), [self] {
        if (DialogueCharacterEditorState* editor = self.get()) editor->loadCharacter();
    });
    // Placed 25 above "Load Character" in the same column, at y 165 against 190.
    auto save = rt::make<px::PxButton>(load->x, reload->y - 25, std::string("Save Character"), [self] {
        if (DialogueCharacterEditorState* editor = self.get()) editor->saveCharacter();
    });
    page->add(reload.get());
    page->add(load.get());
    page->add(save.get());
    UI_mainbox->addGroup(page.get());
}

void DialogueCharacterEditorState::chooseSide(const std::string& side) {
    // The record is written first, because the refresh that follows reads the side from it. That
    // refresh also sets the check marks, so the three boxes act as one choice.
    EditorRecord::set(character->jsonFile, "dialogue_pos", rt::Value(side));
    updateCharTypeBox();
}

void DialogueCharacterEditorState::switchAntialiasing(bool off) {
    EditorRecord::set(character->jsonFile, "no_antialiasing", rt::Value(off));
    // The record holds the negative form, so a checked box stores true and turns the sprite's
    // smoothing off.
    character->antialiasing = !off;
}

void DialogueCharacterEditorState::pickExpression(const std::string& id) {
    // An id that is not a number counts as 0. The range test checks for a negative index before
    // the cast, which would otherwise turn it into a huge unsigned value.
    const int32_t index = rt::parseInt(id).value_or(0);
    if (index < 0 || size_t(index) >= animationArray.size()) return;
    const std::string name = animationArray[size_t(index)];
    // Tested before anything is changed, so picking a name the portrait does not know, such as the
    // empty entry of an empty list, leaves the current selection and the fields as they were.
    if (!character->dialogueAnimations->exists(rt::Value(name))) return;
    playGhosts(name);
    curSelectedAnim = name;
    const rt::Value entry = character->dialogueAnimations->get(rt::Value(name));
    showOffsets(entry);
    animationInputText->set_text(EditorRecord::text(entry, "anim"));
    loopInputText->set_text(EditorRecord::text(entry, "loop_name"));
    idleInputText->set_text(EditorRecord::text(entry, "idle_name"));
}

void DialogueCharacterEditorState::reloadGhostAnimations() {
    // Covers the portrait as well as the ghosts. The three share one record, but each builds its
    // own animations from it, so a change to the list has to be reloaded in all of them.
    for (DialogueCharacter* sprite : {character.get(), ghostLoop.get(), ghostIdle.get()}) sprite->reloadAnimations();
}

// The trimmed name decides between the two paths: a name the portrait knows is updated, and
// another is appended. The loop and idle names are stored exactly as typed.
void DialogueCharacterEditorState::addOrUpdateExpression() {
    const std::string name = rt::trim(animationInputText->get_text());
    const std::string loop = loopInputText->get_text();
    const std::string idle = idleInputText->get_text();
    const rt::Value& file = character->jsonFile;

    if (character->dialogueAnimations->exists(rt::Value(name))) {
        const rt::Array* list = expressions();
        const int32_t at = findExpression(list, name);
        if (at >= 0) {
            // An update replaces the two animation names and leaves the offsets alone, so tuned
            // positions survive it.
            EditorRecord::set(list->get(at), "loop_name", rt::Value(loop));
            EditorRecord::set(list->get(at), "idle_name", rt::Value(idle));
        }
        reloadGhostAnimations();
        // The ghosts are started again just when the updated expression is the selected one, so
        // editing another does not disturb the view.
        if (curSelectedAnim == name) playGhosts(name);
        return;
    }

    // A document without a list of expressions gets one for the first.
    if (!expressions()) EditorRecord::set(file, "animations", rt::Value(rt::make<rt::Array>()));
    // Fetched again, since the line above may have just created the list.
    rt::Array* list = expressions();
    if (!list) return;  // not a record: nothing to add to
    auto entry = rt::make<rt::Record>();
    entry->set("anim", rt::Value(name));
    entry->set("loop_name", rt::Value(loop));
    // Each pair gets an array of its own. The offset keys edit these arrays in place, so a shared
    // one would move the loop and idle offsets together.
    entry->set("loop_offsets", rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{0, 0})));
    entry->set("idle_name", rt::Value(idle));
    entry->set("idle_offsets", rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{0, 0})));
    list->push(rt::Value(entry));

    // Rebuilding the drop-down can lose its label, so it is saved first and put back afterwards.
    // Adding an expression does not select it.
    const std::string shown = animationDropDown->get_selectedLabel();
    reloadGhostAnimations();
    reloadAnimationsDropDown();
    animationDropDown->set_selectedLabel(shown);
}

void DialogueCharacterEditorState::removeExpression() {
    const std::string name = rt::trim(animationInputText->get_text());
    rt::Array* list = expressions();
    const int32_t at = findExpression(list, name);
    if (at < 0) return;

    // Both names are read before the erase, after which this index belongs to the next entry or to
    // none.
    const std::string shown = animationDropDown->get_selectedLabel();
    const std::string removed = rt::trim(EditorRecord::text(list->get(at), "anim"));
    list->items.erase(list->items.begin() + at);
    reloadGhostAnimations();
    reloadAnimationsDropDown();

    // If the removed expression was the one on show, the ghosts move to the first remaining entry
    // that is a record. With none left, nothing is started.
    if (shown == removed) {
        for (const rt::Value& entry : list->items) {
            if (!entry.record()) continue;
            playGhosts(EditorRecord::text(entry, "anim"));
            break;
        }
    }
    animationDropDown->set_selectedLabel(shown);
    animationInputText->set_text("");
    loopInputText->set_text("");
    idleInputText->set_text("");
}

}  // namespace game
