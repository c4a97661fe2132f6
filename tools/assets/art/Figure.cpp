/*
 * Paints a posed person, a head alone or a speaker box as flat outlined shapes, back to front, so
 * the order of the calls decides what covers what. The figure painter turns the pose into joint
 * positions in units of a hundredth of the height, then hands them to the arm, leg and head
 * painters; the head painter layers back hair, skull, top hair and hat before calling the face
 * painter. Small helpers for thick strokes and ellipses carry most of the drawing. Sideways
 * offsets are multiplied by a facing sign of 1 or -1, which mirrors the shape without flipping the
 * cairo matrix.
 */
#include "tools/assets/art/Figure.h"

#include <cmath>

#include "tools/assets/art/Atlas.h"

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A thick stroke in `fill` with an outline `edge` pixels wide on each side.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, unsigned fill, unsigned outline,
          double edge) {
    // Round ends let two limbs that share a joint meet without a notch. The cap setting stays on
    // the context afterwards, so open lines stroked later, such as the mouth, get round ends too.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColor(cr, outline);
    // The outline is the same line stroked wider underneath: with width 6 and edge 1.6 it is 9.2
    // wide, and the fill stroked over it leaves 1.6 showing on each side.
    cairo_set_line_width(cr, width + 2 * edge);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Draws an outlined ellipse by scaling a unit circle. The matrix is restored before painting,
// because a stroke under the scale would come out thicker along the longer axis; the path itself
// survives the restore. Neither radius may be zero: cairo rejects a zero scale and puts the
// context in an error state, after which further drawing has no effect. An edge of 0 leaves the
// outline out.
void disc(cairo_t* cr, double x, double y, double rx, double ry, unsigned fill, unsigned outline, double edge) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    fillAndOutline(cr, fill, outline, edge);
}

double rad(double degrees) {
    return degrees * kPi / 180;
}

// Draws a straight arm 27 units long from the shoulder (sx, sy), with the elbow at the midpoint.
// The angle is a screen direction that facing does not mirror, so a caller turning a figure round
// must also change its arm angles. Only the front arm shows the held prop.
void drawArm(cairo_t* cr, const Look& look, const Pose& pose, double sx, double sy, double angle, double u, double edge,
             bool front) {
    double len = 27 * u;
    double dx = std::cos(rad(angle)), dy = std::sin(rad(angle));
    double ex = sx + dx * len * 0.5, ey = sy + dy * len * 0.5;
    double hx = sx + dx * len, hy = sy + dy * len;
    limb(cr, ex, ey, hx, hy, 6 * u, look.skin, look.outline, edge);
    // The wider sleeve goes over the bare forearm, so its round end forms the cuff at the elbow.
    limb(cr, sx, sy, ex, ey, 8 * u, look.top, look.outline, edge);
    if (front && look.held == Held::Mic) {
        // (-dy, dx) is the arm's direction turned a quarter clockwise on screen. With the arm
        // pointing right the mic's head hangs 8 units below the hand; with the arm pointing up it
        // sits 8 units to the right.
        limb(cr, hx, hy, hx + dx * 4 * u - dy * 7 * u, hy + dy * 4 * u + dx * 7 * u, 3 * u, 0x404048, look.outline,
             edge * 0.6);
        disc(cr, hx - dy * 8 * u, hy + dx * 8 * u, 3.2 * u, 3.2 * u, 0x707080, look.outline, edge * 0.6);
    }
    if (front && look.held == Held::Gun) {
        double gx = hx + dx * 12 * u, gy = hy + dy * 12 * u;
        limb(cr, hx, hy, gx, gy, 5 * u, 0x505058, look.outline, edge);
        if (pose.flash) {
            cairo_save(cr);
            cairo_translate(cr, gx + dx * 6 * u, gy + dy * 6 * u);
            cairo_move_to(cr, 9 * u, 0);
            // Ten corners 36 degrees apart alternate between radius 9 and 4, giving a five-pointed
            // star. Corner 0 is the move_to above, so the loop starts at 1 with an inner corner.
            for (int i = 1; i < 10; ++i) {
                double r = (i % 2 ? 4 : 9) * u;
                cairo_line_to(cr, r * std::cos(i * kPi / 5), r * std::sin(i * kPi / 5));
            }
            cairo_close_path(cr);
            cairo_restore(cr);
            fillAndOutline(cr, 0xFFE040, 0xFF8020, edge * 0.6);
        }
    }
    // The hand comes last so that it covers the near end of the prop and looks closed around it.
    disc(cr, hx, hy, 4.5 * u, 4.5 * u, look.skin, look.outline, edge);
}

// Draws eyes, patch and mouth on a head already painted at (cx, cy). Features are shifted towards
// the facing side, which makes the head look turned. A pumpkin takes its own branch and returns
// early, so the patch and the closed, dead and angry eyes do not apply to it.
void drawFace(cairo_t* cr, const Look& look, const Pose& pose, double cx, double cy, double r, int f) {
    double edge = std::max(1.0, r * 0.08);
    if (look.hat == Hat::Pumpkin) {
        // A carved face: triangle eyes, jagged grin, lit from inside.
        for (double ex : {0.1, 0.55}) {
            double x = cx + f * r * ex, y = cy - r * 0.15;
            cairo_move_to(cr, x - r * 0.14, y + r * 0.1);
            cairo_line_to(cr, x + r * 0.14, y + r * 0.1);
            cairo_line_to(cr, x, y - r * (pose.eyes == Eyes::Wide ? 0.25 : 0.15));
            cairo_close_path(cr);
            setColor(cr, 0xFFE060);
            cairo_fill(cr);
        }
        double my = cy + r * 0.35;
        double open = pose.mouth == Mouth::Sing || pose.mouth == Mouth::Shout ? 0.22 : 0.1;
        cairo_move_to(cr, cx - r * 0.3 + f * r * 0.3, my);
        cairo_line_to(cr, cx + r * 0.3 + f * r * 0.3, my);
        // The mouth is a triangle whose tip moves with the expression: 0.15 r below its top line
        // for a smile, 0.27 r when singing or shouting, and 0.05 r above it for a frown, which
        // turns the triangle over.
        cairo_line_to(cr, cx + f * r * 0.3, my + r * open * (pose.mouth == Mouth::Frown ? -1 : 1) + r * 0.05);
        cairo_close_path(cr);
        setColor(cr, 0xFFE060);
        cairo_fill(cr);
        return;
    }
    bool skull = look.hat == Hat::Skull;
    for (int i = 0; i < 2; ++i) {
        // Eye 0 sits near the middle of the face and eye 1 towards the facing side; the patch
        // below uses the position of eye 1.
        double x = cx + f * r * (i == 0 ? 0.12 : 0.58), y = cy - r * 0.12;
        double s = r * 0.17;
        switch (pose.eyes) {
            case Eyes::Closed:
                cairo_move_to(cr, x - s, y);
                cairo_curve_to(cr, x - s * 0.5, y + s * 0.8, x + s * 0.5, y + s * 0.8, x + s, y);
                setColor(cr, look.outline);
                cairo_set_line_width(cr, edge * 1.2);
                cairo_stroke(cr);
                break;
            case Eyes::Dead:
                setColor(cr, look.outline);
                cairo_set_line_width(cr, edge * 1.3);
                cairo_move_to(cr, x - s, y - s);
                cairo_line_to(cr, x + s, y + s);
                cairo_move_to(cr, x + s, y - s);
                cairo_line_to(cr, x - s, y + s);
                cairo_stroke(cr);
                break;
            default: {
                double w = pose.eyes == Eyes::Wide ? 1.35 : 1.0;
                if (skull) {
                    disc(cr, x, y, s * 1.3 * w, s * 1.5 * w, 0x101018, 0x101018, 0);
                    // Leaves the switch, not the loop: a skull gets a dark socket with no pupil or
                    // angry brow, and the second eye still follows.
                    break;
                }
                disc(cr, x, y, s * w, s * 1.25 * w, 0xFFFFFF, look.outline, edge * 0.6);
                // Wide eyes pair a larger white (1.35) with a smaller pupil (0.45 instead of 0.6),
                // which gives the startled look.
                double p = pose.eyes == Eyes::Wide ? 0.45 : 0.6;
                disc(cr, x + f * s * 0.25, y, s * p, s * p * 1.2, 0x101018, 0x101018, 0);
                if (pose.eyes == Eyes::Angry) {
                    setColor(cr, look.outline);
                    cairo_set_line_width(cr, edge * 1.4);
                    // The sign flips between the eyes so that both brows slope down towards the
                    // gap between them. For a figure facing right, eye 0 has its low end on the
                    // right and eye 1 on the left.
                    double inner = i == 0 ? 1 : -1;
                    cairo_move_to(cr, x - s * 1.2 * inner * f, y - s * 1.9);
                    cairo_line_to(cr, x + s * 1.2 * inner * f, y - s * 1.2);
                    cairo_stroke(cr);
                }
            }
        }
    }
    // Drawn after the eyes so the patch lies over the forward one; the strap runs from high at the
    // back of the head to low at the front.
    if (look.eyePatch) {
        double x = cx + f * r * 0.58, y = cy - r * 0.12;
        disc(cr, x, y, r * 0.24, r * 0.24, 0x101010, 0x101010, 0);
        setColor(cr, 0x101010);
        cairo_set_line_width(cr, edge);
        cairo_move_to(cr, x - f * r * 0.9, y - r * 0.5);
        cairo_line_to(cr, x + f * r * 0.3, y + r * 0.1);
        cairo_stroke(cr);
    }
    double mx = cx + f * r * 0.38, my = cy + r * 0.45;
    setColor(cr, look.outline);
    cairo_set_line_width(cr, edge * 1.2);
    switch (pose.mouth) {
        case Mouth::Smile:
            // With y pointing down, 20 to 160 degrees passes through the bottom of the circle and
            // curves up at the ends; the frown's 200 to 340 passes through the top.
            cairo_arc(cr, mx, my - r * 0.12, r * 0.2, rad(20), rad(160));
            cairo_stroke(cr);
            break;
        case Mouth::Frown:
            cairo_arc(cr, mx, my + r * 0.15, r * 0.18, rad(200), rad(340));
            cairo_stroke(cr);
            break;
        case Mouth::Line:
            cairo_move_to(cr, mx - r * 0.18, my);
            cairo_line_to(cr, mx + r * 0.18, my);
            cairo_stroke(cr);
            break;
        case Mouth::Sing:
            disc(cr, mx, my, r * 0.2, r * 0.16, 0x501020, look.outline, edge * 0.6);
            break;
        case Mouth::Shout:
            disc(cr, mx, my, r * 0.26, r * 0.26, 0x501020, look.outline, edge * 0.6);
            break;
    }
}

}  // namespace

// Draws a head from back to front, ending with the face so that neither hair nor hat hides it.
// Hair is drawn under any hat, the pumpkin and skull included, unless the style is Bald. r must be
// above zero, since the head is a disc of that radius.
void drawHead(cairo_t* cr, const Look& look, const Pose& pose, double cx, double cy, double r, int f) {
    double edge = std::max(1.0, r * 0.09);
    // A head of normal size has a radius of 13 figure units, so this turns hairBlow into pixels at
    // the head's own scale: a blow of 5 on a head of radius 26 gives 10 pixels. It is not
    // multiplied by f, so wind keeps its screen direction whichever way the figure faces.
    double blow = pose.hairBlow * r / 13;
    // Hair behind the head.
    if (look.hairStyle == Hair::Long) {
        cairo_move_to(cr, cx - f * r * 0.2, cy - r * 1.1);
        // The push grows along the strand, from one blow at the first control point to two at the
        // tip, while the root on the crown stays put.
        cairo_curve_to(cr, cx - f * r * 1.6 + blow, cy - r * 0.6, cx - f * r * 1.7 + blow * 1.6, cy + r * 1.6,
                       cx - f * r * 1.2 + blow * 2, cy + r * 2.2);
        cairo_line_to(cr, cx + f * r * 0.2 + blow * 1.5, cy + r * 1.4);
        cairo_curve_to(cr, cx + f * r * 0.9, cy + r * 0.4, cx + f * r * 1.1, cy - r * 0.9, cx - f * r * 0.2,
                       cy - r * 1.1);
        cairo_close_path(cr);
        fillAndOutline(cr, look.hair, look.outline, edge);
    }
    if (look.hairStyle == Hair::Bun)
        disc(cr, cx - f * r * 0.8, cy - r * 0.7, r * 0.45, r * 0.45, look.hair, look.outline, edge);

    unsigned headColor = look.hat == Hat::Pumpkin ? 0xF08020 : look.hat == Hat::Skull ? 0xF4F0E8 : look.skin;
    disc(cr, cx, cy, r, r * (look.hat == Hat::Pumpkin ? 0.9 : 1.0), headColor, look.outline, edge);
    if (look.hat == Hat::Pumpkin) {
        setColor(cr, 0xC05810);
        cairo_set_line_width(cr, edge);
        for (double k : {-0.45, 0.0, 0.45}) {
            cairo_move_to(cr, cx + r * k, cy - r * 0.85);
            cairo_curve_to(cr, cx + r * k * 1.6, cy - r * 0.3, cx + r * k * 1.6, cy + r * 0.3, cx + r * k,
                           cy + r * 0.85);
            cairo_stroke(cr);
        }
        limb(cr, cx, cy - r * 0.9, cx + r * 0.15, cy - r * 1.25, r * 0.18, 0x407020, look.outline, edge * 0.5);
    }
    // Hair over the top of the head.
    switch (look.hairStyle) {
        case Hair::Spiky: {
            cairo_move_to(cr, cx + f * r * 0.9, cy - r * 0.35);
            const double spikes[][2] = {{0.8, -1.35},   {0.45, -0.9},  {0.1, -1.55},  {-0.2, -1.0}, {-0.6, -1.45},
                                        {-0.75, -0.75}, {-1.45, -0.9}, {-1.0, -0.25}, {-1.5, 0.2},  {-0.95, 0.35}};
            // Points are in head radii, running from the brow over the crown to the nape. Those
            // higher than one radius above the centre, the three top tips, sway 1.3 blows and the
            // rest 0.6, so the hair bends instead of sliding.
            for (const auto& s : spikes)
                cairo_line_to(cr, cx + f * r * s[0] + blow * (s[1] < -1 ? 1.3 : 0.6), cy + r * s[1]);
            cairo_curve_to(cr, cx - f * r * 0.3, cy - r * 0.2, cx + f * r * 0.3, cy - r * 0.7, cx + f * r * 0.9,
                           cy - r * 0.35);
            cairo_close_path(cr);
            fillAndOutline(cr, look.hair, look.outline, edge);
            break;
        }
        case Hair::Short:
        case Hair::Bun:
        case Hair::Long:
            // The arc runs over the crown slightly outside the head, so no skin shows above it,
            // and the curve back forms the hairline. Long and Bun share this shape with Short
            // because their extra hair is already behind the head.
            cairo_arc(cr, cx, cy, r * 1.04, rad(180), rad(360));
            cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.55, cx - r * 0.6, cy - r * 0.35, cx - r * 1.04, cy);
            cairo_close_path(cr);
            fillAndOutline(cr, look.hair, look.outline, edge);
            break;
        case Hair::Bald:
            break;
    }
    switch (look.hat) {
        case Hat::Cap:
            cairo_arc(cr, cx - f * r * 0.05, cy - r * 0.35, r * 0.95, rad(190), rad(350));
            cairo_close_path(cr);
            fillAndOutline(cr, look.hatColor, look.outline, edge);
            // The brim points away from the facing side: the cap is worn backwards, with its white
            // patch at the front.
            limb(cr, cx - f * r * 0.6, cy - r * 0.5, cx - f * r * 1.45, cy - r * 0.35, r * 0.22, look.hatColor,
                 look.outline, edge * 0.7);
            disc(cr, cx + f * r * 0.05, cy - r * 0.78, r * 0.28, r * 0.2, 0xFFFFFF, look.outline, edge * 0.5);
            break;
        case Hat::Santa:
            cairo_move_to(cr, cx - r * 1.0, cy - r * 0.55);
            cairo_curve_to(cr, cx - r * 0.6, cy - r * 1.6, cx - f * r * 0.6, cy - r * 2.0, cx - f * r * 1.5,
                           cy - r * 1.4);
            cairo_curve_to(cr, cx + r * 0.2, cy - r * 1.7, cx + r * 0.8, cy - r * 1.3, cx + r * 1.0, cy - r * 0.55);
            cairo_close_path(cr);
            fillAndOutline(cr, 0xD02828, look.outline, edge);
            limb(cr, cx - r * 1.05, cy - r * 0.55, cx + r * 1.05, cy - r * 0.55, r * 0.3, 0xFFFFFF, look.outline,
                 edge * 0.6);
            // Centred on the point where the hat's two curves meet, so the bobble hides the tip;
            // moving one means moving the other.
            disc(cr, cx - f * r * 1.5, cy - r * 1.4, r * 0.22, r * 0.22, 0xFFFFFF, look.outline, edge * 0.6);
            break;
        case Hat::Beret:
            cairo_save(cr);
            cairo_translate(cr, cx - f * r * 0.15, cy - r * 0.75);
            // Rotating before scaling tilts the ellipse whole; the other order would skew it. The
            // sign of f raises the front edge and lets the back droop.
            cairo_rotate(cr, rad(-12 * f));
            cairo_scale(cr, r * 1.15, r * 0.42);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            fillAndOutline(cr, look.hatColor, look.outline, edge);
            break;
        case Hat::Antennae:
            // Two stalks leaning apart, each ending in a lit bulb.
            for (double side : {-1.0, 1.0}) {
                const double baseX = cx + side * r * 0.35, tipX = cx + side * r * 0.75;
                limb(cr, baseX, cy - r * 0.85, tipX, cy - r * 1.55, r * 0.1, look.skin, look.outline, edge * 0.5);
                disc(cr, tipX, cy - r * 1.6, r * 0.18, r * 0.18, look.hatColor, look.outline, edge * 0.6);
            }
            break;
        default:
            break;
    }
    drawFace(cr, look, pose, cx, cy, r, f);
}

// Builds the body upwards from the feet, each joint placed from the one below, so a crouch lowers
// hips, shoulders, arms and head together. With a default look and pose at height 100, the hips
// are 46 pixels above the feet, the shoulders 76, the head's centre 90 and its crown 103; hair and
// hats reach higher, so leave room in the frame. Height and headSize must be above zero.
void drawFigure(cairo_t* cr, const Look& look, const Pose& pose, double footX, double footY, double height, int f) {
    double u = height / 100;
    double edge = std::max(1.0, 1.6 * u);
    double hipY = footY - (46 - pose.crouch) * u;
    double torsoX = footX + pose.lean * u;
    double shoulderY = hipY - 30 * u;
    double halfW = 13 * u * look.width;
    double headR = 13 * u * look.headSize;
    // The head leans a little further than the shoulders: a lean of 10 moves the shoulders 10
    // units and the head 13.
    double headX = torsoX + (pose.headX + pose.lean * 0.3) * u;
    double headY = shoulderY - headR - 1 * u + pose.headY * u;

    // Back arm and back leg first, front ones last.
    drawArm(cr, look, pose, torsoX - f * halfW * 0.55, shoulderY + 4 * u, pose.backArm, u, edge, false);
    auto leg = [&](double side) {
        double hx = footX + side * 5 * u, fx = footX + side * (7 + pose.legSpread) * u;
        // The knee is halfway between hip and foot, pushed towards the facing side as the body
        // sinks. A crouch of 10 puts the hips at 36 units, the knee at 18 and 8 units forward.
        double kx = (hx + fx) / 2 + f * pose.crouch * 0.8 * u, ky = (hipY + footY) / 2;
        unsigned legColor = look.dress ? look.skin : look.bottom;
        double w = look.dress ? 6 * u : 9 * u;
        limb(cr, hx, hipY, kx, ky, w, legColor, look.outline, edge);
        limb(cr, kx, ky, fx, footY - 4 * u, w, legColor, look.outline, edge);
        disc(cr, fx + f * 3 * u, footY - 3 * u, 7 * u, 3.6 * u, look.shoes, look.outline, edge);
    };
    leg(-f);
    leg(f);
    if (look.dress) {
        // The skirt covers the tops of the legs, and the torso drawn next covers its waist. Its
        // hem stays centred over the feet while the waist follows the lean.
        cairo_move_to(cr, torsoX - halfW, hipY - 6 * u);
        cairo_line_to(cr, torsoX + halfW, hipY - 6 * u);
        cairo_line_to(cr, footX + halfW * 1.5, hipY + 16 * u);
        cairo_line_to(cr, footX - halfW * 1.5, hipY + 16 * u);
        cairo_close_path(cr);
        fillAndOutline(cr, look.bottom, look.outline, edge);
    }
    // Torso: a slanted rounded block from the hips to the shoulders.
    cairo_move_to(cr, footX - halfW * 0.85, hipY + 2 * u);
    cairo_line_to(cr, footX + halfW * 0.85, hipY + 2 * u);
    cairo_line_to(cr, torsoX + halfW, shoulderY + 3 * u);
    cairo_curve_to(cr, torsoX + halfW, shoulderY - 2 * u, torsoX - halfW, shoulderY - 2 * u, torsoX - halfW,
                   shoulderY + 3 * u);
    cairo_close_path(cr);
    fillAndOutline(cr, look.top, look.outline, edge);
    // A raised front arm goes behind the head, so the face stays visible.
    bool raised = std::sin(rad(pose.frontArm)) < -0.3;
    // Drawn exactly once, either before the neck and head or after them. The test is true for
    // angles from about 198 to 342 degrees, so 270 goes behind the head and 190 stays in front. A
    // held prop moves with the arm.
    auto frontArm = [&] {
        drawArm(cr, look, pose, torsoX + f * halfW * 0.6, shoulderY + 4 * u, pose.frontArm, u, edge, true);
    };
    if (raised) frontArm();
    // The neck ends inside the head's circle, so the two stay joined when the pose shifts the
    // head.
    limb(cr, torsoX, shoulderY, headX, headY + headR * 0.6, 6 * u, look.skin, look.outline, edge);
    drawHead(cr, look, pose, headX, headY, headR, f);
    if (!raised) frontArm();
}

void drawSpeaker(cairo_t* cr, double x, double y, double w, double h, unsigned body, double pulse) {
    double edge = std::max(1.0, w * 0.02);
    roundedRect(cr, x, y, w, h, w * 0.06);
    fillAndOutline(cr, body, 0x101014, edge);
    for (int i = 0; i < 2; ++i) {
        double cx = x + w * (i == 0 ? 0.28 : 0.72), cy = y + h * 0.55;
        // Full pulse widens a cone by 12 percent: in a box 100 wide the radius goes from 17 to
        // about 19. The centres are 44 apart, so the cones do not touch for pulses up to 1.
        double r = w * 0.17 * (1 + 0.12 * pulse);
        disc(cr, cx, cy, r, r, 0x303038, 0x101014, edge);
        disc(cr, cx, cy, r * 0.45, r * 0.45, 0x707078, 0x101014, edge * 0.7);
    }
    // Drawn last, so the bar stays whole where swollen cones reach up to it, as they can in a box
    // lower than about two thirds of its width.
    roundedRect(cr, x + w * 0.1, y + h * 0.12, w * 0.8, h * 0.14, h * 0.05);
    fillAndOutline(cr, 0xC03040, 0x101014, edge * 0.7);
}

}  // namespace art
