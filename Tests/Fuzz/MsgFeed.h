#pragma once
// The message-connection targets' common road: after the first byte, which
// picks the piece size (1 to 32), the bytes reach an enciphered connection
// as plain server bytes, piece by piece, until they end or the connection
// closes. A failed dispatch always says why.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"

#include <algorithm>

inline void FuzzFeedInPieces(MsgTest::CConn& conn, const uint8_t* data, size_t size) {
    FUZZ_CHECK(conn.mc && MsgConnGetMode(conn.mc) == MSGCONN_MODE_ENCRYPTED);
    if (!size)
        return;
    const size_t piece = 1 + data[0] % 32;
    for (size_t at = 1; at < size && MsgConnIsOpen(conn.mc); at += piece) {
        const size_t n = std::min(piece, size - at);
        const MsgResult result = conn.Feed(FuzzBytes(data + at, data + at + n));
        if (!result.IsSuccess())
            FUZZ_CHECK(result.error != nullptr);
    }
}
