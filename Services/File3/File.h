#pragma once
// The file handle: every module reads and writes whole files through it. A
// handle is opened by path and stands for a disk file or for one stream of
// an archive file (a file-id path); it lends the whole contents as one
// buffer, takes a new whole contents, and closes the file with its last
// reference.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Services/File3/Archive.h"

class IFile;

// Handle records kept ready; more come from the heap.
constexpr uint32_t FILE_HANDLE_POOL_RECORDS = 800;

// Event flags of the data callback.
constexpr uint32_t FILE_EVENT_FIRST = 1;
constexpr uint32_t FILE_EVENT_LAST = 2;
constexpr uint32_t FILE_EVENT_CLOSE = 4;

namespace File {

class CFileHandle : public CRefObject {
public:
    // A disk-file handle; it takes its own reference on the file.
    CFileHandle(IFile* file, uint32_t flags, FileDataCallback dataCallback, void* userValue);
    // An archive-stream handle; it keeps the archive referenced.
    CFileHandle(IArchive* archive, FileId fileId, uint32_t stream, uint32_t flags, uint32_t openState);
    ~CFileHandle() override;

    // Records go back to the handle pool.
    static void operator delete(void* ptr);

    IFile* m_file = nullptr;
    IArchive* m_archive = nullptr;
    FileId m_fileId = 0;
    uint8_t m_stream = 0;
    uint32_t m_flags;
    uint32_t m_openState = 0;
    uint32_t m_notifyOnClose = 0;
    FileDataCallback m_dataCallback = nullptr;
    void* m_userValue = nullptr;
    // Buffers lent by FileReadAll and not yet given back.
    int32_t m_lockCount = 0;
};

}  // namespace File

// Opens path with FILE_OPEN_READ and/or FILE_OPEN_WRITE (other bits go to the
// opener untouched); a handle with one reference, or null with an error code
// in error (may be null). A file-id path opens a stream of the default
// archive.
File::CFileHandle* FileOpen(const wchar* path, uint32_t flags, uint32_t* error);
// With a data callback (a disk file gets the whole contents as one piece,
// and a closing call when the handle goes; an archive stream its pieces as
// they arrive) and a ready callback (archive streams only).
File::CFileHandle* FileOpenEx(const wchar* path, uint32_t flags, FileDataCallback dataCallback,
                              FileReadyCallback readyCallback, void* userValue, uint32_t* error);
// An archive-stream handle without a reference; the stream opener adds it.
File::CFileHandle* FileHandleNewForStream(IArchive* archive, FileId fileId, uint32_t stream, uint32_t flags,
                                          uint32_t openState);
// Whether the whole data can be read without waiting; with noWait an
// archive busy on another thread answers 0 at once. error may be null.
int FileIsReady(File::CFileHandle* handle, int noWait, uint32_t* error);
// The whole contents and their size, waiting for the load; null (size 0)
// when there are none or a data callback took them. Every call is paired
// with FileReleaseData, also when it returned null.
const void* FileReadAll(File::CFileHandle* handle, uint32_t* bytes);
void FileReleaseData(File::CFileHandle* handle, const void* data);
// Replaces the contents with the bytes. Callers pass write flags 0.
void FileWrite(File::CFileHandle* handle, const void* data, uint32_t bytes, uint32_t writeFlags);
void HandleRelease(File::CFileHandle* handle);
// Whether the handle's record lies in the handle pool.
bool FileHandleIsPooled(const File::CFileHandle* handle);
