// Alphabet: the game's sprite-font text, one letter sprite (AlphaCharacter) per drawn character, all
// cut from the letter atlas "alphabet". The letters are members of the text's sprite group, so
// moving, fading, tinting, hiding or scaling the text acts on every letter. Text breaks into rows at
// line feeds (and "\n" written as two characters); plain text also wraps at a word gap once a row
// passes 65% of the game's width. Rows align left of, centred on or right of the text's x. A text
// can be a menu item gliding toward the slot `targetY`.
//
// Ownership: the group owns the letters; `letters` holds the same sprites in text order. A new text
// kills, removes and destroys the old letters, so rewriting a text never grows the member list.
// A letter's `parent` is a weak back-pointer to its text.
//
// Sections (Alphabet.cpp): the letter table; letters; text and layout; alignment and scale;
// menu-item motion; registration.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "px/group/PxSpriteGroup.h"
#include "px/math/PxPoint.h"
#include "runtime/EnumInfo.h"

namespace game {

enum class Alignment { LEFT, CENTERED, RIGHT };

class Alphabet;

// One letter of a sprite-font text: a sprite playing one looping animation of the letter atlas.
class AlphaCharacter : public px::PxSprite {
    RT_CLASS(AlphaCharacter)
public:
    // What the letter table knows of one character beyond its being drawable.
    struct Letter {
        std::optional<std::string> anim;                   // animation stem in place of the character
        std::optional<std::array<double, 2>> offsets;      // correction in plain text (x right, y up)
        std::optional<std::array<double, 2>> offsetsBold;  // correction in bold text
    };
    // Every drawable character (one UTF-8 character, lower case) and its entry, if any.
    static const std::map<std::string, std::optional<Letter>>& allLetters();
    // True when the text's first character is an ASCII letter.
    static bool isTypeAlphabet(const std::string& c);

    AlphaCharacter(double x, double y, const std::string& character, bool bold, const rt::Ref<Alphabet>& parent);

    std::string image;
    rt::WeakRef<Alphabet> parent;
    double alignOffset = 0;
    std::vector<double> letterOffset{0, 0};
    rt::Ref<px::PxPoint> spawnPos = rt::make<px::PxPoint>();
    rt::Ref<px::PxPoint> spawnScale = rt::make<px::PxPoint>();
    int32_t row = 0;
    double rowWidth = 0;

    const std::string& get_image() const { return image; }
    // Loads the frames of that atlas, keeps the playing animation and rescales from the parent.
    const std::string& set_image(const std::string& key);
    // Lowers a plain letter so that its bottom lies 110 pixels below its y.
    void updateLetterOffset();

private:
    void playLetter(const std::string& name);
};

class Alphabet : public px::PxTypedSpriteGroup<AlphaCharacter> {
    RT_CLASS(Alphabet)
public:
    // Height of one row at scale 1; every layout reads the current value.
    static double Y_PER_ROW;

    Alphabet(double x, double y, const std::string& text = "", bool bold = false);

    std::string text;
    bool bold = false;
    std::vector<rt::Ref<AlphaCharacter>> letters;
    bool isMenuItem = false;
    int32_t targetY = 0;
    bool changeX = true;
    bool changeY = true;
    Alignment alignment = Alignment::LEFT;
    double scaleX = 1;
    double scaleY = 1;
    int32_t rows = 0;
    rt::Ref<px::PxPoint> distancePerItem = rt::make<px::PxPoint>(20, 120);
    rt::Ref<px::PxPoint> startPosition = rt::make<px::PxPoint>();

    const std::string& get_text() const { return text; }
    Alignment get_alignment() const { return alignment; }
    double get_scaleX() const { return scaleX; }
    double get_scaleY() const { return scaleY; }
    // Replaces every letter with those of the new text, then aligns.
    virtual const std::string& set_text(const std::string& value);
    void clearLetters();
    void createLetters(const std::string& newText);
    void updateAlignment();
    Alignment set_alignment(Alignment value);
    // "right", "center" or "centered" (any case, trimmed); anything else LEFT.
    void setAlignmentFromString(const std::string& word);
    double set_scaleX(double value);
    double set_scaleY(double value);
    void update(double elapsed) override;
    void snapToPosition();

private:
    // Reused by every layout, so a text that is rewritten often allocates no new list.
    std::vector<double> rowWidths_;
};

}  // namespace game

RT_DECLARE_ENUM(game::Alignment);
