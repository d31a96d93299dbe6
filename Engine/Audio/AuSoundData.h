#pragma once
// Sound data: one waveform file ("ASND" packfile, chunk "ASND" version 1, or
// version 0 converted) parsed and checked against its CRC.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

namespace NPackFile {
class CPackFile;
}

namespace Audio {

constexpr uint32_t ASND_CHUNK_ID = PackChunkId("ASND");
constexpr uint32_t ASND_FILE_TYPE = PackChunkId("ASND");
constexpr uint32_t ASND_VERSION = 1;
constexpr uint32_t ASND_MIN_BYTES = 256;
constexpr uint32_t SOUND_DATA_NAME_CHARS = 260;

#pragma pack(push, 1)
struct WaveformData {
    float length;
    float offset;
    uint32_t crc;
    uint32_t numSamples;
    uint32_t loopStart;
    uint32_t loopEnd;
    uint32_t flags;
    uint8_t format;
    uint8_t noteBase, noteHigh, noteLow, numChannels;
    uint8_t reserved1, reserved2, reserved3;
    PackArray<uint8_t> audioData;
    PackArray<uint8_t> otherData;
};

struct WaveformDataV0 {
    PackArray<uint8_t> data;
    uint32_t flags;
    float length;
    uint8_t noteBase, noteHigh, noteLow, numChannels;
    uint32_t numSamples;
    uint8_t waveformDataType;
};
#pragma pack(pop)

const PackFilterRow* AsndFilterRow();
const PackTypeDef* AsndRootType(uint32_t version);

class CSoundData {
public:
    CSoundData() = default;
    ~CSoundData();
    CSoundData(const CSoundData&) = delete;
    CSoundData& operator=(const CSoundData&) = delete;

    // Parses waveform bytes (copied); name is the file's name or file-id
    // path, for the messages. False, silently, under 256 bytes or without
    // the ASND file type; false with an audio log error when the chunk is
    // unusable.
    bool Parse(const void* bytes, uint32_t size, const wchar* name);
    // The audioData bytes after the integrity check, or null.
    const uint8_t* Data();
    uint32_t GetSize() const { return m_size; }
    float Length() const { return m_waveform ? m_waveform->length : 0.0f; }
    float Offset() const { return m_waveform ? m_waveform->offset : 0.0f; }
    uint8_t Format() const { return m_waveform ? m_waveform->format : 1; }
    uint32_t LoopStart() const { return m_waveform ? m_waveform->loopStart : 0; }
    uint32_t LoopEnd() const { return m_waveform ? m_waveform->loopEnd : 0; }
    bool HasLoopPoints() const { return LoopStart() || LoopEnd(); }
    // False (logged) when the CRC is set and does not match.
    bool CheckIntegrity();

private:
    void Release();

    const WaveformData* m_waveform = nullptr;
    NPackFile::CPackFile* m_packfile = nullptr;
    uint32_t m_size = 0;
    wchar m_name[SOUND_DATA_NAME_CHARS] = {};
};

}  // namespace Audio
