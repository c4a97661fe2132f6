// MasterEditorMenu: building the hub, moving through editors and mod folders, opening an editor.
// Editors are found by their registered class names, so the hub builds with whichever editors the
// game has, and the editors (which come back here on Escape) can include this header freely.
#include "source/editors/MasterEditorMenu.h"

#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Bind.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/characters/Character.h"
#include "source/data/Controls.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/WeekData.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuAudio.h"
#include "source/startup/DiscordClient.h"

namespace game {

namespace {

// Runs a menu from one fixed table of labels and class names. The constructor copies the labels
// into the option list, the selection indexes that list, and opening maps the chosen label back to
// its table entry and builds the screen by class name. The folder choice runs beside it and ends
// in Paths::currentModDirectory, which is shared with the rest of the game. create must come
// before update, since update walks the rows that create builds.
struct EditorEntry {
    const char* label;
    const char* className;
    bool throughLoading;  // passed through LoadingState::getNextState (music kept)
};
// Table order is display order. Each class name has to match the name the editor registers itself
// under, as "editors.MenuCharacterEditorState" does, or opening that row does nothing.
constexpr EditorEntry kEditors[] = {
    {"Week Editor", "editors.WeekEditorState", false},
    {"Menu Character Editor", "editors.MenuCharacterEditorState", false},
    {"Dialogue Editor", "editors.DialogueEditorState", true},
    {"Dialogue Portrait Editor", "editors.DialogueCharacterEditorState", true},
    {"Character Editor", "editors.CharacterEditorState", true},
    {"Chart Editor", "editors.ChartingState", true},
};
constexpr int32_t kEditorCount = int32_t(std::size(kEditors));

// The pointer refers to the static table, so it stays valid for the whole run. Labels are compared
// exactly, including case.
const EditorEntry* entryOf(const std::string& label) {
    for (const EditorEntry& e : kEditors) {
        if (label == e.label) return &e;
    }
    return nullptr;
}

}  // namespace

MasterEditorMenu::MasterEditorMenu(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {
    for (const EditorEntry& e : kEditors) options.push_back(e.label);
    // The null entry goes in before create appends the real folders. It keeps index 0 valid even
    // with no mods installed, so changeDirectory never indexes an empty list.
    directories.push_back(std::nullopt);
}

std::string MasterEditorMenu::editorClassOf(const std::string& label) {
    const EditorEntry* e = entryOf(label);
    return e ? e->className : "";
}

void MasterEditorMenu::create() {
    if (auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get())) camera->bgColor = int32_t(0xFF000000u);
    DiscordClient::changePresence("Editors Main Menu", std::nullopt);

    auto bg = rt::make<px::PxSprite>();
    bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
    bg->scrollFactor->set(0, 0);
    bg->set_color(int32_t(0xFF353535u));
    add(bg.get());

    grpTexts = rt::make<px::PxTypedGroup<Alphabet>>();
    add(grpTexts.get());
    for (size_t i = 0; i < options.size(); ++i) {
        auto row = rt::make<Alphabet>(90, 320, options[i], true);
        row->isMenuItem = true;
        row->targetY = int32_t(i);
        // A name too long for the screen at the selected row's place is drawn smaller to fit.
        const double room = px::PxG::width - 90 - 20, wide = row->get_width();
        // Both axes get the same factor, which keeps the letters' proportions. On a 1280 wide
        // screen the room is 1280 - 90 - 20 = 1170, so a row 1300 wide is drawn at 0.9.
        if (wide > room) {
            row->set_scaleX(room / wide);
            row->set_scaleY(room / wide);
        }
        grpTexts->add(row.get());
        row->snapToPosition();
    }

    auto bar = rt::make<px::PxSprite>(0, px::PxG::height - 42);
    bar->makeGraphic(px::PxG::width, 42, int32_t(0xFF000000u));
    bar->set_alpha(0.6);
    add(bar.get());

    directoryTxt = rt::make<px::PxText>(bar->x, bar->y + 4, px::PxG::width, std::string(), 32);
    directoryTxt->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFFu), std::string("center"));
    directoryTxt->scrollFactor->set(0, 0);
    add(directoryTxt.get());

    // If none of the folders matches the current one, curDirectory keeps its initial 0, the entry
    // without a mod folder.
    for (const std::string& folder : Paths::getModDirectories()) directories.push_back(folder);
    // The folder that was current when the hub opened stays selected.
    for (size_t i = 0; i < directories.size(); ++i) {
        if (directories[i] == Paths::currentModDirectory) {
            curDirectory = int32_t(i);
            break;
        }
    }
    // A step of 0 moves nothing. This call is made for its side effects: it applies the folder
    // found above and fills the bar, so it has to follow both the search and the creation of
    // directoryTxt.
    changeDirectory(0);
    changeSelection(0);
    px::PxG::mouse->set_visible(false);
    MusicBeatState::create();
}

// Steps past either end wrap: from 0 a step of -1 gives -1 and becomes 5, from 5 a step of +1
// gives 6 and becomes 0. A longer step does not carry its remainder, so 4 + 3 also lands on 0. The
// rows are not touched here; update places them from curSelected.
void MasterEditorMenu::changeSelection(int32_t change) {
    MenuAudio::play("scrollMenu", 0.4);
    curSelected += change;
    if (curSelected < 0) curSelected = kEditorCount - 1;
    if (curSelected >= kEditorCount) curSelected = 0;
}

// Wraps like changeSelection, but over a list whose length depends on the mod folders: with two
// folders there are three entries, and left from 0 goes to 2.
void MasterEditorMenu::changeDirectory(int32_t change) {
    MenuAudio::play("scrollMenu", 0.4);
    const int32_t count = int32_t(directories.size());
    curDirectory += change;
    if (curDirectory < 0) curDirectory = count - 1;
    if (curDirectory >= count) curDirectory = 0;

    // This call comes before the assignment below, so a chosen folder has the last word. For the
    // null entry nothing is assigned afterwards, and the directory stays as this call leaves it.
    WeekData::setDirectoryFromWeek();
    std::string text = NO_MOD_TEXT;
    const std::optional<std::string>& folder = directories[size_t(curDirectory)];
    if (folder && !folder->empty()) {
        Paths::currentModDirectory = *folder;
        text = "< Loaded Mod Directory: " + *folder + " >";
    }
    // Only the displayed text is put in capitals; currentModDirectory keeps the folder's own
    // spelling. The test allows a call before create has made the text.
    if (directoryTxt) directoryTxt->set_text(rt::toUpperAscii(text));
}

// Input is handled before the rows are laid out, so a new selection shows in the same frame.
// Asking for a state switch does not end the function; the layout and the base update still run.
void MasterEditorMenu::update(double elapsed) {
    Controls& controls = *PlayerSettings::player1->controls;
    if (controls.get_UI_UP_P()) changeSelection(-1);
    if (controls.get_UI_DOWN_P()) changeSelection(1);
    if (controls.get_UI_LEFT_P()) changeDirectory(-1);
    if (controls.get_UI_RIGHT_P()) changeDirectory(1);
    if (controls.get_BACK()) MusicBeatState::switchState(rt::make<MainMenuState>().get());
    // The music is silenced and the vocals released only after an editor really opened, so a
    // failed attempt leaves the hub sounding as before.
    if (controls.get_ACCEPT() && openSelected()) {
        if (px::PxSound* music = MenuAudio::music()) music->set_volume(0);
        FreeplayState::destroyFreeplayVocals();
    }

    int32_t k = 0;
    // Rows are visited in option order, and targetY becomes the distance from the selection. With
    // curSelected 2 the six rows get -2, -1, 0, 1, 2 and 3, and the one at 0 is fully opaque.
    grpTexts->forEachTyped([this, &k](Alphabet* row) {
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
        ++k;
    });
    MusicBeatState::update(elapsed);
}

bool MasterEditorMenu::openSelected() {
    const EditorEntry* entry = entryOf(options[size_t(curSelected)]);
    if (!entry) return false;
    rt::Args args;
    std::vector<rt::Value> characterArgs{rt::Value(Character::DEFAULT_CHARACTER), rt::Value(false)};
    // Only the character editor takes constructor arguments, the default character and false; the
    // other editors are built with an empty list.
    if (std::string_view(entry->className) == "editors.CharacterEditorState") args = characterArgs;
    rt::Ref<px::PxState> next = LoadingState::makeScreen(entry->className, args);
    // An editor that is not part of this build: the hub stays as it is.
    if (!next) return false;
    if (entry->throughLoading) next = LoadingState::getNextState(next.get(), false);
    MusicBeatState::switchState(next.get());
    return true;
}

RT_REGISTER_CLASS(MasterEditorMenu, "editors.MasterEditorMenu", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<MasterEditorMenu>);
    b.field("grpTexts", &MasterEditorMenu::grpTexts);
    b.field("curSelected", &MasterEditorMenu::curSelected);
    b.field("curDirectory", &MasterEditorMenu::curDirectory);
    b.field("directoryTxt", &MasterEditorMenu::directoryTxt);
    // The zero listed here repeats the default in the class declaration, because C++ default
    // arguments are not part of a member function pointer.
    b.method("changeSelection", &MasterEditorMenu::changeSelection, {rt::Value(0)});
    b.method("changeDirectory", &MasterEditorMenu::changeDirectory, {rt::Value(0)});
}

}  // namespace game
