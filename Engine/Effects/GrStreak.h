#pragma once
// Streaks: ribbon trails behind moving anchors bound to an animated model's
// bones. Each advance drops a new row of segments behind the anchors once
// they have travelled far enough, ages and moves the old rows and discards
// the expired ones. The streak is a dynaset of type GR_DYNASET_TYPE_STREAK
// with one owning count (the interface's AddRef and Release are the
// dynaset's). Client thread only. The output writes the quads between
// neighbouring rows, the anchors forming the newest row.

#include "Core/Basics/Rand.h"
#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrDyn.h"

class CGrDebugModel;

enum : uint32_t {
    GR_STREAK_LOOP = 0x01,
    GR_STREAK_U_BY_AGE = 0x02,
    GR_STREAK_LIT = 0x04,
    GR_STREAK_KEEP_TEXV = 0x08,
    GR_STREAK_CONTRACT = 0x10,
    GR_STREAK_UNSHARED = 0x20,
    GR_STREAK_LOCAL = 0x40,
    GR_STREAK_TANGENT_FRAME = 0x80,
};

enum : uint32_t {
    GR_STREAK_ANCHOR_BREAK = 0x01,
    GR_STREAK_ANCHOR_FACE_CAMERA = 0x02,
    GR_STREAK_ANCHOR_GRADIENT = 0x04,
    GR_STREAK_SEGMENT_STRIP_START = 0x40000000,
};

struct alignas(16) GrStreakSegment {
    float reserved[3];
    Vec3 position;
    Vec3 velocity;
    float u;
    float v;
    uint32_t colorStart;
    uint32_t colorEnd;
    float life;
    float falloff;
    float lifetime;
    uint32_t flags;
    uint32_t subStreak;
    uint32_t reserved2;
};

struct GrStreakAnchor {
    GrStreakSegment point;
    Vec3 previous;
    Vec3 earlier;
    Vec3 tangent;
    Vec3 previousTangent;
    Vec3 jitterDir;
    uint32_t state;
};

struct GrStreakCommonData {
    GrStreakAnchor* anchors;
    GrStreakSegment* segments;
    float spawnDist;
    float texU;
    float texScaleInv;
    uint32_t flags;
    uint32_t fvf;
    uint32_t indexCount;
    uint32_t quadCount;
    uint32_t rowCount;
    uint32_t vertexCount;
    uint16_t id;
    uint16_t anchorCapacity;
    uint16_t anchorCount;
    uint16_t segmentCapacity;
    uint16_t segmentCount;
    uint16_t segmentStart;
    uint32_t restart;
};

class IGrStreak : public IRefCount {
public:
    // Returns the anchor's index; refused (logged, ~0u) beyond the capacity.
    virtual uint32_t AddAnchor(float lifetime, float falloff, float texV, uint32_t flags, bool recount) = 0;
    virtual void Advance(float dt, const Vec3& wind, float scale) = 0;
    virtual float GetMaxRemainingLife() const = 0;
    virtual CIGrDynaset* GetDynaset() = 0;
    virtual void SetAnchorColors(uint32_t anchor, uint32_t colorStart, uint32_t colorEnd) = 0;
    // Eight channels, each null (kept) or one value: red, green, blue,
    // alpha of the start colour, then of the end colour; each clamped to
    // [0, 1], x 255 and floored into its byte.
    virtual void SetAnchorColorChannels(uint32_t anchor, const float* const channels[8]) = 0;
    virtual void SetAnchorTransform(uint32_t anchor, const Mat34& transform, bool visible) = 0;
    virtual void SetEmitting(bool on) = 0;
    // The anchor keeps its remaining life; it restarts at its next move.
    virtual void SetAnchorParams(uint32_t anchor, float lifetime, float falloff, float texV, uint32_t flags) = 0;
    // The vertex format stays the one made at creation.
    virtual void SetParams(float spawnDist, float texScale, float noise, float jitter, float wind,
                           const Vec3& acceleration, const Vec3& velocity, uint32_t flags) = 0;
    // Removes the last count anchors (a loop's closing anchor stays last);
    // at least two must remain.
    virtual void RemoveAnchors(uint32_t count) = 0;
    // Each anchor's current, previous and earlier position, and its tangent.
    virtual void DebugDraw(CGrDebugModel* drawer) const = 0;
};

// The projection of b on a; zero when a is (nearly) zero.
Vec3 GrVec3Project(const Vec3& a, const Vec3& b);

IGrStreak* GrStreakCreate(uint32_t texCoordCount, const Vec3& acceleration, float spawnDist, float texScale,
                          float noise, float jitter, float wind, const Vec3& velocity, uint32_t flags,
                          uint32_t anchorCount);
GrStreakCommonData* GrStreakGetCommonData(CIGrDynaset* dynaset);

// Writes the streak's geometry: common->vertexCount vertices in common->fvf
// (positions in the streak's space) and common->indexCount indices, six per
// quad. toView takes the streak's space to view space; any render flag of
// 0x3800000 sorts the quads back to front. One call at a time (shared
// scratch).
void GrStreakBuildGeometry(const GrStreakCommonData* common, const Mat34& toView, uint32_t renderFlags,
                           void* vertices, uint16_t* indices);
