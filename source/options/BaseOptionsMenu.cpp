// The generic settings page: building the rows, moving the selection, stepping and sliding
// values, the reset and the character preview.
#include "source/options/BaseOptionsMenu.h"

#include <cmath>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/input/mouse/PxMouse.h"
#include "px/math/PxMath.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Controls.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/MenuAudio.h"
#include "source/options/OptionsState.h"
#include "source/startup/DiscordClient.h"

namespace game {

namespace {

// A row's number as the page steps it (a null value counts as 0).
double numberOf(const rt::Value& v) {
    return v.isNumber() ? v.asFloat() : 0;
}

}  // namespace

BaseOptionsMenu::BaseOptionsMenu() = default;

void BaseOptionsMenu::addOption(Option* option) {
    // The position in this list becomes the row's index on the page and the ID of its checkbox or
    // value text, so rows have to be added before buildPage() runs.
    optionsArray.push_back(rt::Ref<Option>(option));
}

Option* BaseOptionsMenu::addNewOption(const std::string& name, const std::string& description,
                                      const std::string& variable, const std::string& type,
                                      const rt::Value& defaultValue,
                                      const std::optional<std::vector<std::string>>& choices) {
    auto option = rt::make<Option>(name, description, variable, type, defaultValue, choices);
    addOption(option.get());
    // The list holds the reference that keeps the row alive; the caller gets a plain pointer
    // through which it can set limits, step or format before the page is built.
    return option.get();
}

void BaseOptionsMenu::buildPage() {
    // Paired with endConstructionHold() at the end, so nothing between the two may return early.
    beginConstructionHold();
    // A page that set its own titles beforehand keeps them; these are only the fallback.
    if (!title) title = "Options";
    if (!rpcTitle) rpcTitle = "Options Menu";
    DiscordClient::changePresence(*rpcTitle, std::nullopt);

    add(OptionsState::makeBackdrop().get());

    grpOptions = rt::make<px::PxTypedGroup<Alphabet>>();
    add(grpOptions.get());
    grpTexts = rt::make<px::PxTypedGroup<AttachedText>>();
    add(grpTexts.get());
    checkboxGroup = rt::make<px::PxTypedGroup<CheckboxThingie>>();
    add(checkboxGroup.get());

    descBox = rt::make<px::PxSprite>();
    // A single pixel is enough, because changeSelection() stretches it to the size of each
    // description.
    descBox->makeGraphic(1, 1, int32_t(0xFF000000u));
    descBox->set_alpha(0.6);
    add(descBox.get());

    auto titleText = rt::make<Alphabet>(75, 40, *title, true);
    titleText->set_scaleX(0.6);
    titleText->set_scaleY(0.6);
    titleText->set_alpha(0.4);
    add(titleText.get());

    descText = rt::make<px::PxText>(50, 600, 1180, std::string(), 32);
    descText->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFFu), std::string("center"),
                        px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000u));
    descText->scrollFactor->set(0, 0);
    descText->set_borderSize(2.4);
    add(descText.get());

    for (size_t i = 0; i < optionsArray.size(); ++i) {
        Option& option = *optionsArray[i];
        auto label = rt::make<Alphabet>(290, 260, option.name, false);
        label->isMenuItem = true;
        label->targetY = int32_t(i);
        grpOptions->add(label.get());

        if (option.get_type() == "bool") {
            const rt::Value value = option.getValue();
            // A stored value that is not a bool shows as unchecked.
            auto box = rt::make<CheckboxThingie>(label->x - 105, label->y, value.isBool() && value.asBool());
            box->sprTracker = label.get();
            box->ID = int32_t(i);
            checkboxGroup->add(box.get());
        } else {
            // Rows with a value text start 80 further left than checkbox rows, at 210 in place of
            // 290. The start position is moved by the same amount so that the two stay in
            // agreement.
            label->set_x(label->x - 80);
            label->startPosition->x -= 80;
            auto valueText = rt::make<AttachedText>(option.getValue().toString(), label->get_width() + 80);
            valueText->sprTracker = label.get();
            valueText->copyAlpha = true;
            valueText->ID = int32_t(i);
            grpTexts->add(valueText.get());
            // Links the row to its text on screen. This has to come before updateTextFrom() below,
            // which writes through the row.
            option.setChild(valueText.get());
        }
        // One preview serves the whole page, made for the first row that asks for it.
        if (option.showBoyfriend && !boyfriend) reloadBoyfriend();
        updateTextFrom(&option);
    }
    // A change of 0 moves nothing but does the first layout: description, box, highlights and
    // preview. It needs all rows in place, so it follows the loop.
    changeSelection(0);
    reloadCheckboxes();
    endConstructionHold();
}

void BaseOptionsMenu::changeSelection(int32_t change) {
    const int32_t count = int32_t(optionsArray.size());
    if (count == 0) return;  // a page without rows has nothing to select
    curSelected += change;
    // Going past an end lands on the opposite end, however large the step: of 5 rows, -1 from row
    // 0 gives 4, and 3 from row 4 gives 7, which becomes 0.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    Option& selected = *optionsArray[size_t(curSelected)];
    descText->set_text(selected.description);
    // The height depends on the text just set, so the order matters. On a screen 720 high, a
    // description 40 high is placed at 340 + 270 = 610.
    descText->y = (px::PxG::height - descText->get_height()) * 0.5 + 270;

    int32_t k = 0;
    // Gives each label its distance from the selected row. With row 2 selected the labels get -2,
    // -1, 0, 1 and so on, and only the one at 0 is fully opaque.
    grpOptions->forEachTyped([&](Alphabet* label) {
        label->targetY = k - curSelected;
        label->set_alpha(label->targetY == 0 ? 1 : 0.6);
        ++k;
    });
    // Checkbox rows have no value text, so the place in this group is not the row number; the ID
    // is compared instead.
    grpTexts->forEachTyped([&](AttachedText* text) { text->set_alpha(text->ID == curSelected ? 1 : 0.6); });

    // The box follows the text with a margin: it begins 10 to the left and above, and is 20 wider
    // and 25 higher.
    descBox->setPosition(descText->x - 10, descText->y - 10);
    descBox->setGraphicSize(rt::toInt(descText->get_width() + 20), rt::toInt(descText->get_height() + 25));
    descBox->updateHitbox();

    if (boyfriend) boyfriend->set_visible(selected.showBoyfriend);
    curOption = &selected;
    MenuAudio::play("scrollMenu", 0.4);
}

void BaseOptionsMenu::update(double elapsed) {
    Controls& controls = *PlayerSettings::player1->controls;
    px::PxMouse& mouse = *px::PxG::mouse;
    if (controls.get_UI_UP_P()) changeSelection(-1);
    if (controls.get_UI_DOWN_P()) changeSelection(1);
    // The sign is turned round because a positive wheel value means up, while a positive change
    // moves down the list.
    if (mouse.wheel != 0) changeSelection(-mouse.wheel);

    if (controls.get_BACK() || mouse.get_justPressedRight()) {
        close();
        MenuAudio::play("cancelMenu");
    }

    // While `nextAccept` counts down, one per frame, values cannot be changed or reset, though
    // moving and leaving work. This keeps the press that opened a page from also altering its
    // first row.
    if (nextAccept <= 0 && curOption) {
        Option& option = *curOption;
        const bool left = controls.get_UI_LEFT();
        if (option.get_type() == "bool") {
            if (controls.get_ACCEPT() || mouse.get_justPressed()) {
                MenuAudio::play("scrollMenu");
                const rt::Value value = option.getValue();
                option.setValue(rt::Value(!(value.isBool() && value.asBool())));
                option.change();
                reloadCheckboxes();
            }
        } else if (left || controls.get_UI_RIGHT()) {
            // The frame of the press makes one exact step. Holding on does nothing until half a
            // second has passed, and then the value slides.
            const bool pressed = controls.get_UI_LEFT_P() || controls.get_UI_RIGHT_P();
            if (pressed)
                stepOption(option, left);
            else if (holdTime > 0.5 && option.get_type() != "string")
                slideOption(option, elapsed, left);
            // Text rows gather no hold time, so they change once per press and clearHold() has no
            // slide to report for them.
            if (option.get_type() != "string") holdTime += elapsed;
        } else if (controls.get_UI_LEFT_R() || controls.get_UI_RIGHT_R()) {
            clearHold();
        }
        if (controls.get_RESET()) resetAll();
    }

    // The idle dance is started again each time it has run out, which keeps the preview moving.
    if (boyfriend && boyfriend->animation->get_finished()) boyfriend->dance();
    if (nextAccept > 0) --nextAccept;
    MusicBeatSubstate::update(elapsed);
}

void BaseOptionsMenu::stepOption(Option& option, bool left) {
    const std::string& kind = option.get_type();
    if (kind == "string") {
        const int32_t count = option.options ? int32_t(option.options->size()) : 0;
        // A text row without choices stays as it is, with no callback and no sound.
        if (count == 0) return;
        int32_t num = PlayerSettings::player1->controls->get_UI_LEFT_P() ? option.curOption - 1 : option.curOption + 1;
        // The choices wrap: of 3, one step left from 0 gives 2 and one step right from 2 gives 0.
        if (num < 0) num = count - 1;
        if (num >= count) num = 0;
        option.curOption = num;
        option.setValue(rt::Value((*option.options)[size_t(num)]));
    } else {
        const double step = left ? -numberOf(option.changeValue) : numberOf(option.changeValue);
        // Starts from the stored value, not from what an earlier slide left behind, and also sets
        // the point from which a slide goes on if the key stays down.
        holdValue = numberOf(option.getValue()) + step;
        writeHoldValue(option, true);
    }
    updateTextFrom(&option);
    option.change();
    MenuAudio::play("scrollMenu");
}

void BaseOptionsMenu::slideOption(Option& option, double elapsed, bool left) {
    // `scrollSpeed` is in units per second: at 50, a frame of 0.02 s adds 1. Small amounts add up
    // in holdValue even when the written value does not change yet. No sound is played here;
    // clearHold() plays one at the end.
    holdValue += option.scrollSpeed * elapsed * (left ? -1 : 1);
    writeHoldValue(option, false);
    updateTextFrom(&option);
    option.change();
}

void BaseOptionsMenu::writeHoldValue(Option& option, bool isStep) {
    // A null limit leaves that side open. holdValue itself is clamped, so after pushing against a
    // limit the value turns back at once.
    if (!option.minValue.isNull() && holdValue < numberOf(option.minValue))
        holdValue = numberOf(option.minValue);
    else if (!option.maxValue.isNull() && holdValue > numberOf(option.maxValue))
        holdValue = numberOf(option.maxValue);
    // Adding 0.5 and rounding down sends halves upwards: 4.5 is written as 5 and -2.5 as -2.
    if (option.get_type() == "int") {
        // An int row keeps the fraction of a slide in holdValue and writes the nearest integer.
        option.setValue(rt::Value(rt::toInt(std::floor(holdValue + 0.5))));
    } else {
        // With one decimal, a slide that has reached 0.26 writes 0.3 but goes on from 0.26. If it
        // went on from the rounded value, slow slides would never get past the rounding.
        const double rounded = px::PxMath::roundDecimal(holdValue, option.decimals);
        // A step keeps the rounded value; a slide keeps its own fraction.
        if (isStep) holdValue = rounded;
        option.setValue(rt::Value(rounded));
    }
}

// Puts every row of the page back to its default, not just the selected one, and runs each row's
// change callback.
void BaseOptionsMenu::resetAll() {
    for (auto& row : optionsArray) {
        Option& option = *row;
        option.setValue(option.defaultValue);
        if (option.get_type() != "bool") {
            // The index must follow the restored text, or the next step would set out from the old
            // choice.
            if (option.get_type() == "string") option.curOption = option.indexOfValue();
            updateTextFrom(&option);
        }
        option.change();
    }
    MenuAudio::play("cancelMenu");
    reloadCheckboxes();
}

void BaseOptionsMenu::updateTextFrom(Option* option) {
    rt::Value value = option->getValue();
    // Percent rows are stored as fractions and multiplied only for display: 0.75 is shown as 75,
    // and a whole 1 as 100. The stored value is untouched.
    if (option->get_type() == "percent" && value.isNumber())
        value = value.isInt() ? rt::Value(value.asInt() * 100) : rt::Value(value.asFloat() * 100);
    std::string text = rt::replaceAll(option->displayFormat, "%v", value.toString());
    text = rt::replaceAll(text, "%d", option->defaultValue.toString());
    option->set_text(text);
}

void BaseOptionsMenu::clearHold() {
    // Only a hold long enough to slide earns a sound on release, as a short press was already
    // heard in stepOption(). Setting the time to 0 makes the next hold wait its half second again.
    if (holdTime > 0.5) MenuAudio::play("scrollMenu");
    holdTime = 0;
}

void BaseOptionsMenu::reloadBoyfriend() {
    bool wasVisible = false;
    if (boyfriend) {
        // Remembered because the new figure replaces the old one in place. The first figure stays
        // hidden until changeSelection() reaches a row that wants it.
        wasVisible = boyfriend->visible;
        boyfriend->kill();
        // Taken off the page before it is destroyed, so the page is not left holding a destroyed
        // member.
        remove(boyfriend.get());
        boyfriend->destroy();
    }
    boyfriend = rt::make<Character>(840, 170, "bf", true);
    boyfriend->setGraphicSize(rt::toInt(boyfriend->get_width() * 0.75));
    boyfriend->updateHitbox();
    boyfriend->dance();
    // Position 1 is just above the backdrop, so the figure stays behind the rows and the
    // description even when it is reloaded later.
    insert(1, boyfriend.get());
    boyfriend->set_visible(wasVisible);
}

void BaseOptionsMenu::reloadCheckboxes() {
    checkboxGroup->forEachTyped([this](CheckboxThingie* box) {
        // Reads each box's row through its ID; an ID outside the list gives a null value and so an
        // unchecked box.
        const rt::Value value = box->ID >= 0 && size_t(box->ID) < optionsArray.size()
                                    ? optionsArray[size_t(box->ID)]->getValue()
                                    : rt::Value();
        box->set_daValue(value.isBool() && value.asBool());
    });
}

RT_REGISTER_CLASS(BaseOptionsMenu, "options.BaseOptionsMenu", MusicBeatSubstate) {
    b.emptyConstructor([] {
        // A page made by name starts without rows or layout; addOption() and then buildPage() are
        // registered below to fill it.
        auto page = rt::make<BaseOptionsMenu>();
        return rt::Ref<rt::Object>(page);
    });
    b.field("curOption", &BaseOptionsMenu::curOption);
    b.field("curSelected", &BaseOptionsMenu::curSelected);
    b.field("grpOptions", &BaseOptionsMenu::grpOptions);
    b.field("checkboxGroup", &BaseOptionsMenu::checkboxGroup);
    b.field("grpTexts", &BaseOptionsMenu::grpTexts);
    b.field("boyfriend", &BaseOptionsMenu::boyfriend);
    b.field("descBox", &BaseOptionsMenu::descBox);
    b.field("descText", &BaseOptionsMenu::descText);
    b.field("title", &BaseOptionsMenu::title);
    b.field("rpcTitle", &BaseOptionsMenu::rpcTitle);
    b.field("nextAccept", &BaseOptionsMenu::nextAccept);
    b.field("holdTime", &BaseOptionsMenu::holdTime);
    b.field("holdValue", &BaseOptionsMenu::holdValue);
    b.method("addOption", &BaseOptionsMenu::addOption);
    b.method("buildPage", &BaseOptionsMenu::buildPage);
    b.method("changeSelection", &BaseOptionsMenu::changeSelection, {rt::Value(0)});
    b.method("updateTextFrom", &BaseOptionsMenu::updateTextFrom);
    b.method("clearHold", &BaseOptionsMenu::clearHold);
    b.method("reloadBoyfriend", &BaseOptionsMenu::reloadBoyfriend);
    b.method("reloadCheckboxes", &BaseOptionsMenu::reloadCheckboxes);
}

}  // namespace game
