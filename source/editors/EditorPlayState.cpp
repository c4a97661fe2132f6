// EditorPlayState: construction, the screen, the notes made from the chart, the song clock and
// lead-in, spawning and placing notes, the opponent's own hits, passed notes, the voices kept with
// the music, focus and tear-down.
#include "source/editors/EditorPlayState.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/app/Event.h"
#include "px/PxG.h"
#include "px/input/PxStageListeners.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/math/PxMath.h"
#include "px/math/PxRandom.h"
#include "px/math/PxRect.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/util/PxColor.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/editors/ChartingState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MenuAudio.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.internal.h"
#include "source/play/PlayStateAccess.h"

namespace game {

using playstate::chartField;
using playstate::music;
using playstate::recordField;

namespace {

constexpr int32_t KEY_ESCAPE = 27;

std::vector<int32_t> boundKeys(const char* action) {
    rt::Value keys = ClientPrefs::keyBinds ? ClientPrefs::keyBinds->get(rt::Value(action)) : rt::Value();
    return ClientPrefs::keyCodes(rt::Value(ClientPrefs::copyKey(rt::Ref<rt::Array>(keys.array()))));
}

bool endsWithEnd(const px::PxSprite& sprite) {
    // A hold's last piece is told apart by its animation's name, so a note without a current
    // animation does not count as one.
    if (!sprite.animation->get_curAnim()) return false;
    const std::string name = sprite.animation->get_name().value_or("");
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "end") == 0;
}

}  // namespace

rt::WeakRef<EditorPlayState> EditorPlayState::instance;

EditorPlayState::EditorPlayState(double startPos) : startPos(startPos) {
    Conductor::songPosition = startPos - startOffset;
    startOffset = Conductor::crochet;
    // The lead-in is one Conductor::crochet long. Starting at 10000 with a crochet of 500,
    // update() counts 500 down to 0 while the song position runs from 9500 to 10000.
    timerToStart = startOffset;
}

EditorPlayState::~EditorPlayState() = default;

// ================================================================================================
// the screen
// ================================================================================================

void EditorPlayState::create() {
    // Set first, because note-type scripts started further down reach the test play through this
    // pointer.
    instance = this;
    px::PxRandom& random = *px::PxG::random;

    auto bg = rt::make<px::PxSprite>(0, 0, rt::Value(Paths::image("menuDesat")));
    bg->scrollFactor->set(0, 0);
    // The background gets a random tint on each visit; the lower bound of 0.3 on brightness keeps
    // it from turning black.
    const double hue = random.int_(0, 359);
    const double saturation = random.float_(0, 0.8);
    const double brightness = random.float_(0.3, 1);
    bg->set_color(int32_t(px::PxColor::fromHSB(hue, saturation, brightness, 1)));
    add(bg.get());

    // The position in this list is the lane: left 0, down 1, up 2, right 3.
    keysArray = {boundKeys("note_left"), boundKeys("note_down"), boundKeys("note_up"), boundKeys("note_right")};

    strumLine = rt::make<px::PxSprite>(
        ClientPrefs::middleScroll ? PlayStateAccess::STRUM_X_MIDDLESCROLL : PlayStateAccess::STRUM_X, 50);
    strumLine->makeGraphic(px::PxG::width, 10);
    // Has to happen before generateStaticArrows(), which places the arrows at this sprite's y.
    if (ClientPrefs::downScroll) strumLine->set_y(px::PxG::height - 150);
    strumLine->scrollFactor->set(0, 0);

    comboGroup = rt::make<px::PxTypedGroup<px::PxSprite>>();
    add(comboGroup.get());
    // Just strumLineNotes is added to the screen, so an arrow is updated and drawn once. The two
    // side groups hold the same arrows again, so that a note can find its own by lane.
    strumLineNotes = rt::make<px::PxTypedGroup<StrumNote>>();
    opponentStrums = rt::make<px::PxTypedGroup<StrumNote>>();
    playerStrums = rt::make<px::PxTypedGroup<StrumNote>>();
    add(strumLineNotes.get());
    generateStaticArrows(0);
    generateStaticArrows(1);

    grpNoteSplashes = rt::make<px::PxTypedGroup<NoteSplash>>();
    add(grpNoteSplashes.get());
    NoteSplash::addWarmUp(*grpNoteSplashes);

    // Made even when the chart has no voices, so the code below can use it without a test.
    vocals = rt::make<px::PxSound>();
    if (chartField("needsVoices").asBool())
        if (auto voices = Paths::voices(chartField("song").toString())) vocals->loadEmbedded(voices);

    // The order matters: making the notes collects the types in use, the scripts are started from
    // that collection, and then it is no longer needed.
    generateSong(chartField("song").toString());
    startNoteTypeScripts();
    noteTypeMap.reset();
    makeTexts();
    px::PxG::mouse->set_visible(false);

    if (!ClientPrefs::controllerMode) {
        // The listeners capture a bare `this`, so destroy() must take them off before the object
        // goes.
        keyListeners_ = std::make_unique<px::PxStageListeners>();
        keyListeners_->add(app::KeyboardEvent::KEY_DOWN, [this](app::Event& e) {
            if (auto* key = dynamic_cast<app::KeyboardEvent*>(&e)) onKeyPress(key->keyCode);
        });
        keyListeners_->add(app::KeyboardEvent::KEY_UP, [this](app::Event& e) {
            if (auto* key = dynamic_cast<app::KeyboardEvent*>(&e)) onKeyRelease(key->keyCode);
        });
    }
    MusicBeatState::create();
}

void EditorPlayState::generateStaticArrows(int32_t player) {
    const double x = ClientPrefs::middleScroll ? PlayStateAccess::STRUM_X_MIDDLESCROLL : PlayStateAccess::STRUM_X;
    for (int32_t i = 0; i < 4; ++i) {
        double target = 1;
        // Opponent arrows that are switched off get alpha 0 but are still made, because
        // updateNote() takes the opponent notes' positions from them.
        if (player < 1) target = !ClientPrefs::opponentStrums ? 0 : ClientPrefs::middleScroll ? 0.35 : 1;
        auto strum = rt::make<StrumNote>(x, strumLine->y, i, player);
        strum->downScroll = ClientPrefs::downScroll;
        strum->set_alpha(target);
        if (player == 1) {
            playerStrums->add(strum.get());
        } else {
            // With middle scroll the opponent's arrows are split around the player's: lanes 0 and
            // 1 move by 310, lanes 2 and 3 by a further half screen plus 25. At a width of 1280
            // that is 975 in all. makeNotes() moves the notes by the same amounts.
            if (ClientPrefs::middleScroll) {
                strum->set_x(strum->x + 310);
                if (i > 1) strum->set_x(strum->x + px::PxG::width * 0.5 + 25);
            }
            opponentStrums->add(strum.get());
        }
        strumLineNotes->add(strum.get());
        strum->postAddedToGroup();
    }
}

void EditorPlayState::makeTexts() {
    const std::string font = Paths::font("vcr.ttf");
    const double width = px::PxG::width - 20;
    auto line = [&](double y, double fieldWidth, const std::string& text, int32_t size, const char* align,
                    double border) {
        auto t = rt::make<px::PxText>(10, y, fieldWidth, text, size);
        t->setFormat(font, size, int32_t(0xFFFFFFFF), std::string(align), px::PxTextBorderStyle::OUTLINE,
                     int32_t(0xFF000000));
        t->scrollFactor->set(0, 0);
        t->set_borderSize(border);
        add(t.get());
        return t;
    };
    scoreTxt = line(px::PxG::height - 50, width, "Hits: 0 | Misses: 0", 20, "center", 1.25);
    scoreTxt->set_visible(!ClientPrefs::hideHud);
    sectionTxt = line(580, width, "Section: 0", 20, "center", 1.25);
    // The three counters sit 30 apart, at 580, 610 and 640.
    beatTxt = line(sectionTxt->y + 30, width, "Beat: 0", 20, "center", 1.25);
    stepTxt = line(beatTxt->y + 30, width, "Step: 0", 20, "center", 1.25);
    // This text does not change, so no member keeps it.
    line(px::PxG::height - 24, 0, "Press ESC to Go Back to Chart Editor", 16, "left", 2);
}

// A note-type script runs once, right after the notes are made, and is closed a tenth of a second
// later. The host is found by name, so the test play runs without it in a build that lacks it.
void EditorPlayState::startNoteTypeScripts() {
    if (!noteTypeMap) return;
    const rt::ClassInfo* host = rt::ClassInfo::find("editors.EditorLua");
    for (const auto& [type, used] : *noteTypeMap) {
        const std::string path = Paths::modFolders("custom_notetypes/" + type + ".lua");
        std::error_code missing;
        // A type without a script file is simply passed over. The error_code overload reports a
        // missing path as false and does not throw.
        if (!host || !std::filesystem::is_regular_file(path, missing)) continue;
        const rt::Value args[] = {rt::Value(path)};
        // The host runs onCreate from its constructor, so by the time this returns the script has
        // already worked on the arrows and notes.
        rt::Ref<rt::Object> script = host->construct(args);
        if (!script) continue;
        scripts_.push_back(script);
        auto timer = rt::make<px::PxTimer>();
        // Both are held weakly so that the timer keeps neither alive. If the test play is left
        // within the tenth of a second, destroy() drops the script and the timer finds nothing to
        // stop.
        rt::WeakRef<EditorPlayState> self(this);
        rt::WeakRef<rt::Object> weak(script.get());
        timer->start(0.1, [self, weak](px::PxTimer&) {
            rt::Object* s = weak.get();
            if (!s) return;
            // Stopped before it is erased, since the list may hold the last reference to it.
            rt::callMethod(rt::Value(s), "stop", {});
            if (EditorPlayState* state = self.get())
                std::erase_if(state->scripts_, [s](const rt::Ref<rt::Object>& r) { return r.get() == s; });
        });
    }
}

// ================================================================================================
// the notes
// ================================================================================================

void EditorPlayState::generateSong(const std::string&) {
    const std::string song = chartField("song").toString();
    // The music starts at volume 0 and is paused at once: loaded, but silent through the lead-in
    // until startSong() sets its position and volume.
    if (px::SoundFrontEnd* front = MenuAudio::front()) front->playMusic(rt::Value(Paths::inst(song)), 0, false);
    if (px::PxSound* m = music()) {
        m->pause();
        // The music belongs to the sound front end and may outlive this state, so its callback
        // must not hold a bare pointer.
        rt::WeakRef<EditorPlayState> self(this);
        m->onComplete = [self] {
            if (EditorPlayState* state = self.get()) state->endSong();
        };
    }
    vocals->pause();
    vocals->set_volume(0);
    // Must come before makeNotes(), which spaces the hold pieces by Conductor::stepCrochet.
    Conductor::changeBPM(chartField("bpm").asFloat());

    notes = rt::make<px::PxTypedGroup<Note>>();
    add(notes.get());
    makeNotes();
    // makeNotes() appends in chart order, hold pieces right after their head, while spawnNotes()
    // takes from the front and stops at the first note not yet due. The stable sort leaves notes
    // that compare equal in the order they were made.
    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(),
                     [](const rt::Ref<Note>& a, const rt::Ref<Note>& b) { return sortByShit(*a, *b) < 0; });
    generatedMusic = true;
}

void EditorPlayState::makeNotes() {
    const rt::Array* sections = chartField("notes").array();
    if (!sections) return;
    const double stepCrochet = Conductor::stepCrochet;
    // Counted against the bound as the play state counts a chart: one edited past it plays
    // without its notes.
    try {
        Song::checkNoteCount(Song::countNotes(PlayStateAccess::SONG, stepCrochet));
    } catch (const rt::Exception& e) {
        RT_TRACE(e.value().toString() + ": the song plays without them");
        return;
    }
    const double speed2 = px::PxMath::roundDecimal(chartField("speed").asFloat(), 2);
    const rt::Array* typeList = ChartingState::noteTypeList.get();
    // Places a note on its side's half, as the arrows are placed. For notes with copyX set,
    // updateNote() later takes x from the arrow instead.
    auto shift = [](Note& n) {
        if (n.mustPress) {
            n.set_x(n.x + px::PxG::width / 2.0);
        } else if (ClientPrefs::middleScroll) {
            n.set_x(n.x + 310);
            if (n.noteData > 1) n.set_x(n.x + px::PxG::width / 2.0 + 25);
        }
    };
    for (const rt::Value& section : sections->items) {
        const rt::Array* entries = recordField(section, "sectionNotes").array();
        if (!entries) continue;
        const bool mustHit = recordField(section, "mustHitSection").asBool();
        for (const rt::Value& entry : entries->items) {
            const rt::Array* e = entry.array();
            // An entry needs at least a numeric time and a numeric lane; anything else is skipped
            // and the rest of the section still loads.
            if (!e || e->length() < 2 || !e->get(0).isNumber() || !e->get(1).isNumber()) continue;
            const double time = e->get(0).asFloat();
            const double raw = e->get(1).asFloat();
            // Written as !(raw > -1) so that NaN is turned away along with -1 and below. Notes
            // before the start position are left out, as the song begins after them.
            if (!(raw > -1) || !std::isfinite(raw) || time < startPos) continue;
            const int32_t lane = rt::toInt(std::fmod(raw, 4.0));
            // Lanes 0 to 3 belong to the section's own side and higher ones to the other. In a
            // mustHitSection, 6 gives lane 2 for the opponent.
            const bool mustPress = raw > 3 ? !mustHit : mustHit;

            rt::Ref<Note> prev = unspawnNotes.empty() ? nullptr : unspawnNotes.back();
            auto head = rt::make<Note>(time, lane, prev);
            head->mustPress = mustPress;
            head->sustainLength = e->length() > 2 ? e->get(2).asFloat() : 0;
            // A text is used as the type's name, a number as an index into the editor's list. An
            // index outside the list leaves the note without a type.
            const rt::Value type = e->length() > 3 ? e->get(3) : rt::Value();
            std::optional<std::string> typeName;
            if (type.isString()) {
                typeName = type.asString();
            } else if (type.isNumber() && typeList) {
                const int32_t index = type.asInt();
                if (index >= 0 && index < typeList->length()) typeName = typeList->get(index).toString();
            }
            head->set_noteType(typeName);
            head->scrollFactor->set(0, 0);
            // The head goes in before its pieces, because the first piece takes the last note of
            // the list as its predecessor, and each later one the piece before it.
            unspawnNotes.push_back(head);

            const auto pieces = int64_t(Song::holdPieces(head->sustainLength, stepCrochet));
            for (int64_t k = 0; k < pieces; ++k) {
                // With a step of 125 ms and speed 2, a hold at 1000 gets pieces at 1062.5, 1187.5,
                // 1312.5 and so on.
                auto piece = rt::make<Note>(time + stepCrochet * double(k) + stepCrochet / speed2, lane,
                                            unspawnNotes.back(), true);
                piece->mustPress = mustPress;
                piece->set_noteType(head->noteType);
                piece->scrollFactor->set(0, 0);
                unspawnNotes.push_back(piece);
                shift(*piece);
            }
            shift(*head);
            // A type already in the map is not added again, so its script starts once however many
            // notes use it.
            if (noteTypeMap) noteTypeMap->emplace(head->noteType.value_or(""), true);
        }
    }
}

// ================================================================================================
// the frame loop
// ================================================================================================

void EditorPlayState::update(double elapsed) {
    // The rest of the frame still runs after leave(), so it must not tear down anything used
    // below.
    if (px::PxG::keys && px::PxG::keys->checkStatus(KEY_ESCAPE, px::InputState::JUST_PRESSED)) leave();

    const double d = elapsed * 1000;
    if (startingSong) {
        timerToStart -= d;
        // During the lead-in the position comes from the countdown, so notes already move toward
        // the arrows before the music plays.
        Conductor::songPosition = startPos - timerToStart;
        if (timerToStart < 0) startSong();
    } else {
        // Between steps the clock runs on frame time alone; stepHit() compares it with the music
        // and corrects it.
        Conductor::songPosition += d;
    }

    // Done before the loop below, so a note is placed in the same frame in which it enters the
    // group.
    spawnNotes();
    if (generatedMusic) {
        // Milliseconds per beat: 150 BPM gives 400.
        const double beatLength = 60 / chartField("bpm").asFloat() * 1000;
        // updateNote() can remove this note and others from the group, so the loop walks a copy
        // that holds them. The test before each call skips a note that an earlier one has already
        // ended.
        std::vector<rt::Ref<Note>> living;
        notes->forEachAlive([&](px::PxBasic* b) { living.push_back(static_cast<Note*>(b)); });
        for (auto& n : living)
            if (n->alive && n->exists) updateNote(n.get(), beatLength);
    }
    keyShit();

    scoreTxt->set_text("Hits: " + std::to_string(songHits) + " | Misses: " + std::to_string(songMisses));
    sectionTxt->set_text("Section: " + std::to_string(curSection));
    beatTxt->set_text("Beat: " + std::to_string(curBeat));
    stepTxt->set_text("Step: " + std::to_string(curStep));
    MusicBeatState::update(elapsed);
}

void EditorPlayState::spawnNotes() {
    if (unspawnNotes.empty() || !unspawnNotes.front()) return;
    double window = spawnTime;
    const double speed = chartField("speed").asFloat();
    // Slow notes need longer to cross the screen, so they enter earlier: at speed 0.5 the window
    // doubles. A multSpeed below 1 on the next note widens it again.
    if (speed < 1) window /= speed;
    if (unspawnNotes.front()->multSpeed < 1) window /= unspawnNotes.front()->multSpeed;
    size_t taken = 0;
    // Stopping at the first note outside the window relies on the list being sorted.
    while (taken < unspawnNotes.size() && unspawnNotes[taken]->strumTime - Conductor::songPosition < window) {
        Note* n = unspawnNotes[taken].get();
        // Inserted at the front, so later notes are drawn beneath earlier ones.
        notes->insert(0, n);
        n->spawned = true;
        ++taken;
    }
    if (taken) unspawnNotes.erase(unspawnNotes.begin(), unspawnNotes.begin() + taken);
}

void EditorPlayState::updateNote(Note* note, double beatLength) {
    // removeNote() may drop the group's reference, and the note is still used after some of those
    // calls.
    rt::Ref<Note> keep(note);
    const double speed = chartField("speed").asFloat();
    const double position = Conductor::songPosition;
    px::PxTypedGroup<StrumNote>* group = note->mustPress ? playerStrums.get() : opponentStrums.get();
    // A lane without an arrow gives null: the note is then not placed, but the hit and removal
    // steps below still apply.
    StrumNote* strum =
        note->noteData >= 0 && note->noteData < group->slotCount() ? group->member(note->noteData) : nullptr;
    if (strum) {
        const double strumX = strum->x + note->offsetX;
        const double strumY = strum->y + note->offsetY;
        const double center = strumY + Note::swagWidth / 2;
        if (note->copyAlpha) note->set_alpha(strum->alpha * note->multAlpha);
        if (note->copyX) note->set_x(strumX);
        const bool clips = note->isSustainNote && (note->mustPress || !note->ignoreNote);
        // A hold piece is cut at the arrow once it counts as played: it is the opponent's, it was
        // hit, or the piece before it was hit and this one cannot be hit yet.
        const bool consumed =
            !note->mustPress || note->wasGoodHit || (note->get_prevNote()->wasGoodHit && !note->canBeHit);
        if (note->copyY && ClientPrefs::downScroll) {
            // A note moves 0.45 pixels per millisecond times the speed. At speed 2, one due in 500
            // ms stands 450 pixels above the arrow, and at its own time it is level with it.
            double y = strumY + 0.45 * (position - note->strumTime) * speed;
            if (note->isSustainNote) {
                if (endsWithEnd(*note)) {
                    // Corrections that fit the tail to the piece before it. At speed 1 and 150 BPM
                    // the first line adds 15.75 and the second takes off about 15.33, so what
                    // remains is nearly all the 8 or -19 below.
                    y += 10.5 * (beatLength / 400) * 1.5 * speed + 46 * (speed - 1);
                    y -= 46 * (1 - beatLength / 600) * speed;
                    y += PlayStateAccess::isPixelStage ? 8 : -19;
                }
                y += Note::swagWidth / 2 - 60.5 * (speed - 1);
                y += 27.5 * (chartField("bpm").asFloat() / 100 - 1) * (speed - 1);
            }
            note->set_y(y);
            if (clips && consumed && note->y - note->offset->y * note->scale->y + note->get_height() >= center) {
                // The clip rectangle is in unscaled frame pixels, hence the division. With the
                // arrow's centre at 400, y at 380 and a scale of 0.5, 40 pixels of the frame stay,
                // counted from its bottom edge.
                const double h = (center - note->y) / note->scale->y;
                note->set_clipRect(px::PxRect::get(0, note->frameHeight - h, note->frameWidth, h));
            }
        } else if (note->copyY) {
            note->set_y(strumY - 0.45 * (position - note->strumTime) * speed);
            if (clips && consumed && note->y + note->offset->y * note->scale->y <= center) {
                // Here the cut is at the top: with the centre at 100, y at 80 and a scale of 0.5,
                // the first 40 frame pixels are hidden.
                const double y = (center - note->y) / note->scale->y;
                note->set_clipRect(
                    px::PxRect::get(0, y, note->get_width() / note->scale->x, note->get_height() / note->scale->y - y));
            }
        }
    }

    // hitByOpponent makes this run once per note, since hold pieces stay in the group after their
    // hit.
    if (!note->mustPress && note->wasGoodHit && !note->hitByOpponent && !note->ignoreNote) {
        // Brings the voices back after a miss has silenced them.
        if (chartField("needsVoices").asBool()) vocals->set_volume(1);
        const int32_t lane = rt::toInt(std::abs(double(note->noteData))) % 4;
        StrumPlayAnim(true, lane, note->isSustainNote && !endsWithEnd(*note) ? 0.3 : 0.15);
        note->hitByOpponent = true;
        // A plain note is gone as soon as it is hit. Hold pieces stay to be clipped as they pass
        // the arrow, and leave through the time limit below.
        if (!note->isSustainNote) {
            removeNote(note);
            return;
        }
    }

    // Faster songs carry a note off the screen sooner, so the delay shrinks with speed: at speed 2
    // it is half of noteKillOffset.
    if (position > note->strumTime + noteKillOffset / speed) {
        if (note->mustPress && (note->tooLate || !note->wasGoodHit)) {
            // Notes stacked on one another count as a single miss: with one at 1000, another of
            // the same lane and kind at 1006 goes with it, one at 1010 does not. They are
            // collected first so that the group does not change while it is being walked.
            std::vector<rt::Ref<Note>> twins;
            notes->forEachAlive([&](px::PxBasic* b) {
                auto* n = static_cast<Note*>(b);
                if (n != note && n->noteData == note->noteData && n->isSustainNote == note->isSustainNote &&
                    std::abs(n->strumTime - note->strumTime) < 10)
                    twins.push_back(n);
            });
            for (auto& n : twins) removeNote(n.get());
            // A note marked ignoreNote may pass without a miss and without silencing the voices.
            if (!note->ignoreNote) {
                ++songMisses;
                vocals->set_volume(0);
            }
        }
        removeNote(note);
    }
}

void EditorPlayState::removeNote(Note* note) {
    note->removeFrom(*notes);
}

// ================================================================================================
// song, voices, leaving
// ================================================================================================

void EditorPlayState::startSong() {
    startingSong = false;
    if (px::PxSound* m = music()) {
        // Music and voices are both set to the start position before they play, so they begin
        // together.
        m->set_time(startPos);
        m->play();
        m->set_volume(1);
    }
    vocals->set_volume(1);
    vocals->set_time(startPos);
    vocals->play();
}

void EditorPlayState::leave() {
    if (px::PxSound* m = music()) m->pause();
    vocals->pause();
    endSong();
}

void EditorPlayState::endSong() {
    // Reached both from leave() and from the music's own end; either way a new chart editor is
    // made.
    MusicBeatState::switchState(LoadingState::getNextState(rt::make<ChartingState>().get(), false));
}

void EditorPlayState::resyncVocals() {
    // The music's time is the reference: the voices stop, the clock takes the music's time, and
    // the voices resume from there. Without music they stay paused.
    vocals->pause();
    px::PxSound* m = music();
    if (!m) return;
    m->play();
    Conductor::songPosition = m->get_time();
    vocals->set_time(Conductor::songPosition);
    vocals->play();
}

void EditorPlayState::stepHit() {
    MusicBeatState::stepHit();
    px::PxSound* m = music();
    // A drift of 15 ms is left alone, one of 25 ms is corrected. Seeking at every small difference
    // would break up the sound.
    if (m && std::abs(m->get_time() - Conductor::songPosition) > 20) resyncVocals();
}

void EditorPlayState::beatHit() {
    MusicBeatState::beatHit();
    if (!generatedMusic || !notes) return;
    // In both directions the notes furthest along their way end up last in the group, and so are
    // drawn on top.
    const int32_t order = ClientPrefs::downScroll ? px::PxGroup::ASCENDING : px::PxGroup::DESCENDING;
    notes->sort(
        [](int32_t o, px::PxBasic* a, px::PxBasic* b) {
            const double ya = static_cast<px::PxObject*>(a)->y, yb = static_cast<px::PxObject*>(b)->y;
            return ya < yb ? o : ya > yb ? -o : 0;
        },
        order);
}

void EditorPlayState::onFocusLost() {
    // Focus can be lost before create() has made the voices.
    if (vocals) vocals->pause();
    MusicBeatState::onFocusLost();
}

void EditorPlayState::onFocus() {
    if (vocals) vocals->play();
    MusicBeatState::onFocus();
}

void EditorPlayState::destroy() {
    if (px::PxSound* m = music()) m->stop();
    if (vocals) {
        vocals->stop();
        vocals->destroy();
    }
    // From here on no key event can reach this object through its captured pointer.
    keyListeners_.reset();
    // Letting go of a host closes its Lua state through its destructor, even if its timer has not
    // fired yet.
    scripts_.clear();
    // Cleared only if it still points here, so a newer test play that has already taken the
    // pointer keeps it.
    if (instance.get() == this) instance = nullptr;
    MusicBeatState::destroy();
}

// ================================================================================================
// reflection
// ================================================================================================

RT_REGISTER_CLASS(EditorPlayState, "editors.EditorPlayState", MusicBeatState) {
    b.constructor<double>({rt::Value(0)});
    // This is the name EditorLua::testPlay looks up; it gives null when no test play is running.
    b.staticProperty("instance", [] { return rt::Value(EditorPlayState::instance.get()); });
    // Note-type scripts reach the fields by these strings through getProperty and the group
    // functions, so renaming one breaks the scripts that use it.
    b.field("strumLine", &EditorPlayState::strumLine);
    b.field("comboGroup", &EditorPlayState::comboGroup);
    b.field("strumLineNotes", &EditorPlayState::strumLineNotes);
    b.field("opponentStrums", &EditorPlayState::opponentStrums);
    b.field("playerStrums", &EditorPlayState::playerStrums);
    b.field("grpNoteSplashes", &EditorPlayState::grpNoteSplashes);
    b.field("notes", &EditorPlayState::notes);
    b.field("unspawnNotes", &EditorPlayState::unspawnNotes);
    b.field("generatedMusic", &EditorPlayState::generatedMusic);
    b.field("vocals", &EditorPlayState::vocals);
    b.field("startOffset", &EditorPlayState::startOffset);
    b.field("startPos", &EditorPlayState::startPos);
    b.field("scoreTxt", &EditorPlayState::scoreTxt);
    b.field("stepTxt", &EditorPlayState::stepTxt);
    b.field("beatTxt", &EditorPlayState::beatTxt);
    b.field("sectionTxt", &EditorPlayState::sectionTxt);
    b.field("timerToStart", &EditorPlayState::timerToStart);
    b.field("keysArray", &EditorPlayState::keysArray);
    b.field("songHits", &EditorPlayState::songHits);
    b.field("songMisses", &EditorPlayState::songMisses);
    b.field("startingSong", &EditorPlayState::startingSong);
    b.field("noteKillOffset", &EditorPlayState::noteKillOffset);
    b.field("spawnTime", &EditorPlayState::spawnTime);
    b.field("combo", &EditorPlayState::combo);
    b.field("COMBO_X", &EditorPlayState::COMBO_X);
    b.field("COMBO_Y", &EditorPlayState::COMBO_Y);
    b.method("generateStaticArrows", &EditorPlayState::generateStaticArrows);
    b.method("generateSong", &EditorPlayState::generateSong);
    b.method("startSong", &EditorPlayState::startSong);
    b.method("endSong", &EditorPlayState::endSong);
    b.method("resyncVocals", &EditorPlayState::resyncVocals);
    b.method("onKeyPress", &EditorPlayState::onKeyPress);
    b.method("onKeyRelease", &EditorPlayState::onKeyRelease);
    b.method("getKeyFromEvent", &EditorPlayState::getKeyFromEvent);
    b.method("keyShit", &EditorPlayState::keyShit);
    b.method("goodNoteHit", &EditorPlayState::goodNoteHit);
    b.method("noteMiss", &EditorPlayState::noteMiss);
    b.method("popUpScore", &EditorPlayState::popUpScore);
    b.method("spawnNoteSplashOnNote", &EditorPlayState::spawnNoteSplashOnNote);
    b.method("spawnNoteSplash", &EditorPlayState::spawnNoteSplash, {rt::Value()});
    b.method("StrumPlayAnim", &EditorPlayState::StrumPlayAnim);
    // A missing argument or one that is no Note compares as equal, giving 0, so a sort called by
    // name does not fail on it.
    b.rawMethod("sortHitNotes", [](EditorPlayState&, rt::Args a) {
        auto* x = a.size() > 0 ? dynamic_cast<Note*>(a[0].object()) : nullptr;
        auto* y = a.size() > 1 ? dynamic_cast<Note*>(a[1].object()) : nullptr;
        return rt::Value(x && y ? EditorPlayState::sortHitNotes(*x, *y) : 0);
    });
    b.rawMethod("sortByShit", [](EditorPlayState&, rt::Args a) {
        auto* x = a.size() > 0 ? dynamic_cast<Note*>(a[0].object()) : nullptr;
        auto* y = a.size() > 1 ? dynamic_cast<Note*>(a[1].object()) : nullptr;
        return rt::Value(x && y ? EditorPlayState::sortByShit(*x, *y) : 0);
    });
}

}  // namespace game
