// Sections: shader snapshots; targets; batching; geometry; clipping; registration.
#include "platform/gfx/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace gfx {

// ---- shader snapshots

// Values the renderer itself feeds; a fill's own values for them are not used.
static bool platformOwned(const std::string& name) {
    // A search limited to position 0 makes this a prefix test; the text further inside a name does
    // not count.
    return name.rfind("openfl_", 0) == 0;
}

void ShaderSnapshot::reset() {
    shader = nullptr;
    bitmap = nullptr;
    filter = TextureFilter::NEAREST;
    wrap = TextureWrap::CLAMP;
    params.clear();
    uniformValues.clear();
    attribValues.clear();
    samplers.clear();
    streamedFloats = 0;
}

// Sorts the parameters into streamed ones, which end up in the vertex data, and the rest, whose
// numbers are packed one after another in uniformValues. Parameters are recorded in the order
// bool, int, float, and that order also fixes the layout of the streamed floats in a vertex.
void ShaderSnapshot::capture(Shader& s, const Lent* lent, size_t lentCount, bool inPlace) {
    reset();
    s.initGL();
    shader = &s;
    if (ShaderInput* b = s.bitmap()) {
        bitmap = b->input;
        filter = b->filter;
        wrap = b->wrap;
    }
    // The main bitmap is held in its own fields above, so it is left out of the extra samplers.
    for (auto& in : s.inputBitmapData)
        if (in.get() != s.bitmap()) samplers.push_back({in, in->input, in->filter, in->wrap});
    auto add = [&](const rt::Ref<ShaderParameter>& p) {
        if (platformOwned(p->name)) return;
        bool has = p->hasValue;
        const double* values = has ? p->value.data() : nullptr;
        size_t count = has ? p->value.size() : 0;
        bool borrowed = false;
        // A lent list wins over the parameter's own value and also counts as a value when the
        // parameter has none.
        for (size_t i = 0; i < lentCount; ++i) {
            if (lent[i].param == p.get() && lent[i].values) {
                has = borrowed = true;
                values = lent[i].values->data();
                count = lent[i].values->size();
            }
        }
        Param rec;
        rec.param = p;
        // More numbers than one vertex needs means per-vertex data. For a non-uniform parameter of
        // length 1, one number is a constant and four numbers are streamed.
        if (!p->isUniform && has && count > size_t(p->length)) {
            rec.streamed = true;
            rec.count = uint32_t(count);
            if (borrowed && inPlace) {
                // Only the pointer is kept here, so the lent list must stay alive and unchanged
                // until the geometry has been written.
                rec.lent = values;
            } else {
                // An offset rather than a pointer, because later inserts may move the vector's
                // storage.
                rec.offset = uint32_t(attribValues.size());
                attribValues.insert(attribValues.end(), values, values + count);
            }
            streamedFloats += p->length;
        } else {
            // A parameter without a value is still recorded, with count 0, so that two snapshots
            // of one shader can be compared position by position.
            rec.offset = uint32_t(uniformValues.size());
            if (has) {
                rec.count = uint32_t(count);
                uniformValues.insert(uniformValues.end(), values, values + count);
            }
        }
        params.push_back(std::move(rec));
    };
    for (auto& p : s.paramBool) add(p);
    for (auto& p : s.paramInt) add(p);
    for (auto& p : s.paramFloat) add(p);
}

bool ShaderSnapshot::sameUniforms(const ShaderSnapshot& o) const {
    if (streamedFloats != o.streamedFloats || params.size() != o.params.size() || uniformValues != o.uniformValues)
        return false;
    // The packed values alone are ambiguous: {1,2} then {3} packs the same as {1} then {2,3}, so
    // the counts of constants must match too. Streamed counts may differ, since those numbers go
    // into the vertices and not into the shared state.
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].streamed != o.params[i].streamed || params[i].param != o.params[i].param ||
            (!params[i].streamed && params[i].count != o.params[i].count))
            return false;
    if (samplers.size() != o.samplers.size()) return false;
    for (size_t i = 0; i < samplers.size(); ++i)
        if (samplers[i].bitmap != o.samplers[i].bitmap || samplers[i].filter != o.samplers[i].filter ||
            samplers[i].wrap != o.samplers[i].wrap)
            return false;
    return true;
}

// ---- buffers and targets

template <class T>
T* Renderer::PodBuffer<T>::grow(size_t n) {
    // Returns uninitialised room for n elements. A full buffer of 4096 asked for 4 more grows to
    // 8192. The pointer is good only until the next grow, which may move the storage.
    if (size + n > capacity) {
        size_t cap = std::max<size_t>(capacity * 2, std::max<size_t>(size + n, 4096));
        std::unique_ptr<T[]> bigger(new T[cap]);
        if (size) std::memcpy(bigger.get(), data.get(), size * sizeof(T));
        data = std::move(bigger);
        capacity = cap;
    }
    T* p = data.get() + size;
    size += n;
    return p;
}

RenderTarget::~RenderTarget() {
    // The target is released through the backend that made it, so the backend has to outlive the
    // last reference to a RenderTarget.
    if (backend_ && id_ >= 0) backend_->deleteTarget(id_);
}

Renderer::Renderer(RenderBackend& backend) : backend_(backend), defaultShader_(rt::make<GraphicsShader>()) {}

Renderer::~Renderer() = default;

void Renderer::bindTarget(int id, int w, int h) {
    targetId_ = id;
    targetW_ = w;
    targetH_ = h;
    backend_.bindTarget(id, w, h);
}

void Renderer::beginFrame(int width, int height, std::optional<uint32_t> clearColor) {
    // Geometry still pending from an unfinished frame is dropped here, not drawn.
    open_ = false;
    vertices_.clear();
    indices_.clear();
    resetStats();
    targetStack_.clear();
    clipStack_.clear();
    clip_ = ClipState();
    clipId_ = 0;
    bindTarget(-1, width, height);
    if (clearColor) backend_.clear(*clearColor);
    // True while the bound target holds nothing but a clear colour. drawRect uses it to turn a
    // full background into another clear.
    onlyCleared_ = clearColor.has_value();
}

void Renderer::endFrame() {
    // The last batch must go out before textures are collected.
    flush();
    backend_.collectGarbage();
}

rt::Ref<RenderTarget> Renderer::createTarget(int width, int height) {
    // std::clamp needs its upper limit to be no less than the lower one, hence the inner max. A
    // requested size of 0 becomes 1.
    width = std::clamp(width, 1, std::max(1, maxTextureSize()));
    height = std::clamp(height, 1, std::max(1, maxTextureSize()));
    return rt::Ref<RenderTarget>(new RenderTarget(&backend_, backend_.createTarget(width, height), width, height));
}

void Renderer::pushTarget(RenderTarget& target, std::optional<uint32_t> clearColor) {
    // Pending geometry belongs to the target still bound, so it has to be drawn before the switch.
    flush();
    targetStack_.push_back({targetId_, targetW_, targetH_, clip_, clipId_, clipStack_});
    // The new target starts unclipped: the outer clip is in the outer target's pixels. popTarget
    // brings it back together with its stack.
    clip_ = ClipState();
    clipStack_.clear();
    clipId_ = nextClipId_++;
    bindTarget(target.id_, target.width_, target.height_);
    if (clearColor) backend_.clear(*clearColor);
    onlyCleared_ = clearColor.has_value();
}

void Renderer::popTarget() {
    if (targetStack_.empty()) return;
    // Draws what is pending into the inner target while that is still bound and its clip is still
    // in place.
    flush();
    TargetFrame f = std::move(targetStack_.back());
    targetStack_.pop_back();
    clip_ = std::move(f.clip);
    clipStack_ = std::move(f.clipStack);
    // The old id can return because it names exactly the clip being restored.
    clipId_ = f.clipId;
    bindTarget(f.id, f.width, f.height);
    onlyCleared_ = false;  // the caller is about to draw the target's picture on it
}

rt::Ref<BitmapData> Renderer::readPixels() {
    // Without this, draws still waiting in the open batch would be missing from the picture.
    flush();
    return backend_.readPixels(0, 0, targetW_, targetH_);
}

// ---- batching

bool Renderer::sameBatch(const DrawParams& p, Shader* shader, int stride) const {
    const Batch& b = batch_;
    if (b.shader != shader || !(b.texture == p.texture) || b.filter != p.filter || b.wrap != p.wrap ||
        b.blend != p.blend || b.clipId != clipId_ || b.stride != stride || b.alpha != p.alpha)
        return false;
    // Both or neither must have a snapshot; this also makes the dereference on the next line
    // valid.
    if ((b.snapshot != nullptr) != (p.snapshot != nullptr)) return false;
    // The same pointer is taken as the same values, so a snapshot must not be captured anew while
    // a batch that uses it is open.
    if (b.snapshot && b.snapshot != p.snapshot && !b.snapshot->sameUniforms(*p.snapshot)) return false;
    const ColorTransform* ct = p.colorTransform;
    if (!ct) return !b.hasColorTransform;
    // The batch holds floats, so the doubles are narrowed before comparing. A multiplier of 0.1
    // would otherwise not match its own stored copy, and the batch would break at each draw.
    return b.hasColorTransform && b.colorMultiplier[0] == float(ct->redMultiplier) &&
           b.colorMultiplier[1] == float(ct->greenMultiplier) && b.colorMultiplier[2] == float(ct->blueMultiplier) &&
           b.colorOffset[0] == float(ct->redOffset) && b.colorOffset[1] == float(ct->greenOffset) &&
           b.colorOffset[2] == float(ct->blueOffset) && b.colorOffset[3] == float(ct->alphaOffset);
}

// Makes sure an open batch fits p, either by keeping the current one or by flushing it and
// starting another. On false no batch is open and the caller must not write geometry.
bool Renderer::begin(const DrawParams& p, int stride) {
    Shader* shader = p.shader ? p.shader : defaultShader_.get();
    if (open_ && sameBatch(p, shader, stride)) return true;
    flush();
    if (p.texture.bitmap) {
        // A bitmap of zero width or beyond the backend's texture limit cannot be drawn; the draw
        // is dropped and counted as failed.
        int m = maxTextureSize();
        if (p.texture.bitmap->get_width() == 0 || p.texture.bitmap->get_width() > m ||
            p.texture.bitmap->get_height() > m) {
            ++stats_.failedDraws;
            return false;
        }
    }
    shader->initGL();
    if (shader->failed || !backend_.prepareShader(*shader)) {
        ++stats_.failedDraws;
        return false;
    }
    Batch& b = batch_;
    // Starting from a default Batch also resets the quad and triangle counts that flush adds to
    // the statistics.
    b = Batch();
    b.shader = shader;
    b.snapshot = p.snapshot;
    b.texture = p.texture;
    b.textureWidth = p.textureWidth;
    b.textureHeight = p.textureHeight;
    b.filter = p.filter;
    b.wrap = p.wrap;
    b.blend = p.blend;
    // Points at the live clip and not at a copy, which is why the clip and target changes flush
    // before they touch clip_.
    b.clip = &clip_;
    b.clipId = clipId_;
    b.alpha = p.alpha;
    b.stride = stride;
    if (const ColorTransform* ct = p.colorTransform) {
        b.hasColorTransform = true;
        b.colorMultiplier[0] = float(ct->redMultiplier);
        b.colorMultiplier[1] = float(ct->greenMultiplier);
        b.colorMultiplier[2] = float(ct->blueMultiplier);
        b.colorOffset[0] = float(ct->redOffset);
        b.colorOffset[1] = float(ct->greenOffset);
        b.colorOffset[2] = float(ct->blueOffset);
        b.colorOffset[3] = float(ct->alphaOffset);
    }
    open_ = true;
    return true;
}

void Renderer::flush() {
    if (!open_) return;
    open_ = false;
    // A batch can end up with no indices when its quads had bad indices or its triangles were
    // culled. It costs no draw call.
    if (indices_.size == 0) {
        vertices_.clear();
        return;
    }
    Batch& b = batch_;
    b.firstVertex = 0;
    // The buffers hold a single batch at a time, so the ranges start at 0 and the vertex count
    // follows from the floats: 40 floats at stride 5 are 8 vertices.
    b.vertexCount = uint32_t(vertices_.size / size_t(b.stride));
    b.firstIndex = 0;
    b.indexCount = uint32_t(indices_.size);
    // The main texture and the extra samplers are brought up to date just before the draw, so
    // changes made to a bitmap while the batch was collecting show in the whole batch.
    if (b.texture.bitmap && backend_.prepareTexture(*b.texture.bitmap)) ++stats_.textureUploads;
    if (b.snapshot)
        for (auto& s : b.snapshot->samplers)
            if (s.bitmap && backend_.prepareTexture(*s.bitmap)) ++stats_.textureUploads;
    backend_.draw(b, vertices_.data.get(), indices_.data.get());
    ++stats_.drawCalls;
    stats_.quads += b.quads;
    stats_.triangles += b.triangles;
    vertices_.clear();
    indices_.clear();
}

// Writes one vertex's streamed values in parameter order. For vertex 3 of an attribute with length
// 2 it reads numbers 6 and 7; numbers past the end of the list become 0.
void Renderer::writeAttributes(float* v, const ShaderSnapshot* s, size_t vertexNumber) {
    for (const auto& prm : s->params) {
        if (!prm.streamed) continue;
        int n = prm.param->length;
        size_t at = vertexNumber * size_t(n);
        const double* src = prm.streamedValues(*s);
        for (int c = 0; c < n; ++c, ++at) *v++ = at < prm.count ? float(src[at]) : 0.0f;
    }
}

// ---- geometry

namespace {
// The four corners of a quad (position, then texture coordinates) from its region r (x, y, width,
// height in pixels) and its matrix, at o, o + stride, o + 2 stride and o + 3 stride: top left,
// top right, bottom right, bottom left. Both forms give the same floats: the same sums in the same
// order, x and y side by side in the vector form.
inline void writeCorners(float* o, size_t stride, const double* r, double a, double b, double c, double d, double tx,
                         double ty, float iu, float iv) {
    // The region's x and y only enter the texture coordinates. The quad itself starts at the
    // matrix origin, so its top left corner lands on (tx, ty).
    double rw = r[2], rh = r[3];
#if defined(__SSE2__)
    __m128d t = _mm_set_pd(ty, tx);
    __m128d ab = _mm_mul_pd(_mm_set_pd(b, a), _mm_set1_pd(rw));
    __m128d cd = _mm_mul_pd(_mm_set_pd(d, c), _mm_set1_pd(rh));
    __m128d p1 = _mm_add_pd(ab, t);
    // The sum must stay grouped as (ab + cd) + t to match the scalar form bit for bit before
    // narrowing.
    __m128d p2 = _mm_add_pd(_mm_add_pd(ab, cd), t);
    __m128d p3 = _mm_add_pd(cd, t);
    __m128d r01 = _mm_loadu_pd(r);
    __m128 scale = _mm_set_ps(0, 0, iv, iu);
    __m128 uv0 = _mm_mul_ps(_mm_cvtpd_ps(r01), scale);                                  // u0 v0
    __m128 uv1 = _mm_mul_ps(_mm_cvtpd_ps(_mm_add_pd(r01, _mm_set_pd(rh, rw))), scale);  // u1 v1
    // Joins two pairs in one store: x and y in the low half, u and v in the high half.
    auto store = [](float* to, __m128d pos, __m128 uv) { _mm_storeu_ps(to, _mm_movelh_ps(_mm_cvtpd_ps(pos), uv)); };
    store(o, t, uv0);
    // _mm_move_ss replaces only the lowest lane, here u, so v stays from the first operand.
    store(o + stride, p1, _mm_move_ss(uv0, uv1));  // u1 v0
    store(o + 2 * stride, p2, uv1);
    store(o + 3 * stride, p3, _mm_move_ss(uv1, uv0));  // u0 v1
#else
    float u0 = float(r[0]) * iu, v0 = float(r[1]) * iv, u1 = float(r[0] + rw) * iu, v1 = float(r[1] + rh) * iv;
    auto store = [](float* to, double x, double y, float u, float v) {
        to[0] = float(x), to[1] = float(y), to[2] = u, to[3] = v;
    };
    store(o, tx, ty, u0, v0);
    store(o + stride, a * rw + tx, b * rw + ty, u1, v0);
    store(o + 2 * stride, a * rw + c * rh + tx, b * rw + d * rh + ty, u1, v1);
    store(o + 3 * stride, c * rh + tx, d * rh + ty, u0, v1);
#endif
}
}  // namespace

void Renderer::drawQuads(const DrawParams& p, const double* rects, size_t rectNumbers, const int32_t* indices,
                         size_t indexCount, const double* transforms, size_t transformNumbers) {
    // Four numbers make a region. Without indices the regions are drawn in order; with them a
    // region may be drawn many times or not at all.
    size_t rectCount = rectNumbers / 4;
    size_t quadCount = indices ? indexCount : rectCount;
    if (quadCount == 0) return;
    onlyCleared_ = false;
    int extra = streamedFloats(p);
    int stride = 4 + extra;
    if (!begin(p, stride)) return;
    // Transforms: 6 numbers per quad, or 2 (a translation); a short list leaves later quads in place.
    int tstep = transformNumbers >= quadCount * 6 ? 6 : (transformNumbers >= quadCount * 2 ? 2 : 0);
    const Matrix& w = p.world;
    // The streamed attributes, looked up once for the whole call.
    struct Stream {
        const double* src;
        size_t count;
        int n;
    };
    // A fixed array avoids an allocation per call. Shaders with more than 16 streamed attributes
    // take the slower path through writeAttributes.
    Stream streams[16];
    int nstreams = 0;
    bool manyStreams = false;
    if (extra)
        for (const auto& prm : p.snapshot->params)
            if (prm.streamed) {
                if (nstreams < 16)
                    streams[nstreams++] = {prm.streamedValues(*p.snapshot), prm.count, prm.param->length};
                else
                    manyStreams = true;
            }
    // Lists long enough for every quad (the engine's always are) are read without bounds checks.
    bool allFull = !manyStreams;
    for (int si = 0; si < nstreams; ++si)
        allFull = allFull && streams[si].count >= quadCount * 4 * size_t(streams[si].n);
    // The lower limit of 1 keeps an unset texture size from dividing by zero.
    float iu = 1.0f / float(std::max(1, p.textureWidth)), iv = 1.0f / float(std::max(1, p.textureHeight));
    // Room is taken once for the largest possible result. Nothing in the loop grows the buffers,
    // so v and ix stay valid throughout.
    float* v = vertices_.grow(quadCount * 4 * size_t(stride));
    uint32_t* ix = indices_.grow(quadCount * 6);
    // First vertex number of this call within the batch. With 8 vertices already there and 2 quads
    // added, the buffer holds 16 and base is 8.
    uint32_t base = uint32_t((vertices_.size / size_t(stride)) - quadCount * 4);
    size_t written = 0;
    for (size_t q = 0; q < quadCount; ++q) {
        size_t ri = q;
        if (indices) {
            int32_t k = indices[q];
            // A bad index skips the quad, but q still advances, so later quads keep their own
            // transforms and attributes. Only written stays behind, which closes the gap in the
            // output.
            if (k < 0 || size_t(k) >= rectCount) continue;
            ri = size_t(k);
        }
        const double* r = rects + ri * 4;
        double a = w.a, b = w.b, c = w.c, d = w.d, tx = w.tx, ty = w.ty;
        if (tstep == 6) {
            // Transforms are looked up by quad number and not by region, so two quads showing the
            // same region can stand in different places.
            const double* t = transforms + q * 6;
            // The quad's own transform comes first and the world matrix after it. With a quad
            // translation of (10, 0) and a world scale of 2, tx is 20 plus the world's tx.
            a = t[0] * w.a + t[1] * w.c;
            b = t[0] * w.b + t[1] * w.d;
            c = t[2] * w.a + t[3] * w.c;
            d = t[2] * w.b + t[3] * w.d;
            tx = t[4] * w.a + t[5] * w.c + w.tx;
            ty = t[4] * w.b + t[5] * w.d + w.ty;
        } else if (tstep == 2) {
            const double* t = transforms + q * 2;
            tx = t[0] * w.a + t[1] * w.c + w.tx;
            ty = t[0] * w.b + t[1] * w.d + w.ty;
        }
        writeCorners(v + written * 4 * size_t(stride), size_t(stride), r, a, b, c, d, tx, ty, iu, iv);
        if (nstreams == 1 && streams[0].n == 1) {
            // The common case (one float per vertex, as the engine's alpha): no inner loops.
            float* out = v + written * 4 * size_t(stride) + 4;
            const double* src = streams[0].src;
            size_t vn = q * 4, cnt = streams[0].count;
            // Tests the last of the four vertices once, so a full quad is copied without a check
            // per number.
            if (vn + 3 < cnt) {
                out[0] = float(src[vn]);
                out[stride] = float(src[vn + 1]);
                out[2 * stride] = float(src[vn + 2]);
                out[3 * stride] = float(src[vn + 3]);
            } else {
                for (int k = 0; k < 4; ++k) out[k * stride] = vn + size_t(k) < cnt ? float(src[vn + size_t(k)]) : 0.0f;
            }
        } else if (extra && allFull) {
            float* out = v + written * 4 * size_t(stride) + 4;
            for (int si = 0; si < nstreams; ++si) {
                const Stream& st = streams[si];
                // Values are read by q and written by written; the two differ after a skipped
                // quad.
                const double* src = st.src + q * 4 * size_t(st.n);
                if (st.n == 1) {
                    out[0] = float(src[0]);
                    out[stride] = float(src[1]);
                    out[2 * stride] = float(src[2]);
                    out[3 * stride] = float(src[3]);
                } else if (st.n == 4) {
                    for (int k = 0; k < 4; ++k, src += 4) {
                        float* o = out + k * stride;
                        o[0] = float(src[0]);
                        o[1] = float(src[1]);
                        o[2] = float(src[2]);
                        o[3] = float(src[3]);
                    }
                } else {
                    for (int k = 0; k < 4; ++k)
                        for (int cc = 0; cc < st.n; ++cc) out[k * stride + cc] = float(*src++);
                }
                // Moves on to the next attribute's slot inside the vertex.
                out += st.n;
            }
        } else if (extra && manyStreams) {
            for (int k = 0; k < 4; ++k)
                writeAttributes(v + (written * 4 + size_t(k)) * size_t(stride) + 4, p.snapshot, q * 4 + size_t(k));
        } else if (extra) {
            for (int k = 0; k < 4; ++k) {
                float* out = v + (written * 4 + size_t(k)) * size_t(stride) + 4;
                size_t vn = q * 4 + size_t(k);
                for (int si = 0; si < nstreams; ++si) {
                    const Stream& st = streams[si];
                    size_t at = vn * size_t(st.n);
                    for (int cc = 0; cc < st.n; ++cc, ++at) *out++ = at < st.count ? float(st.src[at]) : 0.0f;
                }
            }
        }
        uint32_t i0 = base + uint32_t(written * 4);
        uint32_t* oi = ix + written * 6;
        // Two triangles share the diagonal from top left to bottom right: corners 0, 1, 2 and 2,
        // 3, 0.
        oi[0] = i0;
        oi[1] = i0 + 1;
        oi[2] = i0 + 2;
        oi[3] = i0 + 2;
        oi[4] = i0 + 3;
        oi[5] = i0;
        ++written;
    }
    // Skipped quads (bad indices) give their space back.
    vertices_.size -= (quadCount - written) * 4 * size_t(stride);
    // After three quads with one skipped, 12 of the 18 indices taken remain.
    indices_.size -= (quadCount - written) * 6;
    batch_.quads += int(written);
}

void Renderer::drawTriangles(const DrawParams& p, const double* vertices, size_t vertexNumbers, const int32_t* indices,
                             size_t indexCount, const double* uvt, size_t uvtNumbers, TriangleCulling culling) {
    size_t vertexCount = vertexNumbers / 2;
    // An incomplete triangle at the end is dropped: 7 indices count as 6.
    size_t count = indices ? indexCount - indexCount % 3 : vertexCount - vertexCount % 3;
    if (count == 0) return;
    onlyCleared_ = false;
    int extra = streamedFloats(p);
    int stride = 4 + extra;
    if (!begin(p, stride)) return;
    // A list with three numbers per vertex is stepped by 3 and its third number is not used. Four
    // vertices with 12 numbers step by 3, with 8 numbers by 2.
    int uvStep = uvt && uvtNumbers >= vertexCount * 3 && uvtNumbers != vertexCount * 2 ? 3 : 2;
    const Matrix& w = p.world;
    // Vertices are not shared between triangles: each index gets a vertex of its own, so the
    // buffers need count of both.
    float* v = vertices_.grow(count * size_t(stride));
    uint32_t* ix = indices_.grow(count);
    uint32_t base = uint32_t(vertices_.size / size_t(stride) - count);
    size_t written = 0;
    for (size_t t = 0; t < count; t += 3) {
        size_t vi[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            size_t n = t + size_t(k);
            if (indices) {
                int32_t idx = indices[n];
                // Once one corner is out of range, ok stays false and the whole triangle is
                // skipped.
                ok = ok && idx >= 0 && size_t(idx) < vertexCount;
                vi[k] = ok ? size_t(idx) : 0;
            } else {
                vi[k] = n;
            }
        }
        if (!ok) continue;
        float pos[6];
        for (int k = 0; k < 3; ++k) {
            double x = vertices[vi[k] * 2], y = vertices[vi[k] * 2 + 1];
            pos[k * 2] = float(w.a * x + w.c * y + w.tx);
            pos[k * 2 + 1] = float(w.b * x + w.d * y + w.ty);
        }
        if (culling != TriangleCulling::NONE) {
            // Twice the signed area after the world transform, so a mirroring matrix flips which
            // triangles are culled. For (0,0), (1,0), (0,1) it is 1, which POSITIVE removes. A
            // flat triangle gives 0 and passes both modes.
            float cross = (pos[2] - pos[0]) * (pos[5] - pos[1]) - (pos[3] - pos[1]) * (pos[4] - pos[0]);
            if ((culling == TriangleCulling::POSITIVE && cross > 0) ||
                (culling == TriangleCulling::NEGATIVE && cross < 0))
                continue;
        }
        for (int k = 0; k < 3; ++k) {
            // Here written counts vertices, not triangles, and is always a multiple of 3.
            float* o = v + (written + size_t(k)) * size_t(stride);
            o[0] = pos[k * 2];
            o[1] = pos[k * 2 + 1];
            size_t ui = vi[k] * size_t(uvStep);
            bool has = uvt && ui + 1 < uvtNumbers;
            o[2] = has ? float(uvt[ui]) : 0.0f;
            o[3] = has ? float(uvt[ui + 1]) : 0.0f;
            // Streamed values follow the corner's place in the index list, not the vertex it
            // refers to, so two corners using the same vertex can carry different values.
            if (extra) writeAttributes(o + 4, p.snapshot, t + size_t(k));
            ix[written + size_t(k)] = base + uint32_t(written + size_t(k));
        }
        written += 3;
    }
    // Gives back the room of skipped and culled triangles, so the next call's base continues right
    // after the last vertex written.
    vertices_.size -= (count - written) * size_t(stride);
    indices_.size -= count - written;
    batch_.triangles += int(written / 3);
}

void Renderer::drawRect(const DrawParams& p, double x, double y, double w, double h, const Matrix* uvMatrix) {
    // Written as a negation so that a NaN size is rejected as well.
    if (!(w > 0 && h > 0)) return;
    // A plain rectangle over the whole freshly cleared target becomes a clear, with no batch.
    // onlyCleared_ stays true, so a second such background can replace it the same way.
    if (onlyCleared_) {
        if (std::optional<uint32_t> color = backgroundColor(p, x, y, w, h)) {
            backend_.clear(*color);
            return;
        }
    }
    double verts[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    double uv[8];
    for (int k = 0; k < 4; ++k) {
        double px = verts[k * 2], py = verts[k * 2 + 1];
        double u = uvMatrix ? uvMatrix->transformX(px, py) : px, v = uvMatrix ? uvMatrix->transformY(px, py) : py;
        // Texture coordinates start as pixels and are divided by the texture size: 32 on a texture
        // 64 wide is 0.5. Without uvMatrix the rectangle's own coordinates serve as texture
        // pixels.
        uv[k * 2] = u / std::max(1, p.textureWidth);
        uv[k * 2 + 1] = v / std::max(1, p.textureHeight);
    }
    static const int32_t idx[6] = {0, 1, 2, 2, 3, 0};
    drawTriangles(p, verts, 8, idx, 6, uv, 8);
}

std::optional<uint32_t> Renderer::backgroundColor(const DrawParams& p, double x, double y, double w, double h) const {
    // Only the default shader over solid white, blended normally: an opaque result then replaces
    // whatever is below it.
    if (p.shader || p.snapshot || p.texture.bitmap || p.texture.target >= 0 || p.blend != BlendMode::NORMAL) {
        return std::nullopt;
    }
    // Stencil polygons cut the target to a shape, which a clear of the whole target would ignore.
    if (p.alpha != 1.0f || !clip_.stencil.empty()) return std::nullopt;
    const Matrix& m = p.world;
    // Rotation and skew are turned down, which leaves scale and translation. The min and max below
    // cover negative scales, where the edges swap.
    if (m.b != 0 || m.c != 0) return std::nullopt;
    double x0 = std::min(m.a * x, m.a * (x + w)) + m.tx, x1 = std::max(m.a * x, m.a * (x + w)) + m.tx;
    double y0 = std::min(m.d * y, m.d * (y + h)) + m.ty, y1 = std::max(m.d * y, m.d * (y + h)) + m.ty;
    // The negated test turns down NaN edges too, since their comparisons are false.
    if (!(x0 <= 0 && y0 <= 0 && x1 >= targetW_ && y1 >= targetH_)) return std::nullopt;
    // A scissor is acceptable only when it covers the whole target and so cuts nothing off.
    if (clip_.scissor &&
        !(clip_.x <= 0 && clip_.y <= 0 && clip_.x + clip_.width >= targetW_ && clip_.y + clip_.height >= targetH_)) {
        return std::nullopt;
    }
    // The default shader's solid colour: white through the colour transform (its alpha multiplier
    // is not applied; the display list carries it in alpha), each channel clamped, stored in 8 bits.
    double channel[4] = {1, 1, 1, 1};
    // Offsets are in 0..255 and channels in 0..1: a red multiplier of 0 with an offset of 51 gives
    // 0.2, which is stored as 51.
    if (const ColorTransform* ct = p.colorTransform) {
        // The same single-precision numbers the shader is given.
        channel[0] = double(float(ct->redMultiplier)) + double(float(ct->redOffset)) / 255.0;
        channel[1] = double(float(ct->greenMultiplier)) + double(float(ct->greenOffset)) / 255.0;
        channel[2] = double(float(ct->blueMultiplier)) + double(float(ct->blueOffset)) / 255.0;
        channel[3] = 1.0 + double(float(ct->alphaOffset)) / 255.0;
    }
    // Anything less than opaque, or NaN, would let the old clear colour show through and has to be
    // drawn.
    if (!(channel[3] >= 1)) return std::nullopt;
    uint32_t argb = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        double v = std::clamp(std::isnan(channel[i]) ? 0.0 : channel[i], 0.0, 1.0);
        // The shift runs 16, 8, 0 for red, green and blue.
        argb |= uint32_t(rt::roundToInt(v * 255.0)) << (16 - 8 * i);
    }
    return argb;
}

// ---- clipping

void Renderer::pushClip(const Rectangle& rect, const Matrix& m) {
    // The open batch points at clip_, so it must be drawn before the clip changes under it.
    flush();
    clipStack_.push_back(clip_);
    double xs[4] = {m.transformX(rect.x, rect.y), m.transformX(rect.right(), rect.y),
                    m.transformX(rect.right(), rect.bottom()), m.transformX(rect.x, rect.bottom())};
    double ys[4] = {m.transformY(rect.x, rect.y), m.transformY(rect.right(), rect.y),
                    m.transformY(rect.right(), rect.bottom()), m.transformY(rect.x, rect.bottom())};
    // A quarter turn also keeps the edges straight: then a and d are zero while b and c are not.
    // The tolerance takes in rounding left over from a rotation.
    bool axisAligned = (std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9) || (std::abs(m.a) < 1e-9 && std::abs(m.d) < 1e-9);
    // Limits the value before it becomes an int, and NaN becomes 0. The bounds of 1e8 also keep
    // the later x1 - x0 within int range.
    auto clampPix = [](double v) { return rt::roundToInt(std::clamp(std::isnan(v) ? 0.0 : v, -1e8, 1e8)); };
    int x0 = clampPix(*std::min_element(xs, xs + 4)), x1 = clampPix(*std::max_element(xs, xs + 4));
    int y0 = clampPix(*std::min_element(ys, ys + 4)), y1 = clampPix(*std::max_element(ys, ys + 4));
    // A nested clip can only narrow the outer one.
    if (clip_.scissor) {
        x0 = std::max(x0, clip_.x);
        y0 = std::max(y0, clip_.y);
        x1 = std::min(x1, clip_.x + clip_.width);
        y1 = std::min(y1, clip_.y + clip_.height);
    }
    clip_.scissor = true;
    clip_.x = x0;
    clip_.y = y0;
    // Clips that do not meet give an empty box instead of a negative size: 0..10 with 20..30
    // leaves x0 20, x1 10 and width 0.
    clip_.width = std::max(0, x1 - x0);
    clip_.height = std::max(0, y1 - y0);
    // For a turned rectangle the box is only its bounds, so the exact corners are added as a
    // polygon. Polygons of outer clips stay in the list.
    if (!axisAligned)
        clip_.stencil.push_back({float(xs[0]), float(ys[0]), float(xs[1]), float(ys[1]), float(xs[2]), float(ys[2]),
                                 float(xs[3]), float(ys[3])});
    // sameBatch compares only this number, not the clip itself, so a changed clip needs a new one.
    clipId_ = nextClipId_++;
}

void Renderer::popClip() {
    // An extra pop is ignored.
    if (clipStack_.empty()) return;
    flush();
    clip_ = std::move(clipStack_.back());
    clipStack_.pop_back();
    clipId_ = nextClipId_++;
}

RT_REGISTER_CLASS(RenderTarget, "openfl.display.RenderTarget", rt::Object) {
    b.property("width", &RenderTarget::get_width).property("height", &RenderTarget::get_height);
}

}  // namespace gfx
