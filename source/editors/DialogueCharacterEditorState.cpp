// The dialogue portrait editor's scene (cameras, groups, portrait, ghosts, bubble, texts), its widget
// events and the refreshes that redraw the preview from the document.
#include "source/editors/DialogueCharacterEditorState.h"

#include "platform/os/Os.h"
#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/util/PxColor.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/editors/EditorRecord.h"
#include "source/startup/DiscordClient.h"

namespace game {

namespace {

// The separator goes in front of an entry only when something is already in the result, so the
// first entry has none in front of it and the last none after it: "A" and "B" give "A", a line
// holding a single tab, then "B".
std::string joinTips(std::initializer_list<const char*> entries) {
    std::string out;
    for (const char* entry : entries) {
        if (!out.empty()) out += "\n\t\n";
        out += entry;
    }
    return out;
}

// Makes a new one-camera list on each call, so the objects given one never share it and a change
// to one list cannot move another object to a different camera.
rt::Ref<px::PxCameraList> cameraList(px::PxCamera* camera) {
    return rt::make<px::PxCameraList>(std::vector<rt::Value>{rt::Value(camera)});
}

}  // namespace

std::string DialogueCharacterEditorState::TIP_TEXT_MAIN =
    joinTips({"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
              "H - Toggle Speech Bubble", "Space - Reset text"});
std::string DialogueCharacterEditorState::TIP_TEXT_OFFSET =
    joinTips({"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
              "H - Toggle Ghosts", "WASD - Move Looping animation offset (Red)",
              "Arrow Keys - Move Idle/Finished animation offset (Blue)", "Hold Shift to move offsets 10x faster"});
std::string DialogueCharacterEditorState::DEFAULT_TEXT = "Lorem ipsum dolor sit amet";

DialogueCharacterEditorState::DialogueCharacterEditorState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

// Gives null before the portrait exists, and callers also treat null as a document without an
// animations list. The pointer reaches into the current document, so it is fetched again at each
// use and not kept: loading a file replaces that document.
rt::Array* DialogueCharacterEditorState::expressions() const {
    return character ? EditorRecord::list(character->jsonFile, "animations") : nullptr;
}

// Builds the scene in dependency order. The portrait comes before the ghosts, which take its
// document; the sprites and labels come before reloadCharacter and updateTextBox, which write to
// them; and addEditorBox comes before updateCharTypeBox, which sets the checkboxes.
void DialogueCharacterEditorState::create() {
    persistentUpdate = true;
    persistentDraw = true;

    camGame = rt::make<px::PxCamera>();
    camHUD = rt::make<px::PxCamera>();
    // Saturation 0 and lightness 0.5 give a mid grey. The next line clears only the alpha byte of
    // the second camera's background, so that camera does not paint over the grey scene beneath
    // it.
    camGame->bgColor = px::PxColor::fromHSL(0, 0, 0.5);
    camHUD->bgColor &= 0x00FFFFFF;
    if (auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get())) {
        // The scene camera goes in first and the second camera is drawn over it. The false keeps
        // camHUD from becoming a default target, so objects without cameras of their own land on
        // camGame.
        cameras->reset(camGame.get());
        cameras->add(camHUD.get(), false);
        cameras->setDefaultDrawTarget(camGame.get(), true);
    }

    mainGroup = rt::make<px::PxSpriteGroup>();
    mainGroup->set_cameras(cameraList(camGame.get()));
    hudGroup = rt::make<px::PxSpriteGroup>();
    // This group is drawn by camGame despite its name, so the bubble and sample text move and zoom
    // with the portrait. It is added after mainGroup, which puts the bubble in front of the
    // portrait.
    hudGroup->set_cameras(cameraList(camGame.get()));
    add(mainGroup.get());
    add(hudGroup.get());

    character = rt::make<DialogueCharacter>();
    mainGroup->add(character.get());

    // A ghost starts fully transparent and stays unseen until its alpha is raised. It is added to
    // the state itself and not to mainGroup, so moving that group does not carry the ghost along.
    auto makeGhost = [this](int32_t color) {
        auto ghost = rt::make<DialogueCharacter>();
        ghost->set_alpha(0);
        ghost->set_color(color);
        ghost->isGhost = true;
        ghost->jsonFile = character->jsonFile;
        ghost->set_cameras(cameraList(camGame.get()));
        add(ghost.get());
        return ghost;
    };
    // The colours match the offset tips: red for the looping animation, blue for the idle one.
    ghostLoop = makeGhost(int32_t(0xFFFF0000));
    ghostIdle = makeGhost(int32_t(0xFF0000FF));

    box = rt::make<px::PxSprite>(70, 370);
    box->set_frames(Paths::getSparrowAtlas("speech_bubble"));
    box->antialiasing = ClientPrefs::globalAntialiasing;
    box->animation->addByPrefix("normal", "speech bubble normal", 24);
    box->animation->addByPrefix("center", "speech bubble middle", 24);
    box->animation->play("normal", true);
    // The bubble is sized to 90% of its frame width, cut to whole pixels, so a width of 705
    // becomes 634. The frames and animation must be set first, as the width is read from them, and
    // updateHitbox then brings the sprite's bounds in line with the new scale.
    box->setGraphicSize(rt::truncDouble(box->get_width() * 0.9));
    box->updateHitbox();
    hudGroup->add(box.get());

    // Labels use camHUD with a scroll factor of 0, so moving or zooming the scene camera leaves
    // them in place. A field width of 0 lets the label grow with its text, while the screen width
    // less 20, placed at x 10, leaves a margin of 10 on both sides.
    auto text = [this](double x, double y, double fieldWidth, int32_t size, const char* alignment) {
        auto t = rt::make<px::PxText>(x, y, fieldWidth, std::string(""), size);
        t->setFormat(Paths::font("vcr.ttf"), size, int32_t(0xFFFFFFFF), std::string(alignment),
                     px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        t->set_cameras(cameraList(camHUD.get()));
        t->scrollFactor->set(0, 0);
        add(t.get());
        return t;
    };
    tipText = text(10, 10, px::PxG::width - 20, 16, "right");
    tipText->set_text(TIP_TEXT_MAIN);
    offsetLoopText = text(10, 10, 0, 32, "left");
    offsetLoopText->set_visible(false);
    offsetIdleText = text(10, 46, 0, 32, "left");
    offsetIdleText->set_visible(false);
    animText = text(10, 22, px::PxG::width - 20, 24, "left");

    // Needs the offset labels and animText made above, since it fills them in for the first
    // expression.
    reloadCharacter();
    updateTextBox();

    daText =
        rt::make<TypedAlphabet>(DialogueBoxOrvix::DEFAULT_TEXT_X, DialogueBoxOrvix::DEFAULT_TEXT_Y, "", 0.05, false);
    daText->set_scaleX(0.7);
    daText->set_scaleY(0.7);
    daText->set_text(DEFAULT_TEXT);
    hudGroup->add(daText.get());

    addEditorBox();
    px::PxG::mouse->set_visible(true);
    updateCharTypeBox();
    // Marked after the setup, so whatever the steps above write to the document comes before the
    // mark.
    changes.mark(character->jsonFile);
    MusicBeatState::create();
}

// Carries widget changes into the document. A new image name is only stored, and the sprites pick
// it up at the next reloadCharacter; a change to the scale or position is stored and redrawn at
// once. Events from other widgets change nothing.
void DialogueCharacterEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Value&,
                                            const rt::Ref<rt::Array>&) {
    const rt::Value& file = character->jsonFile;
    if (id == px::PxUIInputText::CHANGE_EVENT) {
        if (sender == imageInputText.get()) EditorRecord::set(file, "image", rt::Value(imageInputText->get_text()));
        return;
    }
    if (id != px::PxUINumericStepper::CHANGE_EVENT || !dynamic_cast<px::PxUINumericStepper*>(sender)) return;
    if (sender == scaleStepper.get()) {
        EditorRecord::set(file, "scale", rt::Value(scaleStepper->get_value()));
    } else if (sender == xStepper.get() || sender == yStepper.get()) {
        rt::Array* position = EditorRecord::list(file, "position");
        if (!position) {
            // A document without a position list gets one, so the steppers have somewhere to write.
            EditorRecord::set(file, "position", rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{0, 0})));
            position = EditorRecord::list(file, "position");
            // Still null when the document could not take the new field, so there is nowhere to
            // write the value.
            if (!position) return;
        }
        const bool isX = sender == xStepper.get();
        position->set(isX ? 0 : 1, rt::Value((isX ? xStepper : yStepper)->get_value()));
    } else {
        return;
    }
    // The redraw also goes back to the first expression, because reloadCharacter sets curAnim to
    // 0.
    reloadCharacter();
}

// Shows the index counted from one, so curAnim 0 in a list of three reads "(1 / 3)". An empty list
// leaves the label as it was. curAnim is not checked here, so callers must keep it inside the
// list.
void DialogueCharacterEditorState::setAnimLabel() {
    const rt::Array* list = expressions();
    if (!list || list->length() == 0) return;
    animText->set_text("Animation: " + EditorRecord::text(list->get(curAnim), "anim") + " (" +
                       rt::formatInt(curAnim + 1) + " / " + rt::formatInt(list->length()) +
                       ") - Press W or S to scroll");
}

void DialogueCharacterEditorState::showOffsets(const rt::Value& entry) {
    offsetLoopText->set_text("Loop: " + EditorRecord::compact(EditorRecord::field(entry, "loop_offsets")));
    offsetIdleText->set_text("Idle: " + EditorRecord::compact(EditorRecord::field(entry, "idle_offsets")));
}

// Both ghosts play the same expression at once; the flag gives the red one its looping form and
// the blue one its idle form, so the two offsets can be compared.
void DialogueCharacterEditorState::playGhosts(const std::string& name) {
    ghostLoop->playAnim(name, false);
    ghostIdle->playAnim(name, true);
}

// Rebuilds all three sprites from the portrait's document, then places the portrait and restarts
// the preview at the first expression. Ghosts receive a newly loaded document only here, so this
// must run after character->jsonFile is replaced.
void DialogueCharacterEditorState::reloadCharacter() {
    const rt::Value file = character->jsonFile;
    const double scale = EditorRecord::number(file, "scale");
    for (DialogueCharacter* sprite : {character.get(), ghostLoop.get(), ghostIdle.get()}) {
        // The new frames must be in place before the animations are rebuilt on them and before the
        // width is read for scaling.
        sprite->set_frames(Paths::getSparrowAtlas("dialogue/" + EditorRecord::text(file, "image")));
        sprite->jsonFile = file;
        sprite->reloadAnimations();
        sprite->setGraphicSize(rt::truncDouble(sprite->get_width() * DialogueCharacter::DEFAULT_SCALE * scale));
        sprite->updateHitbox();
    }

    // The left position also serves any side other than "right" or "center". On the right, the
    // sprite's own width is subtracted, so its right edge lands at the same place whatever its
    // size. In the centre, a 400 wide portrait on a 1280 wide screen starts at 640 - 200 = 440.
    double x = DialogueBoxOrvix::LEFT_CHAR_X;
    const std::string side = EditorRecord::text(file, "dialogue_pos");
    if (side == "right")
        x = px::PxG::width - character->get_width() + DialogueBoxOrvix::RIGHT_CHAR_X;
    else if (side == "center")
        x = px::PxG::width * 0.5 - character->get_width() * 0.5;
    // A group's members hold absolute coordinates, so the group's own position is added to the
    // document's offset.
    character->set_x(x + EditorRecord::element(file, "position", 0) + mainGroup->x);
    character->set_y(DialogueBoxOrvix::DEFAULT_CHAR_Y + EditorRecord::element(file, "position", 1) + mainGroup->y);

    const rt::Array* list = expressions();
    if (list && list->length() > 0) {
        const std::string name = EditorRecord::text(list->get(0), "anim");
        character->playAnim(name, false);
        curSelectedAnim = name;
        // Looked up among the animations that reloadAnimations has just rebuilt, so the ghosts and
        // offset labels follow the new document.
        const rt::Value entry = character->dialogueAnimations->get(rt::Value(name));
        playGhosts(EditorRecord::text(entry, "anim"));
        showOffsets(entry);
    }
    // Must come before setAnimLabel, which reads the index. The empty case is written here because
    // setAnimLabel leaves the label alone when there is nothing to show.
    curAnim = 0;
    if (list && list->length() > 0)
        setAnimLabel();
    else
        animText->set_text("ERROR! NO ANIMATIONS FOUND");
    DiscordClient::changePresence("Dialogue Character Editor", "Editting: " + EditorRecord::text(file, "image"));
}

// Entries that are not records are left out. If no names remain, one blank row is added so that
// the menu is never given an empty list.
void DialogueCharacterEditorState::reloadAnimationsDropDown() {
    animationArray.clear();
    if (const rt::Array* list = expressions()) {
        for (const rt::Value& entry : list->items)
            if (entry.record()) animationArray.push_back(EditorRecord::text(entry, "anim"));
    }
    if (animationArray.empty()) animationArray.push_back("");
    animationDropDown->setData(px::PxUIDropDownMenuCustom::makeStrIdLabelArray(animationArray, true));
}

// Ticks are derived from the document's side, so at most one box is ticked, and an unknown side
// ticks none. The side decides both the portrait's position and the bubble's shape, hence the two
// refreshes.
void DialogueCharacterEditorState::updateCharTypeBox() {
    const std::string side = EditorRecord::text(character->jsonFile, "dialogue_pos");
    leftCheckbox->set_checked(side == "left");
    centerCheckbox->set_checked(side == "center");
    rightCheckbox->set_checked(side == "right");
    reloadCharacter();
    updateTextBox();
}

void DialogueCharacterEditorState::updateTextBox() {
    // Cleared first so that a flip from an earlier left side does not stay. Left then uses the
    // normal bubble mirrored, centre has its own animation, and other sides use the normal bubble
    // as it is.
    box->set_flipX(false);
    std::string anim = "normal";
    const std::string side = EditorRecord::text(character->jsonFile, "dialogue_pos");
    if (side == "left")
        box->set_flipX(true);
    else if (side == "center")
        anim = "center";
    box->animation->play(anim, true);
    // Comes after the flip and the animation are set, so the offsets are worked out for the final
    // pose.
    DialogueBoxOrvix::updateBoxOffsets(box.get());
}

// Drops at most one trailing v or V from the prefix and removes line feeds from the clipboard,
// keeping the result on one line: "abv" with "c\nd" gives "abcd". An empty prefix is allowed and
// gives just the clipboard text.
std::string DialogueCharacterEditorState::joinClipboard(const std::string& prefix, const std::string& clipboard) {
    std::string out = prefix;
    if (!out.empty() && (out.back() == 'v' || out.back() == 'V')) out.pop_back();
    return out + rt::replaceAll(clipboard, "\n", "");
}

std::string DialogueCharacterEditorState::ClipboardAdd(const std::string& prefix) {
    return joinClipboard(prefix, os::getClipboardText());
}

// Maps names to members for access by name. The strings are separate from the C++ identifiers, so
// renaming a member does not rename its entry. setAnimLabel, showOffsets and playGhosts have no
// entry here.
RT_REGISTER_CLASS(DialogueCharacterEditorState, "editors.DialogueCharacterEditorState", MusicBeatState) {
    using S = DialogueCharacterEditorState;
    b.rawConstructor(px::PxTransitionableState::constructByName<S>);
    b.staticField("TIP_TEXT_MAIN", &S::TIP_TEXT_MAIN);
    b.staticField("TIP_TEXT_OFFSET", &S::TIP_TEXT_OFFSET);
    b.staticField("DEFAULT_TEXT", &S::DEFAULT_TEXT);
    b.field("box", &S::box);
    b.field("daText", &S::daText);
    b.field("tipText", &S::tipText);
    b.field("offsetLoopText", &S::offsetLoopText);
    b.field("offsetIdleText", &S::offsetIdleText);
    b.field("animText", &S::animText);
    b.field("camGame", &S::camGame);
    b.field("camHUD", &S::camHUD);
    b.field("mainGroup", &S::mainGroup);
    b.field("hudGroup", &S::hudGroup);
    b.field("character", &S::character);
    b.field("ghostLoop", &S::ghostLoop);
    b.field("ghostIdle", &S::ghostIdle);
    b.field("curAnim", &S::curAnim);
    b.field("UI_typebox", &S::UI_typebox);
    b.field("UI_mainbox", &S::UI_mainbox);
    b.field("leftCheckbox", &S::leftCheckbox);
    b.field("centerCheckbox", &S::centerCheckbox);
    b.field("rightCheckbox", &S::rightCheckbox);
    b.field("curSelectedAnim", &S::curSelectedAnim);
    b.field("animationArray", &S::animationArray);
    b.field("animationDropDown", &S::animationDropDown);
    b.field("animationInputText", &S::animationInputText);
    b.field("loopInputText", &S::loopInputText);
    b.field("idleInputText", &S::idleInputText);
    b.field("imageInputText", &S::imageInputText);
    b.field("scaleStepper", &S::scaleStepper);
    b.field("xStepper", &S::xStepper);
    b.field("yStepper", &S::yStepper);
    b.field("blockPressWhileTypingOn", &S::blockPressWhileTypingOn);
    b.field("currentGhosts", &S::currentGhosts);
    b.field("lastTab", &S::lastTab);
    b.field("transitioning", &S::transitioning);
    b.method("reloadCharacter", &S::reloadCharacter);
    b.method("reloadAnimationsDropDown", &S::reloadAnimationsDropDown);
    b.method("updateCharTypeBox", &S::updateCharTypeBox);
    b.method("updateTextBox", &S::updateTextBox);
    // The default lets a call by name leave out the prefix.
    b.method("ClipboardAdd", &S::ClipboardAdd, {rt::Value("")});
    b.method("addEditorBox", &S::addEditorBox);
    b.method("addTypeUI", &S::addTypeUI);
    b.method("addAnimationsUI", &S::addAnimationsUI);
    b.method("addCharacterUI", &S::addCharacterUI);
    b.method("loadCharacter", &S::loadCharacter);
    b.method("saveCharacter", &S::saveCharacter);
}

}  // namespace game
