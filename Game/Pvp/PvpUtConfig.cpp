#include "Game/Pvp/PvpUtConfig.h"

#include "Core/Basics/Hash.h"

uint32_t GuidHash(const Guid& guid) {
    return HashBytes(&guid, sizeof(guid));
}
