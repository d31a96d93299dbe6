/*
 * Describes the stored layout of the four animation chunks as tables of field definitions, which
 * the filter rows at the end tie to chunk ids. The tables are built from the bottom up, because a
 * record refers to its element type by pointer and that type must be declared first. Fields are
 * listed in stored order and must stay in step with the packed structs of the header. The sizes
 * given are those in the packfile, where a reference takes 4 bytes, and not those in memory, where
 * it takes 8.
 */
#include "Game/AgentView/AnimData.h"

// The kind is pasted onto PACK_DEF_, so DEF(DWORD, "a") makes a PACK_DEF_DWORD row. The fourth
// field of a row serves as the element count in FIXED and as the record's stored size in END.
#define DEF(kind, name) {PACK_DEF_##kind, name, nullptr, 0, nullptr}
#define REF(kind, name, type) {PACK_DEF_##kind, name, type, 0, nullptr}
#define FIXED(name, type, n) {PACK_DEF_FIXED_ARRAY, name, type, n, nullptr}
#define END(name, size) {PACK_DEF_END, name, nullptr, size, nullptr}

namespace {

// Arrays take a record type for their elements, so plain numbers are wrapped in one-field records.
const PackTypeDef QWORD_TYPE[] = {DEF(QWORD, "value"), END("qword", 8)};
const PackTypeDef DWORD_TYPE[] = {DEF(DWORD, "value"), END("dword", 4)};
const PackTypeDef FLOAT_TYPE[] = {DEF(FLOAT, "value"), END("float", 4)};

// Declared as raw bytes, since the fields inside a step are read by byte offset.
const PackTypeDef STEP_TYPE[] = {FIXED("bytes", PACK_TYPE_BYTE, ANIM_STEP_BYTES), END("PackAnimStep", 17)};
const PackTypeDef CHARGE_STAGE_TYPE[] = {FIXED("bytes", PACK_TYPE_BYTE, ANIM_CHARGE_STAGE_BYTES),
                                         END("PackAnimChargeStage", 3)};
const PackTypeDef EVENT_TYPE[] = {FIXED("bytes", PACK_TYPE_BYTE, ANIM_EVENT_BYTES), END("PackAnimEvent", 9)};
// The stored size adds up as five 4-byte fields and three arrays of 8 bytes (count and reference):
// 20 + 24 = 44. The four unread bytes must stay listed, or the charge stages would be taken from
// offset 16 and not 20.
const PackTypeDef SEQUENCE_TYPE[] = {DEF(DWORD, "keyLow"),
                                     DEF(DWORD, "keyHigh"),
                                     DEF(FLOAT, "blendIn"),
                                     DEF(FLOAT, "blendOut"),
                                     FIXED("unused16", PACK_TYPE_BYTE, 4),
                                     REF(ARRAY, "chargeStages", CHARGE_STAGE_TYPE),
                                     REF(ARRAY, "steps", STEP_TYPE),
                                     REF(ARRAY, "events", EVENT_TYPE),
                                     END("PackAnimSequence", 44)};
const PackTypeDef GROUP_TYPE[] = {DEF(DWORD, "keyLow"), DEF(DWORD, "keyHigh"), REF(ARRAY, "sequences", SEQUENCE_TYPE),
                                  END("PackAnimGroup", 16)};

const PackTypeDef FALLBACK_TYPE[] = {DEF(DWORD, "keyLow"), DEF(DWORD, "keyHigh"),
                                     REF(ARRAY, "fallbacks", QWORD_TYPE), END("PackAnimFallback", 16)};

const PackTypeDef JOINT_TYPE[] = {DEF(DWORD, "a"), DEF(DWORD, "b"), FIXED("values", FLOAT_TYPE, 3),
                                  END("PackAnimIkJoint", 20)};
// 24 bytes of values, 16 of floats, 8 for the joints and a single flag byte make 49; the record
// has no padding after the flag.
const PackTypeDef CONFIG_TYPE[] = {FIXED("values", DWORD_TYPE, 6), FIXED("floats", FLOAT_TYPE, 4),
                                   REF(ARRAY, "joints", JOINT_TYPE), DEF(BYTE, "flags"),
                                   END("PackAnimIkConfig", 49)};

const PackTypeDef PLAY_TYPE[] = {DEF(DWORD, "keyLow"), DEF(DWORD, "keyHigh"), DEF(FLOAT, "value0"),
                                 DEF(FLOAT, "value1"), DEF(DWORD, "flags"), END("PackAnimPlayAnimation", 20)};
const PackTypeDef OPTIONS_TYPE[] = {DEF(FLOAT, "value0"), DEF(FLOAT, "value1"), DEF(DWORD, "flags"),
                                    END("PackAnimSetOptions", 12)};
const PackTypeDef ROTATION_TYPE[] = {FIXED("rotation", FLOAT_TYPE, 4), END("PackAnimSetRotation", 16)};
// An action's type number picks its entry here, so the order must follow EAnimActionType: 0 play,
// 1 options, 2 rotation.
const PackTypeDef* const ACTION_DATA_TYPES[ANIM_ACTION_TYPES] = {PLAY_TYPE, OPTIONS_TYPE, ROTATION_TYPE};
// Stored as a 4-byte type and a 4-byte reference, which PackAnimAction holds as type and data.
const PackTypeDef ACTION_TYPE[] = {
    {PACK_DEF_VARIANT, "actionData", PackDefMakeAlternatives(ACTION_DATA_TYPES), ANIM_ACTION_TYPES, nullptr},
    END("PackAnimAction", 8)};
const PackTypeDef ACTION_LIST_TYPE[] = {REF(ARRAY, "actions", ACTION_TYPE), END("PackAnimActionList", 8)};
const PackTypeDef VARIANT_TYPE[] = {FIXED("conditions", DWORD_TYPE, 2), REF(PTR, "actions", ACTION_LIST_TYPE),
                                    END("PackAnimVariant", 12)};
const PackTypeDef VARIANT_LIST_TYPE[] = {REF(ARRAY, "variants", VARIANT_TYPE), END("PackAnimVariantActionList", 8)};
const PackTypeDef TRANSITION_TYPE[] = {DEF(WSTRING, "qualifier"), DEF(WSTRING, "target"),
                                       REF(PTR, "actions", ACTION_LIST_TYPE), REF(ARRAY, "variants", VARIANT_TYPE),
                                       END("PackAnimTransition", 20)};
// Differs from a state by having two condition values where the state has its name, and by having
// no variants of its own, so the nesting ends here.
const PackTypeDef STATE_VARIANT_TYPE[] = {FIXED("conditions", DWORD_TYPE, 2),
                                          REF(PTR, "actions", ACTION_LIST_TYPE),
                                          REF(PTR, "variantActions", VARIANT_LIST_TYPE),
                                          REF(ARRAY, "transitions", TRANSITION_TYPE),
                                          END("PackAnimStateVariant", 24)};
const PackTypeDef STATE_TYPE[] = {DEF(WSTRING, "name"),
                                  REF(PTR, "actions", ACTION_LIST_TYPE),
                                  REF(PTR, "variantActions", VARIANT_LIST_TYPE),
                                  REF(ARRAY, "transitions", TRANSITION_TYPE),
                                  REF(ARRAY, "variants", STATE_VARIANT_TYPE),
                                  END("PackAnimState", 28)};
const PackTypeDef MACHINE_TYPE[] = {REF(ARRAY, "states", STATE_TYPE), END("PackAnimMachine", 8)};
// Stored in 8 bytes, but PackAnimModel takes 12 in memory, as its path is a full pointer there.
const PackTypeDef MODEL_TYPE[] = {DEF(FILENAME, "path"), DEF(DWORD, "machineIndex"), END("PackAnimModel", 8)};

// These can name the chunk types before their definitions below because the header declares them
// extern.
const PackFilterVersion SEQUENCES_VERSIONS[] = {{ANIM_SEQUENCES_TYPE, nullptr, 0}};
const PackFilterVersion FALLBACKS_VERSIONS[] = {{ANIM_FALLBACKS_TYPE, nullptr, 0}};
const PackFilterVersion MACHINES_VERSIONS[] = {{ANIM_MACHINES_TYPE, nullptr, 0}};
const PackFilterVersion CONFIGS_VERSIONS[] = {{ANIM_CONFIGS_TYPE, nullptr, 0}};

}  // namespace

// The root types lie outside the unnamed namespace so that other files can use them through the
// header.
const PackTypeDef ANIM_SEQUENCES_TYPE[] = {REF(ARRAY, "groups", GROUP_TYPE), END("PackAnimSequences", 8)};
const PackTypeDef ANIM_FALLBACKS_TYPE[] = {REF(ARRAY, "records", FALLBACK_TYPE), END("PackAnimFallbacks", 8)};
const PackTypeDef ANIM_MACHINES_TYPE[] = {REF(ARRAY, "machines", MACHINE_TYPE), REF(ARRAY, "models", MODEL_TYPE),
                                          END("PackAnimMachines", 16)};
const PackTypeDef ANIM_CONFIGS_TYPE[] = {REF(ARRAY, "records", CONFIG_TYPE), END("PackAnimIkConfigs", 8)};

// One row for each chunk id, with its version count and version list. The count of 1 must match
// the length of the list beside it, so a further version needs both changed.
const PackFilterRow ANIM_FILTER_ROWS[4] = {
    {ANIM_CHUNK_SEQUENCES, 1, SEQUENCES_VERSIONS},
    {ANIM_CHUNK_FALLBACKS, 1, FALLBACKS_VERSIONS},
    {ANIM_CHUNK_MACHINES, 1, MACHINES_VERSIONS},
    {ANIM_CHUNK_CONFIGS, 1, CONFIGS_VERSIONS},
};
