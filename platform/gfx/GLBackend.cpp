// Sections: state; programs; textures; targets; drawing.
#include "platform/gfx/GLBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/gfx/Raster.h"
#include "platform/os/Os.h"
#include "runtime/Trace.h"

namespace gfx {

namespace {

// Creates and compiles one shader, returning 0 on failure, which callers use as the failure flag.
// The log is written just in that case, so a successful compile leaves the caller's string as it
// was. The caller owns the returned shader and must delete it; a failed one is deleted here.
GLuint compile(GLenum kind, const std::string& text, std::string& log) {
    GLuint s = glCreateShader(kind);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // The length GL reports counts the terminating NUL and may be 0 when the driver has
        // nothing to say. At least one byte keeps the buffer a valid empty C string, and reading
        // it back through c_str() below cuts the text at the first NUL.
        std::string info(size_t(std::max(n, 1)), '\0');
        glGetShaderInfoLog(s, n, nullptr, info.data());
        log = info.c_str();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The first line of a driver's log that says anything, for a message shown in one line.
std::string firstLine(const std::string& log) {
    // Leading blank lines are skipped, so a log of "\n0:3: error\r\nmore" gives "0:3: error". The
    // carriage return that is left before the line feed is trimmed by the loop further down.
    size_t start = log.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return "no log";
    size_t end = log.find('\n', start);
    std::string line = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// Most pixels premultiplied at once for an upload.
constexpr size_t kUploadBandPixels = size_t(1) << 20;

// The backend whose draw last set the vertex attribute arrays. Backends take turns on one context
// (the window's, a test's, a screen check's): the arrays one of them recorded as on are so only
// while no other one has drawn since.
const GLBackend* lastDrawer = nullptr;

// Turns off the vertex attribute arrays `enabled` marks, or with `all` every one it covers.
void disableAttributeArrays(std::array<bool, 32>& enabled, bool all) {
    // Disabling an index at or above the driver's limit is a GL error, so the loop stops at the
    // smaller of that limit and the 32 entries tracked here.
    GLint count = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    for (GLuint a = 0; a < enabled.size() && GLint(a) < count; ++a)
        if (all || enabled[a]) glDisableVertexAttribArray(a);
    // The record has to match GL again: draw compares against it to decide which arrays to switch,
    // and a stale true would make it skip an enable.
    enabled.fill(false);
}

}  // namespace

// Holds the GL objects and a mirror of the GL state that draws depend on: the bound target with
// its size, the clip held in the stencil, and the enabled attribute arrays. Code that changes one
// of these in GL must update the mirror too, since later draws skip work on the strength of it.
struct GLBackend::Impl {
    // The GL objects the backend owns. Nested, not file-local: Impl has linkage, so its fields' types need it too.
    struct Program {
        // Stays 0 for a program that failed to compile or link. Such entries are kept in the cache
        // as well, so the same bad source is not compiled again for each draw.
        GLuint id = 0;
        bool ok = false;
        // Why it failed: the first line of the driver's log under what failed.
        std::string error;
        uint64_t lastUse = 0;
        // The frame (count of collectGarbage calls) it was last drawn with or made in.
        uint64_t lastFrame = 0;
        std::unordered_map<std::string, GLint> locations;  // attributes and uniforms by name
        // Locations looked up once after linking. -1 means the linked program has no such active
        // input, and draw then leaves that value out.
        GLint position = -1, texCoord = -1, alpha = -1, colorMultiplier = -1, colorOffset = -1;
        GLint matrix = -1, textureSize = -1, hasColorTransform = -1, bitmap = -1;
        GLint location(const std::string& n) const {
            auto it = locations.find(n);
            return it == locations.end() ? -1 : it->second;
        }
    };

    // The uploaded copy of one bitmap. The stored version tells whether the pixels are current,
    // and the stored size whether the texture's storage can be reused.
    struct Texture {
        GLuint id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        // Weak, so that the cache does not keep a bitmap alive; collectGarbage deletes the texture
        // once the bitmap is gone or disposed.
        rt::WeakRef<BitmapData> bitmap;
    };

    // An offscreen framebuffer with its colour texture and its depth-stencil renderbuffer. The
    // three are created and deleted together.
    struct Target {
        GLuint fbo = 0, texture = 0, stencil = 0;
        int width = 0, height = 0;
    };

    // Keyed by vertex source, a NUL, then fragment source. The programs sit behind unique_ptr, so
    // the raw pointers kept in shaders' slots survive a rehash and go stale just when an entry is
    // erased.
    std::unordered_map<std::string, std::unique_ptr<Program>> programs;
    size_t maxPrograms = GLBackend::kMaxPrograms;
    // Shaders' slots from another generation (another backend, or programs let go) look again.
    uint64_t generation = 0;
    uint64_t uses = 0;
    // Advanced by collectGarbage, so idle time is measured in calls of that method and not in
    // seconds.
    uint64_t frame = 0;
    // Lets go of the programs not drawn with for kIdleFrames frames.
    void dropIdlePrograms();
    std::unordered_map<uint64_t, Texture> textures;
    std::unordered_map<int, Target> targets;
    // Ids start at 1 and are not reused, so the id of a deleted target finds nothing instead of
    // some newer target.
    int nextTarget = 1;
    GLuint vbo = 0, ibo = 0, white = 0;
    Program stencilProgram;
    // A target of -1 stands for the default framebuffer. The sign of this field also chooses the y
    // direction in projection, scissor and readPixels.
    int target = -1, width = 0, height = 0;
    // Set to -1 whenever the stencil's contents may no longer belong to the recorded clip, which
    // makes the next draw with a stencil clip rebuild it.
    int stencilClipId = -1;  // clip whose polygons the stencil holds
    std::vector<uint32_t> scratch;
    // Mirrors which attribute arrays are on in GL, and holds true as long as this backend is
    // lastDrawer.
    std::array<bool, 32> enabled{};

    // Finds the GL texture for a source, with a bitmap taking precedence over a target. What was
    // not uploaded, or is no longer there, falls back to the white texel, so sampling yields
    // opaque white and the draw goes on.
    GLuint textureOf(const TextureSource& t) {
        if (t.bitmap) {
            auto it = textures.find(t.bitmap->id());
            return it == textures.end() ? white : it->second.id;
        }
        if (t.target >= 0) {
            auto it = targets.find(t.target);
            return it == targets.end() ? white : it->second.texture;
        }
        return white;
    }
    // Pixel space (y down) to clip space; framebuffer objects keep row 0 at the top of the texture.
    std::array<float, 16> projection() const {
        // A width or height of 0 is raised to 1 to keep the division defined.
        float sx = 2.0f / float(std::max(1, width)), sy = 2.0f / float(std::max(1, height));
        float fy = target < 0 ? -sy : sy, oy = target < 0 ? 1.0f : -1.0f;
        // Column-major, as glUniformMatrix4fv expects without transposing. For a window 100 high,
        // sy is 0.02, so y = 0 maps to 1 (the top) and y = 25 to -0.02 * 25 + 1 = 0.5. In a target
        // the sign flips and y = 0 maps to -1, which is row 0 of its texture.
        return {sx, 0, 0, 0, 0, fy, 0, 0, 0, 0, -1, 0, -1, oy, 0, 1};
    }
    void scissor(int x, int y, int w, int h) {
        // GL measures the box from the bottom of the window. With height 600, a box at y = 100
        // that is 50 high starts at 600 - 150 = 450. Negative sizes are a GL error, so they become
        // empty boxes.
        glScissor(x, target < 0 ? height - (y + h) : y, std::max(0, w), std::max(0, h));
    }
};

namespace {
// Shared by the backends of the process, so no two of them hold the same generation. A backend
// created at the address of a destroyed one therefore cannot take an old slot for its own,
// although the owner pointer matches.
uint64_t nextProgramGeneration = 1;
}  // namespace

void GLBackend::Impl::dropIdlePrograms() {
    bool dropped = false;
    for (auto it = programs.begin(); it != programs.end();) {
        // With kIdleFrames at 600, a program last used in frame 100 is kept at frame 700 (700 <
        // 700 is false) and dropped by a check at frame 701. Failed programs age in the same way.
        if (it->second->lastFrame + GLBackend::kIdleFrames < frame) {
            if (it->second->id) glDeleteProgram(it->second->id);
            it = programs.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    // Shaders' slots may point at what was let go: they look again.
    if (dropped) generation = nextProgramGeneration++;
}

std::string GLBackend::refusal(size_t maxPrograms) {
    return "refused: the game holds at most " + std::to_string(maxPrograms) + " shader programs";
}

GLBackend::GLBackend(size_t maxPrograms) : impl_(std::make_unique<Impl>()) {
    // The driver's own blocks of each frame stay with the process for the next one.
    os::holdHeapThresholds();
    // A bound of 0 would refuse every shader, so at least one program is allowed.
    impl_->maxPrograms = std::max<size_t>(maxPrograms, 1);
    impl_->generation = nextProgramGeneration++;
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    maxTextureSize_ = max;
    glGenBuffers(1, &impl_->vbo);
    glGenBuffers(1, &impl_->ibo);
    glGenTextures(1, &impl_->white);
    // One opaque white texel, bound for fills without a texture: multiplying by it leaves a colour
    // unchanged. GL's default minification filter wants mipmaps, which this texture lacks, so the
    // filters are set to make it complete.
    glBindTexture(GL_TEXTURE_2D, impl_->white);
    uint32_t px = 0xFFFFFFFFu;
    // BGRA with the reversed 8888 type reads each pixel as one 32-bit ARGB word whatever the
    // machine's byte order. Bitmap uploads and readPixels use the same pair, so no channels need
    // swapping by hand.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    // The stencil writer for rotated clips.
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER,
                        "attribute vec4 openfl_Position; uniform mat4 openfl_Matrix;\n"
                        "void main(void) { gl_Position = openfl_Matrix * openfl_Position; }\n",
                        log);
    GLuint fs = compile(GL_FRAGMENT_SHADER, "void main(void) { gl_FragColor = vec4(1.0); }\n", log);
    Impl::Program& sp = impl_->stencilProgram;
    sp.id = glCreateProgram();
    glAttachShader(sp.id, vs);
    glAttachShader(sp.id, fs);
    // Fixed before linking, because a binding takes effect at the next link. The clip pass in draw
    // feeds its quads to attribute 0 directly.
    glBindAttribLocation(sp.id, 0, "openfl_Position");
    glLinkProgram(sp.id);
    // The attached shaders are just marked here; GL frees them when the program itself goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    sp.position = 0;
    sp.matrix = glGetUniformLocation(sp.id, "openfl_Matrix");
}

GLBackend::~GLBackend() {
    // The context outlives the backend: leave no array on that points into the buffers below
    // (another backend's draw would read it as client memory). After another backend's draw the
    // arrays are that one's.
    if (lastDrawer == this) {
        // The record is exact here because no other backend has drawn since, so just the arrays
        // marked in it need turning off.
        disableAttributeArrays(impl_->enabled, false);
        lastDrawer = nullptr;
    }
    for (auto& [k, p] : impl_->programs)
        if (p->id) glDeleteProgram(p->id);
    if (impl_->stencilProgram.id) glDeleteProgram(impl_->stencilProgram.id);
    // An entry whose bitmap could not be uploaded still has id 0, which GL ignores on deletion.
    for (auto& [k, t] : impl_->textures) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : impl_->targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.texture);
        glDeleteRenderbuffers(1, &t.stencil);
    }
    glDeleteTextures(1, &impl_->white);
    glDeleteBuffers(1, &impl_->vbo);
    glDeleteBuffers(1, &impl_->ibo);
}

size_t GLBackend::programCount() const {
    return impl_->programs.size();
}

// ---- programs

bool GLBackend::prepareShader(Shader& shader) {
    auto& slot = shader.programSlot;
    // The fast path for a shader already resolved. The generation is compared before the pointer
    // is followed, since an evicted program would leave it dangling. A changed source version also
    // sends the shader through the lookup below.
    if (slot.owner == this && slot.version == shader.sourceVersion() && slot.program &&
        slot.generation == impl_->generation) {
        auto* held = static_cast<Impl::Program*>(slot.program);
        held->lastUse = ++impl_->uses;
        // Marks the program as in use, which keeps dropIdlePrograms from evicting it while shaders
        // still draw with it.
        held->lastFrame = impl_->frame;
        return held->ok;
    }
    std::string vs = shader.compileVertexSource(), fs = shader.compileFragmentSource();
    std::string key = vs;
    // The separator keeps the two sources apart: without it "ab" + "c" and "a" + "bc" would share
    // one key and so one program.
    key.push_back('\0');
    key += fs;
    auto it = impl_->programs.find(key);
    // Just a source that is not cached can be refused. With the cache full, shaders whose program
    // is already there go on working.
    if (it == impl_->programs.end() && impl_->programs.size() >= impl_->maxPrograms) {
        // Nothing is compiled for it: its draws fail, and the shader says why.
        slot = Shader::ProgramSlot();
        shader.failed = true;
        shader.failure = refusal(impl_->maxPrograms);
        return false;
    }
    if (it == impl_->programs.end()) {
        auto prog = std::make_unique<Impl::Program>();
        std::string log;
        GLuint v = compile(GL_VERTEX_SHADER, vs, log);
        if (!v) {
            RT_TRACE("Error compiling vertex shader\n" + log + "\n" + vs);
            prog->error = "Error compiling vertex shader: " + firstLine(log);
        }
        // The fragment stage is skipped when the vertex stage failed, so the recorded error names
        // the first thing that went wrong.
        GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, log) : 0;
        if (v && !f) {
            RT_TRACE("Error compiling fragment shader\n" + log + "\n" + fs);
            prog->error = "Error compiling fragment shader: " + firstLine(log);
        }
        if (v && f) {
            GLuint p = glCreateProgram();
            glAttachShader(p, v);
            glAttachShader(p, f);
            // Attribute 0 must be an enabled array on some drivers: give it the position.
            for (auto& prm : shader.paramFloat)
                if (prm->name.rfind("openfl_", 0) == 0 && prm->name.find("Position") != std::string::npos) {
                    glBindAttribLocation(p, 0, prm->name.c_str());
                    break;
                }
            // Has to follow the attribute binding above, which has no effect on a program that is
            // already linked.
            glLinkProgram(p);
            GLint ok = 0;
            glGetProgramiv(p, GL_LINK_STATUS, &ok);
            if (!ok) {
                GLint n = 0;
                glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
                std::string info(size_t(std::max(n, 1)), '\0');
                glGetProgramInfoLog(p, n, nullptr, info.data());
                RT_TRACE("Unable to initialize the shader program\n" + std::string(info.c_str()));
                prog->error = "Unable to initialize the shader program: " + firstLine(info.c_str());
                glDeleteProgram(p);
            } else {
                prog->id = p;
                prog->ok = true;
            }
        }
        // Needed on both outcomes: a linked program keeps its attached shaders until it is
        // deleted, and after a failed link nothing else would release them.
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        if (prog->ok) {
            GLint n = 0;
            glGetProgramiv(prog->id, GL_ACTIVE_ATTRIBUTES, &n);
            char name[256];
            for (GLint i = 0; i < n; ++i) {
                GLint size;
                GLenum type;
                glGetActiveAttrib(prog->id, GLuint(i), sizeof name, nullptr, &size, &type, name);
                // Attributes and uniforms share this one map, so draw can look up a parameter by
                // name without knowing its kind.
                prog->locations[name] = glGetAttribLocation(prog->id, name);
            }
            glGetProgramiv(prog->id, GL_ACTIVE_UNIFORMS, &n);
            for (GLint i = 0; i < n; ++i) {
                GLint size;
                GLenum type;
                glGetActiveUniform(prog->id, GLuint(i), sizeof name, nullptr, &size, &type, name);
                std::string nm = name;
                if (auto b = nm.find('['); b != std::string::npos) nm.resize(b);  // "arr[0]" -> "arr"
                // The location is asked for under the full name GL reported and stored under the
                // bare one, because parameters are looked up without an index.
                prog->locations[nm] = glGetUniformLocation(prog->id, name);
            }
            prog->position = prog->location("openfl_Position");
            prog->texCoord = prog->location("openfl_TextureCoord");
            prog->alpha = prog->location("openfl_Alpha");
            prog->colorMultiplier = prog->location("openfl_ColorMultiplier");
            prog->colorOffset = prog->location("openfl_ColorOffset");
            prog->matrix = prog->location("openfl_Matrix");
            prog->textureSize = prog->location("openfl_TextureSize");
            prog->hasColorTransform = prog->location("openfl_HasColorTransform");
            prog->bitmap = prog->location("bitmap");
        }
        // Failed programs are stored too and count towards the bound. A later shader with the same
        // text gets the recorded error without another compile.
        it = impl_->programs.emplace(std::move(key), std::move(prog)).first;
    }
    Impl::Program* prog = it->second.get();
    prog->lastUse = ++impl_->uses;
    prog->lastFrame = impl_->frame;
    // The slot is filled for failed programs as well, so the next call returns false from the fast
    // path until the source changes or the generation moves on.
    slot.owner = this;
    slot.version = shader.sourceVersion();
    slot.program = prog;
    slot.generation = impl_->generation;
    if (!prog->ok) {
        shader.failed = true;
        shader.failure = prog->error;
    }
    // Locations for the shader's own records.
    for (auto* list : {&shader.paramBool, &shader.paramInt, &shader.paramFloat})
        for (auto& p : *list) p->index = prog->location(p->name);
    for (auto& in : shader.inputBitmapData) in->index = prog->location(in->name);
    return prog->ok;
}

// ---- textures

bool GLBackend::prepareTexture(const BitmapData& bmp) {
    auto& tex = impl_->textures[bmp.id()];
    bool fresh = tex.id == 0;
    // A locked bitmap keeps showing its last uploaded pixels until it is unlocked. One without a
    // texture is uploaded even while locked, as there is nothing older to show.
    if (!fresh && (tex.version == bmp.version() || bmp.isLocked())) return false;
    int w = bmp.get_width(), h = bmp.get_height();
    // The zero check also protects the division by the width below. An entry left here without a
    // texture has no bitmap recorded either, so the next collectGarbage removes it.
    if (w == 0 || h == 0 || w > maxTextureSize_ || h > maxTextureSize_) return false;
    if (fresh) {
        glGenTextures(1, &tex.id);
        tex.bitmap = const_cast<BitmapData*>(&bmp);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Storage is allocated anew just when the size changed; otherwise the bands below overwrite it
    // in place.
    if (tex.width != w || tex.height != h)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // Premultiplied in bands of rows: the kept scratch buffer stays small whatever the bitmap's
    // size (a whole-bitmap buffer held the largest sheet ever uploaded for the program's life).
    const int bandRows = std::max(1, int(kUploadBandPixels / size_t(w)));
    auto& buf = impl_->scratch;
    buf.resize(size_t(std::min(bandRows, h)) * size_t(w));
    const uint32_t* src = bmp.data();
    bool opaque = !bmp.get_transparent();
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        int rows = std::min(bandRows, h - y0);
        const uint32_t* from = src + size_t(y0) * size_t(w);
        size_t n = size_t(rows) * size_t(w);
        // An opaque bitmap's alpha bits are forced to 255, whatever they hold, and its colours
        // then need no premultiplying.
        for (size_t i = 0; i < n; ++i) buf[i] = opaque ? (from[i] | 0xFF000000u) : raster::premultiply(from[i]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, buf.data());
    }
    tex.width = w;
    tex.height = h;
    // Recorded after the pixels are up, so the next call can return early. The result is true just
    // when an upload took place.
    tex.version = bmp.version();
    return true;
}

void GLBackend::collectGarbage() {
    ++impl_->frame;
    // Idle programs are looked for just above half the bound: with 256 that means from 129
    // programs on. Below that they stay, which saves a recompile if they come back.
    if (impl_->programs.size() > impl_->maxPrograms / 2) impl_->dropIdlePrograms();
    for (auto it = impl_->textures.begin(); it != impl_->textures.end();) {
        BitmapData* b = it->second.bitmap.get();
        if (!b || b->isDisposed()) {
            glDeleteTextures(1, &it->second.id);
            it = impl_->textures.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- targets

int GLBackend::createTarget(int width, int height) {
    Impl::Target t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Without a filter that needs no mipmaps the texture would be incomplete. Draws that sample
    // the target set their own filter and wrap through applyFilter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &t.stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, t.stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.stencil);
    // An incomplete target is traced and still given an id, so callers cannot tell from the result
    // that its creation failed.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        RT_TRACE("Render target " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
    int id = impl_->nextTarget++;
    impl_->targets[id] = t;
    // Restore the bound target.
    auto cur = impl_->targets.find(impl_->target);
    // Creating the target bound its framebuffer. Without this step, draws meant for the current
    // target would land in the new one, while the recorded target and size still described the
    // old.
    glBindFramebuffer(GL_FRAMEBUFFER, cur == impl_->targets.end() ? 0 : cur->second.fbo);
    return id;
}

void GLBackend::deleteTarget(int target) {
    auto it = impl_->targets.find(target);
    if (it == impl_->targets.end()) return;
    // The bound target is replaced by the default framebuffer first, so that GL and the recorded
    // id agree when the objects go. An unknown id has already returned.
    if (impl_->target == target) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        impl_->target = -1;
    }
    glDeleteFramebuffers(1, &it->second.fbo);
    glDeleteTextures(1, &it->second.texture);
    glDeleteRenderbuffers(1, &it->second.stencil);
    impl_->targets.erase(it);
}

void GLBackend::bindTarget(int target, int width, int height) {
    auto it = impl_->targets.find(target);
    // An id that is not found selects the default framebuffer and is recorded as -1, so the y
    // direction follows what is really bound.
    glBindFramebuffer(GL_FRAMEBUFFER, it == impl_->targets.end() ? 0 : it->second.fbo);
    impl_->target = it == impl_->targets.end() ? -1 : target;
    impl_->width = width;
    impl_->height = height;
    // Each framebuffer has its own stencil, so what was drawn for a clip in the previous one says
    // nothing about this one.
    impl_->stencilClipId = -1;
    // The width and height come from the caller, not from the target, and projection scales by the
    // same pair. They must match the surface for drawing to land pixel for pixel.
    glViewport(0, 0, width, height);
}

void GLBackend::clear(uint32_t argb) {
    // The framebuffer holds premultiplied colour, so the clear colour has to be premultiplied as
    // well.
    uint32_t p = raster::premultiply(argb);
    // glClear obeys the scissor test, and a box left on by the last draw would limit the clear to
    // that box. The next draw sets the test again for itself.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(float((p >> 16) & 255) / 255.0f, float((p >> 8) & 255) / 255.0f, float(p & 255) / 255.0f,
                 float(p >> 24) / 255.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    impl_->stencilClipId = -1;
}

rt::Ref<BitmapData> GLBackend::readPixels(int x, int y, int width, int height) {
    // Negative sizes are treated as 0 and give an empty bitmap without asking GL for pixels.
    width = std::max(0, width);
    height = std::max(0, height);
    auto out = rt::make<BitmapData>(width, height, true, 0);
    if (width == 0 || height == 0) return out;
    std::vector<uint32_t> rows(size_t(width) * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    int gy = impl_->target < 0 ? impl_->height - (y + height) : y;
    glReadPixels(x, gy, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    uint32_t* dst = out->data();
    for (int r = 0; r < height; ++r) {
        // GL returns the lowest row first. For the window the rows are turned over: with a height
        // of 50, output row 0 comes from row 49. A target already keeps its top row first, so its
        // rows are copied in order.
        int src = impl_->target < 0 ? height - 1 - r : r;
        for (int c = 0; c < width; ++c)
            dst[size_t(r) * size_t(width) + size_t(c)] =
                raster::unpremultiply(rows[size_t(src) * size_t(width) + size_t(c)]);
    }
    out->markChanged();
    return out;
}

// ---- drawing

static void applyBlend(BlendMode mode) {
    glEnable(GL_BLEND);
    // The default is source-over for premultiplied colour: src + dst * (1 - srcAlpha). The cases
    // below change just the parts in which they differ, and the factors act on alpha as well as on
    // colour.
    GLenum eq = GL_FUNC_ADD, src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
    switch (mode) {
        case BlendMode::ADD:
            dst = GL_ONE;
            break;
        case BlendMode::MULTIPLY:
            // Gives src * dst + dst * (1 - srcAlpha), so where the source is fully transparent the
            // destination stays as it was.
            src = GL_DST_COLOR;
            break;
        case BlendMode::SCREEN:
            dst = GL_ONE_MINUS_SRC_COLOR;
            break;
        case BlendMode::SUBTRACT:
            // Reversed, so the source is taken from the destination: dst - src. The plain subtract
            // equation would give src - dst.
            eq = GL_FUNC_REVERSE_SUBTRACT;
            dst = GL_ONE;
            break;
        case BlendMode::DARKEN:
            // GL_MIN and GL_MAX compare the raw components and ignore the blend factors, so the
            // factor set here has no effect on the result.
            eq = GL_MIN;
            dst = GL_ONE;
            break;
        case BlendMode::LIGHTEN:
            eq = GL_MAX;
            dst = GL_ONE;
            break;
        case BlendMode::DIFFERENCE:
            src = GL_ONE_MINUS_DST_COLOR;
            dst = GL_ONE_MINUS_SRC_COLOR;
            break;
        case BlendMode::INVERT:
            src = GL_ONE_MINUS_DST_COLOR;
            break;
        case BlendMode::ERASE:
            // The source colour is dropped and just its alpha counts: ERASE keeps dst * (1 -
            // srcAlpha), while ALPHA below keeps dst * srcAlpha.
            src = GL_ZERO;
            break;
        case BlendMode::ALPHA:
            src = GL_ZERO;
            dst = GL_SRC_ALPHA;
            break;
        default:
            break;  // NORMAL, LAYER, SHADER, OVERLAY, HARDLIGHT
    }
    glBlendEquation(eq);
    glBlendFunc(src, dst);
}

// Sets filter and wrap on the texture bound to the active unit. These belong to the texture object
// and not to the draw, so they are set again for each use, as one texture may be drawn with
// different settings.
static void applyFilter(TextureFilter f, TextureWrap w) {
    GLint filter = f == TextureFilter::LINEAR ? GL_LINEAR : GL_NEAREST;
    GLint wrap = w == TextureWrap::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

static void setUniform(const ShaderParameter& p, GLint loc, const double* v, uint32_t count) {
    if (loc < 0 || count == 0) return;
    int len = std::max(1, p.length);
    // The number of array elements. With a length of 4, 8 values give 2 elements; 3 values give
    // one element whose last component stays 0.
    GLsizei n = GLsizei(std::max<uint32_t>(1, count / uint32_t(len)));
    size_t total = size_t(n) * size_t(len);
    if (p.isFloat) {
        std::vector<float> f(total, 0.0f);
        for (size_t i = 0; i < total && i < count; ++i) f[i] = float(v[i]);
        switch (p.type) {
            case ShaderParameterType::MATRIX2X2:
                glUniformMatrix2fv(loc, n, GL_FALSE, f.data());
                break;
            case ShaderParameterType::MATRIX3X3:
                glUniformMatrix3fv(loc, n, GL_FALSE, f.data());
                break;
            case ShaderParameterType::MATRIX4X4:
                glUniformMatrix4fv(loc, n, GL_FALSE, f.data());
                break;
            default:
                if (len == 1)
                    glUniform1fv(loc, n, f.data());
                else if (len == 2)
                    glUniform2fv(loc, n, f.data());
                else if (len == 3)
                    glUniform3fv(loc, n, f.data());
                else
                    glUniform4fv(loc, n, f.data());
        }
    } else {
        std::vector<GLint> iv(total, 0);
        // Clamped to the int range first, because converting a double outside it to an integer is
        // undefined.
        for (size_t i = 0; i < total && i < count; ++i) iv[i] = GLint(std::clamp(v[i], -2147483648.0, 2147483647.0));
        if (len == 1)
            glUniform1iv(loc, n, iv.data());
        else if (len == 2)
            glUniform2iv(loc, n, iv.data());
        else if (len == 3)
            glUniform3iv(loc, n, iv.data());
        else
            glUniform4iv(loc, n, iv.data());
    }
}

void GLBackend::draw(const Batch& b, const float* vertices, const uint32_t* indices) {
    Impl& im = *impl_;
    // Relies on prepareShader having run for this backend first: the slot's owner and generation
    // are not compared here. A shader that failed has its batch dropped before GL state is
    // touched.
    auto* prog = static_cast<Impl::Program*>(b.shader->programSlot.program);
    if (!prog || !prog->ok || b.indexCount == 0) return;
    auto proj = im.projection();
    if (lastDrawer != this) {
        // Another backend drew since: its arrays may be on, pointing into its own buffer.
        disableAttributeArrays(im.enabled, true);
        lastDrawer = this;
    }

    // Clipping: a scissor box, then the stencil for rotated clips.
    if (b.clip && b.clip->scissor) {
        glEnable(GL_SCISSOR_TEST);
        im.scissor(b.clip->x, b.clip->y, b.clip->width, b.clip->height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    bool stencil = b.clip && !b.clip->stencil.empty();
    // Consecutive batches with the same clip id reuse the stencil. Rebuilding happens after the
    // scissor is set, so both the clear and the quads are limited to the clip's box.
    if (stencil && im.stencilClipId != b.clipId) {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        // Each quad adds 1 to the pixels it covers, with colour writes off. With two quads, a
        // pixel inside both ends at 2 and one inside a single quad at 1.
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glUseProgram(im.stencilProgram.id);
        glUniformMatrix4fv(im.stencilProgram.matrix, 1, GL_FALSE, proj.data());
        // With no buffer bound, the pointer passed below is read as client memory, which the
        // compatibility profile allows. With the vertex buffer still bound it would be taken as an
        // offset.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Arrays left on from the last batch would be fetched for this draw too, so just attribute
        // 0 stays on.
        for (GLuint a = 0; a < im.enabled.size(); ++a)
            if (im.enabled[a]) {
                glDisableVertexAttribArray(a);
                im.enabled[a] = false;
            }
        glEnableVertexAttribArray(0);
        im.enabled[0] = true;
        for (const auto& q : b.clip->stencil) {
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, q.data());
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        im.stencilClipId = b.clipId;
    }
    if (stencil) {
        glEnable(GL_STENCIL_TEST);
        // Passes where the count equals the number of quads, which is the intersection of them.
        // The stencil is left unchanged, so further batches with this clip can test against it.
        glStencilFunc(GL_EQUAL, GLint(b.clip->stencil.size()), 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glDisable(GL_STENCIL_TEST);
    }

    glUseProgram(prog->id);
    applyBlend(b.blend);

    // Stream the geometry.
    glBindBuffer(GL_ARRAY_BUFFER, im.vbo);
    // Giving the buffer new storage for each batch lets the driver hand out fresh memory instead
    // of waiting for an earlier draw to finish reading.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(b.vertexCount) * size_t(b.stride) * sizeof(float)), vertices,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(b.indexCount) * sizeof(uint32_t)), indices, GL_STREAM_DRAW);

    std::array<bool, 32> want{};
    GLsizei stride = GLsizei(size_t(b.stride) * sizeof(float));
    // Points an attribute into the bound vertex buffer and marks it as wanted. Offsets count
    // floats, and the stride is converted to bytes above. The enabling itself waits for the loop
    // before the draw call.
    auto array = [&](GLint loc, int n, size_t offset) {
        if (loc < 0 || size_t(loc) >= want.size()) return;
        want[size_t(loc)] = true;
        glVertexAttribPointer(GLuint(loc), n, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
    };
    // Sets one value for the whole batch. GL uses it while the attribute's array is off, and since
    // this does not mark the location as wanted, the loop before the draw call turns a leftover
    // array off.
    auto constant = [&](GLint loc, float x, float y, float z, float w) {
        if (loc >= 0) glVertexAttrib4f(GLuint(loc), x, y, z, w);
    };
    // Each vertex begins with x, y, u, v, so the position is at float 0, the texture coordinate at
    // float 2, and streamed parameters start at float 4.
    array(prog->position, 2, 0);
    array(prog->texCoord, 2, 2);
    constant(prog->alpha, b.alpha, 0, 0, 1);
    constant(prog->colorMultiplier, b.colorMultiplier[0], b.colorMultiplier[1], b.colorMultiplier[2], 1);
    constant(prog->colorOffset, b.colorOffset[0], b.colorOffset[1], b.colorOffset[2], b.colorOffset[3]);

    // Textures: the fill's bitmap on unit 0, further samplers after it.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, im.textureOf(b.texture));
    applyFilter(b.filter, b.wrap);
    if (prog->bitmap >= 0) glUniform1i(prog->bitmap, 0);
    if (prog->matrix >= 0) glUniformMatrix4fv(prog->matrix, 1, GL_FALSE, proj.data());
    if (prog->textureSize >= 0) glUniform2f(prog->textureSize, float(b.textureWidth), float(b.textureHeight));
    if (prog->hasColorTransform >= 0) glUniform1i(prog->hasColorTransform, b.hasColorTransform ? 1 : 0);

    if (const ShaderSnapshot* s = b.snapshot) {
        size_t streamOffset = 4;
        for (const auto& prm : s->params) {
            const ShaderParameter& p = *prm.param;
            GLint loc = prog->location(p.name);
            if (prm.streamed) {
                array(loc, p.length > 4 ? 4 : p.length, streamOffset);
                // Advances even when the program does not use the parameter, because its floats
                // are still in the vertex. Streamed lengths of 2 and 1 sit at offsets 4 and 6, so
                // the order must match the one the vertices were written in.
                streamOffset += size_t(p.length);
            } else if (!p.isUniform) {
                // Missing components take GL's own attribute defaults of 0, 0, 0, 1, so a single
                // value 5 becomes (5, 0, 0, 1).
                float c[4] = {0, 0, 0, 1};
                for (uint32_t i = 0; i < prm.count && i < 4; ++i) c[i] = float(s->uniformValues[prm.offset + i]);
                constant(loc, c[0], c[1], c[2], c[3]);
            } else {
                setUniform(p, loc, s->uniformValues.data() + prm.offset, prm.count);
            }
        }
        GLint unit = 1;
        for (const auto& smp : s->samplers) {
            GLint loc = prog->location(smp.input->name);
            // A sampler the program does not use takes no texture unit, so the units in use stay
            // consecutive from 1.
            if (loc < 0) continue;
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            TextureSource src;
            src.bitmap = smp.bitmap.get();
            glBindTexture(GL_TEXTURE_2D, im.textureOf(src));
            applyFilter(smp.filter, smp.wrap);
            glUniform1i(loc, unit);
            ++unit;
        }
        // Back to unit 0, since createTarget binds its texture on whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
    }
    // Just the differences from the last batch reach GL. This has to come after the parameters,
    // which may have asked for more arrays, and before the draw call reads them.
    for (size_t a = 0; a < want.size(); ++a) {
        if (want[a] && !im.enabled[a]) glEnableVertexAttribArray(GLuint(a));
        if (!want[a] && im.enabled[a]) glDisableVertexAttribArray(GLuint(a));
        im.enabled[a] = want[a];
    }
    glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
}

}  // namespace gfx
