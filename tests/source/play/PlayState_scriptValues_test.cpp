// Values scripts can put into the characters' fields: shortened position lists, a null or mixed
// speaker list. The play state goes on; a bad value reached by name gets the usual error.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/characters/Character.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

using game::Character;
using game::Conductor;
using game::PlayState;

namespace {

class PlayStateScriptValuesTest : public game::testing::PlayStateTest {
protected:
    // Runs an expression script on the open play state ("game"), as runScriptCode does; the value,
    // or the error's text.
    std::string script(const std::string& code) {
        auto in = rt::make<xscript::Interp>();
        in->setVar("game", rt::Value(state));
        in->setVar("Character", rt::resolveClass("Character"));
        in->setVar("Conductor", rt::resolveClass("Conductor"));
        xscript::Parser parser;
        try {
            return in->execute(parser.parseString(code)).toString();
        } catch (const rt::Exception& e) {
            return "error: " + e.value().toString();
        }
    }
};

TEST_F(PlayStateScriptValuesTest, ShortenedPositionListsCountAsZero) {
    inOwnFolder();
    setChart({});
    // The girlfriend's script runs as she is made, before the camera is first placed on her.
    writeFile(
        "mods/characters/gf.lua",
        "function onCreate() setProperty('gf.cameraPosition', {}) setProperty('girlfriendCameraOffset', {5}) end");
    PlayState& s = open();
    ASSERT_TRUE(s.gf);
    EXPECT_TRUE(s.gf->cameraPosition.empty());
    const double x = s.boyfriend->x, y = s.boyfriend->y;
    EXPECT_EQ(script("game.boyfriend.positionArray = []; game.startCharacterPos(game.boyfriend); 1"), "1");
    EXPECT_EQ(s.boyfriend->x, x);
    EXPECT_EQ(s.boyfriend->y, y);
    EXPECT_EQ(script("game.boyfriend.positionArray = [7]; game.startCharacterPos(game.boyfriend); 1"), "1");
    EXPECT_EQ(s.boyfriend->x, x + 7);
    EXPECT_EQ(s.boyfriend->y, y);
    // The camera's section aim reads them the same way.
    runTo(100);
}

TEST_F(PlayStateScriptValuesTest, TheSpeakersListRefusesNullAndSkipsWhatIsNoPair) {
    setChart({});
    open();
    EXPECT_EQ(script("var c = new Character(0, 0, 'pico-speaker'); c.animationNotes = null; 1"),
              std::string("error: ") + rt::kNullObjectReference);
    const double songPosition = Conductor::songPosition;
    Conductor::songPosition = 100;
    EXPECT_EQ(
        script("var c = new Character(0, 0, 'pico-speaker'); c.animationNotes = [5, 'x', null, [50, 1], [500, 3]]; "
               "c.update(0.016); c.animationNotes.length"),
        "1");
    Conductor::songPosition = songPosition;
}

}  // namespace
