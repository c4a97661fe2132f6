// The screen checker: texts and widgets with their inked boxes, the frame drawn with, without and
// with marked texts, the faults.
//
// Sections: boxes and the ink of frames; collecting texts; collecting widgets; rules and messages;
// pictures; the faults (texts over texts, widgets over widgets, check boxes over their labels, the
// window, contrast, cut ink).
#include "tests/source/ScreenCheck_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>

#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxState.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/group/PxSpriteGroup.h"
#include "px/input/mouse/PxMouse.h"
#include "px/text/PxText.h"
#include "px/ui/PxTypedButton.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIDropDownMenuCustom.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/ui/PxUISlider.h"
#include "px/ui/PxUITabMenu.h"
#include "runtime/Text.h"
#include "source/menus/Alphabet.h"
#include "source/menus/AttachedText.h"
#include "source/menus/CheckboxThingie.h"

namespace game::testing {

namespace {

// ---- boxes and the ink of frames

// A pixel counts as ink above this alpha (anti-aliased fringes below it do not).
constexpr uint32_t kInkAlpha = 48;
// Boxes that meet by no more than this many pixels do not overlap (letters shiver by a pixel).
constexpr double kTouch = 1.5;
// How far the ink a text shows may fall short of the ink its own frames would place there, in
// window pixels along an axis where a frame pixel covers `scale` of them: a pixel is lit when its
// centre falls inside the drawn pixel, so the edges of crisp text agree within half a pixel, and a
// frame scaled down may lose an edge column of ink besides.
double cutSlack(double scale) {
    return 0.6 + (scale < 1 ? scale : 0);
}
// The colour the texts are drawn in for the picture that tells their ink from what is under it.
constexpr double kMarkRed = 255, kMarkGreen = 0, kMarkBlue = 255;

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return !(right > left && bottom > top); }
    void add(const Box& b) {
        if (b.empty()) return;
        if (empty()) {
            *this = b;
            return;
        }
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
};

// The ink of one frame as painted (its untrimmed size): a flag per pixel and their bounds.
struct FrameInk {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // x1 < x0: no ink
    bool at(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)] != 0; }
};

// Frames keep their pixels until their bitmap changes (a text drawn again bumps its version), so
// each is read once. The entries hold the frame and the bitmap, so an address names one frame;
// ScreenCheck's destructor lets them go.
struct InkEntry {
    rt::Ref<px::PxFrame> frame;
    rt::Ref<gfx::BitmapData> bitmap;
    uint64_t version = 0;
    FrameInk ink;
};
std::map<px::PxFrame*, InkEntry>& inkCache() {
    static std::map<px::PxFrame*, InkEntry> cache;
    return cache;
}

const FrameInk* frameInk(px::PxFrame& frame) {
    px::PxGraphic* graphic = frame.parent.get();
    gfx::BitmapData* bitmap = graphic ? graphic->bitmap.get() : nullptr;
    if (!bitmap) return nullptr;
    InkEntry& entry = inkCache()[&frame];
    if (entry.frame && entry.bitmap.get() == bitmap && entry.version == bitmap->version()) return &entry.ink;
    entry.frame = &frame;
    entry.bitmap = bitmap;
    entry.version = bitmap->version();
    FrameInk& ink = entry.ink;
    ink = FrameInk{};
    rt::Ref<gfx::BitmapData> pixels = frame.paint();
    if (!pixels) return &ink;
    ink.width = pixels->get_width();
    ink.height = pixels->get_height();
    ink.ink.assign(size_t(ink.width) * size_t(ink.height), 0);
    ink.x0 = ink.width;
    ink.y0 = ink.height;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if ((pixels->getPixel32(x, y) >> 24) > kInkAlpha) {
                ink.ink[size_t(y) * size_t(ink.width) + size_t(x)] = 1;
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
    return &ink;
}

// The cameras a member draws on: its own list, else the list of the nearest group around it that
// has one (a group draws its members on its own cameras), else the default cameras.
rt::Ref<px::PxCameraList> camerasOf(px::PxBasic& basic, const rt::Ref<px::PxCameraList>& around) {
    if (basic._cameras) return basic._cameras;
    return around ? around : basic.get_cameras();
}

px::PxCamera* firstCamera(const rt::Ref<px::PxCameraList>& list) {
    for (int32_t i = 0; list && i < list->length(); ++i) {
        auto* camera = dynamic_cast<px::PxCamera*>(list->get(i).object());
        if (camera && camera->exists && camera->visible) return camera;
    }
    return nullptr;
}

// Where the pixels of a sprite's current frame land in the window, through its first camera.
struct Placement {
    const FrameInk* ink = nullptr;
    double left = 0, top = 0, sx = 1, sy = 1;
    bool flipX = false, flipY = false;
    // The part of the frame its clip rectangle lets through (the whole frame without one).
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;

    // The window box that frame pixel (x, y) covers.
    Box pixel(int x, int y) const {
        const double px = flipX ? ink->width - 1 - x : x, py = flipY ? ink->height - 1 - y : y;
        return Box{left + px * sx, top + py * sy, left + (px + 1) * sx, top + (py + 1) * sy};
    }
    // The box of the ink within frame columns x0..x1 and rows y0..y1 (inclusive); empty without ink.
    Box inked(int x0, int y0, int x1, int y1) const {
        x0 = std::max(x0, ink->x0);
        y0 = std::max(y0, ink->y0);
        x1 = std::min(x1, ink->x1);
        y1 = std::min(y1, ink->y1);
        int lx = x1 + 1, ly = y1 + 1, hx = x0 - 1, hy = y0 - 1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (ink->at(x, y)) {
                    lx = std::min(lx, x);
                    ly = std::min(ly, y);
                    hx = std::max(hx, x);
                    hy = std::max(hy, y);
                }
        if (hx < lx || hy < ly) return {};
        Box b = pixel(lx, ly);
        b.add(pixel(hx, hy));
        return b;
    }
    Box shownInk() const { return inked(clipX0, clipY0, clipX1 - 1, clipY1 - 1); }
    Box unclippedInk() const { return inked(0, 0, ink->width - 1, ink->height - 1); }
};

std::optional<Placement> placement(px::PxSprite& sprite, px::PxCamera* camera) {
    if (auto* text = dynamic_cast<px::PxText*>(&sprite)) text->regenGraphic();  // brings its picture up to date
    px::PxFrame* frame = sprite.frame.get();
    if (!frame || !camera || sprite.frameWidth <= 0 || sprite.frameHeight <= 0) return std::nullopt;
    const FrameInk* ink = frameInk(*frame);
    if (!ink || ink->width <= 0 || ink->height <= 0) return std::nullopt;
    Placement p;
    p.ink = ink;
    p.flipX = sprite.flipX;
    p.flipY = sprite.flipY;
    p.clipX1 = ink->width;
    p.clipY1 = ink->height;
    // A clipped sprite (an input field's scrolled text) inks only inside its clip rectangle.
    if (const px::PxRect* clip = sprite.clipRect.get()) {
        p.clipX0 = std::max(0, int(std::floor(clip->x)));
        p.clipY0 = std::max(0, int(std::floor(clip->y)));
        p.clipX1 = std::min(ink->width, int(std::ceil(clip->x + clip->width)));
        p.clipY1 = std::min(ink->height, int(std::ceil(clip->y + clip->height)));
    }
    rt::Ref<px::PxRect> r = sprite.getScreenBounds(nullptr, camera);
    // The camera's view onto the window: its place, zoomed about its centre.
    const double zoom = camera->zoom;
    p.sx = r->width / sprite.frameWidth * zoom;
    p.sy = r->height / sprite.frameHeight * zoom;
    p.left = camera->x + (r->x - camera->viewMarginX) * zoom;
    p.top = camera->y + (r->y - camera->viewMarginY) * zoom;
    r->put();
    return p;
}

px::PxCamera* cameraOf(px::PxSprite& sprite, const rt::Ref<px::PxCameraList>& around) {
    return firstCamera(camerasOf(sprite, around));
}

// The box the sprite's current frame inks in window pixels, within its clip; empty when it inks nothing.
Box inkBox(px::PxSprite& sprite, const rt::Ref<px::PxCameraList>& around) {
    auto p = placement(sprite, cameraOf(sprite, around));
    return p ? p->shownInk() : Box{};
}

bool shows(px::PxBasic& b) {
    if (!b.exists || !b.visible) return false;
    if (auto* s = dynamic_cast<px::PxSprite*>(&b)) return s->alpha > 0.02;
    return true;
}

std::string oneLine(const std::string& text) {
    std::string out = rt::trim(rt::replaceAll(rt::replaceAll(text, "\r", " "), "\n", " "));
    return out;
}

// ---- collecting texts

// The menu-list row the text is, or stands beside; null for any other text.
Alphabet* listRowOf(px::PxSprite& sprite) {
    auto* alphabet = dynamic_cast<Alphabet*>(&sprite);
    if (!alphabet) return nullptr;
    if (alphabet->isMenuItem) return alphabet;
    if (auto* attached = dynamic_cast<AttachedText*>(alphabet))
        if (auto* row = dynamic_cast<Alphabet*>(attached->sprTracker.get()); row && row->isMenuItem) return row;
    return nullptr;
}

// What an input field may hide of its text: a scrolled text leaves its box on the left, a long one
// on the right; a text that neither starts before nor ends after the box shows whole.
struct FieldWindow {
    double from = -1e9, to = 1e9;
};

FieldWindow fieldWindow(px::PxUIInputText& field, const rt::Ref<px::PxCameraList>& around) {
    FieldWindow w;
    if (!field.background || !field.textDisplay) return w;
    Box box = inkBox(*field.background, camerasOf(field, around));
    if (box.empty()) return w;
    // The box's inside, within its border and a pixel of padding.
    const double inLeft = box.left + 2, inRight = box.right - 2;
    if (field.scrollX() > 0) w.from = inLeft;
    if (auto p = placement(*field.textDisplay, cameraOf(*field.textDisplay, camerasOf(field, around))))
        if (Box all = p->unclippedInk(); !all.empty() && all.right > inRight) w.to = inRight;
    return w;
}

void addText(px::PxSprite& sprite, const std::string& words, const Box& box, int32_t layer,
             std::vector<ScreenText::Piece> pieces, const FieldWindow& window, std::vector<ScreenText>& out) {
    if (box.empty() || oneLine(words).empty()) return;
    ScreenText t;
    t.words = oneLine(words);
    t.sprite = &sprite;
    t.layer = layer;
    t.left = box.left;
    t.top = box.top;
    t.right = box.right;
    t.bottom = box.bottom;
    Alphabet* row = listRowOf(sprite);
    t.inList = row != nullptr;
    t.listRow = row && row->targetY != 0;
    t.pieces = std::move(pieces);
    t.showFrom = window.from;
    t.showTo = window.to;
    out.push_back(std::move(t));
}

void collect(px::PxBasic* basic, int32_t layer, const rt::Ref<px::PxCameraList>& around, const FieldWindow& window,
             std::vector<ScreenText>& out) {
    if (!basic || !shows(*basic)) return;
    const rt::Ref<px::PxCameraList> cameras = basic->_cameras ? basic->_cameras : around;
    if (auto* alphabet = dynamic_cast<Alphabet*>(basic)) {
        Box box;
        std::vector<ScreenText::Piece> letters;
        for (const auto& letter : alphabet->letters)
            if (letter && shows(*letter)) {
                box.add(inkBox(*letter, cameras));
                letters.push_back({letter.get(), cameraOf(*letter, cameras)});
            }
        addText(*alphabet, alphabet->text, box, layer, std::move(letters), {}, out);
    } else if (auto* text = dynamic_cast<px::PxText*>(basic)) {
        addText(*text, text->text, inkBox(*text, around), layer, {{text, cameraOf(*text, around)}}, window, out);
    } else if (auto* field = dynamic_cast<px::PxUIInputText*>(basic)) {
        const FieldWindow inside = fieldWindow(*field, around);
        if (field->group) collect(field->group.get(), layer, cameras, inside, out);
    } else if (auto* sprites = dynamic_cast<px::PxSpriteGroup*>(basic)) {
        if (sprites->group) collect(sprites->group.get(), layer, cameras, window, out);
    } else if (auto* group = dynamic_cast<px::PxGroup*>(basic)) {
        for (int32_t i = 0; i < group->slotCount(); ++i) collect(group->memberAt(i), layer, cameras, window, out);
    } else if (auto* button = dynamic_cast<px::PxTypedButton*>(basic)) {
        collect(button->label.get(), layer, cameras, window, out);
    }
}

// ---- collecting widgets

std::string labelOf(px::PxSprite* label) {
    auto* text = dynamic_cast<px::PxText*>(label);
    return text ? oneLine(text->text) : std::string();
}

// A check box and what it must leave free: its box, and the ink of the text it stands beside.
struct BoxAndLabel {
    int32_t layer = 0;
    Box box;
    std::string label;
    std::vector<ScreenText::Piece> labelPieces;
};

struct WidgetWalk {
    int32_t layer = 0;
    std::vector<ScreenWidget>* out = nullptr;
    std::vector<BoxAndLabel>* boxes = nullptr;

    void add(const char* kind, const std::string& name, px::PxBasic* holder, const Box& box, bool overOthers = false,
             px::PxBasic* object = nullptr) {
        if (box.empty()) return;
        ScreenWidget w;
        w.object = object;
        w.kind = kind;
        w.name = name;
        w.holder = holder;
        w.layer = layer;
        w.left = box.left;
        w.top = box.top;
        w.right = box.right;
        w.bottom = box.bottom;
        w.overOthers = overOthers;
        out->push_back(std::move(w));
    }
    Box ink(px::PxSprite* sprite, const rt::Ref<px::PxCameraList>& cameras) {
        return sprite && shows(*sprite) ? inkBox(*sprite, camerasOf(*sprite, cameras)) : Box{};
    }
    void label(BoxAndLabel& entry, px::PxBasic* basic, const rt::Ref<px::PxCameraList>& cameras) {
        if (!basic || !shows(*basic)) return;
        const rt::Ref<px::PxCameraList> around = basic->_cameras ? basic->_cameras : cameras;
        if (auto* alphabet = dynamic_cast<Alphabet*>(basic)) {
            entry.label = oneLine(alphabet->text);
            for (const auto& letter : alphabet->letters)
                if (letter && shows(*letter)) entry.labelPieces.push_back({letter.get(), cameraOf(*letter, around)});
        } else if (auto* text = dynamic_cast<px::PxText*>(basic)) {
            entry.label = oneLine(text->text);
            entry.labelPieces.push_back({text, cameraOf(*text, cameras)});
        }
    }

    void walk(px::PxBasic* basic, const rt::Ref<px::PxCameraList>& around) {
        if (!basic || !shows(*basic)) return;
        const rt::Ref<px::PxCameraList> cameras = basic->_cameras ? basic->_cameras : around;
        if (auto* stepper = dynamic_cast<px::PxUINumericStepper*>(basic)) {
            const std::string value = stepper->text_field ? oneLine(stepper->text_field->get_text()) : "";
            if (stepper->text_field && shows(*stepper->text_field))
                add("stepper field", value, stepper, ink(stepper->text_field->background.get(), cameras));
            for (px::PxUIButton* b : {stepper->button_plus.get(), stepper->button_minus.get()})
                if (b)
                    add("stepper button", labelOf(b->label.get()) + " (stepper " + value + ")", stepper,
                        ink(b, cameras), false, b);
        } else if (auto* checkBox = dynamic_cast<px::PxUICheckBox*>(basic)) {
            Box box = ink(checkBox->box.get(), cameras);
            BoxAndLabel entry{layer, box, {}, {}};
            label(entry, checkBox->getLabel(), cameras);
            Box whole = box;
            if (px::PxUIText* caption = checkBox->getLabel(); caption && shows(*caption))
                whole.add(ink(caption, cameras));
            add("check box", entry.label, nullptr, whole);
            boxes->push_back(std::move(entry));
        } else if (auto* thingie = dynamic_cast<CheckboxThingie*>(basic)) {
            BoxAndLabel entry{layer, ink(thingie, cameras), {}, {}};
            label(entry, thingie->sprTracker.get(), cameras);
            add("check box", entry.label, nullptr, entry.box);
            boxes->push_back(std::move(entry));
        } else if (auto* dropDown = dynamic_cast<px::PxUIDropDownMenuCustom*>(basic)) {
            if (px::PxUIDropDownHeader* header = dropDown->header.get(); header && shows(*header)) {
                Box box = ink(header->background.get(), cameras);
                box.add(ink(header->button.get(), cameras));
                add("drop-down", dropDown->get_selectedLabel(), dropDown, box);
            }
            if (dropDown->dropPanel && shows(*dropDown->dropPanel))
                for (const auto& row : dropDown->list)
                    if (row)
                        add("drop-down row", labelOf(row->label.get()), dropDown, ink(row.get(), cameras), true,
                            row.get());
        } else if (auto* tabs = dynamic_cast<px::PxUITabMenu*>(basic)) {
            for (const auto& tab : tabs->tabs)
                if (tab) add("tab", labelOf(tab->label.get()), tabs, ink(tab.get(), cameras), false, tab.get());
            for (const auto& page : tabs->pages) walk(page.get(), cameras);
        } else if (auto* field = dynamic_cast<px::PxUIInputText*>(basic)) {
            add("field", oneLine(field->get_text()), nullptr, ink(field->background.get(), cameras));
        } else if (auto* slider = dynamic_cast<px::PxUISlider*>(basic)) {
            Box box = ink(slider->body.get(), cameras);
            box.add(ink(slider->handle.get(), cameras));
            add("slider", slider->nameLabel ? oneLine(slider->nameLabel->text) : "", nullptr, box);
        } else if (auto* button = dynamic_cast<px::PxTypedButton*>(basic)) {
            add("button", labelOf(button->label.get()), nullptr, ink(button, cameras), false, button);
        } else if (dynamic_cast<Alphabet*>(basic)) {
            return;  // letters, not widgets
        } else if (auto* sprites = dynamic_cast<px::PxSpriteGroup*>(basic)) {
            if (sprites->group) walk(sprites->group.get(), cameras);
        } else if (auto* group = dynamic_cast<px::PxGroup*>(basic)) {
            for (int32_t i = 0; i < group->slotCount(); ++i) walk(group->memberAt(i), cameras);
        }
    }
};

// The widgets and check boxes of every layer that draws.
void collectWidgets(std::vector<ScreenWidget>& out, std::vector<BoxAndLabel>& boxes) {
    WidgetWalk walk{0, &out, &boxes};
    for (px::PxState* state = px::PxG::get_state(); state; state = state->subState.get(), ++walk.layer)
        if (state->persistentDraw || !state->subState) walk.walk(state, nullptr);
}

// ---- rules and messages

bool names(const std::string& rule, const std::string& words) {
    return rule == "*" || words.find(rule) != std::string::npos;
}

bool listed(const std::vector<std::string>& rules, const ScreenText& t) {
    return std::any_of(rules.begin(), rules.end(), [&](const std::string& r) { return names(r, t.words); });
}

bool pairListed(const std::vector<std::pair<std::string, std::string>>& rules, const std::string& a,
                const std::string& b) {
    for (const auto& [first, second] : rules)
        if ((names(first, a) && names(second, b)) || (names(first, b) && names(second, a))) return true;
    return false;
}

// Relative luminance of a straight-alpha colour as drawn over black (the frame is opaque).
double luminance(uint32_t argb) {
    auto channel = [](uint32_t v) {
        const double c = double(v & 0xFF) / 255;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb);
}

double contrast(uint32_t a, uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string boxText(double left, double top, double right, double bottom) {
    char box[96];
    std::snprintf(box, sizeof box, " [%.0f,%.0f - %.0f,%.0f]", left, top, right, bottom);
    return box;
}

std::string shortened(const std::string& words) {
    return words.size() > 40 ? words.substr(0, 40) + "..." : words;
}

std::string describe(const ScreenText& t) {
    return "\"" + shortened(t.words) + "\"" + boxText(t.left, t.top, t.right, t.bottom);
}

std::string describe(const ScreenWidget& w) {
    return w.kind + " \"" + shortened(w.name) + "\"" + boxText(w.left, w.top, w.right, w.bottom);
}

std::string fileName(const std::string& where) {
    std::string out;
    for (char c : where) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
    return out;
}

// ---- the faults

// Widgets that are not parts of one widget keep at least a pixel between them; the parts of one
// widget may meet but not overlap. An open drop-down's rows lie over everything but each other.
void widgetFaults(const std::string& where, const std::vector<ScreenWidget>& all, const ScreenRules& rules,
                  std::vector<std::string>& out) {
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const ScreenWidget &a = all[i], &b = all[j];
            const bool oneWidget = a.holder && a.holder == b.holder;
            if ((a.overOthers || b.overOthers) && !oneWidget) continue;
            const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
            const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            const bool overlap = across > 0.5 && down > 0.5;
            const bool touch = across > -0.5 && down > -0.5 && (across > 0.5 || down > 0.5);
            if (!(oneWidget ? overlap : touch)) continue;
            if (pairListed(rules.widgetsMayOverlap, a.name, b.name)) continue;
            out.push_back(where + (overlap ? ": widgets overlap: " : ": widgets touch: ") + describe(a) + " and " +
                          describe(b));
        }
}

// The ink of a check box's label under the box, counted pixel by pixel of the label's own frames.
void boxOverLabelFaults(const std::string& where, const std::vector<BoxAndLabel>& boxes, int32_t top,
                        std::vector<std::string>& out) {
    for (const BoxAndLabel& entry : boxes) {
        if (entry.layer != top || entry.box.empty()) continue;
        // A pixel of slack on each side: the label's pixels are placed here, not read from the screen.
        const Box inner{entry.box.left + 1, entry.box.top + 1, entry.box.right - 1, entry.box.bottom - 1};
        int covered = 0;
        for (const ScreenText::Piece& piece : entry.labelPieces) {
            auto p = placement(*piece.sprite, piece.camera);
            if (!p) continue;
            for (int y = std::max(p->clipY0, p->ink->y0); y < std::min(p->clipY1, p->ink->y1 + 1); ++y)
                for (int x = std::max(p->clipX0, p->ink->x0); x < std::min(p->clipX1, p->ink->x1 + 1); ++x) {
                    if (!p->ink->at(x, y)) continue;
                    const Box px = p->pixel(x, y);
                    const double cx = (px.left + px.right) / 2, cy = (px.top + px.bottom) / 2;
                    if (cx > inner.left && cx < inner.right && cy > inner.top && cy < inner.bottom) ++covered;
                }
        }
        if (covered > 0)
            out.push_back(where + ": check box" +
                          boxText(entry.box.left, entry.box.top, entry.box.right, entry.box.bottom) +
                          " covers ink of its label \"" + shortened(entry.label) + "\" (" + std::to_string(covered) +
                          " pixels of it)");
    }
}

// Ink a text draws without a clip but does not show: the extent of its ink on the screen (where the
// picture with it in the marker colour differs from the picture as it is) against the extent of its
// own frames' ink within what may show of it (the window, a scrolled field's box).
void cutFaults(const std::string& where, const ScreenText& t, const gfx::BitmapData& marked,
               const gfx::BitmapData& shown, std::vector<std::string>& out) {
    const double w = px::PxG::width, h = px::PxG::height;
    const double from = std::max(0.0, t.showFrom), to = std::min(w, t.showTo);
    Box drawn;
    double slackX = cutSlack(1), slackY = cutSlack(1);
    for (const ScreenText::Piece& piece : t.pieces) {
        auto p = placement(*piece.sprite, piece.camera);
        if (!p || p->ink->x1 < p->ink->x0) continue;
        slackX = std::max(slackX, cutSlack(std::abs(p->sx)));
        slackY = std::max(slackY, cutSlack(std::abs(p->sy)));
        for (int y = p->ink->y0; y <= p->ink->y1; ++y)
            for (int x = p->ink->x0; x <= p->ink->x1; ++x) {
                if (!p->ink->at(x, y)) continue;
                const Box px = p->pixel(x, y);
                const double cx = (px.left + px.right) / 2, cy = (px.top + px.bottom) / 2;
                if (cx >= from && cx < to && cy >= 0 && cy < h) drawn.add(px);
            }
    }
    if (drawn.empty()) return;
    const int x0 = std::max(0, int(std::floor(drawn.left)) - 2), x1 = std::min(int(w), int(std::ceil(drawn.right)) + 2);
    const int y0 = std::max(0, int(std::floor(drawn.top)) - 2), y1 = std::min(int(h), int(std::ceil(drawn.bottom)) + 2);
    Box inked;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= from && x < to && marked.getPixel32(x, y) != shown.getPixel32(x, y))
                inked.add(Box{double(x), double(y), double(x + 1), double(y + 1)});
    if (inked.empty()) return;  // covered whole: the contrast check tells
    std::string sides;
    auto side = [&](bool cut, const char* name, double by) {
        if (!cut) return;
        char text[64];
        std::snprintf(text, sizeof text, "%s%s by %.0f px", sides.empty() ? "" : ", ", name, by);
        sides += text;
    };
    side(inked.left > drawn.left + slackX, "left", inked.left - drawn.left);
    side(inked.right < drawn.right - slackX, "right", drawn.right - inked.right);
    side(inked.top > drawn.top + slackY, "top", inked.top - drawn.top);
    side(inked.bottom < drawn.bottom - slackY, "bottom", drawn.bottom - inked.bottom);
    if (!sides.empty())
        out.push_back(where + ": " + describe(t) + " has ink cut away (" + sides + "; drawn whole it inks" +
                      boxText(drawn.left, drawn.top, drawn.right, drawn.bottom) + ")");
}

// Whether a clip may take ink from the text: a clip rectangle of its own (or of a letter), or the
// edge of a camera that stands inside the window (the window's own edges are the "runs off the
// window" check's). Ink is lost to a clip only there, so only these texts are compared.
bool clipsApply(const ScreenText& t) {
    const double w = px::PxG::width, h = px::PxG::height;
    for (const ScreenText::Piece& piece : t.pieces) {
        if (piece.sprite->clipRect) return true;
        auto p = piece.camera ? placement(*piece.sprite, piece.camera) : std::nullopt;
        const Box all = p ? p->unclippedInk() : Box{};
        if (all.empty()) continue;
        const px::PxCamera& c = *piece.camera;
        const double left = std::max(0.0, c.x), top = std::max(0.0, c.y);
        const double right = std::min(w, c.x + c.width), bottom = std::min(h, c.y + c.height);
        if ((left > 0 && all.left < left) || (top > 0 && all.top < top) || (right < w && all.right > right) ||
            (bottom < h && all.bottom > bottom))
            return true;
    }
    return false;
}

// The texts drawn in the marker colour while `fn` runs, then as they were.
template <class Fn>
void marked(const std::vector<ScreenText>& texts, Fn&& fn) {
    struct Saved {
        gfx::ColorTransform* transform;
        double multipliers[3], offsets[3];
    };
    std::vector<Saved> saved;
    for (const ScreenText& t : texts)
        for (const ScreenText::Piece& piece : t.pieces)
            if (gfx::ColorTransform* ct = piece.sprite->colorTransform.get()) {
                saved.push_back({ct,
                                 {ct->redMultiplier, ct->greenMultiplier, ct->blueMultiplier},
                                 {ct->redOffset, ct->greenOffset, ct->blueOffset}});
                ct->redMultiplier = ct->greenMultiplier = ct->blueMultiplier = 0;
                ct->redOffset = kMarkRed;
                ct->greenOffset = kMarkGreen;
                ct->blueOffset = kMarkBlue;
            }
    fn();
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        gfx::ColorTransform& ct = *it->transform;
        ct.redMultiplier = it->multipliers[0];
        ct.greenMultiplier = it->multipliers[1];
        ct.blueMultiplier = it->multipliers[2];
        ct.redOffset = it->offsets[0];
        ct.greenOffset = it->offsets[1];
        ct.blueOffset = it->offsets[2];
    }
}

}  // namespace

ScreenCheck::ScreenCheck() {
    if (!SDL_GL_GetCurrentContext()) return;
    backend_ = std::make_unique<gfx::GLBackend>();
    renderer_ = std::make_unique<gfx::Renderer>(*backend_);
}

ScreenCheck::~ScreenCheck() {
    inkCache().clear();
    renderer_.reset();
    backend_.reset();
}

std::vector<ScreenText> ScreenCheck::texts() {
    std::vector<ScreenText> out;
    int32_t layer = 0;
    for (px::PxState* state = px::PxG::get_state(); state; state = state->subState.get(), ++layer)
        if (state->persistentDraw || !state->subState) collect(state, layer, nullptr, {}, out);
    return out;
}

rt::Ref<gfx::BitmapData> ScreenCheck::picture() {
    px::PxGame* game = px::PxG::game;
    if (!renderer_ || !game) return nullptr;
    const bool tile = px::PxG::renderTile, blit = px::PxG::renderBlit;
    px::PxG::renderTile = true;
    px::PxG::renderBlit = false;
    // The mouse cursor stands wherever the test left the mouse, over whatever is there.
    display::DisplayObject* cursor = px::PxG::mouse ? px::PxG::mouse->cursorContainer.get() : nullptr;
    const bool cursorShown = cursor && cursor->get_visible();
    if (cursor) cursor->set_visible(false);
    game->draw();
    const int w = px::PxG::width, h = px::PxG::height;
    auto target = renderer_->createTarget(w, h);
    renderer_->beginFrame(w, h);
    renderer_->pushTarget(*target, 0xFF000000u);
    display::DisplayRenderer(*renderer_).render(*game);
    auto pixels = renderer_->readPixels();
    renderer_->popTarget();
    renderer_->endFrame();
    if (cursor) cursor->set_visible(cursorShown);
    px::PxG::renderTile = tile;
    px::PxG::renderBlit = blit;
    return pixels;
}

namespace {

// The text's contrast with what is under it (`under`, the frame without the texts), from the
// pixels where the two frames differ inside its box.
void contrastFault(const std::string& where, const ScreenText& t, const char* state, const gfx::BitmapData& shown,
                   const gfx::BitmapData& under, const ScreenRules& rules, double w, double h,
                   std::vector<std::string>& out) {
    std::vector<double> ratios;
    const int x0 = std::max(0, int(std::floor(t.left))), x1 = std::min(int(w), int(std::ceil(t.right)));
    const int y0 = std::max(0, int(std::floor(t.top))), y1 = std::min(int(h), int(std::ceil(t.bottom)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t a = shown.getPixel32(x, y), b = under.getPixel32(x, y);
            if (a != b) ratios.push_back(contrast(a, b));
        }
    if (ratios.empty()) {
        out.push_back(where + ": " + describe(t) + state + " does not show (covered, or drawn in no colour)");
        return;
    }
    // The strongest tenth of the ink: strokes carry the reading, their fringes do not.
    const size_t k = ratios.size() / 10;
    std::nth_element(ratios.begin(), ratios.begin() + k, ratios.end(), std::greater<>());
    if (ratios[k] < rules.minContrast) {
        char ratio[48];
        std::snprintf(ratio, sizeof ratio, " contrasts %.2f:1 with what is under it", ratios[k]);
        out.push_back(where + ": " + describe(t) + state + ratio);
    }
}

}  // namespace

std::vector<std::string> ScreenCheck::faults(const std::string& where, const ScreenRules& rules) {
    std::vector<std::string> out;
    const double w = px::PxG::width, h = px::PxG::height;
    auto onScreen = [&](double left, double top, double right, double bottom) {
        return right > 0 && left < w && bottom > 0 && top < h;
    };
    std::vector<ScreenText> all;
    int32_t top = 0;
    for (ScreenText& t : texts())
        if (onScreen(t.left, t.top, t.right, t.bottom)) {
            top = std::max(top, t.layer);
            all.push_back(std::move(t));
        }
    std::vector<ScreenWidget> widgetsShown;
    std::vector<BoxAndLabel> boxes;
    collectWidgets(widgetsShown, boxes);
    std::erase_if(widgetsShown, [&](const ScreenWidget& x) { return !onScreen(x.left, x.top, x.right, x.bottom); });
    for (const ScreenWidget& x : widgetsShown) top = std::max(top, x.layer);
    std::erase_if(all, [&](const ScreenText& t) { return t.layer != top; });
    std::erase_if(widgetsShown, [&](const ScreenWidget& x) { return x.layer != top; });

    std::vector<bool> passingUnder(all.size(), false);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const ScreenText &a = all[i], &b = all[j];
            const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
            const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            if (!(across > kTouch && down > kTouch) || pairListed(rules.mayOverlap, a.words, b.words)) continue;
            if (rules.rowsPassUnder && a.listRow && !b.inList) {
                passingUnder[i] = true;
            } else if (rules.rowsPassUnder && b.listRow && !a.inList) {
                passingUnder[j] = true;
            } else {
                out.push_back(where + ": " + describe(a) + " overlaps " + describe(b));
            }
        }
    widgetFaults(where, widgetsShown, rules, out);
    boxOverLabelFaults(where, boxes, top, out);

    std::vector<const ScreenText*> read;
    for (size_t i = 0; i < all.size(); ++i) {
        const ScreenText& t = all[i];
        if (passingUnder[i] || listed(rules.notRead, t)) continue;
        const bool wholly = t.left >= -kTouch && t.top >= -kTouch && t.right <= w + kTouch && t.bottom <= h + kTouch;
        if (!wholly && !t.listRow) out.push_back(where + ": " + describe(t) + " runs off the window");
        if (wholly) read.push_back(&t);
    }

    rt::Ref<gfx::BitmapData> shown = picture();
    if (!shown) return out;
    if (const char* dump = std::getenv("PX_DUMP_SCREENS")) {
        std::filesystem::create_directories(dump);
        auto png = shown->encodePNG();
        std::ofstream(std::filesystem::path(dump) / (fileName(where) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    std::vector<ScreenText> clipped;
    for (size_t i = 0; i < all.size(); ++i)
        if (!passingUnder[i] && clipsApply(all[i])) clipped.push_back(all[i]);
    if (!clipped.empty()) {
        rt::Ref<gfx::BitmapData> inked;
        marked(clipped, [&] { inked = picture(); });
        for (const ScreenText& t : clipped) cutFaults(where, t, *inked, *shown, out);
    }

    if (read.empty()) return out;
    std::vector<std::pair<px::PxSprite*, bool>> hidden;
    for (const ScreenText& t : all) {
        hidden.emplace_back(t.sprite, t.sprite->visible);
        t.sprite->set_visible(false);
    }
    rt::Ref<gfx::BitmapData> under = picture();
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) it->first->set_visible(it->second);

    for (const ScreenText* t : read) contrastFault(where, *t, "", *shown, *under, rules, w, h, out);

    // A button's caption is read in every state the player sees it in: under the mouse and held
    // down too (a caption faded while the button is pressed is as hard to read then). All the
    // layer's buttons take the state together, for one picture with their captions and one without.
    std::vector<std::pair<px::PxTypedButton*, int32_t>> buttons;
    for (const ScreenWidget& x : widgetsShown)
        if (auto* button = dynamic_cast<px::PxTypedButton*>(x.object))
            if (button->label && std::any_of(read.begin(), read.end(),
                                             [&](const ScreenText* t) { return t->sprite == button->label.get(); }))
                buttons.emplace_back(button, button->get_status());
    const struct {
        int32_t status;
        const char* name;
    } states[] = {{px::PxTypedButton::HIGHLIGHT, " (button under the mouse)"},
                  {px::PxTypedButton::PRESSED, " (button pressed)"}};
    for (const auto& state : buttons.empty() ? std::span(states, 0) : std::span(states)) {
        auto show = [&](int32_t status, px::PxTypedButton& button) {
            button.set_status(status);
            button.updateStatusAnimation();
            button.updateLabelPosition();
        };
        for (const auto& [button, status] : buttons) show(state.status, *button);
        std::vector<ScreenText> captions;
        for (ScreenText& t : texts())
            if (std::any_of(buttons.begin(), buttons.end(),
                            [&](const auto& b) { return t.sprite == b.first->label.get(); }))
                captions.push_back(std::move(t));
        rt::Ref<gfx::BitmapData> inState = picture();
        for (const ScreenText& t : captions) t.sprite->set_visible(false);
        rt::Ref<gfx::BitmapData> faceOnly = picture();
        for (const ScreenText& t : captions) t.sprite->set_visible(true);
        for (const auto& [button, status] : buttons) show(status, *button);
        for (const ScreenText& t : captions) contrastFault(where, t, state.name, *inState, *faceOnly, rules, w, h, out);
    }
    return out;
}

bool ScreenCheck::expectReadable(const std::string& where, const ScreenRules& rules) {
    const std::vector<std::string> found = faults(where, rules);
    for (const std::string& fault : found) ADD_FAILURE() << fault;
    return found.empty();
}

}  // namespace game::testing
