// ChartingState: the chart editor screen. It edits the chart in PlayState.SONG in place (the very
// record, never a copy), one section at a time on a nine-column grid (events, then the two sides'
// four lanes), plays the song's instrumental and voices under a strum line, and saves the chart,
// an events-only file and an autosave. Its statics carry the editing position, and what the chart
// was when last saved or opened, from one editor to the next. Everything it makes is owned by its
// display list.
//
// The class is spread over several files by concern:
//   ChartingState.cpp        statics, construction, create and the widget events
//   ChartingState.grid.cpp   the grid, time mapping, note sprites and the health icons
//   ChartingState.input.cpp  the frame loop, section navigation and audio, note editing
//   ChartingState.files.cpp  chart file, events file, autosave and reloading
//   ChartingState.song.cpp   the Song tab
//   ChartingState.tabs.cpp   what the frame loop needs of the other tabs (note types, events)
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/FileReference.h"
#include "px/PxObject.h"
#include "px/PxSprite.h"
#include "px/sound/PxSound.h"
#include "px/text/PxText.h"
#include "px/ui/PxButton.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIDropDownMenuCustom.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/ui/PxUISlider.h"
#include "px/ui/PxUITabMenu.h"
#include "runtime/Containers.h"
#include "source/characters/HealthIcon.h"
#include "source/editors/UnsavedChanges.h"
#include "source/menus/AttachedSprite.h"
#include "source/menus/MusicBeatState.h"
#include "source/play/Note.h"
#include "source/play/StrumNote.h"

namespace game {

class ChartingState : public MusicBeatState {
    RT_CLASS(ChartingState)
public:
    // ---- statics that outlive one editor
    static rt::Ref<rt::Array> noteTypeList;
    static int32_t curSec;
    static std::string lastSong;
    static constexpr int32_t GRID_SIZE = Note::kEditorGridSize;
    static int32_t quantization;
    static int32_t curQuant;
    static bool vortex;
    // The statics back to their values at program start (tests).
    static void resetStatics();

    ChartingState();

    // ---- the chart
    rt::Value _song;
    std::string currentSongName;
    double tempBpm = 0;
    std::map<std::string, int32_t> noteTypeMap;
    std::map<int32_t, std::string> noteTypeIntMap;
    // [name, description] rows; index 0 is the empty event.
    std::vector<std::pair<std::string, std::string>> eventStuff;

    // ---- selection and editing
    // The selected entry: the very list stored in the chart (a note or an event entry), or null.
    rt::Ref<rt::Array> curSelectedNote;
    int32_t curEventSelected = 0;
    int32_t currentType = 0;
    int32_t sectionToCopy = 0;
    rt::Ref<rt::Array> notesCopied;
    rt::Ref<rt::Array> undos = rt::make<rt::Array>();
    rt::Ref<rt::Array> redos = rt::make<rt::Array>();
    bool ignoreWarnings = false;
    rt::Ref<display::FileReference> _file;
    std::vector<app::ListenerId> fileListeners_;

    // ---- audio and playback
    rt::Ref<px::PxSound> vocals;
    double playbackSpeed = 1;
    double lastConductorPos = 0;
    double colorSine = 0;

    // ---- grid and display
    rt::Ref<px::PxTypedGroup<px::PxSprite>> gridLayer;
    rt::Ref<px::PxSprite> gridBG;
    rt::Ref<px::PxSprite> nextGridBG;
    double lastSecBeats = 0;
    double lastSecBeatsNext = 0;
    rt::Ref<px::PxSprite> waveformSprite;
    bool waveformPrinted = true;
    rt::Ref<px::PxTypedGroup<Note>> curRenderedNotes;
    rt::Ref<px::PxTypedGroup<Note>> nextRenderedNotes;
    rt::Ref<px::PxTypedGroup<px::PxSprite>> curRenderedSustains;
    rt::Ref<px::PxTypedGroup<px::PxSprite>> nextRenderedSustains;
    rt::Ref<px::PxTypedGroup<px::PxText>> curRenderedNoteType;
    rt::Ref<px::PxSprite> strumLine;
    rt::Ref<AttachedSprite> quant;
    rt::Ref<px::PxTypedGroup<StrumNote>> strumLineNotes;
    rt::Ref<px::PxSprite> dummyArrow;
    rt::Ref<px::PxObject> camPos;
    static constexpr int32_t CAM_OFFSET = 360;
    rt::Ref<HealthIcon> leftIcon;
    rt::Ref<HealthIcon> rightIcon;
    rt::Ref<px::PxText> bpmTxt;
    rt::Ref<px::PxText> zoomTxt;
    std::vector<double> zoomList{0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24};
    int32_t curZoom = 2;
    std::vector<int32_t> quantizations{4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192};
    bool mouseQuant = false;
    std::string text;
    // The help lines under the tab menu, in order.
    std::vector<rt::Ref<px::PxText>> helpTexts;

    // ---- tab menu and widgets (a tab that is not built leaves its fields null: unticked, unset)
    rt::Ref<px::PxUITabMenu> UI_box;
    rt::Ref<px::PxUIInputText> UI_songTitle;
    rt::Ref<px::PxUIInputText> noteSkinInputText;
    rt::Ref<px::PxUIInputText> noteSplashesInputText;
    rt::Ref<px::PxUIDropDownMenuCustom> stageDropDown;
    rt::Ref<px::PxUINumericStepper> stepperBeats;
    rt::Ref<px::PxUINumericStepper> stepperSectionBPM;
    rt::Ref<px::PxUICheckBox> check_mustHitSection;
    rt::Ref<px::PxUICheckBox> check_gfSection;
    rt::Ref<px::PxUICheckBox> check_changeBPM;
    rt::Ref<px::PxUICheckBox> check_altAnim;
    rt::Ref<px::PxUINumericStepper> stepperSusLength;
    rt::Ref<px::PxUIInputText> strumTimeInputText;
    rt::Ref<px::PxUIDropDownMenuCustom> noteTypeDropDown;
    rt::Ref<px::PxUIDropDownMenuCustom> eventDropDown;
    rt::Ref<px::PxText> descText;
    rt::Ref<px::PxText> selectedEventText;
    rt::Ref<px::PxUIInputText> value1InputText;
    rt::Ref<px::PxUIInputText> value2InputText;
    rt::Ref<px::PxUICheckBox> check_vortex;
    rt::Ref<px::PxUICheckBox> check_mute_inst;
    rt::Ref<px::PxUICheckBox> check_warnings;
    rt::Ref<px::PxUICheckBox> playSoundBf;
    rt::Ref<px::PxUICheckBox> playSoundDad;
    rt::Ref<px::PxUICheckBox> metronome;
    rt::Ref<px::PxUICheckBox> mouseScrollingQuant;
    rt::Ref<px::PxUICheckBox> disableAutoScrolling;
    rt::Ref<px::PxUICheckBox> waveformUseInstrumental;
    rt::Ref<px::PxUICheckBox> waveformUseVoices;
    rt::Ref<px::PxUINumericStepper> metronomeStepper;
    rt::Ref<px::PxUINumericStepper> metronomeOffsetStepper;
    rt::Ref<px::PxUINumericStepper> instVolume;
    rt::Ref<px::PxUINumericStepper> voicesVolume;
    rt::Ref<px::PxUISlider> sliderRate;
    // Widgets that take the keyboard while in use: typing inputs, steppers being typed into, open lists.
    std::vector<rt::Ref<px::PxUIInputText>> blockPressWhileTypingOn;
    std::vector<rt::Ref<px::PxUINumericStepper>> blockPressWhileTypingOnStepper;
    std::vector<rt::Ref<px::PxUIDropDownMenuCustom>> blockPressWhileScrolling;

    // ---- screen (ChartingState.cpp)
    void create() override;
    // Hands what the editor knows of its chart on to the next editor (lastChart).
    void destroy() override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>& params) override;
    static const char* const HELP_TEXT;

    // ---- grid, time mapping and note display (ChartingState.grid.cpp)
    // The tallest grid, hold bar or waveform drawn; only a chart file's section or hold reaches it.
    static constexpr double MAX_GRID_HEIGHT = 16777216;
    double zoom() const;
    // The grid height of a section of that many beats at the current zoom, within MAX_GRID_HEIGHT.
    double gridHeightOf(double beats) const;
    void reloadGridLayer();
    void updateGrid();
    rt::Ref<Note> setupNoteData(const rt::Ref<rt::Array>& entry, bool isNextSection);
    rt::Ref<px::PxSprite> setupSusNote(Note* note);
    double getStrumTime(double yPos, bool doZoomCalc = true) const;
    double getYfromStrum(double strumTime, bool doZoomCalc = true) const;
    double getYfromStrumNotes(double strumTime, double beats) const;
    double sectionStartTime(int32_t add = 0) const;
    double getSectionBeats(std::optional<int32_t> section = std::nullopt) const;
    void updateHeads();
    std::string loadHealthIconFromCharacter(const std::string& character);
    static void setAllLabelsOffset(px::PxButton* button, double x, double y);

    // ---- section navigation and song audio (ChartingState.input.cpp)
    void loadSong();
    void generateSong();
    void changeSection(int32_t sec = 0, bool updateMusic = true);
    void resetSection(bool songBeginning = false);
    int32_t recalculateSteps(double add = 0);
    void undo();
    void redo() {}

    // ---- frame loop (ChartingState.input.cpp)
    void update(double elapsed) override;
    void doANoteThing(double cs, int32_t d, int32_t style);
    void strumLineUpdateY();
    void updateZoom();

    // ---- note editing (ChartingState.input.cpp)
    void addNote(std::optional<double> strum = std::nullopt, std::optional<int32_t> data = std::nullopt,
                 std::optional<int32_t> type = std::nullopt);
    void deleteNote(Note* note);
    void selectNote(Note* note);
    void changeNoteSustain(double value);
    static int32_t sortByTime(const rt::Value& a, const rt::Value& b);
    void addSection(double sectionBeats = 4);

    // ---- chart files (ChartingState.files.cpp)
    void saveLevel();
    void saveEvents();
    void autosaveSong();
    // The chart as last saved or opened; Backspace asks before leaving changes behind. Every
    // section counts but the empty ones the editor appended itself (every opening adds one, a song
    // running past the last adds more), while they end the chart as they were appended.
    UnsavedChanges changes;
    rt::Value chartAsCompared() const;
    std::vector<std::pair<rt::Ref<rt::Record>, std::string>> appendedSections;
    // What the last editor to close knew of its chart: an editor opened on that same chart (back
    // from a test play or a play of the chart, or from the hub) goes on from it, so the changes
    // made before still ask; another chart is the one opened.
    struct KnownChart {
        rt::WeakRef<rt::Record> chart;
        UnsavedChanges changes;
        std::vector<std::pair<rt::Ref<rt::Record>, std::string>> appendedSections;
    };
    static KnownChart lastChart;
    // Backspace: the editors' hub and the menu music (asked first when changes are unsaved).
    void leaveToHub();
    void loadJson(const std::string& song);
    // The Song tab's "Load Autosave": a damaged autosave is left alone, with a log line.
    void loadAutosave();
    void loadEvents();
    void onSaveComplete();
    void onSaveCancel();
    void onSaveError();
    // The name the save dialog proposes for the chart: a bare file name, never a path.
    std::string chartFileName() const;
    // Opens the save dialog for `data` with the three handlers above.
    void saveThroughDialog(const std::string& data, const std::string& fileName);
    void endSaveDialog();

    // ---- song tab (ChartingState.song.cpp)
    void addSongUI();
    // The Song tab's character and stage lists, added last so that they draw over the page.
    void addSongDropDowns(px::PxUIGroup& page, double playerX, double playerY);
    std::vector<std::string> characterList() const;
    std::vector<std::string> stageList() const;
    void openPrompt(std::function<void()> action);
    void clearNotes();

    // ---- Section tab (ChartingState.section.cpp)
    void addSectionUI();
    // The Notes and Events boxes (what Paste Section and Clear act on) and the copy-count stepper.
    rt::Ref<px::PxUICheckBox> check_notesSec;
    rt::Ref<px::PxUICheckBox> check_eventsSec;
    rt::Ref<px::PxUINumericStepper> stepperCopy;
    void copySection();
    void pasteSection();
    void clearSection();
    void swapSection();
    // Copies the section `count` places back (ahead when negative) into the current one; at most
    // MAX_COPIED_EVENTS event copies are made by one pass.
    void copyLastSection(int32_t count);
    static constexpr int32_t MAX_COPIED_EVENTS = 65536;
    void duetNotes();
    void mirrorNotes();
    // Whether an event entry's time lies in [start, end).
    static bool inWindow(const rt::Value& entry, double start, double end);
    // The section tab's branches of getEvent; false when the widget is not one of the tab's.
    bool sectionCheckEvent(const std::string& label, bool checked);
    bool sectionStepperEvent(const std::string& name, double value);

    // ---- Note tab (ChartingState.note.cpp)
    void addNoteUI();
    // The note tab's stepper branch of getEvent.
    void noteStepperEvent(const std::string& name, double value);
    // The text inputs of the Note and Events tabs (strum time, value 1 and 2).
    void tabInputEvent(const px::PxUIInputText& input);
    void noteTypeChosen(const std::string& id);

    // ---- Events tab (ChartingState.events.cpp): addEventsUI, the buttons and the chosen event
    void eventChosen(const std::string& id);
    void removeEvent();
    void addEvent();

    // ---- Charting tab (ChartingState.charting.cpp)
    // The editor's own settings kept in the default save (missing keys are made false).
    static constexpr const char* savedSettings[] = {"chart_metronome",      "chart_noAutoScroll", "chart_waveformInst",
                                                    "chart_waveformVoices", "ignoreWarnings",     "chart_vortex",
                                                    "mouseScrollingQuant",  "chart_playSoundBf",  "chart_playSoundDad"};
    static void setSaveFlag(const char* name, bool value);
    void chartingStepperEvent(const std::string& name, double value);

    // ---- waveform (ChartingState.waveform.cpp)
    // The most pixel rows the waveform's bitmap has; a taller grid stretches them.
    static constexpr int32_t MAX_WAVEFORM_ROWS = 4096;
    // Per-row levels: [0] left, [1] right; [..][0] minimum magnitudes, [..][1] maxima.
    using WaveLevels = std::array<std::array<std::vector<double>, 2>, 2>;
    WaveLevels wavData{{{{{0}, {0}}}, {{{0}, {0}}}}};
    // Adds the minimum and maximum levels of `rows` rows of [startMs, endMs) of `pcm` into `into`
    // (new lists when null); a missing or empty buffer gives fresh one-zero lists.
    static WaveLevels waveformData(const media::PcmData* pcm, double startMs, double endMs, double scale = 1,
                                   const WaveLevels* into = nullptr, std::optional<int32_t> rows = std::nullopt);

    // ---- shared by the other tabs (ChartingState.tabs.cpp)
    // Fills noteTypeMap and noteTypeIntMap (built-in types, then the mods' custom ones). Done before
    // the first grid is drawn, which turns an older chart's type indexes into names: with empty
    // maps those notes would lose their types.
    void loadNoteTypes();
    // The folders searched for custom note types, events, characters or stages (`sub`): the mods'
    // own, the current mod's, the assets' (withAssets) and each global mod's, in that order.
    static std::vector<std::string> searchFolders(const std::string& sub, bool withAssets);
    // Files of `folder` ending in `extension`, in listing order; a missing folder gives none.
    static std::vector<std::string> filesIn(const std::string& folder, const std::string& extension);
    void addEventsUI();
    void addChartingUI();
    void updateSectionUI();
    void updateNoteUI();
    void updateWaveform();
    void changeEventSelected(int32_t change = 0);
    // The row of eventStuff the Events tab shows (0 without the tab).
    size_t eventRow() const;
    // Whether a drop-down list is open.
    static bool listOpen(const px::PxUIDropDownMenuCustom& list);
    static std::string getEventName(const rt::Array& events);
    void clearEvents();

    // ---- chart access
    rt::Record* chart() const { return _song.record(); }
    rt::Array* sections() const;
    rt::Record* section(int32_t index) const;
    rt::Array* chartEvents() const;
    double songBpm() const;

    // A Bool field of the default save slot; false when missing.
    static bool saveFlagOf(const char* name);

private:
    // A box that exists and is checked.
    static bool ticked(const rt::Ref<px::PxUICheckBox>& box) { return box && box->get_checked(); }
    // The chart text a save dialog in progress writes ("" for the events-only file).
    std::string savingChart_;
    // Whether a text field, a stepper's field or an open list has the keyboard (and the volume keys).
    bool typingGuard();
    // The editing keys; false when the editor was left for the hub and the frame must end.
    bool editingKeys();
    void vortexSeek(bool backward);
    void passNotes(double elapsed);
    void updateInfoText();
    void handleMouse();
    bool mouseOverGrid() const;
    // The song time one snap line before or after the nearest one.
    double snapStep(bool backward) const;
    void playbackRateKeys();
    void musicBounds();
};

}  // namespace game
