/*
 * Turns waveform packfile bytes into a locked, version 1 record and wraps device sounds in
 * cacheable objects. Bytes come either from an asynchronous file read, started once and then
 * polled until it finishes, or straight from a bank voice; both routes end in the same parse. The
 * parsed record lives inside the packfile the object holds, so the record, its audio pointer and
 * the reported size are valid only until the next parse or destruction. Sources are separate from
 * the data: each holds one device sound and gives it back when destroyed.
 */
#include "Engine/Audio/AuSoundData.h"

#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuLog.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"

#include <cstdio>
#include <cstring>

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;

#define M(kind, name, type) {PACK_DEF_##kind, name, type, 0, nullptr}
// Entries follow the packed struct field by field, so the two must change together. The end row
// holds the total size: seven 4-byte fields, eight single bytes and two 8-byte arrays give 28 + 8
// + 16 = 52.
const PackTypeDef WAVEFORM_DATA_V1[] = {
    M(FLOAT, "length", nullptr),       M(FLOAT, "offset", nullptr),       M(DWORD, "crc", nullptr),
    M(DWORD, "numSamples", nullptr),   M(DWORD, "loopStart", nullptr),    M(DWORD, "loopEnd", nullptr),
    M(DWORD, "flags", nullptr),        M(BYTE, "format", nullptr),        M(BYTE, "noteBase", nullptr),
    M(BYTE, "noteHigh", nullptr),      M(BYTE, "noteLow", nullptr),       M(BYTE, "numChannels", nullptr),
    M(BYTE, "reserved1", nullptr),     M(BYTE, "reserved2", nullptr),     M(BYTE, "reserved3", nullptr),
    M(ARRAY, "audioData", PACK_TYPE_BYTE), M(ARRAY, "otherData", PACK_TYPE_BYTE),
    {PACK_DEF_END, "WaveformData", nullptr, 52, nullptr},
};
// Same layout rule for the older struct: 8 + 4 + 4 + 4 + 4 + 1 = 25 bytes.
const PackTypeDef WAVEFORM_DATA_V0[] = {
    M(ARRAY, "data", PACK_TYPE_BYTE),  M(DWORD, "flags", nullptr),        M(FLOAT, "length", nullptr),
    M(BYTE, "noteBase", nullptr),      M(BYTE, "noteHigh", nullptr),      M(BYTE, "noteLow", nullptr),
    M(BYTE, "numChannels", nullptr),   M(DWORD, "numSamples", nullptr),   M(BYTE, "waveformDataType", nullptr),
    {PACK_DEF_END, "WaveformData0", nullptr, 25, nullptr},
};
#undef M

// Version 0 to 1: the bytes and the encoding move to their new names; the
// note fields start at 0.
void ConvertVersion1(void*, const void* oldRoot, void* newRoot, TempHeap* heap) {
    const auto* old = static_cast<const WaveformDataV0*>(oldRoot);
    auto* now = static_cast<WaveformData*>(newRoot);
    now->format = old->waveformDataType;
    now->noteBase = now->noteHigh = now->noteLow = 0;
    now->reserved1 = now->reserved2 = now->reserved3 = 0;
    now->otherData = {0, nullptr};
    now->audioData = {0, nullptr};
    // The bytes are copied into the heap so the new record does not point into the old one. With
    // empty input or a failed allocation, audioData stays at count 0 and null.
    if (old->data.count && old->data.data) {
        auto* copy = static_cast<uint8_t*>(TempHeapAlloc(heap, old->data.count));
        if (copy) {
            std::memcpy(copy, old->data.data, old->data.count);
            now->audioData = {old->data.count, copy};
        }
    }
}

// Indexed by version number, so the order matters. Version 0 has no converter because nothing
// precedes it.
const PackFilterVersion ASND_VERSIONS[] = {{WAVEFORM_DATA_V0, nullptr, 0}, {WAVEFORM_DATA_V1, ConvertVersion1, 0}};
const PackFilterRow ASND_ROW = {ASND_CHUNK_ID, 2, ASND_VERSIONS};

}  // namespace

const PackFilterRow* AsndFilterRow() {
    return &ASND_ROW;
}

const PackTypeDef* AsndRootType(uint32_t version) {
    // Versions 0 and 1 give a table; 2 and up give null instead of reading past the array.
    return version <= ASND_VERSION ? ASND_VERSIONS[version].rootType : nullptr;
}

CSoundData::~CSoundData() {
    ReleaseWaveform();
}

void CSoundData::ReleaseWaveform() {
    if (m_packfile) {
        // A non-null waveform also means the chunk is locked, so a parse that failed at the lock
        // releases the packfile without an unlock.
        if (m_waveform)
            m_packfile->UnlockChunk(ASND_CHUNK_ID);
        m_packfile->Release();
    }
    m_packfile = nullptr;
    m_waveform = nullptr;
    m_size = 0;
}

bool CSoundData::Parse(const void* bytes, uint32_t size, const wchar* name) {
    // Old data goes first, so a failed parse leaves the object empty rather than holding the
    // previous waveform.
    ReleaseWaveform();
    StrCopy(m_name, name ? name : u"", SOUND_DATA_NAME_CHARS);
    if (!bytes || size < ASND_MIN_BYTES || PackFileGetType(size, bytes) != ASND_FILE_TYPE)
        return false;
    m_packfile = PackFileFromMemoryEx(0, size, bytes, MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY);
    if (!m_packfile) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Pack file creation error.", m_name);
        return false;
    }
    // Must come before the lock, which asks for version 1: this is where a version 0 chunk gets
    // converted.
    m_packfile->ApplyFilters(1, &ASND_ROW, nullptr);
    m_waveform = static_cast<const WaveformData*>(m_packfile->LockChunk(ASND_CHUNK_ID, ASND_VERSION, nullptr));
    if (!m_waveform) {
        ReleaseWaveform();
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Pack file read error.", m_name);
        return false;
    }
    m_size = m_waveform->audioData.count;
    // The result is not used: a mismatch is logged and the parse still succeeds.
    CheckIntegrity();
    return true;
}

bool CSoundData::CheckIntegrity() {
    // A stored CRC of 0 means there is nothing to compare, so the data passes.
    if (!m_waveform || !m_waveform->crc)
        return true;
    const PackArray<uint8_t> audio = m_waveform->audioData;
    if (CrcCompute(0, audio.data, audio.count) == m_waveform->crc)
        return true;
    if (const FileId id = FileConvertPathToId(m_name, nullptr))
        LogPrintf(LOG_ERROR, "Waveform data CRC error for file id: 0x%x", id);
    else
        LogPrintf(LOG_ERROR, u"Waveform data CRC error for file: %s", m_name);
    return false;
}

// Hashes the whole audio block on each call, so keep the pointer rather than asking repeatedly.
// The bytes still belong to this object.
const uint8_t* CSoundData::Data() {
    if (!m_waveform)
        return nullptr;
    CheckIntegrity();
    return m_waveform->audioData.data;
}

void FileMakeIdName(const wchar* path, wchar* out, uint32_t chars) {
    if (!chars)
        return;
    if (const FileId id = path ? FileConvertPathToId(path, nullptr) : 0) {
        // The width of 8 counts the "0x", so id 0x1234 prints as 0x001234. The longest result,
        // 0xffffffff, takes 11 characters with its terminator.
        char text[16];
        std::snprintf(text, sizeof(text), "%#08x", unsigned(id));
        StrUtf8ToUtf16(out, text, chars);
    } else {
        StrCopy(out, path ? path : u"", chars);
    }
}

CSoundData* SoundDataCreate() {
    CSoundData* data = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CSoundData)();
    data->AddRef();
    return data;
}

bool CSoundData::LoadFile(const wchar* name) {
    CCacheKey::SetKey(CACHE_SOUND_DATA, name, 0, 0, 0);
    StrCopy(m_name, name ? name : u"", SOUND_DATA_NAME_CHARS);
    // Without a name the data has no cache key.
    if (!m_name[0] || !m_file.Start(name)) {
        wchar display[SOUND_DATA_NAME_CHARS];
        FileMakeIdName(name, display, SOUND_DATA_NAME_CHARS);
        AudioLogPrint(AUDIO_LOG_ERROR, u"Audio::CSoundData: Could not open file %s", display);
        // Remembered so that a later poll also reports failure.
        m_failed = true;
        return false;
    }
    return true;
}

bool CSoundData::IsReady() {
    return m_file.IsReady();
}

int CSoundData::Poll() {
    switch (m_file.State()) {
        case CAssetBuffer::RUNNING:
            return SOUND_DATA_LOADING;
        case CAssetBuffer::DONE:
            m_failed = !Parse(m_file.Bytes(), m_file.Size(), m_name);
            if (m_failed)
                AudioLogPrint(AUDIO_LOG_ERROR, u"Audio::CSoundData: Could not read file %s", m_name);
            // Freed only after the parse has read the buffer.
            m_file.Free();
            break;
        case CAssetBuffer::FAILED:
            AudioLogPrint(AUDIO_LOG_ERROR, u"Audio::CSoundData: Could not read file %s", m_name);
            m_failed = true;
            m_file.Free();
            break;
        default:
            break;
    }
    // Also answers when no file read is pending: bank data that parsed reports ready, and an
    // object that never loaded reports failed.
    return m_failed || !m_waveform ? SOUND_DATA_FAILED : SOUND_DATA_READY;
}

bool CSoundData::LoadFromBank(CBankHeaderData* bank, uint32_t voiceId) {
    if (!bank)
        return false;
    CCacheKey::SetKey(CACHE_SOUND_DATA, bank->Name(), 0, 0, voiceId);
    const AsndFileData* entry = nullptr;
    // Leaves m_failed alone, yet a poll on a fresh object still reports failure because no
    // waveform is set.
    if (!bank->FindVoice(voiceId, &entry, nullptr, nullptr) || !entry)
        return false;
    m_failed = !Parse(entry->audioData.data, entry->audioData.count, bank->Name());
    return !m_failed;
}

void CSoundData::Destroy() {
    MemDelete(this);
}

// ---------------------------------------------------------------------------
// Sound sources.

CSoundSource* SoundSourceCreate() {
    CSoundSource* source = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CSoundSource)();
    source->AddRef();
    return source;
}

CSoundSource::~CSoundSource() {
    if (m_sound)
        AudioDevice()->ReleaseSound(m_sound);
}

void CSoundSource::SetKey(const wchar* name, uint32_t value1, uint32_t value2, uint32_t flags, HSound sound) {
    CCacheKey::SetKey(CACHE_SOUND_SOURCE, name, value1, value2, flags);
    m_sound = sound;
}

int CSoundSource::OpenState() {
    if (!m_sound)
        return OPEN_NONE;
    const int state = AudioDevice()->GetSoundOpenState(m_sound);
    // Zero doubles as "not asked yet", so GetSize reports 0 until a call here finds the sound
    // ready.
    if (state == OPEN_READY && !m_memory)
        m_memory = AudioDevice()->GetSoundMemory(m_sound);
    return state;
}

void CSoundSource::Destroy() {
    MemDelete(this);
}

}  // namespace Audio
