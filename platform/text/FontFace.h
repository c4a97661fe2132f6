// One FreeType face (a font file in one style) with its glyphs cached per size, and the registry
// that finds faces by family name, file name or asset id, with free Debian fonts standing in for
// names the game does not ship. Main thread only.
//
// The glyph cache is one for every face: its bytes are held to kMaxCacheBytes and charged to
// mods' memory (rt::ModMemory), since what it holds follows what texts scripts show. Past the
// bound the glyphs used least recently go first, and a size (of a face) goes whole as soon as the
// last text using it lets go of it (SizeUse).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace text {

using Bytes = std::vector<uint8_t>;

class FontFace {
public:
    // A rendered glyph: 8-bit coverage, `left`/`top` from the pen position on the baseline.
    struct Glyph {
        double advance = 0;  // pixels
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> coverage;
    };
    struct Metrics {
        double ascent = 0, descent = 0;  // pixels, both positive
        double underlinePosition = 0, underlineThickness = 1;
    };

    // Null when the bytes are not a font FreeType reads.
    static std::unique_ptr<FontFace> load(std::shared_ptr<const Bytes> bytes, int index = 0);
    ~FontFace();

    const std::string& family() const { return family_; }
    const std::string& style() const { return style_; }
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }
    bool hasGlyph(uint32_t codePoint) const;

    Metrics metrics(double size);
    // The glyph of a code point at `size` pixels; bold and italic are drawn by thickening and
    // slanting when asked for but the face lacks them. The reference holds until the next call
    // of glyph or advance on any face (the cache may let the glyph go then).
    const Glyph& glyph(uint32_t codePoint, double size, bool fakeBold, bool fakeItalic);
    // The glyph's advance alone: layout asks for it without drawing the glyph.
    double advance(uint32_t codePoint, double size, bool fakeBold, bool fakeItalic);
    double kerning(uint32_t left, uint32_t right, double size);

    // -- the glyph cache of every face
    // 64 MiB: the glyphs of thousands of characters at the largest sizes texts use; every HUD,
    // menu and lyric text of a mod together needs a few MiB.
    static constexpr int64_t kMaxCacheBytes = int64_t(64) << 20;
    // What one cached glyph costs besides its pixels (the map and list nodes, the record).
    static constexpr int64_t kGlyphOverheadBytes = 128;
    // The bound in force: kMaxCacheBytes unless a test sets another.
    static int64_t cacheLimit;
    // Bytes and glyphs the cache holds (what it has charged to rt::ModMemory).
    static int64_t cacheBytes();
    static int64_t cacheGlyphs();

    // A text's use of one size of one face: while any is held, the size's glyphs stay (within the
    // cache's bound); when the last is let go, they go. Outlives its face safely. Move-only.
    class SizeUse {
    public:
        SizeUse(const FontFace& face, double size);
        ~SizeUse();
        SizeUse(SizeUse&& other) noexcept : face_(other.face_), size_(other.size_) { other.face_ = 0; }
        SizeUse& operator=(SizeUse&& other) noexcept;
        SizeUse(const SizeUse&) = delete;
        SizeUse& operator=(const SizeUse&) = delete;
        bool same(const FontFace& face, double size) const;

    private:
        uint32_t face_;  // the face's id; 0 when moved from
        long size_;      // 26.6 pixels
    };

private:
    FontFace() = default;
    void setSize(double size);

public:
    // Where a cached glyph sits in the cache's recency list (internal).
    struct LruRef {
        FontFace* face;
        long size;
        uint32_t key;
    };

private:
    struct Entry {
        Glyph glyph;
        bool drawn = false;  // coverage made (else only the advance is known)
        int64_t bytes = 0;   // charged for this glyph
        std::list<LruRef>::iterator lru;
    };
    struct SizeGlyphs {
        std::unordered_map<uint32_t, Entry> glyphs;
        int uses = 0;
    };
    // The cached glyph (its advance known), made when missing; null when the cache has no room.
    Entry* entry(uint32_t codePoint, long size26, bool fakeBold, bool fakeItalic, double& advanceOut);
    bool loadGlyph(uint32_t codePoint, long size26, bool fakeBold, bool fakeItalic);
    void drawGlyph(Glyph& g);
    void dropSize(long size26);
    friend struct GlyphCacheAccess;

    FT_Face face_ = nullptr;
    std::shared_ptr<const Bytes> bytes_;  // FreeType reads the face from this memory
    std::string family_, style_;
    bool bold_ = false, italic_ = false;
    uint32_t id_ = 0;
    long currentSize_ = -1;  // 26.6 pixels
    std::unordered_map<long, SizeGlyphs> sizes_;
};

// Finds faces by name. Lookup order: a registered family or asset id / file name; a file of that
// name in the search folders; the substitute table; finally the fallback family ("DejaVu Sans").
class FontRegistry {
public:
    static constexpr const char* kFallbackFamily = "DejaVu Sans";
    // The stand-ins of the game's pixel fonts and of its monospaced display font (Debian's
    // fonts-dotgothic16 and fonts-terminus).
    static constexpr const char* kPixelFamily = "DotGothic16";
    static constexpr const char* kMonoDisplayFamily = "Terminus (TTF)";

    // Registers every face of a font file or of bytes under its family name (and under `id`,
    // the asset id, and the file's base name). Returns the family name, "" when unreadable.
    static std::string registerFile(const std::string& path, const std::string& id = "");
    static std::string registerBytes(std::shared_ptr<const Bytes> bytes, const std::string& id);
    // Folders searched for a font named by file ("vcr.ttf"): the game's fonts folders.
    static void addSearchDir(const std::string& dir);
    // Makes `name` (family or file name) resolve to `family`, optionally in bold.
    static void addSubstitute(const std::string& name, const std::string& family, bool bold = false);

    // The best face for a name and style. Never null while the fallback font is installed.
    // `synthBold` / `synthItalic` say that the face lacks the style and it must be drawn.
    struct Match {
        FontFace* face = nullptr;
        bool synthBold = false;
        bool synthItalic = false;
    };
    static Match find(const std::string& name, bool bold, bool italic);
    // The family name a name resolves to (what Font.fontName reports for it).
    static std::string familyOf(const std::string& name);
    // A face with this code point, for characters the chosen font lacks.
    static FontFace* fallbackFor(uint32_t codePoint);
    static bool isRegistered(const std::string& name);
    // Forgets every font (tests); faces handed out before are freed.
    static void reset();
};

}  // namespace text
