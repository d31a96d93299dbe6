#pragma once
// Voice banks: the bank index ("BIDX": per language row, the bank files by
// bank number) and bank files ("ABNK" with chunk "BKCK": the waveform files
// of up to ten voices). The bank of a voice is voiceId / 10.

#include "Engine/Audio/AuAssetLoad.h"
#include "Engine/Audio/AuCache.h"

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Packfile/PackFilter.h"

namespace NPackFile {
class CPackFile;
}

namespace Audio {

constexpr uint32_t BIDX_CHUNK_ID = PackChunkId("BIDX");
constexpr uint32_t BKCK_CHUNK_ID = PackChunkId("BKCK");
constexpr uint32_t ABNK_FILE_TYPE = PackChunkId("ABNK");
constexpr uint32_t VOICES_PER_BANK = 10;
constexpr uint32_t VOICE_WITHDRAWN = 1u << 0;

#pragma pack(push, 1)
struct BankFileNameData {
    const wchar* fileName;
};
struct BankLanguageData {
    PackArray<BankFileNameData> bankFileName;
};
struct BankIndexData {
    PackArray<BankLanguageData> bankLanguage;
};
struct AsndFileData {
    uint32_t voiceId;
    uint32_t flags;
    uint32_t reserved1;
    uint32_t reserved2;
    float length;
    float offset;
    PackArray<uint8_t> audioData;
};
struct BankFileData {
    uint32_t reserved1;
    uint32_t reserved2;
    PackArray<AsndFileData> asndFile;
};
#pragma pack(pop)

const PackTypeDef* BidxRootType();
const PackTypeDef* BkckRootType(uint32_t version);

// The bank index, read at once from a file (disk or file-id path) or from
// memory; the default voice script is resolved and remembered.
void BankIndexLoad(const wchar* indexFile, const wchar* defaultScript);
void BankIndexLoadMemory(const void* data, uint32_t size, const wchar* defaultScript);
void BankIndexUnload();
const wchar* DefaultVoiceScriptPath();
// The bank file of a voice in a row, or null (no index, row or bank out of
// range, or no bank in that language).
bool VoiceBankFileName(int row, uint32_t voiceId, wchar* out, uint32_t chars);
// The row whose bank serves the voice: the voice language row first unless
// the default is preferred, row 0 when that row has none.
int VoiceBankFindRow(uint32_t voiceId, bool preferDefault, int voiceLanguage);

class CBankHeaderData final : public ICacheable {
public:
    CBankHeaderData() = default;
    ~CBankHeaderData() override;
    CBankHeaderData(const CBankHeaderData&) = delete;
    CBankHeaderData& operator=(const CBankHeaderData&) = delete;

    // Parses bank bytes (copied); bytes that are not an ABNK packfile give
    // a usable bank without voices.
    void Parse(const void* bytes, uint32_t size, const wchar* name, int row);
    // Keys the bank ("cbnk", name) and starts reading it through the asset
    // layer; false (logged) when the asset layer does not know the file.
    bool LoadVoiceBank(const wchar* name, int row);
    // True once the bank is usable (parsed, or failed to read: no voices).
    bool PollVoiceBank();
    bool Failed() const { return m_failed; }
    // True when the voice is found and playable; the waveform's audio bytes
    // go to sink when one is given.
    bool FindVoice(uint32_t voiceId, const AsndFileData** entry, float* length, TFArray<uint8_t>* sink);
    bool IsDefaultRow() const { return m_row == 0; }
    const wchar* Name() const { return m_name; }
    uint32_t VoiceCount() const;

    bool IsReady() override { return m_file.IsReady(); }
    uint32_t GetSize() override { return m_fileSize; }
    void Destroy() override;

private:
    void ReleasePackFile();

    NPackFile::CPackFile* m_packfile = nullptr;
    const BankFileData* m_data = nullptr;
    int m_row = -1;
    wchar m_name[260] = {};
    CAssetBuffer m_file;
    uint32_t m_fileSize = 0;
    bool m_parsed = false;
    bool m_failed = false;
};

// The bank of a voice in a language row, with a reference for the caller:
// from the cache, else a new one that starts loading; null when the row or
// the bank number is out of range or the bank has no name.
CBankHeaderData* VoiceBankGet(int row, uint32_t voiceId);

}  // namespace Audio
