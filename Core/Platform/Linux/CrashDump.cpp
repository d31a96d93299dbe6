// The crash dump: the exception, the registers, the top of the failed
// thread's stack and the memory map, as streams of a small binary file
// beside the program. Safe in a signal handler.

#include "Core/Platform/Common/CrashReport.h"

#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Linux/CrashReportInternal.h"
#include "Core/Platform/Linux/ErrorInternal.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

using namespace Error::Linux::Report;

namespace {

// Counted from the stack pointer upwards. The copy goes in page steps, so it may run past this by
// less than a page.
constexpr uint32_t ERROR_REPORT_DUMP_STACK_BYTES = 64 * 1024;

void DumpWrite(int fd, const void* data, uint32_t bytes) {
    ErrorWriteAll(fd, static_cast<const char*>(data), bytes);
}

// Writes a stream header with a size to be filled in; returns its offset.
off_t DumpBeginStream(int fd, uint32_t type) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    // A stream header is 16 bytes: the type, a zero word, and at offset 8 the 64-bit size that
    // DumpEndStream fills in.
    const uint32_t head[2] = {type, 0};
    const uint64_t bytes = 0;
    DumpWrite(fd, head, sizeof(head));
    DumpWrite(fd, &bytes, sizeof(bytes));
    return at;
}

// Fills in the size once the data is written. The exception stream starts at 16 and ends at 56: 56
// - 16 - 16 = 24 goes to offset 24. pwrite leaves the file position alone, so the next stream
// follows the data.
void DumpEndStream(int fd, off_t at) {
    const off_t end = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || end < at)
        return;
    const uint64_t bytes = static_cast<uint64_t>(end - at) - 16;
    if (pwrite(fd, &bytes, sizeof(bytes), at + 8) != static_cast<ssize_t>(sizeof(bytes)))
        return;
}

}  // namespace

// Needs a file name, a context and at least one thread, as thread 0 is named in the exception
// stream; without them no file is made. Runs after the report is built, when the context holds its
// own registers again.
void ErrorWriteCrashDump(IErrorReportInfo* info, const char* fileName) {
    const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    if (!fileName || !pointers || !pointers->context || !info->GetThreadCount())
        return;
    char path[PATH_MAX];
    if (strchr(fileName, '/')) {
        CopyText(path, sizeof(path), fileName);
    } else {
        const char* exePath = ExePath();
        const char* name = FileNamePart(exePath);
        // The folder with its slash: "/opt/app/run" gives 9 characters, "/opt/app/". A name that
        // has a slash of its own is used as it stands.
        const uint32_t folderLength = static_cast<uint32_t>(name - exePath);
        memcpy(path, exePath, folderLength);
        CopyText(path + folderLength, sizeof(path) - folderLength, fileName);
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    const char header[16] = {'V', 'L', 'C', 'D', 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    DumpWrite(fd, header, sizeof(header));

    off_t at = DumpBeginStream(fd, 1);
    struct {
        uint32_t threadId;
        int32_t signal;
        int32_t code;
        uint32_t exceptionCode;
        uint64_t faultAddress;
    } exception = {info->GetThreadId(0), pointers->info ? pointers->info->si_signo : 0,
                   pointers->info ? pointers->info->si_code : 0, pointers->info ? ExceptionCode(pointers) : 0,
                   pointers->info ? reinterpret_cast<uint64_t>(pointers->info->si_addr) : 0};
    // Four 4-byte fields and one of 8 leave no padding, so no stray stack bytes reach the file.
    static_assert(sizeof(exception) == 24);
    DumpWrite(fd, &exception, sizeof(exception));
    DumpEndStream(fd, at);

    at = DumpBeginStream(fd, 2);
#if defined(__x86_64__)
    const uint32_t machine[2] = {EM_X86_64, NGREG};
    DumpWrite(fd, machine, sizeof(machine));
    DumpWrite(fd, pointers->context->uc_mcontext.gregs, sizeof(pointers->context->uc_mcontext.gregs));
#elif defined(__aarch64__)
    // 31 general registers, then sp, pc and pstate: 34 values of 8 bytes.
    const uint32_t machine[2] = {EM_AARCH64, 34};
    DumpWrite(fd, machine, sizeof(machine));
    DumpWrite(fd, pointers->context->uc_mcontext.regs, sizeof(pointers->context->uc_mcontext.regs));
    DumpWrite(fd, &pointers->context->uc_mcontext.sp, 8);
    DumpWrite(fd, &pointers->context->uc_mcontext.pc, 8);
    DumpWrite(fd, &pointers->context->uc_mcontext.pstate, 8);
#else
    const uint32_t machine[2] = {0, 0};
    DumpWrite(fd, machine, sizeof(machine));
#endif
    DumpEndStream(fd, at);

    at = DumpBeginStream(fd, 3);
    const uint64_t sp = ContextSp(pointers->context);
    // The start address comes first, so that a reader can place the bytes after it.
    DumpWrite(fd, &sp, sizeof(sp));
    char chunk[4096];
    for (uint64_t address = sp; address - sp < ERROR_REPORT_DUMP_STACK_BYTES;) {
        // To the end of the page, then page by page.
        const uint32_t bytes = static_cast<uint32_t>(sizeof(chunk) - (address & (sizeof(chunk) - 1)));
        // One unreadable page would fail a read that spans it, hence the page steps. With sp
        // ending in f10 the first read takes 240 bytes and the next ones 4096. The first failure
        // ends the stream, usually at the top of the stack.
        if (!ErrorReportReadMemory(chunk, static_cast<uintptr_t>(address), bytes))
            break;
        DumpWrite(fd, chunk, bytes);
        address += bytes;
    }
    DumpEndStream(fd, at);

    at = DumpBeginStream(fd, 4);
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        for (;;) {
            // The map is copied as text, in whatever pieces the kernel hands out; a read broken
            // off by a signal is repeated.
            const ssize_t got = read(maps, chunk, sizeof(chunk));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            DumpWrite(fd, chunk, static_cast<uint32_t>(got));
        }
        close(maps);
    }
    DumpEndStream(fd, at);
    close(fd);
}
