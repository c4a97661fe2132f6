// BaseOptionsMenu: the generic settings page, a sub-state over the options hub. It shows its
// Option rows as a scrolling column of sprite-font labels with a check box beside each on/off
// row and a value text beside the others, a title, a description box and, for rows that ask,
// a preview of the player's character. Accept toggles, left and right step and slide, reset puts
// the page's rows back to their defaults; every change goes to the settings store at once.
//
// A page sets `title` and `rpcTitle`, adds its rows with addOption, then calls buildPage. The
// page owns its rows and its sprites (members of its groups).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "px/group/PxGroup.h"
#include "px/text/PxText.h"
#include "source/menus/AttachedText.h"
#include "source/characters/Character.h"
#include "source/menus/CheckboxThingie.h"
#include "source/menus/MusicBeatSubstate.h"
#include "source/options/Option.h"

namespace game {

class BaseOptionsMenu : public MusicBeatSubstate {
    RT_CLASS(BaseOptionsMenu)
public:
    BaseOptionsMenu();

    rt::Ref<Option> curOption;
    int32_t curSelected = 0;
    std::vector<rt::Ref<Option>> optionsArray;
    rt::Ref<px::PxTypedGroup<Alphabet>> grpOptions;
    rt::Ref<px::PxTypedGroup<CheckboxThingie>> checkboxGroup;
    rt::Ref<px::PxTypedGroup<AttachedText>> grpTexts;
    rt::Ref<Character> boyfriend;
    rt::Ref<px::PxSprite> descBox;
    rt::Ref<px::PxText> descText;
    std::optional<std::string> title;
    std::optional<std::string> rpcTitle;
    int32_t nextAccept = 5;
    double holdTime = 0;
    double holdValue = 0;

    // The page's construction from its finished rows (at least one); a subclass runs it last.
    void buildPage();
    void addOption(Option* option);
    // A new row made with Option's arguments and added; the page may then adjust it.
    Option* addNewOption(const std::string& name, const std::string& description, const std::string& variable,
                         const std::string& type, const rt::Value& defaultValue,
                         const std::optional<std::vector<std::string>>& choices = std::nullopt);
    void changeSelection(int32_t change = 0);
    void update(double elapsed) override;
    void updateTextFrom(Option* option);
    void clearHold();
    void reloadBoyfriend();
    void reloadCheckboxes();

private:
    // One press on the selected numeric or choice row: a step with sound.
    void stepOption(Option& option, bool left);
    // A held key past the delay: the numeric row slides by its scroll speed.
    void slideOption(Option& option, double elapsed, bool left);
    // holdValue within the row's bounds, then written as the row's kind wants it.
    void writeHoldValue(Option& option, bool isStep);
    void resetAll();
};

}  // namespace game
