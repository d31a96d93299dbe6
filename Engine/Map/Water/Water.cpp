/*
 * Builds one fixed water mesh and rewrites its vertices as the viewer moves and the waves change.
 * Update takes the frame's environment values, sets the shader constants and calls Simulate,
 * unless the last waves were not drawn yet and the amplitude is unchanged. Simulate queues the
 * wave steps in stages and leaves the vertices locked for the jobs. The jobs read the object's
 * fields directly, so Update, Simulate and the destructor begin with Wait, which finishes the jobs
 * and unlocks. SetMaterial records a request and MakeMaterial turns it into a material; the first
 * one made also creates the model, without which nothing is simulated.
 */
#include "Engine/Map/Water/Water.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Services/JobManager/JobManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace NMap::NWater {

namespace {

constexpr uint32_t N = WAVE_N;
constexpr float DEG = 0.017453292f;
constexpr float DYNASET_BOUNDS = 120000.0f;

//----------------------------------------------------------------------------
// The mesh.

uint32_t RingIndex(uint32_t row, uint32_t col) {
    // The ring stores full first and last rows but only the two end columns of the rows between,
    // so any nonzero col there means the right-hand vertex. With N = 64, row 0 takes 0 to 63, row
    // 2 takes 66 and 67, and row 63 starts at 188 and ends at 251.
    if (row == 0)
        return col;
    if (row == N - 1)
        return N + 2 * (N - 2) + col;
    return N + 2 * (row - 1) + (col ? 1 : 0);
}

// The ring and grid positions of a flat patch centred on the origin, which
// fix the winding of every triangle.
Vec2 FlatPosition(uint32_t vertex) {
    // Vertices below N * N belong to the inner grid. Its rows sit one cell higher than its columns
    // would suggest (y + 1), so the patch is not placed alike on both axes.
    if (vertex < N * N) {
        const uint32_t x = vertex % N, y = vertex / N;
        return Vec2{x * WAVE_CELL - WAVE_PATCH_HALF, (y + 1) * WAVE_CELL - WAVE_PATCH_HALF};
    }
    // The inverse of RingIndex, and it must change together with it. For r = 67, r - N is 3, which
    // gives row 2 and, being odd, the last column.
    const uint32_t r = vertex - N * N;
    uint32_t row, col;
    if (r < N) {
        row = 0, col = r;
    } else if (r >= N + 2 * (N - 2)) {
        row = N - 1, col = r - N - 2 * (N - 2);
    } else {
        row = 1 + (r - N) / 2, col = ((r - N) & 1) ? N - 1 : 0;
    }
    // N vertices span the ring's side with N - 1 steps, so the outer columns land exactly on plus
    // and minus WATER_RING_HALF.
    const float step = 2 * WATER_RING_HALF / (N - 1);
    return Vec2{-WATER_RING_HALF + col * step, -WATER_RING_HALF + row * step};
}

// Appends a triangle wound as the grid's own (clockwise seen from below,
// counter-clockwise from above with z down).
void Triangle(std::vector<uint16_t>* out, uint32_t a, uint32_t b, uint32_t c) {
    const Vec2 pa = FlatPosition(a), pb = FlatPosition(b), pc = FlatPosition(c);
    // The sign of the 2-D cross product tells the winding. The two triangles of a grid cell
    // already come out negative; a join on the top row, whose ring vertex lies at a greater y than
    // the grid edge, comes out positive and gets two corners swapped.
    const float cross = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    if (cross > 0)
        std::swap(b, c);
    // The casts lose nothing, as the highest vertex number is 4347.
    out->push_back(static_cast<uint16_t>(a));
    out->push_back(static_cast<uint16_t>(b));
    out->push_back(static_cast<uint16_t>(c));
}

// Per inner vertex: the triangles (first index into the index list) around it.
struct Incidence {
    std::vector<uint16_t> indices;
    // The triangles around vertex v are triangles[start[v]] up to, but not including,
    // triangles[start[v + 1]]; the extra last offset lets the final vertex be read the same way.
    std::vector<uint32_t> start;  // N * N + 1 offsets into triangles
    std::vector<uint32_t> triangles;
};

// Built on the first call and read-only afterwards. The language guarantees that a local static is
// initialised once even when several normal jobs arrive together, so they share it without a lock.
const Incidence& MeshIncidence() {
    static const Incidence s_incidence = [] {
        Incidence inc;
        std::vector<WaterVertex> vertices;
        // The index list comes from the same function that fills the model, so the adjacency
        // cannot drift from the drawn triangles.
        WaterBuildMesh(&vertices, &inc.indices);
        std::vector<std::vector<uint32_t>> per(N * N);
        for (uint32_t t = 0; t + 2 < inc.indices.size(); t += 3) {
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t v = inc.indices[t + k];
                // Ring vertices get no list because their normal is constant, but the join
                // triangles still count for the grid's border vertices.
                if (v < N * N)
                    per[v].push_back(t);
            }
        }
        inc.start.push_back(0);
        for (const auto& list : per) {
            inc.triangles.insert(inc.triangles.end(), list.begin(), list.end());
            inc.start.push_back(static_cast<uint32_t>(inc.triangles.size()));
        }
        return inc;
    }();
    return s_incidence;
}

// Not owned. While it is null, WaterGraphicsGet falls back to the graphics layer's own
// implementation.
IWaterGraphics* s_graphics;

}  // namespace

void WaterBuildMesh(std::vector<WaterVertex>* vertices, std::vector<uint16_t>* indices) {
    vertices->assign(WATER_VERTICES, WaterVertex{});
    for (uint32_t v = 0; v < WATER_VERTICES; ++v) {
        // These are the flat starting positions around the origin. The inner normal of -6 equals
        // what WaterWriteNormals sums on flat water, where an interior vertex touches six
        // triangles with a unit normal of -1 in z.
        const Vec2 p = FlatPosition(v);
        (*vertices)[v].position = Vec3{p.x, p.y, 0};
        (*vertices)[v].normal = Vec3{0, 0, v < N * N ? -6.0f : -3.0f};
    }
    indices->clear();
    indices->reserve(WATER_INDICES);
    // 63 x 63 cells with two triangles each give 7938, and the joins add 63 x 4 x 2 = 504; the
    // 8442 triangles make the 25326 indices of WATER_INDICES.
    for (uint32_t y = 0; y + 1 < N; ++y) {
        for (uint32_t x = 0; x + 1 < N; ++x) {
            const uint32_t n = y * N + x;
            Triangle(indices, n, n + N + 1, n + 1);
            Triangle(indices, n, n + N, n + N + 1);
        }
    }
    const uint32_t ring = N * N;
    for (uint32_t i = 0; i + 1 < N; ++i) {
        // Bottom and top rows, left and right columns.
        const uint32_t joins[4][4] = {
            {i, i + 1, ring + RingIndex(0, i), ring + RingIndex(0, i + 1)},
            {(N - 1) * N + i, (N - 1) * N + i + 1, ring + RingIndex(N - 1, i), ring + RingIndex(N - 1, i + 1)},
            {i * N, (i + 1) * N, ring + RingIndex(i, 0), ring + RingIndex(i + 1, 0)},
            {i * N + N - 1, (i + 1) * N + N - 1, ring + RingIndex(i, N - 1), ring + RingIndex(i + 1, N - 1)},
        };
        // Each join is a quad of two neighbouring grid vertices and the two ring vertices with the
        // same row and column numbers, split along the diagonal j[0] to j[3]. For i = 1 the left
        // column joins 64 and 128 to 4160 and 4162.
        for (const auto& j : joins) {
            Triangle(indices, j[0], j[1], j[3]);
            Triangle(indices, j[0], j[3], j[2]);
        }
    }
}

// The ring argument points at the first ring vertex, not at the start of the vertex array. The
// ring stays flat at z = 0 and only follows x and y.
void WaterWriteRing(WaterVertex* ring, float x, float y) {
    for (uint32_t r = 0; r < WATER_RING_VERTICES; ++r) {
        const Vec2 p = FlatPosition(N * N + r);
        ring[r].position = Vec3{p.x + x, p.y + y, 0};
        ring[r].normal = Vec3{0, 0, -3};
        memset(ring[r].color, 0, sizeof(ring[r].color));
    }
}

// Reads positions from neighbouring rows and, at the border, from the ring, but writes just the
// normals of its own rows. All positions must therefore be final before it runs, while separate
// row ranges do not write over each other.
void WaterWriteNormals(WaterVertex* vertices, uint32_t rowBegin, uint32_t rowEnd) {
    const Incidence& inc = MeshIncidence();
    rowEnd = std::min(rowEnd, N);
    for (uint32_t v = rowBegin * N; v < rowEnd * N; ++v) {
        Vec3 sum{0, 0, 0};
        for (uint32_t k = inc.start[v]; k < inc.start[v + 1]; ++k) {
            const uint32_t t = inc.triangles[k];
            const Vec3& a = vertices[inc.indices[t]].position;
            const Vec3& b = vertices[inc.indices[t + 1]].position;
            const Vec3& c = vertices[inc.indices[t + 2]].position;
            const Vec3 e1{b.x - a.x, b.y - a.y, b.z - a.z};
            const Vec3 e2{c.x - a.x, c.y - a.y, c.z - a.z};
            // Wound clockwise in x, y: the cross product points along -z (up).
            Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
            const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // A triangle collapsed to almost no area has no usable direction; skipping it avoids a
            // division by zero that would spoil the whole sum.
            if (len > 1e-12f)
                sum = Vec3{sum.x + n.x / len, sum.y + n.y / len, sum.z + n.z / len};
        }
        // The sum is stored without normalising, so its length varies with the number of triangles
        // and how far they tilt apart.
        vertices[v].normal = sum;
    }
}

void WaterHeightImage(const CWaveField& field, uint8_t out[WAVE_N * WAVE_N]) {
    const WaveComplex* h = field.Array(0);
    float lo = h[0].re, hi = h[0].re;
    for (uint32_t i = 0; i < N * N; ++i)
        lo = std::min(lo, h[i].re), hi = std::max(hi, h[i].re);
    // The floor of 1 avoids dividing by zero on flat water and keeps tiny waves faint: heights
    // from 0 to 0.5 map to 0 to 127, while heights from -2 to 2 use the full range.
    const float range = std::max(hi - lo, 1.0f);
    for (uint32_t i = 0; i < N * N; ++i) {
        const float v = (h[i].re - lo) / range * 255.0f;
        out[i] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
}

void WaterGraphicsSet(IWaterGraphics* graphics) {
    s_graphics = graphics;
}
IWaterGraphics* WaterGraphicsGet() {
    return s_graphics ? s_graphics : WaterGrGraphics();
}

//----------------------------------------------------------------------------
// The module.

CWater::CWater(CMap* map) : m_map(map), m_field(new CWaveField()), m_lastAmplitude(3.4028235e38f) {
    MapEnvWater defaults;
    MapEnvWaterDefault(&defaults);
    memcpy(m_standInColour, defaults.surfaceShallowColor, 3);
    m_standInColour[3] = 255;
}

CWater::~CWater() {
    // The jobs hold a pointer to this object and use m_field and the locked vertices, so they must
    // finish before any of it goes away.
    Wait();
    if (m_group) {
        for (JmJob* job : m_jobs)
            JmJobFree(job);
        JmGroupDestroy(m_group);
    }
    IWaterGraphics* graphics = WaterGraphicsGet();
    if (m_model)
        graphics->DestroyModel(m_model);
    for (void* handle : {m_surfaceMaterial, m_underwaterMaterial}) {
        if (handle)
            graphics->Release(handle);
    }
    delete m_field;
}

void CWater::Queue(uint32_t kind, uint32_t begin, uint32_t end) {
    // Jobs beyond the records are dropped. The fullest frame queues 1 spectrum, 6 evolve, 3
    // transform, 12 sign, 1 ring, 4 vertex and 16 normal jobs, 43 of the 45; finer batches need a
    // larger WATER_JOB_RECORDS.
    if (m_jobIndex >= WATER_JOB_RECORDS) {
        LogPrintf(LOG_ERROR, "Water: more jobs than records in one frame (index < m_count)");
        return;
    }
    // Records are reused from frame to frame, so the links left by the previous use are cleared
    // before the job is added again.
    JmJob* job = m_jobs[m_jobIndex++];
    job->group = nullptr;
    job->next = nullptr;
    job->queued = 0;
    static_assert(sizeof(Job) <= sizeof(job->data));
    Job data{this, kind, begin, end};
    memcpy(job->data, &data, sizeof(data));
    JmGroupAddJob(m_group, job);
}

void CWater::Stage() {
    JmGroupAddStage(m_group);
}

// Runs one queued step. It takes the wind, time and eye from the object when it runs, not from the
// record, which is why those fields may only change after Wait.
void CWater::RunJob(JmJob* job) {
    Job d;
    memcpy(&d, job->data, sizeof(d));
    CWater* w = d.water;
    CWaveField* f = w->m_field;
    switch (d.kind) {
    case JOB_SPECTRUM:
        f->InitSpectrum(w->m_wind, w->m_amplitude);
        break;
    case JOB_CLEAR:
        f->InitSpectrum(Vec2{0, 0}, w->m_amplitude);
        break;
    case JOB_EVOLVE:
        f->Evolve(w->m_time, d.begin, d.end);
        break;
    case JOB_FFT:
        f->Transform(d.begin);
        break;
    case JOB_SIGN:
        // begin packs the array number and the first row: 144 with N = 64 means array 2 from row
        // 16. Array 0 gets the factor 1, arrays 1 and 2 the negated choppiness.
        f->Sign(d.begin / N, d.begin / N ? -w->m_choppiness : 1.0f, d.begin % N, d.end);
        break;
    case JOB_RING:
        WaterWriteRing(w->m_vertices + N * N, w->m_eyePos.x, w->m_eyePos.y);
        break;
    case JOB_VERTICES:
        f->WriteVertices(w->m_vertices, d.begin, d.end);
        break;
    case JOB_NORMALS:
        WaterWriteNormals(w->m_vertices, d.begin, d.end);
        break;
    default:
        break;
    }
}

void CWater::Wait() {
    if (m_group)
        JmGroupWait(m_group);
    // With the jobs finished, their records can be handed out again from the first.
    m_jobIndex = 0;
    // A non-null m_vertices marks a held lock, so a repeated call does not unlock twice. The box
    // uses the eye position the ring was written around, so Wait has to come before m_eyePos
    // changes.
    if (m_vertices && m_model) {
        const Vec3 c = m_eyePos;
        WaterGraphicsGet()->UnlockVertices(m_model, Vec3{c.x - WATER_RING_HALF, c.y - WATER_RING_HALF, -1},
                                           Vec3{c.x + WATER_RING_HALF, c.y + WATER_RING_HALF, 1});
    }
    m_vertices = nullptr;
}

void CWater::ApplyConstants(const ConstantSet& set) {
    for (size_t i = 0; i < set.tokens.size() && i < set.values.size(); ++i)
        WaterGraphicsGet()->SetModelConstant(m_model, set.tokens[i], set.values[i].v);
}

void CWater::Advance(float dt, const Vec3& eyePos, const Vec3& eyeDir, const MapEnvWaterParams* params) {
    MapEnvWater water;
    MapEnvWaterDefault(&water);
    if (params) {
        static_assert(sizeof(MapEnvWaterParams) == MAP_ENV_WATER_PARAM_SIZE);
        // The parameter bytes land from flags onward, over the defaults; with null params the
        // defaults stand as they are.
        memcpy(&water.flags, params->bytes, MAP_ENV_WATER_PARAM_SIZE);
    }
    Update(dt, eyePos, eyeDir, water);
}

void CWater::Update(float dt, const Vec3& eyePos, const Vec3& eyeDir, const MapEnvWater& water) {
    // Needed before anything below, since the jobs of the last Simulate may still be reading the
    // fields this call overwrites.
    Wait();
    if (!m_model)
        return;
    IWaterGraphics* graphics = WaterGraphicsGet();
    // Water whose pattern colour has zero alpha counts as hidden. Hidden water returns early, so
    // its time and scroll offsets stand still.
    m_visible = (water.flags & 1) && water.patternColor[3] != 0;
    graphics->EnableModel(m_model, m_visible && m_enabled);
    if (!m_visible)
        return;
    const uint8_t shallow[4] = {water.surfaceShallowColor[0], water.surfaceShallowColor[1],
                                water.surfaceShallowColor[2], 255};
    if (memcmp(shallow, m_standInColour, sizeof(shallow)) != 0) {
        memcpy(m_standInColour, shallow, sizeof(shallow));
        for (uint32_t surface : {1u, 0u}) {
            if (m_requests[surface].standIn)
                MakeMaterial(surface);
        }
    }
    m_dirty = water.animAmplitude != m_lastAmplitude;
    const bool detail = m_map && (m_map->GetParamsFlags() & 1);
    graphics->SetModelShaderKey(m_model, detail ? WATER_SHADER_KEY_DETAIL : WATER_SHADER_KEY);
    // z points down, so an eye at z = -50 is above the water and one at z = 0 already counts as
    // underwater.
    const uint32_t below = eyePos.z >= 0 ? WATER_MODE_UNDERWATER : WATER_MODE_SURFACE;
    if (below != m_mode) {
        void* material = Material(below);
        // m_mode is left alone here, so the switch is tried again on the next Update.
        if (!material)
            return;
        graphics->SetModelMaterial(m_model, material);
        ApplyConstants(below == WATER_MODE_UNDERWATER ? m_underwaterConstants : m_surfaceConstants);
        m_mode = below;
    }
    m_time += dt;
    m_amplitude = water.animAmplitude;
    m_eyeDir = eyeDir;
    m_eyePos = eyePos;
    m_choppiness = water.animChoppiness;
    m_depthScale = water.depthAttenuation;
    m_wind = Vec2{water.animWind[0], water.animWind[1]};
    graphics->SetComputeBox(m_model, Vec3{eyePos.x - WATER_RING_HALF, eyePos.y - WATER_RING_HALF, -1},
                            Vec3{eyePos.x + WATER_RING_HALF, eyePos.y + WATER_RING_HALF, 1});
    auto scroll = [dt](Vec2* s, float angle, float speed, float tile) {
        // Only the fraction of a tile is kept, so the offset does not lose precision over a long
        // run: 0.9 plus a step of 0.3 becomes 0.2. fmod keeps the sign, so leftward scrolling
        // stays between -1 and 0.
        s->x = std::fmod(s->x + dt * std::cos(angle * DEG) * speed * tile / WAVE_CELL, 1.0f);
        s->y = std::fmod(s->y + dt * std::sin(angle * DEG) * speed * tile / WAVE_CELL, 1.0f);
        // A non-finite offset would feed into each later frame, so it starts again from zero.
        if (!std::isfinite(s->x) || !std::isfinite(s->y))
            *s = Vec2{0, 0};
    };
    scroll(&m_scroll0, water.bumpAngle0, water.bumpSpeed0, water.bumpTile0);
    scroll(&m_scroll1, water.bumpAngle1, water.bumpSpeed1, water.bumpTile1);
    scroll(&m_patternScroll, water.patternAngle, water.patternSpeed, water.patternTile);
    auto colour = [](const uint8_t c[4], float scale, float w) {
        // The bytes are stored blue first and the shader gets red first. With scale 2, as for the
        // pattern, a byte of 255 becomes 2.0.
        return std::array<float, 4>{c[2] * scale / 255.0f, c[1] * scale / 255.0f, c[0] * scale / 255.0f, w};
    };
    // The order must match WATER_CONSTANT_TOKENS, as the two are paired by index.
    const std::array<float, 4> values[WATER_CONSTANTS] = {
        {m_scroll0.x, m_scroll0.y, m_scroll1.x, m_scroll1.y},
        {water.bumpTile0 / 3072.0f, water.bumpTile1 / 3072.0f, m_patternScroll.x, m_patternScroll.y},
        {water.patternTile / 3072.0f, 0, 0, 0},
        {water.bumpScale0, water.bumpScale1, water.bumpAmount * (1.0f / 1024.0f), water.surfaceFresnel},
        colour(water.surfaceShallowColor, 1, water.patternEdge),
        colour(water.surfaceDeepColor, 1, 0),
        colour(water.patternColor, 2, water.patternColor[3] / 255.0f),
    };
    for (uint32_t i = 0; i < WATER_CONSTANTS; ++i)
        graphics->SetModelConstant(m_model, WATER_CONSTANT_TOKENS[i], values[i].data());
    // m_simulated stays set until OnVisible or a height texture request clears it, so undrawn
    // water skips the wave work unless its amplitude changed.
    if (m_simulated && !m_dirty)
        return;
    m_simulated = true;
    Simulate();
}

// Samples the terrain under each patch vertex and stores the scaled height in the field. It needs
// the patch centre from PlacePatch, and the result stands until the patch moves to another cell or
// the depth scale changes.
void CWater::UpdateAttenuation() {
    if (!m_map || !m_map->HasModule(MAP_MODULE_PARAMS))
        return;
    const MapParamsRecord* params = m_map->GetParams();
    const Vec2 centre = m_field->GetCentre();
    const double g = std::round((centre.x - params->rect.x0 - WAVE_PATCH_HALF) / WAVE_CELL);
    const double f = std::round((params->rect.y1 - centre.y - WAVE_PATCH_HALF) / WAVE_CELL);
    // Written as a negated comparison so that NaN is rejected too; the limit also keeps the casts
    // to int32_t in range.
    if (!(std::fabs(g) < 1e9) || !(std::fabs(f) < 1e9))
        return;
    int32_t scaleBits;
    // Comparing the scale by its bits lets even a NaN match itself, so it does not force a new
    // sampling each time.
    memcpy(&scaleBits, &m_depthScale, sizeof(scaleBits));
    const int32_t gi = static_cast<int32_t>(g), fi = static_cast<int32_t>(f);
    if (gi == m_cellCache[0] && fi == m_cellCache[1] && scaleBits == m_depthScaleCache)
        return;
    m_cellCache[0] = gi, m_cellCache[1] = fi, m_depthScaleCache = scaleBits;
    m_field->ResetAttenuation();
    auto* terrain = m_map->Module<ITerrain>(MAP_MODULE_TERRAIN);
    if (!terrain)
        return;
    // The depth scale divides: at 50 a height of 100 gives 2. Zero means no scaling instead of a
    // division by zero.
    const float scale = m_depthScale != 0 ? 1.0f / m_depthScale : 1.0f;
    const float width = params->rect.x1 - params->rect.x0, height = params->rect.y1 - params->rect.y0;
    for (uint32_t y = 0; y < N; ++y) {
        for (uint32_t x = 0; x < N; ++x) {
            const int64_t column = static_cast<int64_t>(gi) + x;
            // Map rows count down from the top edge y1 while patch rows count up, so y = 0 reads
            // row fi + 63 and y = 63 reads row fi.
            const int64_t row = static_cast<int64_t>(fi) + (N - 1 - y);
            const float sx = static_cast<float>(column) * WAVE_CELL, sy = static_cast<float>(row) * WAVE_CELL;
            // Vertices outside the map's rectangle keep the value set by ResetAttenuation.
            if (column < 0 || row < 0 || sx > width || sy > height)
                continue;
            const float sample = terrain->GetHeight(Vec2{params->rect.x0 + sx, params->rect.y1 - sy});
            m_field->SetAttenuation(x, y, sample * scale);
        }
    }
}

void CWater::Simulate() {
    if (!m_model)
        return;
    // Besides ending the old jobs, this resets the record index that Queue counts from.
    Wait();
    // The job group is made with the first simulation, once there is
    // something to draw (and so a running job manager).
    if (!m_group) {
        m_group = JmGroupCreate();
        for (JmJob*& job : m_jobs) {
            job = JmJobAlloc();
            JmJobSetProc(job, RunJob);
        }
    }
    const bool windChanged = m_wind.x != m_windCache.x || m_wind.y != m_windCache.y;
    // The spectrum depends on wind and amplitude alone, so steady weather reuses it and only
    // evolves it in time.
    if (m_dirty || windChanged) {
        m_windCache = m_wind;
        m_lastAmplitude = m_amplitude;
        Queue(m_wind.x == 0 && m_wind.y == 0 ? JOB_CLEAR : JOB_SPECTRUM, 0, 0);
        Stage();
    }
    // With a steady amplitude of 0 the wave steps are skipped, yet a change to 0 still runs them
    // once because m_dirty is set.
    if (m_amplitude != 0 || m_dirty) {
        // Covers rows 0 to 32 in batches of six; the last batch is cut to rows 30 to 32.
        for (uint32_t r = 0; r <= N / 2; r += 6)
            Queue(JOB_EVOLVE, r, std::min(r + 6, N / 2 + 1));
        Stage();
        Queue(JOB_FFT, 0, 0);
        if (m_choppiness > 0) {
            Queue(JOB_FFT, 1, 0);
            Queue(JOB_FFT, 2, 0);
        }
        // Each stage marks off steps that need the complete result of the one before: evolve,
        // transform, sign.
        Stage();
        for (uint32_t a = 0; a < 3; ++a) {
            for (uint32_t r = 0; r < N; r += 16)
                Queue(JOB_SIGN, a * N + r, r + 16);
        }
        Stage();
    }
    m_dirty = false;
    m_vertices = WaterGraphicsGet()->LockVertices(m_model);
    if (!m_vertices) {
        LogPrintf(LOG_ERROR, "Water: the vertices could not be locked; the frame keeps the last waves");
        // The wave steps are already queued and must still be finished. No lock is held, so Wait
        // does not unlock.
        Wait();
        return;
    }
    if (!m_field->PlacePatch(m_eyePos, m_eyeDir))
        LogPrintf(LOG_ERROR, "Water: the patch cannot be placed at the eye (m_jobParams->ox >= 0)");
    // Must follow PlacePatch, which sets the centre, and precede the vertex jobs queued below.
    UpdateAttenuation();
    Queue(JOB_RING, 0, 0);
    for (uint32_t r = 0; r < N; r += 16)
        Queue(JOB_VERTICES, r, r + 16);
    // Normals read positions across row and ring borders, so the ring and vertex jobs go into the
    // stage before.
    Stage();
    for (uint32_t j = 0; j < 16; j += 2)
        Queue(JOB_NORMALS, j * 4, j * 4 + 4);
    Stage();
    for (uint32_t j = 1; j < 16; j += 2)
        Queue(JOB_NORMALS, j * 4, j * 4 + 4);
}

void CWater::OnVisible() {
    // The model is about to be drawn, so the vertices have to be finished and unlocked first.
    Wait();
    m_rendered = true;
    m_simulated = false;
}

bool CWater::WasRendered() {
    const bool result = m_rendered && m_visible && m_enabled;
    // Reading clears the flag, so one drawing of the water is reported once.
    m_rendered = false;
    return result;
}

void CWater::GetSurface(const Vec3& point, Vec3* position, Vec3* normal) {
    if (!position || !normal)
        return;
    // The jobs write the arrays until the next wait.
    if (m_vertices)
        Wait();
    m_field->GetSurface(point, position, normal);
}

void CWater::ResetSimulation() {
    Wait();
    m_field->Clear();
    // No ordinary amplitude equals -1, so the next visible Update marks the waves dirty and
    // rebuilds the spectrum.
    m_lastAmplitude = -1;
}

void CWater::SetEnabled(bool on) {
    m_enabled = on;
    if (m_model)
        WaterGraphicsGet()->EnableModel(m_model, m_visible && m_enabled);
}

void CWater::RefreshHeightTexture() {
    // Waits even when no texture was requested, because PrepareRender relies on this call to
    // unlock the vertices before rendering.
    Wait();
    if (!m_heightTextureRequested)
        return;
    uint8_t heights[N * N];
    WaterHeightImage(*m_field, heights);
    WaterGraphicsGet()->SetHeightTexture(heights);
    m_heightTextureRequested = false;
}

void* CWater::WaveNormalMap() {
    // One simulation of the default water record, at once.
    MapEnvWater defaults;
    MapEnvWaterDefault(&defaults);
    // A temporary field is used so that the waves in m_field and any running jobs are left alone.
    auto field = std::make_unique<CWaveField>();
    field->Simulate(0, Vec2{defaults.animWind[0], defaults.animWind[1]}, 1, 1);
    uint8_t heights[N * N];
    WaterHeightImage(*field, heights);
    return WaterGraphicsGet()->CreateNormalMap(heights);
}

void CWater::SetMaterial(const wchar* materialFile, const wchar* const* textureNames, uint32_t textureCount,
                         const uint32_t* tokens, const MaterialValue* values, uint32_t constantCount,
                         uint32_t surface) {
    if (materialFile && textureCount == 0) {
        LogPrintf(LOG_ERROR,
                  u"Water: the material %s comes with no textures; the built-in water material is used "
                  u"(materialFilename == NULL || textureCount > 0)",
                  materialFile);
        materialFile = nullptr;
    }
    MaterialRequest& request = m_requests[surface ? 1 : 0];
    request.hasFile = materialFile != nullptr;
    request.file = materialFile ? materialFile : u"";
    request.textures.assign(textureNames ? textureCount : 0, std::u16string());
    request.named.assign(request.textures.size(), false);
    for (size_t i = 0; i < request.textures.size(); ++i) {
        // Keeps a null name apart from an empty one, which the copied string alone could not do.
        // The names are copied because MakeMaterial may read them again much later.
        request.named[i] = textureNames[i] != nullptr;
        if (textureNames[i])
            request.textures[i] = textureNames[i];
    }
    ConstantSet& set = surface ? m_surfaceConstants : m_underwaterConstants;
    set.tokens.assign(tokens ? tokens : nullptr, tokens ? tokens + constantCount : nullptr);
    set.values.assign(values ? values : nullptr, values ? values + constantCount : nullptr);
    // Sizes differ when only one of the two arrays was given; the constants are then dropped, as
    // tokens and values are used in pairs.
    if (set.values.size() != set.tokens.size()) {
        set.tokens.clear();
        set.values.clear();
    }
    MakeMaterial(surface ? 1 : 0);
}

void CWater::MakeMaterial(uint32_t surface) {
    IWaterGraphics* graphics = WaterGraphicsGet();
    MaterialRequest& request = m_requests[surface];
    void* scene = graphics->GetSceneTexture();
    void* standIn = scene ? nullptr : graphics->CreateColourTexture(m_standInColour);
    // Without either background texture the previous material stays in use.
    if (!scene && !standIn)
        return;
    Wait();
    auto name = [&request](uint32_t i) -> const wchar* {
        return i < request.textures.size() && request.named[i] ? request.textures[i].c_str() : nullptr;
    };
    const uint32_t textureCount = static_cast<uint32_t>(request.textures.size());
    // Slot 0 is the background, so the request's own entry 0 is never loaded and names count from
    // 1.
    std::vector<void*> textures{scene ? scene : standIn};
    if (request.hasFile) {
        for (uint32_t i = 1; i < textureCount; ++i)
            textures.push_back(graphics->LoadTexture(name(i)));
    } else {
        const wchar* normalName = name(1);
        textures.push_back(normalName ? graphics->LoadTexture(normalName) : WaveNormalMap());
        textures.push_back(graphics->LoadTexture(name(2)));
    }
    void* material = graphics->CreateMaterial(request.hasFile ? request.file.c_str() : nullptr, surface != 0,
                                              static_cast<uint32_t>(textures.size()), textures.data());
    for (size_t i = scene ? 1 : 0; i < textures.size(); ++i) {
        if (textures[i])
            graphics->Release(textures[i]);
    }
    if (!material) {
        LogPrintf(LOG_ERROR, "Water: the %s material could not be made", surface ? "surface" : "underwater");
        return;
    }
    request.standIn = scene == nullptr;
    void*& slot = surface ? m_surfaceMaterial : m_underwaterMaterial;
    if (slot)
        graphics->Release(slot);
    slot = material;
    // Before the first Update has chosen a mode, either material counts as in use, so whichever
    // comes first creates the model. Update then switches to the one that fits the eye's height.
    const bool inUse = (m_mode == WATER_MODE_SURFACE && surface) || (m_mode == WATER_MODE_UNDERWATER && !surface) ||
                       m_mode == WATER_MODE_NONE;
    if (!inUse)
        return;
    if (!m_model)
        CreateMesh(material);
    if (!m_model)
        return;
    graphics->SetModelMaterial(m_model, material);
    ApplyConstants(surface ? m_surfaceConstants : m_underwaterConstants);
}

// The model keeps this object as the callback's user pointer, so it must not outlive it; the
// destructor destroys it.
void CWater::CreateMesh(void* material) {
    std::vector<WaterVertex> vertices;
    std::vector<uint16_t> indices;
    WaterBuildMesh(&vertices, &indices);
    m_model = WaterGraphicsGet()->CreateModel(
        vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(), static_cast<uint32_t>(indices.size()),
        material, m_map ? m_map->GetScene() : nullptr, [](void* user) { static_cast<CWater*>(user)->OnVisible(); },
        this);
    if (!m_model)
        LogPrintf(LOG_ERROR, "Water: the water model could not be made");
}

}  // namespace NMap::NWater

namespace NMap {

namespace {

// The create parameters and the pack file are ignored; the water gets its look later through
// SetMaterial and the environment record.
IMapModule* CreateWater(CMap* map, const MapCreateParams*, NPackFile::CPackFile*) {
    return MEM_NEW(MEM_ARENA_DEFAULT, 57, NWater::CWater)(map);
}

}  // namespace

const MapModuleInfo* WaterModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_WATER,
        u"Water",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        CreateWater,
        MapModuleDestroyDefault,
        MapModuleExportNone,
    };
    return &s_info;
}

}  // namespace NMap
