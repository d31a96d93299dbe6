// Streak geometry: walks the segment rows oldest first and the anchors as
// the newest row, writing one quad between each connected pair of columns
// of two neighbouring rows.

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/Platform/Common/Error.h"
#include "Engine/Effects/GrEffectsMath.h"
#include "Engine/Effects/GrStreak.h"
#include "Engine/Gr/GrFvf.h"

namespace {

using namespace EffectsMath;

constexpr uint32_t SORTED_PASSES = 0x3800000;
// Marks a row entry whose vertex has not been written yet, so index 0xFFFF cannot stand for a real
// shared vertex.
constexpr uint16_t NO_VERTEX = 0xFFFF;

// Corners in the order older row then newer row, lower column first: A, B, C, D as BuildSegment
// names them. Holding vertex indices lets the sort move whole quads while the vertices stay where
// they were written.
struct Quad {
    uint16_t corner[4];
    float depth;
};

// What the next row still needs from a segment once it has been passed: its unturned position, its
// final colour and the index of its vertex, if it has one.
struct RowEntry {
    Vec3 position;
    uint32_t color;
    uint32_t flags;
    uint16_t vertex;
    float u, v;
};

struct Builder {
    Mat34 toView;
    float inverse[9];  // the inverse of toView's rotation, row major
    const GrStreakCommonData* common;
    Quad* quads;
    RowEntry* rows;
    uint32_t renderFlags;
    // Segments walked so far, counted across both parts of the ring and the anchors. Row and
    // column are derived from it, so it must not be reset between the BuildSegments calls.
    uint32_t h;
    uint32_t quadsWritten;
    uint16_t verticesWritten;
    bool rowStartsStrip;
    uint32_t stride;
};

// Adjugate over determinant rather than a transpose, so a scaled toView inverts correctly too. A
// determinant within 1e-20 of zero gives an all-zero matrix instead of a division by almost
// nothing.
void Invert3(const Mat34& m, float* out) {
    const float a = m.m[0], b = m.m[1], c = m.m[2];
    const float d = m.m[4], e = m.m[5], f = m.m[6];
    const float g = m.m[8], h = m.m[9], i = m.m[10];
    const float A = e * i - f * h, B = f * g - d * i, C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    const float s = std::fabs(det) > 1e-20f ? 1 / det : 0;
    const float r[9] = {A, c * h - b * i, b * f - c * e, B, a * i - c * g, c * d - a * f, C, b * g - a * h, a * e - b * d};
    for (uint32_t k = 0; k < 9; ++k)
        out[k] = r[k] * s;
}

uint32_t ColorLerp(uint32_t a, uint32_t b, uint32_t t) {
    // Stretches 0..255 to 0..256 so that t = 255 returns b exactly. With t = 127 the weight stays
    // 127, and a channel going from 0 to 255 becomes 255 * 127 >> 8 = 126.
    const uint32_t tt = t + (t >> 7);
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        out |= (((x * (256 - tt) + y * tt) >> 8) & 0xFF) << shift;
    }
    return out;
}

uint32_t SegmentColor(const GrStreakCommonData& c, const GrStreakSegment& s) {
    // A strip start keeps both zeros: it takes the end colour under the gradient flag and is fully
    // transparent, so a strip fades in from its oldest row.
    float w = 0, fade = 0;
    if (!(s.flags & GR_STREAK_SEGMENT_STRIP_START)) {
        float life = s.lifetime != 0 ? s.life / s.lifetime : 0;
        // The clamp keeps a negative life out of pow, which has no real result for a negative base
        // and a fractional exponent.
        life = life < 0 ? 0 : life > 1 ? 1 : life;
        w = std::pow(life, s.falloff);
        if (c.flags & GR_STREAK_U_BY_AGE) {
            fade = 1;
        } else {
            // Distance from the head in units of two spawn distances also limits w, so it affects
            // the gradient as well as the alpha. With texU 0, texScaleInv 1 and spawnDist 1, u = 1
            // gives 0.5, and alpha 255 becomes 127. The zero checks guard the divisions.
            if (c.texScaleInv != 0 && c.spawnDist != 0)
                w = std::fmin(w, ((s.u - c.texU) / c.texScaleInv) / (2 * c.spawnDist));
            fade = w < 0 ? 0 : w > 1 ? 1 : w;
        }
    }
    uint32_t color = s.colorStart;
    if (s.flags & GR_STREAK_ANCHOR_GRADIENT)
        color = ColorLerp(s.colorEnd, s.colorStart, w > 0 ? static_cast<uint32_t>(std::floor(255 * std::fmin(w, 1.0f))) : 0);
    const uint32_t alpha = static_cast<uint32_t>(std::floor(static_cast<float>(color >> 24) * fade));
    return (color & 0xFFFFFF) | (alpha << 24);
}

struct Frame {
    Vec3 normal, tangent, bitangent;
};

uint8_t* WriteVertex(Builder& b, uint8_t* out, RowEntry& entry, const Vec3& position, const Frame& frame) {
    const uint32_t fvf = b.common->fvf;
    // Appends one field and moves the caller's output position on. The order of the calls below is
    // the vertex layout, and GrStreakBuildGeometry asserts that the total matches the stride.
    auto put = [&out](const void* data, size_t size) {
        std::memcpy(out, data, size);
        out += size;
    };
    put(&position, 12);
    if (fvf & GR_FVF_NORMAL)
        put(&frame.normal, 12);
    if (fvf & GR_FVF_DIFFUSE)
        put(&entry.color, 4);
    if (fvf & GR_FVF_TANGENT)
        put(&frame.tangent, 12);
    if (fvf & GR_FVF_BITANGENT)
        put(&frame.bitangent, 12);
    const float uv[2] = {entry.u, entry.v};
    for (uint32_t i = GR_FVF_TEXCOORD_COUNT(fvf); i-- > 0;)
        put(uv, 8);
    // Remembering the index is what lets a neighbouring quad reuse this vertex.
    entry.vertex = b.verticesWritten++;
    return out;
}

// Turns the edge p-q about its midpoint onto the direction dir.
void TurnEdge(Vec3& p, Vec3& q, const Vec3& dir) {
    // The edge keeps its length and centre; p ends on the dir side. Edges shorter than 2e-3 stay
    // as they are.
    const Vec3 mid = Mul(Add(p, q), 0.5f);
    const float r = 0.5f * Length(Sub(q, p));
    if (r < 1e-3f)
        return;
    p = Add(mid, Mul(dir, r));
    q = Sub(mid, Mul(dir, r));
}

uint8_t* BuildSegment(Builder& b, const GrStreakSegment& s, uint8_t* out) {
    const GrStreakCommonData& c = *b.common;
    const uint32_t n = c.anchorCount, ring = 2 * n;
    const uint32_t h = b.h++;
    const uint32_t k = h % n;
    RowEntry& entry = b.rows[h % ring];
    // The slot still holds the segment from two rows back, so its vertex index must be cleared
    // here.
    entry = {s.position, SegmentColor(c, s), s.flags, NO_VERTEX, s.u, s.v};
    // A row starts a strip when its first segment does.
    if (k == 0)
        b.rowStartsStrip = (s.flags & GR_STREAK_SEGMENT_STRIP_START) != 0;
    // The entry is stored before these exits because the next row or column may still join to it.
    // With a single anchor k is always 0, so no quad is ever made.
    if (b.rowStartsStrip || k == 0 || h < n)
        return out;
    RowEntry& C = b.rows[(h - 1) % ring];
    // A break flag on the previous column ends its run: nothing spans from it to this one.
    if (C.flags & GR_STREAK_ANCHOR_BREAK)
        return out;
    RowEntry& A = b.rows[(h - n - 1) % ring];
    RowEntry& B = b.rows[(h - n) % ring];
    RowEntry& D = entry;
    Vec3 pa = A.position, pb = B.position, pc = C.position, pd = D.position;
    // The turned corners are local copies; the row entries keep the real positions for the next
    // quads.
    if (A.flags & GR_STREAK_ANCHOR_FACE_CAMERA) {
        const Vec3 e = Normalized(Add(Sub(pd, pb), Sub(pc, pa)));
        const Vec3 g = Rotate(b.toView, e);
        const float* iv = b.inverse;
        // The trail direction turned by 90 degrees in the screen plane. The inverse brings it back
        // to the streak's space, giving a ribbon that lies across the view.
        const Vec3 screen = {g.y, -g.x, 0};
        const Vec3 p = Normalized({iv[0] * screen.x + iv[1] * screen.y + iv[2] * screen.z,
                                   iv[3] * screen.x + iv[4] * screen.y + iv[5] * screen.z,
                                   iv[6] * screen.x + iv[7] * screen.y + iv[8] * screen.z});
        TurnEdge(pa, pb, p);
        TurnEdge(pc, pd, p);
    }
    // A and D get the normal of their own triangle; B and C lie on the shared diagonal and get the
    // average. For a flat quad along +x with columns on +y this gives normal -z, tangent -x and
    // bitangent +y.
    Frame fa = {}, fd = {}, fm = {};
    if (c.fvf & GR_FVF_NORMAL) {
        fa.normal = Normalized(Cross(Sub(pa, pc), Sub(pb, pa)));
        fd.normal = Normalized(Cross(Sub(pb, pd), Sub(pd, pc)));
        fm.normal = Normalized(Add(fa.normal, fd.normal));
        if (c.fvf & GR_FVF_TANGENT) {
            const Vec3 t1 = Normalized(Cross(fa.normal, Sub(pa, pc)));
            const Vec3 t2 = Normalized(Cross(fd.normal, Sub(pb, pd)));
            const Vec3 b1 = Cross(t1, fa.normal), b2 = Cross(t2, fd.normal);
            fa.tangent = b1;
            fa.bitangent = t1;
            fd.tangent = b2;
            fd.bitangent = t2;
            fm.tangent = Normalized(Add(b1, b2));
            fm.bitangent = Normalized(Add(t1, t2));
        }
    }
    // When shared, the first quad to use a vertex fixes its position and frame. Two rows of three
    // columns take 4 + 2 = 6 vertices, against 8 unshared.
    const bool unshared = (c.flags & GR_STREAK_UNSHARED) != 0;
    if (unshared || A.vertex == NO_VERTEX)
        out = WriteVertex(b, out, A, pa, fa);
    if (unshared || B.vertex == NO_VERTEX)
        out = WriteVertex(b, out, B, pb, fm);
    if (unshared || C.vertex == NO_VERTEX)
        out = WriteVertex(b, out, C, pc, fm);
    // D needs no check: its entry was made in this call, so it has no vertex yet.
    out = WriteVertex(b, out, D, pd, fd);
    ASSERTMSG(b.quadsWritten < c.quadCount, "builder->quadsWritten < builder->commonData->quadCount");
    Quad& q = b.quads[b.quadsWritten++];
    q = {{A.vertex, B.vertex, C.vertex, D.vertex}, 0};
    if (b.renderFlags & SORTED_PASSES) {
        const Vec3 mid = Mul(Add(Add(pa, pb), Add(pc, pd)), 0.25f);
        q.depth = Dot(mid, Row(b.toView, 2));
    }
    return out;
}

// The byte step lets one loop walk both packed segments and the points embedded in the anchors.
uint8_t* BuildSegments(Builder& b, uint32_t count, const GrStreakSegment* segments, size_t step, uint8_t* out) {
    for (uint32_t i = 0; i < count; ++i) {
        // After a restart the old strip must not connect to the anchors, so the walk ends with the
        // ring's segments.
        if (b.h >= b.common->segmentCount && b.common->restart)
            break;
        out = BuildSegment(b, *reinterpret_cast<const GrStreakSegment*>(reinterpret_cast<const uint8_t*>(segments) + i * step), out);
    }
    return out;
}

// Back to front: largest depth first. Quicksort over an explicit stack.
void SortQuads(Quad* quads, uint32_t count) {
    struct Range {
        uint32_t lo, hi;  // inclusive
    };
    Range stack[32];
    uint32_t top = 0;
    // Needs a count of at least 1, since 0 would wrap; BuildIndices calls this for two or more
    // quads.
    Range r = {0, count - 1};
    for (;;) {
        while (r.lo < r.hi) {
            const uint32_t mid = r.lo + (r.hi - r.lo) / 2;
            std::swap(quads[r.lo], quads[mid]);
            const float pivot = quads[r.lo].depth;
            uint32_t last = r.lo;
            // Afterwards lo + 1 to last hold the deeper quads. Ties go to the right part, so quads
            // of equal depth may change order.
            for (uint32_t i = r.lo + 1; i <= r.hi; ++i)
                if (quads[i].depth > pivot)
                    std::swap(quads[++last], quads[i]);
            std::swap(quads[r.lo], quads[last]);
            Range left = {r.lo, last ? last - 1 : 0}, right = {last + 1, r.hi};
            const bool leftEmpty = last == r.lo;
            if (leftEmpty) {
                r = right;
                continue;
            }
            const uint32_t leftSize = last - r.lo, rightSize = r.hi >= last + 1 ? r.hi - last : 0;
            // Stacking the larger part and continuing with the smaller at least halves the range
            // per push, so 32 entries are enough for any 32-bit count.
            Range big = leftSize > rightSize ? left : right, small = leftSize > rightSize ? right : left;
            ASSERTMSG(top < 32, "stackDepth < 32");
            if (big.lo < big.hi)
                stack[top++] = big;
            r = small;
        }
        if (top == 0)
            break;
        r = stack[--top];
    }
}

uint16_t* BuildIndices(Builder& b, uint16_t* indices) {
    const GrStreakCommonData& c = *b.common;
    // The quad and vertex counts were announced before the build, so a mismatch means the
    // connection rules here and the counting disagree.
    ASSERTMSG(b.quadsWritten == c.quadCount, "builder->quadsWritten == builder->commonData->quadCount");
    ASSERTMSG(b.verticesWritten == c.vertexCount, "builder->verticesWritten == builder->commonData->vertexCount");
    if ((b.renderFlags & SORTED_PASSES) && b.quadsWritten > 1)
        SortQuads(b.quads, b.quadsWritten);
    uint16_t* dest = indices;
    for (uint32_t i = 0; i < b.quadsWritten; ++i) {
        const uint16_t* q = b.quads[i].corner;
        // Triangles A, B, C and C, B, D, with the same winding.
        const uint16_t six[6] = {q[0], q[1], q[2], q[2], q[1], q[3]};
        std::memcpy(dest, six, sizeof(six));
        dest += 6;
    }
    ASSERTMSG(dest == indices + c.indexCount, "idxDest == indices + commonData->indexCount");
    return dest;
}

}  // namespace

void GrStreakBuildGeometry(const GrStreakCommonData* common, const Mat34& toView, uint32_t renderFlags,
                           void* vertices, uint16_t* indices) {
    ASSERTMSG(common, "builder");
    ASSERTMSG(vertices, "vtxOut");
    ASSERTMSG(indices, "indices");
    // Shared by every streak; one output runs at a time, on the client thread.
    static std::vector<Quad> quadScratch;
    static std::vector<RowEntry> rowScratch;
    if (quadScratch.size() < common->quadCount)
        quadScratch.resize(common->quadCount);
    // Two rows, the size of the ring BuildSegment indexes. The scratch grows but never shrinks.
    if (rowScratch.size() < 2u * common->anchorCount)
        rowScratch.resize(2u * common->anchorCount);
    Builder b = {};
    b.toView = toView;
    Invert3(toView, b.inverse);
    b.common = common;
    b.quads = quadScratch.data();
    b.rows = rowScratch.data();
    b.renderFlags = renderFlags;
    b.stride = GrFvfCalcStride(common->fvf);
    uint8_t* out = static_cast<uint8_t*>(vertices);
    if (common->anchorCount && common->segments) {
        const uint32_t count = common->segmentCount, capacity = common->segmentCapacity, start = common->segmentStart;
        // Splits a wrapped ring in two. With capacity 8, start 6 and count 4, first is 2: segments
        // 6 and 7 are walked, then 0 and 1.
        const uint32_t first = count && start + count > capacity ? capacity - start : count;
        out = BuildSegments(b, first, common->segments + start, sizeof(GrStreakSegment), out);
        out = BuildSegments(b, count - first, common->segments, sizeof(GrStreakSegment), out);
    }
    if (common->anchorCount)
        out = BuildSegments(b, common->anchorCount, &common->anchors[0].point, sizeof(GrStreakAnchor), out);
    ASSERTMSG(out == static_cast<uint8_t*>(vertices) + static_cast<size_t>(b.stride) * b.verticesWritten,
              "vtxOut == vertices + stride * verticesWritten");
    BuildIndices(b, indices);
}
