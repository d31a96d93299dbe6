#pragma once
// The archive service: the reference-counted interface through which the
// streams of a local archive's files are opened, read, written, sized,
// aliased and deleted, and the record of its stream list. File::CArchive
// implements it.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

class IFileRandomAccess;

// A file id of the archive; 0 names no file.
using FileId = uint32_t;
constexpr FileId FILE_ID_UNUSED = 0;

// One stored stream of a file, as ListStreams gives it. A file's content may
// be named by several file ids (aliases); every stream record of a content
// carries the lowest and the highest of them.
struct ArchiveFileListRecord {
    uint64_t offset;    // where the stream's data lies in the archive
    uint32_t size;      // stored bytes, the extra-bytes header included
    uint8_t stream;     // stream number within the file
    uint8_t marks;      // 0 from the archive; free for the caller
    uint16_t unused;    // 0
    FileId lowFileId;   // the lowest file id naming the content
    FileId highFileId;  // the highest file id naming the content
};
static_assert(sizeof(ArchiveFileListRecord) == 24, "ArchiveFileListRecord");

// Receives a stream's data piece by piece: (data, bytes of the piece, offset
// of the piece, total bytes, event flags: 1 first piece, 2 last piece, 4
// closing (no data), user value). 0 goes on; 1 marks the stream corrupt; 2
// and 3 stop the read.
using FileDataCallback = int (*)(const void* data, uint32_t bytes, uint32_t offset, uint32_t total,
                                 uint32_t eventFlags, void* userValue);
// Called once a stream's read or write is done.
using FileReadyCallback = void (*)(void* userValue);

// Results 1/0 unless said otherwise. An open state is the word that ties an
// open or a write to its close: set by the opener, cleared by CloseStream.
class IArchive : public IRefCount {
public:
    // Whether the tables are written after each change (0: deferred); turning
    // it on writes pending changes at once.
    virtual int SetAutoCommit(int on) = 0;
    // Appends one record per stream of every stored content.
    virtual void ListStreams(TFArray<ArchiveFileListRecord>* files) = 0;
    // newFileId names the content of existingFileId from then on (its own
    // content is released); 0 when existingFileId is unknown.
    virtual int AddAlias(FileId newFileId, FileId existingFileId) = 0;
    // Removes the id; its content goes with its last name.
    virtual int DeleteFile(FileId fileId) = 0;
    // The lowest and highest file ids naming the content of fileId; 0 with
    // both 0 when fileId is unknown.
    virtual int GetIdRange(FileId fileId, FileId* lowest, FileId* highest) = 0;
    virtual int StreamExists(FileId fileId, uint32_t stream) = 0;
    // The logical size of the stream.
    virtual int GetStreamSize(FileId fileId, uint32_t stream, uint32_t* size) = 0;
    virtual int OpenCheck(FileId fileId, uint32_t stream, uint32_t openFlags, uint32_t* openState) = 0;
    // Ends an open or a write; nothing when the open state is 0.
    virtual void CloseStream(FileId fileId, uint32_t stream, uint32_t* openState) = 0;
    // Whether the open stream's data is complete; with noWait, 0 at once
    // when the archive is busy. error may be null.
    virtual int IsReady(FileId fileId, uint32_t stream, int noWait, uint32_t* error) = 0;
    // The whole data of an open stream, lent until ReleaseData; bytes 0 for a
    // corrupt stream.
    virtual const void* ReadAll(FileId fileId, uint32_t stream, uint32_t* bytes) = 0;
    // As ReadAll, without moving the stream ahead of other reads. For a
    // stream opened in stored form, extraBytes is the length of the
    // extra-bytes header, which lies just before the data returned, and bytes
    // the stored bytes after it; WriteStored takes the three back unchanged.
    virtual const void* GetData(FileId fileId, uint32_t stream, uint32_t* bytes, uint32_t* extraBytes) = 0;
    virtual void ReleaseData(FileId fileId, uint32_t stream, const void* data) = 0;
    // Replaces the stream, compressing it unless writeFlags bit 0 is set
    // (bit 1: big-endian target).
    virtual void Write(FileId fileId, uint32_t stream, uint32_t bytes, const void* data, uint32_t writeFlags,
                       uint32_t* openState) = 0;
    virtual void WriteCompressed(FileId fileId, uint32_t stream, uint32_t bytes, const void* data,
                                 uint32_t decompressedSize, uint32_t writeFlags, uint32_t* openState) = 0;
    // Replaces the stream with data already in stored form (see GetData);
    // the caller ends the write with CloseStream and an open state of 1.
    virtual void WriteStored(FileId fileId, uint32_t stream, const void* data, uint32_t bytes,
                             uint32_t extraBytes) = 0;
    // No stream open, no write or table write in flight.
    virtual int IsIdle() = 0;
    // A reader of an uncompressed stream, or null with an error code.
    virtual IFileRandomAccess* OpenRandomAccess(FileId fileId, uint32_t stream, uint32_t openFlags,
                                                uint32_t* fileSize, uint32_t* error) = 0;
    // The archive's open flags (FILE_OPEN_READ, FILE_OPEN_WRITE, ...).
    virtual uint32_t GetFlags() = 0;
    // Opens a stream for reading and queues its read; storedForm delivers
    // the stored bytes as they are. error may be null.
    virtual int OpenStream(FileId fileId, uint32_t stream, FileDataCallback dataCallback,
                           FileReadyCallback readyCallback, void* userValue, int storedForm, uint32_t* error) = 0;
    // The size of the archive's disk file.
    virtual uint64_t GetFileSize() = 0;
    // Checks (apply 0) or applies (apply 1) a program's dependency table
    // against the archive. A listed file is held when its file id has a
    // stream 0 and its base id names the same content (or is the file id).
    // Applying first links the base id of every listed file whose content
    // is stored but whose base id names nothing yet. 1 with *result the
    // number of listed files not held (0: the archive holds them all); 0
    // with *result FILE_DEPS_UNREADABLE when the table cannot be read (or
    // no reader is installed). A call is ended by the closing operation of
    // its kind.
    virtual int CheckDependencies(const void* table, uint32_t bytes, uint32_t* result, int apply,
                                  const wchar* programName) = 0;
    // Ends a check.
    virtual void EndDependencyCheck() = 0;
    // Ends an apply: the update is over and its links are written out.
    virtual void EndDependencyApply() = 0;
    // Slots that do nothing.
    virtual void Unused26(uint32_t number, const wchar* name, void* value) = 0;
    virtual void Unused29() = 0;
};

// One file a dependency table lists: the file id that holds the base id.
struct ArchiveDepEntry {
    FileId fileId;
    FileId baseId;
};
constexpr uint32_t FILE_DEPS_UNREADABLE = 0xFFFFFFFFu;
// Reads the files a dependency table lists; 0 on success, else the reader's
// error (and entries then hold nothing that may be used).
using ArchiveDepsReader = uint32_t (*)(const void* table, uint32_t bytes, TFArray<ArchiveDepEntry>* entries);
// The reader that CheckDependencies parses tables with; the dependency-table
// service sits above the archive and installs it (null removes it).
void FileSetDepsReader(ArchiveDepsReader reader);
ArchiveDepsReader FileGetDepsReader();
