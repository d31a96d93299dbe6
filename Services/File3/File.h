#pragma once
// The file handle: every module reads and writes whole files through it. A
// handle is opened by path, lends the whole contents as one buffer, takes a
// new whole contents, and closes the file with its last reference.
//
// This form serves disk paths, through the core's shared whole-file access.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Platform/Common/SharedFile.h"

class IFile;

namespace File {

class CFileHandle : public CRefObject {
public:
    CFileHandle(IFile* file, uint32_t flags);
    ~CFileHandle() override;

    IFile* m_file;
    uint32_t m_flags;
    // Buffers lent by FileReadAll and not yet given back.
    int32_t m_lockCount = 0;
};

}  // namespace File

// Opens path with FILE_OPEN_READ and/or FILE_OPEN_WRITE (other bits go to the
// opener untouched); a handle with one reference, or null with a file error
// code in error (may be null).
File::CFileHandle* FileOpen(const wchar* path, uint32_t flags, uint32_t* error);
// The whole contents and their size, waiting for the load; null (size 0)
// when there are none. Every call is paired with FileReleaseData, also when
// it returned null.
const void* FileReadAll(File::CFileHandle* handle, uint32_t* bytes);
void FileReleaseData(File::CFileHandle* handle, const void* data);
// Replaces the contents with the bytes. Callers pass write flags 0.
void FileWrite(File::CFileHandle* handle, const void* data, uint32_t bytes, uint32_t writeFlags);
