#pragma once
// The morph region: a square texture around the camera, wrapping around
// every s world units, into which moving things stamp fading marks that the
// world's shaders read to bend grass and the like. Each frame the previous
// texture is carried over into the other one and this frame's stamps are
// drawn on top: registered morphers and the scene's objects that ask for it.
//
// The stamps are built here; the device work (render textures, the copy and
// stamp passes, binding the result for the world's shaders) goes through the
// installed graphics (MorphRegionSetGraphics). Without graphics, or when
// they cannot create their objects, the region stays inactive.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModules.h"

class CIGrScene;

namespace NMap {

constexpr float MORPH_REGION_SIZE = 6144.0f;
constexpr uint32_t MORPH_CONSTANT_STAMP = 0xBD6AC5F8u;   // the model constant of both passes
constexpr uint32_t MORPH_CONSTANT_GLOBAL = 0x357970D9u;  // what the world's shaders read
constexpr uint32_t MORPH_VERTEX_BUFFER_BYTES = 10000000;
// The stamp indices are 16-bit.
constexpr uint32_t MORPH_MAX_VERTICES = 65536;

// One corner of a stamp quad: its place in the texture (world units, 0..s),
// the stamp's weight and its place on the brush (0..1).
struct MorphStampVertex {
    float x;
    float y;
    float weight;
    float u;
    float v;
};
static_assert(sizeof(MorphStampVertex) == 20);

// A segment of the scene that asks to leave a mark.
struct MorphSegment {
    Vec3 start;
    Vec3 end;
    float radius;
};

// The process-wide quality: 3 until chosen, 0 off, 1 and 2 the two texture
// formats.
constexpr uint32_t MORPH_QUALITY_UNCHOSEN = 3;
struct MorphQualityInfo {
    uint32_t size;    // texels per side, 0 when off
    uint32_t format;  // the texture format code
};
MorphQualityInfo MorphQualityGetInfo(uint32_t quality);
uint32_t MorphRegionGetQuality();
// Tests reset it (MORPH_QUALITY_UNCHOSEN chooses again).
void MorphRegionSetQuality(uint32_t quality);

// What the region needs of the device and the scene.
class IMorphGraphics {
public:
    virtual ~IMorphGraphics() = default;
    // The quality the device supports (0, 1 or 2), or
    // MORPH_QUALITY_UNCHOSEN while it cannot tell (no device yet).
    virtual uint32_t ChooseQuality() = 0;
    // True while the device can draw the region at all.
    virtual bool IsUsable() = 0;
    // Creates the two render textures, materials, brush and models; the
    // texture `cleared` (0 or 1) is cleared to (0, 0, 0, 0). False when they
    // cannot be made (the region stays inactive).
    virtual bool Create(uint32_t size, uint32_t format, uint32_t cleared) = 0;
    virtual void Destroy() = 0;
    // Draws texture `previous` into texture `current` with the constant.
    virtual void CarryOver(uint32_t current, uint32_t previous, const float constant[4]) = 0;
    // Draws the stamps into texture `current`, reading `previous`.
    virtual void DrawStamps(uint32_t current, uint32_t previous, const TFArray<MorphStampVertex>& vertices,
                            const TFArray<uint16_t>& indices, float boundMin, float boundMax,
                            const float constant[4]) = 0;
    // Submits, restores the back buffer, sets the global constant and binds
    // texture `current` to vertex texture slot 0.
    virtual void Publish(uint32_t current, const float constant[4]) = 0;
    // Appends the segments of the scene's objects inside the cube.
    virtual void CollectSegments(CIGrScene* scene, const Vec3& centre, float halfSize,
                                 TFArray<MorphSegment>* out) = 0;
};
// Null: the graphics layer's (MorphRegionGrGraphics), inactive without a
// device.
void MorphRegionSetGraphics(IMorphGraphics* graphics);
IMorphGraphics* MorphRegionGetGraphics();

class CMorphRegion;

class CMorpher final : public IMapMorpher {
public:
    explicit CMorpher(CMorphRegion* region) : m_region(region) {}
    ~CMorpher() override;
    void Set(const Vec3& start, const Vec3& end, float radius, float strength) override {
        m_start = start, m_end = end, m_radius = radius, m_strength = strength;
    }
    void Clear() override { Set(Vec3{}, Vec3{}, 0.0f, 0.0f); }
    // The slot is set to null when the morpher goes, also when its region
    // frees it (null: none).
    void Watch(IMapMorpher** slot) { m_watch = slot; }

private:
    friend class CMorphRegion;
    CMorphRegion* m_region;
    IMapMorpher** m_watch = nullptr;
    Vec3 m_start{};
    Vec3 m_end{};
    float m_radius = 0.0f;
    float m_strength = 0.0f;
};

class CMorphRegion final : public IMorphRegion {
public:
    CMorphRegion(CMap* map, float size);
    ~CMorphRegion() override;
    CMorphRegion(const CMorphRegion&) = delete;
    CMorphRegion& operator=(const CMorphRegion&) = delete;

    IMapMorpher* CreateMorpher() override;
    float GetHalfSize() const override { return m_half; }
    void Advance(float frameTime, const Vec3& position, const Vec3& view) override { Update(frameTime, position, view); }
    void Update(float scalar, const Vec3& camera, const Vec3& direction);

    // Adds the quads of one segment's stamps (nothing for radius or strength
    // 0, or an end farther than s/2 from the camera).
    void StampSegment(const Vec3& a, const Vec3& b, float radius, float strength);

    bool IsActive() const { return m_active; }
    uint32_t GetCurrentTexture() const { return m_current; }
    float GetSize() const { return m_size; }
    const TFArray<MorphStampVertex>& GetVertices() const { return m_vertices; }
    const TFArray<uint16_t>& GetIndices() const { return m_indices; }
    uint32_t GetMorpherCount() const { return m_morphers.Count(); }

private:
    friend class CMorpher;
    void ReleaseGraphics();
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, float weight);
    void Unlink(CMorpher* morpher);

    CMap* m_map;
    bool m_active = false;
    bool m_created = false;
    bool m_overflowLogged = false;
    float m_size;
    float m_half;
    float m_maxRadius;
    float m_minRadius;
    TFArray<CMorpher*> m_morphers;
    TFArray<uint16_t> m_indices;
    TFArray<MorphStampVertex> m_vertices;
    uint32_t m_current = 0;
    // This frame's camera, for the stamps.
    Vec3 m_camera{};
    Vec2 m_direction{};
};

}  // namespace NMap
