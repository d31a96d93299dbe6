// The layout of the "AMSP" chunk and its version fix-ups. Versions 7 to 22
// share one layout; versions 0 to 6 lack the attenuation's volumeB.

#include "Engine/Audio/AuSettingsSchema.h"

#include "Engine/Audio/AuSettingsData.h"

#include "Core/Collections/Array.h"

#include <algorithm>

namespace Audio {

namespace {

// Builds one member row: the kind is pasted onto PACK_DEF_, and type names the element or target
// declaration for arrays, pointers and structs, null for plain values.
#define M(kind, name, type) {PACK_DEF_##kind, name, type, 0, nullptr}
// Closes a declaration with the record's own name and its size in the file. AmspRecordType finds
// records by the name in this row, so it must match the name callers ask for.
#define END(name, bytes) {PACK_DEF_END, name, nullptr, bytes, nullptr}

// An array row needs an element declaration, so a bare float is described as a record with a
// single member.
const PackTypeDef FLOAT_T[] = {M(FLOAT, "value", nullptr), END("float", 4)};

// The size in the closing row counts file bytes: 4 + 4 for the two words and 8 for the array,
// which is 16. In the file an array takes 8 bytes and a pointer or file name 4.
const PackTypeDef DSP_DATA[] = {
    M(DWORD, "type", nullptr),
    M(DWORD, "flags", nullptr),
    M(ARRAY, "property", FLOAT_T),
    END("DspData", 16),
};

const PackTypeDef BUSS_DYNAMIC_DATA[] = {
    M(QWORD, "name", nullptr), M(DWORD, "flags", nullptr), M(FLOAT, "volume", nullptr),
    M(ARRAY, "dsp", DSP_DATA), END("BussDynamicData", 24),
};

// File bytes are 8 + 4 + 8 + 4 = 24. The declaration follows that of its dynamic data because each
// table can only refer to tables already declared.
const PackTypeDef BUSS_DATA[] = {
    M(QWORD, "name", nullptr), M(DWORD, "flags", nullptr), M(QWORD, "output", nullptr),
    M(PTR, "dynamicData", BUSS_DYNAMIC_DATA), END("BussData", 24),
};

const PackTypeDef ENVELOPE_POINT_DATA[] = {
    M(FLOAT, "offset", nullptr),
    M(FLOAT, "value", nullptr),
    END("EnvelopePointData", 8),
};

// The trailing byte is counted without padding: 8 + 8 + 1 = 17. The same holds for the other
// records that end in a byte.
const PackTypeDef ENVELOPE_DATA[] = {
    M(QWORD, "offsetParameter", nullptr),
    M(ARRAY, "envelopePoint", ENVELOPE_POINT_DATA),
    M(BYTE, "offsetType", nullptr),
    END("EnvelopeData", 17),
};

const PackTypeDef RANGE_DATA[] = {
    M(FLOAT, "max", nullptr),
    M(FLOAT, "min", nullptr),
    M(BYTE, "distribution", nullptr),
    END("RangeData", 9),
};

const PackTypeDef RANDOM_PARAM_DATA[] = {
    M(STRUCT, "time", RANGE_DATA),
    M(STRUCT, "value", RANGE_DATA),
    END("RandomParamData", 18),
};

// File bytes are 4 + 4 + 4 + 1 = 13. This record is embedded by value in attenuations, playlists
// and meta-sounds, so a change in its size moves the closing size of all of them.
const PackTypeDef DYNAMIC_PARAM_DATA[] = {
    M(PTR, "envelopeData", ENVELOPE_DATA), M(PTR, "randomParamData", RANDOM_PARAM_DATA),
    M(FLOAT, "value", nullptr), M(BYTE, "type", nullptr), END("DynamicParamData", 13),
};

// The members that both attenuation layouts share, 4 + 6 * 13 = 82 file bytes. A member added here
// would change the old layout as well, and files of versions 0 to 6 would then be read at wrong
// offsets.
#define ATTENUATION_COMMON                                                                      \
    M(FLOAT, "doppler", nullptr), M(STRUCT, "lowPass", DYNAMIC_PARAM_DATA),                     \
        M(STRUCT, "highPass", DYNAMIC_PARAM_DATA), M(STRUCT, "pan3D", DYNAMIC_PARAM_DATA),     \
        M(STRUCT, "reverb", DYNAMIC_PARAM_DATA), M(STRUCT, "spread3D", DYNAMIC_PARAM_DATA),    \
        M(STRUCT, "volumeA", DYNAMIC_PARAM_DATA)

// The common part plus one more parameter: 82 + 13 = 95.
const PackTypeDef ATTENUATION_DATA[] = {
    ATTENUATION_COMMON,
    M(STRUCT, "volumeB", DYNAMIC_PARAM_DATA),
    END("AttenuationData", 95),
};
const PackTypeDef ATTENUATION_DATA_6[] = {ATTENUATION_COMMON, END("AttenuationData6", 82)};

const PackTypeDef CATEGORY_DYNAMIC_DATA[] = {
    M(QWORD, "name", nullptr),        M(FLOAT, "volume", nullptr),       M(FLOAT, "nonFocusGain", nullptr),
    M(FLOAT, "lowPass", nullptr),     M(FLOAT, "highPass", nullptr),     M(FLOAT, "reverbDirect", nullptr),
    M(FLOAT, "reverbRoom", nullptr),  M(DWORD, "flags", nullptr),        END("CategoryDynamicData", 36),
};

// Category records of both layouts have the same 45 file bytes, because the attenuation is only a
// pointer. They still need separate declarations, since the pointer has to lead to the attenuation
// layout of the right version. The macro's parameters do not touch the quoted member names,
// because the preprocessor leaves string literals alone.
#define CATEGORY_DATA_OF(attenuation, name)                                                                 \
    {                                                                                                       \
        M(QWORD, "name", nullptr), M(QWORD, "volumeGroupName", nullptr), M(QWORD, "outputBussName", nullptr), \
            M(PTR, "attenuation", attenuation), M(PTR, "dynamicData", CATEGORY_DYNAMIC_DATA),                 \
            M(FLOAT, "muteFadeTime", nullptr), M(DWORD, "flags", nullptr), M(DWORD, "maxAudible", nullptr),   \
            M(BYTE, "maxAudibleBehavior", nullptr), END(name, 45),                                           \
    }
const PackTypeDef CATEGORY_DATA[] = CATEGORY_DATA_OF(ATTENUATION_DATA, "CategoryData");
// The older attenuation forces its own variant of every record on the way up to the root:
// category, settings, meta-sound and script file.
const PackTypeDef CATEGORY_DATA_6[] = CATEGORY_DATA_OF(ATTENUATION_DATA_6, "CategoryData6");

const PackTypeDef MUSIC_CONDITION_DATA[] = {
    M(QWORD, "name", nullptr),
    M(DWORD, "flags", nullptr),
    M(ARRAY, "byteCode", PACK_TYPE_BYTE),
    END("MusicConditionData", 20),
};

const PackTypeDef FILE_NAME_DATA[] = {
    M(QWORD, "condition", nullptr), M(QWORD, "language", nullptr), M(FLOAT, "volume", nullptr),
    M(FLOAT, "weight", nullptr),    M(FILENAME, "fileName", nullptr), M(BYTE, "audioType", nullptr),
    END("FileNameData", 29),
};

// File bytes are 4 * 8 for the ids, 8 for the array, 3 * 4 for the fades and flags, 3 * 9 for the
// ranges, 13 for the volume and 1 for the last byte, which makes 93.
const PackTypeDef MUSIC_PLAYLIST_DATA[] = {
    M(QWORD, "category", nullptr),
    M(QWORD, "name", nullptr),
    M(QWORD, "primaryPlaylistId", nullptr),
    M(QWORD, "secondaryPlaylistId", nullptr),
    M(ARRAY, "fileName", FILE_NAME_DATA),
    M(FLOAT, "fadeInTime", nullptr),
    M(FLOAT, "fadeOutTime", nullptr),
    M(DWORD, "flags", nullptr),
    M(STRUCT, "initialSilence", RANGE_DATA),
    M(STRUCT, "intervalSilence", RANGE_DATA),
    M(STRUCT, "maxPlayLength", RANGE_DATA),
    M(STRUCT, "volume", DYNAMIC_PARAM_DATA),
    M(BYTE, "fileIterateMode", nullptr),
    END("MusicPlaylistData", 93),
};

const PackTypeDef REVERB_DATA[] = {
    M(QWORD, "name", nullptr),
    M(DWORD, "flags", nullptr),
    M(FLOAT, "room", nullptr),
    M(FLOAT, "roomHF", nullptr),
    M(FLOAT, "roomLF", nullptr),
    M(FLOAT, "decayTime", nullptr),
    M(FLOAT, "decayHFRatio", nullptr),
    M(FLOAT, "reflections", nullptr),
    M(FLOAT, "reflectionsDelay", nullptr),
    M(FLOAT, "reverb", nullptr),
    M(FLOAT, "reverbDelay", nullptr),
    M(FLOAT, "referenceHF", nullptr),
    M(FLOAT, "referenceLF", nullptr),
    M(FLOAT, "diffusion", nullptr),
    M(FLOAT, "density", nullptr),
    M(FLOAT, "echoDelay", nullptr),
    M(FLOAT, "echoDecayRatio", nullptr),
    M(FLOAT, "echoWetMix", nullptr),
    M(FLOAT, "echoDryMix", nullptr),
    END("ReverbData", 80),
};

// The two arrays reuse the dynamic records of busses and categories, so a change to either reaches
// snapshots too.
const PackTypeDef SNAPSHOT_DATA[] = {
    M(QWORD, "name", nullptr),
    M(FLOAT, "blendInTime", nullptr),
    M(FLOAT, "blendOutTime", nullptr),
    M(DWORD, "flags", nullptr),
    M(ARRAY, "buss", BUSS_DYNAMIC_DATA),
    M(ARRAY, "category", CATEGORY_DYNAMIC_DATA),
    M(BYTE, "priority", nullptr),
    END("SnapshotData", 37),
};

// Takes the category declaration as a parameter, as that is the only part that differs between the
// layouts. File bytes are 2 * 8 + 3 * 4 + 6 * 8 + 3 * 4 = 88 in both.
#define AUDIO_SETTINGS_DATA_OF(category, name)                                                               \
    {                                                                                                        \
        M(QWORD, "defaultSnapshot", nullptr), M(QWORD, "effectsBuss", nullptr),                              \
            M(FLOAT, "distanceScale", nullptr), M(FLOAT, "dopplerScale", nullptr),                           \
            M(FLOAT, "focusTransition", nullptr), M(ARRAY, "buss", BUSS_DATA), M(ARRAY, "category", category), \
            M(ARRAY, "musicCondition", MUSIC_CONDITION_DATA), M(ARRAY, "musicPlaylist", MUSIC_PLAYLIST_DATA), \
            M(ARRAY, "reverb", REVERB_DATA), M(ARRAY, "snapshot", SNAPSHOT_DATA),                            \
            M(FILENAME, "bankIndexFileName", nullptr), M(FILENAME, "bankScriptFileName", nullptr),           \
            M(FILENAME, "musicScriptFileName", nullptr), END(name, 88),                                      \
    }
const PackTypeDef AUDIO_SETTINGS_DATA[] = AUDIO_SETTINGS_DATA_OF(CATEGORY_DATA, "AudioSettingsData");
const PackTypeDef AUDIO_SETTINGS_DATA_6[] = AUDIO_SETTINGS_DATA_OF(CATEGORY_DATA_6, "AudioSettingsData6");

const PackTypeDef HANDLER_DATA[] = {
    M(QWORD, "name", nullptr),
    M(DWORD, "flags", nullptr),
    M(ARRAY, "byteCode", PACK_TYPE_BYTE),
    END("HandlerData", 20),
};

// Only the attenuation's target differs between the layouts. File bytes are 40 for the ids, 20 for
// the two arrays and the pointer, 32 for the floats and the offset, 12 for the words, 6 * 13 for
// the parameters, 7 * 9 for the ranges and 8 single bytes, together 253.
#define META_SOUND_DATA_OF(attenuation, name)                                                                \
    {                                                                                                        \
        M(QWORD, "category", nullptr), M(QWORD, "endCue", nullptr), M(QWORD, "name", nullptr),               \
            M(QWORD, "offsetBone", nullptr), M(QWORD, "playlistId", nullptr), M(ARRAY, "dsp", DSP_DATA),     \
            M(PTR, "attenuation", attenuation), M(ARRAY, "fileName", FILE_NAME_DATA),                        \
            M(FLOAT, "channelFadeIn", nullptr), M(FLOAT, "channelFadeOut", nullptr),                         \
            M(FLOAT, "endCueOffset", nullptr), M(FLOAT, "fadeInTime", nullptr), M(FLOAT, "fadeOutTime", nullptr), \
            M(FLOAT3, "positionOffset", nullptr), M(DWORD, "channelMax", nullptr), M(DWORD, "flags", nullptr), \
            M(DWORD, "loopCount", nullptr), M(STRUCT, "depth", DYNAMIC_PARAM_DATA),                          \
            M(STRUCT, "pan", DYNAMIC_PARAM_DATA), M(STRUCT, "pitch", DYNAMIC_PARAM_DATA),                    \
            M(STRUCT, "pitchMS", DYNAMIC_PARAM_DATA), M(STRUCT, "volume", DYNAMIC_PARAM_DATA),               \
            M(STRUCT, "volumeMS", DYNAMIC_PARAM_DATA), M(STRUCT, "initialDelay", RANGE_DATA),                \
            M(STRUCT, "playLength", RANGE_DATA), M(STRUCT, "positionOffsetAngle", RANGE_DATA),               \
            M(STRUCT, "positionRange", RANGE_DATA), M(STRUCT, "repeatCount", RANGE_DATA),                    \
            M(STRUCT, "repeatTime", RANGE_DATA), M(STRUCT, "startTimeOffset", RANGE_DATA),                   \
            M(BYTE, "channelMode", nullptr), M(BYTE, "channelPriority", nullptr),                            \
            M(BYTE, "fileIterateMode", nullptr), M(BYTE, "loopMode", nullptr), M(BYTE, "musicPriority", nullptr), \
            M(BYTE, "playbackMode", nullptr), M(BYTE, "positionMode", nullptr), M(BYTE, "repeatTimeFrom", nullptr), \
            END(name, 253),                                                                                  \
    }
const PackTypeDef META_SOUND_DATA[] = META_SOUND_DATA_OF(ATTENUATION_DATA, "MetaSoundData");
const PackTypeDef META_SOUND_DATA_6[] = META_SOUND_DATA_OF(ATTENUATION_DATA_6, "MetaSoundData6");

const PackTypeDef SCRIPT_REF_DATA[] = {
    M(QWORD, "name", nullptr),
    M(FILENAME, "fileName", nullptr),
    END("ScriptRefData", 12),
};

const PackTypeDef TRIGGER_MARKER_DATA[] = {
    M(QWORD, "cue", nullptr), M(QWORD, "end", nullptr), M(FLOAT, "time", nullptr),
    M(BYTE, "type", nullptr), END("TriggerMarkerData", 21),
};

const PackTypeDef TRIGGER_KEY_DATA[] = {
    M(QWORD, "name", nullptr),
    M(ARRAY, "triggerMarker", TRIGGER_MARKER_DATA),
    END("TriggerKeyData", 16),
};

// The root record of a chunk, 81 file bytes in both layouts. It takes both declarations that
// depend on the attenuation, and they must come from the same layout.
#define SCRIPT_FILE_DATA_OF(settings, metaSound, name)                                                        \
    {                                                                                                         \
        M(QWORD, "musicCue", nullptr), M(QWORD, "reverbOverride", nullptr), M(QWORD, "snapshot", nullptr),    \
            M(PTR, "audioSettings", settings), M(ARRAY, "handler", HANDLER_DATA), M(ARRAY, "metaSound", metaSound), \
            M(ARRAY, "scriptRef", SCRIPT_REF_DATA), M(ARRAY, "triggerKey", TRIGGER_KEY_DATA),                 \
            M(DWORD, "flags", nullptr), M(DWORD, "soundPoolCount", nullptr), M(FLOAT, "fadeInTime", nullptr), \
            M(FLOAT, "soundPoolDelay", nullptr), M(FLOAT, "volume", nullptr),                                  \
            M(BYTE, "musicCuePriority", nullptr), END(name, 81),                                              \
    }
const PackTypeDef SCRIPT_FILE_DATA[] = SCRIPT_FILE_DATA_OF(AUDIO_SETTINGS_DATA, META_SOUND_DATA, "ScriptFileData");
const PackTypeDef SCRIPT_FILE_DATA_6[] =
    SCRIPT_FILE_DATA_OF(AUDIO_SETTINGS_DATA_6, META_SOUND_DATA_6, "ScriptFileData6");

#undef M
#undef END

// Fix-ups, on the root converted to the step's layout (that of version 22).

void SetVolumeB(AttenuationData* attenuation) {
    // Categories and meta-sounds may have no attenuation. A record reached twice is simply set to
    // 1 again, so this step needs no list of distinct records.
    if (attenuation)
        attenuation->volumeB.value = 1.0f;
}

// Gives the parameter that versions 0 to 6 lack a value of 1. Meta-sounds and categories are both
// visited, since a settings file may carry meta-sounds of its own.
void FixVersion7(void*, const void*, void* newRoot, TempHeap*) {
    auto* root = static_cast<ScriptFileData*>(newRoot);
    for (uint32_t i = 0; i < root->metaSound.count; ++i)
        SetVolumeB(root->metaSound.data[i].attenuation);
    if (AudioSettingsData* settings = root->audioSettings) {
        for (uint32_t i = 0; i < settings->category.count; ++i)
            SetVolumeB(settings->category.data[i].attenuation);
    }
}

// Clears the cue of files older than version 12, whatever value they hold.
void FixVersion12(void*, const void*, void* newRoot, TempHeap*) {
    static_cast<ScriptFileData*>(newRoot)->musicCue = 0;
}

// Records reached through several pointers are one record in the file, so
// the envelopes are gathered first and each is renumbered once.
using Envelopes = TFArray<EnvelopeData*>;

// Adds the envelope only when the parameter's type is 2 and the pointer is set. An envelope that
// hangs on a parameter of another type keeps its old number unless a type 2 parameter reaches it
// too.
void CollectEnvelope(const DynamicParamData& param, Envelopes* out) {
    EnvelopeData* envelope = param.envelopeData;
    if (param.type == 2 && envelope)
        out->Add(envelope);
}

// Adds envelopes as they are found, duplicates included; FixVersion18 removes those before it
// changes anything.
void CollectAttenuation(const AttenuationData* attenuation, Envelopes* out) {
    if (!attenuation)
        return;
    for (const DynamicParamData* param : {&attenuation->lowPass, &attenuation->highPass, &attenuation->pan3D,
                                          &attenuation->reverb, &attenuation->spread3D, &attenuation->volumeA})
        CollectEnvelope(*param, out);
}

// Maps an old offset type to its new number. The mapping must be applied once per record, because
// its results are inputs as well: 128 becomes 3, and a second pass would turn that into 2 and a
// third into 1. Values without a case, such as 0 or 7, pass through.
uint8_t RenumberedOffsetType(uint8_t type) {
    switch (type) {
        case 1:
        case 2:
            return 1;
        case 3:
            return 2;
        case 128:
            return 3;
        default:
            return type;
    }
}

// Renumbers envelope offset types and expands a sound flag in files older than version 18. It
// collects first and writes last, so that an envelope shared by several parameters is changed a
// single time.
void FixVersion18(void*, const void*, void* newRoot, TempHeap*) {
    auto* root = static_cast<ScriptFileData*>(newRoot);
    Envelopes envelopes;
    // In a settings file only the categories are handled; its meta-sounds keep their old envelope
    // numbers and flags.
    if (AudioSettingsData* settings = root->audioSettings) {
        for (uint32_t i = 0; i < settings->category.count; ++i)
            CollectAttenuation(settings->category.data[i].attenuation, &envelopes);
    } else {
        for (uint32_t i = 0; i < root->metaSound.count; ++i) {
            MetaSoundData& sound = root->metaSound.data[i];
            for (const DynamicParamData* param :
                 {&sound.depth, &sound.pan, &sound.pitch, &sound.pitchMS, &sound.volume, &sound.volumeMS})
                CollectEnvelope(*param, &envelopes);
            CollectAttenuation(sound.attenuation, &envelopes);
            // Bit 0x20 is cleared and replaced by bits 7 to 13. For example, 0x21 becomes 0x01 |
            // 0x3F80 = 0x3F81, while 0x41 lacks the bit and stays as it is.
            if (sound.flags & 0x20)
                sound.flags = (sound.flags & ~0x20u) | 0x3F80u;
        }
    }
    EnvelopeData** first = envelopes.Ptr();
    // std::unique drops only neighbouring duplicates, so equal pointers have to be brought
    // together by sorting first. With nothing collected both ranges are empty and the loop below
    // does not run.
    std::sort(first, first + envelopes.Count());
    EnvelopeData** last = std::unique(first, first + envelopes.Count());
    for (EnvelopeData** envelope = first; envelope != last; ++envelope)
        (*envelope)->offsetType = RenumberedOffsetType((*envelope)->offsetType);
}

// Turns an old priority, where 255 came first, into a level from 0 to 4. Only the five listed
// values have a level; others, such as 100, are returned unchanged. It must not run twice on a
// value: 255 becomes 0, and 0 would then become 4.
uint8_t PriorityLevel(uint8_t kitPriority) {
    switch (kitPriority) {
        case 255:
            return 0;
        case 196:
            return 1;
        case 128:
            return 2;
        case 64:
            return 3;
        case 0:
            return 4;
        default:
            return kitPriority;
    }
}

void FixVersion19(void*, const void*, void* newRoot, TempHeap*) {
    auto* root = static_cast<ScriptFileData*>(newRoot);
    // Settings files keep their priorities as stored; only script files are converted.
    if (root->audioSettings)
        return;
    root->musicCuePriority = PriorityLevel(root->musicCuePriority);
    for (uint32_t i = 0; i < root->metaSound.count; ++i)
        root->metaSound.data[i].channelPriority = PriorityLevel(root->metaSound.data[i].channelPriority);
}

// Describes one version: the root layout its data has, and the fix-up that runs when an older file
// reaches it. A version 17 file therefore passes through the steps of 18 and 19, and a version 6
// file through 7, 12, 18 and 19. Versions without a case keep a null function.
PackFilterVersion MakeVersion(uint32_t version) {
    // Versions 0 to 6 share the older layout, so the change of layout falls on the step to 7, the
    // one whose fix-up fills in volumeB.
    PackFilterVersion v = {version < 7 ? SCRIPT_FILE_DATA_6 : SCRIPT_FILE_DATA, nullptr, 0};
    switch (version) {
        case 7:
            v.filterFunc = FixVersion7;
            break;
        case 12:
            v.filterFunc = FixVersion12;
            break;
        case 18:
            v.filterFunc = FixVersion18;
            break;
        case 19:
            v.filterFunc = FixVersion19;
            break;
        default:
            break;
    }
    return v;
}

// The index into the table is the version number itself, from 0 to 22, so a new version needs a
// higher AMSP_VERSION_COUNT as well as any case in MakeVersion.
struct Versions {
    PackFilterVersion table[AMSP_VERSION_COUNT];
    Versions() {
        for (uint32_t v = 0; v < AMSP_VERSION_COUNT; ++v)
            table[v] = MakeVersion(v);
    }
};

const Versions s_versions;
// Points into s_versions rather than copying it; both are static, so the pointer stays good while
// the program runs.
const PackFilterRow AMSP_ROW = {AMSP_CHUNK_ID, AMSP_VERSION_COUNT, s_versions.table};

}  // namespace

const PackFilterRow* AmspFilterRow() {
    return &AMSP_ROW;
}

// Versions from 23 on give null instead of reading past the table.
const PackTypeDef* AmspRootType(uint32_t version) {
    return version < AMSP_VERSION_COUNT ? s_versions.table[version].rootType : nullptr;
}

const PackTypeDef* AmspRecordType(const char* name) {
    // Holds the current declarations only, so a name of the older layout, such as
    // "AttenuationData6", is not found. A new record type has to be added here to be found by
    // name.
    static const PackTypeDef* const ALL[] = {
        DSP_DATA, BUSS_DYNAMIC_DATA, BUSS_DATA, ENVELOPE_POINT_DATA, ENVELOPE_DATA, RANGE_DATA, RANDOM_PARAM_DATA,
        DYNAMIC_PARAM_DATA, ATTENUATION_DATA, CATEGORY_DYNAMIC_DATA, CATEGORY_DATA, MUSIC_CONDITION_DATA,
        FILE_NAME_DATA, MUSIC_PLAYLIST_DATA, REVERB_DATA, SNAPSHOT_DATA, AUDIO_SETTINGS_DATA, HANDLER_DATA,
        META_SOUND_DATA, SCRIPT_REF_DATA, TRIGGER_MARKER_DATA, TRIGGER_KEY_DATA, SCRIPT_FILE_DATA,
    };
    for (const PackTypeDef* def : ALL) {
        // The member count is also the index of the closing row, which carries the record's name.
        const uint32_t members = PackDefMemberCount(def);
        if (__builtin_strcmp(def[members].name, name) == 0)
            return def;
    }
    return nullptr;
}

}  // namespace Audio
