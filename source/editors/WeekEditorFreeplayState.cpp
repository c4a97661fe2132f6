// The week editor's free-play page: the song rows and icons, the "Freeplay" tab, the selection,
// the colour steppers and their clipboard text, and the per-frame keys.
#include "source/editors/WeekEditorFreeplayState.h"

#include <cstdlib>

#include "platform/os/Os.h"
#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/input/keyboard/PxKey.h"
#include "px/ui/PxButton.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUIText.h"
#include "px/ui/StrNameLabel.h"
#include "px/util/PxColor.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Controls.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/WeekData.h"
#include "source/editors/EditorKeys.h"
#include "source/editors/EditorRecord.h"
#include "source/editors/WeekEditorState.h"
#include "source/menus/MenuAudio.h"

namespace game {

namespace {

// Builds one row and one icon per song of the week record, then lets the widgets edit the selected
// song in place. The song list, the rows and the icons share one index, curSelected, so their
// order must stay the same. changeSelection loads a song's entry into the widgets; getEvent and
// updateBG write widget changes back into that entry. A week picked in the load dialog arrives
// through the static WeekEditorState::loadedWeek, which update polls and answers by replacing the
// whole screen.
std::string textAt(const rt::Array& entry, int32_t i) {
    const rt::Value v = entry.get(i);
    return v.isNull() ? std::string() : v.toString();
}

}  // namespace

WeekEditorFreeplayState::WeekEditorFreeplayState(const rt::Value& week)
    : MusicBeatState(nullptr, nullptr), weekFile(week.isNull() ? WeekData::createWeekFile() : week) {
    // Only a new week is marked as saved. A week handed over keeps the existing mark, so edits
    // made on the story page before switching still count as unsaved.
    if (week.isNull()) WeekEditorState::changes.mark(weekFile);
}

rt::Array* WeekEditorFreeplayState::selectedSong() const {
    rt::Array* songs = EditorRecord::list(weekFile, "songs");
    // Also null when the entry is not a list, such as a bare name. The pointer leads into the week
    // record itself, so writing through it edits the week, and it is good only while the song list
    // holds that entry.
    return songs ? songs->get(curSelected).array() : nullptr;
}

void WeekEditorFreeplayState::create() {
    bg = rt::make<px::PxSprite>(0, 0);
    bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    bg->set_color(int32_t(0xFFFFFFFF));
    add(bg.get());

    grpSongs = rt::make<px::PxTypedGroup<Alphabet>>();
    add(grpSongs.get());
    const rt::Array* songs = EditorRecord::list(weekFile, "songs");
    for (int32_t i = 0; songs && i < songs->length(); ++i) {
        const rt::Value entry = songs->get(i);
        const rt::Array* song = entry.array();
        // An entry that is not a list is shown by its own text and gets an icon with an empty
        // name, so the row and icon counts still match the song count.
        auto row = rt::make<Alphabet>(90, 320, song ? textAt(*song, 0) : entry.toString(), true);
        row->isMenuItem = true;
        row->targetY = i;
        grpSongs->add(row.get());
        row->snapToPosition();

        auto icon = rt::make<HealthIcon>(song ? textAt(*song, 1) : std::string());
        icon->sprTracker = row.get();
        iconArray.push_back(icon);
        add(icon.get());
    }

    // The box comes first because changeSelection fills the icon field and the steppers, which
    // addEditorBox creates.
    addEditorBox();
    changeSelection();
    MusicBeatState::create();
}

void WeekEditorFreeplayState::addEditorBox() {
    std::vector<rt::Ref<px::StrNameLabel>> tabs{rt::make<px::StrNameLabel>("Freeplay", "Freeplay")};
    UI_box = rt::make<px::PxUITabMenu>(nullptr, tabs, true);
    UI_box->resize(250, 200);
    // The position is worked out from the box's size, so resize has to come before it. The margins
    // are 100 pixels on the right and 60 at the bottom.
    UI_box->set_x(px::PxG::width - UI_box->get_width() - 100);
    UI_box->set_y(px::PxG::height - UI_box->get_height() - 60);
    UI_box->scrollFactor->set(0, 0);
    addFreeplayUI();
    UI_box->set_selected_tab_id("Freeplay");
    add(UI_box.get());

    auto bar = rt::make<px::PxSprite>(0, 670);
    bar->makeGraphic(px::PxG::width, 50, int32_t(0xFF000000));
    bar->set_alpha(0.6);
    add(bar.get());

    // The screen holds the buttons and the buttons hold these callbacks, so a strong reference
    // back to the screen would close a cycle and keep it alive.
    rt::WeakRef<WeekEditorFreeplayState> self(this);
    struct Button {
        const char* label;
        double shift;
        std::function<void()> click;
    };
    const Button buttons[] = {
        {"Load Week", -120, [] { WeekEditorState::loadWeek(); }},
        {"Story Mode", 0,
         [self] {
             if (WeekEditorFreeplayState* s = self.get())
                 MusicBeatState::switchState(rt::make<WeekEditorState>(s->weekFile).get());
         }},
        {"Save Week", 120,
         [self] {
             if (WeekEditorFreeplayState* s = self.get()) WeekEditorState::saveWeek(s->weekFile);
         }},
    };
    for (const Button& b : buttons) {
        auto button = rt::make<px::PxButton>(0, 685, std::string(b.label), b.click);
        // Centres the button, then shifts it. On a 1280-pixel-wide screen an 80-pixel button
        // centres at 600, so the three stand at 480, 600 and 720.
        button->x = (px::PxG::width - button->get_width()) * 0.5 + b.shift;
        add(button.get());
    }
}

void WeekEditorFreeplayState::addFreeplayUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_box.get());
    page->name = "Freeplay";
    rt::WeakRef<WeekEditorFreeplayState> self(this);

    auto stepper = [](double x) { return rt::make<px::PxUINumericStepper>(x, 40, 20, 255, 0, 255, 0); };
    bgColorStepperR = stepper(10);
    bgColorStepperG = stepper(80);
    bgColorStepperB = stepper(150);
    auto copy = rt::make<px::PxButton>(10, 65, std::string("Copy Color"), [self] {
        if (WeekEditorFreeplayState* s = self.get()) s->copyColor();
    });
    auto paste = rt::make<px::PxButton>(140, 65, std::string("Paste Color"), [self] {
        if (WeekEditorFreeplayState* s = self.get()) s->pasteColor();
    });
    iconInputText = rt::make<px::PxUIInputText>(10, 110, 100, std::string(), 8);

    hideFreeplayCheckbox =
        rt::make<px::PxUICheckBox>(10, 140, rt::Value(), rt::Value(), std::string("Hide Week from Freeplay?"), 100);
    const rt::Record* record = weekFile.record();
    const rt::Value hidden = record ? record->get("hideFreeplay") : rt::Value();
    // A missing or non-boolean flag leaves the box unticked; asBool is reached only once isBool
    // has held.
    hideFreeplayCheckbox->set_checked(hidden.isBool() && hidden.asBool());
    hideFreeplayCheckbox->callback = [self] {
        if (WeekEditorFreeplayState* s = self.get())
            if (rt::Record* r = s->weekFile.record())
                r->set("hideFreeplay", rt::Value(s->hideFreeplayCheckbox->checked));
    };

    page->add(px::PxUIText::caption(10, bgColorStepperR->y - 18, "Selected background Color R/G/B:").get());
    page->add(px::PxUIText::caption(10, iconInputText->y - 18, "Selected icon:").get());
    page->add(bgColorStepperR.get());
    page->add(bgColorStepperG.get());
    page->add(bgColorStepperB.get());
    page->add(copy.get());
    page->add(paste.get());
    page->add(iconInputText.get());
    page->add(hideFreeplayCheckbox.get());
    UI_box->addGroup(page.get());
}

void WeekEditorFreeplayState::changeSelection(int32_t change) {
    MenuAudio::play("scrollMenu", 0.4);
    const rt::Array* songs = EditorRecord::list(weekFile, "songs");
    const int32_t count = songs ? songs->length() : 0;
    curSelected += change;
    // Wraps to the opposite end: with three songs, going up from 0 gives -1 and then 2, and going
    // down from 2 gives 3 and then 0. A larger overshoot also lands on the end, not on a
    // remainder.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    for (const rt::Ref<HealthIcon>& icon : iconArray) icon->set_alpha(0.6);
    // The cast turns a negative index into a huge one, so this single test rejects both ends of
    // the range.
    if (size_t(curSelected) < iconArray.size()) iconArray[size_t(curSelected)]->set_alpha(1);
    for (int32_t k = 0; k < grpSongs->length; ++k) {
        Alphabet* row = grpSongs->member(k);
        if (!row) continue;
        // Rows are placed relative to the selection: with song 2 selected, rows 0 to 3 get -2, -1,
        // 0 and 1, and the row at 0 is the opaque one.
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }

    // A week without songs has nothing to show: the widgets keep what they hold.
    rt::Array* song = selectedSong();
    if (!song) return;
    RT_TRACE(songs->get(curSelected));
    iconInputText->set_text(textAt(*song, 1));
    const rt::Array* color = song->get(2).array();
    px::PxUINumericStepper* steppers[] = {bgColorStepperR.get(), bgColorStepperG.get(), bgColorStepperB.get()};
    // An entry without a colour list shows as 0, 0, 0. updateBG must wait until the three steppers
    // are set, since it reads them together and would otherwise store a mix of two songs' colours.
    for (int32_t c = 0; c < 3; ++c) steppers[c]->set_value(color ? rt::roundToInt(color->get(c).asFloat()) : 0);
    updateBG();
}

void WeekEditorFreeplayState::updateBG() {
    const int32_t r = rt::roundToInt(bgColorStepperR->get_value());
    const int32_t g = rt::roundToInt(bgColorStepperG->get_value());
    const int32_t b = rt::roundToInt(bgColorStepperB->get_value());
    if (rt::Array* song = selectedSong()) {
        rt::Array* color = song->get(2).array();
        if (!color) {
            auto made = rt::make<rt::Array>();
            // The entry has to take the new list before this block ends: `made` goes out of scope
            // here, and the raw pointer used below stays valid only because the entry holds the
            // list.
            song->set(2, rt::Value(made));
            color = made.get();
        }
        color->set(0, rt::Value(r));
        color->set(1, rt::Value(g));
        color->set(2, rt::Value(b));
    }
    // Stands outside the test above, so the backdrop follows the steppers even when no song entry
    // can take the colour.
    bg->set_color(px::PxColor::fromRGB(r, g, b));
}

void WeekEditorFreeplayState::copyColor() {
    // Reads the tint actually shown, which updateBG sets from the rounded stepper values. An
    // orange backdrop might give "255,128,0".
    const px::PxColor tint(bg->color);
    os::setClipboardText(rt::formatInt(tint.get_red()) + "," + rt::formatInt(tint.get_green()) + "," +
                         rt::formatInt(tint.get_blue()));
}

// Gives 255, 20 and 7 for "300,x,-20,7": 300 is capped, "x" is skipped and the sign of -20 is
// dropped. A skipped part leaves no gap, so later numbers move forward.
std::vector<int32_t> WeekEditorFreeplayState::colorNumbers(const std::string& text) {
    std::vector<int32_t> numbers;
    for (const std::string& part : rt::split(rt::trim(text), ",")) {
        const std::optional<int32_t> n = rt::parseInt(part);
        if (!n) continue;
        // The absolute value of the most negative integer does not fit; it is far above 255 anyway.
        const int64_t magnitude = std::llabs(int64_t(*n));
        // The cap is applied while the value is still 64 bits wide, so narrowing it afterwards
        // cannot overflow.
        numbers.push_back(int32_t(std::min<int64_t>(magnitude, 255)));
    }
    return numbers;
}

void WeekEditorFreeplayState::pasteColor() {
    const std::vector<int32_t> numbers = colorNumbers(os::getClipboardText());
    // Checked before any stepper is touched, so a short text cannot change part of the colour.
    // Numbers after the third are ignored.
    if (numbers.size() < 3) return;
    bgColorStepperR->set_value(numbers[0]);
    bgColorStepperG->set_value(numbers[1]);
    bgColorStepperB->set_value(numbers[2]);
    // Called directly, so the song and the backdrop take the pasted colour without depending on a
    // stepper event.
    updateBG();
}

void WeekEditorFreeplayState::getEvent(const std::string& id, rt::Object* sender, const rt::Value&,
                                       const rt::Ref<rt::Array>&) {
    if (id == px::PxUIInputText::CHANGE_EVENT && dynamic_cast<px::PxUIInputText*>(sender)) {
        rt::Array* song = selectedSong();
        if (!song) return;
        const std::string icon = iconInputText->get_text();
        // The name is stored as typed, without trimming, and the same text goes to the icon beside
        // the row.
        song->set(1, rt::Value(icon));
        if (size_t(curSelected) < iconArray.size()) iconArray[size_t(curSelected)]->changeIcon(icon);
    } else if (id == px::PxUINumericStepper::CHANGE_EVENT &&
               (sender == bgColorStepperR.get() || sender == bgColorStepperG.get() ||
                sender == bgColorStepperB.get())) {
        // One stepper's change rewrites all three components, because updateBG reads them
        // together.
        updateBG();
    }
}

void WeekEditorFreeplayState::update(double elapsed) {
    if (!WeekEditorState::loadedWeek.isNull()) {
        MusicBeatState::update(elapsed);
        px::PxTransitionableState::skipNextTransIn = true;
        px::PxTransitionableState::skipNextTransOut = true;
        // Rows and icons are built only in create, so a loaded week needs a new screen. The skip
        // flags are set before the switch so that they apply to it.
        MusicBeatState::switchState(rt::make<WeekEditorFreeplayState>(WeekEditorState::loadedWeek).get());
        // Cleared only after the new screen has taken the value. Left set, it would make that
        // screen switch again on its first update.
        WeekEditorState::loadedWeek = rt::Value();
        return;
    }

    // The keys below are held back while the guard reports typing in the icon field, so that
    // entering a name does not also move the selection or leave the page.
    if (!EditorKeys::typingGuard({iconInputText})) {
        EditorKeys::volumeKeys(false);
        if (EditorKeys::justPressed(px::PxKey::ESCAPE))
            WeekEditorState::changes.leaveOrAsk(*this, weekFile, EditorKeys::backToHub);
        Controls& controls = *PlayerSettings::player1->controls;
        if (controls.get_UI_UP_P()) changeSelection(-1);
        if (controls.get_UI_DOWN_P()) changeSelection(1);
    }
    MusicBeatState::update(elapsed);
}

RT_REGISTER_CLASS(WeekEditorFreeplayState, "editors.WeekEditorFreeplayState", MusicBeatState) {
    b.rawConstructor([](rt::Args args) -> rt::Ref<rt::Object> {
        // Created by name without an argument, the page gets a null week and so starts a default
        // one.
        return rt::make<WeekEditorFreeplayState>(args.size() > 0 ? args[0] : rt::Value());
    });
    b.field("weekFile", &WeekEditorFreeplayState::weekFile);
    b.field("bg", &WeekEditorFreeplayState::bg);
    b.field("grpSongs", &WeekEditorFreeplayState::grpSongs);
    b.field("curSelected", &WeekEditorFreeplayState::curSelected);
    b.field("UI_box", &WeekEditorFreeplayState::UI_box);
    b.field("bgColorStepperR", &WeekEditorFreeplayState::bgColorStepperR);
    b.field("bgColorStepperG", &WeekEditorFreeplayState::bgColorStepperG);
    b.field("bgColorStepperB", &WeekEditorFreeplayState::bgColorStepperB);
    b.field("iconInputText", &WeekEditorFreeplayState::iconInputText);
    // The default of 0 lets a call without arguments reload the current song into the widgets.
    b.method("changeSelection", &WeekEditorFreeplayState::changeSelection, {rt::Value(0)});
    b.method("updateBG", &WeekEditorFreeplayState::updateBG);
    b.method("addEditorBox", &WeekEditorFreeplayState::addEditorBox);
    b.method("addFreeplayUI", &WeekEditorFreeplayState::addFreeplayUI);
}

}  // namespace game
