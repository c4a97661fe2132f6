// An off-screen text field: UTF-8 text with per-character formats (positions count code points),
// laid out with FreeType metrics and drawn anti-aliased into a BitmapData.
//
// Layout rules: a 2-pixel gutter on every side; lines break at line feeds and carriage returns,
// and with wordWrap at spaces so that a line fits in width - 4 (minus margins and indent); a word
// longer than a line is broken between characters. textWidth is the widest line, textHeight the
// sum of line heights (ascent + descent) plus the leading between lines. autoSize other than NONE
// makes height = textHeight + 4 and, without wordWrap, width = textWidth + 4 (CENTER and RIGHT
// keep the middle or the right edge in place). Layout is lazy: every size query lays out first,
// so numLines is right straight after a text change.
//
// The field is a display object: on the stage it shows its box through a picture of its text that
// it redraws only when the text, a format, the size or the background changes; BitmapData::draw
// paints it straight into a bitmap. `width` and `height` are the box (not a scale), as text
// fields have them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/gfx/BitmapData.h"
#include "platform/text/FontFace.h"
#include "platform/text/TextFormat.h"
#include "runtime/ClassInfo.h"
#include "runtime/ModMemory.h"
#include "runtime/Object.h"

namespace text {

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

class TextLineMetrics : public rt::Object {
    RT_CLASS(TextLineMetrics)
public:
    double x = 0, width = 0, height = 0, ascent = 0, descent = 0, leading = 0;
};

class TextField : public display::DisplayObject {
    RT_CLASS(TextField)
public:
    static constexpr double kGutter = 2;

    // A field made while a bitmap charge is open (a script's text) is charged for its characters
    // and its picture under that charge's name from then on (chargeToMods).
    TextField();

    // From now on the field's characters (what it keeps per character, laid out) are charged to
    // mods' memory (rt::ModMemory) under `what`, and so are the pictures it makes of itself: a
    // text that would hold more is refused with rt::ModMemory::Refused and left as it was.
    void chargeToMods(const std::string& what);
    // The name the field is charged under; empty when it is not.
    const std::string& modCharge() const { return modCharge_; }
    // What the field holds charged for its characters.
    int64_t chargedBytes() const { return charsHold_.bytes(); }

    bool selectable = true;
    // Whether the field can be the target of mouse events on the stage.
    bool mouseEnabled = true;
    bool isMouseTarget() const override { return mouseEnabled; }
    bool isInteractive() const override { return true; }
    bool multiline = false;
    bool embedFonts = false;
    double sharpness = 0;
    bool background = false;
    uint32_t backgroundColor = 0xFFFFFF;
    bool border = false;
    uint32_t borderColor = 0x000000;

    const std::string& get_text() const { return text_; }
    // Replaces the text; every character takes the default text format.
    void set_text(const std::string& s);
    void appendText(const std::string& s);
    int get_length() const { return int(cps_.size()); }

    double get_width();
    void set_width(double w);
    double get_height();
    void set_height(double h);
    bool get_wordWrap() const { return wordWrap_; }
    void set_wordWrap(bool b);
    TextFieldAutoSize get_autoSize() const { return autoSize_; }
    void set_autoSize(TextFieldAutoSize a);

    // A copy of the default format; setting one merges its set attributes into the default.
    rt::Ref<TextFormat> get_defaultTextFormat() const;
    void set_defaultTextFormat(const rt::Ref<TextFormat>& f);
    // The colour (0xRRGGBB) of the default format; setting it colours the whole text as well.
    uint32_t get_textColor() const;
    void set_textColor(uint32_t color);
    // Applies the set attributes of `f` from beginIndex up to endIndex. -1 as begin means the
    // whole text; a begin with end -1 means that one character; equal ends apply nothing; an end
    // past the text is cut to it and a begin outside it applies nothing.
    void setTextFormat(const rt::Ref<TextFormat>& f, int beginIndex = -1, int endIndex = -1);
    // The attributes shared by every character of the range (the others unset).
    rt::Ref<TextFormat> getTextFormat(int beginIndex = -1, int endIndex = -1);

    double get_textWidth();
    double get_textHeight();
    int get_numLines();
    rt::Ref<TextLineMetrics> getLineMetrics(int lineIndex);
    std::string getLineText(int lineIndex);
    int getLineOffset(int lineIndex);

    // Caret geometry, in field pixels (the gutter included); indices count code points.
    // The box of the character at charIndex: its pen position and advance across, its line's
    // top and height down. Null outside the text and for a line break (which has no box).
    rt::Ref<gfx::Rectangle> getCharBoundaries(int charIndex);
    // The character whose box holds (x, y), or -1.
    int getCharIndexAtPoint(double x, double y);
    // Where a caret put at (x, y) goes: the boundary between characters (0..length) nearest to x
    // on the line at y; a point above or below the text takes the first or the last line.
    int getCaretIndexAtPoint(double x, double y);
    // The caret before code point `index` (clamped to 0..length) as a box of width 0 and its
    // line's height. An index where a wrapped line ends stands at the start of the next line.
    rt::Ref<gfx::Rectangle> getCaretBounds(int index);

    // The box, through m.
    void contentBounds(gfx::Rectangle& out, const gfx::Matrix& m) const override;
    void renderContent(display::DisplayRenderer& r, const gfx::Matrix& world, float alpha,
                       const gfx::ColorTransform* ct, gfx::BlendMode blend) override;
    void drawContent(gfx::BitmapData& target, const gfx::DrawContext& ctx) override;

    // The pixels the field plots when drawn upright at (ox, oy) (target pixels, in order), kept to
    // be plotted again a whole number of pixels away: each drawing of it gives the very pixels a
    // drawing of the field there gives, without laying out or finding glyphs again (the copies of
    // an outline). Valid until the field changes.
    struct Stamp {
        struct Dot {
            int32_t x, y;
            uint32_t argb;
        };
        double ox = 0, oy = 0;
        std::vector<Dot> dots;
        // False when the field plots more than the stamp may keep: it is then drawn, not stamped.
        bool whole = true;
    };
    void stamp(Stamp& out, double ox, double oy, size_t maxDots = SIZE_MAX);
    // Plots the stamp moved by (dx, dy), as drawing the field at (ox + dx, oy + dy) with ctx plots.
    void drawStamp(gfx::BitmapData& target, const gfx::DrawContext& ctx, const Stamp& s, int dx, int dy);
    // The work of every drawing and stamp of the field so far: lines and glyphs walked, plus the
    // pixels of the glyphs and fills plotted (a glyph's whole box). Only grows.
    uint64_t tracedWork() const { return tracedWork_; }

private:
    class Plotter;
    // A format with every attribute resolved, one per character.
    struct Style {
        int font = 0;  // index into fontNames_
        double size = 12;
        uint32_t color = 0;
        bool bold = false, italic = false, underline = false, kerning = true;
        TextFormatAlign align = TextFormatAlign::LEFT;
        double leading = 0, letterSpacing = 0, leftMargin = 0, rightMargin = 0, indent = 0, blockIndent = 0;
        int url = -1;
        bool operator==(const Style&) const = default;
    };
    struct Placed {
        int index;       // code point index
        double x;        // pen position, field pixels
        double advance;  // including letter spacing
    };
    struct Line {
        int start = 0, end = 0;  // code points [start, end), the break excluded
        double width = 0, ascent = 0, descent = 0, leading = 0;
        double x = 0, y = 0;  // left of the text, top of the line
        bool paragraphEnd = true;
        std::vector<Placed> glyphs;
    };

    // Charges the characters of a text of `bytes` bytes and `codePoints` code points.
    void chargeChars(size_t bytes, size_t codePoints);
    static void noteSizeUse(std::vector<FontFace::SizeUse>& uses, const FontFace& face, double size);
    int fontIndex(const std::string& name);
    int urlIndex(const std::string& url);
    Style resolve(const Style& base, const TextFormat& f);
    void applyTo(int index, const TextFormat& f);
    // The registry's face for a style, remembered for the rest of one layout or drawing pass:
    // looking a name up costs far more than a glyph, and every character asks.
    FontRegistry::Match faceFor(const Style& s);
    void layout();
    void invalidateLayout() { dirty_ = pictureDirty_ = true; }
    void render(gfx::BitmapData& target, const gfx::DrawContext& ctx, double ox, double oy);
    // The pixels of the field drawn upright at (ox, oy), handed to `plot` in drawing order; lines
    // and glyphs wholly outside [cx0, cx1) x [cy0, cy1) are skipped. Stops before the next line or
    // glyph once `done()` is true.
    template <class Plot, class Done>
    void trace(double ox, double oy, int cx0, int cy0, int cx1, int cy1, const Plot& plot, const Done& done);
    // The laid-out line a caret at `index` stands on (the last one starting at or before it).
    const Line& lineOfCaret(int index);
    // The line at field y, clamped to the first and last.
    const Line& lineAtY(double y);

    std::string text_;
    std::vector<uint32_t> cps_;
    std::vector<Style> styles_;
    std::vector<std::string> fontNames_;
    std::vector<std::string> urls_;
    TextFormat defaultFormat_;
    Style defaultStyle_;
    double width_ = 100, height_ = 100;
    bool wordWrap_ = false;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
    bool dirty_ = true;
    std::vector<Line> lines_;
    double textWidth_ = 0, textHeight_ = 0;
    // What the stage shows: the text drawn at the box's size, remade when it went stale.
    rt::Ref<gfx::BitmapData> picture_;
    bool pictureDirty_ = true;
    struct Backdrop {
        bool background, border;
        uint32_t backgroundColor, borderColor;
        bool operator==(const Backdrop&) const = default;
    } pictureBackdrop_{};
    struct FaceOfStyle {
        int font;
        bool bold, italic;
        FontRegistry::Match match;
    };
    std::vector<FaceOfStyle> faces_;  // emptied when a pass starts, so the registry may change between
    // The sizes of faces the last layout used: their glyphs stay cached while a text uses them.
    std::vector<FontFace::SizeUse> sizeUses_;
    std::string modCharge_;
    rt::ModMemory::Hold charsHold_;
    uint64_t tracedWork_ = 0;
};

}  // namespace text
