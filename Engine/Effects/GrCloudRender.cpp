// The cloud render hook (data blocks, the step jobs, deferred freeing, ids)
// and the quads a cloud writes.

#include <cmath>
#include <cstring>
#include <new>

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrEffectsMath.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrFvf.h"
#include "Services/JobManager/JobManager.h"

namespace {

struct CloudHook {
    JmGroup* group = nullptr;
    TFArray<GrCloudData*> pending;
    TFArray<GrCloudData*> submitted;
    TFArray<uint16_t> freeIds;
    uint32_t nextId = 1;
};

CloudHook& Hook() {
    static CloudHook s_hook;
    return s_hook;
}

struct CloudJob {
    GrCloudStepInput input;
};
static_assert(sizeof(CloudJob) <= sizeof(JmJob::data));

void FinishStep(const GrCloudStepInput& input) {
    // The obstacle copies and the bone segments are the cloud's own; no
    // ring allocation is held.
    input.cloudData->flags |= GR_CLOUD_DATA_ADVANCED;
}

void CloudJobProc(JmJob* job) {
    const CloudJob* record = reinterpret_cast<const CloudJob*>(job->data);
    GrCloudJobAdvance(record->input);
    FinishStep(record->input);
}

// Waits for every step; each submitted block is quiescent afterwards.
void WaitForSteps(CloudHook& hook) {
    if (hook.group)
        JmGroupWait(hook.group);
    for (GrCloudData* data : hook.submitted)
        data->inFlight = 0;
    hook.submitted.SetCount(0);
}

void FreeBlock(GrCloudData* data) {
    for (uint32_t i = 0; i < data->emitterCapacity; ++i) {
        GrCloudEmitter& e = data->emitters[i];
        MemFree(e.render->flipbook);
        MemFree(e.render->opacityTable);
        MemFree(e.render->scaleTable);
        MemFree(e.particles);
    }
    if (data->job)
        JmJobFree(data->job);
    CloudHook& hook = Hook();
    ASSERTMSG(data->id && data->id < hook.nextId, "index < m_allocRange");
    hook.freeIds.Add(data->id);
    MemFree(data);
}

using namespace EffectsMath;

// Unit length with the ~12-bit reciprocal square root estimate; zero stays zero.
Vec3 FastNormalize(const Vec3& v) {
    const float len2 = Dot(v, v);
    if (!(len2 > 0))
        return {0, 0, 0};
    float r = 1 / std::sqrt(len2);
    // Drop the low mantissa bits as the estimate does.
    uint32_t bits;
    std::memcpy(&bits, &r, 4);
    bits &= ~0x7FFu;
    std::memcpy(&r, &bits, 4);
    return Mul(v, r);
}

float CurveAt(const uint8_t* table, uint16_t count, uint32_t preset, bool reverse, bool invert, float age) {
    if (table)
        return GrCloudTableRead(table, count, age);
    const float v = MathCurve(preset, reverse ? 1 - age : age);
    return invert ? 1 - v : v;
}

struct SortEntry {
    float key;
    uint32_t particle;
};

// Largest key first: quicksort with an explicit stack of 32 ranges, the
// middle element as pivot swapped to the front, the larger part pushed and
// the smaller sorted next. The partition moves keys equal to the pivot to
// both sides, so many equal (or NaN) keys stay n log n.
void SortBackToFront(SortEntry* entries, uint32_t count) {
    if (count < 2)
        return;
    struct Span {
        int32_t lo, hi;
    };
    Span stack[32];
    uint32_t top = 0;
    int32_t lo = 0, hi = static_cast<int32_t>(count) - 1;
    for (;;) {
        while (lo < hi) {
            std::swap(entries[lo], entries[lo + (hi - lo) / 2]);
            const float pivot = entries[lo].key;
            int32_t i = lo - 1, j = hi + 1;
            for (;;) {
                do
                    ++i;
                while (entries[i].key > pivot);
                do
                    --j;
                while (entries[j].key < pivot);
                if (i >= j)
                    break;
                std::swap(entries[i], entries[j]);
            }
            // [lo, j] and [j + 1, hi], both shorter than the range.
            ASSERTMSG(top < 32, "top < 32");
            if (j - lo < hi - j) {
                stack[top++] = {j + 1, hi};
                hi = j;
            } else {
                stack[top++] = {lo, j};
                lo = j + 1;
            }
        }
        if (!top)
            break;
        --top;
        lo = stack[top].lo;
        hi = stack[top].hi;
    }
}

void CellRect(const GrCloudFlipbook& fb, uint32_t cell, const float* rect, bool mirrored, float* out) {
    const float w = (rect[2] - rect[0]) / static_cast<float>(fb.columns);
    const float h = (rect[3] - rect[1]) / static_cast<float>(fb.rows);
    const uint32_t column = cell % fb.columns, row = cell / fb.columns;
    out[0] = rect[0] + w * static_cast<float>(column);
    out[2] = out[0] + w;
    out[1] = rect[1] + h * static_cast<float>(row);
    out[3] = out[1] + h;
    if (mirrored)
        std::swap(out[1], out[3]);
}

}  // namespace

uint32_t GrColorLerp(uint32_t a, uint32_t b, uint32_t t) {
    const uint32_t w = t + (t >> 7);
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        out |= ((x * (256 - w) + y * w) / 256) << shift;
    }
    return out;
}

uint32_t GrCloudFlipbookCell(const GrCloudFlipbook& fb, float age, uint32_t randomOffset) {
    const uint32_t frame = GrCloudFloor22Clamped(age * fb.fps) + randomOffset;
    const uint32_t cells = fb.columns * fb.rows;
    return cells && fb.count ? (frame % fb.count + fb.start) % cells : 0;
}

namespace {

[[maybe_unused]] const bool s_deviceHooks =
    (GrCloudRenderSetEffectHooks({GrCloudJobsInit, GrCloudJobsSync, GrCloudJobsShutdown}), true);

}  // namespace

void GrCloudJobsInit() {
    CloudHook& hook = Hook();
    if (!hook.group)
        hook.group = JmGroupCreate();
}

GrCloudData* GrCloudRenderCreate(uint32_t emitterCapacity, uint32_t fvf) {
    ASSERTMSG(fvf != 0, "fvf != 0");
    const size_t head = sizeof(GrCloudData), state = sizeof(GrCloudState);
    const size_t bytes = head + state + emitterCapacity * (sizeof(GrCloudEmitter) + sizeof(GrCloudEmitterAdvance) +
                                                           sizeof(GrCloudEmitterRender));
    ASSERTMSG(bytes < 0x7FFFFFFF, "cloudSize < MAX_ALLOC");
    uint8_t* block = static_cast<uint8_t*>(MEM_ALLOC_ZERO(GR_EFFECTS_ARENA, static_cast<uint32_t>(bytes), 0));
    GrCloudData* data = new (block) GrCloudData{};
    data->state = new (block + head) GrCloudState{};
    GrCloudEmitter* emitters = reinterpret_cast<GrCloudEmitter*>(block + head + state);
    GrCloudEmitterAdvance* advance = reinterpret_cast<GrCloudEmitterAdvance*>(emitters + emitterCapacity);
    GrCloudEmitterRender* render = reinterpret_cast<GrCloudEmitterRender*>(advance + emitterCapacity);
    ASSERTMSG(block + bytes == reinterpret_cast<uint8_t*>(render + emitterCapacity),
              "(byte *)cloud + cloudSize == (byte *)(render + emitterCapacity)");
    for (uint32_t i = 0; i < emitterCapacity; ++i) {
        new (&emitters[i]) GrCloudEmitter{};
        emitters[i].advance = new (&advance[i]) GrCloudEmitterAdvance{};
        emitters[i].render = new (&render[i]) GrCloudEmitterRender{};
        MathMat34Identity(&emitters[i].transform);
        MathMat34Identity(&emitters[i].inverseTransform);
    }
    data->emitters = emitters;
    data->fvf = fvf;
    data->emitterCapacity = static_cast<uint16_t>(emitterCapacity);
    CloudHook& hook = Hook();
    if (hook.freeIds.Count()) {
        data->id = hook.freeIds[hook.freeIds.Count() - 1];
        hook.freeIds.SetCount(hook.freeIds.Count() - 1);
    } else {
        ASSERTMSG(hook.nextId <= 0xFFFF, "m_allocRange <= 0xFFFF");
        data->id = static_cast<uint16_t>(hook.nextId++);
    }
    RandSeed(&data->stepRand, GR_CLOUD_STEP_SEED);
    RandSeed(&data->rangeRand, RAND_EFFECTS_SEED);
    return data;
}

void GrCloudRenderSubmit(GrCloudData* cloudData, const Vec3& windDirection, float dt, float windSpeed,
                         const GrCloudObstacleBuffer& obstacleBuffer, const GrCloudBoneBuffer& boneBuffer) {
    const GrCloudStepInput input = {cloudData, windDirection, dt, windSpeed, obstacleBuffer, boneBuffer};
    CloudHook& hook = Hook();
    if (!hook.group) {
        GrCloudJobAdvance(input);
        FinishStep(input);
        return;
    }
    // One step per block at a time: a second advance before the wait waits
    // for the first (its job record is reused).
    if (cloudData->inFlight)
        WaitForSteps(hook);
    if (!cloudData->job)
        cloudData->job = JmJobAlloc();
    JmJob* job = cloudData->job;
    new (job->data) CloudJob{input};
    JmJobSetProc(job, CloudJobProc);
    job->queued = 0;
    cloudData->inFlight = 1;
    hook.submitted.Add(cloudData);
    JmGroupAddJob(hook.group, job);
}

void GrCloudRenderWait(GrCloudData* cloudData) {
    if (cloudData->inFlight)
        WaitForSteps(Hook());
}

void GrCloudJobsSync() {
    CloudHook& hook = Hook();
    WaitForSteps(hook);
    for (GrCloudData* data : hook.pending)
        FreeBlock(data);
    hook.pending.SetCount(0);
}

void GrCloudRenderDestroy(GrCloudData* cloudData) {
    if (!cloudData)
        return;
    CloudHook& hook = Hook();
    // Without the job group every step ran at once: nothing can still use
    // the block.
    if (!hook.group)
        FreeBlock(cloudData);
    else
        hook.pending.Add(cloudData);
}

void GrCloudJobsShutdown() {
    GrCloudJobsSync();
    CloudHook& hook = Hook();
    if (hook.group)
        JmGroupDestroy(hook.group);
    hook.group = nullptr;
}

void GrCloudOutput(const GrCloudData* cloud, void* vertices, uint32_t vertexCount, uint16_t* indices,
                   uint32_t indexCount, const Mat34& world, const Mat34& view, uint32_t renderFlags) {
    const uint32_t fvf = cloud->fvf;
    const uint32_t stride = GrFvfCalcStride(fvf);
    const uint32_t uvCount = GR_FVF_TEXCOORD_COUNT(fvf);
    const uint32_t particleCount = vertexCount / 4 < indexCount / 6 ? vertexCount / 4 : indexCount / 6;
    TFArray<SortEntry> sort;
    const bool sorting = (renderFlags & GR_CLOUD_SORT_FLAGS) != 0;
    if (sorting)
        sort.SetCount(particleCount);
    const Vec3 right = Row(view, 0), up = Row(view, 1), viewDir = Row(view, 2);
    // The camera position: the view's inverse applied to the origin.
    const Vec3 t = {view.m[3], view.m[7], view.m[11]};
    const Vec3 eye = Mul(RotateBack(view, t), -1);
    const float worldScale = std::sqrt(Dot(Row(world, 0), Row(world, 0)));

    uint8_t* out = static_cast<uint8_t*>(vertices);
    uint32_t number = 0;
    for (uint32_t ei = 0; ei < cloud->emitterCapacity && number < particleCount; ++ei) {
        const GrCloudEmitter& e = cloud->emitters[ei];
        const GrCloudEmitterRender& r = *e.render;
        const bool blend = (e.flags & GR_CLOUD_FLAG_FLIPBOOK_BLEND) && r.flipbook && r.flipbook->count;
        if (blend)
            ASSERTMSG(uvCount == 3, "uvCount == 3");
        for (uint32_t pi = 0; pi < e.particleCount && number < particleCount; ++pi, ++number) {
            const GrCloudParticle& p = e.particles[pi];
            const Vec3 c = Add(p.worldPosition, Mul(viewDir, r.offset));
            if (sorting)
                sort[number] = {Dot(c, viewDir), number};
            float ratio = p.lifetime > 0 ? p.life / p.lifetime : 0;
            ratio = ratio < 0 ? 0 : ratio > 1 ? 1 : ratio;
            const float age = 1 - ratio;
            const float s = r.size *
                            CurveAt(r.scaleTable, r.scaleTableCount, r.scalePreset,
                                    (p.flags & GR_CLOUD_FLAG_SCALE_REVERSE_AGE) != 0,
                                    (p.flags & GR_CLOUD_FLAG_SCALE_INVERT) != 0, age) *
                            ((p.flags & GR_CLOUD_FLAG_LOCAL) ? worldScale : 1);
            const float hx = std::fmax(0.0f, s * p.scale.x), hy = std::fmax(0.0f, s * p.scale.y);
            const float cr = std::cos(p.rotation), sr = std::sin(p.rotation);
            Vec3 A, B;
            bool mirrored = false;
            bool viewSpace = false;
            switch (r.alignmentType) {
            case GR_CLOUD_ALIGN_EMITTER:
            case GR_CLOUD_ALIGN_VELOCITY:
            case GR_CLOUD_ALIGN_VELOCITY_BACK: {
                Vec3 ax, ay;
                if (r.alignmentType == GR_CLOUD_ALIGN_EMITTER) {
                    const Vec3 n = Rotate(e.transform, r.alignmentDir);
                    const Vec3 ref = (n.z == 1 || n.z == -1) ? Vec3{1, 0, 0} : Vec3{0, 0, -1};
                    ax = FastNormalize(Cross(n, ref));
                    ay = FastNormalize(Cross(ax, n));
                } else {
                    const Vec3& v = p.worldVelocity;
                    const bool still = std::fabs(v.x) <= 1e-4f && std::fabs(v.y) <= 1e-4f && std::fabs(v.z) <= 1e-4f;
                    Vec3 d = Normalized(still ? c : v);
                    const Vec3 ref = (std::fabs(d.x) <= 1e-4f && std::fabs(d.y) <= 1e-4f && std::fabs(d.z) > 1e-4f)
                                         ? Vec3{1, 0, 0}
                                         : Vec3{0, 0, -1};
                    if (r.alignmentType == GR_CLOUD_ALIGN_VELOCITY_BACK)
                        d = Mul(d, -1);
                    ax = FastNormalize(Cross(d, ref));
                    ay = Cross(ax, d);
                }
                A = Mul(Add(Mul(ax, cr), Mul(ay, sr)), hx);
                B = Mul(Sub(Mul(ay, cr), Mul(ax, sr)), hy);
                break;
            }
            case GR_CLOUD_ALIGN_SCREEN_VELOCITY: {
                Vec3 d = {Dot(right, p.worldVelocity), Dot(up, p.worldVelocity), 0};
                if (std::fabs(d.x) + std::fabs(d.y) <= 1e-6f)
                    d = {1, 0, 0};
                else
                    d = Normalized(d);
                A = Mul(d, hx);
                B = Mul(Vec3{-d.y, d.x, 0}, hy);
                mirrored = (p.flags & GR_CLOUD_FLAG_FLIP_TO_DIRECTION) && A.x < 0;
                viewSpace = true;
                break;
            }
            case GR_CLOUD_ALIGN_STRETCH: {
                const Vec3& v = p.worldVelocity;
                const bool still = std::fabs(v.x) <= 1e-4f && std::fabs(v.y) <= 1e-4f && std::fabs(v.z) <= 1e-4f;
                const Vec3 d = still ? Vec3{1, 0, 0} : Normalized(v);
                const Vec3 side = Normalized(Cross(d, Sub(eye, c)));
                A = Mul(d, hx);
                B = Mul(side, hy);
                mirrored = (p.flags & GR_CLOUD_FLAG_FLIP_TO_DIRECTION) && Dot(A, right) < 0;
                break;
            }
            default:  // camera facing
                A = {hx * cr, hx * sr, 0};
                B = {-hy * sr, hy * cr, 0};
                viewSpace = true;
                break;
            }
            if (viewSpace && !(p.flags & GR_CLOUD_FLAG_VIEW_AXES)) {
                A = RotateBack(view, A);
                B = RotateBack(view, B);
            }
            Vec3 q[4] = {Add(c, Sub(B, A)), Add(c, Add(B, A)), Sub(c, Sub(B, A)), Sub(c, Add(B, A))};
            if (p.flags & GR_CLOUD_FLAG_EDGE_PIVOT) {
                q[0] = Add(q[0], A);
                q[3] = Add(q[3], A);
            }

            uint32_t color = 0;
            if (fvf & GR_FVF_DIFFUSE) {
                float f = 1;
                if (r.colorPeriod != 0) {
                    const uint32_t k = GrCloudFloor22Clamped(age / r.colorPeriod);
                    const float m = std::fmod(age, r.colorPeriod);
                    f = (k & 1) ? m / r.colorPeriod : (r.colorPeriod - m) / r.colorPeriod;
                }
                const float tt = GrCloudRemap(r.colorFalloff[0], r.colorFalloff[1], 1 - f, 0, 1);
                color = GrColorLerp(r.colorBegin, r.colorEnd, GrCloudFloor22Clamped(255 * tt));
                // Channels red, green, blue, alpha at shifts 16, 8, 0, 24.
                const uint32_t shifts[4] = {16, 8, 0, 24};
                for (uint32_t ch = 0; ch < 4; ++ch) {
                    if (!(e.state & (GR_CLOUD_STATE_RED << ch)))
                        continue;
                    const float v = static_cast<float>((color >> shifts[ch]) & 0xFF) * r.colorFactors[ch];
                    const uint32_t byte = GrCloudFloor22Clamped(std::fmin(std::fmax(v, 0.0f), 255.0f));
                    color = (color & ~(0xFFu << shifts[ch])) | byte << shifts[ch];
                }
                float o = CurveAt(r.opacityTable, r.opacityTableCount, r.opacityPreset,
                                  (p.flags & GR_CLOUD_FLAG_OPACITY_REVERSE_AGE) != 0,
                                  (p.flags & GR_CLOUD_FLAG_OPACITY_INVERT) != 0, age);
                o = o < 0 ? 0 : o > 1 ? 1 : o;
                const uint32_t alpha = static_cast<uint32_t>(std::lround(static_cast<float>(color >> 24) * o));
                color = (color & 0xFFFFFF) | alpha << 24;
            }

            float uv[3][4];
            const float* rect = r.texCoordRect;
            std::memcpy(uv[0], rect, sizeof(uv[0]));
            if (r.flipbook && r.flipbook->count) {
                const GrCloudFlipbook& fb = *r.flipbook;
                const float lived = p.lifetime - p.life;
                const uint32_t offset = (e.flags & GR_CLOUD_FLAG_FLIPBOOK_RANDOM_START) ? p.random : 0;
                CellRect(fb, GrCloudFlipbookCell(fb, lived, offset), rect, mirrored, uv[0]);
                if (blend) {
                    CellRect(fb, GrCloudFlipbookCell(fb, lived, offset + 1), rect, mirrored, uv[1]);
                    const float frames = lived * fb.fps;
                    uv[2][0] = frames - std::floor(frames);
                    uv[2][1] = 0;
                }
            }

            const Vec3 offsets[4] = {Sub(B, A), Add(A, B), Sub(A, B), Mul(Add(A, B), -1)};
            for (uint32_t corner = 0; corner < 4; ++corner) {
                uint8_t* v = out;
                std::memcpy(v, &q[corner], 12);
                v += 12;
                const Vec3 n = Mul(Sub(FastNormalize(offsets[corner]), viewDir), 0.7072052f);
                if (fvf & GR_FVF_NORMAL) {
                    std::memcpy(v, &n, 12);
                    v += 12;
                }
                if (fvf & GR_FVF_DIFFUSE) {
                    std::memcpy(v, &color, 4);
                    v += 4;
                }
                if (fvf & GR_FVF_TANGENT) {
                    const Vec3 bt = FastNormalize(Cross(n, A));
                    const Vec3 tg = Cross(bt, n);
                    std::memcpy(v, &tg, 12);
                    std::memcpy(v + 12, &bt, 12);
                    v += 24;
                }
                static const uint32_t us[4] = {0, 2, 2, 0}, vs[4] = {1, 1, 3, 3};
                for (uint32_t set = 0; set < uvCount; ++set) {
                    float pair[2];
                    if (blend && set == 2) {
                        pair[0] = uv[2][0];
                        pair[1] = uv[2][1];
                    } else {
                        const float* area = blend && set == 1 ? uv[1] : uv[0];
                        pair[0] = area[us[corner]];
                        pair[1] = area[vs[corner]];
                    }
                    std::memcpy(v, pair, 8);
                    v += 8;
                }
                out += stride;
            }
        }
    }
    ASSERTMSG(out == static_cast<uint8_t*>(vertices) + static_cast<size_t>(number) * 4 * stride,
              "currVertex == (byte *)vertices + vertexCount * vertexStride");
    if (sorting && number > 1)
        SortBackToFront(sort.Ptr(), number);
    for (uint32_t i = 0; i < number; ++i) {
        const uint32_t b = 4 * (sorting && number > 1 ? sort[i].particle : i);
        const uint16_t pattern[6] = {static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1),
                                     static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 3),
                                     static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2)};
        std::memcpy(indices + 6 * i, pattern, sizeof(pattern));
    }
}

void CIGrCloud::Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount,
                       uint16_t* indices, const GrDynasetConvertArgs& args, uint32_t* converted) {
    ASSERTMSG(destFvf == m_cloudData->fvf, "vertexFvf == m_cloudData->fvf");
    Mat34 view, world;
    MathMat34Identity(&view);
    MathMat34Identity(&world);
    if (args.frustum) {
        GrFrustumExtents extents;
        GrFrustumGetExtents(args.frustum, &extents);
        for (uint32_t row = 0; row < 3; ++row)
            for (uint32_t column = 0; column < 4; ++column)
                view.m[4 * row + column] = extents.view.m[row][column];
    }
    if (args.matrices)
        world = args.matrices[0];
    GrCloudOutput(m_cloudData, vertices, vertexCount, indices, indexCount, world, view, args.options);
    // The quads are in world space: the draw applies no model transform.
    if (converted)
        *converted = 1;
}
