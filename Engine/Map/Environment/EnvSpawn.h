#pragma once
// Spawned models: small ambient models (animals, birds, leaves) that an
// environment brings into the world around the camera. A spawn list holds
// one record per model file for one spawn mode; while enabled it places new
// models near the camera (mode 0 and 1) or inside its target environments'
// shapes (mode 2), and lets them go when their lifetime and animation have
// run out. Finished models wait a while in one process-wide pool so that the
// next spawn of the same file reuses them.

#include "Core/Basics/Rand.h"
#include "Core/Basics/Vector.h"

#include <memory>
#include <string>
#include <vector>

class CIGrScene;
namespace NModel {
class CModel;
}

namespace NMap::IEnv {

class CEnvContext;

// Record flags.
constexpr uint32_t ENV_SPAWN_ATTACHMENTS = 0x02;
constexpr uint32_t ENV_SPAWN_KEEP_OFFSETS = 0x04;
constexpr uint32_t ENV_SPAWN_ABSOLUTE_HEIGHT = 0x08;
constexpr uint32_t ENV_SPAWN_BY_DAY = 0x10;
constexpr uint32_t ENV_SPAWN_BY_NIGHT = 0x20;
constexpr uint32_t ENV_SPAWN_UNDER_WATER = 0x40;

// List flags.
constexpr uint32_t ENV_SPAWN_LIST_ENABLED = 0x1;
constexpr uint32_t ENV_SPAWN_LIST_DEBUG = 0x2;

constexpr uint32_t ENV_SPAWN_MAX_CONCURRENT = 100;
constexpr uint32_t ENV_SPAWN_MAX_ATTACHMENTS = 4;
constexpr uint32_t ENV_SPAWN_PLACE_ATTEMPTS = 10;
// A placement counts only when one of the first four candidates lies in range.
constexpr uint32_t ENV_SPAWN_PLACE_ACCEPTED = 4;
constexpr uint32_t ENV_SPAWN_POOL_SIZE = 20;
constexpr float ENV_SPAWN_POOL_AGE = 30.0f;
constexpr uint32_t ENV_SPAWN_MEM_CATEGORY = 105;
// Attachment point i is this token with i in its top four bits.
constexpr uint64_t ENV_SPAWN_ATTACH_TOKEN = 0x0015CF13AF09D9C5ull;
constexpr uint64_t ENV_SPAWN_DEFAULT_ANIMATION = 0x0000002CDF07C8BAull;
constexpr uint32_t ENV_SPAWN_REQUEST_QUIET = 0x10;
constexpr float ENV_SPAWN_ANIMATION_SPEED = 0.01f;
// The debug sphere colours by record index modulo 7.
extern const uint32_t ENV_SPAWN_DEBUG_COLOURS[7];

struct EnvSpawnRecord {
    float probability = 0;
    float delay = 0;
    uint32_t maxConcurrent = 0;
    uint32_t lifeSpan[2] = {};
    uint32_t spawnRange[2] = {};
    float scaleRange[2] = {1, 1};
    float heightRange[2] = {};
    float rotXRange[2] = {};
    float rotYRange[2] = {};
    float rotZRange[2] = {};
    uint32_t flags = 0;
    std::u16string modelFile;
    uint64_t animSequence = 0;
    uint32_t liveCount = 0;
    float timer = 0;
    uint8_t attachmentCount = 0;
};

// What a spawn list does with a model.
class IEnvSpawnModel {
public:
    virtual ~IEnvSpawnModel() = default;
    virtual void SetTransform(const Mat34& transform) = 0;
    virtual void PlayAnimation(uint64_t token, uint32_t requestFlags, float speed) = 0;
    // The authored offset of an attachment point; false when the model has
    // no such point.
    virtual bool GetPoint(uint64_t token, Vec3* offset) = 0;
    virtual void MovePoint(uint64_t token, const Vec3& position) = 0;
    // The longest of the model's animations in seconds (0 without any).
    virtual float LongestAnimation() = 0;
    virtual float RemainingAnimationTime() = 0;
    virtual bool IsAnimationPlaying() = 0;
    virtual void SetLooping(bool on) = 0;
    virtual void Restart() = 0;
    // Draws the model with the scene (null: drawn nowhere).
    virtual void SetScene(CIGrScene* scene) { (void)scene; }
};

class IEnvSpawnModels {
public:
    virtual ~IEnvSpawnModels() = default;
    // A model of the file, or null when it cannot be made.
    virtual std::unique_ptr<IEnvSpawnModel> Create(const char16_t* file) = 0;
};
// Over the model runtime: attachment points are the model's fixed offsets,
// the animations those of its banks.
IEnvSpawnModels* EnvSpawnModelsDefault();
// A spawn model over a runtime model, taking its reference.
std::unique_ptr<IEnvSpawnModel> EnvSpawnModelOver(NModel::CModel* model);

// Where mode 2 spawns: a target environment as its list sees it.
struct EnvSpawnTarget {
    enum Kind : uint32_t { MISSING, GLOBAL, SCRIPT, ROUND, POLYGON, OTHER };
    Kind kind = MISSING;
    Vec3 centre{};
    float radius = 0;
    // The polygon's triangles (x, y of three corners each).
    std::vector<float> triangles;
};

// A debug sphere on the map's scene; it goes with its holder.
class IEnvSpawnMarker {
public:
    virtual ~IEnvSpawnMarker() = default;
};

constexpr float ENV_SPAWN_DEBUG_RADIUS = 50;
constexpr float ENV_SPAWN_DEBUG_POINT_RADIUS = 20;
constexpr uint32_t ENV_SPAWN_DEBUG_RINGS = 20;
// The attachment points' sphere colour, in memory order.
constexpr uint8_t ENV_SPAWN_DEBUG_POINT_COLOUR[4] = {25, 25, 255, 255};

class IEnvSpawnHost {
public:
    virtual ~IEnvSpawnHost() = default;
    virtual float GroundHeight(float x, float y) = 0;
    virtual void FindTarget(uint64_t id, EnvSpawnTarget* out) = 0;
    // The scene that draws the spawned models; null where none does.
    virtual CIGrScene* Scene() { return nullptr; }
    // A debug sphere of the radius at the position with the render-data
    // colour (bytes in memory order); null where nothing can show it.
    virtual std::unique_ptr<IEnvSpawnMarker> CreateMarker(const Vec3& position, float radius,
                                                          const uint8_t colour[4]) {
        (void)position, (void)radius, (void)colour;
        return nullptr;
    }
};

struct EnvSpawnLive {
    std::unique_ptr<IEnvSpawnModel> model;
    // While the list shows debug spheres: the spawn's and its points'.
    std::vector<std::unique_ptr<IEnvSpawnMarker>> markers;
    std::u16string file;
    float lifetime = 0;
    // The lifetime has run out: the animation plays its last pass.
    bool ending = false;
    uint32_t record = 0;
    Vec3 position{};
};

class CEnvModelList {
public:
    CEnvModelList(IEnvSpawnHost* host, uint32_t mode, IEnvSpawnModels* models = nullptr);
    ~CEnvModelList();
    CEnvModelList(const CEnvModelList&) = delete;
    CEnvModelList& operator=(const CEnvModelList&) = delete;

    const std::vector<uint64_t>& GetTargets() const { return m_targets; }
    bool GetSpawn(uint32_t index, EnvSpawnRecord* out) const;
    bool IsDebugShown() const { return (m_flags & ENV_SPAWN_LIST_DEBUG) != 0; }
    uint32_t GetMode() const { return m_mode; }
    uint32_t GetSpawnCount() const { return static_cast<uint32_t>(m_records.size()); }
    const char16_t* GetSpawnModelFile(uint32_t index) const;
    // -1 for a record without model file.
    int32_t AddSpawn(const EnvSpawnRecord& record);
    bool RemoveSpawn(uint32_t index);
    void SetMode(uint32_t mode) { m_mode = mode; }
    void SetTargets(const std::vector<uint64_t>& targets) { m_targets = targets; }
    void AddTargets(const uint64_t* ids, uint32_t count);
    void SetDebugShown(bool on);
    // Copies the record and reads its model once for the attachment count
    // and, without a lifetime, the longest animation.
    bool SetSpawn(uint32_t index, const EnvSpawnRecord& record);

    void SetEnabled(bool on);
    bool IsEnabled() const { return (m_flags & ENV_SPAWN_LIST_ENABLED) != 0; }
    // time is the time of day, 0 to 1 (below 0.5 is night).
    void Update(const Vec3& camera, float time);
    void Advance(float dt);
    void ClearLive();

    const std::vector<EnvSpawnLive>& Live() const { return m_live; }
    RandState* Random() { return &m_rand; }
    // The position the last placement found.
    bool Place(const Vec3& camera, uint32_t record, Vec3* position);

private:
    float Height(const EnvSpawnRecord& record, float x, float y);
    Vec3 AroundPoint(const EnvSpawnRecord& record, const Vec3& centre, float minimum, float maximum);
    bool InPolygon(const EnvSpawnRecord& record, const std::vector<float>& triangles, Vec3* out);
    bool Candidate(const Vec3& camera, const EnvSpawnRecord& record, Vec3* out);
    void SetUp(const EnvSpawnRecord& record, const Vec3& position, EnvSpawnLive* live);
    void Mark(EnvSpawnLive* live, const Vec3& position, float radius, const uint8_t colour[4]);
    float Range(const float range[2]);

    IEnvSpawnHost* m_host;
    IEnvSpawnModels* m_models;
    std::vector<EnvSpawnRecord> m_records;
    uint32_t m_mode;
    std::vector<EnvSpawnLive> m_live;
    RandState m_rand{};
    std::vector<uint64_t> m_targets;
    uint32_t m_flags = 0;
};

// The host of a context's spawn lists: the map's ground height and the
// context's environments as targets.
std::unique_ptr<IEnvSpawnHost> EnvSpawnHostCreate(CEnvContext* context);

// The process-wide pool of finished models.
void EnvSpawnPoolInit();
// Takes the model (released at once when the pool is full).
void EnvSpawnPoolPut(std::unique_ptr<IEnvSpawnModel> model, const std::u16string& file);
// A pooled model of the file whose animation has ended, or null.
std::unique_ptr<IEnvSpawnModel> EnvSpawnPoolReuse(const std::u16string& file);
void EnvSpawnPoolAdvance(float dt);
void EnvSpawnPoolDestroy();
uint32_t EnvSpawnPoolCount();

}  // namespace NMap::IEnv
