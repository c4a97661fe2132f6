// EditorPlayState: the chart editor's test play. It plays the chart in PlayState.SONG (read, never
// written) from a chosen time: the player's four lanes are judged by the keys, the opponent's
// notes play themselves; Escape or the end of the instrumental returns to a new chart editor.
// It keeps no score and no health, only hits, misses and the combo. Everything it shows is owned
// by its display list; the voices are its own sound, paused and resumed by the state itself.
//
// The class is spread over two files:
//   EditorPlayState.cpp        construction, the screen, the notes, the song clock, the frame loop
//   EditorPlayState.input.cpp  keys, hits, misses, judgement pop-ups, splashes, receptor flashes
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/sound/PxSound.h"
#include "px/text/PxText.h"
#include "source/menus/MusicBeatState.h"
#include "source/play/Note.h"
#include "source/play/NoteSplash.h"
#include "source/play/StrumNote.h"

namespace px {
class PxStageListeners;
}

namespace game {

class EditorPlayState : public MusicBeatState {
    RT_CLASS(EditorPlayState)
public:
    // The running test play; the note-type scripts reach its fields by name through it.
    static rt::WeakRef<EditorPlayState> instance;

    explicit EditorPlayState(double startPos = 0);
    ~EditorPlayState() override;

    rt::Ref<px::PxSprite> strumLine;
    rt::Ref<px::PxTypedGroup<px::PxSprite>> comboGroup;
    rt::Ref<px::PxTypedGroup<StrumNote>> strumLineNotes;
    rt::Ref<px::PxTypedGroup<StrumNote>> opponentStrums;
    rt::Ref<px::PxTypedGroup<StrumNote>> playerStrums;
    rt::Ref<px::PxTypedGroup<NoteSplash>> grpNoteSplashes;
    rt::Ref<px::PxTypedGroup<Note>> notes;
    // Notes not spawned yet, by ascending time; only the front is looked at each frame.
    std::vector<rt::Ref<Note>> unspawnNotes;
    bool generatedMusic = false;
    rt::Ref<px::PxSound> vocals;
    double startOffset = 0;  // the lead-in, one beat
    double startPos = 0;     // chart time the test play starts at (ms)
    rt::Ref<px::PxText> scoreTxt;
    rt::Ref<px::PxText> stepTxt;
    rt::Ref<px::PxText> beatTxt;
    rt::Ref<px::PxText> sectionTxt;
    double timerToStart = 0;
    // The note types met while making the notes; dropped at the end of create.
    std::optional<std::map<std::string, bool>> noteTypeMap = std::map<std::string, bool>();
    std::vector<std::vector<int32_t>> keysArray;
    int32_t songHits = 0;
    int32_t songMisses = 0;
    bool startingSong = true;
    double noteKillOffset = 350;
    double spawnTime = 2000;
    int32_t combo = 0;
    double COMBO_X = 400;
    double COMBO_Y = 340;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void onFocusLost() override;
    void onFocus() override;
    void stepHit() override;
    void beatHit() override;

    void generateStaticArrows(int32_t player);
    void generateSong(const std::string& dataPath);
    void startSong();
    void endSong();
    void resyncVocals();

    // ---- keys and judgement
    void onKeyPress(int32_t keyCode);
    void onKeyRelease(int32_t keyCode);
    int32_t getKeyFromEvent(int32_t key) const;
    void keyShit();
    void goodNoteHit(Note* note);
    void noteMiss();
    void popUpScore(Note* note);
    static int32_t sortHitNotes(const Note& a, const Note& b);
    static int32_t sortByShit(const Note& a, const Note& b);
    void spawnNoteSplashOnNote(Note* note);
    void spawnNoteSplash(double x, double y, int32_t data, Note* note = nullptr);
    void StrumPlayAnim(bool isDad, int32_t id, double time);

    // The rating a timing difference (ms) earns: "sick", "good", "bad" or "shit".
    static std::string judge(double diff);

private:
    void makeNotes();
    void startNoteTypeScripts();
    void makeTexts();
    void leave();
    void spawnNotes();
    void updateNote(Note* note, double beatLength);
    void removeNote(Note* note);
    bool controlHeld(const std::string& name) const;

    std::unique_ptr<px::PxStageListeners> keyListeners_;
    // The note-type scripts, each closed by its timer shortly after create.
    std::vector<rt::Ref<rt::Object>> scripts_;
};

}  // namespace game
