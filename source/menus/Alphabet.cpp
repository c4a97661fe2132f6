// Sprite-font text: the letter table, letter sprites, layout, alignment, scaling and menu motion.
#include "source/menus/Alphabet.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"
#include "runtime/Text.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"

namespace game {

// ---- the letter table

const std::map<std::string, std::optional<AlphaCharacter::Letter>>& AlphaCharacter::allLetters() {
    using L = Letter;
    using P = std::array<double, 2>;
    // Built once, on the first call, and shared by all letters. A key with no value is a character
    // that can be drawn but needs no special name or offset; a character without a key is skipped
    // by createLetters.
    static const std::map<std::string, std::optional<Letter>> table = [] {
        std::map<std::string, std::optional<Letter>> t;
        // Only lower-case letters are keys, so a lookup has to lower its character first.
        for (char c = 'a'; c <= 'z'; ++c) t[std::string(1, c)] = std::nullopt;
        for (char c = '0'; c <= '9'; ++c) t[std::string(1, c)] = std::nullopt;
        for (const char* k : {"_", "#", "$", "%", "@", "[", "|"}) t[k] = std::nullopt;
        t["&"] = L{std::nullopt, std::nullopt, P{0, 2}};
        t["("] = L{std::nullopt, std::nullopt, P{0, 5}};
        t[")"] = L{std::nullopt, std::nullopt, P{0, 5}};
        t["*"] = L{std::nullopt, P{0, 28}, std::nullopt};
        t["+"] = L{std::nullopt, P{0, 7}, P{0, -12}};
        t["-"] = L{std::nullopt, P{0, 16}, P{0, -30}};
        t["<"] = L{std::nullopt, std::nullopt, P{0, 4}};
        t[">"] = L{std::nullopt, std::nullopt, P{0, 4}};
        t["'"] = L{"apostrophe", P{0, 32}, std::nullopt};
        t["\""] = L{"quote", P{0, 32}, P{0, 0}};
        t["!"] = L{"exclamation", std::nullopt, P{0, 10}};
        t["?"] = L{"question", std::nullopt, P{0, 4}};
        t["."] = L{"period", std::nullopt, P{0, -44}};
        t["\xE2\x9D\x9D"] = L{"start quote", P{0, 24}, P{0, -5}};
        t["\xE2\x9D\x9E"] = L{"end quote", P{0, 24}, P{0, -5}};
        t[":"] = L{std::nullopt, P{0, 2}, std::nullopt};
        t[";"] = L{std::nullopt, P{0, -2}, std::nullopt};
        t["]"] = L{std::nullopt, P{0, -1}, std::nullopt};
        t["^"] = L{std::nullopt, P{0, 28}, std::nullopt};
        t[","] = L{"comma", P{0, -6}, std::nullopt};
        t["\\"] = L{"back slash", P{0, 0}, std::nullopt};
        t["/"] = L{"forward slash", P{0, 0}, std::nullopt};
        t["~"] = L{std::nullopt, P{0, 16}, std::nullopt};
        return t;
    }();
    return table;
}

// Looks at the first byte only and accepts just ASCII letters; accented and other multi-byte
// characters give false and take the "normal" style.
bool AlphaCharacter::isTypeAlphabet(const std::string& c) {
    if (c.empty()) return false;
    unsigned char first = static_cast<unsigned char>(c[0]);
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

// ---- letters

AlphaCharacter::AlphaCharacter(double x, double y, const std::string& character, bool bold,
                               const rt::Ref<Alphabet>& owner)
    : px::PxSprite(x, y) {
    beginConstructionHold();
    // Has to come before set_image, which takes the letter's scale from the parent.
    parent = owner.get();
    set_image("alphabet");
    antialiasing = ClientPrefs::globalAntialiasing;

    const std::string lower = rt::toLowerAscii(character);
    const auto& table = allLetters();
    const Letter* entry = nullptr;
    // Starts from the question mark's entry, which stays only when the character has no key. A
    // listed character replaces it, with null if it has no special data: "a" ends with null and
    // keeps its own name, an unlisted one becomes "question".
    if (auto q = table.find("?"); q != table.end() && q->second) entry = &*q->second;
    if (auto it = table.find(lower); it != table.end()) entry = it->second ? &*it->second : nullptr;

    std::string suffix;
    if (bold) {
        suffix = " bold";
        if (entry && entry->offsetsBold) letterOffset = {(*entry->offsetsBold)[0], (*entry->offsetsBold)[1]};
    } else if (isTypeAlphabet(lower)) {
        // Lowering changed nothing means the character was lower case: "a" plays "a lowercase",
        // "A" plays "a uppercase". Plain letters take no offset from the table.
        suffix = lower == character ? " lowercase" : " uppercase";
    } else {
        suffix = " normal";
        if (entry && entry->offsets) letterOffset = {(*entry->offsets)[0], (*entry->offsets)[1]};
    }
    // A bold "." becomes "period bold", a plain "7" becomes "7 normal".
    const std::string stem = entry && entry->anim ? *entry->anim : lower;
    playLetter(stem + suffix);
    // A character the atlas lacks shows the question mark of its style.
    if (!animation->get_curAnim()) playLetter(std::string("question") + (suffix == " bold" ? " bold" : " normal"));

    updateHitbox();
    updateLetterOffset();
    endConstructionHold();
}

// Registers the atlas frames starting with this name as a looping animation at 24 frames a second.
// If none results, nothing is played, and the constructor notices that by the absent current
// animation.
void AlphaCharacter::playLetter(const std::string& name) {
    animation->addByPrefix(name, name, 24, true);
    if (animation->exists(name)) animation->play(name, true);
}

const std::string& AlphaCharacter::set_image(const std::string& key) {
    std::optional<std::string> playing;
    // Remembered before the atlas is swapped, so that the same letter can be registered again from
    // the new frames. During construction nothing plays yet and the constructor picks the
    // animation itself.
    if (animation && animation->get_curAnim()) playing = animation->get_name();
    image = key;
    set_frames(Paths::getSparrowAtlas(key));
    Alphabet* owner = parent.get();
    scale->set(owner ? owner->scaleX : 1, owner ? owner->scaleY : 1);
    alignOffset = 0;
    if (playing) {
        playLetter(*playing);
        updateHitbox();
        updateLetterOffset();
    }
    return image;
}

// Lines plain letters up at the bottom: one 70 high has its offset lowered by 40 and is drawn 40
// further down, ending at 110. Bold letters are left alone. Each call subtracts again from the
// current offset, so callers run updateHitbox right before it.
void AlphaCharacter::updateLetterOffset() {
    px::PxAnimation* current = animation->get_curAnim();
    if (!current || rt::endsWith(current->name.value_or(""), "bold")) return;
    offset->set_y(offset->y - (110 - get_height()));
}

// ---- text and layout

double Alphabet::Y_PER_ROW = 85;

Alphabet::Alphabet(double x, double y, const std::string& value, bool isBold)
    : px::PxTypedSpriteGroup<AlphaCharacter>(x, y) {
    beginConstructionHold();
    startPosition->set(x, y);
    // Must be set before set_text, which lays the letters out according to it.
    bold = isBold;
    // Each letter receives a counted reference to this object while it is still being built, which
    // is why the layout runs inside the construction hold.
    set_text(value);
    endConstructionHold();
}

const std::string& Alphabet::set_text(const std::string& value) {
    // A backslash followed by "n", as typed in data files, becomes a real line break; the stored
    // text is the converted one.
    std::string newText = rt::replaceAll(value, "\\n", "\n");
    clearLetters();
    createLetters(newText);
    // Comes after createLetters because the shift depends on the row widths measured there.
    updateAlignment();
    text = std::move(newText);
    return text;
}

void Alphabet::clearLetters() {
    for (size_t i = letters.size(); i-- > 0;) {
        // This reference keeps the letter alive after it leaves both lists, until destroy has run.
        rt::Ref<AlphaCharacter> letter = letters[i];
        letters.pop_back();
        if (!letter) continue;
        letter->kill();
        // Leaving the member list too keeps a text that is rewritten every frame at a fixed size.
        remove(letter.get(), true);
        letter->destroy();
    }
    letters.clear();
    rows = 0;
}

// Appends letters, with the pen starting at the first row's left edge whatever is already there,
// so set_text clears the old ones first.
void Alphabet::createLetters(const std::string& newText) {
    const auto& table = AlphaCharacter::allLetters();
    double pen = 0;
    int32_t pendingSpaces = 0;
    rowWidths_.clear();
    rows = 0;
    const size_t firstNew = letters.size();

    for (uint32_t code : rt::utf8Decode(newText)) {
        if (code == '\n') {
            pen = 0;
            ++rows;
            continue;
        }
        std::string character;
        rt::utf8Append(character, code);
        // In bold text an underscore is a space; in plain text it is drawn.
        const bool space = code == ' ' || (bold && code == '_');
        if (space) ++pendingSpaces;
        // Characters without a key are dropped and take up no width.
        if (space || table.find(rt::toLowerAscii(character)) == table.end()) continue;

        // Spaces are applied only when the next letter arrives, so trailing ones never widen a
        // row. Two spaces at scale 1 move the pen by 56.
        if (pendingSpaces > 0) {
            pen += pendingSpaces * 28 * scaleX;
            // Plain text wraps at 65% of the screen width, 832 of 1280. The test is made only
            // after a space, so words stay whole and a long one may run past the limit. Bold text
            // breaks only at line breaks.
            if (!bold && pen >= px::PxG::width * 0.65) {
                pen = 0;
                ++rows;
            }
            pendingSpaces = 0;
        }

        auto letter =
            rt::make<AlphaCharacter>(pen, rows * Y_PER_ROW * scaleY, character, bold, rt::Ref<Alphabet>(this));
        letter->set_x(letter->x + letter->letterOffset[0] * scaleX);
        // A positive vertical offset raises the letter, hence the minus.
        letter->set_y(letter->y - letter->letterOffset[1] * scaleY);
        letter->row = rows;
        // Plain letters are set 2 pixels apart before scaling, bold ones touch: a plain letter 40
        // wide at scale 1 moves the pen by 42.
        pen += letter->get_width() + (letter->letterOffset[0] + (bold ? 0 : 2)) * scaleX;
        // Blank lines can skip rows: in "a\n\nb" the second letter is on row 2, and row 1 gets the
        // width 0.
        if (rowWidths_.size() <= size_t(rows)) rowWidths_.resize(size_t(rows) + 1, 0);
        rowWidths_[size_t(rows)] = pen;
        add(letter.get());
        letters.push_back(letter);
    }

    // A second pass, since a row's width is known only once its last letter is placed. The
    // position and scale noted here are the base from which later scaling is computed.
    for (size_t i = firstNew; i < letters.size(); ++i) {
        AlphaCharacter& letter = *letters[i];
        letter.spawnPos->set(letter.x, letter.y);
        letter.spawnScale->set(scaleX, scaleY);
        letter.rowWidth = size_t(letter.row) < rowWidths_.size() ? rowWidths_[size_t(letter.row)] : 0;
    }
    // Until here rows is the index of the last row; this turns it into a count, so "a\nb" ends
    // with 2. Empty text keeps 0.
    if (letters.size() > firstNew) ++rows;
}

// ---- alignment and scale

void Alphabet::updateAlignment() {
    for (auto& letter : letters) {
        double shift = 0;
        if (alignment == Alignment::CENTERED) shift = letter->rowWidth / 2;
        if (alignment == Alignment::RIGHT) shift = letter->rowWidth;
        // Takes the previous shift off before adding the new one, so repeated calls do not add up.
        // For a row 300 wide, going from centred to right replaces 150 with 300. A larger offset
        // draws further left.
        letter->offset->set_x(letter->offset->x - letter->alignOffset + shift);
        letter->alignOffset = shift;
    }
}

Alignment Alphabet::set_alignment(Alignment value) {
    alignment = value;
    updateAlignment();
    return value;
}

void Alphabet::setAlignmentFromString(const std::string& word) {
    const std::string w = rt::toLowerAscii(rt::trim(word));
    if (w == "right") {
        set_alignment(Alignment::RIGHT);
    } else if (w == "center" || w == "centered") {
        set_alignment(Alignment::CENTERED);
    } else {
        // Unknown or empty words fall back to left.
        set_alignment(Alignment::LEFT);
    }
}

double Alphabet::set_scaleX(double value) {
    if (value == scaleX) return value;
    scale->set_x(value);
    for (auto& letter : letters) {
        letter->updateHitbox();
        // Computed from the position at creation rather than the current one, so repeated changes
        // do not pile up rounding: a letter made at 100 with scale 1 goes to 50 at scale 0.5.
        letter->set_x(letter->spawnPos->x * (value / letter->spawnScale->x));
    }
    scaleX = value;
    return value;
}

double Alphabet::set_scaleY(double value) {
    if (value == scaleY) return value;
    scale->set_y(value);
    for (auto& letter : letters) {
        letter->updateHitbox();
        // The bottom line-up depends on the letter's height, which the vertical scale has just
        // changed, so it is worked out again.
        letter->updateLetterOffset();
        letter->set_y(letter->spawnPos->y * (value / letter->spawnScale->y));
    }
    scaleY = value;
    return value;
}

// ---- menu-item motion

void Alphabet::update(double elapsed) {
    if (isMenuItem) {
        // The share of the remaining way covered this frame: about 0.16 at 60 frames a second. The
        // cap at 1 makes a long frame land on the target instead of overshooting it.
        const double factor = std::clamp(elapsed * 9.6, 0.0, 1.0);
        if (changeX) {
            const double target = targetY * distancePerItem->x + startPosition->x;
            set_x(x + (target - x) * factor);
        }
        if (changeY) {
            // Rows are spread by an extra 1.3: targetY 2 with a distance of 120 aims 312 below the
            // start position.
            const double target = targetY * 1.3 * distancePerItem->y + startPosition->y;
            set_y(y + (target - y) * factor);
        }
    }
    px::PxSpriteGroup::update(elapsed);
}

// Jumps to where update would glide. Both compute the target with the same formulas, so a change
// to one belongs in the other too.
void Alphabet::snapToPosition() {
    if (!isMenuItem) return;
    if (changeX) set_x(targetY * distancePerItem->x + startPosition->x);
    if (changeY) set_y(targetY * 1.3 * distancePerItem->y + startPosition->y);
}

// ---- registration

RT_REGISTER_CLASS(AlphaCharacter, "AlphaCharacter", px::PxSprite) {
    b.constructor<double, double, std::string, bool, rt::Ref<Alphabet>>({});
    // Writing the image by name runs the setter, which reloads the atlas and restarts the letter's
    // animation.
    b.property("image", &AlphaCharacter::image, &AlphaCharacter::get_image, &AlphaCharacter::set_image);
    b.rawField(
        "parent", [](AlphaCharacter& c) { return rt::Value(c.parent.get()); },
        [](AlphaCharacter& c, const rt::Value& v) { c.parent = v.as<Alphabet>(); });
    b.field("alignOffset", &AlphaCharacter::alignOffset);
    b.field("letterOffset", &AlphaCharacter::letterOffset);
    b.field("spawnPos", &AlphaCharacter::spawnPos);
    b.field("spawnScale", &AlphaCharacter::spawnScale);
    b.field("row", &AlphaCharacter::row);
    b.field("rowWidth", &AlphaCharacter::rowWidth);
    b.method("updateLetterOffset", &AlphaCharacter::updateLetterOffset);
    b.staticMethod("isTypeAlphabet", &AlphaCharacter::isTypeAlphabet);
}

RT_REGISTER_CLASS(Alphabet, "Alphabet", px::PxSpriteGroup) {
    b.constructor<double, double, std::string, bool>({rt::Value(""), rt::Value(false)});
    b.staticField("Y_PER_ROW", &Alphabet::Y_PER_ROW);
    b.property("text", &Alphabet::text, &Alphabet::get_text, &Alphabet::set_text);
    // A plain field: writing it leaves the existing letters as they are until the text is next
    // set.
    b.field("bold", &Alphabet::bold);
    b.rawField(
        "letters",
        [](Alphabet& a) {
            // Each read builds a new list, so changing that list does not alter the text's own
            // letters; writes to the field are ignored.
            auto list = rt::make<rt::Array>();
            for (auto& letter : a.letters) list->push(rt::Value(letter.get()));
            return rt::Value(list);
        },
        [](Alphabet&, const rt::Value&) {});
    b.field("isMenuItem", &Alphabet::isMenuItem);
    b.field("targetY", &Alphabet::targetY);
    b.field("changeX", &Alphabet::changeX);
    b.field("changeY", &Alphabet::changeY);
    b.property("alignment", &Alphabet::alignment, &Alphabet::get_alignment, &Alphabet::set_alignment);
    b.property("scaleX", &Alphabet::scaleX, &Alphabet::get_scaleX, &Alphabet::set_scaleX);
    b.property("scaleY", &Alphabet::scaleY, &Alphabet::get_scaleY, &Alphabet::set_scaleY);
    b.field("rows", &Alphabet::rows);
    b.field("distancePerItem", &Alphabet::distancePerItem);
    b.field("startPosition", &Alphabet::startPosition);
    // Both writes by name of the position run the setter: a plain write that only stored it would
    // leave the letters where they were, and whatever is placed from the position would land on them.
    b.rawField(
        "x", [](Alphabet& a) { return rt::Value(a.x); },
        [](Alphabet& a, const rt::Value& v) { a.set_x(rt::fromValue<double>(v)); });
    b.rawField(
        "y", [](Alphabet& a) { return rt::Value(a.y); },
        [](Alphabet& a, const rt::Value& v) { a.set_y(rt::fromValue<double>(v)); });
    b.method("clearLetters", &Alphabet::clearLetters);
    b.method("createLetters", &Alphabet::createLetters);
    b.method("updateAlignment", &Alphabet::updateAlignment);
    b.method("setAlignmentFromString", &Alphabet::setAlignmentFromString);
    b.method("snapToPosition", &Alphabet::snapToPosition);
}

}  // namespace game

// The names come without values, so their order has to follow the enum's declaration.
RT_REGISTER_ENUM(game::Alignment, "Alignment", {"LEFT", "CENTERED", "RIGHT"});
