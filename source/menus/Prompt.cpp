// The confirmation prompt: buttons, the rounded panels and the layout.
#include "source/menus/Prompt.h"

#include <cmath>

#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/util/PxAxes.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace game {

// Asks a question with two buttons; each answer runs its callback, if one is set, and then closes
// the prompt. The buttons exist from construction on, but the panels and the text only once create
// has built them, so code that reads those must wait for it. With goAnyway set, create accepts at
// once and builds none of them. The panels are drawn in code: a filled rectangle whose corners are
// cleared and redrawn in rows.
Prompt::Prompt(const std::optional<std::string>& promptText, int32_t defaultSelected, std::function<void()> okCallback,
               std::function<void()> cancelCallback, bool acceptOnDefault, const std::optional<std::string>& option1,
               const std::optional<std::string>& option2) {
    beginConstructionHold();
    selected = defaultSelected;
    okc = std::move(okCallback);
    cancelc = std::move(cancelCallback);
    theText = promptText.value_or("");
    goAnyway = acceptOnDefault;
    // The buttons reach the prompt weakly: a button the prompt owns must not keep it alive.
    rt::WeakRef<Prompt> self(this);
    buttonAccept = rt::make<px::PxButton>(473.3, 450, option1.value_or("OK"), [self] {
        if (Prompt* p = self.get()) {
            if (p->okc) p->okc();
            p->close();
        }
    });
    buttonNo = rt::make<px::PxButton>(633.3, 450, option2.value_or("CANCEL"), [self] {
        if (Prompt* p = self.get()) {
            if (p->cancelc) p->cancelc();
            p->close();
        }
    });
    endConstructionHold();
}

void Prompt::create() {
    MusicBeatSubstate::create();
    if (goAnyway) {
        if (okc) okc();
        close();
        return;
    }
    panel = rt::make<px::PxSprite>(0, 0);
    panelbg = rt::make<px::PxSprite>(0, 0);
    makeSelectorGraphic(panel.get(), 300, 150, int32_t(0xFF999999));
    // Two pixels larger on each side than the grey panel; with both centred, it shows as a black
    // border.
    makeSelectorGraphic(panelbg.get(), 304, 154, int32_t(0xFF000000));
    for (px::PxSprite* p : {panel.get(), panelbg.get()}) {
        p->scrollFactor->set(0, 0);
        p->screenCenter();
    }
    // The larger black panel goes in first; added after the grey one, it would cover it.
    add(panelbg.get());
    add(panel.get());
    add(buttonAccept.get());
    add(buttonNo.get());

    // The position given here lasts only until screenCenter below; the width of 300 matches the
    // panel's.
    text = rt::make<px::PxText>(buttonNo->get_width() * 2, panel->y, 300, theText, 16);
    text->set_alignment(std::string("center"));
    add(text.get());
    text->screenCenter();
    text->scrollFactor->set(0, 0);

    buttonAccept->screenCenter();
    buttonNo->screenCenter();
    // Both buttons start from the centre and move apart by width / 1.5. At a width of 120 each
    // moves 80, which leaves a gap of 40 between them.
    buttonAccept->set_x(buttonAccept->x - buttonNo->get_width() / 1.5);
    buttonNo->set_x(buttonNo->x + buttonNo->get_width() / 1.5);
    // The panel is 150 high, so the buttons' top edge lies 120 below the panel's.
    buttonAccept->set_y(panel->y + panel->get_height() - 30);
    buttonNo->set_y(panel->y + panel->get_height() - 30);
}

void Prompt::makeSelectorGraphic(px::PxSprite* sprite, int32_t width, int32_t height, int32_t color) {
    sprite->makeGraphic(width, height, color);
    auto pixels = sprite->get_pixels();
    // Without pixels to work on, the sprite stays a plain rectangle.
    if (!pixels) return;
    const int32_t s = cornerSize;
    const int32_t w = rt::toInt(sprite->get_width()), h = rt::toInt(sprite->get_height());
    const struct {
        int32_t x, y;
        bool right, bottom;
    } corners[] = {{0, 0, false, false}, {w - s, 0, true, false}, {0, h - s, false, true}, {w - s, h - s, true, true}};
    for (const auto& c : corners) {
        // Colour 0 is fully transparent. The square must be cleared before the rows are drawn, or
        // the corner would stay filled and square.
        pixels->fillRect(gfx::Rectangle(c.x, c.y, s, s), 0);
        drawCircleCornerOnSelector(sprite, c.right, c.bottom, color);
    }
}

void Prompt::drawCircleCornerOnSelector(px::PxSprite* sprite, bool flipX, bool flipY, int32_t color) {
    auto pixels = sprite->get_pixels();
    if (!pixels) return;
    const int32_t w = rt::toInt(sprite->get_width()), h = rt::toInt(sprite->get_height());
    const int32_t antiX = w - cornerSize;
    // Top corners measure down from row 0 and bottom corners up from h - 3, where the 3 is the
    // height of the first row.
    double base = flipY ? h - 3 : 0;
    // Rows of the rounded edge: x when on the left, distance from the base row, width, height.
    const struct {
        int32_t x, d, width, height;
    } rows[] = {{1, 8, 10, 3}, {2, 6, 9, 2}, {3, 5, 8, 1}, {4, 4, 7, 1}, {5, 3, 6, 1}, {6, 2, 5, 1}, {8, 1, 3, 1}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        // On the left each row ends just before column 11 (1 + 10, 8 + 3), so the outer edge steps
        // inward. On the right all rows start at antiX and their widths shape the edge. The
        // absolute value turns 0 - 8 into row 8 for a top corner.
        pixels->fillRect(gfx::Rectangle(flipX ? antiX : r.x, std::floor(std::abs(base - r.d)), r.width, r.height),
                         color);
        // Rows shrink from 3 to 2 to 1 pixels, so the base moves down twice to keep them touching.
        // At h 150 the first row covers 139 to 141, the second starts at 148 - 6 = 142 and the
        // third at 149 - 5 = 144.
        if (flipY && i < 2) base += 1;
    }
}

RT_REGISTER_CLASS(Prompt, "Prompt", MusicBeatSubstate) {
    b.constructor<std::optional<std::string>, int32_t, std::function<void()>, std::function<void()>, bool,
                  std::optional<std::string>, std::optional<std::string>>(
        {rt::Value(), rt::Value(0), rt::Value(), rt::Value(), rt::Value(false), rt::Value(), rt::Value()});
    b.field("okc", &Prompt::okc);
    b.field("cancelc", &Prompt::cancelc);
    b.field("theText", &Prompt::theText);
    b.field("goAnyway", &Prompt::goAnyway);
    b.field("panel", &Prompt::panel);
    b.field("panelbg", &Prompt::panelbg);
    b.field("buttonAccept", &Prompt::buttonAccept);
    b.field("buttonNo", &Prompt::buttonNo);
    b.field("cornerSize", &Prompt::cornerSize);
    b.field("selected", &Prompt::selected);
}

}  // namespace game
