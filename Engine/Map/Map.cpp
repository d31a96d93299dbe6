/*
 * Runs one loaded map by passing camera, time and scene to modules looked up by id in a table,
 * where an empty entry usually means the step is skipped. An update stores the camera, derives a
 * view distance and advances the modules in a fixed order; rendering then reuses that stored
 * camera to build the reflection view, so an update should come before a render. SetScene has to
 * run before either, since it creates the cameras they use. The free functions at the end reach
 * the current map through a pointer slot in the PropContext and cast its modules to their
 * interfaces.
 */
#include "Engine/Map/Map.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/MapTools.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelBillboard.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Services/WorldState/WorldState.h"

#include <cmath>

namespace NMap {

namespace {

constexpr uint32_t MODULE_TABLE_GROW_STEP = 64;
constexpr uint32_t DETAIL_LEVEL_MIN = 4;
constexpr uint32_t DETAIL_LEVEL_MAX = 20;
constexpr float CUBE_MAP_RANGE = 10000.0f;
// Floor for the decal range: half the view distance is used only once it exceeds this.
constexpr float DECAL_RANGE_MIN = 6144.0f;
constexpr uint32_t COLLIDE_FILTER_ALL = 0xFFFFFFFFu;
constexpr uint32_t POST_PROC_MODE = 23;
constexpr uint32_t POST_PROC_FLAGS = 3;
// Share of the far distance that reflections reach, indexed by the reflections preference; values
// above 2 use the last entry.
constexpr float REFLECTION_FACTORS[] = {0.5f, 0.75f, 1.0f};

// One value for the whole process, not per map: the last SetGlobalScale call on any map wins.
float s_globalScale;

// Tells the device, once, that the map has run its first frame: the
// device's current sub-frame is finished. Without a device there is nothing
// to tell.
void DeviceNotifyMapReady() {
    if (GrDeviceIsAvailable())
        GrFlush();
}

// A step of the frame inside its named profiler zone.
class CZone {
public:
    // Begin and end are tied to the object's scope, so the bare blocks in CMap::Advance decide how
    // long a zone lasts. Copying is disabled because a second destructor would end a task that was
    // begun once.
    explicit CZone(const char* name) { GrPerfTaskBegin(name); }
    ~CZone() { GrPerfTaskEnd(); }
    CZone(const CZone&) = delete;
    CZone& operator=(const CZone&) = delete;
};

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

}  // namespace

// A null registry falls back to the one from MapDataRegistry, and a null name becomes an empty
// string. The name is a private copy that the destructor frees. Maps other than server maps also
// acquire the file table here, and the destructor releases it under the same test.
CMap::CMap(const wchar* name, uint32_t mapType, uint32_t fileMode, const CModuleRegistry* registry)
    : m_fileMode(fileMode), m_mapType(mapType), m_registry(registry ? registry : MapDataRegistry()) {
    ASSERTMSG(mapType < MAP_TYPES, "mapType < MAP_TYPES");
    // Set before the first Add, so the table grows in steps of 64 entries.
    m_modules.SetGrowStep(MODULE_TABLE_GROW_STEP);
    m_name = StrDup(name ? name : u"");
    if (m_mapType != MAP_TYPE_SERVER)
        MapFileTableAcquire();
}

// Teardown runs from users to what they use: pending device work is flushed, then the modules go
// while the scene, cameras, file table and name still exist, and those are released afterwards.
CMap::~CMap() {
    if (m_mapType != MAP_TYPE_SERVER && GrDeviceIsAvailable())
        GrFlush();
    if (m_modules.Count()) {
        // The registry destroys the modules using the map type and the whole table, which can
        // include null entries for ids that were never set.
        m_registry->DestroyModules(m_mapType, m_modules.Count(), m_modules.Ptr());
        m_modules.Free();
    }
    MapDebugSetEnabled(this, 0);
    RefCountPtrRelease(m_scene);
    RefCountPtrRelease(m_mainCamera);
    RefCountPtrRelease(m_reflectionCamera);
    RefCountPtrRelease(m_auxCamera);
    if (m_mapType != MAP_TYPE_SERVER)
        MapFileTableRelease();
    MemFree(m_name);
    MapPerfSetEnabled(0);
}

//============================================================================
// Modules
//============================================================================

IMapModule* CMap::GetModule(uint32_t id) const {
    // An id past the table is a caller error here, while an empty entry simply returns null. Use
    // HasModule or Module<T> when the id may lie outside the table.
    ASSERTMSG(id < m_modules.Count(), "index < m_count");
    return m_modules[id];
}

// False both for an id past the table and for an empty entry, which is why Module<T> can be called
// with any id and tested for null.
bool CMap::HasModule(uint32_t id) const {
    return id < m_modules.Count() && m_modules[id];
}

// Replaces the entry without destroying what was there. The table must already have been grown by
// SetModuleCount, and a module still in it when the map dies is handed to the registry for
// destruction.
void CMap::SetModule(uint32_t id, IMapModule* module) {
    ASSERTMSG(id < m_modules.Count(), "index < m_count");
    m_modules[id] = module;
}

void CMap::SetModuleCount(uint32_t count) {
    // The extra entry makes count itself a valid id: a count of 20 gives 21 entries, ids 0 to 20.
    // New entries start out null.
    while (m_modules.Count() < count + 1)
        m_modules.Add(nullptr);
}

void* CMap::GetDecalManager() {
    auto* decal = Module<IMapDecal>(MAP_MODULE_DECAL);
    return decal ? decal->GetDecalManager() : nullptr;
}

IWater* CMap::GetWater() {
    return Module<IWater>(MAP_MODULE_WATER);
}

// Needs the params module; unlike most lookups here there is no fallback value. Callers that can
// run without it test HasModule first, as Advance does.
const MapParamsRecord* CMap::GetParams() {
    auto* params = Module<IMapParams>(MAP_MODULE_PARAMS);
    ASSERTMSG(params, "params");
    return params->GetParams();
}

const uint32_t* CMap::GetGuid() {
    auto* params = Module<IMapParams>(MAP_MODULE_PARAMS);
    ASSERTMSG(params, "params");
    return params->GetGuid();
}

uint32_t CMap::GetParamsFlags() {
    auto* params = Module<IMapParams>(MAP_MODULE_PARAMS);
    ASSERTMSG(params, "params");
    return params->GetFlags();
}

// Needs the mission module. Looping up to GetMissionPointCount meets that, because the count is 0
// when the module is absent.
void CMap::GetMissionPoint(uint32_t index, MapMissionPoint* out) {
    auto* mission = Module<IMission>(MAP_MODULE_MISSION);
    ASSERTMSG(mission, "mission");
    mission->GetPoint(index, out);
}

uint32_t CMap::GetMissionPointCount() {
    auto* mission = Module<IMission>(MAP_MODULE_MISSION);
    return mission ? mission->GetPointCount() : 0;
}

//============================================================================
// Queries
//============================================================================

void CMap::GetCamera(Vec3* position, Vec3* focus, Vec3* up) const {
    ASSERTMSG(position, "position");
    *position = m_position;
    if (focus)
        *focus = m_focus;
    if (up)
        *up = m_up;
}

void CMap::GetCameraRaw(Vec3* position, Vec3* focus, Vec3* up) const {
    *position = m_position;
    *focus = m_focus;
    *up = m_up;
}

float CMap::GetTerrainViewDistance() {
    auto* terrainClient = Module<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT);
    return terrainClient ? terrainClient->GetBuildDistance() : 0.0f;
}

// A limit of exactly 0 means no limit and asks for the plain height at the point; any other value
// is passed on as the z of the query. Without terrain the result is 0, which a caller can't tell
// from real ground at height 0.
float CMap::GetTerrainHeight(const Vec2& point, float heightLimit) {
    auto* terrain = Module<ITerrain>(MAP_MODULE_TERRAIN);
    if (!terrain)
        return 0.0f;
    if (heightLimit == 0.0f)
        return terrain->GetHeight(point);
    return terrain->GetHeightAt(Vec3{point.x, point.y, heightLimit}, 0);
}

// Keeps the point at least one unit inside the map rectangle before asking for the height. With x
// running from 0 to 100, 150 becomes 99 and -5 becomes 1. The lower bound is applied last, so it
// wins if the rectangle is narrower than two units. Needs the params module.
float CMap::GetTerrainHeightClamped(const Vec2& point, float heightLimit) {
    const RectF& rect = GetParams()->rect;
    Vec2 clamped = point;
    clamped.x = std::fmax(std::fmin(clamped.x, rect.x1 - 1.0f), rect.x0 + 1.0f);
    clamped.y = std::fmax(std::fmin(clamped.y, rect.y1 - 1.0f), rect.y0 + 1.0f);
    return GetTerrainHeight(clamped, heightLimit);
}

float CMap::GetShadowValue() {
    auto* shadow = Module<IShadow>(MAP_MODULE_SHADOW);
    return shadow ? shadow->GetShadowValue() : 0.0f;
}

// Takes the smaller of the terrain build distance and the environment's visibility at the camera's
// z, then shortens it if reduced is set. Terrain 6000 and environment 8000 give 6000, or 4200 when
// reduced. A missing terrain client or environment counts as 0, so the result is then not above 0.
float CMap::GetViewDistance(const Vec3& position, uint32_t reduced) {
    auto* env = Module<IEnvContext>(MAP_MODULE_ENVIRONMENT);
    const float envDistance = env ? env->GetVisibilityDistance(position.z) : 0.0f;
    const float terrainDistance = GetTerrainViewDistance();
    float distance = terrainDistance <= envDistance ? terrainDistance : envDistance;
    if (reduced)
        distance *= RESTART_VIEW_FACTOR;
    return distance;
}

uint32_t CMap::CollideCast(const Vec3& a, const Vec3& b, float radius, uint32_t d) {
    auto* collide = Module<ICollideScene>(MAP_MODULE_COLLIDE);
    return collide ? collide->Cast(a, b, radius, d) : 0;
}

// Without a collide module this returns 0 and leaves hitPosition unwritten. With one, hitPosition
// is overwritten whatever the result, so check the return value before using the point.
uint32_t CMap::CollideRayHit(const Vec3& from, const Vec3& to, Vec3* hitPosition) {
    auto* collide = Module<ICollideScene>(MAP_MODULE_COLLIDE);
    if (!collide)
        return 0;
    // Zeroed first, so hitPosition gets a defined value even if the query fills nothing in.
    MapCollideHit hit{};
    const uint32_t result = collide->RayQuery(from, to, COLLIDE_FILTER_ALL, &hit);
    *hitPosition = hit.position;
    return result;
}

//============================================================================
// Operations
//============================================================================

void CMap::ApplyPrefs() {
    if (auto* terrainClient = Module<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT))
        terrainClient->ApplyTerrainPrefs();
    if (auto* decal = Module<IMapDecal>(MAP_MODULE_DECAL))
        decal->ApplyPrefs();
    if (auto* prop = Module<IPropContext>(MAP_MODULE_PROP))
        prop->ReloadModels();
    if (auto* zone = Module<IZoneContext>(MAP_MODULE_ZONE))
        zone->ReloadModels();
    if (auto* shadow = Module<IShadow>(MAP_MODULE_SHADOW))
        shadow->UpdateQuality();
}

// Takes a reference on the scene, which must not be null, and replaces all three cameras; camera
// pointers fetched earlier should be fetched again. A shadow module is told of the scene only if
// it is already in the table.
void CMap::SetScene(CIGrScene* scene) {
    // The new reference comes before the old one is dropped, so setting the scene the map already
    // holds can't destroy it in between.
    scene->AddRef();
    RefCountPtrRelease(m_scene);
    m_scene = scene;
    CIGrCamera** cameras[] = {&m_mainCamera, &m_reflectionCamera, &m_auxCamera};
    for (CIGrCamera** camera : cameras) {
        RefCountPtrRelease(*camera);
        *camera = GrCameraCreate();
    }
    // The frustum calls below read the current transforms, so these are reset first to give the
    // new cameras a neutral start. They are not pushed or restored: the caller's projection and
    // view are identity afterwards.
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    for (CIGrCamera** camera : cameras) {
        GrCameraSetCurrentFrustum(*camera);
        GrCameraSetScene(*camera, m_scene);
    }
    GrCameraSetPassFlags(m_reflectionCamera, 1);
    GrCameraSetPassFlags(m_auxCamera, 2);
    if (auto* shadow = Module<IShadow>(MAP_MODULE_SHADOW))
        shadow->SetScene(m_scene);
}

void CMap::EnvironmentRefresh() {
    if (auto* env = Module<IEnvContext>(MAP_MODULE_ENVIRONMENT))
        env->Refresh();
}

void CMap::ResetModules() {
    if (auto* prop = Module<IPropContext>(MAP_MODULE_PROP))
        prop->Reset();
    if (auto* light = Module<ILightContext>(MAP_MODULE_LIGHT))
        light->Reset();
    if (auto* env = Module<IEnvContext>(MAP_MODULE_ENVIRONMENT))
        env->Reset();
    if (auto* audio = Module<IMapAudio>(MAP_MODULE_AUDIO))
        audio->Reset();
    if (auto* decal = Module<IMapDecal>(MAP_MODULE_DECAL))
        decal->ReapplyStaticFlags();
    if (auto* collide = Module<ICollideScene>(MAP_MODULE_COLLIDE))
        collide->Reset();
    // Makes the next Update behave as a restart, with the extra seconds and the shortened view
    // distance.
    m_flags &= ~FLAG_UPDATED;
}

// Out-of-range levels are pulled in, not rejected: 2 becomes 4 and 25 becomes 20. Props and zones
// receive the same clamped level.
void CMap::SetDetailLevel(uint32_t level) {
    level = MathClamp(level, DETAIL_LEVEL_MIN, DETAIL_LEVEL_MAX);
    if (auto* prop = Module<IPropContext>(MAP_MODULE_PROP))
        prop->SetDetailLevel(level);
    if (auto* zone = Module<IZoneContext>(MAP_MODULE_ZONE))
        zone->SetDetailLevel(level);
}

void CMap::ModuleEightCall(uint32_t a, uint32_t b) {
    if (auto* eight = Module<IModuleEight>(MAP_MODULE_EIGHT))
        eight->Call(a, b);
}

void CMap::SetTerrainLodBias(uint32_t flag) {
    if (auto* terrainClient = Module<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT))
        terrainClient->SetNearDetail(flag);
}

void CMap::SetGlobalScale(float value) {
    s_globalScale = value;
}

void CMap::NotifyListenerA(uint32_t a, uint32_t b, uint32_t c) {
    if (m_listener)
        m_listener->NotifyA(a, b, c);
}

void CMap::NotifyListenerB(uint32_t a, uint32_t b, uint32_t c) {
    if (m_listener)
        m_listener->NotifyB(a, b, c);
}

// The flag records the state even when there is no terrain client to act on it.
void CMap::SuspendTerrain() {
    m_flags |= FLAG_TERRAIN_SUSPENDED;
    if (auto* terrainClient = Module<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT))
        terrainClient->SetBaseBudget(1);
}

// Restores the base budget and also switches building on, which SuspendTerrain does not switch off
// itself.
void CMap::ResumeTerrain() {
    m_flags &= ~FLAG_TERRAIN_SUSPENDED;
    if (auto* terrainClient = Module<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT)) {
        terrainClient->SetBaseBudget(0);
        terrainClient->SetBuildEnabled(1);
    }
}

//============================================================================
// Frames
//============================================================================

void CMap::Update(float frameTime, const Vec3& position, const Vec3& focus, const Vec3& up) {
    CZone zone("MapUpdate");
    Advance(frameTime, position, focus, up);
}

// Clearing the flag first makes Advance treat this frame like the map's first, for example after
// the camera has jumped.
void CMap::UpdateRestart(float frameTime, const Vec3& position, const Vec3& focus, const Vec3& up) {
    m_flags &= ~FLAG_UPDATED;
    Advance(frameTime, position, focus, up);
}

// Shared body of Update and UpdateRestart. Order matters: values derived from the camera come
// first, then the modules, and the flag that ends a restart is set near the end.
void CMap::Advance(float frameTime, const Vec3& position, const Vec3& focus, const Vec3& up) {
    m_position = position;
    m_focus = focus;
    m_up = up;
    const Vec3 view = Sub(focus, position);
    const float lengthSq = view.x * view.x + view.y * view.y + view.z * view.z;
    // Normalises the view vector; a view of (3, 0, 4) has squared length 25, scale 0.2 and
    // direction (0.6, 0, 0.8). When focus equals position the scale is 0, giving a zero direction
    // instead of a division by zero.
    const float scale = lengthSq > 0.0f ? 1.0f / std::sqrt(lengthSq) : 0.0f;
    const Vec3 direction{view.x * scale, view.y * scale, view.z * scale};
    ModelSetView(position, direction);
    WorldStateSetCameraPos(position.x, position.y, position.z);
    WorldStateSetCameraFwd(direction.x, direction.y, direction.z);

    auto* env = Module<IEnvContext>(MAP_MODULE_ENVIRONMENT);
    auto* terrainClient = Module<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT);
    auto* water = Module<IWater>(MAP_MODULE_WATER);
    // Read once, before the flag is set again below. A restart frame of 0.016 seconds runs the
    // modules with 10.016, and its view distance is multiplied by 0.7.
    const bool restart = !(m_flags & FLAG_UPDATED);
    // Read before the environment updates, so the lights and the cube maps below work with the
    // value from before this frame's environment step.
    const float envValue = env ? env->GetCurrentValue() : 0.0f;
    const float viewDistance = GetViewDistance(position, restart);
    if (restart)
        frameTime += RESTART_EXTRA_SECONDS;
    // Null when the map has no params module, which avoids the assertion in GetParams; river and
    // props are handed that null.
    const MapParamsRecord* params = HasModule(MAP_MODULE_PARAMS) ? GetParams() : nullptr;

    // The area module is advanced for file mode 0 only, even if another mode has one.
    if (m_fileMode == 0) {
        CZone step("MapAreas");
        if (auto* area = Module<IAreaContext>(MAP_MODULE_AREA))
            area->Advance(frameTime);
    }
    {
        CZone step("MapAudio");
        if (auto* audio = Module<IMapAudio>(MAP_MODULE_AUDIO))
            audio->Update(frameTime, position, direction, up, viewDistance * 0.333f, focus);
    }
    {
        CZone step("MapBlock");
        if (auto* block = Module<IBlockContext>(MAP_MODULE_BLOCK))
            block->Update(focus);
    }
    {
        CZone step("MapDecal");
        if (auto* decal = Module<IMapDecal>(MAP_MODULE_DECAL))
            decal->Advance(frameTime, position, std::fmax(viewDistance * 0.5f, DECAL_RANGE_MIN));
    }
    {
        CZone step("MapEnvironment");
        if (env)
            env->Update(frameTime, position, direction, focus, water);
    }
    {
        CZone step("MapLights");
        if (auto* light = Module<ILightContext>(MAP_MODULE_LIGHT))
            light->Advance(focus, frameTime, envValue);
    }
    if (auto* morph = Module<IMorphRegion>(MAP_MODULE_MORPH_REGION)) {
        CZone step("MapMorphRegion");
        // Gets the unnormalised vector from position to focus, unlike the modules that take
        // direction.
        morph->Advance(frameTime, position, view);
    }
    {
        CZone step("MapShadows");
        if (auto* shadow = Module<IShadow>(MAP_MODULE_SHADOW))
            shadow->Update(m_mainCamera);
    }
    {
        CZone step("MapTrnUpdate");
        if (terrainClient) {
            terrainClient->UpdateCamera(position, focus, 1);
            terrainClient->Animate(frameTime);
        }
    }
    {
        CZone step("MapShoreUpdate");
        if (auto* shore = Module<IShoreManager>(MAP_MODULE_SHORE))
            shore->Update(position, frameTime);
    }
    {
        CZone step("MapCubeMapAdvance");
        if (auto* cubeMap = Module<ICubeMapManager>(MAP_MODULE_CUBE_MAP))
            cubeMap->Advance(m_position, CUBE_MAP_RANGE, frameTime, envValue);
    }
    {
        CZone step("MapRiverAdvance");
        if (auto* river = Module<IRiverContext>(MAP_MODULE_RIVER))
            river->Advance(frameTime, position, params, viewDistance, water);
    }
    // Fetched after the environment step, so the water advances with this frame's values; without
    // an environment it gets zeroed parameters.
    MapEnvWaterParams waterParams{};
    if (env)
        env->GetCurrentWater(&waterParams);
    {
        CZone step("MapWaterAdvance");
        if (water)
            water->Advance(frameTime, position, direction, &waterParams);
    }
    {
        CZone step("MapPropAdvance");
        if (auto* prop = Module<IPropContext>(MAP_MODULE_PROP))
            prop->Advance(frameTime, position, params, viewDistance, 0);
    }
    {
        CZone step("MapZoneAdvance");
        if (auto* zoneModule = Module<IZoneContext>(MAP_MODULE_ZONE))
            zoneModule->Advance(frameTime, position, focus, viewDistance, 0);
    }
    PagedImagePumpLoads();
    {
        CZone step("MapDebugUpdate");
        MapDebugUpdate(this, position, focus, up);
    }
    // Happens once in the life of the map: neither a reset nor a restart clears this flag.
    if (!(m_flags & FLAG_DEVICE_NOTIFIED)) {
        DeviceNotifyMapReady();
        m_flags |= FLAG_DEVICE_NOTIFIED;
    }
    m_flags |= FLAG_UPDATED;
    // The models advanced and animated since the last map frame (the model
    // step and the last frame's drawing) go to the performance figures.
    MapPerfSetModelCounts(ModelGetAnimatedCount2(), ModelGetAnimatedCount());
    // Cleared after being read, so models animated while this frame is drawn count towards the
    // next update's figures.
    ModelResetAnimateCounts();
    MapPerfUpdate(position, direction, frameTime);
}

// Passes the same flag to both halves, so a PostProcBeginScene is matched by PostProcEnd. Callers
// using the halves separately must keep them paired the same way.
void CMap::Render(float fieldOfView, float farDistance, uint32_t applyClearColour) {
    RenderBegin(fieldOfView, farDistance, applyClearColour);
    RenderEnd(applyClearColour);
}

// The main camera takes its frustum from the transforms current on entry, while the reflection
// camera is built from the position stored by the last update. The caller must therefore have set
// projection and view for that same camera.
void CMap::RenderBegin(float fieldOfView, float farDistance, uint32_t applyClearColour) {
    GrFlush();
    GrCameraSetCurrentFrustum(m_mainCamera);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    // Mirroring flips z for position and focus. The up vector is mirrored and then negated, so the
    // default up of (0, 0, -1) comes out unchanged. The pushes above and pops below leave the
    // caller's transforms as they were.
    GrTransIdentity(GR_TRANSFORM_VIEW);
    // The camera mirrored in the water plane.
    GrTransLookAt(GR_TRANSFORM_VIEW, Vec3{m_position.x, m_position.y, -m_position.z},
                  Vec3{m_focus.x, m_focus.y, -m_focus.z}, Vec3{-m_up.x, -m_up.y, m_up.z});
    const uint32_t reflections = MapGetPref(MAP_PREF_REFLECTIONS);
    // The near plane keeps a fixed ratio to the far one. A far distance of 20480 with preference 1
    // gives a reflection far plane of 15360 and a near plane of 15.
    const float reflectionFar = farDistance * REFLECTION_FACTORS[reflections < 3 ? reflections : 2];
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspectiveFov(GR_TRANSFORM_PROJECTION, fieldOfView, reflectionFar / 1024.0f, reflectionFar);
    GrCameraSetCurrentFrustum(m_reflectionCamera);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransPop(GR_TRANSFORM_VIEW, 1);

    // Stays zero without an environment, which makes the clear colour black.
    uint8_t haze[4] = {};
    auto* env = Module<IEnvContext>(MAP_MODULE_ENVIRONMENT);
    if (env)
        env->GetHazeColor(haze, 1);
    if (applyClearColour) {
        // Packs the first haze byte lowest: 0x10, 0x20, 0x30 become 0x302010. The fourth byte is
        // not used.
        const uint32_t colour =
            haze[0] | (static_cast<uint32_t>(haze[1]) << 8) | (static_cast<uint32_t>(haze[2]) << 16);
        PostProcBeginScene(1, colour);
    }
    PostProcSetViewDistance(GetTerrainViewDistance());
    uint32_t wantsReflection = 0;
    if (IWater* water = GetWater()) {
        // The water prepares first and is then asked whether it wants a reflection. The request is
        // taken even if the tests below turn the reflection down.
        water->PrepareRender();
        wantsReflection = water->TakeReflectionRequest();
    }
    // The mirror view is drawn only if the preference allows it, the water asked for it and the
    // camera is above the water plane at z 0; with the default up vector, negative z is up.
    CIGrCamera* reflection = reflections > 0 && m_position.z < 0.0f && wantsReflection ? m_reflectionCamera : nullptr;
    m_renderResult = PostProcRenderScene(m_mainCamera, reflection, POST_PROC_MODE, POST_PROC_FLAGS);
}

// The argument must match the applyClearColour given to RenderBegin. The shadow module closes its
// frame last, after the scene is drawn and post-processing has finished or its target was reset.
void CMap::RenderEnd(uint32_t endPostProcessing) {
    if (endPostProcessing)
        PostProcEnd();
    else
        PostProcResetTarget();
    if (auto* shadow = Module<IShadow>(MAP_MODULE_SHADOW))
        shadow->EndFrame();
}

}  // namespace NMap

float MapGetGlobalScale() {
    return NMap::s_globalScale;
}

//============================================================================
// The current map
//============================================================================

namespace {

// Returns the slot itself, not a copy, so MapThunkSetMap and MapThunkDestroyMap can write through
// it. Needs a PropContext.
NMap::CMap*& CurrentSlot() {
    PropContext* context = PropContextGet();
    ASSERTMSG(context, "PropContextGet()");
    return reinterpret_cast<NMap::CMap*&>(context->slot[PROP_SLOT_MAP]);
}

// The cast is unchecked, so id and T must belong together. An empty entry gives null, but an id
// past the table trips the assertion in GetModule.
template <typename T>
T* CurrentModule(uint32_t id) {
    NMap::CMap* map = CurrentSlot();
    ASSERTMSG(map, "map");
    return static_cast<T*>(map->GetModule(id));
}

}  // namespace

// Tolerates a missing PropContext as well as an empty slot, so it can be used to test for a map
// where the module getters below would assert.
NMap::CMap* MapThunkGetMap() {
    PropContext* context = PropContextGet();
    return context ? static_cast<NMap::CMap*>(context->slot[PROP_SLOT_MAP]) : nullptr;
}

bool MapThunkIsMapCreated() {
    return MapThunkGetMap() != nullptr;
}

void MapThunkSetMap(NMap::CMap* map) {
    NMap::CMap*& slot = CurrentSlot();
    // Setting the map that is already current keeps it alive. Otherwise the slot is rewritten only
    // after the old map has been deleted, so the new map is not yet current while the old one's
    // modules are destroyed.
    if (slot && slot != map)
        MemDelete(slot);
    slot = map;
}

// Does nothing without a PropContext, unlike MapThunkSetMap. The slot is cleared after the delete
// so that no later lookup finds the dead map.
void MapThunkDestroyMap() {
    if (!PropContextGet())
        return;
    NMap::CMap*& slot = CurrentSlot();
    MemDelete(slot);
    slot = nullptr;
}

NMap::IMapAudio* MapThunkGetAudio() {
    return CurrentModule<NMap::IMapAudio>(NMap::MAP_MODULE_AUDIO);
}
NMap::IMapDecal* MapThunkGetDecal() {
    return CurrentModule<NMap::IMapDecal>(NMap::MAP_MODULE_DECAL);
}
NMap::IEnvContext* MapThunkGetEnvironment() {
    return CurrentModule<NMap::IEnvContext>(NMap::MAP_MODULE_ENVIRONMENT);
}
NMap::ILightContext* MapThunkGetLight() {
    return CurrentModule<NMap::ILightContext>(NMap::MAP_MODULE_LIGHT);
}
NMap::IMorphRegion* MapThunkGetMorphRegion() {
    return CurrentModule<NMap::IMorphRegion>(NMap::MAP_MODULE_MORPH_REGION);
}
NMap::IPropContext* MapThunkGetProp() {
    return CurrentModule<NMap::IPropContext>(NMap::MAP_MODULE_PROP);
}
NMap::ITerrainClient* MapThunkGetTerrainClient() {
    return CurrentModule<NMap::ITerrainClient>(NMap::MAP_MODULE_TERRAIN_CLIENT);
}
NMap::IZoneContext* MapThunkGetZone() {
    return CurrentModule<NMap::IZoneContext>(NMap::MAP_MODULE_ZONE);
}
NMap::ICollideScene* MapThunkGetCollide() {
    return CurrentModule<NMap::ICollideScene>(NMap::MAP_MODULE_COLLIDE);
}
NMap::IAreaContext* MapThunkGetArea() {
    return CurrentModule<NMap::IAreaContext>(NMap::MAP_MODULE_AREA);
}
