#pragma once
// An environment's cloud layers: one flat disc model per layer at the
// layer's altitude, following the camera in x and y, its texture scrolled by
// the layer's wind and its attributes blended by the environment's time
// (or the third set above z = 0), fed to the cloud material as constants.
// The layer farthest from the camera's height draws first.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Environment/EnvRecords.h"
#include "Engine/Map/Environment/Environment.h"

#include <vector>

class CIGrModel;
class CIGrGeoset;
class CIGrScene;
class CIGrTexture;

namespace NMap::IEnv {

constexpr uint32_t CLOUD_DISC_FVF = 0x10011;
constexpr float CLOUD_DISC_RADIUS = 0.5f;
constexpr uint32_t CLOUD_DISC_CELLS = 10;
constexpr uint32_t CLOUD_GEOSET_CATEGORY = 106;
constexpr uint32_t CLOUD_TEXTURE_CATEGORY = 107;
constexpr uint32_t CLOUD_MATERIAL_FLAGS = 0x10C000;
constexpr uint32_t CLOUD_SORT_BASE = 1000;

constexpr uint32_t CLOUD_CONST_SCROLL = 918091119;
constexpr uint32_t CLOUD_CONST_DENSITY = 809785643;
constexpr uint32_t CLOUD_CONST_FADE = 816221986;
constexpr uint32_t CLOUD_CONST_LIGHT_DIR = 809887962;
constexpr uint32_t CLOUD_CONST_LIGHT_COLOR = 809912296;

struct CloudDiscVertex {
    float x, y, z;
    uint8_t color[4];
    uint16_t u, v;  // half floats
};
static_assert(sizeof(CloudDiscVertex) == 20);

// The disc mesh: (cells + 1)^2 vertices fading to colour 0 at the rim and
// cells^2 * 6 indices.
void CloudBuildDisc(float radius, uint32_t cells, std::vector<CloudDiscVertex>* vertices,
                    std::vector<uint16_t>* indices);
// The disc's radius as a fraction of the maximum view distance.
float CloudLayerReach(float extent);

// What one frame needs from the environment.
struct CloudFrame {
    float elapsed;
    float maxViewDistance;  // the context's
    float envTime;          // 0 to 1
    float lightFactor;      // night + (day - night) * time
    float amount;           // cloud amount
    Vec3 lightDirection;
    Vec3 lightColor;
    Vec3 camera;
};

// One layer's state after an update.
struct CloudLayerState {
    Mat34 transform;
    float constants[5][4];
    uint32_t sortValue;
};

class CEnvCloudLayers {
public:
    virtual ~CEnvCloudLayers();
    // records: the environment's layers, copied; the default texture (one
    // reference taken) serves layers without a texture file.
    void Init(CIGrScene* scene, const MapEnvCloudLayer* records, uint32_t count, CIGrTexture* defaultTexture);
    void Destroy();
    // Builds the models on the first call, then places and feeds them.
    void Update(const CloudFrame& frame);
    void Rebuild();
    void SortLayers(float height);

    uint32_t GetLayerCount() const { return static_cast<uint32_t>(m_entries.size()); }
    const CloudLayerState& GetState(uint32_t index) const { return m_entries[index].state; }
    Vec2 GetScroll(uint32_t index) const { return m_entries[index].scroll; }
    CIGrModel* GetModel(uint32_t index) const { return m_entries[index].model; }

protected:
    // The layer's model over the disc, or null when it cannot be made.
    virtual CIGrModel* CreateModel(const MapEnvCloudLayer& record, CIGrGeoset* disc);
    virtual CIGrGeoset* CreateDisc();
    virtual void Apply(CIGrModel* model, const CloudLayerState& state);
    virtual void ApplySort(CIGrModel* model, uint32_t sortValue);

private:
    struct Entry {
        MapEnvCloudLayer record;
        Vec2 scroll;
        CIGrModel* model;
        CloudLayerState state;
    };
    void ReleaseModels();

    CIGrScene* m_scene = nullptr;
    CIGrTexture* m_defaultTexture = nullptr;
    std::vector<MapEnvCloudLayer> m_records;
    std::vector<Entry> m_entries;
    bool m_built = false;
};

class CEnvContext;

// The frame the layers get from an environment's instance frame: the sky
// record's day and night light factors blended by the time, the clouds
// weight as the amount, the focus as the camera.
CloudFrame CloudFrameFromEnv(const EnvInstanceFrame& frame, float maxViewDistance);

// An environment's cloud instance: its layers on the map's scene, with the
// context's shared default texture for layers without a texture file.
class CEnvClouds final : public IEnvInstance {
public:
    CEnvClouds(CEnvContext* context, CIEnvironment* env, CIGrScene* scene);
    ~CEnvClouds() override;
    CEnvClouds(const CEnvClouds&) = delete;
    CEnvClouds& operator=(const CEnvClouds&) = delete;

    void Update(const EnvInstanceFrame& frame) override;
    const CEnvCloudLayers& Layers() const { return m_layers; }

private:
    CEnvContext* m_context;
    CEnvCloudLayers m_layers;
};

}  // namespace NMap::IEnv
