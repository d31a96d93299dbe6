#pragma once
// Merging archive files: copies the stored files of one archive into another,
// skipping those the destination holds, reading the source in the order of
// its data on disk with the disk bytes in flight held under a budget,
// reporting progress and letting the caller cancel. A file's new content is
// written under a temporary id and swapped in once all its streams are in
// place, so no file is ever left half replaced.

#include "Core/Basics/Types.h"
#include "Services/File3/Archive.h"

// The budget of disk bytes in flight while merging.
constexpr uint32_t FILE_MERGE_IO_BUDGET = 0x4000000;
// The temporary id of a content is its content id with this bit.
constexpr FileId FILE_MERGE_TEMP_ID_BIT = 0x80000000u;
// Marks of the source records.
constexpr uint8_t FILE_MERGE_MARK_COPY = 1u << 0;
constexpr uint8_t FILE_MERGE_MARK_LAST = 1u << 1;  // the last stream of its content to be copied

// Called after each copied stream with the bytes done and the bytes to copy;
// 0 cancels the merge.
using FileMergeProgress = int (*)(void* progressData, uint64_t bytesDone, uint64_t bytesTotal);

// Merges the source's files (its ListStreams records, which are marked and
// reordered here) into the destination. canceled receives 1 when progress
// cancelled, else 0. Returns the destination's answer to turning auto-commit
// back on, which writes its tables; 0 without doing anything when files is
// empty.
int FileMerge(IArchive* srcArchive, IArchive* dstArchive, TFArray<ArchiveFileListRecord>* files,
              FileMergeProgress progress, void* progressData, int* canceled);

// Orders of the merge: by file id, then stream; by offset, then file id,
// then stream. 1 when a sorts before b.
int FileMergeLessById(const ArchiveFileListRecord& a, const ArchiveFileListRecord& b);
int FileMergeLessByOffset(const ArchiveFileListRecord& a, const ArchiveFileListRecord& b);
