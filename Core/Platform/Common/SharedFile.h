#pragma once
// Shared whole-file access: one record per full path for the whole process,
// whatever number of modules open it. The record can load the whole content
// in the background and hand it out, or replace it with a new buffer. Also
// the open flags, modes and error codes of the file layer.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

// Flags of FileOpenAsync.
constexpr uint32_t FILE_OPEN_READ = 1u << 0;          // read access; without write access also shared for reading
constexpr uint32_t FILE_OPEN_WRITE = 1u << 1;         // read and write access, not shared unless asked
constexpr uint32_t FILE_OPEN_SHARE_READ = 1u << 2;    // others may read
constexpr uint32_t FILE_OPEN_SHARE_WRITE = 1u << 3;   // others may write
// Flags of FileSyncOpen: FILE_OPEN_READ starts loading the content,
// FILE_OPEN_WRITE asks for a writable record, and FILE_OPEN_SHARED never opens
// the file for writing and shares it for reading.
constexpr uint32_t FILE_OPEN_SHARED = 1u << 2;
constexpr uint32_t WRITE_SHARED_FLAGS = FILE_OPEN_WRITE | FILE_OPEN_SHARED;

enum EFileMode : uint32_t {
    FILE_MODE_CREATE_NEW = 0,     // fails when the file exists
    FILE_MODE_CREATE_ALWAYS = 1,  // creates, or empties an existing file
    FILE_MODE_OPEN_EXISTING = 2,  // fails when the file does not exist
    FILE_MODE_OPEN_ALWAYS = 3,    // opens, or creates an empty file
};
constexpr uint32_t FILE_OPEN_MODES = 4;

enum EFileError : uint32_t {
    FILE_ERROR_NONE = 0,
    FILE_ERROR_NOT_FOUND = 2,  // no such file, or not a disk file
    FILE_ERROR_BAD_PATH = 3,   // a directory of the path is missing, or the path is unusable
    FILE_ERROR_ACCESS = 4,     // access denied, or the file exists already
    FILE_ERROR_SHARING = 5,    // another open of the file does not share the access asked for
};

// The shared record of one file. Release closes the file with the last
// reference.
class IFile : public IRefCount {
public:
    // The last-write FILETIME read when the file was opened.
    virtual uint64_t GetWriteTime() = 0;
    // 1 when the loaded or written content is complete.
    virtual int IsReady() = 0;
    // The content, followed by two zero bytes, waiting for the load to end;
    // size receives its byte count. Null (size 0) when the record holds no
    // content. Every pointer returned goes back through UnlockData.
    virtual const void* LockData(uint32_t* size) = 0;
    // Ends one LockData; null is ignored.
    virtual void UnlockData(const void* data) = 0;
    // Replaces the whole file with a copy of the bytes, in the background.
    virtual void WriteData(uint32_t size, const void* bytes) = 0;
};

// Finds or opens the record of the path; 1 with a reference in *file, else 0
// and an error code. The first opener decides: the file is opened writable
// and exclusive whenever possible, else read-only, and a later opener that
// asks for FILE_OPEN_WRITE then gets the error that stopped writing.
int FileSyncOpen(const wchar* path, uint32_t flags, uint32_t openMode, IFile** file, uint32_t* error);
