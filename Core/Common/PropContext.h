#pragma once
// The module slot table (prop context), the per-thread random generator and
// the build number.
//
// Every module keeps its state in one slot of a PropContext. Each thread has a
// current context (null until set); the few operations that allow it fall
// back to s_defaultContext. Modules register a create and a destroy function
// for their slot at start-up; creating a context calls the create functions
// in slot order, destroying it calls the destroy functions in reverse order.

#include "Core/Basics/Types.h"

//============================================================================
// Slots
//============================================================================

constexpr uint32_t PROP_SLOT_COUNT = 60;
// Slots 0 to 58 hold module contexts; create and destroy functions exist for these.
constexpr uint32_t PROP_SLOT_MODULE_COUNT = 59;

// Engine slots.
constexpr uint32_t PROP_SLOT_RANDOM = 0;       // the thread's RandState
constexpr uint32_t PROP_SLOT_MSG = 1;          // the message layer's buffers
constexpr uint32_t PROP_SLOT_TIME_EVENT = 3;   // the time-event context
constexpr uint32_t PROP_SLOT_AGENT = 4;        // the agent context
constexpr uint32_t PROP_SLOT_EVENT = 5;        // the event context
constexpr uint32_t PROP_SLOT_FILE_CLIENT = 6;  // the file client's request sequence number (a count)
constexpr uint32_t PROP_SLOT_MAP = 7;          // the current map, stored by the view
constexpr uint32_t PROP_SLOT_TEXT = 9;         // the text context
// Game slots.
constexpr uint32_t PROP_SLOT_ACCOUNT = 10;
constexpr uint32_t PROP_SLOT_ANIMATION = 11;
constexpr uint32_t PROP_SLOT_CHAR_CLIENT = 13;
constexpr uint32_t PROP_SLOT_CHAT_CLIENT = 14;
constexpr uint32_t PROP_SLOT_CINEMATIC_CLIENT = 15;
constexpr uint32_t PROP_SLOT_COMBAT_CLIENT = 16;
constexpr uint32_t PROP_SLOT_CONTENT = 18;
constexpr uint32_t PROP_SLOT_CONVERSATION_CLIENT = 19;
constexpr uint32_t PROP_SLOT_DEBUG_INFO_CLIENT = 20;
constexpr uint32_t PROP_SLOT_EFFECT_CLIENT = 21;
constexpr uint32_t PROP_SLOT_EMOTE = 22;
constexpr uint32_t PROP_SLOT_ENVIRONMENT_CLIENT = 23;
constexpr uint32_t PROP_SLOT_EVENT_CLIENT = 24;
constexpr uint32_t PROP_SLOT_GADGET_CLIENT = 25;
constexpr uint32_t PROP_SLOT_GUILD_CLIENT = 27;
constexpr uint32_t PROP_SLOT_HINT_CLIENT = 28;
constexpr uint32_t PROP_SLOT_INSTANCE_CLIENT = 29;
constexpr uint32_t PROP_SLOT_ITEM_CLIENT = 30;
constexpr uint32_t PROP_SLOT_LOOT_CLIENT = 31;
constexpr uint32_t PROP_SLOT_MAIL_CLIENT = 32;
constexpr uint32_t PROP_SLOT_MAP_LAYOUT_CLIENT = 33;
constexpr uint32_t PROP_SLOT_MARKER_CLIENT = 34;
constexpr uint32_t PROP_SLOT_MINIPET_BATTLE_CLIENT = 35;
constexpr uint32_t PROP_SLOT_MISSILE_CLIENT = 36;
constexpr uint32_t PROP_SLOT_MISSION = 37;
constexpr uint32_t PROP_SLOT_OBJECTIVE_CLIENT = 38;
constexpr uint32_t PROP_SLOT_POINT_OF_INTEREST_CLIENT = 39;
constexpr uint32_t PROP_SLOT_PORTAL_CLIENT = 40;
constexpr uint32_t PROP_SLOT_PVP_CLIENT = 42;
constexpr uint32_t PROP_SLOT_QUALITY_ASSURANCE_CLIENT = 43;
constexpr uint32_t PROP_SLOT_SCENE_CLIENT = 45;
constexpr uint32_t PROP_SLOT_SCRIPT_CLIENT = 46;
constexpr uint32_t PROP_SLOT_SECTOR_CLIENT = 47;
constexpr uint32_t PROP_SLOT_TIME_OF_DAY_CLIENT = 52;
constexpr uint32_t PROP_SLOT_TOURNAMENT_CLIENT = 53;
constexpr uint32_t PROP_SLOT_VENDOR_CLIENT = 56;
constexpr uint32_t PROP_SLOT_TVT_CLIENT = 57;
// 1 when the context was created without PROP_CONTEXT_INTERACTIVE.
constexpr uint32_t PROP_SLOT_NON_INTERACTIVE = 59;

// Flags of PropContextCreate.
constexpr uint32_t PROP_CONTEXT_INTERACTIVE = 1u << 0;
constexpr uint32_t PROP_CONTEXT_BARE = 1u << 1;  // no create function runs; slots stay null

struct PropContext {
    void* slot[PROP_SLOT_COUNT];
};

// Returns the new slot value (may be null); runs with the new context current.
using PropCreateFunc = void* (*)();
// Receives a slot value that is not null.
using PropDestroyFunc = void (*)(void* value);

extern PropContext s_defaultContext;
extern constinit thread_local PropContext* s_propCurrent;

// The calling thread's current context, or null.
inline PropContext* PropContextGet() {
    return s_propCurrent;
}
// Makes context (may be null) the calling thread's current one.
inline void PropContextSet(PropContext* context) {
    s_propCurrent = context;
}
// The current context, or s_defaultContext when there is none.
PropContext* GetContextSafe();
// 1 when the calling thread has no current context.
int PropIsDefault();
// 1 when the non-interactive slot of GetContextSafe is 0.
int PropIsInteractive();
// Stores value in that slot of GetContextSafe.
void PropSetSlot(uint32_t index, void* value);

// Registration, from start-up initialisers only, before any context exists.
void PropSetCreateFunc(uint32_t index, PropCreateFunc func);
void PropSetDestroyFunc(uint32_t index, PropDestroyFunc func);

PropContext* PropContextCreate(uint32_t flags);
void PropContextDestroy(PropContext* context);

// Module lifetime: PropModuleCreate, then RandomModuleCreate, at start-up;
// RandomModuleDestroy, then PropModuleDestroy, at exit.
struct PropModule;
struct RandomModule;
PropModule* PropModuleCreate();
// Runs PropDestroyDefault.
void PropModuleDestroy(PropModule* module);
// Calls the destroy function of every slot of s_defaultContext that holds a
// value and unregisters each function that ran.
void PropDestroyDefault();
// Creates the default generator and stores it in slot 0 of s_defaultContext.
RandomModule* RandomModuleCreate();
void RandomModuleDestroy(RandomModule* module);

//============================================================================
// The per-thread random generator
//============================================================================

// The slot-0 functions: a generator seeded with 0, and its release (the
// default generator is never freed here).
void* RandomContextCreate();
void RandomContextDestroy(void* value);

// These use slot 0 of PropContextGet: the thread must have a current context
// whose slot 0 holds a generator.
void RandomSeed(uint32_t seed);
// 1 to 2^31 - 1.
uint32_t RandomNext();
// a + state mod (b - a + 1).
uint32_t RandomRange(uint32_t a, uint32_t b);
// In [0, 1).
float RandomUnitFloat();
// In [0, 1].
float RandomUnitFloatInclusive();
// a + u (b - a), u in [0, 1).
float RandomFloatRange(float a, float b);
// out (2 floats) becomes a point of the unit disc; returns out.
float* RandomUnitDisc(float* out);

//============================================================================
// Build number
//============================================================================

constexpr uint32_t BUILD_ID = 13373;
uint32_t BuildGetId();
