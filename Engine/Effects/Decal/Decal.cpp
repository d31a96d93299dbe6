#include "Engine/Effects/Decal/Decal.h"

#include <algorithm>
#include <cmath>

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

namespace {

constexpr Mat34 TEX_IDENTITY = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};

// Face points gathered for one build (the map thread only).
std::vector<Vec3> s_faces;

}  // namespace

void CDecal::Reset() {
    m_texMatrix = TEX_IDENTITY;
    m_scaleVelocity = {0, 0, 0};
    m_scale = {1, 1, 0};
    m_scroll = {0, 0, 0};
    m_angle = 0;
    m_position = m_halfExtents = m_axisX = m_axisY = m_axisZ = {0, 0, 0};
    m_materialId = -1;
    m_set0 = m_set1 = {{1, 1}, {0, 0}};
    m_texAnimEnabled = 0;
    m_uScrollSpeed = m_vScrollSpeed = 0;
    m_uScaleMin = m_uScaleMax = m_vScaleMin = m_vScaleMax = 1;
    m_uScaleSpeed = m_vScaleSpeed = m_rotationSpeed = 0;
    m_constantIds.clear();
    m_constantValues.clear();
    m_modelIds.clear();
    m_sortKey = 1;
    m_lifetime = 0;
    m_projection = 0;
    m_type = 0;
    m_boundingRadius = 1;
    m_remainingLifetime = 0;
    m_id = 0;
    m_lastGatherResult = 0;
    m_flags = 0;
}

void CDecal::InitFromArgs(const DecalCreateArgs& args, DecalId id) {
    m_texMatrix = TEX_IDENTITY;
    m_scaleVelocity = {args.uScaleSpeed, args.vScaleSpeed, 0};
    m_scale = {1, 1, 0};
    m_scroll = {0, 0, 0};
    m_angle = 0;
    m_position = args.position;
    m_halfExtents = args.halfExtents;
    m_axisX = args.axisX;
    m_axisY = args.axisY;
    m_axisZ = MathCross(args.axisX, args.axisY);
    m_materialId = args.materialId;
    m_set0 = {args.uvScale0, args.uvOffset0};
    m_set1 = {args.uvScale1, args.uvOffset1};
    m_texAnimEnabled = args.texAnimEnabled;
    m_uScrollSpeed = args.uScrollSpeed;
    m_vScrollSpeed = args.vScrollSpeed;
    m_uScaleMin = args.uScaleMin;
    m_uScaleMax = args.uScaleMax;
    m_vScaleMin = args.vScaleMin;
    m_vScaleMax = args.vScaleMax;
    m_uScaleSpeed = args.uScaleSpeed;
    m_vScaleSpeed = args.vScaleSpeed;
    m_rotationSpeed = args.rotationSpeed;
    m_constantIds.clear();
    m_constantValues.clear();
    if (args.shaderConstantCount && args.shaderConstantIds && args.shaderConstantValues) {
        m_constantIds.assign(args.shaderConstantIds, args.shaderConstantIds + args.shaderConstantCount);
        for (uint32_t i = 0; i < args.shaderConstantCount; ++i) {
            const float* v = args.shaderConstantValues[i];
            m_constantValues.push_back({v[0], v[1], v[2], v[3]});
        }
    }
    m_modelIds.clear();
    if (args.modelIdCount && args.modelIds)
        m_modelIds.assign(args.modelIds, args.modelIds + args.modelIdCount);
    m_sortKey = args.sortKey;
    m_lifetime = args.lifetime;
    m_projection = args.projection;
    m_type = args.type;
    m_boundingRadius = std::max({args.halfExtents.x, args.halfExtents.y, args.halfExtents.z}) * 1.4142135f;
    m_remainingLifetime = args.lifetime;
    m_id = id;
    m_lastGatherResult = 0;
    m_flags = args.flags;
}

void CDecal::SetVisible(bool visible) {
    if (visible)
        m_flags &= ~DECAL_FLAG_HIDDEN;
    else
        m_flags |= DECAL_FLAG_HIDDEN;
}

bool CDecal::TickLifetime(float dt) {
    if (IsFree() || !(m_lifetime > 0))
        return true;
    m_remainingLifetime -= dt;
    return m_remainingLifetime > 0;
}

void CDecal::AnimateTexture(float dt) {
    if (!m_texAnimEnabled)
        return;
    m_scale.x += m_scaleVelocity.x * dt;
    m_scale.y += m_scaleVelocity.y * dt;
    m_scale.z += m_scaleVelocity.z * dt;
    if (m_scale.x < m_uScaleMin || m_scale.x > m_uScaleMax)
        m_scaleVelocity.x = -m_scaleVelocity.x;
    if (m_scale.y < m_vScaleMin || m_scale.y > m_vScaleMax)
        m_scaleVelocity.y = -m_scaleVelocity.y;
    m_scale.x = std::clamp(m_scale.x, m_uScaleMin, std::max(m_uScaleMin, m_uScaleMax));
    m_scale.y = std::clamp(m_scale.y, m_vScaleMin, std::max(m_vScaleMin, m_vScaleMax));
    m_scroll.x = std::fmod(m_uScrollSpeed * dt + m_scroll.x, 1.0f);
    m_scroll.y = std::fmod(m_vScrollSpeed * dt + m_scroll.y, 1.0f);
    m_angle += m_rotationSpeed * dt;
    float c = 1;
    float s = 0;
    if (m_rotationSpeed != 0) {
        c = std::cos(m_angle);
        s = std::sin(m_angle);
    }
    const float su = m_scale.x;
    const float sv = m_scale.y;
    const float tu = m_scroll.x;
    const float tv = m_scroll.y;
    float* m = m_texMatrix.m;
    m[0] = su * c;
    m[1] = -sv * s;
    m[2] = 0;
    m[3] = (tu - 0.5f) - (su * c - sv * s) * 0.5f + 0.5f;
    m[4] = su * s;
    m[5] = sv * c;
    m[6] = 0;
    m[7] = (tv - 0.5f) - (su * s + sv * c) * 0.5f + 0.5f;
    for (int i = 8; i < 12; ++i)
        m[i] = 0;
}

void CDecal::ApplyTextureTransform(Effects::IDecalGraphics* gr, Effects::DecalGrObject* model) const {
    if (!m_texAnimEnabled)
        return;
    gr->ModelSetSubmodelTextureTransform(model, 0, 1, m_texMatrix.m);
}

void CDecal::ApplyConstants(Effects::IDecalGraphics* gr, Effects::DecalGrObject* model) const {
    for (size_t i = 0; i < m_constantIds.size(); ++i)
        gr->ModelSetSubmodelConstant(model, 0, m_constantIds[i], m_constantValues[i].data());
}

Mat34 CDecal::ComputeWorldToBox() const {
    // Box basis: normalize(Z x Y), Y, normalize(that x Y), scaled by the half
    // extents; the inverse of an orthogonal basis scaled per column is its
    // transpose with each row divided by its scale.
    const Vec3 c0 = DecalNormalizeOrZero(MathCross(m_axisZ, m_axisY));
    const Vec3 c1 = m_axisY;
    const Vec3 c2 = DecalNormalizeOrZero(MathCross(c0, m_axisY));
    const Vec3 rows[3] = {c0, c1, c2};
    const float scales[3] = {m_halfExtents.x, m_halfExtents.y, m_halfExtents.z};
    Mat34 out;
    for (int i = 0; i < 3; ++i) {
        const float inv = scales[i] != 0 ? 1.0f / scales[i] : 0.0f;
        const Vec3 r = {rows[i].x * inv, rows[i].y * inv, rows[i].z * inv};
        out.m[4 * i + 0] = r.x;
        out.m[4 * i + 1] = r.y;
        out.m[4 * i + 2] = r.z;
        out.m[4 * i + 3] = -MathDot(r, m_position);
    }
    return out;
}

int32_t CDecal::BuildGeometry(IDecalWorld* world, std::vector<DecalVertex>* vertices, std::vector<uint16_t>* indices,
                              uint32_t baseIndex, Vec3 (*bounds)[2]) {
    const Mat34 worldToBox = ComputeWorldToBox();
    s_faces.clear();
    m_lastGatherResult = world->GatherDecalFaces(m_position, m_boundingRadius, worldToBox, m_modelIds, m_flags,
                                                 &s_faces);
    if (!m_lastGatherResult)
        return 0;
    if (s_faces.size() % 3 != 0) {
        LogPrintf(LOG_ERROR, "Decal: the world gave %u face points, not a multiple of 3", (unsigned)s_faces.size());
        s_faces.resize(s_faces.size() - s_faces.size() % 3);
    }
    if (!s_faces.empty()) {
        DecalMeshParams params;
        params.position = m_position;
        params.halfExtents = m_halfExtents;
        params.axisX = m_axisX;
        params.axisY = m_axisY;
        params.axisZ = m_axisZ;
        params.set0 = m_set0;
        params.set1 = m_set1;
        params.projection = m_projection;
        params.deriveFrames = (m_flags & DECAL_FLAG_DERIVE_FRAMES) != 0;
        DecalBuildMesh(params, s_faces, baseIndex, vertices, indices);
    }
    if (bounds) {
        Vec3 lo = {0, 0, 0};
        Vec3 hi = {0, 0, 0};
        if (!s_faces.empty() && !vertices->empty()) {
            lo = hi = (*vertices)[0].position;
            for (const DecalVertex& v : *vertices) {
                lo = MathMinVector(lo, v.position);
                hi = MathMaxVector(hi, v.position);
            }
        }
        (*bounds)[0] = lo;
        (*bounds)[1] = hi;
    }
    return 1;
}

//----------------------------------------------------------------------------

CDynamicDecalPool::CDynamicDecalPool(IDecalListener* listener, uint32_t capacity)
    : m_decals(capacity ? capacity : 1), m_listener(listener) {}

CDynamicDecalPool::~CDynamicDecalPool() {
    DestroyAll();
}

DecalId CDynamicDecalPool::Create(const DecalCreateArgs& args) {
    if (args.materialId == -1) {
        LogPrintf(LOG_ERROR, "Decal: a dynamic decal needs a material id other than -1");
        return DECAL_ID_INVALID;
    }
    CDecal& slot = m_decals[m_nextId % m_decals.size()];
    if (!slot.IsFree()) {
        m_listener->OnDecalRemoved(&slot);
        slot.Reset();
    }
    slot.InitFromArgs(args, m_nextId);
    m_listener->OnDecalAdded(&slot);
    return m_nextId++;
}

void CDynamicDecalPool::Destroy(DecalId id) {
    CDecal& slot = m_decals[id % m_decals.size()];
    if (slot.IsFree() || slot.GetId() != id)
        return;
    m_listener->OnDecalRemoved(&slot);
    slot.Reset();
}

void CDynamicDecalPool::Age(float dt) {
    for (CDecal& slot : m_decals) {
        if (!slot.TickLifetime(dt) && !slot.IsFree()) {
            m_listener->OnDecalRemoved(&slot);
            slot.Reset();
        }
    }
}

void CDynamicDecalPool::DestroyAll() {
    for (CDecal& slot : m_decals) {
        if (!slot.IsFree()) {
            m_listener->OnDecalRemoved(&slot);
            slot.Reset();
        }
    }
}

//----------------------------------------------------------------------------

CStaticDecalPool::CStaticDecalPool(IDecalListener* listener) : m_listener(listener) {
    m_decals.reserve(8);
}

CStaticDecalPool::~CStaticDecalPool() {
    DestroyAll();
}

DecalId CStaticDecalPool::Create(const DecalCreateArgs& args, DecalId id) {
    if (id == DECAL_ID_INVALID) {
        LogPrintf(LOG_ERROR, "Decal: a static decal needs an id (decalId != DECAL_ID_INVALID)");
        return DECAL_ID_INVALID;
    }
    // An id already in use: the old decal goes first, reported as removed.
    Destroy(id);
    auto decal = std::make_unique<CDecal>();
    decal->InitFromArgs(args, id);
    CDecal* added = decal.get();
    m_decals.emplace(id, std::move(decal));
    if (added->IsVisible())
        m_listener->OnDecalAdded(added);
    return id;
}

void CStaticDecalPool::Destroy(DecalId id) {
    auto it = m_decals.find(id);
    if (it == m_decals.end())
        return;
    if (it->second->IsVisible())
        m_listener->OnDecalRemoved(it->second.get());
    m_decals.erase(it);
}

void CStaticDecalPool::SetVisible(DecalId id, bool visible) {
    auto it = m_decals.find(id);
    if (it == m_decals.end())
        return;
    CDecal* decal = it->second.get();
    if (decal->IsVisible() && !visible)
        m_listener->OnDecalRemoved(decal);
    else if (!decal->IsVisible() && visible)
        m_listener->OnDecalAdded(decal);
    decal->SetVisible(visible);
}

void CStaticDecalPool::DestroyAll() {
    for (auto& entry : m_decals)
        if (entry.second->IsVisible())
            m_listener->OnDecalRemoved(entry.second.get());
    m_decals.clear();
    m_decals.reserve(8);
}

const CDecal* CStaticDecalPool::Find(DecalId id) const {
    auto it = m_decals.find(id);
    return it == m_decals.end() ? nullptr : it->second.get();
}
