/*
 * Turns particle field definitions into drawable models and feeds them their shader constants each
 * frame. A field's particles are built once, from its seed, as quads in a unit cube; afterwards
 * only constants and a world transform change, and the cube is wrapped around a point ahead of the
 * eye. The free functions compute geometry, visibility, constants and the choice of cut-outs
 * without touching the renderer. CEnvParticleFields connects them to the renderer: its Update
 * rebuilds the models when the number of definitions changes, then works out for each field
 * whether it shows and what it is given. Entries and definitions share one index, which the code
 * relies on throughout.
 */
#include "Engine/Map/Environment/ParticleField.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Rand.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvMaterials.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace NMap::IEnv {

// Listed in the same order in which ParticleFieldConstants appends its values; keep the two in
// step.
const uint32_t PFIELD_FRAME_CONSTANT_IDS[PFIELD_FRAME_CONSTANTS] = {
    PFIELD_CONST_WRAP,  PFIELD_CONST_SCALE,  PFIELD_CONST_DIRECTION, PFIELD_CONST_ATLAS,
    PFIELD_CONST_SPEED, PFIELD_CONST_PERIOD, PFIELD_CONST_BLEND,
};
// One line per cut-out slot, with the ids of its x, y and z rows in that order, as
// ParticleFieldCutoutConstants fills them.
const uint32_t PFIELD_CUTOUT_ROWS[PFIELD_MAX_CUTOUTS][3] = {
    {0x3002AAD2, 0x3064E0C9, 0x30C716C0}, {0x3006EFF3, 0x306925EA, 0x30CB5BE1},
    {0x300B3514, 0x306D6B0B, 0x30CFA102}, {0x300F7A35, 0x3071B02C, 0x30D3E623},
    {0x3013BF56, 0x3075F54D, 0x30D82B44}, {0x30180477, 0x307A3A6E, 0x30DC7065},
};

namespace {

// The four vertices of a particle are equal except for this value, which tells the shader which
// corner it is placing. The index order in ParticleFieldBuild depends on this sequence.
constexpr float CORNERS[4] = {0.25f, 0.75f, -0.25f, -0.75f};

// Not clamped, and the range may run downwards. For {2, 6} and t = 0.25 it gives 3.
float Lerp(const float range[2], float t) {
    return range[0] + (range[1] - range[0]) * t;
}

float Transform(const float row[4], const Vec3& p) {
    return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3];
}

// Leaves out row[3], the translation, because a direction must not move with the cut-out's
// position.
float TransformDirection(const float row[4], const Vec3& v) {
    return row[0] * v.x + row[1] * v.y + row[2] * v.z;
}

}  // namespace

// The result depends on the definition alone: the same seed gives the same field. The random draws
// form one sequence, so adding, removing or reordering a draw changes all later particles of
// existing fields. Both outputs are emptied first and stay empty on failure. A count of 0 succeeds
// with nothing in them, which BuildModel checks for separately.
bool ParticleFieldBuild(const MapEnvParticleField& def, std::vector<ParticleVertex>* vertices,
                        std::vector<uint16_t>* indices) {
    vertices->clear();
    indices->clear();
    if (def.type >= PFIELD_TYPES || !(def.flags & PFIELD_BLEND_MASK)) {
        LogPrintf(LOG_ERROR, "Environment: a particle field of type %u and flags 0x%x cannot be built", def.type,
                  def.flags);
        return false;
    }
    // Indices are 16 bits wide and a particle takes four vertices, so no more than 16384 particles
    // can be addressed. The particle limit must not be raised above that.
    if (def.particleCount > PFIELD_MAX_PARTICLES || def.clusterCount > PFIELD_MAX_CLUSTERS) {
        LogPrintf(LOG_ERROR, "Environment: a particle field of %u particles in %u clusters is too large",
                  def.particleCount, def.clusterCount);
        return false;
    }
    RandState rand{};
    RandSeed(&rand, def.seed);
    // At least one centre, because the cluster is picked by a remainder and a count of 0 would
    // divide by zero.
    const uint32_t clusterCount = std::max(def.clusterCount, 1u);
    std::vector<Vec3> centres(clusterCount);
    for (Vec3& c : centres) {
        c.x = RandUnitFloat(&rand);
        c.y = RandUnitFloat(&rand);
        c.z = RandUnitFloat(&rand);
    }
    // An atlas of 4 by 2 gives 8 frames, numbered 0 to 7 below. The lower bound of 1 again
    // protects a remainder.
    const uint32_t frames = std::max(def.texColRow[0] * def.texColRow[1], 1u);
    vertices->reserve(4 * size_t(def.particleCount));
    indices->reserve(6 * size_t(def.particleCount));
    for (uint32_t i = 0; i < def.particleCount; ++i) {
        // The elements of a braced list are evaluated from left to right, so the three draws are
        // x, y and z in that order. Arguments of a function call would not guarantee this.
        float p[3] = {RandUnitFloat(&rand), RandUnitFloat(&rand), RandUnitFloat(&rand)};
        // How far the particle is pulled to its cluster centre: 0 leaves it where it is, 1 puts it
        // on the centre. At exactly 0 no cluster is drawn from the sequence.
        const float k = Lerp(def.clustering, RandUnitFloat(&rand));
        if (k != 0) {
            const Vec3& c = centres[RandNext(&rand) % clusterCount];
            float d[3] = {c.x - p[0], c.y - p[1], c.z - p[2]};
            // The cube repeats, so the pull takes the short way round. From 0.1 to a centre at 0.9
            // the plain distance is 0.8, which becomes -0.2, across the border.
            for (float& v : d)
                if (std::fabs(v) > 0.5f)
                    v = -(v > 0 ? 1.0f : -1.0f) * (1 - std::fabs(v));
            // Clusters then gather only in x and y, and the heights stay spread over the whole
            // cube.
            if (def.flags & PFIELD_FLAT_CLUSTERS)
                d[2] = 0;
            for (uint32_t a = 0; a < 3; ++a) {
                p[a] += k * d[a];
                // Brings the particle back into the cube. With k = 1 the example above gives 0.1 -
                // 0.2 = -0.1, which becomes 0.9. A single step is enough for k from 0 to 1, since
                // no distance is longer than 0.5.
                if (p[a] < 0)
                    p[a] += 1;
                else if (p[a] > 1)
                    p[a] -= 1;
            }
        }
        // Ranges from 0 to 254; it travels in the first colour channel and differs from particle
        // to particle.
        const uint8_t phase = static_cast<uint8_t>(RandNext(&rand) % 255);
        // Limited before the conversion, since a definition may hold opacities outside 0 to 1 and
        // the value has to fit a byte.
        const float opacity = std::clamp(255 * Lerp(def.opacity, RandUnitFloat(&rand)), 0.0f, 255.0f);
        const uint8_t alpha = static_cast<uint8_t>(std::lround(opacity));
        float size[2];
        // A square particle uses one draw for both sides, any other uses two with y first.
        // Switching the flag therefore also changes everything drawn afterwards.
        if (def.flags & PFIELD_SQUARE) {
            size[0] = size[1] = Lerp(def.scaleX, RandUnitFloat(&rand));
        } else {
            size[1] = Lerp(def.scaleY, RandUnitFloat(&rand));
            size[0] = Lerp(def.scaleX, RandUnitFloat(&rand));
        }
        const float rotation = Lerp(def.rotation, RandUnitFloat(&rand));
        const float angle = Lerp(def.angle, RandUnitFloat(&rand));
        const float frame = static_cast<float>(RandNext(&rand) % frames);
        for (float corner : CORNERS) {
            ParticleVertex v;
            v.position[0] = p[0];
            v.position[1] = p[1];
            v.position[2] = p[2];
            v.colour[0] = phase;
            v.colour[1] = v.colour[2] = 255;
            v.colour[3] = alpha;
            v.size[0] = size[0];
            v.size[1] = size[1];
            v.angle = angle;
            v.rotation = rotation;
            v.frame = frame;
            v.corner = corner;
            vertices->push_back(v);
        }
        // Two triangles that share the edge from b + 1 to b + 2. Particle 1 gives 4, 5, 6 and 6,
        // 5, 7.
        const uint16_t b = static_cast<uint16_t>(4 * i);
        indices->insert(indices->end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                         uint16_t(b + 3)});
    }
    return true;
}

// The first match wins: with both 0x20 and 0x80 set, the key is that of 0x20. The high half is 0
// except in the 0x80 case.
void ParticleFieldShaderKey(uint32_t flags, uint32_t* low, uint32_t* high) {
    *high = 0;
    if (flags & 0x20) {
        *low = 0x1081;
    } else if (flags & 0x80) {
        *low = 0xC32A0AB3;
        *high = 0xA0;
    } else {
        *low = 0x2CC22;
    }
}

// Fades a field out near the water surface at z = 0, on both sides of it. The square makes the
// fade steeper away from the surface: 5 units off gives 0.25, and from 10 units on it is 1.
float ParticleFieldHeightFactor(uint32_t flags, const Vec3& eye) {
    if (flags & PFIELD_NO_WATER_FADE)
        return 1;
    const float f = std::fabs(eye.z) / 10;
    return f > 1 ? 1 : f * f;
}

// Below the surface, where z is 0 or more, only fields with the under-water flag show, and the
// time of day does not matter. Above it, day and night shares are added, so a field with both
// flags always gets 1 and one with neither gets 0. The smaller value counts, not the product:
// weight 0.8 for a day field at z = -5 and time 1 gives min(0.8, 0.25) = 0.25.
float ParticleFieldVisibility(const MapEnvParticleField& def, float weight, const Vec3& eye, float time) {
    const float dayNight = ((def.flags & PFIELD_BY_DAY) ? time : 0.0f) + ((def.flags & PFIELD_BY_NIGHT) ? 1 - time : 0.0f);
    const float h = ParticleFieldHeightFactor(def.flags, eye);
    if (eye.z >= 0)
        return (def.flags & PFIELD_UNDER_WATER) ? std::min(weight, h) : 0.0f;
    return std::min(weight, h * dayNight);
}

// Appends to out without clearing it, so the caller empties it between fields.
void ParticleFieldConstants(const MapEnvParticleField& def, const Vec3& direction, float fieldTime, const Vec3& eye,
                            const Vec3& eyeDirection, float visibility, std::vector<ParticleFieldConstant>* out) {
    // An extent of 0 counts as 1, because the size is a divisor below.
    const float s = static_cast<float>(std::max(def.extent, 1u));
    const float half = s / 2;
    // The low corner of the cube around the eye, pushed forward along the view and measured in
    // cube sizes. With extent 100, an eye at 250 and no view component on that axis it is (250 -
    // 50) / 100 = 2.
    auto wrap = [&](float e, float v) { return (e - half + v * (half + PFIELD_WRAP_AHEAD)) / s; };
    const float frames = fieldTime * def.texFPS;
    // The whole part selects the frame and the rest is the blend to the next one: 10 frames per
    // second at time 2.37 give frame 23 and blend 0.7. The frame number keeps counting past the
    // size of the atlas. Without a frame rate both stay 0.
    const float frame = def.texFPS != 0 ? std::floor(frames) : 0.0f;
    const float blend = (def.flags & PFIELD_FRAME_BLEND) && def.texFPS != 0 ? frames - std::floor(frames) : 0.0f;
    out->push_back({PFIELD_CONST_WRAP, {wrap(eye.x, eyeDirection.x), wrap(eye.y, eyeDirection.y), wrap(eye.z, eyeDirection.z),
                                 fieldTime}});
    // The deviation is divided by the size, to be in the cube's units like the positions. The
    // altitude changes its sign because z is negative above the water.
    out->push_back({PFIELD_CONST_SCALE, {s, visibility, def.deviation / s, -def.altitude}});
    out->push_back({PFIELD_CONST_DIRECTION, {direction.x, direction.y, direction.z, def.depth}});
    out->push_back({PFIELD_CONST_ATLAS,
                    {frame, static_cast<float>(def.texColRow[0]), static_cast<float>(def.texColRow[1]), def.fade}});
    out->push_back({PFIELD_CONST_SPEED, {def.speed[0], def.speed[1], def.deviationSpeed[0], def.deviationSpeed[1]}});
    out->push_back({PFIELD_CONST_PERIOD, {def.period[0], def.period[1], def.lifetime[0], def.lifetime[1]}});
    out->push_back({PFIELD_CONST_BLEND, {0, 0, 0, blend}});
}

// Rates how much a cut-out matters for this view, from 0 to 100. The rows map the cut-out's box to
// -1 to 1 on each axis, and an eye inside gets the full 100. Outside, nearness gives up to 35 and
// looking towards the box up to 65.
float ParticleFieldCutoutScore(const MapEnvParticleFieldCutout& cutout, const Vec3& eye, const Vec3& eyeDirection) {
    const Vec3 p{Transform(cutout.x, eye), Transform(cutout.y, eye), Transform(cutout.z, eye)};
    if (std::fabs(p.x) <= 1 && std::fabs(p.y) <= 1 && std::fabs(p.z) <= 1)
        return 100;
    const float d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A NaN fails the comparisons above and ends up here. Such a cut-out gets 0, because a NaN
    // score would leave the sort in ParticleFieldChooseCutouts without a valid order.
    if (!(d > 0) || !std::isfinite(d))
        return 0;
    const Vec3 u{p.x / d, p.y / d, p.z / d};
    Vec3 v{TransformDirection(cutout.x, eyeDirection), TransformDirection(cutout.y, eyeDirection),
           TransformDirection(cutout.z, eyeDirection)};
    // The rows also scale, so the direction is brought back to length 1. A direction that vanishes
    // becomes zero, and the cut-out is then rated by distance alone.
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len > 1e-6f)
        v = Vec3{v.x / len, v.y / len, v.z / len};
    else
        v = Vec3{0, 0, 0};
    // The distance is measured in the box's own units, not in map units. At d = 50 the nearness
    // part is (1 - 0.25) * 35 = 26.25.
    const float f = std::min((d / 100) * (d / 100), 1.0f);
    // u points from the box to the eye, hence the minus sign: looking straight at the centre gives
    // 1, and looking sideways or away gives 0. Together with d = 50, looking straight at it scores
    // 26.25 + 65 = 91.25.
    const float g = std::clamp(-(v.x * u.x + v.y * u.y + v.z * u.z), 0.0f, 1.0f);
    return (1 - f) * 35 + g * g * 65;
}

// Writes indices into the list and returns how many are valid; the entries of chosen after that
// are left as they were.
uint32_t ParticleFieldChooseCutouts(const MapEnvParticleFieldCutout* cutouts, uint32_t count, const Vec3& eye,
                                    const Vec3& eyeDirection, uint32_t chosen[PFIELD_MAX_CUTOUTS]) {
    if (!cutouts)
        return 0;
    // When all of them fit, no scores are needed and the list order is kept.
    if (count <= PFIELD_MAX_CUTOUTS) {
        for (uint32_t i = 0; i < count; ++i)
            chosen[i] = i;
        return count;
    }
    std::vector<float> scores(count);
    for (uint32_t i = 0; i < count; ++i)
        scores[i] = ParticleFieldCutoutScore(cutouts[i], eye, eyeDirection);
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    // Best first; equal scores keep their order.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return scores[a] > scores[b]; });
    for (uint32_t i = 0; i < PFIELD_MAX_CUTOUTS; ++i)
        chosen[i] = order[i];
    return PFIELD_MAX_CUTOUTS;
}

void ParticleFieldCutoutConstants(const MapEnvParticleFieldCutout* cutouts, const uint32_t* chosen, uint32_t n,
                                  std::vector<ParticleFieldConstant>* out) {
    // Both chosen and the id table have this many places, so a larger n would read past them.
    n = std::min(n, PFIELD_MAX_CUTOUTS);
    const float count = static_cast<float>(n);
    // Sent even for n = 0, in which case cutouts is not read and may be null. Rows beyond n are
    // not rewritten, so the count alone tells which ones are current.
    out->push_back({PFIELD_CONST_CUTOUT_COUNT, {count, count, count, count}});
    for (uint32_t i = 0; i < n; ++i) {
        const MapEnvParticleFieldCutout& c = cutouts[chosen[i]];
        out->push_back({PFIELD_CUTOUT_ROWS[i][0], {c.x[0], c.x[1], c.x[2], c.x[3]}});
        out->push_back({PFIELD_CUTOUT_ROWS[i][1], {c.y[0], c.y[1], c.y[2], c.y[3]}});
        out->push_back({PFIELD_CUTOUT_ROWS[i][2], {c.z[0], c.z[1], c.z[2], c.z[3]}});
    }
}

//----------------------------------------------------------------------------
// The drawn fields.

CEnvParticleFields::CEnvParticleFields(CEnvContext* context, CIEnvironment* env, CIGrScene* scene)
    : m_context(context), m_env(env), m_scene(scene) {}

// The fallback texture outlasts rebuilds, so it is released here and not with the models.
CEnvParticleFields::~CEnvParticleFields() {
    ReleaseModels();
    if (m_fallback)
        m_fallback->Release();
}

// A model is taken out of its scene before its reference is dropped. Entries whose model could not
// be made hold null and are skipped.
void CEnvParticleFields::ReleaseModels() {
    for (Entry& entry : m_entries) {
        if (entry.model) {
            GrModelSetScene(entry.model, nullptr);
            entry.model->Release();
        }
    }
    m_entries.clear();
}

// Returns a model whose reference belongs to the caller, or null when there is nothing to draw or
// a step fails. The geoset, texture and material are local references: each is released once it
// has been handed on, on the failing paths too.
CIGrModel* CEnvParticleFields::BuildModel(const MapEnvParticleField& def) {
    std::vector<ParticleVertex> vertices;
    std::vector<uint16_t> indices;
    if (!ParticleFieldBuild(def, &vertices, &indices) || vertices.empty())
        return nullptr;
    const uint32_t fvf = PFIELD_VERTEX_FVF;
    CIGrGeoset* geoset =
        GrGeosetCreateMulti(1, &fvf, static_cast<uint32_t>(vertices.size()), vertices.data(),
                            static_cast<uint32_t>(indices.size()), indices.data(), PFIELD_GEOSET_CATEGORY);
    if (!geoset)
        return nullptr;
    CIGrTexture* texture =
        def.texPath && def.texPath[0] ? GrTex2dCreateFromFile(def.texPath, 0, PFIELD_TEXTURE_CATEGORY) : nullptr;
    if (!texture) {
        // Made on first need and then shared by all fields without a usable texture. The extra
        // reference pays for the release below, which treats loaded and fallback textures alike.
        if (!m_fallback) {
            const uint8_t white[4] = {255, 255, 255, 255};
            m_fallback = GrBuildColorTextureDefault(white);
        }
        texture = m_fallback;
        if (texture)
            texture->AddRef();
    }
    const uint32_t row = (def.flags & PFIELD_NO_WATER_FADE) ? 1 : 0;
    CIGrMaterial* material =
        texture ? EnvMaterialCreate(EnvParticleMaterialFile(row, def.type), 1, &texture, PFIELD_MATERIAL_FLAGS, 0)
                : nullptr;
    if (texture)
        texture->Release();
    CIGrModel* model = nullptr;
    if (material) {
        CIGrIdObject* geometry = geoset;
        model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        material->Release();
    }
    geoset->Release();
    if (!model)
        return nullptr;
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(model, 0);
    GrModelSetKind(model, PFIELD_MODEL_KIND);
    if (m_scene)
        GrModelSetScene(model, m_scene);
    uint32_t low, high;
    ParticleFieldShaderKey(def.flags, &low, &high);
    GrModelSetShaderKey(model, low, high);
    // A new model starts with no cut-outs: a count of 0 and cleared rows.
    const float zero[4] = {0, 0, 0, 0};
    GrModelSetConstant(model, PFIELD_CONST_CUTOUT_COUNT, zero);
    for (const auto& rows : PFIELD_CUTOUT_ROWS)
        for (uint32_t id : rows)
            GrModelSetConstant(model, id, zero);
    return model;
}

// Replaces all models and restarts the field time. A field whose model fails still gets an entry,
// which keeps the indices equal to those of the definitions and the two counts equal, so that
// Update does not try to build it again each frame.
void CEnvParticleFields::Rebuild() {
    ReleaseModels();
    m_built = true;
    m_fieldTime = PFIELD_START_TIME;
    const TFArray<MapEnvParticleField>& defs = m_env->GetParticleFields();
    for (uint32_t i = 0; i < defs.Count(); ++i) {
        const MapEnvParticleField& def = defs[i];
        Entry entry{true, {def.fieldDirection[0], def.fieldDirection[1], def.fieldDirection[2]},
                    static_cast<float>(def.texColRow[0]), static_cast<float>(def.texColRow[1]),
                    def.texFPS != 0 ? 1 / def.texFPS : 0.0f, BuildModel(def)};
        MathNormalize(&entry.direction, 1e-6f);
        m_entries.push_back(entry);
    }
}

// Definitions are read afresh each frame, while the geometry, texture and shader key stay as they
// were when the model was built. Only a different number of definitions leads to a rebuild here.
void CEnvParticleFields::Update(const EnvInstanceFrame& frame) {
    const TFArray<MapEnvParticleField>& defs = m_env->GetParticleFields();
    if (!m_built || defs.Count() != m_entries.size())
        Rebuild();
    m_fieldTime += frame.dt;
    const Vec3& e = frame.eye;
    const Vec3& v = frame.eyeDirection;
    const float viewKey = MathDot(e, v);
    const bool viewChanged = viewKey != m_lastViewKey;
    // Shared by every field of the frame.
    static std::vector<ParticleFieldConstant> s_cutouts;
    if (viewChanged) {
        const TFArray<MapEnvParticleFieldCutout>& cutouts = m_env->GetParticleFieldCutouts();
        uint32_t chosen[PFIELD_MAX_CUTOUTS];
        const uint32_t n = ParticleFieldChooseCutouts(cutouts.Ptr(), cutouts.Count(), e, v, chosen);
        s_cutouts.clear();
        ParticleFieldCutoutConstants(cutouts.Ptr(), chosen, n, &s_cutouts);
    }
    const float time = m_context->GetTime();
    std::vector<ParticleFieldConstant> constants;
    for (uint32_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        const MapEnvParticleField& def = defs[i];
        const float visibility = ParticleFieldVisibility(def, frame.weight, e, time);
        // Set before the check for a model, so the entry reports its state even when nothing can
        // be drawn.
        entry.shown = visibility != 0;
        if (!entry.model)
            continue;
        GrModelEnable(entry.model, entry.shown);
        // Hidden fields take the cut-outs too, so that they are current
        // when the field shows again before the view moves.
        if (viewChanged)
            for (const ParticleFieldConstant& c : s_cutouts)
                GrModelSetConstant(entry.model, c.id, c.value);
        if (!entry.shown)
            continue;
        // The model's transform bounds the wrapped cube, so that the field
        // is culled with it; the shaders place the particles themselves.
        const float size = static_cast<float>(std::max(def.extent, 1u));
        const float half = size / 2;
        GrTransIdentity(GR_TRANSFORM_WORLD);
        // The same corner that ParticleFieldConstants computes, there divided by the size. Both
        // must change together, or the field would be culled by a cube in which its particles are
        // not drawn.
        GrTransTranslate(GR_TRANSFORM_WORLD, Vec3{e.x - half + v.x * (half + PFIELD_WRAP_AHEAD),
                                                  e.y - half + v.y * (half + PFIELD_WRAP_AHEAD),
                                                  e.z - half + v.z * (half + PFIELD_WRAP_AHEAD)});
        GrTransScale(GR_TRANSFORM_WORLD, size);
        GrModelSetWorldTransform(entry.model, 0);
        // One buffer serves all fields, and ParticleFieldConstants only appends. Without this each
        // field would also receive the values of those before it.
        constants.clear();
        ParticleFieldConstants(def, entry.direction, m_fieldTime, e, v, visibility, &constants);
        for (const ParticleFieldConstant& c : constants)
            GrModelSetConstant(entry.model, c.id, c.value);
    }
    m_lastViewKey = viewKey;
}

}  // namespace NMap::IEnv
