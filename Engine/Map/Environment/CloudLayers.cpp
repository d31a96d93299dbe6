// Cloud layer discs: the mesh, the per-frame placement and constants, and
// the draw order.

#include "Engine/Map/Environment/CloudLayers.h"

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvMaterials.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace NMap::IEnv {

namespace {

constexpr uint32_t CLOUD_MATERIAL_SORT = 9;
constexpr uint32_t CLOUD_MODEL_SORT = 1;
constexpr uint32_t CLOUD_MODEL_PASSES = 1;
constexpr uint32_t CLOUD_MODEL_KIND = 7;

}  // namespace

// The mesh is a square grid from -radius to radius; it looks round because the vertex colour falls
// to zero at the radius. On unusable input both lists are left empty.
void CloudBuildDisc(float radius, uint32_t cells, std::vector<CloudDiscVertex>* vertices,
                    std::vector<uint16_t>* indices) {
    vertices->clear();
    indices->clear();
    // Indices are 16 bits wide, so at most 65536 vertices can be addressed: 255 cells give exactly
    // 256 * 256 and pass, 256 cells do not.
    if (!cells || radius <= 0 || (cells + 1) * (cells + 1) > 65536)
        return;
    const float step = 2 * radius / cells;
    for (uint32_t i = 0; i <= cells; ++i) {
        const float y = i * step - radius;
        for (uint32_t j = 0; j <= cells; ++j) {
            const float x = j * step - radius;
            // The grid's corners lie beyond the radius, at about 1.41 times it. Without the clamp,
            // 1 - q^4 would be about -3 there and would not fit the unsigned byte below.
            const float q = std::min(std::sqrt(x * x + y * y), radius) / radius;
            const float q2 = q * q;
            // Stays bright over most of the disc and drops near the rim: 255 at the centre, 239 at
            // half the radius, 0 at the edge.
            const uint8_t c = static_cast<uint8_t>(255.0f * (1.0f - q2 * q2));
            vertices->push_back({x, y, 0, {c, c, c, c}, MathFloatToHalf(static_cast<float>(j) / cells),
                                 MathFloatToHalf(static_cast<float>(i) / cells)});
        }
    }
    for (uint32_t o = 0; o < cells; ++o) {
        for (uint32_t k = 0; k < cells; ++k) {
            // a and b are the same column in two neighbouring rows. With 2 cells a row has 3
            // vertices, so the first cell of the second row has a = 3 and b = 6. Its two triangles
            // share the edge from a + 1 to b.
            const uint16_t a = static_cast<uint16_t>(o * (cells + 1) + k);
            const uint16_t b = static_cast<uint16_t>((o + 1) * (cells + 1) + k);
            indices->insert(indices->end(),
                            {a, static_cast<uint16_t>(a + 1), b, static_cast<uint16_t>(a + 1), b,
                             static_cast<uint16_t>(b + 1)});
        }
    }
}

// Linear in the extent: 0 gives 0.5925 and 1 gives exactly 1. Update multiplies it by twice the
// view distance.
float CloudLayerReach(float extent) {
    return extent * 0.4075f + 0.5925f;
}

CEnvCloudLayers::~CEnvCloudLayers() {
    Destroy();
}

// Can be called again, since it drops the earlier state first. It takes its own reference to the
// default texture and builds no models; the first Update does that.
void CEnvCloudLayers::Init(CIGrScene* scene, const MapEnvCloudLayer* records, uint32_t count,
                           CIGrTexture* defaultTexture) {
    Destroy();
    m_scene = scene;
    m_records.assign(records, records + count);
    m_defaultTexture = defaultTexture;
    if (m_defaultTexture)
        m_defaultTexture->AddRef();
    m_built = false;
}

// Keeps the entries and clears their pointers, so a second call releases nothing twice.
void CEnvCloudLayers::ReleaseModels() {
    for (Entry& entry : m_entries) {
        if (entry.model)
            entry.model->Release();
        entry.model = nullptr;
    }
}

// Leaves everything empty or null, which lets Init, the destructor and the owner all call it, in
// any number.
void CEnvCloudLayers::Destroy() {
    ReleaseModels();
    m_entries.clear();
    m_records.clear();
    if (m_defaultTexture)
        m_defaultTexture->Release();
    m_defaultTexture = nullptr;
    m_built = false;
}

CIGrGeoset* CEnvCloudLayers::CreateDisc() {
    std::vector<CloudDiscVertex> vertices;
    std::vector<uint16_t> indices;
    CloudBuildDisc(CLOUD_DISC_RADIUS, CLOUD_DISC_CELLS, &vertices, &indices);
    const uint32_t fvf = CLOUD_DISC_FVF;
    return GrGeosetCreateMulti(1, &fvf, static_cast<uint32_t>(vertices.size()), vertices.data(),
                               static_cast<uint32_t>(indices.size()), indices.data(), CLOUD_GEOSET_CATEGORY);
}

// Returns a model whose reference belongs to the caller, or null if the disc, the material or the
// model could not be made. A layer without a texture name, or whose texture gives null, shows the
// default texture.
CIGrModel* CEnvCloudLayers::CreateModel(const MapEnvCloudLayer& record, CIGrGeoset* disc) {
    if (!disc)
        return nullptr;
    CIGrTexture* texture = record.texture ? GrTex2dCreateFromFile(record.texture, 0, CLOUD_TEXTURE_CATEGORY) : nullptr;
    CIGrTexture* shown = texture ? texture : m_defaultTexture;
    CIGrMaterial* material =
        shown ? EnvMaterialCreate(EnvCloudMaterialFile(), 1, &shown, CLOUD_MATERIAL_FLAGS, CLOUD_MATERIAL_SORT)
              : nullptr;
    // Only the reference obtained here is dropped, on the failing path too. The default texture
    // belongs to the object and must not be released with it.
    if (texture)
        texture->Release();
    if (!material)
        return nullptr;
    CIGrIdObject* geometry = disc;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    material->Release();
    if (!model)
        return nullptr;
    GrModelSetSortOrder(model, CLOUD_MODEL_SORT);
    GrModelSetPassFlags(model, CLOUD_MODEL_PASSES);
    GrModelSetKind(model, CLOUD_MODEL_KIND);
    if (m_scene)
        GrModelSetScene(model, m_scene);
    return model;
}

void CEnvCloudLayers::Apply(CIGrModel* model, const CloudLayerState& state) {
    GrModelSetWorldTransforms(model, 1, &state.transform);
    // The ids stand in the same order as the rows of constants filled in Update; changing one
    // order without the other would send values to the wrong constant.
    static const uint32_t IDS[5] = {CLOUD_CONST_SCROLL, CLOUD_CONST_DENSITY, CLOUD_CONST_FADE, CLOUD_CONST_LIGHT_DIR,
                                    CLOUD_CONST_LIGHT_COLOR};
    for (uint32_t i = 0; i < 5; ++i)
        GrModelSetConstant(model, IDS[i], state.constants[i]);
}

void CEnvCloudLayers::ApplySort(CIGrModel* model, uint32_t sortValue) {
    GrModelSetSubmodelSortOrder(model, 0, sortValue);
}

void CEnvCloudLayers::Rebuild() {
    ReleaseModels();
    m_entries.clear();
    if (m_records.empty())
        return;
    // One disc serves all layers. Its creating reference is released after the loop, so from then
    // on it lives through the models.
    CIGrGeoset* disc = CreateDisc();
    // An entry is added even when its model is null, so each record keeps its place and its state
    // is still computed.
    for (const MapEnvCloudLayer& record : m_records)
        m_entries.push_back({record, {0, 0}, CreateModel(record, disc), {}});
    if (disc)
        disc->Release();
}

void CEnvCloudLayers::Update(const CloudFrame& frame) {
    if (!m_built) {
        // Set before the build, so layers that fail to build are not tried again on every frame.
        m_built = true;
        Rebuild();
    }
    const float reachBase = 2 * frame.maxViewDistance;
    Vec3 light = frame.lightDirection;
    MathNormalize(&light, 1e-6f);
    const float time = frame.envTime;
    const Vec3& p = frame.camera;
    for (Entry& entry : m_entries) {
        const MapEnvCloudLayer& r = entry.record;
        const float o = CloudLayerReach(r.extent);
        const float t = o * reachBase;
        CloudLayerState& s = entry.state;
        // Scales the disc in x and y and keeps it centred on the camera. Height runs towards
        // negative z: an altitude of 500 puts the layer at z = -500.
        s.transform = Mat34{{t, 0, 0, p.x, 0, t, 0, p.y, 0, 0, 1, -r.altitude}};
        MapEnvCloudAttributes w;
        // A camera with positive z takes the third set as it is, with no blend of day and night.
        if (p.z > 0) {
            w = r.attributes[2];
        } else {
            const MapEnvCloudAttributes &day = r.attributes[0], &night = r.attributes[1];
            // The time is the weight of the day values: with night 2, day 4 and time 0.25 the
            // result is 2.5.
            w.brightness = night.brightness + (day.brightness - night.brightness) * time;
            w.density = night.density + (day.density - night.density) * time;
            w.haze = night.haze + (day.haze - night.haze) * time;
            w.lightIntensity = night.lightIntensity + (day.lightIntensity - night.lightIntensity) * time;
            for (uint32_t k = 0; k < 2; ++k)
                w.velocity[k] = night.velocity[k] + (day.velocity[k] - night.velocity[k]) * time;
        }
        // A zero reach (no view distance) leaves the scroll where it is.
        const float inv = t != 0 ? 1.0f / t : 0.0f;
        // The scroll adds up over frames in units of the layer's reach: velocity 10 for 0.1
        // seconds at a reach of 2000 moves it by 0.0005.
        entry.scroll.x += w.velocity[0] * frame.elapsed * inv;
        entry.scroll.y += w.velocity[1] * frame.elapsed * inv;
        // The camera's position is added only to the constant, not to the stored scroll, where it
        // would pile up frame after frame. It shifts the pattern as the disc follows the camera.
        const float c[5][4] = {
            {entry.scroll.x + p.x * inv, entry.scroll.y + p.y * inv, r.scale * o, w.brightness},
            {r.depth, w.density * frame.amount, w.haze, r.cutOut},
            {r.fadeEnd, r.fadeEnd + r.fadeWidth, 0, 0},
            {light.x, light.y, light.z, 0},
            {frame.lightColor.x, frame.lightColor.y, frame.lightColor.z, w.lightIntensity * frame.lightFactor},
        };
        std::copy(&c[0][0], &c[0][0] + 20, &s.constants[0][0]);
        if (entry.model)
            Apply(entry.model, s);
    }
    // Repeated every frame, because the order depends on the camera's height.
    SortLayers(std::fabs(p.z));
}

// Gives the layer farthest from the height the lowest sort value. At height 100, altitudes 500 and
// 2000 are 400 and 1900 away, so the second gets CLOUD_SORT_BASE and the first CLOUD_SORT_BASE +
// 1.
void CEnvCloudLayers::SortLayers(float height) {
    if (m_entries.size() < 2) {
        if (m_entries.size() == 1) {
            m_entries[0].state.sortValue = CLOUD_SORT_BASE;
            if (m_entries[0].model)
                ApplySort(m_entries[0].model, CLOUD_SORT_BASE);
        }
        return;
    }
    // Indices are sorted instead of the entries, which stay in record order. The stable sort lets
    // equally distant layers keep that order, so they do not swap between frames.
    std::vector<uint32_t> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::fabs(height - m_entries[a].record.altitude) > std::fabs(height - m_entries[b].record.altitude);
    });
    for (uint32_t j = 0; j < order.size(); ++j) {
        Entry& entry = m_entries[order[j]];
        entry.state.sortValue = CLOUD_SORT_BASE + j;
        if (entry.model)
            ApplySort(entry.model, entry.state.sortValue);
    }
}

//----------------------------------------------------------------------------
// The environment's instance.

CloudFrame CloudFrameFromEnv(const EnvInstanceFrame& frame, float maxViewDistance) {
    CloudFrame out{};
    out.elapsed = frame.dt;
    out.maxViewDistance = maxViewDistance;
    out.envTime = frame.time;
    // Without a sky both intensities are 1, and the factor is then 1 at any time.
    const float day = frame.sky ? frame.sky->dayLightIntensity : 1.0f;
    const float night = frame.sky ? frame.sky->nightLightIntensity : 1.0f;
    out.lightFactor = night + (day - night) * frame.time;
    out.amount = frame.weight;
    out.lightDirection = frame.sunDirection;
    out.lightColor = frame.sunColor;
    out.camera = frame.focus;
    return out;
}

CEnvClouds::CEnvClouds(CEnvContext* context, CIEnvironment* env, CIGrScene* scene) : m_context(context) {
    CIGrTexture* invalid = nullptr;
    CIGrTexture* transparent = nullptr;
    // Only the first of the two textures is used, as the fallback for layers without one of their
    // own.
    m_context->AcquireSharedTextures(&invalid, &transparent);
    const TFArray<MapEnvCloudLayer>& layers = env->GetCloudLayers();
    m_layers.Init(scene, layers.Ptr(), layers.Count(), invalid);
}

CEnvClouds::~CEnvClouds() {
    // Destroyed by hand so that the layers drop their texture reference before the shared textures
    // are released; the member's own destructor would run after that.
    m_layers.Destroy();
    m_context->ReleaseSharedTextures();
}

void CEnvClouds::Update(const EnvInstanceFrame& frame) {
    m_layers.Update(CloudFrameFromEnv(frame, m_context->GetFarDistance()));
}

}  // namespace NMap::IEnv
