/*
 * Owns the physics world of one map, builds it from a packed collision chunk or from the map
 * extent alone, and advances it in fixed steps. Creation computes the bounds, then makes the
 * world, then adds terrain and instances inside a batch that inserts them together. Each advance
 * moves a time marker and steps the colliders and the world until they catch up, with
 * notifications deferred while the world runs and queued collider work drained afterwards. Shape
 * caches share reference-counted shapes, and the section tables tie prop ids to platform colliders
 * so that platform-relative positions can be resolved.
 */
#include "Engine/Map/Collide/CoScene.h"

#include "Core/Basics/StrBuf.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Collide/CoCollider.h"
#include "Engine/Map/Collide/CoHelper.h"
#include "Engine/Map/Collide/CoListeners.h"
#include "Engine/Map/Collide/CoModels.h"
#include "Engine/Map/Collide/CoVec.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstdio>

namespace MapCollide {

namespace {

constexpr uint32_t SCENE_GROW_STEP = 64;
constexpr uint32_t SCENE_DICTIONARY_CAPACITY = 8;
// In kit units, where one unit is 32 map units, so the broadphase box reaches 6144 map units past
// the content on every side.
constexpr float BROADPHASE_MARGIN = 192.0f;
// Also in kit units: 96 map units are taken off each horizontal side.
constexpr float INNER_MARGIN = 3.0f;

ICollideScene* s_currentScene = nullptr;

uint32_t FloatBits(float value) {
    // Copying the bytes reads the float's bits without breaking the aliasing rules. The hash sees
    // bits, not values, so 0.0f and -0.0f go in as different numbers.
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

uint32_t CollideHashFloat(float value) {
    // Folding the upper half into the lower matters because simple floats have an empty lower
    // half: 1.0f is 0x3F800000 and folds to 0x3F803F80.
    const uint32_t b = FloatBits(value);
    const uint32_t t = (b ^ (b >> 16)) * 1025u;
    return t ^ (t >> 6);
}

// The two hashes are shifted by different amounts, so order counts: a 2 by 4 key and a 4 by 2 key
// normally get different values.
uint32_t CollideHashFloatPair(float a, float b) {
    const uint32_t ha = CollideHashFloat(a);
    const uint32_t hb = CollideHashFloat(b);
    return ((((ha * 16u + (hb >> 4)) ^ (ha << 10)) + (ha >> 6)) ^ (hb >> 3)) + hb * 32u;
}

uint32_t ShapeKeyTraits::Hash(const ShapeKey& key) {
    return CollideHashFloatPair(key.a, key.b);
}

uint32_t ShapeKey1Traits::Hash(const float& key) {
    return CollideHashFloat(key);
}

// The lists are intrusive, and each offset names the link field it uses. Active and idle share
// m_stepLink, so a collider can be on only one of them. Cleanup and refresh have their own links,
// so it can wait in both queues while it stays on a step list.
CCollideScene::CCollideScene()
    : m_props(SCENE_DICTIONARY_CAPACITY), m_modelBodies(ListLinkOffset(&CModelRigidBody::m_link)),
      m_boxShapes(SCENE_DICTIONARY_CAPACITY), m_capsuleShapes(SCENE_DICTIONARY_CAPACITY),
      m_unusedShapes(SCENE_DICTIONARY_CAPACITY), m_sphereShapes(SCENE_DICTIONARY_CAPACITY),
      m_activeColliders(ListLinkOffset(&CColliderBase::m_stepLink)),
      m_idleColliders(ListLinkOffset(&CColliderBase::m_stepLink)),
      m_colliderCleanupList(ListLinkOffset(&CColliderBase::m_cleanupLink)),
      m_colliderRefreshList(ListLinkOffset(&CColliderBase::m_refreshLink)),
      m_propSections(SCENE_DICTIONARY_CAPACITY), m_propColliders(SCENE_DICTIONARY_CAPACITY),
      m_sectionColliders(SCENE_DICTIONARY_CAPACITY) {
    m_notifyArray.SetGrowStep(SCENE_GROW_STEP);
    m_obstacles.SetGrowStep(SCENE_GROW_STEP);
    m_terrains.SetGrowStep(SCENE_GROW_STEP);
    m_zones.SetGrowStep(SCENE_GROW_STEP);
    m_batchEntityArray.SetGrowStep(SCENE_GROW_STEP);
    m_batchPhantomArray.SetGrowStep(SCENE_GROW_STEP);
}

// Must not run during an advance, with queued collider work or with an open batch. Teardown goes
// from users to what they use: bodies leave the world, colliders and models go, then the world,
// then the shapes and listeners.
CCollideScene::~CCollideScene() {
    delete m_debugViewer;
    m_debugViewer = nullptr;
    ASSERTMSG(!IsAdvancing(), "!IsAdvancing()");
    ASSERTMSG(!m_colliderCleanupList.Head(), "!m_colliderCleanupList.Head()");
    ASSERTMSG(!m_colliderRefreshList.Head(), "!m_colliderRefreshList.Head()");
    if (m_world) {
        // Gathers the bodies that are in a world so that one call removes them all before their
        // colliders are deleted.
        TFArray<Physics::CBody*> bodies;
        for (TList<CColliderBase>* list : {&m_activeColliders, &m_idleColliders})
            for (CColliderBase* c = list->Head(); c; c = list->Next(c))
                if (c->GetBody() && c->GetBody()->GetWorld())
                    bodies.Add(c->GetBody());
        m_world->RemoveBodies(bodies.Ptr(), bodies.Count());
    }
    // The loop takes the head again after each delete, so it ends only because destroying a
    // collider takes it off its list.
    for (TList<CColliderBase>* list : {&m_activeColliders, &m_idleColliders})
        while (CColliderBase* c = list->Head())
            delete c;
    ASSERTMSG(m_batchRefCount == 0, "m_batchRefCount == 0");
    if (m_world) {
        TFArray<Physics::CBody*> bodies;
        for (CModelRigidBody* body = m_modelBodies.Head(); body; body = m_modelBodies.Next(body))
            if (body->GetWorld())
                bodies.Add(body);
        m_world->RemoveBodies(bodies.Ptr(), bodies.Count());
    }
    m_modelBodies.UnlinkAll();
    for (auto it = m_props.begin(); it != m_props.end(); ++it)
        MemDelete(it.Value());
    m_props.Clear();
    for (CModelTerrain* terrain : m_terrains)
        MemDelete(terrain);
    for (CModelZone* zone : m_zones)
        MemDelete(zone);
    for (CModelObstacle* obstacle : m_obstacles)
        MemDelete(obstacle);
    m_terrains.Free();
    m_zones.Free();
    m_obstacles.Free();
    {
        // The kit lock covers both the world's deletion and the shape releases; CreateWorld takes
        // the same lock. The world goes first, while the caches still hold their shapes.
        CKitWorldLock lock;
        delete m_world;
        m_world = nullptr;
        // Gives back the one reference each cache entry kept from creation. A shape with other
        // holders lives on until they release it.
        for (auto* cache : {&m_boxShapes, &m_capsuleShapes, &m_unusedShapes}) {
            for (auto it = cache->begin(); it != cache->end(); ++it)
                it.Value()->Release();
            cache->Clear();
        }
        // The sphere cache is keyed by a single float, so it has a different type and cannot join
        // the loop above.
        for (auto it = m_sphereShapes.begin(); it != m_sphereShapes.end(); ++it)
            it.Value()->Release();
        m_sphereShapes.Clear();
        m_geometryCache.ReleaseShapes();
    }
    // The listeners were registered with the world by pointer, so they are deleted only once the
    // world is gone.
    delete m_border;
    delete m_contact;
    m_propSections.Clear();
    m_propColliders.Clear();
    m_sectionColliders.Clear();
    // Destroying a scene that is not the current one leaves the global pointer alone.
    if (s_currentScene == this)
        s_currentScene = nullptr;
}

// Reads m_broadMin and m_broadMax, so both must be set before the call. It may run only once per
// scene.
void CCollideScene::CreateWorld() {
    CKitWorldLock lock;
    ASSERTMSG(!m_world, "!m_world");
    Physics::WorldInfo info;
    info.boxMin = m_broadMin;
    info.boxMax = m_broadMax;
    info.collisionTolerance = 0.1f;
    m_world = new Physics::CWorld(info);
    m_border = new CListenerBorder(this);
    m_contact = new CListenerContact(this);
    m_world->SetBorderListener(m_border);
    m_world->SetContactListener(m_contact);
    // Starts with every pair among layers 1 and up switched off, so only the pairs enabled below
    // collide; 1 with 1 and 7 with 7, for instance, stay off. Pairs with layer 0 are left at the
    // world's default.
    for (uint32_t a = 1; a < Physics::LAYER_COUNT; ++a)
        for (uint32_t b = 1; b < Physics::LAYER_COUNT; ++b)
            m_world->EnableLayerPair(a, b, false);
    for (uint32_t a : {4u, 9u, 10u, 11u, 12u})
        for (uint32_t b = 1; b <= 6; ++b)
            m_world->EnableLayerPair(a, b, true);
    for (uint32_t b : {1u, 2u, 5u})
        m_world->EnableLayerPair(7, b, true);
    m_world->EnableLayerPair(8, 2, true);
    m_world->EnableLayerPair(3, 1, true);
    m_world->EnableLayerPair(3, 2, true);
    m_debugViewer = new CDebugViewer(m_world);
}

// Returns 0 when the packfile has no collision chunk. That happens before a world is made, so the
// caller can still run CreateEmpty on the same scene.
uint32_t CCollideScene::LoadFromPackfile(ICollideMapSource* map, const RectF& extent, const RectF& activeRegion,
                                         NPackFile::CPackFile* packfile) {
    ASSERTMSG(packfile, "packFile");
    m_map = map;
    m_mapRegion = extent;
    m_activeRegion = MathRectIntersect(extent, activeRegion);
    // An active region that does not overlap the map leaves an empty or inverted rectangle, and
    // the whole extent is used instead.
    if (m_activeRegion.x0 >= m_activeRegion.x1 || m_activeRegion.y0 >= m_activeRegion.y1)
        m_activeRegion = extent;
    const PackMapCollideV14* chunk = CollideChunkLock(packfile);
    if (!chunk)
        return 0;
    m_contentMin = chunk->boundsMin;
    m_contentMax = chunk->boundsMax;
    // A minimum corner of exactly zero is taken to mean that the chunk has no bounds. The maximum
    // is not looked at, and both corners are replaced from the map extent and the default heights.
    if (m_contentMin.x == 0.0f && m_contentMin.y == 0.0f && m_contentMin.z == 0.0f) {
        m_contentMin = Vec3{extent.x0 / 32.0f, extent.y0 / 32.0f, COLLIDE_EMPTY_Z_MIN};
        m_contentMax = Vec3{extent.x1 / 32.0f, extent.y1 / 32.0f, COLLIDE_EMPTY_Z_MAX};
    }
    // The inner box follows the active region, not the content, and keeps the content's full
    // height. An active x range of 0 to 3200 becomes 0 to 100 kit units, then 3 to 97.
    m_innerMin = Vec3{m_activeRegion.x0 / 32.0f + INNER_MARGIN, m_activeRegion.y0 / 32.0f + INNER_MARGIN,
                      m_contentMin.z};
    m_innerMax = Vec3{m_activeRegion.x1 / 32.0f - INNER_MARGIN, m_activeRegion.y1 / 32.0f - INNER_MARGIN,
                      m_contentMax.z};
    // The broadphase box comes from the content bounds instead, so it covers the map even when the
    // active region is small.
    m_broadMin = Vec3{m_contentMin.x - BROADPHASE_MARGIN, m_contentMin.y - BROADPHASE_MARGIN,
                      m_contentMin.z - BROADPHASE_MARGIN};
    m_broadMax = Vec3{m_contentMax.x + BROADPHASE_MARGIN, m_contentMax.y + BROADPHASE_MARGIN,
                      m_contentMax.z + BROADPHASE_MARGIN};
    CreateWorld();
    // Everything created up to EndBatch is collected and put into the world in one go.
    BeginBatch();
    CreateTerrainBlocks();
    // The returned index is needed by CreateInstances, so geometry has to load first.
    const uint32_t firstGeometry = m_geometryCache.LoadChunk(chunk, nullptr);
    CreateInstances(chunk, firstGeometry);
    EndBatch();
    // The chunk is read until the instances exist, so it is unlocked last; the pointer must not be
    // used after this.
    packfile->UnlockChunk(HAVK_CHUNK_ID);
    return 1;
}

// Sets up terrain only, with the whole extent as active region. It serves maps without a packfile
// and follows a LoadFromPackfile that returned 0, overwriting the regions that call had set.
void CCollideScene::CreateEmpty(ICollideMapSource* map, const RectF& extent) {
    m_map = map;
    m_mapRegion = extent;
    m_activeRegion = extent;
    m_contentMin = Vec3{extent.x0 / 32.0f, extent.y0 / 32.0f, COLLIDE_EMPTY_Z_MIN};
    m_contentMax = Vec3{extent.x1 / 32.0f, extent.y1 / 32.0f, COLLIDE_EMPTY_Z_MAX};
    m_innerMin = Vec3{m_contentMin.x + INNER_MARGIN, m_contentMin.y + INNER_MARGIN, m_contentMin.z};
    m_innerMax = Vec3{m_contentMax.x - INNER_MARGIN, m_contentMax.y - INNER_MARGIN, m_contentMax.z};
    m_broadMin = Vec3{m_contentMin.x - BROADPHASE_MARGIN, m_contentMin.y - BROADPHASE_MARGIN,
                      m_contentMin.z - BROADPHASE_MARGIN};
    m_broadMax = Vec3{m_contentMax.x + BROADPHASE_MARGIN, m_contentMax.y + BROADPHASE_MARGIN,
                      m_contentMax.z + BROADPHASE_MARGIN};
    CreateWorld();
    BeginBatch();
    CreateTerrainBlocks();
    EndBatch();
}

// The caller owns the result. The scene is not made current here, and activeRegion has no effect
// when the empty scene is built.
CCollideScene* CollideSceneCreate(ICollideMapSource* map, NPackFile::CPackFile* packfile, const RectF& activeRegion) {
    CCollideScene* scene = new CCollideScene();
    const RectF extent = map->GetExtent();
    if (!packfile || !scene->LoadFromPackfile(map, extent, activeRegion, packfile))
        scene->CreateEmpty(map, extent);
    return scene;
}

// Stepping --------------------------------------------------------------------

void CCollideScene::KitAdvance(float seconds) {
    // The flag stays up until after Flush, so handlers of the deferred notifications still run as
    // part of the advance. Both drains wait until it is down.
    m_flags |= FLAG_ADVANCING;
    m_notifyQueue.BeginDefer();
    // Adds to the marker rather than setting the time, so the part of a frame that does not fill a
    // step carries over to the next call.
    m_world->SetFrameTimeMarker(m_world->GetFrameTimeMarker() + double(seconds));
    m_world->AdvanceTime();
    m_notifyQueue.Flush();
    m_flags &= ~FLAG_ADVANCING;
    DrainCleanup();
    DrainRefresh();
}

void CCollideScene::KitStep() {
    // Same bracket as KitAdvance, but the world moves by exactly one fixed step.
    m_flags |= FLAG_ADVANCING;
    m_notifyQueue.BeginDefer();
    m_world->Step(COLLIDE_STEP_SECONDS);
    m_notifyQueue.Flush();
    m_flags &= ~FLAG_ADVANCING;
    DrainCleanup();
    DrainRefresh();
}

// Turns a variable frame time into whole fixed steps: KitAdvance moves the marker, and the loop
// steps until the world is no longer short of it. One call may run no step or several.
void CCollideScene::Advance(float seconds) {
    if (!m_world)
        return;
    const uint32_t before = m_stepCounter;
    KitAdvance(seconds);
    while (m_world->IsShortOfMarker()) {
        // Counted before the callbacks, so begin and end of a step report the same number.
        ++m_stepCounter;
        for (uint32_t i = 0; i < m_notifyArray.Count(); ++i)
            m_notifyArray[i].notify->OnStepBegin(COLLIDE_STEP_MS, m_stepCounter);
        const double time = m_world->GetCurrentTime();
        for (CColliderBase* c = m_activeColliders.Head(); c;) {
            // The successor is read first because Step may move the collider to another list,
            // which would change its link.
            CColliderBase* next = m_activeColliders.Next(c);
            c->Step(time);
            c = next;
        }
        // OnStepEnd comes after the colliders have stepped but before KitStep moves the physics
        // world.
        for (uint32_t i = 0; i < m_notifyArray.Count(); ++i)
            m_notifyArray[i].notify->OnStepEnd(COLLIDE_STEP_MS, m_stepCounter);
        KitStep();
    }
    if (m_debugViewer && m_stepCounter != before)
        m_debugViewer->Step(float(m_stepCounter - before) * COLLIDE_STEP_SECONDS);
}

// Takes colliders out of the scene without deleting them here. One advance and step run first to
// settle pending work, and the last KitAdvance drains what the removals queued.
void CCollideScene::RemoveAllColliders() {
    ASSERTMSG(!IsAdvancing(), "!IsAdvancing()");
    if (!m_world)
        return;
    KitAdvance(COLLIDE_STEP_SECONDS);
    KitStep();
    for (TList<CColliderBase>* list : {&m_activeColliders, &m_idleColliders}) {
        for (CColliderBase* c = list->Head(); c;) {
            CColliderBase* next = list->Next(c);
            c->RemoveFromScene();
            c = next;
        }
    }
    KitAdvance(COLLIDE_STEP_SECONDS);
}

void CCollideScene::DrainCleanup() {
    // The queue is moved to a local list, so the loop handles only what was waiting at the start.
    // RunDeferred must not queue more cleanup, as the closing assert checks.
    TList<CColliderBase> local(m_colliderCleanupList.LinkOffset());
    local.InsertRange(&m_colliderCleanupList, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    while (CColliderBase* c = local.Head()) {
        // Unlinked before the call, because the collider is not touched again afterwards.
        local.Unlink(c);
        c->RunDeferred();
    }
    ASSERTMSG(!m_colliderCleanupList.Head(), "!m_colliderCleanupList.Head()");
}

void CCollideScene::DrainRefresh() {
    // Same pattern as DrainCleanup. It also runs outside the step, after RemoveEntity and, on
    // request, RemovePhantom.
    TList<CColliderBase> local(m_colliderRefreshList.LinkOffset());
    local.InsertRange(&m_colliderRefreshList, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    while (CColliderBase* c = local.Head()) {
        local.Unlink(c);
        c->RunRefresh();
    }
    ASSERTMSG(!m_colliderRefreshList.Head(), "!m_colliderRefreshList.Head()");
}

// Notifies --------------------------------------------------------------------

void CCollideScene::AddNotify(ICollideSceneNotify* notify, int32_t priority) {
    // Keeps the array in ascending priority, with equal priorities in order of arrival: adding 5
    // to 0, 5, 5, 9 inserts at index 3. The scan goes on after the place is found so that the
    // assert can check every entry for a duplicate.
    uint32_t at = m_notifyArray.Count();
    for (uint32_t i = 0; i < m_notifyArray.Count(); ++i) {
        ASSERTMSG(m_notifyArray[i].notify != notify, "m_notifyArray[index].notify != notify");
        if (at == m_notifyArray.Count() && m_notifyArray[i].priority > priority)
            at = i;
    }
    m_notifyArray.InsertAt(NotifyEntry{notify, priority}, at);
}

void CCollideScene::RemoveNotify(ICollideSceneNotify* notify) {
    // If the notify was never added, index ends equal to the count, which the assert rejects.
    uint32_t index = 0;
    while (index < m_notifyArray.Count() && m_notifyArray[index].notify != notify)
        ++index;
    ASSERTMSG(index != m_notifyArray.Count(), "index != count");
    m_notifyArray.RemoveAt(index);
}

// Batches, entities and colliders ------------------------------------------------

void CCollideScene::BeginBatch() {
    // Batches nest. Only the outermost one expects empty arrays, since inner ones may begin with
    // objects already collected.
    if (m_batchRefCount == 0) {
        ASSERTMSG(m_batchPhantomArray.Count() == 0, "m_batchPhantomArray.Count() == 0");
        ASSERTMSG(m_batchEntityArray.Count() == 0, "m_batchEntityArray.Count() == 0");
    }
    ++m_batchRefCount;
}

void CCollideScene::EndBatch() {
    ASSERTMSG(m_batchRefCount > 0, "m_batchRefCount > 0");
    // Inner batches only lower the count; the outermost one inserts everything, phantoms before
    // bodies.
    if (--m_batchRefCount)
        return;
    m_world->AddPhantoms(m_batchPhantomArray.Ptr(), m_batchPhantomArray.Count());
    m_world->AddBodies(m_batchEntityArray.Ptr(), m_batchEntityArray.Count(), true);
    m_batchPhantomArray.Free();
    m_batchEntityArray.Free();
}

void CCollideScene::AddEntity(Physics::CBody* body) {
    // While a batch is open the body is only collected, so it has no world yet and must stay alive
    // until EndBatch or RemoveEntity.
    if (m_batchRefCount) {
        m_batchEntityArray.Add(body);
        return;
    }
    m_world->AddBodies(&body, 1, true);
}

void CCollideScene::RemoveEntity(Physics::CBody* body) {
    // Drops a body still waiting in an open batch, or EndBatch would add it after its removal. The
    // step back rechecks the slot just filled; at index 0 the unsigned value wraps and the loop's
    // increment brings it back to 0.
    for (uint32_t i = 0; i < m_batchEntityArray.Count(); ++i)
        if (m_batchEntityArray[i] == body)
            m_batchEntityArray.RemoveAt(i--);
    // A body that was only collected is finished at this point.
    if (!body->GetWorld())
        return;
    m_world->RemoveBodies(&body, 1);
    DrainRefresh();
}

void CCollideScene::AddPhantom(Physics::CPhantom* phantom) {
    if (m_batchRefCount) {
        m_batchPhantomArray.Add(phantom);
        return;
    }
    m_world->AddPhantoms(&phantom, 1);
}

// Works like RemoveEntity, but with drainRefresh false the queued refreshes stay for a later
// drain.
void CCollideScene::RemovePhantom(Physics::CPhantom* phantom, bool drainRefresh) {
    for (uint32_t i = 0; i < m_batchPhantomArray.Count(); ++i)
        if (m_batchPhantomArray[i] == phantom)
            m_batchPhantomArray.RemoveAt(i--);
    if (!phantom->GetWorld())
        return;
    m_world->RemovePhantom(phantom);
    if (drainRefresh)
        DrainRefresh();
}

void CCollideScene::ActivateCollider(CColliderBase* collider) {
    // Platforms go to the head so that Advance steps them before the other colliders.
    if (collider->IsMovingPlatform())
        m_activeColliders.InsertHead(collider);
    else
        m_activeColliders.InsertTail(collider);
}

void CCollideScene::DeactivateCollider(CColliderBase* collider) {
    // Idle colliders get no Step call from Advance but are still covered by RemoveAllColliders and
    // the destructor.
    m_idleColliders.InsertTail(collider);
}

void CCollideScene::QueueColliderCleanup(CColliderBase* collider) {
    // A collider already waiting is not queued twice, so callers may ask repeatedly.
    if (!collider->m_cleanupLink.IsLinked())
        m_colliderCleanupList.InsertTail(collider);
}

void CCollideScene::QueueColliderRefresh(CColliderBase* collider) {
    if (!collider->m_refreshLink.IsLinked())
        m_colliderRefreshList.InsertTail(collider);
}

uint64_t CCollideScene::NextPropId() {
    // Skips ids in use: from 4, with 5 and 6 taken, the result is 7. The id is not reserved in
    // m_props, but the counter has moved on, so the next call gives another.
    do {
        ++m_idCounter;
    } while (m_props.Contains(m_idCounter));
    return m_idCounter;
}

// Shape caches ------------------------------------------------------------------

Physics::CShape* CCollideScene::GetBoxShape(float k0, float k1) {
    const ShapeKey key{k0, k1};
    Physics::CShape** found = m_boxShapes.Find(key);
    Physics::CShape* shape = found ? *found : nullptr;
    if (!shape) {
        // k0 is the full width in both x and y, and k1 the full height; the shape takes halves.
        // Sizes 2 and 3 give 1, 1 and 1.5.
        shape = Physics::ShapeCreateBox(Vec3{k0 * 0.5f, k0 * 0.5f, k1 * 0.5f});
        m_boxShapes.Set(key, shape);
    }
    // The cache keeps the creation reference and the caller gets its own, which it must release.
    // The capsule and sphere getters do the same.
    shape->AddRef();
    return shape;
}

Physics::CShape* CCollideScene::GetCapsuleShape(float radius, float height) {
    const ShapeKey key{radius, height};
    Physics::CShape** found = m_capsuleShapes.Find(key);
    Physics::CShape* shape = found ? *found : nullptr;
    if (!shape) {
        // The end centres sit one radius inside the ends, so the capsule stands on z 0. Radius 0.5
        // and height 2 give centres at 0.5 and 1.5, spanning 0 to 2. The height should be at least
        // twice the radius, or the centres change places.
        shape = Physics::ShapeCreateCapsule(Vec3{0, 0, radius}, Vec3{0, 0, height - radius}, radius);
        m_capsuleShapes.Set(key, shape);
    }
    shape->AddRef();
    return shape;
}

Physics::CShape* CCollideScene::GetSphereShape(float radius) {
    Physics::CShape** found = m_sphereShapes.Find(radius);
    Physics::CShape* shape = found ? *found : nullptr;
    if (!shape) {
        shape = Physics::ShapeCreateSphere(radius);
        m_sphereShapes.Set(radius, shape);
    }
    shape->AddRef();
    return shape;
}

// Map lookups ---------------------------------------------------------------

void CCollideScene::GetWorldBounds(Vec3* min, Vec3* max) {
    *min = Vec3{m_innerMin.x * 32.0f, m_innerMin.y * 32.0f, -m_innerMax.z * 32.0f};
    *max = Vec3{m_innerMax.x * 32.0f, m_innerMax.y * 32.0f, -m_innerMin.z * 32.0f};
}

void CCollideScene::SetCamera(const Vec3& from, const Vec3& to, const Vec3& up) {
    DebugSetCamera(from, to, up);
}

void CCollideScene::RegisterPlatformSection(uint32_t keyLow, uint32_t keyHigh, uint32_t sectionId) {
    // The two halves form one 64-bit key: low 5 and high 1 give 0x100000005.
    const uint64_t propId = (uint64_t(keyHigh) << 32) | keyLow;
    m_propSections.Set(propId, sectionId);
    // Section and collider may be registered in either order. This handles a collider that is
    // already there; RegisterFixedCollider looks up a section that came first.
    if (CColliderBase** found = m_propColliders.Find(propId)) {
        m_sectionColliders.Set(sectionId, *found);
        (*found)->SetPlatformSectionId(sectionId);
    }
}

// Start with a cursor of 0 and repeat until 0 is returned. The cursor is a position in dictionary
// order, so changing the table between calls can skip or repeat entries.
uint32_t CCollideScene::EnumeratePlatformSections(uint32_t* cursor, uint64_t* propId, uint32_t* sectionId) {
    uint32_t index = 0;
    for (auto it = m_propSections.begin(); it != m_propSections.end(); ++it, ++index) {
        // Each call walks from the beginning: a cursor of 2 passes two entries, returns the third
        // and becomes 3.
        if (index < *cursor)
            continue;
        *cursor = index + 1;
        *propId = it.Key();
        *sectionId = it.Value();
        return 1;
    }
    *propId = 0;
    *sectionId = 0xFFFFFFFFu;
    return 0;
}

// 0xFFFFFFFF stands for no section, here and in the colliders.
uint32_t CCollideScene::GetPropSection(uint64_t propId) {
    const uint32_t* found = m_propSections.Find(propId);
    return found ? *found : 0xFFFFFFFFu;
}

CColliderBase* CCollideScene::GetPlatformBase(uint32_t sectionId) {
    CColliderBase** found = m_sectionColliders.Find(sectionId);
    return found ? *found : nullptr;
}

ICollider* CCollideScene::GetPlatformSection(uint32_t sectionId) {
    CColliderBase* platform = GetPlatformBase(sectionId);
    return platform ? platform->GetCollider() : nullptr;
}

void CCollideScene::RegisterFixedCollider(CColliderBase* collider) {
    const uint64_t propId = collider->GetRegistryPropId();
    // A section the collider already has wins over the one in the table.
    if (collider->GetPlatformSectionId() == 0xFFFFFFFFu)
        if (const uint32_t* section = m_propSections.Find(propId))
            collider->SetPlatformSectionId(*section);
    // A collider without a section is still entered by prop id, so RegisterPlatformSection can
    // find it later.
    if (collider->GetPlatformSectionId() != 0xFFFFFFFFu)
        m_sectionColliders.Set(collider->GetPlatformSectionId(), collider);
    m_propColliders.Set(propId, collider);
}

void CCollideScene::RegisterPlatform(CColliderBase* collider) {
    ASSERTMSG(collider->GetPlatformSectionId() != 0xFFFFFFFFu,
              "collider->GetPlatformSectionId() != POINT_INVALID_SECTION");
    // Registered before the callbacks, so a listener can already look the platform up by its
    // section.
    RegisterFixedCollider(collider);
    const uint64_t propId = collider->GetRegistryPropId();
    for (uint32_t i = 0; i < m_notifyArray.Count(); ++i)
        m_notifyArray[i].notify->OnPlatformSection(collider->GetPlatformSectionId(), uint32_t(propId),
                                                   uint32_t(propId >> 32));
}

// Entries go only if they still point to this collider, so a newer one registered under the same
// key survives. The prop-to-section mapping stays, and a collider created again for the prop gets
// its section back.
void CCollideScene::UnregisterFixedCollider(CColliderBase* collider) {
    const uint32_t section = collider->GetPlatformSectionId();
    if (section != 0xFFFFFFFFu) {
        CColliderBase** found = m_sectionColliders.Find(section);
        if (found && *found == collider)
            m_sectionColliders.Remove(section);
    }
    CColliderBase** found = m_propColliders.Find(collider->GetRegistryPropId());
    if (found && *found == collider)
        m_propColliders.Remove(collider->GetRegistryPropId());
}

// Takes kit units; the borders count as inside.
bool CCollideScene::BroadphaseContains(const Vec3& kit) const {
    return kit.x >= m_broadMin.x && kit.y >= m_broadMin.y && kit.z >= m_broadMin.z && kit.x <= m_broadMax.x &&
           kit.y <= m_broadMax.y && kit.z <= m_broadMax.z;
}

bool CCollideScene::BroadphaseContainsBox(const Vec3& min, const Vec3& max) const {
    // For an axis-aligned box the two extreme corners are enough, provided min does not exceed max
    // on any axis.
    return BroadphaseContains(min) && BroadphaseContains(max);
}

Vec3 CCollideScene::ClampToInner(const Vec3& kit) const {
    return VClamp(kit, m_innerMin, m_innerMax);
}

Vec3 CCollideScene::ToKitWorld(const Vec3& kit, uint32_t section, uint32_t frame) {
    // Every bit of the mask must be set for the point to count as platform-relative. The low 24
    // bits then name the platform, and an unknown one leaves the point unchanged.
    if ((section & POINT3F_SECTION_RELATIVE_MASK) != POINT3F_SECTION_RELATIVE_MASK)
        return kit;
    CColliderBase* platform = GetPlatformBase(section & 0xFFFFFFu);
    return platform ? platform->SectionToWorld(kit, frame) : kit;
}

Point3f CCollideScene::ToMapPosition(const Point3f& position) {
    // Returning early hands back the exact input, without a rounding trip through kit units.
    if (!Point3fIsRelative(position) || !GetPlatformBase(position.section & 0xFFFFFFu))
        return position;
    return CollideToMapPoint(ToKitWorld(CollideToKit(position), position.section, 0), 0);
}

Vec3 CCollideScene::ToKitPosition(const Point3f& position) {
    return ToKitWorld(CollideToKit(position), position.section, 0);
}

uint32_t CCollideScene::LoadDynamicManifest(const wchar* path) {
    return m_manifest.Load(path);
}

void CCollideScene::MapModelFilesToCollision(TFArray<uint32_t>* fileIds) {
    // The ids are replaced in place, so count and order stay the same.
    for (uint32_t& id : *fileIds)
        id = m_manifest.CollisionFileOf(id);
}

// Gives null for a name the manifest does not know and for a model without a model file.
CGeometry* CCollideScene::GetDynamicGeometry(const wchar* modelName) {
    const CDynamicManifest::Model* model = m_manifest.Find(modelName);
    if (!model)
        return nullptr;
    if (!model || !model->modelFile)
        return nullptr;
    return m_geometryCache.LoadGeometryFile(model->modelFile, model->collisionFile);
}

void CCollideScene::WriteKitMemoryStatistics(TFArray<uint8_t>* text) {
    char line[160];
    // Without a world the physics counts are reported as zero, while the cache counts are still
    // real.
    const Physics::WorldStats stats =
        m_world ? m_world->GetStats() : Physics::WorldStats{0, 0, 0, 0};
    const int n = snprintf(line, sizeof(line),
                           "bodies %u phantoms %u steps %u queries %u shapes %u geometries %u\n", stats.bodies,
                           stats.phantoms, stats.steps, stats.queries,
                           m_boxShapes.Count() + m_capsuleShapes.Count() + m_sphereShapes.Count(),
                           m_geometryCache.GetGeometryCount());
    // The text is appended without its terminating zero. With 54 fixed characters and six numbers
    // of at most 10 digits it needs 114, so the 160-byte buffer does not cut it.
    if (n > 0)
        text->AddArray(reinterpret_cast<const uint8_t*>(line), uint32_t(n));
}

// The debug viewer ---------------------------------------------------------------

uint32_t CCollideScene::DebugCaptureStart(const wchar* path) {
    return m_debugViewer ? m_debugViewer->CaptureStart(path) : 0;
}

void CCollideScene::DebugCaptureStop() {
    if (m_debugViewer)
        m_debugViewer->CaptureStop();
}

void CCollideScene::DebugSetCamera(const Vec3& from, const Vec3& to, const Vec3& up) {
    // From and to are positions and get the full conversion; up is a direction, so only its z is
    // flipped.
    if (m_debugViewer)
        m_debugViewer->SetCamera(CollideToKit(from), CollideToKit(to), CollideFlipZ(up));
}

uint32_t CCollideScene::DebugServeStart(uint32_t port) {
    return m_debugViewer ? m_debugViewer->ServeStart(port) : 0;
}

void CCollideScene::DebugServeStop() {
    if (m_debugViewer)
        m_debugViewer->ServeStop();
}

void CCollideScene::DebugSetTimers(bool on) {
    if (m_debugViewer)
        m_debugViewer->SetTimers(on);
}

}  // namespace MapCollide

// Null until a scene is set, and again once the current scene is destroyed.
ICollideScene* MapCollideScene() {
    return MapCollide::s_currentScene;
}

void MapCollideSceneSet(ICollideScene* scene) {
    // Only the pointer changes: the previous scene is not deleted, and ownership stays with the
    // caller.
    MapCollide::s_currentScene = scene;
}

// Needs a current scene and returns null without one.
ICollideShapeSphere* CollideShapeSphereCreate(float radius) {
    ICollideScene* scene = MapCollideScene();
    return scene ? scene->CreateShapeSphere(radius) : nullptr;
}
