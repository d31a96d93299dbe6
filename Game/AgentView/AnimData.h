#pragma once
// The animation packfile's chunks as a locked chunk holds them (8-byte
// references): sequences ("seqn"), fallbacks ("fall"), machines ("mach")
// and inverse-kinematics configurations ("cnfg"), with their declarations.
//
// A sequence record (44 bytes stored) is a skill's ability animation:
//   0  key low, key high (the 64-bit animation key)
//   8  blend-in and blend-out times (floats, seconds)
//   16 four bytes not read
//   20 charge stage count, reference to 3-byte stages (16-bit duration in
//      ms, 8-bit threshold)
//   28 step count, reference to 17-byte steps (byte 0 the type, 0 timed and
//      1 charge; bytes 1-4 the speed factor, a float, 0 for 1; byte 5 the
//      flags; bytes 9-12 the duration in ms of a timed step, 13-16 that of
//      a charge step)
//   36 event count, reference to 9-byte events (byte 0 the type, bytes 1-4
//      the time in ms from the animation's start), in time order
// Counts that run past the chunk refuse the chunk (the packfile logs it).

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

constexpr uint32_t ANIM_CHUNK_SEQUENCES = PackChunkId("seqn");
constexpr uint32_t ANIM_CHUNK_FALLBACKS = PackChunkId("fall");
constexpr uint32_t ANIM_CHUNK_MACHINES = PackChunkId("mach");
constexpr uint32_t ANIM_CHUNK_CONFIGS = PackChunkId("cnfg");
constexpr uint32_t ANIM_CHUNK_VERSION = 0;

constexpr uint32_t ANIM_STEP_BYTES = 17;
// Byte 5 of a step: bit 7 keeps the character's facing.
constexpr uint32_t ANIM_STEP_FACING_BYTE = 5;
constexpr uint8_t ANIM_STEP_KEEP_FACING = 0x80;

struct __attribute__((packed)) PackAnimStep {
    uint8_t bytes[ANIM_STEP_BYTES];
};
constexpr uint32_t ANIM_CHARGE_STAGE_BYTES = 3;
constexpr uint32_t ANIM_EVENT_BYTES = 9;
struct __attribute__((packed)) PackAnimChargeStage {
    uint8_t bytes[ANIM_CHARGE_STAGE_BYTES];
};
struct __attribute__((packed)) PackAnimEvent {
    uint8_t bytes[ANIM_EVENT_BYTES];
};
struct __attribute__((packed)) PackAnimSequence {
    uint32_t keyLow;
    uint32_t keyHigh;
    float blendIn;
    float blendOut;
    uint8_t unused16[4];
    PackArray<PackAnimChargeStage> chargeStages;
    PackArray<PackAnimStep> steps;
    PackArray<PackAnimEvent> events;
};
struct __attribute__((packed)) PackAnimGroup {
    uint32_t keyLow;
    uint32_t keyHigh;
    PackArray<PackAnimSequence> sequences;
};
struct __attribute__((packed)) PackAnimSequences {
    PackArray<PackAnimGroup> groups;
};

struct __attribute__((packed)) PackAnimFallback {
    uint32_t keyLow;
    uint32_t keyHigh;
    PackArray<uint64_t> fallbacks;
};
struct __attribute__((packed)) PackAnimFallbacks {
    PackArray<PackAnimFallback> records;
};

struct __attribute__((packed)) PackAnimIkJoint {
    uint32_t a;
    uint32_t b;
    float values[3];
};
struct __attribute__((packed)) PackAnimIkConfig {
    uint32_t values[6];
    float floats[4];
    PackArray<PackAnimIkJoint> joints;
    uint8_t flags;
};
struct __attribute__((packed)) PackAnimIkConfigs {
    PackArray<PackAnimIkConfig> records;
};

// Machines.
enum EAnimActionType : uint32_t {
    ANIM_ACTION_PLAY_ANIMATION = 0,
    ANIM_ACTION_SET_ANIMATION_OPTIONS = 1,
    ANIM_ACTION_SET_ROTATION = 2,
    ANIM_ACTION_TYPES = 3,
};
struct __attribute__((packed)) PackAnimPlayAnimation {
    uint32_t keyLow;
    uint32_t keyHigh;
    float value0;
    float value1;
    uint32_t flags;  // low byte
};
struct __attribute__((packed)) PackAnimSetOptions {
    float value0;
    float value1;
    uint32_t flags;
};
struct __attribute__((packed)) PackAnimSetRotation {
    float rotation[4];
};
struct __attribute__((packed)) PackAnimAction {
    uint32_t type;
    const void* data;
};
struct __attribute__((packed)) PackAnimActionList {
    PackArray<PackAnimAction> actions;
};
struct __attribute__((packed)) PackAnimVariant {
    uint32_t conditions[2];
    const PackAnimActionList* actions;
};
struct __attribute__((packed)) PackAnimVariantActionList {
    PackArray<PackAnimVariant> variants;
};
struct __attribute__((packed)) PackAnimTransition {
    const wchar* qualifier;
    const wchar* target;
    const PackAnimActionList* actions;
    PackArray<PackAnimVariant> variants;
};
struct __attribute__((packed)) PackAnimStateVariant {
    uint32_t conditions[2];
    const PackAnimActionList* actions;
    const PackAnimVariantActionList* variantActions;
    PackArray<PackAnimTransition> transitions;
};
struct __attribute__((packed)) PackAnimState {
    const wchar* name;
    const PackAnimActionList* actions;
    const PackAnimVariantActionList* variantActions;
    PackArray<PackAnimTransition> transitions;
    PackArray<PackAnimStateVariant> variants;
};
struct __attribute__((packed)) PackAnimMachine {
    PackArray<PackAnimState> states;
};
struct __attribute__((packed)) PackAnimModel {
    const wchar* path;
    uint32_t machineIndex;
};
struct __attribute__((packed)) PackAnimMachines {
    PackArray<PackAnimMachine> machines;
    PackArray<PackAnimModel> models;
};

extern const PackTypeDef ANIM_SEQUENCES_TYPE[];
extern const PackTypeDef ANIM_FALLBACKS_TYPE[];
extern const PackTypeDef ANIM_MACHINES_TYPE[];
extern const PackTypeDef ANIM_CONFIGS_TYPE[];
// The rows that check each chunk against its declaration.
extern const PackFilterRow ANIM_FILTER_ROWS[4];
