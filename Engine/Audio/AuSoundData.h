#pragma once
// Sound data: one waveform file ("ASND" packfile, chunk "ASND" version 1, or
// version 0 converted) parsed and checked against its CRC.

#include "Engine/Audio/AuAssetLoad.h"
#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuDevice.h"

#include "Core/Basics/Types.h"
#include "Services/Asset/Asset.h"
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

class CBankHeaderData;

// What polling a load reports.
enum ESoundDataState : int { SOUND_DATA_LOADING = 0, SOUND_DATA_READY = 1, SOUND_DATA_FAILED = 2 };

// A file's name for messages: its archive file id as "%#08x" when the path
// encodes one, else the path.
void FileMakeIdName(const wchar* path, wchar* out, uint32_t chars);

class CSoundData final : public ICacheable {
public:
    CSoundData() = default;
    ~CSoundData() override;
    CSoundData(const CSoundData&) = delete;
    CSoundData& operator=(const CSoundData&) = delete;

    // Parses waveform bytes (copied); name is the file's name or file-id
    // path, for the messages. False, silently, under 256 bytes or without
    // the ASND file type; false with an audio log error when the chunk is
    // unusable.
    bool Parse(const void* bytes, uint32_t size, const wchar* name);
    // Keys the object ("csnd", name) and starts reading the file through the
    // asset layer; false (logged) when the asset layer does not know it.
    bool LoadFile(const wchar* name);
    // Keys the object ("csnd", the bank's name, voice id in the flags) and
    // parses the voice at once; false when the voice is missing, withdrawn
    // or unreadable.
    bool LoadFromBank(CBankHeaderData* bank, uint32_t voiceId);
    // Parses a finished load; SOUND_DATA_LOADING while it runs.
    int Poll();
    // The audioData bytes after the integrity check, or null.
    const uint8_t* Data();
    float Length() const { return m_waveform ? m_waveform->length : 0.0f; }
    float Offset() const { return m_waveform ? m_waveform->offset : 0.0f; }
    uint8_t Format() const { return m_waveform ? m_waveform->format : 1; }
    uint32_t LoopStart() const { return m_waveform ? m_waveform->loopStart : 0; }
    uint32_t LoopEnd() const { return m_waveform ? m_waveform->loopEnd : 0; }
    bool HasLoopPoints() const { return LoopStart() || LoopEnd(); }
    // False (logged) when the CRC is set and does not match.
    bool CheckIntegrity();

    // ICacheable: not ready while the asset layer may still write the buffer.
    bool IsReady() override;
    uint32_t GetSize() override { return m_size; }
    void Destroy() override;

private:
    void ReleaseWaveform();

    const WaveformData* m_waveform = nullptr;
    NPackFile::CPackFile* m_packfile = nullptr;
    uint32_t m_size = 0;
    wchar m_name[SOUND_DATA_NAME_CHARS] = {};
    CAssetBuffer m_file;  // the file's bytes while they load
    bool m_failed = false;
};

// A new sound data object with one reference, the creator's.
CSoundData* SoundDataCreate();

// One kit sound made from sound data or streamed from a file.
class CSoundSource final : public ICacheable {
public:
    ~CSoundSource() override;
    void SetKey(const wchar* name, uint32_t value1, uint32_t value2, uint32_t flags, HSound sound);
    void SetSound(HSound sound) { m_sound = sound; }
    HSound Sound() const { return m_sound; }
    // 0 without a kit sound, else the device's open state; the kit's memory
    // for the sound is taken the first time it reports ready.
    int OpenState();

    bool IsReady() override { return true; }
    uint32_t GetSize() override { return m_memory; }
    void Destroy() override;

private:
    HSound m_sound = nullptr;
    uint32_t m_memory = 0;
};

// A new source with one reference, the creator's.
CSoundSource* SoundSourceCreate();

}  // namespace Audio
