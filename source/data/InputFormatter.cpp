// InputFormatter: the fixed labels and the capitalised key names.
#include "source/data/InputFormatter.h"

#include <unordered_map>

#include "px/input/keyboard/PxKey.h"
#include "runtime/Bind.h"
#include "runtime/Text.h"

namespace game {

namespace {

// Turns a key code into a menu label in two steps. A table of fixed labels, built once on the
// first call, is asked first, so its entries win over the engine's own names; the engine's name
// map serves only the codes that the table lacks.
const std::unordered_map<int32_t, std::string>& fixedLabels() {
    static const std::unordered_map<int32_t, std::string> labels = {
        {-1, "---"}, {8, "BckSpc"}, {17, "Ctrl"}, {18, "Alt"},      {20, "Caps"}, {33, "PgUp"}, {34, "PgDown"},
        {48, "0"},   {49, "1"},     {50, "2"},    {51, "3"},        {52, "4"},    {53, "5"},    {54, "6"},
        {55, "7"},   {56, "8"},     {57, "9"},    {96, "#0"},       {97, "#1"},   {98, "#2"},   {99, "#3"},
        {100, "#4"}, {101, "#5"},   {102, "#6"},  {103, "#7"},      {104, "#8"},  {105, "#9"},  {106, "#*"},
        {107, "#+"}, {109, "#-"},   {110, "#."},  {186, ";"},       {188, ","},   {190, "."},   {192, "`"},
        {219, "["},  {221, "]"},    {222, "'"},   {301, "PrtScrn"},
    };
    return labels;
}

}  // namespace

std::string InputFormatter::getKeyName(int32_t key) {
    const auto& labels = fixedLabels();
    if (auto it = labels.find(key); it != labels.end()) return it->second;
    const auto& names = px::PxKey::toStringMap();
    auto named = names.find(key);
    // A code the engine does not list takes the text "null", so it meets the same test as a key
    // whose listed name is "null".
    std::string name = named == names.end() ? "null" : named->second;
    // The empty test also guards the line below, where substr(1) on an empty string would throw.
    if (name.empty() || rt::toLowerAscii(name) == "null") return "---";
    return rt::toUpperAscii(name.substr(0, 1)) + rt::toLowerAscii(name.substr(1));
}

RT_REGISTER_CLASS(InputFormatter, "InputFormatter", rt::Object) {
    b.staticMethod("getKeyName", &InputFormatter::getKeyName);
}

}  // namespace game
