// The chart editor's Song tab: the chart-wide fields (name, voices, tempo, speed, characters,
// stage, textures) and the buttons that save, reload and clear the chart, its events and audio.
#include <map>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/text/PxText.h"
#include "px/ui/PxUIText.h"
#include "runtime/Files.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/editors/ChartingState.h"
#include "source/menus/Prompt.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"

namespace game {

namespace {

rt::Ref<px::PxButton> redButton(double x, double y, const std::string& label, std::function<void()> action) {
    auto button = rt::make<px::PxButton>(x, y, label, std::move(action));
    button->set_color(int32_t(0xFFFF0000));
    if (px::PxText* text = button->textLabel()) text->set_color(int32_t(0xFFFFFFFF));
    return button;
}

// Names of the ".json" files of the folders not yet seen (and marked seen); `keep` filters names.
void appendJsonNames(const std::string& sub, std::map<std::string, bool>& seen, std::vector<std::string>& list,
                     bool (*keep)(const std::string&)) {
    // Folders are visited in the order searchFolders gives them, and a name found in several is
    // listed once, at its first appearance.
    for (const std::string& folder : ChartingState::searchFolders(sub, true)) {
        if (!rt::Files::isDirectory(folder)) continue;
        for (const std::string& file : rt::Files::listDirectory(folder)) {
            // Folder and file name are joined without a separator, so the folder paths must
            // already end in one. A directory whose name ends in ".json" is passed over.
            if (rt::Files::isDirectory(folder + file) || !rt::endsWith(file, ".json")) continue;
            // Cuts the five characters of ".json": "abc.json" gives "abc".
            const std::string name = file.substr(0, file.size() - 5);
            if (!keep(name) || seen.count(name)) continue;
            seen[name] = true;
            list.push_back(name);
        }
    }
}

// A missing field or one of another type gives empty text, so a chart without it still fills the
// widgets.
std::string textOf(const rt::Value& v) {
    return v.isString() ? v.asString() : "";
}

}  // namespace

// Names from the text file come first, in file order and unfiltered. The test for "-dead" applies
// only to names found as JSON files.
std::vector<std::string> ChartingState::characterList() const {
    std::map<std::string, bool> seen;
    std::vector<std::string> list = CoolUtil::coolTextFile(Paths::txt("characterList"));
    for (const std::string& name : list) seen[name] = true;
    appendJsonNames("characters", seen, list, [](const std::string& name) { return !rt::endsWith(name, "-dead"); });
    return list;
}

// Unlike characterList, this also removes repeats within the text file, and it falls back to one
// entry so that the drop-down has something to show.
std::vector<std::string> ChartingState::stageList() const {
    std::map<std::string, bool> seen;
    std::vector<std::string> list;
    for (const std::string& name : CoolUtil::coolTextFile(Paths::txt("stageList"))) {
        if (seen.count(name)) continue;
        seen[name] = true;
        list.push_back(name);
    }
    appendJsonNames("stages", seen, list, [](const std::string&) { return true; });
    if (list.empty()) list.push_back("stage");
    return list;
}

// The action is handed to the prompt and not run here, so whatever it captures has to outlive the
// click that opened the prompt.
void ChartingState::openPrompt(std::function<void()> action) {
    openSubState(rt::make<Prompt>("This action will clear current progress.\n\nProceed?", 0, std::move(action), nullptr,
                                  ignoreWarnings)
                     .get());
}

// Gives every section a new empty note list. Section flags, tempos and the chart-wide events are
// left alone.
void ChartingState::clearNotes() {
    if (rt::Array* list = sections())
        for (const rt::Value& sec : list->items)
            if (rt::Record* record = sec.record()) record->set("sectionNotes", rt::Value(rt::newArray()));
    updateGrid();
}

// Reads the chart without testing it for null, so a chart must be loaded before the tab is built.
// Widget positions build on one another, so moving the name field, the Save button or a stepper
// shifts what hangs on it.
void ChartingState::addSongUI() {
    UI_songTitle = rt::make<px::PxUIInputText>(10, 10, 70, textOf(chart()->get("song")), 8);
    blockPressWhileTypingOn.push_back(UI_songTitle);

    // Two pixels under the name field: the kit's field is taller than the 15 pixels this row was
    // drawn with, and the box would sit on its lower edge.
    auto voices = rt::make<px::PxUICheckBox>(10, UI_songTitle->y + UI_songTitle->boxHeight() + 2, rt::Value(),
                                             rt::Value(), "Has voice track", 100);
    voices->set_checked(chart()->get("needsVoices").asBool());
    // The callback is stored in the check box itself. A strong reference in it would form a cycle
    // that keeps the box alive for good, so it holds a weak one and does nothing once the box is
    // gone.
    rt::WeakRef<px::PxUICheckBox> weakVoices(voices.get());
    voices->callback = [this, weakVoices] {
        if (px::PxUICheckBox* box = weakVoices.get()) chart()->set("needsVoices", rt::Value(box->get_checked()));
    };

    auto saveButton = rt::make<px::PxButton>(110, 8, "Save", [this] { saveLevel(); });
    // Uses the name typed in the field, converted to path form, and sets it before loading. The
    // chart's own song field is not changed.
    auto reloadSong = rt::make<px::PxButton>(saveButton->x + 90, saveButton->y, "Reload Audio", [this] {
        currentSongName = Paths::formatToSongPath(UI_songTitle->get_text());
        loadSong();
        updateWaveform();
    });
    // In contrast to the audio button, this uses the song name stored in the chart. The name is
    // read when the inner action runs, not when the prompt opens.
    auto reloadSongJson = rt::make<px::PxButton>(reloadSong->x, saveButton->y + 30, "Reload JSON", [this] {
        openPrompt([this] { loadJson(rt::toLowerAscii(textOf(chart()->get("song")))); });
    });
    auto loadAutosaveBtn =
        rt::make<px::PxButton>(reloadSongJson->x, reloadSongJson->y + 30, "Load Autosave", [this] { loadAutosave(); });
    auto loadEventJson =
        rt::make<px::PxButton>(loadAutosaveBtn->x, loadAutosaveBtn->y + 30, "Load Events", [this] { loadEvents(); });
    auto saveEvent = rt::make<px::PxButton>(110, reloadSongJson->y, "Save Events", [this] { saveEvents(); });
    auto clearEventsBtn = redButton(320, 310, "Clear events", [this] { openPrompt([this] { clearEvents(); }); });
    auto clearNotesBtn =
        redButton(320, clearEventsBtn->y + 30, "Clear notes", [this] { openPrompt([this] { clearNotes(); }); });

    // The tempo starts from the Conductor's current value, while the speed below comes from the
    // chart. The initial 1 passed to each constructor is replaced at once.
    auto stepperBPM = rt::make<px::PxUINumericStepper>(10, 70, 1, 1, 1, 400, 3);
    stepperBPM->set_value(Conductor::bpm);
    stepperBPM->name = "song_bpm";
    blockPressWhileTypingOnStepper.push_back(stepperBPM);

    auto stepperSpeed = rt::make<px::PxUINumericStepper>(10, stepperBPM->y + 35, 0.1, 1, 0.1, 10, 1);
    stepperSpeed->set_value(chart()->get("speed").asFloat());
    stepperSpeed->name = "song_speed";
    blockPressWhileTypingOnStepper.push_back(stepperSpeed);

    // Rows follow from the speed stepper: at y 105, the three character lists sit at 150, 190 and
    // 230, and the note texture field at 280.
    const double playerX = 10, playerY = stepperSpeed->y + 45;
    const double gfY = playerY + 40, opponentY = gfY + 40;
    // SONG may hold no record, in which case the null value becomes empty text in the field.
    const rt::Value arrowSkin =
        PlayStateAccess::SONG.record() ? PlayStateAccess::SONG.record()->get("arrowSkin") : rt::Value();
    noteSkinInputText = rt::make<px::PxUIInputText>(playerX, opponentY + 50, 150, textOf(arrowSkin), 8);
    blockPressWhileTypingOn.push_back(noteSkinInputText);
    noteSplashesInputText = rt::make<px::PxUIInputText>(noteSkinInputText->x, noteSkinInputText->y + 35, 150,
                                                        textOf(chart()->get("splashSkin")), 8);
    blockPressWhileTypingOn.push_back(noteSplashesInputText);
    // The texture name goes into the chart when the button is clicked, before the grid is redrawn.
    // An empty field stores an empty string, not null.
    auto reloadNotesButton =
        rt::make<px::PxButton>(noteSplashesInputText->x + 5, noteSplashesInputText->y + 20, "Change Notes", [this] {
            chart()->set("arrowSkin", rt::Value(noteSkinInputText->get_text()));
            updateGrid();
        });

    auto page = rt::make<px::PxUIGroup>();
    page->name = "Song";
    for (px::PxSprite* member : std::initializer_list<px::PxSprite*>{
             UI_songTitle.get(), voices.get(), clearEventsBtn.get(), clearNotesBtn.get(), saveButton.get(),
             saveEvent.get(), reloadSong.get(), reloadSongJson.get(), loadAutosaveBtn.get(), loadEventJson.get(),
             stepperBPM.get(), stepperSpeed.get(), reloadNotesButton.get(), noteSkinInputText.get(),
             noteSplashesInputText.get()})
        page->add(member);
    // Each caption sits 15 pixels above its row and takes its position from the same values as the
    // widgets, so it follows when they move.
    const std::pair<const char*, std::pair<double, double>> labels[] = {
        {"Song BPM:", {stepperBPM->x, stepperBPM->y - 15}},
        {"Song Offset:", {stepperBPM->x + 100, stepperBPM->y - 15}},
        {"Song Speed:", {stepperSpeed->x, stepperSpeed->y - 15}},
        {"Opponent:", {playerX, opponentY - 15}},
        {"Girlfriend:", {playerX, gfY - 15}},
        {"Boyfriend:", {playerX, playerY - 15}},
        {"Stage:", {playerX + 140, playerY - 15}},
        {"Note Texture:", {noteSkinInputText->x, noteSkinInputText->y - 15}},
        {"Note Splashes Texture:", {noteSplashesInputText->x, noteSplashesInputText->y - 15}},
    };
    for (const auto& [label, at] : labels) page->add(px::PxUIText::caption(at.first, at.second, label).get());
    // Added after the captions and fields, so that an open list is drawn over them.
    addSongDropDowns(*page, playerX, playerY);

    UI_box->addGroup(page.get());
    // Only a PxCamera is told to follow camPos; with a camera of another type, or none, this step
    // is skipped.
    if (auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get())) camera->follow(camPos.get());
}

// Assigns blockPressWhileScrolling anew and so discards what was registered earlier. A tab that
// appends its own list, as addNoteUI does, has to be built after this one.
void ChartingState::addSongDropDowns(px::PxUIGroup& page, double playerX, double playerY) {
    // Both lists are read once, so files added to the folders later do not appear until the tab is
    // built again.
    const std::vector<std::string> characters = characterList();
    const std::vector<std::string> stages = stageList();
    // A pick stores the name at the entry's index (null outside the list) in the chart field.
    auto picker = [this](std::vector<std::string> names, const char* field, bool heads) {
        // The callback keeps its own copy of the names, because the lists above are locals that
        // are gone by the time of a pick. The position in that copy must match the row ids, so
        // both are made from the same list.
        return [this, names = std::move(names), field, heads](const std::string& id) {
            const int32_t index = rt::parseInt(id).value_or(0);
            const bool inList = index >= 0 && size_t(index) < names.size();
            chart()->set(field, inList ? rt::Value(names[size_t(index)]) : rt::Value());
            if (heads) updateHeads();
        };
    };
    auto list = [&](double x, double y, const std::vector<std::string>& names, const char* field, bool heads) {
        auto dropDown = rt::make<px::PxUIDropDownMenuCustom>(
            x, y, px::PxUIDropDownMenuCustom::makeStrIdLabelArray(names, true), picker(names, field, heads));
        dropDown->set_selectedLabel(textOf(chart()->get(field)));
        return dropDown;
    };
    auto player1 = list(playerX, playerY, characters, "player1", true);
    auto gf = list(player1->x, player1->y + 40, characters, "gfVersion", true);
    auto player2 = list(player1->x, gf->y + 40, characters, "player2", true);
    // The only list kept in a member, and the only one that does not refresh the heads, since a
    // stage is not a character.
    stageDropDown = list(player1->x + 140, player1->y, stages, "stage", false);
    // Drawn in this order, so that an open list covers the ones below it.
    blockPressWhileScrolling = {player1, gf, player2, stageDropDown};
    page.add(player2.get());
    page.add(gf.get());
    page.add(player1.get());
    page.add(stageDropDown.get());
}

}  // namespace game
