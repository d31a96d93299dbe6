/*
 * Maps a voice id to a bank file through the loaded index, and takes a single voice's waveform
 * bytes out of such a bank. The index is one shared state, replaced by the two load functions and
 * read by VoiceBankFileName. VoiceBankGet turns a row and an id into a cached bank whose file is
 * read in the background. PollVoiceBank has to return true before FindVoice can see voices in it.
 * A bank that fails to read or parse ends up usable but empty.
 */
#include "Engine/Audio/AuBank.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuSoundData.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;

#define M(kind, name, type) {PACK_DEF_##kind, name, type, 0, nullptr}
const PackTypeDef BANK_FILE_NAME_DATA[] = {M(FILENAME, "fileName", nullptr),
                                           {PACK_DEF_END, "BankFileNameData", nullptr, 4, nullptr}};
const PackTypeDef BANK_LANGUAGE_DATA[] = {M(ARRAY, "bankFileName", BANK_FILE_NAME_DATA),
                                          {PACK_DEF_END, "BankLanguageData", nullptr, 8, nullptr}};
const PackTypeDef BANK_INDEX_DATA[] = {M(ARRAY, "bankLanguage", BANK_LANGUAGE_DATA),
                                       {PACK_DEF_END, "BankIndexData", nullptr, 8, nullptr}};
// The end row holds the size with 4-byte pointers: six 4-byte fields plus a count and a pointer
// make 32. With 8-byte pointers the packed struct takes 36.
const PackTypeDef ASND_FILE_DATA[] = {
    M(DWORD, "voiceId", nullptr),   M(DWORD, "flags", nullptr), M(DWORD, "reserved1", nullptr),
    M(DWORD, "reserved2", nullptr), M(FLOAT, "length", nullptr), M(FLOAT, "offset", nullptr),
    M(ARRAY, "audioData", PACK_TYPE_BYTE), {PACK_DEF_END, "AsndFileData", nullptr, 32, nullptr},
};
const PackTypeDef BANK_FILE_DATA[] = {
    M(DWORD, "reserved1", nullptr), M(DWORD, "reserved2", nullptr), M(ARRAY, "asndFile", ASND_FILE_DATA),
    {PACK_DEF_END, "BankFileData", nullptr, 16, nullptr},
};
#undef M

const PackFilterVersion BIDX_VERSIONS[] = {{BANK_INDEX_DATA, nullptr, 0}};
const PackFilterRow BIDX_ROW = {BIDX_CHUNK_ID, 1, BIDX_VERSIONS};
// Versions 0 and 1 share one layout, so BkckRootType gives the same table for both.
const PackFilterVersion BKCK_VERSIONS[] = {{BANK_FILE_DATA, nullptr, 0}, {BANK_FILE_DATA, nullptr, 0}};
const PackFilterRow BKCK_ROW = {BKCK_CHUNK_ID, 2, BKCK_VERSIONS};

// index points into the chunk locked in packfile, so it is valid only while that lock is held. The
// two are set and cleared together.
struct IndexState {
    NPackFile::CPackFile* packfile = nullptr;
    const BankIndexData* index = nullptr;
    wchar defaultScript[AUDIO_SETTINGS_PATH_CHARS] = {};
};
IndexState s_index;

// Takes over the packfile: it is released here when the chunk is missing, otherwise s_index holds
// it until BankIndexUnload. The callers unload first, because the old pointers are simply
// overwritten.
void ReadIndex(NPackFile::CPackFile* packfile, const wchar* name, const wchar* defaultScript) {
    packfile->ApplyFilters(1, &BIDX_ROW, nullptr);
    auto* index = static_cast<const BankIndexData*>(packfile->LockChunk(BIDX_CHUNK_ID, 0, nullptr));
    if (!index) {
        packfile->Release();
        AudioLogPrint(AUDIO_LOG_ERROR, u"Error reading master voice bank data file");
        return;
    }
    (void)name;
    s_index.packfile = packfile;
    s_index.index = index;
    // A missing script name is only logged; the index stays loaded and the script path stays
    // empty.
    if (defaultScript && defaultScript[0])
        AudioResolvePath(defaultScript, s_index.defaultScript, AUDIO_SETTINGS_PATH_CHARS, nullptr);
    else
        AudioLogPrint(AUDIO_LOG_ERROR, u"Can't load default voice script.  No filename given");
}

}  // namespace

const PackTypeDef* BidxRootType() {
    return BANK_INDEX_DATA;
}

const PackTypeDef* BkckRootType(uint32_t version) {
    return version <= 1 ? BANK_FILE_DATA : nullptr;
}

void BankIndexLoad(const wchar* indexFile, const wchar* defaultScript) {
    if (!indexFile)
        return;
    // The old index goes before the new one is tried, so a failed load leaves no index at all.
    // Only a null indexFile, caught above, keeps the old one.
    BankIndexUnload();
    // Read at once: nothing waits on a load that may never finish.
    wchar path[AUDIO_SETTINGS_PATH_CHARS];
    AudioResolvePath(indexFile, path, AUDIO_SETTINGS_PATH_CHARS, nullptr);
    NPackFile::CPackFile* packfile =
        path[0] ? PackFileLoad(path, 0, MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, nullptr) : nullptr;
    if (!packfile) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not load bank index from file %s", indexFile);
        return;
    }
    ReadIndex(packfile, indexFile, defaultScript);
}

void BankIndexLoadMemory(const void* data, uint32_t size, const wchar* defaultScript) {
    BankIndexUnload();
    NPackFile::CPackFile* packfile =
        data && size ? PackFileFromMemoryEx(0, size, data, MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY) : nullptr;
    if (!packfile) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not load bank index from file %s", u"(memory)");
        return;
    }
    ReadIndex(packfile, u"(memory)", defaultScript);
}

// Does no harm without an index. The chunk is unlocked before the packfile that holds it is
// released.
void BankIndexUnload() {
    if (s_index.packfile) {
        s_index.packfile->UnlockChunk(BIDX_CHUNK_ID);
        s_index.packfile->Release();
    }
    s_index.packfile = nullptr;
    s_index.index = nullptr;
    s_index.defaultScript[0] = 0;
}

const wchar* DefaultVoiceScriptPath() {
    return s_index.defaultScript;
}

// Clears out first, so a failed lookup leaves an empty string. Voice 25 asks for bank 25 / 10 = 2,
// which a row with two banks (0 and 1) does not have.
bool VoiceBankFileName(int row, uint32_t voiceId, wchar* out, uint32_t chars) {
    if (chars)
        out[0] = 0;
    const BankIndexData* index = s_index.index;
    if (!index || row < 0 || uint32_t(row) >= index->bankLanguage.count)
        return false;
    const BankLanguageData& language = index->bankLanguage.data[row];
    const uint32_t bank = voiceId / VOICES_PER_BANK;
    if (bank >= language.bankFileName.count)
        return false;
    NPackFile::PackCopyString(language.bankFileName.data[bank].fileName, out, chars);
    return chars && out[0];
}

// Only a voice language row other than 0 is checked for a bank. Row 0 is returned unchecked, so
// the caller must still expect VoiceBankFileName to fail for it.
int VoiceBankFindRow(uint32_t voiceId, bool preferDefault, int voiceLanguage) {
    wchar name[260];
    if (!preferDefault && (voiceLanguage == 0 || VoiceBankFileName(voiceLanguage, voiceId, name, 260)))
        return voiceLanguage;
    return 0;
}

CBankHeaderData::~CBankHeaderData() {
    ReleasePackFile();
}

void CBankHeaderData::Destroy() {
    MemDelete(this);
}

bool CBankHeaderData::LoadVoiceBank(const wchar* name, int row) {
    // The key is set before anything can fail, because VoiceBankGet also caches a bank that could
    // not be loaded. Later requests then find the empty bank instead of trying the file again
    // while it stays cached.
    SetKey(CACHE_BANK, name, 0, 0, 0);
    StrCopy(m_name, name ? name : u"", 260);
    m_row = row;
    AssetInfo info = {};
    if (!name || !AssetGetInfo(name, &info) || !m_file.Start(name)) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not load voice bank: %s", name ? name : u"");
        m_failed = true;
        m_parsed = true;  // usable, without voices
        return false;
    }
    // GetSize reports this to the cache, so the bank counts with its full file size while the read
    // is still running.
    m_fileSize = info.bytes;
    return true;
}

bool CBankHeaderData::PollVoiceBank() {
    if (m_parsed)
        return true;
    switch (m_file.State()) {
        case CAssetBuffer::RUNNING:
            return false;
        case CAssetBuffer::DONE: {
            const int row = m_row;
            // Parse writes its name argument into m_name, so it gets a local copy rather than
            // m_name itself as the source.
            wchar name[260];
            StrCopy(name, m_name, 260);
            Parse(m_file.Bytes(), m_file.Size(), name, row);
            break;
        }
        default:
            m_failed = true;
            break;
    }
    // Reached after success and failure alike. From here on FindVoice works from m_packfile and
    // m_data, not from the read buffer.
    m_file.Free();
    m_parsed = true;
    return true;
}

CBankHeaderData* VoiceBankGet(int row, uint32_t voiceId) {
    wchar name[260];
    if (!VoiceBankFileName(row, voiceId, name, 260))
        return nullptr;
    if (ICacheable* hit = CacheAcquire(CACHE_BANK, name, 0, 0, 0))
        return static_cast<CBankHeaderData*>(hit);
    CBankHeaderData* bank = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CBankHeaderData)();
    // This reference is the caller's, like the one CacheAcquire adds on a hit; CacheAdd takes
    // another for the cache. With the cache disabled CacheAdd does nothing, and the caller's is
    // the only one taken here.
    bank->AddRef();
    bank->LoadVoiceBank(name, row);
    CacheAdd(bank, false);
    return bank;
}

void CBankHeaderData::ReleasePackFile() {
    if (m_packfile) {
        // m_data is null when the chunk could not be locked, and then there is nothing to unlock.
        if (m_data)
            m_packfile->UnlockChunk(BKCK_CHUNK_ID);
        m_packfile->Release();
    }
    m_packfile = nullptr;
    m_data = nullptr;
}

void CBankHeaderData::Parse(const void* bytes, uint32_t size, const wchar* name, int row) {
    ReleasePackFile();
    // Set before the early returns, so that bytes of a wrong type also count as parsed and
    // PollVoiceBank does not wait for a read.
    m_parsed = true;
    m_row = row;
    StrCopy(m_name, name ? name : u"", 260);
    if (!bytes || !size || PackFileGetType(size, bytes) != ABNK_FILE_TYPE)
        return;  // usable, without voices
    m_packfile = PackFileFromMemoryEx(0, size, bytes, MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY);
    if (!m_packfile)
        return;
    m_packfile->ApplyFilters(1, &BKCK_ROW, nullptr);
    m_data = static_cast<const BankFileData*>(m_packfile->LockChunk(BKCK_CHUNK_ID, 1, nullptr));
}

uint32_t CBankHeaderData::VoiceCount() const {
    return m_data ? m_data->asndFile.count : 0;
}

// Takes the first entry with the id that has audio data. entry and length are filled as soon as it
// is found, so they can be set although the result is false, as for a withdrawn voice.
bool CBankHeaderData::FindVoice(uint32_t voiceId, const AsndFileData** entry, float* length,
                                TFArray<uint8_t>* sink) {
    if (!m_data || !m_data->asndFile.count)
        return false;
    const AsndFileData* found = nullptr;
    for (uint32_t i = 0; i < m_data->asndFile.count && !found; ++i) {
        const AsndFileData& candidate = m_data->asndFile.data[i];
        if (candidate.audioData.count && candidate.voiceId == voiceId)
            found = &candidate;
    }
    if (!found)
        return false;
    if (entry)
        *entry = found;
    if (length)
        *length = found->length;
    if (found->flags & VOICE_WITHDRAWN)
        return false;
    // Without a sink the answer rests on the entry alone; the waveform bytes are not opened.
    if (!sink)
        return true;
    // The audio data of an entry is a complete packfile of its own, so it is opened and filtered
    // like a file before the waveform can be read.
    const PackArray<uint8_t> bytes = found->audioData;
    if (!PackFileGetType(bytes.count, bytes.data))
        return false;
    NPackFile::CPackFile* waveformFile =
        PackFileFromMemoryEx(0, bytes.count, bytes.data, MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY);
    if (!waveformFile) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Pack file creation error.", m_name);
        return false;
    }
    waveformFile->ApplyFilters(1, AsndFilterRow(), nullptr);
    auto* waveform = static_cast<const WaveformData*>(waveformFile->LockChunk(ASND_CHUNK_ID, ASND_VERSION, nullptr));
    if (!waveform) {
        waveformFile->Release();
        AudioLogPrint(AUDIO_LOG_ERROR, u"Error reading waveform from voice bank.");
        return false;
    }
    // Has to come before the unlock, since waveform points into the locked chunk.
    sink->AddArray(waveform->audioData.data, waveform->audioData.count);
    waveformFile->UnlockChunk(ASND_CHUNK_ID);
    waveformFile->Release();
    return true;
}

}  // namespace Audio
