// Simple posed people for the game's character and stage art: a look (colours, build, hair,
// props) and a pose (lean, crouch, arm directions, face) drawn with Cairo as flat shapes with a
// dark outline. Generators combine figures into characters, crowds and cutscene sprites.
#pragma once

#include <cairo.h>

namespace art {

enum class Hair { Spiky, Long, Short, Bald, Bun };
enum class Eyes { Open, Closed, Wide, Dead, Angry };
enum class Mouth { Smile, Sing, Frown, Shout, Line };
enum class Hat { None, Cap, Santa, Beret, Pumpkin, Skull, Antennae };
enum class Held { None, Mic, Gun };

struct Look {
    unsigned skin = 0xF2C9A0;
    unsigned hair = 0x3A2A20;
    unsigned top = 0xE8E8E8;
    unsigned bottom = 0x3050A0;
    unsigned shoes = 0xC03030;
    unsigned outline = 0x1A1420;
    unsigned hatColor = 0xD03030;
    Hair hairStyle = Hair::Short;
    Hat hat = Hat::None;
    Held held = Held::None;
    bool dress = false;  // a skirt in place of trouser legs
    bool eyePatch = false;
    double width = 1.0;     // torso width factor
    double headSize = 1.0;  // head radius factor
};

struct Pose {
    double lean = 0;    // upper-body shift along screen x, in figure units (1/100 of its height)
    double crouch = 0;  // the body sinks by this many units (legs bend)
    double headX = 0, headY = 0;
    double frontArm = 100;  // screen direction of each arm in degrees: 0 right, 90 down, 180 left, 270 up
    double backArm = 80;
    double legSpread = 0;
    double hairBlow = 0;  // hair pushed sideways (negative: to the left)
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    bool flash = false;  // a muzzle flash at a held gun
};

// Draws a figure `height` pixels tall whose feet stand at (footX, footY), facing right when
// `facing` is 1 and left when -1.
void drawFigure(cairo_t* cr, const Look& look, const Pose& pose, double footX, double footY, double height, int facing);
// Draws only the head (hair, hat, face) centred at (cx, cy) with radius r; used by icons.
void drawHead(cairo_t* cr, const Look& look, const Pose& pose, double cx, double cy, double r, int facing);
// A loudspeaker box w x h with its top-left at (x, y); `pulse` (0..1) swells the cones.
void drawSpeaker(cairo_t* cr, double x, double y, double w, double h, unsigned body, double pulse);

}  // namespace art
