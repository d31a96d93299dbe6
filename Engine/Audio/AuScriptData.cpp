/*
 * Turns the bytes of a script file into a root record that stays locked inside its pack file.
 * LoadScriptImage parses at once, while OpenScriptFile only starts a read, which IsScriptDataReady
 * parses when polled after it is done. A non-null m_root means success; m_failed records a failed
 * open, read or parse.
 */
#include "Engine/Audio/AuScriptData.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuSettingsSchema.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackFile.h"

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;

}  // namespace

CScriptData* ScriptDataCreate() {
    CScriptData* data = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CScriptData)();
    data->AddRef();
    return data;
}

CScriptData::~CScriptData() {
    ReleasePackFile();
}

void CScriptData::Destroy() {
    MemDelete(this);
}

// The chunk is unlocked only if it was locked, and before the pack file goes. The root points into
// that file, so both pointers are cleared together. Calling this with nothing loaded does nothing
// harmful.
void CScriptData::ReleasePackFile() {
    if (m_packfile) {
        if (m_root)
            m_packfile->UnlockChunk(AMSP_CHUNK_ID);
        m_packfile->Release();
    }
    m_packfile = nullptr;
    m_root = nullptr;
    m_size = 0;
}

int CScriptData::OpenScriptFile(const wchar* path) {
    // Set before the read starts, because later messages name the file through KeyName.
    SetKey(CACHE_SCRIPT, path, 0, 0, 0);
    if (!m_file.Start(path)) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not open file %s", path ? path : u"");
        m_failed = true;
        return 0;
    }
    return 1;
}

int CScriptData::LoadScriptImage(const void* image, uint32_t size, const wchar* name) {
    if (name)
        SetKey(CACHE_SCRIPT, name, 0, 0, 0);
    return Parse(static_cast<const uint8_t*>(image), size);
}

int CScriptData::IsScriptDataReady() {
    if (m_root)
        return 1;
    if (m_file.State() == CAssetBuffer::DONE) {
        Parse(m_file.Bytes(), m_file.Size());
        // The read buffer is dropped whether or not the parse succeeded.
        m_file.Free();
    } else if (m_file.State() == CAssetBuffer::FAILED) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not open file %s", KeyName());
        m_failed = true;
        m_file.Free();
    }
    return m_root != nullptr;
}

int CScriptData::Parse(const uint8_t* bytes, uint32_t size) {
    ReleasePackFile();
    if (!bytes || !size) {
        AudioLogPrint(AUDIO_LOG_WARNING, u"Could not create audio script.  No valid script data loaded.");
        m_failed = true;
        return 0;
    }
    AudioLogPrint(AUDIO_LOG_INFO, u"Creating audio script '%s'", KeyName()[0] ? KeyName() : u"<preview>");
    if (PackFileGetType(size, bytes) != AMSP_FILE_TYPE) {
        AudioLogPrint(AUDIO_LOG_WARNING, u"Could not create audio script.  Invalid pack file signature.");
        m_failed = true;
        return 0;
    }
    m_packfile = PackFileFromMemoryEx(0, size, bytes, MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY);
    if (!m_packfile) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not create audio script.  Bad pack file.");
        m_failed = true;
        return 0;
    }
    // Filters are applied before the chunk is locked, so the root is taken from the filtered data.
    m_packfile->ApplyFilters(1, AmspFilterRow(), nullptr);
    m_root = static_cast<const ScriptFileData*>(m_packfile->LockChunk(AMSP_CHUNK_ID, AMSP_VERSION, nullptr));
    if (!m_root) {
        // The root is null here, so this releases the pack file without unlocking a chunk.
        ReleasePackFile();
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not read audio script.  Bad pack file.");
        m_failed = true;
        return 0;
    }
    m_size = size;
    return 1;
}

}  // namespace Audio
