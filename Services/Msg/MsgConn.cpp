/*
 * Runs the client end of a message connection, from key agreement to enciphered traffic. Creation
 * finds the protocol's channel, derives a secret and writes a connect packet; MsgConnDispatch then
 * reads raw packets until the server's key bytes arrive, and from there deciphers each read into
 * recvStream and hands it to DispatchStream. Outgoing data gathers in sendBuffer and is enciphered
 * when flushed, at once or later through a MsgQueue if the send limit holds it back. Both ciphers
 * are streams, so every byte must pass through them exactly once and in wire order.
 */
#include "Services/Msg/MsgConn.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Services/BigInt/BigInt.h"
#include "Services/DnsName/EntropyPool.h"
#include "Services/Msg/MsgInt.h"
#include "Services/Msg/MsgPerf.h"

#include <cstring>
#include <new>

namespace {

constexpr const char* FUNC_DISPATCH = "MsgConnDispatch";

// MsgKeyParamsGet returns the address of this object and MsgKeyParamsSet overwrites it in place,
// so a holder of the pointer sees the new values.
MsgKeyParams s_keyParams;
MsgConnWriteHook s_writeHook;

// The values are the first byte of a raw packet and also index s_rawHandlers.
enum ERawPacket : uint32_t {
    RAW_CONNECT = 0,
    RAW_ENCRYPT = 1,
    RAW_ERROR = 2,
    RAW_TYPES = 3,
};
// A type byte and a length byte, then the server's key bytes.
constexpr uint32_t RAW_ENCRYPT_BYTES = 2 + MSG_KEY_VALUE_BYTES;
// The two header bytes and four 16-bit status values: 2 + 8 = 10.
constexpr uint32_t RAW_ERROR_MIN_BYTES = 10;

// The hook sees the bytes even when there is no socket, so a connection can be driven without one.
void SocketWrite(MsgConn* mc, const void* data, uint32_t bytes) {
    if (s_writeHook)
        s_writeHook(mc->socket, data, bytes);
    if (mc->socket)
        IoSocketWrite(mc->socket, data, bytes);
}

//============================================================================
// Key seed and agreement
//============================================================================

bool SetSeed(MsgConn* mc, uint32_t seedBytes, const void* seed) {
    // Without a caller's seed the value comes from the entropy pool. On failure whatever was
    // partly written is wiped and creation fails.
    if (!seedBytes) {
        if (!EntropyPoolGet(MSG_KEY_VALUE_BYTES, mc->keyValue)) {
            MemWipe(mc->keyValue, sizeof(mc->keyValue));
            return false;
        }
        return true;
    }
    ASSERTMSG((seedBytes % sizeof(uint32_t)) == 0, "(seedBytes % sizeof(dword)) == 0");
    // Surplus seed bytes are ignored, and a shorter seed replaces only the leading part of
    // keyValue.
    const uint32_t bytes = seedBytes < MSG_KEY_VALUE_BYTES ? seedBytes : MSG_KEY_VALUE_BYTES;
    const uint8_t* src = static_cast<const uint8_t*>(seed);
    for (uint32_t i = 0; i + sizeof(uint32_t) <= bytes; i += sizeof(uint32_t))
        memcpy(mc->keyValue + i, src + i, sizeof(uint32_t));
    return true;
}

// Fills shared and pub from the key value; false when there is no agreement.
bool KeyAgree(const MsgConn* mc, uint32_t keyParamBytes, const void* keyParams, BigInt* shared, BigInt* pub) {
    // Copied into a local so that the caller's bytes need no particular alignment. The caller must
    // have initialised shared and pub, which keep their values on the false returns.
    MsgKeyParams params;
    if (keyParamBytes == sizeof(MsgKeyParams) && keyParams)
        memcpy(&params, keyParams, sizeof(params));
    if (keyParamBytes != sizeof(MsgKeyParams) || !keyParams || params.type != MSG_KEY_PARAMS_TYPE) {
        // The connection key is then the server's key material alone.
        LogPrintf(LOG_ERROR, "MsgKeyAgree: no key parameters of type %u (%u bytes given)", MSG_KEY_PARAMS_TYPE,
                  keyParamBytes);
        return false;
    }

    BigInt n, s, x, e;
    BigInitBytes(&n, params.modulus, sizeof(params.modulus));
    // Has to be ruled out before the powers below, which are taken modulo n.
    if (!BigCompareU32(n, 0)) {
        LogPrintf(LOG_ERROR, "MsgKeyAgree: the key parameters hold no modulus");
        BigFree(&n);
        return false;
    }
    BigInitBytes(&s, params.serverPublic, sizeof(params.serverPublic));
    BigInitBytes(&x, mc->keyValue, sizeof(mc->keyValue));
    BigInit(&e);
    // The key value serves as input to the draw of the exponent. The one exponent then gives both
    // results: s^e mod n stays here as the secret, g^e mod n goes to the server.
    BigRandomBits(&e, 512, &x);
    BigPowMod(shared, s, e, n);
    BigPowModU32(pub, params.g, e, n);
    // Either of these would let the secret be computed again, so their words are cleared before
    // the memory is given back.
    BigClearWords(&e);
    BigClearWords(&x);
    BigFree(&e);
    BigFree(&x);
    BigFree(&s);
    BigFree(&n);
    return true;
}

// Replaces the seed in keyValue with the agreed secret and sends the connect packet. The secret
// stays there until ClientRecvEncrypt combines it with the server's bytes.
void ClientStart(MsgConn* mc, uint32_t keyParamBytes, const void* keyParams) {
    BigInt shared, pub;
    BigInit(&shared);
    BigInit(&pub);
    const bool agreed = KeyAgree(mc, keyParamBytes, keyParams, &shared, &pub);
    // Also sets the tail for a short secret: one of 16 bytes fills the first 16 and leaves zeros
    // after them.
    MemZero(mc->keyValue, sizeof(mc->keyValue));
    if (agreed) {
        uint32_t n = 0;
        const uint8_t* bytes = BigGetBytes(shared, &n);
        // A shared value of 0 has no bytes: the key value stays all zero.
        if (n)
            memcpy(mc->keyValue, bytes, n < MSG_KEY_VALUE_BYTES ? n : MSG_KEY_VALUE_BYTES);
    }
    BigClearWords(&shared);
    BigFree(&shared);

    if (mc->socket || s_writeHook) {
        uint32_t n = 0;
        const uint8_t* bytes = agreed ? BigGetBytes(pub, &n) : nullptr;
        // Keeps n within the packet buffer below and to whole 32-bit words.
        ASSERTMSG(n <= 64 && !(n % 4), "(bytes % sizeof(dword)) == 0");
        uint8_t packet[2 + 64];
        packet[0] = RAW_CONNECT;
        // The length counts the two header bytes: a 64-byte public value gives 66, and no
        // agreement gives a packet of just 0, 2.
        packet[1] = static_cast<uint8_t>(n + 2);
        if (n)
            memcpy(packet + 2, bytes, n);
        SocketWrite(mc, packet, n + 2);
    }
    BigFree(&pub);
}

//============================================================================
// Raw phase
//============================================================================

using RawHandler = void (*)(MsgResult* result, MsgConn* mc, const uint8_t* packet, void* userData);

// Handles type 0, which this end sends but does not accept.
void RecvInvalid(MsgResult* result, MsgConn* mc, const uint8_t*, void*) {
    Msg::ResultSet(result, mc, "RecvInvalid", FUNC_DISPATCH, __FILE__, __LINE__);
}

// Completes the key exchange. RawDispatch calls it with a whole packet, so the bytes up to
// packet[1] are present.
void ClientRecvEncrypt(MsgResult* result, MsgConn* mc, const uint8_t* packet, void* userData) {
    if (mc->mode != MSGCONN_MODE_CLIENT_START) {
        Msg::ResultSet(result, mc, "!MSGCONN_MODE_CLIENT_START", FUNC_DISPATCH, __FILE__, __LINE__);
        return;
    }
    if (packet[1] != RAW_ENCRYPT_BYTES) {
        Msg::ResultSet(result, mc, "Connect packet too small", FUNC_DISPATCH, __FILE__, __LINE__);
        return;
    }
    uint8_t key[MSG_KEY_VALUE_BYTES];
    // The connection key mixes both ends' parts: the agreed secret XOR the server's bytes.
    for (uint32_t i = 0; i < MSG_KEY_VALUE_BYTES; ++i)
        key[i] = mc->keyValue[i] ^ packet[2 + i];
    // Ends the loop in RawDispatch, so that bytes behind this packet in the same read are treated
    // as cipher text.
    mc->mode = MSGCONN_MODE_ENCRYPTED;
    Msg::MsgRc4Init(&mc->recvCipher, sizeof(key), key);
    // Both directions start from the same state and then advance separately, each with its own
    // traffic.
    mc->sendCipher = mc->recvCipher;
    MemWipe(key, sizeof(key));
    MemWipe(mc->keyValue, sizeof(mc->keyValue));

    Msg::ResultSuccess(result, mc);
    // Called last, when the mode and both ciphers are set, so the callback sees a connection that
    // is ready for use.
    if (mc->encryptCallback)
        mc->encryptCallback(result, userData, MSG_ENCRYPT_STATUS_SUCCESS);
}

// Passes the server's refusal to the callback, then fails the dispatch so that MsgConnDispatch
// closes the connection.
void ClientRecvError(MsgResult* result, MsgConn* mc, const uint8_t* packet, void* userData) {
    if (mc->mode != MSGCONN_MODE_CLIENT_START) {
        Msg::ResultSet(result, mc, "!MSGCONN_MODE_CLIENT_START", FUNC_DISPATCH, __FILE__, __LINE__);
        return;
    }
    if (packet[1] < RAW_ERROR_MIN_BYTES) {
        Msg::ResultSet(result, mc, "Connect packet too small", FUNC_DISPATCH, __FILE__, __LINE__);
        return;
    }
    uint16_t status[4];
    memcpy(status, packet + 2, sizeof(status));
    // The callback is given a successful result along with the server's status values; the failure
    // goes to the dispatcher through result.
    MsgResult ignored;
    Msg::ResultSuccess(&ignored, mc);
    if (mc->encryptCallback)
        mc->encryptCallback(&ignored, userData, status);
    Msg::ResultSet(result, mc, "ClientRecvError", FUNC_DISPATCH, __FILE__, __LINE__);
}

// In the order of ERawPacket.
constexpr RawHandler s_rawHandlers[RAW_TYPES] = {RecvInvalid, ClientRecvEncrypt, ClientRecvError};

// The bytes a raw packet needs, judged from the first `have` of them (at
// least 1): 2 while its length is still to come, -1 when they already
// refuse it.
int32_t RawPacketNeeds(const uint8_t* packet, uint32_t have) {
    if (packet[0] >= RAW_TYPES)
        return -1;
    if (have < 2)
        return 2;
    // The length includes the header. A length of 0 is refused, as it could never move the walk
    // forward.
    return packet[1] ? packet[1] : -1;
}

// Walks the raw packets at the start of the bytes; returns how many bytes
// they took, or -1 after a failure. A packet that the bytes end inside is
// kept, and the next read completes it.
int64_t RawDispatch(MsgResult* result, MsgConn* mc, const uint8_t* bytes, uint32_t count, void* userData) {
    uint32_t pos = 0;
    while (mc->mode == MSGCONN_MODE_CLIENT_START && pos < count) {
        const uint8_t* packet = bytes + pos;
        uint32_t have = count - pos;
        const bool kept = mc->rawPartBytes != 0;
        if (kept) {
            // Tops up the kept part one byte at a time, because the need changes once the length
            // is known. A part holding only type 2 needs 2 bytes; if the next byte is 10 it needs
            // 10, and eight more are taken.
            for (;;) {
                const int32_t needs = RawPacketNeeds(mc->rawPart, mc->rawPartBytes);
                if (needs < 0 || mc->rawPartBytes >= static_cast<uint32_t>(needs) || pos == count)
                    break;
                mc->rawPart[mc->rawPartBytes++] = bytes[pos++];
            }
            packet = mc->rawPart;
            have = mc->rawPartBytes;
        }
        const int32_t needs = RawPacketNeeds(packet, have);
        if (needs > 0 && have < static_cast<uint32_t>(needs)) {
            // A part that was already kept has had the new bytes appended above, so only a fresh
            // one is copied. Either way the read is used up.
            if (!kept) {
                memcpy(mc->rawPart, packet, have);
                mc->rawPartBytes = have;
            }
            return count;
        }
        bool ok = needs > 0;
        if (ok) {
            MsgResult handled;
            s_rawHandlers[packet[0]](&handled, mc, packet, userData);
            ok = handled.IsSuccess();
            if (ok)
                *result = handled;
            else
                LogPrintf(LOG_ERROR, "MsgConnDispatch: raw packet %u refused: %s", packet[0], handled.error);
        }
        if (kept) {
            // Done after the handler, which reads from rawPart. The part may hold key bytes, hence
            // the wipe. pos has already moved during the top-up, so only a packet read in place
            // advances it below.
            MemWipe(mc->rawPart, mc->rawPartBytes);
            mc->rawPartBytes = 0;
        } else if (ok) {
            pos += packet[1];
        }
        if (!ok) {
            // The caller gets this general error; the handler's own text goes to the log alone.
            Msg::ResultSet(result, mc, "Raw dispatch failed", FUNC_DISPATCH, __FILE__, __LINE__);
            return -1;
        }
    }
    return pos;
}

// Counts the flushes within the last periodMs, dropping older ones on the way. With a period of
// 1000, a maximum of 2 and flushes at 100 and 900, sending is held at 1000 but not at 1100, when
// the first is exactly a period old.
bool SendLimitHolds(MsgConn* mc, uint32_t now) {
    MsgSendLimit& limit = mc->sendLimit;
    if (!limit.periodMs)
        return false;
    uint32_t keep = 0;
    const uint32_t count = limit.flushTimes.Count();
    for (uint32_t i = 0; i < count; ++i) {
        // The unsigned difference stays right when the millisecond clock wraps.
        if (now - limit.flushTimes[i] < limit.periodMs)
            limit.flushTimes[keep++] = limit.flushTimes[i];
    }
    limit.flushTimes.Truncate(keep);
    return keep >= limit.maximum;
}

}  // namespace

//============================================================================
// Shared helpers
//============================================================================

namespace Msg {

// A null error means success. The strings are kept by pointer and must outlive the result, and
// without a connection msgId is -1.
void ResultSet(MsgResult* result, const MsgConn* mc, const char* error, const char* function, const char* file,
               uint32_t line) {
    result->error = error;
    result->function = function;
    result->file = file;
    result->msgId = mc ? mc->msgId : -1;
    result->line = line;
    result->success = error ? 0 : 1;
}

void ResultSuccess(MsgResult* result, const MsgConn* mc) {
    ResultSet(result, mc, nullptr, nullptr, nullptr, 0);
}

// Keys a cipher through CryptMixKey20, with shorter keys padded by zeros. A null key of 0 bytes is
// allowed: MsgConnDestroy uses it to overwrite old cipher state.
void MsgRc4Init(Crypt::CKeyRc4* cipher, uint32_t keyBytes, const void* key) {
    ASSERTMSG(keyBytes <= MSG_KEY_VALUE_BYTES, "init");
    uint8_t block[MSG_KEY_VALUE_BYTES] = {};
    if (keyBytes > MSG_KEY_VALUE_BYTES)
        keyBytes = MSG_KEY_VALUE_BYTES;
    if (keyBytes)
        memcpy(block, key, keyBytes);
    CryptMixKey20(block, block);
    cipher->SetKey(sizeof(block), block);
    MemWipe(block, sizeof(block));
}

bool MsgConnCanSend(const MsgConn* mc) {
    return mc->mode == MSGCONN_MODE_ENCRYPTED && mc->sendEnabled;
}

void MsgConnFlushSend(MsgConn* mc) {
    ASSERTMSG(mc->mode == MSGCONN_MODE_ENCRYPTED, "mc->mode == MSGCONN_MODE_ENCRYPTED");
    // Recorded before the empty check, so a flush with nothing to send still counts towards the
    // limit.
    if (mc->sendLimit.periodMs)
        mc->sendLimit.flushTimes.Add(TimeGetMs());
    const uint32_t bytes = mc->sendPos;
    if (!bytes)
        return;
    // Enciphers in place, which leaves the buffer unusable as plain text; sendPos must return to 0
    // before anything is added.
    mc->sendCipher.Process(mc->sendBuffer, bytes, mc->sendBuffer);
    SocketWrite(mc, mc->sendBuffer, bytes);
    mc->sendPos = 0;
    if (PropIsInteractive())
        MsgPerfAdd(MSG_PERF_SENT, bytes + MSG_PERF_PACKET_OVERHEAD);
}

void MsgConnWrite(MsgConn* mc, const void* data, uint32_t elemBytes, uint32_t count) {
    ASSERTMSG(elemBytes == 1 || elemBytes == 2 || elemBytes == 4 || elemBytes == 8,
              "Ivalid SwapSize Specified.  Must be a hardware supported Primitive Size.");
    const uint8_t* src = static_cast<const uint8_t*>(data);
    while (count) {
        // Counts whole elements, so none is split between two flushes: with 3 bytes free and
        // 4-byte elements the buffer is flushed first.
        uint32_t fit = (MSG_SEND_BUFFER_BYTES - mc->sendPos) / elemBytes;
        if (!fit) {
            // A full buffer goes out regardless of the send limit. Afterwards sendPos is 0, so the
            // next pass always makes room.
            MsgConnFlushSend(mc);
            continue;
        }
        if (fit > count)
            fit = count;
        // The host is little-endian: the elements go out as they lie.
        memcpy(mc->sendBuffer + mc->sendPos, src, fit * elemBytes);
        mc->sendPos += fit * elemBytes;
        src += fit * elemBytes;
        count -= fit;
    }
}

// Ends one message. The connection joins its queue even if it is flushed right here; MsgQueueFlush
// then finds it empty and drops it.
void MsgConnSendDone(MsgConn* mc, uint32_t msgId, uint32_t wireBytes) {
    MsgPerfCountSent(msgId, wireBytes);
    if (mc->queue && !mc->queueLink.IsLinked())
        mc->queue->conns.InsertTail(mc);
    // When held back, the bytes stay in sendBuffer until a queue flush, MsgConnFlush or a later
    // send takes them out.
    if (!SendLimitHolds(mc, TimeGetMs()))
        MsgConnFlushSend(mc);
}

}  // namespace Msg

void MsgConnSetWriteHookForTest(MsgConnWriteHook hook) {
    s_writeHook = hook;
}

//============================================================================
// Connections
//============================================================================

MsgConn* MsgConnCreateClient(IoSocket* socket, uint32_t protocolId, MsgEncryptCallback encryptCallback,
                             uint32_t keyParamBytes, const void* keyParams, uint32_t seedBytes, const void* seed) {
    uint32_t maxRecvBytes = 0;
    Msg::IMsgChannel* channel = MsgChannelFind(protocolId, 0, &maxRecvBytes);
    // No channel means that nothing was registered for this protocol on side 0.
    if (!channel)
        return nullptr;

    // The structure area lies directly behind the MsgConn in one allocation: a largest receive
    // size of 100 makes it 202 bytes. It is fixed now, which is why all receive messages must be
    // registered earlier.
    const uint32_t areaBytes = 2 * maxRecvBytes + 2;
    void* block = MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(MsgConn)) + areaBytes, 16, 0, __FILE__,
                           __LINE__, MEM_CATEGORY_NETWORKING, 0);
    // Constructed in place, so MsgConnDestroy runs the destructor by hand and frees the one block.
    MsgConn* mc = ::new (block) MsgConn();
    mc->socket = socket;
    mc->protocolId = protocolId;
    mc->channel = channel;
    mc->recvStream.SetGrowStep(256);
    mc->structBuffer = reinterpret_cast<uint8_t*>(mc + 1);
    mc->structBytes = areaBytes;
    mc->prop = MsgPropGet();
    mc->encryptCallback = encryptCallback;
    mc->recvChargeStart = TimeGetMs();

    if (!SetSeed(mc, seedBytes, seed)) {
        LogPrintf(LOG_ERROR, "MsgConnCreateClient: no random key seed");
        // The socket is left alone, as it still belongs to the caller after a failure.
        MsgConnDestroy(mc, false, 0);
        return nullptr;
    }
    // Comes last because it writes to the socket and needs the seed in keyValue.
    ClientStart(mc, keyParamBytes, keyParams);
    return mc;
}

// Frees the connection and all it holds. Bytes not yet flushed are lost, so call MsgConnFlush
// first if they matter. A playerId of 0 leaves the connection table untouched.
void MsgConnDestroy(MsgConn* mc, bool destroySocket, uint32_t playerId) {
    if (!mc)
        return;
    MsgChannelRelease(mc->channel);
    mc->channel = nullptr;
    if (destroySocket && mc->socket)
        IoSocketDestroy(mc->socket);
    if (playerId)
        MsgPropRemoveConn(playerId, mc);
    if (!PropIsInteractive())
        LogPrintf(LOG_PERF, "recvChargeHighwater %u", mc->recvChargeHighwater);
    // Must happen before the memory goes, or the queue would walk into a freed connection.
    mc->queueLink.Unlink();
    MemWipe(mc->keyValue, sizeof(mc->keyValue));
    MemWipe(mc->rawPart, sizeof(mc->rawPart));
    Msg::MsgRc4Init(&mc->recvCipher, 0, nullptr);
    Msg::MsgRc4Init(&mc->sendCipher, 0, nullptr);
    // Holds unsent plain text, as recvStream holds received text; both are wiped with the key
    // state.
    MemWipe(mc->sendBuffer, sizeof(mc->sendBuffer));
    if (mc->recvStream.Count())
        MemWipe(mc->recvStream.Ptr(), mc->recvStream.Count());
    mc->~MsgConn();
    MemFree(mc);
}

void MsgConnDispatch(MsgResult* result, MsgConn* mc, const void* bytes, uint32_t byteCount, void* userData) {
    ASSERTMSG(result, "result");
    ASSERTMSG(mc, "msgConn");
    Msg::ResultSuccess(result, mc);
    // Bytes that reach an enciphered connection count as traffic even once
    // it has closed.
    const bool counted = mc->mode == MSGCONN_MODE_ENCRYPTED && byteCount;
    if (counted && PropIsInteractive())
        MsgPerfAdd(MSG_PERF_RECV, byteCount + MSG_PERF_PACKET_OVERHEAD);
    if (!mc->open) {
        Msg::ResultSet(result, mc, "msgConn already closed", FUNC_DISPATCH, __FILE__, __LINE__);
        return;
    }
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    uint32_t count = byteCount;
    if (mc->mode == MSGCONN_MODE_CLIENT_START) {
        // The raw packets may end partway through the read; what is left belongs to the cipher
        // stream.
        const int64_t used = RawDispatch(result, mc, data, count, userData);
        if (used < 0) {
            mc->open = 0;
            return;
        }
        data += used;
        count -= static_cast<uint32_t>(used);
        // Stops when the exchange is still unfinished or no enciphered bytes came with it.
        if (!count || mc->mode != MSGCONN_MODE_ENCRYPTED)
            return;
        if (!result->IsSuccess())
            return;
    }
    if (!count)
        return;

    // The read in which the mode changed: only the bytes behind the raw packets are counted.
    if (!counted && PropIsInteractive())
        MsgPerfAdd(MSG_PERF_RECV, count + MSG_PERF_PACKET_OVERHEAD);
    // Adds to any bytes already in recvStream, so a message split over several reads lies there in
    // one piece. The new bytes are deciphered straight into place.
    uint8_t* plain = ByteArrayAppend(mc->recvStream, count);
    mc->recvCipher.Process(plain, count, data);

    Msg::DispatchStream(result, mc, userData);
    // A failed message closes the connection even where the stream reports
    // it as success (message 1 of protocol 0, the end of a session): what
    // follows it is never read.
    if (!result->IsSuccess() || mc->errorState != MSG_ERROR_NONE) {
        mc->open = 0;
        // Logged before the result may be reset below, which would lose the error text.
        LogPrintf(LOG_ERROR, "MsgConnDispatch: protocol %u message %d: %s (%s)", mc->protocolId, mc->msgId,
                  result->error ? result->error : "dispatch failed", result->function ? result->function : "");
        // Callers of these protocols take success here and learn of the
        // closed connection from the next dispatch.
        if (mc->protocolId != 0 || mc->msgId == 1)
            Msg::ResultSuccess(result, mc);
    }
}

void MsgConnSetDelay(MsgConn* mc, int delay) {
    if (mc->socket)
        IoSocketSetDelay(mc->socket, delay);
}

void MsgConnSetSendLimit(MsgConn* mc, uint32_t periodMs, uint32_t maximum) {
    // A period of 0 is how SendLimitHolds recognises that there is no limit.
    ASSERTMSG(periodMs, "periodMs");
    mc->sendLimit.periodMs = periodMs;
    mc->sendLimit.maximum = maximum;
    // Flushes made before the call do not count against the new limit.
    mc->sendLimit.flushTimes.SetCount(0);
}

// Leaves the old queue's list at once but joins the new one only on the next MsgConnSendDone. Null
// detaches the connection.
void MsgConnSetQueue(MsgConn* mc, MsgQueue* queue) {
    if (mc->queue != queue)
        mc->queueLink.Unlink();
    mc->queue = queue;
}

// Ignores the send limit, though the flush is still recorded against it.
void MsgConnFlush(MsgConn* mc) {
    if (mc->mode == MSGCONN_MODE_ENCRYPTED && mc->sendPos)
        Msg::MsgConnFlushSend(mc);
}

uint32_t MsgConnGetMode(const MsgConn* mc) {
    return mc->mode;
}

bool MsgConnIsOpen(const MsgConn* mc) {
    return mc->open != 0;
}

//============================================================================
// Flush queues
//============================================================================

MsgQueue* MsgQueueCreate(uint32_t periodMs) {
    MsgQueue* queue = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, MsgQueue)();
    queue->periodMs = periodMs;
    queue->lastFlush = TimeGetMs();
    return queue;
}

void MsgQueueDestroy(MsgQueue* queue) {
    if (!queue)
        return;
    while (MsgConn* mc = queue->conns.Head()) {
        queue->conns.Unlink(mc);
        mc->queue = nullptr;
    }
    MemDelete(queue);
}

int32_t MsgQueueGetWait(MsgQueue* queue) {
    ASSERTMSG(queue, "msgQ");
    // Nothing waits, so there is no deadline; 0 means that a flush is due now.
    if (queue->conns.IsEmpty())
        return -1;
    const int32_t elapsed = static_cast<int32_t>(TimeGetMs() - queue->lastFlush);
    // With a period of 50 and 30 ms gone the wait is 20; with 70 gone it would be -20 and becomes
    // 0.
    const int32_t wait = static_cast<int32_t>(queue->periodMs) - elapsed;
    return wait > 0 ? wait : 0;
}

void MsgQueueFlush(MsgQueue* queue) {
    ASSERTMSG(queue, "msgQ");
    if (!queue)
        return;
    const uint32_t now = TimeGetMs();
    queue->lastFlush = now;
    for (MsgConn* mc = queue->conns.Head(); mc;) {
        // Read before the connection may be unlinked below.
        MsgConn* next = queue->conns.Next(mc);
        // Already sent by another path. A connection still over its limit matches neither branch
        // and stays listed for the next round.
        if (!mc->sendPos) {
            queue->conns.Unlink(mc);
        } else if (!SendLimitHolds(mc, now)) {
            Msg::MsgConnFlushSend(mc);
            queue->conns.Unlink(mc);
        }
        mc = next;
    }
    // Structures handed to receive handlers live until here.
    MsgScratchRecycle(MsgPropGet());
}

const MsgKeyParams* MsgKeyParamsGet(uint32_t* bytes) {
    if (bytes)
        *bytes = sizeof(s_keyParams);
    return &s_keyParams;
}

// Checks and installs the parameters for later connections. The setting text is used only in the
// log.
bool MsgKeyParamsSet(const MsgKeyParams* params, const char* setting) {
    // With a server value of 0 or 1 the shared value is that, whatever the
    // exponent. Without a modulus there is no agreement anyway (KeyAgree).
    if (params->type == MSG_KEY_PARAMS_TYPE) {
        BigInt n, s, r;
        BigInitBytes(&n, params->modulus, sizeof(params->modulus));
        BigInitBytes(&s, params->serverPublic, sizeof(params->serverPublic));
        BigInit(&r);
        int refused = -1;
        // BigMod needs a nonzero modulus.
        if (BigCompareU32(n, 0)) {
            // Reduced first, because values above the modulus act as their remainder: 24 modulo 23
            // is 1 and is refused.
            BigMod(&r, s, n);
            if (BigCompareU32(r, 0) == 0)
                refused = 0;
            else if (BigCompareU32(r, 1) == 0)
                refused = 1;
        }
        BigFree(&r);
        BigFree(&s);
        BigFree(&n);
        if (refused >= 0) {
            LogPrintf(LOG_ERROR, "MsgKeyParamsSet: %s: the server value is %d modulo the modulus, so no secret is "
                      "agreed; the connections go without key parameters", setting, refused);
            // A refusal also discards parameters that were installed earlier.
            memset(&s_keyParams, 0, sizeof(s_keyParams));
            return false;
        }
    }
    // Parameters of another type are stored unchecked and reported as accepted; KeyAgree turns
    // them down when a connection uses them.
    memcpy(&s_keyParams, params, sizeof(s_keyParams));
    return true;
}
