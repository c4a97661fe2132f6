// Text field: formats, layout and anti-aliased drawing.
//
// Sections: text and formats; size properties; layout; metrics queries; drawing; bindings.
#include "platform/text/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/Raster.h"
#include "platform/gfx/Renderer.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace text {

// Both break characters end a paragraph in layout(), which takes a '\r' followed by '\n' as one
// break. The break itself is in no line: it gets no place among the glyphs and no advance.
static bool isBreak(uint32_t c) {
    return c == '\n' || c == '\r';
}
static bool isSpace(uint32_t c) {
    return c == ' ' || c == '\t';
}

// Sizes and spacing come from data: non-finite values fall back, huge ones are bounded.
static double finiteOr(double v, double fallback, double lo, double hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

TextField::TextField() {
    // The defaults are written to the format first and then resolved into defaultStyle_, which
    // also interns "_serif" as a font name. Text set later copies defaultStyle_, so the two have
    // to be kept in step.
    defaultFormat_ = TextFormat("_serif", 12.0, 0u, false, false, false, std::string(), std::string(),
                                TextFormatAlign::LEFT, 0.0, 0.0, 0.0, 0.0);
    defaultFormat_.letterSpacing = 0.0;
    defaultFormat_.blockIndent = 0.0;
    defaultFormat_.kerning = true;
    defaultStyle_ = resolve(Style{}, defaultFormat_);
    // A field made while a mod's charge is in force takes that charge on, so its text and its
    // pictures count against the mod from the start.
    if (const std::string_view* charge = gfx::BitmapData::ModCharge::current()) chargeToMods(std::string(*charge));
}

// An empty name never clears a charge already taken. After a new name is stored, the text the
// field holds already is counted too, and that can throw.
void TextField::chargeToMods(const std::string& what) {
    if (what.empty() || what == modCharge_) return;
    modCharge_ = what;
    chargeChars(text_.size(), cps_.size());
}

void TextField::chargeChars(size_t bytes, size_t codePoints) {
    if (modCharge_.empty()) return;
    // Per code point: the code point, its format, its place in a line and its advance in layout.
    constexpr int64_t kPerCodePoint = int64_t(sizeof(uint32_t) + sizeof(Style) + sizeof(Placed) + sizeof(double));
    // `want` is the whole amount for the text as it will be, not what is added to it. That is why
    // the refusal reports the difference from what is already held.
    const int64_t want = int64_t(bytes) + int64_t(codePoints) * kPerCodePoint;
    if (!charsHold_.trySet(want)) throw rt::ModMemory::Refused("Text " + modCharge_, want - charsHold_.bytes());
}

// -- text and formats

int TextField::fontIndex(const std::string& name) {
    // A Style keeps the index returned here rather than the name, so comparing two fonts is
    // comparing two integers. Names are only appended, because moving or removing one would make
    // existing styles point at another font.
    for (size_t i = 0; i < fontNames_.size(); ++i) {
        if (fontNames_[i] == name) return int(i);
    }
    fontNames_.push_back(name);
    return int(fontNames_.size() - 1);
}

int TextField::urlIndex(const std::string& url) {
    auto it = std::find(urls_.begin(), urls_.end(), url);
    if (it != urls_.end()) return int(it - urls_.begin());
    urls_.push_back(url);
    return int(urls_.size() - 1);
}

// Lays the fields that are set in `f` over `base`, and leaves the others as they were. It can add
// to the font and url tables, so it is more than a conversion.
TextField::Style TextField::resolve(const Style& base, const TextFormat& f) {
    Style s = base;
    if (f.font) s.font = fontIndex(*f.font);
    // A size that is not finite keeps the size from `base`, while the spacing and margin fields
    // below fall back to 0. A size of 1000 becomes 512, and 0 becomes 1.
    if (f.size) s.size = finiteOr(*f.size, s.size, 1, 512);
    // The top byte is cleared here because trace() puts a glyph's coverage there with a plain OR.
    if (f.color) s.color = *f.color & 0xFFFFFF;
    if (f.bold) s.bold = *f.bold;
    if (f.italic) s.italic = *f.italic;
    if (f.underline) s.underline = *f.underline;
    if (f.kerning) s.kerning = *f.kerning;
    if (f.align) s.align = *f.align;
    if (f.leading) s.leading = finiteOr(*f.leading, 0, -1000, 1000);
    if (f.letterSpacing) s.letterSpacing = finiteOr(*f.letterSpacing, 0, -100, 1000);
    if (f.leftMargin) s.leftMargin = finiteOr(*f.leftMargin, 0, 0, 10000);
    if (f.rightMargin) s.rightMargin = finiteOr(*f.rightMargin, 0, 0, 10000);
    if (f.indent) s.indent = finiteOr(*f.indent, 0, -10000, 10000);
    if (f.blockIndent) s.blockIndent = finiteOr(*f.blockIndent, 0, 0, 10000);
    if (f.url) s.url = urlIndex(*f.url);
    return s;
}

void TextField::set_text(const std::string& s) {
    // The charge comes before any change: when it is refused it throws, and the field still has
    // its old text, code points and styles in agreement.
    chargeChars(s.size(), rt::utf8Length(s));
    text_ = s;
    cps_ = rt::utf8Decode(s);
    // One style per code point is an invariant that layout and drawing index by. Setting the text
    // drops all formatting of single ranges, as every character starts again from the default
    // style.
    styles_.assign(cps_.size(), defaultStyle_);
    invalidateLayout();
}

void TextField::appendText(const std::string& s) {
    // Charged for the joined text before anything is added, so a refusal leaves the field as it
    // was.
    chargeChars(text_.size() + s.size(), cps_.size() + rt::utf8Length(s));
    auto more = rt::utf8Decode(s);
    text_ += s;
    cps_.insert(cps_.end(), more.begin(), more.end());
    // Only the new tail is filled with the default style; characters already there keep their own.
    styles_.resize(cps_.size(), defaultStyle_);
    invalidateLayout();
}

rt::Ref<TextFormat> TextField::get_defaultTextFormat() const {
    return defaultFormat_.clone();
}

// Changes what later text is given, not the characters already in the field; setTextFormat is for
// those. The layout is still dropped, because an empty text takes the height of its one line from
// the default style.
void TextField::set_defaultTextFormat(const rt::Ref<TextFormat>& f) {
    if (!f) return;
    defaultFormat_.merge(*f);
    defaultStyle_ = resolve(defaultStyle_, *f);
    invalidateLayout();
}

uint32_t TextField::get_textColor() const {
    // This is the default colour, so it does not follow colours given to single ranges by
    // setTextFormat.
    return defaultFormat_.color.value_or(0);
}

// A format with nothing but a colour goes both to the default, for text to come, and to
// setTextFormat, for characters already there. Font, size and the rest stay as they are.
void TextField::set_textColor(uint32_t color) {
    auto f = rt::make<TextFormat>();
    f->color = color & 0xFFFFFF;
    set_defaultTextFormat(f);
    setTextFormat(f);
}

void TextField::setTextFormat(const rt::Ref<TextFormat>& f, int begin, int end) {
    if (!f) return;
    int n = int(cps_.size());
    // A negative `begin` means the whole text, a negative `end` the one character at `begin`. With
    // 5 characters, (-1, -1) gives 0 to 5, (2, -1) gives 2 to 3, (3, 9) is cut to 3 to 5, and (5,
    // -1) changes nothing.
    if (begin < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    end = std::min(end, n);
    if (begin >= n || begin >= end) return;
    // Font and url are interned once, not per character.
    int font = f->font ? fontIndex(*f->font) : -1;
    int url = f->url ? urlIndex(*f->url) : -1;
    // The copy goes without font and url so that resolve() does not search the tables again for
    // each character; the indices found above are put in by hand, with -1 for a field not given.
    TextFormat rest = *f;
    rest.font.reset();
    rest.url.reset();
    // Colour, underline and link do not move a glyph: changing only those keeps the layout, so a
    // text redrawn in another colour (a border pass) is not laid out again.
    bool moved = false;
    for (int i = begin; i < end; ++i) {
        Style& st = styles_[size_t(i)];
        Style before = st;
        st = resolve(st, rest);
        if (font >= 0) st.font = font;
        if (url >= 0) st.url = url;
        // The three fields that move nothing are made equal before the comparison, so any
        // difference left is one that can change an advance or a line.
        before.color = st.color;
        before.underline = st.underline;
        before.url = st.url;
        moved = moved || !(before == st);
    }
    // A colour, underline or link alone keeps the layout, but never the picture the stage shows.
    pictureDirty_ = true;
    if (moved) invalidateLayout();
}

rt::Ref<TextFormat> TextField::getTextFormat(int begin, int end) {
    auto out = rt::make<TextFormat>();
    int n = int(cps_.size());
    if (begin < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    end = std::min(end, n);
    // Also taken for an empty text or a `begin` past the end, so the styles are never indexed out
    // of range below.
    if (begin >= end) {
        out->merge(defaultFormat_);
        return out;
    }
    const Style& first = styles_[size_t(begin)];
    // A field is reported only when the whole range agrees on it. For a range with sizes 12 and
    // 16, `size` stays unset, so applying the result elsewhere does not force either one.
    auto same = [&](auto member) {
        for (int i = begin + 1; i < end; ++i) {
            if (!(styles_[size_t(i)].*member == first.*member)) return false;
        }
        return true;
    };
    if (same(&Style::font)) out->font = fontNames_[size_t(first.font)];
    if (same(&Style::size)) out->size = first.size;
    if (same(&Style::color)) out->color = first.color;
    if (same(&Style::bold)) out->bold = first.bold;
    if (same(&Style::italic)) out->italic = first.italic;
    if (same(&Style::underline)) out->underline = first.underline;
    if (same(&Style::align)) out->align = first.align;
    if (same(&Style::leading)) out->leading = first.leading;
    if (same(&Style::letterSpacing)) out->letterSpacing = first.letterSpacing;
    if (same(&Style::leftMargin)) out->leftMargin = first.leftMargin;
    if (same(&Style::rightMargin)) out->rightMargin = first.rightMargin;
    if (same(&Style::indent)) out->indent = first.indent;
    // An index of -1 means no link, so it must not be used to look into the url table.
    if (same(&Style::url) && first.url >= 0) out->url = urls_[size_t(first.url)];
    return out;
}

// -- size properties

double TextField::get_width() {
    // Auto-size sets the box during layout, so the stored width can be out of date until layout
    // has run.
    layout();
    return width_;
}

void TextField::set_width(double w) {
    // With auto-size on and wrapping off, the next layout replaces this width by the text's own.
    // Center and right still use it there, to work out how far to move the field.
    width_ = finiteOr(w, 0, 0, 1e6);
    invalidateLayout();
}

double TextField::get_height() {
    layout();
    return height_;
}

void TextField::set_height(double h) {
    height_ = finiteOr(h, 0, 0, 1e6);
    invalidateLayout();
}

void TextField::set_wordWrap(bool b) {
    // Setting the value it already has keeps the layout, which matters for callers that set it
    // again and again.
    if (b == wordWrap_) return;
    wordWrap_ = b;
    invalidateLayout();
}

void TextField::set_autoSize(TextFieldAutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    invalidateLayout();
}

// -- layout

void TextField::noteSizeUse(std::vector<FontFace::SizeUse>& uses, const FontFace& face, double size) {
    // One use per face and size is enough to keep the glyphs, so a long text in one style holds a
    // single entry. A text rarely mixes many sizes, and a plain search does.
    for (const auto& u : uses) {
        if (u.same(face, size)) return;
    }
    uses.emplace_back(face, size);
}

FontRegistry::Match TextField::faceFor(const Style& s) {
    // Matches are remembered per font, bold and italic; size plays no part in picking a face. They
    // hold plain pointers to faces the registry owns, so layout(), drawContent() and stamp() clear
    // the list and look them up afresh.
    for (const auto& f : faces_) {
        if (f.font == s.font && f.bold == s.bold && f.italic == s.italic) return f.match;
    }
    auto m = FontRegistry::find(fontNames_.empty() ? std::string() : fontNames_[size_t(s.font)], s.bold, s.italic);
    faces_.push_back({s.font, s.bold, s.italic, m});
    return m;
}

void TextField::layout() {
    if (!dirty_) return;
    // Cleared before the work, so a call on the way that comes back to layout() returns at once
    // instead of starting over.
    dirty_ = false;
    faces_.clear();
    lines_.clear();
    const int n = int(cps_.size());

    // Advance of every character (with letter spacing and kerning against its left neighbour).
    std::vector<double> adv(size_t(n), 0.0);
    std::vector<FontFace::SizeUse> uses;
    for (int i = 0; i < n; ++i) {
        uint32_t c = cps_[size_t(i)];
        // A break keeps its advance of 0.
        if (isBreak(c)) continue;
        const Style& s = styles_[size_t(i)];
        auto m = faceFor(s);
        FontFace* face = m.face;
        // Whitespace is left with the chosen face even when that lacks it, since there is nothing
        // to draw. For other characters trace() picks the fallback in the same way; the two have
        // to agree, or glyphs would not fit the advances measured here.
        if (face && !face->hasGlyph(c) && !isSpace(c)) {
            if (FontFace* fb = FontRegistry::fallbackFor(c)) face = fb;
        }
        if (!face) continue;
        noteSizeUse(uses, *face, s.size);
        double a = face->advance(c, s.size, m.synthBold, m.synthItalic) + s.letterSpacing;
        // A kerning pair makes sense only within one font and size, so the first character after a
        // change of either gets none.
        if (i > 0 && s.kerning && styles_[size_t(i - 1)].font == s.font && styles_[size_t(i - 1)].size == s.size) {
            a += face->kerning(cps_[size_t(i - 1)], c, s.size);
        }
        adv[size_t(i)] = a;
    }

    // The sizes this text uses now are held before the ones it used are let go, so a size kept
    // keeps its glyphs.
    sizeUses_.swap(uses);
    uses.clear();

    // The index is held to the last character, so the empty line after a final break, which starts
    // at n, takes the style of the text's end. An empty text uses the default style.
    auto styleAt = [&](int i) -> const Style& { return n == 0 ? defaultStyle_ : styles_[size_t(std::min(i, n - 1))]; };
    auto emit = [&](int start, int end, bool paragraphEnd, bool firstOfParagraph) {
        Line ln;
        ln.start = start;
        ln.end = end;
        ln.paragraphEnd = paragraphEnd;
        const Style& ps = styleAt(start);
        // For now x holds only the margins and indent. The alignment step at the end turns it into
        // a position in the field, once the final width is known.
        ln.x = ps.leftMargin + ps.blockIndent + (firstOfParagraph ? ps.indent : 0);
        double pen = 0;
        int lastInk = start;
        for (int i = start; i < end; ++i) {
            ln.glyphs.push_back({i, pen, adv[size_t(i)]});
            pen += adv[size_t(i)];
            // Ends up one past the last character that is not a space. Trailing spaces get a place
            // among the glyphs, so the caret can reach them, but do not count in the line's width
            // and so do not push centred or right-aligned text aside.
            if (!isSpace(cps_[size_t(i)])) lastInk = i + 1;
        }
        double w = 0;
        for (int i = start; i < lastInk; ++i) w += adv[size_t(i)];
        ln.width = w;
        // Metrics of the tallest font on the line; an empty line takes its neighbour's style.
        int from = start, to = std::max(end, start + 1);
        for (int i = from; i < to; ++i) {
            const Style& s = styleAt(i);
            auto m = faceFor(s);
            if (!m.face) continue;
            auto fm = m.face->metrics(s.size);
            ln.ascent = std::max(ln.ascent, fm.ascent);
            ln.descent = std::max(ln.descent, fm.descent);
            // The first character sets the leading and the others can only raise it. Starting from
            // the character's own value rather than 0 lets a negative leading through: a line
            // whose characters all have -4 gets -4.
            ln.leading = i == from ? s.leading : std::max(ln.leading, s.leading);
        }
        lines_.push_back(std::move(ln));
    };

    int i = 0;
    // One turn per paragraph. An empty text still goes through once and emits one line, so
    // `lines_` is never empty after layout; lineAtY() and lineOfCaret() count on that.
    for (;;) {
        int ps = i, pe = i;
        while (pe < n && !isBreak(cps_[size_t(pe)])) ++pe;
        // Greedy wrapping at spaces, or between characters when one word is wider than a line.
        const Style& st = styleAt(ps);
        int lineStart = ps, breakAfterSpace = -1;
        bool first = true;
        double x = 0;
        for (int k = ps; k < pe; ++k) {
            uint32_t c = cps_[size_t(k)];
            // A space never starts a new line; it hangs past the edge. Asking for k > lineStart
            // leaves at least one character on each line, so the loop moves on even in a field
            // narrower than a character.
            if (wordWrap_ && k > lineStart && !isSpace(c)) {
                double avail =
                    width_ - 2 * kGutter - st.leftMargin - st.rightMargin - st.blockIndent - (first ? st.indent : 0);
                // The small allowance keeps rounding in the summed advances from wrapping a line
                // that fits exactly.
                if (x + adv[size_t(k)] > avail + 1e-6) {
                    // With advances of 10 and 50 available, "abc def" reaches x = 50 after the
                    // 'd'. The 'e' would make 60, so the line ends after the space, at 4. The 'd'
                    // carried over gives x = 10, and adding the 'e' makes 20.
                    int at = breakAfterSpace > lineStart ? breakAfterSpace : k;
                    emit(lineStart, at, false, first);
                    first = false;
                    lineStart = at;
                    breakAfterSpace = -1;
                    x = 0;
                    for (int j = lineStart; j < k; ++j) x += adv[size_t(j)];
                }
            }
            x += adv[size_t(k)];
            if (isSpace(c)) breakAfterSpace = k + 1;
        }
        emit(lineStart, pe, true, first);
        if (pe >= n) break;
        i = pe + 1;
        // "\r\n" is stepped over as one break; otherwise each Windows line end would open an empty
        // line.
        if (cps_[size_t(pe)] == '\r' && i < n && cps_[size_t(i)] == '\n') ++i;
        if (i >= n) {
            emit(n, n, true, true);  // a break at the very end opens an empty last line
            break;
        }
    }

    textWidth_ = 0;
    textHeight_ = 0;
    double y = kGutter;
    for (size_t k = 0; k < lines_.size(); ++k) {
        Line& ln = lines_[k];
        ln.y = y;
        double h = ln.ascent + ln.descent;
        textWidth_ = std::max(textWidth_, ln.width);
        textHeight_ += h + (k + 1 < lines_.size() ? ln.leading : 0);
        y += h + ln.leading;
    }
    // The one line of an empty text keeps its ascent and descent, so the caret has a height, yet
    // the text itself measures 0.
    if (n == 0) textHeight_ = 0;

    if (autoSize_ != TextFieldAutoSize::NONE) {
        // With wrapping the width is the caller's and only the height follows the text. Without it
        // the width follows too, and x moves to keep the centre or the right edge in place: going
        // from 100 to 60 moves x by 20 or by 40. The old width is needed for that, so it is
        // replaced last.
        if (!wordWrap_) {
            double w = textWidth_ + 2 * kGutter;
            if (autoSize_ == TextFieldAutoSize::CENTER) set_x(get_x() + (width_ - w) / 2);
            if (autoSize_ == TextFieldAutoSize::RIGHT) set_x(get_x() + width_ - w);
            width_ = w;
        }
        height_ = textHeight_ + 2 * kGutter;
    }

    // Alignment inside the field's width (after auto-size).
    for (auto& ln : lines_) {
        const Style& s = styleAt(ln.start);
        // Gets back the first-line indent that emit() added to x, so it narrows the room on that
        // line alone.
        double indentHere = ln.x - s.leftMargin - s.blockIndent;
        double avail = width_ - 2 * kGutter - s.leftMargin - s.rightMargin - s.blockIndent - indentHere;
        double base = kGutter + ln.x;
        // Never negative, so a line too wide for the field starts at its left margin and runs over
        // on the right, whatever the alignment.
        double slack = std::max(0.0, avail - ln.width);
        switch (s.align) {
            case TextFormatAlign::CENTER:
                ln.x = base + slack / 2;
                break;
            case TextFormatAlign::RIGHT:
            case TextFormatAlign::END:
                ln.x = base + slack;
                break;
            case TextFormatAlign::JUSTIFY: {
                ln.x = base;
                // The last line of a paragraph keeps its natural spacing, as does text that does
                // not wrap.
                if (ln.paragraphEnd || !wordWrap_) break;
                // Here it is the index of the last character that is not a space, not one past it
                // as in emit(). Spaces after it are no gaps, for stretching them would leave the
                // right edge ragged.
                int lastInk = ln.start;
                for (int k = ln.start; k < ln.end; ++k) {
                    if (!isSpace(cps_[size_t(k)])) lastInk = k;
                }
                int gaps = 0;
                for (int k = ln.start; k < lastInk; ++k) gaps += isSpace(cps_[size_t(k)]) ? 1 : 0;
                if (gaps == 0) break;
                // Each gap gets an equal part, and glyphs move by the gaps before them. A slack of
                // 12 over 3 gaps moves the words after them by 4, 8 and 12. Advances stay as they
                // were, so the added room belongs to no character in getCharIndexAtPoint().
                double extra = slack / gaps, shift = 0;
                for (auto& g : ln.glyphs) {
                    g.x += shift;
                    if (g.index < lastInk && isSpace(cps_[size_t(g.index)])) shift += extra;
                }
                ln.width += slack;
                break;
            }
            default:
                ln.x = base;
                break;
        }
    }
}

// -- metrics queries

double TextField::get_textWidth() {
    layout();
    return textWidth_;
}

double TextField::get_textHeight() {
    layout();
    return textHeight_;
}

int TextField::get_numLines() {
    layout();
    return int(lines_.size());
}

rt::Ref<TextLineMetrics> TextField::getLineMetrics(int lineIndex) {
    layout();
    if (lineIndex < 0 || lineIndex >= int(lines_.size())) rt::throwError("RangeError: line index out of bounds");
    const Line& ln = lines_[size_t(lineIndex)];
    auto m = rt::make<TextLineMetrics>();
    m->x = ln.x;
    m->width = ln.width;
    m->ascent = ln.ascent;
    m->descent = ln.descent;
    m->leading = ln.leading;
    // The leading is included, also for the last line, where the text height leaves it out.
    m->height = ln.ascent + ln.descent + ln.leading;
    return m;
}

std::string TextField::getLineText(int lineIndex) {
    layout();
    if (lineIndex < 0 || lineIndex >= int(lines_.size())) rt::throwError("RangeError: line index out of bounds");
    const Line& ln = lines_[size_t(lineIndex)];
    // Lines are kept in code points while the text is UTF-8 bytes, hence the cut by utf8Sub. The
    // break is not part of the result, but spaces at which the line wrapped are.
    return rt::utf8Sub(text_, size_t(ln.start), long(ln.end - ln.start));
}

int TextField::getLineOffset(int lineIndex) {
    layout();
    if (lineIndex < 0 || lineIndex >= int(lines_.size())) rt::throwError("RangeError: line index out of bounds");
    return lines_[size_t(lineIndex)].start;
}

// -- caret geometry

const TextField::Line& TextField::lineOfCaret(int index) {
    layout();
    size_t pick = 0;
    for (size_t k = 0; k < lines_.size(); ++k) {
        // The last line starting at or before the index wins. In "ab\ncd" the lines start at 0 and
        // 3, so index 2 is the end of the first and 3 the start of the second. At a wrap the caret
        // belongs to the lower line.
        if (lines_[k].start <= index) pick = k;
    }
    return lines_[pick];
}

// Always finds a line: a point above the text gives the first, one below it the last, and the
// leading under a line counts as part of that line.
const TextField::Line& TextField::lineAtY(double y) {
    layout();
    for (const Line& ln : lines_) {
        if (y < ln.y + ln.ascent + ln.descent + ln.leading) return ln;
    }
    return lines_.back();
}

rt::Ref<gfx::Rectangle> TextField::getCharBoundaries(int charIndex) {
    layout();
    for (const Line& ln : lines_) {
        for (const Placed& g : ln.glyphs) {
            if (g.index == charIndex)
                return rt::make<gfx::Rectangle>(ln.x + g.x, ln.y, g.advance, ln.ascent + ln.descent);
        }
    }
    // Reached for a break character as well as for an index outside the text, since neither has a
    // placed glyph.
    return nullptr;
}

int TextField::getCharIndexAtPoint(double x, double y) {
    layout();
    for (const Line& ln : lines_) {
        // Unlike the caret query this wants a real hit: the margins and the leading between lines
        // give -1.
        if (y < ln.y || y >= ln.y + ln.ascent + ln.descent) continue;
        for (const Placed& g : ln.glyphs) {
            if (x >= ln.x + g.x && x < ln.x + g.x + g.advance) return g.index;
        }
    }
    return -1;
}

int TextField::getCaretIndexAtPoint(double x, double y) {
    const Line& ln = lineAtY(y);
    for (const Placed& g : ln.glyphs) {
        // The middle of a glyph decides. For one 10 wide at 20, a point at 24 puts the caret
        // before it and one at 26 after it.
        if (x < ln.x + g.x + g.advance / 2) return g.index;
    }
    return ln.end;
}

rt::Ref<gfx::Rectangle> TextField::getCaretBounds(int index) {
    // The index may equal the length, which is the place after the last character.
    index = std::clamp(index, 0, get_length());
    const Line& ln = lineOfCaret(index);
    double x = ln.x;
    for (const Placed& g : ln.glyphs) {
        // Ends at the right edge of the last glyph before the index, or stays at the line's start
        // when there is none. The rectangle has no width, as a caret is a position.
        if (g.index < index) x = ln.x + g.x + g.advance;
    }
    return rt::make<gfx::Rectangle>(x, ln.y, 0, ln.ascent + ln.descent);
}

// -- drawing

void TextField::contentBounds(gfx::Rectangle& out, const gfx::Matrix& m) const {
    // Auto-size changes the box, so it is laid out first (the layout is a cache of the text).
    const_cast<TextField*>(this)->layout();
    if (width_ > 0 && height_ > 0) display::growByRect(out, gfx::Rectangle(0, 0, width_, height_), m);
}

// The field is drawn in software into a bitmap of its own, and the renderer is given that bitmap
// as one textured quad. The bitmap is kept from frame to frame and made again only when something
// visible changed.
void TextField::renderContent(display::DisplayRenderer& r, const gfx::Matrix& world, float alpha,
                              const gfx::ColorTransform* ct, gfx::BlendMode blend) {
    layout();
    const int w = rt::ceilToInt(width_), h = rt::ceilToInt(height_);
    if (w <= 0 || h <= 0) return;
    // Background and border are plain fields that scripts write without a setter, so nothing marks
    // the picture as out of date. Comparing them with the values last drawn is what notices a
    // change.
    const Backdrop backdrop{background, border, backgroundColor, borderColor};
    if (pictureDirty_ || !picture_ || picture_->get_width() != w || picture_->get_height() != h ||
        !(backdrop == pictureBackdrop_)) {
        // A new bitmap each time: the renderer uploads it as a new texture.
        std::optional<gfx::BitmapData::ModCharge> charge;
        // The charge is in force while this object lives, so it has to exist before the bitmap is
        // made.
        if (!modCharge_.empty()) charge.emplace(modCharge_);
        try {
            picture_ = rt::make<gfx::BitmapData>(w, h, true, 0);
        } catch (const rt::Exception&) {
            // Refused for what mods hold: the field shows nothing until it fits.
            picture_ = nullptr;
            return;
        }
        gfx::DrawContext plain;
        plain.clip = {0, 0, w, h};
        render(*picture_, plain, 0, 0);
        // Cleared only once the drawing is done, so a picture that could not be made is tried
        // again at the next frame.
        pictureDirty_ = false;
        pictureBackdrop_ = backdrop;
    }
    gfx::DrawParams p;
    p.world.copyFrom(world);
    // Upright text stays on whole pixels and sharp; turned or skewed text is filtered.
    const bool upright = world.b == 0 && world.c == 0;
    if (upright) {
        // Only the copy in the draw parameters is rounded; the caller's matrix keeps its
        // fractions.
        p.world.tx = std::round(p.world.tx);
        p.world.ty = std::round(p.world.ty);
    }
    p.alpha = alpha;
    p.colorTransform = ct;
    p.blend = blend;
    p.texture.bitmap = picture_.get();
    p.textureWidth = w;
    p.textureHeight = h;
    p.filter = upright ? gfx::TextureFilter::NEAREST : gfx::TextureFilter::LINEAR;
    double rect[4] = {0, 0, double(w), double(h)};
    r.renderer().drawQuads(p, rect, 4, nullptr, 0, nullptr, 0);
}

void TextField::drawContent(gfx::BitmapData& target, const gfx::DrawContext& ctx) {
    layout();
    faces_.clear();
    const gfx::Matrix& m = ctx.matrix;
    // A pure move needs no resampling, so the glyphs go straight to the target and are placed on
    // whole pixels there.
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) {
        render(target, ctx, m.tx, m.ty);
        return;
    }
    // Scaled or rotated: draw upright into a scratch bitmap and let the bitmap transform it.
    int w = rt::ceilToInt(width_), h = rt::ceilToInt(height_);
    if (w <= 0 || h <= 0) return;
    gfx::BitmapData scratch(w, h, true, 0);
    gfx::DrawContext plain;
    plain.clip = {0, 0, w, h};
    render(scratch, plain, 0, 0);
    scratch.drawInto(target, ctx);
}

namespace {

// Halves round up, so a whole-pixel move of the field moves every pixel it draws by exactly that
// much (an outline's copies of one render rely on it).
int roundToPixel(double v) {
    // std::round takes -2.5 to -3 and 2.5 to 3, so a move by 5 would shift the pixel by 6. Here
    // they go to -2 and 3, which is 5 apart.
    return rt::floorToInt(v + 0.5);
}

}  // namespace

// Plots the pixels of one drawing: only inside the field's box placed at (ox, oy), the target and
// the clip, blended as the drawing asks.
class TextField::Plotter {
public:
    Plotter(gfx::BitmapData& target, const gfx::DrawContext& ctx, double ox, double oy, double width, double height)
        : px_(target.data()),
          tw_(target.get_width()),
          color_(ctx.colorTransform),
          blend_(ctx.blend),
          opaque_(!target.get_transparent()) {
        // The field shows only what lies inside its own box.
        x0_ = std::max({ctx.clip.x0, rt::floorToInt(ox), 0});
        // The box is widened to whole pixels: one from 3.5 with a size of 10 covers pixels 3 to
        // 13. The lower bounds are inclusive and the upper ones exclusive.
        y0_ = std::max({ctx.clip.y0, rt::floorToInt(oy), 0});
        x1_ = std::min({ctx.clip.x1, rt::ceilToInt(ox + width), tw_});
        y1_ = std::min({ctx.clip.y1, rt::ceilToInt(oy + height), target.get_height()});
        // Plain drawing onto a transparent bitmap, the blend's results worked out for the pixels a
        // text mostly has: a solid pixel, or any pixel over an empty one, is stored; a pixel over
        // one of its own colour (the overlapping copies of an outline) keeps the colour and adds alpha.
        plainOver_ = ctx.blend == gfx::BlendMode::NORMAL && color_.identity() && !opaque_;
    }
    bool empty() const { return !px_ || x1_ <= x0_ || y1_ <= y0_; }
    int x0() const { return x0_; }
    int y0() const { return y0_; }
    int x1() const { return x1_; }
    int y1() const { return y1_; }

    void operator()(int x, int y, uint32_t argb) const {
        // Every pixel is checked here, because trace() skips only glyphs wholly outside and hands
        // over those that are partly cut.
        if (x < x0_ || y < y0_ || x >= x1_ || y >= y1_) return;
        uint32_t& d = px_[size_t(y) * size_t(tw_) + size_t(x)];
        const uint32_t as = argb >> 24, ad = d >> 24;
        if (plainOver_ && as != 0) {
            if (as == 255 || ad == 0) {
                d = argb;
                return;
            }
            if (((d ^ argb) & 0xFFFFFFu) == 0) {
                // Alpha over alpha, scaled by 255 and rounded. Two layers of 128 give 128 * 255 +
                // 128 * 127 = 48896, which comes to 192. With equal colours there is nothing to
                // mix.
                uint32_t a2 = as * 255 + ad * (255 - as);
                d = (((a2 + 127) / 255) << 24) | (argb & 0xFFFFFFu);
                return;
            }
        }
        d = gfx::raster::blend(color_(argb), d, blend_, opaque_);
    }

private:
    uint32_t* px_;
    int tw_;
    gfx::raster::ColorOp color_;
    gfx::BlendMode blend_;
    bool opaque_;
    bool plainOver_ = false;
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
};

// Walks the field in painting order, background, border, then underlines and glyphs, and hands
// each pixel to `plot`. The clip here only saves work; `plot` must do the exact cutting. It does
// not lay out, so callers make sure of that first, and `done` lets them stop early.
template <class Plot, class Done>
void TextField::trace(double ox, double oy, int cx0, int cy0, int cx1, int cy1, const Plot& plot, const Done& done) {
    auto fill = [&](double x0, double y0, double x1, double y1, uint32_t argb) {
        // Each edge is rounded by itself rather than the size, so rectangles that share an edge
        // meet without a gap or an overlap, as the underlines of neighbouring characters do.
        const int left = roundToPixel(x0), right = roundToPixel(x1), top = roundToPixel(y0), bottom = roundToPixel(y1);
        if (right > left && bottom > top) tracedWork_ += uint64_t(right - left) * uint64_t(bottom - top);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) plot(x, y, argb);
        }
    };
    if (background) fill(ox, oy, ox + width_, oy + height_, 0xFF000000u | (backgroundColor & 0xFFFFFF));
    if (border) {
        uint32_t bc = 0xFF000000u | (borderColor & 0xFFFFFF);
        fill(ox, oy, ox + width_, oy + 1, bc);
        fill(ox, oy + height_ - 1, ox + width_, oy + height_, bc);
        fill(ox, oy, ox + 1, oy + height_, bc);
        fill(ox + width_ - 1, oy, ox + width_, oy + height_, bc);
    }
    for (const Line& ln : lines_) {
        // Rounded once per line, so all its glyphs and underlines stand on the same pixel row.
        const int baseline = roundToPixel(oy + ln.y + ln.ascent);
        // Lines and glyphs wholly outside the clip are not drawn (nor their glyphs rendered): a
        // glyph reaches at most about a line's height past its box.
        const double reach = ln.ascent + ln.descent + 2;
        if (done()) return;
        ++tracedWork_;
        if (oy + ln.y - reach >= cy1 || oy + ln.y + ln.ascent + ln.descent + reach <= cy0) continue;
        for (const Placed& p : ln.glyphs) {
            if (done()) return;
            ++tracedWork_;
            uint32_t c = cps_[size_t(p.index)];
            const Style& s = styles_[size_t(p.index)];
            double penX = ox + ln.x + p.x;
            if (penX - reach - s.size >= cx1 || penX + p.advance + reach + s.size <= cx0) continue;
            // Comes before spaces are skipped, so the line runs on between words. It uses the
            // metrics of the chosen font even where a fallback draws the character, which keeps it
            // at one height.
            if (s.underline) {
                auto fm = faceFor(s).face;
                if (fm) {
                    auto mt = fm->metrics(s.size);
                    double uy = baseline + std::round(mt.underlinePosition);
                    fill(penX, uy, penX + p.advance, uy + std::max(1.0, std::round(mt.underlineThickness)),
                         0xFF000000u | s.color);
                }
            }
            if (isSpace(c) || c < 32) continue;
            auto m = faceFor(s);
            FontFace* face = m.face;
            if (face && !face->hasGlyph(c)) {
                if (FontFace* fb = FontRegistry::fallbackFor(c)) face = fb;
            }
            if (!face) continue;
            // The reference lasts only until the next glyph or advance call on any face, so the
            // pixels are plotted before the walk goes on.
            const FontFace::Glyph& g = face->glyph(c, s.size, m.synthBold, m.synthItalic);
            int gx = roundToPixel(penX) + g.left, gy = baseline - g.top;
            if (gx >= cx1 || gy >= cy1 || gx + g.width <= cx0 || gy + g.height <= cy0) continue;
            tracedWork_ += uint64_t(g.width) * uint64_t(g.height);
            for (int yy = 0; yy < g.height; ++yy) {
                const uint8_t* row = g.coverage.data() + size_t(yy) * size_t(g.width);
                for (int xx = 0; xx < g.width; ++xx) {
                    // Coverage becomes the alpha of the text colour, which gives the smooth edges.
                    // Empty pixels are never handed over.
                    if (row[xx]) plot(gx + xx, gy + yy, (uint32_t(row[xx]) << 24) | s.color);
                }
            }
        }
    }
}

// Relies on a layout already made; it draws the lines as they are.
void TextField::render(gfx::BitmapData& target, const gfx::DrawContext& ctx, double ox, double oy) {
    if (target.get_width() <= 0 || target.get_height() <= 0) return;
    const Plotter plot(target, ctx, ox, oy, width_, height_);
    if (plot.empty()) return;
    trace(ox, oy, plot.x0(), plot.y0(), plot.x1(), plot.y1(), plot, [] { return false; });
    target.markChanged();
}

// Records the pixels of one drawing at (ox, oy), so that drawStamp() can repeat it at other places
// without going through the glyphs again. When there are more than `maxDots`, `whole` is false and
// there are no dots; an empty box gives a whole stamp without dots.
void TextField::stamp(Stamp& out, double ox, double oy, size_t maxDots) {
    layout();
    faces_.clear();
    out.ox = ox;
    out.oy = oy;
    out.dots.clear();
    out.whole = true;
    // Everything inside the box is kept; each drawing of the stamp cuts it to its own target.
    const int x0 = rt::floorToInt(ox), y0 = rt::floorToInt(oy);
    const int x1 = rt::ceilToInt(ox + width_), y1 = rt::ceilToInt(oy + height_);
    if (x1 <= x0 || y1 <= y0) return;
    auto keep = [&](int x, int y, uint32_t argb) {
        // Checks `whole` too, since trace() asks `done` only between lines and glyphs, and the
        // rest of a glyph or filled box still arrives here.
        if (!out.whole || x < x0 || y < y0 || x >= x1 || y >= y1) return;
        if (out.dots.size() >= maxDots) {
            out.whole = false;
            return;
        }
        out.dots.push_back({x, y, argb});
    };
    // Once past the bound nothing more is kept: the walk stops there rather than go through the
    // rest of a long text's glyphs.
    trace(ox, oy, x0, y0, x1, y1, keep, [&] { return !out.whole; });
    // Swapping with an empty vector gives the memory back, which clear() would not.
    if (!out.whole) std::vector<Stamp::Dot>().swap(out.dots);
}

void TextField::drawStamp(gfx::BitmapData& target, const gfx::DrawContext& ctx, const Stamp& s, int dx, int dy) {
    if (target.get_width() <= 0 || target.get_height() <= 0) return;
    // The box moves with the dots, so the stamp is cut as a fresh drawing at that place would be.
    // The box is the field's present one, so the stamp should come from the same layout.
    const Plotter plot(target, ctx, s.ox + dx, s.oy + dy, width_, height_);
    if (plot.empty()) return;
    // Dots are replayed in the order they were traced, since later ones blend over earlier ones.
    // The moves are whole pixels, so no rounding is done again.
    for (const Stamp::Dot& d : s.dots) plot(d.x + dx, d.y + dy, d.argb);
    target.markChanged();
}

// -- bindings

static const char* autoSizeName(TextFieldAutoSize a) {
    switch (a) {
        case TextFieldAutoSize::LEFT:
            return "left";
        case TextFieldAutoSize::CENTER:
            return "center";
        case TextFieldAutoSize::RIGHT:
            return "right";
        default:
            return "none";
    }
}

// Anything that is not one of the three known strings, null included, turns auto-size off instead
// of raising an error.
static TextFieldAutoSize autoSizeFrom(const rt::Value& v) {
    std::string s = v.isString() ? v.asString() : "none";
    if (s == "left") return TextFieldAutoSize::LEFT;
    if (s == "center") return TextFieldAutoSize::CENTER;
    if (s == "right") return TextFieldAutoSize::RIGHT;
    return TextFieldAutoSize::NONE;
}

RT_REGISTER_CLASS(TextLineMetrics, "openfl.text.TextLineMetrics", rt::Object) {
    b.field("x", &TextLineMetrics::x).field("width", &TextLineMetrics::width).field("height", &TextLineMetrics::height);
    b.field("ascent", &TextLineMetrics::ascent).field("descent", &TextLineMetrics::descent);
    b.field("leading", &TextLineMetrics::leading);
}

RT_REGISTER_CLASS(TextField, "openfl.text.TextField", display::DisplayObject) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<TextField>()); });
    b.field("selectable", &TextField::selectable).field("multiline", &TextField::multiline);
    b.field("mouseEnabled", &TextField::mouseEnabled);
    b.field("embedFonts", &TextField::embedFonts).field("sharpness", &TextField::sharpness);
    b.field("background", &TextField::background).field("backgroundColor", &TextField::backgroundColor);
    b.field("border", &TextField::border).field("borderColor", &TextField::borderColor);
    b.property("text", &TextField::get_text, &TextField::set_text);
    b.property("length", &TextField::get_length);
    b.property("width", &TextField::get_width, &TextField::set_width);
    b.property("height", &TextField::get_height, &TextField::set_height);
    b.property("wordWrap", &TextField::get_wordWrap, &TextField::set_wordWrap);
    // Scripts see the mode as a string, so reading and writing go through the two name functions.
    b.rawField(
        "autoSize", [](TextField& t) { return rt::Value(autoSizeName(t.get_autoSize())); },
        [](TextField& t, const rt::Value& v) { t.set_autoSize(autoSizeFrom(v)); });
    b.property("defaultTextFormat", &TextField::get_defaultTextFormat, &TextField::set_defaultTextFormat);
    b.property("textColor", &TextField::get_textColor, &TextField::set_textColor);
    b.property("textWidth", &TextField::get_textWidth);
    b.property("textHeight", &TextField::get_textHeight);
    b.property("numLines", &TextField::get_numLines);
    // With both arguments left out, -1 and -1 stand for the whole text.
    b.method("setTextFormat", &TextField::setTextFormat, {-1, -1});
    b.method("getTextFormat", &TextField::getTextFormat, {-1, -1});
    b.method("getLineMetrics", &TextField::getLineMetrics);
    b.method("getLineText", &TextField::getLineText);
    b.method("getLineOffset", &TextField::getLineOffset);
    b.method("getCharBoundaries", &TextField::getCharBoundaries);
    b.method("getCharIndexAtPoint", &TextField::getCharIndexAtPoint);
    b.method("getCaretIndexAtPoint", &TextField::getCaretIndexAtPoint);
    b.method("getCaretBounds", &TextField::getCaretBounds);
    b.method("appendText", &TextField::appendText);
    b.fieldAccessors("autoSize");
}

}  // namespace text
