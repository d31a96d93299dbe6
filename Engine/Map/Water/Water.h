#pragma once
// The map module "Water": the map's open water as one model, a 64 x 64
// vertex patch moved by the wave field and kept ahead of the camera, in a
// flat ring that reaches the horizon. One of two materials (above and below
// the surface) shades it, with constants from the environment's water
// record every frame. The wave steps run as jobs between one frame's
// Simulate and the next wait; water that was not drawn is not simulated.

#include "Engine/Map/Environment/EnvAppliers.h"
#include "Engine/Map/Environment/EnvRecords.h"
#include "Engine/Map/MapModules.h"
#include "Engine/Map/Water/WaveField.h"

#include <cstdint>
#include <string>
#include <vector>

class CIGrScene;
struct JmGroup;
struct JmJob;

namespace NMap {
class CMap;
}

namespace NMap::NWater {

using IEnv::MapEnvWater;
using IEnv::MapEnvWaterDefault;
using IEnv::MAP_ENV_WATER_PARAM_SIZE;

constexpr float WATER_RING_HALF = 33941.0f;
constexpr uint32_t WATER_RING_VERTICES = 252;
constexpr uint32_t WATER_VERTICES = WAVE_N * WAVE_N + WATER_RING_VERTICES;  // 4348
constexpr uint32_t WATER_INDICES = 25326;
constexpr uint32_t WATER_SHADER_KEY_DETAIL = 183330;
constexpr uint32_t WATER_SHADER_KEY = 166563;
constexpr uint32_t WATER_MODEL_KIND = 10;
constexpr uint32_t WATER_JOB_RECORDS = 45;
constexpr uint32_t WATER_CONSTANTS = 7;
constexpr uint32_t WATER_CONSTANT_TOKENS[WATER_CONSTANTS] = {0x4EF7EB64, 0xB8DA19B0, 0x57CAC495, 0xB007407F,
                                                             0xCC4F00CB, 0x50C7201D, 0xB1D67538};

enum EWaterMode : uint32_t { WATER_MODE_SURFACE = 0, WATER_MODE_UNDERWATER = 1, WATER_MODE_NONE = 2 };

// The mesh: the inner grid row by row, then the ring (64 vertices on its
// first and last rows, 2 on each row between), and the triangles of the
// grid cells and of the joins between the grid's border and the ring.
void WaterBuildMesh(std::vector<WaterVertex>* vertices, std::vector<uint16_t>* indices);
// The ring's 252 vertices around a point.
void WaterWriteRing(WaterVertex* ring, float x, float y);
// Each inner vertex's normal: the sum of the unit normals of the triangles
// around it, for vertex rows [rowBegin, rowEnd).
void WaterWriteNormals(WaterVertex* vertices, uint32_t rowBegin, uint32_t rowEnd);
// The 8-bit image of heights (minimum to maximum onto 0 .. 255, the range
// at least 1).
void WaterHeightImage(const CWaveField& field, uint8_t out[WAVE_N * WAVE_N]);

// The built-in water material file of the view above (surface) or below
// the water: three textures (the scene behind, the wave normal map, the
// pattern) and the seven frame constants. Empty when it could not be made.
const std::vector<uint8_t>& WaterMaterialFile(bool surface);
// The texture coordinates its vertex shader makes: the world position, the
// world normal, the direction to the eye, the vertex colour and the clip
// position (type | space << 5, bit 8 four and bit 9 three components).
constexpr uint32_t WATER_TEXGEN_WORDS = 5;
constexpr uint32_t WATER_TEXGEN[WATER_TEXGEN_WORDS] = {12 | 3 << 5 | 1u << 9, 11 | 3 << 5, 8 | 3 << 5,
                                                       25 | 1u << 8, 12 | 4 << 5 | 1u << 8};

// What the water needs of the graphics layer; tests install their own.
// Materials, textures and models are handles owned through Release.
class IWaterGraphics {
public:
    virtual ~IWaterGraphics() = default;
    // Post-processing texture 4 (the scene behind the water), or null.
    virtual void* GetSceneTexture() = 0;
    // A texture of one colour (bytes blue, green, red, alpha), or null.
    virtual void* CreateColourTexture(const uint8_t colour[4]) = 0;
    // A texture by name, or a white 1 x 1 one when there is no name or it
    // cannot be made.
    virtual void* LoadTexture(const wchar* name) = 0;
    // The normal map of an 8-bit 64 x 64 height image.
    virtual void* CreateNormalMap(const uint8_t* heights) = 0;
    // From a material file, or (file null) the built-in water material of
    // the surface (surface true) or the underwater view.
    virtual void* CreateMaterial(const wchar* file, bool surface, uint32_t textureCount, void* const* textures) = 0;
    virtual void Release(void* handle) = 0;
    // The model over a dynamic vertex and index set in the scene, with the
    // callback the graphics layer makes when it finds the water visible;
    // null on failure.
    virtual void* CreateModel(const WaterVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                              uint32_t indexCount, void* material, CIGrScene* scene, void (*onVisible)(void* user),
                              void* user) = 0;
    virtual void DestroyModel(void* model) = 0;
    virtual WaterVertex* LockVertices(void* model) = 0;
    virtual void UnlockVertices(void* model, const Vec3& min, const Vec3& max) = 0;
    virtual void SetModelMaterial(void* model, void* material) = 0;
    virtual void SetModelConstant(void* model, uint32_t token, const float value[4]) = 0;
    virtual void SetModelShaderKey(void* model, uint32_t key) = 0;
    virtual void EnableModel(void* model, bool on) = 0;
    virtual void SetComputeBox(void* model, const Vec3& min, const Vec3& max) = 0;
    // The 64 x 64 8-bit height texture (created once, refilled).
    virtual void SetHeightTexture(const uint8_t* heights) = 0;
};
// Null restores the graphics layer's own.
void WaterGraphicsSet(IWaterGraphics* graphics);
IWaterGraphics* WaterGraphicsGet();
IWaterGraphics* WaterGrGraphics();

class CWater final : public IWater, public IEnv::IEnvWaterTarget {
public:
    explicit CWater(CMap* map);
    ~CWater() override;
    CWater(const CWater&) = delete;
    CWater& operator=(const CWater&) = delete;

    // The map's calls.
    void Advance(float dt, const Vec3& eyePos, const Vec3& eyeDir, const MapEnvWaterParams* params) override;
    void PrepareRender() override { RefreshHeightTexture(); }
    uint32_t TakeReflectionRequest() override { return WasRendered() ? 1 : 0; }
    IEnv::IEnvWaterTarget* GetEnvWaterTarget() override { return this; }

    void Update(float dt, const Vec3& eyePos, const Vec3& eyeDir, const MapEnvWater& water);
    void RefreshHeightTexture();
    void Simulate();
    bool IsVisible() const override { return m_visible; }
    bool WasRendered();
    float GetAmplitude() const { return m_lastAmplitude; }
    void GetSurface(const Vec3& point, Vec3* position, Vec3* normal) override;
    bool IsPointInWater(const Vec2&) const { return false; }
    void ResetSimulation();
    void SetMaterial(const wchar* materialFile, const wchar* const* textures, uint32_t textureCount,
                     const uint32_t* tokens, const MaterialValue* values, uint32_t constantCount,
                     uint32_t surface) override;
    void SetEnabled(bool on);
    void RequestHeightTexture() override {
        m_simulated = false;
        m_heightTextureRequested = true;
    }
    // The graphics layer found the water visible this frame.
    void OnVisible();
    // Waits for the jobs of the last Simulate and unlocks the vertices.
    void Wait();

    uint32_t GetMode() const { return m_mode; }
    const CWaveField& Field() const { return *m_field; }
    bool HasModel() const { return m_model != nullptr; }
    bool IsSimulationPending() const { return m_simulated; }
    bool UsesStandIn(uint32_t surface) const { return m_requests[surface ? 1 : 0].standIn; }
    const Vec2& GetScroll0() const { return m_scroll0; }

private:
    struct ConstantSet {
        std::vector<uint32_t> tokens;
        std::vector<MaterialValue> values;
    };
    // What the environment last asked of a view's material, kept to make it
    // again over a new stand-in for the scene behind the water.
    struct MaterialRequest {
        bool standIn = false;  // made over the stand-in
        bool hasFile = false;
        std::u16string file;
        std::vector<std::u16string> textures;
        std::vector<bool> named;
    };
    struct Job {
        CWater* water;
        uint32_t kind;
        uint32_t begin;
        uint32_t end;
    };
    enum EJob : uint32_t { JOB_SPECTRUM, JOB_CLEAR, JOB_EVOLVE, JOB_FFT, JOB_SIGN, JOB_RING, JOB_VERTICES, JOB_NORMALS };
    static void RunJob(JmJob* job);
    void Queue(uint32_t kind, uint32_t begin, uint32_t end);
    void Stage();
    void ApplyConstants(const ConstantSet& set);
    void* Material(uint32_t mode) const { return mode == WATER_MODE_UNDERWATER ? m_underwaterMaterial : m_surfaceMaterial; }
    void CreateMesh(void* material);
    void MakeMaterial(uint32_t surface);
    void UpdateAttenuation();
    void* WaveNormalMap();

    CMap* m_map;
    uint32_t m_mode = WATER_MODE_NONE;
    CWaveField* m_field;
    float m_lastAmplitude;
    Vec2 m_windCache{0, 0};
    int32_t m_depthScaleCache = 0x7FFFFFFF;
    float m_depthScale = 0;
    int32_t m_cellCache[2] = {0x7FFFFFFF, 0x7FFFFFFF};
    Vec2 m_scroll0{0, 0};
    Vec2 m_scroll1{0, 0};
    Vec2 m_patternScroll{0, 0};
    ConstantSet m_surfaceConstants;
    ConstantSet m_underwaterConstants;
    MaterialRequest m_requests[2];  // by the surface flag: 0 underwater, 1 surface
    // Without a scene texture (no post-processing surfaces) the water is
    // made over a texture of its shallow colour in its place.
    uint8_t m_standInColour[4];
    bool m_visible = false;
    bool m_enabled = true;
    void* m_surfaceMaterial = nullptr;
    void* m_underwaterMaterial = nullptr;
    void* m_model = nullptr;
    bool m_rendered = false;
    bool m_simulated = false;
    bool m_dirty = true;
    bool m_heightTextureRequested = false;
    WaterVertex* m_vertices = nullptr;  // locked while jobs may write them
    // What the jobs read.
    float m_time = 0;
    float m_amplitude = 0;
    float m_choppiness = 0;
    Vec2 m_wind{0, 0};
    Vec3 m_eyePos{0, 0, 0};
    Vec3 m_eyeDir{1, 0, 0};
    JmGroup* m_group = nullptr;
    JmJob* m_jobs[WATER_JOB_RECORDS] = {};
    uint32_t m_jobIndex = 0;
};

}  // namespace NMap::NWater
