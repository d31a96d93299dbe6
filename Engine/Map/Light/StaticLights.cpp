// Portal lights (a polygon handed to the graphics layer as a triangle mesh)
// and volume lights (a box of baked lighting in four images).

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Light/LightLayouts.h"
#include "Engine/Map/Light/MapLight.h"
#include "Engine/Map/Polygon.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap::MapLightNs {

// Turns portal and volume records into graphics lights and keeps them current as lights are
// activated, edited and exported. A portal's Load only stores its outline; the graphics light and
// mesh are made on Activate, and a later SetPortal rebuilds the mesh. A volume asks for its
// graphics light in Load, takes texture references in Activate and gives them back in Deactivate,
// while Update blends its two intensities. Edits store the new shape first and then call the
// context's Reregister. Graphics objects come from LightGraphicsGet with one reference, which this
// code must release.
const wchar* LightInternName(const wchar* name);

namespace {

// Start value for a min and max search. Coordinates must lie between minus and plus this value for
// the first point to replace both ends.
constexpr float BOUND_START = 16777215.0f;
constexpr uint32_t VOLUME_TEXTURE_FLAGS = 96;
constexpr uint32_t VOLUME_TEXTURE_CATEGORY = 81;
constexpr uint32_t PORTAL_MAX_CLIP_POINTS = 256;

// The polygon's points in the plane that its normal is most nearly across.
std::vector<Vec2> Project(const Vec3* points, uint32_t count) {
    // Sums Newell's normal over the edges, the last point joining back to the first. It needs no
    // three chosen points, so collinear corners do no harm. The unit square (0,0), (1,0), (1,1),
    // (0,1) at z = 0 gives nz = 2, twice its area, and nx = ny = 0.
    double nx = 0, ny = 0, nz = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3& a = points[i];
        const Vec3& b = points[(i + 1) % count];
        nx += (double(a.y) - b.y) * (double(a.z) + b.z);
        ny += (double(a.z) - b.z) * (double(a.x) + b.x);
        nz += (double(a.x) - b.x) * (double(a.y) + b.y);
    }
    std::vector<Vec2> out(count);
    // Drops the axis with the largest normal component, so the outline is never flattened to a
    // line while it has area. The kept axes stay in cyclic order (xy, yz, zx), so the sign of the
    // dropped component alone decides the 2D winding. Ties favour dropping z, then x.
    const double ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3& p = points[i];
        if (az >= ax && az >= ay)
            out[i] = {p.x, p.y};
        else if (ax >= ay)
            out[i] = {p.y, p.z};
        else
            out[i] = {p.z, p.x};
    }
    return out;
}

// Every axis of the box runs from its minimum up (false for NaN), as the
// graphics volume light requires.
bool BoxIsOrdered(const Vec3& mins, const Vec3& maxs) {
    return maxs.x >= mins.x && maxs.y >= mins.y && maxs.z >= mins.z;
}

}  // namespace

//----------------------------------------------------------------------------
// Portal lights.

CPortalLight::~CPortalLight() {
    if (m_grLight)
        m_grLight->Release();
}

// The indices refer to the caller's points, not to the projected copy, which lives only until the
// condition has been evaluated. With 300 points no clipping is tried and the fallback gives two
// triangles over the first four points.
void CPortalLight::Triangulate(const Vec3* points, uint32_t count, std::vector<uint16_t>* indices) {
    indices->clear();
    // Clipping costs up to n^3 steps: a portal outline of more points than
    // this is not cut up (it falls back to the fixed list).
    if (count >= 3 && count <= PORTAL_MAX_CLIP_POINTS &&
        PolygonTriangulate(Project(points, count).data(), count, indices))
        return;
    indices->clear();
    if (count >= 4)
        *indices = {0, 1, 2, 2, 3, 0};
    else if (count == 3)
        *indices = {0, 1, 2};
}

void CPortalLight::Load(const MapPortalLightData& record) {
    m_broadId = record.broadId;
    m_fadeCamera = record.fadeCamera;
    m_fadeLight = record.fadeLight;
    m_lighten = record.lighten;
    m_darken = record.darken;
    // A null data pointer counts as no points, whatever the count says.
    m_points.resize(record.points.data ? record.points.count : 0);
    if (!m_points.empty())
        memcpy(m_points.data(), record.points.data, m_points.size() * sizeof(Vec3));
}

void CPortalLight::GetGroup(MapLightGroupRecord* out, uint32_t) const {
    *out = {};
    out->type = MAP_LIGHT_PORTAL;
}

// The points are lent, not copied: the pointer holds only until the light's outline is replaced or
// the light is destroyed.
void CPortalLight::GetPortal(MapLightPortalRecord* out) const {
    *out = {m_fadeCamera, m_fadeLight, m_lighten, m_darken, m_points.data(), static_cast<uint32_t>(m_points.size())};
}

// The mean of the corner points, not the centre of the area, so closely spaced corners pull it
// towards them. An empty outline returns the origin before the division.
Vec3 CPortalLight::GetCenter() const {
    Vec3 sum{0, 0, 0};
    for (const Vec3& p : m_points)
        sum = Vec3{sum.x + p.x, sum.y + p.y, sum.z + p.z};
    if (m_points.empty())
        return sum;
    const float f = 1.0f / static_cast<float>(m_points.size());
    return Vec3{sum.x * f, sum.y * f, sum.z * f};
}

RectF CPortalLight::GetBounds2D() const {
    RectF r{BOUND_START, BOUND_START, -BOUND_START, -BOUND_START};
    for (const Vec3& p : m_points) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    }
    // A portal standing along an axis has almost no width on the other, so a side of 10 or less
    // grows by 10 at its upper end only: x from 100 to 104 becomes 100 to 114, while 100 to 111
    // stays.
    if (r.x1 <= r.x0 + 10)
        r.x1 += 10;
    if (r.y0 + 10 >= r.y1)
        r.y1 += 10;
    return r;
}

// Does nothing until a graphics light exists, so SetPortal may call it on a light that was never
// activated. Both error returns come before the first setter and leave the graphics light's range,
// parameters and geoset as they were.
void CPortalLight::BuildGeometry() {
    if (!m_grLight)
        return;
    std::vector<uint16_t> indices;
    Triangulate(m_points.data(), static_cast<uint32_t>(m_points.size()), &indices);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3& p0 = m_points[indices[t]];
        const Vec3& p1 = m_points[indices[t + 1]];
        const Vec3& p2 = m_points[indices[t + 2]];
        // Turns each triangle so that its normal does not point towards negative x; swapping the
        // first and last index reverses the winding. For (0,0,0), (0,0,1), (0,1,0) the normal is
        // (-1,0,0), so the triangle is swapped. One too thin to normalize gets a zero normal and
        // keeps its order.
        Vec3 n = MathCross(Vec3{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, Vec3{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z});
        if (!MathNormalize(&n, 1e-6f))
            n = Vec3{0, 0, 0};
        if (n.x < 0)
            std::swap(indices[t], indices[t + 2]);
    }
    if (indices.empty()) {
        LogPrintf(LOG_ERROR, "Map lights: portal light %016llx has %u points, too few for a surface",
                  static_cast<unsigned long long>(m_guid), static_cast<uint32_t>(m_points.size()));
        return;
    }
    CIGrGeoset* geoset = LightGraphicsGet()->CreateGeoset(m_points.data(), static_cast<uint32_t>(m_points.size()),
                                                          indices.data(), static_cast<uint32_t>(indices.size()));
    if (!geoset) {
        LogPrintf(LOG_ERROR, "Map lights: portal light %016llx has no geometry (geoset != NULL)",
                  static_cast<unsigned long long>(m_guid));
        return;
    }
    m_grLight->SetRange(m_fadeCamera, m_fadeLight);
    // Darken goes first here, the reverse of the order in the records.
    m_grLight->SetParams(m_darken, m_lighten);
    m_grLight->SetGeoset(geoset);
    // The mesh uses the portal's points unchanged, so the transform must add nothing.
    Mat34 identity;
    MathMat34Identity(&identity);
    m_grLight->SetTransform(identity);
    // Gives up the reference that CreateGeoset returned to this method.
    geoset->Release();
}

// The mesh is built only along with the graphics light; later activations just switch it on again.
// If creation fails, the next call tries again.
void CPortalLight::Activate() {
    if (!m_grLight) {
        LightEnsureGrLight(&m_grLight, &ILightGraphics::CreatePortal, m_context->GetScene());
        BuildGeometry();
    }
    if (m_grLight)
        m_grLight->SetEnabled(1);
}

void CPortalLight::Deactivate() {
    if (m_grLight)
        m_grLight->SetEnabled(0);
}

void CPortalLight::RestoreDefaults(const MapLightDefaults&) {
    LogPrintf(LOG_ERROR, "Map lights: portal light %016llx has no defaults (false)",
              static_cast<unsigned long long>(m_guid));
}

void CPortalLight::SetPortal(const MapLightPortalRecord& record) {
    m_fadeCamera = record.fadeCamera;
    m_fadeLight = record.fadeLight;
    m_lighten = record.lighten;
    m_darken = record.darken;
    // A record filled by GetPortal points into m_points itself, and a vector must not be assigned
    // from its own range. In that case the points stay and pointCount is not read. Null points
    // empty the outline.
    if (record.points != m_points.data())
        m_points.assign(record.points, record.points + (record.points ? record.pointCount : 0));
    // Must follow the change of points, since GetBounds2D is computed from them.
    m_context->Reregister(this);
    BuildGeometry();
}

bool CPortalLight::ExportPortal(MapPortalLightData* out, TempHeap* heap) const {
    out->fadeCamera = m_fadeCamera;
    out->fadeLight = m_fadeLight;
    out->lighten = m_lighten;
    out->darken = m_darken;
    const uint32_t count = static_cast<uint32_t>(m_points.size());
    // The copy belongs to the heap. If the allocation returns null, the record gets a count of 0
    // to match, and the export still returns true. The broad id in the record is not written.
    Vec3* points = count ? static_cast<Vec3*>(TempHeapAlloc(heap, count * sizeof(Vec3))) : nullptr;
    if (points)
        memcpy(points, m_points.data(), count * sizeof(Vec3));
    out->points = {points ? count : 0, points};
    return true;
}

void CPortalLight::SetScene(CIGrScene* scene) {
    if (m_grLight)
        m_grLight->SetScene(scene);
}

//----------------------------------------------------------------------------
// Volume lights.

CVolumeLight::~CVolumeLight() {
    ReleaseTextures(true);
    if (m_grLight)
        m_grLight->Release();
}

// Each filled slot of m_textures owns one reference, even where it shows the same object as
// m_embedded. Passing false therefore leaves the embedded textures alive for the next Activate.
void CVolumeLight::ReleaseTextures(bool embeddedToo) {
    for (uint32_t i = 0; i < MAP_VOLUME_IMAGE_TYPES; ++i) {
        if (m_textures[i])
            m_textures[i]->Release();
        m_textures[i] = nullptr;
        if (embeddedToo && m_embedded[i]) {
            m_embedded[i]->Release();
            m_embedded[i] = nullptr;
        }
    }
}

void CVolumeLight::EnsureGrLight() {
    LightEnsureGrLight(&m_grLight, &ILightGraphics::CreateVolume, m_context->GetScene());
}

// Returns false only for a wrong image list or a bad box, both before the defaults are written. An
// image that fails is logged and skipped, and Activate puts the white texture in its slot.
bool CVolumeLight::Load(const MapVolumeLightData& record, MapLightDefaults* defaults) {
    m_broadId = record.broadId;
    if (record.images.count != MAP_VOLUME_IMAGE_TYPES || !record.images.data) {
        LogPrintf(LOG_ERROR, "Map lights: volume light %016llx has %u images, not 4 (light.imageCount == MAP_VOLUME_IMAGE_TYPES)",
                  static_cast<unsigned long long>(m_guid), record.images.count);
        return false;
    }
    m_mins = Vec3{record.position.x - record.extents.x, record.position.y - record.extents.y,
                  record.position.z - record.extents.z};
    m_maxs = Vec3{record.position.x + record.extents.x, record.position.y + record.extents.y,
                  record.position.z + record.extents.z};
    if (!BoxIsOrdered(m_mins, m_maxs)) {
        LogPrintf(LOG_ERROR, "Map lights: volume light %016llx has extents %f, %f, %f (light.extents >= 0)",
                  static_cast<unsigned long long>(m_guid), record.extents.x, record.extents.y, record.extents.z);
        return false;
    }
    m_intensity[0] = record.intensities[0];
    m_intensity[1] = record.intensities[1];
    *defaults = {{m_intensity[0], m_intensity[1]}, {}};
    memcpy(m_pack, record.pack, sizeof(m_pack));
    // Only the upper half of the record's flags is used: bit 16 becomes bit 0, bit 20 becomes bit
    // 3 and bit 21 becomes bit 2. For example, 0x00310000 gives 1 + 8 + 4 = 13.
    const uint32_t high = record.flags >> 16;
    m_flags = (high & 1) | ((high & 0x10) ? 8 : 0) | ((high & 0x20) ? 4 : 0);

    for (uint32_t i = 0; i < MAP_VOLUME_IMAGE_TYPES; ++i) {
        MapVolumeImageData src;
        memcpy(&src, &record.images.data[i], sizeof(src));
        uint32_t wanted = 0;
        const bool known = LightVolumeFormatFromCode(src.format, &wanted);
        const Coord2u dims(src.dims[0], src.dims[1]);
        // Embedded bytes win over a file name, and if they are rejected the name is not tried.
        if (src.image.count && src.image.data) {
            uint32_t format = 0;
            Coord2u got(0, 0);
            CRefObject* texture = LightGraphicsGet()->DecodeTexture(src.image.data, src.image.count, &format, &got);
            if (!texture) {
                LogPrintf(LOG_ERROR, "Map lights: volume light %016llx: image %u cannot be decoded",
                          static_cast<unsigned long long>(m_guid), i);
                continue;
            }
            // The decoded image must match the record in size and format: 64x32 where the record
            // says 64x64 is released and dropped.
            if (!known || got != dims || format != wanted) {
                LogPrintf(LOG_ERROR,
                          "Map lights: volume light %016llx: image %u is %ux%u of format %u, the record says %ux%u "
                          "of code %08x (dstImage.dims == Coord2u(srcImage.dims[0], srcImage.dims[1]))",
                          static_cast<unsigned long long>(m_guid), i, got.x, got.y, format, dims.x, dims.y,
                          src.format);
                texture->Release();
                continue;
            }
            m_embedded[i] = texture;
            m_images[i] = {format, got};
        } else if (const wchar* name = LightInternName(src.filename)) {
            if (!known) {
                LogPrintf(LOG_ERROR,
                          "Map lights: volume light %016llx: image %u has format code %08x (No valid case for "
                          "switch variable 'format')",
                          static_cast<unsigned long long>(m_guid), i, src.format);
                continue;
            }
            m_imageNames[i] = name;
            m_images[i] = {wanted, dims};
        }
    }
    EnsureGrLight();
    ApplyFlags();
    return true;
}

void CVolumeLight::GetGroup(MapLightGroupRecord* out, uint32_t index) const {
    *out = {};
    out->type = MAP_LIGHT_VOLUME;
    out->position = GetCenter();
    // Masking keeps the index within the two intensities. Colour and distances stay zero, as a
    // volume has none.
    out->intensity = m_intensity[index & 1];
}

void CVolumeLight::GetVolume(MapLightVolumeRecord* out) const {
    *out = {m_mins, m_maxs, {m_pack[0], m_pack[1], m_pack[2], m_pack[3]}, {m_intensity[0], m_intensity[1]}};
}

Vec3 CVolumeLight::GetCenter() const {
    return Vec3{(m_mins.x + m_maxs.x) * 0.5f, (m_mins.y + m_maxs.y) * 0.5f, (m_mins.z + m_maxs.z) * 0.5f};
}

void CVolumeLight::Update(const Vec3&, float dt, float time) {
    if (dt == 0 || !m_grLight)
        return;
    // A time of 1 gives intensity 0 and a time of 0 gives intensity 1. With 2 and 6 at time 0.75
    // the result is 2 + 4 * 0.25 = 3.
    m_grLight->SetExtra(m_intensity[0] + (m_intensity[1] - m_intensity[0]) * (1 - time));
}

void CVolumeLight::Activate() {
    ILightGraphics* graphics = LightGraphicsGet();
    for (uint32_t i = 0; i < MAP_VOLUME_IMAGE_TYPES; ++i) {
        if (m_textures[i])
            continue;
        if (m_imageNames[i]) {
            m_textures[i] = graphics->LoadTexture(m_imageNames[i], VOLUME_TEXTURE_FLAGS, VOLUME_TEXTURE_CATEGORY);
        } else if (m_embedded[i]) {
            // The slot needs a reference of its own, because Deactivate releases it while
            // m_embedded keeps the first one.
            m_embedded[i]->AddRef();
            m_textures[i] = m_embedded[i];
        }
        if (!m_textures[i])
            m_textures[i] = graphics->WhiteTexture();
    }
    EnsureGrLight();
    if (!m_grLight)
        return;
    // Load refuses such a box, but SetVolume stores what it is given, so the order is checked
    // again before drawing.
    if (!BoxIsOrdered(m_mins, m_maxs)) {
        LogPrintf(LOG_ERROR, "Map lights: volume light %016llx has a box that runs backwards and is not drawn",
                  static_cast<unsigned long long>(m_guid));
        return;
    }
    // Image 0's width is passed once, ahead of textures 0 and 1; image 1's own size is not passed.
    // Only image 3 hands over both width and height.
    m_grLight->SetVolume(m_mins, m_maxs, m_pack, m_images[0].dims.x, m_textures[0], m_textures[1],
                         m_images[2].dims.x, m_textures[2], m_images[3].dims.x, m_images[3].dims.y, m_textures[3]);
    // Holds until the first Update with a nonzero dt sets the blended intensity.
    m_grLight->SetExtra(1.0f);
}

void CVolumeLight::Deactivate() {
    ReleaseTextures(false);
}

// Restores the intensities only; an edited box or pack stays. The next Update with a nonzero dt
// hands them on.
void CVolumeLight::RestoreDefaults(const MapLightDefaults& record) {
    m_intensity[0] = record.intensity[0];
    m_intensity[1] = record.intensity[1];
}

// Moves the box without resizing it, so that its centre lands on the record's position: 0 to 10
// with a target of 25 becomes 20 to 30. Both groups share the one box, so setting either moves it
// for both.
void CVolumeLight::SetGroup(const MapLightGroupRecord& record, uint32_t index) {
    const Vec3 center = GetCenter();
    const Vec3 move{record.position.x - center.x, record.position.y - center.y, record.position.z - center.z};
    m_mins = Vec3{m_mins.x + move.x, m_mins.y + move.y, m_mins.z + move.z};
    m_maxs = Vec3{m_maxs.x + move.x, m_maxs.y + move.y, m_maxs.z + move.z};
    m_intensity[index & 1] = record.intensity;
    EnsureGrLight();
    m_context->Reregister(this);
}

void CVolumeLight::SetVolume(const MapLightVolumeRecord& record) {
    EnsureGrLight();
    m_mins = record.mins;
    m_maxs = record.maxs;
    memcpy(m_pack, record.pack, sizeof(m_pack));
    m_intensity[0] = record.intensity[0];
    m_intensity[1] = record.intensity[1];
    // Limits the size from above only and shrinks about the centre. An x range of 0 to 10000 has
    // half size 5000, cut to 4608, and becomes 392 to 9608. A backwards box has negative halves,
    // which pass unchanged.
    const Vec3 half{(m_maxs.x - m_mins.x) * 0.5f, (m_maxs.y - m_mins.y) * 0.5f, (m_maxs.z - m_mins.z) * 0.5f};
    const Vec3 clamped{std::min(half.x, MAP_LIGHT_VOLUME_MAX_HALF_SIZE), std::min(half.y, MAP_LIGHT_VOLUME_MAX_HALF_SIZE),
                       std::min(half.z, MAP_LIGHT_VOLUME_MAX_HALF_SIZE)};
    if (clamped.x != half.x || clamped.y != half.y || clamped.z != half.z) {
        LogPrintf(LOG_ERROR,
                  "Light Volume too large, extents size clamped. Was x=%f, y=%f, z=%f, Now Is x=%f, y=%f, z=%f",
                  half.x, half.y, half.z, clamped.x, clamped.y, clamped.z);
        // The centre must be taken before the corners are overwritten, as GetCenter reads them.
        const Vec3 c = GetCenter();
        m_mins = Vec3{c.x - clamped.x, c.y - clamped.y, c.z - clamped.z};
        m_maxs = Vec3{c.x + clamped.x, c.y + clamped.y, c.z + clamped.z};
    }
    m_context->Reregister(this);
}

void CVolumeLight::SetScene(CIGrScene* scene) {
    if (m_grLight)
        m_grLight->SetScene(scene);
}

// Passes bits 1 to 3 of m_flags as bits 0 to 2, so 13 arrives as 6; bit 0 is not handed on. Load
// calls this after EnsureGrLight, since without a graphics light it does nothing.
void CVolumeLight::ApplyFlags() {
    if (m_grLight)
        m_grLight->SetLightFlags(LightGrFlags(m_flags));
}

}  // namespace NMap::MapLightNs
