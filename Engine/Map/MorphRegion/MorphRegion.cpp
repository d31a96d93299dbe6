/*
 * Turns moving segments into weighted quads on a texture that repeats over the world, and drives
 * the graphics that draw them. Each Update settles the quality, creates the device objects when
 * needed, swaps the two textures, carries the old one over, stamps morphers and then scene
 * segments, and publishes the result. StampSegment relies on the camera and direction that Update
 * stores first. The quality and the installed graphics are shared by all regions, while the
 * vertices, indices and morphers belong to one.
 */
#include "Engine/Map/MorphRegion/MorphRegion.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MorphRegion/MorphRegionGraphics.h"

#include <algorithm>
#include <cmath>

namespace NMap {

namespace {

// Once it is anything but unchosen it stays until it is set again. A failed Create stores 0 here,
// which switches morphing off for every region.
uint32_t s_quality = MORPH_QUALITY_UNCHOSEN;
IMorphGraphics* s_graphics;

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

float Distance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A coordinate taken into 0..s.
float Wrap(float v, float s) {
    // fmod keeps the sign of v: with s = 6144, -100 stays -100 and becomes 6044 below.
    float w = std::fmod(v, s);
    if (w < 0.0f)
        w += s;
    // A tiny negative remainder plus s can round to s itself, which has to count as 0.
    return w >= s ? 0.0f : w;
}

// Pieces of [c - b, c + b] inside 0..s, each with its brush range: the
// interval split where it crosses 0 or s. Returns the piece count (1 or 2).
struct Piece {
    // p0 to p1 is the place in the texture, t0 to t1 the part of the brush that falls there.
    float p0, p1, t0, t1;
};
// At most one edge may be crossed, so 2b must not exceed s; the brush limit of s/8 sees to that.
// With c = 10, b = 50 and s = 6144, lo is -40 and t is 0.4: the pieces are 6104..6144 with brush
// 0..0.4 and 0..60 with brush 0.4..1.
uint32_t Split(float c, float b, float s, Piece out[2]) {
    const float lo = c - b, hi = c + b, span = 2.0f * b;
    if (lo < 0.0f) {
        const float t = -lo / span;
        out[0] = {lo + s, s, 0.0f, t};
        out[1] = {0.0f, hi, t, 1.0f};
        return 2;
    }
    if (hi > s) {
        const float t = (s - lo) / span;
        out[0] = {lo, s, 0.0f, t};
        out[1] = {0.0f, hi - s, t, 1.0f};
        return 2;
    }
    out[0] = {lo, hi, 0.0f, 1.0f};
    return 1;
}

}  // namespace

MorphQualityInfo MorphQualityGetInfo(uint32_t quality) {
    switch (quality) {
    case 1:
        return {512, 10};
    case 2:
        return {512, 11};
    default:
        return {0, 32};
    }
}

uint32_t MorphRegionGetQuality() {
    return s_quality;
}

void MorphRegionSetQuality(uint32_t quality) {
    s_quality = quality;
}

void MorphRegionSetGraphics(IMorphGraphics* graphics) {
    s_graphics = graphics;
}

IMorphGraphics* MorphRegionGetGraphics() {
    return s_graphics ? s_graphics : MorphRegionGrGraphics();
}

namespace {

// Chooses the quality once the graphics can tell.
void ChooseQuality(IMorphGraphics* graphics) {
    if (s_quality != MORPH_QUALITY_UNCHOSEN)
        return;
    const uint32_t quality = graphics->ChooseQuality();
    // Unchosen is kept out of the clamp; as 3 it would turn into 2 and end the wait for a device.
    s_quality = quality == MORPH_QUALITY_UNCHOSEN ? quality : std::min<uint32_t>(quality, 2);
}

}  // namespace

CMorpher::~CMorpher() {
    // The region is null here when the region itself is freeing the morpher; otherwise the morpher
    // must leave the list, or the next Update would read freed memory.
    if (m_region)
        m_region->Unlink(this);
    if (m_watch)
        *m_watch = nullptr;
}

// For a size of 6144 the half is 3072 and the brush radius stays within 24..768.
CMorphRegion::CMorphRegion(CMap* map, float size)
    : m_map(map), m_size(size), m_half(size * 0.5f), m_maxRadius(size / 8.0f), m_minRadius(size / 256.0f) {
    m_indices.SetGrowStep(128);
    m_vertices.SetGrowStep(12);
}

CMorphRegion::~CMorphRegion() {
    ReleaseGraphics();
    for (CMorpher* morpher : m_morphers) {
        // Cleared before the delete, so that the destructor does not call Unlink and change the
        // array during this loop.
        morpher->m_region = nullptr;
        MemDelete(morpher);
    }
}

// The region lists the morpher and frees it at its own end, unless it was deleted earlier and
// unlinked itself.
IMapMorpher* CMorphRegion::CreateMorpher() {
    auto* morpher = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMorpher)(this);
    m_morphers.Add(morpher);
    return morpher;
}

void CMorphRegion::Unlink(CMorpher* morpher) {
    for (uint32_t i = 0; i < m_morphers.Count(); ++i) {
        if (m_morphers[i] == morpher) {
            m_morphers.RemoveAt(i);
            return;
        }
    }
}

void CMorphRegion::ReleaseGraphics() {
    // Destroy is called only after a successful Create, so inactive frames can come through here
    // again and again.
    if (m_created)
        MorphRegionGetGraphics()->Destroy();
    m_created = false;
    m_indices.Free();
    m_vertices.Free();
}

void CMorphRegion::Update(float scalar, const Vec3& camera, const Vec3& direction) {
    IMorphGraphics* graphics = MorphRegionGetGraphics();
    ChooseQuality(graphics);
    // Checked every frame: when the device becomes unusable the objects are released, and a later
    // usable frame creates them anew.
    m_active = s_quality != 0 && s_quality != MORPH_QUALITY_UNCHOSEN && graphics->IsUsable();
    if (!m_active) {
        ReleaseGraphics();
        return;
    }
    const MorphQualityInfo info = MorphQualityGetInfo(s_quality);
    if (!m_created) {
        // The first frame reads texture 0 as the previous one.
        m_current = 0;
        if (!graphics->Create(info.size, info.format, 0)) {
            LogPrintf(LOG_ERROR, "MorphRegion: the graphics objects cannot be made; morphing is off");
            // Keeps the following frames from trying, and logging, again.
            s_quality = 0;
            m_active = false;
            return;
        }
        m_created = true;
    }

    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    const Vec3 dir = length > 1e-6f ? Vec3{direction.x / length, direction.y / length, direction.z / length} : Vec3{};
    m_camera = camera;
    // Only x and y are kept after normalising in 3D, so a steep view gives a short vector and a
    // weaker fade behind the camera. A zero direction gives no such fade.
    m_direction = Vec2{dir.x, dir.y};

    const uint32_t previous = m_current;
    // The textures take turns: the first frame reads 0 and writes 1, the next reads 1 and writes
    // 0.
    m_current ^= 1u;
    const float constant[4] = {1.0f / m_size, 1.0f / static_cast<float>(info.size), scalar, 0.0f};
    graphics->CarryOver(m_current, previous, constant);

    m_vertices.SetCount(0);
    m_indices.SetCount(0);
    m_overflowLogged = false;
    for (const CMorpher* morpher : m_morphers)
        StampSegment(morpher->m_start, morpher->m_end, morpher->m_radius, morpher->m_strength);

    TFArray<MorphSegment> segments;
    graphics->CollectSegments(m_map ? m_map->GetScene() : nullptr, camera, m_half, &segments);
    for (const MorphSegment& segment : segments) {
        // Clamped before the call, so a scene segment of radius 0 still stamps with the smallest
        // brush, while a cleared morpher is skipped. The strength grows with length: 50 units give
        // 0.5, and a segment without length leaves no mark.
        const float radius = std::clamp(segment.radius, m_minRadius, m_maxRadius);
        StampSegment(segment.start, segment.end, radius, Distance(segment.start, segment.end) / 100.0f);
    }

    if (m_vertices.Count())
        graphics->DrawStamps(m_current, previous, m_vertices, m_indices, -m_half, m_size + m_half, constant);
    const float published[4] = {1.0f / m_size, static_cast<float>(info.size), 0.0f, 0.0f};
    // Also needed in a frame without stamps, as the carried-over texture is now the current one.
    graphics->Publish(m_current, published);
}

void CMorphRegion::StampSegment(const Vec3& a, const Vec3& b, float radius, float strength) {
    // Written as negated tests so that a NaN is turned away too.
    if (!(radius > 0.0f) || !(strength > 0.0f))
        return;
    const Vec3& c = m_camera;
    const bool aNearer = Distance(a, c) <= Distance(b, c);
    const Vec3 origin = aNearer ? a : b;
    const Vec3 other = aNearer ? b : a;
    Vec3 along{other.x - origin.x, other.y - origin.y, other.z - origin.z};
    float length = Distance(other, origin);
    if (length > 0.0f)
        along = Vec3{along.x / length, along.y / length, along.z / length};
    length = std::min(length, 1.41f * m_size);
    const Vec3 end{origin.x + along.x * length, origin.y + along.y * length, origin.z + along.z * length};
    // The texture repeats every s, so a point farther than s/2 would land on texels of nearer
    // ground. The segment is dropped whole, not clipped.
    if (!(Distance(origin, c) <= m_half) || !(Distance(end, c) <= m_half))
        return;

    const float brush = std::clamp(radius, m_minRadius, m_maxRadius);
    // Less than the brush's width of two radii, so neighbouring stamps overlap. Radius 24 gives a
    // step of 33.6, and a 100-unit segment is stamped at 0, 33.6 and 67.2.
    const float step = 1.4f * brush;
    for (float t = 0.0f; t <= length; t += step) {
        const Vec3 p{origin.x + along.x * t, origin.y + along.y * t, origin.z + along.z * t};
        const float dx = p.x - c.x, dy = p.y - c.y;
        const float planar = std::sqrt(dx * dx + dy * dy);
        // Measured to the brush's outer edge, so the weight reaches 0 at s/2 before a mark could
        // wrap into view. For s = 6144, planar 1512 and brush 24 give f = 0.5 and a factor of
        // 0.75.
        const float f = Clamp01((planar + brush) / m_half);
        // The point one brush radius from the centre towards the camera.
        Vec2 toward{0.0f, 0.0f};
        if (planar > 0.0f) {
            const float qx = p.x - dx / planar * brush - c.x, qy = p.y - dy / planar * brush - c.y;
            const float q = std::sqrt(qx * qx + qy * qy);
            if (q > 0.0f)
                toward = Vec2{qx / q, qy / q};
        }
        // Stays 1 for anything ahead or to the side and falls to 0 straight behind a level view.
        const float facing = Clamp01(1.0f + m_direction.x * toward.x + m_direction.y * toward.y);
        // The height fade: 512 units above or below the camera leave 0.75, 1024 leave nothing.
        const float g = Clamp01(std::fabs(c.z - p.z) / 1024.0f);
        const float weight = (1.0f - f * f) * facing * (1.0f - g * g) * strength;
        if (weight > 0.0f) {
            Piece xs[2], ys[2];
            // Wrapping world coordinates keeps a spot on the same texels while the camera moves. A
            // stamp over a texture corner splits both ways into four quads.
            const uint32_t nx = Split(Wrap(p.x, m_size), brush, m_size, xs);
            const uint32_t ny = Split(Wrap(p.y, m_size), brush, m_size, ys);
            const uint32_t quads = nx * ny;
            // Counted for the whole stamp, so a split one is never added in part. At 20 bytes a
            // vertex the buffer holds 500000, so the 16-bit index limit of 65536 is met first.
            const uint64_t vertices = static_cast<uint64_t>(m_vertices.Count()) + 4u * quads;
            if (vertices * sizeof(MorphStampVertex) > MORPH_VERTEX_BUFFER_BYTES || vertices > MORPH_MAX_VERTICES) {
                if (!m_overflowLogged)
                    LogPrintf(LOG_ERROR, "MorphRegion: Exceeded morpher vertex buffer size");
                m_overflowLogged = true;
            } else {
                for (uint32_t j = 0; j < ny; ++j)
                    for (uint32_t i = 0; i < nx; ++i)
                        AddQuad(xs[i].p0, ys[j].p0, xs[i].p1, ys[j].p1, xs[i].t0, ys[j].t0, xs[i].t1, ys[j].t1,
                                weight);
            }
        }
        if (!(step > 0.0f) || length == 0.0f)
            break;
    }
}

void CMorphRegion::AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                           float weight) {
    // Fits 16 bits because StampSegment has checked the total before. The corners run round the
    // quad, and the two triangles share the diagonal: base 8 gives 8, 9, 10 and 8, 10, 11.
    const uint16_t base = static_cast<uint16_t>(m_vertices.Count());
    m_vertices.Add({x0, y0, weight, u0, v0});
    m_vertices.Add({x1, y0, weight, u1, v0});
    m_vertices.Add({x1, y1, weight, u1, v1});
    m_vertices.Add({x0, y1, weight, u0, v1});
    for (uint16_t k : {0, 1, 2, 0, 2, 3})
        m_indices.Add(static_cast<uint16_t>(base + k));
}

namespace {

IMapModule* CreateMorphRegion(CMap* map, const MapCreateParams*, NPackFile::CPackFile*) {
    // An early try; if the graphics cannot tell yet, the quality stays unchosen and Update asks
    // again.
    ChooseQuality(MorphRegionGetGraphics());
    return MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMorphRegion)(map, MORPH_REGION_SIZE);
}

}  // namespace

const MapModuleInfo* MorphRegionModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_MORPH_REGION,
        u"MorphRegion",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        CreateMorphRegion,
        MapModuleDestroyDefault,
        MapModuleExportNone,
    };
    return &s_info;
}

}  // namespace NMap
