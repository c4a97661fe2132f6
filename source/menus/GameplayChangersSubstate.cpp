// The gameplay modifier overlay: its rows, the value keys (steps, holds, glides), reset and close.
#include "source/menus/GameplayChangersSubstate.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/math/PxMath.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/ClientPrefs.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/Alphabet.h"
#include "source/menus/AttachedText.h"
#include "source/menus/CheckboxThingie.h"
#include "source/menus/GameplayOption.h"
#include "source/menus/MenuAudio.h"

namespace game {

namespace {

// One row of the table: label, settings key, kind, default, bounds, step, glide speed, decimals.
struct Row {
    const char* name;
    const char* variable;
    const char* type;
    double defaultValue;
    double minValue, maxValue, changeValue, scrollSpeed;
    int32_t decimals;
    const char* format;
};

// In format, "%v" marks where updateTextFrom puts the value, so a playback rate of 1.5 is shown as
// "1.5X". The bounds and step are in the same unit as the stored value, while scrollSpeed is in
// units per second of holding.
constexpr Row kNumberRows[] = {
    {"Playback Rate", "songspeed", "float", 1, 0.5, 3.0, 0.05, 1.0, 2, "%vX"},
    {"Health Gain Multiplier", "healthgain", "float", 1, 0, 5, 0.1, 2.5, 1, "%vX"},
    {"Health Loss Multiplier", "healthloss", "float", 1, 0.5, 5, 0.1, 2.5, 1, "%vX"},
};
constexpr const char* kSwitchRows[][2] = {
    {"Instakill on Miss", "instakill"},
    {"Practice Mode", "practice"},
    {"Botplay", "botplay"},
};

// A null or non-numeric value counts as 0, so a bound that was never set can't be told apart from
// a real 0 here. stepValue therefore tests for null before it calls this.
double numberOf(const rt::Value& v) {
    return v.isNumber() ? v.asFloat() : 0;
}

// Only a real boolean true counts; null, numbers and strings all read as false.
bool isTrue(const rt::Value& v) {
    return v.isBool() && v.asBool();
}

}  // namespace

// Fills optionsArray first, then builds one label per row in the same order, so a label's index in
// grpOptions is its row index. Value texts and check boxes exist only for some rows, so they carry
// the row index in ID instead: the first check box belongs to row 5, "Instakill on Miss".
GameplayChangersSubstate::GameplayChangersSubstate() {
    auto bg = rt::make<px::PxSprite>(0, 0);
    bg->makeGraphic(px::PxG::width, px::PxG::height, int32_t(0xFF000000));
    bg->set_alpha(0.6);
    add(bg.get());
    grpOptions = rt::make<px::PxTypedGroup<Alphabet>>();
    add(grpOptions.get());
    grpTexts = rt::make<px::PxTypedGroup<AttachedText>>();
    add(grpTexts.get());
    checkboxGroup = rt::make<px::PxTypedGroup<CheckboxThingie>>();
    add(checkboxGroup.get());

    getOptions();
    const size_t count = optionsArray.size();
    for (size_t i = 0; i < count; ++i) {
        GameplayOption& option = *optionsArray[i];
        auto label = rt::make<Alphabet>(200, 360, option.name, true);
        label->isMenuItem = true;
        label->set_scaleX(0.8);
        label->set_scaleY(0.8);
        label->targetY = int32_t(i);
        grpOptions->add(label.get());
        if (option.get_type() == "bool") {
            // Through the setter: the letters move with the text, and the box goes beside them.
            label->set_x(label->x + 110);
            label->startPosition->x += 110;
            label->snapToPosition();
            auto box = rt::make<CheckboxThingie>(label->x - 105, label->y, isTrue(option.getValue()));
            box->sprTracker = label.get();
            box->offsetX -= 32;
            box->offsetY = -120;
            box->ID = int32_t(i);
            checkboxGroup->add(box.get());
        } else {
            label->snapToPosition();
            auto value = rt::make<AttachedText>(option.getValue().toString(), label->get_width(), -72, true, 0.8);
            value->sprTracker = label.get();
            value->copyAlpha = true;
            value->ID = int32_t(i);
            grpTexts->add(value.get());
            // The text must be attached before updateTextFrom runs below, because set_text does
            // nothing on a row without a child. Switch rows never get a child, so for them that
            // call changes nothing.
            option.setChild(value);
        }
        updateTextFrom(&option);
    }
    // A change of 0 keeps row 0 but sets curOption, the label offsets and the alphas, which update
    // relies on. It also plays the scroll sound as the overlay opens.
    changeSelection();
    reloadCheckboxes();
}

// Appends the rows in display order without clearing optionsArray. The constructor calls it before
// it builds the labels, since those are made from the finished list.
void GameplayChangersSubstate::getOptions() {
    auto scrollTypes = rt::make<rt::Array>();
    scrollTypes->push(rt::Value("multiplicative"));
    scrollTypes->push(rt::Value("constant"));
    auto scrollType = rt::make<GameplayOption>("Scroll Type", "scrolltype", std::string("string"),
                                               rt::Value("multiplicative"), scrollTypes);
    optionsArray.push_back(scrollType);

    auto scrollSpeed = rt::make<GameplayOption>("Scroll Speed", "scrollspeed", std::string("float"), rt::Value(1));
    scrollSpeed->scrollSpeed = 2.0;
    scrollSpeed->minValue = rt::Value(0.35);
    scrollSpeed->changeValue = rt::Value(0.05);
    scrollSpeed->decimals = 2;
    optionsArray.push_back(scrollSpeed);
    // Must come after the push, since fitScrollSpeed finds the row by name in optionsArray. It
    // supplies the maximum and format left unset above, based on the stored scroll type, and
    // leaves the stored speed as it is.
    fitScrollSpeed(scrollType->getValue().toString(), false);

    for (const Row& row : kNumberRows) {
        auto option = rt::make<GameplayOption>(row.name, row.variable, std::string(row.type), rt::Value(1));
        option->scrollSpeed = row.scrollSpeed;
        option->minValue = rt::Value(row.minValue);
        option->maxValue = rt::Value(row.maxValue);
        option->changeValue = rt::Value(row.changeValue);
        option->decimals = row.decimals;
        option->displayFormat = row.format;
        optionsArray.push_back(option);
    }
    for (const auto& row : kSwitchRows)
        optionsArray.push_back(rt::make<GameplayOption>(row[0], row[1], std::string("bool"), rt::Value(false)));
}

// Matches the displayed label, not the settings key, so renaming the "Scroll Speed" row also means
// changing the lookups that use that text. The pointer is borrowed from optionsArray, and null
// means no such row.
GameplayOption* GameplayChangersSubstate::getOptionByName(const std::string& name) const {
    for (const auto& option : optionsArray)
        if (option && option->name == name) return option.get();
    return nullptr;
}

// A constant scroll type allows speeds up to 6 and shows the bare number; any other type allows 3
// and adds an "X". With clampValue, a speed of 4.5 set under "constant" becomes 3 on the switch to
// "multiplicative". The text is not redrawn here, so callers follow up with updateTextFrom.
void GameplayChangersSubstate::fitScrollSpeed(const std::string& scrollType, bool clampValue) {
    GameplayOption* speed = getOptionByName("Scroll Speed");
    if (!speed) return;
    const bool constant = scrollType == "constant";
    speed->displayFormat = constant ? "%v" : "%vX";
    speed->maxValue = rt::Value(constant ? 6 : 3);
    if (clampValue && !constant && numberOf(speed->getValue()) > 3) speed->setValue(rt::Value(3));
}

// Moves the selection first, so the value keys below act on the newly selected row in the same
// frame. Needs PlayerSettings::player1 to be set.
void GameplayChangersSubstate::update(double elapsed) {
    Controls& controls = *PlayerSettings::player1->controls;
    if (controls.get_UI_UP_P()) changeSelection(-1);
    if (controls.get_UI_DOWN_P()) changeSelection(1);

    if (controls.get_BACK()) {
        close();
        ClientPrefs::saveSettings();
        MenuAudio::play("cancelMenu");
        // Closed: the rest of the frame would change settings that are already saved.
        return;
    }

    // nextAccept starts at 5 and drops by one per update, so the value, accept and reset keys are
    // first read on the sixth update. Moving and closing work from the first.
    if (nextAccept <= 0 && curOption) {
        GameplayOption& option = *curOption;
        const std::string type = option.get_type();
        if (type == "bool") {
            if (controls.get_ACCEPT()) {
                MenuAudio::play("scrollMenu");
                option.setValue(rt::Value(!isTrue(option.getValue())));
                option.change();
                reloadCheckboxes();
            }
        } else if (controls.get_UI_LEFT() || controls.get_UI_RIGHT()) {
            // The frame of the press takes one exact step; after more than half a second of
            // holding, numeric rows glide instead. String rows never add to holdTime, so they move
            // one entry per press however long the key is held.
            const bool pressed = controls.get_UI_LEFT_P() || controls.get_UI_RIGHT_P();
            if (pressed)
                stepValue(option, controls.get_UI_LEFT(), controls.get_UI_LEFT_P());
            else if (holdTime > 0.5 && type != "string")
                glideValue(option, elapsed, controls.get_UI_LEFT());
            if (type != "string") holdTime += elapsed;
        } else if (controls.get_UI_LEFT_R() || controls.get_UI_RIGHT_R()) {
            clearHold();
        }
        if (controls.get_RESET()) {
            resetAll();
            MenuAudio::play("cancelMenu");
            reloadCheckboxes();
        }
    }
    if (nextAccept > 0) nextAccept -= 1;
    MusicBeatSubstate::update(elapsed);
}

// Applies a single key press: numeric rows move by changeValue and stop at their limits, string
// rows go to the neighbouring entry and wrap. The result is left in holdValue, so a glide that
// follows starts from the stepped number.
void GameplayChangersSubstate::stepValue(GameplayOption& option, bool left, bool leftPressed) {
    const std::string type = option.get_type();
    if (type == "int" || type == "float" || type == "percent") {
        const double step = numberOf(option.changeValue);
        holdValue = numberOf(option.getValue()) + (left ? -step : step);
        if (!option.minValue.isNull() && numberOf(option.minValue) > holdValue)
            holdValue = numberOf(option.minValue);
        else if (!option.maxValue.isNull() && holdValue > numberOf(option.maxValue))
            holdValue = numberOf(option.maxValue);
        if (type == "int") {
            holdValue = std::floor(holdValue + 0.5);
            option.setValue(rt::Value(rt::roundToInt(holdValue)));
        } else {
            // Rounding to the row's decimals keeps binary fractions from piling up over repeated
            // steps of 0.05 or 0.1.
            holdValue = px::PxMath::roundDecimal(holdValue, option.decimals);
            option.setValue(rt::Value(holdValue));
        }
    } else if (type == "string") {
        const int32_t count = option.options ? option.options->length() : 0;
        int32_t index = option.curOption + (leftPressed ? -1 : 1);
        // With two entries, left from index 0 gives -1 and wraps to 1, and right from 1 gives 2
        // and wraps to 0. An index of -1, left by resetAll when the default isn't in the list,
        // moves right to 0.
        if (index < 0) index = count - 1;
        if (index >= count) index = 0;
        option.curOption = index;
        if (count > 0) option.setValue(option.options->get(index));
        // The scroll type decides the limit and format of another row, so that row is refitted and
        // its text redrawn as well.
        if (option.name == "Scroll Type") {
            fitScrollSpeed(option.getValue().toString(), true);
            if (GameplayOption* speed = getOptionByName("Scroll Speed")) updateTextFrom(speed);
        }
    }
    updateTextFrom(&option);
    option.change();
    MenuAudio::play("scrollMenu");
}

// Moves holdValue by scrollSpeed per second and stores a rounded form of it. The unrounded number
// stays in holdValue, because a frame's movement is usually smaller than a step and would be lost
// if the stored value were read back. Both limits must be set, since a null one reads as 0.
void GameplayChangersSubstate::glideValue(GameplayOption& option, double elapsed, bool left) {
    const double low = numberOf(option.minValue);
    const double high = numberOf(option.maxValue);
    holdValue = std::max(low, std::min(high, holdValue + option.scrollSpeed * elapsed * (left ? -1 : 1)));
    if (option.get_type() == "int") {
        option.setValue(rt::Value(rt::roundToInt(holdValue)));
    } else {
        // The running value shown raised to the next multiple of the step above it.
        const double step = numberOf(option.changeValue);
        // At a playback rate of 1.0, holding right for a 0.016 s frame gives 1.016. The remainder
        // by the 0.05 step is 0.016, so the stored value is 1.016 + 0.05 - 0.016 = 1.05. The step
        // must not be 0, as fmod would then give NaN.
        const double next = holdValue + step - std::fmod(holdValue, step);
        option.setValue(rt::Value(px::PxMath::roundDecimal(std::max(low, std::min(high, next)), option.decimals)));
    }
    updateTextFrom(&option);
    option.change();
}

// Writes each row's default to the settings and refreshes the value texts. Check boxes are not
// touched, so the caller runs reloadCheckboxes afterwards.
void GameplayChangersSubstate::resetAll() {
    for (const auto& row : optionsArray) {
        GameplayOption& option = *row;
        option.setValue(option.defaultValue);
        if (option.get_type() != "bool") {
            if (option.get_type() == "string") {
                // curOption has to follow the stored string, or the next left or right press would
                // step from the old entry. It stays -1 if the default is not in the list.
                option.curOption = -1;
                for (int32_t i = 0; option.options && i < option.options->length(); ++i)
                    if (option.options->get(i) == option.defaultValue) {
                        option.curOption = i;
                        break;
                    }
            }
            updateTextFrom(&option);
        }
        // The scroll type goes back to "multiplicative" in this same loop, so the speed row needs
        // that type's limit and format. The second redraw replaces a text that may have been made
        // with the "constant" format: "1" becomes "1X".
        if (option.name == "Scroll Speed") {
            fitScrollSpeed("multiplicative", true);
            updateTextFrom(&option);
        }
        option.change();
    }
}

// Percent rows store a fraction, so 0.25 is multiplied to 25 before it goes into the format.
// Besides "%v" for the value, a format may use "%d" for the default, which is inserted unscaled.
void GameplayChangersSubstate::updateTextFrom(GameplayOption* row) {
    if (!row) return;
    GameplayOption& option = *row;
    rt::Value value = option.getValue();
    if (option.get_type() == "percent") value = rt::Value(numberOf(value) * 100);
    std::string text = rt::replaceAll(option.displayFormat, "%v", value.toString());
    text = rt::replaceAll(text, "%d", option.defaultValue.toString());
    option.set_text(text);
}

// Called when left or right is released. The sound plays only if the hold was long enough to have
// glided, as glideValue itself is silent.
void GameplayChangersSubstate::clearHold() {
    if (holdTime > 0.5) MenuAudio::play("scrollMenu");
    holdTime = 0;
}

// Steps past either end wrap: with eight rows, -1 from row 0 selects row 7. With no rows curOption
// becomes null, and update then skips the value keys.
void GameplayChangersSubstate::changeSelection(int32_t change) {
    const int32_t count = int32_t(optionsArray.size());
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    for (int32_t k = 0; k < grpOptions->length; ++k) {
        Alphabet* label = grpOptions->member(k);
        if (!label) continue;
        // The offset from the selected row: 0 for the selected one, negative for rows above it,
        // positive for rows below.
        label->targetY = k - curSelected;
        label->set_alpha(label->targetY == 0 ? 1 : 0.6);
    }
    for (int32_t k = 0; k < grpTexts->length; ++k)
        if (AttachedText* text = grpTexts->member(k)) text->set_alpha(text->ID == curSelected ? 1 : 0.6);
    curOption = count > 0 ? optionsArray[size_t(curSelected)] : nullptr;
    // A hold belongs to the row it began on: the next row starts from its own value, so a key
    // still held cannot carry another row's number over.
    holdTime = 0;
    holdValue = curOption ? numberOf(curOption->getValue()) : 0;
    MenuAudio::play("scrollMenu");
}

// Reads the switches back from the settings, so it has to run after any code that changes a bool
// row. The ID check keeps a box with no matching row from indexing outside optionsArray.
void GameplayChangersSubstate::reloadCheckboxes() {
    for (int32_t k = 0; k < checkboxGroup->length; ++k) {
        CheckboxThingie* box = checkboxGroup->member(k);
        if (!box || box->ID < 0 || size_t(box->ID) >= optionsArray.size()) continue;
        box->set_daValue(isTrue(optionsArray[size_t(box->ID)]->getValue()));
    }
}

RT_REGISTER_CLASS(GameplayChangersSubstate, "GameplayChangersSubstate", MusicBeatSubstate) {
    b.constructor<>();
    b.field("curOption", &GameplayChangersSubstate::curOption);
    b.field("curSelected", &GameplayChangersSubstate::curSelected);
    // Each read builds a new array, so adding or removing entries in it does not change the
    // overlay's own list.
    b.rawField("optionsArray", [](GameplayChangersSubstate& s) {
        auto list = rt::make<rt::Array>();
        for (const auto& option : s.optionsArray) list->push(rt::Value(option));
        return rt::Value(list);
    });
    b.field("grpOptions", &GameplayChangersSubstate::grpOptions);
    b.field("checkboxGroup", &GameplayChangersSubstate::checkboxGroup);
    b.field("grpTexts", &GameplayChangersSubstate::grpTexts);
    b.field("nextAccept", &GameplayChangersSubstate::nextAccept);
    b.field("holdTime", &GameplayChangersSubstate::holdTime);
    b.field("holdValue", &GameplayChangersSubstate::holdValue);
    b.method("getOptions", &GameplayChangersSubstate::getOptions);
    b.method("getOptionByName", &GameplayChangersSubstate::getOptionByName);
    b.method("updateTextFrom", &GameplayChangersSubstate::updateTextFrom);
    b.method("clearHold", &GameplayChangersSubstate::clearHold);
    b.method("changeSelection", &GameplayChangersSubstate::changeSelection, {rt::Value(0)});
    b.method("reloadCheckboxes", &GameplayChangersSubstate::reloadCheckboxes);
}

}  // namespace game
