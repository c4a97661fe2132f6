// What the player sees of a screen, checked at one stop of a walk: the texts that the current state
// and its open sub-states draw (plain and kit texts, sprite-font text, button labels), each with the
// box its ink covers in window pixels through its camera, and the widgets among them (buttons,
// input fields, steppers and their parts, check boxes, drop-downs, tabs, sliders) with the boxes
// they ink. A stop checks the top layer, the one the player is using (the last with a text or a
// widget on the screen; the layers under it are checked at the stops where they are on top):
// - no two of its texts overlap, each lies inside the window, shows, and stands out from what is
//   drawn under it; a button's caption also with the button under the mouse and held down;
// - no text has ink cut away: a text a clip can reach (a clip rectangle of its own, a camera's
//   edge inside the window) shows as far as the ink it draws without one, on every side, apart
//   from what lies outside the window and what a scrolled input field hides beyond its box;
// - no widget lies on another, and widgets that are not parts of one widget (a stepper's field
//   and buttons, a tab menu's tabs, a drop-down's header and rows) do not even touch; an open
//   drop-down lies over the rest;
// - no check box covers ink of its caption or of the row it stands beside.
// For the pixel checks the frame is drawn by the GL renderer as it is, with the texts hidden (for
// the contrast), and with the texts a clip may cut drawn in one marker colour: the ink such a text
// shows is where that picture differs from the first, and what it would ink without a clip is its
// own picture (each frame's ink is read once and kept). The check boxes' labels are read from
// their own pictures too. A text wholly outside the window is not on the screen and not checked.
// Without a current GL context (testsupport::ensureGLContext) only the boxes and the check boxes'
// labels are checked.
// PX_DUMP_SCREENS=<folder> writes each stop's picture there, named after the stop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/BitmapData.h"

namespace gfx {
class GLBackend;
class Renderer;
}  // namespace gfx
namespace px {
class PxBasic;
class PxCamera;
class PxSprite;
}  // namespace px

namespace game::testing {

// One text as the player sees it.
struct ScreenText {
    std::string words;                                // what it says, line breaks as spaces (for messages and rules)
    px::PxSprite* sprite = nullptr;                   // the plain text, the sprite-font text or the kit's text
    int32_t layer = 0;                                // 0 the state, 1 its sub-state, 2 the sub-state's, ...
    double left = 0, top = 0, right = 0, bottom = 0;  // inked box in window pixels (right, bottom excluded)
    // A row of a scrolling menu list (or the value beside one), selected or not.
    bool inList = false;
    // Such a row that is not the selected one: the window's edge may cut it.
    bool listRow = false;
    // The sprites that draw it (the text itself, or the letters of a sprite-font text), each with
    // the camera it is drawn through.
    struct Piece {
        px::PxSprite* sprite = nullptr;
        px::PxCamera* camera = nullptr;
    };
    std::vector<Piece> pieces;
    // The text of an input field: the sides on which the field may hide it, in window pixels
    // (the inside of its box where it is scrolled or runs past the box; unbounded elsewhere).
    double showFrom = -1e9, showTo = 1e9;
};

// One widget as the player sees it.
struct ScreenWidget {
    std::string kind;  // "button", "field", "check box", "tab", ...
    std::string name;  // its label, caption or text (for messages and rules)
    px::PxBasic* object = nullptr;
    // The widget it is a part of (a stepper, a tab menu, a drop-down), or null.
    px::PxBasic* holder = nullptr;
    int32_t layer = 0;
    double left = 0, top = 0, right = 0, bottom = 0;  // inked box in window pixels
    // A row of an open drop-down: over the widgets below it while the list is open.
    bool overOthers = false;
};

// What a screen may do deliberately. A rule names texts (widgets) by a piece of their words
// (names); "*" names any.
struct ScreenRules {
    std::vector<std::pair<std::string, std::string>> mayOverlap;
    // Widgets that lie on or touch one another on purpose.
    std::vector<std::pair<std::string, std::string>> widgetsMayOverlap;
    // Unselected rows of a scrolling list may pass under the screen's fixed texts (a description
    // box at the bottom), and are not read while they do; rows still may not overlap one another
    // or the selected row.
    bool rowsPassUnder = false;
    // Texts that are decoration rather than reading (a faded page title): not held to the window
    // or to the contrast.
    std::vector<std::string> notRead;
    // Contrast ratio (relative luminance, (lighter + 0.05) / (darker + 0.05)) that the strongest
    // tenth of a text's ink must reach against what is under it (a dimmed row of white letters
    // with a dark outline reaches about 2.9).
    double minContrast = 2.5;
};

class ScreenCheck {
public:
    ScreenCheck();
    ~ScreenCheck();
    ScreenCheck(const ScreenCheck&) = delete;
    ScreenCheck& operator=(const ScreenCheck&) = delete;

    // The visible texts of the current state and its sub-states, in drawing order.
    static std::vector<ScreenText> texts();
    // The faults of the screen as it stands, one line each, starting with `where`.
    std::vector<std::string> faults(const std::string& where, const ScreenRules& rules = {});
    // faults() reported as test failures (non-fatal); true when there were none.
    bool expectReadable(const std::string& where, const ScreenRules& rules = {});
    // True when the contrast is checked (a GL context was current when the check was made).
    bool drawsFrames() const { return renderer_ != nullptr; }
    // The frame the game draws now, window-sized (null without GL).
    rt::Ref<gfx::BitmapData> picture();

private:
    std::unique_ptr<gfx::GLBackend> backend_;
    std::unique_ptr<gfx::Renderer> renderer_;
};

}  // namespace game::testing
