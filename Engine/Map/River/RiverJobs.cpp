/*
 * Builds the geometry of a reach from plain records and runs that work in one shared group of
 * jobs. RiverPlaceCurve derives the straight section and the bend, RiverWriteVertices samples them
 * row by row, and RiverWriteIndices assumes the same row layout, so the two have to change
 * together. The index step also reads the finished vertices back for validation and therefore has
 * to run after the vertex step. The job half keeps one process-wide state: workers touch its
 * atomic counter and their own marker, while the rest is unlocked and belongs to the thread that
 * queues and polls.
 */
#include "Engine/Map/River/RiverJobs.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrFvf.h"
#include "Services/JobManager/JobManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

Vec3 Add(const Vec3& a, const Vec3& b) {
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Scale(const Vec3& a, float k) {
    return Vec3{a.x * k, a.y * k, a.z * k};
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return Add(a, Scale(Sub(b, a), t));
}
// A vector too short to normalise becomes zero. For parallel directions in RiverPlaceCurve this
// gives a zero axis, which leads to the straight joint.
Vec3 Unit(const Vec3& v) {
    Vec3 out{};
    if (!MathNormalizeMin(&out, v, 1e-6f))
        out = Vec3{0, 0, 0};
    return out;
}
// v turned by angle about the unit axis (right-handed).
Vec3 Rotate(const Vec3& v, const Vec3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Rodrigues' formula; the last term keeps the part of v that lies along the axis. Turning (1,
    // 0, 0) by 90 degrees about (0, 0, 1) gives (0, 1, 0).
    return Add(Add(Scale(v, c), Scale(MathCross(axis, v), s)), Scale(axis, MathDot(axis, v) * (1 - c)));
}

class CVertexWriter {
public:
    explicit CVertexWriter(RiverVertexJob* job) : m_job(job) {}

    void Put(const Vec3& world, const Vec3& up, const Vec3& side, const Vec3& direction, uint8_t edge,
             const float* u, const float* v) {
        // A vertex beyond the capacity is dropped and only flagged, so written stops at capacity
        // and still counts just the vertices in the buffer.
        if (m_job->written >= m_job->capacity) {
            m_job->overflow = true;
            return;
        }
        uint8_t* out = m_job->vertices + static_cast<size_t>(m_job->written++) * m_job->stride;
        const uint32_t fvf = m_job->fvf;
        const Vec3 rel = Sub(world, m_job->origin);
        // The blocks follow in a fixed order: position, normal, colour, side, direction, texture
        // coordinates. The next vertex is found by stride and not by where this one ended, so fvf
        // and texSets have to agree with stride.
        out = PutFloats(out, &rel.x, 3);
        if (fvf & GR_FVF_NORMAL)
            out = PutFloats(out, &up.x, 3);
        if (fvf & GR_FVF_DIFFUSE) {
            // The depth field is asked with the world position, not with rel. Without a field the
            // vertex is opaque.
            const uint8_t alpha = m_job->depth ? m_job->depth->VertexAlpha(world) : 255;
            const uint8_t colour[4] = {edge, 0, 0, alpha};
            memcpy(out, colour, 4);
            out += 4;
        }
        if (fvf & GR_FVF_TANGENT)
            out = PutFloats(out, &side.x, 3);
        if (fvf & GR_FVF_BITANGENT)
            out = PutFloats(out, &direction.x, 3);
        for (uint32_t k = 0; k < m_job->texSets; ++k) {
            const float uv[2] = {u[k], v[k]};
            out = PutFloats(out, uv, 2);
        }
    }

private:
    static uint8_t* PutFloats(uint8_t* out, const float* values, uint32_t count) {
        memcpy(out, values, count * sizeof(float));
        return out + count * sizeof(float);
    }
    RiverVertexJob* m_job;
};

// Rises from 0 at both banks to 255 in the middle. With across = 4 the columns get 0, 127, 255,
// 127, 0; with across = 1 both vertices are banks and get 0.
uint8_t EdgeFactor(uint32_t c, uint32_t across) {
    const float t = across ? static_cast<float>(c) / across : 0.0f;
    return static_cast<uint8_t>(std::floor(255 * std::clamp(1 - std::fabs(2 * t - 1), 0.0f, 1.0f)));
}

// Writes across + 1 vertices from -halfWidth to +halfWidth along side; a half width of 30 and
// across = 2 give -30, 0 and 30. across has to be at least 1, as it divides the column number.
void WriteRow(RiverVertexJob* job, CVertexWriter* writer, const Vec3& centre, const Vec3& side, const Vec3& direction,
              const Vec3& up, float halfWidth, uint32_t across, const float* v) {
    float u[RIVER_MAX_TEXTURE_SETS];
    for (uint32_t c = 0; c <= across; ++c) {
        const float t = static_cast<float>(c) / across;
        const Vec3 p = Add(centre, Scale(side, -halfWidth + 2 * halfWidth * t));
        for (uint32_t k = 0; k < job->texSets; ++k)
            u[k] = t * job->acrossScale + job->acrossOffset;
        writer->Put(p, up, side, direction, EdgeFactor(c, across), u, v);
    }
}

// Appends triangles to one slice of an index buffer. Each writer counts from 0, so the caller
// advances the pointer and reduces the capacity between writers, while all of them can share one
// overflow flag.
class CIndexWriter {
public:
    CIndexWriter(uint16_t* out, uint32_t capacity, bool* overflow)
        : m_out(out), m_capacity(capacity), m_overflow(overflow) {}
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        // A triangle is written whole or not at all, which keeps the count a multiple of 3. Vertex
        // 65535 is the last one a 16-bit index can name.
        if (m_count + 3 > m_capacity || a > 0xFFFF || b > 0xFFFF || c > 0xFFFF) {
            *m_overflow = true;
            return;
        }
        m_out[m_count++] = static_cast<uint16_t>(a);
        m_out[m_count++] = static_cast<uint16_t>(b);
        m_out[m_count++] = static_cast<uint16_t>(c);
    }
    uint32_t Count() const { return m_count; }

private:
    uint16_t* m_out;
    uint32_t m_capacity;
    uint32_t m_count = 0;
    bool* m_overflow;
};

// Quads over rows first .. last of width (columns + 1) vertices from base,
// rows in steps of b and columns in steps of a.
void CoverRows(CIndexWriter* writer, uint32_t base, uint32_t first, uint32_t last, uint32_t columns, uint32_t a,
               uint32_t b) {
    const uint32_t w = columns + 1;
    for (uint32_t f = first; f < last; f += b) {
        // The last step is cut short so that the final row and column are always reached: 5
        // columns in steps of 2 give quads 2, 2 and 1 wide.
        const uint32_t db = std::min(b, last - f);
        for (uint32_t s = 0; s < columns; s += a) {
            const uint32_t da = std::min(a, columns - s);
            const uint32_t v = base + f * w + s;
            writer->Tri(v, v + da, v + db * w);
            writer->Tri(v + da, v + db * w + da, v + db * w);
        }
    }
}

}  // namespace

// With a next reach there are along + 1 straight rows and curve full curve rows, then one row of
// nextAcross + 1. For across 2, along 1, curve 6 and nextAcross 4 that is 3 * 8 + 5 = 29. The sum
// is made in 64 bits and capped rather than wrapped.
uint32_t RiverVertexCapacity(uint32_t across, uint32_t along, uint32_t curve, bool hasNext, uint32_t nextAcross) {
    const uint64_t n = hasNext ? 1 : 0;
    const uint64_t count =
        uint64_t(across + 1) * (uint64_t(along) + curve - n + 2) + (hasNext ? uint64_t(nextAcross) + 1 : 0);
    return static_cast<uint32_t>(std::min<uint64_t>(count, 0xFFFFFFFFu));
}

// Six indices per quad at the finest level, with the last curve strip counted apart. Stitching
// that strip takes at most across + nextAcross triangles, which 6 * max(across, nextAcross)
// indices cover. For across 2, along 1, curve 6 and nextAcross 4 the result is 72 + 24 = 96.
uint32_t RiverIndexCapacity(uint32_t across, uint32_t along, uint32_t curve, bool hasNext, uint32_t nextAcross) {
    const uint64_t n = hasNext ? 1 : 0;
    const uint64_t count =
        uint64_t(across) * (uint64_t(along) + curve - n) * 6 + (hasNext ? 6 * uint64_t(std::max(across, nextAcross)) : 0);
    return static_cast<uint32_t>(std::min<uint64_t>(count, 0xFFFFFFFFu));
}

// One unsupported bit is enough for 0, since the vertex writer would not emit that block and the
// stride would no longer fit the data. Position is required because the validation reads it from
// the start of each vertex.
uint32_t RiverVertexStride(uint32_t fvf) {
    if ((fvf & ~RIVER_FVF_SUPPORTED) || !(fvf & GR_FVF_POSITION))
        return 0;
    return GrFvfCalcStride(fvf);
}

// Finds the pivot where the perpendiculars to both directions, drawn from E and F, meet. Example:
// B = (1000, 0, 0), curveLength 72 and a turn from +x to +y give E = (928, 0, 0), F = (1000, 72,
// 0), axis (0, 0, 1), t = 72, pivot (928, 72, 0), radius (72, 0, 0) and an angle of 90 degrees.
// Both directions are expected to be unit vectors.
void RiverPlaceCurve(RiverVertexJob* job) {
    job->s = job->hasPrev ? Add(job->a, Scale(job->direction, job->prevCurveLength)) : job->a;
    if (!job->hasNext) {
        // With E and F both at B, RiverCurveCentre returns B for s from 0 to 1, and the pivot
        // fields are not read.
        job->e = job->f = job->b;
        job->straightCurve = true;
        return;
    }
    job->e = Sub(job->b, Scale(job->direction, job->curveLength));
    job->f = Add(job->b, Scale(job->nextDirection, job->curveLength));
    job->axis = Unit(MathCross(job->direction, job->nextDirection));
    const Vec3 u1 = MathCross(job->axis, job->direction);
    const Vec3 u2 = MathCross(job->axis, job->nextDirection);
    const Vec3 w0 = Sub(job->e, job->f);
    const float a = MathDot(u1, u1), b = MathDot(u1, u2), c = MathDot(u2, u2);
    const float d = MathDot(u1, w0), e = MathDot(u2, w0);
    // Close to the squared sine of the turn, so it vanishes for a reversal as well as for a
    // straight run. The negated comparison below also sends a NaN to the straight joint.
    const float den = a * c - b * b;
    // Lines that do not meet (the reaches run on in one line): a straight
    // joint from E to F rather than a curve collapsed onto F.
    if (!(std::fabs(den) > 1e-6f)) {
        job->straightCurve = true;
        job->pivot = job->f;
        job->radius = Vec3{0, 0, 0};
        job->angle = 0;
        return;
    }
    job->straightCurve = false;
    const float t = (b * e - c * d) / den;
    job->pivot = Add(job->e, Scale(u1, t));
    job->radius = Sub(job->f, job->pivot);
    // Rounding can push the dot product slightly past 1, where acos would return NaN; hence the
    // clamp.
    job->angle = std::acos(std::clamp(MathDot(Unit(u1), Unit(u2)), -1.0f, 1.0f));
}

// s is the fraction of the curve, from 0 to 1, not a row number. radius points from the pivot to
// F, so s = 1 needs no rotation and s = 0 turns back by the whole angle to E.
Vec3 RiverCurveCentre(const RiverVertexJob& job, float s) {
    if (job.straightCurve)
        return Lerp(job.e, job.f, s);
    return Add(job.pivot, Rotate(job.radius, job.axis, -(1 - s) * job.angle));
}

// Lays down along + 1 rows from S to E and, with a next reach, curve + 1 rows from E to F. E thus
// gets two rows of separate vertices at the same place. along has to be at least 1, and so does
// curve when there is a next reach, as both are divisors.
void RiverWriteVertices(RiverVertexJob* job) {
    job->written = 0;
    job->overflow = false;
    // Clamped before the first row, because WriteRow and Put loop over texSets on arrays of this
    // size.
    job->texSets = std::min(job->texSets, RIVER_MAX_TEXTURE_SETS);
    CVertexWriter writer(job);
    float v[RIVER_MAX_TEXTURE_SETS];
    const float halfWidth = job->width / 2;
    for (uint32_t r = 0; r <= job->along; ++r) {
        const float t = static_cast<float>(r) / job->along;
        const Vec3 centre = Lerp(job->s, job->e, t);
        // The straight section uses 1 - curvePercent of the tiling and the curve uses the rest.
        // With start 2, tiling 2 and curvePercent 0.25, v runs from -2 to -3.5 at E and on to -4
        // at F.
        for (uint32_t k = 0; k < job->texSets; ++k)
            v[k] = -(job->start[k] + job->tiling[k] * (1 - job->curvePercent) * t);
        WriteRow(job, &writer, centre, job->side, job->direction, job->up, halfWidth, job->across, v);
    }
    if (job->hasNext) {
        for (uint32_t k = 0; k <= job->curve; ++k) {
            const float s = static_cast<float>(k) / job->curve;
            const Vec3 side = Unit(Lerp(job->side, job->nextSide, s));
            const Vec3 direction = Unit(Lerp(job->direction, job->nextDirection, s));
            const Vec3 up = Unit(MathCross(direction, side));
            for (uint32_t m = 0; m < job->texSets; ++m)
                v[m] = -(job->start[m] + job->tiling[m] * (1 - job->curvePercent) + job->tiling[m] * job->curvePercent * s);
            // The final row takes the next reach's width and column count so that it can line up
            // with that reach's first row. It may therefore hold a different number of vertices
            // from the rows before it.
            const bool last = k == job->curve;
            WriteRow(job, &writer, RiverCurveCentre(*job, s), side, direction, up,
                     last ? job->nextHalfWidth : halfWidth, last ? job->nextAcross : job->across, v);
        }
    }
}

// Walks both rows side by side, each triangle consuming one step of one row, until both ends are
// reached. The row with more steps is the major one and sets the number of groups. With nP = nQ =
// 5, p = 1 and q = 2, each of two groups takes one step on P, one on Q and one more on P: six
// triangles, after which nothing is left and the loop stops.
uint32_t RiverStitchRows(uint32_t nP, uint32_t p, uint32_t nQ, uint32_t q, float length, uint32_t first,
                         uint16_t* out, uint32_t capacity, bool* overflow) {
    if (nP == 0 || nQ == 0)
        return 0;
    p = std::max(p, 1u);
    q = std::max(q, 1u);
    // Steps needed per row, rounded up: 4 intervals at step 2 make 2, and 5 make 3.
    const uint32_t segP = (nP - 1 + p - 1) / p, segQ = (nQ - 1 + q - 1) / q;
    const bool majorP = segP >= segQ;
    const uint32_t groups = std::max(std::min(nP - 1, segP), std::min(nQ - 1, segQ));
    CIndexWriter writer(out, capacity, overflow);
    uint32_t ip = 0, iq = 0;
    // Each triangle advances one row by its step; written with the winding
    // of the quads between full rows.
    auto advance = [&](bool onP) {
        if (onP) {
            if (ip + 1 >= nP)
                return;
            const uint32_t next = std::min(ip + p, nP - 1);
            writer.Tri(first + ip, first + next, first + nP + iq);
            ip = next;
        } else {
            if (iq + 1 >= nQ)
                return;
            const uint32_t next = std::min(iq + q, nQ - 1);
            writer.Tri(first + ip, first + nP + next, first + nP + iq);
            iq = next;
        }
    };
    for (uint32_t g = 0; g < groups; ++g) {
        const uint32_t tp = std::min(p, nP - 1 - ip), tq = std::min(q, nQ - 1 - iq);
        // Only the ratio of the two lengths matters below, so length cancels out as long as it is
        // positive. A length of 0 leaves n at 0 and yields no triangles.
        const float lenP = tp * length / nP, lenQ = tq * length / nQ;
        uint32_t n = 0;
        if (lenP > 0)
            n = std::max(n, std::max(2u, static_cast<uint32_t>(std::floor(std::min(lenQ / lenP + 1, 1e6f)))));
        if (lenQ > 0)
            n = std::max(n, std::max(2u, static_cast<uint32_t>(std::floor(std::min(lenP / lenQ + 1, 1e6f)))));
        if (n == 0)
            break;
        // No more than the rows have left to advance.
        uint32_t emitted = 0;
        // Half of the major steps come before the single minor step and the others after it, which
        // centres the fan. A step on a row already at its end writes nothing but still counts as
        // emitted, so the loops end.
        for (uint32_t k = 0; k < n / 2; ++k, ++emitted)
            advance(majorP);
        const bool minorLeft = majorP ? iq + 1 < nQ : ip + 1 < nP;
        if (minorLeft) {
            advance(!majorP);
            ++emitted;
        }
        for (; emitted < n; ++emitted)
            advance(majorP);
    }
    return writer.Count();
}

// Rows 0 and 1 are stitched, quads at the level's steps cover the rest of the straight section,
// then come the curve's quads and a stitch to its last row. The first and last of the stitched
// rows use step 1, so the ends shared with neighbours keep all their vertices at each level.
void RiverWriteIndices(RiverIndexJob* job) {
    job->written = 0;
    job->overflow = false;
    job->failures = 0;
    // Slots past the final count stay 0, so triangles made from them have no area.
    if (job->indices && job->capacity)
        memset(job->indices, 0, job->capacity * sizeof(uint16_t));
    const uint32_t l = job->lod;
    // Levels 0, 1 and 2 give column steps 1, 2 and 4, limited to across. The row step needs no
    // limit because CoverRows shortens its last step.
    const uint32_t a = std::max(std::min(2 * l, job->across), 1u);
    const uint32_t b = std::max(2 * l, 1u);
    const uint32_t w = job->across + 1;
    uint32_t count = RiverStitchRows(w, 1, w, a, job->width, 0, job->indices, job->capacity, &job->overflow);
    CIndexWriter interior(job->indices + count, job->capacity - count, &job->overflow);
    CoverRows(&interior, 0, 1, job->along, job->across, a, b);
    count += interior.Count();
    if (job->hasNext) {
        // The curve's rows start after the along + 1 straight ones. No strip joins the two parts,
        // since the last straight row and the first curve row coincide at E.
        const uint32_t base = (job->along + 1) * w;
        CIndexWriter curve(job->indices + count, job->capacity - count, &job->overflow);
        if (job->curve > 1)
            CoverRows(&curve, base, 0, job->curve - 1, job->across, a, b);
        count += curve.Count();
        count += RiverStitchRows(w, a, job->nextAcross + 1, 1, job->nextWidth, base + (job->curve - 1) * w,
                                 job->indices + count, job->capacity - count, &job->overflow);
    }
    job->written = count;

    // Validation: indices inside the buffer, vertices near the reach.
    const float grow = 100;
    const RiverBounds& box = job->bounds;
    // Only x and y are tested, z is not. A NaN coordinate fails the comparisons and is reported
    // too.
    auto inside = [&](const Vec3& p) {
        return p.x >= box.x0 - grow && p.x <= box.x1 + grow && p.y >= box.y0 - grow && p.y <= box.y1 + grow;
    };
    auto report = [&](const Vec3& p, uint32_t index, uint32_t position) {
        // Details are logged for the first 8 failures, but the count goes on for the summary at
        // the end. Validation changes no index, and a bad vertex counts once for each index that
        // uses it.
        if (job->failures++ >= 8)
            return;
        LogPrintf(LOG_ERROR, "River (%llu) reach (%u) has encountered an error validate geometry.",
                  static_cast<unsigned long long>(job->guid), job->reachIndex);
        LogPrintf(LOG_ERROR, " Vertex (%0.2f, %0.2f, %0.2f) is out of the bounds (%0.2f, %0.2f)-(%0.2f, %0.2f)", p.x,
                  p.y, p.z, box.x0, box.y0, box.x1, box.y1);
        LogPrintf(LOG_ERROR, " Index %u, i %u", index, position);
    };
    if (!inside(job->origin))
        report(job->origin, 0, 0);
    const uint32_t vertexCount = job->vertexCount ? *job->vertexCount : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = job->indices[i];
        if (index >= vertexCount || !job->vertices) {
            report(Vec3{0, 0, 0}, index, i);
            continue;
        }
        Vec3 rel;
        memcpy(&rel, job->vertices + static_cast<size_t>(index) * job->stride, sizeof(rel));
        const Vec3 p = Add(job->origin, rel);
        if (!inside(p))
            report(p, index, i);
    }
    if (job->failures > 8)
        LogPrintf(LOG_ERROR, "River (%llu) reach (%u): %u geometry errors in all",
                  static_cast<unsigned long long>(job->guid), job->reachIndex, job->failures);
}

//============================================================================
// The process-wide jobs
//============================================================================

namespace {

struct RiverMarker {
    // Works the other way round from its name: 1 while the marker is outstanding, 0 once it has
    // run.
    std::atomic<int32_t> done{1};
    JmJob* job = nullptr;
};

struct RiverJobPayload {
    RiverJobFn fn;
    void* record;
};
static_assert(sizeof(RiverJobPayload) <= sizeof(JmJob::data));

struct RiverJobState {
    JmGroup* group = nullptr;
    bool inlineJobs = false;
    // Some job was ever queued: without a group (inline, or after a
    // shutdown) nothing is pending.
    bool used = false;
    // Queued jobs and markers that have not finished yet.
    std::atomic<int32_t> pending{0};
    // Set when a job is queued and cleared by each RiverJobsFrame that finds a group, so one batch
    // closes at most one stage.
    bool added = false;
    std::vector<RiverMarker*> markers;
    uint32_t stages = 0;
};

RiverJobState& State() {
    static RiverJobState s_state;
    return s_state;
}

void RunJob(JmJob* job) {
    RiverJobPayload payload;
    memcpy(&payload, job->data, sizeof(payload));
    // The record's work comes before the decrement, so a pending count of 0 means the results are
    // complete.
    payload.fn(payload.record);
    State().pending.fetch_sub(1);
}

void RunMarker(JmJob* job) {
    RiverMarker* marker;
    memcpy(&marker, job->data, sizeof(marker));
    ThreadSleep(1);
    State().pending.fetch_sub(1);
    // Must be the last access to the marker: from here on DropFinishedMarkers may delete it.
    marker->done.exchange(0);
}

// Copies the bytes into the job, so data may be a local of the caller. It has to fit in
// JmJob::data; the assertion on RiverJobPayload covers the single marker pointer as well.
JmJob* NewJob(JmJobProc proc, const void* data, size_t bytes) {
    JmJob* job = JmJobAlloc();
    JmJobSetProc(job, proc);
    job->queued = 0;
    memcpy(job->data, data, bytes);
    return job;
}

void DropFinishedMarkers() {
    std::vector<RiverMarker*>& markers = State().markers;
    for (size_t i = 0; i < markers.size();) {
        if (markers[i]->done.load() == 0) {
            JmJobFree(markers[i]->job);
            delete markers[i];
            // The last marker fills the gap, and i stays put so that the moved one is examined
            // next.
            markers[i] = markers.back();
            markers.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace

JmJob* RiverJobsQueue(RiverJobFn fn, void* record) {
    RiverJobState& state = State();
    if (!state.group && !state.inlineJobs) {
        // Without workers the jobs run at once on the queuing thread.
        if (JmGetThreadCount())
            state.group = JmGroupCreate();
        else
            state.inlineJobs = true;
        state.markers.reserve(100);
    }
    // Set for inline jobs too, so that RiverJobsFrame reports them as done without a group.
    state.used = true;
    if (!state.group) {
        fn(record);
        return nullptr;
    }
    const RiverJobPayload payload{fn, record};
    JmJob* job = NewJob(RunJob, &payload, sizeof(payload));
    // Counted before the job is handed over; otherwise a quick worker could decrement first and
    // the count would drop below the real number of jobs.
    state.pending.fetch_add(1);
    state.added = true;
    JmGroupAddJob(state.group, job);
    return job;
}

void RiverJobsFree(JmJob* job) {
    if (job)
        JmJobFree(job);
}

bool RiverJobsFrame() {
    RiverJobState& state = State();
    if (!state.group)
        return state.used;
    if (state.pending.load() == 0) {
        // The count falls inside the job procedures, before they return, so the group is still
        // waited for before markers and their jobs are freed.
        JmGroupWait(state.group);
        DropFinishedMarkers();
        state.added = false;
        return true;
    }
    if (state.added) {
        // The stage is added before the marker, which therefore lands behind the batch just
        // closed. The marker is itself pending, so one queued job makes the count 2 if it is still
        // running, and the frame step reports done only after both.
        JmGroupAddStage(state.group);
        ++state.stages;
        auto* marker = new RiverMarker;
        // Passes the address of the pointer, so the job stores the pointer itself and RunMarker
        // reaches this very object.
        marker->job = NewJob(RunMarker, &marker, sizeof(marker));
        state.markers.push_back(marker);
        state.pending.fetch_add(1);
        JmGroupAddJob(state.group, marker->job);
    }
    state.added = false;
    return false;
}

// Leaves used set, so later frame steps return true, and the next RiverJobsQueue chooses again
// between a group and inline running. Handles returned to callers are not freed here.
void RiverJobsShutdown() {
    RiverJobState& state = State();
    if (state.group) {
        JmGroupWait(state.group);
        DropFinishedMarkers();
        JmGroupDestroy(state.group);
        state.group = nullptr;
    }
    state.inlineJobs = false;
    state.added = false;
}

uint32_t RiverJobsStageCount() {
    return State().stages;
}

uint32_t RiverJobsMarkerCount() {
    return static_cast<uint32_t>(State().markers.size());
}

int32_t RiverJobsPending() {
    return State().pending.load();
}

}  // namespace NMap
