// A week file as a mod ships it (mods/<mod>/weeks/<name>.json), with the folder's weekList.txt as
// a second part (after a form feed), read by the game's week loader through the story menu and
// free play as a player uses them: the new week chosen (it lists last), its difficulties stepped
// through, the week started in the story menu; in free play its last song chosen and its
// difficulties stepped through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameFuzz.h"
#include "source/data/WeekData.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/StoryMenuState.h"

namespace {

template <class Screen>
void visit(bool story) {
    fuzz::Game game([] { return rt::Ref<px::PxState>(rt::make<Screen>()); });
    game.frame();
    game.frame();
    // The newest mod folder's week lists last: one step up from the first wraps to it.
    game.press(fuzz::kUp);
    game.frame();
    for (int32_t key : {fuzz::kRight, fuzz::kRight, fuzz::kLeft}) game.press(key);
    if (story) game.press(fuzz::kEnter);
    for (int i = 0; i < 6; ++i) game.frame(40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto files = fuzz::parts(data, size, 2);
    const std::string weeks = std::string(fuzz::kModPath) + "weeks/";
    fuzz::writeFile(weeks + "fuzzweek.json", files[0]);
    fuzz::writeFile(weeks + "weekList.txt", files[1]);
    game::StoryMenuState::curWeek = 0;
    game::FreeplayState::curSelected = 0;
    visit<game::StoryMenuState>(true);
    visit<game::FreeplayState>(false);
    game::WeekData::reset();
    game::StoryMenuState::curWeek = 0;
    game::FreeplayState::curSelected = 0;
    game::FreeplayState::destroyFreeplayVocals();
    fuzz::endInput();
    return 0;
}
