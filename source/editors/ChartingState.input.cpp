// The chart editor's frame loop (mouse, keys, playback, the strum line and the receptors), its
// section navigation and song audio, and the operations that add, select and delete entries.
#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/math/PxMath.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/PxTween.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/StageData.h"
#include "source/editors/ChartingState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/TitleState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"

namespace game {

namespace {

// Letters, digits and brackets share one numbering here, and the eight keys from KEY_ONE upward
// form an unbroken run. The lane loops depend on that: KEY_ONE + lane covers 49 to 56 for lanes 0
// to 7.
constexpr int32_t KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_SHIFT = 16, KEY_CONTROL = 17, KEY_ALT = 18,
                  KEY_ESCAPE = 27, KEY_SPACE = 32, KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40,
                  KEY_ONE = 49, KEY_A = 65, KEY_D = 68, KEY_E = 69, KEY_Q = 81, KEY_R = 82, KEY_S = 83, KEY_W = 87,
                  KEY_X = 88, KEY_Z = 90, KEY_LBRACKET = 219, KEY_RBRACKET = 221;

// True on each frame while the key is down, so it suits modifiers and continuous movement. Reads
// as not held when no keyboard exists.
bool held(int32_t key) {
    return px::PxG::keys && px::PxG::keys->checkStatus(key, px::InputState::PRESSED);
}

// True only for the frame in which the key goes down, so a toggle or section jump happens once per
// press rather than once per frame.
bool justPressed(int32_t key) {
    return px::PxG::keys && px::PxG::keys->checkStatus(key, px::InputState::JUST_PRESSED);
}

// May return null, so callers test the pointer before they use it. The sound is looked up again on
// each call instead of being kept in the editor.
px::PxSound* music() {
    return MenuAudio::music();
}

// Falls back to 0 without music, so clock and section arithmetic still gets a usable number.
double musicTime() {
    px::PxSound* m = music();
    return m ? m->get_time() : 0;
}

double musicLength() {
    px::PxSound* m = music();
    return m ? m->get_length() : 0;
}

// Pauses before seeking, so the song stays stopped at the new time until something plays it again.
// Without music it does nothing.
void pauseMusicAt(double time) {
    if (px::PxSound* m = music()) {
        m->pause();
        m->set_time(time);
    }
}

// The lane of the chart entry behind a grid note: the right half swaps with the section's side.
int32_t laneOf(const Note& note, bool mustHitSection) {
    // With mustHitSection true, a note with noteData 2 and mustPress true stays in lane 2, while
    // one with mustPress false becomes lane 6. With mustHitSection false the two results swap.
    // Events have a negative noteData and pass through unchanged. The result is comparable with
    // index 1 of a chart entry.
    return note.noteData > -1 && note.mustPress != mustHitSection ? note.noteData + 4 : note.noteData;
}

// A missing sound or front end makes this a silent no-op. Pan is applied to the sound that play
// returns, so it can only be set after playback has been requested.
void playSound(const std::string& key, double pan = 0) {
    px::SoundFrontEnd* front = MenuAudio::front();
    rt::Ref<media::Sound> sound = Paths::sound(key);
    if (!front || !sound) return;
    if (px::PxSound* played = front->play(rt::Value(sound), 1)) played->set_pan(pan);
}

}  // namespace

// ---- section navigation and song audio

void ChartingState::loadSong() {
    if (px::PxSound* m = music()) m->stop();
    rt::Ref<media::Sound> voices = Paths::voices(currentSongName);
    // The vocals object is created even when the song has no voices; only the loading and
    // registration depend on them.
    vocals = rt::make<px::PxSound>();
    if (voices) {
        vocals->loadEmbedded(voices);
        if (px::SoundFrontEnd* front = MenuAudio::front()) front->list->add(vocals.get());
    }
    generateSong();
    // generateSong starts the instrumental through playMusic, so it has to be paused again here.
    // The clock is then moved to the current section's start and the music seeks to that same
    // value, which leaves both agreeing before the first frame.
    if (px::PxSound* m = music()) m->pause();
    Conductor::songPosition = sectionStartTime();
    if (px::PxSound* m = music()) m->set_time(Conductor::songPosition);
}

void ChartingState::generateSong() {
    px::SoundFrontEnd* front = MenuAudio::front();
    if (!front) return;
    front->playMusic(rt::Value(Paths::inst(currentSongName)), 0.6);
    px::PxSound* m = music();
    if (!m) return;
    // The volume control replaces the 0.6 used to start the music, and the mute box is applied
    // last so that it wins over both.
    if (instVolume) m->set_volume(instVolume->get_value());
    if (ticked(check_mute_inst)) m->set_volume(0);
    // The callback is stored on the music, which is not owned by this editor, so it holds a weak
    // reference and returns early if the editor is gone.
    rt::WeakRef<ChartingState> self(this);
    m->onComplete = [self] {
        ChartingState* editor = self.get();
        if (!editor) return;
        if (px::PxSound* m = music()) m->pause();
        Conductor::songPosition = 0;
        if (editor->vocals) {
            editor->vocals->pause();
            editor->vocals->set_time(0);
        }
        // The clock and vocals are already back at 0 at this point. The grid and section panel are
        // refreshed again below because curSec is assigned after this call.
        editor->changeSection();
        curSec = 0;
        editor->updateGrid();
        editor->updateSectionUI();
        if (editor->vocals) editor->vocals->play();
    };
}

// Accepts sec only if it lies inside the section list and the entry there is not null; any other
// index falls back to the call with default arguments. With updateMusic false the audio is left
// alone, which the automatic scrolling in update needs: playback has already crossed the boundary,
// and a seek would interrupt it.
void ChartingState::changeSection(int32_t sec, bool updateMusic) {
    const rt::Array* list = sections();
    if (list && sec >= 0 && sec < list->length() && !list->get(sec).isNull()) {
        curSec = sec;
        if (updateMusic) {
            pauseMusicAt(sectionStartTime());
            // Vocals take their time from the music, so the music must have been moved first.
            if (vocals) {
                vocals->pause();
                vocals->set_time(musicTime());
            }
            updateCurStep();
        }
        const double blah1 = getSectionBeats();
        double blah2 = getSectionBeats(curSec + 1);
        // A next section that would begin beyond the end of the music counts as zero beats.
        if (sectionStartTime(1) > musicLength()) blah2 = 0;
        // The grid layer is rebuilt only when the beat count of this or the next section differs
        // from the remembered one; otherwise refreshing its contents is enough.
        if (blah1 != lastSecBeats || blah2 != lastSecBeatsNext)
            reloadGridLayer();
        else
            updateGrid();
        updateSectionUI();
    } else {
        changeSection();
    }
    // The clock is read back from the music instead of being set to the section start, so it stays
    // right whether or not the music was moved above.
    Conductor::songPosition = musicTime();
    updateWaveform();
}

// Returns to the start of the current section or, with songBeginning, to time 0 and section 0.
// Both audio tracks end up paused.
void ChartingState::resetSection(bool songBeginning) {
    updateGrid();
    pauseMusicAt(sectionStartTime());
    if (songBeginning) {
        if (px::PxSound* m = music()) m->set_time(0);
        curSec = 0;
    }
    // This follows both possible seeks of the music, since the vocals copy whatever time it ended
    // on.
    if (vocals) {
        vocals->pause();
        vocals->set_time(musicTime());
    }
    updateCurStep();
    // Repeated because curSec may have changed since the first refresh.
    updateGrid();
    updateSectionUI();
    updateWaveform();
}

// Takes the last entry of bpmChangeMap that starts strictly before the music time and counts whole
// steps from it. For a change at step 64 and 8000 ms, with a stepCrochet of 125 and the music at
// 9000 ms, the result is 64 + floor(1000 / 125) = 72. With no earlier change the count starts from
// step 0 at time 0. The add argument shifts the time in milliseconds before rounding down.
int32_t ChartingState::recalculateSteps(double add) {
    BpmChangeEntry change;
    change.stepTime = 0;
    change.songTime = 0;
    change.bpm = 0;
    const double time = musicTime();
    for (const BpmChangeEntry& entry : Conductor::bpmChangeMap)
        if (time > entry.songTime) change = entry;
    curStep = change.stepTime + rt::floorToInt((time - change.songTime + add) / Conductor::stepCrochet);
    updateBeat();
    return curStep;
}

void ChartingState::undo() {
    if (undos->length() > 0) undos->pop();
}

// ---- frame loop

void ChartingState::musicBounds() {
    // Keeps the playhead inside the song after seeks that overshoot. A time below 0 is paused at
    // 0; a time past the end also rewinds to 0 and resets the section, because the playhead is no
    // longer in the section being shown.
    px::PxSound* m = music();
    if (!m) return;
    if (m->get_time() < 0) {
        m->pause();
        m->set_time(0);
    } else if (m->get_time() > m->get_length()) {
        m->pause();
        m->set_time(0);
        changeSection();
    }
}

bool ChartingState::mouseOverGrid() const {
    const double mx = px::PxG::mouse->x, my = px::PxG::mouse->y;
    // Only the height of the current section counts, at four rows per beat times the zoom: 4 beats
    // at zoom 2 give 32 cells. The comparisons are strict, so a pointer exactly on the border is
    // outside.
    return mx > gridBG->x && mx < gridBG->x + gridBG->get_width() && my > gridBG->y &&
           my < gridBG->y + GRID_SIZE * getSectionBeats() * 4 * zoom();
}

void ChartingState::handleMouse() {
    if (mouseOverGrid()) {
        dummyArrow->set_visible(true);
        // Rounds the pointer down to the left edge of its column. addNote takes its default time
        // from this marker's y, so the vertical snapping below also decides where a clicked note
        // lands.
        dummyArrow->set_x(std::floor(px::PxG::mouse->x / double(GRID_SIZE)) * GRID_SIZE);
        // Shift turns vertical snapping off, so a note can be placed between grid lines.
        if (held(KEY_SHIFT)) {
            dummyArrow->set_y(px::PxG::mouse->y);
        } else {
            // Height of one snap row: a quantization of 16 gives one cell, 32 gives half a cell
            // and 8 gives two cells.
            const double gridmult = GRID_SIZE / (quantization / 16.0);
            dummyArrow->set_y(std::floor(px::PxG::mouse->y / gridmult) * gridmult);
        }
    } else {
        dummyArrow->set_visible(false);
    }

    if (!px::PxG::mouse->get_justPressed()) return;
    if (px::PxG::mouse->overlaps(curRenderedNotes.get())) {
        // The hits are gathered first because selecting or deleting ends in updateGrid, which
        // should not run while curRenderedNotes is being walked. The references keep the notes
        // alive until the second loop has finished.
        std::vector<rt::Ref<Note>> hit;
        curRenderedNotes->forEachAlive([&](px::PxBasic* b) {
            auto* note = dynamic_cast<Note*>(b);
            if (note && px::PxG::mouse->overlaps(note)) hit.push_back(rt::Ref<Note>(note));
        });
        for (const rt::Ref<Note>& note : hit) {
            if (held(KEY_CONTROL)) {
                selectNote(note.get());
            } else if (held(KEY_ALT)) {
                selectNote(note.get());
                if (curSelectedNote) {
                    // A type number without an entry in noteTypeIntMap is stored as null.
                    auto found = noteTypeIntMap.find(currentType);
                    curSelectedNote->set(3, found == noteTypeIntMap.end() ? rt::Value() : rt::Value(found->second));
                }
                updateGrid();
            } else {
                deleteNote(note.get());
            }
        }
    } else if (mouseOverGrid()) {
        px::PxG::get_log().add(rt::Value("added note"));
        addNote();
    }
}

// Returns true when the editor shortcuts must be withheld for this frame, because a text field or
// stepper is being typed into or a list is open.
bool ChartingState::typingGuard() {
    bool blocked = false;
    for (const auto& input : blockPressWhileTypingOn)
        if (input && input->get_hasFocus()) blocked = true;
    if (!blocked)
        for (const auto& stepper : blockPressWhileTypingOnStepper)
            if (stepper && stepper->typing()) blocked = true;
    px::SoundFrontEnd* front = MenuAudio::front();
    if (blocked) {
        if (front) {
            // Emptying the key lists stops typed characters from also changing or muting the
            // volume.
            front->muteKeys = std::vector<int32_t>{};
            front->volumeDownKeys = std::vector<int32_t>{};
            front->volumeUpKeys = std::vector<int32_t>{};
        }
        return true;
    }
    if (front) {
        // Restored on each frame without typing, so the volume keys come back as soon as focus is
        // lost.
        front->muteKeys = TitleState::muteKeys;
        front->volumeDownKeys = TitleState::volumeDownKeys;
        front->volumeUpKeys = TitleState::volumeUpKeys;
    }
    // An open list blocks the shortcuts but, unlike typing, leaves the volume keys working.
    for (const auto& list : blockPressWhileScrolling)
        if (list && listOpen(*list)) return true;
    return false;
}

// Gives the time of the snap line one before or after the current beat. A quantization of 16 means
// 4 lines per beat, so from beat 2 it yields the time of beat 2.25, or 1.75 when going backward.
// It works from curDecBeat, so that value should be current; the arrow key paths call
// updateCurStep first for this reason.
double ChartingState::snapStep(bool backward) const {
    const double beat = curDecBeat;
    const double snap = quantization / 4.0;
    const double rounded = CoolUtil::quantize(beat, snap);
    return Conductor::beatToSeconds(backward ? rounded - 1 / snap : rounded + 1 / snap);
}

void ChartingState::update(double elapsed) {
    curStep = recalculateSteps();
    musicBounds();
    Conductor::songPosition = musicTime();
    if (UI_songTitle) chart()->set("song", rt::Value(UI_songTitle->get_text()));

    // The strum line is placed first because the receptors and the camera copy its y.
    strumLineUpdateY();
    for (int32_t i = 0; i < 8; ++i)
        if (StrumNote* receptor = strumLineNotes->member(i)) receptor->set_y(strumLine->y);
    px::PxG::mouse->set_visible(true);
    camPos->set_y(strumLine->y);

    if (!ticked(disableAutoScrolling)) {
        // Scrolling past the bottom of the grid moves on a section, and one is appended first if
        // the chart has none there. Rising more than 10 pixels above the top moves back one. Both
        // pass false so that the audio keeps its position.
        if (std::ceil(strumLine->y) >= gridBG->get_height()) {
            if (!sections() || sections()->get(curSec + 1).isNull()) addSection();
            changeSection(curSec + 1, false);
        } else if (strumLine->y < -10) {
            changeSection(curSec - 1, false);
        }
    }

    handleMouse();

    if (typingGuard()) {
        // Enter only releases the text fields here. The editor's own Enter action cannot fire in
        // the same frame, because editingKeys is skipped while typing.
        if (justPressed(KEY_ENTER))
            for (const auto& input : blockPressWhileTypingOn)
                if (input && input->get_hasFocus()) input->set_hasFocus(false);
    } else if (!editingKeys()) {
        return;  // left for the editors' hub: nothing more of this frame runs
    }

    chart()->set("bpm", rt::Value(tempBpm));
    strumLineNotes->set_visible(vortex);
    quant->set_visible(vortex);

    // The keys handled above may have moved the music, so its bounds, the clock and the strum line
    // are worked out again before anything below reads them.
    musicBounds();
    Conductor::songPosition = musicTime();
    strumLineUpdateY();
    camPos->set_y(strumLine->y);
    const bool playing = music() && music()->get_playing();
    for (int32_t i = 0; i < 8; ++i) {
        if (StrumNote* receptor = strumLineNotes->member(i)) {
            receptor->set_y(strumLine->y);
            // Receptors are dimmed while the music is stopped.
            receptor->set_alpha(playing ? 1 : 0.35);
        }
    }

    playbackRateKeys();
    updateInfoText();
    passNotes(elapsed);

    // An unchanged clock is skipped, so a paused song does not tick.
    if (ticked(metronome) && metronomeStepper && lastConductorPos != Conductor::songPosition) {
        // Seconds per tick, with the offset in milliseconds. At 120 the interval is 0.5: moving
        // from 1400 to 1520 ms takes the tick number from 2 to 3 and plays the sound once, while
        // moving from 1520 to 1600 stays at 3 and is silent.
        const double interval = 60 / metronomeStepper->get_value();
        const double offset = metronomeOffsetStepper ? metronomeOffsetStepper->get_value() : 0;
        const int32_t tick = rt::floorToInt(((Conductor::songPosition + offset) / interval) / 1000);
        const int32_t lastTick = rt::floorToInt(((lastConductorPos + offset) / interval) / 1000);
        if (tick != lastTick) playSound("Metronome_Tick");
    }
    // Must stay after passNotes and the metronome, as both compare the new position with that of
    // the previous frame.
    lastConductorPos = Conductor::songPosition;
    MusicBeatState::update(elapsed);
}

// Backspace hands this to leaveOrAsk as the action for leaving. The menu music is started whether
// or not the hub screen could be made.
void ChartingState::leaveToHub() {
    PlayState::chartingMode = false;
    rt::Ref<px::PxState> hub = LoadingState::makeScreen("editors.MasterEditorMenu");
    if (hub) MusicBeatState::switchState(hub.get());
    if (px::SoundFrontEnd* front = MenuAudio::front()) front->playMusic(rt::Value(Paths::music("freakyMenu")));
    px::PxG::mouse->set_visible(false);
}

// Handles the shortcuts of one frame. The false result belongs to Backspace alone and makes update
// stop there; every other key lets the rest of the frame run, even after a screen switch has been
// requested.
bool ChartingState::editingKeys() {
    if (justPressed(KEY_ESCAPE)) {
        autosaveSong();
        // The test screen is given the start time of the current section, not the exact playhead
        // position.
        const rt::Value startAt[] = {rt::Value(sectionStartTime())};
        rt::Ref<px::PxState> test = LoadingState::makeScreen("editors.EditorPlayState", startAt);
        if (test) MusicBeatState::switchState(LoadingState::getNextState(test.get(), false));
    }
    if (justPressed(KEY_ENTER)) {
        autosaveSong();
        px::PxG::mouse->set_visible(false);
        // The edited chart is published before loadDirectory and the play screen are reached, and
        // both audio tracks are stopped so they do not run on into play.
        PlayStateAccess::SONG = _song;
        if (px::PxSound* m = music()) m->stop();
        if (vocals) vocals->stop();
        StageData::loadDirectory(_song);
        rt::Ref<px::PxState> play = LoadingState::makeScreen("PlayState");
        if (play) MusicBeatState::switchState(LoadingState::getNextState(play.get(), false));
    }
    if (curSelectedNote) {
        // E lengthens the selected note by one step and Q shortens it by one.
        if (justPressed(KEY_E)) changeNoteSustain(Conductor::stepCrochet);
        if (justPressed(KEY_Q)) changeNoteSustain(-Conductor::stepCrochet);
    }
    if (justPressed(KEY_BACKSPACE)) {
        // The callback may run after this call has returned, so it must not keep the editor alive
        // or assume that it still exists.
        rt::WeakRef<ChartingState> self(this);
        changes.leaveOrAsk(*this, chartAsCompared(), [self] {
            if (ChartingState* editor = self.get()) editor->leaveToHub();
        });
        return false;
    }
    if (justPressed(KEY_Z) && held(KEY_CONTROL)) undo();
    // Control is excluded so that the undo shortcut does not also change the zoom.
    if (justPressed(KEY_Z) && curZoom > 0 && !held(KEY_CONTROL)) {
        --curZoom;
        updateZoom();
    }
    // Adding 1 before comparing keeps curZoom at or below the last index of zoomList.
    if (justPressed(KEY_X) && size_t(curZoom) + 1 < zoomList.size()) {
        ++curZoom;
        updateZoom();
    }
    if (justPressed(KEY_TAB)) {
        int32_t tab = UI_box->get_selected_tab();
        // Cycles through tabs 0 to 2 in either direction: forward from 2 gives 0, backward from 0
        // gives 2.
        if (held(KEY_SHIFT)) {
            if (--tab < 0) tab = 2;
        } else {
            if (++tab >= 3) tab = 0;
        }
        UI_box->set_selected_tab(tab);
    }
    if (justPressed(KEY_SPACE)) {
        px::PxSound* m = music();
        if (m && m->get_playing()) {
            m->pause();
            if (vocals) vocals->pause();
        } else {
            // The vocals are moved to the music's time before the music resumes, so both tracks
            // start from the same point.
            if (vocals) {
                vocals->play();
                vocals->pause();
                vocals->set_time(musicTime());
                vocals->play();
            }
            if (m) m->play();
        }
    }
    // Shift with R goes to the beginning of the song; R alone returns to the start of the section.
    if (justPressed(KEY_R) && !held(KEY_ALT)) resetSection(held(KEY_SHIFT));

    // Call this only after the music has been moved, since the vocals copy its present time. It
    // leaves them paused.
    auto syncVocals = [this] {
        if (vocals) {
            vocals->pause();
            vocals->set_time(musicTime());
        }
    };
    const int32_t wheel = px::PxG::mouse->wheel;
    if (wheel != 0) {
        if (px::PxSound* m = music()) {
            m->pause();
            // Free scrolling moves 0.8 of a step per wheel unit: with a stepCrochet of 125 that is
            // 100 ms, and a positive wheel value goes backward. With mouseQuant on, the wheel goes
            // to a neighbouring snap line instead, whatever its size.
            if (!mouseQuant)
                m->set_time(m->get_time() - wheel * Conductor::stepCrochet * 0.8);
            else
                m->set_time(snapStep(wheel > 0));
        }
        syncVocals();
    }
    if (held(KEY_W) || held(KEY_S)) {
        if (px::PxSound* m = music()) {
            m->pause();
            // The base speed is 700 ms of song per second held, scaled by the frame time so that
            // it does not depend on the frame rate. Control slows it to a quarter and Shift makes
            // it four times faster; Control wins if both are down, as W does over S.
            const double factor = held(KEY_CONTROL) ? 0.25 : held(KEY_SHIFT) ? 4 : 1;
            const double amount = 700 * px::PxG::elapsed * factor;
            m->set_time(held(KEY_W) ? m->get_time() - amount : m->get_time() + amount);
        }
        syncVocals();
    }
    // Outside vortex mode the arrows jump straight to the snap line. In vortex mode the same keys
    // are handled further down by vortexSeek, which glides there.
    if (!vortex && (justPressed(KEY_UP) || justPressed(KEY_DOWN))) {
        if (px::PxSound* m = music()) m->pause();
        // Refreshes the beat that snapStep starts from.
        updateCurStep();
        if (px::PxSound* m = music()) m->set_time(snapStep(held(KEY_UP)));
    }

    // Note type used by the number keys; holding Shift forces type 3 in place of the selected one.
    const int32_t style = held(KEY_SHIFT) ? 3 : currentType;
    // The clock has not been updated since before the keys were read, so a note placed with a
    // number key lands at the time this frame began with, even if the music was moved above.
    const double conductorTime = Conductor::songPosition;
    if (justPressed(KEY_RIGHT)) {
        // The quantization index wraps at both ends of the list, so it is valid both for the
        // lookup and for the frame shown by the quant sprite.
        if (size_t(++curQuant) >= quantizations.size()) curQuant = 0;
        quantization = quantizations[size_t(curQuant)];
    }
    if (justPressed(KEY_LEFT)) {
        if (--curQuant < 0) curQuant = int32_t(quantizations.size()) - 1;
        quantization = quantizations[size_t(curQuant)];
    }
    quant->animation->play("q", true, false, curQuant);

    if (vortex) {
        for (int32_t lane = 0; lane < 8; ++lane)
            if (justPressed(KEY_ONE + lane)) doANoteThing(conductorTime, lane, style);
        if (justPressed(KEY_UP) || justPressed(KEY_DOWN)) vortexSeek(held(KEY_UP));
    }

    // Shift makes the section keys jump four at a time. A jump that leaves the list is caught by
    // changeSection, which then uses its default section.
    const int32_t shiftThing = held(KEY_SHIFT) ? 4 : 1;
    if (justPressed(KEY_D)) changeSection(curSec + shiftThing);
    if (justPressed(KEY_A)) {
        // Going back from the first section wraps to the last one. This applies only when already
        // there: from section 2 with Shift the request is -2, which takes the fallback in
        // changeSection.
        if (curSec <= 0)
            changeSection(sections()->length() - 1);
        else
            changeSection(curSec - shiftThing);
    }
    return true;
}

// Glides the music to the neighbouring snap line and, while a number key is held, stretches the
// selected note so that it follows the playhead.
void ChartingState::vortexSeek(bool backward) {
    px::PxSound* m = music();
    if (m) m->pause();
    updateCurStep();
    const double target = snapStep(backward);
    if (m) {
        // The tween lasts beyond this call, so it holds the music weakly and does nothing if the
        // sound has gone.
        rt::WeakRef<px::PxSound> weakMusic(m);
        px::TweenOptions options;
        options.ease = px::PxEaseFunction(&px::PxEase::circOut);
        px::PxTween::num(m->get_time(), target, 0.1, options, [weakMusic](double v) {
            if (px::PxSound* tweened = weakMusic.get()) tweened->set_time(v);
        });
    }
    if (vocals) {
        vocals->pause();
        vocals->set_time(musicTime());
    }
    if (!curSelectedNote) return;
    // The new sustain runs from the note's start, cut to whole milliseconds, to the target, less
    // one step. A note at 1000 with a target of 1500 and a stepCrochet of 125 gets 1500 - 1000 -
    // 125 = 375.
    const double length = target - std::trunc(curSelectedNote->get(0).asFloat());
    bool anyHeld = false;
    for (int32_t lane = 0; lane < 8; ++lane) {
        if (!held(KEY_ONE + lane)) continue;
        anyHeld = true;
        // A null third element marks an event, which has no length. For a note, the held key must
        // also match its lane.
        if (!curSelectedNote->get(2).isNull() && curSelectedNote->get(1).asInt() == lane)
            curSelectedNote->set(2, rt::Value(length - Conductor::stepCrochet));
    }
    if (anyHeld) {
        updateGrid();
        updateNoteUI();
    }
}

void ChartingState::playbackRateKeys() {
    const bool shift = held(KEY_SHIFT);
    // Without Shift each press changes the speed by 0.01; with Shift the change repeats on every
    // frame while the bracket is held.
    const bool left = shift ? held(KEY_LBRACKET) : justPressed(KEY_LBRACKET);
    const bool right = shift ? held(KEY_RBRACKET) : justPressed(KEY_RBRACKET);
    if (left) playbackSpeed -= 0.01;
    if (right) playbackSpeed += 0.01;
    const bool bracket =
        held(KEY_LBRACKET) || held(KEY_RBRACKET) || justPressed(KEY_LBRACKET) || justPressed(KEY_RBRACKET);
    // Alt with either bracket resets the speed after the step above was applied, so the result is
    // exactly 1. The limits that follow keep it between 0.5 and 3.
    if (held(KEY_ALT) && bracket) playbackSpeed = 1;
    if (playbackSpeed <= 0.5) playbackSpeed = 0.5;
    if (playbackSpeed >= 3) playbackSpeed = 3;
}

void ChartingState::updateInfoText() {
    // Cuts the text to four characters without rounding, so 12.345 is shown as 12.3.
    const std::string beat = rt::formatNumber(curDecBeat).substr(0, 4);
    bpmTxt->set_text(rt::formatNumber(px::PxMath::roundDecimal(Conductor::songPosition / 1000, 2)) + " / " +
                     rt::formatNumber(px::PxMath::roundDecimal(musicLength() / 1000, 2)) +
                     "\nSection: " + rt::formatInt(curSec) + "\n\nBeat: " + beat +
                     "\n\nStep: " + rt::formatInt(curStep) + "\n\nBeat Snap: " + rt::formatInt(quantization) + "th");
}

// Updates the look of the rendered notes and fires the receptors and hit sounds for those the
// playhead has just crossed.
void ChartingState::passNotes(double elapsed) {
    // Limits hit sounds to one per lane per frame, so that stacked notes do not add up in
    // loudness.
    bool playedSound[4] = {false, false, false, false};
    const rt::Record* current = section(curSec);
    const bool mustHit = current && current->get("mustHitSection").asBool();
    const bool playing = music() && music()->get_playing();
    const std::string player1 = chart()->get("player1").toString();
    curRenderedNotes->forEachAlive([&](px::PxBasic* b) {
        auto* note = dynamic_cast<Note*>(b);
        if (!note) return;
        // Opacity is restored on each frame and lowered again below for passed notes, so notes
        // brighten when the song is moved back.
        note->set_alpha(1);
        const int32_t column = laneOf(*note, mustHit);
        // The rendered note holds no link to its chart entry, so the selection is recognised by
        // time and then by lane, or by a negative column for an event.
        if (curSelectedNote && curSelectedNote->get(0).asFloat() == note->strumTime) {
            const bool isNote = !curSelectedNote->get(2).isNull();
            if ((!isNote && column < 0) || (isNote && curSelectedNote->get(1).asInt() == column)) {
                colorSine += elapsed;
                // Pulses between 0.4 and 1 with a period of two seconds as colorSine gathers
                // elapsed time. The same value goes into all three channels, giving opaque greys
                // from 102 to 255.
                const double v = 0.7 + std::sin(M_PI * colorSine) * 0.3;
                const int32_t c = std::clamp(rt::roundToInt(v * 255), 0, 255);
                note->set_color(int32_t(0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | uint32_t(c)));
            }
        }
        if (note->strumTime > Conductor::songPosition) return;
        note->set_alpha(0.4);
        // A note fires only if it lies after the previous frame's position and at or before the
        // current one, which makes it fire once as the song plays on. Paused songs and events are
        // left out.
        if (!(note->strumTime > lastConductorPos && playing && note->noteData > -1)) return;
        const int32_t lane = ((note->noteData % 4) + 4) % 4;
        // The receptor is chosen by the converted column, so it lights up on the side where the
        // note is drawn in this section.
        if (StrumNote* receptor = strumLineNotes->member(column)) {
            receptor->playAnim("confirm", true);
            // Seconds until the receptor returns to rest: a sustain of 500 ms gives 0.5 + 0.15 =
            // 0.65.
            receptor->resetAnim = note->sustainLength / 1000 + 0.15;
        }
        if (!playedSound[lane] &&
            ((ticked(playSoundBf) && note->mustPress) || (ticked(playSoundDad) && !note->mustPress))) {
            const std::string name = player1 == "gf" ? "GF_" + rt::formatInt(lane + 1) : "hitsound";
            playSound(name, note->noteData < 4 ? -0.3 : 0.3);
            playedSound[lane] = true;
        }
    });
}

// Toggles a note at the strum line: if one already lies under receptor d it is deleted, otherwise
// one is added at time cs with type style.
void ChartingState::doANoteThing(double cs, int32_t d, int32_t style) {
    bool deleted = false;
    StrumNote* receptor = strumLineNotes->member(d);
    if (receptor && receptor->overlaps(curRenderedNotes.get())) {
        std::vector<rt::Ref<Note>> touching;
        // The test point sits one pixel inside the receptor's left edge and just below the strum
        // line, so a neighbouring column that only touches the edge does not count.
        const double px_ = receptor->x + 1, py = strumLine->y + 1;
        curRenderedNotes->forEachAlive([&](px::PxBasic* b) {
            auto* note = dynamic_cast<Note*>(b);
            if (note && px_ >= note->x && px_ < note->x + note->get_width() && py >= note->y &&
                py < note->y + note->get_height() && note->noteData == d % 4)
                touching.push_back(rt::Ref<Note>(note));
        });
        for (const rt::Ref<Note>& note : touching) {
            // Only the first match is removed, so stacked notes go one per key press.
            if (!deleted) deleteNote(note.get());
            deleted = true;
        }
    }
    if (!deleted) addNote(cs, d, style);
}

void ChartingState::strumLineUpdateY() {
    const double beats = getSectionBeats();
    // Dividing by beats / 4 fits sections of other lengths: 3 beats divide by 0.75. addNote
    // multiplies by the same factor when it turns a y position back into a time, so the two must
    // change together.
    strumLine->set_y(getYfromStrum((Conductor::songPosition - sectionStartTime()) / zoom()) / (beats / 4));
}

void ChartingState::updateZoom() {
    const double z = zoom();
    // Zooms below 1 are written as their inverse: 0.5 becomes "2 / 1", while 4 becomes "1 / 4".
    const std::string label = z < 1 ? rt::formatInt(rt::roundToInt(1 / z)) + " / 1" : "1 / " + rt::formatNumber(z);
    zoomTxt->set_text("Zoom: " + label);
    reloadGridLayer();
}

// ---- note editing

void ChartingState::addNote(std::optional<double> strum, std::optional<int32_t> data, std::optional<int32_t> type) {
    // Without arguments the entry comes from the pointer: its time from the snapped marker and its
    // lane from the mouse column. The first column gives -1, which means an event, and the note
    // lanes start at 0 in the second. Each argument that is supplied replaces its own value only.
    double noteStrum = getStrumTime(dummyArrow->y * (getSectionBeats() / 4), false) + sectionStartTime();
    int32_t noteData = rt::floorToInt((px::PxG::mouse->x - GRID_SIZE) / double(GRID_SIZE));
    int32_t daType = currentType;
    if (strum) noteStrum = *strum;
    if (data) noteData = *data;
    if (type) daType = *type;

    auto typeName = [this](int32_t index) {
        auto found = noteTypeIntMap.find(index);
        return found == noteTypeIntMap.end() ? rt::Value() : rt::Value(found->second);
    };
    rt::Record* sec = section(curSec);
    rt::Array* notes = sec ? sec->get("sectionNotes").array() : nullptr;
    if (noteData > -1) {
        if (!notes) return;
        // A note entry holds time, lane, sustain length and type name, in that order. New notes
        // start without a sustain.
        notes->push(
            rt::Value(rt::newArray({rt::Value(noteStrum), rt::Value(noteData), rt::Value(0), typeName(daType)})));
        // The selection is taken from the list so that it is the very object stored in the chart.
        // Edits then reach the chart directly, and deleteNote can recognise the selection by
        // pointer.
        curSelectedNote = notes->get(notes->length() - 1).array();
    } else {
        rt::Array* events = chartEvents();
        if (!events) return;
        const size_t row = eventRow();
        const std::string name = row < eventStuff.size() ? eventStuff[row].first : "";
        const std::string value1 = value1InputText ? value1InputText->get_text() : "";
        const std::string value2 = value2InputText ? value2InputText->get_text() : "";
        // An event entry holds a time and a list of name and value triples, so it has no third
        // element. Other methods use that gap to tell events from notes.
        events->push(rt::Value(
            rt::newArray({rt::Value(noteStrum), rt::Value(rt::newArray({rt::Value(rt::newArray(
                                                    {rt::Value(name), rt::Value(value1), rt::Value(value2)}))}))})));
        curSelectedNote = events->get(events->length() - 1).array();
        curEventSelected = 0;
    }
    changeEventSelected();

    // Control adds a twin in the same lane of the other half: lane 1 gives 5 and lane 6 gives 2.
    // The first note stays selected. The notes pointer is valid here because a lane above -1
    // without a list has already returned.
    if (held(KEY_CONTROL) && noteData > -1)
        notes->push(rt::Value(
            rt::newArray({rt::Value(noteStrum), rt::Value((noteData + 4) % 8), rt::Value(0), typeName(daType)})));

    if (strumTimeInputText && curSelectedNote) strumTimeInputText->set_text(curSelectedNote->get(0).toString());
    updateGrid();
    updateNoteUI();
}

// Finds the chart entry by time and, for notes, by lane, then removes the first match only. Time
// equality is exact, so the rendered note must carry the same strumTime as its entry.
void ChartingState::deleteNote(Note* note) {
    const rt::Record* current = section(curSec);
    const int32_t lane = laneOf(*note, current && current->get("mustHitSection").asBool());
    if (note->noteData > -1) {
        rt::Array* notes = current ? current->get("sectionNotes").array() : nullptr;
        for (int32_t i = 0; notes && i < notes->length(); ++i) {
            const rt::Array* entry = notes->get(i).array();
            if (entry && entry->get(0).asFloat() == note->strumTime && entry->get(1).asInt() == lane) {
                // The selection is dropped before the erase, so the editor does not go on editing
                // an entry that has left the chart.
                if (entry == curSelectedNote.get()) curSelectedNote = nullptr;
                notes->items.erase(notes->items.begin() + i);
                break;
            }
        }
    } else {
        rt::Array* events = chartEvents();
        for (int32_t i = 0; events && i < events->length(); ++i) {
            const rt::Array* entry = events->get(i).array();
            if (entry && entry->get(0).asFloat() == note->strumTime) {
                if (entry == curSelectedNote.get()) {
                    curSelectedNote = nullptr;
                    // The event controls are refreshed only if the removed event was the selected
                    // one.
                    changeEventSelected();
                }
                events->items.erase(events->items.begin() + i);
                break;
            }
        }
    }
    updateGrid();
}

void ChartingState::selectNote(Note* note) {
    const rt::Record* current = section(curSec);
    const int32_t lane = laneOf(*note, current && current->get("mustHitSection").asBool());
    if (note->noteData > -1) {
        const rt::Array* notes = current ? current->get("sectionNotes").array() : nullptr;
        for (int32_t i = 0; notes && i < notes->length(); ++i) {
            rt::Array* entry = notes->get(i).array();
            // The entry already selected is skipped, so clicking two notes stacked at the same
            // time and lane switches between them.
            if (entry && entry != curSelectedNote.get() && entry->length() > 2 &&
                entry->get(0).asFloat() == note->strumTime && entry->get(1).asInt() == lane) {
                curSelectedNote = entry;
                break;
            }
        }
    } else {
        const rt::Array* events = chartEvents();
        for (int32_t i = 0; events && i < events->length(); ++i) {
            rt::Array* entry = events->get(i).array();
            if (entry && entry != curSelectedNote.get() && entry->get(0).asFloat() == note->strumTime) {
                curSelectedNote = entry;
                const rt::Array* list = entry->get(1).array();
                // Selecting an event starts at the last item of its list.
                curEventSelected = list ? list->length() - 1 : 0;
                break;
            }
        }
    }
    changeEventSelected();
    updateGrid();
    updateNoteUI();
}

void ChartingState::changeNoteSustain(double value) {
    // Events have no sustain and are left alone. The length stops at 0: 100 shortened by 125 gives
    // 0, not -25.
    if (curSelectedNote && !curSelectedNote->get(2).isNull()) {
        const double length = curSelectedNote->get(2).asFloat() + value;
        curSelectedNote->set(2, rt::Value(std::max(length, 0.0)));
    }
    updateNoteUI();
    updateGrid();
}

// Orders entries by time with -1, 0 or 1. An entry that is not an array counts as time 0.
int32_t ChartingState::sortByTime(const rt::Value& a, const rt::Value& b) {
    const rt::Array* x = a.array();
    const rt::Array* y = b.array();
    const double ta = x ? x->get(0).asFloat() : 0;
    const double tb = y ? y->get(0).asFloat() : 0;
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

// Appends an empty section that takes the chart's tempo and has changeBPM off. update relies on
// this when playback runs past the last section.
void ChartingState::addSection(double sectionBeats) {
    rt::Array* list = sections();
    if (!list) return;
    auto section = rt::newRecord({{"sectionBeats", rt::Value(sectionBeats)},
                                  {"bpm", chart()->get("bpm")},
                                  {"changeBPM", rt::Value(false)},
                                  {"mustHitSection", rt::Value(true)},
                                  {"gfSection", rt::Value(false)},
                                  {"sectionNotes", rt::Value(rt::newArray())},
                                  {"typeOfSection", rt::Value(0)},
                                  {"altAnim", rt::Value(false)}});
    list->push(rt::Value(section));
    // The section's text is recorded now, while it still holds nothing but these defaults.
    appendedSections.emplace_back(section, UnsavedChanges::textOf(rt::Value(section)));
}

}  // namespace game
