// PxText: a sprite whose bitmap is the rendering of an off-screen text field. Text, font, size,
// colour, alignment, wrapping, borders and format ranges are set on the sprite, which keeps the
// field and its default format in step and renders the field into its own cached bitmap
// ("text", "text1", ...) only when something visible changed and the pixels are about to be used:
// a size read needs only the layout and the bitmap's new size, not a render.
//
// Ownership: the text owns its text field, its default and scratch formats, its border layer and
// its shadow offset point (taken from the point pool, put back by destroy); it shares the
// PxTextFormats of its ranges and the cached graphic of its bitmap (one use, like any sprite), and
// holds one use of the graphic of its next size until that is shown, and one of the bitmap it last
// drew into while the one shown is still blank. It keeps the work owner of the script it renders
// for; the frame's draw lists the texts waiting to render per script, not owning them.
//
// Sections: life cycle; text and fonts; format and layout properties; borders; format ranges and
// markup; regeneration and drawing; the work frames do for scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/Rectangle.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "px/PxSprite.h"
#include "px/math/PxPoint.h"
#include "px/text/PxTextBorderStyle.h"
#include "px/text/PxTextFormat.h"
#include "px/text/PxTextFormatMarkerPair.h"
#include "px/text/PxTextFormatRange.h"
#include "runtime/WorkOwner.h"

namespace px {

class PxAtlas;

class PxText : public PxSprite {
    RT_CLASS(PxText)
public:
    // Pixels added below an auto-height text.
    static constexpr int32_t VERTICAL_GUTTER = 4;
    // The largest bitmap rendered into the shared scratch first (8 MiB); larger texts render in
    // place, their texture uploaded again even when their pixels are the same.
    static constexpr int64_t kMaxScratchPixels = int64_t(1) << 21;

    // A field width of 0 or less makes a text as wide as its contents, without wrapping. With no
    // text, `text` reads empty while the field shows one space, so the first bitmap is one line
    // tall.
    explicit PxText(double x = 0, double y = 0, double fieldWidth = 0,
                    const std::optional<std::string>& text = std::nullopt, int32_t size = 8, bool embeddedFont = true);
    ~PxText() override;

    // ---- fields
    // The text last assigned through set_text.
    std::string text;
    PxTextBorderStyle borderStyle = PxTextBorderStyle::NONE;
    int32_t borderColor = 0;
    double borderSize = 1;
    double borderQuality = 1;
    // Null after destroy.
    rt::Ref<text::TextField> textField;
    // The bitmap's height follows the text's height instead of the field's.
    bool _autoHeight = true;
    // The shadow's direction in units of borderSize.
    rt::Ref<PxPoint> shadowOffset;
    rt::Ref<text::TextFormat> _defaultFormat;
    // Filled before each render, reused.
    rt::Ref<text::TextFormat> _formatAdjusted;
    // Ordered by range start; equal starts keep the order they were added in.
    std::vector<rt::Ref<PxTextFormatRange>> _formatRanges;
    std::string _font;
    // The bitmap is out of date.
    bool _regen = true;
    // The layer the copies of a translucent border go to, as large as the bitmap.
    rt::Ref<gfx::BitmapData> _borderPixels;
    rt::Ref<gfx::ColorTransform> _borderColorTransform;
    bool _hasBorderAlpha = false;

    // ---- life cycle
    void destroy() override;

    // ---- text and fonts (setters return the value they were given)
    const std::string& get_text() const { return text; }
    virtual std::string set_text(const std::string& value);
    const std::string& get_font() const { return _font; }
    // A registered font asset's name, else the name itself as a family; none is the default font.
    std::optional<std::string> set_font(const std::optional<std::string>& value);
    bool get_embedded() const;
    std::optional<std::string> get_systemFont() const;
    std::optional<std::string> set_systemFont(const std::optional<std::string>& value);

    // ---- format and layout properties
    int32_t get_size() const;
    virtual int32_t set_size(int32_t value);
    bool get_bold() const;
    bool set_bold(bool value);
    bool get_italic() const;
    bool set_italic(bool value);
    std::string get_alignment() const;
    std::optional<std::string> set_alignment(const std::optional<std::string>& value);
    // The colour is carried by the default format; a change of the alpha byte alone is ignored.
    int32_t set_color(int32_t value) override;
    bool get_wordWrap() const;
    bool set_wordWrap(bool value);
    double get_fieldWidth();
    double set_fieldWidth(double value);
    double get_fieldHeight();
    double set_fieldHeight(double value);
    bool get_autoSize() const;
    bool set_autoSize(bool value);
    PxText* setFormat(const std::optional<std::string>& font = std::nullopt, int32_t size = 8,
                      int32_t color = int32_t(0xFFFFFFFF), const std::optional<std::string>& alignment = std::nullopt,
                      std::optional<PxTextBorderStyle> borderStyle = std::nullopt, int32_t borderColor = 0,
                      bool embeddedFont = true);
    // Pushes the default format to the field and the whole text; marks the text for regeneration.
    void updateDefaultFormat();

    // ---- borders
    PxText* setBorderStyle(PxTextBorderStyle style, int32_t color = 0, double size = 1, double quality = 1);
    PxTextBorderStyle get_borderStyle() const { return borderStyle; }
    int32_t get_borderColor() const { return borderColor; }
    double get_borderSize() const { return borderSize; }
    double get_borderQuality() const { return borderQuality; }
    PxTextBorderStyle set_borderStyle(PxTextBorderStyle value);
    int32_t set_borderColor(int32_t value);
    double set_borderSize(double value);
    // Kept within 0 to 1.
    double set_borderQuality(double value);
    // Draws the border copies (each style's rings) before the text is drawn.
    void applyBorderStyle();
    // Fades the layer of a translucent border once, as a whole, and lays it under the text.
    void applyBorderTransparency();
    // Moves the drawing matrix by (x, y), without moving it back, and draws the field there.
    void copyTextWithOffset(double x, double y);
    // Whether the border's copies are plotted from one render of the field (per sub-pixel place)
    // instead of drawing the field for each: the same pixels, a fraction of the work. Off, each
    // copy is drawn on its own, the reference the tests compare with.
    static inline bool copiesFromOneRender = true;

    // ---- format ranges and markup
    PxText* addFormat(const rt::Ref<PxTextFormat>& format, int32_t start = -1, int32_t end = -1);
    PxText* removeFormat(const rt::Ref<PxTextFormat>& format, std::optional<int32_t> start = std::nullopt,
                         std::optional<int32_t> end = std::nullopt);
    PxText* clearFormats();
    // Parts of `input` enclosed in a rule's marker take its format; positions count code points.
    virtual PxText* applyMarkup(const std::string& input, const std::vector<rt::Ref<PxTextFormatMarkerPair>>& rules);
    // The default format, then every range, pushed to the field in text or border colours.
    void applyFormats(const rt::Ref<text::TextFormat>& formatAdjusted, bool useBorderColor = false);
    void copyTextFormat(const rt::Ref<text::TextFormat>& from, const rt::Ref<text::TextFormat>& to,
                        bool withAlign = true);
    rt::Ref<text::TextFormat> dtfCopy();

    // ---- mods' memory
    // From now on the text's bitmaps and its field's characters are charged to mods' memory
    // under `what` (a text made while a bitmap charge is open already is, under its name); a
    // text already charged keeps its name. A script calls it before each change it makes: until
    // the next settle that change is refused past the bound. The game's own text stays the game's:
    // its own writes are charged but never refused (rt::ModMemory::NeverRefused), so the score
    // text a script once changed still follows the score while mods fill the account.
    void chargeToMods(const std::string& what);
    // The name the text is charged under; empty when it is not.
    const std::string& modCharge() const { return _modCharge; }

    // ---- regeneration and drawing
    // Brings the bitmap up to date when it is out of date. When what mods hold refuses a new
    // bitmap, the last one stays (settle raises instead).
    void regenGraphic();
    // Makes the bitmap an out-of-date text needs when it needs another size, leaving the drawing
    // to regenGraphic: a script's change is charged (or refused, rt::Exception, the last bitmap
    // kept) in its own call, and drawn once by the frame. The new bitmap is shown once it is
    // drawn or the text's size is read: until then the text shows the last one. A text refused
    // since the last settle (set_text keeps the former one) raises that refusal.
    void settle();
    void drawTextFieldTo(gfx::BitmapData& target);
    void draw() override;
    // Sizes and bounds need the layout only (they do not render); the pixels need the render.
    double get_width() override;
    double get_height() override;
    void updateHitbox() override;
    rt::Ref<gfx::BitmapData> get_pixels() override;
    void drawFrame(bool force = false) override;
    void calcFrame(bool runOnCpp = false) override;
    rt::Ref<PxRect> getScreenBounds(rt::Ref<PxRect> result = nullptr, PxCameraBase* camera = nullptr) override;
    void updateColorTransform() override;
    // Releases the previous bitmap from the cache when nothing else uses it.
    rt::Ref<PxGraphic> set_graphic(rt::Ref<PxGraphic> value) override;
    // Frames assigned from outside are kept: the next draw does not render over them.
    rt::Ref<PxFramesCollection> set_frames(rt::Ref<PxFramesCollection> value) override;
    // Renders the text and moves its bitmap into `atlas`; false (frames kept) when it has no room.
    bool stampOnAtlas(PxAtlas* atlas);

    // Renders the field into the bitmap since this text was made (tests and benchmarks).
    int32_t renderCount() const { return _renders; }

    // The work one render's border may take past its first ring (the first is always drawn):
    // glyphs walked plus pixels plotted over all its copies.
    static constexpr uint64_t kMaxBorderWork = uint64_t(1) << 26;
    // The least one copy is priced at, however little it plots.
    static constexpr uint64_t kBorderCopyWork = 256;
    // The last render's border: its copies and their work (tests and benchmarks).
    int32_t borderCopies() const { return _borderCopies; }
    uint64_t borderWork() const { return _borderWork; }
    // Dots of the border stamp kept after the last render.
    size_t keptStampDots() const { return _borderStamp.dots.capacity(); }

    // ---- the work frames do for scripts
    // The script the text renders for: the work owner current (rt::WorkOwner::current) when it
    // was made or last changed by a script; null for the game's own text no script changed. Its
    // renders outside any script's run are timed on the scripts' clock and charged to that script
    // (rt::chargeScriptWork); inside one, the script's own clock counts them.
    rt::WorkOwner* workOwner() const { return _owner.get(); }
    // Whether a script made the text (an owner was current then): only such a text waits.
    bool madeByScript() const { return _madeByScript; }
    // The work of the last render, in the units its border is priced in: the border's work, the
    // glyphs and pixels of the text drawn over it, and the bitmap's pixels (cleared, compared).
    uint64_t renderWork() const { return _renderWork; }

    // What the draw of one frame may spend rendering script texts, all scripts together, in the
    // units of renderWork: some sixty outlined score lines, where a 4,000-character text with a
    // 200-px border takes sixteen frames' worth. The frame's work is shared between the scripts
    // whose texts render: each has an allowance of its own (at most kMaxFrameWork in hand), and
    // each frame shares kMaxFrameWork out between them, each as much as it lacks and at most an
    // equal part of what is left. A render starts while the frame's work lasts and its script's
    // allowance does, and takes all its work from both; what it took past its script's allowance,
    // that script's next parts pay before its next render, so one script's heavy texts never
    // hold another's. A script text that cannot start keeps its last drawn pixels and waits its
    // turn; each frame's draw opens by rendering the waiting texts while the frame's work lasts:
    // the script with the most of its allowance left first, each script's oldest text first. The
    // game's own texts never wait, a script's change of them neither.
    static constexpr int64_t kMaxFrameWork = int64_t(1) << 22;
    // One frame's draw (PxGame::draw holds one): opening it shares the frame's work out between
    // the scripts and renders the waiting texts in turn while it lasts. While one is open, script
    // texts' renders outside any script's run take from it. Opened within another, it adds nothing.
    class FrameDraw {
    public:
        FrameDraw();
        ~FrameDraw();
        FrameDraw(const FrameDraw&) = delete;
        FrameDraw& operator=(const FrameDraw&) = delete;
    };
    // The allowance of the script whose allowance is lowest: below zero while it pays back a
    // render; kMaxFrameWork when every script's is whole.
    static int64_t frameAllowance();
    // The allowance `owner`'s next render would take from (kMaxFrameWork when it owes nothing).
    static int64_t frameAllowance(const rt::WorkOwner* owner);
    // What script texts' renders took in the draw open now, else in the last one.
    static uint64_t frameWork();
    // Script texts waiting to render.
    static size_t waitingTexts();

private:
    // The bitmap the text and its opaque border copies are drawn into: during a regeneration
    // that reuses the bitmap, a scratch bitmap that is compared with it afterwards.
    gfx::BitmapData* textTarget();
    // Draws with the clip of the bitmap's rectangle when the target is larger (the scratch).
    void drawClipped(gfx::BitmapData& target, gfx::IBitmapDrawable& source, const gfx::Matrix* matrix);
    // One copy of the border, `(x, y)` further on: from the stamp (the border's first copy) when it
    // is a whole number of pixels away from it, else drawn on its own.
    void copyBorder(double x, double y);
    // The copy itself; the stamp's dots it plotted (none when it drew the field).
    uint64_t plotBorderCopy(double x, double y);
    // The stamp of the field an outline's copies replay; one of more dots than this is let go after
    // each render (a HUD text keeps its small one from frame to frame).
    static constexpr size_t kKeptStampDots = size_t(1) << 16;
    // Dots one stamp may hold (48 MiB): past that, or past the bitmap's pixels, each copy is drawn.
    static constexpr size_t kMaxStampDots = size_t(1) << 22;
    text::TextField::Stamp _borderStamp;
    bool _borderStamped = false;
    int32_t _borderCopies = 0;
    uint64_t _borderWork = 0;
    // The dearest copy of this render so far.
    uint64_t _borderCopyWork = 0;
    // The work of making the last stamp.
    uint64_t _stampWork = 0;
    void renderInto(gfx::BitmapData& target, int32_t width, int32_t height);
    uint64_t _renderWork = 0;

    bool setStyleFlag(std::optional<bool> text::TextFormat::*flag, bool value);

    std::string _modCharge;
    // Made for a script (a bitmap charge was open): every change may be refused.
    bool _scriptsOwn = false;
    // A script's change of the game's own text is under way (chargeToMods until settle).
    bool _scriptChanging = false;
    // Whether a change now may be refused: a script's text, or a script changing the game's.
    bool refusable() const { return _scriptsOwn || _scriptChanging; }
    // Why the last text assigned was refused, until settle tells.
    std::string _refusal;
    // The bitmap was made new since the text was last drawn.
    bool _unrendered = false;
    gfx::BitmapData* _target = nullptr;
    gfx::Rectangle _targetClip;
    bool _targetClipped = false;
    int32_t _renders = 0;
    // The bitmap of the text's next size (settle), held (one use) until it is shown.
    rt::Ref<PxGraphic> _nextGraphic;
    // While the bitmap shown is new and blank (_unrendered), the one last drawn into, held (one
    // use) so that a text that must wait still shows its pixels.
    rt::Ref<PxGraphic> _drawnGraphic;
    static void letGo(rt::Ref<PxGraphic>& held);
    void dropNextGraphic() { letGo(_nextGraphic); }
    // Brings the text's size up to date without drawing it (the size reads): settles the change
    // and shows the bitmap of the new size, blank until the draw (or a read of the pixels)
    // renders into it. The sizes, the hitbox and the frame's size are the new text's at once. A
    // text that must then wait for a later frame's render keeps showing its last drawn pixels.
    void measure();
    // Settles the change; a refusal keeps the last bitmap (false: nothing to draw).
    bool settleOrKeep();
    // Shows the bitmap of the next size, blank, keeping the one last drawn into.
    void showNextGraphic();
    // A blank bitmap shown takes the last drawn one's pixels, for as long as the text waits.
    void keepDrawnPixels();
    // Brings the bitmap up to date; when `mayWait`, a script text's render in a frame's draw
    // waits for its turn.
    void regen(bool mayWait);

    // ---- the work frames do for scripts
    rt::Ref<rt::WorkOwner> _owner;
    bool _madeByScript = false;
    // In its script's list of texts waiting for a frame's work (always the list of `_owner`).
    bool _waiting = false;
    // Something the bitmap shows changed: out of date, and a script changing it is the one the
    // text renders for from now on.
    void changed();
    // Whether a render now waits for a later frame (joining the waiting texts if not among them).
    bool waitsForFrame();
    void stopWaiting();
};

}  // namespace px
