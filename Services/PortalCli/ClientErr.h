#pragma once
// The 8-byte result record of the login layers: of game-client transactions,
// of server errors on the wire and of portal requests. Product 11 marks the
// game-client connection layer, product 1000 the portal client.

#include "Core/Basics/Types.h"
#include "Services/NetErr/NetErrInfo.h"

struct ClientErrInfo {
    uint16_t error;    // 0 success; CLIENT_ERR_PENDING while pending
    uint16_t product;  // who raised it
    uint16_t module;   // the module within the product
    uint16_t line;     // where it was raised
};
static_assert(sizeof(ClientErrInfo) == 8, "ClientErrInfo is 8 bytes");

constexpr uint16_t CLIENT_ERR_PENDING = 0xFFFF;
constexpr uint16_t CLIENT_PRODUCT_GC = 11;
constexpr uint16_t CLIENT_PRODUCT_PORTAL = 1000;

// Error codes of the login layers (names in the error-name table).
enum EClientErr : uint16_t {
    CLIENT_ERR_SUCCESS = 0,
    CLIENT_ERR_CANCELED = 1,
    CLIENT_ERR_GAME_CONNECT_FAILED = 5,
    CLIENT_ERR_DISCONNECTED = 7,
    CLIENT_ERR_BAD_PARAM = 10,
    CLIENT_ERR_TOKEN_INVALID = 14,
    CLIENT_ERR_DNS_FAILED = 26,
    CLIENT_ERR_TIMEOUT = 42,
    CLIENT_ERR_NOT_IMPLEMENTED = 51,
    CLIENT_ERR_AUTH_CONNECT_FAILED = 58,
    CLIENT_ERR_INVALID_PACKET = 63,
    CLIENT_ERR_NO_GAME_ACCOUNT = 1038,
    CLIENT_ERR_USER_NOT_ONLINE = 3007,
};

constexpr ClientErrInfo ClientErr(uint16_t error, uint16_t product, uint16_t module, uint16_t line) {
    return ClientErrInfo{error, product, module, line};
}

inline bool ClientErrEqual(const ClientErrInfo& a, const ClientErrInfo& b) {
    return a.error == b.error && a.product == b.product && a.module == b.module && a.line == b.line;
}

// Narrows a NetErrInfo: the low 16 bits of each number (-1, pending, becomes
// CLIENT_ERR_PENDING).
inline ClientErrInfo ClientErrInfoFromNet(const NetErrInfo& info) {
    NetErrInfoCompact compact;
    NetErrInfoToCompact(&info, &compact);
    return ClientErrInfo{compact.code, compact.server, compact.module, compact.line};
}

// Widens into a NetErrInfo without text.
inline void NetErrInfoFromClient(NetErrInfo* out, const ClientErrInfo& info) {
    NetErrInfoFromCompact(out, NetErrInfoCompact{info.error, info.product, info.module, info.line});
}
