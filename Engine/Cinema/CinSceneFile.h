#pragma once
// Scene files: a "CINP" packfile with one "CSCN" chunk holding the scene's
// sequences, their contents (track groups) with static properties and
// animated tracks, and the resources (file names, compiled scripts, texts).
// The scene works on the chunk's records in place; the records below are
// their in-memory layout (packed, 8-byte references).
//
// A chunk of an older version is brought up to the current one while the
// file loads (CinSceneUpgrade.h); one that cannot be is refused (logged)
// and the load fails.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

#include <cstring>
#include <string>

namespace NPackFile {
class CPackFile;
}

namespace Cinema {

constexpr uint32_t CIN_FILE_TYPE = PackChunkId("CINP");
constexpr uint32_t CIN_CHUNK_SCENE = PackChunkId("CSCN");
constexpr uint32_t CIN_SCENE_VERSION = 31;
constexpr uint32_t CIN_SCENE_VERSIONS = CIN_SCENE_VERSION + 1;
constexpr uint32_t CIN_MEM_CATEGORY = 31;

struct __attribute__((packed)) CurveKeyData {
    float time;
    float value;
    float inTangent;
    float outTangent;
};
struct __attribute__((packed)) FlagKeyData {
    float time;
    float value;
};
struct __attribute__((packed)) TriggerKeyData {
    float time;
    uint8_t flags1, flags2, flags3, flags4;
    uint64_t token1;
    uint64_t token2;
    float value1, value2, value3, value4;
};
struct __attribute__((packed)) TrackData {
    uint64_t name;
    PackArray<CurveKeyData> curveKey;
    PackArray<FlagKeyData> flagKey;
    PackArray<TriggerKeyData> triggerKey;
    uint8_t type;
};
struct __attribute__((packed)) PropertyData {
    uint64_t value;
    const wchar* pathVal;
    uint8_t type;
};
// Track-group flags.
constexpr uint32_t CIN_GROUP_DISABLED = 0x1;
constexpr uint32_t CIN_GROUP_SOLO = 0x2;
constexpr uint32_t CIN_GROUP_NO_PLAYBACK_EFFECT = 0x4;
struct __attribute__((packed)) TrackGroupData {
    uint64_t name;
    uint32_t flags;
    PackArray<PropertyData> prop;
    PackArray<TrackData> track;
    uint8_t type;
};
struct __attribute__((packed)) SequenceData {
    uint64_t name;
    uint64_t playScript;
    uint64_t updateScript;
    const wchar* environmentMap;
    const wchar* map;
    const wchar* clientMap;
    float length;
    uint32_t flags;
    PackArray<TrackGroupData> trackGroup;
};
struct __attribute__((packed)) FileNameRefData {
    uint64_t name;
    const wchar* fileName;
};
struct __attribute__((packed)) ScriptData {
    uint64_t name;
    PackArray<uint8_t> byteCode;
};
struct __attribute__((packed)) TextEntryData {
    const wchar* text;
    uint8_t language;
};
struct __attribute__((packed)) TextResourceData {
    uint64_t name;
    uint32_t index;
    uint32_t voiceId;
    PackArray<TextEntryData> textEntry;
};
struct __attribute__((packed)) ColorDefData {
    float intensity;
    uint8_t color[3];
};
struct __attribute__((packed)) AmbientLightData {
    ColorDefData ambientGroundColor;
    ColorDefData ambientSkyColor;
    ColorDefData fillColor;
    ColorDefData hemisphericalColor;
    uint64_t name;
};
struct __attribute__((packed)) ResourceData {
    uint32_t crc;
    PackArray<AmbientLightData> ambientLightResource;
    PackArray<FileNameRefData> fileNameRef;
    PackArray<ScriptData> script;
    PackArray<TextResourceData> textResource;
};
struct __attribute__((packed)) SceneData {
    uint64_t startingSequence;
    PackArray<SequenceData> sequence;
    ResourceData resources;
    TrackGroupData* trackGroup;
};


// The declaration of the current chunk's root (for the writer of tools,
// tests and fuzz seeds).
const PackTypeDef* CinSceneType();
// The chunk's filter row: every version with its layout and upgrade step.
const PackFilterRow& CinSceneFilterRow();

class CSceneFile {
public:
    CSceneFile() = default;
    ~CSceneFile();
    CSceneFile(const CSceneFile&) = delete;
    CSceneFile& operator=(const CSceneFile&) = delete;

    // Reads a scene file from memory (the bytes are copied); false, logged,
    // when it is no "CINP" packfile, has no sound "CSCN" chunk of a known
    // version (older ones are upgraded), or the chunk has no sequence. A
    // loaded file is released first.
    bool LoadFromMemory(uint32_t bytes, const void* data);
    bool IsLoaded() const { return m_root != nullptr; }
    void Release();

    const SceneData* Root() const { return m_root; }
    uint32_t SequenceCount() const { return m_root ? m_root->sequence.count : 0; }
    const SequenceData* GetSequence(uint32_t index) const;
    // The index of the named sequence, or -1.
    int32_t FindSequence(uint64_t name) const;
    // The sequence named as the starting one, else the first.
    uint32_t StartingSequence() const;

    // Resource lookups by name (the arrays are sorted by name); null when
    // the name is not there.
    const wchar* FindFileName(uint64_t name) const;
    const uint8_t* FindScript(uint64_t name, uint32_t* bytes) const;
    const TextResourceData* FindText(uint64_t name) const;

private:
    NPackFile::CPackFile* m_packfile = nullptr;
    const SceneData* m_root = nullptr;
};

}  // namespace Cinema
