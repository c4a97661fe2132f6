// A character file as a mod ships it (mods/<mod>/characters/<name>.json), read by the game's own
// character loader for an opponent and for the player, then used as the play state uses a singer:
// its health icon and bar colours, its place and camera point, dancing on beats, every animation
// the file names and the sing, miss and hey animations, each drawn over a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameFuzz.h"
#include "px/math/PxPoint.h"
#include "px/util/PxColor.h"
#include "runtime/Containers.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"

namespace {

void perform(fuzz::Game& game, game::Character& c) {
    auto icon = rt::make<game::HealthIcon>(c.healthIcon.value_or(c.curCharacter), c.isPlayer);
    game.add(icon.get());
    icon->showHealth(30);
    const auto& rgb = c.healthColorArray;
    if (rgb.size() >= 3) px::PxColor::fromRGB(rgb[0], rgb[1], rgb[2]);
    c.setPosition(c.x + c.positionArray[0], c.y + c.positionArray[1]);
    auto mid = c.getMidpoint();
    mid->add(c.cameraPosition[0], c.cameraPosition[1]);
    game.add(&c);

    std::vector<std::string> names;
    if (const rt::Array* anims = c.animationsArray.array()) {
        for (const rt::Value& entry : anims->items)
            if (const rt::Record* r = entry.record()) names.push_back(r->get("anim").toString());
    }
    for (const char* name : {"singLEFT", "singDOWN", "singUP", "singRIGHT", "singLEFTmiss", "hey", "idle"})
        names.push_back(name);
    if (names.size() > 40) names.resize(40);
    for (int32_t beat = 0; beat < 4; ++beat) {
        if (c.dancesOnBeat(beat)) c.dance();
        game.frame(100);
    }
    for (const std::string& name : names) {
        c.playAnim(name, true);
        c.holdTimer = 0;
        game.frame(50);
        game.frame(50);
    }
    c.heyTimer = 0.1;
    c.specialAnim = true;
    game.frame(200);
    c.recalculateDanceIdle();
    c.dance();
    game.frame(16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(std::string(fuzz::kModPath) + "characters/fuzzchar.json",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    {
        fuzz::Game game;
        auto opponent = rt::make<game::Character>(100, 100, "fuzzchar");
        perform(game, *opponent);
        auto player = rt::make<game::Boyfriend>(770, 100, "fuzzchar");
        perform(game, *player);
    }
    fuzz::endInput();
    return 0;
}
