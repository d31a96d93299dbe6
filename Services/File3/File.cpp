#include "Services/File3/File.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace File {

// The memory category named "Archive".
constexpr uint32_t FILE_HANDLE_MEM_CATEGORY = 23;

CFileHandle::CFileHandle(IFile* file, uint32_t flags) : m_file(file), m_flags(flags) {
    m_file->AddRef();
}

CFileHandle::~CFileHandle() {
    ASSERTMSG(!m_lockCount, "!m_lockCount");
    m_file->Release();
}

}  // namespace File

using File::CFileHandle;

CFileHandle* FileOpen(const wchar* path, uint32_t flags, uint32_t* error) {
    uint32_t localError;
    if (!error)
        error = &localError;
    *error = FILE_ERROR_NONE;
    const uint32_t mode = (flags & FILE_OPEN_WRITE) ? FILE_MODE_OPEN_ALWAYS : FILE_MODE_OPEN_EXISTING;
    IFile* file = nullptr;
    if (!FileSyncOpen(path, flags, mode, &file, error)) {
        RefCountPtrRelease(file);
        return nullptr;
    }
    CFileHandle* handle = MEM_NEW(MEM_ARENA_DEFAULT, File::FILE_HANDLE_MEM_CATEGORY, CFileHandle)(file, flags);
    handle->AddRef();
    file->Release();
    return handle;
}

const void* FileReadAll(CFileHandle* handle, uint32_t* bytes) {
    ASSERTMSG(handle, "handle");
    ASSERTMSG(handle->m_flags & FILE_OPEN_READ, "m_flags & FILE_OPEN_READ");
    ++handle->m_lockCount;
    uint32_t size = 0;
    const void* data = handle->m_file->LockData(&size);
    if (bytes)
        *bytes = data ? size : 0;
    return data;
}

void FileReleaseData(CFileHandle* handle, const void* data) {
    ASSERTMSG(handle, "handle");
    ASSERTMSG(handle->m_flags & FILE_OPEN_READ, "m_flags & FILE_OPEN_READ");
    --handle->m_lockCount;
    if (data)
        handle->m_file->UnlockData(data);
}

void FileWrite(CFileHandle* handle, const void* data, uint32_t bytes, uint32_t writeFlags) {
    (void)writeFlags;
    ASSERTMSG(handle, "handle");
    ASSERTMSG(handle->m_flags & FILE_OPEN_WRITE, "m_flags & FILE_OPEN_WRITE");
    handle->m_file->WriteData(bytes, data);
}
