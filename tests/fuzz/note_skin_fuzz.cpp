// A chart's note skin and splash skin as a mod ships them: the frame lists
// (mods/<mod>/images/<skin>.xml, then a form feed and the splash's list) over small sheets, named by
// the chart's "arrowSkin" and "splashSkin". A third part, when present, turns the stage pixel: its
// first four bytes give the sizes of the pixel grids (images/pixelUI/<skin>.png, then its ENDS sheet).
// The notes of every lane with their sustain pieces, both sides' receptors in all their states and
// a splash per lane are made as the play state makes them, retyped, and drawn over a few frames.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameFuzz.h"
#include "runtime/Containers.h"
#include "source/play/Conductor.h"
#include "source/play/Note.h"
#include "source/play/NoteSplash.h"
#include "source/play/PlayStateAccess.h"
#include "source/play/StrumNote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool sheets = [] {
        fuzz::writePng(std::string(fuzz::kModPath) + "images/fuzzskin.png", 256, 256);
        fuzz::writePng(std::string(fuzz::kModPath) + "images/fuzzsplash.png", 256, 256);
        return true;
    }();
    (void)sheets;
    const auto files = fuzz::parts(data, size, 3);
    const std::string images = std::string(fuzz::kModPath) + "images/";
    fuzz::writeFile(images + "fuzzskin.xml", files[0]);
    fuzz::writeFile(images + "fuzzsplash.xml", files[1]);
    const bool pixel = !files[2].empty();
    if (pixel) {
        const auto side = [&](size_t i) { return i < files[2].size() ? int32_t(uint8_t(files[2][i])) : 1; };
        fuzz::writePng(images + "pixelUI/fuzzskin.png", side(0), side(1));
        fuzz::writePng(images + "pixelUI/fuzzskinENDS.png", side(2), side(3));
    }

    game::PlayStateAccess::SONG = rt::Value(rt::newRecord({{"song", rt::Value("fuzzsong")},
                                                           {"bpm", rt::Value(120)},
                                                           {"speed", rt::Value(1)},
                                                           {"arrowSkin", rt::Value("fuzzskin")},
                                                           {"splashSkin", rt::Value("fuzzsplash")}}));
    game::PlayStateAccess::isPixelStage = pixel;
    // The running play state's stand-in: the fields notes read by name.
    auto playState = rt::newRecord({{"songSpeed", rt::Value(1.0)}, {"playbackRate", rt::Value(1.0)}});
    game::PlayStateAccess::instance = playState;
    game::Conductor::changeBPM(120);
    {
        fuzz::Game game;
        std::vector<rt::Ref<px::PxSprite>> shown;
        rt::Ref<game::Note> previous;
        for (int32_t lane = 0; lane < 4; ++lane) {
            auto head = rt::make<game::Note>(1000.0 + lane * 100, lane, previous);
            shown.push_back(head);
            previous = head;
            for (int32_t piece = 0; piece < 3; ++piece) {
                auto tail = rt::make<game::Note>(1000.0 + lane * 100 + piece * 125, lane, previous, true);
                tail->parent = head;
                head->tail.push_back(tail.get());
                shown.push_back(tail);
                previous = tail;
            }
            if (lane == 3) head->set_noteType(std::string("Hurt Note"));
            for (int32_t player = 0; player < 2; ++player) {
                auto strum = rt::make<game::StrumNote>(42 + lane * 112, 50, lane, player);
                strum->postAddedToGroup();
                for (const char* anim : {"static", "pressed", "confirm"}) strum->playAnim(anim, true);
                shown.push_back(strum);
            }
            auto splash = rt::make<game::NoteSplash>(100, 100, lane);
            splash->setupNoteSplash(100 + lane * 112, 50, lane);
            shown.push_back(splash);
        }
        for (auto& sprite : shown) game.add(sprite.get());
        for (int i = 0; i < 6; ++i) game.frame(30);
    }
    fuzz::endInput();
    return 0;
}
