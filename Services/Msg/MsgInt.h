#pragma once
// The connection record, shared by the connection, the packer and the
// dispatcher. Not for the connection's users.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgSchema.h"

// Error states of a connection.
enum EMsgError : uint32_t {
    MSG_ERROR_NONE = 0,
    MSG_ERROR_DISPATCH_FAILED = 1,
    MSG_ERROR_BAD_COUNT = 2,
    MSG_ERROR_NO_HANDLER = 3,
};

struct MsgSendLimit {
    uint32_t periodMs = 0;
    uint32_t maximum = 0;
    TFArray<uint32_t> flushTimes;
};

struct MsgConn {
    IoSocket* socket = nullptr;
    uint32_t protocolId = 0;
    Msg::IMsgChannel* channel = nullptr;
    TLink<MsgConn> queueLink;
    MsgQueue* queue = nullptr;

    // Receive parse state.
    const Msg::CmdRecvEntry* recvCmdEntry = nullptr;
    const MsgRecvDef* recvDefEntry = nullptr;
    uint32_t recvCmd = 0;          // index of the current command
    uint32_t recvStructStart = 0;  // index of the first item command
    uint32_t recvStructCount = 0;  // items left, the current one included
    uint32_t recvFieldOffset = 0;  // bytes of the current piece taken so far
    uint32_t recvFieldBytes = 0;   // data bytes announced by the count field
    uint32_t recvFieldMaxBytes = 0;
    uint32_t recvPhase = 0;        // 0 the field's count, 1 its data, 2 its terminator
    uint32_t recvWrite = 0;        // structure bytes written
    uint32_t recvWireBytes = 0;    // wire bytes of the current message

    uint32_t open = 1;

    // Messages looked for in the current one-second window.
    uint32_t recvCharge = 0;
    uint32_t recvChargeStart = 0;
    uint32_t recvChargeHighwater = 0;

    TFArray<uint8_t> recvStream;
    uint32_t recvStart = 0;

    // The structure area at the record's end.
    uint8_t* structBuffer = nullptr;
    uint32_t structBytes = 0;

    MsgProp* prop = nullptr;

    uint32_t sendPos = 0;
    uint32_t sendEnabled = 1;
    MsgSendLimit sendLimit;

    uint32_t errorState = MSG_ERROR_NONE;
    int32_t msgId = -1;
    uint32_t mode = MSGCONN_MODE_CLIENT_START;
    MsgEncryptCallback encryptCallback = nullptr;
    uint8_t keyValue[MSG_KEY_VALUE_BYTES] = {};
    // A raw packet that a read cut short, until the rest arrives.
    uint8_t rawPart[255] = {};
    uint32_t rawPartBytes = 0;

    Crypt::CKeyRc4 recvCipher;
    Crypt::CKeyRc4 sendCipher;

    uint8_t sendBuffer[MSG_SEND_BUFFER_BYTES];
};

struct MsgQueue {
    uint32_t periodMs = 0;
    uint32_t lastFlush = 0;
    TList<MsgConn> conns{ListLinkOffset(&MsgConn::queueLink)};
};

namespace Msg {

// Writes count elements of elemBytes (1, 2, 4 or 8) little-endian to the
// send buffer, flushing it whenever it cannot take the next elements.
void MsgConnWrite(MsgConn* mc, const void* data, uint32_t elemBytes, uint32_t count);
// Enciphers and writes the send buffer; only in MSGCONN_MODE_ENCRYPTED.
void MsgConnFlushSend(MsgConn* mc);
// The end of every send: count, queue, and flush unless the limit holds.
void MsgConnSendDone(MsgConn* mc, uint32_t msgId, uint32_t wireBytes);
bool MsgConnCanSend(const MsgConn* mc);

// Runs the receive stream's dispatch over the unread deciphered bytes.
void DispatchStream(MsgResult* result, MsgConn* mc, void* userData);

// Sets up an RC4 state from a key of at most 20 bytes: zero-padded to 20,
// mixed, then keyed.
void MsgRc4Init(Crypt::CKeyRc4* cipher, uint32_t keyBytes, const void* key);

void ResultSet(MsgResult* result, const MsgConn* mc, const char* error, const char* function, const char* file,
               uint32_t line);
void ResultSuccess(MsgResult* result, const MsgConn* mc);

}  // namespace Msg

// Test seam: while set, the hook sees every write of a connection, also of
// one without a socket, before the socket gets it.
using MsgConnWriteHook = void (*)(IoSocket* socket, const void* data, uint32_t bytes);
void MsgConnSetWriteHookForTest(MsgConnWriteHook hook);
