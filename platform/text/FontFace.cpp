// FreeType faces, their glyph cache and the font registry.
//
// Sections: FreeType library; FontFace; registry state; lookup.
#include "platform/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/ModMemory.h"
#include "runtime/Text.h"

namespace text {

namespace fs = std::filesystem;

// -- FreeType library

static FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Sizes outside this range are clamped: sizes come from data, and glyph memory grows with them.
static constexpr double kMinSize = 1, kMaxSize = 512;

static long size26(double size) {
    if (!std::isfinite(size)) size = 12;
    return std::lround(std::clamp(size, kMinSize, kMaxSize) * 64);
}

// -- the glyph cache

// Every face's glyphs in one recency list (the most recent first) and one byte count, charged to
// mods' memory as one hold. Never destroyed: faces freed at exit still give their glyphs back.
struct GlyphCacheAccess {
    std::list<FontFace::LruRef> lru;
    int64_t bytes = 0;
    int64_t glyphs = 0;
    rt::ModMemory::Hold hold;
    std::unordered_map<uint32_t, FontFace*> live;  // faces by id
    uint32_t nextId = 1;
    // A glyph that found no room: it lives here until the next one is asked for.
    FontFace::Glyph spare;

    static GlyphCacheAccess& get() {
        static auto* cache = new GlyphCacheAccess();
        return *cache;
    }

    void forget(FontFace::Entry& e) {
        lru.erase(e.lru);
        bytes -= e.bytes;
        --glyphs;
        hold.trySet(bytes);  // giving back always succeeds
    }

    // Room for `more` bytes within the cache's bound and mods' memory, letting the least recently
    // used glyphs go (never `keep`); false when even that leaves none.
    bool makeRoom(int64_t more, const FontFace::Entry* keep) {
        for (;;) {
            if (bytes + more <= FontFace::cacheLimit && hold.trySet(bytes + more)) {
                bytes += more;
                return true;
            }
            if (lru.empty()) return false;
            FontFace::LruRef last = lru.back();
            auto size = last.face->sizes_.find(last.size);
            auto it = size->second.glyphs.find(last.key);
            if (&it->second == keep) return false;
            forget(it->second);
            size->second.glyphs.erase(it);
            if (size->second.glyphs.empty() && size->second.uses == 0) last.face->sizes_.erase(size);
        }
    }
};

int64_t FontFace::cacheLimit = FontFace::kMaxCacheBytes;

int64_t FontFace::cacheBytes() {
    return GlyphCacheAccess::get().bytes;
}

int64_t FontFace::cacheGlyphs() {
    return GlyphCacheAccess::get().glyphs;
}

FontFace::SizeUse::SizeUse(const FontFace& face, double size) : face_(face.id_), size_(size26(size)) {
    const_cast<FontFace&>(face).sizes_[size_].uses++;
}

FontFace::SizeUse::~SizeUse() {
    if (face_ == 0) return;
    auto& live = GlyphCacheAccess::get().live;
    auto f = live.find(face_);
    if (f == live.end()) return;  // the face went first, with its glyphs
    auto size = f->second->sizes_.find(size_);
    if (size != f->second->sizes_.end() && --size->second.uses <= 0) f->second->dropSize(size_);
}

FontFace::SizeUse& FontFace::SizeUse::operator=(SizeUse&& other) noexcept {
    if (this != &other) {
        SizeUse gone(std::move(*this));
        face_ = other.face_;
        size_ = other.size_;
        other.face_ = 0;
    }
    return *this;
}

bool FontFace::SizeUse::same(const FontFace& face, double size) const {
    return face_ == face.id_ && size_ == size26(size);
}

void FontFace::dropSize(long s) {
    auto size = sizes_.find(s);
    if (size == sizes_.end()) return;
    auto& cache = GlyphCacheAccess::get();
    for (auto& [key, e] : size->second.glyphs) cache.forget(e);
    sizes_.erase(size);
}

// -- FontFace

std::unique_ptr<FontFace> FontFace::load(std::shared_ptr<const Bytes> bytes, int index) {
    if (!library() || !bytes || bytes->empty()) return nullptr;
    std::unique_ptr<FontFace> f(new FontFace());
    f->bytes_ = std::move(bytes);
    if (FT_New_Memory_Face(library(), f->bytes_->data(), FT_Long(f->bytes_->size()), index, &f->face_) != 0) {
        f->face_ = nullptr;
        return nullptr;
    }
    FT_Select_Charmap(f->face_, FT_ENCODING_UNICODE);
    f->family_ = f->face_->family_name ? f->face_->family_name : "";
    f->style_ = f->face_->style_name ? f->face_->style_name : "";
    f->bold_ = (f->face_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    f->italic_ = (f->face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    auto& cache = GlyphCacheAccess::get();
    f->id_ = cache.nextId++;
    cache.live[f->id_] = f.get();
    return f;
}

FontFace::~FontFace() {
    auto& cache = GlyphCacheAccess::get();
    for (auto& [s, size] : sizes_) {
        for (auto& [key, e] : size.glyphs) cache.forget(e);
    }
    cache.live.erase(id_);
    if (face_) FT_Done_Face(face_);
}

bool FontFace::hasGlyph(uint32_t cp) const {
    return FT_Get_Char_Index(face_, cp) != 0;
}

void FontFace::setSize(double size) {
    long s = size26(size);
    if (s == currentSize_) return;
    if (FT_IS_SCALABLE(face_)) {
        FT_Set_Char_Size(face_, 0, s, 72, 72);
    } else if (face_->num_fixed_sizes > 0) {
        // Bitmap-only font: the nearest strike.
        int best = 0;
        for (int i = 1; i < face_->num_fixed_sizes; ++i) {
            if (std::abs(face_->available_sizes[i].y_ppem - s) < std::abs(face_->available_sizes[best].y_ppem - s)) {
                best = i;
            }
        }
        FT_Select_Size(face_, best);
    }
    currentSize_ = s;
}

FontFace::Metrics FontFace::metrics(double size) {
    Metrics m;
    double px = double(size26(size)) / 64.0;
    if (FT_IS_SCALABLE(face_) && face_->units_per_EM > 0) {
        double k = px / face_->units_per_EM;
        m.ascent = face_->ascender * k;
        m.descent = -face_->descender * k;
        m.underlinePosition = -face_->underline_position * k;
        m.underlineThickness = std::max(1.0, face_->underline_thickness * k);
    } else {
        setSize(size);
        m.ascent = face_->size->metrics.ascender / 64.0;
        m.descent = -face_->size->metrics.descender / 64.0;
        m.underlinePosition = 1;
    }
    return m;
}

// Loads the glyph into the face's slot at that size and style; false when FreeType cannot.
bool FontFace::loadGlyph(uint32_t cp, long s, bool fakeBold, bool fakeItalic) {
    setSize(double(s) / 64.0);
    if (fakeItalic) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // slant by about 12 degrees
        FT_Set_Transform(face_, &shear, nullptr);
    }
    FT_UInt index = FT_Get_Char_Index(face_, cp);
    bool ok = FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) == 0;
    if (fakeItalic) FT_Set_Transform(face_, nullptr, nullptr);
    if (!ok) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (fakeBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Pos strength = std::max<FT_Pos>(32, s / 24);
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        slot->advance.x += strength;
    }
    return true;
}

// Renders the loaded slot's coverage into g.
void FontFace::drawGlyph(Glyph& g) {
    FT_GlyphSlot slot = face_->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.coverage.resize(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            g.coverage[size_t(y) * size_t(g.width) + size_t(x)] = v;
        }
    }
}

FontFace::Entry* FontFace::entry(uint32_t cp, long s, bool fakeBold, bool fakeItalic, double& advanceOut) {
    const uint32_t key = (uint32_t(fakeBold) << 23) | (uint32_t(fakeItalic) << 22) | (cp & 0x3FFFFF);
    auto& cache = GlyphCacheAccess::get();
    SizeGlyphs& size = sizes_[s];
    if (auto it = size.glyphs.find(key); it != size.glyphs.end()) {
        cache.lru.splice(cache.lru.begin(), cache.lru, it->second.lru);
        advanceOut = it->second.glyph.advance;
        return &it->second;
    }
    const bool loaded = loadGlyph(cp, s, fakeBold, fakeItalic);
    advanceOut = loaded ? face_->glyph->advance.x / 64.0 : 0;
    // Room is made before the entry exists, so the glyph let go cannot be this size's map itself.
    if (!cache.makeRoom(kGlyphOverheadBytes, nullptr)) {
        auto left = sizes_.find(s);
        if (left != sizes_.end() && left->second.glyphs.empty() && left->second.uses == 0) sizes_.erase(left);
        return nullptr;
    }
    // makeRoom may have let this size go (no text used it): it is looked up again.
    SizeGlyphs& here = sizes_[s];
    Entry& e = here.glyphs[key];
    e.glyph.advance = advanceOut;
    e.bytes = kGlyphOverheadBytes;
    cache.lru.push_front(LruRef{this, s, key});
    e.lru = cache.lru.begin();
    ++cache.glyphs;
    return &e;
}

double FontFace::advance(uint32_t cp, double size, bool fakeBold, bool fakeItalic) {
    double a = 0;
    entry(cp, size26(size), fakeBold, fakeItalic, a);
    return a;
}

const FontFace::Glyph& FontFace::glyph(uint32_t cp, double size, bool fakeBold, bool fakeItalic) {
    const long s = size26(size);
    auto& cache = GlyphCacheAccess::get();
    double advance = 0;
    Entry* e = entry(cp, s, fakeBold, fakeItalic, advance);
    if (e && e->drawn) return e->glyph;
    Glyph drawn;
    drawn.advance = advance;
    if (loadGlyph(cp, s, fakeBold, fakeItalic)) drawGlyph(drawn);
    if (e) {
        const int64_t more = int64_t(drawn.coverage.size());
        if (cache.makeRoom(more, e)) {
            e->glyph = std::move(drawn);
            e->bytes += more;
            e->drawn = true;
            return e->glyph;
        }
    }
    // No room (the cache's bound or mods' memory): drawn for this one use only.
    cache.spare = std::move(drawn);
    return cache.spare;
}

double FontFace::kerning(uint32_t left, uint32_t right, double size) {
    if (!FT_HAS_KERNING(face_)) return 0;
    setSize(size);
    FT_Vector k{};
    FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right), FT_KERNING_DEFAULT, &k);
    return k.x / 64.0;
}

// -- registry state

namespace {

struct Substitute {
    std::string family;
    bool bold;
};

struct Registry {
    std::vector<std::unique_ptr<FontFace>> faces;
    std::map<std::string, std::vector<FontFace*>> families;  // lower-case family name
    std::map<std::string, FontFace*> ids;                    // lower-case asset id and file base name
    std::vector<std::string> searchDirs;
    std::map<std::string, Substitute> substitutes;
    std::map<std::string, std::string> systemFiles;  // base name -> path under /usr/share/fonts
    bool systemScanned = false;

    Registry() { addDefaults(); }

    void addDefaults() {
        // The engine's and the game's font names, with free stand-ins from Debian's fonts that look
        // like what the names say: a pixel face for the small and the pixel fonts, a terminal face
        // for the video display's monospaced one. Without those packages they fall back to the
        // fallback family below.
        substitutes = {
            {"nokia cellphone fc small", {FontRegistry::kPixelFamily, false}},
            {"nokiafc22.ttf", {FontRegistry::kPixelFamily, false}},
            {"monsterrat", {"DejaVu Sans", false}},
            {"monsterrat.ttf", {"DejaVu Sans", false}},
            {"vcr osd mono", {FontRegistry::kMonoDisplayFamily, false}},
            {"vcr.ttf", {FontRegistry::kMonoDisplayFamily, false}},
            {"pixel arial 11 bold", {FontRegistry::kPixelFamily, true}},
            {"pixel.otf", {FontRegistry::kPixelFamily, true}},
            {"king divudazodo", {"DejaVu Sans", false}},
            {"_sans", {"DejaVu Sans", false}},
            {"_serif", {"DejaVu Serif", false}},
            {"_typewriter", {"DejaVu Sans Mono", false}},
            {"arial", {"Liberation Sans", false}},
            {"times new roman", {"Liberation Serif", false}},
            {"courier new", {"Liberation Mono", false}},
        };
    }
};

Registry& reg() {
    static Registry r;
    return r;
}

std::string lower(std::string_view s) {
    return rt::toLowerAscii(rt::trim(s));
}

std::string baseName(const std::string& s) {
    size_t slash = s.find_last_of("/\\");
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

bool hasFontExtension(const std::string& key) {
    return rt::endsWith(key, ".ttf") || rt::endsWith(key, ".otf") || rt::endsWith(key, ".ttc");
}

// Files named by data must stay relative and inside the folder they are looked up in.
bool safeRelative(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    for (const auto& part : rt::split(rt::replaceAll(name, "\\", "/"), "/")) {
        if (part == "..") return false;
    }
    return name.find('\0') == std::string::npos;
}

// Font files larger than this are refused (a broken or hostile file).
constexpr uint64_t kMaxFontFileBytes = uint64_t(64) << 20;

// Through rt::Files: only a regular file is read (a named pipe cannot hold the game), and one in
// the mods tree is opened through its guard.
std::shared_ptr<const Bytes> readFile(const std::string& path) {
    try {
        auto bytes = std::make_shared<Bytes>(rt::Files::readBytes(path, kMaxFontFileBytes));
        return bytes->empty() ? nullptr : bytes;
    } catch (const rt::Exception&) {
        return nullptr;
    }
}

// Debian's free families by the base names of their files, regular first. A name ending in "*"
// stands for every file whose name starts with what comes before it (a version in the file name).
const std::map<std::string, std::vector<std::string>>& systemFamilies() {
    static const std::map<std::string, std::vector<std::string>> m = {
        {"dotgothic16", {"DotGothic16-Regular.ttf"}},  // fonts-dotgothic16
        {"terminus (ttf)", {"TerminusTTF-*"}},         // fonts-terminus
        {"dejavu sans",
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
        {"dejavu sans mono",
         {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
          "DejaVuSansMono-BoldOblique.ttf"}},
        {"dejavu serif",
         {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
        {"liberation sans",
         {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
          "LiberationSans-BoldItalic.ttf"}},
        {"liberation serif",
         {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
          "LiberationSerif-BoldItalic.ttf"}},
        {"liberation mono",
         {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
          "LiberationMono-BoldItalic.ttf"}},
    };
    return m;
}

std::string registerBytesImpl(std::shared_ptr<const Bytes> bytes, const std::string& id, const std::string& path) {
    Registry& r = reg();
    auto first = FontFace::load(bytes, 0);
    if (!first) return "";
    std::string family = first->family();
    FontFace* firstPtr = first.get();
    r.families[lower(family)].push_back(firstPtr);
    r.faces.push_back(std::move(first));
    if (!id.empty()) r.ids[lower(id)] = firstPtr;
    if (!path.empty()) r.ids.emplace(lower(baseName(path)), firstPtr);
    return family;
}

void scanSystemFonts() {
    Registry& r = reg();
    if (r.systemScanned) return;
    r.systemScanned = true;
    std::error_code ec;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec)) r.systemFiles.emplace(it->path().filename().string(), it->path().string());
        }
        ec.clear();
    }
}

bool ensureSystemFamily(const std::string& familyKey) {
    Registry& r = reg();
    if (r.families.count(familyKey)) return true;
    auto it = systemFamilies().find(familyKey);
    if (it == systemFamilies().end()) return false;
    scanSystemFonts();
    for (const auto& file : it->second) {
        if (rt::endsWith(file, "*")) {
            const std::string prefix = file.substr(0, file.size() - 1);
            for (auto p = r.systemFiles.lower_bound(prefix);
                 p != r.systemFiles.end() && rt::startsWith(p->first, prefix); ++p)
                if (hasFontExtension(lower(p->first))) FontRegistry::registerFile(p->second);
        } else if (auto p = r.systemFiles.find(file); p != r.systemFiles.end()) {
            FontRegistry::registerFile(p->second);
        }
    }
    return r.families.count(familyKey) > 0;
}

FontRegistry::Match pick(const std::vector<FontFace*>& faces, bool bold, bool italic) {
    FontRegistry::Match m;
    int best = 99;
    for (FontFace* f : faces) {
        int score = (f->isBold() == bold ? 0 : 2) + (f->isItalic() == italic ? 0 : 1);
        if (score < best) {
            best = score;
            m.face = f;
        }
    }
    if (m.face) {
        m.synthBold = bold && !m.face->isBold();
        m.synthItalic = italic && !m.face->isItalic();
    }
    return m;
}

}  // namespace

// -- lookup

std::string FontRegistry::registerFile(const std::string& path, const std::string& id) {
    auto bytes = readFile(path);
    return bytes ? registerBytesImpl(std::move(bytes), id, path) : "";
}

std::string FontRegistry::registerBytes(std::shared_ptr<const Bytes> bytes, const std::string& id) {
    return registerBytesImpl(std::move(bytes), id, "");
}

void FontRegistry::addSearchDir(const std::string& dir) {
    auto& dirs = reg().searchDirs;
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
}

void FontRegistry::addSubstitute(const std::string& name, const std::string& family, bool bold) {
    reg().substitutes[lower(name)] = {family, bold};
}

FontRegistry::Match FontRegistry::find(const std::string& name, bool bold, bool italic) {
    Registry& r = reg();
    std::string key = lower(name);
    if (!key.empty()) {
        if (auto it = r.families.find(key); it != r.families.end()) return pick(it->second, bold, italic);
        // A free family asked for by its own name loads on first use, like a substitute would.
        if (ensureSystemFamily(key)) return pick(r.families[key], bold, italic);
        auto byId = [&]() -> FontFace* {
            if (auto it = r.ids.find(key); it != r.ids.end()) return it->second;
            if (auto it = r.ids.find(lower(baseName(key))); it != r.ids.end()) return it->second;
            return nullptr;
        };
        FontFace* f = byId();
        if (!f && hasFontExtension(key) && safeRelative(name)) {
            for (const auto& dir : r.searchDirs) {
                std::string path = dir + "/" + name;
                std::error_code ec;
                if (fs::is_regular_file(path, ec) && !registerFile(path, name).empty()) break;
            }
            f = byId();
        }
        if (f) {
            Match m = pick(r.families[lower(f->family())], bold, italic);
            if (m.face && m.face->isBold() == bold && m.face->isItalic() == italic) return m;
            return Match{f, bold && !f->isBold(), italic && !f->isItalic()};
        }
        auto sub = r.substitutes.find(key);
        if (sub == r.substitutes.end()) sub = r.substitutes.find(lower(baseName(key)));
        if (sub != r.substitutes.end()) {
            std::string fam = lower(sub->second.family);
            if (ensureSystemFamily(fam) || r.families.count(fam)) {
                return pick(r.families[fam], bold || sub->second.bold, italic);
            }
        }
    }
    std::string fallback = lower(kFallbackFamily);
    ensureSystemFamily(fallback);
    if (auto it = r.families.find(fallback); it != r.families.end()) return pick(it->second, bold, italic);
    // No fallback installed: any font at all.
    if (!r.faces.empty()) return pick({r.faces.front().get()}, bold, italic);
    return Match{};
}

std::string FontRegistry::familyOf(const std::string& name) {
    Match m = find(name, false, false);
    return m.face ? m.face->family() : name;
}

FontFace* FontRegistry::fallbackFor(uint32_t cp) {
    Match m = find(kFallbackFamily, false, false);
    if (m.face && m.face->hasGlyph(cp)) return m.face;
    for (auto& f : reg().faces) {
        if (f->hasGlyph(cp)) return f.get();
    }
    return nullptr;
}

bool FontRegistry::isRegistered(const std::string& name) {
    Registry& r = reg();
    std::string key = lower(name);
    return r.families.count(key) || r.ids.count(key);
}

void FontRegistry::reset() {
    Registry& r = reg();
    r.families.clear();
    r.ids.clear();
    r.faces.clear();
    r.searchDirs.clear();
    r.addDefaults();
}

}  // namespace text
