#pragma once
// Random access to an uncompressed archive stream: the caller seeks to a
// logical position and reads byte ranges, chunk by chunk from the stored
// form, each chunk checked against its CRC. Every read is an operation that
// the caller waits for and then destroys.

#include "Core/Basics/Types.h"
#include "Services/File3/Archive.h"

// Random-access errors.
constexpr uint32_t FILE_RA_ERROR_NONE = 0;
constexpr uint32_t FILE_RA_ERROR_READ = 7;   // a chunk failed its CRC or the callback asked to stop
constexpr uint32_t FILE_RA_ERROR_SEEK = 9;   // a position beyond the file size

// Event flags of a random-access callback piece.
constexpr uint32_t FILE_RA_EVENT_FIRST = 1;
constexpr uint32_t FILE_RA_EVENT_LAST = 2 | 8;
constexpr uint32_t FILE_RA_EVENT_CLOSE = 4;

class IFileRandomAccessOp {
public:
    virtual int IsComplete() = 0;
    // Waits without limit; error receives the operation's error.
    virtual void Wait(uint32_t* error) = 0;
    // 0 (error 0) when the time ran out, else 1 with the error.
    virtual int WaitTimeout(uint32_t milliseconds, uint32_t* error) = 0;
    virtual void Unused3() = 0;
    // Waits for completion, then frees the operation; destroying the close
    // operation destroys the reader.
    virtual void Destroy() = 0;

protected:
    virtual ~IFileRandomAccessOp() = default;
};

class IFileRandomAccess {
public:
    // The close operation; its wait ends when every read operation has been
    // destroyed.
    virtual IFileRandomAccessOp* Close() = 0;
    virtual uint32_t CloseAndWait() = 0;
    // 0, or FILE_RA_ERROR_SEEK (the position stays) beyond the file size.
    virtual uint32_t Seek(uint32_t position) = 0;
    virtual uint32_t GetPosition() = 0;
    // Reads from the position, which advances by bytes. The caller keeps the
    // read inside the file and asks for at least 1 byte. The callback gets
    // the pieces (FILE_RA_EVENT_* flags); a result of 1 stops the read.
    virtual IFileRandomAccessOp* ReadCallback(uint32_t bytes, FileDataCallback callback, void* userValue) = 0;
    virtual IFileRandomAccessOp* ReadBuffer(uint32_t bytes, void* buffer) = 0;
    virtual uint32_t ReadCallbackAndWait(uint32_t bytes, FileDataCallback callback, void* userValue) = 0;
    virtual uint32_t ReadBufferAndWait(uint32_t bytes, void* buffer) = 0;
    virtual uint32_t GetSize() = 0;

protected:
    virtual ~IFileRandomAccess() = default;
};
