// The character editor's "Settings" and "Character" tabs: every widget with its place and range,
// what each button and box does, the widget events of the fields and steppers, and the copy of the
// character's values into the widgets.
#include <algorithm>

#include "platform/os/Os.h"
#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUIText.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/EditorRecord.h"

namespace game {

namespace {

void caption(px::PxUI& page, double x, double y, const char* text) {
    page.add(px::PxUIText::caption(x, y - 18, text).get());
}

double elementOf(const std::vector<double>& list, size_t i) {
    return i < list.size() ? list[i] : 0;
}

void setElement(std::vector<double>& list, size_t i, double value) {
    if (list.size() <= i) list.resize(i + 1, 0);
    list[i] = value;
}

std::vector<double> pairOf(const rt::Value& value) {
    std::vector<double> out;
    if (const rt::Array* list = value.array())
        for (const rt::Value& v : list->items) out.push_back(v.isNumber() ? v.asFloat() : 0);
    return out;
}

}  // namespace

void CharacterEditorState::addSettingsUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_box.get());
    page->name = "Settings";
    rt::WeakRef<CharacterEditorState> self(this);

    playableCheckBox =
        rt::make<px::PxUICheckBox>(10, 60, rt::Value(), rt::Value(), std::string("Playable Character"), 100);
    playableCheckBox->set_checked(rt::startsWith(daAnim, "bf"));
    playableCheckBox->callback = [self] {
        if (CharacterEditorState* editor = self.get()) editor->togglePlayable();
    };
    auto reloadCharacter = rt::make<px::PxButton>(140, 20, std::string("Reload Char"), [self] {
        if (CharacterEditorState* editor = self.get()) editor->reloadChar();
    });
    charDropDown = rt::make<px::PxUIDropDownMenuCustom>(
        10, 30, px::PxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true), [self](const std::string& id) {
            if (CharacterEditorState* editor = self.get()) editor->chooseCharacter(id);
        });
    charDropDown->set_selectedLabel(daAnim);
    reloadCharacterDropDown();
    auto templateButton = rt::make<px::PxButton>(140, 50, std::string("Load Template"), [self] {
        if (CharacterEditorState* editor = self.get()) editor->loadTemplate();
    });
    templateButton->set_color(int32_t(0xFFFF0000));
    if (px::PxText* label = templateButton->textLabel()) label->set_color(int32_t(0xFFFFFFFF));

    caption(*page, charDropDown->x, charDropDown->y, "Character:");
    page->add(playableCheckBox.get());
    page->add(reloadCharacter.get());
    page->add(charDropDown.get());
    page->add(templateButton.get());
    UI_box->addGroup(page.get());
}

void CharacterEditorState::addCharacterUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_characterbox.get());
    page->name = "Character";
    rt::WeakRef<CharacterEditorState> self(this);
    auto button = [self](double x, double y, const char* label, void (CharacterEditorState::*action)()) {
        return rt::make<px::PxButton>(x, y, std::string(label), [self, action] {
            if (CharacterEditorState* editor = self.get()) (editor->*action)();
        });
    };
    auto box = [self](double x, double y, const char* label, int32_t width, void (CharacterEditorState::*action)()) {
        auto made = rt::make<px::PxUICheckBox>(x, y, rt::Value(), rt::Value(), std::string(label), width);
        made->callback = [self, action] {
            if (CharacterEditorState* editor = self.get()) (editor->*action)();
        };
        return made;
    };

    imageInputText = rt::make<px::PxUIInputText>(15, 30, 200, std::string("characters/BOYFRIEND"), 8);
    auto reloadImage =
        button(imageInputText->x + 210, imageInputText->y - 3, "Reload Image", &CharacterEditorState::reloadImage);
    auto iconColor = button(reloadImage->x, reloadImage->y + 30, "Get Icon Color", &CharacterEditorState::getIconColor);
    healthIconInputText = rt::make<px::PxUIInputText>(15, imageInputText->y + 35, 75, leHealthIcon->getCharacter(), 8);
    singDurationStepper = rt::make<px::PxUINumericStepper>(15, healthIconInputText->y + 45, 0.1, 4, 0, 999, 1);
    scaleStepper = rt::make<px::PxUINumericStepper>(15, singDurationStepper->y + 40, 0.1, 1, 0.05, 10, 1);
    flipXCheckBox =
        box(singDurationStepper->x + 80, singDurationStepper->y, "Flip X", 50, &CharacterEditorState::toggleFlipX);
    flipXCheckBox->set_checked(char_->isPlayer ? !char_->flipX : char_->flipX);
    noAntialiasingCheckBox =
        box(flipXCheckBox->x, flipXCheckBox->y + 40, "No Antialiasing", 80, &CharacterEditorState::toggleAntialiasing);
    noAntialiasingCheckBox->set_checked(char_->noAntialiasing);
    positionXStepper = rt::make<px::PxUINumericStepper>(flipXCheckBox->x + 110, flipXCheckBox->y, 10,
                                                        elementOf(char_->positionArray, 0), -9000, 9000, 0);
    // A kit stepper (a field of at least 25 pixels and two 20-pixel buttons) is wider than the
    // 60 and 65 pixels these rows were drawn with: each stands a small gap right of the one before.
    constexpr double kStepperGap = 5;
    auto rightOf = [](px::PxUINumericStepper& s) { return s.x + s.get_width() + kStepperGap; };
    positionYStepper = rt::make<px::PxUINumericStepper>(rightOf(*positionXStepper), positionXStepper->y, 10,
                                                        elementOf(char_->positionArray, 1), -9000, 9000, 0);
    positionCameraXStepper = rt::make<px::PxUINumericStepper>(positionXStepper->x, positionXStepper->y + 40, 10,
                                                              elementOf(char_->cameraPosition, 0), -9000, 9000, 0);
    positionCameraYStepper = rt::make<px::PxUINumericStepper>(positionYStepper->x, positionYStepper->y + 40, 10,
                                                              elementOf(char_->cameraPosition, 1), -9000, 9000, 0);
    auto save =
        button(reloadImage->x, noAntialiasingCheckBox->y + 40, "Save Character", &CharacterEditorState::saveCharacter);
    auto color = [this](size_t i) {
        return i < char_->healthColorArray.size() ? double(char_->healthColorArray[i]) : 0.0;
    };
    healthColorStepperR = rt::make<px::PxUINumericStepper>(singDurationStepper->x, save->y, 20, color(0), 0, 255, 0);
    healthColorStepperG =
        rt::make<px::PxUINumericStepper>(rightOf(*healthColorStepperR), save->y, 20, color(1), 0, 255, 0);
    healthColorStepperB =
        rt::make<px::PxUINumericStepper>(rightOf(*healthColorStepperG), save->y, 20, color(2), 0, 255, 0);

    caption(*page, 15, imageInputText->y, "Image file name:");
    caption(*page, 15, healthIconInputText->y, "Health icon name:");
    caption(*page, 15, singDurationStepper->y, "Sing Animation length:");
    caption(*page, 15, scaleStepper->y, "Scale:");
    caption(*page, positionXStepper->x, positionXStepper->y, "Character X/Y:");
    caption(*page, positionCameraXStepper->x, positionCameraXStepper->y, "Camera X/Y:");
    caption(*page, healthColorStepperR->x, healthColorStepperR->y, "Health bar R/G/B:");
    page->add(imageInputText.get());
    page->add(reloadImage.get());
    page->add(iconColor.get());
    page->add(healthIconInputText.get());
    page->add(singDurationStepper.get());
    page->add(scaleStepper.get());
    page->add(flipXCheckBox.get());
    page->add(noAntialiasingCheckBox.get());
    page->add(positionXStepper.get());
    page->add(positionYStepper.get());
    page->add(positionCameraXStepper.get());
    page->add(positionCameraYStepper.get());
    page->add(healthColorStepperR.get());
    page->add(healthColorStepperG.get());
    page->add(healthColorStepperB.get());
    page->add(save.get());
    UI_characterbox->addGroup(page.get());
}

void CharacterEditorState::togglePlayable() {
    char_->isPlayer = !char_->isPlayer;
    char_->set_flipX(!char_->flipX);
    updatePointerPos();
    reloadBGs();
    ghostChar->set_flipX(char_->flipX);
}

void CharacterEditorState::chooseCharacter(const std::string& id) {
    const int32_t index = rt::parseInt(id).value_or(-1);
    if (index < 0 || size_t(index) >= characterList.size()) return;
    daAnim = characterList[size_t(index)];
    playableCheckBox->set_checked(rt::startsWith(daAnim, "bf"));
    loadChar(!playableCheckBox->checked);
    updatePresence();
    reloadCharacterDropDown();
}

void CharacterEditorState::reloadChar() {
    loadChar(!playableCheckBox->checked);
    reloadCharacterDropDown();
}

void CharacterEditorState::loadTemplate() {
    const rt::Value parsed = rt::Json::parse(TemplateCharacter);
    const std::vector<double> position = pairOf(EditorRecord::field(parsed, "position"));
    const std::vector<double> camera = pairOf(EditorRecord::field(parsed, "camera_position"));
    std::vector<int32_t> colors;
    for (double c : pairOf(EditorRecord::field(parsed, "healthbar_colors"))) colors.push_back(rt::toInt(c));
    for (Character* sprite : {char_.get(), ghostChar.get()}) {
        sprite->animOffsets.clear();
        sprite->animationsArray = EditorRecord::field(parsed, "animations");
        const rt::Array* list = sprite->animationsArray.array();
        for (const rt::Value& entry : list->items)
            sprite->addOffset(EditorRecord::text(entry, "anim"), EditorRecord::element(entry, "offsets", 0),
                              EditorRecord::element(entry, "offsets", 1));
        if (list->length() > 0) sprite->playAnim(EditorRecord::text(list->get(0), "anim"), true);
        sprite->singDuration = EditorRecord::number(parsed, "sing_duration");
        sprite->positionArray = position;
        sprite->cameraPosition = camera;
        sprite->imageFile = EditorRecord::text(parsed, "image");
        sprite->jsonScale = EditorRecord::number(parsed, "scale");
        sprite->noAntialiasing = EditorRecord::number(parsed, "no_antialiasing") != 0;
        sprite->originalFlipX = EditorRecord::number(parsed, "flip_x") != 0;
        sprite->healthIcon = EditorRecord::text(parsed, "healthicon");
        sprite->healthColorArray = colors;
        placeChar(*sprite);
    }
    reloadCharacterImage();
    reloadCharacterDropDown();
    reloadCharacterOptions();
    resetHealthBarColor();
    updatePointerPos();
    genBoyOffsets();
}

void CharacterEditorState::reloadImage() {
    char_->imageFile = imageInputText->get_text();
    reloadCharacterImage();
    const std::string current = char_->currentAnimName();
    if (!current.empty()) char_->playAnim(current, true);
}

void CharacterEditorState::getIconColor() {
    const int32_t color = CoolUtil::dominantColor(leHealthIcon.get());
    healthColorStepperR->set_value((color >> 16) & 0xFF);
    healthColorStepperG->set_value((color >> 8) & 0xFF);
    healthColorStepperB->set_value(color & 0xFF);
    for (px::PxUINumericStepper* stepper :
         {healthColorStepperR.get(), healthColorStepperG.get(), healthColorStepperB.get()})
        getEvent(px::PxUINumericStepper::CHANGE_EVENT, stepper, rt::Value(), nullptr);
}

void CharacterEditorState::toggleFlipX() {
    char_->originalFlipX = !char_->originalFlipX;
    char_->set_flipX(char_->isPlayer ? !char_->originalFlipX : char_->originalFlipX);
    ghostChar->set_flipX(char_->flipX);
}

void CharacterEditorState::toggleAntialiasing() {
    const bool off = noAntialiasingCheckBox->checked;
    char_->antialiasing = !off && ClientPrefs::globalAntialiasing;
    char_->noAntialiasing = off;
    ghostChar->antialiasing = char_->antialiasing;
}

void CharacterEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                                    const rt::Ref<rt::Array>& params) {
    (void)data;
    (void)params;
    if (id == px::PxUIInputText::CHANGE_EVENT) {
        if (sender == healthIconInputText.get()) {
            leHealthIcon->changeIcon(healthIconInputText->get_text());
            char_->healthIcon = healthIconInputText->get_text();
            updatePresence();
        } else if (sender == imageInputText.get()) {
            char_->imageFile = imageInputText->get_text();
        }
        return;
    }
    if (id != px::PxUINumericStepper::CHANGE_EVENT) return;
    auto* stepper = dynamic_cast<px::PxUINumericStepper*>(sender);
    if (!stepper) return;
    const double value = stepper->get_value();
    if (stepper == scaleStepper.get()) {
        reloadCharacterImage();
        char_->jsonScale = value;
        char_->setGraphicSize(std::trunc(char_->get_width() * char_->jsonScale));
        char_->updateHitbox();
        ghostChar->setGraphicSize(std::trunc(ghostChar->get_width() * char_->jsonScale));
        ghostChar->updateHitbox();
        reloadGhost();
        updatePointerPos();
        const std::string current = char_->currentAnimName();
        if (!current.empty()) char_->playAnim(current, true);
    } else if (stepper == positionXStepper.get()) {
        setElement(char_->positionArray, 0, value);
        char_->set_x(value + OFFSET_X + 100);
        updatePointerPos();
    } else if (stepper == singDurationStepper.get()) {
        char_->singDuration = value;
    } else if (stepper == positionYStepper.get()) {
        setElement(char_->positionArray, 1, value);
        char_->set_y(value);
        updatePointerPos();
    } else if (stepper == positionCameraXStepper.get() || stepper == positionCameraYStepper.get()) {
        setElement(char_->cameraPosition, stepper == positionCameraXStepper.get() ? 0 : 1, value);
        updatePointerPos();
    } else if (stepper == healthColorStepperR.get() || stepper == healthColorStepperG.get() ||
               stepper == healthColorStepperB.get()) {
        const size_t i = stepper == healthColorStepperR.get() ? 0 : stepper == healthColorStepperG.get() ? 1 : 2;
        if (char_->healthColorArray.size() <= i) char_->healthColorArray.resize(i + 1, 0);
        char_->healthColorArray[i] = rt::toInt(std::floor(value + 0.5));
        auto component = [this](size_t k) {
            return k < char_->healthColorArray.size() ? std::clamp(char_->healthColorArray[k], 0, 255) : 0;
        };
        healthBarBG->set_color(int32_t(0xFF000000u + uint32_t(component(0)) * 65536u + uint32_t(component(1)) * 256u +
                                       uint32_t(component(2))));
    }
}

void CharacterEditorState::reloadCharacterOptions() {
    if (!UI_characterbox) return;
    imageInputText->set_text(char_->imageFile);
    healthIconInputText->set_text(char_->healthIcon.value_or(""));
    singDurationStepper->set_value(char_->singDuration);
    scaleStepper->set_value(char_->jsonScale);
    flipXCheckBox->set_checked(char_->originalFlipX);
    noAntialiasingCheckBox->set_checked(char_->noAntialiasing);
    resetHealthBarColor();
    leHealthIcon->changeIcon(healthIconInputText->get_text());
    positionXStepper->set_value(elementOf(char_->positionArray, 0));
    positionYStepper->set_value(elementOf(char_->positionArray, 1));
    positionCameraXStepper->set_value(elementOf(char_->cameraPosition, 0));
    positionCameraYStepper->set_value(elementOf(char_->cameraPosition, 1));
    reloadAnimationDropDown();
    updatePresence();
}

std::string CharacterEditorState::ClipboardAdd(const std::string& prefix) {
    return DialogueCharacterEditorState::joinClipboard(prefix, os::getClipboardText());
}

}  // namespace game
