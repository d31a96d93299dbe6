/*
 * Gives the asset code one shared archive and runs queued stream reads against it.
 * AssetArchiveLoad wraps a load record in a CArchiveLoader; its Load opens the stream, blocks
 * until OnReady signals, then ends the record as complete or failed by the byte count OnData
 * gathered. The storing functions write stream 0 first and then have AssetArchiveLinkBase point
 * the base id at it. The work is done on a plain copy of s_archive with no reference added, so the
 * archive must stay set until running calls and loads have ended.
 */
#include "Services/Asset/Archive/AssetArchive.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"

#include <cstring>

namespace {

IArchive* volatile s_archive;

// Success is judged by asking for the stream after the close, since no result of Write or
// CloseStream is looked at. openState is filled by Write and handed on to CloseStream.
bool WriteWhole(IArchive* archive, uint32_t fileId, uint32_t stream, uint32_t size, const void* data) {
    uint32_t openState = 0;
    archive->Write(fileId, stream, size, data, 0, &openState);
    archive->CloseStream(fileId, stream, &openState);
    return archive->StreamExists(fileId, stream) != 0;
}

bool NoArchive(const char* what) {
    LogPrintf(LOG_ERROR, "Asset: no archive to %s", what);
    return false;
}

}  // namespace

namespace Asset::ArchiveInt {

class CArchiveLoader final : public CAssetLoader {
public:
    CArchiveLoader(uint32_t fileId, uint32_t stream, CLoadRecord* record)
        : m_fileId(fileId), m_stream(static_cast<uint8_t>(stream)), m_record(record) {
        // The loader's own reference keeps the record alive while it waits in the queue, even if
        // the caller drops its handle; the destructor gives it back.
        m_record->AddRef();
    }
    ~CArchiveLoader() override { m_record->Release(); }

    void Load() override {
        // A load cancelled while queued ends here: the record is already in its final state, so
        // neither Complete nor OnLoadFailed may follow.
        if (!m_record->BeginLoad())
            return;
        wchar path[FILE_ID_PATH_CHARS] = {};
        (void)FileMakeIdStreamPath(m_fileId, m_stream, path);
        IArchive* archive = s_archive;
        uint32_t error = 0;
        // A signal of the read's own, so that a late call of an earlier
        // read can never end this one's wait.
        SignalCreate(&m_done, 0, 0, nullptr);
        if (!archive || !archive->OpenStream(m_fileId, m_stream, OnData, OnReady, this, 0, &error)) {
            SignalDestroy(&m_done);
            m_record->OnLoadFailed(path);
            return;
        }
        SignalWait(&m_done);
        // OnData calls that begin after this return at once, so a close event raised by the
        // CloseStream below is not logged as a cancelled decode.
        AtomicExchange(&m_finished, 1u);
        uint32_t openState = 1;
        archive->CloseStream(m_fileId, m_stream, &openState);
        SignalDestroy(&m_done);
        // The expected size is the one the record was made with, so a size that differs from the
        // stream's length fails just as damaged data does.
        if (m_written == m_record->GetSize()) {
            m_record->Complete();
            return;
        }
        LogPrintf(LOG_ERROR, "File size mismatch from archive for 0x%08x[%u]; expected = %u, actual = %u", m_fileId,
                  m_stream, m_record->GetSize(), m_written);
        // Deleted before the failure is reported, so that a fetch the report
        // starts is never deleted behind it.
        archive->DeleteFile(m_fileId);
        m_record->OnLoadFailed(path);
    }

private:
    static int OnData(const void* data, uint32_t bytes, uint32_t offset, uint32_t, uint32_t eventFlags,
                      void* userValue) {
        auto* self = static_cast<CArchiveLoader*>(userValue);
        if (self->m_finished)
            return 0;
        if (eventFlags & FILE_EVENT_CLOSE) {
            LogPrintf(LOG_ERROR, "Decode was cancelled in the middle of a file-load (0x%08x[%u]). Corrupted?",
                      self->m_fileId, self->m_stream);
            return 0;
        }
        if (!data || !bytes)
            return 0;
        // The sum is taken in 64 bits because offset 0xFFFFFFF0 plus 0x20 bytes would wrap to 0x10
        // in 32 bits and pass the test. A block past the end is dropped and not counted: with a
        // size of 100, 8 bytes at offset 96 reach 104 and are left out of m_written.
        if (uint64_t(offset) + bytes <= self->m_record->GetSize()) {
            memcpy(static_cast<uint8_t*>(self->m_record->GetData()) + offset, data, bytes);
            self->m_written += bytes;
        }
        return 0;
    }
    static void OnReady(void* userValue) { SignalSet(&static_cast<CArchiveLoader*>(userValue)->m_done); }

    uint32_t m_fileId;
    uint8_t m_stream;
    CLoadRecord* m_record;
    uint32_t m_written = 0;
    volatile uint32_t m_finished = 0;
    Signal m_done{};
};

}  // namespace Asset::ArchiveInt

void AssetArchiveSetArchive(IArchive* archive) {
    if (!archive)
        return;
    // The reference is taken before the pointer is published, so that a Reset on another thread
    // can release it at once. When the slot is already filled, the reference is given back.
    archive->AddRef();
    if (!AtomicCompareExchangePtr(&s_archive, static_cast<IArchive*>(nullptr), archive)) {
        LogPrintf(LOG_ERROR, "Asset: an archive is already set");
        archive->Release();
    }
}

// The pointer is borrowed: no reference is added for the caller.
IArchive* AssetArchiveGet() {
    return s_archive;
}

void AssetArchiveReset() {
    // The exchange empties the slot in one step, so the held reference is released once even when
    // Reset is called again.
    if (IArchive* archive = AtomicExchangePtr(&s_archive, static_cast<IArchive*>(nullptr)))
        archive->Release();
}

void AssetArchiveLoad(uint32_t fileId, uint32_t stream, Asset::CLoadRecord* record) {
    AssetQueueLoader(new Asset::ArchiveInt::CArchiveLoader(fileId, stream, record));
}

bool AssetArchiveGetInfo(uint32_t fileId, uint32_t stream, AssetInfo* info) {
    // Zeroed first, so that a caller who ignores a false result reads a size of 0.
    if (info)
        info->bytes = 0;
    IArchive* archive = s_archive;
    uint32_t size = 0;
    if (!archive || !archive->GetStreamSize(fileId, stream, &size))
        return false;
    if (info)
        info->bytes = size;
    return true;
}

bool AssetArchiveWrite(const wchar* path, uint32_t size, const void* data) {
    uint32_t stream = 0;
    const FileId fileId = FileConvertPathToId(path, &stream);
    if (!fileId) {
        LogPrintf(LOG_ERROR, u"Asset: %s is no file-id path", path);
        return false;
    }
    return AssetArchiveWriteId(fileId, stream, size, data);
}

bool AssetArchiveWriteId(uint32_t fileId, uint32_t stream, uint32_t size, const void* data) {
    IArchive* archive = s_archive;
    if (!archive)
        return NoArchive("write to");
    return WriteWhole(archive, fileId, stream, size, data);
}

bool AssetArchiveStoreFile(uint32_t baseId, uint32_t fileId, uint32_t size, const void* data) {
    IArchive* archive = s_archive;
    if (!archive)
        return NoArchive("store into");
    // The new file must be present before the base id is linked, because linking deletes older
    // versions; a failed write leaves them in place.
    if (!WriteWhole(archive, fileId, 0, size, data))
        return false;
    return AssetArchiveLinkBase(baseId, fileId);
}

bool AssetArchiveStoreCompressed(uint32_t baseId, uint32_t fileId, uint32_t storedSize, const void* data,
                                 uint32_t rawSize) {
    IArchive* archive = s_archive;
    if (!archive)
        return NoArchive("store into");
    uint32_t openState = 0;
    archive->WriteCompressed(fileId, 0, storedSize, data, rawSize, 0, &openState);
    archive->CloseStream(fileId, 0, &openState);
    if (!archive->StreamExists(fileId, 0))
        return false;
    return AssetArchiveLinkBase(baseId, fileId);
}

// Looks at the two ids GetIdRange gives for the base. With base 100, range 100 to 205 and fileId
// 230, both 100 and 205 are deleted and 100 becomes an alias of 230; with fileId 205, only 100 is
// deleted.
bool AssetArchiveLinkBase(uint32_t baseId, uint32_t fileId) {
    IArchive* archive = s_archive;
    if (!archive)
        return NoArchive("link in");
    FileId ids[2] = {};
    if (archive->GetIdRange(baseId, &ids[0], &ids[1])) {
        for (uint32_t i = 0; i < 2; ++i) {
            // Skips an empty id and the file to keep, and deletes a range of a single id once
            // instead of twice.
            if (ids[i] && ids[i] != fileId && (i == 0 || ids[1] != ids[0]))
                archive->DeleteFile(ids[i]);
        }
    }
    if (baseId == fileId)
        return true;
    return archive->AddAlias(baseId, fileId) != 0;
}

bool AssetArchiveGetCurrentVersion(uint32_t baseId, uint32_t* fileId) {
    ASSERTMSG(fileId, "highFileId");
    *fileId = 0;
    IArchive* archive = s_archive;
    FileId low = 0;
    FileId high = 0;
    if (!archive || !archive->GetIdRange(baseId, &low, &high))
        return false;
    *fileId = high;
    // *fileId is already set here, so a caller can get a version's id together with false when
    // that file's stream 0 is not in the archive.
    return archive->StreamExists(high, 0) != 0;
}

void AssetArchiveDeleteFile(uint32_t fileId, uint32_t) {
    if (IArchive* archive = s_archive)
        archive->DeleteFile(fileId);
}

// With no archive set, entries is left as it was.
void AssetArchiveEnumerate(TFArray<ArchiveFileListRecord>* entries) {
    if (IArchive* archive = s_archive)
        archive->ListStreams(entries);
}
