// General helpers.
#include "source/data/CoolUtil.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "platform/assets/Assets.h"
#include "platform/os/Os.h"
#include "px/PxSprite.h"
#include "runtime/Bind.h"
#include "runtime/Files.h"
#include "runtime/Number.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/DataFile.h"
#include "source/data/Paths.h"
#include "source/play/PlayStateAccess.h"

namespace game {

namespace {

// Keeps the difficulty lists and offers stateless helpers for text files, rounding, colours and
// web pages, all registered for scripts at the end. A week's text passes through weekDifficulties
// into setWeekDifficulties, which replaces `difficulties`; the suffix and display-name helpers
// then look names up there by PlayStateAccess::storyDifficulty. So the list has to be filled
// before those lookups, which otherwise give "". Text files pass a path check, a byte limit and a
// line limit, and a failed read is traced and gives an empty list.
rt::Ref<rt::Array> defaultNames() {
    return rt::newArray({rt::Value("Easy"), rt::Value("Normal"), rt::Value("Hard")});
}

// The chosen difficulty's name; nothing outside the list or for a name that is not text.
std::optional<std::string> difficultyAt(int32_t index) {
    // Dereferenced without a check, so `difficulties` must always point to a list; the script
    // setter keeps this through listOrEmpty.
    rt::Value name = CoolUtil::difficulties->get(index);
    if (name.isNull()) return std::nullopt;
    return name.isString() ? name.asString() : name.toString();
}

// A script that stores something other than a list leaves an empty list, never none.
rt::Ref<rt::Array> listOrEmpty(const rt::Value& v) {
    return v.array() ? rt::Ref<rt::Array>(v.array()) : rt::make<rt::Array>();
}

}  // namespace

rt::Ref<rt::Array> CoolUtil::defaultDifficulties = defaultNames();
std::string CoolUtil::defaultDifficulty = "Normal";
rt::Ref<rt::Array> CoolUtil::difficulties = rt::make<rt::Array>();

double CoolUtil::quantize(double value, double snap) {
    RT_TRACE(rt::formatNumber(snap));
    // `snap` is the number of steps per unit, not the step size: 1.13 with snap 10 gives
    // floor(11.8) / 10 = 1.1. Halves go towards positive infinity, so -0.25 gives -0.2. A snap of
    // 0 divides 0 by 0 and gives NaN.
    return std::floor(value * snap + 0.5) / snap;
}

std::string CoolUtil::getDifficultyFilePath(std::optional<int32_t> num) {
    auto name = difficultyAt(num.value_or(PlayStateAccess::storyDifficulty));
    if (!name) return "";
    // The default is recognised by its exact name, not by its index, so Normal has no suffix
    // wherever it stands in the list.
    std::string suffix = *name == defaultDifficulty ? "" : "-" + *name;
    return Paths::formatToSongPath(suffix);
}

std::string CoolUtil::difficultyString() {
    auto name = difficultyAt(PlayStateAccess::storyDifficulty);
    return name ? rt::toUpperAscii(*name) : "";
}

std::vector<std::string> CoolUtil::weekDifficulties(const std::string& text) {
    const std::string trimmed = rt::trim(text);
    if (trimmed.empty()) return {};
    // The text is not empty here, so the loop's size() - 1 does not wrap around.
    std::vector<std::string> parts = rt::split(trimmed, ",");
    // Index 0 is never trimmed, and an empty entry removes the first empty one, wherever it is.
    for (size_t i = parts.size() - 1; i >= 1; --i) {
        parts[i] = rt::trim(parts[i]);
        // Going backwards keeps the next index valid after an erase. "A,,B," splits into A, "", B,
        // "": i = 3 erases the entry at 1, i = 2 erases the last one, now at 2, and A, B remain.
        if (parts[i].empty()) parts.erase(std::find(parts.begin(), parts.end(), std::string()));
    }
    // An empty first entry counts as no list at all: ",Hard" ends here and the default list
    // applies.
    if (parts.empty() || parts[0].empty()) return {};
    return parts;
}

void CoolUtil::setWeekDifficulties(const std::string& text) {
    const std::vector<std::string> names = weekDifficulties(text);
    if (names.empty()) {
        // A copy, so that a script changing the current list in place leaves the defaults as they
        // are.
        difficulties = defaultDifficulties->copy();
        return;
    }
    // A new list rather than a cleared one: a reference taken earlier keeps the old names.
    difficulties = rt::make<rt::Array>();
    for (const std::string& name : names) difficulties->push(rt::Value(name));
}

int32_t CoolUtil::startingDifficulty(const std::string& remembered) {
    auto indexIn = [](const rt::Array* list, const std::string& name) {
        // Names match only in the same case; a null list counts as not found.
        for (int32_t i = 0; list && i < list->length(); ++i)
            if (list->get(i).isString() && list->get(i).asString() == name) return i;
        return -1;
    };
    if (int32_t at = indexIn(difficulties.get(), remembered); at >= 0) return at;
    // The default's place is taken from the default list, not from the week's own list: with the
    // week's list Normal, Hard the menu starts on Hard (Normal's place in Easy, Normal, Hard).
    if (indexIn(difficulties.get(), defaultDifficulty) >= 0)
        return std::max(0, indexIn(defaultDifficulties.get(), defaultDifficulty));
    return 0;
}

double CoolUtil::boundTo(double value, double min, double max) {
    // Comparisons with NaN are false, so min and max would return a result that depends on
    // argument order; NaN is therefore handled first.
    if (std::isnan(value) || std::isnan(min) || std::isnan(max)) return std::nan("");
    // The lower bound is applied last and wins when the bounds cross: boundTo(5, 10, 3) gives 10.
    return std::max(min, std::min(value, max));
}

namespace {
// The hash of the modsList.txt text whose cut was last told.
std::optional<size_t> modsListCutTold;
}  // namespace

std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
    if (!AssetName::isGameFile(path)) {
        AssetName::traceRefused("text file", path);
        return {};
    }
    if (!rt::Files::isFile(path)) return {};
    try {
        // modsList.txt lies outside assets/ and mods/, so it is read directly instead of through
        // the asset layer, under the same byte limit.
        std::string text = path == "modsList.txt" ? rt::Files::readText(path, kMaxTextFileBytes)
                                                  : assets::Assets::readFileText(path, kMaxTextFileBytes);
        std::vector<std::string> lines = listFromString(text);
        if (path != "modsList.txt") {
            DataFile::cut(lines, kMaxTextLines, "Text file " + path, "lines");
        } else if (lines.size() > kMaxTextLines) {
            // Startup, the menus and every mod folder walk read modsList.txt: its cut is told once
            // for each text it is made on, not at every read.
            const size_t textHash = std::hash<std::string>{}(text);
            if (!modsListCutTold || *modsListCutTold != textHash) {
                modsListCutTold = textHash;
                DataFile::cut(lines, kMaxTextLines, "Text file " + path, "lines");
            }
            // Needed when the cut was already told and DataFile::cut was skipped; right after a
            // cut it changes nothing.
            lines.resize(kMaxTextLines);
        }
        return lines;
    } catch (const rt::Exception& e) {
        // A file over the byte limit raises and ends up here, so callers see it as an empty list.
        RT_TRACE(e.value());
        return {};
    }
}

std::vector<std::string> CoolUtil::listFromString(const std::string& text) {
    // The outer trim drops blank lines at both ends only; one in the middle stays as an empty
    // entry, so "a\n\nb\n" gives a, "", b.
    std::vector<std::string> lines = rt::split(rt::trim(text), "\n");
    for (auto& line : lines) line = rt::trim(line);
    return lines;
}

int32_t CoolUtil::dominantColor(px::PxSprite* sprite) {
    std::map<uint32_t, int32_t> counts;
    rt::Ref<gfx::BitmapData> pixels = sprite ? sprite->get_pixels() : nullptr;
    if (pixels) {
        for (int32_t col = 0; col < sprite->frameWidth; ++col) {
            for (int32_t row = 0; row < sprite->frameHeight; ++row) {
                uint32_t color = pixels->getPixel32(col, row);
                if (color != 0) ++counts[color];
            }
        }
    }
    // Set after counting, this discards the tally of opaque black and also leaves at least one
    // entry, so an empty or all-black sprite still gives black.
    counts[0xFF000000u] = 0;
    uint32_t best = 0;
    int32_t bestCount = 0;
    for (auto& [color, count] : counts) {
        // The map runs in ascending unsigned order and >= lets later entries win, so on a tie the
        // higher ARGB value is chosen: 0xFFFF0000 over 0xFF00FF00.
        if (count >= bestCount) {
            best = color;
            bestCount = count;
        }
    }
    // Opaque colours become negative as signed numbers: 0xFF000000 is returned as -16777216.
    return static_cast<int32_t>(best);
}

std::vector<int32_t> CoolUtil::numberArray(int32_t max, std::optional<int32_t> min) {
    // 64 bits, because max - min can exceed the int32_t range. When min is not below max the
    // result is empty.
    const int64_t from = min.value_or(0);
    if (int64_t(max) - from > rt::Array::kMaxIndexedLength)
        rt::throwError("numberArray: " + std::to_string(int64_t(max) - from) + " numbers asked, at most " +
                       std::to_string(rt::Array::kMaxIndexedLength));
    std::vector<int32_t> out;
    for (int64_t i = from; i < max; ++i) out.push_back(int32_t(i));
    return out;
}

void CoolUtil::precacheSound(const std::string& sound, const std::optional<std::string>& library) {
    Paths::sound(sound, library);
}

void CoolUtil::precacheMusic(const std::string& sound, const std::optional<std::string>& library) {
    Paths::music(sound, library);
}

void CoolUtil::browserLoad(const std::string& site) {
    static rt::Regex scheme("^.\\w+?:/*");
    // The pattern wants at least two characters before a colon, slashes optional: "mailto:x" stays
    // as it is, "example.com" gets the prefix.
    std::string url = scheme.match(site) ? site : "https://" + site;
    // The OS layer opens only http and https addresses, with no shell in between.
    os::openURL(url);
}

void CoolUtil::reset() {
    modsListCutTold.reset();
    // Built anew, since scripts may have changed the old list in place.
    defaultDifficulties = defaultNames();
    defaultDifficulty = "Normal";
    difficulties = rt::make<rt::Array>();
}

RT_REGISTER_CLASS(CoolUtil, "CoolUtil", rt::Object) {
    // A property rather than a plain field, so that every script store passes listOrEmpty.
    b.staticProperty(
        "defaultDifficulties", [] { return rt::Value(CoolUtil::defaultDifficulties); },
        [](const rt::Value& v) { CoolUtil::defaultDifficulties = listOrEmpty(v); });
    b.staticField("defaultDifficulty", &CoolUtil::defaultDifficulty);
    b.staticProperty(
        "difficulties", [] { return rt::Value(CoolUtil::difficulties); },
        [](const rt::Value& v) { CoolUtil::difficulties = listOrEmpty(v); });
    b.staticMethod("quantize", &CoolUtil::quantize);
    // The null default arrives as no index, which selects the chosen difficulty.
    b.staticMethod("getDifficultyFilePath", &CoolUtil::getDifficultyFilePath, {rt::Value()});
    b.staticMethod("difficultyString", &CoolUtil::difficultyString);
    b.staticMethod("weekDifficulties", &CoolUtil::weekDifficulties);
    b.staticMethod("boundTo", &CoolUtil::boundTo);
    b.staticMethod("coolTextFile", &CoolUtil::coolTextFile);
    b.staticMethod("listFromString", &CoolUtil::listFromString);
    b.staticMethod("dominantColor", &CoolUtil::dominantColor);
    b.staticMethod("numberArray", &CoolUtil::numberArray, {rt::Value()});
    b.staticMethod("precacheSound", &CoolUtil::precacheSound, {rt::Value()});
    b.staticMethod("precacheMusic", &CoolUtil::precacheMusic, {rt::Value()});
    b.staticMethod("browserLoad", &CoolUtil::browserLoad);
}

}  // namespace game
