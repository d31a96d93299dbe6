#pragma once
// The sky: the sky box's mode transitions and face geometry, the values
// its shaders get from the blended sky record, the star field built from
// the star file, and the models that draw the box and the stars.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Environment/EnvRecords.h"
#include "Services/Packfile/PackFilter.h"

class CIGrGeoset;
class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace NPackFile {
class CPackFile;
}

namespace NMap::IEnv {

// Sky modes: 2 x (the sky flag is fully on) + (not full day).
enum EEnvSkyMode : uint32_t {
    ENV_SKY_DAY = 0,
    ENV_SKY_NIGHT = 1,
    ENV_SKY_DAY_FLAGGED = 2,
    ENV_SKY_NIGHT_FLAGGED = 3,
};
inline uint32_t EnvSkyMode(float f, float g) {
    return 2 * (g == 1.0f ? 1u : 0u) + (f != 1.0f ? 1u : 0u);
}

// What the box shows after a step: one mode, a cross-fade from one mode to
// another, or what it showed before.
struct EnvSkyShow {
    enum EKind : uint32_t { KEEP = 0, MODE = 1, FADE = 2 };
    uint32_t kind;
    uint32_t first;
    uint32_t second;
    bool operator==(const EnvSkyShow&) const = default;
};

// The box's fades between modes as the day fraction F and the sky flag
// presence G change.
class CEnvSkyTransition {
public:
    enum EState : uint32_t { IDLE = 0, FADING_G = 1, FADING_F = 2 };
    // The fade factor (the caller clamps it) and what to show.
    float Step(float dt, float f, float g, EnvSkyShow* show);
    uint32_t State() const { return m_state; }
    float CurrentF() const { return m_f; }
    float CurrentG() const { return m_g; }
    float Duration() const { return m_duration; }

private:
    float m_f = 0;
    float m_g = 0;
    uint32_t m_state = IDLE;
    float m_elapsed = 0;
    float m_duration = 0;
    float m_gTimer = 0;
    float m_gTarget = 0;
    float m_gStart = 0;
};

// The shader values of the sky at the day fraction f.
struct EnvSkyValues {
    float brightness;
    float hazeBottom;
    float hazeDensity;
    float lightIntensity;
    float hazeFalloff;
    float starDensity;
};
EnvSkyValues EnvSkyValuesAt(const MapEnvSky& sky, float f);

// One corner of a box face: position and the texture coordinate as half
// floats.
struct EnvSkyVertex {
    Vec3 position;
    uint16_t uv[2];
};
constexpr uint32_t ENV_SKYBOX_FACES = 5;
constexpr uint32_t ENV_SKYBOX_FVF = 0x10001;
extern const uint16_t ENV_SKYBOX_INDICES[6];
// The four corners of face 0 to 4 of a box of half-size s; detail: the
// client-map form, whose side faces reach down to +s.
void EnvSkyboxFace(uint32_t face, float s, bool detail, EnvSkyVertex out[4]);

// The star file: a packfile with a "STAR" chunk.
constexpr uint32_t ENV_STAR_CHUNK = 0x52415453;  // "STAR"
constexpr uint32_t ENV_STAR_CHUNK_VERSION = 0;
// 4n - 1 must fit a 16-bit index.
constexpr uint32_t ENV_STARS_MAX = 16384;
constexpr uint32_t ENV_STAR_FVF = 0x10011;
constexpr uint32_t ENV_STAR_SEED = 1337;

struct EnvStarRecord {
    float rz;  // about the z axis, radians
    float ry;  // about the negative y axis, radians
    float uMin;
    float uMax;
    float vMin;
    float vMax;
};

// The chunk in memory.
struct __attribute__((packed)) EnvStarChunkData {
    float scale;
    uint32_t count;
    PackArray<EnvStarRecord> stars;
    const wchar* texture;
};

struct EnvStarVertex {
    Vec3 position;
    uint32_t color;  // A8R8G8B8
    uint16_t uv[2];
};
static_assert(sizeof(EnvStarVertex) == 20);

struct EnvStarGeometry {
    TFArray<EnvStarVertex> vertices;
    TFArray<uint16_t> indices;
};

// The quads of count stars on a sphere of the radius.
void EnvStarsBuild(float scale, const EnvStarRecord* stars, uint32_t count, float radius, EnvStarGeometry* out);

// Reads the stars and the texture name (relative to the star file's
// folder) from the file's chunk. False, logged, when the chunk is absent
// or damaged; the star count is limited to the records present and to
// ENV_STARS_MAX.
bool EnvStarsRead(NPackFile::CPackFile* packfile, float radius, EnvStarGeometry* out, wchar* texture,
                  uint32_t textureChars);

class CEnvContext;

constexpr uint32_t ENV_SKY_MATERIAL_FLAGS = 0x810C800;
constexpr uint32_t ENV_SKY_SORT = 3;
constexpr uint32_t ENV_SKY_TEXTURE_FLAGS = 96;
constexpr uint32_t ENV_SKY_TEXTURE_CATEGORY = 107;
constexpr uint32_t ENV_SKY_GEOSET_CATEGORY = 106;
constexpr uint32_t ENV_SKY_MODEL_KIND = 7;
constexpr uint32_t ENV_STAR_MATERIAL_FLAGS = 0x10C000;

// The sky box: five face models around the camera showing the textures of
// the current sky mode, or cross-fading between two modes, with the haze
// and the sun's glow from the blended sky record.
class CEnvSkybox {
public:
    CEnvSkybox() = default;
    ~CEnvSkybox() { Destroy(); }
    CEnvSkybox(const CEnvSkybox&) = delete;
    CEnvSkybox& operator=(const CEnvSkybox&) = delete;

    // The context gives the view distance, the detail flag, the mode
    // textures and the default texture; scene: the map's scene or null.
    void Init(CEnvContext* context, CIGrScene* scene);
    // Builds on the first call (the models), then runs the transition of
    // the day fraction f and the sky presence g (both 0..1), shows its
    // modes and places and feeds the faces. postMode: the post-processing
    // mode value (nonzero picks the marked material).
    void Update(float dt, float f, float g, uint32_t postMode, const MapEnvSky& sky, const Vec3& sunDirection,
                const Vec3& sunColor, const Vec3& camera);
    // Remembered for a box not built yet.
    void SetVisible(bool on);
    bool IsVisible() const { return m_visible; }
    void Destroy();

    bool IsBuilt() const { return m_built; }
    float GetFade() const { return m_fade; }
    const EnvSkyShow& GetShow() const { return m_show; }
    const CEnvSkyTransition& Transition() const { return m_transition; }
    CIGrModel* FaceModel(uint32_t face) const { return m_models[face]; }
    float HalfSize() const { return m_halfSize; }

private:
    void Build();
    void ShowMode(uint32_t mode, uint32_t postMode);
    void ShowFade(uint32_t first, uint32_t second, uint32_t postMode);
    // The faces of one texture name (0 NE, 1 SW, 2 T) get a material of
    // one or (second not null) two textures.
    void SetFaces(uint32_t slot, const wchar* first, const wchar* second, bool fade, uint32_t postMode);
    const wchar* Name(uint32_t mode, uint32_t slot) const;

    CEnvContext* m_context = nullptr;
    CIGrScene* m_scene = nullptr;
    float m_halfSize = 0;
    bool m_detail = false;
    bool m_built = false;
    bool m_visible = true;
    CIGrModel* m_models[ENV_SKYBOX_FACES] = {};
    CIGrTexture* m_defaultTexture = nullptr;
    // NE, SW, T of the mode shown and of the mode faded to (empty when not
    // fading).
    const wchar* m_shown[3] = {};
    const wchar* m_fadeTo[3] = {};
    bool m_shownValid = false;
    // The mode or fade last shown without all its names (kind KEEP: none).
    EnvSkyShow m_broken{};
    uint32_t m_postMode = 0;
    CEnvSkyTransition m_transition;
    float m_fade = 0;
    EnvSkyShow m_show{};
};

// The star field: one model of star sprites made from the context's star
// file, turned on by the blended star density.
class CEnvStars {
public:
    CEnvStars() = default;
    ~CEnvStars() { Destroy(); }
    CEnvStars(const CEnvStars&) = delete;
    CEnvStars& operator=(const CEnvStars&) = delete;

    void Init(CEnvContext* context, CIGrScene* scene);
    // Reads the context's star file again (the stars are released first).
    void Load();
    // The same from a loaded star packfile; path: the star file's name,
    // whose folder holds the texture.
    void LoadFrom(NPackFile::CPackFile* packfile, const wchar* path);
    // The next update loads again.
    void Invalidate() { m_loaded = false; }
    void Update(const MapEnvSky& sky, const Vec3& focus);
    void Destroy();

    CIGrModel* Model() const { return m_model; }
    float Radius() const { return m_radius; }

private:
    CEnvContext* m_context = nullptr;
    CIGrScene* m_scene = nullptr;
    float m_radius = 0;
    bool m_loaded = false;
    float m_lastTime = -1;
    CIGrModel* m_model = nullptr;
};

namespace StarLayout {
inline constexpr PackTypeDef EnvStarRecord[] = {
    {PACK_DEF_FLOAT, "rz", nullptr, 0, nullptr},     {PACK_DEF_FLOAT, "ry", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "uMin", nullptr, 0, nullptr},   {PACK_DEF_FLOAT, "uMax", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "vMin", nullptr, 0, nullptr},   {PACK_DEF_FLOAT, "vMax", nullptr, 0, nullptr},
    {PACK_DEF_END, "EnvStarRecord", nullptr, 24, nullptr},
};
inline constexpr PackTypeDef EnvStarChunk[] = {
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "count", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "stars", EnvStarRecord, 0, nullptr},
    {PACK_DEF_FILENAME, "texture", nullptr, 0, nullptr},
    {PACK_DEF_END, "EnvStarChunk", nullptr, 20, nullptr},
};
}  // namespace StarLayout

}  // namespace NMap::IEnv
