#pragma once
// The archive file layer: file-id paths, the archive files that the client
// opens, the default archive that file-id paths refer to, and the openers
// and file functions by file id.
//
// A file-id path stands for (file id, stream): character 0 is
// (id - 1) % 65,280 + 256, character 1 is (id - 1) / 65,280 + 256, and a
// nonzero stream adds stream + 256 as character 2. Disk paths never have
// characters of 256 and above in both first places.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/File3/Archive.h"

namespace File {
class CFileHandle;
}

// Open errors of the archive layer (the disk file's own codes pass through).
constexpr uint32_t FILE_ARCHIVE_ERROR_NOT_FOUND = 2;       // no such stream
constexpr uint32_t FILE_ARCHIVE_ERROR_NO_STREAM = 3;       // no such stream (existence test), or no full path
constexpr uint32_t FILE_ARCHIVE_ERROR_READ_ONLY = 4;       // write asked while read-only
constexpr uint32_t FILE_ARCHIVE_ERROR_OPEN = 6;            // the archive could not be opened or created
constexpr uint32_t FILE_ARCHIVE_ERROR_COMPRESSED = 10;     // random access to a stream with extra bytes
constexpr uint32_t FILE_ARCHIVE_ERROR_NOT_SHAREABLE = 11;  // open already and not shareable

// Write flags.
constexpr uint32_t FILE_WRITE_UNCOMPRESSED = 1u << 0;
constexpr uint32_t FILE_WRITE_BIG_ENDIAN = 1u << 1;

// Characters of a file-id path, the terminator included.
constexpr uint32_t FILE_ID_PATH_CHARS = 4;
constexpr uint32_t FILE_ID_PATH_SPAN = 65280;
constexpr wchar FILE_ID_PATH_BASE = 256;
// The largest file id and stream that a file-id path holds.
constexpr FileId FILE_ID_PATH_MAX_ID = FILE_ID_PATH_SPAN * FILE_ID_PATH_SPAN;
constexpr uint32_t FILE_ID_PATH_MAX_STREAM = 255;

// Repair progress of FileArchiveOpen.
using FileArchiveProgress = void (*)(uint32_t numerator, uint32_t denominator);

// The file-id path of a file id (and stream). False, with an empty path, for
// an id of 0 or above FILE_ID_PATH_MAX_ID, or a stream above 255: no path
// names them, and a cut one would name another file.
[[nodiscard]] bool FileMakeIdPath(FileId fileId, wchar path[FILE_ID_PATH_CHARS]);
[[nodiscard]] bool FileMakeIdStreamPath(FileId fileId, uint32_t stream, wchar path[FILE_ID_PATH_CHARS]);
// The file id of a file-id path (stream, when not null, receives its
// stream), else 0.
FileId FileConvertPathToId(const wchar* path, uint32_t* stream);
// "0x%x" of a file-id path's id; any other path is copied.
void FileIdPathToText(const wchar* path, uint32_t capacity, wchar* text);

// Opens (with FILE_OPEN_WRITE creating when missing) the archive of a disk
// path; null with an error code. corrupt (may be null) is set when the
// header reported damage; progress (may be null) follows a repair.
IArchive* FileArchiveOpen(const wchar* path, uint32_t programId, uint32_t openFlags, uint32_t* error,
                          FileArchiveProgress progress, int* corrupt, uint32_t targetPlatform);
// The archive that file-id paths name. It is no longer the default once it
// has been destroyed.
void FileSetDefaultArchive(IArchive* archive);
IArchive* FileGetDefaultArchive();
// While on, opens that ask for FILE_OPEN_WRITE fail with error 4.
void FileSetReadOnly(int on);

// Opens a stream of the archive (null: the default one); a handle with one
// reference, or null with an error code (error may be null).
File::CFileHandle* FileOpenStream(IArchive* archive, FileId fileId, uint32_t stream, uint32_t openFlags,
                                  FileDataCallback dataCallback, FileReadyCallback readyCallback, void* userValue,
                                  uint32_t* error);
File::CFileHandle* FileOpenId(FileId fileId, uint32_t openFlags, uint32_t* error);

// A file-id path asks the default archive; any other path the disk.
int FileExists(const wchar* path);
int FileDelete(const wchar* path);

int FileStreamExists(IArchive* archive, FileId fileId, uint32_t stream);
int FileDeleteId(IArchive* archive, FileId fileId);
void FileListStreams(IArchive* archive, TFArray<ArchiveFileListRecord>* files);
int FileSetAutoCommit(IArchive* archive, int on);
int FileGetIdRange(IArchive* archive, FileId fileId, FileId* lowest, FileId* highest);
