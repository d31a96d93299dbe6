/*
 * Implements GUID hashing and comparison and the records for listed games and tournament
 * configurations. A CUtConfig allocates its rotations as they are added and frees them in its
 * destructor.
 */
#include "Game/Pvp/PvpUtConfig.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

uint32_t GuidHash(const Guid& guid) {
    return HashBytes(&guid, sizeof(guid));
}

bool CNetGuid::operator==(const CNetGuid& other) const {
    // Copying into words avoids reading the GUID through a pointer of another type.
    uint32_t a[4], b[4];
    memcpy(a, &m_guid, sizeof(a));
    memcpy(b, &other.m_guid, sizeof(b));
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

namespace PvpCommon {

// The build id is read from this program, not passed in by the caller.
CPvpGame::CPvpGame(const Guid& guid, uint32_t typeByte, uint32_t capacity, uint32_t count, uint32_t serverValue,
                   uint32_t rotationIndex)
    : CNetGuid(guid),
      m_buildId(BuildGetId()),
      m_typeByte(typeByte),
      m_capacity(capacity),
      m_count(count),
      m_serverValue(serverValue),
      m_rotationIndex(rotationIndex) {}

CUtConfig::CUtConfig(const Guid& guid, const wchar* name, uint32_t configValue)
    : CNetGuid(guid), m_configValue(configValue) {
    m_rotations.SetGrowStep(64);
    // A null name becomes an empty one.
    StrCopy(m_name, name ? name : u"", PVP_CONFIG_NAME_COPY_CHARS);
}

CUtConfig::~CUtConfig() {
    // The array holds plain pointers, so each rotation must be freed here.
    for (CUtMapRotationData* rotation : m_rotations)
        MemDelete(rotation);
}

void CUtConfig::AddRotation(uint32_t mapId, uint32_t rotationByte, uint32_t maxPlayers, uint32_t rotationValue) {
    m_rotations.Add(MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED,
                            CUtMapRotationData)(mapId, rotationByte, maxPlayers, rotationValue));
}

const IPvpUtMapRotationData* CUtConfig::GetRotation(uint32_t index) const {
    // With two rotations, index 1 is the last valid one and index 2 gives null.
    return index < m_rotations.Count() ? m_rotations[index] : nullptr;
}

}  // namespace PvpCommon
