#pragma once
// The archive engine: the in-memory model of one open local archive file and
// every change to it. It opens and checks the file, repairs a damaged one,
// creates a new one, looks files up by file id, hands out space in blocks,
// writes streams, adds and removes file ids, and commits each batch of
// changes copy-on-write, so that a crash at any moment leaves the last
// committed state readable.
//
// The engine does no input or output of its own: its host gives it the
// callbacks below and reports the completion of flushes and barriers with
// ArchiveAdvanceWriteState. It takes no lock; the host serialises every call.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/File3/Archive.h"

namespace Archive3 {

struct archive;

// Host callbacks; each takes the host value first.
// Queues a flush of every write issued so far; its completion calls
// ArchiveAdvanceWriteState(archive, ARCHIVE_EVENT_FLUSH).
using ArchiveFlushFn = void (*)(void* host);
// Starts a read whose completion the host routes to the reader that asked.
using ArchiveReadAsyncFn = void (*)(void* host, void* buffer, uint64_t offset, uint32_t bytes);
// Reads now; returns the bytes read (fewer at the end of the file or on an
// error).
using ArchiveReadSyncFn = uint32_t (*)(void* host, void* buffer, uint64_t offset, uint32_t bytes);
// Queues a marker that completes when every operation queued before it has;
// its completion calls ArchiveAdvanceWriteState(archive, ARCHIVE_EVENT_BARRIER).
using ArchiveBarrierFn = void (*)(void* host);
// Queues an asynchronous write; the data stays valid only during the call,
// so the host copies it unless it owns the buffer.
using ArchiveWriteFn = void (*)(void* host, const void* data, uint64_t offset, uint32_t bytes);
// Writes synchronously; used for the header of a new archive.
using ArchiveCreateWriteFn = void (*)(void* host, const void* data, uint64_t offset, uint32_t bytes);
// Repair progress.
using ArchiveProgressFn = void (*)(uint32_t numerator, uint32_t denominator);
// A writable open found the header invalid and is about to create the
// archive anew: the host moves the old file aside and goes on with an empty
// file at its place. 0 when it could not; the open then fails and the old
// file stays as it is.
using ArchiveSetAsideFn = int (*)(void* host);

// Kinds of ArchiveAdvanceWriteState.
constexpr uint32_t ARCHIVE_EVENT_FLUSH = 0;
constexpr uint32_t ARCHIVE_EVENT_BARRIER = 1;

// Target platforms: 4 and 5 are big-endian, for which the tables and the
// header are written byte-swapped. The client writes platform 1.
constexpr uint32_t ARCHIVE_TARGET_DEFAULT = 1;

// Opens the archive over a file of fileSize bytes. When the open fails and
// writable is set, the archive is created new over the file; when it fails
// otherwise, *archiveOut is null. corrupt (may be null) is set when the
// header reported damage. The write-side callbacks are needed only when
// writable. Returns 1 when *archiveOut is set.
int ArchiveOpen(uint32_t programId, int writable, uint64_t fileSize, ArchiveFlushFn flush,
                ArchiveReadAsyncFn readAsync, ArchiveReadSyncFn readSync, ArchiveProgressFn progress,
                ArchiveBarrierFn barrier, ArchiveWriteFn write, ArchiveCreateWriteFn createWrite, void* host,
                archive** archiveOut, int* corrupt, uint32_t targetPlatform, ArchiveSetAsideFn setAside = nullptr);
// Frees the engine; fileEnd (may be null) receives the logical end of the
// used space.
void ArchiveClose(archive* archive, uint64_t* fileEnd);

int ArchiveFindStream(archive* archive, FileId fileId, uint32_t stream, uint32_t* mftIndex);
// The stream's entry values; offset is all ones for a stream of size 0.
// When not found, or when no reader can use the entry (more extra bytes than
// stored bytes; logged): 0, with mftIndex, size and extraBytes 0 and offset
// as it was.
int ArchiveGetStreamInfo(archive* archive, FileId fileId, uint32_t stream, uint32_t* mftIndex, uint32_t* size,
                         uint32_t* extraBytes, uint64_t* offset);
// The lowest and highest file ids naming the same stored file.
int ArchiveGetIdRange(archive* archive, FileId fileId, FileId* lowest, FileId* highest);
// The first entry of the stored file that the id names, or 0.
uint32_t ArchiveGetFirstEntry(archive* archive, FileId fileId);
// Whether more than one stored file's chain runs through the entry, so that
// the stream it holds may be another file's too.
int ArchiveEntryIsShared(archive* archive, uint32_t mftIndex);

// Reads bytes of the stream at an offset within it; the range is cut to the
// stream. Returns the bytes read.
uint32_t ArchiveReadSync(archive* archive, uint32_t mftIndex, uint32_t offset, uint32_t bytes, void* buffer);
// Starts the read of up to maxBytes at an offset within the stream; crc and
// bytes receive the entry's crc and the bytes asked for. Nothing is read
// when that is 0.
void ArchiveReadAsync(archive* archive, uint32_t mftIndex, uint32_t offset, uint32_t maxBytes, void* buffer,
                      uint32_t* crc, uint32_t* bytes);

// Stores data (in stored form, extraBytes of it the extra-bytes header) as
// the new contents of the stream; mftIndex receives its entry.
void ArchiveWriteStream(archive* archive, FileId fileId, uint32_t stream, uint32_t* mftIndex, const void* data,
                        uint32_t bytes, uint32_t extraBytes);
// newFileId names the stored file of existingFileId from then on.
int ArchiveAddAlias(archive* archive, FileId newFileId, FileId existingFileId);
int ArchiveDeleteFile(archive* archive, FileId fileId);
// Appends one record per stream of every stored file.
void ArchiveListStreams(archive* archive, TFArray<ArchiveFileListRecord>* files);

void ArchiveSetAutoCommit(archive* archive, int on);
// Sets the corrupt flag, so that the next open repairs the archive.
void ArchiveMarkCorrupt(archive* archive);
int ArchiveIsIdle(archive* archive);
// The host's report that a flush or a barrier has completed.
void ArchiveAdvanceWriteState(archive* archive, uint32_t kind);

}  // namespace Archive3
