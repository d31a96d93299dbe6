#pragma once
// The message connection: one IoSocket turned into an enciphered stream of
// schema-described messages. The client's handshake is a Diffie-Hellman
// agreement against a fixed server value followed by a 20-byte connection
// key; each direction then runs one continuous RC4 stream. Messages carry
// no length: the receiver finds their end through the schema.
//
// A connection belongs to the thread that created it (the thread whose
// MsgProp it took); dispatch and sends run there.

#include "Core/Basics/Types.h"
#include "Services/IoSocket/IoSocket.h"

struct MsgConn;
struct MsgQueue;

// The result of every receive step.
struct MsgResult {
    const char* error;     // null on success
    const char* function;
    const char* file;
    int32_t msgId;         // the connection's current message id
    uint32_t line;
    uint32_t success;

    bool IsSuccess() const { return success != 0; }
};

enum EMsgConnMode : uint32_t {
    MSGCONN_MODE_CLIENT_START = 1,
    MSGCONN_MODE_ENCRYPTED = 2,
};

// The success status that the encrypt callback receives.
constexpr uint16_t MSG_ENCRYPT_STATUS_SUCCESS[4] = {0, 48, 7000, 2483};

// Called once when the handshake ends; status is four 16-bit words, the
// first 0 for success. result comes in as success and becomes the result of
// the dispatch that ended the handshake.
using MsgEncryptCallback = void (*)(MsgResult* result, void* userData, const uint16_t* status);

// The key parameters of the deployment: public values.
struct MsgKeyParams {
    uint32_t type;  // MSG_KEY_PARAMS_TYPE
    uint32_t g;
    uint8_t modulus[64];       // little-endian
    uint8_t serverPublic[64];  // little-endian
};
static_assert(sizeof(MsgKeyParams) == 136, "MsgKeyParams is 136 bytes");

constexpr uint32_t MSG_KEY_PARAMS_TYPE = 1;
constexpr uint32_t MSG_KEY_VALUE_BYTES = 20;
constexpr uint32_t MSG_SEND_BUFFER_BYTES = 1460;

// Creates a client connection bound to the channel of (protocolId, side 0)
// and sends the connect packet. seedBytes 0 draws the 20-byte key value from
// the entropy pool; otherwise the seed (a multiple of 4 bytes, of which at
// most 20 are used) must itself come from a secure random source. Null when
// the protocol has no channel or the random source failed.
MsgConn* MsgConnCreateClient(IoSocket* socket, uint32_t protocolId, MsgEncryptCallback encryptCallback,
                             uint32_t keyParamBytes, const void* keyParams, uint32_t seedBytes, const void* seed);
// Releases the channel, destroys the socket when asked, removes the
// connection from MsgProp when playerId is not 0, and frees it.
void MsgConnDestroy(MsgConn* msgConn, bool destroySocket, uint32_t playerId);
// Handles received bytes: the raw handshake packets, then deciphering and
// the stream dispatch.
void MsgConnDispatch(MsgResult* result, MsgConn* msgConn, const void* bytes, uint32_t byteCount, void* userData);

void MsgConnSetDelay(MsgConn* msgConn, int delay);
// At most maximum flushes within any periodMs (not 0).
void MsgConnSetSendLimit(MsgConn* msgConn, uint32_t periodMs, uint32_t maximum);
void MsgConnSetQueue(MsgConn* msgConn, MsgQueue* queue);
// Sends what the send buffer holds.
void MsgConnFlush(MsgConn* msgConn);

uint32_t MsgConnGetMode(const MsgConn* msgConn);
bool MsgConnIsOpen(const MsgConn* msgConn);

// Flush queues: connections with data wait there for a flush pass.
MsgQueue* MsgQueueCreate(uint32_t periodMs);
// Detaches the waiting connections; the owner sets the queue of its other
// connections to null (MsgConnSetQueue) before destroying it.
void MsgQueueDestroy(MsgQueue* queue);
// Milliseconds until the next pass is due: -1 for an empty queue.
int32_t MsgQueueGetWait(MsgQueue* queue);
// Flushes the queued connections that their send limit lets through, then
// recycles the thread's scratch memory.
void MsgQueueFlush(MsgQueue* queue);

// The deployment's key parameters (all zero until set) and their size.
const MsgKeyParams* MsgKeyParamsGet(uint32_t* bytes);
// Stores the key parameters read from the named setting. Parameters whose
// server value is 0 or 1 modulo the modulus agree on no secret: they are
// refused with a log line, and the stored ones become all zero (no key
// agreement). False when refused.
bool MsgKeyParamsSet(const MsgKeyParams* params, const char* setting);
