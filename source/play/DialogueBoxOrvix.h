// DialogueBoxOrvix: the speech-bubble dialogue overlay played between songs. A white veil fades in,
// the bubble opens at the bottom of the screen, the speaker's portrait (DialogueCharacter) slides in
// from its side while the others slide out, and each line types itself into the bubble
// (TypedAlphabet). Accept finishes a line's typing, then moves to the next line; after the last
// one the bubble closes, the veil and portraits leave, and `finishThing` is called.
//
// DialogueCharacter: one speaker's portrait, an animated sprite whose expressions come from a
// dialogue portrait file (images/dialogue/<name>.json). Each expression has a talking variant
// (shown while the words type) and an idle one ("<anim>-IDLE"), each with its own draw offset.
//
// The dialogue file and its lines stay untyped records, so the defaults a line takes are written
// back where a script holding the same record sees them. Names from data (portraits, their images)
// go through Paths and AssetName, so none reaches outside the asset and mods folders.
//
// Ownership: the box is a sprite group owning its veil, portraits, bubble and text; `arrayCharacters`
// holds the same portraits. The first line starts with the first update, after the caller has set
// the callbacks, so "next line" is reported for the first line too.
//
// Sections (DialogueBoxOrvix.cpp): portraits; files; construction; lines; the frame; closing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "px/group/PxSpriteGroup.h"
#include "runtime/Containers.h"
#include "source/menus/TypedAlphabet.h"

namespace game {

class DialogueCharacter : public px::PxSprite {
    RT_CLASS(DialogueCharacter)
public:
    static std::string IDLE_SUFFIX;        // "-IDLE"
    static std::string DEFAULT_CHARACTER;  // "bf"
    static double DEFAULT_SCALE;           // 0.7
    // A portrait file larger than this is refused (the default portrait stands in); past
    // kMaxAnimations its expressions are cut (traced).
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 20;
    static constexpr int32_t kMaxAnimations = 1000;

    explicit DialogueCharacter(double x = 0, double y = 0, const std::optional<std::string>& name = std::nullopt);

    // The portrait file as read (a record; empty when even the default portrait could not be read).
    rt::Value jsonFile;
    // Expression name -> its record, in file order.
    rt::Ref<rt::Map> dialogueAnimations = rt::make<rt::Map>();
    double startingPos = 0;
    bool isGhost = false;
    std::string curCharacter = "bf";
    int32_t skiptimer = 0;
    int32_t skipping = 0;

    // The first of: the mod folders' file, the assets' file, the default portrait's file.
    void reloadCharacterJson(const std::string& name);
    void reloadAnimations();
    // Shows the expression (a random one when unknown) and its offset; idle when asked or when the
    // expression has no separate talking frames.
    void playAnim(const std::optional<std::string>& name = std::nullopt, bool playIdle = false);
    bool animationIsLoop() const;

    // "dialogue_pos" of the file ("" when missing).
    std::string position() const;
};

class DialogueBoxOrvix : public px::PxTypedSpriteGroup<px::PxSprite> {
    RT_CLASS(DialogueBoxOrvix)
public:
    static double LEFT_CHAR_X;      // -60
    static double RIGHT_CHAR_X;     // -100
    static double DEFAULT_CHAR_Y;   // 60
    static int32_t DEFAULT_TEXT_X;  // 175
    static int32_t DEFAULT_TEXT_Y;  // 432
    static int32_t LONG_TEXT_ADD;   // 24
    // Longest line shown, in characters; the rest of a longer one is left out (with a trace line).
    // Every character is a sprite, and the bubble shows about a hundred.
    static constexpr size_t kMaxLineLength = 1000;
    // A dialogue file larger than kMaxFileBytes is refused as a broken one is (as large as the
    // dialogue editor loads); past kMaxLines its lines are cut, and past kMaxPortraits speakers
    // the later ones speak without a portrait (each is a sheet of its own), both traced.
    static constexpr uint64_t kMaxFileBytes = uint64_t(8) << 20;
    static constexpr int32_t kMaxLines = 10000;
    static constexpr size_t kMaxPortraits = 32;

    // The parsed dialogue file: a record whose "dialogue" holds at least one line record.
    explicit DialogueBoxOrvix(const rt::Value& dialogueList, const std::optional<std::string>& song = std::nullopt);

    rt::Ref<TypedAlphabet> dialogue;
    rt::Value dialogueList;
    std::function<void()> finishThing;
    std::function<void()> nextDialogueThing;
    std::function<void()> skipDialogueThing;
    rt::Ref<px::PxSprite> bgFade;
    rt::Ref<px::PxSprite> box;
    std::string textToType;
    std::vector<rt::Ref<DialogueCharacter>> arrayCharacters;
    int32_t currentText = 0;
    double offsetPos = -600;
    std::vector<std::string> textBoxTypes{"normal", "angry"};
    std::string curCharacter;
    bool dialogueStarted = false;
    bool dialogueEnded = false;
    int32_t scrollSpeed = 4000;
    rt::Ref<TypedAlphabet> daText;
    bool ignoreThisFrame = true;
    std::string closeSound = "dialogueClose";
    double closeVolume = 1;
    int32_t lastCharacter = -1;
    std::string lastBoxType;

    // Reads and parses a dialogue file (the file system when a file is there, else the asset
    // library). Raises a clear error for text that is not JSON or a file without a list of line
    // records.
    static rt::Value parseDialogue(const std::string& path);
    // The song's dialogue file data/<song>/<name>.json from the mod folders, else the assets; null
    // (with the reason traced) when it is missing or badly formatted, so the song goes on without it.
    static rt::Value loadDialogue(const std::string& song, const std::string& name);
    // Draw offset of a speech bubble for its current animation and flip.
    static void updateBoxOffsets(px::PxSprite* box);
    // Whether player 1's accept action went down in this step.
    static bool acceptJustPressed();

    void spawnCharacters();
    void startNextDialog();
    void update(double elapsed) override;

private:
    // Set once the closing has ended, so the finish callback runs once even if the box is updated on.
    bool closed_ = false;
    rt::Ref<rt::Array> lines() const;
    void beginClosing();
    void updateClosing(double elapsed);
    void movePortraits(double elapsed);
};

}  // namespace game
