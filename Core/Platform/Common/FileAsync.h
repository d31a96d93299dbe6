#pragma once
// Asynchronous disk files: blocking and asynchronous reads and writes at
// 64-bit offsets, size changes and barriers, on the File pool. Results of
// asynchronous operations reach an IFileNotify on a File pool thread.
//
// Operations complete in any order but retire in issue order: Fence and
// SetSize run once every operation issued before them has retired, and a
// WriteAsync issued behind a SetSize starts only once that size was set.
// A read or write that the disk cannot complete (past the end of the file,
// a full disk, a device error) is logged as an Error line and reported with
// the bytes it did transfer.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/SharedFile.h"

class IFileAsync;

// "All ones": no new size.
constexpr uint64_t FILE_SIZE_NONE = ~uint64_t(0);
// A request that fails for a passing lack of resources is retried in pieces
// of at most this many bytes.
constexpr uint32_t FILE_ASYNC_PIECE_BYTES = 4194304;

// Performance counters of the asynchronous files.
constexpr uint32_t PERF_FILE_READ_BYTES = 21;   // bytes of reads in flight
constexpr uint32_t PERF_FILE_WRITE_BYTES = 22;  // bytes of writes in flight
constexpr uint32_t PERF_FILE_OPEN = 23;         // open asynchronous files
constexpr uint32_t PERF_FILE_READS = 26;        // reads in flight
constexpr uint32_t PERF_FILE_WRITES = 27;       // writes in flight

// Receives the results of asynchronous operations on a File pool thread.
// bytes is the length of the request when it completed, else the length of
// its leading part that was transferred.
class IFileNotify {
public:
    virtual void OnRead(IFileAsync* file, uint32_t ioId, uint32_t offsetLow, uint32_t offsetHigh, uint32_t bytes,
                        void* buffer) {
        (void)file, (void)ioId, (void)offsetLow, (void)offsetHigh, (void)bytes, (void)buffer;
    }
    virtual void OnWrite(IFileAsync* file, uint32_t ioId, uint32_t offsetLow, uint32_t offsetHigh, uint32_t bytes,
                         const void* buffer) {
        (void)file, (void)ioId, (void)offsetLow, (void)offsetHigh, (void)bytes, (void)buffer;
    }
    virtual void OnSetSize(IFileAsync* file, uint32_t ioId, uint32_t offsetLow, uint32_t offsetHigh) {
        (void)file, (void)ioId, (void)offsetLow, (void)offsetHigh;
    }
    virtual void OnFence(IFileAsync* file, uint32_t ioId) { (void)file, (void)ioId; }
    virtual ~IFileNotify() = default;
};

// An open file. Every operation but WaitIo and GetWriteTime requires it to
// be open; out I/O ids may be null.
class IFileAsync {
public:
    // Last-write FILETIME, read at open or set with SetWriteTime.
    virtual uint64_t GetWriteTime() = 0;
    virtual void SetWriteTime(uint64_t fileTime) = 0;
    // Closes the file, first setting its size unless newSize is
    // FILE_SIZE_NONE. Every asynchronous operation must have delivered its
    // result; the object goes when the last one has retired.
    virtual void Close(uint64_t newSize) = 0;
    virtual void CloseKeepSize() = 0;
    // Blocking: return when the transfer is done, with the bytes transferred.
    virtual uint32_t Read(uint64_t offset, uint32_t bytes, void* buffer) = 0;
    virtual uint32_t Write(uint64_t offset, uint32_t bytes, const void* buffer) = 0;
    // Asynchronous: OnRead / OnWrite follow. The buffer stays the caller's
    // until then.
    virtual void ReadAsync(uint64_t offset, uint32_t bytes, void* buffer, IFileNotify* notify, uint32_t* ioId) = 0;
    virtual void WriteAsync(uint64_t offset, uint32_t bytes, const void* buffer, IFileNotify* notify,
                            uint32_t* ioId) = 0;
    // OnFence once every earlier operation has retired.
    virtual void Fence(IFileNotify* notify, uint32_t* ioId) = 0;
    // Once every earlier operation has retired: sets the end of the file
    // (unless newEnd is FILE_SIZE_NONE), starts the writes held back behind
    // it, then OnSetSize.
    virtual void SetSize(uint64_t newEnd, IFileNotify* notify, uint32_t* ioId) = 0;
    // SetSize without a new end: orders later writes behind every earlier
    // operation.
    virtual void Barrier(IFileNotify* notify, uint32_t* ioId) = 0;
    // 1 when the operation has retired, waiting up to timeoutMs
    // (0xFFFFFFFF without limit), else 0.
    virtual int WaitIo(uint32_t ioId, uint32_t timeoutMs) = 0;

protected:
    // The object goes by Close.
    virtual ~IFileAsync() = default;
};

// Opens a disk file for the File pool (starting the platform); null with an
// error code when it cannot. size, when given, receives the file's size.
IFileAsync* FileOpenAsync(const wchar* path, uint32_t flags, uint32_t openMode, uint32_t* error, uint64_t* size);

// Called by the platform's shutdown: waits for operations in flight, then
// reports a file still open as a fatal error.
void FileAsyncShutdown();

// Test seam: while set, every transfer first asks the hook, which returns
// an errno value to fail it with, or 0 to let it run.
using FileAsyncFailHook = int (*)(int isWrite, uint64_t offset, uint32_t bytes);
void FileAsyncSetFailHookForTest(FileAsyncFailHook hook);
