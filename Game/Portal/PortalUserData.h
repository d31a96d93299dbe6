#pragma once
// Packed user data: the key-value pairs a portal user publishes about its
// current character ("AppData" of a "UserInfo"). The network side packs them
// into a fixed record (PlPack, the registered user app-data packer); the
// client thread unpacks the record (PlUnpack), applies it to the user's data
// (PlUserDataApply) and fires one notification per kind of change
// (PlUserDataNotify).

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Portal/PortalModel.h"
#include "Services/Msg/MsgSchema.h"
#include "Services/TagList/TagList.h"

class ITempHeap;
namespace RapidXml {
class IXElem;
}

namespace PortalClient {

// Presence bits of the record, one per key.
enum EPlPresence : uint32_t {
    PL_HAS_CN = 0x0002,
    PL_HAS_CS = 0x0004,
    PL_HAS_LFG = 0x0008,
    PL_HAS_M = 0x0010,
    PL_HAS_P = 0x0020,
    PL_HAS_S = 0x0040,
    PL_HAS_IE = 0x0080,
    PL_HAS_IG = 0x0100,
    PL_HAS_IM = 0x0200,
    PL_HAS_QI = 0x0400,
    PL_HAS_PVP = 0x0800,
    PL_HAS_HS = 0x1000,
};

// Change bits of PlUserDataApply.
enum EPlChange : uint32_t {
    PL_CHANGE_ACHIEVEMENT = 0x001,
    PL_CHANGE_CRAFTING_0 = 0x002,
    PL_CHANGE_CRAFTING_1 = 0x004,
    PL_CHANGE_LEVEL = 0x008,
    PL_CHANGE_CHARACTER_NAME = 0x010,
    PL_CHANGE_PVP_PAIR = 0x020,
    PL_CHANGE_PROFESSION = 0x040,
    PL_CHANGE_LFG = 0x080,
    PL_CHANGE_SHARD = 0x100,
    PL_CHANGE_IE = 0x200,
    PL_CHANGE_LOCATION = 0x400,
    PL_CHANGE_QI = 0x800,
    PL_CHANGE_PVP = 0x1000,
};

constexpr uint32_t PL_CHARACTER_NAME_CHARS = 20;
constexpr uint32_t PL_SUMMARY_CHARS = 32;
constexpr uint32_t PL_UNKNOWN_KEYS_MAX = 255;
constexpr uint32_t PL_UNKNOWN_KEY_CHARS = 128;
// The largest packed record: its size travels in 16 bits.
constexpr uint32_t PL_PACKED_BYTES_MAX = 65535;
constexpr uint32_t PL_SUMMARY_VERSION = 1;

// The record, unpacked.
struct PlRecord {
    uint32_t presence = 0;
    uint32_t shard = 0;
    uint16_t ie = 0;
    Guid ig{};
    uint16_t im = 0;
    Guid pvp{};
    uint16_t qi = 0;
    wchar characterName[PL_CHARACTER_NAME_CHARS + 1] = {};
    wchar summary[PL_SUMMARY_CHARS + 1] = {};
    uint16_t mapId = 0;
    uint16_t sectorId = 0;
    uint32_t pvpPair[2] = {};
    uint8_t lfgValue = 0;
    uint8_t lfgGiven = 0;
    uint32_t unknownCount = 0;
};

struct PlCrafting {
    uint32_t discipline;
    uint32_t rating;
};

// The data of one user. A new user's data: both disciplines none, all else 0.
class CUserData {
public:
    virtual ~CUserData() = default;

    uint32_t achievementPoints = 0;
    wchar characterName[PL_CHARACTER_NAME_CHARS + 1] = {};
    uint32_t pvpPair[2] = {};
    uint32_t level = 0;
    uint32_t profession = 0;
    PlCrafting crafting[PORTAL_TRACKED_CRAFTING_DISCIPLINES] = {{PORTAL_CRAFTING_NONE, 0},
                                                                {PORTAL_CRAFTING_NONE, 0}};
    uint16_t ie = 0;
    Guid ig{};
    uint16_t im = 0;
    uint32_t shard = 0;
    uint16_t mapId = 0;
    uint16_t sectorId = 0;
    Guid pvp{};
    uint16_t qi = 0;
    // Bit 0: looking for group.
    uint32_t flags = 0;
};

// Packs the "AppData" element into buffer; data and bytes receive the
// record. False (with an Error line) when it cannot be packed.
bool PlPack(uint32_t changeId, const RapidXml::IXElem* appData, TFArray<uint8_t>* buffer, ITempHeap* heap,
            const void** data, uint32_t* bytes);
// Reads a packed record; false, with an Error line, for bytes that are not
// one whole valid record.
bool PlUnpack(const void* data, uint32_t bytes, PlRecord* out);

// What PlUserDataApply changed: the change bits, whether the
// looking-for-group flag really changed and the "IE" values before.
struct PlApplyResult {
    uint32_t changes = 0;
    bool lfgChanged = false;
    UserIeValues previousIe{};
};
PlApplyResult PlUserDataApply(CUserData* data, const PlRecord& record);
// Calls the context listeners for the changes, in the fixed order.
void PlUserDataNotify(IUser* user, const CUserData& data, const PlApplyResult& result, TTagList<IContextNotify>* listeners);

// Registers PlPack as the user app-data packer of the game-client layer;
// once per process.
void PlRegisterPacker();

}  // namespace PortalClient
