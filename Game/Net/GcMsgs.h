#pragma once
// The structures of the authentication and game-server messages as the
// message layer hands them to their handlers: the id in a 32-bit slot, then
// each field in its slot (integers of up to 4 bytes in 4, fixed blocks as
// they are, a string in its maximum, a count in 4 and its data in the
// maximum). A ClientErrInfo travels as four integer fields.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"
#include "Services/PortalCli/ClientErr.h"

namespace Gc {

// Auth message ids.
enum EGcAuthMsg : uint32_t {
    GC_AUTH_MSG_KEEP_ALIVE = 0,
    GC_AUTH_MSG_GREETING_NAMES = 1,
    GC_AUTH_MSG_GREETING_BUILD = 2,
    GC_AUTH_MSG_LOGIN = 5,
    GC_AUTH_MSG_CHARACTER_DELETE = 7,
    GC_AUTH_MSG_CHARACTER_SELECT = 10,
    GC_AUTH_MSG_LOGOUT = 12,
    GC_AUTH_MSG_SYSTEM_INFO = 15,
    GC_AUTH_MSG_OPTION = 22,
    GC_AUTH_MSG_CONFIG_CHUNK = 32,
    GC_AUTH_MSG_CONFIG_START = 33,
    GC_AUTH_MSG_SERVER_DATA_CRC = 35,
    GC_AUTH_MSG_FLAG = 38,
    GC_AUTH_MSG_REDIRECT = 41,
};

// Game message ids.
enum EGcGameMsg : uint32_t {
    GC_GAME_MSG_GOODBYE = 1,
    GC_GAME_MSG_FRAME_RATE = 2,
    GC_GAME_MSG_SESSION_END = 1,
    GC_GAME_MSG_DISCONNECT_EX = 2,
    GC_GAME_MSG_PING = 3,
    GC_GAME_MSG_ROUND_TRIP = 4,
    GC_GAME_MSG_VALUE = 5,
    GC_GAME_MSG_JOINED = 485,
};

struct MsgErrSlots {
    uint32_t error;
    uint32_t product;
    uint32_t module;
    uint32_t line;

    ClientErrInfo Get() const {
        return ClientErrInfo{static_cast<uint16_t>(error), static_cast<uint16_t>(product),
                             static_cast<uint16_t>(module), static_cast<uint16_t>(line)};
    }
};

struct MsgU32 {
    uint32_t id;
    uint32_t value;
};
struct MsgU32U32 {
    uint32_t id;
    uint32_t transId;
    uint32_t value;
};
struct MsgAuthError {  // 3, 37
    uint32_t id;
    uint32_t transId;
    MsgErrSlots err;
};
struct MsgAuthText {  // 4
    uint32_t id;
    uint32_t transId;
    wchar text[2048];
};
struct MsgAuthCharacter {  // 7, 40
    uint32_t id;
    uint32_t transId;
    uint8_t characterId[16];
    uint32_t value;
    wchar name[20];
    uint32_t dataBytes;
    uint8_t data[512];
};
struct MsgAuthAddress {  // 8
    uint32_t id;
    uint32_t transId;
    uint32_t value;
    uint8_t address[28];
    MsgErrSlots err;
};
struct MsgAuthRedirect {  // 9
    uint32_t id;
    uint32_t transId;
    uint32_t values[3];
    uint8_t address[28];
    uint32_t last;
};
struct MsgAuthLoginReply {  // 17
    uint32_t id;
    uint32_t transId;
    uint8_t accountId[16];
    uint8_t characterId[16];
    uint32_t valueC;
    uint32_t valueD;
    uint32_t valueE;
    uint32_t valueF;
    uint8_t blockG[32];
    uint32_t featureUnits;
    uint8_t features[800];
    uint8_t blockI[32];
};
struct MsgAuthConfigData {  // 22
    uint32_t id;
    uint32_t transId;
    uint32_t bytes;
    uint8_t data[1024];
};
struct MsgAuthServerData {  // 23
    uint32_t id;
    uint32_t bytes;
    uint8_t data[4096];
};
struct MsgAuthFeatures {  // 24
    uint32_t id;
    uint32_t transId;
    uint32_t units;
    uint8_t data[800];
};
struct MsgAuthFinished {  // 27
    uint32_t id;
    uint32_t transId;
    uint32_t values[2];
    MsgErrSlots err;
};
struct MsgAuthShardEntry {  // 32
    uint32_t id;
    uint32_t index;
    uint32_t total;
    uint32_t current;
    uint32_t average;
    uint32_t minimum;
    uint32_t maximum;
};

struct MsgGameSessionEnd {  // 1
    uint32_t id;
    MsgErrSlots err;
};
struct MsgGameDisconnectEx {  // 2
    uint32_t id;
    uint32_t code;
    wchar text[2048];
};
struct MsgGameJoined {  // 485
    uint32_t id;
    uint32_t transId;
    MsgErrSlots err;
};

// The portal context's game messages, in the first schema form: the 16-bit
// id, then the fields packed without padding, as MsgSendRaw takes them and
// the receive dispatch hands them over. 128 is registered and never sent.
enum EGcPortalMsg : uint16_t {
    GC_PORTAL_MSG_CREATE_SQUAD = 123,
    GC_PORTAL_MSG_RESERVED = 128,
    GC_PORTAL_MSG_REPRESENT_GUILD = 130,
    GC_PORTAL_MSG_LOOKING_FOR_GROUP = 140,
    GC_PORTAL_MSG_REQUEST_RESULT = 446,
};
struct __attribute__((packed)) MsgPortalCreateSquad {  // 123
    uint16_t id;
    uint32_t requestId;
};
struct __attribute__((packed)) MsgPortalRepresentGuild {  // 130; a zero id for none
    uint16_t id;
    uint8_t guildId[16];
};
struct __attribute__((packed)) MsgPortalLookingForGroup {  // 140
    uint16_t id;
    uint8_t lookingForGroup;
};
// Received: the outcome of a portal request that the game server carried.
struct __attribute__((packed)) MsgPortalRequestResult {  // 446
    uint16_t id;
    uint32_t requestId;
    uint16_t error;
    uint16_t product;
    uint16_t module;
    uint16_t line;

    ClientErrInfo Err() const { return ClientErrInfo{error, product, module, line}; }
};
static_assert(sizeof(MsgPortalCreateSquad) == 6, "message 123");
static_assert(sizeof(MsgPortalRepresentGuild) == 18, "message 130");
static_assert(sizeof(MsgPortalLookingForGroup) == 3, "message 140");
static_assert(sizeof(MsgPortalRequestResult) == 14, "message 446");

// Blocks 1 and 2 as the greeting sends them.
struct MsgAuthGreetingNames {
    uint32_t id;
    wchar userName[32];
    wchar computerName[32];
};
static_assert(sizeof(MsgAuthGreetingNames) == 132, "greeting message 1 is 132 bytes");
struct MsgAuthGreetingBuild {
    uint32_t id;
    uint32_t buildId;
    uint8_t machineId[16];
};
static_assert(sizeof(MsgAuthGreetingBuild) == 24, "greeting message 2 is 24 bytes");

static_assert(sizeof(MsgAuthLoginReply) == 924, "message 17");
static_assert(sizeof(MsgAuthCharacter) == 584, "message 7");
static_assert(sizeof(MsgAuthAddress) == 56, "message 8");

}  // namespace Gc

// Reads a NetAddress out of its 28 wire bytes.
inline NetAddress GcAddressFromBytes(const uint8_t bytes[28]) {
    NetAddress address;
    static_assert(sizeof(NetAddress) == 28, "NetAddress is 28 bytes");
    __builtin_memcpy(&address, bytes, sizeof(address));
    return address;
}
