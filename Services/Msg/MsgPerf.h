#pragma once
// Traffic counters of the message connections: byte rates of received and
// sent traffic over the last seconds, counts of received messages per group
// of message ids, and per-thread counts and bytes of every message id.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Msg/MsgSchema.h"

enum EMsgPerfTable : uint32_t {
    MSG_PERF_RECV = 0,
    MSG_PERF_SENT = 1,
    MSG_PERF_TABLES = 2,
};

constexpr uint32_t MSG_PERF_BUCKETS = 8;
constexpr uint32_t MSG_PERF_BUCKET_MS = 512;
constexpr uint32_t MSG_PERF_WINDOW_MS = 4096;
constexpr uint32_t MSG_PERF_GROUPS = 32;
// Added to the bytes of every read and every flush.
constexpr uint32_t MSG_PERF_PACKET_OVERHEAD = 52;

// Upper bounds of the message id groups: a message belongs to the first
// group whose bound is above its id.
extern const uint32_t EVENT_ID_GROUPS[MSG_PERF_GROUPS];

void MsgPerfAdd(uint32_t table, uint32_t bytes);
// Bytes per second over the last 3584 to 4095 ms: every byte added in the
// current 512 ms bucket and the seven before it, over the time from the
// oldest one's start to now.
uint32_t MsgPerfGetRate(uint32_t table);
// The group of a message id (0 to 31).
uint32_t MsgPerfGroupOf(uint32_t msgId);
void MsgPerfCountRecv(uint32_t msgId, uint32_t bytes);
void MsgPerfCountSent(uint32_t msgId, uint32_t bytes);
// Copies the 32 group counters into out and sets each to 0.
void MsgPerfTakeGroups(float out[MSG_PERF_GROUPS]);
// Copies the thread's per-id received counters into out (emptied first).
void MsgPerfCopyRecv(TFArray<MsgPerfCount>* out);
