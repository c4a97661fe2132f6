// What the player sees of a screen, checked at one stop of a walk: the texts that the current state
// and its open sub-states draw (plain and kit texts, sprite-font text, button labels), each with the
// box its ink covers in window pixels through its camera. A stop checks the top layer, the one
// the player is using (the last with a text on the screen; the layers under it are checked at the
// stops where they are on top): no two of its texts overlap, each lies inside the window, shows,
// and stands out from what is drawn under it. For that the frame is drawn by the GL renderer once
// as it is and once with the texts hidden; the ink of a text is where the two pictures differ
// inside its box. A text wholly outside the window is not on the screen and not checked. Without a current GL context
// (testsupport::ensureGLContext) only the boxes are checked. PX_DUMP_SCREENS=<folder> writes each stop's picture there,
// named after the stop.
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
class PxSprite;
}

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
};

// What a screen may do deliberately. A rule names texts by a piece of their words; "*" names any.
struct ScreenRules {
    std::vector<std::pair<std::string, std::string>> mayOverlap;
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
