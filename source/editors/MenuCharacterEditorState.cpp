// The menu character editor: the mock-up, the two tab panels, the chosen place's redraw from the
// record, the offset keys, and loading and saving the menu character file.
#include "source/editors/MenuCharacterEditorState.h"

#include <functional>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/mouse/PxMouse.h"
#include "px/ui/PxButton.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUIText.h"
#include "px/ui/StrNameLabel.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Number.h"
#include "source/data/Paths.h"
#include "source/editors/EditorFileDialog.h"
#include "source/editors/EditorKeys.h"
#include "source/editors/EditorRecord.h"
#include "source/startup/DiscordClient.h"

namespace game {

namespace {

// Edits one JSON record, characterFile, and previews it on one of three character places. The
// widgets write into the record, and reloadSelectedCharacter draws the record onto the chosen
// place, so the record is the source and the sprite is derived from it. Choosing another place
// first puts all three back to their default characters. Loading swaps in a new record and refills
// the text inputs and the scale stepper, while `changes` is told about each fresh starting point
// and each completed save. The record has to exist before the panels are built, because the inputs
// take their first text from it.
rt::Ref<px::PxUITabMenu> panel(const char* tab, double w, double h) {
    std::vector<rt::Ref<px::StrNameLabel>> tabs{rt::make<px::StrNameLabel>(tab, tab)};
    auto menu = rt::make<px::PxUITabMenu>(nullptr, tabs, true);
    menu->resize(w, h);
    menu->scrollFactor->set(0, 0);
    return menu;
}

}  // namespace

MenuCharacterEditorState::MenuCharacterEditorState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

// Builds a new record and a new position list on every call, so the editor can change its copy in
// place without altering the defaults for a later one.
rt::Value MenuCharacterEditorState::defaultCharacterFile() {
    auto record = rt::make<rt::Record>();
    record->set("image", rt::Value("Menu_Dad"));
    record->set("scale", rt::Value(1));
    record->set("position", rt::Value(rt::newArray({rt::Value(0), rt::Value(0)})));
    record->set("idle_anim", rt::Value("M Dad Idle"));
    record->set("confirm_anim", rt::Value("M Dad Idle"));
    record->set("flipX", rt::Value(false));
    return rt::Value(record);
}

// Null until create has built the group. curTypeSelected serves directly as the member index: 0
// opponent, 1 boyfriend, 2 girlfriend.
MenuCharacter* MenuCharacterEditorState::selectedPlace() const {
    return grpWeekCharacters ? grpWeekCharacters->member(curTypeSelected) : nullptr;
}

void MenuCharacterEditorState::create() {
    // The record comes first: the presence text below and the inputs made by addEditorBox read
    // from it.
    characterFile = defaultCharacterFile();
    DiscordClient::changePresence("Menu Character Editor", "Editting: " + EditorRecord::text(characterFile, "image"));

    const double W = px::PxG::width;
    grpWeekCharacters = rt::make<px::PxTypedGroup<MenuCharacter>>();
    for (int32_t i = 0; i < 3; ++i) {
        // The places are centred on the quarter lines of the screen and shifted left by 150. At a
        // width of 1280 they start at x = 170, 490 and 810.
        auto place = rt::make<MenuCharacter>(W * 0.25 * (i + 1) - 150, defaultCharacters[size_t(i)]);
        place->y += 70;
        place->set_alpha(0.2);
        grpWeekCharacters->add(place.get());
    }
    auto band = rt::make<px::PxSprite>(0, 56);
    band->makeGraphic(int32_t(W), 386, int32_t(0xFFF9CF51));
    add(band.get());
    // Added after the band, so the characters are drawn over it, although they were created
    // earlier.
    add(grpWeekCharacters.get());

    txtOffsets = rt::make<px::PxText>(20, 10, 0, std::string("[0, 0]"), 32);
    txtOffsets->setFormat(std::string("VCR OSD Mono"), 32, int32_t(0xFFFFFFFF), std::string("center"));
    txtOffsets->set_alpha(0.7);
    add(txtOffsets.get());

    auto help = rt::make<px::PxText>(0, 540, W, std::string(HELP_TEXT), 16);
    help->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), std::string("center"));
    help->scrollFactor->set(0, 0);
    add(help.get());

    addEditorBox();
    px::PxG::mouse->set_visible(true);
    // Ticks the first checkbox and draws the record for the first time. It needs the checkboxes
    // from addEditorBox as well as txtOffsets, which updateOffset uses without a null test.
    updateCharTypeBox();
    // Marked last, so anything that building the panels and the first redraw did to the record
    // counts as part of the starting state and not as an edit.
    changes.mark(characterFile);
    MusicBeatState::create();
}

void MenuCharacterEditorState::addEditorBox() {
    UI_typebox = panel("Character Type", 120, 180);
    UI_typebox->set_x(100);
    UI_typebox->set_y(px::PxG::height - UI_typebox->get_height() - 50);
    addTypeUI();
    add(UI_typebox.get());

    UI_mainbox = panel("Character", 240, 180);
    UI_mainbox->set_x(px::PxG::width - UI_mainbox->get_width() - 100);
    UI_mainbox->set_y(px::PxG::height - UI_mainbox->get_height() - 50);
    addCharacterUI();
    add(UI_mainbox.get());

    // The buttons belong to the screen, so a strong reference in their callbacks would make a
    // cycle that keeps the screen alive. The callbacks hold a weak one and test it on each click.
    rt::WeakRef<MenuCharacterEditorState> self(this);
    struct Button {
        const char* label;
        double shift;
        void (MenuCharacterEditorState::*click)();
    };
    const Button buttons[] = {{"Load Character", -60, &MenuCharacterEditorState::loadCharacter},
                              {"Save Character", 60, &MenuCharacterEditorState::saveCharacter}};
    for (const Button& b : buttons) {
        // The member pointer is copied into the lambda because the buttons table is local and gone
        // by the time a click arrives.
        auto button = rt::make<px::PxButton>(0, 480, std::string(b.label), [self, click = b.click] {
            if (MenuCharacterEditorState* s = self.get()) (s->*click)();
        });
        // The width is known only once the button exists, so x is set afterwards. With a 1280 wide
        // screen and an 80 wide button the centred x is 600, which the shifts turn into 540 and
        // 660.
        button->x = (px::PxG::width - button->get_width()) * 0.5 + b.shift;
        add(button.get());
    }
}

void MenuCharacterEditorState::addTypeUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_typebox.get());
    // This is the same name that panel() gave the tab, and it ties the page to that tab; renaming
    // one means renaming the other.
    page->name = "Character Type";
    rt::WeakRef<MenuCharacterEditorState> self(this);
    const char* labels[] = {"Opponent", "Boyfriend", "Girlfriend"};
    // Labels, checkbox members and types share one order. The loop index becomes curTypeSelected,
    // and it also picks the place in grpWeekCharacters, so reordering one of these means
    // reordering them all.
    rt::Ref<px::PxUICheckBox>* boxes[] = {&opponentCheckbox, &boyfriendCheckbox, &girlfriendCheckbox};
    for (int32_t type = 0; type < 3; ++type) {
        auto box =
            rt::make<px::PxUICheckBox>(10, 20 + 40 * type, rt::Value(), rt::Value(), std::string(labels[type]), 100);
        // The callback ignores the box's own new state and lets updateCharTypeBox set all three.
        // That makes them act as radio buttons: clicking the box that is already ticked leaves it
        // ticked.
        box->callback = [self, type] {
            if (MenuCharacterEditorState* s = self.get()) {
                s->curTypeSelected = type;
                s->updateCharTypeBox();
            }
        };
        *boxes[type] = box;
        page->add(box.get());
    }
    UI_typebox->addGroup(page.get());
}

void MenuCharacterEditorState::addCharacterUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_mainbox.get());
    page->name = "Character";
    rt::WeakRef<MenuCharacterEditorState> self(this);

    // Creates an input showing the record's current value and enters it in the list that the
    // typing guard checks. An input left out of that list would let the arrow keys move the offset
    // and Escape leave the editor while someone types in it.
    auto field = [this](double y, int32_t width, const char* key) {
        auto made = rt::make<px::PxUIInputText>(10, y, width, EditorRecord::text(characterFile, key), 8);
        blockPressWhileTypingOn.push_back(made);
        return made;
    };
    imageInputText = field(20, 80, "image");
    // Each position follows from the one above: the inputs sit at y = 20, 55 and 90, and the
    // checkbox and reload button at 120. Moving the first input moves the whole column.
    idleInputText = field(imageInputText->y + 35, 100, "idle_anim");
    confirmInputText = field(idleInputText->y + 35, 100, "confirm_anim");

    flipXCheckbox =
        rt::make<px::PxUICheckBox>(10, confirmInputText->y + 30, rt::Value(), rt::Value(), std::string("Flip X"), 100);
    // The flip goes to the sprite and to the record together, so no reload is needed. The sprite
    // is skipped when there is no selected place, but the record still gets the value.
    flipXCheckbox->callback = [self] {
        MenuCharacterEditorState* s = self.get();
        if (!s) return;
        const bool flip = s->flipXCheckbox->checked;
        if (MenuCharacter* place = s->selectedPlace()) place->set_flipX(flip);
        if (rt::Record* r = s->characterFile.record()) r->set("flipX", rt::Value(flip));
    };
    auto reload = rt::make<px::PxButton>(140, confirmInputText->y + 30, std::string("Reload Char"), [self] {
        if (MenuCharacterEditorState* s = self.get()) s->reloadSelectedCharacter();
    });
    // The starting value of 1 is written out here instead of being read from the record, and it
    // agrees with the scale in defaultCharacterFile.
    scaleStepper = rt::make<px::PxUINumericStepper>(140, imageInputText->y, 0.05, 1, 0.1, 30, 2);

    auto caption = [](double x, double y, const char* text) { return px::PxUIText::caption(x, y, text); };
    page->add(caption(10, imageInputText->y - 18, "Image file name:").get());
    page->add(caption(10, idleInputText->y - 18, "Idle animation on the .XML:").get());
    page->add(caption(scaleStepper->x, scaleStepper->y - 18, "Scale:").get());
    page->add(flipXCheckbox.get());
    page->add(reload.get());
    page->add(caption(10, confirmInputText->y - 18, "Start Press animation on the .XML:").get());
    page->add(imageInputText.get());
    page->add(idleInputText.get());
    page->add(confirmInputText.get());
    page->add(scaleStepper.get());
    UI_mainbox->addGroup(page.get());
}

// Brings the checkboxes in line with curTypeSelected and then redraws all the places. It
// dereferences the three boxes directly, so addTypeUI must have run.
void MenuCharacterEditorState::updateCharTypeBox() {
    px::PxUICheckBox* boxes[] = {opponentCheckbox.get(), boyfriendCheckbox.get(), girlfriendCheckbox.get()};
    for (int32_t type = 0; type < 3; ++type) boxes[type]->set_checked(type == curTypeSelected);
    updateCharacters();
}

// All three places go back to their defaults before the record is drawn on the chosen one. Without
// this, going from opponent to boyfriend would leave the edited character standing in the
// opponent's place too.
void MenuCharacterEditorState::updateCharacters() {
    for (int32_t i = 0; i < 3; ++i) {
        MenuCharacter* place = grpWeekCharacters->member(i);
        place->set_alpha(0.2);
        // Forgetting the name makes the next call load even the same character again.
        place->character = std::string();
        place->changeCharacter(defaultCharacters[size_t(i)]);
    }
    reloadSelectedCharacter();
}

// Rebuilds the selected sprite from the record, and the order matters. The frames come first
// because the animation prefixes are looked up in them, the scale precedes updateHitbox because
// the hitbox follows it, and updateOffset comes after both so that the record's position decides
// the final offset.
void MenuCharacterEditorState::reloadSelectedCharacter() {
    MenuCharacter* place = selectedPlace();
    if (!place) return;
    place->set_alpha(1);
    place->set_frames(Paths::getSparrowAtlas("menucharacters/" + EditorRecord::text(characterFile, "image")));
    place->animation->addByPrefix("idle", EditorRecord::text(characterFile, "idle_anim"), 24);
    // Only the boyfriend's place has a confirm animation, which is why update tests for type 1
    // before playing it. It does not loop, so it reaches the finished state that update waits for.
    if (curTypeSelected == 1)
        place->animation->addByPrefix("confirm", EditorRecord::text(characterFile, "confirm_anim"), 24, false);
    // Only a real boolean true flips the sprite. A missing field, or a number such as 1, leaves it
    // unflipped, and asBool is never called on another type.
    const rt::Value flip = EditorRecord::field(characterFile, "flipX");
    place->set_flipX(flip.isBool() && flip.asBool());
    const double scale = EditorRecord::number(characterFile, "scale");
    place->scale->set(scale, scale);
    place->updateHitbox();
    place->animation->play("idle");
    updateOffset();
    DiscordClient::changePresence("Menu Character Editor", "Editting: " + EditorRecord::text(characterFile, "image"));
}

// The sprite gets the list's elements as numbers, while the label shows the raw field. [12,-3]
// gives an offset of 12, -3 and that same text; with no position field the offset is 0, 0 and the
// label reads "null".
void MenuCharacterEditorState::updateOffset() {
    if (MenuCharacter* place = selectedPlace())
        place->offset->set(EditorRecord::element(characterFile, "position", 0),
                           EditorRecord::element(characterFile, "position", 1));
    txtOffsets->set_text(EditorRecord::compact(EditorRecord::field(characterFile, "position")));
}

// Changes one entry of the position list inside the record, where axis 0 is x and 1 is y, and then
// refreshes the sprite and the label. Starting from [12.7,-3], axis 0 and a step of 10 first give
// [12,-3] and then [22,-3].
void MenuCharacterEditorState::moveOffset(int32_t axis, int32_t by) {
    rt::Record* record = characterFile.record();
    if (!record) return;
    rt::Array* list = record->get("position").array();
    if (!list) {
        // A record without a position list gets one, so the keys keep working.
        auto made = rt::make<rt::Array>();
        // The record's reference keeps the new list alive after `made` goes out of scope, so the
        // raw pointer stays usable below.
        record->set("position", rt::Value(made));
        list = made.get();
    }
    // The entries become whole numbers (cut toward zero) the first time they change.
    for (int32_t i = 0; i < std::max(2, list->length()); ++i)
        list->set(i, rt::Value(rt::toInt(list->get(i).asFloat())));
    list->set(axis, rt::Value(rt::wrapAdd(list->get(axis).intValue(), by)));
    updateOffset();
}

// Finds the field to write by comparing the sender with the known widgets; events from other
// senders change nothing. Edited text is only stored, and the sprite keeps its look until Reload
// Char or another redraw. A scale change is drawn at once.
void MenuCharacterEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Value&,
                                        const rt::Ref<rt::Array>&) {
    rt::Record* record = characterFile.record();
    if (!record) return;
    if (id == px::PxUIInputText::CHANGE_EVENT) {
        auto* field = dynamic_cast<px::PxUIInputText*>(sender);
        if (!field) return;
        if (field == imageInputText.get())
            record->set("image", rt::Value(field->get_text()));
        else if (field == idleInputText.get())
            record->set("idle_anim", rt::Value(field->get_text()));
        else if (field == confirmInputText.get())
            record->set("confirm_anim", rt::Value(field->get_text()));
    } else if (id == px::PxUINumericStepper::CHANGE_EVENT && sender == scaleStepper.get()) {
        record->set("scale", rt::Value(scaleStepper->get_value()));
        reloadSelectedCharacter();
    }
}

void MenuCharacterEditorState::update(double elapsed) {
    // While an input has the focus all the editor's keys are skipped, but the animation check and
    // the base update below still run.
    if (!EditorKeys::typingGuard(blockPressWhileTypingOn)) {
        EditorKeys::volumeKeys(false);
        if (EditorKeys::justPressed(px::PxKey::ESCAPE)) changes.leaveOrAsk(*this, characterFile, EditorKeys::backToHub);
        const int32_t step = EditorKeys::held(px::PxKey::SHIFT) ? 10 : 1;
        struct Arrow {
            int32_t key;
            int32_t axis;
            int32_t sign;
        };
        // The signs look reversed because an offset is subtracted from the sprite's position when
        // it is drawn: a larger x offset shifts the picture left. Left with Shift held therefore
        // turns [0,0] into [10,0].
        const Arrow arrows[] = {
            {px::PxKey::LEFT, 0, 1}, {px::PxKey::RIGHT, 0, -1}, {px::PxKey::UP, 1, 1}, {px::PxKey::DOWN, 1, -1}};
        for (const Arrow& a : arrows)
            if (EditorKeys::justPressed(a.key)) moveOffset(a.axis, a.sign * step);
        if (EditorKeys::justPressed(px::PxKey::SPACE) && curTypeSelected == 1)
            grpWeekCharacters->member(1)->animation->play("confirm", true);
    }

    // Returns the boyfriend's place to idle once its confirm animation has ended. This is outside
    // the typing guard, so the return also happens when the user clicks into an input while the
    // animation plays.
    MenuCharacter* boyfriend = grpWeekCharacters->member(1);
    const px::PxAnimation* playing = boyfriend->animation->get_curAnim();
    if (playing && playing->name == "confirm" && playing->finished) boyfriend->animation->play("idle", true);

    MusicBeatState::update(elapsed);
}

// ---- files

namespace {

using Member = void (MenuCharacterEditorState::*)(display::FileReference&);

// A dialog handler that reaches the editor only while it exists; after it is gone the reference
// just loses its listeners.
EditorFileDialog::Handler handler(MenuCharacterEditorState* editor, Member member) {
    // The weak reference and the member pointer are both captured by value, so the handler depends
    // on nothing from this call and may outlive the editor.
    rt::WeakRef<MenuCharacterEditorState> self(editor);
    return [self, member](display::FileReference* file) {
        if (MenuCharacterEditorState* s = self.get())
            (s->*member)(*file);
        else
            file->removeAllListeners();
    };
}

}  // namespace

// The result comes back through one of the three handlers, given in the order complete, cancel,
// error. Saving uses the same _file member, so both kinds of dialog share one reference.
void MenuCharacterEditorState::loadCharacter() {
    EditorFileDialog::browse(_file, handler(this, &MenuCharacterEditorState::onLoadComplete),
                             handler(this, &MenuCharacterEditorState::onLoadCancel),
                             handler(this, &MenuCharacterEditorState::onLoadError));
}

void MenuCharacterEditorState::onLoadComplete(display::FileReference& file) {
    EditorFileDialog::finish(_file, &file);
    rt::Value loaded =
        EditorFileDialog::readChosen(&file, EditorFileDialog::kMaxMenuCharacterBytes, {"idle_anim", "confirm_anim"});
    // A null result ends the load here, with the record, the widgets and the preview still as they
    // were.
    if (loaded.isNull()) return;
    // The new record is in place before the inputs are refilled. Should a refill raise a change
    // event, getEvent then writes the value into the new record and not into the old one.
    characterFile = loaded;
    reloadSelectedCharacter();
    imageInputText->set_text(EditorRecord::text(characterFile, "image"));
    idleInputText->set_text(EditorRecord::text(characterFile, "idle_anim"));
    confirmInputText->set_text(EditorRecord::text(characterFile, "confirm_anim"));
    scaleStepper->set_value(EditorRecord::number(characterFile, "scale"));
    updateOffset();
    // Marking after the refill makes the loaded content, including anything the refill wrote back,
    // the new starting point.
    changes.mark(characterFile);
}

void MenuCharacterEditorState::onLoadCancel(display::FileReference& file) {
    EditorFileDialog::loadCancelled(_file, &file);
}

void MenuCharacterEditorState::onLoadError(display::FileReference& file) {
    EditorFileDialog::loadFailed(_file, &file);
}

// The file name is derived from the text in the image input, while the content comes from the
// record.
void MenuCharacterEditorState::saveCharacter() {
    EditorFileDialog::save(_file, characterFile, EditorFileDialog::nameFromImage(imageInputText->get_text(), false),
                           handler(this, &MenuCharacterEditorState::onSaveComplete),
                           handler(this, &MenuCharacterEditorState::onSaveCancel),
                           handler(this, &MenuCharacterEditorState::onSaveError), &changes);
}

void MenuCharacterEditorState::onSaveComplete(display::FileReference& file) {
    EditorFileDialog::saved(_file, &file);
    // Of the three save outcomes only this one reports to `changes`; the cancel and error handlers
    // leave it alone.
    changes.saved();
}

void MenuCharacterEditorState::onSaveCancel(display::FileReference& file) {
    EditorFileDialog::finish(_file, &file);
}

void MenuCharacterEditorState::onSaveError(display::FileReference& file) {
    EditorFileDialog::saveFailed(_file, &file);
}

// The registered name is the string the hub's table uses to build this screen. Members not listed
// here, such as moveOffset and getEvent, are not bound by name in this block.
RT_REGISTER_CLASS(MenuCharacterEditorState, "editors.MenuCharacterEditorState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<MenuCharacterEditorState>);
    b.field("grpWeekCharacters", &MenuCharacterEditorState::grpWeekCharacters);
    b.field("characterFile", &MenuCharacterEditorState::characterFile);
    b.field("txtOffsets", &MenuCharacterEditorState::txtOffsets);
    b.field("UI_typebox", &MenuCharacterEditorState::UI_typebox);
    b.field("UI_mainbox", &MenuCharacterEditorState::UI_mainbox);
    b.field("opponentCheckbox", &MenuCharacterEditorState::opponentCheckbox);
    b.field("boyfriendCheckbox", &MenuCharacterEditorState::boyfriendCheckbox);
    b.field("girlfriendCheckbox", &MenuCharacterEditorState::girlfriendCheckbox);
    b.field("curTypeSelected", &MenuCharacterEditorState::curTypeSelected);
    b.field("imageInputText", &MenuCharacterEditorState::imageInputText);
    b.field("idleInputText", &MenuCharacterEditorState::idleInputText);
    b.field("confirmInputText", &MenuCharacterEditorState::confirmInputText);
    b.field("scaleStepper", &MenuCharacterEditorState::scaleStepper);
    b.field("flipXCheckbox", &MenuCharacterEditorState::flipXCheckbox);
    b.method("updateCharTypeBox", &MenuCharacterEditorState::updateCharTypeBox);
    b.method("updateCharacters", &MenuCharacterEditorState::updateCharacters);
    b.method("reloadSelectedCharacter", &MenuCharacterEditorState::reloadSelectedCharacter);
    b.method("updateOffset", &MenuCharacterEditorState::updateOffset);
    b.method("loadCharacter", &MenuCharacterEditorState::loadCharacter);
    b.method("saveCharacter", &MenuCharacterEditorState::saveCharacter);
}

}  // namespace game
