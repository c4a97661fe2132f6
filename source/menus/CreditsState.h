// CreditsState: the credits list reached from the main menu. One scrolling list of title rows
// (bold, not selectable) and person rows (with an icon); the selected person's description shows
// in a box near the bottom, the backdrop takes their colour, and accept (or a left click) opens
// their link in the web browser. The list is the installed mods' "data/credits.txt" rows followed
// by the game's own rows. Back (or a right click) returns to the main menu.
//
// What a mod's credits cost is bounded: the file's size, the rows all mods add, the length of a
// field. Every row has its text, but only the rows near the selection hold letters and an icon
// (as many as a budget of letters allows, and always those on the screen), so even the largest
// list is built at once and the screen answers its keys from the first frame.
//
// Ownership: the screen owns its rows, icons, backdrop and description (members of its group)
// and the two tweens it runs on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/text/PxText.h"
#include "px/tweens/PxTween.h"
#include "source/menus/Alphabet.h"
#include "source/menus/AttachedSprite.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class CreditsState : public MusicBeatState {
    RT_CLASS(CreditsState)
public:
    // One row: shown text, icon, description, link, colour and, for a mod's row, its folder.
    // A row of one field is a title.
    using Row = std::vector<std::string>;

    // A mod's credits file larger than this is refused (traced); the mods add at most
    // kMaxModRows rows together (the rest are left out, traced); a row keeps kMaxFields fields,
    // its shown text kMaxNameLength code points and the others kMaxFieldLength (cut, traced).
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 20;
    static constexpr size_t kMaxModRows = 1000;
    static constexpr size_t kMaxFields = 6;
    static constexpr size_t kMaxNameLength = 100;
    static constexpr size_t kMaxFieldLength = 1000;
    // Rows around the selection that hold their letters: those within kVisibleRows always, more
    // while the letters stay within kBuiltLetters.
    static constexpr int32_t kVisibleRows = 4;
    static constexpr size_t kBuiltLetters = 1000;

    // The game's own rows, after the mods' rows.
    static const std::vector<Row>& builtInRows();
    // Six or eight hexadecimal digits with or without "#" or "0x"; anything else is white.
    static int32_t colorFromString(const std::string& color);

    explicit CreditsState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    int32_t curSelected = -1;
    rt::Ref<px::PxTypedGroup<Alphabet>> grpOptions;
    std::vector<rt::Ref<AttachedSprite>> iconArray;
    std::vector<Row> creditsStuff;
    rt::Ref<px::PxSprite> bg;
    rt::Ref<px::PxText> descText;
    int32_t intendedColor = 0;
    rt::Ref<px::PxTween> colorTween;
    rt::Ref<AttachedSprite> descBox;
    double offsetThing = -75;
    bool quitting = false;
    double holdTime = 0;
    rt::Ref<px::PxTween> moveTween;
    std::vector<std::string> modsAdded;

    void create() override;
    void update(double elapsed) override;
    void changeSelection(int32_t change = 0);
    bool unselectableCheck(int32_t num) const;
    // Appends the rows of "mods/<folder>/data/credits.txt" ("mods/data/credits.txt" for a blank
    // folder), then one blank title row; each folder once.
    void pushModCreditsToList(const std::string& folder);

    // Field `i` of the selected row; empty when the row is shorter (no description, no link).
    std::string selectedField(size_t i) const;
    // Whether row `i` holds its letters (and its icon) now.
    bool rowBuilt(int32_t i) const { return i >= 0 && size_t(i) < built_.size() && built_[size_t(i)]; }

private:
    void pushModRows();
    // Gives the rows near the selection their letters and icons, and takes them from the others.
    void updateBuiltRows();
    void buildRow(size_t i);
    void unbuildRow(size_t i);
    void openLink(bool byMouse);
    void moveRows(double elapsed);

    std::vector<bool> built_;                        // per row
    std::vector<rt::Ref<AttachedSprite>> rowIcons_;  // per row: the icon of a built selectable row
    size_t modRows_ = 0;                             // rows the mods added so far
};

}  // namespace game
