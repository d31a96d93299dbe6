#pragma once
// Queued file reads: an owning thread queues whole-file reads of archive
// streams or disk files and later collects the results, each delivered on
// the owner's thread to the notify given with the request. At most two
// reads are being started at a time; the owner may wait for one file, which
// is then started at once and delivered first.

#include "Core/Basics/Types.h"
#include "Services/File3/Archive.h"

// Errors delivered besides the openers' own.
constexpr uint32_t QUEUED_FILE_ERROR_TOO_LARGE = 1;    // a disk file above 0x80000000 bytes
constexpr uint32_t QUEUED_FILE_ERROR_NOT_FOUND = 2;    // no full path, or an open with neither handle nor error
constexpr uint32_t QUEUED_FILE_ERROR_CANCELLED = 7;    // the queue is shutting down or the file was cancelled
constexpr uint32_t QUEUED_FILE_ERROR_SHORT_READ = 38;  // the disk gave fewer bytes than the file has
// A disk file above this many bytes is not read.
constexpr uint64_t QUEUED_FILE_MAX_BYTES = 0x80000000ull;
// Reads handed to the worker and not yet issued, for all queues.
constexpr uint32_t QUEUED_FILE_MAX_STARTING = 2;
// Open flags of reads by path: read, others may read.
constexpr uint32_t QUEUED_FILE_PATH_FLAGS = 5;

class IQueuedFileNotify {
public:
    // The data is valid only during the call.
    virtual void OnData(uint32_t bytes, const void* data) = 0;
    virtual void OnError(uint32_t code) = 0;

protected:
    virtual ~IQueuedFileNotify() = default;
};

class IQueuedFile {
public:
    virtual ~IQueuedFile() = default;
    // The read still runs; the file is released without a notification.
    virtual void Cancel() = 0;
};

class IFileQueue {
public:
    virtual ~IFileQueue() = default;
    // Null (after OnError(7)) while the queue shuts down. archive null: the
    // default archive.
    virtual IQueuedFile* QueueReadStream(IArchive* archive, FileId fileId, uint32_t stream, uint32_t flags,
                                         IQueuedFileNotify* notify) = 0;
    virtual IQueuedFile* QueueReadId(FileId fileId, uint32_t stream, uint32_t flags, IQueuedFileNotify* notify) = 0;
    // A file-id path reads the default archive; other paths the disk. Null
    // after OnError when nothing was queued.
    virtual IQueuedFile* QueueReadPath(const wchar* path, IQueuedFileNotify* notify) = 0;
    // Owner thread: delivers every completed file, then starts the next read.
    virtual void ProcessCompleted() = 0;
    // Owner thread: starts the file at once when it waits, and returns once
    // it has been delivered.
    virtual void WaitFor(IQueuedFile* file) = 0;
    virtual IQueuedFile* GetFirstCompleted() = 0;
};

namespace QueuedFiles {
class CFileQueueInt;
}

// The public queue; made and destroyed on its owner thread.
class CFileQueue {
public:
    CFileQueue();
    virtual ~CFileQueue();
    CFileQueue(const CFileQueue&) = delete;
    CFileQueue& operator=(const CFileQueue&) = delete;

    // Destroys the inner queue: reads still queued fail with 7.
    virtual void Shutdown();
    virtual IQueuedFile* QueueReadStream(IArchive* archive, FileId fileId, uint32_t stream, uint32_t flags,
                                         IQueuedFileNotify* notify);
    virtual IQueuedFile* QueueReadId(FileId fileId, uint32_t stream, uint32_t flags, IQueuedFileNotify* notify);
    virtual IQueuedFile* QueueReadPath(const wchar* path, IQueuedFileNotify* notify);
    virtual void ProcessCompleted();
    virtual void WaitFor(IQueuedFile* file);
    virtual IQueuedFile* GetFirstCompleted();

private:
    QueuedFiles::CFileQueueInt* m_queue;
};
