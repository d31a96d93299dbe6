/*
 * Keeps one reference-counted bone map for each (source, target) model pair in a process-wide
 * table. RetargeterGet finds the pair's map or builds it by matching bone names, and
 * RetargeterRelease removes and frees it when its count reaches zero. One mutex guards both the
 * table and the counts, so these functions hold it from start to finish. Map takes no lock, so a
 * caller must hold a reference for as long as it reads the map.
 */
#include "Engine/Model/ModelRetarget.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Model/ModelKit.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>

namespace NModel {

namespace {

constexpr uint32_t RETARGET_MEM_CATEGORY = 97;

using Pair = std::pair<const Kit::KitModel*, const Kit::KitModel*>;

struct Table {
    std::mutex mutex;
    std::map<Pair, CModelRetargeter*> pairs;
};

Table& TheTable() {
    static Table s_table;
    return s_table;
}

int32_t FindBoneByName(const Kit::KitSkeleton* skeleton, const char* name) {
    if (!skeleton || !name)
        return -1;
    // Unnamed bones never match, and the first bone wins when a name repeats.
    for (uint32_t i = 0; i < skeleton->BoneCount; ++i)
        if (skeleton->Bones[i].Name && !strcmp(skeleton->Bones[i].Name, name))
            return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

int32_t CModelRetargeter::Map(int32_t dest) const {
    ASSERTMSG(dest >= 0 && static_cast<uint32_t>(dest) < m_boneCount,
              "dest>= 0 && dest < m_value.to->Skeleton->BoneCount");
    return m_map[dest];
}

CModelRetargeter* RetargeterGet(const Kit::KitModel* source, const Kit::KitModel* target) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The key is ordered: (A, B) and (B, A) are separate entries with separate maps.
    auto it = table.pairs.find({source, target});
    if (it != table.pairs.end()) {
        ASSERTMSG(it->second->m_referenceCount > 0, "retargeter->m_referenceCount > 0");
        ++it->second->m_referenceCount;
        return it->second;
    }
    const Kit::KitSkeleton* to = target ? target->Skeleton : nullptr;
    const uint32_t boneCount = to ? to->BoneCount : 0;
    // The object and its map share one block, so one MemFree releases both. The header is rounded
    // up to a multiple of 8: a size of 41 would become 48, and the map would start there.
    const uint32_t header = (static_cast<uint32_t>(sizeof(CModelRetargeter)) + 7u) & ~7u;
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, header + 4u * boneCount, 8, 0, __FILE__, __LINE__,
                            RETARGET_MEM_CATEGORY, 0);
    auto* retargeter = ::new (memory) CModelRetargeter;
    ASSERTMSG(static_cast<void*>(retargeter) == memory, "(void*)retargeter == (void*)memory");
    retargeter->m_source = source;
    retargeter->m_target = target;
    retargeter->m_boneCount = boneCount;
    retargeter->m_map = reinterpret_cast<int32_t*>(static_cast<uint8_t*>(memory) + header);
    const Kit::KitSkeleton* from = source ? source->Skeleton : nullptr;
    for (uint32_t i = 0; i < boneCount; ++i)
        retargeter->m_map[i] = FindBoneByName(from, to->Bones[i].Name);
    retargeter->m_referenceCount = 1;
    table.pairs.emplace(Pair{source, target}, retargeter);
    return retargeter;
}

void RetargeterRelease(CModelRetargeter* retargeter) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    ASSERTMSG(retargeter->m_referenceCount > 0, "retargeter->m_referenceCount > 0");
    if (--retargeter->m_referenceCount)
        return;
    // The key is read from the object, so the entry must go before the destructor and MemFree run.
    table.pairs.erase({retargeter->m_source, retargeter->m_target});
    retargeter->~CModelRetargeter();
    MemFree(retargeter);
}

uint32_t RetargeterCount() {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return static_cast<uint32_t>(table.pairs.size());
}

}  // namespace NModel
