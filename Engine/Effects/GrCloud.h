#pragma once
// Particle clouds: up to emitterCapacity emitters, each spawning particles
// from a shape around its transform, ageing and moving them under
// acceleration, drag, wind and obstacle collisions. The cloud is a dynaset
// of type GR_DYNASET_TYPE_CLOUD; the renderer draws every living particle
// as one quad. The step runs as a job of the cloud job group; the client
// thread touches a cloud's data only after GrCloudJobsSync.

#include "Core/Basics/Rand.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Effects/GrObstacle.h"

class CIGrScene;
struct JmJob;

// The memory arena of the effects.
constexpr uint32_t GR_EFFECTS_ARENA = 2;

// Vertex-format bits a cloud can write.
constexpr uint32_t GR_CLOUD_SUPPORTED_FVF = 0xFF79;

enum : uint16_t {
    GR_CLOUD_DATA_BOUNDS_VALID = 0x1,
    GR_CLOUD_DATA_ADVANCED = 0x2,
    GR_CLOUD_DATA_WANT_BONES = 0x4,
    GR_CLOUD_DATA_WANT_ATTACHED_BONES = 0x8,
};

enum : uint32_t {
    GR_CLOUD_STATE_INACTIVE = 0x1,
    GR_CLOUD_STATE_REARMED = 0x2,
    GR_CLOUD_STATE_RED = 0x4,
    GR_CLOUD_STATE_GREEN = 0x8,
    GR_CLOUD_STATE_BLUE = 0x10,
    GR_CLOUD_STATE_ALPHA = 0x20,
};

enum : uint32_t {
    GR_CLOUD_SHAPE_TUBE = 0,
    GR_CLOUD_SHAPE_RING = 1,
    GR_CLOUD_SHAPE_CYLINDER = 2,
    GR_CLOUD_SHAPE_RECT = 3,
    GR_CLOUD_SHAPE_BONES = 4,
    GR_CLOUD_SHAPE_BONES_ATTACHED = 5,
    GR_CLOUD_SHAPE_SPHERE = 6,
    GR_CLOUD_SHAPE_COUNT = 7,
};

enum : uint32_t {
    GR_CLOUD_EMITTER_DISABLED = 0x1,
    GR_CLOUD_EMITTER_EMIT_BY_SPEED = 0x2,
    GR_CLOUD_EMITTER_EMIT_BY_WIND = 0x4,
    GR_CLOUD_EMITTER_ONE_SHOT = 0x8,
    GR_CLOUD_EMITTER_ONLY_B = 0x10,
    GR_CLOUD_EMITTER_ONLY_A = 0x20,
    GR_CLOUD_EMITTER_CULL_POSITIVE_Z = 0x40,
    GR_CLOUD_EMITTER_CULL_NEGATIVE_Z = 0x80,
};

enum : uint32_t {
    GR_CLOUD_FLAG_FLIP_TO_DIRECTION = 0x1,
    GR_CLOUD_FLAG_EDGE_PIVOT = 0x2,
    GR_CLOUD_FLAG_NO_CLOUD_MOTION = 0x4,
    GR_CLOUD_FLAG_FLAT_WIND = 0x8,
    GR_CLOUD_FLAG_LOCAL = 0x10,
    GR_CLOUD_FLAG_RANDOM_SPIN = 0x20,
    GR_CLOUD_FLAG_OPACITY_REVERSE_AGE = 0x40,
    GR_CLOUD_FLAG_OPACITY_INVERT = 0x80,
    GR_CLOUD_FLAG_FLIPBOOK_RANDOM_START = 0x100,
    GR_CLOUD_FLAG_SCALE_REVERSE_AGE = 0x200,
    GR_CLOUD_FLAG_SCALE_INVERT = 0x400,
    GR_CLOUD_FLAG_UNIFORM_SCALE = 0x800,
    GR_CLOUD_FLAG_COLLIDE_SCENE = 0x1000,
    GR_CLOUD_FLAG_COLLIDE_OWN = 0x2000,
    GR_CLOUD_FLAG_COLLIDE_EXTERNAL = 0x4000,
    GR_CLOUD_FLAG_WIND_AGES = 0x8000,
    GR_CLOUD_FLAG_VIEW_AXES = 0x10000,
    GR_CLOUD_FLAG_FLIPBOOK_BLEND = 0x20000,
    GR_CLOUD_PARTICLE_STUCK = 0x80000000u,
};

enum : uint32_t {
    GR_CLOUD_ALIGN_EMITTER = 0,
    GR_CLOUD_ALIGN_CAMERA = 1,
    GR_CLOUD_ALIGN_VELOCITY = 2,
    GR_CLOUD_ALIGN_VELOCITY_BACK = 3,
    GR_CLOUD_ALIGN_SCREEN_VELOCITY = 4,
    GR_CLOUD_ALIGN_STRETCH = 5,
};

constexpr uint32_t GR_CLOUD_CURVE_TABLE_BYTES = 32;
constexpr uint32_t GR_CLOUD_MAX_SCENE_OBSTACLES = 32;
constexpr uint32_t GR_CLOUD_STEP_SEED = 4919;
// Sorted render passes.
constexpr uint32_t GR_CLOUD_SORT_FLAGS = 0x3800000;

struct GrCloudFlipbook {
    uint32_t columns;
    uint32_t rows;
    uint32_t start;
    uint32_t count;
    float fps;
};

struct GrCloudCurveKey {
    float time;
    float value;
};

struct alignas(16) GrCloudParticle {
    Vec3 position;
    Vec3 velocity;
    Vec3 worldPosition;
    Vec3 worldVelocity;
    Vec3 acceleration;
    Vec2 scale;
    Vec2 scaleRate;
    float life;
    float lifetime;
    float rotation;
    float rotationRate;
    uint8_t random;
    uint32_t flags;
};

struct alignas(16) GrCloudEmitterAdvance {
    Vec3 position;
    Vec3 velocity;
    Vec3 prevPosition;
    Vec3 prevVelocity;
    float spawnTimer;
    float windInfluence;
    float drag;
    float rotationDrag;
    float spawnWindSpeed[2];
    float spawnWindEmit[2];
    float spawnPeriod;
    float spawnProbability;
    uint32_t shape;
    float ageScale;
    RandSpread spawnGroupSize;
    RandSpread spawnRadius;
    RandSpread lifetime;
    RandSpread accelerationRange[4];
    RandSpread accelerationDistSpeed;
    RandSpread accelerationDistRange;
    RandSpread velocityRange[4];
    RandSpread velocityDistSpeed;
    RandSpread velocityDistRange;
    RandSpread velocityInherit;
    RandSpread rotationInitial;
    RandSpread rotationChange;
    RandSpread scaleInitial[2];
    RandSpread scaleChange[2];
    uint16_t maxParticleCount;
};

struct alignas(16) GrCloudEmitterRender {
    float texCoordRect[4];  // left, top, right, bottom
    float colorFactors[4];
    Vec3 alignmentDir;
    float colorFalloff[2];
    float colorPeriod;
    float size;
    float offset;
    uint32_t alignmentType;
    uint32_t colorBegin;
    uint32_t colorEnd;
    GrCloudFlipbook* flipbook;
    uint8_t* opacityTable;
    uint8_t* scaleTable;
    uint16_t opacityTableCount;
    uint16_t scaleTableCount;
    uint32_t opacityPreset;
    uint32_t scalePreset;
};

struct alignas(16) GrCloudEmitter {
    GrCloudEmitterAdvance* advance;
    GrCloudEmitterRender* render;
    GrCloudParticle* particles;
    Mat34 transform;
    Mat34 inverseTransform;
    uint32_t flags;
    uint32_t state;
    uint32_t emitterFlags;
    uint16_t particleCount;
    uint32_t affinity;
};

struct alignas(16) GrCloudState {
    Vec3 acceleration;
    Vec3 velocity;
    Vec3 boundsMin;
    Vec3 boundsMax;
    uint32_t obstacleUse;
    float drag;
    float maxRemainingLife;
};

struct GrCloudBoneSegment {
    Vec3 start;
    Vec3 end;
};

// The bone list of one step, read during the step.
struct GrCloudBoneBuffer {
    const GrCloudBoneSegment* segments;
    uint32_t segmentCount;
    uint32_t capacity;  // bytes
    void* allocHandle;
};
constexpr uint32_t GR_CLOUD_MAX_BONE_SEGMENTS = 256;

// Copies of the obstacles of one step: own, external, then scene ones.
struct GrCloudObstacleBuffer {
    GrObstacleData* buffer;
    uint32_t sceneCount;
    uint32_t externalCount;
    uint32_t ownCount;
    uint32_t obstacleCount;
    void* allocHandle;
};

struct alignas(16) GrCloudData {
    GrCloudEmitter* emitters;
    GrCloudState* state;
    JmJob* job;
    uint32_t fvf;
    uint16_t particleCount;
    uint16_t emitterCount;
    uint16_t emitterCapacity;
    uint16_t flags;
    uint16_t id;
    // A step was submitted since the block was last known quiescent.
    uint16_t inFlight;
    // The step's own generators: one for spawn chances, particle bytes and
    // shapes, one for the range draws.
    RandState stepRand;
    RandState rangeRand;
};

// Ranges are (minimum, maximum).
struct GrCloudEmitterData {
    uint32_t affinity;
    uint32_t emitterFlags;
    float spawnGroupSize[2];
    float spawnPeriod;
    float spawnProbability;  // percent
    float spawnRadius[2];
    uint32_t spawnShape;
    float spawnWindEmit[2];
    float spawnWindSpeed[2];
    uint32_t alignmentType;
    Vec3 alignmentDir;
    float acceleration[4][2];
    float accelerationDistRange[2];
    float accelerationDistSpeed[2];
    float colorBegin[4];  // red, green, blue, alpha in 0..1
    float colorEnd[4];
    float colorPeriod;
    float colorFalloff[2];
    float drag;
    uint32_t flags;
    float lifetime[2];
    float offset;
    float rotationDrag;
    float rotationInitial[2];
    float rotationChange[2];
    float scaleInitial[2][2];
    float scaleChange[2][2];
    float velocity[4][2];
    float velocityDistRange[2];
    float velocityDistSpeed[2];
    float velocityInherit[2];
    float windInfluence;  // 0..100
    float texCoordRect[4];  // x0, y0, x1, y1, y upwards
};

// Writes the world-space bone segments of one step, at most capacity, into
// out (the cloud's own storage, kept until its next step) and returns how
// many it wrote.
using GrCloudBoneFn = uint32_t (*)(void* userData, bool includeAttachments, GrCloudBoneSegment* out,
                                   uint32_t capacity);

class CIGrCloud final : public CIGrDynaset {
public:
    CIGrCloud();
    ~CIGrCloud() override;

    uint32_t GetVertexFormat() const override;
    uint32_t NeedsConversion(uint32_t requestedFvf) const override;
    const void* GetRenderData() override;
    void Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount, uint16_t* indices,
                const GrDynasetConvertArgs& args, uint32_t* converted) override;
    uint32_t GetIndexCount() const override;
    uint32_t GetVertexCount() const override;

    GrCloudData* m_cloudData = nullptr;
    TFArray<IGrObstacle*> m_obstacles;
    // The step's obstacle copies and bone segments, kept until the next
    // advance.
    TFArray<GrObstacleData> m_obstacleCopies;
    TFArray<GrCloudBoneSegment> m_boneSegments;
};

// float to unsigned floor; asserts val <= 0x3FFFFF.
uint32_t GrCloudFloor22(float val);
// The same for values computed from outside data: clamped into range.
uint32_t GrCloudFloor22Clamped(float val);
// Remap of x from [inMin, inMax] to [outMin, outMax], clamped.
float GrCloudRemap(float inMin, float inMax, float x, float outMin, float outMax);
float GrCloudCurveEvaluate(uint32_t curveType, uint32_t keyCount, const GrCloudCurveKey* keys, float x);
float GrCloudTableRead(const uint8_t* table, uint32_t count, float x);
// 1 when the format is one a cloud can write (the three checks of
// GrCloudCreate); for callers holding outside data.
uint32_t GrCloudFvfIsValid(uint32_t fvf);
// 1 when the emitter data may be added (spawn period above 0, a known spawn
// shape); for callers holding outside data.
uint32_t GrCloudEmitterDataIsValid(const GrCloudEmitterData& data);

CIGrCloud* GrCloudCreate(const Vec3& acceleration, const Vec3& velocity, float drag, uint32_t fvf,
                         uint32_t emitterCapacity);
uint32_t GrCloudAddEmitter(CIGrCloud* cloud, const GrCloudEmitterData& data);
GrCloudFlipbook* GrCloudSetEmitterFlipbook(CIGrCloud* cloud, uint32_t emitterIndex, bool randomStart,
                                           uint32_t columns, uint32_t rows, uint32_t start, uint32_t count, float fps);
void GrCloudSetEmitterOpacityCurve(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t curveType, uint32_t keyCount,
                                   const GrCloudCurveKey* keys);
void GrCloudSetEmitterScaleCurve(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t curveType, uint32_t keyCount,
                                 const GrCloudCurveKey* keys);
// A preset above 17 is logged and preset 0 used.
void GrCloudSetEmitterOpacityPreset(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t preset);
void GrCloudSetEmitterScalePreset(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t preset);
void GrCloudAddObstacle(CIGrCloud* cloud, IGrObstacle* obstacle);
// visibility bit 0: may run; bits 1 and 2: the owner's two states.
void GrCloudSetEmitterTransform(CIGrCloud* cloud, uint32_t emitterIndex, const Mat34& transform, uint32_t visibility);
void GrCloudSetEmitterProperties(CIGrCloud* cloud, uint32_t emitterIndex, const float* ageScale, const float* red,
                                 const float* green, const float* blue, const float* alpha, const float* fps,
                                 const float* spawnPeriod, const float* radiusMax, const float* radiusMin,
                                 const float* size);
// Starts one step; true when the cloud had living particles after its last
// completed step.
bool GrCloudAdvance(CIGrScene* scene, CIGrCloud* cloud, float dt, const Vec3& windDirection, float windSpeed,
                    uint32_t externalObstacleCount, IGrObstacle* const* externalObstacles, GrCloudBoneFn boneCallback,
                    void* userData);
float GrCloudGetMaxRemainingLife(const CIGrCloud* cloud);
void GrCloudSetEnabled(bool enabled);
GrCloudData* GrCloudGetRenderData(CIGrDynaset* dynaset);

//============================================================================
// The step (runs on a worker)
//============================================================================

struct GrCloudStepInput {
    GrCloudData* cloudData;
    Vec3 windDirection;
    float dt;
    float windSpeed;
    GrCloudObstacleBuffer obstacleBuffer;
    GrCloudBoneBuffer boneBuffer;
};

void GrCloudJobAdvance(const GrCloudStepInput& input);

//============================================================================
// The render hook
//============================================================================
// The cloud job group of the effects. The graphics device starts it, waits
// for it before drawing and stops it with its own per-frame jobs (the
// module installs these three with the device at start-up); without a
// device, or before GrCloudJobsInit, every step runs at once on the calling
// thread.

void GrCloudJobsInit();
GrCloudData* GrCloudRenderCreate(uint32_t emitterCapacity, uint32_t fvf);
// Runs the step as a job of the cloud job group; without a group (before
// GrCloudJobsInit) the step runs at once on the calling thread.
void GrCloudRenderSubmit(GrCloudData* cloudData, const Vec3& windDirection, float dt, float windSpeed,
                         const GrCloudObstacleBuffer& obstacleBuffer, const GrCloudBoneBuffer& boneBuffer);
void GrCloudJobsSync();
// Waits until the block's submitted step has finished (nothing when none is
// in flight).
void GrCloudRenderWait(GrCloudData* cloudData);
// Frees the block at the next GrCloudJobsSync, or at once without the group.
void GrCloudRenderDestroy(GrCloudData* cloudData);
void GrCloudJobsShutdown();
// Group members the spawn loops have tried since the process started, for
// tests that bound the work of a step.
uint64_t GrCloudGroupTriesForTest();

// Writes the quads of every living particle; view is the camera's view
// matrix (rows right, up, view direction), world the owner's.
void GrCloudOutput(const GrCloudData* cloudData, void* vertices, uint32_t vertexCount, uint16_t* indices,
                   uint32_t indexCount, const Mat34& world, const Mat34& view, uint32_t renderFlags);
// The flipbook cell of a particle that has lived for age seconds.
uint32_t GrCloudFlipbookCell(const GrCloudFlipbook& flipbook, float age, uint32_t randomOffset);
// ColorLerp of two 0xAARRGGBB colours, t in 0..255.
uint32_t GrColorLerp(uint32_t a, uint32_t b, uint32_t t);
