/*
 * Declares the records an audio chunk is read into, from ScriptFileData at the root down to ranges
 * and envelope points. One root type serves both kinds of file: a settings file sets
 * audioSettings, a script file leaves it null. Each record has a declaration in the schema that
 * must list the same fields in the same order, so the two change together. With a packing of 1, a
 * 64-bit field or pointer can sit at an address that is not a multiple of eight.
 */
#pragma once
// The records of the audio settings and script chunk ("AMSP", version 22) in
// their in-memory form: unpadded, pointers and array references 8 bytes
// wide (the file holds them in 4).

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

namespace Audio {

#pragma pack(push, 1)

struct DspData {
    uint32_t type;
    uint32_t flags;
    PackArray<float> property;
};

// Used in two places: a buss points to one, and a snapshot holds an array of them.
struct BussDynamicData {
    uint64_t name;
    uint32_t flags;
    float volume;
    PackArray<DspData> dsp;
};

// The packed size is 8 + 4 + 8 + 8 = 28 bytes in memory against 24 in the file, where the pointer
// takes 4.
struct BussData {
    uint64_t name;
    uint32_t flags;
    uint64_t output;
    BussDynamicData* dynamicData;
};

struct EnvelopePointData {
    float offset;
    float value;
};

struct EnvelopeData {
    uint64_t offsetParameter;
    PackArray<EnvelopePointData> envelopePoint;
    // The numbering of this value changed at version 18; older files are renumbered while being
    // read.
    uint8_t offsetType;
};

// The maximum comes before the minimum, which matters to positional initializers.
struct RangeData {
    float max;
    float min;
    uint8_t distribution;
};

struct RandomParamData {
    RangeData time;
    RangeData value;
};

// The fix-ups follow envelopeData only when type is 2, so a pointer under another type is left
// alone. The size is 8 + 8 + 4 + 1 = 21 bytes in memory and 13 in the file.
struct DynamicParamData {
    EnvelopeData* envelopeData;
    RandomParamData* randomParamData;
    float value;
    uint8_t type;
};

struct AttenuationData {
    float doppler;
    DynamicParamData lowPass;
    DynamicParamData highPass;
    DynamicParamData pan3D;
    DynamicParamData reverb;
    DynamicParamData spread3D;
    // This must stay the last member: the layout of versions 0 to 6 is this record cut off just
    // before it, 82 file bytes instead of 95.
    DynamicParamData volumeA;
    DynamicParamData volumeB;
};

struct CategoryDynamicData {
    uint64_t name;
    float volume;
    float nonFocusGain;
    float lowPass;
    float highPass;
    float reverbDirect;
    float reverbRoom;
    uint32_t flags;
};

struct CategoryData {
    uint64_t name;
    uint64_t volumeGroupName;
    uint64_t outputBussName;
    // May be null, and several categories or meta-sounds may point to one shared record.
    AttenuationData* attenuation;
    CategoryDynamicData* dynamicData;
    float muteFadeTime;
    uint32_t flags;
    uint32_t maxAudible;
    uint8_t maxAudibleBehavior;
};

struct MusicConditionData {
    uint64_t name;
    uint32_t flags;
    PackArray<uint8_t> byteCode;
};

// Shared by music playlists and meta-sounds, so a change here alters the layout of both.
struct FileNameData {
    uint64_t condition;
    uint64_t language;
    float volume;
    float weight;
    const wchar* fileName;
    uint8_t audioType;
};

struct MusicPlaylistData {
    uint64_t category;
    uint64_t name;
    uint64_t primaryPlaylistId;
    uint64_t secondaryPlaylistId;
    PackArray<FileNameData> fileName;
    float fadeInTime;
    float fadeOutTime;
    uint32_t flags;
    RangeData initialSilence;
    RangeData intervalSilence;
    RangeData maxPlayLength;
    DynamicParamData volume;
    uint8_t fileIterateMode;
};

struct ReverbData {
    uint64_t name;
    uint32_t flags;
    float room, roomHF, roomLF, decayTime, decayHFRatio, reflections, reflectionsDelay, reverb, reverbDelay;
    float referenceHF, referenceLF, diffusion, density, echoDelay, echoDecayRatio, echoWetMix, echoDryMix;
};

struct SnapshotData {
    uint64_t name;
    float blendInTime;
    float blendOutTime;
    uint32_t flags;
    PackArray<BussDynamicData> buss;
    PackArray<CategoryDynamicData> category;
    uint8_t priority;
};

struct AudioSettingsData {
    uint64_t defaultSnapshot;
    uint64_t effectsBuss;
    float distanceScale;
    float dopplerScale;
    float focusTransition;
    PackArray<BussData> buss;
    PackArray<CategoryData> category;
    PackArray<MusicConditionData> musicCondition;
    PackArray<MusicPlaylistData> musicPlaylist;
    PackArray<ReverbData> reverb;
    PackArray<SnapshotData> snapshot;
    // Any of these names may be null when the settings do not give one.
    const wchar* bankIndexFileName;
    const wchar* bankScriptFileName;
    const wchar* musicScriptFileName;
};

struct HandlerData {
    uint64_t name;
    uint32_t flags;
    PackArray<uint8_t> byteCode;
};

struct MetaSoundData {
    uint64_t category;
    uint64_t endCue;
    uint64_t name;
    uint64_t offsetBone;
    uint64_t playlistId;
    PackArray<DspData> dsp;
    AttenuationData* attenuation;
    PackArray<FileNameData> fileName;
    float channelFadeIn;
    float channelFadeOut;
    float endCueOffset;
    float fadeInTime;
    float fadeOutTime;
    float positionOffset[3];
    uint32_t channelMax;
    // Bit 0x20 of files older than version 18 is replaced by the bits 0x3F80 when a script is
    // read.
    uint32_t flags;
    uint32_t loopCount;
    DynamicParamData depth;
    DynamicParamData pan;
    DynamicParamData pitch;
    DynamicParamData pitchMS;
    DynamicParamData volume;
    DynamicParamData volumeMS;
    RangeData initialDelay;
    RangeData playLength;
    RangeData positionOffsetAngle;
    RangeData positionRange;
    RangeData repeatCount;
    RangeData repeatTime;
    RangeData startTimeOffset;
    uint8_t channelMode;
    uint8_t channelPriority;
    uint8_t fileIterateMode;
    uint8_t loopMode;
    uint8_t musicPriority;
    uint8_t playbackMode;
    uint8_t positionMode;
    uint8_t repeatTimeFrom;
};

struct ScriptRefData {
    uint64_t name;
    const wchar* fileName;
};

struct TriggerMarkerData {
    uint64_t cue;
    uint64_t end;
    float time;
    uint8_t type;
};

struct TriggerKeyData {
    uint64_t name;
    PackArray<TriggerMarkerData> triggerMarker;
};

struct ScriptFileData {
    uint64_t musicCue;
    uint64_t reverbOverride;
    uint64_t snapshot;
    // Null in a script file. The loader refuses such a root, and the later fix-ups use this
    // pointer to tell the two kinds of file apart.
    AudioSettingsData* audioSettings;
    PackArray<HandlerData> handler;
    PackArray<MetaSoundData> metaSound;
    PackArray<ScriptRefData> scriptRef;
    PackArray<TriggerKeyData> triggerKey;
    uint32_t flags;
    uint32_t soundPoolCount;
    float fadeInTime;
    float soundPoolDelay;
    float volume;
    uint8_t musicCuePriority;
};

#pragma pack(pop)

// Pointer-free records keep their file sizes.
static_assert(sizeof(RangeData) == 9);
// Two ranges of 9 bytes each.
static_assert(sizeof(RandomParamData) == 18);
static_assert(sizeof(EnvelopePointData) == 8);
// The sum is 8 for the name, 6 * 4 for the floats and 4 for the flags.
static_assert(sizeof(CategoryDynamicData) == 36);
// The sum is 8 + 4 + 17 * 4, so padding or a missing float would show here.
static_assert(sizeof(ReverbData) == 80);
static_assert(sizeof(TriggerMarkerData) == 21);

}  // namespace Audio
