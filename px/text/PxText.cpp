// The text sprite.
//
// Sections: life cycle; text and fonts; format and layout properties; borders; format ranges and
// markup; regeneration and drawing; the work frames do for scripts; script bindings.
#include "px/text/PxText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/graphics/atlas/PxAtlas.h"
#include "px/system/PxAssets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/text/PxTextAlign.h"
#include "runtime/Bind.h"
#include "runtime/Function.h"
#include "runtime/ModMemory.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "xscript/InterpClock.h"

namespace px {

namespace {

bool tileMode() {
    return !PxG::renderBlit;
}

uint32_t alphaByte(int32_t argb) {
    return (uint32_t(argb) >> 24) & 0xFFu;
}

// One scratch bitmap for every text: a regeneration that keeps its bitmap renders here first,
// so the bitmap (and its texture) changes only when the new pixels differ. Grows, never shrinks,
// and never past PxText::kMaxScratchPixels: larger texts render in place.
gfx::BitmapData& scratchOfSize(int w, int h) {
    static rt::Ref<gfx::BitmapData> scratch;
    if (!scratch || scratch->get_width() < w || scratch->get_height() < h) {
        int sw = std::max(w, scratch ? scratch->get_width() : 0);
        int sh = std::max(h, scratch ? scratch->get_height() : 0);
        if (int64_t(sw) * sh > PxText::kMaxScratchPixels) {
            sw = w;
            sh = h;
        }
        // Shared by every text and bounded, so it is nobody's to be charged for, a script's
        // included: charged to the text that grew it, it would stay on that script's account
        // after the text is gone.
        gfx::BitmapData::ModCharge shared{gfx::BitmapData::ModCharge::Nothing{}};
        scratch = rt::make<gfx::BitmapData>(sw, sh, true, 0);
    }
    return *scratch;
}

// Copies the w x h corner of `from` over `to` when any pixel differs; true when it did.
bool copyIfChanged(const gfx::BitmapData& from, gfx::BitmapData& to, int w, int h) {
    w = std::min({w, from.get_width(), to.get_width()});
    h = std::min({h, from.get_height(), to.get_height()});
    if (w <= 0 || h <= 0) return false;
    const uint32_t* src = from.data();
    uint32_t* dst = to.data();
    const size_t sw = size_t(from.get_width()), dw = size_t(to.get_width()), row = size_t(w) * sizeof(uint32_t);
    int first = 0;
    while (first < h && std::memcmp(src + size_t(first) * sw, dst + size_t(first) * dw, row) == 0) ++first;
    if (first == h) return false;
    for (int y = first; y < h; ++y) std::memcpy(dst + size_t(y) * dw, src + size_t(y) * sw, row);
    to.markChanged();
    return true;
}

// One script's part of the frames' work on its texts' renders.
struct ScriptShare {
    rt::Ref<rt::WorkOwner> owner;
    int64_t allowance = PxText::kMaxFrameWork;  // below zero while it pays back a render
    struct Waiting {
        PxText* text;
        uint64_t since;  // in the order of every script's waiting texts
    };
    std::deque<Waiting> waiting;  // the oldest first
};

// The frames' account of script texts' renders (PxText::FrameDraw). Never destroyed: a text let go
// of at exit may still leave a list.
struct FrameAccount {
    int32_t open = 0;    // draws open; one within another adds nothing
    uint64_t spent = 0;  // in the draw open now, else the last one
    uint64_t waits = 0;  // texts that began to wait so far, to order them across scripts
    // The scripts that owe something or have texts waiting; held, so that a script gone while
    // it owes is never mistaken for a new one made where it was.
    std::vector<std::unique_ptr<ScriptShare>> shares;

    ScriptShare* find(const rt::WorkOwner* owner) const {
        for (const auto& share : shares)
            if (share->owner.get() == owner) return share.get();
        return nullptr;
    }
    ScriptShare& of(rt::WorkOwner* owner) {
        if (ScriptShare* share = find(owner)) return *share;
        shares.push_back(std::make_unique<ScriptShare>());
        shares.back()->owner = rt::Ref<rt::WorkOwner>(owner);
        return *shares.back();
    }
    // A frame's work shared out: each script as much as it lacks, at most an equal part of what
    // is left, the scripts that lack least first (so what one does not need goes to the others).
    // A script whose allowance is whole and that has nothing waiting is done with.
    void shareOut() {
        std::vector<ScriptShare*> byNeed;
        for (const auto& share : shares) byNeed.push_back(share.get());
        std::sort(byNeed.begin(), byNeed.end(),
                  [](const ScriptShare* a, const ScriptShare* b) { return a->allowance > b->allowance; });
        int64_t left = PxText::kMaxFrameWork;
        for (size_t i = 0; i < byNeed.size(); ++i) {
            const int64_t part =
                std::min(PxText::kMaxFrameWork - byNeed[i]->allowance, left / int64_t(byNeed.size() - i));
            byNeed[i]->allowance += part;
            left -= part;
        }
        std::erase_if(shares, [](const std::unique_ptr<ScriptShare>& share) {
            return share->waiting.empty() && share->allowance >= PxText::kMaxFrameWork;
        });
    }
    // The script whose waiting text renders next: of those with some allowance left, the one with
    // the most, the one waiting longest among equals; null when none may.
    ScriptShare* nextInTurn() const {
        ScriptShare* best = nullptr;
        for (const auto& share : shares) {
            if (share->waiting.empty() || share->allowance <= 0) continue;
            if (!best || share->allowance > best->allowance ||
                (share->allowance == best->allowance && share->waiting.front().since < best->waiting.front().since))
                best = share.get();
        }
        return best;
    }
    bool lasts() const { return spent < uint64_t(PxText::kMaxFrameWork); }
};

FrameAccount& frameAccount() {
    static FrameAccount& account = *new FrameAccount;
    return account;
}

}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------------

PxText::PxText(double x, double y, double fieldWidth, const std::optional<std::string>& initial, int32_t size,
               bool embeddedFont)
    : PxSprite(x, y) {
    // A text made while a script runs is that script's: its renders may wait for a later frame.
    _owner = rt::WorkOwner::current();
    _madeByScript = _owner != nullptr;
    // An empty field would measure no line at all; it shows one space until a text is assigned.
    std::string shown = initial && !initial->empty() ? *initial : " ";
    text = initial.value_or("");
    // A text made for a mod or a script (a bitmap charge is open) stays charged under that name.
    if (const std::string_view* charge = gfx::BitmapData::ModCharge::current()) {
        _modCharge = std::string(*charge);
        _scriptsOwn = true;
    }
    textField = rt::make<text::TextField>();
    textField->selectable = false;
    textField->multiline = true;
    textField->set_wordWrap(true);
    _defaultFormat = rt::make<text::TextFormat>(std::nullopt, double(size), 0xFFFFFFu);
    set_font(PxAssets::FONT_DEFAULT);
    _formatAdjusted = rt::make<text::TextFormat>();
    textField->set_defaultTextFormat(_defaultFormat);
    textField->set_text(shown);
    set_fieldWidth(fieldWidth);
    textField->embedFonts = embeddedFont;
    textField->sharpness = 100;
    textField->set_height(10);
    set_allowCollisions(PxSide::NONE);
    set_moves(false);
    // Made before the first render so a border style set by a subclass finds it.
    shadowOffset = PxPoint::get(1, 1);
    drawFrame();
}

PxText::~PxText() {
    stopWaiting();
}

void PxText::destroy() {
    stopWaiting();
    dropNextGraphic();
    letGo(_drawnGraphic);
    textField = nullptr;
    _font.clear();
    _defaultFormat = nullptr;
    _formatAdjusted = nullptr;
    _borderPixels = nullptr;
    if (shadowOffset) shadowOffset->put();
    shadowOffset = nullptr;
    PxSprite::destroy();
}

// ---- text and fonts -----------------------------------------------------------------------------------

std::string PxText::set_text(const std::string& value) {
    // The field keeps the text it was given, so an equal text changes nothing it shows; not
    // assigning it again also keeps its layout, which a text set every frame would redo.
    if (textField && textField->get_text() != value) {
        try {
            std::optional<rt::ModMemory::NeverRefused> gameOwn;
            if (!refusable()) gameOwn.emplace();
            textField->set_text(value);
        } catch (const rt::ModMemory::Refused& refused) {
            // A charged text keeps what it showed; the game's own code goes on, and a script's
            // call hears of it from settle.
            _refusal = refused.what();
            return value;
        }
        changed();
        _refusal.clear();
    }
    text = value;
    return value;
}

std::optional<std::string> PxText::set_font(const std::optional<std::string>& value) {
    if (!textField || !_defaultFormat) return value;
    textField->embedFonts = true;
    if (value) {
        // Only a registered font asset changes the name; anything else is a family name that
        // the font registry resolves, never a file to open.
        std::string name = *value;
        if (assets::Assets::exists(name, assets::AssetType::FONT)) {
            if (auto font = assets::Assets::getFont(name)) name = font->fontName;
        }
        _defaultFormat->font = name;
    } else {
        _defaultFormat->font = PxAssets::FONT_DEFAULT;
    }
    updateDefaultFormat();
    _font = _defaultFormat->font.value_or("");
    return _font;
}

bool PxText::get_embedded() const {
    return textField && textField->embedFonts;
}

std::optional<std::string> PxText::get_systemFont() const {
    return _defaultFormat ? _defaultFormat->font : std::nullopt;
}

std::optional<std::string> PxText::set_systemFont(const std::optional<std::string>& value) {
    if (!textField || !_defaultFormat) return value;
    textField->embedFonts = false;
    _defaultFormat->font = value;
    updateDefaultFormat();
    return value;
}

// ---- format and layout properties ------------------------------------------------------------------

int32_t PxText::get_size() const {
    return _defaultFormat && _defaultFormat->size ? rt::toInt(*_defaultFormat->size) : 0;
}

int32_t PxText::set_size(int32_t value) {
    if (!_defaultFormat) return value;
    _defaultFormat->size = double(value);
    updateDefaultFormat();
    return value;
}

bool PxText::get_bold() const {
    return _defaultFormat && _defaultFormat->bold.value_or(false);
}

bool PxText::set_bold(bool value) {
    return setStyleFlag(&text::TextFormat::bold, value);
}

bool PxText::get_italic() const {
    return _defaultFormat && _defaultFormat->italic.value_or(false);
}

bool PxText::set_italic(bool value) {
    return setStyleFlag(&text::TextFormat::italic, value);
}

bool PxText::setStyleFlag(std::optional<bool> text::TextFormat::*flag, bool value) {
    // An unset flag differs from both values.
    if (_defaultFormat && (*_defaultFormat).*flag != value) {
        (*_defaultFormat).*flag = value;
        updateDefaultFormat();
    }
    return value;
}

std::string PxText::get_alignment() const {
    return PxTextAlign::fromOpenFL(_defaultFormat ? _defaultFormat->align : std::nullopt);
}

std::optional<std::string> PxText::set_alignment(const std::optional<std::string>& value) {
    if (!_defaultFormat) return value;
    _defaultFormat->align = PxTextAlign::toOpenFL(value);
    updateDefaultFormat();
    return value;
}

int32_t PxText::set_color(int32_t value) {
    if (!_defaultFormat) return value;
    uint32_t rgb = uint32_t(value) & 0xFFFFFFu;
    // The alpha byte plays no part: a colour with the same red, green and blue changes nothing,
    // not even the stored sprite colour.
    if (_defaultFormat->color == rgb) return value;
    _defaultFormat->color = rgb;
    color = value;
    updateDefaultFormat();
    return value;
}

bool PxText::get_wordWrap() const {
    return textField && textField->get_wordWrap();
}

bool PxText::set_wordWrap(bool value) {
    if (textField && textField->get_wordWrap() != value) {
        textField->set_wordWrap(value);
        changed();
    }
    return value;
}

double PxText::get_fieldWidth() {
    return textField ? textField->get_width() : 0;
}

double PxText::set_fieldWidth(double value) {
    if (!textField) return value;
    if (value <= 0) {
        set_wordWrap(false);
        set_autoSize(true);
        _autoHeight = true;
    } else {
        set_autoSize(false);
        set_wordWrap(true);
        textField->set_width(value);
    }
    changed();
    return value;
}

double PxText::get_fieldHeight() {
    return textField ? textField->get_height() : 0;
}

double PxText::set_fieldHeight(double value) {
    if (!textField) return value;
    if (value <= 0) {
        _autoHeight = true;
    } else {
        _autoHeight = false;
        textField->set_height(value);
    }
    changed();
    return value;
}

bool PxText::get_autoSize() const {
    return textField && textField->get_autoSize() != text::TextFieldAutoSize::NONE;
}

bool PxText::set_autoSize(bool value) {
    if (!textField) return value;
    textField->set_autoSize(value ? text::TextFieldAutoSize::LEFT : text::TextFieldAutoSize::NONE);
    changed();
    return value;
}

PxText* PxText::setFormat(const std::optional<std::string>& font, int32_t size, int32_t fontColor,
                          const std::optional<std::string>& alignment, std::optional<PxTextBorderStyle> style,
                          int32_t outlineColor, bool embeddedFont) {
    if (embeddedFont) {
        set_font(font);
    } else if (font) {
        set_systemFont(font);
    }
    set_size(size);
    set_color(fontColor);
    if (alignment) set_alignment(alignment);
    setBorderStyle(style.value_or(PxTextBorderStyle::NONE), outlineColor);
    updateDefaultFormat();
    return this;
}

void PxText::updateDefaultFormat() {
    if (!textField || !_defaultFormat) return;
    textField->set_defaultTextFormat(_defaultFormat);
    textField->setTextFormat(_defaultFormat);
    changed();
}

// ---- borders ----------------------------------------------------------------------------------------------

PxText* PxText::setBorderStyle(PxTextBorderStyle style, int32_t outlineColor, double size, double quality) {
    set_borderStyle(style);
    set_borderColor(outlineColor);
    set_borderSize(size);
    set_borderQuality(quality);
    return this;
}

PxTextBorderStyle PxText::set_borderStyle(PxTextBorderStyle value) {
    if (value != borderStyle) changed();
    borderStyle = value;
    return value;
}

int32_t PxText::set_borderColor(int32_t value) {
    if (value != borderColor && borderStyle != PxTextBorderStyle::NONE) changed();
    _hasBorderAlpha = alphaByte(value) < 255;
    borderColor = value;
    return value;
}

double PxText::set_borderSize(double value) {
    if (value != borderSize && borderStyle != PxTextBorderStyle::NONE) changed();
    borderSize = value;
    return value;
}

double PxText::set_borderQuality(double value) {
    value = value < 0 ? 0 : value > 1 ? 1 : value;
    if (value != borderQuality && borderStyle != PxTextBorderStyle::NONE) changed();
    borderQuality = value;
    return value;
}

void PxText::applyBorderStyle() {
    if (!textField || !_matrix || !shadowOffset || borderStyle == PxTextBorderStyle::NONE) return;
    // A size that is not a number would place the copies nowhere; such a border draws nothing.
    if (!std::isfinite(borderSize)) return;
    int32_t iterations = rt::toInt(borderSize * borderQuality);
    if (iterations <= 0) iterations = 1;
    const double delta = borderSize / iterations;
    // Copies that far out miss the bitmap: rings from there on are skipped, and the matrix is
    // left where the skipped copies would have left it. A script's huge size cannot stall a frame.
    gfx::BitmapData* target = textTarget();
    const double reach =
        std::max({target ? double(target->get_width()) : 0.0, target ? double(target->get_height()) : 0.0,
                  textField->get_width(), textField->get_height()}) +
        2;
    auto missesBitmap = [&](double c) { return !(std::abs(c) < reach); };
    // Past the first ring, a ring is drawn only while its copies, each priced as the dearest one
    // so far, keep the border's work within kMaxBorderWork: a long text with a huge border is
    // given fewer rings, not minutes of copies.
    _borderWork = 0;
    _borderCopies = 0;
    _borderCopyWork = 0;
    auto ringFits = [&](int32_t ring, uint64_t copies) {
        return ring == 0 || _borderWork + copies * _borderCopyWork <= kMaxBorderWork;
    };

    applyFormats(_formatAdjusted, true);
    _borderStamped = false;
    switch (borderStyle) {
        case PxTextBorderStyle::SHADOW:
            for (int32_t i = 0; i < iterations; ++i) {
                if (missesBitmap(delta * (i + 1)) || !ringFits(i, 1)) {
                    _matrix->translate(delta * (iterations - i), delta * (iterations - i));
                    break;
                }
                copyBorder(delta, delta);
            }
            _matrix->translate(-shadowOffset->x * borderSize, -shadowOffset->y * borderSize);
            break;
        case PxTextBorderStyle::OUTLINE: {
            double c = delta;
            for (int32_t i = 0; i < iterations && !missesBitmap(c) && ringFits(i, 8); ++i) {
                // Upper left, upper middle, upper right, middle right, lower right, lower middle,
                // lower left, middle left; then back to the centre.
                copyBorder(-c, -c);
                copyBorder(c, 0);
                copyBorder(c, 0);
                copyBorder(0, c);
                copyBorder(0, c);
                copyBorder(-c, 0);
                copyBorder(-c, 0);
                copyBorder(0, -c);
                _matrix->translate(c, 0);
                c += delta;
            }
            break;
        }
        case PxTextBorderStyle::OUTLINE_FAST: {
            double c = delta;
            for (int32_t i = 0; i < iterations && !missesBitmap(c) && ringFits(i, 4); ++i) {
                // Upper left, upper right, lower right, lower left; then back to the centre.
                copyBorder(-c, -c);
                copyBorder(2 * c, 0);
                copyBorder(0, 2 * c);
                copyBorder(-2 * c, 0);
                _matrix->translate(c, -c);
                c += delta;
            }
            break;
        }
        case PxTextBorderStyle::NONE:
            break;
    }
    // A large stamp is not kept between renders.
    if (_borderStamp.dots.capacity() > kKeptStampDots)
        std::vector<text::TextField::Stamp::Dot>().swap(_borderStamp.dots);
}

void PxText::applyBorderTransparency() {
    if (!_hasBorderAlpha || !_borderPixels) return;
    if (!_borderColorTransform) _borderColorTransform = rt::make<gfx::ColorTransform>();
    _borderColorTransform->alphaMultiplier = alphaByte(borderColor) / 255.0;
    _borderPixels->colorTransform(_borderPixels->get_rect(), *_borderColorTransform);
    if (gfx::BitmapData* target = textTarget()) drawClipped(*target, *_borderPixels, nullptr);
}

void PxText::copyTextWithOffset(double x, double y) {
    if (!_matrix) return;
    gfx::BitmapData* target = _hasBorderAlpha ? _borderPixels.get() : textTarget();
    _matrix->translate(x, y);
    if (target) drawTextFieldTo(*target);
}

void PxText::copyBorder(double x, double y) {
    if (!_matrix) return;
    // Priced as the glyphs walked and pixels plotted for it, and at least kBorderCopyWork; making
    // the stamp is counted in the border's work, but once, not in the price of every copy.
    const uint64_t traced = textField ? textField->tracedWork() : 0;
    const bool stamped = _borderStamped;
    const uint64_t plotted = plotBorderCopy(x, y);
    uint64_t walked = textField ? textField->tracedWork() - traced : 0;
    if (!stamped && _borderStamped) {
        _borderWork += _stampWork;
        walked -= std::min(walked, _stampWork);
    }
    const uint64_t work = std::max<uint64_t>(kBorderCopyWork, plotted + walked);
    _borderWork += work;
    _borderCopyWork = std::max(_borderCopyWork, work);
    ++_borderCopies;
}

uint64_t PxText::plotBorderCopy(double x, double y) {
    gfx::BitmapData* target = _hasBorderAlpha ? _borderPixels.get() : textTarget();
    _matrix->translate(x, y);
    if (!target || !textField) return 0;
    const gfx::Matrix& m = *_matrix;
    const bool upright = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1;
    if (!copiesFromOneRender || !upright || !textField->get_visible() || textField->hasScrollRect() ||
        !(std::abs(m.tx) < 1e9 && std::abs(m.ty) < 1e9) || target->get_width() == 0 || target->get_height() == 0) {
        drawTextFieldTo(*target);
        return 0;
    }
    // Placed as drawTextFieldTo places the field (its gutter left out), moved the same way.
    _matrix->translate(-1, -1);
    const double ox = m.tx, oy = m.ty;
    _matrix->translate(1, 1);
    // The first copy is kept as a stamp; the copies a whole number of pixels from it are its
    // pixels moved there (every copy of a whole-pixel border size), and one between pixels is
    // drawn on its own.
    // A stamp keeps at most as many dots as the bitmap has pixels, and kMaxStampDots: past that
    // (glyphs drawn over one another, a huge field) each copy is drawn instead.
    if (!_borderStamped) {
        const uint64_t traced = textField->tracedWork();
        textField->stamp(_borderStamp, ox, oy,
                         std::min(kMaxStampDots, size_t(target->get_width()) * size_t(target->get_height())));
        _stampWork = textField->tracedWork() - traced;
        _borderStamped = true;
    }
    const double dx = ox - _borderStamp.ox, dy = oy - _borderStamp.oy;
    if (!_borderStamp.whole || dx != std::floor(dx) || dy != std::floor(dy) || _borderStamp.ox + dx != ox ||
        _borderStamp.oy + dy != oy) {
        drawTextFieldTo(*target);
        return 0;
    }
    gfx::DrawContext ctx;
    const bool clipped = target == _target && _targetClipped;
    ctx.clip =
        clipped ? target->clipRect(_targetClip) : gfx::PixelRect{0, 0, target->get_width(), target->get_height()};
    if (ctx.clip.empty()) return 0;
    textField->drawStamp(*target, ctx, _borderStamp, rt::toInt(dx), rt::toInt(dy));
    return _borderStamp.dots.size();
}

// ---- format ranges and markup -------------------------------------------------------------------------

PxText* PxText::addFormat(const rt::Ref<PxTextFormat>& format, int32_t start, int32_t end) {
    _formatRanges.push_back(rt::make<PxTextFormatRange>(format, start, end));
    std::stable_sort(_formatRanges.begin(), _formatRanges.end(),
                     [](const auto& a, const auto& b) { return a->start() < b->start(); });
    changed();
    return this;
}

PxText* PxText::removeFormat(const rt::Ref<PxTextFormat>& format, std::optional<int32_t> start,
                             std::optional<int32_t> end) {
    for (size_t i = _formatRanges.size(); i-- > 0;) {
        rt::Ref<PxTextFormatRange> range = _formatRanges[i];
        if (range->format != format) continue;
        if (!start || !end) {
            _formatRanges.erase(_formatRanges.begin() + long(i));
            continue;
        }
        int32_t s = range->start(), e = range->end();
        if (*start >= e || *end <= s) continue;
        if (*start > s && *end < e) {
            // A hole: the front part stays here, the back part sorts in after this range.
            range->setEnd(*start);
            addFormat(format, *end, e);
        } else if (*start <= s && *end < e) {
            range->setStart(*end);
        } else if (*start > s && *end >= e) {
            range->setEnd(*start);
        } else {
            _formatRanges.erase(_formatRanges.begin() + long(i));
        }
    }
    changed();
    return this;
}

PxText* PxText::clearFormats() {
    _formatRanges.clear();
    updateDefaultFormat();
    return this;
}

PxText* PxText::applyMarkup(const std::string& input, const std::vector<rt::Ref<PxTextFormatMarkerPair>>& rules) {
    if (rules.empty()) return this;
    clearFormats();
    // An empty marker would match everywhere and remove nothing: it counts as no marker.
    auto hasMarker = [](const rt::Ref<PxTextFormatMarkerPair>& rule) { return rule && !rule->marker.empty(); };

    const std::vector<uint32_t> cps = rt::utf8Decode(input);
    std::vector<int32_t> starts, ends;
    std::vector<PxTextFormatMarkerPair*> ruleOf;
    for (const auto& rule : rules) {
        if (!hasMarker(rule) || !rule->format || input.find(rule->marker) == std::string::npos) continue;
        const std::vector<uint32_t> marker = rt::utf8Decode(rule->marker);
        bool open = false;
        for (size_t pos = 0; pos + marker.size() <= cps.size(); ++pos) {
            if (!std::equal(marker.begin(), marker.end(), cps.begin() + long(pos))) continue;
            if (open) {
                ends.push_back(int32_t(pos));
            } else {
                starts.push_back(int32_t(pos));
                ruleOf.push_back(rule.get());
            }
            open = !open;
        }
        if (open) ends.push_back(-1);  // unclosed: formats the one character after the marker
    }

    // Every rule's markers go, also those of a rule without a format (its text shifts nothing).
    std::string stripped = input;
    for (const auto& rule : rules) {
        if (hasMarker(rule)) stripped = rt::replaceAll(stripped, rule->marker, "");
    }

    // Positions past each removed marker move back by its length.
    auto shiftPast = [&](int32_t d, int32_t length) {
        for (size_t j = 0; j < starts.size(); ++j) {
            if (starts[j] > d) starts[j] -= length;
            if (ends[j] > d) ends[j] -= length;
        }
    };
    for (size_t i = 0; i < starts.size(); ++i) {
        int32_t length = int32_t(rt::utf8Length(ruleOf[i]->marker));
        shiftPast(starts[i], length);
        if (ends[i] != -1) shiftPast(ends[i], length);
    }

    set_text(stripped);
    // Appended in order, then one stable sort: the order addFormat one by one would give.
    for (size_t i = 0; i < starts.size(); ++i) {
        _formatRanges.push_back(
            rt::make<PxTextFormatRange>(rt::Ref<PxTextFormat>(ruleOf[i]->format), starts[i], ends[i]));
    }
    std::stable_sort(_formatRanges.begin(), _formatRanges.end(),
                     [](const auto& a, const auto& b) { return a->start() < b->start(); });
    changed();
    return this;
}

void PxText::applyFormats(const rt::Ref<text::TextFormat>& formatAdjusted, bool useBorderColor) {
    if (!textField || !_defaultFormat || !formatAdjusted) return;
    copyTextFormat(_defaultFormat, formatAdjusted, false);
    formatAdjusted->color =
        useBorderColor ? std::optional<uint32_t>(uint32_t(borderColor) & 0xFFFFFFu) : _defaultFormat->color;
    textField->setTextFormat(formatAdjusted);
    const int32_t length = int32_t(rt::utf8Length(text));
    for (const auto& range : _formatRanges) {
        const int32_t start = range->start();
        // Ordered by start: no later range can begin inside the text either.
        if (length - 1 < start) break;
        const PxTextFormat* look = range->format.get();
        if (!look || !look->format) continue;
        copyTextFormat(look->format, formatAdjusted, false);
        formatAdjusted->color =
            useBorderColor ? std::optional<uint32_t>(uint32_t(look->borderColor) & 0xFFFFFFu) : look->format->color;
        textField->setTextFormat(formatAdjusted, start, std::min(range->end(), length));
    }
}

void PxText::copyTextFormat(const rt::Ref<text::TextFormat>& from, const rt::Ref<text::TextFormat>& to,
                            bool withAlign) {
    if (!from || !to) return;
    to->font = from->font;
    to->bold = from->bold;
    to->italic = from->italic;
    to->size = from->size;
    to->color = from->color;
    to->leading = from->leading;
    if (withAlign) to->align = from->align;
}

rt::Ref<text::TextFormat> PxText::dtfCopy() {
    if (!textField) return rt::make<text::TextFormat>();
    auto d = textField->get_defaultTextFormat();
    return rt::make<text::TextFormat>(d->font, d->size, d->color, d->bold, d->italic, d->underline, d->url, d->target,
                                      d->align);
}

// ---- regeneration and drawing -------------------------------------------------------------------------

gfx::BitmapData* PxText::textTarget() {
    if (_target) return _target;
    return graphic && graphic->bitmap ? graphic->bitmap.get() : nullptr;
}

void PxText::drawClipped(gfx::BitmapData& target, gfx::IBitmapDrawable& source, const gfx::Matrix* matrix) {
    // The scratch may be larger than the bitmap: copies past the bitmap's edges are cut off there.
    bool clipped = &target == _target && _targetClipped;
    target.draw(source, matrix, nullptr, gfx::BlendMode::NORMAL, clipped ? &_targetClip : nullptr, false);
}

void PxText::drawTextFieldTo(gfx::BitmapData& target) {
    if (!textField || !_matrix) return;
    // The field's one-pixel gutter on the left and top is left out of the bitmap.
    _matrix->translate(-1, -1);
    if (std::isfinite(_matrix->tx) && std::isfinite(_matrix->ty)) drawClipped(target, *textField, _matrix.get());
    _matrix->translate(1, 1);
}

void PxText::renderInto(gfx::BitmapData& target, int32_t width, int32_t height) {
    struct Target {
        PxText& text;
        ~Target() {
            text._target = nullptr;
            text._targetClipped = false;
        }
    } restore{*this};
    _target = &target;
    _targetClip.setTo(0, 0, width, height);
    _targetClipped = target.get_width() > width || target.get_height() > height;
    copyTextFormat(_defaultFormat, _formatAdjusted, true);
    _matrix->identity();
    // A text without a border has none to report.
    _borderWork = 0;
    _borderCopies = 0;
    applyBorderStyle();
    const uint64_t traced = textField->tracedWork();
    applyBorderTransparency();
    applyFormats(_formatAdjusted, false);
    drawTextFieldTo(target);
    // The border as priced, the text drawn over it as traced, and the pixels cleared and compared
    // (the border's layer faded and laid under too).
    const uint64_t pixels = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
    _renderWork =
        _borderWork + (textField->tracedWork() - traced) + (_hasBorderAlpha && _borderPixels ? 2 : 1) * pixels;
    ++_renders;
}

void PxText::chargeToMods(const std::string& what) {
    if (what.empty()) return;
    _scriptChanging = true;
    if (!_modCharge.empty()) return;
    _modCharge = what;
    if (textField) textField->chargeToMods(what);
}

void PxText::regenGraphic() {
    regen(true);
}

void PxText::regen(bool mayWait) {
    if (!textField || !_regen || !_matrix || !_flashRect) return;
    if (!settleOrKeep()) return;
    if (mayWait && waitsForFrame()) {
        keepDrawnPixels();
        return;
    }
    // Outside any script's run, the script the text renders for pays for the render; the clock is
    // read only around renders that happen.
    rt::WorkOwner* payer = _owner && !rt::WorkOwner::current() ? _owner.get() : nullptr;
    const int64_t start = payer ? xscript::InterpClock::preciseWall() : 0;
    showNextGraphic();
    _renderWork = 0;
    if (graphic && graphic->bitmap && _defaultFormat && _formatAdjusted) {
        gfx::BitmapData& bitmap = *graphic->bitmap;
        const int32_t width = graphic->width, height = graphic->height;
        if (_hasBorderAlpha && _borderPixels) _borderPixels->fillRect(*_flashRect, 0);
        if (_unrendered) {
            renderInto(bitmap, width, height);
        } else if (int64_t(width) * height > kMaxScratchPixels) {
            bitmap.fillRect(gfx::Rectangle(0, 0, width, height), 0);
            renderInto(bitmap, width, height);
        } else {
            gfx::BitmapData& scratch = scratchOfSize(width, height);
            scratch.fillRect(gfx::Rectangle(0, 0, width, height), 0);
            renderInto(scratch, width, height);
            copyIfChanged(scratch, bitmap, width, height);
        }
    }
    _unrendered = false;
    letGo(_drawnGraphic);
    _regen = false;
    stopWaiting();
    set_frame(frame);
    FrameAccount& account = frameAccount();
    if (account.open > 0 && _madeByScript && !rt::WorkOwner::current()) {
        const int64_t work = int64_t(std::min<uint64_t>(_renderWork, uint64_t(INT64_MAX) / 4));
        account.of(_owner.get()).allowance -= work;
        account.spent += uint64_t(work);
    }
    if (payer) rt::chargeScriptWork(payer, xscript::InterpClock::preciseWall() - start);
}

void PxText::measure() {
    if (!textField || !_regen || !_matrix || !_flashRect) return;
    if (settleOrKeep()) showNextGraphic();
}

bool PxText::settleOrKeep() {
    try {
        settle();
        return true;
    } catch (const rt::Exception&) {
        // Refused for what mods hold (the call that changed the text was told, or this is a
        // frame's drawing): the last bitmap stays as it was and is not retried every frame.
        dropNextGraphic();
        keepDrawnPixels();
        _regen = false;
        set_frame(frame);
        return false;
    }
}

void PxText::showNextGraphic() {
    if (!_nextGraphic) return;
    rt::Ref<PxGraphic> next = std::move(_nextGraphic);
    // The bitmap last drawn into stays at hand until the new one is drawn into.
    if (!_unrendered && graphic && !_drawnGraphic) {
        _drawnGraphic = graphic;
        _drawnGraphic->incrementUseCount();
    }
    PxSprite::set_frames(next->get_imageFrame());
    next->decrementUseCount();
    _flashRect->setTo(0, 0, next->width, next->height);
    // Blank: the text is drawn straight into it.
    _unrendered = true;
}

void PxText::keepDrawnPixels() {
    if (_unrendered && _drawnGraphic && _drawnGraphic->bitmap && graphic && graphic->bitmap) {
        const gfx::BitmapData& drawn = *_drawnGraphic->bitmap;
        graphic->bitmap->copyPixels(drawn, gfx::Rectangle(0, 0, drawn.get_width(), drawn.get_height()),
                                    gfx::Point(0, 0));
    }
    // No longer blank (or never drawn before): a later render compares with what it holds.
    _unrendered = false;
    letGo(_drawnGraphic);
}

void PxText::settle() {
    // A script's change ends here, refused or not; the game's own text is then the game's again.
    std::optional<rt::ModMemory::NeverRefused> gameOwn;
    if (!refusable()) gameOwn.emplace();
    _scriptChanging = false;
    if (!_refusal.empty()) {
        const std::string why = std::move(_refusal);
        _refusal.clear();
        throw rt::Exception(rt::Value(why));
    }
    if (!textField || !_regen || !_matrix || !_flashRect) return;
    std::optional<gfx::BitmapData::ModCharge> charge;
    if (!_modCharge.empty()) charge.emplace(_modCharge);
    // The size last made, shown or still to be drawn.
    int32_t oldWidth = 0, oldHeight = VERTICAL_GUTTER;
    if (const PxGraphic* latest = _nextGraphic ? _nextGraphic.get() : graphic.get()) {
        oldWidth = latest->width;
        oldHeight = latest->height;
    }
    int32_t newWidth = rt::ceilToInt(textField->get_width());
    const double textHeight = textField->get_textHeight();
    int32_t newHeight =
        _autoHeight ? rt::ceilToInt(textHeight) + VERTICAL_GUTTER : rt::ceilToInt(textField->get_height());
    if (textHeight == 0) newHeight = oldHeight;
    // A field sized from a script is held to what a bitmap can be.
    newWidth = std::clamp(newWidth, 0, gfx::BitmapData::kMaxSide);
    newHeight = std::clamp(newHeight, 0, gfx::BitmapData::kMaxSide);
    if (int64_t(newWidth) * newHeight > gfx::BitmapData::kMaxPixels) {
        newHeight = int32_t(gfx::BitmapData::kMaxPixels / newWidth);
    }

    if (newWidth != oldWidth || newHeight != oldHeight) {
        if (graphic && graphic->width == newWidth && graphic->height == newHeight) {
            // Back to the size shown before the one made was drawn: that one is not needed.
            dropNextGraphic();
        } else {
            std::string key = BitmapFrontEnd::instance().getUniqueKey(std::string("text"));
            // The border layer first: a refusal of either leaves the text as it was. The new
            // bitmap is blank: it is shown once the text is drawn into it (regenGraphic), the last
            // drawn one until then, however many frames the text waits for.
            rt::Ref<gfx::BitmapData> layer =
                _hasBorderAlpha ? rt::make<gfx::BitmapData>(newWidth, newHeight, true, 0) : nullptr;
            PxGraphic::Ref next = BitmapFrontEnd::instance().create(newWidth, newHeight, 0, false, key);
            if (!next || !next->bitmap) return;
            next->incrementUseCount();
            dropNextGraphic();
            _nextGraphic = next;
            if (layer) _borderPixels = layer;
        }
        if (_autoHeight) textField->set_height(newHeight);
    }
    if (_hasBorderAlpha &&
        !(_borderPixels && _borderPixels->get_width() == newWidth && _borderPixels->get_height() == newHeight)) {
        // A layer left from a bitmap of another size (the flag was off meanwhile) would cut the
        // border off; it is made again at this size.
        _borderPixels = rt::make<gfx::BitmapData>(newWidth, newHeight, true, 0);
    }
}

void PxText::letGo(rt::Ref<PxGraphic>& held) {
    if (!held) return;
    rt::Ref<PxGraphic> graphic = std::move(held);
    graphic->decrementUseCount();
    BitmapFrontEnd::instance().removeIfNoUse(graphic);
}

void PxText::draw() {
    regenGraphic();
    PxSprite::draw();
}

double PxText::get_width() {
    measure();
    return PxSprite::get_width();
}

double PxText::get_height() {
    measure();
    return PxSprite::get_height();
}

void PxText::updateHitbox() {
    measure();
    PxSprite::updateHitbox();
}

rt::Ref<gfx::BitmapData> PxText::get_pixels() {
    regenGraphic();
    return PxSprite::get_pixels();
}

void PxText::drawFrame(bool force) {
    _regen = _regen || force;
    PxSprite::drawFrame(_regen);
}

void PxText::calcFrame(bool runOnCpp) {
    if (!textField) return;
    if (tileMode() && !runOnCpp) return;
    regenGraphic();
    PxSprite::calcFrame(runOnCpp);
}

rt::Ref<PxRect> PxText::getScreenBounds(rt::Ref<PxRect> result, PxCameraBase* camera) {
    measure();
    return PxSprite::getScreenBounds(std::move(result), camera);
}

void PxText::updateColorTransform() {
    // Only the alpha fades through the transform: the colour lives in the text format.
    if (!colorTransform) colorTransform = rt::make<gfx::ColorTransform>();
    if (alpha != 1) {
        colorTransform->alphaMultiplier = alpha;
        useColorTransform = true;
    } else {
        colorTransform->alphaMultiplier = 1;
        useColorTransform = false;
    }
    dirty = true;
}

rt::Ref<PxGraphic> PxText::set_graphic(rt::Ref<PxGraphic> value) {
    rt::Ref<PxGraphic> old = graphic;
    PxSprite::set_graphic(value);
    if (old && old != value) BitmapFrontEnd::instance().removeIfNoUse(old);
    return value;
}

rt::Ref<PxFramesCollection> PxText::set_frames(rt::Ref<PxFramesCollection> value) {
    dropNextGraphic();
    letGo(_drawnGraphic);
    PxSprite::set_frames(value);
    _unrendered = false;
    _regen = false;
    return value;
}

bool PxText::stampOnAtlas(PxAtlas* atlas) {
    if (!atlas) return false;
    regenGraphic();
    if (!graphic) return false;
    PxNode::Ref node = atlas->addNode(rt::Value(graphic->bitmap), graphic->key);
    if (!node) return false;
    set_frames(node->getImageFrame());
    return true;
}

// ---- the work frames do for scripts ---------------------------------------------------------------

void PxText::changed() {
    _regen = true;
    rt::WorkOwner* owner = rt::WorkOwner::current();
    if (!owner || owner == _owner.get()) return;
    // A waiting text waits in the list of the script it renders for: it joins the new one's when
    // it is next drawn.
    stopWaiting();
    _owner = owner;
}

bool PxText::waitsForFrame() {
    FrameAccount& account = frameAccount();
    // Outside a frame's draw, and inside a script's run (its own clock bounds it), nothing waits.
    if (account.open == 0 || !_madeByScript || rt::WorkOwner::current()) return false;
    if (_waiting) return true;
    // The frame's work and the script's allowance last, and none of its texts waits before this one.
    ScriptShare* share = account.find(_owner.get());
    if (account.lasts() && (!share || (share->allowance > 0 && share->waiting.empty()))) return false;
    _waiting = true;
    account.of(_owner.get()).waiting.push_back({this, ++account.waits});
    return true;
}

void PxText::stopWaiting() {
    if (!_waiting) return;
    _waiting = false;
    ScriptShare* share = frameAccount().find(_owner.get());
    if (!share) return;
    auto& waiting = share->waiting;
    auto it =
        std::find_if(waiting.begin(), waiting.end(), [this](const ScriptShare::Waiting& w) { return w.text == this; });
    if (it != waiting.end()) waiting.erase(it);
}

PxText::FrameDraw::FrameDraw() {
    FrameAccount& account = frameAccount();
    if (account.open++ > 0) return;
    account.spent = 0;
    account.shareOut();
    while (account.lasts()) {
        ScriptShare* share = account.nextInTurn();
        if (!share) break;
        rt::Ref<PxText> next(share->waiting.front().text);
        share->waiting.pop_front();
        next->_waiting = false;
        next->regen(false);
    }
}

PxText::FrameDraw::~FrameDraw() {
    --frameAccount().open;
}

int64_t PxText::frameAllowance() {
    int64_t lowest = kMaxFrameWork;
    for (const auto& share : frameAccount().shares) lowest = std::min(lowest, share->allowance);
    return lowest;
}

int64_t PxText::frameAllowance(const rt::WorkOwner* owner) {
    const ScriptShare* share = frameAccount().find(owner);
    return share ? share->allowance : kMaxFrameWork;
}

uint64_t PxText::frameWork() {
    return frameAccount().spent;
}

size_t PxText::waitingTexts() {
    size_t n = 0;
    for (const auto& share : frameAccount().shares) n += share->waiting.size();
    return n;
}

// ---- script bindings ------------------------------------------------------------------------------------

RT_REGISTER_CLASS(PxText, "px.text.PxText", PxSprite) {
    b.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
        {0.0, 0.0, 0.0, rt::Value(), 8, true});
    b.staticProperty("VERTICAL_GUTTER", [] { return rt::Value(PxText::VERTICAL_GUTTER); });

    // Property writes run the setters, plain writes store.
    b.property("text", &PxText::text, &PxText::get_text, &PxText::set_text);
    b.property("borderStyle", &PxText::borderStyle, &PxText::get_borderStyle, &PxText::set_borderStyle);
    b.property("borderColor", &PxText::borderColor, &PxText::get_borderColor, &PxText::set_borderColor);
    b.property("borderSize", &PxText::borderSize, &PxText::get_borderSize, &PxText::set_borderSize);
    b.property("borderQuality", &PxText::borderQuality, &PxText::get_borderQuality, &PxText::set_borderQuality);
    b.field("textField", &PxText::textField);
    b.field("_autoHeight", &PxText::_autoHeight);
    b.field("shadowOffset", &PxText::shadowOffset);
    b.field("_defaultFormat", &PxText::_defaultFormat);
    b.field("_formatAdjusted", &PxText::_formatAdjusted);
    b.readOnly("_formatRanges", &PxText::_formatRanges);
    b.field("_font", &PxText::_font);
    b.field("_regen", &PxText::_regen);
    b.field("_borderPixels", &PxText::_borderPixels);
    b.field("_borderColorTransform", &PxText::_borderColorTransform);
    b.field("_hasBorderAlpha", &PxText::_hasBorderAlpha);

    b.property("size", &PxText::get_size, &PxText::set_size);
    b.property("font", &PxText::get_font, &PxText::set_font);
    b.property("embedded", &PxText::get_embedded);
    b.property("systemFont", &PxText::get_systemFont, &PxText::set_systemFont);
    b.property("bold", &PxText::get_bold, &PxText::set_bold);
    b.property("italic", &PxText::get_italic, &PxText::set_italic);
    b.property("wordWrap", &PxText::get_wordWrap, &PxText::set_wordWrap);
    b.property("alignment", &PxText::get_alignment, &PxText::set_alignment);
    b.property("fieldWidth", &PxText::get_fieldWidth, &PxText::set_fieldWidth);
    b.property("fieldHeight", &PxText::get_fieldHeight, &PxText::set_fieldHeight);
    b.property("autoSize", &PxText::get_autoSize, &PxText::set_autoSize);

    b.method("setFormat", &PxText::setFormat,
             {rt::Value(), 8, rt::Value(int32_t(0xFFFFFFFF)), rt::Value(), rt::Value(), 0, true});
    b.method("updateDefaultFormat", &PxText::updateDefaultFormat);
    b.method("set_text", &PxText::set_text);
    b.method("stampOnAtlas", &PxText::stampOnAtlas);
    b.method("set_size", &PxText::set_size);
    b.method("set_color", &PxText::set_color);

    b.method("setBorderStyle", &PxText::setBorderStyle, {0, 1.0, 1.0});
    b.method("applyBorderStyle", &PxText::applyBorderStyle);
    b.method("applyBorderTransparency", &PxText::applyBorderTransparency);
    b.method("copyTextWithOffset", &PxText::copyTextWithOffset);

    b.method("addFormat", &PxText::addFormat, {-1, -1});
    b.method("removeFormat", &PxText::removeFormat, {rt::Value(), rt::Value()});
    b.method("clearFormats", &PxText::clearFormats);
    b.method("applyMarkup", &PxText::applyMarkup);
    b.method("applyFormats", &PxText::applyFormats, {false});
    b.method("copyTextFormat", &PxText::copyTextFormat, {true});
    b.method("dtfCopy", &PxText::dtfCopy);

    b.method("regenGraphic", &PxText::regenGraphic);
    b.rawMethod("drawTextFieldTo", [](PxText& t, rt::Args a) {
        if (auto* bitmap = a.empty() ? nullptr : a[0].as<gfx::BitmapData>()) t.drawTextFieldTo(*bitmap);
        return rt::Value();
    });
    b.method("draw", &PxText::draw);
    b.method("destroy", &PxText::destroy);
    b.method("get_width", &PxText::get_width);
    b.method("get_height", &PxText::get_height);
    b.method("updateHitbox", &PxText::updateHitbox);
    b.method("drawFrame", &PxText::drawFrame, {false});
    b.method("calcFrame", &PxText::calcFrame, {false});
    b.method("updateColorTransform", &PxText::updateColorTransform);
}

}  // namespace px
