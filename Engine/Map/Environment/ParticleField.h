#pragma once
// Particle fields: an environment's ambient particles (dust, snow, rain,
// motes), a fixed cloud of camera-facing quads made once from a seed inside
// a unit cube, which the vertex shader wraps around the camera and moves by
// per-frame constants: the particles of a definition, the field's
// visibility, its shader constants, the choice of the cut-outs that keep
// particles out of places, and the instance that draws an environment's
// fields.

#include "Core/Basics/Vector.h"
#include "Engine/Map/Environment/EnvRecords.h"
#include "Engine/Map/Environment/Environment.h"

#include <limits>
#include <vector>

class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace NMap::IEnv {

// Definition flags.
constexpr uint32_t PFIELD_SQUARE = 0x1;
constexpr uint32_t PFIELD_BY_DAY = 0x2;
constexpr uint32_t PFIELD_BY_NIGHT = 0x4;
constexpr uint32_t PFIELD_UNDER_WATER = 0x8;
constexpr uint32_t PFIELD_NO_WATER_FADE = 0x10;
constexpr uint32_t PFIELD_BLEND_MASK = 0xE0;
constexpr uint32_t PFIELD_FLAT_CLUSTERS = 0x100;
constexpr uint32_t PFIELD_FRAME_BLEND = 0x200;
constexpr uint32_t PFIELD_TYPES = MAP_ENV_PARTICLE_FIELD_TYPES;

// Four vertices a particle: position in the unit cube; colour bytes (phase,
// 255, 255, opacity); size; angle; rotation; atlas frame; corner code.
struct ParticleVertex {
    float position[3];
    uint8_t colour[4];
    float size[2];
    float angle;
    float rotation;
    float frame;
    float corner;
};
static_assert(sizeof(ParticleVertex) == 40);
constexpr uint32_t PFIELD_VERTEX_FVF = 0x711;
// Four vertices a particle under 16-bit indices.
constexpr uint32_t PFIELD_MAX_PARTICLES = 16384;
constexpr uint32_t PFIELD_MAX_CUTOUTS = 6;
// More cluster centres than this is broken data.
constexpr uint32_t PFIELD_MAX_CLUSTERS = 1u << 16;

// The per-frame shader constants of a field, in the order they are set.
constexpr uint32_t PFIELD_CONST_WRAP = 0x372EBDEE;
constexpr uint32_t PFIELD_CONST_SCALE = 0x4001971F;
constexpr uint32_t PFIELD_CONST_DIRECTION = 0x48D47050;
constexpr uint32_t PFIELD_CONST_ATLAS = 0x51A74981;
constexpr uint32_t PFIELD_CONST_SPEED = 0x5A7A22B2;
constexpr uint32_t PFIELD_CONST_PERIOD = 0x634CFBE3;
constexpr uint32_t PFIELD_CONST_BLEND = 0x6C1FD514;
constexpr uint32_t PFIELD_FRAME_CONSTANTS = 7;
extern const uint32_t PFIELD_FRAME_CONSTANT_IDS[PFIELD_FRAME_CONSTANTS];
// The cut-out count and the rows x, y and z of each of the six cut-outs.
constexpr uint32_t PFIELD_CONST_CUTOUT_COUNT = 0x988F3ECE;
extern const uint32_t PFIELD_CUTOUT_ROWS[PFIELD_MAX_CUTOUTS][3];

// The particles of a definition; the same definition always gives the same
// bytes. False (logged) for a definition that cannot be built: a type of 4
// or more, no blend bit, or too many particles.
bool ParticleFieldBuild(const MapEnvParticleField& def, std::vector<ParticleVertex>* vertices,
                        std::vector<uint16_t>* indices);
// The shader key of the blend mode (0x20 first, then 0x80, then 0x40).
void ParticleFieldShaderKey(uint32_t flags, uint32_t* low, uint32_t* high);

// How much the field fades near the water plane (heights grow downwards:
// the eye is above the water while eye.z < 0).
float ParticleFieldHeightFactor(uint32_t flags, const Vec3& eye);
// The field's visibility this frame; time is the time of day (1 day).
float ParticleFieldVisibility(const MapEnvParticleField& def, float weight, const Vec3& eye, float time);

struct ParticleFieldConstant {
    uint32_t id;
    float value[4];
};
// The field's per-frame constants, in order. direction is the normalised
// field direction.
void ParticleFieldConstants(const MapEnvParticleField& def, const Vec3& direction, float fieldTime, const Vec3& eye,
                            const Vec3& eyeDirection, float visibility, std::vector<ParticleFieldConstant>* out);

// The score of a cut-out for the eye: 100 with the eye inside.
float ParticleFieldCutoutScore(const MapEnvParticleFieldCutout& cutout, const Vec3& eye, const Vec3& eyeDirection);
// Up to six cut-outs (all when there are at most six, else the best
// scores); returns how many were chosen.
uint32_t ParticleFieldChooseCutouts(const MapEnvParticleFieldCutout* cutouts, uint32_t count, const Vec3& eye,
                                    const Vec3& eyeDirection, uint32_t chosen[PFIELD_MAX_CUTOUTS]);
// The cut-out count constant and the rows of the chosen cut-outs.
void ParticleFieldCutoutConstants(const MapEnvParticleFieldCutout* cutouts, const uint32_t* chosen, uint32_t n,
                                  std::vector<ParticleFieldConstant>* out);

constexpr uint32_t PFIELD_MATERIAL_FLAGS = 0x8000000;
constexpr uint32_t PFIELD_GEOSET_CATEGORY = 106;
constexpr uint32_t PFIELD_TEXTURE_CATEGORY = 107;
constexpr uint32_t PFIELD_MODEL_KIND = 7;
constexpr float PFIELD_START_TIME = 100.0f;
// How far past its middle the wrapped cube reaches ahead of the eye.
constexpr float PFIELD_WRAP_AHEAD = 65.053825f;

// An environment's particle fields drawn: one model per definition on the
// map's scene, shown while the field is visible, fed its constants each
// frame and the chosen cut-outs whenever the view changes.
class CEnvParticleFields final : public IEnvInstance {
public:
    // scene: the map's scene or null.
    CEnvParticleFields(CEnvContext* context, CIEnvironment* env, CIGrScene* scene);
    ~CEnvParticleFields() override;
    CEnvParticleFields(const CEnvParticleFields&) = delete;
    CEnvParticleFields& operator=(const CEnvParticleFields&) = delete;

    void Update(const EnvInstanceFrame& frame) override;

    uint32_t FieldCount() const { return static_cast<uint32_t>(m_entries.size()); }
    // Null for a definition that could not be built.
    CIGrModel* FieldModel(uint32_t index) const { return m_entries[index].model; }
    bool IsShown(uint32_t index) const { return m_entries[index].shown; }
    float FieldTime() const { return m_fieldTime; }

private:
    struct Entry {
        bool shown;
        Vec3 direction;
        float columns;
        float rows;
        float secondsPerFrame;
        CIGrModel* model;
    };
    void Rebuild();
    void ReleaseModels();
    CIGrModel* BuildModel(const MapEnvParticleField& def);

    CEnvContext* m_context;
    CIEnvironment* m_env;
    bool m_built = false;
    std::vector<Entry> m_entries;
    CIGrScene* m_scene;
    CIGrTexture* m_fallback = nullptr;
    float m_fieldTime = PFIELD_START_TIME;
    // No view yet: the first frame always chooses the cut-outs.
    float m_lastViewKey = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace NMap::IEnv
