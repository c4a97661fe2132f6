// The credits screen. Sections: the game's own rows; the mods' rows; building the screen;
// selection; per-frame input and row movement; bindings.
#include "source/menus/CreditsState.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/input/PxInput.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/misc/ColorTween.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxAxes.h"
#include "px/util/PxColor.h"
#include "runtime/Bind.h"
#include "runtime/Files.h"
#include "runtime/Number.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/CoolUtil.h"
#include "source/data/DataFile.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuAudio.h"
#include "source/startup/DiscordClient.h"

namespace game {

// ================================================================================================
// the game's own rows
// ================================================================================================

const std::vector<CreditsState::Row>& CreditsState::builtInRows() {
    // Built on the first call and shared afterwards; create() copies the rows into creditsStuff.
    // The fields go by position: name, icon image, description, link, colour. A row with a single
    // field is a heading, or a spacer when that field is empty, and cannot be selected.
    static const std::vector<Row> rows = {
        {"Gloam Pelwick Team"},
        {"Morvel Anstry", "pelwick", "Director and lead artist", "https://example.org/morvel", "A284DF"},
        {"Klast Orrimer", "code", "Programmer", "https://example.org/klast", "4F98E2"},
        {"Tavrin Holde", "music", "Composer of the\nGloam Pelwick songs", "https://example.org/tavrin", "E0A23B"},
        {"Selvi Marrow", "art", "Character animator", "https://example.org/selvi", "DF6F8E"},
        {"Odric Vane", "art", "Background artist", "https://example.org/odric", "5FAF6B"},
        {"Perrin Loam", "music", "Charter and sound effects", "https://example.org/perrin", "C4815D"},
        {"Ysolde Fenn", "art", "Icons and menus", "https://example.org/ysolde", "C9B8F0"},
        {"Brannoc Ive", "code", "Scripts and events", "https://example.org/brannoc", "749C95"},
        {"Quilla Marsh", "pelwick", "Writer of the\nweek dialogues", "https://example.org/quilla", "F28FB0"},
        {"Dunstan Weir", "music", "Voices and mixing", "https://example.org/dunstan", "969696"},
        {"Helped the Mod"},
        {"Averil Coombe", "art", "Extra sprites", "https://example.org/averil", "AC80DE"},
        {"Gethin Tor", "music", "Guest song", "https://example.org/gethin", "5C9BC8"},
        {"Liesl Darrow", "code", "Play testing", "https://example.org/liesl", "E36D5C"},
        {"Mabyn Crowe", "art", "Cutscene boards", "https://example.org/mabyn", "6CC2A1"},
        {"Rowan Ashby", "mods", "Translation", "https://example.org/rowan", "D4C45A"},
        {"Engine Team"},
        {"Corwen Halt", "code", "Main programmer of the engine", "https://example.org/corwen", "FFBB1B"},
        {"Idris Maelor", "code", "Assistant programmer", "https://example.org/idris", "53E52C"},
        {"Nesta Pyle", "art", "Main artist and animator\nof the engine", "https://example.org/nesta", "D2D2D2"},
        {""},
        {"Former Engine Members"},
        {"Ferrand Moss", "code", "Former programmer", "https://example.org/ferrand", "DD6EBA"},
        {""},
        {"Engine Contributors"},
        {"Oswin Tarr", "code", "Note splash editor", "https://example.org/oswin", "5E99DF"},
        {"Hesper Gale", "code", "Lua callbacks", "https://example.org/hesper", "F3F3F3"},
        {"Tamsin Bright", "art", "Week editor art", "https://example.org/tamsin", "FF9300"},
        {"Eamon Rusk", "code", "Video support", "https://example.org/eamon", "FFB5B5"},
        {"Wenna Skye", "music", "Pause music", "https://example.org/wenna", "A1A1A1"},
        {"Jory Flint", "code", "Input fixes", "https://example.org/jory", "8096BC"},
        {"Cadan Rhys", "mods", "Mod folders", "https://example.org/cadan", "9B93A0"},
        {"Elowen Brae", "code", "Chart editor tools", "https://example.org/elowen", "B2E8A3"},
        {""},
        {"Original Game Team"},
        {"Alder Finch", "code", "Programmer of the original game", "https://example.org/alder", "FD4AAF"},
        {"Pell Harrow", "art", "Animator of the original game", "https://example.org/pell", "FF9300"},
        {"Caius Wren", "art", "Artist of the original game", "https://example.org/caius", "C6FC38"},
        {"Morwen Tay", "music", "Composer of the original game", "https://example.org/morwen", "00D0FF"},
    };
    return rows;
}

int32_t CreditsState::colorFromString(const std::string& color) {
    // Tabs and line breaks are removed wherever they stand, while spaces go only at the ends.
    static rt::Regex hidden("[\\t\\n\\r]", "g");
    std::string text = rt::trim(hidden.replace(color, ""));
    std::optional<px::PxColor> parsed = px::PxColor::fromString(text);
    // The shortened text matters only when the first parse failed. "0xFFA284DF" is ten characters
    // long, so its last six, "A284DF", are kept and tried again as "#A284DF". If that fails too,
    // the result is opaque white.
    if (text.rfind("0x", 0) == 0 && text.size() > 6) text = text.substr(text.size() - 6);
    if (!parsed) parsed = px::PxColor::fromString("#" + text);
    return parsed ? int32_t(*parsed) : int32_t(0xFFFFFFFF);
}

// ================================================================================================
// the mods' rows
// ================================================================================================

void CreditsState::pushModRows() {
    if (rt::Files::isFile("modsList.txt")) {
        const std::vector<std::string> lines = CoolUtil::coolTextFile("modsList.txt");
        if (lines.size() >= 2 && !lines[0].empty()) {
            for (const std::string& line : lines) {
                const size_t bar = line.find('|');
                // A line without a bar is taken whole as the folder name, and its empty flag
                // counts as switched off.
                const std::string folder = line.substr(0, bar);
                const std::string flag = bar == std::string::npos ? std::string() : line.substr(bar + 1);
                const std::string lower = rt::toLowerAscii(folder);
                const auto& ignored = Paths::ignoreModFolders;
                if (std::find(ignored.begin(), ignored.end(), lower) != ignored.end()) continue;
                if (std::find(modsAdded.begin(), modsAdded.end(), folder) != modsAdded.end()) continue;
                // Only the part up to a second bar decides: "folder|1|x" leaves the flag "1|x",
                // which is cut to "1". A folder that is switched off is still recorded in
                // modsAdded, and that is what keeps the directory pass below from adding its rows.
                if (flag.substr(0, flag.find('|')) == "1")
                    pushModCreditsToList(folder);
                else
                    modsAdded.push_back(folder);
            }
        }
    }
    // Picks up folders the list does not mention. Those handled above return early, so the list's
    // order wins.
    for (const std::string& folder : Paths::getModDirectories()) pushModCreditsToList(folder);
    // The blank name stands for the mods folder itself, whose file is mods/data/credits.txt. Its
    // rows come after those of the single mods.
    pushModCreditsToList("");
}

namespace {

// The first `max` "::"-separated fields of a line (the rest are never split out).
std::vector<std::string> firstFields(const std::string& line, size_t max) {
    // With `max` 2, "a::b::c" gives "a" in the loop, then the search from the start of "b" finds
    // the next separator and the last field is "b"; "c" is dropped. A line without a separator
    // comes back as one field, and an empty line as one empty field, so the result is never empty.
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() + 1 < max) {
        const size_t at = line.find("::", start);
        if (at == std::string::npos) break;
        fields.push_back(line.substr(start, at - start));
        start = at + 2;
    }
    // Only a full list needs its last field ended at a separator. When the loop stopped early
    // there is no further separator, and the rest of the line is the field.
    const size_t end = fields.size() + 1 == max ? line.find("::", start) : std::string::npos;
    fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    return fields;
}

// Cuts `text` to `max` code points; true when it did.
bool cutText(std::string& text, size_t max) {
    // A text never has more code points than bytes, so the cheap byte test settles short fields
    // without counting.
    if (text.size() <= max || rt::utf8Length(text) <= max) return false;
    text = rt::utf8Sub(text, 0, long(max));
    return true;
}

}  // namespace

void CreditsState::pushModCreditsToList(const std::string& folder) {
    if (std::find(modsAdded.begin(), modsAdded.end(), folder) != modsAdded.end()) return;
    // Recorded before anything can fail, so a folder that is refused, has no credits file or
    // cannot be read is not tried again by a later pass.
    modsAdded.push_back(folder);
    if (modRows_ >= kMaxModRows) return;
    const bool blank = rt::trim(folder).empty();
    // A folder from the mod list must be one folder right under mods/.
    if (!blank && !AssetName::isFolder(folder)) {
        AssetName::traceRefused("mod folder", folder);
        return;
    }
    const std::string file = blank ? "mods/data/credits.txt" : "mods/" + folder + "/data/credits.txt";
    if (!rt::Files::isFile(file)) return;
    std::string text;
    try {
        text = DataFile::readText(file, kMaxFileBytes);
    } catch (const rt::Exception& e) {
        // An unreadable file costs only its own rows: the reason is traced and the screen goes on
        // with the other mods. No row has been added yet, so no spacer is needed either.
        RT_TRACE(e.value());
        return;
    }
    // Gathered over the whole file, so that many long fields give one trace line instead of one
    // each.
    bool cutFields = false;
    // The bound includes text.size(), so the text after the last line feed counts as a line even
    // when empty: "a\n" gives the row "a" and then a blank one.
    for (size_t start = 0; start <= text.size();) {
        // One row is left for the blank row that ends the mod's block.
        if (modRows_ + 1 >= kMaxModRows) {
            RT_TRACE("Credits: the mods add more than " + std::to_string(kMaxModRows) + " rows; " + file +
                     " and what follows are cut");
            break;
        }
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The file is split at real line feeds first, and only then does a written "\n" become a
        // line break. A description can therefore span several lines without ending its row.
        Row row = firstFields(rt::replaceAll(text.substr(start, end - start), "\\n", "\n"), kMaxFields);
        for (size_t i = 0; i < row.size(); ++i) cutFields |= cutText(row[i], i == 0 ? kMaxNameLength : kMaxFieldLength);
        // Added after the field limit and the cutting, so the folder name is stored whole. In a
        // row of exactly five fields it lands at index 5, where buildRow looks for it.
        if (row.size() >= 5) row.push_back(folder);
        creditsStuff.push_back(std::move(row));
        ++modRows_;
        start = end + 1;
    }
    if (cutFields)
        RT_TRACE("Credits file " + file + ": fields longer than " + std::to_string(kMaxNameLength) + " (names) or " +
                 std::to_string(kMaxFieldLength) + " characters are cut");
    // The spacer for which the loop kept one row free, so the total stays within kMaxModRows.
    creditsStuff.push_back({""});
    ++modRows_;
}

// ================================================================================================
// building the screen
// ================================================================================================

CreditsState::CreditsState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

bool CreditsState::unselectableCheck(int32_t num) const {
    // Indices outside the list count as unselectable, -1 (nothing selected yet) included. A row
    // that passes has at least two fields, which is why buildRow can read row[1] without a further
    // test.
    return num < 0 || size_t(num) >= creditsStuff.size() || creditsStuff[size_t(num)].size() <= 1;
}

std::string CreditsState::selectedField(size_t i) const {
    // Having no selection and having a short row both give an empty string. A mod row of only a
    // name and an icon thus has an empty description and no link.
    if (curSelected < 0 || size_t(curSelected) >= creditsStuff.size()) return {};
    const Row& row = creditsStuff[size_t(curSelected)];
    return i < row.size() ? row[i] : std::string();
}

void CreditsState::create() {
    DiscordClient::changePresence("In the Credits Menu", std::nullopt);
    persistentUpdate = true;
    bg = rt::make<px::PxSprite>();
    bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
    bg->screenCenter();
    add(bg.get());
    grpOptions = rt::make<px::PxTypedGroup<Alphabet>>();
    add(grpOptions.get());

    // The row list must be complete before the loop below, because a row, its text in grpOptions,
    // its built_ flag and its icon slot all share one index.
    pushModRows();
    for (const Row& row : builtInRows()) creditsStuff.push_back(row);

    // Every row's text, empty until the row is built (updateBuiltRows).
    built_.assign(creditsStuff.size(), false);
    rowIcons_.assign(creditsStuff.size(), nullptr);
    for (size_t i = 0; i < creditsStuff.size(); ++i) {
        const bool selectable = !unselectableCheck(int32_t(i));
        // Headings and spacers are made bold, and moveRows uses that same flag to leave them
        // alone.
        auto text = rt::make<Alphabet>(px::PxG::width * 0.5, 300, "", !selectable);
        text->isMenuItem = true;
        // Provisional: the changeSelection call at the end of create() replaces it with the
        // distance from the selected row.
        text->targetY = int32_t(i);
        // The glide of the text itself must leave x alone, since moveRows drives it.
        text->changeX = false;
        text->snapToPosition();
        grpOptions->add(text.get());
        if (selectable) {
            // Only the first selectable row is taken; later ones find curSelected already set.
            if (curSelected == -1) curSelected = int32_t(i);
        } else {
            text->set_alignment(Alignment::CENTERED);
        }
    }
    // Runs while descBox is still null, so buildRow simply appends the first icons. The box and
    // the description are added afterwards and so lie above them.
    updateBuiltRows();

    descBox = rt::make<AttachedSprite>();
    // A single black pixel, stretched to the description's size on each selection change.
    descBox->makeGraphic(1, 1, int32_t(0xFF000000));
    descBox->xAdd = -10;
    descBox->yAdd = -10;
    descBox->alphaMult = 0.6;
    // The value the box's own update will compute from an opaque description, set now so that the
    // first frame matches.
    descBox->set_alpha(0.6);
    add(descBox.get());

    descText = rt::make<px::PxText>(50, px::PxG::height + offsetThing - 25, 1180, "", 32);
    descText->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"));
    descText->scrollFactor->set(0, 0);
    // The box follows the text, although it is added first so that it is drawn behind it.
    descBox->sprTracker = descText.get();
    add(descText.get());

    // The first colour is applied directly and read back as the intended one, so that opening the
    // screen does not begin with a fade.
    bg->set_color(colorFromString(selectedField(4)));
    intendedColor = bg->color;
    // A step of 0 stays on the selected row but still sets the distances, opacities and
    // description for the first time.
    changeSelection();
    MusicBeatState::create();
}

// ================================================================================================
// selection
// ================================================================================================

void CreditsState::updateBuiltRows() {
    const int32_t count = int32_t(creditsStuff.size());
    // Without rows the clamp below would have an upper bound of -1, under its lower bound, which
    // std::clamp does not allow.
    if (count == 0) return;
    auto letters = [this](int32_t i) {
        const Row& row = creditsStuff[size_t(i)];
        // The extra 1 gives blank rows a cost too: "Tavrin Holde" counts 13 and an empty row 1.
        return (row.empty() ? 0 : rt::utf8Length(row[0])) + 1;
    };
    // The selected row, then outwards on both sides while the budget lasts (the rows on the screen
    // whatever it says).
    const int32_t at = std::clamp(curSelected, 0, count - 1);
    int32_t low = at, high = at;
    size_t total = letters(at);
    bool lowOpen = true, highOpen = true;
    for (int32_t d = 1; lowOpen || highOpen; ++d) {
        // From row 10 the order is 9, 11, 8, 12 and so on. Each side closes by itself, at the end
        // of the list or on its first row over the budget, while the other may go on. A closed
        // side never reopens, so low to high has no gaps.
        for (const int32_t side : {-1, 1}) {
            bool& open = side < 0 ? lowOpen : highOpen;
            const int32_t i = at + side * d;
            if (!open) continue;
            // The range test stands first because letters(i) indexes the list.
            if (i < 0 || i >= count || (d > kVisibleRows && total + letters(i) > kBuiltLetters)) {
                open = false;
                continue;
            }
            total += letters(i);
            (side < 0 ? low : high) = i;
        }
    }
    // Rows that fell out of the range are emptied before new ones are filled, so both sets of
    // letters and icons do not exist together.
    for (int32_t i = 0; i < count; ++i)
        if (built_[size_t(i)] && (i < low || i > high)) unbuildRow(size_t(i));
    for (int32_t i = low; i <= high; ++i) buildRow(size_t(i));
    // Refilled from the slots, so the icons stand in row order whatever order they were built in.
    iconArray.clear();
    for (const auto& icon : rowIcons_)
        if (icon) iconArray.push_back(icon);
}

void CreditsState::buildRow(size_t i) {
    Alphabet* text = grpOptions->member(int32_t(i));
    // Rows that are already built return here, so moving by one row creates only what has newly
    // come into range.
    if (built_[i] || !text) return;
    built_[i] = true;
    const Row& row = creditsStuff[i];
    text->set_text(row.empty() ? "" : row[0]);
    if (unselectableCheck(int32_t(i))) return;
    // Set only while this row's icon is made and cleared again at the end. The game's own rows
    // have five fields, so they never get here.
    if (row.size() > 5 && AssetName::isFolder(row[5])) Paths::currentModDirectory = row[5];
    auto icon = rt::make<AttachedSprite>("credits/" + row[1]);
    // Read after set_text has created the letters, since an empty text has no useful width. A name
    // 400 wide puts its icon 410 right of the text's x.
    icon->xAdd = text->get_width() + 10;
    icon->sprTracker = text;
    rowIcons_[i] = icon;
    // Among the other icons: under the description's box, as the icons made with the screen are.
    if (const int32_t box = descBox ? indexOf(descBox.get()) : -1; box >= 0)
        insert(box, icon.get());
    else
        add(icon.get());
    Paths::currentModDirectory = "";
}

void CreditsState::unbuildRow(size_t i) {
    built_[i] = false;
    // The text object stays in the group, only without letters. Removing it would shift the
    // indices of the rows after it.
    if (Alphabet* text = grpOptions->member(int32_t(i))) text->set_text("");
    // This local reference keeps the icon alive after its slot is cleared, until destroy() has
    // run. The caller refills iconArray afterwards.
    if (rt::Ref<AttachedSprite> icon = rowIcons_[i]) {
        rowIcons_[i] = nullptr;
        remove(icon.get(), true);
        icon->destroy();
    }
}

void CreditsState::changeSelection(int32_t change) {
    MenuAudio::play("scrollMenu", 0.4);
    const int32_t count = int32_t(creditsStuff.size());
    // One pass at most: a list without a selectable row reachable by this step keeps the old one.
    const int32_t before = curSelected;
    bool found = false;
    for (int32_t tries = 0; tries < std::max(count, 1); ++tries) {
        // Each try moves by the full step, and running past an end lands on the opposite end row
        // instead of carrying the excess over. With 10 rows, a step of 3 from row 8 reaches 11 and
        // becomes 0; if row 0 is a heading, the next try is row 3.
        curSelected += change;
        if (curSelected < 0) curSelected = count - 1;
        if (curSelected >= count) curSelected = 0;
        if (!unselectableCheck(curSelected)) {
            found = true;
            break;
        }
    }
    // The failed search has moved curSelected, so the old index is put back before anything else
    // reads it.
    if (!found) curSelected = before;
    if (unselectableCheck(curSelected)) return;
    // Comes before the opacity loop below, so that the letters of newly built rows are dimmed or
    // lit along with the others.
    updateBuiltRows();

    const int32_t newColor = colorFromString(selectedField(4));
    // Rows that share a colour leave a running fade undisturbed.
    if (newColor != intendedColor) {
        if (colorTween) colorTween->cancel();
        intendedColor = newColor;
        px::TweenOptions options;
        // The tween may finish after the screen is gone, so its callback holds the screen weakly.
        rt::WeakRef<CreditsState> self(this);
        options.onComplete = rt::makeFunction(
            [self](rt::Args) {
                if (CreditsState* screen = self.get()) screen->colorTween = nullptr;
                return rt::Value();
            },
            "colorTweenDone");
        // Starts from the colour shown at this moment, so interrupting a fade causes no jump.
        colorTween = px::PxTween::color(bg.get(), 1, bg->color, intendedColor, options);
    }

    for (int32_t k = 0; k < grpOptions->slotCount(); ++k) {
        Alphabet* item = grpOptions->member(k);
        if (!item) continue;
        // Distances are signed: with row 5 selected, row 3 gets -2, row 5 gets 0 and row 8 gets 3.
        // Headings get a distance as well, but their opacity is left as it is.
        item->targetY = k - curSelected;
        if (!unselectableCheck(k)) item->set_alpha(item->targetY == 0 ? 1 : 0.6);
    }

    descText->set_text(selectedField(2));
    // Depends on the height of the text just set. With a screen height of 720, a text 40 high and
    // offsetThing 0, y starts at 620 and the tween below slides it down to 695.
    descText->set_y(px::PxG::height - descText->get_height() + offsetThing - 60);
    // An unfinished slide would go on writing y towards the previous description's place.
    if (moveTween) moveTween->cancel();
    px::TweenOptions slide;
    slide.ease = px::PxEase::sineOut;
    moveTween = px::PxTween::tween(rt::Value(descText.get()),
                                   rt::Value(rt::newRecord({{"y", rt::Value(descText->y + 75)}})), 0.25, slide);
    // Together with the box's offsets of -10, the extra size leaves 10 pixels at the left, right
    // and top and 15 at the bottom.
    descBox->setGraphicSize(rt::toInt(descText->get_width() + 20), rt::toInt(descText->get_height() + 25));
    descBox->updateHitbox();
}

// ================================================================================================
// per-frame input and row movement
// ================================================================================================

void CreditsState::openLink(bool byMouse) {
    const std::string link = selectedField(3);
    // A row without a link opens nothing; a click needs more than a few characters.
    if (link.empty() || (byMouse && rt::utf8Length(link) <= 4)) return;
    CoolUtil::browserLoad(link);
}

void CreditsState::update(double elapsed) {
    // Raises quiet music by 0.5 per second until it reaches 0.7, so from silence it takes about
    // 1.4 seconds.
    if (px::PxSound* music = MenuAudio::music(); music && music->get_volume() < 0.7)
        music->set_volume(music->get_volume() + 0.5 * px::PxG::elapsed);

    // Once leaving has begun no input is taken, but the rows and the base state below still
    // update.
    if (!quitting) {
        Controls& controls = *PlayerSettings::player1->controls;
        if (creditsStuff.size() > 1) {
            const int32_t step =
                px::PxG::keys && px::PxG::keys->checkStatus(px::PxKey::SHIFT, px::InputState::PRESSED) ? 3 : 1;
            if (controls.get_UI_UP_P()) {
                changeSelection(-step);
                // Resetting the time on the press, before the hold code below runs, gives each new
                // press the full half second before it repeats.
                holdTime = 0;
            }
            if (controls.get_UI_DOWN_P()) {
                changeSelection(step);
                holdTime = 0;
            }
            // The sign is turned because a positive wheel value means scrolling up, towards lower
            // indices.
            if (px::PxG::mouse->wheel != 0) changeSelection(-px::PxG::mouse->wheel);
            if (controls.get_UI_DOWN() || controls.get_UI_UP()) {
                // Counts tenths of a second past the first half second, before and after this
                // frame. Going from 0.58 to 0.63 gives 0 and 1, so one repeat is due. A slow frame
                // from 0.56 to 0.81 gives 0 and 3, which becomes a single change three times as
                // large.
                const int32_t before = rt::toInt(std::floor((holdTime - 0.5) * 10));
                holdTime += elapsed;
                const int32_t after = rt::toInt(std::floor((holdTime - 0.5) * 10));
                if (holdTime > 0.5 && after - before > 0)
                    changeSelection((after - before) * (controls.get_UI_UP() ? -step : step));
            }
        }
        if (controls.get_ACCEPT()) openLink(false);
        if (px::PxG::mouse->get_justPressed()) openLink(true);
        if (controls.get_BACK() || px::PxG::mouse->get_justPressedRight()) {
            // Stops the fade of the background before the change to the main menu is requested.
            if (colorTween) colorTween->cancel();
            MenuAudio::play("cancelMenu", 1);
            MusicBeatState::switchState(rt::make<MainMenuState>().get());
            quitting = true;
        }
    }
    // Follows the input, so a new selection starts moving the rows in the same frame.
    moveRows(elapsed);
    MusicBeatState::update(elapsed);
}

void CreditsState::moveRows(double elapsed) {
    // The share of the remaining way covered this frame: 0.2 at 60 frames per second. Frames
    // longer than 1/12 second are held at 1, so a row lands on its target instead of overshooting.
    const double r = std::clamp(12 * elapsed, 0.0, 1.0);
    for (int32_t k = 0; k < grpOptions->slotCount(); ++k) {
        Alphabet* item = grpOptions->member(k);
        if (!item || item->bold) continue;
        if (item->targetY == 0) {
            // screenCenter overwrites x, so the old value is kept to glide from. If the centred x
            // is 500, the target is 430; from 200 with r 0.2 the row moves to 246.
            const double lastX = item->x;
            item->screenCenter(px::PxAxes::X);
            item->set_x(lastX + r * (item->x - 70 - lastX));
        } else {
            // Rows step 40 pixels further left for each place away from the selection, alike above
            // and below: 160 for a distance of 1 and 80 for 3.
            item->set_x(item->x + r * (200 - 40 * std::abs(item->targetY) - item->x));
        }
    }
}

RT_REGISTER_CLASS(CreditsState, "CreditsState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<CreditsState>);
    b.field("curSelected", &CreditsState::curSelected);
    b.field("grpOptions", &CreditsState::grpOptions);
    b.field("bg", &CreditsState::bg);
    b.field("descText", &CreditsState::descText);
    b.field("intendedColor", &CreditsState::intendedColor);
    b.field("colorTween", &CreditsState::colorTween);
    b.field("descBox", &CreditsState::descBox);
    b.field("offsetThing", &CreditsState::offsetThing);
    b.field("quitting", &CreditsState::quitting);
    b.field("holdTime", &CreditsState::holdTime);
    b.field("moveTween", &CreditsState::moveTween);
    b.field("modsAdded", &CreditsState::modsAdded);
    // Called without an argument from a script, it refreshes the current row, as create() does.
    b.method("changeSelection", &CreditsState::changeSelection, {rt::Value(0)});
    b.method("unselectableCheck", &CreditsState::unselectableCheck);
    b.method("pushModCreditsToList", &CreditsState::pushModCreditsToList);
    b.staticMethod("colorFromString", &CreditsState::colorFromString);
}

}  // namespace game
