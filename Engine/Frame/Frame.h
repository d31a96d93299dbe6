#pragma once
// The frame system's message broadcast and key map, as far as the client
// shell uses them. Until frames exist, receivers of broadcast messages
// register a handler per message id.

#include "Core/Basics/Types.h"

// Broadcast message ids start here.
constexpr uint32_t FRAME_MSG_EX = 0x10000000u;
// Sent to the frames when the key map changes.
constexpr uint32_t FRAME_MSG_KEY_MAP_CHANGED = 66;
// Entries of the key map.
constexpr uint32_t FRAME_KEY_BINDINGS = 117;

// (message id, parameter record, user value given at registration).
using FrameMsgHandler = void (*)(uint32_t msgId, const void* param, void* user);

// Delivers the message to every handler registered for its id, in
// registration order; a handler may unregister itself or others while it
// runs. msgId is at least FRAME_MSG_EX; reserved is null.
void FrameBroadcastMsg(uint32_t msgId, const void* param, const void* reserved);

// Adds a handler for the id unless the same (handler, user) is already there.
void FrameRegisterBroadcast(uint32_t msgId, FrameMsgHandler handler, void* user);
void FrameUnregisterBroadcast(uint32_t msgId, FrameMsgHandler handler, void* user);

// Stores count (FRAME_KEY_BINDINGS) key codes as the key map and sends
// FRAME_MSG_KEY_MAP_CHANGED (parameter: the stored table).
void FrameKeySetRemapTable(uint32_t count, const uint32_t* keys);
// The stored key map (FRAME_KEY_BINDINGS codes, 0 until set).
const uint32_t* FrameKeyGetRemapTable();
