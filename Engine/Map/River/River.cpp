/*
 * Builds the drawable mesh for a river, one model per reach, where a reach is the strip between
 * two consecutive river points. CRiver::Load creates the reaches and checks the points they index;
 * after that each RiReach runs its own state machine, with Update calling Activate to pick a
 * starting state and Step to advance it by one stage. The stages size the buffers, bound the
 * strip, sample the ground, queue vertex, index and material jobs, and finally assemble the model.
 * The jobs write through raw pointers into the reach's vectors and into a RiverBuilder borrowed
 * from a pool owned by the river, so both must stay put until the material job reports done.
 * Neighbouring reaches read each other's width, tessellation and frame to shape the joint between
 * them.
 */
#include "Engine/Map/River/River.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Map/ChunkText.h"
#include "Engine/Map/River/RiverLayouts.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

// Yields the zero vector when MathNormalizeMin reports failure, so a degenerate reach gets zero
// axes and callers must cope with those.
Vec3 Normalised(const Vec3& v) {
    Vec3 out{};
    if (!MathNormalizeMin(&out, v, 1e-6f))
        out = Vec3{0, 0, 0};
    return out;
}

// Turns a cell count into a usable integer. The negated test also sends NaN to 1, and the cap is
// applied before the cast because converting an out-of-range double is undefined. For example 0
// gives 1, 3 gives 3 and 70000 gives 65535.
uint32_t AtLeastOne(double v) {
    if (!(v >= 1))
        return 1;
    return static_cast<uint32_t>(std::min(v, 65535.0));
}

// Elements of a locked chunk's arrays need not be aligned.
template <typename T>
std::vector<T> CopyArray(const PackArray<T>& array) {
    // A null data pointer yields an empty vector whatever the count says, so a caller that depends
    // on the count has to compare sizes afterwards, as CRiver::Load does.
    std::vector<T> out(array.data ? array.count : 0);
    if (!out.empty())
        memcpy(out.data(), array.data, out.size() * sizeof(T));
    return out;
}

}  // namespace

RiReach::RiReach(CRiver* river, uint32_t index) : m_river(river), m_index(index) {}

RiReach::~RiReach() {
    Release(true);
    if (m_compute) {
        // A model still held elsewhere may keep the compute object.
        m_compute->m_callback = [](void*) {};
        // The user data is this reach, which is about to be destroyed, so the surviving object
        // must not keep the pointer.
        m_compute->m_userData = nullptr;
        m_compute->Release();
    }
}

// Claims this reach's slot in the shared table, then copies everything it needs out of the chunk
// arrays. The range and duplicate checks come before the claim, so a bad id never overwrites
// another reach's entry.
bool RiReach::Load(const MapRiverReachData& data, std::vector<RiReach*>* reachTable) {
    if (data.broadId >= reachTable->size()) {
        LogPrintf(LOG_ERROR, "River (%llu) reach (%u): broad-phase id %u lies outside the table of %u",
                  static_cast<unsigned long long>(m_river->Guid()), m_index, data.broadId,
                  static_cast<uint32_t>(reachTable->size()));
        return false;
    }
    if ((*reachTable)[data.broadId]) {
        LogPrintf(LOG_ERROR, "River (%llu) reach (%u): broad-phase id %u is taken by another reach",
                  static_cast<unsigned long long>(m_river->Guid()), m_index, data.broadId);
        return false;
    }
    (*reachTable)[data.broadId] = this;
    m_broadId = data.broadId;
    m_fvf = data.fvf;
    m_width = data.width;
    m_curveLength = data.curveLength;
    m_curvePercent = data.curvePercent;
    // Needs m_width and m_curveLength to be set already. Point m_index + 1 exists because
    // CRiver::Load demands one more point than there are reaches.
    ComputeTessellation(m_river->Point(m_index), m_river->Point(m_index + 1));
    m_textureMaps.clear();
    const std::vector<MapRiverMaterialData> materials = CopyArray(data.materials);
    for (const MapRiverMaterialData& material : materials) {
        // Tokens and values are matched by position when FinishBuild sets the model constants, so
        // unequal counts cannot be paired.
        if (material.constantTokens.count != material.constantValues.count) {
            LogPrintf(LOG_ERROR, "River (%llu) reach (%u): %u constant tokens but %u values",
                      static_cast<unsigned long long>(m_river->Guid()), m_index, material.constantTokens.count,
                      material.constantValues.count);
            return false;
        }
        // Each material entry starts afresh, so the last one supplies the files and constants,
        // while the texture maps of all entries accumulate in m_textureMaps.
        m_material = RiverMaterialData{};
        if (const wchar* file = MapInternChunkText(material.materialFile))
            m_material.materialFile = file;
        for (const wchar* name : CopyArray(material.textureFiles)) {
            // A name that cannot be interned is stored as an empty string instead of being
            // dropped, which keeps later textures at their positions. PrepareMaterial puts a white
            // texture in such a slot.
            const wchar* pooled = MapInternChunkText(name);
            m_material.textureFiles.emplace_back(pooled ? pooled : u"");
        }
        m_material.constantTokens = CopyArray(material.constantTokens);
        for (const MapFloat4& value : CopyArray(material.constantValues))
            m_material.constantValues.push_back({value.v[0], value.v[1], value.v[2], value.v[3]});
        for (const MapRiverTextureMapData& map : CopyArray(material.textureMaps))
            m_textureMaps.push_back({map.scale, map.speedY, map.speedX, map.tiling, map.uvIndex});
    }
    // Zero means the data gives no vertex format. It is then worked out from the material file,
    // but only when the reach is first built, in StartVertexStage.
    if (m_fvf == 0) {
        m_fvf = RIVER_FVF_PENDING;
        m_flags &= ~RIVER_REACH_FVF_KNOWN;
    } else {
        m_flags |= RIVER_REACH_FVF_KNOWN;
    }
    return true;
}

// Works out the reach's axes once and caches them. It can be called at any time, and neighbours do
// call it before this reach has been built. A reach along (1, 0, 0) gets the up vector (0, 0, -1),
// so m_up points down the z axis. A reach parallel to z has no side and ends up with zero side and
// up vectors.
void RiReach::ComputeFrame(const Vec3& a, const Vec3& b) {
    if (m_frameDone)
        return;
    m_direction = Normalised(Sub(b, a));
    m_side = Normalised(MathCross(m_direction, Vec3{0, 0, 1}));
    m_up = Normalised(MathCross(m_direction, m_side));
    m_frameDone = true;
}

void RiReach::ComputeTessellation(const Vec3& a, const Vec3& b) {
    const Vec3 d = Sub(b, a);
    const double length = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    m_across = AtLeastOne(std::ceil(m_width / double(RIVER_DEPTH_CELL)));
    m_along = AtLeastOne(std::ceil(length / RIVER_DEPTH_CELL));
    m_curve = AtLeastOne(std::ceil(m_curveLength * 2 / double(RIVER_DEPTH_CELL)));
}

// Picks the detail level from the squared distance to the nearer end point. The factor is 1 /
// 2400², so at 3000 units 9000000 scales to about 1.56 and gives level 1. Level 2 starts near 3394
// units, and the cap at 2 makes it the coarsest.
void RiReach::UpdateLod(const Vec3& viewer) {
    auto distSq = [&](const Vec3& p) {
        const double dx = p.x - viewer.x, dy = p.y - viewer.y, dz = p.z - viewer.z;
        return dx * dx + dy * dy + dz * dz;
    };
    // In double, so that a viewer exactly 2400 units away stays at level 0.
    const double d2 = std::min(distSq(m_river->Point(m_index)), distSq(m_river->Point(m_index + 1)));
    const double scaled = std::min(d2 * 1.7361111e-7, 2.0);
    // The comparison is false for NaN, which therefore falls back to level 0 instead of reaching
    // the cast.
    const uint32_t lod = scaled >= 0 ? static_cast<uint32_t>(std::floor(scaled)) : 0;
    // Only a flag is raised here. Activate acts on it once the reach is idle and in view, so a
    // change during a build is kept for afterwards.
    if (lod != m_lod)
        m_flags |= RIVER_REACH_LOD_CHANGED;
    m_lod = lod;
}

// Takes the reach out of view and frees what it built. Unless forced, a build in progress is left
// to finish because its jobs use the reach's buffers; the request is remembered in a flag and
// false is returned.
bool RiReach::Release(bool force) {
    m_flags &= ~RIVER_REACH_IN_VIEW;
    if (!Idle() && !force) {
        // Released once the build ends (state 7).
        m_flags |= RIVER_REACH_RELEASE;
        return false;
    }
    ReleaseBuilt();
    FreeJobs();
    // Handing the builder back also releases a material that PrepareMaterial made but FinishBuild
    // has not taken over.
    if (m_builder) {
        m_river->ReleaseBuilder(m_index);
        m_builder = nullptr;
    }
    m_depth.SetLocked(false);
    m_mask = 0;
    m_state = RIVER_REACH_IDLE;
    m_flags &= ~RIVER_REACH_RELEASE;
    return true;
}

void RiReach::ReleaseBuilt() {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    if (m_model) {
        // Someone else may still hold the model after this release, so it is taken out of the
        // scene explicitly.
        GrModelSetScene(m_model, nullptr);
        gr->HandleRelease(m_model);
    }
    if (m_materialObject)
        gr->HandleRelease(m_materialObject);
    m_model = nullptr;
    m_materialObject = nullptr;
    m_vertices = {};
    m_indices = {};
    m_vertexCount = m_indexCount = 0;
}

// Clearing the slots matters as much as freeing the jobs, because Step queues a job only into an
// empty slot.
void RiReach::FreeJobs() {
    for (JmJob*& job : m_jobs) {
        RiverJobsFree(job);
        job = nullptr;
    }
}

// Gives up on the reach: Activate turns it away while the flag is set, so the same error is not
// hit and logged on every update.
void RiReach::MarkUnbuildable(const char* why) {
    LogPrintf(LOG_ERROR, "River (%llu) reach (%u) is not built: %s", static_cast<unsigned long long>(m_river->Guid()),
              m_index, why);
    m_flags |= RIVER_REACH_UNBUILDABLE;
    if (m_builder) {
        m_river->ReleaseBuilder(m_index);
        m_builder = nullptr;
    }
    m_vertices = {};
    m_indices = {};
    m_mask = 0;
    m_state = RIVER_REACH_IDLE;
}

// Chooses how much of the pipeline to run for an idle reach in view. Without a model, or on a
// rebuild request, it starts at state 0. A material change enters at state 5, and a detail change
// enters at state 4 and reuses the vertices. The mask tells FinishBuild which results are new.
// With nothing to do the state stays idle.
void RiReach::Activate() {
    if (!Idle() || !(m_flags & RIVER_REACH_IN_VIEW) || (m_flags & RIVER_REACH_UNBUILDABLE))
        return;
    if (!m_model || (m_flags & RIVER_REACH_REBUILD)) {
        m_state = 0;
        m_mask = RIVER_BUILD_MODEL | RIVER_BUILD_INDICES | RIVER_BUILD_MATERIAL;
    } else if (m_flags & RIVER_REACH_REMATERIAL) {
        m_state = 5;
        m_mask = RIVER_BUILD_MATERIAL;
    } else if (m_flags & RIVER_REACH_LOD_CHANGED) {
        m_state = 4;
        m_mask = RIVER_BUILD_INDICES;
    }
    m_flags &= ~(RIVER_REACH_REBUILD | RIVER_REACH_REMATERIAL | RIVER_REACH_LOD_CHANGED);
}

// Advances the build by at most one stage and scrolls the textures. The result is true when the
// reach was marked drawn since the previous update and its shader value is not zero.
bool RiReach::Update(float time, bool allJobsDone) {
    Activate();
    if (!Idle())
        Step(allJobsDone);
    if (m_model) {
        Gr::IFrameGraphics* gr = GrFrameGraphics();
        for (uint32_t i = 0; i < m_textureMaps.size() && i < 4; ++i) {
            const RiverTextureMap& map = m_textureMaps[i];
            float v = 0.1f * time * map.speedY, w = 0.1f * time * map.speedX;
            // Keeps only the fractional part, so offsets stay in range however large the time
            // grows. At time 25 and speed 1 the product 2.5 becomes 0.5, and a negative product of
            // -0.3 becomes 0.7.
            v -= std::floor(v);
            w -= std::floor(w);
            // An infinite product turns into NaN when its floor is subtracted, so such a speed
            // simply stops the scrolling.
            if (!std::isfinite(v))
                v = 0;
            if (!std::isfinite(w))
                w = 0;
            // Two rows of four: the identity, with the scroll offsets in the last column. The
            // offset from speedY goes in the first row and the one from speedX in the second.
            const float rows[8] = {1, 0, 0, v, 0, 1, 0, w};
            gr->GrModelSetTextureTransform(m_model, i, rows);
        }
    }
    const bool refresh = (m_flags & RIVER_REACH_DRAWN) && m_shaderValue != 0;
    m_flags &= ~RIVER_REACH_DRAWN;
    return refresh;
}

namespace {

void RunVertexJob(void* record) {
    RiverWriteVertices(static_cast<RiverVertexJob*>(record));
}
void RunIndexJob(void* record) {
    RiverWriteIndices(static_cast<RiverIndexJob*>(record));
}
// The job does no work of its own. Being queued last, it sets done to tell state 6 that the vertex
// and index jobs have run.
void RunMaterialJob(void* record) {
    static_cast<RiverMaterialJob*>(record)->done.store(1);
}
void ReachDrawn(void* user) {
    static_cast<RiReach*>(user)->MarkDrawn();
}

}  // namespace

// Sizes the buffers and fills the vertex job. False means either that the reach was marked
// unbuildable or that no builder was free; in the second case the state stays 0 and the next
// update tries again.
bool RiReach::StartVertexStage() {
    if (!(m_flags & RIVER_REACH_FVF_KNOWN)) {
        m_fvf = RiverFvfFromMaterial(m_material);
        m_flags |= RIVER_REACH_FVF_KNOWN;
    }
    const uint32_t stride = RiverVertexStride(m_fvf);
    if (!stride) {
        MarkUnbuildable("its vertex format cannot be written");
        return false;
    }
    const bool hasNext = m_index + 1 < m_river->ReachCount();
    RiReach* next = hasNext ? m_river->Reach(m_index + 1) : nullptr;
    const uint32_t vertexCapacity = RiverVertexCapacity(m_across, m_along, m_curve, hasNext, next ? next->m_across : 0);
    const uint32_t indexCapacity = RiverIndexCapacity(m_across, m_along, m_curve, hasNext, next ? next->m_across : 0);
    // Checked before a builder is taken, so a reach that can never be built does not occupy one.
    if (vertexCapacity > RIVER_MAX_VERTICES) {
        MarkUnbuildable("it needs more vertices than 16-bit indices reach");
        return false;
    }
    RiverBuilder* builder = m_river->AcquireBuilder(m_index);
    if (!builder)
        return false;
    m_builder = builder;
    const Vec3& a = m_river->Point(m_index);
    const Vec3& b = m_river->Point(m_index + 1);
    ComputeFrame(a, b);
    RiverVertexJob& job = builder->vertex;
    job = RiverVertexJob{};
    job.hasNext = hasNext;
    job.hasPrev = m_index > 0;
    if (next) {
        // The next reach may not have been built yet, so its frame is computed here before it is
        // read. Point m_index + 2 exists whenever there is a next reach: three reaches have at
        // least four points, and reach 1 reads point 3.
        next->ComputeFrame(b, m_river->Point(m_index + 2));
        job.nextAcross = next->m_across;
        job.nextHalfWidth = next->m_width / 2;
        job.nextDirection = next->m_direction;
        job.nextSide = next->m_side;
        job.c = m_river->Point(m_index + 2);
    }
    if (m_index > 0)
        job.prevCurveLength = m_river->Reach(m_index - 1)->m_curveLength;
    job.width = m_width;
    job.curveLength = m_curveLength;
    job.curvePercent = m_curvePercent;
    job.across = m_across;
    job.along = m_along;
    job.curve = m_curve;
    job.fvf = m_fvf;
    job.stride = stride;
    job.texSets = std::min(GR_FVF_TEXCOORD_COUNT(m_fvf), RIVER_MAX_TEXTURE_SETS);
    const RiverReachUv uv = m_river->ReachUv(m_index, job.texSets, m_width);
    for (uint32_t k = 0; k < job.texSets; ++k) {
        job.start[k] = uv.start[k];
        job.tiling[k] = k < m_textureMaps.size() ? m_textureMaps[k].tiling : 1.0f;
    }
    job.acrossScale = uv.acrossScale;
    job.acrossOffset = uv.acrossOffset;
    job.a = a;
    job.b = b;
    job.up = m_up;
    job.side = m_side;
    job.direction = m_direction;
    // Works from the job alone, so the points, directions and curve settings must be filled in
    // before this call.
    RiverPlaceCurve(&job);
    // FinishBuild translates the model by this same point, so the job and the world transform must
    // agree on it.
    m_origin = a;
    job.origin = m_origin;
    m_vertices.assign(static_cast<size_t>(vertexCapacity) * stride, 0);
    m_indices.assign(indexCapacity, 0);
    // The job keeps this raw pointer, so m_vertices must not be resized or reassigned until the
    // job has run.
    job.vertices = m_vertices.data();
    job.capacity = vertexCapacity;
    m_mask |= RIVER_BUILD_VERTS_LOCKED;
    return true;
}

// Bounds the strip from its centre line and widths, because no vertices exist yet and the depth
// field needs the bounds before the vertex job is queued.
void RiReach::ComputeBounds() {
    const RiverVertexJob& job = m_builder->vertex;
    Vec3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    auto take = [&](const Vec3& p) {
        lo = Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    auto ends = [&](const Vec3& centre, const Vec3& side, float half) {
        take(Vec3{centre.x - side.x * half, centre.y - side.y * half, centre.z - side.z * half});
        take(Vec3{centre.x + side.x * half, centre.y + side.y * half, centre.z + side.z * half});
    };
    ends(job.s, job.side, m_width / 2);
    if (!job.hasNext) {
        ends(job.e, job.side, m_width / 2);
    } else {
        // The joint blends from one width to the next, so the larger half width is used along the
        // whole curve to cover both.
        const float half = std::max(m_width / 2, job.nextHalfWidth);
        // Runs to the curve count inclusive so that both ends of the curve are covered; with 4
        // steps, s takes 0, 0.25, 0.5, 0.75 and 1.
        for (uint32_t k = 0; k <= job.curve; ++k) {
            const float s = static_cast<float>(k) / job.curve;
            const Vec3 side = Normalised(Vec3{job.side.x + (job.nextSide.x - job.side.x) * s,
                                              job.side.y + (job.nextSide.y - job.side.y) * s,
                                              job.side.z + (job.nextSide.z - job.side.z) * s});
            ends(RiverCurveCentre(job, s), side, half);
        }
    }
    // Half a unit of padding keeps a level reach from having a box of zero height.
    const RiverBounds bounds{lo.x - 0.5f, lo.y - 0.5f, lo.z - 0.5f, hi.x + 0.5f, hi.y + 0.5f, hi.z + 0.5f};
    const bool changed = !(bounds == m_bounds);
    m_bounds = bounds;
    m_depth.SetBounds(bounds);
    // The client names no depth texture file, so the texture is always
    // loaded; new bounds set it up again.
    if (changed) {
        m_depthTexture.Reset();
        m_depthTexture.Setup(bounds, m_depthConstant);
    }
    // State 2 follows only when the depth texture has just been set up again; otherwise the ground
    // sampling in state 3 comes next.
    m_state = changed ? 2 : 3;
}

// Loads the material with its textures and parks it in the builder, leaving the current material
// in use until FinishBuild swaps them. Textures and constants beyond the limits are reported here
// and then ignored.
void RiReach::PrepareMaterial(RiverBuilder* builder) {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    CIGrMaterial* material = nullptr;
    if (!m_material.materialFile.empty()) {
        const wchar* name = m_material.materialFile.c_str();
        std::vector<CIGrTexture*> textures;
        if (m_material.textureFiles.size() > RIVER_MAX_MATERIAL_TEXTURES)
            LogPrintf(LOG_ERROR, u"Reach %u using material %s references too many textures (%u)", m_index, name,
                      static_cast<uint32_t>(m_material.textureFiles.size()));
        if (m_material.constantTokens.size() > RIVER_MAX_MATERIAL_CONSTANTS)
            LogPrintf(LOG_ERROR, u"Reach %u using material %s references too many constants (%u)", m_index, name,
                      static_cast<uint32_t>(m_material.constantTokens.size()));
        for (size_t i = 0; i < m_material.textureFiles.size() && i < RIVER_MAX_MATERIAL_TEXTURES; ++i) {
            const std::u16string& file = m_material.textureFiles[i];
            static const uint8_t white[4] = {255, 255, 255, 255};
            textures.push_back(file.empty() ? gr->GrBuildColorTexture(white, 0, RIVER_TEX_CATEGORY)
                                            : gr->GrTex2dCreateFromFile(file.c_str(), 0, RIVER_TEX_CATEGORY));
        }
        material = GrMaterialLoad(name, static_cast<uint32_t>(textures.size()), textures.data(), 0, 0);
        // The reach keeps no texture references of its own, so those it obtained for the load are
        // dropped here; a failed texture is null and is skipped.
        for (CIGrTexture* texture : textures)
            if (texture)
                gr->HandleRelease(texture);
    }
    // Reached both when no file is named and when loading fails, so the reach is still drawn, in
    // plain white.
    if (!material) {
        static const uint8_t plain[4] = {255, 255, 255, 255};
        CIGrTexture* texture = gr->GrBuildColorTexture(plain, 0, RIVER_TEX_CATEGORY);
        material = gr->GrMaterialCreateTexturedEx(texture, 0, 0, 0, RIVER_TEX_CATEGORY);
        if (texture)
            gr->HandleRelease(texture);
    }
    builder->material.material = material;
}

// Turns the finished job output into a model. Only the parts named in m_mask are replaced; the
// rest carries over from the previous build, so a detail change combines old vertices and material
// with new indices.
void RiReach::FinishBuild(RiverBuilder* builder) {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    // Every job of this build has run (the material job is queued last,
    // in a later stage).
    m_depth.SetLocked(false);
    m_mask &= ~(RIVER_BUILD_VERTS_LOCKED | RIVER_BUILD_INDICES_LOCKED);
    if (m_mask & RIVER_BUILD_MODEL) {
        // The buffers are sized to capacity, so the count the job really wrote decides how much
        // goes into the geoset.
        m_vertexCount = builder->vertex.written;
        if (builder->vertex.overflow)
            LogPrintf(LOG_ERROR, "River (%llu) reach (%u) wrote more vertices than it reserved",
                      static_cast<unsigned long long>(m_river->Guid()), m_index);
    }
    if (m_mask & RIVER_BUILD_INDICES) {
        m_indexCount = builder->index.written;
        if (builder->index.overflow)
            LogPrintf(LOG_ERROR, "River (%llu) reach (%u) wrote more indices than it reserved",
                      static_cast<unsigned long long>(m_river->Guid()), m_index);
    }
    if (m_mask & RIVER_BUILD_MATERIAL) {
        if (m_materialObject)
            gr->HandleRelease(m_materialObject);
        m_materialObject = builder->material.material;
        // Ownership has moved to the reach. Without this, the ReleaseBuilder call below would
        // release the material now in use.
        builder->material.material = nullptr;
    }
    CIGrGeoset* geoset = nullptr;
    // With no vertices or no indices there is no geoset, and hence no model.
    if (m_vertexCount && m_indexCount)
        geoset = gr->GrGeosetCreateMulti(1, &m_fvf, m_vertexCount, m_vertices.data(), m_indexCount, m_indices.data(),
                                         RIVER_GEO_CATEGORY);
    // A new geoset or material gives a new model.
    if (m_model) {
        GrModelSetScene(m_model, nullptr);
        gr->HandleRelease(m_model);
    }
    m_model = geoset && m_materialObject ? gr->GrModelCreate(1, &geoset, &m_materialObject) : nullptr;
    if (geoset)
        gr->HandleRelease(geoset);
    // The depth data served the vertex job, which has run, so it need not be held between builds.
    if (m_mask & RIVER_BUILD_MODEL) {
        m_depth.Clear();
        m_depthTexture.Reset();
    }
    if (m_model) {
        if (CIGrScene* scene = m_river->Host() ? m_river->Host()->RiverScene() : nullptr)
            GrModelSetScene(m_model, scene);
        gr->GrModelSetKind(m_model, RIVER_MODEL_KIND);
        // The world transform is set to the translation alone and then assigned to the model.
        gr->GrTransIdentity(GR_TRANSFORM_WORLD);
        gr->GrTransTranslate(GR_TRANSFORM_WORLD, m_origin);
        gr->GrModelSetWorldTransform(m_model, 0);
        const float shader[4] = {m_shaderValue, 0, 0, 0};
        gr->GrModelSetConstant(m_model, RIVER_SHADER_VALUE_CONSTANT, shader);
        for (size_t i = 0; i < m_material.constantTokens.size() && i < RIVER_MAX_MATERIAL_CONSTANTS &&
                           i < m_material.constantValues.size();
             ++i)
            gr->GrModelSetConstant(m_model, m_material.constantTokens[i], m_material.constantValues[i].data());
        // Created once and attached to each later model. It holds this reach as its user data,
        // which is why the destructor detaches it.
        if (!m_compute)
            m_compute = GrComputeCreate(ReachDrawn, this, 0);
        if (m_compute) {
            const Vec3 centre{(m_bounds.x0 + m_bounds.x1) / 2, (m_bounds.y0 + m_bounds.y1) / 2,
                              (m_bounds.z0 + m_bounds.z1) / 2};
            const Vec3 half{(m_bounds.x1 - m_bounds.x0) / 2, (m_bounds.y1 - m_bounds.y0) / 2,
                            (m_bounds.z1 - m_bounds.z0) / 2};
            GrComputeSetBox(m_compute, Vec3{centre.x - half.x, centre.y - half.y, centre.z - half.z},
                            Vec3{centre.x + half.x, centre.y + half.y, centre.z + half.z});
            GrModelAttachCompute(m_model, m_compute);
        }
    }
    m_mask = 0;
    m_river->ReleaseBuilder(m_index);
    m_builder = nullptr;
    m_state = 7;
}

// Runs one stage per call. A full build goes 0 size buffers, 1 bounds, 2 depth texture, 3 ground
// and vertex job, 4 index job, 5 material, 6 wait and assemble, 7 free the jobs, then idle. A
// stage that cannot go on leaves m_state alone and is tried again on the next update.
void RiReach::Step(bool allJobsDone) {
    switch (m_state) {
    case 0:
        if (StartVertexStage())
            m_state = 1;
        return;
    case 1:
        ComputeBounds();
        return;
    case 2:
        // No depth texture file is ever named, so it is loaded already.
        m_state = 3;
        return;
    case 3: {
        RiverVertexJob& job = m_builder->vertex;
        if (m_fvf & GR_FVF_DIFFUSE) {
            // The ground is sampled here, on the client thread, where the
            // terrain may be read; the job only reads the filled field.
            m_depth.SetLocked(true);
            IRiverHost* host = m_river->Host();
            // Without a host the map bounds are empty and the ground counts as height 0.
            const RectF mapBounds = host ? host->RiverMapBounds() : RectF{0, 0, 0, 0};
            m_depth.Fill(
                mapBounds, [host](float x, float y) { return host ? host->RiverGroundHeight(x, y) : 0.0f; },
                m_depthTexture);
            job.depth = &m_depth;
        }
        if (!m_jobs[0])
            m_jobs[0] = RiverJobsQueue(RunVertexJob, &job);
        m_state = 4;
        return;
    }
    case 4: {
        if (!m_builder) {
            // Indices only: the vertices of the last build stay.
            m_builder = m_river->AcquireBuilder(m_index);
            // All builders are busy, so the state stays at 4 and the next update asks again.
            if (!m_builder)
                return;
            // The vertex stage was skipped, so the borrowed builder lacks the count and stride
            // that the index job reads; they are restored from the last build.
            m_builder->vertex.written = m_vertexCount;
            m_builder->vertex.stride = RiverVertexStride(m_fvf);
            // Only the contents are cleared. The capacity was computed from the tessellation and
            // not from the detail level, so the old size still fits.
            m_indices.assign(m_indices.size(), 0);
        }
        RiverIndexJob& job = m_builder->index;
        job = RiverIndexJob{};
        const bool hasNext = m_index + 1 < m_river->ReachCount();
        const RiReach* next = hasNext ? m_river->Reach(m_index + 1) : nullptr;
        job.lod = m_lod;
        job.across = m_across;
        job.along = m_along;
        job.curve = m_curve;
        job.hasNext = hasNext;
        job.nextAcross = next ? next->m_across : 0;
        job.width = m_width;
        job.nextWidth = next ? next->m_width : 0;
        job.indices = m_indices.data();
        job.capacity = static_cast<uint32_t>(m_indices.size());
        job.vertices = m_vertices.data();
        // Passed by address because the vertex job may not have run yet; the count is valid only
        // by the time the index job reads it.
        job.vertexCount = &m_builder->vertex.written;
        job.stride = m_builder->vertex.stride;
        job.origin = m_origin;
        job.bounds = m_bounds;
        job.guid = m_river->Guid();
        job.reachIndex = m_index;
        if (!m_jobs[1])
            m_jobs[1] = RiverJobsQueue(RunIndexJob, &job);
        m_mask |= RIVER_BUILD_INDICES_LOCKED;
        m_state = 5;
        return;
    }
    case 5:
        // Entered without a builder when only the material is being replaced.
        if (!m_builder) {
            m_builder = m_river->AcquireBuilder(m_index);
            if (!m_builder)
                return;
        }
        if (m_mask & RIVER_BUILD_MATERIAL)
            PrepareMaterial(m_builder);
        // Must be cleared before the job is queued, or a value left from an earlier run would let
        // state 6 finish too early.
        m_builder->material.done.store(0);
        if (!m_jobs[2])
            m_jobs[2] = RiverJobsQueue(RunMaterialJob, &m_builder->material);
        m_state = 6;
        return;
    case 6:
        if (m_builder->material.done.load())
            FinishBuild(m_builder);
        return;
    case 7:
        // The builder has already gone back, but the job objects are freed only once the caller
        // reports that all jobs are done.
        if (!allJobsDone)
            return;
        FreeJobs();
        m_state = RIVER_REACH_IDLE;
        // A release asked for during the build is carried out now, unless the reach has come back
        // into view since; in that case the request is dropped.
        if ((m_flags & RIVER_REACH_RELEASE) && !(m_flags & RIVER_REACH_IN_VIEW))
            Release(true);
        m_flags &= ~RIVER_REACH_RELEASE;
        return;
    default:
        m_state = RIVER_REACH_IDLE;
        return;
    }
}

// Intersects the ray with the plane of the reach, then checks that the hit lies within its length
// and half width or in the joint to the next reach. The distance is both input and output: it
// limits the search and is lowered on a hit, so testing several reaches in turn leaves the
// nearest. It is measured in multiples of the direction's length.
bool RiReach::RayTest(const Vec3& origin, const Vec3& direction, float* distance) {
    const Vec3& a = m_river->Point(m_index);
    const Vec3& b = m_river->Point(m_index + 1);
    ComputeFrame(a, b);
    const float denom = MathDot(direction, m_up);
    // Rejects rays parallel to the surface, and also reaches whose up vector is zero.
    if (std::fabs(denom) < 1e-6f)
        return false;
    const float t = MathDot(Sub(a, origin), m_up) / denom;
    // Rejects hits behind the origin or beyond the current limit, and the negated test rejects NaN
    // too.
    if (!(t >= 0) || t > *distance)
        return false;
    const Vec3 hit{origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t};
    const Vec3 rel = Sub(hit, a);
    const Vec3 ab = Sub(b, a);
    const float along = MathDot(rel, m_direction);
    const float across = MathDot(rel, m_side);
    const float length = std::sqrt(MathDot(ab, ab));
    if (along < 0 || along > length || std::fabs(across) > m_width / 2) {
        if (!InJoint(hit))
            return false;
    }
    *distance = t;
    return true;
}

// Tests the triangle formed by the shared point and the outer corners of both reaches, writing the
// point as u * e0 + v * e1. With e0 = (0, 10, 0), e1 = (6, 8, 0) and p = (3, 9, 0), den is 3600
// and u and v are both 0.5, which lies just on the outer edge and counts as inside.
bool RiReach::InJoint(const Vec3& point) {
    if (m_index + 1 >= m_river->ReachCount())
        return false;
    RiReach* next = m_river->Reach(m_index + 1);
    const Vec3& b = m_river->Point(m_index + 1);
    next->ComputeFrame(b, m_river->Point(m_index + 2));
    // The wedge between this reach's end and the next one's start opens on
    // the side the river bends away from.
    const float outer = MathDot(m_side, next->m_direction) < 0 ? 1.0f : -1.0f;
    const float half = outer * m_width / 2, nextHalf = outer * next->m_width / 2;
    const Vec3 e0{m_side.x * half, m_side.y * half, m_side.z * half};
    const Vec3 e1{next->m_side.x * nextHalf, next->m_side.y * nextHalf, next->m_side.z * nextHalf};
    const Vec3 p = Sub(point, b);
    const float d00 = MathDot(e0, e0), d01 = MathDot(e0, e1), d11 = MathDot(e1, e1);
    const float d20 = MathDot(p, e0), d21 = MathDot(p, e1);
    const float den = d00 * d11 - d01 * d01;
    // When both reaches run in line the two edges are parallel and there is no wedge; zero widths
    // end here as well.
    if (!(std::fabs(den) > 1e-6f))
        return false;
    const float u = (d11 * d20 - d01 * d21) / den;
    const float v = (d00 * d21 - d01 * d20) / den;
    return u >= 0 && v >= 0 && u + v <= 1;
}

bool CRiver::Load(const MapRiverData& data, std::vector<RiReach*>* reachTable) {
    m_xTiling = data.xTiling;
    m_points = CopyArray(data.points);
    // N reaches need N + 1 points, since reach k spans points k and k + 1. Widening before adding
    // keeps the largest count from wrapping to 0.
    if (data.reaches.count && m_points.size() < size_t(data.reaches.count) + 1) {
        LogPrintf(LOG_ERROR, "River (%llu) has %u reaches but only %u points",
                  static_cast<unsigned long long>(m_guid), data.reaches.count, static_cast<uint32_t>(m_points.size()));
        return false;
    }
    const std::vector<MapRiverReachData> reaches = CopyArray(data.reaches);
    // Sizes differ when the chunk gives a count but no data.
    if (reaches.size() != data.reaches.count)
        return false;
    for (uint32_t k = 0; k < reaches.size(); ++k) {
        m_reaches.push_back(std::make_unique<RiReach>(this, k));
        if (!m_reaches.back()->Load(reaches[k], reachTable))
            return false;
    }
    return true;
}

// Finds the builder a reach already holds or gives it a free one, marked by a negative key. The
// whole pool is searched before a free one is taken, because the held one may come later. Null
// means all are in use. The vertex record is not reset here; StartVertexStage does that.
RiverBuilder* CRiver::AcquireBuilder(uint32_t reach) {
    RiverBuilder* free = nullptr;
    for (RiverBuilder& builder : m_builders) {
        if (builder.key == static_cast<int32_t>(reach))
            return &builder;
        if (builder.key < 0 && !free)
            free = &builder;
    }
    if (!free)
        return nullptr;
    free->key = static_cast<int32_t>(reach);
    free->index = RiverIndexJob{};
    free->material.done.store(0);
    free->material.material = nullptr;
    return free;
}

void CRiver::ReleaseBuilder(uint32_t reach) {
    for (RiverBuilder& builder : m_builders) {
        if (builder.key != static_cast<int32_t>(reach))
            continue;
        // A material still present was never taken over by FinishBuild, so the builder is its only
        // owner here.
        if (builder.material.material)
            GrFrameGraphics()->HandleRelease(builder.material.material);
        builder.material.material = nullptr;
        builder.key = -1;
    }
}

// Derives the vertex format from two bytes of the material file. No file name gives 0x101, the
// base format with one texture set; a file that cannot be opened or read as expected gives 0x1,
// with none.
uint32_t RiverFvfFromMaterial(const RiverMaterialData& material) {
    if (material.materialFile.empty())
        return 0x101;
    NPackFile::CPackFile* file = PackFileLoadDefault(material.materialFile.c_str(), 0, nullptr);
    if (!file)
        return 0x1;
    // Copies one byte out of a chunk. The exact version is required because the offset holds only
    // for that layout, and the size check rejects a chunk too short to contain it. The byte is
    // copied before the unlock, after which the pointer must not be used.
    auto readByte = [file](uint32_t id, int32_t version, uint32_t offset, uint8_t* out) {
        if (file->GetChunkVersion(id) != version)
            return false;
        uint32_t bytes = 0;
        const auto* data = static_cast<const uint8_t*>(file->LockChunk(id, static_cast<uint32_t>(version), &bytes));
        if (!data)
            return false;
        const bool ok = bytes > offset;
        if (ok)
            *out = data[offset];
        file->UnlockChunk(id);
        return ok;
    };
    uint8_t flags = 0, texCoords = 0;
    const bool ok = readByte(PackChunkId("GRMT"), 4, 10, &flags) && readByte(PackChunkId("TOOL"), 3, 8, &texCoords);
    file->Release();
    return ok ? RiverFvfFromMaterialBytes(flags, texCoords) : 0x1;
}

uint32_t RiverFvfFromMaterialBytes(uint8_t flags, uint8_t texCoordCount) {
    uint32_t fvf = (flags & 0x2) ? 0x11 : 0x1;
    if (flags & 0x40)
        fvf += 0x8;
    if (flags & 0x8)
        fvf += 0x60;
    // One more set than the count, as a run of low bits: a count of 0 gives 1 and a count of 1
    // gives 3. From 7 on it stays 0xFF, so the sets never spill beyond eight bits. Flags 0x42 with
    // a count of 1 give 0x11 + 0x8 + 0x300 = 0x319.
    const uint32_t sets = texCoordCount >= 7 ? 0xFFu : (1u << (texCoordCount + 1)) - 1;
    return fvf + (sets << 8);
}

// Computes where the texture coordinates of a reach begin. Along the river, each map starts at the
// sum of the tilings of the reaches before it, so tilings of 2 and 3 start the third reach at 5
// and the pattern runs on without a jump.
RiverReachUv CRiver::ReachUv(uint32_t reach, uint32_t mapCount, float width) const {
    RiverReachUv uv;
    uv.start.assign(mapCount, 0.0f);
    for (uint32_t i = 0; i < mapCount; ++i) {
        for (uint32_t k = 0; k < reach && k < m_reaches.size(); ++k) {
            const std::vector<RiverTextureMap>& maps = m_reaches[k]->TextureMaps();
            if (i < maps.size())
                uv.start[i] += maps[i].tiling;
            else if (k == 0)
                uv.start[i] += 1;
        }
    }
    const float widest = WidestReach();
    // Scales by width relative to the widest reach and centres the result. With width 120, widest
    // 240 and m_xTiling 2, the scale is 1 and the offset 0.5. The offset plus half the scale is
    // half of m_xTiling for any width, so the centre line keeps the same coordinate. A widest
    // value of 0 would divide by zero and gives zeros instead.
    uv.acrossScale = widest != 0 ? width / widest * m_xTiling : 0.0f;
    uv.acrossOffset = widest != 0 ? (widest - width) / widest * m_xTiling * 0.5f : 0.0f;
    return uv;
}

// Falls back to 180 for a river without reaches. The scan runs on every call, so a changed width
// is picked up at the next one.
float CRiver::WidestReach() const {
    if (m_reaches.empty())
        return 180;
    float widest = m_reaches[0]->Width();
    for (const std::unique_ptr<RiReach>& reach : m_reaches)
        widest = std::max(widest, reach->Width());
    return widest;
}

}  // namespace NMap
