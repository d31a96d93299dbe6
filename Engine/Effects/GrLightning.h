#pragma once
// Lightning: a system (a dynaset of type GR_DYNASET_TYPE_LIGHTNING) owns
// bolt definitions, each with a tree of nodes bound to the owner's bones.
// Firing a definition walks its trees from the active roots to the leaves
// and spawns one bolt per chosen path; each bolt lives a random time,
// follows its nodes, flickers at the definition's rate and is drawn as a
// camera-facing jagged ribbon. Client thread only.
//
// The system has one owning count: the interface's AddRef and Release are
// those of the dynaset, so the system is destroyed exactly once.

#include "Core/Basics/Rand.h"
#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/GrDyn.h"

class CGrDebugModel;

constexpr uint32_t GR_LIGHTNING_SUPPORTED_FVF = 0xFF79;
constexpr uint32_t GR_LIGHTNING_MAX_NODE_COUNT = 128;

enum : uint32_t {
    GR_BOLT_VARIANCE_FROM_END = 0x001,
    GR_BOLT_VARIANCE_INVERT = 0x002,
    GR_BOLT_THICKNESS_FROM_END = 0x004,
    GR_BOLT_THICKNESS_INVERT = 0x008,
    GR_BOLT_OPACITY_REVERSE = 0x010,
    GR_BOLT_OPACITY_INVERT = 0x020,
    GR_BOLT_FIRE_ONCE = 0x040,
    GR_BOLT_STOPPED = 0x080,
    GR_BOLT_FLIPBOOK_RANDOM = 0x100,
    GR_BOLT_ARC_LENGTH_U = 0x200,
    GR_BOLT_FLIPBOOK_BLEND = 0x400,
};

constexpr uint32_t GR_LIGHTNING_NODE_DISABLED = 0x1;

struct GrLightningPathData {
    float colorFalloff[2];
    uint32_t colorBegin[3];
    uint32_t colorEnd[3];
    uint32_t flags;
    uint32_t flipbookCount;
    float flipbookFps;
    uint32_t flipbookColumns;
    uint32_t flipbookStart;
    float groupRange[2];
    float colorRate;
    float noise;
    float texRange[2];
    float texSpeed;
    float texScale;
    float thicknessRange[2];
    float variance;
    uint16_t pointCount;
    // Bits 0-4 opacity, 5-9 thickness, 10-14 variance preset, 15-17 type.
    uint32_t presets;
};

struct GrLightningPoint {
    Vec3 offset;
    const Mat34* transform;
    float updatePos;
    Vec3 spawnPosition;
};

struct GrLightningBolt {
    GrLightningPoint* points;
    Vec3* positions;
    uint32_t seed;
    float remaining;
    float flickerAge;
    float lifetime;
    float opacity;
    float texOffset;
    uint16_t pointCount;
    uint16_t definition;
    float thickness;
};

struct GrLightningData {
    GrLightningBolt* bolts;
    GrLightningPathData* paths;
    uint16_t indexCount;
    uint16_t vertexCount;
    uint16_t maxPointCount;
    uint16_t boltCapacity;
    uint16_t boltCount;
    uint16_t pathCapacity;
    uint16_t pathCount;
    uint16_t id;
};

class IGrLightningNode {
public:
    virtual void AddChild(IGrLightningNode* node) = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void SetProbability(float percent) = 0;
    // 0 disc, 1 lower half ball, 2 ball; others are logged and give no offset.
    virtual void SetShape(uint32_t shape) = 0;
    virtual void SetRadius(const float range[2]) = 0;
    virtual void SetTransform(const Mat34& transform) = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual void SetRoot(bool on) = 0;
    virtual void SetUpdatePos(float updatePos) = 0;

protected:
    ~IGrLightningNode() = default;
};

class IGrLightningBolt {
public:
    virtual void KillBolts() = 0;
    virtual IGrLightningNode* CreateNode() = 0;
    virtual void SetColors(const uint32_t begin[3], const uint32_t end[3]) = 0;
    virtual void SetColorFalloff(const float range[2]) = 0;
    virtual void SetColorPeriod(float period) = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void SetFlipbook(bool randomStart, uint32_t columns, uint32_t start, uint32_t count, float fps) = 0;
    virtual void SetGroupRange(const float range[2]) = 0;
    virtual void SetFps(float fps) = 0;
    virtual void SetLifetime(const float range[2]) = 0;
    virtual void SetNoise(float noise) = 0;
    // More than 65533 segments are logged and 65533 used.
    virtual void SetNumSegments(uint32_t segments) = 0;
    virtual void SetOpacity(const float range[2]) = 0;
    // Presets above 17 are logged and preset 0 is used.
    virtual void SetOpacityPreset(uint32_t preset) = 0;
    virtual void SetPeriod(float seconds) = 0;
    virtual void SetProbability(float percent) = 0;
    virtual void SetTexOffset(float offset) = 0;
    virtual void SetTexRange(const float range[2]) = 0;
    virtual void SetTexScale(float scale) = 0;
    virtual void SetTexSpeed(float speed) = 0;
    virtual void SetThicknessRange(const float range[2]) = 0;
    virtual void SetThicknessPreset(uint32_t preset) = 0;
    // 0 straight, 1 smooth; others are logged and treated as 0.
    virtual void SetType(uint32_t type) = 0;
    virtual void SetVariance(float variance) = 0;
    virtual void SetVariancePreset(uint32_t preset) = 0;
    // Animated values, each null (kept) or one value: for each of the three
    // colour positions eight (red, green, blue, alpha of the begin colour,
    // then of the end colour; x 255 truncated, low 8 bits kept), then three
    // handed to SetFps in turn.
    virtual void SetAnimated(const float* const values[27]) = 0;

protected:
    ~IGrLightningBolt() = default;
};

class IGrLightningSystem : public IRefCount {
public:
    virtual IGrLightningBolt* CreateBolt() = 0;
    virtual void Advance(float dt) = 0;
    virtual CIGrDynaset* GetDynaset() = 0;
    virtual float GetMaxRemainingLife() const = 0;
    virtual void RecalcBoltCapacity() = 0;
    // The flags word of the system's file record, kept for its owner; the
    // system itself does not read it.
    virtual void SetFlags(uint32_t flags) = 0;
    virtual uint32_t GetFlags() const = 0;
    // A sphere at every node (its largest radius, at least 1) and a line from
    // each node to the next of its definition.
    virtual void DebugDraw(CGrDebugModel* drawer) const = 0;
};

// 1 when the format is one lightning can write.
uint32_t GrLightningFvfIsValid(uint32_t fvf);
// Holds one reference; give it back with Release (or GrLightningReleaseDynaset).
IGrLightningSystem* GrLightningSystemCreate(uint32_t pathCapacity, uint32_t fvf, uint32_t debugToken);
void GrLightningReleaseDynaset(IGrLightningSystem* system);
GrLightningData* GrLightningGetData(CIGrDynaset* dynaset);
// The seed a bolt's jitter uses (for tests and debugging).
uint32_t GrLightningBoltSeed(const IGrLightningSystem* system, uint32_t bolt);
// Writes every live bolt; view is the camera's view matrix.
void GrLightningOutput(IGrLightningSystem* system, void* vertices, uint32_t vertexCount, uint16_t* indices,
                       uint32_t indexCount, const Mat34& view);
