/*
 * Sends each decal request to the static or the dynamic pool and lets the grid follow the result.
 * The manager is the listener of both pools, so a decal that a pool adds or removes comes back
 * through OnDecalAdded and OnDecalRemoved and is filed or unfiled there. Callers see ids whose bit
 * 63 marks a static decal, while the pools see ids without it, so the bit is put on and taken off
 * here. Box queries go the other way, from the grid to the pools.
 */
#include "Engine/Effects/Decal/DecalManager.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

namespace Effects {

CDecalManager::CDecalManager(IDecalWorld* world, uint32_t dynamicCapacity, IDecalGraphics* graphics)
    : m_grid(world, graphics),
      m_staticPool(std::make_unique<CStaticDecalPool>(this)),
      m_dynamicPool(std::make_unique<CDynamicDecalPool>(this, dynamicCapacity)) {}

CDecalManager::~CDecalManager() {
    // The pools report their decals removed before the grid goes.
    m_staticPool.reset();
    m_dynamicPool.reset();
}

// The material is registered first because the pool may report the new decal to the grid before
// Create returns, and filing it needs the material.
DecalId CDecalManager::CreateDecal(const DecalCreateArgs& args, const DecalId& id) {
    m_grid.RegisterMaterial(args);
    // The invalid id passes through whole, since clearing a bit could turn it into an ordinary
    // one.
    const DecalId normalised = id == DECAL_ID_INVALID ? DECAL_ID_INVALID : id & ~DECAL_ID_TYPE_BIT;
    DecalId made = DECAL_ID_INVALID;
    switch (args.type) {
    case DECAL_TYPE_DYNAMIC:
        made = m_dynamicPool->Create(args);
        break;
    case DECAL_TYPE_STATIC:
        made = m_staticPool->Create(args, normalised);
        break;
    default:
        LogPrintf(LOG_ERROR, "Decal: unknown decal type %u (No valid case for switch variable 'args.type')",
                  args.type);
        return DECAL_ID_INVALID;
    }
    // Tested before the type bit goes on, so a refusal reaches the caller unaltered.
    if (made == DECAL_ID_INVALID)
        return DECAL_ID_INVALID;
    return args.type == DECAL_TYPE_STATIC ? made | DECAL_ID_TYPE_BIT : made;
}

void CDecalManager::DestroyDecal(const DecalId& id) {
    if (id == DECAL_ID_INVALID)
        return;
    if (id & DECAL_ID_TYPE_BIT)
        m_staticPool->Destroy(id & ~DECAL_ID_TYPE_BIT);
    else
        m_dynamicPool->Destroy(id);
}

// Both pools can use the same number, so a dynamic id must not get past this point.
void CDecalManager::ShowStaticDecal(const DecalId& id, int32_t visible) {
    ASSERTMSG((id & DECAL_ID_TYPE_BIT) != 0, "type == DECAL_TYPE_STATIC");
    m_staticPool->SetVisible(id & ~DECAL_ID_TYPE_BIT, visible != 0);
}

void CDecalManager::DestroyDecalsInBox(const Vec3& centre, const Vec3& halfExtents) {
    std::vector<CDecal*> found;
    m_grid.CollectInBox(centre, halfExtents, &found);
    // Ids first: destroying a decal may free the objects of the others' cell.
    std::vector<std::pair<uint32_t, DecalId>> ids;
    for (CDecal* decal : found)
        ids.emplace_back(decal->GetType(), decal->GetId());
    // These are bare pool ids; the type stored beside each one picks the pool.
    for (const auto& [type, id] : ids) {
        switch (type) {
        case DECAL_TYPE_DYNAMIC:
            m_dynamicPool->Destroy(id);
            break;
        case DECAL_TYPE_STATIC:
            m_staticPool->Destroy(id);
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'decal->GetType()'");
        }
    }
}

// Appends to out without clearing it.
void CDecalManager::GetDecalsInBox(const Vec3& centre, const Vec3& halfExtents, std::vector<DecalId>* out) {
    std::vector<CDecal*> found;
    m_grid.CollectInBox(centre, halfExtents, &found);
    for (CDecal* decal : found)
        out->push_back(decal->GetType() == DECAL_TYPE_STATIC ? decal->GetId() | DECAL_ID_TYPE_BIT : decal->GetId());
}

void CDecalManager::DestroyAllDecals() {
    m_dynamicPool->DestroyAll();
    m_staticPool->DestroyAll();
}

// Ageing comes first, so expired decals have left their cells before the grid picks and advances
// the active ones. The position must not be null.
void CDecalManager::Update(float dt, const Vec2* position, float radius) {
    m_dynamicPool->Age(dt);
    m_grid.Update(*position, radius, dt);
}

// A null modelId becomes 0, which matches every decal.
void CDecalManager::RetryStaticDecals(const Vec2* centre, const Vec2* halfSize, const uint64_t* modelId) {
    m_grid.Retry(*centre, *halfSize, modelId ? *modelId : 0);
}

}  // namespace Effects
