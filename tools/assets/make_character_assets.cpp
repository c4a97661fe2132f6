// Writes every base character of the game: its character file (assets/characters/<name>.json), its
// sprite atlas (assets/images/characters/<sheet>.png and .xml) and the health icons
// (assets/images/icons/icon-<name>.png, two 150 x 150 faces side by side).
//
// Characters are posed figures (tools/assets/art/Figure.h) drawn once per frame. Every frame of a
// sheet has the same size, so no animation needs a draw offset; each animation still stores [0, 0]
// because the game asks the offsets whether a character has miss or "scared" poses. Long
// animations (the first death) repeat a few drawn frames through "indices".
//
// Placement: with the stage files of make_stage_assets, a character's "position" puts its feet
// 750 pixels below its stage slot and centres it in a 400-pixel-wide slot, so any character stands
// on the floor of any stage.
//
// Usage: make_character_assets <repository root> [--check]
// With --check nothing is written: files that differ from the committed ones are listed (exit 1).
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "tools/assets/art/Atlas.h"
#include "tools/assets/art/Figure.h"

namespace {

using art::Eyes;
using art::Hair;
using art::Hat;
using art::Held;
using art::Look;
using art::Mouth;
using art::Pose;

constexpr double kFeetBelowSlot = 750;
constexpr double kSlotWidth = 400;

// What one animation shows; the drawing of a character turns it into poses.
enum class Kind {
    Idle,
    DanceLeft,
    DanceRight,
    Sing,
    Miss,
    Hey,
    Cheer,
    Scared,
    HairBlow,
    HairFall,
    Sad,
    Catch,
    Shoot,
    DeathStart,
    DeathLoop,
    DeathConfirm
};

struct Motion {
    Kind kind = Kind::Idle;
    int dir = 0;  // sing lane 0 left, 1 down, 2 up, 3 right; shot number 1..4
    int index = 0, count = 1;
};

struct Anim {
    std::string anim, prefix;
    Motion motion;
    int frames = 3;
    int fps = 24;
    bool loop = false;
    std::vector<int> indices = {};
};

using Draw = std::function<void(cairo_t*, const Motion&)>;

struct CharacterDef {
    std::string name, sheet, icon;
    int width = 0, height = 0;  // frame size in world pixels (pixel sheets: as drawn, before `scale`)
    double scale = 1;
    bool pixel = false, flipX = false;
    double singDuration = 4;
    int colors[3] = {255, 255, 255};
    double cameraX = 0, cameraY = 0;
    int feetMargin = 8;  // drawn pixels between the feet and the frame's bottom
    std::vector<Anim> anims;
    Draw draw;
};

const char* kDirs[] = {"LEFT", "DOWN", "UP", "RIGHT"};

CharacterDef define(const std::string& name, const std::string& sheet, const std::string& icon, int width, int height,
                    std::array<int, 3> colors) {
    CharacterDef d;
    d.name = name;
    d.sheet = sheet;
    d.icon = icon;
    d.width = width, d.height = height;
    std::copy(colors.begin(), colors.end(), d.colors);
    return d;
}

// ---- poses

double ease(const Motion& m) {
    static const double k[] = {1.25, 1.0, 0.92, 0.88};
    return k[std::min(m.index, 3)];
}

Pose poseFor(const Motion& m) {
    Pose p;
    double t = m.count > 1 ? double(m.index) / (m.count - 1) : 0;
    switch (m.kind) {
        case Kind::Idle: {
            double k = 1 - t;
            p.crouch = 3 * k;
            p.frontArm = 96 - 6 * k;
            p.backArm = 84 + 6 * k;
            p.headY = 1.5 * k;
            break;
        }
        case Kind::DanceLeft:
        case Kind::DanceRight: {
            double s = m.kind == Kind::DanceLeft ? -1 : 1;
            double k = 1 - 0.5 * t;
            p.lean = 4 * s * k;
            p.headX = 3 * s * k;
            p.crouch = 4 * (1 - t);
            p.hairBlow = -5 * s * k;
            p.frontArm = 90 + 25 * s;
            p.backArm = 90 + 25 * s;
            p.eyes = m.index == 0 ? Eyes::Closed : Eyes::Open;
            break;
        }
        case Kind::Sing:
        case Kind::Miss: {
            double k = m.kind == Kind::Miss ? 0.7 : ease(m);
            switch (m.dir) {
                case 0:
                    p.lean = -7 * k;
                    p.headX = -2 * k;
                    p.frontArm = 185;
                    p.backArm = 120;
                    break;
                case 1:
                    p.crouch = 10 * k;
                    p.headY = 3 * k;
                    p.legSpread = 4 * k;
                    p.frontArm = 70;
                    p.backArm = 110;
                    break;
                case 2:
                    p.crouch = -2 * k;
                    p.headY = -4 * k;
                    p.frontArm = 262;
                    p.backArm = 115;
                    break;
                default:
                    p.lean = 7 * k;
                    p.headX = 2 * k;
                    p.frontArm = -5;
                    p.backArm = 60;
                    break;
            }
            p.mouth = m.kind == Kind::Miss ? Mouth::Frown : Mouth::Sing;
            p.eyes = m.kind == Kind::Miss ? Eyes::Closed : Eyes::Open;
            break;
        }
        case Kind::Hey:
        case Kind::Cheer:
            p.frontArm = m.kind == Kind::Hey ? 250 - 10 * t : 240;
            p.backArm = m.kind == Kind::Hey ? 100 : 300;
            p.crouch = 4 * (1 - t) - 2;
            p.mouth = Mouth::Shout;
            p.eyes = m.index % 2 ? Eyes::Closed : Eyes::Open;
            break;
        case Kind::Scared:
            p.frontArm = 235;
            p.backArm = 305;
            p.lean = m.index % 2 ? 2.5 : -2.5;
            p.crouch = 3;
            p.eyes = Eyes::Wide;
            p.mouth = Mouth::Shout;
            break;
        case Kind::HairBlow:
            p.hairBlow = -12 - 3 * (m.index % 2);
            p.lean = -2;
            p.frontArm = 200;
            p.backArm = 140;
            p.eyes = Eyes::Closed;
            p.mouth = Mouth::Line;
            break;
        case Kind::HairFall:
            p.hairBlow = -10 * (1 - t);
            p.frontArm = 110 + 60 * (1 - t);
            p.eyes = m.index == 0 ? Eyes::Closed : Eyes::Open;
            p.mouth = Mouth::Line;
            break;
        case Kind::Sad:
            p.headY = 3;
            p.crouch = 3 + (m.index % 2);
            p.frontArm = 95;
            p.backArm = 85;
            p.eyes = Eyes::Closed;
            p.mouth = Mouth::Frown;
            break;
        case Kind::Catch:
            p.crouch = 6 * (1 - t);
            p.frontArm = 185;
            p.backArm = 165;
            p.eyes = Eyes::Wide;
            p.mouth = Mouth::Shout;
            break;
        case Kind::Shoot: {
            bool left = m.dir <= 2;
            p.frontArm = left ? 182 - 4 * (m.dir % 2) : -2 + 4 * (m.dir % 2);
            p.backArm = left ? 120 : 60;
            p.lean = (left ? 3 : -3) * (m.index == 0 ? 1.5 : 0.6);
            p.flash = m.index < 2;
            p.mouth = m.index == 0 ? Mouth::Shout : Mouth::Line;
            break;
        }
        case Kind::DeathStart:
            p.eyes = m.index == 0 ? Eyes::Wide : Eyes::Dead;
            p.mouth = m.index == 0 ? Mouth::Shout : Mouth::Frown;
            p.frontArm = m.index == 0 ? 240 : 100;
            p.backArm = m.index == 0 ? 300 : 80;
            p.crouch = m.index == 1 ? 12 : 0;
            break;
        case Kind::DeathLoop:
        case Kind::DeathConfirm:
            p.eyes = Eyes::Dead;
            p.mouth = Mouth::Frown;
            p.frontArm = 80;
            p.backArm = 100;
            break;
    }
    return p;
}

// How far a dying figure has fallen backwards, in degrees (0 standing, 85 on the floor).
double fallAngle(const Motion& m) {
    if (m.kind == Kind::DeathStart) {
        static const double a[] = {0, 0, 40, 85};
        return a[std::min(m.index, 3)];
    }
    if (m.kind == Kind::DeathLoop || m.kind == Kind::DeathConfirm) return 85;
    return 0;
}

// Draws `body` into a group and then tints it: miss poses turn purple, a confirmed death glows.
void withTint(cairo_t* cr, const Motion& m, const std::function<void()>& body) {
    cairo_push_group(cr);
    body();
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    if (m.kind == Kind::Miss) {
        cairo_push_group(cr);
        body();
        cairo_pattern_t* mask = cairo_pop_group(cr);
        art::setColor(cr, 0x5030A0, 0.38);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
    }
}

// ---- animation lists

std::vector<Anim> singAnims(const std::string& who, bool misses) {
    std::vector<Anim> out;
    for (int d = 0; d < 4; ++d) {
        out.push_back({std::string("sing") + kDirs[d], who + " sing " + kDirs[d], {Kind::Sing, d}, 3});
        if (misses)
            out.push_back({std::string("sing") + kDirs[d] + "miss", who + " miss " + kDirs[d], {Kind::Miss, d}, 2});
    }
    return out;
}

// The alternate sing poses of sections marked "altAnim": the same drawings as the plain ones.
std::vector<Anim> altSingAnims(const std::string& who) {
    std::vector<Anim> out;
    for (int d = 0; d < 4; ++d) {
        out.push_back({std::string("sing") + kDirs[d] + "-alt", who + " sing " + kDirs[d], {Kind::Sing, d}, 3});
    }
    return out;
}

std::vector<Anim> playerAnims(const std::string& who, const std::string& idlePrefix) {
    std::vector<Anim> out = {{"idle", idlePrefix, {Kind::Idle}, 4}};
    for (auto& a : singAnims(who, true)) out.push_back(a);
    out.push_back({"hey", who + " hey", {Kind::Hey}, 3});
    out.push_back({"scared", who + " scared", {Kind::Scared}, 4, 24, true});
    return out;
}

std::vector<Anim> opponentAnims(const std::string& who) {
    std::vector<Anim> out = {{"idle", who + " idle", {Kind::Idle}, 4}};
    for (auto& a : singAnims(who, false)) out.push_back(a);
    return out;
}

std::vector<Anim> girlfriendAnims(const std::string& who) {
    std::vector<Anim> out = {{"danceLeft", who + " dance left", {Kind::DanceLeft}, 4},
                             {"danceRight", who + " dance right", {Kind::DanceRight}, 4}};
    for (auto& a : singAnims(who, false)) out.push_back(a);
    out.push_back({"cheer", who + " cheer", {Kind::Cheer}, 4});
    out.push_back({"scared", who + " scared", {Kind::Scared}, 4, 24, true});
    out.push_back({"hairBlow", who + " hair blowing", {Kind::HairBlow}, 2, 24, true});
    out.push_back({"hairFall", who + " hair landing", {Kind::HairFall}, 4});
    out.push_back({"sad", who + " sad", {Kind::Sad}, 2});
    return out;
}

std::vector<Anim> deathAnims(const std::string& who) {
    // The game-over camera starts following at frame 12 of the first death: 40 frames from 4 drawings.
    std::vector<int> fall;
    for (int f = 0; f < 4; ++f)
        for (int i = 0; i < 10; ++i) fall.push_back(f);
    std::vector<int> confirm;
    for (int i = 0; i < 12; ++i) confirm.push_back(i % 3);
    return {{"firstDeath", who + " dies", {Kind::DeathStart}, 4, 24, false, fall},
            {"deathLoop", who + " dead loop", {Kind::DeathLoop}, 2, 6, true},
            {"deathConfirm", who + " dead confirm", {Kind::DeathConfirm}, 3, 24, false, confirm}};
}

// ---- looks

Look boyLook() {
    Look l;
    l.skin = 0xF6D2B0;
    l.hair = 0x2EB8D8;
    l.top = 0xF4F4F4;
    l.bottom = 0x2848A8;
    l.shoes = 0xD83838;
    l.hatColor = 0xD83838;
    l.hairStyle = Hair::Spiky;
    l.hat = Hat::Cap;
    l.held = Held::Mic;
    l.width = 0.95;
    return l;
}

Look girlLook() {
    Look l;
    l.skin = 0xF8D8C0;
    l.hair = 0xB81830;
    l.top = 0xD82848;
    l.bottom = 0xD82848;
    l.shoes = 0x601828;
    l.hairStyle = Hair::Long;
    l.dress = true;
    l.width = 0.85;
    return l;
}

Look vorrelLook() {
    Look l;
    l.skin = 0x8FD86A;
    l.hair = 0x8FD86A;
    l.top = 0x8C94A8;
    l.bottom = 0x4A5068;
    l.shoes = 0x22262E;
    l.hatColor = 0xFF5A8C;
    l.hairStyle = Hair::Bald;
    l.hat = Hat::Antennae;
    l.held = Held::Mic;
    l.headSize = 1.3;
    l.width = 0.9;
    return l;
}

// A figure of `look` in the frame, standing at the frame's foot line (or fallen for deaths).
void figureIn(cairo_t* cr, const Look& look, const Motion& m, double footX, double footY, double height, int facing,
              const Pose* override = nullptr) {
    Pose p = override ? *override : poseFor(m);
    double angle = fallAngle(m);
    cairo_save(cr);
    if (angle != 0) {
        // Falls backwards, away from where it faces, pivoting on the feet; lifted by half a body's
        // thickness as it goes down, so the lying body rests on the foot line.
        cairo_translate(cr, 0, -0.16 * height * std::sin(angle * M_PI / 180));
        cairo_translate(cr, footX, footY - 4);
        cairo_rotate(cr, -facing * angle * M_PI / 180);
        cairo_translate(cr, -footX, -(footY - 4));
        if (m.kind == Kind::DeathLoop) cairo_translate(cr, 0, m.index ? height * 0.01 : 0);
    }
    if (m.kind == Kind::DeathConfirm) {
        // A soft glow around the body, growing with each frame.
        cairo_push_group(cr);
        art::drawFigure(cr, look, p, footX, footY, height, facing);
        cairo_pattern_t* shape = cairo_pop_group(cr);
        for (int ring = 3; ring >= 1; --ring) {
            double grow = ring * (2 + 2 * m.index) * height / 300;
            for (int k = 0; k < 8; ++k) {
                cairo_save(cr);
                cairo_translate(cr, grow * std::cos(k * M_PI / 4), grow * std::sin(k * M_PI / 4));
                art::setColor(cr, 0xFFF4A0, 0.22);
                cairo_mask(cr, shape);
                cairo_restore(cr);
            }
        }
        cairo_pattern_destroy(shape);
    }
    art::drawFigure(cr, look, p, footX, footY, height, facing);
    cairo_restore(cr);
}

// A girl on her speaker: the speaker pulses on the first frames of a dance.
void girlOnSpeaker(cairo_t* cr, const Look& look, const Motion& m, double w, double h, double figure,
                   unsigned speakerColor, double scale = 1) {
    double sw = w * 0.72, sh = h * 0.3;
    double pulse = (m.kind == Kind::DanceLeft || m.kind == Kind::DanceRight) && m.index < 2 ? 1 : 0;
    art::drawSpeaker(cr, (w - sw) / 2, h - sh - 4 * scale, sw, sh, speakerColor, pulse);
    withTint(cr, m, [&] { figureIn(cr, look, m, w / 2, h - sh - 2 * scale, figure, 1); });
}

void pixelated(cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

// ---- the characters

std::vector<CharacterDef> characters() {
    std::vector<CharacterDef> out;
    auto add = [&](CharacterDef d) { out.push_back(std::move(d)); };

    // Boyfriend and his variants: drawn facing left, so the file flips him and the player side
    // flips him back.
    auto boyfriend = [&](const std::string& name, const std::string& sheet, Look look, double hairBlow, bool pixel,
                         const std::string& icon) {
        CharacterDef d = pixel ? define(name, sheet, icon, 60, 64, {123, 214, 246})
                               : define(name, sheet, icon, 330, 380, {49, 176, 209});
        d.pixel = pixel;
        d.flipX = true;
        if (pixel) d.scale = 6, d.feetMargin = 2;
        std::string who = pixel ? "PIXEL BF" : name == "bf" ? "BF" : "BF " + name.substr(3);
        d.anims = playerAnims(who, name == "bf" ? "BF idle dance" : who + " idle");
        d.draw = [look, hairBlow, pixel, w = d.width, h = d.height, margin = d.feetMargin](cairo_t* cr,
                                                                                           const Motion& m) {
            if (pixel) pixelated(cr);
            Pose p = poseFor(m);
            p.hairBlow += hairBlow;
            withTint(cr, m, [&] { figureIn(cr, look, m, w * 0.5, h - margin, h * 0.88, -1, &p); });
        };
        add(d);
    };
    boyfriend("bf", "characters/BOYFRIEND", boyLook(), 0, false, "bf");
    boyfriend("bf-car", "characters/bfCar", boyLook(), -5, false, "bf");
    Look xmas = boyLook();
    xmas.hat = Hat::Santa;
    xmas.top = 0x38A058;
    boyfriend("bf-christmas", "characters/bfChristmas", xmas, 0, false, "bf");
    Look pixelBoy = boyLook();
    pixelBoy.hat = Hat::Cap;
    boyfriend("bf-pixel", "characters/bfPixel", pixelBoy, 0, true, "bf-pixel");

    // The dying boyfriends: a sheet of their own, wider so the fall fits.
    auto dead = [&](const std::string& name, const std::string& sheet, bool pixel, bool holding) {
        CharacterDef d = pixel ? define(name, sheet, "bf-pixel", 90, 70, {123, 214, 246})
                               : define(name, sheet, "bf", 520, 400, {49, 176, 209});
        d.pixel = pixel;
        d.flipX = true;
        if (pixel) d.scale = 6, d.feetMargin = 4;
        d.anims = deathAnims(pixel ? "PIXEL BF" : holding ? "BF GF" : "BF");
        Look look = boyLook();
        d.draw = [look, pixel, holding, w = d.width, h = d.height, margin = d.feetMargin](cairo_t* cr,
                                                                                          const Motion& m) {
            if (pixel) pixelated(cr);
            double fig = pixel ? h * 0.78 : h * 0.82;
            double footX = holding ? w * 0.15 : w * 0.3;
            if (holding) {
                // She stands beside him, head down.
                Motion sad{Kind::Sad, 0, m.index % 2, 2};
                figureIn(cr, girlLook(), sad, w * 0.88, h - margin, fig * 0.85, -1);
            }
            figureIn(cr, look, m, footX, h - margin, fig, -1);
        };
        add(d);
    };
    dead("bf-dead", "characters/bfDead", false, false);
    dead("bf-pixel-dead", "characters/bfPixelsDEAD", true, false);
    dead("bf-holding-gf-dead", "characters/bfHoldingGfDead", false, true);

    // Boyfriend carrying the girlfriend.
    {
        CharacterDef d = define("bf-holding-gf", "characters/bfAndGF", "bf", 420, 420, {49, 176, 209});
        d.flipX = true;
        d.anims = playerAnims("BF GF", "BF GF idle");
        d.anims.push_back({"bfCatch", "BF GF catch", {Kind::Catch}, 4});
        Look boy = boyLook();
        boy.held = Held::None;
        d.draw = [boy, w = d.width, h = d.height](cairo_t* cr, const Motion& m) {
            withTint(cr, m, [&] {
                Pose p = poseFor(m);
                p.frontArm = m.kind == Kind::Sing && m.dir == 2 ? 250 : 160;
                p.backArm = 170;
                figureIn(cr, boy, m, w * 0.58, h - 8, h * 0.8, -1, &p);
                // She lies across his arms, kicking on the beat.
                Pose her;
                her.eyes = m.kind == Kind::Scared ? Eyes::Wide : Eyes::Open;
                her.mouth = m.kind == Kind::Sing ? Mouth::Sing : Mouth::Smile;
                her.frontArm = 200 + 20 * (m.index % 2);
                cairo_save(cr);
                double cx = w * 0.32, cy = h * 0.52 + poseFor(m).crouch * h / 100;
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, -M_PI / 2 + 0.15);
                cairo_translate(cr, -cx, -cy);
                art::drawFigure(cr, girlLook(), her, cx, cy + h * 0.32, h * 0.62, 1);
                cairo_restore(cr);
            });
        };
        add(d);
    }

    // The girlfriends, on their speakers.
    auto girlfriend = [&](const std::string& name, const std::string& sheet, Look look, unsigned speaker,
                          const std::string& who, bool pixel) {
        CharacterDef d =
            pixel ? define(name, sheet, "gf", 80, 94, {165, 0, 77}) : define(name, sheet, "gf", 440, 560, {165, 0, 77});
        d.pixel = pixel;
        d.feetMargin = 0;
        if (pixel) d.scale = 6;
        d.anims = girlfriendAnims(who);
        d.draw = [look, speaker, pixel, w = d.width, h = d.height](cairo_t* cr, const Motion& m) {
            if (pixel) pixelated(cr);
            girlOnSpeaker(cr, look, m, w, h, h * 0.62, speaker, pixel ? 1.0 / 6 : 1);
        };
        add(d);
    };
    girlfriend("gf", "characters/GF_assets", girlLook(), 0x484850, "GF", false);
    girlfriend("gf-car", "characters/gfCar", girlLook(), 0x702048, "GF car", false);
    Look gfXmas = girlLook();
    gfXmas.hat = Hat::Santa;
    gfXmas.bottom = gfXmas.top = 0x289048;
    girlfriend("gf-christmas", "characters/gfChristmas", gfXmas, 0x484850, "GF christmas", false);
    girlfriend("gf-pixel", "characters/gfPixel", girlLook(), 0x484850, "PIXEL GF", true);
    {
        // The tank week's girlfriend: her dance is also the cutscene's "GF Dancing at Gunpoint".
        CharacterDef d = define("gf-tankmen", "characters/gfTankmen", "gf", 440, 560, {165, 0, 77});
        d.feetMargin = 0;
        d.anims = girlfriendAnims("GF tank");
        d.anims[0].prefix = "GF Dancing at Gunpoint";
        d.anims[0].indices = {0, 1, 2, 3};
        d.anims[1].prefix = "GF Dancing at Gunpoint";
        d.anims[1].indices = {15, 16, 17, 18};
        d.draw = [w = d.width, h = d.height](cairo_t* cr, const Motion& m) {
            girlOnSpeaker(cr, girlLook(), m, w, h, h * 0.62, 0x4A5A30);
        };
        add(d);
    }

    // Opponents, drawn facing right.
    auto opponent = [&](const std::string& name, const std::string& sheet, const std::string& icon, int w, int h,
                        double figure, Look look, std::array<int, 3> colors, const std::string& who) {
        CharacterDef d = define(name, sheet, icon, w, h, colors);
        d.anims = opponentAnims(who);
        d.draw = [look, w, h, figure](cairo_t* cr, const Motion& m) {
            withTint(cr, m, [&] { figureIn(cr, look, m, w * 0.5, h - 8, figure, 1); });
        };
        return d;
    };
    Look dadLook;
    dadLook.skin = 0xF0E0E8;
    dadLook.hair = 0x181020;
    dadLook.top = 0x7040A8;
    dadLook.bottom = 0x402068;
    dadLook.shoes = 0x181018;
    dadLook.held = Held::Mic;
    dadLook.width = 1.1;
    add(opponent("dad", "characters/DADDY", "dad", 380, 520, 490, dadLook, {175, 102, 206}, "DAD"));

    Look picoLook;
    picoLook.skin = 0xF4CCA8;
    picoLook.hair = 0xF08830;
    picoLook.top = 0x58A048;
    picoLook.bottom = 0x283038;
    picoLook.shoes = 0x202020;
    picoLook.hairStyle = Hair::Spiky;
    picoLook.held = Held::Gun;
    {
        CharacterDef d =
            opponent("pico", "characters/Pico_assets", "pico", 380, 430, 380, picoLook, {183, 216, 85}, "PICO");
        d.flipX = false;
        add(d);
    }

    Look momLook;
    momLook.skin = 0xF6D4C4;
    momLook.hair = 0x201828;
    momLook.top = momLook.bottom = 0xC82868;
    momLook.shoes = 0x301020;
    momLook.hairStyle = Hair::Long;
    momLook.dress = true;
    momLook.held = Held::Mic;
    momLook.width = 0.9;
    {
        CharacterDef d = opponent("mom-car", "characters/momCar", "mom", 380, 560, 520, momLook, {216, 85, 142}, "MOM");
        for (auto& a : altSingAnims("MOM")) d.anims.push_back(a);
        add(d);
    }

    Look monsterLook;
    monsterLook.skin = 0xD8E070;
    monsterLook.hair = 0x607020;
    monsterLook.top = 0x3A3A30;
    monsterLook.bottom = 0x2A2A20;
    monsterLook.shoes = 0x181810;
    monsterLook.hairStyle = Hair::Bald;
    monsterLook.headSize = 1.35;
    monsterLook.width = 0.85;
    add(opponent("monster", "characters/Monster_Assets", "monster", 400, 520, 470, monsterLook, {243, 255, 110},
                 "MONSTER"));
    Look monsterXmas = monsterLook;
    monsterXmas.hat = Hat::Santa;
    add(opponent("monster-christmas", "characters/monsterChristmas", "monster", 400, 540, 470, monsterXmas,
                 {243, 255, 110}, "MONSTER christmas"));

    Look tankLook;
    tankLook.skin = 0xE8C8A0;
    tankLook.hair = 0x302418;
    tankLook.top = 0x4A5A30;
    tankLook.bottom = 0x3A4424;
    tankLook.shoes = 0x1A1A14;
    tankLook.hat = Hat::Beret;
    tankLook.hatColor = 0x202020;
    tankLook.eyePatch = true;
    tankLook.held = Held::Mic;
    tankLook.width = 1.1;
    {
        CharacterDef d = opponent("tankman", "characters/tankmanCaptain", "tankman", 420, 500, 450, tankLook,
                                  {225, 225, 225}, "TANKMAN");
        d.flipX = false;
        add(d);
    }

    // The saucer's pilot, the story's opponent: a big bald head with lit antennae, a flight suit.
    add(opponent("vorrel", "characters/vorrel", "vorrel", 460, 560, 420, vorrelLook(), {122, 214, 96}, "VORREL"));

    // The two trick-or-treaters.
    {
        CharacterDef d = define("spooky", "characters/spooky_kids_assets", "spooky", 460, 400, {213, 126, 0});
        d.anims = {{"danceLeft", "spooky dance left", {Kind::DanceLeft}, 4},
                   {"danceRight", "spooky dance right", {Kind::DanceRight}, 4}};
        for (auto& a : singAnims("spooky", false)) d.anims.push_back(a);
        Look skull;
        skull.hat = Hat::Skull;
        skull.hairStyle = Hair::Bald;
        skull.top = 0x303038;
        skull.bottom = 0x202028;
        skull.shoes = 0x101010;
        skull.width = 0.8;
        skull.headSize = 1.2;
        Look pumpkin = skull;
        pumpkin.hat = Hat::Pumpkin;
        pumpkin.top = 0x6A3A8A;
        pumpkin.bottom = 0x402858;
        d.draw = [skull, pumpkin, w = d.width, h = d.height](cairo_t* cr, const Motion& m) {
            withTint(cr, m, [&] {
                Pose a = poseFor(m), b = a;
                if (m.kind == Kind::DanceLeft) a.crouch -= 6 * (1 - m.index / 3.0);
                if (m.kind == Kind::DanceRight) b.crouch -= 6 * (1 - m.index / 3.0);
                art::drawFigure(cr, skull, a, w * 0.3, h - 8 - std::max(0.0, -a.crouch) * 2, h * 0.78, 1);
                art::drawFigure(cr, pumpkin, b, w * 0.7, h - 8 - std::max(0.0, -b.crouch) * 2, h * 0.74, 1);
            });
        };
        add(d);
    }

    // The parents: one sheet, both singing together.
    {
        CharacterDef d = define("parents-christmas", "characters/mom_dad_christmas_assets", "parents-christmas", 720,
                                560, {196, 94, 174});
        d.anims = opponentAnims("PARENTS");
        for (auto& a : altSingAnims("PARENTS")) d.anims.push_back(a);
        Look father = dadLook;
        father.hat = Hat::Santa;
        Look mother = momLook;
        mother.hat = Hat::Santa;
        d.draw = [father, mother, w = d.width, h = d.height](cairo_t* cr, const Motion& m) {
            withTint(cr, m, [&] {
                figureIn(cr, father, m, w * 0.3, h - 8, h * 0.86, 1);
                figureIn(cr, mother, m, w * 0.7, h - 8, h * 0.82, 1);
            });
        };
        add(d);
    }

    // The school: pixel figures drawn at a sixth of their size.
    Look senpaiLook;
    senpaiLook.skin = 0xF8D8B8;
    senpaiLook.hair = 0xF0C848;
    senpaiLook.top = 0x3050A0;
    senpaiLook.bottom = 0x202848;
    senpaiLook.shoes = 0x402818;
    auto pixelOpponent = [&](const std::string& name, const std::string& sheet, const std::string& icon, Look look,
                             bool angry, std::array<int, 3> colors, const std::string& who) {
        CharacterDef d = define(name, sheet, icon, 70, 90, colors);
        d.pixel = true;
        d.scale = 6, d.feetMargin = 2;
        d.anims = opponentAnims(who);
        d.draw = [look, angry, w = d.width, h = d.height](cairo_t* cr, const Motion& m) {
            pixelated(cr);
            Pose p = poseFor(m);
            if (angry) {
                p.eyes = Eyes::Angry;
                if (p.mouth == Mouth::Smile) p.mouth = Mouth::Frown;
            }
            withTint(cr, m, [&] { figureIn(cr, look, m, w * 0.5, h - 2, h * 0.9, 1, &p); });
        };
        return d;
    };
    add(pixelOpponent("senpai", "characters/senpai", "senpai", senpaiLook, false, {255, 170, 111}, "SENPAI"));
    add(pixelOpponent("senpai-angry", "characters/senpaiAngry", "senpai", senpaiLook, true, {255, 170, 111},
                      "ANGRY SENPAI"));
    Look spiritLook = senpaiLook;
    spiritLook.skin = 0xF05060;
    spiritLook.hair = 0x801028;
    spiritLook.top = 0x601830;
    spiritLook.bottom = 0x401020;
    spiritLook.shoes = 0x300810;
    spiritLook.outline = 0x200008;
    spiritLook.hairStyle = Hair::Long;
    add(pixelOpponent("spirit", "characters/spirit", "spirit", spiritLook, true, {255, 60, 110}, "SPIRIT"));

    // Pico on a speaker, shooting at the soldiers who run across the tank stage.
    {
        CharacterDef d = define("pico-speaker", "characters/picoSpeaker", "pico", 520, 620, {183, 216, 85});
        d.feetMargin = 0;
        for (int s = 1; s <= 4; ++s) {
            d.anims.push_back({"shoot" + std::to_string(s), "Pico shoot " + std::to_string(s), {Kind::Shoot, s}, 4});
        }
        d.draw = [picoLook, w = d.width, h = d.height](cairo_t* cr, const Motion& m) {
            double sw = w * 0.6, sh = h * 0.28;
            art::drawSpeaker(cr, (w - sw) / 2, h - sh - 4, sw, sh, 0x4A5A30, m.index == 0 ? 1 : 0);
            figureIn(cr, picoLook, m, w / 2, h - sh - 2, h * 0.6, m.dir <= 2 ? -1 : 1);
        };
        add(d);
    }
    return out;
}

// ---- writing

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Smooth sheets are drawn at half size and doubled by the file's scale, which keeps the repository
// small; pixel sheets are drawn at their own size and scaled by six.
int sheetDivisor(const CharacterDef& d) {
    return d.pixel ? 1 : 2;
}

std::string characterFile(const CharacterDef& d) {
    double factor = d.pixel ? d.scale : 1;  // from the width and height given to world pixels
    double scaledW = d.width * factor, scaledH = d.height * factor;
    // A scaled character is drawn grown about its frame's centre (its poses keep offset [0, 0]),
    // so its top-left lies (scale - 1) / 2 frames above and left of its position.
    int div = sheetDivisor(d);
    double fileScale = d.pixel ? d.scale : div;
    double growX = (fileScale - 1) * ((d.width + div - 1) / div) / 2;
    double growY = (fileScale - 1) * ((d.height + div - 1) / div) / 2;
    double posX = std::round((kSlotWidth - scaledW) / 2 + growX);
    double posY = std::round(kFeetBelowSlot - scaledH + d.feetMargin * factor + growY);
    std::string s = "{\n\t\"animations\": [\n";
    for (size_t i = 0; i < d.anims.size(); ++i) {
        const Anim& a = d.anims[i];
        s += "\t\t{\n\t\t\t\"anim\": \"" + a.anim + "\",\n\t\t\t\"name\": \"" + a.prefix + "\",\n";
        s += "\t\t\t\"fps\": " + std::to_string(a.fps) + ",\n\t\t\t\"loop\": " + (a.loop ? "true" : "false") + ",\n";
        s += "\t\t\t\"indices\": [";
        for (size_t k = 0; k < a.indices.size(); ++k) s += (k ? ", " : "") + std::to_string(a.indices[k]);
        s += "],\n\t\t\t\"offsets\": [0, 0]\n\t\t}";
        s += i + 1 < d.anims.size() ? ",\n" : "\n";
    }
    s += "\t],\n";
    s += "\t\"image\": \"" + d.sheet + "\",\n";
    s += "\t\"scale\": " + num(fileScale) + ",\n";
    s += "\t\"position\": [" + num(posX) + ", " + num(posY) + "],\n";
    // The camera aims at the hitbox's middle, which the growth leaves below and right of the
    // drawn middle; the camera offset takes it back.
    s += "\t\"camera_position\": [" + num(d.cameraX - growX) + ", " + num(d.cameraY - growY) + "],\n";
    s += "\t\"healthicon\": \"" + d.icon + "\",\n";
    s += "\t\"sing_duration\": " + num(d.singDuration) + ",\n";
    s += std::string("\t\"flip_x\": ") + (d.flipX ? "true" : "false") + ",\n";
    s += std::string("\t\"no_antialiasing\": ") + (d.pixel ? "true" : "false") + ",\n";
    s += "\t\"healthbar_colors\": [" + std::to_string(d.colors[0]) + ", " + std::to_string(d.colors[1]) + ", " +
         std::to_string(d.colors[2]) + "]\n}\n";
    return s;
}

// Every frame a character's sheet holds, with the pose it shows (the tank girlfriend's two dances
// share one prefix: the left one is numbered 0-3, the right 15-18).
std::vector<std::pair<std::string, Motion>> sheetFrames(const CharacterDef& d) {
    std::vector<std::pair<std::string, Motion>> out;
    std::set<std::string> drawn;
    for (const Anim& a : d.anims) {
        if (!drawn.insert(a.prefix).second) continue;
        // Frames are numbered from 0; long animations repeat them through "indices".
        bool shared = a.prefix == "GF Dancing at Gunpoint";
        for (int k = 0; k < (shared ? 8 : a.frames); ++k) {
            Motion m = a.motion;
            m.index = k % a.frames;
            m.count = a.frames;
            if (shared) m.kind = k < 4 ? Kind::DanceLeft : Kind::DanceRight;
            char number[16];
            std::snprintf(number, sizeof number, "%04d", shared && k >= 4 ? 11 + k : k);
            out.emplace_back(a.prefix + number, m);
        }
    }
    return out;
}

// Sheet pixels kept free between a character's ink and its frame's edges.
constexpr int kFrameClearance = 2;

// The character with its frame grown where a pose reaches past it (a raised arm, a hat, a
// stretched hand, the round ends of the legs under the shoes), so that no frame cuts its drawing.
// The figure keeps its place in the world: the frame grows by the same amount left and right (its
// middle stays over the slot's), the feet's margin by what it grows below (the feet stay on the
// floor), and the camera offset by how far the frame's middle moves up or down (the camera aims
// where it did).
CharacterDef fittedToFrames(const CharacterDef& d) {
    const int div = sheetDivisor(d);
    const int w = (d.width + div - 1) / div, h = (d.height + div - 1) / div;
    art::Extent ink;
    for (const auto& [name, m] : sheetFrames(d)) {
        ink.add(art::inkExtent(w, h, [&d, m = m, div](cairo_t* cr) {
            cairo_scale(cr, 1.0 / div, 1.0 / div);
            d.draw(cr, m);
        }));
    }
    if (ink.empty()) return d;
    // Sheet pixels each side grows by.
    const int padX = std::max(0, kFrameClearance - std::min(ink.left, w - ink.right));
    const int padTop = std::max(0, kFrameClearance - ink.top);
    const int padBottom = std::max(0, kFrameClearance - (h - ink.bottom));
    if (padX == 0 && padTop == 0 && padBottom == 0) return d;
    CharacterDef fitted = d;
    fitted.width += 2 * padX * div;
    fitted.height += (padTop + padBottom) * div;
    fitted.feetMargin += padBottom * div;
    const double fileScale = d.pixel ? d.scale : div;  // world pixels per sheet pixel
    fitted.cameraY += fileScale * (padTop - padBottom) / 2;
    fitted.draw = [draw = d.draw, dx = padX * div, dy = padTop * div](cairo_t* cr, const Motion& m) {
        cairo_translate(cr, dx, dy);
        draw(cr, m);
    };
    return fitted;
}

void writeCharacter(const std::string& root, const CharacterDef& character) {
    const CharacterDef d = fittedToFrames(character);
    art::Atlas atlas;
    const int div = sheetDivisor(d);
    for (const auto& [name, m] : sheetFrames(d)) {
        Draw draw = d.draw;
        atlas.add(name, (d.width + div - 1) / div, (d.height + div - 1) / div, [draw, m = m, div](cairo_t* cr) {
            cairo_scale(cr, 1.0 / div, 1.0 / div);
            draw(cr, m);
        });
    }
    std::string sheet = d.sheet;
    size_t slash = sheet.rfind('/');
    atlas.write(root + "/assets/images/" + sheet.substr(0, slash), sheet.substr(slash + 1), art::Png::Small);
    art::writeText(root + "/assets/characters/" + d.name + ".json", characterFile(d));
}

// ---- health icons

struct IconDef {
    std::string name;
    std::vector<std::pair<Look, double>> heads;  // look and horizontal place (0..1) in the cell
    bool pixel = false;
};

// Icon pixels kept free between a face's ink and its cell's edges.
constexpr int kIconCell = 150, kIconClearance = 2;

// Two faces in cells of their own, winning and losing. Heads that reach past their cell (long hair,
// a hat's tip, antennae) are moved in, and made smaller when they cannot fit; both faces get the
// same move, so the icon does not jump when it changes face.
void writeIcon(const std::string& root, const IconDef& icon) {
    auto face = [&icon](cairo_t* cr, int losing) {
        if (icon.pixel) pixelated(cr);
        Pose p;
        p.mouth = losing ? Mouth::Frown : Mouth::Smile;
        p.eyes = losing ? Eyes::Closed : Eyes::Open;
        double r = icon.heads.size() > 1 ? 36 : 46;
        for (const auto& [look, place] : icon.heads) {
            art::drawHead(cr, look, p, kIconCell * place, 82 + (losing ? 6 : 0), r, 1);
        }
    };
    art::Extent ink;
    for (int losing = 0; losing < 2; ++losing)
        ink.add(art::inkExtent(kIconCell, kIconCell, [&](cairo_t* cr) { face(cr, losing); }));
    art::writeGrid(
        root + "/assets/images/icons/icon-" + icon.name + ".png", kIconCell, kIconCell, 2, 2,
        [&](cairo_t* cr, int losing, int) {
            art::fitInto(cr, ink, kIconCell, kIconCell, kIconClearance);
            face(cr, losing);
        },
        art::Png::Small);
}

std::vector<IconDef> icons() {
    Look boy = boyLook();
    Look old = boy;
    old.hair = 0x707070;
    old.hatColor = 0x909090;
    Look girl = girlLook();
    Look dad;
    dad.skin = 0xF0E0E8;
    dad.hair = 0x181020;
    Look pico;
    pico.hair = 0xF08830;
    pico.hairStyle = Hair::Spiky;
    Look mom;
    mom.hair = 0x201828;
    mom.hairStyle = Hair::Long;
    Look monster;
    monster.skin = 0xD8E070;
    monster.hairStyle = Hair::Bald;
    Look monsterXmas = monster;
    monsterXmas.hat = Hat::Santa;
    Look skull;
    skull.hat = Hat::Skull;
    skull.hairStyle = Hair::Bald;
    Look pumpkin = skull;
    pumpkin.hat = Hat::Pumpkin;
    Look dadXmas = dad;
    dadXmas.hat = Hat::Santa;
    Look momXmas = mom;
    momXmas.hat = Hat::Santa;
    Look senpai;
    senpai.hair = 0xF0C848;
    Look spirit = senpai;
    spirit.skin = 0xF05060;
    spirit.hair = 0x801028;
    spirit.hairStyle = Hair::Long;
    Look tank;
    tank.skin = 0xE8C8A0;
    tank.hat = Hat::Beret;
    tank.hatColor = 0x202020;
    tank.eyePatch = true;
    Look face;
    face.skin = 0xC8C8C8;
    face.hairStyle = Hair::Bald;
    return {{"bf", {{boy, 0.5}}},
            {"bf-old", {{old, 0.5}}},
            {"bf-pixel", {{boy, 0.5}}, true},
            {"gf", {{girl, 0.5}}},
            {"dad", {{dad, 0.5}}},
            {"spooky", {{skull, 0.3}, {pumpkin, 0.7}}},
            {"pico", {{pico, 0.5}}},
            {"mom", {{mom, 0.5}}},
            {"mom-car", {{mom, 0.5}}},
            {"parents-christmas", {{dadXmas, 0.3}, {momXmas, 0.7}}},
            {"monster", {{monster, 0.5}}},
            {"monster-christmas", {{monsterXmas, 0.5}}},
            {"senpai", {{senpai, 0.5}}, true},
            {"senpai-angry", {{senpai, 0.5}}, true},
            {"spirit", {{spirit, 0.5}}, true},
            {"tankman", {{tank, 0.5}}},
            {"vorrel", {{vorrelLook(), 0.5}}},
            {"face", {{face, 0.5}}}};
}

}  // namespace

int main(int argc, char** argv) {
    return art::runGenerator(argc, argv, "make_character_assets", [](const std::string& root) {
        for (const CharacterDef& d : characters()) writeCharacter(root, d);
        for (const IconDef& icon : icons()) writeIcon(root, icon);
    });
}
