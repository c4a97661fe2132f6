// The chart editor's Charting tab: the editor's own working settings (metronome, autoscroll,
// waveform sources, warnings, vortex, wheel snapping, volumes, muting, hit sounds, playback rate).
// Nine of them live in the default save; the rest start fresh at every visit.
#include "source/editors/ChartingState.h"
#include "px/PxG.h"
#include "px/sound/PxSound.h"
#include "px/text/PxText.h"
#include "px/ui/PxUISlider.h"
#include "px/ui/PxUIText.h"
#include "px/util/PxSave.h"
#include "source/menus/MenuAudio.h"

namespace game {

namespace {

// Looked up again at each use instead of being kept, so the callbacks below act on whatever the
// menu audio holds at that moment. It can be null, so callers test it first.
px::PxSound* music() {
    return MenuAudio::music();
}

}  // namespace

// Does nothing when there is no save or its data is not a record. It changes the record in memory
// and asks for no write to disk.
void ChartingState::setSaveFlag(const char* name, bool value) {
    if (rt::Record* data = px::PxG::save ? px::PxG::save->data.record() : nullptr) data->set(name, rt::Value(value));
}

// UI_box must already exist, since the finished page is handed to it at the end. The chart must be
// set too, because the metronome stepper starts from songBpm.
void ChartingState::addChartingUI() {
    auto page = rt::make<px::PxUIGroup>();
    // The same text as the "Charting" tab that create gives UI_box; the two have to match for the
    // page to appear under its tab.
    page->name = "Charting";
    // Fills in just the keys that are null, so a choice stored on an earlier visit, true or false,
    // is kept.
    if (rt::Record* data = px::PxG::save ? px::PxG::save->data.record() : nullptr)
        for (const char* key : savedSettings)
            if (data->get(key).isNull()) data->set(key, rt::Value(false));

    // A check box whose state is a save key, written back at each click (then `then` runs).
    auto savedBox = [](double x, double y, const char* label, const char* key, std::function<void(bool)> then = {},
                       int32_t labelWidth = 100) {
        auto box = rt::make<px::PxUICheckBox>(x, y, rt::Value(), rt::Value(), label, labelWidth);
        // Set before the callback is attached, so loading the stored state can neither write the
        // key back nor run `then`.
        box->set_checked(saveFlagOf(key));
        // The box owns its callback; a strong reference captured there would make the box keep
        // itself alive.
        rt::WeakRef<px::PxUICheckBox> weak(box.get());
        // The key is captured as a bare pointer and must outlive the box. The string literals
        // passed below do.
        box->callback = [weak, key, then] {
            px::PxUICheckBox* self = weak.get();
            if (!self) return;
            // Written before `then` runs, so a redraw started there already finds the new state in
            // the save.
            setSaveFlag(key, self->get_checked());
            if (then) then(self->get_checked());
        };
        return box;
    };

    metronome = savedBox(10, 15, "Metronome Enabled", "chart_metronome");
    disableAutoScrolling = savedBox(metronome->x + 120, metronome->y, "Disable Autoscroll (Not Recommended)",
                                    "chart_noAutoScroll", {}, 120);
    // Starts at the song's tempo but is a separate setting: chartingStepperEvent has no branch for
    // it, and the chart's own tempo comes from the "song_bpm" stepper.
    metronomeStepper = rt::make<px::PxUINumericStepper>(15, 55, 5, songBpm(), 1, 1500, 1);
    metronomeOffsetStepper = rt::make<px::PxUINumericStepper>(metronomeStepper->x + 100, 55, 25, 0, 0, 1000, 1);
    blockPressWhileTypingOnStepper.push_back(metronomeStepper);
    blockPressWhileTypingOnStepper.push_back(metronomeOffsetStepper);

    // The two waveform sources exclude each other. With voices on, a click here stores
    // chart_waveformInst as true, then clears the voices box and its key, and redraws last, once
    // both keys are settled. Unticking the active source leaves both off.
    waveformUseInstrumental = savedBox(10, 90, "Waveform for Instrumental", "chart_waveformInst", [this](bool) {
        if (waveformUseVoices) waveformUseVoices->set_checked(false);
        setSaveFlag("chart_waveformVoices", false);
        updateWaveform();
    });
    // Made after its counterpart, which is why the callback above tests this pointer before using
    // it.
    waveformUseVoices =
        savedBox(waveformUseInstrumental->x + 120, 90, "Waveform for Voices", "chart_waveformVoices", [this](bool) {
            if (waveformUseInstrumental) waveformUseInstrumental->set_checked(false);
            setSaveFlag("chart_waveformInst", false);
            updateWaveform();
        });
    // The field mirrors the key. create has already loaded it, so the callback just has to follow
    // later clicks.
    check_warnings =
        savedBox(10, 120, "Ignore Progress Warnings", "ignoreWarnings", [this](bool on) { ignoreWarnings = on; });
    // 10 px right of its place: the box's caption fills its 100 px room, so at 120 its last letters ran
    // onto the bar.
    sliderRate = rt::make<px::PxUISlider>(this, "playbackSpeed", 130, 120, 0.5, 3, 150, 15, 5, int32_t(0xFFFFFFFF),
                                          int32_t(0xFF000000));
    // The slider is tied to the field by the name "playbackSpeed", which ChartingState.cpp
    // registers; the caption the user sees is set apart from that name here.
    if (sliderRate->nameLabel) sliderRate->nameLabel->set_text("Playback Rate");
    // The flag changes before the reload, so the grid is rebuilt for the new mode.
    check_vortex = savedBox(10, 160, "Vortex Editor (BETA)", "chart_vortex", [this](bool on) {
        vortex = on;
        reloadGridLayer();
    });
    mouseScrollingQuant =
        savedBox(10, 200, "Mouse Scrolling Quantization", "mouseScrollingQuant", [this](bool on) { mouseQuant = on; });
    // The callback runs on clicks alone, so the stored value has to be copied into the field once
    // by hand.
    mouseQuant = saveFlagOf("mouseScrollingQuant");

    instVolume = rt::make<px::PxUINumericStepper>(metronomeStepper->x, 270, 0.1, 1, 0, 1, 1);
    // Shows the music's present level, or 1 when there is no music, instead of forcing a level on
    // it.
    instVolume->set_value(music() ? music()->get_volume() : 1);
    // chartingStepperEvent picks its sound by this name, so a change here has to be made there
    // too.
    instVolume->name = "inst_volume";
    voicesVolume = rt::make<px::PxUINumericStepper>(instVolume->x + 100, 270, 0.1, 1, 0, 1, 1);
    voicesVolume->set_value(vocals ? vocals->get_volume() : 1);
    voicesVolume->name = "voices_volume";
    blockPressWhileTypingOnStepper.push_back(instVolume);
    blockPressWhileTypingOnStepper.push_back(voicesVolume);

    check_mute_inst =
        rt::make<px::PxUICheckBox>(10, 310, rt::Value(), rt::Value(), "Mute Instrumental (in editor)", 100);
    check_mute_inst->callback = [this] {
        if (px::PxSound* m = music()) m->set_volume(check_mute_inst->get_checked() ? 0 : 1);
    };
    auto muteVocals = rt::make<px::PxUICheckBox>(check_mute_inst->x + 120, 310, rt::Value(), rt::Value(),
                                                 "Mute Vocals (in editor)", 100);
    // This box is a local, not a member, so its callback reaches it through a weak reference, for
    // the same reason as in savedBox.
    rt::WeakRef<px::PxUICheckBox> weakMute(muteVocals.get());
    muteVocals->callback = [this, weakMute] {
        if (vocals && weakMute.get()) vocals->set_volume(weakMute.get()->get_checked() ? 0 : 1);
    };
    playSoundBf = savedBox(10, muteVocals->y + 30, "Play Sound (Boyfriend notes)", "chart_playSoundBf");
    playSoundDad = savedBox(playSoundBf->x + 120, playSoundBf->y, "Play Sound (Opponent notes)", "chart_playSoundDad");

    page->add(sliderRate.get());
    const std::pair<const char*, px::PxUINumericStepper*> captions[] = {{"BPM:", metronomeStepper.get()},
                                                                        {"Offset (ms):", metronomeOffsetStepper.get()},
                                                                        {"Inst Volume", instVolume.get()},
                                                                        {"Voices Volume", voicesVolume.get()}};
    // Captions sit 15 px above their stepper: the one at y 55 gets its caption at 40, the volume
    // pair at 270 gets theirs at 255.
    for (const auto& [label, stepper] : captions)
        page->add(px::PxUIText::caption(stepper->x, stepper->y - 15, label).get());
    // A new widget has to be listed here as well as created, or it never joins the page.
    for (px::PxSprite* member : std::initializer_list<px::PxSprite*>{
             metronome.get(), disableAutoScrolling.get(), metronomeStepper.get(), metronomeOffsetStepper.get(),
             waveformUseInstrumental.get(), waveformUseVoices.get(), instVolume.get(), voicesVolume.get(),
             check_mute_inst.get(), muteVocals.get(), check_vortex.get(), mouseScrollingQuant.get(),
             check_warnings.get(), playSoundBf.get(), playSoundDad.get()})
        page->add(member);
    UI_box->addGroup(page.get());
}

// getEvent calls this last, with names that may belong to other tabs, so an unknown name passes
// through without effect.
void ChartingState::chartingStepperEvent(const std::string& name, double value) {
    if (name == "inst_volume") {
        if (px::PxSound* m = music()) m->set_volume(value);
    } else if (name == "voices_volume") {
        if (vocals) vocals->set_volume(value);
    }
}

}  // namespace game
