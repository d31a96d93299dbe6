#pragma once
// The sky: the sky box's mode transitions and face geometry, the values
// its shaders get from the blended sky record, and the star field built
// from the star file.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Environment/EnvRecords.h"
#include "Services/Packfile/PackFilter.h"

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
