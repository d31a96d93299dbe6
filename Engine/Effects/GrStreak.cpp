/*
 * Simulates ribbons trailing behind a row of moving anchors. Setters record where the anchors are;
 * Advance then spawns rows of segments along their path, ages and moves the older rows, and
 * updates bounds and geometry counts, which Output uses to fill vertex and index buffers. Segments
 * live in a ring buffer, oldest first, in whole rows of one segment per anchor, so a change to the
 * anchor layout goes through Recount, which makes the next Advance throw the ring away. For a
 * step, set the anchor transforms first and then call Advance, since it treats the last recorded
 * move as the distance travelled. A looped streak ends with a closing anchor that mirrors the
 * first and has to be kept in step with it.
 */
#include "Engine/Effects/GrStreak.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrEffectsMath.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrFvf.h"
#include "Services/Hermite/Hermite.h"

namespace {

using namespace EffectsMath;

// Upper limit for the 16-bit segment counts and for the vertices that 16-bit indices can address.
constexpr uint32_t MAX_WORD = 0xFFFF;
// Longest time one Advance simulates; whatever exceeds it is dropped, not caught up later.
constexpr float STREAK_DT_MAX = 0.1f;
// Travel within one Advance above which the ribbon is cut instead of being stretched across the
// gap.
constexpr float STREAK_JUMP = 1000.0f;

// ANCHOR_RESET makes the next transform wipe the anchor's history. ANCHOR_FIRST_MOVE marks that
// only one position is known, so the next move cannot fit a circle yet. ANCHOR_VISIBLE decides
// whether the anchor counts towards travel and whether its segments keep their alpha.
enum : uint32_t {
    ANCHOR_RESET = 1,
    ANCHOR_FIRST_MOVE = 2,
    ANCHOR_VISIBLE = 4,
};

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return Add(a, Mul(Sub(b, a), t));
}


// Both base classes have reference counting; here the interface's calls all forward to the
// dynaset's single count. m_common is public because GrStreakGetCommonData hands out its address.
class CGrStreak final : public IGrStreak, public CIGrDynaset {
public:
    CGrStreak(uint32_t fvf, const Vec3& acceleration, float spawnDist, float texScale, float noise, float jitter,
              float wind, const Vec3& velocity, uint32_t flags, uint32_t anchorCapacity)
        : CIGrDynaset(0, GR_DYNASET_TYPE_STREAK) {
        // One anchor more than the capacity is allocated, so a capacity of zero still gives a real
        // block.
        m_common.anchors = static_cast<GrStreakAnchor*>(MEM_ALLOC_ZERO(
            GR_EFFECTS_ARENA, static_cast<uint32_t>(sizeof(GrStreakAnchor) * (anchorCapacity + 1)), 0));
        m_common.anchorCapacity = static_cast<uint16_t>(anchorCapacity);
        m_common.fvf = fvf;
        StoreParams(spawnDist, texScale, noise, jitter, wind, acceleration, velocity, flags);
        // The fixed seed makes streaks draw the same jitter sequence from the start.
        RandSeed(&m_rand, 0);
    }
    ~CGrStreak() override {
        MemFree(m_common.anchors);
        MemFree(m_common.segments);
    }

    void Release() override { CIGrDynaset::Release(); }
    void AddRef() override { CIGrDynaset::AddRef(); }
    uint32_t GetRefCount() const override { return CIGrDynaset::GetRefCount(); }

    // Returns the new anchor's index, or ~0u when there is no room. A loop's first anchor takes
    // two slots, itself and its closing copy; later ones are inserted before the closing anchor.
    // With A, A' stored, adding B gives A, B, A' and returns 1.
    uint32_t AddAnchor(float lifetime, float falloff, float texV, uint32_t flags, bool recount) override {
        GrStreakCommonData& c = m_common;
        c.texU = 0;
        m_prevHeadU = 0;
        const bool loop = (c.flags & GR_STREAK_LOOP) != 0;
        const uint32_t needed = loop && c.anchorCount == 0 ? 2u : 1u;
        if (c.anchorCount + needed > c.anchorCapacity) {
            LogPrintf(LOG_ERROR, "Streak: more anchors than its %u are refused", c.anchorCapacity);
            return ~0u;
        }
        GrStreakAnchor fresh = {};
        fresh.point.lifetime = fresh.point.life = lifetime;
        fresh.point.falloff = falloff;
        fresh.point.v = texV;
        fresh.point.flags = flags;
        fresh.state = ANCHOR_RESET;
        uint32_t index;
        if (loop && c.anchorCount == 0) {
            c.anchors[0] = c.anchors[1] = fresh;
            c.anchorCount = 2;
            index = 0;
        } else if (loop) {
            index = c.anchorCount - 1u;
            c.anchors[c.anchorCount] = c.anchors[index];  // the closing anchor moves up
            c.anchors[index] = fresh;
            ++c.anchorCount;
        } else {
            index = c.anchorCount++;
            c.anchors[index] = fresh;
        }
        // Callers adding several anchors may recount just with the last one. Until then the
        // sub-streak numbers and the segment ring do not match the anchor count, so Advance must
        // not run in between.
        if (recount)
            Recount();
        return index;
    }

    void Advance(float dt, const Vec3& wind, float scale) override;
    float GetMaxRemainingLife() const override { return m_maxRemaining; }
    CIGrDynaset* GetDynaset() override { return this; }

    // Segments copy these colours when they are spawned, so a change shows on new rows and not on
    // the existing trail.
    void SetAnchorColors(uint32_t anchor, uint32_t colorStart, uint32_t colorEnd) override {
        ASSERTMSG(anchor < m_common.anchorCount, "anchor < (unsigned)m_commonData->anchorCount");
        m_common.anchors[anchor].point.colorStart = colorStart;
        m_common.anchors[anchor].point.colorEnd = colorEnd;
        if ((m_common.flags & GR_STREAK_LOOP) && anchor == 0) {
            GrStreakAnchor& closing = m_common.anchors[m_common.anchorCount - 1];
            closing.point.colorStart = colorStart;
            closing.point.colorEnd = colorEnd;
        }
    }

    // The first four pointers set the start colour and the last four the end colour; a null
    // pointer leaves its channel as it was. Channel 6, for example, is colour 6 / 4 = 1 and shift
    // entry 6 & 3 = 2, the lowest byte of the end colour.
    void SetAnchorColorChannels(uint32_t anchor, const float* const channels[8]) override {
        ASSERTMSG(anchor < m_common.anchorCount, "anchor < (unsigned)m_commonData->anchorCount");
        static const uint32_t shifts[4] = {16, 8, 0, 24};
        uint32_t colors[2] = {m_common.anchors[anchor].point.colorStart, m_common.anchors[anchor].point.colorEnd};
        for (uint32_t k = 0; k < 8; ++k) {
            if (!channels[k])
                continue;
            // Clamps to 0..1, and NaN fails both comparisons and becomes 0. The byte is truncated,
            // not rounded: 0.5 gives 127.
            const float v = *channels[k] > 1.0f ? 1.0f : (*channels[k] > 0.0f ? *channels[k] : 0.0f);
            const uint32_t byte = static_cast<uint32_t>(v * 255.0f);
            uint32_t& color = colors[k / 4];
            color = (color & ~(0xFFu << shifts[k & 3])) | (byte << shifts[k & 3]);
        }
        SetAnchorColors(anchor, colors[0], colors[1]);
    }

    // Shifts the anchor's history by one position and derives the tangent that Advance uses for
    // its spawn curves. Advance does not shift the history itself, so without a new call here it
    // would use the same move again.
    void SetAnchorTransform(uint32_t anchor, const Mat34& m, bool visible) override {
        ASSERTMSG(anchor < m_common.anchorCount, "anchorIndex < m_commonData->anchorCount");
        GrStreakAnchor& a = m_common.anchors[anchor];
        const Vec3 now = Translation(m);
        const Vec3 negY = {-m.m[1], -m.m[5], -m.m[9]};
        // While the last Advance was not emitting, the anchor keeps no history. When emission
        // resumes, the ribbon therefore starts at the current place and not at the point where it
        // stopped.
        if ((a.state & ANCHOR_RESET) || !m_wasEmitting) {
            a.point.position = a.previous = a.earlier = now;
            a.tangent = a.previousTangent = negY;
            // A plain assignment, which also drops the reset and visible bits; visibility is set
            // again below.
            a.state = ANCHOR_FIRST_MOVE;
        } else {
            a.earlier = a.previous;
            a.previous = a.point.position;
            a.point.position = now;
            a.previousTangent = a.tangent;
            const Vec3 move = Sub(a.point.position, a.previous);
            if (a.state & ANCHOR_FIRST_MOVE) {
                // Two positions do not define a circle, so the matrix's negative Y axis gives the
                // direction. Scaling by the distance moved matches the length that CircleTangent
                // returns.
                a.tangent = Mul(negY, Length(move));
                a.state &= ~ANCHOR_FIRST_MOVE;
            } else {
                a.tangent = CircleTangent(a.earlier, a.previous, a.point.position);
            }
        }
        if (visible)
            a.state |= ANCHOR_VISIBLE;
        else
            a.state &= ~ANCHOR_VISIBLE;
        if ((m_common.flags & GR_STREAK_LOOP) && anchor == 0) {
            GrStreakAnchor& closing = m_common.anchors[m_common.anchorCount - 1];
            closing.point.position = a.point.position;
            closing.previous = a.previous;
            closing.earlier = a.earlier;
            closing.tangent = a.tangent;
            closing.previousTangent = a.previousTangent;
            closing.state = a.state;
        }
    }

    void SetEmitting(bool on) override { m_emitting = on; }

    void SetAnchorParams(uint32_t anchor, float lifetime, float falloff, float texV, uint32_t flags) override {
        ASSERTMSG(anchor < m_common.anchorCount, "anchor < (unsigned)m_commonData->anchorCount");
        const uint32_t last = m_common.anchorCount - 1u;
        const bool closing = (m_common.flags & GR_STREAK_LOOP) && anchor == 0 && last > 0;
        // When there is no closing anchor to update, both passes write the same anchor, which
        // changes nothing the second time.
        for (uint32_t i : {anchor, closing ? last : anchor}) {
            GrStreakAnchor& a = m_common.anchors[i];
            a.point.lifetime = lifetime;
            a.point.falloff = falloff;
            a.point.v = texV;
            a.point.flags = flags;
            a.state |= ANCHOR_RESET;
        }
        Recount();
    }

    void SetParams(float spawnDist, float texScale, float noise, float jitter, float wind, const Vec3& acceleration,
                   const Vec3& velocity, uint32_t flags) override {
        StoreParams(spawnDist, texScale, noise, jitter, wind, acceleration, velocity, flags);
        // Comes after StoreParams because the bounds' space depends on the new flags. The recount
        // that follows also discards the present trail at the next Advance.
        ClearBounds();
        Recount();
    }

    // Removes from the end of the list, and at least two anchors must remain. In a loop A, B, C,
    // A' removing one moves A' into C's slot and leaves A, B, A'.
    void RemoveAnchors(uint32_t count) override {
        GrStreakCommonData& c = m_common;
        c.texU = 0;
        m_prevHeadU = 0;
        ASSERTMSG(count <= (unsigned)c.anchorCount, "count <= (unsigned)m_commonData->anchorCount");
        const uint32_t remaining = c.anchorCount - count;
        if (count && (c.flags & GR_STREAK_LOOP))
            c.anchors[remaining - 1] = c.anchors[c.anchorCount - 1];  // the closing anchor moves down
        c.anchorCount = static_cast<uint16_t>(remaining);
        ASSERTMSG(c.anchorCount > 1, "m_commonData->anchorCount > 1");
        Recount();
    }

    void DebugDraw(CGrDebugModel* drawer) const override {
        if (!drawer)
            return;
        const uint32_t colors[3] = {0xFFFFFFFF, 0xFFFFFF00, 0xFFFF8000};
        const Vec3 h = {0.05f, 0.05f, 0.05f};
        for (uint32_t i = 0; i < m_common.anchorCount; ++i) {
            const GrStreakAnchor& a = m_common.anchors[i];
            const Vec3 points[3] = {a.point.position, a.previous, a.earlier};
            for (uint32_t k = 0; k < 3; ++k)
                drawer->AddBox(Sub(points[k], h), Add(points[k], h), colors[k], nullptr);
            drawer->AddLine(a.point.position, Add(a.point.position, a.tangent), 0xFF00FF00);
        }
    }

    uint32_t GetVertexFormat() const override { return m_common.fvf; }
    uint32_t NeedsConversion(uint32_t requestedFvf) const override { return requestedFvf != m_common.fvf; }
    const void* GetRenderData() override { return GrStreakGetCommonData(this); }
    void Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount, uint16_t* indices,
                const GrDynasetConvertArgs& args, uint32_t* converted) override {
        // World positions, unless the streak lives in its owner's space.
        if (converted)
            *converted = (m_common.flags & GR_STREAK_LOCAL) ? 0 : 1;
        // An empty streak writes no geometry, but the caller has already been told which space it
        // uses.
        if (vertexCount == 0 || indexCount == 0)
            return;
        ASSERTMSG(destFvf == m_common.fvf, "vertexFvf == m_commonData->fvf");
        // The buffers must be sized from GetVertexCount and GetIndexCount after the last Advance,
        // since the builder works from those same counts.
        ASSERTMSG(vertexCount >= m_common.vertexCount && indexCount >= m_common.indexCount,
                  "the buffers hold the streak's counts");
        Mat34 view, toView;
        MathMat34Identity(&view);
        if (args.frustum) {
            GrFrustumExtents extents;
            GrFrustumGetExtents(args.frustum, &extents);
            for (uint32_t row = 0; row < 3; ++row)
                for (uint32_t column = 0; column < 4; ++column)
                    view.m[4 * row + column] = extents.view.m[row][column];
        }
        // Local segments first pass through the owner's matrix and then the view; world segments
        // need the view alone.
        if ((m_common.flags & GR_STREAK_LOCAL) && args.matrices)
            MathMat34Multiply(&toView, args.matrices[0], view);
        else
            toView = view;
        GrStreakBuildGeometry(&m_common, toView, args.options, vertices, indices);
    }
    uint32_t GetIndexCount() const override { return m_common.indexCount; }
    uint32_t GetVertexCount() const override { return m_common.vertexCount; }

    GrStreakCommonData m_common = {};

private:
    // Tangent at p2 of the circle through the three points, as long as the last chord. For
    // (0,0,0), (1,0,0), (1,1,0) the centre comes out at (0.5, 0.5, 0) and the tangent is (-0.707,
    // 0.707, 0), so the curve keeps turning instead of following the chord (0, 1, 0).
    static Vec3 CircleTangent(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
        const Vec3 d1 = Sub(p1, p0), d2 = Sub(p2, p1);
        const float l1 = Length(d1), l2 = Length(d2);
        // Very short chords have no dependable direction, and dividing by their length could blow
        // up.
        if (l1 < 1e-3f || l2 < 1e-3f)
            return d2;
        const Vec3 e1 = Mul(d1, 1 / l1), e2 = Mul(d2, 1 / l2);
        // Chords within about one degree of parallel, forwards or straight back, have a nearly
        // zero cross product and so no usable plane; the last chord serves as the tangent.
        if (std::fabs(Dot(e1, e2)) > 0.9998476f)
            return d2;
        // The centre: where the chords' perpendicular bisectors meet.
        const Vec3 n = Normalized(Cross(d1, d2));
        const Vec3 m1 = Mul(Add(p0, p1), 0.5f), m2 = Mul(Add(p1, p2), 0.5f);
        const Vec3 b1 = Cross(n, e1), b2 = Cross(n, e2);
        // m1 + s b1 = m2 + r b2, solved in the plane.
        const Vec3 w = Sub(m2, m1);
        const float a = Dot(b1, b1), b = Dot(b1, b2), c = Dot(b2, b2);
        const float d = Dot(b1, w), e = Dot(b2, w);
        const float den = a * c - b * b;
        const Vec3 centre = std::fabs(den) > 1e-12f ? Add(m1, Mul(b1, (d * c - b * e) / den)) : m2;
        Vec3 t = Cross(n, Sub(p2, centre));
        // Of the two directions along the circle, take the one that agrees with the last move.
        if (Dot(t, d2) < 0)
            t = Mul(t, -1);
        return Mul(Normalized(t), l2);
    }

    // Rebuilds what is derived from the anchors. A break anchor ends its run but still joins the
    // anchor before it. With five anchors and a break at index 2, the runs are 0-1-2 and 3-4:
    // m_subStreaks is 2 and m_continuing is 1, which gives 2 + 1 = 3 quads and 2 * 2 + 1 = 5
    // vertices across one row.
    void Recount() {
        GrStreakCommonData& c = m_common;
        m_maxLifetime = 0;
        for (uint32_t i = 0; i < c.anchorCount; ++i)
            m_maxLifetime = std::fmax(m_maxLifetime, c.anchors[i].point.lifetime);
        // Spreads V evenly over the anchors unless the caller's values are to be kept: five
        // anchors get 0, 0.25, 0.5, 0.75 and 1.
        if (!(c.flags & GR_STREAK_KEEP_TEXV) && c.anchorCount > 1)
            for (uint32_t i = 0; i < c.anchorCount; ++i)
                c.anchors[i].point.v = static_cast<float>(i) / static_cast<float>(c.anchorCount - 1);
        bool connected = false;
        uint32_t sub = 0;
        m_subStreaks = 0;
        m_continuing = 0;
        for (uint32_t i = 0; i < c.anchorCount; ++i) {
            GrStreakSegment& p = c.anchors[i].point;
            if (p.flags & GR_STREAK_ANCHOR_BREAK) {
                p.subStreak = sub;
                if (connected)
                    ++sub;
                connected = false;
                continue;
            }
            p.subStreak = sub;
            // A run needs a second anchor: a last anchor right after a break
            // joins nothing.
            if (!connected) {
                if (i + 1 < c.anchorCount)
                    ++m_subStreaks;
            }
            else if (i + 1 < c.anchorCount)
                ++m_continuing;
            connected = true;
        }
        // Old rows may have another length or other sub-streak numbers, so they cannot be read
        // with the new layout.
        m_resetSegments = true;
    }

    // Appends a slot at the new end of the ring and may reallocate it. A reference obtained
    // earlier is therefore dead after the next call. The slot can still hold an expired segment,
    // so the caller clears it.
    GrStreakSegment& TakeSlot() {
        GrStreakCommonData& c = m_common;
        if (c.segmentCount == c.segmentCapacity) {
            const uint32_t capacity = c.segmentCapacity ? 2u * c.segmentCapacity : 16u;
            ASSERTMSG(capacity <= MAX_WORD + 1u, "newCapacity <= MAX_WORD");
            GrStreakSegment* ring = static_cast<GrStreakSegment*>(
                MEM_ALLOC_ZERO(GR_EFFECTS_ARENA, static_cast<uint32_t>(sizeof(GrStreakSegment) * capacity), 0));
            // Unrolls the ring so that the oldest segment lands at index 0, which is why the start
            // is reset below.
            for (uint32_t i = 0; i < c.segmentCount; ++i)
                ring[i] = c.segments[(c.segmentStart + i) % c.segmentCapacity];
            MemFree(c.segments);
            c.segments = ring;
            c.segmentStart = 0;
            // The capacity has 16 bits: 65536 would be stored as zero, so it is held at 65535.
            c.segmentCapacity = static_cast<uint16_t>(capacity > MAX_WORD ? MAX_WORD : capacity);
        }
        const uint32_t slot = (c.segmentStart + c.segmentCount) % c.segmentCapacity;
        ++c.segmentCount;
        return c.segments[slot];
    }

    // Index 0 is the oldest segment, wherever it lies in the ring. The ring must have been
    // allocated, because the capacity is the divisor.
    GrStreakSegment& Segment(uint32_t i) {
        return m_common.segments[(m_common.segmentStart + i) % m_common.segmentCapacity];
    }

    void ZeroGeometry() {
        m_common.indexCount = m_common.quadCount = m_common.rowCount = m_common.vertexCount = 0;
        ClearBounds();
    }

    void CountGeometry();
    void StoreParams(float spawnDist, float texScale, float noise, float jitter, float wind, const Vec3& acceleration,
                     const Vec3& velocity, uint32_t flags) {
        m_common.spawnDist = spawnDist;
        // A texture scale of zero gives an inverse of zero, which stops U from scrolling and
        // avoids the division.
        m_common.texScaleInv = texScale != 0 ? 1 / texScale : 0;
        m_common.flags = flags;
        m_worldSpace = (flags & GR_STREAK_LOCAL) ? 0 : 1;
        m_noise = 0.75f * noise;
        m_jitter = jitter;
        m_wind = wind;
        m_acceleration = acceleration;
        m_velocity = velocity;
    }
    // Zero bounds, in the streak's own space.
    void ClearBounds() { GrDynasetSetBounds(this, {}, {}, (m_common.flags & GR_STREAK_LOCAL) ? 0 : 1); }

    Vec3 m_acceleration;
    Vec3 m_velocity;
    // Unit direction that turns slowly with m_wobbleTime and pushes the drift sideways.
    Vec3 m_wobble = {0, 0, 0};
    // Travel not yet covered by spawned rows. After spawning it is usually negative, and its size
    // is then the distance left until the next row.
    float m_accumulator = 0;
    // Head U at the end of the last Advance, the far end of the U interpolation for rows spawned
    // within a step.
    float m_prevHeadU = 0;
    float m_maxLifetime = 0;
    float m_noise;
    float m_wobbleTime = 0;
    float m_maxRemaining = 0;
    float m_jitter;
    float m_wind;
    uint32_t m_subStreaks = 0;
    uint32_t m_continuing = 0;
    bool m_emitting = false;
    bool m_resetSegments = false;
    // Emission state as the last Advance saw it. Comparing it with m_emitting reveals a start or
    // stop.
    bool m_wasEmitting = true;
    // Limits the size error to one log line until the streak fits again.
    bool m_tooLarge = false;
    RandState m_rand;
};

// Sorts rows into strip starts, strip ends and those in between, then derives the buffer sizes.
// One strip of four rows with four unbroken anchors has 1 start, 1 head and 2 continuing rows.
// Joined to the live anchors, that is (2 + 1 + 1) * 3 = 12 quads, 72 indices and (1 + 2 * 1 + 2) *
// 4 = 20 shared vertices.
void CGrStreak::CountGeometry() {
    GrStreakCommonData& c = m_common;
    const uint32_t rows = c.anchorCount ? c.segmentCount / c.anchorCount : 0;
    uint32_t starts = 0, heads = 0, continuing = 0;
    for (uint32_t r = 0; r < rows; ++r) {
        const bool start = (Segment(r * c.anchorCount).flags & GR_STREAK_SEGMENT_STRIP_START) != 0;
        const bool newestOfStrip =
            r + 1 == rows || (Segment((r + 1) * c.anchorCount).flags & GR_STREAK_SEGMENT_STRIP_START);
        if (start)
            ++starts;
        else if (newestOfStrip)
            ++heads;
        else
            ++continuing;
    }
    const uint32_t q = m_subStreaks + m_continuing, v = 2 * m_subStreaks + m_continuing;
    c.quadCount = (continuing + heads + (c.restart ? 0 : 1)) * q;
    const bool newestIsStart =
        rows && (Segment((rows - 1) * c.anchorCount).flags & GR_STREAK_SEGMENT_STRIP_START);
    // Vertex rows that the head count does not cover. After a restart nothing joins the live
    // anchors, so there are none. Otherwise the live row adds one, and a newest strip consisting
    // of a start row alone adds that row too.
    const uint32_t g = c.restart ? 0 : newestIsStart ? 2 : 1;
    c.vertexCount = (c.flags & GR_STREAK_UNSHARED) ? 4 * c.quadCount : (g + 2 * heads + continuing) * v;
    c.indexCount = 6 * c.quadCount;
    c.rowCount = starts + heads + continuing;
    // The indices are 16-bit: a streak beyond them draws nothing.
    if (c.vertexCount > MAX_WORD) {
        if (!m_tooLarge)
            LogPrintf(LOG_ERROR, "Streak: %u vertices exceed the 16-bit indices; not drawn", c.vertexCount);
        m_tooLarge = true;
        c.indexCount = c.quadCount = c.vertexCount = 0;
    } else {
        m_tooLarge = false;
    }
}

void CGrStreak::Advance(float dt, const Vec3& windVector, float scale) {
    // Written as a negation so that NaN leaves as well as zero and negative times.
    if (!(dt > 0))
        return;
    dt = std::fmin(dt, STREAK_DT_MAX);
    GrStreakCommonData& c = m_common;
    const uint32_t n = c.anchorCount;
    if (n < 2) {
        ZeroGeometry();
        return;
    }
    bool changed = false;
    if (m_resetSegments) {
        const uint32_t bytes = n * static_cast<uint32_t>(sizeof(GrStreakSegment));
        uint32_t p = 1;
        while (p < bytes)
            p <<= 1;
        // The size of one row is rounded up to a power of two and multiplied by four, so the new
        // ring holds at least four rows before it has to grow.
        const uint32_t capacity = 4 * p / static_cast<uint32_t>(sizeof(GrStreakSegment));
        ASSERTMSG(capacity <= MAX_WORD, "newCapacity <= MAX_WORD");
        MemFree(c.segments);
        c.segments = static_cast<GrStreakSegment*>(
            MEM_ALLOC_ZERO(GR_EFFECTS_ARENA, static_cast<uint32_t>(sizeof(GrStreakSegment) * capacity), 0));
        c.segmentCapacity = static_cast<uint16_t>(capacity);
        c.segmentCount = c.segmentStart = 0;
        m_resetSegments = false;
        changed = true;
    }
    // Expiry, whole rows from the oldest; one expired row stays as the tail.
    uint32_t expired = 0;
    // Stops at the first living segment, so a younger expired segment behind a longer-lived one
    // waits its turn.
    while (expired < c.segmentCount && Segment(expired).life <= 0)
        ++expired;
    const uint32_t k = expired / n;
    if (k >= 1) {
        // The expired row that stays is the far edge of the quads to the next living row; dropping
        // it would make the tail jump. With n = 4 and 9 expired segments, k is 2 and one row goes.
        // A sole remaining row is dropped outright.
        const uint32_t drop = (k == 1 && c.segmentCount == n) ? 1 : k - 1;
        c.segmentStart = static_cast<uint16_t>((c.segmentStart + drop * n) % (c.segmentCapacity ? c.segmentCapacity : 1));
        c.segmentCount = static_cast<uint16_t>(c.segmentCount - drop * n);
        changed = true;
    }
    // Drift.
    Vec3 drift;
    if (m_noise == 0 || (m_velocity.x == 0 && m_velocity.y == 0 && m_velocity.z == 0)) {
        drift = Mul(m_velocity, dt);
    } else {
        m_wobbleTime += dt;
        const float t = m_wobbleTime;
        const Vec3 d = Normalized({std::sin(3 * t), std::sin(1.5f * t + 1.6f), std::cos(t)});
        // Moves the wobble a fraction dt towards its target. The clamped step keeps that fraction
        // at 0.1 or less, so the direction changes smoothly.
        m_wobble = Normalized(Add(Mul(m_wobble, 1 - dt), Mul(d, dt)));
        // Removing the part along the velocity leaves a sideways push, which is then blended with
        // the forward direction by m_noise.
        const Vec3 p = Sub(m_wobble, GrVec3Project(m_velocity, m_wobble));
        drift = Mul(Lerp(Normalized(m_velocity), p, m_noise), dt * Length(m_velocity));
    }
    // Curves and travelled distance.
    std::vector<HermiteSegment> curves(n);
    float D = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const GrStreakAnchor& a = c.anchors[i];
        HermiteSegmentInit(&curves[i], Add(a.previous, drift), a.point.position, a.previousTangent, a.tangent);
        // The fastest visible anchor sets the travel for the whole row; hidden anchors cannot
        // cause spawning.
        if (a.state & ANCHOR_VISIBLE)
            D = std::fmax(D, Length(Sub(a.point.position, a.previous)));
    }
    // Counting the drift lets a streak with still anchors spawn rows as its trail moves away.
    D += Length(drift);
    if (!(c.flags & GR_STREAK_U_BY_AGE)) {
        // U runs downwards with distance. With a texture scale of 50, a scale of 1 and a travel of
        // 5 it drops by 0.1. The restart from zero further down keeps floats precise, as near a
        // million their steps are already 0.0625.
        if (scale != 0)
            c.texU -= std::fmax(c.texScaleInv * D / scale, 0.0f);
        if (c.texU < -1e6f)
            c.texU = 0;
        for (uint32_t i = 0; i < n; ++i)
            c.anchors[i].point.u = c.texU;
    }
    std::vector<Vec3> centres;
    if (c.flags & GR_STREAK_CONTRACT) {
        // Leaves out the closing anchor, which would count the first one twice and pull the centre
        // towards it.
        const uint32_t last = (c.flags & GR_STREAK_LOOP) ? n - 1 : n;
        std::vector<uint32_t> counts;
        for (uint32_t i = 0; i < last; ++i) {
            const uint32_t s = c.anchors[i].point.subStreak;
            if (s >= centres.size()) {
                centres.resize(s + 1, Vec3{0, 0, 0});
                counts.resize(s + 1, 0);
            }
            centres[s] = Add(centres[s], c.anchors[i].point.position);
            ++counts[s];
        }
        for (size_t s = 0; s < centres.size(); ++s)
            if (counts[s])
                centres[s] = Mul(centres[s], 1.0f / static_cast<float>(counts[s]));
    }
    const bool reset = D > STREAK_JUMP || (m_emitting && !m_wasEmitting);
    bool resetPending = reset;
    const float spacing = c.spawnDist * scale;
    if (m_emitting && spacing != 0) {
        m_accumulator += D;
        // Spawns rows from the start of the step towards the present. With spacing 2, travel 5 and
        // an empty accumulator, t is 1, 0.6 and 0.2, which places rows 0, 2 and 4 units along. The
        // remainder of -1 puts the next row one unit into the following step. A pending reset gets
        // its row even when no distance is owed.
        while (m_accumulator > 1e-6f || (resetPending && !c.restart)) {
            // Rows beyond the 16-bit ring are not dropped.
            if (c.segmentCount + n > MAX_WORD) {
                // Forgets the owed distance, so no burst of rows follows once there is room again.
                m_accumulator = 0;
                break;
            }
            // Fraction of the step lying between the row's birth and now: 1 is the start of the
            // step, 0 the present.
            float t = D != 0 ? m_accumulator / D : 1;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            const bool resetRow = resetPending && !c.restart;
            const uint32_t rowStart = c.segmentCount;
            for (uint32_t i = 0; i < n; ++i) {
                GrStreakAnchor& a = c.anchors[i];
                GrStreakSegment& s = TakeSlot();
                s = {};
                // A row born earlier in the step has already aged. At t = 0.6 and dt = 0.1 it
                // starts with 0.06 less life, so rows from one step do not all expire together.
                s.life = a.point.lifetime - t * dt;
                s.colorStart = a.point.colorStart;
                s.colorEnd = a.point.colorEnd;
                if (!(a.state & ANCHOR_VISIBLE)) {
                    // A hidden anchor still gets its segment, with zero alpha, because rows must
                    // stay complete.
                    s.colorStart &= 0xFFFFFF;
                    s.colorEnd &= 0xFFFFFF;
                }
                s.falloff = a.point.falloff;
                s.flags = a.point.flags;
                s.lifetime = a.point.lifetime;
                s.v = a.point.v;
                s.subStreak = a.point.subStreak;
                s.u = (c.flags & GR_STREAK_U_BY_AGE) ? 0 : a.point.u + (m_prevHeadU - a.point.u) * t;
                if (resetRow) {
                    // The row that closes the old strip ends where the anchors stood before the
                    // jump.
                    s.position = a.previous;
                    s.u = (c.flags & GR_STREAK_U_BY_AGE) ? 0 : m_prevHeadU;
                } else if (c.restart) {
                    // The first row after a restart sits at the live anchors and carries the start
                    // mark, so no quad links it to the strip before.
                    s.position = a.point.position;
                    s.flags |= GR_STREAK_SEGMENT_STRIP_START;
                } else {
                    HermiteSegmentEval(curves[i], 1 - t, &s.position);
                }
                if ((c.flags & GR_STREAK_CONTRACT) && s.subStreak < centres.size() && a.point.lifetime != 0)
                    s.velocity = Add(s.velocity, Mul(Sub(centres[s.subStreak], a.point.position), 1 / a.point.lifetime));
                if (m_jitter > 0) {
                    Vec3 ball;
                    RandUnitBall(&m_rand, &ball.x);
                    // Going only a tenth of the way to a new random point makes neighbouring rows
                    // jitter in similar directions, so the ribbon waves and does not turn ragged.
                    a.jitterDir = Lerp(a.jitterDir, ball, 0.1f);
                    s.velocity = Add(s.velocity, Mul(a.jitterDir, m_jitter * 100));
                }
            }
            if (c.flags & GR_STREAK_LOOP) {
                // Jitter is drawn separately for each anchor, so without this copy the loop would
                // open at its seam.
                GrStreakSegment& first = Segment(rowStart);
                GrStreakSegment& closing = Segment(rowStart + n - 1);
                closing.position = first.position;
                closing.velocity = first.velocity;
                closing.flags = first.flags;
                closing.u = first.u;
                closing.subStreak = first.subStreak;
            }
            if (resetRow) {
                // The next row will begin a new strip. The distance of the jump is dropped so that
                // the gap is not filled with rows.
                c.restart = 1;
                m_accumulator = 0;
                resetPending = false;
            } else {
                c.restart = 0;
                m_accumulator -= spacing;
            }
            changed = true;
        }
    } else if (!m_emitting && m_wasEmitting) {
        // Detaches the strip from the live anchors when emission stops; the rows left behind go on
        // moving and ageing.
        c.restart = 1;
        changed = true;
    }
    m_wasEmitting = m_emitting;
    // Must follow the spawn loop, which still interpolates from the previous head U.
    m_prevHeadU = c.texU;
    ASSERTMSG(c.segmentCount % n == 0, "common.segmentCount % anchorCount == 0");
    if (c.segmentCount < n) {
        ZeroGeometry();
        return;
    }
    // Expiry may have removed the row that began the oldest strip. Without a new mark,
    // CountGeometry would count quads leading to a row that is gone.
    for (uint32_t i = 0; i < n; ++i)
        Segment(i).flags |= GR_STREAK_SEGMENT_STRIP_START;
    m_maxRemaining = 0;
    Vec3 lo = Segment(0).position, hi = lo;
    const Vec3 accel = Add(m_acceleration, Mul(windVector, m_wind));
    for (uint32_t i = c.segmentCount; i-- > 0;) {
        GrStreakSegment& s = Segment(i);
        s.life = std::fmax(s.life - dt, 0.0f);
        m_maxRemaining = std::fmax(m_maxRemaining, s.life);
        // The velocity is updated before the position, so acceleration already acts within this
        // step. Rows spawned above go through the same ageing and movement.
        s.velocity = Add(s.velocity, Mul(accel, dt));
        s.position = Add(s.position, Add(Mul(s.velocity, dt), drift));
        if ((c.flags & GR_STREAK_U_BY_AGE) && s.life != s.lifetime && m_maxLifetime > 0)
            s.u += dt / m_maxLifetime;
        lo = {std::fmin(lo.x, s.position.x), std::fmin(lo.y, s.position.y), std::fmin(lo.z, s.position.z)};
        hi = {std::fmax(hi.x, s.position.x), std::fmax(hi.y, s.position.y), std::fmax(hi.z, s.position.z)};
    }
    // Coordinates beyond a million on an axis give zero bounds and an error instead of a huge box.
    const bool inRange = std::fabs(lo.x) <= 1e6f && std::fabs(lo.y) <= 1e6f && std::fabs(lo.z) <= 1e6f &&
                         std::fabs(hi.x) <= 1e6f && std::fabs(hi.y) <= 1e6f && std::fabs(hi.z) <= 1e6f;
    const uint32_t world = (c.flags & GR_STREAK_LOCAL) ? 0 : 1;
    if (inRange) {
        GrDynasetSetBoundsMinMax(this, lo, hi, world);
    } else {
        LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, "Invalid streak bounds (world space=%s)", world ? "true" : "false");
        ClearBounds();
    }
    // The counts depend on rows, strip marks and the restart state, not on positions, so a step
    // that merely moves segments can keep them.
    if (changed)
        CountGeometry();
}

}  // namespace

IGrStreak* GrStreakCreate(uint32_t texCoordCount, const Vec3& acceleration, float spawnDist, float texScale,
                          float noise, float jitter, float wind, const Vec3& velocity, uint32_t flags,
                          uint32_t anchorCount) {
    // Adds the loop flag's own bit as room for the closing anchor, which is one extra slot only as
    // long as that bit has the value 1.
    const uint32_t capacity = anchorCount + (flags & GR_STREAK_LOOP);
    ASSERTMSG(capacity <= MAX_WORD, "desiredAnchorCapacity <= MAX_WORD");
    // Done before the format is built, so a lit streak gets the tangent and bitangent as well as
    // the normal.
    if (flags & GR_STREAK_LIT)
        flags |= GR_STREAK_TANGENT_FRAME;
    // One bit per texture coordinate set, from bit 8 upwards and for at most eight sets: two sets
    // give ((1 << 2) - 1) << 8 = 0x300.
    uint32_t fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | ((((1u << (texCoordCount > 8 ? 8 : texCoordCount)) - 1) << 8));
    if (flags & GR_STREAK_LIT)
        fvf |= GR_FVF_NORMAL;
    if (flags & GR_STREAK_TANGENT_FRAME)
        fvf |= GR_FVF_TANGENT | GR_FVF_BITANGENT;
    CGrStreak* streak = MEM_NEW(GR_EFFECTS_ARENA, 0, CGrStreak)(fvf, acceleration, spawnDist, texScale, noise, jitter,
                                                               wind, velocity, flags, capacity);
    // This reference belongs to the caller, who gives it back through Release.
    streak->CIGrDynaset::AddRef();
    return streak;
}

// Projects b onto a, not a onto b: a = (2, 0, 0) and b = (3, 4, 0) give (3, 0, 0). An a of almost
// no length gives zero instead of a division by zero.
Vec3 GrVec3Project(const Vec3& a, const Vec3& b) {
    const float aa = Dot(a, a);
    return aa < 1e-12f ? Vec3{0, 0, 0} : Mul(a, Dot(a, b) / aa);
}

// The type must be checked because the cast below is unchecked. The pointer leads into the dynaset
// itself and is valid only while that lives.
GrStreakCommonData* GrStreakGetCommonData(CIGrDynaset* dynaset) {
    ASSERTMSG(dynaset, "dynaset");
    ASSERTMSG(dynaset->GetDynasetType() == GR_DYNASET_TYPE_STREAK,
              "dynaset->GetDynasetType() == GR_DYNASET_TYPE_STREAK");
    return &static_cast<CGrStreak*>(dynaset)->m_common;
}
