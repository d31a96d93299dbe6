#include "Engine/Map/River/River.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/ChunkText.h"
#include "Engine/Map/River/RiverLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Normalised(const Vec3& v) {
    Vec3 out{};
    if (!MathNormalizeMin(&out, v, 1e-6f))
        out = Vec3{0, 0, 0};
    return out;
}

uint32_t AtLeastOne(double v) {
    if (!(v >= 1))
        return 1;
    return static_cast<uint32_t>(std::min(v, 65535.0));
}

// Elements of a locked chunk's arrays need not be aligned.
template <typename T>
std::vector<T> CopyArray(const PackArray<T>& array) {
    std::vector<T> out(array.data ? array.count : 0);
    if (!out.empty())
        memcpy(out.data(), array.data, out.size() * sizeof(T));
    return out;
}

}  // namespace

RiReach::RiReach(CRiver* river, uint32_t index) : m_river(river), m_index(index) {}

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
    ComputeTessellation(m_river->Point(m_index), m_river->Point(m_index + 1));
    m_textureMaps.clear();
    const std::vector<MapRiverMaterialData> materials = CopyArray(data.materials);
    for (const MapRiverMaterialData& material : materials) {
        if (material.constantTokens.count != material.constantValues.count) {
            LogPrintf(LOG_ERROR, "River (%llu) reach (%u): %u constant tokens but %u values",
                      static_cast<unsigned long long>(m_river->Guid()), m_index, material.constantTokens.count,
                      material.constantValues.count);
            return false;
        }
        m_material = RiverMaterialData{};
        if (const wchar* file = MapInternChunkText(material.materialFile))
            m_material.materialFile = file;
        for (const wchar* name : CopyArray(material.textureFiles)) {
            const wchar* pooled = MapInternChunkText(name);
            m_material.textureFiles.emplace_back(pooled ? pooled : u"");
        }
        m_material.constantTokens = CopyArray(material.constantTokens);
        for (const MapFloat4& value : CopyArray(material.constantValues))
            m_material.constantValues.push_back({value.v[0], value.v[1], value.v[2], value.v[3]});
        for (const MapRiverTextureMapData& map : CopyArray(material.textureMaps))
            m_textureMaps.push_back({map.scale, map.speedY, map.speedX, map.tiling, map.uvIndex});
    }
    if (m_fvf == 0) {
        m_fvf = RIVER_FVF_PENDING;
        m_flags &= ~RIVER_REACH_FVF_KNOWN;
    } else {
        m_flags |= RIVER_REACH_FVF_KNOWN;
    }
    return true;
}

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

void RiReach::UpdateLod(const Vec3& viewer) {
    auto distSq = [&](const Vec3& p) {
        const double dx = p.x - viewer.x, dy = p.y - viewer.y, dz = p.z - viewer.z;
        return dx * dx + dy * dy + dz * dz;
    };
    // In double, so that a viewer exactly 2400 units away stays at level 0.
    const double d2 = std::min(distSq(m_river->Point(m_index)), distSq(m_river->Point(m_index + 1)));
    const double scaled = std::min(d2 * 1.7361111e-7, 2.0);
    const uint32_t lod = scaled >= 0 ? static_cast<uint32_t>(std::floor(scaled)) : 0;
    if (lod != m_lod)
        m_flags |= RIVER_REACH_LOD_CHANGED;
    m_lod = lod;
}

bool RiReach::Release(bool force) {
    m_flags &= ~RIVER_REACH_IN_VIEW;
    if (!Idle() && !force) {
        m_flags &= RIVER_REACH_RELEASE;
        return false;
    }
    return true;
}

bool RiReach::RayTest(const Vec3& origin, const Vec3& direction, float* distance) {
    const Vec3& a = m_river->Point(m_index);
    const Vec3& b = m_river->Point(m_index + 1);
    ComputeFrame(a, b);
    const float denom = MathDot(direction, m_up);
    if (std::fabs(denom) < 1e-6f)
        return false;
    const float t = MathDot(Sub(a, origin), m_up) / denom;
    if (!(t >= 0) || t > *distance)
        return false;
    const Vec3 hit{origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t};
    const Vec3 rel = Sub(hit, a);
    const Vec3 ab = Sub(b, a);
    const float along = MathDot(rel, m_direction);
    const float across = MathDot(rel, m_side);
    const float length = std::sqrt(MathDot(ab, ab));
    if (along < 0 || along > length || std::fabs(across) > m_width / 2)
        return false;
    *distance = t;
    return true;
}

bool CRiver::Load(const MapRiverData& data, std::vector<RiReach*>* reachTable) {
    m_xTiling = data.xTiling;
    m_points = CopyArray(data.points);
    if (data.reaches.count && m_points.size() < size_t(data.reaches.count) + 1) {
        LogPrintf(LOG_ERROR, "River (%llu) has %u reaches but only %u points",
                  static_cast<unsigned long long>(m_guid), data.reaches.count, static_cast<uint32_t>(m_points.size()));
        return false;
    }
    const std::vector<MapRiverReachData> reaches = CopyArray(data.reaches);
    if (reaches.size() != data.reaches.count)
        return false;
    for (uint32_t k = 0; k < reaches.size(); ++k) {
        m_reaches.push_back(std::make_unique<RiReach>(this, k));
        if (!m_reaches.back()->Load(reaches[k], reachTable))
            return false;
    }
    return true;
}

uint32_t RiverFvfFromMaterialBytes(uint8_t flags, uint8_t texCoordCount) {
    uint32_t fvf = (flags & 0x2) ? 0x11 : 0x1;
    if (flags & 0x40)
        fvf += 0x8;
    if (flags & 0x8)
        fvf += 0x60;
    const uint32_t sets = texCoordCount >= 7 ? 0xFFu : (1u << (texCoordCount + 1)) - 1;
    return fvf + (sets << 8);
}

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
    uv.acrossScale = widest != 0 ? width / widest * m_xTiling : 0.0f;
    uv.acrossOffset = widest != 0 ? (widest - width) / widest * m_xTiling * 0.5f : 0.0f;
    return uv;
}

float CRiver::WidestReach() const {
    if (m_reaches.empty())
        return 180;
    float widest = m_reaches[0]->Width();
    for (const std::unique_ptr<RiReach>& reach : m_reaches)
        widest = std::max(widest, reach->Width());
    return widest;
}

}  // namespace NMap
