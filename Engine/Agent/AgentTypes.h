/*
 * Declares the ids, category numbers, flag bits and behaviour record that the agent world and its
 * commands share. Flags are single bits, combined and tested with bit operations. A behaviour
 * record owns its data, so it has to pass through the functions at the end: one to start it,
 * others to fill, copy and free it.
 */
#pragma once
// Ids, categories, flag words and the behaviour record of the agent world.

#include "Core/Basics/Types.h"

using AgentId = uint32_t;
using EAgentType = uint32_t;

// Categories.
constexpr uint32_t AGENT_CATEGORY_CHAR = 0;
constexpr uint32_t AGENT_CATEGORY_DYNAMIC = 1;
// Category numbers have a gap: 2 is unnamed here, while the count of 5 still covers it, so the
// category can serve directly as an array index.
constexpr uint32_t AGENT_CATEGORY_STATIC = 3;
constexpr uint32_t AGENT_CATEGORY_COUNT = 5;

// Context types.
constexpr uint32_t CONTEXT_TYPE_SERVER = 0;
constexpr uint32_t CONTEXT_TYPE_CLIENT = 1;
constexpr uint32_t CONTEXT_TYPE_STANDALONE = 2;

constexpr uint32_t AGENT_TYPE_COUNT = 1u << 8;
// The agent types the game shows.
constexpr EAgentType AGENT_TYPE_CHAR = 0;
constexpr EAgentType AGENT_TYPE_GADGET = 8;
constexpr EAgentType AGENT_TYPE_GADGET_ATTACK_TARGET = 9;
constexpr EAgentType AGENT_TYPE_ITEM = 13;
// Exclusive: section ids run up to 65535.
constexpr uint32_t AGENT_SECTION_ID_LIMIT = 1u << 16;

// Agent flags (8 bits).
constexpr uint32_t AGENT_FLAG_CREATED = 0x01;
// Set by the world's RemoveAgent, which requires DESTROYING to be set already.
constexpr uint32_t AGENT_FLAG_DELETING = 0x02;
constexpr uint32_t AGENT_FLAG_DESTROYING = 0x04;
constexpr uint32_t AGENT_FLAG_ENTERED_WORLD = 0x08;
constexpr uint32_t AGENT_FLAG_ENTERING = 0x10;
constexpr uint32_t AGENT_FLAG_REVEALED = 0x20;

// Command flag word.
constexpr uint32_t CMD_FLAG_INITIATIVE = 0x1;
constexpr uint32_t CMD_FLAG_02 = 0x2;
constexpr uint32_t CMD_FLAG_LOCAL_ONLY = 0x4;
// In a server override, picks layer 1 when set and layer 0 when clear.
constexpr uint32_t CMD_FLAG_LAYER = 0x10;
constexpr uint32_t CMD_FLAG_REPLACER = 0x20;
constexpr uint32_t CMD_FLAG_OVERRIDE = 0x40;
constexpr uint32_t CMD_FLAG_IMMEDIATE = 0x80;
constexpr uint32_t CMD_FLAG_REPLACED = 0x100;
constexpr uint32_t CMD_FLAG_PATH_MOVE = 0x200;
constexpr uint32_t CMD_FLAG_ACTIVE = 0x400;
constexpr uint32_t CMD_FLAG_ABORT = 0x800;
constexpr uint32_t CMD_FLAG_LONG = 0x1000;
constexpr uint32_t CMD_FLAG_ANY_LAYER = 0x2000;
// Without it a server command whose agent is missing is dropped.
constexpr uint32_t CMD_FLAG_NO_AGENT = 0x4000;
constexpr uint32_t CMD_FLAG_END_AT_ONCE = 0x8000;
constexpr uint32_t CMD_FLAG_SILENT = 0x10000;
constexpr uint32_t CMD_FLAG_ISSUED = 0x20000;
constexpr uint32_t CMD_FLAG_MOVEMENT = 0x40000;
constexpr uint32_t CMD_FLAG_SEGMENTED = 0x80000;
constexpr uint32_t CMD_FLAG_SEND = 0x100000;
constexpr uint32_t CMD_FLAG_SUPERSEDABLE = 0x200000;
constexpr uint32_t CMD_FLAG_SUPERSEDED = 0x400000;
constexpr uint32_t CMD_FLAG_INTERRUPT = 0x800000;

constexpr uint32_t AGENT_BEHAVIOR_MAX_BYTES = 64;
constexpr uint32_t AGENT_BEHAVIOR_INLINE_BYTES = 8;

// The behaviour record every command carries: a command id and up to 64
// data bytes, inline up to 8 and in a heap block beyond.
struct AgentBehavior {
    uint32_t id;
    // Also selects the union member: 8 bytes still sit in bytes, 9 need block.
    uint32_t byteCount;
    union {
        uint8_t bytes[AGENT_BEHAVIOR_INLINE_BYTES];
        uint8_t* block;
    } data;
    uint32_t m_bigEndian;
    uint32_t extra;
};

void AgentBehaviorInit(AgentBehavior* record);
// Overwrites dest without freeing a block it held.
void AgentBehaviorCopy(AgentBehavior* dest, const AgentBehavior* source);
void AgentBehaviorFree(AgentBehavior* record);
uint8_t* AgentBehaviorAlloc(AgentBehavior* record, uint32_t bytes);
const uint8_t* AgentBehaviorGetData(const AgentBehavior* record);
void AgentBehaviorSetData(AgentBehavior* record, uint32_t bytes, const void* source);
