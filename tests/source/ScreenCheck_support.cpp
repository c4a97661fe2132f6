// The screen checker: texts and their inked boxes, the frame drawn with and without them, the faults.
#include "tests/source/ScreenCheck_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxState.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/group/PxSpriteGroup.h"
#include "px/text/PxText.h"
#include "px/ui/PxTypedButton.h"
#include "runtime/Text.h"
#include "source/menus/Alphabet.h"
#include "source/menus/AttachedText.h"

namespace game::testing {

namespace {

// A pixel counts as ink above this alpha (anti-aliased fringes below it do not).
constexpr uint32_t kInkAlpha = 48;
// Boxes that meet by no more than this many pixels do not overlap (letters shiver by a pixel).
constexpr double kTouch = 1.5;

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

// The box the sprite's current frame inks, in window pixels; empty when it inks nothing.
Box inkBox(px::PxSprite& sprite, const rt::Ref<px::PxCameraList>& around) {
    if (auto* text = dynamic_cast<px::PxText*>(&sprite)) text->get_width();  // brings its picture up to date
    px::PxFrame* frame = sprite.frame.get();
    px::PxCamera* camera = firstCamera(camerasOf(sprite, around));
    if (!frame || !camera || sprite.frameWidth <= 0 || sprite.frameHeight <= 0) return {};
    rt::Ref<gfx::BitmapData> pixels = frame->paint();
    if (!pixels) return {};
    int x0 = pixels->get_width(), y0 = pixels->get_height(), x1 = -1, y1 = -1;
    for (int y = 0; y < pixels->get_height(); ++y)
        for (int x = 0; x < pixels->get_width(); ++x)
            if ((pixels->getPixel32(x, y) >> 24) > kInkAlpha) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // A clipped sprite (an input field's scrolled text) inks only inside its clip rectangle.
    if (const px::PxRect* clip = sprite.clipRect.get()) {
        x0 = std::max(x0, int(std::floor(clip->x)));
        y0 = std::max(y0, int(std::floor(clip->y)));
        x1 = std::min(x1, int(std::ceil(clip->x + clip->width)) - 1);
        y1 = std::min(y1, int(std::ceil(clip->y + clip->height)) - 1);
    }
    if (x1 < x0 || y1 < y0) return {};
    rt::Ref<px::PxRect> r = sprite.getScreenBounds(nullptr, camera);
    const double sx = r->width / sprite.frameWidth, sy = r->height / sprite.frameHeight;
    double left = sprite.flipX ? r->x + (sprite.frameWidth - 1 - x1) * sx : r->x + x0 * sx;
    double right = left + (x1 - x0 + 1) * sx;
    double top = sprite.flipY ? r->y + (sprite.frameHeight - 1 - y1) * sy : r->y + y0 * sy;
    double bottom = top + (y1 - y0 + 1) * sy;
    r->put();
    // The camera's view onto the window: its place, zoomed about its centre.
    const double zoom = camera->zoom;
    return Box{camera->x + (left - camera->viewMarginX) * zoom, camera->y + (top - camera->viewMarginY) * zoom,
               camera->x + (right - camera->viewMarginX) * zoom, camera->y + (bottom - camera->viewMarginY) * zoom};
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

// The menu-list row the text is, or stands beside; null for any other text.
Alphabet* listRowOf(px::PxSprite& sprite) {
    auto* alphabet = dynamic_cast<Alphabet*>(&sprite);
    if (!alphabet) return nullptr;
    if (alphabet->isMenuItem) return alphabet;
    if (auto* attached = dynamic_cast<AttachedText*>(alphabet))
        if (auto* row = dynamic_cast<Alphabet*>(attached->sprTracker.get()); row && row->isMenuItem) return row;
    return nullptr;
}

void addText(px::PxSprite& sprite, const std::string& words, const Box& box, int32_t layer,
             std::vector<ScreenText>& out) {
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
    out.push_back(std::move(t));
}

void collect(px::PxBasic* basic, int32_t layer, const rt::Ref<px::PxCameraList>& around, std::vector<ScreenText>& out) {
    if (!basic || !shows(*basic)) return;
    const rt::Ref<px::PxCameraList> cameras = basic->_cameras ? basic->_cameras : around;
    if (auto* alphabet = dynamic_cast<Alphabet*>(basic)) {
        Box box;
        for (const auto& letter : alphabet->letters)
            if (letter && shows(*letter)) box.add(inkBox(*letter, cameras));
        addText(*alphabet, alphabet->text, box, layer, out);
    } else if (auto* text = dynamic_cast<px::PxText*>(basic)) {
        addText(*text, text->text, inkBox(*text, around), layer, out);
    } else if (auto* sprites = dynamic_cast<px::PxSpriteGroup*>(basic)) {
        if (sprites->group) collect(sprites->group.get(), layer, cameras, out);
    } else if (auto* group = dynamic_cast<px::PxGroup*>(basic)) {
        for (int32_t i = 0; i < group->slotCount(); ++i) collect(group->memberAt(i), layer, cameras, out);
    } else if (auto* button = dynamic_cast<px::PxTypedButton*>(basic)) {
        collect(button->label.get(), layer, cameras, out);
    }
}

bool names(const std::string& rule, const ScreenText& t) {
    return rule == "*" || t.words.find(rule) != std::string::npos;
}

bool listed(const std::vector<std::string>& rules, const ScreenText& t) {
    return std::any_of(rules.begin(), rules.end(), [&](const std::string& r) { return names(r, t); });
}

bool mayOverlap(const ScreenRules& rules, const ScreenText& a, const ScreenText& b) {
    for (const auto& [first, second] : rules.mayOverlap)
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

std::string describe(const ScreenText& t) {
    std::string words = t.words.size() > 40 ? t.words.substr(0, 40) + "..." : t.words;
    char box[96];
    std::snprintf(box, sizeof box, " [%.0f,%.0f - %.0f,%.0f]", t.left, t.top, t.right, t.bottom);
    return "\"" + words + "\"" + box;
}

std::string fileName(const std::string& where) {
    std::string out;
    for (char c : where) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
    return out;
}

}  // namespace

ScreenCheck::ScreenCheck() {
    if (!SDL_GL_GetCurrentContext()) return;
    backend_ = std::make_unique<gfx::GLBackend>();
    renderer_ = std::make_unique<gfx::Renderer>(*backend_);
}

ScreenCheck::~ScreenCheck() {
    renderer_.reset();
    backend_.reset();
}

std::vector<ScreenText> ScreenCheck::texts() {
    std::vector<ScreenText> out;
    int32_t layer = 0;
    for (px::PxState* state = px::PxG::get_state(); state; state = state->subState.get(), ++layer)
        if (state->persistentDraw || !state->subState) collect(state, layer, nullptr, out);
    return out;
}

rt::Ref<gfx::BitmapData> ScreenCheck::picture() {
    px::PxGame* game = px::PxG::game;
    if (!renderer_ || !game) return nullptr;
    const bool tile = px::PxG::renderTile, blit = px::PxG::renderBlit;
    px::PxG::renderTile = true;
    px::PxG::renderBlit = false;
    game->draw();
    const int w = px::PxG::width, h = px::PxG::height;
    auto target = renderer_->createTarget(w, h);
    renderer_->beginFrame(w, h);
    renderer_->pushTarget(*target, 0xFF000000u);
    display::DisplayRenderer(*renderer_).render(*game);
    auto pixels = renderer_->readPixels();
    renderer_->popTarget();
    renderer_->endFrame();
    px::PxG::renderTile = tile;
    px::PxG::renderBlit = blit;
    return pixels;
}

std::vector<std::string> ScreenCheck::faults(const std::string& where, const ScreenRules& rules) {
    std::vector<std::string> out;
    const double w = px::PxG::width, h = px::PxG::height;
    std::vector<ScreenText> all;
    int32_t top = 0;
    for (ScreenText& t : texts())
        if (t.right > 0 && t.left < w && t.bottom > 0 && t.top < h) {
            top = std::max(top, t.layer);
            all.push_back(std::move(t));
        }
    std::erase_if(all, [&](const ScreenText& t) { return t.layer != top; });

    std::vector<bool> passingUnder(all.size(), false);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const ScreenText &a = all[i], &b = all[j];
            const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
            const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            if (!(across > kTouch && down > kTouch) || mayOverlap(rules, a, b)) continue;
            if (rules.rowsPassUnder && a.listRow && !b.inList) {
                passingUnder[i] = true;
            } else if (rules.rowsPassUnder && b.listRow && !a.inList) {
                passingUnder[j] = true;
            } else {
                out.push_back(where + ": " + describe(a) + " overlaps " + describe(b));
            }
        }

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

    if (read.empty()) return out;
    std::vector<std::pair<px::PxSprite*, bool>> hidden;
    for (const ScreenText& t : all) {
        hidden.emplace_back(t.sprite, t.sprite->visible);
        t.sprite->set_visible(false);
    }
    rt::Ref<gfx::BitmapData> under = picture();
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) it->first->set_visible(it->second);

    for (const ScreenText* t : read) {
        std::vector<double> ratios;
        const int x0 = std::max(0, int(std::floor(t->left))), x1 = std::min(int(w), int(std::ceil(t->right)));
        const int y0 = std::max(0, int(std::floor(t->top))), y1 = std::min(int(h), int(std::ceil(t->bottom)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t a = shown->getPixel32(x, y), b = under->getPixel32(x, y);
                if (a != b) ratios.push_back(contrast(a, b));
            }
        if (ratios.empty()) {
            out.push_back(where + ": " + describe(*t) + " does not show (covered, or drawn in no colour)");
            continue;
        }
        // The strongest tenth of the ink: strokes carry the reading, their fringes do not.
        const size_t k = ratios.size() / 10;
        std::nth_element(ratios.begin(), ratios.begin() + k, ratios.end(), std::greater<>());
        if (ratios[k] < rules.minContrast) {
            char ratio[48];
            std::snprintf(ratio, sizeof ratio, " contrasts %.2f:1 with what is under it", ratios[k]);
            out.push_back(where + ": " + describe(*t) + ratio);
        }
    }
    return out;
}

bool ScreenCheck::expectReadable(const std::string& where, const ScreenRules& rules) {
    const std::vector<std::string> found = faults(where, rules);
    for (const std::string& fault : found) ADD_FAILURE() << fault;
    return found.empty();
}

}  // namespace game::testing
