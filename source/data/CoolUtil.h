// CoolUtil: small helpers the menus, the play state, the editors, the Lua host and the asset paths
// share (statics only): difficulty names and their chart suffixes, text files as trimmed lines,
// rounding and clamping, the most frequent colour of a sprite, sound preloading and opening a web
// page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace px {
class PxSprite;
}

namespace game {

class CoolUtil : public rt::Object {
    RT_CLASS(CoolUtil)
public:
    // Lists of texts, shared by reference with scripts.
    static rt::Ref<rt::Array> defaultDifficulties;  // "Easy", "Normal", "Hard"
    static std::string defaultDifficulty;           // "Normal": its chart file has no suffix
    static rt::Ref<rt::Array> difficulties;         // the week's or song's names, by storyDifficulty

    // value * snap rounded half up, divided by snap (traces the snap).
    static double quantize(double value, double snap);
    // "" for the default difficulty, else "-" + name, through Paths.formatToSongPath. No index
    // means the chosen difficulty; an index outside the list gives "".
    static std::string getDifficultyFilePath(std::optional<int32_t> num = std::nullopt);
    // The chosen difficulty's name in upper case ("" outside the list).
    static std::string difficultyString();
    // The difficulty names of a week's "difficulties" text ("Easy, Hard"): later entries trimmed and
    // empty ones dropped, the first kept as written; empty when the default list applies.
    static std::vector<std::string> weekDifficulties(const std::string& text);
    // `difficulties` becomes the week's own list, or a copy of the default one.
    static void setWeekDifficulties(const std::string& text);
    // Where a menu starts in `difficulties`: the remembered name's place; else, when the list
    // holds the default difficulty, the default's place in the default list (which may name
    // another entry, or none, of a week's own list; the menus wrap it on the next change); else 0.
    static int32_t startingDifficulty(const std::string& remembered);
    // min(value, max), then max(that, min); NaN anywhere gives NaN.
    static double boundTo(double value, double min, double max);
    // A text file of lines (weekList.txt, modsList.txt, the editors' lists): a larger one is
    // refused (traced, read as empty); past kMaxTextLines the rest of the lines are left out.
    static constexpr uint64_t kMaxTextFileBytes = uint64_t(1) << 20;
    static constexpr size_t kMaxTextLines = 10000;
    // The trimmed lines of a file under assets/ or mods/ (or modsList.txt); empty when the file is
    // missing, too large or the path is not one the game may open.
    static std::vector<std::string> coolTextFile(const std::string& path);
    static std::vector<std::string> listFromString(const std::string& text);
    // The most frequent colour (ARGB) in the sprite's frame-sized top-left area, transparent
    // black left out and opaque black never preferred; opaque black when nothing else is there.
    static int32_t dominantColor(px::PxSprite* sprite);
    // min, min + 1, ..., max - 1; raises when that is more numbers than an array may be grown to
    // by an index write (rt::Array::kMaxIndexedLength).
    static std::vector<int32_t> numberArray(int32_t max, std::optional<int32_t> min = std::nullopt);
    static void precacheSound(const std::string& sound, const std::optional<std::string>& library = std::nullopt);
    static void precacheMusic(const std::string& sound, const std::optional<std::string>& library = std::nullopt);
    // Opens an http or https page in the system browser without a shell ("https://" is put in
    // front of a text with no scheme). Any other scheme is refused with a trace line.
    static void browserLoad(const std::string& site);

    // The lists back to their start values (tests).
    static void reset();
};

}  // namespace game
