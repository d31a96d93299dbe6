#pragma once
// Packing structures into wire bytes and wire bytes into structures by the
// message schemas, the send operations, and the receive stream's dispatch.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgSchema.h"

// Form B, the message given as pointer-wide words: word 0 holds the id;
// values sit in the low 32 bits of their words, pointers fill theirs.
void MsgSend(MsgConn* msgConn, const uintptr_t* msg, uint32_t count);
// Form B, the message given as its structure.
void MsgSendBytes(MsgConn* msgConn, const void* data, uint32_t bytes);
// Form A, the message given as its structure.
void MsgSendRaw(MsgConn* msgConn, uint32_t rawDataBytes, const void* rawData);

// Packs one form A message at the end of buffer and returns its start, or
// null on failure (the buffer then keeps its old count).
uint8_t* MsgPackToBuffer(TFArray<uint8_t>* buffer, MsgFieldDef* schema, const void* msg, uint32_t msgBytes,
                         uint32_t* wireBytes);
// Unpacks one form A message into buffer (replacing its contents): the
// structure first, then the contents its pointers lead to. Null when the
// bytes are not a whole valid message.
void* MsgUnpackFromBuffer(TFArray<uint8_t>* buffer, MsgFieldDef* schema, const void* wire, uint32_t bytes);

namespace Msg {

// Packs one form A message onto a connection's send buffer (mc) or at the
// end of a byte buffer. msg advances over the structure; msgEnd (or null)
// bounds it; wireBytes grows by every byte written.
void MsgPack(MsgResult* result, MsgFieldDef* schema, MsgConn* mc, TFArray<uint8_t>* buffer, const uint8_t** msg,
             const uint8_t* msgEnd, uint32_t* wireBytes);

}  // namespace Msg
