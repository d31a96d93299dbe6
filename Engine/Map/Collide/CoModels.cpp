/*
 * Builds fixed physics bodies for terrain blocks, obstacles, props and zones, and puts them into
 * and out of the scene. Placements are converted from map units to kit units, a factor of 1/32,
 * and the body's user word holds an entity address, so that a hit leads back to its model. A
 * missing obstacle, prop or zone shape is replaced by the scene's fallback shape, while a terrain
 * block without a shape is dropped. A placed prop's new token or placement is only stored at
 * first; RefreshProps compares both with the live body and rebuilds the props that differ.
 */
#include "Engine/Map/Collide/CoModels.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Collide/CoScene.h"
#include "Services/Token/Token.h"

#include <cmath>

namespace MapCollide {

namespace {
constexpr uint32_t MEM_CATEGORY_COLLIDE = 137;
}  // namespace

// The tag shares the word with the address, so the address must have the mask bits clear and the
// tag must stay within them.
uintptr_t EntityToUserData(IEntity* entity, uintptr_t tag) {
    const uintptr_t word = reinterpret_cast<uintptr_t>(entity);
    ASSERTMSG(!(word & USER_DATA_BIT_MASK), "!(userData & USER_DATA_BIT_MASK)");
    return word | tag;
}

// Angles are in radians and turn about z first, then x, then y. The z angle is negated here and
// again in RotationToAngles, so the two undo each other. For (0, 0, pi/2), hz is -pi/4 and the
// result is about (0, 0, -0.707, 0.707).
Quat AnglesToRotation(const Vec3& angles) {
    const float hx = angles.x * 0.5f, hy = angles.y * 0.5f, hz = -angles.z * 0.5f;
    const float cx = cosf(hx), sx = sinf(hx), cy = cosf(hy), sy = sinf(hy), cz = cosf(hz), sz = sinf(hz);
    return Quat{cz * cy * sx + sz * sy * cx, cz * sy * cx - sz * cy * sx, sz * cy * cx - cz * sy * sx,
                cz * cy * cx + sz * sy * sx};
}

Vec3 RotationToAngles(const Quat& q) {
    // t is half the sine of the x angle, so the limit below means a sine of 0.999999, about 0.0014
    // radians from the pole. Branching off there also keeps asinf from an argument that rounding
    // pushed past 1.
    const float t = q.x * q.w - q.y * q.z;
    // Within float rounding of the pole the general formulas lose y and z.
    if (fabsf(t) >= 0.4999995f) {
        // At the pole y and z turn about the same axis and only their combination is known, so z
        // takes all of it: (pi/2, 0.4, 0) comes back as (pi/2, 0, 0.4).
        const float sign = t > 0 ? 1.0f : -1.0f;
        return Vec3{sign * float(M_PI) * 0.5f, 0.0f, sign * 2.0f * atan2f(q.y, q.w)};
    }
    return Vec3{asinf(2.0f * t), atan2f(2.0f * (q.x * q.z + q.y * q.w), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)),
                -atan2f(2.0f * (q.x * q.y + q.z * q.w), 1.0f - 2.0f * (q.x * q.x + q.z * q.z))};
}

// The block's z index runs along the map's sample y.
float TerrainHeightAt(const TerrainBlockSampler& sampler, int32_t x, int32_t z) {
    return sampler.terrain->GetTerrainHeight(sampler.sampleX + x, sampler.sampleY + z);
}

// The caller keeps its own shape reference and releases it afterwards. The body is not yet in a
// world.
CModelRigidBody* CollideBuildModelBody(Physics::CShape* shape, uint32_t layer, const Vec3& position,
                                       const Quat& rotation, bool keyframed, IEntity* entity) {
    Physics::BodyInfo info;
    info.shape = shape;
    info.layer = layer;
    info.position = position;
    info.rotation = rotation;
    info.motion = keyframed ? Physics::MOTION_KEYFRAMED : Physics::MOTION_FIXED;
    info.friction = 0.5f;
    info.restitution = 0.0f;
    CModelRigidBody* body = MEM_NEW(2, MEM_CATEGORY_COLLIDE, CModelRigidBody)(info);
    body->SetUserData(EntityToUserData(entity, 0));
    return body;
}

// The low two bits pick one of four shades: counter 5 gives a = 1, red 128 and blue 160, so
// 0xFF8000A0. At a = 3 the parts are 192 and 96, so none spills into the next byte.
uint32_t CollideObstacleColour(uint32_t counter) {
    const uint32_t a = counter & 3;
    return 0xFF000000u | ((96 + 32 * a) << 16) | (32 * (6 - a));
}

// The same shades with green in place of red: counter 5 gives 0xFF0080A0.
uint32_t CollidePropColour(uint32_t counter) {
    const uint32_t a = counter & 3;
    return 0xFF000000u | ((96 + 32 * a) << 8) | (32 * (6 - a));
}

// Models ----------------------------------------------------------------------

CModelTerrain::~CModelTerrain() {
    MemDelete(m_body);
}

void CModelTerrain::OnLeftWorldBounds() {
    LogPrintf(LOG_ERROR, u"Terrain crossed broadphase border");
}

CModelObstacle::~CModelObstacle() {
    MemDelete(m_body);
}

void CModelObstacle::OnLeftWorldBounds() {
    LogPrintf(LOG_ERROR, u"Obstacle crossed broadphase border");
}

// Answers for part 0 under the default token, and 0xFFFF without geometry.
uint16_t CModelObstacle::SurfaceOf(uint32_t triangle) const {
    return m_geometry ? m_geometry->SurfaceOf(COLLIDE_TOKEN_DEFAULT, 0, triangle) : 0xFFFF;
}

void CModelObstacle::SetDebugColour(uint32_t counter) {
    ASSERTMSG(m_body, "m_modelRigidBody");
    m_body->SetProperty(Physics::PROPERTY_DEBUG_COLOUR, CollideObstacleColour(counter));
}

// m_requestedToken is initialised from m_currentToken, which relies on the latter being declared
// first in the class.
CModelProp::CModelProp(CGeometry* geometry, uint64_t propId, uint64_t token, const Vec3& position,
                       const Quat& rotation, float scale)
    : m_geometry(geometry), m_propId(propId), m_currentToken(token ? token : COLLIDE_TOKEN_DEFAULT),
      m_requestedToken(m_currentToken), m_position(position), m_rotation(rotation), m_scale(scale) {
    // A missing variant is only logged; the prop keeps the token it was given.
    if (m_currentToken != COLLIDE_TOKEN_DEFAULT && geometry && !geometry->FindVariant(m_currentToken)) {
        wchar text[64];
        TokenToStringW(m_currentToken, text, 64);
        LogPrintf(LOG_PERF, u"Collision missing animation '%s' on propId='%I64u', file='%s'", text,
                  static_cast<unsigned long long>(propId), geometry->GetName());
    }
}

CModelProp::~CModelProp() {
    ReleaseBody();
}

void CModelProp::OnLeftWorldBounds() {
    LogPrintf(LOG_ERROR, u"Prop crossed broadphase border");
}

// The body must have left its world before this. Clearing the pointer makes the next BuildBody
// start from the stored placement.
void CModelProp::ReleaseBody() {
    MemDelete(m_body);
    m_body = nullptr;
}

// Without a body, the build takes the stored placement and the requested token. With one, it takes
// the live body's transform and the current token, so a moved prop stays where it is.
void CModelProp::BuildBody(CCollideScene* scene, uint32_t kind, bool keyframed, IEntity* userEntity) {
    Vec3 position = m_position;
    Quat rotation = m_rotation;
    uint64_t token = m_requestedToken;
    bool wasInWorld = false;
    if (m_body) {
        position = m_body->GetPosition();
        rotation = m_body->GetRotation();
        token = m_currentToken;
        wasInWorld = m_body->GetWorld() != nullptr;
        // The world must drop the body before ReleaseBody deletes it.
        if (wasInWorld) {
            Physics::CBody* body = m_body;
            m_body->GetWorld()->RemoveBodies(&body, 1);
        }
    }
    ReleaseBody();
    Physics::CShape* shape = m_geometry ? m_geometry->GetShape(token, m_scale) : nullptr;
    if (!shape)
        shape = scene->GetFallbackShape();
    m_kind = kind;
    // A userEntity other than the prop makes hits on this body lead to that entity instead.
    m_body = CollideBuildModelBody(shape, kind, position, rotation, keyframed, userEntity ? userEntity : this);
    shape->Release();
    if (wasInWorld) {
        Physics::CBody* body = m_body;
        scene->GetWorld()->AddBodies(&body, 1, true);
    }
}

bool CModelProp::ChangesShape(uint64_t token) const {
    return m_geometry && m_geometry->VariantsDiffer(token, m_currentToken);
}

bool CModelProp::TrySetAnimation(uint64_t token, bool* changed) {
    *changed = ChangesShape(token);
    // Stored only after the test, since ChangesShape compares against m_currentToken. The body is
    // left as it is; rebuilding it on a true result is up to the caller.
    m_currentToken = token;
    return *changed;
}

// Moves the body only. The stored placement stays, so for a prop in the scene's table RefreshProps
// sees the difference and rebuilds it at the placement.
void CModelProp::MoveBody(const Vec3& position, const Quat& rotation) {
    if (m_body)
        m_body->SetTransform(position, rotation);
}

void CModelProp::SetDebugColour(uint32_t counter) {
    if (m_body)
        m_body->SetProperty(Physics::PROPERTY_DEBUG_COLOUR, CollidePropColour(counter));
}

CModelZone::~CModelZone() {
    MemDelete(m_body);
}

void CModelZone::OnLeftWorldBounds() {
    LogPrintf(LOG_ERROR, u"Zone crossed broadphase border");
}

// The scene's side of the models ------------------------------------------------

void CCollideScene::AddModelBody(CModelRigidBody* body) {
    AddEntity(body);
    m_modelBodies.InsertTail(body);
}

// Takes the body out of the list and, if it is in one, out of the world. It does not delete the
// body, which still belongs to its model.
void CCollideScene::RemoveModelBody(CModelRigidBody* body) {
    ASSERTMSG(body, "node");
    m_modelBodies.Unlink(body);
    if (body->GetWorld()) {
        Physics::CBody* b = body;
        m_world->RemoveBodies(&b, 1);
        DrainRefresh();
    }
}

void CCollideScene::AddObstacle(CModelObstacle* obstacle, const Vec3& kitPosition) {
    ASSERTMSG(!obstacle->GetModelRigidBody(), "!modelObstacle->GetModelRigidBody()");
    Physics::CShape* shape = obstacle->m_geometry ? obstacle->m_geometry->GetShape(obstacle->m_token, 1.0f) : nullptr;
    if (!shape)
        shape = GetFallbackShape();
    obstacle->m_body = CollideBuildModelBody(shape, COLLIDE_LAYER_OBSTACLE, kitPosition, Quat{0, 0, 0, 1}, false, obstacle);
    shape->Release();
    // SetDebugColour asserts a body, so it has to follow the build.
    obstacle->SetDebugColour(NextDebugColourIndex());
    AddModelBody(obstacle->m_body);
    m_obstacles.Add(obstacle);
}

// The table is keyed by prop id, so a caller first rules out another prop under the same id, as
// CreateInstances does.
void CCollideScene::AddProp(CModelProp* prop) {
    prop->BuildBody(this, COLLIDE_LAYER_PROP, false, prop);
    prop->SetDebugColour(NextDebugColourIndex());
    AddModelBody(prop->m_body);
    m_props.Set(prop->GetPropId(), prop);
}

CModelProp* CCollideScene::FindProp(uint64_t propId) {
    CModelProp** found = m_props.Find(propId);
    return found ? *found : nullptr;
}

// Gives the prop back with its body still attached, for the caller to deal with; null for an
// unknown id.
CModelProp* CCollideScene::RemoveProp(uint64_t propId) {
    CModelProp* prop = FindProp(propId);
    if (!prop)
        return nullptr;
    m_props.Remove(propId);
    RemoveModelBody(prop->m_body);
    return prop;
}

void CCollideScene::AddZone(CModelZone* zone, const Vec3& kitPosition, const Quat& rotation, float scale) {
    ASSERTMSG(!zone->GetModelRigidBody(), "!modelZone->GetModelRigidBody()");
    zone->m_scale = scale;
    Physics::CShape* shape = zone->m_geometry ? zone->m_geometry->GetShape(COLLIDE_TOKEN_ZONE, scale) : nullptr;
    if (!shape)
        shape = GetFallbackShape();
    zone->m_body = CollideBuildModelBody(shape, COLLIDE_LAYER_ZONE, kitPosition, rotation, false, zone);
    shape->Release();
    AddModelBody(zone->m_body);
    m_zones.Add(zone);
}

void CCollideScene::AddTerrain(CModelTerrain* terrain, const Vec3& kitPosition, int32_t sampleX, int32_t sampleY) {
    ASSERTMSG(!terrain->GetModelRigidBody(), "!modelTerrain->GetModelRigidBody()");
    const TerrainBlockSampler sampler{m_map, sampleX, sampleY};
    // Kit z runs against map height, so the samples are negated: a height of 64 is stored as -64.
    // The 33rd sample of a row is the first of the next block, so neighbours meet at a shared
    // edge.
    float heights[TERRAIN_BLOCK_SAMPLES * TERRAIN_BLOCK_SAMPLES];
    for (uint32_t z = 0; z < TERRAIN_BLOCK_SAMPLES; ++z)
        for (uint32_t x = 0; x < TERRAIN_BLOCK_SAMPLES; ++x)
            heights[z * TERRAIN_BLOCK_SAMPLES + x] = -TerrainHeightAt(sampler, int32_t(x), int32_t(z));
    // The spacing of 3.0 is the 96 map units between samples divided by 32, and 1/32 brings the
    // heights to the same scale.
    Physics::CShape* shape = Physics::ShapeCreateHeightField(TERRAIN_BLOCK_SAMPLES, TERRAIN_BLOCK_SAMPLES, heights,
                                                             3.0f, 1.0f / 32.0f);
    if (!shape)
        return;
    // Layer 10 must match CModelTerrain::GetCollisionLayer: query masks test the body's layer,
    // while the kind of a hit comes from the entity.
    terrain->m_body = CollideBuildModelBody(shape, 10, kitPosition, Quat{0, 0, 0, 1}, false, terrain);
    shape->Release();
    AddModelBody(terrain->m_body);
    m_terrains.Add(terrain);
}

void CCollideScene::CreateTerrainBlocks() {
    int32_t rect[4];
    if (!m_map || !m_map->GetTerrainSampleRect(rect))
        return;
    const float mapX0 = m_mapRegion.x0;
    const float mapY1 = m_mapRegion.y1;
    // The last sample only closes the block before it, so no block starts there: a range from 0 to
    // 65 gives starts at 0 and 32.
    for (int32_t y = rect[1]; y < rect[3] - 1; y += int32_t(TERRAIN_BLOCK_CELLS)) {
        for (int32_t x = rect[0]; x < rect[2] - 1; x += int32_t(TERRAIN_BLOCK_CELLS)) {
            if (m_map->GetTerrainBlockFlags(x / 32, y / 32) & TERRAIN_BLOCK_FLAG_NO_COLLISION)
                continue;
            const float left = mapX0 + TERRAIN_SAMPLE_MAP_UNITS * float(x);
            // Map y falls as sample y grows, so the block reaches from top down by 3072, which is
            // 32 cells of 96 units.
            const float top = mapY1 - TERRAIN_SAMPLE_MAP_UNITS * float(y);
            const RectF block{left, top - 3072.0f, left + 3072.0f, top};
            if (!MathRectOverlaps(block, m_activeRegion))
                continue;
            CModelTerrain* terrain = MEM_NEW(2, MEM_CATEGORY_COLLIDE, CModelTerrain)();
            AddTerrain(terrain, Vec3{left / 32.0f, top / 32.0f, 0.0f}, x, y);
            // No body means that the height field could not be made, and the model was not added
            // to any list.
            if (!terrain->GetModelRigidBody())
                MemDelete(terrain);
        }
    }
}

void CCollideScene::CreateInstances(const PackMapCollideV14* chunk, uint32_t firstGeometry) {
    auto geometryAt = [&](uint32_t index) {
        // Entries count geometries from the start of their own chunk: with firstGeometry 10, index
        // 2 is cache entry 12.
        const uint32_t at = firstGeometry + index;
        ASSERTMSG(at < m_geometryCache.GetGeometryCount(), "index < m_count");
        return m_geometryCache.GetGeometry(at);
    };
    for (uint32_t i = 0; i < chunk->obsModels.count; ++i) {
        const PackMapCollideModelObsV14& entry = chunk->obsModels.data[i];
        const Vec3 translate = entry.translate;
        CGeometry* geometry = geometryAt(entry.geometryIndex);
        if (!geometry->InRegion(translate, m_activeRegion))
            continue;
        AddObstacle(MEM_NEW(2, MEM_CATEGORY_COLLIDE, CModelObstacle)(geometry), CollideToKit(translate));
    }
    for (uint32_t i = 0; i < chunk->propModels.count; ++i) {
        const PackMapCollideModelPropV14& entry = chunk->propModels.data[i];
        const Vec3 translate = entry.translate;
        const Vec3 rotate = entry.rotate;
        CGeometry* geometry = geometryAt(entry.geometryIndex);
        if (!geometry->InRegion(translate, m_activeRegion))
            continue;
        // A second prop under an id already placed keeps the first. The
        // packed record's fields are read into values of their own.
        const uint64_t token = entry.token;
        const auto sequence = entry.sequence;
        const float scale = entry.scale;
        if (FindProp(token))
            continue;
        // The entry's token serves as the prop id, and its sequence as the animation token.
        AddProp(MEM_NEW(2, MEM_CATEGORY_COLLIDE, CModelProp)(geometry, token, sequence,
                                                             CollideToKit(translate), AnglesToRotation(rotate),
                                                             scale));
    }
    for (uint32_t i = 0; i < chunk->zoneModels.count; ++i) {
        const PackMapCollideModelZoneV14& entry = chunk->zoneModels.data[i];
        const Vec3 translate = entry.translate;
        const Vec3 rotate = entry.rotate;
        CGeometry* geometry = geometryAt(entry.geometryIndex);
        if (!geometry->InRegion(translate, m_activeRegion))
            continue;
        const float scale = entry.scale;
        AddZone(MEM_NEW(2, MEM_CATEGORY_COLLIDE, CModelZone)(geometry), CollideToKit(translate), AnglesToRotation(rotate),
                scale);
    }
}

void CCollideScene::RefreshProps() {
    // Changed props are collected first, because the second loop removes from and adds to the
    // table that the first one walks.
    TFArray<CModelProp*> rebuild;
    for (auto it = m_props.begin(); it != m_props.end(); ++it) {
        CModelProp* prop = it.Value();
        CModelRigidBody* body = prop->GetModelRigidBody();
        if (!body)
            continue;
        bool changed = prop->GetRequestedToken() != prop->GetCurrentToken();
        const Vec3 at = body->GetPosition();
        const Vec3& want = prop->GetPlacementPosition();
        changed = changed || fabsf(at.x - want.x) > 0.001f || fabsf(at.y - want.y) > 0.001f ||
                  fabsf(at.z - want.z) > 0.001f;
        // r is the turn between the two rotations. For a small angle its vector part is half the
        // angle long, so the sum below is the squared angle, and 1e-6 stands for 0.001 radians.
        // Squaring makes q and -q count as equal.
        const Quat r = Physics::QuatMultiply(Physics::QuatConjugate(body->GetRotation()), prop->GetPlacementRotation());
        changed = changed || 4.0f * (r.x * r.x + r.y * r.y + r.z * r.z) >= 1e-6f;
        if (changed)
            rebuild.Add(prop);
    }
    for (CModelProp* prop : rebuild) {
        m_props.Remove(prop->GetPropId());
        RemoveModelBody(prop->m_body);
        // The old body must go before AddProp, or BuildBody would carry over its transform instead
        // of the stored placement.
        prop->ReleaseBody();
        // BuildBody does not update the current token. Left unset, it would still differ from the
        // requested one and the prop would be rebuilt at every refresh.
        prop->SetCurrentAnimation(prop->GetRequestedToken());
        AddProp(prop);
    }
}

}  // namespace MapCollide
